// Documents, tmp and Backup beside a program run from its own folder, as a
// user other than root meets them. One that the user may write and that
// another user may also change (another user's, or one others or a group
// holding other users may write without the sticky bit, itself or a folder
// on its way) is passed over: the user's data folder holds the user's files,
// the start names the folder, why and what to do, and the records there stay
// as they were. A folder of the user's private group, a sticky folder of
// root's and another user's folder the user may only read are used as ever.
#include "app/ProgramChild.h"
#include "core/SoftSysOp.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Who owns a folder, its group and its mode.
struct TSetUp {
    const char *Owner;
    const char *Group;
    mode_t Mode;
};

void setUp(const QString &Folder, const TSetUp &S)
{
    const passwd *pw = ::getpwnam(S.Owner);
    const group *gr = ::getgrnam(S.Group);
    ASSERT_TRUE(pw && gr) << S.Owner << ':' << S.Group;
    const QByteArray path = QFile::encodeName(Folder);
    ASSERT_EQ(::chown(path.constData(), pw->pw_uid, gr->gr_gid), 0);
    ASSERT_EQ(::chmod(path.constData(), S.Mode), 0);
}

constexpr TSetUp kRoots{"root", "root", 0755};
constexpr TSetUp kNobodys{"nobody", "nogroup", 0755};

} // namespace

TEST(AppPassedOverFolders, AFolderAnotherUserMayChangeIsPassedOverForTheUsersDataFolder)
{
    const bool nobody = ::getpwnam("nobody") != nullptr;
    const passwd *daemonUser = ::getpwnam("daemon");
    const group *daemonGroup = ::getgrnam("daemon");
    if (!apptest::runningAsRoot() || !nobody || !daemonUser || !daemonGroup ||
        daemonUser->pw_gid != daemonGroup->gr_gid || (daemonGroup->gr_mem && daemonGroup->gr_mem[0]))
        GTEST_SKIP() << "needs root and Debian's users to play two other users";
    const uid_t daemonUid = daemonUser->pw_uid;
    const gid_t daemonGid = daemonGroup->gr_gid;
    const char *const kNames[] = {"Documents", "tmp", "Backup"};
    enum TOpen { None, Above, Program, Docs, Temp, Back };
    struct TCase {
        const char *What;
        const char *Runner; // who starts the program (nobody's group is nogroup, daemon's daemon)
        TSetUp AboveSetUp, ProgramSetUp, DocsSetUp, TempSetUp, BackupSetUp;
        const char *PassedOver; // of Documents, tmp and Backup ("" none)
        TOpen Open;             // the folder said to let another user change them
        const char *Key;        // the note's words
        const char *Name;       // the user or group named in them
        bool RecordsTheirs = false; // the records are daemon's, for the runner to read
    };
    const TCase cases[] = {
        {"the runner's own folders", "nobody", kRoots, kRoots, kNobodys, kNobodys, kNobodys, "", None, nullptr, nullptr},
        {"Documents anyone may write", "nobody", kRoots, kRoots, {"nobody", "nogroup", 0777}, kNobodys, kNobodys,
         "Documents", Docs, "FolderPassedOverOthers", nullptr},
        {"Documents a shared group may write", "nobody", kRoots, kRoots, {"nobody", "nogroup", 0775}, kNobodys,
         kNobodys, "Documents", Docs, "FolderPassedOverGroup", "nogroup"},
        {"Documents the runner's private group may write", "daemon", kRoots, kRoots, {"daemon", "daemon", 0775},
         {"daemon", "daemon", 0775}, {"daemon", "daemon", 0755}, "", None, nullptr, nullptr},
        {"root's Documents anyone may write, with the sticky bit", "nobody", kRoots, kRoots, {"root", "root", 01777},
         kNobodys, kNobodys, "", None, nullptr, nullptr},
        {"root's Documents anyone may write but not list", "nobody", kRoots, kRoots, {"root", "root", 0733}, kNobodys,
         kNobodys, "Documents", Docs, "FolderPassedOverOthers", nullptr},
        {"another user's Documents the runner may only read", "nobody", kRoots, kRoots, {"daemon", "daemon", 0755},
         kNobodys, kNobodys, "", None, nullptr, nullptr, true},
        {"another user's Documents anyone may write, with the sticky bit", "nobody", kRoots, kRoots,
         {"daemon", "daemon", 01777}, kNobodys, kNobodys, "Documents", Docs, "FolderPassedOverOwner", "daemon"},
        {"tmp anyone may write", "nobody", kRoots, kRoots, kNobodys, {"nobody", "nogroup", 0777}, kNobodys, "tmp",
         Temp, "FolderPassedOverOthers", nullptr},
        {"root's Backup a shared group may write", "nobody", kRoots, kRoots, kNobodys, kNobodys,
         {"root", "nogroup", 0775}, "Backup", Back, "FolderPassedOverGroup", "nogroup"},
        {"a program folder anyone may write", "nobody", kRoots, {"root", "root", 0777}, kNobodys, kNobodys, kNobodys,
         "Documents tmp Backup", Program, "FolderPassedOverOthers", nullptr},
        {"root's program folder anyone may write, with the sticky bit", "nobody", kRoots, {"root", "root", 01777},
         kNobodys, kNobodys, kNobodys, "", None, nullptr, nullptr},
        {"a folder on the way anyone may write", "nobody", {"root", "root", 0777}, kRoots, kNobodys, kNobodys,
         kNobodys, "Documents tmp Backup", Above, "FolderPassedOverOthers", nullptr},
        {"another user's folder on the way", "nobody", {"daemon", "daemon", 0755}, kRoots, kNobodys, kNobodys,
         kNobodys, "Documents tmp Backup", Above, "FolderPassedOverOwner", "daemon"},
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
        apptest::TProgramChild start(folders.program, home, 2);
        start.setWrapper({QStringLiteral("setpriv"), QStringLiteral("--reuid=") + QLatin1String(c.Runner),
                          QStringLiteral("--regid=") + QString::number(runnerGid), QStringLiteral("--clear-groups")});
        // Everything the runner's, then each folder as the row has it.
        const QString owner = QString::fromLatin1(c.Runner) + u':' +
                              QString::fromLocal8Bit(::getgrgid(runnerGid)->gr_name);
        for (const QString &d : {program, home})
            ASSERT_EQ(QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), owner, d}), 0);
        if (c.RecordsTheirs) {
            const QByteArray records = QFile::encodeName(program + QStringLiteral("Documents/VadBir.sqlite"));
            ASSERT_EQ(::chown(records.constData(), daemonUid, daemonGid), 0);
            ASSERT_EQ(::chmod(records.constData(), 0644), 0);
        }
        ASSERT_NO_FATAL_FAILURE(setUp(above, c.AboveSetUp));
        ASSERT_NO_FATAL_FAILURE(setUp(program, c.ProgramSetUp));
        const TSetUp *sets[] = {&c.DocsSetUp, &c.TempSetUp, &c.BackupSetUp};
        for (int i = 0; i < 3; ++i)
            ASSERT_NO_FATAL_FAILURE(setUp(program + QLatin1String(kNames[i]), *sets[i]));
        const QString docs = program + QStringLiteral("Documents/");
        const auto docsBefore = apptest::folderState(docs);
        const int lang = TSysOp().LangID;

        start.run();
        // The folders put back for the temporary folders' removal.
        ::chmod(QFile::encodeName(folders.base.path()).constData(), 0700);
        ::chown(QFile::encodeName(folders.base.path()).constData(), 0, 0);
        const std::string said = start.err().toStdString() + start.out().toStdString();
        EXPECT_TRUE(start.endedWell()) << said;

        const QStringList passed = QString::fromLatin1(c.PassedOver).split(u' ', Qt::SkipEmptyParts);
        const QString open = c.Open == Above     ? above
                             : c.Open == Program ? program
                             : c.Open == Docs    ? docs
                             : c.Open == Temp    ? program + QStringLiteral("tmp/")
                                                 : program + QStringLiteral("Backup/");
        // What every such note says after the folder's name.
        QString passedWords;
        for (const char *key : {"FolderPassedOverOthers", "FolderPassedOverGroup", "FolderPassedOverOwner"}) {
            const QString words = apptest::textIn(lang, key, {QStringLiteral("\x01"), QStringLiteral("\x01"),
                                                              QStringLiteral("\x01"), QStringLiteral("\x01")})
                                      .section(u'\x01', 1, 1);
            qsizetype same = 0;
            while (same < words.size() && same < passedWords.size() && words[same] == passedWords[same])
                ++same;
            passedWords = passedWords.isNull() ? words : words.left(same);
        }
        ASSERT_GT(passedWords.size(), 4);
        EXPECT_EQ(start.err().count(passedWords), passed.size()) << said;
        for (const char *name : kNames) {
            SCOPED_TRACE(name);
            const bool over = passed.contains(QLatin1String(name));
            // The user's data folder has the folder exactly where it was passed over.
            EXPECT_EQ(QFileInfo(data + QLatin1String(name)).isDir(), over);
            if (!over)
                continue;
            const QString note = apptest::textIn(lang, c.Key,
                                                 {QDir::toNativeSeparators(program + QLatin1String(name) + u'/'),
                                                  QDir::toNativeSeparators(data + QLatin1String(name) + u'/'),
                                                  QDir::toNativeSeparators(open), QString::fromLatin1(c.Name)});
            EXPECT_EQ(start.err().count(note), 1) << said << "\nexpected: " << note.toStdString();
        }
        // The records passed over stay as they were; a new set is shown.
        if (passed.contains(QStringLiteral("Documents"))) {
            EXPECT_EQ(apptest::folderChanges(docsBefore, apptest::folderState(docs)), "");
            EXPECT_EQ(start.paintedPersons(), 30) << said;
            EXPECT_EQ(apptest::ownerOf(data + QStringLiteral("Documents/VadBir.sqlite")), long(runnerUid));
        } else {
            EXPECT_EQ(start.shownRecords(), whole) << said;
            EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("Documents/VadBir.sqlite")));
        }
    }
}
