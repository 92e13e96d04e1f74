#include "script/catalogue/ProgPackage.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FuncFiles.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "foundation/XML.h"
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QUuid>
#include <sys/stat.h>
#include <zip.h>

TProgUnzipLimits ProgUnzipLimits;
std::function<bool(const QString &From, const QString &To)> ProgUnzipMove = [](const QString &From,
                                                                               const QString &To) {
    return QFile::rename(From, To);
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

bool ProgUnzip(const QString &ZipFile, const QString &DestDir, QString &Error,
               const std::function<bool(const QString &Rel)> &Accept, const TProgUnzipLimits &Limits,
               const std::function<bool(const QString &Stage, QString &Error)> &CheckStaged)
{
    Error.clear();
    int err = 0;
    ZipCloser zc{zip_open(QFile::encodeName(ZipFile).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err)};
    if (!zc.z) {
        QFile f(ZipFile);
        const bool zipStart = f.open(QIODevice::ReadOnly) && IsZipData(f.read(4));
        // An archive that starts as one but does not end as one was cut short.
        Error = zipStart ? QStringLiteral("incomplete ZIP archive (the download was cut short)")
                         : QStringLiteral("not a ZIP archive");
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
        if (!ProgRelPathOk(rel) || ProgSafeJoin(DestDir, rel).isEmpty()) {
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

    const QString stage = QDir(TempPath.isEmpty() ? QDir::tempPath() : TempPath)
                              .filePath(QStringLiteral("ProgStage_") + QUuid::createUuid().toString(QUuid::Id128));
    QDir stageDir(stage);
    if (!stageDir.mkpath(QStringLiteral("."))) {
        Error = QStringLiteral("cannot create the staging folder");
        return false;
    }
    auto fail = [&](const QString &Why) {
        Error = Why;
        QDir(stage).removeRecursively();
        return false;
    };
    // Sizes in the archive may lie: the bytes actually unpacked are counted.
    qint64 total = 0;
    QByteArray buf(64 * 1024, Qt::Uninitialized);
    for (const Entry &e : entries) {
        const QString target = ProgSafeJoin(stage, e.rel);
        if (e.dir) {
            if (!QDir().mkpath(target))
                return fail(QStringLiteral("cannot create ") + e.rel);
            continue;
        }
        if (!QDir().mkpath(QFileInfo(target).path()))
            return fail(QStringLiteral("cannot create ") + e.rel);
        zip_file_t *zf = zip_fopen_index(zc.z, e.index, 0);
        if (!zf)
            return fail(QStringLiteral("unreadable entry: ") + e.rel);
        QFile out(target);
        bool ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        while (ok) {
            const zip_int64_t got = zip_fread(zf, buf.data(), zip_uint64_t(buf.size()));
            if (got < 0) {
                ok = false;
                break;
            }
            if (got == 0)
                break;
            total += got;
            if (total > Limits.MaxBytes) {
                zip_fclose(zf);
                out.close();
                return fail(QStringLiteral("archive too large"));
            }
            ok = out.write(buf.constData(), got) == got;
        }
        zip_fclose(zf);
        out.close();
        if (!ok)
            return fail(QStringLiteral("cannot unpack ") + e.rel);
    }

    if (CheckStaged) {
        QString why;
        if (!CheckStaged(stage, why))
            return fail(why);
    }

    // Nothing is written through a link: every folder on the way to an entry
    // that exists already must be a real folder inside the target.
    if (!QDir().mkpath(DestDir))
        return fail(QStringLiteral("cannot create the target folder"));
    const QString realDest = QFileInfo(DestDir).canonicalFilePath();
    const QString destClean = cleanDir(DestDir);
    for (const Entry &e : entries) {
        QString at = cleanDir(DestDir);
        const QStringList parts = e.rel.split(u'/', Qt::SkipEmptyParts);
        for (qsizetype k = 0; k < parts.size(); ++k) {
            at += u'/' + parts[k];
            const QFileInfo fi(at);
            const bool last = k + 1 == parts.size();
            if (fi.isSymLink() && (!last || e.dir))
                return fail(QStringLiteral("refused entry through a link: ") + e.rel);
            if (!fi.exists() || fi.isSymLink())
                break;
            if (!last && !fi.isDir())
                return fail(QStringLiteral("refused entry: ") + e.rel);
            const QString real = fi.canonicalFilePath();
            if (real != realDest && !real.startsWith(realDest + u'/'))
                return fail(QStringLiteral("refused entry through a link: ") + e.rel);
        }
    }

    // Into place, all or nothing: the files replaced are kept in the stage
    // and come back, and the new files and folders go, when a move fails.
    const QString keep = QDir(stage).filePath(QStringLiteral(".replaced"));
    QStringList madeDirs, movedIn;
    QList<QPair<QString, QString>> replaced; // kept copy, original place
    auto rollback = [&](const QString &Why) {
        for (auto it = movedIn.crbegin(); it != movedIn.crend(); ++it)
            QFile::remove(*it);
        for (auto it = replaced.crbegin(); it != replaced.crend(); ++it)
            QFile::rename(it->first, it->second);
        for (auto it = madeDirs.crbegin(); it != madeDirs.crend(); ++it)
            QDir().rmdir(*it);
        return fail(Why);
    };
    auto makeDirs = [&](const QString &Dir) {
        QStringList missing;
        for (QString d = Dir; !QFileInfo::exists(d) && d.size() > destClean.size(); d = QFileInfo(d).path())
            missing.prepend(d);
        for (const QString &d : missing) {
            if (!QDir().mkdir(d))
                return false;
            madeDirs << d;
        }
        return true;
    };
    int kept = 0;
    for (const Entry &e : entries) {
        const QString from = ProgSafeJoin(stage, e.rel);
        const QString to = ProgSafeJoin(DestDir, e.rel);
        if (e.dir) {
            if (!makeDirs(to))
                return rollback(QStringLiteral("cannot create ") + e.rel);
            continue;
        }
        if (!QFileInfo::exists(from))
            continue; // a later entry of the same name already moved it
        if (!makeDirs(QFileInfo(to).path()))
            return rollback(QStringLiteral("cannot create ") + e.rel);
        const QFileInfo old(to);
        if (old.exists() || old.isSymLink()) {
            if (movedIn.contains(to)) {
                if (!QFile::remove(to))
                    return rollback(QStringLiteral("cannot replace ") + e.rel);
                movedIn.removeAll(to);
            } else {
                const QString copy = QDir(keep).filePath(QString::number(kept++));
                if (!QDir().mkpath(keep) || !QFile::rename(to, copy))
                    return rollback(QStringLiteral("cannot replace ") + e.rel);
                replaced << qMakePair(copy, to);
            }
        }
        if (!ProgUnzipMove(from, to))
            return rollback(QStringLiteral("cannot move ") + e.rel);
        movedIn << to;
    }
    QDir(stage).removeRecursively();
    return true;
}
