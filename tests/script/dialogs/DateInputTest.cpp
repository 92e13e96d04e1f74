// The month picker and the date-range dialog, alone and through the runner.
#include "DialogsFixture.h"
#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "charts/calendar/Calendar.h"
#include "charts/calendar/CalendarFG.h"
#include "rules/FateFunc.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "script/dialogs/InputDateRange.h"
#include "script/dialogs/InputMonth.h"
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpinBox>

namespace {

using DateInput = DialogsFixture;

// Builds the caption the picker should show from Year() and Month(), the solar values, so the
// expectation stays solar even while the picker works in the lunar calendar. 1 March 2024 gives
// "2024龍年3月".
QString caption(const TVadDate &d)
{
    return QString::number(d.Year()) + Bir12Str[d.Bir12] + U8("年") + QString::number(d.Month()) + U8("月");
}

// The expected date comes from the same SetVadDate call with day 30, so the test pins that the
// picker and the date class agree on the normalised day, without naming that day itself.
TEST_F(DateInput, SolarPickerNormalisesAnImpossibleDayAndAnswersIt)
{
    run("設定:Y=2024\n設定:M=2\n設定:D=30\n設定:H=10\n輸入:陽曆日期='選日',Y,M,D,H\n 標題:k\n  ok\n");
    // ProgRun returns while the dialog is open; the script stays suspended at the input command
    // until OK or cancel.
    ASSERT_TRUE(prog->NowInput());
    auto *f = dynamic_cast<TInputMonthFrame *>(input->InputMonthFrame.data());
    ASSERT_TRUE(f && f->isVisible());
    TVadDate want;
    want.SetVadDate(1, 2024, 2, 30, 10, 0, 0, 0);
    const TVadDate &d = f->PickedDate();
    EXPECT_EQ(d.InputDateTime(), want.InputDateTime());
    // The script's caption gives way to the year, its animal and the month.
    EXPECT_EQ(f->CaptionLabel->text(), caption(want));
    EXPECT_TRUE(f->CaptionLabel->text().startsWith(U8("2024龍年")));
    // The label pads the day to two digits, so day 1 is looked for as "01".
    EXPECT_TRUE(f->DateLabel1->text().contains(QString::number(want.Day()).rightJustified(2, u'0')));
    EXPECT_EQ(f->HourPopupBox->currentIndex(), HourToIndex(10, 0));
    ok();
    EXPECT_FALSE(prog->NowInput());
    // OK writes the normalised parts over the script's own 2024, 2 and 30, each into its own
    // variable.
    EXPECT_EQ(var("Y"), QString::number(want.Year()));
    EXPECT_EQ(var("M"), QString::number(want.Month()));
    EXPECT_EQ(var("D"), QString::number(want.Day()));
    EXPECT_EQ(var("H"), U8("10"));
    EXPECT_EQ(prog->DocResult, U8("ok"));
}

// The fifth variable, E, carries the leap flag in and out: 1 means the second of two lunar months
// with the same number. Lunar 2020 has such a fourth month.
TEST_F(DateInput, LunarPickerKeepsTheLeapFlagAndStaysLunarAcrossAMonthStep)
{
    const char *script = "設定:Y=2020\n設定:M=4\n設定:D=10\n設定:H=10\n設定:E=1\n"
                         "輸入:陰曆日期='選日',Y,M,D,H,E\n";
    run(script);
    auto *f = dynamic_cast<TInputMonthFrame *>(input->InputMonthFrame.data());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->DateType, 0);
    EXPECT_EQ(f->PickedDate().EMonth(), 1);
    EXPECT_TRUE(f->DateLabel0->text().contains(EMonthStr[1]));
    ok();
    EXPECT_EQ(var("Y") + u'-' + var("M") + u'-' + var("D") + u'-' + var("H") + u'-' + var("E"),
              U8("2020-4-10-10-1"));

    // One month on: the answer is still the lunar date, now without the leap flag.
    run(script);
    ASSERT_EQ(input->InputMonthFrame.data(), f); // reused
    const int solarBefore = f->PickedDate().Month();
    // The button steps the solar month, and % 12 + 1 wraps December to January. Leap 4-10 of lunar
    // 2020 is 1 June, so one step leads into July, which falls in lunar month 5 and has no leap
    // flag.
    f->IncMonthButton->click();
    const TVadDate &d = f->PickedDate();
    EXPECT_EQ(d.Month(), solarBefore % 12 + 1);
    EXPECT_EQ(f->CaptionLabel->text(), caption(d));
    EXPECT_EQ(f->DateType, 0);
    // The lunar parts are copied out before OK because d refers to the frame's own live date.
    const int y = d.Year_(), m = d.Month_(), dd = d.Day_();
    ok();
    EXPECT_EQ(var("Y"), QString::number(y));
    EXPECT_EQ(var("M"), QString::number(m));
    EXPECT_EQ(var("D"), QString::number(dd));
    EXPECT_EQ(var("E"), U8("0"));
    EXPECT_EQ(m, 5);
}

TEST_F(DateInput, PickerButtonsHourListAndStrip)
{
    run("輸入:陽曆日期='x',Y,M,D,H\n");
    auto *f = dynamic_cast<TInputMonthFrame *>(input->InputMonthFrame.data());
    ASSERT_TRUE(f);
    // This is the date object the calendar itself works on, so setting it here gives the buttons a
    // known start without going through the script.
    TVadDate &d = *f->VadCalendar1->VadDate;
    d.SetVadDate(1, 2023, 12, 31, 8, 0, 0, 0);
    f->IncYearButton->click();
    EXPECT_EQ(d.Year(), 2024);
    // Going back from 31 December must end in November, which has only 30 days; a day 31 carried
    // over would spill back into December.
    f->DecMonthButton->click();
    EXPECT_EQ(d.Month(), 11);
    f->DecYearButton->click();
    EXPECT_EQ(d.Year(), 2023);
    EXPECT_EQ(f->CaptionLabel->text(), caption(d));
    f->HourPopupBox->setCurrentIndex(HourToIndex(14, 0));
    EXPECT_EQ(d.Hour(), IndexToHour(HourToIndex(14, 0), 0));
    f->TodayButton->click();
    EXPECT_TRUE(d.IsToday());
    // A tap on the tool bar shows the stem-branch strip on the picked date; another hides it.
    EXPECT_TRUE(f->VadCalendarFG1->isHidden());
    QTest::mouseClick(f->CaptionLabel, Qt::LeftButton);
    EXPECT_FALSE(f->VadCalendarFG1->isHidden());
    // The strip points at the picker's own date object, not at a copy, so both follow the same
    // date.
    EXPECT_EQ(f->VadCalendarFG1->VadDate_, &d);
    QTest::mouseClick(f->CaptionLabel, Qt::LeftButton);
    EXPECT_TRUE(f->VadCalendarFG1->isHidden());
    // The five buttons share the row.
    EXPECT_EQ(f->DecYearButton->width(), f->IncYearButton->width());
    // QRect::right() is left + width - 1, so this lets neighbouring buttons touch and share at
    // most one pixel column.
    EXPECT_LT(f->DecYearButton->geometry().right(), f->DecMonthButton->geometry().left() + 1);
    cancel();
    // The script never set Y, so after a cancel it must still be undefined.
    EXPECT_EQ(var("Y"), U8("<none>"));
}

TEST_F(DateInput, ATappedDayIsPickedAndShown)
{
    run("設定:Y=2024\n設定:M=6\n設定:D=3\n設定:H=9\n輸入:陽曆日期='x',Y,M,D,H\n");
    auto *f = dynamic_cast<TInputMonthFrame *>(input->InputMonthFrame.data());
    ASSERT_TRUE(f);
    TVadCalendarMonth *cal = f->VadCalendar1;
    // The cell size is needed to find where to click, so the calendar is updated first and a zero
    // width stops the test.
    cal->ShowUpdate();
    ASSERT_GT(cal->DayWidth, 0);
    const QString before = f->DateLabel1->text();
    // StartDayIndex is the cell of the 1st, so day n lies n - 1 cells further on.
    const QRectF cell = cal->IndexRect(cal->StartDayIndex + 19, RetinaScale); // the 20th
    QTest::mouseClick(cal, Qt::LeftButton, Qt::NoModifier, cell.center().toPoint());
    EXPECT_EQ(f->PickedDate().Day(), 20);
    // A tap changes the day only; the hour given by the script is kept.
    EXPECT_EQ(f->PickedDate().Hour(), 9);
    EXPECT_NE(f->DateLabel1->text(), before);
    EXPECT_TRUE(f->DateLabel1->text().contains(U8("20")));
    ok();
    EXPECT_EQ(var("M") + u'-' + var("D") + u'-' + var("H"), U8("6-20-9"));
}

TEST_F(DateInput, RangeThroughTheRunnerPutsTheEarlierDateFirst)
{
    const double may = VadEncodeDate(2024, 5, 1), march = VadEncodeDate(2024, 3, 1);
    // The steps of run() are spelled out here because A and B must be set after the variables are
    // cleared and before the script starts.
    prog->LoadFromText(QStringLiteral("輸入:陽曆範圍='範圍',A,B\n 標題:k\n  ok\n"));
    prog->ProgClearVar();
    prog->ProgSetVarText(U8("A"), QString::number(may));
    prog->ProgSetVarText(U8("B"), QString::number(march));
    prog->ProgRun(false);
    ASSERT_TRUE(prog->NowInput());
    auto *f = dynamic_cast<TInputDateRangeFrame *>(input->InputDateRangeFrame.data());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->GetDateType(), 1);
    EXPECT_TRUE(f->HourGroup->isHidden());
    // The fields show the dates in the order given, May and then March; they are put in order only
    // when the answer is written.
    EXPECT_EQ(f->MonthEdit1->value(), 5);
    EXPECT_EQ(f->MonthEdit2->value(), 3);
    ok();
    EXPECT_FALSE(prog->NowInput());
    EXPECT_EQ(var("A").toDouble(), march);
    EXPECT_EQ(var("B").toDouble(), may);
    TProgValue v;
    // Besides A and B the answer sets a variable that names the calendar used, so a script can
    // tell how the range was chosen.
    ASSERT_TRUE(prog->ProgFindVar(ProgDateRangeStr[0], v));
    EXPECT_EQ(v.toText(), DateTypeStr[1]);
    EXPECT_EQ(prog->DocResult, U8("ok"));

    // Lunar with hours: the hour group shows and the answer names the lunar calendar.
    prog->LoadFromText(QStringLiteral("輸入:陰曆範圍年月日時='範圍',A,B\n"));
    // The variables are not cleared this time, so A and B still hold the ordered dates from the
    // first answer.
    prog->ProgRun(false);
    ASSERT_TRUE(prog->NowInput());
    EXPECT_FALSE(f->HourGroup->isHidden());
    EXPECT_EQ(f->GetDateType(), 0);
    ok();
    ASSERT_TRUE(prog->ProgFindVar(ProgDateRangeStr[0], v));
    EXPECT_EQ(v.toText(), DateTypeStr[0]);
}

// Drives the range dialog directly, without a script. The frame is made after the base has set up
// the host and destroyed before the base takes it down, so it never outlives the host.
struct RangeFrame : DialogsFixture {
    std::unique_ptr<TInputDateRangeFrame> f;
    void SetUp() override
    {
        DialogsFixture::SetUp();
        f = std::make_unique<TInputDateRangeFrame>(nullptr);
    }
    void TearDown() override
    {
        f.reset();
        DialogsFixture::TearDown();
    }
};

TEST_F(RangeFrame, LeapBoxOnlyForTheLeapMonthInTheLunarCalendar)
{
    // 2020 has a leap fourth month.
    f->Init(U8("x"), 0, VadEncodeDate(2020, 7, 1), VadEncodeDate(2020, 9, 1));
    f->YearEdit1->setValue(2020);
    const struct {
        int Month;
        bool Leap;
    } cases[] = {{4, true}, {5, false}, {3, false}, {4, true}};
    // QSpinBox signals only a changed value. 1 July 2020 lies in lunar month 5 and no two
    // neighbouring rows repeat a month, so each row triggers an update. The last row checks that
    // the box comes back.
    for (const auto &c : cases) {
        f->MonthEdit1->setValue(c.Month);
        EXPECT_EQ(!f->EMChk1->isHidden(), c.Leap) << c.Month;
    }
    f->EMChk1->setChecked(true);
    EXPECT_EQ(f->VadDate1->EMonth(), 1);
    EXPECT_EQ(f->VadDate1->Month_(), 4);
    // A box left checked on a month without a leap twin is not taken.
    f->MonthEdit1->setValue(5);
    EXPECT_EQ(f->VadDate1->EMonth(), 0);
    EXPECT_EQ(f->VadDate1->Month_(), 5);
    // The solar calendar has no leap boxes.
    f->MonthEdit1->setValue(4);
    f->DateTypeSB1->click();
    EXPECT_TRUE(f->EMChk1->isHidden());
    EXPECT_FALSE(f->EMChk1->isChecked());
}

// Switching the calendar must leave the two date values untouched and only refill the fields with
// the year, month and day of the other calendar.
TEST_F(RangeFrame, CalendarSwitchShowsTheSameDatesInTheOtherCalendar)
{
    f->Init(U8("x"), 1, VadEncodeDate(2024, 3, 1), VadEncodeDate(2024, 5, 1));
    const double d1 = f->Date1(), d2 = f->Date2();
    f->DateTypeSB0->click();
    EXPECT_EQ(f->GetDateType(), 0);
    EXPECT_EQ(f->Date1(), d1);
    EXPECT_EQ(f->Date2(), d2);
    EXPECT_EQ(f->YearEdit1->value(), f->VadDate1->Year_());
    EXPECT_EQ(f->MonthEdit1->value(), f->VadDate1->Month_());
    EXPECT_EQ(f->DayEdit1->value(), f->VadDate1->Day_());
    EXPECT_EQ(f->MonthEdit2->value(), f->VadDate2->Month_());
}

TEST_F(RangeFrame, QuickSetWholeYearInBothCalendars)
{
    f->Init(U8("x"), 1, VadEncodeDate(2024, 6, 15), VadEncodeDate(2024, 6, 20));
    f->FastSetPopupBox->setCurrentIndex(0);
    EXPECT_EQ(f->Date1(), VadEncodeDate(2024, 1, 1));
    EXPECT_EQ(f->Date2(), VadEncodeDate(2024, 12, 31));
    EXPECT_EQ(f->DayEdit2->value(), 31);

    // Lunar 2024 runs from 2024-02-10 to the day before 2025-01-29.
    f->DateTypeSB0->click();
    // The switch clears the quick choice, which also makes picking row 0 again below a real change
    // that the combo box signals.
    EXPECT_EQ(f->FastSetPopupBox->currentIndex(), -1);
    EXPECT_EQ(f->YearEdit1->value(), 2023); // 2024-01-01 lies in lunar 2023
    f->YearEdit1->setValue(2024);
    f->FastSetPopupBox->setCurrentIndex(0);
    EXPECT_EQ(f->Date1(), VadEncodeDate(2024, 2, 10));
    EXPECT_EQ(f->Date2(), VadEncodeDate(2025, 1, 28));
    EXPECT_EQ(f->YearEdit1->value(), 2024);
    EXPECT_EQ(f->MonthEdit1->value(), 1);
    EXPECT_EQ(f->DayEdit1->value(), 1);
    EXPECT_EQ(f->YearEdit2->value(), 2024);
    // Lunar 2024 has no leap month, so its last day, 28 January 2025, still belongs to month 12 of
    // 2024.
    EXPECT_EQ(f->MonthEdit2->value(), 12);
}

// Row k of the quick list stands for k times 30 days, not for calendar months. Thirty days after
// 31 January 2024 is 1 March, past the whole of February; the start also carries a time of day,
// 10:00, which must not disturb the difference.
TEST_F(RangeFrame, QuickSetMonthsAreThirtyDaysEach)
{
    f->Init(U8("x"), 3, VadEncodeDate(2024, 1, 31) + 10 / 24.0, VadEncodeDate(2024, 2, 1));
    for (int k = 1; k <= 6; ++k) {
        f->FastSetPopupBox->setCurrentIndex(k);
        EXPECT_DOUBLE_EQ(f->Date2() - f->Date1(), 30.0 * k) << k;
    }
    f->FastSetPopupBox->setCurrentIndex(3); // 三個月
    EXPECT_EQ(f->FastSetPopupBox->currentText(), U8("三個月"));
    EXPECT_DOUBLE_EQ(f->Date2() - f->Date1(), 90.0);
}

TEST_F(RangeFrame, StartYearRaisesTheEndYearAndClearsTheQuickSet)
{
    f->Init(U8("x"), 1, VadEncodeDate(2024, 3, 1), VadEncodeDate(2025, 3, 1));
    f->FastSetPopupBox->setCurrentIndex(1);
    // Refills the fields from the dates, so the end year field shows the quick choice before the
    // start year is moved.
    f->OpToForm();
    f->YearEdit1->setValue(2030);
    EXPECT_EQ(f->YearEdit2->value(), 2030);
    EXPECT_EQ(f->VadDate2->Year(), 2030);
    EXPECT_EQ(f->FastSetPopupBox->currentIndex(), -1);
    // Plus and minus step the field; the end cannot go below the start.
    f->findChild<QPushButton *>(QStringLiteral("YearEdit2DelSB"))->click();
    EXPECT_EQ(f->YearEdit2->value(), 2030);
    f->findChild<QPushButton *>(QStringLiteral("YearEdit2AddSB"))->click();
    EXPECT_EQ(f->VadDate2->Year(), 2031);
    // An impossible day is normalised in the date, shown only after the next fill.
    f->MonthEdit1->setValue(2);
    f->DayEdit1->setValue(31);
    TVadDate want;
    // The hour is taken from the frame's date so that the comparison turns on the day alone.
    want.SetVadDate(1, 2030, 2, 31, f->VadDate1->Hour(), 0, 0, 0);
    EXPECT_EQ(f->Date1(), want.InputDateTime());
    EXPECT_EQ(f->DayEdit1->value(), 31);
}

} // namespace
