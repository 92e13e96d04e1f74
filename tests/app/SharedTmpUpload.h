#pragma once
// A backup to a drive or the online store, run by a child of this test
// program as the user nobody on a program folder whose tmp/ another user
// (root here) made for all to write. That user has put an archive of theirs
// at the name the archive is uploaded under, and puts it there again when
// the runner opens that name (the child held there by WriteFailures.c). A
// backup that writes and uploads its archive in a folder of its own never
// opens that name, so the hold never comes.
#include "BackupTestUtil.h"
#include "ProgramChild.h"
#include "common/HeldChild.h"
#include "core/VadDB.h"
#include "foundation/Lang.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>

#include <string>
#include <sys/stat.h>

namespace backuptest {

// The file Name of a multipart form's body: the part after its headers, up
// to the boundary that closes the form (the file is its last part).
inline QByteArray formFile(const QByteArray &Body, const QByteArray &Name)
{
    const qsizetype named = Body.indexOf(QByteArray("filename=\"" + Name + '"'));
    const qsizetype start = named < 0 ? -1 : Body.indexOf("\r\n\r\n", named);
    const qsizetype end = Body.lastIndexOf("\r\n--");
    return start < 0 || end < start ? QByteArray() : Body.mid(start + 4, end - start - 4);
}

// What the child says: "uploaded" for the screen's done message Done, else
// the message, then how many of the runner's person (Ann) and of the other
// user's (Eve) the records of the uploaded archive Zip hold.
inline QByteArray sharedTmpUploadSaid(const QString &Message, const QString &Done, const QByteArray &Zip,
                                      const QString &Work)
{
    QString said = Message.startsWith(Done) ? QStringLiteral("uploaded") : Message;
    const QString archive = Work + QStringLiteral("/uploaded.zip"), records = Work + QStringLiteral("/uploaded.sqlite");
    QFile::remove(records);
    writeFile(archive, Zip);
    writeFile(records, zipEntry(archive, QStringLiteral("VadBir.sqlite")));
    {
        TSQLDB c(QStringLiteral("UploadedCount"));
        QSqlDatabase d = c.Database();
        d.setDatabaseName(records);
        d.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        const bool open = d.open();
        for (const char *name : {"Ann", "Eve"}) {
            QSqlQuery q(d);
            const bool read = open &&
                              q.exec(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE tName='%1'").arg(QLatin1String(name))) &&
                              q.next();
            said += (name[0] == 'A' ? QStringLiteral("\n") : QStringLiteral(", ")) + QLatin1String(name) + u' ' +
                    (read ? q.value(0).toString() : QStringLiteral("?"));
        }
        d.close();
    }
    return said.toUtf8();
}

// Runs the test Filter as the child, its environment variable EnvName set to
// "<tmp/ folder>\n<file for what it says>"; tmp/ of mode Mode, Theirs at
// Archive there. What the child said. The other user's file is theirs still,
// as they left it, and nothing of the runner's is left in tmp/.
inline std::string uploadBesideAnotherUser(const QString &Filter, const char *EnvName, const QString &Archive,
                                           const QByteArray &Theirs, mode_t Mode)
{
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
    writeFile(atName, Theirs);
    writeFile(aside, Theirs);
    const QString said = program + QStringLiteral("/said.txt");

    QProcess child;
    if (!testutil::startHeldAsNobody(child, Filter, home, said,
                                     {{QString::fromLatin1(EnvName), tmp + u'\n' + said},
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

// The child uploads the runner's archive (Ann), never the other user's
// (Theirs, holding Eve), with tmp/ open to all, sticky or not.
inline void expectTheBackupUploaded(const QString &Filter, const char *EnvName, const QString &Archive,
                                    const QByteArray &Theirs)
{
    for (const mode_t mode : {mode_t(0777), mode_t(01777)}) {
        SCOPED_TRACE(mode & S_ISVTX ? "tmp/ of mode 1777" : "tmp/ of mode 0777");
        EXPECT_EQ(uploadBesideAnotherUser(Filter, EnvName, Archive, Theirs, mode), "uploaded\nAnn 1, Eve 0");
    }
}

} // namespace backuptest
