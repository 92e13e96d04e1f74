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
#include <QtCore/QLibraryInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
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

// What a user keeps in Dir for the libraries to read: Qt's logging rules,
// every debug message on (config/QtProject/qtlogging.ini); copies of Qt's
// own image format and offscreen platform plugins (plugins/), which a
// program that scans that folder loads; fontconfig's file
// (fontconfig/fonts.conf); a font, the MIME types and an icon theme
// (share/fonts, share/mime, share/icons).
void plantLibraryFiles(const QString &Dir)
{
    const auto copy = [&Dir](const QString &From, const char *To) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(Dir + u'/' + QLatin1String(To)).path()));
        ASSERT_TRUE(QFile::copy(From, Dir + u'/' + QLatin1String(To))) << From.toStdString() << " to " << To;
    };
    ASSERT_TRUE(QDir().mkpath(Dir + QStringLiteral("/config/QtProject")));
    QFile rules(Dir + QStringLiteral("/config/QtProject/qtlogging.ini"));
    ASSERT_TRUE(rules.open(QIODevice::WriteOnly) && rules.write("[Rules]\n*.debug=true\n") > 0);
    const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath);
    copy(plugins + QStringLiteral("/imageformats/libqgif.so"), "plugins/imageformats/libqgif.so");
    copy(plugins + QStringLiteral("/platforms/libqoffscreen.so"), "plugins/platforms/libqoffscreen.so");
    copy(QStringLiteral("/etc/fonts/fonts.conf"), "fontconfig/fonts.conf");
    QDirIterator fonts(QStringLiteral("/usr/share/fonts"), {QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files,
                       QDirIterator::Subdirectories);
    ASSERT_TRUE(fonts.hasNext()) << "no font in /usr/share/fonts";
    copy(fonts.next(), "share/fonts/planted.ttf");
    copy(QStringLiteral("/usr/share/mime/mime.cache"), "share/mime/mime.cache");
    ASSERT_TRUE(QDir().mkpath(Dir + QStringLiteral("/share/icons/hicolor")));
    QFile theme(Dir + QStringLiteral("/share/icons/hicolor/index.theme"));
    ASSERT_TRUE(theme.open(QIODevice::WriteOnly) && theme.write("[Icon Theme]\nName=Hicolor\nDirectories=\n") > 0);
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
// runtime folder; that user's settings folders (XDG_CONFIG_HOME,
// XDG_CONFIG_DIRS) or file (QT_LOGGING_CONF), whose Qt logging rules turn
// every debug message on; that user's Qt plugins (copies of Qt's own, which
// root's program would load), fontconfig's file or folder, or data folders
// (XDG_DATA_DIRS: a font, the MIME types, an icon theme). The program,
// traced, runs until its module list is painted, or on an X server until
// the PDF's save dialog has come and gone by keys: no Qt debug line is
// said, nothing of root's is made in that user's folders (Qt's runtime-root
// neither), and the program that runs (after its last exec) opens no file
// there.
TEST(BorrowedHome, RootWithAnotherUsersFoldersUsesNothingOfTheirs)
{
    using namespace borrowedhome;
    if (const std::string why = cannotRun(); !why.empty())
        GTEST_SKIP() << why;
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        GTEST_SKIP() << "needs strace";
    struct TCase {
        const char *What;
        // The variables the program is started with, "@" standing for
        // nobody's folder; "NAME" alone: unset. TMPDIR is unset where not named.
        const char *Env;
        bool Dialog; // on an X server, the PDF's save dialog brought up and left
    };
    const TCase cases[] = {
        {"sudo -E: the user's home, temporary, runtime and settings folders",
         "HOME=@/home TMPDIR=@/tmp XDG_RUNTIME_DIR=@/run XDG_CONFIG_HOME=@/config", false},
        {"su without -: the user's TMPDIR, no runtime folder", "TMPDIR=@/tmp XDG_RUNTIME_DIR", false},
        {"the user's settings folder with Qt's logging rules", "XDG_CONFIG_HOME=@/config", false},
        {"the user's settings folder before the system's", "XDG_CONFIG_DIRS=@/config:/etc/xdg", false},
        {"the user's logging rules by name", "QT_LOGGING_CONF=@/config/QtProject/qtlogging.ini", false},
        {"the user's Qt plugins, the platform's too",
         "QT_PLUGIN_PATH=/usr/local/lib/qt6/plugins:@/plugins QT_QPA_PLATFORM_PLUGIN_PATH=@/plugins/platforms", false},
        {"the user's fontconfig file", "FONTCONFIG_FILE=@/fontconfig/fonts.conf", false},
        {"the user's fontconfig folder", "FONTCONFIG_PATH=@/fontconfig", false},
        {"the user's data folder before the system's: its fonts, MIME types and icons, a file dialog",
         "XDG_DATA_DIRS=@/share:/usr/local/share:/usr/share", true},
    };
    std::optional<testutil::TXServer> x;
    std::optional<xkeys::TXKeyboard> keyboard;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        if (c.Dialog && !x) {
            x.emplace();
            if (x->display().isEmpty())
                GTEST_SKIP() << "no X server";
            keyboard.emplace(x->display());
            ASSERT_TRUE(keyboard->IsOpen()) << "no XTest on the X server";
        }
        QTemporaryDir base;
        ASSERT_TRUE(base.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
        const QString program = programIn(base.path());
        const QString ownHome = base.filePath(QStringLiteral("root")), testHome = base.filePath(QStringLiteral("home"));
        const QString theirs = base.filePath(QStringLiteral("nobody")), log = base.filePath(QStringLiteral("strace.log"));
        ASSERT_TRUE(QDir().mkpath(ownHome));
        std::optional<TProbedProgram> probed;
        std::optional<apptest::TProgramChild> painted;
        if (c.Dialog)
            probed.emplace(program, testHome, x->display(), false);
        else
            painted.emplace(program, testHome, 1);
        apptest::TProgramChild &child = c.Dialog ? probed->child() : *painted;
        nobodysFolder(theirs);
        for (const char *sub : {"home", "tmp"})
            nobodysFolder(theirs + u'/' + QLatin1String(sub));
        nobodysFolder(theirs + QStringLiteral("/run"), 0700);
        plantLibraryFiles(theirs);
        apptest::TProgramChild::ownByNobody(theirs);

        child.unsetEnv(QStringLiteral("TMPDIR"));
        for (const char *v : {"QT_LOGGING_RULES", "QT_LOGGING_CONF", "QT_DEBUG_PLUGINS"})
            child.unsetEnv(QLatin1String(v));
        for (const QString &word : QString::fromUtf8(c.Env).split(u' ')) {
            if (word.contains(u'='))
                child.setEnv(word.section(u'=', 0, 0), word.section(u'=', 1).replace(u'@', theirs));
            else
                child.unsetEnv(word);
        }
        child.setEnv(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{type} %{category}: %{message}"));
        child.setWrapper(apptest::inPrivateMounts(
            base.path(), ownHome, rootsHome(), apptest::PrivateTmp,
            {QStringLiteral("strace"), QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("--seccomp-bpf"),
             QStringLiteral("-y"), QStringLiteral("-e"),
             QStringLiteral("trace=execve,open,openat,openat2,creat,mkdir,mkdirat"), QStringLiteral("-e"),
             QStringLiteral("signal=none"), QStringLiteral("-o"), log}));
        QString err;
        if (c.Dialog) {
            probed->mark();
            child.start();
            ASSERT_EQ(aboutPdfDialogAndClose(*probed, *keyboard), "") << probed->story();
            err = probed->errors();
        } else {
            child.run();
            ASSERT_TRUE(child.endedWell()) << child.err().toStdString();
            ASSERT_GE(child.paintedPersons(), 0) << child.out().toStdString() << child.err().toStdString();
            err = child.err();
        }

        EXPECT_EQ(debugLines(err), 0) << err.left(2000).toStdString();
        EXPECT_EQ(rootsIn(theirs).join(u'\n').toStdString(), "") << "root's in nobody's folders";
        EXPECT_EQ(opensIn(log, {theirs}).join(u'\n').toStdString(), "") << "opened in nobody's folders";
    }
}

// A program that starts itself anew, the start having taken out a variable
// a library reads (an XDG home given as a relative path, a plugin folder
// others may add to), keeps the name it was started by as ps, top and
// pgrep show it: its own, or the first 15 bytes of a longer one (a link it
// was started through). What it runs with lacks the variable: it did start
// anew.
TEST(BorrowedHome, AProgramStartedAnewKeepsItsName)
{
    using namespace borrowedhome;
    struct TCase {
        const char *What;
        const char *Variable;
        const char *Value; // "@": a folder of the test's that others may add to
        const char *StartedAs; // a link beside the program it is started through; none: its own name
        const char *Name;
    };
    const TCase cases[] = {
        {"an XDG home given as a relative path", "XDG_CACHE_HOME", "cache", nullptr, "velmora"},
        {"a plugin folder others may add to, through a link with a longer name", "QT_PLUGIN_PATH", "@", "velmora-records-2",
         "velmora-records"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        QTemporaryDir base, home;
        ASSERT_TRUE(base.isValid() && home.isValid());
        const QString program = programIn(base.path()), open = base.filePath(QStringLiteral("open"));
        ASSERT_TRUE(QDir().mkpath(open));
        ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
        apptest::TProgramChild child(program, home.path(), 0);
        child.setEnv(QLatin1String(c.Variable), QString::fromUtf8(c.Value).replace(u'@', open));
        if (c.StartedAs) {
            const QString link = program + u'/' + QLatin1String(c.StartedAs);
            ASSERT_TRUE(QFile::link(QStringLiteral("velmora"), link));
            child.setWrapper({QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("exec \"$0\""), link});
        }
        child.start();
        // Up once its documents folder has the version file.
        const QString version = program + QStringLiteral("/Documents/ver.txt");
        ASSERT_TRUE(QTest::qWaitFor([&] { return child.finish(50) || QFileInfo::exists(version); }, probed::kStepMs) &&
                    child.running())
            << child.err().toStdString();
        const qint64 pid = child.pid();
        EXPECT_EQ(fileText(QStringLiteral("/proc/%1/comm").arg(pid)).trimmed(), QByteArray(c.Name));
        for (const QByteArray &v : startEnvironment(pid))
            EXPECT_FALSE(v.startsWith(QByteArray(c.Variable).append('='))) << v.constData();
        ::kill(pid_t(pid), SIGTERM);
        ASSERT_TRUE(child.finish(60000));
        EXPECT_TRUE(child.endedWell()) << child.err().toStdString();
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
