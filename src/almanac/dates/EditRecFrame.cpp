/*
 * Runs the shared parts of a record editor: the time zone button, the on-screen keyboard and the
 * Back keys. A derived editor's TimeZoneButtonClick can call EditTimeZone, which copies the
 * record's zone into VadTimeZone1 through zoneCopy and then lets showZone open the place dialog on
 * that copy. The record changes only in the callback that showZone runs after OK.
 */
#include "almanac/dates/EditRecFrame.h"

#include "almanac/dates/LLFrame.h"
#include "calendar/TimeZone.h"
#include "foundation/Lang.h"
#include "ui/ButtonGlyph.h"
#include "ui/Graphics.h"
#include "ui/VirtualKeyboard.h"

#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace {

class TKeyboardTap : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *O, QEvent *E) override;
};

} // namespace

TEditRecFrame::TEditRecFrame(TFrameShowType Kind, float DesignWidth, float DesignHeight)
    : TVadToolFrame(Kind, DesignWidth, DesignHeight)
{
    // The panel must accept focus, because a tap on the back and the Back key both move the focus
    // here, out of the text being edited.
    DialogPanel->setFocusPolicy(Qt::StrongFocus);
    if (BackRectangle)
        BackRectangle->OnClick = [this] { DialogPanel->setFocus(); };
    CaptionLabel->setAlignment(Qt::AlignCenter);
    TimeZoneButton = new QPushButton(TopToolBar);
    TimeZoneButton->setObjectName(QStringLiteral("TimeZoneButton"));
    TimeZoneButton->setFixedSize(40, 48);
    // A tap leaves the keys where the user was typing; Tab reaches it.
    TimeZoneButton->setFocusPolicy(Qt::TabFocus);
    SetButtonGlyph(TimeZoneButton, 4);
    TimeZoneButton->setIconSize(QSize(32, 32));
    TopToolBarLayout->insertWidget(1, TimeZoneButton);
    QObject::connect(TimeZoneButton, &QPushButton::clicked, this, [this] { TimeZoneButtonClick(); });
}

TEditRecFrame::~TEditRecFrame()
{
    // zoneCopy makes the dialog without a parent, so it is deleted here.
    delete LLFrame;
}

bool TEditRecFrame::KeyboardUp()
{
    QRect r;
    ObtainKeyboardRect(r);
    return !r.isEmpty();
}

// Returning false lets the edit handle the release itself. The cast relies on TapOpensKeyboard
// installing the filter on widgets only.
bool TKeyboardTap::eventFilter(QObject *O, QEvent *E)
{
    if (E->type() == QEvent::MouseButtonRelease && !TEditRecFrame::KeyboardUp())
        ShowVirtualKeyboard(static_cast<QWidget *>(O));
    return false;
}

void TEditRecFrame::TapOpensKeyboard(QWidget *Edit)
{
    Edit->installEventFilter(new TKeyboardTap(this));
}

void TEditRecFrame::FrameKeyUp(int &Key, QChar &KeyChar, Qt::KeyboardModifiers Shift)
{
    if (Key == vkAlt) {
        Key = 0;
        return;
    }
    if (Key == vkEscape || Key == vkBack) {
        DialogPanel->setFocus();
        const bool up = KeyboardUp();
        Key = 0;
        if (!up)
            CancelButtonClick();
        return;
    }
    TVadToolFrame::FrameKeyUp(Key, KeyChar, Shift);
}

// Must run before showZone, which uses LLFrame and VadTimeZone1 unchecked. Both are made once and
// reused.
TVadTimeZone &TEditRecFrame::zoneCopy()
{
    if (!LLFrame)
        LLFrame = new TLLFrame();
    if (!VadTimeZone1)
        VadTimeZone1 = std::make_unique<TVadTimeZone>();
    return *VadTimeZone1;
}

void TEditRecFrame::showZone(bool UseTimeZone, std::function<void(bool Use, const TVadTimeZone &Zone)> Ok)
{
    // Set before ShowFrame, which reads the switch to decide whether the place panel is shown.
    LLFrame->UseTimeZoneChk->setChecked(UseTimeZone);
    LLFrame->ShowFrame(Translate(QStringLiteral("BirTimeZone")),
                       [this, Ok = std::move(Ok)](TVadFrame *) {
                           if (LLFrame->ModalResult == mrOk)
                               Ok(LLFrame->UseTimeZoneChk->isChecked(), *VadTimeZone1);
                           LLFrame->DetachLater();
                       },
                       VadTimeZone1.get(), true);
}
