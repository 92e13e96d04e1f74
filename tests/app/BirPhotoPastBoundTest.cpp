// A person whose stored photo is past the byte bound of pictures, as a
// restore or an import brings it: saving that person unchanged through the
// editor, and copying the person from the natal chart page, never hold the
// photo in memory (SQLite's heap kept below its size) and keep its bytes
// whole, compared by a digest read in chunks.
#include "AppTestEnv.h"
#include "foundation/ProgramFolderPaths.h"
#include "app/BirDB.h"
#include "app/BirFrame.h"
#include "app/BirFrameShow.h"
#include "common/SQLiteHeapLimit.h"
#include "core/DBBir.h"
#include "core/OutsideDB.h"
#include "engines/FateBase.h"
#include "engines/fate/FateFate.h"
#include "screens/MpFateFrame.h"
#include "screens/MpFateHooks.h"
#include "almanac/dates/DateAdjFrame.h"
#include "ui/MessageBoxFrame.h"
#include "ui/TreeFrame.h"
#include <QtWidgets/QLabel>
#include "ui/FrameworkAdd.h"

#include <QtCore/QCryptographicHash>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <sqlite3.h>

namespace birphoto {

class AppBigPhoto : public apptest::AppEnv {
protected:
    void SetUp() override
    {
        AppEnv::SetUp();
        soft->NowDidIriz = 18;
        host->show();
        exec(QStringLiteral("DELETE FROM Bir"));
        exec(QStringLiteral("INSERT INTO Bir (tName, iGroup, iSex, tMemo) VALUES ('Small', 1, 0, 'no photo')"));
        exec(QStringLiteral("INSERT INTO Bir (tName, iGroup, iSex, tMemo, bPhoto) VALUES ('Big', 1, 1, 'memo', %1)")
                 .arg(testutil::PastBoundBlobSQL('B')));
        big = row(QStringLiteral("SELECT iKey FROM Bir WHERE tName='Big'"))->value(0).toLongLong();
        stored = photoDigest(big);
        ASSERT_GT(stored.second, PictureMaxBytes);
        // The records as a restore leaves them: opened anew.
        soft->VadDB->CloseDB();
        soft->VadDB->OpenDB();
        ASSERT_EQ(photoDigest(big), stored);
    }
    void TearDown() override
    {
        page.reset();
        f.reset();
        MpFateHooks = oldHooks;
        AppEnv::TearDown();
    }
    void exec(const QString &Sql)
    {
        QSqlQuery q(soft->VadDB->VadBirDB->Database());
        ASSERT_TRUE(q.exec(Sql)) << Sql.toStdString();
    }
    // SHA-256 and length of the photo of person Key wherever it is stored,
    // read a megabyte at a time; empty when the person has none.
    std::pair<QByteArray, qint64> photoDigest(qint64 Key)
    {
        QSqlDatabase db = soft->VadDB->VadBirDB->Database();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT 'Bir', 'bPhoto', iKey FROM Bir WHERE iKey=? AND length(bPhoto)>0 "
                                 "UNION ALL SELECT 'BirAttach', 'bAttach', iKey FROM BirAttach WHERE iBirKey=? AND tItem=?"));
        q.addBindValue(Key);
        q.addBindValue(Key);
        q.addBindValue(QString::fromLatin1(BirPhotoItem));
        if (!q.exec() || !q.next())
            return {};
        const QByteArray table = q.value(0).toByteArray(), column = q.value(1).toByteArray();
        const qint64 rowid = q.value(2).toLongLong();
        EXPECT_FALSE(q.next()) << "two photos of one person";
        q.finish();
        sqlite3_blob *b = nullptr;
        if (sqlite3_blob_open(SQLiteHandle(db), "main", table.constData(), column.constData(), rowid, 0, &b) != SQLITE_OK) {
            sqlite3_blob_close(b);
            return {"unreadable", -1};
        }
        QCryptographicHash h(QCryptographicHash::Sha256);
        const int size = sqlite3_blob_bytes(b);
        QByteArray chunk(1 << 20, Qt::Uninitialized);
        for (int at = 0; at < size; at += chunk.size()) {
            const int n = std::min<int>(chunk.size(), size - at);
            if (sqlite3_blob_read(b, chunk.data(), n, at) != SQLITE_OK)
                break;
            h.addData(QByteArrayView(chunk.constData(), n));
        }
        sqlite3_blob_close(b);
        return {h.result(), size};
    }
    void showRecords()
    {
        f = std::make_unique<TBirDBFrame>();
        f->BindRoot();
        f->GroupFileName = DocPath + QStringLiteral("VadBirGroup.dat");
        soft->SysOp->LastBirOrderBy = TBirOrderBy::CreateDate_ASC;
        f->ShowFrame(QString(), {});
        QCoreApplication::processEvents();
    }
    // A tap on the row of the person named Name.
    void tapPerson(const QString &Name)
    {
        QListWidget *l = f->BirListView;
        for (int r = 0; r < l->count(); ++r)
            if (l->item(r)->text().startsWith(Name)) {
                l->scrollToItem(l->item(r));
                QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(r)).center());
                QCoreApplication::processEvents();
                return;
            }
        ADD_FAILURE() << "no row " << Name.toStdString();
    }
    TBirFrame *editor() { return f->BirFrameShow ? f->BirFrameShow->BirFrame : nullptr; }
    // OK on the open editor while SQLite's heap stays below a photo: the
    // editor goes a tick later; a refused save would keep it open with a message.
    void saveBelowPhotoBound()
    {
        {
            testutil::TSQLiteHeapLimit limit(testutil::HeapBelowPhotoBound);
            QTest::mouseClick(editor()->OkButton, Qt::LeftButton);
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(testutil::waitFor([&] { return !editor()->IsAttached(); }));
        EXPECT_FALSE(f->MessageBoxFrame && f->MessageBoxFrame->IsAttached())
            << f->MessageBoxFrame->CaptionLabel->text().toStdString();
    }

    qint64 big = 0;
    std::pair<QByteArray, qint64> stored;
    std::unique_ptr<TBirDBFrame> f;
    std::unique_ptr<TMpFateFrame> page;
    TMpFateHooks oldHooks = MpFateHooks;
};

// Open the person in the editor and press OK without a change: the save
// returns at once with the photo untouched; so do a changed name and a
// second start.
TEST_F(AppBigPhoto, SavingThePersonKeepsThePhotoWithoutHoldingIt)
{
    showRecords();
    QTest::mouseClick(f->BirEditFuncSB, Qt::LeftButton);
    for (const QString name : {QStringLiteral("Big"), QStringLiteral("Bigger")}) {
        SCOPED_TRACE(name.toStdString());
        tapPerson(name);
        ASSERT_NE(editor(), nullptr);
        ASSERT_TRUE(editor()->IsAttached());
        EXPECT_TRUE(soft->VadFate->MyData->PhotoKept);
        if (name == QLatin1String("Big")) {
            editor()->NameEdit->selectAll();
            QTest::keyClicks(editor()->NameEdit, QStringLiteral("Bigger"));
        }
        saveBelowPhotoBound();
        EXPECT_EQ(photoDigest(big), stored);
        EXPECT_EQ(row(QStringLiteral("SELECT tName FROM Bir WHERE iKey=%1").arg(big))->value(0).toString(),
                  QStringLiteral("Bigger"));
        f->BirEditFuncSBClick(); // the save went back to the next step
        QTest::mouseClick(f->BirEditFuncSB, Qt::LeftButton);
    }
    soft->VadDB->CloseDB();
    soft->VadDB->OpenDB();
    EXPECT_EQ(photoDigest(big), stored);
    EXPECT_EQ(row(QStringLiteral("SELECT tMemo FROM Bir WHERE iKey=%1").arg(big))->value(0).toString(),
              QStringLiteral("memo"));
}

// Replacing or deleting the photo in the editor leaves one photo, or none.
TEST_F(AppBigPhoto, DeletingThePhotoInTheEditorRemovesItsBytes)
{
    showRecords();
    QTest::mouseClick(f->BirEditFuncSB, Qt::LeftButton);
    tapPerson(QStringLiteral("Big"));
    ASSERT_NE(editor(), nullptr);
    QTest::mouseClick(editor()->CameraButton, Qt::LeftButton);
    QComboBox *menu = editor()->ImageCB;
    ASSERT_EQ(menu->count(), 2); // choose, delete
    QAbstractItemView *rows = menu->view();
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                      rows->visualRect(menu->model()->index(editor()->PhotoDelMenuID, 0)).center());
    QCoreApplication::processEvents();
    ASSERT_TRUE(editor()->MessageDlgFrame && editor()->MessageDlgFrame->IsAttached());
    QTest::mouseClick(editor()->MessageDlgFrame->OkButton, Qt::LeftButton);
    QCoreApplication::processEvents();
    QTest::mouseClick(editor()->OkButton, Qt::LeftButton);
    EXPECT_TRUE(testutil::waitFor([&] { return !editor()->IsAttached(); }));
    EXPECT_EQ(photoDigest(big), (std::pair<QByteArray, qint64>{}));
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM BirAttach"))->value(0).toInt(), 0);
}

// The person chosen in the records screen, copied as a new person from the
// natal chart page's date callout into another group: the copy has the
// photo, byte for byte, and the person keeps it.
TEST_F(AppBigPhoto, CopyingThePersonCopiesThePhotoInChunks)
{
    showRecords();
    tapPerson(QStringLiteral("Big"));
    ASSERT_EQ(soft->VadFate->MyData->Key, big);
    ASSERT_TRUE(soft->VadFate->MyData->PhotoKept);
    f.reset();
    // The natal chart page of the module list's quick path, on that person.
    soft->NowDidIriz = 1;
    soft->UseBirDB = false;
    MpFateHooks.LoadBirGroups = [](QTreeWidget *T) {
        for (int g : {1, 2}) {
            auto *i = new TVadTreeViewItem(T);
            i->Tag = g;
            i->setText(0, QStringLiteral("G%1").arg(g));
        }
    };
    page = std::make_unique<TMpFateFrame>();
    page->Confirm = [](const QString &) { return true; };
    page->ShowFrame(QString(), {});
    QCoreApplication::processEvents();
    page->ShowDateAdjFrame(true);
    QTest::mouseClick(page->DateAdjFrame->SaveSB, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(page->TreeFrame && page->TreeFrame->IsAttached());
    QTreeWidget *tree = page->TreeFrame->TreeView1;
    tree->setCurrentItem(tree->topLevelItem(1));
    {
        testutil::TSQLiteHeapLimit limit(testutil::HeapBelowPhotoBound);
        QTest::mouseClick(page->TreeFrame->OkButton, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(soft->SysOp->LastBirModify);
    const auto copy = row(QStringLiteral("SELECT iKey, tMemo FROM Bir WHERE iGroup=2"));
    EXPECT_EQ(copy->value(1).toString(), QStringLiteral("memo"));
    EXPECT_EQ(photoDigest(copy->value(0).toLongLong()), stored);
    EXPECT_EQ(photoDigest(big), stored);
    // Deleting the person takes its photo along and keeps the copy's.
    exec(QStringLiteral("DELETE FROM Bir WHERE iKey=%1").arg(big));
    EXPECT_EQ(photoDigest(big), (std::pair<QByteArray, qint64>{}));
    EXPECT_EQ(photoDigest(copy->value(0).toLongLong()), stored);
}

// A person whose photo the start could not move beside the row (no room for
// it then: it still sits in the row) and whose name is then changed in the
// editor: the save holds no photo in memory either, and the photo stays whole.
TEST_F(AppBigPhoto, SavingAPersonWhosePhotoIsStillInTheRowNeverHoldsIt)
{
    exec(QStringLiteral("INSERT INTO Bir (tName, iGroup, iSex, tMemo, bPhoto) VALUES ('Stuck', 1, 1, 'memo', %1)")
             .arg(testutil::PastBoundBlobSQL('S')));
    const qint64 stuck = row(QStringLiteral("SELECT iKey FROM Bir WHERE tName='Stuck'"))->value(0).toLongLong();
    const auto photo = photoDigest(stuck);
    ASSERT_GT(photo.second, PictureMaxBytes);
    showRecords();
    QTest::mouseClick(f->BirEditFuncSB, Qt::LeftButton);
    tapPerson(QStringLiteral("Stuck"));
    ASSERT_NE(editor(), nullptr);
    ASSERT_TRUE(editor()->IsAttached());
    editor()->NameEdit->selectAll();
    QTest::keyClicks(editor()->NameEdit, QStringLiteral("Moved"));
    saveBelowPhotoBound();
    EXPECT_EQ(row(QStringLiteral("SELECT tName FROM Bir WHERE iKey=%1").arg(stuck))->value(0).toString(), QStringLiteral("Moved"));
    EXPECT_EQ(photoDigest(stuck), photo);
    EXPECT_EQ(photoDigest(big), stored);
}

} // namespace birphoto
