#pragma once
// The configuration of the online services: the maker's hosts and service
// paths, the backup store's salt and the cloud drives' app registrations, read
// from an INI file beside the program. Shipped without any of them: out of the
// box nothing is contacted and every online entry says it is unavailable.
#include <QtCore/QString>
#include <QtCore/QStringList>

struct TDriveRegistration {
    QString ClientId;
    QString Secret;
    bool Configured() const { return !ClientId.isEmpty(); }
};

struct TOnlineConfig {
    QString StoreSalt;
    TDriveRegistration GoogleDrive;
    TDriveRegistration OneDrive;
    TDriveRegistration DropBox;
};

TOnlineConfig &OnlineConfig();

// The file's name in the program folder.
inline const QString OnlineConfigFileName = QStringLiteral("Velmora.ini");

// Reads File: [Maker] Host1..Host3 replace VYRURLAry, StyleList and BackupStore
// replace those service paths (a path must start with "/"); [Store] Salt;
// [GoogleDrive], [OneDrive], [DropBox] ClientId and Secret. Missing keys keep
// what is set. False when the file does not exist.
bool LoadOnlineConfig(const QString &File, TOnlineConfig &Config);

// What the start says of the file: a format key of the interface's words and
// its arguments; no key when nothing is to be said.
struct TOnlineConfigNote {
    QString Key;
    QStringList Args;
};

// Reads OnlineConfigFileName in the program folder Dir (as LoadOnlineConfig,
// and the map keys into HouseMapKeys()) only where it is the program's own
// (TTrust::ProgramFile): another user's file there, or one others may change,
// is passed over, and the note names it.
TOnlineConfigNote LoadProgramConfig(const QString &Dir, TOnlineConfig &Config);
// The note of the start's read (AppInit), told with the start's notices.
TOnlineConfigNote &OnlineConfigNote();
