/*
 * Carries out a script's input and menu commands. RunInput splits the command text and either asks
 * at once and returns the answer, or lays a frame over the host and suspends the run. Input_Ok or
 * Input_Cancel then closes the frame, writes the answer into script variables and resumes the run.
 * Between the two halves the state lives in InputType (which dialog waits), FOpenFrame (the frame
 * shown) and InputSetVar (the variables to fill), so these must be set before the suspension and
 * read before the resumption.
 */
#include "script/dialogs/ProgInput.h"
#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "rules/FateConsts.h"
#include "rules/FateFunc.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Func.h"
#include "foundation/FuncBas.h"
#include "foundation/Lang.h"
#include "foundation/ProgramNames.h"
#include "foundation/Public.h"
#include "foundation/VadConvert.h"
#include "script/dialogs/InputCompass.h"
#include "script/dialogs/InputDateRange.h"
#include "script/dialogs/InputDivin.h"
#include "script/dialogs/InputFG.h"
#include "script/dialogs/InputFlow.h"
#include "script/dialogs/InputList.h"
#include "script/dialogs/InputMemo.h"
#include "script/dialogs/InputMenu.h"
#include "script/dialogs/InputMonth.h"
#include "script/dialogs/ProgArith.h"
#include "script/dialogs/ProgHostVar.h"
#include "script/runner/Prog.h"
#include "script/runner/ProgFilePolicy.h"
#include "ui/DialogHooks.h"
#include "ui/FrameHost.h"
#include "ui/Graphics.h"
#include "ui/InputQueryFrame.h"
#include "ui/VirtualKeyboard.h"
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <climits>
#include <cmath>

namespace {

// Argument counts of the kinds of ProgInput; -n: at least n; 0: never shown.
constexpr int kInputCount[25] = {3, 3, 3, 2, 2, 2, 3, 1, 1, 1, 1, 6, -5, 3, 3, 3, 3, -4, -4, 0, 2, 2, 4, 4, 1};

// DoMenu compares these with positions in ProgMenuStr, so the order must follow that list.
// Positions 13 to 19 have no key here and end in DoMenu's default branch.
enum TMenuKey {
    mkShow = 0, mkClear, mkMenuFont, mkTitleFont, mkItemFont, mkTitle, mkCheck, mkRadio, mkSpin, mkTrack,
    mkText, mkMemo, mkCombo, mkSwitch = 20
};

// Null without a frame host; the dialogs then get no parent widget.
QWidget *dialogParent() { return FrameHost_ ? FrameHost_->FrameParent() : nullptr; }

bool askText(const QString &Caption, const QString &Prompt, QString &Value, bool Password)
{
    // The program's own dialog: the caption over the prompt, above the field.
    const QString text = Caption.isEmpty() ? Prompt : Prompt.isEmpty() ? Caption : Caption + u'\n' + Prompt;
    QString typed;
    const bool ok = RunTypedQuery(text, Value, Password, typed);
    // A cancelled plain prompt leaves Value as it was. A password comes back even then, because
    // DoInput stores it in both cases.
    if (ok || Password)
        Value = typed;
    return ok;
}

QString numberText(double d)
{
    // Whole numbers are written without point or exponent, so 3.0 becomes 3 and 0.1 stays 0.1. The
    // bound of 1e15 is tested before the cast, which keeps it inside qint64.
    if (d == std::trunc(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

// Leading tabs, blanks and no-break spaces of an older menu's item.
int indentLevel(const QString &s)
{
    // Each character counts as one level, a tab no more than a blank.
    int n = 0;
    while (n < s.size() && (s[n] == u'\t' || s[n] == u' ' || s[n] == QChar(0x00A0)))
        ++n;
    return n;
}

// A top-level item and a null pointer both give 0. DoMenuOld compares this depth with the indent
// of the next item's text.
int treeDepth(const QTreeWidgetItem *it)
{
    int d = 0;
    for (const QTreeWidgetItem *p = it ? it->parent() : nullptr; p; p = p->parent())
        ++d;
    return d;
}

QFont scriptFont(double Size)
{
    QFont f;
    f.setPointSizeF(Size);
    return f;
}

} // namespace

// Registers itself as the program's input handler, so Prog must outlive this object: the
// destructor still reads it. The two factories call root() when a frame is first needed, not now,
// and a caller may replace them.
TProgInput::TProgInput(TVadProg &Prog, TDidIriz *Root) : FProg(Prog), FRoot(Root)
{
    MenuTitleFont = scriptFont(22);
    MenuItemFont = scriptFont(18);
    FProg.InputHandler = this;
    EnsureMenuFrame();
    CreateMonthFrame = [this]() -> TInputMonthBase * { return new TInputMonthFrame(root()); };
    CreateDateRangeFrame = [this]() -> TInputDateRangeBase * { return new TInputDateRangeFrame(root()); };
}

TProgInput::~TProgInput()
{
    // Another handler may have taken the place meanwhile; that one is left alone.
    if (FProg.InputHandler == this)
        FProg.InputHandler = nullptr;
    // The key handler kept in the frame has to go back to the host before the frame is deleted
    // below.
    if (FOpenFrame && FrameHost_)
        FrameHost_->SetKeyHandler(FOpenFrame->OnKeyUpTemp);
    // Frames still laid over the host are its children; QPointer knows when Qt freed them.
    delete InputFGFrame.data();
    delete InputCompassFrame.data();
    delete InputMemoFrame.data();
    delete InputDivinFrame.data();
    delete InputFlowFrame.data();
    delete InputMonthFrame.data();
    delete InputDateRangeFrame.data();
    delete InputMenuFrame.data();
    delete InputListFrame.data();
}

// May still be null when neither root exists, so callers test the result.
TDidIriz *TProgInput::root() const { return FRoot ? FRoot : DidIriz1; }

// Picks the options in a fixed order: FlowOp, then the root's, then a default object made on first
// use and kept. Input_Ok calls this again after the flow dialog has been filled in, so the choice
// must not change while that dialog is open.
TSysOp &TProgInput::sysOp()
{
    if (FlowOp)
        return *FlowOp;
    if (TDidIriz *r = root(); r && r->SysOp)
        return *r->SysOp;
    if (!FOwnOp)
        FOwnOp = std::make_unique<TSysOp>();
    return *FOwnOp;
}

bool TProgInput::NowInput() const { return FProg.NowInput(); }

// ---------------------------------------------------------------- handler

double TProgInput::RunInput(TVadProg &Prog, int Cmd, TVadXMLItem *Node, const QString &ProgStr)
{
    Q_UNUSED(Prog);
    // Qt widgets belong to the GUI thread, so a threaded run gets an error in place of a dialog.
    if (FProg.IsThread) {
        FProg.SetNodeError(Node, 13);
        return 0;
    }
    // Argument texts have their character escapes decoded once more before the split.
    const QString s = XMLToStr(ProgStr, true);
    return Cmd == pcMenu ? DoMenu(Node, s) : DoInput(Node, s);
}

void TProgInput::ShowMessage(TVadProg &, const QString &Text) { PlatformShowMessage(dialogParent(), Text); }

bool TProgInput::ConfirmOverwrite(TVadProg &, const QString &Question)
{
    return PlatformConfirm(dialogParent(), Question);
}

void TProgInput::HideInput(TVadProg &)
{
    // Closes the dialog without an answer: no variable is written and the run is not resumed.
    if (FOpenFrame)
        InputFrameHide(FOpenFrame);
}

// ---------------------------------------------------------------- values

QString TProgInput::evalText(const QString &Expr) { return FProg.Parse(Expr).toText(); }

// Gives Def for a variable that is missing, not numeric, not finite or beyond 1e15; the last limit
// keeps the cast inside qint64. Fractions are rounded to the nearest whole number, with halves
// going to the even one by default: 2.5 gives 2 and 3.5 gives 4.
qint64 TProgInput::varInt(const QString &Name, qint64 Def)
{
    TProgValue v;
    double d = 0;
    if (!FProg.ProgGetVar(Name, v, true) || !v.tryFloat(d) || !std::isfinite(d) || std::fabs(d) > 1e15)
        return Def;
    return qint64(std::nearbyint(d));
}

double TProgInput::varFloat(const QString &Name, double Def)
{
    TProgValue v;
    double d = 0;
    if (!FProg.ProgGetVar(Name, v, true) || !v.tryFloat(d))
        return Def;
    return d;
}

// Text is left untouched when the variable does not exist, so callers start with an empty string
// to get an empty default.
bool TProgInput::varText(const QString &Name, QString &Text)
{
    TProgValue v;
    if (!FProg.ProgGetVar(Name, v, true))
        return false;
    Text = v.toText();
    return true;
}

// The value travels as assignment text such as x=2.5, unlike typed text, which goes through
// ProgSetVarText and is never joined to an expression here.
void TProgInput::setNumber(const QString &Name, double Value) { FProg.ProgSetVar(Name + u'=' + numberText(Value)); }

void TProgInput::setInt(const QString &Name, qint64 Value) { FProg.ProgSetVar(Name + u'=' + QString::number(Value)); }

// ---------------------------------------------------------------- 輸入

double TProgInput::DoInput(TVadXMLItem *Node, const QString &ProgStr)
{
    // Only the first equals sign divides the command, so later ones stay in the arguments. The
    // word before it gives the kind, its position in ProgInputStr, which selects the argument
    // count and the branch below.
    const qsizetype eq = ProgStr.indexOf(u'=');
    const QString word = VadTrim(eq < 0 ? ProgStr : ProgStr.left(eq));
    const int kind = int(ProgInputStr.indexOf(word));
    if (eq < 0) {
        if (kind < 0)
            FProg.SetNodeError(Node, 8);
        return 0;
    }
    const QString rest = ProgStr.mid(eq + 1);
    if (VadTrim(rest).isEmpty()) {
        FProg.SetNodeError(Node, 8);
        return 0;
    }
    // kind also indexes kInputCount, whose 25 entries set the upper limit.
    if (kind < 0 || kind >= 25)
        return 0;
    QStringList a = VadSplitProg(rest, QStringLiteral(","), false);
    for (QString &x : a)
        x = VadTrim(x);
    const int need = kInputCount[kind];
    int n = int(a.size());
    // A lunar input without its leap variable takes the leap flag as 0 and writes none back.
    const bool lunarNoLeap = kind == 11 && n == 5;
    // Kind 12 has -5 and takes five or more arguments; kind 11 has 6 but also passes with five;
    // kind 19 has 0 and stops here. A wrong count returns 0 without raising an error.
    if (need == 0 || (need > 0 && n != need && !lunarNoLeap) || (need < 0 && n < -need))
        return 0;

    // These prompts are answered before the command returns.
    if (kind <= 2) {
        // Caption and prompt are evaluated as script, while the third argument stays a bare
        // variable name to be written to.
        const QString caption = evalText(a[0]), prompt = evalText(a[1]), var = a[2];
        QString value;
        // The field opens with the variable's present text, except for a password, which starts
        // empty.
        if (kind != 2)
            varText(var, value);
        const bool ok = askText(caption, prompt, value, kind == 2);
        // Kind 0 reads a number: 2*3 stores 6. A blank answer stores 0, and so does text that
        // cannot be read, with a warning added; both count as answered. Cancel leaves the variable
        // alone.
        if (kind == 0) {
            if (!ok)
                return 0;
            double d = 0;
            if (!VadTrim(value).isEmpty() && !ProgArith(value, d))
                FProg.AddProgWarning(value);
            setNumber(var, d);
            return 1;
        }
        // Typed text is stored as it stands; a password is stored also on cancel.
        if (ok || kind == 2)
            FProg.ProgSetVarText(var, value);
        return ok ? 1 : 0;
    }
    // A plain yes or no question: the answer is the command's result and no variable is written.
    if (kind == 24)
        return PlatformConfirm(dialogParent(), evalText(a[0])) ? 1 : 0;

    // Every other kind suspends the run, which cannot resume inside a loop.
    if (FProg.LoopDepth() > 0) {
        FProg.SetNodeError(Node, 9);
        return 0;
    }
    // Names left from an earlier prompt must go. A lunar date without a leap variable leaves the
    // fifth name empty, and Input_Ok relies on that to skip it.
    InputSetVar = {};
    const QString caption = evalText(a[0]);
    switch (kind) {
    case 3:
    case 4:
    case 5:
        InputSetVar[0] = a[1];
        // Kinds 3, 4 and 5 become types 0, 1 and 2. The value is bounded before it is narrowed to
        // int, so a huge number cannot wrap round.
        InputFG(caption, kind - 3, int(qBound<qint64>(0, varInt(a[1], 0), qint64(1) << 30)));
        break;
    case 6: {
        // Here the variable is the third argument, as the second names the file.
        InputSetVar[0] = a[2];
        // Compass files are read only from the program's readable folders.
        QString file = evalText(a[1]);
        // A refused file is dropped with a warning and the dialog still opens, with an empty name.
        // A path that is no existing file is passed on as it is.
        if (!file.isEmpty()) {
            file = ProgNormalPath(file);
            if (QFileInfo(file).isFile() && !ProgMayRead(file)) {
                FProg.AddProgWarning(file);
                file.clear();
            }
        }
        InputCompass(caption, varFloat(a[2], 0), file);
        break;
    }
    case 7:
    case 8:
    case 9:
    case 10:
        InputFlow(caption, kind - 7);
        break;
    case 11:
    case 12: {
        // Declared outside the if because now may point into it until the end of this case.
        std::unique_ptr<TVadDate> own;
        TVadDate *now = root() ? root()->NowDate.get() : nullptr;
        if (!now) {
            own = std::make_unique<TVadDate>(false, VadNow());
            now = own.get();
        }
        const bool lunar = kind == 11;
        // Lunar with six arguments keeps five names, the last being the leap flag; with five
        // arguments it keeps four. The solar kind always keeps four and ignores further arguments.
        for (int i = 0; i < (lunar ? std::min(5, n - 1) : 4); ++i)
            InputSetVar[size_t(i)] = a[i + 1];
        // Each part falls back by itself: if just the day's variable is unset, the day comes from
        // the current date while year and month come from the script. The accessors ending in an
        // underscore supply the lunar parts.
        const int y = int(varInt(a[1], lunar ? now->Year_() : now->Year()));
        const int m = int(varInt(a[2], lunar ? now->Month_() : now->Month()));
        const int d = int(varInt(a[3], lunar ? now->Day_() : now->Day()));
        const int h = int(varInt(a[4], now->Hour()));
        const int em = lunar && n >= 6 ? int(varInt(a[5], now->EMonth())) : 0;
        InputMonth(caption, lunar ? 0 : 1, y, m, d, h, em);
        break;
    }
    case 13:
    case 14:
    case 15:
    case 16: {
        InputSetVar[0] = a[1];
        InputSetVar[1] = a[2];
        // One reading of the clock serves both defaults, so an unset pair is exactly 30 apart.
        const double now = VadNow();
        InputDateRange(caption, kind - 13, varFloat(a[1], now), varFloat(a[2], now + 30));
        break;
    }
    case 17:
        // The items are passed unevaluated, and DoMenuOld fills InputSetVar and InputType itself.
        DoMenuOld(caption, a[1], a.mid(2));
        break;
    case 18: {
        // The items start at the third argument. An index of -1 is let through, the same value
        // that Input_Cancel stores for this list; an unset variable gives 0.
        InputSetVar[0] = a[1];
        QStringList items;
        for (int i = 2; i < n; ++i)
            items << evalText(a[i]);
        InputList(caption, items, int(qBound<qint64>(-1, varInt(a[1], 0), qint64(1) << 30)));
        break;
    }
    case 20: {
        InputSetVar[0] = a[1];
        QString text;
        varText(a[1], text);
        InputType = TInputType::Memo;
        InputMemo(caption, text);
        break;
    }
    case 21: {
        InputSetVar[0] = a[1];
        QStringList lines;
        // The bare variable holds the last index: with 2, elements [0], [1] and [2] become three
        // lines. A missing element gives an empty line, an unset variable no lines, and reading
        // stops after 100000.
        const qint64 last = varInt(a[1], -1);
        for (qint64 i = 0; i <= last && i < 100000; ++i) {
            QString t;
            varText(a[1] + u'[' + QString::number(i) + u']', t);
            lines << t;
        }
        InputType = TInputType::MemoList;
        InputMemo(caption, lines.join(u'\n'));
        break;
    }
    case 22:
    case 23:
        // Kinds 22 and 23 are handled alike: three names to fill, whose present values, or -1 when
        // unset, start the dialog.
        for (int i = 0; i < 3; ++i)
            InputSetVar[size_t(i)] = a[i + 1];
        InputDivin(caption, int(varInt(a[1], -1)), int(varInt(a[2], -1)), int(varInt(a[3], -1)));
        break;
    default:
        return 0;
    }
    if (!FOpenFrame) {
        // No dialog could be shown (a date dialog not provided): nothing waits.
        FProg.AddProgWarning(ProgCmdStr[pcInput] + u':' + word);
        InputType = TInputType::None;
        return 0;
    }
    // The 0 returned after this is not the user's answer; that reaches the program later through
    // resume.
    FProg.SuspendAt(Node);
    return 0;
}

// ---------------------------------------------------------------- showing

void TProgInput::SetInputOkCancel(QPushButton *OkButton, QPushButton *CancelButton)
{
    // Clears earlier connections first, since InputMenu calls this at each showing of one and the
    // same frame. Without it a second showing would connect the buttons twice and a single click
    // would run Input_Ok twice.
    QObject::disconnect(OkButton, &QPushButton::clicked, nullptr, nullptr);
    QObject::disconnect(CancelButton, &QPushButton::clicked, nullptr, nullptr);
    QObject::connect(OkButton, &QPushButton::clicked, OkButton, [this] { Input_Ok(); });
    QObject::connect(CancelButton, &QPushButton::clicked, CancelButton, [this] { Input_Cancel(); });
}

void TProgInput::InputFrameShow(TVadFrame *InputFrame1)
{
    AniIndicatorHide();
    if (InputShowHideObj_)
        InputShowHideObj_->hide();
    // Set before ShowCommon, because the callback compares its frame with this one.
    FOpenFrame = InputFrame1;
    // Escape reaches the frame's cancel, which closes through DoClose.
    auto *tool = static_cast<TVadToolFrame *>(InputFrame1);
    tool->ShowCommon(QString(), [this](TVadFrame *F) {
        // Once InputFrameHide has cleared FOpenFrame, a late close of the same frame no longer
        // matches, so one dialog is not cancelled after it was answered.
        if (F == FOpenFrame && F->ModalResult == mrCancel)
            Input_Cancel();
    });
    if (!InputFrameList.contains(InputFrame1))
        InputFrameList.append(InputFrame1);
}

// Undoes InputFrameShow and resets InputType, so a caller that still needs the type must copy it
// first. The frame object itself survives, which lets Input_Ok read its fields after hiding it.
// With a null frame the detaching is skipped, but the rest still happens.
void TProgInput::InputFrameHide(TVadFrame *InputFrame1)
{
    HideVirtualKeyboard();
    if (InputShowHideObj_)
        InputShowHideObj_->show();
    if (InputFrame1 && InputFrame1 == FOpenFrame) {
        if (FrameHost_)
            FrameHost_->SetKeyHandler(InputFrame1->OnKeyUpTemp);
        InputFrame1->Detach();
    }
    FOpenFrame = nullptr;
    InputType = TInputType::None;
}

void TProgInput::InputFG(const QString &Caption1, int FGInputType1, int FG1)
{
    InputType = TInputType::FG;
    // Built on first use, then kept and filled anew by Init. Should Qt delete it along with the
    // host, the pointer turns null and the next call builds another, so the buttons are connected
    // right at creation.
    if (!InputFGFrame) {
        InputFGFrame = new TInputFGFrame;
        SetInputOkCancel(InputFGFrame->OkButton, InputFGFrame->CancelButton);
    }
    InputFrameShow(InputFGFrame);
    InputFGFrame->Init(Caption1, FGInputType1, FG1);
}

// Does not set InputType: DoInput chooses Memo or MemoList beforehand, and Input_Ok needs that to
// store either one text or an array of lines.
void TProgInput::InputMemo(const QString &Caption1, const QString &Str)
{
    if (!InputMemoFrame) {
        InputMemoFrame = new TInputMemoFrame;
        SetInputOkCancel(InputMemoFrame->OkButton, InputMemoFrame->CancelButton);
    }
    InputFrameShow(InputMemoFrame);
    InputMemoFrame->Init(Caption1, Str);
}

void TProgInput::InputDivin(const QString &Caption1, int UpDivin, int DownDivin, int Divin)
{
    InputType = TInputType::Divin;
    if (!InputDivinFrame) {
        InputDivinFrame = new TInputDivinFrame;
        SetInputOkCancel(InputDivinFrame->OkButton, InputDivinFrame->CancelButton);
    }
    InputFrameShow(InputDivinFrame);
    InputDivinFrame->Init(Caption1, UpDivin, DownDivin, Divin);
}

void TProgInput::InputFlow(const QString &Caption1, int InputType1)
{
    InputType = TInputType::Flow;
    // A new frame every time: the hidden groups differ by kind. The old one
    // may be inside its own click handler still.
    if (InputFlowFrame) {
        // Taken out of the list at once, since the pointer there would dangle after the delayed
        // deletion.
        InputFrameList.removeAll(InputFlowFrame.data());
        InputFlowFrame->deleteLater();
    }
    InputFlowFrame = new TInputFlowFrame(sysOp(), root() ? root()->NowHourMode() : 0);
    SetInputOkCancel(InputFlowFrame->OkButton, InputFlowFrame->CancelButton);
    InputFrameShow(InputFlowFrame);
    InputFlowFrame->Init(Caption1, InputType1);
}

void TProgInput::InputMonth(const QString &Caption1, int DateType1, int Year1, int Month1, int Day1, int Hour1,
                            int EMonth1)
{
    InputType = TInputType::Month;
    if (!InputMonthFrame) {
        // Returning here leaves FOpenFrame null. DoInput takes that as the sign that nothing was
        // shown, adds a warning and does not suspend the run.
        if (!CreateMonthFrame)
            return;
        InputMonthFrame = CreateMonthFrame();
        if (!InputMonthFrame)
            return;
        SetInputOkCancel(InputMonthFrame->OkButton, InputMonthFrame->CancelButton);
    }
    InputFrameShow(InputMonthFrame);
    InputMonthFrame->Init(Caption1, DateType1, Year1, Month1, Day1, Hour1, EMonth1);
}

void TProgInput::InputDateRange(const QString &Caption1, int InputType1, double D1, double D2)
{
    InputType = TInputType::DateRange;
    // Follows the same pattern as InputMonth, including the early returns when no frame can be
    // made.
    if (!InputDateRangeFrame) {
        if (!CreateDateRangeFrame)
            return;
        InputDateRangeFrame = CreateDateRangeFrame();
        if (!InputDateRangeFrame)
            return;
        SetInputOkCancel(InputDateRangeFrame->OkButton, InputDateRangeFrame->CancelButton);
    }
    InputFrameShow(InputDateRangeFrame);
    InputDateRangeFrame->Init(Caption1, InputType1, D1, D2);
}

// The menu frame also stores the items, which menu commands add long before the menu is shown, so
// it has to exist earlier than the other frames.
void TProgInput::EnsureMenuFrame()
{
    if (!InputMenuFrame)
        InputMenuFrame = new TInputMenuFrame;
}

// The caller sets InputType to Menu or MenuOld before this call. The buttons are connected here
// because EnsureMenuFrame does not do it.
void TProgInput::InputMenu(const QString &Caption1)
{
    EnsureMenuFrame();
    SetInputOkCancel(InputMenuFrame->OkButton, InputMenuFrame->CancelButton);
    InputFrameShow(InputMenuFrame);
    InputMenuFrame->Init(Caption1);
}

void TProgInput::InputList(const QString &Caption1, const QStringList &MenuAry, int MenuIndex)
{
    InputType = TInputType::Menu1;
    if (!InputListFrame) {
        InputListFrame = new TInputListFrame;
        SetInputOkCancel(InputListFrame->OkButton, InputListFrame->CancelButton);
    }
    InputFrameShow(InputListFrame);
    InputListFrame->Init(Caption1, MenuAry, MenuIndex, 0xFFFFFF00);
}

// ---------------------------------------------------------------- answers

void TProgInput::resume(double Result)
{
    // A result of 0 also marks the run as cancelled. Both values are set before ProgRun, which may
    // reach the next input command and overwrite InputType, FOpenFrame and InputSetVar; callers
    // therefore store their answers first and do nothing afterwards.
    FProg.InputParseResult = Result;
    FProg.ProgCancel = Result == 0;
    FProg.ProgRun(true);
}

void TProgInput::Input_Ok()
{
    // A click that arrives while the run is not waiting for input is ignored.
    if (!FProg.NowInput())
        return;
    AniIndicatorShow();
    // Copied now, because InputFrameHide resets InputType and FOpenFrame.
    const TInputType type = InputType;
    TVadFrame *frame = FOpenFrame;
    switch (type) {
    case TInputType::FG: {
        InputFrameHide(frame);
        // A list without a selected row reports a negative number, which counts as row 0.
        const int t = std::max(0, InputFGFrame->StemRow()), d = std::max(0, InputFGFrame->BranchRow());
        // Type 0 stores the stem row, type 1 the branch row, and otherwise the two are joined into
        // one number by TDto60.
        const int v = InputFGFrame->FGInputType == 0 ? t : InputFGFrame->FGInputType == 1 ? d : TDto60(t, d);
        setInt(InputSetVar[0], v);
        break;
    }
    case TInputType::Compass:
        InputFrameHide(frame);
        setNumber(InputSetVar[0], InputCompassFrame->VadCompass1->Angle());
        break;
    case TInputType::Memo: {
        InputFrameHide(frame);
        QString s = InputMemoFrame->TextMemo->toPlainText();
        // Apostrophes become double quotes before the text is stored, so it's is kept as it"s.
        s.replace(u'\'', u'"');
        FProg.ProgSetVarText(InputSetVar[0], s);
        break;
    }
    case TInputType::MemoList: {
        InputFrameHide(frame);
        const QString text = InputMemoFrame->TextMemo->toPlainText();
        // Splitting an empty text would give one empty line; treating it apart makes the last
        // index -1. Two lines fill [0] and [1] and store 1 in the bare variable.
        QStringList lines = text.isEmpty() ? QStringList() : text.split(u'\n');
        for (int i = 0; i < lines.size(); ++i) {
            QString l = lines[i];
            l.replace(u'\'', u'"');
            FProg.ProgSetVarText(InputSetVar[0] + u'[' + QString::number(i) + u']', l);
        }
        setInt(InputSetVar[0], lines.size() - 1);
        break;
    }
    case TInputType::Divin: {
        InputFrameHide(frame);
        // The grid has 8 columns and 8 rows: cell 19 is column 3 of row 2. The column gives the
        // first variable, the row the second, and the whole cell the third.
        const int cell = qBound(0, InputDivinFrame->VadDivinGrid1->DivinIndex, 63);
        const int col = cell % 8, row = cell / 8;
        setInt(InputSetVar[0], Divin8Chg[size_t(col)]);
        setInt(InputSetVar[1], Divin8Chg[size_t(row)]);
        setInt(InputSetVar[2], Divin8x8[size_t(row * 8 + col)]);
        break;
    }
    case TInputType::Flow:
        // The form has to be copied into the options before they are published. The answer goes to
        // the fixed ProgDateRangeStr variables, so InputSetVar plays no part.
        InputFlowFrame->FormToOp();
        InputFrameHide(frame);
        SysOpToDataRange(FProg, sysOp());
        break;
    case TInputType::Month: {
        InputFrameHide(frame);
        const TVadDate &d = InputMonthFrame->PickedDate();
        if (InputMonthFrame->DateType != 0) {
            const int v[4] = {d.Year(), d.Month(), d.Day(), d.Hour()};
            for (int i = 0; i < 4; ++i)
                setInt(InputSetVar[size_t(i)], v[i]);
        } else {
            // The leap value is reduced to 1 or 0, and it is skipped when the script gave no name
            // for it.
            const int v[5] = {d.Year_(), d.Month_(), d.Day_(), d.Hour(), d.EMonth() ? 1 : 0};
            for (int i = 0; i < 5; ++i)
                if (!InputSetVar[size_t(i)].isEmpty())
                    setInt(InputSetVar[size_t(i)], v[i]);
        }
        break;
    }
    case TInputType::DateRange:
        // Runs before Date1 and Date2 are read, so the script receives the dates as SwapDate
        // leaves them.
        InputDateRangeFrame->SwapDate();
        InputFrameHide(frame);
        setNumber(InputSetVar[0], InputDateRangeFrame->Date1());
        setNumber(InputSetVar[1], InputDateRangeFrame->Date2());
        // Besides its two dates, this dialog sets the date type variable that SysOpToDataRange
        // also writes.
        FProg.ProgSetVarText(ProgDateRangeStr[0], DateTypeStr[InputDateRangeFrame->GetDateType() != 0 ? 1 : 0]);
        break;
    case TInputType::MenuOld:
    case TInputType::Menu: {
        TInputMenuFrame &m = *InputMenuFrame;
        // Comes first because the loop and SaveToFile below work on MenuItems, not on the widgets.
        m.GetMenuItems();
        InputFrameHide(frame);
        for (const auto &p : m.MenuItems) {
            const TMenuItemData &d = *p;
            // A value may be a bool or a number; any number other than 0 counts as on.
            const bool on = d.Value.typeId() == QMetaType::Bool ? d.Value.toBool() : d.Value.toDouble() != 0;
            if (type == TInputType::MenuOld) {
                // In the old menu each item writes its own array element: 1 for a box or radio
                // that is on, and 0 otherwise, titles included.
                setInt(d.VarName, (d.StyleID == msCheck1 || d.StyleID == msRadio1) && on ? 1 : 0);
                continue;
            }
            switch (d.StyleID) {
            case msCheck:
            case msRadio:
            case msSwitch:
                setInt(d.VarName, on ? 1 : 0);
                break;
            case msEdit:
            case msMemo:
                FProg.ProgSetVarText(d.VarName, d.Value.toString());
                break;
            case msSpinBox:
            case msTrackBar:
                setNumber(d.VarName, d.Value.toDouble());
                break;
            case msPopupBox:
                setInt(d.VarName, d.Value.toInt());
                break;
            default:
                // Styles without a value, such as titles, store 0 under their name.
                setInt(d.VarName, 0);
                break;
            }
        }
        if (type == TInputType::MenuOld)
            setInt(InputSetVar[0], m.Count() - 1);
        // An empty file name means the entries are not kept. A failed save adds a warning, while
        // the answers already written to the variables stand.
        if (!m.MenuFile.isEmpty() && !m.SaveToFile(DocFolder(), m.MenuFile))
            FProg.AddProgWarning(DocFolder().Shown(m.MenuFile).Words());
        break;
    }
    case TInputType::Menu1:
        InputFrameHide(frame);
        setInt(InputSetVar[0], InputListFrame->MenuIndex());
        break;
    case TInputType::None:
        break;
    }
    // Must stay last, since the resumed script may open its next dialog from inside this call.
    resume(1);
}

// Reached from the cancel button and from a frame closed with mrCancel. Apart from the list, which
// stores -1, the dialogs leave their variables as they were, and menu entries are not saved.
void TProgInput::Input_Cancel()
{
    if (!FProg.NowInput())
        return;
    const TInputType type = InputType;
    InputFrameHide(FOpenFrame);
    if (type == TInputType::Menu1)
        setInt(InputSetVar[0], -1);
    resume(0);
}

// ---------------------------------------------------------------- 選單

QString ScriptMenuFileName(const QString &Script, const QString &Name)
{
    const QFileInfo fi(Script);
    const QString path = QDir::cleanPath(fi.absoluteFilePath());
    // The same script of another copy of the program keeps its entries.
    const QString scripts = ProgPath.isEmpty() ? QString() : QDir::cleanPath(ProgPath) + u'/';
    // With the program in /opt/p, the script /opt/p/s/a.txt counts as s/a.txt. The slash added to
    // the folder keeps /opt/p2 from matching; a script elsewhere uses its full path.
    const QString which = !scripts.isEmpty() && path.startsWith(scripts) ? path.mid(scripts.size()) : path;
    // Twelve hex digits of the hash tell menus apart whose readable parts agree. The line break
    // separates path from name, and MenuFileName has already removed line breaks from the name.
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash((which + u'\n' + Name).toUtf8(), QCryptographicHash::Sha256).toHex().left(12));
    const QString pattern = ProgramFileName(TProgramName::ScriptMenu);
    const auto named = [&](const QString &Readable) { return QString(pattern).replace(u'*', Readable + u'.' + digest); };
    QString readable = fi.completeBaseName() + u'_' + Name;
    // NAME_MAX counts encoded bytes, not characters, so the full name is measured again after each
    // cut. Only the readable part shrinks; the digest stays whole and keeps the name distinct.
    while (!readable.isEmpty() && QFile::encodeName(named(readable)).size() > NAME_MAX) {
        readable.chop(1);
        // A character outside the basic plane takes two units, and cutting the second would leave
        // half of it behind.
        if (!readable.isEmpty() && readable.back().isHighSurrogate())
            readable.chop(1);
    }
    return named(readable);
}

QString TProgInput::MenuFileName(const QString &Name)
{
    QString name = Name;
    name.remove(u'\r');
    name.remove(u'\n');
    // Without a menu name or a script file there is no file name, and Input_Ok then saves nothing.
    if (name.isEmpty() || FProg.PathFile.isEmpty())
        return QString();
    // The name becomes part of a file name, so separators, double dots and null characters are
    // refused with a warning; the menu can still be shown, but its entries are not kept.
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(QStringLiteral("..")) || name.contains(QChar(0))) {
        FProg.AddProgWarning(name);
        return QString();
    }
    return ScriptMenuFileName(FProg.PathFile, name);
}

double TProgInput::DoMenu(TVadXMLItem *Node, const QString &ProgStr)
{
    const qsizetype eq = ProgStr.indexOf(u'=');
    const QString word = VadTrim(eq < 0 ? ProgStr : ProgStr.left(eq));
    const int key = int(ProgMenuStr.indexOf(word));
    if (key < 0)
        return 0;
    EnsureMenuFrame();
    TInputMenuFrame &m = *InputMenuFrame;
    QStringList a;
    if (eq >= 0)
        a = VadSplitProg(ProgStr.mid(eq + 1), QStringLiteral(","), false);
    for (QString &x : a)
        x = VadTrim(x);
    const int n = int(a.size());
    // For the item commands the second argument is the state, with 1 as the default. The show and
    // font commands give that position another meaning and read it again themselves.
    const int state = n >= 2 ? int(FProg.Parse(a[1]).toInt()) : 1;
    // Returns 0.0 so that a case can raise the error and leave in one statement.
    auto syntax = [&](const char *Key) {
        FProg.SetNodeError(Node, 8, Translate(QLatin1String(Key)));
        return 0.0;
    };
    // The variable's present value wins over the default if it converts to the style's type: text,
    // number, rounded index or on/off. It reads a[3], so the argument count must be checked before
    // the call.
    auto value = [&](const QVariant &Def, int Style) -> QVariant {
        TProgValue v;
        if (!FProg.ProgGetVar(a[3], v, true))
            return Def;
        double d = 0;
        switch (Style) {
        case msEdit:
        case msMemo:
            return v.toText();
        case msSpinBox:
        case msTrackBar:
            return v.tryFloat(d) ? QVariant(d) : Def;
        case msPopupBox:
            return v.tryFloat(d) ? QVariant(int(std::nearbyint(d))) : Def;
        default:
            return v.tryFloat(d) ? QVariant(d != 0) : Def;
        }
    };
    // Every item command lays out its first four arguments alike: caption, state, parent,
    // variable. As with value, the count must be checked first.
    auto add = [&](int Style, const QVariant &Def, float Min, float Max, float Inc, const QString &Lines) {
        m.AddMenuItem(Style, MenuItemFont, MenuItemFontColor, evalText(a[0]), state, a[2], a[3], Def,
                      value(Def, Style), Min, Max, Inc, Lines);
    };
    auto num = [&](int i) { return FProg.Parse(a[i]).toFloat(); };

    switch (key) {
    case mkShow: {
        if (n < 6)
            return syntax("MenuSyntax_Show");
        // Tested before the frame is changed, so a refused command leaves the menu as it was.
        if (FProg.LoopDepth() > 0) {
            FProg.SetNodeError(Node, 9);
            return 0;
        }
        const QString caption = evalText(a[0]);
        const int w = int(num(1)), h = int(num(2));
        // The size changes only when both numbers are positive; otherwise the frame keeps the one
        // it had.
        if (w > 0 && h > 0) {
            m.FrameShowData.Width = float(w);
            m.FrameShowData.Height = float(h);
            m.DialogPanel->resize(w, h);
        }
        m.SetItemHeight(int(num(3)));
        m.SplitterPos = int(num(4));
        m.MenuFile = MenuFileName(evalText(a[5]));
        // Without entries that can be loaded, the items go back to the defaults given in the
        // script, replacing the variable values that were put in when they were added.
        if (!m.LoadFromFile(DocFolder(), m.MenuFile))
            for (const auto &d : m.MenuItems)
                d->Value = d->DefValue;
        // No names are needed, as each item carries its own variable.
        InputSetVar = {};
        InputType = TInputType::Menu;
        InputMenu(caption);
        FProg.SuspendAt(Node);
        return 0;
    }
    case mkClear:
        // Items stay in the frame after a menu is answered, so a script that builds another menu
        // has to clear them first.
        m.ClearAll();
        return 1;
    case mkTitleFont:
    case mkItemFont: {
        if (n != 4)
            return 1;
        const bool title = key == mkTitleFont;
        QFont &f = title ? MenuTitleFont : MenuItemFont;
        // An item font without a family borrows the title font's, so the order of the two commands
        // matters; a title font without one keeps its own.
        const QString family = DelQuote(a[0]);
        if (!family.isEmpty())
            f.setFamily(family);
        else if (!title)
            f.setFamily(MenuTitleFont.family());
        const double size = VadStrToFloatDef(DelQuote(a[1]), 0);
        // A size that is missing or not positive falls back to the constructor's values, 22 for
        // titles and 18 for items.
        f.setPointSizeF(size > 0 ? size : (title ? 22 : 18));
        // Letters in either case switch styles on, and a missing letter switches its style off: bu
        // gives bold and underline, without italic or strike-out.
        const QString styles = DelQuote(a[3]).toUpper();
        f.setBold(styles.contains(u'B'));
        f.setItalic(styles.contains(u'I'));
        f.setUnderline(styles.contains(u'U'));
        f.setStrikeOut(styles.contains(u'S'));
        (title ? MenuTitleFontColor : MenuItemFontColor) = QColor::fromRgba(AnyToAlpahColor(DelQuote(a[2])));
        return 1;
    }
    case mkTitle: {
        if (n != 4)
            return syntax("MenuSyntax_Caption");
        // A title that names a parent is a subheading and takes the item font.
        const bool child = !a[2].isEmpty();
        m.AddMenuItem(msTitle, child ? MenuItemFont : MenuTitleFont, child ? MenuItemFontColor : MenuTitleFontColor,
                      evalText(a[0]), state, a[2], a[3], 0, 0, 0, 0, 0, QString());
        return 1;
    }
    case mkCheck:
    case mkRadio:
    case mkSwitch: {
        if (n != 5)
            return syntax(key == mkCheck ? "MenuSyntax_CheckBox" : key == mkRadio ? "MenuSyntax_Radio"
                                                                                  : "MenuSyntax_Switch");
        const int style = key == mkCheck ? msCheck : key == mkRadio ? msRadio : msSwitch;
        add(style, num(4) != 0, 0, 0, 0, QString());
        return 1;
    }
    case mkSpin:
        if (n != 8)
            return syntax("MenuSyntax_Spin");
        // The arguments after the variable are default, minimum, maximum and step. The track bar
        // below takes the same ones without the step.
        add(msSpinBox, num(4), float(num(5)), float(num(6)), float(num(7)), QString());
        return 1;
    case mkTrack:
        if (n != 7)
            return syntax("MenuSyntax_TrackBar");
        add(msTrackBar, num(4), float(num(5)), float(num(6)), 0, QString());
        return 1;
    case mkText:
        if (n != 5)
            return syntax("MenuSyntax_Text");
        add(msEdit, evalText(a[4]), 0, 0, 0, QString());
        return 1;
    case mkMemo:
        if (n < 5)
            return syntax("MenuSyntax_Memo");
        // A memo has no step, so that slot carries the optional sixth argument, or 3 when it is
        // absent.
        add(msMemo, evalText(a[4]), 0, 0, n >= 6 ? float(num(5)) : 3.0f, QString());
        return 1;
    case mkCombo:
        if (n != 7)
            return syntax("MenuSyntax_ComboBox");
        // The fifth argument is the text of the list and the sixth the default index, so the
        // default is not read from the usual place.
        add(msPopupBox, int(FProg.Parse(a[5]).toInt()), 0, 0, 0, evalText(a[4]));
        return 1;
    default:
        // 選單字型, 字型, 計算, 日期, 時間, 顏色, 圖檔, 目錄 and 視窗 are not served.
        FProg.AddProgWarning(ProgCmdStr[pcMenu] + u':' + word);
        return 1;
    }
}

void TProgInput::DoMenuOld(const QString &Caption, const QString &AryName, const QStringList &Items)
{
    EnsureMenuFrame();
    TInputMenuFrame &m = *InputMenuFrame;
    m.SplitterPos = 20;
    m.SetItemHeight(44);
    // The old form describes its whole menu in one command, so items left from earlier menu
    // commands are removed.
    m.ClearAll();
    QString ary = AryName;
    ary.remove(u'\r');
    ary.remove(u'\n');
    QTreeWidgetItem *prev = nullptr;
    QString prevParent;
    for (int i = 0; i < Items.size(); ++i) {
        const QString text = evalText(Items[i]);
        if (text.isEmpty())
            continue;
        const int level = indentLevel(text);
        QString rest = text.mid(level);
        QString parent;
        if (prev) {
            const int depth = treeDepth(prev);
            const QString prevVar = prev->data(0, Qt::UserRole + 1).toString();
            // Indents are turned into parents by comparing with the previous item. For the indents
            // 0, 1, 1, 0 the second item hangs under the first, the third shares the second's
            // parent, and the fourth is at the top again. From depth 2 back to indent 1, the new
            // parent is the grandparent of the previous item.
            if (level > depth) {
                parent = prevVar;
            } else if (level < depth) {
                const QTreeWidgetItem *gp = prev->parent() ? prev->parent()->parent() : nullptr;
                parent = (level == 0 || !gp) ? QString() : gp->data(0, Qt::UserRole + 1).toString();
            } else {
                parent = prevParent;
            }
        }
        int state = 1;
        // The sign must come before the style letter: +VAll gives state 1, a checked box and the
        // caption All. A minus gives state 2, and no sign means 1.
        if (rest.startsWith(u'+') || rest.startsWith(u'-')) {
            state = rest.startsWith(u'+') ? 1 : 2;
            rest.remove(0, 1);
        }
        int style = msTitle;
        bool def = false;
        // The letter picks the style and its case the default: V is a box that starts on, v one
        // that starts off, and O and o do the same for radio buttons.
        if (!rest.isEmpty() && (rest[0] == u'V' || rest[0] == u'v')) {
            style = msCheck1;
            def = rest[0] == u'V';
            rest.remove(0, 1);
        } else if (!rest.isEmpty() && (rest[0] == u'O' || rest[0] == u'o')) {
            style = msRadio1;
            def = rest[0] == u'O';
            rest.remove(0, 1);
        }
        // Numbered by position in the argument list, so an empty item that was skipped still uses
        // up its index.
        const QString var = ary + u'[' + QString::number(i) + u']';
        QVariant val = style == msTitle ? QVariant(0) : QVariant(def);
        TProgValue cur;
        double d = 0;
        // A number already in the variable overrides the letter's default; titles stay at 0.
        if (style != msTitle && FProg.ProgGetVar(var, cur, false) && cur.tryFloat(d))
            val = d != 0;
        TMenuItemData &item = m.AddMenuItem(style, MenuItemFont, MenuItemFontColor, rest, state, parent, var,
                                            style == msTitle ? QVariant(0) : QVariant(def), val, 0, 0, 0, QString());
        prev = item.Node;
        prevParent = parent;
    }
    m.MenuFile = MenuFileName(ary);
    // The result is not needed: if nothing loads, the items keep the values just worked out from
    // the variables and letters.
    m.LoadFromFile(DocFolder(), m.MenuFile);
    InputSetVar = {};
    InputSetVar[0] = ary;
    InputType = TInputType::MenuOld;
    InputMenu(Caption);
}

void TProgInput::InputCompass(const QString &Caption1, double Angle1, const QString &FileName)
{
    // Set before the frame is shown, as Input_Ok uses it to read the angle back from this dialog.
    InputType = TInputType::Compass;
    if (!InputCompassFrame) {
        InputCompassFrame = new TInputCompassFrame;
        SetInputOkCancel(InputCompassFrame->OkButton, InputCompassFrame->CancelButton);
    }
    InputFrameShow(InputCompassFrame);
    InputCompassFrame->Init(Caption1, Angle1, FileName);
}
