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
    DivinDateOpInit(BgDivinDate_);
    AgeMode = 9;
    ShowPillar5 = 0;
}

void TVadBgDivinOp::LoadFromXML(TVadXMLItem *Item)
{
    const TVadXMLItem *c = DivinOpLoadBegin(Item, QStringLiteral("TVadBgDivinOp"), BgDivinDate_);
    if (!c)
        return;
    DivinOpRead(c, QStringLiteral("AgeMode"), AgeMode);
    DivinOpRead(c, QStringLiteral("ShowPillar5"), ShowPillar5);
}

void TVadBgDivinOp::SaveToXML(TVadXMLItem *Item) const
{
    TVadXMLItem *c = DivinOpSaveBegin(Item, QStringLiteral("TVadBgDivinOp"), BgDivinDate_);
    XMLOpWriteInt(c, QStringLiteral("AgeMode"), AgeMode);
    XMLOpWriteInt(c, QStringLiteral("ShowPillar5"), ShowPillar5);
}

void TVadBgDivinOp::DeleteFromXML(TVadXMLItem *Item) const
{
    if (Item && Item->HasChildren())
        XMLOpClassDelete(Item, QStringLiteral("TVadBgDivinOp"));
}

TMyBgDivin::TMyBgDivin()
{
    TVadTimeZone *z = nullptr;
    BgDivinDate = std::make_unique<TVadDate>(z, false);
    BgDivinDateTimeZone.reset(z);
    Init();
}

TMyBgDivin::~TMyBgDivin() = default;

void TMyBgDivin::Assign(const TMyBgDivin &Source)
{
    if (&Source == this)
        return;
    Key = Source.Key;
    ClassText = Source.ClassText;
    ItemText = Source.ItemText;
    BgDivinDate->SetInputDateTime(Source.BgDivinDate->InputDateTime());
    Longitude = Source.Longitude;
    Latitude = Source.Latitude;
    Toponym = Source.Toponym;
    TimeZone = Source.TimeZone;
    UseTimeZone = Source.UseTimeZone;
    CreateDate = Source.CreateDate;
    Memo = Source.Memo;
    Note = Source.Note;
    VarList = Source.VarList;
    TagList = Source.TagList;
}

void TMyBgDivin::Init()
{
    const double Now = VadNow();
    Key = 0;
    ClassText.clear();
    ItemText.clear();
    BgDivinDate->SetInputDateTime(Now);
    Longitude = 0;
    Latitude = 0;
    Toponym.clear();
    TimeZone.clear();
    UseTimeZone = false;
    CreateDate = Now;
    Memo.clear();
    Note.clear();
    VarList.clear();
    TagList.clear();
    InitDataXML();
}

void TMyBgDivin::LoadFromVadTimeZone(const TVadTimeZone &Zone)
{
    Longitude = Zone.Location().Longitude().GetValue();
    Latitude = Zone.Location().Latitude().GetValue();
    Toponym = Zone.Location().Toponym();
    TimeZone = Zone.GetID();
}

void TMyBgDivin::SaveToVadTimeZone(TVadTimeZone &Zone) const
{
    Zone.Location().Longitude().SetValue(Longitude);
    Zone.Location().Latitude().SetValue(Latitude);
    Zone.Location().SetToponym(Toponym);
    Zone.SetID(TimeZone);
}

TVadBgDivin::TVadBgDivin(TMyData *MyData1)
    : TVadFateBase(MyData1)
    , MyBgDivin(std::make_unique<TMyBgDivin>())
    , VadBgDivinOp(std::make_unique<TVadBgDivinOp>(MyBgDivin->BgDivinDate.get()))
{
}

TVadBgDivin::~TVadBgDivin() = default;
