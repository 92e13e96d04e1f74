#pragma once
// The user's own home for the program and every program it starts. Root
// started with another user's HOME (sudo -E), or with HOME unset or "/",
// would otherwise leave its caches, settings and downloads (Qt's, the
// browser engine's, fontconfig's, the program's own) in a home that is not
// its own. The start takes the password database's home instead, before any
// library reads the environment.
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <functional>
#include <sys/types.h>

// The variables that name a home of the user's; HOME first, the others
// follow it where they are not set.
inline constexpr const char *HomeVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                                "XDG_STATE_HOME"};

// Those of HomeVariables that are set, with their values.
using THomeEnv = QMap<QByteArray, QByteArray>;

// One change of the environment: Name set to Value, or taken out (Drop).
struct THomeChange {
    QByteArray Name;
    QByteArray Value;
    bool Drop = false;
    bool operator==(const THomeChange &) const = default;
};

// What Env needs so that every home it names is the user's own, Own telling
// whether the deepest folder of a path that is there is the user's: a HOME
// that is unset, "/" or not the user's becomes Passwd (the password
// database's home), and an XDG_*_HOME that is not the user's is taken out,
// so that it follows HOME. Nothing where Passwd is no home of the user's
// either: no home is made up.
QList<THomeChange> UsersOwnHomeChanges(const THomeEnv &Env, const QString &Passwd,
                                       const std::function<bool(const QString &)> &Own);

// Whether the deepest folder of Path that is there is the user's (the
// effective user's); that folder and its owner. A home not made yet, in a
// folder of the user's, is the user's.
bool DeepestThereIsUsers(const QString &Path, QString *Folder = nullptr, uid_t *Owner = nullptr);
// Whether Path may serve as the user's home: absolute, not "/", and the
// deepest folder of it that is there the user's.
bool IsUsersOwnHome(const QString &Path);
// UsersOwnHomeChanges made to this process's environment: first thing in
// main, before any library reads it; the programs it starts inherit it.
void TakeUsersOwnHome();

// Path as it is; empty where it lies in a $HOME that is not the user's own
// (no home of the user's was to be had at the start), so that nothing of the
// user's is made in another's home or at the file system's root.
QString InUsersOwnHome(const QString &Path);
