#pragma once
// Google Drive through its REST API v3: files list, create, the resumable
// upload, alt=media download and delete.
#include "app/CloudDrive.h"

class TCloudDriveGoogle : public TCloudDrive {
public:
    using TCloudDrive::TCloudDrive;
    // The public addresses: the API host and the upload host.
    static TDriveEndpoints DefaultEndpoints();

    void List(const TDriveItem &Folder, const TListDone &Done) override;
    void CreateFolder(const QString &Name, const TItemDone &Done) override;
    void Upload(const TDriveItem &Folder, const QString &LocalFile, const TItemDone &Done) override;
    void Download(const TDriveItem &Folder, const TDriveItem &File, const QString &LocalFile,
                  const TDone &Done) override;
    void Remove(const TDriveItem &Folder, const TDriveItem &Item, const TDone &Done) override;

private:
    void listPage(const QString &Parent, const QString &PageToken, int Page, QList<TDriveItem> Items,
                  const TListDone &Done);
    // Sends Data, the archive Name, into the upload session.
    void sendContent(const QUrl &Session, const QString &Name, const QByteArray &Data, const TItemDone &Done);
};
