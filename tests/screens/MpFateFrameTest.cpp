#include "screens/MpFateTestEnv.h"
#include "foundation/FuncBas.h"
#include "foundation/ConstsFolders.h"
#include "foundation/HeldFolder.h"
#include "foundation/ProgramFolderPaths.h"

#include "almanac/dates/DateAdjFrame.h"
#include "charts/MpBgLayout.h"
#include "common/ChildDeadline.h"
#include "common/InputQueryAnswer.h"
#include "common/MarkSearch.h"
#include "common/PipePage.h"
#include "common/TestUtil.h"
#include "screens/BgTGFrame.h"
#include "screens/GvFindFrame.h"
#include "screens/GvFlowFrame.h"
#include "screens/InputCompFrame.h"
#include "screens/MyGvFrame.h"
#include "charts/GvFlowPanel.h"
#include "screens/MpRemindOverlay.h"
#include "ui/FrameworkAdd.h"
#include "ui/FuncOpen.h"
#include "ui/HtmlZoom.h"
#include "screens/MpChartPage.h"
#include "ui/TreeFrame.h"
#include "charts/MpGv.h"
#include "charts/MpName.h"
#include "script/catalogue/ProgListFrame.h"
#include "script/runner/Prog.h"
#include "ui/GraphicsHelper.h"
#include "ui/HtmlViewFrame.h"
#include "ui/ListViewFrame.h"
#include "ui/MemoFrame.h"
#include "ui/MessageBoxFrame.h"

#include <QtCore/QFile>
#include "foundation/VadFormat.h"
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtCore/QPointer>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QTextEdit>

#include <sys/stat.h>
#include <unistd.h>

using screenstest::MpFateEnv;
using screenstest::OptionsScreenSpy;

namespace {

QString U8(const char *S) { return QString::fromUtf8(S); }

// Writes a report script of one titled node whose document is Text, encoded
// as the program stores it.
void writeScript(const QString &File, const QString &Text)
{
    QDir().mkpath(QFileInfo(File).path());
    const QString doc = StrToXML(Text);
    TVadProg p;
    p.LoadFromText(QStringLiteral("<?xml version=\"1.0\"?><Prog>\n<Item Prog=\"") + U8("標題:a") +
                   QStringLiteral("\" Type=\"1\" Check=\"4\" Doc=\"") + doc + QStringLiteral("\"/>\n</Prog>"));
    p.ProgXML.SaveToFile(File);
}

} // namespace

TEST_F(MpFateEnv, ControlClassPerKindAndLayout)
{
    struct Case {
        int module, layout;
        const char *cls; // null: the user chart
        int gvMode;      // Zi Wei: 0 natal, 1 flow, 2 three-in-one, 3 five pillars
    } cases[] = {
        {1, 0, "TVadMpBg", -1},     {1, 1, "TVadMpBgV", -1},   {1, 2, "TVadMpBgHi", -1}, {1, 3, "TVadMpBgFlow", -1},
        {1, 4, "TVadMpBgYear60", -1}, {1, 5, "TVadMpBgSS12", -1}, {1, 6, nullptr, -1},     {1, 9, nullptr, -1},
        {3, 0, "TVadMpGv", 0},      {3, 1, "TVadMpGv", 1},     {3, 2, "TVadMpGv", 2},    {3, 3, "TVadMpGv", 3},
        {3, 4, nullptr, -1},        {3, 7, "TVadMpGv", 0},     {6, 0, "TVadMpName", -1}, {6, 1, "TVadMpName", -1},
        {6, 2, "TVadMpName", -1},   {6, 3, "TVadMpName", -1},  {6, 4, nullptr, -1},
    };
    // The user chart: a script of the module that writes its page.
    const QString user = ProgPath + QStringLiteral("tw/user/u.prg");
    writeScript(user, U8("user chart"));
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.module << "/" << c.layout);
        Op().UserMp[c.module] = user;
        TMpFateFrame &p = open(c.module, c.layout);
        if (!c.cls) {
            EXPECT_EQ(p.NowMp, nullptr);
            EXPECT_FALSE(p.HtPanel1->isHidden());
            EXPECT_TRUE(p.HtPanel1->toPlainText().contains(QStringLiteral("user chart")));
            continue;
        }
        ASSERT_NE(p.NowMp, nullptr);
        EXPECT_STREQ(p.NowMp->metaObject()->className(), c.cls);
        EXPECT_TRUE(p.HtPanel1->isHidden());
        EXPECT_EQ(p.NowMp->parentWidget(), p.MpLayout);
        if (auto *gv = qobject_cast<TVadMpGv *>(p.NowMp)) {
            EXPECT_EQ(gv->GvMpFlow, c.gvMode == 1);
            EXPECT_EQ(gv->GvMp3in1, c.gvMode == 2);
            EXPECT_EQ(gv->GvBg5, c.gvMode == 3);
            EXPECT_EQ(gv->Tag, 1); // the tool bar shows
        }
        if (auto *n = qobject_cast<TVadMpName *>(p.NowMp)) {
            EXPECT_EQ(int(n->NameMpType), c.layout);
        }
        // The pressed kind button follows the module.
        EXPECT_TRUE((c.module == 1 ? p.BgMpSB : c.module == 3 ? p.GvMpSB : p.NameMpSB)->isChecked());
    }
}

TEST_F(MpFateEnv, UserChartRunsAsTheUserChartAndWithoutScriptAsksForOne)
{
    const QString user = ProgPath + QStringLiteral("tw/user/u.prg");
    writeScript(user, U8("v#{Prog[0]}#"));
    Op().UserMp[1] = user;
    TMpFateFrame &p = open(1, 6);
    EXPECT_TRUE(p.HtPanel1->toPlainText().contains(QStringLiteral("-999")));
    EXPECT_TRUE(p.ProgCaption.isEmpty());
    EXPECT_EQ(TempFolder().Shown(p.ProgPageName).Words(), TempPath + QStringLiteral("UserMp.htm"));
    // No script recorded: the report list opens to choose one; leaving it
    // without a choice goes back to the first layout.
    Op().UserMp[1].clear();
    p.ShowMp();
    ASSERT_NE(p.ProgListFrame, nullptr);
    EXPECT_TRUE(p.ProgListFrame->IsAttached());
    EXPECT_TRUE(p.ProgListFrame->SelectionMode);
    EXPECT_TRUE(p.DialogPanel->isHidden());
    p.ProgListFrame->CancelButton->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(Op().LastMp[1], 0);
    EXPECT_STREQ(p.NowMp->metaObject()->className(), "TVadMpBg");
    EXPECT_FALSE(p.DialogPanel->isHidden());
}

// The options named as the user chart a script another user chose: one
// outside the script folders, a link inside them to it (or to its folder), a
// pipe there. Whenever the options come to hold one, the chart never runs it.
// A script of the script folders runs.
TEST_F(MpFateEnv, AUserChartThatIsNoScriptOfTheScriptFoldersNeverRuns)
{
    const QString theirs = dir.filePath(QStringLiteral("theirs/chart.prg"));
    writeScript(theirs, U8("their chart"));
    const QString folder = ProgPath + QStringLiteral("tw/a01/");
    const QString own = folder + QStringLiteral("own.prg");
    writeScript(own, U8("own chart"));
    const auto plant = [](const QString &Target, const QString &Name) {
        const QByteArray n = QFile::encodeName(Name);
        ASSERT_EQ(Target.isEmpty() ? ::mkfifo(n.constData(), 0666) : ::symlink(QFile::encodeName(Target).constData(), n.constData()), 0);
    };
    plant(theirs, folder + QStringLiteral("link.prg"));
    plant(QFileInfo(theirs).path(), ProgPath + QStringLiteral("tw/theirs"));
    plant(QString(), folder + QStringLiteral("pipe.prg"));
    const struct {
        QString Script;
        bool Runs;
    } cases[] = {
        {theirs, false},
        {folder + QStringLiteral("link.prg"), false},
        {ProgPath + QStringLiteral("tw/theirs/chart.prg"), false},
        {folder + QStringLiteral("pipe.prg"), false},
        {folder + QStringLiteral("../../tw/a01/link.prg"), false},
        {own, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Script.toStdString());
        Op().UserMp[1] = c.Script;
        TMpFateFrame &p = open(1, 6);
        EXPECT_FALSE(p.HtPanel1->toPlainText().contains(QStringLiteral("their chart")));
        EXPECT_EQ(p.HtPanel1->toPlainText().contains(QStringLiteral("own chart")), c.Runs);
    }
}

TEST_F(MpFateEnv, TwoRedrawsWithinASecondFreeBoth)
{
    TMpFateFrame &p = open(1, 0);
    QPointer<TVadControl> first = p.NowMp;
    p.ShowMp();
    QPointer<TVadControl> second = p.NowMp;
    p.ShowMp();
    ASSERT_TRUE(first && second);
    // Detached at once.
    EXPECT_EQ(first->parentWidget(), nullptr);
    EXPECT_EQ(second->parentWidget(), nullptr);
    EXPECT_EQ(p.MpLayout->layout()->indexOf(second), -1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull() && second.isNull(); }, 30000));
    EXPECT_EQ(p.FreeMp, nullptr);
    EXPECT_NE(p.NowMp, nullptr);
}

TEST_F(MpFateEnv, TapWhoseHandlerRedrawsKeepsTheTappedControl)
{
    TMpFateFrame &p = open(1, 0);
    auto *bg = qobject_cast<TVadMpBg *>(p.NowMp);
    ASSERT_NE(bg, nullptr);
    bg->ShowUpdate();
    QCoreApplication::processEvents();
    QPointer<TVadControl> tapped = bg;
    QWidget *bigs = bg->VadMpBgBigs1;
    ASSERT_FALSE(bigs->size().isEmpty());
    QTest::mousePress(bigs, Qt::LeftButton, {}, bigs->rect().center());
    QTest::mouseRelease(bigs, Qt::LeftButton, {}, bigs->rect().center());
    // The luck periods lead to the detailed chart; the tapped chart lives on.
    EXPECT_EQ(Op().LastMp[1], p.mmBgMpHi);
    EXPECT_STREQ(p.NowMp->metaObject()->className(), "TVadMpBgHi");
    EXPECT_FALSE(tapped.isNull());
    QCoreApplication::processEvents();
    EXPECT_FALSE(tapped.isNull());
    EXPECT_TRUE(QTest::qWaitFor([&] { return tapped.isNull(); }, 30000));
}

TEST_F(MpFateEnv, PaperShapeOfTheChartImage)
{
    struct Case {
        QSize in;
        float r;
        QSize out;
    } cases[] = {
        {{600, 300}, 297.0f / 210.0f, {424, 300}}, // landscape: width from the height
        {{300, 600}, 297.0f / 210.0f, {300, 424}}, // portrait: height from the width
        {{400, 400}, 297.0f / 210.0f, {400, 565}}, // square counts as portrait
        {{600, 300}, -1.0f, {600, 300}},          // the chart's own shape
    };
    for (const Case &c : cases)
        EXPECT_EQ(PaperShape(c.in, c.r), c.out);

    // On the page: a landscape chart 300 high taken on A paper, no margins.
    host->resize(700, 348);
    Op().SnapMpMarginScale = {};
    TMpFateFrame &p = open(1, 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(p.NowMp->height(), 300);
    const QSize before = p.NowMp->size();
    Op().PaperScale = 1;
    const QImage img = p.GetMpBitmap();
    ASSERT_FALSE(img.isNull());
    // 424 x 300, rendered at 300 dpi.
    EXPECT_NEAR(img.width(), 424 * 300 / 96, 2);
    EXPECT_NEAR(img.height(), 300 * 300 / 96, 2);
    // Back in its layout and shape.
    EXPECT_GE(p.MpLayout->layout()->indexOf(p.NowMp), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(p.NowMp->size(), before);
}

namespace {
QStringList printed;
bool recordPrint(const QUrl &U)
{
    printed << U.toLocalFile();
    return true;
}
} // namespace

TEST_F(MpFateEnv, SaveAndPrintTheChartOrUserChartUnderEveryPaperScale)
{
    const QString user = ProgPath + QStringLiteral("tw/user/u.prg");
    writeScript(user, U8("user chart"));
    Op().UserMp[1] = user;
    Op().SnapMpMarginScale = {};
    printed.clear();
    TVadOpen::SetOpener(&recordPrint);
    for (int layout : {6, 0}) {
        for (int scale = 0; scale < int(PaperScaleDef.size()); ++scale) {
            SCOPED_TRACE(testing::Message() << "layout " << layout << ", paper " << scale);
            Op().PaperScale = scale;
            TMpFateFrame &p = open(1, layout);
            QWidget *src = layout == 6 ? static_cast<QWidget *>(p.HtPanel1) : p.NowMp;
            ASSERT_NE(src, nullptr);
            ASSERT_FALSE(src->isHidden());
            QLayout *l = p.MpLayout->layout();
            const int index = l->indexOf(src);
            const QRect geom = src->geometry();
            // The HTML panel as it stands, a chart at 300 dpi.
            const QSizeF shot = QSizeF(PaperShape(geom.size(), PaperScaleDef[size_t(scale)])) *
                                (layout == 6 ? 1.0 : 300.0 / 96.0);
            const auto expectShot = [&shot](const QImage &Img) {
                ASSERT_FALSE(Img.isNull());
                EXPECT_NEAR(Img.width(), shot.width(), 2);
                EXPECT_NEAR(Img.height(), shot.height(), 2);
            };
            const QString file = dir.filePath(QStringLiteral("chart%1-%2.png").arg(layout).arg(scale));
            p.AskSaveFile = [&file] { return file; };
            openKindMenu();
            tapMenuRow(p.SaveMpMenuID);
            expectShot(QImage(file));
            // Print: after the question, the picture goes to the printing viewer.
            openKindMenu();
            tapMenuRow(p.PrintMenuID);
            ASSERT_NE(p.MessageDlgFrame, nullptr);
            ASSERT_TRUE(p.MessageDlgFrame->IsAttached());
            EXPECT_EQ(p.MessageDlgFrame->CaptionLabel->text(), Translate(QStringLiteral("PrintMpDlg")));
            tap(p.MessageDlgFrame->OkButton);
            ASSERT_EQ(printed.size(), 1);
            expectShot(QImage(printed.takeFirst()));
            // The source keeps its place and shape.
            QCoreApplication::processEvents();
            EXPECT_EQ(l->indexOf(src), index);
            EXPECT_EQ(src->geometry(), geom);
            EXPECT_FALSE(src->isHidden());
            p.CancelButton->click();
        }
    }
    TVadOpen::SetOpener(nullptr);
}

// A print where the user has no private folder for the picture (no runtime
// folder of the user's own, the cache folder inside a folder anyone may
// write): after the question, nothing goes to the viewer, and the box says
// why in the interface's words, naming the folder.
TEST_F(MpFateEnv, APrintWithNoPrivateFolderSaysWhy)
{
    QTemporaryDir base;
    const QString openDir = QFileInfo(base.path()).canonicalFilePath() + QStringLiteral("/open");
    ASSERT_TRUE(QDir().mkpath(openDir));
    ASSERT_EQ(::chmod(QFile::encodeName(openDir).constData(), 0777), 0);
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(openDir + QStringLiteral("/cache")));
    printed.clear();
    TVadOpen::SetOpener(&recordPrint);
    TMpFateFrame &p = open(1, 0);
    openKindMenu();
    tapMenuRow(p.PrintMenuID);
    ASSERT_TRUE(p.MessageDlgFrame && p.MessageDlgFrame->IsAttached());
    tap(p.MessageDlgFrame->OkButton);
    ASSERT_TRUE(p.MessageBoxFrame && p.MessageBoxFrame->IsAttached());
    EXPECT_EQ(p.MessageBoxFrame->CaptionLabel->text(),
              VadFormat(Translate(QStringLiteral("PrintFolderUnsafe")), {QString(openDir + QStringLiteral("/cache/"))}));
    EXPECT_TRUE(printed.isEmpty());
    TVadOpen::SetOpener(nullptr);
    qputenv("XDG_RUNTIME_DIR", runtime);
    qunsetenv("XDG_CACHE_HOME");
    p.CancelButton->click();
}

TEST_F(MpFateEnv, MemoEditedAsHtmlOrPlainIsStoredAndWritten)
{
    for (int memoEdit : {0, 1}) {
        SCOPED_TRACE(memoEdit);
        Op().MemoEdit = memoEdit;
        TMpFateFrame &p = open(1, 0);
        openKindMenu();
        tapMenuRow(p.MemoMenuID);
        // The chooser's list: "備註" edits the first memo.
        ASSERT_TRUE(p.MemoCB->view()->isVisible());
        QAbstractItemView *v = p.MemoCB->view();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(0, 0)).center());
        QCoreApplication::processEvents();
        ASSERT_NE(p.MemoFrame, nullptr);
        ASSERT_TRUE(p.MemoFrame->IsAttached());
        QWidget *editor = memoEdit == 0 ? static_cast<QWidget *>(p.MemoFrame->HtmlEditor1) : p.MemoFrame->TextMemo;
        editor->setFocus();
        if (memoEdit == 0)
            p.MemoFrame->HtmlEditor1->clear();
        else
            p.MemoFrame->TextMemo->clear();
        QTest::keyClicks(editor, QStringLiteral("line one"));
        p.MemoFrame->OkButton->click();
        QCoreApplication::processEvents();
        const QString stored = column(QStringLiteral("tMemo"), My().Key).toString();
        EXPECT_TRUE(stored.contains(QStringLiteral("line one")));
        EXPECT_EQ(stored.contains(u'<'), memoEdit == 0);
        EXPECT_TRUE(My().Memo.join(u'\n').contains(QStringLiteral("line one")));
        EXPECT_TRUE(Op().LastBirModify);
        Op().LastBirModify = false;
        p.MemoFrame->Detach();
    }
}

TEST_F(MpFateEnv, FailingMemoUpdateSaysDBSaveErrorAndKeepsTheText)
{
    TMpFateFrame &p = open(1, 0);
    QSqlQuery(soft->VadDB->VadBirDB->Database()).exec(QStringLiteral("ALTER TABLE Bir RENAME TO BirGone"));
    p.MemoFrameShow(1);
    p.MemoFrame->TextMemo->setPlainText(QStringLiteral("kept"));
    p.MemoFrame->HtmlEditor1->setPlainText(QStringLiteral("kept"));
    p.MemoFrame->OkButton->click();
    QCoreApplication::processEvents();
    ASSERT_NE(p.MessageBoxFrame, nullptr);
    EXPECT_TRUE(p.MessageBoxFrame->IsAttached());
    EXPECT_EQ(p.MessageBoxFrame->CaptionLabel->text(), Translate(QStringLiteral("DBSaveError")));
    EXPECT_TRUE(My().Undergo.join(u'\n').contains(QStringLiteral("kept")));
    EXPECT_FALSE(Op().LastBirModify);
}

TEST_F(MpFateEnv, DateListLinesAndCheckedRow)
{
    const QString f = dir.filePath(QStringLiteral("list.dat"));
    // Later matching rows win; a line without a number dates now.
    testutil::writeFile(f, "45000.5,first\n45000.50001,second\nabc,third\n44000,far\n");
    std::vector<double> d;
    QStringList c;
    const double before = VadNow();
    TMpFateFrame::ReadMpBirList(f, d, c);
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(c, (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third"),
                              QStringLiteral("far")}));
    EXPECT_GE(d[2], before - 1e-6);
    EXPECT_EQ(TMpFateFrame::MpBirListCheckRow(d, 45000.5), 1);
    EXPECT_EQ(TMpFateFrame::MpBirListCheckRow(d, 44000.0), 3);
    EXPECT_EQ(TMpFateFrame::MpBirListCheckRow(d, 1.0), -1);
    // UTF-16 with a byte-order mark; UTF-8 without one.
    QByteArray u16("\xFF\xFE", 2);
    const QString text = U8("1.5,甲子\n");
    u16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    testutil::writeFile(f, u16);
    TMpFateFrame::ReadMpBirList(f, d, c);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_DOUBLE_EQ(d[0], 1.5);
    EXPECT_EQ(c[0], U8("甲子"));
    testutil::writeFile(f, U8("2,乙丑\n").toUtf8());
    TMpFateFrame::ReadMpBirList(f, d, c);
    EXPECT_EQ(c.value(0), U8("乙丑"));
    // At most 1,000 lines.
    QByteArray many;
    for (int i = 0; i < 1500; ++i)
        many += QByteArray::number(i) + ",x\n";
    testutil::writeFile(f, many);
    TMpFateFrame::ReadMpBirList(f, d, c);
    EXPECT_EQ(d.size(), 1000u);
}

TEST_F(MpFateEnv, DateListMenuSetsTheDateAndGoesWithThePage)
{
    TMpFateFrame &p = open(1, 0);
    EXPECT_TRUE(p.MpBirListSB->isHidden());
    const double now = My().FateDate->DateTime();
    const QString line = QString::number(now, 'f', 6) + QStringLiteral(",now\n");
    testutil::writeFile(p.MpBirListPathFile(),
                        (line + line + QStringLiteral("40000.25,other\n")).toUtf8());
    p.ShowMp();
    ASSERT_FALSE(p.MpBirListSB->isHidden());
    tap(p.MpBirListSB);
    ASSERT_TRUE(p.MenuFrame->IsAttached());
    QListWidget *l = p.MenuFrame->MenuListView;
    ASSERT_EQ(l->count(), 3);
    EXPECT_TRUE(l->item(0)->icon().isNull());
    EXPECT_FALSE(l->item(1)->icon().isNull()); // the later of the two
    EXPECT_TRUE(l->item(2)->icon().isNull());
    tapMenuRow(2);
    EXPECT_NEAR(My().FateDate->InputDateTime(), 40000.25, 1e-9);
    p.CancelButton->click();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(QFile::exists(p.MpBirListPathFile()));
}

// tmp/ of a program folder anyone may write, where another user put at the
// date list's name a pipe, a file of dates of their own, or a link to a
// private file of the user's holding dates and captions (or to a pipe): the
// page offers no date list. A list that
// stood there when the page showed it and is swapped for one of them before
// the tap opens no menu. Nothing is waited on, and nothing of the private file
// is shown or turns up in the program's folders. A read that opens the pipe
// would wait for ever: the cases run in a child, under the suite's wait.
TEST_F(MpFateEnv, ADateListThatIsNoFileIsNeverReadNorWaitedOn)
{
    static const char kChild[] = "VELMORA_DATE_LIST_CHILD";
    if (!testutil::inDeadlineChild(kChild)) {
        const std::string failed = testutil::childFails(kChild);
        EXPECT_TRUE(failed.empty()) << failed;
        return;
    }
    const QString mine = dir.filePath(QStringLiteral("mine")) + u'/';
    ASSERT_TRUE(QDir().mkpath(mine));
    ASSERT_EQ(::chmod(QFile::encodeName(mine).constData(), 0700), 0);
    const QByteArray mark = "private-caption-61d0";
    const QString secret = mine + QStringLiteral("dates.txt");
    ASSERT_TRUE(testutil::writeFile(secret, "40000.25," + mark + "\n"));
    ASSERT_EQ(::chmod(QFile::encodeName(secret).constData(), 0600), 0);
    const QString minePipe = mine + QStringLiteral("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(minePipe).constData(), 0600), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(TempPath).constData(), 0777), 0);

    TMpFateFrame &p = open(1, 0);
    const QString list = p.MpBirListPathFile();
    const QByteArray l = QFile::encodeName(list);
    // Another user's entry at Name in tmp/.
    const auto plant = [&](const char *Kind, const QString &Name) {
        const QByteArray n = QFile::encodeName(Name);
        if (qstrcmp(Kind, "pipe") == 0)
            ASSERT_EQ(::mkfifo(n.constData(), 0666), 0);
        else if (qstrcmp(Kind, "file") == 0)
            ASSERT_TRUE(testutil::writeFile(Name, "40000.25,theirs\n"));
        else
            ASSERT_EQ(::symlink(QFile::encodeName(qstrcmp(Kind, "link") == 0 ? secret : minePipe).constData(), n.constData()), 0);
        if (::geteuid() == 0)
            ASSERT_EQ(::lchown(n.constData(), 65534, 65534), 0);
    };
    const auto menuShown = [&] { return p.MenuFrame && p.MenuFrame->IsAttached(); };
    const struct {
        const char *Name;
        const char *Kind;
    } cases[] = {
        {"another user's link to the user's private file", "link"},
        {"another user's link to a pipe", "linkpipe"},
        {"another user's pipe", "pipe"},
        {"another user's file of dates", "file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        if (qstrcmp(c.Kind, "file") == 0 && ::geteuid() != 0)
            continue; // another user's file needs root to play them
        ::unlink(l.constData());
        ASSERT_NO_FATAL_FAILURE(plant(c.Kind, list));
        p.ShowMp();
        if (!p.MpBirListSB->isHidden())
            tap(p.MpBirListSB);
        EXPECT_TRUE(p.MpBirListSB->isHidden());
        EXPECT_FALSE(menuShown());

        // A script's list when shown, swapped before the tap.
        ::unlink(l.constData());
        ASSERT_TRUE(testutil::writeFile(list, "45000.5,first\n"));
        p.ShowMp();
        ASSERT_FALSE(p.MpBirListSB->isHidden());
        const QString theirs = TempPath + QStringLiteral("theirs");
        ASSERT_NO_FATAL_FAILURE(plant(c.Kind, theirs));
        ASSERT_EQ(::rename(QFile::encodeName(theirs).constData(), l.constData()), 0);
        tap(p.MpBirListSB);
        EXPECT_FALSE(menuShown());
        EXPECT_TRUE(p.MpBirListSB->isHidden());
        for (int i = 0; p.MenuFrame && i < p.MenuFrame->MenuListView->count(); ++i)
            EXPECT_FALSE(p.MenuFrame->MenuListView->item(i)->text().contains(QString::fromLatin1(mark)));
        EXPECT_EQ(testutil::filesHolding({DocPath, TempPath}, mark), "");
        if (menuShown())
            p.MenuFrame->Close();
    }
    EXPECT_EQ(testutil::readFile(secret), "40000.25," + mark + "\n");
    // A list the script left is offered again.
    ::unlink(l.constData());
    ASSERT_TRUE(testutil::writeFile(list, "45000.5,first\n"));
    p.ShowMp();
    ASSERT_FALSE(p.MpBirListSB->isHidden());
    tap(p.MpBirListSB);
    ASSERT_TRUE(menuShown());
    EXPECT_EQ(p.MenuFrame->MenuListView->count(), 1);
}

TEST_F(MpFateEnv, CompanyInputWritesOnlyWhatChanged)
{
    struct Case {
        const char *typed;
        bool written;
    } cases[] = {{"甲乙", false}, {"丙丁", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        My().CompanySrc = U8("甲乙");
        My().CompanySubSrc = U8("有限公司");
        // What the database holds now tells whether the page wrote.
        QSqlQuery q(soft->VadDB->VadBirDB->Database());
        q.exec(QStringLiteral("UPDATE Bir SET tCompany='db' WHERE iKey=%1").arg(My().Key));
        Op().LastBirModify = false;
        TMpFateFrame &p = open(6, 0);
        openKindMenu();
        tapMenuRow(p.CompEditMenuID);
        ASSERT_NE(p.InputCompFrame, nullptr);
        ASSERT_TRUE(p.InputCompFrame->IsAttached());
        EXPECT_EQ(p.InputCompFrame->CompanyEdit->text(), U8("甲乙"));
        p.InputCompFrame->CompanyEdit->clear();
        p.InputCompFrame->CompanyEdit->insert(U8(c.typed));
        p.InputCompFrame->OkButton->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(column(QStringLiteral("tCompany"), My().Key).toString(), c.written ? U8(c.typed) : U8("db"));
        EXPECT_EQ(Op().LastBirModify, c.written);
        // Either way the company chart shows.
        EXPECT_EQ(Op().LastMp[6], 3);
        auto *n = qobject_cast<TVadMpName *>(p.NowMp);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->NameMpType, TNameMpType::Comp);
        p.InputCompFrame->Detach();
    }
}

TEST_F(MpFateEnv, NameInputIgnoresBlanksAndStoresAName)
{
    My().NameSrc.clear();
    soft->AccName();
    TMpFateFrame &p = open(6, 0);
    ASSERT_FALSE(p.InputNameButton->isHidden());
    QString answer = QStringLiteral("   ");
    p.AskName = [&answer](QString &T) {
        T = answer;
        return true;
    };
    tap(p.InputNameButton);
    EXPECT_TRUE(My().NameSrc.isEmpty());
    int reloads = 0;
    MpFateHooks.UpdateBirList = [&reloads] { ++reloads; };
    answer = U8(" 陳大文 ");
    tap(p.InputNameButton);
    EXPECT_EQ(My().NameSrc, U8("陳大文"));
    EXPECT_EQ(column(QStringLiteral("tName"), My().Key).toString(), U8("陳大文"));
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(Op().LastBirModify);
    EXPECT_TRUE(p.InputNameButton->isHidden());
}

// The name is asked in the program's own dialog: Enter stores the typed name
// in the records, Escape stores nothing and keeps the button.
TEST_F(MpFateEnv, NameIsAskedInTheProgramsOwnDialog)
{
    struct Case {
        Qt::Key key;
        const char *name;
    } cases[] = {{Qt::Key_Escape, ""}, {Qt::Key_Return, "Chan Tai Man"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key == Qt::Key_Escape ? "Escape" : "Enter");
        My().NameSrc.clear();
        soft->AccName();
        Op().LastBirModify = false;
        TMpFateFrame &p = open(6, 0);
        ASSERT_FALSE(p.InputNameButton->isHidden());
        QString caption;
        const testutil::TPromptSeen seen = testutil::answerInputQuery(
            QStringLiteral(" Chan Tai Man "), c.key, [&] { tap(p.InputNameButton); },
            [&](TInputQueryFrame &q) { caption = q.CaptionLabel->text(); });
        EXPECT_TRUE(seen.Asked);
        EXPECT_TRUE(seen.Shown.isEmpty());
        EXPECT_EQ(caption, Translate(QStringLiteral("InputName")));
        EXPECT_EQ(My().NameSrc, QString::fromUtf8(c.name));
        EXPECT_EQ(Op().LastBirModify, c.key != Qt::Key_Escape);
        if (c.key == Qt::Key_Escape) {
            EXPECT_FALSE(p.InputNameButton->isHidden());
        }
        EXPECT_TRUE(p.IsAttached());
    }
    EXPECT_EQ(column(QStringLiteral("tName"), My().Key).toString(), QStringLiteral("Chan Tai Man"));
}

TEST_F(MpFateEnv, StemHighlightStoresTheTappedStem)
{
    TMpFateFrame &p = open(1, 0);
    openKindMenu();
    tapMenuRow(p.BgTGMenuID);
    TBgTGFrame *o = p.BgTGFrame;
    ASSERT_FALSE(o->isHidden());
    EXPECT_TRUE(o->ResetSB->isChecked());
    struct Case {
        int button; // index into BgTGSB, -1 the reset button
        int stored;
    } cases[] = {{0, 0}, {1, 1}, {9, 9}, {-1, -1}, {5, 5}};
    for (const Case &c : cases) {
        QToolButton *b = c.button < 0 ? o->ResetSB : o->BgTGSB[c.button];
        tap(b);
        EXPECT_EQ(soft->VadFate->BgTG, c.stored);
    }
    EXPECT_EQ(o->BgTGSB[0]->text(), U8("癸"));
    // Reopening presses the stored stem.
    o->hide();
    openKindMenu();
    tapMenuRow(p.BgTGMenuID);
    EXPECT_TRUE(o->BgTGSB[5]->isChecked());
    o->OpacityTrackBar->setValue(o->OpacityTrackBar->minimum());
    EXPECT_DOUBLE_EQ(o->CalloutOpacity(), 0.2);
    // Closing the page drops the highlight.
    p.CancelButton->click();
    EXPECT_EQ(soft->VadFate->BgTG, -1);
}

TEST_F(MpFateEnv, KindMenuRows)
{
    struct Case {
        int module, gvFindType;
        bool useBirDB;
        std::vector<const char *> has, hasNot;
    } cases[] = {
        {1, 0, true, {"mmBgMp", "mmBgMpSS12", "mmUser", "BgTG", "BirAdj", "BirHide", "SaveMp", "Print", "Memo"},
         {"mmGvFind", "GvMpShowFull", "CompEdit"}},
        {3, 0, true, {"mmGvMp", "mmGvBg5", "mmGvFind", "GvMpShowFull", "GvMpZZ", "BirAdj"}, {"BgTG", "CompEdit"}},
        {3, 1, true, {"mmGvMp"}, {"mmGvFind", "BirAdj", "BirAdjSave"}},
        {3, 2, true, {"BirAdjSave"}, {"mmGvFind"}},
        {6, 0, true, {"mmNameMp", "mmCompMp", "CompEdit"}, {"BgTG", "GvMpZZ"}},
        {1, 0, false, {"BirAdjSave"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.module << "/" << c.gvFindType << "/" << c.useBirDB);
        soft->UseBirDB = c.useBirDB;
        if (page)
            page->GvFindType = c.gvFindType;
        else {
            page = std::make_unique<TMpFateFrame>();
            page->GvFindType = c.gvFindType;
        }
        open(c.module, 0);
        openKindMenu();
        const QStringList rows = page->MenuFrame->MenuAry;
        for (const char *k : c.has)
            EXPECT_TRUE(rows.contains(Translate(QLatin1String(k)))) << k;
        for (const char *k : c.hasNot)
            EXPECT_FALSE(rows.contains(Translate(QLatin1String(k)))) << k;
        // The shown layout carries the check mark; closing without a choice redraws it.
        EXPECT_FALSE(page->MenuFrame->MenuListView->item(0)->icon().isNull());
        page->MenuFrame->FrameClick();
        QCoreApplication::processEvents();
        EXPECT_EQ(Op().LastMp[c.module], 0);
        page->CancelButton->click();
    }
}

TEST_F(MpFateEnv, ChartRowSwitchesLayoutAndBirHideToggles)
{
    TMpFateFrame &p = open(1, 0);
    openKindMenu();
    tapMenuRow(1);
    EXPECT_EQ(Op().LastMp[1], 1);
    EXPECT_STREQ(p.NowMp->metaObject()->className(), "TVadMpBgV");
    openKindMenu();
    tapMenuRow(p.BirHideMenuID);
    EXPECT_EQ(Op().BirHide, 1);
    openKindMenu();
    EXPECT_EQ(p.MenuFrame->MenuAry[p.BirHideMenuID], Translate(QStringLiteral("BirShow")));
    tapMenuRow(p.BirHideMenuID);
    EXPECT_EQ(Op().BirHide, 0);
    // Another kind's button switches without a menu.
    tap(p.GvMpSB);
    EXPECT_EQ(soft->NowDidIriz, 3);
    EXPECT_STREQ(p.NowMp->metaObject()->className(), "TVadMpGv");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !p.MenuFrame->IsAttached(); }, 30000));
}

TEST_F(MpFateEnv, ReportListFoldersAndDateTapReport)
{
    // The shared folder's BgInfo and a module folder each with a script.
    const QString lang = ProgPath + LangIDStr[0] + u'/';
    writeScript(lang + QStringLiteral("a00/BgInfo.prg"), U8("info"));
    for (const char *d : {"a01", "a01.x", "a00.multi", "a93", "a98.y"})
        writeScript(lang + QLatin1String(d) + QStringLiteral("/s.prg"), U8("s"));
    TMpFateFrame &p = open(1, 0);
    tap(p.DocButton);
    ASSERT_NE(p.ProgListFrame, nullptr);
    ASSERT_TRUE(p.ProgListFrame->IsAttached());
    EXPECT_FALSE(p.ProgListFrame->SelectionMode);
    QStringList names;
    for (const QString &d : p.ProgListFrame->DirPaths)
        names << QFileInfo(d).fileName();
    for (const char *d : {"a01", "a01.x", "a00", "a93", "a98.y"})
        EXPECT_TRUE(names.contains(QLatin1String(d))) << d;
    EXPECT_FALSE(names.contains(QStringLiteral("a00.multi")));
    // A report left a date list: its button shows as the list closes.
    testutil::writeFile(p.MpBirListPathFile(), "40000,x\n");
    EXPECT_TRUE(p.MpBirListSB->isHidden());
    p.ProgListFrame->CancelButton->click();
    EXPECT_FALSE(p.MpBirListSB->isHidden());
    QCoreApplication::processEvents();
    // Browsing the reports keeps the layout.
    EXPECT_EQ(Op().LastMp[1], 0);
    // The date header's report goes to the viewer under its caption.
    p.OnVadMpDateBirClick();
    QCoreApplication::processEvents();
    ASSERT_NE(p.HtmlViewFrame, nullptr);
    EXPECT_TRUE(p.HtmlViewFrame->IsAttached());
    EXPECT_TRUE(p.HtmlViewFrame->HtmlText.contains(QStringLiteral("info")) ||
                p.VadProg1->DocResult.contains(QStringLiteral("info")));
    EXPECT_EQ(p.ProgCaption, Translate(QStringLiteral("BgInfo")));
    EXPECT_TRUE(p.DialogPanel->isHidden());
    p.HtmlViewFrame->Close();
    EXPECT_FALSE(p.DialogPanel->isHidden());
}

TEST_F(MpFateEnv, ResaveAndNewSaveIntoAPickedGroup)
{
    TMpFateFrame &p = open(1, 0);
    // Resave: the stored row takes the stepped date.
    p.ShowDateAdjFrame(true);
    ASSERT_FALSE(p.DateAdjFrame->isHidden());
    EXPECT_FALSE(p.DateAdjFrame->SrcBirSB->isHidden());
    const double before = My().FateDate->InputDateTime();
    tap(p.DateAdjFrame->IncYearSB);
    EXPECT_GT(My().FateDate->InputDateTime(), before + 300);
    tap(p.DateAdjFrame->SaveSB);
    EXPECT_TRUE(Op().LastBirModify);
    EXPECT_EQ(p.SrcMyData->FateDate->InputDateTime(), My().FateDate->InputDateTime());
    // Back to the birth date of the show.
    tap(p.DateAdjFrame->IncYearSB);
    tap(p.DateAdjFrame->SrcBirSB);
    EXPECT_EQ(My().FateDate->InputDateTime(), p.SrcMyData->FateDate->InputDateTime());

    // Quick path: a new record into the group picked in the tree.
    Op().LastBirModify = false;
    soft->UseBirDB = false;
    MpFateHooks.LoadBirGroups = [](QTreeWidget *T) {
        for (int g : {1, 2}) {
            auto *i = new TVadTreeViewItem(T);
            i->Tag = g;
            i->setText(0, QStringLiteral("G%1").arg(g));
        }
    };
    p.CancelButton->click();
    open(1, 0);
    p.ShowDateAdjFrame(true);
    EXPECT_TRUE(p.DateAdjFrame->SrcBirSB->isHidden());
    tap(p.DateAdjFrame->SaveSB);
    ASSERT_NE(p.TreeFrame, nullptr);
    ASSERT_TRUE(p.TreeFrame->IsAttached());
    // Nothing chosen: nothing stored.
    p.TreeFrame->TreeView1->setCurrentItem(nullptr);
    p.TreeFrame->OkButton->click();
    EXPECT_FALSE(Op().LastBirModify);
    tap(p.DateAdjFrame->SaveSB);
    p.TreeFrame->TreeView1->setCurrentItem(p.TreeFrame->TreeView1->topLevelItem(1));
    p.TreeFrame->OkButton->click();
    EXPECT_TRUE(Op().LastBirModify);
    QSqlQuery q(soft->VadDB->VadBirDB->Database());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE iGroup=2")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
}

TEST_F(MpFateEnv, HintsStepThroughAndClearTheReminder)
{
    Op().Remind[1] = true;
    TMpFateFrame &p = open(1, 0);
    ASSERT_FALSE(p.RemindRectangle->isHidden());
    EXPECT_EQ(p.RemindRectangle->LabelText, Translate(QStringLiteral("RemindMpMenu")));
    tap(p.RemindRectangle);
    EXPECT_EQ(p.RemindID, 1);
    EXPECT_EQ(p.RemindRectangle->LabelText, Translate(QStringLiteral("RemindMp")));
    EXPECT_TRUE(p.RemindRectangle->HoleEllipse);
    tap(p.RemindRectangle);
    EXPECT_TRUE(p.RemindRectangle->isHidden());
    EXPECT_FALSE(Op().Remind[1]);
}

TEST_F(MpFateEnv, QuickPathOpensTheEditorOnceUnlessHintsAreDue)
{
    int opened = 0;
    MpFateHooks.BirFrameShow = [&opened](std::unique_ptr<TVadFrame> &, const QString &, const TVadFrame::TNotify &) {
        ++opened;
    };
    soft->UseBirDB = false;
    Op().Remind[1] = true;
    TMpFateFrame &p = open(1, 0);
    EXPECT_FALSE(p.BirButton->isHidden());
    EXPECT_EQ(opened, 0);
    tap(p.RemindRectangle);
    tap(p.RemindRectangle);
    EXPECT_EQ(opened, 1); // after the last hint
    p.CancelButton->click();
    open(1, 0);
    EXPECT_EQ(opened, 2);
    // Not on the records path.
    soft->UseBirDB = true;
    p.CancelButton->click();
    open(1, 0);
    EXPECT_TRUE(p.BirButton->isHidden());
    EXPECT_EQ(opened, 2);
}

// Each layout as the page draws it; under Xvfb the pictures are kept as artefacts.
class MpFateScreens : public MpFateEnv {};

TEST_F(MpFateScreens, EachLayout)
{
    const QString out = qEnvironmentVariable("VELMORA_ARTEFACT_DIR");
    const struct {
        int module, layout;
        const char *name;
    } shots[] = {{1, 0, "bazi"},     {1, 1, "bazi-v"},     {1, 2, "bazi-hi"},    {1, 3, "bazi-flow"},
                 {1, 4, "bazi-60"},  {1, 5, "bazi-ss12"},  {3, 0, "ziwei"},      {3, 1, "ziwei-flow"},
                 {3, 2, "ziwei-3in1"}, {3, 3, "ziwei-bg5"}, {6, 0, "name"},      {6, 1, "name-tenstar"},
                 {6, 2, "name-bir12"}, {6, 3, "name-company"}};
    for (const auto &s : shots) {
        SCOPED_TRACE(s.name);
        TMpFateFrame &p = open(s.module, s.layout);
        ASSERT_TRUE(testutil::waitLaidOut(&p));
        const QImage img = host->grab().toImage();
        ASSERT_FALSE(img.isNull());
        // Something is drawn: not one colour.
        const QRgb first = img.pixel(img.width() / 2, img.height() / 2);
        int differing = 0;
        for (int y = 60; y < img.height(); y += 16)
            for (int x = 0; x < img.width(); x += 16)
                differing += img.pixel(x, y) != first;
        EXPECT_GT(differing, 50);
        if (!out.isEmpty()) {
            QDir().mkpath(out);
            EXPECT_TRUE(img.save(out + QStringLiteral("/natal-") + QLatin1String(s.name) + QStringLiteral(".png")));
        }
        p.CancelButton->click();
    }
}

TEST_F(MpFateEnv, OptionSetChosenByTheOptionsRowButton)
{
    TMpFateFrame &p = open(1, 0);
    openKindMenu();
    QListWidget *l = p.MenuFrame->MenuListView;
    QListWidgetItem *row = l->item(p.OpMenuID);
    ASSERT_NE(row, nullptr);
    // The options screen is not in this edition: its row is disabled, the set list is not.
    EXPECT_FALSE(row->flags() & Qt::ItemIsEnabled);
    QWidget *holder = l->itemWidget(row);
    ASSERT_NE(holder, nullptr);
    auto *button = holder->findChild<QPushButton *>();
    ASSERT_NE(button, nullptr);
    button->click();
    QCoreApplication::processEvents();
    ASSERT_NE(p.ListViewFrame, nullptr);
    ASSERT_TRUE(p.ListViewFrame->IsAttached());
    QListWidget *sets = p.ListViewFrame->ListView1;
    ASSERT_EQ(sets->count(), 6);
    QTest::mouseClick(sets->viewport(), Qt::LeftButton, {}, sets->visualItemRect(sets->item(2)).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(Op().MpOpSectSrn, 2);
    EXPECT_NE(p.NowMp, nullptr);
}

TEST_F(MpFateEnv, UserChartRowButtonChoosesAScript)
{
    const QString lang = ProgPath + LangIDStr[0] + u'/';
    writeScript(lang + QStringLiteral("a01/mine.prg"), U8("mine"));
    TMpFateFrame &p = open(1, 1);
    openKindMenu();
    QListWidget *l = p.MenuFrame->MenuListView;
    QWidget *holder = l->itemWidget(l->item(p.UserMenuID));
    ASSERT_NE(holder, nullptr);
    holder->findChild<QPushButton *>()->click();
    QCoreApplication::processEvents();
    // The list opens to choose; the chart stays until a script is chosen.
    ASSERT_NE(p.ProgListFrame, nullptr);
    ASSERT_TRUE(p.ProgListFrame->IsAttached());
    EXPECT_TRUE(p.ProgListFrame->SelectionMode);
    EXPECT_STREQ(p.NowMp->metaObject()->className(), "TVadMpBgV");
    QListWidget *dirs = p.ProgListFrame->DirListView;
    const int a01 = int(p.ProgListFrame->DirNames.indexOf(QStringLiteral("a01")));
    ASSERT_GE(a01, 0) << p.ProgListFrame->DirNames.join(u',').toStdString();
    QTest::mouseClick(dirs->viewport(), Qt::LeftButton, {}, dirs->visualItemRect(dirs->item(a01)).center());
    QListWidget *progs = p.ProgListFrame->ProgListView;
    ASSERT_EQ(progs->count(), 1);
    QTest::mouseClick(progs->viewport(), Qt::LeftButton, {}, progs->visualItemRect(progs->item(0)).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(Op().UserMp[1], lang + QStringLiteral("a01/mine.prg"));
    EXPECT_EQ(Op().LastMp[1], p.mmBgUser);
    EXPECT_EQ(p.NowMp, nullptr);
    EXPECT_TRUE(p.HtPanel1->toPlainText().contains(QStringLiteral("mine")));
    EXPECT_FALSE(p.DialogPanel->isHidden());
}

TEST_F(MpFateEnv, ZiWeiCentreTapShowsOrHidesTheToolBar)
{
    TMpFateFrame &p = open(3, 0);
    auto *gv = qobject_cast<TVadMpGv *>(p.NowMp);
    ASSERT_NE(gv, nullptr);
    gv->ShowUpdate();
    // The centre of the chart.
    QTest::mouseClick(gv, Qt::LeftButton, {}, gv->rect().center());
    QCoreApplication::processEvents();
    if (gv->CenterGon == -12) {
        EXPECT_TRUE(p.TopToolBar->isHidden());
        EXPECT_EQ(gv->Tag, 0);
        QTest::mouseClick(gv, Qt::LeftButton, {}, gv->rect().center());
        QCoreApplication::processEvents();
        EXPECT_FALSE(p.TopToolBar->isHidden());
        EXPECT_EQ(gv->Tag, 1);
    } else {
        ADD_FAILURE() << "the centre tap gave CenterGon " << gv->CenterGon;
    }
}

TEST_F(MpFateEnv, KeysAndTapsBesideTheStemCallout)
{
    TMpFateFrame &p = open(1, 0);
    p.ShowBgTGFrame(true);
    TBgTGFrame *o = p.BgTGFrame;
    // A tap on the callout's own ground keeps it; one beside it closes it.
    const QRect c = o->BgTGCalloutRectangle->geometry();
    QTest::mouseClick(o->BgTGCalloutRectangle, Qt::LeftButton, {}, QPoint(c.width() - 3, 3));
    EXPECT_FALSE(o->isHidden());
    const QPoint beside = c.top() > 20 ? QPoint(5, 5) : QPoint(5, o->height() - 5);
    QTest::mouseClick(o, Qt::LeftButton, {}, beside);
    EXPECT_TRUE(o->isHidden());
    // The page redraws when the program comes back to the foreground, while shown.
    ASSERT_TRUE(bool(soft->ForegroundUpdate));
    const int renders = static_cast<TVadCustomPaint *>(p.NowMp)->RenderCount;
    soft->ForegroundUpdate(nullptr);
    EXPECT_GT(static_cast<TVadCustomPaint *>(p.NowMp)->RenderCount, renders);
    // Alt is swallowed; Escape closes the page.
    EXPECT_TRUE(frameHost->SendKey(Qt::Key_Alt));
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(frameHost->SendKey(Qt::Key_Escape));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(p.ModalResult, mrCancel);
    EXPECT_FALSE(bool(soft->ForegroundUpdate));
}

TEST_F(MpFateEnv, CustomPillarsHaveNoZiWeiFlowChart)
{
    My().UseFG = true;
    TMpFateFrame &p = open(3, 1);
    ASSERT_NE(p.MessageBoxFrame, nullptr);
    EXPECT_TRUE(p.MessageBoxFrame->IsAttached());
    EXPECT_EQ(p.MessageBoxFrame->CaptionLabel->text(), Translate(QStringLiteral("UseFGNoFlow")));
    EXPECT_EQ(Op().LastMp[3], 0);
    auto *gv = qobject_cast<TVadMpGv *>(p.NowMp);
    ASSERT_NE(gv, nullptr);
    EXPECT_FALSE(gv->GvMpFlow);
    // No birth date: no date-adjust row.
    openKindMenu();
    EXPECT_EQ(p.BirAdjMenuID, -999);
}

TEST_F(MpFateEnv, OptionsRowOpensTheOptionsUnderTheModulesName)
{
    OptionsScreenSpy options;
    options.install(QStringLiteral("Def%1,x,y"));
    for (int m : {1, 3, 6}) {
        SCOPED_TRACE(m);
        TMpFateFrame &p = open(m, 0);
        openKindMenu();
        tapMenuRow(p.OpMenuID);
        EXPECT_EQ(options.module, m);
        EXPECT_EQ(options.caption, DidIrizName2Str[m] + Translate(QStringLiteral("Option")));
        EXPECT_EQ(options.descriptor, QStringLiteral("Def%1,x,y").arg(m));
        EXPECT_TRUE(p.DialogPanel->isHidden());
        // OK redraws the chart.
        QPointer<TVadControl> before = p.NowMp;
        p.SysOpFrame->ModalResult = mrOk;
        options.done(p.SysOpFrame.get());
        EXPECT_FALSE(p.DialogPanel->isHidden());
        EXPECT_NE(p.NowMp, before.data());
        p.CancelButton->click();
    }
}

TEST_F(MpFateEnv, ZiWeiRowsOpenTheSearchAndTheCustomSettings)
{
    RegisterGvFlowFrame();
    TMpFateFrame &p = open(3, 0);
    // The search, over the hidden page; closing it shows the page again.
    openKindMenu();
    ASSERT_GE(p.GvFindMenuID, 0);
    EXPECT_TRUE(p.MenuFrame->MenuListView->item(p.GvFindMenuID)->flags() & Qt::ItemIsEnabled);
    tapMenuRow(p.GvFindMenuID);
    ASSERT_NE(p.GvFindFrame, nullptr);
    EXPECT_TRUE(p.GvFindFrame->IsAttached());
    EXPECT_EQ(p.GvFindFrame->CaptionLabel->text(), U8("紫微搜尋"));
    EXPECT_TRUE(p.DialogPanel->isHidden());
    tap(p.GvFindFrame->CancelButton);
    EXPECT_FALSE(p.DialogPanel->isHidden());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !p.GvFindFrame->IsAttached(); }, 30000));
    // The custom settings, through the chart's strip.
    openKindMenu();
    ASSERT_GE(p.GvMpZZMenuID, 0);
    EXPECT_TRUE(p.MenuFrame->MenuListView->item(p.GvMpZZMenuID)->flags() & Qt::ItemIsEnabled);
    tapMenuRow(p.GvMpZZMenuID);
    auto *strip = p.NowMp->findChild<TGvFlowFrame *>();
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(strip->MyGvFrame, nullptr);
    EXPECT_TRUE(strip->MyGvFrame->IsAttached());
    strip->MyGvFrame->CancelButton->click();
    QCoreApplication::processEvents();
    RegisterGvFlowPanel({});
}

TEST_F(MpFateEnv, AfterTheZiWeiSearchThePersonIsAsBefore)
{
    Op().Remind.fill(false);
    TMpFateFrame &p = open(3, 0);
    const double birth = My().FateDate->InputDateTime();
    const double flow = soft->VadFate->FlowDate->InputDateTime();
    openKindMenu();
    tapMenuRow(p.GvFindMenuID);
    TGvFindFrame &f = *p.GvFindFrame;
    // A birthday hit moves the shared person to the hit's moment.
    f.FindModeRB1->click();
    f.FindProg[1] = QStringLiteral("命宮有:化祿.或.不是(命宮有:化祿)");
    f.StartDate->SetInputDateTime(VadEncodeDate(2024, 2, 1));
    f.EndDate->SetInputDateTime(VadEncodeDate(2024, 2, 2));
    tap(f.FindButton);
    f.WaitSearch();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_GT(f.DateListView->count(), 0);
    QListWidget *l = f.DateListView;
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(0)).center());
    ASSERT_NE(f.MpFateFrame_, nullptr);
    EXPECT_NE(My().FateDate->InputDateTime(), birth);
    // Leaving the search (back twice: the result list, then the screen).
    tap(f.CancelButton);
    tap(f.CancelButton);
    EXPECT_DOUBLE_EQ(My().FateDate->InputDateTime(), birth);
    EXPECT_DOUBLE_EQ(soft->VadFate->FlowDate->InputDateTime(), flow);
    EXPECT_EQ(Op().LastMp[3], 0);
    EXPECT_FALSE(p.DialogPanel->isHidden());
    // The page redraws when the program comes back to the foreground again.
    ASSERT_TRUE(bool(soft->ForegroundUpdate));
    const int renders = static_cast<TVadCustomPaint *>(p.NowMp)->RenderCount;
    soft->ForegroundUpdate(nullptr);
    EXPECT_GT(static_cast<TVadCustomPaint *>(p.NowMp)->RenderCount, renders);
}

TEST_F(MpFateEnv, UserChartZoomsByCtrlWheelAndALongPressResetsIt)
{
    const QString user = ProgPath + QStringLiteral("tw/user/u.prg");
    writeScript(user, U8("user chart"));
    Op().UserMp[1] = user;
    TMpFateFrame &p = open(1, 6);
    QWidget *view = p.HtPanel1->viewport();
    const QPointF at(view->rect().center());
    QWheelEvent up(at, view->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &up);
    THtmlZoom *zoom = THtmlZoom::Of(p.HtPanel1);
    ASSERT_NE(zoom, nullptr);
    EXPECT_NEAR(zoom->Zoom(), 1.1, 1e-9);
    // The zoom stays through a redraw of the user chart.
    p.UpdateMp();
    EXPECT_NEAR(zoom->Zoom(), 1.1, 1e-9);
    QTest::mousePress(view, Qt::LeftButton, {}, at.toPoint());
    ASSERT_TRUE(testutil::letTimersRun(THtmlZoom::LongPressMs + 100)); // the hold timer has run
    QTest::mouseRelease(view, Qt::LeftButton, {}, at.toPoint());
    EXPECT_DOUBLE_EQ(zoom->Zoom(), 1.0);
}

// A user chart whose page names pictures in tmp/, a folder anyone may write:
// another user's pipe there, by its name and by its path, and a style sheet
// that is a pipe. The page opens at once, with its words, and shows no picture
// but the one the program wrote there in this run; another user's picture,
// one the user put there by hand and one by a path elsewhere show nothing. A
// read that opened the pipe would wait for ever: the case runs in a child.
TEST_F(MpFateEnv, AChartPageNamingAPipeOpensAtOnceAndShowsOnlyThePicturesWritten)
{
    static const char kChild[] = "VELMORA_CHART_PICTURE_CHILD";
    if (!testutil::inDeadlineChild(kChild)) {
        const std::string failed = testutil::childFails(kChild);
        EXPECT_TRUE(failed.empty()) << failed;
        return;
    }
    ASSERT_EQ(::chmod(QFile::encodeName(TempPath).constData(), 0777), 0);
    QImage own(40, 40, QImage::Format_RGB32), other(40, 40, QImage::Format_RGB32);
    own.fill(Qt::red);
    other.fill(Qt::blue);
    ASSERT_TRUE(SaveBitmapFile(own, TempPath + QStringLiteral("own.png")));
    ASSERT_TRUE(other.save(TempPath + QStringLiteral("byHand.png")));
    ASSERT_TRUE(other.save(TempPath + QStringLiteral("theirs.png")));
    QTemporaryDir elsewhere;
    ASSERT_TRUE(other.save(elsewhere.filePath(QStringLiteral("far.png"))));
    ASSERT_TRUE(testutil::makePagePipes(TempPath));
    if (::geteuid() == 0) {
        for (const char *theirs : {"pipe.png", "pipe.css", "theirs.png"})
            ASSERT_EQ(::lchown(QFile::encodeName(TempPath + QLatin1String(theirs)).constData(), 65534, 65534), 0);
    }
    const QString user = ProgPath + QStringLiteral("tw/user/u.prg");
    // The style sheets in a head: rich text reads a bare <link> as holding all that follows.
    writeScript(user, QStringLiteral("<html><head><link rel='stylesheet' href='pipe.css'>"
                                     "<link rel='stylesheet' href='%1pipe.css'></head><body><p>chart words</p>"
                                     "<img src='pipe.png'><img src='%1pipe.png'><img src='own.png'><img src='byHand.png'>"
                                     "<img src='theirs.png'><img src='%2'><img src='file://%2'></body></html>")
                          .arg(TempPath, elsewhere.filePath(QStringLiteral("far.png"))));
    Op().UserMp[1] = user;
    TMpFateFrame &p = open(1, 6);
    ASSERT_FALSE(p.HtPanel1->isHidden());
    EXPECT_TRUE(p.HtPanel1->toPlainText().contains(QStringLiteral("chart words")));
    p.HtPanel1->resize(800, 600);
    EXPECT_GT(testutil::pixelsOf(p.HtPanel1->viewport(), Qt::red), 0);
    EXPECT_EQ(testutil::pixelsOf(p.HtPanel1->viewport(), Qt::blue), 0);
}
