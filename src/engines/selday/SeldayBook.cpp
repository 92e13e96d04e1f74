/*
 * Supplies the almanac's activity rows for a month and day pillar, then edits the engine's three
 * grades of suitable activities by the rules of two books. The engine hands over a TVadSelday
 * whose flags and day the rules read; each rule function wraps it in a TRules, tests those flags
 * and changes the lists in place. Rules run from top to bottom and later ones work on what earlier
 * ones left, so moving a step can change a day's result. The book in use comes from one shared
 * pointer, with the program's own book behind it.
 */
#include "engines/selday/SeldayBook.h"

#include "engines/selday/FateSelday.h"
#include "engines/selday/SelUseNames.h"
#include "engines/selday/SeldayVal.h"
#include "foundation/VadMath.h"

#include <atomic>
#include <initializer_list>

// Generated from the almanac book (tools/selday).
extern const quint8 SelUseData[12][60][3][87];
// The 720 rows are 12 months of 60 pillars laid end to end, while SelUseData keeps month, pillar
// and grade as separate dimensions. The two kinds of table therefore need different index
// arithmetic.
extern const quint8 BadSelUseData[720][20];
extern const quint8 SelUseVerdictData[720];

// The result points into the static table, so the caller must not free it. A row with 87 entries
// has no room for RowEnd, so a reader has to stop at UseRowSize as well.
const quint8 *TSeldayBook::SelUseRow(int M, int DF, int g) const
{
    if (M < 1 || M > 12 || DF < 0 || DF > 59 || g < 0 || g > 2)
        return nullptr;
    return SelUseData[M - 1][DF][g];
}

const quint8 *TSeldayBook::BadSelUseRow(int M, int DF) const
{
    if (M < 1 || M > 12 || DF < 0 || DF > 59)
        return nullptr;
    // Month 3 with pillar 5 gives 2 * 60 + 5 = 125. The last valid pair, 12 and 59, gives 719, the
    // end of the table, so the range check above is exactly tight.
    return BadSelUseData[(M - 1) * 60 + DF];
}

// Input out of range gives 0, the same answer as a day without a verdict, so a caller cannot tell
// the two apart.
quint8 TSeldayBook::UseVerdict(int M, int DF) const
{
    if (M < 1 || M > 12 || DF < 0 || DF > 59)
        return 0;
    return SelUseVerdictData[(M - 1) * 60 + DF];
}

void TSeldayBook::ApplyRules(TVadSelday &Selday, int BookMode) const
{
    if (BookMode == 1) {
        // The 安床 deletion can go first because the common rules add burial activities only and so
        // never bring 安床 back.
        Quorv_AccSelUseData_Only(Selday);
        Quorv_AccSelUseData(Selday);
    } else {
        Quorv_AccSelUseData(Selday);
        // Has to follow the common rules: it adds to the lists they have cut down, clears them
        // altogether when flag 72 is set, and rebuilds 買賣車 from the final state of 開市.
        Dulmo_AccSelUseData(Selday);
    }
}

namespace {

using IL = std::initializer_list<int>;

// Being consteval, it leaves only plain integers in the rule lists; no name is searched for at run
// time.
consteval int U(std::string_view Name)
{
    return SelUseIndex(Name);
}

// The lists the rules edit and the days they test.
struct TRules {
    // A reference, so the const helpers below still change the engine's lists.
    TVadSelday &S;
    const TSeldayDay &D;

    bool G(int i) const { return S.SelGodGood[size_t(i)]; }
    bool B(int i) const { return S.SelGodBad[size_t(i)]; }
    bool Mk(int i) const { return S.SelGodMisc[size_t(i)]; }
    // An empty list gives false; otherwise one set flag is enough.
    bool AnyB(IL L) const
    {
        for (int i : L)
            if (B(i))
                return true;
        return false;
    }
    bool SuiDe() const { return G(0) || G(1); }
    // The rules pass pairs that lie five apart, and where a rule also names a DF value the pair is
    // DF % 5 and that plus 5. For DF 26 this is 1 and 6, for DF 59 it is 4 and 9. A new rule of
    // this kind can be checked the same way.
    bool YS(int a, int b) const { return D.YS == a || D.YS == b; }
    bool DFIn(IL L) const { return In(L, D.DF); }
    bool LDIn(IL L) const { return In(L, D.LD); }
    bool DBIn(IL L) const { return In(L, D.DB); }
    bool CeIn(IL L) const { return In(L, S.CeDay); }
    static bool In(IL L, int v)
    {
        for (int x : L)
            if (x == v)
                return true;
        return false;
    }
    // The sign test comes first because a negative JHnT must match no term. Remainders 2 and 5
    // together make up the days of EightTerms: index 11 leaves 5 here, and there 11 - 2 = 9
    // divides by 3.
    bool Term6(int r) const { return D.JHnT >= 0 && D.JHnT % 6 == r; }
    // 四立 and 二分二至 fall on the day.
    bool EightTerms() const { return D.JHnT >= 0 && FloorMod(D.JHnT % 24 - 2, 3) == 0; }
    bool Dongzhi() const { return D.JHnT >= 0 && D.JHnT % 24 == 23; }
    bool MoonDay() const { return D.NewMoon || D.FullMoon || D.QuarterMoon; }

    // The span only points at the list's own array, which for a braced argument ends with the
    // calling statement. It may be used during the call but must not be stored.
    static std::span<const int> Sp(IL L) { return std::span<const int>(L.begin(), L.size()); }
    // Passes -1 in place of a single grade, whereas Add works on grade 2 alone and Keep takes its
    // grade from the caller.
    void Del(IL L) const { S.DelUse(-1, Sp(L)); }
    void Add(IL L) const { S.AddUse(2, Sp(L)); }
    void Keep(int g, IL L) const { S.SetSaveUse(g, Sp(L)); }
};

// Shared by both rule functions; the names resolve to indices 140 to 143, in this order.
constexpr int HuoHua = U("火化"), JinTa = U("進塔"), AnZang = U("安葬"), QiZan = U("啟攢");

} // namespace

// The list is matched against the day's value alone; no god flag takes part, and on other days
// nothing changes.
void Quorv_AccSelUseData_Only(TVadSelday &S)
{
    const TRules R{S, S.Day()};
    if (R.In({0, 2, 5, 10, 11, 12, 15, 17, 19, 22, 24, 25, 26}, R.D.X))
        R.Del({U("安床")});
}

// Adds first and deletes afterwards, so a deletion wins over an addition from the same run. For
// example, a burial addition on a day with D.LD equal to 17 is taken out again further down.
void Quorv_AccSelUseData(TVadSelday &S)
{
    const TRules R{S, S.Day()};
    const TSeldayDay &D = R.D;
    const int DF = D.DF;
    const IL burial{HuoHua, JinTa, AnZang};
    const IL burialPlus{QiZan, HuoHua, JinTa, AnZang};
    // Worked out once, because many of the month cases need it. The cases that test YS instead do
    // not ask for it.
    const bool sd = R.SuiDe();

    // A1. Burial additions by solar month.
    bool add = false, addPlus = false;
    // Month 9 has no case and so gets no burial addition. In month 1, DF 2 needs sd, while DF 26
    // needs YS 1 or 6 and DF 50 needs YS 0 or 5, whatever sd says.
    switch (D.M) {
    case 1:
        add = (DF == 2 && sd) || (DF == 26 && R.YS(1, 6)) || (DF == 50 && R.YS(0, 5));
        break;
    case 2:
        add = (R.B(18) && sd) || (DF == 59 && R.YS(4, 9));
        break;
    case 3:
        add = (R.DFIn({8, 56}) && sd) || (DF == 32 && R.YS(2, 7));
        break;
    case 4:
        add = (DF == 5 && sd) || (DF == 29 && R.YS(4, 9)) || (DF == 41 && R.YS(1, 6));
        break;
    case 5:
        add = (DF == 2 && R.YS(2, 7)) || (R.DFIn({7, 19}) && sd) || (DF == 26 && R.YS(1, 6)) ||
              (R.DFIn({50, 55}) && R.YS(0, 5));
        break;
    case 6:
        add = DF == 59 && sd;
        break;
    case 7:
        addPlus = DF == 8 && sd;
        add = (R.DFIn({21, 32}) && sd) || (DF == 56 && R.YS(1, 6));
        break;
    case 8:
        // Unlike in month 7, addPlus and add can both hold here, since the test of flag 18 below
        // does not look at DF. The second addition then names only activities that the first one
        // already named.
        addPlus = DF == 1 && sd;
        add = (DF == 5 && R.YS(0, 5)) || (R.B(18) && sd) || (DF == 34 && R.YS(4, 9)) ||
              (R.DFIn({41, 53}) && sd);
        break;
    case 10:
        add = (DF == 23 && R.YS(3, 8)) || (DF == 35 && R.YS(0, 5));
        break;
    case 11:
        add = (R.DFIn({8, 32}) && sd) || (DF == 56 && R.YS(1, 6));
        break;
    case 12:
        add = DF == 5 && R.YS(0, 5);
        break;
    default:
        break;
    }
    // The larger set differs from the plain one only by 啟攢.
    if (addPlus)
        R.Add(burialPlus);
    if (add)
        R.Add(burial);

    // A2. Deletions, in this order.
    if (D.LM == 1 && D.LD == 1)
        R.Del({U("合壽木"), U("成除服"), U("入殮"), U("移柩"), U("破土"), U("啟攢"), U("火化"), U("進塔"),
               U("安葬"), U("修墳"), U("進壽符"), U("開生墳"), U("立碑")});
    if (R.B(162))
        R.Del({U("上任就職"), U("會親友"), U("修置產室"), U("祈福"), U("酬神")});
    if (R.B(127))
        R.Del({U("祈福"), U("酬神"), U("設醮"), U("齋醮"), U("普度")});
    if (R.B(71))
        R.Del({U("經絡"), U("安機器"), U("試車"), U("伐木"), U("架馬"), U("做樑")});
    if (R.B(140))
        R.Del({U("上任就職"), U("上表章"), U("出行"), U("修置產室")});
    if (R.B(122))
        R.Del({U("上任就職"), U("入學"), U("應試"), U("赴舉"), U("作染"), U("雕刻"), U("開池")});
    if (R.B(119))
        R.Del({U("出火"), U("移徙"), U("入宅"), U("安香"), U("洽爐"), U("入廟登位"), U("分居")});
    // Either flag is enough, and the whole group of trade, storage and livestock activities goes
    // at once.
    if (R.B(115) || R.B(116))
        R.Del({U("裁衣"), U("合帳"), U("進人口"), U("經絡"), U("安機器"), U("開市"), U("立券"), U("交易"),
               U("納財"), U("買賣車"), U("開倉庫"), U("出貨財"), U("納畜"), U("牧養")});
    if (R.B(108))
        R.Del({U("齋醮"), U("設醮"), U("普度")});
    if (R.B(161))
        R.Del({U("上冊受封"), U("上表章"), U("上任就職"), U("臨政親民"), U("出行"), U("移徙"), U("入宅"),
               U("安香"), U("洽爐"), U("入廟登位"), U("嫁娶"), U("納婿"), U("進人口"), U("求醫療病"),
               U("捕捉"), U("畋獵"), U("偃武"), U("取魚"), U("習藝")});
    if (R.B(91))
        R.Del({U("豎柱"), U("上樑")});
    if (R.B(117))
        R.Del({U("上任就職"), U("求嗣"), U("進人口"), U("栽種")});
    if (R.B(123))
        R.Del({U("應試"), U("赴舉"), U("豎柱"), U("上樑"), U("雕刻"), U("鑄造")});
    if (R.B(141))
        R.Del({U("上任就職"), U("應試"), U("赴舉")});
    if (R.B(118))
        R.Del({U("出行"), U("開市"), U("立券"), U("交易"), U("納財"), U("買賣車"), U("造倉庫")});
    if (R.B(125) || R.B(126))
        R.Del({U("出火"), U("移徙"), U("入宅"), U("安香"), U("洽爐"), U("入廟登位"), U("納畜"), U("牧養"),
               U("造畜稠栖棧")});
    if (R.B(153))
        R.Del({U("作灶"), U("移徙"), U("入宅"), U("安香"), U("洽爐"), U("入廟登位"), U("豎柱"), U("上樑"),
               U("蓋屋"), U("造橋"), U("造船")});
    if (R.B(138) || R.B(139))
        R.Del({U("安門"), U("分居"), U("開市"), U("納財"), U("買賣車")});
    if (R.B(137))
        R.Del({U("安門")});
    if (R.B(145) || R.B(146))
        R.Del({U("行船"), U("造橋"), U("造船")});
    if (R.B(142))
        R.Del({U("造船"), U("行船")});
    if (R.B(149))
        R.Del({U("上任就職"), U("赴舉"), U("入學")});
    if (R.B(136))
        R.Del({U("牧養"), U("納畜"), U("造畜稠栖棧"), U("割蜜")});
    // Both flags are needed here, as in the next rule; one of them alone leaves marriage
    // untouched.
    if (R.B(112) && R.B(113))
        R.Del({U("嫁娶"), U("納婿")});
    if (R.B(36) && R.B(144))
        R.Del({U("嫁娶"), U("納婿")});
    if (R.B(124))
        R.Del({U("修造"), U("動土"), U("起基"), U("定磉"), U("豎柱"), U("上樑"), U("歸岫"), U("蓋屋"),
               U("合脊"), U("安門"), U("安灶"), U("移徙"), U("入宅"), U("安香"), U("洽爐"), U("入廟登位"),
               U("分居"), U("造倉庫"), U("安碓"), U("安磨"), U("開渠"), U("開池"), U("開廁"), U("造橋"),
               U("造船")});
    if (D.TW)
        R.Del({U("修造"), U("動土"), U("開渠"), U("穿井"), U("修置產室"), U("修倉庫"), U("築堤防"),
               U("修飾垣牆"), U("破屋壞垣"), U("塞穴"), U("平治道塗"), U("安碓"), U("安磑"), U("安磨"),
               U("開池"), U("開廁"), U("作坡"), U("開井"), U("放水"), U("破土"), U("開生墳"), U("修墳"),
               U("栽種")});
    // Grades 0 and 1 share one short list, while grade 2 has its own. That one names all four
    // burial activities, so what A1 added to grade 2 is still covered by it.
    if (R.B(159) || R.B(160)) {
        const IL low{U("祭祀"), U("沐浴"), U("解除"), U("修飾垣牆"), U("平治道塗"),
                     U("補垣"), U("塞穴"),  U("伐木"), U("破屋壞垣")};
        R.Keep(0, low);
        R.Keep(1, low);
        R.Keep(2, {U("剃頭"), U("求醫療病"), U("拆卸"), U("開生墳"), U("進壽符"), U("合壽木"), U("入殮"),
                   U("成除服"), U("移柩"), U("破土"), U("啟攢"), U("火化"), U("進塔"), U("安葬")});
    }
    if (R.Term6(5))
        R.Del({U("上冊受封"), U("上表章"), U("上任就職"), U("臨政親民"), U("訂婚盟"), U("約會"), U("冠笄"),
               U("納采"), U("嫁娶"), U("納婿"), U("進人口"), U("出行"), U("移徙"), U("入宅"), U("安香"),
               U("洽爐"), U("入廟登位"), U("開市"), U("立券"), U("交易"), U("納財"), U("買賣車"), U("捕捉"),
               U("畋獵"), U("取魚")});
    if (R.Term6(2))
        R.Del({U("嫁娶"), U("納婿")});
    // This restriction shapes the result only for the second book, because the built-in book
    // clears every list on the same flag afterwards. The deletions below still apply to the five
    // activities named here, so 沐浴 can yet be removed.
    if (R.B(72))
        for (int g = 0; g < 3; ++g)
            R.Keep(g, {U("祭祀"), U("沐浴"), U("解除"), U("斷蟻"), U("入殮")});
    if (R.Dongzhi())
        R.Del({U("伐木")});
    // One zero among the three FU3 entries is enough, even when neither misc flag is set.
    if (R.Mk(4) || R.Mk(5) || S.FU3[0] == 0 || S.FU3[1] == 0 || S.FU3[2] == 0)
        R.Del({U("沐浴"), U("剃頭"), U("整容")});
    if (R.MoonDay() || D.LD == D.LN)
        R.Del({U("求醫療病")});
    if (R.LDIn({12, 15}))
        R.Del({U("剃頭"), U("整容")});
    if (R.LDIn({1, 6, 15, 19, 21, 23}))
        R.Del({U("整手足甲")});
    // One value selects at most one branch, and the four days lie eight apart: 1, 9, 17 and 25.
    if (D.LD == 1)
        R.Del({U("嫁娶"), U("納婿")});
    else if (D.LD == 9)
        R.Del({U("上樑")});
    else if (D.LD == 17)
        R.Del(burial);
    else if (D.LD == 25)
        R.Del({U("移徙"), U("入宅"), U("安香"), U("洽爐"), U("入廟登位"), U("分居")});
    if (R.B(68))
        R.Del({U("開生墳"), U("破土"), U("火化"), U("進塔"), U("安葬"), U("修墳")});
    if (R.B(128))
        R.Del({U("開光")});
    if (R.Mk(6))
        R.Del({U("嫁娶"), U("納婿")});
    // Matters for the second book only: the built-in one rebuilds 買賣車 later and repeats the tests
    // of flags 34 and 161 after that.
    if (R.B(34) || R.B(161))
        R.Del({U("買賣車")});
}

// Runs on lists the common rules have already cut. Several conditions are tested again here
// because step 2 can put back activities that were deleted before, such as the burial group when
// D.LD is 17.
void Dulmo_AccSelUseData(TVadSelday &S)
{
    const TRules R{S, S.Day()};
    const TSeldayDay &D = R.D;
    const int DF = D.DF, M = D.M;
    const IL burial{HuoHua, JinTa, AnZang};

    // 1. 真滅沒 leaves nothing suitable; the engine refills the avoid list.
    if (R.B(72)) {
        // The return matters as much as the clearing: the additions of step 2 would otherwise put
        // activities back on such a day.
        S.DelAllUse(-1);
        return;
    }

    // 2. Additions to grade 2.
    auto md = [&](int m, int df) { return M == m && DF == df; };
    // Month 8 with DF 41 is among these cases, so it gets the burial group through YS 1 or 6 even
    // without the SuiDe flags that the common rules ask for.
    if (R.YS(1, 6) && (md(1, 26) || md(4, 41) || md(7, 56) || md(8, 41)))
        R.Add(burial);
    if (R.YS(2, 7) && md(11, 32))
        R.Add(burial);
    if (R.YS(3, 8) && (md(8, 53) || md(10, 23) || md(11, 8)))
        R.Add(burial);
    if (R.YS(4, 9) && md(4, 29))
        R.Add({U("開生墳")});
    {
        const int naXu[] = {U("納婿")};
        // Comes before step 3 so that the marriage deletions there also reach the 嫁娶 added here.
        // Where flag Mk(7) later removes 納婿 alone, 嫁娶 stays.
        if (S.HaveUseOr(naXu, 2))
            R.Add({U("嫁娶")});
    }

    // 3. Deletions, in this order.
    const bool b159 = R.B(159), b160 = R.B(160), b161 = R.B(161);
    // Together the two cover the same days as EightTerms, but the rules below treat them
    // differently: fenZhi is paired with flag 159 and a long list, liDay with flag 160 and
    // marriage only.
    const bool fenZhi = R.Term6(5), liDay = R.Term6(2);
    if (R.B(65) || R.B(66))
        R.Del({U("上樑")});
    if (R.B(119))
        R.Del({U("移徙"), U("入宅"), U("分居")});
    if (D.LD == 1)
        R.Del({U("嫁娶")});
    else if (D.LD == 9)
        R.Del({U("上樑")});
    else if (D.LD == 17)
        R.Del({U("安葬")});
    else if (D.LD == 25)
        R.Del({U("移徙")});
    if (R.B(60))
        R.Del({U("修造"), U("動土"), U("豎柱"), U("上樑"), U("移徙"), U("入宅"), U("安床"), U("結婚"),
               U("結婚姻"), U("嫁娶"), U("納婿"), U("牧養"), U("納畜"), U("納采"), U("問名"), U("訂婚盟")});
    if (R.B(68))
        R.Del({U("火化"), U("進塔"), U("安葬"), U("修墳")});
    if (R.B(69))
        R.Del({U("破土"), U("火化"), U("進塔"), U("安葬"), U("修墳")});
    if (R.B(48))
        R.Del({U("伐木"), U("牧養"), U("納畜")});
    if (R.DFIn({14, 54}))
        R.Del({U("入學")});
    if ((R.B(57) || R.B(58)) && R.B(112))
        R.Del({U("嫁娶"), U("納婿")});
    if (R.B(71))
        R.Del({U("經絡")});
    if (b159 || fenZhi)
        R.Del({U("上冊受封"), U("上表章"), U("上任就職"), U("臨政親民"), U("納采"), U("結婚"), U("結婚姻"),
               U("嫁娶"), U("納婿"), U("進人口"), U("出行"), U("移徙"), U("入宅"), U("開市"), U("立券"),
               U("交易"), U("捕捉"), U("畋獵"), U("取魚")});
    if (b160 || liDay)
        R.Del({U("嫁娶"), U("納婿")});
    // Only grade 1 is restricted here. On the same two flags the common rules have already
    // restricted all three grades, with other lists.
    if (b159 || b160)
        R.Keep(1, {U("祭祀"), U("解除"), U("沐浴"), U("整容"), U("剃頭"), U("整手足甲"), U("補垣"), U("塞穴"),
                   U("掃舍宇"), U("修飾垣牆"), U("平治道塗"), U("破屋壞垣"), U("伐木")});
    if (R.Dongzhi())
        R.Del({U("伐木")});
    if (D.TW)
        R.Del({U("修造"), U("動土"), U("開渠"), U("穿井"), U("修置產室"), U("修倉庫"), U("築堤防"),
               U("修飾垣牆"), U("破屋壞垣"), U("補垣"), U("塞穴"), U("平治道塗"), U("安碓"), U("安磑"),
               U("栽種"), U("破土"), U("修墳")});
    if (R.B(115) || R.B(116))
        R.Del({U("進人口"), U("裁衣"), U("經絡"), U("開市"), U("立券"), U("交易"), U("納財"), U("開倉庫"),
               U("納畜"), U("出貨財")});
    if (R.LDIn({1, 6, 15, 19, 21, 23}))
        R.Del({U("整手足甲")});
    if (R.LDIn({12, 15}))
        R.Del({U("剃頭")});
    if (R.MoonDay())
        R.Del({U("求醫療病")});
    if (b161)
        R.Del({U("上冊受封"), U("上表章"), U("上任就職"), U("臨政親民"), U("招賢"), U("出行"), U("移徙"),
               U("入宅"), U("安香"), U("洽爐"), U("入廟登位"), U("嫁娶"), U("納婿"), U("進人口"),
               U("求醫療病"), U("捕捉"), U("畋獵"), U("取魚")});
    if (D.LM == 1 && D.LD == 1)
        R.Del({U("成除服"), U("破土"), U("啟攢"), U("火化"), U("進塔"), U("安葬"), U("修墳")});
    if (R.B(36) && R.B(144))
        R.Del({U("進人口")});
    if (R.B(122))
        R.Del({U("上任就職"), U("入學"), U("應試"), U("赴舉"), U("作染"), U("雕刻"), U("開池")});
    if (R.B(117))
        R.Del({U("求嗣"), U("栽種"), U("進人口")});
    if (R.B(118))
        R.Del({U("開市"), U("立券"), U("交易"), U("納財")});
    if (R.B(121))
        R.Del({U("動土")});
    if (R.B(124))
        R.Del({U("蓋屋"), U("合脊"), U("豎柱"), U("上樑"), U("起基"), U("定磉"), U("動土"), U("拆卸"),
               U("修倉庫"), U("造廟"), U("安砱"), U("開井")});
    if (R.B(125) || R.B(126))
        R.Del({U("移徙"), U("入宅"), U("牧養"), U("造畜稠栖棧")});
    if (R.B(127))
        R.Del({U("祈福"), U("齋醮")});
    if (R.B(128))
        R.Del({U("開光")});
    if (R.B(130))
        R.Del({U("伐木")});
    if (R.B(132))
        R.Del({U("行船"), U("穿井"), U("築堤防")});
    if (R.B(133))
        R.Del({U("鑄造")});
    if (R.B(134))
        R.Del({U("開井")});
    if (R.B(136))
        R.Del({U("牧養"), U("納畜"), U("造畜稠栖棧")});
    if (R.B(137))
        R.Del({U("安門")});
    if (R.B(140)) {
        // With ZhenYueJi set, grades 0 and 1 are both held to three activities; without it only
        // grade 1 is limited, to a longer list of ten.
        if (S.ZhenYueJi) {
            R.Keep(0, {U("祭祀"), U("沐浴"), U("平治道塗")});
            R.Keep(1, {U("祭祀"), U("沐浴"), U("平治道塗")});
        } else {
            R.Keep(1, {U("祭祀"), U("沐浴"), U("剃頭"), U("整手足甲"), U("求醫療病"), U("補垣"), U("掃舍宇"),
                       U("修飾垣牆"), U("平治道塗"), U("破屋壞垣")});
        }
    }
    if (R.B(142))
        R.Del({U("造船"), U("行船"), U("造橋"), U("取魚")});
    if (R.B(143))
        R.Del({U("開池"), U("開井")});
    if (R.B(145) || R.B(146))
        R.Del({U("造船"), U("行船"), U("造橋")});
    if (R.B(147) || R.B(148))
        R.Del({U("上任就職"), U("入學")});
    // From here on the rules are mostly arranged by activity: one condition gathers the flags and
    // day values that rule it out. An activity may also be deleted by the flag rules above, so
    // both places have to be read to learn why it is absent. Deleting it a second time changes
    // nothing.
    if (R.AnyB({59, 60, 78, 9, 66}) || D.DB == 2)
        R.Del({U("冠笄"), U("冠帶")});
    if (R.AnyB({59, 73, 60, 9, 159, 160, 74, 75, 66}) || D.DB == 9)
        R.Del({U("安床")});
    // The paired flags must stay inside their own brackets. Flag 112 alone does not forbid
    // marriage; it needs 57 or 58 beside it, just as 144 needs 36.
    if (R.AnyB({59, 34, 33, 60, 102, 9, 159, 160, 161}) || D.DB == 0 || ((R.B(57) || R.B(58)) && R.B(112)) ||
        (R.B(144) && R.B(36)) || R.Mk(6) || R.EightTerms())
        R.Del({U("嫁娶"), U("納婿")});
    if (R.EightTerms())
        R.Del({U("安床")});
    if (R.Mk(7))
        R.Del({U("納婿")});
    if (R.AnyB({59, 60, 80, 48, 77, 9}))
        R.Del({U("伐木"), U("做樑"), U("架馬")});
    if (R.B(76))
        R.Del({U("架馬")});
    if (R.AnyB({59, 60, 17, 34, 33, 119, 124, 9, 82, 159, 160, 161, 66, 81, 125, 126}) || D.LD == 25 || fenZhi)
        R.Del({U("出火")});
    if (R.AnyB({59, 60, 31, 62, 84, 124, 9, 55, 85, 86, 87, 159, 160, 121, 81}))
        R.Del({U("動土")});
    if (R.AnyB({59, 0, 60, 9, 124, 159, 160, 81}))
        R.Del({U("起基"), U("定磉")});
    if (R.B(90))
        R.Del({U("定磉")});
    if (R.AnyB({59, 60, 17, 124, 123, 65, 9, 91, 159, 160, 71, 66, 81}))
        R.Del({U("豎柱"), U("上樑")});
    if (R.AnyB({59, 60, 17, 35, 65, 88, 124, 9, 54, 66, 159, 160}) || D.DB == 7)
        R.Del({U("蓋屋"), U("合脊")});
    if (R.AnyB({59, 60, 17, 34, 33, 81, 125, 126, 119, 124, 9, 82, 66, 161, 159, 160}) || D.LD == 25 || fenZhi)
        R.Del({U("移徙"), U("入宅"), U("安香")});
    if (R.AnyB({59, 60, 17, 92, 81, 9, 124, 159, 160, 66, 137}) || R.DFIn({27, 41}) || R.Mk(9))
        R.Del({U("安門")});
    if (R.AnyB({31, 62, 59, 60, 84, 81, 35, 124, 55, 9, 159, 160}) || S.CeDay == 11)
        R.Del({U("放水")});
    if (R.AnyB({59, 31, 60, 35, 62, 103, 81, 34, 104, 9, 158, 54, 55, 124, 142, 145, 146, 159, 160}) ||
        R.DBIn({3, 6, 9, 0}))
        R.Del({U("造橋")});
    if (R.AnyB({59, 60, 17, 124, 93, 9, 82, 66, 159, 160}) || D.DS == 3 || D.DS == 4 || DF == 49)
        R.Del({U("作灶")});
    // 動土 is tested here for a second time with a different list: flag 0 counts only here, flags
    // 62, 55 and 121 only in the earlier rule. Either rule is enough to delete it.
    if (R.AnyB({59, 0, 60, 84, 31, 81, 124, 85, 86, 87, 9, 159, 160}))
        R.Del({U("修造"), U("動土")});
    if (R.AnyB({59, 62, 31, 84, 154, 69, 56, 55, 85, 86, 87, 68}) || S.CeDay == 9)
        R.Del({U("破土")});
    // Takes out the whole burial group when D.LD is 17, where the earlier day rule removes 安葬
    // alone.
    if (R.AnyB({59, 69, 154, 56, 68}) || R.CeIn({9, 10}) || D.LD == 17)
        R.Del(burial);
    if (R.AnyB({59, 62, 84, 68, 154, 69, 56, 55, 85, 86, 87}) || S.CeDay == 10)
        R.Del({U("修墳")});
    if (R.AnyB({0, 59, 69, 60, 56, 154, 55, 105, 68, 84, 31}) || S.CeDay == 9)
        R.Del({U("開生墳")});
    if (R.AnyB({59, 60, 154, 69, 56, 80, 48, 76, 17, 106, 105, 66}))
        R.Del({U("合壽木")});
    if (R.AnyB({59, 60, 107, 25, 9, 127}))
        R.Del({U("祈福")});
    if (R.AnyB({59, 60, 69, 154, 56, 70, 107, 108, 9}))
        R.Del({U("齋醮")});
    if (R.AnyB({59, 60, 9, 83, 128}))
        R.Del({U("開光")});
    if (R.AnyB({59, 0, 17, 60, 109, 81, 35, 9, 54, 110, 111, 158, 124, 145, 146, 142}) || R.DFIn({29, 17, 1}))
        R.Del({U("造船")});
    if (R.AnyB({59, 60, 0, 79, 9}) || D.DS == 4 || R.LDIn({12, 15}))
        R.Del({U("整容")});
    if (R.AnyB({59, 60, 62, 81, 9, 124, 159, 160}))
        R.Del({U("拆卸")});
    if (R.AnyB({59, 60, 31, 62, 84, 35, 81, 124, 9, 55, 85, 86, 87, 159, 160}) || D.DB == 4 ||
        S.CeDay == 11 || R.DFIn({18, 26, 27, 29, 45, 5, 51}))
        R.Del({U("穿井")});
    if (R.AnyB({59, 60, 31, 62, 84, 35, 81, 124, 85, 86, 87, 55, 9, 8}) || D.TW)
        R.Del({U("安碓"), U("安磑"), U("安磨")});
    if (R.AnyB({59, 60, 94, 17, 6, 63, 31, 62, 84, 19, 81, 9, 118, 124, 55, 8, 11, 66, 159, 160}) || D.TW)
        R.Del({U("造倉庫")});
    if (R.AnyB({59, 60, 31, 62, 84, 94, 24, 81, 124, 9, 55, 159, 160}) || S.CeDay == 9 || D.TW)
        R.Del({U("開廁")});
    {
        bool pen = R.AnyB({59, 60, 48, 94, 6, 32, 80, 79, 124, 125, 126, 9, 95, 7, 66, 159, 160, 136});
        // Each string has one place per quarter of the year: (M - 1) / 3 maps months 1 to 3 to
        // place 0 and months 10 to 12 to place 3, so month 7 reads place 2. A match in one of the
        // six strings is enough.
        for (std::string_view s : {"6309", ":741", "2;85", "1258", ";369", "047:"})
            pen = pen || D.DB == selday::Val(s, (M - 1) / 3);
        if (pen)
            R.Del({U("造畜稠栖棧")});
    }
    if (R.AnyB({59, 60, 31, 62, 84, 57, 58, 96, 6, 124, 122, 143, 55, 9, 85, 86, 87, 89, 158, 159, 160}) ||
        R.CeIn({4, 5, 10}))
        R.Del({U("開池")});
    if (R.AnyB({60, 59, 78, 97, 98, 9, 66, 71}) || D.DS == 7 || R.CeIn({3, 5, 9}))
        R.Del({U("經絡"), U("安機器")});
    if (R.AnyB({59, 60, 99, 6, 63, 98, 100, 9, 8, 101, 115, 116, 118, 159, 160}) || R.Mk(11) ||
        R.CeIn({9, 11}))
        R.Del({U("開市")});
    if (R.AnyB({59, 154, 69, 56, 70, 81}))
        R.Del({U("成除服")});
    if (R.AnyB({59, 154, 69, 56}))
        R.Del({U("移柩")});
    if (R.AnyB({154, 69, 56, 70}))
        R.Del({U("洽爐")});

    // 4. Where 安葬 is suitable, so are 火化 and 進塔.
    for (int g = 0; g < 3; ++g)
        if (S.SelUse[size_t(g)][AnZang]) {
            // Done after the deletions, so the final state of 安葬 decides, and the two are added to
            // the very grade that holds it. If 安葬 is gone, 火化 and 進塔 are left as they are.
            const int both[] = {HuoHua, JinTa};
            S.AddUse(g, both);
        }
    // 5. 買賣車 follows 開市 alone.
    R.Del({U("買賣車")});
    // The deletion just above clears what the table or the common rules left, so that 開市 alone
    // decides. The copy has to wait until the last rule on 開市 has run, or 買賣車 would outlive a
    // deleted 開市.
    S.CopyUse(-1, U("開市"), U("買賣車"));
    // 6.
    if (R.AnyB({34, 161, 61, 29, 49, 33}))
        R.Del({U("買賣車")});
}

namespace {

const TSeldayBook ProgramBook;
// Null stands for the program's own book, so no registration is needed before first use.
std::atomic<const TSeldayBook *> Registered{nullptr};

} // namespace

const TSeldayBook &DefaultSeldayBook()
{
    // Loaded once into a local, so a registration on another thread cannot slip in between the
    // test and the use.
    const TSeldayBook *b = Registered.load();
    return b ? *b : ProgramBook;
}

// The book must outlive every engine that still refers to it. A later registration replaces the
// earlier one, and references already handed out keep pointing at the old book.
void RegisterSeldayBook(const TSeldayBook *Book)
{
    Registered.store(Book);
}
