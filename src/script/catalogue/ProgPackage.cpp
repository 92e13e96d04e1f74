#include "script/catalogue/ProgPackage.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FuncFiles.h"
#include "foundation/FolderWriter.h"
#include "foundation/HeldFolder.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "foundation/XML.h"
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QScopeGuard>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <zip.h>

TProgUnzipLimits ProgUnzipLimits;
std::function<bool(int FromFd, const QByteArray &From, int ToFd, const QByteArray &To)> ProgUnzipMove =
    [](int FromFd, const QByteArray &From, int ToFd, const QByteArray &To) {
        return ::renameat(FromFd, From.constData(), ToFd, To.constData()) == 0;
    };

namespace {
QString schemePrefix()
{
    return VadNetConfig().Scheme.toLower() + QStringLiteral("://");
}

bool urlOnScheme(const QString &URL)
{
    return URL.startsWith(schemePrefix(), Qt::CaseInsensitive) && URL.size() > schemePrefix().size();
}

bool hostConfigured(const QString &Host)
{
    const QString h = Host.trimmed();
    return !h.isEmpty() && !h.endsWith(QStringLiteral(".example"), Qt::CaseInsensitive);
}

QString cleanDir(const QString &Dir)
{
    return QDir::cleanPath(QDir(Dir).absolutePath());
}

struct ZipCloser {
    zip_t *z;
    ~ZipCloser()
    {
        if (z)
            zip_discard(z);
    }
};

// Folders under one, each opened once by its path below it and closed with
// the object.
class TOpenFolders {
public:
    explicit TOpenFolders(int Root) { FOpen.insert(QString(), Root); }
    ~TOpenFolders()
    {
        for (const int fd : std::as_const(FOpen))
            if (fd >= 0)
                ::close(fd);
    }
    TOpenFolders(const TOpenFolders &) = delete;
    TOpenFolders &operator=(const TOpenFolders &) = delete;
    int Root() const { return FOpen.value(QString()); }
    // The folder Parts below the root, each step opened without following a
    // link; a missing one made with Mode whatever the umask (0: none is
    // made) and noted in Undo where given. -1 otherwise.
    int At(const QStringList &Parts, mode_t Mode, TPlaceUndo *Undo = nullptr)
    {
        int fd = Root();
        QString at;
        for (const QString &p : Parts) {
            at += u'/' + p;
            if (const auto it = FOpen.constFind(at); it != FOpen.cend()) {
                fd = *it;
                continue;
            }
            const QByteArray name = QFile::encodeName(p);
            int next = OpenFolderAt(fd, name);
            if (next < 0 && errno == ENOENT && Mode && ::mkdirat(fd, name.constData(), Mode) == 0) {
                if (Undo)
                    Undo->Added(fd, name, true);
                next = OpenFolderAt(fd, name);
                if (next >= 0)
                    ::fchmod(next, Mode);
            }
            if (next < 0)
                return -1;
            FOpen.insert(at, next);
            fd = next;
        }
        return fd;
    }

private:
    QHash<QString, int> FOpen;
};

bool sameDisk(int A, int B)
{
    struct stat a {}, b {};
    return ::fstat(A, &a) == 0 && ::fstat(B, &b) == 0 && a.st_dev == b.st_dev;
}
}

QString ProgCatalogueURL()
{
    QString host = GetVYRURL_OK();
    if (!hostConfigured(host))
        host.clear();
    if (host.isEmpty())
        for (const QString &h : VYRURLAry)
            if (hostConfigured(h)) {
                host = h.trimmed();
                break;
            }
    if (host.isEmpty())
        return QString();
    return schemePrefix() + host + URLData[udProgList];
}

QString ProgLangCode()
{
    const int lang = VadLang ? VadLang->LangID() : 0;
    return LangIDStr[qBound(0, lang, LangIDCount - 1)];
}

bool ProgRelPathOk(const QString &Rel)
{
    if (Rel.isEmpty() || Rel.startsWith(u'/'))
        return false;
    for (const QChar c : Rel)
        if (c.unicode() < 0x20 || c == u'\\' || c == u':' || c.unicode() == 0x7F)
            return false;
    QStringList parts = Rel.split(u'/');
    if (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast(); // a folder entry
    for (const QString &p : parts)
        if (p.isEmpty() || p == QLatin1String(".") || p == QLatin1String(".."))
            return false;
    return true;
}

QString ProgSafeJoin(const QString &Root, const QString &Rel)
{
    if (!ProgRelPathOk(Rel) || Root.isEmpty())
        return QString();
    const QString root = cleanDir(Root);
    const QString full = QDir::cleanPath(root + u'/' + Rel);
    if (!full.startsWith(root + u'/'))
        return QString();
    return full;
}

QString ProgMarkerPath(const QString &LangCode, const QString &File)
{
    if (ProgPath.isEmpty() || LangCode.isEmpty())
        return QString();
    return ProgSafeJoin(QDir(ProgPath).filePath(LangCode), File);
}

QList<TProgSection> ReadProgCatalogue(const TVadXMLItem *Root, const QString &SoftIDa, int *Refused)
{
    QList<TProgSection> out;
    int refused = 0;
    if (Root) {
        bool applies = false;
        TProgSection pending;
        auto flush = [&] {
            if (applies && !pending.Progs.isEmpty())
                out << pending;
            pending = TProgSection();
        };
        for (int i = 0; i < Root->GetCount(); ++i) {
            const TVadXMLItem *it = Root->GetItems(i);
            if (it->Name().compare(QLatin1String("Header"), Qt::CaseInsensitive) == 0) {
                flush();
                pending.Name = it->GetProp(QStringLiteral("Name"));
                applies = !SoftIDa.isEmpty() && it->GetProp(QStringLiteral("Soft")).contains(SoftIDa);
            } else if (it->Name().compare(QLatin1String("Prog"), Qt::CaseInsensitive) == 0 && applies) {
                TProgPackage p;
                p.Name = it->GetProp(QStringLiteral("Name"));
                p.Ver = it->GetProp(QStringLiteral("Ver"));
                p.File = it->GetProp(QStringLiteral("File"));
                p.URL = it->GetProp(QStringLiteral("URL")).trimmed();
                p.Sha256 = it->GetProp(QStringLiteral("Sha256")).trimmed();
                p.IsVadWord = p.File.contains(QLatin1String("VadWord"));
                if (!ProgRelPathOk(p.File) || p.File.endsWith(u'/') || !urlOnScheme(p.URL)) {
                    ++refused;
                    continue;
                }
                pending.Progs << p;
            }
        }
        flush();
    }
    if (Refused)
        *Refused = refused;
    return out;
}

bool IsZipData(const QByteArray &Data)
{
    return Data.startsWith(QByteArrayLiteral("PK\x03\x04")) || Data.startsWith(QByteArrayLiteral("PK\x05\x06"));
}

bool ProgSha256Ok(const QByteArray &Data, const QString &Sha256)
{
    if (Sha256.isEmpty())
        return true;
    const QByteArray got = QCryptographicHash::hash(Data, QCryptographicHash::Sha256).toHex();
    return QString::fromLatin1(got).compare(Sha256.trimmed(), Qt::CaseInsensitive) == 0;
}

namespace {
// Into the folder Dest, or, given DestDir, into that path's folder (created
// when missing).
bool unzipInto(const QByteArray &Zip, const TFolder &Dest, const QString *DestDir, QString &Error,
               const std::function<bool(const QString &Rel)> &Accept, const TProgUnzipLimits &Limits,
               const std::function<bool(const QString &Stage, QString &Error)> &CheckStaged)
{
    Error.clear();
    // No bytes at all would open as an empty archive.
    if (!IsZipData(Zip)) {
        Error = QStringLiteral("not a ZIP archive");
        return false;
    }
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t *src = zip_source_buffer_create(Zip.constData(), zip_uint64_t(Zip.size()), 0, &zerr);
    ZipCloser zc{src ? zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &zerr) : nullptr};
    zip_error_fini(&zerr);
    if (!zc.z) {
        if (src)
            zip_source_free(src);
        // An archive that starts as one but does not end as one was cut short.
        Error = QStringLiteral("incomplete ZIP archive (the download was cut short)");
        return false;
    }
    const zip_int64_t n = zip_get_num_entries(zc.z, 0);
    if (n < 0 || n > Limits.MaxEntries) {
        Error = QStringLiteral("too many entries");
        return false;
    }
    // Every entry is checked before anything is written.
    struct Entry {
        zip_uint64_t index;
        QString rel;
        bool dir;
    };
    QList<Entry> entries;
    qint64 declared = 0;
    for (zip_int64_t i = 0; i < n; ++i) {
        const char *raw = zip_get_name(zc.z, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString rel = raw ? QString::fromUtf8(raw) : QString();
        // As a path inside whatever folder it goes to.
        if (!ProgRelPathOk(rel) || ProgSafeJoin(QStringLiteral("/dest"), rel).isEmpty()) {
            Error = QStringLiteral("refused entry: ") + rel;
            return false;
        }
        zip_uint8_t opsys = 0;
        zip_uint32_t attr = 0;
        if (zip_file_get_external_attributes(zc.z, zip_uint64_t(i), 0, &opsys, &attr) == 0 &&
            opsys == ZIP_OPSYS_UNIX) {
            // Permission bits without a file type (as many writers store them) are a plain file.
            const mode_t mode = mode_t(attr >> 16);
            if ((mode & S_IFMT) != 0 && !S_ISREG(mode) && !S_ISDIR(mode)) {
                Error = QStringLiteral("refused link or special entry: ") + rel;
                return false;
            }
        }
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zc.z, zip_uint64_t(i), 0, &st) != 0) {
            Error = QStringLiteral("unreadable entry: ") + rel;
            return false;
        }
        const bool dir = rel.endsWith(u'/');
        if (!dir && (st.valid & ZIP_STAT_SIZE))
            declared += qint64(st.size);
        if (declared > Limits.MaxBytes) {
            Error = QStringLiteral("archive too large");
            return false;
        }
        if (Accept && !Accept(rel)) {
            Error = QStringLiteral("refused entry: ") + rel;
            return false;
        }
        entries << Entry{zip_uint64_t(i), rel, dir};
    }

    // Where the entries go, a link at its own name followed (the program's own
    // folder); nothing inside it is reached through a link.
    // A folder of the program's, for every user of it: its bits explicit.
    if (DestDir && !MakeOwnFolder(*DestDir, 0755).IsOpen()) {
        Error = QStringLiteral("cannot create the target folder");
        return false;
    }
    const TFolder destFolder = DestDir ? FolderAt(*DestDir) : Dest.Duplicate();
    // Its folders as its files: the program's for every user, else the user's alone.
    const mode_t folderMode = DestDir ? 0755 : 0700;
    TOpenFolders dest(destFolder.IsOpen() ? ::fcntl(destFolder.Fd(), F_DUPFD_CLOEXEC, 0) : -1);
    if (dest.Root() < 0) {
        Error = QStringLiteral("cannot open the target folder");
        return false;
    }
    // A private folder held while it is used, written only through its
    // descriptor: one that another user swaps for a link leads nowhere. It
    // lies on the target's disk, so that its entries move in by a rename.
    // Stages of unpacks that were killed go first, in both places one is made.
    const TFolder temp = TempFolder().IsOpen() ? TempFolder().Duplicate() : FolderAt(QDir::tempPath());
    for (const TFolder *dir : {&temp, &destFolder})
        DropGoneWorkFolders(*dir, {QLatin1String(ProgStagePrefix) + QStringLiteral("??????")});
    std::unique_ptr<THeldFolder> stage = std::make_unique<THeldFolder>(temp, QLatin1String(ProgStagePrefix));
    if (!stage->IsOpen() || !sameDisk(stage->ParentFd(), dest.Root()))
        stage = std::make_unique<THeldFolder>(destFolder, QLatin1String(ProgStagePrefix));
    // The entries in a folder of their own beside the old files kept: no
    // entry's name meets the folder's mark.
    if (!stage->IsOpen() || ::mkdirat(stage->Fd(), "files", 0700) != 0 || ::mkdirat(stage->Fd(), "kept", 0700) != 0) {
        Error = QStringLiteral("cannot create the staging folder");
        return false;
    }
    TOpenFolders staged(OpenFolderAt(stage->Fd(), "files"));
    const int keepFd = OpenFolderAt(stage->Fd(), "kept");
    auto closeKeep = qScopeGuard([keepFd] {
        if (keepFd >= 0)
            ::close(keepFd);
    });
    if (staged.Root() < 0 || keepFd < 0) {
        Error = QStringLiteral("cannot create the staging folder");
        return false;
    }
    // Sizes in the archive may lie: the bytes actually unpacked are counted.
    qint64 total = 0;
    QByteArray buf(64 * 1024, Qt::Uninitialized);
    for (const Entry &e : entries) {
        QStringList parts = e.rel.split(u'/', Qt::SkipEmptyParts);
        if (e.dir) {
            if (staged.At(parts, 0700) < 0) {
                Error = QStringLiteral("cannot create ") + e.rel;
                return false;
            }
            continue;
        }
        const QByteArray name = QFile::encodeName(parts.takeLast());
        const int folder = staged.At(parts, 0700);
        // Writable by no one else, or the program would not take it as its
        // own; a script of the program folder's for all who run the program,
        // what comes into the documents folder (the word base) the user's alone.
        const int mode = DestDir ? 0644 : 0600;
        int fd = folder < 0 ? -1 : CreateNewFileAt(folder, name, mode);
        // The same name again in the archive: the later entry stands.
        if (fd < 0 && errno == EEXIST && ::unlinkat(folder, name.constData(), 0) == 0)
            fd = CreateNewFileAt(folder, name, mode);
        if (fd < 0) {
            Error = QStringLiteral("cannot unpack ") + e.rel;
            return false;
        }
        QFile out;
        out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
        zip_file_t *zf = zip_fopen_index(zc.z, e.index, 0);
        if (!zf) {
            Error = QStringLiteral("unreadable entry: ") + e.rel;
            return false;
        }
        auto closeEntry = qScopeGuard([zf] { zip_fclose(zf); });
        for (;;) {
            const zip_int64_t got = zip_fread(zf, buf.data(), zip_uint64_t(buf.size()));
            if (got == 0)
                break;
            total += got > 0 ? got : 0;
            if (total > Limits.MaxBytes) {
                Error = QStringLiteral("archive too large");
                return false;
            }
            if (got < 0 || out.write(buf.constData(), got) != got) {
                Error = QStringLiteral("cannot unpack ") + e.rel;
                return false;
            }
        }
        if (!out.flush()) {
            Error = QStringLiteral("cannot unpack ") + e.rel;
            return false;
        }
    }

    if (CheckStaged) {
        // The staged files through the descriptor: the folder itself, whatever its name leads to.
        QString why;
        if (!CheckStaged(TFolder::AtFd(staged.Root()), why)) {
            Error = why;
            return false;
        }
    }

    // Nothing is written through a link: every folder on the way to an entry
    // that exists already must be a real folder.
    for (const Entry &e : entries) {
        const QStringList parts = e.rel.split(u'/', Qt::SkipEmptyParts);
        QString at;
        for (qsizetype k = 0; k < parts.size(); ++k) {
            at += (k ? QStringLiteral("/") : QString()) + parts[k];
            struct stat st {};
            if (::fstatat(dest.Root(), QFile::encodeName(at).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                break; // made when the entry goes in
            const bool last = k + 1 == parts.size();
            if (S_ISLNK(st.st_mode) && (!last || e.dir)) {
                Error = QStringLiteral("refused entry through a link: ") + e.rel;
                return false;
            }
            if (S_ISLNK(st.st_mode))
                break; // a file's own name: replaced as itself
            if (!last && !S_ISDIR(st.st_mode)) {
                Error = QStringLiteral("refused entry: ") + e.rel;
                return false;
            }
        }
    }

    // Into place, all or nothing: the entries replaced wait in the stage and
    // come back, and the new files and folders go, when a move fails.
    TPlaceUndo undo(keepFd);
    const auto rollback = [&](const QString &Why) {
        Error = Why;
        const QList<QByteArray> lost = undo.Undo();
        if (!lost.isEmpty()) {
            QStringList names;
            for (const QByteArray &n : lost)
                names << QFile::decodeName(n);
            Error += QStringLiteral("; not put back: ") + names.join(QStringLiteral(", "));
        }
        return false;
    };
    for (const Entry &e : entries) {
        QStringList parts = e.rel.split(u'/', Qt::SkipEmptyParts);
        if (e.dir) {
            if (dest.At(parts, folderMode, &undo) < 0)
                return rollback(QStringLiteral("cannot create ") + e.rel);
            continue;
        }
        const QByteArray name = QFile::encodeName(parts.takeLast());
        const int from = staged.At(parts, 0);
        struct stat st {};
        if (from < 0 || ::fstatat(from, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // a later entry of the same name already moved it
        const int to = dest.At(parts, folderMode, &undo);
        if (to < 0)
            return rollback(QStringLiteral("cannot create ") + e.rel);
        if (!undo.SetAside(to, name))
            return rollback(QStringLiteral("cannot replace ") + e.rel);
        if (!ProgUnzipMove(from, name, to, name))
            return rollback(QStringLiteral("cannot move ") + e.rel);
        undo.Added(to, name);
    }
    return true;
}
} // namespace

bool ProgUnzip(const QByteArray &Zip, const QString &DestDir, QString &Error,
               const std::function<bool(const QString &Rel)> &Accept, const TProgUnzipLimits &Limits,
               const std::function<bool(const QString &Stage, QString &Error)> &CheckStaged)
{
    return unzipInto(Zip, TFolder(), &DestDir, Error, Accept, Limits, CheckStaged);
}

bool ProgUnzip(const QByteArray &Zip, const TFolder &Dest, QString &Error,
               const std::function<bool(const QString &Rel)> &Accept, const TProgUnzipLimits &Limits,
               const std::function<bool(const QString &Stage, QString &Error)> &CheckStaged)
{
    return unzipInto(Zip, Dest, nullptr, Error, Accept, Limits, CheckStaged);
}
