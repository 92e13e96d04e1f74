#pragma once
// The program's single window: start-up and shutdown order, timers, keys and
// window-state handling, the module list and its dispatch, the start-up lock and
// the dialogs the window owns. Every screen is a frame laid over this window.
#include "app/BackupArchive.h"
#include "app/SoftActions.h"
#include "foundation/FormSave.h"
#include "foundation/FuncFiles.h"
#include "foundation/FolderWriter.h"
#include "ui/FrameHost.h"

#include <QtCore/QDateTime>
#include <QtWidgets/QMainWindow>
#include <array>
#include <functional>
#include <memory>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QTimer;
class THtmlViewFrame;
class TMenuFrame;
class TMessageBoxFrame;
class TMessageDlgFrame;
class TPasswordFrame;
class TBirDBFrame;
class TBackupFrame;
class TVadFrame;
class TVadProg;
class TSoftProgHost;

// List rows: what a row of the module list is.
enum class TSoftItemPurpose { Item = 0, Header = 1, Footer = 2 };

// The modules the main window lists (this edition's), in their order.
QList<int> ListedModules();

class TMainForm : public QMainWindow, public TFrameHost {
public:
    explicit TMainForm(QWidget *Parent = nullptr);
    ~TMainForm() override;

    // ---- frame host ----
    QWidget *FrameParent() const override;
    TKeyHandler KeyHandler() const override { return FKeyHandler; }
    void SetKeyHandler(const TKeyHandler &Handler) override { FKeyHandler = Handler; }
    void NotifyBrowserClosed() override;

    // ---- start-up ----
    void FormShow();
    void FirstRunTimerTimer();
    void AppEvent(Qt::ApplicationState State);
    void ForegroundUpdate();
    void VadMpDateTimerTimer();
    void StyleChanged();
    void SetStyleFont();
    // Reads the zone names of the language; a names file that is not the
    // program's own is passed over and named: among the start's notes at the
    // start, in a box of its own later.
    void InitTimeZone(bool AtStart = false);
    void AgreementFirstRun();
    void ShowFO();
    int CheckMemory() { return 0; }
    void FormKeyUp(int &Key, QChar &KeyChar, Qt::KeyboardModifiers Shift);
    void FormResize();
    // The backup reminder check; runs once the lock was passed.
    void FirstRegDownload();

    // ---- module list ----
    void InitSoftItem();
    void AddSoftItem(int Module);
    // A tap on a row; OnButton: on its "Fast" button.
    void SoftListViewItemClickEx(int ItemIndex, bool OnButton);
    void GotoSoft();
    void ProgRun(const QString &Caption, const QString &SoftIDa);
    void ProgEnd();
    void HideMain();
    bool IsHideMain() const;
    void ShowMain(bool ChkMem);

    // ---- owned dialogs ----
    void PasswordFrameShow();
    void PasswordFrameClose(TVadFrame *Sender);
    void MessageBoxFrameShow(const QString &Caption, float Height);
    void MessageBoxFrameClose(TVadFrame *Sender);
    // Tag 11 offers an update, 12 asks to restart; other tags show an empty dialog.
    void MessageDlgFrameShow(int Tag, const QString &MsgStr);
    void MessageDlgFrameClose(TVadFrame *Sender);
    void MenuFrameShow();
    void MenuFrameClose(TVadFrame *Sender);
    void HtmlViewFrameShow(const QString &Caption, const TFolder &Folder, const QString &PageName,
                           const QString &Content);
    void HtmlViewFrameClose(TVadFrame *Sender);
    void BirDBFrameShow();
    void BirDBFrameClose(TVadFrame *Sender);

    // ---- main menu, owned screens, About (MainOwners.cpp, MainAbout.cpp) ----
    // Sets the menu's actions and the owners' timers; called once at creation.
    void InitOwners();
    void AboutShow();
    // Remembers the language and reminder switch, then runs SysOpOpener.
    void SysOpFrameShow();
    // What closing the options screen changes in the window; the options screen
    // calls it when it closes.
    void SysOpFrameClose();
    void BackupFrameShow(TBackupType BackupType);
    void BackupFrameClose(TVadFrame *Sender);
    // Gives the window back; after an installed style, asks to restart.
    void StyleDownloadFrameClose(TVadFrame *Sender);

    // ---- update check and reminders (MainUpdate.cpp) ----
    // Asks the maker's host for the newest version on a worker; needs a configured host.
    void CheckUpdate();
    // On the main thread: the check's answer (Ok false: no answer).
    void CheckUpdateEnd(bool Ok, const QStringList &Lines);
    // Saves the file of the last offer into the downloads folder (never runs it),
    // or opens the download page when the offer names no file with its digest.
    void DownloadUpdate();
    void BirRemindTimerTimer();
    void BackupRemindClose(TVadFrame *Sender);

    // ---- state ----
    TVadProg *VadProg1 = nullptr;
    // The Stop of a long report; freed before the runner.
    std::unique_ptr<class TProgStopper> ProgStopper1;
    TVadFormSave VadFormSave1;
    bool FirstRun = true;
    bool FirstAccFate = true;
    int PasswordCount = 3;
    bool PasswordOk = false;
    bool IsFirstBack = true;
    bool ShowBackupMsg = false;
    bool FCanClose = false;
    Qt::WindowState FCustomWindowState = Qt::WindowNoState;
    QString ProgCaption;
    QString ProgPageName; // in TempFolder()

    // ---- widgets ----
    QWidget *SoftLayout = nullptr;
    QWidget *TopToolBar = nullptr;
    QLabel *CaptionLabel = nullptr;
    QPushButton *MenuButton = nullptr;
    QWidget *MainLayout = nullptr;
    QLabel *BackImage = nullptr;
    QLabel *LogoImage = nullptr;
    QListWidget *SoftListView = nullptr;
    QLabel *ShadowImage = nullptr;
    QLabel *ShadowImage1 = nullptr;
    QWidget *FoPanel = nullptr;
    QLabel *FoLabel1 = nullptr;
    QLabel *FoLabel2 = nullptr;
    QLabel *WaitImage = nullptr;
    QProgressBar *DownloadProgressBar = nullptr;
    QTimer *VadMpDateTimer = nullptr;
    QTimer *FrameTimer = nullptr;
    QTimer *FirstRunTimer = nullptr;
    QTimer *BirRemindTimer = nullptr;
    QTimer *CloseTimeOutTimer = nullptr;

    TPasswordFrame *PasswordFrame = nullptr;
    TMenuFrame *MenuFrame = nullptr;
    TMessageBoxFrame *MessageBoxFrame = nullptr;
    TMessageDlgFrame *MessageDlgFrame = nullptr;
    THtmlViewFrame *HtmlViewFrame = nullptr;
    TBirDBFrame *BirDBFrame = nullptr;
    TBackupFrame *BackupFrame = nullptr;
    class TSysOpFrame *SysOpFrame = nullptr;
    class TStyleDownloadFrame *StyleDownloadFrame = nullptr;

    // Language and birthday switch as they were when the options screen opened.
    int NowLangID = 0;
    int NowBirRemind = 0;
    // The newest version offered, and its file: address, size (-1 unknown) and SHA-256.
    QString UpdateVersion;
    QString UpdateURL;
    qint64 UpdateSize = -1;
    QByteArray UpdateSha256;
    // The file the update is being saved to; empty when none is.
    QString UpdateFile;
    QNetworkAccessManager *UpdateNet = nullptr;
    QNetworkReply *UpdateReply = nullptr;
    std::unique_ptr<TVadFileWriter> UpdateFileStream;
    bool UpdateOfferPending = false; // answered while the lock waited
    TMessageDlgFrame *BackupRemindFrame = nullptr;
    int UpdateChecksDone = 0;
    int UpdateDownloadsDone = 0;

    // ---- wiring for screens that come later ----
    // Openers of the screens GotoSoft reaches, by action; an empty one only hides
    // the busy image.
    std::array<std::function<void()>, SoftActionCount> SoftOpeners;
    // Actions of the main menu lines, by line.
    std::array<std::function<void()>, 8> MenuActions;
    // Tells the user what could not be done while closing (the options not
    // written): the program's box over the window, waited for, or stderr alone
    // where no box can be answered.
    std::function<void(const QString &Text)> CloseMessage;
    // The options screen's opener: shows the system options and calls
    // SysOpFrameClose when they close. Empty: the menu line is disabled.
    std::function<void()> SysOpOpener;
    // The style download screen's opener; empty: its line is disabled.
    std::function<void()> StyleDownloadOpener;
    // Hands a web address to the desktop; replaceable in tests.
    std::function<bool(const QString &URL)> OpenURL;
    // The running version the update check compares with.
    QString RunningVersion;
    // The reminders' clock; replaceable in tests.
    std::function<QDateTime()> Now;
    // Starts a program detached (restart); replaceable in tests.
    std::function<bool(const QString &Program, const QStringList &Args)> StartDetached;

    // ---- what happened, for tests and the benchmark ----
    TSoftAction LastSoftAction = TSoftAction::None;
    int SoftActionCountRun = 0;
    int FormSaveCount = 0;
    int OpSaveCount = 0;
    int ShowBrowserPosts = 0;
    int FirstShowCount = 0;
    bool RemindersStarted = false;
    // Called when the module list has been filled.
    std::function<void()> OnSoftListFilled;

protected:
    void showEvent(QShowEvent *E) override;
    // The window's own keys are the module list's.
    void focusInEvent(QFocusEvent *E) override;
    void closeEvent(QCloseEvent *E) override;
    void keyReleaseEvent(QKeyEvent *E) override;
    void resizeEvent(QResizeEvent *E) override;
    void changeEvent(QEvent *E) override;

private:
    void FormCreate();
    void FormClose();
    void UpdateCustomWindowState();
    void PostShowBrowser();
    bool BrowserOpen(THtmlViewFrame *&Viewer) const;
    void SetFooterColors();

    TKeyHandler FKeyHandler;
    // The script runner's host: the program's root object, as the records screen's.
    std::unique_ptr<TSoftProgHost> FProgHost;
    bool FClosing = false;   // a browser close is pending
    bool FClosed = false;    // FormClose has run
    QString FoLabel2Tag;     // the footer's designed text
};

