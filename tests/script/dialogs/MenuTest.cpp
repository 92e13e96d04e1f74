// The option menu: keywords, item styles, the buttons, the menu file and
// the older menu of the input command.
#include "DialogsFixture.h"
#include "common/TestUtil.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include "foundation/ProgramFolderPaths.h"
#include "foundation/ProgramNames.h"
#include "foundation/XML.h"
#include "script/canvas/ProgCanvas.h"
#include "script/dialogs/InputMenu.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QTreeWidget>

namespace {

// These tests run short scripts through the fixture's program, examine the menu each script opens,
// work its widgets, then press OK or Cancel and check the variables, the messages and the saved
// menu file. runFile gives the script a path inside dir, and mnu works out the menu file's name
// from that same path, so a test can write the file before a run or read it after one. Program,
// input object and menu file live on from run to run within a test, so the order of runs matters:
// a later run may start from items or entries that an earlier one left.
struct Menu : DialogsFixture {
    QTemporaryDir dir;
    TInputMenuFrame *m() { return input->InputMenuFrame; }
    template <typename T>
    T *control(int Index, const char *Name)
    {
        // The lookup needs both the object name and the type T to match and gives null otherwise,
        // so a wrong index or name shows up as a crash in the caller, not as a failed check.
        return m()->Item(Index).Widget->findChild<T *>(QLatin1String(Name));
    }
    // Runs as a script loaded from Folder/a18.prg (dir's by default).
    void runFile(const char *Script, const QString &Folder = QString())
    {
        // The path has to be set before ProgRun, because the menu opens during the run and takes
        // its file's name from it. No a18.prg is written to disk; the path alone counts.
        prog->LoadFromText(U8(Script));
        prog->PathFile = QDir(Folder.isEmpty() ? dir.path() : Folder).filePath(QStringLiteral("a18.prg"));
        prog->ProgRun(false);
    }
    // The menu file of dir's a18.prg: the user's own, in the documents folder.
    QString mnu(const char *Name = "Opt") const
    {
        // The name is appended to DocPath without a separator, so DocPath has to end in one.
        return DocPath + ScriptMenuFileName(dir.filePath(QStringLiteral("a18.prg")), QLatin1String(Name));
    }
};

// One check box tied to ShowDY with default 1, shown under the menu name 'Opt'. The last two lines
// print "ok" after the menu, so DocResult tells whether the run went on past the dialog.
const char *kCheckScript = "選單:清除\n選單:勾選='顯示大運',1,,ShowDY,1\n選單:顯示='設定',300,400,0,160,'Opt'\n"
                           " 標題:k\n  ok\n";

TEST_F(Menu, CheckBoxSavedToTheMenuFileAndReadBack)
{
    runFile(kCheckScript);
    // NowInput is true while the run waits at the dialog. It is an ASSERT because the lines below
    // reach into the dialog's items.
    ASSERT_TRUE(prog->NowInput());
    // The script passes 0 as item height and gets 44; a height of 30, as in
    // ItemStylesAndTheirAnswers, is used as given.
    EXPECT_EQ(m()->ItemHeight(), 44);
    EXPECT_EQ(m()->CaptionLabel->text(), U8("設定"));
    EXPECT_EQ(m()->DialogPanel->size(), QSize(300, 400));
    EXPECT_TRUE(control<QCheckBox>(0, "Check1")->isChecked());
    ok();
    EXPECT_EQ(prog->DocResult, U8("ok"));
    EXPECT_EQ(var("ShowDY"), U8("1"));
    TVadXMLDocument doc;
    // The file has a root MenuVar with one element per item. The element is named by the item's
    // index, and the variable, the style and the value are its properties.
    doc.LoadFromFile(mnu(), TTrust::AnyFile);
    const TVadXMLItem *root = doc.Root();
    EXPECT_EQ(root->Name(), QStringLiteral("MenuVar"));
    ASSERT_EQ(root->GetCount(), 1);
    EXPECT_EQ(root->GetItems(0)->Name(), QStringLiteral("0"));
    EXPECT_EQ(root->GetItems(0)->GetProp(QStringLiteral("Name")), QStringLiteral("ShowDY"));
    EXPECT_EQ(root->GetItems(0)->GetProp(QStringLiteral("Style")), QStringLiteral("menuCheck"));
    EXPECT_EQ(root->GetItems(0)->GetProp(QStringLiteral("Var")), QStringLiteral("1"));
    // Nothing beside the script, whose folder every user of the program shares.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    // Unchecked and saved; the next run opens from the file, not the default.
    runFile(kCheckScript);
    control<QCheckBox>(0, "Check1")->setChecked(false);
    ok();
    EXPECT_EQ(var("ShowDY"), U8("0"));
    // The input object is rebuilt so that nothing it remembers can explain the unchecked box
    // below. The reset comes first because a plain assignment would build the new object while the
    // old one still lived.
    input.reset();
    input = std::make_unique<TProgInput>(*prog);
    runFile(kCheckScript);
    EXPECT_FALSE(control<QCheckBox>(0, "Check1")->isChecked());
    // Cancel saves nothing and assigns nothing.
    control<QCheckBox>(0, "Check1")->setChecked(true);
    // 5 is a value the check box cannot give, so finding it after Cancel proves that neither 0 nor
    // 1 was assigned.
    prog->ProgSetVarValue(QStringLiteral("ShowDY"), TProgValue::FromInt(5));
    cancel();
    EXPECT_EQ(var("ShowDY"), U8("5"));
    EXPECT_EQ(prog->DocResult, QString());
    // The box was checked when Cancel was pressed. Opening unchecked again shows that the file
    // still holds the 0 from the last OK.
    runFile(kCheckScript);
    EXPECT_FALSE(control<QCheckBox>(0, "Check1")->isChecked());
    cancel();
}

TEST_F(Menu, BadMenuFilesFailCleanly)
{
    // Raw bytes, or (xml) a document written by the program's writer.
    struct Case { const char *name; bool xml; QByteArray text; bool checked; };
    // checked is true where the file yields nothing and the script's default 1 stands. An entry is
    // found by its Name in either letter case, not by its element name: in the last row <5> comes
    // first and wins over <0>. Once an entry is found the default is out, so an unknown style or
    // the value "x1" gives an unchecked box. The UTF-16 row states its length of 12 because the
    // text holds zero bytes, at the first of which QByteArray would otherwise stop.
    const Case cases[] = {
        {"not xml", false, "garbage <<<", true},
        {"empty", false, "", true},
        {"utf-16 garbage", false, QByteArray("\xFF\xFE<\0?\0x\0m\0l\0", 12), true},
        {"other root", true, "<Other><0 Name=\"ShowDY\" Style=\"menuCheck\" Var=\"0\"/></Other>", true},
        {"no such item", true, "<MenuVar><0 Name=\"Other\" Style=\"menuCheck\" Var=\"0\"/></MenuVar>", true},
        {"unknown style", true, "<MenuVar><0 Name=\"showdy\" Style=\"menuNone\" Var=\"1\"/></MenuVar>", false},
        {"bad number", true, "<MenuVar><0 Name=\"ShowDY\" Style=\"MENUCHECK\" Var=\"x1\"/></MenuVar>", false},
        {"second match ignored", true,
         "<MenuVar><5 Name=\"ShowDY\" Style=\"menuCheck\" Var=\"0\"/><0 Name=\"ShowDY\" Var=\"1\"/></MenuVar>", false},
    };
    for (const Case &c : cases) {
        // These rows depend on the program's own reader and writer, since standard XML does not
        // allow an element name that begins with a digit.
        if (c.xml) {
            TVadXMLDocument d;
            d.LoadFromString(QStringLiteral("<?xml version=\"1.0\"?>") + QString::fromUtf8(c.text));
            d.SaveToFile(mnu());
        } else {
            // Truncate drops what the row before left in the file. The file object closes at the
            // end of this block, so the bytes are on disk before the run reads them.
            QFile f(mnu());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.text);
        }
        runFile(kCheckScript);
        ASSERT_TRUE(prog->NowInput()) << c.name;
        EXPECT_EQ(prog->ProgError.ID, 0) << c.name;
        EXPECT_EQ(control<QCheckBox>(0, "Check1")->isChecked(), c.checked) << c.name;
        // Cancel, not OK, so that the menu does not write its own entries over the file under
        // test.
        cancel();
    }
    // A folder of that name cannot be read or written: defaults, and OK warns.
    QFile::remove(mnu());
    ASSERT_TRUE(QDir().mkdir(mnu()));
    runFile(kCheckScript);
    EXPECT_TRUE(control<QCheckBox>(0, "Check1")->isChecked());
    // A failed save costs only a warning: the answer still reaches the variable.
    ok();
    EXPECT_EQ(var("ShowDY"), U8("1"));
    EXPECT_FALSE(prog->ProgError.ProgWarning.isEmpty());
    // rmdir succeeds only on an empty folder, so this also shows that nothing was put inside it.
    EXPECT_TRUE(QDir().rmdir(mnu()));
}

TEST_F(Menu, MenuFileNames)
{
    struct Case { const char *name; bool file; bool warned; };
    // An empty name means a menu without a file and gives no warning. A name with a slash or
    // backslash, or "..", also gets no file, but with a warning. The menu opens in every row.
    const Case cases[] = {{"'Opt'", true, false}, {"''", false, false}, {"'../x'", false, true},
                          {"'a/b'", false, true}, {"'a\\b'", false, true}, {"'..'", false, true}};
    for (const Case &c : cases) {
        runFile((QStringLiteral("選單:清除\n選單:勾選='a',1,,V,1\n選單:顯示='s',300,400,0,160,") + U8(c.name) + u'\n')
                    .toUtf8().constData());
        ASSERT_TRUE(prog->NowInput()) << c.name;
        EXPECT_EQ(!m()->MenuFile.isEmpty(), c.file) << c.name;
        EXPECT_EQ(!prog->ProgError.ProgWarning.isEmpty(), c.warned) << c.name;
        cancel();
    }
    // A script not loaded from a file has no menu file.
    prog->PathFile.clear();
    run("選單:清除\n選單:勾選='a',1,,V,1\n選單:顯示='s',300,400,0,160,'Opt'\n");
    EXPECT_TRUE(m()->MenuFile.isEmpty());
    cancel();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

TEST_F(Menu, ItemStylesAndTheirAnswers)
{
    // The steps of runFile are spelled out here because LS must be set after ProgClearVar, which
    // would wipe it, and before the run, which fills the popup from it. In each item line the
    // third argument names the parent's variable, so everything with G hangs under the title.
    prog->LoadFromText(U8("選單:清除\n"
                          "選單:標題='組',1,,G\n"
                          "選單:勾選='c',1,G,C,1\n"
                          "選單:圓點='r',1,G,R,0\n"
                          "選單:開關='s',2,G,S,1\n"
                          "選單:文字='t',1,G,T,'ab'\n"
                          "選單:多行='m',1,G,M,'x',5\n"
                          "選單:數值='n',1,G,N,2.5,0,10,0.5\n"
                          "選單:捲軸='k',1,G,K,30,0,100\n"
                          "選單:選單='p',0,G,P,LS,1,0\n"
                          "選單:顯示='設定',300,400,30,160,''\n"));
    prog->ProgClearVar();
    prog->ProgSetVarText(QStringLiteral("LS"), QStringLiteral("a\nb\nc"));
    prog->ProgRun(false);
    ASSERT_TRUE(prog->NowInput()) << prog->ProgErrorMessage().toStdString();
    struct Case { int index; const char *style; const char *control; };
    // The index is the item's place in the script. The title has no control of its own, hence the
    // null pointer.
    const Case cases[] = {{0, "menuTitle", nullptr},     {1, "menuCheck", "Check1"},   {2, "menuRadio", "Radio1"},
                          {3, "menuSwitch", "Switch1"},  {4, "menuEdit", "Edit1"},     {5, "menuMemo", "Memo1"},
                          {6, "menuSpinBox", "SpinBox1"}, {7, "menuTrackBar", "TrackBar1"},
                          {8, "menuPopupBox", "PopupBox1"}};
    ASSERT_EQ(m()->Count(), 9);
    for (const Case &c : cases) {
        QWidget *w = m()->Item(c.index).Widget;
        EXPECT_EQ(w->objectName(), QLatin1String(c.style));
        EXPECT_TRUE(w->findChild<QLabel *>(QStringLiteral("Label"))) << c.style;
        if (c.control) {
            EXPECT_TRUE(w->findChild<QWidget *>(QLatin1String(c.control))) << c.style;
        }
        EXPECT_EQ(w->minimumHeight(), 30);
        // Item 0 is the parent itself, so it is left out of this check.
        if (c.index > 0) {
            EXPECT_EQ(m()->Item(c.index).Node->parent(), m()->Item(0).Node) << c.style;
        }
    }
    // The second argument of an item line sets its state: 1 expanded (item 0), 2 collapsed (item
    // 3), 0 hidden (item 8).
    EXPECT_FALSE(m()->Item(0).Node->isHidden());
    EXPECT_TRUE(m()->Item(0).Node->isExpanded());
    EXPECT_FALSE(m()->Item(3).Node->isExpanded());
    EXPECT_TRUE(m()->Item(8).Node->isHidden());
    // LS holds "a\nb\nc", one entry per line, which makes three. The 1 in the script counts from
    // zero and selects "b".
    EXPECT_EQ(control<QComboBox>(8, "PopupBox1")->count(), 3);
    EXPECT_EQ(control<QComboBox>(8, "PopupBox1")->currentIndex(), 1);
    EXPECT_EQ(control<QDoubleSpinBox>(6, "SpinBox1")->value(), 2.5);
    EXPECT_EQ(control<QDoubleSpinBox>(6, "SpinBox1")->singleStep(), 0.5);
    EXPECT_EQ(control<QLineEdit>(4, "Edit1")->text(), U8("ab"));
    // Typed texts are kept as typed, never run.
    control<QLineEdit>(4, "Edit1")->setText(U8("#{1+1}# it's"));
    control<QPlainTextEdit>(5, "Memo1")->setPlainText(U8("l1\nl2"));
    control<QSlider>(7, "TrackBar1")->setValue(64);
    ok();
    EXPECT_EQ(prog->ProgError.ID, 0) << prog->ProgErrorMessage().toStdString();
    // A title answers 0, and the popup answers with its index, not its text. C, R, S, N and P were
    // not touched and return the script's defaults.
    const std::pair<const char *, const char *> answers[] = {
        {"G", "0"}, {"C", "1"}, {"R", "0"}, {"S", "1"}, {"T", "#{1+1}# it's"},
        {"M", "l1\nl2"}, {"N", "2.5"}, {"K", "64"}, {"P", "1"}};
    for (const auto &[name, value] : answers)
        EXPECT_EQ(var(name), U8(value)) << name;
}

TEST_F(Menu, RadioGroupsAndTheBottomButtons)
{
    run("選單:清除\n選單:標題='組',1,,G\n選單:圓點='a',1,G,A,1\n選單:圓點='b',1,G,B,0\n選單:圓點='c',1,G,C,0\n"
        "選單:勾選='x',1,G,X,0\n選單:文字='t',1,G,T,'d'\n選單:顯示='s',300,400,44,160,''\n");
    ASSERT_TRUE(prog->NowInput());
    // The number is the item's index, and item 0 is the title, so 1, 2 and 3 are the radios a, b
    // and c.
    auto radio = [&](int i) { return control<QRadioButton>(i, "Radio1"); };
    // A real click, so that the frame's handling of a group takes part: choosing c has to clear a
    // and b under the same title.
    radio(3)->click();
    EXPECT_FALSE(radio(1)->isChecked());
    EXPECT_FALSE(radio(2)->isChecked());
    EXPECT_TRUE(radio(3)->isChecked());
    // Select all checks all three radios at once, although a click on one clears the others. The
    // button therefore has to get round the one-of-a-group rule.
    m()->SelAllButton->click();
    for (int i : {1, 2, 3})
        EXPECT_TRUE(radio(i)->isChecked()) << i;
    EXPECT_TRUE(control<QCheckBox>(4, "Check1")->isChecked());
    // Qt's own exclusive groups do not let the checked button be unchecked directly, so leaving
    // the grouping to them alone would fail here.
    m()->UnSelAllButton->click();
    for (int i : {1, 2, 3})
        EXPECT_FALSE(radio(i)->isChecked()) << i;
    control<QLineEdit>(5, "Edit1")->setText(QStringLiteral("changed"));
    // Default goes back to the script's values, not to the state before the last button: a is on
    // again, and the text "changed" becomes "d".
    m()->DefButton->click();
    EXPECT_TRUE(radio(1)->isChecked());
    EXPECT_FALSE(radio(3)->isChecked());
    EXPECT_EQ(control<QLineEdit>(5, "Edit1")->text(), QStringLiteral("d"));
    ok();
    EXPECT_EQ(var("A"), U8("1"));
    EXPECT_EQ(var("C"), U8("0"));
}

TEST_F(Menu, KeywordsWithTheWrongCount)
{
    struct Case { const char *line; const char *hint; };
    // The title line has one argument too many and the others have too few. An empty place between
    // commas counts: 'a',1,,G is four arguments, which is right for a title but one short for a
    // check box.
    const Case cases[] = {
        {"選單:顯示='s',300,400,0,160\n", "MenuSyntax_Show"},
        {"選單:標題='a',1,,G,1\n", "MenuSyntax_Caption"},
        {"選單:勾選='a',1,,G\n", "MenuSyntax_CheckBox"},
        {"選單:圓點='a',1,,G\n", "MenuSyntax_Radio"},
        {"選單:數值='a',1,,G,1,0,10\n", "MenuSyntax_Spin"},
        {"選單:捲軸='a',1,,G,1,0\n", "MenuSyntax_TrackBar"},
        {"選單:文字='a',1,,G\n", "MenuSyntax_Text"},
        {"選單:多行='a',1,,G\n", "MenuSyntax_Memo"},
        {"選單:選單='a',1,,G,'x',0\n", "MenuSyntax_ComboBox"},
        {"選單:開關='a',1,,G\n", "MenuSyntax_Switch"},
    };
    for (const Case &c : cases) {
        run(c.line);
        EXPECT_EQ(prog->ProgError.ID, 8) << c.line;
        // The expected hint goes through Translate as well, so the check holds in whichever
        // language is in use.
        EXPECT_EQ(prog->ProgError.ProgSyntax, Translate(QLatin1String(c.hint))) << c.line;
        EXPECT_FALSE(prog->NowInput());
    }
}

TEST_F(Menu, QuietKeywords)
{
    struct Case { const char *script; const char *doc; const char *warning; int items; };
    // The rows share one program and must stay in this order: the last has no 清除 and expects 3,
    // its own item plus the 2 of the row before. An unknown keyword gives no warning but its
    // indented lines are not run, while those under 日期 and 標題字型 are. A null warning means that
    // there must be none.
    const Case cases[] = {
        {"選單:清除\n選單:日期='a',1,,D,0\n 標題:k\n  kids\n", "kids", "選單:日期", 0},
        {"選單:清除\n選單:視窗\n", "", "選單:視窗", 0},
        {"選單:清除\n選單:未知='a'\n 標題:k\n  kids\n", "", nullptr, 0},
        {"選單:清除\n選單:標題字型='x',12\n 標題:k\n  kids\n", "kids", nullptr, 0},
        {"選單:清除\n選單:項目字型='',0,'#FF0000','BI'\n選單:標題='a',1,P,V\n", "", nullptr, 1},
        {"選單:清除\n選單:勾選='a',1,,V,1\n選單:勾選='b',1,,W,1\n", "", nullptr, 2},
        {"選單:勾選='c',1,,X,1\n", "", nullptr, 3}, // without 清除 items are appended
    };
    for (const Case &c : cases) {
        run(c.script);
        EXPECT_EQ(prog->ProgError.ID, 0) << c.script;
        EXPECT_EQ(prog->DocResult, U8(c.doc)) << c.script;
        if (c.warning) {
            EXPECT_TRUE(prog->ProgError.ProgWarning.contains(U8(c.warning))) << c.script;
        } else {
            EXPECT_TRUE(prog->ProgError.ProgWarning.isEmpty()) << c.script;
        }
        EXPECT_EQ(m()->Count(), c.items) << c.script;
    }
    // These values come from the fifth row and outlast the sixth row's 清除, so clearing the items
    // leaves the font alone. The size 0 given there becomes 18 points.
    EXPECT_EQ(input->MenuItemFontColor, QColor(255, 0, 0));
    EXPECT_TRUE(input->MenuItemFont.bold());
    EXPECT_EQ(input->MenuItemFont.pointSizeF(), 18);
}

// The user's menu file's name: one plain name of the table's row, the
// script's and the menu's names readable in it, apart for each script and
// menu (scripts of one name in other folders too), within the disk's limit
// however long the names, and the same for a script of the program's script
// folder wherever the program lies.
TEST_F(Menu, AMenuFileNameIsOnePlainNameOfItsScriptAndMenu)
{
    // Each of these characters takes 3 bytes in UTF-8, so the name is 600 bytes long, well past
    // the 255 allowed below.
    const QString longName(200, QChar(0x540D));
    // ProgPath is global and is put back at the end. Between its first change and that line there
    // must be no ASSERT, which would return early and leave the made-up path to later tests.
    const QString oldProg = ProgPath;
    // Two rows guard against names built from the readable parts alone: "a_b" with "c" and "a"
    // with "b_c" both join to "a_b_c", and the long names differ only in a last character that
    // shortening would cut off.
    const struct {
        const char *What;
        QString ScriptA, NameA, ScriptB, NameB;
        bool Same;
    } cases[] = {
        {"one script and menu", QStringLiteral("/x/one/a18.prg"), QStringLiteral("Opt"), QStringLiteral("/x/one/a18.prg"),
         QStringLiteral("Opt"), true},
        {"the same name in another folder", QStringLiteral("/x/one/a18.prg"), QStringLiteral("Opt"),
         QStringLiteral("/x/two/a18.prg"), QStringLiteral("Opt"), false},
        {"another extension", QStringLiteral("/x/one/a18.prg"), QStringLiteral("Opt"), QStringLiteral("/x/one/a18.txt"),
         QStringLiteral("Opt"), false},
        {"another menu", QStringLiteral("/x/one/a18.prg"), QStringLiteral("Opt"), QStringLiteral("/x/one/a18.prg"),
         QStringLiteral("Opt2"), false},
        {"where script and menu names meet", QStringLiteral("/x/one/a_b.prg"), QStringLiteral("c"),
         QStringLiteral("/x/one/a.prg"), QStringLiteral("b_c"), false},
        {"long names apart only at their ends", QStringLiteral("/x/one/a18.prg"), longName + u'1',
         QStringLiteral("/x/one/a18.prg"), longName + u'2', false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        const QString a = ScriptMenuFileName(c.ScriptA, c.NameA), b = ScriptMenuFileName(c.ScriptB, c.NameB);
        EXPECT_EQ(a == b, c.Same) << a.toStdString();
        for (const QString &n : {a, b}) {
            // The limit counts bytes, not characters, so the name is measured after encoding.
            const QByteArray bytes = QFile::encodeName(n);
            EXPECT_TRUE(bytes.size() <= 255 && PlainName(bytes) && n.endsWith(QStringLiteral(".mnu"))) << bytes.size();
            // The name has to be recognised as a script menu's file, not claimed by another row of
            // the table.
            const TProgramNameRow *row = ProgramNameRowOf(InDocuments, n);
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(int(row->Id), int(TProgramName::ScriptMenu));
        }
    }
    EXPECT_TRUE(ScriptMenuFileName(QStringLiteral("/x/one/a18.prg"), QStringLiteral("Opt")).startsWith(QStringLiteral("Menu_a18_Opt.")));
    // A script of the program's script folder, the program moved.
    ProgPath = QStringLiteral("/first/prog/");
    const QString first = ScriptMenuFileName(ProgPath + QStringLiteral("tw/a51/a18.prg"), QStringLiteral("Opt"));
    ProgPath = QStringLiteral("/second/prog/");
    EXPECT_EQ(ScriptMenuFileName(ProgPath + QStringLiteral("tw/a51/a18.prg"), QStringLiteral("Opt")), first);
    ProgPath = oldProg;
}

// Two scripts a18.prg in two folders: each opens with the entries it saved,
// neither with the other's, and nothing is written beside either.
TEST_F(Menu, ScriptsOfOneNameInTwoFoldersKeepTheirOwnEntries)
{
    QTemporaryDir other;
    runFile(kCheckScript);
    control<QCheckBox>(0, "Check1")->setChecked(false);
    ok();
    runFile(kCheckScript, other.path());
    // The first script has just saved 0, so a checked box here means the second script opened from
    // its default.
    EXPECT_TRUE(control<QCheckBox>(0, "Check1")->isChecked());
    // This OK saves a 1. If both scripts shared one file, the third run would open checked.
    ok();
    runFile(kCheckScript);
    EXPECT_FALSE(control<QCheckBox>(0, "Check1")->isChecked());
    cancel();
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(QDir(other.path()).isEmpty());
}

// A script that names its menu's file for writing (by a compass file's way
// into the documents folder) is refused: the menu keeps the entries it saved.
TEST_F(Menu, AScriptsWriteAtItsMenusFileLeavesTheEntries)
{
    TProgCanvas canvas(*prog);
    runFile(kCheckScript);
    control<QCheckBox>(0, "Check1")->setChecked(false);
    ok();
    const QByteArray saved = testutil::readFile(mnu());
    // Without this check, two empty reads would compare equal below and prove nothing.
    ASSERT_FALSE(saved.isEmpty());
    const QString name = QFileInfo(mnu()).fileName();
    // "x.cmp/.." cancels itself out, so the path contains a compass file's name but leads to the
    // menu file's name directly in the folder that 系統.羅盤目錄 gives.
    runFile((U8("畫板:大小=10,10\n畫板:圓層=0,20,'甲','乙'\n畫板:存檔=系統.羅盤目錄+'x.cmp/../") + name +
             U8("','環'\n"))
                .toUtf8()
                .constData());
    EXPECT_TRUE(prog->ProgError.ProgWarning.contains(name)) << prog->ProgError.ProgWarning.toStdString();
    EXPECT_EQ(testutil::readFile(mnu()), saved);
    runFile(kCheckScript);
    EXPECT_FALSE(control<QCheckBox>(0, "Check1")->isChecked());
    cancel();
}

TEST_F(Menu, ShowInsideALoopIsRefused)
{
    // The leading space puts the line in the loop's body. It stops the run with error 9 before any
    // dialog opens.
    run("迴圈:i=1到2\n 選單:顯示='s',300,400,0,160,''\n");
    EXPECT_EQ(prog->ProgError.ID, 9);
    EXPECT_FALSE(prog->NowInput());
}

TEST_F(Menu, OlderMenuBuildsATreeFromIndents)
{
    // A leading space puts an item one level deeper, and the marks before the text are stripped
    // from it: " +Vb" becomes a checked check box named "b", " oC" an unchecked radio named "C".
    runFile("輸入:選單='選項',M,'A',' +Vb',' oC'\n 標題:k\n  ok\n");
    ASSERT_TRUE(prog->NowInput()) << prog->ProgErrorMessage().toStdString();
    ASSERT_EQ(m()->Count(), 3);
    EXPECT_EQ(m()->Item(0).StyleID, msTitle);
    EXPECT_EQ(m()->Item(1).StyleID, msCheck1);
    EXPECT_EQ(m()->Item(2).StyleID, msRadio1);
    EXPECT_EQ(m()->Item(1).Text, QStringLiteral("b"));
    EXPECT_EQ(m()->Item(2).Text, QStringLiteral("C"));
    EXPECT_EQ(m()->Item(1).Node->parent(), m()->Item(0).Node);
    EXPECT_EQ(m()->Item(2).Node->parent(), m()->Item(0).Node);
    EXPECT_TRUE(control<QCheckBox>(1, "Check1")->isChecked());
    EXPECT_FALSE(control<QRadioButton>(2, "Radio1")->isChecked());
    EXPECT_EQ(m()->SplitterPos, 20);
    ok();
    // Each item answers in M[index], the title included with 0. M itself is 2 for three items,
    // which matches the last index.
    EXPECT_EQ(var("M[0]"), U8("0"));
    EXPECT_EQ(var("M[1]"), U8("1"));
    EXPECT_EQ(var("M[2]"), U8("0"));
    EXPECT_EQ(var("M"), U8("2"));
    EXPECT_EQ(prog->DocResult, U8("ok"));
    // This menu has no name of its own, so its file is named after the variable M.
    EXPECT_TRUE(QFile::exists(mnu("M")));
}

TEST_F(Menu, OlderMenuLevelsAndMarks)
{
    // Deeper, back to the top, skipped empty texts (still counted) and collapsed items.
    run("輸入:選單='x',M,'a','\tb','\t\tc','d','','-Ve'\n");
    ASSERT_EQ(m()->Count(), 5);
    EXPECT_EQ(m()->Item(1).Node->parent(), m()->Item(0).Node);
    EXPECT_EQ(m()->Item(2).Node->parent(), m()->Item(1).Node);
    // A top-level item of a QTreeWidget has no parent item, hence null.
    EXPECT_EQ(m()->Item(3).Node->parent(), nullptr);
    // The empty text makes no item but uses up a number, so the fifth item answers in M[5], not
    // M[4].
    EXPECT_EQ(m()->Item(4).VarName, QStringLiteral("M[5]"));
    EXPECT_FALSE(m()->Item(4).Node->isExpanded());
    EXPECT_TRUE(control<QCheckBox>(4, "Check1")->isChecked());
    cancel();
    EXPECT_EQ(var("M"), U8("<none>"));
}

} // namespace
