/*
 * Resets, copies and stores the records of a divination question and their option sets. A derived
 * record runs its base's Assign or Init first and then sets its own fields. An option set borrows
 * the record's date, resets itself on construction, and loads or saves through the engine helpers,
 * which also take the date. Its own leading options come first, then the shared run, which one
 * table of names and member pointers drives for reset, load and save alike.
 */
#include "engines/divin/FateDivinRec.h"

#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "calendar/TimeZone.h"
#include "rules/FateFunc.h"
#include "foundation/Consts.h"
#include "foundation/VadMath.h"
#include "foundation/XML.h"

// ---- TCustomMyDivin ----

TCustomMyDivin::TCustomMyDivin()
{
    MakeZoneDate(DivinDateTimeZone, DivinDate);
    MakeZoneDate(GetDivinDateTimeZone, GetDivinDate);
}

// The dates refer to their zones: members are declared zone first, so each
// date goes before its zone.
TCustomMyDivin::~TCustomMyDivin() = default;

void TCustomMyDivin::Assign(const TCustomMyDivin &Source)
{
    if (&Source == this)
        return;
    AssignCommon(Source);
    UseGod = Source.UseGod;
    UseFG = Source.UseFG;
    // Only the input instant moves across. This record keeps its own date object, so an option set
    // that holds a pointer to it stays valid.
    DivinDate->SetInputDateTime(Source.DivinDate->InputDateTime());
    for (int i = 0; i < 4; ++i)
        MyDivinP4[i].SetFG(Source.MyDivinP4[i].FG());
    GetType = Source.GetType;
    GetDivinDate->SetInputDateTime(Source.GetDivinDate->InputDateTime());
    GetDivin3 = Source.GetDivin3;
    GetSrcUp = Source.GetSrcUp;
    GetSrcDown = Source.GetSrcDown;
    GetChgUp = Source.GetChgUp;
    GetChgDown = Source.GetChgDown;
    DataList = Source.DataList;
}

void TCustomMyDivin::Init()
{
    // One clock reading serves the common part and both dates, so a fresh record cannot hold
    // moments that differ slightly.
    const double Now = VadNow();
    InitCommon(Now);
    UseGod = 6;
    UseFG = false;
    DivinDate->SetInputDateTime(Now);
    // The user pillars start as those of the moment just set, so this has to follow the setting of
    // DivinDate.
    for (int i = 0; i < 4; ++i)
        MyDivinP4[i].Assign(DivinDate->P4[i]);
    GetType = 0;
    GetDivin3 = {0, 0, 0};
    GetDivinDate->SetInputDateTime(Now);
    GetSrcUp = GetSrcDown = GetChgUp = GetChgDown = 0;
}

// ---- TMyDivin ----

void TMyDivin::Assign(const TCustomMyDivin &Source)
{
    TCustomMyDivin::Assign(Source);
    // Any other kind of record has no cast lines to give, and the lines held here then stay as
    // they were.
    if (const auto *s = dynamic_cast<const TMyDivin *>(&Source))
        GetDivin6 = s->GetDivin6;
}

void TMyDivin::Init()
{
    TCustomMyDivin::Init();
    GetDivin6 = {0, 0, 0, 0, 0, 0};
}

void TMyDivin::IntToGetDivin6(int N)
{
    // Taking the remainder first gives a value in 0..999999 for a negative N too: -1 becomes
    // 999999, and each digit 9 then becomes line value 1.
    GetDivin6 = IntToDivin6(FloorMod(N, 1000000));
    for (int &v : GetDivin6)
        v %= 4;
}

int TMyDivin::GetDivin6ToInt() const
{
    int r = 0;
    // Starts at the top line so that the bottom line ends in the units: {1, 2, 3, 0, 0, 0} gives
    // 321. The remainder by 4 keeps every line to one decimal digit.
    for (int i = 5; i >= 0; --i)
        r = r * 10 + FloorMod(GetDivin6[i], 4);
    return r;
}

// ---- TMyPlum ----

void TMyPlum::Assign(const TCustomMyDivin &Source)
{
    TCustomMyDivin::Assign(Source);
    if (const auto *s = dynamic_cast<const TMyPlum *>(&Source)) {
        GetText = s->GetText;
        GetTextStrocke = s->GetTextStrocke;
    }
}

void TMyPlum::Init()
{
    TCustomMyDivin::Init();
    GetText.clear();
    GetTextStrocke.fill(0);
}

// ---- option helpers ----

void DivinOpRead(const TVadXMLItem *ClassItem, const QString &Option, int &Value)
{
    XMLOpReadInt(ClassItem, Option, Value);
}

void DivinOpRead(const TVadXMLItem *ClassItem, const QString &Option, quint8 &Value)
{
    // Reads through an int that starts at the current value. Only the low byte is kept, so 300 is
    // stored as 44 and -1 as 255.
    int v = Value;
    if (XMLOpReadInt(ClassItem, Option, v))
        Value = quint8(v & 0xFF);
}

// ---- TCustomDivinOp ----

namespace {

// The shared run in the order both option elements store it.
struct TDivinOpField {
    const char *Name;
    int TCustomDivinOp::*Field;
};
// InitShared, LoadShared and SaveShared all walk this table, so an option added here is covered by
// the three at once. Each name is the key in the stored element: changing one cuts off values
// saved under it. AgeMode cannot join, being a quint8 and not an int.
constexpr TDivinOpField DivinOpShared[] = {
    {"TimeMode", &TCustomDivinOp::TimeMode},
    {"TimeChgMode", &TCustomDivinOp::TimeChgMode},
    {"Live12Mode", &TCustomDivinOp::Live12Mode},
    {"FstMode", &TCustomDivinOp::FstMode},
    {"TgDgMode", &TCustomDivinOp::TgDgMode},
    {"IntimateChgMode", &TCustomDivinOp::IntimateChgMode},
    {"PlumGoodBadMode", &TCustomDivinOp::PlumGoodBadMode},
    {"ShowFiveColor", &TCustomDivinOp::ShowFiveColor},
    {"ShowBitMode", &TCustomDivinOp::ShowBitMode},
    {"ShowTG", &TCustomDivinOp::ShowTG},
    {"ShowIntimateMode", &TCustomDivinOp::ShowIntimateMode},
    {"ShowAnimailMode", &TCustomDivinOp::ShowAnimailMode},
};

} // namespace

void TCustomDivinOp::InitShared(int TimeMode1)
{
    for (const TDivinOpField &f : DivinOpShared)
        this->*f.Field = 0;
    TimeMode = TimeMode1;
    ShowTG = 1;
}

void TCustomDivinOp::LoadShared(const TVadXMLItem *ClassItem)
{
    for (const TDivinOpField &f : DivinOpShared)
        DivinOpRead(ClassItem, QLatin1String(f.Name), this->*f.Field);
}

void TCustomDivinOp::SaveShared(TVadXMLItem *ClassItem) const
{
    for (const TDivinOpField &f : DivinOpShared)
        XMLOpWriteInt(ClassItem, QLatin1String(f.Name), this->*f.Field);
}

// ---- TVadDivinOp ----

TVadDivinOp::TVadDivinOp(TVadDate *Date)
    : TCustomDivinOp(Date)
{
    // The base has stored Date by now, which Init needs. A virtual call in a constructor reaches
    // this class's own version.
    Init();
}

void TVadDivinOp::Init()
{
    EngineOpDateInit(DivinDate_);
    AgeMode = 9;
    Divin3Mode = 0;
    InitShared(0);
}

void TVadDivinOp::LoadFromXML(TVadXMLItem *Item)
{
    const TVadXMLItem *c = EngineOpLoadBegin(Item, QStringLiteral("TVadDivinOp"), DivinDate_);
    if (!c)
        return;
    DivinOpRead(c, QStringLiteral("AgeMode"), AgeMode);
    DivinOpRead(c, QStringLiteral("Divin3Mode"), Divin3Mode);
    LoadShared(c);
}

void TVadDivinOp::SaveToXML(TVadXMLItem *Item) const
{
    TVadXMLItem *c = EngineOpSaveBegin(Item, QStringLiteral("TVadDivinOp"), DivinDate_);
    XMLOpWriteInt(c, QStringLiteral("AgeMode"), AgeMode);
    XMLOpWriteInt(c, QStringLiteral("Divin3Mode"), Divin3Mode);
    SaveShared(c);
}

void TVadDivinOp::DeleteFromXML(TVadXMLItem *Item) const
{
    EngineOpDelete(Item, QStringLiteral("TVadDivinOp"));
}

// ---- TVadPlumOp ----

TVadPlumOp::TVadPlumOp(TVadDate *Date)
    : TCustomDivinOp(Date)
{
    Init();
}

void TVadPlumOp::Init()
{
    EngineOpDateInit(DivinDate_);
    AgeMode = 9;
    Divin2Mode = 0;
    Divin3Mode = 0;
    DivinWordMode = 0;
    InitShared(1);
    ShowFKSwap = 0;
    GoodBadSymbol = {GoodBadSymbolStr[2], GoodBadSymbol1Str[2]};
}

void TVadPlumOp::LoadFromXML(TVadXMLItem *Item)
{
    TVadXMLItem *c = EngineOpLoadBegin(Item, QStringLiteral("TVadPlumOp"), DivinDate_);
    if (!c)
        return;
    DivinOpRead(c, QStringLiteral("AgeMode"), AgeMode);
    DivinOpRead(c, QStringLiteral("Divin2Mode"), Divin2Mode);
    DivinOpRead(c, QStringLiteral("Divin3Mode"), Divin3Mode);
    DivinOpRead(c, QStringLiteral("DivinWordMode"), DivinWordMode);
    LoadShared(c);
    DivinOpRead(c, QStringLiteral("ShowFKSwap"), ShowFKSwap);
    const int g = c->Find(QStringLiteral("GoodBadSymbol"));
    if (g >= 0) {
        const TVadXMLItem *s = c->GetItems(g);
        for (int i = 0; i < 2; ++i) {
            // An empty value keeps the symbol already held, so a partly filled element replaces
            // one symbol and leaves the other.
            const QString v = s->GetProp(QString::number(i));
            if (!v.isEmpty())
                GoodBadSymbol[i] = v;
        }
    }
}

void TVadPlumOp::SaveToXML(TVadXMLItem *Item) const
{
    TVadXMLItem *c = EngineOpSaveBegin(Item, QStringLiteral("TVadPlumOp"), DivinDate_);
    XMLOpWriteInt(c, QStringLiteral("AgeMode"), AgeMode);
    XMLOpWriteInt(c, QStringLiteral("Divin2Mode"), Divin2Mode);
    XMLOpWriteInt(c, QStringLiteral("Divin3Mode"), Divin3Mode);
    XMLOpWriteInt(c, QStringLiteral("DivinWordMode"), DivinWordMode);
    SaveShared(c);
    XMLOpWriteInt(c, QStringLiteral("ShowFKSwap"), ShowFKSwap);
    // The two symbols go into a child of their own, under the property names "0" and "1" that
    // LoadFromXML builds from the index.
    TVadXMLItem *s = c->Add();
    s->SetName(QStringLiteral("GoodBadSymbol"));
    s->SetProp(QStringLiteral("0"), GoodBadSymbol[0]);
    s->SetProp(QStringLiteral("1"), GoodBadSymbol[1]);
}

void TVadPlumOp::DeleteFromXML(TVadXMLItem *Item) const
{
    EngineOpDelete(Item, QStringLiteral("TVadPlumOp"));
}
