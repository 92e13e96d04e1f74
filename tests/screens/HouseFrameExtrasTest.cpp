// The house page's user chart beside the chart, taps on the square chart,
// custom stars, school settings, first-use hints and saving a quick chart
// under a picked person.
#include "screens/HouseTestEnv.h"

#include "core/SoftConsts.h"
#include "core/SoftSysOp.h"
#include "engines/house/FateHouseOp.h"
#include "screens/MpChartPage.h"
#include "screens/MpRemindOverlay.h"
#include "script/catalogue/ProgListFrame.h"
#include "script/runner/Prog.h"
#include "ui/HtmlViewFrame.h"
#include "ui/List2Frame.h"
#include "ui/FuncOpen.h"
#include "ui/HtmlZoom.h"
#include "ui/ListViewFrame.h"
#include "ui/MessageBoxFrame.h"
#include "almanac/dates/InputDateFrame.h"

#include <QtCore/QFileInfo>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTextBrowser>

namespace screenstest {
namespace {

QString U8(const char *S) { return QString::fromUtf8(S); }

class HouseExtras : public HouseScreens {
protected:
    // Folder of the scripts for language 0, ending in a slash so that file names can be appended
    // directly.
    QString lang() const { return ProgPath + LangIDStr[0] + u'/'; }
    // A press and release on a cell of the square chart.
    static void tapCell(TVadMpHouse *C, const QRectF &R)
    {
        // The click is delivered at once; processEvents then runs whatever the page has queued in
        // answer to it.
        QTest::mouseClick(C, Qt::LeftButton, {}, R.center().toPoint());
        QCoreApplication::processEvents();
    }
    // Counts the house records of all persons; -1 means the query gave no row, so a failure cannot
    // pass for an empty table.
    int houseRows()
    {
        QSqlQuery q(soft->VadDB->VadBirDB->Database());
        q.exec(QStringLiteral("SELECT COUNT(*) FROM BirHouse"));
        return q.next() ? q.value(0).toInt() : -1;
    }
    // Reads one column of the current person's row. A column name cannot be bound as a parameter,
    // so it is joined into the statement and must be a literal from the test. An invalid QVariant
    // comes back when the query fails or the person has no row.
    QVariant birColumn(const QString &Col)
    {
        QSqlQuery q(soft->VadDB->VadBirDB->Database());
        q.prepare(QStringLiteral("SELECT ") + Col + QStringLiteral(" FROM Bir WHERE iKey=?"));
        q.addBindValue(My().Key);
        return q.exec() && q.next() ? q.value(0) : QVariant();
    }
};

// Each school gets a small tap script that prints a prefix and Prog[0], so the text in the viewer
// shows both which script ran and which number the tapped palace passed. Palace 0 of module 8 has
// to give "bj6", for instance.
TEST_F(HouseExtras, MountainTapTurnsAndPalaceTapRunsGon)
{
    writeHouseScript(lang() + QStringLiteral("a21.mp/Gon.prg"), U8("bj#{Prog[0]}#"));
    writeHouseScript(lang() + QStringLiteral("a22.mp/Gon.prg"), U8("sk#{Prog[0]}#/#{Star99Doc[11]}#"));
    writeHouseScript(lang() + QStringLiteral("a61.mp/Gon.prg"), U8("gb#{Prog[0]}#"));
    struct Case {
        int Module, Palace;
        const char *Expect; // null: nothing runs
    } cases[] = {{8, 0, "bj6"}, {8, 3, "bj5"}, {8, 8, nullptr}, {9, 8, "sk8/"}, {21, 8, "gb8"}, {21, 1, "gb7"}};
    // The page is dropped and opened anew for each case, so a viewer left from an earlier case
    // cannot satisfy the checks.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Module << " palace " << c.Palace);
        house.reset();
        THouseFrame &p = openHouse(c.Module, 0);
        auto *mp = qobject_cast<TVadMpHouse *>(p.NowMp);
        ASSERT_NE(mp, nullptr);
        // repaint() paints at once, before the cell rectangles are read for the tap.
        mp->repaint();
        tapCell(mp, mp->Gon9SelRect[size_t(c.Palace)]);
        // The viewer is created on demand, so "nothing ran" means either no viewer or one that is
        // not attached.
        if (!c.Expect) {
            EXPECT_TRUE(p.HtmlViewFrame == nullptr || !p.HtmlViewFrame->IsAttached());
            continue;
        }
        ASSERT_NE(p.HtmlViewFrame, nullptr);
        ASSERT_TRUE(p.HtmlViewFrame->IsAttached());
        EXPECT_EQ(p.ProgCaption, DidIrizName2Str[c.Module]);
        QString expect = U8(c.Expect);
        // The star text depends on the engine's current chart, so it is read from there; script
        // index 11 corresponds to Star99Doc[1][1].
        if (c.Module == 9)
            expect += engine().VadHouseOp->Star99Doc[1][1];
        EXPECT_TRUE(p.VadProg1->DocResult.contains(expect)) << p.VadProg1->DocResult.toStdString();
        EXPECT_TRUE(p.DialogPanel->isHidden());
        // The dialog panel is hidden while the viewer is up, and closing the viewer must bring it
        // back.
        p.HtmlViewFrame->Close();
        EXPECT_FALSE(p.DialogPanel->isHidden());
    }
    // A mountain: the seat turns to it.
    THouseFrame &p = *house;
    // The page of the last case, module 21, is still open and is used for the mountain tap.
    auto *mp = qobject_cast<TVadMpHouse *>(p.NowMp);
    mp->repaint();
    tapCell(mp, mp->Seat24SelRect[13]); // 午
    // The engine's angle must match the one Seat24ToAngle gives for the same index, and unlike a
    // palace tap this changes the record, so it is marked as modified.
    EXPECT_NEAR(engine().GetAngle(), Seat24ToAngle(13), 1e-4);
    EXPECT_TRUE(p.HouseDataModify);
}

// The menu row chosen is stored as the position: 0 is off, 1 before the chart, 2 after it. The
// test goes through 2, 1 and 0 and checks the splitter's order and the panel's visibility each
// time.
TEST_F(HouseExtras, UserChartBesideTheChartGetsTheHouseValues)
{
    auto person = std::make_unique<TMyData>();
    person->NameSrc = QStringLiteral("甲");
    // The list takes ownership of the person. As its first entry, this name is what the script's
    // index 0 must print.
    engine().MyHouse->MyDataList.push_back(std::move(person));
    const QString user = ProgPath + QStringLiteral("tw/user/h.prg");
    writeHouseScript(user, U8("user:#{人員姓名[0]}#"));
    Op().UserMp[8] = user;
    THouseFrame &p = openHouse(8, 0);
    // A script alone does not show the panel; the position is still 0 here.
    EXPECT_TRUE(p.HtPanel1->isHidden());
    // The placement menu: after the chart (below it on a portrait window).
    tap(p.UserMpPosSB);
    tapHouseMenu(p, 2);
    EXPECT_EQ(Op().UserMpPos[8], 2);
    ASSERT_NE(p.NowMp, nullptr);
    ASSERT_FALSE(p.HtPanel1->isHidden());
    EXPECT_TRUE(p.HtPanel1->toPlainText().contains(QStringLiteral("user:甲"))) << p.HtPanel1->toPlainText().toStdString();
    EXPECT_EQ(p.Splitter1->orientation(), Qt::Vertical);
    // Index 1 in the splitter is the second place, so the chart layout comes first.
    EXPECT_EQ(p.Splitter1->indexOf(p.HtPanel1), 1);
    EXPECT_TRUE(p.Splitter1->handle(1)->isVisible());
    EXPECT_GT(p.HtPanel1->y(), p.MpLayout->y());
    // The two halves share the height evenly, with a few pixels allowed for rounding and the
    // handle.
    EXPECT_NEAR(p.HtPanel1->height(), p.MpLayout->height(), 6);
    // Before the chart: the panel on top.
    tap(p.UserMpPosSB);
    tapHouseMenu(p, 1);
    EXPECT_EQ(p.Splitter1->indexOf(p.HtPanel1), 0);
    EXPECT_LT(p.HtPanel1->y(), p.MpLayout->y());
    // A dismissed menu takes the user chart away.
    tap(p.UserMpPosSB);
    // FrameClick closes the menu without choosing a row, and that counts as position 0.
    p.MenuFrame->FrameClick();
    QCoreApplication::processEvents();
    EXPECT_EQ(Op().UserMpPos[8], 0);
    EXPECT_TRUE(p.HtPanel1->isHidden());
    EXPECT_FALSE(p.Splitter1->handle(1)->isVisible());
}

// View 5 of module 8 is the user chart. With no script stored for it the page has nothing to draw,
// so it opens the script list in selection mode; cancelling must store view 0 and show the square
// chart again.
TEST_F(HouseExtras, UserChartWithoutScriptAsksAndCancelGoesBackToTheFirstView)
{
    THouseFrame &p = openHouse(8, 5);
    QCoreApplication::processEvents();
    EXPECT_EQ(p.NowMp, nullptr);
    EXPECT_TRUE(p.MpLayout->isHidden());
    ASSERT_NE(p.ProgListFrame, nullptr);
    ASSERT_TRUE(p.ProgListFrame->IsAttached());
    EXPECT_TRUE(p.ProgListFrame->SelectionMode);
    // The burial school's list shows the other four schools' folders and leaves out the tap scripts.
    for (int m : {8, 9, 10, 21}) {
        EXPECT_TRUE(THouseFrame::ProgListFolders().contains(lang() + DidIrizIDa(m)));
        EXPECT_TRUE(THouseFrame::ProgListExcluded().contains(DidIrizIDa(m) + QStringLiteral(".mp")));
    }
    p.ProgListFrame->CancelButton->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(Op().LastMp[8], 0);
    EXPECT_NE(qobject_cast<TVadMpHouse *>(p.NowMp), nullptr);
    EXPECT_FALSE(p.MpLayout->isHidden());
}

// The rows of both lists map straight to the stored star, except that row 0 stands for automatic
// and is stored as -1. Row 3 gives 3 and row 7 gives 7.
TEST_F(HouseExtras, CustomSeatAndFacingStars)
{
    THouseFrame &p = openHouse(9, 0);
    tap(p.SKSeatTowardSB);
    ASSERT_NE(p.List2Frame, nullptr);
    TList2Frame &l = *p.List2Frame;
    ASSERT_TRUE(l.IsAttached());
    EXPECT_TRUE(p.DialogPanel->isHidden());
    EXPECT_EQ(l.ListView1->currentRow(), 0) << "automatic";
    EXPECT_EQ(l.ListView2->currentRow(), 0);
    l.ListView1->setCurrentRow(3);
    tap(l.CancelButton);
    // The page uses the same list frame each time, and l keeps referring to it, so the close has
    // to finish before the next tap opens it again.
    ASSERT_TRUE(testutil::waitDetached(&l));
    // Cancel must drop the row picked above and leave the seat on automatic.
    EXPECT_EQ(engine().MyHouse->MySKSeat, -1);

    tap(p.SKSeatTowardSB);
    l.ListView1->setCurrentRow(3);
    l.ListView2->setCurrentRow(7);
    tap(l.OkButton);
    EXPECT_EQ(engine().MyHouse->MySKSeat, 3);
    EXPECT_EQ(engine().MyHouse->MySKToward, 7);
    EXPECT_FALSE(p.HouseDataModify) << "stars do not mark the record";
    EXPECT_FALSE(p.DialogPanel->isHidden());
    ASSERT_TRUE(testutil::waitDetached(&l));
    // Reopened on the stored stars; row 0 gives automatic again.
    tap(p.SKSeatTowardSB);
    EXPECT_EQ(l.ListView1->currentRow(), 3);
    EXPECT_EQ(l.ListView2->currentRow(), 7);
    l.ListView2->setCurrentRow(0);
    tap(l.OkButton);
    EXPECT_EQ(engine().MyHouse->MySKToward, -1);
}

// The spy takes the place of the options screen and records the module, caption and descriptor it
// is opened with, so the test can check the call without building the real screen.
TEST_F(HouseExtras, SchoolSettingsFromTheSchoolMenu)
{
    OptionsScreenSpy options;
    options.install(QStringLiteral("Def.House%1,Refresh,x"));
    // School 20's menu has no user chart row, so its header sits at 5.
    THouseFrame &p = openHouse(20, 0);
    tap(p.findChild<QToolButton *>(QStringLiteral("HouseInter60SB")));
    // -999 marks a menu without that row.
    EXPECT_EQ(p.UserMenuID, -999);
    EXPECT_EQ(p.DrawMenuID, 6);
    tapHouseMenu(p, p.OpMenuID);
    EXPECT_EQ(options.module, 20);
    EXPECT_EQ(options.caption, DidIrizName2Str[20] + Translate(QStringLiteral("Option")));
    // The module number replaces %1 in the descriptor.
    EXPECT_EQ(options.descriptor, QStringLiteral("Def.House20,Refresh,x"));
    EXPECT_TRUE(p.DialogPanel->isHidden());
    // The spy never closes by itself, so the test sets the result and calls the completion
    // callback by hand, as if OK had been pressed.
    p.SysOpFrame->ModalResult = mrOk;
    options.done(p.SysOpFrame.get());
    EXPECT_FALSE(p.DialogPanel->isHidden());
}

// Three clicks walk through the hints in a fixed order; the third hides the overlay and clears the
// flag, so the hints do not show for this module again.
TEST_F(HouseExtras, FirstUseHintsStepThroughThreeHoles)
{
    Op().Remind[8] = true;
    THouseFrame &p = openHouse(8, 0);
    TMpRemindOverlay *r = p.RemindRectangle;
    ASSERT_FALSE(r->isHidden());
    // The button's rectangle is mapped into page coordinates so that it can be compared with the
    // hole.
    const QRectF strip(p.SchoolButtons.front()->mapTo(&p, QPoint(0, 0)), QSizeF(p.SchoolButtons.front()->size()));
    EXPECT_TRUE(r->HoleRect.contains(strip.center()));
    EXPECT_EQ(r->LabelText, Translate(QStringLiteral("RemindMpMenu")));
    QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(r->LabelText, Translate(QStringLiteral("RemindHouse")));
    QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(r->LabelText, Translate(QStringLiteral("RemindMp")));
    EXPECT_TRUE(r->HoleEllipse);
    // Equal sides make the elliptical hole a circle.
    EXPECT_NEAR(r->HoleRect.width(), r->HoleRect.height(), 1e-6);
    QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(r->isHidden());
    EXPECT_FALSE(Op().Remind[8]);
}

// A chart with key 0 belongs to no stored record, so saving first asks for a person. The test
// saves twice, once with the pick cancelled and once with a person chosen, and counts the rows
// after each.
TEST_F(HouseExtras, QuickChartIsAddedUnderThePickedPersonOnly)
{
    soft->UseBirDB = false;
    engine().MyHouse->Key = 0;
    bool answer = false;
    QString pickCaption;
    // The hook calls Picked at once, without showing a frame. It holds answer by reference, so
    // changing the variable below changes the outcome of the second save.
    MpFateHooks.PickBir = [&](std::unique_ptr<TVadFrame> &, const QString &Caption,
                              const std::function<void(bool, qint64, const QString &)> &Picked) {
        pickCaption = Caption;
        Picked(answer, answer ? My().Key : 0, answer ? My().NameSrc : QString());
    };
    THouseFrame &p = openHouse(8, 0);
    EXPECT_EQ(p.SaveSB->text(), Translate(QStringLiteral("BirSave")));
    const int before = houseRows();
    answerPrompt(QStringLiteral("  新宅  "), [&] { tap(p.SaveSB); });
    EXPECT_EQ(pickCaption, DidIrizNameStr[8] + u':' + Translate(QStringLiteral("BirDB")));
    EXPECT_EQ(houseRows(), before) << "a cancelled pick stores nothing";
    EXPECT_FALSE(p.DialogPanel->isHidden());

    answer = true;
    answerPrompt(QStringLiteral("  新宅  "), [&] { tap(p.SaveSB); });
    EXPECT_EQ(houseRows(), before + 1);
    // The person's own count is compared with the row count of the whole table, so this holds only
    // while all stored houses belong to this person.
    EXPECT_EQ(birColumn(QStringLiteral("iHouseCount")).toInt(), before + 1);
    EXPECT_TRUE(Op().LastBirModify);
    QSqlQuery q(soft->VadDB->VadBirDB->Database());
    // The name was typed with blanks on both sides; finding it without them shows that it is
    // trimmed before it is stored.
    q.exec(QStringLiteral("SELECT COUNT(*) FROM BirHouse WHERE tItem='新宅'"));
    EXPECT_TRUE(q.next() && q.value(0).toInt() == 1);
}

} // namespace
} // namespace screenstest

namespace screenstest {
namespace {

// Both date buttons open the same kind of dialog, but only the period menu's date belongs to the
// record. The test runs Cancel and then OK on that one, and OK alone on the flow date.
TEST_F(HouseExtras, DateDialogsWorkOnCopiesAndOnlyTheRecordDateMarksTheRecord)
{
    THouseFrame &p = openHouse(9, 0);
    // The period menu's date entry.
    tap(p.YunSB);
    tapHouseMenu(p, 0);
    ASSERT_NE(p.InputDateFrame, nullptr);
    TInputDateFrame &f = *p.InputDateFrame;
    ASSERT_TRUE(f.IsAttached());
    // A different object behind the dialog is what lets Cancel leave the record's date untouched.
    EXPECT_NE(f.InputVadDate.get(), engine().MyHouse->HouseDate.get());
    tap(f.CancelButton);
    EXPECT_FALSE(p.HouseDataModify);
    // The dialog frame is opened a second time through f, so its close has to finish first.
    ASSERT_TRUE(testutil::waitDetached(&f));
    tap(p.YunSB);
    tapHouseMenu(p, 0);
    tap(f.OkButton);
    EXPECT_TRUE(p.HouseDataModify);
    ASSERT_TRUE(testutil::waitDetached(&f));

    // The flow-date callout's date button: the record stays unmarked.
    house.reset();
    // The OK above marked the record on the earlier page, so the flow date is tried on a new one.
    THouseFrame &q = openHouse(9, 0);
    tap(q.FlowSB);
    tap(q.DateAdjFrame->InputDateSB);
    ASSERT_NE(q.InputDateFrame, nullptr);
    ASSERT_TRUE(q.InputDateFrame->IsAttached());
    EXPECT_EQ(q.InputDateFrame->Tag, 11);
    tap(q.InputDateFrame->OkButton);
    EXPECT_FALSE(q.HouseDataModify);
}

TEST_F(HouseExtras, SaveMpWritesTheChartPicture)
{
    THouseFrame &p = openHouse(8, 1);
    const QString png = dir.filePath(QStringLiteral("house.png"));
    p.AskSaveFile = [&] { return png; };
    tap(p.findChild<QToolButton *>(QStringLiteral("HouseBJSB")));
    tapHouseMenu(p, p.SaveMpMenuID);
    QImage img(png);
    ASSERT_FALSE(img.isNull());
    EXPECT_GT(img.width(), p.NowMp->width()) << "charts at 300 dpi";
}

// recordPrint is a plain function and can capture nothing, so its list lives outside the test and
// has to be cleared before use.
QStringList printed;
bool recordPrint(const QUrl &U)
{
    printed << U.toLocalFile();
    return true;
}

// Runs four views against every paper shape. Each round saves the picture, prints it, and checks
// that both files have the same expected size and that the pictured widget is left as it was.
TEST_F(HouseExtras, ThePictureFollowsThePaperAsOnTheNatalPage)
{
    const QString user = ProgPath + QStringLiteral("tw/user/h.prg");
    writeHouseScript(user, U8("user chart"));
    Op().UserMp[8] = user;
    // The expected sizes below contain no margin, so the margin setting is reset first.
    Op().SnapMpMarginScale = {};
    printed.clear();
    TVadOpen::SetOpener(&recordPrint);
    // The user chart is pictured whenever it shows, also beside a chart.
    struct Case {
        const char *What;
        int View;
        int UserMpPos;
    } cases[] = {{"square", 0, 0}, {"round", 1, 0}, {"user chart", 5, 0}, {"user chart beside the square", 0, 2}};
    for (const Case &c : cases) {
        for (int scale = 0; scale < int(PaperScaleDef.size()); ++scale) {
            SCOPED_TRACE(testing::Message() << c.What << ", paper " << scale);
            Op().PaperScale = scale;
            Op().UserMpPos[8] = c.UserMpPos;
            THouseFrame &p = openHouse(8, c.View);
            // Whenever the user chart shows, its panel is the picture's source, even with a square
            // chart next to it.
            const bool html = c.View == 5 || c.UserMpPos != 0;
            QWidget *src = html ? static_cast<QWidget *>(p.HtPanel1) : p.NowMp;
            ASSERT_NE(src, nullptr);
            ASSERT_FALSE(src->isHidden());
            // Taken before saving, for the expected size and for the check at the end. If the
            // paper shape comes out 400 wide, a chart must be saved 400 * 300 / 96 = 1250 wide,
            // the HTML panel 400.
            const QRect geom = src->geometry();
            // The HTML panel as it stands, a chart at 300 dpi.
            const QSizeF shot =
                QSizeF(PaperShape(geom.size(), PaperScaleDef[size_t(scale)])) * (html ? 1.0 : 300.0 / 96.0);
            const QString png = dir.filePath(QStringLiteral("house%1-%2.png").arg(c.View).arg(scale));
            p.AskSaveFile = [&png] { return png; };
            // A failed ASSERT leaves only this lambda, not the test; the rounds after it still
            // run.
            const auto expectShot = [&shot](const QImage &Img) {
                ASSERT_FALSE(Img.isNull());
                EXPECT_NEAR(Img.width(), shot.width(), 2);
                EXPECT_NEAR(Img.height(), shot.height(), 2);
            };
            tap(p.SchoolButtons[0]);
            tapHouseMenu(p, p.SaveMpMenuID);
            expectShot(QImage(png));
            // Printed: the same picture, after the question.
            tap(p.SchoolButtons[0]);
            tapHouseMenu(p, p.PrintMenuID);
            ASSERT_NE(p.MessageDlgFrame, nullptr);
            ASSERT_TRUE(p.MessageDlgFrame->IsAttached());
            tap(p.MessageDlgFrame->OkButton);
            // takeFirst below empties the list again, so exactly one entry is right in every
            // round.
            ASSERT_EQ(printed.size(), 1);
            expectShot(QImage(printed.takeFirst()));
            // The source keeps its place and shape.
            QCoreApplication::processEvents();
            EXPECT_EQ(src->geometry(), geom);
            EXPECT_FALSE(src->isHidden());
        }
    }
    // The opener is shared by the whole program, so the recorder is taken out for the tests that
    // follow.
    TVadOpen::SetOpener(nullptr);
}

// Wheel, pinch, drag and long press all go to the panel's viewport, and the zoom factor is read
// back after each. The steps build on one another: every expected value starts from the zoom left
// by the step before.
TEST_F(HouseExtras, UserChartZoomsPansAndALongPressResetsIt)
{
    const QString user = ProgPath + QStringLiteral("tw/user/h.prg");
    QString words;
    // The text must be long enough to give the panel a scroll range for the drag.
    for (int i = 0; i < 60; ++i)
        words += U8("一段用來捲動的文字 ");
    writeHouseScript(user, words);
    Op().UserMp[8] = user;
    THouseFrame &p = openHouse(8, 5);
    ASSERT_FALSE(p.HtPanel1->isHidden());
    QWidget *view = p.HtPanel1->viewport();
    const QPointF at(view->rect().center());
    THtmlZoom *zoom = THtmlZoom::Of(p.HtPanel1);
    ASSERT_NE(zoom, nullptr);
    // One wheel notch is 120 units; Control is held to make it a zoom.
    const auto wheel = [&](int Notches) {
        QWheelEvent e(at, view->mapToGlobal(at), QPoint(), QPoint(0, 120 * Notches), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &e);
    };
    const auto pinch = [&](double Value) {
        QNativeGestureEvent e(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, at,
                              view->mapToGlobal(at), view->mapToGlobal(at), Value, QPointF());
        QApplication::sendEvent(view, &e);
    };
    wheel(1);
    // One notch multiplies by 1.1. The pinch of 1.0 then multiplies by 1 + 1.0, so 1.1 becomes
    // 2.2.
    EXPECT_NEAR(zoom->Zoom(), 1.1, 1e-9);
    pinch(1.0);
    EXPECT_NEAR(zoom->Zoom(), 2.2, 1e-9);
    // Two hundred notches go far past either limit, so the zoom must stop exactly at the minimum
    // and then at the maximum.
    wheel(-200);
    EXPECT_DOUBLE_EQ(zoom->Zoom(), THtmlZoom::MinZoom);
    wheel(200);
    EXPECT_DOUBLE_EQ(zoom->Zoom(), THtmlZoom::MaxZoom);
    // The zoom stays through a redraw of the user chart.
    p.UpdateMp();
    EXPECT_DOUBLE_EQ(zoom->Zoom(), THtmlZoom::MaxZoom);
    // A drag pans the enlarged page.
    QScrollBar *v = p.HtPanel1->verticalScrollBar();
    // The range has to exceed the 60 pixels of the drag, or the scroll bar would stop early.
    ASSERT_GT(v->maximum(), 100);
    v->setValue(0);
    const QPoint from = at.toPoint();
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    // The move is built by hand so that it carries the left button as held, which is how a drag
    // differs from a plain move.
    QMouseEvent move(QEvent::MouseMove, QPointF(from - QPoint(0, 60)), view->mapToGlobal(QPointF(from - QPoint(0, 60))),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, {}, from - QPoint(0, 60));
    // Dragging up by 60 pixels scrolls down by the same 60, and the short press must not count as
    // a long one.
    EXPECT_EQ(v->value(), 60);
    EXPECT_DOUBLE_EQ(zoom->Zoom(), THtmlZoom::MaxZoom);
    // Held still: back to 1.
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    // The wait comes before the release, because letting go earlier would end the press before the
    // hold time is over.
    ASSERT_TRUE(testutil::letTimersRun(THtmlZoom::LongPressMs + 100)); // the hold timer has run
    QTest::mouseRelease(view, Qt::LeftButton, {}, from);
    EXPECT_DOUBLE_EQ(zoom->Zoom(), 1.0);
}

} // namespace
} // namespace screenstest

namespace screenstest {
namespace {

// The button inside the user chart row opens the script list; choosing a folder and then a script
// stores the script's path, switches to the user view and clears the drawn chart.
TEST_F(HouseExtras, UserChartChosenFromTheSchoolMenuReplacesTheChart)
{
    writeHouseScript(lang() + QStringLiteral("a22/mine.prg"), U8("mine"));
    THouseFrame &p = openHouse(9, 1);
    tap(p.findChild<QToolButton *>(QStringLiteral("HouseSKSB")));
    QListWidget *l = p.MenuFrame->MenuListView;
    // The row carries its own widget, and the button inside it is clicked, not the row itself.
    QWidget *holder = l->itemWidget(l->item(p.UserMenuID));
    ASSERT_NE(holder, nullptr);
    holder->findChild<QPushButton *>()->click();
    QCoreApplication::processEvents();
    ASSERT_NE(p.ProgListFrame, nullptr);
    ASSERT_TRUE(p.ProgListFrame->IsAttached());
    EXPECT_TRUE(p.ProgListFrame->SelectionMode);
    QListWidget *dirs = p.ProgListFrame->DirListView;
    const int a22 = int(p.ProgListFrame->DirNames.indexOf(QStringLiteral("a22")));
    // indexOf gives -1 for a missing folder, which must not reach item() below.
    ASSERT_GE(a22, 0) << p.ProgListFrame->DirNames.join(u',').toStdString();
    QTest::mouseClick(dirs->viewport(), Qt::LeftButton, {}, dirs->visualItemRect(dirs->item(a22)).center());
    QListWidget *progs = p.ProgListFrame->ProgListView;
    ASSERT_EQ(progs->count(), 1);
    QTest::mouseClick(progs->viewport(), Qt::LeftButton, {}, progs->visualItemRect(progs->item(0)).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(Op().UserMp[9], lang() + QStringLiteral("a22/mine.prg"));
    // Module 9 numbers its user view 10, where module 8 uses 5.
    EXPECT_EQ(Op().LastMp[9], 10);
    EXPECT_EQ(p.NowMp, nullptr);
    EXPECT_TRUE(p.HtPanel1->toPlainText().contains(QStringLiteral("mine")));
    EXPECT_FALSE(p.DialogPanel->isHidden());
}

// The options row is disabled as a list item, yet the button placed on it must still open the list
// of option sets. Picking row 2 stores 2 as the set in use and leaves a chart on the page.
TEST_F(HouseExtras, OptionSetChosenByTheOptionsRowButton)
{
    THouseFrame &p = openHouse(8, 0);
    tap(p.findChild<QToolButton *>(QStringLiteral("HouseBJSB")));
    QListWidget *l = p.MenuFrame->MenuListView;
    QListWidgetItem *row = l->item(p.OpMenuID);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->flags() & Qt::ItemIsEnabled) << "no options screen in the test";
    l->itemWidget(row)->findChild<QPushButton *>()->click();
    QCoreApplication::processEvents();
    ASSERT_NE(p.ListViewFrame, nullptr);
    ASSERT_TRUE(p.ListViewFrame->IsAttached());
    QListWidget *sets = p.ListViewFrame->ListView1;
    ASSERT_EQ(sets->count(), 6);
    QTest::mouseClick(sets->viewport(), Qt::LeftButton, {}, sets->visualItemRect(sets->item(2)).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(Op().MpOpSectSrn, 2);
    EXPECT_NE(p.NowMp, nullptr);
}

} // namespace
} // namespace screenstest
