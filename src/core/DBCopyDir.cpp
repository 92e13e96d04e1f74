#include "core/DBCopyDir.h"
#include "foundation/FolderWriter.h"
#include "foundation/HeldFolder.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>

namespace {

// Where copies may lie: the system's temporary folder, then /tmp. A TMPDIR
// that names nothing gives an empty or relative answer, never used.
QStringList copyTempDirs()
{
    QStringList out;
    for (const QString &d : {QDir::tempPath(), QStringLiteral("/tmp")}) {
        const QString c = QDir::cleanPath(d);
        if (c.isEmpty() || c == QStringLiteral("/") || !QDir::isAbsolutePath(c) || !QFileInfo(c).isDir() || out.contains(c))
            continue;
        out << c;
    }
    return out;
}

// The folder a copy goes in: Dir, or the temporary folder.
QString copyParent(const QString &Dir)
{
    if (!Dir.isEmpty())
        return Dir;
    const QString temp = DBCopyTempDir();
    return temp.isEmpty() ? QString() : temp + u'/';
}

} // namespace

QString DBCopyTempDir()
{
    const QStringList dirs = copyTempDirs();
    return dirs.isEmpty() ? QString() : dirs.first();
}

TDBCopyDir::TDBCopyDir(const QString &Prefix, const QString &Dir) : THeldFolder(FolderAt(copyParent(Dir)), Prefix) {}

void DropGoneDBCopyDirs()
{
    // The temporary folder as the user names it, a link there followed.
    for (const QString &temp : copyTempDirs())
        DropGoneWorkFolders(TFolder::Hold(QFileInfo(temp).canonicalFilePath()),
                            {QLatin1String(DBCopyDirPrefix) + u'*', QLatin1String(BackupCopyDirPrefix) + u'*'});
}
