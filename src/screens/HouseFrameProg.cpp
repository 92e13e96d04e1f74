// The house page's user chart and reports, the taps on the square chart, the
// custom seat and facing stars, the school settings, the first-use hints and
// adding a quick chart's record under a picked person.
#include "screens/HouseFrame.h"

#include "almanac/dates/DateAdjFrame.h"
#include "almanac/dates/InputDateFrame.h"
#include "calendar/Date.h"
#include "charts/MpHouse.h"
#include "core/Soft.h"
#include "core/SoftConsts.h"
#include "core/SoftSysOp.h"
#include "engines/FateBase.h"
#include "engines/house/FateHouse.h"
#include "engines/house/FateHouseOp.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/HeldFolder.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "foundation/VadError.h"
#include "foundation/FolderReader.h"
#include "foundation/VadFormat.h"
#include "rules/FateConsts.h"
#include "rules/FateFunc.h"
#include "screens/MpChartPage.h"
#include "screens/MpFateHooks.h"
#include "screens/MpRemindOverlay.h"
#include "script/catalogue/ProgListFrame.h"
#include "script/dialogs/ProgHostVar.h"
#include "script/runner/Prog.h"
#include "ui/ControlsHelper.h"
#include "ui/FuncPrint.h"
#include "ui/List2Frame.h"
#include "ui/Toast.h"

#include <QtCore/QFile>
#include <QtSql/QSqlQuery>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QToolButton>

#include <algorithm>

namespace {

constexpr QRgb HpToastRed = 0xFFFF0000;
constexpr QRgb HpToastBlue = 0xFF0000FF;
// The modules whose script folders the report list shows.
constexpr int HpHouseAppID[] = {8, 9, 10, 21};

// Null while DidIriz1 is unset, so a caller tests one pointer to learn whether settings exist.
TSysOp *HpOp() { return DidIriz1 ? DidIriz1->SysOp.get() : nullptr; }

// LangID is clamped to the table, so a stored index beyond it falls back to the nearest entry
// instead of reading past LangIDStr. Without settings, language 0 is used. The result ends in a
// slash, and callers append folder names directly.
QString HpLangFolder()
{
    const int lang = HpOp() ? std::clamp(HpOp()->LangID, 0, LangIDCount - 1) : 0;
    return ProgPath + LangIDStr[lang] + u'/';
}

// The clamp lets the result index the per-module arrays (UserMp, UserMpPos, LastMp, LastProg,
// Remind) without a further check.
int HpModule() { return DidIriz1 ? std::clamp(DidIriz1->NowDidIriz, 0, DidIrizCount - 1) : 0; }

} // namespace

void THouseFrame::BuildExtras()
{
    // One runner serves both the user chart and the reports, so the two cannot run together.
    // MpProgRun and ProgRun test ProgStop before they load, and ProgEnd tells the two apart by
    // ProgCaption.
    VadProg1 = std::make_unique<TVadProg>(MpFateHooks.ProgHost);
    VadProg1->OnProgEnd = [this](TVadProg &) { ProgEnd(); };
    RemindRectangle = new TMpRemindOverlay(this);
    RemindRectangle->setObjectName(QStringLiteral("RemindRectangle"));
    RemindRectangle->hide();
    RemindRectangle->OnClick = [this] { RemindRectangleClick(); };
    QObject::connect(DocButton, &QPushButton::clicked, this, [this] { ProgListFrameShow(0); });
    QObject::connect(SKSeatTowardSB, &QToolButton::clicked, this, [this] { SKSeatTowardShow(); });
    QObject::connect(UserMpPosSB, &QToolButton::clicked, this, [this] { MenuFrameShow(12, UserMpPosSB); });
    DateAdjFrame->FOnInputDate = [this](QObject *) { InputDateFrameShow(11); };
}

// Tag 10 edits the house date and any other value the flow date. The call only opens the dialog;
// the change is applied in the closing callback, which fetches the date again rather than keeping
// the pointer taken here.
void THouseFrame::InputDateFrameShow(int Tag)
{
    TMyHouse &h = *DidIriz1->VadHouse->MyHouse;
    TVadDate *date = Tag == 10 ? h.HouseDate.get() : h.FlowDate.get();
    if (!date)
        return;
    if (!InputDateFrame)
        InputDateFrame = std::make_unique<TInputDateFrame>();
    TInputDateFrame *f = InputDateFrame.get();
    f->Tag = Tag;
    DateAdjFrame->hide();
    f->ShowFrame(Translate(Tag == 10 ? QStringLiteral("YunDate") : QStringLiteral("FlowDate")), date,
                 [this, f](TVadFrame *S) {
                     // Detaching comes first so that the cancelled and the missing-date exits
                     // below leave no frame attached.
                     S->DetachLater();
                     if (f->ModalResult != mrOk || !f->InputVadDate)
                         return;
                     TMyHouse &r = *DidIriz1->VadHouse->MyHouse;
                     TVadDate *d = f->Tag == 10 ? r.HouseDate.get() : r.FlowDate.get();
                     if (!d)
                         return;
                     d->Assign(*f->InputVadDate);
                     // The chart is computed from the new date before it is redrawn; the other
                     // order would draw the old result.
                     DidIriz1->VadHouse->AccHouse();
                     UpdateMp();
                     // The flow date is not stored with the record.
                     if (f->Tag == 10)
                         HouseDataModify = true;
                 });
}

// ---- user chart and reports ----

void THouseFrame::MpProgRun()
{
    // A script that is running or waiting for input keeps the runner. Loading another one now
    // would go to the same TVadProg.
    if (!DidIriz1 || !HpOp() || VadProg1->NowInput() || !VadProg1->ProgStop)
        return;
    const QString file = HpOp()->UserMp[HpModule()];
    // The empty caption is the mark by which ProgEnd sends the result to HtPanel1 instead of the
    // report view, so it must be cleared before the run.
    ProgCaption.clear();
    ProgPageName = QStringLiteral("UserMp.htm");
    TFolderFile script = OpenUserScript(file);
    if (!script.IsOpen() || !VadProg1->LoadFromFile(file, script, false))
        return;
    VadProg1->ProgSetVar(QStringLiteral("Prog=[-999]"));
    SetHouseVar(*VadProg1, DidIriz1);
    VadProg1->ProgRun(true, TempFolder(), ProgPageName);
}

// Runs Name.prg from Folder below the language folder and names its page after it: "Gon" gives
// Gon.prg and Gon.htm. A busy runner, a missing file or a failed load ends the call without a
// message. Caption must not be empty, or ProgEnd would put the report into the user chart's panel.
void THouseFrame::ProgRun(const QString &Caption, const QString &Folder, const QString &Name)
{
    if (!VadProg1->ProgStop)
        return;
    const QString file = HpLangFolder() + Folder + u'/' + Name + QStringLiteral(".prg");
    if (!QFile::exists(file) || !VadProg1->LoadFromFile(file, false))
        return;
    // Set only after the load has succeeded, so a failed call leaves the caption and page name of
    // the previous run in place.
    ProgCaption = Caption;
    ProgPageName = Name + QStringLiteral(".htm");
    VadProg1->ProgRun(true, TempFolder(), ProgPageName);
}

// Called by the runner when a script ends, whichever of MpProgRun and ProgRun started it.
void THouseFrame::ProgEnd()
{
    if (ProgCaption.isEmpty()) {
        HtPanel1->setHtml(VadProg1->DocResult);
        return;
    }
    ShowChartReport(HtmlViewFrame, DialogPanel, ProgCaption, ProgPageName, VadProg1->DocResult);
}

// Shares the space between chart and user chart. With the user panel hidden the chart takes it
// all; with no chart view (NowMp null) the user panel does; otherwise the two split it in halves,
// along the longer side of the frame.
void THouseFrame::MainLayoutResize()
{
    if (HtPanel1->isHidden()) {
        MpLayout->show();
        return;
    }
    if (!NowMp) {
        // The user chart alone fills the layout.
        MpLayout->hide();
        return;
    }
    MpLayout->show();
    // Position 1 puts the panel at index 0; any other value, including 0 when there are no
    // settings, puts it at index 1. insertWidget moves a widget that the splitter already holds,
    // so repeated calls add no second panel.
    const int pos = HpOp() ? HpOp()->UserMpPos[HpModule()] : 0;
    const bool wide = width() > height();
    Splitter1->setOrientation(wide ? Qt::Horizontal : Qt::Vertical);
    // 1: before the chart (left or top); 2: after it (right or bottom).
    Splitter1->insertWidget(pos == 1 ? 0 : 1, HtPanel1);
    const int whole = wide ? Splitter1->width() : Splitter1->height();
    // The second half is taken as the remainder, so an odd size loses no pixel: 801 gives 400 and
    // 401.
    Splitter1->setSizes({whole / 2, whole - whole / 2});
}

// The user chart counts as the last view of the school: with four views its index is 3. An unknown
// school gives 0.
int THouseFrame::UserViewIndex() const
{
    const TSchool *s = School(DidIriz1->NowDidIriz);
    return s ? int(s->Views.size()) - 1 : 0;
}

// Each listed module gives two entries, its plain folder and a pattern for that folder name with
// any extension; module 0 adds two fixed ones. Four modules therefore make ten entries.
QStringList THouseFrame::ProgListFolders()
{
    QStringList list;
    const QString lang = HpLangFolder();
    for (int m : HpHouseAppID)
        list << lang + DidIrizIDa(m) << lang + DidIrizIDa(m) + QStringLiteral(".*");
    list << lang + DidIrizIDa(0) + QStringLiteral(".fsprog") << lang + DidIrizIDa(0) + QStringLiteral(".fscase");
    return list;
}

// The ".mp" folders hold the scripts that OnVadMpClick runs for a tapped cell. They would match
// the ".*" patterns of ProgListFolders, so they are named here to keep them out of the list.
// Unlike there, the names carry no language folder.
QStringList THouseFrame::ProgListExcluded()
{
    QStringList list;
    for (int m : HpHouseAppID)
        list << DidIrizIDa(m) + QStringLiteral(".mp");
    return list;
}

// A SelMode other than 0 opens the list to choose the module's user chart script; 0, as DocButton
// passes, opens it without selection. A list that is already attached is left as it is.
void THouseFrame::ProgListFrameShow(int SelMode)
{
    if (!HpOp())
        return;
    if (!ProgListFrame)
        ProgListFrame = std::make_unique<TProgListFrame>(MpFateHooks.ProgHost, DidIriz1);
    if (ProgListFrame->IsAttached())
        return;
    const int m = HpModule();
    ProgListFrame->Module = m;
    // Kept for ProgListFrameClose, which must know after a cancel whether a choice had been asked
    // for.
    FProgListSelMode = SelMode;
    DialogPanel->hide();
    ProgListFrame->ShowFrame(Translate(QStringLiteral("ProgList")), ProgListFolders(), SelMode != 0,
                             HpOp()->LastProg[m], ProgListExcluded(), [this](TVadFrame *) { ProgListFrameClose(); });
}

// Stores a chosen script as the module's user chart and redraws. The settings pointer is used
// untested because ProgListFrameShow does not open the list without settings.
void THouseFrame::ProgListFrameClose()
{
    TProgListFrame *f = ProgListFrame.get();
    TSysOp *op = HpOp();
    const int m = HpModule();
    DialogPanel->show();
    f->DetachLater();
    if (f->ModalResult == mrOk && f->SelectionMode && !f->ProgPathFile.isEmpty()) {
        op->UserMp[m] = f->ProgPathFile;
        // At position 0 the user chart is a view of its own, so the page must switch to it. At 1
        // or 2 it stands beside the current chart, whose view stays selected.
        if (op->UserMpPos[m] == 0)
            op->LastMp[m] = UserViewIndex();
        op->LastProg[m] = f->LastProg;
        op->OpSave();
        ShowMp();
    } else if (FProgListSelMode && op->UserMp[m].isEmpty() && op->LastMp[m] == UserViewIndex()) {
        // The choice was cancelled while the user view was selected and no script is set. That
        // view would have nothing to run, so the page returns to the first one.
        op->LastMp[m] = 0;
        ShowMp();
    }
}

// ---- chart taps ----

void THouseFrame::OnVadMpClick(QObject *Sender)
{
    auto *c = qobject_cast<TVadMpHouse *>(Sender);
    if (!c || !DidIriz1)
        return;
    // A tap made while one of these drop-down lists is open is dropped, so that it does not also
    // act on the chart.
    for (QComboBox *b : {UserBJCB, MemoCB, SeatCB})
        if (b->view()->isVisible())
            return;
    // A hit on one of the 24 seats turns the chart to that bearing and wins over the cell below
    // it.
    if (c->Seat24Sel >= 0 && c->Seat24Sel < 24) {
        SetAngle(Seat24ToAngle(c->Seat24Sel));
        return;
    }
    // Cells run from 0 to 8, but module 8 takes no tap on cell 8. Modules other than 8, 9 and 21
    // have no cell reports here. Past this test p is a valid index into DivinTo8.
    const int p = c->Gon9Sel, m = DidIriz1->NowDidIriz;
    if (p < 0 || p > 8 || (m == 8 && p == 8) || (m != 8 && m != 9 && m != 21))
        return;
    VadProg1->ProgSetVar(QStringLiteral("Prog=[%1]").arg(DivinTo8[size_t(p)]));
    if (m == 9)
        SetStar99Doc(*VadProg1, DidIriz1);
    ProgRun(DidIrizName2Str[m], DidIrizIDa(m) + QStringLiteral(".mp"), QStringLiteral("Gon"));
}

// ---- custom seat and facing stars ----

void THouseFrame::SKSeatTowardShow()
{
    if (!List2Frame)
        List2Frame = std::make_unique<TList2Frame>();
    TVadHouse &e = *DidIriz1->VadHouse;
    const TVadHouseOp &o = *e.VadHouseOp;
    DialogPanel->hide();
    List2Frame->ShowFrame(Translate(QStringLiteral("SKSeatToward")), [this](TVadFrame *S) {
        S->DetachLater();
        DialogPanel->show();
        if (S->ModalResult != mrOk)
            return;
        TVadHouse &h = *DidIriz1->VadHouse;
        // Row 0 and no selection (-1) both mean no custom star and are stored as -1; row 3 is
        // stored as 3.
        const int seat = List2Frame->ListView1->currentRow(), toward = List2Frame->ListView2->currentRow();
        h.MyHouse->MySKSeat = seat > 0 ? seat : -1;
        h.MyHouse->MySKToward = toward > 0 ? toward : -1;
        h.AccHouse();
        UpdateMp();
    }, 0, o.SeatNumSymbol, o.TowardNumSymbol);
    // The reverse of the mapping in the callback: a stored -1 is clamped to row 0, and 3 selects
    // row 3. The rows are set after ShowFrame, which receives the two lists.
    List2Frame->ListView1->setCurrentRow(std::clamp(e.MyHouse->MySKSeat, 0, 9));
    List2Frame->ListView2->setCurrentRow(std::clamp(e.MyHouse->MySKToward, 0, 9));
}

// ---- school settings ----

void THouseFrame::SysOpFrameShow()
{
    ShowChartOptions(SysOpFrame, HpModule(), DialogPanel, [this] {
        DidIriz1->VadHouse->AccHouse();
        UpdateMp();
    });
}

void THouseFrame::ListViewFrameShow()
{
    // The first callback recomputes and redraws the chart; the second leads on to the full
    // settings of the same module.
    ShowOptionSets(ListViewFrame, HpModule(), false, this,
                   [this] {
                       DidIriz1->VadHouse->AccHouse();
                       UpdateMp();
                   },
                   [this] { SysOpFrameShow(); });
}

// ---- first-use hints ----

void THouseFrame::RemindShow()
{
    const int m = HpModule();
    if (!HpOp() || !HpOp()->Remind[m])
        return;
    // RemindID must be back at 0 before RemindPathResize, which picks the step by it; a previous
    // round leaves it past the last step.
    StartRemind(RemindRectangle, rect());
    RemindID = 0;
    RemindPathResize();
}

// Places the hint for the current RemindID, in coordinates of this frame. RemindCount is the
// number of the last step, not the number of steps: a count of 2 shows steps 0, 1 and 2.
void THouseFrame::RemindPathResize()
{
    const int m = HpModule();
    if (RemindID > DidIrizData[size_t(m)].RemindCount)
        return;
    // Sizes follow the tool bar: a height of 40 gives a corner radius of 6 and a font of 24.
    const float h = TopToolBar->height();
    const float radius = 0.15f * h, font = 0.6f * h;
    if (RemindID == 0) {
        // The school-button strip.
        QRectF strip;
        for (QToolButton *b : SchoolButtons)
            strip |= QRectF(b->mapTo(this, QPoint(0, 0)), QSizeF(b->size()));
        RemindRectangle->SetStep(strip, false, radius, Translate(QStringLiteral("RemindMpMenu")), font,
                                 TMpRemindOverlay::TLabelPos::Under);
    } else if (RemindID == 1) {
        const QRectF tools(HouseToolLayout->mapTo(this, QPoint(0, 0)), QSizeF(HouseToolLayout->size()));
        RemindRectangle->SetStep(tools, false, radius, Translate(QStringLiteral("RemindHouse")), font,
                                 TMpRemindOverlay::TLabelPos::Above);
    } else {
        // An ellipse over the chart, made square and shrunk by a tenth of its width.
        const QRectF layout(MpLayout->mapTo(this, QPoint(0, 0)), QSizeF(MpLayout->size()));
        const double side = std::min(layout.width(), layout.height());
        QRectF sq(0, 0, side, side);
        sq.moveCenter(layout.center());
        // The margin comes off all four sides: a layout of 300 by 500 gives a side of 300, a
        // margin of 30 and an ellipse 240 across.
        const double d = side * 0.1;
        RemindRectangle->SetStep(sq.adjusted(d, d, -d, -d), true, radius, Translate(QStringLiteral("RemindMp")),
                                 font, TMpRemindOverlay::TLabelPos::Above);
    }
}

// Moves to the next hint. After the last one the module's flag is cleared and saved, so RemindShow
// stays quiet for this module from then on.
void THouseFrame::RemindRectangleClick()
{
    const int m = HpModule();
    ++RemindID;
    if (RemindID <= DidIrizData[size_t(m)].RemindCount) {
        RemindPathResize();
        return;
    }
    RemindRectangle->hide();
    RemindRectangle->Stop();
    HpOp()->Remind[m] = false;
    HpOp()->OpSave();
}

// ---- a quick chart's record under a person ----

void THouseFrame::BirDBFrameShow()
{
    if (!MpFateHooks.PickBir)
        return;
    const int m = HpModule();
    DialogPanel->hide();
    MpFateHooks.PickBir(BirDBFrame_, DidIrizNameStr[m] + u':' + Translate(QStringLiteral("BirDB")),
                        [this](bool Ok, qint64 Key, const QString &Name) { BirDBFrameClose(Ok, Key, Name); });
    VadToast(Translate(QStringLiteral("NoBirSave")), HpToastBlue, this);
}

// The panel that BirDBFrameShow hid is shown again before any exit. A cancelled pick or a key not
// above 0 stores nothing.
void THouseFrame::BirDBFrameClose(bool Ok, qint64 SelKey, const QString &SelName)
{
    DialogPanel->show();
    if (!Ok || SelKey <= 0)
        return;
    TVadHouse &e = *DidIriz1->VadHouse;
    qint64 key = 0;
    // A failed save returns before Key and the flags below are touched, so the chart still counts
    // as unsaved.
    try {
        key = DidIriz1->MyHouseToDB(*e.MyHouse, SelKey, true);
    } catch (const EVadError &) {
        MessageBoxShow(QStringLiteral("DBSaveError"));
        return;
    }
    // From here the chart carries the key of its new record, and HouseDataModify is cleared
    // because the record now holds its data.
    e.MyHouse->Key = key;
    std::unique_ptr<QSqlQuery> none;
    DidIriz1->BirsCountRefresh(none, SelKey);
    HpOp()->LastBirModify = true;
    HouseDataModify = false;
    VadToast(VadFormat(Translate(QStringLiteral("BirsAddOk")), {SelName}), HpToastRed, this);
}

// ---- chart picture ----

QImage THouseFrame::GetMpBitmap()
{
    // The user chart whenever it shows, beside a chart too.
    QWidget *src = !HtPanel1->isHidden() ? static_cast<QWidget *>(HtPanel1) : NowMp;
    TSysOp *op = HpOp();
    // An empty image stands for no picture: no settings, no chart, or a hidden source. PrintMp
    // reports it, while SaveMp passes it on to SaveChartPicture.
    if (!op || !src || src->isHidden())
        return QImage();
    return ChartPicture(src, src == HtPanel1, *op);
}

void THouseFrame::SaveMp()
{
    SaveChartPicture(GetMpBitmap(), true, AskSaveFile, this, MessageBoxFrame);
}

void THouseFrame::PrintMp()
{
    // The picture is taken inside the callback, so it shows the chart as it is when the callback
    // runs, not when the question was put.
    AskPrintChart(MessageDlgFrame, [this] {
        const QImage img = GetMpBitmap();
        QString why;
        if (img.isNull())
            MessageBoxShow(QStringLiteral("CaptureErr"));
        else if (!PrintImage(img, &why))
            ShowChartWords(MessageBoxFrame, why);
    });
}
