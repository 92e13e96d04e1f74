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
    // Init also resets the options of the date itself, so the date has to exist before this
    // object.
    Init();
}

void TVadSixzOp::Init()
{
    EngineOpDateInit(SixzDate_);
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
    const TVadXMLItem *c = EngineOpLoadBegin(XMLItem1, QStringLiteral("TVadSixzOp"), SixzDate_);
    // Without the element, or with an empty one, the options in this object keep their values.
    if (!c || !c->HasChildren())
        return;
    ChartOpReadHead(c, AgeMode, GuiMode);
    // These three are stored as read. AccSixzChart compares them with a single value, so an
    // unexpected number still selects one of two cases: a ClassSHMode of 5 works like 1.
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
    // The element and child names must stay equal to those in LoadFromXML, or saved options are
    // not found again.
    TVadXMLItem *c = EngineOpSaveBegin(XMLItem1, QStringLiteral("TVadSixzOp"), SixzDate_);
    ChartOpWriteHead(c, AgeMode, GuiMode);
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
    EngineOpDelete(XMLItem1, QStringLiteral("TVadSixzOp"));
}

// ---- TMySixz ----

TMySixz::TMySixz()
{
    // Init dereferences SixzDate, so zone and date are made first.
    MakeZoneDate(SixzDateTimeZone, SixzDate);
    Init();
}

// The date refers to its zone: the zone is declared first, so the date goes first.
TMySixz::~TMySixz() = default;

void TMySixz::Assign(const TMySixz &Source)
{
    if (&Source == this)
        return;
    // The two dates are passed as objects: the content goes into this record's own date, and
    // pointers to that date, such as the one in TVadSixzOp, stay valid.
    AssignChart(Source, *SixzDate, *Source.SixzDate);
    UserSixz = Source.UserSixz;
    UserTGGod = Source.UserTGGod;
    UserLayoutNum = Source.UserLayoutNum;
}

void TMySixz::Init()
{
    InitChart(*SixzDate);
    UserSixz = false;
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

// Members are destroyed in reverse order, so VadSixzOp goes before MySixz, whose date it points
// to. For the same reason MySixz should be refilled with Assign, not replaced by a new object.
TVadSixz::~TVadSixz() = default;

void TVadSixz::AccSixz()
{
    TMySixz &R = *MySixz;
    TVadDate &Date = *R.SixzDate;
    std::array<int, 4> tg{}, dg{};
    // Must run before AccSixzChart: it supplies the pillars, the month general and the season flag
    // which that step works from.
    const bool earth =
        ChartPillars(*this, R, Date, R.UserSixz, VadSixzOp->AgeMode, FlowPP, SixzMonthGen, SixzMonthGenJH, tg, dg);
    for (int i = 0; i < 4; ++i)
        UserP4[i] = {tg[i], dg[i]};
    const TVadSixzOp &O = *VadSixzOp;
    // UserTGGod and UserLayoutNum go in by reference, so clearing the one not in use changes the
    // question record itself.
    AccSixzChart(R.HourType, O.GuiMode, O.GuiTGMode, O.ClassSHMode, O.HideTGMode, earth, R.UserSixz, R.UserTGGod,
                 R.UserLayoutNum);
}
