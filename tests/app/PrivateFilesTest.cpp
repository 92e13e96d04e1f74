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
#include <grp.h>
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

namespace privatefiles {

// A file's bytes and the time it was last written, to the nanosecond.
struct TContent {
    QByteArray Bytes;
    qint64 Written = -1;
    friend bool operator==(const TContent &, const TContent &) = default;
};
TContent contentOf(const QString &Path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(Path).constData(), &st) != 0)
        return {};
    return {testutil::readFile(Path), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// Path made a folder of Mode, each missing level before it as well.
void makeFolder(const QString &Path, mode_t Mode)
{
    QString at;
    for (const QString &part : Path.split(u'/', Qt::SkipEmptyParts)) {
        at += u'/' + part;
        if (!QFileInfo(at).isDir()) {
            ASSERT_TRUE(QDir().mkdir(at)) << at.toStdString();
            ASSERT_EQ(::chmod(QFile::encodeName(at).constData(), Mode), 0);
        }
    }
    ASSERT_EQ(::chmod(QFile::encodeName(Path).constData(), Mode), 0);
}

} // namespace privatefiles

// What an earlier version left readable by all (0644, some 0666) where the
// start cannot close the folder it lies in: the other set's documents folder
// (root's Documents/ of mode 1777 beside the user's program, passed over; the
// user's own Documents/ beside another user's program), the backup folder
// beside the user's program passed over with it (root's 1777, a group with
// another member, another user's access list), a documents and a backup
// folder in use reached through the user's own link, the other backup
// folder. After the start each of the user's files at the program's names
// there (the records and their journal, the word base and its log, the
// options, the groups, the window positions, an older copy of the records,
// the archives, a drive's sign-in) is the user's alone, its content and time
// as they were, and another user (nobody) opens none; another user's file
// there stays as it was. A file of the user's there with a second name (a
// hard link) keeps its mode, both names as they were, and the start names it
// once.
TEST(AppPrivateFiles, WhatAnEarlierVersionLeftOpenIsTheUsersAloneAfterTheStart)
{
    using namespace privatefiles;
    const passwd *nobody = ::getpwnam("nobody");
    const passwd *daemon = ::getpwnam("daemon");
    if (!apptest::runningAsRoot() || !nobody || !daemon)
        GTEST_SKIP() << "needs root to play two other users";
    // The interface's words, to find what the start says: the program's own
    // tables, whatever language object an earlier test left.
    TVadLang words(nullptr, QString());
    const auto wordsBack = qScopeGuard([was = VadLang] { VadLang = was; });
    VadLang = &words;
    const QStringList docNames{QStringLiteral("VadBir.sqlite"),   QStringLiteral("VadBir.sqlite-journal"),
                               QStringLiteral("VadWord.sqlite"),  QStringLiteral("VadWord.sqlite-wal"),
                               QStringLiteral("SysOp0.set"),      QStringLiteral("MpOp0.set"),
                               QStringLiteral("VadBirGroup.dat"), QStringLiteral("DidIriz.pos"),
                               QStringLiteral("VadBir_older.sqlite")};
    const QStringList backupNames{QStringLiteral("20250101.zip"), QStringLiteral("20250102.zip"),
                                  QStringLiteral("VadBirExport.bir"), QStringLiteral("GoogleDrive.ini")};
    // Those an earlier version left writable by all as well.
    const QStringList openToAll{QStringLiteral("20250102.zip"), QStringLiteral("GoogleDrive.ini")};
    // Another user's file at a name of the program's that takes nothing as the user's.
    const QString theirs = QStringLiteral("VadBir_older_2.sqlite");
    // A second name of a file of the user's elsewhere, at a name of the program's.
    const QString docsLinked = QStringLiteral("SysOp1.set"), backupLinked = QStringLiteral("20250103.zip");
    enum class TWhere {
        SharedDocuments, // root's 1777 Documents/ beside the user's program; the data folder's Backup/
        SharedBackup,      // that Documents/, and Backup/ beside it passed over as the row sets it
        OtherUsersProgram, // the user's Documents/ beside a program folder of daemon's
        Linked,            // Documents/ and Backup/ in use, the user's own links to folders elsewhere
    };
    struct TCase {
        const char *What;
        TWhere Where;
        // The backup folder beside the program: its group, mode and access list entry.
        const char *BackupGroup = "root";
        mode_t BackupMode = 0;
        const char *BackupAcl = nullptr;
    };
    for (const TCase &c : {TCase{"root's 1777 Documents/, passed over, and the other backup folder", TWhere::SharedDocuments},
                           TCase{"root's 1777 Documents/ and Backup/, passed over", TWhere::SharedBackup, "root", 01777},
                           TCase{"Backup/ a group with another member may write, passed over", TWhere::SharedBackup,
                                 "daemon", 0775},
                           TCase{"Backup/ whose access list lets another user write, passed over", TWhere::SharedBackup,
                                 "root", 0755, "u:nobody:rwx"},
                           TCase{"the user's Documents/ beside another user's program", TWhere::OtherUsersProgram},
                           TCase{"Documents/ and Backup/ reached through the user's own links", TWhere::Linked}}) {
        SCOPED_TRACE(c.What);
        QTemporaryDir base, home;
        for (const QString &d : {base.path(), home.path()})
            ASSERT_EQ(::chmod(QFile::encodeName(d).constData(), 0755), 0);
        const QString program = base.path() + QStringLiteral("/velmora");
        ASSERT_NO_FATAL_FAILURE(makeFolder(program, 0755));
        ASSERT_NO_FATAL_FAILURE(apptest::linkProgramInto(program));
        QString docs, backup;
        switch (c.Where) {
        case TWhere::SharedDocuments:
            docs = program + QStringLiteral("/Documents/");
            backup = apptest::dataFolderOf(home.path()) + QStringLiteral("Backup/");
            ASSERT_NO_FATAL_FAILURE(makeFolder(docs, 01777));
            ASSERT_NO_FATAL_FAILURE(makeFolder(backup, 0755));
            break;
        case TWhere::SharedBackup:
            docs = program + QStringLiteral("/Documents/");
            backup = program + QStringLiteral("/Backup/");
            ASSERT_NO_FATAL_FAILURE(makeFolder(docs, 01777));
            ASSERT_NO_FATAL_FAILURE(makeFolder(backup, c.BackupMode));
            ASSERT_EQ(::chown(QFile::encodeName(backup).constData(), 0, ::getgrnam(c.BackupGroup)->gr_gid), 0);
            if (c.BackupAcl)
                ASSERT_EQ(QProcess::execute(QStringLiteral("setfacl"), {QStringLiteral("-m"), QLatin1String(c.BackupAcl), backup}), 0)
                    << "setfacl (Debian's acl)";
            break;
        case TWhere::OtherUsersProgram:
            docs = program + QStringLiteral("/Documents/");
            backup = apptest::dataFolderOf(home.path()) + QStringLiteral("Backup/");
            ASSERT_NO_FATAL_FAILURE(makeFolder(docs, 0755));
            ASSERT_NO_FATAL_FAILURE(makeFolder(backup, 0755));
            ASSERT_EQ(::chown(QFile::encodeName(program).constData(), daemon->pw_uid, daemon->pw_gid), 0);
            break;
        case TWhere::Linked: {
            docs = base.path() + QStringLiteral("/elsewhere/Documents/");
            backup = base.path() + QStringLiteral("/elsewhere/Backup/");
            for (const QString &f : {docs, backup}) {
                ASSERT_NO_FATAL_FAILURE(makeFolder(f, 0755));
                ASSERT_EQ(::symlink(QFile::encodeName(f.chopped(1)).constData(),
                                    QFile::encodeName(program + u'/' + f.chopped(1).section(u'/', -1)).constData()),
                          0);
            }
            // The files in use as a start makes them.
            apptest::TProgramChild first(program, home.path(), 2);
            first.run();
            ASSERT_TRUE(first.endedWell()) << first.err().toStdString();
            for (const char *f : {"VadBir.sqlite", "VadWord.sqlite"})
                ASSERT_TRUE(QFileInfo::exists(docs + QLatin1String(f))) << f;
            break;
        }
        }
        // An earlier version's files, readable by all. In use, a journal or
        // a log would be played into the records and a file at an option's
        // name read as options: there the files a start made are taken, and
        // the journal and the log stand beside an older copy.
        const bool linked = c.Where == TWhere::Linked;
        const QString older = QStringLiteral("VadBir_older.sqlite");
        QStringList mine;
        for (const QString &f : docNames) {
            const bool side = f.contains(u'-');
            const QString at = docs + (side && linked ? older + f.mid(f.indexOf(u'-')) : f);
            if (!QFileInfo::exists(at)) {
                if (linked && !side && f != older)
                    continue;
                ASSERT_TRUE(testutil::writeFile(at, "an earlier version's " + f.toUtf8()));
            }
            mine << at;
        }
        for (const QString &f : backupNames) {
            ASSERT_TRUE(testutil::writeFile(backup + f, "an earlier version's " + f.toUtf8()));
            mine << backup + f;
        }
        mine.removeDuplicates();
        for (const QString &f : mine)
            ASSERT_EQ(::chmod(QFile::encodeName(f).constData(), openToAll.contains(QFileInfo(f).fileName()) ? 0666 : 0644), 0)
                << f.toStdString();
        QStringList others{docs + theirs};
        if (c.Where == TWhere::SharedBackup)
            others << backup + QStringLiteral("20240101.zip");
        for (const QString &f : others) {
            ASSERT_TRUE(testutil::writeFile(f, "nobody's"));
            ASSERT_EQ(::chown(QFile::encodeName(f).constData(), nobody->pw_uid, nobody->pw_gid), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(f).constData(), 0644), 0);
        }
        // The user's files elsewhere, 0644, each with a second name in a
        // folder the start makes private.
        QStringList secondNamed{docs + docsLinked, backup + backupLinked};
        for (const QString &f : secondNamed) {
            const QString elsewhere = base.path() + u'/' + QFileInfo(f).fileName();
            ASSERT_TRUE(testutil::writeFile(elsewhere, "the user's own " + elsewhere.toUtf8()));
            ASSERT_EQ(::chmod(QFile::encodeName(elsewhere).constData(), 0644), 0);
            ASSERT_EQ(::link(QFile::encodeName(elsewhere).constData(), QFile::encodeName(f).constData()), 0) << f.toStdString();
        }
        QMap<QString, TContent> before;
        for (const QString &f : mine + others + secondNamed)
            before.insert(f, contentOf(f));

        apptest::TProgramChild start(program, home.path(), 2);
        start.run();
        ASSERT_TRUE(start.endedWell()) << start.err().toStdString() << start.out().toStdString();

        QMap<QString, int> modes;
        for (const QString &f : mine) {
            modes.insert(f, modeOf(f));
            EXPECT_TRUE(contentOf(f) == before.value(f)) << f.toStdString() << " changed";
        }
        EXPECT_EQ(openToOthers(modes), "");
        for (const QString &f : others) {
            EXPECT_EQ(modeOf(f), 0644) << f.toStdString();
            EXPECT_EQ(apptest::ownerOf(f), long(nobody->pw_uid)) << f.toStdString();
            EXPECT_TRUE(contentOf(f) == before.value(f)) << f.toStdString() << " changed";
        }
        // The file with a second name as it was, and named once with what to do.
        const int lang = TSysOp().LangID;
        const QString said = start.err();
        const QString leftWords = apptest::textIn(lang, "PrivateSecondNameStays", {QStringLiteral("\x01")}).section(u'\x01', 0, 0);
        EXPECT_FALSE(leftWords.isEmpty());
        EXPECT_EQ(said.count(leftWords), 1) << said.toStdString() << "\nexpected: " << leftWords.toStdString();
        for (const QString &f : secondNamed) {
            EXPECT_EQ(modeOf(f), 0644) << f.toStdString();
            EXPECT_TRUE(contentOf(f) == before.value(f)) << f.toStdString() << " changed";
            // As the user knows it: through the link where it lies behind one.
            const QString shown = linked ? program + u'/' + f.section(u'/', -2) : f;
            EXPECT_EQ(said.count(QDir::toNativeSeparators(shown)), 1) << said.toStdString();
        }

        // Another user, let through to every folder on the way, reads none of it.
        const QString otherHome = base.path() + QStringLiteral("/other");
        ASSERT_TRUE(QDir().mkpath(otherHome));
        apptest::TProgramChild::ownByNobody(otherHome);
        QProcess child;
        ASSERT_TRUE(testutil::startTestAs(child, "nobody", QStringLiteral("AppPrivateFilesChild.ReadsNone"), otherHome,
                                          {{QLatin1String(kEnv), mine.join(u'\n')}}));
        ASSERT_TRUE(child.waitForFinished(4 * testutil::WaitMs));
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().right(4000).toStdString();
    }
}

// A file with a second name at a name the start reads in the documents
// folder in use (the records, the window positions): that read says so, and
// the start's note of the files left open names it no second time. Its mode
// stays as it was.
TEST(AppPrivateFiles, AFileWithASecondNameTheStartReadsIsNamedOnce)
{
    using namespace privatefiles;
    for (const char *name : {"VadBir.sqlite", "DidIriz.pos"}) {
        SCOPED_TRACE(name);
        QTemporaryDir base, home;
        const QString program = base.path() + QStringLiteral("/velmora");
        ASSERT_TRUE(QDir().mkpath(program));
        ASSERT_NO_FATAL_FAILURE(apptest::linkProgramInto(program));
        {
            apptest::TProgramChild first(program, home.path(), 2);
            first.run();
            ASSERT_TRUE(first.endedWell()) << first.err().toStdString();
        }
        const QString at = program + QStringLiteral("/Documents/") + QLatin1String(name);
        const QString elsewhere = base.path() + u'/' + QLatin1String(name);
        if (QFileInfo::exists(at))
            ASSERT_TRUE(QFile::rename(at, elsewhere));
        else
            ASSERT_TRUE(testutil::writeFile(elsewhere, "<Main/>"));
        ASSERT_EQ(::chmod(QFile::encodeName(elsewhere).constData(), 0644), 0);
        ASSERT_EQ(::link(QFile::encodeName(elsewhere).constData(), QFile::encodeName(at).constData()), 0);

        apptest::TProgramChild start(program, home.path(), 2);
        start.run();
        ASSERT_TRUE(start.endedWell()) << start.err().toStdString();
        // Named where no more of a name follows (not the records' journal).
        const QString said = start.err(), shown = QDir::toNativeSeparators(at);
        int named = 0;
        for (qsizetype i = said.indexOf(shown); i >= 0; i = said.indexOf(shown, i + 1))
            if (const qsizetype end = i + shown.size(); end == said.size() || said[end].isSpace())
                ++named;
        EXPECT_EQ(named, 1) << said.toStdString();
        EXPECT_EQ(modeOf(at), 0644);
    }
}
