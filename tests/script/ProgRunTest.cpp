/*
 * Drives the script runner from loading to result: text or XML goes into a TVadProg, ProgRun works
 * through it, and the checks look at DocResult, ProgError and the files written. A stub host
 * supplies the record lists, answers the overwrite question and turns the input command into a
 * suspension, so a run can be halted and resumed without a screen. Several tests reuse one runner
 * to show what a second load or run keeps and what it resets. The registered program host is state
 * shared between runners, so it has to be cleared again after use.
 */
#include "common/TestUtil.h"
#include "foundation/ProgramFolderPaths.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include "script/runner/Prog.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString U8(const char *s) { return QString::fromUtf8(s); }

// A host whose input command suspends the run, as the input frame does.
class StubHost : public TProgHost {
public:
    QStringList Lists;
    bool Show = false, Label = false, Confirm = false;
    int Hidden = 0;
    QStringList Messages;
    QStringList RecordVarLists() override { return Lists; }
    bool ShowProg() override { return Show; }
    bool ShowProgLabel() override { return Label; }
    bool ConfirmOverwrite(const QString &) override { return Confirm; }
    void ShowMessage(const QString &t) override { Messages << t; }
    void HideInput(TVadProg &) override { ++Hidden; }
    // Takes only the input command; SuspendAt keeps the node, so that the next ProgRun goes on
    // from there instead of starting over.
    bool RunCommand(TVadProg &P, int Cmd, TVadXMLItem *Node, const QString &) override
    {
        if (Cmd != pcInput)
            return false;
        P.SuspendAt(Node);
        return true;
    }
};

QString tempFile(const char *name) { return TempPath + QString::fromUtf8(name); }

} // namespace

TEST(ProgRun, EmptyDocumentReturnsAtOnce)
{
    TVadProg p;
    p.LoadFromText(U8("標題:a\n x\n"));
    p.ProgRun(false);
    ASSERT_EQ(p.DocResult, U8("x"));
    // Empties the tree directly: DocResult still holds x, and a run that returns at once leaves it
    // there, raises no end event and creates no file.
    p.ProgXML.Clear();
    int ended = 0;
    p.OnProgEnd = [&](TVadProg &) { ++ended; };
    p.ProgRun(false, TempFolder(), QStringLiteral("empty.htm"));
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(p.DocResult, U8("x"));
    EXPECT_FALSE(QFile::exists(tempFile("empty.htm")));
}

TEST(ProgRun, ResultFileIsUtf8WithBomAndCrLf)
{
    TVadProg p;
    p.LoadFromText(U8("標題:a\n 甲\n乙\n標題:b\n 丙\n"));
    const QString f = tempFile("golden.htm");
    p.ProgRun(false, TempFolder(), QStringLiteral("golden.htm"));
    // 甲 and 乙 are lines of one statement's text and keep the break between them, while the text of
    // b follows straight on, giving 乙丙. The file closes with a break that DocResult does not
    // carry.
    EXPECT_EQ(testutil::readFile(f), QByteArray("\xEF\xBB\xBF") + U8("甲\r\n乙丙\r\n").toUtf8());
    // An empty name writes to the previous file again; an empty output leaves the mark only.
    p.LoadFromText(U8("標題:a\n"));
    p.ProgRun(false);
    EXPECT_EQ(testutil::readFile(f), QByteArray("\xEF\xBB\xBF"));
}

// A page the run's words cannot go to (a folder stands at its name) is
// named in the run's warning as the user knows it, never by a descriptor.
TEST(ProgRun, APageNotWrittenIsNamedAsTheUserKnowsIt)
{
    const QString name = QStringLiteral("blocked.htm");
    ASSERT_TRUE(QDir(TempPath).mkpath(name));
    TVadProg p;
    p.LoadFromText(U8("標題:a\n 甲\n"));
    p.ProgRun(false, TempFolder(), name);
    QDir(TempPath + name).removeRecursively();
    EXPECT_EQ(p.DocResult, U8("甲"));
    EXPECT_TRUE(p.ProgError.ProgWarning.contains(TempPath + name)) << p.ProgError.ProgWarning.toStdString();
    EXPECT_FALSE(p.ProgError.ProgWarning.contains(QStringLiteral("/proc/"))) << p.ProgError.ProgWarning.toStdString();
}

TEST(ProgRun, RecordListsImportInOrder)
{
    StubHost h;
    // The blank in "a b" is dropped, giving ab; c is defined as empty; the line without a name and
    // the noise line add nothing. The second list sets d again, so 2.5 replaces hello. Indexes
    // start at zero, so e[1] is q.
    h.Lists = {U8("設定:a b=1\r\n設定:c=\r\n設定:d=hello\r\n設定:=x\r\nnoise\r\n設定:e=[1,'q']"),
               U8("設定:d=2.5")};
    TVadProg p(&h);
    p.LoadFromText(U8("標題:t\n #{ab}#|#{c}#|#{d}#|#{e[1]}#\n"));
    p.ProgRun(false);
    EXPECT_EQ(p.ProgError.ID, 0) << p.ProgErrorMessage().toStdString();
    EXPECT_EQ(p.DocResult, U8("1||2.5|q"));
}

TEST(ProgRun, ResumesAtTheInputNode)
{
    StubHost h;
    TVadProg p(&h);
    // 否則 is the first child of the input node and holds the text for a cancelled input; 標題:k is
    // the child that runs when it is accepted.
    p.LoadFromText(U8("標題:a\n before\n輸入:x\n 否則:\n  cancelled\n 標題:k\n  ok\n標題:b\n after\n"));
    int ended = 0;
    p.OnProgEnd = [&](TVadProg &) { ++ended; };
    p.ProgRun(false);
    ASSERT_TRUE(p.NowInput());
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(p.ProgStop);
    const qint64 count = p.RunCount;
    p.InputParseResult = 1;
    p.ProgRun(false);
    EXPECT_FALSE(p.NowInput());
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(p.DocResult, U8("beforeokafter"));
    EXPECT_GT(p.RunCount, count);
    // Cancel takes the first-child else branch.
    p.ProgRun(false);
    // Set after the run has reached the input again, because the answer belongs to the suspended
    // node and the next ProgRun reads it.
    p.InputParseResult = 0;
    p.ProgRun(false);
    EXPECT_EQ(p.DocResult, U8("beforecancelledafter"));
    // Loading while suspended drops the suspension and hides the frame.
    p.ProgRun(false);
    ASSERT_TRUE(p.NowInput());
    p.LoadFromText(U8("標題:z\n z\n"));
    EXPECT_FALSE(p.NowInput());
    // One call in the whole test: the two resumes did not hide the frame, only the load during the
    // suspension did.
    EXPECT_EQ(h.Hidden, 1);
}

TEST(ProgRun, DialogsOnAWorkerThreadFail)
{
    StubHost h;
    TVadProg p(&h);
    p.IsThread = true;
    p.LoadFromText(U8("訊息:hi\n"));
    p.ProgRun(false);
    EXPECT_EQ(p.ProgError.ID, 13);
    p.IsThread = false;
    // The same script runs again without a reload. The error of the failed run is gone, and hi
    // appears once in the messages, so the failed run showed nothing.
    p.ProgRun(false);
    EXPECT_EQ(p.ProgError.ID, 0);
    EXPECT_EQ(h.Messages, QStringList{U8("hi")});
}

TEST(ProgRun, LabelsUnderShowProg)
{
    StubHost h;
    h.Show = true;
    TVadProg p(&h);
    p.LoadFromText(U8("如果:1=1\n yes\n標題:t\n T\n"));
    p.ProgRun(false);
    EXPECT_TRUE(p.DocResult.contains(U8("因為：</span><span class=\"BrownB\">1=1")));
    EXPECT_FALSE(p.DocResult.contains(U8("標題：")));
    h.Label = true;
    p.ProgRun(false);
    EXPECT_TRUE(p.DocResult.contains(U8("標題：</span><span class=\"BrownB\">標題:t")));
}

TEST(ProgDocument, PlainTextRoundTripAndFileForms)
{
    StubHost h;
    TVadProg p(&h);
    const QString src = U8("標題:head\r\n<b>x</b>\r\n如果:a&lt;2\r\n 設定:a=1\r\n 否則:\r\ntext\r\n  more\r\n");
    p.LoadFromText(src);
    const QString saved = p.SaveToText();
    EXPECT_EQ(saved.toStdString(), src.toStdString());
    const QString f = tempFile("round.prg");
    // Confirm is still false here, so the name has to be free: an existing file would bring the
    // overwrite question and a refusal.
    ASSERT_TRUE(p.SaveToFile(f, false));
    for (bool zip : {false, true}) {
        h.Confirm = false;
        EXPECT_FALSE(p.SaveToFile(f, zip)); // the overwrite question refused
        h.Confirm = true;
        ASSERT_TRUE(p.SaveToFile(f, zip));
        TVadProg q(&h);
        // No form is passed in: the loader has to tell the plain and the zipped file apart itself.
        ASSERT_TRUE(q.LoadFromFile(f, true));
        EXPECT_EQ(q.SaveToText(), src);
        EXPECT_EQ(q.PathFile, f);
    }
}

TEST(ProgDocument, BadInputLeavesOrStopsLoading)
{
    TVadProg p;
    p.LoadFromText(U8("標題:a\n x\n"));
    // A malformed document raises nothing: the old one stays and the next run reports the fault.
    EXPECT_NO_THROW(p.LoadFromText(U8("<?xml version=\"1.0\"?><R><A></B>")));
    // The indent of x was structure and not part of the text, so it is saved without it.
    EXPECT_EQ(p.SaveToText(), U8("標題:a\r\nx\r\n"));
    p.ProgRun(false);
    EXPECT_EQ(p.ProgError.ID, 12);
    EXPECT_EQ(p.DocResult, QString());
    // A jump of two levels ends the document at that line.
    p.LoadFromText(U8("標題:a\n  標題:b\n標題:c\n"));
    EXPECT_EQ(p.SaveToText(), U8("標題:a\r\n"));
    // A node without Check never runs, nor its children.
    p.LoadFromText(U8("<?xml version=\"1.0\"?><Prog>\n<Item Prog=\"標題:a\" Type=\"1\" Doc=\"A\">\n"
                     "<Item Prog=\"標題:b\" Type=\"1\" Check=\"2\" Doc=\"B\"/></Item>\n"
                     "<Item Prog=\"標題:c\" Type=\"1\" Check=\"4\" Doc=\"C\"/>\n</Prog>"));
    p.ProgRun(false);
    EXPECT_EQ(p.DocResult, U8("C"));
    // A missing file keeps the document but still clears the variables.
    p.ProgSetVar(U8("v=1"));
    EXPECT_FALSE(p.LoadFromFile(tempFile("missing.prg"), true));
    TProgValue v;
    EXPECT_FALSE(p.ProgGetVar(U8("v"), v));
}

TEST(ProgFiles, ReadsAndWritesStayInTheirFolders)
{
    StubHost h;
    TVadProg p(&h);
    const QString out = tempFile("out.txt");
    const QString sub = tempFile("sub.prg");
    {
        TVadProg s;
        s.LoadFromText(U8("標題:s\n from sub\n"));
        s.ProgXML.SaveToFile(sub);
    }
    QTemporaryDir outside;
    const QString forbidden = outside.filePath(QStringLiteral("x.prg"));
    QFile::copy(sub, forbidden);
    // The entities become a real line break in the written text. The two refused files sit between
    // the good write and the read, which shows that a refusal is only a warning and the run
    // continues.
    p.LoadFromText(U8("存檔:變數='甲'+'&#13;&#10;'+'乙','") + out + U8("'\n"
                     "存檔:變數='x','") + TempPath + U8("a.unusable'\n"
                     "存檔:變數='x','") + TempPath + U8("a.set'\n"
                     "文檔:v='") + out + U8("'\n"
                     "標題:t\n #{v[1]}#\n"
                     "執行:") + sub + U8("\n"));
    p.ProgRun(false);
    EXPECT_EQ(p.ProgError.ID, 0) << p.ProgErrorMessage().toStdString();
    // UTF-16 after its byte order mark: 甲, CR, LF, 乙, CR, LF are six units, so 12 bytes.
    // fromRawData does not copy, so it must be used while the temporary string still lives, within
    // this one expression.
    EXPECT_EQ(testutil::readFile(out), QByteArray("\xFF\xFE") + QByteArray::fromRawData(
        reinterpret_cast<const char *>(U8("甲\r\n乙\r\n").utf16()), 12));
    EXPECT_FALSE(QFile::exists(TempPath + U8("a.unusable")));
    EXPECT_TRUE(p.ProgError.ProgWarning.contains(U8("a.unusable")));
    // The kinds of the program's data files are no script's, in tmp too.
    EXPECT_FALSE(QFile::exists(TempPath + U8("a.set")));
    EXPECT_TRUE(p.ProgError.ProgWarning.contains(U8("a.set")));
    // The file read into v is split into lines counted from zero, so v[1] is 乙; the output of the
    // called script is added to the caller's.
    EXPECT_EQ(p.DocResult, U8("乙from sub"));
    // A script file outside the allowed folders is not run.
    p.LoadFromText(U8("執行:") + forbidden + U8("\n"));
    p.ProgRun(false);
    EXPECT_EQ(p.ProgError.ID, 14);
}

TEST(ProgOutput, FolderVariablesAndArrays)
{
    TVadProg p;
    QDir(TempPath).mkpath(QStringLiteral("it's"));
    const QString f = TempPath + U8("it's/s.prg");
    p.LoadFromText(U8("標題:a\n"));
    p.ProgXML.SaveToFile(f);
    ASSERT_TRUE(p.LoadFromFile(f, true));
    TProgValue v;
    ASSERT_TRUE(p.ProgGetVar(U8("程式目錄"), v));
    EXPECT_EQ(v.toText(), TempPath + U8("it's/"));
    ASSERT_TRUE(p.ProgGetVar(U8("程式圖片目錄"), v));
    EXPECT_EQ(v.toText(), TempPath + U8("it's/s.img/"));
    EXPECT_EQ(TVadProg::StrToProgAry(U8("a\r\nb\r\n")), U8("['a','b']"));
    EXPECT_EQ(TVadProg::StrToProgAry(QString()), U8("[]"));
}

// A runner made without a host uses the program's host once one is registered.
TEST(ProgRun, RunnersWithoutAHostUseTheProgramsHost)
{
    StubHost h;
    h.Lists = {U8("設定:v=7")};
    TVadProg before;
    ProgSetProgramHost(&h);
    TVadProg after;
    // The runner made before the registration sees the host too, so it is looked up when needed
    // and not fixed at construction.
    for (TVadProg *p : {&before, &after}) {
        p->LoadFromText(U8("標題:t\n #{v}#"));
        p->ProgRun(false);
        EXPECT_EQ(p->DocResult, U8("7"));
    }
    TVadProg own(nullptr);
    own.SetHost(nullptr);
    EXPECT_EQ(&own.Host(), &h);
    // Must be undone before h goes out of scope, or later runners would reach a dead host. Host()
    // still returns an object afterwards, though not h.
    ProgSetProgramHost(nullptr);
    EXPECT_NE(&own.Host(), &h);
}

// A failed run's 程式片段 names the part of the failing statement that failed,
// never a part of an earlier statement (here a variable set to HTML, and the
// reference-notice variable the run defines first).
TEST(ProgRun, EachErrorShowsItsOwnPart)
{
    struct Case {
        const char *script;
        int error;
        const char *part;
        qint64 limit = 0;
        bool worker = false;
    };
    // The order of evaluation shows in the parts: 無此名+1/0 fails with 6 at the unknown name, not at
    // the division. The same 1/0 is error 10 in an assignment and 1 in a condition. In the last
    // row the limit of 2 is used up by the 頁頭 line and a=1, so the third statement, b=2, is named.
    const Case cases[] = {
        {"hello", 2, "hello"},
        {"設定:x=無此函數(1)", 2, "無此函數"},
        {"設定:x=頁頭(1)", 2, "頁頭"},
        {"設定:x=1/0", 10, "1/0"},
        {"設定:x=1 < 'abc'", 10, "1 < 'abc'"},
        {"如果:1 .生. 'x'\n yes", 10, "1 .生. 'x'"},
        {"設定:x=取左('abc','q')", 10, "取左('abc','q')"},
        {"設定:x=取左(頁頭,重複字元('a',99999999))", 12, "'a',99999999"},
        {"設定:x=(1+2", 5, "(1+2"},
        {"設定:x=1+", 6, "1+"},
        {"設定:x=無此名+1", 6, "無此名"},
        {"設定:x=無此名+1/0", 6, "無此名"},
        {"設定:x=2^3^2", 7, "2^3^2"},
        {"設定:x", 3, "x"},
        {"迴圈:i=1", 4, "i=1"},
        {"如果:1/0\n yes", 1, "1/0"},
        {"訊息:hi", 13, "hi", 0, true},
        {"執行:無此程式", 14, "無此程式"},
        {"設定:a=1\n設定:b=2", 12, "設定:b=2", 2},
    };
    StubHost h;
    h.Lists = {U8("設定:姓名=甲")};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        TVadProg p(&h);
        p.IsThread = c.worker;
        if (c.limit > 0)
            p.MaxRunCount = c.limit;
        // The first line sets 頁頭 to HTML and runs before each case; RedB in a message would mean
        // that the part came from here.
        p.LoadFromText(U8("設定:頁頭='<p class=\"RedB\">注意</p>'\n") + U8(c.script));
        if (TVadProg::GetProgCmd(U8(c.script)) < 0) {
            // A line no command knows, as the script editor stores it.
            TVadXMLItem *item = p.ProgXML.Root()->Add();
            item->SetName(QStringLiteral("Item"));
            item->SetProp(QStringLiteral("Prog"), U8(c.script));
            item->SetPropInteger(QStringLiteral("Type"), 0);
            // Without Check the node would be skipped and no error raised.
            item->SetPropInteger(QStringLiteral("Check"), 2);
        }
        p.ProgRun(true);
        EXPECT_EQ(p.ProgError.ID, c.error);
        EXPECT_EQ(p.ProgError.ProgPart.toStdString(), c.part);
        const QString message = p.ProgErrorMessage();
        EXPECT_TRUE(message.contains(QStringLiteral("\r\n") + Translate(QStringLiteral("ProgErrorPart")) + QStringLiteral(": ")
                                     + U8(c.part)))
            << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("RedB"))) << message.toStdString();
    }
}
