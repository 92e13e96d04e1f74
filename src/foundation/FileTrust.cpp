#include "foundation/FileTrust.h"

#include <unistd.h>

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

bool OthersMayRename(const struct stat &Folder)
{
    if (!OwnStep(Folder.st_uid))
        return true;
    return (Folder.st_mode & (S_IWGRP | S_IWOTH)) && !(Folder.st_mode & S_ISVTX);
}

bool OwnFileStat(const struct stat &File)
{
    return File.st_uid == ::geteuid() && !(File.st_mode & (S_IWGRP | S_IWOTH)) && File.st_nlink <= 1;
}

namespace {
bool programSide(uid_t Owner)
{
    return Owner == 0 || Owner == ProgramOwner() || Owner == ::geteuid();
}
} // namespace

bool ProgramOwnFile(int DirFd, const struct stat &File)
{
    if (!programSide(File.st_uid) || (File.st_mode & (S_IWGRP | S_IWOTH)) || File.st_nlink != 1)
        return false;
    struct stat dir {};
    if (::fstat(DirFd, &dir) != 0 || !programSide(dir.st_uid))
        return false;
    if (!(dir.st_mode & (S_IWGRP | S_IWOTH)))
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
    default:
        return QString();
    }
}
