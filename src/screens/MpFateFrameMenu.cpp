// The natal chart page's kind menus, date-list menu, report list, options and
// option sets.
#include "screens/MpFateFrame.h"

#include "calendar/Date.h"
#include "charts/MpGv.h"
#include "core/Soft.h"
#include "core/SoftConsts.h"
#include "core/SoftSysOp.h"
#include "engines/FateBase.h"
#include "engines/FateOp.h"
#include "engines/fate/FateFate.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "almanac/dates/DateAdjFrame.h"
#include "screens/BgTGFrame.h"
#include "screens/GvFindFrame.h"
#include "screens/GvFlowFrame.h"
#include "screens/MpChartPage.h"
#include "screens/MpFateHooks.h"
#include "script/catalogue/ProgListFrame.h"
#include "ui/ListViewFrame.h"
#include "ui/MenuFrame.h"

#include <QtCore/QFile>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <algorithm>

namespace {

// Null until DidIriz1 exists. ProgFolder and MenuFrameShow's helpers differ here: ProgFolder
// checks for null, while the menu, report list and search code use the result directly and so need
// a live DidIriz1 with its options.
TSysOp *MenuOp() { return DidIriz1 ? DidIriz1->SysOp.get() : nullptr; }

QString ProgFolder(int Module)
{
    // The clamp keeps a stored language number inside LangIDStr, and without options the first
    // language is used.
    const int lang = MenuOp() ? std::clamp(MenuOp()->LangID, 0, LangIDCount - 1) : 0;
    return ProgPath + LangIDStr[lang] + u'/' + DidIrizIDa(Module);
}

QIcon MenuCheckIcon()
{
    // Drawn once, on the first call, and shared by later calls. QPixmap needs the running GUI
    // application, so this must not be called during static initialisation.
    static QIcon icon = [] {
        QPixmap pm(32, 32);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x32, 0xCD, 0x32), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath path;
        path.moveTo(6, 17);
        path.lineTo(13, 24);
        path.lineTo(26, 8);
        p.drawPath(path);
        return QIcon(pm);
    }();
    return icon;
}

// The fortune modules whose reports the natal page lists too ("93".."98").
constexpr int AddProgAry[] = {33, 34, 35, 36, 37, 38};

} // namespace

// Builds one of two menus: the date list for MpBirListSB, otherwise the chart and function rows of
// a kind. Row numbers are the link to MenuFrameClose, which acts on the chosen row by comparing it
// with the ids stored here, so adding or moving a row must keep both methods in step.
void TMpFateFrame::MenuFrameShow(QWidget *Sender)
{
    DateAdjFrame->hide();
    BgTGFrame->hide();
    TMenuFrame *m = ClearChartMenu(MenuFrame);
    TSysOp *op = MenuOp();
    const float fontScale = op->FontScale;
    const QRectF des = MenuAnchor(this, Sender);
    int checkRow = -1;
    if (Sender == MpBirListSB) {
        QStringList captions;
        // The dates stay in MpBirListDateAry after the menu opens, because MenuFrameClose uses the
        // chosen row as an index into them. When the read fails, no menu is opened.
        if (!ReadMpBirList(MpBirListPathFile(), MpBirListDateAry, captions)) {
            ShowMpBirList(); // gone, or no longer a list
            return;
        }
        for (const QString &c : captions)
            m->AddMenu(c);
        checkRow = MpBirListCheckRow(MpBirListDateAry, My_FateDate());
        m->Tag = MpBirListMenuTag;
        m->ShowFrame([this](TVadFrame *) { MenuFrameClose(); }, des, 230 * fontScale, op->FullScreen != 0,
                     op->StyleFile);
    } else {
        // A sender that is neither the Zi Wei nor the name button gets the BaZi menu.
        int kind = 1;
        QStringList charts;
        if (Sender == GvMpSB) {
            kind = 3;
            charts = {QStringLiteral("mmGvMp"), QStringLiteral("mmGvMpFlow"), QStringLiteral("mmGvMp3in1"),
                      QStringLiteral("mmGvBg5")};
        } else if (Sender == NameMpSB) {
            kind = 6;
            charts = {QStringLiteral("mmNameMp"), QStringLiteral("mmNameMpTenStar"), QStringLiteral("mmNameMpBir12"),
                      QStringLiteral("mmCompMp")};
        } else {
            // The order must match the chart ids in the header, since the row number itself is
            // saved as the layout: mmBgMpFlow is 3 and is the fourth row.
            charts = {QStringLiteral("mmBgMp"),     QStringLiteral("mmBgMpV"),      QStringLiteral("mmBgMpHi"),
                      QStringLiteral("mmBgMpFlow"), QStringLiteral("mmBgMpYear60"), QStringLiteral("mmBgMpSS12")};
        }
        // Remembered for MenuFrameClose, which saves the chosen layout under this kind. The module
        // switches already here, before a row is chosen.
        MenuKind = kind;
        DidIriz1->NowDidIriz = kind;
        // Not every kind has every row, so ids from the previous menu must go. In a Zi Wei menu
        // the search row is 5; left standing, that 5 would make the sixth BaZi chart open the
        // search instead of being drawn.
        UserMenuID = GvFindMenuID = GvMpShowFullMenuID = GvMpZZMenuID = CompEditMenuID = OpMenuID = MemoMenuID =
            BgTGMenuID = BirAdjMenuID = BirHideMenuID = SaveMpMenuID = PrintMenuID = -999;
        for (const QString &k : charts)
            m->AddMenu(Translate(k));
        // Hands back MenuAll after the row is added, which the code below uses as that row's
        // index.
        const auto add = [m](const QString &Text, const QString &Button = QString()) {
            m->AddMenu(Text, Button);
            return m->MenuAll;
        };
        const TMyData &my = *DidIriz1->VadFate->MyData;
        // Directly after the charts, so its row equals the user chart id: six BaZi charts give 6
        // (mmBgUser), four Zi Wei or name charts give 4. A row inserted before it would break that
        // match.
        UserMenuID = add(Translate(QStringLiteral("mmUser")), Translate(QStringLiteral("MenuOp")));
        if (kind == 3 && GvFindType == 0)
            GvFindMenuID = add(Translate(QStringLiteral("mmGvFind")));
        add(u'-' + Translate(QStringLiteral("Func")));
        if (kind == 3) {
            GvMpShowFullMenuID = add(Translate(QStringLiteral("GvMpShowFull")));
            GvMpZZMenuID = add(Translate(QStringLiteral("GvMpZZ")));
        }
        if (kind == 6)
            CompEditMenuID = add(Translate(QStringLiteral("CompEdit")));
        OpMenuID = add(Translate(QStringLiteral("MenuOp")) + op->MpOpSectShow(), Translate(QStringLiteral("MenuOpMulti")));
        MemoMenuID = add(Translate(QStringLiteral("Memo")));
        if (kind == 1)
            BgTGMenuID = add(Translate(QStringLiteral("BgTG")));
        // The row is left out for a record with UseFG or while GvFindType is 1. Otherwise the
        // plain adjust caption needs both UseBirDB and GvFindType 0; every other case gets the
        // saving caption.
        if (!my.UseFG && GvFindType != 1)
            BirAdjMenuID = add(Translate(DidIriz1->UseBirDB && GvFindType == 0 ? QStringLiteral("BirAdj")
                                                                                : QStringLiteral("BirAdjSave")));
        BirHideMenuID = add(Translate(QStringLiteral("BirHide")));
        // The same row offers the opposite action while birth data is hidden. The text is swapped
        // before ShowFrame.
        if (op->BirHide != 0)
            m->MenuAry[BirHideMenuID] = Translate(QStringLiteral("BirShow"));
        SaveMpMenuID = add(Translate(QStringLiteral("SaveMp")));
        PrintMenuID = add(Translate(QStringLiteral("Print")));
        checkRow = op->LastMp[kind];
        m->Tag = kind == 1 ? BgMenuTag : kind == 3 ? GvMenuTag : NameMenuTag;
        m->ShowFrame([this](TVadFrame *) { MenuFrameClose(); }, des, 200 * fontScale, op->FullScreen != 0,
                     op->StyleFile);
        // Rows whose screens are missing stay disabled: the options screen is the
        // shell's, the custom Zi Wei settings come with the chart's strip.
        auto *gv = qobject_cast<TVadMpGv *>(NowMp);
        // Both casts accept null, so a page without a Zi Wei chart, or a chart without this strip,
        // simply yields false.
        const bool strip = gv && dynamic_cast<TGvFlowFrame *>(gv->GvFlowFrame);
        for (int row : {strip ? -999 : GvMpZZMenuID, MpFateHooks.SysOpFrameShow ? -999 : OpMenuID})
            DisableMenuRow(m, row);
    }
    // The item is null when the row lies beyond the list, so an out-of-range layout number just
    // leaves no check mark.
    if (QListWidgetItem *it = checkRow >= 0 ? m->MenuListView->item(checkRow) : nullptr)
        it->setIcon(MenuCheckIcon());
}

// Gives 0 when there is no record or date, so the date-list menu can still look for a row to
// check.
double TMpFateFrame::My_FateDate() const
{
    const TMyData *my = DidIriz1 && DidIriz1->VadFate ? DidIriz1->VadFate->MyData.get() : nullptr;
    return my && my->FateDate ? my->FateDate->DateTime() : 0;
}

// False as well when there is no menu, the row is negative or it lies past the end.
bool TMpFateFrame::MenuRowEnabled(int Row) const
{
    const QListWidgetItem *it = MenuFrame && Row >= 0 ? MenuFrame->MenuListView->item(Row) : nullptr;
    return it && (it->flags() & Qt::ItemIsEnabled);
}

void TMpFateFrame::MenuFrameClose()
{
    TMenuFrame *m = MenuFrame.get();
    // A second close of a menu already taken down must not run the action again.
    if (!m || !m->IsAttached())
        return;
    // Detached before the action, as several actions open another frame. The page still owns the
    // menu object, so its index, tag and button flag remain readable.
    m->DetachLater();
    const int i = m->MenuIndex;
    TSysOp *op = MenuOp();
    if (m->Tag == MpBirListMenuTag) {
        // The new date has to be set before AccFate recalculates, and the chart is drawn last from
        // that result.
        if (i >= 0 && i < int(MpBirListDateAry.size())) {
            DidIriz1->VadFate->MyData->FateDate->SetInputDateTime(MpBirListDateAry[size_t(i)]);
            DidIriz1->AccFate();
            ShowMp();
        }
        return;
    }
    const int kind = MenuKind;
    // A disabled row does nothing, except the options row's button: the option
    // sets need no options screen.
    if (i >= 0 && !MenuRowEnabled(i) && !(i == OpMenuID && m->MenuButtonDown))
        return;
    if (i == GvMpShowFullMenuID) {
        // A reference, so the toggle changes the option in place; any value other than 0 turns to
        // 0.
        quint8 &full = DidIriz1->VadFate->VadFateOp->ShowFull;
        full = full == 0 ? 1 : 0;
        ShowMp();
    } else if (i == GvMpZZMenuID) {
        if (auto *gv = qobject_cast<TVadMpGv *>(NowMp))
            if (auto *strip = dynamic_cast<TGvFlowFrame *>(gv->GvFlowFrame))
                strip->MyGvButtonClick();
    } else if (i == CompEditMenuID) {
        InputCompFrameShow();
    } else if (i == OpMenuID) {
        if (m->MenuButtonDown)
            ListViewFrameShow();
        else
            SysOpFrameShow();
    } else if (i == MemoMenuID) {
        MemoMenuShow();
    } else if (i == GvFindMenuID) {
        GvFindFrameShow();
    } else if (i == BgTGMenuID) {
        ShowBgTGFrame(BgTGFrame->isHidden());
    } else if (i == BirAdjMenuID) {
        ShowDateAdjFrame(DateAdjFrame->isHidden());
    } else if (i == BirHideMenuID) {
        ToggleBirHide(*op, this);
        ShowMp();
    } else if (i == SaveMpMenuID) {
        SaveMp(true);
    } else if (i == PrintMenuID) {
        PrintMp();
    } else {
        // The button only opens the script choice. The layout is saved in ProgListFrameClose once
        // a script is picked, so leaving the list does not select the user chart here.
        if (m->MenuButtonDown && i == UserMenuID) {
            ProgListFrameShow(1);
            return;
        }
        // A row that matched no id above is stored as the layout. A negative index saves nothing
        // but still redraws, because opening the menu may have switched the module.
        if (i >= 0) {
            op->LastMp[kind] = i;
            op->OpSave();
        }
        ShowMp();
    }
}

// ---- report list ----

void TMpFateFrame::DocButtonClick()
{
    DelMpBirList();
    // A name of blanks only counts as missing, and name reports are refused without one.
    if (Kind() == 6 && DidIriz1->VadFate->MyData->NameSrc.trimmed().isEmpty()) {
        MessageBoxShow(QStringLiteral("NoName"));
        return;
    }
    ProgListFrameShow(0);
}

// SelMode 1 picks the script for the user chart, 0 opens the plain report list. The mode is kept
// because ProgListFrameClose treats leaving the two differently.
void TMpFateFrame::ProgListFrameShow(int SelMode)
{
    if (!ProgListFrame)
        ProgListFrame = std::make_unique<TProgListFrame>(MpFateHooks.ProgHost, DidIriz1);
    const int m = DidIriz1->NowDidIriz;
    // The current module's folder comes first, then the shared module 0, then the six added
    // modules. Each is given plain and with a ".*" pattern, which makes 4 + 12 = 16 entries.
    QStringList folders{ProgFolder(m), ProgFolder(m) + QStringLiteral(".*"), ProgFolder(0),
                        ProgFolder(0) + QStringLiteral(".*")};
    for (int a : AddProgAry)
        folders << ProgFolder(a) << ProgFolder(a) + QStringLiteral(".*");
    const QString a00 = DidIrizIDa(0);
    const QStringList exclude{a00 + QStringLiteral(".multi"), a00 + QStringLiteral(".fsprog"),
                              a00 + QStringLiteral(".fscase")};
    ProgListFrame->Module = m;
    ProgListFrameSelMode = SelMode;
    DialogPanel->hide();
    ProgListFrame->ShowFrame(Translate(QStringLiteral("ProgList")), folders, SelMode == 1, MenuOp()->LastProg[m], exclude,
                             [this](TVadFrame *) { ProgListFrameClose(); });
}

void TMpFateFrame::ProgListFrameClose()
{
    TProgListFrame *f = ProgListFrame.get();
    TSysOp *op = MenuOp();
    // Scripts are stored per module but layouts per kind. For a module other than 1, 3 or 6,
    // Kind() is 1, so the script goes under the module's own number and the layout under BaZi.
    const int m = DidIriz1->NowDidIriz;
    const int kind = Kind();
    ShowMpBirList();
    DialogPanel->show();
    f->DetachLater();
    // In plain list mode neither branch applies and the chart stays as it is. Leaving a choice
    // also changes nothing if the module already has a script.
    if (f->ModalResult == mrOk && f->SelectionMode) {
        op->UserMp[m] = f->ProgPathFile;
        op->LastMp[kind] = kind == 1 ? mmBgUser : kind == 3 ? mmGvUser : mmNameUser;
        op->LastProg[m] = f->LastProg;
        op->OpSave();
        ShowMp();
    } else if (ProgListFrameSelMode == 1 && op->UserMp[m].isEmpty()) {
        // Leaving the choice without a script: back to the kind's first layout.
        op->LastMp[kind] = 0;
        ShowMp();
    }
}

// ---- options ----

void TMpFateFrame::SysOpFrameShow()
{
    // Changed options affect the calculation, so the record is recalculated before the redraw, and
    // the name results too when a name chart is showing.
    ShowChartOptions(SysOpFrame, DidIriz1->NowDidIriz, DialogPanel, [this] {
        DidIriz1->AccFate();
        if (Kind() == 6)
            DidIriz1->AccNameComp();
        ShowMp();
    });
}

void TMpFateFrame::ListViewFrameShow()
{
    ShowOptionSets(ListViewFrame, DidIriz1->NowDidIriz, false, this, [this] { UpdateMp(); },
                   [this] { SysOpFrameShow(); });
}

// ---- the Zi Wei search ----

void TMpFateFrame::GvFindFrameShow()
{
    if (!GvFindFrame)
        GvFindFrame = std::make_unique<TGvFindFrame>();
    // A hit moves the person's birth date or the flow date and the Zi Wei layout.
    const TVadFate &f = *DidIriz1->VadFate;
    // The values are assigned into the backup's own date objects, which must therefore exist
    // before the search opens. Keeping pointers to the live dates would lose the old values as
    // soon as a hit changed them.
    GvFindBackup.FateDate->Assign(*f.MyData->FateDate);
    GvFindBackup.FlowDate->Assign(*f.FlowDate);
    GvFindBackup.LastMp = MenuOp()->LastMp[3];
    DialogPanel->hide();
    GvFindFrame->ShowFrame(QString(), [this](TVadFrame *) { GvFindFrameClose(); });
}

void TMpFateFrame::GvFindFrameClose()
{
    DialogPanel->show();
    GvFindFrame->DetachLater();
    // The search's own page gives up its claim to the foreground hook, which this page takes over
    // below.
    if (GvFindFrame->MpFateFrame_)
        GvFindFrame->MpFateFrame_->FForegroundInstalled = false;
    // The panel is already back and the search detached by now, so only the restoring is skipped
    // when there is no record.
    if (!DidIriz1 || !DidIriz1->VadFate)
        return;
    // This page's person and chart come back.
    TVadFate &f = *DidIriz1->VadFate;
    // Dates and layout are restored before AccFate and ShowMp; otherwise the page would be
    // calculated and drawn from the last search hit.
    f.MyData->FateDate->Assign(*GvFindBackup.FateDate);
    f.FlowDate->Assign(*GvFindBackup.FlowDate);
    MenuOp()->LastMp[3] = GvFindBackup.LastMp;
    // The hook is a single slot on DidIriz1, so it is pointed back at this page, and the flag
    // records that this page holds it.
    DidIriz1->ForegroundUpdate = [this](QObject *) { ForegroundUpdate(); };
    FForegroundInstalled = true;
    DidIriz1->AccFate();
    ShowMp();
}
