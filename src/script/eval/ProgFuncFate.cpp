// Built-in functions on years and dates, stems, branches and pillars, life
// stages, compass sectors, hexagrams and the natal chart's aspects.
#include "calendar/Date.h"
#include "calendar/DateEra.h"
#include "calendar/DateFunc.h"
#include "calendar/Location.h"
#include "rules/FateConsts.h"
#include "rules/FateFunc.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "foundation/Func.h"
#include "script/eval/ProgFunc.h"
#include "script/runner/Prog.h"
#include <cmath>

namespace {

using TArgs = QList<TProgValue>;
using R_ = TProgValue;

// Date numbers for ProgVadDate: 0 is the astrology date, which it first brings to the person's
// birth, and 4 is the scratch date. When the host has no date for 6, ProgVadDate answers with the
// current moment.
enum : int { fdAstro = 0, fdTemp = 4, fdSelday = 6 };

// Like the three helpers after it, this indexes the arguments without a check, so a handler must
// test A.size() before calling it.
int I(const TArgs &A, int k) { return A[k].toInt32(); }
// A year, kept where a shift of era cannot overflow.
int Y(const TArgs &A, int k) { return qBound(-100000000, A[k].toInt32(), 100000000); }
// An argument that counts in the cycles; a huge one keeps only its place in them.
int C(const TArgs &A, int k) { return ProgCycleInt(A[k].toInt32()); }
double D(const TArgs &A, int k) { return A[k].toFloat(); }

// A date value, or 0 for the NaN of a failed search.
R_ dateValue(double d) { return R_::FromFloat(std::isfinite(d) ? d : 0); }

// Functions the list names without a computation: arguments evaluated, 0.
constexpr const char16_t *NoOpFuncs[] = {u"恒星設定", u"恒星相位", u"流星本宮", u"星入支宮", u"星入宮期", u"星入座期",
                                         u"星順逆留", u"相位期間", u"現時相位期間", u"現區相位期間", u"期間相位",
                                         u"年甘特圖", u"月甘特圖", u"夾續應期", u"太陰到山", u"輔名用字"};

// The branch sets of 四柱三殺.
constexpr int ThreeKill[4][4] = {{8, 9, 1, 5}, {2, 3, 7, 11}, {5, 6, 10, 2}, {11, 0, 4, 8}};

// A function whose first argument is a date reference (its raw text) and
// whose other arguments are evaluated.
using TDateFunc = void (*)(TVadProg &, TVadDate *, const TArgs &, R_ &);
// Serves functions that work on a date object and not on its value. Fn gets a null date when the
// first item is no date word, and has to handle that itself.
void dateRefCall(TVadProg &P, const QString &Args, R_ &R, TDateFunc Fn)
{
    const QStringList items = VadSplitProg(Args, QStringLiteral(","), false);
    TArgs rest;
    for (qsizetype k = 1; k < items.size(); ++k) {
        rest.append(P.Parse(items[k]));
        // An error in any argument ends the call with R untouched, and Fn does not run, so no date
        // is changed by a half-evaluated call.
        if (P.ProgError.ID != 0)
            return;
    }
    // The date is looked up after the arguments are evaluated. They may themselves use or move the
    // shared dates, and the lookup may refresh the date it returns, so it has to come last.
    TVadDate *d = items.isEmpty() ? nullptr : P.FindVadDate(items[0]);
    Fn(P, d, rest, R);
}

} // namespace

// Walks from 1 February of Year to 1 February of the next year, finds the solar terms with even
// numbers and notes for each its month pillar and calendar date. The result is twelve pillars,
// then twelve months, then twelve days, joined by commas. Temp is left at the last moment it was
// set to.
QString ProgMonthStartDays(TVadDate &Temp, int Year)
{
    // Slots 1 to 12 are used and slot 0 stays empty. A month for which no term is found keeps its
    // zeros.
    std::array<int, 13> fg{}, month{}, day{};
    const double from = Temp.SetVadDate(1, Year, 2, 1, 0, 0, 0);
    const double to = Temp.SetVadDate(1, Year + 1, 2, 1, 0, 0, 0);
    for (double x = from; x < to;) {
        quint16 y, m, d;
        VadDecodeDate(x, y, m, d);
        // Setting the date is what makes JHnToday answer for day x, so it must come before the
        // read.
        Temp.SetVadDate(1, y, m, d, 0, 0, 0);
        const int n = Temp.JHnToday;
        // A negative number, for a day without a term, becomes the odd 1, so such days and days
        // with an odd term both move on by a single day.
        const int t = n < 0 ? 1 : n % 24;
        if (t % 2 != 0) {
            x += 1;
            continue;
        }
        // Term 2 gives slot 1, term 4 slot 2 and term 22 slot 11, while term 0 gives (0 + 11) % 12
        // + 1 = 12, the last slot.
        const int r = ((t / 2) + 11) % 12 + 1;
        int jy, jm, jd, jh, jmi, js;
        Temp.AccJHDateTime(n, jy, jm, jd, jh, jmi, js);
        // Pillars change by the minute: a term inside a minute counts from
        // the next one, where the new month's pillar is in force.
        const int mins = jh * 60 + jmi + (js > 0 ? 1 : 0);
        quint16 ty, tm, td;
        // The whole-number division adds a day only when rounding up reaches midnight: 23:59:30
        // gives 1440 minutes, so one day is added and the time below becomes 0:00.
        VadDecodeDate(VadEncodeDate(jy, jm, jd) + mins / 1440, ty, tm, td);
        Temp.SetVadDate(1, ty, tm, td, mins % 1440 / 60, mins % 60, 0);
        // The pillar is read after the date has been moved to the term's moment, because at the
        // start of that day the previous month's pillar would still hold. The month and day stored
        // next are the term's own, without the rounding.
        fg[size_t(r)] = Temp.P4[1].FG();
        month[size_t(r)] = jm;
        day[size_t(r)] = jd;
        // Two neighbouring terms of this kind are never less than 29 days apart, so the jump saves
        // steps without passing the next one. From 4 February it lands on 5 March, or on 4 March
        // in a leap year.
        x += 29;
    }
    QStringList out;
    for (const auto *a : {&fg, &month, &day})
        for (int r = 1; r <= 12; ++r)
            out << QString::number((*a)[size_t(r)]);
    return out.join(u',');
}

// Binds the handlers to their script names. A handler that returns without setting R leaves the
// result as the caller prepared it, and many below use this for a wrong number of arguments or an
// index out of range.
void ProgFateFuncLinks(TProgChain &c)
{
    // A name that SetFunc refuses stops a debug build here, which catches a misspelt name at
    // start-up.
    auto F = [&c](const char16_t *Name, TProgChain::TFunc Fn) {
        const bool ok = c.SetFunc(QString::fromUtf16(Name), std::move(Fn));
        Q_ASSERT(ok);
        Q_UNUSED(ok);
    };
    // For functions that need the text of their arguments before evaluation, here those whose
    // first argument is a date word.
    auto Raw = [&c](const char16_t *Name, TProgChain::TRawFunc Fn) {
        c.SetRawFunc(TProgChain::FuncIndex(QString::fromUtf16(Name)), std::move(Fn));
    };
    for (const char16_t *n : NoOpFuncs)
        F(n, [](TVadProg &, const TArgs &, R_ &) {});

    // ---- years and dates ----
    F(u"自動年份", [](TVadProg &P, const TArgs &A, R_ &R) {
        // The year is offset only when the host is set to Taiwan years; otherwise it is returned
        // as given, without the limits that Y applies.
        if (!A.isEmpty())
            R = R_::FromInt(P.Host().TaiwanYear() ? AccYearOffset(Y(A, 0), -1911) : I(A, 0));
    });
    F(u"公元轉民國", [](TVadProg &, const TArgs &A, R_ &R) {
        if (!A.isEmpty())
            R = R_::FromInt(AccYearOffset(Y(A, 0), -1911));
    });
    F(u"民國轉公元", [](TVadProg &, const TArgs &A, R_ &R) {
        if (!A.isEmpty())
            R = R_::FromInt(AccYearUnOffset(Y(A, 0), -1911));
    });
    Raw(u"日期", [](TVadProg &P, const QString &Args, R_ &R) {
        dateRefCall(P, Args, R, [](TVadProg &P, TVadDate *D, const TArgs &A, R_ &R) {
            if (!D || A.size() != 8)
                return;
            // All eight numbers are checked before the date is touched, so one bad argument leaves
            // it as it was. The limit of 1e9 also keeps the conversion to 32 bits in range.
            int v[8];
            for (int k = 0; k < 8; ++k) {
                double x;
                if (!A[k].tryFloat(x) || std::fabs(x) > 1e9)
                    return;
                v[k] = A[k].toInt32();
            }
            // This moves the date object itself and not a copy, so later reads of the same date
            // word see the new moment. The host is told afterwards, once the change is complete.
            R = R_::FromFloat(D->SetVadDate(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]));
            P.Host().DateUpdate(D);
        });
    });
    using TPart = int (*)(double);
    // The three time parts round to whole seconds first, so they agree with one another:
    // 12:59:59.9999 becomes 46800 seconds and reads as 13, 0 and 0. The remainder by 24 turns a
    // time rounded up to midnight into hour 0.
    const std::pair<const char16_t *, TPart> parts[] = {
        {u"取年", [](double x) { quint16 y, m, d; VadDecodeDate(x, y, m, d); return int(y); }},
        {u"取月", [](double x) { quint16 y, m, d; VadDecodeDate(x, y, m, d); return int(m); }},
        {u"取日", [](double x) { quint16 y, m, d; VadDecodeDate(x, y, m, d); return int(d); }},
        {u"取時", [](double x) { return int(std::llround((x - std::floor(x)) * 86400) / 3600 % 24); }},
        {u"取分", [](double x) { return int(std::llround((x - std::floor(x)) * 86400) / 60 % 60); }},
        {u"取秒", [](double x) { return int(std::llround((x - std::floor(x)) * 86400) % 60); }}};
    // The function pointer is copied into the handler because the array is local and gone by the
    // time a script runs. The capture is spelled out because a structured binding cannot be
    // captured by name before C++20.
    for (const auto &[name, fn] : parts)
        F(name, [fn = fn](TVadProg &, const TArgs &A, R_ &R) {
            if (!A.isEmpty())
                R = R_::FromInt(fn(D(A, 0)));
        });
    F(u"加月", [](TVadProg &, const TArgs &A, R_ &R) {
        if (A.size() == 2)
            R = R_::FromFloat(IncFractionalMonth(D(A, 0), D(A, 1)));
    });
    using TTerm = int (TVadDate::*)(int) const;
    // Two families of six getters with the same signature, so one loop can register them all
    // through member pointers.
    const std::pair<const char16_t *, TTerm> terms[] = {
        {u"節氣年", &TVadDate::JHYear}, {u"節氣月", &TVadDate::JHMonth}, {u"節氣日", &TVadDate::JHDay},
        {u"節氣時", &TVadDate::JHHour}, {u"節氣分", &TVadDate::JHMin},   {u"節氣秒", &TVadDate::JHSec},
        {u"土王年", &TVadDate::TWYear}, {u"土王月", &TVadDate::TWMonth}, {u"土王日", &TVadDate::TWDay},
        {u"土王時", &TVadDate::TWHour}, {u"土王分", &TVadDate::TWMin},   {u"土王秒", &TVadDate::TWSec}};
    for (const auto &[name, fn] : terms)
        F(name, [fn = fn](TVadProg &P, const TArgs &A, R_ &R) {
            // The date is fetched on each call and not at registration, so the answer follows the
            // date in force when the script runs.
            if (!A.isEmpty())
                R = R_::FromInt((P.ProgVadDate(fdSelday)->*fn)(I(A, 0)));
        });
    F(u"節氣系統", [](TVadProg &P, const TArgs &A, R_ &R) {
        if (A.isEmpty())
            return;
        const TVadDate *d = P.ProgVadDate(fdSelday);
        // Date and time of the same term are added into one date value, with the time as its
        // fraction.
        R = R_::FromFloat(d->AccJHDate(I(A, 0)) + d->AccJHTime(I(A, 0)));
    });
    F(u"土王系統", [](TVadProg &P, const TArgs &A, R_ &R) {
        if (A.isEmpty())
            return;
        const TVadDate *d = P.ProgVadDate(fdSelday);
        R = R_::FromFloat(d->AccTWDate(I(A, 0)) + d->AccTWTime(I(A, 0)));
    });
    F(u"經度", [](TVadProg &, const TArgs &A, R_ &R) {
        if (!A.isEmpty())
            R = R_::FromText(TLongitude::DisplaySeatAngle(D(A, 0)));
    });
    F(u"緯度", [](TVadProg &, const TArgs &A, R_ &R) {
        if (!A.isEmpty())
            R = R_::FromText(TLatitude::DisplaySeatAngle(D(A, 0)));
    });
    F(u"年代", [](TVadProg &, const TArgs &A, R_ &R) {
        // Set first so that each early return, and a selector outside 0 to 6, gives empty text and
        // not the default result.
        R = R_::FromText(QString());
        if (A.size() != 3 || !VadEra1)
            return;
        // An argument that is no number, or is too large for an integer, is replaced by its
        // default. For the selector that is -1, which matches no case.
        auto num = [&A](int k, int def) {
            double x;
            return A[k].tryFloat(x) && std::fabs(x) < 1e9 ? A[k].toInt32() : def;
        };
        const TEraData e = VadEra1->EraFind(num(0, 0), num(1, 1));
        switch (num(2, -1)) {
        case 0: R = R_::FromText(e.Era); break;
        case 1: R = R_::FromText(e.Title); break;
        case 2: R = R_::FromText(e.Emperor); break;
        case 3: R = R_::FromText(e.YearName); break;
        case 4: R = R_::FromInt(e.YearStart); break;
        case 5: R = R_::FromInt(e.YearEnd); break;
        // Counts years inclusively: for an era starting in 1662, the year 1700 gives 1700 - 1662 +
        // 1 = 39. When both names are empty there is no era to count in, and the answer is 0.
        case 6: R = R_::FromInt(e.YearName.isEmpty() && e.Era.isEmpty() ? 0 : num(1, 1) - e.YearStart + 1); break;
        default: break;
        }
    });
    // The call steps the scratch date shared with scripts, so a moment a script has put there is
    // lost afterwards.
    F(u"陰月陽始日", [](TVadProg &P, const TArgs &A, R_ &R) {
        // The year is kept in the years the dates can hold.
        if (!A.isEmpty())
            R = R_::FromText(ProgMonthStartDays(*P.ProgVadDate(fdTemp), qBound(1, I(A, 0), 2999)));
    });

    // ---- relations of stems, branches and pillars ----
    F(u"太歲", [](TVadProg &, const TArgs &A, R_ &R) { if (A.size() == 2) R = R_::FromInt(TaiSac(C(A, 0), C(A, 1))); });
    F(u"吊宮", [](TVadProg &, const TArgs &A, R_ &R) { if (A.size() == 2) R = R_::FromInt(GonFly(C(A, 0), C(A, 1))); });
    F(u"吊宮圈", [](TVadProg &, const TArgs &A, R_ &R) { if (A.size() == 2) R = R_::FromInt(GonFlyLap(C(A, 0), C(A, 1))); });
    F(u"羅天大進年柱", [](TVadProg &, const TArgs &A, R_ &R) { if (A.size() == 2) R = R_::FromBool(AccLTDC_YearFG(I(A, 0), D(A, 1))); });
    F(u"羅天大進年干", [](TVadProg &, const TArgs &A, R_ &R) { if (A.size() == 2) R = R_::FromBool(AccLTDC_YearTG(I(A, 0), D(A, 1))); });
    F(u"羅天大進年支", [](TVadProg &, const TArgs &A, R_ &R) { if (A.size() == 2) R = R_::FromBool(AccLTDC_YearDG(I(A, 0), D(A, 1))); });
    F(u"羅天大進月", [](TVadProg &, const TArgs &A, R_ &R) { if (A.size() == 3) R = R_::FromBool(AccLTDC_Month(I(A, 0), I(A, 1), D(A, 2))); });
    F(u"羅天大進日", [](TVadProg &, const TArgs &A, R_ &R) { if (A.size() == 2) R = R_::FromBool(AccLTDC_Day(I(A, 0), I(A, 1))); });
    F(u"羅天大進日柱", [](TVadProg &, const TArgs &A, R_ &R) { if (A.size() == 2) R = R_::FromBool(AccLTDC_DayFG(I(A, 0), D(A, 1))); });
    F(u"羅天大進時", [](TVadProg &, const TArgs &A, R_ &R) { if (A.size() == 2) R = R_::FromBool(AccLTDC_Hour(I(A, 0), I(A, 1))); });
    F(u"羅紋交貴", [](TVadProg &, const TArgs &A, R_ &R) { if (A.size() == 2) R = R_::FromInt(AccLWJG(C(A, 0), C(A, 1))); });
    F(u"納音", [](TVadProg &, const TArgs &A, R_ &R) { if (!A.isEmpty()) R = R_::FromInt(AccFiveSound(C(A, 0))); });
    F(u"納音60", [](TVadProg &, const TArgs &A, R_ &R) { if (!A.isEmpty()) R = R_::FromInt(AccFiveSound60(C(A, 0))); });
    F(u"河圖五行", [](TVadProg &, const TArgs &A, R_ &R) { if (!A.isEmpty()) R = R_::FromInt(AccFive(C(A, 0), 1)); });
    // Uses the same rule as 河圖五行, but with the mode from the person's options in place of the
    // fixed 1. Without a person or options the mode is 0.
    F(u"姓名五行", [](TVadProg &P, const TArgs &A, R_ &R) {
        if (A.isEmpty())
            return;
        const TVadFate *f = P.Host().VadFate();
        R = R_::FromInt(AccFive(C(A, 0), f && f->VadFateOp ? f->VadFateOp->FiveMode : 0));
    });
    F(u"十星", [](TVadProg &, const TArgs &A, R_ &R) { if (A.size() == 2) R = R_::FromInt(AccTenStar(C(A, 0), C(A, 1))); });
    F(u"星類", [](TVadProg &, const TArgs &A, R_ &R) {
        // With two or more arguments the star is worked out from the first two; a single argument
        // is taken as the star itself. No argument, or a negative star, gives -1.
        const int s = A.size() >= 2 ? AccTenStar(C(A, 0), C(A, 1)) : A.isEmpty() ? -1 : C(A, 0);
        R = R_::FromInt(s < 0 ? -1 : TenStarType(s));
    });
    // Goes through the program object because the user's setting decides the order: with setting
    // 1, position 0 reads stored stem 2. A position outside 0 to 2 gives -1.
    F(u"藏干", [](TVadProg &P, const TArgs &A, R_ &R) { if (A.size() == 2) R = R_::FromInt(P.ProgDgHide(I(A, 0), I(A, 1))); });
    F(u"助洩", [](TVadProg &, const TArgs &A, R_ &R) { if (!A.isEmpty()) R = R_::FromInt(InOutType(C(A, 0))); });
    F(u"干合", [](TVadProg &, const TArgs &A, R_ &R) { if (A.size() == 2) R = R_::FromInt(TGClose(C(A, 0), C(A, 1))); });
    F(u"支合", [](TVadProg &, const TArgs &A, R_ &R) { if (A.size() == 2) R = R_::FromInt(DG6H(C(A, 0), C(A, 1))); });
    F(u"半合", [](TVadProg &, const TArgs &A, R_ &R) { if (A.size() == 2) R = R_::FromInt(DG2H(C(A, 0), C(A, 1))); });
    F(u"拱合", [](TVadProg &, const TArgs &A, R_ &R) { if (A.size() == 2) R = R_::FromInt(DG2GH(C(A, 0), C(A, 1)) ? 1 : 0); });
    F(u"暗合", [](TVadProg &, const TArgs &A, R_ &R) { R = R_::FromInt(A.size() == 2 ? DGAH(C(A, 0), C(A, 1)) : -1); });
    F(u"三刑", [](TVadProg &, const TArgs &A, R_ &R) { R = R_::FromInt(A.size() == 3 ? DG3Crime(C(A, 0), C(A, 1), C(A, 2)) : -1); });
    // Three and four branches have separate rules. Any other count answers -1, the same as no
    // match.
    F(u"三合", [](TVadProg &, const TArgs &A, R_ &R) {
        R = R_::FromInt(A.size() == 3   ? DG3H(C(A, 0), C(A, 1), C(A, 2))
                        : A.size() == 4 ? dg3h4(C(A, 0), C(A, 1), C(A, 2), C(A, 3))
                                        : -1);
    });
    F(u"三會", [](TVadProg &, const TArgs &A, R_ &R) {
        int v = -1;
        if (A.size() == 3) {
            // Three branches match when all three pairs fall in the same group. Pair results 1, 1
            // and 1 give 1, while 1, 1 and -1 give -1.
            const int a = dg2ha(C(A, 0), C(A, 1));
            if (a >= 0 && a == dg2ha(C(A, 1), C(A, 2)) && a == dg2ha(C(A, 0), C(A, 2)))
                v = a;
        } else if (A.size() == 4)
            v = dg3ha4(C(A, 0), C(A, 1), C(A, 2), C(A, 3));
        R = R_::FromInt(v);
    });
    F(u"箭刃", [](TVadProg &, const TArgs &A, R_ &R) {
        // The count is tested first in the same condition, so the arguments are not read when some
        // are missing, and any count but five is false.
        R = R_::FromBool(A.size() == 5 && AccArrowKnife(I(A, 0), I(A, 1), I(A, 2), I(A, 3), I(A, 4)));
    });
    F(u"回頭貢殺", [](TVadProg &, const TArgs &A, R_ &R) {
        R = R_::FromBool(A.size() == 5 && AccBackHead(I(A, 0), I(A, 1), I(A, 2), I(A, 3), I(A, 4)));
    });
    F(u"四柱三殺", [](TVadProg &, const TArgs &A, R_ &R) {
        // Marks which branches occur, so their order does not matter. Numbers outside 0 to 11 are
        // ignored.
        bool has[12] = {};
        if (A.size() == 4)
            for (int k = 0; k < 4; ++k)
                if (const int b = I(A, k); b >= 0 && b < 12)
                    has[b] = true;
        bool hit = false;
        // A set needs all four of its branches, so a repeated one rules out a hit: 1, 5, 9, 8
        // completes the first set, while 8, 8, 9, 1 lacks 5.
        for (const auto &set : ThreeKill)
            hit = hit || (has[set[0]] && has[set[1]] && has[set[2]] && has[set[3]]);
        R = R_::FromBool(hit);
    });
    F(u"空亡", [](TVadProg &, const TArgs &A, R_ &R) { if (!A.isEmpty()) R = R_::FromInt(SpaceDie(C(A, 0))); });
    F(u"關煞", [](TVadProg &P, const TArgs &A, R_ &R) {
        const TVadFate *f = P.Host().VadFate();
        // The index is checked against the person's own table. Without a person, or outside the
        // table, R stays as it was.
        if (!A.isEmpty() && f && I(A, 0) >= 0 && I(A, 0) < int(f->BabyBad.size()))
            R = R_::FromInt(f->BabyBad[size_t(I(A, 0))]);
    });
    F(u"長生", [](TVadProg &, const TArgs &A, R_ &R) {
        // Here the first argument goes into the second parameter of AccLive12 and -1 fills the
        // first. The three functions below do the reverse, so the calls must not be merged without
        // care.
        R = A.size() == 2 ? R_::FromInt(AccLive12(-1, I(A, 0), I(A, 1), 0)) : R_::FromBool(false);
    });
    // Two names for one rule. It differs from 水土長生 just in the last number passed, 1 here and 2
    // there.
    for (const char16_t *n : {u"卜卦長生", u"火土長生"})
        F(n, [](TVadProg &, const TArgs &A, R_ &R) {
            R = A.size() == 2 ? R_::FromInt(AccLive12(I(A, 0), -1, I(A, 1), 1)) : R_::FromBool(false);
        });
    F(u"水土長生", [](TVadProg &, const TArgs &A, R_ &R) {
        R = A.size() == 2 ? R_::FromInt(AccLive12(I(A, 0), -1, I(A, 1), 2)) : R_::FromBool(false);
    });
    F(u"星曜順序", [](TVadProg &P, const TArgs &A, R_ &R) {
        const TVadFate *f = P.Host().VadFate();
        // Numbers from 95 on wrap, so 95 reads entry 0 and 100 reads entry 5. Negative ones are
        // refused beforehand, since their remainder would turn into a huge index.
        if (!A.isEmpty() && f && f->VadFateOp && I(A, 0) >= 0)
            R = R_::FromInt(f->VadFateOp->StarShowOrder[size_t(I(A, 0) % 95)]);
    });
    F(u"九宮發動", [](TVadProg &, const TArgs &A, R_ &R) { if (A.size() == 2) R = R_::FromBool(AccWar(C(A, 0), C(A, 1))); });
    F(u"吉凶81", [](TVadProg &P, const TArgs &A, R_ &R) {
        const TVadFate *f = P.Host().VadFate();
        if (A.isEmpty() || !f || !f->VadFateOp)
            return;
        // The person's cycle is accepted from 1 to 81; anything else falls back to 81, so the
        // index below stays within 1 to 81.
        int cycle = f->VadFateOp->NumCycle();
        if (cycle <= 0 || cycle > 81)
            cycle = 81;
        // Any number wraps into 1..cycle, negative ones too.
        const qint64 k = ((qint64(I(A, 0)) - 1) % cycle + cycle) % cycle + 1;
        R = R_::FromInt(f->VadFateOp->GoodBad81[size_t(k)]);
    });
    F(u"奇門用方", [](TVadProg &P, const TArgs &A, R_ &R) {
        // This function answers in text, so empty text is set before the checks. Both indexes are
        // limited, to 0 to 3 and 0 to 16, before the host is asked.
        R = R_::FromText(QString());
        if (A.size() < 2)
            return;
        const int i = I(A, 0), j = I(A, 1);
        R = R_::FromText(i >= 0 && i <= 3 && j >= 0 && j <= 16 ? P.Host().CMDJUsesPos(i, j) : QString());
    });

    // ---- compass sectors and hexagrams ----
    F(u"度轉四方", [](TVadProg &, const TArgs &A, R_ &R) { if (!A.isEmpty()) R = R_::FromInt(AngleToSeat4(D(A, 0))); });
    F(u"度轉八卦", [](TVadProg &, const TArgs &A, R_ &R) {
        if (!A.isEmpty())
            R = R_::FromInt(DivinTo8[size_t(std::clamp(AngleToSeat8(D(A, 0)), 0, 8))]);
    });
    F(u"度轉24山", [](TVadProg &, const TArgs &A, R_ &R) { if (!A.isEmpty()) R = R_::FromInt(AngleToSeat24(D(A, 0))); });
    F(u"山24五行", [](TVadProg &, const TArgs &A, R_ &R) {
        if (!A.isEmpty() && I(A, 0) >= 0 && I(A, 0) < int(Seat24Five.size()))
            R = R_::FromInt(Seat24Five[size_t(I(A, 0))]);
    });
    F(u"遊年", [](TVadProg &, const TArgs &A, R_ &R) {
        if (A.size() != 2)
            return;
        const int a = I(A, 0), b = I(A, 1);
        if (a < 0 || a > 8 || b < 0 || b > 8)
            return;
        // Both arguments are translated and packed into one number, the first as row and the
        // second as column. Translated values 3 and 5 give 5 + 24 = 29, which unpacks to row 3,
        // column 5.
        const int k = BJDivinTo8[size_t(b)] + 8 * BJDivinTo8[size_t(a)];
        if (k >= 0 && k < 64)
            R = R_::FromInt(BJBigData[size_t(k / 8)][size_t(k % 8)]);
    });
    F(u"九宮飛星", [](TVadProg &, const TArgs &A, R_ &R) {
        // The third argument picks one of the nine seats that Gon9ToSeat fills, so it is checked
        // before any work is done.
        if (A.size() != 3 || I(A, 2) < 0 || I(A, 2) > 8)
            return;
        std::array<int, 9> seat{};
        Gon9ToSeat(I(A, 0), A[1].toInt() != 0, seat);
        R = R_::FromInt(seat[size_t(I(A, 2))]);
    });
    // Shared by 上卦 and 下卦. An entry of Divin64 holds two trigram digits, tens for the upper and
    // units for the lower: 37 splits into 3 and 7. DivinChg then translates the digit into the
    // numbering that scripts see.
    auto trigram = [](const TArgs &A, bool Upper, R_ &R) {
        if (A.isEmpty() || I(A, 0) < 0 || I(A, 0) >= int(Divin64.size()))
            return;
        const int h = Divin64[size_t(I(A, 0))];
        const int k = Upper ? h / 10 : h % 10;
        if (k >= 0 && k < int(DivinChg.size()))
            R = R_::FromInt(DivinChg[size_t(k)]);
    };
    // The helper is captured by value because it is a local of this function, while the handler
    // lives on in the chain.
    F(u"上卦", [trigram](TVadProg &, const TArgs &A, R_ &R) { trigram(A, true, R); });
    F(u"下卦", [trigram](TVadProg &, const TArgs &A, R_ &R) { trigram(A, false, R); });
    F(u"上下卦", [](TVadProg &, const TArgs &A, R_ &R) {
        if (A.size() != 2)
            return;
        const int u = I(A, 0), l = I(A, 1);
        if (u < 0 || u >= int(Divin8Chg1.size()) || l < 0 || l >= int(Divin8Chg1.size()))
            return;
        // The upper trigram counts in ones and the lower in eights: translated values 2 and 5 give
        // 2 + 40 = 42. Swapping the two arguments therefore gives another hexagram in general.
        const int k = Divin8Chg1[size_t(u)] + 8 * Divin8Chg1[size_t(l)];
        if (k >= 0 && k < int(Divin8x8.size()))
            R = R_::FromInt(Divin8x8[size_t(k)]);
    });
    F(u"動爻", [](TVadProg &, const TArgs &A, R_ &R) { if (A.size() == 2) R = R_::FromInt(AccDivinChg(I(A, 0), I(A, 1))); });
    // The three changes of a hexagram share one function and differ in its last argument: 0, 1 or
    // 2.
    F(u"錯卦", [](TVadProg &, const TArgs &A, R_ &R) { if (!A.isEmpty()) R = R_::FromInt(AccDivinTrans(I(A, 0), 0)); });
    F(u"綜卦", [](TVadProg &, const TArgs &A, R_ &R) { if (!A.isEmpty()) R = R_::FromInt(AccDivinTrans(I(A, 0), 1)); });
    F(u"互卦", [](TVadProg &, const TArgs &A, R_ &R) { if (!A.isEmpty()) R = R_::FromInt(AccDivinTrans(I(A, 0), 2)); });
    F(u"卦宮", [](TVadProg &, const TArgs &A, R_ &R) { if (!A.isEmpty()) R = R_::FromInt(AccDivinGon(I(A, 0))); });

    // ---- astrology of the natal chart ----
    auto aspect = [](TVadProg &P, const TArgs &A, bool Degrees, R_ &R) {
        TVadFate *f = P.Host().VadFate();
        if (!f || !f->AstroDate || (A.size() != 2 && A.size() != 6))
            return;
        const TDateOp &op = f->AstroDate->DateOp;
        int a = -1;
        if (A.size() == 2)
            TVadEphemeris::AccAspectBase(D(A, 0), D(A, 1), a, op.EpsilonDeg);
        else
            TVadEphemeris::AccAspectBase1(I(A, 0), I(A, 1), I(A, 2), I(A, 3), D(A, 4), D(A, 5), a, op.EpsilonDeg1);
        // The aspect number runs from -1 for none to 8. AspectDeg is shifted by one to hold a
        // value for none, so -1 reads entry 0 and 3 reads entry 4.
        a = std::clamp(a, -1, 8);
        R = R_::FromInt(Degrees ? AspectDeg[size_t(a + 1)] : a);
    };
    F(u"相序", [aspect](TVadProg &P, const TArgs &A, R_ &R) { aspect(P, A, false, R); });
    F(u"相位", [aspect](TVadProg &P, const TArgs &A, R_ &R) { aspect(P, A, true, R); });
    // Returns of the current person: the astrology date cast for the birth.
    F(u"太陽返照", [](TVadProg &P, const TArgs &A, R_ &R) {
        // The host is asked for the astrology date first because ProgVadDate falls back to the
        // current moment when there is none, and the return would then be worked out for today.
        // ProgVadDate also recasts the chart for the birth where needed, so the date must be taken
        // from it.
        if (!A.isEmpty() && P.Host().ProgDate(fdAstro))
            R = dateValue(P.ProgVadDate(fdAstro)->AccSolarReturn(I(A, 0)));
    });
    F(u"太陰返照", [](TVadProg &P, const TArgs &A, R_ &R) {
        if (A.size() == 2 && P.Host().ProgDate(fdAstro))
            R = dateValue(P.ProgVadDate(fdAstro)->AccLunarReturn(I(A, 0), I(A, 1)));
    });
    // Searches from the input moment of the named date for the given angle. A first argument that
    // is no date word leaves R untouched, while a search that fails gives 0 through dateValue.
    Raw(u"太陽角度", [](TVadProg &P, const QString &Args, R_ &R) {
        dateRefCall(P, Args, R, [](TVadProg &, TVadDate *d, const TArgs &A, R_ &R) {
            if (d && A.size() == 1)
                R = dateValue(d->Ephemeris.AccSolarDate(d->InputJD(), D(A, 0), true));
        });
    });
    Raw(u"太陰角度", [](TVadProg &P, const QString &Args, R_ &R) {
        dateRefCall(P, Args, R, [](TVadProg &, TVadDate *d, const TArgs &A, R_ &R) {
            if (d && A.size() == 1)
                R = dateValue(d->Ephemeris.AccLunarDate(d->InputJD(), D(A, 0), true));
        });
    });
    // Unlike the two angle searches above, this one passes no starting moment, just the direction
    // in degrees, and works on the ephemeris of the named date.
    Raw(u"太陽到山", [](TVadProg &P, const QString &Args, R_ &R) {
        dateRefCall(P, Args, R, [](TVadProg &, TVadDate *d, const TArgs &A, R_ &R) {
            if (d && A.size() == 1)
                R = dateValue(d->Ephemeris.AccSolarSeatDate(D(A, 0)));
        });
    });
}
