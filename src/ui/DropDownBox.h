#pragma once
// A combo box whose list opens inside its own window: a child laid over the
// window with a clear backdrop that closes it. A separate pop-up window is
// neither placed nor painted where no window manager runs; this list always
// paints with the window and stays within it.
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtWidgets/QComboBox>

class QListView;

class TDropDownBox : public QComboBox {
public:
    explicit TDropDownBox(QWidget *Parent = nullptr);
    ~TDropDownBox() override;

    void showPopup() override;
    void hidePopup() override;
    bool IsDroppedDown() const;
    // The open list; null before the first showPopup.
    QListView *DropList() const { return FList; }

    // The height of a row of the list (at least; a larger text takes more).
    int ItemHeight = 44;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void placeList();
    void pick(int Row);

    QPointer<QWidget> FBack; // the backdrop over the window, holds the list
    QListView *FList = nullptr;
    QSet<int> FPressed; // the keys pressed at the open list, not yet released
};
