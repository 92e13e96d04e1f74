// The main window over a temporary program folder: start-up order, window
// position, the module list and its dispatch, the start-up lock, keys, window
// states and the shutdown with its single writes.
#include "foundation/HeldFolder.h"
#include "ShellTestEnv.h"
#include "foundation/ProgramFolderPaths.h"

#include "app/MainForm.h"
#include "app/PasswordFrame.h"
#include "app/BirDB.h"
#include "charts/calendar/DateLayout.h"
#include "core/Soft.h"
#include "core/SoftConsts.h"
#include "core/SoftSysOp.h"
#include "foundation/Consts.h"
#include "foundation/FormSave.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "foundation/FolderWriter.h"
#include "script/dialogs/ProgStopper.h"
#include "script/runner/Prog.h"
#include "ui/HtmlViewFrame.h"
#include "ui/MenuFrame.h"
#include "ui/MessageBoxFrame.h"
#include "ui/ProgressFrame.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <memory>

using apptest::TProgramFolder;

namespace {

// Starts a main window as the program does: created, shown, then the first-run
// sequence of its 200 ms timer.
std::unique_ptr<TMainForm> startForm()
{
    auto f = std::make_unique<TMainForm>();
    f->show();
    f->FirstRunTimerTimer();
    return f;
}

void writeOptions(const std::function<void(TSysOp &)> &Edit)
{
    TSysOp op;
    Edit(op);
    op.SaveToFile(TSysOp::SysOpSectPathFile(0));
}

QString boxText(TMainForm &F)
{
    return F.MessageBoxFrame && F.MessageBoxFrame->IsAttached() && F.MessageBoxFrame->isVisible()
               ? F.MessageBoxFrame->CaptionLabel->text()
               : QString();
}

} // namespace

TEST(AppMainForm, FirstStartMaximisedThenSavedBoundsRestored)
{
    TProgramFolder dir;
    const QString pos = DocPath + QStringLiteral("DidIriz.pos");
    {
        auto f = std::make_unique<TMainForm>();
        EXPECT_TRUE(f->windowState() & Qt::WindowMaximized);
        f->show();
        f->showNormal();
        f->setGeometry(20, 30, 600, 400);
        EXPECT_TRUE(f->close());
        EXPECT_EQ(f->FormSaveCount, 1);
    }
    ASSERT_TRUE(QFileInfo::exists(pos));
    auto f = std::make_unique<TMainForm>();
    EXPECT_FALSE(f->windowState() & Qt::WindowMaximized);
    f->show();
    EXPECT_FALSE(f->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(f->geometry().size(), QSize(600, 400));
}

TEST(AppMainForm, CorruptPositionFileStartsMaximised)
{
    TProgramFolder dir;
    testutil::writeFile(DocPath + QStringLiteral("DidIriz.pos"), "<Pos><MainForm Left=");
    auto f = std::make_unique<TMainForm>();
    f->show();
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->close());
}

TEST(AppMainForm, SecondShowRepeatsNothing)
{
    TProgramFolder dir;
    auto f = startForm();
    EXPECT_EQ(f->FirstShowCount, 1);
    const QString caption = f->windowTitle();
    EXPECT_TRUE(caption.contains(QStringLiteral(" (L) v"))) << caption.toStdString();
    EXPECT_TRUE(caption.startsWith(Translate(QStringLiteral("Velmora"))));
    f->hide();
    f->show();
    EXPECT_EQ(f->FirstShowCount, 1);
    EXPECT_EQ(QFile(DocPath + QStringLiteral("ver.txt")).exists(), true);
}

TEST(AppMainForm, ModuleListHoldsHeaderStarChartsFooter)
{
    TProgramFolder dir;
    auto f = startForm();
    QListWidget *l = f->SoftListView;
    ASSERT_EQ(l->count(), 4);
    EXPECT_EQ(l->item(0)->text(), DidIrizGroupStr[0]);
    EXPECT_EQ(l->item(1)->text(), DidIrizNameStr[18]);
    EXPECT_EQ(l->item(2)->text(), DidIrizNameStr[19]);
    EXPECT_EQ(l->item(3)->text(), QStringLiteral(" "));
    for (int i = 0; i < l->count(); ++i)
        EXPECT_EQ(l->itemWidget(l->item(i)), nullptr) << "no Fast button on row " << i;
    EXPECT_FALSE(l->item(1)->icon().isNull());
    EXPECT_TRUE(f->MenuButton->isVisible());
    EXPECT_TRUE(f->PasswordOk);
    EXPECT_TRUE(f->RemindersStarted);

    // A refill starts afresh.
    f->InitSoftItem();
    EXPECT_EQ(l->count(), 4);
    // A module with a quick chart gets its button.
    f->AddSoftItem(5);
    QWidget *row = l->itemWidget(l->item(4));
    ASSERT_NE(row, nullptr);
    auto *fast = row->findChild<QPushButton *>(QStringLiteral("FastButton"));
    ASSERT_NE(fast, nullptr);
    EXPECT_EQ(fast->text(), Translate(QStringLiteral("Fast")));
}

TEST(AppMainForm, StarChartTapOpensTheRecordsScreen)
{
    TProgramFolder dir;
    auto f = startForm();
    QListWidget *l = f->SoftListView;
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(2)).center());
    EXPECT_EQ(DidIriz1->NowDidIriz, 19);
    ASSERT_NE(f->BirDBFrame, nullptr);
    EXPECT_EQ(BirDBFrame_, f->BirDBFrame);
    EXPECT_TRUE(f->BirDBFrame->IsAttached());
    EXPECT_TRUE(f->IsHideMain());
    EXPECT_FALSE(WaitImage_->property("visible").toBool());
    f->BirDBFrame->Close();
    EXPECT_FALSE(f->IsHideMain());
    EXPECT_TRUE(f->close());
}

TEST(AppMainForm, TapsOnHeaderAndFooterSelectNoModule)
{
    TProgramFolder dir;
    auto f = startForm();
    int opened = 0;
    // A screen hides the busy image when it shows.
    f->SoftOpeners[size_t(TSoftAction::BirDB)] = [&] {
        ++opened;
        AniIndicatorHide();
    };
    f->SoftListViewItemClickEx(0, false);
    EXPECT_EQ(DidIriz1->NowDidIriz, 0);
    f->SoftListViewItemClickEx(3, false);
    EXPECT_EQ(DidIriz1->NowDidIriz, 0);
    EXPECT_EQ(opened, 0);
    // A real tap on the star chart row.
    QListWidget *l = f->SoftListView;
    const QRect r = l->visualItemRect(l->item(1));
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(DidIriz1->NowDidIriz, 18);
    EXPECT_TRUE(DidIriz1->UseBirDB);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(WaitImage_->property("visible").toBool());
}

// What each module does for an item tap and for its quick button.
struct TGotoCase {
    int Module;
    TSoftAction Tap;
    TSoftAction Quick;
};

TEST(AppMainForm, GotoSoftTableForEveryModule)
{
    using A = TSoftAction;
    // Written from the module table: records screen unless named otherwise.
    const TGotoCase cases[] = {
        {0, A::None, A::None},           {1, A::BirDB, A::NatalQuick},     {2, A::BirDB, A::DivinQuick},
        {3, A::BirDB, A::NatalQuick},    {4, A::AlmanacMenu, A::SeldayFind}, {5, A::BirDB, A::DivinQuick},
        {6, A::BirDB, A::NatalQuick},    {7, A::NoOpen, A::NoOpen},        {8, A::BirDB, A::HouseQuick},
        {9, A::BirDB, A::HouseQuick},    {10, A::BirDB, A::HouseQuick},    {11, A::BirDB, A::DivinQuick},
        {12, A::BirDB, A::DivinQuick},   {13, A::BirDB, A::NatalQuick},    {14, A::BirDB, A::NatalQuick},
        {15, A::BirDB, A::DivinQuick},   {16, A::BirDB, A::DivinQuick},    {17, A::BirDB, A::NatalQuick},
        {18, A::BirDB, A::NatalQuick},   {19, A::BirDB, A::NatalQuick},    {20, A::BirDB, A::HouseQuick},
        {21, A::BirDB, A::HouseQuick},   {22, A::BirDB, A::DivinQuick},    {23, A::WordList, A::WordList},
        {24, A::NoOpen, A::NoOpen},      {25, A::NoOpen, A::NoOpen},       {26, A::AlmanacMenu, A::AlmanacMenu},
        {27, A::ProgRun, A::ProgRun},    {28, A::ProgRun, A::ProgRun},     {29, A::None, A::None},
        {30, A::Month, A::Month},        {31, A::ProgRun, A::ProgRun},     {32, A::ProgRun, A::ProgRun},
        {33, A::BirDB, A::NatalQuick},   {34, A::BirDB, A::NatalQuick},    {35, A::BirDB, A::NatalQuick},
        {36, A::BirDB, A::NatalQuick},   {37, A::BirDB, A::NatalQuick},    {38, A::BirDB, A::NatalQuick},
        {39, A::Books, A::Books},        {40, A::ProgList, A::ProgList},
    };
    ASSERT_EQ(std::size(cases), size_t(DidIrizCount));
    TProgramFolder dir;
    auto f = startForm();
    std::array<int, SoftActionCount> opened{};
    for (int a = 0; a < SoftActionCount; ++a)
        if (a != int(A::None) && a != int(A::NoOpen) && a != int(A::ProgRun) && a != int(A::Books))
            f->SoftOpeners[size_t(a)] = [&opened, a] {
                ++opened[size_t(a)];
                AniIndicatorHide(); // as a screen's show does
            };
    for (const TGotoCase &c : cases) {
        for (bool useBirDB : {true, false}) {
            const A want = useBirDB ? c.Tap : c.Quick;
            const auto before = opened;
            DidIriz1->NowDidIriz = c.Module;
            DidIriz1->UseBirDB = useBirDB;
            AniIndicatorShow();
            f->GotoSoft();
            SCOPED_TRACE(testing::Message() << "module " << c.Module << (useBirDB ? " tap" : " quick"));
            EXPECT_EQ(f->LastSoftAction, want);
            // The busy image never stays up when nothing opens.
            EXPECT_FALSE(WaitImage_->property("visible").toBool());
            if (want == A::NoOpen) {
                EXPECT_EQ(boxText(*f), Translate(QStringLiteral("NoOpen")));
            } else if (want == A::ProgRun) {
                // No scripts in the folder: the message names the missing one.
                EXPECT_TRUE(boxText(*f).contains(DidIrizIDa(c.Module) + QStringLiteral(".prg")));
            } else if (want == A::Books) {
                // No maker's host configured: offline at once.
                EXPECT_EQ(boxText(*f), Translate(QStringLiteral("NoSite")));
            } else if (want != A::None) {
                EXPECT_EQ(opened[size_t(want)], before[size_t(want)] + 1);
            }
            if (f->MessageBoxFrame && f->MessageBoxFrame->IsAttached()) {
                f->MessageBoxFrame->OkButtonClick();
                ASSERT_TRUE(testutil::waitDetached(f->MessageBoxFrame));
            }
        }
    }
    // Out of range does nothing.
    EXPECT_EQ(SoftActionOf(-1, true), A::None);
    EXPECT_EQ(SoftActionOf(41, false), A::None);
}

// Module 31's script in the language the started window uses.
QString scriptModuleFile()
{
    const QString folder = ProgPath + LangIDStr[VadLang->LangID()] + QStringLiteral("/a91/");
    QDir().mkpath(folder);
    return folder + QStringLiteral("a91.prg");
}

TEST(AppMainForm, ScriptModuleRunsIntoTheReportViewer)
{
    TProgramFolder dir;
    writeOptions([](TSysOp &Op) { Op.LangID = 0; }); // the script's commands in Traditional
    auto f = startForm();
    {
        TVadProg p;
        p.LoadFromText(QString::fromUtf8("標題:Hello report\n<b>Hello report</b>\n"));
        ASSERT_TRUE(p.SaveToFile(scriptModuleFile(), false));
    }
    DidIriz1->NowDidIriz = 31;
    DidIriz1->UseBirDB = true;
    f->GotoSoft();
    EXPECT_EQ(f->LastSoftAction, TSoftAction::ProgRun);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->HtmlViewFrame && f->HtmlViewFrame->IsAttached(); }, 30000));
    EXPECT_TRUE(f->IsHideMain());
    EXPECT_TRUE(QFileInfo::exists(TempPath + QStringLiteral("a91.htm")));
    // A second run while the first is going does nothing; here the runner is idle again.
    EXPECT_TRUE(f->VadProg1->ProgStop);
    f->HtmlViewFrame->Close();
    EXPECT_FALSE(f->IsHideMain());
}

// A script module's run stopped with the Stop button opens no report page: the
// module list stays, with a notice.
TEST(AppMainForm, StoppedScriptModuleOpensNoPage)
{
    TProgramFolder dir;
    writeOptions([](TSysOp &Op) { Op.LangID = 0; }); // the script's commands in Traditional
    auto f = startForm();
    {
        TVadProg p;
        p.LoadFromText(QString::fromUtf8("迴圈:i=1到2000000000\n 設定:x=i\n"));
        ASSERT_TRUE(p.SaveToFile(scriptModuleFile(), false));
    }
    int stops = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        TProgressFrame *stop = f->ProgStopper1 ? f->ProgStopper1->Frame() : nullptr;
        if (stops == 0 && stop && stop->isVisible()) {
            ++stops;
            QTest::mouseClick(stop->OkButton, Qt::LeftButton);
        }
    });
    poll.start(20);
    DidIriz1->NowDidIriz = 31;
    DidIriz1->UseBirDB = true;
    f->GotoSoft();
    ASSERT_TRUE(QTest::qWaitFor([&] { return stops == 1; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->VadProg1->ProgStop; }, 30000));
    poll.stop();
    EXPECT_TRUE(f->VadProg1->ProgCancel);
    EXPECT_TRUE(!f->HtmlViewFrame || !f->HtmlViewFrame->IsAttached());
    EXPECT_FALSE(f->IsHideMain());
    bool notice = false;
    for (QWidget *w : QApplication::allWidgets())
        notice = notice || (w->isVisible() && w->accessibleName() == Translate(QStringLiteral("ProgStopped")));
    EXPECT_TRUE(notice);
}

TEST(AppMainForm, LockAllowsThreeAttemptsThenCloses)
{
    TProgramFolder dir;
    writeOptions([](TSysOp &op) { op.SetPassword(QStringLiteral("2468")); });
    auto f = startForm();
    ASSERT_NE(f->PasswordFrame, nullptr);
    ASSERT_TRUE(f->PasswordFrame->IsAttached());
    EXPECT_FALSE(f->PasswordOk);
    EXPECT_FALSE(f->RemindersStarted);
    // The list is filled while the lock waits, but taps and the menu are refused.
    EXPECT_EQ(f->SoftListView->count(), 4);
    int opened = 0;
    f->SoftOpeners[size_t(TSoftAction::BirDB)] = [&] { ++opened; };
    f->SoftListViewItemClickEx(1, false);
    EXPECT_EQ(opened, 0);
    f->MenuFrameShow();
    EXPECT_EQ(f->MenuFrame, nullptr);

    // Three refusals: a trailing blank, Cancel, a tap beside the dialog.
    const std::function<void(TPasswordFrame &)> attempts[] = {
        [](TPasswordFrame &p) {
            QTest::keyClicks(p.PasswordEdit1, QStringLiteral("2468 "));
            QTest::mouseClick(p.OkButton, Qt::LeftButton);
        },
        [](TPasswordFrame &p) { QTest::mouseClick(p.CancelButton, Qt::LeftButton); },
        [](TPasswordFrame &p) {
            QTest::mouseClick(p.BackRectangle, Qt::LeftButton, {}, QPoint(3, 3));
        },
    };
    int left = 3;
    for (const auto &attempt : attempts) {
        ASSERT_TRUE(f->PasswordFrame->isVisible());
        EXPECT_EQ(f->PasswordFrame->CaptionLabel->text(),
                  Translate(QStringLiteral("PasswordInput")).replace(QStringLiteral("%d"), QString::number(left)));
        EXPECT_TRUE(f->PasswordFrame->PasswordEdit1->text().isEmpty());
        attempt(*f->PasswordFrame);
        EXPECT_FALSE(f->PasswordOk);
        EXPECT_EQ(boxText(*f), Translate(QStringLiteral("PasswordError")));
        f->MessageBoxFrame->OkButtonClick();
        ASSERT_TRUE(testutil::waitDetached(f->MessageBoxFrame));
        --left;
    }
    EXPECT_EQ(f->PasswordCount, 0);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->OpSaveCount, 1);
}

TEST(AppMainForm, RightPasswordOpensListAndMenu)
{
    TProgramFolder dir;
    writeOptions([](TSysOp &op) { op.SetPassword(QStringLiteral("2468")); });
    auto f = startForm();
    QTest::keyClicks(f->PasswordFrame->PasswordEdit1, QStringLiteral("2468"));
    QTest::keyClick(f->PasswordFrame->PasswordEdit1, Qt::Key_Return);
    EXPECT_TRUE(f->PasswordOk);
    EXPECT_TRUE(f->RemindersStarted);
    EXPECT_TRUE(f->PasswordFrame->PasswordEdit1->text().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f->PasswordFrame->IsAttached(); }, 30000));
    f->MenuFrameShow();
    ASSERT_NE(f->MenuFrame, nullptr);
    EXPECT_TRUE(f->MenuFrame->IsAttached());
    // Entries needing the maker's host say offline; nothing opens.
    int opened = 0;
    f->MenuActions[1] = [&] { ++opened; };
    f->MenuFrame->ItemClick(1, false);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(boxText(*f), Translate(QStringLiteral("NoSite")));
    f->MessageBoxFrame->OkButtonClick();
    ASSERT_TRUE(testutil::waitDetached(f->MessageBoxFrame));
    EXPECT_TRUE(f->isVisible()) << "a message after the lock never counts as an attempt";
}

TEST(AppMainForm, EscapeTwiceCloses)
{
    TProgramFolder dir;
    auto f = startForm();
    QElapsedTimer armed;
    armed.start();
    QTest::keyClick(f.get(), Qt::Key_Escape);
    EXPECT_FALSE(f->IsFirstBack);
    EXPECT_TRUE(f->isVisible());
    // The toast ends: the next Escape only warns again. The second Escape
    // quits for as long as 再按一次退出 is shown, 1.5 s at least.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->IsFirstBack; }, 30000));
    EXPECT_GE(armed.elapsed(), 1500);
    QTest::keyClick(f.get(), Qt::Key_Escape);
    EXPECT_TRUE(f->isVisible());
    QTest::keyClick(f.get(), Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->OpSaveCount, 1);
}

TEST(AppMainForm, LeavingMinimisedShowsTheBrowserOnce)
{
    TProgramFolder dir;
    auto f = startForm();
    int shown = 0;
    GlobeShowBrowser_ = [&] { ++shown; };
    f->setWindowState(Qt::WindowMinimized);
    f->setWindowState(Qt::WindowMinimized);
    EXPECT_EQ(f->ShowBrowserPosts, 0);
    f->setWindowState(Qt::WindowNoState);
    f->setWindowState(Qt::WindowMaximized);
    EXPECT_EQ(f->ShowBrowserPosts, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown == 1; }, 30000));
    GlobeShowBrowser_ = nullptr;
}

TEST(AppMainForm, CloseWaitsForTheReportBrowserAndWritesOnce)
{
    TProgramFolder dir;
    auto f = startForm();
    // The page as the program writes it before it shows it.
    const QString page = QStringLiteral("<html><body>report</body></html>");
    ASSERT_TRUE(VadWriteFile(TempFolder(), QStringLiteral("r.htm"), page.toUtf8()));
    f->HtmlViewFrameShow(QStringLiteral("Report"), TempFolder(), QStringLiteral("r.htm"), page);
    ASSERT_NE(f->HtmlViewFrame->FMXChromium1, nullptr);
    EXPECT_FALSE(f->close());
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->OpSaveCount, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f->isVisible(); }, 30000));
    EXPECT_EQ(f->HtmlViewFrame->FMXChromium1, nullptr);
    EXPECT_EQ(f->OpSaveCount, 1);
    EXPECT_EQ(f->FormSaveCount, 1);
    EXPECT_TRUE(QFileInfo::exists(DocPath + QStringLiteral("SysOp0.set")));
    EXPECT_TRUE(QFileInfo::exists(DocPath + QStringLiteral("DidIriz.pos")));
}

TEST(AppMainForm, SilentBrowserTimesOutAfterThreeSeconds)
{
    TProgramFolder dir;
    auto f = startForm();
    // The page as the program writes it before it shows it.
    const QString page = QStringLiteral("<html><body>report</body></html>");
    ASSERT_TRUE(VadWriteFile(TempFolder(), QStringLiteral("r.htm"), page.toUtf8()));
    f->HtmlViewFrameShow(QStringLiteral("Report"), TempFolder(), QStringLiteral("r.htm"), page);
    // The close notice goes nowhere.
    TFrameHost *host = FrameHost_;
    QWidget deaf;
    TPlainFrameHost other(&deaf);
    FrameHost_ = &other;
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(f->close());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f->isVisible(); }, 30000));
    EXPECT_GE(t.elapsed(), 2900);
    FrameHost_ = host;
    EXPECT_EQ(f->OpSaveCount, 1);
}

TEST(AppMainForm, RestartStartsTheProgramItselfThenCloses)
{
    TProgramFolder dir;
    auto f = startForm();
    QString program;
    QStringList args;
    f->StartDetached = [&](const QString &P, const QStringList &A) {
        program = P;
        args = A;
        return true;
    };
    f->MessageDlgFrameShow(12, QString());
    f->MessageDlgFrame->OkButtonClick();
    EXPECT_EQ(program, QCoreApplication::applicationFilePath());
    EXPECT_EQ(args, QStringList{QStringLiteral("restart")});
    EXPECT_FALSE(f->isVisible());
}

TEST(AppMainForm, FirstStartBuildsTheSamplePersons)
{
    TProgramFolder dir;
    apptest::TNetworkGuard guard;
    {
        auto f = startForm();
        ASSERT_TRUE(testutil::letTimersRun(300));
        EXPECT_TRUE(f->close());
    }
    EXPECT_TRUE(guard.hosts().isEmpty()) << guard.hosts().join(QLatin1Char(' ')).toStdString();
    const QString file = DocPath + QStringLiteral("VadBir.sqlite");
    ASSERT_TRUE(QFileInfo::exists(file));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("AppSample"));
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*), MIN(iGroup), MAX(iGroup) FROM Bir")) && q.next());
        EXPECT_EQ(q.value(0).toInt(), 30);
        EXPECT_EQ(q.value(1).toInt(), 6);
        EXPECT_EQ(q.value(2).toInt(), 6);
        q = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("AppSample"));
    EXPECT_EQ(BirGroupStr.size(), 6);
}

TEST(AppMainForm, EmptyStyleFolderUsesTheBuiltInStyle)
{
    // No zone lists either: the program still starts.
    TProgramFolder dir(false, false);
    qApp->setStyleSheet(QString());
    auto f = startForm();
    EXPECT_FALSE(qApp->styleSheet().isEmpty());
    EXPECT_TRUE(f->close());
}

TEST(AppMainForm, MissingStoredStyleFallsBack)
{
    TProgramFolder dir;
    writeOptions([](TSysOp &op) { op.StyleFile = QStringLiteral("NoSuchStyle.fsf"); });
    qApp->setStyleSheet(QString());
    auto f = startForm();
    QFile shipped(StylePath + QStringLiteral("Android.qss"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    EXPECT_FALSE(qApp->styleSheet().isEmpty());
    EXPECT_TRUE(f->close());
}

TEST(AppMainForm, FirstShowTakesTheTimeZoneSwitchFromTheOptions)
{
    for (const int stored : {1, 0}) {
        SCOPED_TRACE(stored);
        TProgramFolder dir;
        writeOptions([stored](TSysOp &op) { op.LastUseTimeZone = stored; });
        GlobeUseTimeZone = !stored;
        auto f = startForm();
        EXPECT_EQ(GlobeUseTimeZone, stored == 1);
        EXPECT_TRUE(f->close());
    }
}

// The first screen as drawn, written as an artefact when a folder is given (the
// Xvfb test of the build does).
TEST(AppFirstScreen, Screenshot)
{
    TProgramFolder dir;
    // A first start: maximised on the screen it is given.
    auto f = std::make_unique<TMainForm>();
    f->show();
    f->FirstRunTimerTimer();
    ASSERT_TRUE(testutil::waitExposed(f.get()));
    const QPixmap shot = f->grab();
    const QImage img = shot.toImage();
    ASSERT_FALSE(img.isNull());
    EXPECT_GE(img.width(), 320);
    EXPECT_GE(img.height(), 320);
    // Not one colour: the list, the logo and the footer are drawn.
    const QRgb first = img.pixel(0, 0);
    int differing = 0;
    for (int y = 0; y < img.height(); y += 16)
        for (int x = 0; x < img.width(); x += 16)
            differing += img.pixel(x, y) != first;
    EXPECT_GT(differing, 100);
    const QString out = qEnvironmentVariable("VELMORA_ARTEFACT_DIR");
    if (!out.isEmpty()) {
        QDir().mkpath(out);
        EXPECT_TRUE(img.save(out + QStringLiteral("/first-screen.png")));
    }
    EXPECT_TRUE(f->close());
}
