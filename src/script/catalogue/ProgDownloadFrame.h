#pragma once
// The package download: the catalogue's packages for the current module with
// their installed marks, several downloads at once on one progress bar, the
// checks and unpacking of each archive, and the deletion of markers.
#include "script/catalogue/ProgPackage.h"
#include "ui/ToolFrame.h"
#include <QtCore/QPointer>
#include <functional>
#include <memory>
#include <vector>

class QListWidget;
class QListWidgetItem;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;
class QPushButton;
class TDidIriz;
class TProgDownloadFrame;

// One package being downloaded: the body is collected in memory, capped.
class TDownloadTask {
public:
    TDownloadTask(TProgDownloadFrame *Parent, QProgressBar *ProgressBar, bool IsVadWord, const TProgPackage &Package);
    ~TDownloadTask();
    void Start(QNetworkAccessManager &Nam);
    void Abort();
    void OnReceiveData(qint64 Received, qint64 Total);
    void OnRequestCompleted();

    TProgDownloadFrame *Parent;
    TProgPackage Package;
    QString URL;
    bool IsVadWord;
    QByteArray Stream;
    QPointer<QNetworkReply> Client;
    QProgressBar *ProgressBar;
    bool Finished = false;
    bool Installed = false;
    QString Error;
    QString Note; // why the package was refused, in the interface language; told in the closing message
};

class TProgDownloadFrame : public TVadToolFrame {
public:
    // Root null: the global root object.
    explicit TProgDownloadFrame(TDidIriz *Root = nullptr);
    ~TProgDownloadFrame() override;

    void ShowFrame(const QString &Caption, const TNotify &DoClose1);
    void Close() override;
    void InitProgDir();
    void OkButtonAction() override;
    void CancelButtonAction();
    void SelAllSBClick();
    void UnSelAllSBClick();
    void DelSBClick();
    void NowClose();
    // A task ended (installed or not); the last one reopens the databases.
    void TaskFinished(TDownloadTask *Task);

    // The module whose sections are listed; -1: the root object's.
    int Module = -1;
    // Close and reopen the databases; unset: the root object's.
    std::function<void()> CloseDB, OpenDB;
    // Caps of one archive download.
    qint64 MaxDownloadBytes = qint64(512) << 20;
    int DownloadTimeOut = 120000; // idle ms

    QList<TProgPackage> Packages; // per list row, a header row holds an empty package
    QList<bool> IsHeader;
    std::vector<std::unique_ptr<TDownloadTask>> DownloadList;
    int DownloadCount = 0;  // started since shown
    int DownloadCount_ = 0; // still unfinished
    int InstalledCount = 0;
    QStringList FailedNames;
    QString LastMessage; // the last message shown, for the record

    QListWidget *ProgListView = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *SelAllSB = nullptr;
    QPushButton *UnSelAllSB = nullptr;
    QPushButton *DelSB = nullptr;
    QNetworkAccessManager *Nam() const { return FNam; }

    bool ItemChecked(int Row) const;
    void SetItemChecked(int Row, bool On);
    QString ItemDetail(int Row) const;

private:
    void message(const QString &Text);
    // The words refusing the script packages checked, where this user may not
    // add to the program folder; empty otherwise.
    QString scriptsRefused() const;
    int NowModule() const;
    void closeDB();
    void openDB();
    bool Install(TDownloadTask &Task);

    TDidIriz *FRoot;
    QNetworkAccessManager *FNam = nullptr;
    bool FDBClosed = false;
    bool FClosing = false;
};
