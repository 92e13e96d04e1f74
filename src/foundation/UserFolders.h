#pragma once
// Which documents, temporary and backup folders serve the user who starts
// the program, chosen from what the caller saw of them (TFolderFacts,
// gathered by UserFolderFacts): nothing here asks the system anything.
// The folders beside a program run from its own folder are the program
// folder owner's: they serve that user alone, each where it can do its job,
// no other user may make an entry in it (the sticky bit keeps no one from a
// name still free), none may rename or remove what it holds through a folder
// on its way, and no other user's file stands at a name the program takes
// as the user's. Every other user keeps all three in the own data folder, as
// with an installed program; the owner keeps there each folder that does not
// serve. The data folder and its three are judged the same way and stay
// closed where another user may change them.
#include "foundation/HeldFolder.h"
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>

// The three folders, in this order wherever they come as three.
inline constexpr std::array<const char *, 3> UserFolderNames{"Documents", "tmp", "Backup"};
// The one at Index in Folder (a path with its slash), with its slash.
inline QString UserFolderIn(const QString &Folder, int Index)
{
    return Folder + QLatin1String(UserFolderNames[size_t(Index)]) + u'/';
}

// What was seen of one of the three (beside the program or in the data folder).
struct TFolderFact {
    enum TStands {
        NotLooked, // not looked at
        NotMade,   // no folder there, and none could be made or opened (Error; ENOTDIR: something else stands there)
        Link,      // a link that is not the user's own (LinkOwner), or whose way others may change (Way.Folder)
        Seen,      // a folder, looked at from the folder above without opening it
        Held,      // a folder, held for the run
    } Stands = NotLooked;
    int Error = 0;
    uid_t LinkOwner = 0;
    bool Own = false;      // the folder is the user's
    TOpenWay Way;          // who else may make an entry in it, or change a folder on its way
    bool Writable = false; // the user may write in it and enter it
    // The records there: a regular file of the user's own with one name
    // (its device and inode as a mark), nothing at all, and the records a
    // cut restore kept aside there, the user's own.
    bool Records = false;
    QString RecordsMark;
    bool RecordsMissing = false;
    bool KeptRecords = false;
    // Another user's file at a name the program takes as the user's, and
    // whether the folder lets the user remove it.
    QString ForeignFile;
    uid_t ForeignOwner = 0;
    bool ForeignRemovable = false;
};

// Everything the choice starts from.
struct TFolderFacts {
    uid_t User = 0;            // who starts the program
    QString Program;           // the program folder, ending with "/"
    bool Installed = false;    // it lies in <prefix>/share/velmora
    bool ProgramThere = false; // it is a folder
    bool Owner = false;        // held, and the user's
    TOpenWay Above;            // what lets another user change all the program folder holds
    std::array<TFolderFact, 3> Beside;
    // The user's home ($HOME) where the system finds it, ending with "/":
    // called the home in the words; empty where there is none.
    QString Home;
    // The user's data folder, ending with "/"; empty where none serves: then
    // the folder that kept it out (not the user's own) and its owner, or
    // what lets another user change the user's home.
    QString Data;
    QString NoData;
    uid_t NoDataOwner = 0;
    TOpenWay NoDataWay;
    // A link at the data folder's name that is not the user's own, and the
    // folder on its way where others may rename entries.
    QString DataLink;
    uid_t DataLinkOwner = 0;
    QString DataLinkWay;
    // Who else may make an entry in the data folder, or change a folder on its way.
    TOpenWay DataWay;
    std::array<TFolderFact, 3> InData;
    // The names of the users and groups the facts speak of, as the system
    // knows them (a number it knows no name for stays out).
    QHash<uid_t, QString> UserNames;
    QHash<gid_t, QString> GroupNames;
};

// Why a folder beside the program does not serve its owner.
enum class TPassedOver {
    Way,         // another user may make an entry in it or change a folder on its way (Way)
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
    bool FileRemovable = false; // the user may remove File
};
// Folders that stay closed for the run, and why.
struct TClosedFolders {
    TOpenWay Way;         // another user may change them (Way.Folder)
    QString Link;         // else the data folder is a link that is not the user's own...
    uid_t LinkOwner = 0;  // ...of this user
    QString NoData;       // else no data folder serves: the folder that kept it out...
    uid_t NoDataOwner = 0;
    TOpenWay NoDataWay;   // ...or what lets another user change the home
    QStringList Folders;  // ending with "/"
    bool Records = false; // the documents folder among them
};

struct TFolderChoice {
    // The three folders for the run, ending with "/".
    QString Docs, Temp, Backup;
    QString Program, Data, Home;
    uid_t User = 0;
    // An installed program: no folder beside it is the user's, whether or
    // not a data folder serves.
    bool Installed = false;
    // The user owns the program folder: the folders beside it are the user's.
    bool Owner = false;
    // Beside the program, not serving its owner: said.
    QList<TPassedOverFolder> Passed;
    QList<TClosedFolders> Closed;
    // The documents folder of the other place (beside the program or in the
    // data folder) where it holds records of the user's own, whoever owns
    // the folder; its backup folder where it is the user's own and no other
    // user may change it. Empty where not.
    QString OtherDocs, OtherBackup;
    // The records in use and the other set's, as marks (device and inode);
    // the records in use are not there yet: the start makes a new set.
    QString RecordsMark, OtherRecordsMark;
    bool NewRecords = false;
    // The names of the users and groups it speaks of.
    QHash<uid_t, QString> UserNames;
    QHash<gid_t, QString> GroupNames;
};

// Which of the three the user keeps in the data folder: all of an
// installed program's and of a program folder of another user's, and of
// the owner's each that does not serve; none where no data folder serves
// (the owner's then stay beside the program where they serve, and are
// closed where not).
std::array<bool, 3> FoldersInData(const TFolderFacts &F);
// The choice: an installed program's folders in the user's data folder;
// else each beside the program where it serves the program folder's owner
// who starts it, else the one in the user's data folder.
TFolderChoice ChooseUserFolders(const TFolderFacts &F);
