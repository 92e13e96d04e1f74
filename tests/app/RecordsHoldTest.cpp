// A documents folder the user may write but not list, with the lock's name
// stuck: whatever puts a new records file at the name while the program runs
// (a restore, the start finishing or undoing a cut one, the set-aside of a
// file that is no database, the conversion of an older store), a second
// log-in of the user still says the program runs and stops.
#include "BackupTestUtil.h"
#include "foundation/ProgramFolderPaths.h"
#include "foundation/ConstsFolders.h"
#include "foundation/HeldFolder.h"
#include "ProgramChild.h"
#include "ShellTestEnv.h"

#include "app/SingleInstance.h"
#include "core/RestoreJournal.h"
#include "core/SoftSysOp.h"

#include <QtCore/QTemporaryDir>
#include <QtNetwork/QLocalSocket>
#include <QtTest/QTest>

#include <functional>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace recordshold {

using apptest::TProgramChild;
using apptest::TProgramFolder;
using backuptest::writeFile;
using backuptest::makeWorkFolder;

namespace {

const QString kBir = QStringLiteral("VadBir.sqlite");

ino_t inodeOf(const QString &File)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(File).constData(), &st) == 0 ? st.st_ino : 0;
}

QByteArray notADatabase() { return QByteArray("these are no records, only words\n").repeated(200); }

// A records store of the program's older kind (people keyed by "pk"), one person.
void makeOlderStore(const QString &File)
{
    sqlite3 *h = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(File).constData(), &h), SQLITE_OK);
    const int rc = sqlite3_exec(
        h,
        "CREATE TABLE Bir (pk INTEGER PRIMARY KEY AUTOINCREMENT, iGroup INTEGER, tMyName TEXT, iSurName INTEGER, "
        "iSex INTEGER, iYearMode INTEGER, iYear INTEGER, iMonth INTEGER, iDay INTEGER, iHour INTEGER, "
        "iMinute INTEGER, iEM INTEGER, iHourGood INTEGER, tMyMemo TEXT, iMyFG0 INTEGER, iMyFG1 INTEGER, "
        "iMyFG2 INTEGER, iMyFG3 INTEGER, iMyBgSUS0 INTEGER, iMyBgSUS1 INTEGER, iMyBgSUS2 INTEGER, "
        "iMyBgSUS3 INTEGER, iMyBgSUS4 INTEGER, iMyBgDU INTEGER, iMyGvMainGon INTEGER, tMyData TEXT);"
        "INSERT INTO Bir (iGroup,tMyName,iSurName,iSex,iYearMode,iYear,iMonth,iDay,iHour,iMinute,iEM,iHourGood,"
        "tMyMemo,iMyFG0,iMyFG1,iMyFG2,iMyFG3,iMyBgSUS0,iMyBgSUS1,iMyBgSUS2,iMyBgSUS3,iMyBgSUS4,iMyBgDU,"
        "iMyGvMainGon,tMyData) VALUES (0,'lin',1,1,1,1980,5,6,7,8,0,1,'',1,2,3,4,0,1,2,3,4,5,6,'');",
        nullptr, nullptr, nullptr);
    sqlite3_close(h);
    ASSERT_EQ(rc, SQLITE_OK);
}

// The records file of a restore cut short: the new one staged (a copy of the
// current records), the journal written, nothing moved yet.
void cutBeforeItsMoves(const QString &Doc)
{
    ASSERT_NO_FATAL_FAILURE(makeWorkFolder(Doc, QLatin1String(RestoreStagingName)));
    ASSERT_NO_FATAL_FAILURE(makeWorkFolder(Doc, QLatin1String(RestoreKeptName)));
    ASSERT_TRUE(QFile::copy(Doc + kBir, RestoreStagingDir(Doc) + kBir));
    writeFile(RestoreJournalFile(Doc), "VelmoraRestore 1\nforward\n%2Fhome%2Fold.zip\nVadBir.sqlite 1\n");
}

// Cut after the new records took the name: they fail the restore's check, so
// the start puts the user's own back.
void cutAfterItsMoves(const QString &Doc)
{
    ASSERT_NO_FATAL_FAILURE(makeWorkFolder(Doc, QLatin1String(RestoreStagingName)));
    ASSERT_NO_FATAL_FAILURE(makeWorkFolder(Doc, QLatin1String(RestoreKeptName)));
    ASSERT_TRUE(QFile::rename(Doc + kBir, RestoreKeptDir(Doc) + kBir));
    writeFile(Doc + kBir, notADatabase());
    writeFile(RestoreJournalFile(Doc), "VelmoraRestore 1\nforward\n%2Fhome%2Fold.zip\nVadBir.sqlite 1\n");
}

bool raisable(const QString &Home)
{
    QLocalSocket s;
    s.connectToServer(Home + QStringLiteral("/run/") + QFileInfo(TSingleInstance::ServerName(DocFolder())).fileName());
    return s.waitForConnected(5000);
}

// Root lists any folder: where the tests run as root the starts run as nobody.
const bool kAsNobody = apptest::runningAsRoot();

// The program folder's records made by a first start, Make run on them, a
// folder with a file in it at the lock's name, then the documents folder made
// one the user may write but not list (0300). The lock's name.
QString unlistedFolder(const TProgramFolder &Dir, const QString &Home, const std::function<void(const QString &Doc)> &Make)
{
    apptest::linkProgramInto(Dir.path());
    {
        TProgramChild made(Dir.path(), Home, 1);
        made.run();
        EXPECT_EQ(made.paintedPersons(), 30) << made.err().toStdString();
    }
    if (Make)
        Make(DocPath);
    const QString lock = TSingleInstance::FolderLockFile(DocFolder()).Words();
    EXPECT_TRUE(QDir().mkdir(lock));
    writeFile(lock + QStringLiteral("/inside"), "keep");
    if (kAsNobody) {
        // The runner's program folder, whose folders beside it are the runner's.
        TProgramChild::giveToNobody(Dir.path());
        QFile::setPermissions(Dir.path(), QFile::permissions(Dir.path()) | QFileDevice::ReadOther | QFileDevice::ExeOther);
        for (const char *sub : {"Documents", "tmp", "Backup"})
            TProgramChild::ownByNobody(Dir.path() + u'/' + QLatin1String(sub));
    }
    EXPECT_EQ(::chmod(QFile::encodeName(DocPath).constData(), 0300), 0);
    return lock;
}

// A second log-in of the user (a temporary folder of its own, no runtime
// folder, as su gives) starts on the folder: it says the program runs and
// stops.
void expectSecondStartKeptOut(const QString &ProgramDir, const QString &Home)
{
    TProgramChild second(ProgramDir, Home, 1, kAsNobody);
    second.setEnv(QStringLiteral("TMPDIR"), apptest::childTemp(Home));
    second.setEnv(QStringLiteral("XDG_RUNTIME_DIR"), QString());
    second.run();
    EXPECT_TRUE(second.endedWell()) << second.err().toStdString();
    EXPECT_EQ(second.paintedPersons(), -1) << second.out().toStdString();
    const QString running = apptest::textIn(TSysOp().LangID, "AlreadyRunning", {QDir::toNativeSeparators(DocPath)});
    EXPECT_TRUE(second.err().contains(running)) << second.err().toStdString();
}

} // namespace

// The start itself puts a new records file at the name before it opens them.
TEST(AppRecordsHold, ARecordsFileTheStartPutsInPlaceIsHeld)
{
    struct TCase {
        const char *Name;
        std::function<void(const QString &Doc)> Make;
    };
    const QList<TCase> cases{
        {"a cut restore the start finishes", cutBeforeItsMoves},
        {"a cut restore the start undoes", cutAfterItsMoves},
        {"records that are no database, set aside", [](const QString &Doc) { writeFile(Doc + kBir, notADatabase()); }},
        {"an older store, converted", [](const QString &Doc) {
             QFile::remove(Doc + kBir);
             makeOlderStore(Doc + kBir);
         }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TProgramFolder dir;
        QTemporaryDir home;
        const QString lock = unlistedFolder(dir, home.path(), c.Make);
        const ino_t before = inodeOf(DocPath + kBir);

        TProgramChild first(dir.path(), home.path(), 0, kAsNobody);
        first.start();
        // Its start said its notices (the lock's name among them): the records are open.
        const QString stuck = apptest::textIn(TSysOp().LangID, "LockStuck", {QDir::toNativeSeparators(lock)});
        ASSERT_TRUE(QTest::qWaitFor([&] { return first.finish(100) || first.err().contains(stuck); }, 120000));
        ASSERT_TRUE(first.running()) << first.err().toStdString();
        ASSERT_TRUE(raisable(home.path()));
        ASSERT_NE(inodeOf(DocPath + kBir), before) << "the records file was not replaced";

        expectSecondStartKeptOut(dir.path(), home.path());
        EXPECT_TRUE(first.running());
        first.kill();
        ::chmod(QFile::encodeName(DocPath).constData(), 0700);
    }
}

} // namespace recordshold
