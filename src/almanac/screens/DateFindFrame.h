#pragma once
// The base of the searches over a range of days (good days, Qi Men, Zi Wei):
// the range and its buttons, the search's worker under the progress overlay,
// and the list of what it found with its copy button. Result mode shows the
// list in place of the criteria; the back button leaves it first. The
// criteria may sit in a pane that becomes a drawer over the page on narrow frames.
#include "ui/ToolFrame.h"

#include <QtGui/QRgb>
#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <thread>

class QHBoxLayout;
class QLabel;
class QPropertyAnimation;
class TBackRectangle;
class QListWidget;
class QPushButton;
class TInputDateFrame;
class TProgressFrame;
class TVadDate;

class TDateFindFrame : public TVadToolFrame {
public:
    TDateFindFrame(float DesignWidth, float DesignHeight);
    // Stops and waits for a running search.
    ~TDateFindFrame() override;

    // One end of the range through the date dialog.
    void EditDate(bool Start);
    virtual void ShowDateRange() = 0;
    virtual bool Searching() const { return FThread.joinable(); }
    // Blocks until a running search has ended (closing, tests).
    void WaitSearch();
    bool ResultMode() const { return FResultMode; }
    virtual void SetFindType(bool On) = 0;
    // Leaves result mode, unless a search runs.
    virtual void FindStop();
    // The back button: result mode off, else close.
    virtual void CancelAction();

    std::unique_ptr<TVadDate> StartDate, EndDate;
    QPushButton *FindButton = nullptr;
    QWidget *DateRangePanel = nullptr;
    QPushButton *StartDateButton = nullptr, *EndDateButton = nullptr, *TodayButton = nullptr,
                *DecMonthButton = nullptr, *IncMonthButton = nullptr;
    QWidget *DateListLayout = nullptr;
    QListWidget *DateListView = nullptr;
    QPushButton *DateListShareSB = nullptr;
    TProgressFrame *ProgressFrame = nullptr;
    TInputDateFrame *InputDateFrame = nullptr;
    std::atomic<bool> ProgressStop{false};

    // The search controls' pane (MakeDrawer): a drawer over the page while it is
    // wider than half the frame, otherwise a panel beside it. Hiding the drawer
    // slides it out, then DrawerHidden runs.
    bool DrawerMode() const { return FDrawerMode; }
    bool DrawerShown() const { return FDrawerShown; }
    void ShowDrawer();
    void HideDrawer();
    void FrameResize() override;
    QWidget *MultiView1 = nullptr;         // the search controls' pane
    TBackRectangle *DrawerShade = nullptr; // under the open drawer; a tap closes it
    QPushButton *FindButton1 = nullptr;    // opens the drawer (MakePageBar)

    static QPushButton *NamedButton(QWidget *Parent, const QString &Text, const char *Name);

protected:
    // "搜尋" and the stop button (hidden) on the top bar in place of OK.
    QPushButton *AddFindButtons(const char *StopName);
    // The range panel and its buttons, not yet laid out: each frame orders them.
    void MakeRangeButtons(QWidget *Parent);
    // Lays the panel out in this order, which the buttons' tab order follows.
    QHBoxLayout *LayRange(std::initializer_list<QWidget *> Widgets);
    // Today and 30 days on; a month on (from the end) or back, keeping 30 days.
    void SetRangeToday();
    void StepMonth(bool Inc);
    // Start after end is swapped; then the range is shown.
    void OrderRange();
    // An end of the range as its button shows it (the entered day, short format).
    static QString RangeDateText(const TVadDate &D);
    // The hidden result area: memo, list, copy button. Gives the memo.
    QLabel *MakeDateList(QWidget *Parent, const char *MemoName);
    // Range and list locked, list emptied, the progress overlay over Min..Max;
    // closing the overlay sets the stop flag.
    void BeginSearch(int Min, int Max);
    // Starts Work on the worker; its queued calls go to SearchContext(), which
    // StopSearch drops with whatever the worker still queued.
    void StartWorker(std::function<void()> Work);
    QObject *SearchContext();
    void StopSearch();
    // Closing during a search: the overlay closed, the worker stopped with
    // what it queued, the range unlocked.
    void AbandonSearch();
    // On the main thread when the worker has ended: the overlay closed unless
    // the user closed it, the list shown from the top, "not found" when empty.
    void EndSearch();
    void CopyDateList(const QString &Text, QRgb ToastColor, QWidget *ToastParent = nullptr);
    // Back and Escape as the back button (CancelAction), for FrameKeyUp.
    void BackKey(int &Key);
    // Pane goes first into Body, a row of ClientLayout; Width is the drawer's.
    void MakeDrawer(QWidget *Pane, QHBoxLayout *Body, int Width);
    // The bar over the page area until a found page shows: FindButton1 and
    // Title (a label named CaptionLabel1).
    QWidget *MakePageBar(QWidget *Parent, const QString &Title);
    // A found page's back button opens the drawer from now on, as FindButton1.
    void UseAsDrawerButton(QPushButton *Button);
    // Page shows the tapped hits from now on; its back button opens the drawer.
    void UseFoundPage(TVadFrame *Page);
    // Only one of FindButton1 and the found page's back button, in drawer mode only.
    void ShowMasterButton();
    // Draws the found page again for the moment it shows.
    virtual void DrawFoundPage() {}
    // Runs Draw with found moments taken as entered (no zone conversion).
    static void DrawAsEntered(const std::function<void()> &Draw);
    // The drawer has slid out (or docking cut its slide short): the found page
    // is drawn again.
    virtual void DrawerHidden();
    // The pane switched between drawer and panel.
    virtual void DrawerModeChanged() { ShowMasterButton(); }
    void UpdateDrawerMode();
    void PlaceDrawer();
    // The drawer shown in place, without sliding (drawer mode only).
    void OpenDrawerAtOnce();
    bool eventFilter(QObject *Watched, QEvent *Event) override;

    bool FResultMode = false;
    TVadFrame *FFoundPage = nullptr;

private:
    QHBoxLayout *FBodyBox = nullptr;
    QPropertyAnimation *FDrawerAnim = nullptr;
    int FDrawerWidth = 0;
    bool FDrawerMode = false;
    bool FDrawerShown = true;
    std::thread FThread;
    QObject *FContext = nullptr;
};
