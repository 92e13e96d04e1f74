#include "foundation/UserHome.h"
#include "foundation/FileTrust.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include <pwd.h>
#include <sys/prctl.h>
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

bool servesAsHome(const QString &Path, const TPlaceJudge &Judge)
{
    return QDir::isAbsolutePath(Path) && QDir::cleanPath(Path) != QStringLiteral("/") &&
           Judge(Path, TPlaceKind::Folder) == TPlaceIs::Own;
}

bool serves(TPlaceIs Is)
{
    return Is == TPlaceIs::Own || Is == TPlaceIs::System;
}

// The file at Path, a link at its name judged by what it leads to where
// FollowLink says.
TPlaceIs fileIs(const QString &Path, bool FollowLink)
{
    if (!QDir::isAbsolutePath(Path))
        return TPlaceIs::Shared;
    const QByteArray name = QFile::encodeName(Path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0)
        return errno == ENOENT ? JudgePlace(Path).Is : TPlaceIs::Shared;
    if (S_ISDIR(st.st_mode))
        return JudgePlace(Path).Is;
    const TPlaceIs in = JudgePlace(QFileInfo(Path).absolutePath()).Is;
    if (!serves(in))
        return in;
    if (!OwnStep(st.st_uid))
        return TPlaceIs::Foreign;
    if (S_ISLNK(st.st_mode)) {
        // The library follows it: what it leads to, whose way holds no link.
        const QString target = QFileInfo(Path).canonicalFilePath();
        return FollowLink && !target.isEmpty() ? fileIs(target, false) : TPlaceIs::Shared;
    }
    return S_ISREG(st.st_mode) && OwnFileStat(st) ? in : TPlaceIs::Shared;
}

// The marker of a program started anew by StartAnew: its process number,
// which the exec keeps, so that no other program's marker counts, a space,
// and the name it was started by, which the exec of /proc/self/exe makes
// "exe".
constexpr char kStartedAnew[] = "VELMORA_STARTED_ANEW";
} // namespace

QList<THomeChange> UsersOwnHomeChanges(const THomeEnv &Env, const QString &Passwd, const TPlaceJudge &Judge)
{
    QList<THomeChange> changes;
    const QByteArray home("HOME");
    const bool homeServes = Env.contains(home) && servesAsHome(QFile::decodeName(Env.value(home)), Judge);
    if (homeServes || servesAsHome(Passwd, Judge)) {
        if (!homeServes)
            changes << THomeChange{home, QFile::encodeName(QDir::cleanPath(Passwd))};
        for (const char *name : HomeVariables) {
            const QByteArray var(name);
            if (var != home && Env.contains(var) && !servesAsHome(QFile::decodeName(Env.value(var)), Judge))
                changes << THomeChange{var, QByteArray(), true};
        }
    }
    // Without them the system's own serve: Qt's runtime folder then lies in
    // the system's temporary folder, never in another user's.
    for (const char *name : TempVariables) {
        const QByteArray var(name);
        if (Env.contains(var) && Judge(QFile::decodeName(Env.value(var)), TPlaceKind::Folder) == TPlaceIs::Foreign)
            changes << THomeChange{var, QByteArray(), true};
    }
    // What the libraries read or load from (a plugin of another user's
    // would run as this user): the system's and the user's own only.
    for (const TLibraryVariable &v : LibraryVariables) {
        const QByteArray var(v.Name);
        const QByteArray value = Env.value(var);
        if (value.isEmpty())
            continue;
        const QList<QByteArray> entries = v.List ? value.split(':') : QList<QByteArray>{value};
        QList<QByteArray> kept;
        for (const QByteArray &e : entries) {
            const QString path = QFile::decodeName(e);
            if (QDir::isAbsolutePath(path) && serves(Judge(path, v.Kind)))
                kept << e;
        }
        if (kept.isEmpty())
            changes << THomeChange{var, QByteArray(), true};
        else if (kept.size() < entries.size())
            changes << THomeChange{var, kept.join(':')};
    }
    return changes;
}

TPlace JudgePlace(const QString &Path)
{
    TPlace place;
    if (!QDir::isAbsolutePath(Path))
        return place;
    const QString there = DeepestFolderThere(Path);
    if (there.isEmpty())
        return place;
    // The path is used by its name later: a link on the way that another
    // user may turn, or put in its place, would lead there wherever that
    // user likes.
    QString at = QStringLiteral("/");
    for (const QString &part : there.split(u'/', Qt::SkipEmptyParts)) {
        const QString up = at;
        at += part + u'/';
        struct stat link {};
        if (::lstat(QFile::encodeName(at.chopped(1)).constData(), &link) != 0)
            return place;
        if (!S_ISLNK(link.st_mode))
            continue;
        place.Folder = at;
        place.Link = true;
        place.Owner = link.st_uid;
        if (!OwnStep(link.st_uid)) {
            place.Is = TPlaceIs::Foreign;
            return place;
        }
        place.Way = OpenWayOf(TFolder::OpenFollowingLinks(up), TJudged::Holds);
        if (place.Way)
            return place;
    }
    const TFolder folder = TFolder::OpenFollowingLinks(there);
    struct stat st {};
    if (!folder.IsOpen() || ::fstat(folder.Fd(), &st) != 0)
        return TPlace();
    place = TPlace();
    place.Folder = there;
    place.Owner = st.st_uid;
    if (!OwnStep(st.st_uid))
        place.Is = TPlaceIs::Foreign;
    else if (st.st_uid == ::geteuid()) {
        // Others may add nothing to the home itself (a sticky /tmp does
        // not serve), nor rename anything on its way (a home of the user's
        // own in /tmp does).
        place.Way = OpenWayOf(folder, TJudged::HoldsAndMade, TWhoElse::MayAdd);
        if (!place.Way)
            place.Is = TPlaceIs::Own;
    } else if (!OpenWayOf(folder, TJudged::HoldsAndMade, TWhoElse::MayAdd)) {
        // Root's, by the same rule: a system folder.
        place.Is = TPlaceIs::System;
    }
    return place;
}

TPlaceIs JudgeFile(const QString &Path)
{
    return fileIs(Path, true);
}

TPlaceIs JudgePath(const QString &Path, TPlaceKind Kind)
{
    return Kind == TPlaceKind::File ? JudgeFile(Path) : JudgePlace(Path).Is;
}

bool IsUsersOwnHome(const QString &Path)
{
    return servesAsHome(Path, JudgePath);
}

bool TakeUsersOwnHome()
{
    THomeEnv env;
    const auto take = [&env](const char *Name) {
        if (qEnvironmentVariableIsSet(Name))
            env.insert(QByteArray(Name), qgetenv(Name));
    };
    for (const char *name : HomeVariables)
        take(name);
    for (const char *name : TempVariables)
        take(name);
    for (const TLibraryVariable &v : LibraryVariables)
        take(v.Name);
    const QList<THomeChange> changes = UsersOwnHomeChanges(env, passwdHome(), JudgePath);
    for (const THomeChange &c : changes) {
        if (c.Drop)
            qunsetenv(c.Name.constData());
        else
            qputenv(c.Name.constData(), c.Value);
    }
    return !changes.isEmpty();
}

bool TakeUsersOwnHomeOnce()
{
    const QByteArray mark = qgetenv(kStartedAnew);
    const qsizetype space = mark.indexOf(' ');
    const bool anew = space > 0 && mark.left(space) == QByteArray::number(qint64(::getpid()));
    // ps, top, pgrep and the desktop show the name it was started by,
    // before any thread takes the name over.
    if (anew)
        ::prctl(PR_SET_NAME, mark.mid(space + 1).constData());
    // Not for what this program starts: a restart judges anew.
    qunsetenv(kStartedAnew);
    return TakeUsersOwnHome() && !anew;
}

void StartAnew(char **Argv)
{
    // The program's own file, whatever now stands at the path it was
    // started by (an exec by name would run that); an exec of a descriptor
    // would name the process after its number. The exec names it "exe":
    // the mark carries its name for the program started anew to take back.
    char name[16] = {};
    ::prctl(PR_GET_NAME, name);
    qputenv(kStartedAnew, QByteArray::number(qint64(::getpid())) + ' ' + name);
    ::execv("/proc/self/exe", Argv);
    qunsetenv(kStartedAnew);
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
