#pragma once
// The Zi Wei search: moments of a range of days, in double hours, whose Zi Wei
// chart satisfies a condition of the report script language, either as flow
// moments of the current person or as birth moments. The search runs on a
// worker over a private copy of the natal engine; hits reach the screen by
// queued calls to a context object that closing drops.
#include "ui/ToolFrame.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TInputDateFrame;
class TMemoFrame;
class TProgGvFrame;
class TProgressFrame;
class TVadDate;
struct TGvFindHit;

class TGvFindFrame : public TVadToolFrame {
public:
    TGvFindFrame();
    ~TGvFindFrame() override;

    void ShowFrame(const QString &Caption1, const TNotify &DoClose1);
    void Close() override;
    // Back and Escape act as the back button: result mode off, else close.
    void FrameKeyUp(int &Key, QChar &KeyChar, Qt::KeyboardModifiers Shift) override;
    void FindButtonClick();
    void FindGv();
    void FindStopButtonClick();
    void CancelAction();
    void TodayButtonClick(bool ByUser);
    void IncMonthButtonClick(bool Inc);
    void DefButtonClick();
    void EditDate(bool Start);
    void ShowDateRange();
    void FindModeRB0Change();
    void SetFindType(bool On);
    void SetProg();
    void AddProgAndButtonClick(int AddProgType1);
    void AddParenButtonClick(bool Not);
    void ClearProgButtonClick();
    void EditProgButtonClick();
    void DateListShare_Execute();
    void DateListViewItemClick(QListWidgetItem *Item);
    // Blocks until a running search has ended (closing, tests).
    void WaitSearch();
    bool Searching() const { return FThread.joinable(); }
    bool ResultMode() const { return FResultMode; }
    // The two text lines of a hit as the list and the copy show them.
    static QString HitLine1(const TGvFindHit &H);
    static QString HitLine2(const TGvFindHit &H);

    std::unique_ptr<TVadDate> StartDate, EndDate;
    int FindMode = 0;
    QString FindProg[2];
    int AddProgType = 1;
    QString DateFindStrB;
    std::atomic<bool> ProgressStop{false};
    // Shows a hit on the embedded natal page: GvFindType 1 flow, 2 birthday;
    // the page's owner sets it. The engine already holds the hit's moment.
    std::function<void(int GvFindType, double DateTime)> ShowHitPage;

    QPushButton *FindButton = nullptr, *FindStopButton = nullptr;
    QWidget *DateRangePanel = nullptr;
    QPushButton *DecMonthButton = nullptr, *IncMonthButton = nullptr, *StartDateButton = nullptr,
                *EndDateButton = nullptr, *TodayButton = nullptr, *DefButton = nullptr;
    QWidget *FindModeLayout = nullptr, *FindModeLayout1 = nullptr;
    QRadioButton *FindModeRB0 = nullptr, *FindModeRB1 = nullptr;
    QPushButton *AddProgAndButton = nullptr, *AddProgOrButton = nullptr;
    QLabel *ProgMemo = nullptr;
    QPushButton *ClearProgButton = nullptr, *EditProgButton = nullptr, *AddNotButton = nullptr,
                *AddParenButton = nullptr;
    QWidget *DateListLayout = nullptr;
    QLabel *MsgMemo = nullptr;
    QListWidget *DateListView = nullptr;
    QPushButton *DateListShareSB = nullptr;
    QWidget *ToolBar1 = nullptr;
    TProgGvFrame *ProgGvFrame = nullptr;
    TMemoFrame *MemoFrame = nullptr;
    TProgressFrame *ProgressFrame = nullptr;
    TInputDateFrame *InputDateFrame = nullptr;

private:
    void addHit(const TGvFindHit &H);
    void searchDone();
    void dropContext();

    bool FResultMode = false;
    int FHitCount = 0;
    std::thread FThread;
    QObject *FContext = nullptr; // receives the worker's queued calls
};
