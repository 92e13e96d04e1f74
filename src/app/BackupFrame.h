#pragma once
// The backup screen: full backup and restore of the user's data files and the
// export and import archives of chosen records, kept in the program's backup
// folder, the user's downloads folder, the maker's online store or a cloud
// drive. The local storages never need the network; the store's button shows
// only when the store is configured.
#include "app/BackupArchive.h"
#include "app/BackupStore.h"
#include "app/CloudDriveService.h"
#include "ui/ToolFrame.h"

#include <QtCore/QDate>
#include <QtCore/QPointer>
#include <array>
#include <memory>

class QLabel;
class QNetworkAccessManager;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTimer;
class QToolButton;
class TBusyHold;
class TMessageBoxFrame;
class TProgressFrame;

class TBackupFrame : public TVadToolFrame {
public:
    TBackupFrame();
    ~TBackupFrame() override;

    void ShowFrame(TBackupType BackupType1, const TNotify &DoClose1);
    // OK: starts the mode's operation; a second OK while one runs is ignored.
    void OkButtonAction() override;
    void FrameKeyUp(int &Key, QChar &KeyChar, Qt::KeyboardModifiers Shift) override;
    // Also ends a store request, drive sign-in or transfer that still runs.
    void Close() override;
    // The storage switch; types without a button here are ignored.
    void StorageSDCardSBClick(int Type);
    void RestoreDelSBClick();
    // The folder of the current storage (ending with "/"): 1 the backup
    // folder, 2 the downloads folder, any other the temporary folder; the
    // held ones through their descriptors.
    QString NowPath() const;
    // The message that ends a written archive: a backup's or an export's.
    QString DoneText() const;
    bool UseSDCard() const { return NowStorageType == 1 || NowStorageType == 2; }
    void OpToForm();
    void FormToOp();
    void ListToRestoreFileListView(const QStringList &List);
    // The screen's own message box; with IsClose1 the screen closes after it.
    void MessageBoxFrameShow(const QString &Caption, bool IsClose1, float Height = 140);

    TBackupType BackupType = TBackupType::Backup;
    // What an import took out of its archive, for the records screen to copy
    // once the screen has closed with OK, and what was set aside on the way
    // (said with the import's words); dropped at the next showing.
    std::unique_ptr<TImportStaging> Imported;
    QString ImportNotice;
    int NowStorageType = 1;
    QString BackupFileName;
    bool IsClose = false;
    // The day the default name and the backup date use; the clock's when not valid.
    QDate Today;

    std::array<QToolButton *, 6> StorageSB{};
    QWidget *BackupLayout = nullptr;
    QLineEdit *BackupFileEdit = nullptr;
    QWidget *StorageLayout = nullptr;
    QWidget *PathLayout = nullptr;
    QLabel *PathLabel = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QSplitter *Splitter1 = nullptr;
    QWidget *BackupItemLayout = nullptr;
    QListWidget *BackupListView = nullptr;
    QWidget *RestoreLayout = nullptr;
    QListWidget *RestoreFileListView = nullptr;
    QLabel *NoFileLabel = nullptr;
    // The user's archives the list leaves out, each with why.
    QLabel *LeftOutLabel = nullptr;
    QPushButton *RestoreDelSB = nullptr;
    QTimer *CloseTimer = nullptr;
    TMessageBoxFrame *MessageBoxFrame = nullptr;
    // What an import does while its file is checked, on first use.
    TProgressFrame *ProgressFrame = nullptr;

    // Cloud drives: the settings of a drive (tests aim them at 127.0.0.1)
    // and the browser the sign-in opens (the desktop's when not set).
    std::function<TDriveSettings(TDriveKind Kind)> DriveSettingsOf;
    std::function<void(const QUrl &Url)> DriveOpenBrowser;
    // A drive sign-in or listing runs: the storage buttons are ignored.
    bool NowEdit = false;
    // The program's folder on the chosen drive and its content.
    TDriveItem CurrentFolder;
    QList<TDriveItem> CurrentItems;

    // The online store: where it is (the configuration's when Base is empty),
    // its client, and the entries of its listing in the order of the list.
    TBackupStoreConfig StoreConfig;
    TVadBackupStore *Store = nullptr;
    QList<TVadBackupFile> VadBackupFile;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    QDate NowDate() const;
    // The import's or restore's question is up: the keys that come with its
    // answer (an Escape the moment after 確定) are none of this screen's.
    bool FAsking = false;
    // From the import's 確定 until the records screen has imported and said
    // so: the user's input is held and a close of the window waits.
    std::unique_ptr<TBusyHold> FImportHold;
    // Enter or Space pressed on a control of the screen, acted on at its release.
    int PressedKey = 0;
    QPointer<QWidget> PressedOn;
    void BeginBackup_();
    void BeginBackup();
    void Backup();
    void Restore_();
    // Restores (or imports) from Archive, opened as Name in the folder open
    // at DirFd; where it is not open, Why says why (empty: nothing is there).
    // Records: Archive is a record database in that folder to import the
    // persons of.
    void StartRestore(int DirFd, const QString &Name, const TFolderFile &Archive, const QString &Why,
                      const TFolder *Records = nullptr);
    void Delete();
    void StopOperation();
    // The archives of the local storage shown in the list, and its folder.
    TArchiveFolder LocalArchives;
    // In the backup folder's list, those of the user's other backup folder
    // too, and to import from, the user's other set of records.
    TArchiveFolder OtherArchives;
    enum class TListedAt { Local, OtherBackup, OtherRecords };
    // Lists the local storage's archives, with the other place's after them.
    void ListLocalArchives();
    // What an empty list says: the default words, or, where an import finds
    // full backups only, which kind it lists and where those are restored.
    QString NoFileText;
    QString EmptyListWords;
    // 刪除 acts only on an archive the user may delete: never on the other
    // set of records, nor where the folder keeps the user from it.
    void UpdateDeleteButton();
    bool MayDelete(const QListWidgetItem *Item) const;
    // Says why BackupFileName was not deleted (errno Error) and refreshes the list.
    void DeleteRefused(int Error);
    // The chosen row's archive name and where it lies.
    TListedAt ChosenAt = TListedAt::Local;
    QString chosenName(const QListWidgetItem *Item);
    // The private folder in the temporary folder (BackupUploadPrefix) that an
    // archive for a drive or the store is written into and uploaded from,
    // while that runs.
    std::unique_ptr<THeldFolder> UploadStaged;
    // The archive there, for what takes a path: its folder through the descriptor.
    QString UploadFile() const;

    // The cloud drives (BackupFrameDrive.cpp).
    bool DriveStorage() const { return NowStorageType >= 3 && NowStorageType <= 5; }
    void DriveButtonsInit();
    // A drive button while a sign-in runs, or of a drive without registration: refused.
    bool DriveRefused(int Type);
    void DriveSelectService();
    void DriveFailed(TDriveResult Result, bool Close);
    // Uploads the archive written into UploadStaged, which goes once the
    // upload ends. Note: what the done message says besides (options not
    // saved, records not reopened, files left out).
    void DriveUpload(const QString &Note);
    void DriveDownload(const QString &Name);
    void DriveDelete();
    void DriveReset();
    QString DriveName() const;

    QNetworkAccessManager *DriveNet = nullptr;
    TDriveSettings DriveNow;
    std::unique_ptr<TDriveAuth> DriveAuth;
    std::unique_ptr<TCloudDrive> Drive;

    // The online store (BackupFrameStore.cpp).
    bool UseStore() const { return NowStorageType == 0; }
    bool StoreRunning() const { return Store && Store->Busy(); }
    bool StoreInit();
    void StoreAbort();
    bool StoreAgree();
    bool StoreRestoreCountOk();
    void GetStorageFileVAD();
    void VadListToRestoreFileListView();
    void VadBirBackupCount();
    void VadBirBackup(const QString &Note);
    // Downloads the chosen entry as Name and restores from it.
    void VadBirRestore(const QString &Name);
    void VadBirDelete();
    void StoreProgress(bool Shown);

    QNetworkAccessManager *storeNet_ = nullptr;
};

// The store's address and keys from the configuration: "https://" + the
// maker's host + the store's path, the device identity and the salt. Base is
// empty when no host or no salt is configured.
TBackupStoreConfig BackupStoreConfigNow();
// Why nothing can be backed up or restored: the documents folder was passed
// over at the start (another user's link at its name), naming it and saying
// what to do; empty when it is held.
QString BackupDocFolderRefused();
