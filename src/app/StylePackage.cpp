#include "app/StylePackage.h"

#include "foundation/FuncFiles.h"
#include "foundation/FolderWriter.h"
#include "foundation/HeldFolder.h"
#include "ui/StylesHelper.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QSet>
#include <QtCore/QXmlStreamReader>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

bool ParseStyleList(const QByteArray &Xml, QList<TStyleItem> &Items)
{
    Items.clear();
    QXmlStreamReader r(Xml);
    if (!r.readNextStartElement())
        return false;
    while (r.readNextStartElement()) {
        if (r.name() == QLatin1String("Style")) {
            const QXmlStreamAttributes a = r.attributes();
            TStyleItem s;
            s.Name = a.value(QLatin1String("Name")).toString();
            s.Ver = a.value(QLatin1String("Ver")).toString();
            s.Size = a.value(QLatin1String("Size")).toLongLong();
            s.File = a.value(QLatin1String("File")).toString();
            s.PreviewURL = a.value(QLatin1String("PreviewURL")).toString();
            s.URL = a.value(QLatin1String("URL")).toString();
            Items << s;
        }
        r.skipCurrentElement();
    }
    return !r.hasError();
}

bool IsStylePackageEntryType(const QString &Name)
{
    const QString suffix = QFileInfo(Name).suffix().toLower();
    static const QSet<QString> allowed = {QStringLiteral("qss"), QStringLiteral("png"), QStringLiteral("svg"),
                                          QStringLiteral("jpg")};
    return allowed.contains(suffix);
}

namespace {
// Unpacks entry Index as the new file Name in the folder open at DirFd,
// never through a link there, for all who run the program to read.
bool unpackStyleEntry(zip_t *Z, zip_uint64_t Index, int DirFd, const QByteArray &Name, QString &Error)
{
    zip_file_t *zf = zip_fopen_index(Z, Index, 0);
    if (!zf) {
        Error = QString::fromLocal8Bit(zip_strerror(Z));
        return false;
    }
    auto closeEntry = qScopeGuard([zf] { zip_fclose(zf); });
    const int fd = CreateNewFileAt(DirFd, Name, 0644);
    QFile out;
    if (fd < 0 || !out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        Error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    QByteArray buf(64 * 1024, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(zf, buf.data(), zip_uint64_t(buf.size()));
        if (got < 0) {
            Error = QString::fromLocal8Bit(zip_file_strerror(zf));
            return false;
        }
        if (got == 0)
            break;
        total += got;
        // The declared size may lie: the cap holds for what is unpacked.
        if (total > StyleEntryMaxBytes || out.write(buf.constData(), got) != got) {
            Error = QStringLiteral("entry too large");
            return false;
        }
    }
    return out.flush();
}
} // namespace

bool InstallStylePackage(const QByteArray &Zip, const QString &StyleDir, const QString &File, QString &Error)
{
    const QString sheet = StyleFileName(File);
    if (!IsPlainStyleName(File) || !IsPlainStyleName(sheet)) {
        Error = QStringLiteral("style file name not plain");
        return false;
    }
    if (Zip.size() > StylePackageMaxBytes) {
        Error = QStringLiteral("package too large");
        return false;
    }
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t *src = zip_source_buffer_create(Zip.constData(), zip_uint64_t(Zip.size()), 0, &zerr);
    zip_t *z = src ? zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &zerr) : nullptr;
    zip_error_fini(&zerr);
    if (!z) {
        if (src)
            zip_source_free(src);
        Error = QStringLiteral("not a package");
        return false;
    }
    auto closeZip = qScopeGuard([z] { zip_discard(z); });
    const zip_int64_t n = zip_get_num_entries(z, 0);
    if (n <= 0 || n > StyleMaxEntries) {
        Error = QStringLiteral("package entry count");
        return false;
    }
    // The program's style folder, read by every user of it.
    MakeOwnFolder(StyleDir, 0755);
    // A private folder in the style folder, held while it is used and reached
    // only through its descriptor: one that another user swaps for a link
    // leads nowhere. The entries go in "new", the files they replace wait in
    // "kept" (no plain name meets the folder's hidden mark).
    const TFolder styles = FolderAt(StyleDir);
    DropGoneWorkFolders(styles, {QStringLiteral(".staging-??????")}); // of installs that were killed
    const THeldFolder staging(styles, QStringLiteral(".staging-"));
    if (!staging.IsOpen() || ::mkdirat(staging.Fd(), "new", 0700) != 0 || ::mkdirat(staging.Fd(), "kept", 0700) != 0) {
        Error = QString::fromLocal8Bit(std::strerror(staging.IsOpen() ? errno : staging.Error()));
        return false;
    }
    const int newFd = OpenFolderAt(staging.Fd(), "new"), keptFd = OpenFolderAt(staging.Fd(), "kept");
    auto closeFolders = qScopeGuard([newFd, keptFd] {
        for (const int fd : {newFd, keptFd})
            if (fd >= 0)
                ::close(fd);
    });
    if (newFd < 0 || keptFd < 0) {
        Error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    QStringList names;
    for (zip_int64_t i = 0; i < n; ++i) {
        const char *raw = zip_get_name(z, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString name = raw ? QString::fromUtf8(raw) : QString();
        if (!IsPlainStyleName(name) || !IsStylePackageEntryType(name) || names.contains(name, Qt::CaseInsensitive)) {
            Error = QStringLiteral("entry not allowed: %1").arg(name);
            return false;
        }
        zip_uint8_t opsys = 0;
        zip_uint32_t attr = 0;
        if (zip_file_get_external_attributes(z, zip_uint64_t(i), 0, &opsys, &attr) == 0 && opsys == ZIP_OPSYS_UNIX &&
            ((attr >> 16) & 0170000) == 0120000) {
            Error = QStringLiteral("entry not allowed: %1").arg(name);
            return false;
        }
        if (!unpackStyleEntry(z, zip_uint64_t(i), newFd, QFile::encodeName(name), Error))
            return false;
        names << name;
    }
    if (!names.contains(sheet)) {
        Error = QStringLiteral("package without %1").arg(sheet);
        return false;
    }
    // Into place as one, by descriptor: whatever stands at a name (a link
    // too) is replaced as itself, never written through; when a move fails
    // the files put in go and the ones they replaced come back.
    TPlaceUndo undo(keptFd);
    for (const QString &name : names) {
        const QByteArray entry = QFile::encodeName(name);
        if (!undo.SetAside(staging.ParentFd(), entry) ||
            ::renameat(newFd, entry.constData(), staging.ParentFd(), entry.constData()) != 0) {
            Error = QStringLiteral("cannot write %1: %2").arg(StyleDir + name, QString::fromLocal8Bit(std::strerror(errno)));
            const QList<QByteArray> lost = undo.Undo();
            for (const QByteArray &l : lost)
                Error += QStringLiteral("; not put back: ") + QFile::decodeName(l);
            return false;
        }
        undo.Added(staging.ParentFd(), entry);
    }
    return true;
}

bool RemoveStyleFile(const QString &StyleDir, const QString &File)
{
    const QString sheet = StyleFileName(File);
    if (!IsPlainStyleName(File) || !IsPlainStyleName(sheet))
        return false;
    const QString path = StyleDir + sheet;
    return !QFile::exists(path) || QFile::remove(path);
}
