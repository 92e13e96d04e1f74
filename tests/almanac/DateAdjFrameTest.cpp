/*
 * Drives the date-stepping callout with real clicks while the frame edits a TVadDate it holds by
 * pointer. The fixture points the four frame events at lists that keep each sender, so a test can
 * tell which button raised an event and how often. Step buttons are compared with the same step
 * made directly on a second date. The other tests cover the buttons that leave the work to the
 * host, the opacity bar, and taps on and around the callout.
 */
#include "almanac/dates/DateAdjFrame.h"
#include "calendar/Date.h"
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <gtest/gtest.h>
#include <memory>

namespace {
struct Callout : ::testing::Test {
    std::unique_ptr<QWidget> page;
    // A child of page, which deletes it; it is not freed here.
    TDateAdjFrame *f = nullptr;
    TVadDate date;
    QList<QObject *> updates, inputs, saves, births;

    void SetUp() override
    {
        page = std::make_unique<QWidget>();
        page->resize(400, 700);
        f = new TDateAdjFrame(page.get());
        f->resize(page->size());
        f->VadDate_ = &date;
        f->FOnUpdate = [this](QObject *S) { updates << S; };
        f->FOnInputDate = [this](QObject *S) { inputs << S; };
        f->FOnSave = [this](QObject *S) { saves << S; };
        f->FOnSrcBir = [this](QObject *S) { births << S; };
        page->show();
        // The frame shares this object, so a date set after the wiring still reaches it. The 31st
        // makes a month step meet a shorter month and a day step cross into February.
        date.SetVadDate(1, 2023, 1, 31, 10, 0, 0);
    }
};
}

TEST_F(Callout, StepsFollowTheDateAndRaiseTheUpdate)
{
    // One row per button. A null step marks the hour rows, where the sign of hours picks IncHour
    // or DecHour.
    struct Case {
        QPushButton *TDateAdjFrame::*button;
        void (TVadDate::*step)();
        int hours; // IncHour/DecHour take the double-hour
    } cases[] = {
        {&TDateAdjFrame::IncYearSB, &TVadDate::IncYear, 0},  {&TDateAdjFrame::DecYearSB, &TVadDate::DecYear, 0},
        {&TDateAdjFrame::IncMonthSB, &TVadDate::IncMonth, 0}, {&TDateAdjFrame::DecMonthSB, &TVadDate::DecMonth, 0},
        {&TDateAdjFrame::IncDaySB, &TVadDate::IncDay, 0},    {&TDateAdjFrame::DecDaySB, &TVadDate::DecDay, 0},
        {&TDateAdjFrame::IncHourSB, nullptr, 2},             {&TDateAdjFrame::DecHourSB, nullptr, -2},
    };
    for (const Case &c : cases) {
        QPushButton *b = f->*c.button;
        SCOPED_TRACE(b->objectName().toStdString());
        // Set again for each row so that steps do not add up. The expected date takes the same
        // step by a direct call, so month-end handling is left to TVadDate and not written out
        // here.
        date.SetVadDate(1, 2023, 1, 31, 10, 0, 0);
        TVadDate expected;
        expected.Assign(date);
        if (c.step)
            (expected.*c.step)();
        else if (c.hours > 0)
            expected.IncHour(c.hours);
        else
            expected.DecHour(-c.hours);
        // Emptied just before the click, so the count below is of this click alone.
        updates.clear();
        b->click();
        EXPECT_DOUBLE_EQ(date.DateTime(), expected.DateTime());
        ASSERT_EQ(updates.size(), 1);
        EXPECT_EQ(updates[0], b);
    }
    // 31 January plus a month is what the date itself makes of it.
    date.SetVadDate(1, 2023, 1, 31, 10, 0, 0);
    f->IncMonthSB->click();
    EXPECT_EQ(date.Month(), 2);
    EXPECT_LE(date.Day(), 28);
}

TEST_F(Callout, TwoHourStepsBackRaiseTwoUpdates)
{
    updates.clear();
    // Each click takes off two hours, 10 to 8 to 6, so the day stays the 31st; the two updates
    // must not be merged into one.
    f->DecHourSB->click();
    f->DecHourSB->click();
    EXPECT_EQ(date.Day(), 31);
    EXPECT_EQ(date.Hour(), 6);
    EXPECT_EQ(updates.size(), 2);
}

TEST_F(Callout, HostButtonsOnlyRaiseTheirEvents)
{
    const double before = date.DateTime();
    f->InputDateSB->click();
    f->SaveSB->click();
    f->SrcBirSB->click();
    EXPECT_EQ(inputs, QList<QObject *>{f->InputDateSB});
    EXPECT_EQ(saves, QList<QObject *>{f->SaveSB});
    EXPECT_EQ(births, QList<QObject *>{f->SrcBirSB});
    EXPECT_TRUE(updates.isEmpty());
    EXPECT_EQ(date.DateTime(), before);
    // Unlike the three buttons above, this one changes the date itself and raises the update. The
    // list was empty until here, so the single entry is its own.
    f->TodaySB->click();
    EXPECT_TRUE(date.IsToday());
    EXPECT_EQ(updates.size(), 1);
}

TEST_F(Callout, OpacityAndTapsAroundTheCallout)
{
    f->OpacityTrackBar->setValue(20);
    EXPECT_DOUBLE_EQ(f->CalloutOpacity(), 0.2);
    f->OpacityTrackBar->setValue(5); // the bar stops at 20
    EXPECT_DOUBLE_EQ(f->CalloutOpacity(), 0.2);
    // From 31 January to 1 February. One entry afterwards also shows that moving the opacity bar
    // raised no update.
    f->IncDaySB->click();
    EXPECT_EQ(updates.size(), 1);
    EXPECT_EQ(date.Month(), 2);

    // A tap on the callout between its buttons leaves it shown.
    QTest::mouseClick(f->FlowCalloutRectangle, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(f->isVisible());
    // A tap on the area around it hides it, with no event.
    QTest::mouseClick(f->FlowBackRectangle, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(f->isVisible());
    // Still the entry from the day step: neither tap added one.
    EXPECT_EQ(updates.size(), 1);
    EXPECT_TRUE(inputs.isEmpty() && saves.isEmpty() && births.isEmpty());
}
