// The input command: the kinds, suspending and resuming, errors.
#include "DialogsFixture.h"
#include "foundation/ProgramFolderPaths.h"
#include "common/InputQueryAnswer.h"
#include "compass/Compass.h"
#include "foundation/ConstsFolders.h"
#include "foundation/XML.h"
#include "script/dialogs/InputCompass.h"
#include "script/dialogs/InputDivin.h"
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include "script/dialogs/InputFG.h"
#include "script/dialogs/InputList.h"
#include "script/dialogs/InputMemo.h"
#include "ui/Objects.h"
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtCore/QTemporaryFile>

namespace {

// Clicks a row as a user would. The row is scrolled into view first, since the click goes to a
// point in the viewport, and visualItemRect gives its position in viewport coordinates.
void tap(QListWidget *l, int Row)
{
    l->scrollToItem(l->item(Row));
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(Row)).center());
}

using InputKinds = DialogsFixture;

// Rows carry the stem number, with 癸 as row 0 and 甲 as row 1. On OK the block under the input runs
// and the script goes on, so the text is "ok" followed by "after"; the 否則 block is left out.
TEST_F(InputKinds, StemPickerOpensOnTheVariableAndResumesWithTheRow)
{
    run("設定:TG=1\n輸入:天干='選天干',TG\n 否則:\n  cancelled\n 標題:k\n  ok\n標題:z\n after\n");
    ASSERT_TRUE(prog->NowInput());
    TInputFGFrame *f = input->InputFGFrame;
    ASSERT_TRUE(f && f->isVisible());
    EXPECT_EQ(f->CaptionLabel->text(), U8("選天干"));
    EXPECT_TRUE(f->DGListView->isHidden());
    EXPECT_EQ(f->StemRow(), 1); // 甲
    tap(f->TGListView, 2);      // 乙
    ok();
    EXPECT_FALSE(prog->NowInput());
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(var("TG"), U8("2"));
    EXPECT_EQ(prog->DocResult, U8("okafter"));
    EXPECT_FALSE(prog->ProgCancel);
}

TEST_F(InputKinds, CancelKeepsTheVariableAndRunsOnlyTheElse)
{
    run("設定:TG=7\n輸入:天干='x',TG\n 否則:\n  cancelled\n 標題:k\n  ok\n");
    // Row 3 is selected but not confirmed, so TG must keep its 7.
    tap(input->InputFGFrame->TGListView, 3);
    cancel();
    EXPECT_EQ(var("TG"), U8("7"));
    EXPECT_TRUE(prog->ProgCancel);
    EXPECT_EQ(prog->DocResult, U8("cancelled"));
    // Escape on the host cancels as the button does.
    run("輸入:地支='x',DG\n 否則:\n  esc\n");
    ASSERT_TRUE(prog->NowInput());
    // The key goes to the host, not to the frame: while a dialog is open it handles the host's
    // keys.
    EXPECT_TRUE(host->SendKey(Qt::Key_Escape));
    EXPECT_FALSE(prog->NowInput());
    EXPECT_EQ(prog->DocResult, U8("esc"));
    EXPECT_EQ(var("DG"), U8("<none>"));
    EXPECT_FALSE(host->KeyHandler()); // the host's handler is back
}

TEST_F(InputKinds, PickerStartRows)
{
    struct Case { const char *script; int stem, branch; };
    // The start rows are the number modulo 10 for the stem and modulo 12 for the branch, so 13
    // gives 3 and 1. An undefined or non-numeric variable counts as 0. The row is set for the
    // hidden list too.
    const Case cases[] = {
        {"輸入:天干='x',TG\n", 0, 0},                 // undefined: 癸
        {"設定:P=0\n輸入:干支='x',P\n", 0, 0},        // 癸亥
        {"設定:P=1\n輸入:干支='x',P\n", 1, 1},        // 甲子
        {"設定:P=13\n輸入:地支='x',P\n", 3, 1},       // 13 mod 12 = 子
        {"設定:P='abc'\n輸入:干支='x',P\n", 0, 0},    // not a number
    };
    for (const Case &c : cases) {
        run(c.script);
        ASSERT_TRUE(prog->NowInput()) << c.script;
        EXPECT_EQ(input->InputFGFrame->StemRow(), c.stem) << c.script;
        EXPECT_EQ(input->InputFGFrame->BranchRow(), c.branch) << c.script;
        cancel();
    }
}

// Only stems and branches of equal parity form a pair, so tapping one list moves the other when
// they differ. Stem 2 pushes branch 1 to 2, then branch 3 pushes stem 2 to 3, and the answer is
// pair number 3.
TEST_F(InputKinds, PairPickerKeepsParity)
{
    run("設定:P=1\n輸入:干支='x',P\n");
    TInputFGFrame *f = input->InputFGFrame;
    EXPECT_FALSE(f->TGListView->isHidden());
    EXPECT_FALSE(f->DGListView->isHidden());
    tap(f->TGListView, 2); // 乙 moves 子 to 丑
    EXPECT_EQ(f->BranchRow(), 2);
    tap(f->DGListView, 3); // 寅 moves 乙 to 丙
    EXPECT_EQ(f->StemRow(), 3);
    ok();
    EXPECT_EQ(var("P"), U8("3")); // 丙寅
}

TEST_F(InputKinds, ListPickerRowsAndCancel)
{
    run("輸入:選單1='選擇',N,'甲','乙','丙'\n 標題:k\n  ok\n");
    TInputListFrame *f = input->InputListFrame;
    ASSERT_TRUE(f);
    EXPECT_EQ(f->MenuListView->count(), 3);
    EXPECT_EQ(f->MenuIndex(), 0);
    cancel();
    // Unlike the stem picker, a cancelled list does write its variable: -1, which no row can have,
    // as rows count from 0.
    EXPECT_EQ(var("N"), U8("-1"));
    EXPECT_EQ(prog->DocResult, QString());
    // A tap on a row answers at once.
    run("設定:N=1\n輸入:選單1='選擇',N,'甲','乙','丙'\n 標題:k\n  ok\n");
    EXPECT_EQ(f->MenuIndex(), 1);
    // No ok() follows, because the tap itself closes the dialog and resumes the script.
    tap(f->MenuListView, 2);
    EXPECT_FALSE(prog->NowInput());
    EXPECT_EQ(var("N"), U8("2"));
    EXPECT_EQ(prog->DocResult, U8("ok"));
}

// The variable holds the last index and the items hold the lines, so three lines give 2 and an
// emptied memo gives -1. Apostrophes come back as double quotes.
TEST_F(InputKinds, MemoLinesIntoAnArray)
{
    run("設定:L=1\n設定:L[0]='a'\n設定:L[1]='b'\n輸入:多行字串='備註',L\n");
    TInputMemoFrame *f = input->InputMemoFrame;
    EXPECT_EQ(f->TextMemo->toPlainText(), U8("a\nb"));
    f->TextMemo->setPlainText(U8("a\nb\nc'd"));
    ok();
    EXPECT_EQ(var("L"), U8("2"));
    EXPECT_EQ(var("L[2]"), U8("c\"d"));
    run("設定:L=1\n設定:L[0]='a'\n設定:L[1]='b'\n輸入:多行字串='備註',L\n");
    f->TextMemo->clear();
    ok();
    EXPECT_EQ(var("L"), U8("-1"));
    // Kind HTML: one text, quotes replaced, never evaluated.
    run("輸入:HTML='h',H\n");
    f->TextMemo->setPlainText(U8("#{1+2}# it's"));
    ok();
    EXPECT_EQ(var("H"), U8("#{1+2}# it\"s"));
}

// U and D are the upper and lower trigram and H the hexagram number, and an answer fills all
// three. H alone is enough to start: 1 leads to trigrams 1 and 5. A cell of -1 in the table means
// the start cell is not checked.
TEST_F(InputKinds, HexagramPicker)
{
    struct Case { const char *script; int cell; const char *up, *down, *hex; };
    const Case cases[] = {
        {"設定:U=1\n設定:D=1\n輸入:卦象='x',U,D,H\n", 0, "1", "1", "0"},  // 乾 over 乾
        {"設定:H=1\n輸入:卦表='x',U,D,H\n", -1, "1", "5", "1"},           // 天風姤: 乾 over 巽
        {"輸入:卦象='x',U,D,H\n", 0, "1", "1", "0"},                      // nothing given: cell 0
    };
    for (const Case &c : cases) {
        run(c.script);
        ASSERT_TRUE(prog->NowInput()) << c.script;
        if (c.cell >= 0) {
            EXPECT_EQ(input->InputDivinFrame->VadDivinGrid1->DivinIndex, c.cell) << c.script;
        }
        ok();
        EXPECT_EQ(var("U"), U8(c.up)) << c.script;
        EXPECT_EQ(var("D"), U8(c.down)) << c.script;
        EXPECT_EQ(var("H"), U8(c.hex)) << c.script;
    }
}

// A number prompt evaluates what is typed: " 2*(3+4)/ 2 " gives 7. Empty input gives 0, and text
// that cannot be evaluated gives 0 with a warning but no error, so the script goes on. Strings and
// passwords are stored exactly as typed, even when they look like script code.
TEST_F(InputKinds, PromptKinds)
{
    struct Case {
        const char *script; bool ok; const char *typed; const char *shown; bool password; const char *value;
        const char *doc; bool warned;
    };
    const Case cases[] = {
        {"輸入:數值='年齡','請輸入',A\n 標題:k\n  ok\n", true, "", "", false, "0", "ok", false},
        {"設定:A=5\n輸入:數值='年齡','請輸入',A\n 標題:k\n  ok\n", true, "3+4", "5", false, "7", "ok", false},
        {"輸入:數值='a','b',A\n", true, " 2*(3+4)/ 2 ", "", false, "7", "", false},
        {"輸入:數值='a','b',A\n", true, "-1.5", "", false, "-1.5", "", false},
        {"輸入:數值='a','b',A\n", true, "系統.版本", "", false, "0", "", true},
        {"輸入:數值='a','b',A\n", true, "1/0", "", false, "0", "", true},
        {"輸入:數值='a','b',A\n", true, "(1+2", "", false, "0", "", true},
        {"設定:A=5\n輸入:數值='a','b',A\n 否則:\n  no\n", false, "9", "5", false, "5", "no", false},
        {"輸入:字串='a','b',S\n", true, "x' + '1", "", false, "x' + '1", "", false},
        {"設定:S='old'\n輸入:字串='a','b',S\n", false, "new", "old", false, "old", "", false},
        {"設定:S='old'\n輸入:密碼='a','b',S\n 否則:\n  no\n", false, "pw", "", true, "pw", "no", false},
        {"輸入:密碼='a','b',S\n 標題:k\n  ok\n", true, "#{1}#", "", true, "#{1}#", "ok", false},
    };
    for (const Case &c : cases) {
        bool password = false;
        // The prompt is answered while run() is still executing, so run() goes inside the callback
        // and the script has finished when this returns. The second callback looks at the field
        // while the prompt is open.
        const testutil::TPromptSeen seen = testutil::answerInputQuery(
            U8(c.typed), c.ok ? Qt::Key_Return : Qt::Key_Escape, [&] { run(c.script); },
            [&](TInputQueryFrame &q) { password = q.ValueEdit->echoMode() == QLineEdit::Password; });
        EXPECT_TRUE(seen.Asked) << c.script;
        EXPECT_FALSE(prog->NowInput()) << c.script;
        EXPECT_EQ(seen.Shown, U8(c.shown)) << c.script;
        EXPECT_EQ(password, c.password) << c.script;
        // The table has no column for the variable: number prompts write A, the other kinds write
        // S.
        const QString name = U8(c.script).contains(U8("數值")) ? QStringLiteral("A") : QStringLiteral("S");
        EXPECT_EQ(var(name.toUtf8().constData()), U8(c.value)) << c.script;
        EXPECT_EQ(prog->DocResult, U8(c.doc)) << c.script;
        EXPECT_EQ(!prog->ProgError.ProgWarning.isEmpty(), c.warned) << c.script;
        EXPECT_EQ(prog->ProgError.ID, 0) << c.script;
    }
}

// The three prompt kinds asked in the program's own dialog, as a person
// answers it: the caption and the prompt above the field, the password's
// field masked and empty, Enter for 確定 and Escape for 取消.
TEST_F(InputKinds, PromptsAreAskedInTheProgramsOwnDialog)
{
    struct Case {
        const char *script; const char *typed; Qt::Key key; const char *shown; bool masked; const char *value;
        const char *doc;
    };
    const Case cases[] = {
        {"設定:A=5\n輸入:數值='年齡','請輸入',A\n 標題:k\n  ok\n", "3+4", Qt::Key_Return, "5", false, "7", "ok"},
        {"設定:A=5\n輸入:數值='年齡','請輸入',A\n 否則:\n  no\n", "9", Qt::Key_Escape, "5", false, "5", "no"},
        {"設定:S='old'\n輸入:字串='名字','請輸入',S\n 標題:k\n  ok\n", "new", Qt::Key_Return, "old", false, "new", "ok"},
        {"設定:S='old'\n輸入:字串='名字','請輸入',S\n 否則:\n  no\n", "new", Qt::Key_Escape, "old", false, "old", "no"},
        {"設定:S='old'\n輸入:密碼='密碼','請輸入',S\n 標題:k\n  ok\n", "pw", Qt::Key_Return, "", true, "pw", "ok"},
        // A password is kept also when the prompt is cancelled.
        {"設定:S='old'\n輸入:密碼='密碼','請輸入',S\n 否則:\n  no\n", "pw", Qt::Key_Escape, "", true, "pw", "no"},
    };
    for (const Case &c : cases) {
        // Adds the script to any failure message from this round, which would otherwise not tell
        // the rows apart.
        SCOPED_TRACE(c.script);
        QString caption;
        bool masked = false;
        const testutil::TPromptSeen seen =
            testutil::answerInputQuery(U8(c.typed), c.key, [&] { run(c.script); }, [&](TInputQueryFrame &q) {
                caption = q.CaptionLabel->text();
                masked = q.ValueEdit->echoMode() == QLineEdit::Password;
            });
        ASSERT_TRUE(seen.Asked) << "no prompt of the program's own";
        EXPECT_EQ(seen.Shown, U8(c.shown));
        EXPECT_EQ(masked, c.masked);
        const QString name = U8(c.script).contains(U8("數值")) ? QStringLiteral("A") : QStringLiteral("S");
        // The expected title follows from the kind: 年齡 for a number, 密碼 for a masked field and 名字
        // for a plain string.
        EXPECT_TRUE(caption.contains(name == QStringLiteral("A") ? U8("年齡") : c.masked ? U8("密碼") : U8("名字")))
            << caption.toStdString();
        EXPECT_TRUE(caption.contains(U8("請輸入"))) << caption.toStdString();
        EXPECT_EQ(var(name.toUtf8().constData()), U8(c.value));
        EXPECT_EQ(prog->DocResult, U8(c.doc));
        EXPECT_EQ(prog->ProgError.ID, 0);
    }
}

TEST_F(InputKinds, ConfirmationKind)
{
    for (bool answer : {true, false}) {
        QString asked;
        // The hook holds references to this round's answer and text, so it is set again in each
        // round before the script runs.
        DialogHooks.Confirm = [&](QWidget *, const QString &t) {
            asked = t;
            return answer;
        };
        // The question is an expression and is evaluated before it is asked, so the two strings
        // arrive joined as "繼續?".
        run("輸入:確認='繼續'+'?'\n 否則:\n  no\n 標題:k\n  yes\n");
        EXPECT_EQ(asked, U8("繼續?"));
        EXPECT_EQ(prog->DocResult, answer ? U8("yes") : U8("no"));
    }
}

TEST_F(InputKinds, ErrorsAndSilentKinds)
{
    struct Case { const char *script; int error; const char *doc; };
    // An input inside a loop stops with error 9, and an unknown kind without "=" or a known one
    // with nothing after it with error 8. The other rows are skipped without an error, and neither
    // their block nor their 否則 runs, so the text stays empty.
    const Case cases[] = {
        {"迴圈:i=1到2\n 輸入:天干='x',T\n", 9, ""},
        {"迴圈:i=1到2\n 輸入:行運='x'\n", 9, ""},
        {"輸入:未知\n", 8, ""},
        {"輸入:天干=\n", 8, ""},
        {"輸入:天干=  \n", 8, ""},
        {"輸入:未知=1\n 標題:k\n  kids\n", 0, ""},
        {"輸入:天干='x'\n 標題:k\n  kids\n", 0, ""},       // wrong count
        {"輸入:天干\n 標題:k\n  kids\n", 0, ""},           // a kind without "="
        {"輸入:地點='x'\n 標題:k\n  kids\n 否則:\n  else\n", 0, ""},
        {"輸入:確認='a','b'\n 標題:k\n  kids\n", 0, ""},
    };
    for (const Case &c : cases) {
        run(c.script);
        EXPECT_FALSE(prog->NowInput()) << c.script;
        EXPECT_EQ(input->OpenFrame(), nullptr) << c.script;
        EXPECT_EQ(prog->ProgError.ID, c.error) << c.script;
        EXPECT_EQ(prog->DocResult, U8(c.doc)) << c.script;
    }
}

// A run marked as a worker thread must not open widgets, so both the input and the menu command
// end in error 13 instead.
TEST_F(InputKinds, WorkerThreadRunsShowNoDialog)
{
    prog->IsThread = true;
    for (const char *s : {"輸入:天干='x',T\n", "選單:顯示='x',300,400,0,160,''\n"}) {
        run(s);
        EXPECT_EQ(prog->ProgError.ID, 13) << s;
        EXPECT_EQ(input->OpenFrame(), nullptr) << s;
    }
}

TEST_F(InputKinds, EscapedArgumentsAreDecodedBeforeTheSplit)
{
    // The codes are decoded in the argument text as a whole, and the result is then split into
    // items, so the list shows "x<y" and "<z>".
    run("輸入:選單1='a',N,'x&#60;y','&lt;z&gt;'\n");
    ASSERT_TRUE(input->InputListFrame);
    QListWidget *l = input->InputListFrame->MenuListView;
    ASSERT_EQ(l->count(), 2);
    EXPECT_EQ(l->item(0)->text(), U8("x<y"));
    EXPECT_EQ(l->item(1)->text(), U8("<z>"));
    cancel();
}

// The first pass skips the definition, writes M and stops in the call. After OK the walk goes on
// from the definition, so it writes "inside" and M again and calls sub a second time. T is now 2,
// the condition fails, no dialog opens, and E ends the text.
TEST_F(InputKinds, ResumptionInsideASubroutineGoesOnAfterItsDefinition)
{
    run("設定:T=0\n程式:sub\n 如果:T=0\n  輸入:天干='x',T\n   標題:i\n    inside\n標題:m\n M\n執行:sub\n標題:e\n E\n");
    ASSERT_TRUE(prog->NowInput());
    EXPECT_EQ(prog->DocResult, U8("M"));
    tap(input->InputFGFrame->TGListView, 2);
    ok();
    EXPECT_FALSE(prog->NowInput());
    EXPECT_EQ(prog->ProgError.ID, 0) << prog->ProgErrorMessage().toStdString();
    // The walk continued after the definition, so 標題:m ran again.
    EXPECT_EQ(prog->DocResult, U8("MinsideME"));
}

TEST_F(InputKinds, MessagesAndOverwriteGoThroughTheDialogs)
{
    run("訊息:hello\n");
    EXPECT_EQ(messages, QStringList{U8("hello")});
    int asked = 0;
    // The comma operator counts the question and then answers no.
    DialogHooks.Confirm = [&](QWidget *, const QString &) { return ++asked, false; };
    QTemporaryFile f;
    // Opening the temporary file creates it on disk, so saving to that name has to ask before
    // overwriting; the refusal makes SaveToFile return false.
    ASSERT_TRUE(f.open());
    EXPECT_FALSE(prog->SaveToFile(f.fileName(), false));
    EXPECT_EQ(asked, 1);
}

TEST_F(InputKinds, LoadingWhileWaitingHidesTheDialog)
{
    run("輸入:天干='x',T\n");
    ASSERT_TRUE(input->OpenFrame());
    // Loading a new script gives up the pending input. The frame is only hidden, so it still
    // exists for the check below.
    prog->LoadFromText(U8("標題:a\n a\n"));
    EXPECT_FALSE(prog->NowInput());
    EXPECT_EQ(input->OpenFrame(), nullptr);
    EXPECT_FALSE(input->InputFGFrame->isVisible());
}

// The second input opens during the first ok(). It takes over the same frame with a new caption,
// so the frame list still has one entry, whereas the flow dialog makes a new frame each time.
TEST_F(InputKinds, ASecondInputInTheSameRunReusesTheFrame)
{
    run("輸入:天干='a',A\n輸入:天干='b',B\n標題:e\n E\n");
    TInputFGFrame *f = input->InputFGFrame;
    tap(f->TGListView, 4);
    ok();
    ASSERT_TRUE(prog->NowInput());
    EXPECT_EQ(input->InputFGFrame.data(), f);
    EXPECT_EQ(f->CaptionLabel->text(), U8("b"));
    tap(f->TGListView, 5);
    ok();
    EXPECT_EQ(var("A"), U8("4"));
    EXPECT_EQ(var("B"), U8("5"));
    EXPECT_EQ(prog->DocResult, U8("E"));
    EXPECT_EQ(input->InputFrameList.size(), 1);
}

} // namespace

namespace {

using CompassInput = DialogsFixture;

// The angle in the variable is the seat, and the facing is 180 degrees further round the circle:
// 270 gives 450 - 360 = 90. Text that is not a number starts at 0. The answer is the seat, not the
// facing.
TEST_F(CompassInput, CaptionShowsSeatAndFacing)
{
    struct Case { const char *start; const char *caption; const char *answer; };
    const Case cases[] = {{"90", "坐90.00° 向270.00°", "90"},
                          {"270", "坐270.00° 向90.00°", "270"},
                          {"'x'", "坐0.00° 向180.00°", "0"}};
    for (const Case &c : cases) {
        run((QStringLiteral("設定:A=") + U8(c.start) + QStringLiteral("\n輸入:羅盤='選向','',A\n 標題:k\n  ok\n"))
                .toUtf8()
                .constData());
        TInputCompassFrame *f = input->InputCompassFrame;
        ASSERT_TRUE(f && prog->NowInput()) << c.start;
        EXPECT_EQ(f->CaptionLabel->text(), U8(c.caption)) << c.start;
        EXPECT_GT(f->VadCompass1->GetCount(), 0); // the 24 mountains
        ok();
        EXPECT_EQ(var("A"), U8(c.answer)) << c.start;
        EXPECT_EQ(prog->DocResult, U8("ok"));
    }
}

TEST_F(CompassInput, CompassFileFromTheReadableFolders)
{
    // A compass of one ring saved into the temporary folder is shown.
    TVadCompass source;
    source.InitCompass_Seat24(false);
    // One ring sets the saved compass apart from the default one, which has more, so the count
    // shows which of the two was loaded.
    source.Layers().resize(1);
    const QString file = TempPath + QStringLiteral("one.cmp");
    TVadXMLDocument doc;
    source.SaveToXML(doc);
    doc.SaveToFile(file);
    run(("輸入:羅盤='x','" + file.toStdString() + "',A\n").c_str());
    ASSERT_TRUE(prog->NowInput());
    EXPECT_EQ(input->InputCompassFrame->VadCompass1->GetCount(), 1);
    cancel();
    // Outside them it is refused with a warning and the default compass shows.
    QTemporaryDir outside;
    const QString other = outside.filePath(QStringLiteral("two.cmp"));
    // The same valid file is copied, so only its folder can be the reason for the refusal.
    ASSERT_TRUE(QFile::copy(file, other));
    run(("輸入:羅盤='x','" + other.toStdString() + "',A\n").c_str());
    ASSERT_TRUE(prog->NowInput());
    EXPECT_GT(input->InputCompassFrame->VadCompass1->GetCount(), 1);
    // The refusal is a warning that names the path; the input itself still opens and waits for an
    // answer.
    EXPECT_TRUE(prog->ProgError.ProgWarning.contains(other));
    cancel();
}

} // namespace
