#pragma once
// The report script runner: holds one script document, runs it node by node
// and collects the HTML output. A run ends through ProgRunEnd, which writes the
// result file and fires OnProgEnd; a run suspended for input returns without it.
#include "engines/Word.h"
#include "foundation/HeldFolder.h"
#include "foundation/XML.h"
#include "script/eval/ProgChain.h"
#include "script/eval/ProgConst.h"
#include "script/eval/ProgParse.h"
#include "script/runner/ProgHost.h"
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <functional>
#include <memory>

class TFolderFile;

struct TProgError {
    int ID = 0;            // 0 = no error; numbers and texts of the list ProgError
    QString ProgText;      // program line of the failing node
    QString ProgPart;      // expression being worked on
    QString ProgSyntax;    // syntax hint
    QString ProgWarning;   // warning lines, CR LF each
};

// Command keywords by their index in ProgCmd.
enum TProgCmd {
    pcCaption = 0, pcIf, pcElse, pcSet, pcDefine, pcTakeLine, pcLoop, pcBreak, pcContinue,
    pcFunc, pcCall, pcInput, pcMenu, pcMessage, pcEnd, pcClose, pcFile, pcBirth, pcSubFile,
    pcAttach, pcMulti, pcPrint, pcMail, pcCanvas, pcSave, pcChart, pcCurve, pcScript,
    pcOverlay, pcProject, pcDoc, pcUnzip, pcFont, pcUnused33, pcSoft, pcText, pcNetOut,
    pcNetText, pcAI,
};

// Limits that keep a script from running away (error 12).
constexpr int ProgMaxCallDepth = 256;            // nested 執行 of files and subroutines
constexpr int ProgMaxMacroSubst = 100000;        // substitutions of one macro expansion
constexpr qsizetype ProgMaxMacroSize = 16 << 20; // characters of one macro expansion
constexpr qint64 ProgDefaultMaxRunCount = 100000000;
// Statements nested in one another, subroutine calls included (the XML reader's limit).
constexpr int ProgMaxNodeDepth = 500;
// Entries of the variable store; characters of the collected output.
constexpr qsizetype ProgMaxVarCount = 1000000;
constexpr qsizetype ProgMaxDocSize = 4 * ProgMaxTextSize;

// The program's own host over the root object, registered by the program
// at start; runners made without a host use it. Null: the bare defaults.
void ProgSetProgramHost(TProgHost *Host);

class TVadProg : public TProgEvalHost {
public:
    explicit TVadProg(TProgHost *Host = nullptr);
    ~TVadProg() override;
    TVadProg(const TVadProg &) = delete;
    TVadProg &operator=(const TVadProg &) = delete;

    // ---- state ----
    bool IsThread = false;
    TVadXMLItem *StartNode = nullptr;
    TVadXMLDocument ProgXML;
    QList<TVadXMLItem *> FuncList;
    QString DocResult;
    // The page DocResult is written to at the end of a run, in DocPageFolder;
    // empty: none.
    QString DocPageName;
    TFolder DocPageFolder;
    TProgError ProgError;
    QString PathFile;
    bool ProgStop = true;
    bool ProgCancel = false;
    bool CloseRunFunc = false;
    qint64 RunCount = 0;
    qint64 MaxRunCount = ProgDefaultMaxRunCount;
    TVadXMLItem *InputNode = nullptr;
    double InputParseResult = 0;
    std::function<void(TVadProg &)> OnProgEnd;
    // Called by the progress pump before it lets messages run (Running true)
    // and once when a run ends (false); hosts show a Stop there.
    std::function<void(TVadProg &, bool Running)> OnProgress;
    // A stop from outside the script: the run ends at its next node as if
    // cancelled (ProgCancel set, no error).
    void RequestStop() { StopRequest_ = true; }
    bool StopRequested() const { return StopRequest_; }
    // The dialogs registered on this runner; not owned, null for none.
    TProgInputHandler *InputHandler = nullptr;
    // The canvas, record and chart commands registered on this runner; not owned.
    TProgCommandHandler *CommandHandler = nullptr;
    // Loops being run now (an input inside one cannot suspend).
    int LoopDepth() const { return LoopDepth_; }
    // The character 文字X的… loaded last; kept until the next one.
    TVadWord NowVadWord;

    // The host given, else the program's host (ProgSetProgramHost) at each use.
    TProgHost &Host();
    void SetHost(TProgHost *Host1);
    // The runner's own resolver chain, where the units of chart values,
    // objects and options fill their links.
    TProgChain &Chain() { return *Chain_; }
    // Another chain in place of the own one; null restores it. Not owned.
    void SetNameChain(TProgNameChain *Chain) { NameChain_ = Chain ? Chain : Chain_.get(); }

    // ---- document ----
    static int GetProgCmd(const QString &Str);
    bool LoadFromFile(const QString &FileName, bool ClearVar);
    // The script FileName read through File, opened already as the caller
    // chose (never opened again by name), up to ProgReadMaxBytes.
    bool LoadFromFile(const QString &FileName, TFolderFile &File, bool ClearVar);
    void LoadFromText(const QString &Str);
    QString SaveToText() const;
    // False when nothing was written (no name, the question refused, a refused path).
    bool SaveToFile(const QString &FileName, bool IsZip);

    // ---- run ----
    // Runs the script, or resumes it at its input node. PageName (in Folder):
    // the page the words go to when the run ends; without one, the page of
    // the run before, if any.
    void ProgRun(bool SetDocRefMsgVar1, const TFolder &Folder = TFolder(), const QString &PageName = QString());
    void SetProgErrorID(int ID1);
    void SetProgError(int ID1, const QString &Part) override;
    void AddProgWarning(const QString &Str);
    void ShowProgress(int s);
    void StrToVar(const QString &ListStr);
    // Marks the run suspended at an input or menu node; the handler's OK or
    // cancel sets InputParseResult and calls ProgRun again.
    void SuspendAt(TVadXMLItem *Node);
    bool NowInput() const { return InputNode != nullptr; }
    // The error text of a failed run with its labelled fields.
    QString ProgErrorMessage() const;
    // Records error Error1 at Node1 (first error kept) and stops the run.
    void SetNodeError(TVadXMLItem *Node1, int Error1, const QString &SyntaxStr = QString());
    // Outputs a command node's text as the runner does for its own commands.
    void OutputNode(TVadXMLItem *Node1, const QString &ProgStr) { AddDoc(Node1, 0, ProgStr); }

    // ---- variables: one flat store; array elements are keys with indexes ----
    // One assignment "name = value"; false without "=" or with an empty value.
    // A list value fills name[0].. and sets name to the last index. An index
    // that is no integer throws EProgEvalError.
    bool ProgSetVar(const QString &ProgStr);
    // Reads a variable; declines once an error is recorded. With AccMicro the
    // indexes of the name are evaluated first.
    bool ProgGetVar(const QString &ProgStr, TProgValue &Value, bool AccMicro = false);
    // Deletes every variable whose name matches the mask (* and ?, letters
    // without regard to case); returns how many.
    int ProgDelVar(const QString &MaskStr);
    // Sorts the values of VarNameStr[..] (SortType 0 ascending, else
    // descending) into VarNameStr[0].. and returns the last index. Values that
    // do not compare (numbers with non-numeric texts) throw EProgEvalError and
    // leave the array as it was.
    int ProgSortVarAry(const QString &VarNameStr, int SortType);
    void ProgSetVarValue(const QString &Name, const TProgValue &Value);
    // Stores a text as it stands (never evaluated) under Name, whose
    // indexes are evaluated as in an assignment; the writable resolvers
    // are offered it first. An empty name stores nothing.
    void ProgSetVarText(const QString &Name, const QString &Text);
    // The same with a value of any kind (the loop's counter).
    void ProgSetVarText(const QString &Name, const TProgValue &Value);
    // The store's entry without the chain's rules (hosts and tests).
    bool ProgFindVar(const QString &Name, TProgValue &Value) const;
    void ProgClearVar() { ProgVar.clear(); }
    int ProgVarCount() const { return int(ProgVar.size()); }
    // "設定:name=value" lines, CR LF each, of the names found (the function 變數列表).
    QString ProgVarList(const QString &NamesStr);

    // The characters of Num strokes into VarNameStr[e] by element (empty
    // filter) or VarNameStr[s][g][f][y][e] by naming notes ("CUW"); any other
    // filter stores nothing. Charset 1 keeps BIG5, 2 GB 2312 characters. Returns 4.
    int ProgWordFind(const QString &VarNameStr, int Num, int Charset, const QString &FilterStr);

    // ---- constants and shared lookups ----
    // A word of the domain vocabulary as its position (the constant rules).
    bool ProgConstID(const QString &Str, TProgValue &Value);
    // The date object of date word ID; never null (any other ID is 現).
    TVadDate *ProgVadDate(int ID);
    // The date object of a reference such as 生曆; null when Str is none.
    TVadDate *FindVadDate(const QString &Str);
    // The p-th hidden stem (p = 0..2) of branch d in the user's order; -1 when none.
    int ProgDgHide(int d, int p);
    // Record code of a module: its catalogue letter, the person's key in
    // hexadecimal and, for modules with a record of their own, "-" and its key.
    QString ProgBarCode(int DidIrizNo1);

    // ---- evaluation and output ----
    TProgValue Parse(const QString &Expr) { return ProgParse(*this, Expr); }
    QString ProgMicro(const QString &TextStr) override;
    static QString RunScript(const QString &TextStr);
    void SetDocRefMsgVar(bool Set1);
    void SetPathVar();
    QString PathName() const;
    static QString StrToProgAry(const QString &Str);

    bool ProgResolveName(const QString &Term, TProgValue &Value) override;
    bool ProgCallFunc(int Index, const QString &Args, TProgValue &Value) override;
    bool ProgCallSplit(int Index, const QString &Args, const TProgArgs &Split, TProgValue &Value) override;

    // Nesting of 執行 across runners (the second runner starts one deeper).
    int CallDepth = 0;

private:
    // Loop stack, pending break and continue of one ProgRun call.
    struct TRunState {
        QList<TVadXMLItem *> ForNode;
        int ForBreakIndex = -1;
        bool ProgContinue = false;
    };
    void ProgRunBegin();
    void ProgRunEnd();
    void ProgOne(TRunState &R, TVadXMLItem *NowNode, bool RunLoop, bool RunElse, bool RunFunc);
    void RunChildren(TRunState &R, TVadXMLItem *NowNode);
    void Dispatch(TRunState &R, TVadXMLItem *NowNode, int ProgCmd, const QString &ProgStr, bool RunElse,
                  bool RunFunc, bool &RunKids);
    void Decision(TRunState &R, TVadXMLItem *NowNode, int ProgCmd, const QString &ProgStr, double ParseResult);
    void DoLoop(TRunState &R, TVadXMLItem *NowNode, const QString &ProgStr);
    void DoCall(TRunState &R, TVadXMLItem *NowNode, const QString &ProgStr);
    void DoTextCmd(TVadXMLItem *NowNode, const QString &ProgStr);
    void DoDocCmd(TVadXMLItem *NowNode, const QString &ProgStr);
    void DoSaveCmd(TVadXMLItem *NowNode, const QString &ProgStr, bool &Handled);
    bool IsProgStop() const { return ProgStop || StopRequest_ || ProgError.ID != 0; }
    QString GetDoc(TVadXMLItem *Node1, int Type1, const QString &ProgStr);
    void AddDoc(TVadXMLItem *Node1, int Type1, const QString &ProgStr);
    static QString GetProg(const TVadXMLItem *Node1);
    QString GetProgText(const QString &Str, bool Def1);
    bool AccCommand(const QStringList &CmdStr, const QString &ProgStr, int &CmdID, QStringList &Args, bool IsParse);
    TVadXMLItem *FindFunc(const QString &Str);

    // A node's attributes as the runner reads them, kept while the node's
    // attribute text stays the same (the entry holds a share of that text, so
    // any change to it makes a new text).
    struct TNodeInfo {
        QString Text;
        bool Checked = false;
        mutable qint8 Break = -1; // read when first asked for
        int Type = 0;
        int Cmd = -1;
        QString Prog;      // the trimmed command line
        QString ProgText;  // its text after the keyword as the runner uses it
        bool ProgTextFixed = false; // ProgText needs no macro expansion at each run
        QString Doc;
    };
    // Nodes run again and again (in loops and subroutines) are kept in a
    // table; any other only until the next node is read.
    const TNodeInfo &NodeInfo(const TVadXMLItem *Node1);
    bool NodeBreak(const TVadXMLItem *Node1);
    // The node's text after the keyword, macros expanded (GetProgText).
    QString NodeProgText(const TVadXMLItem *Node1);

    void InitChain();
    void LeaveInput();
    void LoadFailed(const QString &Why);
    // The document Load reads for the script FileName (empty: none there).
    bool loadDocument(const QString &FileName, bool ClearVar, const std::function<void(TVadXMLDocument &)> &Load);
    void StoreVar(const QString &Name, const TProgValue &Value);

    TProgHost *Host_ = nullptr;
    std::unique_ptr<TProgChain> Chain_;
    TProgNameChain *NameChain_ = nullptr;
    QHash<QString, TProgValue> ProgVar;
    QHash<const TVadXMLItem *, TNodeInfo> NodeCache_;
    const TVadXMLItem *LastNode_ = nullptr;
    TNodeInfo LastInfo_;
    // Dates of 現 and 暫存 while the host has none.
    std::unique_ptr<TVadDate> OwnNowDate_, OwnTempDate_;
    // The person's house system the astrology date last took; -1 at a run's start.
    int AstroHouseSys_ = -1;
    TProgConstIndex ConstIndex_;
    int MacroDepth_ = 0;
    int LoopDepth_ = 0;
    int RunDepth_ = 0;
    bool StopRequest_ = false;
    // Why the last load failed; the next run reports it.
    QString LoadError_;
};
