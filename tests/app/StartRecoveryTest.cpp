// Start-up and close never abort: damaged option files are kept aside as ".bad"
// and the defaults used, a records file that is no database (or has a damaged
// page) is kept aside under a name the user is told, options that cannot be
// written at close are reported and the window closes all the same.
#include "ProgramChild.h"
#include "foundation/ProgramFolderPaths.h"
#include "foundation/ConstsFolders.h"
#include "foundation/HeldFolder.h"
#include "ShellTestEnv.h"
#include "BackupTestUtil.h"

#include "app/AppStart.h"
#include "app/MainForm.h"
#include "app/SingleInstance.h"
#include "ui/MenuFrame.h"
#include "core/DBBir.h"
#include "app/BirFrameShow.h"
#include "app/BirFrame.h"
#include "app/BirDB.h"
#include "core/DBFiles.h"
#include "core/RestoreJournal.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "core/VadDB.h"
#include "engines/FateBase.h"
#include "engines/FateOp.h"
#include "engines/fate/FateFate.h"
#include "foundation/Lang.h"
#include "foundation/VadFormat.h"
#include "ui/MessageBoxFrame.h"
#include "ui/VadApplication.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <memory>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/resource.h>

using apptest::TProgramFolder;

namespace {

void recoveryWriteFile(const QString &Name, const QByteArray &Bytes)
{
    QFile f(Name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
}

QByteArray randomBytes(int Size)
{
    QByteArray b(Size, '\0');
    QRandomGenerator rng(61);
    for (char &c : b)
        c = char(rng.bounded(256));
    return b;
}

QByteArray readBack(const QString &Name)
{
    QFile f(Name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::unique_ptr<TMainForm> startForm()
{
    auto f = std::make_unique<TMainForm>();
    f->show();
    f->FirstRunTimerTimer();
    return f;
}

// Every damaged file at once: the window reaches its module list, one message
// names what was kept and where.
TEST(AppStartRecovery, DamagedFilesGiveMessagesAndTheModuleList)
{
    TProgramFolder dir;
    const QString sysop = DocPath + QStringLiteral("SysOp0.set");
    const QString mpop = DocPath + QStringLiteral("MpOp0.set");
    const QString bir = DocPath + QStringLiteral("VadBir.sqlite");
    // Options as the program writes them (UTF-16 with its mark), one tag mismatched;
    // the engines' file random bytes.
    const QString text = QStringLiteral("<?xml version=\"1.0\"?><TSysOp><LangID Data=\"1\"></X></TSysOp>");
    recoveryWriteFile(sysop, QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(text.utf16()), 2 * text.size()));
    recoveryWriteFile(mpop, randomBytes(512));
    recoveryWriteFile(bir, randomBytes(8192));
    const int errors = ActionErrorCount;
    auto f = startForm();
    EXPECT_GT(f->SoftListView->count(), 0);
    EXPECT_EQ(ActionErrorCount, errors + 1);
    const QString note = LastActionError;
    const QStringList keptFiles{sysop + QStringLiteral(".bad"), mpop + QStringLiteral(".bad"),
                                DocPath + QStringLiteral("VadBir_unreadable.sqlite")};
    for (const QString &kept : keptFiles) {
        EXPECT_TRUE(QFileInfo::exists(kept)) << kept.toStdString();
        EXPECT_TRUE(note.contains(QDir::toNativeSeparators(kept))) << note.toStdString();
    }
    // A new records file with the sample persons; the options are the defaults.
    EXPECT_EQ(DidIriz1->VadDB->BirRecordCount(), 30);
    EXPECT_EQ(DidIriz1->SysOp->LangID, TSysOp().LangID);
    EXPECT_TRUE(DidIriz1->StartNotes.isEmpty());
    EXPECT_TRUE(f->close());
    // The options written at close are good files again.
    EXPECT_TRUE(QFileInfo::exists(sysop));
    EXPECT_TRUE(QFileInfo::exists(mpop));
}

// A records file whose header is sound but one of its pages is damaged is
// found at open (quick check) and handled like an unreadable one.
TEST(AppStartRecovery, DamagedPageIsSetAside)
{
    TProgramFolder dir;
    const QString bir = DocPath + QStringLiteral("VadBir.sqlite");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("Damage"));
        db.setDatabaseName(bir);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA page_size=1024;")));
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE Bir (iKey INTEGER PRIMARY KEY, tName TEXT);")));
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE INDEX BirName ON Bir(tName);")));
        ASSERT_TRUE(q.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<2000) "
                                          "INSERT INTO Bir (tName) SELECT 'name'||i FROM n;")));
        q = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("Damage"));
    {
        QFile f(bir);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_GT(f.size(), 20 * 1024);
        f.seek(10 * 1024); // a page in the middle; the header page stays intact
        f.write(randomBytes(1024));
    }
    TVadDB db;
    const TOpenDBNote note = db.OpenDB();
    EXPECT_EQ(note.SetAsideFile, DocPath + QStringLiteral("VadBir_unreadable.sqlite"));
    EXPECT_TRUE(db.VadBirDB->Connected());
    EXPECT_EQ(db.BirRecordCount(), 30);
}

// What stands at Path itself (a link not followed): its file type bits, 0 when nothing.
mode_t entryType(const QString &Path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(Path).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// The real program started on records with something beside them under a
// side file's name that is no file at all: a pipe (which a read waits on for
// ever), a link to nothing, a link to a file elsewhere, a folder. The start
// ends within its time, the user's persons are shown, and the one notice
// names the side file and where it went, set aside as itself; what a link
// pointed to is untouched.
TEST(AppStartRecovery, ASideFileThatIsNoFileIsSetAsideAndTheRecordsOpen)
{
    struct TKind {
        const char *Name;
        mode_t Type;
        std::function<void(const QString &Side, const QString &Outside)> Make;
    };
    const QList<TKind> kinds{
        {"a pipe", S_IFIFO, [](const QString &S, const QString &) { ASSERT_EQ(::mkfifo(QFile::encodeName(S).constData(), 0600), 0); }},
        {"a link to nothing", S_IFLNK,
         [](const QString &S, const QString &O) {
             ASSERT_EQ(::symlink(QFile::encodeName(O + QStringLiteral("/none")).constData(), QFile::encodeName(S).constData()), 0);
         }},
        {"a link to a file", S_IFLNK,
         [](const QString &S, const QString &O) {
             ASSERT_EQ(::symlink(QFile::encodeName(O + QStringLiteral("/precious")).constData(), QFile::encodeName(S).constData()), 0);
         }},
        {"a folder", S_IFDIR, [](const QString &S, const QString &) { ASSERT_TRUE(QDir().mkpath(S + QStringLiteral("/inside"))); }},
    };
    const QByteArray precious = randomBytes(4096);
    for (const char *suffix : {"-journal", "-wal", "-shm"})
        for (const TKind &k : kinds) {
            SCOPED_TRACE(std::string(suffix) + ", " + k.Name);
            QTemporaryDir base, home;
            const QString program = base.path() + QStringLiteral("/velmora");
            const QString outside = base.path() + QStringLiteral("/outside");
            ASSERT_TRUE(QDir().mkpath(program));
            ASSERT_TRUE(QDir().mkpath(outside));
            recoveryWriteFile(outside + QStringLiteral("/precious"), precious);
            apptest::linkProgramInto(program);
            AppInit(program);
            {
                TVadDB db;
                db.OpenDB();
                QSqlQuery q(db.VadBirDB->Database());
                ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM Bir WHERE iKey NOT IN (SELECT iKey FROM Bir ORDER BY iKey LIMIT 7)")));
            }
            const QString side = DocPath + QStringLiteral("VadBir.sqlite") + QLatin1String(suffix);
            k.Make(side, outside);
            const int lang = TSysOp().LangID;
            const int before = VadLang->LangID();
            VadLang->SetLangID(lang);
            const QString note = VadFormat(Translate(QStringLiteral("DBSideFileAside")),
                                           {QDir::toNativeSeparators(side), QDir::toNativeSeparators(side + QStringLiteral(".unusable"))});
            VadLang->SetLangID(before);

            apptest::TProgramChild start(program, home.path(), 2);
            start.start();
            ASSERT_TRUE(start.finish(60000)) << "the start hangs";
            EXPECT_TRUE(start.endedWell()) << start.err().toStdString();
            EXPECT_EQ(start.paintedPersons(), 7) << start.out().toStdString() << start.err().toStdString();
            EXPECT_EQ(start.err().count(note), 1) << start.err().toStdString();
            EXPECT_EQ(entryType(side + QStringLiteral(".unusable")), k.Type);
            EXPECT_EQ(readBack(outside + QStringLiteral("/precious")), precious);
            EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), QStringList{QStringLiteral("precious")});
        }
}

// A records file set aside takes along what stands beside it (here the log
// index of a file that is no database, which no connection can settle), under
// its new name; the new records have nothing beside them and open.
TEST(AppStartRecovery, ARecordsFileSetAsideTakesItsSideFilesAlong)
{
    TProgramFolder dir;
    const QString bir = DocPath + QStringLiteral("VadBir.sqlite");
    recoveryWriteFile(bir, randomBytes(8192));
    const QByteArray shm = randomBytes(32768);
    recoveryWriteFile(bir + QStringLiteral("-shm"), shm);
    TVadDB db;
    const TOpenDBNote note = db.OpenDB();
    const QString aside = DocPath + QStringLiteral("VadBir_unreadable.sqlite");
    EXPECT_EQ(note.SetAsideFile, aside);
    EXPECT_EQ(QFile(aside + QStringLiteral("-shm")).size(), shm.size());
    EXPECT_TRUE(DBSideFiles(bir).isEmpty());
    EXPECT_TRUE(db.VadBirDB->Connected());
    EXPECT_EQ(db.BirRecordCount(), 30);
}

// A first start on a nearly full disk (the file size limit stands for it): the
// word base cannot be copied, the user is told so, and no empty base is left
// in its place, so the next start copies it.
TEST(AppStartRecovery, WordBaseThatCannotBeCopiedIsReported)
{
    TProgramFolder dir;
    const QString word = DocPath + QStringLiteral("VadWord.sqlite");
    ASSERT_GT(QFileInfo(DataPath + QStringLiteral("VadWord.sqlite")).size(), 2 << 20);
    const int errors = ActionErrorCount;
    std::unique_ptr<TMainForm> f;
    {
        rlimit old{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        small.rlim_cur = 1 << 20;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        f = startForm();
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    }
    EXPECT_GT(f->SoftListView->count(), 0);
    EXPECT_EQ(ActionErrorCount, errors + 1);
    // The program's sentence, without the system's words.
    EXPECT_EQ(LastActionError, Translate(QStringLiteral("WordDBCopyError")));
    EXPECT_FALSE(QFileInfo::exists(word));
    EXPECT_EQ(DidIriz1->VadDB->BirRecordCount(), 30);
    f.reset();
    // With room again the base is copied and nothing is said.
    f = startForm();
    EXPECT_EQ(ActionErrorCount, errors + 1);
    EXPECT_EQ(QFileInfo(word).size(), QFileInfo(DataPath + QStringLiteral("VadWord.sqlite")).size());
    EXPECT_GT(DidIriz1->VadDB->WordRecordCount(), 0);
}

// Option files that cannot be written at close (here a folder stands under the
// name; root ignores file modes): the user is told and the window closes.
TEST(AppStartRecovery, OptionsThatCannotBeWrittenAtCloseAreReported)
{
    TProgramFolder dir;
    auto f = startForm();
    QStringList told;
    f->CloseMessage = [&told](const QString &Text) { told << Text; };
    // A setting of each file changed in the session: only a change is written.
    DidIriz1->SysOp->BackupRemind = DidIriz1->SysOp->BackupRemind == 2 ? 3 : 2;
    TVadFateOp &fate = *DidIriz1->VadFate->VadFateOp;
    fate.AgeMode = fate.AgeMode == 6 ? 7 : 6;
    ASSERT_TRUE(QDir().mkpath(DocPath + QStringLiteral("SysOp0.set")));
    EXPECT_TRUE(f->close());
    EXPECT_FALSE(f->isVisible());
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().startsWith(Translate(QStringLiteral("OpSaveError")).section(u'%', 0, 0)));
    // The engines' options were still written.
    EXPECT_TRUE(QFileInfo(DocPath + QStringLiteral("MpOp0.set")).isFile());
}

// A restore's journal that cannot be carried out (here it cannot be read)
// while the user's records wait in the kept folder: the start puts them back
// and opens them, makes no sample records in their place, removes nothing and
// says what it did.
TEST(AppStartRecovery, UnfinishedRestoreKeepsTheRecordsAndBuildsNoSampleSet)
{
    TProgramFolder dir;
    const QString kept = RestoreKeptDir(DocPath) + QStringLiteral("VadBir.sqlite");
    {
        TVadDB db;
        db.OpenDB();
        ASSERT_EQ(db.BirRecordCount(), 30);
    }
    ASSERT_NO_FATAL_FAILURE(backuptest::makeWorkFolder(DocPath, QLatin1String(RestoreKeptName)));
    ASSERT_TRUE(QFile::rename(DocPath + QStringLiteral("VadBir.sqlite"), kept));
    recoveryWriteFile(RestoreJournalFile(DocPath), "half a line");
    const QByteArray keptBytes = [&] {
        QFile f(kept);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    {
        TDidIriz root(1, true);
        QStringList keys;
        for (const auto &n : root.StartNotes)
            keys << n.Key;
        EXPECT_EQ(keys, QStringList({QStringLiteral("RestoreJournalSetAside"), QStringLiteral("RestoreKeptPutBack")}));
        EXPECT_FALSE(root.StartNotesText().contains(QDir::toNativeSeparators(RestoreKeptDir(DocPath))));
        EXPECT_TRUE(root.VadDB->VadBirDB->Connected());
        EXPECT_EQ(root.VadDB->BirRecordCount(), 30);
    }
    EXPECT_FALSE(QFileInfo::exists(RestoreJournalFile(DocPath)));
    EXPECT_FALSE(QFileInfo::exists(RestoreKeptDir(DocPath)));
}

// A conversion or upkeep that fails leaves saves able to say why.
TEST(AppStartRecovery, ClosedRecordsSayWhySavesFail)
{
    TProgramFolder dir;
    // A folder under the records file's name: it cannot be opened as a database.
    ASSERT_TRUE(QDir().mkpath(DocPath + QStringLiteral("VadBir.sqlite")));
    TDidIriz root(1, true);
    ASSERT_FALSE(root.StartNotes.isEmpty());
    EXPECT_FALSE(root.VadDB->VadBirDB->Connected());
    EXPECT_FALSE(root.VadDB->OpenError().isEmpty());
    TMyData m;
    try {
        root.VadDB->MyDataToDB(m, true, 6);
        ADD_FAILURE() << "a closed database took a write";
    } catch (const EVadDBError &e) {
        EXPECT_EQ(e.message(), root.VadDB->OpenError());
    }
}

// The documents folder cannot be made (a file stands in its way): the program
// starts all the same and says where it cannot write.
TEST(AppStartRecovery, UnwritableDocumentsFolderIsReported)
{
    TProgramFolder dir;
    const QString oldDoc = DocPath;
    recoveryWriteFile(dir.path() + QStringLiteral("/blocked"), "a file");
    DocPath = dir.path() + QStringLiteral("/blocked/Documents/");
    {
        TDidIriz root(1, false);
        ASSERT_EQ(root.StartNotes.size(), 1);
        EXPECT_TRUE(root.StartNotesText().contains(QDir::toNativeSeparators(DocPath)));
    }
    DocPath = oldDoc;
}

// A records file found at the start that holds a photo row of no person (an
// earlier restore left it, or the file was put in by hand) under the key the
// next person would take: a person the user adds through the editor has no
// photo.
TEST(AppStartRecovery, APersonAddedOverAPhotoRowOfNoPersonHasNoPhoto)
{
    TProgramFolder dir;
    qint64 next = 0;
    {
        TVadDB db;
        db.OpenDB();
        QSqlQuery q(db.VadBirDB->Database());
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA foreign_keys = OFF;")));
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT MAX(iKey) FROM Bir")) && q.next());
        next = q.value(0).toLongLong() + 1;
        q.finish();
        q.prepare(QStringLiteral("INSERT INTO BirAttach (iBirKey, tItem, tFileName, bAttach) VALUES (?, ?, '', ?)"));
        q.addBindValue(next);
        q.addBindValue(QString::fromLatin1(BirPhotoItem));
        q.addBindValue(randomBytes(4096));
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    auto f = startForm();
    QListWidget *modules = f->SoftListView;
    ASSERT_TRUE(testutil::waitLaidOut(modules));
    QTest::mouseClick(modules->viewport(), Qt::LeftButton, {}, modules->visualItemRect(modules->item(1)).center());
    TBirDBFrame *b = f->BirDBFrame;
    ASSERT_TRUE(b && b->IsAttached());
    QTest::mouseClick(b->BirMenuButton, Qt::LeftButton);
    ASSERT_TRUE(b->MenuFrame && b->MenuFrame->MenuListView->isVisible());
    QListWidget *menu = b->MenuFrame->MenuListView;
    ASSERT_TRUE(testutil::waitLaidOut(menu));
    QTest::mouseClick(menu->viewport(), Qt::LeftButton, {}, menu->visualItemRect(menu->item(0)).center());
    ASSERT_TRUE(b->BirFrameShow && b->BirFrameShow->BirFrame);
    TBirFrame *editor = b->BirFrameShow->BirFrame;
    ASSERT_TRUE(editor->IsAttached());
    editor->NameEdit->setFocus();
    QTest::keyClicks(editor->NameEdit, QStringLiteral("Newcomer"));
    QTest::mouseClick(editor->OkButton, Qt::LeftButton);
    ASSERT_TRUE(testutil::waitFor([editor] { return !editor->IsAttached(); }));
    QSqlQuery q(DidIriz1->VadDB->VadBirDB->Database());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT iKey, %1 FROM Bir WHERE tName='Newcomer'").arg(BirPhotoLengthSQL())) && q.next());
    EXPECT_EQ(q.value(0).toLongLong(), next) << "the person took another key: the test shows nothing";
    EXPECT_TRUE(q.value(1).isNull()) << "the new person shows a photo of " << q.value(1).toLongLong() << " bytes";
}

} // namespace

// Something at the name of one of the program's own files that is no regular
// file: a pipe (which a read waits on for ever) or a link to an endless device.
// The real program starts all the same, says that the file cannot be read, in
// the interface's language, moves it aside as itself and goes on as with a
// missing file; a later start finds a free folder; and a start refused because
// the program already runs reads nothing there and never waits on it.
namespace {

// What stands at Path once links are followed.
mode_t followedType(const QString &Path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(Path).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

enum TOdd { Pipe, LinkToZero, Folder };

void makeOdd(TOdd Kind, const QString &Path)
{
    if (Kind == Pipe)
        ASSERT_EQ(::mkfifo(QFile::encodeName(Path).constData(), 0600), 0);
    else if (Kind == Folder)
        ASSERT_EQ(::mkdir(QFile::encodeName(Path).constData(), 0700), 0);
    else
        ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(Path).constData()), 0);
}

struct TOddCase {
    const char *Name;
    const char *File;  // in the documents folder
    TOdd Kind;
    const char *Note;  // what the start says
    const char *Aside; // where the odd entry went, in the documents folder
    int Persons;       // what the window shows
    mode_t After;      // what stands at the name afterwards: the program's own file, or nothing yet
};

// A program folder of its own with the build's data (the word base's master
// copy among it) and records of seven persons.
struct TOddProgram {
    TOddProgram()
    {
        program = base.path() + QStringLiteral("/velmora");
        QDir().mkpath(program);
        apptest::linkProgramInto(program);
        AppInit(program);
        if (VadLang)
            VadLang->InitConst();
        TVadDB db;
        db.OpenDB();
        QSqlQuery q(db.VadBirDB->Database());
        EXPECT_TRUE(q.exec(QStringLiteral("DELETE FROM Bir WHERE iKey NOT IN (SELECT iKey FROM Bir ORDER BY iKey LIMIT 7)")));
    }
    QTemporaryDir base, home;
    QString program;
};

} // namespace

TEST(AppStartRecovery, AFileThatIsNoRegularFileIsSaidMovedAsideAndTheStartGoesOn)
{
    const TOddCase cases[] = {
        {"a pipe at the records", "VadBir.sqlite", Pipe, "BirDBUnreadable", "VadBir_unreadable.sqlite", 30, S_IFREG},
        {"a pipe at the word base", "VadWord.sqlite", Pipe, "WordDBOdd", "VadWord.sqlite.unusable", 7, S_IFREG},
        {"a folder at the word base", "VadWord.sqlite", Folder, "WordDBOdd", "VadWord.sqlite.unusable", 7, S_IFREG},
        {"a pipe at the system options", "SysOp0.set", Pipe, "OpFileOdd", "SysOp0.set.bad", 7, 0},
        {"a pipe at the engine options", "MpOp0.set", Pipe, "OpFileOdd", "MpOp0.set.bad", 7, 0},
        {"a link to an endless device at the system options", "SysOp0.set", LinkToZero, "OpFileOdd", "SysOp0.set.bad", 7, 0},
        {"a link to an endless device at the engine options", "MpOp0.set", LinkToZero, "OpFileOdd", "MpOp0.set.bad", 7, 0},
    };
    for (const TOddCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TOddProgram p;
        const QString file = DocPath + QLatin1String(c.File);
        const QString aside = DocPath + QLatin1String(c.Aside);
        ASSERT_TRUE(QFile::remove(file) || !QFileInfo::exists(file));
        makeOdd(c.Kind, file);
        const int lang = TSysOp().LangID;
        const QString note = QLatin1String(c.Note) == QLatin1String("BirDBUnreadable")
                                 ? apptest::textIn(lang, c.Note, {QDir::toNativeSeparators(aside)})
                                 : apptest::textIn(lang, c.Note, {QDir::toNativeSeparators(file), QDir::toNativeSeparators(aside)});

        apptest::TProgramChild start(p.program, p.home.path(), 2);
        start.start();
        ASSERT_TRUE(start.finish(60000)) << "the start hangs";
        EXPECT_TRUE(start.endedWell()) << start.err().toStdString();
        EXPECT_EQ(start.paintedPersons(), c.Persons) << start.out().toStdString() << start.err().toStdString();
        EXPECT_EQ(start.err().count(note), 1) << start.err().toStdString() << "\nexpected: " << note.toStdString();
        // Moved as itself, never opened nor followed.
        EXPECT_EQ(entryType(aside), c.Kind == Pipe ? mode_t(S_IFIFO) : c.Kind == Folder ? mode_t(S_IFDIR) : mode_t(S_IFLNK));
        EXPECT_EQ(followedType(QStringLiteral("/dev/zero")), mode_t(S_IFCHR));
        // The name is free for the options (written when the program closes), or
        // holds the word base copied from its master, the records built anew.
        EXPECT_EQ(entryType(file), c.After);
        if (QLatin1String(c.File) == QLatin1String("VadWord.sqlite"))
            EXPECT_EQ(QFileInfo(file).size(), QFileInfo(DataPath + QStringLiteral("VadWord.sqlite")).size());

        // The next start finds the folder free and nothing to say.
        apptest::TProgramChild next(p.program, p.home.path(), 2);
        next.start();
        ASSERT_TRUE(next.finish(60000)) << "the next start hangs";
        EXPECT_TRUE(next.endedWell()) << next.err().toStdString();
        EXPECT_EQ(next.paintedPersons(), c.Persons) << next.out().toStdString() << next.err().toStdString();
        EXPECT_FALSE(next.err().contains(apptest::textIn(lang, "AlreadyRunning", {QDir::toNativeSeparators(DocPath)})))
            << next.err().toStdString();
        EXPECT_FALSE(next.err().contains(note)) << next.err().toStdString();
    }
}

// The program runs on the folder (this test holds its lock) and a pipe stands
// at the system options: a second start says that the program runs, in the
// default language, without waiting on the pipe, and leaves the folder as it was.
TEST(AppStartRecovery, ARefusedStartNeverWaitsOnAPipeAtTheOptions)
{
    TOddProgram p;
    TSingleInstance first(DocFolder());
    ASSERT_EQ(first.Lock(), TSingleInstance::TLock::Taken);
    first.Listen([] {});
    const QString sysop = TSysOp::SysOpSectPathFile(0);
    QFile::remove(sysop);
    makeOdd(Pipe, sysop);
    const auto before = apptest::folderState(p.base.path());

    apptest::TProgramChild second(p.program, p.home.path(), 1);
    second.start();
    ASSERT_TRUE(second.finish(60000)) << "the refused start hangs";
    EXPECT_TRUE(second.endedWell()) << second.err().toStdString();
    EXPECT_EQ(second.paintedPersons(), -1) << second.out().toStdString();
    EXPECT_TRUE(second.err().contains(apptest::textIn(TSysOp().LangID, "AlreadyRunning", {QDir::toNativeSeparators(DocPath)})))
        << second.err().toStdString();
    EXPECT_EQ(apptest::folderChanges(before, apptest::folderState(p.base.path())), "");
    EXPECT_EQ(entryType(sysop), mode_t(S_IFIFO));
}
