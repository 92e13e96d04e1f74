// What the program makes is its user's alone, whatever the umask: every
// folder it makes (the documents, temporary and backup folders beside a
// program its user owns, or the data folder and each missing level of the way
// to it, and its work folders) 0700, every file it writes in them without a
// group's or others' bit: the records and the word base, the options and
// window positions, an archive and its entries, an export, what a restore or
// an import brings in, a report's page and pictures, the search history.
// Another user reads none of it, wherever the home lets them through.
#include "BackupTestEnv.h"
#include "BackupTestUtil.h"
#include "ProgramChild.h"
#include "app/BackupArchive.h"
#include "app/BirExport.h"
#include "app/BirGroup.h"
#include "common/HeldChild.h"
#include "core/SoftSysOp.h"
#include "foundation/FormSave.h"
#include "foundation/ProgramFolderPaths.h"
#include "screens/WordQuery.h"
#include "script/canvas/ProgCanvas.h"
#include "script/runner/Prog.h"

#include <QtCore/QDirIterator>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QTreeWidget>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

using namespace backuptest;

namespace privatefiles {

// The files the child tries to read, one a line.
constexpr char kEnv[] = "VELMORA_PRIVATE_FILES";

int modeOf(const QString &Path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(Path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Dir and everything in it, a link not followed: each path and its mode.
QMap<QString, int> modesIn(const QString &Dir)
{
    QMap<QString, int> out{{Dir, modeOf(Dir)}};
    QDirIterator it(Dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out.insert(path, modeOf(path));
    }
    return out;
}

// The entries of Map that a group or others may use, as text ("" none).
std::string openToOthers(const QMap<QString, int> &Modes)
{
    std::string out;
    for (auto it = Modes.cbegin(); it != Modes.cend(); ++it)
        if (it.value() < 0 || (it.value() & 077))
            out += it.key().toStdString() + " 0" + QString::number(it.value(), 8).toStdString() + "\n";
    return out;
}

} // namespace privatefiles

// The child, as another user: none of the files named opens for reading.
TEST(AppPrivateFilesChild, ReadsNone)
{
    const QStringList files = qEnvironmentVariable(privatefiles::kEnv).split(u'\n', Qt::SkipEmptyParts);
    if (files.isEmpty())
        GTEST_SKIP() << "runs as the child of the private files test only";
    for (const QString &f : files) {
        const int fd = ::open(QFile::encodeName(f).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        const int error = errno;
        EXPECT_LT(fd, 0) << f.toStdString() << " was read by uid " << ::getuid();
        if (fd >= 0)
            ::close(fd);
        else
            EXPECT_EQ(error, EACCES) << f.toStdString();
    }
}

// The program's first start under the umask 022 most systems give, in a home
// others may enter: of a user who does not own the program folder, whose
// files go to the data folder (made with each missing level of the way, a
// level that stands kept as it is), and of the program folder's owner, whose
// files go beside the program. Every folder made is 0700, every file in them
// has no bit for a group or others, and another user (nobody) opens none.
TEST(AppPrivateFiles, WhatAFirstStartMakesIsItsUsersAlone)
{
    using namespace privatefiles;
    const passwd *daemon = ::getpwnam("daemon");
    if (!apptest::runningAsRoot() || !::getpwnam("nobody") || !daemon)
        GTEST_SKIP() << "needs root to play another user";
    struct TCase {
        const char *What;
        bool Owner;      // the runner owns the program folder
        bool LocalThere; // ~/.local stands before, 0755
    };
    for (const TCase &c : {TCase{"another user's program folder, a fresh home", false, false},
                           TCase{"another user's program folder, ~/.local there", false, true},
                           TCase{"the program folder's owner", true, false}}) {
        SCOPED_TRACE(c.What);
        QTemporaryDir base, home;
        const QString program = base.path() + QStringLiteral("/velmora");
        ASSERT_TRUE(QDir().mkpath(program));
        ASSERT_NO_FATAL_FAILURE(apptest::linkProgramInto(program));
        // A home others may enter, as many systems make them.
        for (const QString &d : {base.path(), home.path(), program})
            ASSERT_EQ(::chmod(QFile::encodeName(d).constData(), 0755), 0);
        if (!c.Owner)
            ASSERT_EQ(::chown(QFile::encodeName(program).constData(), daemon->pw_uid, daemon->pw_gid), 0);
        const QString local = home.path() + QStringLiteral("/.local");
        if (c.LocalThere) {
            ASSERT_TRUE(QDir().mkpath(local));
            ASSERT_EQ(::chmod(QFile::encodeName(local).constData(), 0755), 0);
        }
        {
            apptest::TProgramChild start(program, home.path(), 2);
            const mode_t was = ::umask(022);
            start.run();
            ::umask(was);
            ASSERT_TRUE(start.endedWell()) << start.err().toStdString() << start.out().toStdString();
            EXPECT_EQ(start.paintedPersons(), 30) << start.out().toStdString();
        }
        const QString files = c.Owner ? program + u'/' : apptest::dataFolderOf(home.path());
        QMap<QString, int> made;
        for (const char *f : {"Documents", "tmp", "Backup"})
            made.insert(modesIn(files + QLatin1String(f)));
        if (!c.Owner) {
            made.insert(modesIn(files));
            made.insert(local + QStringLiteral("/share"), modeOf(local + QStringLiteral("/share")));
            if (!c.LocalThere)
                made.insert(local, modeOf(local));
            EXPECT_EQ(modeOf(local), c.LocalThere ? 0755 : 0700);
            EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("/Documents")));
        }
        EXPECT_EQ(openToOthers(made), "");
        // What the start writes is among them.
        for (const char *f : {"VadBir.sqlite", "VadWord.sqlite", "ver.txt"})
            EXPECT_TRUE(made.contains(files + QStringLiteral("Documents/") + QLatin1String(f))) << f;
        for (auto it = made.cbegin(); it != made.cend(); ++it)
            if (QFileInfo(it.key()).isDir() && !QFileInfo(it.key()).isSymLink())
                EXPECT_EQ(it.value(), 0700) << it.key().toStdString();

        // Another user, let through to every folder on the way, reads none of it.
        QStringList readable;
        for (auto it = made.cbegin(); it != made.cend(); ++it)
            if (QFileInfo(it.key()).isFile())
                readable << it.key();
        const QString otherHome = base.path() + QStringLiteral("/other");
        ASSERT_TRUE(QDir().mkpath(otherHome));
        apptest::TProgramChild::ownByNobody(otherHome);
        QProcess child;
        ASSERT_TRUE(testutil::startTestAs(child, "nobody", QStringLiteral("AppPrivateFilesChild.ReadsNone"), otherHome,
                                          {{QLatin1String(kEnv), readable.join(u'\n')}}));
        ASSERT_TRUE(child.waitForFinished(4 * testutil::WaitMs));
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().right(4000).toStdString();
    }
}

namespace privatefiles {

// The backup screen's root object and folders: the options, the positions,
// the groups and the search history as an earlier version left them (0644).
class AppPrivateFilesWork : public BackupScreenEnv {
protected:
    void SetUp() override
    {
        BackupScreenEnv::SetUp();
        confirmYes();
        oldMask = ::umask(022);
        soft->OpSave();
        TVadFormSave(DocFolder()).SavePos(QStringLiteral("Main"), TFormPos{});
        SaveWordHistory(DocFolder(), QStringLiteral("WordFindHistory.txt"), {QStringLiteral("甲")});
        QTreeWidget groups;
        int counter = 0;
        NewBirGroup(&groups, counter);
        SaveBirGroupFile(&groups, BirGroupFileName());
        for (const QString &f : QDir(DocPath).entryList(QDir::Files))
            if (!f.endsWith(QStringLiteral(".sqlite")))
                ASSERT_EQ(::chmod(QFile::encodeName(DocPath + f).constData(), 0644), 0);
    }
    void TearDown() override
    {
        ::umask(oldMask);
        BackupScreenEnv::TearDown();
    }
    mode_t oldMask = 022;
};

// The permission bits each entry of the archive File carries ("" none has a
// group's or others' bit).
std::string entriesOpenToOthers(const QString &File)
{
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(File).constData(), ZIP_RDONLY, &err);
    if (!z)
        return "unreadable archive";
    std::string out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_uint8_t opsys = 0;
        zip_uint32_t attr = 0;
        zip_file_get_external_attributes(z, zip_uint64_t(i), 0, &opsys, &attr);
        if (opsys == ZIP_OPSYS_UNIX && ((attr >> 16) & 077))
            out += std::string(zip_get_name(z, zip_uint64_t(i), 0)) + " 0" + QString::number((attr >> 16) & 0777, 8).toStdString() + "\n";
    }
    zip_discard(z);
    return out;
}

} // namespace privatefiles

using privatefiles::AppPrivateFilesWork;

// Each thing the program writes, under the umask 022, over files an earlier
// version left readable by all: none of what it writes has a group's or
// others' bit, whatever the file it replaces, the archive it restores from or
// the records it copies allowed.
TEST_F(AppPrivateFilesWork, WhatTheProgramWritesIsItsUsersAlone)
{
    using namespace privatefiles;
    const QString zip = BackupPath + QStringLiteral("20260307.zip"), bir = BackupPath + QStringLiteral("VadBirExport.bir");
    const QString exchange = DocPath + QStringLiteral("VadBirExport.sqlite");
    // What a step wrote, each checked while it stands.
    using TStep = std::function<QStringList()>;
    const QList<QPair<const char *, TStep>> steps = {
        {"the options",
         [&] {
             soft->OpSave();
             return QDir(DocPath).entryList({QStringLiteral("SysOp*.set"), QStringLiteral("MpOp*.set")}, QDir::Files);
         }},
        {"the window positions",
         [&] {
             TVadFormSave(DocFolder()).SavePos(QStringLiteral("Main"), TFormPos{10, 20, 640, 480, 0});
             return QStringList{DocPath + QStringLiteral("DidIriz.pos")};
         }},
        {"the groups",
         [&] {
             QTreeWidget groups;
             int counter = 0;
             NewBirGroup(&groups, counter);
             SaveBirGroupFile(&groups, BirGroupFileName());
             return QStringList{BirGroupFileName()};
         }},
        {"the search history",
         [&] {
             SaveWordHistory(DocFolder(), QStringLiteral("WordFindHistory.txt"), {QStringLiteral("乙")});
             return QStringList{DocPath + QStringLiteral("WordFindHistory.txt")};
         }},
        {"a backup",
         [&] {
             soft->SysOp->BackupItem = {true, true, true};
             show(TBackupType::Backup);
             clickOk();
             EXPECT_TRUE(message().startsWith(Translate(QStringLiteral("BackupOk")))) << message().toStdString();
             dismiss();
             EXPECT_EQ(entriesOpenToOthers(zip), "");
             return QStringList{zip};
         }},
        {"an export",
         [&] {
             QString error;
             EXPECT_TRUE(BirExport(*soft->VadDB, {}, error)) << error.toStdString();
             const int exchangeMode = modeOf(exchange);
             show(TBackupType::Export);
             clickOk();
             EXPECT_TRUE(message().startsWith(Translate(QStringLiteral("ExportOk")))) << message().toStdString();
             dismiss();
             EXPECT_EQ(exchangeMode & 077, 0) << "the exchange database 0" << std::oct << exchangeMode;
             EXPECT_EQ(entriesOpenToOthers(bir), "");
             return QStringList{bir};
         }},
        {"an import",
         [&] {
             QString error;
             const std::unique_ptr<TImportStaging> staged = ExtractExportArchive(bir, DocFolder(), error);
             EXPECT_TRUE(staged) << error.toStdString();
             if (!staged)
                 return QStringList{bir};
             const int stagedMode = modeOf(QFileInfo(staged->File()).canonicalFilePath());
             const int folderMode = modeOf(QFileInfo(staged->Folder().At()).canonicalFilePath());
             EXPECT_EQ(stagedMode & 077, 0) << "the file imported 0" << std::oct << stagedMode;
             EXPECT_EQ(folderMode, 0700) << "its folder 0" << std::oct << folderMode;
             EXPECT_GT(BirImport(*soft->VadDB, *staged, 1, error), 0) << error.toStdString();
             return QStringList{DocPath + QStringLiteral("VadBir.sqlite")};
         }},
        {"a restore from an archive whose entries all may read",
         [&] {
             soft->VadDB->CloseDB();
             const QByteArray records = readFile(DocPath + QStringLiteral("VadBir.sqlite"));
             soft->VadDB->OpenDB();
             const QString from = BackupPath + QStringLiteral("older.zip");
             writeZip(from, {{QStringLiteral("VadBir.sqlite"), records},
                             {QStringLiteral("VadBirGroup.dat"), readFile(BirGroupFileName())},
                             {QStringLiteral("SysOp0.set"), readFile(DocPath + QStringLiteral("SysOp0.set"))}});
             ::chmod(QFile::encodeName(from).constData(), 0644);
             soft->SysOp->BackupItem = {true, true, false};
             show(TBackupType::Restore);
             const int row = int(listed().indexOf(QStringLiteral("older.zip")));
             EXPECT_GE(row, 0) << listed().join(u' ').toStdString();
             frame->RestoreFileListView->setCurrentRow(row);
             clickOk();
             EXPECT_EQ(message(), Translate(QStringLiteral("RestoreOk")));
             dismiss();
             return QStringList{DocPath + QStringLiteral("VadBir.sqlite"), BirGroupFileName(),
                                DocPath + QStringLiteral("SysOp0.set")};
         }},
        {"a report's page, picture, compass file and serial numbers",
         [&] {
             TVadProg prog;
             TProgCanvas canvas(prog);
             prog.LoadFromText(QString::fromUtf8("畫板:大小=10,10\n畫板:存檔=系統.暫存+'pic.png'\n"
                                                 "畫板:圓層=0,20,'甲','乙'\n畫板:存檔=系統.暫存+'r.cmp','環'\n"
                                                 "設定:n=流水號(1,'Count',1)\n"));
             prog.ProgRun(false, TempFolder(), QStringLiteral("page.htm"));
             EXPECT_EQ(prog.ProgError.ID, 0) << prog.ProgErrorMessage().toStdString();
             return QStringList{TempPath + QStringLiteral("page.htm"), TempPath + QStringLiteral("pic.png"),
                                TempPath + QStringLiteral("r.cmp"), DocPath + QStringLiteral("SerialNo.dat")};
         }},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.first);
        QStringList written = step.second();
        ASSERT_FALSE(written.isEmpty());
        QMap<QString, int> modes;
        for (const QString &f : written)
            modes.insert(QFileInfo(f).isAbsolute() ? f : DocPath + f, modeOf(QFileInfo(f).isAbsolute() ? f : DocPath + f));
        EXPECT_EQ(openToOthers(modes), "");
    }
}
