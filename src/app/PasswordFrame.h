#pragma once
// The lock dialog: one field to enter a password (type 1) or two to set and
// confirm one (any other type). The fields are emptied at every show and the
// dialog keeps no password.
#include "ui/Frame.h"

class QLineEdit;

class TPasswordFrame : public TVadFrame {
public:
    TPasswordFrame();

    // An empty Caption keeps the design caption.
    void ShowFrame(const QString &Caption, int PasswordType1, const TNotify &DoClose1);
    void Close() override;
    void FrameKeyUp(int &Key, QChar &KeyChar, Qt::KeyboardModifiers Shift) override;
    void PasswordEdit1Click(QLineEdit *Sender);

    int PasswordType = 1;
    QLabel *PasswordLabel1 = nullptr;
    QLabel *PasswordLabel2 = nullptr;
    QLineEdit *PasswordEdit1 = nullptr;
    QLineEdit *PasswordEdit2 = nullptr;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void LayoutPanel();
};
