// The divination page's chart and cast menus, script list and option sets.
#include "screens/MpDivinFrame.h"

#include "core/Soft.h"
#include "core/SoftConsts.h"
#include "core/SoftSysOp.h"
#include "engines/cmdj/FateCMDJ.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "screens/BgTGFrame.h"
#include "screens/EditDivinFrame.h"
#include "screens/MpChartPage.h"
#include "screens/MpFateHooks.h"
#include "script/catalogue/ProgListFrame.h"
#include "ui/ListViewFrame.h"
#include "ui/MenuFrame.h"

#include <QtWidgets/QListWidget>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <iterator>

namespace {

// Null while DidIriz1 is null. The pointer is borrowed: the options object stays owned by
// DidIriz1.
TSysOp *DvMenuOp() { return DidIriz1 ? DidIriz1->SysOp.get() : nullptr; }

// Builds the script folder for the current language. Name may carry a wildcard, as in "divin.*",
// which is passed on as it is.
QString DvProgFolder(const QString &Name)
{
    // The clamp keeps a stored language number inside LangIDStr; without options, entry 0 is used.
    const int lang = DvMenuOp() ? std::clamp(DvMenuOp()->LangID, 0, LangIDCount - 1) : 0;
    return ProgPath + LangIDStr[lang] + u'/' + Name;
}

} // namespace

void TMpDivinFrame::MenuFrameShow(QWidget *Sender)
{
    FlowBackRectangle->hide();
    TSysOp *op = DvMenuOp();
    const int m = DidIriz1->NowDidIriz;
    TMenuFrame *menu = ClearChartMenu(MenuFrame);
    const QRectF des = MenuAnchor(this, Sender);
    // Takes des by reference, so it may only run before this method returns. The close callback
    // holds just the page and reads MenuFrame again when it fires.
    const auto show = [this, menu, op, &des] {
        menu->ShowFrame([this](TVadFrame *) { MenuFrameClose(); }, des, 200 * op->FontScale, op->FullScreen != 0,
                        op->StyleFile);
    };
    // The cast menu. The order of these items must match the divin and plum tables in
    // MenuFrameClose, which turn the chosen row into an editor type.
    if (Sender == GetButton) {
        const QStringList items =
            m == 5 ? QStringList{QStringLiteral("MenuGetDivin6"), QStringLiteral("MenuGetDivinNum"),
                                 QStringLiteral("MenuGetDivinTime"), QStringLiteral("MenuGetDivinUser")}
                   : QStringList{QStringLiteral("MenuGetDivin1"), QStringLiteral("MenuGetDivin2"),
                                 QStringLiteral("MenuGetDivin3"), QStringLiteral("MenuGetDivinWord"),
                                 QStringLiteral("MenuGetDivinTime"), QStringLiteral("MenuGetDivinUser")};
        for (const QString &k : items)
            menu->AddMenu(Translate(k));
        // The tag tells MenuFrameClose how to read the row: 11 for the four-item table, 12 for the
        // six-item one, 10 for the chart menu below.
        menu->Tag = m == 5 ? 11 : 12;
        show();
        return;
    }
    // The menu differs by module, so ids from the last opening are cleared; a stale one could
    // match another entry's row. -999 can't match, since MenuFrameClose handles negative rows
    // first.
    UserMenuID = OpMenuID = MemoMenuID = BgTGMenuID = BirHideMenuID = SaveMpMenuID = PrintMenuID = CMDJFindMenuID =
        CMDJMapMenuID = CMDJMpMenuID = -999;
    // Returns MenuAll right after adding, which serves as the new entry's row number in MenuAry,
    // in the list widget and in MenuFrameClose.
    const auto add = [menu](const QString &Text, const QString &Button = QString()) {
        menu->AddMenu(Text, Button);
        return menu->MenuAll;
    };
    // Chart kinds go in before everything else, because their row number is itself the kind stored
    // in LastMp. In module 15 the third kind is row 2 and is stored as 2.
    QStringList kinds;
    switch (m) {
    case 2:
        for (int i = 0; i < 4; ++i)
            kinds << ProgCMDJMpStr[i];
        break;
    case 5: kinds = {Translate(QStringLiteral("mmDivinMpBg")), Translate(QStringLiteral("mmDivinMp"))}; break;
    case 15:
        kinds = {Translate(QStringLiteral("mmDivinMpBg")), Translate(QStringLiteral("mmDivinMp")),
                 Translate(QStringLiteral("mmPlumMp"))};
        break;
    case 11: kinds = {Translate(QStringLiteral("mmGoldMp"))}; break;
    case 12: kinds = {Translate(QStringLiteral("mmSixzMp"))}; break;
    case 16: kinds = {Translate(QStringLiteral("mmBgDivinMp")), Translate(QStringLiteral("mmBgDivinMpV"))}; break;
    default: break;
    }
    for (const QString &k : kinds)
        add(k);
    ChartKindCount = int(kinds.size());
    const bool hasUser = IsMpDivinModule(m) || m == 22;
    if (hasUser)
        UserMenuID = add(Translate(QStringLiteral("mmUser")), Translate(QStringLiteral("MenuOp")));
    if (m == 2) {
        // Left out while IsCMDJFind is set; the id then stays -999 and its branch can't be
        // reached.
        if (!IsCMDJFind)
            CMDJFindMenuID = add(Translate(QStringLiteral("mmCMDJFind")));
        CMDJMapMenuID = add(Translate(QStringLiteral("mmCMDJDraw")));
        // A quick chart takes the person's birth data through the side button.
        CMDJMpMenuID = add(Translate(QStringLiteral("mmCMDJMp")),
                           IsShowUseBirDB ? QString() : Translate(QStringLiteral("BirLabel")));
    }
    add(u'-' + Translate(QStringLiteral("Func")));
    if (IsMpDivinModule(m))
        OpMenuID = add(Translate(QStringLiteral("MenuOp")) + op->MpOpSectShow(), Translate(QStringLiteral("MenuOpMulti")));
    MemoMenuID = add(Translate(QStringLiteral("Memo")));
    if (m == 16)
        BgTGMenuID = add(Translate(QStringLiteral("BgTG")));
    if (m == 11 || m == 12) {
        BirHideMenuID = add(Translate(QStringLiteral("BirHide")));
        // The label names what a tap will do, so it is swapped when BirHide is already on.
        if (op->BirHide != 0)
            menu->MenuAry[BirHideMenuID] = Translate(QStringLiteral("BirShow"));
    }
    SaveMpMenuID = add(Translate(QStringLiteral("SaveMp")));
    PrintMenuID = add(Translate(QStringLiteral("Print")));
    menu->Tag = 10;
    show();
    // Finds the row to tick: the user chart, or a LastMp below ChartKindCount. Any other value
    // leaves -1 and no tick.
    int check = -1;
    if (hasUser)
        check = op->LastMp[m] == UserKind(m) ? UserMenuID : op->LastMp[m] < ChartKindCount ? op->LastMp[m] : -1;
    // The quick chart overrides the tick because choosing it doesn't change LastMp, which still
    // holds the earlier kind.
    if (m == 2 && DidIriz1->VadCMDJ->CMDJMpMode)
        check = CMDJMpMenuID;
    if (QListWidgetItem *it = check >= 0 ? menu->MenuListView->item(check) : nullptr)
        it->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
}

// Carries out the chosen row of either menu. Ids are compared before the plain chart kinds, and a
// row without a branch does nothing.
void TMpDivinFrame::MenuFrameClose()
{
    TMenuFrame *menu = MenuFrame.get();
    // A call when the menu is no longer attached must not repeat the action.
    if (!menu || !menu->IsAttached())
        return;
    menu->DetachLater();
    const int i = menu->MenuIndex;
    if (menu->Tag == 11 || menu->Tag == 12) {
        // The cast methods of the six-line and the plum menus, in menu order.
        static constexpr TEditDivinType divin[] = {TEditDivinType::Divin6, TEditDivinType::Num, TEditDivinType::Time,
                                                   TEditDivinType::User};
        static constexpr TEditDivinType plum[] = {TEditDivinType::Divin1, TEditDivinType::Divin2,
                                                  TEditDivinType::Divin3, TEditDivinType::Word,
                                                  TEditDivinType::Time,   TEditDivinType::User};
        // The bounds check also covers a menu closed without a choice, whose negative row opens no
        // editor. Row 2 gives Time under tag 11 but Divin3 under tag 12.
        if (menu->Tag == 11 && i >= 0 && i < int(std::size(divin)))
            EditDivinFrameShow(int(divin[i]));
        else if (menu->Tag == 12 && i >= 0 && i < int(std::size(plum)))
            EditDivinFrameShow(int(plum[i]));
        return;
    }
    if (menu->Tag != 10)
        return;
    TSysOp *op = DvMenuOp();
    const int m = DidIriz1->NowDidIriz;
    TVadCMDJ *cm = DidIriz1->VadCMDJ.get();
    if (i < 0) {
        ShowMp();
    } else if (i == OpMenuID) {
        // MenuButtonDown separates a tap on the entry's side button from one on the entry itself.
        if (menu->MenuButtonDown)
            ListViewFrameShow();
        else
            SysOpFrameShow();
    } else if (i == BgTGMenuID) {
        ShowBgTGFrame(BgTGFrame->isHidden());
    } else if (i == MemoMenuID) {
        MemoFrameShow();
    } else if (i == CMDJMpMenuID) {
        // The mode is set before CMDJFateChange and ShowMp run. The birth editor opens only from
        // the side button, outside IsShowUseBirDB and with its hook set; otherwise the chart is
        // shown at once.
        cm->CMDJMpMode = true;
        CMDJFateChange(CMDJBgMpSB->isChecked());
        if (menu->MenuButtonDown && !IsShowUseBirDB && MpFateHooks.BirFrameShow)
            BirFrameShow();
        else
            ShowMp();
    } else if (i == CMDJFindMenuID) {
        CMDJFindFrameShow();
    } else if (i == CMDJMapMenuID) {
        ShowMpO();
    } else if (i == SaveMpMenuID) {
        SaveMp(true);
    } else if (i == PrintMenuID) {
        PrintMp();
    } else if (i == BirHideMenuID) {
        ToggleBirHide(*op, this);
        // Must stand before the next branch, which also accepts UserMenuID: the side button picks
        // a script, while the entry itself shows the user chart.
        ShowMp();
    } else if (i == UserMenuID && menu->MenuButtonDown) {
        ProgListFrameShow(true);
    } else if (i < ChartKindCount || i == UserMenuID) {
        // A chart kind, or the user chart.
        const int kind = i == UserMenuID ? UserKind(m) : i;
        // Recorded per module, so each module returns to its own last chart. With no built-in
        // kinds, as in module 22, only the user chart gets here.
        op->LastMp[m] = kind;
        if (m == 2) {
            // Picking an ordinary kind leaves the quick chart, so the natal side is switched off
            // with it.
            if (cm->CMDJMpMode) {
                cm->CMDJMpMode = false;
                CMDJFateChange(false);
            }
            // The remainder keeps the value within the four built-in types, even for a user kind
            // beyond them: 3 stays 3, 4 would become 0.
            cm->VadMpCMDJType = TVadMpCMDJType(kind % 4);
        }
        op->OpSave();
        ShowMp();
    }
}

void TMpDivinFrame::ProgListFrameShow(bool SelMode)
{
    const int m = DidIriz1->NowDidIriz;
    // The module number indexes the per-module option arrays below, so one outside the table opens
    // nothing.
    if (m < 0 || m >= DidIrizCount)
        return;
    // Made once and reused, so the module and mode are set again on each opening.
    if (!ProgListFrame)
        ProgListFrame = std::make_unique<TProgListFrame>(MpFateHooks.ProgHost, DidIriz1);
    const QString id = DidIrizIDa(m);
    // Looks in the module's own folder and those matching its name plus a suffix; modules 5, 15
    // and 16 also share the "divin.*" folders.
    QStringList folders{DvProgFolder(id), DvProgFolder(id) + QStringLiteral(".*")};
    if (m == 5 || m == 15 || m == 16)
        folders << DvProgFolder(QStringLiteral("divin.*"));
    ProgListFrame->Module = m;
    // Kept for ProgListFrameClose, which needs it when the list closes without a choice.
    FProgListSelMode = SelMode;
    // Hidden while the list is open; ProgListFrameClose shows it again on every path.
    DialogPanel->hide();
    ProgListFrame->ShowFrame(Translate(QStringLiteral("ProgList")), folders, SelMode, DvMenuOp()->LastProg[m],
                             {id + QStringLiteral(".mp")}, [this](TVadFrame *) { ProgListFrameClose(); });
}

void TMpDivinFrame::ProgListFrameClose()
{
    TProgListFrame *f = ProgListFrame.get();
    TSysOp *op = DvMenuOp();
    const int m = DidIriz1->NowDidIriz;
    DialogPanel->show();
    f->DetachLater();
    // Only a confirmed choice in selection mode changes the options. Script, chart kind and list
    // position are all set before OpSave and the redraw.
    if (f->ModalResult == mrOk && f->SelectionMode) {
        op->UserMp[m] = f->ProgPathFile;
        op->LastMp[m] = UserKind(m);
        op->LastProg[m] = f->LastProg;
        op->OpSave();
        // Closed without a choice: if the module has no user script there is nothing to draw for
        // the user chart, so kind 0 is shown. With a script already set, the chart stays as it is.
        ShowMp();
    } else if (FProgListSelMode && op->UserMp[m].isEmpty()) {
        op->LastMp[m] = 0;
        ShowMp();
    }
}

void TMpDivinFrame::SysOpFrameShow()
{
    // The callback runs InitHourCB before UpdateMp, whereas choosing a set in ListViewFrameShow
    // runs UpdateMp alone.
    ShowChartOptions(SysOpFrame, DidIriz1->NowDidIriz, DialogPanel, [this] {
        InitHourCB();
        UpdateMp();
    });
}

void TMpDivinFrame::ListViewFrameShow()
{
    // The list's side button goes on to the options of the set just chosen.
    ShowOptionSets(ListViewFrame, DidIriz1->NowDidIriz, true, this, [this] { UpdateMp(); },
                   [this] { SysOpFrameShow(); });
}
