// The backup screen's cloud drives, driven as a user drives them, against a
// fake provider and a scripted browser on 127.0.0.1.
#include "BackupTestEnv.h"
#include "foundation/ProgramFolderPaths.h"
#include "BackupTestUtil.h"
#include "FakeCloud.h"
#include "ProgramChild.h"
#include "foundation/VadFormat.h"
#include "SharedTmpRestore.h"
#include "SharedTmpUpload.h"
#include "ShellTestEnv.h"
#include "ui/DialogHooks.h"
#include "ui/MessageBoxFrame.h"

#include <QtSql/QSqlError>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace backuptest;

namespace {

class AppBackupDrive : public BackupScreenEnv {
protected:
    void SetUp() override
    {
        BackupScreenEnv::SetUp();
        confirmYes();
    }
    void TearDown() override
    {
        BackupScreenEnv::TearDown();
        EXPECT_TRUE(guard.hosts().isEmpty()) << guard.hosts().join(u' ').toStdString();
    }
    // Aims the drive of Kind at the fakes; other drives keep their (empty) registration.
    void useFake(apptest::TFakeDrive &Fake)
    {
        const TDriveKind kind = Fake.Kind;
        frame->DriveSettingsOf = [this, &Fake, kind](TDriveKind K) {
            TDriveSettings s = DefaultDriveSettings(K, TOnlineConfig(), BackupPath);
            if (K != kind)
                return s;
            s.Urls = Fake.Urls();
            s.Auth.AuthorizeUrl = oauth.AuthorizeUrl();
            s.Auth.TokenUrl = oauth.TokenUrl();
            s.Auth.ClientId = QStringLiteral("our-app");
            s.Auth.Ports = {0};
            s.Auth.TimeOut = 5000;
            s.Auth.CallTimeOut = 3000;
            return s;
        };
        frame->DriveOpenBrowser = oauth.Browser(&net);
    }
    QToolButton *button(const char *Name) { return frame->findChild<QToolButton *>(QLatin1String(Name)); }
    // Clicks a drive and waits for its folder listing.
    void chooseDrive(const char *Name)
    {
        QToolButton *b = button(Name);
        ASSERT_TRUE(b && b->isVisible());
        QTest::mouseClick(b, Qt::LeftButton);
        ASSERT_TRUE(apptest::WaitFor([this] { return !frame->NowEdit; }));
    }
    bool waitMessage() { return apptest::WaitFor([this] { return !message().isEmpty(); }); }
    // The records file as it is with the person Name added (not kept).
    QByteArray recordsWith(const QString &Name)
    {
        exec(QStringLiteral("INSERT INTO Bir (tName) VALUES ('%1')").arg(Name));
        soft->VadDB->CloseDB();
        const QByteArray records = testutil::readFile(DocPath + QStringLiteral("VadBir.sqlite"));
        soft->VadDB->OpenDB();
        exec(QStringLiteral("DELETE FROM Bir WHERE tName='%1'").arg(Name));
        return records;
    }

    apptest::TNetworkGuard guard;
    apptest::TFakeOAuth oauth;
    QNetworkAccessManager net;
};

TEST_F(AppBackupDrive, DriveWithoutRegistrationIsUnavailable)
{
    show(TBackupType::Restore);
    QTest::mouseClick(button("StorageOneDriveSB"), Qt::LeftButton);
    EXPECT_EQ(message(), Translate(QStringLiteral("DriveNotSet")));
    EXPECT_EQ(frame->NowStorageType, 1) << "the local folder stays chosen";
    EXPECT_TRUE(oauth.Opened.isEmpty());
    dismiss();
    EXPECT_EQ(closed, 0);
}

TEST_F(AppBackupDrive, ListsTheDriveFolderByMode)
{
    apptest::TFakeDrive fake(TDriveKind::DropBox);
    const QString id = fake.Add(QStringLiteral("DidIriz"), true);
    for (const char *name : {"a.ZIP", "b.sqlite", "c.bir"})
        fake.Add(QLatin1String(name), false, id, "x");
    useFake(fake);
    show(TBackupType::Restore);
    chooseDrive("StorageDropBoxSB");
    EXPECT_EQ(oauth.Opened.size(), 1);
    EXPECT_EQ(frame->PathLabel->text(), Translate(QStringLiteral("LoginOk")) + Translate(QStringLiteral("StorageDropBox")));
    EXPECT_EQ(listed(), QStringList({"a.ZIP", "b.sqlite"}));
    EXPECT_EQ(fake.Creates(), 0);

    // The tokens are kept: the import lists without a second sign-in.
    show(TBackupType::Import);
    chooseDrive("StorageDropBoxSB");
    EXPECT_EQ(oauth.Opened.size(), 1);
    EXPECT_EQ(listed(), QStringList{"c.bir"});
}

// The import's words about full backups beside it belong to the local
// folder: a drive with no exchange archive says the plain words, in the list
// and on ✓.
TEST_F(AppBackupDrive, AnEmptyDriveImportSaysThePlainWords)
{
    const QString kind = VadFormat(Translate(QStringLiteral("ImportListsExchangeOnly")), {Translate(QStringLiteral("MenuRestore"))});
    writeFile(BackupPath + QStringLiteral("20260307.zip"), "x");
    apptest::TFakeDrive fake(TDriveKind::DropBox);
    const QString id = fake.Add(QStringLiteral("DidIriz"), true);
    fake.Add(QStringLiteral("a.zip"), false, id, "x");
    useFake(fake);
    show(TBackupType::Import);
    ASSERT_EQ(frame->NoFileLabel->text(), kind);
    chooseDrive("StorageDropBoxSB");
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_TRUE(frame->NoFileLabel->isVisible());
    EXPECT_NE(frame->NoFileLabel->text().toStdString(), kind.toStdString());
    clickOk();
    EXPECT_EQ(message().toStdString(), Translate(QStringLiteral("NoBackupFile")).toStdString());
    dismiss();
}

TEST_F(AppBackupDrive, BackupToANewDriveThenRestore)
{
    apptest::TFakeDrive fake(TDriveKind::GoogleDrive);
    useFake(fake);
    exec(QStringLiteral("INSERT INTO Bir (tName) VALUES ('Ann')"));
    soft->SysOp->BackupItem = {true, false, false};
    soft->SysOp->LastBirModify = true;
    soft->SysOp->LastBackupDate = 0;

    show(TBackupType::Backup);
    chooseDrive("StorageGDriveSB");
    EXPECT_EQ(fake.Creates(), 1) << "the first backup creates the folder";
    clickOk();
    ASSERT_TRUE(waitMessage());
    EXPECT_EQ(message(), Translate(QStringLiteral("BackupOk")) + u'\n' + Translate(QStringLiteral("StorageGDrive")) +
                             QStringLiteral("\\DidIriz\\20260307.zip"));
    const apptest::TFakeDrive::TNode *folder = fake.Find(QStringLiteral("DidIriz"), QString());
    ASSERT_TRUE(folder);
    const apptest::TFakeDrive::TNode *zip = fake.Find(QStringLiteral("20260307.zip"), folder->Id);
    ASSERT_TRUE(zip);
    EXPECT_FALSE(soft->SysOp->LastBirModify);
    EXPECT_EQ(soft->SysOp->LastBackupDate, QDate(1899, 12, 30).daysTo(QDate(2026, 3, 7)));
    EXPECT_FALSE(QFile::exists(TempPath + QStringLiteral("20260307.zip"))) << "nothing staged is left";
    dismiss();
    EXPECT_EQ(closed, 1);

    // The second showing finds the folder; the restore brings Ann back.
    exec(QStringLiteral("DELETE FROM Bir WHERE tName='Ann'"));
    show(TBackupType::Restore);
    chooseDrive("StorageGDriveSB");
    EXPECT_EQ(fake.Creates(), 1);
    EXPECT_EQ(listed(), QStringList{"20260307.zip"});
    clickOk();
    ASSERT_TRUE(waitMessage());
    EXPECT_EQ(message(), Translate(QStringLiteral("RestoreOk")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE tName='Ann'")), 1);
    dismiss();
}

TEST_F(AppBackupDrive, AnErrorPageNeverBecomesTheDatabase)
{
    apptest::TFakeDrive fake(TDriveKind::OneDrive);
    const QString id = fake.Add(QStringLiteral("DidIriz"), true);
    fake.Add(QStringLiteral("b.sqlite"), false, id, "<html><body>Service unavailable</body></html>");
    useFake(fake);
    exec(QStringLiteral("INSERT INTO Bir (tName) VALUES ('Keep')"));
    soft->SysOp->BackupItem = {true, false, false};
    show(TBackupType::Restore);
    chooseDrive("StorageOneDriveSB");
    ASSERT_EQ(listed(), QStringList{"b.sqlite"});
    clickOk();
    ASSERT_TRUE(waitMessage());
    EXPECT_TRUE(message().startsWith(Translate(QStringLiteral("RestoreError")))) << message().toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE tName='Keep'")), 1);
    EXPECT_FALSE(QFile::exists(TempPath + QStringLiteral("b.sqlite")));
}

TEST_F(AppBackupDrive, FailuresSayUpdateErrorOrNoPath)
{
    apptest::TFakeDrive fake(TDriveKind::DropBox);
    useFake(fake);
    soft->SysOp->BackupItem = {true, false, false};
    soft->SysOp->LastBirModify = true;

    // The upload is refused by the server: the backup does not count.
    show(TBackupType::Backup);
    chooseDrive("StorageDropBoxSB");
    fake.FailStatus = 500;
    clickOk();
    ASSERT_TRUE(waitMessage());
    EXPECT_EQ(message(), Translate(QStringLiteral("UpdateError")));
    EXPECT_TRUE(soft->SysOp->LastBirModify);
    dismiss();
    EXPECT_EQ(closed, 1);

    // The sign-in fails: said at once, and a backup then has no folder to go to.
    fake.FailStatus = 0;
    QFile::remove(BackupPath + DriveTokenFileName(TDriveKind::DropBox));
    oauth.TokenStatus = 400;
    show(TBackupType::Backup);
    chooseDrive("StorageDropBoxSB");
    EXPECT_EQ(message(), Translate(QStringLiteral("UpdateError")));
    dismiss();
    EXPECT_EQ(closed, 0);
    clickOk();
    ASSERT_TRUE(waitMessage());
    EXPECT_EQ(message(), Translate(QStringLiteral("NoPath")));
    EXPECT_TRUE(soft->SysOp->LastBirModify);
    dismiss();
    EXPECT_EQ(closed, 1);
}

TEST_F(AppBackupDrive, DeleteOnTheDrive)
{
    apptest::TFakeDrive fake(TDriveKind::GoogleDrive);
    const QString id = fake.Add(QStringLiteral("DidIriz"), true);
    fake.Add(QStringLiteral("a.zip"), false, id, "x");
    fake.Add(QStringLiteral("b.zip"), false, id, "y");
    useFake(fake);
    show(TBackupType::Restore);
    chooseDrive("StorageGDriveSB");
    ASSERT_EQ(listed(), QStringList({"a.zip", "b.zip"}));
    ASSERT_EQ(frame->RestoreFileListView->currentItem()->text(), QStringLiteral("b.zip"));
    QTest::mouseClick(frame->RestoreDelSB, Qt::LeftButton);
    ASSERT_TRUE(waitMessage());
    EXPECT_EQ(message(), Translate(QStringLiteral("DeleteOk")) + QStringLiteral("b.zip"));
    EXPECT_EQ(listed(), QStringList{"a.zip"});
    EXPECT_EQ(fake.Names(id), QStringList{"a.zip"});
    dismiss();
    EXPECT_EQ(closed, 0);
}

TEST_F(AppBackupDrive, SignInInProgressHoldsTheButtonsUntilCancel)
{
    apptest::TFakeDrive fake(TDriveKind::GoogleDrive);
    useFake(fake);
    // The user never finishes in the browser.
    frame->DriveOpenBrowser = [this](const QUrl &Url) { oauth.Opened << Url; };
    show(TBackupType::Restore);
    QTest::mouseClick(button("StorageGDriveSB"), Qt::LeftButton);
    ASSERT_TRUE(apptest::WaitFor([this] { return !oauth.Opened.isEmpty(); }));
    EXPECT_TRUE(frame->NowEdit);
    EXPECT_EQ(frame->PathLabel->text(), Translate(QStringLiteral("Login")));
    QTest::mouseClick(button("StorageSDCardSB"), Qt::LeftButton);
    EXPECT_EQ(frame->NowStorageType, 3) << "the storage buttons wait for the sign-in";

    const QUrl redirect(QUrlQuery(oauth.Opened.first()).queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
    ASSERT_GT(redirect.port(), 0);
    QTest::mouseClick(frame->CancelButton, Qt::LeftButton);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(frame->NowEdit);
    // Cancel ends the sign-in: nothing listens for the redirect any more, once
    // the closed screen's timers have run too.
    ASSERT_TRUE(testutil::letFrameTimersRun());
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, quint16(redirect.port()));
    EXPECT_FALSE(probe.waitForConnected(500));
}

// Backup/ and tmp/ of a program folder that other users may write, with a
// link another user planted at the name the drive's sign-in keeps its tokens
// under, or at the name a restore downloads the archive to: to a private file
// of the runner, or to a name in the runner's private folder that does not
// exist yet. The sign-in and the restore work; what the link leads to is
// never written (bytes and time kept, nothing made), and the link goes as
// itself.
TEST_F(AppBackupDrive, LinksPlantedInASharedProgramFolderAreNeverWrittenThrough)
{
    enum TStep { SignIn, Restore };
    const struct {
        const char *what;
        TStep step;
        bool targetExists;
        mode_t folderMode;
    } cases[] = {
        {"the token file, to a private file", SignIn, true, 0777},
        {"the token file, to a missing file", SignIn, false, 0777},
        {"the token file, in a sticky folder", SignIn, true, 01777},
        {"the downloaded archive, to a private file", Restore, true, 0777},
        {"the downloaded archive, to a missing file", Restore, false, 0777},
    };
    const QByteArray records = recordsWith(QStringLiteral("Ann"));
    soft->SysOp->BackupItem = {true, false, false};
    const passwd *other = ::getpwnam("nobody");
    apptest::TFakeDrive fake(TDriveKind::DropBox);
    fake.Add(QStringLiteral("b.sqlite"), false, fake.Add(QStringLiteral("DidIriz"), true), records);
    useFake(fake);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(BackupPath + DriveTokenFileName(TDriveKind::DropBox));
        for (const QString &d : {BackupPath, TempPath})
            ASSERT_EQ(::chmod(QFile::encodeName(d).constData(), c.folderMode), 0);
        QTemporaryDir runner;
        ASSERT_EQ(::chmod(QFile::encodeName(runner.path()).constData(), 0700), 0);
        const QString target = runner.filePath(QStringLiteral("private.txt"));
        if (c.targetExists) {
            ASSERT_TRUE(testutil::writeFile(target, "the runner's own words\n"));
            ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
        }
        const QString name = c.step == SignIn ? BackupPath + DriveTokenFileName(TDriveKind::DropBox)
                                              : TempPath + QStringLiteral("b.sqlite");
        ASSERT_TRUE(QFile::link(target, name));
        if (other)
            ::lchown(QFile::encodeName(name).constData(), other->pw_uid, other->pw_gid);
        const auto before = apptest::folderState(runner.path());

        show(TBackupType::Restore);
        chooseDrive("StorageDropBoxSB");
        ASSERT_EQ(listed(), QStringList{"b.sqlite"});
        if (c.step == SignIn) {
            struct stat st {};
            ASSERT_EQ(::lstat(QFile::encodeName(name).constData(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(st.st_mode & 0777, 0600u);
            TDriveTokens tokens;
            EXPECT_TRUE(LoadDriveTokens(name, tokens) && !tokens.Access.isEmpty());
            QTest::mouseClick(frame->CancelButton, Qt::LeftButton);
        } else {
            clickOk();
            ASSERT_TRUE(waitMessage());
            EXPECT_EQ(message(), Translate(QStringLiteral("RestoreOk")));
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE tName='Ann'")), 1);
            EXPECT_TRUE(QFileInfo(name).isSymLink()) << "the other user's link stays as itself";
            dismiss();
            exec(QStringLiteral("DELETE FROM Bir WHERE tName='Ann'"));
        }
        EXPECT_EQ(apptest::folderChanges(before, apptest::folderState(runner.path())), "");
        QFile::remove(name);
    }
}

// "<tmp/ folder>\n<file for what the child saw>\n<file of the drive's
// archive>" for the child that restores from a drive through the program's tmp/.
constexpr char kDriveSharedTmpEnv[] = "VELMORA_DRIVE_SHARED_TMP_CHILD";

// The child: b.sqlite restored from the drive, the program's temporary
// folder the one given; what it saw written (sharedTmpSaid).
TEST_F(AppBackupDrive, SharedTmpChild)
{
    const QStringList spec = QString::fromUtf8(qgetenv(kDriveSharedTmpEnv)).split(u'\n');
    if (spec.size() != 3)
        GTEST_SKIP() << "runs as the child of the shared tmp/ test only";
    TempPath = spec[0];
    apptest::TFakeDrive fake(TDriveKind::DropBox);
    fake.Add(QStringLiteral("b.sqlite"), false, fake.Add(QStringLiteral("DidIriz"), true), testutil::readFile(spec[2]));
    useFake(fake);
    soft->SysOp->BackupItem = {true, false, false};
    show(TBackupType::Restore);
    chooseDrive("StorageDropBoxSB");
    ASSERT_EQ(listed(), QStringList{"b.sqlite"});
    clickOk();
    ASSERT_TRUE(waitMessage());
    testutil::writeFile(spec[1], sharedTmpSaid(message(), soft->VadDB->VadBirDB->Database()));
}

// A program folder whose tmp/ another user made for all to write (sticky or
// not), where that user has put records of theirs (Eve) at the name of the
// archive downloaded from the drive, and puts them there again as the runner
// opens that name to restore. The records restored are the downloaded ones.
TEST_F(AppBackupDrive, TheArchiveRestoredIsTheOneDownloaded)
{
    if (!apptest::runningAsRoot())
        GTEST_SKIP() << "needs root to play the other user";
    expectTheDownloadRestored(QStringLiteral("AppBackupDrive.SharedTmpChild"), kDriveSharedTmpEnv,
                              QStringLiteral("b.sqlite"), recordsWith(QStringLiteral("Ann")),
                              recordsWith(QStringLiteral("Eve")));
}

// "<tmp/ folder>\n<file for what the child saw>" for the child that backs up
// to a drive through the program's tmp/.
constexpr char kDriveUploadTmpEnv[] = "VELMORA_DRIVE_UPLOAD_TMP_CHILD";

// The child: the records (Ann among them) backed up to Google Drive, the
// program's temporary folder the one given; what the drive received written
// (sharedTmpUploadSaid).
TEST_F(AppBackupDrive, SharedTmpUploadChild)
{
    const QStringList spec = QString::fromUtf8(qgetenv(kDriveUploadTmpEnv)).split(u'\n');
    if (spec.size() != 2)
        GTEST_SKIP() << "runs as the child of the shared tmp/ upload test only";
    TempPath = spec[0];
    apptest::TFakeDrive fake(TDriveKind::GoogleDrive);
    useFake(fake);
    exec(QStringLiteral("INSERT INTO Bir (tName) VALUES ('Ann')"));
    soft->SysOp->BackupItem = {true, false, false};
    show(TBackupType::Backup);
    chooseDrive("StorageGDriveSB");
    clickOk();
    ASSERT_TRUE(waitMessage());
    const apptest::TFakeDrive::TNode *folder = fake.Find(QStringLiteral("DidIriz"), QString());
    const apptest::TFakeDrive::TNode *zip = folder ? fake.Find(QStringLiteral("20260307.zip"), folder->Id) : nullptr;
    writeFile(spec[1], sharedTmpUploadSaid(message(), Translate(QStringLiteral("BackupOk")),
                                           zip ? zip->Data : QByteArray(), dir.path()));
}

// A program folder whose tmp/ another user made for all to write (sticky or
// not), where that user has put an archive of theirs (Eve) at the name the
// backup is uploaded under, and puts it there again as the runner opens that
// name. The drive receives the archive the backup wrote.
TEST_F(AppBackupDrive, TheArchiveUploadedIsTheOneWritten)
{
    if (!apptest::runningAsRoot())
        GTEST_SKIP() << "needs root to play the other user";
    const QString theirs = dir.filePath(QStringLiteral("theirs.zip"));
    writeZip(theirs, {{QStringLiteral("VadBir.sqlite"), recordsWith(QStringLiteral("Eve"))}});
    expectTheBackupUploaded(QStringLiteral("AppBackupDrive.SharedTmpUploadChild"), kDriveUploadTmpEnv,
                            QStringLiteral("20260307.zip"), readFile(theirs));
}

} // namespace
