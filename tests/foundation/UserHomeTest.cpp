// Whose home the program takes: which of HOME, the XDG_*_HOME variables,
// TMPDIR and XDG_RUNTIME_DIR the start changes, and to what, as a table of
// environments (the folders written as the user's own, open to others, or
// another user's); then the judgement of a home and of a path in it on real
// folders of the test's: the user's own, open to others, another user's,
// and links on the way.
#include "foundation/UserHome.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace userhome {

// The folders here: the user's own under /home/u, /srv/u and /tmp/u (below
// the sticky /tmp); /home/u/open, which others may add to, the file
// system's root and /tmp are root's or the user's, not the user's own;
// everything else is another user's (/home/eve, eve's runtime folder).
TPlaceIs here(const QString &Path)
{
    const QString p = QDir::cleanPath(Path);
    const auto in = [&p](const char *Folder) {
        const QString f = QLatin1String(Folder);
        return p == f || p.startsWith(f + u'/');
    };
    if (in("/home/u/open"))
        return TPlaceIs::Shared;
    if (in("/home/u") || in("/srv/u") || in("/tmp/u"))
        return TPlaceIs::Own;
    if (in("/home/eve") || in("/run/user/1000"))
        return TPlaceIs::Foreign;
    return TPlaceIs::Shared;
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
        {"a home of the user's own below the sticky /tmp (the tests' homes)", "HOME=/tmp/u", "/home/u", ""},
        {"another user's HOME (sudo -E)", "HOME=/home/eve", "/home/u", "HOME=/home/u"},
        {"another user's HOME and the XDG homes in it",
         "HOME=/home/eve XDG_DATA_HOME=/home/eve/.local/share XDG_CONFIG_HOME=/home/eve/.config "
         "XDG_CACHE_HOME=/home/eve/.cache XDG_STATE_HOME=/home/eve/.local/state",
         "/home/u", "HOME=/home/u XDG_DATA_HOME- XDG_CONFIG_HOME- XDG_CACHE_HOME- XDG_STATE_HOME-"},
        {"another user's HOME beside an XDG home of the user's", "HOME=/home/eve XDG_CACHE_HOME=/srv/u/cache", "/home/u",
         "HOME=/home/u"},
        {"HOME a folder others may add to (HOME=/tmp from a cron job)", "HOME=/tmp XDG_CONFIG_HOME=/tmp/.config", "/home/u",
         "HOME=/home/u XDG_CONFIG_HOME-"},
        {"HOME a folder of the user's that others may add to", "HOME=/home/u/open", "/home/u", "HOME=/home/u"},
        {"HOME unset", "", "/home/u", "HOME=/home/u"},
        {"HOME set empty", "HOME=", "/home/u", "HOME=/home/u"},
        {"HOME the file system's root, though root's", "HOME=/", "/home/u", "HOME=/home/u"},
        {"HOME the root written otherwise", "HOME=/./", "/home/u", "HOME=/home/u"},
        {"HOME a relative path", "HOME=home/u", "/home/u", "HOME=/home/u"},
        {"the password database's home written with a slash at its end", "HOME=/home/eve", "/home/u/", "HOME=/home/u"},
        {"the user's HOME, another user's XDG homes", "HOME=/home/u XDG_CONFIG_HOME=/home/eve/.config XDG_DATA_HOME=/home/eve/d",
         "/home/u", "XDG_DATA_HOME- XDG_CONFIG_HOME-"},
        {"the user's HOME, an XDG home others may add to", "HOME=/home/u XDG_CACHE_HOME=/home/u/open/cache", "/home/u",
         "XDG_CACHE_HOME-"},
        {"XDG homes set empty, relative, or the root", "HOME=/home/u XDG_DATA_HOME= XDG_CACHE_HOME=.cache XDG_STATE_HOME=/",
         "/home/u", "XDG_DATA_HOME- XDG_CACHE_HOME- XDG_STATE_HOME-"},
        {"no home of the user's in the password database either: nothing made up", "HOME=/home/eve XDG_CACHE_HOME=/home/eve/.cache",
         "/usr/sbin", ""},
        {"HOME /tmp, the password database's home open to others too", "HOME=/tmp", "/home/u/open", ""},
        {"HOME unset, the password database's home the root", "", "/", ""},
        {"HOME unset, no entry in the password database", "", "", ""},
        {"HOME the root, the password database's home the root", "HOME=/", "/", ""},
        {"sudo -E: another user's home, temporary and runtime folders",
         "HOME=/home/eve TMPDIR=/home/eve/tmp XDG_RUNTIME_DIR=/run/user/1000", "/home/u",
         "HOME=/home/u TMPDIR- XDG_RUNTIME_DIR-"},
        {"another user's temporary folder, though no home serves", "HOME=/home/eve TMPDIR=/home/eve/tmp", "/usr/sbin", "TMPDIR-"},
        {"temporary and runtime folders of the user's or root's stay, open to others or not",
         "HOME=/home/u TMPDIR=/tmp XDG_RUNTIME_DIR=/home/u/open/run", "/home/u", ""},
        {"temporary folders set empty, relative, or the root stay", "HOME=/home/u TMPDIR= XDG_RUNTIME_DIR=run", "/home/u", ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(said(UsersOwnHomeChanges(env(c.Env), QString::fromUtf8(c.Passwd), here)), QString::fromUtf8(c.Changes));
    }
}

// Real folders: the test's own (the runner's), another user's (nobody's),
// ones others may add to or change, links on the way, and paths not made
// yet in each. A path in a HOME that is not the user's own is not made: it
// comes back empty.
TEST(UserHome, AHomeAndAPathInItAreJudgedByTheDeepestFolderThereAndItsWay)
{
    using namespace userhome;
    const passwd *nobody = ::getpwnam("nobody");
    const group *nogroup = ::getgrnam("nogroup");
    if (::geteuid() != 0 || !nobody || !nogroup)
        GTEST_SKIP() << "needs root to give a folder to nobody";
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const auto path = [&base](const char *Name) { return base.filePath(QLatin1String(Name)); };
    const auto enc = [](const QString &P) { return QFile::encodeName(P); };
    const QString own = path("own"), theirs = path("theirs"), shared = path("shared"), inShared = path("shared/mine");
    const QString open = path("open"), inOpen = path("open/mine"), group = path("group"), listed = path("listed");
    for (const QString &d : {own, theirs, inShared, inOpen, group, listed})
        ASSERT_TRUE(QDir().mkpath(d));
    ASSERT_EQ(::chown(enc(theirs).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    // A sticky folder everyone may add to, as /tmp; one without the sticky bit.
    ASSERT_EQ(::chmod(enc(shared).constData(), 01777), 0);
    ASSERT_EQ(::chmod(enc(open).constData(), 0777), 0);
    for (const QString &d : {inShared, inOpen})
        ASSERT_EQ(::chmod(enc(d).constData(), 0700), 0);
    // Writable by a group with no member, which whoever is given it may use.
    ASSERT_EQ(::chown(enc(group).constData(), 0, nogroup->gr_gid), 0);
    ASSERT_EQ(::chmod(enc(group).constData(), 0770), 0);
    ASSERT_EQ(::chmod(enc(listed).constData(), 0700), 0);
    ASSERT_EQ(QProcess::execute(QStringLiteral("setfacl"), {QStringLiteral("-m"), QStringLiteral("u:nobody:rwx"), listed}), 0)
        << "setfacl (Debian's acl)";
    // Links to the user's own folder: nobody's, and the user's in the sticky
    // folder and in the one without the sticky bit.
    const QString theirLink = path("their-link"), linkInShared = path("shared/link"), linkInOpen = path("open/link");
    for (const QString &l : {theirLink, linkInShared, linkInOpen})
        ASSERT_TRUE(QFile::link(own, l));
    ASSERT_EQ(::lchown(enc(theirLink).constData(), nobody->pw_uid, nobody->pw_gid), 0);

    struct THome {
        QString Path;
        TPlaceIs Is;
        QString Folder; // what decided, where the path names a place
    };
    const QString notMade = QStringLiteral("/not/made");
    const THome homes[] = {
        {own, TPlaceIs::Own, own},
        {own + notMade, TPlaceIs::Own, own},
        {theirs, TPlaceIs::Foreign, theirs},
        {theirs + notMade, TPlaceIs::Foreign, theirs},
        {shared, TPlaceIs::Shared, shared},
        {shared + notMade, TPlaceIs::Shared, shared},
        {inShared, TPlaceIs::Own, inShared},
        {open + notMade, TPlaceIs::Shared, open},
        {inOpen, TPlaceIs::Shared, inOpen},
        {group, TPlaceIs::Shared, group},
        {listed, TPlaceIs::Shared, listed},
        {theirLink, TPlaceIs::Foreign, theirLink},
        {theirLink + notMade, TPlaceIs::Foreign, theirLink},
        {linkInShared, TPlaceIs::Own, linkInShared},
        {linkInOpen, TPlaceIs::Shared, linkInOpen},
        {QStringLiteral("/"), TPlaceIs::Own, QStringLiteral("/")},
        {QStringLiteral("own"), TPlaceIs::Shared, QString()},
        {QString(), TPlaceIs::Shared, QString()},
    };
    for (const THome &h : homes) {
        SCOPED_TRACE(h.Path.toStdString());
        const TPlace place = JudgePlace(h.Path);
        EXPECT_EQ(place.Is, h.Is);
        EXPECT_EQ(place.Folder, h.Folder.isEmpty() ? QString() : SlashedFolder(h.Folder));
        // Whatever lets others change it is named where the folder is the user's or root's.
        EXPECT_EQ(bool(place.Way), h.Is == TPlaceIs::Shared && !h.Folder.isEmpty());
        // Root's own root is no home all the same.
        EXPECT_EQ(IsUsersOwnHome(h.Path), h.Is == TPlaceIs::Own && h.Path != QLatin1String("/"));
    }

    const QByteArray was = qgetenv("HOME");
    const bool wasSet = qEnvironmentVariableIsSet("HOME");
    const auto restore = qScopeGuard([&] { wasSet ? qputenv("HOME", was) : qunsetenv("HOME"); });
    struct TPath {
        const char *Home; // nullptr: unset
        QString Path;
        bool Kept;
    };
    const QByteArray ownHome = enc(own), theirHome = enc(theirs), sharedHome = enc(shared);
    const TPath paths[] = {
        {ownHome.constData(), own + QStringLiteral("/Pictures"), true},
        {theirHome.constData(), theirs + QStringLiteral("/Pictures"), false},
        {theirHome.constData(), theirs, false},
        {theirHome.constData(), own + QStringLiteral("/Pictures"), true},
        {theirHome.constData(), theirs + QStringLiteral("-not/Pictures"), true},
        {sharedHome.constData(), shared + QStringLiteral("/Pictures"), false},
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
