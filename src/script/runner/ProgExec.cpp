// The statement executor: walks the document depth first and carries out
// each node's command. A fault of the evaluator is caught at its node and
// ends the run with error 10 (1 for a condition).
#include "script/runner/Prog.h"
#include "foundation/Consts.h"
#include "foundation/Func.h"
#include "script/runner/ProgFilePolicy.h"
#include <QtCore/QFileInfo>

namespace {
const QString kCheck = QStringLiteral("Check");
const QString kType = QStringLiteral("Type");
// Unlike the other properties here this one is also written: a break sets it on the loop's node in
// the document, and DoLoop clears it before the loop and when it leaves on it.
const QString kBreak = QStringLiteral("Break");
const QString kProg = QStringLiteral("Prog");

} // namespace

// Reads a node's properties once and keeps them, in one slot for a straight run and in NodeCache_
// inside a loop or call, where nodes come round again. The reference may be overwritten by the
// next call for another node, so callers copy what they need before anything else can look up a
// node.
const TVadProg::TNodeInfo &TVadProg::NodeInfo(const TVadXMLItem *Node1)
{
    const QString &text = Node1->Text();
    // Comparing the buffer address is enough because the entry holds its own share of the string:
    // while it does, the buffer can't be freed and reused, and a change to the node's text lands
    // in a new one. It relies on a property change also changing Text().
    const auto same = [&](const TNodeInfo &i) {
        return i.Text.constData() == text.constData() && i.Text.size() == text.size();
    };
    if (Node1 == LastNode_ && same(LastInfo_))
        return LastInfo_;
    const bool keep = LoopDepth_ > 0 || CallDepth > 0;
    if (keep) {
        const auto it = NodeCache_.constFind(Node1);
        if (it != NodeCache_.constEnd() && same(*it))
            return *it;
    }
    TNodeInfo n;
    n.Text = text;
    const int c = Node1->GetPropInteger(kCheck);
    n.Checked = c == 2 || c == 4;
    n.Type = Node1->GetPropInteger(kType);
    n.Prog = GetProg(Node1);
    n.Cmd = GetProgCmd(n.Prog);
    // The first three characters are the keyword and its separator; the argument starts at index
    // 3.
    n.ProgText = n.Prog.mid(3);
    // Text without "#" holds no macro, so it is the same on each pass and DelRem need run just
    // once. A define keeps its text raw, macros and all.
    n.ProgTextFixed = n.Cmd == pcDefine || !n.ProgText.contains(u'#');
    if (n.ProgTextFixed && n.Cmd != pcDefine)
        n.ProgText = DelRem(n.ProgText);
    n.Doc = Node1->GetProp(QStringLiteral("Doc"));
    if (keep)
        return *NodeCache_.insert(Node1, std::move(n));
    LastNode_ = Node1;
    LastInfo_ = std::move(n);
    return LastInfo_;
}

bool TVadProg::NodeBreak(const TVadXMLItem *Node1)
{
    const TNodeInfo &i = NodeInfo(Node1);
    // Negative means not read yet. Most nodes are never asked, so the property is read on first
    // use and held as 0 or 1.
    if (i.Break < 0)
        i.Break = Node1->GetPropBoolean(kBreak) ? 1 : 0;
    return i.Break != 0;
}

// The node's argument ready to execute. Text with a macro is expanded again at each call, since
// the values behind it may have changed since the last pass.
QString TVadProg::NodeProgText(const TVadXMLItem *Node1)
{
    const TNodeInfo &i = NodeInfo(Node1);
    if (i.ProgTextFixed)
        return i.ProgText;
    const QString s = i.ProgText; // the macro may run code that reads other nodes
    return DelRem(ProgMicro(s));
}

QString TVadProg::GetProg(const TVadXMLItem *Node1)
{
    return Node1 ? VadTrim(Node1->GetProp(kProg)) : QString();
}

QString TVadProg::GetProgText(const QString &Str, bool Def1)
{
    const QString s = Str.mid(3);
    return Def1 ? s : DelRem(ProgMicro(s));
}

// Stops the run and records the error at this node. ProgText is filled only while empty, so when
// several levels report, the first node stays named.
void TVadProg::SetNodeError(TVadXMLItem *Node1, int Error1, const QString &SyntaxStr)
{
    ProgStop = true;
    SetProgErrorID(Error1);
    if (ProgError.ProgText.isEmpty())
        ProgError.ProgText = GetProg(Node1);
    if (!SyntaxStr.isEmpty()) {
        ProgError.ProgSyntax = SyntaxStr;
        ProgError.ProgPart.clear();
    }
}

// Splits "name=a,b" into the index of "name" in CmdStr and the arguments a and b. Without "=" the
// result says whether the name was found; with arguments it says only that there are some, and an
// unknown name shows as CmdID -1.
bool TVadProg::AccCommand(const QStringList &CmdStr, const QString &ProgStr, int &CmdID, QStringList &Args, bool IsParse)
{
    Args.clear();
    const qsizetype eq = ProgStr.indexOf(u'=');
    if (eq < 0) {
        CmdID = int(CmdStr.indexOf(ProgStr));
        return CmdID >= 0;
    }
    CmdID = int(CmdStr.indexOf(ProgStr.left(eq)));
    Args = VadSplitProg(ProgStr.mid(eq + 1), QStringLiteral(","), false);
    if (Args.isEmpty())
        return false;
    if (IsParse)
        for (QString &a : Args) {
            // An argument that can't be evaluated becomes empty and keeps its place, so the
            // positions of the others don't shift.
            try {
                a = Parse(a).toText();
            } catch (const EVadError &) {
                a.clear();
            }
        }
    return true;
}

// Searches the functions the walk has already passed, as Dispatch registers them on the way; of
// two with the same name the one registered first is found.
TVadXMLItem *TVadProg::FindFunc(const QString &Str)
{
    for (TVadXMLItem *n : FuncList)
        if (NodeProgText(n) == Str)
            return n;
    return nullptr;
}

void TVadProg::RunChildren(TRunState &R, TVadXMLItem *NowNode)
{
    for (int i = 0; i < NowNode->GetCount(); ++i) {
        if (IsProgStop() || R.ProgContinue)
            return;
        ProgOne(R, NowNode->GetItems(i), false, false, false);
        // The index is checked against the stack before use, as -1 stands for no break. The loop
        // node's own flag stays set here, for DoLoop to see after the pass.
        if (R.ForBreakIndex >= 0 && R.ForBreakIndex < R.ForNode.size()
            && NodeBreak(R.ForNode[R.ForBreakIndex])) {
            R.ForBreakIndex = -1;
            return;
        }
    }
}

// Runs one node and then its children. RunLoop marks a pass of a loop whose header DoLoop has
// already handled, RunElse an else branch that was chosen, RunFunc a function body being called.
// An unchecked node is skipped with all below it.
void TVadProg::ProgOne(TRunState &R, TVadXMLItem *NowNode, bool RunLoop, bool RunElse, bool RunFunc)
{
    if (!NowNode || !NodeInfo(NowNode).Checked)
        return;
    // Resuming after an input: until the suspended node is found, nodes are walked through without
    // carrying out their commands.
    if (InputNode && InputNode != NowNode) {
        RunChildren(R, NowNode);
        return;
    }
    // Each pass of a loop counts as well as its children: a loop from 1 to 3 around one checked
    // command takes 1 + 3 * (1 + 1) = 7. A loop with an empty body therefore meets the limit too.
    ++RunCount;
    // What fails here is this node: nothing of an earlier one names the part.
    if (ProgError.ID == 0)
        ProgError.ProgPart = NodeInfo(NowNode).Prog;
    if (RunCount > MaxRunCount || RunDepth_ >= ProgMaxNodeDepth) {
        SetNodeError(NowNode, 12);
        return;
    }
    ShowProgress(100);
    if (IsProgStop())
        return; // stopped while the pump ran
    // Counts nesting, since the children run below while this object lives. The destructor
    // restores the count on each way out, and a node refused above was never counted.
    struct TDepth {
        int &D;
        explicit TDepth(int &d) : D(d) { ++D; }
        ~TDepth() { --D; }
    } depth(RunDepth_);
    // The children follow by default; Dispatch clears this where a command runs them itself or
    // must skip them.
    bool runKids = true;
    try {
        if (RunLoop) {
            AddDoc(NowNode, 0, QString());
        } else {
            const TNodeInfo &info = NodeInfo(NowNode);
            // Type and command are copied out, because NodeProgText may expand a macro that looks
            // up other nodes and overwrites info.
            const int type = info.Type;
            const int cmd = info.Cmd;
            // Type 1 is put out with its raw command text and not executed. Other types than 0 and
            // 1 do nothing themselves, but their children still run.
            if (type == 1) {
                const QString progStr = info.Prog;
                AddDoc(NowNode, 0, progStr);
            } else if (type == 0) {
                const QString progStr = NodeProgText(NowNode);
                if (cmd < 0) {
                    SetNodeError(NowNode, 2);
                } else {
                    if (ProgError.ID == 0)
                        ProgError.ProgPart = progStr;
                    Dispatch(R, NowNode, cmd, progStr, RunElse, RunFunc, runKids);
                }
            }
        }
    } catch (const EProgLimitError &e) {
        SetProgError(12, e.Part.isEmpty() ? e.message() : e.Part);
        SetNodeError(NowNode, 12);
    } catch (const EProgEvalError &e) {
        SetProgError(10, e.Part);
        SetNodeError(NowNode, 10);
    } catch (const EVadError &e) {
        SetProgError(10, e.message());
        SetNodeError(NowNode, 10);
    }
    if (runKids)
        RunChildren(R, NowNode);
}

// Takes the branch for a condition, an input or a menu: nonzero runs the children, zero the else
// branch. An error already recorded comes first, so a condition that failed to evaluate takes
// neither.
void TVadProg::Decision(TRunState &R, TVadXMLItem *NowNode, int ProgCmd, const QString &ProgStr, double ParseResult)
{
    if (ProgError.ID != 0) {
        SetNodeError(NowNode, ProgError.ID);
        return;
    }
    if (ParseResult != 0) {
        if (ProgCmd == pcIf)
            AddDoc(NowNode, 1, ProgStr);
        RunChildren(R, NowNode);
        return;
    }
    if (NowNode->HasChildren()) {
        // Only the first child can be the else branch. In the nonzero case the same child is met
        // by RunChildren without RunElse and skips itself.
        TVadXMLItem *first = NowNode->GetItems(0);
        if (NodeInfo(first).Cmd == pcElse)
            ProgOne(R, first, false, true, false);
    }
}

void TVadProg::Dispatch(TRunState &R, TVadXMLItem *NowNode, int ProgCmd, const QString &ProgStr, bool RunElse,
                        bool RunFunc, bool &RunKids)
{
    switch (ProgCmd) {
    case pcCaption:
    case pcScript:
        AddDoc(NowNode, 0, ProgStr);
        return;
    case pcIf: {
        RunKids = false;
        double result = 0;
        try {
            result = Parse(ProgStr).toFloat();
        } catch (const EVadError &) {
            SetProgError(1, ProgStr);
        }
        Decision(R, NowNode, ProgCmd, ProgStr, result);
        return;
    }
    case pcElse:
        if (!RunElse) {
            RunKids = false;
            return;
        }
        AddDoc(NowNode, 2, ProgStr);
        return;
    case pcSet:
        if (ProgSetVar(ProgStr)) {
            AddDoc(NowNode, 0, ProgStr);
        } else {
            // When the plain assignment fails but there is a "=", the value comes from the node's
            // Doc: its macros are expanded, it is run as a script and the result is stored as
            // text.
            const qsizetype eq = ProgStr.indexOf(u'=');
            if (eq < 0) {
                SetNodeError(NowNode, 3);
            } else {
                const QString name = DelSpace(ProgStr.left(eq));
                ProgSetVarValue(name, TProgValue::FromText(
                                          RunScript(ProgMicro(NowNode->GetProp(QStringLiteral("Doc"))))));
            }
        }
        return;
    case pcDefine:
        if (ProgSetVar(ProgStr))
            AddDoc(NowNode, 0, ProgStr);
        else
            SetNodeError(NowNode, 3);
        return;
    // Assigns one line of the node's text to a variable, counted from 0: "v=1" over the lines a,
    // b, c becomes the assignment v='b'. An index out of range or an empty text gives ''.
    case pcTakeLine: {
        const qsizetype eq = ProgStr.indexOf(u'=');
        const int n = eq < 0 ? 0 : Parse(ProgStr.mid(eq + 1)).toInt32();
        QString doc = GetDoc(NowNode, 0, ProgStr);
        doc.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const QStringList lines = doc.split(u'\n');
        const QString value = (n >= 0 && n < lines.size() && !doc.isEmpty())
                                  ? u'\'' + lines[n] + u'\'' : QStringLiteral("''");
        if (!ProgSetVar(ProgStr.left(eq + 1) + value))
            SetNodeError(NowNode, 3);
        return;
    }
    case pcLoop:
        RunKids = false;
        DoLoop(R, NowNode, ProgStr);
        return;
    case pcBreak: {
        RunKids = false;
        AddDoc(NowNode, 0, ProgStr);
        // Looks up the node's ancestors for the nearest loop now running. A break in a function
        // called from a loop does not end that loop, unless the function itself stands inside it.
        for (TVadXMLItem *a = NowNode->Parent(); a && a->Level() >= 0; a = a->Parent()) {
            const int k = int(R.ForNode.indexOf(a));
            if (k >= 0) {
                a->SetPropBoolean(kBreak, true);
                R.ForBreakIndex = k;
                break;
            }
        }
        return;
    }
    case pcContinue:
        RunKids = false;
        AddDoc(NowNode, 0, ProgStr);
        // The flag makes RunChildren return at each level up to the loop, where DoLoop clears it
        // for the next pass.
        R.ProgContinue = true;
        return;
    case pcFunc:
        if (RunFunc) {
            AddDoc(NowNode, 0, ProgStr);
            return;
        }
        // Met in the normal walk, a function is only registered and its body skipped; DoCall runs
        // it later. The walk may pass here again in a loop, hence the test for a duplicate.
        RunKids = false;
        if (!FuncList.contains(NowNode))
            FuncList.append(NowNode);
        return;
    case pcCall:
        DoCall(R, NowNode, ProgStr);
        return;
    case pcMessage:
        // A run on a thread can't ask or show anything, so messages, inputs and menus all end it
        // with error 13.
        if (IsThread) {
            SetNodeError(NowNode, 13);
            return;
        }
        if (InputHandler)
            InputHandler->ShowMessage(*this, ProgStr);
        else
            Host().ShowMessage(ProgStr);
        AddDoc(NowNode, 0, ProgStr);
        return;
    case pcEnd:
        RunKids = false;
        AddDoc(NowNode, 0, ProgStr);
        ProgStop = true;
        return;
    case pcClose:
        RunKids = false;
        AddDoc(NowNode, 0, ProgStr);
        // Only the first close word discards the result; with any other argument the run stops and
        // the text is kept.
        if (ProgStr == ProgCloseStr[0])
            DocResult.clear();
        ProgStop = true;
        return;
    case pcSoft: {
        const int m = Host().IndexOf(ProgStr);
        if (m >= 0)
            Host().SetNowDidIriz(m);
        else
            AddProgWarning(ProgCmdStr[ProgCmd] + u':' + ProgStr); // unknown module: keep the current one
        AddDoc(NowNode, 0, ProgStr);
        return;
    }
    case pcText:
        DoTextCmd(NowNode, ProgStr);
        return;
    case pcDoc:
        DoDocCmd(NowNode, ProgStr);
        return;
    // A save that DoSaveCmd does not handle goes on to the handlers below.
    case pcSave: {
        bool handled = false;
        DoSaveCmd(NowNode, ProgStr, handled);
        if (handled)
            return;
        [[fallthrough]];
    }
    case pcInput:
    case pcMenu:
    case pcCanvas:
    case pcFile:
    case pcMulti:
    case pcChart:
        // InputNode is cleared so that the nodes after this one execute again, and the stored
        // answer picks the branch.
        if ((ProgCmd == pcInput || ProgCmd == pcMenu) && InputNode == NowNode) {
            // Resumed at the node the run was suspended at.
            InputNode = nullptr;
            RunKids = false;
            Decision(R, NowNode, ProgCmd, ProgStr, InputParseResult);
            return;
        }
        if ((ProgCmd == pcInput || ProgCmd == pcMenu) && IsThread) {
            SetNodeError(NowNode, 13);
            return;
        }
        if ((ProgCmd == pcInput || ProgCmd == pcMenu) && InputHandler) {
            RunKids = false;
            const double result = InputHandler->RunInput(*this, ProgCmd, NowNode, ProgStr);
            // If the handler left this node in InputNode, the run is suspended here: no branch is
            // taken until a later run resumes at it.
            if (InputNode == NowNode || IsProgStop())
                return;
            Decision(R, NowNode, ProgCmd, ProgStr, result);
            return;
        }
        // The command handler is asked first, then the host; a command neither takes leaves a
        // warning and the run goes on.
        if (CommandHandler && CommandHandler->RunCommand(*this, ProgCmd, NowNode, ProgStr))
            return;
        if (Host().RunCommand(*this, ProgCmd, NowNode, ProgStr)) {
            if (InputNode == NowNode)
                RunKids = false;
            return;
        }
        AddProgWarning(ProgCmdStr[ProgCmd]);
        return;
    case pcBirth:
    case pcSubFile:
    case pcAttach:
    case pcPrint:
    case pcMail:
    case pcCurve:
    case pcOverlay:
    case pcProject:
    case pcUnzip:
    case pcFont:
        AddProgWarning(ProgCmdStr[ProgCmd]);
        return;
    default:
        return; // 網出, 網文, ＡＩ and unused keywords do nothing
    }
}

// Runs "var=start, word, end" with the word from ProgMiscStr[0], both ends included: 2 to 4 makes
// three passes, 4 to 2 none. The bounds are evaluated once, so the body can't move them.
void TVadProg::DoLoop(TRunState &R, TVadXMLItem *NowNode, const QString &ProgStr)
{
    NowNode->SetPropBoolean(kBreak, false);
    const QString s = DelSpace(ProgStr);
    const QString to = ProgMiscStr[0];
    const qsizetype eq = s.indexOf(u'=');
    const qsizetype toPos = eq < 0 ? -1 : s.indexOf(to, eq + 1);
    // An empty separator word would match right after the "=", so it is refused like a missing
    // name or word.
    if (eq <= 0 || toPos < 0 || to.isEmpty()) {
        SetNodeError(NowNode, 4);
        return;
    }
    const QString var = s.left(eq);
    auto bound = [&](const QString &e) -> qint64 {
        try {
            return Parse(e).toInt();
        } catch (const EVadError &) {
            return 0;
        }
    };
    const qint64 start = bound(s.mid(eq + 1, toPos - eq - 1));
    const qint64 end = bound(s.mid(toPos + to.size()));
    // The position in ForNode is what a break records in ForBreakIndex, so the innermost loop must
    // be last and is taken off again below.
    R.ForNode.append(NowNode);
    ++LoopDepth_;
    for (qint64 i = start; i <= end; ++i) {
        R.ProgContinue = false;
        // Through the writable names, as an assignment: 陽曆流年 steps the flow date.
        ProgSetVarText(var, TProgValue::FromInt(i));
        if (IsProgStop())
            break;
        ProgOne(R, NowNode, true, false, false);
        if (R.ProgContinue && !IsProgStop() && i < end)
            continue;
        // Leaving at i == end, before the increment, keeps i from overflowing when end is the
        // largest qint64.
        if (IsProgStop() || NodeBreak(NowNode) || i == end) {
            NowNode->SetPropBoolean(kBreak, false);
            break;
        }
    }
    R.ForNode.removeLast();
    --LoopDepth_;
    // A continue in the last pass would otherwise make the enclosing child list stop as well.
    R.ProgContinue = false;
}

// Calls a registered function by name, or else runs the script file at that path; a function wins
// over a file of the same name. Being neither is error 14.
void TVadProg::DoCall(TRunState &R, TVadXMLItem *NowNode, const QString &ProgStr)
{
    TVadXMLItem *f = FindFunc(ProgStr);
    if (ProgError.ID == 0)
        ProgError.ProgPart = ProgStr; // the names looked through may have expanded macros
    if (f) {
        if (CallDepth >= ProgMaxCallDepth) {
            SetNodeError(NowNode, 12);
            return;
        }
        ++CallDepth;
        ProgOne(R, f, false, false, true);
        --CallDepth;
        AddDoc(NowNode, 0, ProgStr);
        return;
    }
    const QString path = ProgNormalPath(ProgStr);
    if (!ProgStr.isEmpty() && QFileInfo(path).isFile()) {
        if (!ProgMayRead(path)) {
            AddProgWarning(ProgStr);
            SetNodeError(NowNode, 14);
            return;
        }
        // Set on a script that was itself started from a file: it may call its functions, but a
        // further file is passed over without an error.
        if (CloseRunFunc)
            return;
        if (CallDepth + 1 >= ProgMaxCallDepth) {
            SetNodeError(NowNode, 12);
            return;
        }
        TVadProg second(&Host());
        second.NameChain_ = NameChain_;
        second.IsThread = IsThread;
        second.MaxRunCount = MaxRunCount;
        // The depth carries over, so calls inside the file count against the same limit. Being
        // above 0, it also turns on the node cache there.
        second.CallDepth = CallDepth + 1;
        bool loaded = false;
        try {
            loaded = second.LoadFromFile(path, false);
        } catch (const EVadError &) {
            AddProgWarning(ProgStr);
        }
        if (loaded) {
            second.CloseRunFunc = true;
            second.ProgRun(true);
            DocResult += second.DocResult;
        }
        AddDoc(NowNode, 0, ProgStr);
        return;
    }
    SetNodeError(NowNode, 14);
}
