/*
 * Holds the defaults of the house options and stores them in an XML tree. Integer and colour
 * options are listed in tables that pair an XML name with a member, so saving and loading walk the
 * same lists and cannot drift apart. The constructor sets the defaults through Init, and
 * LoadFromXML then overwrites what it finds. The options of the house and flow dates are stored in
 * the same element, but loading does not recompute the house charts.
 */
#include "engines/house/FateHouseOp.h"

#include "calendar/Date.h"
#include "foundation/Consts.h"
#include "foundation/XML.h"

#include <algorithm>
#include <cmath>

namespace {

// Saving, loading and deleting all find the element by this name, so changing it would cut off
// options already stored.
const QString kHouseOpClass = QStringLiteral("TVadHouseOp");
const QString kStar99Doc = QStringLiteral("Star99Doc");

// An integer option with the range the options screen offers.
struct THouseIntOp {
    // XML name of the option; renaming it makes stored values unreadable.
    const char *Name;
    int TVadHouseOp::*Field;
    // Lo and Hi are both allowed values. They are applied when loading, not when saving.
    int Lo;
    int Hi;
};

// Options written before "SKStartStarDeg".
constexpr THouseIntOp kHouseIntOps1[] = {
    {"ShowFollowSeat", &TVadHouseOp::ShowFollowSeat, 0, 1},
    {"ShowBJBoxAngleType", &TVadHouseOp::ShowBJBoxAngleType, 0, 2},
    {"ShowBJODeg", &TVadHouseOp::ShowBJODeg, 0, 1},
    {"ShowBJSmallDeg", &TVadHouseOp::ShowBJSmallDeg, 0, 1},
    {"ShowBJSmallType", &TVadHouseOp::ShowBJSmallType, 0, 1},
    {"Star9LoHiType", &TVadHouseOp::Star9LoHiType, 0, 1},
    {"Star9LoHiLevel", &TVadHouseOp::Star9LoHiLevel, 0, 1},
    {"AccLoHiType", &TVadHouseOp::AccLoHiType, 0, 1},
};

// Options between the glyph sets and "Star99Doc".
constexpr THouseIntOp kHouseIntOps2[] = {
    {"ShowSKBoxAngleType", &TVadHouseOp::ShowSKBoxAngleType, 0, 2},
    {"ShowSKODeg", &TVadHouseOp::ShowSKODeg, 0, 1},
    {"ShowSKDivin64", &TVadHouseOp::ShowSKDivin64, 0, 1},
    {"ShowSKGuanSha", &TVadHouseOp::ShowSKGuanSha, 0, 1},
    {"ShowSKSeatLoHi", &TVadHouseOp::ShowSKSeatLoHi, 0, 1},
    {"ShowSKTowardLoHi", &TVadHouseOp::ShowSKTowardLoHi, 0, 1},
    {"ShowSKPos8", &TVadHouseOp::ShowSKPos8, 0, 1},
    {"ShowSKFlowGB", &TVadHouseOp::ShowSKFlowGB, 0, 1},
    {"ShowCityGateDeg", &TVadHouseOp::ShowCityGateDeg, 0, 1},
    {"ShowPLCDeg", &TVadHouseOp::ShowPLCDeg, 0, 1},
    {"ShowInSide9StarDeg", &TVadHouseOp::ShowInSide9StarDeg, 0, 1},
    {"ShowOutSide9StarDeg", &TVadHouseOp::ShowOutSide9StarDeg, 0, 1},
};

// Options after "GBStarNumSymbol".
constexpr THouseIntOp kHouseIntOps3[] = {
    {"ShowGBBoxAngleType", &TVadHouseOp::ShowGBBoxAngleType, 0, 2},
    {"ShowGBODeg", &TVadHouseOp::ShowGBODeg, 0, 1},
    {"ShowGBPos8", &TVadHouseOp::ShowGBPos8, 0, 1},
    {"ShowGBGuanSha", &TVadHouseOp::ShowGBGuanSha, 0, 1},
    {"ShowGBFlowGB", &TVadHouseOp::ShowGBFlowGB, 0, 1},
    {"CKFKMode", &TVadHouseOp::CKFKMode, 0, 1},
    {"CKChangeMode", &TVadHouseOp::CKChangeMode, 0, 1},
    {"ShowTDJ", &TVadHouseOp::ShowTDJ, 0, 1},
    {"ShowCKDeg", &TVadHouseOp::ShowCKDeg, 0, 1},
    {"ShowCKEng", &TVadHouseOp::ShowCKEng, 0, 1},
    {"DieSeat", &TVadHouseOp::DieSeat, 0, 1},
    {"DieDashSeat", &TVadHouseOp::DieDashSeat, 0, 1},
    {"DieKillSeat", &TVadHouseOp::DieKillSeat, 0, 1},
    {"Die2HSeat", &TVadHouseOp::Die2HSeat, 0, 1},
    {"DieKKSeat", &TVadHouseOp::DieKKSeat, 0, 1},
    {"DieCHSeat", &TVadHouseOp::DieCHSeat, 0, 1},
    {"DieCrimeSeat", &TVadHouseOp::DieCrimeSeat, 0, 1},
    {"DieGFSeat", &TVadHouseOp::DieGFSeat, 0, 1},
    {"DieKillPos", &TVadHouseOp::DieKillPos, 0, 1},
    {"ShowInter60Deg", &TVadHouseOp::ShowInter60Deg, 0, 1},
};

// Colours have no range, as any 32-bit value is accepted.
struct THouseColorOp {
    const char *Name;
    quint32 TVadHouseOp::*Field;
};

constexpr THouseColorOp kHouseColorOps[] = {
    {"YunColor", &TVadHouseOp::YunColor},
    {"SeatColor", &TVadHouseOp::SeatColor},
    {"TowardColor", &TVadHouseOp::TowardColor},
    {"UserSKColor", &TVadHouseOp::UserSKColor},
};

template <size_t N>
void HouseWriteInts(const TVadHouseOp &Op, TVadXMLItem *Item, const THouseIntOp (&Ops)[N])
{
    for (const THouseIntOp &o : Ops)
        XMLOpWriteInt(Item, QString::fromLatin1(o.Name), Op.*o.Field);
}

template <size_t N>
void HouseReadInts(TVadHouseOp &Op, const TVadXMLItem *Item, const THouseIntOp (&Ops)[N])
{
    // An option that cannot be read keeps its current value. One out of range moves to the nearest
    // limit, so 5 for a 0..2 option becomes 2.
    for (const THouseIntOp &o : Ops) {
        int v = 0;
        if (XMLOpReadInt(Item, QString::fromLatin1(o.Name), v))
            Op.*o.Field = std::clamp(v, o.Lo, o.Hi);
    }
}

// Both indexes run 1..9, so the two digits are unique: row 3, column 7 is stored as "37".
QString HouseStar99Name(int i, int j)
{
    return QString::number(i * 10 + j);
}

} // namespace

// The dates are not owned and must outlive the options. Either may be null, and is then skipped
// when setting defaults, saving and loading.
TVadHouseOp::TVadHouseOp(TVadDate *HouseDate, TVadDate *FlowDate)
    : HouseDate_(HouseDate), FlowDate_(FlowDate)
{
    Init();
}

// Restores the defaults of every group but leaves the texts of Star99Doc alone; those are cleared
// only by Init22_Star99Doc.
void TVadHouseOp::Init()
{
    for (TVadDate *d : {HouseDate_, FlowDate_}) {
        if (d) {
            d->DateOp.Init();
            // Set after the date defaults, so that this hour mode is the one that stands.
            d->DateOp.SetHourMode(1);
        }
    }
    Init21();
    Init61();
    Init22();
    Init23();
    Init60();
}

void TVadHouseOp::Init21()
{
    // Init22 sets ShowFollowSeat as well, so resetting either group resets it for both charts.
    ShowFollowSeat = 1;
    ShowBJBoxAngleType = 1;
    ShowBJODeg = 1;
    ShowBJSmallDeg = 1;
    ShowBJSmallType = 0;
}

void TVadHouseOp::Init61()
{
    GBStarNumSymbol = NumSymbolStr[3];
    ShowGBBoxAngleType = 1;
    ShowGBODeg = 0;
    ShowGBPos8 = 1;
    ShowGBGuanSha = 1;
    ShowGBFlowGB = 1;
}

void TVadHouseOp::Init22()
{
    ShowFollowSeat = 1;
    Star9LoHiType = 0;
    Star9LoHiLevel = 0;
    AccLoHiType = 1;
    // In degrees on each side of a border between two mountains; 0 turns replacement stars off.
    SKStartStarDeg = 3.0;
    YunNumSymbol = NumSymbolStr[3];
    SeatNumSymbol = NumSymbolStr[2];
    TowardNumSymbol = NumSymbolStr[0];
    ShowSKBoxAngleType = 1;
    ShowSKODeg = 0;
    ShowSKDivin64 = 1;
    ShowSKGuanSha = 1;
    ShowSKSeatLoHi = 1;
    ShowSKTowardLoHi = 1;
    ShowSKPos8 = 1;
    ShowSKFlowGB = 1;
    ShowCityGateDeg = 1;
    ShowPLCDeg = 1;
    ShowInSide9StarDeg = 1;
    ShowOutSide9StarDeg = 1;
    // The top byte is set in all four colours, which makes them negative when stored as signed
    // integers.
    YunColor = 0xFFFF0000;
    SeatColor = 0xFF006400;
    TowardColor = 0xFF0000FF;
    UserSKColor = 0xFF000000;
}

void TVadHouseOp::Init22_Star99Doc()
{
    // Clears row and column 0 too, although only 1..9 are saved and loaded.
    for (auto &row : Star99Doc)
        for (QString &s : row)
            s.clear();
}

void TVadHouseOp::Init23()
{
    // AccCKInput reads these two modes, while the other three options here do not affect its
    // result.
    CKFKMode = 0;
    CKChangeMode = 1;
    ShowTDJ = 1;
    ShowCKDeg = 0;
    ShowCKEng = 0;
}

void TVadHouseOp::Init60()
{
    DieSeat = 1;
    DieDashSeat = 1;
    DieKillSeat = 1;
    Die2HSeat = 1;
    DieKKSeat = 1;
    DieCHSeat = 1;
    DieCrimeSeat = 1;
    DieGFSeat = 1;
    // The only burial check that is off by default; the chart skips a check whose option is 0.
    DieKillPos = 0;
    ShowInter60Deg = 0;
}

void TVadHouseOp::SaveToXML(TVadXMLItem *Item) const
{
    if (!Item)
        return;
    TVadXMLItem *op = XMLOpClassAdd(Item, kHouseOpClass);
    // The house date is written before the flow date. Loading takes the first set of date options
    // for both dates, so the house date's options are the ones that come back.
    if (HouseDate_)
        HouseDate_->DateOp.SaveToXML(op);
    if (FlowDate_)
        FlowDate_->DateOp.SaveToXML(op);
    HouseWriteInts(*this, op, kHouseIntOps1);
    XMLOpWriteFloat(op, QStringLiteral("SKStartStarDeg"), SKStartStarDeg);
    XMLOpWriteStr(op, QStringLiteral("YunNumSymbol"), YunNumSymbol);
    XMLOpWriteStr(op, QStringLiteral("SeatNumSymbol"), SeatNumSymbol);
    XMLOpWriteStr(op, QStringLiteral("TowardNumSymbol"), TowardNumSymbol);
    HouseWriteInts(*this, op, kHouseIntOps2);
    TVadXMLItem *doc = op->Add();
    doc->SetName(kStar99Doc);
    for (int i = 1; i <= 9; ++i) {
        for (int j = 1; j <= 9; ++j) {
            QString s = Star99Doc[i][j];
            // Apostrophes are removed from a copy: the text in memory keeps them, but a saved and
            // reloaded one has lost them.
            s.remove(QLatin1Char('\''));
            doc->SetProp(HouseStar99Name(i, j), s);
        }
    }
    // The cast keeps all 32 bits: 0xFFFF0000 is stored as -65536.
    for (const THouseColorOp &c : kHouseColorOps)
        XMLOpWriteInt(op, QString::fromLatin1(c.Name), qint32(this->*c.Field));
    XMLOpWriteStr(op, QStringLiteral("GBStarNumSymbol"), GBStarNumSymbol);
    HouseWriteInts(*this, op, kHouseIntOps3);
}

void TVadHouseOp::LoadFromXML(const TVadXMLItem *Item)
{
    // If the element is not found, all options and both dates stay as they are.
    const TVadXMLItem *op = XMLOpClassFind(Item, kHouseOpClass);
    if (!op)
        return;
    // Both dates take the first date-option child: the options screen always
    // gives them the same hour mode.
    if (HouseDate_)
        HouseDate_->DateOpLoadAndReAcc(op);
    if (FlowDate_)
        FlowDate_->DateOpLoadAndReAcc(op);
    HouseReadInts(*this, op, kHouseIntOps1);
    // Starts from the current value. NaN needs its own test below because clamp would let it
    // through: every comparison with it is false.
    double deg = SKStartStarDeg;
    if (XMLOpReadFloat(op, QStringLiteral("SKStartStarDeg"), deg)) {
        // Above half a mountain every bearing already takes replacement stars
        // and below 0 none does: clamping changes no chart.
        SKStartStarDeg = std::isnan(deg) ? 0.0 : std::clamp(deg, 0.0, 7.5);
    }
    XMLOpReadStr(op, QStringLiteral("YunNumSymbol"), YunNumSymbol);
    XMLOpReadStr(op, QStringLiteral("SeatNumSymbol"), SeatNumSymbol);
    XMLOpReadStr(op, QStringLiteral("TowardNumSymbol"), TowardNumSymbol);
    HouseReadInts(*this, op, kHouseIntOps2);
    // If the texts were never stored, the current ones are kept. If they were, all 81 entries are
    // replaced, not merged.
    const int d = op->Find(kStar99Doc);
    if (d >= 0) {
        const TVadXMLItem *doc = op->GetItems(d);
        for (int i = 1; i <= 9; ++i)
            for (int j = 1; j <= 9; ++j)
                Star99Doc[i][j] = doc->GetProp(HouseStar99Name(i, j));
    }
    for (const THouseColorOp &c : kHouseColorOps) {
        int v = 0;
        // Converting back to unsigned restores the bits, so -65536 becomes 0xFFFF0000 again.
        if (XMLOpReadInt(op, QString::fromLatin1(c.Name), v))
            this->*c.Field = quint32(v);
    }
    XMLOpReadStr(op, QStringLiteral("GBStarNumSymbol"), GBStarNumSymbol);
    HouseReadInts(*this, op, kHouseIntOps3);
}

void TVadHouseOp::DeleteFromXML(TVadXMLItem *Item) const
{
    // Removes only the stored element; the options in memory do not change. A null item or one
    // without children is left alone.
    if (Item && Item->HasChildren())
        XMLOpClassDelete(Item, kHouseOpClass);
}
