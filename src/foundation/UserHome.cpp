#include "foundation/UserHome.h"
#include "foundation/HeldFolder.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The home the password database gives the effective user; empty where none.
QString passwdHome()
{
    std::vector<char> buf(16384);
    passwd pw {};
    passwd *found = nullptr;
    if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &found) != 0 || !found || !pw.pw_dir || !*pw.pw_dir)
        return QString();
    return QFile::decodeName(pw.pw_dir);
}

bool servesAsHome(const QString &Path, const std::function<bool(const QString &)> &Own)
{
    return QDir::isAbsolutePath(Path) && QDir::cleanPath(Path) != QStringLiteral("/") && Own(Path);
}
} // namespace

QList<THomeChange> UsersOwnHomeChanges(const THomeEnv &Env, const QString &Passwd,
                                       const std::function<bool(const QString &)> &Own)
{
    QList<THomeChange> changes;
    const QByteArray home("HOME");
    if (!Env.contains(home) || !servesAsHome(QFile::decodeName(Env.value(home)), Own)) {
        if (!servesAsHome(Passwd, Own))
            return changes;
        changes << THomeChange{home, QFile::encodeName(QDir::cleanPath(Passwd))};
    }
    for (const char *name : HomeVariables) {
        const QByteArray var(name);
        if (var != home && Env.contains(var) && !servesAsHome(QFile::decodeName(Env.value(var)), Own))
            changes << THomeChange{var, QByteArray(), true};
    }
    return changes;
}

bool DeepestThereIsUsers(const QString &Path, QString *Folder, uid_t *Owner)
{
    if (!QDir::isAbsolutePath(Path))
        return false;
    const QString there = DeepestFolderThere(Path);
    struct stat st {};
    if (there.isEmpty() || ::stat(QFile::encodeName(there).constData(), &st) != 0)
        return false;
    if (Folder)
        *Folder = there;
    if (Owner)
        *Owner = st.st_uid;
    return st.st_uid == ::geteuid();
}

bool IsUsersOwnHome(const QString &Path)
{
    return servesAsHome(Path, [](const QString &P) { return DeepestThereIsUsers(P); });
}

void TakeUsersOwnHome()
{
    THomeEnv env;
    for (const char *name : HomeVariables)
        if (qEnvironmentVariableIsSet(name))
            env.insert(QByteArray(name), qgetenv(name));
    for (const THomeChange &c : UsersOwnHomeChanges(env, passwdHome(), [](const QString &P) { return DeepestThereIsUsers(P); })) {
        if (c.Drop)
            qunsetenv(c.Name.constData());
        else
            qputenv(c.Name.constData(), c.Value);
    }
}

QString InUsersOwnHome(const QString &Path)
{
    const QString home = qEnvironmentVariable("HOME");
    if (IsUsersOwnHome(home))
        return Path;
    // Qt takes "/" for a HOME that is not set; a relative one names no place.
    const QString in = QDir::isAbsolutePath(home) ? QDir::cleanPath(home) : QStringLiteral("/");
    const QString path = QDir::cleanPath(Path);
    return in == QStringLiteral("/") || path == in || path.startsWith(in + u'/') ? QString() : Path;
}
