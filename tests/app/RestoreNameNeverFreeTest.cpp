// A documents folder shared with other local users (root's, mode 1777), where
// another user's loop makes a file of theirs at a name of the user's set the
// moment that name is free. A restore of the user's own backup, run by this
// test program as the user nobody, is held (WriteFailures.c) just before
// each rename that puts a file at a name of the set, at the moment another
// restore would have left it free: the other user tries to take the name
// there. The name is never theirs to take: the restore puts the backup in
// place (or, when it fails later, puts the user's files back), and the next
// start shows the user's records.
#include "AppTestEnv.h"
#include "BackupTestUtil.h"
#include "ProgramChild.h"
#include "app/BackupArchive.h"
#include "common/HeldChild.h"
#include "core/RestoreJournal.h"
#include "core/Soft.h"
#include "core/VadDB.h"
#include "foundation/ProgramFolderPaths.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace backuptest;

namespace restorename {

// "<documents folder>\n<archive, or nothing for a start alone>\n<file for
// what the child says>" for the child.
constexpr char kChildEnv[] = "VELMORA_RESTORE_NAME_CHILD";
// The step of the restore the child is killed at, where set.
constexpr char kKillEnv[] = "VELMORA_RESTORE_NAME_KILL_AT";
constexpr uid_t kOther = 4245;
const QString kSaidSplit = QStringLiteral("\n--\n");
const QString kBir = QStringLiteral("VadBir.sqlite");

// The child: the records open, the archive restored with every item, then
// the program started: what the restore said, and how many persons the
// start shows, in all and of the other user's.
TEST(AppRestoreNameChild, RestoreThenStart)
{
    const QStringList spec = QString::fromUtf8(qgetenv(kChildEnv)).split(u'\n');
    if (spec.size() != 3)
        GTEST_SKIP() << "runs as the child of the restore name tests only";
    const apptest::TChildSession session(spec[0]);
    QStringList said;
    if (spec[1].isEmpty()) {
        said << QStringLiteral("no restore");
    } else {
        bool kill = false;
        const int killAt = qEnvironmentVariableIntValue(kKillEnv, &kill);
        if (kill)
            RestoreStepHook = [killAt](int Step) {
                if (Step == killAt)
                    std::raise(SIGKILL);
            };
        TVadDB db;
        db.OpenDB();
        QStringList restored;
        QString error;
        said << (RestoreBackupArchive(db, spec[1], {true, true, true}, restored, error) ? QStringLiteral("ok") : error);
        RestoreStepHook = nullptr;
    }
    {
        TDidIriz root(1, true);
        const bool open = root.VadDB->VadBirDB && root.VadDB->VadBirDB->Connected();
        said << QString::number(open ? root.VadDB->BirRecordCount() : -1)
             << QString::number(open ? apptest::personsNamed(*root.VadDB, QStringLiteral("theirs")) : -1);
    }
    writeFile(spec[2], said.join(kSaidSplit).toUtf8());
}

class AppRestoreNameNeverFree : public apptest::AppEnv {
protected:
    void SetUp() override
    {
        if (!apptest::runningAsRoot())
            GTEST_SKIP() << "needs root to play the other user";
        AppEnv::SetUp();
        // The user's set as it stands before the restore: 30 persons.
        writeFile(DocPath + QStringLiteral("VadBirGroup.dat"), groupFile({QStringLiteral("Before")}));
        soft->OpSave();
        soft->VadDB->CloseDB();
        for (const QString &f : setFiles)
            ASSERT_FALSE(readFile(DocPath + f).isEmpty()) << f.toStdString();
        // The backup: 300 persons, and every other file of the set changed.
        const QString records = dir.filePath(QStringLiteral("backup.sqlite"));
        ASSERT_TRUE(QFile::copy(DocPath + kBir, records));
        run(records, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<270) "
                                    "INSERT INTO Bir (tName, iGroup) SELECT 'restored', 1 FROM n"));
        const QString word = dir.filePath(QStringLiteral("word.sqlite"));
        ASSERT_TRUE(QFile::copy(DocPath + QStringLiteral("VadWord.sqlite"), word));
        run(word, QStringLiteral("PRAGMA user_version=7"));
        soft->SysOp->BackupRemind = 17;
        soft->OpSave();
        archived = {{kBir, readFile(records)},
                    {QStringLiteral("VadWord.sqlite"), readFile(word)},
                    {QStringLiteral("VadBirGroup.dat"), groupFile({QStringLiteral("Restored")})},
                    {QStringLiteral("SysOp0.set"), readFile(DocPath + QStringLiteral("SysOp0.set"))},
                    {QStringLiteral("MpOp0.set"), readFile(DocPath + QStringLiteral("MpOp0.set")) + QByteArray("\n\0", 2)}};
        soft->SysOp->BackupRemind = TSysOp().BackupRemind;
        soft->OpSave();
        // The other user's records: 7 persons of theirs.
        const QString theirs = dir.filePath(QStringLiteral("theirs.sqlite"));
        ASSERT_TRUE(QFile::copy(DocPath + kBir, theirs));
        run(theirs, QStringLiteral("DELETE FROM Bir; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<7) "
                                   "INSERT INTO Bir (tName, iGroup) SELECT 'theirs', 1 FROM n"));
        theirRecords = readFile(theirs);
        const passwd *nobody = ::getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        user = nobody->pw_uid;
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    }
    void TearDown() override
    {
        DocPath = dir.filePath(QStringLiteral("doc")) + u'/';
        AppEnv::TearDown();
    }
    // Sql run on the database File.
    static void run(const QString &File, const QString &Sql)
    {
        TSQLDB c(QStringLiteral("NameNeverFree"));
        QSqlDatabase d = c.Database();
        d.setDatabaseName(File);
        ASSERT_TRUE(d.open());
        for (const QString &s : Sql.split(u';', Qt::SkipEmptyParts)) {
            QSqlQuery q(d);
            ASSERT_TRUE(q.exec(s)) << q.lastError().text().toStdString();
        }
        d.close();
    }
    // One try of the other user's loop, as that user: their file made at
    // Path only where nothing stands there. Whether it was made.
    static bool takeIfFree(const QString &Path, const QByteArray &Bytes)
    {
        const QByteArray path = QFile::encodeName(Path);
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setresgid(kOther, kOther, kOther) != 0 ||
                ::setresuid(kOther, kOther, kOther) != 0)
                ::_exit(2);
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (fd < 0)
                ::_exit(1);
            const bool written = ::write(fd, Bytes.constData(), size_t(Bytes.size())) == Bytes.size();
            ::close(fd);
            ::_exit(written ? 0 : 3);
        }
        int status = 0;
        return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // A documents folder shared with other users (root's, 1777), or with
    // Private the user's own that no one else may write, holding the user's
    // set, and a home of the user's holding the backup; in Base.
    void makeFolders(const QTemporaryDir &Base, QString &Docs, QString &Home, QString &Zip, bool Private = false)
    {
        ASSERT_EQ(::chmod(QFile::encodeName(Base.path()).constData(), 0755), 0);
        Docs = Base.path() + QStringLiteral("/Documents/");
        Home = Base.path() + QStringLiteral("/home/");
        ASSERT_TRUE(QDir().mkpath(Docs));
        ASSERT_TRUE(QDir().mkpath(Home));
        for (const QString &f : setFiles)
            ASSERT_TRUE(QFile::copy(DocPath + f, Docs + f));
        apptest::TProgramChild::ownByNobody(Docs);
        if (!Private) {
            ASSERT_EQ(::chown(QFile::encodeName(Docs).constData(), 0, 0), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(Docs).constData(), 01777), 0);
        }
        Zip = Home + QStringLiteral("backup.zip");
        writeZip(Zip, archived);
        apptest::TProgramChild::ownByNobody(Home);
    }
    // What the child said, once it has ended: the restore's outcome, the
    // persons the start showed, those of them the other user's.
    static QStringList childSaid(const QString &File) { return QString::fromUtf8(readFile(File)).split(kSaidSplit); }

    const QStringList setFiles{kBir, QStringLiteral("VadWord.sqlite"), QStringLiteral("VadBirGroup.dat"),
                               QStringLiteral("SysOp0.set"), QStringLiteral("MpOp0.set")};
    QList<TEntry> archived;
    QByteArray theirRecords;
    uid_t user = 0;
};

// The backup's records first in the archive, its second option file last.
// On a disk without the exchange each file's exchange is tried first (and
// goes by), then the new one is renamed over the name. On one without
// second names either, in a folder of the user's alone, the name is free
// when the new file is renamed onto it, and no other user may take it.
TEST_F(AppRestoreNameNeverFree, AnotherUsersLoopNeverTakesANameOfTheSet)
{
    struct TCase {
        QString Name; // the user's file whose name the other user waits for
        int Skip;     // renames onto it that go by first
        const char *Refuse; // a later file that cannot be put in place: the restore is undone
        int Persons;        // what the start after it shows
        bool NoExchange = false; // a disk that cannot exchange two names
        bool NoLink = false;     // nor give a file a second name: the documents folder the user's alone
    };
    const TCase cases[] = {
        {kBir, 0, "", 300},
        {QStringLiteral("VadWord.sqlite"), 0, "", 300},
        {QStringLiteral("VadBirGroup.dat"), 0, "", 300},
        {QStringLiteral("SysOp0.set"), 0, "", 300},
        // Undone: the user's records go back to their name.
        {kBir, 1, "MpOp0.set", 30},
        {kBir, 1, "", 300, true},
        {QStringLiteral("VadBirGroup.dat"), 1, "", 300, true},
        {QStringLiteral("SysOp0.set"), 1, "", 300, true},
        {kBir, 3, "MpOp0.set", 30, true},
        {kBir, 1, "", 300, true, true},
        {QStringLiteral("VadBirGroup.dat"), 1, "", 300, true, true},
        {kBir, 3, "MpOp0.set", 30, true, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name.toStdString() + (c.Skip > 0 && *c.Refuse ? ", as the restore is undone" : "") +
                     (c.NoExchange ? ", on a disk without the exchange" : "") +
                     (c.NoLink ? " nor second names, in the user's own folder" : ""));
        QTemporaryDir base;
        QString docs, home, zip;
        ASSERT_NO_FATAL_FAILURE(makeFolders(base, docs, home, zip, c.NoLink));
        const QString saidFile = home + QStringLiteral("said.txt");
        QMap<QString, QString> env{{QString::fromLatin1(kChildEnv), docs + u'\n' + zip + u'\n' + saidFile},
                                   {QStringLiteral("VELMORA_TEST_STOP_AT"), QStringLiteral("Documents/") + c.Name},
                                   {QStringLiteral("VELMORA_TEST_STOP_SKIP"), QString::number(c.Skip)}};
        if (*c.Refuse)
            env.insert(QStringLiteral("VELMORA_TEST_REFUSE"), QLatin1String(c.Refuse));
        if (c.NoExchange)
            env.insert(QStringLiteral("VELMORA_TEST_NO_EXCHANGE"), QStringLiteral("1"));
        if (c.NoLink)
            env.insert(QStringLiteral("VELMORA_TEST_NO_LINK"), QStringLiteral("1"));
        QProcess child;
        ASSERT_TRUE(testutil::startHeldAsNobody(child, QStringLiteral("AppRestoreNameChild.RestoreThenStart"), home,
                                                saidFile, env));
        ASSERT_TRUE(testutil::waitHeld(child, saidFile)) << "the restore never came to put a file at the name";
        const bool taken = takeIfFree(docs + c.Name, c.Name == kBir ? theirRecords : QByteArray("their file"));
        ASSERT_TRUE(testutil::releaseHeld(child, saidFile));
        EXPECT_FALSE(taken) << "the name was free";
        const QStringList said = childSaid(saidFile);
        ASSERT_EQ(said.size(), 3) << readFile(saidFile).constData();
        EXPECT_EQ(said[0] == QLatin1String("ok"), !*c.Refuse) << said[0].toStdString();
        EXPECT_EQ(said[1], QString::number(c.Persons));
        EXPECT_EQ(said[2], QStringLiteral("0"));
        // Every name of the set is the user's file.
        for (const QString &f : setFiles)
            EXPECT_EQ(apptest::ownerOf(docs + f), long(user)) << f.toStdString();
    }
}

// On a disk that can neither exchange two names nor give a file a second
// name, in the shared folder, a restore would leave a name free for the other
// user: it is refused before anything moves, in words naming who else may
// write the folder, the folder and what to do; the next start shows the
// user's records as they were.
TEST_F(AppRestoreNameNeverFree, ADiskWithoutSecondNamesRefusesARestoreInASharedFolder)
{
    QTemporaryDir base;
    QString docs, home, zip;
    ASSERT_NO_FATAL_FAILURE(makeFolders(base, docs, home, zip));
    QMap<QString, QByteArray> before;
    for (const QString &f : setFiles)
        before[f] = readFile(docs + f);
    const QString saidFile = home + QStringLiteral("said.txt");
    QProcess child;
    ASSERT_TRUE(testutil::startHeldAsNobody(child, QStringLiteral("AppRestoreNameChild.RestoreThenStart"), home, saidFile,
                                            {{QString::fromLatin1(kChildEnv), docs + u'\n' + zip + u'\n' + saidFile},
                                             {QStringLiteral("VELMORA_TEST_NO_EXCHANGE"), QStringLiteral("1")},
                                             {QStringLiteral("VELMORA_TEST_NO_LINK"), QStringLiteral("1")}}));
    ASSERT_TRUE(child.waitForFinished(8 * testutil::WaitMs));
    const QStringList said = childSaid(saidFile);
    ASSERT_EQ(said.size(), 3) << readFile(saidFile).constData();
    QString shown = QDir::toNativeSeparators(docs);
    shown.chop(1);
    EXPECT_EQ(said[0], apptest::textIn(0, "RestoreNoExchangeNoLink",
                                       {shown, apptest::textIn(0, "RestoreTakersOthers", {}),
                                        apptest::textIn(0, "RestoreTakersTodoOpen", {})}));
    EXPECT_EQ(said[1], QStringLiteral("30"));
    for (const QString &f : setFiles) {
        EXPECT_EQ(apptest::ownerOf(docs + f), long(user)) << f.toStdString();
        if (f != kBir) // its upkeep may write it
            EXPECT_EQ(readFile(docs + f), before[f]) << f.toStdString();
    }
}

// On a disk without the exchange, a restore killed at each of its steps; the
// other user then makes a file of theirs at every name of the set that is
// free. The user's next start shows the user's records, the old set or the
// new, never theirs, and every name of the set is the user's file.
TEST_F(AppRestoreNameNeverFree, AKilledRestoreOnADiskWithoutTheExchangeLeavesNoNameFree)
{
    int step = 0;
    for (; step < 40; ++step) {
        SCOPED_TRACE(step);
        QTemporaryDir base;
        QString docs, home, zip;
        ASSERT_NO_FATAL_FAILURE(makeFolders(base, docs, home, zip));
        const QString saidFile = home + QStringLiteral("said.txt");
        QProcess child;
        ASSERT_TRUE(testutil::startHeldAsNobody(child, QStringLiteral("AppRestoreNameChild.RestoreThenStart"), home,
                                                saidFile,
                                                {{QString::fromLatin1(kChildEnv), docs + u'\n' + zip + u'\n' + saidFile},
                                                 {QString::fromLatin1(kKillEnv), QString::number(step)},
                                                 {QStringLiteral("VELMORA_TEST_NO_EXCHANGE"), QStringLiteral("1")}}));
        ASSERT_TRUE(child.waitForFinished(8 * testutil::WaitMs));
        const bool killed = child.exitStatus() == QProcess::CrashExit;
        if (!killed) {
            const QStringList said = childSaid(saidFile);
            ASSERT_EQ(said.size(), 3) << readFile(saidFile).constData();
            EXPECT_EQ(said[0], QStringLiteral("ok"));
            EXPECT_EQ(said[1], QStringLiteral("300"));
            break;
        }
        QStringList taken;
        for (const QString &f : setFiles)
            if (takeIfFree(docs + f, f == kBir ? theirRecords : QByteArray("their file")))
                taken << f;
        EXPECT_TRUE(taken.isEmpty()) << "free after the kill: " << taken.join(QStringLiteral(", ")).toStdString();
        QProcess start;
        ASSERT_TRUE(testutil::startHeldAsNobody(start, QStringLiteral("AppRestoreNameChild.RestoreThenStart"), home,
                                                saidFile, {{QString::fromLatin1(kChildEnv), docs + u'\n' + u'\n' + saidFile}}));
        ASSERT_TRUE(start.waitForFinished(8 * testutil::WaitMs));
        const QStringList said = childSaid(saidFile);
        ASSERT_EQ(said.size(), 3) << readFile(saidFile).constData();
        EXPECT_TRUE(said[1] == QLatin1String("30") || said[1] == QLatin1String("300")) << said[1].toStdString();
        EXPECT_EQ(said[2], QStringLiteral("0"));
        for (const QString &f : setFiles)
            EXPECT_EQ(apptest::ownerOf(docs + f), long(user)) << f.toStdString();
    }
    EXPECT_GT(step, 10);
    EXPECT_LT(step, 40);
}

} // namespace restorename
