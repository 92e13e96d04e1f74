// Options, question record and engine of Jin Kou Jue.
#include "engines/gold/FateGold.h"

#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "calendar/TimeZone.h"
#include "engines/base/FateFunc.h"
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

// ---- TVadGoldOp ----

TVadGoldOp::TVadGoldOp(TVadDate *GoldDate)
    : GoldDate_(GoldDate)
{
    Init();
}

void TVadGoldOp::Init()
{
    if (GoldDate_) {
        GoldDate_->DateOp.Init();
        GoldDate_->DateOp.SetHourMode(1);
    }
    AgeMode = 9;
    GuiMode = 1;
    WonMode = 0;
    ChartNamesInit(SixzGodShowStr, SixzGodsStr);
    ChartNamesInit(GoldGodShowStr, GoldGodStr);
    ShowItemText = 1;
}

void TVadGoldOp::LoadFromXML(const TVadXMLItem *XMLItem1)
{
    if (!XMLItem1 || !XMLItem1->HasChildren())
        return;
    const TVadXMLItem *c = XMLOpClassFind(XMLItem1, QStringLiteral("TVadGoldOp"));
    if (!c)
        return;
    if (GoldDate_)
        GoldDate_->DateOpLoadAndReAcc(c);
    if (!c->HasChildren())
        return;
    int age = AgeMode;
    if (XMLOpReadInt(c, QStringLiteral("AgeMode"), age))
        AgeMode = quint8(qBound(0, age, 12));
    if (XMLOpReadInt(c, QStringLiteral("GuiMode"), GuiMode))
        GuiMode = qBound(0, GuiMode, 2);
    XMLOpReadInt(c, QStringLiteral("WonMode"), WonMode);
    ChartNamesRead(c, QStringLiteral("SixzGodShow"), SixzGodShowStr);
    ChartNamesRead(c, QStringLiteral("GoldGodShow"), GoldGodShowStr);
    XMLOpReadInt(c, QStringLiteral("ShowItemText"), ShowItemText);
}

void TVadGoldOp::SaveToXML(TVadXMLItem *XMLItem1) const
{
    TVadXMLItem *c = XMLOpClassAdd(XMLItem1, QStringLiteral("TVadGoldOp"));
    if (GoldDate_)
        GoldDate_->DateOp.SaveToXML(c);
    XMLOpWriteInt(c, QStringLiteral("AgeMode"), AgeMode);
    XMLOpWriteInt(c, QStringLiteral("GuiMode"), GuiMode);
    XMLOpWriteInt(c, QStringLiteral("WonMode"), WonMode);
    ChartNamesWrite(c, QStringLiteral("SixzGodShow"), SixzGodShowStr);
    ChartNamesWrite(c, QStringLiteral("GoldGodShow"), GoldGodShowStr);
    XMLOpWriteInt(c, QStringLiteral("ShowItemText"), ShowItemText);
}

void TVadGoldOp::DeleteFromXML(TVadXMLItem *XMLItem1) const
{
    if (XMLItem1 && XMLItem1->HasChildren())
        XMLOpClassDelete(XMLItem1, QStringLiteral("TVadGoldOp"));
}

// ---- TMyGold ----

TMyGold::TMyGold()
{
    MakeZoneDate(GoldDateTimeZone, GoldDate);
    Init();
}

// The date refers to its zone: the zone is declared first, so the date goes first.
TMyGold::~TMyGold() = default;

void TMyGold::Assign(const TMyGold &Source)
{
    if (&Source == this)
        return;
    AssignCommon(Source);
    GoldDate->SetInputDateTime(Source.GoldDate->InputDateTime());
    DateHasUserP4 = false;
    HourType = Source.HourType;
    DF = Source.DF;
    UserGold = Source.UserGold;
    UserMonthGen = Source.UserMonthGen;
    UserYearFG = Source.UserYearFG;
    UserMonthDG = Source.UserMonthDG;
    UserDayFG = Source.UserDayFG;
    UserHourDG = Source.UserHourDG;
    UserFlowYearDG = Source.UserFlowYearDG;
    DataList = Source.DataList;
}

void TMyGold::Init()
{
    const double Now = VadNow();
    InitCommon(Now);
    GoldDate->SetInputDateTime(Now);
    DateHasUserP4 = false;
    HourType = 0;
    DF = 0;
    UserGold = false;
    UserMonthGen = UserYearFG = UserMonthDG = UserDayFG = UserHourDG = 0;
    UserFlowYearDG = -1;
}

// ---- shared step of the two engines: the question's pillars ----

bool ChartPillarsFromUser(TVadDate &Date, bool &DateHasUserP4, int UserYearFG, int UserMonthDG, int UserDayFG,
                          int UserHourDG, std::array<int, 4> &TG, std::array<int, 4> &DG)
{
    const int y = FloorMod(UserYearFG, 60);
    const int d = FloorMod(UserDayFG, 60);
    const int m = FloorMod(UserMonthDG, 12);
    const int h = FloorMod(UserHourDG, 12);
    TG = {y % 10, Tiger5(y % 10, m), d % 10, Rat5(d % 10, h)};
    DG = {y % 12, m, d % 12, h};
    for (int i = 0; i < 4; ++i)
        Date.P4[i].AccFG(TG[i], DG[i]);
    DateHasUserP4 = true;
    // hand-set pillars: earth rules the 辰, 未, 戌 and 丑 months
    return m % 3 == 2;
}

bool ChartPillarsFromDate(TVadDate &Date, bool &DateHasUserP4, std::array<int, 4> &TG, std::array<int, 4> &DG)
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

void ChartFlowYear(TVadFateBase &Engine, const TVadDate &Date, quint8 AgeMode, TPillar &FlowPP)
{
    const quint8 mode = qMin<quint8>(AgeMode, 12);
    Engine.Age = Engine.MyData_ ? Engine.AccAgeBase(Date, Engine.Ages, mode) : 0;
    FlowPP.SetFG(AccFlowYearFG(Engine.MyData_ ? Engine.MyData_->Sex : 0, Engine.Age));
}

int ChartBirthYearFG(const TVadFateBase &Engine)
{
    if (!Engine.MyData_ || !Engine.MyData_->FateDate)
        return 0;
    return qMax(0, Engine.MyData_->FateDate->P4[0].FG());
}

// ---- TVadGold ----

TVadGold::TVadGold(TMyData *MyData1)
    : TVadFateBase(MyData1)
    , MyGold(std::make_unique<TMyGold>())
    , VadGoldOp(std::make_unique<TVadGoldOp>(MyGold->GoldDate.get()))
{
}

TVadGold::~TVadGold() = default;

void TVadGold::AccGold()
{
    TMyGold &R = *MyGold;
    TVadDate &Date = *R.GoldDate;
    std::array<int, 4> tg{}, dg{};
    bool earth;
    if (R.UserGold) {
        GoldMonthGenJH = -1;
        GoldMonthGen = quint8(FloorMod(R.UserMonthGen, 12));
        earth = ChartPillarsFromUser(Date, R.DateHasUserP4, R.UserYearFG, R.UserMonthDG, R.UserDayFG, R.UserHourDG,
                                     tg, dg);
    } else {
        earth = ChartPillarsFromDate(Date, R.DateHasUserP4, tg, dg);
        GoldMonthGenJH = Date.MonthGenJH;
        GoldMonthGen = quint8(FloorMod(Date.MonthGen, 12));
        ChartFlowYear(*this, Date, VadGoldOp->AgeMode, FlowPP);
    }
    for (int i = 0; i < 4; ++i)
        UserP4[i] = {tg[i], dg[i]};
    AccGoldChart(R.DF, R.HourType, VadGoldOp->GuiMode, VadGoldOp->WonMode, earth, ChartBirthYearFG(*this));
}
