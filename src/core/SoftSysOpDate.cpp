// Date display texts of the system options: Republic years, the locale's order
// of year, month and day, and the words or separator between the numbers.
#include "core/SoftSysOp.h"

#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "rules/FateFunc.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"

#include <cstdlib>

namespace sysopdate {

// At least two digits, zero-padded after the sign ("%0.2d").
QString pad2(int n)
{
    // The sign is taken off before padding and put back at the end, so -5 gives "-05", and 12
    // stays "12".
    QString digits = QString::number(std::abs(n));
    if (digits.size() < 2)
        digits.prepend(u'0');
    return n < 0 ? u'-' + digits : digits;
}

int republicYear(int Year1)
{
    return AccYearOffset(Year1, -1911);
}

} // namespace sysopdate

using sysopdate::pad2;

QString TSysOp::ShowDateType(int Year1, int i) const
{
    // The same test as in ShowYear, so the era name and the number change over at the same year.
    // This method has no caller's flag, though: TaiwanYear alone decides. The index i must be 0 or
    // 1, as both name arrays hold two entries.
    if (TaiwanYear && sysopdate::republicYear(Year1) >= 0)
        return DateTypeTWShowStr[size_t(i)];
    return DateTypeCLShowStr[size_t(i)];
}

int TSysOp::ShowYearFix(int Year1) const
{
    // Unlike ShowYear there is no fallback to the Western year: with TaiwanYear set the converted
    // number is returned whatever its sign.
    return TaiwanYear ? sysopdate::republicYear(Year1) : Year1;
}

int TSysOp::ShowYear(int Year1, bool ShowTaiwanYear1) const
{
    // Both the caller's flag and the user's option are needed; a negative Republic year falls
    // through to the plain year.
    if (ShowTaiwanYear1 && TaiwanYear) {
        const int y = sysopdate::republicYear(Year1);
        if (y >= 0)
            return y;
    }
    return Year1;
}

QString TSysOp::ShowDate(const TVadDate &VadDate1, quint8 DateType1, bool ShowYMDHLabel, bool ShowTaiwanYear1) const
{
    int month = 0, day = 0, year = 0;
    QString p;
    if (DateType1 == 0) {
        month = VadDate1.Month_();
        day = VadDate1.Day_();
        year = ShowYear(VadDate1.Year_(), ShowTaiwanYear1);
        // The leap-month text is kept apart from the number because p must stand directly before
        // the month in every order below.
        p = EMonthStr[VadDate1.EMonth()];
    } else {
        month = VadDate1.Month();
        day = VadDate1.Day();
        year = ShowYear(VadDate1.Year(), ShowTaiwanYear1);
        // A Gregorian day inside a lunar leap month keeps its place with a blank.
        if (VadDate1.EMonth() != 0)
            p = SpaceStr;
    }
    // Only month and day are padded; the year keeps its natural length.
    const QString y = QString::number(year), m = pad2(month), d = pad2(day);
    if (ShowYMDHLabel) {
        const QString &ly = DateLabelStr[0], &lm = DateLabelStr[1], &ld = DateLabelStr[2];
        switch (ShowDateOrder) {
        case 1:
            return p + m + u' ' + lm + u' ' + d + u' ' + ld + u' ' + y + u' ' + ly;
        case 2:
            return d + u' ' + ld + u' ' + p + m + u' ' + lm + u' ' + y + u' ' + ly;
        default:
            return y + u' ' + ly + u' ' + p + m + u' ' + lm + u' ' + d + u' ' + ld;
        }
    }
    const QString &s = VadDateSeparator;
    // With "/" as separator and an empty p, 5 March 2024 gives 03/05/2024 for 1, 05/03/2024 for 2
    // and 2024/03/05 for any other value.
    switch (ShowDateOrder) {
    case 1:
        return p + m + s + d + s + y;
    case 2:
        return d + s + p + m + s + y;
    default:
        return y + s + p + m + s + d;
    }
}

QString TSysOp::ShowDateY_FG(const TVadDate &VadDate1, bool ShowTaiwanYear1) const
{
    QString t;
    // At most one bracket is shown: this text is overwritten below when the lunar and Gregorian
    // years differ.
    if (ShowTaiwanYear1 && TaiwanYear)
        t = QStringLiteral("(民") + QString::number(sysopdate::republicYear(VadDate1.Year_())) + QStringLiteral(") ");
    // Between 1 January and the lunar new year the Gregorian year is named instead.
    if (VadDate1.Year_() != VadDate1.Year())
        t = u'(' + IYStr[1] + QString::number(VadDate1.Year()) + QStringLiteral(") ");
    const TPillar &year = VadDate1.P4[0];
    return QString::number(VadDate1.Year_()) + u' ' + t + StemStr[year.TG()] + BranStr[year.DG()] +
           QStringLiteral(" 年");
}

QString TSysOp::ShowDateYMD1(double DateTime1, bool ShowTime1, bool ShowTaiwanYear1) const
{
    const int y = VadYearOf(DateTime1), m = VadMonthOf(DateTime1), d = VadDayOf(DateTime1);
    QString t;
    if (ShowTaiwanYear1 && TaiwanYear)
        t = QStringLiteral("(民") + QString::number(sysopdate::republicYear(y)) + u')';
    const QString &s = VadDateSeparator;
    QString out;
    switch (ShowDateOrder) {
    case 1:
        out = pad2(m) + s + pad2(d) + s + QString::number(y) + t;
        break;
    case 2:
        out = pad2(d) + s + pad2(m) + s + QString::number(y) + t;
        break;
    default:
        // The Republic year stays attached to the Western one, ahead of the separator:
        // 2024(民113)/03/05.
        out = QString::number(y) + t + s + pad2(m) + s + pad2(d);
        break;
    }
    if (ShowTime1) {
        quint16 h = 0, n = 0, sec = 0, ms = 0;
        VadDecodeTime(DateTime1, h, n, sec, ms);
        // Seconds are dropped, not rounded: 09:05:59 adds (09:05).
        out += u'(' + pad2(h) + u':' + pad2(n) + u')';
    }
    return out;
}
