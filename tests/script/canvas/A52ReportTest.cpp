// The sign analysis report a52 as the records screen runs it: every language
// on the three fixed births, the texts chosen against the ephemeris, the bar
// chart, the Simplified and English outputs, and one golden page per language.
//
// Golden pages: tests/script/canvas/golden/a52.<lang>.htm (Taipei birth).
// After a deliberate change of the script run the tests with
// VELMORA_UPDATE_GOLDEN=1 to rewrite them, and review the diff.
#include "ReportRun.h"
#include "foundation/ProgramFolderPaths.h"
#include "script/ScriptFateHost.h"
#include "script/canvas/ProgCanvas.h"
#include "foundation/ConstsFolders.h"
#include "calendar/SweEph.h"
#include "common/TestUtil.h"
#include "foundation/FuncC2C.h"
#include <QtGui/QImage>
#include <gtest/gtest.h>
#include <swephexp.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

namespace a52test {

using namespace reporttest;

const char *const Langs[] = {"tw", "cn", "jp", "en_"};
const char *const SignsEn[] = {"Aries", "Taurus", "Gemini", "Cancer", "Leo", "Virgo",
                               "Libra", "Scorpio", "Sagittarius", "Capricorn", "Aquarius", "Pisces"};
// Bar colours of fire, earth, air and water, as the script draws them.
constexpr std::array<QRgb, 4> BarColour{0xFFD9534F, 0xFFA67C52, 0xFFE0A800, 0xFF3A7BD5};

QString U8(const char *s) { return QString::fromUtf8(s); }

struct A52Report : ::testing::Test {
    static ReportResult Run(const char *Lang, int Birth = 0)
    {
        return RunReport(QString::fromLatin1(Lang), QStringLiteral("a52"), Birth);
    }
};

// Signs (0 Aries .. 11 Pisces) of Sun .. Pluto at a fixed birth, straight
// from the ephemeris.
std::array<int, 10> EphemerisSigns(int Birth)
{
    const int bodies[] = {SE_SUN, SE_MOON, SE_MERCURY, SE_VENUS, SE_MARS, SE_JUPITER, SE_SATURN, SE_URANUS,
                          SE_NEPTUNE, SE_PLUTO};
    std::array<int, 10> signs{};
    std::lock_guard<std::mutex> lock(SweMutex());
    for (int i = 0; i < 10; ++i) {
        double xx[6];
        char serr[256];
        swe_calc_ut(ReportBirthJD(Birth), bodies[i], SEFLG_SPEED, xx, serr);
        signs[size_t(i)] = int(std::floor(xx[0] / 30)) % 12;
    }
    return signs;
}

// CJK letters and full-width forms; the symbols the report uses (★, ☌, □, …)
// lie outside these blocks.
bool IsCjk(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) ||
           (u >= 0xFF00 && u <= 0xFFEF) || c.isSurrogate();
}

TEST_F(A52Report, RunsInEveryLanguageOnEveryBirth)
{
    for (const char *lang : Langs)
        for (int b = 0; b < int(ReportBirths.size()); ++b) {
            SCOPED_TRACE(std::string(lang) + " " + ReportBirths[size_t(b)].Key);
            const ReportResult r = Run(lang, b);
            EXPECT_EQ(r.Error.ID, 0) << r.Error.ProgText.toStdString() << " | " << r.Error.ProgPart.toStdString();
            EXPECT_EQ(r.Error.ProgWarning, QString());
            EXPECT_TRUE(r.Written);
            EXPECT_FALSE(r.Doc.contains(QStringLiteral("#{")));
            // Head, Sun, Moon, ascendant, house, elements, modes, aspects.
            EXPECT_EQ(r.Doc.count(QStringLiteral("<h1>")), 1);
            EXPECT_EQ(r.Doc.count(QStringLiteral("<h2>")), 7);
            EXPECT_TRUE(r.Doc.contains(QStringLiteral("<img src=\"a52.png\">")));
            EXPECT_TRUE(r.Doc.contains(QStringLiteral("class=\"RedB\""))) << "the reference note";
            ASSERT_FALSE(r.Picture.isEmpty());
            const QImage pic(r.Picture);
            EXPECT_EQ(pic.size(), QSize(360, 200));
        }
}

TEST_F(A52Report, TextsFollowTheEphemeris)
{
    // en_: the Sun's and Moon's paragraphs name the signs the ephemeris gives;
    // the element and mode counts are those of the ten planets.
    for (int b = 0; b < int(ReportBirths.size()); ++b) {
        SCOPED_TRACE(ReportBirths[size_t(b)].Key);
        const std::array<int, 10> s = EphemerisSigns(b);
        std::array<int, 4> element{};
        std::array<int, 3> mode{};
        for (int x : s) {
            ++element[size_t(x % 4)];
            ++mode[size_t(x % 3)];
        }
        const ReportResult r = Run("en_", b);
        EXPECT_TRUE(r.Doc.contains(QStringLiteral("Sun in %1: ").arg(QLatin1String(SignsEn[s[0]])))) << r.Doc.toStdString();
        EXPECT_TRUE(r.Doc.contains(QStringLiteral("Moon in %1: ").arg(QLatin1String(SignsEn[s[1]]))));
        EXPECT_TRUE(r.Doc.contains(QStringLiteral("Fire %1, earth %2, air %3, water %4")
                                       .arg(element[0]).arg(element[1]).arg(element[2]).arg(element[3])));
        EXPECT_TRUE(r.Doc.contains(QStringLiteral("Cardinal %1, fixed %2, mutable %3").arg(mode[0]).arg(mode[1]).arg(mode[2])));
        // Every element with the highest count gets its paragraph, no other.
        const int most = *std::max_element(element.begin(), element.end());
        const char *const mostly[] = {"Mostly fire", "Mostly earth", "Mostly air", "Mostly water"};
        for (size_t k = 0; k < 4; ++k)
            EXPECT_EQ(r.Doc.contains(QLatin1String(mostly[k])), element[k] == most) << mostly[k];
        // The bars: element colour just inside the top of each bar, the
        // background just above it; an empty element has no bar.
        const QImage pic = QImage(r.Picture).convertToFormat(QImage::Format_ARGB32);
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(k);
            const int x = 55 + k * 75, top = 165 - element[size_t(k)] * 13;
            if (element[size_t(k)] > 0)
                EXPECT_EQ(pic.pixel(x, top + 2), BarColour[size_t(k)]);
            EXPECT_EQ(pic.pixel(x, top - 3), 0xFFFFFFFF);
        }
    }
}

TEST_F(A52Report, KnownBirthInTraditionalChinese)
{
    // Taipei 1984-02-05 12:00: Sun in Aquarius in the tenth house, Moon in
    // Pisces, Taurus rising; earth and water lead with four planets each.
    const ReportResult r = Run("tw");
    const char *const expected[] = {
        "<h1>星座分析</h1>",
        "1984年2月5日 12時0分",
        "太陽在寶瓶座：想法獨立，關心群體和社會",
        "月亮在雙魚座：情緒敏感",
        "上升在金牛座：給人沉穩可靠的第一印象",
        "太陽在第10宮：事業與社會角色受到重視",
        "火象 1，土象 4，風象 1，水象 4",
        "<p>土象星體較多：",
        "<p>水象星體較多：",
        "本位 4，固定 4，變動 2",
        "<li>太陽 □ 火星：四分相</li>",
        "<li>月亮 △ 土星：三分相</li>",
        "<p><b>三分相</b>：能量流動順暢",
    };
    for (const char *e : expected)
        EXPECT_TRUE(r.Doc.contains(U8(e))) << e << "\n" << r.Doc.toStdString();
    EXPECT_FALSE(r.Doc.contains(U8("火象星體較多")));
    EXPECT_FALSE(r.Doc.contains(U8("<b>合相</b>"))) << "no conjunction of Sun or Moon in this chart";
    // Moon and Mars lie 128° apart: nearer the sesquiquadrate (135°) than the
    // trine (120°), so no major aspect, though both are within the Moon's orb.
    EXPECT_FALSE(r.Doc.contains(U8("<li>月亮 △ 火星")));
    EXPECT_EQ(r.Doc.count(QStringLiteral("<li>")), 7);
}

TEST_F(A52Report, AboveThePolarCircleTheHouseLineStillShows)
{
    // Tromsø: whatever house system the date falls back to, the Sun's house
    // line is there and names a house from 1 to 12 or says it is unknown.
    const ReportResult r = Run("en_", 2);
    const qsizetype at = r.Doc.indexOf(QStringLiteral("<h2>House of the Sun</h2>"));
    ASSERT_GE(at, 0);
    const QString rest = r.Doc.mid(at);
    EXPECT_TRUE(rest.contains(QStringLiteral("<p>Sun in house ")) ||
                rest.contains(QStringLiteral("The house of the Sun cannot be determined.")));
    EXPECT_FALSE(rest.contains(QStringLiteral("Sun in house 0:")));
}

TEST_F(A52Report, WithoutAspectsTheListSaysSo)
{
    // No orb at all: Sun and Moon form no aspect; the page says so and
    // explains no aspect kind.
    scripttest::FateHost h;
    for (auto &chart : h.Fate->AstroDate->DateOp.EpsilonDeg1)
        for (auto &planet : chart)
            planet.fill(0);
    h.Fate->AstroDate->DateOp.EpsilonDeg.fill(0);
    h.Run();
    TVadProg p(&h);
    TProgCanvas canvas(p);
    ASSERT_TRUE(p.LoadFromFile(QStringLiteral(VELMORA_PROG_DIR "/tw/a52/a52.prg"), true));
    p.ProgRun(true, TempFolder(), QStringLiteral("a52.htm"));
    EXPECT_EQ(p.ProgError.ID, 0) << p.ProgError.ProgText.toStdString();
    EXPECT_EQ(p.ProgError.ProgWarning, QString());
    EXPECT_TRUE(p.DocResult.contains(U8("<ul></ul>"))) << p.DocResult.toStdString();
    EXPECT_TRUE(p.DocResult.contains(U8("太陽和月亮與其他行星沒有形成主要相位。")));
    EXPECT_FALSE(p.DocResult.contains(U8("<b>")));
    EXPECT_TRUE(p.DocResult.contains(U8("太陽在寶瓶座")));
}

TEST_F(A52Report, SimplifiedAndJapaneseAndEnglishOutputs)
{
    for (int b = 0; b < int(ReportBirths.size()); ++b) {
        SCOPED_TRACE(ReportBirths[size_t(b)].Key);
        // cn is made from tw: the converter changes nothing more in it.
        const ReportResult cn = Run("cn", b);
        EXPECT_EQ(ConvertTW2CN(cn.Doc), cn.Doc);
        EXPECT_TRUE(cn.Doc.contains(U8("<li>"))) << "aspect lines with their symbols";
        // jp is a copy of tw.
        EXPECT_EQ(Run("jp", b).Doc, Run("tw", b).Doc);
        // en_ holds no CJK character outside symbols.
        const ReportResult en = Run("en_", b);
        QString cjk;
        for (const QChar c : en.Doc)
            if (IsCjk(c))
                cjk += c;
        EXPECT_EQ(cjk, QString()) << en.Doc.toStdString();
    }
    EXPECT_TRUE(Run("cn").Doc.contains(U8("太阳在宝瓶座")));
}

TEST_F(A52Report, GoldenPagePerLanguage)
{
    // The page of the Taipei birth, as the a51 pages are kept.
    const bool update = qEnvironmentVariableIntValue("VELMORA_UPDATE_GOLDEN") != 0;
    for (const char *lang : Langs) {
        SCOPED_TRACE(lang);
        const ReportResult r = Run(lang);
        const QString golden = testutil::sourceDir() + QStringLiteral("/tests/script/canvas/golden/a52.") +
                               QString::fromLatin1(lang) + QStringLiteral(".htm");
        if (update) {
            ASSERT_TRUE(testutil::writeFile(golden, GoldenText(r).toUtf8()));
            continue;
        }
        const QByteArray want = testutil::readFile(golden);
        ASSERT_FALSE(want.isEmpty()) << golden.toStdString();
        EXPECT_EQ(GoldenText(r).toStdString(), want.toStdString());
    }
}

} // namespace a52test
