// A program folder shared on a machine, whose Documents/, tmp/ and Backup/
// other users may write: links they plant at the program's own names are
// replaced by the program's files (or set aside, said, for the records and the
// word base), never written through nor opened as what they point at.
#include "AppTestEnv.h"
#include "foundation/ProgramFolderPaths.h"
#include "KeyWalk.h"
#include "app/ProgramChild.h"
#include "calendar/SweEph.h"
#include "core/Soft.h"
#include "common/TestUtil.h"
#include "script/runner/Prog.h"
#include "ui/HtmlViewFrame.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <gtest/gtest.h>

#include <csignal>
#include <thread>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The kind of entry at Path, a link not followed; 0 when nothing is there.
mode_t entryType(const QString &Path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(Path).constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

// The files the program writes at its start and its close.
const char *const kOwnNames[] = {"ver.txt", "DidIriz.pos", "SysOp0.set", "MpOp0.set", "VadBirGroup.dat"};

} // namespace

// A start and a close (TERM, closing as the user does) of the program of an
// ordinary user in a documents folder of the user's that anyone may write (with
// the sticky bit: else it is passed over), with links at its own
// names: to a private file of that user, or to a name in that user's home that
// does not exist yet. The private file keeps every byte, nothing is made in the
// home, and the program's files stand at their names.
TEST(AppSharedFolder, LinksAtTheProgramsNamesAreReplacedNotWrittenThrough)
{
    const struct {
        const char *what;
        bool targetExists;
    } cases[] = {
        {"links to a private file", true},
        {"links to a missing file", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir base, home;
        const QString program = base.path() + QStringLiteral("/velmora");
        ASSERT_TRUE(QDir().mkpath(program));
        apptest::linkProgramInto(program);
        QFile::setPermissions(base.path(), QFile::permissions(base.path()) | QFileDevice::ReadOther | QFileDevice::ExeOther);
        QFile::setPermissions(home.path(), QFile::permissions(home.path()) | QFileDevice::ReadOther | QFileDevice::ExeOther);
        const QByteArray secret = "the user's own words, not the program's\n";
        const QString target = home.path() + (c.targetExists ? QStringLiteral("/private.txt") : QStringLiteral("/made-here.txt"));
        if (c.targetExists) {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(secret) == secret.size());
            f.close();
            ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        }
        // The child (as nobody under root) owns its home, the program and
        // the documents folder, which is everyone's (sticky), with another
        // user's links in it.
        apptest::TProgramChild run(program, home.path(), 0, apptest::runningAsRoot());
        const QString docs = program + QStringLiteral("/Documents/");
        ASSERT_TRUE(QDir().mkpath(docs));
        if (apptest::runningAsRoot())
            apptest::TProgramChild::ownByNobody(program);
        ASSERT_EQ(::chmod(QFile::encodeName(docs).constData(), 01777), 0);
        for (const char *name : kOwnNames)
            ASSERT_TRUE(QFile::link(target, docs + QLatin1String(name))) << name;

        run.start();
        // The version is written once the window shows.
        const bool shown = QTest::qWaitFor(
            [&] {
                return !run.running() || (QFileInfo::exists(docs + QStringLiteral("VadBir.sqlite")) &&
                                          (entryType(docs + QStringLiteral("ver.txt")) != S_IFLNK || testutil::readFile(target) != (c.targetExists ? secret : QByteArray())));
            },
            120000);
        ASSERT_TRUE(shown && run.running()) << run.err().toStdString();
        ::kill(pid_t(run.pid()), SIGTERM);
        ASSERT_TRUE(run.finish(60000)) << "the program did not end";
        EXPECT_TRUE(run.endedWell()) << run.err().toStdString();

        if (c.targetExists) {
            EXPECT_EQ(testutil::readFile(target), secret);
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0600u);
        } else {
            EXPECT_FALSE(QFileInfo::exists(target)) << testutil::readFile(target).left(200).toStdString();
        }
        // What the start and the close write stands at its own name.
        for (const char *name : {"ver.txt", "DidIriz.pos", "SysOp0.set", "MpOp0.set"})
            EXPECT_EQ(entryType(docs + QLatin1String(name)), mode_t(S_IFREG)) << name;
        EXPECT_TRUE(testutil::readFile(docs + QStringLiteral("DidIriz.pos")).contains(QByteArray("M\0a\0i\0n\0F\0o\0r\0m\0", 16)));
    }
}

namespace sharedlinks {

// A private file of the runner (or, without Exists, a name in its private
// folder that nothing holds yet), and a link to it planted by another user.
struct TPlanted {
    TPlanted(const QString &Name, bool Exists) : name(Name)
    {
        EXPECT_EQ(::chmod(QFile::encodeName(runner.path()).constData(), 0700), 0);
        target = runner.filePath(QStringLiteral("private.txt"));
        if (Exists) {
            EXPECT_TRUE(testutil::writeFile(target, "the runner's own words\n"));
            EXPECT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
        }
        QFile::remove(Name);
        EXPECT_TRUE(QFile::link(target, Name)) << Name.toStdString();
        if (const passwd *other = ::getpwnam("nobody"); other && apptest::runningAsRoot())
            ::lchown(QFile::encodeName(Name).constData(), other->pw_uid, other->pw_gid);
        before = apptest::folderState(runner.path());
    }
    // What the link leads to, as it was: the same bytes and times, nothing made.
    std::string changes() const { return apptest::folderChanges(before, apptest::folderState(runner.path())); }
    QTemporaryDir runner;
    QString name, target;
    QMap<QString, QString> before;
};

enum class TStep { About, ModuleRun };

// ≡ → 關於: the About page with the mark beside it.
void aboutPage(TMainForm &F)
{
    ASSERT_NO_FATAL_FAILURE(keywalk::menuLine(F, 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return F.HtmlViewFrame && F.HtmlViewFrame->IsAttached(); }, 30000));
    F.HtmlViewFrame->Close();
}

// The star-chart module, its first sample person: the report page and the
// script's picture of the wheel beside it.
TVadProg *moduleRun(TMainForm &F)
{
    keywalk::clickRow(F.SoftListView, 1);
    EXPECT_EQ(DidIriz1->NowDidIriz, 18);
    TBirDBFrame *b = F.BirDBFrame;
    EXPECT_TRUE(b && b->BirListView->count() >= 1);
    if (!b || b->BirListView->count() < 1)
        return nullptr;
    keywalk::clickRow(b->BirListView, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return b->HtmlViewFrame && b->HtmlViewFrame->IsAttached(); }, 60000));
    return b->VadProg1.get();
}

} // namespace sharedlinks

// tmp/ of a program folder that anyone may write (with or without the sticky
// bit), a link another user planted at a name the program writes there: the
// About page and its mark, a module's report page, the picture a report script
// saves. The step works; what the link leads to keeps its bytes and times
// (nothing is made where it leads); the page stands at its name, the script's
// picture is refused and said as the script's warning.
TEST(AppSharedFolder, LinksInTheProgramsTemporaryFolderAreNeverWrittenThrough)
{
    using namespace sharedlinks;
    const struct {
        const char *what;
        const char *name; // in tmp/
        TStep step;
        bool targetExists;
        mode_t folderMode;
        bool refused; // the script's own write: refused, the link left
    } cases[] = {
        {"the About page, to a private file", "about.htm", TStep::About, true, 0777, false},
        {"the About page, to a missing file", "about.htm", TStep::About, false, 0777, false},
        {"the About page's mark, to a private file", "VadMark.png", TStep::About, true, 0777, false},
        {"the About page's mark, in a sticky folder", "VadMark.png", TStep::About, true, 01777, false},
        {"a module's report page, to a private file", "a51.htm", TStep::ModuleRun, true, 0777, false},
        {"a module's report page, to a missing file", "a51.htm", TStep::ModuleRun, false, 0777, false},
        {"a report script's picture, to a private file", "a51.png", TStep::ModuleRun, true, 0777, true},
        {"a report script's picture, to a missing file", "a51.png", TStep::ModuleRun, false, 0777, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        apptest::TProgramFolder dir;
        apptest::TNetworkGuard guard;
        ProgPath = QStringLiteral(VELMORA_PROG_DIR "/");
        SweOpen(QStringLiteral("/usr/share/libswe/ephe"));
        {
            TSysOp op;
            op.DocText = 1; // the viewer's plain-text form: no browser in this test
            op.SaveToFile(TSysOp::SysOpSectPathFile(0));
        }
        ASSERT_EQ(::chmod(QFile::encodeName(TempPath).constData(), c.folderMode), 0);
        const QString name = TempPath + QLatin1String(c.name);
        TPlanted planted(name, c.targetExists);
        auto f = keywalk::start();
        TVadProg *prog = nullptr;
        if (c.step == TStep::About)
            ASSERT_NO_FATAL_FAILURE(aboutPage(*f));
        else
            ASSERT_NE(prog = moduleRun(*f), nullptr);
        EXPECT_EQ(planted.changes(), "");
        if (c.refused) {
            EXPECT_EQ(QFileInfo(name).symLinkTarget().toStdString(), planted.target.toStdString());
            EXPECT_TRUE(prog->ProgError.ProgWarning.contains(QLatin1String(c.name))) << prog->ProgError.ProgWarning.toStdString();
        } else {
            EXPECT_EQ(entryType(name), mode_t(S_IFREG));
            EXPECT_GT(QFileInfo(name).size(), 0);
        }
        f.reset();
        ::chmod(QFile::encodeName(TempPath).constData(), 0755);
    }
}

namespace sharedlinks {

// What a link at the records or the word base leads to: a private file of the
// runner, empty or an SQLite database of its own.
enum class TTarget { Empty, Database };

void makeTarget(const QString &File, TTarget Kind)
{
    if (Kind == TTarget::Empty) {
        ASSERT_TRUE(testutil::writeFile(File, QByteArray()));
        return;
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("RunnersOwn"));
        db.setDatabaseName(File);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE Notes (tText TEXT)")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Notes VALUES ('the runner''s own notes')")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("RunnersOwn"));
}

} // namespace sharedlinks

// Documents/ of the runner's program folder that anyone may write (the
// sticky bit on), with a link at the records' or the word base's name to a
// private file of the runner: an empty one, or an SQLite file of the
// runner's own. A start of the real program as that runner never opens the
// link. The runner's own link is set aside as itself and said, the records
// shown are a new set, the word base comes from the program's master copy.
// Another user's link in a Documents/ shared by root passes that folder over
// for the runner's data folder, said once naming the link and its owner: the
// link stays where it is, and the new records or word base are the runner's
// in the data folder. The private file keeps its bytes and times.
TEST(AppSharedFolder, LinksAtTheRecordsAndTheWordBaseAreSetAsideNeverOpened)
{
    using namespace sharedlinks;
    constexpr uid_t kOther = 4244;
    const struct {
        const char *what;
        const char *name; // in Documents/
        TTarget target;
        bool runnersLink; // the link and Documents/ are the runner's (else another user's link, root's Documents/)
        const char *note;
        const char *aside; // where the link went, in Documents/; empty: it stays
    } cases[] = {
        {"the runner's link at the records, to an empty file", "VadBir.sqlite", TTarget::Empty, true, "BirDBUnreadable",
         "VadBir_unreadable.sqlite"},
        {"the runner's link at the records, to a database", "VadBir.sqlite", TTarget::Database, true, "BirDBUnreadable",
         "VadBir_unreadable.sqlite"},
        {"another user's link at the records", "VadBir.sqlite", TTarget::Database, false, "FolderWhyForeignFile", ""},
        {"the runner's link at the word base, to an empty file", "VadWord.sqlite", TTarget::Empty, true, "WordDBOdd",
         "VadWord.sqlite.unusable"},
        {"the runner's link at the word base, to a database", "VadWord.sqlite", TTarget::Database, true, "WordDBOdd",
         "VadWord.sqlite.unusable"},
        {"another user's link at the word base", "VadWord.sqlite", TTarget::Database, false, "FolderWhyForeignFile", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.runnersLink && !apptest::runningAsRoot())
            continue; // needs another user
        QTemporaryDir base, home;
        const QString program = base.path() + QStringLiteral("/velmora");
        ASSERT_TRUE(QDir().mkpath(program));
        apptest::linkProgramInto(program);
        // The program's folders and texts, to read what the child says.
        AppInit(program);
        for (const QString &d : {base.path(), home.path()})
            QFile::setPermissions(d, QFile::permissions(d) | QFileDevice::ReadOther | QFileDevice::ExeOther);
        const QString docs = program + QStringLiteral("/Documents/");
        ASSERT_TRUE(QDir().mkpath(docs));
        const QString privateDir = home.path() + QStringLiteral("/private");
        ASSERT_TRUE(QDir().mkpath(privateDir));
        const QString target = privateDir + QStringLiteral("/own.sqlite");
        ASSERT_NO_FATAL_FAILURE(makeTarget(target, c.target));
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(privateDir).constData(), 0700), 0);
        // The runner (nobody under root) owns its home, its private file and
        // the program; the documents folder is everyone's.
        apptest::TProgramChild start(program, home.path(), 2, apptest::runningAsRoot());
        if (apptest::runningAsRoot()) {
            apptest::TProgramChild::ownByNobody(program);
            if (!c.runnersLink)
                ASSERT_EQ(::chown(QFile::encodeName(docs).constData(), 0, 0), 0);
        }
        ASSERT_EQ(::chmod(QFile::encodeName(docs).constData(), 01777), 0);
        const QString name = docs + QLatin1String(c.name);
        ASSERT_TRUE(QFile::link(target, name));
        if (apptest::runningAsRoot()) {
            const uid_t owner = c.runnersLink ? 65534 : kOther;
            ASSERT_EQ(::lchown(QFile::encodeName(name).constData(), owner, owner), 0);
        }
        const auto before = apptest::folderState(privateDir);
        const int lang = TSysOp().LangID;
        const QString aside = docs + QLatin1String(c.aside);
        const QString note = QLatin1String(c.note) == QLatin1String("BirDBUnreadable")
                                 ? apptest::textIn(lang, c.note, {QDir::toNativeSeparators(aside)})
                             : QLatin1String(c.note) == QLatin1String("FolderWhyForeignFile")
                                 ? apptest::foreignFileSaid(lang, name, kOther)
                                 : apptest::textIn(lang, c.note, {QDir::toNativeSeparators(name), QDir::toNativeSeparators(aside)});

        start.run();
        EXPECT_TRUE(start.endedWell()) << start.err().toStdString();
        EXPECT_EQ(start.err().count(note), 1) << start.err().toStdString() << "\nexpected: " << note.toStdString();
        EXPECT_EQ(apptest::folderChanges(before, apptest::folderState(privateDir)), "");
        if (*c.aside) {
            EXPECT_EQ(QFileInfo(aside).symLinkTarget().toStdString(), target.toStdString());
        } else {
            EXPECT_EQ(QFileInfo(name).symLinkTarget().toStdString(), target.toStdString());
            EXPECT_EQ(apptest::ownerOf(name), long(kOther));
        }
        // The runner's records or word base: in place of the link, or in the data folder.
        const QString made = (*c.aside ? docs : QString(apptest::dataFolderOf(home.path()) + QStringLiteral("Documents/"))) +
                             QLatin1String(c.name);
        EXPECT_EQ(entryType(made), mode_t(S_IFREG));
        if (apptest::runningAsRoot())
            EXPECT_EQ(apptest::ownerOf(made), 65534L);
        if (QLatin1String(c.name) == QLatin1String("VadWord.sqlite")) {
            EXPECT_EQ(QFileInfo(made).size(), QFileInfo(DataPath + QStringLiteral("VadWord.sqlite")).size());
            EXPECT_GT(start.shownWords(), 0) << start.out().toStdString();
        } else {
            EXPECT_GT(start.paintedPersons(), 0) << start.out().toStdString();
        }
    }
}


// Documents/ of a program folder anyone may write (the sticky bit on), where another user left
// text that is no option file at the options' name and, at the name a
// damaged file is kept under, a link into the runner's home: to a name that
// does not exist yet (the runner's .profile) or to a private file. The
// runner's start keeps the damaged file under the next free name and says
// that name; the link stays as it was, and nothing is written where it leads.
TEST(AppSharedFolder, ADamagedOptionFileGoesAsideUnderAFreeNameNeverThroughALink)
{
    const struct {
        const char *what;
        const char *name; // in Documents/
        bool targetExists;
    } cases[] = {
        {"the options, a link to a missing file", "SysOp0.set", false},
        {"the options, a link to a private file", "SysOp0.set", true},
        {"the module options, a link to a missing file", "MpOp0.set", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const apptest::TChildFolders folders;
        const QString &docs = folders.docs;
        const QByteArray own = "the runner's own words\n";
        const QString target = folders.home.path() + (c.targetExists ? QStringLiteral("/private.txt") : QStringLiteral("/.profile"));
        if (c.targetExists) {
            ASSERT_TRUE(testutil::writeFile(target, own));
            ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
        }
        apptest::TProgramChild start(folders.program, folders.home.path(), 2, apptest::runningAsRoot());
        if (apptest::runningAsRoot())
            apptest::TProgramChild::ownByNobody(folders.program);
        ASSERT_TRUE(QDir().mkpath(docs));
        ASSERT_EQ(::chmod(QFile::encodeName(docs).constData(), 01777), 0);
        // Another user's (root's, under root) text and link.
        const QString name = docs + QLatin1String(c.name);
        const QByteArray theirs = "export PATH=/tmp/theirs:$PATH\n";
        ASSERT_TRUE(testutil::writeFile(name, theirs));
        ASSERT_TRUE(QFile::link(target, name + QStringLiteral(".bad")));
        const int lang = TSysOp().LangID;
        const QString note = apptest::textIn(lang, "OpFileBad", {QDir::toNativeSeparators(name),
                                                                 QDir::toNativeSeparators(name + QStringLiteral(".bad1"))});

        start.run();
        EXPECT_TRUE(start.endedWell()) << start.err().toStdString();
        EXPECT_EQ(start.err().count(note), 1) << start.err().toStdString() << "\nexpected: " << note.toStdString();
        if (c.targetExists) {
            EXPECT_EQ(testutil::readFile(target), own);
        } else {
            EXPECT_FALSE(QFileInfo::exists(target)) << testutil::readFile(target).toStdString();
        }
        EXPECT_EQ(QFileInfo(name + QStringLiteral(".bad")).symLinkTarget().toStdString(), target.toStdString());
        EXPECT_EQ(testutil::readFile(name + QStringLiteral(".bad1")), theirs);
    }
}

namespace sharedlinks {

QByteArray digestOf(const QString &File)
{
    QFile f(File);
    QCryptographicHash h(QCryptographicHash::Sha256);
    return f.open(QIODevice::ReadOnly) && h.addData(&f) ? h.result() : QByteArray();
}

} // namespace sharedlinks

class AppSharedWordBase : public apptest::AppEnv {};

// The word base restored to the program's own (the word list's 恢復預設) in a
// documents folder others may write: another user who, at the moment the
// restore puts its copy in place, swaps a file of their own in for a
// temporary name of the program's beside it never makes that file the user's
// word base; the base then holds the master's bytes.
TEST_F(AppSharedWordBase, ARestoredWordBaseIsTheMastersWhateverIsSwappedBeside)
{
    using namespace sharedlinks;
    const QString word = DocPath + QStringLiteral("VadWord.sqlite");
    const QString held = dir.filePath(QStringLiteral("restore"));
    // Held at the rename onto the base's name (WriteFailures.c).
    qputenv("VELMORA_TEST_STOP_AT", "VadWord.sqlite");
    qputenv("VELMORA_TEST_STOP", "hold:" + QFile::encodeName(held));
    std::thread other([&] {
        const QDeadlineTimer until(30000);
        while (!QFileInfo::exists(held + QStringLiteral(".held")) && !until.hasExpired())
            QThread::msleep(10);
        const QString at = DocPath + QStringLiteral("VadWord.restoring");
        ::rename(QFile::encodeName(at).constData(), QFile::encodeName(at + QStringLiteral(".moved")).constData());
        testutil::writeFile(at, "another user's words");
        testutil::writeFile(held + QStringLiteral(".go"), "go");
    });
    const bool restored = soft->VadWordDBDef();
    other.join();
    qunsetenv("VELMORA_TEST_STOP_AT");
    qunsetenv("VELMORA_TEST_STOP");
    EXPECT_TRUE(QFileInfo::exists(held + QStringLiteral(".held"))) << "never put in place";
    EXPECT_TRUE(restored);
    EXPECT_EQ(digestOf(word), digestOf(DataPath + QStringLiteral("VadWord.sqlite")));
}

namespace sharedlinks {

// Whether Bytes hold Mark, as UTF-8 or as the UTF-16 the settings files keep.
bool holdsMark(const QByteArray &Bytes, const QByteArray &Mark)
{
    const QString wide = QString::fromUtf16(reinterpret_cast<const char16_t *>(Bytes.constData()), Bytes.size() / 2);
    return Bytes.contains(Mark) || wide.contains(QString::fromLatin1(Mark));
}

} // namespace sharedlinks

// Another user's link at the options' name, to a private options file of the
// runner's whose set name carries a mark: the start never reads through it
// (it says the file could not be read and uses the defaults), and the close
// writes the program's options at the name, without the mark; the private
// file keeps its bytes.
TEST(AppSharedFolder, TheOptionsAreNeverReadThroughALink)
{
    const apptest::TChildFolders folders;
    const QString &docs = folders.docs;
    const QByteArray mark = "MARK-private-options-7f3c";
    const QString privateDir = folders.home.path() + QStringLiteral("/private");
    ASSERT_TRUE(QDir().mkpath(privateDir));
    ASSERT_EQ(::chmod(QFile::encodeName(privateDir).constData(), 0700), 0);
    const QString target = privateDir + QStringLiteral("/options.set");
    {
        TSysOp op;
        op.MpOpSectName = QString::fromLatin1(mark);
        op.SaveToFile(target);
    }
    const QByteArray before = testutil::readFile(target);
    ASSERT_TRUE(sharedlinks::holdsMark(before, mark)) << "the private options carry no mark";

    // A start that says its notes and quits, then one closed as the user
    // closes it, which saves the options.
    apptest::TProgramChild says(folders.program, folders.home.path(), 2, apptest::runningAsRoot());
    apptest::TProgramChild start(folders.program, folders.home.path(), 0, apptest::runningAsRoot());
    if (apptest::runningAsRoot())
        apptest::TProgramChild::ownByNobody(folders.program);
    ASSERT_TRUE(QDir().mkpath(docs));
    ASSERT_EQ(::chmod(QFile::encodeName(docs).constData(), 01777), 0);
    const QString name = docs + QStringLiteral("SysOp0.set");
    ASSERT_TRUE(QFile::link(target, name));
    const passwd *nobody = ::getpwnam("nobody");
    const uid_t runner = apptest::runningAsRoot() && nobody ? nobody->pw_uid : ::geteuid();

    says.run();
    EXPECT_TRUE(says.endedWell()) << says.err().toStdString();
    EXPECT_TRUE(says.err().contains(QDir::toNativeSeparators(name))) << says.err().toStdString();
    // The next start's version file tells when its window is up.
    ASSERT_TRUE(QFile::remove(docs + QStringLiteral("ver.txt")));
    start.start();
    ASSERT_TRUE(apptest::closeOnceUp(start, docs, runner)) << start.err().toStdString();
    EXPECT_TRUE(start.endedWell()) << start.err().toStdString();
    EXPECT_EQ(testutil::readFile(target), before);
    EXPECT_EQ(entryType(name), mode_t(S_IFREG)) << "the close wrote no options at the name";
    for (const QString &f : QDir(docs).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(sharedlinks::holdsMark(testutil::readFile(docs + f), mark)) << f.toStdString();
}
