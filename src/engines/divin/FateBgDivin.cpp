/*
 * Keeps one moment record with its display options and moves those options to and from XML. The
 * engine constructor builds the record first and hands the record's date to the options object,
 * which stores only the raw pointer, so the record has to outlive the options.
 */
#include "engines/divin/FateBgDivin.h"

#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "calendar/TimeZone.h"
#include "engines/divin/FateDivinRec.h"
#include "foundation/XML.h"

TVadBgDivinOp::TVadBgDivinOp(TVadDate *Date)
    : BgDivinDate_(Date)
{
    Init();
}

void TVadBgDivinOp::Init()
{
    EngineOpDateInit(BgDivinDate_);
    AgeMode = 9;
    ShowPillar5 = 0;
}

void TVadBgDivinOp::LoadFromXML(TVadXMLItem *Item)
{
    const TVadXMLItem *c = EngineOpLoadBegin(Item, QStringLiteral("TVadBgDivinOp"), BgDivinDate_);
    // A null result ends the load with AgeMode and ShowPillar5 as they were.
    if (!c)
        return;
    DivinOpRead(c, QStringLiteral("AgeMode"), AgeMode);
    DivinOpRead(c, QStringLiteral("ShowPillar5"), ShowPillar5);
}

void TVadBgDivinOp::SaveToXML(TVadXMLItem *Item) const
{
    TVadXMLItem *c = EngineOpSaveBegin(Item, QStringLiteral("TVadBgDivinOp"), BgDivinDate_);
    XMLOpWriteInt(c, QStringLiteral("AgeMode"), AgeMode);
    XMLOpWriteInt(c, QStringLiteral("ShowPillar5"), ShowPillar5);
}

void TVadBgDivinOp::DeleteFromXML(TVadXMLItem *Item) const
{
    EngineOpDelete(Item, QStringLiteral("TVadBgDivinOp"));
}

TMyBgDivin::TMyBgDivin()
{
    // Init writes through BgDivinDate, so the zone and the date must exist before it runs.
    MakeZoneDate(BgDivinDateTimeZone, BgDivinDate);
    Init();
}

TMyBgDivin::~TMyBgDivin() = default;

void TMyBgDivin::Assign(const TMyBgDivin &Source)
{
    if (&Source == this)
        return;
    AssignCommon(Source);
    // Only the input date-time is copied; this record keeps its own date object, so the pointer
    // held by the options stays valid.
    BgDivinDate->SetInputDateTime(Source.BgDivinDate->InputDateTime());
}

void TMyBgDivin::Init()
{
    // The clock is read once so that the common fields and the date start from the same instant.
    const double Now = VadNow();
    InitCommon(Now);
    BgDivinDate->SetInputDateTime(Now);
    InitDataXML();
}

TVadBgDivin::TVadBgDivin(TMyData *MyData1)
    : TVadFateBase(MyData1)
    , MyBgDivin(std::make_unique<TMyBgDivin>())
    , VadBgDivinOp(std::make_unique<TVadBgDivinOp>(MyBgDivin->BgDivinDate.get()))
{
}

TVadBgDivin::~TVadBgDivin() = default;
