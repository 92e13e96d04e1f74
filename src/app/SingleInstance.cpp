#include "app/SingleInstance.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
const QByteArray kRaiseWord = QByteArrayLiteral("raise\n");

// The folder's path as one short name: the same folder reached through links
// gives the same name.
QString folderKey(const QString &DocDir)
{
    const QFileInfo fi(DocDir);
    QString path = fi.canonicalFilePath();
    if (path.isEmpty())
        path = QDir::cleanPath(fi.absoluteFilePath());
    return QString::fromLatin1(QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(20));
}

// The user's own runtime folder (private to the user); where the session sets
// none, Qt's fallback in the temporary folder, made private; empty when even
// that cannot be had.
QString runtimeDir() { return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation); }
} // namespace

TSingleInstance::TSingleInstance(const QString &DocDir) : docDir_(DocDir) {}

TSingleInstance::~TSingleInstance()
{
    if (server_)
        server_->close();
    lock_.Unlock();
    releaseFolder();
}

bool TSingleInstance::holdFolder(const QDeadlineTimer &Until)
{
    releaseFolder();
    const int fd = ::open(QFile::encodeName(docDir_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return true; // no folder to hold (not there, not readable): the lock files alone keep watch
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            folderFd_ = fd;
            return true;
        }
        // A disk that keeps no flock on a folder leaves it to the lock files.
        const bool held = errno == EWOULDBLOCK;
        if (!held || Until.hasExpired()) {
            ::close(fd);
            return !held;
        }
        QThread::msleep(50);
    }
}

void TSingleInstance::releaseFolder()
{
    if (folderFd_ >= 0)
        ::close(folderFd_);
    folderFd_ = -1;
}

QString TSingleInstance::FolderLockFile(const QString &DocDir)
{
    return QDir(DocDir).filePath(QStringLiteral(".velmora.lock"));
}

QString TSingleInstance::RuntimeLockFile(const QString &DocDir, const QString &RuntimeDir)
{
    return QDir(RuntimeDir).filePath(QStringLiteral("velmora-%1.lock").arg(folderKey(DocDir)));
}

QString TSingleInstance::ServerName(const QString &DocDir)
{
    const QString runtime = runtimeDir();
    return runtime.isEmpty() ? QString() : QDir(runtime).filePath(QStringLiteral("velmora-%1").arg(folderKey(DocDir)));
}

TSingleInstance::TLock TSingleInstance::Lock(int WaitMs)
{
    using R = TProgramLock::TResult;
    noteKey_.clear();
    noteArgs_.clear();
    machine_.clear();
    lock_.Unlock();
    const QDeadlineTimer deadline(WaitMs);
    const auto left = [&deadline] { return int(std::max<qint64>(0, deadline.remainingTime())); };
    // A program of this machine on the folder, whatever stands at the lock's name.
    if (!holdFolder(deadline)) {
        lockFile_.clear();
        return TLock::Running;
    }
    const QString folderLock = FolderLockFile(docDir_);
    lockFile_ = folderLock;
    switch (lock_.Lock(folderLock, left())) {
    case R::Taken:
        return TLock::Taken;
    case R::Running:
        releaseFolder();
        return TLock::Running;
    case R::RunningElsewhere:
        releaseFolder();
        machine_ = lock_.Host();
        return TLock::RunningElsewhere;
    case R::OtherMachine:
        noteKey_ = QStringLiteral("LockOtherMachine");
        noteArgs_ = {QDir::toNativeSeparators(folderLock), lock_.Host()};
        break;
    case R::Stuck:
        noteKey_ = QStringLiteral("LockStuck");
        noteArgs_ = {QDir::toNativeSeparators(folderLock)};
        break;
    case R::Refused:
        break; // the folder takes no writes: said by the start as such
    }
    // The lock goes to the user's own runtime folder, named after the folder:
    // where the folder keeps no flock it still keeps a second program of this
    // user out.
    const QString runtime = runtimeDir();
    const R r = runtime.isEmpty() ? R::Refused : lock_.Lock(RuntimeLockFile(docDir_, runtime), left());
    lockFile_ = r == R::Refused ? QString() : RuntimeLockFile(docDir_, runtime);
    if (r == R::Taken)
        return TLock::Taken;
    if (r == R::Running) {
        // The running program has said what there was to say.
        noteKey_.clear();
        noteArgs_.clear();
        releaseFolder();
        return TLock::Running;
    }
    lockFile_.clear();
    // The folder held is lock enough on this machine.
    return folderFd_ >= 0 ? TLock::Taken : TLock::None;
}

bool TSingleInstance::AskToRaise(int WaitMs) const
{
    const QString name = ServerName(docDir_);
    if (name.isEmpty())
        return false;
    QLocalSocket s;
    s.connectToServer(name);
    if (!s.waitForConnected(WaitMs))
        return false;
    s.write(kRaiseWord);
    const bool sent = s.waitForBytesWritten(WaitMs);
    s.disconnectFromServer();
    return sent;
}

void TSingleInstance::Listen(std::function<void()> OnRaise)
{
    onRaise_ = std::move(OnRaise);
    if (server_)
        return;
    const QString name = ServerName(docDir_);
    if (name.isEmpty())
        return; // later starts still stop; they only cannot bring this window up
    {
        // A program that answers there keeps its socket: never removed from under it.
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.waitForConnected(1000))
            return;
    }
    server_ = new QLocalServer(this);
    // A socket left by a program that was killed: ours now, since we hold the lock.
    QLocalServer::removeServer(name);
    if (!server_->listen(name))
        return; // later starts still stop; they only cannot bring this window up
    QObject::connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *s = server_->nextPendingConnection()) {
            QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            // A caller that says nothing is dropped.
            QTimer::singleShot(5000, s, [s] { s->abort(); });
            const auto take = [this, s] {
                if (s->bytesAvailable() < kRaiseWord.size())
                    return;
                const QByteArray word = s->read(kRaiseWord.size());
                s->abort();
                if (word == kRaiseWord && onRaise_)
                    onRaise_();
            };
            QObject::connect(s, &QLocalSocket::readyRead, this, take);
            take();
        }
    });
}

void RaiseWindow(QWidget *Window)
{
    if (!Window)
        return;
    if (Window->isMinimized())
        Window->setWindowState((Window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    Window->show();
    Window->raise();
    Window->activateWindow();
    if (QWidget *modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
}
