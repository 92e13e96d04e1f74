// The update check against a fake maker's host on 127.0.0.1, the saving of an
// offered update, and the backup and birthday reminders.
#include "ShellTestEnv.h"
#include "foundation/ProgramFolderPaths.h"

#include "app/BackupFrame.h"
#include "app/MainForm.h"
#include "app/MainUpdate.h"
#include "app/PasswordFrame.h"
#include "core/Soft.h"
#include "core/SoftConsts.h"
#include "core/SoftSysOp.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FuncFiles.h"
#include "foundation/Lang.h"
#include "foundation/LocalHttpServer.h"
#include "foundation/VadFormat.h"
#include "ui/MessageBoxFrame.h"

#include <QtCore/QThreadPool>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <memory>

using apptest::TProgramFolder;

namespace {

// The update text is keyed by platform. Taking the key from the same table as the program lets
// these tests hold on whichever platform they run.
QString updPlatform() { return QString::fromLatin1(VadID[size_t(VadPlatformIndex())]); }

// Edits a newly made TSysOp and saves it as the options file. It must run before the window is
// built, since the running window has its own options object and does not see this one.
void updWriteOptions(const std::function<void(TSysOp &)> &Edit)
{
    TSysOp op;
    Edit(op);
    op.SaveToFile(TSysOp::SysOpSectPathFile(0));
}

// Gives the text of the message box on screen, or an empty string when the frame is missing,
// detached or hidden. Tests use the empty string as "nothing was said".
QString updBox(TMainForm &F)
{
    return F.MessageBoxFrame && F.MessageBoxFrame->IsAttached() && F.MessageBoxFrame->isVisible()
               ? F.MessageBoxFrame->CaptionLabel->text()
               : QString();
}

// The same dialog frame serves several questions, so being attached is not enough; Tag 11 tells
// the update offer from the others.
bool updOfferShown(TMainForm &F)
{
    return F.MessageDlgFrame && F.MessageDlgFrame->IsAttached() && F.MessageDlgFrame->Tag == 11;
}

using TUpdFakeHost = apptest::TFakeMakerHost;

// Starts the window with a given running version and waits for the check's answer.
std::unique_ptr<TMainForm> updStartChecked(const QString &Running)
{
    auto f = std::make_unique<TMainForm>();
    // Set before the window is shown, because the check begins during the start and compares the
    // host's version with this one.
    f->RunningVersion = Running;
    // The test runs the first-run step itself: the show starts its timer, which
    // a slow exposure must not let run it too.
    f->show();
    f->FirstRunTimer->stop();
    EXPECT_TRUE(testutil::waitExposed(f.get()));
    f->FirstRunTimerTimer();
    // The counter goes up for failed answers too: the 404 and 500 rows of the version test pass
    // through here. A caller can therefore take a missing offer as a decision, not as an answer
    // still on its way.
    EXPECT_TRUE(testutil::waitFor([&] { return f->UpdateChecksDone > 0; }));
    EXPECT_EQ(f->UpdateChecksDone, 1);
    return f;
}

void updExec(const QString &Sql)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("UpdateTest"));
        db.setDatabaseName(DocPath + QStringLiteral("VadBir.sqlite"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(Sql)) << Sql.toStdString();
    }
    // Runs after the block above has destroyed the connection's handles; Qt complains about a
    // connection removed while it is still in use.
    QSqlDatabase::removeDatabase(QStringLiteral("UpdateTest"));
}

} // namespace

// Each row starts a fresh window against a host with one prepared answer and compares whether the
// offer appears.
TEST(AppUpdate, OfferFollowsTheVersionOrder)
{
    struct Case {
        const char *running;
        int status;
        QString text;
        bool offered;
    };
    const QString p = updPlatform();
    // Versions are ordered number by number: 2.1.10 is newer than 2.1.9, although as text it would
    // sort before it. No offer comes for an equal or older version, lines of other platforms, a
    // part that is no number, an empty answer or an error status, even when the body would be
    // fine.
    const Case cases[] = {
        {"2.1.8", 200, p + QStringLiteral("=2.1.9\n"), true},
        {"2.1.9", 200, p + QStringLiteral("=2.1.10\n"), true},
        {"2.1.10", 200, p + QStringLiteral("=2.1.9\n"), false},
        {"2.1.9", 200, p + QStringLiteral("=2.1.9\n"), false},
        {"2.1.8", 200, QStringLiteral("Q=2.1.9\nX=3.0.0\n"), false},
        {"2.1.8", 200, p + QStringLiteral("=2.1.x\n"), false},
        {"2.1.8", 200, QString(), false},
        {"2.1.8", 404, p + QStringLiteral("=2.1.9\n"), false},
        {"2.1.8", 500, p + QStringLiteral("=2.1.9\n"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(c.running)).arg(c.status).arg(c.text).toStdString());
        TProgramFolder dir;
        TUpdFakeHost host;
        host.server.route(URLData[udUpdateInf], c.status, c.text.toUtf8());
        auto f = updStartChecked(QString::fromLatin1(c.running));
        EXPECT_EQ(updOfferShown(*f), c.offered);
        if (c.offered)
            EXPECT_TRUE(f->MessageDlgFrame->CaptionLabel->text().contains(QStringLiteral("v2.1.")));
        EXPECT_TRUE(f->isVisible());
    }
}

TEST(AppUpdate, AgreedDayAndUnconfiguredHostAskNothing)
{
    TProgramFolder dir;
    {
        // Hosts under ".example" count as none: no request at all.
        apptest::TNetworkGuard guard;
        // Built by hand, because updStartChecked waits for a finished check and here none may take
        // place.
        auto f = std::make_unique<TMainForm>();
        f->show();
        f->FirstRunTimerTimer();
        // Leaves 200 ms for a request that should not happen; checking straight after the start
        // could be too early to see one.
        ASSERT_TRUE(testutil::letTimersRun(200));
        EXPECT_EQ(f->UpdateChecksDone, 0);
        EXPECT_TRUE(guard.hosts().isEmpty());
    }
    TUpdFakeHost host;
    host.server.route(URLData[udUpdateInf], 200, (updPlatform() + QStringLiteral("=9.0.0\n")).toUtf8());
    // The day is stored as a count from 30 December 1899, so 2 January 1900 would be 3. With
    // today's number the offer stays away although 9.0.0 is newer than 2.1.8; the check itself
    // still runs.
    updWriteOptions([](TSysOp &op) { op.SoftAgree[3] = int(QDate(1899, 12, 30).daysTo(QDate::currentDate())); });
    auto f = updStartChecked(QStringLiteral("2.1.8"));
    EXPECT_FALSE(updOfferShown(*f));
}

TEST(AppUpdate, OfferWaitsForTheLock)
{
    TProgramFolder dir;
    TUpdFakeHost host;
    host.server.route(URLData[udUpdateInf], 200, (updPlatform() + QStringLiteral("=2.1.9\n")).toUtf8());
    updWriteOptions([](TSysOp &op) { op.SetPassword(QStringLiteral("2468")); });
    auto f = updStartChecked(QStringLiteral("2.1.8"));
    // The host has already answered at this point, so it is the lock that holds the offer back.
    // After the right password it must be there at once, without a second check.
    EXPECT_FALSE(updOfferShown(*f));
    QTest::keyClicks(f->PasswordFrame->PasswordEdit1, QStringLiteral("2468"));
    QTest::keyClick(f->PasswordFrame->PasswordEdit1, Qt::Key_Return);
    EXPECT_TRUE(f->PasswordOk);
    EXPECT_TRUE(updOfferShown(*f));
}

TEST(AppUpdate, SavedOnlyWholeAndMatchingNeverRun)
{
    // The body is 70003 bytes long, and the digest is computed from exactly these bytes. The rows
    // below spoil one side or the other.
    const QByteArray body = QByteArray(70000, 'u') + "end";
    const QByteArray sha = QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex();
    struct Case {
        const char *name;
        int status;
        QByteArray served;
        QByteArray sha256;
        // A value of -1 leaves the Size line out of the answer.
        qint64 size;
        bool kept;
    };
    // The error row serves the right bytes under status 500, so the status alone must reject them.
    // The mismatch row sends one byte more and names no size, which leaves the digest to catch it.
    // The short row sends 100 of 70003 bytes.
    const Case cases[] = {
        {"whole", 200, body, sha, body.size(), true},
        {"error status", 500, body, sha, body.size(), false},
        {"hash mismatch", 200, body + "x", sha, -1, false},
        {"short body", 200, body.left(100), sha, body.size(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TProgramFolder dir;
        QTemporaryDir downloads;
        // Points the downloads at a temporary folder, so the file count below sees just what this
        // round left there.
        DownloadPath = downloads.path() + QLatin1Char('/');
        TUpdFakeHost host;
        QString text = updPlatform() + QStringLiteral("=2.1.9\n") + updPlatform() + QStringLiteral(".URL=") +
                       host.server.url(QStringLiteral("/files/VelmoraSetup-2.1.9.tar.gz")) + QLatin1Char('\n') +
                       updPlatform() + QStringLiteral(".Sha256=") + QString::fromLatin1(c.sha256) + QLatin1Char('\n');
        if (c.size > 0)
            text += updPlatform() + QStringLiteral(".Size=") + QString::number(c.size) + QLatin1Char('\n');
        host.server.route(URLData[udUpdateInf], 200, text.toUtf8());
        host.server.route(QStringLiteral("/files/VelmoraSetup-2.1.9.tar.gz"), c.status, c.served);
        auto f = updStartChecked(QStringLiteral("2.1.8"));
        ASSERT_TRUE(updOfferShown(*f));
        int started = 0;
        // Counts program starts instead of making them. The comma expression raises the counter
        // and then returns true, so the caller believes that the start worked.
        f->StartDetached = [&](const QString &, const QStringList &) { return ++started, true; };
        QString opened;
        f->OpenURL = [&](const QString &U) { return opened = U, true; };
        QTest::mouseClick(f->MessageDlgFrame->OkButton, Qt::LeftButton);
        EXPECT_TRUE(f->DownloadProgressBar->isVisible());
        // The counter reaches 1 for refused downloads as well, so the wait ends in every row and
        // the outcome is read afterwards.
        ASSERT_TRUE(QTest::qWaitFor([&] { return f->UpdateDownloadsDone == 1; }, 30000));
        EXPECT_FALSE(f->DownloadProgressBar->isVisible());
        const QString file = downloads.path() + QStringLiteral("/VelmoraSetup-2.1.9.tar.gz");
        EXPECT_EQ(QFileInfo::exists(file), c.kept);
        // Hidden files are counted too, so that a partial file left under another name would be
        // found. A kept download leaves one file, a refused one none.
        EXPECT_EQ(QDir(downloads.path()).entryList(QDir::Files | QDir::Hidden).size(), c.kept ? 1 : 0);
        if (c.kept) {
            QFile saved(file);
            ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
            EXPECT_EQ(saved.readAll(), body);
            EXPECT_EQ(updBox(*f), VadFormat(Translate(QStringLiteral("UpdateSaved")), {file}));
        } else {
            EXPECT_EQ(updBox(*f), Translate(QStringLiteral("UpdateError")));
        }
        EXPECT_EQ(started, 0);
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_TRUE(f->isVisible());
    }
}

TEST(AppUpdate, OfferWithoutDigestOpensTheDownloadPage)
{
    TProgramFolder dir;
    TUpdFakeHost host;
    host.server.route(URLData[udUpdateInf], 200,
                      (updPlatform() + QStringLiteral("=2.1.9\n") + updPlatform() + QStringLiteral(".URL=") +
                       host.server.url(QStringLiteral("/files/a.bin")))
                          .toUtf8());
    // The answer names a file but no digest, so nothing could prove the download whole.
    auto f = updStartChecked(QStringLiteral("2.1.8"));
    ASSERT_TRUE(updOfferShown(*f));
    QString opened;
    f->OpenURL = [&](const QString &U) { return opened = U, true; };
    QTest::mouseClick(f->MessageDlgFrame->OkButton, Qt::LeftButton);
    EXPECT_EQ(opened, host.server.url(QStringLiteral("/soft/download/")));
    // No reply object means that no download was begun; the button led to the download page
    // instead.
    EXPECT_EQ(f->UpdateReply, nullptr);
}

TEST(AppUpdate, ParseUpdateInfoTakesOnlyThePlatformsLines)
{
    // For platform L, the W line is another platform's, the blanks around key and value are
    // trimmed, and the last two lines lack an equals sign or a key and change nothing. What
    // remains is version 2.1.10 and size 12.
    const QStringList lines = {QStringLiteral("W=9.9.9"), QStringLiteral("L = 2.1.10 "), QStringLiteral("L.Size=12"),
                               QStringLiteral("L.Sha256=zz"), QStringLiteral("garbage"), QStringLiteral("=1.0")};
    const TUpdateOffer o = ParseUpdateInfo(lines, QStringLiteral("L"));
    EXPECT_EQ(o.Version, QStringLiteral("2.1.10"));
    EXPECT_EQ(o.Size, 12);
    EXPECT_TRUE(o.Sha256.isEmpty()) << "a digest that is no hex text is dropped";
    EXPECT_TRUE(ParseUpdateInfo({QStringLiteral("L=v2")}, QStringLiteral("L")).Version.isEmpty());
}

TEST(AppReminders, BackupReminderOnceAndNotOverTheLock)
{
    TProgramFolder dir;
    apptest::TNetworkGuard guard;
    // First start makes the record database.
    {
        // A first run creates the record database, whose file time the second run needs. The block
        // closes and destroys this window before the options and the file are changed.
        auto f = std::make_unique<TMainForm>();
        f->show();
        f->FirstRunTimerTimer();
        ASSERT_TRUE(testutil::letTimersRun(100));
        f->close();
    }
    const QString dbFile = DocPath + QStringLiteral("VadBir.sqlite");
    ASSERT_TRUE(QFileInfo::exists(dbFile));
    const QDateTime changed = QDateTime::currentDateTime();
    updWriteOptions([&](TSysOp &op) {
        op.BackupRemind = 3;
        op.LastBirModify = true;
        // Puts the last backup one day back, which is the number the reminder text must name
        // further down.
        op.LastBackupDate = int(QDate(1899, 12, 30).daysTo(changed.date())) - 1;
        op.SetPassword(QStringLiteral("2468"));
    });
    {
        QFile db(dbFile);
        ASSERT_TRUE(db.open(QIODevice::ReadWrite));
        // Sets the database's change time to today, later than the backup day, so there is
        // something to back up.
        ASSERT_TRUE(db.setFileTime(changed, QFileDevice::FileModificationTime));
    }
    auto f = std::make_unique<TMainForm>();
    f->show();
    f->FirstRunTimerTimer();
    // Not while the lock waits, even when the window comes to the front.
    f->ForegroundUpdate();
    EXPECT_FALSE(f->BackupRemindFrame && f->BackupRemindFrame->IsAttached());
    QTest::keyClicks(f->PasswordFrame->PasswordEdit1, QStringLiteral("2468"));
    QTest::keyClick(f->PasswordFrame->PasswordEdit1, Qt::Key_Return);
    // Unlocking shows the reminder directly; no timer has to run in between.
    ASSERT_TRUE(f->BackupRemindFrame && f->BackupRemindFrame->IsAttached());
    EXPECT_EQ(f->BackupRemindFrame->CaptionLabel->text(),
              VadFormat(Translate(QStringLiteral("BackupRemind")), {1}));
    QTest::mouseClick(f->BackupRemindFrame->NoButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f->BackupRemindFrame->IsAttached(); }, 30000));
    EXPECT_FALSE(f->BackupFrame && f->BackupFrame->IsAttached());
    // "No" does not bring it back in this run.
    f->ForegroundUpdate();
    EXPECT_FALSE(f->BackupRemindFrame->IsAttached());
    EXPECT_TRUE(guard.hosts().isEmpty()) << "the reminder asks no network";

    // Yes opens the backup screen (the next run).
    f->ShowBackupMsg = false;
    f->FirstRegDownload();
    ASSERT_TRUE(f->BackupRemindFrame->IsAttached());
    QTest::mouseClick(f->BackupRemindFrame->YesButton, Qt::LeftButton);
    ASSERT_NE(f->BackupFrame, nullptr);
    EXPECT_TRUE(f->BackupFrame->IsAttached());
    EXPECT_EQ(f->BackupFrame->BackupType, TBackupType::Backup);
}

TEST(AppReminders, BackupReminderNeedsChangesAndTheInterval)
{
    TProgramFolder dir;
    {
        auto f = std::make_unique<TMainForm>();
        f->show();
        f->FirstRunTimerTimer();
        ASSERT_TRUE(testutil::letTimersRun(100));
        f->close();
    }
    const QDate today = QDate::currentDate();
    struct Case {
        int remind;
        bool modified;
        int daysAgo;
        bool shown;
    };
    // Setting 1 is due after 7 days, so 6 days stay silent and 7 do not. Setting 3 showed its
    // reminder after one day in the test above and stays silent here on the day of the backup
    // itself.
    const Case cases[] = {
        {3, false, 5, false}, // nothing changed since the backup
        {0, true, 30, false}, // reminder off
        {1, true, 6, false},  // 7 days
        {1, true, 7, true},
        {2, true, 3, true},
        {3, true, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.remind).arg(c.modified).arg(c.daysAgo).toStdString());
        updWriteOptions([&](TSysOp &op) {
            op.BackupRemind = c.remind;
            op.LastBirModify = c.modified;
            op.LastBackupDate = int(QDate(1899, 12, 30).daysTo(today)) - c.daysAgo;
        });
        QFile db(DocPath + QStringLiteral("VadBir.sqlite"));
        ASSERT_TRUE(db.open(QIODevice::ReadWrite));
        ASSERT_TRUE(db.setFileTime(QDateTime(today, QTime(12, 0)), QFileDevice::FileModificationTime));
        // Closed here so that the test holds no handle on the file when the window opens the
        // database.
        db.close();
        auto f = std::make_unique<TMainForm>();
        f->show();
        f->FirstRunTimerTimer();
        EXPECT_EQ(f->BackupRemindFrame && f->BackupRemindFrame->IsAttached(), c.shown);
    }
}

TEST(AppReminders, BirthdayCountWrapsOverTheYearEnd)
{
    TProgramFolder dir;
    updWriteOptions([](TSysOp &op) {
        // Off in the file, so that the count under test is the one the test starts itself, after
        // the birthdays have been prepared.
        op.BirRemind = 0;
        op.FindYearDays = 30;
    });
    auto f = std::make_unique<TMainForm>();
    // Fixes the clock at 20 December, day 355 on the 366-day scale. Thirty days on is 385, which
    // wraps to day 19 of the next year: days 360 and 5 fall inside, day 92 outside.
    f->Now = [] { return QDateTime(QDate(2026, 12, 20), QTime(9, 0)); };
    f->show();
    f->FirstRunTimerTimer();
    // Days of the year on the 366-day scale: 5 January, 25 December, 1 April.
    updExec(QStringLiteral("UPDATE Bir SET iYearDays=92"));
    // All rows were first put on day 92, so these two statements alone decide the count: two rows
    // on day 5 and one on day 360 give the 3 in the message. The offset of 5 picks a row beyond
    // the first two.
    updExec(QStringLiteral("UPDATE Bir SET iYearDays=5 WHERE rowid IN (SELECT rowid FROM Bir LIMIT 2)"));
    updExec(QStringLiteral("UPDATE Bir SET iYearDays=360 WHERE rowid IN (SELECT rowid FROM Bir LIMIT 1 OFFSET 5)"));
    DidIriz1->SysOp->FindYearDays = 30;
    f->BirRemindTimer->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !updBox(*f).isEmpty(); }, 30000));
    EXPECT_EQ(updBox(*f), VadFormat(Translate(QStringLiteral("BirRemind")), {30, 3}));
    // The timer stops after its count, so closing the message does not bring it back.
    EXPECT_FALSE(f->BirRemindTimer->isActive());
    f->MessageBoxFrame->OkButtonClick();
    ASSERT_TRUE(testutil::waitDetached(f->MessageBoxFrame));
    EXPECT_TRUE(f->isVisible());

    // No birthday in the window: nothing shown.
    updExec(QStringLiteral("UPDATE Bir SET iYearDays=92"));
    f->BirRemindTimer->start();
    ASSERT_TRUE(testutil::waitFor([&] { return !f->BirRemindTimer->isActive(); })); // the count has run
    EXPECT_TRUE(updBox(*f).isEmpty());
}

TEST(AppUpdate, ClosingDuringTheDownloadKeepsNoFile)
{
    TProgramFolder dir;
    QTemporaryDir downloads;
    DownloadPath = downloads.path() + QLatin1Char('/');
    // The file comes from a slow server of its own, so the download is still running when the
    // window is destroyed.
    LocalHttpServer slow(LocalHttpServer::Mode::Trickle);
    TUpdFakeHost host;
    const QString p = updPlatform();
    // The digest is 64 times the letter a: well formed, so the offer leads to a download and not
    // to the download page.
    host.server.route(URLData[udUpdateInf], 200,
                      (p + QStringLiteral("=2.1.9\n") + p + QStringLiteral(".URL=") + slow.url(QStringLiteral("/f.bin")) +
                       QLatin1Char('\n') + p + QStringLiteral(".Sha256=") + QString(64, QLatin1Char('a')))
                          .toUtf8());
    auto f = updStartChecked(QStringLiteral("2.1.8"));
    ASSERT_TRUE(updOfferShown(*f));
    QTest::mouseClick(f->MessageDlgFrame->OkButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return slow.connections > 0; }, 30000));
    // The connection is seen from the server's side first; this wait makes sure that the window
    // also holds its reply, so the reset below really interrupts a download.
    ASSERT_TRUE(testutil::waitFor([&] { return f->UpdateReply != nullptr; }));
    f.reset();
    // Cleaning up may finish after the window is gone, so the folder is polled. Hidden files
    // count, because a partial file must not stay either.
    EXPECT_TRUE(testutil::waitFor([&] { return QDir(downloads.path()).entryList(QDir::Files | QDir::Hidden).isEmpty(); }));
}

// On a machine with one core Qt's global pool has one thread, and the window's
// painting waits on that pool: the check's download must not hold it.
TEST(AppUpdate, TheCheckAnswersWhenQtsPoolHasOneThread)
{
    QThreadPool *pool = QThreadPool::globalInstance();
    // The pool belongs to the whole process, so its size is saved and put back for the tests that
    // follow. The inner block ends the window and the host before that.
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    {
        TProgramFolder dir;
        TUpdFakeHost host;
        host.server.route(URLData[udUpdateInf], 200, (updPlatform() + QStringLiteral("=2.1.9\n")).toUtf8());
        auto f = updStartChecked(QStringLiteral("2.1.8"));
        EXPECT_TRUE(updOfferShown(*f));
    }
    pool->setMaxThreadCount(threads);
}
