// The main menu and the screens it owns: which lines open what, which need the
// maker's host, the About page and what closing the options screen changes.
#include "ShellTestEnv.h"
#include "foundation/ProgramFolderPaths.h"

#include "app/BackupFrame.h"
#include "app/MainAbout.h"
#include "app/MainForm.h"
#include "app/StyleDownloadFrame.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "calendar/TimeZoneDic.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "ui/HtmlViewFrame.h"
#include "ui/MenuFrame.h"
#include "ui/MessageBoxFrame.h"
#include "ui/StylesHelper.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <memory>

using apptest::TProgramFolder;

namespace {

// Starts the window the way a run does, but calls the first-run step by hand so that no test
// depends on when its timer fires. The caller owns the window; the tests declare their
// TProgramFolder first, so the window is destroyed while its folder still stands.
std::unique_ptr<TMainForm> menuStart()
{
    auto f = std::make_unique<TMainForm>();
    f->show();
    EXPECT_TRUE(testutil::waitExposed(f.get()));
    f->FirstRunTimerTimer();
    return f;
}

// An empty result means that no message box is on screen. The pointer alone would not tell that,
// since a closed frame can stay in its member, so attachment and visibility are asked as well.
QString menuBox(TMainForm &F)
{
    return F.MessageBoxFrame && F.MessageBoxFrame->IsAttached() && F.MessageBoxFrame->isVisible()
               ? F.MessageBoxFrame->CaptionLabel->text()
               : QString();
}

// Opens the menu anew and hands out the item at that row. QListWidget::item gives null for a row
// outside the list, which is why callers test the result; the item stays the property of the list.
QListWidgetItem *menuLineOf(TMainForm &F, int Line)
{
    F.MenuFrameShow();
    EXPECT_TRUE(F.MenuFrame && F.MenuFrame->IsAttached());
    return F.MenuFrame->MenuListView->item(Line);
}

// Opens the menu and taps a line where it is shown.
void menuTap(TMainForm &F, int Line)
{
    QListWidgetItem *item = menuLineOf(F, Line);
    ASSERT_NE(item, nullptr);
    QListWidget *lv = F.MenuFrame->MenuListView;
    // visualItemRect answers in viewport coordinates. A line that is scrolled out of view would
    // have its centre outside the viewport and the click would miss it, so the scroll has to come
    // before the click.
    lv->scrollToItem(item);
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, lv->visualItemRect(item).center());
}

// Lets the 100 ms detach timers of closed frames run, however late the machine
// runs them.
void menuSettle()
{
    // A failed ASSERT leaves only this helper, not the test that called it; the failure is still
    // recorded.
    ASSERT_TRUE(testutil::letFrameTimersRun());
}

// Runs one statement on the record database through a connection of its own.
void menuExec(const QString &Sql)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("MenuTest"));
        db.setDatabaseName(DocPath + QStringLiteral("VadBir.sqlite"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(Sql)) << Sql.toStdString();
    }
    // Qt wants every QSqlDatabase and QSqlQuery handle of a connection gone before its name is
    // removed. The inner block above ends their lives first, which also frees the name for the
    // next call.
    QSqlDatabase::removeDatabase(QStringLiteral("MenuTest"));
}

// Returns the first column of the first row as a number. A database that does not open, a failing
// statement and an empty result all leave -1, so a test that expects a count of 0 cannot pass by
// accident.
int menuScalar(const QString &Sql)
{
    int v = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("MenuTest"));
        db.setDatabaseName(DocPath + QStringLiteral("VadBir.sqlite"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(Sql) && q.next())
                v = q.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("MenuTest"));
    return v;
}

} // namespace

TEST(AppMainMenu, NoHostConfiguredLinesSayOfflineOrOpenLocalScreens)
{
    TProgramFolder dir;
    // Stands before the window is made, so that requests of the start count too, not just those of
    // the menu lines. The last check of the test expects its host list to be empty.
    apptest::TNetworkGuard guard;
    auto f = menuStart();
    ASSERT_TRUE(f->PasswordOk);
    QString opened;
    // Takes the place of the real opener: the address is noted and success reported, so a wrong
    // attempt to open a page shows up in the last checks instead of in a browser.
    f->OpenURL = [&](const QString &U) {
        opened = U;
        return true;
    };
    // Help and style download need the site; backup and restore never do.
    struct Case {
        int line;
        bool offline;
        // Read only for rows that open the backup screen; in the offline rows the value is filler.
        TBackupType mode;
    };
    const Case cases[] = {
        {1, true, TBackupType::Backup},
        {7, true, TBackupType::Backup},
        {4, false, TBackupType::Backup},
        {5, false, TBackupType::Restore},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        menuTap(*f, c.line);
        ASSERT_TRUE(testutil::waitDetached(f->MenuFrame));
        if (c.offline) {
            // The box must be up by the time the menu has detached, and the main screen must not
            // have been hidden, because no other screen took its place.
            ASSERT_EQ(menuBox(*f), Translate(QStringLiteral("NoSite")));
            EXPECT_FALSE(f->IsHideMain());
            f->MessageBoxFrame->OkButtonClick();
            ASSERT_TRUE(testutil::waitDetached(f->MessageBoxFrame));
            EXPECT_TRUE(f->isVisible()) << "a message after the lock is no attempt";
        } else {
            ASSERT_NE(f->BackupFrame, nullptr);
            EXPECT_TRUE(f->BackupFrame->IsAttached());
            EXPECT_EQ(f->BackupFrame->BackupType, c.mode);
            EXPECT_TRUE(f->IsHideMain());
            EXPECT_TRUE(menuBox(*f).isEmpty());
            // The pointer is kept so that the check after closing can tell a frame that was merely
            // detached from one that was deleted or replaced by a new object.
            TBackupFrame *first = f->BackupFrame;
            f->BackupFrame->Close();
            ASSERT_TRUE(testutil::waitDetached(first));
            EXPECT_FALSE(f->IsHideMain());
            EXPECT_EQ(f->BackupFrame, first) << "kept for the next use";
        }
    }
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(guard.hosts().isEmpty()) << guard.hosts().join(QLatin1Char(' ')).toStdString();
}

TEST(AppMainMenu, ScreensNotBuiltInStayDisabled)
{
    TProgramFolder dir;
    auto f = menuStart();
    // The program's own options screen is set; without one the line is disabled.
    EXPECT_TRUE(bool(f->SysOpOpener));
    // Empties the opener before the menu is shown, because the line takes its enabled state from
    // it when the menu opens.
    f->SysOpOpener = nullptr;
    QListWidgetItem *op = menuLineOf(*f, 0);
    ASSERT_NE(op, nullptr);
    EXPECT_FALSE(op->flags() & Qt::ItemIsEnabled);
    QListWidget *lv = f->MenuFrame->MenuListView;
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, lv->visualItemRect(op).center());
    // Gives a tap that was wrongly accepted time to take effect; checking at once could miss it.
    menuSettle();
    EXPECT_FALSE(f->IsHideMain());
    f->MenuFrame->Close();
    ASSERT_TRUE(testutil::waitDetached(f->MenuFrame));

    // With an options screen the line opens it and hides the main screen.
    int shown = 0;
    f->SysOpOpener = [&] { ++shown; };
    // The item is fetched again through a fresh opening of the menu, since the state seen earlier
    // belonged to the menu without an opener.
    op = menuLineOf(*f, 0);
    EXPECT_TRUE(op->flags() & Qt::ItemIsEnabled);
    f->MenuFrame->Close();
    ASSERT_TRUE(testutil::waitDetached(f->MenuFrame));
    menuTap(*f, 0);
    ASSERT_TRUE(testutil::waitDetached(f->MenuFrame));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(f->IsHideMain());
    // The opener of this test only counts and builds no screen, so nothing else would report the
    // closing. The call brings the main screen back.
    f->SysOpFrameClose();
    EXPECT_FALSE(f->IsHideMain());
}

TEST(AppMainMenu, AboutPageWrittenAndShown)
{
    TProgramFolder dir;
    auto f = menuStart();
    menuTap(*f, 2);
    // The page may take a while to appear, so the test waits up to 30 seconds for the viewer
    // before it reads the file.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->HtmlViewFrame && f->HtmlViewFrame->IsAttached(); }, 30000));
    EXPECT_TRUE(f->IsHideMain());
    QFile file(TempPath + QStringLiteral("about.htm"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    // The caption is compared in its escaped form, as it has to stand in HTML text.
    EXPECT_TRUE(html.contains(f->CaptionLabel->text().toHtmlEscaped()));
    EXPECT_TRUE(html.contains(ImagePath + QStringLiteral("vad.css")));
    EXPECT_TRUE(html.contains(QStringLiteral("width=device-width,initial-scale=1")));
    EXPECT_TRUE(html.contains(QStringLiteral("<table")));
    EXPECT_TRUE(html.contains(QStringLiteral("src=\"VadMark.png\"")));
    // QImage is null both for a missing file and for one that cannot be decoded, so this one check
    // covers the existence and the content of the picture.
    EXPECT_FALSE(QImage(TempPath + QStringLiteral("VadMark.png")).isNull()) << "the mark lies beside the page";
    f->HtmlViewFrame->Close();
    EXPECT_FALSE(f->IsHideMain());
}

TEST(AppMainMenu, AboutTemplateFillsOnceAndConverts)
{
    TAboutValues v;
    // The scale comes out as a percentage with one decimal: 1.25 becomes 125.0%.
    v.HtmlViewScale = 1.25;
    v.FontFamily = QStringLiteral("Noto <Sans>");
    v.ImagePath = QStringLiteral("/img/");
    v.ThisYear = 2031;
    // The %1 here and the %2 in the system table are bait. Filling the template with one
    // QString::arg call after another would replace them with later values; the result must carry
    // both unchanged.
    v.Caption = QStringLiteral("Velmora %1 (L) v2.1.9");
    v.SysInfoHtml = QStringLiteral("<table><tr><td>100%2</td></tr></table>");
    // A tiny converter from Traditional to Simplified for a single word. The checks below look for
    // the new form and for the absence of the old one, so a passage that skipped the converter
    // would be noticed if it held that word.
    const QString html = AboutHtml(v, [](const QString &S) { return QString(S).replace(QStringLiteral("軟體"), QStringLiteral("软件")); });
    EXPECT_TRUE(html.contains(QStringLiteral("font-size: 125.0%;")));
    EXPECT_TRUE(html.contains(QStringLiteral("Noto &lt;Sans&gt;")));
    EXPECT_TRUE(html.contains(QStringLiteral("Velmora %1 (L) v2.1.9"))) << "values are not read as placeholders";
    EXPECT_TRUE(html.contains(QStringLiteral("100%2")));
    EXPECT_TRUE(html.contains(QStringLiteral("2024-2031")));
    EXPECT_TRUE(html.contains(QStringLiteral("软件")));
    EXPECT_FALSE(html.contains(QStringLiteral("軟體")));
}

TEST(AppMainMenu, OptionsCloseRetitlesRecomputesAndOffersRestart)
{
    TProgramFolder dir;
    auto f = menuStart();
    // This is the options object of the running program. Changing it between SysOpFrameShow and
    // SysOpFrameClose plays the part of a user who edits the options screen.
    TSysOp &op = *DidIriz1->SysOp;
    f->SysOpOpener = [] {};
    const int before = VadLang->LangID();
    // The next step flips the language with 1 - before, which turns 0 into 1 and 1 into 0; any
    // other start value would give a number that is not the other script.
    ASSERT_TRUE(before == 0 || before == 1);
    const QString oldCaption = f->CaptionLabel->text();

    // Traditional <-> Simplified: the window's texts change without a restart.
    f->SysOpFrameShow();
    op.LangID = 1 - before;
    f->SysOpFrameClose();
    EXPECT_EQ(VadLang->LangID(), 1 - before);
    // Just the program name is translated. The rest of the caption, from the first " (" on, is
    // carried over from the old one.
    EXPECT_EQ(f->CaptionLabel->text(),
              Translate(QStringLiteral("Velmora")) + oldCaption.mid(oldCaption.indexOf(QStringLiteral(" ("))));
    EXPECT_FALSE(f->MessageDlgFrame && f->MessageDlgFrame->IsAttached()) << "no restart for a script switch";

    // To English: the zone names are reloaded, the window's texts are left.
    ASSERT_NE(VadTimeZoneDic, nullptr);
    const QString zoneBefore = VadTimeZoneDic->DisplayName(QStringLiteral("Africa/Cairo"));
    const QString captionBefore = f->CaptionLabel->text();
    f->SysOpFrameShow();
    op.LangID = 3;
    f->SysOpFrameClose();
    EXPECT_EQ(VadLang->LangID(), 3);
    EXPECT_EQ(VadTimeZoneDic->DisplayName(QStringLiteral("Africa/Cairo")), QStringLiteral("Eastern European Standard Time"));
    EXPECT_NE(VadTimeZoneDic->DisplayName(QStringLiteral("Africa/Cairo")), zoneBefore);
    EXPECT_EQ(f->CaptionLabel->text(), captionBefore);

    // Switching the birthday reminder on recomputes the day-of-year column first.
    menuExec(QStringLiteral("UPDATE Bir SET iYearDays=0"));
    // The old value has to be 0 when the screen opens, because it is the change from 0 to 1 that
    // sets off the recomputing. All rows were set to day 0 just before, so a row that was passed
    // over would be counted below.
    op.BirRemind = 0;
    f->SysOpFrameShow();
    op.BirRemind = 1;
    f->SysOpFrameClose();
    EXPECT_EQ(menuScalar(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE iYearDays=0")), 0);
    EXPECT_TRUE(f->BirRemindTimer->isActive());

    // A change that needs a restart offers it once.
    f->SysOpFrameShow();
    op.RestartSoft = true;
    f->SysOpFrameClose();
    ASSERT_TRUE(f->MessageDlgFrame && f->MessageDlgFrame->IsAttached());
    EXPECT_EQ(f->MessageDlgFrame->Tag, 12);
    // The flag is cleared once the question is up, so closing the options again would not repeat
    // it. Tag 12 marks the restart question among the uses of this dialog frame.
    EXPECT_FALSE(op.RestartSoft);
    f->MessageDlgFrame->CancelButtonClick();
    EXPECT_TRUE(f->isVisible());
}

TEST(AppMainMenu, StyleScreenCloseGivesTheWindowBackAndAsksRestartAfterAnInstall)
{
    TProgramFolder dir;
    apptest::TFakeMakerHost maker;
    // URLData is shared by the whole test program, so the old entry is kept here and put back at
    // the end of the test.
    const QString oldList = URLData[udStyleList];
    URLData[udStyleList] = QStringLiteral("/styles.xml");
    maker.server.route(QStringLiteral("/"), 200, "ok");
    maker.server.route(QStringLiteral("/styles.xml"), 200,
                       "<StyleList><Style Name=\"Android\" Ver=\"1\" Size=\"2048\" File=\"Android.fsf\" PreviewURL=\"\" "
                       "URL=\"" + maker.server.url(QStringLiteral("/android.zip")).toUtf8() + "\"/></StyleList>");
    auto f = menuStart();
    // The start's update check asks the same host on a worker first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->UpdateChecksDone > 0; }, 30000));
    int restarts = 0;
    f->StartDetached = [&](const QString &, const QStringList &) {
        ++restarts;
        return true;
    };
    // What sits under the menu button's middle takes the tap: the window's own button.
    const auto menuButtonReachable = [&] {
        const QPoint mid = f->MenuButton->mapTo(f.get(), f->MenuButton->rect().center());
        QWidget *w = f->childAt(mid);
        return w == f->MenuButton || f->MenuButton->isAncestorOf(w);
    };
    const auto restartAsked = [&] {
        return f->MessageDlgFrame && f->MessageDlgFrame->IsAttached() && f->MessageDlgFrame->isVisible() &&
               f->MessageDlgFrame->Tag == 12;
    };
    // Cancel comes first and must ask nothing. The install round then runs in the same window,
    // which shows that the screen can be opened a second time.
    for (const bool install : {false, true}) {
        SCOPED_TRACE(install);
        menuTap(*f, 7);
        ASSERT_TRUE(testutil::waitDetached(f->MenuFrame));
        ASSERT_TRUE(menuBox(*f).isEmpty()) << menuBox(*f).toStdString();
        TStyleDownloadFrame *style = f->StyleDownloadFrame;
        ASSERT_NE(style, nullptr);
        ASSERT_TRUE(style->IsAttached());
        EXPECT_TRUE(f->IsHideMain());
        EXPECT_EQ(DidIriz1->NowDidIriz, 0);
        // The list arrives from the fake host after the screen is already open, so the buttons are
        // not pressed before its one style is in.
        ASSERT_TRUE(QTest::qWaitFor([&] { return style->StyleListView->count() == 1; }, 30000));
        QTest::mouseClick(install ? style->OkButton : style->CancelButton, Qt::LeftButton);
        ASSERT_TRUE(testutil::waitDetached(style));
        EXPECT_FALSE(style->IsAttached());
        EXPECT_FALSE(style->isVisible());
        EXPECT_FALSE(f->IsHideMain());
        EXPECT_EQ(restartAsked(), install);
        if (install) {
            EXPECT_EQ(DidIriz1->SysOp->StyleFile, QStringLiteral("Android.fsf"));
            QTest::mouseClick(f->MessageDlgFrame->CancelButton, Qt::LeftButton);
            ASSERT_TRUE(testutil::waitDetached(f->MessageDlgFrame));
            EXPECT_FALSE(restartAsked());
        }
        EXPECT_TRUE(menuButtonReachable());
        // A real click goes through the window's hit testing, so it also proves that the button
        // still answers after the style screen is gone.
        QTest::mouseClick(f->MenuButton, Qt::LeftButton);
        EXPECT_TRUE(f->MenuFrame && f->MenuFrame->IsAttached());
        f->MenuFrame->Close();
        ASSERT_TRUE(testutil::waitDetached(f->MenuFrame));
    }
    EXPECT_EQ(restarts, 0);
    EXPECT_TRUE(f->isVisible());
    URLData[udStyleList] = oldList;
}

// The ≡ menu opened with a click on the button in a window 1024 wide, at both
// ends of the text sizes: the whole callout stays inside the window, its arrow
// on the button.
TEST(AppMainMenu, MenuStaysInsideTheWindow)
{
    for (const float scale : {1.0f, 1.3f}) {
        SCOPED_TRACE(scale);
        TProgramFolder dir;
        {
            // The scale must be in the options file before the window is made, since the window
            // reads it at its start.
            TSysOp op;
            op.FontScale = scale;
            op.SaveToFile(TSysOp::SysOpSectPathFile(0));
        }
        auto f = menuStart();
        f->resize(1024, 768);
        // A window system may apply a resize later, and the positions measured below hold only at
        // the final size.
        ASSERT_TRUE(testutil::waitFor([&f] { return f->size() == QSize(1024, 768); }));
        ASSERT_TRUE(f->MenuButton->isVisible());
        QTest::mouseClick(f->MenuButton, Qt::LeftButton);
        ASSERT_TRUE(f->MenuFrame && f->MenuFrame->IsAttached());
        const TCalloutRectangle *callout = f->MenuFrame->MenuCalloutRectangle;
        const QRect box(callout->mapTo(f.get(), QPoint(0, 0)), callout->size());
        EXPECT_TRUE(f->rect().contains(box))
            << "callout " << box.x() << ',' << box.y() << ' ' << box.width() << 'x' << box.height();
        // The cast cuts the fraction off. Scale 1.0 asks for at least 180 pixels, scale 1.3 for
        // 233, because 180 times the float 1.3 falls just short of 234.
        EXPECT_GE(box.width(), int(180 * scale)) << "the callout keeps its width";
        // An offset of 0 means an arrow in the middle of the box: at x 800 and width 200 it points
        // at 900. Any other offset is the arrow's left edge, so half the arrow's width is added.
        const double arrow = box.x() + (callout->CalloutOffset == 0 ? box.width() / 2.0
                                                                    : callout->CalloutOffset + callout->CalloutWidth / 2);
        const double button = f->MenuButton->mapTo(f.get(), f->MenuButton->rect().center()).x();
        EXPECT_NEAR(arrow, button, 1.5) << "the arrow points at the button";
        f->MenuFrame->Close();
        ASSERT_TRUE(testutil::waitDetached(f->MenuFrame));
        // The window goes before the font globals are set back. They outlive it, and without the
        // reset the next round or test would start with the enlarged text.
        f.reset();
        GlobeStyleFontScale = 1.0f;
        GlobeStyleFontFamily.clear();
        GlobelFontScale = 1.0f;
    }
}
