#pragma once
// The program's files in folders another user may write (a shared program
// folder's Documents/, tmp/ and Backup/): every name there is written, moved,
// listed and read through a folder's descriptor, never by a path looked at
// before. The one writer, the held work folders and their sweep, the
// no-replace rename and the reads that take only what stands at a name
// itself: a link, a pipe or (where the user's own input is asked for)
// another user's file is never read through.
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>

#include <sys/stat.h>

class QDeadlineTimer;
class QFile;

// ---- writing ----

// Writes Data as FileName whole: a new file made in a work folder of the
// writer's beside the name (WriterFolderPrefix, held as THeldFolder holds
// it), flushed to the disk, then renamed onto the name, the folder then
// flushed too. Whatever stands at the name (a link too) is replaced as itself,
// never written through. The new file takes Mode less the umask, or the
// permissions of the regular file it replaces within Mode. A regular file this
// user may not write is replaced too where the folder lets the name be
// replaced (the new file is this user's). False with errno set and the old
// entry in place otherwise. A writer killed before its rename leaves only
// its work folder, which a later start removes (DropGoneWriteFolders).
bool VadWriteFile(const QString &FileName, const QByteArray &Data, int Mode = 0666);
class THeldFolder;
class TFolderFile;
// VadWriteFile as a stream, for what is too large to hold whole: Open, Write
// as the data comes, then Commit puts it in place; anything else (a failed
// step, Cancel, the end of the writer) leaves the old entry as it was.
// Failures answer false with errno set, also kept in Error().
class TVadFileWriter {
public:
    explicit TVadFileWriter(const QString &FileName, int Mode = 0666);
    ~TVadFileWriter();
    TVadFileWriter(const TVadFileWriter &) = delete;
    TVadFileWriter &operator=(const TVadFileWriter &) = delete;

    bool Open();
    bool Write(const char *Data, qint64 Size);
    bool Write(const QByteArray &Data) { return Write(Data.constData(), Data.size()); }
    bool Commit();
    void Cancel();
    bool IsOpen() const { return FFd >= 0; }
    int Error() const { return FError; }
    const QString &FileName() const { return FFileName; }
    // The new file, opened for reading (as TFolderFile opens it), while it is
    // written: once committed it is read through this whatever takes its
    // name later. Not open when the writer is not.
    TFolderFile ReadBack() const;

private:
    bool fail(int Error);
    QString FFileName;
    int FMode;
    int FFd = -1;
    int FError = 0;
    bool FHadFile = false;
    unsigned FOldMode = 0;
    std::unique_ptr<THeldFolder> FWork; // where the new file is made
    QByteArray FTemp;                   // its name there
};
// The folder at Path (through a link at its name only with FollowLink) opened
// for the *at calls: for reading where the user may list it, else as a path
// alone (O_PATH), which needs no read right: a folder the user may write but
// not list (a drop folder) is worked in all the same. -1 with errno otherwise.
int OpenFolderFd(const QString &Path, bool FollowLink = true);
// The folder Name in the folder open at DirFd, the same way, never through a link.
int OpenFolderAt(int DirFd, const QByteArray &Name);
// Renames From in the folder open at FromFd to To in the one open at ToFd only
// where nothing stands at To (EEXIST otherwise): never replacing, never
// copying, a link at either name moved or refused as itself. On a disk
// without the system's no-replace rename, a file goes by a hard link and the
// old name's removal, a folder by a plain rename (which takes no file's or
// link's name).
bool RenameNoReplaceAt(int FromFd, const QByteArray &From, int ToFd, const QByteArray &To);
// The same by paths: each name's folder opened (through links on the way), the
// names themselves never followed.
bool RenameNoReplace(const QString &From, const QString &To);
// Moves FileName aside to the first free name beside it (FileName + ".bad",
// then ".bad1", ".bad2", ...) by RenameNoReplaceAt: whatever stands at a name
// (a link too, even one that leads nowhere) is stepped over, never replaced
// nor written through. The new path, or empty when the system refused the move.
QString KeepFileAside(const QString &FileName);
// What stands at Path once a link is followed: nothing (a link to nothing too),
// a regular file, a folder, or anything else (a pipe, a device, a socket).
enum class TPathKind { None, File, Folder, Other };
TPathKind PathKind(const QString &Path);
// The regular file at Path (or, with FollowLink, the one a link there leads to)
// opened read-only: checked before opening, so a device is never opened nor a
// pipe waited on, and again on what was opened. -1 otherwise, errno set (0 when
// something other than a regular file stands there).
int OpenRegularFd(const QString &Path, bool FollowLink = true);
// OpenRegularFd into File. False with Why (the system's words, or "Not a
// regular file") otherwise.
bool OpenRegularFile(QFile &File, const QString &Path, QString &Why);
// An exclusive flock on Fd, waited for until Until while another holds it: 0
// once had, else the error (EWOULDBLOCK: another still holds it; any other:
// the disk keeps no flock there).
int FlockUntil(int Fd, const QDeadlineTimer &Until);
// The folder at Path (through a link there only with FollowLink) opened and
// held by FlockUntil: its descriptor, or -1 with errno (EWOULDBLOCK: another
// holds it). Opened: whether the folder could be opened at all.
int HoldFolderFd(const QString &Path, const QDeadlineTimer &Until, bool FollowLink = true, bool *Opened = nullptr);

// ---- holders and work folders ----

// What a program that holds a lock file or a work folder writes in it, a line
// each: its process number, program, host name, machine id and boot id.
QByteArray HolderLines();
// Those lines as read back.
struct THolder {
    qint64 Pid = 0;
    QString App;
    QString Host;
    QByteArray MachineId;
    QByteArray BootId;
    // Of this machine: known by its machine id, or, in lines without one, by
    // its host name (none named: this machine).
    bool ThisMachine() const;
    // Of this machine and this boot, its process alive and still the program
    // named (another user's process, which cannot be looked at, counts as it).
    bool Alive() const;
};
THolder ReadHolder(const QByteArray &Lines);

// The file inside a work folder that marks it as this program's: a first line
// that says so, then its holder's lines.
inline constexpr char WorkFolderMark[] = ".velmora-work";
// The writer's work folders, beside the files it writes.
inline constexpr char WriterFolderPrefix[] = ".velmora-write.";

// A folder of this program's own making that lives as long as the object:
// Prefix and six random characters in Dir (ending with "/"; one the user may
// write but not list too), private to this user, marked by WorkFolderMark
// before anything else goes in and held by an flock on the mark (open for
// writing, as a network disk needs) or, where the disk keeps no flock, by the
// mark alone. Removed at the end with all in it, through its descriptors
// (RemoveFolderAt), never by its path.
class THeldFolder {
public:
    THeldFolder(const QString &Dir, const QString &Prefix);
    ~THeldFolder();
    THeldFolder(const THeldFolder &) = delete;
    THeldFolder &operator=(const THeldFolder &) = delete;

    // False when the folder could not be made or marked; Error (also errno
    // right after the constructor) says why.
    bool IsValid() const { return FFd >= 0; }
    int Error() const { return FError; }
    // The folder, ending with "/"; empty when not valid.
    const QString &Path() const { return FPath; }
    // The folder through its descriptor (/proc/self/fd/N/), for what takes a
    // path (SQLite, libzip): the system follows the descriptor, so a folder
    // put at the name meanwhile is never reached. Empty when not valid.
    QString FdPath() const;
    // The folder and the one it lies in, open.
    int Fd() const { return FFd; }
    int ParentFd() const { return FParentFd; }

private:
    int make(const QString &Dir, const QString &Prefix);
    void fail(int Error);
    QString FPath;
    QByteArray FName;
    int FParentFd = -1;
    int FFd = -1;
    int FMarkFd = -1;
    int FError = 0;
};

// Removes the folder open at Fd, named Name in the folder open at ParentFd,
// with all in it: each entry unlinked relative to Fd, a subfolder (on the
// same disk) entered by openat without following a link and removed the same
// way, then its mark once nothing else is left (a folder that could not be
// emptied keeps it), then Name removed while it still is that folder. No path
// is followed: a link swapped in for any of them is removed as itself, never
// what it leads to. True when the folder is gone.
bool RemoveFolderAt(int ParentFd, const QByteArray &Name, int Fd);
// Entries moved into place from a folder of the program's own as one, by
// descriptor and never copied. The caller sets aside whatever stands at a
// name (SetAside), moves the new entry in (renameat, which replaces a link
// at the name as itself) and notes it (Added); Undo then takes the new
// entries away and puts the old ones back, the last first. The folders open
// at the DirFd given stay open until Undo or the end of the object.
class TPlaceUndo {
public:
    // KeepFd: a private folder where the entries set aside wait.
    explicit TPlaceUndo(int KeepFd) : FKeepFd(KeepFd) {}
    // Moves whatever stands at Name in the folder open at DirFd (a link as
    // itself) into the keep folder; true also when nothing stands there.
    bool SetAside(int DirFd, const QByteArray &Name);
    // Name in the folder open at DirFd is new (a folder with Folder).
    void Added(int DirFd, const QByteArray &Name, bool Folder = false);
    // The names of the old entries that could not be put back; empty when
    // all stands as it did.
    QList<QByteArray> Undo();

private:
    struct TStep {
        int DirFd;
        QByteArray Name;
        QByteArray Kept; // empty: a new entry
        bool Folder;
    };
    int FKeepFd;
    int FKept = 0;
    QList<TStep> FSteps;
};
// Removes from Dir the work folders (THeldFolder) whose names match one of
// Patterns (wildcards) and whose program is gone: this user's folder holding
// this user's regular-file mark that reads as the program's, whose flock no
// one holds and whose mark names no living program of this machine; where
// flock fails, only one whose mark names this machine and a process that is
// gone. A mark left empty (its maker killed before its lines) tells the same
// where no one holds it; where flock fails, once it is an hour old. Everything
// else stays: a folder of another user's or without the mark (an empty one
// too) whatever its name, one whose mark names another machine or cannot be
// read. A link at Dir's own name is followed only where it and the folder it
// leads to are this user's.
void DropGoneWorkFolders(const QString &Dir, const QStringList &Patterns);
// Removes from Dir what writers killed before their rename left there.
void DropGoneWriteFolders(const QString &Dir);


// ---- reading ----

// Whose file a read takes: any regular file at the name, or only the user's
// own (this user's, writable by no one else), for what the program takes as
// the user's own input (the search history, the legacy options, a sign-in).
enum class TTrust { AnyFile, OwnFile };
// What stood at a name that was read or left.
enum class TNameRead {
    Read,       // a regular file, opened
    Missing,    // nothing (or the folder is gone)
    Link,       // a link, never followed
    NotRegular, // a folder, a pipe, a device, a socket
    NotOwn,     // another user's file, or one others may write (OwnFile)
    Failed,     // the system refused (Error() says why)
};

// A regular file opened for reading relative to its folder's descriptor:
// O_NOFOLLOW and O_NONBLOCK (a pipe is never waited on), then checked by
// fstat on what was opened. What is used is read through it, never reopened
// by name.
class TFolderFile {
public:
    TFolderFile() = default;
    // Name in the folder open at DirFd.
    TFolderFile(int DirFd, const QByteArray &Name, TTrust Trust = TTrust::AnyFile);
    // The file at Path: its folder opened (a link on the way to it followed,
    // as a user's folder may be one), the name itself never followed.
    explicit TFolderFile(const QString &Path, TTrust Trust = TTrust::AnyFile);
    ~TFolderFile();
    TFolderFile(TFolderFile &&Other) noexcept;
    TFolderFile &operator=(TFolderFile &&Other) noexcept;
    TFolderFile(const TFolderFile &) = delete;
    TFolderFile &operator=(const TFolderFile &) = delete;

    bool IsOpen() const { return FFd >= 0; }
    int Fd() const { return FFd; }
    TNameRead Result() const { return FResult; }
    // errno of a Failed open.
    int Error() const { return FError; }
    const struct stat &Stat() const { return FStat; }
    qint64 Size() const { return qint64(FStat.st_size); }
    // Whether the file at DirFd's Name is still the one opened (a name
    // renamed over since is not).
    bool IsAt(int DirFd, const QByteArray &Name) const;
    // The whole file from its start, at most MaxBytes (false with EFBIG past
    // it, or with the system's error).
    bool ReadAll(QByteArray &Data, qint64 MaxBytes);
    // File reads a duplicate of the descriptor (blocking, from the start).
    bool OpenQFile(QFile &File) const;
    // The same file through a duplicate of the descriptor; not open when
    // this is not or the system refuses.
    TFolderFile Duplicate() const;
    // The descriptor, now the caller's.
    int Release();
    // The interface's words for a name left out (Link, NotRegular, NotOwn,
    // Failed, naming Path); empty for Read and Missing.
    QString WhyLeft(const QString &Path) const;

private:
    void open(int DirFd, const QByteArray &Name, TTrust Trust);
    int FFd = -1;
    TNameRead FResult = TNameRead::Missing;
    int FError = 0;
    struct stat FStat {};
};

// A regular file of a folder as a listing found it: its name and what lstat
// said of it, to tell later whether the name still holds that file.
struct TFolderEntry {
    QByteArray Name;
    struct stat Stat {};
    // Whether Name in the folder open at DirFd is still this file.
    bool IsAt(int DirFd) const;
};
// The regular files of the folder open at DirFd (a link, a folder, a pipe
// left out, whatever it leads to), in no order. Listed, when given, says
// whether the folder could be read at all.
QList<TFolderEntry> RegularFilesAt(int DirFd, bool *Listed = nullptr);

// The key of the interface's words for a name left out ("NameIsLink",
// "NameNotRegular", "NameNotOwn": a format naming the file); empty for
// Read, Missing and Failed.
QString WhyLeftKey(TNameRead Result);

// The whole regular file at Path, read as TFolderFile reads, up to MaxBytes:
// Result says what stood there (Read when Data holds it).
TNameRead ReadFolderFile(const QString &Path, qint64 MaxBytes, QByteArray &Data, TTrust Trust = TTrust::AnyFile);
