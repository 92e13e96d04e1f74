/*
 * Lets scripts read and write the options of the program and its engines by dotted name. resolve
 * splits a name into section, key and evaluated indexes, and puts them with the value into a
 * TCall. The section then looks the key up in its table, whose entries lead to a field of the
 * option object, and readRef or writeRef converts by the field's storage type. After a write the
 * section brings its options into range or recalculates what depends on them. Date options take a
 * path of their own through getters and setters.
 */
#include "script/objects/ProgSoftOp.h"
#include "calendar/Date.h"
#include "engines/FateOp.h"
#include "engines/cmdj/FateCMDJ.h"
#include "engines/cmdj/FateCMDJOp.h"
#include "engines/cmdj/FateCMDJRec.h"
#include "engines/divin/FateBgDivin.h"
#include "engines/divin/FateDivin.h"
#include "engines/divin/FateDivinRec.h"
#include "engines/divin/FateGvDivin.h"
#include "engines/fate/FateFate.h"
#include "engines/gold/FateGold.h"
#include "engines/house/FateHouse.h"
#include "engines/house/FateHouseOp.h"
#include "engines/house/FateHouseRec.h"
#include "engines/selday/FateSelday.h"
#include "engines/selday/FateSeldayOp.h"
#include "engines/sixz/FateSixz.h"
#include "foundation/Consts.h"
#include "foundation/VadMath.h"
#include "foundation/XML.h"
#include "script/eval/ProgChain.h"
#include "script/objects/ProgNetDataObject.h"
#include "script/objects/ProgObjectHost.h"
#include "script/objects/ProgSoftOpHost.h"
#include "script/resolvers/ProgDivinQuery.h"
#include "script/resolvers/ProgGoldSixz.h"
#include "script/runner/Prog.h"
#include <QtCore/QRegularExpression>
#include <algorithm>
#include <array>
#include <climits>
#include <functional>

TProgSoftOpHost &ProgSoftOpHost(TVadProg &Prog)
{
    // Succeeds when the runner's host also derives from TProgSoftOpHost; otherwise one shared
    // default object answers for every program.
    if (auto *h = dynamic_cast<TProgSoftOpHost *>(&Prog.Host()))
        return *h;
    static TProgSoftOpHost Defaults;
    return Defaults;
}

namespace progsoftop {

// How a key reads and writes.
enum TOpKind : quint8 {
    // okInt, okText and okReal are not told apart by readRef and writeRef: the storage type of the
    // field decides the conversion.
    okInt,      // integer
    okFlag,     // read as 0 or 1, written through a Boolean conversion
    okBool,     // read as a Boolean
    okText,
    okReal,
    // Read and written like an integer; runSys looks at the kind after the write and runs both
    // analyses.
    okWord,     // integer; the name and company analyses follow
    okDocText,  // read 1 when the field is 1, else 0
    okMemoEdit, // read 1 when the field is not 0, else 0
    okLang,     // written through the language switch
    okPassword, // never read back, never written
    okHide,     // hidden-stem order of a branch, normalised
    // In the engine sections this kind and the next three are not looked at: runCommon recognises
    // the four keys by their text.
    okSave,     // read 0; write saves
    okDefault,  // read 0; write resets
    okShow,     // the shown option set: loads, then stores its number
    okPrint,    // the printed option set
};

// A field of an option object as its storage type.
struct TOpRef {
    enum Type : quint8 { U8, U16, I32, Bool, Text, F64, F32 } T;
    // Points into the option object and does not own it, so a TOpRef must not outlive that object.
    void *P;
};
// The overloads choose the type tag from the declared type of the field. Since they take non-const
// references, a field of another type fails to compile instead of being converted.
TOpRef Ref(quint8 &v) { return {TOpRef::U8, &v}; }
TOpRef Ref(int &v) { return {TOpRef::I32, &v}; }
TOpRef Ref(bool &v) { return {TOpRef::Bool, &v}; }
TOpRef Ref(QString &v) { return {TOpRef::Text, &v}; }
TOpRef Ref(double &v) { return {TOpRef::F64, &v}; }
TOpRef Ref(float &v) { return {TOpRef::F32, &v}; }

// Number of bracketed indexes and the accepted range of each.
struct TOpIdx {
    int N = 0;
    // Both limits are inclusive.
    std::array<int, 3> Lo{}, Hi{};
};
// The argument is the highest index, not the number of entries: I1(3) accepts 0 to 3.
constexpr TOpIdx I1(int Hi) { return {1, {0, 0, 0}, {Hi, 0, 0}}; }
constexpr TOpIdx I2(int Hi0, int Hi1) { return {2, {0, 0, 0}, {Hi0, Hi1, 0}}; }

template <class T>
struct TOpKey {
    const char16_t *Key;
    TOpKind Kind;
    // Gives the field for up to three indexes. It stays null for keys that are handled before any
    // field is touched, and runKey passes over those.
    TOpRef (*Field)(T &, int, int, int) = nullptr;
    TOpIdx Idx{};
};

// Makes a lambda without captures, which converts to the function pointer in TOpKey. The
// expression may use a, b and c as indexes; unused ones arrive as 0, and indexesFit has checked
// the others before the call.
#define OPF(T, expr)                                                                                                   \
    [](T &o, int a, int b, int c) -> TOpRef {                                                                          \
        Q_UNUSED(a); Q_UNUSED(b); Q_UNUSED(c);                                                                       \
        return Ref(o.expr);                                                                                            \
    }

// The four keys every engine section starts with.
#define OP_COMMON(T) {u"存檔", okSave}, {u"預設", okDefault}, {u"顯示參數", okShow}, {u"列印參數", okPrint}

using TSys = TProgSysOp;
// These fields belong to a copy taken from the host, so a write takes effect when runSys hands the
// copy back. 密碼 has no field, which keeps the table itself from reaching it.
constexpr TOpKey<TSys> SysKeys[] = {
    {u"存檔", okSave},
    {u"預設", okDefault},
    {u"語言", okLang, OPF(TSys, LangID)},
    {u"密碼", okPassword},
    {u"列印顏色", okInt, OPF(TSys, PrintColorMode)},
    {u"字型", okText, OPF(TSys, Font[a]), I1(3)},
    {u"抬頭", okText, OPF(TSys, MpTitle)},
    {u"地址", okText, OPF(TSys, MpAddress[a]), I1(4)},
    {u"命盤顯示參數", okInt, OPF(TSys, MpOpSectSrn)},
    {u"命盤列印參數", okInt, OPF(TSys, MpOpSectPrn)},
    {u"四柱順序", okInt, OPF(TSys, ShowFGOrder)},
    {u"行運柱順序", okInt, OPF(TSys, ShowFlowFGOrder)},
    {u"行運順序", okInt, OPF(TSys, ShowFlowOrder)},
    {u"週始日", okInt, OPF(TSys, StartOfWeek)},
    {u"年代", okInt, OPF(TSys, EraMode)},
    {u"民國相容", okFlag, OPF(TSys, TaiwanYear)},
    {u"農曆日期", okInt, OPF(TSys, ShowMpDate0)},
    {u"公元標題", okText, OPF(TSys, DateTypeCLShowStr[a]), I1(1)},
    {u"民國標題", okText, OPF(TSys, DateTypeTWShowStr[a]), I1(1)},
    {u"文字筆劃", okWord, OPF(TSys, UseWordStroke)},
    {u"文字簡繁", okWord, OPF(TSys, UseWordTS)},
    {u"文字五行", okWord, OPF(TSys, UseWordFive)},
    {u"納音五行", okInt, OPF(TSys, UseWordFiveSound)},
    {u"解說底圖", okInt, OPF(TSys, DocBackImage)},
    {u"解說純文", okDocText, OPF(TSys, DocText)},
    {u"備註純文", okMemoEdit, OPF(TSys, MemoEdit)},
    {u"顯示命理程式", okFlag, OPF(TSys, ShowProg)},
    {u"顯示標題程式", okFlag, OPF(TSys, ShowProgLabel)},
};

using TFate = TVadFateOpFields;
// BgKeys, GvKeys and NameKeys bind fields of one shared object. The same key can mean different
// fields: 子時排法 is BgHourMode here and GvHourMode in GvKeys.
constexpr TOpKey<TFate> BgKeys[] = {
    OP_COMMON(TFate),
    {u"子時排法", okInt, OPF(TFate, BgHourMode)},
    {u"八字秤骨排法", okInt, OPF(TFate, BgWeightMode)},
    {u"八字長生排法", okInt, OPF(TFate, BgLive12Mode)},
    {u"年齡排法", okInt, OPF(TFate, AgeMode)},
    {u"喜用排法", okInt, OPF(TFate, BgLayoutWonSUSMode)},
    {u"太歲排法", okInt, OPF(TFate, TaiSacMode)},
    {u"羊刃排法", okInt, OPF(TFate, YangRenMode)},
    {u"神煞排法", okInt, OPF(TFate, DgGodMode)},
    {u"神煞支對支", okInt, OPF(TFate, Dg2DgGodMode)},
    {u"大運陰陽排法", okInt, OPF(TFate, IYMode)},
    {u"大運歲數排法", okInt, OPF(TFate, BgBigMode)},
    {u"大運排法", okInt, OPF(TFate, BgBigYearMode)},
    {u"先天體檢排法", okInt, OPF(TFate, BgBodyMode)},
    {u"顯示孤寡", okInt, OPF(TFate, ShowGuGuaMode)},
    {u"藏干位置", okInt, OPF(TFate, DgHidePos)},
    {u"藏干", okHide, OPF(TFate, DgHideData[a]), I1(11)},
    {u"十星$", okText, OPF(TFate, TenStarShowStr[a]), I1(9)},
    {u"長生$", okText, OPF(TFate, CSShowStr[a]), I1(11)},
    {u"歲宮$", okText, OPF(TFate, TaisaGonShowStr[a][b]), I2(1, 11)},
    {u"太歲$", okText, OPF(TFate, TaisaShowStr[a][b]), I2(1, 11)},
    {u"神煞$", okText, OPF(TFate, GodShowStr[a]), I1(51)},
    {u"神煞顯示", okInt, OPF(TFate, GodShow[a]), I1(51)},
};

// 旺度 takes two indexes, 0 to 11 and 0 to 13, and 四化 takes one; the forms with "$" are separate
// keys with fields of their own.
constexpr TOpKey<TFate> GvKeys[] = {
    OP_COMMON(TFate),
    {u"子時排法", okInt, OPF(TFate, GvHourMode)},
    {u"閏月處理", okInt, OPF(TFate, EMMode)},
    {u"宮位用閏", okInt, OPF(TFate, EMGon)},
    {u"月系用閏", okInt, OPF(TFate, EMMonthStar)},
    {u"加閏起紫", okInt, OPF(TFate, GvEMSum)},
    {u"節氣排盤", okInt, OPF(TFate, MPJHMode)},
    {u"宮位斗君論節氣", okInt, OPF(TFate, MPJHGonDG)},
    {u"命主排法", okInt, OPF(TFate, MainMasMode)},
    {u"身主排法", okInt, OPF(TFate, BodyMasMode)},
    {u"命局排法", okInt, OPF(TFate, FiveBoardMode)},
    {u"大限排法", okInt, OPF(TFate, GvBigMode)},
    {u"大限宮干排法", okInt, OPF(TFate, GvBigTGMode)},
    {u"大限間隔", okInt, OPF(TFate, BigStep)},
    {u"小限排法", okInt, OPF(TFate, SmallMode)},
    {u"童限排法", okInt, OPF(TFate, BabyMode)},
    {u"本命四化排法", okInt, OPF(TFate, MainChange4Mode)},
    {u"行運四化排法", okInt, OPF(TFate, Change4Mode)},
    {u"羊陀排法", okInt, OPF(TFate, YangTwoMode)},
    {u"火鈴排法", okInt, OPF(TFate, MarsStarMode)},
    {u"天馬排法", okInt, OPF(TFate, TMStarMode)},
    {u"天空排法", okInt, OPF(TFate, SkyStarMode)},
    {u"解神排法", okInt, OPF(TFate, ShienShernMode)},
    {u"歲破排法", okInt, OPF(TFate, SueyPohMode)},
    {u"博士排法", okInt, OPF(TFate, BorshyhMode)},
    {u"傷使排法", okInt, OPF(TFate, SSMode)},
    {u"恩光排法", okInt, OPF(TFate, NKStarMode)},
    {u"截空排法", okInt, OPF(TFate, JKStarMode)},
    {u"旬空排法", okInt, OPF(TFate, SKStarMode)},
    {u"長生排法", okInt, OPF(TFate, LongLifeMode)},
    {u"長生順逆", okInt, OPF(TFate, LongLifeFlowMode)},
    {u"歲星排法", okInt, OPF(TFate, SCStarMode)},
    {u"玄真奇門", okInt, OPF(TFate, Bg5Mode)},
    {u"天魁排法", okText, OPF(TFate, TKData)},
    {u"天鉞排法", okText, OPF(TFate, TUData)},
    {u"流年排法", okInt, OPF(TFate, FlowYearMode)},
    {u"流月排法", okInt, OPF(TFate, FlowMonthMode)},
    {u"行運節氣", okInt, OPF(TFate, FlowMPJHMode)},
    {u"玄空天地人", okInt, OPF(TFate, UseGvSK)},
    {u"四化", okText, OPF(TFate, Change4Data[a]), I1(3)},
    {u"四化$", okText, OPF(TFate, Change4Symbol)},
    {u"旺度", okText, OPF(TFate, ProData[a][b]), I2(11, 13)},
    {u"旺度$", okText, OPF(TFate, ProSymbol)},
    {u"星曜順序", okInt, OPF(TFate, StarShowOrder[a]), I1(95)},
};

// 筆劃吉凶 accepts 1 to 81, so index 0 does not fit: a read of it gives 0 and a write is dropped.
constexpr TOpKey<TFate> NameKeys[] = {
    OP_COMMON(TFate),
    {u"五行排法", okInt, OPF(TFate, FiveMode)},
    {u"筆劃循環排法", okInt, OPF(TFate, NumCycleMode)},
    {u"姓名格局算法", okInt, OPF(TFate, NameLayoutMode)},
    {u"複姓人格排法", okInt, OPF(TFate, SurMode)},
    {u"外格排法", okInt, OPF(TFate, OutMode)},
    {u"名卦排法", okInt, OPF(TFate, DivinMode)},
    {u"吉凶$", okText, OPF(TFate, GoodBadSymbol)},
    // The table is kept by stroke number: entry 0 is unused.
    {u"筆劃吉凶", okInt, OPF(TFate, GoodBad81[a]), {1, {1, 0, 0}, {81, 0, 0}}},
    {u"顯示文字", okInt, OPF(TFate, ShowWord)},
    {u"顯示文字部首", okInt, OPF(TFate, ShowWordRadical)},
    {u"顯示文字納音", okInt, OPF(TFate, ShowWordFive)},
};

constexpr TOpKey<TVadDivinOp> DivinKeys[] = {
    OP_COMMON(TVadDivinOp),
    {u"年齡排法", okInt, OPF(TVadDivinOp, AgeMode)},
    {u"三數排法", okInt, OPF(TVadDivinOp, Divin3Mode)},
    {u"時間卦排法", okInt, OPF(TVadDivinOp, TimeMode)},
    {u"變爻排法", okInt, OPF(TVadDivinOp, TimeChgMode)},
    {u"長生排法", okInt, OPF(TVadDivinOp, Live12Mode)},
    {u"伏神排法", okInt, OPF(TVadDivinOp, FstMode)},
    {u"納甲排法", okInt, OPF(TVadDivinOp, TgDgMode)},
    {u"變卦六親排法", okInt, OPF(TVadDivinOp, IntimateChgMode)},
    {u"體用吉凶排法", okInt, OPF(TVadDivinOp, PlumGoodBadMode)},
    {u"顯示五行顏色", okInt, OPF(TVadDivinOp, ShowFiveColor)},
    {u"顯示爻符", okInt, OPF(TVadDivinOp, ShowBitMode)},
    {u"顯示裝卦干", okInt, OPF(TVadDivinOp, ShowTG)},
    {u"顯示六親", okInt, OPF(TVadDivinOp, ShowIntimateMode)},
    {u"顯示六獸", okInt, OPF(TVadDivinOp, ShowAnimailMode)},
};

// Many keys repeat those of DivinKeys but belong to another option object, so a write here leaves
// the other section unchanged.
constexpr TOpKey<TVadPlumOp> PlumKeys[] = {
    OP_COMMON(TVadPlumOp),
    {u"年齡排法", okInt, OPF(TVadPlumOp, AgeMode)},
    {u"二數排法", okInt, OPF(TVadPlumOp, Divin2Mode)},
    {u"三數排法", okInt, OPF(TVadPlumOp, Divin3Mode)},
    {u"長生排法", okInt, OPF(TVadPlumOp, Live12Mode)},
    {u"伏神排法", okInt, OPF(TVadPlumOp, FstMode)},
    {u"納甲排法", okInt, OPF(TVadPlumOp, TgDgMode)},
    {u"變卦六親排法", okInt, OPF(TVadPlumOp, IntimateChgMode)},
    {u"體用吉凶排法", okInt, OPF(TVadPlumOp, PlumGoodBadMode)},
    {u"顯示五行顏色", okInt, OPF(TVadPlumOp, ShowFiveColor)},
    {u"顯示爻符", okInt, OPF(TVadPlumOp, ShowBitMode)},
    {u"顯示裝卦干", okInt, OPF(TVadPlumOp, ShowTG)},
    {u"顯示六親", okInt, OPF(TVadPlumOp, ShowIntimateMode)},
    {u"顯示六獸", okInt, OPF(TVadPlumOp, ShowAnimailMode)},
    {u"互卦順序", okInt, OPF(TVadPlumOp, ShowFKSwap)},
    {u"顯示吉凶", okText, OPF(TVadPlumOp, GoodBadSymbol[a]), I1(1)},
};

constexpr TOpKey<TVadGvDivinOp> GvDivinKeys[] = {
    OP_COMMON(TVadGvDivinOp),
    {u"年齡排法", okInt, OPF(TVadGvDivinOp, AgeMode)},
};

using TCMDJ = TVadCMDJOp;
// 排盤排法 and 天盤排法 are two names for the same field, so a write to one is read back through the
// other.
constexpr TOpKey<TCMDJ> CMDJKeys[] = {
    OP_COMMON(TCMDJ),
    {u"年齡排法", okInt, OPF(TCMDJ, AgeMode)},
    {u"年盤定局", okInt, OPF(TCMDJ, YearInnMode)},
    {u"月盤定局", okInt, OPF(TCMDJ, MonthInnMode)},
    {u"日盤定局", okInt, OPF(TCMDJ, DayInnMode)},
    {u"時盤定局", okInt, OPF(TCMDJ, InnMode)},
    {u"置閏天數", okReal, OPF(TCMDJ, InnDay)},
    {u"中宮排法", okInt, OPF(TCMDJ, Gon5Mode)},
    {u"八門排法", okInt, OPF(TCMDJ, DoorMode)},
    {u"九星排法", okInt, OPF(TCMDJ, CMDJStar9Mode)},
    {u"星門轉法", okInt, OPF(TCMDJ, DoorStar9Mode)},
    {u"格局排法", okInt, OPF(TCMDJ, LayoutMode)},
    {u"九宮排法", okInt, OPF(TCMDJ, Gon9Mode)},
    {u"八神排法", okInt, OPF(TCMDJ, God8Mode)},
    {u"排盤排法", okInt, OPF(TCMDJ, TPMode)},
    {u"天盤排法", okInt, OPF(TCMDJ, TPMode)},
    {u"馬星排法", okInt, OPF(TCMDJ, YiMaMode)},
    {u"貴人排法", okInt, OPF(TCMDJ, GuiMode)},
    {u"暗干換甲", okInt, OPF(TCMDJ, ATGMode)},
    {u"符首換甲", okInt, OPF(TCMDJ, FuTuMode)},
    {u"方位顯示", okInt, OPF(TCMDJ, PosMode)},
    {u"中宮天地盤", okInt, OPF(TCMDJ, Gon5TDMode)},
    {u"顯示飛干", okInt, OPF(TCMDJ, ShowFTG)},
    {u"顯示暗干", okInt, OPF(TCMDJ, ShowATG)},
    {u"前後直符", okInt, OPF(TCMDJ, ShowFPGeFu)},
    {u"八神名稱", okInt, OPF(TCMDJ, ShowGod8)},
    {u"排盤樣式", okInt, OPF(TCMDJ, StyleMode)},
    {u"奇門外圈", okInt, OPF(TCMDJ, ShowSixzGod)},
    {u"吉凶顯示", okInt, OPF(TCMDJ, ShowLayout)},
    {u"八門顏色", okInt, OPF(TCMDJ, DoorColor)},
    {u"九星顏色", okInt, OPF(TCMDJ, CMDJStar9Color)},
    {u"八神顏色", okInt, OPF(TCMDJ, God8Color)},
};

// GoldGodShowStr holds the names that ProgGoldObject prints for its gods.
constexpr TOpKey<TVadGoldOp> GoldKeys[] = {
    OP_COMMON(TVadGoldOp),
    {u"年齡排法", okInt, OPF(TVadGoldOp, AgeMode)},
    {u"貴人排法", okInt, OPF(TVadGoldOp, GuiMode)},
    {u"旺相排法", okInt, OPF(TVadGoldOp, WonMode)},
    {u"六壬貴神$", okText, OPF(TVadGoldOp, SixzGodShowStr[a]), I1(11)},
    {u"金口貴神$", okText, OPF(TVadGoldOp, GoldGodShowStr[a]), I1(11)},
};

// 六壬貴神$ also exists in GoldKeys; the two are separate texts in separate option objects.
constexpr TOpKey<TVadSixzOp> SixzKeys[] = {
    OP_COMMON(TVadSixzOp),
    {u"年齡排法", okInt, OPF(TVadSixzOp, AgeMode)},
    {u"貴人排法", okInt, OPF(TVadSixzOp, GuiMode)},
    {u"貴人天干排法", okInt, OPF(TVadSixzOp, GuiTGMode)},
    {u"涉害排法", okInt, OPF(TVadSixzOp, ClassSHMode)},
    {u"遁干排法", okInt, OPF(TVadSixzOp, HideTGMode)},
    {u"顯示四課天盤遁干", okInt, OPF(TVadSixzOp, ShowClass4THide)},
    {u"六壬貴神$", okText, OPF(TVadSixzOp, SixzGodShowStr[a]), I1(11)},
};

using TSel = TVadSeldayOp;
// The index limits follow the count constants, so the tables grow with them. sdList in the almanac
// object reads these show flags and orders.
constexpr TOpKey<TSel> SelKeys[] = {
    OP_COMMON(TSel),
    {u"開市周堂", okInt, OPF(TSel, UseKaiShiZT)},
    {u"吉神顯示", okBool, OPF(TSel, SelGodGoodShow[a]), I1(SelGodGoodCount - 1)},
    {u"凶神顯示", okBool, OPF(TSel, SelGodBadShow[a]), I1(SelGodBadCount - 1)},
    {u"用事顯示", okBool, OPF(TSel, SelUseShow[a]), I1(SelUseCount - 1)},
    {u"吉神順序", okInt, OPF(TSel, SelGodGoodOrder[a]), I1(SelGodGoodCount - 1)},
    {u"凶神順序", okInt, OPF(TSel, SelGodBadOrder[a]), I1(SelGodBadCount - 1)},
    {u"用事順序", okInt, OPF(TSel, SelUseOrder[a]), I1(SelUseCount - 1)},
};

using THo = TVadHouseOp;
// 起星度數 is the one real number here; the keys ending in "$" are texts and the others integers.
constexpr TOpKey<THo> HouseKeys[] = {
    OP_COMMON(THo),
    {u"隨坐山轉", okInt, OPF(THo, ShowFollowSeat)},
    {u"八宅方盤山度", okInt, OPF(THo, ShowBJBoxAngleType)},
    {u"八宅圓盤刻度", okInt, OPF(THo, ShowBJODeg)},
    {u"衰旺排法", okInt, OPF(THo, Star9LoHiType)},
    {u"衰旺等級", okInt, OPF(THo, Star9LoHiLevel)},
    {u"衰旺計算", okInt, OPF(THo, AccLoHiType)},
    {u"起星度數", okReal, OPF(THo, SKStartStarDeg)},
    {u"運星數字$", okText, OPF(THo, YunNumSymbol)},
    {u"山星數字$", okText, OPF(THo, SeatNumSymbol)},
    {u"向星數字$", okText, OPF(THo, TowardNumSymbol)},
    {u"玄空方盤山度", okInt, OPF(THo, ShowSKBoxAngleType)},
    {u"玄空圓盤刻度", okInt, OPF(THo, ShowSKODeg)},
    {u"顯示六四卦", okInt, OPF(THo, ShowSKDivin64)},
    {u"顯示關煞", okInt, OPF(THo, ShowSKGuanSha)},
    {u"顯示山衰旺", okInt, OPF(THo, ShowSKSeatLoHi)},
    {u"顯示向衰旺", okInt, OPF(THo, ShowSKTowardLoHi)},
    {u"顯示八方位", okInt, OPF(THo, ShowSKPos8)},
    {u"顯示行運紫白", okInt, OPF(THo, ShowSKFlowGB)},
    {u"城門刻度", okInt, OPF(THo, ShowCityGateDeg)},
    {u"排龍刻度", okInt, OPF(THo, ShowPLCDeg)},
    {u"九星砂法刻度", okInt, OPF(THo, ShowInSide9StarDeg)},
    {u"輔星水法刻度", okInt, OPF(THo, ShowOutSide9StarDeg)},
    {u"紫白數字$", okText, OPF(THo, GBStarNumSymbol)},
    {u"紫白方盤山度", okInt, OPF(THo, ShowGBBoxAngleType)},
    {u"紫白圓盤刻度", okInt, OPF(THo, ShowGBODeg)},
    {u"顯示紫白八方", okInt, OPF(THo, ShowGBPos8)},
    {u"顯示紫白關煞", okInt, OPF(THo, ShowGBGuanSha)},
    {u"顯示紫白行運", okInt, OPF(THo, ShowGBFlowGB)},
    {u"輔卦排法", okInt, OPF(THo, CKFKMode)},
    {u"變局排法", okInt, OPF(THo, CKChangeMode)},
    {u"龍門八局刻度", okInt, OPF(THo, ShowCKDeg)},
    {u"顯示龍門八局英文", okInt, OPF(THo, ShowCKEng)},
    {u"仙命座山", okInt, OPF(THo, DieSeat)},
    {u"仙命沖山", okInt, OPF(THo, DieDashSeat)},
    {u"仙命殺山", okInt, OPF(THo, DieKillSeat)},
    {u"仙命三合喪山", okInt, OPF(THo, Die2HSeat)},
    {u"仙命喪坑喪窟", okInt, OPF(THo, DieKKSeat)},
    {u"仙命刺害殺", okInt, OPF(THo, DieCHSeat)},
    {u"仙命刑山", okInt, OPF(THo, DieCrimeSeat)},
    {u"仙命官符山", okInt, OPF(THo, DieGFSeat)},
    {u"仙命三殺方", okInt, OPF(THo, DieKillPos)},
    {u"造葬點地刻度", okInt, OPF(THo, ShowInter60Deg)},
};

// Calendar options go through their setters.
struct TDateKey {
    const char16_t *Key;
    // Getter and setter work on 16 bits, which is why runDate clamps a written value before it
    // calls Set.
    quint16 (TDateOp::*Get)() const;
    void (TDateOp::*Set)(quint16);
};
constexpr TDateKey DateKeys[] = {
    {u"年柱交接", &TDateOp::YearChangeMode, &TDateOp::SetYearChangeMode},
    {u"生肖交接", &TDateOp::Bir12ChangeMode, &TDateOp::SetBir12ChangeMode},
    {u"子時排法", &TDateOp::HourMode, &TDateOp::SetHourMode},
    {u"八字命宮排法", &TDateOp::MainGonMode, &TDateOp::SetMainGonMode},
    {u"八字身宮排法", &TDateOp::BodyGonMode, &TDateOp::SetBodyGonMode},
    {u"月將排法", &TDateOp::MonthGenMode, &TDateOp::SetMonthGenMode},
    {u"月禽排法", &TDateOp::MonthStar28Mode, &TDateOp::SetMonthStar28Mode},
    {u"南半球排法", &TDateOp::SHMonth, &TDateOp::SetSHMonth},
    {u"玄空卦排法", &TDateOp::SKDivinJHMode, &TDateOp::SetSKDivinJHMode},
    {u"日紫白模式", &TDateOp::GBDayMode, &TDateOp::SetGBDayMode},
    {u"時紫白排法", &TDateOp::GBHourMode, &TDateOp::SetGBHourMode},
    {u"使用真太陽時", &TDateOp::UseTrueSunTime, &TDateOp::SetUseTrueSunTime},
};
constexpr const char16_t *DateDefaultKey = u"預設";
constexpr const char16_t *DateEpsilonKey = u"容許度";
// The number of indexes chooses the array: one index of 0 to 8 means EpsilonDeg, while three mean
// EpsilonDeg1.
constexpr TOpIdx DateEpsilon1 = I1(8);
// The three ranges are 0 to 1, 0 to 19 and 0 to 8.
constexpr TOpIdx DateEpsilon3 = {3, {0, 0, 0}, {1, 19, 8}};

// Sections by their position in SoftOp.
enum TSection : int {
    // The order is fixed by SoftOpStr, whose index becomes the section, and by the rows of
    // Sections. A new section must take the same place in all three.
    scAll, scSys, scDate, scBg, scGv, scName, scDivin, scPlum, scGvDivin, scCMDJ, scGold, scSixz, scSelday, scHouse,
    scCount
};
struct TSectionDef {
    // Null for scAll, which resolve answers before it looks at the list.
    const TVadConstArray *Props;
    // Passed to the host when an option set is saved or loaded. It is -1 for the system and date
    // sections, which do not go through runCommon.
    int Module; // option-set module of an engine section
};
const TSectionDef Sections[scCount] = {
    {nullptr, -1},        {&SysOpPropStr, -1},    {&DateOpPropStr, -1},  {&BgOpPropStr, 1},
    {&GvOpPropStr, 3},    {&NameOpPropStr, 6},    {&DivinOpPropStr, 5},  {&PlumOpPropStr, 15},
    {&GvDivinOpPropStr, 22}, {&CMDJOpPropStr, 2}, {&GoldOpPropStr, 11}, {&SixzOpPropStr, 12},
    {&SelOpPropStr, 4},   {&HouseOpPropStr, 8},
};

// ---- values in and out of fields ----

qint64 refInt(const TOpRef &r)
{
    switch (r.T) {
    case TOpRef::U8: return *static_cast<quint8 *>(r.P);
    case TOpRef::U16: return *static_cast<quint16 *>(r.P);
    case TOpRef::I32: return *static_cast<int *>(r.P);
    case TOpRef::Bool: return *static_cast<bool *>(r.P) ? 1 : 0;
    // The fraction is cut off towards zero, so 0.5 counts as 0 here.
    case TOpRef::F64: return qint64(*static_cast<double *>(r.P));
    case TOpRef::F32: return qint64(*static_cast<float *>(r.P));
    // A text field has no integer value and gives 0.
    case TOpRef::Text: break;
    }
    return 0;
}

bool toBoolean(const TProgValue &V)
{
    // The words are accepted in any case and with blanks around them. Other text goes on to the
    // numeric test below, where any value but 0 is true, 0.5 included.
    if (V.isText()) {
        const QString s = V.toText().trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
    }
    return V.toFloat() != 0;
}

// Stores an integer within the range of the field's storage type.
void setInt(const TOpRef &r, qint64 v)
{
    switch (r.T) {
    // Clamping replaces wrapping: 300 is stored as 255 rather than 44, and -1 as 0.
    case TOpRef::U8: *static_cast<quint8 *>(r.P) = quint8(std::clamp<qint64>(v, 0, 255)); break;
    case TOpRef::U16: *static_cast<quint16 *>(r.P) = quint16(std::clamp<qint64>(v, 0, 65535)); break;
    case TOpRef::I32: *static_cast<int *>(r.P) = int(std::clamp<qint64>(v, INT_MIN, INT_MAX)); break;
    case TOpRef::Bool: *static_cast<bool *>(r.P) = v != 0; break;
    case TOpRef::F64: *static_cast<double *>(r.P) = double(v); break;
    case TOpRef::F32: *static_cast<float *>(r.P) = float(v); break;
    case TOpRef::Text: *static_cast<QString *>(r.P) = QString::number(v); break;
    }
}

TProgValue readRef(TOpKind Kind, const TOpRef &r)
{
    // Kinds that reshape the value come first; the remaining ones are read by storage type. A
    // field holding 2 reads 0 as okDocText but 1 as okMemoEdit.
    switch (Kind) {
    case okFlag: return TProgValue::FromInt(refInt(r) != 0 ? 1 : 0);
    case okBool: return TProgValue::FromBool(refInt(r) != 0);
    case okDocText: return TProgValue::FromInt(refInt(r) == 1 ? 1 : 0);
    case okMemoEdit: return TProgValue::FromInt(refInt(r) != 0 ? 1 : 0);
    default: break;
    }
    switch (r.T) {
    case TOpRef::Text: return TProgValue::FromText(*static_cast<QString *>(r.P));
    case TOpRef::F64: return TProgValue::FromFloat(*static_cast<double *>(r.P));
    case TOpRef::F32: return TProgValue::FromFloat(double(*static_cast<float *>(r.P)));
    default: return TProgValue::FromInt(refInt(r));
    }
}

// Hidden-stem order: three characters, each a digit or "-".
QString hideOrder(const TProgValue &V)
{
    // Joining "---" to a number is the conversion failure of the original form.
    if (!V.isText())
        throw EProgEvalError(QStringLiteral("Could not convert variant of type (String) into type (Double)"));
    // The dashes are added first, so short text is filled up before the cut to three: "2" gives
    // "2--", an empty text gives "---", and "1a34" gives "1a3" and then "1-3".
    QString s = QString(V.toText() + QStringLiteral("---")).left(3);
    for (QChar &c : s)
        if (c < u'0' || c > u'9')
            c = u'-';
    return s;
}

void writeRef(TOpKind Kind, const TOpRef &r, const TProgValue &V)
{
    switch (Kind) {
    case okFlag:
    case okBool: setInt(r, toBoolean(V) ? 1 : 0); return;
    // Casts without a look at the type tag, so a key of kind okHide may be bound to a text field
    // and nothing else.
    case okHide: *static_cast<QString *>(r.P) = hideOrder(V); return;
    default: break;
    }
    // The conversion is finished before the assignment, so a value whose conversion throws leaves
    // the field as it was.
    switch (r.T) {
    case TOpRef::Text: *static_cast<QString *>(r.P) = V.toText(); break;
    case TOpRef::F64: *static_cast<double *>(r.P) = V.toFloat(); break;
    case TOpRef::F32: *static_cast<float *>(r.P) = float(V.toFloat()); break;
    default: setInt(r, V.toInt()); break;
    }
}

bool indexesFit(const TOpIdx &Idx, const QList<int> &I)
{
    // The count must match exactly: a plain key refuses an index, and an array key refuses a name
    // without one.
    if (I.size() != Idx.N)
        return false;
    for (int k = 0; k < Idx.N; ++k)
        if (I[k] < Idx.Lo[size_t(k)] || I[k] > Idx.Hi[size_t(k)])
            return false;
    return true;
}

template <class T, size_t N>
const TOpKey<T> *findKey(const TOpKey<T> (&Table)[N], const QString &Key)
{
    // Compares the whole key, and the first match wins, so a key listed twice in one table would
    // hide its second entry.
    for (const TOpKey<T> &k : Table)
        if (Key == QStringView(k.Key))
            return &k;
    return nullptr;
}

// What one name asks of a section.
struct TCall {
    TVadProg &P;
    // Refers to the value held by resolve: it carries the input of a write and receives the result
    // of a read.
    TProgValue &Value;
    bool IsSet;
    // Kept whole for the warning in runSys; Key holds just the last word, without its brackets.
    QString Name; // as the script wrote it
    QString Key;
    QList<int> Index;
    int Module;
};

// The fields of option object Op bound by Table. Returns the key written
// to, so that the section can apply its checks; null when nothing was written.
template <class T, size_t N>
const TOpKey<T> *runKey(TCall &C, T &Op, const TOpKey<T> (&Table)[N])
{
    const TOpKey<T> *k = findKey(Table, C.Key);
    // A refused name is no error: a write is dropped, and a read keeps the 0 that resolve has put
    // into Value.
    if (!k || !k->Field || !indexesFit(k->Idx, C.Index))
        return nullptr;
    // QList::value gives 0 for an index that is absent, so keys with fewer than three indexes need
    // no case of their own.
    const int a = C.Index.value(0), b = C.Index.value(1), c = C.Index.value(2);
    const TOpRef r = k->Field(Op, a, b, c);
    if (!C.IsSet) {
        C.Value = readRef(k->Kind, r);
        // Null after a read, so the callers skip their range checks and recalculations. The key is
        // returned after a write alone.
        return nullptr;
    }
    writeRef(k->Kind, r, C.Value);
    return k;
}

// Brings an option object into its ranges the way loading it does.
template <class T>
void clampByLoading(T &Op)
{
    // Saves the options into a local document and loads them back into the same object, so the
    // limits kept in LoadFromXML need no second copy here. The object itself stays in place, and
    // pointers to it remain valid.
    TVadXMLDocument doc;
    Op.SaveToXML(doc.Root());
    Op.LoadFromXML(doc.Root());
}

// The four keys every engine section shares; true when Key was one of them.
bool runCommon(TCall &C, const std::function<void()> &Init)
{
    TProgSoftOpHost &h = ProgSoftOpHost(C.P);
    const QStringView key(C.Key);
    const bool save = key == u"存檔", def = key == u"預設", show = key == u"顯示參數", print = key == u"列印參數";
    if (!save && !def && !show && !print)
        return false;
    // With an index the key still counts as handled, but nothing is done and a read keeps its 0.
    if (!C.Index.isEmpty())
        return true;
    TProgSysOp op;
    // Works on a copy of the system options. When the host has none, the two set numbers read 0
    // and a write of them is not recorded.
    const bool hasOp = h.GetSysOp(op);
    if (!C.IsSet) {
        if (show || print) {
            if (hasOp)
                C.Value = TProgValue::FromInt(show ? op.MpOpSectSrn : op.MpOpSectPrn);
        } else {
            C.Value = TProgValue::FromInt(0);
        }
        return true;
    }
    // Stands before the conversion below, so the value written to 預設 is not looked at and need not
    // be a number.
    if (def) {
        Init();
        return true;
    }
    // For the other three keys the value is the number of an option set. A conversion that throws
    // does so before anything is saved, loaded or stored.
    const int v = C.Value.toInt32();
    if (save) {
        // The set number is taken modulo 6, so 7 saves to set 1.
        h.MpOpSave(C.Module, FloorMod(v, 6));
        return true;
    }
    // Of the two set keys, 顯示參數 alone loads its set; 列印參數 just records its number in the system
    // options.
    if (show)
        h.MpOpLoad(C.Module, FloorMod(v, 6));
    if (hasOp) {
        (show ? op.MpOpSectSrn : op.MpOpSectPrn) = v;
        h.SetSysOp(op);
    }
    return true;
}

void runSys(TCall &C)
{
    TProgSoftOpHost &h = ProgSoftOpHost(C.P);
    const TOpKey<TSys> *k = findKey(SysKeys, C.Key);
    if (!k || !indexesFit(k->Idx, C.Index))
        return;
    switch (k->Kind) {
    // Any value written triggers the action; the value itself is not read.
    case okSave:
    case okDefault:
        if (!C.IsSet)
            C.Value = TProgValue::FromInt(0);
        else if (k->Kind == okSave)
            h.SysOpSave();
        else
            h.SysOpInit();
        return;
    // Answered before the options are fetched, so the reply is the same when the host has none. A
    // write leaves a warning with the full name and changes nothing.
    case okPassword:
        // The start-up lock is neither shown to nor replaced by a script.
        if (!C.IsSet)
            C.Value = TProgValue::FromText(QString());
        else
            C.P.AddProgWarning(C.Name);
        return;
    default: break;
    }
    // A local copy: runKey changes it, and SetSysOp below hands it back to the host. Without
    // options a read keeps its 0 and a write is dropped.
    TProgSysOp op;
    if (!h.GetSysOp(op))
        return;
    // A language write goes to the host's switch and skips SetSysOp. A read goes on to runKey like
    // any other field.
    if (k->Kind == okLang && C.IsSet) {
        h.UpdateLangID(C.Value.toInt32());
        return;
    }
    // Also true after a successful read, since runKey returns null then; what follows belongs to
    // writes.
    if (!runKey(C, op, SysKeys))
        return;
    h.SetSysOp(op);
    // The order matters: both default analyses fetch the word options from the host, so the
    // changed options must be stored first.
    if (k->Kind == okWord) {
        ProgObjectHost(C.P).AccName(C.P);
        ProgObjectHost(C.P).AccComp(C.P);
    }
}


// The date object of date module i of DateOp; null when there is none.
TVadDate *getVadDate(TVadProg &P, int i)
{
    // The case numbers are positions in DateOpStr. Engines 0, 5 and 8 come from the runner's host
    // and the others from the object host. The result is borrowed from its record or engine, and a
    // gap anywhere on the way gives null.
    TProgObjectHost &oh = ProgObjectHost(P);
    switch (i) {
    case 0: {
        TVadFate *f = P.Host().VadFate();
        return f && f->MyData ? f->MyData->FateDate.get() : nullptr;
    }
    case 1: {
        TVadDivin *d = oh.VadDivin();
        return d && d->MyDivin ? d->MyDivin->DivinDate.get() : nullptr;
    }
    case 2: {
        TVadPlum *d = oh.VadPlum();
        return d && d->MyPlum ? d->MyPlum->DivinDate.get() : nullptr;
    }
    case 3: {
        TVadBgDivin *d = oh.VadBgDivin();
        return d && d->MyBgDivin ? d->MyBgDivin->BgDivinDate.get() : nullptr;
    }
    case 4: {
        TVadGvDivin *d = oh.VadGvDivin();
        return d && d->MyGvDivin ? d->MyGvDivin->GvDivinDate.get() : nullptr;
    }
    case 5: {
        TVadCMDJ *d = P.Host().VadCMDJ();
        return d && d->MyCMDJ ? d->MyCMDJ->CMDJDate : nullptr;
    }
    case 6: {
        TVadGold *d = oh.VadGold();
        return d && d->MyGold ? d->MyGold->GoldDate.get() : nullptr;
    }
    case 7: {
        TVadSixz *d = oh.VadSixz();
        return d && d->MySixz ? d->MySixz->SixzDate.get() : nullptr;
    }
    case 8: {
        TVadSelday *d = P.Host().VadSelday();
        return d ? d->SeldayDate.get() : nullptr;
    }
    case 9: {
        TVadHouse *d = oh.VadHouse();
        return d && d->MyHouse ? d->MyHouse->HouseDate.get() : nullptr;
    }
    default: return nullptr;
    }
}

// Every accepted write ends in AccDate, so the date object is recalculated under the new option
// before the script goes on. Nothing here recalculates the engine that uses the date.
void runDate(TCall &C, TVadDate &D)
{
    TDateOp &op = D.DateOp;
    const QStringView key(C.Key);
    if (key == DateDefaultKey) {
        if (!C.Index.isEmpty())
            return;
        if (!C.IsSet) {
            C.Value = TProgValue::FromInt(0);
            return;
        }
        // Init must come before AccDate, or the date would be recalculated with the old options.
        op.Init();
        D.AccDate();
        return;
    }
    if (key == DateEpsilonKey) {
        TOpRef r;
        // Picks the field by the shape of the index: [3] is EpsilonDeg[3], and [1][19][8] is the
        // last entry of EpsilonDeg1. Two indexes, or one out of range, fit neither form and end
        // the call.
        if (indexesFit(DateEpsilon1, C.Index))
            r = Ref(op.EpsilonDeg[size_t(C.Index[0])]);
        else if (indexesFit(DateEpsilon3, C.Index))
            r = Ref(op.EpsilonDeg1[size_t(C.Index[0])][size_t(C.Index[1])][size_t(C.Index[2])]);
        else
            return;
        if (!C.IsSet) {
            C.Value = readRef(okReal, r);
            return;
        }
        writeRef(okReal, r, C.Value);
        D.AccDate();
        return;
    }
    // Plain options take no index. A written value is clamped to 0 to 65535 before the cast, so -1
    // sets 0 instead of wrapping to 65535.
    for (const TDateKey &k : DateKeys) {
        if (key != k.Key)
            continue;
        if (!C.Index.isEmpty())
            return;
        if (!C.IsSet) {
            C.Value = TProgValue::FromInt((op.*k.Get)());
            return;
        }
        (op.*k.Set)(quint16(std::clamp<qint64>(C.Value.toInt(), 0, 65535)));
        D.AccDate();
        return;
    }
}

// The natal options: BaZi, Zi Wei and name share one object.
void runFate(TCall &C, int Section)
{
    // Without the engine or its options the name is still taken: a read stays 0 and a write has no
    // effect.
    TVadFate *f = C.P.Host().VadFate();
    if (!f || !f->VadFateOp)
        return;
    TVadFateOp &op = *f->VadFateOp;
    // Resets just the part of the shared object that belongs to the section, so restoring the name
    // options leaves those of BaZi and Zi Wei to themselves. The BaZi part also synchronises the
    // hidden-stem data, as a single write of it does below.
    auto init = [&] {
        switch (Section) {
        case scBg: op.InitBg(); op.SyncDgHideData(); break;
        case scGv: op.InitGv(true); break;
        default: op.InitName(); break;
        }
    };
    if (runCommon(C, init))
        return;
    // The casts narrow the object to its field base, the type that the three tables are written
    // for.
    const TOpKey<TFate> *k = Section == scBg ? runKey(C, static_cast<TFate &>(op), BgKeys)
                             : Section == scGv ? runKey(C, static_cast<TFate &>(op), GvKeys)
                                               : runKey(C, static_cast<TFate &>(op), NameKeys);
    if (!k)
        return;
    // Runs after every write, because runKey limits a number to its storage type and knows nothing
    // of the option's own range.
    op.FixRange();
    // Data derived from the hidden-stem texts must follow them, so it is synchronised once the new
    // text is stored and the ranges are fixed.
    if (k->Kind == okHide)
        op.SyncDgHideData();
}

// An engine section whose options clamp as they load.
template <class T, size_t N>
void runLoaded(TCall &C, T *Op, const TOpKey<T> (&Table)[N])
{
    // Null stands for a missing engine or missing options; a read then keeps the 0 set by resolve.
    if (!Op)
        return;
    // The common keys return here, so a reset through Init is not followed by the round trip
    // through XML.
    if (runCommon(C, [Op] { Op->Init(); }))
        return;
    // Skipped for reads and refused names, which leave the options as they were.
    if (runKey(C, *Op, Table))
        clampByLoading(*Op);
}

void runSection(TCall &C, int Section)
{
    // scAll and scDate do not come here, since resolve deals with them. The other sections fetch
    // their engine anew for each name, so no pointer is kept between calls.
    TProgObjectHost &oh = ProgObjectHost(C.P);
    switch (Section) {
    case scSys: runSys(C); break;
    case scBg:
    case scGv:
    case scName: runFate(C, Section); break;
    case scDivin: {
        TVadDivin *d = oh.VadDivin();
        runLoaded(C, d ? d->VadDivinOp.get() : nullptr, DivinKeys);
        break;
    }
    case scPlum: {
        TVadPlum *d = oh.VadPlum();
        runLoaded(C, d ? d->VadPlumOp.get() : nullptr, PlumKeys);
        break;
    }
    case scGvDivin: {
        TVadGvDivin *d = oh.VadGvDivin();
        runLoaded(C, d ? d->VadGvDivinOp.get() : nullptr, GvDivinKeys);
        break;
    }
    // Does not use runLoaded because these options have a range check of their own, ClampOptions,
    // in place of the round trip through XML.
    case scCMDJ: {
        TVadCMDJ *d = C.P.Host().VadCMDJ();
        if (!d)
            break;
        TVadCMDJOp *op = d->VadCMDJOp;
        if (runCommon(C, [op] { op->Init(); }))
            break;
        if (runKey(C, *op, CMDJKeys))
            op->ClampOptions();
        break;
    }
    case scGold: {
        TVadGold *d = oh.VadGold();
        runLoaded(C, d ? d->VadGoldOp.get() : nullptr, GoldKeys);
        break;
    }
    case scSixz: {
        TVadSixz *d = oh.VadSixz();
        runLoaded(C, d ? d->VadSixzOp.get() : nullptr, SixzKeys);
        break;
    }
    case scSelday: {
        TVadSelday *d = C.P.Host().VadSelday();
        runLoaded(C, d ? d->VadSeldayOp.get() : nullptr, SelKeys);
        break;
    }
    case scHouse: {
        TVadHouse *d = oh.VadHouse();
        runLoaded(C, d ? d->VadHouseOp.get() : nullptr, HouseKeys);
        break;
    }
    default: break;
    }
}

// Key is a word of the section's list; "[]" after a list word only marks
// that it takes an index.
bool inList(const TVadConstArray &List, const QString &Key)
{
    // A list word "X[]" matches the key "X", as resolve has already cut the brackets off. The
    // number of indexes is left to indexesFit.
    for (const QString &w : List)
        if (w == Key || (w.endsWith(QLatin1String("[]")) && QStringView(w).chopped(2) == Key))
            return true;
    return false;
}

// Every "[...]" of Text, evaluated; -1 for one that does not evaluate to an integer.
QList<int> evalIndexes(TVadProg &P, const QString &Text)
{
    // The shortest match ends each index at the next closing bracket, so "[1][12]" gives 1 and 12
    // rather than one long text.
    static const QRegularExpression re(QStringLiteral("\\[(.*?)\\]"));
    QList<int> out;
    auto it = re.globalMatch(Text);
    while (it.hasNext()) {
        const QString expr = it.next().captured(1);
        // Evaluating an index can set the program's error. The state is kept here and put back
        // below, so a bad index spoils its own name and does not leave an error behind.
        const TProgError keep = P.ProgError;
        int v = -1;
        try {
            const qint64 i = P.Parse(expr).toInt();
            // Taken over when the evaluation has raised no new error; otherwise v stays -1, which
            // indexesFit refuses.
            if (P.ProgError.ID == keep.ID)
                v = int(std::clamp<qint64>(i, INT_MIN, INT_MAX));
        } catch (const EProgEvalError &) {
        }
        if (P.ProgError.ID != keep.ID)
            P.ProgError = keep;
        // Appended after a failure too, so the number of indexes and the place of the later ones
        // stay right.
        out.append(v);
    }
    return out;
}

bool resolve(TVadProg &P, const QString &AccStr, TProgValue &Value, bool IsSet)
{
    // A quick test that turns other names away before any text is cut. It searches the whole name
    // because the exact section word is compared further down.
    if (!AccStr.contains(ProgObjectStr[3] + u'.'))
        return false;
    const qsizetype dot = AccStr.indexOf(u'.');
    const int section = int(SoftOpStr.indexOf(AccStr.left(dot)));
    if (section < 0 || section >= scCount)
        return false;
    QString prop = AccStr.mid(dot + 1);
    QString brackets;
    // Cutting the brackets off first keeps a dot inside an index from being taken for the dot
    // between date module and key.
    const qsizetype lb = prop.indexOf(u'[');
    if (lb >= 0) {
        brackets = prop.mid(lb);
        prop.truncate(lb);
    }
    // A name that is taken reads 0 unless its field says otherwise.
    const auto taken = [&] {
        if (!IsSet)
            Value = TProgValue::FromInt(0);
        return true;
    };
    // For this section the name counts as taken when the host knows the word; a read gives 0 and a
    // write does nothing.
    if (section == scAll)
        return P.Host().IndexOf(prop) >= 0 && taken();
    TVadDate *date = nullptr;
    // Date names have one more part: section, date module, key. An unknown module or one without a
    // date object returns false, whereas a missing engine in the other sections still takes the
    // name and reads 0.
    if (section == scDate) {
        const qsizetype d2 = prop.indexOf(u'.');
        const int m = d2 < 0 ? -1 : int(DateOpStr.indexOf(prop.left(d2)));
        if (m < 0)
            return false;
        date = getVadDate(P, m);
        if (!date)
            return false;
        prop = prop.mid(d2 + 1);
    }
    // The indexes are evaluated here, before the key is looked up, so they run even for a key that
    // the section does not have.
    TCall c{P, Value, IsSet, AccStr, prop, evalIndexes(P, brackets), Sections[section].Module};
    // Sets the 0 after the indexes are evaluated and before the section runs. c.Value refers to
    // the same variable, so a successful read replaces it.
    taken();
    // An unknown key in a known section is still taken, so the name does not go on as if it
    // belonged to nobody.
    if (!inList(*Sections[section].Props, prop))
        return true;
    if (date)
        runDate(c, *date);
    else
        runSection(c, section);
    return true;
}

} // namespace progsoftop

bool ProgSoftOp(TVadProg &P, const QString &AccStr, TProgValue &Value, bool IsSet)
{
    return progsoftop::resolve(P, AccStr, Value, IsSet);
}

void ProgSoftOpLinks(TProgChain &C)
{
    // Reading and writing share one resolver and differ in the flag alone.
    C.SetReader(rlSoftOp, [](TVadProg &P, const QString &S, TProgValue &V) { return ProgSoftOp(P, S, V, false); });
    C.SetWriter(wlSoftOp, [](TVadProg &P, const QString &S, const TProgValue &V) {
        // A copy, because the resolver takes its value by non-const reference while the chain
        // passes a constant one.
        TProgValue v = V;
        return ProgSoftOp(P, S, v, true);
    });
    // The request record and the four query resolvers get a reader and no writer here.
    // ProgObjectLinks calls this function last, so one call there registers these links too.
    C.SetReader(rlNetDataObject, ProgNetDataObject);
    C.SetReader(rlCMDJ, ProgCMDJ);
    C.SetReader(rlDivin, ProgDivin);
    C.SetReader(rlGold, ProgGold);
    C.SetReader(rlSixz, ProgSixz);
}
