// The style download screen against a style server on 127.0.0.1: the list,
// previews, install and apply, hostile packages and names, removal.
#include "AppTestEnv.h"
#include "foundation/ProgramFolderPaths.h"
#include "BackupTestUtil.h"
#include "FakeStore.h"
#include "ProgramChild.h"
#include "app/StyleDownloadFrame.h"
#include "common/HeldChild.h"
#include "foundation/LocalHttpServer.h"
#include "ui/DialogHooks.h"
#include "ui/MessageBoxFrame.h"
#include "ui/StylesHelper.h"

#include <QtCore/QBuffer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtNetwork/QNetworkReply>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>

#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

QByteArray stylePreviewPng()
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return png;
}

class StyleDownloadScreen : public apptest::AppEnv {
protected:
    LocalHttpServer server;
    std::unique_ptr<TStyleDownloadFrame> frame;
    QString oldStyle, oldTemp;
    TDialogHooks oldHooks;
    int closed = 0;
    QStringList asked;
    bool answer = true;

    void SetUp() override
    {
        AppEnv::SetUp();
        oldStyle = StylePath;
        oldTemp = TempPath;
        StylePath = dir.filePath(QStringLiteral("style")) + u'/';
        TempPath = dir.filePath(QStringLiteral("tmp")) + u'/';
        QDir().mkpath(StylePath);
        QDir().mkpath(TempPath);
        backuptest::writeFile(StylePath + QStringLiteral("Android.qss"), "QWidget{}");
        soft->SysOp->StyleFile = QStringLiteral("Android.fsf");
        oldHooks = DialogHooks;
        DialogHooks.Confirm = [this](QWidget *, const QString &Text) {
            asked << Text;
            return answer;
        };
        host->show();
        frame = std::make_unique<TStyleDownloadFrame>();
        frame->TimeOut = 30000; // far above any local answer; the silent server's test shortens it
        frame->ListUrl = QUrl(server.url(QStringLiteral("/list.xml")));
    }
    void TearDown() override
    {
        frame.reset();
        DialogHooks = oldHooks;
        StylePath = oldStyle;
        TempPath = oldTemp;
        AppEnv::TearDown();
    }
    void serveList(const QList<QByteArray> &Styles)
    {
        QByteArray xml = "<StyleList>";
        for (const QByteArray &s : Styles)
            xml += s;
        server.route(QStringLiteral("/list.xml"), 200, xml + "</StyleList>");
    }
    QByteArray style(const char *Name, const char *File, const char *Package, const char *Preview = "")
    {
        return QByteArray("<Style Name=\"") + Name + "\" Ver=\"1\" Size=\"2048\" File=\"" + File +
               "\" PreviewURL=\"" + (*Preview ? server.url(QString::fromLatin1(Preview)).toUtf8() : QByteArray()) +
               "\" URL=\"" + server.url(QString::fromLatin1(Package)).toUtf8() + "\"/>";
    }
    void servePackage(const QString &Path, const QList<backuptest::TEntry> &Entries)
    {
        const QString zip = dir.filePath(QStringLiteral("pkg.zip"));
        backuptest::writeZip(zip, Entries);
        server.route(Path, 200, backuptest::readFile(zip));
    }
    void show()
    {
        closed = 0;
        frame->ShowFrame(QString(), [this](TVadFrame *) { ++closed; });
    }
    // The style Wood (a sheet and its picture) served, listed and chosen with OK.
    void chooseWood()
    {
        servePackage(QStringLiteral("/wood.zip"), {{QStringLiteral("Wood.qss"), "QWidget{color:#123456;}"},
                                                   {QStringLiteral("wood.png"), stylePreviewPng()}});
        serveList({style("Wood", "Wood.fsf", "/wood.zip")});
        show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame->StyleListView->count() == 1; }, 30000));
        QTest::mouseClick(frame->OkButton, Qt::LeftButton);
    }
    QString message() const
    {
        return frame->MessageBoxFrame && frame->MessageBoxFrame->isVisible() ? frame->MessageBoxFrame->CaptionLabel->text()
                                                                             : QString();
    }
    bool waitMessage() { return QTest::qWaitFor([&] { return !message().isEmpty(); }, 30000); }
    void dismiss()
    {
        ASSERT_TRUE(frame->MessageBoxFrame && frame->MessageBoxFrame->isVisible());
        QTest::mouseClick(frame->MessageBoxFrame->OkButton, Qt::LeftButton);
        // Gone on its frame timer; until then message() still reads it.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !frame->MessageBoxFrame->isVisible(); }, 30000));
        QCoreApplication::processEvents();
    }
    void clickRow(int Row)
    {
        QListWidget *v = frame->StyleListView;
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualItemRect(v->item(Row)).center());
    }
};

TEST_F(StyleDownloadScreen, ListsStylesMarksInstalledAndSelectsTheOneInUse)
{
    server.route(QStringLiteral("/p1.png"), 200, stylePreviewPng());
    serveList({style("Wood", "Wood.fsf", "/wood.zip", "/p1.png"), "<Other/>",
               style("Android", "Android.fsf", "/android.zip")});
    show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->StyleListView->count() == 2; }, 30000));
    QListWidget *v = frame->StyleListView;
    EXPECT_EQ(v->currentRow(), 1) << "the style in use";
    EXPECT_TRUE(v->item(1)->text().contains(Translate(QStringLiteral("Installed"))));
    EXPECT_FALSE(v->item(0)->text().contains(Translate(QStringLiteral("Installed"))));
    EXPECT_TRUE(v->item(0)->text().endsWith(QStringLiteral("2 KB")));
    clickRow(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !frame->PreviewImage->pixmap().isNull(); }, 30000));
    clickRow(1);
    EXPECT_TRUE(frame->PreviewImage->pixmap().isNull());
}

TEST_F(StyleDownloadScreen, SilentServerSaysTimeOutAndStays)
{
    LocalHttpServer silent(LocalHttpServer::Mode::Silent);
    frame->TimeOut = 800;
    frame->ListUrl = QUrl(silent.url(QStringLiteral("/list.xml")));
    show();
    ASSERT_TRUE(waitMessage());
    EXPECT_EQ(message(), Translate(QStringLiteral("TimeOut")));
    dismiss();
    EXPECT_EQ(closed, 0);
}

TEST_F(StyleDownloadScreen, EmptyListSaysNoStyleAndCloses)
{
    serveList({"<Other/>"});
    show();
    ASSERT_TRUE(waitMessage());
    EXPECT_EQ(message(), Translate(QStringLiteral("NoStyle")));
    dismiss();
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed == 1; }, 30000));
}

TEST_F(StyleDownloadScreen, InstallsAppliesAndSavesTheStyle)
{
    ASSERT_NO_FATAL_FAILURE(chooseWood());
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed == 1; }, 30000)) << message().toStdString();
    EXPECT_EQ(frame->ModalResult, mrOk);
    EXPECT_TRUE(QFileInfo::exists(StylePath + QStringLiteral("Wood.qss")));
    EXPECT_TRUE(QFileInfo::exists(StylePath + QStringLiteral("wood.png")));
    EXPECT_EQ(soft->SysOp->StyleFile, QStringLiteral("Wood.fsf"));
    EXPECT_TRUE(ActiveStyle.Qss.contains(QStringLiteral("#123456")));
    EXPECT_FALSE(QFileInfo::exists(TempPath + QStringLiteral("style.zip")));
}

// tmp/ of a program folder others may write, with a link another user planted
// at the name the package was once downloaded to: to a private file of the
// runner, or to a name in its private folder that does not exist yet. The
// style is installed all the same; what the link leads to keeps its bytes and
// times and nothing is made there; the link stays, the other user's.
TEST_F(StyleDownloadScreen, ALinkAtTheDownloadsNameIsNeverWrittenThrough)
{
    servePackage(QStringLiteral("/wood.zip"), {{QStringLiteral("Wood.qss"), "QWidget{color:#123456;}"}});
    serveList({style("Wood", "Wood.fsf", "/wood.zip")});
    ASSERT_EQ(::chmod(QFile::encodeName(TempPath).constData(), 0777), 0);
    for (const bool targetExists : {true, false}) {
        SCOPED_TRACE(targetExists ? "to a private file" : "to a missing file");
        QTemporaryDir runner;
        const QString target = runner.filePath(QStringLiteral("private.txt"));
        if (targetExists)
            backuptest::writeFile(target, "the runner's own words\n");
        const QString zip = TempPath + QStringLiteral("style.zip");
        ASSERT_TRUE(QFile::link(target, zip));
        const auto before = apptest::folderState(runner.path());
        QFile::remove(StylePath + QStringLiteral("Wood.qss"));
        show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame->StyleListView->count() == 1; }, 30000));
        QTest::mouseClick(frame->OkButton, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return closed == 1; }, 30000)) << message().toStdString();
        EXPECT_EQ(frame->ModalResult, mrOk);
        EXPECT_TRUE(QFileInfo::exists(StylePath + QStringLiteral("Wood.qss")));
        EXPECT_EQ(apptest::folderChanges(before, apptest::folderState(runner.path())), "");
        EXPECT_EQ(QFileInfo(zip).symLinkTarget(), target);
        QFile::remove(zip);
    }
}

TEST_F(StyleDownloadScreen, BadPackagesSayUpdateErrorAndChangeNothing)
{
    struct Case {
        const char *what;
        int status;
        bool zipSlip;
    };
    const Case cases[] = {{"zip slip", 200, true}, {"error page", 500, false}};
    for (const Case &c : cases) {
        if (c.zipSlip)
            servePackage(QStringLiteral("/evil.zip"),
                         {{QStringLiteral("Evil.qss"), "QWidget{}"}, {QStringLiteral("../Evil.qss"), "x"}});
        else
            server.route(QStringLiteral("/evil.zip"), c.status, "<html>server error</html>");
        serveList({style("Evil", "Evil.qss", "/evil.zip")});
        show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame->StyleListView->count() == 1; }, 30000)) << c.what;
        QTest::mouseClick(frame->OkButton, Qt::LeftButton);
        ASSERT_TRUE(waitMessage()) << c.what;
        EXPECT_EQ(message(), Translate(QStringLiteral("UpdateError"))) << c.what;
        dismiss();
        EXPECT_EQ(closed, 0) << c.what;
        EXPECT_EQ(soft->SysOp->StyleFile, QStringLiteral("Android.fsf")) << c.what;
        EXPECT_FALSE(QFileInfo::exists(StylePath + QStringLiteral("Evil.qss"))) << c.what;
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Evil.qss")))) << c.what;
    }
}

TEST_F(StyleDownloadScreen, RemoveDeletesOnlyPlainNames)
{
    const QString db = DocPath + QStringLiteral("VadBir.sqlite");
    ASSERT_TRUE(QFileInfo::exists(db));
    serveList({style("Evil", "../doc/VadBir.sqlite", "/x.zip"), style("Android", "Android.fsf", "/a.zip")});
    show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->StyleListView->count() == 2; }, 30000));
    clickRow(0);
    QTest::mouseClick(frame->DelSB, Qt::LeftButton);
    ASSERT_TRUE(waitMessage());
    EXPECT_EQ(message(), Translate(QStringLiteral("UpdateError")));
    dismiss();
    EXPECT_TRUE(QFileInfo::exists(db)) << "a traversing File deletes nothing";

    clickRow(1);
    QTest::mouseClick(frame->DelSB, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[1].contains(QStringLiteral("Android")));
    EXPECT_FALSE(QFileInfo::exists(StylePath + QStringLiteral("Android.qss")));
    EXPECT_TRUE(soft->SysOp->StyleFile.isEmpty()) << "the style in use is forgotten";
    EXPECT_FALSE(frame->StyleListView->item(1)->text().contains(Translate(QStringLiteral("Installed"))));
}

// Only the program folder's owner adds styles to it or removes them: for
// another user (root, the program folder given to nobody) and in an installed
// program, a style not installed yet is refused before anything is fetched,
// and a removal before it is asked, each saying why in the interface's words;
// the style folder stays as it was. A style installed already is applied.
TEST_F(StyleDownloadScreen, OnlyTheProgramFoldersOwnerAddsOrRemovesStyles)
{
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("bin"))));
    const QString installed = dir.filePath(QStringLiteral("share/velmora"));
    const QString others = dir.filePath(QStringLiteral("others"));
    const struct {
        const char *What;
        QString Program;
        bool NeedsRoot;
    } cases[] = {
        {"another user's program folder", others, true},
        {"an installed program", installed, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        if (c.NeedsRoot && !apptest::runningAsRoot())
            continue;
        StylePath = c.Program + QStringLiteral("/style/");
        ASSERT_TRUE(QDir().mkpath(StylePath));
        backuptest::writeFile(StylePath + QStringLiteral("Android.qss"), "QWidget{}");
        const QString shown = QDir::toNativeSeparators(c.Program);
        QString words = apptest::textIn(0, "StylesInstalled", {shown});
        if (c.NeedsRoot) {
            ASSERT_EQ(::chown(QFile::encodeName(c.Program).constData(), 65534, 65534), 0);
            words = apptest::textIn(0, "StylesOnlyOwner", {shown, UserName(65534)});
        }
        servePackage(QStringLiteral("/wood.zip"), {{QStringLiteral("Wood.qss"), "QWidget{color:#123456;}"}});
        serveList({style("Wood", "Wood.fsf", "/wood.zip"), style("Android", "Android.fsf", "/android.zip")});
        show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame->StyleListView->count() == 2; }, 30000));
        const auto before = apptest::folderState(c.Program);
        asked.clear();

        clickRow(0);
        QTest::mouseClick(frame->OkButton, Qt::LeftButton);
        ASSERT_TRUE(waitMessage());
        EXPECT_EQ(message(), words);
        dismiss();
        EXPECT_FALSE(server.hits.contains(QStringLiteral("/wood.zip")));
        clickRow(1);
        QTest::mouseClick(frame->DelSB, Qt::LeftButton);
        ASSERT_TRUE(waitMessage());
        EXPECT_EQ(message(), words);
        dismiss();
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_EQ(apptest::folderChanges(before, apptest::folderState(c.Program)), "");

        QTest::mouseClick(frame->OkButton, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return closed == 1; }, 30000)) << message().toStdString();
        EXPECT_EQ(frame->ModalResult, mrOk);
        EXPECT_EQ(soft->SysOp->StyleFile, QStringLiteral("Android.fsf"));
    }
}

TEST_F(StyleDownloadScreen, PreviewOfAnOldListIsDropped)
{
    // A preview server that answers only when told to.
    FakeStore pictures;
    pictures.answers[QStringLiteral("pic")] = {200, stylePreviewPng()};
    pictures.held << QStringLiteral("pic");
    const QByteArray withPicture = "<StyleList><Style Name=\"Wood\" Ver=\"1\" Size=\"10\" File=\"Wood.fsf\" PreviewURL=\"" +
                                   pictures.url(QStringLiteral("pic")).toUtf8() + "\" URL=\"" +
                                   server.url(QStringLiteral("/w.zip")).toUtf8() + "\"/></StyleList>";
    server.route(QStringLiteral("/list.xml"), 200, withPicture);

    // A slow picture of the current list shows when it comes.
    show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pictures.pending() == 1; }, 30000));
    EXPECT_TRUE(frame->PreviewImage->pixmap().isNull());
    pictures.Release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !frame->PreviewImage->pixmap().isNull(); }, 30000));

    // One asked for by a list that was fetched again meanwhile does not.
    QTest::mouseClick(frame->CancelButton, Qt::LeftButton);
    EXPECT_EQ(closed, 1);
    show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pictures.pending() == 1; }, 30000));
    EXPECT_TRUE(frame->PreviewImage->pixmap().isNull());
    serveList({style("Wood", "Wood.fsf", "/w.zip")});
    QTest::mouseClick(frame->CancelButton, Qt::LeftButton);
    show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.hits.count(QStringLiteral("/list.xml")) == 3; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->StyleListView->count() == 1; }, 30000));
    pictures.Release();
    // The late picture has come and gone: the screen waits for no answer.
    ASSERT_TRUE(testutil::waitFor([&] { return frame->findChildren<QNetworkReply *>().isEmpty(); }));
    EXPECT_TRUE(frame->PreviewImage->pixmap().isNull());
    EXPECT_TRUE(frame->PreviewBMP.value(0).isNull());
    EXPECT_EQ(pictures.queries.size(), 2);
}

TEST_F(StyleDownloadScreen, LandscapeSideBySidePortraitListOnTop)
{
    serveList({style("Wood", "Wood.fsf", "/w.zip"), style("Android", "Android.fsf", "/a.zip"),
               style("Sea", "Sea.fsf", "/s.zip")});
    struct Case {
        QSize window;
        bool sideBySide;
    };
    for (const Case &c : {Case{{900, 500}, true}, Case{{480, 720}, false}, Case{{1000, 600}, true}}) {
        host->resize(c.window);
        show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame->StyleListView->count() == 3; }, 30000));
        ASSERT_TRUE(testutil::waitLaidOut(frame.get()));
        const QWidget *main = frame->MainLayout;
        const QRect list(frame->StyleListView->mapTo(main, QPoint()), frame->StyleListView->size());
        const QRect preview(frame->PreviewLayout->mapTo(main, QPoint()), frame->PreviewLayout->size());
        const QString at = QStringLiteral("%1x%2").arg(c.window.width()).arg(c.window.height());
        ASSERT_GT(main->width(), 0);
        EXPECT_EQ(main->width() > main->height(), c.sideBySide) << at.toStdString();
        if (c.sideBySide) {
            EXPECT_EQ(frame->Splitter1->orientation(), Qt::Horizontal);
            EXPECT_LE(list.right(), preview.left()) << at.toStdString();
            EXPECT_NEAR(list.width(), main->width() / 2, 8) << at.toStdString();
            EXPECT_EQ(list.height(), preview.height());
        } else {
            EXPECT_EQ(frame->Splitter1->orientation(), Qt::Vertical);
            EXPECT_LE(list.bottom(), preview.top()) << at.toStdString();
            const int rows = 3 * frame->StyleListView->sizeHintForRow(0);
            EXPECT_GE(list.height(), rows) << "every row shows";
            EXPECT_LE(list.height(), main->height() / 2);
            EXPECT_EQ(list.width(), preview.width());
        }
        QTest::mouseClick(frame->CancelButton, Qt::LeftButton);
    }
}

// "<program folder>\n<file for what the screen said>" for a child that
// installs a style as the runner of that folder.
constexpr char kSharedStyleEnv[] = "VELMORA_STYLE_SHARED_CHILD";

// The child: the style Wood installed on the screen into the style folder of
// the program folder the test gave it; "installed" or the screen's message written
// to a file. What happens while it moves in the renames of the test program
// say (WriteFailures.c).
TEST_F(StyleDownloadScreen, SharedFolderChild)
{
    const QStringList spec = QString::fromUtf8(qgetenv(kSharedStyleEnv)).split(u'\n');
    if (spec.size() != 2)
        GTEST_SKIP() << "runs as the child of the shared folder test only";
    StylePath = spec[0] + QStringLiteral("/style/");
    TempPath = spec[0] + QStringLiteral("/tmp/");
    ASSERT_NO_FATAL_FAILURE(chooseWood());
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed == 1 || !message().isEmpty(); }, 30000));
    backuptest::writeFile(spec[1], closed == 1 && frame->ModalResult == mrOk ? QByteArray("installed") : message().toUtf8());
}

// A program folder whose style folder another user made for all to write. As
// the style sheet moves in, that user moves the staging folder aside and puts
// at its name a link to a private folder of the runner's, or puts at the
// sheet's name a link to a private file of the runner's (there, or not yet).
// The private folder keeps every file as it was and nothing is made there;
// the style is installed, its files standing in the style folder as themselves.
TEST(AppStyleSharedFolder, AnotherUsersLinksLeadTheInstallNowhere)
{
    if (!apptest::runningAsRoot())
        GTEST_SKIP() << "needs root to play the other user";
    enum class TSwap { Staging, SheetName };
    const struct {
        const char *what;
        TSwap swap;
        const char *target; // in the private folder
    } cases[] = {
        {"the staging folder swapped for a link to a private folder", TSwap::Staging, ""},
        {"a link at the sheet's name, to a private file", TSwap::SheetName, "a.txt"},
        {"a link at the sheet's name, to a name not there yet", TSwap::SheetName, "planted.qss"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir base;
        ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
        const QString program = base.path() + QStringLiteral("/velmora"), styles = program + QStringLiteral("/style/");
        const QString home = program + QStringLiteral("/home"), privateDir = home + QStringLiteral("/private/");
        for (const QString &d : QStringList{styles, program + QStringLiteral("/tmp"), privateDir})
            ASSERT_TRUE(QDir().mkpath(d));
        for (const char *f : {"a.txt", "b.txt", "c.txt"})
            backuptest::writeFile(privateDir + QLatin1String(f), "the runner's own words\n");
        // The runner (nobody) owns the program and its private folder; the
        // style folder is the other user's (root here), open to all.
        apptest::TProgramChild::ownByNobody(program);
        ASSERT_EQ(::chmod(QFile::encodeName(privateDir).constData(), 0700), 0);
        ASSERT_EQ(::chown(QFile::encodeName(styles).constData(), 0, 0), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(styles).constData(), 0777), 0);
        const auto before = apptest::folderState(privateDir);
        const QString said = program + QStringLiteral("/said.txt");

        QProcess child;
        ASSERT_TRUE(testutil::startHeldAsNobody(child, QStringLiteral("StyleDownloadScreen.SharedFolderChild"), home, said,
                                                {{QString::fromLatin1(kSharedStyleEnv), program + u'\n' + said},
                                                 {QStringLiteral("VELMORA_TEST_STOP_AT"), QStringLiteral("Wood.qss")}}));
        ASSERT_TRUE(testutil::waitHeld(child, said)) << "the install ended before it moved its files in";
        // The other user's step.
        if (c.swap == TSwap::Staging) {
            const QStringList stagings = QDir(styles).entryList({QStringLiteral(".staging-*")}, QDir::Dirs | QDir::Hidden);
            ASSERT_EQ(stagings.size(), 1) << stagings.join(u' ').toStdString();
            ASSERT_TRUE(QDir(styles).rename(stagings[0], QStringLiteral("moved-away")));
            ASSERT_TRUE(QFile::link(privateDir, styles + stagings[0]));
        } else {
            ASSERT_TRUE(QFile::link(privateDir + QLatin1String(c.target), styles + QStringLiteral("Wood.qss")));
        }
        ASSERT_TRUE(testutil::releaseHeld(child, said));

        EXPECT_EQ(apptest::folderChanges(before, apptest::folderState(privateDir)), "");
        EXPECT_EQ(backuptest::readFile(said), QByteArray("installed"));
        for (const auto &[name, text] : {std::pair{"Wood.qss", QByteArray("QWidget{color:#123456;}")},
                                         std::pair{"wood.png", stylePreviewPng()}}) {
            const QFileInfo file(styles + QLatin1String(name));
            EXPECT_TRUE(file.isFile() && !file.isSymLink()) << name;
            EXPECT_EQ(backuptest::readFile(file.filePath()), text) << name;
        }
    }
}

// tmp/ of a program folder made by another user for all to write, where that
// user has put a style package of their own at the name the download was once
// saved under, and waits to put it there again when the runner opens that
// name. The style installed is the one the screen downloaded, never the other
// user's, and the other user's file stays as it was. A program that unpacks
// what it downloaded never opens that name, so the hold never comes.
TEST(AppStyleSharedFolder, ThePackageUnpackedIsTheOneDownloaded)
{
    if (!apptest::runningAsRoot())
        GTEST_SKIP() << "needs root to play the other user";
    QTemporaryDir base;
    ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    const QString program = base.path() + QStringLiteral("/velmora"), styles = program + QStringLiteral("/style/");
    const QString tmp = program + QStringLiteral("/tmp/"), home = program + QStringLiteral("/home");
    for (const QString &d : QStringList{styles, tmp, home})
        ASSERT_TRUE(QDir().mkpath(d));
    apptest::TProgramChild::ownByNobody(program);
    ASSERT_EQ(::chown(QFile::encodeName(tmp).constData(), 0, 0), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(tmp).constData(), 0777), 0);
    // The other user's package, at the name and kept aside to put there again:
    // as long as the runner's, since an unpack by the name reads the length it
    // saw there before it opened it.
    const QString made = base.filePath(QStringLiteral("made.zip"));
    backuptest::writeZip(made, {{QStringLiteral("Wood.qss"), "QWidget{color:#123456;}"},
                                {QStringLiteral("wood.png"), stylePreviewPng()}});
    const qsizetype runners = backuptest::readFile(made).size();
    backuptest::writeZip(made, {{QStringLiteral("Wood.qss"), "QWidget{color:#666666;}"}, {QStringLiteral("evil.png"), "x"}});
    const QByteArray theirs = testutil::zipPaddedTo(backuptest::readFile(made), runners);
    ASSERT_FALSE(theirs.isEmpty());
    const QString atName = tmp + QStringLiteral("style.zip"), aside = tmp + QStringLiteral("theirs.zip");
    backuptest::writeFile(atName, theirs);
    backuptest::writeFile(aside, theirs);
    const QString said = program + QStringLiteral("/said.txt");

    QProcess child;
    ASSERT_TRUE(testutil::startHeldAsNobody(child, QStringLiteral("StyleDownloadScreen.SharedFolderChild"), home, said,
                                            {{QString::fromLatin1(kSharedStyleEnv), program + u'\n' + said},
                                             {QStringLiteral("VELMORA_TEST_STOP_AT"), QStringLiteral("tmp/style.zip")},
                                             {QStringLiteral("VELMORA_TEST_STOP_ON"), QStringLiteral("open")}}));
    if (testutil::waitHeld(child, said)) {
        // The other user's step, as the runner opens the package by its name.
        ASSERT_EQ(::rename(QFile::encodeName(aside).constData(), QFile::encodeName(atName).constData()), 0);
        ASSERT_TRUE(testutil::releaseHeld(child, said));
    } else {
        ASSERT_EQ(child.state(), QProcess::NotRunning);
        QFile::remove(aside);
    }

    EXPECT_EQ(backuptest::readFile(said), QByteArray("installed"));
    EXPECT_EQ(backuptest::readFile(styles + QStringLiteral("Wood.qss")), QByteArray("QWidget{color:#123456;}"));
    EXPECT_EQ(backuptest::readFile(styles + QStringLiteral("wood.png")), stylePreviewPng());
    EXPECT_FALSE(QFileInfo::exists(styles + QStringLiteral("evil.png")));
    // The other user's file, theirs still, as it was.
    EXPECT_EQ(apptest::ownerOf(atName), 0) << "the other user's file went";
    EXPECT_EQ(backuptest::readFile(atName), theirs);
}

} // namespace
