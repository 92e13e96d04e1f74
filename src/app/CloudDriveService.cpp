/*
 * Turns a storage number of the backup screen into one of three cloud drives and supplies what
 * that drive needs: sign-in settings, REST addresses, a token file name and the client object. The
 * fixed data stands in one table indexed by the kind, while client id and secret come from the
 * configuration. DriveKindOfStorage yields the kind that the other functions take, and the Urls of
 * DefaultDriveSettings have the form MakeCloudDrive expects. Nothing here connects or reads a
 * file.
 */
#include "app/CloudDriveService.h"

#include "app/CloudDriveDropbox.h"
#include "app/CloudDriveGoogle.h"
#include "app/CloudDriveOneDrive.h"
#include "app/OnlineConfig.h"
#include "foundation/Lang.h"

namespace {
struct TDriveService {
    TDriveKind Kind;
    const char *NameKey;
    const char *TokenFile;
    const char *Authorize;
    const char *Token;
    const char *Scope;
    const char *RedirectHost;
    // The registered loopback port first, the other one when it is taken.
    quint16 Ports[2];
};

// The rows must stand in the order of TDriveKind: serviceOf picks a row by position and never
// compares its Kind field, so a swapped row would give one drive another's addresses and token
// file.
constexpr TDriveService Services[3] = {
    {TDriveKind::GoogleDrive, "StorageGDrive", "GoogleDrive.ini", "https://accounts.google.com/o/oauth2/v2/auth",
     "https://oauth2.googleapis.com/token", "https://www.googleapis.com/auth/drive.file", "localhost", {8000, 8888}},
    {TDriveKind::OneDrive, "StorageOneDrive", "OneDrive.ini",
     "https://login.microsoftonline.com/common/oauth2/v2.0/authorize",
     "https://login.microsoftonline.com/common/oauth2/v2.0/token", "Files.ReadWrite offline_access", "localhost",
     {8000, 8888}},
    {TDriveKind::DropBox, "StorageDropBox", "DropBox.ini", "https://www.dropbox.com/oauth2/authorize",
     "https://api.dropboxapi.com/oauth2/token", "", "127.0.0.1", {8888, 8000}},
};

const TDriveService &serviceOf(TDriveKind Kind) { return Services[int(Kind)]; }
} // namespace

bool DriveKindOfStorage(int StorageType, TDriveKind &Kind)
{
    // Storage types 3, 4 and 5 become kinds 0, 1 and 2, so 4 gives OneDrive. For other numbers
    // Kind keeps what the caller had in it.
    if (StorageType < 3 || StorageType > 5)
        return false;
    Kind = TDriveKind(StorageType - 3);
    return true;
}

QString DriveTokenFileName(TDriveKind Kind) { return QLatin1String(serviceOf(Kind).TokenFile); }

TDriveSettings DefaultDriveSettings(TDriveKind Kind, const TOnlineConfig &Config, const QString &BackupDir)
{
    const TDriveService &s = serviceOf(Kind);
    const TDriveRegistration &reg =
        Kind == TDriveKind::GoogleDrive ? Config.GoogleDrive : Kind == TDriveKind::OneDrive ? Config.OneDrive : Config.DropBox;
    TDriveSettings d;
    d.Kind = Kind;
    d.NameKey = QLatin1String(s.NameKey);
    d.Urls = Kind == TDriveKind::GoogleDrive ? TCloudDriveGoogle::DefaultEndpoints()
             : Kind == TDriveKind::OneDrive  ? TCloudDriveOneDrive::DefaultEndpoints()
                                             : TCloudDriveDropbox::DefaultEndpoints();
    d.Auth.AuthorizeUrl = QUrl(QLatin1String(s.Authorize));
    d.Auth.TokenUrl = QUrl(QLatin1String(s.Token));
    d.Auth.ClientId = reg.ClientId;
    d.Auth.Secret = reg.Secret;
    d.Auth.Scope = QLatin1String(s.Scope);
    d.Auth.RedirectHost = QLatin1String(s.RedirectHost);
    d.Auth.Ports = {s.Ports[0], s.Ports[1]};
    // Refresh tokens: Google gives one for offline access, Dropbox for the offline token kind.
    if (Kind == TDriveKind::GoogleDrive) {
        // Consent is asked at each sign-in because Google otherwise tends to leave out the refresh
        // token for an account that has already agreed. OneDrive needs no extra parameter, as its
        // scope already holds offline_access.
        d.Auth.ExtraAuthorize.insert(QStringLiteral("access_type"), QStringLiteral("offline"));
        d.Auth.ExtraAuthorize.insert(QStringLiteral("prompt"), QStringLiteral("consent"));
    } else if (Kind == TDriveKind::DropBox) {
        d.Auth.ExtraAuthorize.insert(QStringLiteral("token_access_type"), QStringLiteral("offline"));
    }
    // Plain joining, so the closing slash must be in BackupDir: "/b" would give "/bOneDrive.ini"
    // instead of a file inside the folder.
    d.Auth.TokenFile = BackupDir + QLatin1String(s.TokenFile);
    d.Auth.DoneText = Translate(QStringLiteral("TMSLoginOk"));
    return d;
}

std::unique_ptr<TCloudDrive> MakeCloudDrive(TDriveKind Kind, QNetworkAccessManager *Net, const TDriveEndpoints &Urls)
{
    switch (Kind) {
    case TDriveKind::GoogleDrive:
        return std::make_unique<TCloudDriveGoogle>(Net, Urls);
    case TDriveKind::OneDrive:
        return std::make_unique<TCloudDriveOneDrive>(Net, Urls);
    case TDriveKind::DropBox:
        return std::make_unique<TCloudDriveDropbox>(Net, Urls);
    }
    // Reached only by a value outside the enumeration; callers get an empty pointer then.
    return nullptr;
}
