#include "app/SingleInstance.h"

#include "foundation/ConstsFolders.h"
#include "foundation/FuncFiles.h"
#include "foundation/HeldFolder.h"
#include "foundation/UserFolders.h"
#include "foundation/UserHome.h"
#include "ui/FormSaveWidget.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QSysInfo>
#include <QtCore/QTimer>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QByteArray kRaiseWord = QByteArrayLiteral("raise\n");

// The held folder on this machine as one short name, from its device and
// inode: the same folder gives the same name however it was reached and
// whatever it is called now; another machine's (a data folder on a network
// disk) never takes it. One that could not be held goes by the name it was
// asked for.
QString folderKey(const TFolder &Doc)
{
    struct stat st {};
    const QByteArray id = Doc.IsOpen() && ::fstat(Doc.Fd(), &st) == 0
                              ? "folder " + QByteArray::number(quint64(st.st_dev)) + ' ' + QByteArray::number(quint64(st.st_ino))
                              : QDir::cleanPath(QFileInfo(Doc.Shown().Words()).absoluteFilePath()).toUtf8();
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArray(id + ' ' + QSysInfo::machineUniqueId()), QCryptographicHash::Sha256).toHex().left(20));
}

// The user's own runtime folder (private to the user); where the session sets
// none, Qt's fallback in the temporary folder, made private; empty when even
// that cannot be had.
QString runtimeDir() { return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation); }

// The folders the user's lock may lie in, in turn: the user's data folder
// (made where missing), which every start of the user finds whether or not
// its session gives a runtime folder, else that runtime folder. Only one of
// the user's that no other user may change, nor a folder on its way. The
// data folder only where the start found it serving and its way the user's
// own (JudgePlace): nothing is made in a data folder the start keeps closed,
// nor in a home where none serves.
struct TUserFolder {
    TFolder Folder;
    QString Path;
};
std::vector<TUserFolder> userLockFolders()
{
    QString data = ChosenUserFolders().Data;
    if (!data.isEmpty() && JudgePlace(data).Is != TPlaceIs::Own)
        data.clear();
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    std::vector<TUserFolder> found;
    for (const QString &dir : {data, QDir::isAbsolutePath(runtime) ? runtime : QString()}) {
        if (dir.isEmpty() || (dir == data && !VadCreateDir(dir)))
            continue;
        TFolder f = TFolder::OpenFollowingLinks(dir);
        struct stat st {};
        if (f.IsOpen() && ::fstat(f.Fd(), &st) == 0 && st.st_uid == ::geteuid() && !OpenWayOf(f))
            found.push_back({std::move(f), dir});
    }
    return found;
}
} // namespace

const QString TSingleInstance::FolderLockName = QStringLiteral(".velmora.lock");

TSingleInstance::TSingleInstance(const TFolder &Doc) : doc_(Doc) {}

TSingleInstance::~TSingleInstance()
{
    if (server_)
        server_->close();
    lock_.Unlock();
    userLock_.Unlock();
}

TShownName TSingleInstance::FolderLockFile(const TFolder &Doc) { return Doc.Shown(FolderLockName); }

QString TSingleInstance::RuntimeLockFile(const TFolder &Doc, const QString &Dir)
{
    return QDir(Dir).filePath(QStringLiteral("velmora-%1.lock").arg(folderKey(Doc)));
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
    lockFile_.clear();
    lock_.Unlock();
    userLock_.Unlock();
    const QDeadlineTimer deadline(WaitMs);
    const auto left = [&deadline] { return int(std::max<qint64>(0, deadline.remainingTime())); };
    // A program of this user's on this machine, through a lock no other user
    // can reach.
    QString userLock;
    for (const TUserFolder &mine : userLockFolders()) {
        const QString file = RuntimeLockFile(doc_, mine.Path);
        const R own = userLock_.Lock(mine.Folder, QFileInfo(file).fileName(), left());
        if (own == R::Running || own == R::RunningElsewhere) {
            machine_ = own == R::RunningElsewhere ? userLock_.Host() : QString();
            return own == R::Running ? TLock::Running : TLock::RunningElsewhere;
        }
        if (userLock_.Held()) {
            userLock = file;
            break;
        }
    }
    const bool held = userLock_.Held();
    // The folder's own lock, for the user's programs on other machines (a
    // network disk) and with another data folder: through the folder held
    // since the start, whatever stands at its name now.
    const QString folderLock = FolderLockFile(doc_).Words();
    lockFile_ = folderLock;
    switch (lock_.Lock(doc_, FolderLockName, left())) {
    case R::Taken:
        return TLock::Taken;
    case R::Running:
        userLock_.Unlock();
        return TLock::Running;
    case R::RunningElsewhere:
        userLock_.Unlock();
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
        // The user's own entry, which the user may remove. Without the user's
        // own lock, a second start could not be kept out.
        if (!held)
            return TLock::Stuck;
        noteKey_ = QStringLiteral("LockStuck");
        noteArgs_ = {QDir::toNativeSeparators(folderLock)};
        break;
    case R::Refused: // the folder takes no writes: said by the start as such
    case R::Others:  // another user's entry: that user's, and none of this user's program
        break;
    }
    lockFile_ = held ? userLock : QString();
    // Nothing keeps a second start out: said, where nothing else was.
    if (!held && noteKey_.isEmpty())
        noteKey_ = QStringLiteral("LockNone");
    return held ? TLock::Taken : TLock::None;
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
    // Back maximised or full screen where it was so.
    FormFollowWindowState(Window);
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
