#pragma once
// Helpers of the catalogue tests: scripts written as the program stores them,
// ZIP archives made to order, and the sample catalogue served by a server on
// 127.0.0.1 that stands in for the maker's host.
#include "common/TestUtil.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FuncFiles.h"
#include "foundation/LocalHttpServer.h"
#include "foundation/XML.h"
#include "script/runner/Prog.h"
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryFile>
#include <sys/stat.h>
#include <zip.h>

inline QString U8(const char *s) { return QString::fromUtf8(s); }

// A script file: root element Name (with Ver when given) over the items of Text.
inline void writePrg(const QString &Path, const QString &Name, const QString &Ver, const QString &Text)
{
    QDir().mkpath(QFileInfo(Path).path());
    TVadProg p;
    p.LoadFromText(Text);
    p.ProgXML.Root()->SetName(Name);
    if (!Ver.isNull())
        p.ProgXML.Root()->SetProp(QStringLiteral("Ver"), Ver);
    p.ProgXML.SaveToFile(Path);
}

struct ZipEntry {
    QString Name;
    QByteArray Data;
    bool SymLink = false;
    bool Dir = false;
    uint Mode = 0; // Unix mode stored as given when set
};

inline QByteArray makeZip(const QList<ZipEntry> &Entries)
{
    QTemporaryFile tmp;
    tmp.open();
    const QString path = tmp.fileName() + QStringLiteral(".zip");
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        return {};
    QList<QByteArray> keep;
    for (const ZipEntry &e : Entries) {
        const QByteArray name = e.Name.toUtf8();
        if (e.Dir) {
            zip_dir_add(z, name.constData(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        keep << e.Data;
        zip_source_t *src = zip_source_buffer(z, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
        const zip_int64_t i = zip_file_add(z, name.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (i < 0) {
            zip_source_free(src);
            continue;
        }
        if (e.SymLink)
            zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, zip_uint32_t(S_IFLNK | 0777) << 16);
        else if (e.Mode)
            zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, zip_uint32_t(e.Mode) << 16);
    }
    zip_close(z);
    const QByteArray out = testutil::readFile(path);
    QFile::remove(path);
    return out;
}

inline QString sha256(const QByteArray &D)
{
    return QString::fromLatin1(QCryptographicHash::hash(D, QCryptographicHash::Sha256).toHex());
}

// The program's own XML form of a UTF-8 text: UTF-16LE with byte-order mark.
inline QByteArray utf16le(const QString &Text)
{
    QByteArray b("\xFF\xFE", 2);
    for (QChar c : Text) {
        b += char(c.unicode() & 0xFF);
        b += char(c.unicode() >> 8);
    }
    return b;
}

// Points the maker's host at the local server (plain http there) and back.
struct MakerHostScope {
    std::array<QString, 3> hosts = VYRURLAry;
    QString scheme = VadNetConfig().Scheme;
    explicit MakerHostScope(const QString &Host)
    {
        VYRURLAry = {Host, QString(), QString()};
        VadNetConfig().Scheme = QStringLiteral("http");
        ResetIsOnline();
    }
    ~MakerHostScope()
    {
        VYRURLAry = hosts;
        VadNetConfig().Scheme = scheme;
        ResetIsOnline();
    }
};
