// The backup screen's online store: listing, the record-count warnings, upload
// of the staged archive, download into the staging folder and delete. Every
// request runs in the background behind the busy image.
#include "app/BackupFrame.h"

#include "app/OnlineConfig.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "core/VadDB.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FuncFiles.h"
#include "foundation/FolderReader.h"
#include "foundation/FolderWriter.h"
#include "foundation/HardwareID.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "foundation/VadFormat.h"
#include "ui/DialogHooks.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtNetwork/QNetworkAccessManager>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

namespace {

using TResult = TVadBackupStore::TResult;

// Refuses a blank host and one ending in ".example", whatever its case and with outer blanks
// ignored: " Shop.EXAMPLE " is refused too.
bool storeHostUsable(const QString &Host)
{
    return !Host.trimmed().isEmpty() && !Host.trimmed().endsWith(QStringLiteral(".example"), Qt::CaseInsensitive);
}

// The count warnings: "\n" in the text stands for a line break.
QString storeCountText(const char *Key, int Stored, int Local)
{
    QString text = Translate(QLatin1String(Key));
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    // The store's number goes in first and this device's second; the translated text has to use
    // them in that order.
    return VadFormat(text, {Stored, Local});
}

// Runs a completion; whatever it throws ends in a message, never in the event loop.
void storeGuarded(TBackupFrame *Frame, const std::function<void()> &Body)
{
    try {
        Body();
    } catch (const std::exception &e) {
        // The body may have thrown before it hid the busy image itself, so it is hidden here
        // before the message comes up.
        AniIndicatorHide();
        Frame->ModalResult = mrCancel;
        Frame->MessageBoxFrameShow(Translate(QStringLiteral("UpdateError")) + u'\n' + QString::fromUtf8(e.what()),
                                   false, 180);
    }
}

} // namespace

TBackupStoreConfig BackupStoreConfigNow()
{
    TBackupStoreConfig c;
    const QString salt = OnlineConfig().StoreSalt;
    // Returning here leaves Base empty, which is how the caller learns that no store is
    // configured.
    if (salt.isEmpty() || !MakerHostConfigured())
        return c;
    QString host = GetVYRURL_OK();
    // Takes the first usable host of the array when the current one is not usable; once host is
    // usable the remaining turns leave it alone. If none is, host ends as the last entry and the
    // test after the loop turns it down.
    for (const QString &h : VYRURLAry)
        if (!storeHostUsable(host))
            host = h;
    if (!storeHostUsable(host))
        return c;
    // Trimmed here as well, because storeHostUsable judges the trimmed text and lets outer blanks
    // pass.
    c.Base = QUrl(QStringLiteral("https://") + host.trimmed() + URLData[udBackupStore]);
    c.Salt = salt;
    c.DeviceID = GetHardwareID();
    return c;
}

// Builds a new client each time, so the configuration is read afresh and callbacks set on the old
// client go with it. The running request is stopped before that client is deleted. False means the
// store cannot be used.
bool TBackupFrame::StoreInit()
{
    StoreAbort();
    if (!storeNet_)
        storeNet_ = new QNetworkAccessManager(this);
    delete Store;
    Store = new TVadBackupStore(storeNet_, StoreConfig.Base.isEmpty() ? BackupStoreConfigNow() : StoreConfig, this);
    Store->Progress = [this](int Percent) { ProgressBar1->setValue(Percent); };
    // The entries belong to the old client's listing; rows are looked up in this list by index, so
    // it must not outlive that listing.
    VadBackupFile.clear();
    return Store->Available();
}

void TBackupFrame::StoreAbort()
{
    // Nothing runs, so the busy image and the progress bar are left as they are; another storage's
    // work may be showing them.
    if (!StoreRunning())
        return;
    Store->Abort();
    // A download's folder goes with its completion.
    Store->DownloadDone = nullptr;
    StoreProgress(false);
    AniIndicatorHide();
}

void TBackupFrame::StoreProgress(bool Shown)
{
    // The range matches the percentage that Store->Progress writes. The value goes back to 0 on
    // showing and on hiding, so a new transfer does not start with the last one's bar.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(Shown);
}

// Asks for the user's consent to the store. On a no the screen is already closed when this returns
// false, so the caller has to stop there.
bool TBackupFrame::StoreAgree()
{
    if (PlatformConfirm(this, Translate(QStringLiteral("VadBackupAgree"))))
        return true;
    ModalResult = mrCancel;
    Close();
    return false;
}

// True means the restore may go on. It asks when the chosen backup holds fewer records than this
// device: 80 stored against 100 here asks, 100 against 100 does not.
bool TBackupFrame::StoreRestoreCountOk()
{
    const int row = RestoreFileListView->currentRow();
    // With no valid row there is nothing to compare; the restore goes on to VadBirRestore, which
    // makes the same row test and says that there is no file.
    if (BackupType != TBackupType::Restore || row < 0 || row >= VadBackupFile.size())
        return true;
    const int stored = VadBackupFile[row].Count;
    const int local = DidIriz1->VadDB->BirRecordCount();
    // A negative count is taken as no count at all and raises no question.
    if (stored < 0 || stored >= local)
        return true;
    // Yes cancels the restore.
    return !PlatformConfirm(this, storeCountText("RestoreNumMeg", stored, local));
}

void TBackupFrame::GetStorageFileVAD()
{
    VadBackupFile.clear();
    RestoreFileListView->clear();
    NoFileLabel->setVisible(false);
    RestoreDelSB->setVisible(true);
    // The completion is set before List is called, so it is in place whenever the answer comes.
    Store->ListDone = [this](TResult Result, const QList<TVadBackupFile> &Files) {
        storeGuarded(this, [&] {
            AniIndicatorHide();
            // NoBackup is an ordinary answer here: it goes the same way as Ok and ends in an empty
            // list with its label.
            if (Result == TResult::Ok || Result == TResult::NoBackup) {
                VadBackupFile = Files;
                VadListToRestoreFileListView();
                return;
            }
            NoFileLabel->setVisible(true);
            // Without an answer the screen stays open, so the user can try again or choose another
            // storage; after any other failure it closes with the message.
            if (Result == TResult::NoAnswer)
                MessageBoxFrameShow(Translate(QStringLiteral("UpdateError")), false);
            else
                MessageBoxFrameShow(Translate(QStringLiteral("NoBackupList")), true);
        });
    };
    AniIndicatorShow();
    // The request was not started, so the busy image shown just before is taken down here.
    if (!Store->List(BackupType)) {
        AniIndicatorHide();
        NoFileLabel->setVisible(true);
        MessageBoxFrameShow(Translate(QStringLiteral("UpdateError")), false);
    }
}

void TBackupFrame::VadListToRestoreFileListView()
{
    RestoreFileListView->clear();
    // One item per entry, in the entries' order: a row is its entry's index.
    for (const TVadBackupFile &f : VadBackupFile)
        new QListWidgetItem(BackupFileText(f) + u'\n' + BackupFileDetail(f), RestoreFileListView);
    // Selects the first row at once, so currentRow() gives the restore and the delete a valid
    // entry without a click.
    if (!VadBackupFile.isEmpty())
        RestoreFileListView->setCurrentRow(0);
    NoFileLabel->setVisible(VadBackupFile.isEmpty());
}

// Asks the store for its record count and starts the backup from the completion. With 120 stored
// and 100 here the user is asked first; with equal counts, or a negative one from the store, the
// backup goes straight on.
void TBackupFrame::VadBirBackupCount()
{
    Store->CountDone = [this](TResult Result, int Stored) {
        storeGuarded(this, [&] {
            AniIndicatorHide();
            if (Result != TResult::Ok) {
                ModalResult = mrCancel;
                MessageBoxFrameShow(Translate(QStringLiteral("UpdateError")), false);
                return;
            }
            const int local = DidIriz1->VadDB->BirRecordCount();
            // Yes cancels the backup: the store holds more records than this device.
            if (Stored >= 0 && local < Stored &&
                PlatformConfirm(this, storeCountText("BackupNumMeg", Stored, local))) {
                ModalResult = mrCancel;
                return;
            }
            BeginBackup_();
        });
    };
    AniIndicatorShow();
    if (!Store->Count(BackupType)) {
        StopOperation();
        MessageBoxFrameShow(Translate(QStringLiteral("UpdateError")), false);
    }
}

void TBackupFrame::VadBirBackup(const QString &Note)
{
    // Read in the folder the archive was written into, through its descriptor.
    const TFolderFile archive =
        UploadStaged ? TFolderFile(UploadStaged->Fd(), QFile::encodeName(BackupFileName), TTrust::AnyFile) : TFolderFile();
    // BackupTooBig is asked once the archive is known to be open. Whether it is open then also
    // picks the message: too big, or no backup file.
    if (!archive.IsOpen() || BackupTooBig(archive.Size())) {
        UploadStaged.reset();
        StopOperation();
        MessageBoxFrameShow(Translate(archive.IsOpen() ? QStringLiteral("BackupBig") : QStringLiteral("NoBackupFile")), true);
        return;
    }
    TSysOp &op = *DidIriz1->SysOp;
    // The count goes along when the archive is a backup that includes item 0; otherwise it is -1.
    // Both count questions of this screen pass over negative numbers.
    const int records =
        BackupType == TBackupType::Export || !op.BackupItem[0] ? -1 : DidIriz1->VadDB->BirRecordCount();
    Store->UploadDone = [this, Note](TResult Result, const QString &Answer) {
        // The staged archive is not kept in the temporary folder.
        UploadStaged.reset();
        storeGuarded(this, [&] {
            StoreProgress(false);
            AniIndicatorHide();
            if (Result != TResult::Ok) {
                ModalResult = mrCancel;
                QString text = Translate(QStringLiteral("UpdateError"));
                // The store's own words are added when it refused the upload and gave some; for
                // other failures the general message stands alone.
                if (Result == TResult::Failed && !Answer.isEmpty())
                    text += u'\n' + Answer;
                MessageBoxFrameShow(text, true, 180);
                return;
            }
            // Only a backup the store confirmed counts.
            TSysOp &op = *DidIriz1->SysOp;
            // The same day number as after a drive upload, counted from 30 December 1899: 1
            // January 2000 is 36526.
            op.LastBackupDate = int(QDate(1899, 12, 30).daysTo(NowDate()));
            if (op.BackupItem[0])
                op.LastBirModify = false;
            QString text = DoneText() + Translate(QStringLiteral("StorageVAD"));
            if (!Note.isEmpty())
                text += u'\n' + Note;
            MessageBoxFrameShow(text, true, 180);
        });
    };
    StoreProgress(true);
    AniIndicatorShow();
    // When the upload does not start, everything set up for it is undone here: the completion, the
    // staged folder, the bar and the running operation.
    if (!Store->Upload(archive, BackupFileName, BackupType, records)) {
        Store->UploadDone = nullptr;
        UploadStaged.reset();
        StoreProgress(false);
        StopOperation();
        MessageBoxFrameShow(Translate(QStringLiteral("UpdateError")), true);
    }
}

void TBackupFrame::VadBirRestore(const QString &Name)
{
    // The row is the index into VadBackupFile, so it is tested against that list and not against
    // the widget.
    const int row = RestoreFileListView->currentRow();
    if (row < 0 || row >= VadBackupFile.size()) {
        StopOperation();
        MessageBoxFrameShow(Translate(QStringLiteral("NoBackupFile")), true);
        return;
    }
    // Downloaded into a private folder of its own and read there through its
    // descriptor, as a drive's archive is; the folder goes once the restore
    // has read it.
    auto work = std::make_shared<THeldFolder>(TempFolder(), QLatin1String(BackupDownloadPrefix));
    if (!work->IsOpen()) {
        StopOperation();
        MessageBoxFrameShow(Translate(QStringLiteral("RestoreError")), false);
        return;
    }
    const QString staged = work->At(Name);
    Store->DownloadDone = [this, Name, work](TResult Result) mutable {
        // Takes the folder out of the stored callback, so it goes when this call ends. It is
        // declared outside the guarded body and therefore still exists while StartRestore reads
        // through its descriptor, and also when that throws.
        const std::shared_ptr<THeldFolder> held = std::move(work);
        storeGuarded(this, [&] {
            StoreProgress(false);
            // NoBackup is not among these failures: it goes on to StartRestore with an archive
            // that is not open, and WhyLeft supplies the reason to report.
            if (Result == TResult::Failed || Result == TResult::NoAnswer) {
                StopOperation();
                MessageBoxFrameShow(Translate(Result == TResult::NoAnswer ? QStringLiteral("UpdateError")
                                                                          : QStringLiteral("RestoreError")),
                                    false);
                return;
            }
            // The staged archive passes the restore's own checks before anything
            // is replaced; where the store had none, nothing is there.
            const TFolderFile archive(held->Fd(), QFile::encodeName(Name), TTrust::AnyFile);
            StartRestore(held->Fd(), Name, archive, archive.WhyLeft(Name));
        });
    };
    StoreProgress(true);
    if (!Store->Download(VadBackupFile[row], staged)) {
        // The callback holds a share of the private folder; clearing it lets the folder go now and
        // not at the next download.
        Store->DownloadDone = nullptr;
        StoreProgress(false);
        StopOperation();
        MessageBoxFrameShow(Translate(QStringLiteral("UpdateError")), false);
    }
}

void TBackupFrame::VadBirDelete()
{
    const int row = RestoreFileListView->currentRow();
    if (row < 0 || row >= VadBackupFile.size()) {
        MessageBoxFrameShow(Translate(QStringLiteral("NoSelFile")), false);
        return;
    }
    // Row and name are taken at the time of the request, because the selection and BackupFileName
    // may have changed when the answer comes.
    Store->DeleteDone = [this, row, name = BackupFileName](TResult Result) {
        storeGuarded(this, [&] {
            AniIndicatorHide();
            switch (Result) {
            case TResult::NoBackup:
                MessageBoxFrameShow(Translate(QStringLiteral("NoBackupFile")), true);
                return;
            case TResult::Ok:
                // The entry and its list item go together, which keeps each row equal to its
                // entry's index: after row 1 of three is removed, the old row 2 is row 1 in both.
                VadBackupFile.removeAt(row);
                delete RestoreFileListView->takeItem(row);
                NoFileLabel->setVisible(VadBackupFile.isEmpty());
                MessageBoxFrameShow(Translate(QStringLiteral("DeleteOk")) + name, false);
                return;
            case TResult::Failed:
                MessageBoxFrameShow(Translate(QStringLiteral("DeleteError")), false);
                return;
            case TResult::NoAnswer:
                MessageBoxFrameShow(Translate(QStringLiteral("UpdateError")), false);
                return;
            }
        });
    };
    AniIndicatorShow();
    if (!Store->Delete(VadBackupFile[row])) {
        AniIndicatorHide();
        MessageBoxFrameShow(Translate(QStringLiteral("UpdateError")), false);
    }
}
