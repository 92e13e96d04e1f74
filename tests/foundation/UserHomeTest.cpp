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
// /usr and /etc the system's; everything else is another user's
// (/home/eve, eve's runtime folder). A file is judged by its folder, but
// /home/u/c/writable.conf is a file others may write.
TPlaceIs here(const QString &Path, TPlaceKind Kind)
{
    const QString p = QDir::cleanPath(Path);
    const auto in = [&p](const char *Folder) {
        const QString f = QLatin1String(Folder);
        return p == f || p.startsWith(f + u'/');
    };
    if (in("/home/u/open") || (Kind == TPlaceKind::File && p == QLatin1String("/home/u/c/writable.conf")))
        return TPlaceIs::Shared;
    if (in("/home/u") || in("/srv/u") || in("/tmp/u"))
        return TPlaceIs::Own;
    if (in("/usr") || in("/etc"))
        return TPlaceIs::System;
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
        {"a system folder is no home of the user's, though it serves as a settings folder",
         "HOME=/home/u XDG_CONFIG_HOME=/etc/xdg XDG_CONFIG_DIRS=/etc/xdg", "/home/u", "XDG_CONFIG_HOME-"},
        {"what the libraries read from the user's own and the system's folders stays, as it was written",
         "HOME=/home/u XDG_DATA_DIRS=/home/u/.local/share/flatpak/exports/share:/usr/local/share/:/usr/share "
         "XDG_CONFIG_DIRS=/etc/xdg QT_PLUGIN_PATH=/home/u/plugins:/usr/lib/qt6/plugins QT_QPA_PLATFORM_PLUGIN_PATH=/usr/lib/qt6/p "
         "QML2_IMPORT_PATH=/usr/lib/qt6/qml QML_IMPORT_PATH=/home/u/qml QT_LOGGING_CONF=/etc/xdg/QtProject/qtlogging.ini "
         "FONTCONFIG_FILE=/home/u/c/fonts.conf FONTCONFIG_PATH=/etc/fonts:/home/u/c",
         "/home/u", ""},
        {"sudo -E from a desktop: another user's folders before the system's go, the system's stay",
         "HOME=/home/eve XDG_DATA_DIRS=/home/eve/.local/share/flatpak/exports/share:/usr/share "
         "XDG_CONFIG_DIRS=/home/eve/.config/xdg:/etc/xdg",
         "/home/u", "HOME=/home/u XDG_CONFIG_DIRS=/etc/xdg XDG_DATA_DIRS=/usr/share"},
        {"each entry of a list judged: those others may add to, relative and empty ones go, the rest keep their order",
         "HOME=/home/u QT_PLUGIN_PATH=/usr/lib/a:/tmp/plugins::plugins:/home/u/open/p:/home/u/p:/usr/lib/b", "/home/u",
         "QT_PLUGIN_PATH=/usr/lib/a:/home/u/p:/usr/lib/b"},
        {"a list with nothing left is taken out, so that the libraries take their defaults",
         "HOME=/home/u XDG_DATA_DIRS=/home/eve/share:/tmp QML2_IMPORT_PATH=/home/eve/qml QML_IMPORT_PATH=qml "
         "FONTCONFIG_PATH=/home/eve/fc",
         "/home/u", "XDG_DATA_DIRS- QML2_IMPORT_PATH- QML_IMPORT_PATH- FONTCONFIG_PATH-"},
        {"one folder or file another user's, one others may add to, or relative",
         "HOME=/home/u QT_QPA_PLATFORM_PLUGIN_PATH=/home/eve/platforms QT_LOGGING_CONF=/tmp/qtlogging.ini FONTCONFIG_FILE=fonts.conf",
         "/home/u", "QT_QPA_PLATFORM_PLUGIN_PATH- QT_LOGGING_CONF- FONTCONFIG_FILE-"},
        {"a file is judged as a file: one others may write, in the user's own folder",
         "HOME=/home/u QT_LOGGING_CONF=/home/u/c/writable.conf FONTCONFIG_FILE=/home/u/c/fonts.conf", "/home/u",
         "QT_LOGGING_CONF-"},
        {"one folder's value is one path, ':' and all", "HOME=/home/u QT_QPA_PLATFORM_PLUGIN_PATH=/usr/lib/p:/home/eve/p",
         "/home/u", ""},
        {"library variables set empty name nothing and stay", "HOME=/home/u XDG_DATA_DIRS= QT_PLUGIN_PATH= QT_LOGGING_CONF=",
         "/home/u", ""},
        {"no home of the user's to be had: what the libraries read is judged all the same",
         "HOME=/home/eve QT_PLUGIN_PATH=/home/eve/plugins", "/usr/sbin", "QT_PLUGIN_PATH-"},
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

// Real files a library may be named to read, in folders of the test's, as
// root: judged by the folder, the file itself (whose, written by whom, with
// how many names, what kind) and, for a link, the link and what it leads to.
// Then, as the user nobody (its effective user for the while), root's folder
// and files are the system's, a folder of root's that others may add to is
// not, and nobody's own stay its own.
TEST(UserHome, AFileALibraryReadsIsJudgedByItselfItsFolderAndWhereALinkLeads)
{
    using namespace userhome;
    const passwd *nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody)
        GTEST_SKIP() << "needs root to give a file to nobody";
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    const auto path = [&base](const char *Name) { return base.filePath(QLatin1String(Name)); };
    const auto enc = [](const QString &P) { return QFile::encodeName(P); };
    for (const char *d : {"own/folder", "shared", "theirs", "nobodys"})
        ASSERT_TRUE(QDir().mkpath(path(d)));
    ASSERT_EQ(::chmod(enc(path("shared")).constData(), 01777), 0);
    for (const char *d : {"theirs", "nobodys"})
        ASSERT_EQ(::chown(enc(path(d)).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    const auto file = [&](const char *Name, mode_t Mode) {
        QFile f(path(Name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("[Rules]\n") > 0);
        f.close();
        ASSERT_EQ(::chmod(enc(path(Name)).constData(), Mode), 0);
    };
    for (const char *f : {"own/rules.ini", "own/second.ini", "own/nobodys.ini", "shared/rules.ini", "theirs/rules.ini",
                          "nobodys/rules.ini"})
        file(f, 0644);
    file("own/open.ini", 0666);
    ASSERT_EQ(::chown(enc(path("own/nobodys.ini")).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(::chown(enc(path("nobodys/rules.ini")).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(::link(enc(path("own/second.ini")).constData(), enc(path("own/second-name.ini")).constData()), 0);
    ASSERT_EQ(::mkfifo(enc(path("own/pipe")).constData(), 0600), 0);
    for (const auto &[target, link] : {std::pair{"own/rules.ini", "own/link.ini"}, {"own/open.ini", "own/link-open.ini"},
                                       {"theirs/rules.ini", "own/link-theirs.ini"}, {"own/none", "own/dangling.ini"},
                                       {"own/rules.ini", "own/their-link.ini"}})
        ASSERT_TRUE(QFile::link(path(target), path(link)));
    ASSERT_EQ(::lchown(enc(path("own/their-link.ini")).constData(), nobody->pw_uid, nobody->pw_gid), 0);

    struct TFile {
        const char *Name;
        TPlaceIs AsRoot;
        TPlaceIs AsNobody; // judged by nobody
    };
    const TFile files[] = {
        {"own/rules.ini", TPlaceIs::Own, TPlaceIs::System},
        {"own/missing.ini", TPlaceIs::Own, TPlaceIs::System},
        {"own/folder", TPlaceIs::Own, TPlaceIs::System},
        {"own/link.ini", TPlaceIs::Own, TPlaceIs::System},
        {"own/open.ini", TPlaceIs::Shared, TPlaceIs::Shared},
        {"own/second.ini", TPlaceIs::Shared, TPlaceIs::Shared},
        {"own/pipe", TPlaceIs::Shared, TPlaceIs::Shared},
        {"own/link-open.ini", TPlaceIs::Shared, TPlaceIs::Shared},
        {"own/dangling.ini", TPlaceIs::Shared, TPlaceIs::Shared},
        {"own/nobodys.ini", TPlaceIs::Foreign, TPlaceIs::System},
        {"own/their-link.ini", TPlaceIs::Foreign, TPlaceIs::System},
        {"own/link-theirs.ini", TPlaceIs::Foreign, TPlaceIs::Own},
        {"shared/rules.ini", TPlaceIs::Shared, TPlaceIs::Shared},
        {"shared/missing.ini", TPlaceIs::Shared, TPlaceIs::Shared},
        {"theirs/rules.ini", TPlaceIs::Foreign, TPlaceIs::Own},
        {"nobodys/rules.ini", TPlaceIs::Foreign, TPlaceIs::Own},
    };
    for (const TFile &f : files) {
        SCOPED_TRACE(f.Name);
        EXPECT_EQ(JudgeFile(path(f.Name)), f.AsRoot);
    }
    EXPECT_EQ(JudgeFile(QStringLiteral("own/rules.ini")), TPlaceIs::Shared) << "a relative name";

    ASSERT_EQ(::seteuid(nobody->pw_uid), 0);
    const auto back = qScopeGuard([] { EXPECT_EQ(::seteuid(0), 0); });
    for (const TFile &f : files) {
        SCOPED_TRACE(std::string("as nobody: ") + f.Name);
        EXPECT_EQ(JudgeFile(path(f.Name)), f.AsNobody);
    }
    EXPECT_EQ(JudgePlace(path("own")).Is, TPlaceIs::System);
    EXPECT_EQ(JudgePlace(path("own/not/made")).Is, TPlaceIs::System);
    EXPECT_EQ(JudgePlace(path("shared")).Is, TPlaceIs::Shared);
    EXPECT_EQ(JudgePlace(path("nobodys")).Is, TPlaceIs::Own);
    EXPECT_FALSE(IsUsersOwnHome(path("own"))) << "the system's folder is no home of nobody's";
}
