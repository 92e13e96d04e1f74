/*
 * Gives tests their file helpers, folder snapshots, private folders and simulated failures. A test
 * takes folderState before and after a step and passes both maps to folderChanges, whose empty
 * answer means nothing changed. OwnFolders, FileSizeLimit and killedAfter work on the process
 * itself: its environment, its file size limit and a forked copy of it. The environment passes to
 * child processes, so OwnFolders has to run before code that reads HOME or TMPDIR.
 */
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include "common/TestUtil.h"
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>

namespace testutil {
// Empty both for an empty file and for one that can't be opened.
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
    // The variable wins at run time over the path built in.
    return qEnvironmentVariable("VELMORA_SOURCE_DIR", QStringLiteral(VELMORA_SOURCE_DIR_DEFAULT));
}

QMap<QString, QString> folderState(const QString &Dir)
{
    QMap<QString, QString> state;
    QDirIterator it(Dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st {};
        // lstat describes a link itself, not its target; an entry gone since the listing is left
        // out.
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            continue;
        // The mode is in decimal: a regular file with rights 0644 (0100644) starts with "33188".
        QString v = QStringLiteral("%1 %2 %3.%4 %5:%6")
                        .arg(st.st_mode)
                        .arg(qint64(st.st_size))
                        .arg(qint64(st.st_mtim.tv_sec))
                        .arg(qint64(st.st_mtim.tv_nsec))
                        .arg(st.st_uid)
                        .arg(st.st_gid);
        // The program itself is large and only read.
        if (S_ISREG(st.st_mode) && st.st_size < (16 << 20)) {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly)) {
                QCryptographicHash h(QCryptographicHash::Sha256);
                h.addData(&f);
                v += u' ' + QString::fromLatin1(h.result().toHex());
            }
        }
        state.insert(QDir(Dir).relativeFilePath(path), v);
    }
    return state;
}

// Grows a zip to exactly Size bytes through its archive comment. The input must end in an end
// record without a comment, 22 bytes at least. From 100 to 400 bytes, pad is 300 (0x012C), stored
// low byte first as 2C 01, then 300 spaces follow.
QByteArray zipPaddedTo(const QByteArray &Zip, qsizetype Size)
{
    const qsizetype pad = Size - Zip.size();
    if (pad < 0 || pad > 0xFFFF || Zip.size() < 22)
        return QByteArray();
    // The end record's last two bytes: the comment's length, then the comment.
    QByteArray out = Zip;
    out[out.size() - 2] = char(pad & 0xFF);
    out[out.size() - 1] = char(pad >> 8);
    return out + QByteArray(pad, ' ');
}

std::string folderChanges(const QMap<QString, QString> &Before, const QMap<QString, QString> &After)
{
    QStringList changes;
    // A missing key reads as an empty string, which no folderState value is, so new entries differ
    // too.
    for (auto it = After.cbegin(); it != After.cend(); ++it)
        if (Before.value(it.key()) != it.value())
            changes << (Before.contains(it.key()) ? QStringLiteral("changed ") : QStringLiteral("new ")) + it.key();
    for (auto it = Before.cbegin(); it != Before.cend(); ++it)
        if (!After.contains(it.key()))
            changes << QStringLiteral("gone ") + it.key();
    return changes.join(u'\n').toStdString();
}

OwnFolders::OwnFolders(const char *Program)
{
    constexpr char kGiven[] = "VELMORA_TEST_OWN_FOLDERS";
    // A child started by a test inherits this mark and stays in its parent's folders, with dir_
    // left null.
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
    // Must come before HOME is replaced, since homePath reads it.
    if (qEnvironmentVariableIsEmpty("XAUTHORITY") && QFileInfo::exists(cookie))
        qputenv("XAUTHORITY", QFile::encodeName(cookie));
    qputenv(kGiven, QFile::encodeName(dir_->path()));
    qputenv("TMPDIR", QFile::encodeName(dir_->path()));
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(run));
    // Unset, these fall back to places under the new HOME.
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
    // Only the soft limit moves; the hard one stays, so the destructor may raise it again.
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

// True only if Steps succeeded and SIGKILL ended the child, with no destructors or exit handlers
// run after Steps. When Steps returns false the child exits with 1, which is no signal, so the
// answer is false.
bool killedAfter(const std::function<bool()> &Steps)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        if (!Steps())
            ::_exit(1);
        ::raise(SIGKILL);
        ::_exit(2);
    }
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

} // namespace testutil
