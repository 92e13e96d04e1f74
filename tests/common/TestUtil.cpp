#include <csignal>
#include <sys/resource.h>
#include "common/TestUtil.h"
#include <QtCore/QFile>

namespace testutil {
QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

QString sourceDir()
{
    return qEnvironmentVariable("VELMORA_SOURCE_DIR", QStringLiteral(VELMORA_SOURCE_DIR_DEFAULT));
}
}

namespace testutil {

FileSizeLimit::FileSizeLimit(long long Bytes)
{
    // The signal would end the process; ignored, the write just fails.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit lim{};
    getrlimit(RLIMIT_FSIZE, &lim);
    saved_ = static_cast<long long>(lim.rlim_cur);
    lim.rlim_cur = static_cast<rlim_t>(Bytes);
    setrlimit(RLIMIT_FSIZE, &lim);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit lim{};
    getrlimit(RLIMIT_FSIZE, &lim);
    lim.rlim_cur = static_cast<rlim_t>(saved_);
    setrlimit(RLIMIT_FSIZE, &lim);
}

} // namespace testutil
