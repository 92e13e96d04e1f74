#pragma once
// The good-day search (選吉探日): ticked activities, all or any of them,
// weekdays and a date range; optionally the birth years of the people
// taking part and a house seat. The search runs on a worker with the
// almanac engine; the list of days (and hours) it finds opens the daily page.
#include "almanac/screens/DateFindFrame.h"
#include "engines/selday/SeldayFind.h"

#include <functional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTextBrowser;
class QTextEdit;
class TSeldayFrame;
class TVadSelday;

class TSeldayFindFrame : public TDateFindFrame {
public:
    // Engine: the root object's almanac engine when null.
    explicit TSeldayFindFrame(TVadSelday *Selday1 = nullptr);

    // The search controls' drawer.
    static constexpr int DrawerWidth = 360;
    // Result item heights, with and without the verification lines.
    static constexpr int ItemHeightTest = 50;
    static constexpr int ItemHeight = 40;

    void ShowFrame(const QString &Caption1, const TNotify &DoClose1);
    void Close() override;
    void CancelAction() override;

    void TodayAction(bool ByUser);
    void IncMonthAction();
    void DecMonthAction();
    void FindButtonClick();
    // Orders and shows the range; in result mode also starts the search.
    void FindSelday();
    void SetFindType(bool On) override;
    void FindStop() override;
    void ShowSelUse();
    void ShowSelYear();
    void OpToForm();
    // The seat in degrees (0 = north); SetUse ticks the seat.
    void SetAngle(float Angle1, bool SetUse);
    // Seat menu entry 0..4.
    void SeatMenuAction(int Entry);
    void SeatCBChange(int Index);
    void DateListItemClick(QListWidgetItem *Item);
    void CopyAction();
    // Hands the result text to the share sheet, when a higher layer gave one.
    void ShareAction();
    // An activity's explanation (the tap on its accessory, or a double click).
    void SelUseAccessoryClick(QListWidgetItem *Item);
    // Where an activity item's accessory is, in the list's viewport; empty for headers.
    QRect SelUseAccessoryRect(QListWidgetItem *Item) const;
    // Until the found days are listed.
    bool Searching() const override { return FSearching; }

    TVadSelday *Selday() const;

    // Components.
    QPushButton *SelUseButton = nullptr;
    QTabWidget *SeldayTabControl = nullptr;
    QWidget *SelUseTab = nullptr;
    QWidget *MultiTab = nullptr;
    QLabel *SelMemo = nullptr;
    QRadioButton *AndOrRB0 = nullptr;
    QRadioButton *AndOrRB1 = nullptr;
    QListWidget *WeekListView = nullptr;
    QListWidget *SelUseListView = nullptr;
    QPushButton *UnSelAllButton = nullptr;
    QLabel *MultiMemo = nullptr;
    QListWidget *YearListView = nullptr;
    QPushButton *MultiUnSelAllButton = nullptr;
    QCheckBox *TestChk = nullptr;
    QCheckBox *AngleChk = nullptr;
    QPushButton *AngleSB = nullptr;
    QComboBox *SeatCB = nullptr;
    QCheckBox *NoAfternoonChk = nullptr;
    QCheckBox *NoSueyPohChk = nullptr;
    QWidget *MultiDocLayout = nullptr;
    QTextBrowser *HtPanel1 = nullptr;
    QPushButton *MultiStartButton = nullptr;
    QLabel *SelMemo1 = nullptr;
    QAction *ShowShareSheetAction1 = nullptr;
    QWidget *SeldayLayout = nullptr;
    QWidget *ToolBar1 = nullptr;            // above the page area until a page is shown
    QLabel *CaptionLabel1 = nullptr;
    TSeldayFrame *SeldayFrame = nullptr;   // the embedded daily page, made on first tap

    int SelAll = 0;
    std::vector<int> SelUseNo;
    QString TestStr;
    QStringList DateFindStrB;
    bool NowEdit = false;
    float SeatAngle = 0;
    std::vector<int> UserYear, UserFG;
    int UserFGCount = 0;
    int DateListItemHeight = ItemHeight;
    int HouseSeat4 = -1, HouseSeat8 = -1, HouseSeat12 = -1, HouseSeat24 = -1, HouseSeat120 = -1;
    // Without system options: the help page's flag and the Republic years.
    bool LastMultiDocShow = true;
    bool TaiwanYear = false;
    // The share sheet, a platform service the tests answer.
    std::function<void(const QString &Text)> ShareSheet;

private:
    void BuildSelUseTab();
    void BuildMultiTab();
    void FillLists();
    void FillYearList();
    void ShowDateRange() override;
    void SearchDone(TSeldayFindResult Result);
    void ShowMultiDoc();
    bool taiwanYear() const;
    bool multiDocShow() const;
    void setMultiDocShow(bool Value);
    TSeldayFindOp MakeOp() const;
    void DrawerHidden() override;
    void DrawerModeChanged() override;
    // The page area: the found day's page, or the tool bar with the drawer's button.
    void ShowPageArea(bool PageShown);
    void ShowFoundPage(bool Show1);
    void RestoreMasterButton();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    bool FPageShown = false;

    TVadSelday *Selday_ = nullptr;
    bool FSearching = false;
    bool FListsFilled = false;
    bool FSeatList24 = false;
};
