/*
 * Tests date entry at two levels: the keypad frame by itself, and the dialog that wraps it. In
 * both, digit buttons build up a typed number and a value key then writes it into the date. The
 * Keypad tests read the result from the date, the labels and the notices found in the window. The
 * DateDialog tests open the dialog through a frame host and check what happens to the host's date
 * and the edited copy on cancel and OK. Globals such as the message hook, the era table and the
 * frame host are pointed at objects of the test and put back or cleared afterwards.
 */
#include "almanac/dates/DatesFrame.h"
#include "almanac/dates/InputDateFrame.h"
#include "calendar/Date.h"
#include "calendar/DateEra.h"
#include "core/SoftSysOp.h"
#include "foundation/Lang.h"
#include "rules/FateFunc.h"
#include "ui/DialogHooks.h"
#include "ui/FrameHost.h"
#include "ui/VirtualKeyboard.h"
#include <QtCore/QScopeGuard>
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
    std::unique_ptr<TVadLang> lang;

    void SetUp() override
    {
        lang = std::make_unique<TVadLang>(nullptr, QString());
        lang->SetLangID(0);
        window = std::make_unique<QWidget>();
        f = new TDatesFrame(window.get());
        f->SysOp_ = &op;
        window->show();
        // Collects message texts instead of opening a box, so tests can demand that none was asked
        // for.
        DialogHooks.ShowMessage = [this](QWidget *, const QString &T) { messages << T; };
    }
    // The hook captures this fixture, so it must not outlive it.
    void TearDown() override { DialogHooks.ShowMessage = nullptr; }
    // Puts a date into the form. DateType 0 reads the numbers as a lunar date, 1 as a solar one;
    // EMonth is 1 for a leap month. The minute is fixed at 30, which the expected values below
    // count on. The date and the calendar choice are set first because OpToForm fills the form
    // from them.
    void show(int DateType, int Y, int M, int D, int H, int EMonth = 0)
    {
        date.SetVadDate(DateType, Y, M, D, H, 30, 0, EMonth);
        op.LastInputDateType = DateType;
        f->VadDate_ = &date;
        f->OpToForm();
    }
    void type(const char *Digits)
    {
        // The digit's value is the index of its button, '7' clicking SB[7], so the text may hold
        // digits only. An empty text clicks nothing, which lets enter() press a value key alone.
        for (const char *c = Digits; *c; ++c)
            f->SB[*c - '0']->click();
    }
    void enter(const char *Digits, QPushButton *Key)
    {
        type(Digits);
        Key->click();
    }
    // The texts of the notices shown over the window so far, oldest first.
    QStringList notices() const
    {
        // Toasts are found by object name and their text is read from the accessible name of a
        // widget inside; widgets without one are skipped. Notices add up in the window, so tests
        // compare counts or look only at the new ones.
        QStringList out;
        for (const QWidget *t : window->findChildren<QWidget *>(QStringLiteral("ToastMainLayout")))
            for (const QWidget *box : t->findChildren<QWidget *>())
                if (!box->accessibleName().isEmpty())
                    out << box->accessibleName();
        return out;
    }
};
}

TEST_F(Keypad, RepublicAndCommonEraYears)
{
    op.TaiwanYear = true;
    show(1, 2020, 5, 6, 10);
    EXPECT_TRUE(f->YearTWLayout->isVisible());
    // 113 + 1911 = 2024. The key also uses up the typed number, so the next entry starts from
    // nothing.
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

    // Changing the option does not touch the form by itself; OpToForm has to run again to hide the
    // row.
    op.TaiwanYear = false;
    f->OpToForm();
    EXPECT_FALSE(f->YearTWLayout->isVisible());
}

// The era of a year is told in a notice that takes no taps, with a
// correction of the same entry in the same notice.
TEST_F(Keypad, EraNoticeForYearsOfTheEraTable)
{
    TVadEra era(nullptr);
    // Declared after era, so it runs before era is destroyed and VadEra1 never points at a dead
    // table. It also runs when an ASSERT leaves the test early.
    const auto restore = qScopeGuard([saved = VadEra1] { VadEra1 = saved; });
    VadEra1 = &era;
    show(1, 2020, 5, 6, 10);
    enter("1850", f->YearSB);
    QStringList told = notices();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("1850")));
    // An empty era name would be contained in any text, so this keeps the next check meaningful.
    EXPECT_FALSE(era.EraFind(1, 1850).Era.isEmpty());
    EXPECT_TRUE(told[0].contains(era.EraFind(1, 1850).Era));
    EXPECT_EQ(date.Year(), 1850);
    // 2024 adds no notice; the one counted is still that of 1850.
    enter("2024", f->YearSB);
    EXPECT_EQ(notices().size(), 1);

    show(1, 2024, 2, 29, 10);
    // 1900 is no leap year, so 29 February becomes the 28th. The count goes from one to two, not
    // three, because era and correction share a notice.
    enter("1900", f->YearSB);
    told = notices();
    ASSERT_EQ(told.size(), 2);
    EXPECT_TRUE(told[1].contains(era.EraFind(1, 1900).Era));
    EXPECT_TRUE(told[1].contains(QStringLiteral("1900/02/28")));
    EXPECT_TRUE(messages.isEmpty());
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
    // A key pressed with nothing typed must not be taken as an entry of 0.
    for (QPushButton *k : {f->YearSB, f->YearTWSB, f->MonthSB, f->DaySB, f->HourSB, f->MinuteSB})
        k->click();
    EXPECT_EQ(date.DateTime(), before);
}

TEST_F(Keypad, OutOfRangeValuesAreNormalisedByTheDate)
{
    // Each row types one value past its limit. The value stops at the limit and carries nothing
    // over: minute 75 gives 59 with the hour still 10, and day 31 gives 28 in February 2023.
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
        // Compared as numbers, so a leading zero such as "02" does not matter.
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
    // Ticking the box alone moves the date into the leap month; no value key is needed.
    f->EMonthChk->setChecked(true);
    EXPECT_EQ(date.EMonth(), 1);
    // Month_() and Day_() give the lunar numbers, while Month() and Day() give the solar ones.
    EXPECT_EQ(date.Month_(), 2);
    EXPECT_EQ(date.Day_(), 10);
    // A lunar month has 29 or 30 days, and 29 with a margin of 1 takes both.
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
    // The numbers 2024/3/15 stay and are read as a solar date, so they now name another day; that
    // is why DateTime() must differ although the labels do not.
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
    // Switching back must return to the same moment; the margin is in days, a little under a tenth
    // of a second.
    EXPECT_NEAR(date.DateTime(), lunar, 1e-6);
}

TEST_F(Keypad, HourListAndToday)
{
    show(1, 2024, 3, 15, 10);
    EXPECT_EQ(f->HourCB->currentIndex(), int(HourToIndex(10, 0)));
    // Here one row down is a double-hour, from 10 to 12.
    f->HourCB->setCurrentIndex(f->HourCB->currentIndex() + 1);
    EXPECT_EQ(date.Hour(), 12);
    EXPECT_EQ(f->HourLabel->text(), QStringLiteral("12"));
    f->TodaySB->click();
    EXPECT_TRUE(date.IsToday());
}

// A date the keypad cannot keep is changed to the nearest it can, and a notice
// in the interface language says what it became; a date it keeps says nothing.
TEST_F(Keypad, CorrectedDateIsToldInTheInterfaceLanguage)
{
    // Rows the keypad can keep expect no notice; the others expect exactly one. Years are held to
    // 1 to 3000, so 9999 becomes 3000 and 0 becomes 1. A null shown leaves the labels unpinned, as
    // in the lunar row: no lunar month has 31 days, and the row only asks that the change be told.
    struct Case {
        const char *name;
        int dateType, year, month, day;
        const char *digits; // empty: the key alone
        QPushButton *TDatesFrame::*key;
        const char *shown; // the labels afterwards
        bool told;
    } cases[] = {
        {"a leap day of a leap year", 1, 2024, 2, 10, "29", &TDatesFrame::DaySB, "2024/02/29 10:30", false},
        {"29 February 1900", 1, 2024, 2, 29, "1900", &TDatesFrame::YearSB, "1900/02/28 10:30", true},
        {"year 9999", 1, 2024, 5, 6, "9999", &TDatesFrame::YearSB, "3000/05/06 10:30", true},
        {"year 0", 1, 2024, 5, 6, "0", &TDatesFrame::YearSB, "0001/05/06 10:30", true},
        {"month 13", 1, 2023, 2, 15, "13", &TDatesFrame::MonthSB, "2023/12/15 10:30", true},
        {"hour 25", 1, 2023, 2, 15, "25", &TDatesFrame::HourSB, "2023/02/15 23:30", true},
        {"a day the month has", 1, 2023, 3, 15, "31", &TDatesFrame::DaySB, "2023/03/31 10:30", false},
        {"31 read as a lunar day", 1, 2024, 1, 31, "", &TDatesFrame::DateTypeSB0, nullptr, true},
    };
    struct Language {
        int id;
        const char *phrase; // a word of the notice in that language
    } languages[] = {{0, "已改為"}, {1, "已改为"}, {3, "changed"}};
    for (const Language &l : languages) {
        TVadLang lang(nullptr, QString());
        ASSERT_TRUE(lang.SetLangID(l.id));
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + " / language " + std::to_string(l.id));
            // Also sets the calendar again, because the last row of the previous language leaves
            // the frame on the lunar one.
            show(c.dateType, c.year, c.month, c.day, 10);
            // Taken after show() and before the entry, so that mid(before) below holds only what
            // this entry caused.
            const qsizetype before = notices().size();
            enter(c.digits, f->*c.key);
            const QString labels = f->YearLabel->text() + u'/' + f->MonthLabel->text() + u'/' + f->DayLabel->text() +
                                   u' ' + f->HourLabel->text() + u':' + f->MinuteLabel->text();
            if (c.shown) {
                EXPECT_EQ(labels, QString::fromUtf8(c.shown));
            }
            const QStringList told = notices().mid(before);
            if (!c.told) {
                EXPECT_TRUE(told.isEmpty()) << told.join(u'|').toStdString();
                continue;
            }
            ASSERT_EQ(told.size(), 1);
            // The notice must quote the date just as the labels show it, for example "1900/02/28
            // 10:30". This holds for the lunar row too, whose labels are not compared above.
            EXPECT_TRUE(told[0].contains(labels)) << told[0].toStdString();
            EXPECT_TRUE(told[0].contains(QString::fromUtf8(l.phrase))) << told[0].toStdString();
            EXPECT_TRUE(messages.isEmpty());
        }
    }
}

namespace {
struct DateDialog : ::testing::Test {
    std::unique_ptr<QWidget> window;
    // Declared after window, so it is destroyed before the widget it was built on.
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
        // A global flag, set here so that the test does not depend on how an earlier one left it.
        VKHandler->IsKeyboardShow = false;
    }
    // The host dies with the fixture, so the global pointer is cleared first. The dialog is a
    // local of the test body and is already gone by then.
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
    // A setting other than Input, so the test can see the dialog switch its copy to Input for
    // editing and put TrueSun back on closing.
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
    // Exact equality is right here: the edits go to the dialog's own copy, so the host's value is
    // not recomputed.
    EXPECT_EQ(hostDate.DateTime(), before);
    EXPECT_EQ(f.InputVadDate->UseDateType(), TUseDateType::TrueSun);

    // Escape cancels too; then OK hands back the edited copy.
    f.ShowFrame(QString(), &hostDate, [this](TVadFrame *) { ++closed; });
    // 1990 again, not the 2001 typed before: each opening fills the copy from the host date, so a
    // cancelled edit is dropped.
    EXPECT_EQ(f.DatesFrame->YearLabel->text(), QStringLiteral("1990"));
    EXPECT_TRUE(host->SendKey(Qt::Key_Escape));
    EXPECT_EQ(closed, 2);
    f.ShowFrame(QString(), &hostDate, [this](TVadFrame *) { ++closed; });
    type(f, "2001", f.DatesFrame->YearSB);
    type(f, "3", f.DatesFrame->MonthSB);
    f.OkButton->click();
    EXPECT_EQ(f.ModalResult, mrOk);
    // OK does not write to the host date either; the caller has to take the result from
    // InputVadDate.
    EXPECT_EQ(hostDate.DateTime(), before);
    EXPECT_EQ(f.InputVadDate->UseDateType(), TUseDateType::TrueSun);
    // The copy is back on TrueSun, so it is switched to Input before its fields are compared with
    // the typed numbers. Only year and month were typed; day 15 and hour 8 come from the host
    // date.
    f.InputVadDate->SetUseDateType(TUseDateType::Input);
    EXPECT_EQ(f.InputVadDate->Year(), 2001);
    EXPECT_EQ(f.InputVadDate->Month(), 3);
    EXPECT_EQ(f.InputVadDate->Day(), 15);
    EXPECT_EQ(f.InputVadDate->Hour(), 8);
}
