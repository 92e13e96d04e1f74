// The divination page's cast editor, Qi Men round view, picture, printing,
// querent data, birth-record side button and first-use hints, driven by taps.
#include "MpFateTestEnv.h"
#include "common/InputQueryAnswer.h"

#include "charts/MpCMDJ.h"
#include "core/SoftConsts.h"
#include "core/SoftSysOp.h"
#include "script/runner/Prog.h"
#include "engines/cmdj/FateCMDJ.h"
#include "engines/divin/FateDivin.h"
#include "engines/house/FateHouse.h"
#include "engines/house/FateHouseRec.h"
#include "screens/DivinPanels.h"
#include "screens/EditDivinFrame.h"
#include "screens/HouseBirFrame.h"
#include "screens/HouseDrawFrame.h"
#include "screens/MpChartPage.h"
#include "screens/MpDivinFrame.h"
#include "screens/MpRemindOverlay.h"
#include "ui/HtmlViewFrame.h"
#include "ui/ListViewFrame.h"
#include "ui/MessageBoxFrame.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtGui/QInputMethodEvent>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace screenstest {
namespace {

// Drives the divination page through simulated taps and checks what they leave behind: engine
// results, database rows, written files and the panels attached to the page. Opening stores the
// module and chart kind in the shared soft and option objects and then shows the page, so it has
// to come before the menu helpers, which dereference dp. A typical test prepares engine data or
// replaces a hook, opens the page, taps a menu entry and compares the shared state before and
// after. Hooks stand in for file, printer and editor dialogs, so no test waits for a person.
class MpDivinMoreTest : public MpFateEnv {
protected:
    void TearDown() override
    {
        // The page is released before the base fixture is torn down, because its close callback
        // captures this fixture and the page works on the shared soft object.
        dp.reset();
        MpFateEnv::TearDown();
    }
    TMpDivinFrame &openDivin(int Module, int Kind, bool UseBirDB)
    {
        // The module, the database flag and the chart kind are set before ShowFrame. The kind is
        // kept per module: openDivin(2, 3, true) stores 3 in LastMp[2] and leaves the kinds of the
        // other modules alone.
        soft->NowDidIriz = Module;
        soft->UseBirDB = UseBirDB;
        Op().LastMp[Module] = Kind;
        // The page is made once per test. A second call shows the same object again, so whatever
        // the page keeps in its members can carry over from one loop pass to the next.
        if (!dp)
            dp = std::make_unique<TMpDivinFrame>();
        dp->ShowFrame(QString(), [this](TVadFrame *) { ++closed; });
        QCoreApplication::processEvents();
        return *dp;
    }
    QListWidget *menuList()
    {
        // The page can still hold a menu frame that is no longer attached, so the pointer alone
        // does not tell whether a menu is open. Null from here means no open menu, which the hint
        // test relies on.
        TMenuFrame *m = dp->MenuFrame.get();
        return m && m->IsAttached() ? m->MenuListView : nullptr;
    }
    // A tap on row Row of the open menu, or on its side button.
    void tapMenu(int Row, bool SideButton = false)
    {
        // A failed ASSERT leaves only this helper; the calling test records the failure and runs
        // on.
        QListWidget *l = menuList();
        ASSERT_NE(l, nullptr);
        ASSERT_NE(l->item(Row), nullptr);
        if (SideButton) {
            // The side button is the push button found inside the row's item widget. A row without
            // such a widget or button fails the assertion below.
            QWidget *w = l->itemWidget(l->item(Row));
            auto *b = w ? w->findChild<QPushButton *>() : nullptr;
            ASSERT_NE(b, nullptr);
            tap(b);
            return;
        }
        // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to
        // the list itself. Nothing is scrolled here: the row has to be in view already.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(Row)).center());
        QCoreApplication::processEvents();
    }
    // Opens the chart menu and taps the entry whose index Id gives.
    void chartMenu(int TMpDivinFrame::*Id, bool SideButton = false)
    {
        // The index is read through the member pointer after this tap, so it is the value the page
        // holds with the menu open. A negative index stops here instead of reaching tapMenu.
        tap(dp->MpButton);
        ASSERT_GE(dp.get()->*Id, 0);
        tapMenu(dp.get()->*Id, SideButton);
    }
    QVariant cell(const QString &Table, const QString &Col, qint64 Key)
    {
        // Table and column names cannot be bound as SQL parameters, so they are joined into the
        // text and only the key is bound. A failed query or a missing row gives an invalid
        // QVariant, which reads as an empty byte array.
        QSqlQuery q(soft->VadDB->VadBirDB->Database());
        q.prepare(QStringLiteral("SELECT ") + Col + QStringLiteral(" FROM ") + Table + QStringLiteral(" WHERE iKey=?"));
        q.addBindValue(Key);
        return q.exec() && q.next() ? q.value(0) : QVariant();
    }
    static void type(QLineEdit *E, const QString &Text)
    {
        // Real key events pass through the line edit's own input handling, including any
        // validator, which setText would bypass. The old text is selected and deleted first, so
        // Text replaces it.
        E->setFocus();
        E->selectAll();
        QTest::keyClick(E, Qt::Key_Backspace);
        QTest::keyClicks(E, Text);
    }
    int count(const QString &Sql)
    {
        // A failed query gives -1, a value COUNT(*) cannot return.
        QSqlQuery q(soft->VadDB->VadBirDB->Database());
        return q.exec(Sql) && q.next() ? q.value(0).toInt() : -1;
    }

    // Null until openDivin runs.
    std::unique_ptr<TMpDivinFrame> dp;
};

// ---- the cast menu ----

TEST_F(MpDivinMoreTest, CastMenuRowOpensTheEditorWithItsMethod)
{
    // The same row stands for different methods in different modules: row 1 has to open Num in
    // module 5 but Divin2 in module 15.
    struct Case {
        int Module, Row;
        TEditDivinType Type;
    } cases[] = {
        {5, 0, TEditDivinType::Divin6}, {5, 1, TEditDivinType::Num},    {5, 2, TEditDivinType::Time},
        {5, 3, TEditDivinType::User},   {15, 0, TEditDivinType::Divin1}, {15, 1, TEditDivinType::Divin2},
        {15, 2, TEditDivinType::Divin3}, {15, 3, TEditDivinType::Word},  {15, 4, TEditDivinType::Time},
        {15, 5, TEditDivinType::User},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "module " << c.Module << " row " << c.Row);
        // A quick chart opens the cast menu by itself.
        TMpDivinFrame &p = openDivin(c.Module, 1, false);
        ASSERT_TRUE(p.GetButton->isVisible());
        ASSERT_NE(menuList(), nullptr);
        tapMenu(c.Row);
        ASSERT_NE(p.EditDivinFrame, nullptr);
        EXPECT_TRUE(p.EditDivinFrame->IsAttached());
        EXPECT_EQ(p.EditDivinFrame->Type, c.Type);
        EXPECT_FALSE(p.EditDivinFrame->IsNew);
        // The editor is cancelled first and the page closed after it, so the next case opens the
        // page afresh and again finds the cast menu open without a tap.
        tap(p.EditDivinFrame->CancelButton);
        QCoreApplication::processEvents();
        p.CancelButtonClick();
        QCoreApplication::processEvents();
    }
}

// Follows one cast through both ways out of the editor. Cancel has to leave the record and the
// chart control as they were; OK has to change the record, the computed result and the control.
TEST_F(MpDivinMoreTest, EditorOkRedrawsWithTheNewCastAndCancelKeepsTheOld)
{
    TMyDivin &d = *soft->VadDivin->MyDivin;
    // The cast is fixed and computed before the page opens, so Div64 taken below belongs to 1, 1,
    // 1 and the later comparison has a known start.
    d.GetType = 1;
    d.GetDivin3 = {1, 1, 1};
    soft->VadDivin->AccDivin();
    TMpDivinFrame &p = openDivin(5, 1, false);
    const auto before = soft->VadDivin->Div64;
    // QPointer turns null when its object is destroyed, so the test can tell a chart that was kept
    // from one that was replaced.
    QPointer<TVadControl> old = p.NowMp;
    ASSERT_FALSE(old.isNull());

    // Cancel: nothing changes and the chart stays.
    tapMenu(1);
    ASSERT_NE(p.EditDivinFrame, nullptr);
    // Only the first number is changed before Cancel. The record must still read 1, 1, 1, which
    // shows that typing alone does not reach it.
    type(p.EditDivinFrame->Divin3Frame->GetDivin3Edit[0], QStringLiteral("2"));
    tap(p.EditDivinFrame->CancelButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(d.GetDivin3, (TDivin3Type{1, 1, 1}));
    EXPECT_EQ(p.NowMp, old.data());

    // OK: the engine recomputes and a new chart is shown.
    tap(p.GetButton);
    // The cast menu came up by itself only when the page opened; this time the tap on GetButton
    // brings it.
    tapMenu(1);
    TDivin3Frame *f = p.EditDivinFrame->Divin3Frame;
    type(f->GetDivin3Edit[0], QStringLiteral("2"));
    type(f->GetDivin3Edit[1], QStringLiteral("3"));
    type(f->GetDivin3Edit[2], QStringLiteral("4"));
    tap(p.EditDivinFrame->OkButton);
    // An object released with deleteLater lives until its DeferredDelete event is delivered.
    // Delivering it here makes the null check on the old control dependable.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(d.GetDivin3, (TDivin3Type{2, 3, 4}));
    // The record could change without a recalculation; a different Div64 shows that the engine ran
    // on the new numbers.
    EXPECT_NE(soft->VadDivin->Div64, before);
    EXPECT_TRUE(old.isNull()); // the old control was released
    ASSERT_NE(p.NowMp, nullptr);
    EXPECT_TRUE(p.NowMp->isVisible());
}

// ---- the Qi Men round view ----

TEST_F(MpDivinMoreTest, QiMenOverlaySavesIntoTheQiMenRow)
{
    TMyCMDJ &q = *soft->VadCMDJ->MyCMDJ;
    // The row has to exist before the overlay opens, because the drawing is saved under this key.
    q.Key = soft->MyCMDJToDB(q, My().Key, true);
    ASSERT_GT(q.Key, 0);
    // Counted before the overlay opens, so that an equal count after saving shows that no further
    // house row received a drawing.
    const int houses = count(QStringLiteral("SELECT COUNT(*) FROM BirHouse WHERE bDraw IS NOT NULL"));
    TMpDivinFrame &p = openDivin(2, 3, true);
    chartMenu(&TMpDivinFrame::CMDJMapMenuID);
    ASSERT_NE(p.HouseDrawFrame, nullptr);
    THouseDrawFrame &d = *p.HouseDrawFrame;
    ASSERT_TRUE(d.IsAttached());
    EXPECT_TRUE(p.DialogPanel->isHidden());
    EXPECT_TRUE(d.isO);
    EXPECT_EQ(d.HouseBitmap.size(), QSize(600, 600));
    // Table name and key together name the row the drawing goes to, so both are checked before
    // anything is saved.
    EXPECT_EQ(d.TableName(), QStringLiteral("BirCMDJ"));
    EXPECT_EQ(d.RecordKey(), q.Key);
    // Leaving with Yes stores the drawing in the Qi Men row.
    d.AskSave = [](const QString &) { return int(mrYes); };
    tap(d.CancelButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(d.HouseDrawModify);
    EXPECT_FALSE(p.DialogPanel->isHidden());
    EXPECT_FALSE(cell(QStringLiteral("BirCMDJ"), QStringLiteral("bDraw"), q.Key).toByteArray().isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BirHouse WHERE bDraw IS NOT NULL")), houses);
    // Reopened, the stored drawing comes back from that row.
    ASSERT_TRUE(testutil::waitDetached(&d));
    chartMenu(&TMpDivinFrame::CMDJMapMenuID);
    EXPECT_TRUE(d.IsAttached());
    // A non-null result shows that the stored bytes can be read back as a drawing, which goes
    // further than the check for a non-empty column above.
    EXPECT_NE(soft->DBToHouseDraw(int(q.Key), QStringLiteral("BirCMDJ"), QStringLiteral("bDraw")), nullptr);
}

// The Qi Men overlay's turn is its own: stored with its drawing, restored from
// it whatever the house engine holds, and never written to the house record.
TEST_F(MpDivinMoreTest, QiMenOverlayKeepsItsOwnTurn)
{
    TMyCMDJ &q = *soft->VadCMDJ->MyCMDJ;
    q.Key = soft->MyCMDJToDB(q, My().Key, true);
    TVadHouse &house = *soft->VadHouse;
    // The engine gets 30 and the house record 77, both different from the 33 entered below, so a
    // value that leaks either way shows up in the checks.
    house.SetAngle(30);
    house.MyHouse->HouseAngle = 77;
    TMpDivinFrame &p = openDivin(2, 3, true);
    chartMenu(&TMpDivinFrame::CMDJMapMenuID);
    ASSERT_NE(p.HouseDrawFrame, nullptr);
    THouseDrawFrame &d = *p.HouseDrawFrame;
    ASSERT_TRUE(d.IsAttached());
    tap(d.AngleText);
    QCoreApplication::processEvents();
    QListWidget *l = d.MenuFrame->MenuListView;
    // The click that brings up the query is passed in as a callback, together with the answer 33
    // and the Return key. Asked is checked so that the test fails if no query appeared.
    EXPECT_TRUE(testutil::answerInputQuery(QStringLiteral("33"), Qt::Key_Return, [&] {
                    QTest::mouseClick(l->viewport(), Qt::LeftButton, {},
                                      l->visualItemRect(l->item(3)).center()); // 輸入坐山角度
                }).Asked);
    EXPECT_NEAR(d.NowAngle, 33, 1e-9);
    // One step up and one down cancel out: the turn is 33 again when it is stored, while both
    // buttons had a chance to touch the house record.
    tap(d.IncAngleSB);
    tap(d.DecAngleSB);
    EXPECT_FLOAT_EQ(house.MyHouse->HouseAngle, 77) << "the house record's turn is untouched";
    d.AskSave = [](const QString &) { return int(mrYes); };
    tap(d.CancelButton);
    QCoreApplication::processEvents();
    EXPECT_FLOAT_EQ(house.MyHouse->HouseAngle, 77);
    const auto stored = soft->DBToHouseDraw(int(q.Key), QStringLiteral("BirCMDJ"), QStringLiteral("bDraw"));
    ASSERT_NE(stored, nullptr);
    // The drawing holds the turn in the opposite sense: a NowAngle of 33 is stored as 360 - 33 =
    // 327. Saving and loading must both convert, or the overlay would come back at the wrong
    // angle.
    EXPECT_NEAR(stored->Chart.RotationAngle, 360 - 33, 1e-9);
    // Another house in the engine, then the overlay again.
    house.MyHouse->Init();
    // The engine now holds 200 and the record 5, so the 33 expected after reopening can come only
    // from the stored drawing.
    house.SetAngle(200);
    house.MyHouse->HouseAngle = 5;
    house.AccHouse();
    ASSERT_TRUE(testutil::waitDetached(&d));
    chartMenu(&TMpDivinFrame::CMDJMapMenuID);
    ASSERT_TRUE(d.IsAttached());
    EXPECT_NEAR(d.NowAngle, 33, 1e-9);
    EXPECT_EQ(d.AngleText->text(), QStringLiteral("▼33.00°▼"));
    EXPECT_FLOAT_EQ(house.MyHouse->HouseAngle, 5);
    // "原位" of a Qi Men chart is its own north, not the house's seat.
    tap(d.SeatSB);
    EXPECT_NEAR(d.NowAngle, 0, 1e-9);
    EXPECT_FLOAT_EQ(house.MyHouse->HouseAngle, 5);
    d.AskSave = [](const QString &) { return int(mrNo); };
    tap(d.CancelButton);
}

// The frame takes its table and key from the current module, so setting NowDidIriz is enough;
// neither a page nor showing the frame is needed.
TEST_F(MpDivinMoreTest, OverlayOfOtherModulesStaysWithTheHouse)
{
    soft->NowDidIriz = 8;
    THouseDrawFrame d;
    EXPECT_EQ(d.TableName(), QStringLiteral("BirHouse"));
    EXPECT_EQ(d.RecordKey(), soft->VadHouse->MyHouse->Key);
}

// ---- picture and printing ----

TEST_F(MpDivinMoreTest, SaveMpWritesTheChartPicture)
{
    TMpDivinFrame &p = openDivin(11, 0, true);
    const QString file = dir.filePath(QStringLiteral("chart.png"));
    // The hook takes the place of the file dialog and returns the path to write; an empty string
    // counts as a cancelled choice.
    p.AskSaveFile = [&file] { return file; };
    chartMenu(&TMpDivinFrame::SaveMpMenuID);
    const QImage img(file);
    ASSERT_FALSE(img.isNull());
    EXPECT_GT(img.width(), p.NowMp->width()); // taken at print resolution
    // A cancelled file choice writes nothing.
    QFile::remove(file);
    p.AskSaveFile = [] { return QString(); };
    chartMenu(&TMpDivinFrame::SaveMpMenuID);
    // The first picture was removed beforehand, so a file found here could only come from the
    // cancelled run.
    EXPECT_FALSE(QFile::exists(file));
}

// Goes through each paper scale and works out the expected picture from the chart's size on
// screen, then checks that taking the picture left the chart in place on the page.
TEST_F(MpDivinMoreTest, ThePictureFollowsThePaperAsOnTheNatalPage)
{
    // The margin scale is cleared because the expected size below counts only the paper shape and
    // the resolution.
    Op().SnapMpMarginScale = {};
    for (int scale = 0; scale < int(PaperScaleDef.size()); ++scale) {
        SCOPED_TRACE(scale);
        Op().PaperScale = scale;
        TMpDivinFrame &p = openDivin(11, 0, true);
        ASSERT_NE(p.NowMp, nullptr);
        const QRect geom = p.NowMp->geometry();
        // The shape is scaled from 96 to 300 dots per inch, a factor of 3.125: a shape 480 wide
        // gives a picture 1500 wide.
        const QSizeF shot = QSizeF(PaperShape(geom.size(), PaperScaleDef[size_t(scale)])) * (300.0 / 96.0);
        const QString file = dir.filePath(QStringLiteral("chart%1.png").arg(scale));
        p.AskSaveFile = [&file] { return file; };
        chartMenu(&TMpDivinFrame::SaveMpMenuID);
        const QImage img(file);
        ASSERT_FALSE(img.isNull());
        // Two pixels of tolerance leave room for rounding to whole pixels.
        EXPECT_NEAR(img.width(), shot.width(), 2);
        EXPECT_NEAR(img.height(), shot.height(), 2);
        QCoreApplication::processEvents();
        EXPECT_EQ(p.NowMp->geometry(), geom);
        // indexOf gives -1 for a widget that is not in the layout, so this checks that the chart
        // is still, or again, managed by the page's layout.
        EXPECT_GE(p.MpLayout->layout()->indexOf(p.NowMp), 0);
    }
}

// The target folder is not created, so the write fails, and the page has to report it in its own
// message box instead of ending silently.
TEST_F(MpDivinMoreTest, SaveMpThatCannotWriteSaysSo)
{
    TMpDivinFrame &p = openDivin(11, 0, true);
    const QString file = dir.filePath(QStringLiteral("missing/chart.png"));
    p.AskSaveFile = [&file] { return file; };
    chartMenu(&TMpDivinFrame::SaveMpMenuID);
    EXPECT_FALSE(QFile::exists(file));
    ASSERT_NE(p.MessageBoxFrame, nullptr);
    EXPECT_TRUE(p.MessageBoxFrame->IsAttached());
    EXPECT_EQ(p.MessageBoxFrame->CaptionLabel->text(), Translate(QStringLiteral("Error")));
}

// Printing has two gates in a row: the page's own question, then the printer choice. Refusing the
// first must keep the second from being reached.
TEST_F(MpDivinMoreTest, PrintAsksThenPrintsToThePrinter)
{
    TMpDivinFrame &p = openDivin(12, 0, true);
    const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
    int asked = 0;
    // The hook takes the place of the printer dialog. It turns the output into a PDF file the test
    // can open, and returns true to let printing go on.
    p.AskPrinter = [&](QPrinter &Printer) {
        ++asked;
        Printer.setOutputFormat(QPrinter::PdfFormat);
        Printer.setOutputFileName(pdf);
        return true;
    };
    // The order matters: the refused case comes first, while the file does not exist and asked is
    // still 0. The accepted case then brings asked to 1.
    struct Case {
        bool Ok;
        bool Printed;
    } cases[] = {{false, false}, {true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Ok);
        chartMenu(&TMpDivinFrame::PrintMenuID);
        ASSERT_NE(p.MessageDlgFrame, nullptr);
        ASSERT_TRUE(p.MessageDlgFrame->IsAttached());
        EXPECT_EQ(p.MessageDlgFrame->Tag, 12);
        EXPECT_EQ(p.MessageDlgFrame->CaptionLabel->text(), Translate(QStringLiteral("PrintMpDlg")));
        tap(c.Ok ? p.MessageDlgFrame->OkButton : p.MessageDlgFrame->CancelButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(asked, c.Printed ? 1 : 0);
        EXPECT_EQ(QFile::exists(pdf), c.Printed);
    }
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A PDF file starts with these four bytes; together with the size check this rules out an
    // empty or foreign file.
    EXPECT_TRUE(f.read(4) == "%PDF");
    EXPECT_GT(f.size(), 1000);
}

// ---- the querent ----

TEST_F(MpDivinMoreTest, YearOfLifeEditsACopyOfTheNatalRecord)
{
    // Button is an object name, looked up with findChild. Module 11 runs twice, so the same button
    // is tested with Cancel and with OK.
    struct Case {
        int Module;
        const char *Button;
        bool Ok;
    } cases[] = {{11, "GoldYearSB", false}, {11, "GoldYearSB", true}, {12, "SixzYearSB", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Button << " ok " << c.Ok);
        // Reset on each pass, because a pass that ends with OK leaves the new name in the shared
        // natal record.
        My().NameSrc = QStringLiteral("王小明");
        TMpDivinFrame &p = openDivin(c.Module, 0, true);
        auto *b = p.findChild<QToolButton *>(QLatin1String(c.Button));
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isVisible());
        tap(b);
        ASSERT_NE(p.HouseBirFrame, nullptr);
        THouseBirFrame &h = *p.HouseBirFrame;
        ASSERT_TRUE(h.IsAttached());
        EXPECT_EQ(h.CaptionLabel->text(), QStringLiteral("年命"));
        EXPECT_EQ(h.NameEdit->text(), QStringLiteral("王小明"));
        h.NameEdit->setFocus();
        h.NameEdit->selectAll();
        QTest::keyClick(h.NameEdit, Qt::Key_Backspace);
        // Chinese text arrives from the input method as a commit.
        QInputMethodEvent ev;
        ev.setCommitString(QStringLiteral("李"));
        QCoreApplication::sendEvent(h.NameEdit, &ev);
        tap(c.Ok ? h.OkButton : h.CancelButton);
        QCoreApplication::processEvents();
        // The natal name follows the edit only after OK. With Cancel it is still the name set at
        // the start of the pass, so the panel must not write to the record while typing.
        EXPECT_EQ(My().NameSrc, c.Ok ? QStringLiteral("李") : QStringLiteral("王小明"));
        p.CancelButtonClick();
        QCoreApplication::processEvents();
    }
}

// The path under test runs from the side button to the birth editor hook, which fills the natal
// record and reports OK; the page then copies date and sex into the Qi Men record and redraws.
TEST_F(MpDivinMoreTest, BirLabelTakesTheBirthDataIntoTheQiMenRecord)
{
    // A quarter of a day is six hours, so this is 06:00 on 1 June 1990.
    const double birth = VadEncodeDate(1990, 6, 1) + 0.25;
    int shown = 0;
    // The hook plays the birth editor and closes it within the same call, so the result has
    // already been applied when chartMenu returns.
    MpFateHooks.BirFrameShow = [&](std::unique_ptr<TVadFrame> &Frame, const QString &Caption,
                                   const TVadFrame::TNotify &DoClose) {
        ++shown;
        EXPECT_EQ(Caption, Translate(QStringLiteral("BirEdit")));
        if (!Frame)
            Frame = std::make_unique<TVadFrame>(TFrameShowType::Margin, 100, 100);
        My().FateDate->SetInputDateTime(birth);
        My().Sex = 0;
        // The result is set before DoClose, because the callback gets only the frame and has to
        // find the outcome there.
        Frame->ModalResult = mrOk;
        DoClose(Frame.get());
    };
    // Starts as 1 so that the 0 expected afterwards can only have been copied from the natal
    // record.
    soft->VadCMDJ->MyCMDJ->Sex = 1;
    TMpDivinFrame &p = openDivin(2, 3, false);
    // A record from the database has no side button.
    chartMenu(&TMpDivinFrame::CMDJMpMenuID, true);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(soft->VadCMDJ->CMDJMpMode);
    EXPECT_DOUBLE_EQ(soft->VadCMDJ->MyCMDJ->CMDJDate->InputDateTime(), birth);
    EXPECT_EQ(soft->VadCMDJ->MyCMDJ->Sex, 0);
    // The page's backup copies must take the new values too; otherwise restoring from them would
    // bring the former date and sex back.
    EXPECT_DOUBLE_EQ(p.BackupCMDJDate->InputDateTime(), birth);
    EXPECT_EQ(p.BackupCMDJSex, 0);
    ASSERT_NE(p.NowMp, nullptr);
}

// The counterpart of the test above: with the database flag set, the entry is still in the menu
// but its row carries no button, whether it has an item widget or not.
TEST_F(MpDivinMoreTest, StoredQiMenRecordHasNoBirLabel)
{
    TMpDivinFrame &p = openDivin(2, 3, true);
    tap(p.MpButton);
    ASSERT_GE(p.CMDJMpMenuID, 0);
    QListWidget *l = menuList();
    ASSERT_NE(l, nullptr);
    QWidget *w = l->itemWidget(l->item(p.CMDJMpMenuID));
    EXPECT_TRUE(!w || !w->findChild<QPushButton *>());
}

// ---- palace tap reports ----

TEST_F(MpDivinMoreTest, PalaceTapRunsItsScriptOnlyWhenThereIsOne)
{
    TMpDivinFrame &p = openDivin(2, 3, true);
    ASSERT_FALSE(soft->VadCMDJ->IsDay());
    auto *c = qobject_cast<TVadMpCMDJ *>(p.NowMp);
    ASSERT_NE(c, nullptr);
    // grab() renders the chart, so the palace rectangle is read after a paint that follows the
    // resize.
    p.resize(480, 720);
    c->grab();
    const QPoint at = c->SelRect[0].center().toPoint();
    // No palace script: nothing runs, nothing opens.
    QTest::mouseClick(c, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    EXPECT_EQ(p.HtmlViewFrame, nullptr);
    EXPECT_FALSE(p.DialogPanel->isHidden());
    // With one, its report opens under the module's name.
    const QString file = ProgPath + LangIDStr[0] + u'/' + DidIrizIDa(2) + QStringLiteral(".mp/Gon.prg");
    // The folder may not exist yet, so it is made before the script is saved. The path is built
    // from the language folder and the module's own ".mp" folder.
    QDir().mkpath(QFileInfo(file).path());
    // The script is parsed from text and written out by the program's own class, so the file has
    // the form the page loads.
    TVadProg w;
    w.LoadFromText(QStringLiteral("<?xml version=\"1.0\"?><Prog>\n<Item Prog=\"t:a\" Type=\"1\" Check=\"4\" "
                                  "Doc=\"palace\"/>\n</Prog>"));
    w.ProgXML.SaveToFile(file);
    // The same point is tapped as before and only the file is new, so the page has to look for the
    // script at the tap and not just once when it opens.
    QTest::mouseClick(c, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    ASSERT_NE(p.HtmlViewFrame, nullptr);
    EXPECT_TRUE(p.HtmlViewFrame->IsAttached());
    EXPECT_EQ(p.ProgCaption, DidIrizName2Str[2]);
    p.HtmlViewFrame->Close();
}

// ---- option sets ----

TEST_F(MpDivinMoreTest, OptionSetSideButtonGoesOnToTheOptions)
{
    // Counts openings over both cases; the Opened column therefore holds running totals.
    int opened = 0;
    MpFateHooks.SysOpDescriptor = [](int) { return QStringLiteral("-,,x"); };
    MpFateHooks.SysOpFrameShow = [&](std::unique_ptr<TVadFrame> &, const QString &, int Module, const QString &,
                                     const TVadFrame::TNotify &) {
        EXPECT_EQ(Module, 12);
        ++opened;
    };
    // Row 1 is tapped on the row itself and must only select, so the total stays 0. Row 2 is
    // tapped on its side button and must select and open the options, which makes it 1.
    struct Case {
        int Row;
        bool Side;
        int Opened; // the options screen openings so far
    } cases[] = {{1, false, 0}, {2, true, 1}};
    TMpDivinFrame &p = openDivin(12, 0, true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Row);
        // The list of option sets is itself reached through the side button of the menu entry.
        chartMenu(&TMpDivinFrame::OpMenuID, true);
        ASSERT_NE(p.ListViewFrame, nullptr);
        ASSERT_TRUE(p.ListViewFrame->IsAttached());
        QListWidget *l = p.ListViewFrame->ListView1;
        ASSERT_NE(l->item(c.Row), nullptr);
        if (c.Side) {
            QWidget *w = l->itemWidget(l->item(c.Row));
            ASSERT_NE(w, nullptr);
            tap(w->findChild<QPushButton *>());
        } else {
            QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(c.Row)).center());
            QCoreApplication::processEvents();
        }
        // Both ways of tapping store the chosen row; the side button merely goes one step further.
        EXPECT_EQ(Op().MpOpSectSrn, c.Row);
        EXPECT_EQ(opened, c.Opened);
        // The list has to be gone before the next pass opens it again.
        ASSERT_TRUE(testutil::waitDetached(p.ListViewFrame));
    }
}

// ---- first-use hints ----

TEST_F(MpDivinMoreTest, HintsStepOverWhatIsHiddenThenOpenTheCastMenu)
{
    // Labels gives the exact order of hints. A step whose target is hidden is passed over, so
    // module 5 goes from RemindMp straight to RemindGet, without RemindFunc.
    struct Case {
        int Module;
        std::vector<const char *> Labels; // the hints shown, in order
        bool CastMenu;                    // the cast menu opens at the end
    } cases[] = {
        {5, {"RemindMpMenu", "RemindMp", "RemindGet"}, true},             // no bottom bar
        {16, {"RemindMpMenu", "RemindFunc", "RemindMp"}, false},          // two steps after the first
        {12, {"RemindMpMenu", "RemindFunc", "RemindMp"}, false},          // the cast button is hidden
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Module);
        // Set before opening, since the page shows its hints only for a module whose flag is on.
        Op().Remind[size_t(c.Module)] = true;
        TMpDivinFrame &p = openDivin(c.Module, 0, c.Module == 12);
        ASSERT_TRUE(p.RemindRectangle->isVisible());
        // While the hints run the cast menu waits.
        EXPECT_EQ(menuList(), nullptr);
        // The label is compared before the tap, and each tap moves on by one hint; the tap on the
        // last one hides the overlay.
        for (const char *label : c.Labels) {
            ASSERT_TRUE(p.RemindRectangle->isVisible()) << label;
            EXPECT_EQ(p.RemindRectangle->LabelText, Translate(QLatin1String(label)));
            tap(p.RemindRectangle);
        }
        EXPECT_TRUE(p.RemindRectangle->isHidden());
        // The flag is cleared at the end of the sequence, which is what keeps the next opening
        // free of hints.
        EXPECT_FALSE(Op().Remind[size_t(c.Module)]);
        EXPECT_EQ(menuList() != nullptr, c.CastMenu);
        // Module 5 ends with its cast menu open, so it is closed before the page is left.
        if (TMenuFrame *m = p.MenuFrame.get(); m && m->IsAttached())
            m->Close();
        // A case that opened no menu may have no menu frame at all, so null is accepted before
        // waiting for it to detach.
        ASSERT_TRUE(!p.MenuFrame || testutil::waitDetached(p.MenuFrame));
        p.CancelButtonClick();
        QCoreApplication::processEvents();
        // Remembered: the next opening shows none.
        openDivin(c.Module, 0, true);
        EXPECT_TRUE(p.RemindRectangle->isHidden());
        p.CancelButtonClick();
        QCoreApplication::processEvents();
    }
}

} // namespace
} // namespace screenstest
