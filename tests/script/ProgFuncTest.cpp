// Built-in functions that need a host, a file or a fixture: the format subset,
// the counter, the character search and the aspects of a natal chart.
#include "ScriptFateHost.h"
#include "foundation/ProgramFolderPaths.h"
#include "calendar/DateTypes.h"
#include "calendar/SweEph.h"
#include "engines/Word.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include "foundation/VadFormat.h"
#include "common/TestUtil.h"
#include "script/eval/ProgFunc.h"
#include "script/runner/Prog.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Script expressions are evaluated through Parse, and the tests check the value along with how a
// call complains: a warning that leaves ProgError.ID at 0, an error number, or an exception. A
// runner without a host is enough for formats, counters, Base64 and repeats, while the character
// search gets a stub database and the aspects get a natal chart. The counter tests share one file
// in the documents folder, so their fixture clears it around each test. The vocabulary test
// changes tables that other tests use and reloads them at its end.
TProgValue Eval(TVadProg &P, const QString &Expr) { return P.Parse(Expr); }

TEST(ProgFunc, FormatSubsetTakesOneArgumentAndNothingElse)
{
    // Out is compared only where Ok is true; for a refused format only the false result counts.
    struct Case {
        const char *Fmt;
        TProgValue V;
        bool Ok;
        const char *Out;
    };
    // In %6.3d the precision first makes 7 into 007, then the width adds three spaces. %x gives
    // capitals, and %m groups thousands and keeps two decimals. Refused are a second conversion,
    // an unknown letter, a width taken from an argument, a lone percent sign and a precision point
    // without digits.
    const Case cases[] = {
        {"%d", TProgValue::FromInt(-42), true, "-42"},
        {"%6.3d|", TProgValue::FromInt(7), true, "   007|"},
        {"%-5d|", TProgValue::FromInt(7), true, "7    |"},
        {"%x", TProgValue::FromInt(255), true, "FF"},
        {"%.1f%%", TProgValue::FromFloat(12.24), true, "12.2%"},
        {"%m", TProgValue::FromFloat(-1234.5), true, "-1,234.50"},
        {"%.2s", TProgValue::FromText(QStringLiteral("abc")), true, "ab"},
        {"no format", TProgValue::FromInt(1), true, "no format"},
        {"%d %d", TProgValue::FromInt(1), false, ""},
        {"%p", TProgValue::FromInt(1), false, ""},
        {"%*d", TProgValue::FromInt(1), false, ""},
        {"%", TProgValue::FromInt(1), false, ""},
        {"%.f", TProgValue::FromInt(1), false, ""},
    };
    for (const Case &c : cases) {
        QString out;
        EXPECT_EQ(ProgFormat(QString::fromUtf8(c.Fmt), c.V, out), c.Ok) << c.Fmt;
        if (c.Ok)
            EXPECT_EQ(out.toStdString(), c.Out) << c.Fmt;
    }
    // A wide field is bounded, never a huge allocation.
    QString out;
    // The oversized width is cut to 1000 characters and the call still succeeds, so a script gets
    // padded text and no refusal.
    EXPECT_TRUE(ProgFormat(QStringLiteral("%99999999d"), TProgValue::FromInt(1), out));
    EXPECT_EQ(out.size(), 1000);
}

TEST(ProgFunc, BadFormatWarnsAndGivesEmptyText)
{
    TVadProg P;
    // %n is outside the subset, so the function turns the refusal into empty text and a warning,
    // with no error number set.
    EXPECT_EQ(Eval(P, QStringLiteral("整數格式('%n%n', 1)")).toText(), QString());
    EXPECT_FALSE(P.ProgError.ProgWarning.isEmpty());
    EXPECT_EQ(P.ProgError.ID, 0);
}

// The counters are the user's own, in the documents folder: none there at
// the start of each test.
class SerialFixture : public ::testing::Test {
protected:
    // Built when the fixture object is made, so DocPath must be set before then.
    const QString File = DocPath + QStringLiteral("SerialNo.dat");
    // QFile::remove does not delete a folder, so a test that puts one at this name has to remove
    // it itself.
    void SetUp() override { QFile::remove(File); }
    void TearDown() override { QFile::remove(File); }
};

TEST_F(SerialFixture, CounterCountsOnAFreshFolderAndPersists)
{
    TVadProg P;
    // The arguments are group, counter name and step, and the result is the value after the step.
    // A step of 0 therefore reads the counter without moving it, and A and B in one group count
    // apart.
    EXPECT_EQ(Eval(P, QStringLiteral("流水號(2024, 'A', 1)")).toInt(), 1);
    EXPECT_EQ(Eval(P, QStringLiteral("流水號(2024, 'A', 1)")).toInt(), 2);
    EXPECT_EQ(Eval(P, QStringLiteral("流水號(2024, 'A', 0)")).toInt(), 2);
    EXPECT_EQ(Eval(P, QStringLiteral("流水號(2024, 'B', 5)")).toInt(), 5);
    // With rounding, 2025.7 would fall in group 2026 and the next call would start again at 1; the
    // 2 shows that both reach 2025.
    EXPECT_EQ(Eval(P, QStringLiteral("流水號(2025.7, 'A', 1)")).toInt(), 1);
    EXPECT_EQ(Eval(P, QStringLiteral("流水號(2025.2, 'A', 1)")).toInt(), 2); // truncated, the same group
    // A missing step gives 0 and uses up no number: the second runner below still goes from 2 to
    // 3.
    EXPECT_EQ(Eval(P, QStringLiteral("流水號(2024, 'A')")).toInt(), 0);
    // In the user's documents folder, never in the program's data folder.
    EXPECT_TRUE(QFileInfo(File).isFile());
    EXPECT_FALSE(QFileInfo::exists(DataPath + QStringLiteral("SerialNo.dat")));
    // Another runner reads what the first one saved.
    TVadProg Q;
    EXPECT_EQ(Eval(Q, QStringLiteral("流水號(2024, 'A', 1)")).toInt(), 3);
    EXPECT_TRUE(P.ProgError.ProgWarning.isEmpty());
}

// Whatever stands at the counter file's name that is not the user's own
// readable counter file gives 0 and a warning that names it and says why,
// and is left as it was: counting afresh would give the numbers out again.
TEST_F(SerialFixture, ACounterFileThatCannotBeTakenIsNamedAndLeftAsItWas)
{
    // The group is an element named with an underscore and its number, the counter a child
    // element, and the value its Data. Had a case below taken this content, the call would give 42
    // and not 0.
    const QByteArray counters = "<SerialNo><_1><A Data=\"41\"/></_1></SerialNo>\n";
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("counters.dat"));
    ASSERT_TRUE(testutil::writeFile(target, counters));
    // The file's name as the warnings spell it, to be put into the translated message of each
    // case.
    const QString shown = DocFolder().Shown(QStringLiteral("SerialNo.dat")).Words();
    const struct {
        const char *What;
        const char *Key; // the words that say why
        // Puts the obstacle at the counter file's name and returns false if that fails, which
        // stops the test before anything is evaluated.
        std::function<bool()> Plant;
    } cases[] = {
        {"a damaged file", "SerialNoBad", [&] { return testutil::writeFile(File, "garbage <<<"); }},
        {"a link to a counter file", "NameIsLink", [&] { return QFile::link(target, File); }},
        {"a folder", "NameNotRegular", [&] { return QDir().mkdir(File); }},
        {"another user's counter file", "NameNotOwn",
         [&] {
             return testutil::writeFile(File, counters) &&
                    ::chown(QFile::encodeName(File).constData(), 65534, 65534) == 0;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        if (QByteArray(c.Key) == "NameNotOwn" && ::geteuid() != 0)
            continue; // only root gives a file away
        ASSERT_TRUE(c.Plant());
        // Taken after planting, so the comparison below shows only what the call itself did to the
        // folder.
        const auto before = testutil::folderState(DocPath);
        TVadProg P;
        EXPECT_EQ(Eval(P, QStringLiteral("流水號(1, 'A', 1)")).toInt(), 0);
        EXPECT_EQ(P.ProgError.ID, 0);
        EXPECT_TRUE(P.ProgError.ProgWarning.contains(VadFormat(Translate(QLatin1String(c.Key)), {shown})))
            << P.ProgError.ProgWarning.toStdString();
        EXPECT_EQ(testutil::folderChanges(before, testutil::folderState(DocPath)), "");
        // Matters most for the link: a write that followed it would change this file while the
        // link itself looked untouched.
        EXPECT_EQ(testutil::readFile(target), counters);
        // Removing a link takes away the link and not its target. The folder case fails here and
        // needs rmdir, otherwise the next case could not plant anything.
        if (!QFile::remove(File))
            ASSERT_TRUE(QDir().rmdir(File));
    }
    // Once the name is free the count starts.
    TVadProg P;
    EXPECT_EQ(Eval(P, QStringLiteral("流水號(1, 'A', 1)")).toInt(), 1);
}

TEST_F(SerialFixture, CounterThatWouldOverflowFaultsAndKeepsItsValue)
{
    TVadProg P;
    // The step is close to the largest 64-bit integer, about 9.22e18. The first call fits, but the
    // second would reach 1.8e19, so it must throw before anything is stored.
    const QString big = QStringLiteral("流水號(9e15, 'A', 9000000000000000000)");
    EXPECT_EQ(Eval(P, big).toInt(), Q_INT64_C(9000000000000000000));
    EXPECT_THROW(Eval(P, big), EProgEvalError);
    EXPECT_EQ(Eval(P, QStringLiteral("流水號(9e15, 'A', 0)")).toInt(), Q_INT64_C(9000000000000000000));
    // The same downwards, and a step of the smallest integer on an empty counter.
    EXPECT_EQ(Eval(P, QStringLiteral("流水號(1, 'B', -9000000000000000000)")).toInt(), Q_INT64_C(-9000000000000000000));
    // The sum would be -1.8e19, below the smallest 64-bit integer, and the read with step 0 shows
    // that the old value stayed.
    EXPECT_THROW(Eval(P, QStringLiteral("流水號(1, 'B', -9000000000000000000)")), EProgEvalError);
    EXPECT_EQ(Eval(P, QStringLiteral("流水號(1, 'B', 0)")).toInt(), Q_INT64_C(-9000000000000000000));
    // The same name in another group is a separate counter, so the huge A of group 9e15 does not
    // touch this one.
    EXPECT_EQ(Eval(P, QStringLiteral("流水號(1, 'A', 1)")).toInt(), 1);
}

TEST_F(SerialFixture, NameThatIsNoXmlNameGivesZeroAndAWarning)
{
    TVadProg P;
    // The counter's name becomes an element name in the file, so a space, a leading digit, angle
    // brackets or an empty name cannot be stored.
    for (const char *name : {"'a b'", "'1x'", "'<x>'", "''"}) {
        // Cleared for each name, or the warning of an earlier one would satisfy the check.
        P.ProgError.ProgWarning.clear();
        EXPECT_EQ(Eval(P, QStringLiteral("流水號(1, %1, 1)").arg(QString::fromUtf8(name))).toInt(), 0) << name;
        EXPECT_FALSE(P.ProgError.ProgWarning.isEmpty()) << name;
    }
    EXPECT_EQ(P.ProgError.ID, 0);
}

// A character database of a dozen characters of eight strokes.
class WordHost : public TProgHost {
public:
    TProgWordOptions Op{0, 1, 0};
    bool Connected = true;
    // The queries in the order they came, including those made while Connected is false.
    QList<int> Asked;
    QList<TProgWordRow> Rows;
    TProgWordOptions WordOptions() override { return Op; }
    // Hands out all rows whatever stroke is asked, so the tests see how the search sorts them and
    // not how a database filters. Rows are appended to R, and a closed database leaves R as it
    // was.
    bool WordRows(int Stroke, bool UseStroke, QList<TProgWordRow> &R) override
    {
        // Packs both arguments into one number: stroke 9 with UseStroke set is logged as 1009,
        // without it as 9.
        Asked << (UseStroke ? 1000 + Stroke : Stroke);
        if (!Connected)
            return false;
        for (const TProgWordRow &w : Rows)
            R << w;
        return true;
    }
    void Add(char16_t Ch, int Five, bool Big5, bool GB, const char *Note)
    {
        TProgWordRow w;
        w.Unicode = KeyUnicode(Ch);
        w.Five = Five;
        w.Big5 = Big5;
        w.GB2312 = GB;
        w.Note = QString::fromUtf8(Note);
        Rows << w;
    }
};

class WordFixture : public ::testing::Test {
protected:
    // Must stay declared before P, which takes its address; members are destroyed in reverse
    // order, so the runner goes before its host.
    WordHost H;
    TVadProg P{&H};
    void SetUp() override
    {
        // The note's comma-separated fields are element, yin-yang and then marks such as 吉 or 雅.
        // Some rows have unknown, empty or missing fields on purpose, 昊 is outside GB2312 and 岳
        // outside Big5.
        H.Add(u'林', 0, true, true, "木,陽,吉");
        H.Add(u'明', 1, true, true, "火,陰,男吉");
        H.Add(u'妹', 2, true, true, "土,陰,女吉");
        H.Add(u'金', 3, true, true, "金,陽,雅");
        H.Add(u'河', 4, true, true, "水,陽");
        H.Add(u'昊', 1, true, false, "火,陽,吉,雅");
        H.Add(u'岳', 2, false, true, "");
        H.Add(u'忠', 1, true, true, "X,中,吉");
        H.Add(u'和', 4, true, true, "水,陰,凶");
        H.Add(u'宜', 2, true, true, "土,陽,女吉,雅");
        H.Add(u'卓', 1, true, true, "火");
        H.Add(u'易', 1, true, true, ",,男吉");
    }
    // A missing variable fails the test, while an existing empty one gives empty text, so
    // comparing with QString() also proves that the search created it.
    QString Var(const QString &Name)
    {
        TProgValue v;
        EXPECT_TRUE(P.ProgFindVar(Name, v)) << Name.toStdString();
        return v.toText();
    }
};

TEST_F(WordFixture, ElementClassesAndCharset)
{
    // The first argument names the variables to fill, then come strokes, charset and note filter.
    // The result 4 is not the number of characters found: it is the same for every charset here
    // and even with the database closed.
    EXPECT_EQ(Eval(P, QStringLiteral("文字搜尋('字', 8, 0, '')")).toInt(), 4);
    EXPECT_EQ(Var(QStringLiteral("字[0]")), QStringLiteral("林"));
    EXPECT_EQ(Var(QStringLiteral("字[1]")), QStringLiteral("明昊忠卓易"));
    EXPECT_EQ(Var(QStringLiteral("字[2]")), QStringLiteral("妹岳宜"));
    EXPECT_EQ(Var(QStringLiteral("字[4]")), QStringLiteral("河和"));
    EXPECT_EQ(Eval(P, QStringLiteral("文字搜尋('b', 8, 1, '')")).toInt(), 4);
    // Charset 1 keeps only Big5 rows, so 岳 drops out; charset 2 keeps only GB2312 rows, so 昊 is
    // gone from class 1 below.
    EXPECT_EQ(Var(QStringLiteral("b[2]")), QStringLiteral("妹宜"));
    EXPECT_EQ(Eval(P, QStringLiteral("文字搜尋('g', 8, 2, '')")).toInt(), 4);
    EXPECT_EQ(Var(QStringLiteral("g[1]")), QStringLiteral("明忠卓易"));
    // The stroke column follows the option.
    H.Op.UseWordStroke = 1;
    Eval(P, QStringLiteral("文字搜尋('字', 9, 0, '')"));
    // Each of the four searches asked the host once, and only the last, made after the option
    // changed, used the stroke column.
    EXPECT_EQ(H.Asked, (QList<int>{8, 8, 8, 1009}));
}

TEST_F(WordFixture, NoteClasses)
{
    // This filter sorts by the note into five indexes: sex (0 women, 1 men), elegance (0 elegant),
    // the note's element, yin-yang (1 for 陽) and the row's own Five.
    EXPECT_EQ(Eval(P, QStringLiteral("文字搜尋('n', 8, 0, 'CUW')")).toInt(), 4);
    // Adds up the characters in all 200 variables, so one filed in an extra place shows up even if
    // no line below looks there. Each variable must exist, also when empty.
    int count = 0;
    for (int s = 0; s < 2; ++s)
        for (int g = 0; g < 2; ++g)
            for (int f = 0; f < 5; ++f)
                for (int y = 0; y < 2; ++y)
                    for (int e = 0; e < 5; ++e) {
                        TProgValue v;
                        ASSERT_TRUE(P.ProgFindVar(QStringLiteral("n[%1][%2][%3][%4][%5]").arg(s).arg(g).arg(f).arg(y).arg(e), v));
                        count += v.toText().size();
                    }
    // s g f y e: 林 to both sexes, not elegant, wood, 陽, wood.
    EXPECT_EQ(Var(QStringLiteral("n[0][1][0][1][0]")), QStringLiteral("林"));
    EXPECT_EQ(Var(QStringLiteral("n[1][1][0][1][0]")), QStringLiteral("林"));
    // 男吉 only for men, 女吉 only for women.
    EXPECT_EQ(Var(QStringLiteral("n[1][1][1][0][1]")), QStringLiteral("明"));
    EXPECT_EQ(Var(QStringLiteral("n[0][1][1][0][1]")), QString());
    EXPECT_EQ(Var(QStringLiteral("n[0][1][2][0][2]")), QStringLiteral("妹"));
    EXPECT_EQ(Var(QStringLiteral("n[1][1][2][0][2]")), QString());
    // 雅 without 吉 goes to both, elegant.
    EXPECT_EQ(Var(QStringLiteral("n[0][0][3][1][3]")), QStringLiteral("金"));
    EXPECT_EQ(Var(QStringLiteral("n[1][0][3][1][3]")), QStringLiteral("金"));
    // 女吉 together with 雅 stays with the women and counts as elegant; the total of 12 leaves no
    // second place for 宜.
    EXPECT_EQ(Var(QStringLiteral("n[0][0][2][1][2]")), QStringLiteral("宜"));
    // Unknown element and yin-yang count as wood and 陰.
    EXPECT_EQ(Var(QStringLiteral("n[0][1][0][0][1]")), QStringLiteral("忠"));
    // 忠 has the note element X, which falls back to 0, but keeps its own Five of 1, so the third
    // and fifth indexes differ. 易 has empty fields, treated like unknown ones, and its 男吉 puts it
    // with the men only.
    EXPECT_EQ(Var(QStringLiteral("n[1][1][0][0][1]")), QStringLiteral("忠易"));
    // 林 2, 明 1, 妹 1, 金 2, 昊 2, 忠 2, 宜 1, 易 1; 河, 岳, 和, 卓 have neither.
    EXPECT_EQ(count, 12);
}

TEST_F(WordFixture, WrongCountOtherFilterAndClosedDatabase)
{
    // Without the fourth argument nothing is searched or created, and the result is empty text.
    EXPECT_EQ(Eval(P, QStringLiteral("文字搜尋('a', 8, 0)")).toText(), QString());
    TProgValue v;
    EXPECT_FALSE(P.ProgFindVar(QStringLiteral("a[0]"), v));
    // An unknown filter still returns 4 but creates no variables, whereas a closed database
    // returns 4 and leaves them there, empty.
    EXPECT_EQ(Eval(P, QStringLiteral("文字搜尋('x', 8, 0, 'x')")).toInt(), 4);
    EXPECT_FALSE(P.ProgFindVar(QStringLiteral("x[0]"), v));
    H.Connected = false;
    EXPECT_EQ(Eval(P, QStringLiteral("文字搜尋('c', 8, 0, '')")).toInt(), 4);
    EXPECT_EQ(Var(QStringLiteral("c[0]")), QString());
    EXPECT_EQ(P.ProgError.ID, 0);
}

TEST(ProgFunc, AspectsOfTheNatalChart)
{
    // Returns and angle searches read the ephemeris, whichever test ran before.
    SweOpen(QStringLiteral("/usr/share/libswe/ephe"));
    scripttest::FateHost H;
    H.Run();
    TVadProg P(&H);
    // A reference into the chart's own options, so these changes reach P although it was made
    // earlier.
    std::array<double, 9> &orb = H.Fate->AstroDate->DateOp.EpsilonDeg;
    orb.fill(0);
    orb[4] = 8; // the square
    EXPECT_EQ(Eval(P, QStringLiteral("相位(10, 100)")).toInt(), 90);
    // 相位 gives the angle of the aspect found, 相序 its index, the same 4 that selects the orb above.
    EXPECT_EQ(Eval(P, QStringLiteral("相序(10, 100)")).toInt(), 4);
    // The points are 100 degrees apart, 10 past the square and outside its orb of 8, which gives
    // -1; a missing argument gives 0 instead.
    EXPECT_EQ(Eval(P, QStringLiteral("相位(10, 110)")).toInt(), -1);
    EXPECT_EQ(Eval(P, QStringLiteral("相位(10)")).toInt(), 0);
    // A return lies in the year asked.
    const double sr = Eval(P, QStringLiteral("太陽返照(2030)")).toFloat();
    // The value goes back into script text in fixed notation with six decimals, since the default
    // number format could shorten it and lose the day.
    EXPECT_EQ(Eval(P, QStringLiteral("取年(%1)").arg(sr, 0, 'f', 6)).toInt(), 2030);
    // Searches start from a date object; without one they give 0.
    EXPECT_GT(Eval(P, QStringLiteral("太陽角度(生曆, 90)")).toFloat(), 0);
    EXPECT_EQ(Eval(P, QStringLiteral("太陽角度(沒有, 90)")).toFloat(), 0);
    EXPECT_EQ(P.ProgError.ID, 0);
}

TEST(ProgFunc, EveryNameOfTheListIsServed)
{
    TVadProg P;
    QStringList missing;
    // The position in ProgFuncStr is the function number that HasFunc takes. Empty entries are
    // gaps and are skipped, and the names are collected so that one failure lists them all.
    for (qsizetype i = 0; i < ProgFuncStr.size(); ++i)
        if (!ProgFuncStr[i].isEmpty() && !P.Chain().HasFunc(int(i)))
            missing << ProgFuncStr[i];
    EXPECT_EQ(missing.join(u','), QString());
}

TEST(ProgFunc, RunnerMadeUnderTheSimplifiedVocabularyServesEveryName)
{
    TVadLang cn(nullptr, QString());
    // SetLangID takes a position in LangIDStr, so the position is looked up by name.
    cn.SetLangID(int(std::find(LangIDStr, LangIDStr + LangIDCount, QStringLiteral("cn")) - LangIDStr));
    {
        // Made after the switch so that it works with the simplified names, and gone at the end of
        // the block, before the tables are reloaded.
        TVadProg P;
        QStringList missing;
        for (qsizetype i = 0; i < ProgFuncStr.size(); ++i)
            if (!ProgFuncStr[i].isEmpty() && !P.Chain().HasFunc(int(i)))
                missing << ProgFuncStr[i];
        EXPECT_EQ(missing.join(u',').toStdString(), "");
        // Names whose characters change under the conversion.
        EXPECT_EQ(Eval(P, QString::fromUtf8("星座符号$(1)")).toText(), QString::fromUtf8("♉"));
        EXPECT_EQ(Eval(P, QString::fromUtf8("绝对值(-2)")).toInt(), 2);
        EXPECT_EQ(P.ProgError.ID, 0);
    }
    // Puts the default vocabulary back for whichever test runs next. The checks above are EXPECTs,
    // which do not return, so a failed one still leads here.
    VadConstLoadFromStr(VadConstText());
}

TEST(ProgFunc, Base64ReadsOnlyWhereScriptsMayRead)
{
    QDir().mkpath(TempPath); // the program's temp folder, where scripts may read
    const QString path = QDir(TempPath).filePath(QStringLiteral("b64.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("abc");
    // Closed before the script reads it, so that the three bytes have left the buffer; they encode
    // to four characters without padding.
    f.close();
    TVadProg P;
    EXPECT_EQ(Eval(P, QStringLiteral("Base64('%1')").arg(path)).toText(), QStringLiteral("YWJj"));
    EXPECT_TRUE(P.ProgError.ProgWarning.isEmpty());
    // A path outside the folders open to scripts gives 0 and a warning, with no error number.
    EXPECT_EQ(Eval(P, QStringLiteral("Base64('/etc/hostname')")).toInt(), 0);
    EXPECT_FALSE(P.ProgError.ProgWarning.isEmpty());
    EXPECT_EQ(P.ProgError.ID, 0);
}

TEST(ProgFunc, RepeatIsCapped)
{
    TVadProg P;
    // Exactly a million is still allowed. One more sets error 12, which is read from ProgError
    // because Parse does not throw here, unlike the counter's overflow.
    EXPECT_EQ(Eval(P, QStringLiteral("字長(重複字元('a', 1000000))")).toInt(), 1000000);
    EXPECT_EQ(P.ProgError.ID, 0);
    Eval(P, QStringLiteral("重複字元('a', 1000001)"));
    EXPECT_EQ(P.ProgError.ID, 12);
}

} // namespace
