// Whose home the program takes: which of HOME and the XDG_*_HOME variables
// the start changes, and to what, as a table of environments (the homes
// written as the user's or another's); then the judgement of a home and of a
// path in it on real folders of the test's, the user's own and another
// user's.
#include "foundation/UserHome.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace userhome {

// The user's folders here: /home/u, /srv/u and the file system's root (as
// root's); everything else is another user's (/home/eve) or root's.
bool ownHere(const QString &Path)
{
    const QString p = QDir::cleanPath(Path);
    return p == QLatin1String("/") || p.startsWith(QLatin1String("/home/u")) || p.startsWith(QLatin1String("/srv/u"));
}

// "NAME=VALUE" for each variable set, "NAME-" for each taken out.
QString said(const QList<THomeChange> &Changes)
{
    QStringList s;
    for (const THomeChange &c : Changes)
        s << QString::fromUtf8(c.Name) + (c.Drop ? QStringLiteral("-") : u'=' + QString::fromUtf8(c.Value));
    return s.join(u' ');
}

// An environment from "NAME=VALUE" words; NAME= is a variable set empty.
THomeEnv env(const char *Words)
{
    THomeEnv e;
    for (const QString &w : QString::fromUtf8(Words).split(u' ', Qt::SkipEmptyParts))
        e.insert(w.section(u'=', 0, 0).toUtf8(), w.section(u'=', 1).toUtf8());
    return e;
}

} // namespace userhome

TEST(UserHome, TheStartTakesTheUsersOwnHomeForEveryHomeThatIsNotTheUsers)
{
    using namespace userhome;
    struct TCase {
        const char *What;
        const char *Env;
        const char *Passwd;
        const char *Changes;
    };
    const TCase cases[] = {
        {"every home the user's own", "HOME=/home/u XDG_DATA_HOME=/home/u/d XDG_CONFIG_HOME=/srv/u/c XDG_CACHE_HOME=/home/u/.c",
         "/home/u", ""},
        {"the user's home, not made yet, in a folder of the user's", "HOME=/home/u/new", "/home/u", ""},
        {"the user's home written with a slash at its end", "HOME=/home/u/", "/home/u", ""},
        {"another user's HOME (sudo -E)", "HOME=/home/eve", "/home/u", "HOME=/home/u"},
        {"another user's HOME and the XDG homes in it",
         "HOME=/home/eve XDG_DATA_HOME=/home/eve/.local/share XDG_CONFIG_HOME=/home/eve/.config "
         "XDG_CACHE_HOME=/home/eve/.cache XDG_STATE_HOME=/home/eve/.local/state",
         "/home/u", "HOME=/home/u XDG_DATA_HOME- XDG_CONFIG_HOME- XDG_CACHE_HOME- XDG_STATE_HOME-"},
        {"another user's HOME beside an XDG home of the user's", "HOME=/home/eve XDG_CACHE_HOME=/srv/u/cache", "/home/u",
         "HOME=/home/u"},
        {"HOME unset", "", "/home/u", "HOME=/home/u"},
        {"HOME set empty", "HOME=", "/home/u", "HOME=/home/u"},
        {"HOME the file system's root, though root's", "HOME=/", "/home/u", "HOME=/home/u"},
        {"HOME the root written otherwise", "HOME=/./", "/home/u", "HOME=/home/u"},
        {"HOME a relative path", "HOME=home/u", "/home/u", "HOME=/home/u"},
        {"the password database's home written with a slash at its end", "HOME=/home/eve", "/home/u/", "HOME=/home/u"},
        {"the user's HOME, another user's XDG homes", "HOME=/home/u XDG_CONFIG_HOME=/home/eve/.config XDG_DATA_HOME=/home/eve/d",
         "/home/u", "XDG_DATA_HOME- XDG_CONFIG_HOME-"},
        {"XDG homes set empty, relative, or the root", "HOME=/home/u XDG_DATA_HOME= XDG_CACHE_HOME=.cache XDG_STATE_HOME=/",
         "/home/u", "XDG_DATA_HOME- XDG_CACHE_HOME- XDG_STATE_HOME-"},
        {"no home of the user's in the password database either: nothing made up", "HOME=/home/eve XDG_CACHE_HOME=/home/eve/.cache",
         "/usr/sbin", ""},
        {"HOME unset, the password database's home the root", "", "/", ""},
        {"HOME unset, no entry in the password database", "", "", ""},
        {"HOME the root, the password database's home the root", "HOME=/", "/", ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(said(UsersOwnHomeChanges(env(c.Env), QString::fromUtf8(c.Passwd), ownHere)), QString::fromUtf8(c.Changes));
    }
}

// Real folders: the test's own (the runner's), another user's (nobody's),
// and paths not made yet in each. A path in a HOME that is not the user's
// is not made: it comes back empty.
TEST(UserHome, AHomeAndAPathInItAreJudgedByTheDeepestFolderThere)
{
    using namespace userhome;
    const passwd *nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody)
        GTEST_SKIP() << "needs root to give a folder to nobody";
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString own = base.filePath(QStringLiteral("own")), theirs = base.filePath(QStringLiteral("theirs"));
    ASSERT_TRUE(QDir().mkpath(own) && QDir().mkpath(theirs));
    ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), nobody->pw_uid, nobody->pw_gid), 0);

    struct THome {
        QString Path;
        bool Own;
    };
    const THome homes[] = {
        {own, true},
        {own + QStringLiteral("/not/made"), true},
        {theirs, false},
        {theirs + QStringLiteral("/not/made"), false},
        {QStringLiteral("/"), false},
        {QStringLiteral("own"), false},
        {QString(), false},
    };
    for (const THome &h : homes)
        EXPECT_EQ(IsUsersOwnHome(h.Path), h.Own) << h.Path.toStdString();

    const QByteArray was = qgetenv("HOME");
    const bool wasSet = qEnvironmentVariableIsSet("HOME");
    const auto restore = qScopeGuard([&] { wasSet ? qputenv("HOME", was) : qunsetenv("HOME"); });
    struct TPath {
        const char *Home; // nullptr: unset
        QString Path;
        bool Kept;
    };
    const QByteArray ownHome = QFile::encodeName(own), theirHome = QFile::encodeName(theirs);
    const TPath paths[] = {
        {ownHome.constData(), own + QStringLiteral("/Pictures"), true},
        {theirHome.constData(), theirs + QStringLiteral("/Pictures"), false},
        {theirHome.constData(), theirs, false},
        {theirHome.constData(), own + QStringLiteral("/Pictures"), true},
        {theirHome.constData(), theirs + QStringLiteral("-not/Pictures"), true},
        {nullptr, QStringLiteral("/Pictures"), false},
        {"/", QStringLiteral("/Pictures"), false},
        {"/", own + QStringLiteral("/Pictures"), false},
    };
    for (const TPath &p : paths) {
        SCOPED_TRACE(std::string(p.Home ? p.Home : "(unset)") + " " + p.Path.toStdString());
        p.Home ? qputenv("HOME", p.Home) : qunsetenv("HOME");
        EXPECT_EQ(InUsersOwnHome(p.Path), p.Kept ? p.Path : QString());
    }
}
