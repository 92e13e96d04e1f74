#pragma once
// File-system chores and synchronous HTTP downloads with the program's
// time-out and fallback rules, and the online tests of the maker's hosts.
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringConverter>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <functional>
#include <memory>

class QDeadlineTimer;
class QFile;
class TVadXMLDocument;

// ---- files ----

// True when PathName is empty or exists; otherwise creates it with its parents.
bool VadCreateDir(const QString &PathName);
// Deletes every file (not folder) matching the path mask ("dir/*.htm"). A file that
// cannot be deleted raises EVadFileError with the system's message; later files stay.
void DeleteFiles(const QString &FileStr);
// Names of the files and folders matching each non-empty mask; List1 is cleared first.
bool FindFileList(const QStringList &FileAry, QStringList &List1, bool OnlyName, bool Sort1);
// Appends the files matching the mask (full paths, or bare names without extension
// with OnlyName); with Sub the subfolders are searched first, depth first.
bool FindFiles(const QString &PathStr, QStringList &List1, bool Sub, bool OnlyName, bool Sort1);
// Names of the subfolders matching each non-empty mask, each once; List1 is cleared first.
bool FindDir(const QStringList &PathAry, QStringList &List1, bool Sort1);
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
// Size in bytes, -1 when missing.
qint64 VadFileSize(const QString &FileName);
// Free bytes for this user on the file system that holds Folder; -1 when the
// folder cannot be looked at. Tests set FolderBytesFreeHook to play a full disk.
qint64 FolderBytesFree(const QString &Folder);
extern std::function<qint64(const QString &Folder)> FolderBytesFreeHook;
// The interface's words for a system error (errno) of writing: the disk is full
// (ENOSPC, EDQUOT), the file is past what the place takes (EFBIG), the place
// takes no writes (EROFS, EACCES, EPERM) or the disk failed (EIO); empty for
// any other error, which the caller then tells in words of its own.
QString WriteErrorText(int SysError);
// Last-write time as a day-number date-time (1899-12-30 = 693595), 0 when missing.
double FileDateTime(const QString &FileName);
// "1024 bytes", "1 KB", "1.5 GB"; fractions only with ShowPoint.
QString FormatByteSize(qint64 Bytes, bool ShowPoint);
// "yymmdd_hhnnsszzz" of the current time, never the same twice in a process.
QString UniqueFileName();
// As above, also skipping names for which Dir + name + Ext already exists.
QString UniqueFileName(const QString &Dir, const QString &Ext);
// PathFile without its last extension.
QString GetFileName(const QString &PathFile);
// 1-based pair of a dialog filter ("PNG|*.png|JPEG|*.jpg") matching File1's extension; -1 when none.
int FilterIndexOf(const QString &Filter1, const QString &File1);

// ---- network ----

// Network settings; the defaults are the program's. Tests point them at local servers.
struct TVadNetConfig {
    QString Scheme = QStringLiteral("https"); // of the maker's hosts
    int ShortTimeOut = 6000;    // the two short service paths
    int LongTimeOut = 120000;   // every other download
    int ProbeTimeOut = 60000;   // IsOnline_ probes
    int ReprobeInterval = 60000; // a failed IsOnline probes again after this
    QString BackupHost;         // empty: the first host with "www" turned into "www1"
    QString GoogleURL = QStringLiteral("https://www.google.com/");
    int ServiceDeadline = 30000;               // whole reply of a service request, ms
    int FileDeadline = 1800000;                // whole body of a file download, ms
    qint64 ServiceMaxBytes = qint64(1) << 20;  // body cap of service replies (lists, XML, probes)
    qint64 FileMaxBytes = qint64(128) << 20;   // body cap of file downloads unless the caller says more
};
TVadNetConfig &VadNetConfig();

// Limits of one GET: idle time-out between arrivals, total deadline (both ms, 0
// for none) and body cap in bytes (0 for none).
struct TVadHttpLimits {
    int IdleTimeOut = 0;
    int Deadline = 0;
    qint64 MaxBytes = 0;
};
// One blocking GET of an http or https URL on the calling thread. The HTTP status
// when a complete reply arrived within the limits (Body holds it), else -1 with
// Body empty: no connection, idle time-out, deadline passed, body over the cap,
// reply cut off, or a URL that is not a web address.
int VadHttpGet(const QUrl &URL, const TVadHttpLimits &Limits, QByteArray &Body);

// GET into Stream; true only on a complete 2xx reply. Short service requests that
// fail are retried once on the backup host. Only http and https URLs are fetched.
// MaxBytes 0 means the configured file cap; short service requests take the
// service cap and deadline.
bool DownloadFile_(const QString &URLStr, QByteArray &Stream, qint64 MaxBytes = 0);
// Downloads and replaces FileName atomically; false (file untouched) on any failure.
bool DownloadFile(const QString &URLStr, const QString &FileName, qint64 MaxBytes = 0);
// Loads the body into the document; an empty body leaves it unchanged (true). A body
// that is no valid document leaves it unchanged too and answers false.
bool DownloadFileToXML(const QString &URLStr, TVadXMLDocument &VadXML1);
// Lines of the body; an empty body clears List1.
bool DownloadFileToList(const QString &URLStr, QStringList &List1,
                        QStringConverter::Encoding Encoding = QStringConverter::Utf8);
// Backup URL of a short service request on the first host, else empty.
QString BackupURL(const QString &URLStr);
// Whether the public search site answers with its title; the answer goes to HaveGoogle.
bool CheckGoogle();
// Whether Host answers an HTTP(S) GET of its root with any status.
bool IsOnline_(const QString &Host);
// The maker's hosts count as configured unless empty or under the reserved
// ".example" domain; without one the program is offline from the start.
bool MakerHostConfigured();
// What an entry that needs the maker's site says when it cannot go on: that no
// site is set up ("NoSite"), or that none answers ("IsOnline").
QString OfflineText();
// First of the configured maker's hosts that answers; empty when none does.
QString VYRURL_();
// False at once without a configured host. True once one of the maker's hosts has answered (remembered in VYRURL_OK). After a
// failed probe the first host is remembered, the answer is false, and a new probe
// runs at most once per ReprobeInterval.
bool IsOnline();
// Forgets the remembered host and the last probe.
void ResetIsOnline();
// The threads that wait on the network (the probes, the update check). Not Qt's
// global pool: the painter waits on that one, so a blocked download there froze
// the window on a machine with one or two cores.
class QThreadPool &NetworkTasks();
