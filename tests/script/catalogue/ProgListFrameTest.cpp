/*
 * Runs the script list frame and the script editor frame against small script files written to
 * disk, and checks what they list, run and report. The fixture puts a plain window and frame host
 * in place, empties the script folder, and replaces the frame's report display with a lambda that
 * records the last report. A test writes scripts, opens the frame through show(), and then calls
 * the click handlers directly or clicks real buttons. Results are read from the list widgets, the
 * recorded report and the page file in the temporary folder. The window, the host and the
 * DialogHooks and FrameHost_ globals must be put back after a test, because the next one starts
 * from them.
 */
#include "CatalogueFixture.h"
#include "foundation/ProgramFolderPaths.h"
#include "foundation/ConstsFolders.h"
#include "foundation/HeldFolder.h"
#include "core/SoftSysOp.h"
#include "foundation/Consts.h"
#include "foundation/FuncBas.h"
#include "foundation/Lang.h"
#include "script/catalogue/ProgFrame.h"
#include "script/catalogue/ProgListFrame.h"
#include "script/dialogs/ProgInput.h"
#include "ui/DialogHooks.h"
#include "ui/FrameHost.h"
#include "ui/MessageBoxFrame.h"
#include <QtCore/QDateTime>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Holds the latest report and how many have come so far. The count lets a test tell that no new
// report arrived, which the texts alone can't show.
struct Report {
    QString caption, file, text;
    int count = 0;
};

// The frame keeps a pointer to op and its report lambda captures this fixture, so both must
// outlive it; TearDown therefore destroys the frame explicitly before anything else.
struct ProgListFixture : ::testing::Test {
    std::unique_ptr<QWidget> window;
    std::unique_ptr<TPlainFrameHost> host;
    std::unique_ptr<TProgListFrame> frame;
    TSysOp op;
    Report report;
    QString lang;

    // The host is built on the window and published in FrameHost_ before the frame is created and
    // shown. TearDown takes these apart in the opposite order.
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(900, 700);
        host = std::make_unique<TPlainFrameHost>(window.get());
        FrameHost_ = host.get();
        window->show();
        lang = QDir(ProgPath).filePath(QStringLiteral("tw"));
        // Scripts left by an earlier test or an aborted run would appear in the lists and break
        // the exact comparisons, so the folder is emptied here as well as in TearDown.
        QDir(lang).removeRecursively();
        frame = std::make_unique<TProgListFrame>();
        frame->Module = 18;
        frame->Op = &op;
        // The page comes as a name within the temporary folder and is turned into a path here. The
        // right side is built before the assignment, so report.count + 1 still reads the old
        // count: the first report gives 1, the second 2.
        frame->ShowReport = [this](const QString &c, const QString &page, const QString &t) {
            report = {c, TempFolder().At(page), t, report.count + 1};
        };
    }
    void TearDown() override
    {
        frame.reset();
        // A default-constructed set of hooks wipes whatever a test installed, so that it can't
        // reach the next test.
        DialogHooks = TDialogHooks();
        FrameHost_ = nullptr;
        host.reset();
        window.reset();
        QDir(lang).removeRecursively();
    }
    QString dir(const char *Name) { return QDir(lang).filePath(U8(Name)); }
    // Opens the frame with no folder to preselect and with a closing callback that does nothing.
    // Tests that need either of these call ShowFrame themselves.
    void show(const QStringList &Patterns, bool Sel = false, const QStringList &Exclude = {})
    {
        frame->ShowFrame(QStringLiteral("x"), Patterns, Sel, QString(), Exclude, [](TVadFrame *) {});
    }
    // Reads the labels as displayed. They are translated, so they can differ from the raw folder
    // names in DirNames at the same row.
    QStringList dirTexts()
    {
        QStringList out;
        for (int i = 0; i < frame->DirListView->count(); ++i)
            out << frame->DirListView->item(i)->text();
        return out;
    }
    QStringList progTexts()
    {
        QStringList out;
        for (int i = 0; i < frame->ProgListView->count(); ++i)
            out << frame->ProgListView->item(i)->text();
        return out;
    }
};
}

TEST_F(ProgListFixture, ScriptNameAndVersionFromTheFileHead)
{
    QTemporaryDir d;
    struct Case {
        const char *what;
        QString name, ver;
        QString wantName, wantVer;
    };
    // A missing version and one of blanks both come out as "1", while the script name is taken as
    // written.
    const Case cases[] = {
        {"with Ver", U8("八字分析"), QStringLiteral("3"), U8("八字分析"), QStringLiteral("3")},
        {"without Ver", U8("八字分析"), QString(), U8("八字分析"), QStringLiteral("1")},
        {"blank Ver", QStringLiteral("Web"), QStringLiteral("  "), QStringLiteral("Web"), QStringLiteral("1")},
    };
    for (const Case &c : cases) {
        // The same file is rewritten on each pass, so a name or version remembered from the
        // previous case would show up as a mismatch.
        const QString f = d.filePath(QStringLiteral("s.prg"));
        writePrg(f, c.name, c.ver, U8("標題:a\n x\n"));
        const TProgList p = GetProgName(f);
        EXPECT_EQ(p.ProgName, c.wantName) << c.what;
        EXPECT_EQ(p.ProgVer, c.wantVer) << c.what;
        EXPECT_EQ(p.FileName, f);
    }
    // The container gives its document name; short and unreadable files give none.
    const QString packed = d.filePath(QStringLiteral("z.prg"));
    testutil::writeFile(packed, CompressString(QStringLiteral("<?xml?>"), U8("紫微分析")).toUtf8());
    EXPECT_EQ(GetProgName(packed).ProgName, U8("紫微分析"));
    const QString one = d.filePath(QStringLiteral("one.prg"));
    testutil::writeFile(one, utf16le(QStringLiteral("<Prog/>")));
    EXPECT_TRUE(GetProgName(one).ProgName.isEmpty());
    EXPECT_TRUE(GetProgName(d.filePath(QStringLiteral("missing.prg"))).ProgName.isEmpty());
}

TEST_F(ProgListFixture, FoldersByPatternWithExclusionsAndTranslatedNames)
{
    // The files are written with b before A and with one upper-case extension. The expected list
    // A, B and then the nameless c.prg shows file name order and a match on ".prg" whatever its
    // case; notes.txt is left out.
    writePrg(dir("a51/b.prg"), QStringLiteral("B"), QStringLiteral("1"), U8("標題:a\n b\n"));
    writePrg(dir("a51/A.PRG"), QStringLiteral("A"), QStringLiteral("2"), U8("標題:a\n a\n"));
    testutil::writeFile(dir("a51/notes.txt"), "x");
    writePrg(dir("a51.multi/m.prg"), QStringLiteral("M"), QString(), U8("標題:a\n m\n"));
    writePrg(dir("a51.old/o.prg"), QStringLiteral("O"), QString(), U8("標題:a\n o\n"));
    // No pattern below covers a00, so it must not be listed. Its script also serves as a valid
    // target for the link d.prg, so d.prg is missing from the list because it is a link and not
    // because it leads nowhere.
    writePrg(dir("a00/z.prg"), QStringLiteral("Z"), QString(), U8("標題:a\n z\n"));
    // An unreadable script is listed without a name; the listing goes on.
    testutil::writeFile(dir("a51/c.prg"), QByteArray());
    // A link or a pipe at a script's name is no script of the folder's: not offered.
    ASSERT_EQ(::symlink(QFile::encodeName(dir("a00/z.prg")).constData(), QFile::encodeName(dir("a51/d.prg")).constData()), 0);
    // Opening a pipe for reading normally waits for a writer, so a listing that tried to read
    // e.prg would hang the test. The kind of file has to be checked before it is opened.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir("a51/e.prg")).constData(), 0600), 0);
    // Patterns with "\" as the separator, the same folder twice, one excluded.
    show({lang + QStringLiteral("\\a51"), lang + QStringLiteral("/a51.*"), lang + QStringLiteral("/a51")}, false,
         {QStringLiteral("A51.OLD")});
    // The first and third patterns both give a51, which is listed once. The second finds a51.multi
    // and a51.old, and the exclusion "A51.OLD" removes the latter although its case differs.
    EXPECT_EQ(frame->DirNames, (QStringList{QStringLiteral("a51"), QStringLiteral("a51.multi")}));
    // A name with a dot is labelled by the translation of the part after the dot, so a51.multi
    // appears as "multi"; a51 is translated whole.
    EXPECT_EQ(dirTexts(), (QStringList{Translate(QStringLiteral("a51")), Translate(QStringLiteral("multi"))}));
    // No folder has been clicked yet: opening the frame selects the first one and fills the script
    // list from it.
    EXPECT_EQ(progTexts(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QString()}));
    EXPECT_EQ(frame->LastProg, QStringLiteral("a51"));
    frame->DirListViewItemClick(1);
    EXPECT_EQ(progTexts(), QStringList{QStringLiteral("M")});
    EXPECT_EQ(frame->LastProg, QStringLiteral("a51.multi"));
    // The last folder is preselected next time.
    frame->Close();
    // The fourth argument names the folder to preselect. Without exclusions this pattern also
    // finds a51.old, so the expected row is looked up in DirNames instead of being written as a
    // number.
    frame->ShowFrame(QString(), {lang + QStringLiteral("/a51*")}, false, QStringLiteral("a51.multi"), {},
                     [](TVadFrame *) {});
    EXPECT_EQ(frame->DirListView->currentRow(), frame->DirNames.indexOf(QStringLiteral("a51.multi")));
    // No folder: nothing selected, no crash.
    frame->Close();
    show({lang + QStringLiteral("/a77*")});
    EXPECT_EQ(frame->DirListView->count(), 0);
    EXPECT_EQ(frame->ProgListView->count(), 0);
}

TEST_F(ProgListFixture, SingleRunShowsDocHtmCaptionedWithTheScript)
{
    writePrg(dir("a51/one.prg"), U8("八字分析"), QStringLiteral("3"), U8("標題:a\n first\n"));
    show({dir("a51")});
    // Outside selection and batch mode a click runs the script at once, and its report follows
    // before the call returns.
    frame->ProgListViewItemClickEx(0);
    ASSERT_EQ(report.count, 1);
    EXPECT_EQ(report.caption, U8("八字分析"));
    EXPECT_EQ(ShownPath(report.file).Words(), QDir(TempPath).filePath(QStringLiteral("Doc.htm")));
    EXPECT_TRUE(report.text.contains(QStringLiteral("first")));
    const QByteArray doc = testutil::readFile(report.file);
    // The page starts with the UTF-8 byte order mark, which tells a reader the encoding of the
    // Chinese text.
    EXPECT_TRUE(doc.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(doc.contains("first"));
}

// A link another user planted at Doc.htm in a temporary folder others may
// write: the report page takes the name, and what the link leads to (a file
// elsewhere, a name elsewhere not yet made) is never written.
TEST_F(ProgListFixture, ALinkAtDocHtmIsReplacedNeverWrittenThrough)
{
    writePrg(dir("a51/one.prg"), U8("八字分析"), QStringLiteral("3"), U8("標題:a\n first\n"));
    const QString doc = QDir(TempPath).filePath(QStringLiteral("Doc.htm"));
    // Both targets are needed: writing through the link would change the file in the first pass
    // and create one in the second.
    for (const bool targetExists : {true, false}) {
        SCOPED_TRACE(targetExists ? "to a private file" : "to a missing file");
        QTemporaryDir runner;
        const QString target = runner.filePath(QStringLiteral("private.txt"));
        const QByteArray secret = "the runner's own words\n";
        if (targetExists)
            ASSERT_TRUE(testutil::writeFile(target, secret));
        // The time is taken before the run and compared afterwards, so a rewrite with identical
        // bytes could still be noticed. For the missing target it is not used.
        const QDateTime written = QFileInfo(target).lastModified();
        // A link can't be created at a name already taken, and an earlier run may have left its
        // page there. Removing a link takes away the link itself, not its target.
        QFile::remove(doc);
        ASSERT_TRUE(QFile::link(target, doc));
        show({dir("a51")});
        frame->ProgListViewItemClickEx(0);
        // The fixture's count runs on through both passes, reaching 1 and then 2, so only a lower
        // bound fits here.
        ASSERT_GE(report.count, 1);
        EXPECT_FALSE(QFileInfo(doc).isSymLink());
        EXPECT_TRUE(testutil::readFile(doc).contains("first"));
        if (targetExists) {
            EXPECT_EQ(testutil::readFile(target), secret);
            EXPECT_EQ(QFileInfo(target).lastModified(), written);
        } else {
            EXPECT_FALSE(QFileInfo::exists(target));
        }
        frame->Close();
    }
}

// Item 0 is the plain script and item 1 the web one. Clicking the web script first shows that it
// leaves the frame open, so the plain one can still be chosen afterwards.
TEST_F(ProgListFixture, SelectionModeReturnsTheFileUnlessItIsAWebScript)
{
    writePrg(dir("a51/a.prg"), QStringLiteral("Plain"), QString(), U8("標題:a\n plain\n"));
    writePrg(dir("a51/b.prg"), QStringLiteral("MyWebPage"), QString(), U8("標題:a\n web\n"));
    int closed = 0;
    frame->ShowFrame(QString(), {dir("a51")}, true, QString(), {}, [&](TVadFrame *) { ++closed; });
    // isVisibleTo asks whether the control would show if the frame did, so the answer doesn't
    // depend on the state of the window. The batch button and the option have no use when a file
    // is being picked.
    EXPECT_FALSE(frame->AllButton->isVisibleTo(frame.get()));
    EXPECT_FALSE(frame->ShowProgChk->isVisibleTo(frame.get()));
    // The web script is run and reported like a normal click, and the closing callback is not
    // called.
    frame->ProgListViewItemClickEx(1);
    EXPECT_EQ(report.count, 1);
    EXPECT_EQ(report.caption, QStringLiteral("MyWebPage"));
    EXPECT_EQ(closed, 0);
    // The plain script is handed back instead of run: the frame closes once with mrOk and the path
    // in ProgPathFile, and the report count stays at 1.
    frame->ProgListViewItemClickEx(0);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(frame->ModalResult, mrOk);
    EXPECT_EQ(frame->ProgPathFile, dir("a51/a.prg"));
    EXPECT_EQ(report.count, 1);
}

TEST_F(ProgListFixture, BatchOfThreeIntoOneDocCaptionedWithTheModule)
{
    writePrg(dir("a51/1.prg"), QStringLiteral("S1"), QString(), U8("標題:a\n out1\n"));
    writePrg(dir("a51/2.prg"), U8("ＡＩ解說"), QString(), U8("標題:a\n outAI\n"));
    writePrg(dir("a51/3.prg"), QStringLiteral("S3"), QString(), U8("標題:a\n out3\n"));
    writePrg(dir("a51/4.prg"), QStringLiteral("S4"), QString(), U8("標題:a\n out4\n"));
    show({dir("a51")});
    // The button has two steps. This first press enters batch mode, ticks the scripts and changes
    // the label to RunProg; the press further down runs those still ticked.
    frame->AllButtonClick();
    ASSERT_TRUE(frame->IsMultiSel());
    EXPECT_EQ(frame->AllButton->text(), Translate(QStringLiteral("RunProg")));
    // Every script is checked except the AI one.
    EXPECT_TRUE(frame->ProgChecked(0));
    EXPECT_FALSE(frame->ProgChecked(1));
    EXPECT_TRUE(frame->ProgChecked(2));
    // Both defaults are reversed, so scripts 1, 2 and 3 run and 4 does not. This proves that the
    // ticks decide what runs, and not the script's name.
    frame->SetProgChecked(1, true);
    frame->SetProgChecked(3, false);
    frame->AllButtonClick();
    ASSERT_EQ(report.count, 1);
    // A batch has no single script to name it, so the caption comes from the module number, 18 in
    // SetUp.
    EXPECT_EQ(report.caption, DidIrizNameStr[18]);
    const qsizetype a = report.text.indexOf(QStringLiteral("out1"));
    const qsizetype b = report.text.indexOf(QStringLiteral("outAI"));
    const qsizetype c = report.text.indexOf(QStringLiteral("out3"));
    // indexOf gives -1 for a missing text. Requiring a >= 0, b > a and c > b therefore proves that
    // all three outputs are present and in list order.
    EXPECT_TRUE(a >= 0 && b > a && c > b) << report.text.toStdString();
    EXPECT_FALSE(report.text.contains(QStringLiteral("out4")));
    EXPECT_TRUE(testutil::readFile(report.file).contains("out3"));
    EXPECT_FALSE(frame->IsMultiSel());
    // With none checked the button only leaves the mode.
    frame->AllButtonClick();
    for (int i = 0; i < 4; ++i)
        frame->SetProgChecked(i, false);
    frame->AllButtonClick();
    EXPECT_FALSE(frame->IsMultiSel());
    EXPECT_EQ(report.count, 1);
}

TEST_F(ProgListFixture, BatchStoppedByAnInputDialogShowsTheOutputsSoFar)
{
    writePrg(dir("a51/1.prg"), QStringLiteral("S1"), QString(), U8("標題:a\n out1\n"));
    // The 輸入 line makes this script ask for a value, so it can't finish within the button press.
    // The scripts before and after it show what the batch does with each side of the pause.
    writePrg(dir("a51/2.prg"), QStringLiteral("S2"), QString(),
             U8("設定:TG=1\n輸入:天干='選天干',TG\n標題:k\n out2\n"));
    writePrg(dir("a51/3.prg"), QStringLiteral("S3"), QString(), U8("標題:a\n out3\n"));
    show({dir("a51")});
    frame->AllButtonClick();
    frame->AllButtonClick();
    // The first script has finished, but its output is held back until the waiting one is done.
    EXPECT_EQ(report.count, 0);
    ASSERT_TRUE(frame->Input()->OpenFrame());
    // The batch is already marked to end while the dialog is open, so script 3 is not started once
    // the input is answered.
    EXPECT_EQ(frame->ProgAllType, TProgAllType::ProgEnd);
    // Taps while the input waits are ignored.
    frame->ProgListViewItemClickEx(0);
    EXPECT_EQ(report.count, 0);
    // Accepting the dialog lets script 2 finish, and one report then carries its output together
    // with that of script 1.
    frame->Input()->OpenFrame()->OkButton->click();
    ASSERT_EQ(report.count, 1);
    EXPECT_TRUE(report.text.contains(QStringLiteral("out1")));
    EXPECT_TRUE(report.text.contains(QStringLiteral("out2")));
    EXPECT_FALSE(report.text.contains(QStringLiteral("out3")));
}

TEST_F(ProgListFixture, ErrorsShowTheMessageBoxAndTheBatchGoesOn)
{
    writePrg(dir("a51/1.prg"), QStringLiteral("S1"), QString(), U8("標題:a\n out1\n"));
    // The division by zero makes this script fail. It stands between two good ones, so the batch
    // has to get past it to reach out3.
    writePrg(dir("a51/2.prg"), QStringLiteral("S2"), QString(), U8("設定:x=1/0\n"));
    writePrg(dir("a51/3.prg"), QStringLiteral("S3"), QString(), U8("標題:a\n out3\n"));
    show({dir("a51")});
    frame->ProgListViewItemClickEx(1);
    ASSERT_TRUE(frame->MessageBoxFrame);
    EXPECT_TRUE(frame->MessageBoxFrame->IsAttached());
    // The box shows the script's own error message, and a single failed run gives no report.
    EXPECT_EQ(frame->MessageBoxFrame->CaptionLabel->text(), frame->VadProg1()->ProgErrorMessage());
    EXPECT_FALSE(frame->MessageBoxFrame->CaptionLabel->text().isEmpty());
    EXPECT_EQ(frame->ProgAllType, TProgAllType::ProgStop);
    EXPECT_EQ(report.count, 0);
    // The box is dismissed before the batch starts. The two presses then enter batch mode and run
    // all three scripts, and the failing one doesn't keep the other two out of the report.
    frame->MessageBoxFrame->OkButton->click();
    frame->AllButtonClick();
    frame->AllButtonClick();
    ASSERT_EQ(report.count, 1);
    EXPECT_TRUE(report.text.contains(QStringLiteral("out1")));
    EXPECT_TRUE(report.text.contains(QStringLiteral("out3")));
}

TEST_F(ProgListFixture, OptionsAndTheOfflineDownloadButton)
{
    // The setting is copied into the check box on opening and back into op on closing. Closing
    // with Cancel stores it too, so ShowProg ends up false.
    op.ShowProg = true;
    show({dir("a51")});
    EXPECT_TRUE(frame->ShowProgChk->isChecked());
    frame->ShowProgChk->setChecked(false);
    frame->CancelButton->click();
    EXPECT_EQ(frame->ModalResult, mrCancel);
    EXPECT_FALSE(op.ShowProg);
    // No maker's host configured: the download frame does not open.
    const auto hosts = VYRURLAry;
    VYRURLAry = {QStringLiteral("www.velmora.example"), QString(), QString()};
    show({dir("a51")});
    frame->ProgDownloadButtonClick();
    ASSERT_TRUE(frame->MessageBoxFrame);
    EXPECT_EQ(frame->MessageBoxFrame->CaptionLabel->text(), Translate(QStringLiteral("NoSite")));
    EXPECT_FALSE(frame->ProgDownloadFrame);
    VYRURLAry = hosts;
}

// The editor's tree: one item per node, nested, ticked by Check; Space on an
// item writes its node's Check, and an option ticked clears its siblings.
TEST_F(ProgListFixture, EditorTreeShowsAndTicksTheNodes)
{
    TVadProg p;
    // Check holds both the kind of node and its tick. In a plain node 2 is ticked and 1 is not; in
    // an option node 4 is ticked and 3 is not.
    p.LoadFromText(U8("<?xml version=\"1.0\"?><Prog>"
                      "<Item Prog=\"標題:a\" Type=\"1\" Check=\"2\">"
                      "<Item Prog=\"標題:r1\" Type=\"1\" Check=\"4\"/><Item Prog=\"標題:r2\" Type=\"1\" Check=\"3\"/></Item>"
                      "<Item Prog=\"設定:x=1\" Type=\"0\" Check=\"1\"/></Prog>"));
    TProgFrame f;
    f.ShowFrame(QString(), 1.0f, {});
    ProgToTreeView(p.ProgXML.Root(), f.TreeView1);
    ASSERT_EQ(f.TreeView1->topLevelItemCount(), 2);
    QTreeWidgetItem *a = f.TreeView1->topLevelItem(0);
    ASSERT_EQ(a->childCount(), 2);
    EXPECT_EQ(a->text(0), U8("標題:a"));
    EXPECT_EQ(a->checkState(0), Qt::Checked);
    EXPECT_EQ(a->child(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(a->child(1)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(f.TreeView1->topLevelItem(1)->checkState(0), Qt::Unchecked);
    // Sends a real key press through the widget. Space acts on the current item, so that has to be
    // set first.
    auto space = [&](QTreeWidgetItem *It) {
        f.TreeView1->setFocus();
        f.TreeView1->setCurrentItem(It);
        QTest::keyClick(f.TreeView1, Qt::Key_Space);
    };
    // Reads the value from the node behind the item, not from the tick on screen, so it proves
    // that the change reached the script. The cast relies on ProgToTreeView having made the items.
    auto check = [](QTreeWidgetItem *It) {
        return static_cast<TVadProgTreeViewItem *>(It)->ProgNode_->GetPropInteger(QStringLiteral("Check"));
    };
    // A plain node goes from 1 to 2. Further down, the first node goes the other way, from 2 to 1.
    space(f.TreeView1->topLevelItem(1));
    EXPECT_EQ(check(f.TreeView1->topLevelItem(1)), 2);
    space(a->child(1)); // the second option: the first goes off
    EXPECT_EQ(check(a->child(1)), 4);
    EXPECT_EQ(check(a->child(0)), 3);
    EXPECT_EQ(a->child(0)->checkState(0), Qt::Unchecked);
    space(a);
    EXPECT_EQ(check(a), 1);
    // Unticked nodes do not run.
    p.ProgRun(false);
    // By now the first node is off and only 設定:x=1 is ticked at the top level, so the run has
    // nothing that could fail.
    EXPECT_EQ(p.ProgError.ID, 0);
}

TEST_F(ProgListFixture, EditorShellIsEmptyAndScalesItsMemos)
{
    TProgFrame f;
    f.ShowFrame(QString(), 2.0f, {});
    EXPECT_EQ(f.TreeView1->topLevelItemCount(), 0);
    EXPECT_TRUE(f.ProgMemo->toPlainText().isEmpty());
    // A scale of 2.0 doubles the design size in both memos. The small tolerance allows for
    // rounding in the font's floating-point size.
    EXPECT_NEAR(f.ProgMemo->font().pointSizeF(), 2.0 * f.DesignFontSize, 0.01);
    EXPECT_NEAR(f.DocMemo->font().pointSizeF(), 2.0 * f.DesignFontSize, 0.01);
    f.OkButton->click();
    EXPECT_EQ(f.ModalResult, mrOk);
}
