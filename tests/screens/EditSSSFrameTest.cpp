// The Qi Men, Jin Kou Jue and Da Liu Ren record editor and its user-chart panels.
#include "MpFateTestEnv.h"

#include "almanac/dates/DatesFrame.h"
#include "engines/cmdj/FateCMDJ.h"
#include "engines/cmdj/FateCMDJRec.h"
#include "engines/gold/FateGold.h"
#include "engines/sixz/FateSixz.h"
#include "screens/EditSSSFrame.h"
#include "screens/FG4sFrame.h"

#include <QtGui/QInputMethodEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace screenstest {
namespace {

// Fixture around one editor that show() builds on its first call and reuses afterwards, so widget
// state from an earlier ShowFrame is still there when the next edit type is shown. Each close
// callback adds to the closed counter.
class EditSSSTest : public MpFateEnv {
protected:
    void TearDown() override
    {
        // The editor goes first, while the environment set up by MpFateEnv still stands. Left to
        // the member's own destructor, it would outlive the base TearDown.
        editor.reset();
        MpFateEnv::TearDown();
    }
    TEditSSSFrame &show(TEditSSSType Type, bool IsNew)
    {
        // Picks the engine number from the edit type by comparing enumerators, so it relies on
        // their order: Qi Men, then Gold, then Sixz. DateGold lies above UserCMDJ and not above
        // UserGold, which gives 11.
        soft->NowDidIriz = Type <= TEditSSSType::UserCMDJ ? 2 : Type <= TEditSSSType::UserGold ? 11 : 12;
        if (!editor)
            editor = std::make_unique<TEditSSSFrame>();
        EXPECT_TRUE(editor->ShowFrame(QStringLiteral("Edit"), Type, IsNew, [this](TVadFrame *) { ++closed; }));
        QCoreApplication::processEvents();
        return *editor;
    }
    // Picks entry Index of a list as a user does: open it, choose, confirm.
    static void choose(QComboBox *CB, int Index)
    {
        CB->setFocus();
        // Starting from row 0 makes the number of Down presses equal the target row, whatever was
        // selected before. Index 5 sends five presses; Index 0 sends none and leaves just this
        // reset.
        CB->setCurrentIndex(0);
        for (int i = 0; i < Index; ++i)
            QTest::keyClick(CB, Qt::Key_Down);
        QCoreApplication::processEvents();
    }
    // Asks whether the widget would show if the editor did, so a hidden window above the editor
    // does not spoil the answer.
    bool visible(QWidget *W) { return W->isVisibleTo(editor.get()); }
    std::unique_ptr<TEditSSSFrame> editor;
};

TEST_F(EditSSSTest, RowsAndPanelsByEditType)
{
    // One row per edit type, with the parts that must be visible for it. The same editor passes
    // through all six, so a part left over from the type before would fail here.
    struct Case {
        TEditSSSType Type;
        bool Misc, DF, Zone, Sex;
    } cases[] = {
        {TEditSSSType::DateCMDJ, false, false, true, true},  {TEditSSSType::UserCMDJ, false, false, false, true},
        {TEditSSSType::DateGold, true, true, true, false},    {TEditSSSType::UserGold, true, true, false, false},
        {TEditSSSType::DateSixz, true, false, true, false},   {TEditSSSType::UserSixz, true, false, false, false},
    };
    for (const Case &c : cases) {
        show(c.Type, true);
        SCOPED_TRACE(int(c.Type));
        EXPECT_EQ(visible(editor->MiscLayout), c.Misc);
        EXPECT_EQ(visible(editor->DFCB), c.DF);
        EXPECT_EQ(visible(editor->TimeZoneButton), c.Zone);
        EXPECT_EQ(visible(editor->SexSB0), c.Sex);
        // Row 0 of the flow year list depends on the kind of chart. The user types have odd
        // enumerator values and offer 無, the date types have even ones and offer the translated
        // Auto.
        if (c.Misc)
            EXPECT_EQ(editor->FlowYearCB->itemText(0),
                      int(c.Type) % 2 ? QStringLiteral("無") : Translate(QStringLiteral("Auto")));
        tap(editor->CancelButton);
    }
}

TEST_F(EditSSSTest, NewChartTakesDayOrNightOfThePresent)
{
    // Half a day added to the date is noon, which must tick the first hour type button; the bare
    // date further down is midnight and must tick the second.
    soft->NowDate->SetInputDateTime(VadEncodeDate(2024, 6, 21) + 0.5);
    show(TEditSSSType::DateGold, true);
    EXPECT_TRUE(editor->HourTypeSB0->isChecked());
    tap(editor->CancelButton);
    soft->NowDate->SetInputDateTime(VadEncodeDate(2024, 6, 21));
    show(TEditSSSType::DateSixz, true);
    EXPECT_TRUE(editor->HourTypeSB1->isChecked());
    tap(editor->CancelButton);
    // An existing record shows its own choice.
    soft->VadGold->MyGold->HourType = 1;
    // Noon alone would tick the first button, so the second one being ticked proves that the
    // stored HourType 1 wins over the present time.
    soft->NowDate->SetInputDateTime(VadEncodeDate(2024, 6, 21) + 0.5);
    show(TEditSSSType::DateGold, false);
    EXPECT_TRUE(editor->HourTypeSB1->isChecked());
}

TEST_F(EditSSSTest, GoldUserPillarsFollowTheFiveTigerRule)
{
    // The engine's own record, held by reference: OK must write into this object for the later
    // checks to see it.
    TMyGold &g = *soft->VadGold->MyGold;
    g.UserYearFG = 1;  // 甲子
    g.UserMonthDG = 3; // 寅
    g.UserDayFG = 1;
    g.UserHourDG = 1;
    show(TEditSSSType::UserGold, false);
    TUserGoldsFrame *p = editor->UserGoldsFrame;
    ASSERT_NE(p, nullptr);
    // The record holds just the branch of the month, 3 for 寅. Its stem is worked out from the
    // year's stem: a 甲 year gives its 寅 month the stem 丙, hence 丙寅.
    EXPECT_EQ(StemStr[p->MyP4[1].TG()] + BranStr[p->MyP4[1].DG()], QStringLiteral("丙寅"));
    EXPECT_TRUE(p->FG4sFrame->FGButton[1]->text().contains(QStringLiteral("丙")));
    choose(editor->FlowYearCB, 0);
    choose(editor->DFCB, 5);
    tap(editor->OkButton);
    EXPECT_EQ(g.UserMonthDG, 3);
    EXPECT_EQ(g.UserYearFG, 1);
    // Row 0 of the flow year list, 無, is stored as -1, whereas the DF list below stores its row
    // number as it is, 5 for row 5.
    EXPECT_EQ(g.UserFlowYearDG, -1);
    EXPECT_EQ(g.DF, 5);
    EXPECT_TRUE(g.UserGold);
}

TEST_F(EditSSSTest, StemGodAndLayoutNumberExcludeEachOther)
{
    TMySixz &s = *soft->VadSixz->MySixz;
    s.UserTGGod = 2;
    s.UserLayoutNum = 4;
    show(TEditSSSType::UserSixz, false);
    TUserGoldsFrame *p = editor->UserSixzsFrame;
    ASSERT_NE(p, nullptr);
    // Filling from a record with both set resets neither.
    EXPECT_EQ(p->UserTGGodCB->currentIndex(), 3);
    // Both lists keep row 0 for "not set", so a record value shows one row lower: 4 stands at row
    // 5, and row 12 is the twelfth layout, stored as 11.
    EXPECT_EQ(p->UserLayoutNumCB->currentIndex(), 5);
    EXPECT_EQ(p->UserLayoutNumCB->itemText(12), QStringLiteral("第十二局"));
    // From here on the changes come from the user, and each choice puts the other list back to row
    // 0.
    choose(p->UserTGGodCB, 7);
    EXPECT_EQ(p->UserLayoutNumCB->currentIndex(), 0);
    choose(p->UserLayoutNumCB, 2);
    EXPECT_EQ(p->UserTGGodCB->currentIndex(), 0);
    tap(editor->OkButton);
    // The last choice wins: the stem god was reset to row 0 and is saved as -1, the layout at row
    // 2 is saved as 1.
    EXPECT_EQ(s.UserTGGod, -1);
    EXPECT_EQ(s.UserLayoutNum, 1);
}

TEST_F(EditSSSTest, QiMenUserValues)
{
    show(TEditSSSType::UserCMDJ, true);
    TUserCMDJsFrame *p = editor->UserCMDJsFrame;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->UserGon5CB->itemText(0), QStringLiteral("坤 (二黑)"));
    EXPECT_EQ(p->UserInningCB[0]->itemText(1), QStringLiteral("陽一局"));
    // Rows 1 to 9 are the 陽 layouts, so the 陰 ones begin at row 10.
    EXPECT_EQ(p->UserInningCB[0]->itemText(10), QStringLiteral("陰一局"));
    choose(p->UserInningCB[2], 10);
    tap(editor->SexSB0);
    tap(editor->OkButton);
    const TMyCMDJ &c = *soft->VadCMDJ->MyCMDJ;
    EXPECT_EQ(c.UserGon5, 0);
    // Rows are saved less one: row 10 of the third list becomes 9, and the three untouched lists
    // at row 0 become -1. UserGon5 has no such shift, since its row 0 is already a real choice.
    EXPECT_EQ(c.UserInning, (std::array<int, 4>{-1, -1, 9, -1}));
    EXPECT_EQ(c.Sex, 0);
    EXPECT_TRUE(c.UseFG);
}

TEST_F(EditSSSTest, CancelLeavesTheEngineRecord)
{
    TMySixz &s = *soft->VadSixz->MySixz;
    s.ItemText = QStringLiteral("舊");
    s.UserFlowYearDG = 4;
    show(TEditSSSType::DateSixz, false);
    editor->ItemEdit->setFocus();
    // Delivers the character as an input method's commit, the way Chinese text reaches a line
    // edit.
    QInputMethodEvent ev;
    ev.setCommitString(QStringLiteral("新"));
    QCoreApplication::sendEvent(editor->ItemEdit, &ev);
    // A second pending change. Had Cancel stored it, the flow year would no longer be 4.
    choose(editor->FlowYearCB, 0);
    tap(editor->CancelButton);
    EXPECT_EQ(editor->ModalResult, mrCancel);
    EXPECT_EQ(s.ItemText, QStringLiteral("舊"));
    EXPECT_EQ(s.UserFlowYearDG, 4);
}

} // namespace
} // namespace screenstest
