// A person's sub-record list with its editors and chart pages: adding through
// A person's sub-record list with its editors and chart pages: adding through
// the module's editor, Cancel, editing (a card reading too), a refused write,
// the house name dialog, the card-spread list, the page "下一步" opens per
// module, records with damaged settings and keys beyond 32 bits.
#include "AppTestEnv.h"
#include "foundation/ProgramFolderPaths.h"
#include "common/InputQueryAnswer.h"
#include "almanac/dates/EditRecFrame.h"
#include "calendar/Date.h"
#include "app/BirsDB.h"
#include "core/SoftConsts.h"
#include "engines/FateBase.h"
#include "engines/cmdj/FateCMDJ.h"
#include "engines/divin/FateDivin.h"
#include "engines/divin/FateDivinRec.h"
#include "engines/divin/FateGvDivin.h"
#include "engines/fate/FateFate.h"
#include "engines/house/FateHouse.h"
#include "engines/house/FateHouseRec.h"
#include "foundation/Public.h"
#include "screens/EditDivinFrame.h"
#include "screens/EditSSSFrame.h"
#include "screens/GvDivinFrontFrame.h"
#include "almanac/dates/DatesFrame.h"
#include "ui/MemoFrame.h"
#include "screens/HouseFrame.h"
#include "screens/MpDivinFrame.h"
#include "ui/MenuFrame.h"
#include "ui/MessageBoxFrame.h"
#include "ui/ToolFrame.h"
#include "ui/VadApplication.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QInputMethodEvent>
#include <QtSql/QSqlError>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextBrowser>
#include <algorithm>
#include <string>

namespace {

// Drives the sub-record list with real mouse and key events and checks the outcome both in the
// database and on the screen. SetUp leaves a single person in Bir, whose key owns the records of a
// test. A test then puts rows in by SQL or through the program, calls show for a module, taps
// buttons or rows, and compares the module's table, the person's count field, the list and the
// open page. The frame is built by the first show and kept for the rest of the test, so a page or
// editor has to be closed before the next module is shown.
class BirsDBWireTest : public apptest::AppEnv {
protected:
    // The base SetUp comes first because the folder, host, settings and database used below are
    // its work. TempPath and ProgPath are globals, so their old values are kept for TearDown and
    // both point into the test's own folder meanwhile.
    void SetUp() override
    {
        AppEnv::SetUp();
        oldTemp = TempPath;
        oldProg = ProgPath;
        TempPath = dir.filePath(QStringLiteral("tmp")) + u'/';
        ProgPath = dir.filePath(QStringLiteral("prog")) + u'/';
        QDir().mkpath(TempPath);
        QDir().mkpath(ProgPath);
        host->show();
        soft->SysOp->Remind.fill(false);
        // An empty hook takes the reported errors; the tests that expect one read ActionErrorCount
        // and LastActionError instead.
        ActionErrorHook = [](const QString &) {};
        QSqlQuery(soft->VadDB->VadBirDB->Database()).exec(QStringLiteral("DELETE FROM Bir"));
        QSqlQuery q(soft->VadDB->VadBirDB->Database());
        EXPECT_TRUE(q.exec(QStringLiteral("INSERT INTO Bir (tName) VALUES ('主人')")));
        // The new key is also given to MyData, which ties the program's current person to the row
        // that count reads and that the inserted records name in iBirKey.
        owner = q.lastInsertId().toLongLong();
        soft->VadFate->MyData->Key = owner;
        // Cleared last, so that a true value seen later comes from what the test itself did.
        soft->SysOp->LastBirModify = false;
    }
    // The frame goes first, while the application it was shown in still stands. The hook and the
    // two paths outlive a test, so they are put back before the base class cleans up.
    void TearDown() override
    {
        f.reset();
        ActionErrorHook = nullptr;
        TempPath = oldTemp;
        ProgPath = oldProg;
        AppEnv::TearDown();
    }
    // A failed ASSERT in a helper leaves the helper only. The test is marked failed but runs on,
    // so later checks may fail as a consequence of the statement printed here.
    void exec(const QString &Sql)
    {
        QSqlQuery q(soft->VadDB->VadBirDB->Database());
        ASSERT_TRUE(q.exec(Sql)) << Sql.toStdString() << q.lastError().text().toStdString();
    }
    // The query must give at least one row. Where it fails or gives none, the failure is recorded
    // and the value returned is 0, which a caller expecting 0 rows would accept.
    qint64 scalar(const QString &Sql)
    {
        QSqlQuery q(soft->VadDB->VadBirDB->Database());
        EXPECT_TRUE(q.exec(Sql) && q.next()) << Sql.toStdString();
        return q.value(0).toLongLong();
    }
    // Module is used directly as an index into DidIrizData, so it must be a valid module number; a
    // negative one would turn into a huge index by the cast.
    static QString table(int Module) { return QString::fromLatin1(DidIrizData[size_t(Module)].TableName); }
    qint64 rows(int Module) { return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table(Module)); }
    // Reads the counter kept in the person's own row, while rows counts the module's table itself.
    // Checking both shows whether the stored counter has kept up with the table.
    qint64 count(int Module)
    {
        return scalar(QStringLiteral("SELECT %1 FROM Bir WHERE iKey=%2")
                          .arg(QString::fromLatin1(DidIrizData[size_t(Module)].CountField))
                          .arg(owner));
    }
    // NowDidIriz is set before ShowFrame so that the list comes up for that module. BindRoot is
    // called once, when the frame is made; later calls show the same frame again.
    void show(int Module)
    {
        soft->NowDidIriz = Module;
        if (!f) {
            f = std::make_unique<TBirsDBFrame>();
            f->BindRoot();
        }
        f->ShowFrame(QStringLiteral("檔案"), {});
        QCoreApplication::processEvents();
    }
    static void tap(QWidget *W)
    {
        // A null or hidden widget fails here instead of being clicked. As in exec, the ASSERT ends
        // this helper and not the test.
        ASSERT_TRUE(W && W->isVisible());
        QTest::mouseClick(W, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // Looks the key up in the items' user data, compared as 64-bit numbers, so a test need not
    // assume an order of the list. Gives -1 where no item has the key; tapRow does not check for
    // that.
    int rowOfKey(qint64 Key) const
    {
        for (int i = 0; i < f->DBListView->count(); ++i)
            if (f->DBListView->item(i)->data(Qt::UserRole).toLongLong() == Key)
                return i;
        return -1;
    }
    void tapRow(int Row)
    {
        // Item rectangles are in the viewport's coordinates, so the click has to go to the
        // viewport and not to the list widget.
        const QRect r = f->DBListView->visualItemRect(f->DBListView->item(Row));
        QTest::mouseClick(f->DBListView->viewport(), Qt::LeftButton, {}, r.center());
        QCoreApplication::processEvents();
    }
    // "+", then row Row of the module's menu.
    void addFromMenu(int Row)
    {
        tap(f->DBMenuButton);
        ASSERT_TRUE(f->MenuFrame && f->MenuFrame->IsAttached());
        QListWidget *l = f->MenuFrame->MenuListView;
        // The row is checked before it is used, since item(Row) is null beyond the end of the
        // menu.
        ASSERT_LT(Row, l->count());
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(Row)).center());
        QCoreApplication::processEvents();
    }
    // Replaces the whole text: select all, Backspace, then the new text as an input method's
    // commit. Chinese text reaches a Qt field that way, whereas simulated key clicks work with key
    // codes. sendEvent delivers at once, so the field holds the text on return.
    static void type(QLineEdit *E, const QString &Text)
    {
        E->setFocus();
        E->selectAll();
        QTest::keyClick(E, Qt::Key_Backspace);
        QInputMethodEvent ev;
        ev.setCommitString(Text);
        QCoreApplication::sendEvent(E, &ev);
    }
    // The editor shown for the module, with its OK and Cancel buttons.
    TEditRecFrame *editor(int Module)
    {
        // Modules 2, 11 and 12 share one editor frame and the others here use the second. Ask
        // after the editor has been opened, as the pointer may be null before that.
        if (Module == 2 || Module == 11 || Module == 12)
            return f->EditSSSFrame;
        return f->EditDivinFrame;
    }
    // Until every overlay the list opened has left the host.
    bool waitOverlaysGone() const
    {
        // The pointers are copied once, on entry. A frame that was not made by then is null and
        // counts as gone.
        const TVadFrame *frames[] = {f->MenuFrame,    f->EditDivinFrame, f->EditSSSFrame,    f->GvDivinFrontFrame,
                                     f->MpDivinFrame, f->HouseFrame,     f->MessageBoxFrame, f->MessageDlgFrame};
        return testutil::waitFor([&frames] {
            return std::none_of(std::begin(frames), std::end(frames),
                                [](const TVadFrame *F) { return F && F->IsAttached(); });
        });
    }
    bool pageOpen() const
    {
        return (f->MpDivinFrame && f->MpDivinFrame->IsAttached()) || (f->HouseFrame && f->HouseFrame->IsAttached());
    }
    void closePage()
    {
        // Works for whichever page is open and passes straight through when none is. The wait
        // matters because a page still attached would make the next pageOpen check true for the
        // wrong reason.
        if (f->MpDivinFrame && f->MpDivinFrame->IsAttached())
            f->MpDivinFrame->CancelButtonClick();
        if (f->HouseFrame && f->HouseFrame->IsAttached())
            f->HouseFrame->CancelButtonClick();
        // The page detaches on the frame timer.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !pageOpen(); }, 30000));
        QCoreApplication::processEvents();
    }

    qint64 owner = 0;
    QString oldTemp, oldProg;
    // Made by the first show of a test and destroyed in TearDown; the helpers that use the list
    // need show to have run.
    std::unique_ptr<TBirsDBFrame> f;
};

// Per editor module: Cancel stores nothing, OK inserts one row, raises the
// count by one, selects the row and opens its chart page.
TEST_F(BirsDBWireTest, AddThroughTheEditorInsertsOneRowAndCancelNothing)
{
    struct Case {
        int module;
        int menuRow;
        bool sss;
    };
    // The second number is the row to tap in that module's menu, counted from 0; the flag tells
    // which editor class holds the IsNew to look at.
    for (const Case c : {Case{5, 2, false}, Case{15, 4, false}, Case{16, 0, false}, Case{2, 0, true},
                         Case{11, 0, true}, Case{12, 0, true}}) {
        SCOPED_TRACE(c.module);
        soft->SysOp->LastBirModify = false;
        show(c.module);
        ASSERT_TRUE(f->DBMenuButton->isEnabled());
        addFromMenu(c.menuRow);
        // Fetched only after the menu tap has opened the editor. The second round below uses the
        // same pointer, so it also relies on the frame being reused after Cancel.
        TEditRecFrame *e = editor(c.module);
        ASSERT_TRUE(e && e->IsAttached());
        EXPECT_EQ(c.sss ? f->EditSSSFrame->IsNew : f->EditDivinFrame->IsNew, true);
        tap(e->CancelButton);
        ASSERT_TRUE(testutil::waitDetached(e));
        EXPECT_EQ(rows(c.module), 0);
        EXPECT_EQ(f->DBListView->count(), 0);
        EXPECT_FALSE(soft->SysOp->LastBirModify);
        EXPECT_FALSE(pageOpen());

        addFromMenu(c.menuRow);
        ASSERT_TRUE(e->IsAttached());
        tap(e->OkButton);
        // Nothing is waited for between the tap on OK and these checks: the row, the count and the
        // list entry must be there when the click returns.
        EXPECT_EQ(rows(c.module), 1);
        EXPECT_EQ(count(c.module), 1);
        ASSERT_EQ(f->DBListView->count(), 1);
        EXPECT_EQ(f->DBListView->currentItem(), f->DBListView->item(0));
        EXPECT_TRUE(soft->SysOp->LastBirModify);
        ASSERT_TRUE(f->MpDivinFrame && f->MpDivinFrame->IsAttached());
        // The list's own panel is hidden while a page is up and must come back once the page has
        // closed.
        EXPECT_FALSE(f->DialogPanel->isVisible());
        closePage();
        EXPECT_TRUE(f->DialogPanel->isVisible());
        // The list is closed and its overlays have left before the next module starts, so an
        // attached frame seen there belongs to that round.
        f->CancelButtonClick();
        ASSERT_TRUE(waitOverlaysGone());
    }
}

TEST_F(BirsDBWireTest, EditUpdatesTheRowInPlace)
{
    // A number of -1 stands for one not given: 5, 3, -1 has two numbers and opens as Divin2, where
    // 5, -1, -1 would be Divin1 and 5, 3, 2 would be Divin3. The test does not write the person's
    // count, so the 1 expected at the end must come from the program.
    exec(QStringLiteral("INSERT INTO BirPlum (iBirKey, tItem, iGetType, iGetN1, iGetN2, iGetN3) "
                        "VALUES (%1, '舊', 0, 5, 3, -1)")
             .arg(owner));
    const qint64 key = scalar(QStringLiteral("SELECT iKey FROM BirPlum"));
    show(15);
    // Switches the list so that the next row tap edits instead of opening the page. The mode lasts
    // for one edit: after it DBFuncType is Next again, so a further edit needs this tap anew.
    tap(f->EditFuncSB);
    tapRow(0);
    ASSERT_TRUE(f->EditDivinFrame && f->EditDivinFrame->IsAttached());
    EXPECT_FALSE(f->EditDivinFrame->IsNew);
    EXPECT_EQ(f->EditDivinFrame->Type, TEditDivinType::Divin2); // two numbers given
    EXPECT_EQ(f->EditDivinFrame->ItemEdit->text(), QStringLiteral("舊"));
    type(f->EditDivinFrame->ItemEdit, QStringLiteral("新"));
    tap(f->EditDivinFrame->OkButton);
    EXPECT_EQ(rows(15), 1);
    // The same key shows that the row was updated, not deleted and inserted again.
    EXPECT_EQ(scalar(QStringLiteral("SELECT iKey FROM BirPlum")), key);
    QSqlQuery q(soft->VadDB->VadBirDB->Database());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT tItem FROM BirPlum")) && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("新"));
    EXPECT_EQ(f->DBListView->item(0)->text(), QStringLiteral("新"));
    EXPECT_EQ(count(15), 1);
    EXPECT_TRUE(soft->SysOp->LastBirModify);
    EXPECT_TRUE(pageOpen());
    closePage();
    EXPECT_EQ(f->DBFuncType, TDBFuncType::Next);
}

// Edit mode opens the editor of the stored record's kind; Cancel stores nothing.
TEST_F(BirsDBWireTest, EditOpensTheEditorOfTheRecordsKind)
{
    // The columns and values are SQL fragments put into the INSERT as they stand. The expected
    // type is an int because two different enums share the field; the module decides which one it
    // is compared with.
    struct Case {
        int module;
        const char *columns;
        const char *values;
        int type; // TEditDivinType or TEditSSSType
    };
    const Case cases[] = {
        {5, "iGetType", "1", int(TEditDivinType::Num)},
        {5, "iGetType", "3", int(TEditDivinType::User)},
        {15, "iGetType, iGetN1, iGetN2, iGetN3", "0, 5, -1, -1", int(TEditDivinType::Divin1)},
        {15, "iGetType, iGetN1, iGetN2, iGetN3", "0, 5, 3, 2", int(TEditDivinType::Divin3)},
        {15, "iGetType, tGetText", "2, '天'", int(TEditDivinType::Word)},
        {15, "iGetType", "1", int(TEditDivinType::Time)},
        {16, "tClass", "''", int(TEditDivinType::Time)},
        {22, "tClass", "''", int(TEditDivinType::Time)},
        {2, "iUseFG", "1", int(TEditSSSType::UserCMDJ)},
        {2, "iUseFG", "0", int(TEditSSSType::DateCMDJ)},
        {11, "iUserGold", "1", int(TEditSSSType::UserGold)},
        {12, "iUserSixz", "0", int(TEditSSSType::DateSixz)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.columns) + " = " + c.values);
        // Several cases use the same table, so the row of the case before is removed and row 0 is
        // the one just inserted.
        exec(QStringLiteral("DELETE FROM ") + table(c.module));
        // The first arg call fills %1 and %2 together; each later one fills the lowest place left,
        // so the owner goes to %3 and the values to %4.
        exec(QStringLiteral("INSERT INTO %1 (iBirKey, tItem, %2) VALUES (%3, 'r', %4)")
                 .arg(table(c.module), QString::fromUtf8(c.columns))
                 .arg(owner)
                 .arg(QString::fromUtf8(c.values)));
        show(c.module);
        tap(f->EditFuncSB);
        tapRow(0);
        const bool sss = c.module == 2 || c.module == 11 || c.module == 12;
        TEditRecFrame *e = editor(c.module);
        ASSERT_TRUE(e && e->IsAttached());
        EXPECT_EQ(sss ? int(f->EditSSSFrame->NowEditType) : int(f->EditDivinFrame->Type), c.type);
        tap(e->CancelButton);
        ASSERT_TRUE(testutil::waitDetached(e));
        EXPECT_EQ(f->DBFuncType, TDBFuncType::Next);
        EXPECT_FALSE(pageOpen());
        EXPECT_EQ(rows(c.module), 1);
        f->CancelButtonClick();
    }
}

TEST_F(BirsDBWireTest, RefusedWriteSaysSoAndStoresNothing)
{
    // The trigger makes the database itself refuse the INSERT, so the editor and its OK button run
    // as usual up to the write.
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON BirDivin BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    show(5);
    // ActionErrorCount is a running total, so the test compares with its value before the tap;
    // exactly one report is expected.
    const int errors = ActionErrorCount;
    addFromMenu(2);
    ASSERT_TRUE(f->EditDivinFrame && f->EditDivinFrame->IsAttached());
    tap(f->EditDivinFrame->OkButton);
    EXPECT_EQ(ActionErrorCount, errors + 1);
    EXPECT_TRUE(LastActionError.startsWith(Translate(QStringLiteral("DBSaveError"))));
    EXPECT_EQ(rows(5), 0);
    EXPECT_EQ(f->DBListView->count(), 0);
    EXPECT_FALSE(soft->SysOp->LastBirModify);
    EXPECT_FALSE(pageOpen());
    EXPECT_TRUE(f->DialogPanel->isVisible());
}

TEST_F(BirsDBWireTest, HouseNameDialogAddsAndOpensTheHouse)
{
    show(8);
    // The house name asked under its caption, answered by Key.
    const auto name = [&](const QString &Typed, Qt::Key Key) {
        QString caption;
        // The tap that opens the dialog is handed over as a function, and the caption is read in
        // the callback, while the dialog still exists.
        EXPECT_TRUE(testutil::answerInputQuery(Typed, Key, [&] { tap(f->DBMenuButton); },
                                               [&](TInputQueryFrame &q) { caption = q.CaptionLabel->text(); })
                        .Asked);
        EXPECT_EQ(caption, Translate(QStringLiteral("HouseAdd")));
    };
    EXPECT_FALSE(f->EditFuncSB->isVisible());
    // Text was typed before Escape, so this shows that leaving the dialog drops the name, not
    // merely that an empty one is refused.
    name(QStringLiteral("舊宅"), Qt::Key_Escape);
    EXPECT_EQ(rows(8), 0);
    EXPECT_FALSE(pageOpen());

    // The spaces around the name are there to be trimmed: the list must show the two characters
    // alone.
    name(QStringLiteral("  新宅 "), Qt::Key_Return);
    EXPECT_EQ(rows(8), 1);
    EXPECT_EQ(count(8), 1);
    ASSERT_EQ(f->DBListView->count(), 1);
    EXPECT_EQ(f->DBListView->item(0)->text(), QStringLiteral("新宅"));
    ASSERT_TRUE(f->HouseFrame && f->HouseFrame->IsAttached());
    EXPECT_EQ(soft->VadHouse->MyHouse->Key, scalar(QStringLiteral("SELECT iKey FROM BirHouse")));
    closePage();
    EXPECT_TRUE(f->DialogPanel->isVisible());
}

// The card menu offers the two spreads and no poker-card row.
TEST_F(BirsDBWireTest, CardMenuOpensTheSpreadsWithoutAPokerRow)
{
    show(22);
    tap(f->DBMenuButton);
    ASSERT_TRUE(f->MenuFrame && f->MenuFrame->IsAttached());
    QListWidget *l = f->MenuFrame->MenuListView;
    ASSERT_EQ(l->count(), 2);
    EXPECT_EQ(l->item(0)->text(), Translate(QStringLiteral("MenuGetGvDivinAuto")));
    EXPECT_EQ(l->item(1)->text(), Translate(QStringLiteral("MenuGetGvDivinManual")));
    for (int i = 0; i < l->count(); ++i)
        EXPECT_TRUE(l->item(i)->flags() & Qt::ItemIsEnabled);
    // Row 1 is the manual spread, and the front frame must open with InputType 1 to match.
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(1)).center());
    QCoreApplication::processEvents();
    ASSERT_TRUE(f->GvDivinFrontFrame && f->GvDivinFrontFrame->IsAttached());
    EXPECT_EQ(f->GvDivinFrontFrame->InputType, 1);
    f->GvDivinFrontFrame->CancelButtonClick();
    ASSERT_TRUE(testutil::waitDetached(f->GvDivinFrontFrame));
    EXPECT_EQ(rows(22), 0);
}

// "修改" on a card reading edits its question and memo in place; the cards
// drawn stay as they were, and the reading's page opens.
TEST_F(BirsDBWireTest, CardReadingIsEditedInPlace)
{
    soft->SysOp->MemoEdit = 1;
    TMyGvDivin card;
    card.ItemText = QStringLiteral("舊問");
    card.CardData[0] = QStringLiteral("A1");
    card.CardData[1] = QStringLiteral("B2");
    card.FrontCaption[2] = QStringLiteral("中");
    card.VadMpGvDivinType = TVadMpGvDivinType::Two;
    card.GvDivinDate->SetInputDateTime(45000.5);
    const qint64 key = soft->MyGvDivinToDB(card, owner, true);
    std::unique_ptr<QSqlQuery> none;
    soft->BirsCountRefresh(none, owner);
    show(22);
    ASSERT_TRUE(f->EditFuncSB->isEnabled());
    tap(f->EditFuncSB);
    tapRow(0);
    TEditDivinFrame *e = f->EditDivinFrame;
    ASSERT_TRUE(e && e->IsAttached());
    EXPECT_FALSE(e->IsNew);
    EXPECT_EQ(e->CaptionLabel->text(), Translate(QStringLiteral("Edit")));
    EXPECT_EQ(e->ItemEdit->text(), QStringLiteral("舊問"));
    EXPECT_FALSE(e->DivinDateButton->isVisible());
    EXPECT_FALSE(e->UseGodCB->isVisible());
    ASSERT_NE(e->DatesFrame, nullptr);
    EXPECT_TRUE(e->DatesFrame->isVisible());
    EXPECT_TRUE(e->TimeZoneButton->isVisible());
    type(e->ItemEdit, QStringLiteral("新問"));
    // The memo has its own frame on top of the editor. Its OK only hands the text back, so it must
    // be tapped before the editor's OK, which writes the record.
    tap(e->MemoButton);
    ASSERT_TRUE(e->MemoFrame && e->MemoFrame->IsAttached());
    e->MemoFrame->TextMemo->setFocus();
    QTest::keyClicks(e->MemoFrame->TextMemo, QStringLiteral("note"));
    tap(e->MemoFrame->OkButton);
    tap(e->OkButton);
    EXPECT_EQ(rows(22), 1);
    EXPECT_EQ(count(22), 1);
    QSqlQuery q(soft->VadDB->VadBirDB->Database());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT iKey, tItem, tMemo, rDate FROM BirGvDivin")) && q.next());
    EXPECT_EQ(q.value(0).toLongLong(), key);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("新問"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("note"));
    // The slack is one minute, 1/1440 of a day: about 45000.4993 to 45000.5007 passes.
    EXPECT_NEAR(q.value(3).toDouble(), 45000.5, 1.0 / 1440);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT * FROM BirGvDivin")) && q.next());
    // Read back through the program's own reader, so the check of the cards does not depend on how
    // the columns hold them.
    TMyGvDivin back;
    soft->DBToMyGvDivin(q, back, false);
    EXPECT_EQ(back.CardData[0], QStringLiteral("A1"));
    EXPECT_EQ(back.CardData[1], QStringLiteral("B2"));
    EXPECT_EQ(back.FrontCaption[2], QStringLiteral("中"));
    EXPECT_EQ(back.VadMpGvDivinType, TVadMpGvDivinType::Two);
    EXPECT_EQ(f->DBListView->item(0)->text(), QStringLiteral("新問"));
    EXPECT_TRUE(soft->SysOp->LastBirModify);
    ASSERT_TRUE(f->MpDivinFrame && f->MpDivinFrame->IsAttached());
    EXPECT_TRUE(f->MpDivinFrame->HtPanel1->toPlainText().contains(QStringLiteral("新問")));
    closePage();

    // Cancel stores nothing.
    tap(f->EditFuncSB);
    tapRow(0);
    ASSERT_TRUE(e->IsAttached());
    type(e->ItemEdit, QStringLiteral("別的"));
    tap(e->CancelButton);
    ASSERT_TRUE(testutil::waitDetached(e));
    // One row with the earlier text proves both that the new text was dropped and that the record
    // is still there.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM BirGvDivin WHERE tItem='新問'")), 1);
    EXPECT_FALSE(pageOpen());
}

TEST_F(BirsDBWireTest, NextOpensTheModulesPage)
{
    struct Case {
        int module;
        bool house;
    };
    // The flag tells which of the two page frames must open: the house frame for 8, 9, 10, 20 and
    // 21, the other for the rest.
    const Case cases[] = {{2, false},  {5, false}, {11, false}, {12, false}, {15, false}, {16, false},
                          {22, false}, {8, true},  {9, true},   {10, true},  {20, true},  {21, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.module);
        exec(QStringLiteral("DELETE FROM ") + table(c.module));
        exec(QStringLiteral("INSERT INTO ") + table(c.module) + QStringLiteral(" (iBirKey, tItem) VALUES (%1, 'r')").arg(owner));
        const qint64 key = scalar(QStringLiteral("SELECT iKey FROM ") + table(c.module));
        // Set to false in each round, so that the true expected below is the work of this row tap
        // and not left from the round before.
        soft->UseBirDB = false;
        show(c.module);
        ASSERT_EQ(f->DBListView->count(), 1);
        tapRow(0);
        if (c.house) {
            ASSERT_TRUE(f->HouseFrame && f->HouseFrame->IsAttached());
            // The other page may still exist from an earlier round, so a frame that is there but
            // not attached is accepted.
            EXPECT_FALSE(f->MpDivinFrame && f->MpDivinFrame->IsAttached());
            EXPECT_EQ(soft->VadHouse->MyHouse->Key, key);
        } else {
            ASSERT_TRUE(f->MpDivinFrame && f->MpDivinFrame->IsAttached());
            EXPECT_FALSE(f->HouseFrame && f->HouseFrame->IsAttached());
        }
        EXPECT_TRUE(soft->UseBirDB);
        EXPECT_FALSE(f->DialogPanel->isVisible());
        closePage();
        EXPECT_TRUE(f->DialogPanel->isVisible());
        EXPECT_EQ(f->DBListView->count(), 1);
        f->CancelButtonClick();
        ASSERT_TRUE(waitOverlaysGone());
    }
}

// A damaged settings text opens the record with the default settings and says
// so; the other columns are read in full.
TEST_F(BirsDBWireTest, DamagedSettingsOpenWithDefaultsAndAMessage)
{
    // What the opened record holds, and the settings text of a new record.
    struct Seen {
        // The fresh text comes from a record just constructed. Equal data and fresh texts
        // therefore mean that the opened record has the default settings.
        qint64 key;
        QString item;
        double date;
        QString data, fresh;
    };
    struct Case {
        int module;
        // A function, not a value, because the table of cases is built before any record is
        // opened; it is called after the row tap, when the program holds the record.
        std::function<Seen()> seen;
    };
    TDidIriz *r = soft.get();
    const Case cases[] = {
        {22, [r] {
             const TMyGvDivin &m = *r->VadGvDivin->MyGvDivin;
             return Seen{m.Key, m.ItemText, m.GvDivinDate->InputDateTime(), m.GetDataXML(), TMyGvDivin().GetDataXML()};
         }},
        {2, [r] {
             const TMyCMDJ &m = *r->VadCMDJ->MyCMDJ;
             return Seen{m.Key, m.ItemText, m.CMDJDate->InputDateTime(), m.GetDataXML(), TMyCMDJ().GetDataXML()};
         }},
        {8, [r] {
             const TMyHouse &m = *r->VadHouse->MyHouse;
             return Seen{m.Key, m.ItemText, m.HouseDate->InputDateTime(), m.GetDataXML(), TMyHouse().GetDataXML()};
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.module);
        exec(QStringLiteral("DELETE FROM ") + table(c.module));
        // The settings are not well-formed XML: GonStep is closed by an end tag named X, and an
        // attribute name may not start with a digit. The key, text and date are in columns of
        // their own and stay readable.
        exec(QStringLiteral("INSERT INTO %1 (iBirKey, tItem, rDate, tData) VALUES (%2, '壞設定', 740000.5, "
                            "'<?xml version=\"1.0\"?><Root><GonStep 0=\"3\"></X></Root>')")
                 .arg(table(c.module))
                 .arg(owner));
        const qint64 key = scalar(QStringLiteral("SELECT iKey FROM ") + table(c.module));
        show(c.module);
        const int errors = ActionErrorCount;
        ASSERT_EQ(f->DBListView->count(), 1);
        tapRow(0);
        EXPECT_EQ(ActionErrorCount, errors + 1);
        EXPECT_EQ(LastActionError, Translate(QStringLiteral("SubDataBad")));
        EXPECT_TRUE(pageOpen());
        const Seen seen = c.seen();
        EXPECT_EQ(seen.key, key);
        EXPECT_EQ(seen.item, QStringLiteral("壞設定"));
        // Exact comparison works here, as 740000.5 has an exact binary form.
        EXPECT_EQ(seen.date, 740000.5);
        // Nothing of the damaged text may have been taken over, not even the part before the
        // mismatched tag.
        EXPECT_EQ(seen.data, seen.fresh);
        closePage();
        f->CancelButtonClick();
        ASSERT_TRUE(waitOverlaysGone());
    }
}

// A Qi Men row whose key needs more than 32 bits is opened, edited and saved
// under its own key; row 5, its key's low half, stays as it was. A new row
// added after it is chosen and opened under its own key too.
TEST_F(BirsDBWireTest, QiMenKeysBeyond32BitsAreKept)
{
    // 4294967296 + 5 = 4294967301. Cut to 32 bits it becomes 5, the key of the other row, so a key
    // narrowed anywhere on the way would open or change that row instead.
    const qint64 big = (qint64(1) << 32) + 5;
    exec(QStringLiteral("INSERT INTO BirCMDJ (iKey, iBirKey, tItem, rDate) VALUES (5, %1, '小', 700000)").arg(owner));
    exec(QStringLiteral("INSERT INTO BirCMDJ (iKey, iBirKey, tItem, rDate) VALUES (%1, %2, '大', 740000)")
             .arg(big)
             .arg(owner));
    show(2);
    tapRow(rowOfKey(big));
    ASSERT_TRUE(pageOpen());
    EXPECT_EQ(soft->VadCMDJ->MyCMDJ->Key, big);
    closePage();

    tap(f->EditFuncSB);
    tapRow(rowOfKey(big));
    ASSERT_TRUE(f->EditSSSFrame && f->EditSSSFrame->IsAttached());
    EXPECT_FALSE(f->EditSSSFrame->IsNew);
    type(f->EditSSSFrame->ItemEdit, QStringLiteral("大改"));
    tap(f->EditSSSFrame->OkButton);
    QSqlQuery q(soft->VadDB->VadBirDB->Database());
    // Ordered by key, so the row with key 5 comes first and the whole list can be compared at
    // once.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT iKey, tItem FROM BirCMDJ ORDER BY iKey")));
    QStringList stored;
    while (q.next())
        stored << q.value(0).toString() + u'=' + q.value(1).toString();
    EXPECT_EQ(stored, QStringList({u"5=小"_qs, QString::number(big) + u"=大改"_qs}));
    ASSERT_TRUE(pageOpen());
    closePage();

    addFromMenu(0);
    ASSERT_TRUE(f->EditSSSFrame->IsAttached());
    tap(f->EditSSSFrame->OkButton);
    EXPECT_EQ(rows(2), 3);
    ASSERT_TRUE(pageOpen()) << "the new row is chosen and opened";
    // SQLite gives a new row the largest key plus one, here 4294967302. Cut to 32 bits that would
    // be 6, which no row has.
    EXPECT_EQ(soft->VadCMDJ->MyCMDJ->Key, big + 1);
    closePage();
}

} // namespace
