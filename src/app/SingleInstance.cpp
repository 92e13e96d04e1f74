#include "app/SingleInstance.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLockFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QSysInfo>
#include <QtCore/QTimer>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cerrno>
#include <csignal>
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
// Whether the program named in a lock file of this machine has ended: its
// process is gone, or its number now belongs to another program.
bool holderGone(qint64 Pid, const QString &Host, const QString &App)
{
    if (Pid <= 0 || Host != QSysInfo::machineHostName())
        return false;
    if (::kill(pid_t(Pid), 0) != 0 && errno == ESRCH)
        return true;
    // The lock names its program by its executable's file name, as /proc tells it
    // (unreadable for another user's process: then it is taken as running).
    const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(Pid)).symLinkTarget();
    return !exe.isEmpty() && QFileInfo(exe).fileName() != QFileInfo(App).fileName();
}
} // namespace

TSingleInstance::TSingleInstance(const QString &DocDir) : docDir_(DocDir) {}

TSingleInstance::~TSingleInstance()
{
    if (server_)
        server_->close();
    if (lock_)
        lock_->unlock();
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
    // The user's id keeps two users' programs apart in the shared temp folder.
    return QDir(QDir::tempPath()).filePath(QStringLiteral("velmora-%1-%2").arg(::getuid()).arg(folderKey(DocDir)));
}

bool TSingleInstance::tryLockAt(const QString &File, int WaitMs, bool &Refused)
{
    Refused = false;
    auto lock = std::make_unique<QLockFile>(File);
    // Held for the whole run: only a holder that is gone makes it stale, never its age.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(WaitMs)) {
        if (lock->error() != QLockFile::LockFailedError) {
            Refused = true;
            return false;
        }
        // A holder that is still there keeps the folder. A file whose holder
        // never wrote its name (killed at once), or is gone, is taken over.
        qint64 pid = 0;
        QString host, app;
        if (lock->getLockInfo(&pid, &host, &app) && !holderGone(pid, host, app)) {
            lockFile_ = File;
            return false;
        }
        if (!lock->removeStaleLockFile() || !lock->tryLock(0)) {
            // A stale lock left before the folder stopped taking writes (a disk
            // remounted read-only after a crash) cannot go: the folder takes no writes.
            Refused = QFileInfo::exists(File) && ::access(QFile::encodeName(QFileInfo(File).absolutePath()).constData(), W_OK) != 0;
            lockFile_ = File;
            return false;
        }
    }
    lockFile_ = File;
    lock_ = std::move(lock);
    return true;
}

TSingleInstance::TLock TSingleInstance::Lock(int WaitMs)
{
    bool refused = false;
    if (tryLockAt(FolderLockFile(docDir_), WaitMs, refused))
        return TLock::Taken;
    if (!refused)
        return TLock::Running;
    // The folder takes no writes (read-only, not ours, a read-only disk): the
    // lock goes to the user's own runtime folder, named after the folder.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) {
        lockFile_.clear();
        return TLock::None;
    }
    if (tryLockAt(RuntimeLockFile(docDir_, runtime), WaitMs, refused))
        return TLock::Taken;
    if (!refused)
        return TLock::Running;
    lockFile_.clear();
    return TLock::None;
}

bool TSingleInstance::AskToRaise(int WaitMs) const
{
    QLocalSocket s;
    s.connectToServer(ServerName(docDir_));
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
    server_ = new QLocalServer(this);
    const QString name = ServerName(docDir_);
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
