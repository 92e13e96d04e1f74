#pragma once
// What the choice of the user's folders starts from (TFolderFacts), seen
// through descriptors: the program folder and the three beside it, the
// user's data folder and the three in it. The folders the user may use are
// made where missing and held for the run (ProgramFolder). Of a program
// folder the user does not own, nothing beside it is opened: what stands
// there is looked at from the program folder's descriptor (fstatat).
#include "foundation/UserFolders.h"
#include <QtCore/QList>
#include <QtCore/QString>

// A place for the user's data folder: the home it lies in (or
// $XDG_DATA_HOME) and the data folder itself.
struct TDataPlace {
    QString Home;
    QString Data;
};
struct TFolderChoiceIn {
    QString Program;          // the program folder
    QList<TDataPlace> Places; // where the data folder may be, in turn
    bool Installed = false;   // the program lies in <prefix>/share/velmora
};

// The places of the user's data folder, in turn: as $XDG_DATA_HOME or $HOME
// names it, then in the home the password database gives the user.
QList<TDataPlace> UserDataPlaces();
// The user's home: $HOME where it is the user's own, else the home the
// password database gives the user where that is; empty where neither is.
// A home counts as the user's own where the deepest folder of it that is
// there is the user's (a home not made yet, in a folder of the user's).
QString UsersOwnHome();
// Path, a folder in $HOME, in the user's own home instead where $HOME is
// not the user's (root started with another user's HOME); empty where no
// home of the user's serves. Any other path as it is.
QString InUsersOwnHome(const QString &Path);

// What InitConstsFolders chooses from: made and held where the user may use it.
TFolderFacts GatherFolderFacts(const TFolderChoiceIn &In);
