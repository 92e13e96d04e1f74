// TERM and HUP (a service stop, a log-out) end the real program on a display
// where boxes can be shown, whatever cannot be saved: the close waits on
// nobody, says nothing of options the session never changed, removes the
// records' private copy and frees the folder for the next start; a second
// signal during the close ends it at once; a HUP ignored when the program
// started (nohup) stays ignored.
#include "BackupTestUtil.h"
#include "ProgramChild.h"
#include "common/XServer.h"

#include "app/AppStart.h"
#include "core/SoftSysOp.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

namespace signalclose {

using testutil::TXServer;

// A program folder in Base whose documents folder a first start made, owned by
// the user the child runs as.
QString preparedProgram(const QString &Base, const QString &Home)
{
    const QString program = Base + QStringLiteral("/velmora");
    EXPECT_TRUE(QDir().mkpath(program));
    apptest::linkProgramInto(program);
    for (const QString &dir : {Base, Home})
        QFile::setPermissions(dir, QFile::permissions(dir) | QFileDevice::ReadOther | QFileDevice::ExeOther);
    if (apptest::runningAsRoot())
        apptest::TProgramChild::ownByNobody(program);
    apptest::TProgramChild first(program, Home, 2, apptest::runningAsRoot());
    first.run();
    EXPECT_TRUE(first.endedWell()) << first.err().toStdString();
    // The program's texts, to read what the child says.
    AppInit(program);
    return program;
}

// The child's own folder Dir takes no writes of the child any more (or again).
void setWritable(const QString &Dir, bool On)
{
    EXPECT_EQ(::chmod(QFile::encodeName(Dir).constData(), On ? 0755 : 0555), 0);
}

QStringList copiesIn(const QString &Temp)
{
    return QDir(Temp).entryList({QStringLiteral("velmora-records-*")}, QDir::AllEntries | QDir::Hidden);
}

// Sig to the child while it runs (a pid of 0 would be the test's own group).
void sendSignal(const apptest::TProgramChild &Child, int Sig)
{
    if (Child.running() && Child.pid() > 0)
        ::kill(pid_t(Child.pid()), Sig);
}

// Whether the child has taken Sig: its handler, which runs once, has put the
// signal's default action back, so the system no longer lists it as caught
// (or the child is gone).
bool signalTaken(const apptest::TProgramChild &Child, int Sig)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(Child.pid()));
    if (!Child.running() || !status.open(QIODevice::ReadOnly))
        return true;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return !(line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ULL << (Sig - 1)));
    return true;
}

// Reads the child's output until Up holds; false when it ended first or took
// longer than a minute.
bool waitUntilUp(apptest::TProgramChild &Child, const std::function<bool()> &Up)
{
    return QTest::qWaitFor([&] { return Child.finish(50) || Up(); }, 60000) && Child.running();
}

TEST(AppSignalClose, TermAndHupEndTheProgramWhateverCannotBeSaved)
{
    TXServer x;
    if (x.display().isEmpty())
        GTEST_SKIP() << "no X server to show boxes on";
    struct TCase {
        const char *Name;
        int Signal;
        int Then;      // a second signal during the close, or 0
        bool ReadOnly; // the documents folder takes no writes: the options cannot be saved
        bool Stuck;    // the display answers nothing: the close is held
    };
    const TCase cases[] = {
        {"TERM, writable", SIGTERM, 0, false, false},
        {"HUP, writable", SIGHUP, 0, false, false},
        {"TERM, read-only", SIGTERM, 0, true, false},
        {"HUP, read-only", SIGHUP, 0, true, false},
        {"TERM twice, read-only", SIGTERM, SIGTERM, true, false},
        {"HUP twice, read-only", SIGHUP, SIGHUP, true, false},
        // A log-out sends both: one close, whichever comes first.
        {"TERM then HUP, read-only", SIGTERM, SIGHUP, true, false},
        {"HUP then TERM, read-only", SIGHUP, SIGTERM, true, false},
        {"TERM twice, display held", SIGTERM, SIGTERM, true, true},
        {"HUP twice, display held", SIGHUP, SIGHUP, false, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir base, home;
        const QString program = preparedProgram(base.path(), home.path());
        const QString docs = program + QStringLiteral("/Documents/");
        const QString temp = apptest::childTemp(base.path());
        const int lang = TSysOp().LangID;
        QFile::remove(docs + QStringLiteral("ver.txt"));
        if (c.ReadOnly) {
            // A cut save's journal: the records are read from a private copy.
            ASSERT_NO_FATAL_FAILURE(backuptest::leaveHotJournal(docs + QStringLiteral("VadBir.sqlite")));
            if (apptest::runningAsRoot())
                apptest::TProgramChild::ownByNobody(docs);
            setWritable(docs, false);
        }

        apptest::TProgramChild start(program, home.path(), 0, apptest::runningAsRoot());
        start.setEnv(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        start.setEnv(QStringLiteral("DISPLAY"), x.display());
        start.setEnv(QStringLiteral("TMPDIR"), temp);
        start.start();
        // Up: its window shown (the version written, or the folder's notice said).
        const QString folderSaid = apptest::textIn(lang, "DocPathError", {QDir::toNativeSeparators(docs)});
        ASSERT_TRUE(waitUntilUp(start, [&] {
            return c.ReadOnly ? start.err().contains(folderSaid) : QFileInfo::exists(docs + QStringLiteral("ver.txt"));
        })) << start.err().toStdString();
        if (c.ReadOnly) {
            EXPECT_EQ(copiesIn(temp).size(), 1);
        }

        if (c.Stuck)
            x.answer(false);
        sendSignal(start, c.Signal);
        if (c.Then) {
            // While the first close runs (or is held): once the child has
            // taken the first, so that the two are never one.
            ASSERT_TRUE(QTest::qWaitFor([&] { return signalTaken(start, c.Signal); }, 60000));
            sendSignal(start, c.Then);
        }
        const bool ended = start.finish(20000);
        x.answer(true);
        if (!ended)
            start.kill();
        setWritable(docs, true);
        EXPECT_TRUE(ended) << "the program waits after the signal\n" << start.err().toStdString();
        if (!ended)
            continue;
        // The same signal again may end it as that signal does.
        const bool whole = c.Then != c.Signal;
        if (whole) {
            EXPECT_TRUE(start.endedWell()) << start.err().toStdString();
            EXPECT_EQ(copiesIn(temp), QStringList());
        }
        if (c.ReadOnly && whole) {
            // Nothing was changed, so there is nothing to miss: no word of the
            // options or the groups, though neither could be written.
            const QString options = apptest::textIn(lang, "OpSaveError", {QStringLiteral("\x01")}).section(u'\x01', 0, 0);
            const QString groups = apptest::textIn(lang, "GroupSaveError", {QStringLiteral("\x01")}).section(u'\x01', 0, 0);
            EXPECT_FALSE(start.err().contains(options)) << start.err().toStdString();
            EXPECT_FALSE(start.err().contains(groups)) << start.err().toStdString();
        }

        // The folder is free: the next start runs, and no private copy is left.
        apptest::TProgramChild next(program, home.path(), 2, apptest::runningAsRoot());
        next.setEnv(QStringLiteral("TMPDIR"), temp);
        next.run();
        EXPECT_TRUE(next.endedWell()) << next.err().toStdString();
        EXPECT_GE(next.paintedPersons(), 0) << next.err().toStdString();
        EXPECT_EQ(copiesIn(temp), QStringList());
    }
}

// Started with HUP ignored (nohup, a job left behind at a log-out): a HUP
// leaves it running, still holding its folder; TERM then ends it whole.
TEST(AppSignalClose, HupIgnoredAtTheStartStaysIgnored)
{
    QTemporaryDir base, home;
    const QString program = preparedProgram(base.path(), home.path());
    const QString docs = program + QStringLiteral("/Documents/");
    const int lang = TSysOp().LangID;
    QFile::remove(docs + QStringLiteral("ver.txt"));

    apptest::TProgramChild first(program, home.path(), 0, apptest::runningAsRoot());
    QStringList wrapper;
    if (apptest::runningAsRoot())
        wrapper << QStringLiteral("setpriv") << QStringLiteral("--reuid=nobody") << QStringLiteral("--regid=nogroup")
                << QStringLiteral("--clear-groups");
    first.setWrapper(wrapper << QStringLiteral("nohup"));
    first.start();
    ASSERT_TRUE(waitUntilUp(first, [&] { return QFileInfo::exists(docs + QStringLiteral("ver.txt")); }))
        << first.err().toStdString();

    sendSignal(first, SIGHUP);
    // A later start finds it running.
    apptest::TProgramChild second(program, home.path(), 2, apptest::runningAsRoot());
    second.run();
    EXPECT_TRUE(second.err().contains(apptest::textIn(lang, "AlreadyRunning", {QDir::toNativeSeparators(docs)})))
        << second.err().toStdString();
    EXPECT_TRUE(first.running()) << first.err().toStdString();

    sendSignal(first, SIGTERM);
    ASSERT_TRUE(first.finish(20000)) << "the program did not end at TERM";
    EXPECT_TRUE(first.endedWell()) << first.err().toStdString();
}

} // namespace signalclose
