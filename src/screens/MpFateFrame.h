#pragma once
// The natal chart page: the current record's BaZi, Zi Wei or name chart, one
// chart control at a time (replaced on every redraw, the old one freed a second
// later so that a tapped control outlives its own handler), the user chart
// script's page, reports into the report viewer, the kind menus, the date-adjust
// and stem callouts, memos, name and company input, and the chart image.
#include "ui/Frame.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QTextBrowser;
class QTimer;
class QToolButton;
class TBgTGFrame;
class TDateAdjFrame;
class TGvFindFrame;
class THtmlViewFrame;
class TInputCompFrame;
class TListViewFrame;
class TMemoFrame;
class TMenuFrame;
class TMessageBoxFrame;
class TMessageDlgFrame;
class TMyData;
class TMpRemindOverlay;
class TProgCanvas;
class TProgInput;
class QGraphicsEffect;
class TProgListFrame;
class TTreeFrame;
class TVadControl;
class TVadDate;
class TVadProg;

// Menu tags.
enum : int { MpBirListMenuTag = 10, BgMenuTag = 11, GvMenuTag = 12, NameMenuTag = 13 };

class TMpFateFrame : public TVadFrame {
public:
    TMpFateFrame();
    ~TMpFateFrame() override;

    // ---- showing and closing ----
    void ShowFrame(const QString &Caption, const TNotify &DoClose1);
    void Show_();
    void Close() override;
    void FrameKeyUp(int &Key, QChar &KeyChar, Qt::KeyboardModifiers Shift) override;
    void FrameResize() override;
    void CaptionLabelResize();

    // ---- the chart ----
    void ShowMp();
    void UpdateMp();
    void ForegroundUpdate();
    void MpProgRun();
    void ProgRun(const QString &Caption, const QString &Name);
    void ProgEnd();
    // What the page shows as a new picture (the caller owns it); charts at 300 dpi.
    QImage GetMpBitmap();
    void SaveMp(bool SaveAs);
    // The file a picture is saved to (tests answer it; empty: cancelled);
    // unset: the save dialog.
    std::function<QString()> AskSaveFile;
    void PrintMp();
    void BgMpSBClick(QToolButton *Sender);
    void SetInputButton();
    // The kind (1, 3 or 6) of the current module; BaZi for any other.
    int Kind() const;

    // ---- taps ----
    void OnVadMpDateBirClick();
    void OnVadMpBgDayWonClick();
    void OnVadMpBgBigsClick();
    void OnVadMpGvClick(QObject *Sender);
    void OnVadMpNameClick(QObject *Sender);

    // ---- inputs ----
    void InputNameButtonClick();
    // The name input's text (tests answer it; unset: the platform dialog).
    std::function<bool(QString &Text)> AskName;
    void InputCompFrameShow();
    void InputCompFrameClose();
    void BirButtonClick();
    void BirFrameShow();
    void BirFrameClose();
    void ShowUseBirDB();

    // ---- date-adjust callout, saving ----
    void ShowDateAdjFrame(bool Show);
    void OnDateAdjUpdate();
    void OnDateAdjSrcBir();
    void OnDateAdjSave();
    void OnDateNewSave();
    void TreeFrameShow();
    void TreeFrameClose();

    // ---- stem highlight ----
    void ShowBgTGFrame(bool Show);
    void OnBgTGUpdate();

    // ---- date list ----
    // "MpBirList.dat" in the temporary folder, through the folder held.
    QString MpBirListPathFile() const;
    void ShowMpBirList();
    void DelMpBirList();
    // Reads the date list: at most MpBirListMax lines, UTF-8 unless a BOM says
    // otherwise; a line without a number before its comma dates now. Only a
    // regular file of the user's own at the name is read (never through a
    // link, never waited on as a pipe); false, with no rows, otherwise.
    static bool ReadMpBirList(const QString &FileName, std::vector<double> &Dates, QStringList &Captions);
    static constexpr int MpBirListMax = 1000;
    // The row whose date lies within 0.0001 days of D (the last such row); -1 none.
    static int MpBirListCheckRow(const std::vector<double> &Dates, double D);

    // ---- memos ----
    void MemoMenuShow();
    void MemoCBChange();
    void MemoFrameShow(int i);
    void MemoFrameClose();

    // ---- menus and report list ----
    void MenuFrameShow(QWidget *Sender);
    void MenuFrameClose();
    void ProgListFrameShow(int SelMode);
    void ProgListFrameClose();
    void SysOpFrameShow();
    void ListViewFrameShow();
    void GvFindFrameShow();
    void GvFindFrameClose();
    void MessageBoxShow(const QString &Key);
    void DocButtonClick();

    // ---- hints ----
    void RemindShow();
    void RemindPathResize();
    void RemindRectangleClick();

    // ---- chart ids (the rows of the kind menus) ----
    int mmBgMp = 0, mmBgMpV = 1, mmBgMpHi = 2, mmBgMpFlow = 3, mmBgMpYear60 = 4, mmBgMpSS12 = 5, mmBgUser = 6;
    int mmGvMp = 0, mmGvMpFlow = 1, mmGvMp3in1 = 2, mmGvBg5 = 3, mmGvUser = 4;
    static constexpr int mmNameUser = 4;
    bool HaveGvMp3in1 = true, HaveCompany = true;
    int UserMenuID = -999, GvFindMenuID = -999, GvMpShowFullMenuID = -999, GvMpZZMenuID = -999,
        CompEditMenuID = -999, OpMenuID = -999, MemoMenuID = -999, BgTGMenuID = -999, BirAdjMenuID = -999,
        BirHideMenuID = -999, SaveMpMenuID = -999, PrintMenuID = -999;
    int MenuKind = 1;

    // ---- state ----
    TVadControl *NowMp = nullptr;
    TVadControl *FreeMp = nullptr;
    QString ProgCaption;
    QString ProgPageName; // in TempFolder()
    bool NowEdit = false;
    int RemindID = 0;
    int GvFindType = 0;
    bool IsShowUseBirDB = false;
    std::unique_ptr<TMyData> SrcMyData;
    std::vector<double> MpBirListDateAry;

    // ---- widgets ----
    QWidget *TopToolBar = nullptr;
    QPushButton *BirButton = nullptr;
    QScrollArea *MpButtonScrollBox = nullptr;
    QToolButton *BgMpSB = nullptr;
    QToolButton *GvMpSB = nullptr;
    QToolButton *NameMpSB = nullptr;
    QToolButton *MpBirListSB = nullptr;
    QPushButton *DocButton = nullptr;
    QWidget *MpLayout = nullptr;
    QTextBrowser *HtPanel1 = nullptr;
    QPushButton *InputNameButton = nullptr;
    QPushButton *InputCompButton = nullptr;
    QComboBox *MemoCB = nullptr;
    QTimer *FreeMpTimer = nullptr;
    QGraphicsEffect *MpInvertEffect = nullptr;
    TMpRemindOverlay *RemindRectangle = nullptr;
    TDateAdjFrame *DateAdjFrame = nullptr;
    TBgTGFrame *BgTGFrame = nullptr;

    // ---- runner and sub-dialogs (kept for reuse) ----
    std::unique_ptr<TVadProg> VadProg1;
    std::unique_ptr<TProgInput> ProgInput1;
    std::unique_ptr<TProgCanvas> ProgCanvas1;
    std::unique_ptr<TMenuFrame> MenuFrame;
    std::unique_ptr<TProgListFrame> ProgListFrame;
    std::unique_ptr<THtmlViewFrame> HtmlViewFrame;
    std::unique_ptr<TMemoFrame> MemoFrame;
    std::unique_ptr<TMessageBoxFrame> MessageBoxFrame;
    std::unique_ptr<TMessageDlgFrame> MessageDlgFrame;
    std::unique_ptr<TListViewFrame> ListViewFrame;
    std::unique_ptr<TInputCompFrame> InputCompFrame;
    std::unique_ptr<TTreeFrame> TreeFrame;
    std::unique_ptr<TVadFrame> BirFrame;
    std::unique_ptr<TVadFrame> SysOpFrame;
    std::unique_ptr<TGvFindFrame> GvFindFrame;
    // Answers the confirmations ("BirResaveDlg", "BirNewDlg"); unset: the
    // question dialog. Tests set it.
    std::function<bool(const QString &Text)> Confirm;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void BuildWidgets();
    void ReplaceMp(TVadControl *Mp);
    TVadControl *CreateMp();
    void LayoutOverlays();
    void SaveLastMp(int Kind, int Id);
    void StyleKindButtons();
    bool Ask(const QString &Key);
    void BirListChanged();
    bool FForegroundInstalled = false;
    // What the Zi Wei search's hits change, restored when it closes.
    struct TGvFindBackup {
        std::unique_ptr<TVadDate> FateDate, FlowDate;
        int LastMp = 0;
    } GvFindBackup;
    int ProgListFrameSelMode = 0;
    double My_FateDate() const;
    bool MenuRowEnabled(int Row) const;
};
