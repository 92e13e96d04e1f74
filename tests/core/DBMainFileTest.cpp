// The database file itself opens as its journal does: what stands at its
// name is looked at without following it, and only a regular file is opened,
// never a pipe (nothing waits), a link or another user's second name where
// others may write; the refusal names the file. SQLite's own locks still hold
// between connections opened so.
#include "CoreTestUtil.h"
#include "common/ChildDeadline.h"
#include "core/DBBir.h"
#include "core/DBFiles.h"
#include "core/VadDB.h"
#include "foundation/Lang.h"
#include "foundation/HeldFolder.h"
#include "foundation/VadFormat.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray enc(const QString &Path) { return QFile::encodeName(Path); }

// The persons' names of File through a connection of its own; empty when it does not open.
QStringList names(const QString &File)
{
    coretest::TFileDB db(File);
    return db.column(QStringLiteral("SELECT tName FROM Bir ORDER BY iKey"));
}

TEST(CoreDBMainFile, OnlyARegularFileOfItsOwnIsOpenedAtTheName)
{
    static const char kChild[] = "VELMORA_DB_MAIN_FILE_CHILD";
    if (!testutil::inDeadlineChild(kChild)) {
        const std::string failed = testutil::childFails(kChild);
        EXPECT_TRUE(failed.empty()) << failed;
        return;
    }
    enum TMake { Nothing, Pipe, Link, SecondName };
    struct TCase {
        const char *Name;
        TMake Make;
        mode_t Folder;     // the mode of the folder the name is in
        const char *Words; // the refusal's key, or none: the records open
        bool OthersFolder = false; // the folder is another user's own
    };
    for (const TCase &c : {TCase{"the records themselves", Nothing, 0777, nullptr},
                           TCase{"a pipe", Pipe, 0777, "DBFileNotRegular"},
                           TCase{"a link to the records", Link, 0700, "DBFileIsLink"},
                           TCase{"a second name where others may write", SecondName, 0777, "DBFileSecondName"},
                           TCase{"a second name with the sticky bit", SecondName, 01777, "DBFileSecondName"},
                           TCase{"a second name in a private folder", SecondName, 0700, nullptr},
                           TCase{"a second name in another user's own folder", SecondName, 0755, "DBFileSecondName", true}}) {
        SCOPED_TRACE(c.Name);
        const passwd *other = ::getpwnam("nobody");
        if (c.OthersFolder && (::geteuid() != 0 || !other))
            continue;
        QTemporaryDir dir;
        const QString shared = dir.filePath(QStringLiteral("shared")), own = dir.filePath(QStringLiteral("own.sqlite"));
        ASSERT_TRUE(QDir().mkpath(shared));
        Create_VadBir_sqlite(own, true, true);
        {
            coretest::TFileDB db(own);
            db.exec(QStringLiteral("INSERT INTO Bir (tName, iGroup) VALUES ('private', 1)"));
        }
        ASSERT_EQ(::chmod(enc(own).constData(), 0600), 0);
        const QString at = shared + QStringLiteral("/VadBir.sqlite");
        switch (c.Make) {
        case Nothing:
            ASSERT_TRUE(QFile::copy(own, at));
            break;
        case Pipe:
            ASSERT_EQ(::mkfifo(enc(at).constData(), 0666), 0);
            break;
        case Link:
            ASSERT_EQ(::symlink(enc(own).constData(), enc(at).constData()), 0);
            break;
        case SecondName:
            ASSERT_EQ(::link(enc(own).constData(), enc(at).constData()), 0);
            break;
        }
        ASSERT_EQ(::chmod(enc(shared).constData(), c.Folder), 0);
        if (c.OthersFolder)
            ASSERT_EQ(::chown(enc(shared).constData(), other->pw_uid, other->pw_gid), 0);
        const QStringList before = names(own);
        // As the program reaches its folders: through the folder's descriptor.
        const TFolder folder = TFolder::OpenFollowingLinks(shared);
        ASSERT_TRUE(folder.IsOpen());
        for (const bool readOnly : {true, false}) {
            SCOPED_TRACE(readOnly ? "read-only" : "read-write");
            TSQLDB conn(QStringLiteral("MainFile"));
            QSqlDatabase db = conn.Database();
            SetDBFile(db, folder.At(QStringLiteral("VadBir.sqlite")), readOnly, false);
            const bool opened = db.open();
            if (!c.Words) {
                ASSERT_TRUE(opened) << DBErrorText(db.lastError()).toStdString();
                QSqlQuery q(db);
                ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE tName='private'")) && q.next());
                EXPECT_EQ(q.value(0).toInt(), 1);
                if (readOnly)
                    continue;
                // Opened so, the file keeps SQLite's own locks: a writer's lock
                // keeps a second writer out and a reader sees only what was committed.
                TSQLDB conn2(QStringLiteral("MainFile"));
                QSqlDatabase other = conn2.Database();
                SetDBFile(other, folder.At(QStringLiteral("VadBir.sqlite")), false, false);
                ASSERT_TRUE(other.open()) << DBErrorText(other.lastError()).toStdString();
                sqlite3_busy_timeout(SQLiteHandle(other), 0);
                const auto count = [&other] {
                    QSqlQuery c(other);
                    return c.exec(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE tName='uncommitted'")) && c.next()
                               ? c.value(0).toInt()
                               : -1;
                };
                ASSERT_TRUE(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
                ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Bir (tName, iGroup) VALUES ('uncommitted', 1)")));
                QSqlQuery second(other);
                EXPECT_FALSE(second.exec(QStringLiteral("BEGIN IMMEDIATE")));
                EXPECT_EQ(count(), 0);
                ASSERT_TRUE(q.exec(QStringLiteral("COMMIT")));
                EXPECT_EQ(count(), 1);
                ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM Bir WHERE tName='uncommitted'")));
                continue;
            }
            EXPECT_FALSE(opened);
            EXPECT_EQ(DBErrorText(db.lastError()), VadFormat(Translate(QLatin1String(c.Words)), {QDir::toNativeSeparators(at)}));
        }
        // Nothing was written through the name.
        EXPECT_EQ(names(own), before);
        struct stat st {};
        ASSERT_EQ(::lstat(enc(at).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, c.Make == Pipe ? S_IFIFO : c.Make == Link ? S_IFLNK : S_IFREG);
        ::chmod(enc(shared).constData(), 0700);
    }
}

// At a name of the user's own (the records, the word base) only the user's
// file with one name is opened, by every connection and whichever way it
// opens, and no file is made there; the refusal names the file and its
// owner. The same file at any other name (an outside database) opens as
// ever, and so does the name once no one holds it as the user's own.
TEST(CoreDBMainFile, AtANameOfTheUsersOwnOnlyTheUsersFileIsOpened)
{
    const passwd *other = ::getpwnam("nobody");
    enum TMake { Own, Others, SecondName, Nothing };
    struct TCase {
        const char *Name;
        TMake Make;
        const char *Words; // the refusal's key, or none: it opens
    };
    for (const TCase &c : {TCase{"the user's own file", Own, nullptr},
                           TCase{"another user's file anyone may write", Others, "DBFileNotOwn"},
                           TCase{"the user's own file with a second name, in a private folder", SecondName, "DBFileSecondName"},
                           TCase{"nothing: none is made", Nothing, "-"}}) {
        SCOPED_TRACE(c.Name);
        if (c.Make == Others && (::geteuid() != 0 || !other))
            continue;
        QTemporaryDir dir;
        const QString folderPath = dir.filePath(QStringLiteral("docs")), at = folderPath + QStringLiteral("/VadBir.sqlite");
        ASSERT_TRUE(QDir().mkpath(folderPath));
        ASSERT_EQ(::chmod(enc(folderPath).constData(), 0700), 0);
        if (c.Make != Nothing)
            Create_VadBir_sqlite(at, true, true);
        if (c.Make == Others) {
            ASSERT_EQ(::chown(enc(at).constData(), other->pw_uid, other->pw_gid), 0);
            ASSERT_EQ(::chmod(enc(at).constData(), 0666), 0);
        }
        if (c.Make == SecondName)
            ASSERT_EQ(::link(enc(at).constData(), enc(folderPath + QStringLiteral("/keep.bin")).constData()), 0);
        struct stat before {};
        ::stat(enc(at).constData(), &before);
        const QStringList persons = c.Make == Nothing ? QStringList() : names(at);
        const TFolder folder = TFolder::OpenFollowingLinks(folderPath);
        ASSERT_TRUE(folder.IsOpen());
        const QString name = folder.At(QStringLiteral("VadBir.sqlite"));
        const auto opens = [&name](bool ReadOnly, QString &Said) {
            TSQLDB conn(QStringLiteral("OwnFile"));
            QSqlDatabase db = conn.Database();
            SetDBFile(db, name, ReadOnly, false);
            const bool opened = db.open() && QSqlQuery(db).exec(QStringLiteral("SELECT COUNT(*) FROM Bir"));
            Said = opened ? QString() : DBErrorText(db.lastError());
            return opened;
        };
        QString said;
        // Not the user's own name: as SQLite finds it (nothing there is made).
        if (c.Make != Nothing)
            EXPECT_TRUE(opens(false, said)) << said.toStdString();

        OwnDBFile(name);
        for (const bool readOnly : {true, false}) {
            SCOPED_TRACE(readOnly ? "read-only" : "read-write");
            if (!c.Words) {
                EXPECT_TRUE(opens(readOnly, said)) << said.toStdString();
                continue;
            }
            EXPECT_FALSE(opens(readOnly, said));
            if (c.Make != Nothing)
                EXPECT_EQ(said, VadFormat(Translate(QLatin1String(c.Words)),
                                          {QDir::toNativeSeparators(at), QStringLiteral("nobody")}));
            QString file, owner;
            EXPECT_EQ(TakeRefusedOwnDB(file, owner), c.Make == Others       ? TDBRefusal::NotOwn
                                                     : c.Make == SecondName ? TDBRefusal::SecondName
                                                                            : TDBRefusal::None);
            EXPECT_EQ(owner, c.Make == Others ? QStringLiteral("nobody") : c.Make == SecondName ? UserName(::geteuid()) : QString());
        }
        // SQLite's own open on the name, as the start's settle and checks make it.
        sqlite3 *h = nullptr;
        const int rc = sqlite3_open_v2(enc(name).constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        EXPECT_EQ(rc == SQLITE_OK && sqlite3_exec(h, "SELECT COUNT(*) FROM Bir", nullptr, nullptr, nullptr) == SQLITE_OK,
                  !c.Words);
        sqlite3_close(h);
        // Nor is it copied as the user's (the private copy of a folder that takes no writes).
        const QString copy = dir.filePath(QStringLiteral("copy.sqlite"));
        QStringList odd;
        bool carried = false;
        EXPECT_EQ(SettledCopyOfDB(name, copy, odd, carried), !c.Words);
        EXPECT_EQ(QFileInfo::exists(copy), !c.Words);
        ForgetOwnDBFile(name);
        {
            QString file, owner;
            TakeRefusedOwnDB(file, owner);
        }

        // Nothing written, nothing made, nothing replaced.
        struct stat now {};
        if (c.Make == Nothing) {
            EXPECT_FALSE(QFileInfo::exists(at));
            continue;
        }
        ASSERT_EQ(::stat(enc(at).constData(), &now), 0);
        EXPECT_EQ(now.st_ino, before.st_ino);
        EXPECT_EQ(names(at), persons);
        // Held by no one as the user's own, the name opens as before.
        EXPECT_TRUE(opens(true, said)) << said.toStdString();
    }
}

// Records that come in a log's mode (a restore, an import) leave it when the
// program opens them: later connections make and open no index file beside.
TEST(CoreDBMainFile, RecordsInALogsModeLeaveItAtOpen)
{
    QTemporaryDir dir;
    TVadDB vdb;
    const QString docDir = dir.filePath(QStringLiteral("doc")) + u'/';
    vdb.DataDir = dir.filePath(QStringLiteral("data")) + u'/';
    for (const QString &d : {docDir, vdb.DataDir})
        ASSERT_TRUE(QDir().mkpath(d));
    vdb.Doc = &ProgramFolder(docDir);
    const QString bir = docDir + QStringLiteral("VadBir.sqlite");
    Create_VadBir_sqlite(bir, true, true);
    {
        coretest::TFileDB db(bir);
        EXPECT_EQ(db.value(QStringLiteral("PRAGMA journal_mode=WAL")).toString(), QStringLiteral("wal"));
    }
    vdb.OpenDB();
    ASSERT_TRUE(vdb.VadBirDB && vdb.VadBirDB->Connected());
    EXPECT_EQ(vdb.BirRecordCount(), 30);
    QSqlQuery mode(vdb.VadBirDB->Database());
    ASSERT_TRUE(mode.exec(QStringLiteral("PRAGMA journal_mode")) && mode.next());
    EXPECT_EQ(mode.value(0).toString(), QStringLiteral("delete"));
    vdb.CloseDB();
    EXPECT_EQ(DBSideFiles(bir), QStringList());
}

} // namespace
