/*
 * Checks the expression parser and the value arithmetic under it against a small host that stands
 * in for the script runner. ProgParse takes an expression and turns to the host for names,
 * function calls, nested macros and error reports, so each test fills the host's variables, parses
 * and compares value and error. Two kinds of failure are kept apart: a syntax or name error is
 * reported to the host and a value still comes back, while an arithmetic fault is thrown as
 * EProgEvalError.
 */
#include "script/eval/ProgParse.h"
#include <QtCore/QHash>
#include <gtest/gtest.h>

namespace {

// A host with a plain variable table and a macro step that evaluates "#{...}#".
class TestHost : public TProgEvalHost {
public:
    int Error = 0;
    QString Part;
    QHash<QString, TProgValue> Vars;
    // Keeps the first error and drops the later ones, since parsing goes on after a report and may
    // raise others that merely follow from it.
    void SetProgError(int ID1, const QString &P) override
    {
        if (Error == 0) {
            Error = ID1;
            Part = P;
        }
    }
    QString ProgMicro(const QString &t) override
    {
        QString s = t;
        for (;;) {
            // Takes the first "}#" and the nearest "#{" before it, which is always an innermost
            // pair. "#{1+#{2}#}#" becomes "#{1+2}#" and then "3". A mark without its partner ends
            // the loop and the text stays as it is.
            const qsizetype e = s.indexOf(QStringLiteral("}#"));
            if (e < 0) return s;
            const qsizetype b = s.lastIndexOf(QStringLiteral("#{"), e);
            if (b < 0) return s;
            const QString v = ProgParse(*this, s.mid(b + 2, e - b - 2)).toText();
            s.replace(b, e + 2 - b, v);
        }
    }
    // Matches the whole term, brackets included. For a[i+1] the parser works out the index first
    // and asks for "a[3]".
    bool ProgResolveName(const QString &Term, TProgValue &V) override
    {
        auto it = Vars.find(Term);
        if (it == Vars.end()) return false;
        V = *it;
        return true;
    }
    bool ProgCallFunc(int, const QString &Args, TProgValue &V) override
    {
        // Echoes the arguments unevaluated, so the expected text "f(1,(2))" shows that the parser
        // found the matching bracket and passed the inside on untouched.
        V = TProgValue::FromText(QStringLiteral("f(") + Args + u')');
        return true;
    }
};

QString W(const char *s) { return QString::fromUtf8(s); }

struct Case {
    const char *expr;
    const char *text;  // expected value as text
    int error;         // expected error number
    TProgValue::Kind kind = TProgValue::Kind::Empty; // checked when not Empty
};

} // namespace

TEST(ProgParse, ValuesAndErrors)
{
    using K = TProgValue::Kind;
    // Some rows that surprise: 2^3^2 stops at 8 with error 7, as a second operator of that rank is
    // not chained. Two texts compare as text, so '10' < '9' holds, but one number makes it numeric
    // and 'x' then gives error 10. .且. multiplies and .或. adds, so 2 .且. 3 is 6 and 1 || 1 is 2.
    // $FFFFFFFF is read as a signed 32-bit number, -1.
    const Case cases[] = {
        {"", "", 0, K::Text}, {"   ", "", 0, K::Text},
        {"'abc'", "abc", 0, K::Text}, {"'a&apos;b'", "a'b", 0}, {"''", "", 0, K::Text},
        {"'a'+'b'", "ab", 0}, {"1+'2'", "12", 0, K::Text}, {"'3'*2", "6", 0},
        {"1e-3", "0.001", 0, K::Float}, {"2*1e-3", "-3", 6}, {"-5", "-5", 0},
        {"$ff", "255", 0, K::Int}, {"$FF", "255", 0}, {"$", "0", 0}, {"$FFFFFFFF", "-1", 0},
        {"2^3^2", "8", 7}, {"7%3%2", "1", 7}, {"2^3%2", "2", 0},
        {"7%2", "1", 0}, {"-7%2", "-1", 0}, {"7.5%2", "1.5", 0}, {"1/2", "0.5", 0},
        {"10-2^3*2", "-6", 0}, {"1+2*3", "7", 0}, {"(1+2)*3", "9", 0},
        {"1+", "1", 6}, {"(1+2", "3", 5}, {"(1)2", "1", 0}, {"*", "0", 6},
        {"1 = 1.00005", "1", 0}, {"1 <> 1.00005", "1", 0}, {"1 = 1.0002", "0", 0},
        {"'abc' = 'ABC'", "0", 0}, {"'b' > 'a'", "1", 0}, {"'10' < '9'", "1", 0},
        {"10 < '9'", "0", 0}, {"'10' < 9", "1", 0}, {"1 < 'x'", "0", 10}, {"2<=2", "1", 0}, {"3>=4", "0", 0},
        {"3 .生. 4", "1", 0}, {"3 .剋. 4", "0", 0}, {"1 .沖. 7", "1", 0}, {"1 .生. 'x'", "0", 10},
        {"1 .干合. 6", "1", 0}, {"1 .正沖. 7", "0", 0},
        {"0 .或. 0", "0", 0}, {"2 .且. 3", "6", 0}, {"1 || 1", "2", 0}, {"1=1 && 2=3", "0", 0},
        {"'[1+1]'", "[1+1]", 0}, {"'[1+1]'+'x'", "[2]x", 0}, {"''+'b'", "'+'b", 0},
        {"a[i+1]", "third", 0}, {"x(1)", "0", 2}, {"版本$(1,(2))+1", "f(1,(2))1", 0},
        {"undefined", "0", 6}, {"i*2+1>=3.5", "1", 0}, {"0.1+0.2", "0.3", 0},
        {"1e20*10", "1E21", 0},
    };
    for (const Case &c : cases) {
        // A new host for each row, because the host holds on to its first error.
        TestHost h;
        h.Vars.insert(QStringLiteral("i"), TProgValue::FromInt(2));
        h.Vars.insert(QStringLiteral("x"), TProgValue::FromInt(5));
        h.Vars.insert(QStringLiteral("a[3]"), TProgValue::FromText(QStringLiteral("third")));
        const TProgValue v = ProgParse(h, W(c.expr));
        EXPECT_EQ(v.toText(), W(c.text)) << c.expr;
        EXPECT_EQ(h.Error, c.error) << c.expr;
        if (c.kind != K::Empty)
            EXPECT_EQ(int(v.kind()), int(c.kind)) << c.expr;
    }
}

TEST(ProgParse, UnknownFunctionNamesThePart)
{
    TestHost h;
    h.Vars.insert(QStringLiteral("x"), TProgValue::FromInt(1));
    // x exists as a variable, but a bracket after it makes it a call, and the error names just the
    // word, without its arguments.
    ProgParse(h, QStringLiteral("x(1)+1"));
    EXPECT_EQ(h.Error, 2);
    EXPECT_EQ(h.Part, QStringLiteral("x"));
}

TEST(ProgParse, ArithmeticFaultsThrowWithTheExpression)
{
    const char *faults[] = {"1/0", "5%0", "0^2", "-2^2", "'a'*2", "-'a'", "7.5%0", "$123456789"};
    for (const char *f : faults) {
        TestHost h;
        try {
            ProgParse(h, W(f));
            // Coming back normally is the failure here; the fault has to be thrown and carry the
            // whole expression, not the operand that caused it.
            ADD_FAILURE() << "no fault for " << f;
        } catch (const EProgEvalError &e) {
            EXPECT_EQ(e.Part, W(f)) << f;
        }
    }
}

TEST(ProgValue, IntegerEdgesStayDefined)
{
    const qint64 mn = std::numeric_limits<qint64>::min();
    // In C++ the smallest qint64 % -1 overflows and is undefined, so the remainder 0 has to be
    // produced without that division.
    EXPECT_EQ(ProgMod(TProgValue::FromInt(mn), TProgValue::FromInt(-1)).toInt(), 0);
    // The negated minimum is one more than the largest qint64, so the result changes to a real
    // number instead of wrapping. The sum and product below do the same.
    EXPECT_EQ(ProgNeg(TProgValue::FromInt(mn)).kind(), TProgValue::Kind::Float);
    const qint64 mx = std::numeric_limits<qint64>::max();
    EXPECT_EQ(ProgAdd(TProgValue::FromInt(mx), TProgValue::FromInt(1)).kind(), TProgValue::Kind::Float);
    EXPECT_EQ(ProgMul(TProgValue::FromInt(mx), TProgValue::FromInt(2)).kind(), TProgValue::Kind::Float);
    // A Boolean counts as -1 in arithmetic.
    EXPECT_EQ(ProgAdd(TProgValue::FromBool(true), TProgValue::FromInt(3)).toInt(), 2);
    EXPECT_EQ(ProgFloatToText(1e-7), QStringLiteral("1E-7"));
}

TEST(ProgParse, PillarRelationsThroughTheNameChain)
{
    TestHost h;
    h.Vars.insert(QStringLiteral("a"), TProgValue::FromInt(2));
    h.Vars.insert(QString::fromUtf8("甲子"), TProgValue::FromInt(1));
    h.Vars.insert(QString::fromUtf8("戊午"), TProgValue::FromInt(55));
    // a is 2, so 2*2+1 = 5 passes 3.5; 1 and 55 clash, and 1 times 1 is 1. Comparisons and
    // relations are worked out before .且. joins them. Below, 5 misses 5.5 and a pillar does not
    // clash with itself, so 0 + 0 is 0.
    EXPECT_EQ(ProgParse(h, QString::fromUtf8("a*2+1>=3.5 .且. 甲子 .正沖. 戊午")).toInt(), 1);
    EXPECT_EQ(ProgParse(h, QString::fromUtf8("a*2+1>=5.5 .或. 甲子 .正沖. 甲子")).toInt(), 0);
    EXPECT_EQ(h.Error, 0);
}
