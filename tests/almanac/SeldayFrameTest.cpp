/*
 * Checks the day-selection page through its generated HTML, its head line, its buttons and the
 * date strip above it. One fixture hands the frame a calculation object and a book without
 * activities, so what appears depends on the date alone. The other builds the language, root
 * object and host window, installs them in process-wide pointers and lets the frame find them
 * there. Tests of page content set the engine's date, have the page drawn, and then read PageHtml.
 * Strip tests repaint the chart into a recording canvas and read back its texts.
 */
#include "almanac/screens/SeldayFrame.h"
#include "foundation/ProgramFolderPaths.h"
#include "common/Wait.h"

#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "calendar/TimeZone.h"
#include "calendar/TimeZoneDic.h"
#include "charts/calendar/DateLayout.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "engines/selday/FateSelday.h"
#include "engines/selday/SeldayBook.h"
#include "rules/FateFunc.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include "ui/Canvas.h"
#include "ui/FrameHost.h"
#include "ui/VirtualKeyboard.h"

#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGraphicsEffect>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextBrowser>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// No activity on any day.
class TEmptyBook : public TSeldayBook {
public:
    // A null row means no activity here. The plain-day test builds on this when it expects 不取○
    // three times.
    const quint8 *SelUseRow(int, int, int) const override { return nullptr; }
    const quint8 *BadSelUseRow(int, int) const override { return nullptr; }
    // Left empty so that the book changes nothing in the result it is given.
    void ApplyRules(TVadSelday &, int) const override {}
};

// Fixture for a page on a private engine. GoogleTest makes a new object for each test, so date,
// options and frame never carry over from one test to the next.
class SeldayPage : public ::testing::Test {
protected:
    // The constants are loaded once for the whole suite, before the first fixture object exists.
    static void SetUpTestSuite() { ASSERT_TRUE(VadConstLoadFromStr(VadConstText())); }
    void SetUp() override
    {
        S.SetSeldayBook(&Book);
        // The ephemeris starts switched off in every test. The full-moon case turns it on for
        // itself, and it then stays on until the end of that test.
        S.SeldayDate->SetAccEphemeris(false);
        F = std::make_unique<TSeldayFrame>(&S);
        // Makes the page take its folder and font from PageOp_ below. With /img as the folder, the
        // style sheet link becomes /img/vad.css, which the plain-day test looks for.
        F->UsePageOp = true;
        F->PageOp_.ImagePath = QStringLiteral("/img");
        F->PageOp_.FontName = QStringLiteral("Noto");
        F->resize(480, 640);
    }
    // Moves the engine to T and then recalculates, in that order, so that results such as DTHour
    // and SelGodHour belong to the new moment. It does not redraw: a test that reads PageHtml must
    // still call ShowSelday.
    void At(double T)
    {
        S.SeldayDate->SetInputDateTime(T);
        S.AccSelday();
    }
    // The first moment from 2024-01-01 on, stepping by Step days, that Pred accepts.
    bool Find(double Step, const std::function<bool()> &Pred, int Max = 3000)
    {
        double t = VadEncodeDate(2024, 1, 1);
        for (int i = 0; i < Max; ++i, t += Step) {
            At(t);
            if (Pred())
                return true;
        }
        return false;
    }
    static QString Blue(const QString &T) { return QStringLiteral("<span class=\"Blue\">") + T + QStringLiteral("</span>"); }
    // The order of these three matters. Members are destroyed in reverse, so the frame goes before
    // the engine it points to, and the engine before its book.
    TEmptyBook Book;
    TVadSelday S;
    std::unique_ptr<TSeldayFrame> F;
};

// The page over a main window, on the root object's almanac engine.
class SeldayPageStrip : public ::testing::Test {
protected:
    void SetUp() override
    {
        oldDoc = DocPath;
        // DocPath is redirected before the language and root objects are built, and put back only
        // after both are gone, so they live entirely under the temporary folder's path. The slash
        // is added because filePath gives none at the end.
        DocPath = dir.filePath(QStringLiteral("doc")) + u'/';
        QDir().mkpath(DocPath);
        lang = std::make_unique<TVadLang>(nullptr, QString());
        lang->SetLangID(0);
        VadConstLoadFromStr(VadConstText());
        soft = std::make_unique<TDidIriz>(1, false);
        oldRoot = DidIriz1;
        DidIriz1 = soft.get();
        // Kept because the frame and the strip's tap handling write this process-wide switch, and
        // a changed value would leak into later tests.
        oldZone = GlobeUseTimeZone;
        window = std::make_unique<QWidget>();
        window->resize(480, 640);
        host = std::make_unique<TPlainFrameHost>(window.get());
        oldHost = FrameHost_;
        FrameHost_ = host.get();
        window->show();
        VKHandler->IsKeyboardShow = false;
        // 9.5 / 24 of a day is 09:30, so the strip tests start on the morning of the 15th.
        Date().SetInputDateTime(VadEncodeDate(2024, 6, 15) + 9.5 / 24);
    }
    void TearDown() override
    {
        // Teardown runs against the order of setup. The frame goes first, while its host and
        // engine still exist. Each global pointer is put back before the object it pointed to is
        // destroyed, so it never dangles, and the host goes before the window it was built on.
        F.reset();
        FrameHost_ = oldHost;
        host.reset();
        window.reset();
        GlobeUseTimeZone = oldZone;
        DidIriz1 = oldRoot;
        soft.reset();
        lang.reset();
        DocPath = oldDoc;
    }
    // Returns a reference to the engine's own date object, so a test can change it in place or
    // compare its address with the one the strip holds.
    TVadDate &Date() { return *soft->VadSelday->SeldayDate; }
    // The frame is made on the first call, so a test can set saved options beforehand. Later calls
    // show the same frame again, which is how the looping tests apply a new option or date.
    // Pending events are then handled so that layout is up to date before anything is read.
    void Show()
    {
        if (!F)
            F = std::make_unique<TSeldayFrame>();
        F->ShowFrame(QString(), {});
        QCoreApplication::processEvents();
    }
    // The texts the strip's date chart draws.
    QStringList StripTexts()
    {
        // Paints the chart directly into a canvas with a recorder attached, in a fixed 700 by 200
        // area. The result therefore depends neither on the widget's size nor on a paint event
        // having arrived. Texts come back in drawing order.
        Canvas c;
        std::vector<TCanvasRecord> rec;
        c.Recorder = &rec;
        TVadMpDate *chart = F->VadDateLayout->VadMpDate1;
        chart->PaintCanvas(chart, c, QRectF(0, 0, 700, 200));
        QStringList t;
        for (const TCanvasRecord &r : rec)
            if (r.kind == TCanvasRecord::Text)
                t << r.text;
        return t;
    }

    QTemporaryDir dir;
    QString oldDoc;
    std::unique_ptr<TVadLang> lang;
    std::unique_ptr<TDidIriz> soft;
    TDidIriz *oldRoot = nullptr;
    bool oldZone = false;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<TPlainFrameHost> host;
    TFrameHost *oldHost = nullptr;
    std::unique_ptr<TSeldayFrame> F;
};

} // namespace

TEST_F(SeldayPage, PlainDayHasNoRowsBeforeTheGods)
{
    // The search rules out the days with a solar term, earth king, moon phase, eclipse or Sunday,
    // along with the other marks tested here. A value below zero means none for the indexed
    // fields.
    ASSERT_TRUE(Find(1, [&] {
        const TVadDate &d = *S.SeldayDate;
        return d.JHnToday < 0 && d.TWnToday < 0 && d.MoonPhase.MoonPhaseType == TMoonPhaseType::None &&
               d.SolarEclipse.EclipseType == TSolarEclipseType::None &&
               d.MoonEclipse.EclipseType == TMoonEclipseType::None && d.Week != 1 && S.HowY == 0 &&
               S.WTDay != 2 && S.WTDay != 8 && S.FU3 == std::array<int, 3>{-1, -1, -1} && !S.SelGodMisc[0] &&
               !S.SelGodMisc[1] && !S.SelGodMisc[2] && !S.SelGodMisc[3] && !S.SelGodMisc[4] && !S.SelGodMisc[5];
    }));
    F->ShowSelday(true);
    const QString html = F->PageHtml;
    const int head = html.indexOf(QStringLiteral("<tr bgcolor=\"#DDFFDD\"><td colspan=\"2\">"));
    ASSERT_GE(head, 0);
    const int gods = html.indexOf(QStringLiteral("<tr><td bgcolor=\"#F5DDB4\" nowrap>吉神"));
    // The slice starts at the head row itself, so a count of one means that no other row stands
    // before the gods.
    const QString between = html.mid(head, gods - head);
    EXPECT_EQ(between.count(QStringLiteral("<tr")), 1) << between.toStdString();
    // Head, style sheet and background from the image folder.
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"/img/vad.css\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("background=\"/img/BackRed.png\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("font-size: 100.0%; font-family: \"Noto\"")));
    // No activity at all: each grade says so.
    EXPECT_EQ(html.count(QStringLiteral(">不取○<")), 3);
}

TEST_F(SeldayPage, FixedDayRows)
{
    struct Case {
        const char *Name;
        std::function<bool()> Pred;
        const char *Expect;
    };
    // Each case pairs a condition on the day with a text that must then be on the page. The
    // searches all start again from 2024-01-01, so the cases may land on different days.
    const Case cases[] = {
        {"solar term", [&] { return S.SeldayDate->JHnToday >= 0; }, "<span class=\"Green\">("},
        {"earth king", [&] { return S.SeldayDate->TWnToday >= 0; }, "土王用事"},
        {"full moon",
         [&] {
             S.SeldayDate->SetAccEphemeris(true); // phases come with the ephemeris
             return S.SeldayDate->MoonPhase.MoonPhaseType == TMoonPhaseType::FullMoon;
         },
         "○望"},
        {"Sunday", [&] { return S.SeldayDate->Week == 1; }, "密日○"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(Find(1, c.Pred));
        F->ShowSelday(true);
        EXPECT_TRUE(F->PageHtml.contains(QString::fromUtf8(c.Expect)));
    }
}

// The term row names the clock the term's time is given in, as on that day,
// whenever the zone object itself was made: the zone dictionary's name while
// the day keeps the zone's present standard offset, else the offset of that
// day, or local mean time.
TEST_F(SeldayPage, TermRowNamesTheZoneOfThatDay)
{
    TVadLang lang(nullptr, QString());
    lang.SetLangID(0);
    // The date is only where the search for a term begins. London in 1969 kept UTC+01:00 all year,
    // unlike its present standard offset, so the offset is shown. Chicago in July 1980 had summer
    // time but the same standard offset as now, so the dictionary's name stays. Taipei in 1890 and
    // Paris in 1850 come before standard time and give local mean time.
    struct Case {
        const char *zone;
        int y, m, d;
        const char *name;
    } cases[] = {
        {"Europe/London", 1969, 7, 1, "UTC+01:00"},  {"Europe/London", 1969, 1, 15, "UTC+01:00"},
        {"Europe/London", 1950, 1, 15, "格林威治標準時間"},
        {"Europe/London", 1950, 6, 15, "格林威治標準時間"}, // summer time: read as GMT
        {"Asia/Singapore", 1975, 3, 1, "UTC+07:30"}, {"Asia/Singapore", 1985, 3, 1, "新加坡標準時間"},
        {"America/Chicago", 1980, 7, 1, "中部標準時間"}, {"America/Chicago", 1980, 1, 15, "中部標準時間"},
        {"Asia/Taipei", 2024, 6, 1, "台北標準時間"},     {"Asia/Taipei", 1890, 6, 1, "地方平時"},
        {"Europe/Paris", 1850, 3, 10, "地方平時"},       {"Asia/Kathmandu", 2024, 6, 1, "Asia/Kathmandu"},
    };
    // Kathmandu is left out on purpose of the expected result: with no entry for it, the page must
    // fall back to the zone ID itself.
    QHash<QString, QString> names{{QStringLiteral("Europe/London"), QStringLiteral("格林威治標準時間")},
                                  {QStringLiteral("Asia/Singapore"), QStringLiteral("新加坡標準時間")},
                                  {QStringLiteral("America/Chicago"), QStringLiteral("中部標準時間")},
                                  {QStringLiteral("Asia/Taipei"), QStringLiteral("台北標準時間")},
                                  {QStringLiteral("Europe/Paris"), QStringLiteral("中歐標準時間")}};
    // Swapping puts the test's names into the shared dictionary and keeps the real ones in the
    // local variable. The guard swaps them back however the test ends.
    names.swap(VadTimeZoneDic->IDDic);
    const auto restore = qScopeGuard([&] { names.swap(VadTimeZoneDic->IDDic); });
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.y) + "-" + std::to_string(c.m));
        TVadTimeZone zone;
        zone.SetID(QString::fromLatin1(c.zone));
        S.SeldayDate->SetVadTimeZone(&zone);
        double t = VadEncodeDate(c.y, c.m, c.d) + 0.5;
        // Solar terms are about 15 days apart, so 20 daily steps from any start reach one.
        for (int i = 0; i < 20; ++i, t += 1) {
            At(t);
            if (S.SeldayDate->JHnToday >= 0)
                break;
        }
        // A non-fatal check, so the loop body still runs to its end. A fatal one would return
        // while the date had last been given the address of the local zone.
        EXPECT_GE(S.SeldayDate->JHnToday, 0);
        F->ShowSelday(true);
        const QString green = QStringLiteral("<span class=\"Green\">(") + QString::fromUtf8(c.name) + QStringLiteral(")</span>");
        const QString &html = F->PageHtml;
        EXPECT_TRUE(html.contains(Blue(JHStr[S.SeldayDate->JHnToday % 24]) + green))
            << html.mid(html.indexOf(QStringLiteral("<span class=\"Green\">(")), 60).toStdString();
        // The zone above lives only for this pass of the loop, so the date is pointed back at the
        // global zone before it is destroyed.
        S.SeldayDate->SetVadTimeZone(GlobeVadTimeZone);
    }
}

TEST_F(SeldayPage, NobleHoursNoneAndTheOtherSideOfAMidTerm)
{
    // Both noble hours fall away only on the wrong side of a 中氣.
    ASSERT_TRUE(Find(1.0 / 12, [&] { return S.DTHour[0] < 0 && S.DTHour[1] < 0; }));
    EXPECT_TRUE(SeldayHeadLine(S).startsWith(Blue(QStringLiteral("登貴")) + QStringLiteral("無")));
    // A 中氣 day before the term, whose other side has different noble hours.
    bool found = false;
    double t = VadEncodeDate(2024, 1, 1);
    for (int i = 0; i < 800 && !found; ++i, t += 1) {
        At(t);
        const int jt = S.SeldayDate->JHnToday;
        // Only odd values of JHnToday, the 中氣, are wanted. When JHn already equals the day's term,
        // the term has begun at this moment, so such days are skipped and the moment is known to
        // lie before it.
        if (jt < 0 || jt % 2 == 0 || S.SeldayDate->JHn == jt)
            continue;
        std::array<int, 2> other{};
        // Preset to the opposite of the expected answer, so the check below passes only if the
        // call really wrote to it.
        bool after = true;
        ASSERT_TRUE(AccTermSideNobles(S, other, after));
        EXPECT_FALSE(after);
        // The head line is checked only where the other side differs from the present hours and
        // has at least one valid hour, since a negative entry means none.
        if (other != S.DTHour && (other[0] >= 0 || other[1] >= 0)) {
            found = true;
            const QString line = SeldayHeadLine(S);
            EXPECT_TRUE(line.contains(QStringLiteral("氣前"))) << line.toStdString();
            EXPECT_FALSE(line.contains(QStringLiteral("氣後")));
        }
    }
    EXPECT_TRUE(found);
    // Not on a 節 day.
    ASSERT_TRUE(Find(1, [&] { return S.SeldayDate->JHnToday >= 0 && S.SeldayDate->JHnToday % 2 == 0; }));
    std::array<int, 2> other{};
    bool after = false;
    EXPECT_FALSE(AccTermSideNobles(S, other, after));
}

TEST_F(SeldayPage, HexagramCentreFiveHasNoNumerals)
{
    S.VadSeldayOp->DivinMode = 1;
    ASSERT_TRUE(Find(1, [&] { return S.SeldayDate->P4[2].HLDivin() == 64; }));
    EXPECT_TRUE(SeldayHeadLine(S).contains(Blue(QStringLiteral("中五")) + QStringLiteral("○")));
    // Here the name does not stand alone in its blue span: something precedes it. So the name
    // wrapped by itself must be absent, while the name followed by the closing tag must be
    // present. The 64 case above is the reverse, with 中五 alone in its span.
    ASSERT_TRUE(Find(1, [&] { return S.SeldayDate->P4[2].HLDivin() == 10; }));
    const QString line = SeldayHeadLine(S);
    EXPECT_FALSE(line.contains(Blue(Divin64sStr[10])));
    EXPECT_TRUE(line.contains(Divin64sStr[10] + QStringLiteral("</span>○")));
}

TEST_F(SeldayPage, HourViewRowsAndDayBreak)
{
    At(VadEncodeDate(2024, 3, 5) + 0.5);
    // The view type must be set before drawing, since setting the field does not redraw by itself.
    F->SeldayBookType = TSeldayBookType::Hour;
    F->ShowSelday(true);
    const QString html = F->PageHtml;
    EXPECT_TRUE(html.contains(QStringLiteral("BackYellow.png")));
    // Six rows of each colour make up the twelve double hours, from 23~01 to 21~23.
    EXPECT_EQ(html.count(QStringLiteral("<tr bgcolor=\"#F0FFF0\"")), 6);
    EXPECT_EQ(html.count(QStringLiteral("<tr bgcolor=\"#DDFFDD\" align")), 6);
    EXPECT_TRUE(html.contains(QStringLiteral("23~01")));
    EXPECT_TRUE(html.contains(QStringLiteral("21~23")));
    // The template's own Chinese is written as character references.
    EXPECT_TRUE(html.contains(QStringLiteral("&#26178;&#36784;"))); // 時辰
    // Exactly one row is the day-break hour, with nothing else in its last cell.
    EXPECT_EQ(html.count(QStringLiteral("<span class=\"RedB\">日破大凶，諸事勿用</span></td>")), 1);
    // The day-break hour lies six places from the day's own branch in the cycle of twelve. A
    // branch of 9, for example, gives (9 + 6) % 12 = 3. The engine's flag for that hour must agree
    // with the single row found above.
    const int db = S.Day().DB;
    ASSERT_TRUE(S.SelGodHour[size_t((db + 6) % 12)][29]);
}

TEST_F(SeldayPage, VerificationTableEscapesAndMarks)
{
    // One input covers all the conversions: the colon after the name becomes a full-width one and
    // ends the first cell, each full stop becomes a line break, (凶) turns red, and the angle
    // brackets are escaped so that they show as text.
    const QString t = SeldayTestTable(QStringLiteral("1984甲子:日沖(凶)柱中六合.進貴.<b>"));
    EXPECT_TRUE(t.contains(QStringLiteral("<td nowrap width=\"1%\">1984甲子：</td><td>日沖<span class=\"RedB\">(凶)</span><br>柱中六合<br>進貴<br>&lt;b&gt;</td>")))
        << t.toStdString();
    // Empty input must give an empty string, not a table without rows.
    EXPECT_TRUE(SeldayTestTable({}).isEmpty());
    At(VadEncodeDate(2024, 3, 5));
    EXPECT_TRUE(SeldayDayHtml(S, F->PageOp_, QStringLiteral("x:y")).contains(QStringLiteral("x：</td><td>y")));
}

TEST_F(SeldayPage, ButtonsStepTheEngineDate)
{
    At(VadEncodeDate(2024, 3, 5) + 0.5);
    F->IncDayButton->click();
    // The engine stands at noon, so floor drops the half day and compares dates only. One step
    // forward from the 5th gives the 6th, and two back give the 4th.
    EXPECT_EQ(std::floor(S.SeldayDate->DateTime()), VadEncodeDate(2024, 3, 6));
    F->DecDayButton->click();
    F->DecDayButton->click();
    EXPECT_EQ(std::floor(S.SeldayDate->DateTime()), VadEncodeDate(2024, 3, 4));
    F->SelHourButton->click();
    EXPECT_EQ(F->SeldayBookType, TSeldayBookType::Hour);
    EXPECT_TRUE(F->PageHtml.contains(QStringLiteral("BackYellow.png")));
    F->SeldayButton->click();
    EXPECT_TRUE(F->PageHtml.contains(QStringLiteral("BackRed.png")));
}

TEST_F(SeldayPage, HourListChangesRedrawOnceAfter100ms)
{
    At(VadEncodeDate(2024, 3, 5) + 0.5);
    F->InitHourCB();
    ASSERT_GT(F->HourCB->count(), 10);
    // Read after the list is filled, so a redraw caused by filling it is not counted.
    const int before = F->ShowCount;
    F->HourCB->setCurrentIndex(2);
    F->HourCB->setCurrentIndex(3);
    F->HourCB->setCurrentIndex(4);
    // No events are handled between the three changes, so the timer cannot have fired yet. An
    // increase here would mean that a change had redrawn the page directly.
    EXPECT_EQ(F->ShowCount, before);
    EXPECT_TRUE(F->Timer1->isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return F->ShowCount > before; }, 30000));
    // Gives a second, unwanted redraw the chance to happen before the count is compared. The hour
    // must come from the last index chosen, 4.
    QCoreApplication::processEvents();
    EXPECT_EQ(F->ShowCount, before + 1);
    EXPECT_EQ(S.SeldayDate->Hour(), IndexToHour(4, 0));
}

TEST_F(SeldayPage, DoubleTapResetsTheZoom)
{
    F->show();
    const double base = F->HtPanel1->font().pointSizeF();
    F->HtPanel1->zoomIn(4);
    // Makes sure the zoom really changed the font; otherwise the reset below would prove nothing.
    ASSERT_NE(F->HtPanel1->font().pointSizeF(), base);
    // Sent to the viewport because that is the widget of a scroll area that receives mouse events.
    QTest::mouseDClick(F->HtPanel1->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(F->HtPanel1->font().pointSizeF(), base);
    // A single click leaves a zoom alone.
    F->HtPanel1->zoomIn(2);
    QTest::mouseClick(F->HtPanel1->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_NE(F->HtPanel1->font().pointSizeF(), base);
}

// The strip sits above the page on the engine's date and follows the day steps.
TEST_F(SeldayPageStrip, StripShowsThePagesDate)
{
    Show();
    ASSERT_NE(F->VadDateLayout, nullptr);
    // Compares addresses: the strip must use the engine's date object itself, which is how it
    // follows a day step without being given a new date.
    EXPECT_EQ(F->VadDateLayout->VadMpDate1->VadDate_, &Date());
    EXPECT_EQ(F->VadDateLayout->parentWidget(), F->ClientLayout);
    EXPECT_EQ(F->ClientBox->indexOf(F->VadDateLayout), 0);
    EXPECT_LE(F->VadDateLayout->geometry().bottom(), F->HtPanel1->geometry().top());
    EXPECT_TRUE(F->VadDateLayout->isVisible());
    QStringList t = StripTexts();
    EXPECT_TRUE(t.contains(QStringLiteral("2024")));
    EXPECT_TRUE(t.contains(QStringLiteral("15")));
    F->IncDayButton->click();
    t = StripTexts();
    EXPECT_TRUE(t.contains(QStringLiteral("16")));
    // The list is searched for whole entries, so a longer text that merely includes 15 does not
    // count.
    EXPECT_FALSE(t.contains(QStringLiteral("15")));
}

// Each tap flips the saved switch and the process-wide one, moves the date to
// the other clock and redraws the strip; two taps give the first state back.
TEST_F(SeldayPageStrip, StripTapTogglesTheTimeZone)
{
    // The saved option and the process-wide switch start out opposed, so the check after Show
    // proves that the saved one wins.
    soft->SysOp->LastUseTimeZone = 0;
    GlobeUseTimeZone = true;
    Show(); // the frame takes the saved option
    EXPECT_FALSE(GlobeUseTimeZone);
    EXPECT_EQ(Date().UseDateType(), TUseDateType::Input);
    const QStringList off = StripTexts();
    const double input = Date().InputDateTime();
    const int expected[] = {1, 0, 1, 0};
    for (int want : expected) {
        QTest::mouseClick(F->VadDateLayout, Qt::LeftButton, Qt::NoModifier, QPoint(40, 20));
        EXPECT_EQ(soft->SysOp->LastUseTimeZone, want);
        EXPECT_EQ(GlobeUseTimeZone, want != 0);
        EXPECT_EQ(Date().UseDateType() != TUseDateType::Input, want != 0);
        // Texts are compared with those of the switched-off state: they must differ after the
        // first and third taps and match again after the second and fourth.
        EXPECT_EQ(StripTexts() != off, want != 0);
    }
    // The taps change which clock is used, not the date and time that were entered.
    EXPECT_EQ(Date().InputDateTime(), input);
}

// Portrait keeps the strip's width-to-height ratio, landscape makes it 100 high.
TEST_F(SeldayPageStrip, StripRatioFollowsTheFrame)
{
    Show();
    struct Case {
        int w, h;
        bool ratio;
    };
    // The square 700 by 700 counts as landscape, and 360 is the one width below the 370 that the
    // today button needs. The first size comes back at the end to show that the ratio returns
    // after landscape.
    const Case cases[] = {{480, 640, true}, {900, 500, false}, {360, 700, true}, {700, 700, false}, {480, 640, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.w);
        window->resize(c.w, c.h);
        // Both waits are needed: the frame first has to take the window's new size, and only then
        // can its children be laid out and measured.
        ASSERT_TRUE(testutil::waitFor([&] { return F->size() == QSize(c.w, c.h); }));
        ASSERT_TRUE(testutil::waitLaidOut(F.get()));
        EXPECT_EQ(F->VadDateLayout->Ratio(), c.ratio);
        const int W = F->ClientLayout->width();
        EXPECT_EQ(F->VadDateLayout->width(), W);
        // For a width of 360 this gives 360 / 18 * 4 + 10 = 90. Fractions are rounded to the
        // nearest whole number, so a width of 480 gives 116.67 and thus 117.
        EXPECT_EQ(F->VadDateLayout->height(), c.ratio ? int(std::nearbyint(W / 18.0 * 4 + 10)) : 100);
        EXPECT_EQ(F->TodayButton->isVisible(), c.w >= 370);
    }
}

TEST_F(SeldayPageStrip, DarkChartLookInvertsTheStrip)
{
    // The return to 0 checks that the inversion is also taken off again. The same effect object
    // stays on the strip throughout and is merely enabled or disabled.
    for (int mode : {0, 1, 0}) {
        soft->SysOp->MpColorMode = mode;
        Show();
        EXPECT_EQ(F->MpInvertEffect->isEnabled(), mode == 1);
        EXPECT_EQ(F->VadDateLayout->graphicsEffect(), F->MpInvertEffect);
        // Takes the frame off so that the next Show starts from a detached frame and applies the
        // new mode.
        F->Detach();
    }
}

// The popular almanac's verdicts on the whole day stand after its activities
// in the long list, in the interface's script: a day whose avoid list is
// "諸事不宜" does not read as a day with nothing to avoid.
TEST_F(SeldayPageStrip, PopularVerdictsFollowTheLongList)
{
    struct Case {
        const char *what;
        int Year, Month, Day, LangID;
        QStringList shown, notShown;
    };
    const QString all = QStringLiteral("<span class=\"RedB\">%1</span>○");
    const Case cases[] = {
        {"avoid list 諸事不宜", 2024, 2, 12, 0, {all.arg(QStringLiteral("諸事不宜"))}, {QStringLiteral("勿取")}},
        {"avoid list 諸事不宜, Simplified", 2024, 2, 12, 1, {all.arg(QStringLiteral("诸事不宜"))}, {QStringLiteral("勿取")}},
        {"suitable list ends with 餘事勿取", 2024, 2, 26, 0, {all.arg(QStringLiteral("餘事勿取"))}, {QStringLiteral("不宜")}},
        {"suitable list ends with 餘事勿取, Simplified", 2024, 2, 26, 1, {all.arg(QStringLiteral("余事勿取"))},
         {QStringLiteral("不宜")}},
        {"both", 2024, 2, 23, 0, {all.arg(QStringLiteral("餘事勿取")) + all.arg(QStringLiteral("諸事不宜"))}, {}},
        {"no verdict", 2024, 3, 1, 0, {}, {QStringLiteral("勿取"), QStringLiteral("不宜"), QStringLiteral("RedB")}},
    };
    // Captures the cell right after the 通宜 label, up to its first closing tag. The label is
    // written alike in both scripts, so one pattern serves every case.
    static const QRegularExpression longList(QStringLiteral("通宜</td><td[^>]*>(.*?)</td>"));
    const auto traditional = qScopeGuard([this] { lang->SetLangID(0); });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The language has to be set before Show, because the page text is produced there in the
        // current script.
        ASSERT_TRUE(lang->SetLangID(c.LangID));
        Date().SetInputDateTime(VadEncodeDate(c.Year, c.Month, c.Day) + 0.5);
        Show();
        const QRegularExpressionMatch m = longList.match(F->PageHtml);
        ASSERT_TRUE(m.hasMatch()) << F->PageHtml.toStdString();
        const QString row = m.captured(1);
        for (const QString &s : c.shown)
            EXPECT_TRUE(row.endsWith(s)) << row.toStdString();
        for (const QString &s : c.notShown)
            EXPECT_FALSE(row.contains(s)) << row.toStdString();
    }
}
