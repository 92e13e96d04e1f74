#include "script/runner/ProgFilePolicy.h"
#include "foundation/ProgramFolderPaths.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FuncFiles.h"
#include "foundation/SharedFolder.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringDecoder>

namespace {

QString canonicalDir(const QString &dir)
{
    if (dir.isEmpty())
        return QString();
    const QString c = QFileInfo(dir).canonicalFilePath();
    return c.isEmpty() ? QString() : c + u'/';
}

bool under(const QString &canonical, const QString &root)
{
    const QString r = canonicalDir(root);
    return !r.isEmpty() && canonical.startsWith(r);
}

} // namespace

QString ProgNormalPath(const QString &Path)
{
    QString p = Path;
    p.replace(u'\\', u'/');
    return p;
}

bool ProgMayRead(const QString &Path)
{
    const QFileInfo fi(ProgNormalPath(Path));
    if (!fi.exists() || !fi.isFile())
        return false;
    const QString c = fi.canonicalFilePath();
    for (const QString *root : {&ProgPath, &DataPath, &ImagePath, &LangPath, &StylePath, &DocPath, &TempPath})
        if (under(c, *root))
            return true;
    return false;
}

bool ProgMayWrite(const QString &Path)
{
    const QFileInfo fi(ProgNormalPath(Path));
    const QString suffix = fi.suffix().toLower();
    if (suffix == u"sqlite" || suffix == u"set" || suffix == u"pos")
        return false;
    // A link at the name (one another user planted in a shared folder) is
    // never written, nor replaced: its folder says nothing of where it leads.
    if (fi.fileName().isEmpty() || fi.isSymLink() || (fi.exists() && !fi.isFile()))
        return false;
    const QString dir = canonicalDir(fi.absolutePath());
    return !dir.isEmpty() && dir.startsWith(canonicalDir(TempPath)) && !canonicalDir(TempPath).isEmpty();
}

bool ProgWriteText16(const QString &Path, const QString &Text)
{
    if (!ProgMayWrite(Path))
        return false;
    QString body = Text;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = body.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QString out;
    for (const QString &l : lines)
        out += l + QStringLiteral("\r\n");
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : out) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    const QString file = ProgNormalPath(Path);
    return VadWriteFile(FolderOfPath(file), NameOfPath(file), bytes);
}

QString ProgReadText(const QString &Path)
{
    // The file at the name itself: a link renamed there since the look is
    // not followed, a pipe never waited on.
    QByteArray b;
    TFolderFile f = OpenFileNoFollow(ProgNormalPath(Path));
    if (!f.ReadAll(b, ProgReadMaxBytes))
        return QString();
    if (b.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(b.mid(3));
    if (b.startsWith("\xFF\xFE")) {
        QStringDecoder d(QStringDecoder::Utf16LE);
        return d(b.mid(2));
    }
    if (b.startsWith("\xFE\xFF")) {
        QStringDecoder d(QStringDecoder::Utf16BE);
        return d(b.mid(2));
    }
    return QString::fromUtf8(b);
}
