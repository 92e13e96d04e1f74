#pragma once
// The configuration of the online services: the maker's hosts and service
// paths, the backup store's salt and the cloud drives' app registrations, read
// from an INI file beside the program. Shipped without any of them: out of the
// box nothing is contacted and every online entry says it is unavailable.
#include <QtCore/QString>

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
