/*
 * Turns an already computed almanac engine into complete HTML pages, reading its results without
 * recomputing them. The small helpers each give a table row or a cell's text, and return an empty
 * string where a row does not apply. The day and hour builders put these pieces into the %s slots
 * of a template, whose order the arguments must match. The page head opens the body, and the
 * template or the note closes it.
 */
#include "almanac/screens/SeldayHtml.h"

#include "calendar/Date.h"
#include "calendar/TimeZone.h"
#include "calendar/TimeZoneDic.h"
#include "rules/FateConsts.h"
#include "rules/FateFunc.h"
#include "engines/selday/FateSelday.h"
#include "engines/selday/SeldayBook.h"
#include "foundation/Consts.h"
#include "foundation/Func.h"
#include "foundation/FuncBas.h"
#include "foundation/FuncNum.h"
#include "foundation/Lang.h"
#include "foundation/VadFormat.h"

#include <QtCore/QDir>
#include <cmath>

namespace {

// Written after each entry of a list, so such lists also end with it.
const QString Sep = QStringLiteral("○");

// Text is inserted as it stands, because callers nest markup in it; text from outside the tables
// must be escaped before it comes here.
QString Span(const char *Class, const QString &Text)
{
    return QStringLiteral("<span class=\"%1\">").arg(QLatin1String(Class)) + Text + QStringLiteral("</span>");
}

// The numbers index the tables directly, without a range check.
QString Pillar(int TG, int DG)
{
    return StemStr[TG] + BranStr[DG];
}

// Hour and minute of a moment, "H時M分".
QString HourMin(double T, const char *Class = nullptr)
{
    // The whole part of T counts days and the fraction is the time since midnight: 0.5 gives
    // minute 720, shown as 12 hours 0 minutes.
    const double frac = T - std::floor(T);
    // The small addition makes up for rounding: a time stored as 359.9999999 minutes still reads 6
    // hours 0 minutes instead of 5 hours 59.
    int m = int(std::floor(frac * 1440 + 1e-6));
    // A fraction just below 1 could be lifted to 1440 by that addition; it is held at 23 hours 59
    // minutes instead of showing hour 24.
    if (m >= 1440)
        m = 1439;
    const QString s = QString::number(m / 60) + DateLabelStr[3] + QString::number(m % 60) + DateLabelStr[4];
    return Class ? Span(Class, s) : s;
}

// The cell spans both columns of the day table, which otherwise has a heading and a text column.
QString Row(const QString &Cell)
{
    return QStringLiteral("<tr><td colspan=\"2\">") + Cell + QStringLiteral("</td></tr>");
}

// A negative entry means no hour. With one negative the other hour is shown alone; with both, the
// text says there is none and the hour label is left out.
QString NobleHours(const std::array<int, 2> &H)
{
    QString s;
    if (H[0] < 0 && H[1] < 0)
        return QStringLiteral("無");
    for (int h : H)
        if (h >= 0)
            s += BranStr[h];
    return Span("RedB", s) + Span("Blue", DateLabelStr[3]);
}

QString Converted(const QString &S)
{
    return VadLang ? VadLang->ConvertC2C(S, true) : S;
}

// The path ends up inside a quoted attribute, so quotes and ampersands in it must be escaped.
QString ImageFile(const TSeldayPageOp &Op, const QString &Name)
{
    return QDir(Op.ImagePath).filePath(Name).toHtmlEscaped();
}

// Day template: slots 5..26 in order.
const char16_t DayTemplate[] =
    u"%s"
    u"<table class=\"tdRed1\" width=\"100%%\" cellpadding=\"0\" cellspacing=\"1\" align=\"center\"><tr><td>"
    u"<table class=\"tdRed1\" width=\"100%%\" cellpadding=\"1\" cellspacing=\"1\" align=\"center\">"
    u"<tr bgcolor=\"#DDFFDD\"><td colspan=\"2\">%s</td></tr>"
    u"%s%s%s%s%s"
    u"<tr><td bgcolor=\"#F5DDB4\" nowrap>吉神</td><td bgcolor=\"#FCF3E4\">%s</td></tr>"
    u"<tr><td bgcolor=\"#F5DDB4\" nowrap>凶神</td><td bgcolor=\"#FCF3E4\">%s</td></tr>"
    u"<tr><td bgcolor=\"#FFA4A4\" nowrap>憲宜</td><td bgcolor=\"#FFE1E1\">%s</td></tr>"
    u"<tr><td bgcolor=\"#FFA4A4\" nowrap>協紀</td><td bgcolor=\"#FFE1E1\">%s</td></tr>"
    u"<tr><td bgcolor=\"#FFA4A4\" nowrap>通宜</td><td bgcolor=\"#FFE1E1\">%s</td></tr>"
    u"<tr><td bgcolor=\"#B9B9FF\" nowrap>其它</td><td bgcolor=\"#E6E6FF\">沖煞：%s<br>正沖：%s<br>的呼：%s<br>"
    u"胎神：胎神占%s</td></tr>"
    u"<tr><td bgcolor=\"#FFB3FF\" nowrap>吉方</td><td bgcolor=\"#FFECFF\">"
    u"<table class=\"tdRed1\" cellpadding=\"3\" cellspacing=\"1\"><tr bgcolor=\"#FFE1E1\"><td>喜神</td><td>福神</td>"
    u"<td>財神</td><td>陽貴</td><td>陰貴</td></tr><tr bgcolor=\"#FFECFF\" class=\"Blue\">%s</tr></table></td></tr>"
    u"<tr><td bgcolor=\"#8CFF8C\" nowrap>太陽時</td><td bgcolor=\"#DDFFDD\">經緯度：%s<br>真太陽時比平均太陽時%s<br>"
    u"日出：%s<br>正午：%s<br>日落：%s</td></tr>"
    u"</table></td></tr></table></body></html>";

// The single slot takes the finished rows, each of which must have the four cells of the heading.
// The doubled percent signs are there because the text is used as a format.
const char16_t HourTemplate[] =
    u"<table class=\"tdGreen1\" width=\"100%%\" cellpadding=\"0\" cellspacing=\"1\" align=\"center\"><tr><td>"
    u"<table class=\"tdGreen1\" width=\"100%%\" cellpadding=\"1\" cellspacing=\"1\" align=\"center\">"
    u"<tr class=\"tdGreen2\" align=\"center\"><td nowrap>時辰</td><td nowrap>正沖</td><td>煞</td>"
    u"<td nowrap>吉凶神</td></tr>%s"
    u"</table></td></tr></table></body></html>";

// A negative JHnToday means that the day has no term, and the row is left out.
QString TermRow(const TVadSelday &S)
{
    const TVadDate &d = *S.SeldayDate;
    const int t = d.JHnToday;
    if (t < 0)
        return {};
    QString s;
    const double term = d.AccJHDateTime(t);
    // The extra mark needs an even t and a moment strictly later than the term; at the very moment
    // of the term it is not added.
    if (t % 2 == 0 && d.DateTime() > term)
        s += JH0ABStr[1];
    // The number is brought into 0..23 for the name table, so 25 reads entry 1.
    s += Span("Blue", JHStr[((t % 24) + 24) % 24]);
    // The clock of the day, on which the term's time is read.
    s += Span("Green", QStringLiteral("(") + VadTimeZoneDic->ClockName(*d.VadTimeZone(), d.InputDateTime()).toHtmlEscaped() +
                           QStringLiteral(")"));
    s += HourMin(term, "Red");
    return Row(s);
}

QString EarthRow(const TVadSelday &S)
{
    const TVadDate &d = *S.SeldayDate;
    if (d.TWnToday < 0)
        return {};
    // Hour and minute are turned into a fraction of the date's day, since HourMin takes a moment:
    // 8:30 is 510 / 1440, which HourMin reads back as 8 hours 30 minutes.
    return Row(MpSelMiscStr[9] + Span("Green", d.VadTimeZone()->Location().Toponym().toHtmlEscaped()) +
               HourMin(std::floor(d.DateTime()) + (d.TWHour(d.TWnToday) * 60 + d.TWMin(d.TWnToday)) / 1440.0));
}

QString MoonRow(const TVadSelday &S)
{
    const TVadDate &d = *S.SeldayDate;
    const int ph = int(d.MoonPhase.MoonPhaseType);
    if (ph == 0)
        return {};
    // The remainder by 29 tells the month's length: 29 days give 0, the small month, and 30 days
    // give 1, the big one.
    return Row(EMonthStr[d.EMonth() ? 1 : 0] + LunarMonthStr[d.Month_()] + QStringLiteral("月") +
               SmallBigStr[d.MonthDayAll_ % 29 ? 1 : 0] + MoonPhaseSymbolStr[ph] + MoonPhaseStr[ph] +
               HourMin(d.MoonPhase.DateTime));
}

// The solar eclipse is tested first, so if both were set only that one would be shown. The type's
// number indexes the name table, and See chooses the visibility text.
QString EclipseRow(const TVadSelday &S)
{
    const TVadDate &d = *S.SeldayDate;
    if (d.SolarEclipse.EclipseType != TSolarEclipseType::None)
        return Row(IYSymbolStr[1] + SolarEclipseStr[int(d.SolarEclipse.EclipseType)] +
                   LookStr[d.SolarEclipse.See ? 1 : 0] + HourMin(d.SolarEclipse.DateTime));
    if (d.MoonEclipse.EclipseType != TMoonEclipseType::None)
        return Row(IYSymbolStr[0] + MoonEclipseStr[int(d.MoonEclipse.EclipseType)] +
                   LookStr[d.MoonEclipse.See ? 1 : 0] + HourMin(d.MoonEclipse.DateTime));
    return {};
}

// The order of the steps is the order of the marks on the page. When none applies there is no row
// at all, not an empty one.
QString MarksRow(const TVadSelday &S)
{
    const TSeldayDay &D = S.Day();
    QString s;
    auto add = [&](const QString &T) { s += T + Sep; };
    if (D.W == 1)
        add(MpSelMiscStr[10]);
    static const char16_t *Fu[3] = {u"初伏", u"中伏", u"末伏"};
    for (int i = 0; i < 3; ++i)
        if (S.FU3[size_t(i)] == 0)
            add(QString::fromUtf16(Fu[i]));
    // These lists give the display order, which differs from the index order; entries 1, 2 and 3
    // come at the end of the row.
    for (int k : {4, 5, 0})
        if (S.SelGodMisc[size_t(k)])
            add(SelGodMiscStr[k]);
    if (S.HowY > 0)
        add(Span("RedB", Num2Big(S.HowY, false)) + MpSelMiscStr[11] + Span("RedB", Num2Big(S.HowJ, false)) +
            MpSelMiscStr[12]);
    if (S.WTDay == 2 || S.WTDay == 8) {
        QString h;
        // Counting from 1 to 12 and taking the remainder puts index 0 last: b = 12 reads WTHour[0]
        // and BranStr[0]. Only hours whose value equals the day's own are named.
        for (int b = 1; b <= 12; ++b)
            if (S.WTHour[size_t(b % 12)] == S.WTDay)
                h += BranStr[b % 12];
        add(MpSelMiscStr[13] + (S.WTDay == 2 ? QStringLiteral("太陰") : QStringLiteral("太陽")) + h +
            DateLabelStr[3]);
    }
    for (int k : {1, 2, 3})
        if (S.SelGodMisc[size_t(k)])
            add(SelGodMiscStr[k]);
    return s.isEmpty() ? QString() : Row(s);
}

// The options' order table decides the sequence, and a name appears only when the day has it and
// its show flag is on.
QString Gods(const TVadSelday &S, bool Good)
{
    const TVadSeldayOp &op = *S.VadSeldayOp;
    QString s;
    const int n = Good ? SelGodGoodCount : SelGodBadCount;
    for (int k = 0; k < n; ++k) {
        const int g = Good ? op.SelGodGoodOrder[size_t(k)] : op.SelGodBadOrder[size_t(k)];
        // Numbers outside the table are skipped before they are used as an index. The bad entries
        // 150 to 152 are left out here even when the day has them.
        if (g < 0 || g >= n || (!Good && g >= 150 && g <= 152))
            continue;
        const bool set = Good ? S.SelGodGood[size_t(g)] && op.SelGodGoodShow[size_t(g)]
                              : S.SelGodBad[size_t(g)] && op.SelGodBadShow[size_t(g)];
        if (set)
            s += (Good ? SelGodGoodStr[g] : SelGodBadStr[g]) + Sep;
    }
    return s;
}

// Grade selects one of the engine's activity lists; the day page asks for 0, 1 and 2.
QString Uses(const TVadSelday &S, int Grade)
{
    const TVadSeldayOp &op = *S.VadSeldayOp;
    QString s;
    for (int k = 0; k < SelUseCount; ++k) {
        const int u = op.SelUseOrder[size_t(k)];
        // The range tests must stay in front, because the show flags and the day's results are
        // indexed with u.
        if (u >= 0 && u < SelUseCount && op.SelUseShow[size_t(u)] && S.SelUse[size_t(Grade)][size_t(u)])
            s += SelUseStr[u] + Sep;
    }
    // An empty list gives a fixed text, so the cell is never blank.
    return s.isEmpty() ? MpSelMiscStr[17] + Sep : s;
}

// The popular grade with the almanac's verdicts on the day after its activities.
QString PopularUses(const TVadSelday &S)
{
    // The verdicts are separate bits, so both can follow. They are added even when the list is
    // empty and only its fixed text stands there.
    QString s = Uses(S, 2);
    if (S.UseVerdict & TSeldayBook::VerdictNothingElse)
        s += Span("RedB", MpSelMiscStr[48]) + Sep;
    if (S.UseVerdict & TSeldayBook::VerdictAllBad)
        s += Span("RedB", MpSelMiscStr[49]) + Sep;
    return s;
}

QString PillarAge(const TPillar &P)
{
    return Span("Purple", Pillar(P.TG(), P.DG())) + Span("Red", QString::number(P.Age())) + QStringLiteral("歲");
}

// The sign is dropped here and the caller puts it into words. A value of -0.0025 days is 216
// seconds, shown as 3 minutes 36 seconds; minutes are not carried into hours.
QString Minutes(double Days)
{
    const int sec = int(std::lround(std::fabs(Days) * 86400));
    return QString::number(sec / 60) + DateLabelStr[4] + QString::number(sec % 60) + DateLabelStr[5];
}

} // namespace

// Leaves body and html open, so the caller must append text that closes them. The scale becomes a
// percentage, 1.25 giving 125.0, and Back is a file name within the image folder.
QString SeldayPageHead(const TSeldayPageOp &Op, const QString &Back)
{
    return VadFormat(QStringLiteral("<html><head><meta charset=\"UTF-8\"><meta name=\"viewport\" "
                                    "content=\"width=device-width,initial-scale=1\"><style>body {font-size: "
                                    "%s%%; font-family: \"%s\";} table {font-size: 100%%;}</style>"
                                    "<link rel=\"stylesheet\" type=\"text/css\" href=\"%s\"></head>"
                                    "<body background=\"%s\">"),
                     {QString::number(double(Op.HtmlViewScale) * 100, 'f', 1), Op.FontName.toHtmlEscaped(),
                      ImageFile(Op, QStringLiteral("vad.css")), ImageFile(Op, Back)});
}

QString SeldayHeadLine(const TVadSelday &S)
{
    const TVadDate &d = *S.SeldayDate;
    QString s = Span("Blue", MpSelMiscStr[7]) + NobleHours(S.DTHour);
    std::array<int, 2> other{};
    bool after = false;
    // The second pair of hours is added only when it differs from the day's own pair and names at
    // least one hour; after chooses the label in front of it.
    if (AccTermSideNobles(S, other, after) && other != S.DTHour && (other[0] >= 0 || other[1] >= 0))
        s += (after ? QStringLiteral("氣後") : QStringLiteral("氣前")) + NobleHours(other);
    s += Sep;
    const TSeldayDay &D = S.Day();
    s += Span("Blue", Star28Str[D.X] + QStringLiteral("宿")) + Sep;
    s += Span("Purple", BoDayStr[S.BoDay]) + Sep;
    s += Span("Green", CeDayStr[S.CeDay]) + Sep;
    s += Span("Brown", FiveSoundStr[d.P4[2].GetFive60()]) + Sep;
    QString hex;
    // Mode 1 takes the text from HLDivin and can put two numerals in front of the name; any other
    // mode shows the SKDivin name alone.
    if (S.VadSeldayOp->DivinMode == 1) {
        const int h = d.P4[2].HLDivin();
        if (h >= 0 && h <= 63) {
            const int up = d.P4[2].GetHLDivinUp(), down = d.P4[2].GetHLDivinDown();
            if (up >= 0 && up < int(HLNum.size()) && down >= 0 && down < int(HLNum.size()))
                hex += BigNumCStr[HLNum[size_t(up)]] + BigNumCStr[HLNum[size_t(down)]];
        }
        hex += Divin64sStr[h];
    } else {
        hex = Divin64Str[d.P4[2].SKDivin()];
    }
    s += Span("Blue", hex) + Sep;
    return s;
}

// Turns the findings into rows of heading and text. For example "A:b(c).d" splits into a line with
// heading A and text "b(c)", and a line "d" that goes below it in the same cell. Empty findings
// give no table.
QString SeldayTestTable(const QString &TestStr)
{
    if (TestStr.isEmpty())
        return {};
    // Escaping has to come first, because the replacements that follow insert markup of their own.
    QString t = TestStr.toHtmlEscaped();
    // The colon becomes the border between the two cells: it closes the cell that flush opens and
    // opens the second one.
    t.replace(QLatin1Char(':'), QStringLiteral("：</td><td>"));
    t.replace(QLatin1Char(')'), QStringLiteral(")\n"));
    t.replace(QLatin1Char('.'), QStringLiteral("\n"));
    t.replace(msgBadStr, Span("RedB", msgBadStr));
    // A bracket followed by a full stop makes two line breaks in a row; skipping empty parts keeps
    // that from giving a blank line.
    const QStringList lines = t.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QString rows;
    QString cur;
    QStringList tail;
    // Writes the collected heading line and its further lines as one row, then empties both. With
    // nothing collected it does nothing, so the call before the first heading adds no row.
    auto flush = [&] {
        if (cur.isEmpty() && tail.isEmpty())
            return;
        QString cell = cur;
        if (!tail.isEmpty())
            cell += (cur.isEmpty() ? QString() : QStringLiteral("<br>")) + tail.join(QStringLiteral("<br>"));
        rows += QStringLiteral("<tr bgcolor=\"#E6E6FF\" valign=\"top\"><td nowrap width=\"1%\">") + cell +
                QStringLiteral("</td></tr>");
        cur.clear();
        tail.clear();
    };
    for (const QString &l : lines) {
        if (l.contains(QStringLiteral("："))) {
            flush();
            cur = l;
        } else {
            tail << l;
        }
    }
    // A row is otherwise written only when the next heading comes, so the last one would be lost
    // without this call.
    flush();
    // The percent sign is single here, unlike in the templates, because this text is passed to the
    // format as an argument.
    return QStringLiteral("<table class=\"tdRed1\" width=\"100%\" cellpadding=\"1\" cellspacing=\"1\" "
                          "align=\"center\"><tr><td>") +
           Translate(QStringLiteral("Test")) + QStringLiteral("：</td></tr>") + rows + QStringLiteral("</table><p>");
}

// The engine must have been computed for its date beforehand. TestStr adds the table of findings
// above the day's table; when empty, that slot stays empty.
QString SeldayDayHtml(const TVadSelday &S, const TSeldayPageOp &Op, const QString &TestStr)
{
    const TVadDate &d = *S.SeldayDate;
    // A private copy of the zone at the date's moment: the shared zone is not written.
    TVadTimeZone zone;
    zone.Assign(*d.VadTimeZone());
    zone.SetDateTime(d.DateTime());
    const TVadLocation &loc = zone.Location();
    QString dfpp;
    // Entries with a negative FG are unused and skipped, so the separator is written only between
    // entries that are shown.
    for (const TPillar &p : S.DFPP)
        if (p.FG() >= 0) {
            if (!dfpp.isEmpty())
                dfpp += Sep;
            dfpp += Span("Purple", Pillar(p.TG(), p.DG())) + Span("Red", QString::number(p.Age())) +
                    QStringLiteral("歲");
        }
    QString seats;
    // The five cells must keep this order, which is that of the headings in the template.
    for (int p : {S.XiShenSeat8Pos, S.FuShenSeat8Pos, S.CaiShenSeat8Pos, S.YangGuiSeat8Pos, S.YinGuiSeat8Pos})
        seats += QStringLiteral("<td>") + Seat8PosStr[p] + QStringLiteral("</td>");
    const double eot = zone.AdjTrueSunTime();
    // One argument for each slot of DayTemplate, in the same order; adding or moving a row means
    // changing both. The row helpers bring their own row tags, so an empty result leaves no gap in
    // the table.
    const TFormatArg args[] = {
        SeldayTestTable(TestStr),
        SeldayHeadLine(S),
        TermRow(S),
        EarthRow(S),
        MoonRow(S),
        EclipseRow(S),
        MarksRow(S),
        Gods(S, true),
        Gods(S, false),
        Uses(S, 0),
        Uses(S, 1),
        PopularUses(S),
        QString(Span("Brown", MpSelMiscStr[5] + Bir12Str[S.DashP4[2].DG()]) +
                Span("Green", MpSelMiscStr[6] + Pos4Str[S.KillPos])),
        PillarAge(S.DashP4[2]),
        dfpp,
        QString(Span("Blue", BabyGodStr[S.BabyGod]) + Sep + Span("Green", BabyGodSeatStr[S.BabyGodSeat])),
        seats,
        QString(Span("Blue", loc.Toponym().toHtmlEscaped()) + QStringLiteral(" / ") +
                Span("Green", loc.Longitude().GetDisplaySeat() + loc.Longitude().GetDisplayAngle()) +
                QStringLiteral(" / ") +
                Span("Green", loc.Latitude().GetDisplaySeat() + loc.Latitude().GetDisplayAngle())),
        QString((eot < 0 ? Span("Blue", QStringLiteral("慢")) : Span("Red", QStringLiteral("快"))) + Minutes(eot)),
        HourMin(zone.SunriseTime()),
        HourMin(zone.NoonTime()),
        HourMin(zone.SunsetTime()),
    };
    // The template is converted before it is filled, so the inserted texts do not pass through
    // this conversion.
    return SeldayPageHead(Op, QStringLiteral("BackRed.png")) +
           VadFormat(Converted(QString::fromUtf16(DayTemplate)), args, int(std::size(args)));
}

QString SeldayHourHtml(const TVadSelday &S, const TSeldayPageOp &Op)
{
    const int DS = S.Day().DS;
    QString rows;
    // Branch indexes count from 1, with 0 standing for the twelfth. The remainder therefore lists
    // 1 to 11 and then 0, which keeps the hours in the order of the day.
    for (int p = 1; p <= 12; ++p) {
        const int h = p % 12;
        // Gives the first clock hour of the two-hour span. For h = 1 the sum 12 stays 12 and gives
        // 23; for h = 2 the sum 13 wraps to 1 and gives 1; for h = 0 the sum 11 gives 21.
        const int start = OneBaseMod(12, h + 11) * 2 - 1;
        // The remainder carries the span over midnight: 23 + 2 becomes 1, shown as 23~01.
        const int end = (start + 2) % 24;
        QString r = QStringLiteral("<tr bgcolor=\"%1\" align=\"center\" valign=\"top\">")
                        .arg(p % 2 ? QStringLiteral("#F0FFF0") : QStringLiteral("#DDFFDD"));
        r += QStringLiteral("<td>") + Span("BlueB", StemStr[Rat5(DS, h)] + BranStr[h]) + QStringLiteral("<br>") +
             Span("Purple", QStringLiteral("%1~%2").arg(start, 2, 10, QLatin1Char('0')).arg(end, 2, 10, QLatin1Char('0'))) +
             QStringLiteral("</td>");
        const int dash = SeldayHourDashFG(DS, h);
        // One number holds both parts of the pair: 13 gives stem 3 and branch 1.
        r += QStringLiteral("<td>") + StemStr[dash % 10] + BranStr[dash % 12] + QStringLiteral("</td>");
        r += QStringLiteral("<td>") + Span("GreenB", Pos4Str[AccKillPos(h)]) + QStringLiteral("</td><td>");
        const auto &H = S.SelGodHour[size_t(h)];
        // Entry 29 overrides the rest: the cell then shows only this fixed text, and neither list
        // is written.
        if (H[29]) {
            r += Span("RedB", MpSelMiscStr[25] + QStringLiteral("，") + MpSelMiscStr[26]);
        } else {
            // Collects the names set in one index range. A range without any writes nothing, not
            // even its title.
            auto group = [&](int From, int To, const char *HeadClass, const char *Class, const QString &Title) {
                QStringList names;
                for (int i = From; i <= To; ++i)
                    if (H[size_t(i)])
                        names << SelGodHourStr[i];
                if (!names.isEmpty())
                    r += Span(HeadClass, Title) + Span(Class, names.join(Sep)) + QStringLiteral("<br>");
            };
            group(0, 28, "PeachB", "Peach", MpSelMiscStr[34]);
            group(29, 49, "BrownB", "Brown", MpSelMiscStr[35]);
        }
        r += QStringLiteral("</td></tr>");
        rows += r;
    }
    // Both conversions work on the template alone; the rows are put in afterwards and stay as they
    // were built.
    const QString tpl = ChineseHTML(Converted(QString::fromUtf16(HourTemplate)));
    return SeldayPageHead(Op, QStringLiteral("BackYellow.png")) + VadFormat(tpl, {rows});
}

// The text is escaped, so markup in it is shown literally, and its line breaks count as plain
// spaces.
QString SeldayNoteHtml(const QString &Text, const TSeldayPageOp &Op)
{
    return SeldayPageHead(Op, QStringLiteral("BackRed.png")) + Text.toHtmlEscaped() + QStringLiteral("</body></html>");
}
