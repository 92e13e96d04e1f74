#pragma once
// The program's folders in places another user may write (a shared program
// folder's Documents/, tmp/ and Backup/). Each of those folders is opened once
// at the start and held (TFolder); every name in it is written, moved, listed
// and read relative to that descriptor, never by a path looked at before, so
// whatever another user puts at a folder's name afterwards is never reached.
// A link at a program folder's name is walked one name at a time.
#include "foundation/FileTrust.h"
#include "foundation/ProgramNames.h"
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>

// A name shown to the user (a folder's, a file's): words for a message, never
// a path. No file call takes it; what needs a file takes the held folder and
// a name.
class TShownName {
public:
    TShownName() = default;
    explicit TShownName(const QString &Words) : FWords(Words) {}
    // The text for a message, in the system's separators.
    QString Words() const;
    bool IsEmpty() const { return FWords.isEmpty(); }
    friend bool operator==(const TShownName &, const TShownName &) = default;

private:
    friend class TFolder;
    QString FWords;
};

// A folder open at a descriptor for as long as the object lives. What the
// program does in it goes through the descriptor: At() names it for the
// calls that take a path (SQLite, libzip, QFile), and the system follows the
// descriptor, never the folder's name. Shown() is the name the user knows,
// words only.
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
    // Held through the user's own link at the name (Hold).
    bool ThroughLink() const { return FThroughLink; }
    // With LinkRefused(): the folder on the link's way where others may
    // rename entries (ending with "/"), else empty.
    const QString &LinkWayOpen() const { return FLinkWayOpen; }
    // Ending with "/"; the name the user is told.
    TShownName Shown() const { return TShownName(FShown); }
    TShownName Shown(const QString &Name) const { return TShownName(FShown + Name); }
    // "/proc/self/fd/N/" (and Name): the folder through its descriptor, for
    // what takes a path. Empty when not open.
    QString At() const;
    QString At(const QString &Name) const;
    // The same for any folder open at DirFd.
    static QString AtFd(int DirFd);
    // The start's rule kept it closed (RefuseProgramFolder): another user
    // may change it.
    bool Refused() const { return bool(FWhyRefused); }
    // The interface's words for a folder that could not be held or opened,
    // naming it; empty when open. As the key of the words and their values,
    // for what says it later, in the language of that moment (a folder the
    // start's rule refused has its own words: no key).
    QString WhyNotOpen() const;
    QString WhyNotOpenKey() const;
    QStringList WhyNotOpenArgs() const;

protected:
    friend TFolder FolderAt(const QString &Dir);
    friend TFolder MakeOwnFolder(const QString &Path, mode_t Mode);
    friend const TFolder &ProgramFolder(const QString &Path);
    friend void RefuseProgramFolder(const QString &Path, std::function<QString()> Why);
    // Takes Fd (-1 with Error) as the folder shown as Shown.
    void take(int Fd, int Error, const QString &Shown);
    void take(int Fd, int Error, const TShownName &Shown);
    // Shown from now on as Shown (the folder moved).
    void rename(const QString &Shown);
    void rename(const TShownName &Shown) { rename(Shown.FWords); }
    void close();

private:
    int FFd = -1;
    int FError = 0;
    bool FLinkRefused = false;
    bool FThroughLink = false;
    QString FLinkWayOpen;
    QString FShown;
    std::function<QString()> FWhyRefused;
};

// The program folder held for Path (ending with "/"): held (TFolder::Hold) at
// the first call for that path and kept for the whole run; one that was not
// there yet is looked for again at the next call, under the same rule, one
// refused (another user's link at its name) stays refused.
// The documents, temporary and backup folders are held so at the start.
const TFolder &ProgramFolder(const QString &Path);
// Path (ending with "/") is not to be used: ProgramFolder(Path) is from now
// on a folder that stays closed for the run, whose WhyNotOpen() is what Why
// says, put into words when asked.
void RefuseProgramFolder(const QString &Path, std::function<QString()> Why);
// ProgramFolder(Path).At(): the program folder through its descriptor, for
// what takes a path; a path through a descriptor already stays as it is.
// Where the folder could not be held, a path that names nothing, so that
// nothing is done through the folder's name.
QString ProgramFolderAt(const QString &Path);
// Name in Folder through the folder's descriptor, for what takes a path;
// where the folder is not open, a path that names nothing.
QString HeldPath(const TFolder &Folder, const QString &Name);
// Whether Path goes through a folder's descriptor ("/proc/self/fd/N/...").
bool IsFdPath(const QString &Path);
// A path through a held folder's descriptor ("/proc/self/fd/N/...") in the
// words the user knows (the folder's Shown() and the rest); any other path
// as it is. For messages.
TShownName ShownPath(const QString &Path);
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
// The folder Name in the folder open at DirFd, never through a link: for
// reading where the user may list it, else as a path alone (O_PATH), which
// needs no read right (a drop folder is worked in all the same). -1 with errno.
int OpenFolderAt(int DirFd, const QByteArray &Name);
// A single name in a folder: nothing to climb out of or through.
bool PlainName(const QByteArray &Name);

// A folder's path as the program keeps folder paths: "/" separators,
// cleaned, ending with "/"; an empty one stays empty.
QString SlashedFolder(const QString &Dir);

// How a folder itself is judged (the folders above it are always judged by
// who may rename what they hold): who may rename or replace what it holds
// (its sticky bit keeps others out), or who may make an entry in it (the
// sticky bit keeps no one from taking a name still free).
enum class TWhoElse { MayRename, MayAdd };
// What lets another user change what a folder holds: the first folder from
// it up to "/" that does, the folder itself first.
struct TOpenWay : TRenamer {
    QString Folder;        // that folder where the system finds it now, ending with "/"
    QString Inherited;     // where its default access list came from its parent's: that parent
    uid_t FolderOwner = 0; // that folder's owner
    bool Sticky = false;   // that folder has the sticky bit
    bool Adds = false;     // that folder is the one judged by who may make an entry in it
};
// Walked from the held folder up through "..", one descriptor at a time:
// the folders that hold it now, whatever its name was. The folder itself is
// judged as What and Rule say; those above it for what they hold.
TOpenWay OpenWayOf(const TFolder &Folder, TJudged What = TJudged::HoldsAndMade, TWhoElse Rule = TWhoElse::MayRename);

// A regular file of this user's with one name at Name in the folder held at
// Folder (a path in it too), looked at without opening it.
bool UsersOwnFileAt(const TFolder &Folder, const char *Name);
bool UsersOwnFileAt(int DirFd, const char *Name, struct stat *St = nullptr);

// The folder at Path, made where missing one level at a time (mkdirat in
// the folder above, held by its descriptor, the user's alone: 0700), and
// held. Only below the deepest folder of Path that is there, and only
// where that one is the user's own: nothing is made in another user's
// folder, nor in root's. Closed where it is not there and could not be so
// made (EPERM: that folder is not the user's own); a link at a missing
// level made meanwhile is never followed. Mode: each level made has it
// whatever the umask, never a write bit but the owner's (0755 for a folder
// of the program's that every user of it reads).
TFolder MakeOwnFolder(const QString &Path, mode_t Mode = 0700);
// The deepest folder of Path that is there (Path itself where it is), as
// the system finds it; empty where none is.
QString DeepestFolderThere(const QString &Path);
// Takes the group's and others' bits off the folder held as Held, through
// its descriptor, where it is this user's own and was not reached through a
// link at its name. Where the system refuses, the folder stays as it is.
void KeepFolderPrivate(const TFolder &Held);
// Takes the group's and others' bits off each regular file of this user's
// at a name of the program's (ProgramNames: any but a report script's and
// the lock) in the folder open at DirFd, one of the program's folders of
// kind Where, so that wherever the folder lies (reached through a link, one
// the start cannot close) another user reads none of the user's files. The
// folder is listed where List says and the user may; else only the names
// that need no listing are looked at (a folder open as a path alone reads
// nothing). Each file is looked at without following a link at its name and
// changed through a path descriptor of that very file, never opened for
// reading (a pipe is never waited on); its content and times stay. Another
// user's file, and one the system refuses to change (an immutable file, a
// FAT disk), stay as they are; so does a file with a second name (a hard
// link): its mode is that of the other name's file too. Returns the names
// of those left open for that, for the start to name.
QList<QByteArray> KeepFilesPrivate(int DirFd, TNameFolder Where, bool List = true);
