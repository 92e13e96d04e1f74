/*
 * Builds and runs the password dialog, with one field for type 1 and two for any other type. The
 * constructor makes every widget once; ShowFrame then sets the type, empties the fields and lays
 * the panel out again. Enter and the buttons end in OkButtonClick or CancelButtonClick, and an
 * event filter on both fields opens the on-screen keyboard at a tap.
 */
#include "app/PasswordFrame.h"

#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "ui/VirtualKeyboard.h"

#include <QtCore/QEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {
constexpr int kLockPanelWidth = 300;
constexpr int kLockPanelHeight = 180;
constexpr int kLockRow = 40;

QLineEdit *makeLockEdit(QWidget *Parent, const char *Name)
{
    auto *e = new QLineEdit(Parent);
    e->setObjectName(QLatin1String(Name));
    e->setEchoMode(QLineEdit::Password);
    // A numeric keypad on touch keyboards; any text can still be typed.
    e->setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    return e;
}
} // namespace

TPasswordFrame::TPasswordFrame() : TVadFrame(TFrameShowType::FixSize, 320, 480)
{
    setObjectName(QStringLiteral("PasswordFrame"));
    // Sized before LayoutPanel, which works out its positions from the panel's width and height.
    DialogPanel->resize(kLockPanelWidth, kLockPanelHeight);
    // Moved above the on-screen keyboard when it opens.
    DialogPanel->setProperty("Tag", 101);
    DialogPanel->setFocusPolicy(Qt::StrongFocus);
    CaptionLabel->setText(QStringLiteral("設定密碼"));
    PasswordLabel1 = new QLabel(QStringLiteral("輸入密碼"), DialogPanel);
    PasswordLabel1->setObjectName(QStringLiteral("PasswordLabel1"));
    PasswordLabel2 = new QLabel(QStringLiteral("確認密碼"), DialogPanel);
    PasswordLabel2->setObjectName(QStringLiteral("PasswordLabel2"));
    PasswordEdit1 = makeLockEdit(DialogPanel, "PasswordEdit1");
    PasswordEdit2 = makeLockEdit(DialogPanel, "PasswordEdit2");
    PasswordEdit1->installEventFilter(this);
    PasswordEdit2->installEventFilter(this);
    CancelButton = new QPushButton(QStringLiteral("取消"), DialogPanel);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    OkButton = new QPushButton(QStringLiteral("確定"), DialogPanel);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    QObject::connect(OkButton, &QPushButton::clicked, this, [this] { OkButtonClick(); });
    QObject::connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
    // PasswordType is read at the key press, so the one connection serves every show: type 1
    // confirms, another type moves on to the second field.
    QObject::connect(PasswordEdit1, &QLineEdit::returnPressed, this, [this] {
        if (PasswordType == 1)
            OkButtonClick();
        else
            PasswordEdit2->setFocus();
    });
    QObject::connect(PasswordEdit2, &QLineEdit::returnPressed, this, [this] { OkButtonClick(); });
    // A tap beside the dialog is Cancel.
    BackRectangle->OnClick = [this] { CancelButtonClick(); };
    // PasswordType is still 1 here, so the second row starts hidden until ShowFrame asks for it.
    LayoutPanel();
    if (VadLang)
        VadLang->Translate(this);
}

void TPasswordFrame::LayoutPanel()
{
    const bool two = PasswordType != 1;
    // At 300 wide an edit starts at 104 and is 184 wide, ending at 288, which leaves the same
    // margin of 12 as on the left.
    const int w = DialogPanel->width();
    CaptionLabel->setGeometry(5, 4, w - 10, 36);
    int y = 48;
    PasswordLabel1->setGeometry(12, y, 90, 32);
    PasswordEdit1->setGeometry(104, y, w - 116, 32);
    y += kLockRow;
    PasswordLabel2->setVisible(two);
    PasswordEdit2->setVisible(two);
    if (two) {
        PasswordLabel2->setGeometry(12, y, 90, 32);
        PasswordEdit2->setGeometry(104, y, w - 116, 32);
    }
    // Counted from the bottom: at height 180 the buttons start at 124, just below the second row,
    // which ends at 88 + 32 = 120. With one field that row stays blank and the buttons do not
    // move.
    const int by = DialogPanel->height() - 56;
    CancelButton->setGeometry(45, by, 100, 44);
    OkButton->setGeometry(155, by, 100, 44);
}

void TPasswordFrame::ShowFrame(const QString &Caption, int PasswordType1, const TNotify &DoClose1)
{
    AttachToHost();
    // Reset so that the result of an earlier show is not taken for this one's.
    ModalResult = mrNone;
    if (!Caption.isEmpty())
        SetCaption(Caption);
    InstallKeys(DoClose1);
    // The buttons never take the focus from the fields.
    OkButton->setFocusPolicy(Qt::NoFocus);
    CancelButton->setFocusPolicy(Qt::NoFocus);
    // Must be set before LayoutPanel, which shows or hides the second row by it.
    PasswordType = PasswordType1;
    PasswordEdit1->clear();
    PasswordEdit2->clear();
    LayoutPanel();
    FinishShow();
    // Focus alone does not open the on-screen keyboard through the event filter, which waits for a
    // mouse release.
    PasswordEdit1->setFocus();
}

void TPasswordFrame::Close()
{
    // Leaves the fields, so an open input method lets go of them.
    DialogPanel->setFocus();
    TVadFrame::Close();
}

void TPasswordFrame::FrameKeyUp(int &Key, QChar &, Qt::KeyboardModifiers)
{
    CancelVariantKey(Key);
}

void TPasswordFrame::PasswordEdit1Click(QLineEdit *Sender)
{
    // A tap while the keyboard is already showing does nothing; with no handler yet, it is asked
    // for.
    if (!VKHandler || !VKHandler->IsKeyboardShow)
        ShowVirtualKeyboard(Sender);
}

bool TPasswordFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::MouseButtonRelease && (Watched == PasswordEdit1 || Watched == PasswordEdit2))
        PasswordEdit1Click(static_cast<QLineEdit *>(Watched));
    // The release is passed on, so the field still handles its own click.
    return TVadFrame::eventFilter(Watched, Event);
}
