// Root started with folders that are not its own to use: a HOME that other
// users may add to (HOME=/tmp from a cron job), or another user's HOME,
// temporary, runtime and settings folders (sudo -E, su without "-"). The
// real program runs as root in a mount namespace of the test's, where root's
// home of the password database is a folder of the test's and /tmp, where
// asked, a memory disk of the child's own: nothing lands on the machine's.
#include "ProbedProgram.h"
#include "common/StraceCalls.h"
#include "common/XKeyboard.h"
#include "common/XServer.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace borrowedhome {

using namespace probed;

// Root's home as the password database gives it; empty where none serves here.
QString rootsHome()
{
    const passwd *root = ::getpwuid(0);
    const QString home = root ? QDir::cleanPath(QFile::decodeName(root->pw_dir)) : QString();
    return home == QLatin1String("/") ? QString() : home;
}

// Why the tests here cannot run on this machine; empty where they can.
std::string cannotRun()
{
    if (!apptest::runningAsRoot() || !::getpwnam("nobody"))
        return "needs root and the user nobody";
    if (rootsHome().isEmpty() || !apptest::canMountPrivately())
        return "needs root's home and a mount namespace of the test's own";
    return std::string();
}

// A folder made at Path for nobody, with Mode.
void nobodysFolder(const QString &Path, mode_t Mode = 0755)
{
    ASSERT_TRUE(QDir().mkpath(Path));
    const passwd *nobody = ::getpwnam("nobody");
    ASSERT_EQ(::chown(QFile::encodeName(Path).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(Path).constData(), Mode), 0);
}

// A link of nobody's at Link to Target.
void nobodysLink(const QString &Target, const QString &Link)
{
    ASSERT_TRUE(QFile::link(Target, Link));
    const passwd *nobody = ::getpwnam("nobody");
    ASSERT_EQ(::lchown(QFile::encodeName(Link).constData(), nobody->pw_uid, nobody->pw_gid), 0);
}

// What under Dir is root's, Dir itself left out.
QStringList rootsIn(const QString &Dir)
{
    QStringList found = apptest::ownedBy(Dir, 0);
    found.removeAll(Dir);
    return found;
}

// Under Home, the files and folders whose mode gives group or others any
// bit (links, whose own bits mean nothing, left out), with their modes.
QStringList openToOthers(const QString &Home)
{
    QStringList found;
    QDirIterator it(Home, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISLNK(st.st_mode) && (st.st_mode & 077))
            found << QStringLiteral("%1 %2").arg(st.st_mode & 07777, 4, 8, QLatin1Char('0')).arg(path);
    }
    return found;
}

// The calls of a strace -f -y log, after the last execve of the process
// that strace started (the program as it finally runs), that open a file
// or make a folder in one of Folders: each as the log has it.
QStringList opensIn(const QString &Log, const QStringList &Folders)
{
    QList<QByteArray> calls;
    QList<QByteArray> pids;
    testutil::TStraceCalls joiner;
    for (const QByteArray &line : fileText(Log).split('\n')) {
        QByteArray pid, call;
        if (joiner.take(line, pid, call)) {
            pids << pid;
            calls << call;
        }
    }
    qsizetype from = 0;
    for (qsizetype i = 0; i < calls.size(); ++i)
        if (!pids.isEmpty() && pids[i] == pids.first() && calls[i].startsWith("execve(") && calls[i].contains(") = 0"))
            from = i + 1;
    // The path a call names: its own where absolute, else through the
    // folder -y names for its descriptor.
    static const QRegularExpression named(
        QStringLiteral(R"re(^(?:open|openat|openat2|creat|mkdir|mkdirat)\((?:[A-Z_0-9]+|\d+)?(?:<([^>]*)>)?,? ?"([^"]*)")re"));
    QStringList found;
    for (qsizetype i = from; i < calls.size(); ++i) {
        const QString call = QString::fromUtf8(calls[i]);
        const QRegularExpressionMatch m = named.match(call);
        if (!m.hasMatch())
            continue;
        const QString name = m.captured(2);
        const QString path = QDir::cleanPath(name.startsWith(u'/') || m.captured(1).isEmpty() ? name : m.captured(1) + u'/' + name);
        for (const QString &f : Folders)
            if (path == f || path.startsWith(f + u'/'))
                found << call;
    }
    return found;
}

// The lines of a Qt debug message in Err, as the pattern the test sets
// writes them ("debug CATEGORY: ...").
int debugLines(const QString &Err)
{
    int n = 0;
    for (const QString &line : Err.split(u'\n'))
        n += line.startsWith(QLatin1String("debug ")) ? 1 : 0;
    return n;
}

// The started program P, once its window is up: the About page, the PDF's
// save dialog brought up and left by keys, then Escape until it has
// closed, as a user closes it. Empty when so, else what went wrong.
std::string aboutPdfDialogAndClose(TProbedProgram &P, xkeys::TXKeyboard &K)
{
    if (!pointAtWindow(P, K) || !P.said(QStringLiteral("hidden WaitImage")))
        return "the program's window did not come up";
    if (std::string about = openAbout(P, K); !about.empty())
        return about;
    if (std::string dialog = leavePdfDialog(P, K); !dialog.empty())
        return dialog;
    if (!escapeToClose(P, K))
        return "the program does not close by Escape";
    return P.child().endedWell() ? std::string() : "the program did not end well";
}

} // namespace borrowedhome

// Root with HOME a folder everyone may add to (root's, sticky), in which
// nobody has made .config first: with a link in it at QtProject.conf to a
// file of root's, or as a link itself to a folder of nobody's. The About
// page, then the PDF's save dialog opened and left by keys: nothing of
// root's is made in that HOME nor in nobody's folder, the file the link
// leads to stays as it was, and Qt's settings land in root's own home.
TEST(BorrowedHome, RootWithAHomeOthersMayAddToLeavesNothingThere)
{
    using namespace borrowedhome;
    if (const std::string why = cannotRun(); !why.empty())
        GTEST_SKIP() << why;
    testutil::TXServer x;
    if (x.display().isEmpty())
        GTEST_SKIP() << "no X server";
    xkeys::TXKeyboard keyboard(x.display());
    ASSERT_TRUE(keyboard.IsOpen()) << "no XTest on the X server";

    for (const bool configLink : {false, true}) {
        SCOPED_TRACE(configLink ? ".config a link to a folder of nobody's" : ".config/QtProject.conf a link to root's file");
        QTemporaryDir base;
        ASSERT_TRUE(base.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
        const QString program = programIn(base.path());
        const QString shared = base.filePath(QStringLiteral("shared")), ownHome = base.filePath(QStringLiteral("root"));
        const QString theirs = base.filePath(QStringLiteral("theirs")), target = base.filePath(QStringLiteral("roots.conf"));
        const QString run = base.filePath(QStringLiteral("run")), tmp = base.filePath(QStringLiteral("tmp"));
        for (const QString &d : {shared, ownHome, run, tmp})
            ASSERT_TRUE(QDir().mkpath(d));
        ASSERT_EQ(::chmod(QFile::encodeName(run).constData(), 0700), 0);
        const QByteArray roots = "[Roots]\nkept=1\n";
        {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(roots) == roots.size());
        }

        TProbedProgram p(program, shared, x.display(), false);
        // The shared HOME as nobody left it: nothing of the test's in it.
        ASSERT_TRUE(QDir(shared + QStringLiteral("/run")).removeRecursively());
        ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
        nobodysFolder(theirs);
        nobodysFolder(shared + QStringLiteral("/.cache"));
        if (configLink) {
            nobodysLink(theirs, shared + QStringLiteral("/.config"));
        } else {
            nobodysFolder(shared + QStringLiteral("/.config"));
            nobodysLink(target, shared + QStringLiteral("/.config/QtProject.conf"));
        }
        p.child().setEnv(QStringLiteral("XDG_RUNTIME_DIR"), run);
        p.child().setEnv(QStringLiteral("TMPDIR"), tmp);
        p.child().setWrapper(apptest::inPrivateMounts(base.path(), ownHome, rootsHome(), apptest::RootsHomeOnly));
        p.mark();
        p.child().start();
        ASSERT_EQ(aboutPdfDialogAndClose(p, keyboard), "") << p.story();

        EXPECT_EQ(rootsIn(shared).join(u'\n').toStdString(), "") << "root's in the shared HOME";
        EXPECT_EQ(rootsIn(theirs).join(u'\n').toStdString(), "") << "root's in nobody's folder";
        EXPECT_EQ(fileText(target), roots) << "the file nobody's link leads to was written";
        EXPECT_TRUE(QFileInfo::exists(ownHome + QStringLiteral("/.config/QtProject.conf")))
            << "Qt's settings are not in root's own home";
    }
}

// Root started by sudo -E or su without "-": another user's HOME, TMPDIR and
// runtime folder, or that user's settings folder (XDG_CONFIG_HOME), whose
// Qt logging rules turn every debug message on. The program, traced, runs
// until its module list is painted: no Qt debug line is said, nothing of
// root's is made in that user's folders (Qt's runtime-root neither), and
// the program that runs (after its last exec) opens no file there.
TEST(BorrowedHome, RootWithAnotherUsersFoldersUsesNothingOfTheirs)
{
    using namespace borrowedhome;
    if (const std::string why = cannotRun(); !why.empty())
        GTEST_SKIP() << why;
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        GTEST_SKIP() << "needs strace";
    struct TCase {
        const char *What;
        bool Home;    // HOME nobody's
        bool Temp;    // TMPDIR nobody's
        bool Runtime; // XDG_RUNTIME_DIR nobody's
        bool Config;  // XDG_CONFIG_HOME nobody's, with the logging rules
    };
    const TCase cases[] = {
        {"sudo -E: the user's home, temporary, runtime and settings folders", true, true, true, true},
        {"su without -: the user's TMPDIR, no runtime folder", false, true, false, false},
        {"the user's settings folder with Qt's logging rules", false, false, false, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        QTemporaryDir base;
        ASSERT_TRUE(base.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
        const QString program = programIn(base.path());
        const QString ownHome = base.filePath(QStringLiteral("root")), testHome = base.filePath(QStringLiteral("home"));
        const QString theirs = base.filePath(QStringLiteral("nobody")), log = base.filePath(QStringLiteral("strace.log"));
        ASSERT_TRUE(QDir().mkpath(ownHome));
        apptest::TProgramChild child(program, testHome, 1);
        nobodysFolder(theirs);
        for (const char *sub : {"home", "tmp", "config/QtProject"})
            nobodysFolder(theirs + u'/' + QLatin1String(sub));
        nobodysFolder(theirs + QStringLiteral("/run"), 0700);
        {
            QFile rules(theirs + QStringLiteral("/config/QtProject/qtlogging.ini"));
            ASSERT_TRUE(rules.open(QIODevice::WriteOnly));
            rules.write("[Rules]\n*.debug=true\n");
        }
        apptest::TProgramChild::ownByNobody(theirs);

        if (c.Home)
            child.setEnv(QStringLiteral("HOME"), theirs + QStringLiteral("/home"));
        if (c.Temp)
            child.setEnv(QStringLiteral("TMPDIR"), theirs + QStringLiteral("/tmp"));
        else
            child.unsetEnv(QStringLiteral("TMPDIR"));
        if (c.Runtime)
            child.setEnv(QStringLiteral("XDG_RUNTIME_DIR"), theirs + QStringLiteral("/run"));
        else if (c.Temp)
            child.unsetEnv(QStringLiteral("XDG_RUNTIME_DIR"));
        if (c.Config)
            child.setEnv(QStringLiteral("XDG_CONFIG_HOME"), theirs + QStringLiteral("/config"));
        for (const char *v : {"QT_LOGGING_RULES", "QT_LOGGING_CONF", "QT_DEBUG_PLUGINS"})
            child.unsetEnv(QLatin1String(v));
        child.setEnv(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{type} %{category}: %{message}"));
        child.setWrapper(apptest::inPrivateMounts(
            base.path(), ownHome, rootsHome(), apptest::PrivateTmp,
            {QStringLiteral("strace"), QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("--seccomp-bpf"),
             QStringLiteral("-y"), QStringLiteral("-e"),
             QStringLiteral("trace=execve,open,openat,openat2,creat,mkdir,mkdirat"), QStringLiteral("-e"),
             QStringLiteral("signal=none"), QStringLiteral("-o"), log}));
        child.run();
        ASSERT_TRUE(child.endedWell()) << child.err().toStdString();
        ASSERT_GE(child.paintedPersons(), 0) << child.out().toStdString() << child.err().toStdString();

        EXPECT_EQ(debugLines(child.err()), 0) << child.err().left(2000).toStdString();
        EXPECT_EQ(rootsIn(theirs).join(u'\n').toStdString(), "") << "root's in nobody's folders";
        EXPECT_EQ(opensIn(log, {theirs}).join(u'\n').toStdString(), "") << "opened in nobody's folders";
    }
}

// The program under the caller's umask 000 and 022, as root in a home of
// its own: after the report viewer has drawn the About page and the PDF's
// save dialog has come and gone by keys, nothing the program or its
// libraries made in the home (Qt's settings and caches, the browser
// engine's, the program's own) gives group or others any bit.
TEST(BorrowedHome, WhatTheProgramMakesInItsHomeIsItsUsersAloneWhateverTheUmask)
{
    using namespace borrowedhome;
    if (!apptest::runningAsRoot())
        GTEST_SKIP() << "the report viewer runs outside the browser's sandbox for root only";
    testutil::TXServer x;
    if (x.display().isEmpty())
        GTEST_SKIP() << "no X server";
    xkeys::TXKeyboard keyboard(x.display());
    ASSERT_TRUE(keyboard.IsOpen()) << "no XTest on the X server";
    for (const char *umask : {"000", "022"}) {
        SCOPED_TRACE(std::string("umask ") + umask);
        QTemporaryDir base, home;
        ASSERT_TRUE(base.isValid() && home.isValid());
        TProbedProgram p(programIn(base.path()), home.path(), x.display(), false);
        p.child().setWrapper({QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("umask %1 && exec \"$@\"").arg(QLatin1String(umask)),
                              QStringLiteral("sh")});
        p.mark();
        p.child().start();
        ASSERT_EQ(aboutPdfDialogAndClose(p, keyboard), "") << p.story();

        ASSERT_TRUE(QFileInfo::exists(home.filePath(QStringLiteral(".config/QtProject.conf")))) << "Qt kept no settings";
        EXPECT_EQ(openToOthers(home.path()).join(u'\n').toStdString(), "");
    }
}
