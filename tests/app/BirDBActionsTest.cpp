// The records screen's actions on a real record database: deleting one person
// or the checked ones (with every sub-record and attachment), moving checked
// people to a group, the record menu and the pair report; failures roll the
// whole batch back and are reported.
#include "AppTestEnv.h"
#include "foundation/ProgramFolderPaths.h"
#include "common/InputQueryAnswer.h"
#include "RefusedWrites.h"
#include "app/BackupFrame.h"
#include "app/BirDB.h"
#include "app/BirDBActions.h"
#include "app/BirExport.h"
#include "app/BirFrame.h"
#include "app/BirFrameShow.h"
#include "app/BirGroup.h"
#include "engines/FateBase.h"
#include "script/catalogue/ProgListFrame.h"
#include "script/runner/Prog.h"
#include "foundation/FuncFiles.h"
#include "ui/DialogHooks.h"
#include "ui/FrameworkAdd.h"
#include "ui/MenuFrame.h"
#include "ui/MessageBoxFrame.h"
#include "ui/TreeFrame.h"
#include "ui/VadApplication.h"

#include <QtSql/QSqlError>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

namespace {

// Each name also gives the names of its attachment table and key column. Cutting the three letters
// "Bir" from "BirPlum" leaves "Plum", so its attachments sit in BirPlumAttach and point back
// through iPlumKey. A table added here must follow the same pattern, because
// DeletingAPersonLeavesNoOrphan builds its SQL from it.
constexpr const char *SubTables[] = {"BirDivin", "BirPlum", "BirBgDivin", "BirGvDivin", "BirCMDJ",
                                     "BirGold",  "BirSixz", "BirHouse",   "BirSeal"};

class BirDBActionsTest : public apptest::AppEnv {
protected:
    void SetUp() override
    {
        AppEnv::SetUp();
        // Qt calls a widget visible only when its ancestors are shown too, so the isVisible checks
        // in the tests need the host on screen first.
        host->show();
        // Without the sample persons.
        QSqlQuery(soft->VadDB->VadBirDB->Database()).exec(QStringLiteral("DELETE FROM Bir"));
        // The hook swallows the report, while the tests still read failures from ActionErrorCount
        // and LastActionError.
        ActionErrorHook = [](const QString &) {};
        // The counter is not reset here, so tests compare against this starting value and not
        // against zero.
        errorsBefore = ActionErrorCount;
    }
    void TearDown() override
    {
        // The screen goes first, while the host and database of AppEnv still exist and the silent
        // hook is still set for anything it reports as it goes.
        f.reset();
        ActionErrorHook = nullptr;
        AppEnv::TearDown();
    }
    // ASSERT_TRUE returns from this helper only. After bad SQL the calling test is marked failed
    // but runs on.
    void exec(const QString &Sql)
    {
        QSqlQuery q(soft->VadDB->VadBirDB->Database());
        ASSERT_TRUE(q.exec(Sql)) << Sql.toStdString() << q.lastError().text().toStdString();
    }
    // Returns the first column of the first row. The check is an EXPECT because ASSERT cannot be
    // used in a function that returns a value. A failed query yields 0, but the failed EXPECT
    // keeps that from passing as a real zero.
    qint64 scalar(const QString &Sql)
    {
        QSqlQuery q(soft->VadDB->VadBirDB->Database());
        EXPECT_TRUE(q.exec(Sql) && q.next()) << Sql.toStdString();
        return q.value(0).toLongLong();
    }
    // Inserts a person and returns the new key. The creation date comes from a counter, so three
    // calls get 1, 2 and 3. With the ascending date order set in openScreen they appear as rows 0,
    // 1 and 2, which is what the row numbers given to tap rely on.
    qint64 person(const QString &Name, int Group = 1)
    {
        QSqlQuery q(soft->VadDB->VadBirDB->Database());
        q.prepare(QStringLiteral("INSERT INTO Bir (tName, iGroup, rCreateDate) VALUES (?, ?, ?)"));
        q.addBindValue(Name);
        q.addBindValue(Group);
        q.addBindValue(double(++created));
        EXPECT_TRUE(q.exec());
        return q.lastInsertId().toLongLong();
    }
    // Tests add their people before calling this, since the list is filled when the screen is
    // shown. Order and group are fixed first so that row numbers are predictable. Group 1 lists
    // everyone: RecordMenuByGroup finds a person of group 2 there.
    void openScreen()
    {
        // RecordMenuByGroup looks for this same number in LongTapSoft.
        soft->NowDidIriz = 18;
        soft->SysOp->LastBirOrderBy = TBirOrderBy::CreateDate_ASC;
        soft->SysOp->LastBirGroup = 1;
        f = std::make_unique<TBirDBFrame>();
        f->BindRoot();
        // The name must match the one passed to refused.add, or the tests with an unwritable group
        // file would block a different file.
        f->GroupFileName = DocPath + QStringLiteral("VadBirGroup.dat");
        f->ShowFrame(QString(), {});
    }
    // The screen over a group file that takes no writes (a link into a folder
    // that does not exist reads as missing and cannot be written, whoever runs
    // the test), with the group "新類" added this session.
    void openScreenWithUnwritableGroupsAndANewGroup()
    {
        // The refusal is set up before the screen opens, so the screen has no chance to write the
        // file first.
        refused.add(QStringLiteral("VadBirGroup.dat"));
        openScreen();
        // The click happens inside the callback, while the helper stands ready to type the name
        // and press Return. Asked confirms that the question really appeared. A failed ASSERT
        // leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(testutil::answerInputQuery(QStringLiteral("新類"), Qt::Key_Return, [&] {
                        QTest::mouseClick(f->findChild<QPushButton *>(QStringLiteral("BirGroupSB0")), Qt::LeftButton);
                    }).Asked);
    }
    // A tap on item Row: on its image or on its name.
    void tap(int Row, bool OnImage = false)
    {
        // The rectangle is in viewport coordinates, so the click must go to the viewport and not
        // to the list itself. An offset of 8 pixels from the left edge lands on the image and 120
        // on the name.
        const QRect r = f->BirListView->visualItemRect(f->BirListView->item(Row));
        QTest::mouseClick(f->BirListView->viewport(), Qt::LeftButton, {},
                          QPoint(OnImage ? r.left() + 8 : r.left() + 120, r.center().y()));
    }
    // Reads the list widget, not the database, and keeps its order. Comparing the result with a
    // QStringList therefore checks sorting and refresh as well as content.
    QStringList names() const
    {
        QStringList out;
        for (int k = 0; k < f->BirListView->count(); ++k)
            out << f->BirListView->item(k)->text();
        return out;
    }

    apptest::TRefusedWrites refused; // outlives the screen, which saves as it goes
    std::unique_ptr<TBirDBFrame> f;
    // GoogleTest builds a new fixture object for each test, so the dates start again from 1.
    int created = 0;
    int errorsBefore = 0;
};

// Both people get the same set of records, one in each table with one attachment. The kept person
// serves as the control: a delete that removes too much shows up as clearly as one that removes
// too little.
TEST_F(BirDBActionsTest, DeletingAPersonLeavesNoOrphan)
{
    const qint64 keep = person(QStringLiteral("留下"));
    const qint64 gone = person(QStringLiteral("刪除"));
    for (const qint64 owner : {keep, gone}) {
        exec(QStringLiteral("INSERT INTO BirAttach (iBirKey, tItem) VALUES (%1, 'a')").arg(owner));
        for (const char *t : SubTables) {
            exec(QStringLiteral("INSERT INTO %1 (iBirKey, tItem) VALUES (%2, 'r')").arg(QLatin1String(t)).arg(owner));
            // The row just inserted has the highest key, so MAX(iKey) finds the parent for the
            // attachment below.
            const qint64 sub = scalar(QStringLiteral("SELECT MAX(iKey) FROM %1").arg(QLatin1String(t)));
            const QString kind = QLatin1String(t).mid(3);
            exec(QStringLiteral("INSERT INTO %1Attach (i%2Key, tItem) VALUES (%3, 'a')")
                     .arg(QLatin1String(t), kind)
                     .arg(sub));
        }
    }
    openScreen();
    ASSERT_EQ(names(), (QStringList{QStringLiteral("留下"), QStringLiteral("刪除")}));
    // This only switches the mode. The following tap on a name then asks about deleting that
    // person, and nothing is removed until the OK button is clicked.
    f->BirDelFuncSB->click();
    EXPECT_EQ(f->DBFuncType, TDBFuncType::Del);
    tap(1);
    ASSERT_TRUE(f->MessageDlgFrame && f->MessageDlgFrame->IsAttached());
    f->MessageDlgFrame->OkButton->click();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE iKey=%1").arg(gone)), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM BirAttach WHERE iBirKey=%1").arg(gone)), 0);
    for (const char *t : SubTables) {
        SCOPED_TRACE(t);
        const QString kind = QLatin1String(t).mid(3);
        // One row left in total, together with one row owned by the kept person in the next check,
        // proves that the survivor is the right one.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))), 1);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE iBirKey=%2").arg(QLatin1String(t)).arg(keep)), 1);
        // Attachments of the deleted person's records went with them.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM %1Attach a LEFT JOIN %1 r ON a.i%2Key=r.iKey "
                                        "WHERE r.iKey IS NULL")
                             .arg(QLatin1String(t), kind)),
                  0);
        // The orphan check above would also pass if every attachment had been deleted. The count
        // of one rules that out.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM %1Attach").arg(QLatin1String(t))), 1);
    }
    EXPECT_EQ(names(), QStringList{QStringLiteral("留下")});
    // A single delete ends the delete mode, unlike the delete of checked people, which stays in
    // multi-selection.
    EXPECT_EQ(f->DBFuncType, TDBFuncType::Next);
    EXPECT_TRUE(soft->SysOp->LastBirModify);
}

// Covers three outcomes of the same button in turn: nothing checked, a batch that the database
// refuses halfway, and the same batch going through once the trigger is dropped.
TEST_F(BirDBActionsTest, CheckedDeleteIsOneTransaction)
{
    for (const char *n : {"甲", "乙", "丙"})
        person(QString::fromUtf8(n));
    openScreen();
    f->BirSelFuncSB->click();
    ASSERT_EQ(f->DBFuncType, TDBFuncType::Sel);
    EXPECT_TRUE(f->BirSelFuncToolBar->isVisible());
    // Nothing checked: refused, still in multi-selection.
    f->BirSelDelSB->click();
    ASSERT_TRUE(f->MessageBoxFrame && f->MessageBoxFrame->IsAttached());
    EXPECT_EQ(f->DBFuncType, TDBFuncType::Sel);
    f->MessageBoxFrame->OkButtonClick();
    // Rows 0 and 2 are 甲 and 丙. 乙 between them stays unchecked and must survive the final delete.
    tap(0);
    tap(2);
    EXPECT_EQ(f->AccBirSelCount(), 2);
    // The second delete is refused: the first is rolled back too.
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON Bir WHEN old.tName='丙' "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    f->BirSelDelSB->click();
    ASSERT_TRUE(f->MessageDlgFrame && f->MessageDlgFrame->IsAttached());
    f->MessageDlgFrame->OkButton->click();
    // The whole batch counts as one error, not one for each person.
    EXPECT_EQ(ActionErrorCount, errorsBefore + 1);
    EXPECT_TRUE(LastActionError.startsWith(Translate(QStringLiteral("DBSaveError"))));
    // All three records are still there, so 甲, which the trigger does not protect, was not deleted
    // on its own.
    EXPECT_EQ(soft->VadDB->BirRecordCount(), 3);
    EXPECT_EQ(names().size(), 3);
    EXPECT_EQ(f->DBFuncType, TDBFuncType::Sel);

    // The trigger must go before the retry, or 丙 would be refused again.
    exec(QStringLiteral("DROP TRIGGER refuse"));
    tap(0);
    tap(2);
    f->BirSelDelSB->click();
    f->MessageDlgFrame->OkButton->click();
    EXPECT_EQ(names(), QStringList{QStringLiteral("乙")});
    // Success keeps the multi-selection mode but clears the checks, so the next action cannot
    // reuse deleted people.
    EXPECT_EQ(f->DBFuncType, TDBFuncType::Sel);
    EXPECT_EQ(f->AccBirSelCount(), 0);
}

// The first half moves people through the screen. The second half calls MoveBirToGroup directly to
// see its exception and return value.
TEST_F(BirDBActionsTest, MoveCheckedToAGroup)
{
    const qint64 a = person(QStringLiteral("甲"));
    const qint64 b = person(QStringLiteral("乙"));
    person(QStringLiteral("丙"));
    openScreen();
    f->BirSelFuncSB->click();
    tap(0);
    tap(1);
    f->BirSelGroupSB->click();
    ASSERT_TRUE(f->TreeFrame && f->TreeFrame->IsAttached());
    EXPECT_FALSE(f->DialogPanel->isVisible());
    // Group 3 of the default tree.
    QTreeWidget *t = f->TreeFrame->TreeView1;
    // Index 2 is the third top-level item, and the query below expects its people to carry
    // iGroup=3.
    t->setCurrentItem(t->topLevelItem(2));
    // The result is set by hand in place of a click on OK. It must be set before Close, as it
    // tells the screen that the choice was accepted.
    f->TreeFrame->ModalResult = mrOk;
    f->TreeFrame->Close();
    EXPECT_TRUE(f->DialogPanel->isVisible());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE iGroup=3 AND iKey IN (%1,%2)").arg(a).arg(b)), 2);
    ASSERT_TRUE(f->MessageBoxFrame && f->MessageBoxFrame->IsAttached());
    EXPECT_EQ(f->DBFuncType, TDBFuncType::Sel);

    // A refused update moves nobody.
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Bir WHEN old.tName='乙' "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    // Called without the screen, the failure arrives as EVadDBError. 甲 comes first in the list and
    // the trigger only objects to 乙, so the zero count for group 4 below shows that 甲 was rolled
    // back.
    EXPECT_THROW(MoveBirToGroup(soft->VadDB->VadBirDB.get(), {a, b}, 4), EVadDBError);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE iGroup=4")), 0);
    // Vanished rows are skipped.
    EXPECT_EQ(MoveBirToGroup(soft->VadDB->VadBirDB.get(), {a, 999999}, 5), 1);
}

// With a group file that takes no writes, "轉類" still opens the picker at
// every tap, offering the groups of the screen (one added this session too);
// the move is stored and the unwritten groups are told once, on leaving.
TEST_F(BirDBActionsTest, MoveToAGroupWhenTheGroupFileTakesNoWrites)
{
    const qint64 a = person(QStringLiteral("甲"));
    const qint64 b = person(QStringLiteral("乙"));
    person(QStringLiteral("丙"));
    ASSERT_NO_FATAL_FAILURE(openScreenWithUnwritableGroupsAndANewGroup());
    // The new group is shown; back to everyone.
    QTreeWidget *groups = f->BirGroupTreeView;
    // Adding the group left it selected, so the list does not show these people until the first
    // top-level item is clicked.
    QTest::mouseClick(groups->viewport(), Qt::LeftButton, {},
                      groups->visualItemRect(groups->topLevelItem(0)).center());
    ASSERT_EQ(names().size(), 3);
    f->BirSelFuncSB->click();
    tap(0);
    tap(1);
    // Rounds 0 and 1 cancel the picker. Round 2 leaves the loop with it open, so that the code
    // below can choose a group. The error count is checked at each opening.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        QTest::mouseClick(f->BirSelGroupSB, Qt::LeftButton);
        ASSERT_TRUE(f->TreeFrame && f->TreeFrame->IsAttached());
        EXPECT_EQ(ActionErrorCount, errorsBefore) << LastActionError.toStdString();
        if (round == 2)
            break;
        QTest::mouseClick(f->TreeFrame->CancelButton, Qt::LeftButton);
        // The frame may detach some time after the click. Without this wait the next round could
        // find the old picker still attached.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !f->TreeFrame->IsAttached(); }, 30000));
    }
    QTreeWidget *t = f->TreeFrame->TreeView1;
    // The search is recursive because the new group need not be at the top level. Exactly one hit
    // also rules out a duplicate after the repeated openings.
    const QList<QTreeWidgetItem *> found = t->findItems(QStringLiteral("新類"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    // Tag carries the number that is stored in iGroup, which lets the query below look for the
    // picked group.
    const int group = static_cast<TVadTreeViewItem *>(found[0])->Tag;
    EXPECT_EQ(group, 7);
    t->setCurrentItem(found[0]);
    QTest::mouseClick(f->TreeFrame->OkButton, Qt::LeftButton);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE iGroup=%1 AND iKey IN (%2,%3)").arg(group).arg(a).arg(b)),
              2);
    ASSERT_TRUE(f->MessageBoxFrame && f->MessageBoxFrame->IsAttached());
    // The move itself succeeded, so there is still no error. The group file is reported only by
    // the Close further down, which raises the count by one.
    EXPECT_EQ(ActionErrorCount, errorsBefore) << LastActionError.toStdString();
    f->MessageBoxFrame->OkButtonClick();

    f->Close();
    EXPECT_EQ(ActionErrorCount, errorsBefore + 1);
    EXPECT_TRUE(LastActionError.contains(QStringLiteral("VadBirGroup.dat"))) << LastActionError.toStdString();
}

// The editor's record groups offer the groups of this session when the
// group file takes no writes, as the move to a group does.
TEST_F(BirDBActionsTest, EditorGroupsOfferThisSessionsGroupsWhenTheGroupFileTakesNoWrites)
{
    person(QStringLiteral("甲"));
    ASSERT_NO_FATAL_FAILURE(openScreenWithUnwritableGroupsAndANewGroup());
    QTest::mouseClick(f->BirMenuButton, Qt::LeftButton);
    ASSERT_TRUE(f->MenuFrame && f->MenuFrame->IsAttached());
    QListWidget *rows = f->MenuFrame->MenuListView;
    // The first menu row opens the editor, held by BirFrameShow. Its TagButton then opens a picker
    // of the editor's own, separate from the TreeFrame of the screen.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(rows->item(0)).center());
    ASSERT_TRUE(f->BirFrameShow && f->BirFrameShow->BirFrame && f->BirFrameShow->BirFrame->IsAttached());
    TBirFrame *editor = f->BirFrameShow->BirFrame;
    QTest::mouseClick(editor->TagButton, Qt::LeftButton);
    ASSERT_TRUE(editor->TreeFrame && editor->TreeFrame->IsAttached());
    EXPECT_EQ(editor->TreeFrame->TreeView1->findItems(QStringLiteral("新類"), Qt::MatchExactly | Qt::MatchRecursive).size(), 1);
    // The picker lies over the editor, so it is cancelled first and the editor after it.
    QTest::mouseClick(editor->TreeFrame->CancelButton, Qt::LeftButton);
    QTest::mouseClick(editor->CancelButton, Qt::LeftButton);
}

// The same person is reached from two lists. Under group 1, which shows everyone, the menu starts
// with the entry that goes to the person's own group. Under group 2 the person is already there,
// so that entry is absent.
TEST_F(BirDBActionsTest, RecordMenuByGroup)
{
    person(QStringLiteral("甲"), 2);
    openScreen();
    struct Case {
        int group;
        bool gotoFirst;
    };
    for (const Case c : {Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(c.group);
        f->BirGroup->Goto(c.group);
        ASSERT_EQ(f->BirListView->count(), 1);
        tap(0, true);
        ASSERT_TRUE(f->MenuFrame && f->MenuFrame->IsAttached());
        EXPECT_EQ(f->MenuFrame->MenuAry.first() == Translate(QStringLiteral("MenuGotoBir")), c.gotoFirst);
        // LongTapSoft must agree with the menu: 1000 is present exactly when the extra first entry
        // is, while 18 is present in both cases.
        EXPECT_EQ(f->LongTapSoft.contains(1000), c.gotoFirst);
        EXPECT_TRUE(f->LongTapSoft.contains(18));
        if (c.gotoFirst) {
            // Picking the entry selects group 2 and makes the person the current item, so the user
            // does not lose sight of the record.
            f->MenuFrame->ItemClick(0, false);
            EXPECT_EQ(f->BirGroup->SelectedGroup(), 2);
            ASSERT_NE(f->BirListView->currentItem(), nullptr);
            EXPECT_EQ(f->BirListView->currentItem()->text(), QStringLiteral("甲"));
        } else {
            f->MenuFrame->Close();
        }
        // The next pass checks that a menu is attached, and a menu left from this one would
        // satisfy that check wrongly.
        ASSERT_TRUE(testutil::waitDetached(f->MenuFrame));
    }
}

// The people are checked in reverse, row 2 first and then row 0, so the expected order 甲, 丙 can
// only come from the list and not from the order of the taps.
TEST_F(BirDBActionsTest, PairReportNeedsTwoCheckedInListOrder)
{
    for (const char *n : {"甲", "乙", "丙"})
        person(QString::fromUtf8(n));
    openScreen();
    f->BirSelFuncSB->click();
    tap(2);
    f->BirSelMenuButton->click();
    ASSERT_TRUE(f->MenuFrame && f->MenuFrame->IsAttached());
    f->MenuFrame->ItemClick(0, false);
    ASSERT_TRUE(f->MessageBoxFrame && f->MessageBoxFrame->IsAttached());
    // With one person checked the program list is not even created; only the message appears.
    EXPECT_EQ(f->ProgListFrame, nullptr);
    f->MessageBoxFrame->OkButtonClick();
    ASSERT_TRUE(testutil::waitDetached(f->MessageBoxFrame));

    tap(0);
    f->BirSelMenuButton->click();
    f->MenuFrame->ItemClick(0, false);
    ASSERT_NE(f->ProgListFrame, nullptr);
    EXPECT_TRUE(f->ProgListFrame->IsAttached());
    // The report takes its people from MyDataList, so it must hold exactly the two that are
    // checked.
    ASSERT_EQ(soft->MyDataList.size(), 2u);
    EXPECT_EQ(soft->MyDataList[0]->NameSrc, QStringLiteral("甲"));
    EXPECT_EQ(soft->MyDataList[1]->NameSrc, QStringLiteral("丙"));
    EXPECT_TRUE(f->ProgListFrame->ProgPathAry.value(0).endsWith(QStringLiteral("a00.multi")));
}

// A pair report that stops at a line no command knows: the box names that
// line as the part in error, not an earlier statement's HTML.
TEST_F(BirDBActionsTest, PairReportErrorShowsTheFailingPart)
{
    QTemporaryDir progDir;
    // Restores the global path in its destructor, so the path is put back even when an ASSERT
    // leaves the test early. Being declared after progDir, it runs before the folder is removed.
    struct TKeep {
        QString prog = ProgPath;
        ~TKeep() { ProgPath = prog; }
    } keep;
    ProgPath = progDir.path() + u'/';
    // The program must lie in the language folder and in a00.multi, the folder the pair report
    // lists in the test above.
    const QString folder = ProgPath + LangIDStr[soft->SysOp->LangID] + QStringLiteral("/a00.multi/");
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        TVadProg p;
        // The first statement holds HTML with the marker RedB and runs without error. The item
        // added below holds "hello", which is no command. If the message quoted the wrong
        // statement, the marker would show up in it.
        p.LoadFromText(QString::fromUtf8("設定:頁頭='<p class=\"RedB\">配對</p>'\n標題:t\n #{頁頭}#\n"));
        p.ProgXML.Root()->SetName(QStringLiteral("Pair"));
        // An item whose line is no command, as the script editor stores it.
        TVadXMLItem *item = p.ProgXML.Root()->Add();
        item->SetName(QStringLiteral("Item"));
        item->SetProp(QStringLiteral("Prog"), QStringLiteral("hello"));
        item->SetPropInteger(QStringLiteral("Type"), 0);
        item->SetPropInteger(QStringLiteral("Check"), 2);
        ASSERT_TRUE(p.SaveToFile(folder + QStringLiteral("pair.prg"), false));
    }
    for (const char *n : {"甲", "乙"})
        person(QString::fromUtf8(n));
    openScreen();
    f->BirSelFuncSB->click();
    tap(0);
    tap(1);
    f->BirSelMenuButton->click();
    ASSERT_TRUE(f->MenuFrame && f->MenuFrame->IsAttached());
    f->MenuFrame->ItemClick(0, false);
    ASSERT_TRUE(f->ProgListFrame && f->ProgListFrame->IsAttached());
    QListWidget *list = f->ProgListFrame->ProgListView;
    ASSERT_EQ(list->count(), 1);
    // The folder holds one program, and a click on it runs it for the two checked people.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    TMessageBoxFrame *box = f->ProgListFrame->MessageBoxFrame;
    ASSERT_TRUE(box && box->IsAttached());
    // The message is split so that its first line can be compared with the error text and the
    // failing part can be found as a whole line, wherever it stands.
    const QStringList lines = box->CaptionLabel->text().split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.value(0), ProgErrorStr[2]);
    EXPECT_TRUE(lines.contains(Translate(QStringLiteral("ProgErrorPart")) + QStringLiteral(": hello")))
        << box->CaptionLabel->text().toStdString();
    EXPECT_FALSE(box->CaptionLabel->text().contains(QStringLiteral("RedB"))) << box->CaptionLabel->text().toStdString();
}

TEST_F(BirDBActionsTest, ExportedPeopleComeBackThroughTheAddMenuWithoutANetwork)
{
    // The test is about working without a host, so it stops if one is configured.
    ASSERT_FALSE(MakerHostConfigured());
    // Both the backup path and the dialog hooks are globals, and the destructor restores them on
    // every way out of the test.
    struct TKeep {
        QString backup = BackupPath;
        TDialogHooks hooks = DialogHooks;
        ~TKeep()
        {
            BackupPath = backup;
            DialogHooks = hooks;
        }
    } keep;
    BackupPath = dir.filePath(QStringLiteral("Backup")) + u'/';
    QDir().mkpath(BackupPath);
    // Confirmations are answered with yes at once, so no dialog can block the test.
    DialogHooks.Confirm = [](QWidget *, const QString &) { return true; };
    const qint64 a = person(QStringLiteral("甲"));
    person(QStringLiteral("乙"));
    // A key beyond 32 bits.
    const qint64 c = qint64(1) << 32 | 5;
    exec(QStringLiteral("INSERT INTO Bir (iKey, tName, iGroup, rCreateDate) VALUES (%1, '丙', 1, 9)").arg(c));
    exec(QStringLiteral("INSERT INTO BirDivin (iBirKey, tItem) VALUES (%1, 'q')").arg(a));
    exec(QStringLiteral("INSERT INTO BirDivin (iBirKey, tItem) VALUES (%1, 'r')").arg(c));
    openScreen();

    // Export 甲 and 丙 into the backup folder.
    f->BirSelFuncSB->click();
    // 丙 was stored with date 9, after the dates 1 and 2 of the others, so it is row 2.
    tap(0);
    tap(2);
    f->BirSelMenuButton->click();
    ASSERT_TRUE(f->MenuFrame && f->MenuFrame->IsAttached());
    f->MenuFrame->ItemClick(2, false);
    ASSERT_TRUE(f->BackupFrame && f->BackupFrame->IsAttached());
    QTest::mouseClick(f->BackupFrame->OkButton, Qt::LeftButton);
    ASSERT_TRUE(f->BackupFrame->MessageBoxFrame && f->BackupFrame->MessageBoxFrame->isVisible());
    QTest::mouseClick(f->BackupFrame->MessageBoxFrame->OkButton, Qt::LeftButton);
    ASSERT_TRUE(testutil::waitDetached(f->BackupFrame));
    ASSERT_TRUE(QFileInfo::exists(BackupPath + QStringLiteral("VadBirExport.bir")));
    // Removes any export in the document folder, so the import has to use the copy in the backup
    // folder.
    QFile::remove(BirExportFileName(DocFolder()));
    f->BirSelFuncSB->click();

    // Import them into group 3 through the add menu, with no maker's host.
    f->BirGroup->Goto(3);
    f->BirMenuButton->click();
    ASSERT_TRUE(f->MenuFrame && f->MenuFrame->IsAttached());
    f->MenuFrame->ItemClick(3, false);
    ASSERT_TRUE(f->BackupFrame->IsAttached());
    EXPECT_FALSE(f->MessageBoxFrame && f->MessageBoxFrame->IsAttached());
    ASSERT_EQ(f->BackupFrame->RestoreFileListView->count(), 1);
    QTest::mouseClick(f->BackupFrame->OkButton, Qt::LeftButton);
    ASSERT_TRUE(testutil::waitDetached(f->BackupFrame));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("甲"), QStringLiteral("丙")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE iGroup=3")), 2);
    // The join counts a sub-record only if its iBirKey names an imported person. Two hits mean
    // that both records were tied to the new keys.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM BirDivin b JOIN Bir p ON b.iBirKey=p.iKey WHERE p.iGroup=3")), 2);
    // Even the smaller new key lies above the largest old one, so the import created new people
    // and did not reuse the exported keys.
    EXPECT_GT(scalar(QStringLiteral("SELECT MIN(iKey) FROM Bir WHERE iGroup=3")), c);
    EXPECT_TRUE(soft->SysOp->LastBirModify);
}

TEST_F(BirDBActionsTest, GroupSideWidthKeepsEveryGroupButtonInTheWindow)
{
    // Entries of the group menu: -1 only shows the screen again.
    struct Case {
        // Each case sets the window width and the saved width, then picks a menu entry. The saved
        // width and the width on screen are expected separately, because clamping may change only
        // the second.
        int window;
        float saved;
        int entry;
        float savedAfter;
        int shown;
    };
    // Widths are multiples of 48. For a window of 480 the maximum is (480 - 24) / 48 = 9.5,
    // rounded to 10 steps or 480. One step more from 1008 gives 1056, past 1024, so it returns to
    // 96. From 432 it gives 480, equal to the window, and that returns to 96 as well.
    const Case cases[] = {
        {1024, 96, -1, 96, 96},
        {1024, 96, 1, 1008, 1008},      // 最大寬度: (1024 - 24) / 48 rounded
        {1024, 1008, 2, 96, 96},        // 加大寬度 past the window: back to step 2
        {1024, 96, 2, 144, 144},        // 加大寬度: one step further
        {1024, 480, 0, 96, 96},         // 最小寬度
        {1024, 2016, -1, 2016, 1008},   // a saved width too large is shown clamped
        {480, 96, 1, 480, 480},
        {480, 432, 2, 96, 96},
        {480, 1008, -1, 1008, 480},
    };
    openScreen();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.window << ' ' << c.saved << ' ' << c.entry);
        // Window and saved width are set before the screen is shown again, since showing it is
        // what applies and clamps the saved value.
        host->resize(c.window, 720);
        soft->SysOp->LastBirSplitX = c.saved;
        f->ShowFrame(QString(), {});
        if (c.entry >= 0) {
            f->BirGroupSB->click();
            ASSERT_TRUE(f->MenuFrame && f->MenuFrame->IsAttached());
            f->MenuFrame->ItemClick(c.entry, false);
        }
        // Positions and sizes are only final once the layout has run, so nothing is measured
        // before this.
        ASSERT_TRUE(testutil::waitLaidOut(f.get()));
        EXPECT_FLOAT_EQ(soft->SysOp->LastBirSplitX, c.savedAfter);
        EXPECT_EQ(f->BirGroupTreeView->width(), c.shown);
        for (int k = 0; k < 8; ++k) {
            const auto *b = f->findChild<QPushButton *>(QStringLiteral("BirGroupSB%1").arg(k));
            ASSERT_NE(b, nullptr);
            ASSERT_TRUE(b->isVisible());
            // The button position is translated into host coordinates, because its own geometry is
            // relative to its parent and could not be compared with the window.
            const QRect r(b->mapTo(host.get(), QPoint(0, 0)), b->size());
            EXPECT_TRUE(host->rect().contains(r)) << k << " at " << r.x() << ',' << r.width();
            // Lying inside the window is not enough: the button must also fit in the side panel,
            // which may be as narrow as 96 pixels.
            QWidget *side = f->BirGroupTreeView->parentWidget();
            EXPECT_TRUE(side->rect().contains(QRect(b->mapTo(side, QPoint(0, 0)), b->size()))) << k;
            // A button could fit by being squeezed, so its width must still hold the whole text
            // plus 8 pixels.
            EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()) + 8) << k;
        }
    }
}

} // namespace
