// A person's sub-record list: the detail texts of each module, the row limit
// of the load mode, newest first, deletes that recount the person's column,
// and a refused delete that leaves the records as they were.
#include "AppTestEnv.h"
#include "foundation/ProgramFolderPaths.h"
#include "app/BirDB.h"
#include "app/BirsDB.h"
#include "engines/FateBase.h"
#include "engines/fate/FateFate.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "ui/MessageBoxFrame.h"
#include "ui/VadApplication.h"

#include <QtSql/QSqlError>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

namespace {

// Every test starts with one person in the records, whose key is in MyData->Key, and an empty
// sub-record list. The tests write rows with exec(), open the list with show(), act on it through
// tap() and the buttons, and read the outcome back with scalar() as well as from the widgets.
class BirsDBTest : public apptest::AppEnv {
protected:
    void SetUp() override
    {
        AppEnv::SetUp();
        host->show();
        // Without the sample persons.
        QSqlQuery(soft->VadDB->VadBirDB->Database()).exec(QStringLiteral("DELETE FROM Bir"));
        // The hook does nothing here, so a refused action is observed through ActionErrorCount and
        // LastActionError instead.
        ActionErrorHook = [](const QString &) {};
        QSqlQuery q(soft->VadDB->VadBirDB->Database());
        EXPECT_TRUE(q.exec(QStringLiteral("INSERT INTO Bir (tName) VALUES ('主人')")));
        owner = q.lastInsertId().toLongLong();
        // show() passes no key, so the person whose rows are listed has to be set here first.
        soft->VadFate->MyData->Key = owner;
    }
    void TearDown() override
    {
        // The frame goes before the environment it was shown in; left to the fixture's destructor,
        // it would outlive AppEnv::TearDown().
        f.reset();
        ActionErrorHook = nullptr;
        AppEnv::TearDown();
    }
    // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test runs
    // on.
    void exec(const QString &Sql)
    {
        QSqlQuery q(soft->VadDB->VadBirDB->Database());
        ASSERT_TRUE(q.exec(Sql)) << Sql.toStdString() << q.lastError().text().toStdString();
    }
    // First column of the first row as a number. NULL reads as 0, and so does a failed query,
    // which also records a failure.
    qint64 scalar(const QString &Sql)
    {
        QSqlQuery q(soft->VadDB->VadBirDB->Database());
        EXPECT_TRUE(q.exec(Sql) && q.next()) << Sql.toStdString();
        return q.value(0).toLongLong();
    }
    // The module is chosen before the frame is built and shown. A repeated call replaces the
    // previous frame, so one test can open the list under several settings.
    void show(int Module)
    {
        soft->NowDidIriz = Module;
        f = std::make_unique<TBirsDBFrame>();
        f->BindRoot();
        f->ShowFrame(QStringLiteral("檔案"), {});
    }
    // Clicks the middle of the row in viewport coordinates. What the click does depends on the
    // mode: it asks to delete in delete mode and ticks the row in multi-select.
    void tap(int Row)
    {
        const QRect r = f->DBListView->visualItemRect(f->DBListView->item(Row));
        QTest::mouseClick(f->DBListView->viewport(), Qt::LeftButton, {}, r.center());
    }
    qint64 owner = 0;
    std::unique_ptr<TBirsDBFrame> f;
};

TEST_F(BirsDBTest, DetailTexts)
{
    struct Case {
        int module;
        const char *insert; // columns and values for the module's table
        const char *detail2;
        int image;
    };
    // A -1 among the numbers is left out: 5, 3, -1 gives "5,3". iGet6 is read from its last digit,
    // with 0 to 3 as 〃 ノ ㄨ ⚪, so 123210 starts with 〃 and ends with ノ. For module 2, 0 is 陽一, 9 is
    // 陰一, 17 is 陰九 and -1 is 自動. An angle is given with its opposite, and -180 is written as
    // 180.0. For module 12, iUserSixz 0 drops the 訂 and 局 parts even though their columns hold
    // values.
    const Case cases[] = {
        {15, "(iGetType, iGetN1, iGetN2, iGetN3) VALUES (0, 5, 3, -1)", "數字卦: 5,3", 1},
        {15, "(iGetType, iGetN1, iGetN2, iGetN3) VALUES (0, 5, -1, -1)", "數字卦: 5", 1},
        {15, "(iGetType, tGetText) VALUES (2, '天地')", "文字卦: 天地", 3},
        {5, "(iGetType, iGetN1, iGetN2, iGetN3) VALUES (1, 1, 2, 3)", "米卦: 1,2,3", 1},
        {5, "(iGetType, iGet6) VALUES (0, 123210)", "金錢卦: 〃ノㄨ⚪ㄨノ", 0},
        {2, "(iUserInningYear, iUserInningMonth, iUserInningDay, iUserInningHour) VALUES (0, 17, -1, 9)",
         "陽一.陰九.自動.陰一", 4},
        {8, "(rAngle) VALUES (0)", "子山0.0° 午向180.0°", 4},
        {8, "(rAngle) VALUES (-180)", "午山180.0° 子向0.0°", 4},
        {11, "(iUserFlowYearDG, iDF, iHourType) VALUES (-1, 1, 0)", "地分:子.晝占", 4},
        {11, "(iUserFlowYearDG, iDF, iHourType) VALUES (2, 1, 1)", "丑行年.地分:子.夜占", 4},
        {12, "(iUserSixz, iUserTGGod, iUserLayoutNum, iUserFlowYearDG, iHourType) VALUES (1, 3, 0, -1, 0)",
         "訂干上神寅.第一局.晝占", 4},
        {12, "(iUserSixz, iUserTGGod, iUserLayoutNum, iUserFlowYearDG, iHourType) VALUES (0, 3, 0, -1, 1)", "夜占", 4},
        {22, "(tItem) VALUES ('牌')", "", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.insert);
        const QString table = QString::fromLatin1(DidIrizData[size_t(c.module)].TableName);
        // Several cases share a table; emptying it makes the row read back the one just inserted.
        exec(QStringLiteral("DELETE FROM ") + table);
        // Owned by the person: the owner column first.
        QString insert = QString::fromUtf8(c.insert);
        // With owner 7, "(tItem) VALUES ('牌')" becomes "(iBirKey, tItem) VALUES (7, '牌')".
        insert.replace(0, 1, QStringLiteral("(iBirKey, "));
        insert.replace(QStringLiteral("VALUES ("), QStringLiteral("VALUES (%1, ").arg(owner));
        exec(QStringLiteral("INSERT INTO ") + table + u' ' + insert);
        QSqlQuery q(soft->VadDB->VadBirDB->Database());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT * FROM ") + table) && q.next());
        const TBirsRow w = BirsRowOf(c.module, q.record(), soft->SysOp.get());
        EXPECT_EQ(w.Detail2, QString::fromUtf8(c.detail2));
        EXPECT_EQ(w.Image, c.image);
    }
}

TEST_F(BirsDBTest, LoadModeLimitsAndNewestFirst)
{
    QSqlDatabase db = soft->VadDB->VadBirDB->Database();
    // One transaction for all 250 rows; otherwise SQLite would commit each insert separately.
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO BirPlum (iBirKey, tItem, rDate) VALUES (?, ?, ?)"));
    for (int k = 1; k <= 250; ++k) {
        q.addBindValue(owner);
        q.addBindValue(QString::number(k));
        // The date equals the row's number, so the newest record is the one named "250".
        q.addBindValue(double(k));
        ASSERT_TRUE(q.exec());
    }
    db.commit();
    struct Case {
        int mode;
        int rows;
    };
    for (const Case c : {Case{1, 200}, Case{0, 250}, Case{6, 250}}) {
        SCOPED_TRACE(c.mode);
        // Set before show(), which loads the rows.
        soft->SysOp->BirRecordLoadMode = c.mode;
        show(15);
        EXPECT_EQ(f->DBListView->count(), c.rows);
        // Holds under the limit too: the 200 rows kept are the newest, so sorting comes before the
        // cut.
        EXPECT_EQ(f->DBListView->item(0)->text(), QStringLiteral("250"));
        EXPECT_FALSE(f->AddLabel->isVisible());
    }
    EXPECT_TRUE(BirsListSQL(QStringLiteral("BirPlum"), 200).endsWith(QStringLiteral("LIMIT 200")));
    // A negative limit means no LIMIT clause at all.
    EXPECT_FALSE(BirsListSQL(QStringLiteral("BirPlum"), -3).contains(QStringLiteral("LIMIT")));
}

TEST_F(BirsDBTest, DeletesRecountAndRefusalsKeepRecords)
{
    // %2 fills both name and date, so the rows stand as 3, 2, 1 and the first tap below deletes
    // '3'.
    for (int k = 1; k <= 3; ++k)
        exec(QStringLiteral("INSERT INTO BirPlum (iBirKey, tItem, rDate) VALUES (%1, '%2', %2)").arg(owner).arg(k));
    show(15);
    ASSERT_EQ(f->DBListView->count(), 3);
    // One row in delete mode.
    f->DelFuncSB->click();
    tap(0);
    ASSERT_TRUE(f->MessageDlgFrame && f->MessageDlgFrame->IsAttached());
    f->MessageDlgFrame->OkButton->click();
    EXPECT_EQ(f->DBListView->count(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM BirPlum")), 2);
    // The person's own count column has to follow the table.
    EXPECT_EQ(scalar(QStringLiteral("SELECT iPlumCount FROM Bir WHERE iKey=%1").arg(owner)), 2);
    EXPECT_EQ(f->DBFuncType, TDBFuncType::Next);
    EXPECT_TRUE(soft->SysOp->LastBirModify);
    ASSERT_TRUE(testutil::waitDetached(f->MessageDlgFrame));

    // Multi-delete with nothing ticked, then a refused one, then both.
    f->SelFuncSB->click();
    f->SelDelSB->click();
    ASSERT_TRUE(f->MessageBoxFrame && f->MessageBoxFrame->IsAttached());
    // With nothing ticked a message appears and multi-select stays on, so the taps below still
    // tick rows.
    EXPECT_EQ(f->DBFuncType, TDBFuncType::Sel);
    f->MessageBoxFrame->OkButtonClick();
    tap(0);
    tap(1);
    // Only '1' is refused. Both rows being there afterwards shows that '2', which the trigger lets
    // through, is not lost either.
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON BirPlum WHEN old.tItem='1' "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    // Compared as a difference, since the counter may already have counted earlier errors.
    const int errors = ActionErrorCount;
    f->SelDelSB->click();
    f->MessageDlgFrame->OkButton->click();
    EXPECT_EQ(ActionErrorCount, errors + 1);
    EXPECT_TRUE(LastActionError.startsWith(Translate(QStringLiteral("DBSaveError"))));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM BirPlum")), 2);
    EXPECT_EQ(f->DBListView->count(), 2);
    exec(QStringLiteral("DROP TRIGGER refuse"));
    ASSERT_TRUE(testutil::waitDetached(f->MessageDlgFrame));
    f->SelFuncSB->click();
    tap(0);
    tap(1);
    f->SelDelSB->click();
    f->MessageDlgFrame->OkButton->click();
    EXPECT_EQ(f->DBListView->count(), 0);
    EXPECT_TRUE(f->AddLabel->isVisible());
    // Its "+" is at the top right, unlike the records screen's.
    const QString hint = QString::fromUtf8("請按右上角 [＋] 按鈕來新增記錄");
    // The expected text goes through the same Chinese conversion when a language is loaded.
    EXPECT_EQ(f->AddLabel->text(), VadLang ? VadLang->ConvertC2C(hint, true) : hint);
    EXPECT_EQ(scalar(QStringLiteral("SELECT iPlumCount FROM Bir WHERE iKey=%1").arg(owner)), 0);
}

TEST_F(BirsDBTest, RecordsScreenOpensTheListAndShowsTheCount)
{
    exec(QStringLiteral("INSERT INTO BirPlum (iBirKey, tItem) VALUES (%1, 'x')").arg(owner));
    soft->NowDidIriz = 15;
    TBirDBFrame screen;
    screen.BindRoot();
    screen.GroupFileName = DocPath + QStringLiteral("VadBirGroup.dat");
    screen.ShowFrame(QString(), {});
    ASSERT_EQ(screen.BirListView->count(), 1);
    const QRect r = screen.BirListView->visualItemRect(screen.BirListView->item(0));
    // With module 15 active, tapping the person opens that person's sub-record list.
    QTest::mouseClick(screen.BirListView->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 120, r.center().y()));
    ASSERT_NE(screen.BirsDBFrame, nullptr);
    EXPECT_TRUE(screen.BirsDBFrame->IsAttached());
    EXPECT_EQ(screen.BirsDBFrame->DBListView->count(), 1);
    EXPECT_TRUE(screen.BirsDBFrame->DBMenuButton->isEnabled());
    screen.BirsDBFrame->DelFuncSB->click();
    const QRect r2 = screen.BirsDBFrame->DBListView->visualItemRect(screen.BirsDBFrame->DBListView->item(0));
    // tap() works on the fixture's own frame, which this test never creates; the list here belongs
    // to the records screen.
    QTest::mouseClick(screen.BirsDBFrame->DBListView->viewport(), Qt::LeftButton, {}, r2.center());
    screen.BirsDBFrame->MessageDlgFrame->OkButton->click();
    ASSERT_TRUE(testutil::waitDetached(screen.BirsDBFrame->MessageDlgFrame));
    screen.BirsDBFrame->CancelButton->click();
    EXPECT_TRUE(screen.DialogPanel->isVisible());
    // After its last record is deleted, the person's row carries an empty text, not "0".
    EXPECT_EQ(screen.BirListView->item(0)->data(Qt::UserRole + 5).toString(), QString());
}

} // namespace
