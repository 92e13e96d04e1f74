/*
 * Checks the dialog in which a person's five element roles, pattern and strengths are set by hand.
 * The fixture's open() builds an editor on a fixed date and clicks its button; the tests then work
 * the dialog's widgets, press one of its buttons and read the outcome from the editor's record
 * through rec(). The dialog pointer is borrowed from the editor and is good only while that editor
 * lives.
 */
#include "AppTestEnv.h"

#include "app/BirFrame.h"
#include "app/MyBgFrame.h"
#include "calendar/Date.h"
#include "engines/FateBase.h"
#include "engines/fate/FateFate.h"

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

namespace {

class MyBgFrameTest : public apptest::AppEnv {
protected:
    // The editor on a dated person; its button opens the dialog on the scratch chart.
    TMyBgFrame *open(const QString &Layout = QString())
    {
        editor = std::make_unique<TBirFrame>();
        editor->ShowFrame(QString(), {}, true, false);
        // Date and pattern are set before the click, because the dialog takes its first values
        // from the chart and the record as it opens.
        editor->MyData().FateDate->SetVadDate(1, 1985, 4, 20, 13, 45, 0);
        editor->MyData().MyBgLayout = Layout;
        editor->SetMyBgSUSButton->click();
        return editor->MyBgFrame;
    }
    TMyData &rec() { return editor->MyData(); }
    std::unique_ptr<TBirFrame> editor;
};

TEST_F(MyBgFrameTest, OkMakesTheComputedValuesCustom)
{
    TMyBgFrame *f = open();
    ASSERT_TRUE(f && f->IsAttached());
    const TVadFate &e = *editor->VadFateTemp;
    // A copy, as are dayWon and tgWon below: e refers to the editor's own scratch chart, and the
    // record must match what was there before OK.
    std::array<int, 5> sus = e.SUS;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(f->MyBgSUSCB[i]->currentIndex(), sus[i]) << i;
    EXPECT_EQ(f->MyBgLayoutCB->currentIndex(), e.BgLayout);
    EXPECT_EQ(f->WonTypeTabControl->currentWidget(), f->DayWonTab);
    const int dayWon = e.DayWon;
    const std::array<int, 10> tgWon = e.TGWon;
    f->OkButton->click();
    EXPECT_EQ(f->ModalResult, mrOk);
    EXPECT_EQ(rec().MyBgSUS, sus);
    EXPECT_EQ(rec().MyBgLayout, BgLayoutStr[e.BgLayout]);
    EXPECT_EQ(rec().MyBgWonType, 0);
    EXPECT_EQ(rec().MyBgDayWon, dayWon);
    EXPECT_EQ(rec().MyBgTGWon, tgWon); // the other tab's group is written too
    EXPECT_TRUE(editor->SetMyBgSUSButton->text().startsWith(QStringLiteral("有")));
}

// The roles stay a permutation of the elements 0 to 4. If MySUS were {2, 3, 4, 0, 1}, choosing 1
// in the first box would give {1, 3, 4, 0, 2}: the last role takes the 2 that the first gave up.
TEST_F(MyBgFrameTest, ChoosingAShownElementSwapsTheTwoRoles)
{
    TMyBgFrame *f = open();
    const std::array<int, 5> before = f->MySUS;
    f->MyBgSUSCB[0]->setCurrentIndex(before[4]); // the useful god takes the taboo god's element
    EXPECT_EQ(f->MySUS[0], before[4]);
    EXPECT_EQ(f->MySUS[4], before[0]);
    EXPECT_EQ(f->MyBgSUSCB[4]->currentIndex(), before[0]);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(f->MySUS[i], before[i]);
    // Still five different elements.
    std::array<int, 5> s = f->MySUS;
    std::sort(s.begin(), s.end());
    EXPECT_EQ(s, (std::array<int, 5>{0, 1, 2, 3, 4}));
}

TEST_F(MyBgFrameTest, StemStrengthsFractionsAndAnUnknownPattern)
{
    TMyBgFrame *f = open(QStringLiteral("No such pattern"));
    EXPECT_EQ(f->MyBgLayoutCB->currentIndex(), editor->VadFateTemp->BgLayout);
    f->WonTypeTabControl->setCurrentWidget(f->TGWonTab);
    f->TGWonSpinBox[1]->setValue(123.7);
    f->DayWon1SpinBox->setValue(55.5);
    f->OkButton->click();
    // Type 1 goes with the stem tab, 0 with the day tab. Fractions are dropped, not rounded: 123.7
    // is stored as 123.
    EXPECT_EQ(rec().MyBgWonType, 1);
    EXPECT_EQ(rec().MyBgTGWon[1], 123);
    EXPECT_EQ(rec().MyBgDayWon1, 55);
}

TEST_F(MyBgFrameTest, DefaultsClearRolesAndPatternButKeepStrengths)
{
    TMyBgFrame *f = open();
    f->DayWonSpinBox->setValue(300);
    f->OkButton->click();
    ASSERT_EQ(rec().MyBgDayWon, 300);
    // Closing may finish after the click returns, so the dialog must be detached before the button
    // opens it again.
    EXPECT_TRUE(QTest::qWaitFor([f] { return !f->IsAttached(); }, 30000));
    editor->SetMyBgSUSButton->click();
    // A marker value: the defaults button must leave ModalResult as it finds it.
    f->ModalResult = 42;
    f->DefButton->click();
    EXPECT_EQ(f->ModalResult, 42);
    // Unset roles are -1, since 0 is itself an element.
    EXPECT_EQ(rec().MyBgSUS, (std::array<int, 5>{-1, -1, -1, -1, -1}));
    EXPECT_TRUE(rec().MyBgLayout.isEmpty());
    EXPECT_EQ(rec().MyBgDayWon, 300);
    EXPECT_TRUE(editor->SetMyBgSUSButton->text().startsWith(QStringLiteral("無")));
    // Cancel writes nothing.
    EXPECT_TRUE(QTest::qWaitFor([f] { return !f->IsAttached(); }, 30000));
    editor->SetMyBgSUSButton->click();
    // The modulo keeps the index in range and always picks another element (4 becomes 0), so there
    // is a real change for Cancel to discard.
    f->MyBgSUSCB[0]->setCurrentIndex((f->MySUS[0] + 1) % 5);
    f->CancelButton->click();
    EXPECT_EQ(rec().MyBgSUS[0], -1);
}

} // namespace
