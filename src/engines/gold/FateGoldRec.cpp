// Options, question record and engine of Jin Kou Jue.
#include "engines/gold/FateGold.h"

#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "calendar/TimeZone.h"
#include "rules/FateFunc.h"
#include "foundation/Consts.h"
#include "foundation/VadMath.h"
#include "foundation/XML.h"

// ---- name arrays in option elements ----

void ChartNamesWrite(TVadXMLItem *ClassItem, const QString &Name, const std::array<QString, 12> &Names)
{
    TVadXMLItem *it = ClassItem->Add();
    it->SetName(Name);
    for (int i = 0; i < 12; ++i)
        it->SetProp(QString::number(i), Names[i]);
}

void ChartNamesRead(const TVadXMLItem *ClassItem, const QString &Name, std::array<QString, 12> &Names)
{
    // Without the child, the names keep what Init or an earlier load gave them.
    const int k = ClassItem->Find(Name);
    if (k < 0)
        return;
    const TVadXMLItem *it = ClassItem->GetItems(k);
    for (int i = 0; i < 12; ++i)
        Names[i] = it->GetProp(QString::number(i));
}

void ChartNamesInit(std::array<QString, 12> &Names, const TVadConstArray &Source)
{
    for (int i = 0; i < 12; ++i)
        Names[i] = Source[i];
}

void ChartOpReadHead(const TVadXMLItem *ClassItem, quint8 &AgeMode, int &GuiMode)
{
    // The value is read into an int and bounded before it is narrowed: 300 becomes 12, where a
    // direct cast to quint8 would give 44.
    int age = AgeMode;
    if (XMLOpReadInt(ClassItem, QStringLiteral("AgeMode"), age))
        AgeMode = quint8(qBound(0, age, 12));
    if (XMLOpReadInt(ClassItem, QStringLiteral("GuiMode"), GuiMode))
        GuiMode = qBound(0, GuiMode, 2);
}

void ChartOpWriteHead(TVadXMLItem *ClassItem, quint8 AgeMode, int GuiMode)
{
    XMLOpWriteInt(ClassItem, QStringLiteral("AgeMode"), AgeMode);
    XMLOpWriteInt(ClassItem, QStringLiteral("GuiMode"), GuiMode);
}

// ---- TVadGoldOp ----

TVadGoldOp::TVadGoldOp(TVadDate *GoldDate)
    : GoldDate_(GoldDate)
{
    // Init passes GoldDate_ on, so the pointer has to be set in the initializer list before this
    // call.
    Init();
}

void TVadGoldOp::Init()
{
    EngineOpDateInit(GoldDate_);
    AgeMode = 9;
    GuiMode = 1;
    WonMode = 0;
    ChartNamesInit(SixzGodShowStr, SixzGodsStr);
    ChartNamesInit(GoldGodShowStr, GoldGodStr);
    ShowItemText = 1;
}

void TVadGoldOp::LoadFromXML(const TVadXMLItem *XMLItem1)
{
    const TVadXMLItem *c = EngineOpLoadBegin(XMLItem1, QStringLiteral("TVadGoldOp"), GoldDate_);
    // Without an element or children to read, the options below keep their present values.
    if (!c || !c->HasChildren())
        return;
    ChartOpReadHead(c, AgeMode, GuiMode);
    XMLOpReadInt(c, QStringLiteral("WonMode"), WonMode);
    ChartNamesRead(c, QStringLiteral("SixzGodShow"), SixzGodShowStr);
    ChartNamesRead(c, QStringLiteral("GoldGodShow"), GoldGodShowStr);
    XMLOpReadInt(c, QStringLiteral("ShowItemText"), ShowItemText);
}

void TVadGoldOp::SaveToXML(TVadXMLItem *XMLItem1) const
{
    TVadXMLItem *c = EngineOpSaveBegin(XMLItem1, QStringLiteral("TVadGoldOp"), GoldDate_);
    // The child names here must match those in LoadFromXML; a name changed on one side only would
    // no longer be found when saved options are loaded.
    ChartOpWriteHead(c, AgeMode, GuiMode);
    XMLOpWriteInt(c, QStringLiteral("WonMode"), WonMode);
    ChartNamesWrite(c, QStringLiteral("SixzGodShow"), SixzGodShowStr);
    ChartNamesWrite(c, QStringLiteral("GoldGodShow"), GoldGodShowStr);
    XMLOpWriteInt(c, QStringLiteral("ShowItemText"), ShowItemText);
}

void TVadGoldOp::DeleteFromXML(TVadXMLItem *XMLItem1) const
{
    EngineOpDelete(XMLItem1, QStringLiteral("TVadGoldOp"));
}

// ---- TMyGold ----

TMyGold::TMyGold()
{
    MakeZoneDate(GoldDateTimeZone, GoldDate);
    // Init dereferences GoldDate, so the zone and date have to be made first.
    Init();
}

// The date refers to its zone: the zone is declared first, so the date goes first.
TMyGold::~TMyGold() = default;

void TMyGold::Assign(const TMyGold &Source)
{
    if (&Source == this)
        return;
    AssignChart(Source, *GoldDate, *Source.GoldDate);
    DF = Source.DF;
    UserGold = Source.UserGold;
}

void TMyGold::Init()
{
    InitChart(*GoldDate);
    DF = 0;
    UserGold = false;
}

// ---- TCustomMyChart, and the shared step of the two engines: the question's pillars ----

void TCustomMyChart::InitChart(TVadDate &Date)
{
    // The clock is read once, so the record's common part and its date get the same moment.
    const double Now = VadNow();
    InitCommon(Now);
    Date.SetInputDateTime(Now);
    DateHasUserP4 = false;
    HourType = 0;
    UserMonthGen = UserYearFG = UserMonthDG = UserDayFG = UserHourDG = 0;
    UserFlowYearDG = -1;
}

void TCustomMyChart::AssignChart(const TCustomMyChart &Source, TVadDate &Date, const TVadDate &SourceDate)
{
    AssignCommon(Source);
    Date.SetInputDateTime(SourceDate.InputDateTime());
    // The flag describes the pillars inside one particular date object, so Source's flag is not
    // copied. Only the moment was taken over from SourceDate, not its pillars.
    DateHasUserP4 = false;
    HourType = Source.HourType;
    UserMonthGen = Source.UserMonthGen;
    UserYearFG = Source.UserYearFG;
    UserMonthDG = Source.UserMonthDG;
    UserDayFG = Source.UserDayFG;
    UserHourDG = Source.UserHourDG;
    UserFlowYearDG = Source.UserFlowYearDG;
    DataList = Source.DataList;
}

namespace {

bool pillarsFromUser(TVadDate &Date, TCustomMyChart &R, std::array<int, 4> &TG, std::array<int, 4> &DG)
{
    const int y = FloorMod(R.UserYearFG, 60);
    const int d = FloorMod(R.UserDayFG, 60);
    const int m = FloorMod(R.UserMonthDG, 12);
    const int h = FloorMod(R.UserHourDG, 12);
    // Only the year and day come as sexagenary numbers; the month stem follows from the year stem
    // and the hour stem from the day stem. Year 14 gives stem 4 and branch 2. Reducing by 60
    // changes neither part, since 60 is a multiple of both 10 and 12.
    TG = {y % 10, Tiger5(y % 10, m), d % 10, Rat5(d % 10, h)};
    DG = {y % 12, m, d % 12, h};
    for (int i = 0; i < 4; ++i)
        Date.P4[i].AccFG(TG[i], DG[i]);
    // The loop has overwritten the date's own pillars. This mark makes pillarsFromDate refresh the
    // date on the next run without hand-set values; otherwise the old hand-set pillars would be
    // read as the date's.
    R.DateHasUserP4 = true;
    // hand-set pillars: earth rules the 辰, 未, 戌 and 丑 months
    return m % 3 == 2;
}

bool pillarsFromDate(TVadDate &Date, bool &DateHasUserP4, std::array<int, 4> &TG, std::array<int, 4> &DG)
{
    if (DateHasUserP4) {
        Date.Refresh();
        DateHasUserP4 = false;
    }
    for (int i = 0; i < 4; ++i) {
        TG[i] = Date.P4[i].TG();
        DG[i] = Date.P4[i].DG();
    }
    return Date.IsTW;
}

} // namespace

bool ChartPillars(TVadFateBase &Engine, TCustomMyChart &R, TVadDate &Date, bool User, quint8 AgeMode,
                  TPillar &FlowPP, quint8 &MonthGen, int &MonthGenJH, std::array<int, 4> &TG,
                  std::array<int, 4> &DG)
{
    if (User) {
        // The hand-set case has no moment behind its month general, hence -1. It returns before
        // the age step, so Engine.Age and FlowPP are left untouched.
        MonthGenJH = -1;
        MonthGen = quint8(FloorMod(R.UserMonthGen, 12));
        return pillarsFromUser(Date, R, TG, DG);
    }
    const bool earth = pillarsFromDate(Date, R.DateHasUserP4, TG, DG);
    // Read after pillarsFromDate, because that call may refresh the date and these values belong
    // to the refreshed state.
    MonthGenJH = Date.MonthGenJH;
    MonthGen = quint8(FloorMod(Date.MonthGen, 12));
    const quint8 mode = qMin<quint8>(AgeMode, 12);
    Engine.Age = Engine.MyData_ ? Engine.AccAgeBase(Date, Engine.Ages, mode) : 0;
    // Has to follow the age step, whose result it uses. Without a person both Sex and age are 0,
    // so the post year is 130 % 60 = 10.
    FlowPP.SetFG(AccFlowYearFG(Engine.MyData_ ? Engine.MyData_->Sex : 0, Engine.Age));
    return earth;
}

int ChartBirthYearFG(const TVadFateBase &Engine)
{
    if (!Engine.MyData_ || !Engine.MyData_->FateDate)
        return 0;
    // A negative number becomes 0, the same result as having no person; 0 is also the number of
    // 癸亥, so callers cannot tell these cases apart.
    return qMax(0, Engine.MyData_->FateDate->P4[0].FG());
}

// ---- TVadGold ----

TVadGold::TVadGold(TMyData *MyData1)
    : TVadFateBase(MyData1)
    , MyGold(std::make_unique<TMyGold>())
    , VadGoldOp(std::make_unique<TVadGoldOp>(MyGold->GoldDate.get()))
{
}

// VadGoldOp keeps a plain pointer to the date inside MyGold. Members are destroyed in reverse
// order of declaration, so the options go before the record that owns the date.
TVadGold::~TVadGold() = default;

void TVadGold::AccGold()
{
    TMyGold &R = *MyGold;
    TVadDate &Date = *R.GoldDate;
    std::array<int, 4> tg{}, dg{};
    // Fills the inherited GoldMonthGen along with the local stems and branches. AccGoldChart takes
    // the month general and UserP4 from members, not arguments, so this call and the copy below
    // must both come before it.
    const bool earth =
        ChartPillars(*this, R, Date, R.UserGold, VadGoldOp->AgeMode, FlowPP, GoldMonthGen, GoldMonthGenJH, tg, dg);
    for (int i = 0; i < 4; ++i)
        UserP4[i] = {tg[i], dg[i]};
    AccGoldChart(R.DF, R.HourType, VadGoldOp->GuiMode, VadGoldOp->WonMode, earth, ChartBirthYearFG(*this));
}
