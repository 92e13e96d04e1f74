// Host state published as script variables, and the flow-range dialog.
#include "DialogsFixture.h"
#include "calendar/Date.h"
#include "engines/FateBase.h"
#include "script/dialogs/InputFlow.h"
#include "script/dialogs/ProgHostVar.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QSpinBox>

namespace {

using HostVar = DialogsFixture;

// Each array keeps its last index in the plain name and its items in name[i]: two people give 1,
// nobody gives -1. With nobody, only the name array is written.
TEST_F(HostVar, OccupantsBecomeArrays)
{
    std::vector<std::unique_ptr<TMyData>> people;
    prog->ProgSetVarValue(U8("人員生日"), TProgValue::FromInt(99));
    SetHouseVar(*prog, people);
    EXPECT_EQ(var("人員姓名"), U8("-1"));
    EXPECT_EQ(var("人員生日"), U8("99")); // left as it was
    EXPECT_EQ(var("人員性別"), U8("<none>"));

    for (const char *name : {"O'Neil", "王#{1}#"}) {
        auto d = std::make_unique<TMyData>();
        d->NameSrc = U8(name);
        // size() is read before the push, so it equals the index of the new person: sexes 0 and 1,
        // tags 7 and 6.
        d->Sex = int(people.size());
        d->Tag = 7 - int(people.size());
        d->FateDate->SetInputDateTime(738000.25 + double(people.size()));
        people.push_back(std::move(d));
    }
    SetHouseVar(*prog, people);
    EXPECT_EQ(var("人員姓名"), U8("1"));
    // Apostrophes are removed, since they delimit strings in the script language.
    EXPECT_EQ(var("人員姓名[0]"), U8("ONeil"));
    EXPECT_EQ(var("人員姓名[1]"), U8("王#{1}#")); // stored, never run
    EXPECT_EQ(var("人員性別[1]"), U8("1"));
    EXPECT_EQ(var("人員命卦[0]"), U8("7"));
    // Read as a number through Parse, so the comparison does not depend on how a date is written
    // out as text.
    EXPECT_EQ(prog->Parse(U8("人員生日[1]")).toFloat(), people[1]->FateDate->DateTime());
    EXPECT_EQ(var("人員生日"), U8("1"));
}

// The index is ten times the first star plus the second, so doc[5][8] becomes item 58. Items with
// a zero star, such as 10 and 90, are not published, and apostrophes are dropped.
TEST_F(HostVar, Star99DocByTheTwoStars)
{
    std::array<std::array<QString, 10>, 10> doc;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            doc[size_t(i)][size_t(j)] = QStringLiteral("t%1%2'x").arg(i).arg(j);
    SetStar99Doc(*prog, doc);
    EXPECT_EQ(var("Star99Doc[58]"), U8("t58x"));
    EXPECT_EQ(var("Star99Doc[11]"), U8("t11x"));
    EXPECT_EQ(var("Star99Doc[99]"), U8("t99x"));
    EXPECT_EQ(var("Star99Doc[10]"), U8("<none>"));
    EXPECT_EQ(var("Star99Doc[90]"), U8("<none>"));
}

TEST_F(HostVar, FlowRangeVariables)
{
    struct Case { int start, end; const char *lo, *hi; };
    // Both ends are brought into 1 to 12 modulo 12, with 0 becoming 12, and then put in ascending
    // order. So 0 and 3 give 3 to 12, and -1 and 13 become 11 and 1 and give 1 to 11.
    const Case cases[] = {{0, 3, "3", "12"}, {3, 0, "3", "12"}, {1, 1, "1", "1"}, {11, 12, "11", "12"}, {-1, 13, "1", "11"}};
    for (const Case &c : cases) {
        op.HourStart = c.start;
        op.HourEnd = c.end;
        SysOpToDataRange(*prog, op);
        EXPECT_EQ(var("流時起點"), U8(c.lo)) << c.start << " " << c.end;
        EXPECT_EQ(var("流時終點"), U8(c.hi)) << c.start << " " << c.end;
    }
    op.DateType = 0;
    op.YearStart = 2020;
    op.DayEnd = 17;
    SysOpToDataRange(*prog, op);
    EXPECT_EQ(var("行運曆法"), U8("陰曆"));
    EXPECT_EQ(var("流年起年"), U8("2020"));
    EXPECT_EQ(var("流日終點"), U8("17"));
}

using FlowDialog = DialogsFixture;

TEST_F(FlowDialog, KindsShowTheirGroups)
{
    struct Case { const char *kind; bool month, day, hour; };
    const Case cases[] = {{"行運", true, true, true}, {"流年", false, false, false},
                          {"流年月", true, false, false}, {"流年月日", true, true, false}};
    for (const Case &c : cases) {
        // The temporary byte array lives until the end of this statement, long enough for run() to
        // turn it into a QString.
        run((QStringLiteral("輸入:") + U8(c.kind) + QStringLiteral("='範圍'\n")).toUtf8().constData());
        // Fetched anew in each round because every flow input makes its own frame.
        TInputFlowFrame *f = input->InputFlowFrame;
        ASSERT_TRUE(f && prog->NowInput()) << c.kind;
        EXPECT_FALSE(f->MainGroup->isHidden());
        EXPECT_FALSE(f->YearGroup->isHidden());
        EXPECT_EQ(!f->MonthGroup->isHidden(), c.month) << c.kind;
        EXPECT_EQ(!f->DayGroup->isHidden(), c.day) << c.kind;
        EXPECT_EQ(!f->HourGroup->isHidden(), c.hour) << c.kind;
        cancel();
    }
}

TEST_F(FlowDialog, DayLimitsFollowTheMonth)
{
    op.DateType = 1;
    op.DayYear = 2023;
    op.DayMonth = 2;
    op.DayStart = 31;
    op.DayEnd = 31;
    op.HourYear = 2024;
    op.HourMonth = 2;
    op.HourDay = 30;
    run("輸入:行運='r'\n");
    TInputFlowFrame *f = input->InputFlowFrame;
    // February 2023 has 28 days, so the stored 31 is cut to 28; the hour group has its own year,
    // 2024, where February allows 29.
    EXPECT_EQ(f->DayStartEdit->value(), 28);
    EXPECT_EQ(f->DayStartEdit->maximum(), 28);
    EXPECT_EQ(f->DayEndEdit->maximum(), 28);
    EXPECT_EQ(f->HourDayEdit->value(), 29);
    // Changing the month afterwards does not re-check the limit; the calendar does.
    f->DayMonthEdit->setValue(3);
    EXPECT_EQ(f->DayStartEdit->maximum(), 28);
    f->DateTypeSB0->click();
    // After the switch the limit is that of the lunar third month of 2023, without the leap flag.
    EXPECT_EQ(f->DayStartEdit->maximum(), TVadDate::DaysPerMonth_(2023, 3, 0));
    cancel();
    EXPECT_EQ(op.DayStart, 31); // cancel writes nothing
}

TEST_F(FlowDialog, StartRaisesTheEndAndOkWritesEverything)
{
    op.DateType = 1;
    op.YearStart = 2020;
    op.YearEnd = 2025;
    op.HourStart = 0;
    op.HourEnd = 3;
    run("輸入:流年='r'\n 標題:k\n  ok\n");
    TInputFlowFrame *f = input->InputFlowFrame;
    f->YearStartEdit->setValue(2030);
    EXPECT_EQ(f->YearEndEdit->value(), 2030);
    f->findChild<QPushButton *>(QStringLiteral("YearEndEditAddSB"))->click();
    EXPECT_EQ(f->YearEndEdit->value(), 2031);
    f->findChild<QPushButton *>(QStringLiteral("YearStartEditDelSB"))->click();
    // Lowering the start leaves the end alone, so the range is now 2029 to 2031.
    EXPECT_EQ(f->YearStartEdit->value(), 2029);
    f->DateTypeSB0->click();
    ok();
    EXPECT_EQ(prog->DocResult, U8("ok"));
    EXPECT_EQ(op.DateType, 0);
    EXPECT_EQ(op.YearStart, 2029);
    EXPECT_EQ(op.YearEnd, 2031);
    EXPECT_EQ(op.HourStart, 0); // hidden groups are written back unchanged
    EXPECT_EQ(op.HourEnd, 3);
    EXPECT_EQ(var("行運曆法"), U8("陰曆"));
    EXPECT_EQ(var("流年起年"), U8("2029"));
    // The options keep the raw hours 0 and 3, while the script variables get them converted and
    // ordered, 3 to 12.
    EXPECT_EQ(var("流時起點"), U8("3"));
    EXPECT_EQ(var("流時終點"), U8("12"));
}

TEST_F(FlowDialog, DefaultsReplaceEveryField)
{
    op.YearStart = 1900;
    op.DayStart = 2;
    run("輸入:行運='r'\n");
    TInputFlowFrame *f = input->InputFlowFrame;
    f->DefButton->click();
    // The expected defaults come from InitFlow itself, so the test stays valid when they change.
    TSysOp fresh;
    fresh.InitFlow();
    EXPECT_EQ(f->YearStartEdit->value(), fresh.YearStart);
    EXPECT_EQ(f->DayStartEdit->value(), fresh.DayStart);
    EXPECT_EQ(f->GetDateType(), fresh.DateType);
    // The options change on OK only.
    EXPECT_EQ(op.YearStart, 1900);
    ok();
    EXPECT_EQ(op.YearStart, fresh.YearStart);
    EXPECT_EQ(op.DayStart, fresh.DayStart);
}

TEST_F(FlowDialog, EveryInputGetsANewFrame)
{
    run("輸入:流年='a'\n輸入:行運='b'\n");
    QPointer<TInputFlowFrame> first = input->InputFlowFrame.data();
    // OK resumes the script at once, and it reaches the second input before this call returns.
    ok();
    ASSERT_TRUE(prog->NowInput());
    EXPECT_NE(input->InputFlowFrame.data(), first.data());
    EXPECT_FALSE(input->InputFlowFrame->HourGroup->isHidden());
    // The old frame is released through a deferred delete. No event loop runs here, so that event
    // has to be delivered by hand before the QPointer turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ok();
    EXPECT_FALSE(prog->NowInput());
}

} // namespace
