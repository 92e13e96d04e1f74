#pragma once
// The Zi Wei search: moments of a range of days, in double hours, whose Zi Wei
// chart satisfies a condition of the report script language, either as flow
// moments of the current person or as birth moments. The search runs on a
// worker over a private copy of the natal engine; hits reach the screen by
// queued calls to a context object that closing drops. A tapped hit shows its
// Zi Wei chart on an embedded natal page beside the search pane, which becomes
// a drawer on narrow frames.
#include "almanac/screens/DateFindFrame.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class TMemoFrame;
class TMpFateFrame;
class TProgGvFrame;
struct TGvFindHit;

class TGvFindFrame : public TDateFindFrame {
public:
    TGvFindFrame();
    ~TGvFindFrame() override;

    void ShowFrame(const QString &Caption1, const TNotify &DoClose1);
    void Close() override;
    // Back and Escape act as the back button: result mode off, else close.
    void FrameKeyUp(int &Key, QChar &KeyChar, Qt::KeyboardModifiers Shift) override;
    void FindButtonClick();
    void FindGv();
    void TodayButtonClick(bool ByUser);
    void IncMonthButtonClick(bool Inc);
    void DefButtonClick();
    void ShowDateRange() override;
    void FindModeRB0Change();
    void SetFindType(bool On) override;
    void SetProg();
    void AddProgAndButtonClick(int AddProgType1);
    void AddParenButtonClick(bool Not);
    void ClearProgButtonClick();
    void EditProgButtonClick();
    void DateListShare_Execute();
    void DateListViewItemClick(QListWidgetItem *Item);
    // The two text lines of a hit as the list and the copy show them.
    static QString HitLine1(const TGvFindHit &H);
    static QString HitLine2(const TGvFindHit &H);

    int FindMode = 0;
    QString FindProg[2];
    int AddProgType = 1;
    QString DateFindStrB;
    // The search pane's width.
    static constexpr int DrawerWidth = 250;

    QPushButton *FindStopButton = nullptr, *DefButton = nullptr;
    QWidget *FindModeLayout = nullptr, *FindModeLayout1 = nullptr;
    QRadioButton *FindModeRB0 = nullptr, *FindModeRB1 = nullptr;
    QPushButton *AddProgAndButton = nullptr, *AddProgOrButton = nullptr;
    QLabel *ProgMemo = nullptr;
    QPushButton *ClearProgButton = nullptr, *EditProgButton = nullptr, *AddNotButton = nullptr,
                *AddParenButton = nullptr;
    QLabel *MsgMemo = nullptr;
    QWidget *MainLayout = nullptr;
    QWidget *ToolBar1 = nullptr;      // over the page area until a hit is shown
    // The natal page of the hits (GvFindType 1 flow, 2 birthday), made on the
    // first; its back button opens the drawer.
    TMpFateFrame *MpFateFrame_ = nullptr;
    TProgGvFrame *ProgGvFrame = nullptr;
    TMemoFrame *MemoFrame = nullptr;

private:
    void addHit(const TGvFindHit &H);
    // Draws the page for the engine's moment, as entered (no zone conversion).
    void DrawFoundPage() override;
    QVBoxLayout *MainBox = nullptr;
};
