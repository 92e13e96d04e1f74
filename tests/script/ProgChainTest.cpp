// The name chain: link order, the constant index against the rules, date
// words, hidden stems, record codes and the variable functions' round trip.
#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "rules/FateFunc.h"
#include "foundation/Consts.h"
#include "foundation/Func.h"
#include "script/runner/Prog.h"
#include <gtest/gtest.h>
#include <cmath>

namespace {

QString C8(const char *s) { return QString::fromUtf8(s); }

class DateHost : public TProgHost {
public:
    TVadDate Astro{false}, Fate{false}, Flow{false}, Now{false};
    bool HaveAstro = true;
    int TPMode = 0, HidePos = 0, Key = 0x1F, RecKey = -1;
    QString Code;
    TVadDate *ProgDate(int ID) override
    {
        switch (ID) {
        case 0: return HaveAstro ? &Astro : nullptr;
        case 1: return &Fate;
        case 2: return &Flow;
        case 3: return &Now;
        }
        return nullptr;
    }
    int DgHidePos() override { return HidePos; }
    int CMDJTPMode() override { return TPMode; }
    // Module 99 has no code even while Code is set, which gives RecordCodes a module without a
    // letter next to modules that have one.
    QString DidIrizCode(int Module) override { return Module == 99 ? QString() : Code; }
    int PersonKey() override { return Key; }
    // A refusal (false) and an accepted key below 0 are two different answers. With RecKey at -1 a
    // CMDJ record still returns true, so the runner itself has to cope with the negative key.
    bool RecordKey(TProgRecord R, int &K) override
    {
        if (R != TProgRecord::CMDJ)
            return false;
        K = RecKey;
        return true;
    }
};

// Gives -999 for a name that is no constant. 0 could not serve, since it is a real value here: 癸
// and 女 both read 0.
int constOf(TVadProg &P, const QString &S)
{
    TProgValue v;
    return P.ProgConstID(S, v) ? v.toInt32() : -999;
}

} // namespace

TEST(ProgConst, IndexGivesWhatTheRulesGive)
{
    TProgConstIndex index;
    const QStringList keys = index.Keys();
    // Guards the loops below, which would pass without checking much if the index came back empty
    // or nearly so.
    ASSERT_GT(keys.size(), 1000);
    QStringList names = keys;
    // Names near the rules that no rule takes, or that an earlier rule takes.
    names << QString() << C8("甲丑") << C8("曆") << C8("＃") << C8("擇日") << C8("擇日祭") << C8("八神")
          << C8("部首a") << C8("星期") << C8("九宮氣") << C8("甲子乙") << C8("子子") << C8("xyz");
    for (int tp : {0, 1, 2, 3})
        for (const QString &n : names) {
            // The values are compared only after both lookups succeed, so what a failed lookup
            // leaves in its output does not matter.
            int a = -999, b = -999;
            const bool fa = index.Find(n, tp, a), fb = TProgConstIndex::Scan(n, tp, b);
            ASSERT_EQ(fa, fb) << n.toStdString() << " mode " << tp;
            if (fa)
                ASSERT_EQ(a, b) << n.toStdString() << " mode " << tp;
        }
}

TEST(ProgConst, NameGivesItsPlaceInItsListAndEightGodsFollowTheMode)
{
    DateHost h;
    TVadProg p(&h);
    // Values are places counted from 0, with the last member of a cycle at 0: 甲 is 1 and 癸, the
    // tenth stem, is 0. 甲丑 is not one of the sixty pairs, yet it resolves, to what TDto60(1, 2)
    // gives.
    const std::pair<const char *, int> cases[] = {
        {"子", 1}, {"甲", 1}, {"癸", 0}, {"女", 0}, {"男", 1}, {"土", 2}, {"中", 8}, {"財", 3},
        {"甲子", 1}, {"癸亥", 0}, {"日曜", 1}, {"星期一", 2}, {"昴宿", 0}, {"子山", 1}, {"休門", 0},
        {"正印格", 0}, {"白羊座", 0}, {"＊紫微", 0}, {"☆太陽", 0}, {"＃太極貴人", 0}, {"擇日祭祀", 2},
        {"八神直符", 0}, {"八神朱雀", 5}, {"甲丑", TDto60(1, 2)}, {"沒有", -999},
    };
    for (const auto &[name, value] : cases)
        EXPECT_EQ(constOf(p, C8(name)), value) << name;
    // The mode is asked from the host at lookup, so the same runner changes its answer: 朱雀 was 5
    // in mode 0 and is 6 here, where 太常 takes 5.
    for (int tp : {1, 2}) {
        h.TPMode = tp;
        EXPECT_EQ(constOf(p, C8("八神朱雀")), 6);
        EXPECT_EQ(constOf(p, C8("八神直符")), 0);
        EXPECT_EQ(constOf(p, C8("八神太常")), 5);
    }
    h.TPMode = 3;
    EXPECT_EQ(constOf(p, C8("八神太常")), -999);
}

TEST(ProgConst, IndexFollowsAReplacedList)
{
    TVadProg p;
    EXPECT_EQ(constOf(p, C8("甲")), 1);
    // The load takes no runner, yet p sees the new list at once: the lists lie outside the runner
    // and the index must notice the change. X, Y, 甲 count from 0, so 甲 moves from 1 to 2.
    VadConstLoadFromStr(C8("Stem=X,Y,甲"));
    EXPECT_EQ(constOf(p, C8("甲")), 2);
    EXPECT_EQ(constOf(p, C8("Y")), 1);
    // Puts the shared lists back, which later tests rely on. The checks before it are EXPECTs, so
    // a failure there still reaches this line.
    VadConstLoadFromStr(VadConstText());
    EXPECT_EQ(constOf(p, C8("甲")), 1);
    EXPECT_EQ(constOf(p, C8("Y")), -999);
}

TEST(ProgChain, LinksAnswerInTheirOrder)
{
    TVadProg p;
    TProgChain &c = p.Chain();
    p.ProgSetVarValue(C8("甲"), TProgValue::FromInt(7));
    TProgValue v;
    ASSERT_TRUE(p.ProgResolveName(C8("甲"), v));
    EXPECT_EQ(v.toInt(), 7); // the variable hides the constant
    // An object link before the variables hides a variable of the same name.
    c.SetReader(rlBgObject, [](TVadProg &, const QString &s, TProgValue &r) {
        if (s != QStringLiteral("八字.用神"))
            return false;
        r = TProgValue::FromText(QStringLiteral("obj"));
        return true;
    });
    // The variable is stored under the full dotted name, but the object reader set above answers
    // first, so the read gives obj and not 1.
    p.ProgSetVarValue(C8("八字.用神"), TProgValue::FromInt(1));
    ASSERT_TRUE(p.ProgResolveName(C8("八字.用神"), v));
    EXPECT_EQ(v.toText(), C8("obj"));
    // A link after the constants sees only what they pass on.
    QStringList seen;
    // Returning false passes the name on, so this reader records without changing a result. 子 is
    // answered by the constants and does not arrive; 某某 does.
    c.SetReader(rlDate1, [&](TVadProg &, const QString &s, TProgValue &) { seen << s; return false; });
    EXPECT_TRUE(p.ProgResolveName(C8("子"), v));
    EXPECT_FALSE(p.ProgResolveName(C8("某某"), v));
    EXPECT_EQ(seen, QStringList{C8("某某")});
    // Unknown: error 6 and 0.
    EXPECT_EQ(p.Parse(C8("某某+1")).toInt(), 1);
    // The unknown name counts as 0 and the sum still goes on to 1, so the error number is the only
    // sign that the name failed.
    EXPECT_EQ(p.ProgError.ID, 6);
}

TEST(ProgChain, ReadsDeclineAfterAnError)
{
    TVadProg p;
    p.ProgSetVar(C8("a=5"));
    EXPECT_EQ(p.Parse(C8("a")).toInt(), 5);
    // With an error pending, names read through Parse give 0, so a*2 is 0 and not 10. ProgFindVar
    // asks the store directly and still finds a, which shows that the variable itself was not
    // lost.
    p.SetProgErrorID(7);
    EXPECT_EQ(p.Parse(C8("a*2")).toInt(), 0);
    EXPECT_EQ(p.ProgError.ID, 7); // the first error stays
    TProgValue v;
    EXPECT_TRUE(p.ProgFindVar(C8("a"), v));
}

TEST(ProgChain, WritersTakeAssignmentsBeforeTheStore)
{
    TVadProg p;
    QList<std::pair<QString, qint64>> taken;
    p.Chain().SetWriter(wlMyDataObject, [&](TVadProg &, const QString &n, const TProgValue &v) {
        if (!n.startsWith(QStringLiteral("生日.")))
            return false;
        taken.append({n, v.toInt()});
        return true;
    });
    // The writer receives a cleaned name and a finished value: the blank inside 生日 .性別 is gone and
    // 1+1 arrives as 2.
    EXPECT_TRUE(p.ProgSetVar(C8("生日 .性別 = 1+1")));
    EXPECT_TRUE(p.ProgSetVar(C8("x=3")));
    // A list goes to the store directly.
    EXPECT_TRUE(p.ProgSetVar(C8("生日.表=[1]")));
    // One entry, although two of the three assignments begin with 生日.: the list went past the
    // writer, and x was offered but declined.
    ASSERT_EQ(taken.size(), 1);
    EXPECT_EQ(taken[0].first, C8("生日.性別"));
    EXPECT_EQ(taken[0].second, 2);
    TProgValue v;
    // An assignment that a writer takes leaves no variable behind. The declined x and the list
    // element 生日.表[0] are found in the store.
    EXPECT_FALSE(p.ProgFindVar(C8("生日.性別"), v));
    EXPECT_TRUE(p.ProgFindVar(C8("x"), v));
    EXPECT_TRUE(p.ProgFindVar(C8("生日.表[0]"), v));
    // Refused forms.
    EXPECT_FALSE(p.ProgSetVar(C8("y")));
    EXPECT_FALSE(p.ProgSetVar(C8("y=   ")));
    EXPECT_FALSE(p.ProgFindVar(C8("y"), v));
}

TEST(ProgChain, FunctionCallsStopAtAnArgumentError)
{
    TVadProg p;
    p.ProgSetVar(C8("名單=[1,2]"));
    // A list of two elements occupies three entries in the store, and the pattern 名單* removes them
    // all, hence 3.
    EXPECT_EQ(p.Parse(C8("變數刪除('名單*')")).toInt(), 3);
    p.ProgSetVar(C8("名單=[1,2]"));
    // The unknown argument raises error 6 before the function body runs. The count of 3 afterwards
    // proves that nothing was deleted.
    EXPECT_EQ(p.Parse(C8("變數刪除(不知道)")).toInt(), 0);
    EXPECT_EQ(p.ProgError.ID, 6);
    EXPECT_EQ(p.ProgVarCount(), 3);
}

// A call's arguments, read as parts of the caller's text, give what each
// argument's own text gives; the first read, the kept one and a nested call
// all agree.
TEST(ProgChain, CallArgumentsReadAsTheirOwnTexts)
{
    TVadProg p;
    p.ProgSetVar(C8("a[1]=5"));
    p.ProgSetVar(C8("b=2"));
    QList<QList<TProgValue>> calls;
    ASSERT_TRUE(p.Chain().SetFunc(C8("取字"), [&](TVadProg &, const QList<TProgValue> &a, TProgValue &r) {
        // Arguments are evaluated before the call that holds them, so nested 取字 calls append first
        // and the outermost call is the last entry.
        calls.append(a);
        r = TProgValue::FromInt(a.size());
    }));
    // Each row stresses the splitting at commas: commas and brackets inside quotes, doubled
    // quotes, empty pieces, blank or missing arguments, dotted operators, number forms and nested
    // calls.
    const char *args[] = {
        "1, 2",
        " 'a,b' , 'c(d' ",
        "'x''y', ''",
        "1+2*3, (4), -5, b*b",
        "整數(7.6), 整數(整數(2.5)) + 1",
        ", 5, ",
        "   ",
        "",
        "1 .且. 0, 2 .或. 0",
        "$FF, 1e3, .5",
        "取字('ab', 1, 1), 'q'",
        "a[1], a[b-1]+1",
        "'(' , ')', '('')'",
        "取字(取字(1,(2)),取字()), 取字( ' , ' )",
    };
    for (const char *a : args) {
        SCOPED_TRACE(a);
        QList<TProgValue> want;
        // The expected values come from splitting the text and parsing each piece alone. Pieces
        // that contain 取字 also add to calls, so the list is cleared before each round.
        for (const QString &piece : VadSplitProg(C8(a), QStringLiteral(","), false)) {
            want.append(p.Parse(piece));
            EXPECT_EQ(p.ProgError.ID, 0) << piece.toStdString();
        }
        // The same text is parsed three times, so a result built on a kept reading is compared as
        // well as the first one.
        for (int round = 0; round < 3; ++round) {
            calls.clear();
            const TProgValue v = p.Parse(C8("取字(") + C8(a) + C8(")"));
            EXPECT_EQ(p.ProgError.ID, 0);
            ASSERT_FALSE(calls.isEmpty());
            EXPECT_EQ(v.toInt(), want.size());
            const QList<TProgValue> &got = calls.last();
            // Must be an ASSERT, because the loop below indexes want by the positions of got.
            ASSERT_EQ(got.size(), want.size()) << round;
            for (qsizetype k = 0; k < got.size(); ++k) {
                // The kind is compared besides the text, since the number 1 and the text '1' would
                // look the same as texts.
                EXPECT_EQ(got[k].kind(), want[k].kind()) << round << " " << k;
                EXPECT_EQ(got[k].toText(), want[k].toText()) << round << " " << k;
            }
        }
    }
}

// Calls nested to the limit read the same value on every evaluation.
TEST(ProgChain, DeepNestedCallsKeepTheirValue)
{
    TVadProg p;
    for (const int n : {1, 50, ProgMaxEvalNesting - 1}) {
        SCOPED_TRACE(n);
        const QString e = C8("整數(").repeated(n) + C8("b+0.4") + C8(", 1)").repeated(n);
        // The text stays the same while b goes 2, 3, 2, so a value kept from an earlier evaluation
        // would show. For b = 2 the innermost 2.4 becomes 2 and the outer calls leave it there.
        for (const int b : {2, 3, 2}) {
            p.ProgSetVarValue(C8("b"), TProgValue::FromInt(b));
            EXPECT_EQ(p.Parse(e).toInt(), b);
            EXPECT_EQ(p.ProgError.ID, 0);
        }
    }
}

TEST(ProgVar, ListLinesReadBackThroughTheImport)
{
    TVadProg a;
    a.ProgSetVar(C8("n=12"));
    a.ProgSetVar(C8("t='x y'"));
    a.ProgSetVar(C8("f=1.5"));
    // The name none has no variable and adds no line. Texts are written without their quotes, so t
    // comes out as x y and the import has to take it back as a text.
    const QString lines = a.ProgVarList(C8("n,t,f,none"));
    EXPECT_EQ(lines, C8("設定:n=12\r\n設定:t=x y\r\n設定:f=1.5\r\n"));
    TVadProg b;
    b.StrToVar(lines);
    TProgValue v;
    for (const char *n : {"n", "t", "f"}) {
        ASSERT_TRUE(b.ProgFindVar(C8(n), v)) << n;
        TProgValue w;
        a.ProgFindVar(C8(n), w);
        EXPECT_EQ(v.toText(), w.toText()) << n;
    }
}

TEST(ProgVar, SortOfAMixedArrayThrowsAndKeepsIt)
{
    TVadProg p;
    p.ProgSetVar(C8("a=[3,'x',1]"));
    // The sort has to fail before it moves anything: a[0] is still 3 afterwards.
    EXPECT_THROW(p.ProgSortVarAry(C8("a"), 0), EProgEvalError);
    TProgValue v;
    p.ProgFindVar(C8("a[0]"), v);
    EXPECT_EQ(v.toText(), C8("3"));
    // Numbers with numeric texts sort by value.
    p.ProgSetVar(C8("b=[10,'9',2.5]"));
    EXPECT_EQ(p.ProgSortVarAry(C8("b"), 0), 2);
    QStringList got;
    for (int k = 0; k < 3; ++k) {
        p.ProgFindVar(C8("b[%1]").arg(k), v);
        got << v.toText();
    }
    EXPECT_EQ(got, (QStringList{C8("2.5"), C8("9"), C8("10")}));
}

TEST(ProgDates, AstroFollowsTheBirthMomentOnlyWhenItMoved)
{
    DateHost h;
    TVadProg p(&h);
    h.Fate.SetInputDateTime(VadEncodeDate(1990, 5, 17) + 0.5);
    h.Astro.SetInputDateTime(VadEncodeDate(2000, 1, 1));
    EXPECT_EQ(p.ProgVadDate(0), &h.Astro);
    EXPECT_DOUBLE_EQ(h.Astro.InputDateTime(), h.Fate.InputDateTime());
    // Within the tolerance the date object is left as it is.
    h.Astro.SetInputDateTime(h.Fate.InputDateTime() + 0.00005);
    const double near = h.Astro.InputDateTime();
    // Makes sure the shift of about 4 seconds survived being stored. Without a real difference the
    // next check would prove nothing.
    ASSERT_NE(near, h.Fate.InputDateTime());
    p.ProgVadDate(0);
    EXPECT_DOUBLE_EQ(h.Astro.InputDateTime(), near);
    // A changed birth moment is copied on the next read.
    h.Fate.SetInputDateTime(VadEncodeDate(1991, 2, 3) + 0.25);
    EXPECT_EQ(p.FindVadDate(C8("占星曆")), &h.Astro);
    EXPECT_DOUBLE_EQ(h.Astro.InputDateTime(), h.Fate.InputDateTime());
}

TEST(ProgDates, DateWordsAndReferences)
{
    DateHost h;
    TVadProg p(&h);
    h.Now.SetInputDateTime(VadEncodeDate(2001, 1, 1));
    EXPECT_EQ(p.FindVadDate(C8("生曆")), &h.Fate);
    EXPECT_EQ(p.FindVadDate(C8("流曆")), &h.Flow);
    // A date word needs exactly one prefix before 曆: the bare ending, the bare prefix and a
    // doubled prefix are all refused.
    EXPECT_EQ(p.FindVadDate(C8("曆")), nullptr);
    EXPECT_EQ(p.FindVadDate(C8("生")), nullptr);
    EXPECT_EQ(p.FindVadDate(C8("生生曆")), nullptr);
    EXPECT_EQ(p.ProgVadDate(3), &h.Now);
    EXPECT_LT(std::fabs(h.Now.InputDateTime() - VadNow()), 0.01); // 現 is set to now
    // Unknown numbers and absent engines fall to 現; 暫存 has a date of its own.
    EXPECT_EQ(p.ProgVadDate(42), &h.Now);
    EXPECT_EQ(p.ProgVadDate(9), &h.Now);
    // The host now returns null for date 0, and the runner falls back to 現 instead of passing the
    // null on.
    h.HaveAstro = false;
    EXPECT_EQ(p.ProgVadDate(0), &h.Now);
    // The host knows no date 4, so this object belongs to the runner. Asking twice must give the
    // same one, or values put into it would be lost.
    TVadDate *temp = p.ProgVadDate(4);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(p.ProgVadDate(4), temp);
    // Even a runner without a host has to give a usable date.
    TVadProg bare;
    EXPECT_NE(bare.ProgVadDate(0), nullptr);
}

TEST(ProgDates, HiddenStemsInTheUsersOrder)
{
    DateHost h;
    TVadProg p(&h);
    // 子 keeps one hidden stem (癸, 0); 亥 keeps 壬 (9) and 甲 (1).
    const struct { int pos, d, p, want; } cases[] = {
        {0, 1, 0, 0}, {0, 1, 1, -1}, {0, 1, 2, -1}, {1, 1, 0, -1}, {1, 1, 2, 0},
        {1, 0, 0, -1}, {1, 0, 1, 1}, {1, 0, 2, 9}, {2, 0, 0, 1}, {3, 0, 1, 9},
        {0, 0, 3, -1}, {7, 0, 0, 9}, // an option out of range reads as the first order
    };
    for (const auto &c : cases) {
        // The order option is read from the host on each call. For 子 it only moves the single
        // stem: order 0 has it at place 0 and order 1 at place 2, and the empty places read -1.
        h.HidePos = c.pos;
        EXPECT_EQ(p.ProgDgHide(c.d, c.p), c.want) << c.pos << "/" << c.d << "/" << c.p;
    }
}

TEST(ProgDates, RecordCodes)
{
    DateHost h;
    TVadProg p(&h);
    EXPECT_EQ(p.ProgBarCode(1), QString()); // no code letter
    h.Code = C8("A");
    // The person key is written in hexadecimal: 0x1F becomes 1F after the code letter.
    EXPECT_EQ(p.ProgBarCode(1), C8("A1F"));
    EXPECT_EQ(p.ProgBarCode(99), QString());
    EXPECT_EQ(p.ProgBarCode(2), C8("A1F")); // record key below 0
    // 0 is a valid record key and gets its suffix; only a key below 0 leaves the suffix out.
    h.RecKey = 0;
    EXPECT_EQ(p.ProgBarCode(2), C8("A1F-0"));
    h.RecKey = 0xABC;
    EXPECT_EQ(p.ProgBarCode(2), C8("A1F-ABC"));
    EXPECT_EQ(p.ProgBarCode(5), C8("A1F")); // the host has no hexagram record
}
