/*
 * Computes a person's chart from the birth date and options. AccFate clears the results and then
 * runs its numbered steps in a fixed order, as they pass data through members: the reduced pillars
 * PTG and PDG feed the counts and other rules, GoBack and JJHn steer AccLuck, and its BigAge sets
 * the ages of the luck pillars unless the user gave a start, which AccNowFlowBig compares with the
 * current age. The tables in front supply the weights and the stem in command. The record's own
 * date is changed along the way.
 */
#include "engines/fate/FateFate.h"

#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "engines/WordSource.h"
#include "rules/FateFunc.h"
#include "engines/fate/FateDigits.h"
#include "foundation/VadMath.h"

#include <algorithm>
#include <cmath>

const std::array<std::array<quint8, 60>, 2> YearWeight = {{
    {6, 12, 9, 6, 7, 12, 5, 9, 8, 7, 8, 15, 9, 16, 8, 8, 19, 12, 6, 8, 7, 5, 15, 6, 16, 15, 8, 9, 12, 10,
     7, 15, 6, 5, 14, 14, 9, 7, 7, 9, 12, 8, 7, 13, 5, 14, 5, 9, 17, 5, 7, 12, 8, 8, 6, 19, 6, 8, 16, 10},
    {7, 12, 9, 6, 7, 12, 5, 9, 8, 7, 8, 15, 9, 16, 8, 8, 19, 12, 6, 8, 7, 5, 15, 6, 16, 15, 7, 9, 12, 10,
     7, 15, 6, 5, 14, 14, 9, 7, 7, 9, 12, 8, 7, 13, 5, 14, 5, 9, 17, 5, 7, 12, 8, 8, 6, 19, 6, 8, 16, 10},
}};
const std::array<quint8, 12> MonthWeight = {6, 7, 18, 9, 5, 16, 9, 15, 18, 8, 9, 5};
const std::array<quint8, 30> DayWeight = {5,  10, 8, 15, 16, 15, 8, 16, 8, 16, 9, 17, 8,  17, 10,
                                          8,  9,  18, 5, 15, 10, 9, 8, 9, 15, 18, 7, 8, 16, 6};
const std::array<quint8, 12> HourWeight = {6, 16, 6, 7, 10, 9, 16, 10, 8, 8, 9, 6};

const std::array<QStringView, 24> zuusd = {
    u"7A", u"A/", u"5A", u"A/", u"A/", u"A/", u"7A", u"A/", u"5A", u"A/", u"A/", u"A/",
    u"7A", u"A/", u"5A", u"A/", u"A/", u"A/", u"7A", u"A/", u"A/", u"A/", u"A/", u"A/"};
const std::array<QStringView, 24> zuust = {
    u"08", u"66", u"53", u"11", u"11", u"22", u"20", u"55", u"57", u"33", u"66", u"44",
    u"42", u"66", u"59", u"77", u"77", u"88", u"84", u"55", u"11", u"99", u"99", u"00"};
// Day limits by month branch, with the stem for each at the same position in zuust1. The limits
// rise within an entry, because the search in AccFate takes the first one that reaches the day.
const std::array<QStringView, 12> zuusd1 = {u"7>P/", u":P//", u"9<P/", u"7>P/", u":P//", u"9<P/",
                                            u"7>P/", u":CP/", u"9<P/", u"7>P/", u":P//", u"9<P/"};
const std::array<QStringView, 12> zuust1 = {u"519/", u"90//", u"086/", u"531/", u"12//", u"205/",
                                            u"573/", u"364/", u"426/", u"597/", u"78//", u"845/"};


// VadFateOp takes a pointer to the date inside MyData, so MyData has to be initialised first.
TVadFate::TVadFate(TMyData *MyData1, TVadWordSource *VadDB1)
    : TVadFateBase(MyData1), VadDB_(VadDB1), MyData(std::make_unique<TMyData>()),
      VadFateOp(std::make_unique<TVadFateOp>(MyData->FateDate.get())),
      AstroDate(std::make_unique<TVadDate>(true))
{
    if (!MyData1)
        MyData_ = MyData.get();
}

TVadFate::~TVadFate() = default;

void TVadFate::ResetResults()
{
    // Nothing of an earlier person may survive a run: every result starts
    // from its empty value and the steps fill what they compute.
    GoBack = 0;
    IY = 0;
    JHNearDay = 0;
    JJHn = 0;
    JHDays = JHDays1 = 0;
    BigJHDays = 0;
    HouseDivin = 0;
    BigYear = BigMonth = BigDay = BigAge = BigAges = 0;
    BigTG = BigJH = BigJHDay = 0;
    NowFlowBig = 1;
    NowFlowBigTG = NowFlowBigDG = false;
    TaiUan = TaiSh = 0;
    PersonTG = 0;
    Won = 0;
    BgLayout = 25;
    LDRNum = LDRLayout = 0;
    DayWon = DayWon1 = 0;
    YearSpaceDie = DaySpaceDie = 0;
    Bone = BgGon = 0;
    Weight = WeightJH = 0;
    FiveCount.fill(0);
    TGFiveCount.fill(0);
    DGFiveCount.fill(0);
    TenStarTypeAll.fill(0);
    IsUserSUS = false;
    SUS.fill(0);
    UseBadGodTG.fill(0);
    UseBadGodDG.fill(0);
    TenStarAll.fill(0);
    TGAll.fill(0);
    TGWon.fill(0);
    FiveWon.fill(0);
    FiveWonLevel.fill(0);
    WonAll = 0;
    for (auto &row : God)
        row.fill(0);
    BabyBad.fill(0);
}

void TVadFate::AccFate(int UseWordStroke, int UseWordTS, int UseWordFive, int UseWordFiveSound)
{
    TVadFateOp &Op = *VadFateOp;
    TMyData &R = *MyData;
    TVadDate &B = *R.FateDate;
    ResetResults();

    // 1. Hour rule.
    B.DateOp.SetHourMode(Op.BgHourMode);
    B.AccDate();

    // 2. Working copy; under the zi-hour rule 23:xx belongs to the next day.
    TVadDate MyDate(B, false);
    if (Op.BgHourMode == 1 && MyDate.Hour() == 23) {
        // The gap to midnight is measured on DateTime() and added to the input instant: a clock of
        // 23:30 moves on by half an hour. B keeps its own time.
        const double clock = MyDate.DateTime();
        MyDate.SetInputDateTime(MyDate.InputDateTime() + (std::floor(clock) + 1 - clock));
    }

    // 3. Bone weight.
    {
        // MyDate was copied before step 5, so the weights come from the computed pillars even when
        // the user gives custom ones. With mode 0, fg 0, day 1 and month 1 the sum is 6 + 5 + 6 =
        // 17.
        const int fg = FloorMod(MyDate.P4[0].FG(), 60);
        const int base = YearWeight[std::min<int>(Op.BgWeightMode, 1)][fg] +
                         DayWeight[std::clamp<int>(MyDate.Day_(), 1, 30) - 1];
        Weight = base + MonthWeight[std::clamp<int>(MyDate.Month_(), 1, 12) - 1];
        WeightJH = base + MonthWeight[std::clamp<int>(MyDate.MonthJH, 1, 12) - 1];
        // The hour counts while HourGood is false. When it is set, both weights stay without the
        // hour, and LastP below becomes 2 instead of 3.
        if (!R.HourGood) {
            const int h = HourWeight[FloorMod(MyDate.P4[3].DG(), 12)];
            Weight += h;
            WeightJH += h;
        }
    }

    // 4. Distances to the sectional terms around the birth.
    {
        const int n = B.JHn;
        const double birth = B.DateTime();
        // Even term numbers bracket the birth: with n = 5 as with n = 4, JHDays runs from term 4
        // and JHDays1 up to term 6.
        JHDays1 = MyDate.AccJHDateTime(n % 2 ? n + 1 : n + 2) - birth;
        JJHn = n % 2 ? n - 1 : n;
        JHDays = birth - MyDate.AccJHDateTime(JJHn);
    }

    // 5. Custom pillars.
    if (R.UseFG) {
        B.SetVadDate(0, B.Year_(), R.MonthGv, R.DayGv, B.Hour(), B.Minute(), B.Sec(), 0);
        // The user's pillars go in after SetVadDate, so whatever it computes cannot overwrite
        // them.
        for (int i = 0; i < 4; ++i) {
            B.P4[i].Assign(R.MyP4[i]);
            B.P5[i].Assign(R.MyP4[i]);
            B.NoJHP4[i].Assign(R.MyP4[i]);
        }
    }
    for (int i = 0; i < 4; ++i) {
        PTG[i] = FloorMod(B.P4[i].TG(), 10);
        PDG[i] = FloorMod(B.P4[i].DG(), 12);
    }
    LastP = R.HourGood ? 2 : 3;
    const int k = FloorMod(B.JHn, 24);
    // Has to come before step 10, which may move JJHn on to the next even term.
    BirthTermDate = int(std::floor(B.AccJHDateTime(JJHn)));

    // 6. The stem in command of the birth month.
    if (R.MyBgPersonTG >= 0) {
        PersonTG = R.MyBgPersonTG % 10;
    } else {
        const int d = int(std::floor(B.DateTime())) - BirthTermDate;
        if (Op.BgLayoutWonSUSMode == 1 || Op.BgLayoutWonSUSMode == 4) {
            // At k = 0 the limit is 7, so day 7 still gives stem 0 and day 8 gives stem 8.
            const int i = FateDv(zuusd[k], 0) >= d ? 0 : 1;
            PersonTG = FateDv(zuust[k], i);
        } else {
            const int m = PDG[1];
            int found = -1, last = 0;
            for (int i = 0; i < 4; ++i) {
                // Month branch 0 has the limits 7, 14 and 32 and the stems 5, 1 and 9, so day 10
                // finds stem 1. A negative limit marks an unused place.
                const int lim = FateDv(zuusd1[m], i);
                if (lim < 0)
                    continue;
                last = FateDv(zuust1[m], i);
                if (found < 0 && lim >= d)
                    found = last;
            }
            // Past the last limit the month's last stem stays in command.
            PersonTG = found >= 0 ? found : last;
        }
    }

    // 7.-9. Life trigram, season element, polarity.
    HouseDivin = AccHouseDivin(R.Sex, B.YearG);
    // Branches go in threes: 0 to 2 give 4, 3 to 5 give 0, 6 to 8 give 1 and 9 to 11 give 3. The
    // step below leaves out 2, which is set only for IsTW.
    Won = ((PDG[1] + 9) / 3) % 4;
    if (Won > 1)
        ++Won;
    if (B.IsTW)
        Won = 2;
    IY = IY1(Op.IYMode == 1 ? PDG[2] : PDG[0]);

    // 10. Direction of the luck pillars; an unknown rule counts as the first.
    if (Op.BgBigYearMode == 1)
        GoBack = (k < 11 || k >= 23) ? 1 : 0;
    else
        GoBack = R.Sex == IY ? 1 : 0;
    // A positive GoBack means counting onward, whatever the name suggests: the span then runs to
    // the next even term, and the luck pillars below step up.
    if (GoBack > 0)
        JJHn += 2;

    // 11.-15. Luck start.
    AccLuck(MyDate);

    // 16. Conception and breath pillars.
    TaiUan = AccTaiUan(PTG[1], PDG[1]);
    TaiSh = TDto60(TGClose1(PTG[2]), DG6Hd(PDG[2]));

    // 17. Luck pillars.
    BgBigPP[0].Assign(B.P4[1]);
    BgBigPP[0].SetAge(TVadFateBase::IsActualAge(Op.AgeMode) ? 0 : 1);
    const int s = R.MyBgDU >= 0 ? R.MyBgDU : BigAge;
    for (int i = 0; i < 19; ++i) {
        // The added 19 and 23 keep the backward sums positive up to i = 18: with PTG[1] and PDG[1]
        // both 0, i = 0 gives 9 and 11.
        TPillar &p = BgBigPP[i + 1];
        if (GoBack > 0)
            p.AccFG((PTG[1] + i + 1) % 10, (PDG[1] + i + 1) % 12);
        else
            p.AccFG((PTG[1] - i + 19) % 10, (PDG[1] - i + 23) % 12);
        p.SetAge(10 * i + s);
    }

    // 18. Counts.
    AccCounts();

    // 19. Voids, bone, BaZi life palace.
    YearSpaceDie = SpaceDie(B.P4[0].FG());
    DaySpaceDie = SpaceDie(B.P4[2].FG());
    Bone = FloorMod(B.Month_() - PDG[3] + 13, 12);
    BgGon = FloorMod(PDG[3] - B.Month_() + 23, 12);

    // 20. Strength, pattern, useful gods.
    AccUseGods();

    // 21. Child hazards and spirit stars.
    AccBabyBad();
    AccGod();

    // 22. Ages.
    if (!R.UseFG)
        Age = AccAgeBase(*FlowDate, Ages, Op.AgeMode);
    NowFlowBig = AccNowFlowBig(0);

    // 23. Zi Wei chart on the birth under its own hour rule.
    MyDate.Assign(B);
    // The copy above drops the shift of step 2. The date is computed again only when the Zi Wei
    // hour rule differs, and B keeps the rule used for the pillars.
    if (MyDate.DateOp.HourMode() != Op.GvHourMode) {
        MyDate.DateOp.SetHourMode(Op.GvHourMode);
        MyDate.AccDate();
    }
    AccFateZW(MyDate);

    // 24. Founding-date figures of the name analysis.
    {
        quint16 gy, gm, gd;
        VadDecodeDate(R.MyGon9Date, gy, gm, gd);
        NameLayout.Gon9DateAdj = FlowDate->Year() - gy + 1;
        const double to = FlowDate->DateTime();
        // The difference is worked out again only when one of its ends has changed; ResetResults
        // leaves the remembered ends and figures alone.
        if (R.MyGon9Date != FGon9From || to != FGon9To) {
            int h = 0, n = 0, sec = 0, ms = 0;
            DateTimeDiff(R.MyGon9Date, to, FGon9Y, FGon9M, FGon9D, h, n, sec, ms);
            FGon9From = R.MyGon9Date;
            FGon9To = to;
        }
        NameLayout.Gon9DateYear = FGon9Y;
        NameLayout.Gon9DateMonth = FGon9M;
        NameLayout.Gon9DateDay = FGon9D;
        NameLayout.Gon9DateCaption = Op.Gon9DateCaption(R.MyGon9Date);
    }

    // 25. Name and company analysis.
    AccFateName(UseWordStroke, UseWordTS, UseWordFive, UseWordFiveSound);
}

void TVadFate::AccLuck(TVadDate &MyDate1)
{
    const TVadFateOp &Op = *VadFateOp;
    TMyData &R = *MyData;
    TVadDate &B = *R.FateDate;
    Q_UNUSED(MyDate1);

    int ty, tm, td, th, tn, ts;
    const double term = B.AccJHDateTime(JJHn, ty, tm, td, th, tn, ts);
    const int birthDay = int(std::floor(B.DateTime()));
    const int termDay = int(std::floor(term));

    // 11. Minutes from birth to the term (three days make a year).
    int days = std::abs(birthDay - termDay);
    int termMin, birthMin;
    // Mode 1 works to the minute. The others round both times to two-hour blocks: 5:00 and 6:59
    // both become 360, and 23:00 becomes 1440.
    if (Op.BgBigMode == 1) {
        termMin = th * 60 + tn;
        birthMin = B.TimeAll;
    } else {
        termMin = ((th + 1) / 2) * 120;
        birthMin = ((B.TimeAll / 60 + 1) / 2) * 120;
    }
    // The sign follows the direction, and a negative rest borrows a day. Birth at minute 600 and a
    // term three dates later at 480, counted onward, give -120, so 2 days and 1320 minutes, a
    // total of 4200.
    int diff = GoBack > 0 ? termMin - birthMin : birthMin - termMin;
    if (diff < 0) {
        --days;
        diff += 1440;
    }
    const int total = days * 1440 + diff;
    JHNearDay = total / 1440.0;
    // 4320 minutes make a year, 360 a month and 12 a day: 4200 gives 0 years, 11 months and 20
    // days.
    BigYear = total / 4320;
    BigMonth = (total % 4320) / 360;
    BigDay = (total % 4320 % 360) / 12;
    BigAges = int((total / 4320.0 - BigYear) * 10);

    // 12. The luck-start date.
    TVadDate BigDate(B, false);
    int bigLunarYear = B.Year_();
    if (Op.BgBigMode == 1) {
        // The input instant already carries the time of day: add only the span.
        double at = B.InputDateTime() + std::nearbyint(BigYear * 365.25 + BigMonth * 30.4 + BigDay);
        if (total >= 0)
            at += (total % 12) * 2 / 24.0;
        BigDate.SetInputDateTime(at);
    } else {
        int y = B.Year_() + BigYear, m = B.Month_() + BigMonth, d = B.Day_() + BigDay;
        // Months count as 30 days here, and one carry is enough, as the span adds at most 29 days
        // and 11 months. Month 12, day 20 plus 11 months 20 days ends at month 12, day 10 of the
        // next year.
        if (d > 30) {
            d -= 30;
            ++m;
        }
        if (m > 12) {
            m -= 12;
            ++y;
        }
        bigLunarYear = y;
        BigDate.SetVadDate(0, y, m, d, B.Hour(), 0, 0, 0);
    }

    // 13. Whole days between the birth date and the term's date.
    BigJHDays = std::abs(birthDay - termDay);

    // 14. Age of the first luck pillar.
    switch (Op.BgBigMode) {
    case 1: {
        std::array<int, 13> ages{};
        BigAge = AccAgeBase(BigDate, ages, Op.AgeMode);
        break;
    }
    case 2: BigAge = bigLunarYear - B.Year_(); break;
    case 3:
    case 4: {
        int x = BigJHDays + 1;
        if (Op.BgBigMode == 4) {
            int bd = birthDay, tdd = termDay;
            if (Op.BgHourMode == 1) {
                if (B.Hour() >= 23)
                    ++bd;
                if (th >= 23)
                    ++tdd;
            }
            x = std::abs(bd - tdd);
        }
        // Three days make a year, rounded to the nearest: 7 gives 2 and 8 gives 3.
        BigAge = x / 3 + (x % 3 == 2 ? 1 : 0);
        break;
    }
    default: BigAge = BigYear + (BigMonth >= 8 ? 1 : 0); break;
    }
    if (Op.BgBigMode != 1) {
        if (BigAge == 0)
            BigAge = 1;
        if (Op.BgBigMode != 2)
            BigAge = std::min(BigAge, 10);
    }

    // 15. Stem of the luck's year and the yearly change as a solar term.
    BigTG = FloorMod(BigDate.P4[0].TG(), 10);
    // Uses a year of 360 days. For a birth on 15 March and a span of 11 months 20 days, t is 330 +
    // 20 + 60 + 15 = 425, which gives month 3, day 5 of the following year.
    const int t = BigYear * 360 + BigMonth * 30 + BigDay + (B.Month() - 1) * 30 + B.Day();
    const int cm = FloorMod(t, 360) / 30 + 1;
    int cd = FloorMod(t, 360) % 30;
    if (cm == 2 && cd > 28)
        cd = 28;
    const int cy = std::clamp(FloorDiv(t, 360) + int(B.Year()), 1, 3000);
    const int jh = B.AccJHn(cy, cm, cd, B.Hour(), B.Minute());
    BigJH = FloorMod(jh, 24);
    BigJHDay = int(std::floor(VadEncodeDate(cy, cm, cd))) - int(std::floor(B.AccJHDate(jh)));
}

// Each count is added to, so the arrays have to be zero on entry, as ResetResults leaves them.
void TVadFate::AccCounts()
{
    const int mode = VadFateOp->BgLayoutWonSUSMode;
    const int day = PTG[2];
    for (int p = 0; p < 4; ++p) {
        ++TGAll[PTG[p]];
        for (int i = 0; i < 3; ++i) {
            const int h = DgHideBase(PDG[p], i);
            if (h >= 0)
                ++TGAll[h];
        }
        ++FiveCount[TGFive(PTG[p])];
        ++FiveCount[DGFive(PDG[p])];
        ++TGFiveCount[TGFive(PTG[p])];
        ++DGFiveCount[DGFive(PDG[p])];
    }
    auto count = [&](int stem) {
        const int ts = AccTenStar(day, stem);
        if (ts < 0)
            return;
        ++TenStarAll[ts];
        ++TenStarTypeAll[TenStarType(ts)];
    };
    // These modes leave out the day stem, with which the others are compared, and take up to three
    // hidden stems of each branch. The other modes take one hidden stem for each branch and all
    // four visible ones, the day stem included.
    if (mode == 1 || mode == 4) {
        count(PTG[0]);
        count(PTG[1]);
        count(PTG[3]);
        for (int p = 0; p < 4; ++p)
            for (int i = 0; i < 3; ++i)
                if (DgHideBase(PDG[p], i) >= 0)
                    count(DgHideBase(PDG[p], i));
    } else {
        for (int p = 0; p < 4; ++p) {
            count(DgHideBase(PDG[p], 0));
            count(PTG[p]);
        }
    }
}

// Finds the period that holds the current age and tells by the two flags whether it is in its
// first five years. When none matches it returns 1 and leaves the flags as they were.
int TVadFate::AccNowFlowBig(int Type1)
{
    if (Type1 == 0) {
        for (int i = 0; i < 19; ++i) {
            // The upper end is excluded: with ages 4 and 14, age 8 is in the first half, 9 in the
            // second and 14 in the next period.
            if (BgBigPP[i].Age() <= Age && Age < BgBigPP[i + 1].Age()) {
                NowFlowBigTG = Age < BgBigPP[i].Age() + 5;
                NowFlowBigDG = !NowFlowBigTG;
                return i;
            }
        }
    } else if (Type1 == 1) {
        // Zi Wei periods count in the chart's own years.
        for (int i = 0; i < 11; ++i) {
            if (FlowBig_Num[i] <= GvAge && GvAge < FlowBig_Num[i + 1]) {
                NowFlowBigTG = GvAge < FlowBig_Num[i] + 5;
                NowFlowBigDG = !NowFlowBigTG;
                return i;
            }
        }
    }
    return 1;
}
