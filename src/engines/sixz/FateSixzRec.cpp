// Options, question record and engine of Da Liu Ren.
#include "engines/sixz/FateSixz.h"

#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "calendar/TimeZone.h"
#include "foundation/Consts.h"
#include "foundation/VadMath.h"
#include "foundation/XML.h"

// ---- TVadSixzOp ----

TVadSixzOp::TVadSixzOp(TVadDate *SixzDate)
    : SixzDate_(SixzDate)
{
    Init();
}

void TVadSixzOp::Init()
{
    if (SixzDate_) {
        SixzDate_->DateOp.Init();
        SixzDate_->DateOp.SetHourMode(1);
    }
    AgeMode = 9;
    GuiMode = 0;
    GuiTGMode = 0;
    ClassSHMode = 0;
    HideTGMode = 0;
    ShowItemText = 1;
    ShowClass4THide = 0;
    ShowGod12DG = 0;
    ShowTW = 1;
    ChartNamesInit(SixzGodShowStr, SixzGodsStr);
}

void TVadSixzOp::LoadFromXML(const TVadXMLItem *XMLItem1)
{
    if (!XMLItem1 || !XMLItem1->HasChildren())
        return;
    const TVadXMLItem *c = XMLOpClassFind(XMLItem1, QStringLiteral("TVadSixzOp"));
    if (!c)
        return;
    if (SixzDate_)
        SixzDate_->DateOpLoadAndReAcc(c);
    if (!c->HasChildren())
        return;
    int age = AgeMode;
    if (XMLOpReadInt(c, QStringLiteral("AgeMode"), age))
        AgeMode = quint8(qBound(0, age, 12));
    if (XMLOpReadInt(c, QStringLiteral("GuiMode"), GuiMode))
        GuiMode = qBound(0, GuiMode, 2);
    XMLOpReadInt(c, QStringLiteral("GuiTGMode"), GuiTGMode);
    XMLOpReadInt(c, QStringLiteral("ClassSHMode"), ClassSHMode);
    XMLOpReadInt(c, QStringLiteral("HideTGMode"), HideTGMode);
    XMLOpReadInt(c, QStringLiteral("ShowItemText"), ShowItemText);
    XMLOpReadInt(c, QStringLiteral("ShowClass4THide"), ShowClass4THide);
    XMLOpReadInt(c, QStringLiteral("ShowGod12DG"), ShowGod12DG);
    XMLOpReadInt(c, QStringLiteral("ShowTW"), ShowTW);
    ChartNamesRead(c, QStringLiteral("SixzGodShow"), SixzGodShowStr);
}

void TVadSixzOp::SaveToXML(TVadXMLItem *XMLItem1) const
{
    TVadXMLItem *c = XMLOpClassAdd(XMLItem1, QStringLiteral("TVadSixzOp"));
    if (SixzDate_)
        SixzDate_->DateOp.SaveToXML(c);
    XMLOpWriteInt(c, QStringLiteral("AgeMode"), AgeMode);
    XMLOpWriteInt(c, QStringLiteral("GuiMode"), GuiMode);
    XMLOpWriteInt(c, QStringLiteral("GuiTGMode"), GuiTGMode);
    XMLOpWriteInt(c, QStringLiteral("ClassSHMode"), ClassSHMode);
    XMLOpWriteInt(c, QStringLiteral("HideTGMode"), HideTGMode);
    XMLOpWriteInt(c, QStringLiteral("ShowItemText"), ShowItemText);
    XMLOpWriteInt(c, QStringLiteral("ShowClass4THide"), ShowClass4THide);
    XMLOpWriteInt(c, QStringLiteral("ShowGod12DG"), ShowGod12DG);
    XMLOpWriteInt(c, QStringLiteral("ShowTW"), ShowTW);
    ChartNamesWrite(c, QStringLiteral("SixzGodShow"), SixzGodShowStr);
}

void TVadSixzOp::DeleteFromXML(TVadXMLItem *XMLItem1) const
{
    if (XMLItem1 && XMLItem1->HasChildren())
        XMLOpClassDelete(XMLItem1, QStringLiteral("TVadSixzOp"));
}

// ---- TMySixz ----

TMySixz::TMySixz()
{
    MakeZoneDate(SixzDateTimeZone, SixzDate);
    Init();
}

// The date refers to its zone: the zone is declared first, so the date goes first.
TMySixz::~TMySixz() = default;

void TMySixz::Assign(const TMySixz &Source)
{
    if (&Source == this)
        return;
    AssignCommon(Source);
    SixzDate->SetInputDateTime(Source.SixzDate->InputDateTime());
    DateHasUserP4 = false;
    HourType = Source.HourType;
    UserSixz = Source.UserSixz;
    UserMonthGen = Source.UserMonthGen;
    UserYearFG = Source.UserYearFG;
    UserMonthDG = Source.UserMonthDG;
    UserDayFG = Source.UserDayFG;
    UserHourDG = Source.UserHourDG;
    UserFlowYearDG = Source.UserFlowYearDG;
    UserTGGod = Source.UserTGGod;
    UserLayoutNum = Source.UserLayoutNum;
    DataList = Source.DataList;
}

void TMySixz::Init()
{
    const double Now = VadNow();
    InitCommon(Now);
    SixzDate->SetInputDateTime(Now);
    DateHasUserP4 = false;
    HourType = 0;
    UserSixz = false;
    UserMonthGen = UserYearFG = UserMonthDG = UserDayFG = UserHourDG = 0;
    UserFlowYearDG = -1;
    UserTGGod = -1;
    UserLayoutNum = -1;
}

// ---- TVadSixz ----

TVadSixz::TVadSixz(TMyData *MyData1)
    : TVadFateBase(MyData1)
    , MySixz(std::make_unique<TMySixz>())
    , VadSixzOp(std::make_unique<TVadSixzOp>(MySixz->SixzDate.get()))
{
}

TVadSixz::~TVadSixz() = default;

void TVadSixz::AccSixz()
{
    TMySixz &R = *MySixz;
    TVadDate &Date = *R.SixzDate;
    std::array<int, 4> tg{}, dg{};
    bool earth;
    if (R.UserSixz) {
        SixzMonthGenJH = -1;
        SixzMonthGen = quint8(FloorMod(R.UserMonthGen, 12));
        earth = ChartPillarsFromUser(Date, R.DateHasUserP4, R.UserYearFG, R.UserMonthDG, R.UserDayFG, R.UserHourDG,
                                     tg, dg);
    } else {
        earth = ChartPillarsFromDate(Date, R.DateHasUserP4, tg, dg);
        SixzMonthGenJH = Date.MonthGenJH;
        SixzMonthGen = quint8(FloorMod(Date.MonthGen, 12));
        ChartFlowYear(*this, Date, VadSixzOp->AgeMode, FlowPP);
    }
    for (int i = 0; i < 4; ++i)
        UserP4[i] = {tg[i], dg[i]};
    const TVadSixzOp &O = *VadSixzOp;
    AccSixzChart(R.HourType, O.GuiMode, O.GuiTGMode, O.ClassSHMode, O.HideTGMode, earth, R.UserSixz, R.UserTGGod,
                 R.UserLayoutNum);
}
