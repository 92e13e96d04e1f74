#pragma once
// The runner's side of the input command 輸入 and the menu command 選單:
// one TProgInput registers on one runner as its input handler, owns the
// dialog frames of that runner, shows them over the frame host, suspends the
// run at the waiting item and resumes it from the dialog's OK or cancel.
// It also serves the runner's message box and overwrite question.
#include "script/runner/ProgHost.h"
#include "ui/ToolFrame.h"
#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <array>
#include <functional>
#include <memory>

class QPushButton;
class TDidIriz;
class TSysOp;
class TVadDate;
class TInputCompassFrame;
class TInputDivinFrame;
class TInputFGFrame;
class TInputFlowFrame;
class TInputListFrame;
class TInputMemoFrame;
class TInputMenuFrame;

enum class TInputType { None, FG, Compass, Memo, MemoList, Divin, Flow, Month, DateRange, MenuOld, Menu, Menu1 };

// The month picker and the date-range dialog are built beside this unit;
// the runner reaches them through these bases.
class TInputMonthBase : public TVadToolFrame {
public:
    using TVadToolFrame::TVadToolFrame;
    // DateType1 0 lunar, 1 solar: the calendar of the numbers and of the answer.
    virtual void Init(const QString &Caption1, int DateType1, int Year1, int Month1, int Day1, int Hour1,
                      int EMonth1) = 0;
    // The picked date, read on OK.
    virtual const TVadDate &PickedDate() const = 0;
    int DateType = 0;
};

class TInputDateRangeBase : public TVadToolFrame {
public:
    using TVadToolFrame::TVadToolFrame;
    // InputType1: 0 lunar, 1 solar, 2 lunar with hours, 3 solar with hours; D1, D2 day numbers.
    virtual void Init(const QString &Caption1, int InputType1, double D1, double D2) = 0;
    // Puts the earlier date first.
    virtual void SwapDate() = 0;
    virtual double Date1() const = 0;
    virtual double Date2() const = 0;
    // 0 lunar, 1 solar.
    virtual int GetDateType() const = 0;
};

// The name of the file that keeps the entries of the menu Name of the script
// at Script: each user's own, in that user's documents folder, never beside
// the script, whose folder every user of the program shares. One plain name
// (the table's "Menu_*.mnu"): the script's name without its extension, "_"
// and Name, then a digest of which script (its path in the program's script
// folder, else its whole path) and Name, so that scripts of the same name in
// different folders keep their own; a name too long for the disk is
// shortened before the digest. Name holds no separator.
QString ScriptMenuFileName(const QString &Script, const QString &Name);

class TProgInput : public TProgInputHandler {
public:
    // Registers on Prog; Root null: the global root object at each use. The
    // handler must not outlive the runner.
    explicit TProgInput(TVadProg &Prog, TDidIriz *Root = nullptr);
    ~TProgInput() override;
    TProgInput(const TProgInput &) = delete;
    TProgInput &operator=(const TProgInput &) = delete;

    double RunInput(TVadProg &Prog, int Cmd, TVadXMLItem *Node, const QString &ProgStr) override;
    void ShowMessage(TVadProg &Prog, const QString &Text) override;
    bool ConfirmOverwrite(TVadProg &Prog, const QString &Question) override;
    void HideInput(TVadProg &Prog) override;

    bool NowInput() const;
    TVadProg &Prog() { return FProg; }

    // ---- showing ----
    void InputFrameShow(TVadFrame *InputFrame1);
    void InputFrameHide(TVadFrame *InputFrame1);
    void SetInputOkCancel(QPushButton *OkButton, QPushButton *CancelButton);
    void InputFG(const QString &Caption1, int FGInputType1, int FG1);
    void InputCompass(const QString &Caption1, double Angle1, const QString &FileName);
    void InputMemo(const QString &Caption1, const QString &Str);
    void InputDivin(const QString &Caption1, int UpDivin, int DownDivin, int Divin);
    void InputFlow(const QString &Caption1, int InputType1);
    void InputMonth(const QString &Caption1, int DateType1, int Year1, int Month1, int Day1, int Hour1, int EMonth1);
    void InputDateRange(const QString &Caption1, int InputType1, double D1, double D2);
    void InputMenu(const QString &Caption1);
    void InputList(const QString &Caption1, const QStringList &MenuAry, int MenuIndex);
    // The dialog's answers into the variables, then the run resumes.
    void Input_Ok();
    void Input_Cancel();
    // The frame now shown; null when none.
    TVadFrame *OpenFrame() const { return FOpenFrame; }

    // ---- state ----
    QWidget *InputShowHideObj_ = nullptr; // hidden while a dialog shows
    TInputType InputType = TInputType::None;
    std::array<QString, 5> InputSetVar;
    QList<TVadFrame *> InputFrameList;
    QFont MenuTitleFont, MenuItemFont;
    QColor MenuTitleFontColor = Qt::black, MenuItemFontColor = Qt::black;
    // The options the flow-range dialog edits; null: the root object's.
    TSysOp *FlowOp = nullptr;

    QPointer<TInputFGFrame> InputFGFrame;
    QPointer<TInputCompassFrame> InputCompassFrame;
    QPointer<TInputMemoFrame> InputMemoFrame;
    QPointer<TInputDivinFrame> InputDivinFrame;
    QPointer<TInputFlowFrame> InputFlowFrame;
    QPointer<TInputMonthBase> InputMonthFrame;
    QPointer<TInputDateRangeBase> InputDateRangeFrame;
    QPointer<TInputMenuFrame> InputMenuFrame;
    QPointer<TInputListFrame> InputListFrame;
    // Makers of the date dialogs (the month picker and the range dialog by
    // default); without one those kinds do nothing.
    std::function<TInputMonthBase *()> CreateMonthFrame;
    std::function<TInputDateRangeBase *()> CreateDateRangeFrame;

    // The menu file of Name for the script loaded (ScriptMenuFileName), in
    // the user's documents folder; empty without a name, for a script not
    // loaded from a file, and (with a warning) for a name with a separator,
    // ".." or a null character.
    QString MenuFileName(const QString &Name);

private:
    double DoInput(TVadXMLItem *Node, const QString &ProgStr);
    double DoMenu(TVadXMLItem *Node, const QString &ProgStr);
    void DoMenuOld(const QString &Caption, const QString &AryName, const QStringList &Items);
    void EnsureMenuFrame();
    TSysOp &sysOp();
    TDidIriz *root() const;
    QString evalText(const QString &Expr);
    // The variable as an integer / number / text; Def when undefined or not a number.
    qint64 varInt(const QString &Name, qint64 Def);
    double varFloat(const QString &Name, double Def);
    bool varText(const QString &Name, QString &Text);
    void setNumber(const QString &Name, double Value);
    void setInt(const QString &Name, qint64 Value);
    void resume(double Result);

    TVadProg &FProg;
    TDidIriz *FRoot;
    QPointer<TVadFrame> FOpenFrame;
    std::unique_ptr<TSysOp> FOwnOp;
};
