// A database and SQLite's files beside it: a journal left hot by a writer
// that died is rolled back on its own file (also before a read-only check of
// a database from outside), a database moves alone or not at all, a set-aside
// takes its side files along, and side files without their database never
// meet another one.
#include "CoreTestUtil.h"
#include "common/ChildDeadline.h"
#include "core/DBBir.h"
#include "core/DBFiles.h"
#include "core/OutsideDB.h"
#include "foundation/FolderWriter.h"
#include "foundation/HeldFolder.h"
#include "foundation/VadFormat.h"
#include "foundation/Lang.h"
#include "core/VadDB.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using coretest::TFileDB;

namespace {

// The persons of File after an integrity check that passed; empty when it fails.
QByteArray rows(const QString &File)
{
    TFileDB db(File);
    if (db.value(QStringLiteral("PRAGMA integrity_check")).toString() != QStringLiteral("ok"))
        return {};
    const QStringList r = db.column(QStringLiteral("SELECT iKey||','||tName||','||tMemo FROM Bir ORDER BY iKey"));
    return QCryptographicHash::hash(r.join(u'\n').toUtf8(), QCryptographicHash::Sha256);
}

class CoreDBFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        file = dir.filePath(QStringLiteral("VadBir.sqlite"));
        coretest::MakeRecords(file, 170);
        before = rows(file);
        ASSERT_FALSE(before.isEmpty());
        coretest::DieInsideAWrite(file);
    }
    QTemporaryDir dir;
    QString file;
    QByteArray before;
};

TEST_F(CoreDBFiles, AHotJournalIsRolledBackOnItsOwnFile)
{
    EXPECT_TRUE(SettleDB(file));
    EXPECT_TRUE(DBSideFiles(file).isEmpty());
    EXPECT_EQ(rows(file), before);
}

// The check of a database from outside reads it read-only; it finds the
// persons as they were before the killed write, not a file it cannot read.
TEST_F(CoreDBFiles, TheOutsideCheckRollsAHotJournalBackFirst)
{
    QString detail;
    EXPECT_EQ(CheckOutsideDB(file, TOutsideKind::Records, QDeadlineTimer(OutsideDBTimeLimitMs), detail), TOutsideCheck::Ok)
        << detail.toStdString();
    EXPECT_TRUE(DBSideFiles(file).isEmpty());
    EXPECT_EQ(rows(file), before);
}

// A move takes the database alone, its journal rolled back where it stood:
// nothing is left beside the old name, and a database later put under that
// name opens whole.
TEST_F(CoreDBFiles, ADatabaseMovesWithoutLeavingItsJournalBehind)
{
    const QString to = dir.filePath(QStringLiteral("moved.sqlite"));
    QString error;
    ASSERT_TRUE(MoveDB(file, to, error)) << error.toStdString();
    EXPECT_TRUE(DBSideFiles(file).isEmpty());
    EXPECT_TRUE(DBSideFiles(to).isEmpty());
    EXPECT_EQ(rows(to), before);
    const QString other = dir.filePath(QStringLiteral("other.sqlite"));
    Create_VadBir_sqlite(other, true, true);
    const QByteArray otherRows = rows(other);
    ASSERT_TRUE(MoveDB(other, file, error)) << error.toStdString();
    EXPECT_EQ(rows(file), otherRows);
}

// A side file that cannot be settled (here a folder stands under the
// journal's name): the database does not move.
TEST_F(CoreDBFiles, ADatabaseWhoseJournalCannotBeSettledStays)
{
    ASSERT_TRUE(SettleDB(file));
    ASSERT_TRUE(QDir().mkpath(file + QStringLiteral("-journal")));
    const QString to = dir.filePath(QStringLiteral("moved.sqlite"));
    QString error;
    EXPECT_FALSE(MoveDB(file, to, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(file).isFile());
    EXPECT_FALSE(QFileInfo::exists(to));
}

// A set-aside goes under a name none of whose side files stand, and takes
// the side files along under that name.
TEST_F(CoreDBFiles, ASetAsideTakesItsSideFilesAlong)
{
    // A name taken by a side file alone is not free.
    QFile stray(dir.filePath(QStringLiteral("Aside.sqlite-wal")));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    // A side file left that no connection settles: a folder under the log's name.
    ASSERT_TRUE(QDir().mkpath(file + QStringLiteral("-shm")));
    const QString aside = SetAsideDB(file, QStringLiteral("Aside"));
    EXPECT_EQ(aside, dir.filePath(QStringLiteral("Aside_2.sqlite")));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(DBSideFiles(file).isEmpty());
    EXPECT_TRUE(QFileInfo(aside).isFile());
    EXPECT_TRUE(QFileInfo(aside + QStringLiteral("-shm")).isDir());
}

// Side files whose database is gone hold nothing: they go before another
// database takes the name; side files of a database that stands stay.
TEST_F(CoreDBFiles, SideFilesWithoutTheirDatabaseGoBeforeAnotherTakesTheName)
{
    const QString hot = file + QStringLiteral("-journal");
    const QString gone = dir.filePath(QStringLiteral("gone.sqlite"));
    ASSERT_TRUE(QFile::rename(hot, gone + QStringLiteral("-journal")));
    ASSERT_TRUE(QFile::copy(gone + QStringLiteral("-journal"), hot));
    EXPECT_TRUE(DropOrphanDBSides(file));
    EXPECT_TRUE(QFileInfo::exists(hot));
    const QString other = dir.filePath(QStringLiteral("other.sqlite"));
    Create_VadBir_sqlite(other, true, true);
    const QByteArray otherRows = rows(other);
    QString error;
    ASSERT_TRUE(MoveDB(other, gone, error)) << error.toStdString();
    EXPECT_TRUE(DBSideFiles(gone).isEmpty());
    EXPECT_EQ(rows(gone), otherRows);
    EXPECT_TRUE(RemoveDB(file));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(DBSideFiles(file).isEmpty());
}

// What stands at Path itself (a link not followed): its type bits, 0 when nothing.
mode_t entryType(const QString &Path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(Path).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// The names in Dir, hidden ones too.
QStringList namesIn(const QString &Dir)
{
    return QDir(Dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A side file that is no file at all (a pipe, which a read waits on for
// ever; a link; a folder): no connection opens the database while it stands,
// so nothing waits and nothing is followed; it is set aside as itself, then
// the hot journal beside the database is rolled back as ever.
TEST_F(CoreDBFiles, ASideFileThatIsNoFileIsSetAsideAsItself)
{
    // A wait on a pipe would hang: run in a child under the suite's wait.
    static const char kChild[] = "VELMORA_DBFILES_A_SIDE_FILE_THAT_IS_NO_FILE_IS_SET_ASIDE_AS_ITSELF";
    if (!testutil::inDeadlineChild(kChild)) {
        const std::string failed = testutil::childFails(kChild);
        EXPECT_TRUE(failed.empty()) << failed;
        return;
    }
    const QString outside = dir.filePath(QStringLiteral("outside"));
    QFile o(outside);
    ASSERT_TRUE(o.open(QIODevice::WriteOnly));
    o.write("outside");
    o.close();
    // The hot journal waits elsewhere while a pipe stands under its name.
    const QString journal = file + QStringLiteral("-journal"), shm = file + QStringLiteral("-shm");
    const QString hot = dir.filePath(QStringLiteral("hot"));
    ASSERT_TRUE(QFile::rename(journal, hot));
    ASSERT_EQ(::mkfifo(QFile::encodeName(journal).constData(), 0600), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(shm).constData()), 0);
    EXPECT_FALSE(SettleDB(file));
    EXPECT_EQ(entryType(journal), mode_t(S_IFIFO));
    const QList<std::pair<QString, QString>> moved = SetAsideOddDBSides(file);
    EXPECT_EQ(moved, (QList<std::pair<QString, QString>>{{journal, journal + QStringLiteral(".unusable")},
                                                         {shm, shm + QStringLiteral(".unusable")}}));
    EXPECT_EQ(entryType(journal + QStringLiteral(".unusable")), mode_t(S_IFIFO));
    EXPECT_EQ(entryType(shm + QStringLiteral(".unusable")), mode_t(S_IFLNK));
    ASSERT_TRUE(QFile::rename(hot, journal));
    EXPECT_TRUE(SettleDB(file));
    EXPECT_EQ(rows(file), before);
    QFile back(outside);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), QByteArray("outside"));
}

// A process that commits persons named Name to File in WAL mode and dies
// before the log is folded in: the log beside File is live.
void leaveLiveLog(const QString &File, const char *Name)
{
    const QByteArray name = QFile::encodeName(File);
    const QByteArray sql = QByteArray("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; "
                                      "UPDATE Bir SET tName='") + Name + "', tMemo=hex(randomblob(300));";
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        sqlite3 *h = nullptr;
        if (sqlite3_open_v2(name.constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
            sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr);
        std::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_GT(QFileInfo(File + QStringLiteral("-wal")).size(), 32);
}

// On a folder that takes no writes the side files are only read, and only
// where they are regular files: the file's own hot journal is copied and
// rolled back in the copy, which holds the persons as last saved whole; a
// link at the journal's or the log's name is never followed, though it leads
// to the hot journal or the live log of other records; a pipe is never
// opened. The copy holds none of the other records' persons, and the link and
// what it leads to stay as they were.
TEST_F(CoreDBFiles, APrivateCopyTakesSideFilesOnlyAsRegularFiles)
{
    // A wait on a pipe would hang: run in a child under the suite's wait.
    static const char kChild[] = "VELMORA_DBFILES_A_PRIVATE_COPY_TAKES_SIDE_FILES_ONLY_AS_REGULAR_FILES";
    if (!testutil::inDeadlineChild(kChild)) {
        const std::string failed = testutil::childFails(kChild);
        EXPECT_TRUE(failed.empty()) << failed;
        return;
    }
    struct TCase {
        const char *Name;
        const char *Side; // the file's own hot journal, or the side file linked; a pipe stands at the other
        const char *Pipe;
        bool Link;
    };
    for (const TCase &c : {TCase{"its own hot journal", "-journal", "-wal", false},
                           TCase{"a link to another hot journal", "-journal", "-wal", true},
                           TCase{"a link to another live log", "-wal", "-journal", true}}) {
        SCOPED_TRACE(c.Name);
        const QString side = file + QLatin1String(c.Side), pipe = file + QLatin1String(c.Pipe);
        QString target = side;
        if (c.Link) {
            ASSERT_TRUE(SettleDB(file));
            const QString other = dir.filePath(QStringLiteral("other%1.sqlite").arg(QLatin1String(c.Side)));
            coretest::MakeRecords(other, 170);
            if (qstrcmp(c.Side, "-journal") == 0)
                coretest::DieInsideAWrite(other);
            else
                leaveLiveLog(other, "other");
            target = other + QLatin1String(c.Side);
            ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(side).constData()), 0);
        }
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QFile t(target);
        ASSERT_TRUE(t.open(QIODevice::ReadOnly));
        const QByteArray targetBytes = t.readAll();
        t.close();
        const QString copy = dir.filePath(QStringLiteral("copy.sqlite"));
        QStringList odd;
        bool carried = c.Link;
        EXPECT_EQ(DBNeedsRollback(file), !c.Link);
        ASSERT_TRUE(SettledCopyOfDB(file, copy, odd, carried));
        EXPECT_EQ(rows(copy), before);
        EXPECT_EQ(carried, !c.Link);
        odd.sort();
        const QStringList odds = c.Link ? QStringList{file + QStringLiteral("-journal"), file + QStringLiteral("-wal")} : QStringList{pipe};
        EXPECT_EQ(odd, odds);
        EXPECT_EQ(entryType(side), c.Link ? mode_t(S_IFLNK) : mode_t(S_IFREG));
        ASSERT_TRUE(t.open(QIODevice::ReadOnly));
        EXPECT_EQ(t.readAll(), targetBytes);
        t.close();
        RemoveDB(copy);
        if (c.Link)
            ::unlink(QFile::encodeName(side).constData());
        ::unlink(QFile::encodeName(pipe).constData());
    }
}

// Records can be read where they stand unless a journal must be rolled back:
// a regular file whose header is written (SQLite's own test). Nothing else
// beside them (an empty or zeroed journal, a pipe, a link to whatever, an
// index) asks for a copy; a pipe and a link are the side files never opened.
TEST_F(CoreDBFiles, OnlyAHotJournalAsksForACopy)
{
    // A wait on a pipe would hang: run in a child under the suite's wait.
    static const char kChild[] = "VELMORA_DBFILES_ONLY_A_HOT_JOURNAL_ASKS_FOR_A_COPY";
    if (!testutil::inDeadlineChild(kChild)) {
        const std::string failed = testutil::childFails(kChild);
        EXPECT_TRUE(failed.empty()) << failed;
        return;
    }
    const QString journal = file + QStringLiteral("-journal");
    QFile h(journal);
    ASSERT_TRUE(h.open(QIODevice::ReadOnly));
    const QByteArray hotBytes = h.readAll();
    h.close();
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    struct TCase {
        const char *Name;
        QByteArray Journal; // the journal's bytes, when a file
        const char *LinkTo;  // "file": a link to a file of those bytes; "pipe": to a pipe
        bool Pipe;           // a pipe under the journal's name
        bool Rollback;
        bool Odd;
    };
    for (const TCase &c : {TCase{"none", {}, nullptr, false, false, false},
                           TCase{"a hot journal", hotBytes, nullptr, false, true, false},
                           TCase{"a link to a hot journal", hotBytes, "file", false, false, true},
                           TCase{"a zeroed journal", QByteArray(hotBytes.size(), '\0'), nullptr, false, false, false},
                           TCase{"an empty journal", QByteArray(""), nullptr, false, false, false},
                           TCase{"a link to a zeroed journal", QByteArray(512, '\0'), "file", false, false, true},
                           TCase{"a pipe", {}, nullptr, true, false, true},
                           TCase{"a link to a pipe", {}, "pipe", false, false, true}}) {
        SCOPED_TRACE(c.Name);
        ::unlink(QFile::encodeName(journal).constData());
        ::unlink(QFile::encodeName(elsewhere).constData());
        if (c.Pipe) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(journal).constData(), 0600), 0);
        } else if (c.LinkTo) {
            const bool toPipe = qstrcmp(c.LinkTo, "pipe") == 0;
            if (!toPipe) {
                QFile f(elsewhere);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(c.Journal);
            }
            ASSERT_EQ(::symlink(QFile::encodeName(toPipe ? pipe : elsewhere).constData(), QFile::encodeName(journal).constData()), 0);
        } else if (!c.Journal.isNull()) {
            QFile f(journal);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.Journal);
        }
        EXPECT_EQ(DBNeedsRollback(file), c.Rollback);
        EXPECT_EQ(OddDBSides(file), c.Odd ? QStringList{journal} : QStringList());
    }
}

// What stands at a database's journal or log name: only a regular file
// serves as one. A pipe is never waited on, a link never followed, a folder
// never used: the read or the write that needs it fails at once as a file
// that cannot be opened, and what stands there stays as it was, with what a
// link leads to.
TEST(CoreDBSideFileOpen, OnlyARegularFileServesAsJournalOrLog)
{
    // A wait on a pipe would hang: run in a child under the suite's wait.
    static const char kChild[] = "VELMORA_DBFILES_ONLY_A_REGULAR_FILE_SERVES_AS_JOURNAL_OR_LOG";
    if (!testutil::inDeadlineChild(kChild)) {
        const std::string failed = testutil::childFails(kChild);
        EXPECT_TRUE(failed.empty()) << failed;
        return;
    }
    enum class TKind { Nothing, Pipe, LinkToFile, LinkToNothing, Folder };
    struct TCase {
        const char *Name;
        bool Wal; // the database keeps a log; else a rollback journal
        TKind Kind;
        bool Reads, Writes;
    };
    for (const TCase &c : {TCase{"nothing at the journal", false, TKind::Nothing, true, true},
                           TCase{"a pipe at the journal", false, TKind::Pipe, false, false},
                           TCase{"a link to a file at the journal", false, TKind::LinkToFile, false, false},
                           TCase{"a link to nothing at the journal", false, TKind::LinkToNothing, true, false},
                           TCase{"a folder at the journal", false, TKind::Folder, false, false},
                           TCase{"nothing at the log", true, TKind::Nothing, true, true},
                           TCase{"a pipe at the log", true, TKind::Pipe, false, false},
                           TCase{"a link to a file at the log", true, TKind::LinkToFile, false, false},
                           TCase{"a link to nothing at the log", true, TKind::LinkToNothing, false, false},
                           TCase{"a folder at the log", true, TKind::Folder, false, false}}) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("VadBir.sqlite"));
        coretest::MakeRecords(file, 170);
        if (c.Wal) {
            TFileDB db(file);
            db.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        }
        const QByteArray side = QFile::encodeName(file + (c.Wal ? QStringLiteral("-wal") : QStringLiteral("-journal")));
        const QByteArray elsewhere = QFile::encodeName(dir.filePath(QStringLiteral("elsewhere")));
        const QByteArray elsewhereBytes(4096, 'e');
        {
            QFile e(dir.filePath(QStringLiteral("elsewhere")));
            ASSERT_TRUE(e.open(QIODevice::WriteOnly));
            e.write(elsewhereBytes);
        }
        switch (c.Kind) {
        case TKind::Nothing: break;
        case TKind::Pipe: ASSERT_EQ(::mkfifo(side.constData(), 0600), 0); break;
        case TKind::LinkToFile: ASSERT_EQ(::symlink(elsewhere.constData(), side.constData()), 0); break;
        case TKind::LinkToNothing: ASSERT_EQ(::symlink(QByteArray(elsewhere + "-not-there").constData(), side.constData()), 0); break;
        case TKind::Folder: ASSERT_EQ(::mkdir(side.constData(), 0700), 0); break;
        }
        const mode_t planted = entryType(QFile::decodeName(side));
        sqlite3 *h = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        const int read = sqlite3_exec(h, "SELECT count(*) FROM Bir", nullptr, nullptr, nullptr);
        const int write = sqlite3_exec(h, "UPDATE Bir SET tName='changed' WHERE iKey=1", nullptr, nullptr, nullptr);
        sqlite3_close(h);
        EXPECT_EQ(read, c.Reads ? SQLITE_OK : SQLITE_CANTOPEN);
        EXPECT_EQ(write, c.Writes ? SQLITE_OK : SQLITE_CANTOPEN);
        EXPECT_EQ(entryType(QFile::decodeName(side)), planted);
        QFile e(dir.filePath(QStringLiteral("elsewhere")));
        ASSERT_TRUE(e.open(QIODevice::ReadOnly));
        EXPECT_EQ(e.readAll(), elsewhereBytes);
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("elsewhere-not-there"))));
        TFileDB db(file);
        EXPECT_EQ(db.value(QStringLiteral("SELECT count(*) FROM Bir WHERE tName='changed'")).toInt(), c.Writes ? 1 : 0);
    }
}

// A save that meets a pipe another user put at the records' journal while
// they are open fails as the user is told: the words name that file, in the
// interface's language, never SQLite's bare "unable to open database file";
// once it is gone the next save goes through and says nothing of it.
TEST(CoreDBSideFileOpen, ASaveThatMeetsAPipeAtTheJournalNamesIt)
{
    // A wait on a pipe would hang: run in a child under the suite's wait.
    static const char kChild[] = "VELMORA_DBFILES_A_SAVE_THAT_MEETS_A_PIPE_AT_THE_JOURNAL_NAMES_IT";
    if (!testutil::inDeadlineChild(kChild)) {
        const std::string failed = testutil::childFails(kChild);
        EXPECT_TRUE(failed.empty()) << failed;
        return;
    }
    TVadLang lang(nullptr, QString());
    ASSERT_TRUE(lang.SetLangID(1));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("VadBir.sqlite"));
    coretest::MakeRecords(file, 170);
    TSQLDB conn(QStringLiteral("Saves"));
    SQLiteParams(conn, file);
    QSqlDatabase db = conn.Database();
    ASSERT_TRUE(db.open());
    const QString journal = file + QStringLiteral("-journal");
    ASSERT_EQ(::mkfifo(QFile::encodeName(journal).constData(), 0600), 0);
    {
        QSqlQuery q(db);
        EXPECT_FALSE(q.exec(QStringLiteral("UPDATE Bir SET tName='changed' WHERE iKey=1")));
        const QString said = DBErrorText(q.lastError());
        EXPECT_EQ(said, VadFormat(Translate(QStringLiteral("DBSideFileBlocks")), {QDir::toNativeSeparators(journal)}));
        EXPECT_TRUE(said.contains(QDir::toNativeSeparators(journal))) << said.toStdString();
    }
    ASSERT_EQ(::unlink(QFile::encodeName(journal).constData()), 0);
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(QStringLiteral("UPDATE Bir SET tName='changed' WHERE iKey=1"))) << DBErrorText(q.lastError()).toStdString();
    db.close();
}

// A database a connection makes, and each journal, log and log index it makes
// beside a database, is its owner's alone whatever the umask: never a
// group's or others' bit, even from an older database that has them; where
// root writes, the database's owner's.
TEST(CoreDBSideFileOpen, ANewDatabaseAndItsSideFilesAreTheOwnersAlone)
{
    const passwd *nobody = ::getpwnam("nobody");
    const bool root = ::geteuid() == 0 && nobody;
    const mode_t umask = ::umask(022);
    const auto putBack = qScopeGuard([umask] { ::umask(umask); });
    {
        QTemporaryDir dir;
        const QByteArray f = QFile::encodeName(dir.filePath(QStringLiteral("new.sqlite")));
        sqlite3 *h = nullptr;
        ASSERT_EQ(sqlite3_open_v2(f.constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(h, "CREATE TABLE t (a);", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(h);
        struct stat st {};
        ASSERT_EQ(::stat(f.constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode_t(0600)) << "a new database, 0" << std::oct << (st.st_mode & 07777);
    }
    struct TCase {
        const char *Mode;
        mode_t Db;
    };
    for (const TCase &c : {TCase{"PERSIST", 0640}, TCase{"PERSIST", 0644}, TCase{"WAL", 0644}, TCase{"WAL", 0400}}) {
        SCOPED_TRACE(QStringLiteral("%1, a database 0%2").arg(QLatin1String(c.Mode)).arg(c.Db, 0, 8).toStdString());
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("VadBir.sqlite"));
        coretest::MakeRecords(file, 170);
        const QByteArray f = QFile::encodeName(file);
        ASSERT_EQ(::chmod(f.constData(), 0600), 0);
        if (root) {
            ASSERT_EQ(::chown(f.constData(), nobody->pw_uid, nobody->pw_gid), 0);
        }
        sqlite3 *h = nullptr;
        ASSERT_EQ(sqlite3_open_v2(f.constData(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        const QByteArray sql = QByteArray("PRAGMA journal_mode=") + c.Mode + "; UPDATE Bir SET tName='changed' WHERE iKey=1;";
        // The database's mode as it was when its side files were made.
        ASSERT_EQ(::chmod(f.constData(), c.Db), 0);
        EXPECT_EQ(sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        // The journal kept after the commit, the log and its index while the connection lives.
        struct stat db {};
        ASSERT_EQ(::stat(f.constData(), &db), 0);
        const bool wal = qstrcmp(c.Mode, "WAL") == 0;
        const QList<const char *> sides = wal ? QList<const char *>{"-wal", "-shm"} : QList<const char *>{"-journal"};
        for (const char *suffix : sides) {
            SCOPED_TRACE(suffix);
            struct stat side {};
            ASSERT_EQ(::lstat(QByteArray(f + suffix).constData(), &side), 0);
            EXPECT_TRUE(S_ISREG(side.st_mode));
            EXPECT_EQ(side.st_mode & 07777, c.Db & 0600) << std::oct << (side.st_mode & 07777);
            EXPECT_EQ(side.st_uid, db.st_uid);
            EXPECT_EQ(side.st_gid, db.st_gid);
        }
        sqlite3_close(h);
    }
}

// Through the program's own opening of journals and logs SQLite works as
// ever: two connections share a log, which is folded in at the end; a write
// cut short in the log is left out at the next read; a commit over two
// databases (through their super-journal) reaches both, and leaves no file.
TEST(CoreDBSideFileOpen, LogsAndJournalsWorkAsEver)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("VadBir.sqlite"));
    coretest::MakeRecords(file, 170);
    {
        TFileDB writer(file), reader(file);
        writer.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        EXPECT_EQ(reader.value(QStringLiteral("SELECT count(*) FROM Bir WHERE tName='logged'")).toInt(), 0);
        writer.exec(QStringLiteral("UPDATE Bir SET tName='logged' WHERE iKey<=10"));
        EXPECT_TRUE(QFileInfo(file + QStringLiteral("-wal")).size() > 32);
        EXPECT_EQ(reader.value(QStringLiteral("SELECT count(*) FROM Bir WHERE tName='logged'")).toInt(), 10);
    }
    EXPECT_TRUE(DBSideFiles(file).isEmpty());
    const QByteArray logged = rows(file);
    ASSERT_FALSE(logged.isEmpty());
    coretest::DieInsideAWrite(file, "-wal");
    EXPECT_EQ(rows(file), logged);
    EXPECT_TRUE(SettleDB(file));

    const QString second = dir.filePath(QStringLiteral("second.sqlite"));
    coretest::MakeRecords(second, 170);
    {
        TFileDB db(file);
        db.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        db.exec(QStringLiteral("ATTACH '%1' AS second").arg(second));
        db.exec(QStringLiteral("BEGIN"));
        db.exec(QStringLiteral("UPDATE main.Bir SET tName='both' WHERE iKey=1"));
        db.exec(QStringLiteral("UPDATE second.Bir SET tName='both' WHERE iKey=2"));
        db.exec(QStringLiteral("COMMIT"));
        db.exec(QStringLiteral("DETACH second"));
    }
    for (const QString &f : {file, second}) {
        TFileDB db(f);
        EXPECT_EQ(db.value(QStringLiteral("SELECT count(*) FROM Bir WHERE tName='both'")).toInt(), 1) << f.toStdString();
    }
    EXPECT_EQ(namesIn(dir.path()), (QStringList{QStringLiteral("VadBir.sqlite"), QStringLiteral("second.sqlite")}));
}

// A set-aside whose database cannot move (a folder with the sticky bit where
// the file is another user's, the journal the user's own) leaves the journal
// beside its database, never apart from it under the new name.
TEST_F(CoreDBFiles, ASetAsideWhoseDatabaseStaysKeepsItsJournalBesideIt)
{
    const passwd *nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody)
        GTEST_SKIP() << "needs root to act as another user";
    const QString shared = dir.filePath(QStringLiteral("shared/"));
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const QString db = shared + QStringLiteral("VadBir.sqlite");
    ASSERT_TRUE(QFile::rename(file, db));
    ASSERT_TRUE(QFile::rename(file + QStringLiteral("-journal"), db + QStringLiteral("-journal")));
    ASSERT_EQ(::chown(QFile::encodeName(db + QStringLiteral("-journal")).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
            ::_exit(2);
        ::_exit(SetAsideDB(db, QStringLiteral("Aside")).isEmpty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the database moved, or the child could not become nobody";
    EXPECT_GT(QFileInfo(db + QStringLiteral("-journal")).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(shared + QStringLiteral("Aside.sqlite-journal")));
    // A journal of a user who may not write the database is never played back.
    EXPECT_FALSE(SettleDB(db));
    ASSERT_EQ(::chown(QFile::encodeName(db + QStringLiteral("-journal")).constData(), 0, 0), 0);
    EXPECT_TRUE(SettleDB(db));
    EXPECT_EQ(rows(db), before);
}

} // namespace

// A work folder named to SQLite through its descriptor (/proc/self/fd/N/), as
// the program names its held folders: another user who moves it away and puts
// a link to a folder of the runner's at its name while a connection works
// there leads nothing there. The connection's journal, VACUUM INTO and the
// settling of a hot journal all stay in the folder held; a link standing
// inside it is never opened.
TEST(CoreDBFolderPath, SQLiteWorksInTheHeldFolderWhateverTakesItsName)
{
    QTemporaryDir dir;
    const QString mine = dir.filePath(QStringLiteral("mine")) + u'/';
    ASSERT_TRUE(QDir().mkpath(mine));
    coretest::MakeRecords(mine + QStringLiteral("secret.sqlite"), 170);
    const QByteArray secret = rows(mine + QStringLiteral("secret.sqlite"));
    const QStringList before = namesIn(mine);
    const THeldFolder held(FolderAt(dir.path()), QStringLiteral("held-"));
    ASSERT_TRUE(held.IsOpen());
    const QString at = held.At();
    ASSERT_EQ(at, QStringLiteral("/proc/self/fd/%1/").arg(held.Fd()));
    coretest::MakeRecords(at + QStringLiteral("a.sqlite"), 170);
    {
        TFileDB db(at + QStringLiteral("a.sqlite"));
        // Swapped at its name while the connection is open.
        const QString name = held.Shown().Words().chopped(1), moved = dir.filePath(QStringLiteral("moved")) + u'/';
        ASSERT_EQ(::rename(QFile::encodeName(name).constData(), QFile::encodeName(moved).constData()), 0);
        ASSERT_EQ(::symlink(QFile::encodeName(mine).constData(), QFile::encodeName(name).constData()), 0);
        db.exec(QStringLiteral("PRAGMA cache_size=4"));
        db.exec(QStringLiteral("BEGIN"));
        db.exec(QStringLiteral("UPDATE Bir SET tMemo=hex(randomblob(300))"));
        EXPECT_TRUE(QFileInfo(moved + QStringLiteral("a.sqlite-journal")).isFile());
        EXPECT_EQ(namesIn(mine), before);
        db.exec(QStringLiteral("COMMIT"));
        db.exec(QStringLiteral("VACUUM INTO '%1b.sqlite'").arg(at));
        EXPECT_EQ(rows(moved + QStringLiteral("b.sqlite")), rows(moved + QStringLiteral("a.sqlite")));
        coretest::DieInsideAWrite(at + QStringLiteral("a.sqlite"));
        EXPECT_TRUE(QFileInfo(moved + QStringLiteral("a.sqlite-journal")).isFile());
        EXPECT_TRUE(SettleDB(at + QStringLiteral("a.sqlite")));
        EXPECT_TRUE(DBSideFiles(moved + QStringLiteral("a.sqlite")).isEmpty());
    }
    EXPECT_EQ(namesIn(mine), before);
    EXPECT_EQ(rows(mine + QStringLiteral("secret.sqlite")), secret);

    // A link inside: neither SQLite nor the program's connection reads through it.
    const QString link = at + QStringLiteral("c.sqlite");
    ASSERT_EQ(::symlink(QFile::encodeName(mine + QStringLiteral("secret.sqlite")).constData(), QFile::encodeName(link).constData()), 0);
    for (const int flags : {SQLITE_OPEN_READONLY, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW}) {
        sqlite3 *h = nullptr;
        EXPECT_NE(sqlite3_open_v2(QFile::encodeName(link).constData(), &h, flags, nullptr), SQLITE_OK) << flags;
        sqlite3_close(h);
    }
    TSQLDB c(QStringLiteral("ThroughLink"));
    QSqlDatabase db = c.Database();
    db.setDatabaseName(link);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    EXPECT_FALSE(db.open());
    EXPECT_EQ(rows(mine + QStringLiteral("secret.sqlite")), secret);
}
