#pragma once
// The divination chart page: the chart of the current question module (Qi Men
// Dun Jia, six-line, Jin Kou Jue, Da Liu Ren, plum blossom, BaZi hexagram;
// a Zi Wei card reading shows its texts or the user chart) on the input record
// its owner put into the module's engine. One chart control
// at a time (the replaced one freed after the event that replaced it), the user
// chart script's page, the bottom tool bars with their lists and step buttons,
// the date panel, saving the record back, the memo, the chart menu and the
// script list.
#include "ui/Frame.h"

#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <functional>
#include <memory>

class QComboBox;
class QPrinter;
class QSlider;
class QTextBrowser;
class QToolButton;
class TBgTGFrame;
class TCMDJFindFrame;
class TEditDivinFrame;
class THouseBirFrame;
class THouseDrawFrame;
class TListViewFrame;
class TMemoFrame;
class TMenuFrame;
class TMessageBoxFrame;
class TMessageDlgFrame;
class TMpRemindOverlay;
class TProgListFrame;
class TVadControl;
class TVadDate;
class TVadMpHouseO;
class TVadProg;
class THtmlViewFrame;

// The modules the page draws.
bool IsMpDivinModule(int Module);

class TMpDivinFrame : public TVadFrame {
public:
    TMpDivinFrame();
    ~TMpDivinFrame() override;

    // ---- showing and closing ----
    void ShowFrame(const QString &Caption, const TNotify &DoClose1);
    void Show_(bool ShowMsg);
    void Close() override;
    void FrameKeyUp(int &Key, QChar &KeyChar, Qt::KeyboardModifiers Shift) override;
    void FrameResize() override;

    // ---- the chart ----
    void ShowMp();
    void UpdateMp();
    void ForegroundUpdate();
    void MpProgRun();
    // Runs <lang>/<Folder>/<Name>.prg; a missing script runs nothing.
    void ProgRun(const QString &Caption, const QString &Folder, const QString &Name);
    void ProgEnd();
    void ShowUseBirDB(bool ShowMsg);

    // ---- date panel and steps ----
    void ShowFlow(QWidget *Sender);
    void TodaySBClick(QToolButton *Sender);
    void CMDJDecHourSBClick(int Dir);
    void FlowDateSBClick();
    // The month calendar on the record date.
    void CMDJMonthSBClick();

    // ---- saving and memo ----
    void CMDJSaveSBClick();
    void BirDBFrameClose(bool Ok, qint64 SelKey, const QString &SelName);
    void MemoFrameShow();
    void MemoFrameClose();
    void MessageBoxShow(const QString &Key);

    // ---- lists and taps ----
    void OnVadMpClick(QObject *Sender);
    void UserInningCBChange(int Item);
    void UserSixzDecHourSBClick(int Dir);
    void CMDJFateChange(bool UseFate);
    // The stem highlight overlay (module 16).
    void ShowBgTGFrame(bool Show);
    void OnBgTGUpdate();
    TBgTGFrame *BgTGFrame = nullptr;
    // The inning list's length constant N (its methods' count).
    int MpCMDJMiscHourNum = 0;

    // ---- menus ----
    void InitHourCB();
    void MenuFrameShow(QWidget *Sender);
    void MenuFrameClose();
    void ProgListFrameShow(bool SelMode);
    void ProgListFrameClose();
    void SysOpFrameShow();
    void ListViewFrameShow();
    // The cast menu's record editor (quick six-line and plum charts); Type is a
    // TEditDivinType.
    void EditDivinFrameShow(int Type);
    void EditDivinFrameClose();
    // The Qi Men search over this page; a tapped hit shows on a page of this
    // kind inside it. When the search closes this page shows its own chart again.
    void CMDJFindFrameShow();
    void CMDJFindFrameClose();
    void CMDJFindHitShow();

    // ---- round view, picture, print, querent ----
    // The Qi Men chart on the round house chart, handed to the overlay page.
    void ShowMpO();
    void HouseDrawFrameShow();
    // The chart (or the user chart's page) as a picture.
    QImage GetMpBitmap();
    void SaveMp(bool SaveAs);
    // Asks "PrintMpDlg"; on OK prints the chart picture.
    void PrintMp();
    // Prints Image on Printer, scaled into its page; false when nothing printed.
    static bool PrintImageOn(QPrinter &Printer, const QImage &Image);
    // The querent's birth data ("年命") on a copy of the natal record.
    void HouseBirFrameShow();
    // The birth-record editor from the natal-mode entry's side button.
    void BirFrameShow();
    // First-use hints.
    void RemindShow();
    void RemindPathResize();
    void RemindRectangleClick();
    int RemindID = 0;

    // The current module's record: its key, item text and memo (false when
    // the module has no record here).
    struct TRecRef {
        qint64 Key = 0;
        QString *ItemText = nullptr;
        QStringList *Memo = nullptr;
    };
    bool NowRec(TRecRef &Rec) const;
    // A card reading (module 22) shows its item text and memo unless the user
    // chart is chosen.
    bool ShowsRecordPage() const;
    void ShowRecordPage();
    // The current module's record date (null outside the table).
    TVadDate *NowVadDate_ = nullptr;
    // The chart kind that is the user chart for Module.
    static int UserKind(int Module);

    int mmBgDivin = 0, mmBgDivinV = 1, mmBgDivinUser = 2;
    int UserMenuID = -999, OpMenuID = -999, MemoMenuID = -999, BgTGMenuID = -999, BirHideMenuID = -999,
        SaveMpMenuID = -999, PrintMenuID = -999, CMDJFindMenuID = -999, CMDJMapMenuID = -999,
        CMDJMpMenuID = -999;
    int ChartKindCount = 0;

    // ---- state ----
    TVadControl *NowMp = nullptr;
    QString ProgCaption;
    QString ProgPageName; // in TempFolder()
    // The last "Prog=[...]" a palace tap handed to the runner.
    QString PalaceProgVar;
    bool NowEdit = false;
    bool IsShowUseBirDB = false;
    bool IsCMDJFind = false;
    bool ReloadDB = false;
    std::unique_ptr<TVadDate> BackupCMDJDate;
    std::unique_ptr<TVadDate> BackupFateDate;
    int BackupCMDJSex = 0;
    int BackupFateSex = 0;
    QString BackupFateName;
    // Answers the resave confirmation and the item-text query (tests set them;
    // unset: the platform dialogs).
    std::function<bool(const QString &Text)> Confirm;
    std::function<bool(QString &Text)> AskItemText;
    // Picks the picture file of "SaveMp" and sets up the printer of "Print"
    // (false: cancelled); unset: the platform dialogs.
    std::function<QString()> AskSaveFile;
    std::function<bool(QPrinter &Printer)> AskPrinter;

    // ---- widgets ----
    QWidget *TopToolBar = nullptr;
    QToolButton *GetButton = nullptr;
    QToolButton *MpButton = nullptr;
    QToolButton *DocButton = nullptr;
    QWidget *MpLayout = nullptr;
    QTextBrowser *HtPanel1 = nullptr;
    QWidget *CMDJToolBar = nullptr, *GoldToolBar = nullptr, *SixzToolBar = nullptr, *UserSixzToolBar = nullptr;
    QToolButton *CMDJDecHourSB = nullptr, *CMDJIncHourSB = nullptr, *CMDJFlowSB = nullptr, *CMDJSaveSB = nullptr,
                *CMDJGonStepSB = nullptr, *CMDJMonthSB = nullptr, *GoldMonthSB = nullptr, *SixzMonthSB = nullptr,
                *UserSixzMonthSB = nullptr, *CMDJUserInningSB = nullptr, *CMDJBgMpSB = nullptr;
    QToolButton *GoldHourSB = nullptr, *GoldDFSB = nullptr, *GoldHourTypeSB = nullptr, *GoldFlowSB = nullptr,
                *GoldSaveSB = nullptr;
    QToolButton *SixzHourSB = nullptr, *SixzHourTypeSB = nullptr, *SixzFlowSB = nullptr, *SixzSaveSB = nullptr;
    QToolButton *GoldYearSB = nullptr, *SixzYearSB = nullptr;
    QToolButton *UserSixzDecHourSB = nullptr, *UserSixzIncHourSB = nullptr, *UserMonthGenSB = nullptr,
                *UserTGGodSB = nullptr, *UserLayoutNumSB = nullptr, *UserSixzSaveSB = nullptr;
    // The date panel.
    QWidget *FlowBackRectangle = nullptr;
    QWidget *FlowCalloutRectangle = nullptr;
    QSlider *OpacityTrackBar = nullptr;
    QToolButton *IncYearSB = nullptr, *DecYearSB = nullptr, *IncMonthSB = nullptr, *DecMonthSB = nullptr,
                *IncDaySB = nullptr, *DecDaySB = nullptr, *IncHourSB = nullptr, *DecHourSB = nullptr,
                *IncMinuteSB = nullptr, *DecMinuteSB = nullptr, *IncSecSB = nullptr, *DecSecSB = nullptr,
                *TodaySB = nullptr, *FlowDateSB = nullptr;
    QComboBox *HourCB = nullptr, *DFCB = nullptr, *HourTypeCB = nullptr, *CMDJGonStepCB = nullptr,
              *UserInningCB = nullptr, *UserMonthGenCB = nullptr, *UserTGGodCB = nullptr,
              *UserLayoutNumCB = nullptr, *SixzSSCB = nullptr;

    // ---- runner and sub-dialogs (kept for reuse) ----
    std::unique_ptr<TVadProg> VadProg1;
    std::unique_ptr<TMenuFrame> MenuFrame;
    std::unique_ptr<TProgListFrame> ProgListFrame;
    std::unique_ptr<THtmlViewFrame> HtmlViewFrame;
    std::unique_ptr<TMemoFrame> MemoFrame;
    std::unique_ptr<TMessageBoxFrame> MessageBoxFrame;
    std::unique_ptr<TListViewFrame> ListViewFrame;
    std::unique_ptr<TVadFrame> BirDBFrame;
    std::unique_ptr<TVadFrame> InputDateFrame;
    std::unique_ptr<TVadFrame> MonthFrame;
    std::unique_ptr<TVadFrame> SysOpFrame;
    std::unique_ptr<TEditDivinFrame> EditDivinFrame;
    std::unique_ptr<TMessageDlgFrame> MessageDlgFrame;
    std::unique_ptr<THouseDrawFrame> HouseDrawFrame;
    std::unique_ptr<THouseBirFrame> HouseBirFrame;
    std::unique_ptr<TVadFrame> BirFrame;
    std::unique_ptr<TCMDJFindFrame> CMDJFindFrame;
    // The page inside the search (a child of it, made on the first hit tap).
    TMpDivinFrame *CMDJFindPage = nullptr;
    // The round house chart of the Qi Men round view (kept once made).
    TVadMpHouseO *NowMpO = nullptr;
    TMpRemindOverlay *RemindRectangle = nullptr;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void BuildWidgets();
    TVadControl *CreateMp();
    void DisableToolBar();
    void InitLists();
    // Opens List at Item over Sender; NowEdit guards the change handlers.
    void DropDown(QWidget *Sender, QComboBox *List, int Item);
    void ListChanged(QComboBox *List, int Item);
    void StepDate(QToolButton *Sender);
    void SaveLastMp(int Kind);
    bool FForegroundInstalled = false;
    // The Qi Men record, natal record and chart kind the page showed before
    // the search, put back when it closes.
    struct TFindBackup {
        std::unique_ptr<TVadDate> CMDJDate, FateDate;
        int CMDJSex = 0, FateSex = 0, LastMp = 0;
        bool CMDJMpMode = false;
    } FFindBackup;
    bool FProgListSelMode = false;
};
