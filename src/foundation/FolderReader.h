#pragma once
// The reads that take only the regular file at a name itself, relative to a
// held folder: a link, a pipe or (where the user's own input is asked for)
// another user's file is never read through.
#include "foundation/FileTrust.h"
#include "foundation/HeldFolder.h"
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <sys/stat.h>

class QFile;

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
// OpenRegularAt opens it, then checked by fstat on what was opened against
// whose file the caller takes there (Trust). What is used is read through it,
// never reopened by name.
class TFolderFile {
public:
    TFolderFile() = default;
    TFolderFile(const TFolder &Folder, const QString &Name, TTrust Trust);
    // Name in the folder open at DirFd.
    TFolderFile(int DirFd, const QByteArray &Name, TTrust Trust);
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
    // NotProgram, SecondName, Failed, naming Path); empty for Read and Missing.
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
// The names in the folder open at Fd, "." and ".." left out; Listed, when
// given, says whether the folder could be read at all.
QList<QByteArray> NamesAt(int Fd, bool *Listed = nullptr);

// The whole regular file Name in Folder, read as TFolderFile reads, up to
// MaxBytes: Result says what stood there (Read when Data holds it).
TNameRead ReadFolderFile(const TFolder &Folder, const QString &Name, qint64 MaxBytes, QByteArray &Data, TTrust Trust);

// A file named by a path (picked in a dialog, named by a script, shipped):
// TFolderFile(FolderOfPath(Path), NameOfPath(Path)): the name itself never
// followed, no pipe waited on, a regular file only.
TFolderFile OpenFileNoFollow(const QString &Path, TTrust Trust);

// What stands at Name in Folder itself, a link never followed.
enum class TPathKind { None, File, Folder, Link, Other };
TPathKind KindAt(const TFolder &Folder, const QString &Name);
