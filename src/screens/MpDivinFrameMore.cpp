// The divination page's cast editor, Qi Men round view, picture and printing,
// the querent's birth data, the birth-record editor and the first-use hints.
#include "screens/MpDivinFrame.h"

#include "calendar/Date.h"
#include "charts/MpHouseO.h"
#include "core/Soft.h"
#include "core/SoftConsts.h"
#include "core/SoftSysOp.h"
#include "engines/FateBase.h"
#include "engines/cmdj/FateCMDJ.h"
#include "engines/divin/FateDivin.h"
#include "engines/fate/FateFate.h"
#include "engines/house/FateHouse.h"
#include "foundation/Consts.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "screens/CMDJFindFrame.h"
#include "screens/EditDivinFrame.h"
#include "screens/HouseBirFrame.h"
#include "screens/HouseDrawFrame.h"
#include "screens/MpChartPage.h"
#include "screens/MpFateHooks.h"
#include "screens/MpRemindOverlay.h"
#include "ui/ControlsHelper.h"
#include "ui/FuncPrint.h"
#include "ui/MessageBoxFrame.h"

#include <QtGui/QPainter>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QToolButton>

#include <algorithm>

// ---- the cast editor ----

void TMpDivinFrame::EditDivinFrameShow(int Type)
{
    // The editor is built on the first call and then reused, so whatever it keeps between showings
    // is still there on the next one.
    if (!EditDivinFrame)
        EditDivinFrame = std::make_unique<TEditDivinFrame>();
    EditDivinFrame->ShowFrame(QString(), TEditDivinType(Type), false, [this](TVadFrame *) { EditDivinFrameClose(); });
}

void TMpDivinFrame::EditDivinFrameClose()
{
    // The frame is detached whatever the answer was. Only an OK goes on to recalculate, and
    // DidIriz1 is tested again because this runs later, from the close callback.
    TEditDivinFrame *f = EditDivinFrame.get();
    f->DetachLater();
    if (f->ModalResult != mrOk || !DidIriz1)
        return;
    // Mode 5 recalculates VadDivin and mode 15 VadPlum, before ShowMp draws from them. In another
    // mode nothing is recalculated and the page is just drawn again.
    if (DidIriz1->NowDidIriz == 5)
        DidIriz1->VadDivin->AccDivin();
    else if (DidIriz1->NowDidIriz == 15)
        DidIriz1->VadPlum->AccPlum();
    ShowMp();
}

// ---- the Qi Men round view ----

void TMpDivinFrame::ShowMpO()
{
    // The round chart is made once, as a hidden child of MpLayout. It serves as the source of the
    // picture taken in HouseDrawFrameShow.
    if (!NowMpO) {
        NowMpO = new TVadMpHouseO(MpLayout, DidIriz1);
        if (DidIriz1->IsStyleLight)
            NowMpO->SetColor(TAlphaColor(-1));
        NowMpO->SetShowCross(false);
        NowMpO->SetFocusShow(false);
        NowMpO->hide();
    }
    NowMpO->SetHouseOViewType(THouseOViewType::CMDJ);
    HouseDrawFrameShow();
}

void TMpDivinFrame::HouseDrawFrameShow()
{
    if (!NowMpO || !DidIriz1)
        return;
    if (!HouseDrawFrame)
        HouseDrawFrame = std::make_unique<THouseDrawFrame>();
    THouseDrawFrame &d = *HouseDrawFrame;
    AniIndicatorShow();
    // Drawn north up: the turn on the overlay is the Qi Men drawing's own and
    // owes nothing to whichever house record the house engine holds.
    const double angle = NowMpO->Angle();
    d.BaseAngle = 0;
    // Colour and angle are lent out for the capture: both are set to 0 here and put back once the
    // bitmap is taken, so NowMpO keeps its own look.
    const TAlphaColor oldColor = NowMpO->Color();
    NowMpO->SetColor(0);
    NowMpO->SetAngle(0);
    // Off the layout and unseen while it is 600 x 600.
    QWidget holder(this);
    holder.setAttribute(Qt::WA_DontShowOnScreen);
    holder.setGeometry(0, 0, 600, 600);
    // The holder lives on the stack and a QWidget deletes its children. NowMpO must therefore go
    // back to MpLayout before this function returns, or it would be destroyed with the holder.
    NowMpO->setParent(&holder);
    NowMpO->show();
    NowMpO->ShowUpdate();
    NowMpO->setGeometry(0, 0, 600, 600);
    d.HouseBitmap = ScreenshotScale(NowMpO, 1, QRectF(), 0);
    NowMpO->hide();
    NowMpO->setParent(MpLayout);
    NowMpO->SetColor(oldColor);
    NowMpO->SetAngle(angle);
    AniIndicatorHide();
    d.isO = true;
    // The page is hidden while the drawing is up. The close callback shows it again without
    // looking at ModalResult, so each way out brings it back.
    DialogPanel->hide();
    d.ShowFrame(QString(), [this](TVadFrame *S) {
        S->DetachLater();
        DialogPanel->show();
    });
}

// ---- picture and printing ----

QImage TMpDivinFrame::GetMpBitmap()
{
    // The text panel is the source when it is not hidden, otherwise the chart. isHidden is used
    // rather than isVisible, so the choice holds even while a parent such as DialogPanel is
    // hidden.
    QWidget *src = !HtPanel1->isHidden() ? static_cast<QWidget *>(HtPanel1) : static_cast<QWidget *>(NowMp);
    TSysOp *op = DidIriz1 ? DidIriz1->SysOp.get() : nullptr;
    if (!src || !op)
        return QImage();
    return ChartPicture(src, src == HtPanel1, *op);
}

void TMpDivinFrame::SaveMp(bool SaveAs)
{
    SaveChartPicture(GetMpBitmap(), SaveAs, AskSaveFile, this, MessageBoxFrame);
}

bool TMpDivinFrame::PrintImageOn(QPrinter &Printer, const QImage &Image)
{
    // Gives false for a null image, a painter that cannot start or a painter that cannot finish.
    // The painter is ended here explicitly so that its result can be returned.
    if (Image.isNull())
        return false;
    QPainter p;
    if (!p.begin(&Printer))
        return false;
    const QRect page = Printer.pageLayout().paintRectPixels(Printer.resolution());
    // The image is fitted to the printable area with its proportions kept, centred across and set
    // at the top. On a 1000 x 1400 page a 600 x 1200 image becomes 700 x 1400 and starts at x =
    // (1000 - 700) / 2 = 150.
    const QSize size = Image.size().scaled(page.size(), Qt::KeepAspectRatio);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(QPoint((page.width() - size.width()) / 2, 0), size), Image);
    return p.end();
}

void TMpDivinFrame::PrintMp()
{
    AskPrintChart(MessageDlgFrame, [this] {
        // The picture is taken before a printer is chosen, so with nothing to print no print
        // dialog opens.
        const QImage img = GetMpBitmap();
        if (img.isNull())
            return;
        QPrinter printer(QPrinter::HighResolution);
        bool ok = false;
        // A set AskPrinter takes the place of the system print dialog and decides alone whether
        // printing goes on.
        if (AskPrinter) {
            ok = AskPrinter(printer);
        } else {
            QPrintDialog dlg(&printer, this);
            ok = dlg.exec() == QDialog::Accepted;
        }
        if (ok) {
            AniIndicatorShow();
            PrintImageOn(printer, img);
            AniIndicatorHide();
        }
    });
}

// ---- the querent and the birth record ----

void TMpDivinFrame::HouseBirFrameShow()
{
    if (!DidIriz1 || !DidIriz1->VadFate)
        return;
    if (!HouseBirFrame)
        HouseBirFrame = std::make_unique<THouseBirFrame>();
    // The dialog edits a copy. Only an OK copies it back to the live record, so a cancel leaves
    // the record as it was.
    HouseBirFrame->MyDataTemp->Assign(*DidIriz1->VadFate->MyData);
    HouseBirFrame->ShowFrame(MpSixzMiscStr[12], [this](TVadFrame *S) {
        S->DetachLater();
        if (S->ModalResult != mrOk || !DidIriz1)
            return;
        DidIriz1->VadFate->MyData->Assign(*HouseBirFrame->MyDataTemp);
        UpdateMp();
    });
}

void TMpDivinFrame::BirFrameShow()
{
    if (!MpFateHooks.BirFrameShow)
        return;
    MpFateHooks.BirFrameShow(BirFrame, Translate(QStringLiteral("BirEdit")), [this](TVadFrame *S) {
        S->DetachLater();
        if (!DidIriz1)
            return;
        // Cancelled: the natal mode is on all the same and is drawn.
        if (S->ModalResult != mrOk) {
            ShowMp();
            return;
        }
        // After an OK the chart takes its sex and moment from the birth record. The backups are
        // set to the same values, so a later return to them does not bring the earlier moment
        // back.
        TMyCMDJ &q = *DidIriz1->VadCMDJ->MyCMDJ;
        const TMyData &my = *DidIriz1->VadFate->MyData;
        q.Sex = my.Sex;
        q.CMDJDate->Assign(*my.FateDate);
        BackupCMDJDate->Assign(*q.CMDJDate);
        BackupCMDJSex = q.Sex;
        ShowMp();
    });
}

// ---- first-use hints ----

void TMpDivinFrame::RemindShow()
{
    // Without a record the mode becomes -1, which the range test below turns away together with
    // modes outside DidIrizData.
    const int m = DidIriz1 ? DidIriz1->NowDidIriz : -1;
    if (m < 0 || m >= DidIrizCount || !DidIriz1->SysOp->Remind[m])
        return;
    StartRemind(RemindRectangle, rect());
    RemindID = 0;
    RemindPathResize();
}

void TMpDivinFrame::RemindPathResize()
{
    const int m = DidIriz1 ? DidIriz1->NowDidIriz : -1;
    if (m < 0 || m >= DidIrizCount)
        return;
    // Starting at RemindID, the loop shows the first step that has a target and returns. With
    // RemindCount 3, step 1 and all the bars hidden, RemindID moves to 2 and the chart is
    // outlined. If step 3 finds GetButton hidden, RemindID becomes 4 and the hints end.
    const int last = DidIrizData[size_t(m)].RemindCount;
    const float h = TopToolBar->height();
    const float radius = 0.15f * h, font = 0.6f * h;
    // Targets lie in different parents, so their rectangles are mapped to this frame, whose rect
    // the overlay was started with.
    const auto rectOf = [this](const QWidget *W) { return QRectF(W->mapTo(this, QPoint(0, 0)), QSizeF(W->size())); };
    // A step whose target is hidden is passed as by a tap.
    while (RemindID <= last) {
        if (RemindID == 0) {
            RemindRectangle->SetStep(rectOf(MpButton), false, radius, Translate(QStringLiteral("RemindMpMenu")), font,
                                     TMpRemindOverlay::TLabelPos::Under);
            return;
        }
        if (RemindID == 1) {
            const QWidget *bar = nullptr;
            // If more than one bar is showing, the last in this list is used.
            for (QWidget *b : {CMDJToolBar, GoldToolBar, SixzToolBar, UserSixzToolBar})
                if (!b->isHidden())
                    bar = b;
            if (bar) {
                RemindRectangle->SetStep(rectOf(bar), false, radius, Translate(QStringLiteral("RemindFunc")), font,
                                         TMpRemindOverlay::TLabelPos::Above);
                return;
            }
        } else if (RemindID == 2) {
            const QRectF layout = rectOf(MpLayout);
            // The outline is drawn in from each side by a tenth of the width: 30 pixels for a
            // layout 300 wide, also at top and bottom.
            const double d = layout.width() * 0.1;
            RemindRectangle->SetStep(layout.adjusted(d, d, -d, -d), true, radius, Translate(QStringLiteral("RemindMp")),
                                     font, TMpRemindOverlay::TLabelPos::Above);
            return;
        } else if (RemindID == 3 && !GetButton->isHidden()) {
            RemindRectangle->SetStep(rectOf(GetButton), false, radius, Translate(QStringLiteral("RemindGet")), font,
                                     TMpRemindOverlay::TLabelPos::BelowRight);
            return;
        }
        ++RemindID;
    }
    // RemindID is past the last step here, so the click handler skips its stepping part and goes
    // straight to closing the hints.
    RemindRectangleClick();
}

void TMpDivinFrame::RemindRectangleClick()
{
    const int m = DidIriz1 ? DidIriz1->NowDidIriz : -1;
    if (m < 0 || m >= DidIrizCount)
        return;
    // Moves on one step, or ends the hints after the last. With RemindCount 2 a tap on step 1
    // shows step 2, and a tap on step 2 makes RemindID 3 and falls through. RemindPathResize may
    // call back here, but RemindID only grows, so the two calls come to an end.
    if (RemindID <= DidIrizData[size_t(m)].RemindCount) {
        ++RemindID;
        if (RemindID <= DidIrizData[size_t(m)].RemindCount) {
            RemindPathResize();
            return;
        }
    }
    RemindRectangle->hide();
    RemindRectangle->Stop();
    // The flag belongs to this mode alone, so other modes still show their hints once. OpSave
    // below stores it.
    DidIriz1->SysOp->Remind[m] = false;
    if (!GetButton->isHidden())
        GetButton->click();
    DidIriz1->SysOp->OpSave();
}

// ---- the Qi Men search ----

void TMpDivinFrame::CMDJFindFrameShow()
{
    TDidIriz *r = DidIriz1;
    if (!r || !r->VadCMDJ || !r->VadFate || !r->SysOp)
        return;
    if (!CMDJFindFrame) {
        CMDJFindFrame = std::make_unique<TCMDJFindFrame>();
        CMDJFindFrame->ShowHitPage = [this](int, double) { CMDJFindHitShow(); };
    }
    // Search hits overwrite the shared record, so both dates, both sexes, the chart variant and
    // the mode are stored before the search opens. CMDJFindFrameClose puts back these same six
    // values.
    TFindBackup &b = FFindBackup;
    b.CMDJDate->Assign(*r->VadCMDJ->MyCMDJ->CMDJDate);
    b.FateDate->Assign(*r->VadFate->MyData->FateDate);
    b.CMDJSex = r->VadCMDJ->MyCMDJ->Sex;
    b.FateSex = r->VadFate->MyData->Sex;
    b.LastMp = r->SysOp->LastMp[2];
    b.CMDJMpMode = r->VadCMDJ->CMDJMpMode;
    DialogPanel->hide();
    CMDJFindFrame->ShowFrame(QString(), [this](TVadFrame *) { CMDJFindFrameClose(); });
}

void TMpDivinFrame::CMDJFindFrameClose()
{
    TDidIriz *r = DidIriz1;
    // The panel is shown and the search detached before the record is tested, so the page returns
    // even when there is no record to restore.
    DialogPanel->show();
    CMDJFindFrame->DetachLater();
    // The flag marks which page holds DidIriz1's ForegroundUpdate. The search page gives it up
    // here because this page installs its own callback below.
    if (CMDJFindPage)
        CMDJFindPage->FForegroundInstalled = false;
    if (!r || !r->VadCMDJ || !r->VadFate || !r->SysOp)
        return;
    // The hits moved the shared record; this page's chart comes back.
    const TFindBackup &b = FFindBackup;
    r->VadCMDJ->MyCMDJ->CMDJDate->Assign(*b.CMDJDate);
    r->VadFate->MyData->FateDate->Assign(*b.FateDate);
    r->VadCMDJ->MyCMDJ->Sex = b.CMDJSex;
    r->VadFate->MyData->Sex = b.FateSex;
    r->SysOp->LastMp[2] = b.LastMp;
    r->VadCMDJ->CMDJMpMode = b.CMDJMpMode;
    r->ForegroundUpdate = [this](QObject *) { ForegroundUpdate(); };
    FForegroundInstalled = true;
    ShowMp();
    UpdateMp();
}

void TMpDivinFrame::CMDJFindHitShow()
{
    TDidIriz *r = DidIriz1;
    if (!CMDJFindFrame || !r || !r->VadCMDJ || !r->VadFate)
        return;
    // Hits are shown on a second page of this same class, made on the first hit and reused. It is
    // marked as a search page before it is embedded and shown.
    if (!CMDJFindPage) {
        CMDJFindPage = new TMpDivinFrame;
        CMDJFindPage->IsCMDJFind = true;
        CMDJFindPage->BackRectangle->Dim = false; // a page of the search, not a dialog over it
        CMDJFindPage->InitHourCB();
        CMDJFindFrame->EmbedPage(CMDJFindPage, [p = CMDJFindPage] { p->Show_(false); });
    }
    TMpDivinFrame &p = *CMDJFindPage;
    // The hit's moment is the shared record's now; the natal switch starts from it.
    p.BackupCMDJDate->Assign(*r->VadCMDJ->MyCMDJ->CMDJDate);
    p.BackupFateDate->Assign(*r->VadFate->MyData->FateDate);
    p.BackupCMDJSex = r->VadCMDJ->MyCMDJ->Sex;
    p.BackupFateSex = r->VadFate->MyData->Sex;
    p.BackupFateName = r->VadFate->MyData->NameSrc;
    p.show();
    p.Show_(false);
}
