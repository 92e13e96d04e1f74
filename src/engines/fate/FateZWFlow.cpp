// Zi Wei luck periods (big, centre and small limits), the year, month, day
// and hour flows with their stems and transformations, and the flow stars
// of every level.
#include "engines/fate/FateZWData.h"

#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "engines/FateBase.h"
#include "engines/FateOp.h"
#include "rules/FateFunc.h"
#include "engines/fate/FateZWUtil.h"
#include "foundation/Func.h"

using gvzw::Dig;
using gvzw::M10;
using gvzw::M12;
using gvzw::StepOf;

namespace gvzw {

// True when the flow date's lunar month and day are past Month1/Day1.
bool PastLunarDay(const TVadDate &FlowDate, int Month1, int Day1)
{
    // Strictly later: the birthday itself still counts as not past. The year is not compared, so a
    // flow date in month 1 is not past a birthday in month 12.
    return FlowDate.Month_() > Month1 || (FlowDate.Month_() == Month1 && FlowDate.Day_() > Day1);
}

// The child rule for an age before the first luck period.
int BabyPalace(int Main0, int x, int BabyMode, int Current)
{
    // This mode ignores the age: the palace after the life palace serves all the years before the
    // first period.
    if (BabyMode == 1)
        return M12(Main0 + 1);
    if (BabyMode != 0)
        return Current;
    // x is the age. The caller asks only while x is below the board number, so ages 2 to 5 need a
    // palace of their own. With the life palace at 3, age 3 gives 3 + 7 = 10; ages 0 and 1 stay in
    // the life palace.
    switch (x) {
    case 2: return M12(Main0 + 8);
    case 3: return M12(Main0 + 7);
    case 4: return M12(Main0 + 10);
    case 5: return M12(Main0 + 2);
    default: return x < 2 ? Main0 : Current;
    }
}

// Fills the flow star arrays of level l from its stem s, branch b and sixty-cycle number FG, with
// month n, day stem e and birth hour branch h. It reads Gv.Star[94], so AccGvNatal must have
// placed the natal stars first.
void FlowStarsOfLevel(TVadFateZWData &Gv, int l, int s, int b, int FG, int n, int e, int h, bool Forward,
                      const TMyData &R, const TVadFateOp &Op)
{
    s = M10(s);
    b = M12(b);
    auto &fs = Gv.FlowStar[l];
    // The sum is reduced to 0..11 before it is narrowed to qint8, so the offsets below may run
    // past 11.
    auto set = [&fs](int i, int v) { fs[i] = qint8(M12(v)); };
    {
        int a = 0, y = 0, t = 0;
        AccRuhTswen(s, b, a, y, t, Op);
        set(0, a);
        set(1, y);
        set(2, t);
    }
    set(3, Dig(Op.TKData, s));
    set(4, Dig(Op.TUData, s));
    // Splits the branches in the same way as AccRuhTswen does under this mode.
    if (Op.Bg5Mode == 1)
        set(5, Dig((b % 4 == 1 || b % 4 == 2) ? QStringView(u"467529:013") : QStringView(u"467;89:013"), s));
    else
        set(5, Dig(u"3568989;02", s) + 1);
    set(6, Dig(u";986565320", s) + 1);
    {
        // AccMarsStar leaves its arguments alone under an unknown mode, so they start from the
        // stored values. A negative value is kept as it is, since M12 would turn it into a real
        // palace.
        int hs = fs[7], ls = fs[8];
        AccMarsStar(hs, ls, b, h, Op);
        fs[7] = qint8(hs < 0 ? hs : M12(hs));
        fs[8] = qint8(ls < 0 ? ls : M12(ls));
    }
    set(9, (4 - M12(b + 10) % 4) * 3);
    set(10, 17 - b);
    set(11, 23 - b);
    set(12, 20 - b);
    set(13, b + 6);
    // The same rule as for star 86 of the natal chart, but with the level's own pillar.
    if (Op.FiveBoardMode == 1) {
        set(14, SpaceDie1(s, b));
    } else {
        const int v = SpaceDie(FloorMod(FG, 60));
        set(14, IY1(b) == Op.SKStarMode ? v : v + 1);
    }
    set(15, Gv.Star[94].Pos + b + 11);

    // 博士 ring from the level's 祿.
    const int bstep = Op.BorshyhMode == 1 ? StepOf(R.Sex == 1) : StepOf(Forward);
    // The first ring starts at fs[0], so entry 0 must be set before this loop. The other two rings
    // depend on the level's branch alone.
    for (int k = 0; k < 12; ++k) {
        Gv.BorshyhStar[l][k] = M12(fs[0] + k * bstep);
        Gv.JCStar[l][k] = M12(Dig(u"41:7", b % 4) + k);
        Gv.SCStar[l][k] = M12(Op.SCStarMode ? b - k : b + k);
    }

    auto &ms = Gv.MiscStar[l];
    auto mset = [&ms](int i, int v) { ms[i] = M12(v); };
    mset(0, 18 - b);
    mset(1, Dig(u"04;6159723:8", b));
    mset(2, 21 - b);
    // The integer division puts branches in pairs: 1 and 2 give 8, 3 and 4 give 9, and so on to 11
    // and 0, which give 7.
    mset(3, (M12(b + 11) / 2 + 1) % 6 + 7);
    mset(4, Dig(u"852;", b % 4)); // 黃旛: 寅午戌 in 戌, 亥卯未 in 未, as in the Da Liu Ren table
    mset(5, Dig(u"3;32;5433;;3", b));
    mset(6, Dig(u":741", b % 4));
    mset(7, Dig(u"749:70123456", b));
    mset(8, Dig(u"67152;809:34", b));
    mset(9, 24 - b);
    // The table has one entry per sixty-cycle number; number 60 folds to entry 0.
    mset(10, Dig(u"913579;1357;13579;1359;13579;1379;13579;1379;13579;1579;1357", FloorMod(FG, 60)));
    mset(11, Dig(u"9;02323568", s));
    mset(12, Dig(u"8:;1212457", s));
    mset(13, Dig(u"023565689;", s) + 3);
    // Entries 14 to 19 and 27 follow the month n, which is the birth month at level 0 and the flow
    // month elsewhere. FloorMod keeps the table index in range.
    mset(14, h + n + 3);
    mset(15, Dig(u"6309", FloorMod(n, 4)));
    mset(16, n);
    mset(17, 14 - n);
    mset(18, n + 5);
    mset(19, Dig(u"39:;01287654", FloorMod(n, 12)));
    mset(20, Dig(u"9630", b % 4));
    mset(21, Dig(u"1:74", b % 4));
    mset(22, Dig(u"52;8", b % 4));
    mset(23, Dig(u"587:90;21436", b));
    mset(24, Dig(Op.Bg5Mode == 1 ? QStringView(u"9773855;:1") : QStringView(u"9793855;:1"), s));
    mset(25, Dig(u"640:8640:8", s));
    mset(26, b + 9);
    mset(27, Dig(u"123456789:;0", FloorMod(n, 12)));
    // These two follow the day stem e instead of the level's own stem.
    mset(28, Dig(u"4073:3:619", M10(e)));
    mset(29, Dig(u"3:;8967540", M10(e)));
    mset(30, Dig(u":;0123456789", b));
}

} // namespace gvzw

using namespace gvzw;

int AccGvBirthYear(const TVadDate &MyDate1, const TVadFateOp &Op)
{
    // The chart's year pillar follows the solar terms under month rules 1 and
    // 3 (and the day-pillar rules 4, 10).
    const int mpjh = FixMPJHMode(Op.MPJHMode);
    // Rules 0 and 2 are those under which AccGvNatal takes the year pillar from NoJHP4, so the
    // year count and the pillar change at the same moment.
    return (mpjh == 0 || mpjh == 2) ? MyDate1.Year_() : MyDate1.YearJ;
}

int AccGvAge(const TVadDate &MyDate1, const TVadDate &FlowDate, const TVadFateOp &Op)
{
    // The flow year pillar follows the solar terms under FlowMPJHMode 1.
    const int now = Op.FlowMPJHMode == 1 ? FlowDate.YearJ : FlowDate.Year_();
    // The birth year counts as age 1: 1990 to 1990 gives 1, 1990 to 2024 gives 35. A flow date
    // before the birth year gives 0 or less, and nothing clamps it here.
    return now - AccGvBirthYear(MyDate1, Op) + 1;
}

// The order of the blocks matters. The big limit needs the FlowBig table, the centre period needs
// the big limit, and year, month, day and hour palaces each build on the one before.
// Transformations and flow stars come last because they read the finished palaces and stems.
void AccGvFlow(TVadFateZWData &Gv, TPillar &FlowYearPP, const TPillar &YearPP, const TPillar &HourPP,
               const TVadDate &MyDate1, const TMyData &R, const TVadFateOp &Op, TVadDate &FlowDate, int Age,
               const std::array<int, 13> &Ages)
{
    const int y = M12(YearPP.DG());
    const int h = M12(HourPP.DG());
    const int main0 = Gv.Main[0];
    // At least 1, so that the twelve periods never share one starting age.
    const int bigStep = std::max<int>(Op.BigStep, 1);
    bool forward = SexGoBack(R.Sex, y) == 1;

    // ---- luck periods ----
    int a = (R.MyGvBigAgeUse && R.MyGvBigAge >= 0) ? R.MyGvBigAge : Gv.FiveBoard;
    int p;
    // A palace set for the person wins over both option rules below, and the direction then stays
    // the one given by sex and year branch.
    if (R.MyGvBig >= 0 && R.MyGvBig <= 11) {
        p = R.MyGvBig;
    } else {
        p = main0;
        if (Op.GvCaseZEP == 1) {
            // The first age is the number of steps from the year branch forward to the life
            // palace, plus one: branch 2 and palace 5 give 4. This replaces a starting age set for
            // the person, too.
            a = M12(OneBaseMod(12, main0) + 12 - OneBaseMod(12, y)) + 1;
            forward = true;
        } else if (Op.GvBigMode == 1) {
            // The first period moves to the neighbour in the running direction. Backward with a
            // step of 10 adds 11, which is one palace back.
            p = M12(forward ? main0 + 1 : main0 + bigStep + 1);
        }
    }
    const int dir = StepOf(forward);
    // FlowBig is indexed by palace, while FlowBig_Num, _TG and _DG are indexed by the order of the
    // periods. A first age of 5 with step 10 gives 5, 15, 25 and on to 115. FlowAge puts age 1 on
    // the birth year's branch.
    for (int k = 0; k < 12; ++k) {
        Gv.FlowBig[p] = a;
        Gv.FlowBig_Num[k] = a;
        Gv.FlowBig_TG[k] = Gv.Stem[0][p];
        Gv.FlowBig_DG[k] = p;
        a += bigStep;
        p = M12(p + dir);
        Gv.FlowAge[M12(y + k)] = k + 1;
    }

    Gv.GvAge = Age;
    Gv.GvBirthYear = AccGvBirthYear(MyDate1, Op);
    int x = Age;
    Gv.BigNext = 0;
    // The birthday matters only when Age is the first year of a period. The big limit is then
    // looked up with the engine's age plus BigNext; the centre and small limits go on using Age.
    if (Op.SmallNextMode == 1 && std::find(Gv.FlowBig.begin(), Gv.FlowBig.end(), Age) != Gv.FlowBig.end()) {
        Gv.BigNext = PastLunarDay(FlowDate, MyDate1.Month_(), MyDate1.Day_()) ? 1 : 0;
        x = Ages[4] + Gv.BigNext;
    }

    // Big limit; reset each run so no earlier chart's period survives.
    Gv.Main[1] = main0;
    if (x < Gv.FiveBoard) {
        Gv.Main[1] = BabyPalace(main0, x, Op.BabyMode, Gv.Main[1]);
    } else {
        // Periods do not overlap, so the first match is the only one. With a first age of 5 and
        // step 10, age 27 falls in 25..34. An age past the last period finds none and keeps the
        // life palace.
        for (int u = 0; u < 12; ++u)
            if (Gv.FlowBig[u] <= x && x <= Gv.FlowBig[u] + bigStep - 1) {
                Gv.Main[1] = u;
                break;
            }
    }
    Gv.Stem[1] = Gv.Stem[0];
    // Natal stems run from palace 3, so the two repeated stems fall on palaces 1 and 2. Here the
    // run starts at the life palace and follows the luck direction; the added 20 keeps the
    // backward count positive.
    if (Op.GvBigTGMode == 1) {
        const int w = Gv.Stem[0][main0];
        for (int i = 0; i < 12; ++i)
            Gv.Stem[1][M12(main0 + i * dir)] = forward ? M10(w + i) : M10(w - i + 20);
    }

    // Centre period.
    {
        // Splits ten years of the period into quarters of 2.5, with half a year added from month
        // 7. For a period from 25, age 27 in month 3 is 27 and lies in the first quarter; in month
        // 8 it is 27.5 and lies in the second.
        const double g = FlowDate.Month_() > 6 ? Age + 0.5 : double(Age);
        const double s = Gv.FlowBig[Gv.Main[1]];
        const int m1 = Gv.Main[1];
        // These values stand when the age is in none of the four quarters: no centre age, and the
        // palace of the big limit.
        Gv.FlowCenter = 0;
        Gv.Main[2] = m1;
        if (s <= g && g < s + 2.5) {
            Gv.FlowCenter = s;
            Gv.Main[2] = M12(m1 + 6);
        } else if (s + 2.5 <= g && g < s + 5) {
            Gv.FlowCenter = s + 2.5;
            Gv.Main[2] = m1;
        } else if (s + 5 <= g && g < s + 7.5) {
            Gv.FlowCenter = s + 5;
            Gv.Main[2] = M12(m1 + 8);
        } else if (s + 7.5 <= g && g < s + 10) {
            Gv.FlowCenter = s + 7.5;
            Gv.Main[2] = M12(m1 + 2);
        }
    }

    // ---- small limits ----
    {
        const int smallMode = Op.SmallMode <= 4 ? Op.SmallMode : 0;
        int start;
        if (smallMode == 1)
            start = Dig(u"90693", Gv.FiveBoard - 2);
        else if (smallMode == 4)
            start = main0;
        else
            start = Dig(u"2;85", y % 4);
        int step;
        // Palace and direction can be set for the person separately. With a palace alone the
        // direction falls back to sex; with a direction alone the start found above stays.
        if ((R.MyGvSmall >= 0 && R.MyGvSmall <= 11) || R.MyGvSmallUse) {
            if (R.MyGvSmall >= 0 && R.MyGvSmall <= 11)
                start = R.MyGvSmall;
            if (R.MyGvSmallUse && R.MyGvSmallFB > 0)
                step = StepOf(R.MyGvSmallFB % 2 == 1);
            else
                step = StepOf(R.Sex == 1);
        } else {
            // The default covers modes 2 and 4, which run backward for both sexes.
            switch (smallMode) {
            case 0: step = StepOf(R.Sex == 1); break;
            case 1:
            case 3: step = 1; break;
            default: step = -1; break;
            }
        }
        for (int k = 0; k < 12; ++k)
            Gv.FlowSmall[M12(start + k * step)] = k + 1;

        Gv.SmallNext = 0;
        if (smallMode == 4) {
            // Age 1 stands in the life palace and each further year goes one palace back: age 2
            // gives main0 + 11. SmallNext stays 0 in this mode.
            Gv.Main[3] = M12(main0 - FloorMod(Age, 12) + 13);
        } else {
            if (Op.SmallNextMode == 1) {
                const int bm = MyDate1.Month_();
                // A birth in month 8 or later moves to the next small limit after the birthday; an
                // earlier birth moves when month 8 begins.
                if (bm >= 8)
                    Gv.SmallNext = PastLunarDay(FlowDate, bm, MyDate1.Day_()) ? 1 : 0;
                else
                    Gv.SmallNext = FlowDate.Month_() >= 8 ? 1 : 0;
            }
            // Folds the age to 1..12: 13 gives 1 and 0 gives 12. FlowSmall holds each of these
            // numbers once, so the search below finds a palace.
            const int want = FloorMod(Age + Gv.SmallNext - 1, 12) + 1;
            Gv.Main[3] = main0;
            for (int u = 0; u < 12; ++u)
                if (Gv.FlowSmall[u] == want) {
                    Gv.Main[3] = u;
                    break;
                }
        }
    }

    // ---- flow levels ----
    FlowYearPP.Assign(Op.FlowMPJHMode == 1 ? FlowDate.P4[0] : FlowDate.NoJHP4[0]);
    const int fyFG = FloorMod(FlowYearPP.FG(), 60);
    const int fyStem = M10(FlowYearPP.TG());
    Gv.Main[4] = Op.FlowYearMode == 1 ? M12(fyFG + Gv.Star[94].Pos - 1) : M12(FlowYearPP.DG());
    const int flowRule = gvzw::FixMPJHMode(Op.FlowMPJHMode);
    // Sets FlowDate.MonthGv, which is read on the next line and again for the flow stars, so it
    // must run first.
    AccGvMonth(FlowDate, flowRule, Op);
    const int fm = FlowDate.MonthGv;
    switch (Op.FlowMonthMode) {
    case 1: Gv.Main[5] = M12(Gv.Main[4] + fm - 1); break;
    case 2: Gv.Main[5] = M12(fm + 2); break;
    // Counts back from the year palace by the birth month, forward by the birth hour, then on to
    // the flow month. Year palace 5, birth month 4, hour branch 3 and flow month 1 give 28, which
    // is palace 4.
    default: Gv.Main[5] = M12(Gv.Main[4] - MyDate1.MonthGv + h + fm + 23); break;
    }
    const int fday = FlowDate.Day_();
    Gv.Main[6] = M12(Gv.Main[5] + fday - 1);
    // Hours 23 and 0 both stand in the day palace, hours 1 and 2 in the next one.
    Gv.Main[7] = M12(Gv.Main[6] + M12((FlowDate.Hour() + 3) / 2 + 11));
    for (int t = 1; t <= 7; ++t) {
        // The body palace keeps its natal distance from the life palace at every level.
        Gv.Body[t] = M12(Gv.Body[0] + Gv.Main[t] - Gv.Main[0]);
        // Names run against the branches: v = 10 puts name 1 on the life palace itself, v = 9 puts
        // name 2 on the palace before it.
        for (int v = 0; v < 12; ++v)
            Gv.Gon[t][M12(Gv.Main[t] + v + 14)] = 11 - v;
        Gv.Gon[t][12] = Gv.Body[t];
    }

    // Stems of levels 4..7.
    const bool terms = gvzw::MonthRuleUsesTerms(gvzw::FixMPJHMode(Op.MPJHMode));
    // The pillars follow the natal month rule here, whereas the flow year pillar above follows
    // FlowMPJHMode.
    const TPillar4 &fp = terms ? FlowDate.P4 : FlowDate.NoJHP4;
    const int e = M10(fp[2].TG());
    // Month-level pillar. Past the leap month's split the month palace
    // already counts the next month; its stars take that month's pillar.
    TPillar flowMonthPP(fp[1]);
    if (!terms && !MonthRuleUsesTerms(flowRule) && FlowDate.EMonth() == 1 && fm > FlowDate.Month_())
        flowMonthPP.AccFG(M10(Tiger5(FlowDate.NoJHP4[0].TG()) + fm - 1), M12(fm + 2));
    for (int t = 4; t <= 7; ++t)
        Gv.Stem[t] = Gv.Stem[0];
    auto yearMonthByRun = [&]() {
        // Finds the block of twelve years, starting at cycle number 3, that holds the flow year.
        // Numbers 3 to 14 give 3, number 15 gives 15, so each palace takes the stem of the year in
        // the block with its branch.
        const int c = M10((FloorMod(fyFG + 57, 60) / 12 * 12 + 3));
        const int t5 = Tiger5(fyStem);
        for (int u = 0; u < 12; ++u) {
            Gv.Stem[4][M12(u + 3)] = M10(c + u);
            Gv.Stem[5][M12(u + 3)] = M10(t5 + u);
        }
    };
    if (Op.Change4Mode == 1 || Op.Change4Mode == 2) {
        if (Op.Change4Mode == 2) {
            yearMonthByRun();
        } else {
            StemToGonYear(fyStem, Gv.Main[4], Gv.Stem[4]);
            // Goes back from the flow month's palace to that of month 1: palace 4 in month 6 gives
            // 11.
            StemToGon(Tiger5(fyStem), M12(Gv.Main[5] - fm + 13), Gv.Stem[5]);
        }
        // Day palaces: the days left in the month run forward from the day
        // palace; when fewer than twelve remain, the palaces before it run
        // backward until they meet them.
        const int len = FlowDate.MonthDayAll_;
        auto &ds = Gv.Stem[6];
        // On day 25 of a 30-day month six days are left, so six palaces run forward from the day
        // palace with stems e to e + 5. The other six run backward with e - 1 to e - 6.
        if (len < fday + 11) {
            std::array<bool, 12> filled{};
            const int left = std::max(len - fday + 1, 1);
            for (int k = 0; k < left && k < 12; ++k) {
                ds[M12(Gv.Main[6] + k)] = M10(e + k);
                filled[M12(Gv.Main[6] + k)] = true;
            }
            for (int k = 1; k < 12 && !filled[M12(Gv.Main[6] - k)]; ++k) {
                ds[M12(Gv.Main[6] - k)] = M10(e - k);
                filled[M12(Gv.Main[6] - k)] = true;
            }
        } else {
            for (int u = 0; u < 12; ++u)
                ds[M12(Gv.Main[6] + u)] = M10(e + u);
        }
        const int r5 = Rat5(e, 1);
        for (int u = 0; u < 12; ++u)
            Gv.Stem[7][M12(Gv.Main[6] + u)] = M10(r5 + u);
    }
    // Must come after the block above, because it overwrites the year and month stems that mode 1
    // has just laid out.
    if (Op.Change4Mode != 0 && Op.UseGvSK)
        yearMonthByRun();

    // Level 0 gets only its palace entries again; Change4[0] keeps what AccGvNatal stored.
    for (int t = 0; t <= 7; ++t)
        AccGvChange4(Gv, t, Op);

    // ---- flow stars of every level ----
    const int n0 = MyDate1.MonthGv;
    const int nFlow = FlowDate.MonthGv;
    const int e0 = M10(MyDate1.P4[2].TG());
    for (int l = 0; l <= 7; ++l) {
        int s = 0, b = 0;
        switch (l) {
        case 0: s = YearPP.TG(); b = YearPP.DG(); break;
        case 1:
        case 2:
        // The limits have no pillar of their own, so the palace and its natal stem stand in.
        // Stem[0] is read even where GvBigTGMode gave level 1 other stems.
        case 3: b = Gv.Main[l]; s = Gv.Stem[0][b]; break;
        case 4: s = FlowYearPP.TG(); b = FlowYearPP.DG(); break;
        case 5: s = flowMonthPP.TG(); b = flowMonthPP.DG(); break;
        default: s = fp[l - 4].TG(); b = fp[l - 4].DG(); break;
        }
        const int fg = TDto60(M10(s), M12(b));
        // The direction is worked out anew because GvCaseZEP may have forced forward to true,
        // which is meant for the luck periods.
        FlowStarsOfLevel(Gv, l, s, b, fg, l == 0 ? n0 : nFlow, l == 0 ? e0 : e, h, SexGoBack(R.Sex, y) == 1, R, Op);
    }
    // Level 0 shows the natal position itself, so the year-based value from the loop is replaced
    // afterwards.
    Gv.FlowStar[0][15] = qint8(Gv.Star[94].Pos);
}
