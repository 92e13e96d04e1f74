#pragma once
// The three drives of the backup screen as data: display name, token file,
// sign-in settings and REST addresses, with the registrations read from the
// configuration (empty registration: the drive is unavailable).
#include "app/CloudDrive.h"
#include "app/CloudDriveAuth.h"

#include <memory>

struct TOnlineConfig;

enum class TDriveKind { GoogleDrive, OneDrive, DropBox };

struct TDriveSettings {
    TDriveKind Kind = TDriveKind::GoogleDrive;
    QString NameKey; // display-name key of the language files
    TDriveEndpoints Urls;
    TDriveAuthConfig Auth;
    bool Available() const { return !Auth.ClientId.isEmpty(); }
};

// The storage type of the backup screen (3, 4, 5) → kind; false for the others.
bool DriveKindOfStorage(int StorageType, TDriveKind &Kind);
// The token file's name in the backup folder: "GoogleDrive.ini", "OneDrive.ini", "DropBox.ini".
QString DriveTokenFileName(TDriveKind Kind);
// The public providers' settings; BackupDir ends with "/".
TDriveSettings DefaultDriveSettings(TDriveKind Kind, const TOnlineConfig &Config, const QString &BackupDir);
std::unique_ptr<TCloudDrive> MakeCloudDrive(TDriveKind Kind, QNetworkAccessManager *Net, const TDriveEndpoints &Urls);
