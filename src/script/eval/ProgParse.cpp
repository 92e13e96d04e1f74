#include "script/eval/ProgParse.h"
#include "rules/FateFunc.h"
#include "foundation/Consts.h"
#include "foundation/Func.h"
#include "foundation/FuncBas.h"
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>
#include <QtCore/QHash>
#include <QtCore/QSet>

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

// Position after the character Close that ends a run opened at i, or End
// when it never closes before End.
qsizetype skipPast(const QString &S, qsizetype i, QChar Close, qsizetype End)
{
    const qsizetype q = S.indexOf(Close, i + 1);
    return q < 0 || q >= End ? End : q + 1;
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

// One term as GetOperTerm reads it from a position, with what the term is.
struct TToken {
    enum Kind : quint8 { tkEmpty, tkFloat, tkHex, tkOther };
    QString Term;
    int Oper = -1;
    qsizetype Next = -1; // position after the operator; -1 at the end
    Kind K = tkEmpty;
    double Num = 0;
    bool Quoted = false;
    QString Text; // a quoted term's text, entities decoded

    void classify()
    {
        if (Term.isEmpty())
            K = tkEmpty;
        else if (ProgIsFloat(Term, &Num))
            K = tkFloat;
        else if (ProgIsHex(Term))
            K = tkHex;
        else {
            K = tkOther;
            Quoted = isQuoted(Term);
            if (Quoted)
                Text = XMLToStr(Term.mid(1, Term.size() - 2), true);
        }
    }
};

struct TExpr;

// Characters (or their like) added to what the cache keeps.
void cacheGrew(qsizetype n);

// A function call at one position: where its argument text ends (the
// balancing ")"), and the arguments split and prepared once.
struct TCallSite {
    qsizetype Close = -1;
    QString Args;
    int Index = -2; // position in ProgFunc; -2 not looked up yet
    bool Split = false;
    std::vector<std::shared_ptr<const TExpr>> Pieces;
};

// An expression text after the text-only steps (the part B..E of S), with
// the terms and call sites read from it so far: each position is read once,
// however often the text is evaluated. The arguments of a call are parts of
// the same text when they need no steps of their own, so calls nested N deep
// are read in time linear in the text.
struct TCode {
    const QString S;
    qsizetype B = 0, E = 0;
    TCode *Root = nullptr;  // the whole text's code (this one for a whole text); owns the parts
    // No "[" and no operator words, so arguments need no steps of their own;
    // worked out at the first call site (-1 not yet).
    qint8 Plain = -1;
    bool Memo = true;       // keeps its terms (a text read once does not)
    bool WholeNumber = false;
    TToken Whole;           // the part as one number
    std::vector<int> Match; // whole text only: the ")" of each "(" outside quotes, else -1
    bool MatchReady = false;
    std::unordered_map<qsizetype, TToken> Tokens;
    std::unordered_map<qsizetype, TCallSite> Calls;

    // A whole text.
    explicit TCode(const QString &Text, bool Memo1 = true) : S(Text), E(Text.size()), Root(this), Memo(Memo1)
    {
        initWhole();
    }
    // The part B1..E1 of a plain text.
    TCode(TCode &Root1, qsizetype B1, qsizetype E1)
        : S(Root1.S), B(B1), E(E1), Root(&Root1), Plain(1), Memo(Root1.Memo)
    {
        initWhole();
    }

    QStringView Part() const { return QStringView(S).mid(B, E - B); }

    bool plain()
    {
        if (Plain < 0) {
            bool p = !S.contains(u'[') && MathStr[opOpen] == QStringLiteral("(")
                     && MathStr[opClose] == QStringLiteral(")");
            for (const QString &w : ProgOperStr.list())
                if (p && !w.isEmpty() && S.contains(w))
                    p = false;
            Plain = p ? 1 : 0;
        }
        return Plain == 1;
    }

    void initWhole()
    {
        // Only a sign, a digit, a point or "$" can start a number.
        const QChar c = B < E ? S.at(B) : QChar();
        if (c != u'+' && c != u'-' && c != u'.' && c != u'$' && !(c >= u'0' && c <= u'9'))
            return;
        const QString t = Part().toString();
        double d;
        WholeNumber = ProgIsFloat(t, &d) || ProgIsHex(t);
        if (WholeNumber) {
            Whole.Term = t;
            Whole.classify();
        }
    }

    // The ")" balancing the "(" at Open, or -1; the whole text is walked once.
    int MatchOf(qsizetype Open)
    {
        if (!MatchReady) {
            const qsizetype n = S.size();
            Match.assign(size_t(n), -1);
            std::vector<int> opens;
            qsizetype i = 0;
            while (i < n) {
                const QChar c = S.at(i);
                if (c == u'\'') {
                    i = skipPast(S, i, c, n);
                    continue;
                }
                if (c == u'(')
                    opens.push_back(int(i));
                else if (c == u')' && !opens.empty()) {
                    Match[size_t(opens.back())] = int(i);
                    opens.pop_back();
                }
                ++i;
            }
            MatchReady = true;
            if (Memo)
                cacheGrew(2 * n);
        }
        return Match[size_t(Open)];
    }
};

// What ProgParse makes of a text before evaluating it.
struct TExpr {
    enum Kind : quint8 { exEmpty, exLiteral, exZero, exMacro, exCode };
    Kind K = exEmpty;
    QString Orig;    // the text as given (empty for a part: its code's part)
    QString Trimmed; // trimmed
    QString Lit;     // exLiteral: the value; exMacro: the text to expand
    std::shared_ptr<TCode> Code;
    bool IsPart = false; // an argument read as a part of its caller's text

    QString orig() const { return IsPart ? Code->Part().toString() : Orig; }
    QStringView trimmed() const { return IsPart ? Code->Part() : QStringView(Trimmed); }
};

std::shared_ptr<TCode> makeCode(const QString &S);

// Prepared texts of this thread, dropped when the vocabulary's operator
// and function lists change or when they grow past a bound.
struct TExprCache {
    QStringList Oper, Oper1, Math, Func; // shares of the lists, so their addresses tell a change
    QHash<QString, std::shared_ptr<const TExpr>> Exprs;
    QHash<QString, std::shared_ptr<TCode>> Codes;
    // Hashes of texts met once: a text is kept when it comes again, so a
    // text read only once costs no more than reading it.
    QSet<size_t> Seen;
    qsizetype Chars = 0; // characters of the texts kept
    static constexpr qsizetype kMaxEntries = 16384;
    static constexpr qsizetype kMaxChars = 2 << 20;
    static constexpr qsizetype kMaxKey = 1 << 16;
    static constexpr qsizetype kMaxSeen = 1 << 16;

    // Whether Text was met before (and note it).
    bool again(const QString &Text)
    {
        if (Seen.size() >= kMaxSeen)
            Seen.clear();
        const size_t h = qHash(Text);
        if (Seen.contains(h))
            return true;
        Seen.insert(h);
        return false;
    }

    static bool same(const QStringList &a, const TVadConstArray &b)
    {
        return a.constData() == b.list().constData() && a.size() == b.size();
    }
    void check()
    {
        if (same(Oper, ProgOperStr) && same(Oper1, ProgOper1Str) && same(Math, MathStr) && same(Func, ProgFuncStr))
            return;
        Exprs.clear();
        Codes.clear();
        Seen.clear();
        Chars = 0;
        Oper = ProgOperStr.list();
        Oper1 = ProgOper1Str.list();
        Math = MathStr.list();
        Func = ProgFuncStr.list();
    }
    // Room for a text of Size characters; drops everything when full.
    void room(qsizetype Size)
    {
        if (Exprs.size() < kMaxEntries && Codes.size() < kMaxEntries && Chars + Size <= kMaxChars)
            return;
        Exprs.clear();
        Codes.clear();
        Chars = 0;
    }
};

thread_local TExprCache tCache;

void cacheGrew(qsizetype n) { tCache.Chars += n; }

std::shared_ptr<const TExpr> prepare(const QString &ProgStr, bool Keep)
{
    auto e = std::make_shared<TExpr>();
    e->Orig = ProgStr;
    e->Trimmed = VadTrim(ProgStr);
    QString s = e->Trimmed;
    if (s.isEmpty())
        return e;
    if (ProgOneStr(s, &e->Lit)) {
        e->K = TExpr::exLiteral;
        return e;
    }
    const QStringList &words = ProgOperStr.list();
    const QStringList &ops = ProgOper1Str.list();
    for (qsizetype k = 0; k < words.size() && k < ops.size(); ++k)
        if (!words[k].isEmpty() && s.contains(words[k]))
            s.replace(words[k], ops[k]);
    if (s.contains(u'[')) {
        s.replace(QStringLiteral("["), QStringLiteral("[#{"));
        s.replace(QStringLiteral("]"), QStringLiteral("}#]"));
        e->K = TExpr::exMacro;
        e->Lit = s;
        return e;
    }
    if (s.isEmpty()) {
        e->K = TExpr::exZero;
        return e;
    }
    e->K = TExpr::exCode;
    e->Code = std::make_shared<TCode>(s, Keep); // kept with its expression
    return e;
}

std::shared_ptr<const TExpr> exprFor(const QString &ProgStr)
{
    tCache.check();
    if (ProgStr.size() > TExprCache::kMaxKey)
        return prepare(ProgStr, true);
    const auto it = tCache.Exprs.constFind(ProgStr);
    if (it != tCache.Exprs.constEnd())
        return *it;
    if (!tCache.again(ProgStr))
        return prepare(ProgStr, false);
    auto e = prepare(ProgStr, true);
    tCache.room(ProgStr.size());
    tCache.Exprs.insert(ProgStr, e);
    tCache.Chars += ProgStr.size();
    return e;
}

std::shared_ptr<TCode> makeCode(const QString &S)
{
    if (S.size() > TExprCache::kMaxKey)
        return std::make_shared<TCode>(S);
    const auto it = tCache.Codes.constFind(S);
    if (it != tCache.Codes.constEnd())
        return *it;
    if (!tCache.again(S))
        return std::make_shared<TCode>(S, false);
    auto c = std::make_shared<TCode>(S);
    tCache.room(S.size());
    tCache.Codes.insert(S, c);
    tCache.Chars += S.size();
    return c;
}

// The argument B..E (an item of VadSplitProg, not yet trimmed) of a call in
// a plain text, as ProgParse would prepare its text, without copying it.
std::shared_ptr<const TExpr> preparePart(TCode &Root, qsizetype B, qsizetype E)
{
    const QString &S = Root.S;
    while (B < E && S[B].unicode() <= 0x20)
        ++B;
    while (E > B && S[E - 1].unicode() <= 0x20)
        --E;
    auto e = std::make_shared<TExpr>();
    if (B == E)
        return e; // empty: an empty text
    if (S[B] == u'\'' && S[E - 1] == u'\'' && E - B >= 2) {
        const QString t = S.mid(B, E - B);
        if (ProgOneStr(t, &e->Lit)) {
            e->K = TExpr::exLiteral;
            e->Orig = e->Trimmed = t;
            return e;
        }
    }
    e->K = TExpr::exCode;
    e->IsPart = true;
    e->Code = std::make_shared<TCode>(Root, B, E);
    return e;
}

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
    TDepthGuard(TProgEvalHost &H, QStringView Part, int &Depth, int Max) : D(Depth)
    {
        if (D >= Max) {
            const QString part = Part.left(80).toString();
            H.SetProgError(peLimit, part);
            throw EProgLimitError(QStringLiteral("Expression nested deeper than %1 levels").arg(Max), part);
        }
        ++D;
    }
    ~TDepthGuard() { --D; }
    TDepthGuard(const TDepthGuard &) = delete;
    TDepthGuard &operator=(const TDepthGuard &) = delete;
    int &D;
};

TProgValue evalExpr(TProgEvalHost &Host, std::shared_ptr<const TExpr> E);

// The arguments of one call site, evaluated as ProgParse evaluates their texts.
class TSplitArgs : public TProgArgs {
public:
    explicit TSplitArgs(const TCallSite &Site) : Site_(Site) {}
    qsizetype Count() const override { return qsizetype(Site_.Pieces.size()); }
    TProgValue Eval(TProgEvalHost &Host, qsizetype Index) const override
    {
        return evalExpr(Host, Site_.Pieces[size_t(Index)]);
    }

private:
    const TCallSite &Site_;
};

class TParser {
public:
    TParser(TProgEvalHost &host, TCode &code) : H(host), C(code), S(code.S) {}

    TProgValue Run()
    {
        P = C.B;
        Oper = -1;
        TProgValue v = DoLogic();
        if (Oper >= 0)
            Fail(peTail);
        return v;
    }

private:
    TProgEvalHost &H;
    TCode &C;
    const QString &S;
    qsizetype P = 0;
    const TToken *Tok = &kNoToken;
    TToken Own;
    int Oper = -1; // index in Math, -1 when none followed the term
    int Open = 0; // brackets open around the term being read
    static const TToken kNoToken;

    // An error of this expression as a whole: its text is the part in error.
    void Fail(int ID) { H.SetProgError(ID, C.Part().toString()); }

    static int matchOper(const TOperTable &T, const QString &S, qsizetype i, qsizetype End)
    {
        const QChar c = S[i];
        if (!T.firstChars.contains(c))
            return -1;
        const QStringList &ops = *T.ops;
        const QStringView rest = QStringView(S).mid(i, End - i);
        for (int k = 0; k < ops.size(); ++k) {
            const QString &o = ops[k];
            if (!o.isEmpty() && rest.startsWith(o))
                return k;
        }
        return -1;
    }

    // The term starting at From, read up to the next operator before End.
    static void readToken(const QString &S, qsizetype From, qsizetype End, TToken &t)
    {
        thread_local TOperTable T;
        T.init();
        qsizetype i = From;
        while (i < End) {
            const QChar c = S[i];
            if (c == u'\'' || c == u'[') {
                i = skipPast(S, i, c == u'[' ? QChar(u']') : c, End);
                continue;
            }
            const int op = matchOper(T, S, i, End);
            if (op >= 0) {
                t.Term = VadTrim(S.mid(From, i - From));
                t.Oper = op;
                t.Next = i + (*T.ops)[op].size();
                t.classify();
                return;
            }
            ++i;
        }
        t.Term = VadTrim(S.mid(From, End - From));
        t.Oper = -1;
        t.Next = -1;
        t.classify();
    }

    void GetOperTerm()
    {
        if (C.WholeNumber) {
            Tok = &C.Whole;
            return;
        }
        if (P < 0 || P >= C.E) {
            // The end stays the end: a read past it never rescans the text.
            P = -1;
            Tok = &kNoToken;
            Oper = -1;
            return;
        }
        const TToken *t;
        if (C.Memo) {
            const auto found = C.Tokens.find(P);
            if (found != C.Tokens.end()) {
                t = &found->second;
            } else {
                TToken nt;
                readToken(S, P, C.E, nt);
                t = &C.Tokens.emplace(P, std::move(nt)).first->second;
            }
        } else {
            // A text read once or too long to keep its terms: this evaluation holds the last one.
            Own = TToken();
            readToken(S, P, C.E, Own);
            t = &Own;
        }
        Tok = t;
        Oper = t->Oper;
        P = t->Next;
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
            Fail(peType);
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
                Fail(peType);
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
        const TToken &t = *Tok;
        TProgValue v = TProgValue::FromInt(0);
        bool syntax = false;
        switch (t.K) {
        case TToken::tkEmpty:
            if (Oper == opAdd || Oper == opSub || Oper == opOpen) {
                const TDepthGuard guard(H, C.Part(), tNesting, ProgMaxEvalNesting);
                if (Oper == opAdd)
                    v = DoSign();
                else if (Oper == opSub)
                    v = ProgNeg(DoSign());
                else
                    v = DoBracket();
            } else if (Oper < 0 && P < 0 && Open > 0)
                Fail(peBracket); // the text ended inside a bracket
            else
                syntax = true;
            break;
        case TToken::tkFloat:
            v = TProgValue::FromFloat(t.Num);
            break;
        case TToken::tkHex:
            v = TProgValue::FromInt(ProgHexValue(t.Term));
            break;
        case TToken::tkOther:
            if (Oper == opOpen) {
                const TDepthGuard guard(H, C.Part(), tNesting, ProgMaxEvalNesting);
                v = DoFunc();
            } else if (t.Quoted) {
                v = TProgValue::FromText(t.Text);
            } else {
                TProgValue r;
                if (H.ProgResolveName(t.Term, r))
                    v = r;
                else
                    H.SetProgError(peSyntax, t.Term); // a name nothing takes
            }
            break;
        }
        if (syntax)
            Fail(peSyntax);
        return v;
    }

    TProgValue DoBracket()
    {
        ++Open;
        TProgValue v = DoLogic();
        --Open;
        if (Oper != opClose)
            Fail(peBracket);
        GetOperTerm(); // text after ")" up to the next operator is ignored
        return v;
    }

    // The call site whose argument text starts at P, read once.
    TCallSite &Site()
    {
        const auto found = C.Calls.find(P);
        if (found != C.Calls.end())
            return found->second;
        TCallSite &c = C.Calls[P];
        const qsizetype n = C.E;
        const qsizetype from = P < 0 ? n : P;
        if (C.plain()) {
            // The whole text's brackets, matched once.
            const int m = from > C.B ? C.Root->MatchOf(from - 1) : -1;
            c.Close = m >= 0 && m < n ? m : -1;
        } else {
            // The raw argument text up to the balancing ")", quotes skipped.
            qsizetype i = from;
            int depth = 1;
            while (i < n) {
                const QChar ch = S[i];
                if (ch == u'\'') {
                    i = skipPast(S, i, ch, n);
                    continue;
                }
                if (ch == u'(')
                    ++depth;
                else if (ch == u')' && --depth == 0) {
                    c.Close = i;
                    break;
                }
                ++i;
            }
        }
        c.Args = S.mid(from, (c.Close < 0 ? n : c.Close) - from);
        if (C.Memo)
            cacheGrew(c.Args.size()); // kept with the text: counts towards the bound
        return c;
    }

    // The arguments of a call site as VadSplitProg splits them on ",", each
    // prepared as ProgParse prepares its text; in a plain text they are parts
    // of it, and brackets inside them are stepped over, not walked.
    void SplitArgs(TCallSite &Site, qsizetype From)
    {
        if (!C.plain()) {
            for (const QString &a : VadSplitProg(Site.Args, QStringLiteral(","), false))
                Site.Pieces.push_back(exprFor(a));
            return;
        }
        const qsizetype end = Site.Close;
        if (From >= end)
            return; // no text: no arguments
        bool quoted = false;
        qsizetype item = From;
        qsizetype i = From;
        while (i < end) {
            const QChar c = S[i];
            if (c == u'\'') {
                quoted = !quoted;
            } else if (!quoted && c == u'(') {
                // Balanced inside the call, so no separator counts before its ")".
                const int m = C.Root->MatchOf(i);
                if (m > i && m < end) {
                    i = m + 1;
                    continue;
                }
            } else if (!quoted && c == u',') {
                Site.Pieces.push_back(preparePart(*C.Root, item, i));
                item = i + 1;
            }
            ++i;
        }
        Site.Pieces.push_back(preparePart(*C.Root, item, end));
    }

    TProgValue DoFunc()
    {
        const QString name = Tok->Term;
        const qsizetype from = P < 0 ? C.E : P;
        TCallSite &site = Site();
        P = site.Close < 0 ? -1 : site.Close + 1;
        TProgValue v = TProgValue::FromInt(0);
        if (site.Index == -2)
            site.Index = GetCommand(ProgFuncStr.list(), name);
        const int index = site.Index;
        if (index < 0 || name.isEmpty()) {
            H.SetProgError(peCommand, name);
        } else if (site.Close < 0) {
            Fail(peBracket);
        } else {
            if (!site.Split) {
                SplitArgs(site, from);
                site.Split = true;
            }
            TProgValue r;
            if (H.ProgCallSplit(index, site.Args, TSplitArgs(site), r))
                v = r;
            else
                H.SetProgError(peCommand, name);
        }
        // Anything between the ")" and the next operator is ignored.
        if (P >= 0)
            GetOperTerm();
        else {
            Tok = &kNoToken;
            Oper = -1;
        }
        return v;
    }
};

const TToken TParser::kNoToken;

TProgValue evalExpr(TProgEvalHost &Host, std::shared_ptr<const TExpr> E)
{
    if (E->K == TExpr::exEmpty)
        return TProgValue::FromText(QString());
    const TDepthGuard guard(Host, E->trimmed(), tParses, 2 * ProgMaxEvalNesting + 8);
    if (E->K == TExpr::exLiteral)
        return TProgValue::FromText(E->Lit);
    std::shared_ptr<TCode> code = E->Code;
    if (E->K == TExpr::exMacro) {
        const QString s = Host.ProgMicro(E->Lit);
        if (s.isEmpty())
            return TProgValue::FromInt(0);
        code = makeCode(s);
    } else if (E->K == TExpr::exZero) {
        return TProgValue::FromInt(0);
    }
    try {
        TParser p(Host, *code);
        return p.Run();
    } catch (EProgEvalError &e) {
        if (e.Part.isEmpty())
            e.Part = E->orig();
        throw;
    }
}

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
    return evalExpr(Host, exprFor(ProgStr));
}
