// Root started with a HOME that is not its own: another user's (sudo -E),
// none, or the file system's root. The real program on an X server of the
// test's own opens ≡ · 關於 by keys until the page is drawn (the browser
// engine, Qt's and fontconfig's caches at work), then closes by Escape.
// Nothing of root's is left in the other user's home, whose user can then
// make ~/.cache/fontconfig there; no folder is made, nor tried, at the file
// system's root. Root's own home (the password database's) is a folder of
// the test's mounted over it, and the file system's root is read-only, for
// the child alone: nothing lands on the machine's.
#include "ProbedProgram.h"
#include "common/XKeyboard.h"
#include "common/XServer.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace viewerhome {

using namespace probed;

// The folders a strace log of mkdir and mkdirat (with -y, which names the
// folder of a descriptor) shows made, or tried, right at the file system's root.
QStringList madeAtRoot(const QString &Log)
{
    static const QRegularExpression call(QStringLiteral(R"re(mkdir(?:at)?\((?:[A-Z_0-9]+(?:<([^>]*)>)?, )?"([^"]*)")re"));
    QStringList found;
    for (const QString &line : QString::fromUtf8(fileText(Log)).split(u'\n')) {
        const QRegularExpressionMatch m = call.match(line);
        if (!m.hasMatch())
            continue;
        const QString name = m.captured(2);
        const QString path = QDir::cleanPath(name.startsWith(u'/') || m.captured(1).isEmpty() ? name
                                                                                                : m.captured(1) + u'/' + name);
        if (path.startsWith(u'/') && path != QLatin1String("/") && path.lastIndexOf(u'/') == 0)
            found << line;
    }
    return found;
}

enum class THome { Others, Unset, Root };

} // namespace viewerhome

TEST(ViewerHome, RootsViewerLeavesNothingOutsideRootsOwnHome)
{
    using namespace viewerhome;
    const passwd *root = ::getpwuid(0);
    const QString rootsHome = root ? QDir::cleanPath(QFile::decodeName(root->pw_dir)) : QString();
    const passwd *nobody = ::getpwnam("nobody");
    if (!apptest::runningAsRoot() || !nobody || rootsHome.isEmpty() || rootsHome == QLatin1String("/") ||
        QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty() || !apptest::canMountPrivately())
        GTEST_SKIP() << "needs root with a home, the user nobody, strace and a mount namespace of the test's own";
    testutil::TXServer x;
    if (x.display().isEmpty())
        GTEST_SKIP() << "no X server";
    xkeys::TXKeyboard keyboard(x.display());
    ASSERT_TRUE(keyboard.IsOpen()) << "no XTest on the X server";

    struct TCase {
        const char *What;
        THome Home;
    };
    const TCase cases[] = {
        {"another user's HOME (sudo -E)", THome::Others},
        {"HOME unset", THome::Unset},
        {"HOME the file system's root", THome::Root},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        QTemporaryDir base;
        ASSERT_TRUE(base.isValid());
        const QString program = programIn(base.path());
        const QString others = base.filePath(QStringLiteral("home")), ownHome = base.filePath(QStringLiteral("root"));
        const QString run = base.filePath(QStringLiteral("run")), tmp = base.filePath(QStringLiteral("tmp"));
        const QString log = base.filePath(QStringLiteral("mkdir.log"));
        for (const QString &d : {others, ownHome, run, tmp})
            ASSERT_TRUE(QDir().mkpath(d));
        ASSERT_EQ(::chmod(QFile::encodeName(run).constData(), 0700), 0);

        TProbedProgram p(program, others, x.display(), false);
        // The other user's home as that user keeps it, with no .cache in it:
        // nothing of the test's in it either.
        ASSERT_TRUE(QDir(others + QStringLiteral("/run")).removeRecursively());
        ASSERT_EQ(::chown(QFile::encodeName(others).constData(), nobody->pw_uid, nobody->pw_gid), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
        p.child().setEnv(QStringLiteral("XDG_RUNTIME_DIR"), run);
        p.child().setEnv(QStringLiteral("TMPDIR"), tmp);
        if (c.Home == THome::Unset)
            p.child().unsetEnv(QStringLiteral("HOME"));
        else if (c.Home == THome::Root)
            p.child().setEnv(QStringLiteral("HOME"), QStringLiteral("/"));
        // The test's folder stays writable as the root goes read-only; root's
        // home is the test's; each folder the program makes or tries, noted.
        p.child().setWrapper(apptest::inPrivateMounts(
            base.path(), ownHome, rootsHome, apptest::ReadOnlyRoot,
            {QStringLiteral("strace"), QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("--seccomp-bpf"),
             QStringLiteral("-y"), QStringLiteral("-e"), QStringLiteral("trace=mkdir,mkdirat"), QStringLiteral("-e"),
             QStringLiteral("signal=none"), QStringLiteral("-o"), log}));
        p.mark();
        p.child().start();
        ASSERT_TRUE(pointAtWindow(p, keyboard)) << p.story();
        ASSERT_TRUE(p.said(QStringLiteral("hidden WaitImage"))) << p.story();
        const std::string about = openAbout(p, keyboard);
        ASSERT_EQ(about, "") << p.story();
        ASSERT_TRUE(escapeToClose(p, keyboard)) << "the program does not close by Escape\n" << p.story();
        EXPECT_TRUE(p.child().endedWell()) << p.story();

        if (c.Home == THome::Others) {
            EXPECT_EQ(apptest::ownedBy(others, 0).join(u'\n').toStdString(), "") << "root's in the other user's home";
            const int made = QProcess::execute(
                QStringLiteral("setpriv"), {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                            QStringLiteral("--clear-groups"), QStringLiteral("mkdir"), QStringLiteral("-p"),
                                            others + QStringLiteral("/.cache/fontconfig")});
            EXPECT_EQ(made, 0) << "the other user cannot make ~/.cache/fontconfig";
        } else {
            EXPECT_EQ(madeAtRoot(log).join(u'\n').toStdString(), "") << "folders made or tried at the file system's root";
        }
    }
}
