#pragma once
// Which documents, temporary and backup folders serve the user who starts
// the program, and what the start says of that choice. One rule for the
// three: beside a program run from its own folder, a folder serves only
// where it can do its job for this user and no other user may rename or
// remove what it holds; anything else is passed over for the folder of the
// same name in the user's data folder, which is judged the same way and
// stays closed where another user may change it.
#include "foundation/FileTrust.h"
#include "foundation/HeldFolder.h"
#include <QtCore/QList>
#include <QtCore/QString>

// What lets another user rename or remove what a folder holds: the first
// folder from it up to "/" that does (WhoElseMayRenameAt; with MadeToo, the
// folder's own default access list too, for what is made in it), the folder
// itself first. By is None where no folder on the way does.
struct TOpenWay {
    TRenamers By = TRenamers::None;
    QString Folder;   // that folder where the system finds it now, ending with "/"
    unsigned Who = 0; // the user or group to name
    explicit operator bool() const { return By != TRenamers::None; }
};
// Walked from the held folder up through "..", one descriptor at a time:
// the folders that hold it now, whatever its name was. ProgramOwnerToo: the
// program's owner counts as root does.
TOpenWay OpenWayOf(const TFolder &Folder, bool ProgramOwnerToo = false, bool MadeToo = true);

// The three folders (ending with "/") ChooseUserFolders chose for the run.
struct TUserFolders {
    QString Docs, Temp, Backup;
    // All three in the user's data folder because the program is installed.
    bool Installed = false;
};
// Chooses the documents, temporary and backup folders for a program whose
// folder is ProgramDir (ending with "/"): an installed program's in the
// user's data folder, else each beside the program where it serves this
// user, else the one in the user's data folder. Makes what is missing
// (0755 less the umask: the owner's write bit only), holds each chosen
// folder (ProgramFolder), and refuses one in the data folder that another
// user may change (RefuseProgramFolder). Nothing is made in a program folder
// that is not there.
TUserFolders ChooseUserFolders(const QString &ProgramDir);

// What the start says of the choice, put into words in the interface's
// language when asked, each folder named once: the folders passed over,
// why and what to do; the records kept in use in the data folder; a data
// folder that stays closed. Each is said at the first start it holds for
// (a closed data folder at every start); empty when there is nothing to say.
QString UserFoldersNote();
// The start has shown UserFoldersNote(): what it said, and where the records
// the user uses are, are kept in the user's data folder, so that nothing is
// said again while the choice stays as it is.
void UserFoldersNoteShown();
