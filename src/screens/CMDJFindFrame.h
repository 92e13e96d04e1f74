#pragma once
// The Qi Men search: moments of a range of days whose Qi Men charts satisfy
// the criteria picked from button grids. The search runs on a worker over a
// private copy of the Qi Men engine; hits reach the screen by queued calls to
// a context object that closing drops. The criteria sit in a pane beside the
// hits and the hit's chart page; on narrow frames the pane is a drawer.
#include "almanac/screens/DateFindFrame.h"
#include "screens/CMDJFind.h"

#include <QtCore/QPointF>
#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

class TCMDJFindFrame : public TDateFindFrame {
public:
    // The criterion groups in the order of their expanders.
    enum TGroup { gCMDJType, gSeat8, gHourDG, gDayTG, gHourTG, gCMDJDoor, gCMDJStar9, gCMDJGod8, gSpaceDie,
                  gCMDJLayout, gNotCMDJLayout, gTP, gDP, GroupCount };

    TCMDJFindFrame();
    ~TCMDJFindFrame() override;

    void ShowFrame(const QString &Caption1, const TNotify &DoClose1);
    void Close() override;
    // Back and Escape act as the back button: result mode off, else close.
    void FrameKeyUp(int &Key, QChar &KeyChar, Qt::KeyboardModifiers Shift) override;
    void Reset();
    void FindButtonClick();
    void Find();
    void TodayButtonClick(bool ByUser);
    void IncMonthButtonClick(bool Inc);
    void DefButtonClick();
    void ShowDateRange() override;
    void SetFindType(bool On) override;
    // Leaves result mode with the criteria in view.
    void FindStop() override;
    void DateListShare_Execute();
    void DateListViewItemClick(QListWidgetItem *Item);
    // Picks and the summary from the buttons, as "搜尋" reads them.
    TCMDJFindOp ReadOp() const;
    QString Summary() const;
    bool Picked(int Group, int Value) const;
    void SetPicked(int Group, int Value, bool On);
    // The button of a value in a group (its tag is the value).
    QPushButton *Button(int Group, int Value) const;
    static QString HitLine1(const TCMDJFindHit &H);
    static QString HitLine2(const TCMDJFindHit &H);

    QString DateFindStrB;
    QPointF DownPos;
    float DownPosY = 0;
    TCMDJFindOp FindOp; // read at the last "搜尋"
    // Shows a hit on the embedded divination page, on the hit's chart kind;
    // the page's owner sets it. The shared record date holds the hit's moment.
    std::function<void(int Kind, double DateTime)> ShowHitPage;
    // Places the page that shows hits in the main column, under the chart tool
    // bar; its back button opens the drawer from now on. Redraw draws it again
    // for the record's moment (after the drawer has slid away).
    void EmbedPage(TVadFrame *Page, std::function<void()> Redraw);
    // The criteria pane's width.
    static constexpr int DrawerWidth = 250;

    QPushButton *FindStopButton = nullptr, *DefButton = nullptr;
    QScrollArea *CriteriaScroll = nullptr;
    std::array<QToolButton *, GroupCount> Expander{};
    std::array<QWidget *, GroupCount> GroupBody{};
    std::array<std::vector<QPushButton *>, GroupCount> Buttons;
    QCheckBox *CMDJTypeAndOrSwitch = nullptr, *Seat8AndOrSwitch = nullptr;
    QLabel *MsgMemo = nullptr;
    QWidget *MainLayout = nullptr; // the hits and their page
    QWidget *ToolBar1 = nullptr;   // over the page area until a hit is shown
    QVBoxLayout *MainBox = nullptr;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void buildGroups(QWidget *Box);
    void addHit(const TCMDJFindHit &H);
    void paint(int Group, int Value);
    void DrawFoundPage() override;

    std::array<std::vector<bool>, GroupCount> FPicked;
    bool FFirstShow = true;
    std::function<void()> FRedrawHitPage;
};
