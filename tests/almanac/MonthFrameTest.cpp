#include "almanac/screens/MonthFrame.h"
#include "foundation/ProgramFolderPaths.h"
#include "common/InputQueryAnswer.h"
#include "common/Wait.h"
#include "almanac/screens/SeldayFrame.h"

#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "engines/cmdj/FateCMDJ.h"
#include "engines/cmdj/FateCMDJRec.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include "ui/FrameHost.h"
#include "ui/Graphics.h"
#include "ui/MenuFrame.h"
#include "ui/VirtualKeyboard.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QGraphicsEffect>
#include <QtWidgets/QLayout>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

double At(int y, int m, int d, int h = 12, int mi = 0)
{
    return VadEncodeDate(y, m, d) + (h * 60 + mi) / 1440.0;
}

class MonthScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        oldDoc = DocPath;
        DocPath = dir.filePath(QStringLiteral("doc")) + u'/';
        QDir().mkpath(DocPath);
        lang = std::make_unique<TVadLang>(nullptr, QString());
        lang->SetLangID(0);
        VadConstLoadFromStr(VadConstText());
        soft = std::make_unique<TDidIriz>(1, false);
        oldRoot = DidIriz1;
        DidIriz1 = soft.get();
        oldScale = RetinaScale;
        RetinaScale = 1;
        window = std::make_unique<QWidget>();
        window->resize(320, 455);
        host = std::make_unique<TPlainFrameHost>(window.get());
        oldHost = FrameHost_;
        FrameHost_ = host.get();
        window->show();
        frame = std::make_unique<TMonthFrame>();
        // Each test sets the daily page it needs; none by default.
        oldPageShow = MonthSeldayPageShow;
        MonthSeldayPageShow = nullptr;
        callerDate.SetInputDateTime(At(2024, 6, 15, 9, 30));
    }
    void TearDown() override
    {
        frame.reset();
        FrameHost_ = oldHost;
        host.reset();
        window.reset();
        RetinaScale = oldScale;
        DidIriz1 = oldRoot;
        soft.reset();
        lang.reset();
        DocPath = oldDoc;
        MonthSeldayPageShow = oldPageShow;
    }
    void Show(int Module)
    {
        soft->NowDidIriz = Module;
        closes = 0;
        frame->ShowFrame(QString(), &callerDate, [this](TVadFrame *) { ++closes; });
        frame->VadCalendar1->ShowUpdate();
        frame->VadCalendar1->grab();
    }
    // Taps grid cell Index (0..41).
    void TapCell(int Index)
    {
        TVadCalendarMonth *cal = frame->VadCalendar1;
        const QPoint p = cal->IndexRect(Index, 1).center().toPoint();
        QTest::mousePress(cal, Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseRelease(cal, Qt::LeftButton, Qt::NoModifier, p);
    }
    // Opens the mark menu and taps row Row (the row of mark T when Row < 0).
    void ChooseMenu(TShowCMDJType T, int Row = -1)
    {
        frame->ShowCMDJButton->click();
        QCoreApplication::processEvents(); // the menu's own layout pass, before any tap
        ASSERT_TRUE(frame->MenuFrame);
        ASSERT_TRUE(frame->MenuFrame->IsAttached());
        if (Row < 0)
            Row = MenuRow(T);
        frame->MenuFrame->ItemClick(Row, false);
    }
    int MenuRow(TShowCMDJType T) const { return frame->CMDJMenuID[int(T)]; }

    QTemporaryDir dir;
    QString oldDoc;
    std::unique_ptr<TVadLang> lang;
    std::unique_ptr<TDidIriz> soft;
    TDidIriz *oldRoot = nullptr;
    TSeldayPageShow oldPageShow;
    float oldScale = 1;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<TPlainFrameHost> host;
    TFrameHost *oldHost = nullptr;
    std::unique_ptr<TMonthFrame> frame;
    TVadDate callerDate;
    int closes = 0;
};

}

// What a tapped day does by module: the calendar module and an almanac module
// without a page keep the screen; any other caller closes with the tapped day
// in its own date, and the shared Qi Men engine gets that day too.
TEST_F(MonthScreen, TappedDayByModule)
{
    struct Case {
        int module;
        bool closes;
    } cases[] = {{30, false}, {4, false}, {5, true}, {26, true}, {2, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.module);
        callerDate.SetInputDateTime(At(2024, 6, 15, 9, 30));
        Show(c.module);
        EXPECT_EQ(closes, 0);
        EXPECT_TRUE(frame->IsAttached());
        const int cell = frame->VadCalendar1->StartDayIndex + 19; // the 20th
        TapCell(cell);
        EXPECT_EQ(closes, c.closes ? 1 : 0);
        // The caller's date is the tapped day at the time it had.
        EXPECT_NEAR(callerDate.InputDateTime(), At(2024, 6, 20, 9, 30), 1e-6);
        EXPECT_TRUE(frame->DateLineText().contains(QStringLiteral("2024")));
        EXPECT_TRUE(frame->DateLineText().contains(QStringLiteral("06")));
        EXPECT_TRUE(frame->DateLineText().contains(QStringLiteral("20")));
        if (c.closes) {
            EXPECT_NEAR(soft->VadCMDJ->MyCMDJ->CMDJDate->InputDateTime(), At(2024, 6, 20, 9, 30), 1e-6);
        } else {
            EXPECT_TRUE(frame->DialogPanel->isVisible());
            frame->CancelButton->click();
            EXPECT_EQ(closes, 1);
            EXPECT_EQ(frame->ModalResult, mrCancel);
        }
        frame->Detach();
    }
}

// Opening reads the caller's date without treating it as a tap.
TEST_F(MonthScreen, OpeningSelectsTheCallersDay)
{
    callerDate.SetInputDateTime(At(1999, 12, 31, 23, 10));
    Show(5);
    EXPECT_EQ(closes, 0);
    EXPECT_NEAR(frame->VadCalendar1->VadDate->InputDateTime(), At(1999, 12, 31, 23, 10), 1e-6);
    EXPECT_DOUBLE_EQ(frame->VadCalendar1->SelectDateTime(), VadEncodeDate(1999, 12, 31));
    EXPECT_TRUE(frame->DateLineText().startsWith(QStringLiteral("己卯"))) << frame->DateLineText().toStdString(); // 己卯
}

// Twenty-one choosable entries under four headers, hour charts first; the
// current choice is marked; hour-chart marks bring the two-hour steps.
TEST_F(MonthScreen, QiMenMarkMenu)
{
    callerDate.SetInputDateTime(At(2024, 6, 15, 0, 30)); // 子 hour
    Show(30);
    frame->ShowCMDJButton->click();
    TMenuFrame &m = *frame->MenuFrame;
    ASSERT_EQ(m.MenuListView->count(), 25);
    EXPECT_EQ(m.HeaderCount, 4);
    EXPECT_EQ(m.MenuCount, 21);
    EXPECT_EQ(m.MenuListView->item(1)->text(), ProgCMDJMpStr[3]);
    EXPECT_EQ(m.MenuListView->item(19)->text(), ProgCMDJMpStr[0]);
    EXPECT_EQ(m.MenuListView->item(MenuRow(TShowCMDJType::Door27))->text(), QStringLiteral("開門"));
    EXPECT_EQ(m.MenuListView->item(MenuRow(TShowCMDJType::Door34))->text(), QStringLiteral("景門"));
    EXPECT_EQ(MenuRow(TShowCMDJType::None), 0);
    EXPECT_FALSE(m.MenuListView->item(0)->icon().isNull()); // OFF is current
    EXPECT_TRUE(m.MenuListView->item(MenuRow(TShowCMDJType::Inn3))->icon().isNull());
    m.FrameClick(); // dismissed: nothing changes
    EXPECT_EQ(frame->VadCalendar1->ShowCMDJType(), TShowCMDJType::None);

    struct Case {
        TShowCMDJType type;
        QString tail;
        bool hourSteps;
    } cases[] = {
        {TShowCMDJType::Inn3, QStringLiteral("【子") + ProgCMDJMpStr[3] + u'】', true},
        {TShowCMDJType::Door31, QStringLiteral("【子") + ProgCMDJMpStr[3] + u'】', true},
        {TShowCMDJType::Door24, u'【' + ProgCMDJMpStr[2] + u'】', false},
        {TShowCMDJType::Inn1, u'【' + ProgCMDJMpStr[1] + u'】', false},
        {TShowCMDJType::Door07, u'【' + ProgCMDJMpStr[0] + u'】', false},
        {TShowCMDJType::None, QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.type));
        ChooseMenu(c.type);
        EXPECT_EQ(frame->VadCalendar1->ShowCMDJType(), c.type);
        if (c.tail.isEmpty())
            EXPECT_FALSE(frame->DateLineText().contains(u'【'));
        else
            EXPECT_TRUE(frame->DateLineText().endsWith(c.tail)) << frame->DateLineText().toStdString() << " / " << c.tail.toStdString();
        EXPECT_EQ(frame->DecHourButton->isVisible(), c.hourSteps);
        EXPECT_EQ(frame->IncHourButton->isVisible(), c.hourSteps);
        if (c.hourSteps) {
            EXPECT_GT(frame->DecHourButton->x(), frame->ShowCMDJButton->x());
            EXPECT_GT(frame->IncHourButton->x(), frame->DecHourButton->x());
        }
        frame->MenuFrame->Detach();
    }

    // A header row changes nothing; the mark is kept for the next opening.
    ChooseMenu(TShowCMDJType::Inn3);
    ChooseMenu(TShowCMDJType::None, 1);
    EXPECT_EQ(frame->VadCalendar1->ShowCMDJType(), TShowCMDJType::Inn3);
    frame->ShowCMDJButton->click();
    EXPECT_FALSE(frame->MenuFrame->MenuListView->item(MenuRow(TShowCMDJType::Inn3))->icon().isNull());
    EXPECT_TRUE(frame->MenuFrame->MenuListView->item(0)->icon().isNull());
    frame->MenuFrame->FrameClick();
}

// Two-hour steps move the grid date's hour and recompute the marks.
TEST_F(MonthScreen, HourStepsWithAnHourChart)
{
    callerDate.SetInputDateTime(At(2024, 6, 15, 0, 30));
    Show(30);
    ChooseMenu(TShowCMDJType::Inn3);
    struct Case {
        bool inc;
        const char16_t *branch;
    } cases[] = {{true, u"丑"}, {true, u"寅"}, {false, u"丑"}, {false, u"子"}};
    for (const Case &c : cases) {
        (c.inc ? frame->IncHourButton : frame->DecHourButton)->click();
        EXPECT_EQ(frame->VadCalendar1->ShowCMDJType(), TShowCMDJType::Inn3);
        EXPECT_TRUE(frame->VadCalendar1->ReAccCMDJ);
        EXPECT_TRUE(frame->DateLineText().endsWith(u'【' + QString::fromUtf16(c.branch) + ProgCMDJMpStr[3] + u'】'))
            << frame->DateLineText().toStdString();
        frame->VadCalendar1->grab();
    }
    // The caller's date is not the grid's.
    EXPECT_NEAR(callerDate.InputDateTime(), At(2024, 6, 15, 0, 30), 1e-6);
}

TEST_F(MonthScreen, TodayButtonByWidth)
{
    struct Case {
        int width;
        bool shown;
    } cases[] = {{320, false}, {369, false}, {370, true}, {480, true}};
    Show(30);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        window->resize(c.width, 455);
        QCoreApplication::processEvents();
        EXPECT_EQ(frame->width(), c.width);
        EXPECT_EQ(frame->TodayButton->isVisible(), c.shown);
        if (c.shown) {
            frame->TopToolBar->layout()->activate();
            EXPECT_LT(frame->TodayButton->x(), frame->MoonPhaseButton->x());
            EXPECT_GT(frame->TodayButton->x(), frame->IncHourButton->x());
        }
    }
}

// The date line sits in the caption when it fits (caption width - 70), else on
// the line under the tool bar.
TEST_F(MonthScreen, DateLinePlacement)
{
    Show(30);
    ChooseMenu(TShowCMDJType::Inn3); // the longest line
    const double need = QFontMetricsF(frame->DateText->font()).horizontalAdvance(frame->DateLineText());
    struct Case {
        int width;
    } cases[] = {{320}, {int(need) + 400}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        window->resize(c.width, 455);
        QCoreApplication::processEvents();
        frame->RotateTimerTimer();
        const bool below = frame->CaptionLabel->width() - 70 < need;
        EXPECT_EQ(frame->DateText->isVisible(), below);
        EXPECT_EQ(frame->CaptionLabel->text(), below ? QString() : frame->DateLineText());
        EXPECT_EQ(frame->DateText->text(), frame->DateLineText());
        EXPECT_FALSE(frame->RotateTimer->isActive());
    }
    window->resize(320, 455);
    QCoreApplication::processEvents();
    frame->RotateTimerTimer();
    EXPECT_TRUE(frame->DateText->isVisible());
    // A resized caption starts the timer that places the line again: it runs,
    // however late, and leaves the line where the caption's new width puts it.
    QSignalSpy placed(frame->RotateTimer, &QTimer::timeout);
    window->resize(int(need) + 400, 455);
    EXPECT_TRUE(testutil::waitFor([&] { return placed.count() > 0 && !frame->RotateTimer->isActive(); }));
    EXPECT_EQ(frame->DateText->isVisible(), frame->CaptionLabel->width() - 70 < need);
}

TEST_F(MonthScreen, EscapeAndTheOnScreenKeyboard)
{
    TVKStateHandler *oldVK = VKHandler;
    TVKStateHandler vk;
    VKHandler = &vk;
    Show(30);
    vk.IsKeyboardShow = true;
    EXPECT_FALSE(host->SendKey(vkEscape));
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(host->SendKey(vkAlt));
    EXPECT_EQ(closes, 0);
    vk.IsKeyboardShow = false;
    EXPECT_TRUE(host->SendKey(vkEscape));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(frame->ModalResult, mrCancel);
    VKHandler = oldVK;
}

// The year is asked in the program's own prompt over the screen, its caption
// and the year's label shown above the field: a number typed and Enter sets
// the grid year (the date clamps it), anything else or Escape keeps it, and
// neither the caller's date nor the screen changes.
TEST_F(MonthScreen, YearIsAskedInTheProgramsOwnDialog)
{
    struct Case {
        const char *typed;
        Qt::Key key;
        int year;
    } cases[] = {
        {"2030", Qt::Key_Return, 2030}, {" 1900 ", Qt::Key_Return, 1900}, {"abc", Qt::Key_Return, 2024},
        {"", Qt::Key_Return, 2024},      {"2030", Qt::Key_Escape, 2024},   {"5000", Qt::Key_Return, 3000},
        {"-7", Qt::Key_Return, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.key == Qt::Key_Escape ? ", Escape" : ", Enter"));
        callerDate.SetInputDateTime(At(2024, 6, 15, 9, 30));
        Show(5);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), testutil::WaitMs));
        const QString before = frame->DateLineText();
        QStringList texts;
        const testutil::TPromptSeen seen = testutil::answerInputQuery(
            QString::fromUtf8(c.typed), c.key,
            [&] {
                QTest::mouseClick(frame->CaptionLabel->text().isEmpty() ? static_cast<QWidget *>(frame->DateText)
                                                                         : frame->CaptionLabel,
                                  Qt::LeftButton);
            },
            [&](TInputQueryFrame &q) {
                for (const QLabel *l : q.DialogPanel->findChildren<QLabel *>())
                    if (l->isVisible())
                        texts << l->text();
            });
        ASSERT_TRUE(seen.Asked);
        const QString shownText = texts.join(u'\n');
        EXPECT_TRUE(shownText.contains(Translate(QStringLiteral("InputYear")))) << shownText.toStdString();
        EXPECT_TRUE(shownText.contains(Translate(QStringLiteral("YearC")))) << shownText.toStdString();
        EXPECT_EQ(seen.Shown, QStringLiteral("2024"));
        EXPECT_EQ(frame->VadCalendar1->VadDate->Year(), c.year);
        if (c.year == 2024)
            EXPECT_EQ(frame->DateLineText(), before);
        EXPECT_NEAR(callerDate.InputDateTime(), At(2024, 6, 15, 9, 30), 1e-6);
        EXPECT_EQ(closes, 0);
        EXPECT_TRUE(frame->isVisible());
        frame->Detach();
    }
}

// The year prompt shows what it asks for and what the field holds: its
// caption over the field's label (a year of the common era).
TEST_F(MonthScreen, YearPromptShowsItsCaptionAndTheFieldsLabel)
{
    callerDate.SetInputDateTime(At(2024, 6, 15, 9, 30));
    Show(5);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), testutil::WaitMs));
    QString text;
    const testutil::TPromptSeen seen = testutil::answerInputQuery(
        QStringLiteral("2030"), Qt::Key_Return,
        [&] {
            QTest::mouseClick(frame->CaptionLabel->text().isEmpty() ? static_cast<QWidget *>(frame->DateText)
                                                                     : frame->CaptionLabel,
                              Qt::LeftButton);
        },
        [&text](TInputQueryFrame &Q) { text = Q.CaptionLabel->text(); });
    ASSERT_TRUE(seen.Asked);
    const QStringList lines = text.split(u'\n');
    EXPECT_EQ(lines, (QStringList{Translate(QStringLiteral("InputYear")), Translate(QStringLiteral("YearC"))}))
        << text.toStdString();
    EXPECT_EQ(frame->VadCalendar1->VadDate->Year(), 2030);
    frame->Detach();
}

TEST_F(MonthScreen, MonthStepsTodayAndMoon)
{
    Show(30);
    frame->IncMonthButton->click();
    EXPECT_EQ(frame->VadCalendar1->VadDate->Month(), 7);
    frame->DecMonthButton->click();
    frame->DecMonthButton->click();
    EXPECT_EQ(frame->VadCalendar1->VadDate->Month(), 5);
    EXPECT_TRUE(frame->DateLineText().contains(QStringLiteral("05")));
    const bool moon = frame->VadCalendar1->ShowMoon();
    frame->MoonPhaseButton->click();
    EXPECT_NE(frame->VadCalendar1->ShowMoon(), moon);
    frame->TodayButtonClick();
    EXPECT_TRUE(frame->VadCalendar1->VadDate->IsToday());
    EXPECT_NEAR(callerDate.InputDateTime(), At(2024, 6, 15, 9, 30), 1e-6);
    EXPECT_EQ(closes, 0);
}

// In the almanac module a tap opens the day's page over the screen; coming
// back selects the day the page left in the caller's date.
TEST_F(MonthScreen, AlmanacPageOpensAndReturns)
{
    int shows = 0;
    TVadFrame::TNotify pageClose;
    MonthSeldayPageShow = [&](std::unique_ptr<TVadFrame> &Page, const TVadFrame::TNotify &DoClose) {
        if (!Page)
            Page = std::make_unique<TVadFrame>(TFrameShowType::Margin, 100, 100);
        ++shows;
        pageClose = DoClose;
    };
    Show(4);
    TapCell(frame->VadCalendar1->StartDayIndex + 2); // the 3rd
    EXPECT_EQ(shows, 1);
    ASSERT_TRUE(frame->SeldayFrame);
    EXPECT_FALSE(frame->DialogPanel->isVisible());
    EXPECT_TRUE(frame->NowEdit);
    EXPECT_NEAR(callerDate.InputDateTime(), At(2024, 6, 3, 9, 30), 1e-6);
    // The page stepped its date to the next day.
    callerDate.SetInputDateTime(At(2024, 6, 4, 9, 30));
    pageClose(frame->SeldayFrame.get());
    EXPECT_FALSE(frame->NowEdit);
    EXPECT_TRUE(frame->DialogPanel->isVisible());
    EXPECT_DOUBLE_EQ(frame->VadCalendar1->SelectDateTime(), VadEncodeDate(2024, 6, 4));
    EXPECT_EQ(closes, 0);
    TVadFrame *page = frame->SeldayFrame.get();
    TapCell(frame->VadCalendar1->StartDayIndex + 9);
    EXPECT_EQ(shows, 2);
    EXPECT_EQ(frame->SeldayFrame.get(), page); // created once
}

// The program's own daily page opens on the tapped day of the almanac date.
TEST_F(MonthScreen, AlmanacModuleOpensTheDailyPage)
{
    ASSERT_TRUE(soft->VadSelday);
    MonthSeldayPageShow = oldPageShow;
    soft->NowDidIriz = 4;
    TVadDate *d = soft->VadSelday->SeldayDate.get();
    d->SetInputDateTime(At(2024, 6, 15, 9, 30));
    frame->ShowFrame(QString(), d, [this](TVadFrame *) { ++closes; });
    frame->VadCalendar1->ShowUpdate();
    TapCell(frame->VadCalendar1->StartDayIndex + 2); // the 3rd
    ASSERT_NE(dynamic_cast<TSeldayFrame *>(frame->SeldayFrame.get()), nullptr);
    EXPECT_FALSE(frame->DialogPanel->isVisible());
    EXPECT_NEAR(d->InputDateTime(), At(2024, 6, 3, 9, 30), 1e-6);
    EXPECT_EQ(closes, 0);
}

// While a worker owns the shared engine, closing leaves its date alone.
TEST_F(MonthScreen, BusyEngineKeepsItsDate)
{
    Show(5);
    soft->VadCMDJ->MyCMDJ->CMDJDate->SetInputDateTime(At(2000, 1, 1));
    soft->VadCMDJBusy = true;
    TapCell(frame->VadCalendar1->StartDayIndex + 4);
    soft->VadCMDJBusy = false;
    EXPECT_EQ(closes, 1);
    EXPECT_NEAR(soft->VadCMDJ->MyCMDJ->CMDJDate->InputDateTime(), At(2000, 1, 1), 1e-6);
}

TEST_F(MonthScreen, DarkChartLookInvertsTheGrid)
{
    struct Case {
        int mode;
        bool on;
    } cases[] = {{0, false}, {1, true}};
    for (const Case &c : cases) {
        soft->SysOp->MpColorMode = c.mode;
        Show(30);
        EXPECT_EQ(frame->MpInvertEffect->isEnabled(), c.on);
        frame->Detach();
    }
}
