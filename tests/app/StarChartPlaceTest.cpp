// The star charts as the records screen runs them: a person clicked in the
// list gives a51 and a52 cast for that person's moment in the person's zone
// at the person's place. Planets, angles and cusps of the page are checked
// against direct ephemeris calls at the standard-time UT of the birth.
#include "AppTestEnv.h"
#include "foundation/ProgramFolderPaths.h"
#include "StarChartRows.h"
#include "almanac/dates/DatesFrame.h"
#include "app/BirDB.h"
#include "app/BirFrame.h"
#include "app/BirFrameShow.h"
#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "calendar/SweEph.h"
#include "calendar/TimeZone.h"
#include "engines/FateBase.h"
#include "engines/fate/FateFate.h"
#include "script/runner/Prog.h"
#include "ui/HtmlViewFrame.h"
#include "ui/MenuFrame.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <swephexp.h>

#include <cmath>

namespace starchartplace {

using starchartrows::expectRow;
using starchartrows::rowCells;

struct Birth {
    const char *Name;
    const char *Zone;
    const char *Toponym;
    double Longitude, Latitude;
    int Y, M, D, H, Mi;
    int Offset; // the zone's standard offset at the birth, minutes east
};

// Clock times are the zone's standard time.
constexpr Birth Births[] = {
    {"London 1980", "Europe/London", "London", -0.1276, 51.5072, 1980, 12, 1, 13, 19, 0},
    {"New York 1975", "America/New_York", "New York", -74.006, 40.7128, 1975, 1, 20, 8, 45, -300},
    {"Sydney 1990", "Australia/Sydney", "Sydney", 151.2093, -33.8688, 1990, 3, 12, 21, 10, 600},
    {"Moscow 2012", "Europe/Moscow", "Moscow", 37.6173, 55.7558, 2012, 9, 9, 12, 0, 240},
    {"Tromso 1975", "Europe/Oslo", "Tromso", 18.9553, 69.6492, 1975, 6, 10, 14, 0, 60},
    {"Taipei 1940", "Asia/Taipei", "Taipei", 121.5654, 25.033, 1940, 6, 12, 10, 30, 540},
};

const char *const PlanetsTw[] = {"太陽", "月亮", "水星", "金星", "火星", "木星", "土星", "天王星", "海王星", "冥王星"};
constexpr int Bodies[] = {SE_SUN, SE_MOON, SE_MERCURY, SE_VENUS, SE_MARS, SE_JUPITER, SE_SATURN, SE_URANUS, SE_NEPTUNE, SE_PLUTO};

double clockOf(const Birth &B)
{
    return VadEncodeDate(B.Y, B.M, B.D) + (B.H * 60 + B.Mi) / 1440.0;
}

double utJD(const Birth &B)
{
    return VadDateToJD(clockOf(B)) - B.Offset / 1440.0;
}

// The longitude a page row shows: sign from the sign names, degrees and minutes.
double pageLongitude(const QString &Sign, const QString &DegMin)
{
    static const QStringList signs = QString::fromUtf8("白羊座,金牛座,雙子座,巨蟹座,獅子座,處女座,天秤座,天蠍座,射手座,摩羯座,寶瓶座,雙魚座")
                                         .split(u',');
    static const QRegularExpression dm(QStringLiteral("^(\\d+)°(\\d+)′$"));
    const QRegularExpressionMatch m = dm.match(DegMin);
    const int s = int(signs.indexOf(Sign));
    if (s < 0 || !m.hasMatch())
        return -1;
    return s * 30 + m.captured(1).toInt() + m.captured(2).toInt() / 60.0;
}



QString u8(const char *S)
{
    return QString::fromUtf8(S);
}

// The place line of the birth block: each direction once, degrees and minutes.
QString placeLine(double Longitude, double Latitude)
{
    const auto angle = [](double V) {
        const int m = int(std::lround(std::fabs(V) * 60));
        return QStringLiteral("%1°%2′").arg(m / 60).arg(m % 60, 2, 10, QLatin1Char('0'));
    };
    return u8("<tr><td>經緯度</td><td>") + (Longitude < 0 ? u8("西經 ") : u8("東經 ")) + angle(Longitude) +
           (Latitude < 0 ? u8(" 南緯 ") : u8(" 北緯 ")) + angle(Latitude) + u8("</td></tr>");
}

class StarChartPlaceTest : public apptest::AppEnv {
protected:
    void SetUp() override
    {
        AppEnv::SetUp();
        oldProg = ProgPath;
        oldTemp = TempPath;
        ProgPath = QStringLiteral(VELMORA_PROG_DIR "/");
        TempPath = dir.filePath(QStringLiteral("tmp")) + u'/';
        QDir().mkpath(TempPath);
        ASSERT_TRUE(SweOpen(QStringLiteral("/usr/share/libswe/ephe")));
        soft->SysOp->DocText = 1; // the viewer's plain-text form: no browser here
        soft->SysOp->LangID = 0;
        host->show();
    }
    void TearDown() override
    {
        f.reset();
        VadConstLoadFromStr(VadConstText());
        ProgPath = oldProg;
        TempPath = oldTemp;
        AppEnv::TearDown();
    }

    // A record of the person database, as the editor stores one.
    int add(const QString &Name, const Birth &B, int UseTimeZone = 0)
    {
        QSqlQuery q(soft->VadDB->VadBirDB->Database());
        q.prepare(QStringLiteral("INSERT INTO Bir (tName, iSex, iGroup, rBirDate, rCreateDate, rLongitude, rLatitude, "
                                 "tToponym, tTimeZone, iUseTimeZone, iHouseSys) VALUES (?, 1, 2, ?, ?, ?, ?, ?, ?, ?, 0)"));
        q.addBindValue(Name);
        q.addBindValue(clockOf(B));
        q.addBindValue(VadNow());
        q.addBindValue(B.Longitude);
        q.addBindValue(B.Latitude);
        q.addBindValue(u8(B.Toponym));
        q.addBindValue(u8(B.Zone));
        q.addBindValue(UseTimeZone);
        EXPECT_TRUE(q.exec());
        return q.lastInsertId().toInt();
    }

    // Clicks the person's row under the module, as a user does, and gives the page.
    QString run(int Key, int Module, int Lang = 0)
    {
        if (soft->SysOp->LangID != Lang) // the language's tables and vocabulary, as the options switch them
            lang->SetLangID(Lang);
        soft->SysOp->LangID = Lang;
        if (f && f->HtmlViewFrame && f->HtmlViewFrame->IsAttached())
            f->HtmlViewFrame->Close();
        screen(Module);
        QListWidget *list = f->BirListView;
        QListWidgetItem *item = nullptr;
        for (int k = 0; k < list->count() && !item; ++k)
            if (list->item(k)->data(Qt::UserRole).toInt() == Key)
                item = list->item(k);
        if (!item) {
            ADD_FAILURE() << "person " << Key << " not listed";
            return {};
        }
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        EXPECT_EQ(soft->VadFate->MyData->Key, Key);
        EXPECT_EQ(f->VadProg1->ProgError.ID, 0) << f->VadProg1->ProgError.ProgText.toStdString();
        EXPECT_EQ(f->VadProg1->ProgError.ProgWarning, QString());
        EXPECT_TRUE(QFile::exists(TempPath + (Module == 18 ? QStringLiteral("a51.htm") : QStringLiteral("a52.htm"))));
        return f->VadProg1->DocResult;
    }

    // The records screen under Module, shown as a user opens it.
    TBirDBFrame &screen(int Module)
    {
        soft->NowDidIriz = Module;
        if (!f) {
            f = std::make_unique<TBirDBFrame>();
            f->BindRoot();
            f->GroupFileName = DocPath + QStringLiteral("VadBirGroup.dat");
            f->ShowFrame(QString(), {});
        }
        return *f;
    }

    QString oldProg, oldTemp;
    std::unique_ptr<TBirDBFrame> f;
};

// Taps a button as a user does.
void tap(QAbstractButton *B)
{
    ASSERT_NE(B, nullptr);
    QTest::mouseClick(B, Qt::LeftButton, {}, B->rect().center());
}

// Types N on the record editor's keypad and taps the field key.
void key(TDatesFrame *K, int N, QPushButton *Field)
{
    for (QChar c : QString::number(N))
        tap(K->SB[c.digitValue()]);
    tap(Field);
}

// A person added the plain way ("+", enter date, a name, ✓) stores no place.
// The saved person's star chart opens at once and is cast at the default
// place of the options (中原, 120°E 25°N, Asia/Taipei), not at 0°N 0°E.
TEST_F(StarChartPlaceTest, PersonAddedThePlainWayIsChartedAtTheDefaultPlace)
{
    TBirDBFrame &b = screen(18);
    tap(b.BirMenuButton);
    ASSERT_NE(b.MenuFrame, nullptr);
    QListWidget *rows = b.MenuFrame->MenuListView;
    ASSERT_EQ(rows->item(0)->text(), u8("輸入日期"));
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(rows->item(0)).center());
    ASSERT_TRUE(b.BirFrameShow && b.BirFrameShow->BirFrame);
    TBirFrame *editor = b.BirFrameShow->BirFrame;
    ASSERT_TRUE(editor->IsAttached() && editor->KeypadOnScreen());
    TDatesFrame *k = editor->DatesFrame;
    tap(k->DateTypeSB1);
    key(k, 2026, k->YearSB);
    key(k, 12, k->MonthSB);
    key(k, 13, k->DaySB);
    key(k, 16, k->HourSB);
    key(k, 0, k->MinuteSB);
    QTest::keyClicks(editor->NameEdit, QStringLiteral("Plain"));
    tap(editor->OkButton);

    const int key = b.BirFrameShow->ModifyBirKey;
    ASSERT_GT(key, 0);
    auto q = row(QStringLiteral("SELECT rLongitude, rLatitude, tToponym, tTimeZone FROM Bir WHERE iKey=%1").arg(key));
    // The editor stored no place, and nothing is written in its stead.
    EXPECT_EQ(q->value(0).toDouble(), 0);
    EXPECT_EQ(q->value(1).toDouble(), 0);
    EXPECT_EQ(q->value(3).toString(), QString());

    ASSERT_TRUE(b.HtmlViewFrame && b.HtmlViewFrame->IsAttached());
    EXPECT_EQ(b.VadProg1->ProgError.ID, 0) << b.VadProg1->ProgError.ProgText.toStdString();
    const QString doc = b.VadProg1->DocResult;
    EXPECT_TRUE(doc.contains(u8("<tr><td>姓名</td><td>Plain</td></tr>"))) << doc.left(1500).toStdString();
    EXPECT_TRUE(doc.contains(u8("<tr><td>地點</td><td>中原</td></tr>"))) << doc.left(1500).toStdString();
    EXPECT_TRUE(doc.contains(placeLine(120, 25))) << doc.left(1500).toStdString();
    EXPECT_TRUE(doc.contains(u8("<tr><td>時間</td><td>標準時間</td></tr>")));
    const QStringList ac = rowCells(doc, u8("上升"));
    ASSERT_EQ(ac.size(), 5);
    EXPECT_EQ(ac[1], u8("雙子座")); // at 0°N 0°E: 摩羯座 20°21′
    EXPECT_EQ(ac[2], u8("4°19′"));
    EXPECT_EQ(soft->VadFate->AstroDate->VadTimeZone()->ID(), QStringLiteral("Asia/Taipei"));
}

// The place a chart is cast at: a person's own place whatever the switch
// says, else the options' default place with its zone, changed or not.
TEST_F(StarChartPlaceTest, ChartTakesThePersonsPlaceElseTheDefaultPlace)
{
    struct Place {
        const char *Toponym;
        double Longitude, Latitude;
        const char *Zone;
        int Offset; // standard offset at the birth, minutes east
    };
    const Place none{"", 0, 0, "", 0};
    const Place centre{"中原", 120, 25, "Asia/Taipei", 480};
    const Place london{"London", -0.1276, 51.5072, "Europe/London", 0};
    const Place paris{"巴黎", 2.3522, 48.8566, "Europe/Paris", 60};
    struct Case {
        const char *Name;
        Place Stored;
        int UseTimeZone;
        const Place *Default; // null: the shipped default
        Place Expect;
    };
    const Case cases[] = {
        {"no place", none, 0, nullptr, centre},
        {"own place, switch off", london, 0, nullptr, london},
        {"own place, switch on", london, 1, nullptr, london},
        {"no place, default moved", none, 0, &paris, paris},
        {"own place, default moved", london, 0, &paris, london},
    };
    const auto birth = [](const Case &c) {
        return Birth{c.Name, c.Stored.Zone, c.Stored.Toponym, c.Stored.Longitude, c.Stored.Latitude,
                     2026, 12, 13, 16, 0, c.Expect.Offset};
    };
    std::vector<int> keys; // all stored before the list first shows
    for (const Case &c : cases)
        keys.push_back(add(u8(c.Name), birth(c), c.UseTimeZone));
    TVadTimeZone kept;
    kept.Assign(*GlobeVadTimeZone);
    const auto restore = qScopeGuard([&kept] { GlobeVadTimeZone->Assign(kept); });
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.Name);
        GlobeVadTimeZone->Init();
        if (c.Default) { // the default place of the options
            GlobeVadTimeZone->Location().SetToponym(u8(c.Default->Toponym));
            GlobeVadTimeZone->Location().Longitude().SetValue(c.Default->Longitude);
            GlobeVadTimeZone->Location().Latitude().SetValue(c.Default->Latitude);
            GlobeVadTimeZone->SetID(QString::fromLatin1(c.Default->Zone));
        }
        const Birth b = birth(c);
        const QString doc = run(keys[i], 18);
        ASSERT_FALSE(doc.isEmpty());
        EXPECT_TRUE(doc.contains(u8("<tr><td>地點</td><td>") + u8(c.Expect.Toponym) + u8("</td></tr>")))
            << doc.left(1500).toStdString();
        EXPECT_TRUE(doc.contains(placeLine(c.Expect.Longitude, c.Expect.Latitude))) << doc.left(1500).toStdString();
        const TVadDate &astro = *soft->VadFate->AstroDate;
        EXPECT_EQ(astro.VadTimeZone()->ID(), QString::fromLatin1(c.Expect.Zone));
        // Angles and cusps at that place, for the clock read in that zone.
        double cusps[13] = {}, ascmc[10] = {};
        ASSERT_GE(swe_houses_ex(utJD(b), 0, c.Expect.Latitude, c.Expect.Longitude, 'P', cusps, ascmc), 0);
        const QStringList ac = rowCells(doc, u8("上升")), mc = rowCells(doc, u8("天頂"));
        ASSERT_EQ(ac.size(), 5);
        ASSERT_EQ(mc.size(), 5);
        expectRow(pageLongitude(ac[1], ac[2]), ascmc[SE_ASC], QStringLiteral("AC"));
        expectRow(pageLongitude(mc[1], mc[2]), ascmc[SE_MC], QStringLiteral("MC"));
        for (int h = 1; h <= 12; ++h) {
            const QStringList cell = rowCells(doc, u8("第") + QString::number(h) + u8("宮"));
            ASSERT_EQ(cell.size(), 2) << h;
            expectRow(pageLongitude(cell[0], cell[1]), cusps[h], QStringLiteral("cusp %1").arg(h));
        }
    }
}

TEST_F(StarChartPlaceTest, ChartIsCastAtThePersonsPlaceAndStandardTime)
{
    std::vector<int> keys;
    for (const Birth &B : Births)
        keys.push_back(add(u8(B.Name), B));
    for (size_t i = 0; i < std::size(Births); ++i) {
        const Birth &B = Births[i];
        SCOPED_TRACE(B.Name);
        const QString doc = run(keys[i], 18);
        ASSERT_FALSE(doc.isEmpty());
        // The birth block: the place, and the clock the hours are read in.
        EXPECT_TRUE(doc.contains(u8("<tr><td>地點</td><td>") + u8(B.Toponym) + u8("</td></tr>")));
        EXPECT_TRUE(doc.contains(u8("<tr><td>時間</td><td>標準時間</td></tr>")));
        // The place line names each direction once, with degrees and minutes.
        const QString place = placeLine(B.Longitude, B.Latitude);
        EXPECT_TRUE(doc.contains(place)) << place.toStdString();
        EXPECT_TRUE(doc.contains(u8("<tr><td>姓名</td><td>") + u8(B.Name) + u8("</td></tr>")));

        const double jd = utJD(B);
        for (int p = 0; p < 10; ++p) {
            double xx[6] = {};
            char serr[AS_MAXCH] = {};
            ASSERT_GE(swe_calc_ut(jd, Bodies[p], SEFLG_SPEED, xx, serr), 0) << serr;
            const QStringList c = rowCells(doc, u8(PlanetsTw[p]));
            ASSERT_EQ(c.size(), 5) << PlanetsTw[p];
            expectRow(pageLongitude(c[1], c[2]), xx[0], u8(PlanetsTw[p]));
            EXPECT_EQ(c[3], xx[3] < 0 ? u8("℞") : QString()) << PlanetsTw[p];
        }
        double cusps[13] = {}, ascmc[10] = {};
        const int rc = swe_houses_ex(jd, 0, B.Latitude, B.Longitude, 'P', cusps, ascmc);
        for (int h = 1; h <= 12; ++h) {
            const QStringList c = rowCells(doc, u8("第") + QString::number(h) + u8("宮"));
            ASSERT_EQ(c.size(), 2) << h;
            expectRow(pageLongitude(c[0], c[1]), cusps[h], QStringLiteral("cusp %1").arg(h));
        }
        const QStringList ac = rowCells(doc, u8("上升")), mc = rowCells(doc, u8("天頂"));
        ASSERT_EQ(ac.size(), 5);
        ASSERT_EQ(mc.size(), 5);
        expectRow(pageLongitude(ac[1], ac[2]), ascmc[SE_ASC], QStringLiteral("AC"));
        expectRow(pageLongitude(mc[1], mc[2]), ascmc[SE_MC], QStringLiteral("MC"));
        // Above the polar circle Placidus has no cusps: the page names the system used.
        const bool fellBack = rc < 0;
        EXPECT_EQ(fellBack, std::string(B.Name) == "Tromso 1975");
        EXPECT_TRUE(doc.contains(fellBack ? u8("<tr><td>分宮制</td><td>波菲利</td></tr>")
                                          : u8("<tr><td>分宮制</td><td>普拉西度斯</td></tr>")))
            << doc.toStdString();
    }
}

TEST_F(StarChartPlaceTest, LondonAscendantAndMoonAreLondons)
{
    // Cast at Taipei's default zone and place this birth showed Pisces 29°57'
    // rising and the Moon at Virgo 29°03'.
    const int key = add(u8("London"), Births[0]);
    const QString doc = run(key, 18);
    const QStringList ac = rowCells(doc, u8("上升")), moon = rowCells(doc, u8("月亮"));
    ASSERT_EQ(ac.size(), 5);
    ASSERT_EQ(moon.size(), 5);
    EXPECT_EQ(ac[1], u8("白羊座"));
    EXPECT_EQ(moon[1], u8("天秤座"));
    // The natal engine's chart date stays the person's: zone and place.
    const TVadDate &astro = *soft->VadFate->AstroDate;
    EXPECT_EQ(astro.VadTimeZone()->ID(), QStringLiteral("Europe/London"));
    EXPECT_NEAR(astro.Ephemeris.PlaceLatitude, 51.5072, 1e-9);
}

TEST_F(StarChartPlaceTest, NamesAndSignsReadAsEnteredInEveryEdition)
{
    const int key = add(QStringLiteral("Ann Lee 2"), Births[2]);
    struct Case {
        int Lang;
        const char *Row;
    } cases[] = {{0, "<tr><td>姓名</td><td>Ann Lee 2</td></tr>"},
                 {1, "<tr><td>姓名</td><td>Ann Lee 2</td></tr>"},
                 {3, "<tr><td>Name</td><td>Ann Lee 2</td></tr>"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Lang);
        const QString doc = run(key, 18, c.Lang);
        EXPECT_TRUE(doc.contains(u8(c.Row))) << doc.left(1500).toStdString();
    }
    // The Simplified edition writes the Scorpion in Simplified characters.
    const QString cn = run(key, 18, 1);
    EXPECT_FALSE(cn.contains(u8("蠍")));
    const int scorpio = int(cn.count(u8("天蝎座")));
    const QString tw = run(key, 18, 0);
    EXPECT_EQ(scorpio, tw.count(u8("天蠍座")));
}

TEST_F(StarChartPlaceTest, SignAnalysisNamesItsClockAndKeepsTheSunSextile)
{
    // London 1986-01-21 12:00: the Sun and Saturn lie 54° apart, nearer the
    // sextile (60°) than the semi-square (45°), both within the Sun's orb.
    const Birth b{"Sextile", "Europe/London", "London", -0.1276, 51.5072, 1986, 1, 21, 12, 0, 0};
    const int key = add(u8("Sextile"), b);
    const int sun = add(u8("Solar"), b, 1);
    const QString doc = run(key, 19);
    EXPECT_TRUE(doc.contains(u8("<li>太陽 ⚹ 土星：六分相</li>"))) << doc.toStdString();
    EXPECT_TRUE(doc.contains(u8("（標準時間）")));
    // A person read in solar time: the hours are named by that clock.
    const QString solar = run(sun, 19);
    EXPECT_TRUE(solar.contains(u8("（真太陽時）")) || solar.contains(u8("（地方平太陽時）"))) << solar.left(800).toStdString();
    const QString en = run(key, 19, 3);
    EXPECT_TRUE(en.contains(QStringLiteral("12:00 standard time, London"))) << en.left(800).toStdString();
}

TEST_F(StarChartPlaceTest, FortuneIsTheSameWhenEverTheReportRuns)
{
    // Madrid 1987-07-11 19:02 standard time: the Sun is still up, so the day
    // formula holds whether the program runs in June or in December.
    const Birth b{"Madrid", "Europe/Madrid", "Madrid", -3.7038, 40.4168, 1987, 7, 11, 19, 2, 60};
    const int key = add(u8("Madrid"), b);
    QStringList rows;
    for (const double now : {VadEncodeDate(2026, 6, 21) + 0.5, VadEncodeDate(2026, 12, 21) + 0.5}) {
        // The clock enters a chart through the zone's own moment.
        soft->VadFate->MyData->FateDateTimeZone->SetDateTime(now);
        if (GlobeVadTimeZone)
            GlobeVadTimeZone->SetDateTime(now);
        const QString doc = run(key, 18);
        rows << rowCells(doc, u8("福點")).mid(1, 2).join(u' ');
    }
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], rows[1]);
    EXPECT_EQ(rows[0], u8("巨蟹座 3°29′"));
}

} // namespace starchartplace
