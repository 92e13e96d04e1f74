// A journal beside the records is taken only from whoever may write the
// records themselves: another user's hot journal, made from a copy of the
// user's records with every name changed, is never played back. It is set
// aside as itself where the folder lets the user, else the records stay
// closed and the start names it with its owner. And a connection opened
// after the start reaches only the records file the start opened.
#include "CoreTestUtil.h"
#include "core/DBBir.h"
#include "core/DBFiles.h"
#include "core/Soft.h"
#include "core/VadDB.h"
#include "foundation/HeldFolder.h"
#include "foundation/Lang.h"
#include "foundation/VadFormat.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlError>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <optional>
#include <grp.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sideowner {

using coretest::TFileDB;

QByteArray enc(const QString &Path) { return QFile::encodeName(Path); }

QStringList names(const QString &File)
{
    TFileDB db(File);
    return db.column(QStringLiteral("SELECT tName FROM Bir ORDER BY iKey"));
}

// Another user's hot journal for File, put beside it: made from a copy of
// File in which every name is "other", so playing it back writes that copy.
void forgeJournal(const QString &File, const QString &Work, uid_t Owner, gid_t Group, mode_t Mode)
{
    const QString copy = Work + QStringLiteral("/forged.sqlite");
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(File, copy));
    {
        TFileDB db(copy);
        db.exec(QStringLiteral("UPDATE Bir SET tName='other'"));
    }
    coretest::DieInsideAWrite(copy);
    const QString journal = File + QStringLiteral("-journal");
    ASSERT_TRUE(QFile::rename(copy + QStringLiteral("-journal"), journal));
    ASSERT_EQ(::chown(enc(journal).constData(), Owner, Group), 0);
    ASSERT_EQ(::chmod(enc(journal).constData(), Mode), 0);
}

// Another user's write-ahead log and its index for File, put beside it: a
// copy of File in which every name is "other" was committed into the log by
// a program killed before the log was folded in.
void forgeLog(const QString &File, const QString &Work, uid_t Owner, gid_t Group)
{
    const QString copy = Work + QStringLiteral("/forged.sqlite");
    for (const char *s : {"", "-wal", "-shm"})
        QFile::remove(copy + QLatin1String(s));
    ASSERT_TRUE(QFile::copy(File, copy));
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        sqlite3 *h = nullptr;
        if (sqlite3_open_v2(enc(copy).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
            sqlite3_exec(h, "PRAGMA journal_mode=WAL; UPDATE Bir SET tName='other';", nullptr, nullptr, nullptr);
        std::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GT(QFileInfo(copy + QStringLiteral("-wal")).size(), 32);
    for (const char *s : {"-wal", "-shm"}) {
        const QString side = File + QLatin1String(s);
        ASSERT_TRUE(QFile::rename(copy + QLatin1String(s), side));
        ASSERT_EQ(::chown(enc(side).constData(), Owner, Group), 0);
        ASSERT_EQ(::chmod(enc(side).constData(), 0666), 0);
    }
}

// Another user as the system knows it: the program's own account is root here.
struct TUser {
    uid_t pw_uid = 0;
    gid_t pw_gid = 0;
    QByteArray pw_name;
};

std::optional<TUser> user(const char *Name)
{
    const passwd *p = ::getpwnam(Name);
    if (::geteuid() != 0 || !p)
        return std::nullopt;
    return TUser{p->pw_uid, p->pw_gid, QByteArray(p->pw_name)};
}

class CoreDBSideOwner : public ::testing::Test {
protected:
    void SetUp() override
    {
        other = user("nobody");
        if (!other)
            GTEST_SKIP() << "needs root to act as another user";
        ASSERT_EQ(::chmod(enc(dir.path()).constData(), 0755), 0);
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("doc"))));
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("data"))));
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("work"))));
        docDir = dir.filePath(QStringLiteral("doc")) + u'/';
        records = docDir + QStringLiteral("VadBir.sqlite");
        coretest::MakeRecords(records, 30);
        before = names(records);
        ASSERT_GE(before.size(), 30);
        pristine = dir.filePath(QStringLiteral("work/pristine.sqlite"));
        ASSERT_TRUE(QFile::copy(records, pristine));
    }
    void TearDown() override
    {
        if (!docDir.isEmpty())
            ::chmod(enc(docDir).constData(), 0755);
    }
    QTemporaryDir dir;
    std::optional<TUser> other;
    QString docDir, records, pristine;
    QStringList before;
};

// The user's own folder with the sticky bit (as the user may make one to
// share): another user's journal is set aside as itself and named; the
// user's own, or one of whoever may write the records, is played back.
TEST_F(CoreDBSideOwner, OnlyAJournalOfWhoeverMayWriteTheRecordsIsPlayedBack)
{
    enum TBy { Other, OtherInGroup, Self };
    struct TCase {
        const char *Name;
        TBy By;
        mode_t Journal;
        mode_t Records;
        bool Played;
    };
    for (const TCase &c : {TCase{"another user's journal any may write", Other, 0666, 0644, false},
                           TCase{"another user's journal only it may write", Other, 0644, 0644, false},
                           TCase{"another user's journal, the records private", Other, 0644, 0600, false},
                           TCase{"a member of the records' group, the records group-writable", OtherInGroup, 0644, 0664, true},
                           TCase{"a member of the records' group, the records not group-writable", OtherInGroup, 0644, 0644, false},
                           TCase{"the user's own journal left by a crash", Self, 0644, 0644, true}}) {
        SCOPED_TRACE(c.Name);
        const QString journal = records + QStringLiteral("-journal");
        for (const QString &f : QStringList{records, journal, journal + QStringLiteral(".unusable")})
            QFile::remove(f);
        ASSERT_TRUE(QFile::copy(pristine, records));
        ASSERT_EQ(::chown(enc(records).constData(), 0, c.By == OtherInGroup ? other->pw_gid : 0), 0);
        ASSERT_EQ(::chmod(enc(docDir).constData(), 01777), 0);
        if (c.By == Self)
            coretest::DieInsideAWrite(records);
        else
            forgeJournal(records, dir.filePath(QStringLiteral("work")), other->pw_uid, other->pw_gid, c.Journal);
        ASSERT_EQ(::chmod(enc(records).constData(), c.Records), 0);

        TVadDB vdb;
        vdb.Doc = &ProgramFolder(docDir);
        vdb.DataDir = dir.filePath(QStringLiteral("data")) + u'/';
        const TOpenDBNote note = vdb.OpenDB();
        vdb.CloseDB();
        const QStringList now = names(records);
        if (c.Played) {
            // The user's own is rolled back; one of whoever may write the records writes its pages.
            if (c.By == Self)
                EXPECT_EQ(now, before);
            else
                EXPECT_NE(now, before);
            EXPECT_TRUE(note.SideFilesForeign.isEmpty());
        } else {
            EXPECT_EQ(now, before);
            // Set aside as itself, untouched, and said with its owner.
            EXPECT_GT(QFileInfo(journal + QStringLiteral(".unusable")).size(), 0);
            ASSERT_EQ(note.SideFilesForeign.size(), 1);
            EXPECT_EQ(note.SideFilesForeign[0].Side, journal);
            EXPECT_EQ(note.SideFilesForeign[0].Owner, QString::fromLatin1(other->pw_name));
            EXPECT_EQ(note.SideFilesForeign[0].Aside, journal + QStringLiteral(".unusable"));
            const auto notes = TDidIriz::OpenDBNotes(note, *vdb.Doc, false);
            const QStringList said{QDir::toNativeSeparators(journal), QString::fromLatin1(other->pw_name),
                                   QDir::toNativeSeparators(journal + QStringLiteral(".unusable"))};
            EXPECT_TRUE(std::any_of(notes.cbegin(), notes.cend(), [&said](const TDidIriz::TStartNote &N) {
                return N.Key == QLatin1String("DBSideFileForeignAside") && N.Args == said;
            }));
        }
        EXPECT_FALSE(QFileInfo::exists(journal));
    }
}

// Root's folder with the sticky bit, the records the user's: another user's
// journal cannot be moved away by the user, so the records stay closed and
// the start names the journal, its owner and what to do.
TEST_F(CoreDBSideOwner, AJournalThatCannotBeSetAsideKeepsTheRecordsClosed)
{
    const std::optional<TUser> third = user("daemon");
    ASSERT_TRUE(third);
    ASSERT_EQ(::chown(enc(records).constData(), other->pw_uid, other->pw_gid), 0);
    ASSERT_EQ(::chmod(enc(records).constData(), 0644), 0);
    const QString journal = records + QStringLiteral("-journal");
    forgeJournal(records, dir.filePath(QStringLiteral("work")), third->pw_uid, third->pw_gid, 0666);
    ASSERT_EQ(::chmod(enc(docDir).constData(), 01777), 0);
    const QString home = dir.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    ASSERT_EQ(::chown(enc(home).constData(), other->pw_uid, other->pw_gid), 0);
    const QString third_name = QString::fromLatin1(third->pw_name);

    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // As the user whose records they are.
        if (::setgid(other->pw_gid) != 0 || ::setuid(other->pw_uid) != 0)
            ::_exit(2);
        qputenv("TMPDIR", enc(home));
        TVadDB vdb;
        vdb.Doc = &ProgramFolder(docDir);
        vdb.DataDir = dir.filePath(QStringLiteral("data")) + u'/';
        const TOpenDBNote note = vdb.OpenDB();
        if (vdb.VadBirDB && vdb.VadBirDB->Connected())
            ::_exit(3);
        if (note.SideFilesForeign.size() != 1 || note.SideFilesForeign[0].Side != journal ||
            !note.SideFilesForeign[0].Aside.isEmpty() || note.SideFilesForeign[0].Owner != third_name)
            ::_exit(4);
        const QStringList args{QDir::toNativeSeparators(journal), QDir::toNativeSeparators(records), third_name};
        const auto notes = TDidIriz::OpenDBNotes(note, *vdb.Doc, false);
        if (std::none_of(notes.cbegin(), notes.cend(), [&args](const TDidIriz::TStartNote &N) {
                return N.Key == QLatin1String("DBSideFileForeign") && N.Args == args;
            }))
            ::_exit(5);
        // Saves say it too.
        if (vdb.OpenError() != VadFormat(Translate(QStringLiteral("DBSideFileForeign")), {TFormatArg(args[0]), TFormatArg(args[1]), TFormatArg(args[2])}))
            ::_exit(6);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: not the user; 3: the records opened; 4: no note; 5, 6: not named";
    // The records as they were, the journal beside them untouched (it keeps
    // any connection of this user's out meanwhile).
    const auto bytes = [](const QString &F) {
        QFile f(F);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_EQ(bytes(records), bytes(pristine));
    EXPECT_GT(QFileInfo(journal).size(), 0);
}

// The word base's journal is taken as the records' is.
TEST_F(CoreDBSideOwner, AnotherUsersJournalBesideTheWordBaseIsNeverPlayedBack)
{
    const QString word = docDir + QStringLiteral("VadWord.sqlite");
    coretest::MakeRecords(word, 30);
    ASSERT_EQ(::chmod(enc(word).constData(), 0644), 0);
    const QStringList words = names(word);
    forgeJournal(word, dir.filePath(QStringLiteral("work")), other->pw_uid, other->pw_gid, 0666);
    ASSERT_EQ(::chmod(enc(docDir).constData(), 01777), 0);
    TVadDB vdb;
    vdb.Doc = &ProgramFolder(docDir);
    vdb.DataDir = dir.filePath(QStringLiteral("data")) + u'/';
    const TOpenDBNote note = vdb.OpenDB();
    vdb.CloseDB();
    EXPECT_EQ(names(word), words);
    ASSERT_EQ(note.SideFilesForeign.size(), 1);
    EXPECT_EQ(note.SideFilesForeign[0].Side, word + QStringLiteral("-journal"));
}

// What SQLite itself opens goes by the same rule: a connection that meets
// another user's hot journal fails, naming it, and writes nothing.
TEST_F(CoreDBSideOwner, AConnectionNeverOpensAnotherUsersJournal)
{
    const QString journal = records + QStringLiteral("-journal");
    ASSERT_EQ(::chmod(enc(records).constData(), 0644), 0);
    forgeJournal(records, dir.filePath(QStringLiteral("work")), other->pw_uid, other->pw_gid, 0666);
    {
        TSQLDB conn(QStringLiteral("SideOwner"));
        SQLiteParams(conn, records);
        QSqlDatabase db = conn.Database();
        if (db.open()) {
            QSqlQuery q(db);
            EXPECT_FALSE(q.exec(QStringLiteral("SELECT COUNT(*) FROM Bir")));
            EXPECT_EQ(DBErrorText(q.lastError()), VadFormat(Translate(QStringLiteral("DBSideFileOthers")),
                                                            {QDir::toNativeSeparators(journal), QString::fromLatin1(other->pw_name)}));
            db.close();
        }
    }
    EXPECT_FALSE(SettleDB(records));
    QStringList odd;
    bool carried = false;
    EXPECT_FALSE(SettledCopyOfDB(records, dir.filePath(QStringLiteral("work/copy.sqlite")), odd, carried));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("work/copy.sqlite"))));
    EXPECT_FALSE(DBNeedsRollback(records));
    ASSERT_EQ(::unlink(enc(journal).constData()), 0);
    EXPECT_EQ(names(records), before);
}

// While the records (or the word base) are open, in a folder of root's that
// others may write, another user renames them aside and puts their own copy
// and a hot journal (or a log of commits) any may write at the names. The
// open connection's next read never plays that journal into the user's file
// nor reads that log: it fails, naming it and the file at the name, and no
// person of the user's changes.
TEST_F(CoreDBSideOwner, ASwapOfTheOpenFileAndAHotJournalChangesNothingOfTheUsers)
{
    const QString word = docDir + QStringLiteral("VadWord.sqlite");
    coretest::MakeRecords(word, 30);
    struct TCase {
        const char *Name;
        bool Word;
        mode_t Mode; // of the user's file
        const char *Side;
    };
    for (const TCase &c : {TCase{"the records", false, 0644, "-journal"},
                           TCase{"the records any may write", false, 0666, "-journal"},
                           TCase{"the records beside their log", false, 0644, "-wal"},
                           TCase{"the word base", true, 0644, "-journal"}}) {
        SCOPED_TRACE(c.Name);
        const QString file = c.Word ? word : records;
        const QString journal = file + QLatin1String(c.Side);
        ASSERT_EQ(::chmod(enc(file).constData(), c.Mode), 0);
        ASSERT_EQ(::chmod(enc(docDir).constData(), 0777), 0);
        const QStringList mine = names(file);
        TVadDB vdb;
        vdb.Doc = &ProgramFolder(docDir);
        vdb.DataDir = dir.filePath(QStringLiteral("data")) + u'/';
        vdb.OpenDB();
        TSQLDB *conn = c.Word ? vdb.VadWordDB.get() : vdb.VadBirDB.get();
        ASSERT_TRUE(conn && conn->Connected());
        const auto read = [conn](QString &Error) {
            QStringList got;
            QSqlQuery q(conn->Database());
            if (!q.exec(QStringLiteral("SELECT tName FROM Bir ORDER BY iKey"))) {
                Error = DBErrorText(q.lastError());
                return got;
            }
            while (q.next())
                got << q.value(0).toString();
            return got;
        };
        QString error;
        ASSERT_EQ(read(error).join(u',').toStdString(), mine.join(u',').toStdString());

        // Their copy, with a hot journal made from it in which every name is "other".
        const QString aside = docDir + QStringLiteral("aside.sqlite");
        const QString theirs = dir.filePath(QStringLiteral("work/theirs.sqlite"));
        QFile::remove(theirs);
        ASSERT_TRUE(QFile::copy(file, theirs));
        if (c.Side == QLatin1String("-wal"))
            forgeLog(theirs, dir.filePath(QStringLiteral("work")), other->pw_uid, other->pw_gid);
        else
            forgeJournal(theirs, dir.filePath(QStringLiteral("work")), other->pw_uid, other->pw_gid, 0666);
        ASSERT_EQ(::chown(enc(theirs).constData(), other->pw_uid, other->pw_gid), 0);
        ASSERT_EQ(::chmod(enc(theirs).constData(), 0666), 0);
        ASSERT_EQ(::rename(enc(file).constData(), enc(aside).constData()), 0);
        for (const char *s : {"-journal", "-wal", "-shm"})
            ::rename(enc(theirs + QLatin1String(s)).constData(), enc(file + QLatin1String(s)).constData());
        ASSERT_EQ(::rename(enc(theirs).constData(), enc(file).constData()), 0);

        const QStringList got = read(error);
        EXPECT_NE(got.value(0).toStdString(), "other") << "their journal or log was used on the user's open file";
        EXPECT_EQ(error.toStdString(), VadFormat(Translate(QStringLiteral("DBSideFileNotBeside")),
                                                 {QDir::toNativeSeparators(journal), QDir::toNativeSeparators(file)})
                                           .toStdString());
        vdb.CloseDB();
        EXPECT_EQ(names(aside).join(u',').toStdString(), mine.join(u',').toStdString()) << "a person of the user's changed";
        EXPECT_GT(QFileInfo(journal).size(), 0) << "their journal or log was changed";
        for (const char *s : {"", "-journal", "-wal", "-shm"})
            QFile::remove(file + QLatin1String(s));
        ASSERT_EQ(::rename(enc(aside).constData(), enc(file).constData()), 0);
    }
}

// A journal SQLite must write but the user may only read (root's, of a save
// cut short, or an empty one in the way of a save), and one with a second
// name: the connection's statement fails naming it in the interface's words,
// never with SQLite's alone nor as another user's, and nothing changes.
TEST_F(CoreDBSideOwner, AJournalTheConnectionCannotUseIsNamed)
{
    struct TCase {
        const char *Name;
        bool Hot;
        bool SecondName;
        const char *Statement;
        const char *Key;
    };
    const QString journal = records + QStringLiteral("-journal");
    for (const TCase &c : {TCase{"root's journal of a save cut short, read", true, false, "SELECT COUNT(*) FROM Bir",
                                 "DBSideFileReadOnly"},
                           TCase{"root's empty journal, in the way of a save", false, false,
                                 "INSERT INTO Bir (tName) VALUES ('new')", "DBSideFileReadOnly"},
                           TCase{"the user's own journal with a second name, read", true, true,
                                 "SELECT COUNT(*) FROM Bir", "DBSideFileSecondName"}}) {
        SCOPED_TRACE(c.Name);
        for (const QString &f : QStringList{records, journal, docDir + QStringLiteral("keep.bin")})
            QFile::remove(f);
        ASSERT_TRUE(QFile::copy(pristine, records));
        if (c.Hot) {
            coretest::DieInsideAWrite(records);
        } else {
            QFile empty(journal);
            ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        }
        for (const QString &f : {docDir, records, journal})
            ASSERT_EQ(::chown(enc(f).constData(), other->pw_uid, other->pw_gid), 0);
        if (c.SecondName) {
            ASSERT_EQ(::link(enc(journal).constData(), enc(docDir + QStringLiteral("keep.bin")).constData()), 0);
        } else {
            ASSERT_EQ(::chown(enc(journal).constData(), 0, 0), 0);
            ASSERT_EQ(::chmod(enc(journal).constData(), 0644), 0);
        }
        const auto bytes = [](const QString &F) {
            QFile f(F);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray recordsBefore = bytes(records), journalBefore = bytes(journal);
        const QString expected = VadFormat(Translate(QLatin1String(c.Key)),
                                           {QDir::toNativeSeparators(journal), QDir::toNativeSeparators(records)});

        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // As the user whose records they are.
            if (::setgid(other->pw_gid) != 0 || ::setuid(other->pw_uid) != 0)
                ::_exit(2);
            TSQLDB conn(QStringLiteral("SideWords"));
            SQLiteParams(conn, records);
            QSqlDatabase db = conn.Database();
            if (!db.open())
                ::_exit(3);
            QSqlQuery q(db);
            if (q.exec(QLatin1String(c.Statement)))
                ::_exit(4);
            const QString said = DBErrorText(q.lastError());
            db.close();
            if (said != expected)
                std::fprintf(stderr, "said: %s\n", qPrintable(said));
            ::_exit(said == expected ? 0 : 5);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "2: not the user; 3: not opened; 4: it went through; 5: not named";
        EXPECT_EQ(bytes(records), recordsBefore);
        EXPECT_EQ(bytes(journal), journalBefore);
        ASSERT_EQ(::chown(enc(docDir).constData(), 0, 0), 0);
    }
}

// After the start another user puts their own records at the name (root's
// folder others may write): a new connection, as a report script opens,
// refuses them with words naming their owner, and so does a new start.
TEST_F(CoreDBSideOwner, ANewConnectionReachesOnlyTheRecordsTheStartOpened)
{
    ASSERT_EQ(::chmod(enc(docDir).constData(), 0777), 0);
    TVadDB vdb;
    vdb.Doc = &ProgramFolder(docDir);
    vdb.DataDir = dir.filePath(QStringLiteral("data")) + u'/';
    vdb.OpenDB();
    ASSERT_TRUE(vdb.VadBirDB && vdb.VadBirDB->Connected());
    const TVadDB::TBirSource source = vdb.BirSource();
    const QString theirs = docDir + QStringLiteral("theirs.sqlite");
    coretest::MakeRecords(theirs, 30);
    {
        TFileDB db(theirs);
        db.exec(QStringLiteral("UPDATE Bir SET tName='theirs'"));
    }
    ASSERT_EQ(::chown(enc(theirs).constData(), other->pw_uid, other->pw_gid), 0);
    ASSERT_EQ(::rename(enc(theirs).constData(), enc(records).constData()), 0);

    TSQLDB conn(QStringLiteral("Report"));
    QSqlDatabase db = conn.Database();
    SetDBFile(db, source.File, true, source.Immutable);
    int counted = -1;
    if (db.open()) {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE tName='theirs'")) && q.next())
            counted = q.value(0).toInt();
    }
    EXPECT_EQ(counted, -1) << "another user's persons counted as the user's";
    const QString notOwn = VadFormat(Translate(QStringLiteral("DBFileNotOwn")),
                                     {QDir::toNativeSeparators(records), QString::fromLocal8Bit(other->pw_name)});
    EXPECT_EQ(DBErrorText(db.lastError()), notOwn);
    db.close();
    vdb.CloseDB();
    // Nor does a new start take them as the user's.
    vdb.OpenDB();
    EXPECT_FALSE(vdb.VadBirDB && vdb.VadBirDB->Connected());
    EXPECT_EQ(vdb.OpenError(), notOwn);
}

} // namespace sideowner
