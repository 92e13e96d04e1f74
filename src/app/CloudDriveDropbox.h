#pragma once
// Dropbox through its API v2: files/list_folder (and /continue),
// create_folder_v2, upload, download and delete_v2. Items carry their lower-case
// path as id.
#include "app/CloudDrive.h"

class TCloudDriveDropbox : public TCloudDrive {
public:
    using TCloudDrive::TCloudDrive;
    static TDriveEndpoints DefaultEndpoints();

    void List(const TDriveItem &Folder, const TListDone &Done) override;
    void CreateFolder(const QString &Name, const TItemDone &Done) override;
    void Upload(const TDriveItem &Folder, const QString &LocalFile, const TItemDone &Done) override;
    void Download(const TDriveItem &Folder, const TDriveItem &File, const QString &LocalFile,
                  const TDone &Done) override;
    void Remove(const TDriveItem &Folder, const TDriveItem &Item, const TDone &Done) override;

    // The JSON of a Dropbox-API-Arg header: ASCII only, others as \uXXXX.
    static QByteArray ApiArg(const QJsonObject &Arg);

private:
    QNetworkReply *call(const QString &Route, const QJsonObject &Arg);
    void listMore(const QString &Cursor, int Page, QList<TDriveItem> Items, const TListDone &Done);
    void takePage(QNetworkReply *R, int Page, QList<TDriveItem> Items, const TListDone &Done);
};
