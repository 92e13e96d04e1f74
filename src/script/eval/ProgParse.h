#pragma once
// The expression evaluator: reads an expression text term by term, evaluates
// while it reads, and builds no syntax tree. The terms and call sites read
// from a text are kept per thread, so a text evaluated again (a loop body, a
// nested call's arguments) is not read again. Names and function calls go to
// the host's resolver chain; errors are recorded in the host (first one wins)
// and evaluation goes on. Arithmetic faults throw EProgEvalError.
#include "script/eval/ProgValue.h"
#include <QtCore/QString>

class TProgEvalHost;

// The arguments of one call as the evaluator split them (VadSplitProg on
// ","), each prepared once: Eval gives what ProgParse gives for its text.
class TProgArgs {
public:
    virtual ~TProgArgs() = default;
    virtual qsizetype Count() const = 0;
    virtual TProgValue Eval(TProgEvalHost &Host, qsizetype Index) const = 0;
};

// What the evaluator needs of the runner.
class TProgEvalHost {
public:
    virtual ~TProgEvalHost() = default;
    // Records error ID1 with the text it concerns, unless an error is
    // recorded already: the first error keeps its own text.
    virtual void SetProgError(int ID1, const QString &Part) = 0;
    // Macro expansion of a text ("#{expr}#"), used for index brackets.
    virtual QString ProgMicro(const QString &TextStr) = 0;
    // The resolver chain: takes a name and gives its value, or declines.
    virtual bool ProgResolveName(const QString &Term, TProgValue &Value) = 0;
    // A built-in function by its index in the list ProgFunc with its raw
    // argument text; false when the library does not serve it.
    virtual bool ProgCallFunc(int Index, const QString &Args, TProgValue &Value) = 0;
    // The same with the arguments already split; a host that evaluates them
    // one by one takes them from Split rather than reading Args again.
    virtual bool ProgCallSplit(int Index, const QString &Args, const TProgArgs &Split, TProgValue &Value)
    {
        Q_UNUSED(Split);
        return ProgCallFunc(Index, Args, Value);
    }
};

// Error numbers the evaluator records.
enum TProgEvalErrorID {
    peCommand = 2,   // a name before "(" that is no function
    peBracket = 5,   // "(" without its ")"
    peSyntax = 6,    // a term nothing can evaluate
    peTail = 7,      // an operator left over
    peType = 10,     // operands of a comparison or relation that do not convert
    peLimit = 12,    // a limit of the runner: nesting, size or time
};

// Brackets, unary signs and function calls one expression may nest (counted
// together); far below what the smallest thread stack survives.
constexpr int ProgMaxEvalNesting = 200;

TProgValue ProgParse(TProgEvalHost &Host, const QString &ProgStr);

// A whole text that is one string literal: quoted at both ends with no further
// quote inside except right after the opening one. Gives the text between, with
// entities decoded.
bool ProgOneStr(const QString &S, QString *Value = nullptr);
