/*
 * Edits one of three chart records, by date or by hand-set pillars, on a working copy that OK
 * assigns to the engine. ShowFrame matches the type to the current module, swaps the lower panel,
 * fills the copy and calls OpToForm; FormToOp reads the widgets back and finishes with the
 * assignment. The user panels hold a pointer to the copy, which the editor must set before it
 * loads them. NowEditType steers the later calls: module 2 uses MyCMDJ1, while modules 11 and 12
 * share their code through chart().
 */
#include "screens/EditSSSFrame.h"

#include "almanac/dates/DatesFrame.h"
#include "almanac/dates/LLFrame.h"
#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "rules/FateFunc.h"
#include "calendar/TimeZone.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "engines/cmdj/FateCMDJ.h"
#include "engines/cmdj/FateCMDJRec.h"
#include "engines/gold/FateGold.h"
#include "engines/sixz/FateSixz.h"
#include "foundation/Consts.h"
#include "foundation/Lang.h"
#include "screens/FG4sFrame.h"
#include "ui/Graphics.h"
#include "ui/MemoFrame.h"
#include "ui/VirtualKeyboard.h"

#include <QtCore/QEvent>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>

namespace editsss {
namespace {

// ShowFrame adds these up for the window height. A date chart of module 11 needs 48 + 44 + 300 +
// 44 = 436; module 2 has no misc row and needs 392.
constexpr int SSSToolBarHeight = 48;
constexpr int DataRowHeight = 44;
constexpr int MiscRowHeight = 44;
constexpr int DatesHeight = 300;
// Palace (nine-star) number of each trigram in the list order 坤 乾 兌 離 震 巽 坎 艮.
constexpr int TrigramPalace[8] = {2, 6, 7, 9, 3, 4, 1, 8};

// Numbers up to 10 have their own table entry; above that the entry for 10 is followed by the one
// for the rest, so 12 joins entries 10 and 2. The caller here passes 1 to 12.
QString chineseNumber(int N)
{
    if (N <= 10)
        return BigNumCStr[N];
    return BigNumCStr[10] + BigNumCStr[N - 10];
}

// QString::replace changes its object, so it is applied to a copy and the shared table string
// stays as it is.
QString fill(const QString &Format, const QString &S) { return QString(Format).replace(QStringLiteral("%s"), S); }

// The label and list belong to Parent and the row layout is taken over by Box, so the caller keeps
// the returned pointer for access and does not delete it.
QComboBox *listWithLabel(QWidget *Parent, QBoxLayout *Box, const QString &Label, const char *Name)
{
    auto *row = new QHBoxLayout();
    row->addWidget(new QLabel(Label, Parent));
    auto *cb = new QComboBox(Parent);
    cb->setObjectName(QLatin1String(Name));
    row->addWidget(cb, 1);
    Box->addLayout(row);
    return cb;
}

// A QButtonGroup is exclusive unless told otherwise, so checking one button of a pair releases the
// other. NoFocus keeps a press from taking the focus out of the text field.
QPushButton *switchButton(QWidget *Parent, const QString &Text, const char *Name, QButtonGroup *Group)
{
    auto *b = new QPushButton(Text, Parent);
    b->setObjectName(QLatin1String(Name));
    b->setCheckable(true);
    b->setFocusPolicy(Qt::NoFocus);
    Group->addButton(b);
    return b;
}

} // namespace
} // namespace editsss
using namespace editsss;

// ---- user-chart panels ----

TUserCMDJsFrame::TUserCMDJsFrame(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("UserCMDJsFrame"));
    auto *box = new QVBoxLayout(this);
    box->addWidget(new QLabel(QStringLiteral("自訂中宮："), this));
    FG4sFrame = new TFG4sFrame(this);
    FG4sFrame->setMinimumSize(289, 139);
    box->addWidget(FG4sFrame);
    // The list has 19 entries: automatic at 0, then nine from format 1 and nine from format 0. The
    // record stores the index less one, so -1 is automatic, 0 to 8 the first group and 9 to 17 the
    // second.
    QStringList innings{Translate(QStringLiteral("AutoInning"))};
    for (int i = 1; i <= 9; ++i)
        innings << fill(MpCMDJMiscStr[1], BigNumCStr[i]);
    for (int i = 1; i <= 9; ++i)
        innings << fill(MpCMDJMiscStr[0], BigNumCStr[i]);
    auto *grid = new QHBoxLayout();
    for (int i = 0; i < 4; ++i) {
        auto *cb = new QComboBox(this);
        cb->setObjectName(QStringLiteral("UserInningCB%1").arg(i));
        cb->addItems(innings);
        UserInningCB[size_t(i)] = cb;
        grid->addWidget(cb);
    }
    box->addLayout(grid);
    UserGon5CB = new QComboBox(this);
    UserGon5CB->setObjectName(QStringLiteral("UserGon5CB"));
    // The stored value is the position in the list, not the palace number in brackets: the entry
    // showing palace 9 is stored as 3.
    for (int i = 0; i < 8; ++i)
        UserGon5CB->addItem(Divin8Str[i] + QStringLiteral(" (") + GBStr[TrigramPalace[i]] + u')');
    box->addWidget(UserGon5CB);
}

void TUserCMDJsFrame::OpToForm()
{
    // The pillar widget is pointed at the pillars of the working copy itself. FormToOp therefore
    // has no step that copies them.
    FG4sFrame->Pillar4_ = &MyCMDJ_->MyCMDJP4;
    FG4sFrame->OpToForm();
    // Shifts the stored -1 to 17 onto list positions 0 to 18; the clamp brings a value outside
    // that range to the nearest end.
    for (int i = 0; i < 4; ++i)
        UserInningCB[size_t(i)]->setCurrentIndex(std::clamp(MyCMDJ_->UserInning[size_t(i)] + 1, 0, 18));
    UserGon5CB->setCurrentIndex(std::clamp(MyCMDJ_->UserGon5, 0, 7));
}

void TUserCMDJsFrame::FormToOp()
{
    // Undoes the shift of OpToForm, so position 0 goes back to -1.
    for (int i = 0; i < 4; ++i)
        MyCMDJ_->UserInning[size_t(i)] = UserInningCB[size_t(i)]->currentIndex() - 1;
    MyCMDJ_->UserGon5 = UserGon5CB->currentIndex();
}

// One class serves two chart kinds; Sixz adds two more lists. The pillar widget stays bound to
// MyP4, because the record keeps only parts of the pillars, which OpToForm and FormToOp convert.
TUserGoldsFrame::TUserGoldsFrame(bool Sixz, QWidget *Parent) : QWidget(Parent), FSixz(Sixz)
{
    setObjectName(Sixz ? QStringLiteral("UserSixzsFrame") : QStringLiteral("UserGoldsFrame"));
    auto *box = new QVBoxLayout(this);
    FG4sFrame = new TFG4sFrame(this);
    FG4sFrame->setMinimumSize(289, 139);
    FG4sFrame->Pillar4_ = &MyP4;
    box->addWidget(FG4sFrame);
    QStringList branches(BranStr.list().mid(0, 12));
    UserMonthGenCB = listWithLabel(this, box, QStringLiteral("自訂月將："), "UserMonthGenCB");
    UserMonthGenCB->addItems(branches);
    // Without Sixz the two lists below are not created, which is why the other methods test FSixz
    // before they touch them.
    if (!Sixz)
        return;
    UserTGGodCB = listWithLabel(this, box, QStringLiteral("自訂干上神："), "UserTGGodCB");
    // This extra first entry stands for "not set" and is stored as -1, so the branches sit one
    // position higher than their number.
    UserTGGodCB->addItem(HaveStr[0]);
    UserTGGodCB->addItems(branches);
    UserLayoutNumCB = listWithLabel(this, box, QStringLiteral("自訂局數："), "UserLayoutNumCB");
    UserLayoutNumCB->addItem(HaveStr[0]);
    for (int i = 1; i <= 12; ++i)
        UserLayoutNumCB->addItem(fill(MpSixzMiscStr[9], chineseNumber(i)));
    // A stem god and a layout number exclude each other.
    QObject::connect(UserTGGodCB, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
        // NowEdit silences the handler while the other list is being reset and while OpToForm
        // loads both. Going to position 0 clears nothing. Picking position 5 here puts the other
        // list to 0, and FormToOp then stores 4 and -1.
        if (!NowEdit && i > 0) {
            NowEdit = true;
            UserLayoutNumCB->setCurrentIndex(0);
            NowEdit = false;
        }
    });
    QObject::connect(UserLayoutNumCB, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
        if (!NowEdit && i > 0) {
            NowEdit = true;
            UserTGGodCB->setCurrentIndex(0);
            NowEdit = false;
        }
    });
}

// SetRec must have been called, as Rec_ is used without a test. NowEdit is held for the whole
// load, so that filling one list does not reset the other.
void TUserGoldsFrame::OpToForm()
{
    NowEdit = true;
    const TCustomMyChart &r = *Rec_;
    MyP4[0] = TPillar(r.UserYearFG);
    // The record has only the branch of the month, so the stem is worked out from the year's stem,
    // and the year pillar has to be set first. The hour depends on the day in the same way.
    MyP4[1] = TPillar(Tiger5(MyP4[0].TG(), r.UserMonthDG), r.UserMonthDG);
    MyP4[2] = TPillar(r.UserDayFG);
    MyP4[3] = TPillar(Rat5(MyP4[2].TG(), r.UserHourDG), r.UserHourDG);
    FG4sFrame->OpToForm();
    UserMonthGenCB->setCurrentIndex(std::clamp(r.UserMonthGen, 0, 11));
    if (FSixz) {
        // The cast relies on the editor giving this panel a TMySixz whenever it was built with
        // Sixz true.
        const auto &s = static_cast<const TMySixz &>(r);
        UserTGGodCB->setCurrentIndex(std::clamp(s.UserTGGod + 1, 0, 12));
        UserLayoutNumCB->setCurrentIndex(std::clamp(s.UserLayoutNum + 1, 0, 12));
    }
    NowEdit = false;
}

// Year and day are stored as whole pillars, month and hour by branch alone. The stems of those two
// are not saved and are derived again on the next load.
void TUserGoldsFrame::FormToOp()
{
    TCustomMyChart &r = *Rec_;
    r.UserYearFG = MyP4[0].FG();
    r.UserMonthDG = MyP4[1].DG();
    r.UserDayFG = MyP4[2].FG();
    r.UserHourDG = MyP4[3].DG();
    r.UserMonthGen = UserMonthGenCB->currentIndex();
    if (FSixz) {
        auto &s = static_cast<TMySixz &>(r);
        s.UserTGGod = UserTGGodCB->currentIndex() - 1;
        s.UserLayoutNum = UserLayoutNumCB->currentIndex() - 1;
    }
}

// ---- the editor ----

TEditSSSFrame::TEditSSSFrame() : TEditRecFrame(TFrameShowType::RatioMax1, 320, 503)
{
    // Sets up the rows that the three modules share; ShowFrame hides what a module does not need
    // and adds the lower panel on demand.
    setObjectName(QStringLiteral("EditSSSFrame"));

    auto *data = new QWidget(ClientLayout);
    data->setObjectName(QStringLiteral("DataLayout"));
    data->setFixedHeight(DataRowHeight);
    auto *dl = new QHBoxLayout(data);
    dl->setContentsMargins(4, 2, 4, 2);
    ItemEdit = new QLineEdit(data);
    ItemEdit->setObjectName(QStringLiteral("ItemEdit"));
    ItemEdit->setPlaceholderText(QStringLiteral("輸入事由"));
    TapOpensKeyboard(ItemEdit);
    MemoButton = new QPushButton(QStringLiteral("備註"), data);
    MemoButton->setObjectName(QStringLiteral("MemoButton"));
    // The sex and hour buttons need separate groups, or choosing one pair would release the other.
    auto *sexGroup = new QButtonGroup(this);
    SexSB0 = switchButton(data, QStringLiteral("女"), "SexSB0", sexGroup);
    SexSB1 = switchButton(data, QStringLiteral("男"), "SexSB1", sexGroup);
    dl->addWidget(ItemEdit, 1);
    dl->addWidget(MemoButton);
    dl->addWidget(SexSB0);
    dl->addWidget(SexSB1);
    ClientBox->addWidget(data);

    // The hour type, flow year and DF fields sit in one widget, so that module 2 can hide them
    // together.
    MiscLayout = new QWidget(ClientLayout);
    MiscLayout->setObjectName(QStringLiteral("MiscLayout"));
    MiscLayout->setFixedHeight(MiscRowHeight);
    auto *ml = new QHBoxLayout(MiscLayout);
    ml->setContentsMargins(4, 2, 4, 2);
    auto *hourGroup = new QButtonGroup(this);
    HourTypeSB0 = switchButton(MiscLayout, QStringLiteral("晝占"), "HourTypeSB0", hourGroup);
    HourTypeSB1 = switchButton(MiscLayout, QStringLiteral("夜占"), "HourTypeSB1", hourGroup);
    ml->addWidget(HourTypeSB0);
    ml->addWidget(HourTypeSB1);
    ml->addWidget(new QLabel(QStringLiteral("行年"), MiscLayout));
    FlowYearCB = new QComboBox(MiscLayout);
    FlowYearCB->setObjectName(QStringLiteral("FlowYearCB"));
    ml->addWidget(FlowYearCB);
    DFLabel = new QLabel(QStringLiteral("地分"), MiscLayout);
    ml->addWidget(DFLabel);
    DFCB = new QComboBox(MiscLayout);
    DFCB->setObjectName(QStringLiteral("DFCB"));
    // The list holds the first twelve branches without an extra entry, so its position is stored
    // in DF unchanged.
    DFCB->addItems(BranStr.list().mid(0, 12));
    ml->addWidget(DFCB);
    ClientBox->addWidget(MiscLayout);
    ClientBox->addStretch(1);

    QObject::connect(MemoButton, &QPushButton::clicked, this, [this] { MemoButtonClick(); });
}

// MemoFrame is created without a parent and needs deleting here; the panels are children of
// ClientLayout.
TEditSSSFrame::~TEditSSSFrame()
{
    delete MemoFrame;
}

// Returns null for module 2, whose record is reached through MyCMDJ1. Callers therefore check
// NowEditType before they use the result.
TCustomMyChart *TEditSSSFrame::chart() const
{
    if (isGold())
        return MyGold1.get();
    if (isSixz())
        return MySixz1.get();
    return nullptr;
}

bool TEditSSSFrame::ShowFrame(const QString &Caption, TEditSSSType Type, bool IsNew1, const TNotify &DoClose1)
{
    if (!DidIriz1)
        return false;
    const int module = DidIriz1->NowDidIriz;
    // Depends on the order of TEditSSSType: values up to UserCMDJ belong to module 2, those up to
    // UserGold to 11, the rest to 12. A new type has to be put inside its own block.
    const int want = Type <= TEditSSSType::UserCMDJ ? 2 : Type <= TEditSSSType::UserGold ? 11 : 12;
    if (module != want)
        return false;
    ShowCommon(Caption, DoClose1);
    IsNew = IsNew1;
    // Takes out the panel of the last opening but keeps the object for reuse.
    if (FLower) {
        ClientBox->removeWidget(FLower);
        FLower->hide();
        FLower = nullptr;
    }
    // Has to be set before the isUser test below, which decides between the date panel and a user
    // panel.
    NowEditType = Type;
    SexSB0->setVisible(module == 2);
    SexSB1->setVisible(module == 2);
    int lowerHeight = DatesHeight;
    if (!isUser()) {
        if (!DatesFrame)
            DatesFrame = new TDatesFrame(ClientLayout);
        else
            DatesFrame->InitHour();
        FLower = DatesFrame;
    } else if (module == 2) {
        if (!UserCMDJsFrame)
            UserCMDJsFrame = new TUserCMDJsFrame(ClientLayout);
        FLower = UserCMDJsFrame;
        lowerHeight = TUserCMDJsFrame::DesignHeight;
    } else if (module == 11) {
        if (!UserGoldsFrame)
            UserGoldsFrame = new TUserGoldsFrame(false, ClientLayout);
        FLower = UserGoldsFrame;
        lowerHeight = UserGoldsFrame->DesignHeight();
    } else {
        if (!UserSixzsFrame)
            UserSixzsFrame = new TUserGoldsFrame(true, ClientLayout);
        FLower = UserSixzsFrame;
        lowerHeight = UserSixzsFrame->DesignHeight();
    }
    // Goes in just before the stretch that ends ClientBox, which keeps the panel directly below
    // the rows.
    ClientBox->insertWidget(ClientBox->count() - 1, FLower);
    FLower->show();
    MiscLayout->setVisible(module != 2);
    DFLabel->setVisible(module == 11);
    DFCB->setVisible(module == 11);
    FrameShowData.Height =
        float(SSSToolBarHeight + DataRowHeight + lowerHeight + (module != 2 ? MiscRowHeight : 0));
    FrameResize();

    if (module == 2) {
        if (!MyCMDJ1)
            MyCMDJ1 = std::make_unique<TMyCMDJ>();
        // An existing chart is copied from the engine, so VadCMDJ and its record must exist when
        // IsNew is false.
        if (IsNew)
            MyCMDJ1->Init();
        else
            MyCMDJ1->Assign(*DidIriz1->VadCMDJ->MyCMDJ);
        // Set after Init or Assign, so the way of input chosen for this opening wins over the flag
        // in the copied record. The other two modules do the same with UserGold and UserSixz.
        MyCMDJ1->UseFG = isUser();
    } else {
        TCustomMyChart *c = nullptr;
        if (module == 11) {
            if (!MyGold1)
                MyGold1 = std::make_unique<TMyGold>();
            if (IsNew)
                MyGold1->Init();
            else
                MyGold1->Assign(*DidIriz1->VadGold->MyGold);
            MyGold1->UserGold = isUser();
            c = MyGold1.get();
        } else {
            if (!MySixz1)
                MySixz1 = std::make_unique<TMySixz>();
            if (IsNew)
                MySixz1->Init();
            else
                MySixz1->Assign(*DidIriz1->VadSixz->MySixz);
            MySixz1->UserSixz = isUser();
            c = MySixz1.get();
        }
        // A new chart asks by day or by night as the present moment is.
        if (IsNew && DidIriz1->NowDate)
            c->HourType = DidIriz1->NowDate->AutoHourType();
    }
    // Filled anew on each opening because the first entry differs between user and date charts. It
    // must be ready before OpToForm selects a position in it.
    FlowYearCB->clear();
    FlowYearCB->addItem(isUser() ? HaveStr[0] : Translate(QStringLiteral("Auto")));
    FlowYearCB->addItems(BranStr.list().mid(0, 12));
    // Hand-set charts have no date to place in a zone, so the button is shown for date charts
    // only.
    TimeZoneButton->setVisible(!isUser());
    OpToForm();
    ItemEdit->setFocus();
    return true;
}

// Loads the copy into the rows and then into the live panel. Module 2 is finished in its own
// branch, before chart() would be dereferenced.
void TEditSSSFrame::OpToForm()
{
    if (NowEditType <= TEditSSSType::UserCMDJ) {
        ItemEdit->setText(MyCMDJ1->ItemText);
        (MyCMDJ1->Sex != 0 ? SexSB1 : SexSB0)->setChecked(true);
        if (isUser()) {
            UserCMDJsFrame->SetMyCMDJ(MyCMDJ1.get());
            UserCMDJsFrame->OpToForm();
        } else {
            DatesFrame->VadDate_ = MyCMDJ1->CMDJDate;
            DatesFrame->OpToForm();
        }
        return;
    }
    TCustomMyChart &c = *chart();
    ItemEdit->setText(c.ItemText);
    (c.HourType == 1 ? HourTypeSB1 : HourTypeSB0)->setChecked(true);
    // The stored -1 means the first entry and 0 to 11 a branch, so a value of 3 selects position
    // 4.
    FlowYearCB->setCurrentIndex(std::clamp(c.UserFlowYearDG + 1, 0, 12));
    if (isGold())
        DFCB->setCurrentIndex(std::clamp(MyGold1->DF, 0, 11));
    if (isUser()) {
        TUserGoldsFrame *p = isGold() ? UserGoldsFrame : UserSixzsFrame;
        // The panel reads and writes through this pointer, so it must be set before the load;
        // FormToOp later relies on it too.
        p->SetRec(&c);
        p->OpToForm();
    } else {
        DatesFrame->VadDate_ = isGold() ? MyGold1->GoldDate.get() : MySixz1->SixzDate.get();
        DatesFrame->OpToForm();
    }
}

// Collects the widgets into the copy and assigns the copy to the engine as the last step. Both
// paths return true, so OkButtonAction goes on without testing the result.
bool TEditSSSFrame::FormToOp()
{
    if (NowEditType <= TEditSSSType::UserCMDJ) {
        MyCMDJ1->ItemText = ItemEdit->text();
        // Anything but a checked SexSB0 counts as 1.
        MyCMDJ1->Sex = SexSB0->isChecked() ? 0 : 1;
        if (isUser())
            UserCMDJsFrame->FormToOp();
        else
            DatesFrame->FormToOp();
        DidIriz1->VadCMDJ->MyCMDJ->Assign(*MyCMDJ1);
        return true;
    }
    TCustomMyChart &c = *chart();
    c.ItemText = ItemEdit->text();
    c.HourType = HourTypeSB1->isChecked() ? 1 : 0;
    c.UserFlowYearDG = FlowYearCB->currentIndex() - 1;
    if (isGold())
        MyGold1->DF = DFCB->currentIndex();
    if (isUser())
        (isGold() ? UserGoldsFrame : UserSixzsFrame)->FormToOp();
    else
        DatesFrame->FormToOp();
    // By now the panel has written its part into the copy, so one assignment carries the rows,
    // panel, memo and zone together.
    if (isGold())
        DidIriz1->VadGold->MyGold->Assign(*MyGold1);
    else
        DidIriz1->VadSixz->MySixz->Assign(*MySixz1);
    return true;
}

void TEditSSSFrame::OkButtonAction()
{
    FormToOp();
    // Set before Close, so that code run by the closing finds the result in place.
    ModalResult = mrOk;
    DialogPanel->setFocus();
    Close();
}

void TEditSSSFrame::MemoButtonClick()
{
    // Points at the memo inside the working copy. The callback uses it later, which holds because
    // ShowFrame reuses a copy once it has been created.
    QStringList *memo = NowEditType <= TEditSSSType::UserCMDJ ? &MyCMDJ1->Memo : &chart()->Memo;
    if (!MemoFrame)
        MemoFrame = new TMemoFrame();
    const bool html = DidIriz1->SysOp && DidIriz1->SysOp->IsHtmlEdit();
    MemoFrame->ShowFrame(Translate(QStringLiteral("Memo")),
                         [this, memo, html](TVadFrame *) {
                             // A cancelled dialog leaves the memo alone. An accepted one is read
                             // from the editor of the mode it was opened in and cut at newlines,
                             // the reverse of the join below.
                             if (MemoFrame->ModalResult == mrOk)
                                 *memo = (html ? MemoFrame->HtmlEditor1->toHtml() : MemoFrame->TextMemo->toPlainText())
                                             .split(u'\n');
                             MemoFrame->DetachLater();
                         },
                         html, memo->join(u'\n'));
}

void TEditSSSFrame::TimeZoneButtonClick()
{
    // The zone goes into the working copy, so cancelling the editor drops it along with the other
    // changes.
    if (NowEditType <= TEditSSSType::UserCMDJ)
        EditTimeZone(MyCMDJ1.get());
    else
        EditTimeZone(chart());
}
