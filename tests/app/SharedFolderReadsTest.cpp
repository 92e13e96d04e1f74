// A program folder shared on a machine, whose Documents/ other users may
// write: what the start reads there as the user's own is read only where it
// is the user's own file, never through a link another user planted.
#include "app/ProgramChild.h"
#include "common/MarkSearch.h"
#include "common/TestUtil.h"
#include "core/SoftSysOp.h"
#include "foundation/ConstsFolders.h"
#include "foundation/XML.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The set name an options file holds, whoever's file it is.
QString setNameIn(const QString &File)
{
    TVadXMLDocument doc;
    doc.LoadFromFile(File, TTrust::AnyFile);
    const TVadXMLItem *name = doc.Root()->FindItem(QStringLiteral("MpOpSectName"));
    return name ? name->GetProp(QStringLiteral("Data")) : QString();
}

// An options file whose set is named Name.
QByteArray optionsNamed(const QString &Name, const QString &Dir)
{
    const QString file = Dir + QStringLiteral("/named.set");
    TSysOp op;
    op.MpOpSectName = Name;
    op.SaveToFile(file);
    const QByteArray bytes = testutil::readFile(file);
    QFile::remove(file);
    return bytes;
}

} // namespace

// Documents/ of the runner's program folder anyone may write (the sticky bit
// on), without set 0's options, where another user put an earlier version's
// "SysOp.set": a link to an options file of the runner's that all may read
// inside the runner's private folder, or an options file of that user's own.
// The runner's start takes neither as the runner's options: it says why (for
// the other user's file, that it keeps the runner's files in the data folder
// instead), the runner's options turn up nowhere in Documents/, tmp/ or
// Backup/ of either place, and the link and what it leads to stay as they
// were. An earlier file of the runner's own becomes set 0's,
// made as the program makes its options (not with the old file's mode), and
// stays itself.
TEST(AppSharedFolderReads, AnEarlierOptionFileIsTakenOnlyWhereItIsTheUsersOwn)
{
    const struct {
        const char *What;
        const char *Kind;
        const char *Said; // the start's words; empty: taken
    } cases[] = {
        {"another user's link to the runner's options", "link", "NameIsLink"},
        {"another user's options", "theirs", "FolderWhyForeignFile"},
        {"the runner's own options", "own", ""},
    };
    const mode_t umask = ::umask(0);
    ::umask(umask);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        const QString kind = QLatin1String(c.Kind);
        if (kind == u"theirs" && !apptest::runningAsRoot())
            continue; // needs another user
        const apptest::TChildFolders folders;
        const QString privateDir = folders.home.path() + QStringLiteral("/private");
        ASSERT_TRUE(QDir().mkpath(privateDir));
        const QString target = privateDir + QStringLiteral("/elsewhere.set");
        const QByteArray mark = "runners-own-set-4b2e";
        ASSERT_TRUE(testutil::writeFile(target, optionsNamed(QString::fromLatin1(mark), privateDir)));
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0644), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(privateDir).constData(), 0700), 0);
        // The runner (nobody under root) owns its home and the program; the
        // documents folder is everyone's.
        apptest::TProgramChild start(folders.program, folders.home.path(), 2, apptest::runningAsRoot());
        if (apptest::runningAsRoot())
            apptest::TProgramChild::ownByNobody(folders.program);
        const QString &docs = folders.docs;
        ASSERT_TRUE(QDir().mkpath(docs));
        ASSERT_EQ(::chmod(QFile::encodeName(docs).constData(), 01777), 0);
        const QString legacy = docs + QStringLiteral("SysOp.set");
        const QByteArray l = QFile::encodeName(legacy);
        QByteArray legacyBytes;
        if (kind == u"link") {
            ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), l.constData()), 0);
        } else {
            legacyBytes = optionsNamed(kind == u"own" ? QStringLiteral("earlier-set") : QStringLiteral("their-set"), docs);
            ASSERT_TRUE(testutil::writeFile(legacy, legacyBytes));
            ASSERT_EQ(::chmod(l.constData(), kind == u"own" ? 0600 : 0644), 0);
            if (kind == u"own" && apptest::runningAsRoot())
                ASSERT_EQ(::chown(l.constData(), 65534, 65534), 0);
            // Root's file would be taken: another user is another uid.
            if (kind == u"theirs")
                ASSERT_EQ(::chown(l.constData(), 4244, 4244), 0);
        }
        const auto before = apptest::folderState(privateDir);
        struct stat planted {};
        ASSERT_EQ(::lstat(l.constData(), &planted), 0);
        const int lang = TSysOp().LangID;

        start.run();
        EXPECT_TRUE(start.endedWell()) << start.err().toStdString();
        const QString set0 = docs + QStringLiteral("SysOp0.set");
        const QString data = apptest::dataFolderOf(folders.home.path());
        if (*c.Said) {
            const QString note = kind == u"theirs" ? apptest::foreignFileSaid(lang, legacy, 4244)
                                                   : apptest::textIn(lang, c.Said, {QDir::toNativeSeparators(legacy)});
            EXPECT_EQ(start.err().count(note), 1) << start.err().toStdString() << "\nexpected: " << note.toStdString();
            if (kind == u"theirs")
                EXPECT_EQ(apptest::ownerOf(data + QStringLiteral("Documents/VadBir.sqlite")), 65534L);
            EXPECT_EQ(testutil::filesHolding({docs, folders.program + QStringLiteral("/tmp"),
                                              folders.program + QStringLiteral("/Backup"), data},
                                             mark),
                      "");
            for (const QString &set : QStringList{set0, data + QStringLiteral("Documents/SysOp0.set")})
                if (QFileInfo::exists(set))
                    EXPECT_NE(setNameIn(set), QStringLiteral("their-set")) << set.toStdString();
        } else {
            struct stat st {};
            ASSERT_EQ(::lstat(QFile::encodeName(set0).constData(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(st.st_uid, planted.st_uid);
            EXPECT_EQ(st.st_mode & 07777, 0666 & ~umask);
            EXPECT_EQ(setNameIn(set0), QStringLiteral("earlier-set"));
        }
        // The earlier file, or the link, stands as it was.
        struct stat now {};
        ASSERT_EQ(::lstat(l.constData(), &now), 0);
        EXPECT_EQ(now.st_ino, planted.st_ino);
        if (kind != u"link")
            EXPECT_EQ(testutil::readFile(legacy), legacyBytes);
        EXPECT_EQ(apptest::folderChanges(before, apptest::folderState(privateDir)), "");
    }
}

// Documents/ of a program folder anyone may write (the sticky bit on), where the options file
// stands as another user left it, writable by everyone (0666) or private to
// that user, or as the runner's own private file. The runner's close writes
// its options in its place as its own file: another user's mode is never
// taken (the runner's new file is not left for everyone to write), the
// runner's own is kept.
TEST(AppSharedFolderReads, AnotherUsersOptionsFileLendsTheRunnersFileNoMode)
{
    if (!apptest::runningAsRoot())
        GTEST_SKIP() << "needs root to run the program as another user";
    const mode_t umask = ::umask(0);
    ::umask(umask);
    const struct {
        const char *What;
        uid_t Owner;  // of the file before the start: root (another user) or the runner
        mode_t Mode;  // its mode before
        mode_t After; // the mode of the runner's file
    } cases[] = {
        {"another user's file writable by all", 0, 0666, 0666 & ~umask},
        {"another user's private file", 0, 0600, 0666 & ~umask},
        {"the runner's own private file", 65534, 0600, 0600},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        const apptest::TChildFolders folders;
        apptest::TProgramChild run(folders.program, folders.home.path(), 0, true);
        apptest::TProgramChild::ownByNobody(folders.program);
        const QString &docs = folders.docs;
        ASSERT_TRUE(QDir().mkpath(docs));
        ASSERT_EQ(::chmod(QFile::encodeName(docs).constData(), 01777), 0);
        const QString set0 = docs + QStringLiteral("SysOp0.set");
        const QByteArray f = QFile::encodeName(set0);
        ASSERT_TRUE(testutil::writeFile(set0, optionsNamed(QStringLiteral("left-here"), docs)));
        ASSERT_EQ(::chown(f.constData(), c.Owner, c.Owner), 0);
        ASSERT_EQ(::chmod(f.constData(), c.Mode), 0);

        run.start();
        // The version is written once the window shows; TERM then closes it as the user does.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !run.running() || QFileInfo::exists(docs + QStringLiteral("ver.txt")); },
                                    120000));
        ASSERT_TRUE(run.running()) << run.err().toStdString();
        ::kill(pid_t(run.pid()), SIGTERM);
        ASSERT_TRUE(run.finish(60000)) << "the program did not end";
        EXPECT_TRUE(run.endedWell()) << run.err().toStdString();
        struct stat st {};
        ASSERT_EQ(::lstat(f.constData(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_uid, uid_t(65534)) << "the runner's own file";
        EXPECT_EQ(st.st_mode & 07777, c.After);
    }
}
