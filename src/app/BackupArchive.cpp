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
#include "foundation/SharedFolder.h"
#include "foundation/Lang.h"
#include "foundation/XML.h"
#include "foundation/VadError.h"
#include "foundation/VadFormat.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QLocale>
#include <QtCore/QScopeGuard>

#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>
#include <zip.h>

namespace {

const QString kBackupBir = QStringLiteral("VadBir.sqlite");
const QString kBackupGroup = QStringLiteral("VadBirGroup.dat");
const QString kBackupWord = QStringLiteral("VadWord.sqlite");
const QString kBackupExport = QStringLiteral("VadBirExport.sqlite");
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

QString backupZipError(zip_t *z)
{
    return QString::fromLocal8Bit(zip_strerror(z));
}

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

// Why Target could not be written, from the system's error of the failed call.
QString cannotWrite(const QString &Target, int SysError)
{
    const QString words = WriteErrorText(SysError);
    return words.isEmpty() ? QStringLiteral("cannot write %1").arg(Target) : words;
}

QString backupZipOpenError(int Code)
{
    zip_error_t e;
    zip_error_init_with_code(&e, Code);
    const QString s = QString::fromLocal8Bit(zip_error_strerror(&e));
    zip_error_fini(&e);
    return s;
}

// An empty ZIP archive made as Name in the folder open at DirFd: the
// end-of-central-directory record alone (libzip writes no file for an archive
// without entries).
bool writeEmptyBackupZip(int DirFd, const QByteArray &Name, int &SysError)
{
    QByteArray eocd("PK\x05\x06", 4);
    eocd.append(18, '\0');
    const int fd = ::openat(DirFd, Name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    const bool ok = fd >= 0 && ::write(fd, eocd.constData(), size_t(eocd.size())) == eocd.size();
    SysError = ok ? 0 : errno ? errno : ENOSPC;
    if (fd >= 0)
        ::close(fd);
    return ok;
}

// The data of Name in the folder open at DirFd flushed to the disk: libzip
// renames its file in without it, and the archive must be whole on the disk
// before it takes the place of an older one.
bool syncBackupZip(int DirFd, const QByteArray &Name, int &SysError)
{
    const int fd = ::openat(DirFd, Name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    const bool ok = fd >= 0 && ::fsync(fd) == 0;
    SysError = ok ? 0 : errno;
    if (fd >= 0)
        ::close(fd);
    return ok;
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
    QString Target; // bare file name in DocDir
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

// Reads one entry into a new file of Staging, refusing more bytes than Cap or
// than declared.
bool extractBackupEntry(zip_t *Z, const TBackupEntry &E, qint64 Declared, const TRestoreFolder &Staging, QString &Error)
{
    const QString target = Staging.Shown() + E.Target;
    QFile out;
    const int fd = ::openat(Staging.Fd(), QFile::encodeName(E.Target).constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 || !out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        Error = cannotWrite(target, errno);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    zip_file_t *zf = zip_fopen_index(Z, E.Index, 0);
    if (!zf) {
        Error = backupZipError(Z);
        return false;
    }
    auto closeEntry = qScopeGuard([zf] { zip_fclose(zf); });
    QByteArray buf(1 << 16, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(zf, buf.data(), zip_uint64_t(buf.size()));
        if (got < 0) {
            Error = QStringLiteral("%1: %2").arg(E.Target, QString::fromLocal8Bit(zip_file_strerror(zf)));
            return false;
        }
        if (got == 0)
            break;
        total += got;
        if (total > E.Cap || total > Declared) {
            Error = QStringLiteral("%1: larger than declared or allowed").arg(E.Target);
            return false;
        }
        errno = 0;
        if (out.write(buf.constData(), got) != got) {
            Error = cannotWrite(target, errno);
            return false;
        }
    }
    if (total != Declared) {
        Error = QStringLiteral("%1: truncated").arg(E.Target);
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

// Takes the wanted entries of an archive into Staging. NotZip is set when the
// file is no ZIP archive at all (nothing is staged then).
bool stageBackupArchive(const QString &File, const TRestoreFolder &Staging, const TBackupItems &Items, TBackupType Type,
                        QStringList &Staged, bool &NotZip, QString &Error)
{
    NotZip = false;
    int err = 0;
    TBackupZip zc{zip_open(QFile::encodeName(File).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err)};
    if (!zc.z) {
        NotZip = err == ZIP_ER_NOZIP || err == ZIP_ER_INCONS;
        Error = backupZipOpenError(err);
        return false;
    }
    const zip_int64_t n = zip_get_num_entries(zc.z, 0);
    if (n < 0 || n > BackupMaxEntries) {
        Error = QStringLiteral("too many entries");
        return false;
    }
    // Every name is checked before anything is taken: one hostile name refuses the archive.
    std::vector<std::pair<TBackupEntry, qint64>> wanted;
    for (zip_int64_t i = 0; i < n; ++i) {
        const char *raw = zip_get_name(zc.z, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!raw) {
            Error = backupZipError(zc.z);
            return false;
        }
        const QString name = QString::fromUtf8(raw);
        if (IsUnsafeEntryName(name)) {
            Error = QStringLiteral("unsafe entry name: %1").arg(name);
            return false;
        }
        zip_uint8_t opsys = 0;
        zip_uint32_t attr = 0;
        if (zip_file_get_external_attributes(zc.z, zip_uint64_t(i), 0, &opsys, &attr) == 0 &&
            opsys == ZIP_OPSYS_UNIX && ((attr >> 16) & S_IFMT) == S_IFLNK) {
            Error = QStringLiteral("symbolic link entry: %1").arg(name);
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
            Error = backupZipError(zc.z);
            return false;
        }
        if (st.size > zip_uint64_t(cap)) {
            Error = QStringLiteral("%1: %2 bytes is over the limit").arg(name).arg(st.size);
            return false;
        }
        wanted.push_back({TBackupEntry{zip_uint64_t(i), target, cap}, qint64(st.size)});
    }
    // What the archive unpacks to is known before the first byte is written.
    qint64 total = 0;
    for (const auto &w : wanted)
        total += w.second;
    if (!restoreFits(Staging.Path(), total, Error, Type))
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
                doc.LoadSettingsFile(Staging + f);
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

// One of SQLite's files beside a database, or such a file set aside
// ("VadBir.sqlite-journal.unusable").
bool isDBSideName(const QString &Name)
{
    for (const QString &s : DBSideSuffixes())
        if (Name.endsWith(s, Qt::CaseInsensitive) || Name.contains(s + u'.', Qt::CaseInsensitive))
            return true;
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

QStringList BackupFileList(const QString &DocDir, const TBackupItems &Items, TBackupType Type)
{
    QStringList files;
    const QDir dir(DocDir);
    if (Type == TBackupType::Export) {
        if (Items[0] && QFileInfo::exists(DocDir + kBackupExport))
            files << DocDir + kBackupExport;
        return files;
    }
    // The program's patterns match without regard to case.
    const auto matches = [](const char *Pattern, const QString &Name) {
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(QLatin1String(Pattern)),
                                    QRegularExpression::CaseInsensitiveOption);
        return re.match(Name).hasMatch();
    };
    const auto takes = [&](int Item, const QString &Name) {
        if (isDBSideName(Name))
            return false;
        if (Item == 0) // the exchange database of an export is no part of the records
            return matches("VadBir*.*", Name) && !Name.startsWith(kBackupExport, Qt::CaseInsensitive);
        if (Item == 1) // the option files by their own names
            return programOptionFiles().contains(Name);
        return matches("VadWord*.*", Name);
    };
    for (int i = 0; i < 3; ++i)
        for (const QString &f : dir.entryList(QDir::Files, QDir::Name))
            if (Items[size_t(i)] && takes(i, f) && !files.contains(DocDir + f))
                files << DocDir + f;
    return files;
}

bool BackupSidesReadable(const QStringList &Files, QString &Error)
{
    for (const QString &f : Files)
        for (const QString &s : UnreadableDBSides(f)) {
            Error = VadFormat(Translate(QStringLiteral("BackupSideUnreadable")),
                              {QDir::toNativeSeparators(s), QDir::toNativeSeparators(f)});
            return false;
        }
    return true;
}

bool BackupSourceFiles(const QStringList &Files, const QString &DocDir, const QString &Shown,
                       std::unique_ptr<TDBCopyDir> &Work, QStringList &Sources, QString &Error)
{
    Sources.clear();
    const QString records = DocDir + kBackupBir;
    for (const QString &f : Files) {
        if (f == records && Shown != records && QFileInfo(Shown).isFile() && DBSideFiles(Shown).isEmpty()) {
            Sources << Shown;
            continue;
        }
        // Read in place where nothing beside it is left to roll back.
        if (!DBNeedsRollback(f)) {
            Sources << f;
            continue;
        }
        if (!Work)
            Work = std::make_unique<TDBCopyDir>(QLatin1String(BackupCopyDirPrefix));
        const QString copy = Work->Path() + QFileInfo(f).fileName();
        QStringList odd;
        bool carried = false;
        int writeError = Work->IsValid() ? 0 : Work->Error();
        if (!Work->IsValid() || !SettledCopyOfDB(f, copy, odd, carried, &writeError)) {
            Error = VadFormat(Translate(QStringLiteral("BackupDBCopyFailed")), {QDir::toNativeSeparators(f)});
            // Why, where the system says it in words of ours (a full disk).
            if (const QString why = WriteErrorText(writeError); !why.isEmpty())
                Error += u'\n' + why;
            return false;
        }
        Sources << copy;
    }
    return true;
}

bool WriteBackupArchive(const QString &ZipFile, const QStringList &Files, QString &Error)
{
    const QFileInfo zip(ZipFile);
    const QString dir = zip.path() + u'/';
    // Built in a folder of its own beside the archive, held while this backup
    // lives, and moved in when complete; what killed backups left there goes.
    DropGoneBackupParts(dir);
    const THeldFolder held(dir, zip.fileName() + kBackupPartInfix);
    if (!held.IsValid()) {
        Error = cannotWriteArchive(held.Error());
        return false;
    }
    const QByteArray name = QFile::encodeName(zip.fileName());
    int sys = 0;
    if (Files.isEmpty()) {
        if (!writeEmptyBackupZip(held.Fd(), name, sys)) {
            Error = cannotWriteArchive(sys);
            return false;
        }
    } else {
        // libzip makes, writes and renames its files by path: one through this
        // process's descriptor of the held folder reaches that folder whatever
        // its name leads to by now (another user may swap it for a link).
        const QByteArray part = "/proc/self/fd/" + QByteArray::number(held.Fd()) + '/' + name;
        int err = 0;
        errno = 0;
        zip_t *z = zip_open(part.constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        if (!z) {
            Error = err == ZIP_ER_MEMORY ? Translate(QStringLiteral("LowMemory")) : cannotWriteArchive(errno);
            return false;
        }
        for (const QString &f : Files) {
            zip_source_t *src = zip_source_file(z, QFile::encodeName(f).constData(), 0, -1);
            if (!src) {
                Error = backupZipWriteError(z);
                zip_discard(z);
                return false;
            }
            const QByteArray entry = QFileInfo(f).fileName().toUtf8();
            const zip_int64_t idx = zip_file_add(z, entry.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            if (idx < 0) {
                zip_source_free(src);
                Error = backupZipWriteError(z);
                zip_discard(z);
                return false;
            }
            // The fastest deflate level: photos, most of a record database, do not shrink further.
            if (zip_set_file_compression(z, zip_uint64_t(idx), ZIP_CM_DEFLATE, 1) != 0) {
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

void DropGoneBackupParts(const QString &Dir)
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

TOutsideCheck CheckBackupDatabase(const QString &FileName, TOutsideKind Kind, QString &Error, QDeadlineTimer Deadline)
{
    QString detail;
    const TOutsideCheck r = CheckOutsideDB(FileName, Kind, Deadline, detail);
    if (r == TOutsideCheck::ForeignSchema)
        Error = Translate(QStringLiteral("OutsideDBForeign")) + QStringLiteral(" (") + detail + u')';
    else if (r == TOutsideCheck::TimedOut)
        Error = Translate(QStringLiteral("OutsideDBTimeOut"));
    else if (r == TOutsideCheck::Damaged)
        Error = VadFormat(Translate(QStringLiteral("RestoreDamaged")), {detail});
    else if (r != TOutsideCheck::Ok)
        Error = Translate(QStringLiteral("RestoreNotBackup"));
    return r;
}

namespace {

// RestoreBackupArchive; Aside: where another user's folder at the staging
// folder's name went.
bool restoreArchive(TVadDB &DB, const QString &File, const TBackupItems &Items, QStringList &Restored, QString &Error,
                    QString *Notice, QString &Aside)
{
    Restored.clear();
    if (!QFileInfo(File).isFile()) {
        Error = QStringLiteral("no such file");
        return false;
    }
    const QString doc = DB.DocDir;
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
    if (!stageBackupArchive(File, staging, Items, TBackupType::Restore, staged, notZip, Error)) {
        if (!notZip)
            return false;
        // Not an archive: a record database itself, or nothing the restore takes.
        const qint64 size = QFileInfo(File).size();
        if (size > BackupMaxDatabaseBytes) {
            Error = Translate(QStringLiteral("RestoreNotBackup"));
            return false;
        }
        qint64 sides = 0;
        for (const QString &s : DBSideFiles(File))
            sides += QFileInfo(s).size();
        if (!restoreFits(staging.Path(), size + sides, Error))
            return false;
        // Copied with what a killed writer left beside it and settled there:
        // File itself is only read (it may lie on media that takes no writes).
        QStringList odd;
        bool carried = false;
        int writeError = 0;
        if (!SettledCopyOfDB(File, staging.Path() + kBackupBir, odd, carried, &writeError)) {
            Error = writeError ? cannotWrite(staging.Shown() + kBackupBir, writeError)
                               : VadFormat(Translate(QStringLiteral("RestoreBadFile")), {QFileInfo(File).fileName()});
            return false;
        }
        // A database whose schema is not the program's says so; anything else is no backup.
        if (CheckBackupDatabase(staging.Path() + kBackupBir, TOutsideKind::Records, Error) != TOutsideCheck::Ok)
            return false;
        staged = {kBackupBir};
    } else if (staged.isEmpty()) {
        Error = Translate(QStringLiteral("RestoreNothing"));
        return false;
    } else if (!checkStagedFiles(staging.Path(), staged, Error)) {
        return false;
    }
    if (staged.contains(kBackupBir) && !dropOrphanPhotos(DBOpenPath(staging.Path() + kBackupBir), Error))
        return false;

    DB.CloseDB();
    QString openError;
    const bool swapped = SwapInRestore(doc, folders, QFileInfo(File).absoluteFilePath(), staged, Error, Notice);
    if (swapped) {
        try {
            const QString said = TDidIriz::NotesText(TDidIriz::OpenDBNotes(DB.OpenDB(), DB.DocDir, false));
            if (Notice && !said.isEmpty())
                *Notice += (Notice->isEmpty() ? QString() : QStringLiteral("\n")) + said;
            if (!DB.VadBirDB || !DB.VadBirDB->Connected())
                openError = QStringLiteral("the record database does not open");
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
            Error += QStringLiteral("; ") + undo;
    }
    try {
        DB.OpenDB();
    } catch (const std::exception &e) {
        Error += QStringLiteral("; reopening: ") + QString::fromUtf8(e.what());
    }
    return false;
}

} // namespace

bool RestoreBackupArchive(TVadDB &DB, const QString &File, const TBackupItems &Items, QStringList &Restored,
                          QString &Error, QString *Notice)
{
    QString aside;
    const bool ok = restoreArchive(DB, File, Items, Restored, Error, Notice, aside);
    // Said whatever came after: first among the notices, or after the error.
    if (!aside.isEmpty() && !ok)
        Error += u'\n' + aside;
    else if (!aside.isEmpty() && Notice)
        *Notice = Notice->isEmpty() ? aside : aside + u'\n' + *Notice;
    return ok;
}

bool ExtractExportArchive(const QString &File, const QString &DocDir, QString &Error, QString *Notice)
{
    if (!QFileInfo(File).isFile()) {
        Error = QStringLiteral("no such file");
        return false;
    }
    QString notice;
    // What was set aside is said whatever comes after: with the error on a failure.
    const auto fail = [&] {
        if (!notice.isEmpty())
            Error += u'\n' + notice;
        return false;
    };
    TRestoreFolder staging;
    if (!makeBackupStaging(DocDir, staging, Error, notice, true))
        return fail();
    auto dropStaging = qScopeGuard([&staging] { staging.Remove(); });
    QStringList staged;
    bool notZip = false;
    const TBackupItems all{true, true, true};
    if (!stageBackupArchive(File, staging, all, TBackupType::Import, staged, notZip, Error))
        return fail();
    if (staged.isEmpty()) {
        Error = QStringLiteral("the archive holds no exported records");
        return fail();
    }
    if (!checkStagedFiles(staging.Path(), staged, Error))
        return fail();
    QString freeNotice;
    const bool freed = FreeBirExportName(DocDir, freeNotice);
    if (!freeNotice.isEmpty())
        notice += (notice.isEmpty() ? QString() : QStringLiteral("\n")) + freeNotice;
    if (Notice)
        *Notice = notice;
    if (!freed) {
        Error = VadFormat(Translate(QStringLiteral("ExchangeNameTaken")), {QDir::toNativeSeparators(BirExportFileName(DocDir))});
        return fail();
    }
    if (!MoveDB(staging.Path() + kBackupExport, DocDir + kBackupExport, Error)) {
        Error = QStringLiteral("cannot move the exported records in");
        return fail();
    }
    return true;
}
