#include "foundation/FileTrust.h"

#include <QtCore/QHash>
#include <QtCore/QMutex>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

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


bool OwnStep(uid_t Owner)
{
    return Owner == 0 || Owner == ::geteuid();
}

namespace {
// Whether Owner is the one member of group Gid: no listed member but Owner,
// no other user with it as first group, and Owner in it one way or the other.
// An unknown group or owner is shared.
bool groupOfOwnerAlone(gid_t Gid, uid_t Owner)
{
    std::vector<char> buf(16384);
    group gr {};
    group *found = nullptr;
    while (::getgrgid_r(Gid, &gr, buf.data(), buf.size(), &found) == ERANGE && buf.size() < (1u << 24))
        buf.resize(buf.size() * 2);
    if (!found)
        return false;
    passwd pw {};
    passwd *owner = nullptr;
    std::vector<char> pbuf(16384);
    if (::getpwuid_r(Owner, &pw, pbuf.data(), pbuf.size(), &owner) != 0 || !owner)
        return false;
    for (char **m = gr.gr_mem; m && *m; ++m)
        if (std::strcmp(*m, pw.pw_name) != 0)
            return false;
    int members = gr.gr_mem && gr.gr_mem[0] ? 1 : 0;
    // Users whose first group it is; getpwent is not reentrant, hence the lock.
    static QMutex walk;
    QMutexLocker lock(&walk);
    ::setpwent();
    while (const passwd *p = ::getpwent())
        if (p->pw_gid == Gid) {
            if (p->pw_uid != Owner) {
                ::endpwent();
                return false;
            }
            ++members;
        }
    ::endpwent();
    return members > 0;
}
} // namespace

bool GroupOfOwnerAlone(gid_t Gid, uid_t Owner)
{
    // Asked at every start of every folder and file: the answer for the run.
    static QMutex lock;
    static QHash<quint64, bool> known;
    const quint64 key = (quint64(Gid) << 32) | quint64(Owner);
    {
        QMutexLocker l(&lock);
        const auto it = known.constFind(key);
        if (it != known.constEnd())
            return *it;
    }
    const bool alone = groupOfOwnerAlone(Gid, Owner);
    QMutexLocker l(&lock);
    known.insert(key, alone);
    return alone;
}

bool OthersMayWrite(const struct stat &St)
{
    if (St.st_mode & S_IWOTH)
        return true;
    return (St.st_mode & S_IWGRP) && !GroupOfOwnerAlone(St.st_gid, St.st_uid);
}

TRenamers WhoElseMayRename(const struct stat &Folder)
{
    if (!OwnStep(Folder.st_uid))
        return TRenamers::Owner;
    if (!OthersMayWrite(Folder) || (Folder.st_mode & S_ISVTX))
        return TRenamers::None;
    return (Folder.st_mode & S_IWOTH) ? TRenamers::Others : TRenamers::Group;
}

bool OthersMayRename(const struct stat &Folder)
{
    return WhoElseMayRename(Folder) != TRenamers::None;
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
