// The sub-record list's ways out: adding a record (the module's menu of record
// kinds, the card-spread list or the house name), the record editors, and the
// chart pages of a stored record.
#include "app/BirsDB.h"

#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "engines/cmdj/FateCMDJ.h"
#include "engines/cmdj/FateCMDJRec.h"
#include "engines/divin/FateDivin.h"
#include "engines/divin/FateDivinRec.h"
#include "engines/gold/FateGold.h"
#include "engines/sixz/FateSixz.h"
#include "foundation/Lang.h"
#include "foundation/VadError.h"
#include "screens/EditDivinFrame.h"
#include "screens/EditSSSFrame.h"
#include "screens/GvDivinFrontFrame.h"
#include "screens/HouseFrame.h"
#include "screens/MpDivinFrame.h"
#include "ui/FrameHost.h"
#include "ui/InputQueryFrame.h"
#include "ui/MenuFrame.h"
#include "ui/VadApplication.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <algorithm>
#include <iterator>
#include <vector>

namespace {

constexpr int birsOpenKeyRole = Qt::UserRole; // as the list rows keep it

// A row of the "+" menu: the record kind it opens as a new record (for the
// Zi Wei cards the card-spread list's input type). The poker-card row is not
// offered on this platform.
struct TBirsAddRow {
    // The module the row belongs to. Rows of one module stand together here, but only their
    // relative order counts.
    int Module;
    // Menu width before the font scale. DBMenuButtonClick reads it from the module's first row
    // only.
    int Width;
    const char *Key;
    // A number of TEditSSSType, of TEditDivinType or, for module 22, the type handed to
    // GvDivinFrontFrame. It means nothing without Module.
    int Type;
};

// The menu shows a module's rows in this order and MenuClose turns the chosen index back into a
// row by the same filter. For module 5, index 1 is therefore "MenuGetDivinNum"; moving rows moves
// the menu entries with them.
constexpr TBirsAddRow BirsAddRows[] = {
    {2, 130, "MenuDateCMDJ", int(TEditSSSType::DateCMDJ)},
    {2, 130, "MenuUserCMDJ", int(TEditSSSType::UserCMDJ)},
    {5, 180, "MenuGetDivin6", int(TEditDivinType::Divin6)},
    {5, 180, "MenuGetDivinNum", int(TEditDivinType::Num)},
    {5, 180, "MenuGetDivinTime", int(TEditDivinType::Time)},
    {5, 180, "MenuGetDivinUser", int(TEditDivinType::User)},
    {11, 130, "MenuDateGold", int(TEditSSSType::DateGold)},
    {11, 130, "MenuUserGold", int(TEditSSSType::UserGold)},
    {12, 130, "MenuDateSixz", int(TEditSSSType::DateSixz)},
    {12, 130, "MenuUserSixz", int(TEditSSSType::UserSixz)},
    {15, 130, "MenuGetDivin1", int(TEditDivinType::Divin1)},
    {15, 130, "MenuGetDivin2", int(TEditDivinType::Divin2)},
    {15, 130, "MenuGetDivin3", int(TEditDivinType::Divin3)},
    {15, 130, "MenuGetDivinWord", int(TEditDivinType::Word)},
    {15, 130, "MenuGetDivinTime", int(TEditDivinType::Time)},
    {15, 130, "MenuGetDivinUser", int(TEditDivinType::User)},
    {16, 130, "MenuGetDivinTime", int(TEditDivinType::Time)},
    {22, 150, "MenuGetGvDivinAuto", 0},
    {22, 150, "MenuGetGvDivinManual", 1},
};

// Keeps the table's order, which the menu index depends on. A module without rows gives an empty
// list, and the "+" button then does nothing.
std::vector<TBirsAddRow> birsAddRows(int Module)
{
    std::vector<TBirsAddRow> rows;
    std::copy_if(std::begin(BirsAddRows), std::end(BirsAddRows), std::back_inserter(rows),
                 [Module](const TBirsAddRow &R) { return R.Module == Module; });
    return rows;
}

// The modules whose Type is a TEditSSSType and whose records open in EditSSSFrame. OpenEditor must
// ask this before it casts Type, because the number alone does not tell which enum it came from.
bool birsSSSModule(int Module) { return Module == 2 || Module == 11 || Module == 12; }

// "新增" or "修改" and the kind's menu text.
QString birsEditCaption(int Module, int Type, bool IsNew)
{
    QString s = Translate(IsNew ? QStringLiteral("Add") : QStringLiteral("Edit"));
    // Searched within the module's own rows, since a Type number may stand for another kind in
    // another module. A kind without a row leaves only the verb as caption.
    for (const TBirsAddRow &r : birsAddRows(Module))
        if (r.Type == Type)
            return s + Translate(QString::fromLatin1(r.Key));
    return s;
}

} // namespace

// Reads the kind from the module's engine record, not from the list, so the row has to be loaded
// there first. The result is a number of the enum that OpenEditor casts to for the same module.
int TBirsDBFrame::EditType() const
{
    if (!Root)
        return 0;
    switch (Module()) {
    case 2: return int(Root->VadCMDJ->MyCMDJ->UseFG ? TEditSSSType::UserCMDJ : TEditSSSType::DateCMDJ);
    case 11: return int(Root->VadGold->MyGold->UserGold ? TEditSSSType::UserGold : TEditSSSType::DateGold);
    case 12: return int(Root->VadSixz->MySixz->UserSixz ? TEditSSSType::UserSixz : TEditSSSType::DateSixz);
    case 5: {
        static constexpr TEditDivinType byType[] = {TEditDivinType::Divin6, TEditDivinType::Num, TEditDivinType::Time,
                                                    TEditDivinType::User};
        // GetType 0, 1 and 2 pick Divin6, Num and Time. The cap at 3 turns 3 and anything above it
        // into User, so a larger stored value does not read past the four entries.
        return int(byType[std::min<int>(Root->VadDivin->MyDivin->GetType, 3)]);
    }
    case 15: {
        const TMyPlum &p = *Root->VadPlum->MyPlum;
        switch (p.GetType) {
        case 0:
            // A negative entry counts as not given. With entries 1 and 2 at -1 and -1 the kind is
            // Divin1, with 3 and -1 it is Divin2, and with 3 and 8 it is Divin3.
            if (p.GetDivin3[1] < 0 && p.GetDivin3[2] < 0)
                return int(TEditDivinType::Divin1);
            return int(p.GetDivin3[2] < 0 ? TEditDivinType::Divin2 : TEditDivinType::Divin3);
        case 1: return int(TEditDivinType::Time);
        case 2: return int(TEditDivinType::Word);
        default: return int(TEditDivinType::User);
        }
    }
    // Also the answer for module 16, whose only menu row is Time.
    default: return int(TEditDivinType::Time);
    }
}

void TBirsDBFrame::DBMenuButtonClick()
{
    const int m = Module();
    if (IsHouseModule(m)) {
        QString name;
        // Leaves before any record is touched when the dialog is cancelled or the owner gave no
        // NewHouse.
        if (!RunInputQuery(Translate(QStringLiteral("HouseAdd")), name) || !NewHouse)
            return;
        NewHouse(name.trimmed());
        // A house has no editor of its own to confirm, so the named record goes straight down the
        // path of an accepted new one: stored, listed and opened.
        EditorClosed(true, true);
        return;
    }
    const std::vector<TBirsAddRow> rows = birsAddRows(m);
    if (rows.empty())
        return;
    if (!MenuFrame)
        MenuFrame = new TMenuFrame();
    // The frame is kept between uses, so the entries of the last time have to go first; otherwise
    // the indexes would no longer match the rows.
    MenuFrame->MenuClear();
    for (const TBirsAddRow &r : rows)
        MenuFrame->AddMenu(Translate(QString::fromLatin1(r.Key)));
    // The button's rectangle is given in the coordinates of the widget the frames live in. mapTo
    // needs an ancestor of the button, so without a host the list frame itself serves.
    QWidget *parent = FrameHost_ ? FrameHost_->FrameParent() : this;
    const QRectF des(DBMenuButton->mapTo(parent, QPoint(0, 0)), QSizeF(DBMenuButton->size()));
    // The width follows the font: 180 at a FontScale of 1.5 gives 270. Without SysOp the scale is
    // 1.
    MenuFrame->ShowFrame([this](TVadFrame *) { MenuClose(); }, des, rows.front().Width * (SysOp ? SysOp->FontScale : 1.0f),
                         SysOp && SysOp->FullScreen != 0, SysOp ? SysOp->StyleFile : QString());
}

void TBirsDBFrame::MenuClose()
{
    // The choice is read before the frame is let go.
    const int index = MenuFrame->MenuIndex;
    MenuFrame->DetachLater();
    const std::vector<TBirsAddRow> rows = birsAddRows(Module());
    // An index outside the rows, such as a negative one, means there is nothing to open.
    if (index < 0 || index >= int(rows.size()))
        return;
    const int type = rows[size_t(index)].Type;
    // Module 22 has no record editor here. Its type, 0 or 1, goes to GvDivinFrontFrame, and an OK
    // there is only passed on to OnModify.
    if (Module() != 22) {
        OpenEditor(true, type);
        return;
    }
    if (!GvDivinFrontFrame)
        GvDivinFrontFrame = new TGvDivinFrontFrame();
    GvDivinFrontFrame->ShowFrame(QString(), type, [this](TVadFrame *) {
        const bool ok = GvDivinFrontFrame->ModalResult == mrOk;
        GvDivinFrontFrame->DetachLater();
        if (ok && OnModify)
            OnModify();
    });
}

bool TBirsDBFrame::OpenEditor(bool IsNew, int Type)
{
    const int m = Module();
    if (IsHouseModule(m)) {
        OpenPage(); // the house page edits the record
        return true;
    }
    const QString caption = birsEditCaption(m, Type, IsNew);
    if (birsSSSModule(m)) {
        if (!EditSSSFrame)
            EditSSSFrame = new TEditSSSFrame();
        return EditSSSFrame->ShowFrame(caption, TEditSSSType(Type), IsNew, [this](TVadFrame *) {
            // Both values are taken from the frame as it closes, before it is detached. IsNew
            // comes from the frame and not from the argument given at opening.
            const bool ok = EditSSSFrame->ModalResult == mrOk, isNew = EditSSSFrame->IsNew;
            EditSSSFrame->DetachLater();
            EditorClosed(ok, isNew);
        });
    }
    if (!EditDivinFrame)
        EditDivinFrame = new TEditDivinFrame();
    return EditDivinFrame->ShowFrame(caption, TEditDivinType(Type), IsNew, [this](TVadFrame *) {
        const bool ok = EditDivinFrame->ModalResult == mrOk, isNew = EditDivinFrame->IsNew;
        EditDivinFrame->DetachLater();
        EditorClosed(ok, isNew);
    });
}

// Common end of both editors and of a new house. The order matters: the record is stored first,
// because its key is what the rebuilt list has to select, and it is opened last, from the selected
// row.
void TBirsDBFrame::EditorClosed(bool Ok, bool IsNew)
{
    if (!Ok || !StoreRecord) {
        NextFuncSBClick();
        return;
    }
    qint64 key = -1;
    try {
        key = StoreRecord(IsNew);
    } catch (const EVadDBError &e) {
        // Nothing was written: say so and stay on the list as it is.
        ShowActionError(ActionErrorText(e));
        NextFuncSBClick();
        return;
    }
    if (OnModify)
        OnModify();
    DBToList(key);
    Recount();
    const QListWidgetItem *item = DBListView->currentItem();
    // DBToList can fail and leave the old list, or the key may not be among the rows shown. The
    // current row would then be another record, so it is opened only when its key is the stored
    // one.
    if (item && item->isSelected() && item->data(birsOpenKeyRole).toLongLong() == key)
        DBListViewItemClick_();
}

void TBirsDBFrame::OpenPage()
{
    const QListWidgetItem *item = DBListView->currentItem();
    // Taken now and captured by value, because the row item may be gone by the time the page
    // closes and the list is rebuilt.
    const qint64 key = item ? item->data(birsOpenKeyRole).toLongLong() : -1;
    // Hidden while a page is open; both closing callbacks below show it again.
    DialogPanel->hide();
    if (IsHouseModule(Module())) {
        if (!HouseFrame)
            HouseFrame = new THouseFrame();
        HouseFrame->ShowFrame(QString(), [this, key](TVadFrame *) {
            HouseFrame->DetachLater();
            DialogPanel->show();
            // The house page edits its record, so the list is rebuilt after each visit. The chart
            // page below asks for that only through ReloadDB.
            DBToList(key);
        });
        return;
    }
    if (!MpDivinFrame)
        MpDivinFrame = new TMpDivinFrame();
    MpDivinFrame->ShowFrame(QString(), [this, key](TVadFrame *) {
        const bool reload = MpDivinFrame->ReloadDB;
        MpDivinFrame->DetachLater();
        DialogPanel->show();
        if (reload)
            DBToList(key);
    });
}

// Deleting null does nothing, so screens that were not opened need no test. The pointers keep
// their old values, so no sub-screen may be opened after this.
void TBirsDBFrame::FreeSubScreens()
{
    delete MenuFrame;
    delete EditDivinFrame;
    delete EditSSSFrame;
    delete GvDivinFrontFrame;
    delete MpDivinFrame;
    delete HouseFrame;
}
