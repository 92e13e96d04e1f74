// Built-in functions are total, loops step writable names, and 是: compares
// values of any numeric kind by value.
#include "ScriptFateHost.h"
#include "foundation/Consts.h"
#include "script/runner/Prog.h"
#include <gtest/gtest.h>

namespace {

using scripttest::PhraseFixture;

QString T8(const char *s) { return QString::fromUtf8(s); }

// Every built-in function with negative, zero, huge and non-numeric
// arguments, one to five of them: each call returns a value or raises the
// language's evaluation fault, never a crash, an assertion or a hang.
TEST_F(PhraseFixture, EveryBuiltInFunctionIsTotal)
{
    const char *values[] = {"-100", "0", "2147483647", "-2147483648", "9e18", "-1e300", "'x'", "''"};
    const QStringList names = ProgFuncStr.list();
    ASSERT_GT(names.size(), 250);
    int calls = 0;
    for (const QString &name : names) {
        // The character search reads the word base, which this host lacks.
        if (name.isEmpty() || name == T8("文字搜尋"))
            continue;
        for (int arity = 0; arity <= 5; ++arity)
            for (const char *v : values) {
                QStringList args;
                for (int k = 0; k < arity; ++k)
                    args << QString::fromUtf8(v);
                const QString expr = name + u'(' + args.join(u',') + u')';
                P->ProgError = TProgError();
                try {
                    P->Parse(expr);
                } catch (const EProgEvalError &) {
                    // an arithmetic or conversion fault is the language's rule
                }
                ++calls;
                if (arity == 0)
                    break;
            }
    }
    // The counter twice with a step near the largest integer.
    for (int k = 0; k < 2; ++k) {
        try {
            P->Parse(T8("流水號(9e15, 'A', 9000000000000000000)"));
        } catch (const EProgEvalError &) {
        }
    }
    EXPECT_GT(calls, 5000);
}

TEST_F(PhraseFixture, BuiltInFunctionsAtTheirEdges)
{
    struct Case {
        const char *expr;
        const char *text;
    };
    const Case cases[] = {
        {"奇門用方()", ""},
        {"奇門用方(1)", ""},
        {"奇門用方(-1,-1)", ""},
        {"空亡(2147483647)", nullptr},
        {"納音60(2147483647)", nullptr},
        {"姓名五行(2147483647)", nullptr},
        {"星類(2147483647,2147483647)", nullptr},
        {"九宮發動(2147483647,-2147483648)", nullptr},
        {"陰月陽始日(2147483647)", nullptr},
        {"2147483647 .沖. 2147483647", "0"},
        {"-2147483648 .生. 2147483647", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expr);
        P->ProgError = TProgError();
        const TProgValue v = P->Parse(T8(c.expr));
        if (c.text) {
            EXPECT_EQ(v.toText(), T8(c.text));
        }
    }
    // 吉凶81 wraps any number into its cycle.
    const int cycle = H.Fate->VadFateOp->NumCycle() > 0 && H.Fate->VadFateOp->NumCycle() <= 81
                          ? H.Fate->VadFateOp->NumCycle() : 81;
    for (const qint64 n : {-100, 0, 1, 81, 82, 2147483647}) {
        P->ProgError = TProgError();
        const qint64 a = P->Parse(QStringLiteral("吉凶81(%1)").arg(n)).toInt();
        const qint64 b = P->Parse(QStringLiteral("吉凶81(%1)").arg(((n - 1) % cycle + cycle) % cycle + 1)).toInt();
        EXPECT_EQ(a, b) << n;
    }
}

// A loop over a writable name writes through it: the flow year steps and no
// variable is left that shadows the date word.
TEST_F(PhraseFixture, LoopOverWritableNameStepsTheDate)
{
    P->LoadFromText(T8("迴圈:陽曆流年=2020到2022\n 標題:t\n  #{流年柱$}#,\n迴圈:n[1+1]=1到2\n 標題:t\n  #{n[2]}#"));
    P->ProgRun(false);
    EXPECT_EQ(P->ProgError.ID, 0) << P->ProgErrorMessage().toStdString();
    EXPECT_EQ(P->DocResult, T8("庚子,辛丑,壬寅,12"));
    TProgValue v;
    EXPECT_FALSE(P->ProgFindVar(T8("陽曆流年"), v));
    EXPECT_EQ(H.Fate->FlowDate->Year(), 2022);
}

// 是: compares by value across kinds: integers, floats and number texts.
TEST_F(PhraseFixture, IsComparesAcrossKinds)
{
    struct Case {
        const char *script;
        const char *out;
    };
    const Case cases[] = {
        {"標題:t\n #{生年干是:1,2,3}#", "1"},   // a 甲 year: the integer 1 against 1.0
        {"迴圈:i=1到3\n 標題:t\n  #{i是:1,2,3}#", "123"},
        {"標題:t\n #{2.0是:'1','2'}#", "2"},
        {"設定:x='a'\n標題:t\n #{x是:1,'a'}#", "2"},
        {"標題:t\n #{'x'是:0}#", "0"},
        {"標題:t\n #{1,2是:2.0}#", "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        P->LoadFromText(T8(c.script));
        P->ProgRun(false);
        EXPECT_EQ(P->ProgError.ID, 0) << P->ProgErrorMessage().toStdString();
        EXPECT_EQ(P->DocResult, T8(c.out));
    }
}

} // namespace

namespace {

// 生日 writes stay in the ranges the record can hold.
TEST_F(PhraseFixture, BirthWritesAreClamped)
{
    EXPECT_TRUE(P->ProgSetVar(T8("生日.性別=7")));
    EXPECT_EQ(H.Fate->MyData->Sex, 1);
    EXPECT_TRUE(P->ProgSetVar(T8("生日.血型=-5")));
    EXPECT_EQ(H.Fate->MyData->Blood, 0);
    EXPECT_TRUE(P->ProgSetVar(T8("生日.年齡=2147483647")));
    EXPECT_GE(H.Fate->FlowDate->Year(), H.Fate->MyData->FateDate->Year());
    EXPECT_LE(H.Fate->FlowDate->Year(), H.Fate->MyData->FateDate->Year() + 201);
}

} // namespace
