#pragma once
// The house feng shui page: one house record of the house engine in five
// schools, a square or round chart (or the user chart script's page), the
// seat and facing texts, the angle tools, the life and house trigram lists,
// the period, the flow date, saving and memos, the user chart beside the
// chart, reports and chart taps, custom stars, school settings and first-use
// hints (the last group in HouseFrameProg.cpp). The old chart control is
// freed a second after it is replaced, so a tapped control outlives its handler.
#include "ui/Frame.h"

#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QSplitter;
class QTextBrowser;
class QTimer;
class QToolButton;
class TCompassFrame;
class TDateAdjFrame;
class TInputDateFrame;
class THtmlViewFrame;
class TList2Frame;
class TListViewFrame;
class TMpRemindOverlay;
class TProgListFrame;
class TMemoFrame;
class TMenuFrame;
class THouseBirFrame;
class THouseDataFrame;
class THouseDrawFrame;
class TMessageBoxFrame;
class TMessageDlgFrame;
class TVadControl;
class TVadProg;

class THouseFrame : public TVadFrame {
public:
    // One row of a school's view menu: a menu key, round or square, the view
    // type's number; a null key is the user chart.
    struct TView {
        const char *Key;
        bool Round;
        int Type;
    };
    struct TSchool {
        int Module;
        const char *Button;
        const char16_t *Hint;
        std::vector<TView> Views;
    };
    static const std::vector<TSchool> &Schools();
    static const TSchool *School(int Module);

    THouseFrame();
    ~THouseFrame() override;

    void ShowFrame(const QString &Caption, const TNotify &DoClose1);
    void Close() override;
    void FrameResize() override;
    void CaptionLabelResize();

    // ---- the chart ----
    void SchoolButtonClick(QToolButton *Sender);
    void ShowMp();
    void UpdateMp();
    // The view index LastMp[module], clamped to the school's table.
    int ViewIndex() const;
    bool IsUserView() const;

    // ---- the angle ----
    void SetAngle(double Angle);
    void ShowSeatToward(double Seat);
    // Tap on an angle text: the typed facing or seat angle (no number: 0).
    void InputAngle(bool Toward);
    void StepAngle(int Delta);
    // The texts the two lines show for a seat angle in the current view.
    QString TowardTextFor(double Seat) const;
    QString SeatTextFor(double Seat) const;

    // ---- trigrams, flow date ----
    void UserBJShow();
    void UserBJChange();
    void MyBJDivinShow();
    void MyBJDivinChange();
    void Inter60Show();
    void HouseDataShow();
    // Captures the chart at 600 x 600 on a transparent ground and opens the overlay page.
    void HouseDrawShow();
    // The device compass page; OK sets its seat angle.
    void CompassShow();
    void FlowShow();
    void OnFlowUpdate();

    // ---- saving, memos ----
    void SaveSBClick(bool Tapped);
    void MemoMenuShow();
    void MemoFrameShow(int i);
    void MemoFrameClose();

    // ---- tool buttons ----
    void ShowToolButtons();

    // ---- menus: 0 school, 10 period, 11 angle, 12 placement ----
    void MenuFrameShow(int Tag, QWidget *Sender);
    void MenuFrameClose();
    void SeatCBShow(bool Seat24);
    void SeatCBChange();
    // The first year of each twenty-year period, index 1..9.
    static const std::array<int, 10> YunYear;
    int UserMenuID = -999, DrawMenuID = -999, OpMenuID = -999, MemoMenuID = -999, SaveMpMenuID = -999,
        PrintMenuID = -999;

    // ---- user chart, reports, taps, stars, options, hints, person pick ----
    // Runs the user chart script into HtPanel1 with the house values set.
    void MpProgRun();
    // Runs report Name of Folder (under the language's script folder) into the report viewer.
    void ProgRun(const QString &Caption, const QString &Folder, const QString &Name);
    void ProgEnd();
    // Places HtPanel1 beside the chart by UserMpPos (the splitter between them).
    void MainLayoutResize();
    // SelMode 0 reports, 1 choosing the user chart script.
    void ProgListFrameShow(int SelMode);
    void ProgListFrameClose();
    // The folders the report list shows and leaves out.
    static QStringList ProgListFolders();
    static QStringList ProgListExcluded();
    // The user chart index of the current school.
    int UserViewIndex() const;
    void OnVadMpClick(QObject *Sender);
    void SKSeatTowardShow();
    void SysOpFrameShow();
    void ListViewFrameShow();
    void RemindShow();
    void RemindPathResize();
    void RemindRectangleClick();
    // Adds the quick chart's record under the person picked in the records screen.
    void BirDBFrameShow();
    void BirDBFrameClose(bool Ok, qint64 SelKey, const QString &SelName);
    // The date dialog on a copy of the record date (tag 10) or the flow date (11).
    void InputDateFrameShow(int Tag);
    std::unique_ptr<TInputDateFrame> InputDateFrame;
    // The chart (or the user chart's page) as a picture; charts at 300 dpi.
    QImage GetMpBitmap();
    void SaveMp();
    // "PrintMpDlg", then the picture to the printer.
    void PrintMp();
    // Picks the file SaveMp writes; unset: the save dialog.
    std::function<QString()> AskSaveFile;
    std::unique_ptr<TMessageDlgFrame> MessageDlgFrame;
    int RemindID = 0;
    QString ProgCaption;
    QString ProgPageName; // in TempFolder()
    std::unique_ptr<TVadProg> VadProg1;
    std::unique_ptr<THtmlViewFrame> HtmlViewFrame;
    std::unique_ptr<TProgListFrame> ProgListFrame;
    std::unique_ptr<TList2Frame> List2Frame;
    std::unique_ptr<TListViewFrame> ListViewFrame;
    std::unique_ptr<TVadFrame> SysOpFrame;
    std::unique_ptr<TVadFrame> BirDBFrame_;
    QSplitter *Splitter1 = nullptr;
    TMpRemindOverlay *RemindRectangle = nullptr;

    // Answers "SaveHouseDlg": mrYes, mrNo or mrCancel; unset: the question dialog.
    std::function<int(const QString &Text)> AskSave;

    bool isO = false;
    bool HouseDataModify = false;
    TVadControl *NowMp = nullptr;
    TVadControl *FreeMp = nullptr;

    QWidget *TopToolBar = nullptr;
    QPushButton *DocButton = nullptr;
    std::vector<QToolButton *> SchoolButtons;
    QWidget *MpLayout = nullptr;
    QLabel *TowardText = nullptr;
    QLabel *SeatText = nullptr;
    QTextBrowser *HtPanel1 = nullptr;
    QWidget *HouseToolLayout = nullptr;
    QToolButton *HouseDataSB = nullptr, *UserBJSB = nullptr, *MyBJDivinSB = nullptr, *Inter60SB = nullptr,
                *YunSB = nullptr, *SKSeatTowardSB = nullptr, *FlowSB = nullptr, *AngleSB = nullptr,
                *SaveSB = nullptr, *UserMpPosSB = nullptr, *ShowCrossSB = nullptr, *FocusShowSB = nullptr,
                *DecAngleSB = nullptr, *IncAngleSB = nullptr;
    QComboBox *UserBJCB = nullptr;
    QComboBox *MyBJDivinCB = nullptr;
    QComboBox *MemoCB = nullptr;
    QComboBox *SeatCB = nullptr;
    QTimer *FreeMpTimer = nullptr;
    TDateAdjFrame *DateAdjFrame = nullptr;
    std::unique_ptr<TMemoFrame> MemoFrame;
    std::unique_ptr<TMenuFrame> MenuFrame;
    std::unique_ptr<THouseBirFrame> HouseBirFrame;
    std::unique_ptr<THouseDataFrame> HouseDataFrame;
    std::unique_ptr<THouseDrawFrame> HouseDrawFrame;
    std::unique_ptr<TCompassFrame> CompassFrame;
    std::unique_ptr<TMessageBoxFrame> MessageBoxFrame;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void BuildWidgets();
    void BuildExtras();
    int FProgListSelMode = 0;
    TVadControl *CreateMp();
    void LayoutAngleLines();
    void MessageBoxShow(const QString &Key);
    bool FForegroundInstalled = false;
    bool NowEdit = false;
};
