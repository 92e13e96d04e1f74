// Writes that the database refuses never end the program: the message comes
// from the application object, the editor stays open with what was typed and the
// database is as it was. Also: keys beyond 32 bits, the saved person listed once
// and chosen at once, and Escape with the focus in a line edit.
#include "AppTestEnv.h"
#include "foundation/ProgramFolderPaths.h"
#include "app/BirDB.h"
#include "app/BirFrame.h"
#include "app/BirFrameShow.h"
#include "core/SoftBir.h"
#include "engines/FateBase.h"
#include "engines/fate/FateFate.h"
#include "ui/MenuFrame.h"
#include "ui/VadApplication.h"
#include "foundation/VadFormat.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtSql/QSqlError>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <unistd.h>

namespace {

constexpr qint64 kBigKey = (qint64(1) << 32) + 7;

class SaveFailureTest : public apptest::AppEnv {
protected:
    void SetUp() override
    {
        AppEnv::SetUp();
        host->show();
        errorsBefore = ActionErrorCount;
    }
    void TearDown() override
    {
        f.reset();
        AppEnv::TearDown();
    }
    void exec(const QString &Sql)
    {
        QSqlQuery q(soft->VadDB->VadBirDB->Database());
        ASSERT_TRUE(q.exec(Sql)) << q.lastError().text().toStdString();
    }
    void openScreen()
    {
        f = std::make_unique<TBirDBFrame>();
        f->BindRoot();
        f->GroupFileName = DocPath + QStringLiteral("VadBirGroup.dat");
        f->ShowFrame(QString(), {});
    }
    // The add menu's first row: the editor for a new person by date.
    TBirFrame *openNewEditor()
    {
        f->BirMenuButton->click();
        f->MenuFrame->ItemClick(0, false);
        return f->BirFrameShow->BirFrame;
    }
    int listed(qint64 Key) const
    {
        int n = 0;
        for (int i = 0; i < f->BirListView->count(); ++i)
            n += f->BirListView->item(i)->data(Qt::UserRole).toLongLong() == Key;
        return n;
    }
    std::unique_ptr<TBirDBFrame> f;
    int errorsBefore = 0;
};

// A refused INSERT or UPDATE, clicked with the mouse as a user does: the click
// reaches the application object, which shows "DBSaveError".
TEST_F(SaveFailureTest, RefusedWriteKeepsEditorAndDatabase)
{
    struct Case {
        const char *event;
        bool isNew;
    };
    for (const Case c : {Case{"INSERT", true}, Case{"UPDATE", false}}) {
        SCOPED_TRACE(c.event);
        openScreen();
        const int before = soft->VadDB->BirRecordCount();
        exec(QStringLiteral("CREATE TRIGGER refuse BEFORE %1 ON Bir BEGIN SELECT RAISE(ABORT, 'disk is full'); END;")
                 .arg(QLatin1String(c.event)));
        TBirFrame *editor = nullptr;
        if (c.isNew) {
            editor = openNewEditor();
        } else {
            f->BirEditFuncSBClick();
            f->BirListView->setCurrentRow(0);
            f->BirListViewChange_();
            editor = f->BirFrameShow->BirFrame;
        }
        ASSERT_TRUE(editor && editor->IsAttached());
        const QString typed = QStringLiteral("寫不進去") + QLatin1String(c.event);
        editor->NameEdit->setText(typed);
        const bool modifyBefore = soft->SysOp->LastBirModify;
        const qint64 sharedKey = soft->VadFate->MyData->Key;
        QTest::mouseClick(editor->OkButton, Qt::LeftButton);

        EXPECT_EQ(ActionErrorCount, errorsBefore + 1);
        EXPECT_TRUE(LastActionError.startsWith(Translate(QStringLiteral("DBSaveError"))));
        EXPECT_TRUE(LastActionError.contains(QStringLiteral("disk is full")));
        EXPECT_TRUE(editor->IsAttached());
        EXPECT_EQ(editor->NameEdit->text(), typed);
        EXPECT_EQ(soft->VadDB->BirRecordCount(), before);
        EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE tName='%1'").arg(typed))->value(0).toInt(), 0);
        EXPECT_EQ(soft->SysOp->LastBirModify, modifyBefore);
        EXPECT_EQ(soft->VadFate->MyData->Key, sharedKey);
        EXPECT_NE(soft->VadFate->MyData->NameSrc, typed);

        // The message box is dismissed; once the database takes writes again
        // the same editor saves what was typed.
        QWidget *box = host->findChild<QWidget *>(QStringLiteral("ActionErrorBox"));
        ASSERT_NE(box, nullptr);
        QTest::keyClick(box, Qt::Key_Escape);
        EXPECT_TRUE(editor->IsAttached());
        exec(QStringLiteral("DROP TRIGGER refuse;"));
        QTest::mouseClick(editor->OkButton, Qt::LeftButton);
        EXPECT_EQ(ActionErrorCount, errorsBefore + 1);
        EXPECT_EQ(soft->VadDB->BirRecordCount(), before + (c.isNew ? 1 : 0));
        EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE tName='%1'").arg(typed))->value(0).toInt(), 1);
        EXPECT_TRUE(QTest::qWaitFor([editor] { return !editor->IsAttached(); }, 30000));
        errorsBefore = ActionErrorCount;
        f.reset();
    }
}

// Another program replaces the records file while the program runs (writes
// a copy and renames it onto the name) or removes it: a save is refused with
// words that say so, name the file and say to start the program again, never
// "read-only"; the file at the name is left as the other program put it.
TEST_F(SaveFailureTest, RecordsReplacedUnderTheProgramAreNotCalledReadOnly)
{
    const QString records = DocPath + QStringLiteral("VadBir.sqlite");
    const QByteArray recordsName = QFile::encodeName(records);
    const struct {
        const char *what;
        bool removed;
    } cases[] = {{"replaced by a copy", false}, {"removed", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A start on the records as they are now.
        DidIriz1 = nullptr;
        soft.reset();
        soft = std::make_unique<TDidIriz>(1, true);
        DidIriz1 = soft.get();
        ASSERT_TRUE(soft->VadDB->VadBirDB && soft->VadDB->VadBirDB->Connected());
        openScreen();
        const int before = soft->VadDB->BirRecordCount();
        QByteArray theirs;
        if (c.removed) {
            ASSERT_EQ(::unlink(recordsName.constData()), 0);
        } else {
            const QString copy = DocPath + QStringLiteral("theirs.tmp");
            ASSERT_TRUE(QFile::copy(records, copy));
            ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), recordsName.constData()), 0);
            QFile f(records);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            theirs = f.readAll();
        }

        TBirFrame *editor = openNewEditor();
        ASSERT_TRUE(editor && editor->IsAttached());
        editor->NameEdit->setText(QStringLiteral("換過的檔案"));
        QTest::mouseClick(editor->OkButton, Qt::LeftButton);

        ASSERT_EQ(ActionErrorCount, errorsBefore + 1);
        EXPECT_EQ(LastActionError, Translate(QStringLiteral("DBSaveError")) + u'\n' +
                                       VadFormat(Translate(QStringLiteral("DBSaveNotHeld")),
                                                 {QDir::toNativeSeparators(records)}))
            << LastActionError.toStdString();
        EXPECT_TRUE(editor->IsAttached());
        EXPECT_EQ(soft->VadDB->BirRecordCount(), before);
        if (c.removed) {
            EXPECT_FALSE(QFileInfo::exists(records));
        } else {
            QFile f(records);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), theirs);
        }
        QWidget *box = host->findChild<QWidget *>(QStringLiteral("ActionErrorBox"));
        ASSERT_NE(box, nullptr);
        QTest::keyClick(box, Qt::Key_Escape);
        errorsBefore = ActionErrorCount;
        f.reset();
    }
}

// The editor opens with the focus in the name field; Escape sent to that field
// closes it without a save.
TEST_F(SaveFailureTest, EscapeInTheNameFieldClosesTheEditor)
{
    openScreen();
    const int before = soft->VadDB->BirRecordCount();
    TBirFrame *editor = openNewEditor();
    ASSERT_TRUE(editor && editor->IsAttached());
    editor->NameEdit->setFocus();
    editor->NameEdit->setText(QStringLiteral("不要了"));
    QTest::keyClick(editor->NameEdit, Qt::Key_Escape);
    EXPECT_EQ(editor->ModalResult, mrCancel);
    EXPECT_TRUE(QTest::qWaitFor([editor] { return !editor->IsAttached(); }, 30000));
    EXPECT_EQ(soft->VadDB->BirRecordCount(), before);
    // The search box too: Escape there leaves the records screen.
    bool closed = false;
    f->DoClose = [&closed](TVadFrame *) { closed = true; };
    f->SearchEdit->setFocus();
    QTest::keyClick(f->SearchEdit, Qt::Key_Escape);
    EXPECT_TRUE(closed);
}

// A person key above 2^31 is read, listed, chosen and written back as itself.
TEST_F(SaveFailureTest, KeysBeyond32BitsAreKept)
{
    // Row 7 is a sample person: the low 32 bits of the big key.
    const QString seventh = row(QStringLiteral("SELECT tName FROM Bir WHERE iKey=7"))->value(0).toString();
    exec(QStringLiteral("INSERT INTO Bir (iKey,iGroup,tName,rBirDate) VALUES (%1,6,'大鍵',30000);").arg(kBigKey));
    auto q = row(QStringLiteral("SELECT * FROM Bir WHERE iKey=%1").arg(kBigKey));
    TMyData m;
    DBToMyData(q->record(), m, false);
    EXPECT_EQ(m.Key, kBigKey);
    m.NameSrc = QStringLiteral("大鍵改");
    EXPECT_EQ(soft->VadDB->MyDataToDB(m, false, 6), kBigKey);
    EXPECT_EQ(row(QStringLiteral("SELECT tName FROM Bir WHERE iKey=%1").arg(kBigKey))->value(0).toString(),
              QStringLiteral("大鍵改"));
    EXPECT_EQ(row(QStringLiteral("SELECT tName FROM Bir WHERE iKey=7"))->value(0).toString(), seventh);

    openScreen();
    f->SearchEdit->setText(QStringLiteral("大鍵改"));
    f->UpdateBirCount();
    ASSERT_EQ(f->BirListView->count(), 1);
    EXPECT_EQ(f->Rows.at(0).iKey, kBigKey);
    EXPECT_TRUE(f->GotoBir(kBigKey));
    EXPECT_FALSE(f->GotoBir(kBigKey & 0xFFFFFFFF));
}

// A new person saved from the add menu is listed once, although the list is cut
// at 200 rows, and its reading opens at once.
TEST_F(SaveFailureTest, SavedPersonListedOnceAndChosen)
{
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<250) "
                        "INSERT INTO Bir (iGroup,tName,rBirDate) SELECT 6,'乙'||i,30000 FROM n;"));
    openScreen();
    int readings = 0;
    f->NowDidIriz = [] { return 1; }; // a module whose reading is the natal chart page
    f->OpenFate = [&readings] { ++readings; };
    TBirFrame *editor = openNewEditor();
    ASSERT_NE(editor, nullptr);
    // "一" sorts before every "乙…" name: the new person is inside the first 200.
    editor->NameEdit->setText(QStringLiteral("一"));
    QTest::mouseClick(editor->OkButton, Qt::LeftButton);
    const qint64 key = f->BirFrameShow->ModifyBirKey;
    ASSERT_GT(key, 0);
    EXPECT_EQ(f->BirListView->count(), soft->SysOp->BirRecordLoadMax());
    EXPECT_EQ(listed(key), 1);
    ASSERT_NE(f->BirListView->currentItem(), nullptr);
    EXPECT_EQ(f->BirListView->currentItem()->data(Qt::UserRole).toLongLong(), key);
    EXPECT_EQ(readings, 1);
    EXPECT_EQ(soft->VadFate->MyData->Key, key);
}

// A person whose chart settings text is not well-formed opens with the
// defaults, every other field read, and a message.
TEST_F(SaveFailureTest, MalformedSettingsTextOpensWithDefaults)
{
    exec(QStringLiteral("INSERT INTO Bir (iKey,iGroup,tName,tWork,rBirDate,tData) "
                        "VALUES (900,6,'壞設定','木匠',30000,'<?xml version=\"1.0\"?><MySet><GvMain Data=\"3\"></X></MySet>');"));
    TMyData m;
    DBToMyData(row(QStringLiteral("SELECT * FROM Bir WHERE iKey=900"))->record(), m, false);
    TMyData defaults;
    EXPECT_EQ(m.Key, 900);
    EXPECT_EQ(m.NameSrc, QStringLiteral("壞設定"));
    EXPECT_EQ(m.Work, QStringLiteral("木匠"));
    EXPECT_EQ(m.GetDataXML(), defaults.GetDataXML());
    EXPECT_EQ(ActionErrorCount, errorsBefore + 1);
    EXPECT_EQ(LastActionError, Translate(QStringLiteral("BirDataBad")));
}

} // namespace
