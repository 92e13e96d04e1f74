#pragma once
// The report script runner: holds one script document, runs it node by node
// and collects the HTML output. A run ends through ProgRunEnd, which writes the
// result file and fires OnProgEnd; a run suspended for input returns without it.
#include "foundation/XML.h"
#include "script/eval/ProgParse.h"
#include "script/runner/ProgHost.h"
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <functional>
#include <memory>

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
    QString DocResultFileName;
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

    TProgHost &Host() { return *Host_; }
    void SetHost(TProgHost *Host1);
    // The resolver chain; null gives the default (variables only). Not owned.
    void SetNameChain(TProgNameChain *Chain) { NameChain_ = Chain; }

    // ---- document ----
    static int GetProgCmd(const QString &Str);
    bool LoadFromFile(const QString &FileName, bool ClearVar);
    void LoadFromText(const QString &Str);
    QString SaveToText() const;
    // False when nothing was written (no name, the question refused, a refused path).
    bool SaveToFile(const QString &FileName, bool IsZip);

    // ---- run ----
    void ProgRun(const QString &DocResultFileName1, bool SetDocRefMsgVar1);
    void SetProgErrorID(int ID1) override;
    void SetProgPart(const QString &Part) override { ProgError.ProgPart = Part; }
    void AddProgWarning(const QString &Str);
    void ShowProgress(int s);
    void StrToVar(const QString &ListStr);
    // Marks the run suspended at an input or menu node; the handler's OK or
    // cancel sets InputParseResult and calls ProgRun again.
    void SuspendAt(TVadXMLItem *Node);
    bool NowInput() const { return InputNode != nullptr; }
    // The error text of a failed run with its labelled fields.
    QString ProgErrorMessage() const;

    // ---- variables (a plain store until the variable unit replaces it) ----
    bool ProgSetVar(const QString &Assign);
    bool ProgGetVar(const QString &Name, TProgValue &Value) const;
    void ProgDelVar(const QString &Name);
    void ProgSetVarValue(const QString &Name, const TProgValue &Value);
    void ProgClearVar() { ProgVar.clear(); }
    int ProgVarCount() const { return int(ProgVar.size()); }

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
    bool IsProgStop() const { return ProgStop || ProgError.ID != 0; }
    void SetNodeError(TVadXMLItem *Node1, int Error1, const QString &SyntaxStr = QString());
    QString GetDoc(TVadXMLItem *Node1, int Type1, const QString &ProgStr);
    void AddDoc(TVadXMLItem *Node1, int Type1, const QString &ProgStr);
    static QString GetProg(const TVadXMLItem *Node1);
    QString GetProgText(const QString &Str, bool Def1);
    bool AccCommand(const QStringList &CmdStr, const QString &ProgStr, int &CmdID, QStringList &Args, bool IsParse);
    TVadXMLItem *FindFunc(const QString &Str);

    TProgHost *Host_ = nullptr;
    TProgNameChain *NameChain_ = nullptr;
    QHash<QString, TProgValue> ProgVar;
    int MacroDepth_ = 0;
};
