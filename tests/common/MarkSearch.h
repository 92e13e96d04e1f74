#pragma once
// Where a marked private file's bytes turn up: every regular file under the
// folders given (links not followed, a pipe never opened), the mark as it is
// and as UTF-16 (how the program writes its option files).
#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testutil {

// The files under Dirs whose bytes hold Mark, one line each.
inline std::string filesHolding(const QStringList &Dirs, const QByteArray &Mark)
{
    const QString text = QString::fromUtf8(Mark);
    const QByteArray wide(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    std::string found;
    for (const QString &dir : Dirs) {
        QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0)
                continue;
            struct stat st {};
            QByteArray data;
            if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
                QFile f;
                if (f.open(fd, QIODevice::ReadOnly))
                    data = f.readAll();
            }
            ::close(fd);
            if (data.contains(Mark) || data.contains(wide))
                found += path.toStdString() + '\n';
        }
    }
    return found;
}

} // namespace testutil
