#pragma once
// The program's files in folders another user may write (a shared program
// folder's Documents/, tmp/ and Backup/). Each of those folders is opened once
// at the start and held (TFolder); every name in it is written, moved, listed
// and read relative to that descriptor, never by a path looked at before, so
// whatever another user puts at a folder's name or a file's name afterwards
// is never reached. The one writer, the work folders and their sweep, the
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

// ---- folders ----

// A folder open at a descriptor for as long as the object lives. What the
// program does in it goes through the descriptor: At() names it for the
// calls that take a path (SQLite, libzip, QFile), and the system follows the
// descriptor, never the folder's name. Shown() is the name the user knows.
class TFolder {
public:
    TFolder() = default;
    virtual ~TFolder();
    TFolder(TFolder &&Other) noexcept;
    TFolder &operator=(TFolder &&Other) noexcept;
    TFolder(const TFolder &) = delete;
    TFolder &operator=(const TFolder &) = delete;

    // One of the program's own folders at Path: a link at its name is
    // followed only where the link and the folder it leads to are this
    // user's own (the user's Documents moved to a second disk); otherwise it
    // stays closed with LinkRefused(). The folders on the way to it are taken
    // as the system finds them. A folder the user may write but not list (a
    // drop folder) is held as a path alone (O_PATH).
    static TFolder Hold(const QString &Path);
    // A folder the user chose, or one of the user's own standard folders
    // (Downloads, Pictures) or the program's shipped ones: a link anywhere on
    // the way, at its own name too, is followed as the system follows it.
    static TFolder OpenFollowingLinks(const QString &Path);
    // The folder Name in this one, never through a link at Name; OwnOnly:
    // only a folder of this user's.
    TFolder Sub(const QString &Name, bool OwnOnly = false) const;
    // The same folder through a descriptor of its own.
    TFolder Duplicate() const;

    bool IsOpen() const { return FFd >= 0; }
    int Fd() const { return FFd; }
    // errno of an open that failed.
    int Error() const { return FError; }
    // Another user's link stood at the name (Hold).
    bool LinkRefused() const { return FLinkRefused; }
    // Ending with "/"; the name the user is told.
    const QString &Shown() const { return FShown; }
    QString Shown(const QString &Name) const { return FShown + Name; }
    // "/proc/self/fd/N/" (and Name): the folder through its descriptor, for
    // what takes a path. Empty when not open.
    QString At() const;
    QString At(const QString &Name) const;
    // The same for any folder open at DirFd.
    static QString AtFd(int DirFd);
    // The interface's words for a folder that could not be held or opened,
    // naming it; empty when open.
    QString WhyNotOpen() const;

protected:
    friend TFolder FolderAt(const QString &Dir);
    // Takes Fd (-1 with Error) as the folder shown as Shown.
    void take(int Fd, int Error, const QString &Shown);
    // Shown from now on as Shown (the folder moved).
    void rename(const QString &Shown);
    void close();

private:
    int FFd = -1;
    int FError = 0;
    bool FLinkRefused = false;
    QString FShown;
};

// The program folder held for Path (ending with "/"): held (TFolder::Hold) at
// the first call for that path and kept for the whole run; one that was not
// there yet is looked for again at the next call, under the same rule, one
// refused (another user's link at its name) stays refused.
// The documents, temporary and backup folders are held so at the start.
const TFolder &ProgramFolder(const QString &Path);
// ProgramFolder(Path).At(): the program folder through its descriptor, for
// what takes a path; a path through a descriptor already stays as it is.
// Where the folder could not be held, a path that names nothing, so that
// nothing is done through the folder's name.
QString ProgramFolderAt(const QString &Path);
// Whether Path goes through a folder's descriptor ("/proc/self/fd/N/...").
bool IsFdPath(const QString &Path);
// A path through a held folder's descriptor ("/proc/self/fd/N/...") in the
// words the user knows (the folder's Shown() and the rest); any other path
// as it is. For messages.
QString ShownPath(const QString &Path);
// The folder at Dir, named by a path (a folder the options or a script name,
// one the user picked, a shipped one): inside a folder held by ProgramFolder
// (that one too), reached from that held folder, each further folder on the
// way opened without following a link; elsewhere opened as the system finds
// it. Shown as Dir.
TFolder FolderAt(const QString &Dir);
// The folder of the file Path: FolderAt(the path without its last name).
TFolder FolderOfPath(const QString &Path);
// The last name of Path (a trailing "/" ignored).
QString NameOfPath(const QString &Path);

// ---- writing ----

// Writes Data as Name in Folder whole: a new file made in a work folder of
// the writer's beside the name (WriterFolderPrefix, held as THeldFolder holds
// it), flushed to the disk, then renamed onto the name, the folder then
// flushed too. Whatever stands at the name (a link too) is replaced as itself,
// never written through. The new file takes Mode less the umask; where the
// name held a regular file of this user's, that file's permissions within
// Mode (another user's file gives nothing: a shared folder's 0666 file never
// makes the user's new file writable by all). A regular file this user may
// not write is replaced too where the folder lets the name be replaced (the
// new file is this user's). False with errno set and the old entry in place
// otherwise. A writer killed before its rename leaves only its work folder,
// which a later start removes (DropGoneWriteFolders).
bool VadWriteFile(const TFolder &Folder, const QString &Name, const QByteArray &Data, int Mode = 0666);
class THeldFolder;
class TFolderFile;
// VadWriteFile as a stream, for what is too large to hold whole: Open, Write
// as the data comes, then Commit puts it in place; anything else (a failed
// step, Cancel, the end of the writer) leaves the old entry as it was.
// Failures answer false with errno set, also kept in Error().
class TVadFileWriter {
public:
    TVadFileWriter(const TFolder &Folder, const QString &Name, int Mode = 0666);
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
    // The name as the user knows it.
    QString FileName() const;
    // The new file, opened for reading (as TFolderFile opens it), while it is
    // written: once committed it is read through this whatever takes its
    // name later. Not open when the writer is not.
    TFolderFile ReadBack() const;

private:
    bool fail(int Error);
    std::unique_ptr<TFolder> FDir;
    QByteArray FName;
    int FMode;
    int FFd = -1;
    int FError = 0;
    bool FHadFile = false;
    unsigned FOldMode = 0;
    std::unique_ptr<THeldFolder> FWork; // where the new file is made
    QByteArray FTemp;                   // its name there
};
// Makes the new file Name in the folder open at DirFd, never through a link
// and only where nothing stands there (O_EXCL), for writing; Mode less the
// umask. The descriptor, or -1 with errno.
int CreateNewFileAt(int DirFd, const QByteArray &Name, int Mode = 0666);
// The folder Name in the folder open at DirFd, never through a link: for
// reading where the user may list it, else as a path alone (O_PATH), which
// needs no read right (a drop folder is worked in all the same). -1 with errno.
int OpenFolderAt(int DirFd, const QByteArray &Name);
// Renames From in the folder open at FromFd to To in the one open at ToFd only
// where nothing stands at To (EEXIST otherwise): never replacing, never
// copying, a link at either name moved or refused as itself. On a disk
// without the system's no-replace rename, a file goes by a hard link and the
// old name's removal, a folder by a plain rename (which takes no file's or
// link's name).
bool RenameNoReplaceAt(int FromFd, const QByteArray &From, int ToFd, const QByteArray &To);
bool RenameNoReplace(const TFolder &From, const QString &FromName, const TFolder &To, const QString &ToName);
// Moves Name in Folder aside to the first free name beside it (Name + ".bad",
// then ".bad1", ".bad2", ...) by RenameNoReplaceAt: whatever stands at a name
// (a link too, even one that leads nowhere) is stepped over, never replaced
// nor written through. The new name, or empty when the system refused the move.
QString KeepFileAside(const TFolder &Folder, const QString &Name);
// What stands at Name in Folder itself, a link never followed.
enum class TPathKind { None, File, Folder, Link, Other };
TPathKind KindAt(const TFolder &Folder, const QString &Name);
// An exclusive flock on Fd, waited for until Until while another holds it: 0
// once had, else the error (EWOULDBLOCK: another still holds it; any other:
// the disk keeps no flock there).
int FlockUntil(int Fd, const QDeadlineTimer &Until);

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
// Prefix, six random characters and its maker's tag (WorkFolderTag) in Dir
// (one the user may write but not list too), private to this user, marked
// by WorkFolderMark before anything else goes in and held by an flock on the
// mark (open for writing, as a network disk needs) or, where the disk keeps
// no flock, by the mark alone. Removed at the end with all in it, through its
// descriptors (RemoveFolderAt), never by its path.
class THeldFolder : public TFolder {
public:
    THeldFolder(const TFolder &Dir, const QString &Prefix);
    ~THeldFolder() override;
    THeldFolder(THeldFolder &&) = delete;
    THeldFolder &operator=(THeldFolder &&) = delete;

    // The folder it lies in.
    int ParentFd() const { return FParent.Fd(); }
    const TFolder &Parent() const { return FParent; }
    // Its name there.
    const QByteArray &Name() const { return FName; }

private:
    int make(const QString &Prefix);
    void fail(int Error);
    TFolder FParent;
    QByteArray FName;
    int FMarkFd = -1;
};
// What a work folder's name carries after its prefix and six random
// characters: "." and its maker's machine, boot and process, so that an
// empty folder its maker left when killed before the mark went in can be told
// as this program's (a sweep takes it only where the maker is gone).
QByteArray WorkFolderTag();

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
// Patterns (wildcards, each also with a maker's tag after it) and whose
// program is gone: this user's folder holding this user's regular-file mark
// that reads as the program's, whose flock no one holds and whose mark names
// no living program of this machine; where flock fails, only one whose mark
// names this machine and a process that is gone. A mark left empty (its maker
// killed before its lines) tells the same where no one holds it; where flock
// fails, once it is an hour old. A folder left empty and unmarked (its maker
// killed before the mark) goes where its tag names a gone maker of this
// machine. Everything else stays: a folder of another user's or without the
// mark and tag (an empty one too) whatever its name, one whose mark names
// another machine or cannot be read.
void DropGoneWorkFolders(const TFolder &Dir, const QStringList &Patterns);
// Removes from Dir what writers killed before their rename left there.
void DropGoneWriteFolders(const TFolder &Dir);


// ---- reading ----

// Whose file a read takes: any regular file at the name, or only the user's
// own (this user's, under that one name, writable by no one else), for what
// the program takes as the user's own input (the search history, the legacy
// options, a sign-in). A second name (a hard link another user made where the
// system lets anyone link anyone's file) makes it nobody's own.
// ProgramFile: what the program takes from its own folder as its own (its
// configuration, the shipped styles, texts and scripts): root's, the program
// owner's (ProgramOwner) or this user's, under that one name, writable by no
// one else, in a folder of one of them that no one else may write, or that
// keeps others from replacing what is not theirs (sticky).
enum class TTrust { AnyFile, OwnFile, ProgramFile };
// The owner of the running program's executable.
uid_t ProgramOwner();
// What stood at a name that was read or left.
enum class TNameRead {
    Read,       // a regular file, opened
    Missing,    // nothing (or the folder is gone)
    Link,       // a link, never followed
    NotRegular, // a folder, a pipe, a device, a socket
    NotOwn,     // another user's file, or one others may write (OwnFile)
    NotProgram, // one another user wrote or may replace (ProgramFile)
    Failed,     // the system refused (Error() says why)
};

// Name in the folder open at DirFd (AT_FDCWD: Name is a path, its last name
// never followed), opened with Flags (O_RDONLY or O_RDWR; with O_CREAT a new
// file of Mode less the umask is made where nothing stands, and with O_EXCL
// too nothing else is taken) only where a
// regular file stands: what stands at the name is first taken by a path
// descriptor (O_PATH) and looked at, and only a regular file is then opened
// through that descriptor. A link is never followed, and a pipe or a device
// is never opened at all (no one waiting at a pipe is let go, no device is
// touched). The descriptor, or -1 with errno: ELOOP for a link, ENXIO for
// anything else that is no regular file.
int OpenRegularAt(int DirFd, const char *Name, int Flags, int Mode = 0666);

// A regular file opened for reading relative to its folder's descriptor, as
// OpenRegularAt opens it, then checked by fstat on what was opened. What is
// used is read through it, never reopened by name.
class TFolderFile {
public:
    TFolderFile() = default;
    TFolderFile(const TFolder &Folder, const QString &Name, TTrust Trust = TTrust::AnyFile);
    // Name in the folder open at DirFd.
    TFolderFile(int DirFd, const QByteArray &Name, TTrust Trust = TTrust::AnyFile);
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
    bool IsAt(const TFolder &Folder, const QString &Name) const;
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
QList<TFolderEntry> RegularFilesAt(const TFolder &Folder, bool *Listed = nullptr);

// The key of the interface's words for a name left out ("NameIsLink",
// "NameNotRegular", "NameNotOwn", "NameNotProgram": a format naming the file); empty for
// Read, Missing and Failed.
QString WhyLeftKey(TNameRead Result);

// The whole regular file Name in Folder, read as TFolderFile reads, up to
// MaxBytes: Result says what stood there (Read when Data holds it).
TNameRead ReadFolderFile(const TFolder &Folder, const QString &Name, qint64 MaxBytes, QByteArray &Data,
                         TTrust Trust = TTrust::AnyFile);

// A file named by a path (picked in a dialog, named by a script, shipped):
// TFolderFile(FolderOfPath(Path), NameOfPath(Path)): the name itself never
// followed, no pipe waited on, a regular file only.
TFolderFile OpenFileNoFollow(const QString &Path, TTrust Trust = TTrust::AnyFile);
