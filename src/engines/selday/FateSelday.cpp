/*
 * Works out the almanac reading of one day from SeldayDate, whose pillars, lunar date and solar
 * terms must already be computed. AccSelday clears the results and copies the day's values into
 * D_, which the later steps read instead of the date where they can. Those steps then fill the
 * gods, directions, charts and hour marks, and some read what earlier ones stored. AccUses comes
 * last and sets the suitable and unsuitable activities from the book. The activity methods edit
 * and query the same three grades in SelUse.
 */
#include "engines/selday/FateSelday.h"

#include "calendar/Date.h"
#include "calendar/TimeZone.h"
#include "rules/FateFunc.h"
#include "engines/selday/SeldayBook.h"
#include "engines/selday/SeldayVal.h"
#include "foundation/VadMath.h"

#include <cmath>

using namespace selday;

namespace {

// 元 and 將: for the four days 甲子, 己卯, 甲午, 己酉 (DF div 15), seven
// mansions each; the one equal to the day's mansion gives 元.
constexpr int YJ[28] = {7,  11, 8,  12, 9,  13, 10, 1,  5,  2,  6,  3,  0,  4,
                        23, 27, 24, 21, 25, 22, 26, 17, 14, 18, 15, 19, 16, 20};

// The 60 pillars in five groups of twelve: 寶, 義, 制, 和, 伐.
constexpr std::string_view BoDayData = R"(>GOUWXZ\]^`e134689:<AV_g2;CIKLNPQRTY5JS[acdfhij07=?@BDEFHMbk)";
// 的呼: two pillars per day pillar, "/" for none.
constexpr std::string_view DFPPData =
    R"(3/V/B/[/O;D:Yhk/T/f/V/I/P/>/D/Y[Hh5Sh/W/E/M/=/1/fH@/\/Q/8/9/O/RU=Q2/R/0/8/P/a/Y/efA/=/f\h/_/i/V/`/</cHNDIeYEU/8/G/BjA/jV)";
// Indexed by pillar number, where 甲子 is 1 and the sixtieth pillar 癸亥 is 0, so the first character
// belongs to 癸亥.
constexpr std::string_view BabyGodSeatData = "00011111222222333334444445555566666778889::::7;;;;;;<<<<<000";
// Guards the positional look-ups: one character lost or added would shift the pillars behind it.
static_assert(BoDayData.size() == 60 && DFPPData.size() == 120 && BabyGodSeatData.size() == 60);

constexpr std::string_view MingXing[6] = {"3579;1", "468:02", "68:024", "79;135", "9;1357", "02468:"};

bool LDIn(int LD, std::initializer_list<int> L)
{
    for (int x : L)
        if (x == LD)
            return true;
    return false;
}

// Tested before each conversion to size_t, where a negative number would turn into a huge index.
bool ValidUse(int i)
{
    return i >= 0 && i < SelUseCount;
}

} // namespace

// VadSeldayOp is given the raw pointer of SeldayDate, so SeldayDate has to be declared before it
// in the class: members are initialised in declaration order. VadDate1 likewise points to Zone1_,
// a copy of the almanac date's zone.
TVadSelday::TVadSelday()
    : SeldayDate(std::make_unique<TVadDate>(true))
    , VadSeldayOp(std::make_unique<TVadSeldayOp>(SeldayDate.get()))
    , Zone1_(std::make_unique<TVadTimeZone>())
    , Book_(&DefaultSeldayBook())
{
    Zone1_->Assign(*SeldayDate->VadTimeZone());
    TVadTimeZone *zone = Zone1_.get();
    VadDate1 = std::make_unique<TVadDate>(zone, false);
}

TVadSelday::~TVadSelday() = default;

void TVadSelday::SetSeldayBook(const TSeldayBook *Book)
{
    // Only the pointer is kept, so a caller's book must outlive its use here; null returns to the
    // default book. Results already computed stay until the next AccSelday.
    Book_ = Book ? Book : &DefaultSeldayBook();
}

// ---- activities ----

void TVadSelday::DelAllUse(int t)
{
    // A negative t also clears the activities to avoid; clearing a single grade leaves BadSelUse
    // as it is. A t above 2 does nothing.
    if (t < 0) {
        for (auto &g : SelUse)
            g.fill(false);
        BadSelUse.fill(false);
    } else if (t < 3) {
        SelUse[size_t(t)].fill(false);
    }
}

// A negative t addresses all three grades, as it does in DelUse, CopyUse and HaveUseOr. Numbers
// outside the activity range are skipped.
void TVadSelday::AddUse(int t, std::span<const int> No)
{
    for (int g = 0; g < 3; ++g)
        if (t < 0 || t == g)
            for (int i : No)
                if (ValidUse(i))
                    SelUse[size_t(g)][size_t(i)] = true;
}

void TVadSelday::DelUse(int t, std::span<const int> No)
{
    for (int g = 0; g < 3; ++g)
        if (t < 0 || t == g)
            for (int i : No)
                if (ValidUse(i))
                    SelUse[size_t(g)][size_t(i)] = false;
}

// Keeps just the listed activities of one grade and adds none: if the grade holds 1, 2, 3 and No
// is 2, 3, 4, then 2 and 3 remain. An empty list clears the grade. Unlike in AddUse, a negative
// UseType changes nothing.
void TVadSelday::SetSaveUse(int UseType, std::span<const int> No)
{
    if (UseType < 0 || UseType > 2)
        return;
    auto &grade = SelUse[size_t(UseType)];
    std::array<bool, SelUseCount> keep{};
    for (int i : No)
        if (ValidUse(i))
            keep[size_t(i)] = grade[size_t(i)];
    grade = keep;
}

// Copies grade by grade and only sets flags: what DesNo already has stays, and SrcNo keeps its
// own.
void TVadSelday::CopyUse(int UseType, int SrcNo, int DesNo)
{
    if (!ValidUse(SrcNo) || !ValidUse(DesNo))
        return;
    for (int g = 0; g < 3; ++g)
        if ((UseType < 0 || UseType == g) && SelUse[size_t(g)][size_t(SrcNo)])
            SelUse[size_t(g)][size_t(DesNo)] = true;
}

bool TVadSelday::HaveUseOr(std::span<const int> No, int t) const
{
    for (int i : No) {
        if (!ValidUse(i))
            continue;
        for (int g = 0; g < 3; ++g)
            if ((t < 0 || t == g) && SelUse[size_t(g)][size_t(i)])
                return true;
    }
    return false;
}

// Each activity may be suitable in a different grade. An empty list or a number out of range gives
// false, whereas HaveUseOr merely skips such a number.
bool TVadSelday::HaveUseAnd(std::span<const int> No) const
{
    if (No.empty())
        return false;
    for (int i : No) {
        if (!ValidUse(i))
            return false;
        if (!SelUse[0][size_t(i)] && !SelUse[1][size_t(i)] && !SelUse[2][size_t(i)])
            return false;
    }
    return true;
}

// Changes nothing despite its name: it tells whether the day's lunar day is in the list.
bool TVadSelday::SetMonthGod(std::span<const int> L) const
{
    for (int x : L)
        if (x == D_.LD)
            return true;
    return false;
}

bool TVadSelday::SetSBMonthGod(std::span<const int> SM, std::span<const int> BM) const
{
    // A 29-day month uses the first list, any other length the second.
    return SetMonthGod(D_.LN == 29 ? SM : BM);
}

// ---- the computation ----

void TVadSelday::AccSelday()
{
    // 1.
    SelGodGood.fill(false);
    // The previous day's marks must go first, because several steps only ever set flags to true
    // and would otherwise add to them.
    SelGodBad.fill(false);
    SelGodMisc.fill(false);
    DelAllUse(-1);
    AccDayValues();
    const TSeldayDay &D = D_;

    // 2. Day class and officer (建 on the day of the month's branch).
    BoDay = (Pos(BoDayData, D.DF) - 1) / 12;
    // D.M is 1 for the 寅 month and branch 寅 is 3, so a 寅 day in that month gives 3 - 1 + 22 = 24,
    // hence 0, which is 建. The next day's branch gives 1.
    CeDay = FloorMod(D.DB - D.M + 22, 12);

    AccHourNobles();
    AccWuTu();

    // 6. 元 and 將 on 甲子, 己卯, 甲午, 己酉 only.
    HowY = 0;
    HowJ = 0;
    // True for pillars 1, 16, 31 and 46 only; the quotient by 15 then selects one of the four
    // groups of YJ. On other days both values stay 0, meaning none.
    if (D.DF % 15 == 1) {
        for (int s = 0; s < 7; ++s)
            if (YJ[(D.DF / 15) * 7 + s] == D.X) {
                // On pillar 16 with mansion 5 the match is at s = 1 of group 1, so HowY and HowJ
                // both become 2.
                HowY = s + 1;
                HowJ = D.DF / 15 + 1;
                break;
            }
    }

    AccDirections();

    // 8.
    AccSeldayGoodGods(D, SelGodGood);
    // Needs the good gods finished, as it takes them as input, and must itself precede
    // SelGodMisc[0], which tests SelGodBad[59].
    AccSeldayBadGods(D, CeDay, SelGodGood, SelGodBad);
    // Months 1, 4, 7 and 10 use the first entry, 2, 5, 8 and 11 the second, the others the third.
    ZhenYueJi = D.LD == Val("5>G", (D.M - 1) % 3);

    // 9.
    SelGodMisc[0] = In("abefghij;<RST", D.DF) && !SelGodBad[59];
    SelGodMisc[1] = In("7C@Wcd", D.DF);
    SelGodMisc[2] = LDIn(D.LD, {8, 16, 17});
    SelGodMisc[3] = LDIn(D.LD, {7, 15, 27});

    // Order matters from here: AccZhouTang reads the good gods, AccHourGods strikes out hours set
    // by AccHourNobles, and AccUses passes the whole object to the book's rules.
    AccFu();
    AccShe();
    AccZhouTang();
    AccHourGods();
    AccTermNobles();
    AccUses();
}

void TVadSelday::AccDayValues()
{
    const TVadDate &d = *SeldayDate;
    TSeldayDay &D = D_;
    D.DS = d.P4[2].TG();
    D.DB = d.P4[2].DG();
    D.DF = d.P4[2].FG();
    D.YS = d.P4[0].TG();
    D.YB = d.P4[0].DG();
    D.YF = d.P4[0].FG();
    D.MB = d.P4[1].DG();
    D.HB = d.P4[3].DG();
    // Branches count from 子 = 1 with 亥 = 0. This maps 寅 (3) to month 1, 丑 (2) to 12 and 亥 (0) to
    // 10.
    D.M = (D.MB + 9) % 12 + 1;
    // Puts 亥, 子, 丑 (0..2) in season 0 and 寅, 卯, 辰 (3..5) in season 1.
    D.S = D.MB / 3;
    D.LM = d.Month_();
    D.LD = d.Day_();
    D.LN = d.MonthDayAll_;
    D.W = d.Week;
    D.X = d.Star28[2];
    D.JHn = d.JHn;
    D.JHnT = d.JHnToday;
    D.TW = d.IsTW;
    // Cut to whole days, like the term days below, so that they can be compared without the time
    // of day.
    D.Today = int(std::floor(d.DateTime()));
    const TMoonPhaseType ph = d.MoonPhase.MoonPhaseType;
    D.NewMoon = ph == TMoonPhaseType::NewMoon;
    D.FullMoon = ph == TMoonPhaseType::FullMoon;
    D.QuarterMoon = ph == TMoonPhaseType::FirstQuarter || ph == TMoonPhaseType::LastQuarter;
    D.NextTermDay = int(std::floor(d.AccJHDateTime(D.JHn + 1)));
    // Even term numbers are 節 and odd ones 中氣, so an odd number steps back by one: 11 leads to
    // term 10. FloorMod keeps this right for negative numbers too.
    D.JieDay = int(std::floor(d.AccJHDateTime(D.JHn - FloorMod(D.JHn, 2))));
}

void TVadSelday::AccHourNobles()
{
    // 3. Noble-ascension hours, from the life palace and the hour.
    const TSeldayDay &D = D_;
    // The shift depends on the life palace and the hour branch: palace 3 and hour 4 give 22, hence
    // 10. Both noble hours are then moved back by it and wrapped into 0..11.
    const int p = FloorMod(29 - SeldayDate->MainPP.DG() - D.HB, 12);
    DTHour[0] = FloorMod(Val("CA@?IGHAFE", D.DS) - p, 12);
    DTHour[1] = FloorMod(Val("EGHI?A@GBC", D.DS) - p, 12);
}

void TVadSelday::AccWuTu()
{
    // The pillar of the month's first day: pillar 20 on lunar day 5 gives 76, hence 16. The 61
    // keeps the value positive and makes lunar day 1 return the day's own pillar.
    const TSeldayDay &D = D_;
    // 4. Of the day, from the pillar of the lunar month's first day.
    const int F = FloorMod(D.DF - D.LD + 61, 60);
    // Counts the days back to the last 卯 day before the first of the month, 1 to 12; a remainder
    // of 0 means a full twelve. For F = 16, q is 12 and leads to pillar 4.
    int q = (F % 12 + 8) % 12;
    if (q == 0)
        q = 12;
    // The stem of that 卯 day. It decides whether the table is read from q upwards or from 12 - q;
    // both stay within 0..11.
    const int N = FloorMod(F - q + 60, 10);
    const int k = Pos("014569", N) == 0 ? 12 - q : q % 12;
    const int w = Val("188344922766", k);
    // The star w belongs to lunar day 1 and moves one step a day, up or down by the stem of that
    // first day. With F = 16 and lunar day 5, w is 1 and the result 5. A 9 comes out as 0.
    WTDay = Pos("014569", F % 10) == 0 ? FloorMod(w - D.LD + 37, 9) : FloorMod(w + D.LD - 1, 9);
    // 5. Of the hours.
    const int q5 = Val("51739", D.DS % 5);
    const bool forward = Pos("014569", D.DS) != 0;
    // P = 1 is the 子 hour and receives q5 itself; P = 12, the 亥 hour, is stored at index 0. With
    // q5 = 1 going forward it gets 12 mod 9 = 3.
    for (int P = 1; P <= 12; ++P)
        WTHour[size_t(P % 12)] = forward ? FloorMod(q5 + P - 1, 9) : FloorMod(q5 - P + 10, 9);
}

void TVadSelday::AccDirections()
{
    // 7. Clash, sha, 的呼, foetus god and the gods' seats.
    const TSeldayDay &D = D_;
    DashP4[2].SetFG(AccDash(D.DF));
    DashP4[2].AccAge(D.YF);
    KillPos = AccKillPos(D.DB);
    // Two entries per pillar. The number is split into stem and branch by its remainders: 13 gives
    // stem 3 and branch 1.
    const int a = Val(DFPPData, 2 * D.DF);
    const int b = Val(DFPPData, 2 * D.DF + 1);
    DFPP[0].AccFG(a % 10, a % 12);
    DFPP[0].AccAge(D.YF);
    // The second pillar is optional; a negative look-up marks it as empty with -1, -1.
    if (b < 0)
        DFPP[1].AccFG(-1, -1);
    else
        DFPP[1].AccFG(b % 10, b % 12);
    DFPP[1].AccAge(D.YF);
    BabyGod = D.DF;
    BabyGodSeat = Val(BabyGodSeatData, D.DF);
    const int DS = D.DS, DF = D.DF;
    // The ten-character strings are indexed by day stem, where 甲 is 1 and 癸 is 0, so each begins
    // with the entry for 癸. The two 60-character strings below go by pillar in the same way.
    XiShenSeat8Pos = Val("3175431754", DS);
    FuShenSeat8Pos = Val("1057310573", DS);
    CaiShenSeat8Pos = Val("4115500224", DS);
    CaiShenSeat8Pos1 = Val("4336600224", DS);
    CaiShenSeat8Pos2 = Val("4415660000", DS);
    CaiKuSeat8Pos = Val("7771133557", DS);
    YangGuiSeat8Pos = Val("3556710112", DS);
    YinGuiSeat8Pos = Val("2107655543", DS);
    MoneyGodSeat8Pos = Val("4115500224", DS);
    ShiiGodSeat8Pos = Val("317543175431754317543175437754317553175431754317543175431754", DF);
    GueyGodSeat8Pos = Val("355554557307777044742157315254417770701130074204713400707777", DF);
}

// Returns the day stem of a whole day number. AccFu and AccShe ask for the same few term days
// again and again, so results go into a small ring in which the next slot is overwritten in turn.
// A miss moves VadDate1, never the almanac date.
int TVadSelday::DayStemOf(int Day)
{
    for (size_t i = 0; i < StemCacheDay_.size(); ++i)
        if (StemCacheDay_[i] == Day)
            return StemCache_[i];
    // The scratch date follows the almanac date's zone on a copy of its own.
    Zone1_->Assign(*SeldayDate->VadTimeZone());
    VadDate1->SetInputDateTime(Day);
    const int stem = VadDate1->P4[2].TG();
    const size_t slot = size_t(StemCacheNext_);
    StemCacheNext_ = (StemCacheNext_ + 1) % int(StemCacheDay_.size());
    StemCacheDay_[slot] = Day;
    StemCache_[slot] = stem;
    return stem;
}

void TVadSelday::AccFu()
{
    // 10. 初伏 from the third 庚 day counting 夏至, 末伏 from the first 庚
    // day from 立秋; 中伏 runs between them. 末伏 can run up to nine days
    // past 處暑, so the window reaches into that term too.
    const TSeldayDay &D = D_;
    // Each entry holds the zero-based day within its period, or -1 when the day lies outside it.
    FU3 = {-1, -1, -1};
    const int jm = FloorMod(D.JHn, 24);
    if (jm < 11 || jm > 15)
        return;
    // The number of term 0 in the same round of 24, from which 夏至 is 11 and 立秋 14.
    const int base = D.JHn - jm;
    const int xz = int(std::floor(SeldayDate->AccJHDateTime(base + 11)));
    // 庚 is stem 7, and 夏至 itself counts when it is a 庚 day: the offset is then 0 and the third 庚
    // falls 20 days later. With stem 9 the offset is 8, giving 28 days.
    const int A = xz + 20 + FloorMod(17 - DayStemOf(xz), 10);
    const int B = A + 10;
    if (A <= D.Today && D.Today < B)
        FU3[0] = D.Today - A;
    const int lq = int(std::floor(SeldayDate->AccJHDateTime(base + 14)));
    const int C = lq + FloorMod(17 - DayStemOf(lq), 10);
    // B and C are both 庚 days, so 中伏 lasts a multiple of ten days; the half-open ranges give a
    // boundary day to the later period.
    if (B <= D.Today && D.Today < C)
        FU3[1] = D.Today - B;
    if (C <= D.Today && D.Today < C + 10)
        FU3[2] = D.Today - C;
}

void TVadSelday::AccShe()
{
    // 11. The fifth 戊 day counting 立春 (春社) or 立秋 (秋社) itself.
    const TSeldayDay &D = D_;
    const int jm = FloorMod(D.JHn, 24);
    auto isShe = [&](int term) {
        const int t = int(std::floor(SeldayDate->AccJHDateTime(D.JHn - jm + term)));
        // 戊 is stem 5. If the term day is a 戊 day the offset is 0 and the fifth one falls 40 days
        // later; otherwise it is at most 49 days away.
        return D.Today == t + 40 + FloorMod(15 - DayStemOf(t), 10);
    };
    // The day sought can lie three terms after the starting one, which this range covers with room
    // to spare. Outside it the && skips the term calculation.
    SelGodMisc[4] = jm >= 2 && jm <= 7 && isShe(2);
    SelGodMisc[5] = jm >= 14 && jm <= 19 && isShe(14);
}

void TVadSelday::AccZhouTang()
{
    // 12. 周堂 charts and marks 6..16.
    const TSeldayDay &D = D_;
    const int LD = D.LD;
    // The charts run backwards in a 29-day month and forwards otherwise. Lunar day 10 gives 6, 7,
    // 5 and 14 in the short month, but 2, 2, 2 and 10 in the long one.
    if (D.LN == 29) {
        JiaQuZT = Val("07654321", LD % 8);
        JiaQuZTBH = Val("10765432", LD % 8);
        YiJiuZT = 7 - LD % 8;
        ChuLingZT = FloorMod(24 - LD % 16, 16);
    } else {
        JiaQuZT = JiaQuZTBH = YiJiuZT = LD % 8;
        ChuLingZT = LD % 16;
    }
    // Wraps the braced lists in spans, which stay valid because the lists live until the call
    // ends.
    auto sb = [this](std::initializer_list<int> Small, std::initializer_list<int> Big) {
        return SetSBMonthGod(std::span<const int>(Small.begin(), Small.size()),
                             std::span<const int>(Big.begin(), Big.size()));
    };
    // Any one of these three good gods cancels marks 8, 12, 13 and 14, so AccSeldayGoodGods must
    // have run.
    const bool star = SelGodGood[2] || SelGodGood[3] || SelGodGood[4];
    auto &K = SelGodMisc;
    K[6] = LDIn(LD, {1, 7, 9, 15, 17, 23, 25});
    K[7] = sb({1, 17, 7, 23, 8, 24, 9, 25, 15, 16}, {1, 17, 7, 23, 9, 25, 15});
    K[8] = !star && sb({3, 19, 7, 23, 11, 27, 15}, {4, 20, 8, 24, 12, 28, 16});
    K[9] = sb({2, 10, 18, 26, 7, 15, 23}, {3, 11, 19, 27, 6, 14, 22, 30});
    K[10] = K[9];
    // Follows mark 9 only while the option is switched on.
    K[11] = VadSeldayOp->UseKaiShiZT == 1 && K[9];
    K[12] = !star && sb({4, 20, 8, 24, 10, 26, 14, 30, 16}, {4, 20, 6, 22, 10, 26, 14, 30, 16});
    K[13] = !star && sb({4, 20, 7, 23, 8, 24, 12, 28, 15, 16}, {4, 20, 5, 21, 8, 24, 12, 28, 13, 29, 16});
    K[14] = !star && sb({2, 18, 3, 19, 6, 22, 8, 24, 10, 26, 11, 27, 14, 30, 16},
                        {3, 19, 4, 20, 6, 22, 8, 24, 11, 27, 12, 28, 14, 30, 16});
    // Fails on lunar days 3, 11, 19 and 27 of a 29-day month, and on 4, 12, 20 and 28 of a longer
    // one.
    K[15] = YiJiuZT != 4;
    K[16] = LD % 2 == 1;
}

void TVadSelday::AccHourGods()
{
    // 13. The fifty gods of each double-hour (0..28 good, 29..49 bad).
    const TSeldayDay &D = D_;
    const int DS = D.DS, DB = D.DB, DF = D.DF, s5 = DS % 5, b6 = DB % 6;
    const int lu = AccLuShen(DS);
    const int v = SpaceDie(DF);
    // Here h is a branch number, with 子 = 1 and 亥 = 0, so it compares directly with the day branch
    // and the look-up results.
    for (int h = 0; h < 12; ++h) {
        auto &H = SelGodHour[size_t(h)];
        const int r5 = Rat5(DS, h);
        H[0] = r5 == 4;
        H[1] = h == Val("5:91043762", DS) || h == Val(";////////8", DS);
        // The second string adds another hour for the few stems that have two; its "/" entries
        // match no hour.
        H[2] = h == Val("4321:98765", DS) || h == Val("//0;//////", DS);
        H[3] = h == Val("689:021234", DS) || h == Val("4210:89876", DS);
        H[4] = tekz(r5, DB);
        H[5] = h == Val("1147:", s5);
        H[6] = h == Val("4073:3:619", DS);
        H[7] = h == Val("0437676:91", DS);
        H[8] = DB % 4 == h % 4 && DB != h;
        // The other two branches in steps of four: day branch 1 marks hours 5 and 9 but not 1
        // itself.
        H[9] = h == (15 - DB) % 12;
        H[10] = h == lu;
        H[11] = h == Val("6309", DB % 4);
        H[12] = h == Val("467679:013", DS);
        H[13] = h == Val("63960", s5);
        H[14] = h == Val("23568689;0", DS);
        H[15] = h == Val("5319753197", DS) || h == Val("//;////;//", DS);
        H[16] = h == Val("9003377669", DS);
        H[17] = h == Val("88;;2;2255", DS);
        H[18] = h == Val("5:91043768", DS) || h == Val(";////////2", DS);
        H[19] = h == Val(";13579", b6);
        H[20] = h == Val("02468:", b6);
        H[21] = h == Val("2468:0", b6);
        H[22] = h == Val("579;13", b6);
        H[23] = h == Val("79;135", b6);
        // Shares the rule of entry 20, so a change there carries over.
        H[24] = h == Val("8:0246", b6);
        H[25] = H[20];
        H[26] = h == Val("8:;1212457", DS);
        H[27] = h == Val("9;02323568", DS);
        H[28] = false;
        // Six strings are tried in turn, and any hour that one of them names for the month marks
        // the god.
        for (std::string_view s : MingXing)
            if (h == Val(s, D.M % 6))
                H[28] = true;
        // The hour opposite the day branch: branch 1 gives 7. The loop over DTHour further down
        // relies on this entry.
        H[29] = h == (DB + 6) % 12;
        H[30] = h == Val("19753", s5) || h == Val("0:864", s5) || ((h == 11 || h == 2) && s5 == 0);
        H[31] = r5 == 3;
        H[32] = r5 == 7;
        H[33] = r5 == 5;
        H[34] = h == (DB + 11) % 12;
        H[35] = h == Val("13579;", b6);
        H[36] = h == Val("3579;1", b6);
        H[37] = h == Val("468:02", b6);
        H[38] = h == Val("68:024", b6);
        H[39] = h == Val("9;1357", b6);
        H[40] = h == Val(":02468", b6);
        H[41] = h == Val("66903", s5);
        H[42] = r5 == 5;
        H[43] = h == v || h == (v + 1) % 12;
        H[44] = h == DB;
        H[45] = DB == Val("04;6159723:8", h);
        H[46] = h == (21 - DB) % 12;
        H[47] = h == Val("88;;2;2255", DS);
        H[48] = h == Val("87654321:9", DS) || h == Val("//////0;//", DS);
        H[49] = h == Val("39933::443", DS);
    }
    // A noble hour on the day-break hour does not count.
    for (int &t : DTHour)
        if (t >= 0 && SelGodHour[size_t(t)][29])
            t = -1;
}

void TVadSelday::AccTermNobles()
{
    // 14. On a 中氣 day keep the noble hours on the moment's side of the term.
    const TSeldayDay &D = D_;
    // A negative number means no term falls on this day, and an even one is a 節; in both cases the
    // noble hours stay as they are.
    if (D.JHnT < 0 || D.JHnT % 2 == 0)
        return;
    const int termHour = SeldayDate->JHHour(D.JHnT);
    // True once the date's own moment lies in the term that begins today.
    const bool after = D.JHn == D.JHnT;
    for (int &t : DTHour) {
        if (t < 0)
            continue;
        const int start = BranToHour(t);
        // An hour starting exactly at termHour passes on both sides. For a term hour of 13, a
        // later moment drops the hour starting at 11 and an earlier one drops that starting at 15.
        if ((after && start < termHour) || (!after && start > termHour))
            t = -1;
    }
}

void TVadSelday::AccUses()
{
    const TSeldayDay &D = D_;
    const TSeldayBook &book = *Book_;
    // 16. The day's rows, up to the end byte or a full row.
    for (int g = 0; g < 3; ++g) {
        // The book may have no row for this month, pillar and grade, in which case the grade gets
        // nothing from it.
        const quint8 *row = book.SelUseRow(D.M, D.DF, g);
        if (!row)
            continue;
        for (int i = 0; i < TSeldayBook::UseRowSize && row[i] != TSeldayBook::RowEnd; ++i)
            if (row[i] < SelUseCount)
                SelUse[size_t(g)][row[i]] = true;
    }
    // 17. A visible eclipse leaves no activity suitable.
    const TVadDate &d = *SeldayDate;
    // This branch also bypasses ApplyRules, so no rule can bring an activity back. The verdict and
    // the avoid list below are still read.
    if (d.SolarEclipse.See || d.MoonEclipse.See)
        DelAllUse(-1);
    else
        book.ApplyRules(*this, VadSeldayOp->SeldayBookMode);
    UseVerdict = book.UseVerdict(D.M, D.DF);
    // 18. To avoid, unless suitable in some grade.
    if (const quint8 *row = book.BadSelUseRow(D.M, D.DF)) {
        for (int i = 0; i < TSeldayBook::BadRowSize && row[i] != TSeldayBook::RowEnd; ++i) {
            const int u = row[i];
            // Has to run after the rules, since it tests the final grades. On an eclipse day they
            // are empty, so every valid entry of the row is marked.
            if (u < SelUseCount && !SelUse[0][size_t(u)] && !SelUse[1][size_t(u)] && !SelUse[2][size_t(u)])
                BadSelUse[size_t(u)] = true;
        }
    }
}
