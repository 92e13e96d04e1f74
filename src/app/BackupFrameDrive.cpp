// The backup screen's cloud drives: sign-in, the program's folder, the
// archive list, and upload, download and delete of archives. A downloaded
// archive is restored through the same staged checks as a local one.
#include "app/BackupFrame.h"

#include "app/OnlineConfig.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "foundation/ConstsFolders.h"
#include "foundation/HeldFolder.h"
#include "foundation/FuncFiles.h"
#include "foundation/FolderReader.h"
#include "foundation/FolderWriter.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "ui/MessageBoxFrame.h"
#include "ui/Toast.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>
#include <QtNetwork/QNetworkAccessManager>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QToolButton>

namespace {
// A cloud in the drive's colour.
QIcon driveIcon(QColor Colour)
{
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath cloud;
    cloud.addEllipse(QRectF(6, 20, 16, 16));
    cloud.addEllipse(QRectF(14, 10, 22, 22));
    cloud.addEllipse(QRectF(28, 18, 16, 18));
    cloud.addRect(QRectF(14, 26, 22, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(Colour);
    // simplified() merges the three ellipses and the rectangle into one outline. A path fills
    // odd-even by default, so without it the overlapping parts would show as holes in the cloud.
    p.drawPath(cloud.simplified());
    return QIcon(pm);
}

// Counts days from 30 December 1899: 1 January 1900 gives 2 and 1 January 2000 gives 36526. For a
// date that is not valid daysTo gives 0.
int driveDayNumber(const QDate &Date) { return int(QDate(1899, 12, 30).daysTo(Date)); }
} // namespace

void TBackupFrame::DriveButtonsInit()
{
    const QColor colours[3] = {QColor(0x1A, 0x73, 0xE8), QColor(0x08, 0x78, 0xD4), QColor(0x00, 0x61, 0xFE)};
    // Slots 3 to 5 of StorageSB are the drives, the numbers DriveStorage() tests; slot 3 takes
    // colours[0] and slot 5 colours[2].
    for (int i = 3; i < 6; ++i) {
        StorageSB[size_t(i)]->setVisible(true);
        StorageSB[size_t(i)]->setIcon(driveIcon(colours[i - 3]));
    }
    // Replaces whatever DriveSettingsOf held, so a caller's own settings have to be set after this
    // call. DriveRefused and DriveSelectService both call it and need it set by then.
    DriveSettingsOf = [](TDriveKind Kind) { return DefaultDriveSettings(Kind, OnlineConfig(), HeldPath(BackupFolder(), QString())); };
}

QString TBackupFrame::DriveName() const { return Translate(DriveNow.NameKey); }

bool TBackupFrame::DriveRefused(int Type)
{
    // While a sign-in or listing runs the click is swallowed without a message; the message below
    // is for a drive whose settings are not available.
    if (NowEdit)
        return true;
    TDriveKind kind;
    // DriveKindOfStorage fills in kind, so it has to succeed before kind is read. A Type that is
    // no drive is not refused here.
    if (!DriveKindOfStorage(Type, kind) || DriveSettingsOf(kind).Available())
        return false;
    MessageBoxFrameShow(Translate(QStringLiteral("DriveNotSet")), false);
    return true;
}

// Stops the requests before destroying the objects that run them, then drops the old drive's
// folder and items so that no later step works with them. NowEdit is cleared as well, or the
// storage buttons would stay ignored after a sign-in that was broken off.
void TBackupFrame::DriveReset()
{
    if (Drive)
        Drive->Abort();
    Drive.reset();
    if (DriveAuth)
        DriveAuth->Abort();
    DriveAuth.reset();
    CurrentFolder = TDriveItem();
    CurrentItems.clear();
    NowEdit = false;
}

// Signs in, finds or creates the program's folder and lists it, each step started from the
// callback of the one before. NowEdit stays true until the listing arrives or DriveFailed ends the
// chain.
void TBackupFrame::DriveSelectService()
{
    // Comes before the kind is looked up, so a switch to a storage that is no drive also ends the
    // old drive's work.
    DriveReset();
    TDriveKind kind;
    if (!DriveKindOfStorage(NowStorageType, kind))
        return;
    DriveNow = DriveSettingsOf(kind);
    if (!DriveNet)
        DriveNet = new QNetworkAccessManager(this);
    PathLabel->setText(Translate(QStringLiteral("Login")));
    RestoreFileListView->clear();
    NoFileLabel->setVisible(false);
    AniIndicatorShow();
    NowEdit = true;
    Drive = MakeCloudDrive(kind, DriveNet, DriveNow.Urls);
    DriveAuth = std::make_unique<TDriveAuth>(DriveNet, DriveNow.Auth);
    DriveAuth->OpenBrowser = DriveOpenBrowser;
    DriveAuth->Connect([this](bool Ok) {
        if (!Ok)
            return DriveFailed(TDriveResult::Failed, false);
        // The folder and list requests go out through Drive, so it needs the token before the
        // first of them.
        Drive->SetAccessToken(DriveAuth->AccessToken());
        const QString signedIn = Translate(QStringLiteral("LoginOk")) + DriveName();
        PathLabel->setText(signedIn);
        VadToast(signedIn, ToastNoteColor, this);
        Drive->FindOrCreateFolder(DriveFolderName, [this](TDriveResult Found, const TDriveItem &Folder) {
            if (Found != TDriveResult::Ok)
                return DriveFailed(Found, false);
            CurrentFolder = Folder;
            Drive->List(Folder, [this](TDriveResult Listed, const QList<TDriveItem> &Items) {
                if (Listed != TDriveResult::Ok)
                    return DriveFailed(Listed, false);
                CurrentItems = Items;
                AniIndicatorHide();
                NowEdit = false;
                // For a backup or an export the folder and its items are kept for the upload, but
                // no list is filled.
                if (BackupType == TBackupType::Restore || BackupType == TBackupType::Import)
                    ListToRestoreFileListView(DriveArchiveNames(Items, BackupType));
            });
        });
    });
}

void TBackupFrame::DriveFailed(TDriveResult Result, bool Close)
{
    AniIndicatorHide();
    NowEdit = false;
    ModalResult = mrCancel;
    // A refused token is dropped, so the next choice of the drive signs in again.
    if (Drive && Drive->Unauthorized() && DriveAuth)
        DriveAuth->Expire();
    MessageBoxFrameShow(Translate(Result == TDriveResult::NotFound ? QStringLiteral("NoPath")
                                                                   : QStringLiteral("UpdateError")),
                        Close);
}

void TBackupFrame::DriveUpload(const QString &Note)
{
    // Without a signed-in drive and a found folder there is nowhere to upload to; the staged
    // archive is dropped here because no completion will do it.
    if (!Drive || !CurrentFolder.Valid()) {
        UploadStaged.reset();
        StopOperation();
        MessageBoxFrameShow(Translate(QStringLiteral("NoPath")), true);
        return;
    }
    AniIndicatorShow();
    // Read in the folder the archive was written into, through its descriptor.
    Drive->Upload(CurrentFolder, UploadFile(), [this, Note](TDriveResult Result, const TDriveItem &) {
        // The staged archive is not kept in the temporary folder.
        UploadStaged.reset();
        if (Result != TDriveResult::Ok)
            return DriveFailed(Result, true);
        AniIndicatorHide();
        // Only an upload the drive confirmed counts as a backup.
        TSysOp &op = *DidIriz1->SysOp;
        op.LastBackupDate = driveDayNumber(NowDate());
        // LastBirModify stays as it was when item 0 was not among the chosen items, since this
        // archive then does not hold it.
        if (op.BackupItem[0])
            op.LastBirModify = false;
        QString text = DoneText() + u'\n' + DriveName() + u'\\' + DriveFolderName + u'\\' + BackupFileName;
        if (!Note.isEmpty())
            text += u'\n' + Note;
        MessageBoxFrameShow(text, true, 180);
    });
}

void TBackupFrame::DriveDownload(const QString &Name)
{
    if (!Drive || !CurrentFolder.Valid() || CurrentItems.isEmpty()) {
        StopOperation();
        MessageBoxFrameShow(Translate(QStringLiteral("NoPath")), true);
        return;
    }
    const TDriveItem *file = FindDriveFile(CurrentItems, Name);
    // Puts the one file through the same filter that built the list, so a file of the wrong kind
    // for this BackupType is refused even when its name is found.
    if (!file || DriveArchiveNames({*file}, BackupType).isEmpty()) {
        StopOperation();
        MessageBoxFrameShow(Translate(QStringLiteral("NoBackupFile")), true);
        return;
    }
    // Downloaded into a private folder of its own and read there through its
    // descriptor: another user who may write tmp/ never puts an archive of
    // theirs where the restore reads. The folder goes once the restore has read it.
    auto work = std::make_shared<THeldFolder>(TempFolder(), QLatin1String(BackupDownloadPrefix));
    if (!work->IsOpen())
        return DriveFailed(TDriveResult::Failed, true);
    // A copy, because file points into CurrentItems, which may have changed by the time the
    // download ends.
    const QString name = file->Name;
    const QString staged = work->At(name);
    Drive->Download(CurrentFolder, *file, staged, [this, name, work](TDriveResult Result) mutable {
        // Moves the folder out of the stored callback into this call, so it goes when the call
        // returns and not when the callback is replaced. StartRestore gets its descriptor and has
        // to be done with it by then.
        const std::shared_ptr<THeldFolder> held = std::move(work);
        if (Result != TDriveResult::Ok)
            return DriveFailed(Result, true);
        // The archive passes the same checks as a local one before anything is replaced.
        const TFolderFile archive(held->Fd(), QFile::encodeName(name), TTrust::AnyFile);
        StartRestore(held->Fd(), name, archive, archive.WhyLeft(name));
    });
}

void TBackupFrame::DriveDelete()
{
    if (!Drive || !CurrentFolder.Valid()) {
        MessageBoxFrameShow(Translate(QStringLiteral("NoPath")), true);
        return;
    }
    const TDriveItem *file = FindDriveFile(CurrentItems, BackupFileName);
    if (!file) {
        MessageBoxFrameShow(Translate(QStringLiteral("DeleteError")), false);
        return;
    }
    // A copy again: the completion removes this entry from CurrentItems, after which file would
    // point at nothing valid.
    const TDriveItem item = *file;
    AniIndicatorShow();
    Drive->Remove(CurrentFolder, item, [this, item](TDriveResult Result) {
        if (Result != TDriveResult::Ok)
            return DriveFailed(Result, false);
        AniIndicatorHide();
        CurrentItems.removeIf([&item](const TDriveItem &I) { return I.Id == item.Id; });
        // Runs from the end because taking a row moves the later ones up: with row 2 taken, row 3
        // becomes row 2 and an upward count would skip it. takeItem hands over the item, hence the
        // delete.
        for (int i = RestoreFileListView->count() - 1; i >= 0; --i)
            if (RestoreFileListView->item(i)->text() == item.Name)
                delete RestoreFileListView->takeItem(i);
        NoFileLabel->setVisible(RestoreFileListView->count() == 0);
        MessageBoxFrameShow(Translate(QStringLiteral("DeleteOk")) + item.Name, false);
    });
}
