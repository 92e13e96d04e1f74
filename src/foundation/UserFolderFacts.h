#pragma once
// What the choice of the user's folders starts from (TFolderFacts), seen
// through descriptors: the program folder and the three beside it, the
// user's data folder and the three in it. The folders the user may use are
// made where missing and held for the run (ProgramFolder). Of a program
// folder the user does not own, nothing beside it is opened: what stands
// there is looked at from the program folder's descriptor (fstatat).
#include "foundation/UserFolders.h"
#include <QtCore/QString>

// Where the user's data folder lies: the home it lies in ($XDG_DATA_HOME or
// $HOME) and the data folder itself.
struct TDataPlace {
    QString Home;
    QString Data;
};
struct TFolderChoiceIn {
    QString Program;        // the program folder
    TDataPlace Place;       // where the data folder is; used where its home is the user's own
    bool Installed = false; // the program lies in <prefix>/share/velmora
    QString Home;           // $HOME, which the words call the user's home
};

// The place of the user's data folder as the environment names it: the
// start made its homes the user's own where the user has one.
TDataPlace UserDataPlace();

// What InitConstsFolders chooses from: made and held where the user may use it.
TFolderFacts GatherFolderFacts(const TFolderChoiceIn &In);
