// The backup screen's online store against a fake store on 127.0.0.1, driven
// by clicks: the store button, consent, count warnings, upload, listing,
// download into a checked restore, delete, and failures behind the busy image.
#include "BackupTestEnv.h"
#include "foundation/ProgramFolderPaths.h"
#include "BackupTestUtil.h"
#include "FakeStore.h"
#include "SharedTmpRestore.h"
#include "SharedTmpUpload.h"
#include "app/OnlineConfig.h"
#include "foundation/Public.h"
#include "foundation/VadFormat.h"
#include "ui/DialogHooks.h"
#include "ui/MessageBoxFrame.h"

#include <QtNetwork/QNetworkReply>
#include <QtSql/QSqlError>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

using namespace backuptest;

namespace {

// Drives the backup screen's online store by clicks and checks what the screen says, what the
// store was asked and what the records hold afterwards. SetUp points the frame's StoreConfig at a
// FakeStore, puts a plain QObject in place of the program's busy image and logs each question in
// asked. A test first puts the store's replies into server.answers by action name, then opens the
// screen with showStore, clicks, and waits for a message or a list row, since replies come through
// the event loop. The shared tmp/ tests run another test of this class as a child, which takes its
// folders from an environment variable.
class BackupStoreScreen : public BackupScreenEnv {
protected:
    void SetUp() override
    {
        BackupScreenEnv::SetUp();
        // A question takes the next entry of answers, and Yes once the list is empty, so a test
        // lists its replies only as far as the last No. With {true, false} the first question gets
        // Yes, the second No and a third would get Yes.
        DialogHooks.Confirm = [this](QWidget *, const QString &Text) {
            asked << Text;
            return answers.isEmpty() ? true : answers.takeFirst();
        };
        // WaitImage_ is shared by the whole program, so the pointer found here is kept for
        // TearDown to put back.
        oldWait = WaitImage_;
        // busy is a plain QObject, so these are dynamic properties. Starting them at false means
        // busyShown() turns true only when the screen shows the image.
        busy.setProperty("visible", false);
        busy.setProperty("enabled", false);
        WaitImage_ = &busy;
        frame->StoreConfig.Base = server.base();
        // The listing test computes chk again from this device ID and the salt below, so a change
        // here must be made there too.
        frame->StoreConfig.DeviceID = QStringLiteral("ABCDEFGH");
        frame->StoreConfig.Salt = QStringLiteral("pepper");
        // Far above any answer of the local store; the time-out tests shorten them.
        frame->StoreConfig.TimeOut = 60000;
        // File transfers have a time limit of their own. The held upload test shortens this one
        // alone and leaves the count request its full minute.
        frame->StoreConfig.FileTimeOut = 60000;
    }
    void TearDown() override
    {
        // The frame goes while WaitImage_ still points at busy, so whatever it does to the image
        // on its way out reaches a live object. It also has to go here because server and busy,
        // being members of this class, are destroyed before the members of the base.
        frame.reset();
        WaitImage_ = oldWait;
        BackupScreenEnv::TearDown();
    }
    void show(TBackupType Type)
    {
        // Each showing starts with an empty log, so asked.size() counts the questions of that
        // showing alone. answers is left as it is: an unused entry would carry over to the next
        // showing.
        asked.clear();
        BackupScreenEnv::show(Type);
    }
    // Shows the screen and taps the store's button.
    void showStore(TBackupType Type)
    {
        // The ASSERTs here leave only this helper. A test whose store button is missing still runs
        // on to its own checks.
        show(Type);
        ASSERT_TRUE(frame->StorageSB[0]->isVisible());
        QTest::mouseClick(frame->StorageSB[0], Qt::LeftButton);
        // NowStorageType follows the index of the chosen button: 0 is the store, 1 the local
        // folder.
        ASSERT_EQ(frame->NowStorageType, 0);
    }
    bool busyShown() const { return busy.property("visible").toBool(); }
    QString waitMessage()
    {
        // A wait that runs out is recorded but does not stop the test. The empty text returned
        // then fails the caller's comparison as well.
        EXPECT_TRUE(testutil::waitFor([&] { return !message().isEmpty(); })) << "a message shows";
        return message();
    }
    // A real backup archive of the records as they are now.
    QByteArray recordArchive()
    {
        const QString zip = dir.filePath(QStringLiteral("made.zip"));
        QString error;
        // The database is closed while its file is packed, so the archive is made from a file at
        // rest.
        soft->VadDB->CloseDB();
        const bool ok = WriteBackupArchive(
            zip, BackupFileList(DocFolder(), {true, false, false}, TBackupType::Backup), error);
        // Reopening comes before the check of ok, so the tests have their records again even when
        // packing failed.
        soft->VadDB->OpenDB();
        EXPECT_TRUE(ok) << error.toStdString();
        return readFile(zip);
    }
    // The records as they are with the person Name added (not kept), as an archive.
    QByteArray archiveWith(const QString &Name)
    {
        // Name goes into the SQL text as it is, so it must hold no single quote. The DELETE below
        // goes by name too and would also remove a person of that name who was there before the
        // call.
        exec(QStringLiteral("INSERT INTO Bir (tName) VALUES ('%1')").arg(Name));
        const QByteArray zip = recordArchive();
        exec(QStringLiteral("DELETE FROM Bir WHERE tName='%1'").arg(Name));
        return zip;
    }
    QByteArray databaseBytes()
    {
        // The file is read with the database closed, so two readings can be compared byte for byte
        // without an open connection holding changes outside the file.
        soft->VadDB->CloseDB();
        const QByteArray b = readFile(DocPath + QStringLiteral("VadBir.sqlite"));
        soft->VadDB->OpenDB();
        return b;
    }

    FakeStore server;
    QObject busy;
    QObject *oldWait = nullptr;
    QList<bool> answers;
};

// A changed StoreConfig counts from the next show, so each part below changes it, shows the screen
// again and looks at the button.
TEST_F(BackupStoreScreen, StoreButtonOnlyWhenConfigured)
{
    show(TBackupType::Backup);
    EXPECT_TRUE(frame->StorageSB[0]->isVisible());
    EXPECT_EQ(frame->NowStorageType, 1) << "the local folder comes first";
    EXPECT_TRUE(server.queries.isEmpty()) << "showing asks nothing";

    // An address alone is not enough: without the salt the button is hidden.
    frame->StoreConfig.Salt.clear();
    show(TBackupType::Backup);
    EXPECT_FALSE(frame->StorageSB[0]->isVisible());
    // Even a click sent to the hidden button must leave the choice at the local folder.
    QTest::mouseClick(frame->StorageSB[0], Qt::LeftButton);
    EXPECT_EQ(frame->NowStorageType, 1);

    // Plain http to anything but 127.0.0.1 is never a store.
    frame->StoreConfig.Salt = QStringLiteral("pepper");
    frame->StoreConfig.Base = QUrl(QStringLiteral("http://store.example/s.php"));
    show(TBackupType::Restore);
    EXPECT_FALSE(frame->StorageSB[0]->isVisible());

    // Out of the box (no host, no salt in the configuration) there is no store.
    frame->StoreConfig = TBackupStoreConfig();
    // BackupStoreConfigNow builds its result from program-wide settings and not from the frame's
    // StoreConfig, which was just reset.
    EXPECT_TRUE(BackupStoreConfigNow().Base.isEmpty());
    show(TBackupType::Restore);
    EXPECT_FALSE(frame->StorageSB[0]->isVisible());

    // A configured host and salt make the store's https address.
    const auto hosts = VYRURLAry;
    const QString salt = OnlineConfig().StoreSalt;
    const QString remembered = GetVYRURL_OK();
    // With the remembered address emptied, the address checked at the end comes from VYRURLAry[1].
    SetVYRURL_OK(QString());
    VYRURLAry[1] = QStringLiteral("store.velmora.test");
    EXPECT_TRUE(BackupStoreConfigNow().Base.isEmpty()) << "a host without the salt";
    OnlineConfig().StoreSalt = QStringLiteral("pepper");
    // c is a copy taken while the settings are changed, so the hosts, the salt and the remembered
    // address can be put back before the checks on it.
    const TBackupStoreConfig c = BackupStoreConfigNow();
    VYRURLAry = hosts;
    OnlineConfig().StoreSalt = salt;
    SetVYRURL_OK(remembered);
    EXPECT_EQ(c.Base, QUrl(QStringLiteral("https://store.velmora.test") + URLData[udBackupStore]));
    EXPECT_EQ(c.Salt, QStringLiteral("pepper"));
    EXPECT_FALSE(c.DeviceID.isEmpty());
}

// Consent comes before any work: after a No there is no request, no archive in the temporary
// folder and no busy image, for a backup as for an export.
TEST_F(BackupStoreScreen, ConsentRefusedSendsNothing)
{
    for (TBackupType type : {TBackupType::Backup, TBackupType::Export}) {
        showStore(type);
        EXPECT_FALSE(frame->BackupLayout->isVisible()) << "the store takes no file name";
        EXPECT_EQ(frame->PathLabel->text(), Translate(QStringLiteral("StorageVAD")));
        answers = {false};
        clickOk();
        EXPECT_EQ(asked, QStringList{Translate(QStringLiteral("VadBackupAgree"))});
        EXPECT_EQ(closed, 1) << "No closes the screen";
        // A request started late gets 100 ms to reach the fake store, so that an empty query list
        // means none was sent and not that it was read too early.
        ASSERT_TRUE(testutil::letTimersRun(100));
        EXPECT_TRUE(server.queries.isEmpty());
        EXPECT_TRUE(QDir(TempPath).isEmpty());
        EXPECT_FALSE(busyShown());
    }
}

// LastBirModify may be cleared and LastBackupDate moved only when status and body both say the
// archive was stored. Each failing case gets just one of the two wrong.
TEST_F(BackupStoreScreen, UploadClearsLastBirModifyOnlyWhenVerified)
{
    exec(QStringLiteral("INSERT INTO Bir (tName) VALUES ('Ann')"));
    // The count is taken after Ann is added, since the upload must carry the same number as key3.
    const int local = soft->VadDB->BirRecordCount();
    struct Case {
        int status;
        QByteArray body;
        bool stored;
    };
    // A 500 with the right words is a failure, and so is a 200 with other words.
    const Case cases[] = {
        {200, "upload ok", true},
        {500, "upload ok", false},
        {200, "upload failed", false},
    };
    for (const Case &c : cases) {
        server.queries.clear();
        // The store reports 0 records, fewer than the local count, so no count question comes up.
        // One would be answered Yes by default, which leaves the backup undone.
        server.answers[QStringLiteral("num")] = {200, "0"};
        server.answers[QStringLiteral("up")] = {c.status, c.body};
        soft->SysOp->LastBirModify = true;
        // 5 is a day no backup on the test's date would write, so a date left alone can be told
        // from one set again.
        soft->SysOp->LastBackupDate = 5;
        showStore(TBackupType::Backup);
        clickOk();
        EXPECT_TRUE(busyShown()) << "the count runs behind the busy image";
        const QString text = waitMessage();
        EXPECT_FALSE(busyShown()) << c.status << c.body.constData();
        EXPECT_EQ(server.actions(), QStringList({QStringLiteral("num"), QStringLiteral("up")}));
        // In a multipart form an empty line parts a field's header from its value. The line end
        // after the number is part of the match, so a count of 1 is not found in 12.
        EXPECT_TRUE(server.lastBody.contains(QByteArray(QByteArray("name=\"key3\"\r\n\r\n") + QByteArray::number(local) + "\r\n")));
        EXPECT_TRUE(server.lastBody.contains("filename=\"20260307.zip\""));
        // A zip holds the names of its entries uncompressed, so the database's name can be
        // searched for in the raw body.
        EXPECT_TRUE(server.lastBody.contains("VadBir.sqlite")) << "the archive went up";
        if (c.stored) {
            EXPECT_EQ(text, Translate(QStringLiteral("BackupOk")) + Translate(QStringLiteral("StorageVAD")));
            EXPECT_FALSE(soft->SysOp->LastBirModify);
            // The date is kept as days since 1899-12-30. 2026-03-07 is day 46088, the same day as
            // in the file name 20260307.zip.
            EXPECT_EQ(soft->SysOp->LastBackupDate, QDate(1899, 12, 30).daysTo(QDate(2026, 3, 7)));
        } else {
            EXPECT_TRUE(text.startsWith(Translate(QStringLiteral("UpdateError")))) << text.toStdString();
            // The answer's own words are looked for only at status 200; for the 500 just the start
            // of the message is checked.
            if (c.status == 200)
                EXPECT_TRUE(text.endsWith(QStringLiteral("\nupload failed"))) << "the store's answer is shown";
            EXPECT_TRUE(soft->SysOp->LastBirModify) << c.status << c.body.constData();
            EXPECT_EQ(soft->SysOp->LastBackupDate, 5);
        }
        EXPECT_TRUE(QDir(TempPath).isEmpty()) << "the staged archive is gone";
        dismiss();
        // The screen closes once the message is dismissed, after a failed upload as after a good
        // one.
        EXPECT_EQ(closed, 1);
    }
}

// The screen asks when the backup would replace a fuller one in the store, or when the restore
// would bring back fewer records than there are here. In both cases Yes stops the action and No
// goes on.
TEST_F(BackupStoreScreen, CountWarnings)
{
    exec(QStringLiteral("INSERT INTO Bir (tName) VALUES ('Ann')"));
    exec(QStringLiteral("INSERT INTO Bir (tName) VALUES ('Ben')"));
    const int local = soft->VadDB->BirRecordCount();
    ASSERT_GE(local, 2);

    // Backup: the store holds more; Yes leaves the backup undone and the screen open.
    server.answers[QStringLiteral("num")] = {200, QByteArray::number(local + 48)};
    server.answers[QStringLiteral("up")] = {200, "upload ok"};
    showStore(TBackupType::Backup);
    // The first Yes gives consent, the second answers the count question.
    answers = {true, true};
    clickOk();
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked.size() == 2; }, 30000));
    // The translated text writes its line break as a backslash and an n, which must become a real
    // line break before the comparison. The store's count is filled in first, the local one
    // second.
    EXPECT_EQ(asked[1], VadFormat(Translate(QStringLiteral("BackupNumMeg")).replace(QStringLiteral("\\n"), QStringLiteral("\n")),
                                  {local + 48, local}));
    EXPECT_TRUE(asked[1].contains(QString::number(local + 48)));
    EXPECT_FALSE(busyShown());
    EXPECT_EQ(server.actions(), QStringList{QStringLiteral("num")});
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(frame->ModalResult, mrCancel);
    // No goes on with the backup.
    asked.clear();
    // Consent is asked again at each OK, so the No for the count question is the second entry.
    answers = {true, false};
    clickOk();
    EXPECT_EQ(waitMessage(), Translate(QStringLiteral("BackupOk")) + Translate(QStringLiteral("StorageVAD")));
    EXPECT_EQ(server.actions().last(), QStringLiteral("up"));
    dismiss();

    // Restore: an entry with fewer records than this device asks first; Yes downloads nothing.
    server.queries.clear();
    // The last field is the entry's record count, here 1, below the two or more people on this
    // device.
    server.answers[QStringLiteral("ls")] = {200, "2,100,2026-03-01,10:20:30,17,ABCDEFGH,1\n"};
    showStore(TBackupType::Restore);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->RestoreFileListView->count() == 1; }, 30000));
    answers = {true};
    clickOk();
    // The question needs no waiting: the listed count is compared within the click, before any
    // download is asked for.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QString::number(local))) << asked[0].toStdString();
    EXPECT_EQ(server.actions(), QStringList{QStringLiteral("ls")});
    EXPECT_EQ(closed, 0);
}

// A listing shows only the entries that fit the screen's purpose, and the three ways to have no
// entries end differently: a filtered line is left out silently, an empty store is told at OK, and
// a failed listing gives a message at once.
TEST_F(BackupStoreScreen, ListingIntoTheList)
{
    // Of the four lines Restore shows two. The mode 3 line is an export, the broken one is
    // skipped, and the last is kept although it has no ID, device or count.
    server.answers[QStringLiteral("ls")] = {200, "2,100,2026-03-01,10:20:30,17,ABCDEFGH,50\n"
                                                 "3,90,2026-03-02,11:00:00,18,QRSTUVWX,4\n"
                                                 "broken line\n"
                                                 "0,80,2026-03-03,12:00:00\n"};
    showStore(TBackupType::Restore);
    EXPECT_TRUE(busyShown());
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->RestoreFileListView->count() == 2; }, 30000));
    EXPECT_FALSE(busyShown());
    // The device ABCDEFGH is shown as AEFGH, without BCD. The second entry has neither device nor
    // count, so both parts are missing from its text.
    EXPECT_EQ(listed(), QStringList({Translate(QStringLiteral("BackupMode2")) + QStringLiteral("（50 筆）\n2026-03-01 10:20:30-AEFGH"),
                                     Translate(QStringLiteral("BackupMode0")) + QStringLiteral("\n2026-03-03 12:00:00")}));
    EXPECT_EQ(frame->RestoreFileListView->currentRow(), 0) << "the first entry is selected";
    EXPECT_FALSE(frame->NoFileLabel->isVisible());
    EXPECT_TRUE(frame->RestoreDelSB->isVisible());
    // dts changes from run to run, so chk is computed again from the dts that was sent.
    EXPECT_EQ(server.queries[0].queryItemValue(QStringLiteral("chk")),
              BackupStoreChk(QStringLiteral("ABCDEFGH"), QStringLiteral("pepper"),
                             server.queries[0].queryItemValue(QStringLiteral("dts"))));

    show(TBackupType::Import);
    QTest::mouseClick(frame->StorageSB[0], Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->RestoreFileListView->count() == 1; }, 30000));
    EXPECT_TRUE(listed()[0].startsWith(Translate(QStringLiteral("BackupMode3")))) << "exports only in Import";

    // The store has none: an empty list, and OK says so and closes.
    server.answers[QStringLiteral("ls")] = {200, "no backup"};
    showStore(TBackupType::Restore);
    // The row count is 0 before and after an empty listing, so the wait is for the busy image to
    // go.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !busyShown(); }, 30000));
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_TRUE(frame->NoFileLabel->isVisible());
    EXPECT_TRUE(message().isEmpty());
    clickOk();
    EXPECT_EQ(message(), Translate(QStringLiteral("NoBackupFile")));
    dismiss();
    EXPECT_EQ(closed, 1);

    // A listing that never came as a file.
    server.answers[QStringLiteral("ls")] = {500, "2,100,2026-03-01,10:20:30,17,ABCDEFGH,50\n"};
    showStore(TBackupType::Restore);
    EXPECT_EQ(waitMessage(), Translate(QStringLiteral("NoBackupList")));
    EXPECT_FALSE(busyShown());
    EXPECT_TRUE(listed().isEmpty());
    dismiss();
    EXPECT_EQ(closed, 1);
}

// Whatever the store sends as a download, the records change only when it is a backup archive.
// Otherwise the database stays the same to the byte.
TEST_F(BackupStoreScreen, DownloadRestoresOnlyACheckedArchive)
{
    exec(QStringLiteral("INSERT INTO Bir (tName) VALUES ('Ann')"));
    const QByteArray good = recordArchive();
    exec(QStringLiteral("DELETE FROM Bir WHERE tName='Ann'"));
    // The archive has Ann and not Later, the records at hand Later and not Ann. Each name shows
    // which of the two states is in the database.
    exec(QStringLiteral("INSERT INTO Bir (tName) VALUES ('Later')"));
    const QByteArray page = "<!DOCTYPE html><html><body>Service unavailable, try later</body></html>";
    struct Case {
        const char *what;
        int status;
        QByteArray body;
        const char *message;
        bool restored;
        int closes;
    };
    // A reply that is no archive leaves the screen open for another try (closes 0), while an empty
    // store and a finished restore close it (closes 1).
    const Case cases[] = {
        {"error page at 200", 200, page, "RestoreError", false, 0},
        {"error page at 404", 404, page, "RestoreError", false, 0},
        {"the store has none", 200, "no backup", "NoBackupFile", false, 1},
        {"an archive", 200, good, "RestoreOk", true, 1},
    };
    // The line ends after the device ID, so the record count is unknown. No count question comes
    // before the restore question, and key3 is sent as -1.
    server.answers[QStringLiteral("ls")] = {200, "2,100,2026-03-01,10:20:30,17,ABCDEFGH\n"};
    for (const Case &c : cases) {
        // Taken anew in every round and before the screen opens, so the comparison covers just
        // this round's download.
        const QByteArray before = databaseBytes();
        server.answers[QStringLiteral("dn")] = {c.status, c.body};
        showStore(TBackupType::Restore);
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame->RestoreFileListView->count() == 1; }, 30000)) << c.what;
        clickOk();
        ASSERT_EQ(asked.size(), 1) << c.what;
        EXPECT_EQ(asked[0], Translate(QStringLiteral("RestoreDlg")) + QStringLiteral("\nVadBackup.zip"));
        const QString text = waitMessage();
        EXPECT_TRUE(text.startsWith(Translate(QLatin1String(c.message)))) << c.what << ": " << text.toStdString();
        EXPECT_FALSE(busyShown()) << c.what;
        const QUrlQuery &q = server.queries.last();
        EXPECT_EQ(q.queryItemValue(QStringLiteral("x")), QStringLiteral("dn"));
        // 17 is the fifth field of the listed line, the number the store knows the entry by.
        EXPECT_EQ(q.queryItemValue(QStringLiteral("bid")), QStringLiteral("17"));
        EXPECT_EQ(q.queryItemValue(QStringLiteral("key2")), QStringLiteral("2"));
        EXPECT_EQ(q.queryItemValue(QStringLiteral("key3")), QStringLiteral("-1"));
        if (c.restored) {
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE tName='Ann'")), 1);
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE tName='Later'")), 0);
        } else {
            EXPECT_EQ(databaseBytes(), before) << c.what << ": the database is as it was";
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE tName='Later'")), 1);
        }
        EXPECT_FALSE(QFileInfo::exists(TempPath + QStringLiteral("VadBackup.zip"))) << c.what;
        dismiss();
        EXPECT_EQ(closed, c.closes) << c.what;
        // After an error the screen is still open, so it is cancelled before the next round shows
        // it again.
        if (!closed)
            QTest::mouseClick(frame->CancelButton, Qt::LeftButton);
    }
}

TEST_F(BackupStoreScreen, DeleteAnEntry)
{
    server.answers[QStringLiteral("ls")] = {200, "2,100,2026-03-01,10:20:30,17,ABCDEFGH,5\n"
                                                 "2,100,2026-03-02,10:20:30,21,ABCDEFGH,6\n"};
    server.answers[QStringLiteral("del")] = {200, "deleted"};
    showStore(TBackupType::Restore);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->RestoreFileListView->count() == 2; }, 30000));
    // The text is copied now because the row is gone when the messages are compared. The second
    // row is taken, since the first is selected by default and would not show that the delete
    // follows the selection.
    const QString second = listed()[1];
    frame->RestoreFileListView->setCurrentRow(1);
    QTest::mouseClick(frame->RestoreDelSB, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], Translate(QStringLiteral("DeleteDlg")) + u'\n' + second);
    EXPECT_EQ(waitMessage(), Translate(QStringLiteral("DeleteOk")) + second);
    EXPECT_FALSE(busyShown());
    EXPECT_EQ(server.queries.last().queryItemValue(QStringLiteral("x")), QStringLiteral("del"));
    EXPECT_EQ(server.queries.last().queryItemValue(QStringLiteral("bid")), QStringLiteral("21"));
    dismiss();
    EXPECT_EQ(closed, 0);
    ASSERT_EQ(frame->RestoreFileListView->count(), 1);
    EXPECT_NE(listed()[0], second);
    // VadBackupFile runs beside the rows and must lose the same entry. If only the row went, the
    // next delete or restore would send the BID of another backup.
    ASSERT_EQ(frame->VadBackupFile.size(), 1);
    EXPECT_EQ(frame->VadBackupFile[0].BID, 17);

    // A failed delete keeps the entry; a store without it says so and closes.
    server.answers[QStringLiteral("del")] = {500, "deleted"};
    QTest::mouseClick(frame->RestoreDelSB, Qt::LeftButton);
    EXPECT_EQ(waitMessage(), Translate(QStringLiteral("DeleteError")));
    dismiss();
    EXPECT_EQ(frame->RestoreFileListView->count(), 1);
    server.answers[QStringLiteral("del")] = {200, "no backup"};
    QTest::mouseClick(frame->RestoreDelSB, Qt::LeftButton);
    EXPECT_EQ(waitMessage(), Translate(QStringLiteral("NoBackupFile")));
    dismiss();
    EXPECT_EQ(closed, 1);
}

// A store that takes the request and says nothing must not leave the screen stuck: after the time
// limit the image goes, the message comes and another storage can be chosen.
TEST_F(BackupStoreScreen, SilentStoreTimesOutAndHidesTheBusyImage)
{
    server.silent = true;
    frame->StoreConfig.TimeOut = 800;
    struct Case {
        TBackupType type;
        const char *what;
    };
    for (const Case &c : {Case{TBackupType::Restore, "ls"}, Case{TBackupType::Backup, "num"}}) {
        soft->SysOp->LastBirModify = true;
        showStore(c.type);
        // A restore asks for the listing as soon as the store button is clicked; a backup sends
        // its count request only after OK and consent.
        if (c.type == TBackupType::Backup)
            clickOk();
        EXPECT_TRUE(busyShown()) << c.what;
        // Nothing else starts while the request runs.
        QTest::mouseClick(frame->StorageSB[1], Qt::LeftButton);
        EXPECT_EQ(frame->NowStorageType, 0) << c.what;
        EXPECT_EQ(waitMessage(), Translate(QStringLiteral("UpdateError"))) << c.what;
        EXPECT_FALSE(busyShown()) << c.what;
        dismiss();
        EXPECT_EQ(closed, 0) << c.what << ": the screen stays for another storage";
        EXPECT_TRUE(soft->SysOp->LastBirModify);
        // The same click that was ignored during the request works now that it has ended.
        QTest::mouseClick(frame->StorageSB[1], Qt::LeftButton);
        EXPECT_EQ(frame->NowStorageType, 1) << c.what;
        QTest::mouseClick(frame->CancelButton, Qt::LeftButton);
        EXPECT_EQ(closed, 1);
    }
}

// An upload without an answer may or may not have been stored, so the records stay marked as
// modified.
TEST_F(BackupStoreScreen, UnansweredUploadSaysUpdateErrorAndKeepsTheModifiedMark)
{
    server.answers[QStringLiteral("num")] = {200, "0"};
    server.answers[QStringLiteral("up")] = {200, "upload ok"};
    server.held << QStringLiteral("up");
    // Only the limit for files is shortened. The count request before the upload keeps its full
    // time, so the time-out can only be the upload's.
    frame->StoreConfig.FileTimeOut = 800;
    soft->SysOp->LastBirModify = true;
    showStore(TBackupType::Backup);
    clickOk();
    // Once the store holds the upload, the busy image and the progress bar can be checked before
    // the 800 ms are over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.pending() == 1; }, 30000));
    EXPECT_TRUE(busyShown());
    EXPECT_TRUE(frame->ProgressBar1->isVisible());
    EXPECT_EQ(waitMessage(), Translate(QStringLiteral("UpdateError")));
    EXPECT_FALSE(busyShown());
    EXPECT_FALSE(frame->ProgressBar1->isVisible());
    EXPECT_TRUE(soft->SysOp->LastBirModify);
    server.Release();
    dismiss();
    // Unlike a count or listing that timed out, a failed upload closes the screen after its
    // message.
    EXPECT_EQ(closed, 1);
}

TEST_F(BackupStoreScreen, CancelWhileListingStopsTheRequest)
{
    // The answer is held before the screen opens, because the store button already sends the
    // listing request.
    server.held << QStringLiteral("ls");
    server.answers[QStringLiteral("ls")] = {200, "2,100,2026-03-01,10:20:30,17,ABCDEFGH,5\n"};
    showStore(TBackupType::Restore);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.pending() == 1; }, 30000));
    EXPECT_TRUE(busyShown());
    clickOk();
    EXPECT_TRUE(asked.isEmpty()) << "OK waits for the listing";
    QTest::mouseClick(frame->CancelButton, Qt::LeftButton);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(busyShown());
    // The answer is let go only after Cancel, so it would arrive at a screen that is already
    // closed.
    server.Release();
    // The late answer has come and gone: the screen waits for no request.
    ASSERT_TRUE(testutil::waitFor([&] { return frame->findChildren<QNetworkReply *>().isEmpty(); }));
    EXPECT_TRUE(message().isEmpty());
    EXPECT_EQ(frame->RestoreFileListView->count(), 0) << "a late answer is dropped";
}

// "<tmp/ folder>\n<file for what the child saw>\n<file of the store's
// archive>" for the child that restores from the store through the program's tmp/.
constexpr char kStoreSharedTmpEnv[] = "VELMORA_STORE_SHARED_TMP_CHILD";

// The child: the store's archive restored, the program's temporary folder
// the one given; what it saw written (sharedTmpSaid).
TEST_F(BackupStoreScreen, SharedTmpChild)
{
    // Without the variable the text is empty and splits into one part, not three, so an ordinary
    // run of all tests skips this one.
    const QStringList spec = QString::fromUtf8(qgetenv(kStoreSharedTmpEnv)).split(u'\n');
    if (spec.size() != 3)
        GTEST_SKIP() << "runs as the child of the shared tmp/ test only";
    // TempPath must be changed before the restore starts, since the download is staged in it.
    TempPath = spec[0];
    server.answers[QStringLiteral("ls")] = {200, "2,100,2026-03-01,10:20:30,17,ABCDEFGH\n"};
    server.answers[QStringLiteral("dn")] = {200, readFile(spec[2])};
    showStore(TBackupType::Restore);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->RestoreFileListView->count() == 1; }, 30000));
    clickOk();
    const QString text = waitMessage();
    // The result goes to a file because the child's checks and variables are out of the parent's
    // reach.
    writeFile(spec[1], sharedTmpSaid(text, soft->VadDB->VadBirDB->Database()));
}

// A program folder whose tmp/ another user made for all to write (sticky or
// not), where that user has put an archive of theirs (Eve) at the name the
// store's archive is downloaded under, and puts it there again as the runner
// opens that name to restore. The records restored are the downloaded ones.
TEST_F(BackupStoreScreen, TheArchiveRestoredIsTheOneDownloaded)
{
    if (!apptest::runningAsRoot())
        GTEST_SKIP() << "needs root to play the other user";
    // The first argument spells the child test's class and name, so renaming that test means
    // changing it here too. The two archives may be made in either order: each call adds its
    // person and removes them again before it returns.
    expectTheDownloadRestored(QStringLiteral("BackupStoreScreen.SharedTmpChild"), kStoreSharedTmpEnv,
                              QStringLiteral("VadBackup.zip"), archiveWith(QStringLiteral("Ann")),
                              archiveWith(QStringLiteral("Eve")));
}

// "<tmp/ folder>\n<file for what the child saw>" for the child that backs up
// to the store through the program's tmp/.
constexpr char kStoreUploadTmpEnv[] = "VELMORA_STORE_UPLOAD_TMP_CHILD";

// The child: the records (Ann among them) backed up to the store, the
// program's temporary folder the one given; what the store received written
// (sharedTmpUploadSaid).
TEST_F(BackupStoreScreen, SharedTmpUploadChild)
{
    // An unset variable splits into one part, not two, which skips the test outside its parent's
    // run.
    const QStringList spec = QString::fromUtf8(qgetenv(kStoreUploadTmpEnv)).split(u'\n');
    if (spec.size() != 2)
        GTEST_SKIP() << "runs as the child of the shared tmp/ upload test only";
    TempPath = spec[0];
    // Ann marks the archive made here; the one planted at the upload's name holds Eve instead.
    exec(QStringLiteral("INSERT INTO Bir (tName) VALUES ('Ann')"));
    soft->SysOp->BackupItem = {true, false, false};
    // The store's count of 0 is below the local one, so the upload starts without a count
    // question.
    server.answers[QStringLiteral("num")] = {200, "0"};
    server.answers[QStringLiteral("up")] = {200, "upload ok"};
    showStore(TBackupType::Backup);
    clickOk();
    const QString text = waitMessage();
    // The archive is taken out of the form as the store received it, so the verdict rests on the
    // bytes sent and not on the file in tmp/.
    writeFile(spec[1], sharedTmpUploadSaid(text, Translate(QStringLiteral("BackupOk")),
                                           formFile(server.lastBody, "20260307.zip"), dir.path()));
}

// A program folder whose tmp/ another user made for all to write (sticky or
// not), where that user has put an archive of theirs (Eve) at the name the
// backup is uploaded under, and puts it there again as the runner opens that
// name. The store receives the archive the backup wrote.
TEST_F(BackupStoreScreen, TheArchiveUploadedIsTheOneWritten)
{
    if (!apptest::runningAsRoot())
        GTEST_SKIP() << "needs root to play the other user";
    // Only Eve's archive is handed over, as the child makes the genuine one itself during its
    // backup.
    expectTheBackupUploaded(QStringLiteral("BackupStoreScreen.SharedTmpUploadChild"), kStoreUploadTmpEnv,
                            QStringLiteral("20260307.zip"), archiveWith(QStringLiteral("Eve")));
}

} // namespace
