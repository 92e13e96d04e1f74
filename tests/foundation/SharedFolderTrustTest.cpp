// Whom the seam trusts: the way a link of the user's at a program folder's
// name leads, and which files the program takes as its own.
#include "foundation/FileTrust.h"
#include "foundation/FolderReader.h"
#include "foundation/HeldFolder.h"
#include "foundation/UserFolders.h"
#include "foundation/Lang.h"
#include "foundation/VadFormat.h"
#include "common/TestUtil.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace {

constexpr uid_t kRunner = 4243; // the user who runs the program
constexpr uid_t kOther = 4244;  // another user of the machine
constexpr gid_t kShared = 100;  // a group with no member of its own (Debian's users)

class SharedFolderTrust : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to act as two other users";
        ASSERT_TRUE(tmp.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(tmp.path()).constData(), 0755), 0);
        root = tmp.path() + u'/';
    }
    // A folder at Rel of Owner (and its group Group, the owner's number when
    // not given) with Mode.
    void folder(const QString &Rel, uid_t Owner, mode_t Mode, gid_t Group = gid_t(-1))
    {
        const QByteArray p = QFile::encodeName(root + Rel);
        ASSERT_TRUE(QDir().mkpath(root + Rel));
        ASSERT_EQ(::chown(p.constData(), Owner, Group == gid_t(-1) ? Owner : Group), 0);
        ASSERT_EQ(::chmod(p.constData(), Mode), 0);
    }
    // A link at Rel to Target, of Owner.
    void link(const QString &Rel, const QString &Target, uid_t Owner)
    {
        const QByteArray p = QFile::encodeName(root + Rel);
        ASSERT_EQ(::symlink(QFile::encodeName(Target).constData(), p.constData()), 0);
        ASSERT_EQ(::lchown(p.constData(), Owner, Owner), 0);
    }
    void file(const QString &Rel, uid_t Owner, mode_t Mode, gid_t Group = gid_t(-1))
    {
        const QByteArray p = QFile::encodeName(root + Rel);
        ASSERT_TRUE(testutil::writeFile(root + Rel, "[Maker]\n"));
        ASSERT_EQ(::chown(p.constData(), Owner, Group == gid_t(-1) ? Owner : Group), 0);
        ASSERT_EQ(::chmod(p.constData(), Mode), 0);
    }
    // Act's answer (0..255) in a child that runs as the runner.
    static int asRunner(const std::function<int()> &Act)
    {
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::setgid(kRunner) != 0 || ::setuid(kRunner) != 0)
                ::_exit(255);
            ::_exit(Act());
        }
        int status = 0;
        if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }
    QTemporaryDir tmp;
    QString root;
};

} // namespace

// The runner's link at Documents, and where the way it leads goes: every
// folder and link on it the runner's or root's, the folder reached the
// runner's. A step into another user's folder or link is refused, wherever
// it leads afterwards (the runner's private folder too), and said as a
// refused link is.
TEST_F(SharedFolderTrust, AFolderLinkIsFollowedOnlyThroughTheUsersOwnAndRootsSteps)
{
    folder(QStringLiteral("prog"), 0, 0755);
    folder(QStringLiteral("own/docs"), kRunner, 0755);
    folder(QStringLiteral("own"), kRunner, 0755);
    folder(QStringLiteral("private"), kRunner, 0700);
    folder(QStringLiteral("rootdir/docs"), kRunner, 0755);
    folder(QStringLiteral("rootdir"), 0, 0755);
    folder(QStringLiteral("shared/theirs"), kOther, 0777);
    folder(QStringLiteral("shared"), kOther, 0777);
    folder(QStringLiteral("sticky"), 0, 01777);
    folder(QStringLiteral("open/docs"), kRunner, 0755);
    folder(QStringLiteral("open"), 0, 0777);
    folder(QStringLiteral("groupw/docs"), kRunner, 0755);
    folder(QStringLiteral("groupw"), 0, 0775, kShared);
    folder(QStringLiteral("rootgroupw/docs"), kRunner, 0755);
    folder(QStringLiteral("rootgroupw"), 0, 0775); // root's group holds root alone
    folder(QStringLiteral("stickyown/docs"), kRunner, 0755);
    folder(QStringLiteral("stickyown"), 0, 01777);
    link(QStringLiteral("own/again"), root + QStringLiteral("own/docs"), kRunner);
    link(QStringLiteral("own/viaopen"), root + QStringLiteral("open/docs"), kRunner);
    link(QStringLiteral("shared/redirect"), QStringLiteral("../private"), kOther);
    link(QStringLiteral("sticky/redirect"), root + QStringLiteral("private"), kOther);
    link(QStringLiteral("sticky/mine"), root + QStringLiteral("own/docs"), kRunner);
    // Another user's link to root's folder, on from there to the runner's.
    link(QStringLiteral("sticky/viaroot"), root + QStringLiteral("rootdir/docs"), kOther);

    const struct {
        const char *What;
        QString Target;
        uid_t LinkOwner;
        bool Held;
        const char *WayOpen = nullptr; // the folder on the way others may rename in
    } cases[] = {
        {"own link to own folder", root + QStringLiteral("own/docs"), kRunner, true},
        {"own link, relative, to own folder", QStringLiteral("../own/docs"), kRunner, true},
        {"own link through root's folder to own folder", root + QStringLiteral("rootdir/docs"), kRunner, true},
        {"own link to own link to own folder", root + QStringLiteral("own/again"), kRunner, true},
        {"own link to own link in root's sticky folder", root + QStringLiteral("sticky/mine"), kRunner, true},
        {"own link through another's folder to own private", root + QStringLiteral("shared/redirect"), kRunner, false},
        {"own link to another's link in root's sticky folder to own private", root + QStringLiteral("sticky/redirect"),
         kRunner, false},
        {"own link to another's link on through root's to own folder", root + QStringLiteral("sticky/viaroot"), kRunner,
         false},
        {"own link to another's folder", root + QStringLiteral("shared/theirs"), kRunner, false},
        {"own link through another's folder back out", root + QStringLiteral("shared/theirs/../../own/docs"), kRunner,
         false},
        {"another's link to own folder", root + QStringLiteral("own/docs"), kOther, false},
        {"own link through root's sticky folder to own folder", root + QStringLiteral("stickyown/docs"), kRunner, true},
        {"own link through root's folder anyone may write", root + QStringLiteral("open/docs"), kRunner, false, "open/"},
        {"own link through root's folder its group may write", root + QStringLiteral("groupw/docs"), kRunner, false,
         "groupw/"},
        {"own link through root's folder root's own group may write", root + QStringLiteral("rootgroupw/docs"),
         kRunner, true},
        {"own link to own link leading through root's open folder", root + QStringLiteral("own/viaopen"), kRunner,
         false, "open/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        const QString at = root + QStringLiteral("prog/Documents");
        ::unlink(QFile::encodeName(at).constData());
        ASSERT_NO_FATAL_FAILURE(link(QStringLiteral("prog/Documents"), c.Target, c.LinkOwner));
        // A way through a folder others may rename in is said naming it.
        const QString refusedWords =
            c.WayOpen ? VadFormat(Translate(QStringLiteral("FolderLinkWayOpen")), {QString(at + u'/'), QString(root + QLatin1String(c.WayOpen))})
                      : VadFormat(Translate(QStringLiteral("FolderLinkRefused")), {QString(at + u'/')});
        // 0 held, 1 refused and said so, 2 open but refused, 3 neither, 4 other words.
        const int got = asRunner([&] {
            const TFolder f = TFolder::Hold(at + u'/');
            if (f.IsOpen())
                return f.LinkRefused() ? 2 : 0;
            if (!f.LinkRefused())
                return 3;
            return f.WhyNotOpen() == refusedWords ? 1 : 4;
        });
        EXPECT_EQ(got, c.Held ? 0 : 1);
    }
}

// The runner's Documents link leads into root's folder anyone may write
// (no sticky bit), which holds the runner's docs/ and private/. Another user
// renames docs/ aside and private/ to docs/: the program never takes the
// private folder for its documents, and says which folder on the way let
// the names be swapped.
TEST_F(SharedFolderTrust, ASwapOnTheLinksWayShowsNothingPrivate)
{
    folder(QStringLiteral("prog"), 0, 0755);
    folder(QStringLiteral("shared/docs"), kRunner, 0755);
    folder(QStringLiteral("shared/private"), kRunner, 0700);
    folder(QStringLiteral("shared"), 0, 0777);
    file(QStringLiteral("shared/private/secret.txt"), kRunner, 0600);
    link(QStringLiteral("prog/Documents"), root + QStringLiteral("shared/docs"), kRunner);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgid(kOther) != 0 || ::setuid(kOther) != 0)
            ::_exit(2);
        const QByteArray shared = QFile::encodeName(root + QStringLiteral("shared/"));
        const auto in = [&shared](const char *Name) { return QByteArray(shared + Name); };
        const bool swapped = ::rename(in("docs").constData(), in("aside").constData()) == 0 &&
                             ::rename(in("private").constData(), in("docs").constData()) == 0;
        ::_exit(swapped ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other user swaps the names";
    const QString at = root + QStringLiteral("prog/Documents/");
    const QString words = VadFormat(Translate(QStringLiteral("FolderLinkWayOpen")), {at, QString(root + QStringLiteral("shared/"))});
    // 0 refused and said so, 1 the private file reached, 2 other.
    const int got = asRunner([&] {
        const TFolder f = TFolder::Hold(at);
        if (f.IsOpen())
            return ::faccessat(f.Fd(), "secret.txt", F_OK, 0) == 0 ? 1 : 2;
        return f.LinkRefused() && f.WhyNotOpen() == words ? 0 : 2;
    });
    EXPECT_EQ(got, 0);
}

// What lets another user rename or remove what a held folder holds: the
// folder itself first, then each folder up to "/", where they lie when
// asked (a folder moved after it was held is judged where it is now); a
// folder held through a link is judged where the link led. A group counts
// only where it holds a user besides the folder's owner and the user, or
// no one at all; a user or group the access list (ACL) names with write
// counts as one the mode would let write, through the list's mask, and the
// folder's own default list counts for what is made in it, sticky or not.
// Root plays the user: root's folders are the user's own.
TEST_F(SharedFolderTrust, AHeldFoldersWayIsJudgedFromItsDescriptorUp)
{
    const group *shared = ::getgrnam("nogroup");
    ASSERT_TRUE(shared && ::getpwnam("nobody") && ::getpwnam("_apt")) << "Debian's nogroup holds nobody and _apt";
    const auto acl = [this](const char *Rel, const char *Spec) {
        ASSERT_EQ(QProcess::execute(QStringLiteral("setfacl"), {QStringLiteral("-m"), QLatin1String(Spec), root + QLatin1String(Rel)}), 0)
            << "setfacl (Debian's acl) " << Spec;
    };
    const QByteArray otherAcl = "u:" + QByteArray::number(kOther) + ":rwx";
    const QByteArray otherDefault = "d:" + otherAcl;
    folder(QStringLiteral("nogroupw/docs"), 0, 0755);
    folder(QStringLiteral("nogroupw"), 0, 0775, shared->gr_gid);
    folder(QStringLiteral("acluser/docs"), 0, 0755);
    folder(QStringLiteral("acluser"), 0, 0755);
    acl("acluser", otherAcl.constData());
    folder(QStringLiteral("aclgroup"), 0, 0755);
    acl("aclgroup", "g:nogroup:rwx");
    folder(QStringLiteral("aclmasked"), 0, 0755);
    acl("aclmasked", QByteArray(otherAcl + ",m::r-x").constData());
    folder(QStringLiteral("aclsticky"), 0, 01755);
    acl("aclsticky", otherAcl.constData());
    folder(QStringLiteral("acldefault/docs"), 0, 0755);
    folder(QStringLiteral("acldefault"), 0, 0755);
    acl("acldefault", otherDefault.constData());
    folder(QStringLiteral("acldefaultsticky"), 0, 01755);
    acl("acldefaultsticky", otherDefault.constData());

    folder(QStringLiteral("closed/docs"), 0, 0755);
    folder(QStringLiteral("closed/open"), 0, 0777);
    folder(QStringLiteral("closed/stickyopen"), 0, 01777);
    folder(QStringLiteral("open/docs"), 0, 0755);
    folder(QStringLiteral("open"), 0, 0777);
    folder(QStringLiteral("sticky/docs"), 0, 0755);
    folder(QStringLiteral("sticky"), 0, 01777);
    folder(QStringLiteral("groupw/docs"), 0, 0755);
    folder(QStringLiteral("groupw"), 0, 0775, kShared);
    folder(QStringLiteral("theirs/docs"), 0, 0755);
    folder(QStringLiteral("theirs"), kOther, 0755);
    folder(QStringLiteral("later/docs"), 0, 0755);
    link(QStringLiteral("closed/toopen"), root + QStringLiteral("closed/open"), 0);
    const struct {
        const char *What;
        const char *Rel;
        TRenamers By;
        const char *Open; // the folder named
    } cases[] = {
        {"closed all the way", "closed/docs", TRenamers::None, ""},
        {"itself anyone may write", "closed/open", TRenamers::Others, "closed/open/"},
        {"itself anyone may write, with the sticky bit", "closed/stickyopen", TRenamers::None, ""},
        {"in a folder anyone may write", "open/docs", TRenamers::Others, "open/"},
        {"in a sticky folder anyone may write", "sticky/docs", TRenamers::None, ""},
        {"in a folder a group without members may write", "groupw/docs", TRenamers::GroupNoMember, "groupw/"},
        {"in a folder a group holding other users may write", "nogroupw/docs", TRenamers::Group, "nogroupw/"},
        {"in a folder whose access list lets another user write", "acluser/docs", TRenamers::ListedUser, "acluser/"},
        {"its access list lets another user write", "acluser", TRenamers::ListedUser, "acluser/"},
        {"its access list lets a group holding other users write", "aclgroup", TRenamers::ListedGroup, "aclgroup/"},
        {"its access list names another user, its mask no write", "aclmasked", TRenamers::None, ""},
        {"its access list lets another user write, with the sticky bit", "aclsticky", TRenamers::None, ""},
        {"its default access list lets another user write what is made", "acldefault", TRenamers::ListedUser, "acldefault/"},
        {"in a folder whose default access list lets another user write", "acldefault/docs", TRenamers::None, ""},
        {"its default access list, with the sticky bit", "acldefaultsticky", TRenamers::ListedUser, "acldefaultsticky/"},
        {"in another user's folder", "theirs/docs", TRenamers::Owner, "theirs/"},
        {"through a link to a folder anyone may write", "closed/toopen", TRenamers::Others, "closed/open/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        const TFolder held = TFolder::Hold(root + QLatin1String(c.Rel));
        ASSERT_TRUE(held.IsOpen());
        const TOpenWay way = OpenWayOf(held);
        EXPECT_EQ(way.By, c.By);
        EXPECT_EQ(way.Folder, c.By == TRenamers::None ? QString() : root + QLatin1String(c.Open));
        if (c.By == TRenamers::ListedUser) {
            EXPECT_EQ(way.User, kOther);
        }
        if (c.By == TRenamers::ListedGroup) {
            EXPECT_EQ(way.Group, shared->gr_gid);
        }
    }
    // Held on a closed way, then moved into a folder anyone may write.
    const TFolder held = TFolder::Hold(root + QStringLiteral("later/docs"));
    EXPECT_FALSE(OpenWayOf(held));
    ASSERT_TRUE(QDir().rename(root + QStringLiteral("later"), root + QStringLiteral("open/later")));
    const TOpenWay moved = OpenWayOf(held);
    EXPECT_EQ(moved.By, TRenamers::Others);
    EXPECT_EQ(moved.Folder, root + QStringLiteral("open/"));
}

// A file the program takes from its own folder as its own: root's, the
// program owner's or the runner's, with one name, written by no one else,
// in a folder where no one else can put another in its place.
TEST_F(SharedFolderTrust, AProgramFileIsTakenOnlyWhereNoOtherUserWroteOrMayReplaceIt)
{
    ASSERT_EQ(ProgramOwner(), 0u) << "the tests' program is root's";
    folder(QStringLiteral("closed"), 0, 0755);
    folder(QStringLiteral("sticky"), 0, 01777);
    folder(QStringLiteral("open"), 0, 0777);
    folder(QStringLiteral("groupw"), 0, 0775, kShared);
    folder(QStringLiteral("rootgroupw"), 0, 0775); // root's group holds root alone
    folder(QStringLiteral("runners"), kRunner, 0755);
    folder(QStringLiteral("theirs"), kOther, 0755);
    folder(QStringLiteral("theirsticky"), kOther, 01777);
    file(QStringLiteral("closed/root.ini"), 0, 0644);
    file(QStringLiteral("closed/linked.ini"), 0, 0644);
    ASSERT_EQ(::link(QFile::encodeName(root + QStringLiteral("closed/linked.ini")).constData(),
                     QFile::encodeName(root + QStringLiteral("closed/second.ini")).constData()),
              0);
    file(QStringLiteral("closed/groupw.ini"), 0, 0664, kShared);
    file(QStringLiteral("closed/rootgroupw.ini"), 0, 0664);
    file(QStringLiteral("closed/otherw.ini"), 0, 0646);
    file(QStringLiteral("closed/theirs.ini"), kOther, 0644);
    link(QStringLiteral("closed/link.ini"), root + QStringLiteral("closed/root.ini"), 0);
    file(QStringLiteral("sticky/runner.ini"), kRunner, 0644);
    file(QStringLiteral("sticky/root.ini"), 0, 0644);
    file(QStringLiteral("sticky/theirs.ini"), kOther, 0644);
    file(QStringLiteral("open/root.ini"), 0, 0644);
    file(QStringLiteral("groupw/root.ini"), 0, 0644);
    file(QStringLiteral("rootgroupw/root.ini"), 0, 0644);
    file(QStringLiteral("runners/runner.ini"), kRunner, 0600);
    file(QStringLiteral("theirs/root.ini"), 0, 0644);
    file(QStringLiteral("theirsticky/root.ini"), 0, 0644);

    const struct {
        const char *Rel;
        TNameRead Read;
    } cases[] = {
        {"closed/root.ini", TNameRead::Read},
        {"sticky/runner.ini", TNameRead::NotProgram},    // anyone may have moved it in
        {"sticky/root.ini", TNameRead::Read},
        {"runners/runner.ini", TNameRead::Read},
        {"closed/linked.ini", TNameRead::SecondName},    // said as a second name
        {"closed/groupw.ini", TNameRead::NotProgram},    // its group may write it
        {"closed/rootgroupw.ini", TNameRead::Read},      // root's own group
        {"rootgroupw/root.ini", TNameRead::Read},
        {"closed/otherw.ini", TNameRead::NotProgram},    // anyone may write it
        {"closed/theirs.ini", TNameRead::NotProgram},    // another user's
        {"sticky/theirs.ini", TNameRead::NotProgram},    // another user's
        {"open/root.ini", TNameRead::NotProgram},        // anyone may put another in its place
        {"groupw/root.ini", TNameRead::NotProgram},      // the folder's group may
        {"theirs/root.ini", TNameRead::NotProgram},      // the folder's owner may
        {"theirsticky/root.ini", TNameRead::NotProgram}, // the folder's owner may, sticky or not
        {"closed/link.ini", TNameRead::Link},
        {"closed/none.ini", TNameRead::Missing},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Rel);
        const QString path = root + QLatin1String(c.Rel);
        const int got = asRunner([&] { return int(OpenFileNoFollow(path, TTrust::ProgramFile).Result()); });
        EXPECT_EQ(got, int(c.Read));
        // Any file at all still reads what stands there.
        if (c.Read == TNameRead::NotProgram) {
            EXPECT_EQ(asRunner([&] { return int(OpenFileNoFollow(path, TTrust::AnyFile).Result()); }), int(TNameRead::Read));
        }
    }
    const TFolderFile theirs = OpenFileNoFollow(root + QStringLiteral("closed/theirs.ini"), TTrust::ProgramFile);
    EXPECT_EQ(theirs.WhyLeft(QStringLiteral("/x/Velmora.ini")),
              VadFormat(Translate(QStringLiteral("NameNotProgram")), {QStringLiteral("/x/Velmora.ini")}));
}

// A group write bit counts where the group has a member besides the owner:
// Debian's private group of each user (daemon's own, root's) is the owner's
// alone; a group with other users in it (nogroup: nobody, sync, _apt) or none
// at all (users) is shared, and told apart. Folders and files as the system
// describes them.
TEST(FileTrustGroups, AGroupWriteBitCountsOnlyWhereTheGroupHoldsAnotherUser)
{
    const group *daemonGroup = ::getgrgid(1);
    const passwd *daemonUser = ::getpwuid(1);
    if (!daemonGroup || !daemonUser || daemonUser->pw_gid != 1 || (daemonGroup->gr_mem && daemonGroup->gr_mem[0]) ||
        !::getgrgid(100) || !::getgrgid(65534) || !::getpwuid(65534))
        GTEST_SKIP() << "the system's groups are not Debian's";
    const struct {
        const char *What;
        uid_t Owner;
        gid_t Group;
        mode_t Mode;
        bool Alone;        // the group is the owner's alone
        TRenamers Renamers; // as root sees the folder
        TRenamers Adders;   // who may make an entry in it: the sticky bit keeps no one out
    } cases[] = {
        {"root's folder, root's group may write", 0, 0, 040775, true, TRenamers::None, TRenamers::None},
        {"root's folder, a group of other users may write", 0, 65534, 040775, false, TRenamers::Group, TRenamers::Group},
        {"root's folder, a group with no member may write", 0, 100, 040775, false, TRenamers::GroupNoMember, TRenamers::GroupNoMember},
        {"root's folder, another user's own group may write", 0, 1, 040775, false, TRenamers::Group, TRenamers::Group},
        {"root's sticky folder, a shared group may write", 0, 65534, 041775, false, TRenamers::None, TRenamers::Group},
        {"root's folder, anyone may write", 0, 0, 040757, true, TRenamers::Others, TRenamers::Others},
        {"root's folder, anyone and a shared group may write", 0, 65534, 040777, false, TRenamers::Others, TRenamers::Others},
        {"root's folder, nobody else may write", 0, 65534, 040755, false, TRenamers::None, TRenamers::None},
        {"daemon's folder, its own group", 1, 1, 040775, true, TRenamers::Owner, TRenamers::Owner}, // daemon is another user than root
        {"daemon's sticky folder", 1, 1, 041777, true, TRenamers::Owner, TRenamers::Owner},      // its owner may, sticky or not
    };
    const QTemporaryDir plain;
    ASSERT_TRUE(plain.isValid());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        struct stat st {};
        st.st_uid = c.Owner;
        st.st_gid = c.Group;
        st.st_mode = c.Mode;
        st.st_nlink = 1;
        EXPECT_EQ(GroupOfOwnerAlone(c.Group, c.Owner), c.Alone);
        if (::geteuid() == 0) {
            EXPECT_EQ(WhoElseMayRename(st), c.Renamers);
            // Such a folder made, judged by what its descriptor tells.
            const QByteArray dir = QFile::encodeName(plain.path() + u'/' + QString::number(&c - cases));
            ASSERT_EQ(::mkdir(dir.constData(), 0700), 0);
            ASSERT_EQ(::chown(dir.constData(), c.Owner, c.Group), 0);
            ASSERT_EQ(::chmod(dir.constData(), c.Mode & 07777), 0);
            const int fd = ::open(dir.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            struct stat held {};
            ASSERT_EQ(::fstat(fd, &held), 0);
            EXPECT_EQ(WhoElseMayRenameAt(fd, held).By, c.Renamers);
            EXPECT_EQ(WhoElseMayAddAt(fd, held).By, c.Adders);
            EXPECT_EQ(OthersMayAddAt(fd), c.Adders != TRenamers::None);
            ::close(fd);
        }
        // A file so is the owner's own exactly where the folder would be.
        st.st_mode = (c.Mode & 07777 & ~S_ISVTX) | S_IFREG;
        if (c.Owner == 0 && ::geteuid() == 0)
            EXPECT_EQ(OwnFileStat(st), !(c.Mode & S_IWOTH) && (c.Alone || !(c.Mode & S_IWGRP)));
    }
}
