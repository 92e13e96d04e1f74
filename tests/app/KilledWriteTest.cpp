// A write killed between its start and the moment it puts the new file in
// place (the program killed while it writes its version file at the start or
// its options at the close; a write in its tmp or backup folder, also killed
// as its work folder's mark is made, before the mark's lines): the old file
// stays whole, and what the write left is gone after the next starts of the
// program. A file of the user's that only looks like an old temporary stays.
#include "AppTestEnv.h"
#include "ProgramChild.h"
#include "foundation/FuncFiles.h"
#include "foundation/FolderWriter.h"
#include "foundation/HeldFolder.h"
#include "core/SoftSysOp.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace killedwrite {

// "<file>" for a child that writes the file with the program's writer.
constexpr char kWriteEnv[] = "VELMORA_KILLED_WRITE_CHILD";

QByteArray readAll(const QString &File)
{
    QFile f(File);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &File, const QByteArray &Data)
{
    QFile f(File);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(Data);
}

// The child: one write of the file, which the preloaded renames end
// (WriteFailures.c).
TEST(AppKilledWriteChild, Write)
{
    const QString file = qEnvironmentVariable(kWriteEnv);
    if (file.isEmpty())
        GTEST_SKIP() << "runs as the child of the killed write tests only";
    EXPECT_TRUE(VadWriteFile(FolderOfPath(file), NameOfPath(file), "the new words\n"));
}

// Entries of Dir that are neither Kept nor were there Before.
QStringList leftIn(const QString &Dir, const QStringList &Before)
{
    QStringList left;
    for (const QString &e : QDir(Dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (!Before.contains(e))
            left << e;
    return left;
}

TEST(AppKilledWrite, WhatAKilledWriteLeftGoesAtTheNextStarts)
{
    enum class TBy { Start, Close, Child };
    struct TCase {
        const char *Name;
        const char *Folder; // in the program folder
        const char *File;
        TBy By;
        bool AtMark = false;     // killed once its work folder's mark is made, before its lines
        const char *Flock = "";  // the later starts' flock (NetworkDiskFlock.c); empty: the system's
    };
    for (const TCase &c : {TCase{"the version file, written at the start", "Documents", "ver.txt", TBy::Start},
                           TCase{"the options, written at the close", "Documents", "SysOp0.set", TBy::Close},
                           TCase{"a page in the program's tmp", "tmp", "about.htm", TBy::Child},
                           TCase{"a file in the backup folder", "Backup", "notes.txt", TBy::Child},
                           TCase{"a file whose work folder's mark was just made", "Backup", "notes.txt", TBy::Child, true},
                           TCase{"a mark just made, an hour ago, on a disk without flock", "Backup", "notes.txt", TBy::Child,
                                 true, "nolock"}}) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir base;
        const QString program = base.path() + QStringLiteral("/velmora");
        const QString home = base.path() + QStringLiteral("/home");
        ASSERT_TRUE(QDir().mkpath(program) && QDir().mkpath(home));
        ASSERT_NO_FATAL_FAILURE(apptest::linkProgramInto(program));
        const QString docs = program + QStringLiteral("/Documents/");
        // A start that ends by itself once painted, or (Term) one ended by a
        // TERM once its window is up, which then writes its options.
        const auto start = [&](bool Term, const QStringList &Env) {
            apptest::TProgramChild child(program, home, Term ? 0 : 1);
            if (*c.Flock && Env.isEmpty())
                child.setNetworkFlock(QLatin1String(c.Flock));
            for (int i = 0; i + 1 < Env.size(); i += 2)
                child.setEnv(Env[i], Env[i + 1]);
            if (!Term) {
                child.run();
                return child.endedWell();
            }
            // The version file is written as the window first shows.
            QFile::remove(docs + QStringLiteral("ver.txt"));
            child.start();
            if (!QTest::qWaitFor([&] { return !child.running() || QFileInfo::exists(docs + QStringLiteral("ver.txt")); }, 120000))
                return false;
            ::kill(pid_t(child.pid()), SIGTERM);
            return child.finish(60000) && child.endedWell();
        };
        ASSERT_TRUE(start(true, {}));
        if (c.By == TBy::Close) {
            // A style that is not the program's own: the start sets it back,
            // so the close has the file to write (an unchanged one is left).
            TSysOp op;
            op.StyleFile = QStringLiteral("../elsewhere");
            op.SaveToFile(docs + QLatin1String(c.File));
        }
        const QString folder = program + u'/' + QLatin1String(c.Folder) + u'/';
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString file = folder + QLatin1String(c.File);
        if (c.By == TBy::Child)
            writeAll(file, "the old words\n");
        // The user's own files under names an earlier writer's temporaries had.
        const QStringList users{QStringLiteral("SysOp0.set.o1x1"), QStringLiteral("ver.txt.74wcn")};
        for (const QString &u : users)
            writeAll(docs + u, "the user's own\n");
        const QByteArray old = readAll(file);
        ASSERT_FALSE(old.isEmpty());
        QMap<QString, QStringList> before;
        for (const QString &f : QStringList{docs, program + QStringLiteral("/tmp/"), program + QStringLiteral("/Backup/")})
            before.insert(f, QDir(f).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));

        const QStringList kill = c.AtMark ? QStringList{QStringLiteral("LD_PRELOAD"), QStringLiteral(VELMORA_WRITE_FAILURES_LIB),
                                                        QStringLiteral("VELMORA_TEST_KILL_MADE"), QLatin1String(WorkFolderMark)}
                                          : QStringList{QStringLiteral("LD_PRELOAD"), QStringLiteral(VELMORA_WRITE_FAILURES_LIB),
                                                        QStringLiteral("VELMORA_TEST_STOP_AT"), QLatin1String(c.File),
                                                        QStringLiteral("VELMORA_TEST_STOP"), QStringLiteral("kill")};
        if (c.By == TBy::Child) {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            for (const char *v : {"GTEST_OUTPUT", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "XML_OUTPUT_FILE"})
                env.remove(QString::fromLatin1(v));
            env.insert(QString::fromLatin1(kWriteEnv), file);
            for (int i = 2; i + 1 < kill.size(); i += 2)
                env.insert(kill[i], kill[i + 1]);
            child.setProcessEnvironment(env);
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=AppKilledWriteChild.Write")});
            ASSERT_TRUE(child.waitForFinished(120000));
            ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "the write was not killed";
        } else {
            ASSERT_FALSE(start(c.By == TBy::Close, kill)) << "the write was not killed";
        }
        EXPECT_EQ(readAll(file), old) << "the old file is not whole";
        if (c.AtMark) {
            const QStringList work = QDir(folder).entryList({QLatin1String(WriterFolderPrefix) + u'*'}, QDir::Dirs | QDir::Hidden);
            ASSERT_EQ(work.size(), 1);
            const QByteArray mark = QFile::encodeName(folder + work.first() + u'/' + QLatin1String(WorkFolderMark));
            ASSERT_TRUE(QFileInfo::exists(QFile::decodeName(mark)));
            ASSERT_TRUE(readAll(QFile::decodeName(mark)).isEmpty()) << "killed after its lines";
            // Where flock fails, an empty mark tells nothing until it is old.
            const timespec anHourAgo[2] = {{::time(nullptr) - 3700, 0}, {::time(nullptr) - 3700, 0}};
            if (*c.Flock)
                ASSERT_EQ(::utimensat(AT_FDCWD, mark.constData(), anHourAgo, 0), 0);
        }

        ASSERT_TRUE(start(false, {}));
        ASSERT_TRUE(start(false, {}));
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_EQ(leftIn(it.key(), it.value()).join(u' ').toStdString(), "") << it.key().toStdString();
        for (const QString &u : users)
            EXPECT_EQ(readAll(docs + u), QByteArray("the user's own\n")) << u.toStdString();
        if (c.By == TBy::Child)
            EXPECT_EQ(readAll(file), old);
        else
            EXPECT_FALSE(readAll(file).isEmpty());
    }
}

} // namespace killedwrite
