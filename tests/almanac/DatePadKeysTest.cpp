// The date pad and the date dialog by keys alone, as a keyboard user meets
// them: every key sent to the focused widget, Tab and the arrows to reach the
// pad's keys, digits typed on the keyboard wherever the focus is in the pad.
#include "AlmanacHost.h"
#include "almanac/dates/DatesFrame.h"
#include "almanac/dates/InputDateFrame.h"
#include "calendar/Date.h"
#include "common/Wait.h"
#include "core/SoftSysOp.h"
#include "ui/FrameHost.h"
#include "ui/VirtualKeyboard.h"
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace {
struct PadKeys : almanactest::HostedWindow {
    std::unique_ptr<TInputDateFrame> dialog;
    TSysOp op;
    TVadDate hostDate;
    int closed = 0;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(HostedWindow::SetUp());
        dialog = std::make_unique<TInputDateFrame>();
        dialog->DatesFrame->SysOp_ = &op;
    }
    void TearDown() override
    {
        dialog.reset();
        HostedWindow::TearDown();
    }
    TDatesFrame &pad() const { return *dialog->DatesFrame; }
    // The dialog opened over a solar (or lunar) date.
    void open(int DateType, int Y, int M, int D, int H)
    {
        hostDate.SetVadDate(DateType, Y, M, D, H, 0, 0);
        op.LastInputDateType = DateType;
        dialog->ShowFrame(QStringLiteral("日期"), &hostDate, [this](TVadFrame *) { ++closed; });
        ASSERT_NE(QApplication::focusWidget(), nullptr);
    }
    // Digits typed on the main row, or on the number keypad.
    static void digits(const char *Text, bool Keypad = false)
    {
        for (const char *c = Text; *c; ++c)
            key(Qt::Key(Qt::Key_0 + (*c - '0')), Keypad ? Qt::KeypadModifier : Qt::NoModifier);
    }
    // Tab until W has the keys; false when it never comes round.
    static bool tabTo(const QWidget *W)
    {
        for (int n = 0; n < 60 && focus() != W; ++n)
            key(Qt::Key_Tab);
        return focus() == W;
    }
    QList<QPushButton *> keys() const
    {
        const TDatesFrame &p = pad();
        QList<QPushButton *> k(std::begin(p.SB), std::end(p.SB));
        k << p.ClearSB << p.DateTypeSB0 << p.DateTypeSB1 << p.TodaySB << p.YearSB << p.MonthSB << p.DaySB
          << p.HourSB << p.MinuteSB;
        return k;
    }
};
} // namespace

// 1990, the year key, 5, the month key, and so on, the keys reached by Tab and
// the arrows and pressed by Space or Enter; Tab reaches ✓ and Space takes the
// date.
TEST_F(PadKeys, ADateTypedByKeysAloneIsHandedBack)
{
    ASSERT_NO_FATAL_FAILURE(open(1, 2020, 1, 1, 8));
    EXPECT_TRUE(focus() == pad().DatesLayout || pad().DatesLayout->isAncestorOf(focus()))
        << "the dialog opens with the keys off the pad";
    digits("1990");
    EXPECT_EQ(pad().NumText(), QStringLiteral("1990"));
    ASSERT_TRUE(tabTo(pad().YearSB)) << "Tab never reaches 公元年";
    key(Qt::Key_Space);
    EXPECT_EQ(pad().YearLabel->text(), QStringLiteral("1990"));
    digits("5", true);
    key(Qt::Key_Down);
    ASSERT_EQ(focus(), pad().MonthSB) << "Down from 公元年 does not reach 月";
    key(Qt::Key_Return);
    digits("17");
    key(Qt::Key_Down);
    ASSERT_EQ(focus(), pad().DaySB);
    key(Qt::Key_Enter, Qt::KeypadModifier);
    digits("14", true);
    key(Qt::Key_Down);
    ASSERT_EQ(focus(), pad().HourSB);
    key(Qt::Key_Space);
    digits("30");
    key(Qt::Key_Down);
    ASSERT_EQ(focus(), pad().MinuteSB);
    key(Qt::Key_Return);
    EXPECT_EQ(pad().NumText(), QString());

    ASSERT_TRUE(tabTo(dialog->OkButton)) << "Tab never reaches ✓";
    key(Qt::Key_Space);
    EXPECT_EQ(closed, 1);
    ASSERT_EQ(dialog->ModalResult, mrOk);
    dialog->InputVadDate->SetUseDateType(TUseDateType::Input);
    const TVadDate &d = *dialog->InputVadDate;
    EXPECT_EQ(d.Year(), 1990);
    EXPECT_EQ(d.Month(), 5);
    EXPECT_EQ(d.Day(), 17);
    EXPECT_EQ(d.Hour(), 14);
    EXPECT_EQ(d.Minute(), 30);
}

// Digits go into the typed number wherever the focus is in the pad, the hour
// list the keys send it to included, whose row stays as it was; Backspace
// takes the last one back; a fifth digit is left out.
TEST_F(PadKeys, DigitsAreTypedWhereverTheFocusIsInThePad)
{
    struct Case {
        const char *name;
        QWidget *(*on)(TDatesFrame &);
        bool keypad;
    } cases[] = {
        {"the pad", [](TDatesFrame &P) -> QWidget * { return P.DatesLayout; }, false},
        {"the hour list", [](TDatesFrame &P) -> QWidget * { return P.HourCB; }, false},
        {"the hour list, keypad", [](TDatesFrame &P) -> QWidget * { return P.HourCB; }, true},
        {"a digit key", [](TDatesFrame &P) -> QWidget * { return P.SB[7]; }, true},
        {"a value key", [](TDatesFrame &P) -> QWidget * { return P.DaySB; }, false},
        {"the calendar key", [](TDatesFrame &P) -> QWidget * { return P.DateTypeSB0; }, false},
        {"the leap box", [](TDatesFrame &P) -> QWidget * { return P.EMonthChk; }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Lunar 2023-2 has a leap month: the leap box shows.
        ASSERT_NO_FATAL_FAILURE(open(0, 2023, 2, 10, 8));
        QWidget *on = c.on(pad());
        ASSERT_TRUE(on->isVisible());
        ASSERT_TRUE(tabTo(on)) << "Tab never reaches it";
        const int hourRow = pad().HourCB->currentIndex();
        digits("20245", c.keypad);
        EXPECT_EQ(pad().NumText(), QStringLiteral("2024"));
        key(Qt::Key_Backspace);
        EXPECT_EQ(pad().NumText(), QStringLiteral("202"));
        EXPECT_EQ(pad().NumEdit->text(), QStringLiteral("202"));
        EXPECT_EQ(focus(), on);
        EXPECT_EQ(pad().HourCB->currentIndex(), hourRow);
        EXPECT_FALSE(pad().EMonthChk->isChecked());
        key(Qt::Key_Backspace);
        key(Qt::Key_Backspace);
        key(Qt::Key_Backspace);
        key(Qt::Key_Backspace);
        EXPECT_EQ(pad().NumText(), QString());
        EXPECT_EQ(pad().NumEdit->text(), QStringLiteral("按數字，再點右方"));
        key(Qt::Key_Escape);
        ASSERT_EQ(dialog->ModalResult, mrCancel);
        ASSERT_TRUE(testutil::waitDetached(dialog.get()));
    }
}

// Tab goes round every key of the pad (民國年 too while it shows), ✓ and ㄨ;
// each key takes the focus, so that the style marks it.
TEST_F(PadKeys, TabReachesEveryKeyAndTheToolBar)
{
    for (const bool taiwan : {false, true}) {
        SCOPED_TRACE(taiwan ? "Republic years" : "common era only");
        op.TaiwanYear = taiwan;
        ASSERT_NO_FATAL_FAILURE(open(1, 2020, 1, 1, 8));
        QList<QWidget *> round;
        for (int n = 0; n < 80 && !round.contains(focus()); ++n) {
            round << focus();
            key(Qt::Key_Tab);
        }
        const QList<QPushButton *> padKeys = keys();
        QList<QWidget *> want(padKeys.begin(), padKeys.end());
        want << pad().HourCB << dialog->OkButton << dialog->CancelButton;
        if (taiwan)
            want << pad().YearTWSB;
        for (QWidget *w : want)
            EXPECT_TRUE(round.contains(w)) << w->objectName().toStdString() << " is never reached";
        // The digits in the order they are read.
        EXPECT_LT(round.indexOf(pad().SB[1]), round.indexOf(pad().SB[2]));
        EXPECT_LT(round.indexOf(pad().SB[9]), round.indexOf(pad().SB[0]));
        EXPECT_LT(round.indexOf(pad().SB[0]), round.indexOf(pad().YearSB));
        key(Qt::Key_Escape);
        ASSERT_TRUE(testutil::waitDetached(dialog.get()));
    }
}

// The arrows move between the pad's keys by their place; on the calendar keys
// they choose no calendar, and on the hour list Up and Down choose the hour.
TEST_F(PadKeys, ArrowsMoveBetweenTheKeys)
{
    ASSERT_NO_FATAL_FAILURE(open(1, 2020, 1, 1, 8));
    TDatesFrame &p = pad();
    struct Case {
        QWidget *from;
        Qt::Key key;
        QWidget *to;
    } cases[] = {
        {p.SB[1], Qt::Key_Right, p.SB[2]}, {p.SB[2], Qt::Key_Down, p.SB[5]},  {p.SB[5], Qt::Key_Left, p.SB[4]},
        {p.SB[4], Qt::Key_Up, p.SB[1]},    {p.SB[9], Qt::Key_Down, p.SB[0]},  {p.SB[0], Qt::Key_Left, p.ClearSB},
        {p.SB[3], Qt::Key_Right, p.YearSB}, {p.YearSB, Qt::Key_Down, p.MonthSB}, {p.MonthSB, Qt::Key_Up, p.YearSB},
        {p.DateTypeSB0, Qt::Key_Right, p.DateTypeSB1}, {p.DateTypeSB1, Qt::Key_Left, p.DateTypeSB0},
        {p.MinuteSB, Qt::Key_Down, p.HourCB}, {p.HourCB, Qt::Key_Left, p.TodaySB},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from->objectName().toStdString() + " " + std::to_string(c.key));
        ASSERT_TRUE(tabTo(c.from));
        key(c.key);
        EXPECT_EQ(focus(), c.to) << (focus() ? focus()->objectName().toStdString() : "none");
    }
    EXPECT_TRUE(p.DateTypeSB1->isChecked());
    EXPECT_EQ(op.LastInputDateType, 1);

    ASSERT_TRUE(tabTo(p.HourCB));
    const int row = p.HourCB->currentIndex();
    key(Qt::Key_Down);
    EXPECT_EQ(focus(), p.HourCB);
    EXPECT_EQ(p.HourCB->currentIndex(), row + 1);
    EXPECT_EQ(p.HourLabel->text().toInt(), hostDate.Hour() + 2);
}

// Space, Enter and the keypad's Enter on a focused key press it as a tap
// does, and the dialog stays.
TEST_F(PadKeys, SpaceOrEnterPressesTheFocusedKey)
{
    const struct {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    } presses[] = {{"Space", Qt::Key_Space, Qt::NoModifier},
                   {"Enter", Qt::Key_Return, Qt::NoModifier},
                   {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier}};
    for (const auto &c : presses) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(open(1, 2020, 1, 1, 8));
        TDatesFrame &p = pad();
        ASSERT_TRUE(tabTo(p.SB[7]));
        key(c.key, c.mods);
        EXPECT_EQ(p.NumText(), QStringLiteral("7"));
        ASSERT_TRUE(tabTo(p.ClearSB));
        key(c.key, c.mods);
        EXPECT_EQ(p.NumText(), QString());
        digits("3");
        ASSERT_TRUE(tabTo(p.MonthSB));
        key(c.key, c.mods);
        EXPECT_EQ(p.MonthLabel->text(), QStringLiteral("03"));
        ASSERT_TRUE(tabTo(p.DateTypeSB0));
        key(c.key, c.mods);
        EXPECT_TRUE(p.DateTypeSB0->isChecked());
        EXPECT_EQ(op.LastInputDateType, 0);
        ASSERT_TRUE(tabTo(p.TodaySB));
        key(c.key, c.mods);
        EXPECT_TRUE(dialog->InputVadDate->IsToday());
        EXPECT_TRUE(dialog->IsAttached()) << "a key of the pad closed the dialog";
        ASSERT_TRUE(tabTo(dialog->CancelButton)) << "Tab never reaches ㄨ";
        key(Qt::Key_Space);
        EXPECT_EQ(dialog->ModalResult, mrCancel);
        ASSERT_TRUE(testutil::waitDetached(dialog.get()));
    }
}
