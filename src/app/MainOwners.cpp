// The dialogs the main window owns: the start-up lock with its retries, the
// message box and message dialog, the main menu and the report viewer.
#include "app/MainForm.h"

#include "app/AppStart.h"
#include "app/BirDB.h"
#include "app/PasswordFrame.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "core/VadDB.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FuncFiles.h"
#include "foundation/Lang.h"
#include "foundation/VadFormat.h"
#include "ui/HtmlViewFrame.h"
#include "ui/MenuFrame.h"
#include "ui/MessageBoxFrame.h"

#include <QtCore/QCoreApplication>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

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

void TMainForm::MessageDlgFrameShow(int Tag, const QString &)
{
    if (!MessageDlgFrame)
        MessageDlgFrame = new TMessageDlgFrame;
    MessageDlgFrame->Tag = Tag;
    const float height = DidIriz1->SysOp->FontScale * 140;
    const auto close = [this](TVadFrame *Sender) { MessageDlgFrameClose(Sender); };
    if (Tag == 12)
        MessageDlgFrame->ShowFrame(Translate(QStringLiteral("Restart")), close,
                                   TMsgDlgButtons(TMsgDlgBtn::mbOK) | TMsgDlgBtn::mbCancel, height);
    else
        MessageDlgFrame->ShowFrame(QString(), close, TMsgDlgButtons(), height);
}

void TMainForm::MessageDlgFrameClose(TVadFrame *)
{
    MessageDlgFrame->DetachLater();
    if (MessageDlgFrame->Tag == 12 && MessageDlgFrame->ModalResult == mrOk) {
        // The program itself, started directly: no shell, no command line to parse.
        if (StartDetached)
            StartDetached(QCoreApplication::applicationFilePath(), {QStringLiteral("restart")});
        close();
    }
    SoftListView->clearSelection();
}

void TMainForm::MenuFrameShow()
{
    if (!PasswordOk)
        return;
    if (!MenuFrame)
        MenuFrame = new TMenuFrame;
    MenuFrame->MenuClear();
    MenuFrame->AddMenu(Translate(QStringLiteral("MenuOp")));
    MenuFrame->AddMenu(Translate(QStringLiteral("MenuDoc")));
    MenuFrame->AddMenu(Translate(QStringLiteral("MenuAbout")));
    MenuFrame->AddMenu(QStringLiteral("-") + Translate(QStringLiteral("Maintain")));
    MenuFrame->AddMenu(Translate(QStringLiteral("MenuBackup")));
    MenuFrame->AddMenu(Translate(QStringLiteral("MenuRestore")));
    MenuFrame->AddMenu(QStringLiteral("-") + Translate(QStringLiteral("Download")));
    MenuFrame->AddMenu(Translate(QStringLiteral("MenuStyleDownload")));
    MenuFrame->Tag = 0;
    const QRectF button(MenuButton->mapTo(this, QPoint(0, 0)), MenuButton->size());
    const TSysOp &op = *DidIriz1->SysOp;
    MenuFrame->ShowFrame([this](TVadFrame *Sender) { MenuFrameClose(Sender); }, button, op.FontScale * 180,
                         op.FullScreen != 0, op.StyleFile);
}

void TMainForm::MenuFrameClose(TVadFrame *)
{
    if (!MenuFrame->IsAttached())
        return;
    const int index = MenuFrame->Tag + MenuFrame->MenuIndex;
    MenuFrame->DetachLater();
    if (index < 0 || index >= int(MenuActions.size()))
        return;
    // The help, restore and style entries need the maker's host.
    if ((index == 1 || index == 5 || index == 7) && !(MakerHostConfigured() && IsOnline())) {
        MessageBoxFrameShow(Translate(QStringLiteral("IsOnline")), 140);
        return;
    }
    if (MenuActions[size_t(index)])
        MenuActions[size_t(index)]();
}

void TMainForm::HtmlViewFrameShow(const QString &Caption, const QString &FileName, const QString &Content)
{
    if (!HtmlViewFrame) {
        AppInitBrowser();
        HtmlViewFrame = new THtmlViewFrame;
        THtmlViewFrame::Profile()->setHttpAcceptLanguage(QString::fromLatin1(AppAcceptLanguage));
    }
    const TSysOp &op = *DidIriz1->SysOp;
    HtmlViewFrame->ShowFrame(Caption, [this](TVadFrame *Sender) { HtmlViewFrameClose(Sender); }, QString(),
                             FileName, Content, op.IsDocText(), op.HtmlViewScale);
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
        BirDBFrame->BindRoot(DidIriz1);
        BirDBFrame_ = BirDBFrame;
    }
    BirDBFrame->ShowFrame(DidIrizNameStr[DidIriz1->NowDidIriz] + QStringLiteral(":") + Translate(QStringLiteral("BirDB")),
                          [this](TVadFrame *Sender) { BirDBFrameClose(Sender); });
    HideMain();
}

void TMainForm::BirDBFrameClose(TVadFrame *)
{
    ShowMain(false);
    BirDBFrame->DetachLater();
}
