// What a script reads from the program's shared temporary folder is the file
// its look found at the name: another user who renames a link or a pipe over
// that name just before the read gets nothing of the user's into the report,
// and the report never waits.
#include "common/TestUtil.h"
#include "foundation/ProgramFolderPaths.h"
#include "common/WaitMs.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "script/runner/Prog.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kChild[] = "VELMORA_SCRIPT_READ_CHILD";
const QByteArray kMark = "private-lines-9a47";

QString U8(const char *S) { return QString::fromUtf8(S); }

// The script of each case: its report takes what it reads from tmp/notes.txt.
QString scriptOf(const QString &Kind, const QString &File)
{
    if (Kind == u"base64")
        return U8("標題:t\n #{Base64('") + File + U8("')}#\n");
    return U8("標題:t\n文檔:") + File + u'\n';
}

} // namespace

// The child: the script runs on the folders it is given, held by the preloaded
// shim at the read's open of notes.txt while the parent swaps the name, and
// writes its report page.
TEST(ProgFileRead, Child)
{
    if (!qEnvironmentVariableIsSet(kChild))
        GTEST_SKIP() << "run by ProgFileRead.ASwapBeforeTheReadGetsNothingIn";
    const QStringList args = qEnvironmentVariable(kChild).split(u'\n');
    ASSERT_EQ(args.size(), 3);
    TempPath = args[0];
    VadConstLoadFromStr(VadConstText());
    TVadProg p;
    p.LoadFromText(scriptOf(args[2], TempPath + QStringLiteral("notes.txt")));
    p.ProgRun(false, FolderOfPath(args[1]), NameOfPath(args[1]));
}

// tmp/ of a program folder anyone may write: a script reads notes.txt there
// (the text into its report, or the bytes as Base64). Just before the read
// opens it, another user renames a link to a private file of the user's, or
// a pipe, over the name. The report holds nothing of the private file and
// comes at once: the read never waits on the pipe (the child would be killed
// after the suite's wait).
TEST(ProgFileRead, ASwapBeforeTheReadGetsNothingIn)
{
    QTemporaryDir dir;
    const QString tmp = dir.filePath(QStringLiteral("tmp")) + u'/';
    ASSERT_TRUE(QDir().mkpath(tmp));
    ASSERT_EQ(::chmod(QFile::encodeName(tmp).constData(), 0777), 0);
    const QString mine = dir.filePath(QStringLiteral("mine")) + u'/';
    ASSERT_TRUE(QDir().mkpath(mine));
    ASSERT_EQ(::chmod(QFile::encodeName(mine).constData(), 0700), 0);
    const QString secret = mine + QStringLiteral("private.txt");
    ASSERT_TRUE(testutil::writeFile(secret, kMark + "\n"));
    ASSERT_EQ(::chmod(QFile::encodeName(secret).constData(), 0600), 0);
    const QString notes = tmp + QStringLiteral("notes.txt");
    const QString theirs = tmp + QStringLiteral("theirs");
    const QString page = tmp + QStringLiteral("report.htm");
    const QString said = dir.filePath(QStringLiteral("said"));

    const struct {
        const char *Name;
        const char *Read; // "doc": the text into the report; "base64": the bytes
        const char *Swap; // "link" to the private file, or "pipe"
    } cases[] = {
        {"the text, a link swapped in", "doc", "link"},
        {"the bytes, a link swapped in", "base64", "link"},
        {"the text, a pipe swapped in", "doc", "pipe"},
        {"the bytes, a pipe swapped in", "base64", "pipe"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        for (const QString &f : QStringList{notes, theirs, page, said + QStringLiteral(".held"), said + QStringLiteral(".go")})
            ::unlink(QFile::encodeName(f).constData());
        ASSERT_TRUE(testutil::writeFile(notes, "the user's notes\n"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *v : {"GTEST_OUTPUT", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "XML_OUTPUT_FILE"})
            env.remove(QString::fromLatin1(v));
        env.insert(QString::fromLatin1(kChild), tmp + u'\n' + page + u'\n' + QLatin1String(c.Read));
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VELMORA_WRITE_FAILURES_LIB));
        env.insert(QStringLiteral("VELMORA_TEST_STOP_ON"), QStringLiteral("open"));
        env.insert(QStringLiteral("VELMORA_TEST_STOP_AT"), QStringLiteral("notes.txt"));
        env.insert(QStringLiteral("VELMORA_TEST_STOP"), QStringLiteral("hold:") + said);
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ProgFileRead.Child")});
        ASSERT_TRUE(child.waitForStarted(testutil::WaitMs));
        // Until the child is held at the read (or ended without coming there).
        const QDeadlineTimer until(4 * testutil::WaitMs);
        while (!QFileInfo::exists(said + QStringLiteral(".held")) && child.state() != QProcess::NotRunning &&
               !until.hasExpired())
            child.waitForFinished(20);
        ASSERT_TRUE(QFileInfo::exists(said + QStringLiteral(".held"))) << "the read never opened notes.txt";
        // Another user's move, at that moment.
        const QByteArray t = QFile::encodeName(theirs);
        if (qstrcmp(c.Swap, "link") == 0)
            ASSERT_EQ(::symlink(QFile::encodeName(secret).constData(), t.constData()), 0);
        else
            ASSERT_EQ(::mkfifo(t.constData(), 0666), 0);
        ASSERT_EQ(::rename(t.constData(), QFile::encodeName(notes).constData()), 0);
        ASSERT_TRUE(testutil::writeFile(said + QStringLiteral(".go"), "go"));
        if (!child.waitForFinished(4 * testutil::WaitMs)) {
            child.kill();
            child.waitForFinished(testutil::WaitMs);
            ADD_FAILURE() << "the script hung on what stood at notes.txt";
            continue;
        }
        EXPECT_EQ(child.exitCode(), 0);
        const QByteArray report = testutil::readFile(page);
        EXPECT_FALSE(report.isEmpty());
        EXPECT_FALSE(report.contains(kMark)) << report.toStdString();
        EXPECT_FALSE(report.contains(kMark.toBase64().left(16))) << report.toStdString();
        EXPECT_EQ(testutil::readFile(secret), kMark + "\n");
    }
}
