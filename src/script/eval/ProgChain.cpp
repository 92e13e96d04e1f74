/*
 * Answers the names, assignments and function calls of a script from tables of callbacks. Resolve
 * and Assign walk their tables in enum order and stop at the first callback that returns true, so
 * a link's position decides which one gets a name that several would take. CallFunc and CallSplit
 * both end in Call, which finds the function by number and, unless it is a raw one, evaluates the
 * arguments first. Errors travel through the runner's ProgError, not through the return value.
 */
#include "script/eval/ProgChain.h"
#include "foundation/Consts.h"
#include "foundation/Func.h"
#include "foundation/FuncC2C.h"
#include "script/runner/Prog.h"

TProgChain::TProgChain() = default;

void TProgChain::SetFunc(int Index, TFunc Fn)
{
    if (Index < 0)
        return;
    // Growing leaves the skipped slots empty, and Call declines those: index 5 set in an empty
    // table gives six slots, with 0 to 4 empty.
    if (size_t(Index) >= Funcs_.size())
        Funcs_.resize(size_t(Index) + 1);
    Funcs_[size_t(Index)] = std::move(Fn);
}

int TProgChain::FuncIndex(const QString &Name)
{
    qsizetype i = ProgFuncStr.indexOf(Name);
    if (i < 0)
        i = ProgFuncStr.indexOf(ConvertTW2CN(Name));
    return int(i);
}

bool TProgChain::SetFunc(const QString &Name, TFunc Fn)
{
    const int i = FuncIndex(Name);
    if (i < 0)
        return false;
    SetFunc(i, std::move(Fn));
    return true;
}

void TProgChain::SetRawFunc(int Index, TRawFunc Fn)
{
    if (Index < 0)
        return;
    if (size_t(Index) >= RawFuncs_.size())
        RawFuncs_.resize(size_t(Index) + 1);
    RawFuncs_[size_t(Index)] = std::move(Fn);
}

bool TProgChain::Resolve(TVadProg &Prog, const QString &Term, TProgValue &Value)
{
    // The object links take only "object.property": a name without a dot starts at the variables.
    const size_t first = Term.contains(u'.') ? 0 : size_t(rlGetVar);
    // A name without a dot starts at link 17 and skips 0 to 16; a dotted name the object links
    // decline still goes on to the variables and the links after them.
    for (size_t k = first; k < Readers_.size(); ++k)
        if (Readers_[k] && Readers_[k](Prog, Term, Value))
            return true;
    return false;
}

bool TProgChain::Assign(TVadProg &Prog, const QString &Name, TProgValue &Value)
{
    // Every writer but the date words and 文字X的… takes only "object.property":
    // a name without a dot is offered to those three alone, in their order.
    if (!Name.contains(u'.')) {
        for (const TProgWriteLink k : {wlDate1, wlDate2, wlWord})
            if (Writers_[k] && Writers_[k](Prog, Name, Value))
                return true;
        return false;
    }
    for (const TWriter &w : Writers_)
        if (w && w(Prog, Name, Value))
            return true;
    return false;
}

bool TProgChain::CallFunc(TVadProg &Prog, int Index, const QString &Args, TProgValue &Value)
{
    return Call(Prog, Index, Args, nullptr, Value);
}

bool TProgChain::CallSplit(TVadProg &Prog, int Index, const QString &Args, const TProgArgs &Split,
                           TProgValue &Value)
{
    return Call(Prog, Index, Args, &Split, Value);
}

bool TProgChain::Call(TVadProg &Prog, int Index, const QString &Args, const TProgArgs *Split, TProgValue &Value)
{
    if (Index < 0)
        return false;
    // The raw table wins when both hold the number, and Split is then ignored.
    const bool raw = size_t(Index) < RawFuncs_.size() && RawFuncs_[size_t(Index)];
    if (!raw && (size_t(Index) >= Funcs_.size() || !Funcs_[size_t(Index)]))
        return false;
    // Set only once a function is found, so a declined call leaves Value alone. From here on the
    // answer is true even after an error, with 0 as the result if the function was not reached.
    Value = TProgValue::FromInt(0);
    if (Prog.ProgError.ID != 0)
        return true;
    Prog.ProgError.ProgPart = Args;
    if (raw) {
        RawFuncs_[size_t(Index)](Prog, Args, Value);
        return true;
    }
    QList<TProgValue> vals;
    // An argument that records an error stops the call with 0.
    if (Split) {
        for (qsizetype k = 0; k < Split->Count(); ++k) {
            vals.append(Split->Eval(Prog, k));
            if (Prog.ProgError.ID != 0)
                return true;
        }
    } else {
        for (const QString &a : VadSplitProg(Args, QStringLiteral(","), false)) {
            vals.append(Prog.Parse(a));
            if (Prog.ProgError.ID != 0)
                return true;
        }
    }
    Prog.ProgError.ProgPart = Args; // the arguments may have named parts of their own
    Funcs_[size_t(Index)](Prog, vals, Value);
    return true;
}
