// The dialogs and screens the main window owns: the start-up lock with its
// retries, the message box and message dialog, the main menu, the report viewer,
// the records, options and backup screens. Each is made once and kept.
#include "app/SysOpFrame.h"
#include "app/SysOpPages.h"
#include "app/StyleDownloadFrame.h"
#include "app/MainForm.h"

#include "app/AppStart.h"
#include "app/BackupFrame.h"
#include "app/BirDB.h"
#include "app/PasswordFrame.h"
#include "calendar/Date.h"
#include "core/Soft.h"
#include "core/SoftConsts.h"
#include "core/SoftSysOp.h"
#include "core/VadDB.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FuncFiles.h"
#include "foundation/HeldFolder.h"
#include "foundation/Lang.h"
#include "foundation/ProgramNames.h"
#include "foundation/Public.h"
#include "foundation/VadError.h"
#include "foundation/VadFormat.h"
#include "ui/FuncOpen.h"
#include "ui/FuncVer.h"
#include "ui/Graphics.h"
#include "ui/HtmlViewFrame.h"
#include "ui/MenuFrame.h"
#include "ui/MessageBoxFrame.h"
#include "ui/VadApplication.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

// One step of the lock's loop: this prompt, PasswordFrameClose, and after a wrong entry the
// message box, whose MessageBoxFrameClose counts down and comes back here. The text carries the
// tries left: 3, then 2, then 1.
void TMainForm::PasswordFrameShow()
{
    if (!PasswordFrame)
        PasswordFrame = new TPasswordFrame;
    PasswordFrame->ShowFrame(VadFormat(Translate(QStringLiteral("PasswordInput")), {PasswordCount}), 1,
                             [this](TVadFrame *Sender) { PasswordFrameClose(Sender); });
}

void TMainForm::PasswordFrameClose(TVadFrame *)
{
    // Compared through the options' digest; the typed text is dropped at once.
    const QString typed = PasswordFrame->PasswordEdit1->text();
    PasswordFrame->PasswordEdit1->clear();
    // Cancelling the prompt leaves PasswordOk false just as a wrong password does, so it costs a
    // try too. CheckPassword is reached only after OK.
    PasswordOk = PasswordFrame->ModalResult == mrOk && PasswordFrame->PasswordType == 1 &&
                 DidIriz1->SysOp->CheckPassword(typed);
    PasswordFrame->DetachLater();
    if (PasswordOk)
        FirstRegDownload();
    else
        MessageBoxFrameShow(Translate(QStringLiteral("PasswordError")), 140);
}

void TMainForm::MessageBoxFrameShow(const QString &Caption, float Height)
{
    if (!MessageBoxFrame)
        MessageBoxFrame = new TMessageBoxFrame;
    MessageBoxFrame->ShowFrame(Caption, [this](TVadFrame *Sender) { MessageBoxFrameClose(Sender); }, Height);
}

// Serves every box opened through MessageBoxFrameShow, so PasswordOk decides what the close means.
// Once the lock is passed it only detaches the box; before that it ends a failed try. From 3, the
// first two failures lead to a new prompt and the third brings the count to 0 and closes the
// window.
void TMainForm::MessageBoxFrameClose(TVadFrame *)
{
    MessageBoxFrame->DetachLater();
    if (PasswordOk)
        return;
    --PasswordCount;
    if (PasswordCount > 0)
        PasswordFrameShow();
    else
        close();
}

void TMainForm::MessageDlgFrameShow(int Tag, const QString &MsgStr)
{
    if (!MessageDlgFrame)
        MessageDlgFrame = new TMessageDlgFrame;
    // The tag travels with the frame because MessageDlgFrameClose reads it back to choose what OK
    // does.
    MessageDlgFrame->Tag = Tag;
    // The height follows the font scale: at 1.5 the dialog gets 210 instead of 140.
    const float height = DidIriz1->SysOp->FontScale * 140;
    const auto close = [this](TVadFrame *Sender) { MessageDlgFrameClose(Sender); };
    const TMsgDlgButtons okCancel = TMsgDlgButtons(TMsgDlgBtn::mbOK) | TMsgDlgBtn::mbCancel;
    switch (Tag) {
    case 11:
        MessageDlgFrame->ShowFrame(
            VadFormat(Translate(HaveGoogle ? QStringLiteral("Update") : QStringLiteral("DownloadUpdateDlg")), {MsgStr}),
            close, okCancel, height);
        break;
    case 12:
        MessageDlgFrame->ShowFrame(Translate(QStringLiteral("Restart")), close, okCancel, height);
        break;
    default:
        MessageDlgFrame->ShowFrame(QString(), close, TMsgDlgButtons(), height);
    }
}

// The result and the tag are read after DetachLater, which works because the frame object is kept
// for the next dialog. OK acts by tag, any other result does nothing, and the list selection is
// cleared in both cases.
void TMainForm::MessageDlgFrameClose(TVadFrame *)
{
    MessageDlgFrame->DetachLater();
    const int result = MessageDlgFrame->ModalResult;
    switch (MessageDlgFrame->Tag) {
    case 11:
        if (result == mrOk)
            DownloadUpdate();
        break;
    case 12:
        if (result == mrOk) {
            // The program itself, started directly: no shell, no command line to parse.
            if (StartDetached)
                StartDetached(QCoreApplication::applicationFilePath(), AppRestartArguments());
            close();
        }
        break;
    default:
        break;
    }
    SoftListView->clearSelection();
}

// An index in MenuActions is the row MenuFrameShow adds at that position, so the two must change
// together. Rows 3 and 6 are headings and keep an empty action. BirRemindTimer must already exist
// when this runs, since its timeout is connected here.
void TMainForm::InitOwners()
{
    RunningVersion = AppVersion();
    Now = [] { return QDateTime::currentDateTime(); };
    OpenURL = [](const QString &URL) { return TVadOpen::Open(URL); };
    QObject::connect(BirRemindTimer, &QTimer::timeout, this, [this] { BirRemindTimerTimer(); });
    MenuActions[0] = [this] { SysOpFrameShow(); };
    // The system options page; its close brings the window up to date.
    SysOpOpener = [this] {
        if (!SysOpFrame)
            SysOpFrame = new TSysOpFrame;
        // SysOpFrameClose runs before the frame is detached, because it may still hand the frame a
        // message through AlsoUnsaved.
        SysOpFrame->ShowFrame(Translate(QStringLiteral("Option")), [this](TVadFrame *) {
            SysOpFrameClose();
            SysOpFrame->DetachLater();
        }, 0, SysOpPages::SysOpStr(), 0xFFFFFF00, false);
    };
    MenuActions[1] = [this] {
        // The address is put together at the tap, not here at creation, so it uses the net
        // configuration of that moment.
        OpenURL(VadNetConfig().Scheme + QStringLiteral("://") + GetVYRURL_OK() + QLatin1Char('/'));
    };
    MenuActions[2] = [this] { AboutShow(); };
    MenuActions[4] = [this] { BackupFrameShow(TBackupType::Backup); };
    MenuActions[5] = [this] { BackupFrameShow(TBackupType::Restore); };
    StyleDownloadOpener = [this] {
        if (!StyleDownloadFrame)
            StyleDownloadFrame = new TStyleDownloadFrame;
        StyleDownloadFrame->ShowFrame(QString(), [this](TVadFrame *Sender) { StyleDownloadFrameClose(Sender); });
        HideMain();
    };
    MenuActions[7] = [this] {
        DidIriz1->NowDidIriz = 0;
        if (StyleDownloadOpener)
            StyleDownloadOpener();
    };
}

void TMainForm::MenuFrameShow()
{
    // The menu stays shut until the lock is passed; otherwise the options and backup screens could
    // be opened from behind it.
    if (!PasswordOk)
        return;
    if (!MenuFrame)
        MenuFrame = new TMenuFrame;
    // The frame is reused, so without clearing it each opening would add the eight rows again.
    MenuFrame->MenuClear();
    MenuFrame->AddMenu(Translate(QStringLiteral("MenuOp")));
    MenuFrame->AddMenu(Translate(QStringLiteral("MenuDoc")));
    MenuFrame->AddMenu(Translate(QStringLiteral("MenuAbout")));
    MenuFrame->AddMenu(QStringLiteral("-") + Translate(QStringLiteral("Maintain")));
    MenuFrame->AddMenu(Translate(QStringLiteral("MenuBackup")));
    MenuFrame->AddMenu(Translate(QStringLiteral("MenuRestore")));
    MenuFrame->AddMenu(QStringLiteral("-") + Translate(QStringLiteral("Download")));
    MenuFrame->AddMenu(Translate(QStringLiteral("MenuStyleDownload")));
    // MenuFrameClose adds this base to the tapped row to get the action's index, so 0 makes the
    // row number the index itself.
    MenuFrame->Tag = 0;
    // The button's rectangle is mapped into this window's coordinates, as the button may sit
    // inside nested widgets.
    const QRectF button(MenuButton->mapTo(this, QPoint(0, 0)), MenuButton->size());
    const TSysOp &op = *DidIriz1->SysOp;
    MenuFrame->ShowFrame([this](TVadFrame *Sender) { MenuFrameClose(Sender); }, button, op.FontScale * 180,
                         op.FullScreen != 0, op.StyleFile);
    // Lines whose screen is not in this build stay visible but cannot be tapped;
    // the style line still says when the site is unreachable.
    const auto disable = [this](int Row) {
        if (QListWidgetItem *item = MenuFrame->MenuListView->item(Row))
            item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
    };
    if (!SysOpOpener)
        disable(0);
    // Without a configured host the row is left enabled on purpose: the tap then reaches
    // MenuFrameClose, which shows the offline text.
    if (!StyleDownloadOpener && MakerHostConfigured())
        disable(7);
}

void TMainForm::MenuFrameClose(TVadFrame *)
{
    // A second close call for a menu already detached is dropped, so one tap cannot run its action
    // twice.
    if (!MenuFrame->IsAttached())
        return;
    const int index = MenuFrame->Tag + MenuFrame->MenuIndex;
    // The menu is detached before the action runs, as the action may lay another frame over the
    // window.
    MenuFrame->DetachLater();
    // An index outside 0 to 7, such as a negative one, ends here with no action.
    if (index < 0 || index >= int(MenuActions.size()))
        return;
    // Help and the style download need the maker's host; backup and restore
    // work on local folders and never ask the network.
    if ((index == 1 || index == 7) && !(MakerHostConfigured() && IsOnline())) {
        MessageBoxFrameShow(OfflineText(), 140);
        return;
    }
    // The heading rows have no action, and calling an empty std::function would throw.
    if (MenuActions[size_t(index)])
        MenuActions[size_t(index)]();
}

void TMainForm::HtmlViewFrameShow(const QString &Caption, const TFolder &Folder, const QString &PageName,
                                  const QString &Content)
{
    if (!HtmlViewFrame) {
        // The browser set-up comes before the first viewer is built, and the profile's accept
        // language is set once with it. Later reports reuse both.
        AppInitBrowser();
        HtmlViewFrame = new THtmlViewFrame;
        THtmlViewFrame::Profile()->setHttpAcceptLanguage(QString::fromLatin1(AppAcceptLanguage));
    }
    const TSysOp &op = *DidIriz1->SysOp;
    HtmlViewFrame->ShowFrame(Caption, [this](TVadFrame *Sender) { HtmlViewFrameClose(Sender); }, QString(),
                             Folder, PageName, Content, op.IsDocText(), op.HtmlViewScale);
    HideMain();
}

void TMainForm::HtmlViewFrameClose(TVadFrame *)
{
    ShowMain(false);
    // The viewer stays laid over the window, hidden, for the next report.
    HtmlViewFrame->hide();
    SoftListView->clearSelection();
}

void TMainForm::BirDBFrameShow()
{
    if (!BirDBFrame) {
        BirDBFrame = new TBirDBFrame;
        // Binding the root and publishing the global pointer happen once, at creation and before
        // the first ShowFrame.
        BirDBFrame->BindRoot(DidIriz1);
        BirDBFrame_ = BirDBFrame;
    }
    // NowDidIriz indexes the name table for the caption, so it must hold a valid module number
    // before this call.
    BirDBFrame->ShowFrame(DidIrizNameStr[DidIriz1->NowDidIriz] + QStringLiteral(":") + Translate(QStringLiteral("BirDB")),
                          [this](TVadFrame *Sender) { BirDBFrameClose(Sender); });
    HideMain();
}

void TMainForm::BirDBFrameClose(TVadFrame *)
{
    ShowMain(false);
    BirDBFrame->DetachLater();
}

void TMainForm::StyleDownloadFrameClose(TVadFrame *)
{
    ShowMain(false);
    StyleDownloadFrame->DetachLater();
    // Installed is read after detaching, from the frame object that is kept.
    if (StyleDownloadFrame->Installed)
        MessageDlgFrameShow(12, QString());
}

void TMainForm::SysOpFrameShow()
{
    if (!SysOpOpener)
        return;
    // Both values are taken before the opener runs, since SysOpFrameClose finds changes by
    // comparing the options with them. The language comes from the loaded VadLang, or from the
    // stored option when none is loaded.
    NowLangID = VadLang ? VadLang->LangID() : DidIriz1->SysOp->LangID;
    NowBirRemind = DidIriz1->SysOp->BirRemind;
    SysOpOpener();
    HideMain();
}

// Applies only what differs from the values SysOpFrameShow remembered, then stores the new ones,
// so a repeated call finds no language or reminder change.
void TMainForm::SysOpFrameClose()
{
    ShowMain(false);
    TSysOp &op = *DidIriz1->SysOp;
    if (op.LangID != NowLangID) {
        // Between Traditional and Simplified the texts are converted in place;
        // any other switch only reloads the zone names.
        const bool swap = (NowLangID == 0 || NowLangID == 1) && (op.LangID == 0 || op.LangID == 1);
        // Runs for every language change, ahead of the conversion below. Going from 0 to 1 also
        // converts the window's texts and refills the list; going from 0 to 2 skips that block and
        // goes on to the zone names.
        DidIriz1->UpdateLangID(op.LangID);
        if (swap && VadLang) {
            VadLang->Translate(this);
            const QString caption = Translate(QStringLiteral("Velmora")) + QStringLiteral(" (") +
                                    QString::fromLatin1(VadID[size_t(VadPlatformIndex())]) + QStringLiteral(") v") +
                                    AppVersion();
            CaptionLabel->setText(caption);
            setWindowTitle(caption);
            ShowFO();
            InitSoftItem();
        }
        InitTimeZone();
    }
    NowLangID = op.LangID;
    // Only a change to a non-zero value recomputes the year days: 0 to 1 does, 1 to 0 merely
    // updates the remembered switch.
    if (op.BirRemind != NowBirRemind && op.BirRemind != 0) {
        // The indicator is hidden after the try block, so an EVadError caught there cannot leave
        // it showing. The reminder timer starts even when the renewal failed.
        AniIndicatorShow();
        try {
            if (DidIriz1->VadDB)
                DidIriz1->VadDB->RenewYearDays(DidIriz1->VadFate->MyData->FateDate->DateOp.UseTrueSunTime() != 0);
        } catch (const EVadError &e) {
            // Said in the options' box, naming the records: the screen still goes.
            const QString words = VadFormat(Translate(QStringLiteral("BirRemindSaveError")),
                                            {DocFolder().Shown(ProgramFileName(TProgramName::Records)).Words(),
                                             e.message()});
            if (SysOpFrame)
                SysOpFrame->AlsoUnsaved(words);
            else
                ShowActionError(words);
        }
        AniIndicatorHide();
        BirRemindTimer->start();
    }
    NowBirRemind = op.BirRemind;
    if (op.RestartSoft) {
        // Offered once per change.
        op.RestartSoft = false;
        MessageDlgFrameShow(12, QString());
    }
    GlobelMpFontScale = op.MpFontScale;
    if (op.UpdateFontScale) {
        // The flag is cleared so that the next close does not repeat the work. The font is set
        // before the list is refilled, so the new rows are made under it.
        op.UpdateFontScale = false;
        SetStyleFont();
        InitSoftItem();
    }
    // Runs the timer's handler at once, so the changed options need not wait for the next tick.
    VadMpDateTimerTimer();
}

// Backup and restore share this frame and the same folder check; an empty answer from the check
// means nothing stands in the way. The window is hidden only after the frame is shown, and
// BackupFrameClose brings it back.
void TMainForm::BackupFrameShow(TBackupType BackupType)
{
    // No backup from a documents folder passed over, no restore into it.
    if (const QString refused = BackupDocFolderRefused(); !refused.isEmpty()) {
        MessageBoxFrameShow(refused, 180);
        return;
    }
    if (!BackupFrame)
        BackupFrame = new TBackupFrame;
    BackupFrame->ShowFrame(BackupType, [this](TVadFrame *Sender) { BackupFrameClose(Sender); });
    HideMain();
}

void TMainForm::BackupFrameClose(TVadFrame *)
{
    ShowMain(false);
    BackupFrame->DetachLater();
}
