// A documents folder shared with other local users (root's, mode 1777): a
// restore there would leave each name of the set free for a moment, between
// the user's file's move aside and the backup's move onto its name, where
// another user may make an entry. A restore of the user's own backup, run by
// this test program as the user nobody, is refused before anything moves,
// naming who else may make entries there, the folder and what to do; the
// next start shows the user's records as they were.
#include "AppTestEnv.h"
#include "BackupTestUtil.h"
#include "ProgramChild.h"
#include "app/BackupArchive.h"
#include "common/HeldChild.h"
#include "core/RestoreJournal.h"
#include "core/Soft.h"
#include "core/VadDB.h"
#include "foundation/ProgramFolderPaths.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace backuptest;

namespace restorename {

// "<documents folder>\n<archive>\n<file for what the child says>" for the child.
constexpr char kChildEnv[] = "VELMORA_RESTORE_NAME_CHILD";
const QString kSaidSplit = QStringLiteral("\n--\n");
const QString kBir = QStringLiteral("VadBir.sqlite");

// The child: the records open, the archive restored with every item, then
// the program started: what the restore said, and how many persons the
// start shows.
TEST(AppRestoreNameChild, RestoreThenStart)
{
    const QStringList spec = QString::fromUtf8(qgetenv(kChildEnv)).split(u'\n');
    if (spec.size() != 3)
        GTEST_SKIP() << "runs as the child of the restore name tests only";
    const apptest::TChildSession session(spec[0]);
    QStringList said;
    {
        TVadDB db;
        db.OpenDB();
        QStringList restored;
        QString error;
        said << (RestoreBackupArchive(db, spec[1], {true, true, true}, restored, error) ? QStringLiteral("ok") : error);
    }
    {
        TDidIriz root(1, true);
        const bool open = root.VadDB->VadBirDB && root.VadDB->VadBirDB->Connected();
        said << QString::number(open ? root.VadDB->BirRecordCount() : -1);
    }
    writeFile(spec[2], said.join(kSaidSplit).toUtf8());
}

class AppRestoreNameNeverFree : public apptest::AppEnv {
protected:
    void SetUp() override
    {
        if (!apptest::runningAsRoot())
            GTEST_SKIP() << "needs root to play the user in root's shared folder";
        AppEnv::SetUp();
        // The user's set as it stands before the restore: 30 persons.
        writeFile(DocPath + QStringLiteral("VadBirGroup.dat"), groupFile({QStringLiteral("Before")}));
        soft->OpSave();
        soft->VadDB->CloseDB();
        for (const QString &f : setFiles)
            ASSERT_FALSE(readFile(DocPath + f).isEmpty()) << f.toStdString();
        // The backup: 300 persons, and every other file of the set changed.
        const QString records = dir.filePath(QStringLiteral("backup.sqlite"));
        ASSERT_TRUE(QFile::copy(DocPath + kBir, records));
        run(records, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<270) "
                                    "INSERT INTO Bir (tName, iGroup) SELECT 'restored', 1 FROM n"));
        const QString word = dir.filePath(QStringLiteral("word.sqlite"));
        ASSERT_TRUE(QFile::copy(DocPath + QStringLiteral("VadWord.sqlite"), word));
        run(word, QStringLiteral("PRAGMA user_version=7"));
        soft->SysOp->BackupRemind = 17;
        soft->OpSave();
        archived = {{kBir, readFile(records)},
                    {QStringLiteral("VadWord.sqlite"), readFile(word)},
                    {QStringLiteral("VadBirGroup.dat"), groupFile({QStringLiteral("Restored")})},
                    {QStringLiteral("SysOp0.set"), readFile(DocPath + QStringLiteral("SysOp0.set"))},
                    {QStringLiteral("MpOp0.set"), readFile(DocPath + QStringLiteral("MpOp0.set")) + QByteArray("\n\0", 2)}};
        soft->SysOp->BackupRemind = TSysOp().BackupRemind;
        soft->OpSave();
        const passwd *nobody = ::getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        user = nobody->pw_uid;
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    }
    void TearDown() override
    {
        DocPath = dir.filePath(QStringLiteral("doc")) + u'/';
        AppEnv::TearDown();
    }
    // Sql run on the database File.
    static void run(const QString &File, const QString &Sql)
    {
        TSQLDB c(QStringLiteral("NameNeverFree"));
        QSqlDatabase d = c.Database();
        d.setDatabaseName(File);
        ASSERT_TRUE(d.open());
        for (const QString &s : Sql.split(u';', Qt::SkipEmptyParts)) {
            QSqlQuery q(d);
            ASSERT_TRUE(q.exec(s)) << q.lastError().text().toStdString();
        }
        d.close();
    }
    // A documents folder shared with other users (root's, 1777) holding the
    // user's set, and a home of the user's holding the backup; in Base.
    void makeFolders(const QTemporaryDir &Base, QString &Docs, QString &Home, QString &Zip)
    {
        ASSERT_EQ(::chmod(QFile::encodeName(Base.path()).constData(), 0755), 0);
        Docs = Base.path() + QStringLiteral("/Documents/");
        Home = Base.path() + QStringLiteral("/home/");
        ASSERT_TRUE(QDir().mkpath(Docs));
        ASSERT_TRUE(QDir().mkpath(Home));
        for (const QString &f : setFiles)
            ASSERT_TRUE(QFile::copy(DocPath + f, Docs + f));
        apptest::TProgramChild::ownByNobody(Docs);
        ASSERT_EQ(::chown(QFile::encodeName(Docs).constData(), 0, 0), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(Docs).constData(), 01777), 0);
        Zip = Home + QStringLiteral("backup.zip");
        writeZip(Zip, archived);
        apptest::TProgramChild::ownByNobody(Home);
    }
    // What the child said, once it has ended: the restore's outcome, the
    // persons the start showed.
    static QStringList childSaid(const QString &File) { return QString::fromUtf8(readFile(File)).split(kSaidSplit); }

    const QStringList setFiles{kBir, QStringLiteral("VadWord.sqlite"), QStringLiteral("VadBirGroup.dat"),
                               QStringLiteral("SysOp0.set"), QStringLiteral("MpOp0.set")};
    QList<TEntry> archived;
    uid_t user = 0;
};

// In the shared folder the restore is refused on any disk, in words naming
// who else may make entries in the folder, the folder and what to do.
TEST_F(AppRestoreNameNeverFree, ARestoreInASharedFolderIsRefused)
{
    QTemporaryDir base;
    QString docs, home, zip;
    ASSERT_NO_FATAL_FAILURE(makeFolders(base, docs, home, zip));
    QMap<QString, QByteArray> before;
    for (const QString &f : setFiles)
        before[f] = readFile(docs + f);
    const QString saidFile = home + QStringLiteral("said.txt");
    QProcess child;
    ASSERT_TRUE(testutil::startHeldAsNobody(child, QStringLiteral("AppRestoreNameChild.RestoreThenStart"), home, saidFile,
                                            {{QString::fromLatin1(kChildEnv), docs + u'\n' + zip + u'\n' + saidFile}}));
    ASSERT_TRUE(child.waitForFinished(8 * testutil::WaitMs));
    const QStringList said = childSaid(saidFile);
    ASSERT_EQ(said.size(), 2) << readFile(saidFile).constData();
    QString shown = QDir::toNativeSeparators(docs);
    shown.chop(1);
    EXPECT_EQ(said[0], apptest::textIn(0, "RestoreOthersMayAdd",
                                       {shown, apptest::textIn(0, "AddersOthers", {}),
                                        apptest::textIn(0, "AddersTodoOpen", {})}));
    EXPECT_EQ(said[1], QStringLiteral("30"));
    for (const QString &f : setFiles) {
        EXPECT_EQ(apptest::ownerOf(docs + f), long(user)) << f.toStdString();
        if (f != kBir) // its upkeep may write it
            EXPECT_EQ(readFile(docs + f), before[f]) << f.toStdString();
    }
}

} // namespace restorename
