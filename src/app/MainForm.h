#pragma once
// The program's single window: start-up and shutdown order, timers, keys and
// window-state handling, the module list and its dispatch, the start-up lock and
// the dialogs the window owns. Every screen is a frame laid over this window.
#include "app/SoftActions.h"
#include "foundation/FormSave.h"
#include "foundation/FuncFiles.h" // MakerHostConfigured
#include "ui/FrameHost.h"

#include <QtWidgets/QMainWindow>
#include <array>
#include <functional>
#include <memory>

class QLabel;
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
class TVadFrame;
class TVadProg;
class TSoftProgHost;

// List rows: what a row of the module list is.
enum class TSoftItemPurpose { Item = 0, Header = 1, Footer = 2 };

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
    void InitTimeZone();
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
    // Tag 12 asks to restart; other tags show an empty dialog.
    void MessageDlgFrameShow(int Tag, const QString &MsgStr);
    void MessageDlgFrameClose(TVadFrame *Sender);
    void MenuFrameShow();
    void MenuFrameClose(TVadFrame *Sender);
    void HtmlViewFrameShow(const QString &Caption, const QString &FileName, const QString &Content);
    void HtmlViewFrameClose(TVadFrame *Sender);
    void BirDBFrameShow();
    void BirDBFrameClose(TVadFrame *Sender);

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
    QString ProgFileName;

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

    // ---- wiring for screens that come later ----
    // Openers of the screens GotoSoft reaches, by action; an empty one only hides
    // the busy image.
    std::array<std::function<void()>, SoftActionCount> SoftOpeners;
    // Actions of the main menu lines, by line.
    std::array<std::function<void()>, 8> MenuActions;
    // Tells the user what could not be done while closing (the options not
    // written); a modal box, or stderr alone on the offscreen platform.
    std::function<void(const QString &Text)> CloseMessage;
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

