#include "almanac/dates/DatesFrame.h"
#include "almanac/dates/InputDateFrame.h"
#include "calendar/Date.h"
#include "calendar/DateEra.h"
#include "core/SoftSysOp.h"
#include "rules/FateFunc.h"
#include "ui/DialogHooks.h"
#include "ui/FrameHost.h"
#include "ui/VirtualKeyboard.h"
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace {
struct Keypad : ::testing::Test {
    std::unique_ptr<QWidget> window;
    TSysOp op;
    TDatesFrame *f = nullptr;
    TVadDate date;
    QStringList messages;

    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        f = new TDatesFrame(window.get());
        f->SysOp_ = &op;
        window->show();
        DialogHooks.ShowMessage = [this](QWidget *, const QString &T) { messages << T; };
    }
    void TearDown() override { DialogHooks.ShowMessage = nullptr; }
    void show(int DateType, int Y, int M, int D, int H, int EMonth = 0)
    {
        date.SetVadDate(DateType, Y, M, D, H, 30, 0, EMonth);
        op.LastInputDateType = DateType;
        f->VadDate_ = &date;
        f->OpToForm();
    }
    void type(const char *Digits)
    {
        for (const char *c = Digits; *c; ++c)
            f->SB[*c - '0']->click();
    }
    void enter(const char *Digits, QPushButton *Key)
    {
        type(Digits);
        Key->click();
    }
};
}

TEST_F(Keypad, RepublicAndCommonEraYears)
{
    op.TaiwanYear = true;
    show(1, 2020, 5, 6, 10);
    EXPECT_TRUE(f->YearTWLayout->isVisible());
    enter("113", f->YearTWSB);
    EXPECT_EQ(date.Year(), 2024);
    EXPECT_EQ(f->YearLabel->text(), QStringLiteral("2024"));
    EXPECT_EQ(f->YearTWLabel->text(), QStringLiteral("113"));
    EXPECT_EQ(f->NumText(), QString());
    // No year 0 of the Republic: 1911 is its year -1.
    enter("1911", f->YearSB);
    EXPECT_EQ(f->YearTWLabel->text(), QStringLiteral("-1"));
    enter("1912", f->YearSB);
    EXPECT_EQ(f->YearTWLabel->text(), QStringLiteral("1"));
    EXPECT_TRUE(messages.isEmpty()); // no era table

    op.TaiwanYear = false;
    f->OpToForm();
    EXPECT_FALSE(f->YearTWLayout->isVisible());
}

TEST_F(Keypad, EraMessageForYearsOfTheEraTable)
{
    TVadEra era(nullptr);
    TVadEra *saved = VadEra1;
    VadEra1 = &era;
    show(1, 2020, 5, 6, 10);
    enter("1850", f->YearSB);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("1850")));
    EXPECT_TRUE(messages[0].contains(era.EraFind(1, 1850).Era));
    EXPECT_FALSE(era.EraFind(1, 1850).Era.isEmpty());
    EXPECT_EQ(date.Year(), 1850);
    enter("2024", f->YearSB);
    EXPECT_EQ(messages.size(), 1);
    VadEra1 = saved;
}

TEST_F(Keypad, TypedNumberKeepsFourDigitsAndEmptyKeysDoNothing)
{
    show(1, 2020, 5, 6, 10);
    type("12345");
    EXPECT_EQ(f->NumText(), QStringLiteral("1234"));
    EXPECT_EQ(f->NumEdit->text(), QStringLiteral("1234"));
    f->ClearSB->click();
    EXPECT_EQ(f->NumText(), QString());
    const double before = date.DateTime();
    for (QPushButton *k : {f->YearSB, f->YearTWSB, f->MonthSB, f->DaySB, f->HourSB, f->MinuteSB})
        k->click();
    EXPECT_EQ(date.DateTime(), before);
}

TEST_F(Keypad, OutOfRangeValuesAreNormalisedByTheDate)
{
    struct Case {
        const char *digits;
        QPushButton *TDatesFrame::*key;
        int year, month, day, hour, minute;
    } cases[] = {
        {"13", &TDatesFrame::MonthSB, 2023, 12, 15, 10, 30},
        {"31", &TDatesFrame::DaySB, 2023, 2, 28, 10, 30},
        {"25", &TDatesFrame::HourSB, 2023, 2, 15, 23, 30},
        {"75", &TDatesFrame::MinuteSB, 2023, 2, 15, 10, 59},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.digits);
        show(1, 2023, 2, 15, 10);
        enter(c.digits, f->*c.key);
        EXPECT_EQ(date.Year(), c.year);
        EXPECT_EQ(date.Month(), c.month);
        EXPECT_EQ(date.Day(), c.day);
        EXPECT_EQ(date.Hour(), c.hour);
        EXPECT_EQ(date.Minute(), c.minute);
        EXPECT_EQ(f->MonthLabel->text().toInt(), c.month);
        EXPECT_EQ(f->DayLabel->text().toInt(), c.day);
        EXPECT_EQ(f->HourLabel->text().toInt(), c.hour);
        EXPECT_EQ(f->MinuteLabel->text().toInt(), c.minute);
    }
}

TEST_F(Keypad, LeapMonthBoxInLunarYearsWithThatLeapMonth)
{
    show(0, 2023, 2, 10, 10);
    EXPECT_TRUE(f->DateTypeSB0->isChecked());
    EXPECT_EQ(f->YearLabel->text(), QStringLiteral("2023"));
    EXPECT_EQ(f->MonthLabel->text(), QStringLiteral("02"));
    EXPECT_TRUE(f->EMonthChk->isVisible());
    EXPECT_FALSE(f->EMonthChk->isChecked());
    const double plain = date.DateTime();
    f->EMonthChk->setChecked(true);
    EXPECT_EQ(date.EMonth(), 1);
    EXPECT_EQ(date.Month_(), 2);
    EXPECT_EQ(date.Day_(), 10);
    EXPECT_NEAR(date.DateTime() - plain, 29, 1); // one lunar month later
    EXPECT_TRUE(f->EMonthChk->isChecked());
    // A month without a leap month, and the solar reading: no box.
    show(0, 2023, 3, 10, 10);
    EXPECT_FALSE(f->EMonthChk->isVisible());
    show(1, 2023, 2, 10, 10);
    EXPECT_FALSE(f->EMonthChk->isVisible());
}

TEST_F(Keypad, CalendarSwitchKeepsTheDigits)
{
    show(0, 2024, 3, 15, 10);
    const double lunar = date.DateTime();
    f->DateTypeSB1->click();
    EXPECT_EQ(op.LastInputDateType, 1);
    EXPECT_EQ(date.Year(), 2024);
    EXPECT_EQ(date.Month(), 3);
    EXPECT_EQ(date.Day(), 15);
    EXPECT_NE(date.DateTime(), lunar);
    EXPECT_EQ(f->DayLabel->text(), QStringLiteral("15"));
    f->DateTypeSB0->click();
    EXPECT_EQ(op.LastInputDateType, 0);
    EXPECT_EQ(date.Month_(), 3);
    EXPECT_EQ(date.Day_(), 15);
    EXPECT_NEAR(date.DateTime(), lunar, 1e-6);
}

TEST_F(Keypad, HourListAndToday)
{
    show(1, 2024, 3, 15, 10);
    EXPECT_EQ(f->HourCB->currentIndex(), int(HourToIndex(10, 0)));
    f->HourCB->setCurrentIndex(f->HourCB->currentIndex() + 1);
    EXPECT_EQ(date.Hour(), 12);
    EXPECT_EQ(f->HourLabel->text(), QStringLiteral("12"));
    f->TodaySB->click();
    EXPECT_TRUE(date.IsToday());
}

namespace {
struct DateDialog : ::testing::Test {
    std::unique_ptr<QWidget> window;
    std::unique_ptr<TPlainFrameHost> host;
    TSysOp op;
    int closed = 0;
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(640, 960);
        window->show();
        host = std::make_unique<TPlainFrameHost>(window.get());
        FrameHost_ = host.get();
        VKHandler->IsKeyboardShow = false;
    }
    void TearDown() override { FrameHost_ = nullptr; }
    void type(TInputDateFrame &F, const char *Digits, QPushButton *Key)
    {
        for (const char *c = Digits; *c; ++c)
            F.DatesFrame->SB[*c - '0']->click();
        Key->click();
    }
};
}

TEST_F(DateDialog, CancelLeavesTheHostDateAndOkHandsBackTheCopy)
{
    TVadDate hostDate;
    hostDate.SetVadDate(1, 1990, 6, 15, 8, 0, 0);
    hostDate.SetUseDateType(TUseDateType::TrueSun);
    const double before = hostDate.DateTime();
    TInputDateFrame f;
    f.DatesFrame->SysOp_ = &op;
    f.ShowFrame(QStringLiteral("出生日期"), &hostDate, [this](TVadFrame *) { ++closed; });
    EXPECT_EQ(f.CaptionLabel->text(), QStringLiteral("出生日期"));
    EXPECT_EQ(f.InputVadDate->UseDateType(), TUseDateType::Input);
    type(f, "2001", f.DatesFrame->YearSB);
    type(f, "3", f.DatesFrame->MonthSB);
    f.CancelButton->click();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(f.ModalResult, mrCancel);
    EXPECT_EQ(hostDate.DateTime(), before);
    EXPECT_EQ(f.InputVadDate->UseDateType(), TUseDateType::TrueSun);

    // Escape cancels too; then OK hands back the edited copy.
    f.ShowFrame(QString(), &hostDate, [this](TVadFrame *) { ++closed; });
    EXPECT_EQ(f.DatesFrame->YearLabel->text(), QStringLiteral("1990"));
    EXPECT_TRUE(host->SendKey(Qt::Key_Escape));
    EXPECT_EQ(closed, 2);
    f.ShowFrame(QString(), &hostDate, [this](TVadFrame *) { ++closed; });
    type(f, "2001", f.DatesFrame->YearSB);
    type(f, "3", f.DatesFrame->MonthSB);
    f.OkButton->click();
    EXPECT_EQ(f.ModalResult, mrOk);
    EXPECT_EQ(hostDate.DateTime(), before);
    EXPECT_EQ(f.InputVadDate->UseDateType(), TUseDateType::TrueSun);
    f.InputVadDate->SetUseDateType(TUseDateType::Input);
    EXPECT_EQ(f.InputVadDate->Year(), 2001);
    EXPECT_EQ(f.InputVadDate->Month(), 3);
    EXPECT_EQ(f.InputVadDate->Day(), 15);
    EXPECT_EQ(f.InputVadDate->Hour(), 8);
}
