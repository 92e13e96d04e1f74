// Another local user shares the documents folder with the user who runs the
// program (Documents/ of mode 0777, that user's). What that user puts at the
// name of a restore's or an import's staging folder, or at the exchange
// file's name, at the very moment the program works there (held by a
// preloaded call, WriteFailures.c), never leads the restore, the import or the
// export into a folder or file of the runner's elsewhere. They run as an
// ordinary user on the backup screen, as the user meets them. A restore
// there is refused, every user may add to the folder; one in a documents
// folder of the user's own that the user may write but not list goes on.
#include "AppTestEnv.h"
#include "foundation/ProgramFolderPaths.h"
#include "BackupScreenRun.h"
#include "BackupTestUtil.h"
#include "ProgramChild.h"
#include "core/DBBir.h"
#include "foundation/VadFormat.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QProcess>
#include <QtSql/QSqlError>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace backuptest;

namespace sharedstaging {

// "<documents folder>\n<backup folder>\n<file for the screen's message>\n<restore,
// import or export>" for the child.
constexpr char kChildEnv[] = "VELMORA_SHARED_STAGING_CHILD";

const QString kBir = QStringLiteral("VadBir.sqlite");
const QString kExchange = QStringLiteral("VadBirExport.sqlite");
const QString kZip = QStringLiteral("20260307.zip");
const QString kBirArchive = QStringLiteral("VadBirExport.bir");

// The child: the program on the documents folder, the backup screen in the
// mode given on the backup folder, records and settings checked, OK clicked
// and every question answered yes (an export first exports every person);
// the screen's message written to a file.
TEST(AppSharedStagingChild, Screen)
{
    const QStringList spec = QString::fromUtf8(qgetenv(kChildEnv)).split(u'\n');
    if (spec.size() != 4)
        GTEST_SKIP() << "runs as the child of the shared staging tests only";
    DocPath = spec[0];
    DataPath = QStringLiteral(VELMORA_WORDBASE_DIR "/");
    BackupPath = DownloadPath = spec[1];
    TempPath = QDir::tempPath() + u'/';
    TVadLang lang(nullptr, QString());
    lang.SetLangID(0);
    VadLang = &lang;
    VadConstLoadFromStr(VadConstText());
    const TBackupType type = spec[3] == QLatin1String("restore")  ? TBackupType::Restore
                             : spec[3] == QLatin1String("import") ? TBackupType::Import
                                                                  : TBackupType::Export;
    writeFile(spec[2], backupOnScreen(QStringLiteral("110"), type).toUtf8());
    VadLang = nullptr;
}

// When and where the other user acts: at a call (open, unlink) of the entry
// At ("NAME" or "FOLDER/NAME"), the first after Skip such calls, with the
// child held there.
struct TMoment {
    const char *On;
    QString At;
    int Skip = 0;
};

class AppSharedStaging : public apptest::AppEnv {
protected:
    void SetUp() override
    {
        if (!apptest::runningAsRoot())
            GTEST_SKIP() << "needs root to play the other user";
        AppEnv::SetUp();
        soft->OpSave();
        soft->VadDB->CloseDB();
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        doc = dir.filePath(QStringLiteral("shared/Documents")) + u'/';
        backups = dir.filePath(QStringLiteral("shared/Backup")) + u'/';
        home = dir.filePath(QStringLiteral("home")) + u'/';
        mine = home + QStringLiteral("private/");
        for (const QString &d : QStringList{doc, backups, mine + QStringLiteral("sub/"), home + QStringLiteral("tmp/")})
            ASSERT_TRUE(QDir().mkpath(d));
        // The runner's own records and options in the shared folder, 30 persons.
        for (const QString &f : {kBir, QStringLiteral("SysOp0.set"), QStringLiteral("MpOp0.set")})
            ASSERT_TRUE(QFile::copy(DocPath + f, doc + f));
        // A private folder of the runner's elsewhere: one person, options, a subfolder.
        makeRecords(mine + kBir, 1);
        writeFile(mine + QStringLiteral("SysOp0.set"), "the runner's private options");
        writeFile(mine + kExchange, "the runner's own exchange file");
        writeFile(mine + QStringLiteral("sub/keep.txt"), "kept");
        apptest::TProgramChild::ownByNobody(home);
        apptest::TProgramChild::ownByNobody(backups);
        for (const QString &f : QDir(doc).entryList(QDir::Files))
            apptest::TProgramChild::ownByNobody(doc + f);
        ::chmod(QFile::encodeName(home).constData(), 0700);
        ::chmod(QFile::encodeName(mine).constData(), 0700);
        ::chmod(QFile::encodeName(doc).constData(), 0777);
        privateBefore = apptest::folderState(mine);
    }
    void TearDown() override
    {
        DocPath = dir.filePath(QStringLiteral("doc")) + u'/';
        AppEnv::TearDown();
    }
    // A records file of the program's at File holding Count persons.
    void makeRecords(const QString &File, int Count)
    {
        ASSERT_TRUE(QFile::copy(DocPath + kBir, File));
        ::chmod(QFile::encodeName(File).constData(), 0644);
        TSQLDB c(QStringLiteral("SharedMake"));
        QSqlDatabase d = c.Database();
        d.setDatabaseName(File);
        ASSERT_TRUE(d.open());
        QSqlQuery q(d);
        ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM Bir")));
        ASSERT_TRUE(q.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<%1) "
                                          "INSERT INTO Bir (tName, iGroup) SELECT 'p'||i, 1 FROM n")
                               .arg(Count)))
            << q.lastError().text().toStdString();
        q = QSqlQuery();
        d.close();
    }
    // The persons of a records file; -1 when it does not open.
    static int persons(const QString &File)
    {
        TSQLDB c(QStringLiteral("SharedCount"));
        QSqlDatabase d = c.Database();
        d.setDatabaseName(File);
        d.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        int n = -1;
        if (d.open()) {
            QSqlQuery q(d);
            if (q.exec(QStringLiteral("SELECT COUNT(*) FROM Bir")) && q.next())
                n = q.value(0).toInt();
        }
        d.close();
        return n;
    }
    // A backup archive in the backup folder: 300 persons and options, with
    // Extra entries.
    void makeBackup(const QList<TEntry> &Extra = {})
    {
        const QString records = dir.filePath(QStringLiteral("backup.sqlite"));
        makeRecords(records, 300);
        QList<TEntry> entries{{kBir, readFile(records)}, {QStringLiteral("SysOp0.set"), readFile(DocPath + QStringLiteral("SysOp0.set"))}};
        writeZip(backups + kZip, entries + Extra);
        apptest::TProgramChild::ownByNobody(backups);
    }
    // Runs the child as the user nobody in Mode; at Moment, while it is held,
    // Act plays the other user. The screen's message.
    QString run(const char *Mode, const TMoment &Moment = {}, const std::function<void()> &Act = {})
    {
        const QString said = home + QStringLiteral("said.txt");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *v : {"GTEST_OUTPUT", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "XML_OUTPUT_FILE"})
            env.remove(QString::fromLatin1(v));
        env.insert(QString::fromLatin1(kChildEnv), doc + u'\n' + backups + u'\n' + said + u'\n' + QLatin1String(Mode));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
        env.insert(QStringLiteral("TMPDIR"), home + QStringLiteral("tmp"));
        if (Moment.On) {
            env.insert(QStringLiteral("VELMORA_TEST_STOP_ON"), QLatin1String(Moment.On));
            env.insert(QStringLiteral("VELMORA_TEST_STOP_AT"), Moment.At);
            env.insert(QStringLiteral("VELMORA_TEST_STOP"), QStringLiteral("hold:") + said);
            env.insert(QStringLiteral("VELMORA_TEST_STOP_SKIP"), QString::number(Moment.Skip));
        }
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                                QStringLiteral("--clear-groups"), QCoreApplication::applicationFilePath(),
                                                QStringLiteral("--gtest_filter=AppSharedStagingChild.Screen")});
        EXPECT_TRUE(child.waitForStarted(30000));
        if (Moment.On) {
            const QString held = said + QStringLiteral(".held");
            EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(held) || child.state() == QProcess::NotRunning; }, 120000));
            EXPECT_TRUE(QFileInfo::exists(held)) << "the child never came to " << Moment.At.toStdString();
            if (QFileInfo::exists(held) && Act)
                Act();
            writeFile(said + QStringLiteral(".go"), "go");
        }
        EXPECT_TRUE(child.waitForFinished(120000));
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        return QString::fromUtf8(readFile(said));
    }
    // The other user moves the folder Name of the documents folder away and
    // puts a link to the runner's private folder in its place.
    void swapForLink(const QString &Name)
    {
        ASSERT_EQ(::rename(QFile::encodeName(doc + Name).constData(), QFile::encodeName(doc + Name + QStringLiteral(".theirs")).constData()), 0);
        ASSERT_EQ(::symlink(QFile::encodeName(mine).constData(), QFile::encodeName(doc + Name).constData()), 0);
    }
    // The refusal of a restore in the documents folder every other user may add to.
    QString othersMayAdd() const
    {
        QString shown = QDir::toNativeSeparators(doc);
        shown.chop(1);
        return VadFormat(Translate(QStringLiteral("RestoreOthersMayAdd")),
                         {shown, Translate(QStringLiteral("AddersOthers")), Translate(QStringLiteral("AddersTodoOpen"))});
    }
    void expectPrivateUntouched()
    {
        EXPECT_EQ(apptest::folderChanges(privateBefore, apptest::folderState(mine)), std::string());
        EXPECT_EQ(persons(mine + kBir), 1);
    }

    QString doc, backups, home, mine;
    QMap<QString, QString> privateBefore;
};

// The staging folder swapped for a link to the runner's private folder once
// made, as the restore comes to take the archive's first file out: the
// archive is unpacked into the folder the restore made all the same, and the
// private records keep their one person and the options their text. The
// restore itself goes no further in a folder every user may add to (a name
// stands free between its renames), and says why; the records stay.
TEST_F(AppSharedStaging, ARestoreUnpacksIntoItsOwnFolderWhateverTakesItsName)
{
    makeBackup();
    const QString said = run("restore", {"open", QStringLiteral("RestoreStaging/") + kBir},
                             [&] { swapForLink(QStringLiteral("RestoreStaging")); });
    expectPrivateUntouched();
    EXPECT_TRUE(said.startsWith(Translate(QStringLiteral("RestoreError")))) << said.toStdString();
    EXPECT_TRUE(said.contains(othersMayAdd())) << said.toStdString();
    EXPECT_EQ(persons(doc + kBir), 30);
}

// A restore refused (a damaged option file in the archive) empties its staging
// folder; swapped for a link to the runner's private folder as that begins,
// the folder the restore made is emptied, never the private one.
TEST_F(AppSharedStaging, ARefusedRestoreEmptiesOnlyItsOwnFolder)
{
    makeBackup({{QStringLiteral("MpOp0.set"), "no option file"}});
    const QString said = run("restore", {"unlink", QStringLiteral("RestoreStaging/SysOp0.set")},
                             [&] { swapForLink(QStringLiteral("RestoreStaging")); });
    expectPrivateUntouched();
    EXPECT_TRUE(said.startsWith(Translate(QStringLiteral("RestoreError")))) << said.toStdString();
    EXPECT_EQ(persons(doc + kBir), 30);
}

// An import whose exchange file is no database empties its staging folder the
// same way: the private folder keeps its files.
TEST_F(AppSharedStaging, ARefusedImportEmptiesOnlyItsOwnFolder)
{
    writeZip(backups + kBirArchive, {{kExchange, QByteArray(8192, 'x')}});
    apptest::TProgramChild::ownByNobody(backups);
    const QString said = run("import", {"unlink", QStringLiteral("ImportStaging/") + kExchange},
                             [&] { swapForLink(QStringLiteral("ImportStaging")); });
    expectPrivateUntouched();
    EXPECT_TRUE(said.startsWith(Translate(QStringLiteral("ImportError")))) << said.toStdString();
}

// A link to a file of the runner's put at the exchange file's name once the
// export has removed the old one, as SQLite comes to look at the exchange
// database's name: nothing is written through it; the exchange file is the
// program's own, with every person, and the export says so.
TEST_F(AppSharedStaging, AnExportNeverWritesThroughALinkAtTheExchangeFilesName)
{
    const QString link = doc + kExchange;
    const QString said = run("export", {"lstat64", kExchange}, [&] {
        ASSERT_EQ(::symlink(QFile::encodeName(mine + QStringLiteral("exported.sqlite")).constData(), QFile::encodeName(link).constData()), 0);
    });
    expectPrivateUntouched();
    EXPECT_TRUE(said.startsWith(Translate(QStringLiteral("ExportOk")))) << said.toStdString();
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(link).constData(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << "still a link";
    EXPECT_EQ(persons(link), 30);
    EXPECT_EQ(zipNames(backups + kBirArchive), QStringList{kExchange});
}

// A documents folder the user may write but not list: the user's own of mode
// 0300 restores; root's drop folder of mode 0733, where every user may add an
// entry, refuses the restore before anything moves, saying why.
TEST_F(AppSharedStaging, ARestoreGoesOnInAFolderTheUserMayWriteButNotList)
{
    makeBackup();
    for (const auto &[owner, mode] : {std::pair{"nobody", 0300}, std::pair{"root", 0733}}) {
        SCOPED_TRACE(owner);
        const bool own = QLatin1String(owner) == QLatin1String("nobody");
        ::chmod(QFile::encodeName(doc).constData(), 0777);
        QFile::remove(doc + kBir);
        ASSERT_TRUE(QFile::copy(DocPath + kBir, doc + kBir));
        apptest::TProgramChild::ownByNobody(doc + kBir);
        if (QLatin1String(owner) == QLatin1String("root"))
            ASSERT_EQ(::chown(QFile::encodeName(doc).constData(), 0, 0), 0);
        else
            apptest::TProgramChild::ownByNobody(doc);
        ::chmod(QFile::encodeName(doc).constData(), mode_t(mode));
        const QString said = run("restore");
        ::chmod(QFile::encodeName(doc).constData(), 0777);
        EXPECT_TRUE(said.startsWith(Translate(QLatin1String(own ? "RestoreOk" : "RestoreError")))) << said.toStdString();
        if (!own)
            EXPECT_TRUE(said.contains(othersMayAdd())) << said.toStdString();
        EXPECT_EQ(persons(doc + kBir), own ? 300 : 30);
    }
}

} // namespace sharedstaging
