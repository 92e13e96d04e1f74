// An import in a documents folder another local user may write (Documents/ of
// mode 0777), run as the user meets it: the records screen's "+" menu, its
// import row, the archive chosen on the backup screen, OK. The import copies
// the persons of the exchange file it took out of the archive and checked,
// whatever the other user puts meanwhile at the exchange file's name in the
// documents folder or at the import's own folder's name, each at the very
// moment the program opens that file (held there by WriteFailures.c): never
// the runner's private records from elsewhere. The runner is a child of this
// test program run as the user nobody; the test plays the other user.
#include "AppTestEnv.h"
#include "foundation/ProgramFolderPaths.h"
#include "BackupTestUtil.h"
#include "ProgramChild.h"
#include "app/BackupFrame.h"
#include "app/BirDB.h"
#include "common/HeldChild.h"
#include "ui/DialogHooks.h"
#include "ui/MenuFrame.h"
#include "ui/MessageBoxFrame.h"

#include <QtCore/QProcess>
#include <QtSql/QSqlError>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <sys/stat.h>
#include <unistd.h>

using namespace backuptest;

namespace importstaged {

// "<documents folder>\n<backup folder>\n<file for what the child says>".
constexpr char kChildEnv[] = "VELMORA_IMPORT_STAGED_CHILD";

const QString kBir = QStringLiteral("VadBir.sqlite");
const QString kExchange = QStringLiteral("VadBirExport.sqlite");
const QString kArchive = QStringLiteral("VadBirExport.bir");

// How many persons of each name the records of Db hold, "Ann 1, Bo 1, Eve 0".
QString namesIn(const QSqlDatabase &Db)
{
    QStringList said;
    for (const char *name : {"Ann", "Bo", "Eve"}) {
        QSqlQuery q(Db);
        const bool read =
            q.exec(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE tName='%1'").arg(QLatin1String(name))) && q.next();
        said << QLatin1String(name) + u' ' + (read ? q.value(0).toString() : QStringLiteral("?"));
    }
    return said.join(QStringLiteral(", "));
}

// The records screen's import as the user starts it; what the screens said
// (empty when nothing), then the names the records hold.
QString importOnTheRecordsScreen()
{
    TDidIriz root(1, true);
    DidIriz1 = &root;
    QWidget host;
    host.resize(480, 720);
    TPlainFrameHost frameHost(&host);
    FrameHost_ = &frameHost;
    host.show();
    const TDialogHooks oldHooks = DialogHooks;
    DialogHooks.Confirm = [](QWidget *, const QString &) { return true; };
    root.SysOp->BackupItem = {true, false, false};
    QString said;
    {
        auto records = std::make_unique<TBirDBFrame>();
        TBirDBFrame *f = records.get();
        f->BindRoot();
        f->GroupFileName = DocPath + QStringLiteral("VadBirGroup.dat");
        f->ShowFrame(QString(), {});
        QTest::mouseClick(f->BirMenuButton, Qt::LeftButton);
        QListWidget *rows = f->MenuFrame ? f->MenuFrame->MenuListView : nullptr;
        const QList<QListWidgetItem *> row =
            rows ? rows->findItems(Translate(QStringLiteral("MenuBirImport")), Qt::MatchExactly) : QList<QListWidgetItem *>();
        if (row.size() == 1 && testutil::waitLaidOut(rows))
            QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(row.first()).center());
        TBackupFrame *b = f->BackupFrame;
        if (!b || !b->IsAttached()) {
            said = QStringLiteral("no backup screen");
        } else {
            QTest::mouseClick(b->StorageSB[1], Qt::LeftButton);
            QTest::mouseClick(b->OkButton, Qt::LeftButton);
            // The backup screen closes by its own timer unless it has something to say.
            testutil::waitFor([b] { return !b->IsAttached() || (b->MessageBoxFrame && b->MessageBoxFrame->isVisible()); },
                              4 * testutil::WaitMs);
            if (b->IsAttached() && b->MessageBoxFrame && b->MessageBoxFrame->isVisible())
                said = b->MessageBoxFrame->CaptionLabel->text();
            else if (f->MessageBoxFrame && f->MessageBoxFrame->isVisible())
                said = f->MessageBoxFrame->CaptionLabel->text();
        }
    }
    said += u'\n' + namesIn(root.VadDB->VadBirDB->Database());
    DialogHooks = oldHooks;
    FrameHost_ = nullptr;
    DidIriz1 = nullptr;
    return said;
}

TEST(AppImportStagedChild, RecordsScreen)
{
    const QStringList spec = QString::fromUtf8(qgetenv(kChildEnv)).split(u'\n');
    if (spec.size() != 3)
        GTEST_SKIP() << "runs as the child of the import tests only";
    DocPath = spec[0];
    DataPath = QStringLiteral(VELMORA_WORDBASE_DIR "/");
    BackupPath = DownloadPath = spec[1];
    TempPath = QDir::tempPath() + u'/';
    TVadLang lang(nullptr, QString());
    lang.SetLangID(0);
    VadLang = &lang;
    VadConstLoadFromStr(VadConstText());
    writeFile(spec[2], importOnTheRecordsScreen().toUtf8());
    VadLang = nullptr;
}

// Where the child is held: at an open of the entry At ("FOLDER/NAME"), the
// first after Skip such opens.
struct TMoment {
    QString At;
    int Skip = 0;
};

class AppImportStaged : public apptest::AppEnv {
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
        for (const QString &d : QStringList{doc, backups, mine})
            ASSERT_TRUE(QDir().mkpath(d));
        for (const QString &f : {kBir, QStringLiteral("SysOp0.set"), QStringLiteral("MpOp0.set")})
            ASSERT_TRUE(QFile::copy(DocPath + f, doc + f));
        // The archive the user chose: Ann and Bo.
        const QString exchange = dir.filePath(QStringLiteral("exchange.sqlite"));
        makeRecords(exchange, {QStringLiteral("Ann"), QStringLiteral("Bo")});
        writeZip(backups + kArchive, {{kExchange, readFile(exchange)}});
        // The runner's private records elsewhere, at the exchange file's name too: Eve, three times.
        for (const QString &f : QStringList{mine + kExchange, mine + QStringLiteral("private.sqlite")})
            makeRecords(f, {QStringLiteral("Eve"), QStringLiteral("Eve"), QStringLiteral("Eve")});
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
    // A records file of the program's at File holding persons of Names.
    void makeRecords(const QString &File, const QStringList &Names)
    {
        ASSERT_TRUE(QFile::copy(DocPath + kBir, File));
        ::chmod(QFile::encodeName(File).constData(), 0644);
        TSQLDB c(QStringLiteral("ImportStagedMake"));
        QSqlDatabase d = c.Database();
        d.setDatabaseName(File);
        ASSERT_TRUE(d.open());
        QSqlQuery q(d);
        ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM Bir")));
        for (const QString &n : Names)
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Bir (tName, iGroup) VALUES ('%1', 1)").arg(n)))
                << q.lastError().text().toStdString();
        q = QSqlQuery();
        d.close();
    }
    // Runs the child; at Moment, while it is held there, Act plays the other
    // user. What the child said; Held: whether it came to the moment.
    QString run(const TMoment &Moment, const std::function<void()> &Act, bool &Held)
    {
        const QString said = home + QStringLiteral("said.txt");
        QFile::remove(said);
        QFile::remove(said + QStringLiteral(".held"));
        QFile::remove(said + QStringLiteral(".go"));
        QProcess child;
        const bool started = testutil::startHeldAsNobody(
            child, QStringLiteral("AppImportStagedChild.RecordsScreen"), home, said,
            {{QString::fromLatin1(kChildEnv), doc + u'\n' + backups + u'\n' + said},
             {QStringLiteral("TMPDIR"), home},
             {QStringLiteral("VELMORA_TEST_STOP_ON"), QStringLiteral("open")},
             {QStringLiteral("VELMORA_TEST_STOP_AT"), Moment.At},
             {QStringLiteral("VELMORA_TEST_STOP_SKIP"), QString::number(Moment.Skip)}});
        EXPECT_TRUE(started);
        Held = started && testutil::waitHeld(child, said);
        if (Held && Act)
            Act();
        if (Held)
            EXPECT_TRUE(testutil::releaseHeld(child, said));
        else
            EXPECT_TRUE(child.waitForFinished(4 * testutil::WaitMs) || child.state() == QProcess::NotRunning);
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        return QString::fromUtf8(readFile(said));
    }
    // The other user puts a link at Name of the documents folder, renamed over
    // whatever stands there.
    void linkOver(const QString &Name, const QString &Target)
    {
        const QString link = doc + Name + QStringLiteral(".theirs");
        ASSERT_EQ(::symlink(QFile::encodeName(Target).constData(), QFile::encodeName(link).constData()), 0);
        ASSERT_EQ(::rename(QFile::encodeName(link).constData(), QFile::encodeName(doc + Name).constData()), 0);
    }
    // The other user moves the folder Name of the documents folder away and
    // puts a link to the runner's private folder in its place.
    void swapForLink(const QString &Name)
    {
        if (!QFileInfo(doc + Name).isDir())
            return;
        QDir(doc + Name + QStringLiteral(".moved")).removeRecursively();
        ASSERT_EQ(::rename(QFile::encodeName(doc + Name).constData(), QFile::encodeName(doc + Name + QStringLiteral(".moved")).constData()), 0);
        ASSERT_EQ(::symlink(QFile::encodeName(mine).constData(), QFile::encodeName(doc + Name).constData()), 0);
    }
    // Back to the folder as the test made it, the shared records as they were.
    void reset()
    {
        for (const QString &n : QDir(doc).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (n == kBir || n.endsWith(QLatin1String(".set")))
                continue;
            if (QFileInfo(doc + n).isDir() && !QFileInfo(doc + n).isSymLink())
                QDir(doc + n).removeRecursively();
            else
                QFile::remove(doc + n);
        }
        QFile::remove(doc + kBir);
        ASSERT_TRUE(QFile::copy(DocPath + kBir, doc + kBir));
        apptest::TProgramChild::ownByNobody(doc + kBir);
    }

    QString doc, backups, home, mine;
    QMap<QString, QString> privateBefore;
};

// At each open of the exchange file the import makes: the other user renames
// a link to the runner's private records over the exchange file's name in
// the documents folder, or moves the import's folder away and puts a link to
// the runner's private folder (with an exchange file of private records) at
// its name. Ann and Bo are imported once each, nothing of Eve's, the import
// says it added those two and nothing more, and the private folder stays as
// it was.
TEST_F(AppImportStaged, TheRecordsScreenImportsThePersonsItChecked)
{
    struct TCase {
        const char *Name;
        QString At;
        std::function<void()> Act;
    };
    const TCase cases[] = {
        {"a link at the exchange file's name in the documents folder", QStringLiteral("Documents/") + kExchange,
         [this] { linkOver(kExchange, mine + QStringLiteral("private.sqlite")); }},
        {"the import's folder swapped for a link", QStringLiteral("ImportStaging/") + kExchange,
         [this] { swapForLink(QStringLiteral("ImportStaging")); }},
    };
    for (const TCase &c : cases) {
        // Every open of that entry in turn, until the import makes no more.
        for (int skip = 0; skip < 20; ++skip) {
            SCOPED_TRACE(std::string(c.Name) + ", after " + std::to_string(skip) + " opens");
            ASSERT_NO_FATAL_FAILURE(reset());
            bool held = false;
            const QString said = run({c.At, skip}, c.Act, held);
            EXPECT_EQ(said.toStdString(),
                      QString(VadFormat(Translate(QStringLiteral("ImportDone")), {2}) + QStringLiteral("\nAnn 1, Bo 1, Eve 0")).toStdString());
            EXPECT_EQ(apptest::folderChanges(privateBefore, apptest::folderState(mine)), std::string());
            if (!held)
                break;
        }
    }
}

// An archive whose exchange file holds nobody: the import says that it
// brought nobody, and the records stay as they were.
TEST_F(AppImportStaged, AnImportThatBringsNobodySaysSo)
{
    const QString exchange = dir.filePath(QStringLiteral("nobody.sqlite"));
    makeRecords(exchange, {});
    writeZip(backups + kArchive, {{kExchange, readFile(exchange)}});
    apptest::TProgramChild::ownByNobody(backups);
    bool held = false;
    const QString said = run({}, {}, held);
    EXPECT_EQ(said.toStdString(), QString(Translate(QStringLiteral("ImportNoPersons")) + QStringLiteral("\nAnn 0, Bo 0, Eve 0")).toStdString());
    EXPECT_EQ(apptest::folderChanges(privateBefore, apptest::folderState(mine)), std::string());
}

} // namespace importstaged
