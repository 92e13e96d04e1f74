// A documents and a backup folder other users may write (mode 0777): the
// backup screen packs only the program's own files, each read through what it
// opened. A link another user plants at a name the backup takes is left out
// and said; records that are not the ones the program shows are never
// archived in their place (the backup is refused, the older archive kept), nor
// is an archive of none of the items asked for written; an export packs the
// exchange file it wrote. The restore screen offers only the archives that are
// files, reads only the one listed, replaces what stands at a name it restores
// as itself, and deletes only the file it listed.
#include "BackupTestEnv.h"
#include "foundation/ProgramFolderPaths.h"
#include "BackupTestUtil.h"
#include "ProgramChild.h"
#include "app/BirExport.h"
#include "foundation/VadFormat.h"

#include <QtCore/QDirIterator>
#include <QtCore/QScopeGuard>
#include <QtSql/QSqlError>
#include <QtTest/QTest>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace backuptest;

namespace ownfiles {

const QString kZip = QStringLiteral("20260307.zip");
const QByteArray kPrivate = "the runner's private words\n";

class AppBackupOwnFiles : public BackupScreenEnv {
protected:
    void SetUp() override
    {
        BackupScreenEnv::SetUp();
        confirmYes();
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        for (const QString &d : {DocPath, BackupPath})
            ASSERT_EQ(::chmod(QFile::encodeName(d).constData(), 0777), 0);
        // The runner's private folder and files elsewhere: words, and records
        // of the runner's own (Eve, never Ann).
        privateDir = dir.filePath(QStringLiteral("private")) + u'/';
        ASSERT_TRUE(QDir().mkpath(privateDir));
        writeFile(privateDir + QStringLiteral("words.txt"), kPrivate);
        exec(QStringLiteral("INSERT INTO Bir (tName, iGroup) VALUES ('Eve', 1)"));
        soft->VadDB->CloseDB();
        ASSERT_TRUE(QFile::copy(DocPath + QStringLiteral("VadBir.sqlite"), privateDir + QStringLiteral("records.sqlite")));
        soft->VadDB->OpenDB();
        exec(QStringLiteral("DELETE FROM Bir WHERE tName='Eve'"));
        exec(QStringLiteral("INSERT INTO Bir (tName, iGroup) VALUES ('Ann', 1)"));
        writeZip(privateDir + QStringLiteral("own.zip"),
                 {{QStringLiteral("VadBir.sqlite"), readFile(privateDir + QStringLiteral("records.sqlite"))}});
        writeZip(privateDir + QStringLiteral("own.bir"),
                 {{QStringLiteral("VadBirExport.sqlite"), readFile(privateDir + QStringLiteral("records.sqlite"))}});
        for (const QString &f : QDir(privateDir).entryList(QDir::Files))
            ASSERT_EQ(::chmod(QFile::encodeName(privateDir + f).constData(), 0600), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(privateDir).constData(), 0700), 0);
        privateBefore = apptest::folderState(privateDir);
    }
    void TearDown() override
    {
        EXPECT_EQ(apptest::folderChanges(privateBefore, apptest::folderState(privateDir)), "");
        BackupScreenEnv::TearDown();
    }
    // Another user's (nobody's, under root) entry at Name: a link to Target,
    // or, with Theirs, their own file of those bytes, made beside and renamed
    // over whatever stands there.
    static void putOver(const QString &Name, const QString &Target, const QByteArray &Theirs = {})
    {
        const QString made = Name + QStringLiteral(".theirs");
        if (Theirs.isNull()) {
            ASSERT_EQ(::symlink(QFile::encodeName(Target).constData(), QFile::encodeName(made).constData()), 0);
        } else {
            writeFile(made, Theirs);
        }
        if (const passwd *other = ::getpwnam("nobody"); other && apptest::runningAsRoot())
            ASSERT_EQ(::lchown(QFile::encodeName(made).constData(), other->pw_uid, other->pw_gid), 0);
        ASSERT_EQ(::rename(QFile::encodeName(made).constData(), QFile::encodeName(Name).constData()), 0);
    }
    // How many of Ann (the records shown) and of Eve (the runner's private
    // records) a records file holds, as "Ann 1, Eve 0".
    QString persons(const QByteArray &Records)
    {
        const QString file = dir.filePath(QStringLiteral("read.sqlite"));
        QFile::remove(file);
        writeFile(file, Records);
        QString said;
        {
            TSQLDB c(QStringLiteral("OwnFilesCount"));
            QSqlDatabase d = c.Database();
            d.setDatabaseName(file);
            d.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            if (!d.open())
                return QStringLiteral("no records");
            for (const char *name : {"Ann", "Eve"}) {
                QSqlQuery q(d);
                const bool read =
                    q.exec(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE tName='%1'").arg(QLatin1String(name))) && q.next();
                said += (said.isEmpty() ? QString() : QStringLiteral(", ")) + QLatin1String(name) + u' ' +
                        (read ? q.value(0).toString() : QStringLiteral("?"));
            }
            d.close();
        }
        return said;
    }
    // No entry of the archive holds the runner's private words or records.
    void expectNothingPrivateIn(const QString &Zip)
    {
        for (const QString &n : zipNames(Zip)) {
            const QByteArray data = zipEntry(Zip, n);
            EXPECT_FALSE(data.contains(kPrivate)) << n.toStdString();
            if (n.startsWith(QStringLiteral("VadBir")))
                EXPECT_EQ(persons(data), QStringLiteral("Ann 1, Eve 0")) << n.toStdString();
        }
    }
    QString linkText(const QString &File)
    {
        return VadFormat(Translate(QStringLiteral("NameIsLink")), {QDir::toNativeSeparators(File)});
    }

    QString privateDir;
    QMap<QString, QString> privateBefore;
};

// Links another user planted at the names a full backup takes, to the
// runner's private words or records: the backup is made of the program's
// files alone and says each link it left out; none of it holds what a link
// leads to.
TEST_F(AppBackupOwnFiles, ALinkAtANameTheBackupTakesIsLeftOutAndSaid)
{
    const struct {
        const char *name;
        const char *target;
    } cases[] = {
        {"VadBirGroup.dat", "words.txt"},
        {"VadBir_unreadable.sqlite", "records.sqlite"},
        {"VadBir_older_2.sqlite", "records.sqlite"},
        {"SysOp3.set", "words.txt"},
        {"MpOp5.set", "words.txt"},
        {"VadWord.sqlite", "records.sqlite"},
    };
    soft->SysOp->BackupItem = {true, true, true};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = DocPath + QLatin1String(c.name);
        ASSERT_NO_FATAL_FAILURE(putOver(name, privateDir + QLatin1String(c.target)));
        show(TBackupType::Backup);
        clickOk();
        const QString said = message();
        EXPECT_TRUE(said.startsWith(Translate(QStringLiteral("BackupOk")))) << said.toStdString();
        EXPECT_TRUE(said.contains(linkText(name))) << said.toStdString();
        const QStringList names = zipNames(BackupPath + kZip);
        EXPECT_TRUE(names.contains(QStringLiteral("VadBir.sqlite"))) << names.join(u' ').toStdString();
        EXPECT_FALSE(names.contains(QLatin1String(c.name))) << names.join(u' ').toStdString();
        expectNothingPrivateIn(BackupPath + kZip);
        dismiss();
        // The program moves a link at the word base's name aside when it opens it again.
        QFile::remove(name);
        QFile::remove(name + QStringLiteral(".unusable"));
        if (QLatin1String(c.name) == QLatin1String("VadWord.sqlite")) {
            soft->VadDB->CloseDB();
            soft->VadDB->OpenDB();
        }
    }
}

// What another user puts at the records' name while the program shows its
// own: a link to the runner's private records, or records of their own. A
// backup with the records item never archives it: it is refused, says why,
// and the older archive of that name stays as it was.
TEST_F(AppBackupOwnFiles, RecordsThatAreNotTheOnesShownAreNeverArchived)
{
    const QString records = DocPath + QStringLiteral("VadBir.sqlite"), kept = DocPath + QStringLiteral("kept.sqlite");
    const struct {
        const char *what;
        bool link;
        const char *key;
    } cases[] = {
        {"a link to the runner's private records", true, "NameIsLink"},
        {"records of another user's", false, "BackupRecordsNotShown"},
    };
    writeFile(BackupPath + kZip, "the older, whole archive");
    soft->SysOp->BackupItem = {true, true, false};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The program's own stays open where it was; another takes its name.
        ASSERT_EQ(::link(QFile::encodeName(records).constData(), QFile::encodeName(kept).constData()), 0);
        ASSERT_NO_FATAL_FAILURE(putOver(records, privateDir + QStringLiteral("records.sqlite"),
                                        c.link ? QByteArray() : readFile(privateDir + QStringLiteral("records.sqlite"))));
        show(TBackupType::Backup);
        clickOk();
        EXPECT_EQ(message(), Translate(QStringLiteral("BackupError")) + u'\n' + Translate(QStringLiteral("BackupNoRecords")) +
                                 u'\n' + VadFormat(Translate(QLatin1String(c.key)), {QDir::toNativeSeparators(records)}));
        EXPECT_EQ(readFile(BackupPath + kZip), QByteArray("the older, whole archive"));
        EXPECT_EQ(QDir(BackupPath).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{kZip});
        dismiss();
        EXPECT_EQ(closed, 0);
        QTest::mouseClick(frame->CancelButton, Qt::LeftButton);
        ASSERT_EQ(::rename(QFile::encodeName(kept).constData(), QFile::encodeName(records).constData()), 0);
    }
}

// A backup of the settings alone, or of the word base alone, where another
// user stands at every name of the item: folders of theirs at the option
// files' names (the settings cannot be saved first either), a link to the
// runner's private records or a pipe at the word base's. Such an archive would
// hold none of what was asked for: the backup is refused, says why and what
// it left out, and the older archive of that name stays as it was.
TEST_F(AppBackupOwnFiles, ABackupThatWouldHoldNothingAskedForKeepsTheOlderArchive)
{
    enum class TPut { Folder, Link, Pipe };
    const struct {
        const char *what;
        TBackupItems items;
        QStringList names; // in Documents/
        TPut put;
        const char *why;
    } cases[] = {
        {"the settings, folders at their names", {false, true, false}, {QStringLiteral("SysOp0.set"), QStringLiteral("MpOp0.set")}, TPut::Folder, "NameNotRegular"},
        {"the word base, a link at its name", {false, false, true}, {QStringLiteral("VadWord.sqlite")}, TPut::Link, "NameIsLink"},
        {"the word base, a pipe at its name", {false, false, true}, {QStringLiteral("VadWord.sqlite")}, TPut::Pipe, "NameNotRegular"},
    };
    writeFile(BackupPath + kZip, "the older, whole archive");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        soft->SysOp->BackupItem = c.items;
        const QString aside = dir.filePath(QStringLiteral("aside")) + u'/';
        ASSERT_TRUE(QDir().mkpath(aside));
        QStringList whys;
        for (const QString &n : c.names) {
            const QString name = DocPath + n;
            QFile::rename(name, aside + n);
            if (c.put == TPut::Folder) {
                ASSERT_TRUE(QDir().mkpath(name + QStringLiteral("/theirs")));
                if (const passwd *other = ::getpwnam("nobody"); other && apptest::runningAsRoot())
                    ASSERT_EQ(::chown(QFile::encodeName(name).constData(), other->pw_uid, other->pw_gid), 0);
            } else if (c.put == TPut::Link) {
                ASSERT_NO_FATAL_FAILURE(putOver(name, privateDir + QStringLiteral("records.sqlite")));
            } else {
                ASSERT_EQ(::mkfifo(QFile::encodeName(name).constData(), 0666), 0);
            }
            whys << VadFormat(Translate(QLatin1String(c.why)), {QDir::toNativeSeparators(name)});
        }
        show(TBackupType::Backup);
        clickOk();
        const QString said = message();
        EXPECT_TRUE(said.startsWith(Translate(QStringLiteral("BackupError")) + u'\n' +
                                    Translate(QStringLiteral("BackupNothingTaken")) + u'\n'))
            << said.toStdString();
        for (const QString &why : whys)
            EXPECT_TRUE(said.contains(why)) << said.toStdString() << "\nexpected: " << why.toStdString();
        EXPECT_EQ(readFile(BackupPath + kZip), QByteArray("the older, whole archive"));
        EXPECT_EQ(QDir(BackupPath).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{kZip});
        if (!said.isEmpty())
            dismiss();
        if (frame->IsAttached())
            QTest::mouseClick(frame->CancelButton, Qt::LeftButton);
        for (const QString &n : c.names) {
            if (c.put == TPut::Folder)
                ASSERT_TRUE(QDir(DocPath + n).removeRecursively());
            else
                ASSERT_TRUE(QFile::remove(DocPath + n));
            QFile::rename(aside + n, DocPath + n);
        }
    }
}

// The exchange file of an export, once written, taken by another user: a link
// to the runner's private records renamed over it, or the file removed. The
// exchange archive holds the records the export wrote, the person chosen.
TEST_F(AppBackupOwnFiles, AnExportPacksTheExchangeFileItWrote)
{
    const QString exchange = DocPath + QStringLiteral("VadBirExport.sqlite"), bir = BackupPath + QStringLiteral("VadBirExport.bir");
    soft->SysOp->BackupItem = {true, false, false};
    for (const bool link : {true, false}) {
        SCOPED_TRACE(link ? "a link renamed over it" : "removed");
        QString error;
        const int ann = count(QStringLiteral("SELECT iKey FROM Bir WHERE tName='Ann'"));
        ASSERT_TRUE(BirExport(*soft->VadDB, {ann}, error)) << error.toStdString();
        if (link)
            ASSERT_NO_FATAL_FAILURE(putOver(exchange, privateDir + QStringLiteral("records.sqlite")));
        else
            ASSERT_TRUE(QFile::remove(exchange));
        show(TBackupType::Export);
        clickOk();
        EXPECT_TRUE(message().startsWith(Translate(QStringLiteral("ExportOk")))) << message().toStdString();
        EXPECT_EQ(zipNames(bir), QStringList{QStringLiteral("VadBirExport.sqlite")});
        EXPECT_EQ(persons(zipEntry(bir, QStringLiteral("VadBirExport.sqlite"))), QStringLiteral("Ann 1, Eve 0"));
        dismiss();
        QFile::remove(exchange);
    }
}

// Backup/ holding an archive of the runner's and what another user put
// beside it: a link to the runner's private archive, a pipe and a folder under
// archive names. The restore list offers the archive alone.
TEST_F(AppBackupOwnFiles, TheRestoreListOffersOnlyFiles)
{
    writeZip(BackupPath + QStringLiteral("a.zip"), {{QStringLiteral("VadBir.sqlite"), QByteArray("placeholder")}});
    ASSERT_NO_FATAL_FAILURE(putOver(BackupPath + QStringLiteral("link.zip"), privateDir + QStringLiteral("own.zip")));
    ASSERT_NO_FATAL_FAILURE(putOver(BackupPath + QStringLiteral("records.sqlite"), privateDir + QStringLiteral("records.sqlite")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(BackupPath + QStringLiteral("pipe.zip")).constData(), 0666), 0);
    ASSERT_TRUE(QDir().mkdir(BackupPath + QStringLiteral("folder.zip")));
    show(TBackupType::Restore);
    EXPECT_EQ(listed(), QStringList{QStringLiteral("a.zip")});
}

// An archive of the runner's, listed, over which another user then renames a
// link to the runner's private archive or an archive of their own (the
// runner's private records, Eve): the restore, and the import of an exchange
// archive likewise, reads only the file listed. It refuses what took the
// name, says so naming it, and the records are as they were.
TEST_F(AppBackupOwnFiles, OnlyTheArchiveListedIsRestored)
{
    const struct {
        const char *what;
        TBackupType type;
        const char *name;  // the archive listed
        const char *entry; // what it holds
        const char *theirs; // in the private folder
        bool link;         // else their own file of those bytes
        const char *failed, *why;
    } cases[] = {
        {"a restore, a link renamed over", TBackupType::Restore, "a.zip", "VadBir.sqlite", "own.zip", true, "RestoreError", "NameIsLink"},
        {"a restore, their archive renamed over", TBackupType::Restore, "a.zip", "VadBir.sqlite", "own.zip", false, "RestoreError", "ArchiveNotListed"},
        {"an import, a link renamed over", TBackupType::Import, "a.bir", "VadBirExport.sqlite", "own.bir", true, "ImportError", "NameIsLink"},
        {"an import, their archive renamed over", TBackupType::Import, "a.bir", "VadBirExport.sqlite", "own.bir", false, "ImportError", "ArchiveNotListed"},
    };
    soft->SysOp->BackupItem = {true, false, false};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QLatin1String(c.name), archive = BackupPath + name, theirs = privateDir + QLatin1String(c.theirs);
        writeZip(archive, {{QLatin1String(c.entry), QByteArray("the runner's placeholder")}});
        show(c.type);
        ASSERT_EQ(listed(), QStringList{name});
        ASSERT_NO_FATAL_FAILURE(putOver(archive, theirs, c.link ? QByteArray() : readFile(theirs)));
        clickOk();
        // A restore takes only the user's own archive: another user's is refused as such first.
        const char *why = c.type == TBackupType::Restore && !c.link && apptest::runningAsRoot() ? "NameNotOwn" : c.why;
        EXPECT_EQ(message(), Translate(QLatin1String(c.failed)) + u'\n' + VadFormat(Translate(QLatin1String(why)), {name}));
        if (!message().isEmpty())
            dismiss();
        EXPECT_EQ(closed, 0);
        EXPECT_FALSE(frame->Imported);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE tName='Eve'")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE tName='Ann'")), 1);
        frame->Imported.reset();
        if (frame->IsAttached())
            QTest::mouseClick(frame->CancelButton, Qt::LeftButton);
        ASSERT_TRUE(QFile::remove(archive));
    }
}

// Another user's link (to the runner's private words) or pipe at a name a
// restore puts a file at: the options, the group file, the records (put there
// after the start looked at them, before the folder became the runner's
// alone: a restore leaves a name free for a moment, so it goes on only where
// no other user may make an entry). The restore replaces it as itself, never
// reading or writing through it: the archive's file stands at the name, the
// restore is said done, and nothing it kept is left behind. Where a later
// move of the restore is refused (a place that takes no writes there), the
// link stands at its name again as it stood and the refusal is said in the
// interface's words, naming the files.
TEST_F(AppBackupOwnFiles, ARestoreReplacesWhatStandsAtANameAsItself)
{
    enum class TPut { Link, Pipe };
    const struct {
        const char *what;
        const char *name;
        TPut put;
        const char *refuse; // a move onto this name fails (after the one at name)
    } cases[] = {
        {"a link at the options", "SysOp0.set", TPut::Link, ""},
        {"a pipe at the module options", "MpOp0.set", TPut::Pipe, ""},
        {"a link at the group file", "VadBirGroup.dat", TPut::Link, ""},
        {"a pipe at the group file", "VadBirGroup.dat", TPut::Pipe, ""},
        {"a link at the records", "VadBir.sqlite", TPut::Link, ""},
        {"a link at the group file, a later move refused", "VadBirGroup.dat", TPut::Link, "MpOp0.set"},
    };
    // The archive's records hold Zoe.
    exec(QStringLiteral("INSERT INTO Bir (tName, iGroup) VALUES ('Zoe', 1)"));
    soft->VadDB->CloseDB();
    const QByteArray records = readFile(DocPath + QStringLiteral("VadBir.sqlite"));
    soft->VadDB->OpenDB();
    exec(QStringLiteral("DELETE FROM Bir WHERE tName='Zoe'"));
    const auto shared = qScopeGuard([this] { ::chmod(QFile::encodeName(DocPath).constData(), 0777); });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::chmod(QFile::encodeName(DocPath).constData(), 0777), 0);
        // A restored options file sets the items too.
        soft->SysOp->BackupItem = {true, true, false};
        const QList<TEntry> entries{{QStringLiteral("VadBir.sqlite"), records},
                                    {QStringLiteral("VadBirGroup.dat"), groupFile({QStringLiteral("restored")})},
                                    {QStringLiteral("SysOp0.set"), settingsFile(QStringLiteral("restored"))},
                                    {QStringLiteral("MpOp0.set"), settingsFile(QStringLiteral("restored mp"))}};
        writeZip(BackupPath + kZip, entries);
        const QString name = DocPath + QLatin1String(c.name), target = privateDir + QStringLiteral("words.txt");
        if (c.put == TPut::Link) {
            ASSERT_NO_FATAL_FAILURE(putOver(name, target));
        } else {
            const QString made = name + QStringLiteral(".theirs");
            ASSERT_EQ(::mkfifo(QFile::encodeName(made).constData(), 0666), 0);
            ASSERT_EQ(::rename(QFile::encodeName(made).constData(), QFile::encodeName(name).constData()), 0);
        }
        ASSERT_EQ(::chmod(QFile::encodeName(DocPath).constData(), 0755), 0);
        show(TBackupType::Restore);
        ASSERT_EQ(listed(), QStringList{kZip});
        const QString refuse = QLatin1String(c.refuse), kept = DocPath + QStringLiteral("RestoreKept/");
        if (!refuse.isEmpty())
            qputenv("VELMORA_TEST_REFUSE", QFile::encodeName(refuse));
        clickOk();
        qunsetenv("VELMORA_TEST_REFUSE");
        const QString said = message();
        if (refuse.isEmpty()) {
            EXPECT_TRUE(said.startsWith(Translate(QStringLiteral("RestoreOk")))) << said.toStdString();
            for (const TEntry &e : entries) {
                // Never a read that waits on a pipe left there.
                ASSERT_TRUE(QFileInfo(DocPath + e.Name).isFile() && !QFileInfo(DocPath + e.Name).isSymLink()) << e.Name.toStdString();
                EXPECT_EQ(readFile(DocPath + e.Name), e.Data) << e.Name.toStdString();
            }
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE tName='Zoe'")), 1);
        } else {
            EXPECT_EQ(said, Translate(QStringLiteral("RestoreError")) + u'\n' +
                                VadFormat(Translate(QStringLiteral("RestoreMoveFailed")),
                                          {QDir::toNativeSeparators(DocPath + refuse), QDir::toNativeSeparators(kept + refuse)}) +
                                u'\n' + Translate(QStringLiteral("DiskReadOnly")))
                << said.toStdString();
            EXPECT_EQ(QFileInfo(name).symLinkTarget(), target);
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE tName='Ann'")), 1);
        }
        EXPECT_FALSE(QFileInfo::exists(DocPath + QStringLiteral("RestoreKept")));
        EXPECT_FALSE(QFileInfo::exists(DocPath + QStringLiteral("RestoreStaging")));
        if (!said.isEmpty())
            dismiss();
        if (frame->IsAttached())
            QTest::mouseClick(frame->CancelButton, Qt::LeftButton);
    }
}

// A listed archive that another user has since replaced, by a file of their
// own or a link: the delete removes neither, says which file another has
// taken the name of, and keeps the screen; the archive that is still the
// one listed goes.
TEST_F(AppBackupOwnFiles, ADeleteRemovesOnlyTheFileListed)
{
    for (const char *f : {"a.zip", "b.zip", "c.zip"})
        writeFile(BackupPath + QLatin1String(f), "the runner's archive");
    show(TBackupType::Restore);
    ASSERT_EQ(listed(), QStringList({QStringLiteral("a.zip"), QStringLiteral("b.zip"), QStringLiteral("c.zip")}));
    // Put over the name once listed, each is refused, said with its folder,
    // and no longer offered: it is not the runner's archive.
    struct Case {
        const char *name;
        std::function<void(const QString &)> putThere;
        QStringList after;
    };
    const Case cases[] = {
        {"a.zip", [](const QString &At) { putOver(At, QString(), "their own archive"); },
         {QStringLiteral("b.zip"), QStringLiteral("c.zip")}},
        {"b.zip", [this](const QString &At) { putOver(At, privateDir + QStringLiteral("own.zip")); },
         {QStringLiteral("c.zip")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QLatin1String(c.name);
        ASSERT_NO_FATAL_FAILURE(c.putThere(BackupPath + name));
        frame->RestoreFileListView->setCurrentRow(int(listed().indexOf(name)));
        QTest::mouseClick(frame->RestoreDelSB, Qt::LeftButton);
        EXPECT_EQ(message(), Translate(QStringLiteral("DeleteError")) + u'\n' +
                                 VadFormat(Translate(QStringLiteral("DeleteNotListed")),
                                           {QDir::toNativeSeparators(BackupPath + name)}));
        dismiss();
        EXPECT_EQ(listed(), c.after);
    }
    EXPECT_EQ(readFile(BackupPath + QStringLiteral("a.zip")), QByteArray("their own archive"));
    EXPECT_EQ(QFileInfo(BackupPath + QStringLiteral("b.zip")).symLinkTarget(), privateDir + QStringLiteral("own.zip"));
    QTest::mouseClick(frame->RestoreDelSB, Qt::LeftButton);
    EXPECT_EQ(message(), Translate(QStringLiteral("DeleteOk")) + QStringLiteral("c.zip"));
    dismiss();
    EXPECT_FALSE(QFileInfo::exists(BackupPath + QStringLiteral("c.zip")));
    EXPECT_EQ(closed, 0);
}

// In a Backup folder others may read, a backup and an export (its exchange
// file and archive) are the user's alone whatever the umask gives a new file
// and however readable the files they hold are.
TEST_F(AppBackupOwnFiles, AnArchiveIsTheUsersAloneWhateverTheFilesItHolds)
{
    const mode_t oldMask = ::umask(022);
    const auto putBack = qScopeGuard([oldMask] { ::umask(oldMask); });
    // Every file the program keeps as the umask gives it.
    QDirIterator files(DocPath, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        ASSERT_EQ(::chmod(QFile::encodeName(files.next()).constData(), 0644), 0);
    const auto modeOf = [](const QString &File) {
        struct stat st {};
        return ::lstat(QFile::encodeName(File).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    const QString records = DocPath + QStringLiteral("VadBir.sqlite");
    const QString zip = BackupPath + QStringLiteral("20260307.zip"), bir = BackupPath + QStringLiteral("VadBirExport.bir");
    const QString exchange = DocPath + QStringLiteral("VadBirExport.sqlite");
    const struct {
        int records;
        int archive;
    } cases[] = {{0600, 0600}, {0640, 0600}, {0400, 0600}, {0644, 0600}, {0666, 0600}};
    for (const bool settings : {false, true})
        for (const auto &c : cases) {
            SCOPED_TRACE(QStringLiteral("records %1, settings too: %2").arg(c.records, 0, 8).arg(settings).toStdString());
            ASSERT_EQ(::chmod(QFile::encodeName(records).constData(), mode_t(c.records)), 0);
            soft->SysOp->BackupItem = {true, settings, false};
            show(TBackupType::Backup);
            clickOk();
            EXPECT_TRUE(message().startsWith(Translate(QStringLiteral("BackupOk")))) << message().toStdString();
            EXPECT_EQ(modeOf(zip), c.archive);
            dismiss();

            QString error;
            ASSERT_TRUE(BirExport(*soft->VadDB, {}, error)) << error.toStdString();
            EXPECT_EQ(modeOf(exchange), c.archive);
            show(TBackupType::Export);
            clickOk();
            EXPECT_TRUE(message().startsWith(Translate(QStringLiteral("ExportOk")))) << message().toStdString();
            EXPECT_EQ(modeOf(bir), c.archive);
            dismiss();
            for (const QString &f : {zip, bir, exchange})
                QFile::remove(f);
        }
    ASSERT_EQ(::chmod(QFile::encodeName(records).constData(), 0644), 0);
}

} // namespace ownfiles
