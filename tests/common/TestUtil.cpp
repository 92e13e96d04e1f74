#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include "common/TestUtil.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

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

OwnFolders::OwnFolders(const char *Program)
{
    constexpr char kGiven[] = "VELMORA_TEST_OWN_FOLDERS";
    if (qEnvironmentVariableIsSet(kGiven))
        return;
    dir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + u'/' + QFileInfo(QFile::decodeName(Program)).fileName() +
                                           QStringLiteral("-XXXXXX"));
    if (!dir_->isValid())
        return;
    const QString home = dir_->filePath(QStringLiteral("home")), run = dir_->filePath(QStringLiteral("run"));
    QDir().mkpath(home);
    QDir().mkpath(run);
    // Open to all as the system's is: some tests act as other users in it.
    ::chmod(QFile::encodeName(dir_->path()).constData(), 01777);
    ::chmod(QFile::encodeName(run).constData(), 0700);
    // The X server's cookie stays where the runner's home keeps it.
    const QString cookie = QDir::homePath() + QStringLiteral("/.Xauthority");
    if (qEnvironmentVariableIsEmpty("XAUTHORITY") && QFileInfo::exists(cookie))
        qputenv("XAUTHORITY", QFile::encodeName(cookie));
    qputenv(kGiven, QFile::encodeName(dir_->path()));
    qputenv("TMPDIR", QFile::encodeName(dir_->path()));
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(run));
    for (const char *xdg : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qunsetenv(xdg);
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
