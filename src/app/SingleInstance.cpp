#include "app/SingleInstance.h"
#include "core/DBFiles.h"

#include "foundation/FuncFiles.h"
#include "foundation/FolderReader.h"
#include "foundation/FolderWriter.h"
#include "foundation/HeldFolder.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <fcntl.h>
#include <QtCore/QTimer>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QByteArray kRaiseWord = QByteArrayLiteral("raise\n");

// The held folder as one short name, from its device and inode: the same
// folder gives the same name however it was reached and whatever it is
// called now. One that could not be held goes by the name it was asked for.
QString folderKey(const TFolder &Doc)
{
    struct stat st {};
    const QByteArray id = Doc.IsOpen() && ::fstat(Doc.Fd(), &st) == 0
                              ? "folder " + QByteArray::number(quint64(st.st_dev)) + ' ' + QByteArray::number(quint64(st.st_ino))
                              : QDir::cleanPath(QFileInfo(Doc.Shown().Words()).absoluteFilePath()).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(id, QCryptographicHash::Sha256).toHex().left(20));
}

// The user's own runtime folder (private to the user); where the session sets
// none, Qt's fallback in the temporary folder, made private; empty when even
// that cannot be had.
QString runtimeDir() { return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation); }
} // namespace

const QString TSingleInstance::FolderLockName = QStringLiteral(".velmora.lock");

TSingleInstance::TSingleInstance(const TFolder &Doc) : doc_(Doc) {}

TSingleInstance::~TSingleInstance()
{
    if (server_)
        server_->close();
    lock_.Unlock();
    DropDBNameHold(recordsFd_);
    releaseFolder();
}

namespace {
// Someone may write in the folder but not list it (0300 of its owner, 0733 of
// another): a start of theirs cannot open it for its flock.
bool writableUnlisted(const QByteArray &Dir)
{
    struct stat st {};
    if (::stat(Dir.constData(), &st) != 0)
        return true;
    for (const mode_t shift : {6, 3, 0}) {
        const mode_t bits = (st.st_mode >> shift) & 7;
        if ((bits & 3) == 3 && !(bits & 4))
            return true;
    }
    return false;
}
} // namespace

bool TSingleInstance::holdFolder(const QDeadlineTimer &Until)
{
    releaseFolder();
    // A folder that cannot be opened, or a disk that keeps no flock on it,
    // leaves it to the lock files.
    // The folder held since the start, through a descriptor of its own for
    // the flock: whatever stands at its name now is not what is held.
    folderFd_ = doc_.IsOpen() ? ::openat(doc_.Fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    const bool opened = folderFd_ >= 0;
    if (opened) {
        if (const int error = FlockUntil(folderFd_, Until)) {
            ::close(folderFd_);
            folderFd_ = -1;
            if (error == EWOULDBLOCK)
                return false;
        }
    }
    // Where this start or another one may not open the folder (one that may
    // write in it but not list it), the records file stands in for it.
    if ((opened && !writableUnlisted(QFile::encodeName(doc_.At()))) || holdRecords(Until))
        return true;
    releaseFolder();
    return false;
}

bool TSingleInstance::holdRecords(const QDeadlineTimer &Until)
{
    if (recordsFd_ >= 0)
        ::close(recordsFd_);
    recordsFd_ = -1;
    // Every start that may use the records can open them: only for reading,
    // never through a link or as a pipe.
    const int fd = TFolderFile(doc_, QStringLiteral("VadBir.sqlite"), TTrust::AnyFile).Release();
    if (fd < 0)
        return true;
    const int error = FlockUntil(fd, Until);
    if (error == 0)
        recordsFd_ = fd;
    else
        ::close(fd);
    return error != EWOULDBLOCK;
}

void TSingleInstance::releaseFolder()
{
    if (folderFd_ >= 0)
        ::close(folderFd_);
    folderFd_ = -1;
    if (recordsFd_ >= 0)
        ::close(recordsFd_);
    recordsFd_ = -1;
}

TShownName TSingleInstance::FolderLockFile(const TFolder &Doc) { return Doc.Shown(FolderLockName); }

QString TSingleInstance::RuntimeLockFile(const TFolder &Doc, const QString &RuntimeDir)
{
    return QDir(RuntimeDir).filePath(QStringLiteral("velmora-%1.lock").arg(folderKey(Doc)));
}

QString TSingleInstance::ServerName(const TFolder &Doc)
{
    const QString runtime = runtimeDir();
    return runtime.isEmpty() ? QString() : QDir(runtime).filePath(QStringLiteral("velmora-%1").arg(folderKey(Doc)));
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
    const QString folderLock = FolderLockFile(doc_).Words();
    lockFile_ = folderLock;
    // Through the folder held since the start, whatever stands at its name now.
    switch (lock_.Lock(doc_, FolderLockName, left())) {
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
        // Passed, and held as this program's own for its whole run.
        noteKey_ = QStringLiteral("LockOtherMachine");
        noteArgs_ = {QDir::toNativeSeparators(folderLock), lock_.Host()};
        return TLock::Taken;
    case R::Unknown:
        // Another machine's, or one whose lines never came, on a disk whose
        // flock fails: kept as it is, and said, since whether its program
        // still runs cannot be known.
        noteKey_ = lock_.Host().isEmpty() ? QStringLiteral("LockHolderUnnamed") : QStringLiteral("LockHolderUnknown");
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
    const bool stuck = noteKey_ == QStringLiteral("LockStuck");
    const QString runtime = runtimeDir();
    const R r = runtime.isEmpty() ? R::Refused
                                  : lock_.Lock(TFolder::OpenFollowingLinks(runtime),
                                               QFileInfo(RuntimeLockFile(doc_, runtime)).fileName(), left());
    lockFile_ = r == R::Refused ? QString() : RuntimeLockFile(doc_, runtime);
    if (r == R::Running) {
        // The running program has said what there was to say.
        noteKey_.clear();
        noteArgs_.clear();
        releaseFolder();
        return TLock::Running;
    }
    // Nothing in the folder held and its lock's name stuck: a start with
    // another runtime folder could not be kept out.
    if (stuck && folderFd_ < 0 && recordsFd_ < 0) {
        lock_.Unlock();
        lockFile_ = folderLock;
        noteKey_.clear();
        noteArgs_.clear();
        return TLock::Stuck;
    }
    if (r == R::Taken || r == R::OtherMachine)
        return TLock::Taken;
    lockFile_.clear();
    // The folder held is lock enough on this machine.
    return folderFd_ >= 0 || recordsFd_ >= 0 ? TLock::Taken : TLock::None;
}

bool TSingleInstance::AskToRaise(int WaitMs) const
{
    const QString name = ServerName(doc_);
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
    const QString name = ServerName(doc_);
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

void TSingleInstance::FollowRecords()
{
    if (recordsFd_ < 0)
        return;
    HoldDBName(ProgramFolderAt(doc_.At()) + QStringLiteral("VadBir.sqlite"), recordsFd_, [this](int Fd) {
        ::close(recordsFd_);
        recordsFd_ = Fd;
    });
}
