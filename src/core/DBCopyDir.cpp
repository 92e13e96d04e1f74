#include "core/DBCopyDir.h"

#include "foundation/FuncFiles.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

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

} // namespace

QString DBCopyTempDir()
{
    const QStringList dirs = copyTempDirs();
    return dirs.isEmpty() ? QString() : dirs.first();
}

TDBCopyDir::TDBCopyDir(const QString &Prefix, const QString &Dir)
{
    QString parent = Dir;
    if (parent.isEmpty()) {
        const QString temp = DBCopyTempDir();
        if (temp.isEmpty())
            return;
        parent = temp + u'/';
    }
    QByteArray name = QFile::encodeName(parent + Prefix) + "XXXXXX";
    if (!::mkdtemp(name.data()))
        return;
    // Held before anything goes in: a start that finds it empty leaves it.
    FFd = HoldFolderFd(QFile::decodeName(name), QDeadlineTimer::Forever, false);
    if (FFd < 0) {
        ::rmdir(name.constData());
        return;
    }
    FPath = QFile::decodeName(name) + u'/';
}

TDBCopyDir::~TDBCopyDir()
{
    if (FFd < 0)
        return;
    QDir(FPath).removeRecursively();
    ::close(FFd);
}

void DropGoneDBCopyDirs()
{
    for (const QString &temp : copyTempDirs())
        for (const char *prefix : {DBCopyDirPrefix, BackupCopyDirPrefix})
            DropGoneHeldDirs(temp + u'/', QLatin1String(prefix) + u'*');
}

void DropGoneHeldDirs(const QString &Dir, const QString &Pattern, const std::function<bool(const QString &Folder)> &Ours)
{
    const QStringList names =
        QDir(Dir).entryList({Pattern}, QDir::Dirs | QDir::NoSymLinks | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &n : names) {
        const QByteArray path = QFile::encodeName(Dir + n);
        struct stat st;
        if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        if (Ours && !Ours(Dir + n + u'/'))
            continue;
        const int fd = HoldFolderFd(QFile::decodeName(path), QDeadlineTimer(0), false);
        if (fd < 0)
            continue; // its program lives
        // An empty one may be a program's that is about to hold it.
        QDir dir(QFile::decodeName(path));
        if (!dir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            dir.removeRecursively();
        ::close(fd);
    }
}
