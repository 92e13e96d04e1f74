#pragma once
// Who may have written a file: the rules the reads and the link walk decide by.
#include <QtCore/QString>

#include <sys/stat.h>
#include <sys/types.h>

// Whose file a read takes: any regular file at the name, or only the user's
// own (this user's, under that one name, writable by no one else), for what
// the program takes as the user's own input (the search history, the legacy
// options, a sign-in). A second name (a hard link another user made where the
// system lets anyone link anyone's file) makes it nobody's own.
// ProgramFile: what the program takes from its own folder as its own (its
// configuration, the shipped styles, texts and scripts): root's, the program
// owner's (ProgramOwner) or this user's, under that one name, writable by no
// one else, in a folder of one of them that no one else may write; in one
// that others may write but that keeps them from replacing what is not
// theirs (sticky), only root's or the program owner's: anyone may move a
// file of the user's in there.
enum class TTrust { AnyFile, OwnFile, ProgramFile };
// The owner of the running program's executable.
uid_t ProgramOwner();
// The name of the user Uid and of the group Gid, for messages; the number
// where the system knows none.
QString UserName(uid_t Uid);
QString GroupName(gid_t Gid);
// What stood at a name that was read or left.
enum class TNameRead {
    Read,       // a regular file, opened
    Missing,    // nothing (or the folder is gone)
    Link,       // a link, never followed
    NotRegular, // a folder, a pipe, a device, a socket
    NotOwn,     // another user's file, or one others may write (OwnFile)
    NotProgram, // one another user wrote or may replace (ProgramFile)
    SecondName, // one of those otherwise, but with a second name (a hard link)
    Failed,     // the system refused (Error() says why)
};

// The key of the interface's words for a name left out ("NameIsLink",
// "NameNotRegular", "NameNotOwn", "NameNotProgram", "DBFileSecondName": a
// format naming the file); empty for Read, Missing and Failed.
QString WhyLeftKey(TNameRead Result);

// Whether an entry of Owner may stand on the way a link of this user's leads:
// this user's own or root's. Another user's folder or link on the way could
// turn the rest of the way wherever that user likes.
bool OwnStep(uid_t Owner);
// Whether the group Gid holds no one but the user Owner: the private group
// Debian gives each user (a umask of 002 makes that user's folders 0775), as
// Debian's OpenSSH judges group-writable files. A group with no member, or
// with any other, is shared.
bool GroupOfOwnerAlone(gid_t Gid, uid_t Owner);
// Whether anyone but the owner may write what St describes: others, or a
// group that is not the owner's alone.
bool OthersMayWrite(const struct stat &St);
// Who besides this user and root may rename or replace what lies in a
// folder: None; its owner (it is neither this user's nor root's); others,
// or its group, who may write it while it lacks the sticky bit: a group
// that holds a user besides the folder's owner and this user (Group), or
// one with no member at all (GroupNoMember: whoever is given it later, or a
// program that runs with it, may write). A group of the folder's owner or
// this user alone (a private group) is theirs. ListedUser and ListedGroup:
// a user or group the folder's access list (POSIX ACL) names with write,
// through its mask, while it lacks the sticky bit; or that its default
// list lets write what is made in it, sticky or not.
enum class TRenamers { None, Owner, Others, Group, GroupNoMember, ListedUser, ListedGroup };
// Who else may rename or replace what a folder holds, and by what.
struct TRenamer {
    TRenamers By = TRenamers::None;
    uid_t User = 0;  // Owner, ListedUser
    gid_t Group = 0; // Group, GroupNoMember, ListedGroup
    // By the folder's default access list: what is made in it.
    bool ByDefaultList = false;
    explicit operator bool() const { return By != TRenamers::None; }
};
// By the mode bits alone.
TRenamers WhoElseMayRename(const struct stat &Folder);
// Who else may make an entry in it, by the mode bits alone (the sticky bit
// keeps no one out).
TRenamers WhoElseMayAdd(const struct stat &Folder);
// What of a folder is judged: what it holds, that and what is made in it
// (its default access list too), or only what is made in it.
enum class TJudged { Holds, HoldsAndMade, Made };
// The folder open at Fd (a path descriptor too) that Folder describes, its
// access list counted.
TRenamer WhoElseMayRenameAt(int Fd, const struct stat &Folder, TJudged What = TJudged::Holds);
// Whether another user may rename or replace what lies in the folder open
// at Fd (WhoElseMayRenameAt is not None, its access list counted); a folder
// that cannot be looked at counts as one they may.
bool OthersMayRenameAt(int Fd);
// Who besides this user and root may make an entry in a folder: as
// WhoElseMayRenameAt, but the sticky bit keeps no one out (it only keeps
// others from renaming what is not theirs; a name still free may be taken).
TRenamer WhoElseMayAddAt(int Fd, const struct stat &Folder, TJudged What = TJudged::Holds);
// Whether another user may make an entry in the folder open at Fd; a folder
// that cannot be looked at counts as one they may.
bool OthersMayAddAt(int Fd);
// The user's own file (TTrust::OwnFile): this user's or root's, under that
// one name, writable by no one else.
bool OwnFileStat(const struct stat &File);
// File, open in the folder open at DirFd, is the program's own
// (TTrust::ProgramFile): no one but root, the program's owner and the user
// wrote it, may write it or put another at its name; in a sticky folder
// others may write, root's or the program owner's only.
bool ProgramOwnFile(int DirFd, const struct stat &File);
// Two stats of one file (device and inode).
inline bool SameEntry(const struct stat &A, const struct stat &B)
{
    return A.st_dev == B.st_dev && A.st_ino == B.st_ino;
}
