#pragma once
// A restore from a download, run by a child of this test program as the user
// nobody on a program folder whose tmp/ another user (root here) made for all
// to write. That user has put an archive of theirs at the name the download
// is saved under, and puts it there again when the runner opens that name
// (the child held there by WriteFailures.c). A program that restores from a
// folder of its own never opens that name, so the hold never comes.
#include "BackupTestUtil.h"
#include "ProgramChild.h"
#include "common/HeldChild.h"
#include "foundation/Lang.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>

#include <algorithm>
#include <string>
#include <sys/stat.h>

namespace backuptest {

// What the child says: "restored" for the screen's RestoreOk, else its
// Message, then how many of the runner's person (Ann) and of the other
// user's (Eve) the records in Db hold.
inline QByteArray sharedTmpSaid(const QString &Message, const QSqlDatabase &Db)
{
    QString said = Message == Translate(QStringLiteral("RestoreOk")) ? QStringLiteral("restored") : Message;
    for (const char *name : {"Ann", "Eve"}) {
        QSqlQuery q(Db);
        const bool read = q.exec(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE tName='%1'").arg(QLatin1String(name))) &&
                          q.next();
        said += (name[0] == 'A' ? QStringLiteral("\n") : QStringLiteral(", ")) + QLatin1String(name) + u' ' +
                (read ? q.value(0).toString() : QStringLiteral("?"));
    }
    return said.toUtf8();
}

// Runs the test Filter as the child, its environment variable EnvName set to
// "<tmp/ folder>\n<file for what it says>\n<file of the archive to
// download>"; tmp/ of mode Mode, Theirs at Archive there. The two archives
// are made as long as each other (a zip by its comment): a restore that reads
// a length by the name before it opens it reads theirs whole. What the child
// said. The other user's file is theirs still, as they left it, and nothing
// of the runner's is left in tmp/.
inline std::string restoreBesideAnotherUser(const QString &Filter, const char *EnvName, const QString &Archive,
                                            QByteArray Runners, QByteArray Theirs, mode_t Mode)
{
    const qsizetype size = std::max(Runners.size(), Theirs.size());
    for (QByteArray *a : {&Runners, &Theirs})
        if (a->size() < size)
            *a = testutil::zipPaddedTo(*a, size);
    EXPECT_FALSE(Runners.isEmpty() || Theirs.isEmpty());
    QTemporaryDir base;
    EXPECT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    const QString program = base.path() + QStringLiteral("/velmora");
    const QString tmp = program + QStringLiteral("/tmp/"), home = program + QStringLiteral("/home");
    for (const QString &d : {tmp, home})
        EXPECT_TRUE(QDir().mkpath(d));
    apptest::TProgramChild::ownByNobody(program);
    EXPECT_EQ(::chmod(QFile::encodeName(home).constData(), 0700), 0);
    EXPECT_EQ(::chown(QFile::encodeName(tmp).constData(), 0, 0), 0);
    EXPECT_EQ(::chmod(QFile::encodeName(tmp).constData(), Mode), 0);
    const QString atName = tmp + Archive, aside = base.filePath(QStringLiteral("theirs"));
    const QString download = program + QStringLiteral("/download");
    writeFile(atName, Theirs);
    writeFile(aside, Theirs);
    writeFile(download, Runners);
    const QString said = program + QStringLiteral("/said.txt");

    QProcess child;
    if (!testutil::startHeldAsNobody(child, Filter, home, said,
                                     {{QString::fromLatin1(EnvName), tmp + u'\n' + said + u'\n' + download},
                                      {QStringLiteral("VELMORA_TEST_STOP_AT"), QStringLiteral("tmp/") + Archive},
                                      {QStringLiteral("VELMORA_TEST_STOP_ON"), QStringLiteral("open")}})) {
        ADD_FAILURE() << "the child did not start";
        return {};
    }
    if (testutil::waitHeld(child, said)) {
        // The other user's step, as the runner opens the archive by its name.
        EXPECT_EQ(::rename(QFile::encodeName(aside).constData(), QFile::encodeName(atName).constData()), 0);
        EXPECT_TRUE(testutil::releaseHeld(child, said));
    } else {
        EXPECT_EQ(child.state(), QProcess::NotRunning);
    }
    EXPECT_EQ(apptest::ownerOf(atName), 0) << "the other user's file went";
    EXPECT_EQ(readFile(atName), Theirs);
    EXPECT_EQ(QDir(tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{Archive})
        << "tmp/ holds the other user's file alone";
    return readFile(said).toStdString();
}

// The child restores the downloaded archive (Runners, holding Ann), never
// the other user's (Theirs, holding Eve), with tmp/ open to all, sticky or not.
inline void expectTheDownloadRestored(const QString &Filter, const char *EnvName, const QString &Archive,
                                      const QByteArray &Runners, const QByteArray &Theirs)
{
    for (const mode_t mode : {mode_t(0777), mode_t(01777)}) {
        SCOPED_TRACE(mode & S_ISVTX ? "tmp/ of mode 1777" : "tmp/ of mode 0777");
        EXPECT_EQ(restoreBesideAnotherUser(Filter, EnvName, Archive, Runners, Theirs, mode), "restored\nAnn 1, Eve 0");
    }
}

} // namespace backuptest
