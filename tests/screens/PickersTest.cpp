#include "engines/FateBase.h"
#include "foundation/Consts.h"
#include "foundation/Lang.h"
#include "screens/FG4sFrame.h"
#include "screens/FGFrame.h"
#include "screens/InputFG4Frame.h"
#include "screens/MyFGsFrame.h"
#include "ui/FrameHost.h"

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

class PickersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VadConstLoadFromStr(VadConstText());
        host.resize(480, 720);
        frameHost = std::make_unique<TPlainFrameHost>(&host);
        old = FrameHost_;
        FrameHost_ = frameHost.get();
    }
    void TearDown() override { FrameHost_ = old; }
    // Picks FG for pillar P through the panel's picker, as a user would.
    void pick(TFG4sFrame &Panel, int P, int FG, bool Fix = true)
    {
        Panel.FGButton[P]->click();
        TFGFrame *f = Panel.FGFrame;
        f->FGFixChk->setChecked(Fix);
        f->NowEdit = true;
        f->TGListView->setCurrentRow(FG % 10);
        f->DGListView->setCurrentRow(FG % 12);
        f->NowEdit = false;
        f->OkButton->click();
    }

    QWidget host;
    std::unique_ptr<TPlainFrameHost> frameHost;
    TFrameHost *old = nullptr;
};

TEST_F(PickersTest, PickerKeepsStemAndBranchOfEqualParity)
{
    TFGFrame f;
    struct Case {
        int fg, tapStem, tapBran, type, expectFG;
    } cases[] = {
        {1, 2, -1, 2, 2},   // 甲子, tap 乙: branch to 丑 -> 乙丑
        {0, -1, -1, 2, 0},  // 癸亥 opens on the first rows
        {-1, -1, -1, 2, 0}, // nothing given: first rows
        {1, -1, 4, 2, 52},  // 甲子, tap 卯: stem 甲 -> 乙 -> 乙卯
        {11, 0, -1, 2, 0},  // 甲戌, tap 癸: branch 戌 -> 亥
        {7, -1, -1, 0, 7},  // stem only
        {7, -1, -1, 1, 7},  // branch only
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fg * 100 + c.tapStem * 10 + c.tapBran);
        f.ShowFrame(QStringLiteral("年"), {}, c.type, c.fg, false);
        EXPECT_EQ(f.TGListView->currentRow(), c.fg < 0 ? 0 : c.fg % 10);
        EXPECT_EQ(f.DGListView->currentRow(), c.fg < 0 ? 0 : c.fg % 12);
        EXPECT_EQ(f.TGListView->isHidden(), c.type == 1);
        EXPECT_EQ(f.DGListView->isHidden(), c.type == 0);
        EXPECT_TRUE(f.FGFixToolBar->isHidden());
        if (c.tapStem >= 0)
            f.TGListView->setCurrentRow(c.tapStem);
        if (c.tapBran >= 0)
            f.DGListView->setCurrentRow(c.tapBran);
        f.OkButton->click();
        EXPECT_EQ(f.ModalResult, mrOk);
        EXPECT_EQ(f.FG, c.expectFG);
    }
}

TEST_F(PickersTest, FourPillarsWithFiveTigersAndFiveRats)
{
    struct Case {
        const char *name;
        int p, picked;
        bool fix;
        int expect;
    } cases[] = {
        {"month 戊辰 in a 甲 year", 1, 5, true, 5},
        {"month 甲辰 in a 甲 year becomes 戊辰", 1, 41, true, 5},
        {"hour 乙丑 on a 甲 day", 3, 2, true, 2},
        {"hour 丙子 on a 甲 day becomes 甲子", 3, 13, true, 1},
        {"switch cleared: hour 丙子 kept", 3, 13, false, 13},
        {"switch cleared: month 甲辰 kept", 1, 41, false, 41},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TPillar4 p4;
        for (int i = 0; i < 4; ++i)
            p4[i].SetFG(1); // 甲子 throughout
        TFG4sFrame panel;
        panel.Pillar4_ = &p4;
        panel.OpToForm();
        int changes = 0;
        panel.FOnFGChange = [&] { ++changes; };
        pick(panel, c.p, c.picked, c.fix);
        EXPECT_EQ(p4[c.p].FG(), c.expect);
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(panel.FGButton[c.p]->text(), StemStr[p4[c.p].TG()] + u'\n' + BranStr[p4[c.p].DG()]);
    }
    // A new year stem recomputes the month stem from its branch.
    TPillar4 p4;
    p4[0].SetFG(1);
    p4[1].SetFG(3); // 丙寅, the tiger month of a 甲 year
    TFG4sFrame panel;
    panel.Pillar4_ = &p4;
    pick(panel, 0, 2); // 乙丑 year: its tiger month is 戊寅
    EXPECT_EQ(p4[1].FG(), 15);
    // Cancel changes nothing.
    panel.FGButton[0]->click();
    panel.FGFrame->TGListView->setCurrentRow(5);
    panel.FGFrame->CancelButton->click();
    EXPECT_EQ(p4[0].FG(), 2);
}

TEST_F(PickersTest, LayoutsOfThePanel)
{
    TFG4sFrame panel;
    panel.ShowVH(0);
    EXPECT_EQ(panel.FGButton[0]->pos(), QPoint(225, 5));
    EXPECT_EQ(panel.FGButton[3]->pos(), QPoint(15, 5));
    EXPECT_LT(panel.FGButton[0]->width(), panel.FGButton[0]->height());
    panel.ShowVH(1);
    EXPECT_EQ(panel.FGButton[0]->pos(), QPoint(50, 10));
    EXPECT_EQ(panel.FGButton[3]->pos(), QPoint(50, 190));
    EXPECT_GT(panel.FGButton[0]->width(), panel.FGButton[0]->height());
    // In both layouts every pillar's label (年, 月, 日, 時) is clear of the
    // buttons and inside the panel.
    for (int vh : {0, 1}) {
        panel.ShowVH(vh);
        for (int i = 0; i < 4; ++i) {
            const QRect label = panel.FGLabel[i]->geometry();
            for (int b = 0; b < 4; ++b)
                EXPECT_FALSE(label.intersects(panel.FGButton[b]->geometry())) << vh << ' ' << i << ' ' << b;
            EXPECT_TRUE(QRect(QPoint(0, 0), QSize(289, 260)).contains(label)) << vh << ' ' << i;
        }
    }
}

TEST_F(PickersTest, PersonPillarsClampTheZiWeiMonthAndDay)
{
    TMyData m;
    m.MonthGv = 0;
    m.DayGv = 31;
    TMyFGsFrame f;
    f.SetMyData(&m);
    f.OpToForm();
    EXPECT_EQ(f.MonthGvCB->currentText(), QStringLiteral("1") + DateLabelStr[1]);
    EXPECT_EQ(f.DayGvCB->currentText(), QStringLiteral("30") + DateLabelStr[2]);
    EXPECT_EQ(m.MonthGv, 1);
    EXPECT_EQ(m.DayGv, 30);
    f.MonthGvCB->setCurrentIndex(11);
    EXPECT_EQ(m.MonthGv, 12);
    // The panel edits the record's own pillars.
    EXPECT_EQ(f.FG4sFrame->Pillar4_, &m.MyP4);
}

TEST_F(PickersTest, CancelledDivinationPillarsStayPicked)
{
    TPillar4 p4;
    for (int i = 0; i < 4; ++i)
        p4[i].SetFG(1);
    TInputFG4Frame f;
    f.ShowFrame(QStringLiteral("自訂四柱"), {}, &p4);
    pick(*f.FG4sFrame, 2, 7, false);
    f.CancelButton->click();
    EXPECT_EQ(f.ModalResult, mrCancel);
    EXPECT_EQ(p4[2].FG(), 7);
}

// With a Simplified interface the picker a pillar button opens speaks
// Simplified, as the panel around it does.
TEST_F(PickersTest, PickerFollowsASimplifiedInterface)
{
    TVadLang lang(nullptr, QString());
    TVadLang *const oldLang = VadLang;
    VadLang = &lang;
    ASSERT_TRUE(lang.SetLangID(1));
    TPillar4 p4;
    TInputFG4Frame f;
    f.ShowFrame(QStringLiteral("自訂四柱"), {}, &p4);
    QTest::mouseClick(f.FG4sFrame->FGButton[1], Qt::LeftButton);
    ASSERT_NE(f.FG4sFrame->FGFrame, nullptr);
    EXPECT_FALSE(f.FG4sFrame->FGFrame->FGFixToolBar->isHidden());
    EXPECT_EQ(f.FG4sFrame->FGFrame->FGFixChk->text(), QStringLiteral("自动修正四柱（五虎遁／五鼠遁）"));
    f.FG4sFrame->FGFrame->CancelButton->click();
    lang.SetLangID(0);
    VadLang = oldLang;
}

} // namespace
