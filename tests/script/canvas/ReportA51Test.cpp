// The star-chart report a51 as the records screen runs it, in every language
// on the three fixed births: clean runs, the wheel picture, planet rows
// against the ephemeris, element and modality counts, the language rules of
// the texts and one golden page per language.
//
// Golden pages: tests/script/canvas/golden/a51.<lang>.htm (Taipei birth). After
// a deliberate change of the script run the test once with
// VELMORA_UPDATE_GOLDEN=1 to rewrite them, and review the diff.
// VELMORA_REPORT_DUMP=<folder> keeps every page and picture for a look.
#include "ReportRun.h"
#include "common/TestUtil.h"
#include "calendar/TimeZoneDic.h"
#include "foundation/FuncC2C.h"
#include <QtCore/QScopeGuard>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtGui/QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <swephexp.h>

using namespace reporttest;

namespace {

// The codes double as folder names under the script directory and as the language code handed to
// RunReport, so the underscore in "en_" is part of the name.
const char *const Langs[] = {"tw", "cn", "jp", "en_"};
// Zodiac order from 0° Aries, so a longitude divided by 30 is the index. The same index gives the
// element by its remainder on 4 and the modality by its remainder on 3; reordering the list breaks
// those sums.
const char *const SignsEn[] = {"Aries", "Taurus", "Gemini", "Cancer", "Leo", "Virgo",
                               "Libra", "Scorpio", "Sagittarius", "Capricorn", "Aquarius", "Pisces"};
// Row numbers are shared with Bodies. The first ten are the planets that the element and modality
// counts and the aspect check loop over; Chiron and the nodes come after them for that reason.
const char *const PlanetsEn[] = {"Sun", "Moon", "Mercury", "Venus", "Mars", "Jupiter", "Saturn",
                                 "Uranus", "Neptune", "Pluto", "Chiron", "North Node", "South Node"};
// Swiss Ephemeris bodies of the rows above; the South Node is the North Node's opposite.
constexpr int Bodies[] = {SE_SUN, SE_MOON, SE_MERCURY, SE_VENUS, SE_MARS, SE_JUPITER, SE_SATURN,
                          SE_URANUS, SE_NEPTUNE, SE_PLUTO, SE_CHIRON, SE_TRUE_NODE, SE_TRUE_NODE};

QString birthTrace(const char *Lang, int Birth)
{
    return QString::fromLatin1(Lang) + u' ' + QString::fromLatin1(ReportBirths[size_t(Birth)].Key);
}

// Does nothing unless the variable names a folder, so an ordinary run leaves no files behind.
// Language and birth key together make the file name, which keeps the runs of one test apart.
void dump(const char *Lang, int Birth, const ReportResult &R)
{
    const QByteArray dir = qgetenv("VELMORA_REPORT_DUMP");
    if (dir.isEmpty())
        return;
    const QString base = QString::fromLocal8Bit(dir) + u'/' + QString::fromLatin1(Lang) + u'_' +
                         QString::fromLatin1(ReportBirths[size_t(Birth)].Key);
    testutil::writeFile(base + QStringLiteral(".htm"), R.Doc.toUtf8());
    if (!R.Picture.isEmpty()) {
        // QFile::copy refuses to overwrite, so a picture left by an earlier dump has to go first
        // or the old one would stay.
        QFile::remove(base + QStringLiteral(".png"));
        QFile::copy(R.Picture, base + QStringLiteral(".png"));
    }
}

// Longitude of a body at a birth, as a direct ephemeris call gives it.
double bodyLongitude(int Row, int Birth)
{
    double xx[6] = {};
    char serr[AS_MAXCH] = {};
    // A negative return is the library's error sign, and serr then holds its message. The caller's
    // test fails here but goes on with whatever xx holds.
    EXPECT_GE(swe_calc_ut(ReportBirthJD(Birth), Bodies[Row], SEFLG_SPEED, xx, serr), 0) << serr;
    // Row 12 is the South Node, taken as the North Node plus half a circle: a node at 250 gives
    // 430, which fmod brings back to 70.
    double lon = std::fmod(xx[0] + (Row == 12 ? 180 : 0), 360.0);
    // fmod keeps the sign of its first argument, so a negative value is lifted into 0 to 360;
    // callers divide by 30 and use the result as an array index.
    return lon < 0 ? lon + 360 : lon;
}

// The cells of the table row that starts with Name.
QStringList rowCells(const QString &Doc, const QString &Name)
{
    // The name is escaped so that it matches literally, and the lazy group stops at the first
    // closing tag. A dot does not match a line break, so the row has to stand on one line. The
    // first match in Doc wins; callers that want a later table cut the text before it.
    const QRegularExpression row(QStringLiteral("<tr><td>") + QRegularExpression::escape(Name) +
                                 QStringLiteral("</td>(.*?)</tr>"));
    const QRegularExpressionMatch m = row.match(Doc);
    // A missing row yields an empty list, which the callers catch by checking the number of cells
    // before they index into it.
    if (!m.hasMatch())
        return {};
    // The name's own cell is already consumed by the row pattern, so index 0 is the cell after it.
    // Cells whose tag carries attributes are not matched.
    static const QRegularExpression cell(QStringLiteral("<td>(.*?)</td>"));
    QStringList out;
    for (auto it = cell.globalMatch(m.captured(1)); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

// Covers CJK punctuation, ideographs, compatibility ideographs, full-width forms and the
// supplementary ideographic planes. Zodiac and aspect symbols such as U+2648 lie outside these
// ranges, so an English page may hold them.
bool isCjk(char32_t c)
{
    return (c >= 0x3000 && c <= 0x303F) || (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

} // namespace

TEST(ReportA51, RunsCleanWithTheWheelInEveryLanguageOnEveryBirth)
{
    for (const char *lang : Langs)
        for (int b = 0; b < int(ReportBirths.size()); ++b) {
            SCOPED_TRACE(birthTrace(lang, b).toStdString());
            const ReportResult r = RunReport(QString::fromLatin1(lang), QStringLiteral("a51"), b);
            dump(lang, b, r);
            // RunReport reports a script it could not load as ID -1, so a wrong path or language
            // code shows up here with the file name in the text.
            EXPECT_EQ(r.Error.ID, 0) << r.Error.ProgText.toStdString() << " | " << r.Error.ProgPart.toStdString();
            EXPECT_EQ(r.Error.ProgWarning, QString());
            EXPECT_TRUE(r.Written);
            // Scripts embed values as #{name}#; an opening mark still in the page means a value
            // was never filled in.
            EXPECT_FALSE(r.Doc.contains(QStringLiteral("#{")));
            EXPECT_TRUE(r.Doc.contains(QStringLiteral("<img src=\"a51.png\"")));
            EXPECT_TRUE(r.Doc.contains(QString::fromUtf8(ReportBirths[size_t(b)].Toponym)));
            // Twelve cusp rows and the aspect grid of twelve rows of twelve.
            EXPECT_EQ(r.Doc.count(QRegularExpression(QStringLiteral("<tr><td>[^<]*</td><td>[^<]*</td><td>\\d+°\\d+′</td></tr>"))), 12);
            EXPECT_EQ(r.Doc.count(QRegularExpression(QStringLiteral("<tr><th>[^<]+</th>(<td>[^<]*</td>){12}</tr>"))), 12);

            // The checks below read pixels, so a missing or wrongly sized picture ends the test
            // here instead of sampling outside the image.
            ASSERT_FALSE(r.Picture.isEmpty());
            const QImage wheel(r.Picture);
            ASSERT_EQ(wheel.size(), QSize(600, 600));
            // Not blank: a white ground with dark lines and coloured glyphs and aspects.
            std::set<QRgb> colours;
            int dark = 0;
            for (int y = 0; y < 600; y += 2)
                for (int x = 0; x < 600; x += 2) {
                    const QRgb c = wheel.pixel(x, y);
                    colours.insert(c);
                    // The alpha test matters because a fully transparent pixel may carry black as
                    // its colour and would otherwise count as a dark line.
                    dark += qGray(c) < 96 && qAlpha(c) > 200;
                }
            EXPECT_GT(colours.size(), 50u);
            EXPECT_GT(dark, 500);
            // Ascendant at the left: the thick horizon line runs through (100, 300).
            EXPECT_LT(qGray(wheel.pixel(100, 300)), 160);
        }
}

TEST(ReportA51, WheelTurnsFromTheAscendantAndColoursTheAspects)
{
    // Pale grounds of the sign ring by element: fire, earth, air, water.
    const QRgb grounds[] = {qRgb(0xFB, 0xE3, 0xE0), qRgb(0xF1, 0xE9, 0xD2), qRgb(0xDD, 0xF1, 0xF2), qRgb(0xE0, 0xE8, 0xFA)};
    const QStringList reds{QString::fromUtf8("□"), QString::fromUtf8("☍")};
    const QStringList blues{QString::fromUtf8("△"), QString::fromUtf8("⚹")};
    for (int b = 0; b < int(ReportBirths.size()); ++b) {
        SCOPED_TRACE(ReportBirths[size_t(b)].Key);
        const ReportResult r = RunReport(QStringLiteral("en_"), QStringLiteral("a51"), b);
        ASSERT_FALSE(r.Picture.isEmpty());
        // One known pixel format without transparency lets the colours be compared channel by
        // channel; the masks further down drop the alpha byte.
        const QImage wheel = QImage(r.Picture).convertToFormat(QImage::Format_RGB32);
        // The ascendant from its row; the sign ring runs counter-clockwise from the left.
        const QStringList ac = rowCells(r.Doc, QStringLiteral("Ascendant"));
        ASSERT_EQ(ac.size(), 5);
        // An unknown sign name makes find_if return the end, which is index 12 and is stopped by
        // the assertion below.
        const int acSign = int(std::find_if(std::begin(SignsEn), std::end(SignsEn),
                                            [&](const char *n) { return ac[1] == QLatin1String(n); }) - std::begin(SignsEn));
        ASSERT_LT(acSign, 12);
        // Rebuilds the longitude from the printed sign, degrees and minutes; chopped(1) drops the
        // minute mark. Taurus 12°30′ gives 30 + 12 + 30/60 = 42.5. The value is only as fine as
        // the page's whole minutes, which the probes tolerate by keeping clear of borders.
        const double asc = acSign * 30 + ac[2].section(u'°', 0, 0).toDouble() + ac[2].section(u'°', 1).chopped(1).toDouble() / 60;
        // The turns are 90 degrees apart, three signs each, so the sign index moves by 0, 3, 6 and
        // 9. Modulo 4 these are 0, 3, 2 and 1, which means the four probes meet four different
        // elements whatever the ascendant is.
        for (const double turn : {20.0, 110.0, 200.0, 290.0}) {
            double t = turn;
            const double lon = std::fmod(asc + t, 360.0);
            // Within 4 degrees of a border the probe might hit the dividing line. Ten degrees more
            // is enough: 27 within a sign becomes 7 in the next one, and 2 becomes 12.
            if (std::fmod(lon, 30.0) < 4 || std::fmod(lon, 30.0) > 26)
                t += 10; // clear of the sign borders
            const int sign = int(std::fmod(asc + t, 360.0) / 30);
            const double rad = t * M_PI / 180;
            // The centre is (300, 300) and 286 is a radius inside the sign ring. Image y grows
            // downwards, so adding the sine runs from the left towards the bottom, which is
            // counter-clockwise. A turn of 20 gives x = 300 - 268.8, about 31, and y = 300 + 97.8,
            // about 398.
            const QPoint probe(int(std::lround(300 - 286 * std::cos(rad))), int(std::lround(300 + 286 * std::sin(rad))));
            EXPECT_EQ(wheel.pixel(probe) & 0xFFFFFF, grounds[sign % 4] & 0xFFFFFF) << "turn " << t << " sign " << sign;
        }
        // Aspect kinds among the ten planets, from the grid, against the line colours inside the inner circle.
        bool want[3] = {};
        // The planet table higher up has rows with the same names, so the search must start at the
        // aspect heading.
        const qsizetype grid = r.Doc.indexOf(QStringLiteral("<h2>Aspects</h2>"));
        for (int p = 0; p < 10; ++p) {
            // Grid rows open with a header cell, while rowCells looks for a plain one. The
            // replacements turn the header into an ordinary cell in this copy of the text only.
            const QStringList cells = rowCells(r.Doc.mid(grid).replace(QStringLiteral("<tr><th>"), QStringLiteral("<tr><td>"))
                                                   .replace(QStringLiteral("</th><td>"), QStringLiteral("</td><td>")),
                                               QString::fromLatin1(PlanetsEn[p]));
            ASSERT_EQ(cells.size(), 12);
            for (int q = 0; q < 10; ++q)
                if (q != p && !cells[q].isEmpty())
                    want[reds.contains(cells[q]) ? 0 : blues.contains(cells[q]) ? 1 : 2] = true;
        }
        bool seen[3] = {};
        for (int y = 185; y < 415; ++y)
            for (int x = 185; x < 415; ++x) {
                // Keeps the sampling to a disc of radius 119 around the centre, cutting off the
                // corners of the square so that coloured glyphs further out are not taken for
                // aspect lines.
                if ((x - 300) * (x - 300) + (y - 300) * (y - 300) > 119 * 119)
                    continue;
                const QRgb c = wheel.pixel(x, y);
                const int R = qRed(c), G = qGreen(c), B = qBlue(c);
                // Differences between channels are used instead of exact colours because smoothed
                // line edges blend with the ground. The thresholds also pass over pale tints: the
                // fire ground has R - G of only 24.
                seen[0] |= R - G > 80 && R - B > 80;
                seen[1] |= B - R > 80 && B - G > 50;
                seen[2] |= G - R > 40 && G - B > 40;
            }
        // Equality works both ways: a kind in the grid with no line of its colour fails, and so
        // does a colour that no grid cell accounts for.
        EXPECT_EQ(seen[0], want[0]) << "red: square and opposition";
        EXPECT_EQ(seen[1], want[1]) << "blue: trine and sextile";
        EXPECT_EQ(seen[2], want[2]) << "green: the other aspects";
    }
}

TEST(ReportA51, PlanetRowsEqualTheEphemeris)
{
    for (int b = 0; b < int(ReportBirths.size()); ++b) {
        SCOPED_TRACE(ReportBirths[size_t(b)].Key);
        const ReportResult r = RunReport(QStringLiteral("en_"), QStringLiteral("a51"), b);
        ASSERT_EQ(r.Error.ID, 0);
        std::array<int, 4> elements{};
        std::array<int, 3> modes{};
        for (int p = 0; p < 13; ++p) {
            SCOPED_TRACE(PlanetsEn[p]);
            const double lon = bodyLongitude(p, b);
            const int sign = int(lon / 30);
            const int degree = int(lon) - 30 * sign;
            // Degrees and minutes are cut off, not rounded, so a body at 29°59.9′ stays in its
            // sign. A longitude of 315.75 gives sign 10, Aquarius, degree 15 and minute 45.
            const int minute = int((lon - std::trunc(lon)) * 60);
            const QStringList cells = rowCells(r.Doc, QString::fromLatin1(PlanetsEn[p]));
            ASSERT_EQ(cells.size(), 5);
            EXPECT_EQ(cells[1], QString::fromLatin1(SignsEn[sign]));
            EXPECT_EQ(cells[2], QStringLiteral("%1°%2′").arg(degree).arg(minute, 2, 10, QLatin1Char('0')));
            if (p < 10) {
                // Aquarius, index 10, adds to element 2, air, and to modality 1, fixed. Chiron and
                // the nodes are left out of both counts.
                ++elements[size_t(sign % 4)];
                ++modes[size_t(sign % 3)];
            }
        }
        // Both count tables have a row called Planets, so each search starts at its own table's
        // heading to get the right one.
        const QStringList e = rowCells(r.Doc.mid(r.Doc.indexOf(QStringLiteral("<th>Element</th>"))), QStringLiteral("Planets"));
        const QStringList m = rowCells(r.Doc.mid(r.Doc.indexOf(QStringLiteral("<th>Modality</th>"))), QStringLiteral("Planets"));
        EXPECT_EQ(e, (QStringList{QString::number(elements[0]), QString::number(elements[1]),
                                  QString::number(elements[2]), QString::number(elements[3])}));
        EXPECT_EQ(m, (QStringList{QString::number(modes[0]), QString::number(modes[1]), QString::number(modes[2])}));
    }
}

TEST(ReportA51, HeadNamesThePersonAndTheBirth)
{
    const ReportResult tw = RunReport(QStringLiteral("tw"), QStringLiteral("a51"), 0);
    EXPECT_TRUE(tw.Doc.contains(QString::fromUtf8("<tr><td>性別</td><td>男</td></tr>"))) << tw.Doc.toStdString();
    EXPECT_TRUE(tw.Doc.contains(QString::fromUtf8("1984年2月5日 12時0分")));
    EXPECT_TRUE(tw.Doc.contains(QString::fromUtf8("<td>太陽</td><td>⨀</td><td>寶瓶座</td>")));
    const ReportResult en = RunReport(QStringLiteral("en_"), QStringLiteral("a51"), 1);
    EXPECT_TRUE(en.Doc.contains(QStringLiteral("<tr><td>Sex</td><td>Female</td></tr>"))) << en.Doc.toStdString();
    EXPECT_TRUE(en.Doc.contains(QStringLiteral("1990-7-15 8:30")));
    // The birth's latitude is -33.87; the page shows the hemisphere as a letter and the number
    // without its sign.
    EXPECT_TRUE(en.Doc.contains(QStringLiteral("151.21°E 33.87°S")));
    EXPECT_TRUE(en.Doc.contains(QStringLiteral("Australia/Sydney")));
}

// The lunar date's row says the calendar's name as the date pad does: 農曆,
// 农历 in Simplified, never 陰曆.
TEST(ReportA51, LunarRowNamesTheCalendarAsTheDatePadDoes)
{
    const struct {
        const char *lang, *row;
    } cases[] = {{"tw", "<tr><td>農曆</td>"}, {"cn", "<tr><td>农历</td>"}, {"jp", "<tr><td>農曆</td>"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lang);
        const ReportResult r = RunReport(QString::fromLatin1(c.lang), QStringLiteral("a51"), 0);
        EXPECT_TRUE(r.Doc.contains(QString::fromUtf8(c.row))) << r.Doc.left(1500).toStdString();
        EXPECT_FALSE(r.Doc.contains(QString::fromUtf8("陰曆")) || r.Doc.contains(QString::fromUtf8("阴历")));
    }
}

TEST(ReportA51, HeadNamesTheHouseSystemOfTheCusps)
{
    // Placidus fails above the polar circle: Tromsø's cusps are Porphyry's.
    // The chart is cast in the house system stored with the person.
    struct Case {
        const char *Lang, *Row;
        int Birth;
        int HouseSys;
    };
    // System numbers here are 0 Placidus, 1 Koch, 3 Regiomontanus and 5 equal houses. The last row
    // shows that a polar birth keeps the name of the system asked for when that system can be
    // computed there.
    static constexpr Case cases[] = {
        {"tw", "<tr><td>分宮制</td><td>普拉西度斯</td></tr>", 0, 0},
        {"tw", "<tr><td>分宮制</td><td>波菲利</td></tr>", 2, 0},
        {"cn", "<tr><td>分宫制</td><td>波菲利</td></tr>", 2, 0},
        {"en_", "<tr><td>House system</td><td>Placidus</td></tr>", 1, 0},
        {"en_", "<tr><td>House system</td><td>Porphyrius</td></tr>", 2, 0},
        {"tw", "<tr><td>分宮制</td><td>科赫</td></tr>", 0, 1},
        {"en_", "<tr><td>House system</td><td>Regiomontanus</td></tr>", 1, 3},
        {"tw", "<tr><td>分宮制</td><td>等宮制</td></tr>", 2, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(birthTrace(c.Lang, c.Birth).toStdString() + " system " + std::to_string(c.HouseSys));
        const ReportResult r =
            RunReport(QString::fromLatin1(c.Lang), QStringLiteral("a51"), c.Birth, c.HouseSys);
        EXPECT_TRUE(r.Doc.contains(QString::fromUtf8(c.Row))) << r.Doc.left(2000).toStdString();
    }
}

// Minutes of arc have two digits in every table, as on the place line.
TEST(ReportA51, MinutesOfArcHaveTwoDigits)
{
    // A padded value such as 5°07′ does not match, since two digits stand between the marks; 5°7′
    // does.
    const QRegularExpression oneDigit(QStringLiteral("°\\d′"));
    const QRegularExpression arc(QStringLiteral("\\d+°\\d\\d′"));
    for (const char *lang : Langs)
        for (int b = 0; b < int(ReportBirths.size()); ++b) {
            SCOPED_TRACE(birthTrace(lang, b).toStdString());
            const ReportResult r = RunReport(QString::fromLatin1(lang), QStringLiteral("a51"), b);
            ASSERT_EQ(r.Error.ID, 0);
            const QRegularExpressionMatch bad = oneDigit.match(r.Doc);
            // Prints the text from 60 characters before the hit; the lower bound of 0 covers a hit
            // near the start of the page.
            EXPECT_FALSE(bad.hasMatch()) << r.Doc.mid(std::max<qsizetype>(0, bad.capturedStart() - 60), 80).toStdString();
            // 18 planet rows and 12 cusps at least.
            EXPECT_GE(r.Doc.count(arc), 30);
        }
}

// The head's zone row names the clock the birth's hour is read on, as the
// chart head and the almanac page do: the dictionary's name of the zone while
// the birth keeps the zone's present standard offset, else that day's offset
// or local mean time.
TEST(ReportA51, ZoneRowNamesTheClockOfTheBirth)
{
    QHash<QString, QString> names{{QStringLiteral("Europe/London"), QStringLiteral("格林威治標準時間")},
                                  {QStringLiteral("Europe/Paris"), QStringLiteral("中歐標準時間")},
                                  {QStringLiteral("America/Chicago"), QStringLiteral("中部標準時間")},
                                  {QStringLiteral("Asia/Taipei"), QStringLiteral("台北標準時間")}};
    // The zone dictionary is shared by the whole program, so the test's names are swapped in and
    // the real ones wait in the local table. The guard swaps them back on every way out of the
    // test, and must be declared after the table it refers to.
    names.swap(VadTimeZoneDic->IDDic);
    const auto restore = qScopeGuard([&] { names.swap(VadTimeZoneDic->IDDic); });
    // Chosen to tell standard offset from summer time. London in 1969 had UTC+1 as its standard
    // time, unlike today, so the offset is shown; London in July 2019 is only on summer time and
    // keeps the zone's name. Paris in 1850 predates standard time.
    static constexpr ReportBirth births[] = {
        {"London 1969", "Ann Lee", 0, 1969, 7, 1, 12, 0, "Europe/London", "London", -0.13, 51.51},
        {"Paris 1850", "Jean Roux", 1, 1850, 3, 10, 12, 0, "Europe/Paris", "Paris", 2.35, 48.86},
        {"Taipei 1985", "Lin Mei", 0, 1985, 6, 1, 12, 0, "Asia/Taipei", "Taipei", 121.5, 25.05},
        {"Chicago July", "Dan Cole", 1, 1980, 7, 1, 14, 0, "America/Chicago", "Chicago", -87.63, 41.88},
        {"London 2019", "Ann Lee", 0, 2019, 7, 15, 12, 0, "Europe/London", "London", -0.13, 51.51},
    };
    struct Case {
        const char *Lang;
        int Birth;
        const char *Row;
    };
    static constexpr Case cases[] = {
        {"tw", 0, "<tr><td>時區</td><td>UTC+01:00</td></tr>"},
        {"tw", 1, "<tr><td>時區</td><td>地方平時</td></tr>"},
        {"tw", 2, "<tr><td>時區</td><td>台北標準時間</td></tr>"},
        {"tw", 3, "<tr><td>時區</td><td>中部標準時間</td></tr>"},
        {"tw", 4, "<tr><td>時區</td><td>格林威治標準時間</td></tr>"},
        {"cn", 1, "<tr><td>时区</td><td>地方平时</td></tr>"},
        {"jp", 0, "<tr><td>時區</td><td>UTC+01:00</td></tr>"},
        {"en_", 0, "<tr><td>Time zone</td><td>UTC+01:00</td></tr>"},
        {"en_", 1, "<tr><td>Time zone</td><td>Local mean time</td></tr>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.Lang) + " " + births[c.Birth].Key);
        const ReportResult r = RunReport(QString::fromLatin1(c.Lang), QStringLiteral("a51"), births[c.Birth]);
        EXPECT_EQ(r.Error.ID, 0);
        EXPECT_TRUE(r.Doc.contains(QString::fromUtf8(c.Row))) << r.Doc.left(1500).toStdString();
    }
}

TEST(ReportA51, SimplifiedIsConvertedAndEnglishHasNoChinese)
{
    for (int b = 0; b < int(ReportBirths.size()); ++b) {
        SCOPED_TRACE(ReportBirths[size_t(b)].Key);
        const ReportResult cn = RunReport(QStringLiteral("cn"), QStringLiteral("a51"), b);
        // Converting text that is already Simplified changes nothing, so a Traditional character
        // left in the page would make the two sides differ.
        EXPECT_EQ(ConvertTW2CN(cn.Doc), cn.Doc);
        const ReportResult en = RunReport(QStringLiteral("en_"), QStringLiteral("a51"), b);
        // Full code points are needed: in UTF-16 a supplementary ideograph is two surrogates, and
        // isCjk would recognise neither.
        for (const char32_t c : en.Doc.toUcs4())
            EXPECT_FALSE(isCjk(c)) << "U+" << std::hex << unsigned(c);
    }
}

TEST(ReportA51, GoldenPagePerLanguage)
{
    const bool update = qEnvironmentVariableIntValue("VELMORA_UPDATE_GOLDEN") != 0;
    for (const char *lang : Langs) {
        SCOPED_TRACE(lang);
        const ReportResult r = RunReport(QString::fromLatin1(lang), QStringLiteral("a51"), 0);
        const QString golden = testutil::sourceDir() + QStringLiteral("/tests/script/canvas/golden/a51.") +
                               QString::fromLatin1(lang) + QStringLiteral(".htm");
        // In update mode the page is written and nothing is compared, so a pass then says only
        // that the files could be saved.
        if (update) {
            ASSERT_TRUE(testutil::writeFile(golden, GoldenText(r).toUtf8()));
            continue;
        }
        const QByteArray want = testutil::readFile(golden);
        // An empty golden page fails with its path, which is easier to read than a comparison of a
        // whole page against nothing.
        ASSERT_FALSE(want.isEmpty()) << golden.toStdString();
        EXPECT_EQ(GoldenText(r).toStdString(), want.toStdString());
    }
}
