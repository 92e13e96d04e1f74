/*
 * Tests the flow strip, which chooses a chart's time level, the transformations shown and the flow
 * date, along with the dialogs for custom settings and user transformations. The strip writes
 * directly into the shared engine, options and record, so its effects are read from F(), FOp() and
 * My(). It reports a change through OnChanged, which the fixture counts. A test that alters the
 * options itself then calls OpToForm or SetStem to bring the boxes into line. Levels are indexes 0
 * to 7 throughout, with 1 the decade, 4 the year, 5 the month, 6 the day and 7 the double hour.
 */
#include "GvTestEnv.h"

#include "charts/GvFlowPanel.h"
#include "common/InputQueryAnswer.h"
#include "charts/MpGv.h"
#include "foundation/Consts.h"
#include "screens/Change4Frame.h"
#include "screens/GvFlowFrame.h"
#include "screens/MyGvFrame.h"
#include "ui/MenuFrame.h"

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

using namespace gvtest;

namespace gvflowtest {

// Fixture with a strip on its own, without a chart around it. It works on the engine of the
// environment, so values that a test sets there are what the strip sees.
class GvFlowFrameTest : public GvEnv {
protected:
    void SetUp() override
    {
        GvEnv::SetUp();
        strip = std::make_unique<TGvFlowFrame>(*soft);
        strip->OnChanged = [this] { ++changes; };
        // At its design size the grid is drawn one to one; other sizes scale it.
        strip->resize(strip->DesignSize());
        strip->show();
    }
    void TearDown() override
    {
        // The strip holds on to the environment's engine, so it has to go first.
        strip.reset();
        GvEnv::TearDown();
    }
    void tap(QPushButton *B) { QTest::mouseClick(B, Qt::LeftButton); }
    std::unique_ptr<TGvFlowFrame> strip;
    int changes = 0;
};

TEST_F(GvFlowFrameTest, TappingTheCurrentLevelTogglesThePalaceStemPanel)
{
    // The first tap on another level only selects it. The panel of palace stems opens on a tap on
    // the level that is already current.
    tap(strip->GvMpTypeSB[4]); // 年
    EXPECT_EQ(FOp().GvMpTypeSrc, TGvMpType::Year);
    // The section shown follows the level: the new one is switched on and the one for level 0 is
    // off.
    EXPECT_TRUE(FOp().C4SectShowSrc[4]);
    EXPECT_FALSE(FOp().C4SectShowSrc[0]);
    EXPECT_FALSE(strip->GonTGVisible());
    tap(strip->GvMpTypeSB[4]);
    EXPECT_TRUE(strip->GonTGVisible());
    // A second tap must not uncheck the button, since the level itself has not changed.
    EXPECT_TRUE(strip->GvMpTypeSB[4]->isChecked());
    for (int p = 0; p < 12; ++p)
        EXPECT_EQ(strip->GonTGSB[p]->text(), StemStr[F().Stem[4][p]]);
    tap(strip->GvMpTypeSB[4]);
    EXPECT_FALSE(strip->GonTGVisible());

    // A palace's stem becomes the added source of the current level.
    tap(strip->GvMpTypeSB[4]);
    // The panel was opened by the tap before. Choosing a palace also closes it.
    tap(strip->GonTGSB[7]); // 午
    EXPECT_EQ(F().AddGvPP[0].DG(), 7);
    EXPECT_EQ(F().AddGvPP[0].TG(), F().Stem[4][7]);
    // The tag packs the origin into one number: level 4 times 100, plus palace 7, plus 1000, which
    // is 1407.
    EXPECT_EQ(F().AddGvPP[0].Tag(), 4 * 100 + 7 + 1000);
    EXPECT_TRUE(F().ShowAddGvC4[0]);
    EXPECT_FALSE(F().ShowAddGvTG[0]);
    EXPECT_FALSE(strip->GonTGVisible());
    // Another level hides the source again.
    tap(strip->GvMpTypeSB[5]);
    // The source belongs to the level it was chosen on, so it is not shown while the month is
    // current.
    EXPECT_FALSE(F().ShowAddGvC4[0]);
    EXPECT_EQ(FOp().GvMpTypeSrc, TGvMpType::Month);
}

TEST_F(GvFlowFrameTest, AtMostFourLevelsAndTheSpacingBox)
{
    // Starts with no level shown, so the clicks below are the only source of ticks.
    FOp().C4ShowSrc.fill(false);
    strip->OpToForm();
    EXPECT_TRUE(strip->Change4SpaceChk->isHidden());
    const int order[] = {0, 1, 4, 5};
    for (int i : order)
        strip->C4ShowChk[i]->click();
    // The spacing box appears with four levels shown and is hidden again when a single one is
    // left.
    EXPECT_FALSE(strip->Change4SpaceChk->isHidden());
    // A fifth box: the newest stays, the last of the others in box order goes.
    strip->C4ShowChk[6]->click();
    // Boxes 0, 1, 4 and 5 were on when 6 was clicked. Box 6 stays as the newest, and 5 goes as the
    // last of the others, leaving 0, 1, 4 and 6.
    const bool expect[8] = {true, true, false, false, true, false, true, false};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(strip->C4ShowChk[i]->isChecked(), expect[i]) << i;
        EXPECT_EQ(FOp().C4ShowSrc[i], expect[i]) << i;
        // The flow stars follow the same choice, so the two option arrays have to stay equal.
        EXPECT_EQ(FOp().FlowStarShowSrc[i], expect[i]) << i;
    }
    strip->Change4SpaceChk->click();
    EXPECT_EQ(FOp().Change4Space, 1);
    // Clicking three of the four ticked boxes clears them and leaves box 6 alone.
    for (int i : {0, 1, 4})
        strip->C4ShowChk[i]->click();
    EXPECT_TRUE(strip->Change4SpaceChk->isHidden());

    // Options with five levels lose the extra ones when loaded.
    FOp().C4ShowSrc.fill(true);
    // All eight levels are on here. Loading cuts the options themselves down to four, not just the
    // boxes, so what is stored and what is shown agree.
    strip->OpToForm();
    int on = 0;
    for (int i = 0; i < 8; ++i)
        on += FOp().C4ShowSrc[i] ? 1 : 0;
    EXPECT_EQ(on, 4);
    EXPECT_FALSE(FOp().C4ShowSrc[4]);
}

TEST_F(GvFlowFrameTest, StemsOnTheBoxes)
{
    strip->SetStem();
    // Level 0 normally takes the stem of the birth year; the other levels take the stem of the
    // palace where their own life palace lies.
    EXPECT_EQ(strip->C4ShowChk[0]->text(), StemStr[F().YearPP.TG()]);
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ(strip->C4ShowChk[i]->text(), StemStr[F().Stem[i][F().Main[i]]]) << i;
    // In this mode level 0 follows the same rule as the others and uses the stem of its life
    // palace.
    FOp().MainChange4Mode = 1;
    strip->SetStem();
    EXPECT_EQ(strip->C4ShowChk[0]->text(), StemStr[F().Stem[0][F().Main[0]]]);
}

TEST_F(GvFlowFrameTest, DisplayModeCycles)
{
    // The order in which the button steps through the modes. The fourth tap comes back to None, so
    // the cycle is closed.
    const TGvMpC4Type seq[] = {TGvMpC4Type::SelfGonIn, TGvMpC4Type::OutIn, TGvMpC4Type::SelfGonInLine,
                               TGvMpC4Type::None};
    for (TGvMpC4Type t : seq) {
        tap(strip->GvMpC4TypeSB);
        EXPECT_EQ(FOp().GvMpC4TypeSrc, t);
    }
    EXPECT_EQ(changes, 4);
}

TEST_F(GvFlowFrameTest, FlowSteps)
{
    TVadDate &d = *F().FlowDate;
    const int age = F().Age;
    tap(strip->FlowAddSB[1]);
    // A step on level 1 is a decade and is seen in the age, which moves by 10.
    EXPECT_EQ(F().Age, age + 10);
    tap(strip->FlowDelSB[1]);
    EXPECT_EQ(F().Age, age);

    struct Case {
        int level;
        const char *what;
    } cases[] = {{4, "lunar year"}, {5, "month"}, {6, "day"}, {7, "double hour"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const double t0 = d.InputDateTime();
        // Year, month and day are read through the date's own accessors, so the year step can be
        // checked by calendar fields and not by a number of days.
        const int y0 = d.Year_(), m0 = d.Month_(), dd0 = d.Day_();
        tap(strip->FlowAddSB[c.level]);
        const double t1 = d.InputDateTime();
        switch (c.level) {
        case 4:
            EXPECT_EQ(d.Year_(), y0 + 1);
            EXPECT_EQ(d.Month_(), m0);
            EXPECT_EQ(d.Day_(), dd0);
            break;
        // Months differ in length, so any step of more than 27 and fewer than 32 days is accepted.
        case 5: EXPECT_GT(t1 - t0, 27); EXPECT_LT(t1 - t0, 32); break;
        case 6: EXPECT_NEAR(t1 - t0, 1, 1e-6); break;
        // Dates are counted in days, so a double hour is 2 / 24. The tolerance covers the rounding
        // of such fractions.
        case 7: EXPECT_NEAR(t1 - t0, 2.0 / 24, 1e-6); break;
        }
        tap(strip->FlowDelSB[c.level]);
        // A step back must undo the step forward, which also gives the next level an unchanged
        // starting date.
        EXPECT_NEAR(d.InputDateTime(), t0, 1e-6);
    }
}

TEST_F(GvFlowFrameTest, FlowDateMenu)
{
    // A date far from today, so that the first menu row has something to change.
    F().FlowDate->SetInputDateTime(At(2000, 1, 1, 12));
    tap(strip->MenuSB);
    ASSERT_TRUE(strip->MenuFrame);
    ASSERT_EQ(strip->MenuFrame->MenuListView->count(), 3);
    strip->MenuFrame->ItemClick(0, false);
    // Within an hour is near enough, as the clock moves on between the tap and this comparison.
    EXPECT_NEAR(F().FlowDate->InputDateTime(), VadNow(), 1.0 / 24);

    // The age row opens a dialog that has to be answered while it is up, so the click is passed to
    // the helper as the action that brings up the prompt.
    const auto askAge = [&](const char *Typed) {
        tap(strip->MenuSB);
        EXPECT_TRUE(testutil::answerInputQuery(QString::fromLatin1(Typed), Qt::Key_Return, [&] {
                        strip->MenuFrame->ItemClick(2, false);
                    }).Asked);
    };
    // The blanks around the number are to be ignored.
    askAge(" 30 ");
    EXPECT_EQ(F().Age, 30);
    const double before = F().FlowDate->InputDateTime();
    const int n = changes;
    askAge("abc");
    EXPECT_EQ(F().Age, 30);
    EXPECT_EQ(F().FlowDate->InputDateTime(), before);
    // A refused text must not be reported as a change either, or the chart would be redrawn for
    // nothing.
    EXPECT_EQ(changes, n);
}

// The menu's age row asks in the program's own dialog: Enter sets the typed
// age, Escape and a text that is no number change nothing.
TEST_F(GvFlowFrameTest, AgeIsAskedInTheProgramsOwnDialog)
{
    struct Case {
        const char *typed;
        Qt::Key key;
        int age; // 0: as it was
    } cases[] = {{" 30 ", Qt::Key_Return, 30}, {"41", Qt::Key_Escape, 0}, {"abc", Qt::Key_Return, 0}};
    // If the age were 30 already, the first case would pass without having set anything.
    ASSERT_NE(F().Age, 30);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Taken anew for each case: the first one leaves the age at 30, and the two others must
        // keep that.
        const int n = changes, was = F().Age;
        const double date = F().FlowDate->InputDateTime();
        tap(strip->MenuSB);
        ASSERT_TRUE(strip->MenuFrame);
        QListWidget *l = strip->MenuFrame->MenuListView;
        ASSERT_EQ(l->count(), 3);
        QString caption;
        // The last argument looks at the dialog while it is open, since its caption cannot be read
        // after it has closed.
        const testutil::TPromptSeen seen = testutil::answerInputQuery(
            QString::fromLatin1(c.typed), c.key,
            [&] { QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(2)).center()); },
            [&](TInputQueryFrame &q) { caption = q.CaptionLabel->text(); });
        EXPECT_TRUE(seen.Asked);
        EXPECT_EQ(caption, Translate(QStringLiteral("InputAge")));
        // The dialog opens with the current age filled in.
        EXPECT_EQ(seen.Shown, QString::number(was));
        EXPECT_EQ(F().Age, c.age ? c.age : was);
        EXPECT_EQ(changes, n + (c.age ? 1 : 0));
        if (!c.age) {
            EXPECT_EQ(F().FlowDate->InputDateTime(), date);
        }
    }
}

TEST_F(GvFlowFrameTest, BothLayouts)
{
    strip->SetShowVH(TShowVH::Vert);
    EXPECT_EQ(strip->DesignSize(), QSize(170, 320));
    EXPECT_EQ(strip->DesignRect(strip->MenuSB), QRect(90, 0, 80, 40));
    // Rows are 40 high and level 2 takes up none, so level 3 stands in the third row, at 2 * 40 =
    // 80, and level 7 in the seventh, at 240.
    EXPECT_EQ(strip->DesignRect(strip->GvMpTypeSB[3]), QRect(0, 80, 40, 40)); // 中 skipped
    EXPECT_EQ(strip->DesignRect(strip->FlowDelSB[7]), QRect(90, 240, 40, 40));
    EXPECT_EQ(strip->DesignRect(strip->GvMpGonC4SB), QRect(130, 280, 40, 40));
    EXPECT_TRUE(strip->GvMpTypeSB[2]->isHidden());
    strip->SetShowVH(TShowVH::Horz);
    EXPECT_EQ(strip->DesignSize(), QSize(400, 160));
    EXPECT_EQ(strip->DesignRect(strip->MenuSB), QRect(0, 80, 40, 80));
    // Lying flat, a level becomes a column, with its forward button above and its backward button
    // directly below.
    EXPECT_EQ(strip->DesignRect(strip->FlowAddSB[1]), QRect(50, 80, 40, 40));
    EXPECT_EQ(strip->DesignRect(strip->FlowDelSB[1]), QRect(50, 120, 40, 40));
    EXPECT_EQ(strip->DesignRect(strip->MyGvButton), QRect(350, 80, 40, 40));
    // The grid scales into the rectangle the chart gives, keeping its ratio.
    strip->resize(800, 320);
    // 800 by 320 is twice the design size in both directions, so the menu button at (0, 80, 40,
    // 80) becomes (0, 160, 80, 160).
    EXPECT_EQ(strip->MenuSB->geometry(), QRect(0, 160, 80, 160));
}

TEST_F(GvFlowFrameTest, TheChartGetsTheStripThroughTheFactory)
{
    // The factory has to be registered before the chart is built, as the chart creates its strip
    // during construction.
    RegisterGvFlowFrame();
    TVadMpGv chart(nullptr, soft.get());
    auto *w = chart.findChild<TGvFlowFrame *>();
    ASSERT_TRUE(w);
    QTest::mouseClick(w->GvMpTypeSB[6], Qt::LeftButton);
    EXPECT_EQ(chart.GvMpType, TGvMpType::Day);
    // The registration is global, so it is replaced by an empty one; otherwise charts built later
    // would get a strip as well.
    RegisterGvFlowPanel({});
}

TEST_F(GvFlowFrameTest, CustomSettingsDialog)
{
    My().MyGvMain = 0; // 亥
    My().MyGvBody = -1;
    My().MyGvMasStar = 5;
    My().MyGvZZ = 2;
    tap(strip->MyGvButton);
    TMyGvFrame *f = strip->MyGvFrame;
    ASSERT_TRUE(f);
    // Row 0 stands for "not set", stored as -1, so branch value 0 for 亥 cannot use it and is shown
    // at row 12. Values such as 5 keep their own row.
    EXPECT_EQ(f->MyGvMainCB->currentIndex(), 12);
    EXPECT_EQ(f->MyGvBodyCB->currentIndex(), 0);
    EXPECT_EQ(f->MyGvMasStarCB->currentIndex(), 5);
    EXPECT_EQ(f->MyGvMasStarCB->itemText(5), StarStr[0] + QStringLiteral(" - ") + BranStr[5]);
    EXPECT_TRUE(f->MyGvZZRB[2]->isChecked());
    f->MyGvMasStarCB->setCurrentIndex(0);
    f->MyGvZZRB[1]->click();
    f->MyChangeFiveBoardChk->click();
    const int n = changes;
    tap(f->OkButton);
    // The untouched list at row 12 must turn back into 0, while the star list that was put on row
    // 0 is saved as -1.
    EXPECT_EQ(My().MyGvMain, 0);
    EXPECT_EQ(My().MyGvMasStar, -1);
    EXPECT_EQ(My().MyGvZZ, 1);
    EXPECT_TRUE(My().MyChangeFiveBoard);
    // Three settings were changed, but OK reports them as one change.
    EXPECT_EQ(changes, n + 1);
    // The dialog lets go of the engine when it closes. The frame itself is kept and used again
    // below.
    EXPECT_EQ(f->VadFate_, nullptr);

    // 預設值 closes at once with every setting computed again.
    tap(strip->MyGvButton);
    tap(f->DefButton);
    EXPECT_EQ(My().MyGvZZ, 0);
    EXPECT_EQ(My().MyGvMain, -1);
    EXPECT_FALSE(My().MyChangeFiveBoard);
    EXPECT_EQ(changes, n + 2);

    // With the resave box ticked even Cancel stores the record; without a
    // record database that ends in a message.
    tap(strip->MyGvButton);
    f->BirResaveChk->click();
    tap(f->CancelButton);
    EXPECT_EQ(f->ModalResult, mrCancel);
    // The one message shows that a save was attempted, which is all that can be seen of it here.
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(GvFlowFrameTest, UserFourTransformations)
{
    TChange4Frame f;
    // Each case opens the dialog with a stored code, may change the fourth list, and gives the
    // code expected after OK.
    struct Case {
        const char *in;
        int changeTo; // row for 化忌, -1 none
        const char *out;
    } cases[] = {{"0123", -1, "0123"}, {"0123", 53, "012e"}, {"", -1, "0000"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        f.ShowFrame(QStringLiteral("甲"), {}, 1, QString::fromLatin1(c.in));
        if (QString::fromLatin1(c.in) == QStringLiteral("0123")) {
            const QString want[] = {StarStr[0], StarStr[1], StarStr[2], StarStr[3]};
            // Each character of the code selects a row in one list, so "0123" must put the four
            // lists on the first four stars.
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(f.ListView[i]->currentItem()->text(), want[i]);
        }
        if (c.changeTo >= 0)
            f.ListView[3]->setCurrentRow(c.changeTo);
        QTest::mouseClick(f.OkButton, Qt::LeftButton);
        EXPECT_EQ(f.ModalResult, mrOk);
        // A row is stored as the character that many places after '0'. Row 53 gives 48 + 53 = 101,
        // which is 'e', so "0123" becomes "012e". An empty code leaves each list on row 0 and
        // gives "0000".
        EXPECT_EQ(f.C4, QString::fromLatin1(c.out));
    }
    EXPECT_EQ(f.ListView[0]->count(), 54);
    EXPECT_EQ(f.ListView[0]->item(53)->text(), QStringLiteral("文曲"));
}

} // namespace gvflowtest
