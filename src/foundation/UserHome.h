#pragma once
// The user's own home for the program and every program it starts. Root
// started with another user's HOME (sudo -E), with HOME unset or "/", or with
// a home others may add to (HOME=/tmp from a cron job), would otherwise leave
// its caches, settings and downloads (Qt's, the browser engine's,
// fontconfig's, the program's own) where another user may reach them, and
// read that user's files as its own (Qt's logging rules, links planted in
// the home). The start takes the password database's home instead, drops
// another user's temporary and runtime folders, and keeps of the folders and
// files the libraries read by (Qt's plugins and logging rules, fontconfig's
// files, the XDG data and settings folders) only the system's and the
// user's own, before any library reads the environment.
#include "foundation/HeldFolder.h"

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
// The variables that name the user's temporary and runtime folders: where
// unset, the system's own serve.
inline constexpr const char *TempVariables[] = {"TMPDIR", "XDG_RUNTIME_DIR"};

// What a variable names for a library to read: folders or a file.
enum class TPlaceKind { Folder, File };
struct TLibraryVariable {
    const char *Name;
    TPlaceKind Kind;
    bool List; // several, ':' between them
};
// The variables through which a library reads a file or loads code: each
// folder or file they name serves only where it is a system one or the
// user's own.
inline constexpr TLibraryVariable LibraryVariables[] = {
    {"XDG_CONFIG_DIRS", TPlaceKind::Folder, true},
    {"XDG_DATA_DIRS", TPlaceKind::Folder, true},
    {"QT_PLUGIN_PATH", TPlaceKind::Folder, true},
    {"QT_QPA_PLATFORM_PLUGIN_PATH", TPlaceKind::Folder, false},
    {"QML2_IMPORT_PATH", TPlaceKind::Folder, true},
    {"QML_IMPORT_PATH", TPlaceKind::Folder, true},
    {"QT_LOGGING_CONF", TPlaceKind::File, false},
    {"FONTCONFIG_FILE", TPlaceKind::File, false},
    {"FONTCONFIG_PATH", TPlaceKind::Folder, true},
};

// Those of HomeVariables, TempVariables and LibraryVariables that are set,
// with their values.
using THomeEnv = QMap<QByteArray, QByteArray>;

// One change of the environment: Name set to Value, or taken out (Drop).
struct THomeChange {
    QByteArray Name;
    QByteArray Value;
    bool Drop = false;
    bool operator==(const THomeChange &) const = default;
};

// What a folder a variable names is to the user: the user's own, which no
// other user may add to, nor change a folder on its way (Own); root's, for
// another user, and so (System); the user's or root's but not so (Shared:
// one others may add to, or one on a way others may change); another
// user's (Foreign).
enum class TPlaceIs { Own, System, Shared, Foreign };

// What a path names as Kind says, to the user.
using TPlaceJudge = std::function<TPlaceIs(const QString &Path, TPlaceKind Kind)>;

// What Env needs so that every home it names is the user's own and no
// folder it names is another user's, Judge telling what a path is: a HOME
// that is unset, "/" or not the user's own becomes Passwd (the password
// database's home), and an XDG_*_HOME that is not the user's own is taken
// out, so that it follows HOME; nothing of those where Passwd is no home of
// the user's own either: no home is made up. A TMPDIR or XDG_RUNTIME_DIR of
// another user's is taken out. Of each library variable, only the folders
// and files that are the system's or the user's own (absolute paths) stay,
// in their order; where none does, it is taken out, so that the libraries
// take their defaults. One set empty names nothing and stays.
QList<THomeChange> UsersOwnHomeChanges(const THomeEnv &Env, const QString &Passwd, const TPlaceJudge &Judge);

// A path as the start judges it: by the deepest folder of it that is there
// (a home not made yet by the folder it would be made in), and by every link
// on the way as written, which must be the user's or root's in a folder
// whose entries no other user may rename.
struct TPlace {
    TPlaceIs Is = TPlaceIs::Shared;
    // The folder that decided (the deepest there, or a link on the way:
    // Link), ending with "/"; empty where the path names no place.
    QString Folder;
    bool Link = false;
    uid_t Owner = 0;
    // What lets another user change that folder or one on its way.
    TOpenWay Way;
};
TPlace JudgePlace(const QString &Path);
// A file a library reads by the name Path, as JudgePlace judges a folder:
// the system's or the user's own (System, Own) only where its folder is so
// and the file itself is root's or the user's, with one name, and no one
// else may write it; a link at its name is judged by the user's or root's
// link and what it leads to, a folder there as a folder. Nothing at the
// name is judged by the folder it would be in: no one else may put a file
// there. Anything else (a pipe, a device) is Shared.
TPlaceIs JudgeFile(const QString &Path);
// The judge of UsersOwnHomeChanges on this machine: JudgePlace for a
// folder, JudgeFile for a file.
TPlaceIs JudgePath(const QString &Path, TPlaceKind Kind);
// Whether Path may serve as the user's home: absolute, not "/", and the
// user's own (JudgePlace).
bool IsUsersOwnHome(const QString &Path);
// UsersOwnHomeChanges made to this process's environment. Whether any was.
bool TakeUsersOwnHome();
// First thing in main: TakeUsersOwnHome; true where it changed anything in
// a program that was not started anew for that already: the libraries read
// the environment it was given before main (Qt its logging rules), so it
// starts anew (StartAnew). A program started anew takes back the name it
// was started by.
bool TakeUsersOwnHomeOnce();
// The program started anew in this process (/proc/self/exe, Argv: main's
// own) with the environment as it is now, marked so that it does not start
// anew again and with the name it was started by; the mark goes to nothing
// it starts. Returns only where that failed: the program goes on as it is.
void StartAnew(char **Argv);

// Path as it is; empty where it lies in a $HOME that is not the user's own
// (no home of the user's was to be had at the start), so that nothing of the
// user's is made in another's home or at the file system's root.
QString InUsersOwnHome(const QString &Path);
