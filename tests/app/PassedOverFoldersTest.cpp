// Documents, tmp and Backup beside a program run from its own folder, as
// users other than root meet them. They are the program folder owner's: every
// other user, root too, keeps all three in the own data folder, and nothing is
// said. For the owner, one serves only where it can do its job, no other user
// may make an entry in it nor rename or remove what it holds, and none has a
// file at a name the program takes as the user's: one that another user may
// write (another user's, or one others, a group holding other users or a user
// its access list names may write, with the sticky bit or without: the
// sticky bit keeps no one from a name still free), one a folder on its way
// lets others change, a link at its name, another user's records, word base,
// options or version file in it, one that cannot be made and one the user
// cannot write are passed over: the user's data folder holds the user's files
// in folders of the user's own, the start says once which folders, why and
// what to do, each folder named once, and what the passed-over folder holds
// stays as it was. A folder of the user's private group is used as ever.
// Where both places hold records of the user's, the start names both, with
// the entry that brings one set's persons into the other. The user's data
// folder is judged the same way: where another user may change it, the
// records stay closed, and the start says why and what to do.
#include "KeyWalk.h"
#include "app/ProgramChild.h"
#include "core/SoftSysOp.h"
#include "foundation/ProgramFolderPaths.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtSql/QSqlDatabase>
#include <gtest/gtest.h>

#include <acl/libacl.h>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What stands at a folder's name: a folder of Owner and Group with Mode
// (and the access list entries Acl gives it, as setfacl -m takes them),
// nothing, or a link of Owner to a folder of Owner's elsewhere.
enum class TAt { Folder, Nothing, Link };
struct TSetUp {
    const char *Owner;
    const char *Group;
    mode_t Mode;
    const char *Acl = nullptr;
    TAt At = TAt::Folder;
};

void setUp(const QString &Folder, const TSetUp &S)
{
    const passwd *pw = ::getpwnam(S.Owner);
    const group *gr = ::getgrnam(S.Group);
    ASSERT_TRUE(pw && gr) << S.Owner << ':' << S.Group;
    const QByteArray path = QFile::encodeName(Folder);
    if (S.At != TAt::Folder)
        ASSERT_TRUE(QDir(Folder).removeRecursively());
    if (S.At == TAt::Nothing)
        return;
    if (S.At == TAt::Link) {
        const QString theirs = Folder + QStringLiteral(".theirs");
        ASSERT_TRUE(QDir().mkpath(theirs));
        ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), pw->pw_uid, gr->gr_gid), 0);
        ASSERT_EQ(::symlink(QFile::encodeName(theirs).constData(), path.constData()), 0);
        ASSERT_EQ(::lchown(path.constData(), pw->pw_uid, gr->gr_gid), 0);
        return;
    }
    ASSERT_EQ(::chown(path.constData(), pw->pw_uid, gr->gr_gid), 0);
    ASSERT_EQ(::chmod(path.constData(), S.Mode), 0);
    if (S.Acl)
        ASSERT_EQ(QProcess::execute(QStringLiteral("setfacl"), {QStringLiteral("-m"), QLatin1String(S.Acl), Folder}), 0)
            << "setfacl (Debian's acl) " << S.Acl;
}

constexpr TSetUp kRoots{"root", "root", 0755};
constexpr TSetUp kNobodys{"nobody", "nogroup", 0755};
constexpr TSetUp kDaemons{"daemon", "daemon", 0755};
constexpr TSetUp kNothing{"root", "root", 0, nullptr, TAt::Nothing};

// How often Text names Path: where it is followed by no more of a path.
int namedTimes(const QString &Text, const QString &Path)
{
    int n = 0;
    for (qsizetype at = Text.indexOf(Path); at >= 0; at = Text.indexOf(Path, at + 1)) {
        const qsizetype end = at + Path.size();
        if (end >= Text.size() || !(Text[end].isLetterOrNumber() || Text[end] == u'/' || Text[end] == u'.'))
            ++n;
    }
    return n;
}

// Whether another user could write the file or folder at Path: by its mode
// (others, or a group besides the owner's alone) or an access list of more
// than the mode.
bool othersMayWrite(const QString &Path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(Path).constData(), &st) != 0)
        return false;
    return (st.st_mode & S_IWOTH) || (st.st_mode & S_IWGRP) || ::acl_extended_file(QFile::encodeName(Path).constData()) == 1;
}

} // namespace

TEST(AppPassedOverFolders, AFolderThatCannotServeTheUserIsPassedOverForTheUsersDataFolder)
{
    const bool nobody = ::getpwnam("nobody") != nullptr;
    const passwd *daemonUser = ::getpwnam("daemon");
    const group *daemonGroup = ::getgrnam("daemon");
    if (!apptest::runningAsRoot() || !nobody || !daemonUser || !daemonGroup ||
        daemonUser->pw_gid != daemonGroup->gr_gid || (daemonGroup->gr_mem && daemonGroup->gr_mem[0]) ||
        !::getgrnam("users") || !::getpwnam("_apt"))
        GTEST_SKIP() << "needs root and Debian's users to play two other users";
    const char *const kNames[] = {"Documents", "tmp", "Backup"};
    // The folder the words say lets another user change them.
    enum TNamed { None, Above, Program, Docs, Temp, Back, Each, Silent };
    // What another user left at a name the program takes as the runner's.
    struct TPlanted {
        const char *Name = nullptr; // in Documents
        const char *Owner = nullptr;
        mode_t Mode = 0644;
    };
    struct TCase {
        const char *What;
        const char *Runner; // who starts the program (nobody's group is nogroup, daemon's daemon)
        TSetUp AboveSetUp, ProgramSetUp, DocsSetUp, TempSetUp, BackupSetUp;
        const char *PassedOver; // of Documents, tmp and Backup ("" none)
        TNamed Named;           // the folder the words name for why (Silent: nothing is said)
        const char *Why;        // the words of why
        const char *Name;       // the user or group named in them
        const char *RecordsOwner = nullptr; // the records are this user's (0644), for the runner to read
        bool NewRecords = false;            // none are there: the start makes them
        mode_t Umask = 022;
        TPlanted Planted = {};
    };
    constexpr TSetUp kNobodysOpen{"nobody", "nogroup", 0777};
    const TCase cases[] = {
        {"the runner's own folders", "nobody", kRoots, kNobodys, kNobodys, kNobodys, kNobodys, "", None, nullptr, nullptr},
        {"Documents anyone may write", "nobody", kRoots, kNobodys, kNobodysOpen, kNobodys, kNobodys, "Documents", Docs,
         "FolderWhyOthers", nullptr},
        {"Documents a group holding other users may write", "nobody", kRoots, kNobodys, {"nobody", "nogroup", 0775},
         kNobodys, kNobodys, "Documents", Docs, "FolderWhyGroup", "nogroup"},
        {"Documents a group without members may write", "nobody", kRoots, kNobodys, {"nobody", "users", 0775}, kNobodys,
         kNobodys, "Documents", Docs, "FolderWhyGroupNoMember", "users"},
        {"Documents the runner's private group may write", "daemon", kRoots, kDaemons, {"daemon", "daemon", 0775},
         {"daemon", "daemon", 0775}, {"daemon", "daemon", 0755}, "", None, nullptr, nullptr},
        {"root's Documents of the runner's private group", "daemon", kRoots, kDaemons, {"root", "daemon", 0775},
         {"daemon", "daemon", 0755}, {"daemon", "daemon", 0755}, "", None, nullptr, nullptr},
        {"root's Documents anyone may write, with the sticky bit", "nobody", kRoots, kNobodys, {"root", "root", 01777},
         kNobodys, kNobodys, "Documents", Docs, "FolderWhyOthersSticky", nullptr},
        {"the runner's own Documents anyone may write, with the sticky bit", "nobody", kRoots, kNobodys,
         {"nobody", "nogroup", 01777}, kNobodys, kNobodys, "Documents", Docs, "FolderWhyOthersSticky", nullptr},
        {"Documents whose access list lets another user write, with the sticky bit", "daemon", kRoots, kDaemons,
         {"daemon", "daemon", 01755, "u:nobody:rwx"}, kDaemons, kDaemons, "Documents", Docs, "FolderWhyListedUserSticky",
         "nobody"},
        {"root's Documents anyone may write but not list", "nobody", kRoots, kNobodys, {"root", "root", 0733}, kNobodys,
         kNobodys, "Documents", Docs, "FolderWhyOthers", nullptr},
        {"root's Documents with records the runner may only read", "nobody", kRoots, kNobodys, kRoots, kNobodys,
         kNobodys, "Documents", Docs, "FolderWhyNotWritable", nullptr, "root"},
        {"the runner's own Documents with records on a folder that takes no writes", "nobody", kRoots, kNobodys,
         {"nobody", "nogroup", 0555}, kNobodys, kNobodys, "", None, nullptr, nullptr, "nobody"},
        {"another user's Documents the runner may only read", "nobody", kRoots, kNobodys, {"daemon", "daemon", 0755},
         kNobodys, kNobodys, "Documents", Docs, "FolderWhyOwner", "daemon", "daemon"},
        {"another user's Documents anyone may write, with the sticky bit", "nobody", kRoots, kNobodys,
         {"daemon", "daemon", 01777}, kNobodys, kNobodys, "Documents", Docs, "FolderWhyOwner", "daemon"},
        {"Documents whose access list lets another user write", "daemon", kRoots, kDaemons,
         {"daemon", "daemon", 0755, "u:nobody:rwx"}, kDaemons, kDaemons, "Documents", Docs, "FolderWhyListedUser",
         "nobody"},
        {"Documents whose default access list lets another user write what is made", "daemon", kRoots, kDaemons,
         {"daemon", "daemon", 0755, "d:u:nobody:rwx"}, kDaemons, kDaemons, "Documents", Docs, "FolderWhyMadeUser",
         "nobody"},
        {"another user's link at Documents", "nobody", kRoots, kNobodys, {"daemon", "daemon", 0755, nullptr, TAt::Link},
         kNobodys, kNobodys, "Documents", Docs, "FolderWhyLink", "daemon"},
        // Left from a time the folder was shared.
        {"another user's records in the runner's Documents, anyone may write them", "nobody", kRoots, kNobodys,
         kNobodys, kNobodys, kNobodys, "Documents", Docs, "FolderWhyForeignFileRemovable", "daemon", nullptr, true, 022,
         {"VadBir.sqlite", "daemon", 0666}},
        {"another user's records in the runner's Documents, the runner may only read them", "nobody", kRoots,
         kNobodys, kNobodys, kNobodys, kNobodys, "Documents", Docs, "FolderWhyForeignFileRemovable", "daemon", nullptr, true,
         022, {"VadBir.sqlite", "daemon", 0644}},
        {"another user's word base in the runner's Documents", "nobody", kRoots, kNobodys, kNobodys, kNobodys,
         kNobodys, "Documents", Docs, "FolderWhyForeignFileRemovable", "daemon", nullptr, true, 022,
         {"VadWord.sqlite", "daemon", 0666}},
        {"another user's options in the runner's Documents", "nobody", kRoots, kNobodys, kNobodys, kNobodys,
         kNobodys, "Documents", Docs, "FolderWhyForeignFileRemovable", "daemon", nullptr, true, 022,
         {"SysOp0.set", "daemon", 0644}},
        {"another user's serial numbers in the runner's Documents", "nobody", kRoots, kNobodys, kNobodys, kNobodys,
         kNobodys, "Documents", Docs, "FolderWhyForeignFileRemovable", "daemon", nullptr, true, 022,
         {"SerialNo.dat", "daemon", 0644}},
        {"another user's remembered menu entries in the runner's Documents", "nobody", kRoots, kNobodys, kNobodys,
         kNobodys, kNobodys, "Documents", Docs, "FolderWhyForeignFileRemovable", "daemon", nullptr, true, 022,
         {"Menu_Report_Kind.mnu", "daemon", 0644}},
        // Root's records in root's sticky folder of the runner's private group:
        // the runner may not remove them, and is told so.
        {"root's records in root's sticky Documents of the runner's private group", "daemon", kRoots, kDaemons,
         {"root", "daemon", 01775}, kDaemons, kDaemons, "Documents", Docs, "FolderWhyForeignFile", "root", nullptr,
         true, 022, {"VadBir.sqlite", "root", 0644}},
        {"a second user of a shared program folder", "nobody", kRoots, {"root", "root", 01777},
         {"daemon", "daemon", 0755}, {"daemon", "daemon", 0755}, {"daemon", "daemon", 0755}, "Documents tmp Backup",
         Silent, nullptr, nullptr, "daemon"},
        {"a program another user unpacked, with that user's records", "nobody", kRoots, kDaemons, kDaemons, kDaemons,
         kDaemons, "Documents tmp Backup", Silent, nullptr, nullptr, "daemon"},
        {"a program another user unpacked, its folders anyone may write", "nobody", kRoots, kDaemons,
         {"daemon", "daemon", 0777}, {"daemon", "daemon", 0777}, {"daemon", "daemon", 0777}, "Documents tmp Backup",
         Silent, nullptr, nullptr, "daemon"},
        {"root in a user's program folder", "root", kRoots, kDaemons, kDaemons, kDaemons, kDaemons,
         "Documents tmp Backup", Silent, nullptr, nullptr, "daemon"},
        {"only root's sticky Documents in root's program folder", "nobody", kRoots, kRoots, {"root", "root", 01777},
         kNothing, kNothing, "Documents tmp Backup", Silent, nullptr, nullptr, "root"},
        {"nothing beside the runner's program folder the runner may not write", "nobody", kRoots,
         {"nobody", "nogroup", 0555}, kNothing, kNothing, kNothing, "Documents tmp Backup", Program, "FolderWhyNotMade",
         nullptr, nullptr, true},
        {"root's tmp and Backup the runner may not write", "nobody", kRoots, kNobodys, kNobodys, kRoots, kRoots,
         "tmp Backup", Each, "FolderWhyNotWritable", nullptr},
        {"tmp anyone may write", "nobody", kRoots, kNobodys, kNobodys, kNobodysOpen, kNobodys, "tmp", Temp,
         "FolderWhyOthers", nullptr},
        {"root's Backup a group holding other users may write", "nobody", kRoots, kNobodys, kNobodys, kNobodys,
         {"root", "nogroup", 0775}, "Backup", Back, "FolderWhyGroup", "nogroup"},
        {"a program folder anyone may write", "nobody", kRoots, kNobodysOpen, kNobodys, kNobodys, kNobodys,
         "Documents tmp Backup", Program, "FolderWhyOthers", nullptr},
        {"the runner's program folder anyone may write, with the sticky bit", "nobody", kRoots,
         {"nobody", "nogroup", 01777}, kNobodys, kNobodys, kNobodys, "", None, nullptr, nullptr},
        {"a first start, umask 002, a group holding other users", "nobody", kRoots, kNobodys, kNothing, kNothing,
         kNothing, "", None, nullptr, nullptr, nullptr, true, 002},
        {"a folder on the way anyone may write", "nobody", {"root", "root", 0777}, kNobodys, kNobodys, kNobodys,
         kNobodys, "Documents tmp Backup", Above, "FolderWhyOthers", nullptr},
        {"another user's folder on the way", "nobody", {"daemon", "daemon", 0755}, kNobodys, kNobodys, kNobodys,
         kNobodys, "Documents tmp Backup", Above, "FolderWhyOwner", "daemon"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        const apptest::TChildFolders folders;
        const QString whole = apptest::keepFirstPersons(3);
        ASSERT_FALSE(whole.isEmpty());
        const passwd *runnerEntry = ::getpwnam(c.Runner);
        ASSERT_NE(runnerEntry, nullptr);
        const uid_t runnerUid = runnerEntry->pw_uid;
        const gid_t runnerGid = runnerEntry->pw_gid;
        const QString program = QFileInfo(folders.program).canonicalFilePath() + u'/';
        const QString above = QFileInfo(folders.base.path()).canonicalFilePath() + u'/';
        const QString home = folders.home.path();
        const QString data = home + QStringLiteral("/.local/share/Velmora/");
        // Everything the runner's, then each folder as the row has it.
        const QString owner = QString::fromLatin1(c.Runner) + u':' +
                              QString::fromLocal8Bit(::getgrgid(runnerGid)->gr_name);
        for (const QString &d : {program, home})
            ASSERT_EQ(QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), owner, d}), 0);
        if (c.RecordsOwner) {
            const passwd *pw = ::getpwnam(c.RecordsOwner);
            const QByteArray records = QFile::encodeName(program + QStringLiteral("Documents/VadBir.sqlite"));
            ASSERT_EQ(::chown(records.constData(), pw->pw_uid, pw->pw_gid), 0);
            ASSERT_EQ(::chmod(records.constData(), 0644), 0);
        }
        ASSERT_NO_FATAL_FAILURE(setUp(above, c.AboveSetUp));
        ASSERT_NO_FATAL_FAILURE(setUp(program, c.ProgramSetUp));
        const TSetUp *sets[] = {&c.DocsSetUp, &c.TempSetUp, &c.BackupSetUp};
        for (int i = 0; i < 3; ++i)
            ASSERT_NO_FATAL_FAILURE(setUp(program + QLatin1String(kNames[i]), *sets[i]));
        if (c.Planted.Name) {
            // Put there before the runner's first start: the runner has no records yet.
            const passwd *pw = ::getpwnam(c.Planted.Owner);
            const QString docs = program + QStringLiteral("Documents/");
            const QString planted = docs + QLatin1String(c.Planted.Name);
            if (planted.endsWith(QStringLiteral(".set")))
                TSysOp().SaveToFile(planted);
            else if (!QFileInfo::exists(planted))
                ASSERT_TRUE(QFile::copy(docs + QStringLiteral("VadBir.sqlite"), planted));
            if (!planted.endsWith(QStringLiteral("VadBir.sqlite")))
                ASSERT_TRUE(QFile::remove(docs + QStringLiteral("VadBir.sqlite")));
            ASSERT_EQ(::chown(QFile::encodeName(planted).constData(), pw->pw_uid, pw->pw_gid), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(planted).constData(), c.Planted.Mode), 0);
        }
        QMap<QString, QMap<QString, QString>> before;
        for (const char *name : kNames)
            before[QLatin1String(name)] = apptest::folderState(program + QLatin1String(name) + u'/');
        const int lang = TSysOp().LangID;
        // Where the folders are given back for the temporary folders' removal.
        const auto putBack = qScopeGuard([&folders] {
            ::chmod(QFile::encodeName(folders.base.path()).constData(), 0700);
            ::chown(QFile::encodeName(folders.base.path()).constData(), 0, 0);
        });

        // Started twice: what the first start says is not said again.
        QString said[2];
        for (int run = 0; run < 2; ++run) {
            apptest::TProgramChild start(folders.program, home, 2);
            start.setWrapper({QStringLiteral("setpriv"), QStringLiteral("--reuid=") + QLatin1String(c.Runner),
                              QStringLiteral("--regid=") + QString::number(runnerGid), QStringLiteral("--clear-groups")});
            const mode_t was = ::umask(c.Umask);
            start.run();
            ::umask(was);
            said[run] = start.err();
            const std::string all = start.err().toStdString() + start.out().toStdString();
            EXPECT_TRUE(start.endedWell()) << all;
            // The records passed over stay as they were; a new set is shown.
            const bool docsOver = QString::fromLatin1(c.PassedOver).contains(QStringLiteral("Documents"));
            if (docsOver || c.NewRecords) {
                EXPECT_EQ(start.paintedPersons(), 30) << all;
                const QString docs = docsOver ? data + QStringLiteral("Documents/") : program + QStringLiteral("Documents/");
                EXPECT_EQ(apptest::ownerOf(docs + QStringLiteral("VadBir.sqlite")), long(runnerUid));
            } else {
                EXPECT_EQ(start.shownRecords(), whole) << all;
                EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("Documents/VadBir.sqlite")));
            }
        }
        const std::string all = said[0].toStdString();

        const QStringList passed = QString::fromLatin1(c.PassedOver).split(u' ', Qt::SkipEmptyParts);
        QStringList named;
        for (const char *name : kNames)
            if (c.Named == Each && passed.contains(QLatin1String(name)))
                named << program + QLatin1String(name) + u'/';
        if (c.Named != Each && c.Named != None && c.Named != Silent)
            named << (c.Named == Above     ? above
                      : c.Named == Program ? program
                      : c.Named == Docs    ? program + QStringLiteral("Documents/")
                      : c.Named == Temp    ? program + QStringLiteral("tmp/")
                                           : program + QStringLiteral("Backup/"));
        // Why, once for each folder it names, and nothing of it at the next start.
        for (const QString &n : named) {
            // Up to the system's words where it quotes them.
            const QString first = c.Planted.Name ? n + QLatin1String(c.Planted.Name) : n;
            const QString why = apptest::textIn(lang, c.Why, {QDir::toNativeSeparators(first), c.Name ? QString::fromLatin1(c.Name) : QStringLiteral("\x01")})
                                    .section(u'\x01', 0, 0);
            EXPECT_EQ(said[0].count(why), 1) << all << "\nexpected: " << why.toStdString();
            EXPECT_EQ(said[1].count(why), 0) << said[1].toStdString();
        }
        // Each folder passed over, and where its files are kept, named once.
        for (const char *name : kNames) {
            SCOPED_TRACE(name);
            const bool over = passed.contains(QLatin1String(name));
            const QString beside = program + QLatin1String(name) + u'/';
            if (over) {
                EXPECT_EQ(namedTimes(said[0], QDir::toNativeSeparators(beside)), c.Named == Silent ? 0 : 1) << all;
            }
            // The user's data folder has the folder exactly where it was passed over, the runner's alone.
            const QString instead = data + QLatin1String(name) + u'/';
            EXPECT_EQ(QFileInfo(instead).isDir(), over);
            if (over) {
                EXPECT_EQ(apptest::ownerOf(instead), long(runnerUid));
                EXPECT_FALSE(othersMayWrite(instead));
                for (const QString &f : QDir(instead).entryList(QDir::Files))
                    EXPECT_FALSE(othersMayWrite(instead + f)) << f.toStdString();
            }
            // What it holds stays as it was.
            if (over)
                EXPECT_EQ(apptest::folderChanges(before[QLatin1String(name)], apptest::folderState(beside)), "");
            // What the program made it made for the runner alone: the
            // folder and the files in it, which the next start takes as the
            // runner's own.
            if (!over && c.Umask != 022) {
                EXPECT_FALSE(othersMayWrite(beside));
                for (const QString &f : QDir(beside).entryList(QDir::Files | QDir::Hidden))
                    EXPECT_FALSE(othersMayWrite(beside + f)) << f.toStdString();
            }
        }
        // Another user's program: nothing is said of its folders, nothing of
        // the runner's is left in them.
        if (c.Named == Silent) {
            EXPECT_EQ(said[0].count(QDir::toNativeSeparators(program)), 0) << all;
            EXPECT_EQ(said[0].count(QDir::toNativeSeparators(data)), 0) << all;
        } else if (passed.size() > 1 && c.Named != Each) {
            EXPECT_EQ(namedTimes(said[0], QDir::toNativeSeparators(data)), 1) << all;
        } else {
            for (const QString &name : passed)
                EXPECT_EQ(namedTimes(said[0], QDir::toNativeSeparators(data + name + u'/')), 1) << all;
        }
        // Nothing of the data folder where nothing was passed over, nor at the next start.
        if (passed.isEmpty()) {
            EXPECT_EQ(said[0].count(QDir::toNativeSeparators(data)), 0) << all;
        }
        EXPECT_EQ(said[1].count(QDir::toNativeSeparators(data)), 0) << said[1].toStdString();
    }
}

// A Documents/ in which another user may make an entry, as an earlier set-up
// left it (root's, 1777) or the owner made it so, holding the owner's
// records, with another user's file at a name the program takes as the
// user's or without: passed over for the owner's data folder, where a new
// set is made, and said once naming the folder and why, what to do, and the
// owner's records left there with the entry that brings them across; nothing
// there is changed.
TEST(AppPassedOverFolders, ASharedStickyDocumentsIsPassedOverItsRecordsNamedForTheImport)
{
    if (!apptest::runningAsRoot() || !::getpwnam("nobody") || !::getpwnam("daemon"))
        GTEST_SKIP() << "needs root to play the users nobody and daemon";
    struct TCase {
        const char *What;
        const char *DocsOwner;
        const char *Planted; // another user's file there ("" none)
        const char *Todo;
    } cases[] = {
        {"root's, nothing else there", "root", "", "FolderTodoAddKeep"},
        {"root's, another user's ver.txt beside the records", "root", "ver.txt", "FolderTodoAddKeep"},
        {"root's, another user's options beside the records", "root", "SysOp0.set", "FolderTodoAddKeep"},
        {"the owner's own made so", "nobody", "", "FolderTodoAddOwn"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        const apptest::TChildFolders folders;
        const QString whole = apptest::keepFirstPersons(3);
        ASSERT_FALSE(whole.isEmpty());
        const QString program = QFileInfo(folders.program).canonicalFilePath() + u'/';
        const QString docs = program + QStringLiteral("Documents/");
        const QString home = folders.home.path();
        const QString data = apptest::dataFolderOf(home) + QStringLiteral("Documents/");
        for (const QString &d : {program, home})
            ASSERT_EQ(QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("nobody:nogroup"), d}), 0);
        const passwd *owner = ::getpwnam(c.DocsOwner);
        ASSERT_EQ(::chown(QFile::encodeName(docs).constData(), owner->pw_uid, owner->pw_gid), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(docs).constData(), 01777), 0);
        if (*c.Planted) {
            const QString planted = docs + QLatin1String(c.Planted);
            if (planted.endsWith(QStringLiteral(".set")))
                TSysOp().SaveToFile(planted);
            else
                ASSERT_TRUE(testutil::writeFile(planted, "4.0\n"));
            ASSERT_EQ(::chown(QFile::encodeName(planted).constData(), 1, 1), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(planted).constData(), 0644), 0);
        }
        const QMap<QString, QString> before = apptest::folderState(docs);
        const int lang = TSysOp().LangID;
        const QString records = QDir::toNativeSeparators(docs + QStringLiteral("VadBir.sqlite"));
        const QString why = apptest::textIn(lang, "FolderWhyOthersSticky", {QDir::toNativeSeparators(docs)});
        const QString todo = apptest::textIn(lang, c.Todo, {QStringLiteral("o-t,go-w")});
        const QString way = apptest::textIn(lang, "OtherRecordsWay",
                                            {apptest::textIn(lang, "BirDB", {}), apptest::textIn(lang, "MenuBirImport", {})});
        const QString newSet =
            apptest::textIn(lang, "RecordsNewSet", {QDir::toNativeSeparators(data + QStringLiteral("VadBir.sqlite")), records, way});
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run ? "the next start" : "the first start");
            apptest::TProgramChild child(folders.program, home, 2, true);
            child.run();
            const QString said = child.err();
            EXPECT_TRUE(child.endedWell()) << said.toStdString();
            // A new set in the owner's data folder; the shared one untouched.
            EXPECT_EQ(child.paintedPersons(), 30) << said.toStdString();
            EXPECT_EQ(apptest::ownerOf(data + QStringLiteral("VadBir.sqlite")), long(::getpwnam("nobody")->pw_uid));
            EXPECT_EQ(apptest::folderChanges(before, apptest::folderState(docs)), "");
            for (const QString &words : {why, todo, newSet})
                EXPECT_EQ(said.count(words), run ? 0 : 1) << said.toStdString() << "\nexpected: " << words.toStdString();
        }
    }
}

// No record of the user's out of sight: wherever the folder beside the
// program and the data folder both hold records of the user's own, the start
// says which set is in use and names the other, once, whatever was kept of
// what was said (no file of it, one of another user's), and again for a
// copy of the program folder. The set in use is the folder beside the
// program's wherever it serves, the data folder's where it is passed over.
TEST(AppPassedOverFolders, TwoSetsOfTheUsersRecordsAreBothNamed)
{
    if (!apptest::runningAsRoot() || !::getpwnam("nobody") || !::getpwnam("daemon"))
        GTEST_SKIP() << "needs root to play the users nobody and daemon";
    const apptest::TChildFolders folders;
    const QString whole = apptest::keepFirstPersons(3);
    ASSERT_FALSE(whole.isEmpty());
    const QString program = QFileInfo(folders.program).canonicalFilePath() + u'/';
    const QString docs = program + QStringLiteral("Documents/");
    const QString home = folders.home.path();
    const QString data = home + QStringLiteral("/.local/share/Velmora/Documents/");
    const QString said = home + QStringLiteral("/.local/share/Velmora/UserFolders.txt");
    for (const QString &d : {program, home})
        ASSERT_EQ(QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("nobody:nogroup"), d}), 0);
    const int lang = TSysOp().LangID;
    // Before: what is done once the child's home is made over to it.
    const auto start = [&](const QString &Program, QString &Said, const std::function<void()> &Before = {}) {
        apptest::TProgramChild child(Program, home, 2, true);
        if (Before)
            Before();
        child.run();
        Said = child.err();
        EXPECT_TRUE(child.endedWell()) << Said.toStdString();
        return child.paintedPersons();
    };
    // Both files named, and the way to the entry that brings the other
    // set's persons across, as the records screen's menu shows it.
    const auto sets = [&](const char *Key, const QString &InUse, const QString &Other) {
        const QString other = QDir::toNativeSeparators(Other + QStringLiteral("VadBir.sqlite"));
        return apptest::textIn(lang, Key,
                               {QDir::toNativeSeparators(InUse + QStringLiteral("VadBir.sqlite")), other,
                                apptest::textIn(lang, "OtherRecordsWay",
                                                {apptest::textIn(lang, "BirDB", {}), apptest::textIn(lang, "MenuBirImport", {})})});
    };
    const auto twoSets = [&](const QString &InUse, const QString &Other) { return sets("RecordsTwoSets", InUse, Other); };
    const auto newSet = [&](const QString &InUse, const QString &Other) { return sets("RecordsNewSet", InUse, Other); };
    QString words;
    // Passed over (anyone may write it): a new set of the user's in the data
    // folder, and a person saved there.
    ASSERT_EQ(::chmod(QFile::encodeName(docs).constData(), 0777), 0);
    EXPECT_EQ(start(folders.program, words), 30);
    // Said as a new set made there, the folder beside the program's set, the
    // user's own too, named; not as two sets the user made.
    EXPECT_EQ(words.count(newSet(data, docs)), 1) << words.toStdString();
    EXPECT_EQ(words.count(twoSets(data, docs)), 0) << words.toStdString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("PassedOverSave"));
        db.setDatabaseName(data + QStringLiteral("VadBir.sqlite"));
        ASSERT_TRUE(db.open());
        EXPECT_TRUE(QSqlQuery(db).exec(QStringLiteral("INSERT INTO Bir (tName, iGroup) VALUES ('李四', 1)")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("PassedOverSave"));
    ASSERT_TRUE(QFile::remove(said));
    // The folder beside the program serves again: its records are in use,
    // and the 31 persons of the data folder are named.
    ASSERT_EQ(::chmod(QFile::encodeName(docs).constData(), 0755), 0);
    const QString both = twoSets(docs, data);
    EXPECT_EQ(start(folders.program, words), 3);
    EXPECT_EQ(words.count(both), 1) << words.toStdString() << "\nexpected: " << both.toStdString();
    EXPECT_EQ(namedTimes(words, QDir::toNativeSeparators(data + QStringLiteral("VadBir.sqlite"))), 1);
    // Said once.
    EXPECT_EQ(start(folders.program, words), 3);
    EXPECT_EQ(words.count(both), 0) << words.toStdString();
    // What was said kept nowhere, or in a file of another user's: said again.
    ASSERT_TRUE(QFile::remove(said));
    EXPECT_EQ(start(folders.program, words), 3);
    EXPECT_EQ(words.count(both), 1) << words.toStdString();
    EXPECT_EQ(start(folders.program, words, [&] { ASSERT_EQ(::chown(QFile::encodeName(said).constData(), 1, 1), 0); }), 3);
    EXPECT_EQ(words.count(both), 1) << words.toStdString();
    ASSERT_TRUE(QFile::remove(said));
    // A copy of the program folder, the user's: both named again from there.
    const QString copy = QFileInfo(folders.base.path()).canonicalFilePath() + QStringLiteral("/copy/");
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), program, copy}), 0);
    EXPECT_EQ(start(copy, words), 3);
    EXPECT_EQ(words.count(twoSets(copy + QStringLiteral("Documents/"), data)), 1) << words.toStdString();
    // A fresh unpacked copy: its first start makes a new set there and says
    // just that, once.
    const QString fresh = QFileInfo(folders.base.path()).canonicalFilePath() + QStringLiteral("/fresh/");
    ASSERT_TRUE(QDir().mkpath(fresh));
    ASSERT_NO_FATAL_FAILURE(apptest::linkProgramInto(fresh));
    apptest::TProgramChild::giveToNobody(fresh);
    EXPECT_EQ(start(fresh, words), 30);
    EXPECT_EQ(words.count(newSet(fresh + QStringLiteral("Documents/"), data)), 1) << words.toStdString();
    EXPECT_EQ(words.count(twoSets(fresh + QStringLiteral("Documents/"), data)), 0) << words.toStdString();
    EXPECT_EQ(start(fresh, words), 30);
    EXPECT_EQ(words.count(QDir::toNativeSeparators(data)), 0) << words.toStdString();
    // The other set gone: nothing to say.
    ASSERT_TRUE(QFile::rename(data + QStringLiteral("VadBir.sqlite"), home + QStringLiteral("/VadBir.sqlite")));
    ASSERT_TRUE(QFile::remove(said));
    EXPECT_EQ(start(folders.program, words), 3);
    EXPECT_EQ(words.count(QDir::toNativeSeparators(data)), 0) << words.toStdString();
}

// The user's data folder, a folder on its way from the home, or the home
// itself, that another user may change: the records stay closed rather than
// in that user's reach, and every start says why, naming the folder, and what
// to do. The home is called the home, and where a notice names the command
// that makes the folder serve, that command, run as the user, makes the next
// start serve. The installed program's user hears nothing of a program
// folder. In a home others may add to, nothing is made in the data folder
// the notice says is not used, the program's lock neither, and a second
// start is still kept out (or told why not, with no runtime folder).
TEST(AppPassedOverFolders, ADataFolderAnotherUserMayChangeKeepsTheRecordsClosed)
{
    if (!apptest::runningAsRoot() || !::getpwnam("nobody") || !::getpwnam("daemon"))
        GTEST_SKIP() << "needs root to play the users nobody and daemon";
    struct TCase {
        const char *What;
        const char *Folder; // under the home; empty: the home itself
        mode_t Mode;
        const char *Acl;
        const char *Why;
        const char *Name;
        const char *Todo;
        const char *Above = nullptr;   // the folder above it the words name (the default access list's)
        bool Link = false;             // a dangling link of daemon's at Folder, not a folder
        bool Installed = false;        // the installed program's user, else the program folder's owner
        const char *Command = nullptr; // the command the words name, "%1" the folder
    } cases[] = {
        {"~/.local/share anyone may write", ".local/share", 0777, nullptr, "FolderWhyOthers", nullptr, "FolderTodoOpenOwn",
         nullptr, false, false, "chmod go-w %1"},
        {"~/.local/share another user may write by its access list", ".local/share", 0755, "u:daemon:rwx",
         "FolderWhyListedUser", "daemon", "FolderTodoAcl"},
        // The data folder's own folders judged by who may make an entry in them.
        {"the data folder's Documents a group holding other users may write", ".local/share/Velmora/Documents", 0775,
         nullptr, "FolderWhyGroup", "nogroup", "FolderTodoAddOwn"},
        {"the data folder taking another user's entry from the default access list of ~/.local/share",
         ".local/share/Velmora", 0755, nullptr, "FolderWhyMadeUser", "daemon", "FolderTodoAclInherited", ".local/share"},
        {"another user's dangling link at the data folder", ".local/share/Velmora", 0, nullptr, "FolderWhyLink", "daemon",
         "FolderTodoLink", nullptr, true},
        // The home itself.
        {"the installed program, a home anyone may write", "", 0777, nullptr, "FolderWhyOthers", nullptr, "HomeTodoMode",
         nullptr, false, true, "chmod go-w %1"},
        {"the installed program, that home made sticky", "", 01777, nullptr, "FolderWhyOthersSticky", nullptr,
         "HomeTodoMode", nullptr, false, true, "chmod o-t,go-w %1"},
        {"the installed program, a home another user may write by its access list", "", 0755, "u:daemon:rwx",
         "FolderWhyListedUser", "daemon", "HomeTodoAcl", nullptr, false, true, "setfacl -b %1"},
        {"the program folder's owner, a home anyone may write", "", 0777, nullptr, "FolderWhyOthers", nullptr,
         "HomeTodoMode", nullptr, false, false, "chmod go-w %1"},
        {"the program folder's owner, a sticky home", "", 01777, nullptr, "FolderWhyOthersSticky", nullptr, "HomeTodoMode",
         nullptr, false, false, "chmod o-t,go-w %1"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        const apptest::TChildFolders folders;
        const QString base = QFileInfo(folders.base.path()).canonicalFilePath();
        const QString program = QFileInfo(folders.program).canonicalFilePath() + u'/';
        const QString docs = program + QStringLiteral("Documents/");
        const QString home = QFileInfo(folders.home.path()).canonicalFilePath();
        const bool isHome = !*c.Folder;
        const QString open = isHome ? home : home + u'/' + QLatin1String(c.Folder);
        const QString above = c.Above ? home + u'/' + QLatin1String(c.Above) + u'/' : QString();
        const QString data = apptest::dataFolderOf(home);
        // The installed program: what the start takes for its folder, never named.
        const QString prefix = base + QStringLiteral("/usr");
        if (c.Installed)
            ASSERT_NO_FATAL_FAILURE(apptest::linkInstalledProgramInto(prefix));
        const QString started = c.Installed ? prefix + QStringLiteral("/bin") : folders.program;
        ASSERT_TRUE(QDir().mkpath(c.Link || c.Above ? QFileInfo(open).path() : open));
        for (const QString &d : {program, home})
            ASSERT_EQ(QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("nobody:nogroup"), d}), 0);
        if (c.Link) {
            const QByteArray link = QFile::encodeName(open);
            ASSERT_EQ(::symlink("/nonexistent/velmora", link.constData()), 0);
            ASSERT_EQ(::lchown(link.constData(), 1, 1), 0);
        } else if (c.Above) {
            // What the program makes there takes daemon's entry.
            ASSERT_EQ(QProcess::execute(QStringLiteral("setfacl"), {QStringLiteral("-m"), QStringLiteral("d:u:daemon:rwx"), above}), 0);
        } else {
            ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), c.Mode), 0);
        }
        if (c.Acl)
            ASSERT_EQ(QProcess::execute(QStringLiteral("setfacl"), {QStringLiteral("-m"), QLatin1String(c.Acl), open}), 0);
        // Passed over: another user's.
        ASSERT_EQ(QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("daemon:daemon"), docs}), 0);
        const int lang = TSysOp().LangID;
        const QString named = QDir::toNativeSeparators(open + u'/');
        const QString command = c.Command ? QString::fromLatin1(c.Command).arg(named) : QString();
        // Chinese sets no space after the home's closing bracket.
        const QString why = apptest::textIn(lang, c.Why, {isHome ? apptest::textIn(lang, "HomeFolderShown", {named}) : named,
                                                          c.Name ? QString::fromLatin1(c.Name) : QString()})
                                .replace(QStringLiteral("） "), QStringLiteral("）"));
        const QString todo = QLatin1String(c.Todo) == QLatin1String("FolderTodoAddOwn") ? apptest::textIn(lang, c.Todo, {QStringLiteral("go-w")})
                             : c.Command ? apptest::textIn(lang, c.Todo, {command})
                                         : apptest::textIn(lang, c.Todo, {named, QDir::toNativeSeparators(above)});
        // A home others may add to serves no data folder: an earlier start's
        // stays as it was, and nothing is made there.
        const bool sticky = c.Mode & S_ISVTX;
        if (sticky) {
            ASSERT_TRUE(QDir().mkpath(data));
            ASSERT_EQ(QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("nobody:nogroup"), home + QStringLiteral("/.local")}), 0);
        }
        const auto dataBefore = apptest::folderState(home + QStringLiteral("/.local"));
        for (int run = 0; run < 2; ++run) {
            apptest::TProgramChild child(started, home, 2, true);
            // The child's home is made over to it: the link given back to daemon.
            if (c.Link)
                ASSERT_EQ(::lchown(QFile::encodeName(open).constData(), 1, 1), 0);
            child.run();
            const std::string said = child.err().toStdString() + child.out().toStdString();
            EXPECT_TRUE(child.endedWell()) << said;
            EXPECT_EQ(child.err().count(why), 1) << said << "\nexpected: " << why.toStdString();
            EXPECT_EQ(child.err().count(todo), 1) << said << "\nexpected: " << todo.toStdString();
            EXPECT_EQ(child.err().count(apptest::textIn(lang, "DataFolderRecordsClosed", {})), 1) << said;
            EXPECT_EQ(child.shownRecords(), QString()) << said;
            EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("Documents/VadBir.sqlite")));
            if (c.Above) {
                EXPECT_EQ(child.err().count(apptest::textIn(lang, "FolderAclInherited", {QDir::toNativeSeparators(above)})), 1)
                    << said;
            }
            if (c.Installed) {
                EXPECT_FALSE(child.err().contains(QDir::toNativeSeparators(prefix))) << said;
                EXPECT_FALSE(child.err().contains(apptest::textIn(lang, "UserDataFolderNone", {}))) << said;
            }
            if (isHome)
                EXPECT_FALSE(child.err().contains(QStringLiteral("+t"))) << said;
            if (sticky)
                EXPECT_EQ(apptest::folderChanges(dataBefore, apptest::folderState(home + QStringLiteral("/.local"))), "");
        }
        if (sticky) {
            // While one start runs: its lock lies in the runtime folder, none in
            // the data folder, and a second start is kept out.
            apptest::TProgramChild first(started, home, 0, true);
            first.start();
            const auto lockOf = [&](const QString &Dir) {
                for (const QString &f : QDir(Dir).entryList({QStringLiteral("velmora-*.lock")}, QDir::Files | QDir::Hidden))
                    if (apptest::lockHolder(Dir + u'/' + f) == first.pid())
                        return true;
                return false;
            };
            const QString run = home + QStringLiteral("/run");
            ASSERT_TRUE(QTest::qWaitFor([&] { return !first.running() || lockOf(run) || lockOf(data); }, 120000));
            ASSERT_TRUE(first.running()) << first.err().toStdString();
            EXPECT_FALSE(lockOf(data));
            EXPECT_EQ(apptest::folderChanges(dataBefore, apptest::folderState(home + QStringLiteral("/.local"))), "");
            apptest::TProgramChild second(started, home, 1, true);
            second.run();
            EXPECT_TRUE(second.endedWell()) << second.err().toStdString();
            EXPECT_EQ(second.paintedPersons(), -1) << second.out().toStdString();
            // Told as running, naming no folder of the program's: none is in use.
            EXPECT_EQ(second.err().count(apptest::textIn(lang, "AlreadyRunningClosed", {})), 1) << second.err().toStdString();
            EXPECT_FALSE(second.err().contains(QDir::toNativeSeparators(c.Installed ? prefix : docs))) << second.err().toStdString();
            // No runtime folder either: nothing can keep a second start out, and the start says so.
            apptest::TProgramChild bare(started, home, 2, true);
            bare.setEnv(QStringLiteral("XDG_RUNTIME_DIR"), QString());
            bare.setEnv(QStringLiteral("TMPDIR"), apptest::childTemp(base));
            bare.run();
            EXPECT_TRUE(bare.endedWell()) << bare.err().toStdString();
            EXPECT_EQ(bare.err().count(apptest::textIn(lang, "LockNone", {})), 1) << bare.err().toStdString();
            EXPECT_TRUE(first.running());
            first.kill();
            EXPECT_EQ(apptest::folderChanges(dataBefore, apptest::folderState(home + QStringLiteral("/.local"))), "");
        }
        if (!c.Command)
            continue;
        // The command the words name, run as the user: the next start serves.
        ASSERT_EQ(QProcess::execute(QStringLiteral("setpriv"), {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                                                QStringLiteral("--clear-groups"), QStringLiteral("sh"),
                                                                QStringLiteral("-c"), command}),
                  0)
            << command.toStdString();
        apptest::TProgramChild next(started, home, 2, true);
        next.run();
        const std::string said = next.err().toStdString() + next.out().toStdString();
        EXPECT_TRUE(next.endedWell()) << said;
        EXPECT_NE(next.shownRecords(), QString()) << said;
        EXPECT_EQ(next.err().count(apptest::textIn(lang, "DataFolderRecordsClosed", {})), 0) << said;
        EXPECT_TRUE(QFileInfo::exists(data + QStringLiteral("Documents/VadBir.sqlite"))) << said;
    }
}

// The start's notice of the folders passed over, as the user reads it: one
// box as wide as its words need, the window's width at most, each folder
// named once, in the interface's words (the Simplified interface's own word
// for the sticky bit).
TEST(AppPassedOverFolders, TheNoticeIsABoxAsWideAsItsWordsNamingEachFolderOnce)
{
    apptest::TNetworkGuard guard;
    // The starts make their records in the data folder of the process's
    // home: gone after, so that later tests of this process find no second
    // set of records there.
    QString madeIn;
    const auto madeGo = qScopeGuard([&madeIn] {
        for (const char *name : {"Documents", "tmp", "Backup"})
            if (!madeIn.isEmpty())
                QDir(madeIn + QLatin1String(name)).removeRecursively();
    });
    for (const int lang : {0, 1}) {
        SCOPED_TRACE(lang ? "Simplified" : "Traditional");
        QTemporaryDir base;
        ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
        const QString program = base.path() + QStringLiteral("/velmora/");
        for (const char *name : {"Documents", "tmp", "Backup"}) {
            ASSERT_TRUE(QDir().mkpath(program + QLatin1String(name)));
            ASSERT_EQ(::chmod(QFile::encodeName(program + QLatin1String(name)).constData(), 0777), 0);
        }
        // A data folder of the test's own: the records made there would
        // otherwise stand beside every later start in this process.
        qputenv("XDG_DATA_HOME", QFile::encodeName(base.path() + QStringLiteral("/share")));
        AppInit(program);
        qunsetenv("XDG_DATA_HOME");
        DataPath = QStringLiteral(VELMORA_WORDBASE_DIR "/");
        ASSERT_FALSE(DocPath.startsWith(program)) << "passed over";
        {
            TSysOp op;
            op.LangID = lang;
            op.SaveToFile(TSysOp::SysOpSectPathFile(0));
        }
        const QString dataDir = QDir::cleanPath(DocPath + QStringLiteral("..")) + u'/';
        madeIn = dataDir;
        auto f = keywalk::start();
        TVadFrame *box = msgtest::shownBox();
        ASSERT_NE(box, nullptr) << "nothing was said";
        const QString said = box->CaptionLabel->text();
        for (const char *name : {"Documents", "tmp", "Backup"}) {
            EXPECT_EQ(namedTimes(said, QDir::toNativeSeparators(program + QLatin1String(name) + u'/')), 1) << said.toStdString();
            EXPECT_EQ(namedTimes(said, QDir::toNativeSeparators(dataDir + QLatin1String(name) + u'/')), 1)
                << said.toStdString();
        }
        if (lang == 1) {
            EXPECT_TRUE(said.contains(QStringLiteral("粘滞位"))) << said.toStdString();
            EXPECT_FALSE(said.contains(QStringLiteral("黏滞"))) << said.toStdString();
        }
        // Wider than the narrow column of a short message, within the window.
        const QRect panel(box->DialogPanel->mapTo(f.get(), QPoint(0, 0)), box->DialogPanel->size());
        EXPECT_GT(panel.width(), f->width() / 2) << panel.width() << " of " << f->width();
        EXPECT_TRUE(f->rect().contains(panel)) << panel.x() << ',' << panel.y() << ' ' << panel.width() << 'x' << panel.height();
        keywalk::key(*f, Qt::Key_Return);
        EXPECT_TRUE(testutil::waitFor([] { return msgtest::shownBox() == nullptr; }));
        f.reset();
        keywalk::resetTextSize();
    }
}

// A start whose HOME is another user's (root by sudo -E): the program makes
// nothing in that home. The home the password database gives the user
// serves the user's data folder and pictures instead; where that one is not
// the user's either, the data folder stays closed and the start says why.
namespace homenotown {

// Whether this machine lets root mount in a namespace of its own.
bool canMountPrivately()
{
    return QProcess::execute(QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("--"), QStringLiteral("mount"),
                                                         QStringLiteral("--bind"), QStringLiteral("/"), QStringLiteral("/mnt")}) == 0;
}

} // namespace homenotown

// Root with another user's HOME and no ~/.local there: root's data folder
// lies in root's own home (here a folder of the test's, mounted over it for
// the child alone), nothing of root's appears in the other user's home, and
// that user's next start makes its own data folder there.
TEST(AppHomeNotOwn, RootWithAnotherUsersHomeLeavesNothingOfRootsThere)
{
    const passwd *root = ::getpwuid(0);
    const QString rootsHome = root ? QFile::decodeName(root->pw_dir) : QString();
    const passwd *nobody = ::getpwnam("nobody");
    const uid_t nobodyUid = nobody ? nobody->pw_uid : 0;
    if (!apptest::runningAsRoot() || !nobody || rootsHome.isEmpty() || !::getpwnam("daemon") || !homenotown::canMountPrivately())
        GTEST_SKIP() << "needs root, Debian's users nobody and daemon, and a mount namespace of the test's own";
    const apptest::TChildFolders folders;
    // daemon's program folder: root and nobody keep all three folders in their own data folders.
    ASSERT_EQ(QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("daemon:daemon"), folders.program}), 0);
    const QString home = folders.home.path();
    QTemporaryDir ownHome;
    ASSERT_TRUE(ownHome.isValid());
    {
        apptest::TProgramChild child(folders.program, home, 2);
        child.setEnv(QStringLiteral("XDG_RUNTIME_DIR"), ownHome.filePath(QStringLiteral("run")));
        ASSERT_TRUE(QDir().mkpath(ownHome.filePath(QStringLiteral("run"))));
        ASSERT_EQ(::chmod(QFile::encodeName(ownHome.filePath(QStringLiteral("run"))).constData(), 0700), 0);
        apptest::TProgramChild::ownByNobody(home);
        // sudo -E: the other user's home, and nothing of it made yet.
        ASSERT_FALSE(QFileInfo::exists(home + QStringLiteral("/.local")));
        child.setWrapper({QStringLiteral("unshare"), QStringLiteral("-m"), QStringLiteral("--"), QStringLiteral("sh"),
                          QStringLiteral("-c"), QStringLiteral("mount --bind \"$0\" \"$1\" && shift && exec \"$@\""),
                          ownHome.path(), rootsHome});
        child.run();
        const std::string said = child.err().toStdString();
        ASSERT_TRUE(child.endedWell()) << said;
        EXPECT_EQ(child.paintedPersons(), 30) << said;
        EXPECT_EQ(apptest::ownedBy(home, 0), QStringList()) << said;
        EXPECT_TRUE(QFileInfo::exists(apptest::dataFolderOf(ownHome.path()) + QStringLiteral("Documents/VadBir.sqlite"))) << said;
    }
    // The other user's next start: its own data folder, made there.
    apptest::TProgramChild child(folders.program, home, 2, true);
    child.run();
    ASSERT_TRUE(child.endedWell()) << child.err().toStdString();
    EXPECT_EQ(child.paintedPersons(), 30) << child.err().toStdString();
    const QString data = apptest::dataFolderOf(home);
    for (const QString &f : QStringList{data, data + QStringLiteral("Documents/"), data + QStringLiteral("Documents/VadBir.sqlite")})
        EXPECT_EQ(apptest::ownerOf(f), long(nobodyUid)) << f.toStdString();
}

// A user whose HOME is another user's and whose home in the password
// database is not the user's either (daemon's is root's /usr/sbin): the start
// keeps HOME (it makes up no home), no data folder, nothing made in either
// home, and the start says why, naming the HOME it was given and its owner.
TEST(AppHomeNotOwn, NoHomeOfTheUsersOwnKeepsTheDataFolderClosedAndSaysWhy)
{
    const passwd *nobody = ::getpwnam("nobody");
    const passwd *daemonUser = ::getpwnam("daemon");
    if (!apptest::runningAsRoot() || !nobody || !daemonUser)
        GTEST_SKIP() << "needs root and Debian's users nobody and daemon";
    const QString daemonHome = QDir::cleanPath(QFile::decodeName(daemonUser->pw_dir));
    struct stat st {};
    if (::stat(QFile::encodeName(daemonHome).constData(), &st) != 0 || st.st_uid == daemonUser->pw_uid)
        GTEST_SKIP() << "daemon's home is daemon's here";
    const apptest::TChildFolders folders;
    apptest::TProgramChild::ownByNobody(folders.program);
    const QString home = folders.home.path();
    apptest::TProgramChild child(folders.program, home, 2);
    apptest::TProgramChild::ownByNobody(home);
    child.setWrapper({QStringLiteral("setpriv"), QStringLiteral("--reuid=daemon"), QStringLiteral("--regid=daemon"),
                      QStringLiteral("--clear-groups")});
    child.run();
    const std::string said = child.err().toStdString();
    EXPECT_TRUE(child.endedWell()) << said;
    EXPECT_EQ(apptest::ownedBy(home, daemonUser->pw_uid), QStringList()) << said;
    const int lang = TSysOp().LangID;
    for (const QString &words :
         {apptest::textIn(lang, "DataFolderNotOwnWhy",
                          {QDir::toNativeSeparators(QDir::cleanPath(home) + u'/'), UserName(uid_t(apptest::ownerOf(home)))}),
          apptest::textIn(lang, "UserDataFolderNone", {})})
        EXPECT_EQ(child.err().count(words), 1) << said << "\nexpected: " << words.toStdString();
}
