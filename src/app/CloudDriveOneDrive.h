#pragma once
// OneDrive through Microsoft Graph: /me/drive/root children, the path form
// root:/folder/name: for children and content, items by id for delete.
#include "app/CloudDrive.h"

class TCloudDriveOneDrive : public TCloudDrive {
public:
    using TCloudDrive::TCloudDrive;
    static TDriveEndpoints DefaultEndpoints();

    void List(const TDriveItem &Folder, const TListDone &Done) override;
    void CreateFolder(const QString &Name, const TItemDone &Done) override;
    void Upload(const TDriveItem &Folder, const QString &LocalFile, const TItemDone &Done) override;
    void Download(const TDriveItem &Folder, const TDriveItem &File, const QString &LocalFile,
                  const TDone &Done) override;
    void Remove(const TDriveItem &Folder, const TDriveItem &Item, const TDone &Done) override;

private:
    void listPage(const QUrl &Url, int Page, QList<TDriveItem> Items, const TListDone &Done);
    // Api + "/me/drive/root:/" + the encoded names joined by "/" + ":" + Tail.
    QUrl pathUrl(const QStringList &Names, const QString &Tail) const;
};
