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
    // In a folder others may write, only the sticky bit keeps them from
    // renaming another's file away and putting theirs in its place.
    return !(dir.st_mode & (S_IWGRP | S_IWOTH)) || (dir.st_mode & S_ISVTX);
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
