/*
 * Keeps the record of one card draw, its option set and the engine object that owns both. The
 * moment and the type choices are plain members, while the cards, captions and extra values also
 * travel as one XML text: GetDataXML builds it, and SetDataXML resets those fields before reading
 * it back by the same names. The option set works on the record's date without owning it.
 */
#include "engines/divin/FateGvDivin.h"

#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "calendar/TimeZone.h"
#include "engines/divin/FateDivinRec.h"
#include "foundation/Func.h"
#include "foundation/XML.h"

TVadGvDivinOp::TVadGvDivinOp(TVadDate *Date)
    : GvDivinDate_(Date)
{
    Init();
}

void TVadGvDivinOp::Init()
{
    EngineOpDateInit(GvDivinDate_);
    AgeMode = 9;
}

void TVadGvDivinOp::LoadFromXML(TVadXMLItem *Item)
{
    const TVadXMLItem *c = EngineOpLoadBegin(Item, QStringLiteral("TVadGvDivinOp"), GvDivinDate_);
    if (c)
        DivinOpRead(c, QStringLiteral("AgeMode"), AgeMode);
}

void TVadGvDivinOp::SaveToXML(TVadXMLItem *Item) const
{
    TVadXMLItem *c = EngineOpSaveBegin(Item, QStringLiteral("TVadGvDivinOp"), GvDivinDate_);
    XMLOpWriteInt(c, QStringLiteral("AgeMode"), AgeMode);
}

void TVadGvDivinOp::DeleteFromXML(TVadXMLItem *Item) const
{
    EngineOpDelete(Item, QStringLiteral("TVadGvDivinOp"));
}

TMyGvDivin::TMyGvDivin()
{
    // The date must exist before Init, which sets its input instant.
    MakeZoneDate(GvDivinDateTimeZone, GvDivinDate);
    Init();
}

// Defined here, where the date and zone types are complete, as the unique_ptr members need them to
// delete their objects.
TMyGvDivin::~TMyGvDivin() = default;

void TMyGvDivin::Assign(const TMyGvDivin &Source)
{
    if (&Source == this)
        return;
    AssignCommon(Source);
    GvDivinDate->SetInputDateTime(Source.GvDivinDate->InputDateTime());
    GetType = Source.GetType;
    GvDivinCardType = Source.GvDivinCardType;
    VadMpGvDivinType = Source.VadMpGvDivinType;
    CardData = Source.CardData;
    FrontCaption = Source.FrontCaption;
    OneItem = Source.OneItem;
    OneText = Source.OneText;
    UserGonMas = Source.UserGonMas;
}

void TMyGvDivin::Init()
{
    const double Now = VadNow();
    InitCommon(Now);
    GvDivinDate->SetInputDateTime(Now);
    GetType = 0;
    GvDivinCardType = TGvDivinCardType::GvStar;
    VadMpGvDivinType = TVadMpGvDivinType::Sel1;
    InitDataXML();
}

void TMyGvDivin::InitDataXML()
{
    for (QString &s : CardData)
        s.clear();
    for (QString &s : FrontCaption)
        s.clear();
    OneItem = 0;
    OneText.clear();
    UserGonMas = 3;
}

QString TMyGvDivin::GetDataXML() const
{
    TVadXMLDocument Doc;
    TVadXMLItem *Root = Doc.Root();
    Root->SetName(QStringLiteral("GvDivin"));
    TVadXMLItem *Cards = Root->Add();
    Cards->SetName(QStringLiteral("CardData"));
    // The index is the property name, "0" to "19", so a card comes back to the same position of
    // the spread.
    for (int i = 0; i < int(CardData.size()); ++i)
        Cards->SetProp(QString::number(i), CardData[i]);
    TVadXMLItem *Captions = Root->Add();
    Captions->SetName(QStringLiteral("FrontCaption"));
    for (int i = 0; i < int(FrontCaption.size()); ++i)
        Captions->SetProp(QString::number(i), FrontCaption[i]);
    XMLOpWriteInt(Root, QStringLiteral("OneItem"), OneItem);
    XMLOpWriteStr(Root, QStringLiteral("OneText"), OneText);
    XMLOpWriteInt(Root, QStringLiteral("UserGonMas"), UserGonMas);
    QString S;
    Doc.SaveToString(S, false);
    return S;
}

void TMyGvDivin::SetDataXML(const QString &Text)
{
    // Reset first: a text that does not parse must not leave the previous
    // draw's cards behind.
    InitDataXML();
    if (VadTrim(Text).isEmpty())
        return;
    TVadXMLDocument Doc;
    // The text is parsed into a local document and no field is filled until that succeeds, so a
    // failure leaves the values set by InitDataXML.
    Doc.LoadFromString(Text);
    const TVadXMLItem *Root = Doc.Root();
    if (!Root->HasChildren())
        return;
    const int c = Root->Find(QStringLiteral("CardData"));
    if (c >= 0) {
        const TVadXMLItem *Cards = Root->GetItems(c);
        for (int i = 0; i < int(CardData.size()); ++i)
            CardData[i] = Cards->GetProp(QString::number(i));
    }
    const int f = Root->Find(QStringLiteral("FrontCaption"));
    if (f >= 0) {
        const TVadXMLItem *Captions = Root->GetItems(f);
        for (int i = 0; i < int(FrontCaption.size()); ++i)
            FrontCaption[i] = Captions->GetProp(QString::number(i));
    }
    // An entry that is absent leaves the reset value, so UserGonMas stays 3.
    XMLOpReadInt(Root, QStringLiteral("OneItem"), OneItem);
    XMLOpReadStr(Root, QStringLiteral("OneText"), OneText);
    XMLOpReadInt(Root, QStringLiteral("UserGonMas"), UserGonMas);
}

// The record has to be built before the options, which take a pointer to its date. Members are
// initialised in declaration order and destroyed in reverse, so the options also go first.
TVadGvDivin::TVadGvDivin(TMyData *MyData1)
    : TVadFateBase(MyData1)
    , MyGvDivin(std::make_unique<TMyGvDivin>())
    , VadGvDivinOp(std::make_unique<TVadGvDivinOp>(MyGvDivin->GvDivinDate.get()))
{
}

TVadGvDivin::~TVadGvDivin() = default;
