#include "app/BackupArchive.h"

#include "app/BirExport.h"
#include "core/DBBir.h"
#include "core/DBCopyDir.h"
#include "core/DBFiles.h"
#include "core/RestoreJournal.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "core/VadDB.h"
#include "foundation/FuncFiles.h"
#include "foundation/FolderReader.h"
#include "foundation/FolderWriter.h"
#include "foundation/HeldFolder.h"
#include "foundation/Lang.h"
#include "foundation/ProgramNames.h"
#include "foundation/XML.h"
#include "foundation/VadError.h"
#include "foundation/VadFormat.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sqlite3.h>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>
#include <zip.h>

namespace {

const QString kBackupBir = ProgramFileName(TProgramName::Records);
const QString kBackupGroup = ProgramFileName(TProgramName::Groups);
const QString kBackupWord = ProgramFileName(TProgramName::WordBase);
const QString kBackupExport = ProgramFileName(TProgramName::Export);
const QString kBackupDataPrefix = QStringLiteral("Data/");
// The folder an archive is written in: <archive name>.part.XXXXXX beside it.
const QString kBackupPartInfix = QStringLiteral(".part.");

// Closes a libzip archive on every path; an archive opened for reading is discarded.
struct TBackupZip {
    zip_t *z = nullptr;
    ~TBackupZip()
    {
        if (z)
            zip_discard(z);
    }
};

// Why the archive file itself could not be made, in the interface's words.
QString cannotWriteArchive(int SysError)
{
    const QString words = WriteErrorText(SysError);
    return words.isEmpty() ? Translate(QStringLiteral("BackupWriteFailed")) : words;
}

// Why libzip could not write the archive, in the interface's words.
QString backupZipWriteError(zip_t *z)
{
    zip_error_t *e = zip_get_error(z);
    // Only a system error carries an errno; zlib's codes are not one.
    const int sys = zip_error_system_type(e) == ZIP_ET_SYS ? zip_error_code_system(e) : 0;
    return BackupWriteErrorText(zip_error_code_zip(e), sys);
}

// Why Target could not be written, naming it, and the cause from the
// system's error of the failed call where the interface has words for it.
QString cannotWrite(const QString &Target, int SysError)
{
    QString text = VadFormat(Translate(QStringLiteral("RestoreWriteFailed")), {ShownPath(Target).Words()});
    if (const QString why = WriteErrorText(SysError); !why.isEmpty())
        text += u'\n' + why;
    return text;
}

// An entry of the archive that cannot be read whole, or not as declared.
QString badEntry(const QString &Target)
{
    return VadFormat(Translate(QStringLiteral("RestoreBadFile")), {Target});
}

// An empty ZIP archive made as Name in the folder open at DirFd: the
// end-of-central-directory record alone (libzip writes no file for an archive
// without entries).
bool writeEmptyBackupZip(int DirFd, const QByteArray &Name, int &SysError)
{
    QByteArray eocd("PK\x05\x06", 4);
    eocd.append(18, '\0');
    const int fd = CreateNewFileAt(DirFd, Name);
    const bool ok = fd >= 0 && ::write(fd, eocd.constData(), size_t(eocd.size())) == eocd.size();
    SysError = ok ? 0 : errno ? errno : ENOSPC;
    if (fd >= 0)
        ::close(fd);
    return ok;
}

// The data of Name in the folder open at DirFd flushed to the disk: libzip
// writes it without, and the archive must be whole on the disk before it
// takes the place of an older one.
bool syncBackupZip(int DirFd, const QByteArray &Name, int &SysError)
{
    const int fd = ::openat(DirFd, Name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    const bool ok = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::fsync(fd) == 0;
    SysError = ok ? 0 : errno;
    if (fd >= 0)
        ::close(fd);
    return ok;
}

// A libzip source reading a file through a descriptor of its own (pread at
// its own offset, so nothing shares it), seekable: what an archive packs, and
// an archive opened to be read; with fdTargetCall, the archive written.
// Freed with its source.
struct TFdSource {
    int Fd;
    zip_uint64_t At = 0;
    zip_error_t Error;
    // Written (fdTargetCall): the write position, and the folder and name the
    // file was made as.
    zip_uint64_t WriteAt = 0;
    int DirFd = -1;
    QByteArray Name;
};

zip_int64_t fdSourceCall(void *State, void *Data, zip_uint64_t Len, zip_source_cmd_t Cmd)
{
    auto *s = static_cast<TFdSource *>(State);
    switch (Cmd) {
    case ZIP_SOURCE_OPEN:
        s->At = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        ssize_t n;
        do
            n = ::pread(s->Fd, Data, size_t(Len), off_t(s->At));
        while (n < 0 && errno == EINTR);
        if (n < 0) {
            zip_error_set(&s->Error, ZIP_ER_READ, errno);
            return -1;
        }
        s->At += zip_uint64_t(n);
        return n;
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        struct stat st {};
        if (Len < sizeof(zip_stat_t) || ::fstat(s->Fd, &st) != 0) {
            zip_error_set(&s->Error, ZIP_ER_READ, errno);
            return -1;
        }
        auto *zs = static_cast<zip_stat_t *>(Data);
        zip_stat_init(zs);
        zs->size = zip_uint64_t(st.st_size);
        zs->mtime = st.st_mtime;
        zs->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_SEEK: {
        struct stat st {};
        if (::fstat(s->Fd, &st) != 0) {
            zip_error_set(&s->Error, ZIP_ER_SEEK, errno);
            return -1;
        }
        const zip_int64_t at = zip_source_seek_compute_offset(s->At, zip_uint64_t(st.st_size), Data, Len, &s->Error);
        if (at < 0)
            return -1;
        s->At = zip_uint64_t(at);
        return 0;
    }
    case ZIP_SOURCE_TELL:
        return zip_int64_t(s->At);
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&s->Error, Data, Len);
    case ZIP_SOURCE_FREE:
        ::close(s->Fd);
        zip_error_fini(&s->Error);
        delete s;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                              ZIP_SOURCE_SUPPORTS, -1);
    default:
        zip_error_set(&s->Error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// An archive written through the descriptor of a file of its own (pwrite at
// its own offset): libzip writes it in place, with no file of its own made
// or renamed by a name. Reading goes as fdSourceCall reads.
zip_int64_t fdTargetCall(void *State, void *Data, zip_uint64_t Len, zip_source_cmd_t Cmd)
{
    auto *s = static_cast<TFdSource *>(State);
    switch (Cmd) {
    case ZIP_SOURCE_BEGIN_WRITE:
        s->WriteAt = 0;
        if (::ftruncate(s->Fd, 0) != 0) {
            zip_error_set(&s->Error, ZIP_ER_WRITE, errno);
            return -1;
        }
        return 0;
    case ZIP_SOURCE_WRITE: {
        const char *at = static_cast<const char *>(Data);
        for (zip_uint64_t done = 0; done < Len;) {
            const ssize_t n = ::pwrite(s->Fd, at + done, size_t(Len - done), off_t(s->WriteAt + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                zip_error_set(&s->Error, ZIP_ER_WRITE, n < 0 ? errno : ENOSPC);
                return -1;
            }
            done += zip_uint64_t(n);
        }
        s->WriteAt += Len;
        return zip_int64_t(Len);
    }
    case ZIP_SOURCE_SEEK_WRITE: {
        struct stat st {};
        if (::fstat(s->Fd, &st) != 0) {
            zip_error_set(&s->Error, ZIP_ER_SEEK, errno);
            return -1;
        }
        const zip_int64_t at = zip_source_seek_compute_offset(s->WriteAt, zip_uint64_t(st.st_size), Data, Len, &s->Error);
        if (at < 0)
            return -1;
        s->WriteAt = zip_uint64_t(at);
        return 0;
    }
    case ZIP_SOURCE_TELL_WRITE:
        return zip_int64_t(s->WriteAt);
    case ZIP_SOURCE_COMMIT_WRITE:
        // Flushed to the disk by syncBackupZip before it is moved in.
        return 0;
    case ZIP_SOURCE_ROLLBACK_WRITE:
        // Its room given back at once; the file goes with its work folder.
        (void)::ftruncate(s->Fd, 0);
        return 0;
    case ZIP_SOURCE_REMOVE:
        if (::unlinkat(s->DirFd, s->Name.constData(), 0) != 0 && errno != ENOENT) {
            zip_error_set(&s->Error, ZIP_ER_REMOVE, errno);
            return -1;
        }
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(
            ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
            ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_WRITE,
            ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE,
            ZIP_SOURCE_REMOVE, -1);
    default:
        return fdSourceCall(State, Data, Len, Cmd);
    }
}

// The state of a source over a duplicate of File's descriptor; null (errno
// set) when there is none.
TFdSource *fdSourceState(const TFolderFile &File)
{
    const int fd = File.IsOpen() ? ::fcntl(File.Fd(), F_DUPFD_CLOEXEC, 0) : -1;
    if (fd < 0) {
        if (!File.IsOpen())
            errno = EBADF;
        return nullptr;
    }
    auto *s = new TFdSource{fd, 0, {}, 0, -1, {}};
    zip_error_init(&s->Error);
    return s;
}

// File as a source of the archive Z; null with Z's error set otherwise.
zip_source_t *fileSource(zip_t *Z, const TFolderFile &File)
{
    TFdSource *state = fdSourceState(File);
    if (!state) {
        zip_error_set(zip_get_error(Z), ZIP_ER_OPEN, errno);
        return nullptr;
    }
    zip_source_t *src = zip_source_function(Z, fdSourceCall, state);
    if (!src)
        fdSourceCall(state, nullptr, 0, ZIP_SOURCE_FREE);
    return src;
}

// The archive File opened for reading through its descriptor; null with Err
// (ZIP_ER_...) otherwise.
zip_t *openZipFile(const TFolderFile &File, int &Err)
{
    TFdSource *state = fdSourceState(File);
    if (!state) {
        Err = ZIP_ER_OPEN;
        return nullptr;
    }
    zip_error_t e;
    zip_error_init(&e);
    zip_source_t *src = zip_source_function_create(fdSourceCall, state, &e);
    zip_t *z = nullptr;
    if (!src) {
        fdSourceCall(state, nullptr, 0, ZIP_SOURCE_FREE);
    } else if (!(z = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &e))) {
        zip_source_free(src);
    }
    Err = z ? 0 : zip_error_code_zip(&e);
    zip_error_fini(&e);
    return z;
}

// A new archive made as Name in the folder open at DirFd (never through a
// link, nothing standing there) and written through its descriptor; null
// with Err (ZIP_ER_...) and SysError otherwise.
zip_t *createZipAt(int DirFd, const QByteArray &Name, int &Err, int &SysError)
{
    const int fd = CreateNewFileAt(DirFd, Name);
    if (fd < 0) {
        Err = ZIP_ER_OPEN;
        SysError = errno;
        return nullptr;
    }
    auto *state = new TFdSource{fd, 0, {}, 0, DirFd, Name};
    zip_error_init(&state->Error);
    zip_error_t e;
    zip_error_init(&e);
    zip_source_t *src = zip_source_function_create(fdTargetCall, state, &e);
    zip_t *z = nullptr;
    if (!src) {
        fdSourceCall(state, nullptr, 0, ZIP_SOURCE_FREE);
    } else if (!(z = zip_open_from_source(src, ZIP_CREATE | ZIP_TRUNCATE, &e))) {
        zip_source_free(src);
    }
    Err = z ? 0 : zip_error_code_zip(&e);
    SysError = z ? 0 : zip_error_system_type(&e) == ZIP_ET_SYS ? zip_error_code_system(&e) : 0;
    zip_error_fini(&e);
    return z;
}

// A copy at Copy of the database Db, opened as Name in the folder open at
// DirFd, with its journal and log there that are regular files (opened as
// TFolderFile opens them, never through a link), settled on the copy (a hot
// journal rolled back there). Nothing at Copy when it fails.
// A journal or log whose owner could not have written Db (DBSideTakenFrom,
// judged on the file opened) fails the copy; with LeftOut it is left out as
// the records' open leaves it out, and its suffix and what it is (looked at
// without reading it where it cannot be read) go there, as do a journal or
// log that is no regular file (a link, a pipe: never opened) and such an
// index of a log (-shm), which holds nothing the records need.
bool settledCopyOf(const TFolderFile &Db, int DirFd, const QByteArray &Name, const QString &Copy, int &WriteError,
                   QList<std::pair<QByteArray, struct stat>> *LeftOut = nullptr)
{
    WriteError = 0;
    RemoveDB(Copy);
    bool ok = CopyFdToNewFile(Db.Fd(), Copy, &WriteError);
    for (const char *side : {"-journal", "-wal", "-shm"}) {
        const bool index = std::strcmp(side, "-shm") == 0;
        if (!ok || (index && !LeftOut))
            break;
        const TFolderFile f = index ? TFolderFile() : TFolderFile(DirFd, Name + side, TTrust::AnyFile);
        if (f.IsOpen() && DBSideTakenFrom(f.Stat(), Db.Stat())) {
            ok = CopyFdToNewFile(f.Fd(), Copy + QLatin1String(side), &WriteError);
            continue;
        }
        // Another user's is never copied (a backup's TakeBackupSources refused it).
        if (!LeftOut) {
            ok = !f.IsOpen();
            continue;
        }
        struct stat st {};
        if (f.IsOpen())
            st = f.Stat();
        else if (::fstatat(DirFd, QByteArray(Name + side).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // One of the records' own that cannot be opened, or their log's
        // index, which SQLite makes anew: the copy goes on without it.
        if (S_ISREG(st.st_mode) && DBSideTakenFrom(st, Db.Stat()))
            continue;
        *LeftOut << std::pair{QByteArray(side), st};
    }
    ok = ok && SettleDB(Copy);
    if (!ok)
        RemoveDB(Copy);
    return ok;
}

// Whether this process holds the file F has open through another descriptor
// too: the records a connection of the program's reads.
bool openElsewhereHere(const TFolderFile &F)
{
    DIR *d = ::opendir("/proc/self/fd");
    if (!d)
        return false;
    bool found = false;
    while (const dirent *e = ::readdir(d)) {
        bool number = false;
        const int fd = QByteArray(e->d_name).toInt(&number);
        struct stat st {};
        if (number && fd != F.Fd() && fd != ::dirfd(d) && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            st.st_dev == F.Stat().st_dev && st.st_ino == F.Stat().st_ino) {
            found = true;
            break;
        }
    }
    ::closedir(d);
    return found;
}

// The option files the program writes, in their own case.
const QStringList &programOptionFiles()
{
    static const QStringList names = [] {
        QStringList n;
        for (int set = 0; set < TSysOp::OpSectCount; ++set)
            n << QFileInfo(TSysOp::SysOpSectPathFile(set)).fileName()
              << QFileInfo(TDidIriz::MpOpSectPathFile(set)).fileName();
        return n;
    }();
    return names;
}

QString byteText(qint64 Bytes)
{
    return QLocale::system().formattedDataSize(Bytes);
}

// One entry to take out of an archive.
struct TBackupEntry {
    zip_uint64_t Index;
    QString Target; // bare file name in the documents folder
    qint64 Cap;
};

// The target name of an archive entry under the checked items, or empty when
// the entry is not one the restore takes.
QString restoreTarget(const QString &Name, const TBackupItems &Items, TBackupType Type, qint64 &Cap)
{
    QString bare = Name;
    const bool inData = Name.startsWith(kBackupDataPrefix);
    if (inData)
        bare = Name.mid(kBackupDataPrefix.size());
    if (Type == TBackupType::Import) {
        Cap = BackupMaxDatabaseBytes;
        return !inData && Items[0] && bare == kBackupExport ? bare : QString();
    }
    if (Items[0] && (bare == kBackupBir)) {
        Cap = BackupMaxDatabaseBytes;
        return bare;
    }
    if (Items[0] && bare == kBackupGroup) {
        Cap = BackupMaxSmallFileBytes;
        return bare;
    }
    if (Items[2] && bare == kBackupWord) {
        Cap = BackupMaxDatabaseBytes;
        return bare;
    }
    if (Items[1] && !inData && programOptionFiles().contains(bare)) {
        Cap = BackupMaxSmallFileBytes;
        return bare;
    }
    return QString();
}

// Reads one entry into a new file of Staging (the user's alone, whatever the
// entry says), refusing more bytes than Cap or than declared.
bool extractBackupEntry(zip_t *Z, const TBackupEntry &E, qint64 Declared, const TRestoreFolder &Staging, QString &Error)
{
    const QString target = Staging.Shown(E.Target).Words();
    QFile out;
    const int fd = CreateNewFileAt(Staging.Fd(), QFile::encodeName(E.Target));
    if (fd < 0 || !out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        Error = cannotWrite(target, errno);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    zip_file_t *zf = zip_fopen_index(Z, E.Index, 0);
    if (!zf) {
        Error = badEntry(E.Target);
        return false;
    }
    auto closeEntry = qScopeGuard([zf] { zip_fclose(zf); });
    QByteArray buf(1 << 16, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(zf, buf.data(), zip_uint64_t(buf.size()));
        if (got < 0) {
            Error = badEntry(E.Target);
            return false;
        }
        if (got == 0)
            break;
        total += got;
        if (total > E.Cap || total > Declared) {
            Error = badEntry(E.Target);
            return false;
        }
        errno = 0;
        if (out.write(buf.constData(), got) != got) {
            Error = cannotWrite(target, errno);
            return false;
        }
    }
    if (total != Declared) {
        Error = badEntry(E.Target);
        return false;
    }
    errno = 0;
    if (!out.flush()) {
        Error = cannotWrite(target, errno);
        return false;
    }
    return true;
}

// Whether Total bytes may be unpacked into Folder: under the cap and within
// the free space; an import needs room for the unpacked file and for the rows
// it adds to the records.
bool restoreFits(const QString &Folder, qint64 Total, QString &Error, TBackupType Type = TBackupType::Restore)
{
    if (Total > BackupMaxTotalBytes) {
        Error = VadFormat(Translate(QStringLiteral("RestoreTooBig")), {byteText(Total), byteText(BackupMaxTotalBytes)});
        return false;
    }
    const bool import = Type == TBackupType::Import;
    const qint64 needed = import ? 2 * Total : Total;
    const qint64 free = FolderBytesFree(Folder);
    if (free >= 0 && free < needed) {
        Error = VadFormat(Translate(import ? QStringLiteral("ImportNoRoom") : QStringLiteral("RestoreNoRoom")),
                          {byteText(needed), byteText(free)});
        return false;
    }
    return true;
}

// Takes the wanted entries of an archive into Staging, each the user's alone
// whatever its entry or the file it replaces allowed. NotZip is set when the
// file is no ZIP archive at all (nothing is staged then).
bool stageBackupArchive(const TFolderFile &File, const TRestoreFolder &Staging, const TBackupItems &Items,
                        TBackupType Type, QStringList &Staged, bool &NotZip, QString &Error)
{
    NotZip = false;
    int err = 0;
    // Read only through the descriptor the archive was opened with.
    TBackupZip zc{openZipFile(File, err)};
    if (!zc.z) {
        NotZip = err == ZIP_ER_NOZIP || err == ZIP_ER_INCONS;
        Error = Translate(NotZip ? QStringLiteral("RestoreNotBackup") : QStringLiteral("RestoreArchiveUnreadable"));
        return false;
    }
    const zip_int64_t n = zip_get_num_entries(zc.z, 0);
    if (n < 0 || n > BackupMaxEntries) {
        Error = n < 0 ? Translate(QStringLiteral("RestoreArchiveUnreadable"))
                      : VadFormat(Translate(QStringLiteral("RestoreTooManyEntries")), {QLocale::system().toString(BackupMaxEntries)});
        return false;
    }
    // Every name is checked before anything is taken: one hostile name refuses the archive.
    std::vector<std::pair<TBackupEntry, qint64>> wanted;
    for (zip_int64_t i = 0; i < n; ++i) {
        const char *raw = zip_get_name(zc.z, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!raw) {
            Error = Translate(QStringLiteral("RestoreArchiveUnreadable"));
            return false;
        }
        const QString name = QString::fromUtf8(raw);
        const auto unsafe = [&name] { return VadFormat(Translate(QStringLiteral("RestoreUnsafeEntry")), {name}); };
        if (IsUnsafeEntryName(name)) {
            Error = unsafe();
            return false;
        }
        zip_uint8_t opsys = 0;
        zip_uint32_t attr = 0;
        const bool unix = zip_file_get_external_attributes(zc.z, zip_uint64_t(i), 0, &opsys, &attr) == 0 &&
                          opsys == ZIP_OPSYS_UNIX;
        if (unix && ((attr >> 16) & S_IFMT) == S_IFLNK) {
            Error = unsafe();
            return false;
        }
        if (name.endsWith(u'/'))
            continue;
        qint64 cap = 0;
        const QString target = restoreTarget(name, Items, Type, cap);
        if (target.isEmpty())
            continue;
        bool seen = false;
        for (const auto &w : wanted)
            seen = seen || w.first.Target.compare(target, Qt::CaseInsensitive) == 0;
        if (seen)
            continue; // the first of two entries for one file is taken
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zc.z, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
            Error = badEntry(name);
            return false;
        }
        if (st.size > zip_uint64_t(cap)) {
            Error = VadFormat(Translate(QStringLiteral("RestoreEntryTooBig")), {name, byteText(qint64(st.size)), byteText(cap)});
            return false;
        }
        wanted.push_back({TBackupEntry{zip_uint64_t(i), target, cap}, qint64(st.size)});
    }
    // What the archive unpacks to is known before the first byte is written.
    qint64 total = 0;
    for (const auto &w : wanted)
        total += w.second;
    if (!restoreFits(Staging.At(), total, Error, Type))
        return false;
    for (const auto &[e, size] : wanted) {
        if (!extractBackupEntry(zc.z, e, size, Staging, Error))
            return false;
        Staged << e.Target;
    }
    return true;
}

// Checks every staged file: a database as an outside database, an option or
// group file read as the program reads it.
bool checkStagedFiles(const QString &Staging, const QStringList &Staged, QString &Error)
{
    for (const QString &f : Staged) {
        TOutsideKind kind;
        if (f == kBackupBir || f == kBackupExport) {
            kind = TOutsideKind::Records;
        } else if (f == kBackupWord) {
            kind = TOutsideKind::WordBase;
        } else {
            try {
                TVadXMLDocument doc;
                doc.LoadSettingsFile(FolderAt(Staging), f, TTrust::AnyFile);
            } catch (const EVadError &e) {
                Error = VadFormat(Translate(QStringLiteral("RestoreBadFile")), {f}) + QStringLiteral(" (") + e.message() + u')';
                return false;
            }
            continue;
        }
        QString why;
        if (CheckBackupDatabase(Staging + f, kind, why) != TOutsideCheck::Ok) {
            Error = QStringLiteral("%1: %2").arg(f, why);
            return false;
        }
    }
    return true;
}

// Photo rows of no person in the staged records File: a person added later
// under that key would show them.
bool dropOrphanPhotos(const QString &File, QString &Error)
{
    QString why;
    if (DropOrphanBirPhotos(File, why))
        return true;
    Error = VadFormat(Translate(QStringLiteral("RestoreBadFile")), {kBackupBir}) + QStringLiteral(" (") + why + u')';
    return false;
}

// A fresh staging folder inside Dir (same file system, so files move by
// rename), held by its descriptor (MakeStagingFolder). A restore makes none
// while an earlier restore's journal waits, whose files it may hold (the next
// start deals with it); an import has a folder of its own. Aside: where
// another user's folder at its name went.
bool makeBackupStaging(const QString &Dir, TRestoreFolder &Staging, QString &Error, QString &Aside, bool Import = false)
{
    if (!Import && RestoreJournalPending(Dir)) {
        Error = Translate(QStringLiteral("RestorePending"));
        return false;
    }
    if (!Import && !RestoreJournalFree(Dir, Error))
        return false;
    return MakeStagingFolder(Dir, QLatin1String(Import ? ImportStagingName : RestoreStagingName), Staging, Error, &Aside);
}

} // namespace

QString DateFileName(const QDate &Date)
{
    return QStringLiteral("%1%2%3.zip")
        .arg(Date.year(), 4, 10, QLatin1Char('0'))
        .arg(Date.month(), 2, 10, QLatin1Char('0'))
        .arg(Date.day(), 2, 10, QLatin1Char('0'));
}

QString BackupArchiveName(const QString &Typed, TBackupType Type, const QDate &Today)
{
    const bool exp = Type == TBackupType::Export;
    const QString name = Typed.trimmed();
    if (name.isEmpty())
        return exp ? QStringLiteral("VadBirExport.bir") : DateFileName(Today);
    const QString suffix = exp ? QStringLiteral(".bir") : QStringLiteral(".zip");
    return name.endsWith(suffix, Qt::CaseInsensitive) ? name : name + suffix;
}

QString ArchiveNameRefused(const QString &Name)
{
    if (Name.contains(QChar(0)))
        return Translate(QStringLiteral("ArchiveNameNul"));
    if (Name.contains(u'/'))
        return VadFormat(Translate(QStringLiteral("ArchiveNameSlash")), {Name});
    // A name of dots alone would name the folder itself or the one above it;
    // a name that is only a suffix would be hidden from the user's file lists.
    const QString stem = Name.chopped(std::min<qsizetype>(Name.size(), 4));
    if (std::all_of(stem.cbegin(), stem.cend(), [](QChar C) { return C == u'.'; }))
        return VadFormat(Translate(QStringLiteral("ArchiveNameDots")), {Name});
    const qsizetype bytes = QFile::encodeName(Name).size();
    if (bytes > NAME_MAX)
        return VadFormat(Translate(QStringLiteral("ArchiveNameTooLong")), {qint64(NAME_MAX), qint64(bytes)});
    return QString();
}

namespace {

// The stems the program sets records aside under, numbered from 2 where the
// name is taken, and how far the numbers are looked for.
const char *const kSetAsideStems[] = {"VadBir_unreadable", "VadBir_older"};
constexpr int kSetAsideMax = 99;

// The names a backup of Items takes, item by item, each item's in order.
QStringList backupNames(const TBackupItems &Items, TBackupType Type)
{
    QStringList names;
    if (Type == TBackupType::Export) {
        if (Items[0])
            names << kBackupExport;
        return names;
    }
    if (Items[0]) {
        names << kBackupBir << kBackupGroup;
        for (const char *stem : kSetAsideStems)
            for (int n = 1; n <= kSetAsideMax; ++n)
                names << QLatin1String(stem) + (n == 1 ? QString() : u'_' + QString::number(n)) +
                             QStringLiteral(".sqlite");
    }
    if (Items[1]) {
        QStringList options = programOptionFiles();
        options.sort();
        names << options;
    }
    if (Items[2])
        names << kBackupWord;
    return names;
}

} // namespace

QStringList BackupFileList(const TFolder &Doc, const TBackupItems &Items, TBackupType Type)
{
    QStringList files;
    for (const QString &name : backupNames(Items, Type))
        if (KindAt(Doc, name) != TPathKind::None)
            files << HeldPath(Doc, name);
    return files;
}

bool OpenBackupSources(const TFolder &Doc, const TBackupItems &Items, TBackupType Type, const QString &Shown,
                       bool RecordsOpen, TBackupSources &Sources, QStringList &Left, QString &Error)
{
    Sources.clear();
    Left.clear();
    const auto noRecords = [&Error](const QString &Why) {
        Error = Translate(QStringLiteral("BackupNoRecords"));
        if (!Why.isEmpty())
            Error += u'\n' + Why;
        return false;
    };
    // An archive of none of the items asked for must not replace one that
    // holds them.
    const auto nothingTaken = [&Error, &Left] {
        Error = Translate(QStringLiteral("BackupNothingTaken"));
        for (const QString &why : Left)
            Error += u'\n' + why;
        return false;
    };
    if (Type == TBackupType::Export) {
        if (!Items[0])
            return nothingTaken();
        // The file the export wrote, whatever stands at its name by now.
        TFolderFile written = BirExportWritten(Doc);
        if (!written.IsOpen())
            return noRecords(QString());
        Sources.push_back({kBackupExport, HeldPath(Doc, kBackupExport), std::move(written)});
        return true;
    }
    // Through the folder held since the start: whatever stands at its name
    // now is never reached.
    const TFolder &doc = Doc;
    if (!doc.IsOpen()) {
        Error = Translate(QStringLiteral("BackupReadFailed"));
        return false;
    }
    const QString at = HeldPath(Doc, QString());
    const QString records = at + kBackupBir;
    // A private copy the program shows the records from (a folder that takes
    // no writes, a save cut short): that copy is archived.
    const bool shownCopy = !Shown.isEmpty() && Shown != records && DBSideFiles(Shown).isEmpty();
    bool recordsTaken = false;
    QString recordsWhy;
    for (const QString &name : backupNames(Items, Type)) {
        const bool isRecords = name == kBackupBir;
        const QString path = isRecords && shownCopy ? Shown : at + name;
        TFolderFile f = isRecords && shownCopy ? OpenFileNoFollow(Shown, TTrust::AnyFile) : TFolderFile(doc, name, NameTrust(InDocuments, name));
        if (!f.IsOpen()) {
            // Nothing there is no part of it; anything else is said.
            const QString why = f.WhyLeft(ShownPath(path).Words());
            if (isRecords)
                recordsWhy = why;
            else if (!why.isEmpty())
                Left << why;
            continue;
        }
        // A second name where others may write (their hard link to a private
        // file of the user's) is no file of the program's: never packed.
        if (!(isRecords && shownCopy) && SecondNameInSharedFolder(doc.Fd(), f.Stat())) {
            const QString why = VadFormat(Translate(QStringLiteral("DBFileSecondName")), {ShownPath(path).Words()});
            if (isRecords)
                recordsWhy = why;
            else
                Left << why;
            continue;
        }
        // Another file renamed over the records' name is not the records shown.
        if (isRecords && RecordsOpen && !openElsewhereHere(f)) {
            recordsWhy = VadFormat(Translate(QStringLiteral("BackupRecordsNotShown")), {ShownPath(path).Words()});
            continue;
        }
        recordsTaken = recordsTaken || isRecords;
        Sources.push_back({name, path, std::move(f)});
    }
    if (Items[0] && !recordsTaken) {
        Sources.clear();
        return noRecords(recordsWhy);
    }
    if (Sources.empty())
        return nothingTaken();
    // Side files are looked at through the folder held (the private copy the
    // records are shown from is the program's own, with none beside it).
    const auto sidesOf = [&](const TBackupSource &Src, TDBSideKind Kind) {
        return Src.Entry == kBackupBir && shownCopy ? QStringList() : DBSidesOfKindAt(doc.Fd(), Src.Entry, Kind);
    };
    // Another user's journal or log, whose owner could not write the file,
    // or one with a second name, is never read nor archived, and what the
    // file holds whole is unknown while it stands there.
    for (const TBackupSource &src : Sources)
        for (const QString &side : sidesOf(src, TDBSideKind::NotTaken)) {
            uid_t owner = 0;
            bool second = false;
            DBSideKindAt(doc.Fd(), QFile::encodeName(src.Entry), side, &owner, &second);
            const QString shownSide = ShownPath(src.Path + side).Words(), shownDb = ShownPath(src.Path).Words();
            Error = second ? VadFormat(Translate(QStringLiteral("BackupSideSecondName")), {shownSide, shownDb})
                           : VadFormat(Translate(QStringLiteral("BackupSideForeign")), {shownSide, shownDb, UserName(owner)});
            Sources.clear();
            return false;
        }
    // What a database holds whole is unknown while a journal or log beside it cannot be read.
    for (const TBackupSource &src : Sources)
        for (const QString &side : sidesOf(src, TDBSideKind::Unreadable)) {
            Error = VadFormat(Translate(QStringLiteral("BackupSideUnreadable")),
                              {ShownPath(src.Path + side).Words(), ShownPath(src.Path).Words()});
            Sources.clear();
            return false;
        }
    // Nor while one that is no regular file (a link, a pipe) stands beside it
    // in a folder that takes no writes, where nothing could set it aside.
    const bool noWrites = ::faccessat(doc.Fd(), ".", W_OK, AT_EACCESS) != 0;
    for (const TBackupSource &src : Sources)
        for (const QString &side : noWrites ? sidesOf(src, TDBSideKind::NotRegular) : QStringList())
            if (side != QLatin1String("-shm")) {
                Error = VadFormat(Translate(QStringLiteral("BackupSideNotTaken")),
                                  {ShownPath(src.Path + side).Words(), ShownPath(src.Path).Words()});
                Sources.clear();
                return false;
            }
    return true;
}

bool SettleBackupSources(TBackupSources &Sources, std::unique_ptr<TDBCopyDir> &Work, QString &Error)
{
    for (TBackupSource &src : Sources) {
        // The exchange file was written whole by the program itself.
        if (src.Entry == kBackupExport || !DBNeedsRollback(src.Path))
            continue;
        if (!Work)
            Work = std::make_unique<TDBCopyDir>(QLatin1String(BackupCopyDirPrefix));
        const QString copy = Work->IsOpen() ? Work->At() + src.Entry : QString();
        const TFolder dir = Work->IsOpen() ? FolderOfPath(src.Path) : TFolder();
        int writeError = Work->IsOpen() ? 0 : Work->Error();
        const QByteArray name = QFile::encodeName(NameOfPath(src.Path));
        const bool copied = dir.IsOpen() && settledCopyOf(src.File, dir.Fd(), name, copy, writeError);
        TFolderFile settled = copied ? TFolderFile(*Work, src.Entry, TTrust::AnyFile) : TFolderFile();
        if (!settled.IsOpen()) {
            Error = VadFormat(Translate(QStringLiteral("BackupDBCopyFailed")), {ShownPath(src.Path).Words()});
            // Why, where the system says it in words of ours (a full disk).
            if (const QString why = WriteErrorText(writeError); !why.isEmpty())
                Error += u'\n' + why;
            return false;
        }
        src.File = std::move(settled);
    }
    return true;
}

bool WriteBackupArchive(const QString &ZipFile, const QStringList &Files, QString &Error)
{
    TBackupSources sources;
    for (const QString &f : Files) {
        TFolderFile file = OpenFileNoFollow(f, TTrust::AnyFile);
        if (!file.IsOpen()) {
            Error = Translate(QStringLiteral("BackupReadFailed"));
            if (const QString why = file.WhyLeft(f); !why.isEmpty())
                Error += u'\n' + why;
            return false;
        }
        sources.push_back({QFileInfo(f).fileName(), f, std::move(file)});
    }
    return WriteBackupArchive(ZipFile, sources, Error);
}

bool WriteBackupArchive(const QString &ZipFile, const TBackupSources &Sources, QString &Error)
{
    const QFileInfo zip(ZipFile);
    const TFolder dir = FolderOfPath(ZipFile);
    // Built in a folder of its own beside the archive, held while this backup
    // lives, and moved in when complete; what killed backups left there goes.
    DropGoneBackupParts(dir);
    const THeldFolder held(dir, zip.fileName() + kBackupPartInfix);
    if (!held.IsOpen()) {
        Error = cannotWriteArchive(held.Error());
        return false;
    }
    const QByteArray name = QFile::encodeName(zip.fileName());
    int sys = 0;
    if (Sources.empty()) {
        if (!writeEmptyBackupZip(held.Fd(), name, sys)) {
            Error = cannotWriteArchive(sys);
            return false;
        }
    } else {
        // Written through its own file's descriptor: libzip makes and
        // renames no file of its own by a name.
        int err = 0;
        zip_t *z = createZipAt(held.Fd(), name, err, sys);
        if (!z) {
            Error = err == ZIP_ER_MEMORY ? Translate(QStringLiteral("LowMemory")) : cannotWriteArchive(sys);
            return false;
        }
        for (const TBackupSource &src : Sources) {
            // Read through the file's own descriptor when the archive is written.
            zip_source_t *data = fileSource(z, src.File);
            if (!data) {
                Error = backupZipWriteError(z);
                zip_discard(z);
                return false;
            }
            const QByteArray entry = src.Entry.toUtf8();
            const zip_int64_t idx = zip_file_add(z, entry.constData(), data, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            if (idx < 0) {
                zip_source_free(data);
                Error = backupZipWriteError(z);
                zip_discard(z);
                return false;
            }
            // Each file the user's alone wherever the archive is unpacked
            // (libzip would say 0666); the fastest deflate level: photos,
            // most of a record database, do not shrink further.
            if (zip_file_set_external_attributes(z, zip_uint64_t(idx), 0, ZIP_OPSYS_UNIX, zip_uint32_t(S_IFREG | 0600) << 16) != 0 ||
                zip_set_file_compression(z, zip_uint64_t(idx), ZIP_CM_DEFLATE, 1) != 0) {
                Error = backupZipWriteError(z);
                zip_discard(z);
                return false;
            }
        }
        // The files are read and the archive written here.
        if (zip_close(z) != 0) {
            Error = backupZipWriteError(z);
            zip_discard(z);
            return false;
        }
    }
    if (!syncBackupZip(held.Fd(), name, sys)) {
        Error = cannotWriteArchive(sys);
        return false;
    }
    // Whatever stands at the archive's name is replaced as itself.
    if (::renameat(held.Fd(), name.constData(), held.ParentFd(), name.constData()) != 0) {
        Error = cannotWriteArchive(errno);
        return false;
    }
    ::fsync(held.ParentFd());
    return true;
}

void DropGoneBackupParts(const TFolder &Dir)
{
    DropGoneWorkFolders(Dir, {u'*' + kBackupPartInfix + QStringLiteral("??????")});
}

QString BackupWriteErrorText(int ZipError, int SysError)
{
    if (ZipError == ZIP_ER_MEMORY || SysError == ENOMEM)
        return Translate(QStringLiteral("LowMemory"));
    // The user's files the archive is made of could not be read.
    const bool reading = ZipError == ZIP_ER_OPEN || ZipError == ZIP_ER_READ || ZipError == ZIP_ER_NOENT ||
                         ZipError == ZIP_ER_CHANGED;
    if (reading && SysError != EIO)
        return Translate(QStringLiteral("BackupReadFailed"));
    return cannotWriteArchive(SysError);
}

TArchiveFolder::~TArchiveFolder() { Clear(); }

void TArchiveFolder::Clear()
{
    FFolder = TFolder();
    FNames.clear();
    FLeftOut.clear();
    FFiles.clear();
}

bool TArchiveFolder::List(const QString &Dir, TBackupType Type, TTrust Trust)
{
    Clear();
    FTrust = Trust;
    if (Dir.isEmpty())
        return false;
    FFolder = FolderAt(Dir);
    if (!FFolder.IsOpen())
        return false;
    const QStringList suffixes = Type == TBackupType::Import
                                     ? QStringList{QStringLiteral(".bir")}
                                     : QStringList{QStringLiteral(".zip"), QStringLiteral(".sqlite")};
    bool listed = false;
    QList<std::pair<QString, QString>> left;
    for (const TFolderEntry &e : RegularFilesAt(FFolder, &listed)) {
        const QString name = QFile::decodeName(e.Name);
        if (std::none_of(suffixes.cbegin(), suffixes.cend(),
                         [&name](const QString &Suffix) { return name.endsWith(Suffix, Qt::CaseInsensitive); }))
            continue;
        if (Trust == TTrust::OwnFile && !OwnFileStat(e.Stat)) {
            // Another user's file is no archive of the user's: only the user's own is named.
            if (e.Stat.st_uid == ::geteuid())
                left.append({name, QLatin1String(e.Stat.st_nlink > 1 ? "ArchiveSecondName" : "ArchiveOthersMayWrite")});
            continue;
        }
        FFiles << e;
        FNames << name;
    }
    FNames.sort();
    std::sort(left.begin(), left.end());
    for (const auto &[name, key] : std::as_const(left))
        FLeftOut << VadFormat(Translate(key), {name});
    return listed;
}

bool TArchiveFolder::Remove(const QString &Name)
{
    const QByteArray name = QFile::encodeName(Name);
    const auto it = std::find_if(FFiles.cbegin(), FFiles.cend(), [&name](const TFolderEntry &E) { return E.Name == name; });
    if (!FFolder.IsOpen() || it == FFiles.cend()) {
        errno = ENOENT;
        return false;
    }
    // Only the file listed: whatever took its name since stays.
    if (!it->IsAt(FFolder.Fd())) {
        struct stat now {};
        errno = ::fstatat(FFolder.Fd(), name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT ? ENOENT
                                                                                                          : EEXIST;
        return false;
    }
    if (::unlinkat(FFolder.Fd(), name.constData(), 0) != 0)
        return false;
    FFiles.erase(it);
    FNames.removeOne(Name);
    return true;
}

bool TArchiveFolder::MayRemove(const QString &Name) const
{
    const QByteArray name = QFile::encodeName(Name);
    const auto it = std::find_if(FFiles.cbegin(), FFiles.cend(), [&name](const TFolderEntry &E) { return E.Name == name; });
    struct stat folder {};
    if (!FFolder.IsOpen() || it == FFiles.cend() || ::fstat(FFolder.Fd(), &folder) != 0)
        return false;
    // The system's own answer counts the access list and a disk that takes no writes.
    if (::faccessat(FFolder.Fd(), ".", W_OK | X_OK, AT_EACCESS) != 0)
        return false;
    const uid_t me = ::geteuid();
    return !(folder.st_mode & S_ISVTX) || me == 0 || it->Stat.st_uid == me || folder.st_uid == me;
}

TFolderFile TArchiveFolder::Open(const QString &Name, QString &Why) const
{
    Why.clear();
    const QByteArray name = QFile::encodeName(Name);
    const auto it = std::find_if(FFiles.cbegin(), FFiles.cend(), [&name](const TFolderEntry &E) { return E.Name == name; });
    if (!FFolder.IsOpen() || it == FFiles.cend())
        return {};
    TFolderFile file(FFolder.Fd(), name, FTrust);
    if (!file.IsOpen()) {
        Why = file.WhyLeft(Name);
        return file;
    }
    // Another file renamed over the name since the listing is not read.
    if (file.Stat().st_dev != it->Stat.st_dev || file.Stat().st_ino != it->Stat.st_ino) {
        Why = VadFormat(Translate(QStringLiteral("ArchiveNotListed")), {Name});
        return {};
    }
    return file;
}

bool IsUnsafeEntryName(const QString &Name)
{
    if (Name.isEmpty() || Name.startsWith(u'/') || Name.contains(u'\\') || Name.contains(QStringLiteral("..")))
        return true;
    // A drive ("C:") or any other colon, and control characters.
    for (const QChar c : Name)
        if (c == u':' || c.unicode() < 0x20)
            return true;
    return false;
}

TOutsideCheck CheckBackupDatabase(const QString &FileName, TOutsideKind Kind, QString &Error, QDeadlineTimer Deadline,
                                  const TShownName &OtherSet)
{
    QString detail;
    const TOutsideCheck r = CheckOutsideDB(FileName, Kind, Deadline, detail);
    const bool damaged = r == TOutsideCheck::Damaged || r == TOutsideCheck::Unreadable;
    if (r == TOutsideCheck::ForeignSchema)
        Error = Translate(QStringLiteral("OutsideDBForeign")) + QStringLiteral(" (") + detail + u')';
    else if (r == TOutsideCheck::TimedOut)
        Error = Translate(QStringLiteral("OutsideDBTimeOut"));
    else if (damaged && !OtherSet.IsEmpty())
        Error = VadFormat(Translate(QStringLiteral("OtherRecordsDamaged")), {OtherSet.Words(), DamageWords(detail)});
    else if (r == TOutsideCheck::Damaged)
        Error = VadFormat(Translate(QStringLiteral("RestoreDamaged")), {DamageWords(detail)});
    else if (r != TOutsideCheck::Ok)
        Error = Translate(QStringLiteral("RestoreNotBackup"));
    return r;
}

namespace {

// A record database itself (Db, opened as Name in the folder open at DirFd)
// staged as Target: copied with what a killed writer left beside it and
// settled there, then checked. The file itself is only read (it may lie on
// media that takes no writes, or be the user's other set of records).
// Other (an import of the user's other set): a journal or log beside Db
// whose owner could not have written Db, and what else beside it is not
// taken, is left out and listed there, where a restore fails on it; a Db that
// cannot be taken is called the other records, damaged.
using TSidesLeftOut = QList<std::pair<QByteArray, struct stat>>;
struct TOtherSetCopy {
    TShownName Records;
    TSidesLeftOut LeftOut;
};
bool stageRecordsFile(const TFolderFile &Db, int DirFd, const QString &Name, const TRestoreFolder &Staging,
                      const QString &Target, TBackupType Type, QString &Error, TOtherSetCopy *Other = nullptr)
{
    const auto damaged = [&](const char *Says) {
        Error = VadFormat(Translate(QStringLiteral("OtherRecordsDamaged")), {Other->Records.Words(), Translate(QLatin1String(Says))});
    };
    const QByteArray name = QFile::encodeName(Name);
    const qint64 size = Db.Size();
    if (size > BackupMaxDatabaseBytes) {
        if (Other)
            damaged("DBSaysTooLarge");
        else
            Error = Translate(QStringLiteral("RestoreNotBackup"));
        return false;
    }
    qint64 sides = 0;
    for (const char *side : {"-journal", "-wal"}) {
        struct stat st {};
        if (::fstatat(DirFd, QByteArray(name + side).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            sides += qint64(st.st_size);
    }
    if (!restoreFits(Staging.At(), size + sides, Error, Type))
        return false;
    int writeError = 0;
    if (!settledCopyOf(Db, DirFd, name, Staging.At() + Target, writeError, Other ? &Other->LeftOut : nullptr)) {
        if (writeError)
            Error = cannotWrite(Staging.Shown(Target).Words(), writeError);
        else if (Other)
            damaged("DBSaysUnreadable");
        else
            Error = VadFormat(Translate(QStringLiteral("RestoreBadFile")), {Name});
        return false;
    }
    // A database whose schema is not the program's says so; anything else is
    // no backup, or the other records damaged.
    return CheckBackupDatabase(Staging.At() + Target, TOutsideKind::Records, Error, QDeadlineTimer(OutsideDBTimeLimitMs),
                               Other ? Other->Records : TShownName()) == TOutsideCheck::Ok;
}

// RestoreBackupArchive; Aside: where another user's folder at the staging
// folder's name went.
bool restoreArchive(TVadDB &DB, int DirFd, const QString &Name, const TFolderFile &Archive, const TBackupItems &Items,
                    QStringList &Restored, QString &Error, QString *Notice, QString &Aside)
{
    Restored.clear();
    const QString doc = DB.DocAt();
    TRestoreFolders folders;
    TRestoreFolder &staging = folders.Staging;
    if (!makeBackupStaging(doc, staging, Error, Aside))
        return false;
    // The staged files are only a copy, unless a journal left by a failed swap needs them.
    auto dropStaging = qScopeGuard([&staging, &doc] {
        if (!RestoreJournalPending(doc))
            staging.Remove();
    });
    QStringList staged;
    bool notZip = false;
    if (!stageBackupArchive(Archive, staging, Items, TBackupType::Restore, staged, notZip, Error)) {
        if (!notZip)
            return false;
        // Not an archive: a record database itself, or nothing the restore takes.
        if (!stageRecordsFile(Archive, DirFd, Name, staging, kBackupBir, TBackupType::Restore, Error))
            return false;
        staged = {kBackupBir};
    } else if (staged.isEmpty()) {
        Error = Translate(QStringLiteral("RestoreNothing"));
        return false;
    } else if (!checkStagedFiles(staging.At(), staged, Error)) {
        return false;
    }
    if (staged.contains(kBackupBir) && !dropOrphanPhotos(staging.At() + kBackupBir, Error))
        return false;

    DB.CloseDB();
    QString openError;
    // Named for the user by where its folder is now.
    QString shown = ShownPath(TFolder::AtFd(DirFd)).Words();
    if (shown.endsWith(u'/'))
        shown.chop(1);
    const bool swapped =
        SwapInRestore(doc, folders, shown.isEmpty() ? Name : shown + u'/' + Name, staged, Error, Notice);
    if (swapped) {
        try {
            const QString said = TDidIriz::NotesText(TDidIriz::OpenDBNotes(DB.OpenDB(), *DB.Doc, false));
            if (Notice && !said.isEmpty())
                *Notice += (Notice->isEmpty() ? QString() : QStringLiteral("\n")) + said;
            if (!DB.VadBirDB || !DB.VadBirDB->Connected())
                openError = Translate(QStringLiteral("RestoredRecordsNotOpen"));
        } catch (const std::exception &e) {
            openError = QString::fromUtf8(e.what());
        }
        if (openError.isEmpty()) {
            EndRestore(doc, folders);
            Restored = staged;
            return true;
        }
        Error = openError;
        DB.CloseDB();
        QString undo;
        if (!UndoRestore(doc, folders, undo))
            Error += u'\n' + undo;
    }
    try {
        DB.OpenDB();
    } catch (const std::exception &e) {
        Error += u'\n' + VadFormat(Translate(QStringLiteral("RestoreReopenFailed")), {QString::fromUtf8(e.what())});
    }
    return false;
}

} // namespace

bool RestoreBackupArchive(TVadDB &DB, const QString &File, const TBackupItems &Items, QStringList &Restored,
                          QString &Error, QString *Notice)
{
    const TFolder dir = FolderOfPath(File);
    const QString name = NameOfPath(File);
    // The archive as it stands at its name now.
    const TFolderFile archive = dir.IsOpen() ? TFolderFile(dir, name, TTrust::AnyFile) : TFolderFile();
    if (!archive.IsOpen()) {
        Restored.clear();
        Error = archive.WhyLeft(name);
        if (Error.isEmpty())
            Error = Translate(QStringLiteral("NoBackupFile"));
        return false;
    }
    return RestoreBackupArchive(DB, dir.Fd(), name, archive, Items, Restored, Error, Notice);
}

bool RestoreBackupArchive(TVadDB &DB, int DirFd, const QString &Name, const TFolderFile &Archive,
                          const TBackupItems &Items, QStringList &Restored, QString &Error, QString *Notice)
{
    QString aside;
    const bool ok = restoreArchive(DB, DirFd, Name, Archive, Items, Restored, Error, Notice, aside);
    // Said whatever came after: first among the notices, or after the error.
    if (!aside.isEmpty() && !ok)
        Error += u'\n' + aside;
    else if (!aside.isEmpty() && Notice)
        *Notice = Notice->isEmpty() ? aside : aside + u'\n' + *Notice;
    return ok;
}

std::unique_ptr<TImportStaging> ExtractExportArchive(const QString &File, const TFolder &Doc, QString &Error,
                                                     QString *Notice)
{
    const TFolderFile archive = OpenFileNoFollow(File, NameTrust(TProgramName::ExchangeArchive));
    if (!archive.IsOpen()) {
        Error = archive.WhyLeft(ShownPath(File).Words());
        if (Error.isEmpty())
            Error = Translate(QStringLiteral("NoBackupFile"));
        return nullptr;
    }
    return ExtractExportArchive(archive, Doc, Error, Notice);
}

std::unique_ptr<TImportStaging> ExtractExportArchive(const TFolderFile &Archive, const TFolder &Doc, QString &Error,
                                                     QString *Notice)
{
    QString notice;
    // What was set aside is said whatever comes after: with the error on a failure.
    const auto fail = [&]() -> std::unique_ptr<TImportStaging> {
        if (!notice.isEmpty())
            Error += u'\n' + notice;
        return nullptr;
    };
    TRestoreFolder staging;
    if (!makeBackupStaging(HeldPath(Doc, QString()), staging, Error, notice, true))
        return fail();
    // The folder goes with whatever holds it, on every path.
    auto staged = std::make_unique<TImportStaging>(std::move(staging));
    QStringList names;
    bool notZip = false;
    const TBackupItems all{true, true, true};
    const TRestoreFolder &folder = staged->Folder();
    if (!stageBackupArchive(Archive, folder, all, TBackupType::Import, names, notZip, Error))
        return fail();
    if (names.isEmpty()) {
        Error = Translate(QStringLiteral("ImportNoPersons"));
        return fail();
    }
    if (!checkStagedFiles(folder.At(), names, Error))
        return fail();
    if (Notice)
        *Notice = notice;
    return staged;
}

std::unique_ptr<TImportStaging> StageRecordsForImport(const TFolder &From, const QString &Name,
                                                      const TFolderFile &Records, const TFolder &Doc, QString &Error,
                                                      QString *Notice)
{
    QString notice;
    TRestoreFolder staging;
    if (!makeBackupStaging(HeldPath(Doc, QString()), staging, Error, notice, true)) {
        if (!notice.isEmpty())
            Error += u'\n' + notice;
        return nullptr;
    }
    auto staged = std::make_unique<TImportStaging>(std::move(staging), true);
    TOtherSetCopy other{From.Shown(Name), {}};
    if (!stageRecordsFile(Records, From.Fd(), Name, staged->Folder(), kBackupExport, TBackupType::Import, Error,
                          &other)) {
        if (!notice.isEmpty())
            Error += u'\n' + notice;
        return nullptr;
    }
    using TWhy = TImportStaging::TLeftOut::TWhy;
    for (const auto &[side, st] : other.LeftOut)
        staged->LeaveOut({From.Shown(Name + QFile::decodeName(side)), UserName(st.st_uid),
                          !S_ISREG(st.st_mode) ? TWhy::NotFile
                          : side == "-shm"     ? TWhy::Index
                          : st.st_nlink != 1   ? TWhy::SecondName
                                               : TWhy::Foreign});
    if (Notice)
        *Notice = notice;
    return staged;
}
