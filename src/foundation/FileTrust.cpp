#include "foundation/FileTrust.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMutex>

#include <acl/libacl.h>
#include <sys/acl.h>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

uid_t ProgramOwner()
{
    static const uid_t owner = [] {
        struct stat st {};
        // Unknown: only root and the user count.
        return ::stat("/proc/self/exe", &st) == 0 ? st.st_uid : uid_t(0);
    }();
    return owner;
}

QString UserName(uid_t Uid)
{
    std::vector<char> buf(16384);
    passwd pw {};
    passwd *found = nullptr;
    return ::getpwuid_r(Uid, &pw, buf.data(), buf.size(), &found) == 0 && found ? QString::fromLocal8Bit(pw.pw_name)
                                                                                  : QString::number(Uid);
}

QString GroupName(gid_t Gid)
{
    std::vector<char> buf(16384);
    group gr {};
    group *found = nullptr;
    return ::getgrgid_r(Gid, &gr, buf.data(), buf.size(), &found) == 0 && found ? QString::fromLocal8Bit(gr.gr_name)
                                                                                 : QString::number(Gid);
}

bool OwnStep(uid_t Owner)
{
    return Owner == 0 || Owner == ::geteuid();
}

namespace {
// The users in group Gid: those it lists and those whose first group it is
// (a listed name no user has counts as a user of its own, -1). Asked at
// every start of every folder and file: the answer for the run.
QList<uid_t> groupMembers(gid_t Gid)
{
    static QMutex lock;
    static QHash<gid_t, QList<uid_t>> known;
    {
        QMutexLocker l(&lock);
        const auto it = known.constFind(Gid);
        if (it != known.constEnd())
            return *it;
    }
    QList<uid_t> members;
    std::vector<char> buf(16384);
    group gr {};
    group *found = nullptr;
    while (::getgrgid_r(Gid, &gr, buf.data(), buf.size(), &found) == ERANGE && buf.size() < (1u << 24))
        buf.resize(buf.size() * 2);
    if (found)
        for (char **m = gr.gr_mem; m && *m; ++m) {
            passwd pw {};
            passwd *user = nullptr;
            std::vector<char> pbuf(16384);
            members << (::getpwnam_r(*m, &pw, pbuf.data(), pbuf.size(), &user) == 0 && user ? user->pw_uid : uid_t(-1));
        }
    {
        // getpwent is not reentrant, hence the lock.
        static QMutex walk;
        QMutexLocker w(&walk);
        ::setpwent();
        while (const passwd *p = ::getpwent())
            if (p->pw_gid == Gid && !members.contains(p->pw_uid))
                members << p->pw_uid;
        ::endpwent();
    }
    QMutexLocker l(&lock);
    known.insert(Gid, members);
    return members;
}

// What group Gid holds besides the users Them: no one else (Them), another
// user (Others), or no user at all (NoOne).
enum class TGroupHolds { Them, Others, NoOne };
TGroupHolds groupHolds(gid_t Gid, std::initializer_list<uid_t> Them)
{
    const QList<uid_t> members = groupMembers(Gid);
    if (members.isEmpty())
        return TGroupHolds::NoOne;
    for (const uid_t m : members)
        if (std::find(Them.begin(), Them.end(), m) == Them.end())
            return TGroupHolds::Others;
    return TGroupHolds::Them;
}

// Who a group's write lets in: no one else, or the group as it holds them.
TRenamers groupWriters(gid_t Gid, uid_t Owner)
{
    switch (groupHolds(Gid, {Owner, ::geteuid(), uid_t(0)})) {
    case TGroupHolds::Them:
        return TRenamers::None;
    case TGroupHolds::NoOne:
        return TRenamers::GroupNoMember;
    default:
        return TRenamers::Group;
    }
}

// Whom the access list of Type of the folder open at Fd lets write: others,
// its group, or a user or group it names, through its mask. Read is false
// where the system keeps no such list there (or it cannot be read).
struct TAclWriter {
    bool Read = false;
    TRenamer Writer;
};
TAclWriter aclWriter(int Fd, acl_type_t Type, const struct stat &Folder)
{
    TAclWriter w;
    // A path descriptor has no extended attributes of its own; its
    // /proc/self/fd name reaches the folder itself.
    const QByteArray at = "/proc/self/fd/" + QByteArray::number(Fd);
    acl_t acl = ::acl_get_file(at.constData(), Type);
    if (!acl)
        return w;
    w.Read = true;
    const auto writes = [](acl_entry_t E) {
        acl_permset_t p = nullptr;
        return ::acl_get_permset(E, &p) == 0 && ::acl_get_perm(p, ACL_WRITE) == 1;
    };
    bool maskWrites = true; // a list without a mask names no one
    acl_entry_t e = nullptr;
    for (int r = ::acl_get_entry(acl, ACL_FIRST_ENTRY, &e); r == 1; r = ::acl_get_entry(acl, ACL_NEXT_ENTRY, &e)) {
        acl_tag_t tag = ACL_UNDEFINED_TAG;
        if (::acl_get_tag_type(e, &tag) == 0 && tag == ACL_MASK)
            maskWrites = writes(e);
    }
    // The first found in the order of the mode's words: others, the
    // group, a named user, a named group.
    TRenamer found[4];
    for (int r = ::acl_get_entry(acl, ACL_FIRST_ENTRY, &e); r == 1; r = ::acl_get_entry(acl, ACL_NEXT_ENTRY, &e)) {
        acl_tag_t tag = ACL_UNDEFINED_TAG;
        if (::acl_get_tag_type(e, &tag) != 0 || !writes(e))
            continue;
        if (tag == ACL_OTHER) {
            found[0].By = TRenamers::Others;
        } else if (tag == ACL_GROUP_OBJ && maskWrites && Type == ACL_TYPE_ACCESS) {
            // What is made in the folder takes the maker's group, not this one.
            found[1].By = groupWriters(Folder.st_gid, Folder.st_uid);
            found[1].Group = Folder.st_gid;
        } else if ((tag == ACL_USER || tag == ACL_GROUP) && maskWrites) {
            void *q = ::acl_get_qualifier(e);
            if (!q)
                continue;
            const unsigned id = tag == ACL_USER ? unsigned(*static_cast<uid_t *>(q)) : unsigned(*static_cast<gid_t *>(q));
            ::acl_free(q);
            const bool other = tag == ACL_USER ? !(OwnStep(uid_t(id)) || uid_t(id) == Folder.st_uid)
                                               : groupWriters(gid_t(id), Folder.st_uid) != TRenamers::None;
            TRenamer &f = found[tag == ACL_USER ? 2 : 3];
            if (other && f.By == TRenamers::None) {
                f.By = tag == ACL_USER ? TRenamers::ListedUser : TRenamers::ListedGroup;
                (tag == ACL_USER ? f.User : f.Group) = id;
            }
        }
    }
    ::acl_free(acl);
    for (const TRenamer &f : found)
        if (f) {
            w.Writer = f;
            w.Writer.ByDefaultList = Type == ACL_TYPE_DEFAULT;
            break;
        }
    return w;
}
} // namespace

bool GroupOfOwnerAlone(gid_t Gid, uid_t Owner)
{
    return groupHolds(Gid, {Owner}) == TGroupHolds::Them;
}

bool OthersMayWrite(const struct stat &St)
{
    if (St.st_mode & S_IWOTH)
        return true;
    return (St.st_mode & S_IWGRP) && !GroupOfOwnerAlone(St.st_gid, St.st_uid);
}

namespace {
// Whom the mode bits let write a folder besides its owner.
TRenamers modeWriters(const struct stat &Folder)
{
    if (Folder.st_mode & S_IWOTH)
        return TRenamers::Others;
    return (Folder.st_mode & S_IWGRP) ? groupWriters(Folder.st_gid, Folder.st_uid) : TRenamers::None;
}
} // namespace

TRenamers WhoElseMayRename(const struct stat &Folder)
{
    if (!OwnStep(Folder.st_uid))
        return TRenamers::Owner;
    return (Folder.st_mode & S_ISVTX) ? TRenamers::None : modeWriters(Folder);
}

TRenamers WhoElseMayAdd(const struct stat &Folder)
{
    return OwnStep(Folder.st_uid) ? modeWriters(Folder) : TRenamers::Owner;
}

namespace {
TRenamer whoElseMayWriteAt(int Fd, const struct stat &Folder, TJudged What, bool StickyKeepsOut)
{
    TRenamer r;
    if (!OwnStep(Folder.st_uid)) {
        r.By = TRenamers::Owner;
        r.User = Folder.st_uid;
        return r;
    }
    // Whoever may write the folder (while it lacks the sticky bit, where
    // that keeps them out), by its access list where it has one (its group
    // bits are then the mask).
    if (What != TJudged::Made && !(StickyKeepsOut && (Folder.st_mode & S_ISVTX))) {
        const TAclWriter access = aclWriter(Fd, ACL_TYPE_ACCESS, Folder);
        r = access.Writer;
        if (!access.Read) {
            r = TRenamer();
            r.By = modeWriters(Folder);
            r.Group = Folder.st_gid;
        }
        if (r)
            return r;
    }
    if (What == TJudged::Holds)
        return TRenamer();
    // Whoever the default list lets write what is made in it.
    return aclWriter(Fd, ACL_TYPE_DEFAULT, Folder).Writer;
}
} // namespace

TRenamer WhoElseMayRenameAt(int Fd, const struct stat &Folder, TJudged What)
{
    return whoElseMayWriteAt(Fd, Folder, What, true);
}

TRenamer WhoElseMayAddAt(int Fd, const struct stat &Folder, TJudged What)
{
    return whoElseMayWriteAt(Fd, Folder, What, false);
}

bool OwnFileStat(const struct stat &File)
{
    return OwnStep(File.st_uid) && !OthersMayWrite(File) && File.st_nlink <= 1;
}

namespace {
bool programSide(uid_t Owner)
{
    return Owner == 0 || Owner == ProgramOwner() || Owner == ::geteuid();
}
} // namespace

bool ProgramOwnFile(int DirFd, const struct stat &File)
{
    if (!programSide(File.st_uid) || OthersMayWrite(File) || File.st_nlink != 1)
        return false;
    struct stat dir {};
    if (::fstat(DirFd, &dir) != 0 || !programSide(dir.st_uid))
        return false;
    if (!OthersMayWrite(dir))
        return true;
    // In a folder others may write, only the sticky bit keeps them from
    // renaming another's file away and putting theirs in its place; and
    // anyone may move in there a file of the user's from wherever the user
    // left it, so only root's and the program owner's count.
    return (dir.st_mode & S_ISVTX) && (File.st_uid == 0 || File.st_uid == ProgramOwner());
}

QString WhyLeftKey(TNameRead Result)
{
    switch (Result) {
    case TNameRead::Link:
        return QStringLiteral("NameIsLink");
    case TNameRead::NotRegular:
        return QStringLiteral("NameNotRegular");
    case TNameRead::NotOwn:
        return QStringLiteral("NameNotOwn");
    case TNameRead::NotProgram:
        return QStringLiteral("NameNotProgram");
    case TNameRead::SecondName:
        return QStringLiteral("DBFileSecondName");
    default:
        return QString();
    }
}

bool OthersMayRenameAt(int Fd)
{
    struct stat st {};
    return ::fstat(Fd, &st) != 0 || bool(WhoElseMayRenameAt(Fd, st));
}

bool OthersMayAddAt(int Fd)
{
    struct stat st {};
    return ::fstat(Fd, &st) != 0 || bool(WhoElseMayAddAt(Fd, st));
}
