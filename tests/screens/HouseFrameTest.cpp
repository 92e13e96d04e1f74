// The house page driven as a user drives it: school buttons, the view table,
// the angle texts and tools, saving and the question on leaving.
#include "common/FileDialogProbe.h"
#include "common/InputQueryAnswer.h"
#include "foundation/ConstsFolders.h"
#include "screens/HouseTestEnv.h"

#include "ui/PhotoEditFrame.h"

namespace screenstest {
namespace {

// Each row opens the page anew on one module and view and checks the chart's class, the facing
// text and the named widgets. The two lists name a part of the widgets, so a button in neither
// list goes unchecked for that row.
TEST_F(HouseScreens, EachViewShowsItsChartAndTools)
{
    struct Case {
        int Module, View;
        // Round says whether the chart must be a TVadMpHouseO. User marks the row that must have
        // no chart object, and there Round is not read.
        bool Round, User;
        // Object names as findChild looks them up. Each must match a child of the page in that
        // row, because the result is dereferenced without a null check.
        std::vector<const char *> Shown, Hidden;
    };
    const Case cases[] = {
        {8, 0, false, false, {"UserBJSB", "MyBJDivinSB", "YunSB", "IncAngleSB", "DecAngleSB"},
         {"ShowCrossSB", "FocusShowSB", "Inter60SB", "FlowSB"}},
        {8, 1, true, false, {"UserBJSB", "ShowCrossSB", "FocusShowSB", "YunSB"}, {"IncAngleSB", "DecAngleSB"}},
        {8, 2, true, false, {"ShowCrossSB"}, {"UserBJSB", "YunSB", "SKSeatTowardSB"}},
        {9, 0, false, false, {"YunSB", "SKSeatTowardSB", "FlowSB", "IncAngleSB"}, {"UserBJSB", "ShowCrossSB"}},
        {9, 4, true, false, {"ShowCrossSB"}, {"YunSB", "FlowSB"}},
        {10, 0, true, false, {"AngleSB", "SaveSB"}, {"YunSB", "FlowSB", "Inter60SB"}},
        {21, 1, true, false, {"FlowSB"}, {"YunSB"}},
        {20, 1, true, false, {"Inter60SB", "ShowCrossSB"}, {"YunSB", "DocButton"}},
        {8, 5, false, true, {"YunSB", "HtPanel1"}, {"UserMpPosSB"}},
    };
    // The user chart has a script (without one the report list opens over the page).
    const QString user = ProgPath + QStringLiteral("tw/user/u.prg");
    writeHouseScript(user, QStringLiteral("user chart"));
    // The slot is indexed by module. Module 8 is enough, since {8, 5} is the one row with User
    // set.
    Op().UserMp[8] = user;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "module " << c.Module << " view " << c.View);
        // Destroys the previous row's page, so a reference p taken in an earlier row must not be
        // kept past this point.
        house.reset();
        THouseFrame &p = openHouse(c.Module, c.View);
        if (c.User) {
            EXPECT_EQ(p.NowMp, nullptr);
        } else {
            ASSERT_NE(p.NowMp, nullptr);
            // qobject_cast gives null for another class, so the comparison works both ways: {8, 1}
            // must have the round class and {8, 0} must not.
            EXPECT_EQ(qobject_cast<TVadMpHouseO *>(p.NowMp) != nullptr, c.Round);
            EXPECT_EQ(p.TowardText->isVisible(), c.Round);
        }
        for (const char *n : c.Shown)
            EXPECT_TRUE(p.findChild<QWidget *>(QLatin1String(n))->isVisible()) << n;
        for (const char *n : c.Hidden)
            EXPECT_FALSE(p.findChild<QWidget *>(QLatin1String(n))->isVisible()) << n;
    }
}

TEST_F(HouseScreens, SchoolsKeepTheirOwnLastView)
{
    // Slot 9 gets view 3 while the page opens on module 8 with view 0. A switch of school that
    // carried the current view along, instead of reading the slot of the new module, would show up
    // below.
    Op().LastMp[9] = 3;
    THouseFrame &p = openHouse(8, 0);
    EXPECT_NE(qobject_cast<TVadMpHouse *>(p.NowMp), nullptr);
    tap(p.findChild<QToolButton *>(QStringLiteral("HouseSKSB")));
    EXPECT_EQ(soft->NowDidIriz, 9);
    auto *o = qobject_cast<TVadMpHouseO *>(p.NowMp);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->HouseOViewType(), THouseOViewType::SK);
    tap(p.findChild<QToolButton *>(QStringLiteral("HouseBJSB")));
    // Back on module 8 the chart is the flat class again, so showing view 3 of module 9 left the
    // view of module 8 alone.
    EXPECT_NE(qobject_cast<TVadMpHouse *>(p.NowMp), nullptr);
}

TEST_F(HouseScreens, AngleTextsFollowTheView)
{
    THouseFrame &p = openHouse(8, 1);
    // The facing is the seat plus 180, so seat 0 reads 180.00 here and 0.00 in the seat text.
    EXPECT_EQ(p.TowardText->text(), QStringLiteral("▲午向：180.00°▲"));
    EXPECT_EQ(p.SeatText->text(), QStringLiteral("▼子山：0.00°▼"));
    // Inter60T reads the sector of seat + 352.5.
    engine().SetAngle(3);
    // AccHouse follows SetAngle, and both come before openHouse, so the new page is built on
    // results already worked out for the new angle.
    engine().AccHouse();
    house.reset();
    THouseFrame &q = openHouse(20, 1);
    // Seat 3 plus 352.5 is 355.5, still below 360, so the expected index needs no wrapping.
    const int i = AngleToSeat120(355.5);
    EXPECT_TRUE(q.SeatText->text().contains(Inter60Str[i] + u' ' + Inter60FiveStr[i])) << q.SeatText->text().toStdString();
    // The flying-star views show the blend text of the seat's side of the mountain.
    const double start = engine().VadHouseOp->SKStartStarDeg;
    // A mountain is 15 degrees wide and 子 is centred on 0, so 7.5 is its edge towards 癸. Half of
    // start beyond that edge stays within the first start degrees: a start of 3 would give a seat
    // of 9.
    const double seat = 7.5 + start / 2; // inside the first degrees of 癸
    // The expected text goes through the program's own table and lookup, so this checks that the
    // page shows the entry for its angle, not that the table's contents are right.
    const QString blend = STsStr[AngleToSTItem(float(seat), float(start))];
    house.reset();
    engine().SetAngle(seat);
    engine().AccHouse();
    THouseFrame &r = openHouse(9, 3);
    EXPECT_TRUE(r.SeatText->text().contains(blend)) << r.SeatText->text().toStdString();
}

TEST_F(HouseScreens, AngleToolsAndTypedAngles)
{
    // The start lies half a degree below the full circle so that both steps cross north: 359.5 + 1
    // = 360.5 wraps to 0.5, and 0.5 - 1 = -0.5 wraps back to 359.5.
    engine().SetAngle(359.5);
    engine().AccHouse();
    THouseFrame &p = openHouse(8, 0);
    tap(p.IncAngleSB);
    EXPECT_NEAR(engine().GetAngle(), 0.5, 1e-9);
    tap(p.DecAngleSB);
    EXPECT_NEAR(engine().GetAngle(), 359.5, 1e-9);
    EXPECT_TRUE(p.HouseDataModify);

    house.reset();
    THouseFrame &q = openHouse(8, 1);
    // A typed facing is turned into a seat by adding 180, so 10 gives 190, while a typed seat is
    // taken as it is. Text that is no number counts as 0 and is still applied: "abc" gives seat 0,
    // and "nope" as a facing gives 0 + 180 = 180. Each row's result differs from the one before,
    // so an ignored entry would fail.
    struct Case {
        bool Toward;
        const char *Typed;
        double Seat;
    } cases[] = {{true, "10", 190}, {false, "45.5", 45.5}, {false, "abc", 0}, {true, "nope", 180}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Typed);
        answerPrompt(QLatin1String(c.Typed), [&] { tap(c.Toward ? q.TowardText : q.SeatText); });
        EXPECT_NEAR(engine().GetAngle(), c.Seat, 1e-6);
    }
    // The prompt is prefilled with the current facing angle.
    EXPECT_EQ(answerPrompt(QStringLiteral("0"), [&] { tap(q.TowardText); }), QStringLiteral("0.00"));
}

TEST_F(HouseScreens, SaveWritesTheRowAndLeavingAsksOnlyAfterAChange)
{
    THouseFrame &p = openHouse(8, 0);
    // A house-trigram pick changes the record; a flow-date step does not.
    tap(p.IncAngleSB);
    tap(p.SaveSB);
    // Saving clears the change flag, which is why the first Cancel below can close without a
    // question.
    EXPECT_FALSE(p.HouseDataModify);
    EXPECT_TRUE(Op().LastBirModify);
    EXPECT_NEAR(houseColumn(QStringLiteral("rAngle")).toDouble(), 1.0, 1e-9);

    tap(p.FlowSB);
    ASSERT_TRUE(p.DateAdjFrame->isVisible());
    // The flow year is a matter of display and not of the record, so this step must leave
    // HouseDataModify false.
    tap(p.DateAdjFrame->IncYearSB);
    tap(p.CancelButton);
    // saveAsked and closed run on through the whole test, so the later checks expect totals and
    // not fresh counts.
    EXPECT_EQ(saveAsked, 0);
    EXPECT_EQ(closed, 1);

    // Cancel stays, Yes saves and closes.
    openHouse(8, 0);
    tap(p.IncAngleSB);
    // The answer has to be in place before the tap, because the question is asked while Cancel is
    // being handled.
    saveAnswer = mrCancel;
    tap(p.CancelButton);
    EXPECT_EQ(saveAsked, 1);
    // The count stays at 1: the page is still open with its change pending, so the next tap on
    // Cancel asks again.
    EXPECT_EQ(closed, 1);
    saveAnswer = mrYes;
    tap(p.CancelButton);
    EXPECT_EQ(closed, 2);
    // The first save stored 1.0 and the reopened page added one step, so Yes must have written
    // 2.0.
    EXPECT_NEAR(houseColumn(QStringLiteral("rAngle")).toDouble(), 2.0, 1e-9);
}

TEST_F(HouseScreens, HouseTrigramPickMarksTheRecord)
{
    THouseFrame &p = openHouse(8, 0);
    tap(p.MyBJDivinSB);
    pickRow(p.MyBJDivinCB, 3); // 震
    // The list row and the stored value are different numbers: picking row 3 stores 2.
    EXPECT_EQ(engine().MyHouse->MyBJDivin, 2);
    EXPECT_TRUE(p.HouseDataModify);
}

// Tapping the button of the school already shown opens its menu instead of switching. The picked
// row becomes the stored view of that module, here row 4 in slot 9, and the chart follows at once.
TEST_F(HouseScreens, SchoolMenuPicksAView)
{
    THouseFrame &p = openHouse(9, 0);
    tap(p.findChild<QToolButton *>(QStringLiteral("HouseSKSB")));
    tapHouseMenu(p, 4); // 城門
    EXPECT_EQ(Op().LastMp[9], 4);
    auto *o = qobject_cast<TVadMpHouseO *>(p.NowMp);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->HouseOViewType(), THouseOViewType::CityGate);
}

TEST_F(HouseScreens, PeriodAndAngleMenus)
{
    THouseFrame &p = openHouse(8, 0);
    // Period n puts the record date into its twenty years: period 8 is 2004-2023.
    struct Case {
        // Row is both the menu row and the period number, and Year is the second year of that
        // period. Period 8 starts in 2004 and gives 2005. Period 1 starts 7 * 20 years earlier, in
        // 1864, and gives 1865, so it goes back and not on to the next cycle.
        int Row, Year;
    } periods[] = {{8, 2005}, {1, 1865}, {9, 2025}};
    for (const Case &c : periods) {
        tap(p.YunSB);
        tapHouseMenu(p, c.Row);
        EXPECT_EQ(engine().MyHouse->HouseDate->Year(), c.Year);
    }
    EXPECT_TRUE(p.HouseDataModify);
    // The 24 mountains: 午 sits at 180.
    tap(p.AngleSB);
    tapHouseMenu(p, 1);
    // With 15 degrees to a mountain and 子 at 0 in entry 1, entry 13 lies at (13 - 1) * 15 = 180.
    pickRow(p.SeatCB, 13);
    EXPECT_EQ(Seat24Str[13], QStringLiteral("午"));
    EXPECT_NEAR(engine().GetAngle(), 180, 1e-4);
    // The typed seat angle from the menu.
    tap(p.AngleSB);
    // This menu row takes the number as a seat, so 33.25 is stored without the 180 that a facing
    // would add.
    answerPrompt(QStringLiteral("33.25"), [&] { tapHouseMenu(p, 3); });
    EXPECT_NEAR(engine().GetAngle(), 33.25, 1e-9);
}

TEST_F(HouseScreens, MemoGoesToTheHouseRow)
{
    THouseFrame &p = openHouse(8, 0);
    tap(p.findChild<QToolButton *>(QStringLiteral("HouseBJSB"))); // the current school: its menu
    tapHouseMenu(p, p.MemoMenuID);
    pickRow(p.MemoCB, 0);
    ASSERT_NE(p.MemoFrame, nullptr);
    // The quote and the statement behind it have to come back letter for letter. Were the memo
    // pasted into the SQL text, the quote would end the literal early.
    p.MemoFrame->TextMemo->setPlainText(QStringLiteral("坐北朝南'; DROP TABLE BirHouse; --"));
    tap(p.MemoFrame->OkButton);
    // The memo is already in the row although the page's own save button was not tapped: OK in the
    // memo editor writes it.
    EXPECT_EQ(houseColumn(QStringLiteral("tMemo")).toString(), QStringLiteral("坐北朝南'; DROP TABLE BirHouse; --"));
    EXPECT_TRUE(Op().LastBirModify);
}

} // namespace
} // namespace screenstest

namespace screenstest {
namespace {

TEST_F(HouseScreens, OccupantYearRowsAndLine)
{
    // The 民 year is the year minus 1911, so 1984 gives 73. There is no year 0 in that count, so
    // 1911 itself is shown as -1.
    EXPECT_EQ(THouseBirFrame::YearRowText(1984, true), QStringLiteral("1984 (民73) 甲子 年"));
    EXPECT_EQ(THouseBirFrame::YearRowText(1984, false), QStringLiteral("1984 甲子 年"));
    EXPECT_EQ(THouseBirFrame::YearRowText(1911, true), QStringLiteral("1911 (民-1) 辛亥 年"));
    // The first argument of AccHouseDivin is the sex, 0 for a woman and 1 for a man, the same
    // coding as the Sex field of TMyData.
    EXPECT_EQ(THouseBirFrame::YearRowDetail(1984), QStringLiteral("女") + Divin8Str[AccHouseDivin(0, 1984)] +
                                                       QStringLiteral(" / 男") + Divin8Str[AccHouseDivin(1, 1984)]);
    TMyData man;
    // Dates count in days, so adding 0.5 means noon, half a day away from either midnight.
    man.FateDate->SetInputDateTime(VadEncodeDate(1984, 6, 1) + 0.5);
    // Tag and the printed digit are separate numberings: Tag 6 prints as 1 with 坎, while Tag 1
    // prints as 6 with 乾.
    man.Tag = 6; // 坎
    EXPECT_TRUE(THouseBirFrame::OccupantLine(man).endsWith(QStringLiteral("1東坎命")))
        << THouseBirFrame::OccupantLine(man).toStdString();
    man.Tag = 1; // 乾
    EXPECT_TRUE(THouseBirFrame::OccupantLine(man).endsWith(QStringLiteral("6西乾命")));
    // The occupant has no name here, and the line must not keep a blank where the name would
    // stand.
    EXPECT_FALSE(THouseBirFrame::OccupantLine(man).contains(u' '));
}

TEST_F(HouseScreens, BurialPersonIsEditedOnACopy)
{
    // This refers to the engine's own record and not to the editor's copy, so the checks through
    // it show whether anything was written before OK.
    TMyData &dead = *engine().MyHouse->Inter60MyData;
    dead.Sex = 1;
    dead.FateDate->SetInputDateTime(VadEncodeDate(1950, 7, 1) + 0.5);
    THouseFrame &p = openHouse(20, 0);
    tap(p.Inter60SB);
    ASSERT_NE(p.HouseBirFrame, nullptr);
    THouseBirFrame &f = *p.HouseBirFrame;
    EXPECT_EQ(f.TabControl->currentIndex(), 0);
    // The list begins at 1800, so a row is the year minus 1800: 1950 is row 150. Its 401 rows run
    // from 1800 to 2200 inclusive.
    EXPECT_EQ(f.YearListView->currentRow(), 1950 - 1800);
    EXPECT_EQ(f.YearListView->count(), 401);
    f.NameEdit->setText(QStringLiteral("先祖"));
    tap(f.WomanSB);
    f.YearListView->setCurrentRow(1940 - 1800);
    // Cancel keeps the record.
    tap(f.CancelButton);
    EXPECT_TRUE(dead.NameSrc.isEmpty());
    EXPECT_FALSE(p.HouseDataModify);
    // The same editor object is opened a second time below, so its closing has to be finished
    // first.
    ASSERT_TRUE(testutil::waitDetached(&f));

    tap(p.Inter60SB);
    f.NameEdit->setText(QStringLiteral("先祖"));
    tap(f.WomanSB);
    f.YearListView->setCurrentRow(1940 - 1800);
    tap(f.OkButton);
    EXPECT_EQ(dead.NameSrc, QStringLiteral("先祖"));
    EXPECT_EQ(dead.Sex, 0);
    EXPECT_EQ(dead.FateDate->Year_(), 1940);
    // A year row holds no month, so the month that OK fills in is pinned here together with the
    // year.
    EXPECT_EQ(dead.FateDate->Month_(), 6);
    EXPECT_TRUE(p.HouseDataModify);
}

TEST_F(HouseScreens, OccupantEditorOpensOnTheDateTabWhenTheYearPillarsDiffer)
{
    // After the lunar new year (23 Jan 2012) but before the start of spring.
    TMyData &dead = *engine().MyHouse->Inter60MyData;
    dead.FateDate->SetInputDateTime(VadEncodeDate(2012, 1, 28) + 0.5);
    // Guards the premise: the year pillar of P4 and that of NoJHP4 must differ on this date. If
    // they agreed, the tab check below would say nothing about such dates.
    ASSERT_NE(dead.FateDate->P4[0].FG(), dead.FateDate->NoJHP4[0].FG());
    THouseFrame &p = openHouse(20, 0);
    tap(p.Inter60SB);
    EXPECT_EQ(p.HouseBirFrame->TabControl->currentIndex(), 1);
}

} // namespace
} // namespace screenstest

namespace screenstest {
namespace {

TEST_F(HouseScreens, RecordEditorEditsOccupantsOnACopy)
{
    // The editor works on MyHouseTemp, and the engine's record takes over the occupants and the
    // title when OK is tapped. The test adds three people, moves one, deletes one, and then checks
    // both lists.
    THouseFrame &p = openHouse(8, 0);
    // No occupant yet: the life-trigram button opens the record editor.
    tap(p.UserBJSB);
    ASSERT_NE(p.HouseDataFrame, nullptr);
    THouseDataFrame &d = *p.HouseDataFrame;
    ASSERT_TRUE(d.IsAttached());
    // These four act on the selected occupant, so with an empty list and no selection they must be
    // off.
    for (QPushButton *b : {d.EditSB, d.DelSB, d.UpSB, d.DownSB})
        EXPECT_FALSE(b->isEnabled());
    const struct {
        const char16_t *Name;
        int Year;
        bool Man;
    } people[] = {{u"甲", 1984, true}, {u"乙", 1990, false}, {u"丙", 2000, true}};
    for (const auto &o : people) {
        tap(d.AddSB);
        THouseBirFrame &b = *d.HouseBirFrame;
        b.NameEdit->setText(QString::fromUtf16(o.Name));
        tap(o.Man ? b.ManSB : b.WomanSB);
        // The tab is chosen explicitly because the editor picks its opening tab by the date it is
        // given, and the year list belongs to tab 0.
        b.TabControl->setCurrentIndex(0);
        b.YearListView->setCurrentRow(o.Year - 1800);
        tap(b.OkButton);
        ASSERT_TRUE(testutil::waitDetached(&b));
    }
    ASSERT_EQ(d.BirListView->count(), 3);
    // Adding leaves nothing selected, so the edit button is still off even with three rows in the
    // list.
    EXPECT_EQ(d.BirListView->currentRow(), -1);
    EXPECT_FALSE(d.EditSB->isEnabled());
    EXPECT_TRUE(d.BirListView->item(0)->text().contains(QStringLiteral("甲")));
    // Moves keep the moved occupant selected; the ends cannot move further.
    d.BirListView->setCurrentRow(0);
    EXPECT_FALSE(d.UpSB->isEnabled());
    // The order is now 乙, 甲, 丙, with the selection following 甲 to row 1.
    tap(d.DownSB);
    EXPECT_EQ(d.BirListView->currentRow(), 1);
    EXPECT_EQ(d.MyHouseTemp->MyDataList[1]->NameSrc, QStringLiteral("甲"));
    d.BirListView->setCurrentRow(2);
    EXPECT_FALSE(d.DownSB->isEnabled());
    // Delete after the confirmation.
    tap(d.DelSB);
    ASSERT_NE(d.MessageDlgFrame, nullptr);
    tap(d.MessageDlgFrame->OkButton);
    EXPECT_EQ(d.MyHouseTemp->MyDataList.size(), 2u);
    EXPECT_TRUE(engine().MyHouse->MyDataList.empty()) << "edited on a copy";
    d.ItemEdit->setText(QStringLiteral("新家"));
    tap(d.OkButton);
    ASSERT_EQ(engine().MyHouse->MyDataList.size(), 2u);
    EXPECT_EQ(engine().MyHouse->ItemText, QStringLiteral("新家"));
    EXPECT_TRUE(p.HouseDataModify);
    // The man born 1984 is listed by his occupant line in the life-trigram list.
    ASSERT_TRUE(testutil::waitDetached(&d));
    tap(p.UserBJSB);
    // Two occupants and one closing entry, ShowBJDivin, make three, which puts that entry at index
    // 2.
    ASSERT_EQ(p.UserBJCB->count(), 3);
    EXPECT_EQ(p.UserBJCB->itemText(2), Translate(QStringLiteral("ShowBJDivin")));
    pickRow(p.UserBJCB, 0);
    EXPECT_EQ(engine().UserBJ_Bir, 0);
    // After the move and the deletion, entry 0 is 乙. UserBJ_Bir keeps the index of the occupant,
    // while UserBJ keeps the trigram converted from its Tag.
    EXPECT_EQ(engine().UserBJ, int(BJDivinTo8[size_t(engine().MyHouse->MyDataList[0]->Tag)]));
}

} // namespace
} // namespace screenstest

namespace screenstest {
namespace {

TEST_F(HouseDrawScreens, FirstOpeningIsAPlainPageWithTheChartAtTheSeat)
{
    engine().SetAngle(60);
    engine().AccHouse();
    THouseDrawFrame &d = openDraw(8, 1);
    EXPECT_EQ(d.HouseBitmap.size(), QSize(600, 600));
    EXPECT_EQ(qAlpha(d.HouseBitmap.pixel(0, 0)), 0) << "transparent corners";
    // Samples every tenth pixel both ways, 60 * 60 = 3600 points, and counts those that are not
    // fully transparent. More than 100 is enough to tell a drawn chart from an empty bitmap.
    int drawn = 0;
    for (int y = 0; y < 600; y += 10)
        for (int x = 0; x < 600; x += 10)
            drawn += qAlpha(d.HouseBitmap.pixel(x, y)) > 0;
    EXPECT_GT(drawn, 100) << "the chart is in the picture";
    EXPECT_TRUE(d.isO);
    EXPECT_EQ(d.Draw.PageSize, QSizeF(1000, 1000));
    EXPECT_EQ(d.Draw.PageColor, 0xFFFFFFE0u);
    EXPECT_EQ(d.Draw.Chart.Size, QSizeF(500, 500));
    EXPECT_EQ(d.Draw.Chart.Position, QPointF(0, 0));
    EXPECT_NEAR(d.NowAngle, 60, 1e-9);
    // The house page shows 60 again after the capture.
    auto *o = qobject_cast<TVadMpHouseO *>(house->NowMp);
    ASSERT_NE(o, nullptr);
    EXPECT_NEAR(o->Angle(), 60, 1e-9);
}

// The angle field's typed facing and seat are asked in the program's own
// dialog: Enter turns the chart to the typed angle, Escape leaves it.
TEST_F(HouseDrawScreens, TypedAngleIsAskedInTheProgramsOwnDialog)
{
    struct Case {
        int row; // 2 the facing, 3 the seat
        Qt::Key key;
        const char *caption, *shown;
        // The seat expected afterwards. Starting from 0, a facing of 10 gives 190 and a seat of 10
        // gives 10, while Escape leaves 0.
        double angle;
    } cases[] = {
        {2, Qt::Key_Return, "InputToward", "180.00", 190},
        {3, Qt::Key_Return, "InputSeat", "0.00", 10},
        {2, Qt::Key_Escape, "InputToward", "180.00", 0},
        {3, Qt::Key_Escape, "InputSeat", "0.00", 0},
    };
    THouseDrawFrame &d = openDraw(8, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.caption) + (c.key == Qt::Key_Escape ? " Escape" : " Enter"));
        // The rows share one overlay, so the angle goes back to 0 each time. Otherwise the
        // prefilled text and the Escape rows would depend on the row before.
        d.SetHouseAngle(0);
        tap(d.AngleText);
        QCoreApplication::processEvents();
        // Filled by the hook while the dialog is still up, because its label is to be read before
        // the answer closes it.
        QString caption;
        const testutil::TPromptSeen seen = testutil::answerInputQuery(
            QStringLiteral("10"), c.key, [&] { tapDrawMenu(d, c.row); },
            [&](TInputQueryFrame &q) { caption = q.CaptionLabel->text(); });
        EXPECT_TRUE(seen.Asked);
        EXPECT_EQ(caption, Translate(QString::fromLatin1(c.caption)));
        EXPECT_EQ(seen.Shown, QString::fromLatin1(c.shown));
        EXPECT_NEAR(d.NowAngle, c.angle, 1e-9);
        EXPECT_TRUE(d.IsAttached());
    }
}

TEST_F(HouseDrawScreens, AngleStepsAndBackground)
{
    THouseDrawFrame &d = openDraw(8, 0);
    EXPECT_NEAR(d.BaseAngle, 0, 1e-9);
    d.SetHouseAngle(359.5);
    tap(d.IncAngleSB);
    EXPECT_NEAR(d.NowAngle, 0.5, 1e-9);
    tap(d.DecAngleSB);
    EXPECT_NEAR(d.NowAngle, 359.5, 1e-9);
    // The live record follows the overlay's angle at once, without any save.
    EXPECT_NEAR(engine().MyHouse->HouseAngle, 359.5f, 1e-4);
    tap(d.SouthSB);
    EXPECT_NEAR(d.NowAngle, 180, 1e-9);
    // The angle field's menu: a typed facing of 10 turns the chart to 190;
    // the prompt shows the current facing.
    tap(d.AngleText);
    QCoreApplication::processEvents();
    // At seat 180 the facing is 360, which wraps to 0.00 in the prompt. The typed facing of 10
    // then gives 190.
    EXPECT_EQ(answerPrompt(QStringLiteral("10"), [&] { tapDrawMenu(d, 2); }), QStringLiteral("0.00"));
    EXPECT_NEAR(d.NowAngle, 190, 1e-9);
    tap(d.AngleText);
    QCoreApplication::processEvents();
    answerPrompt(QStringLiteral("10"), [&] { tapDrawMenu(d, 3); });
    EXPECT_NEAR(d.NowAngle, 10, 1e-9);
    tap(d.AngleText);
    QCoreApplication::processEvents();
    tapDrawMenu(d, 1);
    ASSERT_TRUE(d.SeatCB->view()->isVisible());
    {
        QAbstractItemView *v = d.SeatCB->view();
        const QModelIndex i = v->model()->index(13, 0); // 午
        // The row has to be scrolled into view first, since the click goes to the place visualRect
        // gives within the viewport.
        v->scrollTo(i);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(i).center());
    }
    EXPECT_NEAR(d.NowAngle, 180, 1e-4);
    // A 3000 x 2000 picture sets the page size and the minimum size 400.
    const QString pic = dir.filePath(QStringLiteral("plan.png"));
    QImage img(3000, 2000, QImage::Format_RGB32);
    img.fill(Qt::gray);
    ASSERT_TRUE(img.save(pic));
    const QString bad = dir.filePath(QStringLiteral("bad.png"));
    {
        // The inner block closes the file, so its content is on disk before the page tries to read
        // it.
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }
    // The background menu's picture entry; the map entry is there because the
    // house page that opened the overlay owns a map page.
    d.AskFile = [&] { return bad; };
    tap(d.BackImageSB);
    ASSERT_NE(d.MenuFrame, nullptr);
    EXPECT_TRUE(d.MenuFrame->MenuListView->item(0)->flags() & Qt::ItemIsEnabled);
    tapDrawMenu(d, 1);
    EXPECT_EQ(d.Draw.PageSize, QSizeF(1000, 1000)) << "an unreadable picture changes nothing";
    // A null editor and a detached one both mean that it did not open, whether or not it was
    // created earlier.
    EXPECT_TRUE(d.PhotoEditFrame == nullptr || !d.PhotoEditFrame->IsAttached());
    ASSERT_NE(d.MessageBoxFrame, nullptr);
    d.MessageBoxFrame->Close();
    d.AskFile = [&] { return pic; };
    tap(d.BackImageSB);
    tapDrawMenu(d, 1);
    // The photo editor first; its close puts the picture on the page.
    ASSERT_NE(d.PhotoEditFrame, nullptr);
    ASSERT_TRUE(d.PhotoEditFrame->IsAttached());
    // The editor is open but the page still has its old size; the picture is taken over when the
    // editor's OK is tapped.
    EXPECT_EQ(d.Draw.PageSize, QSizeF(1000, 1000));
    tap(d.PhotoEditFrame->OkButton);
    EXPECT_EQ(d.Draw.PageSize, QSizeF(3000, 2000));
    EXPECT_EQ(d.MinObjSize, 400);
    EXPECT_EQ(d.Draw.Chart.Size, QSizeF(1000, 1000));
    // The platform's picture dialog, the pictures folder of the program's options
    // missing: it opens in the user's pictures, not in the working folder.
    {
        testutil::TFileDialogProbe probe({QStringLiteral("Pictures")});
        // SnapPath is shared by the whole program, so the old value is kept and put back once the
        // dialog has been checked.
        const QString oldSnap = SnapPath;
        SnapPath = dir.filePath(QStringLiteral("no such folder/"));
        // With no AskFile function set, the page falls back to the platform's dialog, which the
        // probe observes.
        d.AskFile = nullptr;
        const QString shown = probe.folderOf([&] {
            tap(d.BackImageSB);
            tapDrawMenu(d, 1);
        });
        EXPECT_EQ(shown.toStdString(), probe.home(QStringLiteral("Pictures")).toStdString());
        SnapPath = oldSnap;
    }
    // Start again: plain page.
    tap(d.RestartSB);
    EXPECT_EQ(d.Draw.PageSize, QSizeF(1000, 1000));
    EXPECT_TRUE(d.Draw.Background.isNull());
}

TEST_F(HouseDrawScreens, SavedOverlayComesBackAndACorruptOneReadsPlain)
{
    THouseDrawFrame &d = openDraw(8, 1);
    QImage back(800, 600, QImage::Format_ARGB32);
    back.fill(Qt::darkGreen);
    d.SetBackImage(&back, false);
    d.Draw.Chart.Position = QPointF(120, 80);
    d.HouseOpacityTB->setValue(40);
    d.SetHouseAngle(33);
    saveAnswer = mrYes;
    tap(d.CancelButton);
    EXPECT_EQ(saveAsked, 1);
    EXPECT_FALSE(d.HouseDrawModify);
    ASSERT_TRUE(testutil::waitDetached(&d));
    // The house row still has angle 0 although the chart was turned to 33. That angle was saved
    // inside the drawing, from which the next opening reads it back.
    EXPECT_NEAR(houseColumn(QStringLiteral("rAngle")).toDouble(), 0, 1e-9);

    THouseDrawFrame &e = openDraw(8, 1);
    EXPECT_EQ(e.Draw.PageSize, QSizeF(800, 600));
    EXPECT_EQ(e.Draw.Chart.Position, QPointF(120, 80));
    EXPECT_EQ(e.HouseOpacityTB->value(), 40);
    EXPECT_NEAR(e.NowAngle, 33, 1e-4);
    // Leaving with No keeps this second overlay from writing the drawing again.
    saveAnswer = mrNo;
    tap(e.CancelButton);
    ASSERT_TRUE(testutil::waitDetached(&e));

    // A damaged blob reads as no drawing.
    QSqlQuery q(soft->VadDB->VadBirDB->Database());
    // Replaces the stored drawing directly in the table while no overlay is open, so the next
    // opening has to read the damaged bytes.
    q.prepare(QStringLiteral("UPDATE BirHouse SET bDraw=? WHERE iKey=?"));
    q.addBindValue(QByteArray("garbage that is no drawing"));
    q.addBindValue(houseKey);
    ASSERT_TRUE(q.exec());
    THouseDrawFrame &f = openDraw(8, 1);
    EXPECT_EQ(f.Draw.PageSize, QSizeF(1000, 1000));
    EXPECT_TRUE(f.Draw.Background.isNull());
    saveAnswer = mrNo;
    tap(f.CancelButton);
    // The house page still counts as changed, although the last overlay was left with No.
    EXPECT_TRUE(house->HouseDataModify);
}

} // namespace
} // namespace screenstest
