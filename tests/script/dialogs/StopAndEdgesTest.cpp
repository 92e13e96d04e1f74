// A Stop for a long report, and keyboard and cancel edges of the pickers.
#include "DialogsFixture.h"
#include "script/dialogs/InputFG.h"
#include "script/dialogs/InputFlow.h"
#include "script/dialogs/ProgStopper.h"
#include "ui/ProgressFrame.h"
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QSpinBox>

namespace {

using StopAndEdges = DialogsFixture;

// A run that would go on for a long time shows a Stop after the delay; a
// click on it ends the run at the next node, as cancelled, without an error.
TEST_F(StopAndEdges, StopEndsALongRun)
{
    TProgStopper stopper(*prog, 50);
    int clicks = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (stopper.Frame() && stopper.Frame()->isVisible() && clicks == 0) {
            ++clicks;
            QTest::mouseClick(stopper.Frame()->OkButton, Qt::LeftButton);
        }
    });
    poll.start(10);
    int ended = 0;
    prog->OnProgEnd = [&](TVadProg &) { ++ended; };
    run("迴圈:i=1到2000000000\n 設定:x=i\n");
    poll.stop();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(prog->ProgCancel);
    EXPECT_EQ(prog->ProgError.ID, 0);
    EXPECT_LT(var("x").toLongLong(), 2000000000);
    EXPECT_EQ(stopper.Frame(), nullptr);
    // The next run starts afresh and a short one shows no Stop.
    run("設定:x=1\n");
    EXPECT_FALSE(prog->ProgCancel);
    EXPECT_EQ(var("x"), U8("1"));
    EXPECT_EQ(stopper.Frame(), nullptr);
}

// Arrow keys move the pair picker's rows as taps do: stem and branch keep one polarity.
TEST_F(StopAndEdges, PairPickerKeepsParityForKeys)
{
    run("設定:P=1\n輸入:干支='x',P\n");
    TInputFGFrame *f = input->InputFGFrame;
    f->TGListView->setFocus();
    for (int k = 0; k < 3; ++k) {
        QTest::keyClick(f->TGListView, Qt::Key_Down);
        EXPECT_EQ(f->StemRow() % 2, f->BranchRow() % 2) << k;
    }
    f->DGListView->setFocus();
    QTest::keyClick(f->DGListView, Qt::Key_Down);
    EXPECT_EQ(f->StemRow() % 2, f->BranchRow() % 2);
    const int stem = f->StemRow(), branch = f->BranchRow();
    ok();
    // The stored pair is the one shown.
    const int fg = var("P").toInt();
    EXPECT_EQ(fg % 10, stem % 10);
    EXPECT_EQ(fg % 12, branch % 12);
}

// 預設值 fills the form only: Cancel afterwards leaves the options as they were.
TEST_F(StopAndEdges, FlowDefaultsThenCancelKeepsTheOptions)
{
    op.DateType = 0;
    op.YearStart = 1990;
    op.YearEnd = 1995;
    run("輸入:行運='r'\n");
    TInputFlowFrame *f = input->InputFlowFrame;
    QTest::mouseClick(f->DefButton, Qt::LeftButton);
    EXPECT_NE(f->YearStartEdit->value(), 1990);
    EXPECT_EQ(op.YearStart, 1990);
    cancel();
    EXPECT_EQ(op.DateType, 0);
    EXPECT_EQ(op.YearStart, 1990);
    EXPECT_EQ(op.YearEnd, 1995);
}

} // namespace
