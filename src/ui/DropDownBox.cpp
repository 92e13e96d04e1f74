/*
 * Opens a combo box's list as a child of the box's own window instead of a separate one. showPopup
 * builds a backdrop holding a list view once and, at each opening, binds it to the box's current
 * model, places it and gives it the keyboard. Taps on rows and keys caught by the event filter end
 * in pick, which closes the list before it sets the index and emits the signals. The same filter
 * watches the window, so a resize while the list is open places it anew.
 */
#include "ui/DropDownBox.h"
#include "ui/FrameHost.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QListView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyledItemDelegate>
#include <algorithm>

namespace {

// Rows at least the box's item height.
class TRowDelegate : public QStyledItemDelegate {
public:
    TRowDelegate(const TDropDownBox *Box, QObject *Parent) : QStyledItemDelegate(Parent), FBox(Box) {}
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(Option, Index);
        // The box's height is read at each call, not copied. With ItemHeight 44, a row whose text
        // needs 30 becomes 44 and one that needs 60 stays 60.
        s.setHeight(std::max(s.height(), FBox->ItemHeight));
        return s;
    }

private:
    const TDropDownBox *FBox;
};

// A tap on the backdrop, outside the list.
class TDropBack : public QWidget {
public:
    using QWidget::QWidget;
    TDropDownBox *Box = nullptr;

protected:
    void mousePressEvent(QMouseEvent *) override { Box->hidePopup(); }
};

bool isCloseKey(int Key)
{
    return Key == Qt::Key_Escape || Key == Qt::Key_Back;
}

} // namespace

TDropDownBox::TDropDownBox(QWidget *Parent) : QComboBox(Parent) {}

TDropDownBox::~TDropDownBox()
{
    // The guarded pointer is null when the window went first and took the backdrop with it;
    // deleting null does nothing.
    delete FBack; // it lives on the window, and shows this box's model
}

bool TDropDownBox::IsDroppedDown() const
{
    return FBack && FBack->isVisible();
}

void TDropDownBox::showPopup()
{
    QWidget *win = window();
    if (!FBack) {
        auto *back = new TDropBack(win);
        back->Box = this;
        back->setObjectName(QStringLiteral("DropDownBack"));
        FList = new QListView(back);
        FList->setObjectName(QStringLiteral("DropDownList"));
        FList->setItemDelegate(new TRowDelegate(this, FList));
        FList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        FList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
        FList->setSelectionMode(QAbstractItemView::SingleSelection);
        // Escape and Back close this list, not the frame under it.
        FList->setProperty(kOwnsKeys, true);
        FList->installEventFilter(this);
        QObject::connect(FList, &QAbstractItemView::clicked, this, [this](const QModelIndex &I) { pick(I.row()); });
        QObject::connect(FList, &QAbstractItemView::activated, this, [this](const QModelIndex &I) { pick(I.row()); });
        FBack = back;
    } else if (FBack->parentWidget() != win) {
        // The box was moved to another window since the last opening. setParent also hides the
        // backdrop, so it needs the show below.
        FBack->setParent(win);
    }
    win->removeEventFilter(this);
    win->installEventFilter(this); // follows the window's size
    // The model must come first: setting it resets the view's root and current index, so both are
    // set after it.
    FList->setModel(model());
    FList->setRootIndex(rootModelIndex());
    FList->setModelColumn(modelColumn());
    FList->setFont(font());
    const QModelIndex cur = model()->index(currentIndex(), modelColumn(), rootModelIndex());
    FList->setCurrentIndex(cur);
    placeList();
    FBack->show();
    FBack->raise();
    FList->scrollTo(cur, QAbstractItemView::PositionAtCenter);
    FPressed.clear();
    FList->setFocus(Qt::PopupFocusReason);
}

void TDropDownBox::hidePopup()
{
    if (!IsDroppedDown())
        return;
    // Read before the backdrop is hidden, since hiding takes the focus from the list.
    const bool hadFocus = FList->hasFocus();
    FBack->hide();
    if (QWidget *win = FBack->parentWidget())
        win->removeEventFilter(this);
    if (hadFocus && isVisible())
        setFocus(Qt::PopupFocusReason);
}

void TDropDownBox::placeList()
{
    QWidget *win = FBack->parentWidget();
    const QRect area = win->rect();
    FBack->setGeometry(area);
    // The box's rectangle in the window's coordinates, the same ones the list is placed in.
    const QRect anchor(mapTo(win, QPoint(0, 0)), size());
    const int rows = std::min(count(), std::max(1, maxVisibleItems()));
    const int frame = 2 * FList->frameWidth();
    // The first row's height stands for every row: 3 rows of 44 in a frame 1 wide make 3 * 44 + 2
    // = 134.
    const int rowH = count() > 0 ? std::max(FList->sizeHintForRow(0), ItemHeight) : ItemHeight;
    int h = rows * rowH + frame;
    const int bar = count() > rows ? FList->verticalScrollBar()->sizeHint().width() : 0;
    // At least as wide as the box, never wider than the window; the latter also keeps the clamp of
    // x below valid.
    const int w = std::min(area.width(), std::max(anchor.width(), FList->sizeHintForColumn(modelColumn()) + frame + bar));
    const int below = area.bottom() - anchor.bottom();
    const int above = anchor.top() - area.top();
    int y;
    if (h <= below) {
        y = anchor.bottom() + 1;
    } else if (h <= above) {
        y = anchor.top() - h;
    } else {
        // Neither side holds it all: the side with more room, scrolling, and
        // over the box itself when that holds fewer than three rows.
        const bool down = below >= above;
        // In a window 600 high, a box at 300 to 339 leaves 260 below and 300 above. A list of 442
        // fits neither, so it opens upward with h = 300 and y = 0.
        h = std::min(h, std::max(down ? below : above, std::min(3 * rowH + frame, area.height())));
        y = down ? anchor.bottom() + 1 : anchor.top() - h;
        y = std::clamp(y, area.top(), area.bottom() + 1 - h);
    }
    const int x = std::clamp(anchor.left(), area.left(), area.right() + 1 - w);
    FList->setGeometry(x, y, w, h);
}

void TDropDownBox::pick(int Row)
{
    // One tap can raise both clicked and activated; the first closes the list, so the second stops
    // here.
    if (!IsDroppedDown() || Row < 0)
        return;
    hidePopup();
    setCurrentIndex(Row);
    // Emitted even when the row was already the current one, where setCurrentIndex signals no
    // change.
    Q_EMIT activated(Row);
    Q_EMIT textActivated(itemText(Row));
}

bool TDropDownBox::eventFilter(QObject *Watched, QEvent *Event)
{
    if (FBack && Watched == FBack->parentWidget()) {
        if (Event->type() == QEvent::Resize && IsDroppedDown())
            placeList();
        return false;
    }
    if (Watched != FList)
        return false;
    if (Event->type() != QEvent::KeyPress && Event->type() != QEvent::KeyRelease)
        return false;
    auto *ke = static_cast<QKeyEvent *>(Event);
    const int key = ke->key();
    const bool closes = isCloseKey(key);
    const bool picks = key == Qt::Key_Space || key == Qt::Key_Enter || key == Qt::Key_Return;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return true; // the list keeps the keyboard while it is up
    if (!closes && !picks)
        return false;
    // Taken on the release, so that no release is left for what lies under;
    // only a key pressed at the list acts (not the one that opened it).
    if (Event->type() == QEvent::KeyPress) {
        FPressed.insert(key);
        return true;
    }
    // A repeat's release is swallowed but leaves the key in the set, so holding a key acts once,
    // at its real release.
    if (ke->isAutoRepeat() || !FPressed.remove(key))
        return true;
    if (closes)
        hidePopup();
    else
        pick(FList->currentIndex().row());
    return true;
}
