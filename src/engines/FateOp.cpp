/*
 * Manages the options of the BaZi, Zi Wei and name charts: defaults, range checks, XML storage and
 * four Zi Wei presets. Byte options sit in tables pairing a stored element name with a field, and
 * reset, save and load walk the same tables. Loading takes the date options first, then the
 * requested blocks, then FixRange, because many values later serve as indexes. IsShowStar is
 * derived from ShowStar and several modes, so SetGvShowStar must run after a change to any of
 * them. The date object is borrowed, and assigning one option object to another copies calendar
 * options without exchanging the dates.
 */
#include "engines/FateOp.h"

#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "rules/FateConsts.h"
#include "foundation/Consts.h"
#include "foundation/Func.h"
#include "foundation/VadConvert.h"
#include "foundation/XML.h"

#include <algorithm>
#include <span>

// Besides being the reset value, this supplies the positions that a stored element does not list;
// see LoadGv.
const std::array<quint8, 19> GvItemShowPosDef = {8, 9, 9, 1, 4, 8, 8, 8, 3, 3, 3, 9, 7, 7, 7, 4, 9, 9, 9};
// Holds one digit for each number from 1 to 81. Number n is found at index n - 1, and its value is
// the character code minus that of '0'.
const QStringView GoodBad81Def = u"010100001101010000110100012101000101020102110100122021210211010101001122210122110";

namespace fateop_detail {

// Names of the class elements that hold the three blocks. Saving, loading and deleting find a
// block by these names, so renaming one would leave stored blocks unread.
const QString kBg = QStringLiteral("TVadFateOpBg");
const QString kGv = QStringLiteral("TVadFateOpGv");
const QString kName = QStringLiteral("TVadFateOpName");

// Shared default of BgSUSColor, BgWonColor and FiveWonColor, so an edit here changes all three.
constexpr std::array<TAlphaColor, 5> kGradeColors = {0xFFFF0000, 0xFF800080, 0xFF0000FF, 0xFF008000, 0xFF808080};
constexpr std::array<TAlphaColor, 8> kGonColors = {0xFFFF0000, 0xFF8B0000, 0xFF808080, 0xFF00008B,
                                                   0xFF006400, 0xFFFF8C00, 0xFF9370DB, 0xFF808000};
constexpr std::array<TAlphaColor, 8> kFlowStarColors = {0xFF808080, 0xFF8B0000, 0xFF800000, 0xFF00008B,
                                                        0xFF006400, 0xFFFF8C00, 0xFF800080, 0xFF808000};
// Serves as the default for both C4Color and C4SectColor through kGvColors.
constexpr std::array<TAlphaColor, 8> kC4Colors = {0xFF808080, 0xFF8B0000, 0xFF808080, 0xFF00008B,
                                                  0xFF006400, 0xFFFF8C00, 0xFF9370DB, 0xFF808000};

// ---- option tables: element name and field, in file order ----

struct TByteOp {
    const char *Name;
    // A pointer to a member names the field without naming an object, so one constant table works
    // for the object being loaded as well as for the static defaults in resetByteOps.
    quint8 TVadFateOpFields::*Field;
};
using TByteOps = std::span<const TByteOp>;

// BaZi: before "DgHidePos".
constexpr TByteOp kBgModes[] = {
    {"BgHourMode", &TVadFateOpFields::BgHourMode},
    {"BgWeightMode", &TVadFateOpFields::BgWeightMode},
    {"BgLive12Mode", &TVadFateOpFields::BgLive12Mode},
    {"AgeMode", &TVadFateOpFields::AgeMode},
    {"BgLayoutWonSUSMode", &TVadFateOpFields::BgLayoutWonSUSMode},
    {"TaiSacMode", &TVadFateOpFields::TaiSacMode},
    {"YangRenMode", &TVadFateOpFields::YangRenMode},
    {"DgGodMode", &TVadFateOpFields::DgGodMode},
    {"Dg2DgGodMode", &TVadFateOpFields::Dg2DgGodMode},
    {"IYMode", &TVadFateOpFields::IYMode},
    {"BgBigMode", &TVadFateOpFields::BgBigMode},
    {"BgBigYearMode", &TVadFateOpFields::BgBigYearMode},
    {"BgBodyMode", &TVadFateOpFields::BgBodyMode},
    {"ShowGuGuaMode", &TVadFateOpFields::ShowGuGuaMode},
};

// BaZi: after the colours.
constexpr TByteOp kBgShows[] = {
    {"ShowFGFontMode", &TVadFateOpFields::ShowFGFontMode},
    {"SyncSUSFiveColor", &TVadFateOpFields::SyncSUSFiveColor},
    {"SyncWonFiveColor", &TVadFateOpFields::SyncWonFiveColor},
    {"SyncFGColor", &TVadFateOpFields::SyncFGColor},
    {"ShowSpaceDieBg", &TVadFateOpFields::ShowSpaceDieBg},
};

// Zi Wei: before "TKData".
constexpr TByteOp kGvModes[] = {
    {"GvHourMode", &TVadFateOpFields::GvHourMode},
    {"EMMode", &TVadFateOpFields::EMMode},
    {"EMGon", &TVadFateOpFields::EMGon},
    {"EMMonthStar", &TVadFateOpFields::EMMonthStar},
    {"GvEMSum", &TVadFateOpFields::GvEMSum},
    {"MPJHMode", &TVadFateOpFields::MPJHMode},
    {"MPJHGonDG", &TVadFateOpFields::MPJHGonDG},
    {"MainMasMode", &TVadFateOpFields::MainMasMode},
    {"BodyMasMode", &TVadFateOpFields::BodyMasMode},
    {"FiveBoardMode", &TVadFateOpFields::FiveBoardMode},
    {"GvCaseZEP", &TVadFateOpFields::GvCaseZEP},
    {"GvBigMode", &TVadFateOpFields::GvBigMode},
    {"GvBigTGMode", &TVadFateOpFields::GvBigTGMode},
    {"BigStep", &TVadFateOpFields::BigStep},
    {"SmallMode", &TVadFateOpFields::SmallMode},
    {"SmallNextMode", &TVadFateOpFields::SmallNextMode},
    {"BabyMode", &TVadFateOpFields::BabyMode},
    {"MainChange4Mode", &TVadFateOpFields::MainChange4Mode},
    {"Change4Mode", &TVadFateOpFields::Change4Mode},
    {"YangTwoMode", &TVadFateOpFields::YangTwoMode},
    {"MarsStarMode", &TVadFateOpFields::MarsStarMode},
    {"TMStarMode", &TVadFateOpFields::TMStarMode},
    {"SkyStarMode", &TVadFateOpFields::SkyStarMode},
    {"ShienShernMode", &TVadFateOpFields::ShienShernMode},
    {"SueyPohMode", &TVadFateOpFields::SueyPohMode},
    {"BorshyhMode", &TVadFateOpFields::BorshyhMode},
    {"SSMode", &TVadFateOpFields::SSMode},
    {"NKStarMode", &TVadFateOpFields::NKStarMode},
    {"JKStarMode", &TVadFateOpFields::JKStarMode},
    {"SKStarMode", &TVadFateOpFields::SKStarMode},
    {"LongLifeMode", &TVadFateOpFields::LongLifeMode},
    {"LongLifeFlowMode", &TVadFateOpFields::LongLifeFlowMode},
    {"SCStarMode", &TVadFateOpFields::SCStarMode},
    {"Bg5Mode", &TVadFateOpFields::Bg5Mode},
};

// Zi Wei: between "TUData" and "Change4Data".
constexpr TByteOp kGvFlowModes[] = {
    {"FlowYearMode", &TVadFateOpFields::FlowYearMode},
    {"FlowMonthMode", &TVadFateOpFields::FlowMonthMode},
    {"FlowMPJHMode", &TVadFateOpFields::FlowMPJHMode},
    {"UseGvSK", &TVadFateOpFields::UseGvSK},
};

// Zi Wei: after the star texts ("ShowGon12Mode1" is the stored name).
constexpr TByteOp kGvShows[] = {
    {"Show34Mode", &TVadFateOpFields::Show34Mode},
    {"ShowBig", &TVadFateOpFields::ShowBig},
    {"ShowBigYear", &TVadFateOpFields::ShowBigYear},
    {"ShowSmall", &TVadFateOpFields::ShowSmall},
    {"ShowGonFix", &TVadFateOpFields::ShowGonFix},
    {"Change4Space", &TVadFateOpFields::Change4Space},
    {"ShowGon12Mode1", &TVadFateOpFields::ShowGon12Mode},
    {"ShowCenterFiveSound", &TVadFateOpFields::ShowCenterFiveSound},
    {"ShowCenterFlowDoouJiun", &TVadFateOpFields::ShowCenterFlowDoouJiun},
    {"ShowGvHint", &TVadFateOpFields::ShowGvHint},
    {"Show3In1Flow", &TVadFateOpFields::Show3In1Flow},
    {"ShowFull", &TVadFateOpFields::ShowFull},
    {"ShowBoxC4Center", &TVadFateOpFields::ShowBoxC4Center},
    {"ShowIn4Out", &TVadFateOpFields::ShowIn4Out},
    {"ShowLaiYin", &TVadFateOpFields::ShowLaiYin},
    {"ShowFiveSound60", &TVadFateOpFields::ShowFiveSound60},
    {"ShowFiveSound5", &TVadFateOpFields::ShowFiveSound5},
    {"ShowGonColorMode", &TVadFateOpFields::ShowGonColorMode},
};

// Name: before "GoodBadSymbol".
constexpr TByteOp kNameModes[] = {
    {"FiveMode", &TVadFateOpFields::FiveMode},
    {"NumCycleMode", &TVadFateOpFields::NumCycleMode},
    {"NameLayoutMode", &TVadFateOpFields::NameLayoutMode},
    {"SurMode", &TVadFateOpFields::SurMode},
    {"OutMode", &TVadFateOpFields::OutMode},
    {"DivinMode", &TVadFateOpFields::DivinMode},
};

// Name: after "Gon9DateAry".
constexpr TByteOp kNameShows[] = {
    {"ShowWord", &TVadFateOpFields::ShowWord},
    {"ShowWordRadical", &TVadFateOpFields::ShowWordRadical},
    {"ShowWordFive", &TVadFateOpFields::ShowWordFive},
};

// Per-level switches of the Zi Wei chart: on for the main chart only by default.
struct TLevelFlagsOp {
    const char *Name;
    // Indexed by chart level, that is by the numeric value of a TGvMpType.
    std::array<bool, GvMpTypeCount> TVadFateOpFields::*Field;
};
// InitGv, SaveGv and LoadGv loop over this table, so one new row is enough to have a flag array
// reset, written and read.
constexpr TLevelFlagsOp kGvLevelFlags[] = {
    {"C4ShowSrc", &TVadFateOpFields::C4ShowSrc},
    {"C4SectShowSrc", &TVadFateOpFields::C4SectShowSrc},
    {"StemShowSrc", &TVadFateOpFields::StemShowSrc},
    {"GonShowSrc", &TVadFateOpFields::GonShowSrc},
    {"BorshyhStarShowSrc", &TVadFateOpFields::BorshyhStarShowSrc},
    {"JCStarShowSrc", &TVadFateOpFields::JCStarShowSrc},
    {"SCStarShowSrc", &TVadFateOpFields::SCStarShowSrc},
    {"FlowStarShowSrc", &TVadFateOpFields::FlowStarShowSrc},
    {"MiscStarShowSrc", &TVadFateOpFields::MiscStarShowSrc},
};

// Zi Wei colours with their defaults.
struct TColors8Op {
    const char *Name;
    std::array<TAlphaColor, 8> TVadFateOpFields::*Field;
    // Points at one of the constant arrays above, which lets two rows share the same default.
    const std::array<TAlphaColor, 8> *Default;
};
constexpr TColors8Op kGvColors[] = {
    {"GonColor", &TVadFateOpFields::GonColor, &kGonColors},
    {"FlowStarColor", &TVadFateOpFields::FlowStarColor, &kFlowStarColors},
    {"C4Color", &TVadFateOpFields::C4Color, &kC4Colors},
    {"C4SectColor", &TVadFateOpFields::C4SectColor, &kC4Colors},
};

// The length comes from the destination, so src must hold at least N entries; further ones are
// ignored.
template <size_t N>
void fillFrom(std::array<QString, N> &a, const TVadConstArray &src)
{
    for (size_t i = 0; i < N; ++i)
        a[i] = src[qsizetype(i)];
}

// ---- writing ----

TVadXMLItem *addElem(TVadXMLItem *Block, const QString &Name)
{
    // Appends without looking for an existing child of that name, so a name is meant to be written
    // once per block.
    TVadXMLItem *it = Block->Add();
    it->SetName(Name);
    return it;
}

void writeByte(TVadXMLItem *Block, const QString &Name, int Value)
{
    XMLOpWriteInt(Block, Name, Value);
}

void writeByteOps(TVadXMLItem *Block, const TVadFateOpFields &Op, TByteOps Ops)
{
    for (const TByteOp &o : Ops)
        writeByte(Block, QString::fromLatin1(o.Name), Op.*o.Field);
}

QString colorText(TAlphaColor c)
{
    // Written in decimal: 0xFFFF0000 becomes 4294901760, which readColorProp turns back into the
    // same value.
    return QString::number(c);
}

// The array becomes one element with its indexes as attribute names, the layout that readStrs
// expects. The three writers below store their arrays the same way.
template <size_t N>
void writeStrs(TVadXMLItem *Block, const QString &Name, const std::array<QString, N> &a)
{
    TVadXMLItem *it = addElem(Block, Name);
    for (size_t i = 0; i < N; ++i)
        it->SetProp(QString::number(i), a[i]);
}

template <size_t N>
void writeBools(TVadXMLItem *Block, const QString &Name, const std::array<bool, N> &a)
{
    TVadXMLItem *it = addElem(Block, Name);
    for (size_t i = 0; i < N; ++i)
        it->SetPropBoolean(QString::number(i), a[i]);
}

// First skips leading entries without renumbering the others: GoodBad81 is written from 1, so its
// attributes are named 1 to 81 like the array indexes.
template <size_t N>
void writeBytes(TVadXMLItem *Block, const QString &Name, const std::array<quint8, N> &a, size_t First = 0)
{
    TVadXMLItem *it = addElem(Block, Name);
    for (size_t i = First; i < N; ++i)
        it->SetPropInteger(QString::number(i), a[i]);
}

template <size_t N>
void writeColors(TVadXMLItem *Block, const QString &Name, const std::array<TAlphaColor, N> &a)
{
    TVadXMLItem *it = addElem(Block, Name);
    for (size_t i = 0; i < N; ++i)
        it->SetProp(QString::number(i), colorText(a[i]));
}

// ---- reading: a missing element keeps the option; a missing attribute of a
// present element reads as 0, false or empty ----

const TVadXMLItem *findElem(const TVadXMLItem *Block, const QString &Name)
{
    // Null tells the readers that the element is missing, which they take as the signal to keep
    // the current option.
    const int i = Block->Find(Name);
    return i < 0 ? nullptr : Block->GetItems(i);
}

// Clamps before narrowing, as a bare cast would wrap: 300 becomes 255 and not 44, and -5 becomes
// 0. Whether the byte suits its option is decided later in FixRange.
quint8 toByte(int v)
{
    return quint8(std::clamp(v, 0, 255));
}

void readByte(const TVadXMLItem *Block, const QString &Name, quint8 &Value)
{
    // Goes through an int so that a number too large for a byte reaches toByte intact, and so that
    // Value stays unchanged when the element is missing.
    int v = 0;
    if (XMLOpReadInt(Block, Name, v))
        Value = toByte(v);
}

void readByteOps(const TVadXMLItem *Block, TVadFateOpFields &Op, TByteOps Ops)
{
    for (const TByteOp &o : Ops)
        readByte(Block, QString::fromLatin1(o.Name), Op.*o.Field);
}

// The defaults of a new object (the field initialisers).
void resetByteOps(TVadFateOpFields &Op, TByteOps Ops)
{
    // Built once, on first use. The field initialisers in the class are thus the one place where
    // the defaults of table options are set.
    static const TVadFateOpFields defaults;
    for (const TByteOp &o : Ops)
        Op.*o.Field = defaults.*o.Field;
}

void readInt(const TVadXMLItem *Block, const QString &Name, int &Value)
{
    XMLOpReadInt(Block, Name, Value);
}

void readStr(const TVadXMLItem *Block, const QString &Name, QString &Value)
{
    XMLOpReadStr(Block, Name, Value);
}

// Colours are written as unsigned decimals; a signed 32-bit form reads too.
TAlphaColor readColorProp(const TVadXMLItem *it, const QString &Attr)
{
    // Parsed as 64 bits because 4294901760 does not fit a signed 32-bit number. Narrowing to 32
    // bits makes the two forms meet: 4294901760 and -65536 both give 0xFFFF0000. Text that is not
    // a number gives 0.
    bool ok = false;
    const qint64 v = VadTrim(it->GetProp(Attr)).toLongLong(&ok);
    return ok ? TAlphaColor(quint32(v)) : 0;
}

template <size_t N>
void readStrs(const TVadXMLItem *Block, const QString &Name, std::array<QString, N> &a)
{
    if (const TVadXMLItem *it = findElem(Block, Name))
        for (size_t i = 0; i < N; ++i)
            a[i] = it->GetProp(QString::number(i));
}

template <size_t N>
void readBools(const TVadXMLItem *Block, const QString &Name, std::array<bool, N> &a)
{
    if (const TVadXMLItem *it = findElem(Block, Name))
        for (size_t i = 0; i < N; ++i)
            a[i] = it->GetPropBoolean(QString::number(i));
}

template <size_t N>
void readColors(const TVadXMLItem *Block, const QString &Name, std::array<TAlphaColor, N> &a)
{
    if (const TVadXMLItem *it = findElem(Block, Name))
        for (size_t i = 0; i < N; ++i)
            a[i] = readColorProp(it, QString::number(i));
}

// ---- digit strings used as table indexes ----

// Every character's value (code minus '0') within 0..Max, and the length
// Len when Len >= 0.
bool digitsInRange(const QString &S, int Max, int Len = -1)
{
    // With the default Len of -1 the length is free, and an empty string passes because the loop
    // finds nothing to reject.
    if (Len >= 0 && S.size() != Len)
        return false;
    for (int i = 0; i < S.size(); ++i) {
        // Values above 9 use the characters that follow '9' in code order, so ':' is 10, ';' is 11
        // and '=' is 13. With Max 11, the text 689::89836 passes and a '=' is refused.
        const int v = CountVal(S, i);
        if (v < 0 || v > Max)
            return false;
    }
    return true;
}

// Ten values from 0 to 11, as in TKData and TUData.
bool validBranchRow(const QString &S) { return digitsInRange(S, 11, 10); }
// Ten values from 0 to 95, the index range of the 96-entry star arrays.
bool validChange4Row(const QString &S) { return digitsInRange(S, 95, 10); }
// A cell may have any length, and an empty cell is valid.
bool validProCell(const QString &S) { return digitsInRange(S, 95); }

// Comma text: items separated by commas or characters up to U+0020;
// a double quote starts an item that runs to the closing quote ("" is a quote).
QStringList splitCommaText(const QString &S)
{
    // The text a "b c",d gives the three items a, b c and d. Blanks around a comma belong to the
    // separator, so a blank, a comma and a blank separate just once.
    QStringList out;
    const qsizetype n = S.size();
    qsizetype p = 0;
    auto blank = [&](qsizetype i) { return i < n && S[i].unicode() >= 1 && S[i].unicode() <= 0x20; };
    while (blank(p))
        ++p;
    while (p < n) {
        QString item;
        if (S[p] == u'"') {
            ++p;
            while (p < n) {
                if (S[p] == u'"') {
                    // A doubled quote inside a quoted item adds one quote and the item goes on; a
                    // single one ends it. Without a closing quote the item runs to the end of the
                    // text.
                    if (p + 1 < n && S[p + 1] == u'"') {
                        item += u'"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += S[p++];
            }
        } else {
            const qsizetype p1 = p;
            while (p < n && S[p].unicode() > 0x20 && S[p] != u',')
                ++p;
            item = S.mid(p1, p - p1);
        }
        out << item;
        while (blank(p))
            ++p;
        if (p < n && S[p] == u',') {
            // A comma at the very end announces one more item, which is empty: the text a, gives a
            // and an empty string. Two commas in a row give an empty item between them through the
            // main loop.
            if (p + 1 == n)
                out << QString();
            do
                ++p;
            while (blank(p));
        }
    }
    return out;
}

// Quotes a caption that comma text would split or strip.
QString quoteItem(const QString &S)
{
    // An empty caption has to be quoted too. Left bare it would vanish between the blanks, and the
    // following texts would shift into the wrong caption and date pairs.
    bool quote = S.isEmpty();
    for (QChar c : S)
        if (c.unicode() <= 0x20 || c == u',' || c == u'"')
            quote = true;
    if (!quote)
        return S;
    QString r = S;
    // Quotes inside are doubled before the outer pair is added, the form splitCommaText undoes.
    // The caption New era comes out as "New era", while a word without blanks, commas or quotes is
    // returned unchanged.
    r.replace(u'"', QStringLiteral("\"\""));
    return u'"' + r + u'"';
}

} // namespace fateop_detail
using namespace fateop_detail;

// ---------------------------------------------------------------------------

TVadFateOp::TVadFateOp(TVadDate *VadDate1) : FateDate_(VadDate1)
{
    // Init also resets the calendar options of the date passed in, so creating this object on a
    // date already in use changes that date's options.
    Init();
}

TVadFateOp::~TVadFateOp()
{
    // The date belongs to the caller; the pointer is cleared and nothing is deleted.
    FateDate_ = nullptr;
}

void TVadFateOp::Init()
{
    if (FateDate_)
        FateDate_->DateOp.Init();
    InitBg();
    InitGv(true);
    InitName();
}

// Byte options come back from the field initialisers through the two tables, while texts, colours
// and flags are set here by hand. An option in neither table needs a line of its own, or it
// survives a reset.
void TVadFateOp::InitBg()
{
    resetByteOps(*this, kBgModes);
    DgHidePos = 0;
    for (int i = 0; i < 12; ++i)
        DgHideData[i] = DgHideDataBase[i].toString();
    // Follows the loop so that the display rows show the restored entries.
    SyncDgHideData();
    fillFrom(TenStarShowStr, TenStarStr);
    fillFrom(CSShowStr, CSStr);
    fillFrom(TaisaGonShowStr[0], TaisaGon0Str);
    fillFrom(TaisaGonShowStr[1], TaisaGon1Str);
    fillFrom(TaisaShowStr[0], Taisa0Str);
    fillFrom(TaisaShowStr[1], Taisa1Str);
    fillFrom(GodShowStr, GodStr);
    GodShow.fill(true);
    BgDayWonColor = {0xFF0000FF, 0xFFFF0000};
    BgSUSColor = kGradeColors;
    BgWonColor = kGradeColors;
    FiveColor = {0xFF008000, 0xFFFF0000, 0xFF800000, 0xFFFF8C00, 0xFF0000FF};
    FiveWonColor = kGradeColors;
    resetByteOps(*this, kBgShows);
}

// SetShow is false for the presets below: they go on to change ShowStar and the modes, and call
// SetGvShowStar themselves once their changes are complete.
void TVadFateOp::InitGv(bool SetShow)
{
    resetByteOps(*this, kGvModes);
    // FixRange falls back to these same two texts when a stored one is malformed, so a new default
    // has to be entered in both places.
    TKData = QStringLiteral("4210021274");
    // The characters are values from 0 to 11, with ':' for 10; the fourth and fifth values here
    // are both 10.
    TUData = QStringLiteral("689::89836");
    resetByteOps(*this, kGvFlowModes);
    for (int i = 0; i < 4; ++i)
        Change4Data[i] = Change4DataDef[i].toString();
    Change4Symbol = Change4SymbolStr[1];
    // Sets ProSymbol along with the table, so a preset that wants another symbol changes it after
    // InitGv.
    InitProDataDef();
    std::copy(StarShowOrderData.begin(), StarShowOrderData.end(), StarShowOrder.begin());
    ShowStar.fill(true);
    for (int i : {35, 36, 87, 92, 93, 94, 95})
        ShowStar[i] = false;
    // Slots 72 to 83 are switched through ShowBorshyh instead, so their own flags stay off; LoadGv
    // enforces the same after reading.
    for (int i = 72; i <= 83; ++i)
        ShowStar[i] = false;
    for (int l = 0; l < GvMpTypeCount; ++l) {
        ShowBorshyh[l].fill(true);
        ShowJC[l].fill(true);
        ShowSC[l].fill(true);
        ShowMiscStar[l].fill(false);
        ShowFlowStar[l].fill(true);
        // Has to come after the fill above, which turns entry 15 on with the others.
        ShowFlowStar[l][15] = false;
    }
    fillFrom(ShowStarStr, StarStr);
    // Runs after the general fill and replaces its captions for these twelve slots: slot 72 takes
    // entry 0 of BSShowStr and slot 83 takes entry 11.
    for (int i = 72; i <= 83; ++i)
        ShowStarStr[i] = BSShowStr[i - 72];
    // Keeps two characters of this caption, those at positions 2 and 3.
    ShowStarStr[93] = StarStr[93].mid(2, 2);
    fillFrom(ShowBorshyhStr, BSShowStr);
    fillFrom(ShowJCStr, JCStr);
    fillFrom(ShowSCStr, SCStr);
    fillFrom(ShowMiscStarStr, MiscStarStr);
    fillFrom(ShowFlowStarStr, FlowStarStr);
    resetByteOps(*this, kGvShows);
    GvMpTypeSrc = TGvMpType::Main;
    GvMpC4TypeSrc = TGvMpC4Type::None;
    for (const TLevelFlagsOp &o : kGvLevelFlags) {
        (this->*o.Field).fill(false);
        (this->*o.Field)[int(TGvMpType::Main)] = true;
    }
    for (const TColors8Op &o : kGvColors)
        this->*o.Field = *o.Default;
    // Copies the whole table, so a reset also undoes positions changed one by one.
    GvItemShowPos = GvItemShowPosDef;
    if (SetShow)
        SetGvShowStar();
}

void TVadFateOp::InitName()
{
    resetByteOps(*this, kNameModes);
    GoodBadSymbol = GoodBadSymbolStr[2];
    // Slot 0 is a filler that lets a number from 1 to 81 serve directly as the index; it is not
    // stored in the XML.
    GoodBad81[0] = 0;
    // Number 1 takes the digit at position 0, which is 0, and number 2 the digit at position 1,
    // which is 1.
    for (int i = 1; i <= 81; ++i)
        GoodBad81[i] = quint8(GoodBad81Def[i - 1].unicode() - u'0');
    QStringList eras;
    // Starts at 2, so the first two entries of Gon9DateStr are left out.
    for (qsizetype i = 2; i < Gon9DateStr.size(); ++i)
        eras << Gon9DateStr[i];
    // The defaults are joined into one text and parsed like a stored one, so built-in and loaded
    // dates get their fallbacks and limits from the same code.
    SetGon9DateAry(eras.join(u' '));
    resetByteOps(*this, kNameShows);
}

namespace fateop_detail {
// The sources are string views, so each cell is turned into a string of its own that can be edited
// later.
void copyPro(std::array<std::array<QString, 14>, 12> &ProData,
             const std::array<std::array<QStringView, 14>, 12> &Src)
{
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 14; ++c)
            ProData[r][c] = Src[r][c].toString();
}
} // namespace fateop_detail
using namespace fateop_detail;

// Replaces the whole table and its symbol together, as the two variants below do for their own
// tables. A symbol set earlier is lost, so a different one must be chosen after the call.
void TVadFateOp::InitProDataDef()
{
    copyPro(ProData, ProDataDef);
    ProSymbol = ProSymbolStr[2];
}

void TVadFateOp::InitProDataDef_ZZ()
{
    copyPro(ProData, ProDataDef_ZZ);
    ProSymbol = ProSymbolStr[1];
}

void TVadFateOp::InitProDataDef_DJ()
{
    copyPro(ProData, ProDataDef_DJ);
    ProSymbol = ProSymbolStr[3];
}

void TVadFateOp::Assign(const TVadFateOp &Source)
{
    if (&Source == this)
        return;
    // Assigns just the base part that holds the options, so FateDate_ keeps pointing at this
    // object's own date.
    static_cast<TVadFateOpFields &>(*this) = static_cast<const TVadFateOpFields &>(Source);
    // The date stays ours; its calendar options follow the source's.
    if (FateDate_ && Source.FateDate_ && FateDate_ != Source.FateDate_) {
        FateDate_->DateOp.Assign(Source.FateDate_->DateOp);
        // The date was computed under the old options and has to be computed again under the new
        // ones.
        FateDate_->Refresh();
    }
    // The display rows must follow the entries that have just been copied in.
    SyncDgHideData();
}

// Passes the twelve entries to SetDgHideDataShow and changes no option of this object, which is
// why it can be const. InitBg, Assign and LoadBg call it after they have changed DgHideData.
void TVadFateOp::SyncDgHideData() const
{
    for (int i = 0; i < 12; ++i)
        SetDgHideDataShow(i, DgHideData[i]);
}

// Starts from a copy of ShowStar and switches off slots that the chosen modes rule out. ShowStar
// itself stays as chosen, so returning to an earlier mode brings its stars back. Call this after
// changing ShowStar, SkyStarMode, TMStarMode or JKStarMode, otherwise IsShowStar is out of date.
void TVadFateOp::SetGvShowStar()
{
    IsShowStar = ShowStar;
    if (SkyStarMode == 0)
        IsShowStar[57] = false;
    // The modes choose between two sets of slots: modes 0 and 1 hide 88 and 89, and mode 2 hides
    // 23.
    if (TMStarMode <= 1) {
        IsShowStar[88] = false;
        IsShowStar[89] = false;
    } else if (TMStarMode == 2) {
        IsShowStar[23] = false;
    }
    // Modes 0 to 2 hide 90 and 91, modes 3 and 4 hide 22, and a higher mode hides none of the
    // three.
    if (JKStarMode <= 2) {
        IsShowStar[90] = false;
        IsShowStar[91] = false;
    } else if (JKStarMode <= 4) {
        IsShowStar[22] = false;
    }
}

// Brings loaded values back into the ranges the charts can index. Modes are cut to their highest
// choice, while table entries and rule texts that do not pass return to their defaults one by one,
// so one bad entry does not cost the others.
void TVadFateOp::FixRange()
{
    // 12 is the last of the age rules in TVadFateBase.
    AgeMode = std::min<quint8>(AgeMode, 12);
    BgWeightMode = std::min<quint8>(BgWeightMode, 1);
    YangRenMode = std::min<quint8>(YangRenMode, 1);
    MPJHMode = std::min<quint8>(MPJHMode, 3);
    FlowMonthMode = std::min<quint8>(FlowMonthMode, 2);
    // Limited from below, so that a step of 0 cannot occur.
    BigStep = std::max<quint8>(BigStep, 1);
    // Placement modes index rule strings: keep them to the listed choices.
    BodyMasMode = std::min<quint8>(BodyMasMode, 4);
    MarsStarMode = std::min<quint8>(MarsStarMode, 3);
    TMStarMode = std::min<quint8>(TMStarMode, 2);
    SkyStarMode = std::min<quint8>(SkyStarMode, 2);
    ShienShernMode = std::min<quint8>(ShienShernMode, 1);
    SueyPohMode = std::min<quint8>(SueyPohMode, 1);
    NKStarMode = std::min<quint8>(NKStarMode, 1);
    LongLifeMode = std::min<quint8>(LongLifeMode, 4);
    // Accepts 0, 1 and 2. A stored 7 for number 5 is replaced by the digit at position 4 of the
    // default text.
    for (int i = 1; i <= 81; ++i)
        if (GoodBad81[i] > 2)
            GoodBad81[i] = quint8(GoodBad81Def.at(i - 1).unicode() - u'0');
    // LoadGv casts any stored byte to the enum, so a value without a matching level can arrive
    // here. GvMpTypeSrc names one of the GvMpTypeCount levels and falls back to Main.
    if (quint8(GvMpTypeSrc) >= GvMpTypeCount)
        GvMpTypeSrc = TGvMpType::Main;
    if (quint8(GvMpC4TypeSrc) > quint8(TGvMpC4Type::SelfGonInLine))
        GvMpC4TypeSrc = TGvMpC4Type::None;
    // The entries refer to 96 star slots, so 95 is the highest valid one. A 200 at position 5
    // becomes StarShowOrderData[5], and the other positions stay as they are.
    for (int i = 0; i < 96; ++i)
        if (StarShowOrder[i] > 95)
            StarShowOrder[i] = StarShowOrderData[i];
    for (int i = 0; i < 12; ++i)
        if (!IsDgHideEntry(DgHideData[i]))
            DgHideData[i] = DgHideDataBase[i].toString();
    if (!validBranchRow(TKData))
        TKData = QStringLiteral("4210021274");
    if (!validBranchRow(TUData))
        TUData = QStringLiteral("689::89836");
    // The four rows are judged separately, so a malformed row is restored without touching the
    // other three.
    for (int i = 0; i < 4; ++i)
        if (!validChange4Row(Change4Data[i]))
            Change4Data[i] = Change4DataDef[i].toString();
    // A malformed cell takes its text from ProDataDef, also when the rest of the table came from
    // the ZZ or DJ variant.
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 14; ++c)
            if (!validProCell(ProData[r][c]))
                ProData[r][c] = ProDataDef[r][c].toString();
}

// ---- XML ----

void TVadFateOp::SaveToXML(TVadXMLItem *XMLItem1, int DidIrizNo1)
{
    if (!XMLItem1)
        return;
    if (FateDate_)
        FateDate_->DateOp.SaveToXML(XMLItem1);
    if (DidIrizNo1 == -1 || DidIrizNo1 == 1)
        SaveBg(XMLOpClassAdd(XMLItem1, kBg));
    if (DidIrizNo1 == -1 || DidIrizNo1 == 3)
        SaveGv(XMLOpClassAdd(XMLItem1, kGv));
    if (DidIrizNo1 == -1 || DidIrizNo1 == 6)
        SaveName(XMLOpClassAdd(XMLItem1, kName));
    // Options may have been edited since the last call, so the derived visibility is brought up to
    // date along with the save.
    SetGvShowStar();
}

void TVadFateOp::SaveBg(TVadXMLItem *B) const
{
    writeByteOps(B, *this, kBgModes);
    // An int option and therefore not in the byte tables; LoadBg reads it by hand as well.
    XMLOpWriteInt(B, QStringLiteral("DgHidePos"), DgHidePos);
    writeStrs(B, QStringLiteral("DgHideData"), DgHideData);
    writeStrs(B, QStringLiteral("TenStarShow"), TenStarShowStr);
    writeStrs(B, QStringLiteral("CSShow"), CSShowStr);
    for (int s = 0; s < 2; ++s)
        writeStrs(B, QStringLiteral("TaisaGonShow") + QString::number(s), TaisaGonShowStr[s]);
    for (int s = 0; s < 2; ++s)
        writeStrs(B, QStringLiteral("TaisaShow") + QString::number(s), TaisaShowStr[s]);
    // Each of the 52 entries gets an element of its own that keeps caption and switch together,
    // numbered from GodShowV30 to GodShowV351.
    for (int i = 0; i < 52; ++i) {
        TVadXMLItem *it = addElem(B, QStringLiteral("GodShowV3") + QString::number(i));
        it->SetProp(QStringLiteral("Str"), GodShowStr[i]);
        it->SetPropBoolean(QStringLiteral("Show"), GodShow[i]);
    }
    writeColors(B, QStringLiteral("BgDayWonColor"), BgDayWonColor);
    writeColors(B, QStringLiteral("BgSUSColor"), BgSUSColor);
    writeColors(B, QStringLiteral("BgWonColor"), BgWonColor);
    // The stored name is FiveColor1 while the field is FiveColor; LoadBg looks for the stored one.
    writeColors(B, QStringLiteral("FiveColor1"), FiveColor);
    writeColors(B, QStringLiteral("FiveWonColor"), FiveWonColor);
    writeByteOps(B, *this, kBgShows);
}

// LoadGv looks these elements up by name, so an option added here by hand needs its counterpart
// there. Table rows are covered on both sides without further work.
void TVadFateOp::SaveGv(TVadXMLItem *B) const
{
    writeByteOps(B, *this, kGvModes);
    XMLOpWriteStr(B, QStringLiteral("TKData"), TKData);
    XMLOpWriteStr(B, QStringLiteral("TUData"), TUData);
    writeByteOps(B, *this, kGvFlowModes);
    writeStrs(B, QStringLiteral("Change4Data"), Change4Data);
    XMLOpWriteStr(B, QStringLiteral("Change4Symbol"), Change4Symbol);
    writeByte(B, QStringLiteral("ProDataSect"), ProDataSect);
    for (int r = 0; r < 12; ++r)
        writeStrs(B, QStringLiteral("ProData") + QString::number(r), ProData[r]);
    XMLOpWriteStr(B, QStringLiteral("ProSymbol"), ProSymbol);
    writeBytes(B, QStringLiteral("StarShowOrder"), StarShowOrder);
    writeBools(B, QStringLiteral("ShowStar"), ShowStar);
    // The level number is appended to the name, so the JC switches of level 0 are stored as
    // ShowJC0.
    for (int l = 0; l < GvMpTypeCount; ++l) {
        const QString n = QString::number(l);
        writeBools(B, QStringLiteral("ShowBorshyh") + n, ShowBorshyh[l]);
        writeBools(B, QStringLiteral("ShowJC") + n, ShowJC[l]);
        writeBools(B, QStringLiteral("ShowSC") + n, ShowSC[l]);
        writeBools(B, QStringLiteral("ShowMiscStar") + n, ShowMiscStar[l]);
        writeBools(B, QStringLiteral("ShowFlowStar") + n, ShowFlowStar[l]);
    }
    writeStrs(B, QStringLiteral("ShowStarStr"), ShowStarStr);
    writeStrs(B, QStringLiteral("ShowBorshyhStr"), ShowBorshyhStr);
    writeStrs(B, QStringLiteral("ShowJCStr"), ShowJCStr);
    writeStrs(B, QStringLiteral("ShowSCStr"), ShowSCStr);
    writeStrs(B, QStringLiteral("ShowMiscStarStr"), ShowMiscStarStr);
    writeStrs(B, QStringLiteral("ShowFlowStarStr"), ShowFlowStarStr);
    writeByteOps(B, *this, kGvShows);
    // The enums are stored as numbers, so reordering their values would change the meaning of
    // saved options.
    writeByte(B, QStringLiteral("GvMpTypeSrc"), quint8(GvMpTypeSrc));
    writeByte(B, QStringLiteral("GvMpC4TypeSrc"), quint8(GvMpC4TypeSrc));
    for (const TLevelFlagsOp &o : kGvLevelFlags)
        writeBools(B, QString::fromLatin1(o.Name), this->*o.Field);
    for (const TColors8Op &o : kGvColors)
        writeColors(B, QString::fromLatin1(o.Name), this->*o.Field);
    writeBytes(B, QStringLiteral("GvItemShowPos"), GvItemShowPos);
}

void TVadFateOp::SaveName(TVadXMLItem *B) const
{
    writeByteOps(B, *this, kNameModes);
    XMLOpWriteStr(B, QStringLiteral("GoodBadSymbol"), GoodBadSymbol);
    // Starts at 1 because slot 0 is a filler.
    writeBytes(B, QStringLiteral("GoodBad81"), GoodBad81, 1);
    XMLOpWriteStr(B, QStringLiteral("Gon9DateAry"), GetGon9DateAry());
    writeByteOps(B, *this, kNameShows);
}

// Takes the same block numbers as SaveToXML. Options that the XML does not mention keep their
// current values and not the defaults, so a caller that wants defaults underneath calls Init
// first. With a null or childless item just IsShowStar is refreshed.
void TVadFateOp::LoadFromXML(TVadXMLItem *XMLItem1, int DidIrizNo1)
{
    if (XMLItem1 && XMLItem1->HasChildren()) {
        if (FateDate_)
            FateDate_->DateOpLoadAndReAcc(XMLItem1);
        // A block element without children counts as missing, so the options of that block stay
        // untouched.
        auto block = [&](const QString &Name) -> const TVadXMLItem * {
            const TVadXMLItem *b = XMLOpClassFind(XMLItem1, Name);
            return b && b->HasChildren() ? b : nullptr;
        };
        if (DidIrizNo1 == -1 || DidIrizNo1 == 1)
            if (const TVadXMLItem *b = block(kBg))
                LoadBg(b);
        if (DidIrizNo1 == -1 || DidIrizNo1 == 3)
            if (const TVadXMLItem *b = block(kGv))
                LoadGv(b);
        if (DidIrizNo1 == -1 || DidIrizNo1 == 6)
            if (const TVadXMLItem *b = block(kName))
                LoadName(b);
        // Waits until the blocks are read, as the loaders accept any byte for most modes.
        FixRange();
    }
    // Comes after FixRange, which may still change SkyStarMode and TMStarMode, on which the
    // visibility depends.
    SetGvShowStar();
}

void TVadFateOp::LoadBg(const TVadXMLItem *B)
{
    readByteOps(B, *this, kBgModes);
    readInt(B, QStringLiteral("DgHidePos"), DgHidePos);
    if (const TVadXMLItem *it = findElem(B, QStringLiteral("DgHideData"))) {
        // A malformed entry keeps the current one.
        for (int i = 0; i < 12; ++i) {
            const QString v = it->GetProp(QString::number(i));
            if (IsDgHideEntry(v))
                DgHideData[i] = v;
        }
        // Needed just when the element was present; otherwise the entries have not changed.
        SyncDgHideData();
    }
    readStrs(B, QStringLiteral("TenStarShow"), TenStarShowStr);
    readStrs(B, QStringLiteral("CSShow"), CSShowStr);
    for (int s = 0; s < 2; ++s)
        readStrs(B, QStringLiteral("TaisaGonShow") + QString::number(s), TaisaGonShowStr[s]);
    for (int s = 0; s < 2; ++s)
        readStrs(B, QStringLiteral("TaisaShow") + QString::number(s), TaisaShowStr[s]);
    for (int i = 0; i < 52; ++i)
        if (const TVadXMLItem *it = findElem(B, QStringLiteral("GodShowV3") + QString::number(i))) {
            // A present element sets both values, so one that lacks its Str attribute empties the
            // caption.
            GodShowStr[i] = it->GetProp(QStringLiteral("Str"));
            GodShow[i] = it->GetPropBoolean(QStringLiteral("Show"));
        }
    readColors(B, QStringLiteral("BgDayWonColor"), BgDayWonColor);
    readColors(B, QStringLiteral("BgSUSColor"), BgSUSColor);
    readColors(B, QStringLiteral("BgWonColor"), BgWonColor);
    readColors(B, QStringLiteral("FiveColor1"), FiveColor);
    readColors(B, QStringLiteral("FiveWonColor"), FiveWonColor);
    readByteOps(B, *this, kBgShows);
}

// Elements are found by name, so the reading order need not match the order in SaveGv. Enum values
// and star indexes may be out of range when this returns; LoadFromXML calls FixRange before they
// are used.
void TVadFateOp::LoadGv(const TVadXMLItem *B)
{
    readByteOps(B, *this, kGvModes);
    readByteOps(B, *this, kGvFlowModes);
    readByte(B, QStringLiteral("ProDataSect"), ProDataSect);
    readByteOps(B, *this, kGvShows);

    // Rule strings whose characters index tables: a malformed one keeps the current value.
    auto readRule = [&](const QString &Name, QString &Value, bool (*valid)(const QString &)) {
        // The text goes into a local and reaches Value only after the check, so a rejected text
        // leaves no trace.
        QString v;
        if (XMLOpReadStr(B, Name, v) && valid(v))
            Value = v;
    };
    readRule(QStringLiteral("TKData"), TKData, validBranchRow);
    readRule(QStringLiteral("TUData"), TUData, validBranchRow);
    if (const TVadXMLItem *it = findElem(B, QStringLiteral("Change4Data")))
        for (int i = 0; i < 4; ++i) {
            const QString v = it->GetProp(QString::number(i));
            // A missing attribute reads as an empty text, which fails the length check of ten, so
            // that row is kept.
            if (validChange4Row(v))
                Change4Data[i] = v;
        }
    readStr(B, QStringLiteral("Change4Symbol"), Change4Symbol);
    for (int r = 0; r < 12; ++r)
        if (const TVadXMLItem *it = findElem(B, QStringLiteral("ProData") + QString::number(r)))
            for (int c = 0; c < 14; ++c) {
                const QString v = it->GetProp(QString::number(c));
                // An empty text is a valid cell, so unlike the rows above a missing attribute
                // empties the cell.
                if (validProCell(v))
                    ProData[r][c] = v;
            }
    readStr(B, QStringLiteral("ProSymbol"), ProSymbol);
    if (const TVadXMLItem *it = findElem(B, QStringLiteral("StarShowOrder")))
        for (int i = 0; i < 96; ++i)
            StarShowOrder[i] = toByte(it->GetPropInteger(QString::number(i)));
    if (const TVadXMLItem *it = findElem(B, QStringLiteral("ShowStar"))) {
        for (int i = 0; i < 96; ++i)
            ShowStar[i] = it->GetPropBoolean(QString::number(i));
        // The 博士 gods are governed by ShowBorshyh.
        for (int i = 72; i <= 83; ++i)
            ShowStar[i] = false;
    }
    for (int l = 0; l < GvMpTypeCount; ++l) {
        const QString n = QString::number(l);
        readBools(B, QStringLiteral("ShowBorshyh") + n, ShowBorshyh[l]);
        readBools(B, QStringLiteral("ShowJC") + n, ShowJC[l]);
        readBools(B, QStringLiteral("ShowSC") + n, ShowSC[l]);
        readBools(B, QStringLiteral("ShowMiscStar") + n, ShowMiscStar[l]);
        readBools(B, QStringLiteral("ShowFlowStar") + n, ShowFlowStar[l]);
    }
    readStrs(B, QStringLiteral("ShowStarStr"), ShowStarStr);
    readStrs(B, QStringLiteral("ShowBorshyhStr"), ShowBorshyhStr);
    readStrs(B, QStringLiteral("ShowJCStr"), ShowJCStr);
    readStrs(B, QStringLiteral("ShowSCStr"), ShowSCStr);
    readStrs(B, QStringLiteral("ShowMiscStarStr"), ShowMiscStarStr);
    readStrs(B, QStringLiteral("ShowFlowStarStr"), ShowFlowStarStr);
    // Starts from the current value, so that a missing element writes the same value back.
    quint8 t = quint8(GvMpTypeSrc);
    readByte(B, QStringLiteral("GvMpTypeSrc"), t);
    GvMpTypeSrc = TGvMpType(t);
    t = quint8(GvMpC4TypeSrc);
    readByte(B, QStringLiteral("GvMpC4TypeSrc"), t);
    GvMpC4TypeSrc = TGvMpC4Type(t);
    for (const TLevelFlagsOp &o : kGvLevelFlags)
        readBools(B, QString::fromLatin1(o.Name), this->*o.Field);
    for (const TColors8Op &o : kGvColors)
        readColors(B, QString::fromLatin1(o.Name), this->*o.Field);
    if (const TVadXMLItem *it = findElem(B, QStringLiteral("GvItemShowPos")))
        for (int i = 0; i < 19; ++i) {
            // Older files stop before the last items: those take their defaults.
            const QString a = QString::number(i);
            // Asks for the attribute first, because a missing one would otherwise read as 0 and be
            // taken for a real position.
            GvItemShowPos[i] = it->FindProp(a) ? toByte(it->GetPropInteger(a)) : GvItemShowPosDef[i];
        }
}

void TVadFateOp::LoadName(const TVadXMLItem *B)
{
    readByteOps(B, *this, kNameModes);
    readStr(B, QStringLiteral("GoodBadSymbol"), GoodBadSymbol);
    // Any byte is accepted here; FixRange returns values above 2 to the default digit.
    if (const TVadXMLItem *it = findElem(B, QStringLiteral("GoodBad81")))
        for (int i = 1; i <= 81; ++i)
            GoodBad81[i] = toByte(it->GetPropInteger(QString::number(i)));
    QString ary;
    // Replaces the whole list of dates. Without the element the current list stays.
    if (XMLOpReadStr(B, QStringLiteral("Gon9DateAry"), ary))
        SetGon9DateAry(ary);
    readByteOps(B, *this, kNameShows);
}

// Removes the blocks chosen by the same numbers as in SaveToXML. The date options, which lie
// beside the blocks, are left in place.
void TVadFateOp::DeleteFromXML(TVadXMLItem *XMLItem1, int DidIrizNo1)
{
    if (!XMLItem1 || !XMLItem1->HasChildren())
        return;
    if (DidIrizNo1 == -1 || DidIrizNo1 == 1)
        XMLOpClassDelete(XMLItem1, kBg);
    if (DidIrizNo1 == -1 || DidIrizNo1 == 3)
        XMLOpClassDelete(XMLItem1, kGv);
    if (DidIrizNo1 == -1 || DidIrizNo1 == 6)
        XMLOpClassDelete(XMLItem1, kName);
}

// ---- nine-palace reference dates ----

void TVadFateOp::SetGon9DateAry(const QString &AryStr)
{
    const QStringList items = splitCommaText(AryStr);
    Gon9DateAry.clear();
    Gon9DateAry.reserve(size_t(items.size() / 2));
    // Items are taken in pairs of caption and date, and a single item left at the end is dropped.
    for (qsizetype i = 0; i + 1 < items.size(); i += 2) {
        TGon9Date d;
        d.Caption = items[i];
        d.DateShow = items[i + 1];
        const QStringList parts = d.DateShow.split(u'/');
        const int defs[3] = {1912, 10, 10};
        int ymd[3];
        // A part that is missing or not a number takes its default: 1950 alone gives 1950/10/10,
        // and x/5/6 gives 1912/5/6.
        for (int k = 0; k < 3; ++k)
            ymd[k] = k < parts.size() ? VadStrToIntDef(parts[k], defs[k]) : defs[k];
        // The year is held within 1 to 3000 and the day is at least 1, so a year of 9999 becomes
        // 3000. DateShow still has the text as entered and can therefore differ from Date.
        d.Date = VadEncodeDate(std::clamp(ymd[0], 1, 3000), ymd[1], std::max(ymd[2], 1));
        Gon9DateAry.push_back(d);
    }
}

QString TVadFateOp::GetGon9DateAry() const
{
    QString r;
    for (const TGon9Date &d : Gon9DateAry) {
        quint16 y = 0, m = 0, dd = 0;
        // The text is built from Date and not from DateShow, so it comes out normalised: an entry
        // given as 1950 is written as 1950/10/10, with month and day padded to two digits.
        VadDecodeDate(d.Date, y, m, dd);
        r += QStringLiteral("%1 %2/%3/%4 ")
                 .arg(quoteItem(d.Caption))
                 .arg(y)
                 .arg(m, 2, 10, QChar(u'0'))
                 .arg(dd, 2, 10, QChar(u'0'));
    }
    // Takes off the blank that follows the last pair.
    return VadTrim(r);
}

// Compares years alone, so any moment in the year of an entry matches. The first entry in the list
// wins when two share a year, and without a match the caption is empty.
QString TVadFateOp::Gon9DateCaption(double DateTime1) const
{
    const quint16 year = VadYearOf(DateTime1);
    for (const TGon9Date &d : Gon9DateAry)
        if (VadYearOf(d.Date) == year)
            return d.Caption;
    return {};
}

// ---- Zi Wei school presets ----

void TVadFateOp::InitOp_ZZGV()
{
    // Must come first, since it resets the Zi Wei options that the lines below change. The other
    // presets start the same way.
    InitGv(false);
    // Each row has ten characters with values up to 95, the form FixRange demands; '=' is 13 and
    // 'd' is 52.
    Change4Data = {QStringLiteral("=51478329;"), QStringLiteral("9=;1478320"), QStringLiteral("730d12;6e6"),
                   QStringLiteral("827591e4d3")};
    InitProDataDef_ZZ();
    TMStarMode = 1;
    // Mode 3 makes SetGvShowStar hide slot 22 and leave 90 and 91 visible, which is why both of
    // those get the caption of slot 22 below.
    JKStarMode = 3;
    fillFrom(ShowSCStr, SC_ZZGVStr);
    for (auto &level : ShowMiscStar) {
        level.fill(false);
        level[23] = true;
    }
    // InitGv switched 36 and 87 off, so these really change; 37, 90 and 91 are already on and are
    // restated.
    for (int i : {36, 37, 87, 90, 91})
        ShowStar[i] = true;
    ShowStarStr[90] = StarStr[22];
    ShowStarStr[91] = StarStr[22];
    ShowSmall = 0;
    // Runs last, as it works from the ShowStar flags and modes set above.
    SetGvShowStar();
}

void TVadFateOp::InitOp_ZYGV()
{
    InitGv(false);
    EMMode = 2;
    BabyMode = 1;
    // InitGv has just set a symbol through InitProDataDef, so it is cleared after that call.
    ProSymbol.clear();
    JKStarMode = 1;
    // AgeMode is reset and stored with the BaZi options, so this preset changes a value that
    // InitGv leaves alone.
    AgeMode = 1;
    SmallNextMode = 1;
    Change4Data = {QStringLiteral("=51478329;"), QStringLiteral("9=;1478320"), QStringLiteral("7e0d1Y;436"),
                   QStringLiteral("827591e:d3")};
    for (auto &level : ShowFlowStar) {
        // Filling first also switches on entry 15, which InitGv had turned off; entries 11 to 14
        // are then taken out.
        level.fill(true);
        for (int i = 11; i <= 14; ++i)
            level[i] = false;
    }
    fillFrom(ShowJCStr, JC_ZYGVStr);
    fillFrom(ShowSCStr, SC_ZYGVStr);
    ShowStar[94] = true;
    ShowStar[24] = false;
    ShowStar[21] = false;
    ShowStar[37] = false;
    SetGvShowStar();
}

void TVadFateOp::InitOp_SHGV()
{
    InitGv(false);
    Change4Symbol.clear();
    ProSymbol.clear();
    // With mode 0, SetGvShowStar also hides slot 57, which therefore is missing from the lists
    // below.
    SkyStarMode = 0;
    for (int l = 0; l < GvMpTypeCount; ++l) {
        ShowBorshyh[l].fill(false);
        ShowJC[l].fill(false);
        ShowSC[l].fill(false);
    }
    // Slots 72 to 83 are already off after InitGv, so 60 to 71 are what this range adds.
    for (int i = 60; i <= 83; ++i)
        ShowStar[i] = false;
    for (int i : {21, 38, 84, 85, 86, 87})
        ShowStar[i] = false;
    ShowSmall = 0;
    SetGvShowStar();
}

void TVadFateOp::InitOp_DJGV()
{
    InitGv(false);
    const int year = int(TGvMpType::Year);
    // For these three groups the source flag moves from the main level to the year level. The
    // groups not named here keep the main level that InitGv gave them.
    for (int l = 0; l < GvMpTypeCount; ++l) {
        SCStarShowSrc[l] = l == year;
        FlowStarShowSrc[l] = l == year;
        MiscStarShowSrc[l] = l == year;
    }
    SkyStarMode = 0;
    Change4Data = {QStringLiteral("=51478329;"), QStringLiteral("9=;1478320"), QStringLiteral("730d1Y;4e6"),
                   QStringLiteral("827591e:d3")};
    // Loads the DJ table together with its own symbol, replacing the ones from InitGv.
    InitProDataDef_DJ();
    ProDataSect = 2;
    GvBigMode = 1;
    TMStarMode = 1;
    MarsStarMode = 3;
    AgeMode = 1;
    // These captions exist twice, in the star list at 72 to 83 and in ShowBorshyhStr, and both
    // copies must show the same twelve texts.
    for (int i = 72; i <= 83; ++i)
        ShowStarStr[i] = BS_DJGVStr[i - 72];
    fillFrom(ShowBorshyhStr, BS_DJGVStr);
    fillFrom(ShowJCStr, JC_DJGVStr);
    fillFrom(ShowSCStr, SC_DJGVStr);
    for (int l = 0; l < GvMpTypeCount; ++l) {
        // Clears the row first, so that exactly the entries 4, 5 and 9 are shown on every level.
        ShowJC[l].fill(false);
        for (int i : {4, 5, 9})
            ShowJC[l][i] = true;
        // No clearing is needed here, because InitGv leaves these switches off.
        for (int i : {20, 21, 22, 26})
            ShowMiscStar[l][i] = true;
        ShowFlowStar[l].fill(false);
        for (int i : {0, 1, 2, 5, 6, 9, 15})
            ShowFlowStar[l][i] = true;
    }
    // Of these flags, 21, 87 and 93 differ from what InitGv set; the others restate its defaults.
    ShowStar[21] = false;
    ShowStar[37] = true;
    ShowStar[87] = true;
    ShowStar[35] = false;
    ShowStar[36] = false;
    ShowStar[93] = true;
    ShowStar[94] = false;
    SetGvShowStar();
}
