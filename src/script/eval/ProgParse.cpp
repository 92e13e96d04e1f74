#include "script/eval/ProgParse.h"
#include "rules/FateFunc.h"
#include "foundation/Consts.h"
#include "foundation/Func.h"
#include "foundation/FuncBas.h"
#include <cmath>

namespace {

// Indexes of the operator list Math.
enum : int {
    opAdd = 0, opSub, opDiv, opMul, opPwr, opMod, opOpen, opClose,
    opNe, opGe, opLe, opEq, opLt, opGt, opOr, opAnd,
    opFirstFate = 16, opLastFate = 32,
};

bool isFateOp(int op) { return op >= opFirstFate && op <= opLastFate; }

// The result of a three-way comparison c under a comparison operator.
bool compareResult(int op, int c)
{
    switch (op) {
    case opEq: return c == 0;
    case opNe: return c != 0;
    case opLt: return c < 0;
    case opGt: return c > 0;
    case opLe: return c <= 0;
    case opGe: return c >= 0;
    }
    return false;
}

// Position after the character Close that ends a run opened at i, or the
// text's end when it never closes.
qsizetype skipPast(const QString &S, qsizetype i, QChar Close)
{
    const qsizetype q = S.indexOf(Close, i + 1);
    return q < 0 ? S.size() : q + 1;
}

bool isQuoted(const QString &S)
{
    return S.size() >= 2 && S.front() == u'\'' && S.back() == u'\'';
}

// The Math table with the first characters of its operators, built again
// only when the vocabulary's list changes (a new language).
struct TOperTable {
    const QStringList *ops = nullptr;
    QString firstChars;
    void init()
    {
        thread_local QStringList seen;
        thread_local QString chars;
        const QStringList &list = MathStr.list();
        if (list.isEmpty() || list.constData() != seen.constData() || list.size() != seen.size()) {
            seen = list; // shares the list's data, so its address tells a change
            chars.clear();
            for (const QString &o : list)
                if (!o.isEmpty() && !chars.contains(o[0]))
                    chars.append(o[0]);
        }
        ops = &list;
        firstChars = chars;
    }
};

bool fateTest(int op, int a, int b)
{
    switch (op - opFirstFate) {
    case 0: return FiveGrow(a) == b;            // .生.
    case 1: return FiveBeat(a) == b;            // .剋.
    case 2: return TGClose(a, b) >= 0;          // .干合.
    case 3: return DGClose(a, b);               // .支合.
    case 4:                                     // .合.
    case 5: return DG6Hd(a) == b;               // .六合.
    case 6: return DG2H(a, b) >= 0;             // .半合.
    case 7: return DG2GH(a, b);                 // .拱合.
    case 8: return DGAH(a, b) >= 0;             // .暗合.
    case 9: return DGCrime(a, b, true);         // .刑.
    case 10: return TgDash(a, b);               // .干沖.
    case 11: return DgDash(a, b);               // .沖.
    case 12: return AccDash(a) == b;            // .正沖.
    case 13: return DG3Kill(a) == b;            // .三殺.
    case 14: return DGBreak(a, b);              // .破.
    case 15: return DGHarm(a, b);               // .害.
    case 16: return dg2ha(a, b) >= 0;           // .會.
    }
    return false;
}

// Nesting of the evaluator on this thread: brackets, signs and calls, and
// evaluations started inside evaluations. Past a limit the run gets error 12
// and the evaluation ends by an exception, long before any stack is used up.
thread_local int tNesting = 0;
thread_local int tParses = 0;

struct TDepthGuard {
    TDepthGuard(TProgEvalHost &H, const QString &Part, int &Depth, int Max) : D(Depth)
    {
        if (D >= Max) {
            H.SetProgPart(Part.left(80));
            H.SetProgErrorID(peLimit);
            throw EProgLimitError(QStringLiteral("Expression nested deeper than %1 levels").arg(Max), Part.left(80));
        }
        ++D;
    }
    ~TDepthGuard() { --D; }
    TDepthGuard(const TDepthGuard &) = delete;
    TDepthGuard &operator=(const TDepthGuard &) = delete;
    int &D;
};

class TParser {
public:
    TParser(TProgEvalHost &host, const QString &s) : H(host), S(s) { T.init(); }

    TProgValue Run()
    {
        P = 0;
        Oper = -1;
        TProgValue v = DoLogic();
        if (Oper >= 0)
            H.SetProgErrorID(peTail);
        return v;
    }

private:
    TProgEvalHost &H;
    QString S;
    TOperTable T;
    qsizetype P = 0;
    QString Term;
    int Oper = -1; // index in Math, -1 when none followed the term
    int wholeNumber = -1; // cache: the whole expression reads as a number
    int Open = 0; // brackets open around the term being read

    int matchOper(qsizetype i) const
    {
        const QChar c = S[i];
        if (!T.firstChars.contains(c))
            return -1;
        const QStringList &ops = *T.ops;
        for (int k = 0; k < ops.size(); ++k) {
            const QString &o = ops[k];
            if (!o.isEmpty() && QStringView(S).mid(i).startsWith(o))
                return k;
        }
        return -1;
    }

    int operLength(int op) const { return op >= 0 ? int((*T.ops)[op].size()) : 0; }

    void GetOperTerm()
    {
        if (wholeNumber < 0) {
            double d;
            wholeNumber = (ProgIsFloat(S, &d) || ProgIsHex(S)) ? 1 : 0;
        }
        if (wholeNumber == 1) {
            Term = S;
            return;
        }
        if (P < 0 || P >= S.size()) {
            // The end stays the end: a read past it never rescans the text.
            P = -1;
            Term.clear();
            Oper = -1;
            return;
        }
        const qsizetype n = S.size();
        qsizetype i = P;
        while (i < n) {
            const QChar c = S[i];
            if (c == u'\'' || c == u'[') {
                i = skipPast(S, i, c == u'[' ? QChar(u']') : c);
                continue;
            }
            const int op = matchOper(i);
            if (op >= 0) {
                Term = VadTrim(S.mid(P, i - P));
                Oper = op;
                P = i + operLength(op);
                return;
            }
            ++i;
        }
        Term = VadTrim(S.mid(P));
        Oper = -1;
        P = -1;
    }

    using TLevel = TProgValue (TParser::*)();
    using TBinary = TProgValue (*)(const TProgValue &, const TProgValue &);

    // Terms of the next level joined left to right by Op1 and Op2.
    TProgValue Chain(TLevel Next, int Op1, TBinary F1, int Op2, TBinary F2)
    {
        TProgValue v = (this->*Next)();
        while (Oper == Op1 || Oper == Op2) {
            const int op = Oper;
            const TProgValue r = (this->*Next)();
            v = op == Op1 ? F1(v, r) : F2(v, r);
        }
        return v;
    }

    // A term of the next level, joined to one more by Op when it follows.
    TProgValue Once(TLevel Next, int Op, TBinary F)
    {
        TProgValue v = (this->*Next)();
        if (Oper == Op) {
            const TProgValue r = (this->*Next)();
            v = F(v, r);
        }
        return v;
    }

    TProgValue DoLogic() { return Chain(&TParser::DoEqu, opOr, ProgVariantAdd, opAnd, ProgMul); }

    TProgValue DoEqu()
    {
        TProgValue v = DoFate();
        while (Oper >= opNe && Oper <= opGt) {
            const int op = Oper;
            const TProgValue r = DoFate();
            v = TProgValue::FromInt(Compare(op, v, r) ? 1 : 0);
        }
        return v;
    }

    bool Compare(int op, const TProgValue &a, const TProgValue &b)
    {
        if (a.isText()) {
            const QString x = a.toText(), y = b.toText();
            return compareResult(op, QString::compare(x, y, Qt::CaseSensitive));
        }
        try {
            if (op == opEq)
                return std::fabs(a.toFloat() - b.toFloat()) <= 0.0001;
            return compareResult(op, ProgCompareNum(a, b));
        } catch (const EProgEvalError &) {
            H.SetProgErrorID(peType);
        }
        return false;
    }

    TProgValue DoFate()
    {
        TProgValue v = DoAdd();
        while (isFateOp(Oper)) {
            const int op = Oper;
            int a = 0;
            bool ok = true;
            try {
                a = v.toInt32();
            } catch (const EProgEvalError &) {
                ok = false;
            }
            const TProgValue r = DoAdd();
            int b = 0;
            if (ok) {
                try {
                    b = r.toInt32();
                } catch (const EProgEvalError &) {
                    ok = false;
                }
            }
            if (!ok) {
                H.SetProgErrorID(peType);
                v = TProgValue::FromInt(0);
                continue;
            }
            v = TProgValue::FromInt(fateTest(op, ProgCycleInt(a), ProgCycleInt(b)) ? 1 : 0);
        }
        return v;
    }

    TProgValue DoAdd() { return Chain(&TParser::DoDiv, opAdd, ProgAdd, opSub, ProgSub); }
    TProgValue DoDiv() { return Chain(&TParser::DoPwr, opMul, ProgMul, opDiv, ProgDiv); }
    TProgValue DoPwr() { return Once(&TParser::DoMod, opPwr, ProgPow); }
    TProgValue DoMod() { return Once(&TParser::DoSign, opMod, ProgMod); }

    TProgValue DoSign()
    {
        GetOperTerm();
        TProgValue v = TProgValue::FromInt(0);
        bool syntax = false;
        double d = 0;
        if (Term.isEmpty()) {
            if (Oper == opAdd || Oper == opSub || Oper == opOpen) {
                const TDepthGuard guard(H, S, tNesting, ProgMaxEvalNesting);
                if (Oper == opAdd)
                    v = DoSign();
                else if (Oper == opSub)
                    v = ProgNeg(DoSign());
                else
                    v = DoBracket();
            } else if (Oper < 0 && P < 0 && Open > 0)
                H.SetProgErrorID(peBracket); // the text ended inside a bracket
            else
                syntax = true;
        } else if (ProgIsFloat(Term, &d)) {
            v = TProgValue::FromFloat(d);
        } else if (ProgIsHex(Term)) {
            v = TProgValue::FromInt(ProgHexValue(Term));
        } else if (Oper == opOpen) {
            const TDepthGuard guard(H, S, tNesting, ProgMaxEvalNesting);
            v = DoFunc();
        } else if (isQuoted(Term)) {
            v = TProgValue::FromText(XMLToStr(Term.mid(1, Term.size() - 2), true));
        } else {
            TProgValue r;
            if (H.ProgResolveName(Term, r))
                v = r;
            else
                syntax = true;
        }
        if (syntax)
            H.SetProgErrorID(peSyntax);
        return v;
    }

    TProgValue DoBracket()
    {
        ++Open;
        TProgValue v = DoLogic();
        --Open;
        if (Oper != opClose)
            H.SetProgErrorID(peBracket);
        GetOperTerm(); // text after ")" up to the next operator is ignored
        return v;
    }

    TProgValue DoFunc()
    {
        const QString name = Term;
        // The raw argument text up to the balancing ")", quotes skipped.
        const qsizetype n = S.size();
        qsizetype i = P < 0 ? n : P;
        int depth = 1;
        qsizetype close = -1;
        while (i < n) {
            const QChar c = S[i];
            if (c == u'\'') {
                i = skipPast(S, i, c);
                continue;
            }
            if (c == u'(')
                ++depth;
            else if (c == u')' && --depth == 0) {
                close = i;
                break;
            }
            ++i;
        }
        const qsizetype from = P < 0 ? n : P;
        const QString args = S.mid(from, (close < 0 ? n : close) - from);
        P = close < 0 ? -1 : close + 1;
        TProgValue v = TProgValue::FromInt(0);
        const int index = GetCommand(ProgFuncStr.list(), name);
        if (index < 0 || name.isEmpty()) {
            H.SetProgPart(name);
            H.SetProgErrorID(peCommand);
        } else if (close < 0) {
            H.SetProgErrorID(peBracket);
        } else {
            TProgValue r;
            if (H.ProgCallFunc(index, args, r))
                v = r;
            else {
                H.SetProgPart(name);
                H.SetProgErrorID(peCommand);
            }
        }
        // Anything between the ")" and the next operator is ignored.
        if (P >= 0)
            GetOperTerm();
        else {
            Term.clear();
            Oper = -1;
        }
        return v;
    }
};

} // namespace

bool ProgOneStr(const QString &S, QString *Value)
{
    if (!isQuoted(S))
        return false;
    const QString inner = S.mid(1, S.size() - 2);
    // Only the first inner quote is looked at: right after the opening one it passes.
    if (inner.indexOf(u'\'') > 0)
        return false;
    if (Value)
        *Value = XMLToStr(inner, true);
    return true;
}

TProgValue ProgParse(TProgEvalHost &Host, const QString &ProgStr)
{
    QString s = VadTrim(ProgStr);
    if (s.isEmpty())
        return TProgValue::FromText(QString());
    const TDepthGuard guard(Host, s, tParses, 2 * ProgMaxEvalNesting + 8);
    QString lit;
    if (ProgOneStr(s, &lit))
        return TProgValue::FromText(lit);
    const QStringList &words = ProgOperStr.list();
    const QStringList &ops = ProgOper1Str.list();
    for (qsizetype k = 0; k < words.size() && k < ops.size(); ++k)
        if (!words[k].isEmpty())
            s.replace(words[k], ops[k]);
    if (s.contains(u'[')) {
        s.replace(QStringLiteral("["), QStringLiteral("[#{"));
        s.replace(QStringLiteral("]"), QStringLiteral("}#]"));
        s = Host.ProgMicro(s);
    }
    if (s.isEmpty())
        return TProgValue::FromInt(0);
    try {
        TParser p(Host, s);
        return p.Run();
    } catch (EProgEvalError &e) {
        if (e.Part.isEmpty())
            e.Part = ProgStr;
        throw;
    }
}
