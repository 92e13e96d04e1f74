#pragma once
// Which documents, temporary and backup folders serve the user who starts
// the program. The folders beside a program run from its own folder are the
// program folder owner's: they serve that user alone, each where it can do
// its job and no other user may rename or remove what it holds or has a file
// at a name the program takes as the user's. Every other user keeps all three
// in the own data folder, as with an installed program; the owner keeps
// there each folder that does not serve. The data folder is judged the same
// way and stays closed where another user may change it.
#include "foundation/FileTrust.h"
#include "foundation/HeldFolder.h"
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

// What lets another user rename or remove what a folder holds: the first
// folder from it up to "/" that does, the folder itself first.
struct TOpenWay : TRenamer {
    QString Folder;    // that folder where the system finds it now, ending with "/"
    QString Inherited; // where its default access list came from its parent's: that parent
};
// Walked from the held folder up through "..", one descriptor at a time:
// the folders that hold it now, whatever its name was. The folder itself is
// judged as What says; those above it for what they hold.
TOpenWay OpenWayOf(const TFolder &Folder, TJudged What = TJudged::HoldsAndMade);

// What the choice starts from.
struct TFolderChoiceIn {
    QString Program;        // the program folder, ending with "/"
    QString Data;           // the user's data folder, ending with "/"; empty where there is none
    bool Installed = false; // the program lies in <prefix>/share/velmora
};

// Why a folder beside the program does not serve its owner.
enum class TPassedOver {
    Way,         // another user may change it or a folder on its way (Way)
    Link,        // a link at its name that is not the user's own (LinkOwner) or whose way is open (Way.Folder)
    NotMade,     // not there, and it could not be made (Error)
    NotWritable, // the user may not write it, and it holds no records of the user's own
    ForeignFile, // another user's file at a name the program takes as the user's (File, FileOwner)
};
struct TPassedOverFolder {
    QString Folder;  // beside the program, ending with "/"
    QString Instead; // in the user's data folder, ending with "/"
    TPassedOver Why = TPassedOver::Way;
    TOpenWay Way;
    uid_t LinkOwner = 0;
    int Error = 0;
    QString File;
    uid_t FileOwner = 0;
};
// Folders of the user's data folder that stay closed for the run, and why.
struct TClosedFolders {
    TOpenWay Way;          // another user may change them (Way.Folder)
    QString Link;          // else the data folder is a link that is not the user's own...
    uid_t LinkOwner = 0;   // ...of this user
    QStringList Folders;   // ending with "/"
    bool Records = false;  // the documents folder among them
};

struct TFolderChoice {
    // The three folders for the run, ending with "/".
    QString Docs, Temp, Backup;
    QString Program, Data;
    bool Installed = false;
    // The user owns the program folder: the folders beside it are the user's.
    bool Owner = false;
    // Beside the program, not serving its owner: said.
    QList<TPassedOverFolder> Passed;
    QList<TClosedFolders> Closed;
    // The documents folder of the other place (beside the program or in the
    // data folder) where it holds records of the user's own, wherever it
    // stands; its backup folder where it is the user's own and no other user
    // may change it. Empty where not.
    QString OtherDocs, OtherBackup;
};

// Chooses the three folders: an installed program's in the user's data
// folder; else each beside the program where it serves the program folder's
// owner who starts it, else the one in the user's data folder. Makes what is
// missing (0755 less the umask: the owner's write bit only), holds each
// chosen folder (ProgramFolder), and refuses one in the data folder that
// another user may change (RefuseProgramFolder). Nothing is made in a
// program folder that is not there, nor in one of another user's.
TFolderChoice ChooseUserFolders(const TFolderChoiceIn &In);

// The records file of the user's own in the folder held at Folder: a
// regular file of this user's at Name.
bool UsersOwnFileAt(const TFolder &Folder, const char *Name);
