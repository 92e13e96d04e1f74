#pragma once
// The modal host of the script input dialogs: while the on-screen keyboard is up
// it scrolls its content so that the focused control stays above the keyboard.
#include <QtCore/QRect>
#include <QtWidgets/QDialog>

class QScrollArea;

class TInputForm : public QDialog {
public:
    explicit TInputForm(QWidget *Parent = nullptr);
    ~TInputForm() override;

    QScrollArea *VertScrollBox1 = nullptr;
    QWidget *MainLayout1 = nullptr; // the dialogs put their content here

    QRect FKBBounds;   // the keyboard in client coordinates; empty when hidden
    bool FNeedOffset = false;

    // Bounds in global coordinates.
    void FormVirtualKeyboardShown(bool KeyboardVisible, const QRect &Bounds);
    void FormVirtualKeyboardHidden();
    void FormFocusChanged();
    void UpdateKBBounds();
    void RestorePosition();
    // The content's height: while offset, tall enough to scroll the focused
    // control above the keyboard.
    int CalcContentBoundsProc(int ContentBottom) const;

protected:
    void showEvent(QShowEvent *E) override;
    void resizeEvent(QResizeEvent *E) override;

private:
    QMetaObject::Connection FFocusConn, FRectConn, FVisibleConn;
};
