/*
 * Reads and writes single options by a module number and a text key, turning stored fields into
 * QVariant values and back. GetOpVar and SetOpVar pick the module's option object and look the key
 * up in that module's table of getters and setters; keys that need a conversion, an index or a
 * side effect have branches of their own. Module numbers without a branch go to getGeneral and
 * setGeneral, which try the system options, then the natal date, then the chart options. A missing
 * object or unknown key reads as -1 and drops the write without a report. The "ProDataStar" keys
 * also depend on two globals, which must be set before such a key is used.
 */
#include "app/SysOpBind.h"

#include "app/SysOpDesc.h"
#include "calendar/Date.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "engines/FateBase.h"
#include "engines/FateOp.h"
#include "engines/cmdj/FateCMDJ.h"
#include "engines/cmdj/FateCMDJOp.h"
#include "engines/divin/FateBgDivin.h"
#include "engines/divin/FateDivin.h"
#include "engines/fate/FateFate.h"
#include "engines/gold/FateGold.h"
#include "engines/house/FateHouse.h"
#include "engines/house/FateHouseOp.h"
#include "engines/selday/FateSelday.h"
#include "engines/selday/FateSeldayOp.h"
#include "engines/sixz/FateSixz.h"
#include "foundation/Consts.h"

#include <cmath>
#include <functional>
#include <vector>

// Row, 0 to 11, of the ProData list that "ProDataStar" keys work on. While this or NowProDataID is
// out of range, as at the start, those keys read -1 and their writes are dropped.
int NowProDataDG = -1;
// Column, 0 to 13, of the same list. Both indexes are shared by reads and writes, so changing them
// between the two moves the write to another list.
int NowProDataID = -1;

namespace {

// The answer for a missing object, an unknown key or an index out of range. symbolGet and digitAt
// use the same number, so a caller can't tell an unknown key from a symbol that isn't in its list.
const QVariant kNone(-1);

// An integer field of an option object under a key.
template <class O>
struct TField {
    // Points at a string literal, so the entry owns nothing and the text lives as long as the
    // program.
    const char *Key;
    std::function<int(const O &)> Get;
    std::function<void(O &, int)> Set;
};

// Builds one table entry whose lambdas name the member directly. The setter casts the int to the
// member's own type, so a bool member takes any nonzero number as true: writing 2 reads back as 1.
#define OP_FIELD(O, Key, Field)                                                                                        \
    TField<O>                                                                                                          \
    {                                                                                                                  \
        Key, [](const O &o) { return int(o.Field); }, [](O &o, int v) { o.Field = decltype(o.Field)(v); }             \
    }
// The member's name becomes the key text, so renaming a member also renames the key that callers
// must pass. Use OP_FIELD to keep a key when the two differ.
#define OP_SAME(O, Name) OP_FIELD(O, #Name, Name)
// The hour mode lives in the DateOp of a date the option object points to, not in the object
// itself. Without a date it reads -1 and a write is dropped, yet setField still reports the key as
// handled.
#define OP_HOUR(O, Key, Date)                                                                                          \
    TField<O>                                                                                                          \
    {                                                                                                                  \
        Key, [](const O &o) { return o.Date ? int(o.Date->DateOp.HourMode()) : -1; },                                  \
            [](O &o, int v) {                                                                                          \
                if (o.Date)                                                                                            \
                    o.Date->DateOp.SetHourMode(quint16(v));                                                            \
            }                                                                                                          \
    }

// Compares the whole key, case included, from the front of the table, so the first of two equal
// keys would win. The pointer returned stays valid because the tables are function statics that
// are not changed after they are built.
template <class O>
const TField<O> *findField(const std::vector<TField<O>> &Table, const QString &Key)
{
    for (const TField<O> &f : Table)
        if (Key == QLatin1String(f.Key))
            return &f;
    return nullptr;
}

// A symbol string stored as one entry of its list: the value is the position.
int symbolGet(const QString &Sym, const TVadConstArray &List)
{
    // Gives the first match, or -1 when the stored text is not an entry of the list.
    return int(List.indexOf(Sym));
}
void symbolSet(QString &Sym, const TVadConstArray &List, int v)
{
    // A position outside the list leaves the text alone. Writing back the -1 that symbolGet gave
    // for a custom text therefore keeps that text.
    if (v >= 0 && v < List.size())
        Sym = List[v];
}

// ---- per-module tables ----

const std::vector<TField<TVadSeldayOp>> &seldayFields()
{
    using O = TVadSeldayOp;
    // Built on the first call and shared by later ones, as in the table functions below. The
    // entries hold no option object, so one table serves whichever object is passed to getField or
    // setField.
    static const std::vector<TField<O>> t = {
        OP_HOUR(O, "SeldayHourMode", SeldayDate_), OP_SAME(O, SeldayBookMode), OP_SAME(O, UseKaiShiZT),
        OP_SAME(O, DivinMode)};
    return t;
}

const std::vector<TField<TVadDivinOp>> &divinFields()
{
    using O = TVadDivinOp;
    static const std::vector<TField<O>> t = {
        OP_HOUR(O, "DivinHourMode", DivinDate_), OP_SAME(O, AgeMode), OP_SAME(O, Divin3Mode), OP_SAME(O, TimeMode),
        OP_SAME(O, TimeChgMode), OP_SAME(O, Live12Mode), OP_SAME(O, FstMode), OP_SAME(O, TgDgMode),
        OP_SAME(O, IntimateChgMode), OP_SAME(O, PlumGoodBadMode), OP_SAME(O, ShowFiveColor), OP_SAME(O, ShowBitMode),
        OP_SAME(O, ShowTG), OP_SAME(O, ShowIntimateMode), OP_SAME(O, ShowAnimailMode)};
    return t;
}

const std::vector<TField<TVadPlumOp>> &plumFields()
{
    using O = TVadPlumOp;
    // Many keys match those of divinFields, but the lambdas are typed to TVadPlumOp, so the module
    // number decides which object a key such as "AgeMode" reaches.
    static const std::vector<TField<O>> t = {
        OP_HOUR(O, "PlumHourMode", DivinDate_), OP_SAME(O, AgeMode), OP_SAME(O, Divin2Mode), OP_SAME(O, Divin3Mode),
        OP_SAME(O, DivinWordMode), OP_SAME(O, TimeMode), OP_SAME(O, TimeChgMode), OP_SAME(O, Live12Mode),
        OP_SAME(O, FstMode), OP_SAME(O, TgDgMode), OP_SAME(O, IntimateChgMode), OP_SAME(O, PlumGoodBadMode),
        OP_SAME(O, ShowFiveColor), OP_SAME(O, ShowBitMode), OP_SAME(O, ShowTG), OP_SAME(O, ShowIntimateMode),
        OP_SAME(O, ShowAnimailMode), OP_SAME(O, ShowFKSwap)};
    return t;
}

const std::vector<TField<TVadBgDivinOp>> &bgDivinFields()
{
    using O = TVadBgDivinOp;
    static const std::vector<TField<O>> t = {OP_HOUR(O, "BgDivinHourMode", BgDivinDate_), OP_SAME(O, AgeMode),
                                             OP_SAME(O, ShowPillar5)};
    return t;
}

const std::vector<TField<TVadCMDJOp>> &cmdjFields()
{
    using O = TVadCMDJOp;
    // "CMDJShowItemText" stands for the member ShowItemText; lookup goes by the key, so the bare
    // member name finds nothing in this table.
    static const std::vector<TField<O>> t = {
        OP_HOUR(O, "CMDJHourMode", CMDJDate_), OP_FIELD(O, "CMDJShowItemText", ShowItemText), OP_SAME(O, AgeMode),
        OP_SAME(O, YearInnMode), OP_SAME(O, MonthInnMode), OP_SAME(O, DayInnMode), OP_SAME(O, InnMode),
        OP_SAME(O, Gon5Mode), OP_SAME(O, DoorMode), OP_SAME(O, CMDJStar9Mode), OP_SAME(O, DoorStar9Mode),
        OP_SAME(O, LayoutMode), OP_SAME(O, Gon9Mode), OP_SAME(O, God8Mode), OP_SAME(O, TPMode), OP_SAME(O, YiMaMode),
        OP_SAME(O, GuiMode), OP_SAME(O, ATGMode), OP_SAME(O, FuTuMode), OP_SAME(O, PosMode), OP_SAME(O, Gon5TDMode),
        OP_SAME(O, ShowFTG), OP_SAME(O, ShowATG), OP_SAME(O, ShowFPGeFu), OP_SAME(O, ShowGod8), OP_SAME(O, StyleMode),
        OP_SAME(O, ShowSixzGod), OP_SAME(O, ShowLayout), OP_SAME(O, DoorColor), OP_SAME(O, CMDJStar9Color),
        OP_SAME(O, God8Color)};
    return t;
}

const std::vector<TField<TVadGoldOp>> &goldFields()
{
    using O = TVadGoldOp;
    static const std::vector<TField<O>> t = {OP_HOUR(O, "GoldHourMode", GoldDate_),
                                             OP_FIELD(O, "GoldShowItemText", ShowItemText), OP_SAME(O, AgeMode),
                                             OP_SAME(O, GuiMode), OP_SAME(O, WonMode)};
    return t;
}

const std::vector<TField<TVadSixzOp>> &sixzFields()
{
    using O = TVadSixzOp;
    static const std::vector<TField<O>> t = {
        OP_HOUR(O, "SixzHourMode", SixzDate_), OP_FIELD(O, "SizeShowItemText", ShowItemText), OP_SAME(O, AgeMode),
        OP_SAME(O, GuiMode), OP_SAME(O, GuiTGMode), OP_SAME(O, ClassSHMode), OP_SAME(O, HideTGMode),
        OP_SAME(O, ShowClass4THide), OP_SAME(O, ShowGod12DG), OP_SAME(O, ShowTW)};
    return t;
}

const std::vector<TField<TVadHouseOp>> &houseFields()
{
    using O = TVadHouseOp;
    // The hour mode is not listed here, since a write of it has to reach two dates. GetOpVar and
    // SetOpVar handle "HouseHourMode" themselves.
    static const std::vector<TField<O>> t = {
        OP_SAME(O, ShowFollowSeat), OP_SAME(O, ShowBJBoxAngleType), OP_SAME(O, ShowBJODeg), OP_SAME(O, ShowBJSmallDeg),
        OP_SAME(O, ShowBJSmallType), OP_SAME(O, Star9LoHiType), OP_SAME(O, Star9LoHiLevel), OP_SAME(O, AccLoHiType),
        OP_SAME(O, ShowSKBoxAngleType), OP_SAME(O, ShowSKODeg), OP_SAME(O, ShowSKDivin64), OP_SAME(O, ShowSKGuanSha),
        OP_SAME(O, ShowSKSeatLoHi), OP_SAME(O, ShowSKTowardLoHi), OP_SAME(O, ShowSKPos8), OP_SAME(O, ShowSKFlowGB),
        OP_SAME(O, ShowCityGateDeg), OP_SAME(O, ShowPLCDeg), OP_SAME(O, ShowInSide9StarDeg),
        OP_SAME(O, ShowOutSide9StarDeg), OP_SAME(O, ShowGBBoxAngleType), OP_SAME(O, ShowGBODeg), OP_SAME(O, ShowGBPos8),
        OP_SAME(O, ShowGBGuanSha), OP_SAME(O, ShowGBFlowGB), OP_SAME(O, CKFKMode), OP_SAME(O, CKChangeMode),
        OP_SAME(O, ShowTDJ), OP_SAME(O, ShowCKDeg), OP_SAME(O, ShowCKEng), OP_SAME(O, DieSeat), OP_SAME(O, DieDashSeat),
        OP_SAME(O, DieKillSeat), OP_SAME(O, Die2HSeat), OP_SAME(O, DieKKSeat), OP_SAME(O, DieCHSeat),
        OP_SAME(O, DieCrimeSeat), OP_SAME(O, DieGFSeat), OP_SAME(O, DieKillPos), OP_SAME(O, ShowInter60Deg)};
    return t;
}

const std::vector<TField<TSysOp>> &sysFields()
{
    using O = TSysOp;
    // Holds the system options that are copied as they are. Those stored in another form, or whose
    // change must set flags, are handled by name in getGeneral and setGeneral.
    static const std::vector<TField<O>> t = {
        OP_SAME(O, BirRecordLoadMode), OP_SAME(O, ShowBirDateMode), OP_SAME(O, ShowBirPhoto), OP_SAME(O, UseBirTag),
        OP_SAME(O, BirRemind), OP_SAME(O, ShowFGOrder), OP_SAME(O, ShowFlowFGOrder), OP_SAME(O, ShowFlowOrder),
        OP_SAME(O, ShowDateGB)};
    return t;
}

const std::vector<TField<TVadFateOp>> &fateFields()
{
    using O = TVadFateOp;
    // Searched after sysFields, so a key added to both would reach the system options whenever
    // they exist. "GvCaseKVB" is the one key here that differs from its member, GvCaseZEP.
    static const std::vector<TField<O>> t = {
        // BaZi
        OP_SAME(O, BgWeightMode), OP_SAME(O, BgLive12Mode), OP_SAME(O, TaiSacMode), OP_SAME(O, YangRenMode),
        OP_SAME(O, DgGodMode), OP_SAME(O, Dg2DgGodMode), OP_SAME(O, IYMode), OP_SAME(O, BgBigMode),
        OP_SAME(O, BgBigYearMode), OP_SAME(O, BgBodyMode), OP_SAME(O, ShowGuGuaMode), OP_SAME(O, DgHidePos),
        OP_SAME(O, ShowFGFontMode), OP_SAME(O, SyncSUSFiveColor), OP_SAME(O, SyncWonFiveColor), OP_SAME(O, SyncFGColor),
        OP_SAME(O, BgLayoutWonSUSMode),
        // Zi Wei
        OP_SAME(O, GvHourMode), OP_SAME(O, EMMode), OP_SAME(O, EMGon), OP_SAME(O, EMMonthStar), OP_SAME(O, GvEMSum),
        OP_SAME(O, MPJHMode), OP_SAME(O, MPJHGonDG), OP_SAME(O, MainMasMode), OP_SAME(O, BodyMasMode),
        OP_SAME(O, FiveBoardMode), OP_FIELD(O, "GvCaseKVB", GvCaseZEP), OP_SAME(O, GvBigMode), OP_SAME(O, GvBigTGMode),
        OP_SAME(O, SmallMode), OP_SAME(O, SmallNextMode), OP_SAME(O, BabyMode), OP_SAME(O, MainChange4Mode),
        OP_SAME(O, Change4Mode), OP_SAME(O, YangTwoMode), OP_SAME(O, MarsStarMode), OP_SAME(O, TMStarMode),
        OP_SAME(O, SkyStarMode), OP_SAME(O, ShienShernMode), OP_SAME(O, SueyPohMode), OP_SAME(O, BorshyhMode),
        OP_SAME(O, SSMode), OP_SAME(O, NKStarMode), OP_SAME(O, JKStarMode), OP_SAME(O, SKStarMode),
        OP_SAME(O, LongLifeMode), OP_SAME(O, LongLifeFlowMode), OP_SAME(O, SCStarMode), OP_SAME(O, Bg5Mode),
        OP_SAME(O, FlowYearMode), OP_SAME(O, FlowMonthMode), OP_SAME(O, FlowMPJHMode), OP_SAME(O, UseGvSK),
        OP_SAME(O, Show34Mode), OP_SAME(O, ShowBig), OP_SAME(O, ShowBigYear), OP_SAME(O, ShowSmall),
        OP_SAME(O, ShowGonFix), OP_SAME(O, Change4Space), OP_SAME(O, ShowGon12Mode), OP_SAME(O, ShowCenterFiveSound),
        OP_SAME(O, ShowCenterFlowDoouJiun), OP_SAME(O, ShowGvHint), OP_SAME(O, Show3In1Flow), OP_SAME(O, ShowFull),
        OP_SAME(O, ShowBoxC4Center), OP_SAME(O, ShowIn4Out), OP_SAME(O, ShowLaiYin), OP_SAME(O, ShowFiveSound60),
        OP_SAME(O, ShowFiveSound5), OP_SAME(O, ShowGonColorMode),
        // naming
        OP_SAME(O, FiveMode), OP_SAME(O, NumCycleMode), OP_SAME(O, NameLayoutMode), OP_SAME(O, SurMode),
        OP_SAME(O, OutMode), OP_SAME(O, DivinMode), OP_SAME(O, ShowWord), OP_SAME(O, ShowWordRadical),
        OP_SAME(O, ShowWordFive)};
    return t;
}

template <class O>
bool getField(const std::vector<TField<O>> &Table, const O *Op, const QString &Key, QVariant &Out)
{
    // Lets callers pass the result of get() unchecked. On false Out is untouched, so callers must
    // go by the return value.
    if (!Op)
        return false;
    if (const TField<O> *f = findField(Table, Key)) {
        Out = f->Get(*Op);
        return true;
    }
    return false;
}

template <class O>
bool setField(const std::vector<TField<O>> &Table, O *Op, const QString &Key, const QVariant &V)
{
    if (!Op)
        return false;
    // True means the key belongs to this table, not that a value changed: an hour mode without a
    // date also ends here.
    if (const TField<O> *f = findField(Table, Key)) {
        // A value that can't be read as an int becomes 0 and is stored as such.
        f->Set(*Op, V.toInt());
        return true;
    }
    return false;
}

// A digit-coded character: code minus "0".
int digitAt(const QString &S, int n)
{
    // In "305", position 2 holds code 53 and gives 5. Codes run on past "9", so ":" (58) gives 10.
    // A position outside the string gives -1.
    return n >= 0 && n < S.size() ? S[n].unicode() - 48 : -1;
}

bool isHouseModule(int m)
{
    // These five modules share the one option object in S.VadHouse, so a value written under 8 is
    // also what 21 reads.
    return m == 8 || m == 9 || m == 10 || m == 20 || m == 21;
}

TVadFateOp *fateOp(TDidIriz &S)
{
    return S.VadFate ? S.VadFate->VadFateOp.get() : nullptr;
}

TDateOp *natalDateOp(TDidIriz &S)
{
    // Each link may be null until a chart with a date exists, so the chain is tested in order
    // before the address is taken. The result points into the date and is not owned by the caller.
    if (!S.VadFate || !S.VadFate->MyData || !S.VadFate->MyData->FateDate)
        return nullptr;
    return &S.VadFate->MyData->FateDate->DateOp;
}

// The colour arrays of the chart options by key prefix ("BgSUS[Color]3").
TAlphaColor *colorSlot(TVadFateOp &F, const QString &Key)
{
    // Splits the key around the marker and gives the address of the colour, so reading and writing
    // share the same lookup and the same bounds.
    const qsizetype p = Key.indexOf(QLatin1String("[Color]"));
    if (p < 0)
        return nullptr;
    const QString name = Key.left(p);
    bool ok = false;
    // The marker is 7 characters long. For "BgSUS[Color]3" it starts at 5, so the name is "BgSUS"
    // and the text from 12 on gives 3. A key with nothing after the marker fails the conversion
    // and gives null.
    const int n = Key.mid(p + 7).toInt(&ok);
    if (!ok || n < 0)
        return nullptr;
    // Checks the number against the size of the array actually chosen, so one lambda serves arrays
    // of any length.
    auto pick = [n](auto &arr) -> TAlphaColor * { return n < int(arr.size()) ? &arr[n] : nullptr; };
    if (name == QLatin1String("BgDayWon")) return pick(F.BgDayWonColor);
    if (name == QLatin1String("BgSUS")) return pick(F.BgSUSColor);
    if (name == QLatin1String("BgWon")) return pick(F.BgWonColor);
    if (name == QLatin1String("Five")) return pick(F.FiveColor);
    if (name == QLatin1String("Gon")) return pick(F.GonColor);
    if (name == QLatin1String("FlowStar")) return pick(F.FlowStarColor);
    if (name == QLatin1String("C4")) return pick(F.C4Color);
    if (name == QLatin1String("C4Sect")) return pick(F.C4SectColor);
    return nullptr;
}

TAlphaColor *houseColor(TVadHouseOp &H, const QString &Key)
{
    // These keys carry no number, so the whole key is compared, marker included.
    if (Key == QLatin1String("Yun[Color]")) return &H.YunColor;
    if (Key == QLatin1String("Seat[Color]")) return &H.SeatColor;
    if (Key == QLatin1String("Toward[Color]")) return &H.TowardColor;
    if (Key == QLatin1String("UserSK[Color]")) return &H.UserSKColor;
    return nullptr;
}

QString *houseSymbol(TVadHouseOp &H, const QString &Key)
{
    // Gives the string itself rather than a position; both callers turn it into one through
    // NumSymbolStr.
    if (Key == QLatin1String("YunNumSymbol")) return &H.YunNumSymbol;
    if (Key == QLatin1String("SeatNumSymbol")) return &H.SeatNumSymbol;
    if (Key == QLatin1String("TowardNumSymbol")) return &H.TowardNumSymbol;
    if (Key == QLatin1String("GBStarNumSymbol")) return &H.GBStarNumSymbol;
    return nullptr;
}

// The twelve-by-eight check layers and the other per-star check arrays.
std::array<std::array<bool, 12>, GvMpTypeCount> *layerChecks(TVadFateOp &F, const QString &Prefix)
{
    // Returns the whole set of layers because the two directions differ: getGeneral reads layer 0,
    // while setGeneral writes the check into every layer.
    if (Prefix == QLatin1String("ShowBorshyh")) return &F.ShowBorshyh;
    if (Prefix == QLatin1String("ShowJC")) return &F.ShowJC;
    if (Prefix == QLatin1String("ShowSC")) return &F.ShowSC;
    return nullptr;
}

// The flow-star layer of "ShowFlowStar1", "ShowFlowStar3" .. "ShowFlowStar7", else -1.
int flowLayer(const QString &Prefix)
{
    // The fixed part has 12 characters, so 13 leaves room for exactly one digit. "ShowFlowStar3"
    // gives 3, while "ShowFlowStar2" and "ShowFlowStar34" give -1.
    if (!Prefix.startsWith(QLatin1String("ShowFlowStar")) || Prefix.size() != 13)
        return -1;
    const int l = Prefix.back().unicode() - '0';
    return l == 1 || (l >= 3 && l <= 7) ? l : -1;
}

QString *proDataList(TVadFateOp &F)
{
    // Guards the two globals, which start at -1, before they index the 12 by 14 table.
    if (NowProDataDG < 0 || NowProDataDG >= 12 || NowProDataID < 0 || NowProDataID >= 14)
        return nullptr;
    return &F.ProData[NowProDataDG][NowProDataID];
}

int fontScaleChoice(float s)
{
    // Keeps rounding from dropping a scale one step: a stored 1.2 that came out slightly low still
    // passes the limit of 1.1999 and gives 2. Values in between go down, so 1.15 gives 1.
    constexpr float e = 0.0001f;
    if (s < 1.1f - e) return 0;
    if (s < 1.2f - e) return 1;
    if (s < 1.3f - e) return 2;
    return 3;
}

int htmlScaleChoice(float s)
{
    // The tests run from the largest scale down and the first that fits wins, so 1.3 gives 3, the
    // place of 1.25. The numbers are positions in kScale in setGeneral; change both together.
    constexpr float e = 0.0001f;
    if (s >= 2.0f - e) return 6;
    if (s >= 1.75f - e) return 5;
    if (s >= 1.5f - e) return 4;
    if (s >= 1.25f - e) return 3;
    if (s >= 1.0f - e) return 2;
    if (s >= 0.9f - e) return 1;
    if (s >= 0.8f - e) return 0;
    // A scale below 0.8 reads as the place of 1.0, not as the smallest one, so 0.5 gives 2.
    return 2;
}

// The steps run from system options to natal date to chart options, and the first that knows the
// key answers. Keep the order the same as in setGeneral, or a key could be read from one object
// and written to another.
QVariant getGeneral(TDidIriz &S, const QString &Key)
{
    QVariant v;
    const QString prefix = OpKeyPrefix(Key);
    const int n = OpKeyNum(Key);
    if (TSysOp *sys = S.SysOp.get()) {
        if (getField(sysFields(), sys, Key, v))
            return v;
        // The stored count is one more than the option's value: a stored 1 reads as 0, and
        // setGeneral adds the 1 back.
        if (Key == QLatin1String("FindYearDays")) return sys->FindYearDays - 1;
        if (Key == QLatin1String("LangID")) return sys->LangID;
        if (Key == QLatin1String("FontScale")) return fontScaleChoice(sys->FontScale);
        if (Key == QLatin1String("HtmlViewScale")) return htmlScaleChoice(sys->HtmlViewScale);
        if (prefix == QLatin1String("SysFont"))
            return n >= 0 && n < int(sys->Font.size()) ? QVariant(sys->Font[n]) : kNone;
    }
    // Without a natal date these two keys match nothing further down and end as -1.
    if (TDateOp *d = natalDateOp(S)) {
        if (Key == QLatin1String("MainGonMode")) return int(d->MainGonMode());
        if (Key == QLatin1String("BodyGonMode")) return int(d->BodyGonMode());
    }
    TVadFateOp *f = fateOp(S);
    if (!f)
        return kNone;
    if (getField(fateFields(), f, Key, v))
        return v;
    // Returned as unsigned, so a colour with its top bit set does not turn into a negative number.
    if (TAlphaColor *c = colorSlot(*f, Key))
        return uint(*c);
    if (Key == QLatin1String("Change4Symbol")) return symbolGet(f->Change4Symbol, Change4SymbolStr);
    if (Key == QLatin1String("GoodBadSymbol")) return symbolGet(f->GoodBadSymbol, GoodBadSymbolStr);
    if (Key == QLatin1String("ProSymbol")) {
        const int i = symbolGet(f->ProSymbol, ProSymbolStr);
        // A text outside the list reads as one past the last position: with five entries, -1
        // becomes 5. symbolSet ignores that position, so writing it back keeps the custom text.
        return i >= 0 ? i : int(ProSymbolStr.size());
    }
    // The keys below index arrays with n. This check covers the lower bound, which is why most of
    // them test only the upper one.
    if (n < 0)
        return kNone;
    if (prefix == QLatin1String("DgHideData"))
        return n < int(f->DgHideData.size()) ? QVariant(f->DgHideData[n]) : kNone;
    if (prefix == QLatin1String("GodShow"))
        return n < int(f->GodShow.size()) ? QVariant(int(f->GodShow[n])) : kNone;
    // Reads a column: character n of each string in Change4Data, with "0" where a string is too
    // short, so the places stay aligned. For "ABC", "DEF", "GH" and "IJK", n = 2 gives "CF0K".
    if (prefix == QLatin1String("C4")) {
        QString s;
        for (const QString &c4 : f->Change4Data)
            s += n < c4.size() ? c4[n] : QChar(u'0');
        return s;
    }
    if (prefix == QLatin1String("TK")) return digitAt(f->TKData, n);
    if (prefix == QLatin1String("TU")) return digitAt(f->TUData, n);
    // A star is stored as the character with code n + 48, so star 12 is "<" (60). Being in the
    // selected list reads as 1, being absent as 0.
    if (prefix == QLatin1String("ProDataStar")) {
        const QString *list = proDataList(*f);
        return list ? QVariant(int(list->contains(QChar(char16_t(n + 48))))) : kNone;
    }
    if (prefix == QLatin1String("ShowStar"))
        return n < int(f->ShowStar.size()) ? QVariant(int(f->ShowStar[n])) : kNone;
    // Layer 0 stands for all of them, since setGeneral writes the same check to each layer.
    if (auto *layers = layerChecks(*f, prefix))
        return n < 12 ? QVariant(int((*layers)[0][n])) : kNone;
    if (prefix == QLatin1String("ShowMiscStar"))
        return n < 31 ? QVariant(int(f->ShowMiscStar[0][n])) : kNone;
    if (const int l = flowLayer(prefix); l >= 0)
        return n < 16 ? QVariant(int(f->ShowFlowStar[l][n])) : kNone;
    if (prefix == QLatin1String("GvItemShowPos"))
        return n < int(f->GvItemShowPos.size()) ? QVariant(int(f->GvItemShowPos[n])) : kNone;
    // The number is used as the index unchanged and starts at 1, so entry 0 can't be reached by
    // key.
    if (prefix == QLatin1String("GB81"))
        return n >= 1 && n <= 81 ? QVariant(int(f->GoodBad81[n])) : kNone;
    return kNone;
}

void setGeneral(TDidIriz &S, const QString &Key, const QVariant &V)
{
    const QString prefix = OpKeyPrefix(Key);
    const int n = OpKeyNum(Key);
    // Becomes 0 when the value is not a number; branches that take text or a colour read V again
    // in their own way.
    const int iv = V.toInt();
    if (TSysOp *sys = S.SysOp.get()) {
        if (setField(sysFields(), sys, Key, V))
            return;
        if (Key == QLatin1String("FindYearDays")) {
            sys->FindYearDays = iv + 1;
            return;
        }
        if (Key == QLatin1String("LangID")) {
            // Setting the current language again must not ask for a restart. The new id is handed
            // to UpdateLangID, not stored in this branch.
            if (iv != sys->LangID) {
                sys->RestartSoft = true;
                S.UpdateLangID(iv);
            }
            return;
        }
        if (Key == QLatin1String("FontScale")) {
            // Choices 0 to 3 give 1.0, 1.1, 1.2 and 1.3; any other number falls back to 1.0.
            const float s = iv >= 0 && iv <= 3 ? 1.0f + 0.1f * float(iv) : 1.0f;
            // Compared with a tolerance because the scale is computed in floats. An unchanged
            // choice then neither raises UpdateFontScale nor overwrites the previous scale.
            if (std::fabs(s - sys->FontScale) > 0.0001f) {
                // Must come before the next assignment, or the previous scale would be lost.
                sys->FontScaleLast = sys->FontScale;
                sys->FontScale = s;
                sys->UpdateFontScale = true;
            }
            return;
        }
        if (Key == QLatin1String("HtmlViewScale")) {
            // The order matches the results of htmlScaleChoice: choice 3 stores 1.25, which reads
            // back as 3.
            static constexpr float kScale[] = {0.8f, 0.9f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f};
            // Unlike the font scale, a choice out of range keeps the current value.
            if (iv >= 0 && iv <= 6)
                sys->HtmlViewScale = kScale[iv];
            return;
        }
        if (prefix == QLatin1String("SysFont")) {
            if (n >= 0 && n < int(sys->Font.size()))
                sys->Font[n] = V.toString();
            return;
        }
    }
    if (TDateOp *d = natalDateOp(S)) {
        if (Key == QLatin1String("MainGonMode")) return d->SetMainGonMode(quint16(iv));
        if (Key == QLatin1String("BodyGonMode")) return d->SetBodyGonMode(quint16(iv));
    }
    TVadFateOp *f = fateOp(S);
    if (!f)
        return;
    if (setField(fateFields(), f, Key, V))
        return;
    // Read as 64 bits and cut to the low 32, since a colour such as 0xFF000000 (4278190080) is
    // above the largest int and iv can't carry it.
    if (TAlphaColor *c = colorSlot(*f, Key)) {
        *c = TAlphaColor(V.toULongLong() & 0xFFFFFFFFu);
        return;
    }
    if (Key == QLatin1String("Change4Symbol")) return symbolSet(f->Change4Symbol, Change4SymbolStr, iv);
    if (Key == QLatin1String("GoodBadSymbol")) return symbolSet(f->GoodBadSymbol, GoodBadSymbolStr, iv);
    if (Key == QLatin1String("ProSymbol")) return symbolSet(f->ProSymbol, ProSymbolStr, iv); // custom: unchanged
    if (n < 0)
        return;
    if (prefix == QLatin1String("DgHideData")) {
        if (n < int(f->DgHideData.size()))
            f->DgHideData[n] = V.toString();
    } else if (prefix == QLatin1String("GodShow")) {
        if (n < int(f->GodShow.size()))
            f->GodShow[n] = iv != 0;
    } else if (prefix == QLatin1String("C4")) {
        const QString s = V.toString();
        // Undoes the "C4" read: character k goes to position n of string k. "AB" changes only the
        // first two strings. Strings are not lengthened, so the "0" the read gave for a short one
        // is dropped here.
        for (int k = 0; k < 4 && k < s.size(); ++k)
            if (n < f->Change4Data[k].size())
                f->Change4Data[k][n] = s[k];
    } else if (prefix == QLatin1String("TK") || prefix == QLatin1String("TU")) {
        QString &s = prefix == QLatin1String("TK") ? f->TKData : f->TUData;
        // Keeps a -1 from digitAt from being stored as "/" (code 47). Position n must already
        // exist, since the string does not grow.
        if (n < s.size() && iv >= 0)
            s[n] = QChar(char16_t(iv + 48));
    } else if (prefix == QLatin1String("ProDataStar")) {
        // The list only grows here: a nonzero value appends the star, zero leaves the list as it
        // is, and a repeated write puts the star in twice, which still reads as 1.
        if (QString *list = proDataList(*f); list && iv != 0)
            *list += QChar(char16_t(n + 48));
    } else if (prefix == QLatin1String("ShowStar")) {
        if (n < int(f->ShowStar.size()))
            f->ShowStar[n] = iv != 0;
    } else if (auto *layers = layerChecks(*f, prefix)) {
        // The check goes into every layer at once, which keeps layer 0, the one getGeneral reads,
        // true for the rest.
        if (n < 12)
            for (auto &layer : *layers)
                layer[n] = iv != 0;
    } else if (prefix == QLatin1String("ShowMiscStar")) {
        if (n < 31)
            f->ShowMiscStar[0][n] = iv != 0;
    } else if (const int l = flowLayer(prefix); l >= 0) {
        // Here the layer is part of the key, so a write changes that one layer alone.
        if (n < 16)
            f->ShowFlowStar[l][n] = iv != 0;
    } else if (prefix == QLatin1String("GvItemShowPos")) {
        if (n < int(f->GvItemShowPos.size()))
            f->GvItemShowPos[n] = quint8(iv);
    } else if (prefix == QLatin1String("GB81")) {
        if (n >= 1 && n <= 81)
            f->GoodBad81[n] = quint8(iv);
    }
}

} // namespace

// The result is -1 for whatever can't be found, so callers need not test first whether a module
// exists.
QVariant GetOpVar(TDidIriz &S, int OpDidIriz, const QString &Key)
{
    QVariant v;
    switch (OpDidIriz) {
    case 4:
        return S.VadSelday && getField(seldayFields(), S.VadSelday->VadSeldayOp.get(), Key, v) ? v : kNone;
    case 5:
        // These two belong to the system options though they are asked for under this module. They
        // are tested first, so they work even when S.VadDivin is null.
        if (S.SysOp && Key == QLatin1String("ShowDivinFGOrder")) return S.SysOp->ShowDivinFGOrder;
        if (S.SysOp && Key == QLatin1String("GetDivin6Type")) return S.SysOp->GetDivin6Type;
        return S.VadDivin && getField(divinFields(), S.VadDivin->VadDivinOp.get(), Key, v) ? v : kNone;
    case 15:
        // The same stored value as under module 5; a write through either module shows in both.
        if (S.SysOp && Key == QLatin1String("ShowDivinFGOrder")) return S.SysOp->ShowDivinFGOrder;
        // The two symbols are separate strings, each with a list of its own, so a position in one
        // list means nothing in the other.
        if (S.VadPlum && Key == QLatin1String("PlumGoodBadSymbol"))
            return symbolGet(S.VadPlum->VadPlumOp->GoodBadSymbol[0], GoodBadSymbolStr);
        if (S.VadPlum && Key == QLatin1String("PlumGoodBadSymbol1"))
            return symbolGet(S.VadPlum->VadPlumOp->GoodBadSymbol[1], GoodBadSymbol1Str);
        return S.VadPlum && getField(plumFields(), S.VadPlum->VadPlumOp.get(), Key, v) ? v : kNone;
    case 16:
        return S.VadBgDivin && getField(bgDivinFields(), S.VadBgDivin->VadBgDivinOp.get(), Key, v) ? v : kNone;
    case 2:
        return S.VadCMDJ && getField(cmdjFields(), S.VadCMDJ->VadCMDJOp, Key, v) ? v : kNone;
    case 11:
        return S.VadGold && getField(goldFields(), S.VadGold->VadGoldOp.get(), Key, v) ? v : kNone;
    case 12:
        return S.VadSixz && getField(sixzFields(), S.VadSixz->VadSixzOp.get(), Key, v) ? v : kNone;
    default: break;
    }
    // None of the house numbers has a case above, so they arrive here through the default.
    if (isHouseModule(OpDidIriz)) {
        if (!S.VadHouse)
            return kNone;
        TVadHouseOp &h = *S.VadHouse->VadHouseOp;
        if (getField(houseFields(), &h, Key, v))
            return v;
        // Read from HouseDate_ alone; SetOpVar writes the mode to FlowDate_ as well.
        if (Key == QLatin1String("HouseHourMode"))
            return h.HouseDate_ ? QVariant(int(h.HouseDate_->DateOp.HourMode())) : kNone;
        if (QString *sym = houseSymbol(h, Key))
            return symbolGet(*sym, NumSymbolStr);
        if (TAlphaColor *c = houseColor(h, Key))
            return uint(*c);
        // The suffix must be two digits from 1 to 9: "37" reads row 3, column 7, while "3" or "07"
        // gives -1.
        if (OpKeyPrefix(Key) == QLatin1String("Star99Doc")) {
            const QString s = OpKeySuffix(Key);
            const int a = s.size() == 2 ? s[0].unicode() - '0' : -1, b = s.size() == 2 ? s[1].unicode() - '0' : -1;
            return a >= 1 && a <= 9 && b >= 1 && b <= 9 ? QVariant(h.Star99Doc[a][b]) : kNone;
        }
        // House modules stop here, so a system or chart key asked for under them reads -1 instead
        // of reaching getGeneral.
        return kNone;
    }
    return getGeneral(S, Key);
}

// Mirrors GetOpVar branch by branch. Nothing is returned, so a caller that must know whether a
// value was taken has to read it back.
void SetOpVar(TDidIriz &S, int OpDidIriz, const QString &Key, const QVariant &V)
{
    switch (OpDidIriz) {
    case 4:
        if (S.VadSelday)
            setField(seldayFields(), S.VadSelday->VadSeldayOp.get(), Key, V);
        return;
    case 5:
        if (S.SysOp && Key == QLatin1String("ShowDivinFGOrder")) { S.SysOp->ShowDivinFGOrder = V.toInt(); return; }
        if (S.SysOp && Key == QLatin1String("GetDivin6Type")) { S.SysOp->GetDivin6Type = V.toInt(); return; }
        if (S.VadDivin)
            setField(divinFields(), S.VadDivin->VadDivinOp.get(), Key, V);
        return;
    case 15:
        // Written before the test of S.VadPlum, so this system option is stored even without that
        // module.
        if (S.SysOp && Key == QLatin1String("ShowDivinFGOrder")) { S.SysOp->ShowDivinFGOrder = V.toInt(); return; }
        if (!S.VadPlum)
            return;
        // symbolSet returns nothing; the return just ends the case so the key does not go on to
        // plumFields.
        if (Key == QLatin1String("PlumGoodBadSymbol"))
            return symbolSet(S.VadPlum->VadPlumOp->GoodBadSymbol[0], GoodBadSymbolStr, V.toInt());
        if (Key == QLatin1String("PlumGoodBadSymbol1"))
            return symbolSet(S.VadPlum->VadPlumOp->GoodBadSymbol[1], GoodBadSymbol1Str, V.toInt());
        setField(plumFields(), S.VadPlum->VadPlumOp.get(), Key, V);
        return;
    case 16:
        if (S.VadBgDivin)
            setField(bgDivinFields(), S.VadBgDivin->VadBgDivinOp.get(), Key, V);
        return;
    case 2:
        if (S.VadCMDJ)
            setField(cmdjFields(), S.VadCMDJ->VadCMDJOp, Key, V);
        return;
    case 11:
        if (S.VadGold)
            setField(goldFields(), S.VadGold->VadGoldOp.get(), Key, V);
        return;
    case 12:
        if (S.VadSixz)
            setField(sixzFields(), S.VadSixz->VadSixzOp.get(), Key, V);
        return;
    default: break;
    }
    if (isHouseModule(OpDidIriz)) {
        if (!S.VadHouse)
            return;
        TVadHouseOp &h = *S.VadHouse->VadHouseOp;
        if (setField(houseFields(), &h, Key, V))
            return;
        if (Key == QLatin1String("HouseHourMode")) {
            // Both dates get the mode so that they count hours the same way; a null one is
            // skipped, and the other is still set.
            for (TVadDate *d : {h.HouseDate_, h.FlowDate_})
                if (d)
                    d->DateOp.SetHourMode(quint16(V.toInt()));
        } else if (QString *sym = houseSymbol(h, Key)) {
            symbolSet(*sym, NumSymbolStr, V.toInt());
        } else if (TAlphaColor *c = houseColor(h, Key)) {
            *c = TAlphaColor(V.toULongLong() & 0xFFFFFFFFu);
        }
        return; // Star99Doc rows are written by the memo dialog
    }
    setGeneral(S, Key, V);
}
