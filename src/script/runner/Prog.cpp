/*
 * Drives one script run from start to end: a fresh run resets the shared state, assigns the host's
 * record variables and hands the top nodes to ProgOne in order, with the output gathered in
 * DocResult. ProgError keeps the first error and, together with ProgStop and StopRequest_, halts
 * the walk. InputNode decides whether a call starts afresh or resumes, and also whether the
 * closing step runs: while it is set, no page is written and OnProgEnd does not fire. Name and
 * function lookups go to the current chain, host questions to the current host.
 */
#include "script/runner/Prog.h"
#include "calendar/Date.h"
#include "foundation/Consts.h"
#include "foundation/Func.h"
#include "foundation/FuncFiles.h"
#include "foundation/FolderWriter.h"
#include "foundation/HeldFolder.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>

namespace {
TProgHost *programHost = nullptr;

TProgHost &defaultHost()
{
    // Built on first use. programHost is tested at each call, so a host registered later also
    // reaches runners that exist already.
    static TProgHost host;
    return programHost ? *programHost : host;
}
} // namespace

void ProgSetProgramHost(TProgHost *Host) { programHost = Host; }

TVadProg::TVadProg(TProgHost *Host) : Host_(Host), Chain_(std::make_unique<TProgChain>())
{
    NameChain_ = Chain_.get();
    InitChain();
}

TVadProg::~TVadProg() = default;

TProgHost &TVadProg::Host() { return Host_ ? *Host_ : defaultHost(); }

void TVadProg::SetHost(TProgHost *Host1) { Host_ = Host1; }

void TVadProg::SetProgErrorID(int ID1)
{
    if (ProgError.ID == 0)
        ProgError.ID = ID1;
}

void TVadProg::SetProgError(int ID1, const QString &Part)
{
    if (ProgError.ID != 0)
        return;
    ProgError.ID = ID1;
    ProgError.ProgPart = Part;
}

void TVadProg::AddProgWarning(const QString &Str)
{
    // An empty Str names the expression last noted in ProgPart. ProgError.ID is not touched, so a
    // warning does not stop the run.
    const QString s = Str.isEmpty() ? ProgError.ProgPart : Str;
    ProgError.ProgWarning += Translate(QStringLiteral("ProgIncompatible")).replace(QStringLiteral("%s"), s)
                             + QStringLiteral("\r\n");
}

void TVadProg::ShowProgress(int s)
{
    // The test s > 0 also keeps the modulo from dividing by zero. With s = 100 the pump runs at
    // RunCount 0, 100, 200; OnProgress comes first, so that a host can show its Stop before the
    // messages that may press it are handled.
    if (!IsThread && s > 0 && RunCount % s == 0 && QCoreApplication::instance()) {
        if (OnProgress)
            OnProgress(*this, true);
        QCoreApplication::processEvents();
    }
}

QString TVadProg::ProgErrorMessage() const
{
    QString s = ProgErrorStr[ProgError.ID];
    const std::pair<const char *, const QString *> parts[] = {
        {"ProgErrorText", &ProgError.ProgText}, {"ProgErrorPart", &ProgError.ProgPart},
        {"ProgErrorSyntax", &ProgError.ProgSyntax}, {"ProgErrorWarning", &ProgError.ProgWarning}};
    for (const auto &p : parts)
        if (!p.second->isEmpty())
            s += QStringLiteral("\r\n") + Translate(QLatin1String(p.first)) + QStringLiteral(": ") + *p.second;
    return s;
}

void TVadProg::StrToVar(const QString &ListStr)
{
    QString text = ListStr;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QString setCmd = ProgCmdStr[pcSet] + u':';
    for (const QString &raw : text.split(u'\n')) {
        const QString line = DelRem(ProgMicro(raw));
        if (!line.startsWith(setCmd))
            continue;
        // The keyword has two characters, so 3 skips it and its colon. Only the first "=" divides
        // name from value; later ones belong to the value.
        const QString rest = line.mid(3);
        const qsizetype eq = rest.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString name = DelSpace(rest.left(eq));
        QString value = VadTrim(rest.mid(eq + 1));
        // ProgSetVar refuses an empty value and evaluates the rest, so plain words are quoted
        // here: a=5 stays as it is, b=hello becomes b='hello', c= becomes c=''. Lists in brackets
        // and texts already quoted pass unchanged.
        if (value.isEmpty())
            value = QStringLiteral("''");
        else if (!(value.startsWith(u'[') && value.endsWith(u']'))
                 && !(value.size() >= 2 && value.startsWith(u'\'') && value.endsWith(u'\''))
                 && !ProgIsFloat(value))
            value = u'\'' + value + u'\'';
        ProgSetVar(name + u'=' + value);
    }
}

void TVadProg::SuspendAt(TVadXMLItem *Node)
{
    // ProgStop ends the current walk; InputNode makes ProgRun skip ProgRunEnd and lets the next
    // call resume.
    InputNode = Node;
    ProgStop = true;
}

bool TVadProg::ProgResolveName(const QString &Term, TProgValue &Value)
{
    return NameChain_->Resolve(*this, Term, Value);
}

bool TVadProg::ProgCallFunc(int Index, const QString &Args, TProgValue &Value)
{
    return NameChain_->CallFunc(*this, Index, Args, Value);
}

bool TVadProg::ProgCallSplit(int Index, const QString &Args, const TProgArgs &Split, TProgValue &Value)
{
    return NameChain_->CallSplit(*this, Index, Args, Split, Value);
}

// ---------------------------------------------------------------- run

void TVadProg::ProgRun(bool SetDocRefMsgVar1, const TFolder &Folder, const QString &PageName)
{
    if (!PageName.isEmpty()) {
        DocPageFolder = Folder.Duplicate();
        DocPageName = PageName;
    }
    if (InputNode) {
        ProgStop = false;
    } else {
        // An empty document ends here without OnProgEnd. With a load error the run goes on, so
        // that the error is reported through the normal end.
        if (!ProgXML.Root()->HasChildren() && LoadError_.isEmpty())
            return;
        ProgRunBegin();
    }
    TRunState R;
    LoopDepth_ = 0;
    RunDepth_ = 0;
    // Every fault of a run ends here as the run's error; none leaves it.
    auto fail = [this](const QString &Part, int ID) {
        // Clearing InputNode makes a run that fails while resuming end through ProgRunEnd instead
        // of staying suspended.
        InputNode = nullptr;
        SetProgError(ID, Part);
        ProgStop = true;
    };
    try {
        if (!LoadError_.isEmpty())
            SetProgError(12, LoadError_);
        SetDocRefMsgVar(SetDocRefMsgVar1);
        // Only for a fresh run: assigning the lists again on resume would overwrite values the
        // script has changed since.
        if (!InputNode)
            for (const QString &list : Host().RecordVarLists()) {
                if (IsProgStop())
                    break;
                StrToVar(list);
            }
        if (StartNode) {
            if (!IsProgStop())
                ProgOne(R, StartNode, false, false, false);
        } else {
            TVadXMLItem *root = ProgXML.Root();
            for (int i = 0; i < root->GetCount(); ++i) {
                if (IsProgStop())
                    break;
                ProgOne(R, root->GetItems(i), false, false, false);
            }
        }
    } catch (const EProgLimitError &e) {
        fail(e.Part.isEmpty() ? e.message() : e.Part, 12);
    } catch (const EProgEvalError &e) {
        fail(e.Part.isEmpty() ? e.message() : e.Part, 10);
    } catch (const EVadError &e) {
        fail(e.message(), 10);
    } catch (const std::bad_alloc &) {
        DocResult.clear(); // what was collected may be what ran out of memory
        fail(QStringLiteral("out of memory"), 12);
    } catch (const std::exception &e) {
        fail(QString::fromLocal8Bit(e.what()), 12);
    }
    if (!InputNode) {
        try {
            ProgRunEnd();
        } catch (const std::exception &) {
            ProgStop = true;
            SetProgErrorID(12);
        }
    }
}

void TVadProg::ProgRunBegin()
{
    // ProgVar and LoadError_ are left alone: variables carry over between runs, and a failed load
    // is reported at each run until the next load. NodeCache_ is keyed by node address, so entries
    // from a former tree must not survive.
    ProgStop = false;
    ProgCancel = false;
    StopRequest_ = false;
    RunCount = 0;
    DocResult.clear();
    ProgError = TProgError();
    FuncList.clear();
    NodeCache_.clear();
    LastNode_ = nullptr;
    LastInfo_ = TNodeInfo();
    AstroHouseSys_ = -1;
}

void TVadProg::ProgRunEnd()
{
    ProgStop = true;
    // A stop from outside becomes ProgCancel, without an error, and the request is used up.
    if (StopRequest_) {
        StopRequest_ = false;
        ProgCancel = true;
    }
    if (OnProgress && !IsThread)
        OnProgress(*this, false);
    if (!DocPageName.isEmpty()) {
        // Line ends are made uniform: "a\r\nb" and "a\r\nb\r\n" both give two lines, each closed
        // by CR LF. Empty output writes the byte order mark alone.
        QString body = DocResult;
        body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QStringList lines = body.split(u'\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        QByteArray out("\xEF\xBB\xBF");
        for (const QString &l : lines)
            out += l.toUtf8() + "\r\n";
        // Replaced whole: a link at the name goes as itself.
        if (!VadWriteFile(DocPageFolder, DocPageName, out))
            AddProgWarning(DocPageFolder.Shown(DocPageName).Words());
    }
    // Called after the page is written, so the handler sees a warning about a failed write.
    if (OnProgEnd)
        OnProgEnd(*this);
    AniIndicatorHide();
}
