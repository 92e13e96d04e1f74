// Words that say what is true: the About page names what this edition holds,
// and with no web site configured (no maker's host, as shipped) the entries
// that need one say that none is set up, not that the network failed.
#include "ShellTestEnv.h"
#include "foundation/ProgramFolderPaths.h"

#include "almanac/dates/LLFrame.h"
#include "app/MainForm.h"
#include "app/SysOpFrame.h"
#include "core/Soft.h"
#include "core/SoftConsts.h"
#include "foundation/Consts.h"
#include "ui/HtmlViewFrame.h"
#include "ui/MenuFrame.h"
#include "ui/MessageBoxFrame.h"
#include "ui/Toast.h"

#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QPushButton>

#include <functional>
#include <memory>

namespace {

// Calls the first-run step directly instead of waiting for its timer, so the window is past it
// when the caller gets it. The checks here are EXPECT because a fatal gtest assertion needs a
// function returning void.
std::unique_ptr<TMainForm> nsStart()
{
    auto f = std::make_unique<TMainForm>();
    f->show();
    EXPECT_TRUE(testutil::waitExposed(f.get()));
    f->FirstRunTimerTimer();
    return f;
}

// Line is the zero-based row in the menu; this file uses 0 for the options, 1 for help, 2 for the
// About page and 7 for the style download. It returns once the menu is detached, so what the entry
// opened can be looked at straight away. A failed ASSERT ends only this helper, not the test
// calling it.
void nsMenuTap(TMainForm &F, int Line)
{
    QTest::mouseClick(F.MenuButton, Qt::LeftButton);
    ASSERT_TRUE(F.MenuFrame && F.MenuFrame->IsAttached());
    QListWidget *l = F.MenuFrame->MenuListView;
    // Pending events run first so that the list is laid out before the row's rectangle is asked
    // for.
    QCoreApplication::processEvents();
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(Line)).center());
    ASSERT_TRUE(testutil::waitDetached(F.MenuFrame));
}

// Empty when no box is on screen, which the callers' comparison with a message then reports as a
// failure.
QString nsMenuBox(TMainForm &F)
{
    return F.MessageBoxFrame && F.MessageBoxFrame->IsAttached() && F.MessageBoxFrame->isVisible()
               ? F.MessageBoxFrame->CaptionLabel->text()
               : QString();
}

// The texts of the toasts on screen, oldest first.
QStringList nsToasts()
{
    // Toasts are found by their container's object name; the text is read from the accessible name
    // of the widgets inside, and those without one are skipped.
    QStringList out;
    for (QWidget *w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String("ToastMainLayout"))
            for (QWidget *box : w->findChildren<QWidget *>())
                if (!box->accessibleName().isEmpty())
                    out << box->accessibleName();
    return out;
}

} // namespace

TEST(NoSite, AboutPageNamesTheModulesOfThisEdition)
{
    // Declared before the window so that it is destroyed after it; the window must not outlive the
    // folder it runs on.
    apptest::TProgramFolder dir;
    auto f = nsStart();
    nsMenuTap(*f, 2);
    ASSERT_TRUE(testutil::waitFor([&] { return f->HtmlViewFrame && f->HtmlViewFrame->IsAttached(); }));
    // The page's text is read from the file in TempPath, not from the viewer, hence the wait above
    // for the viewer to be attached.
    QFile file(TempPath + QStringLiteral("about.htm"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    // The list shows the star chart and the constellation analysis: the page names them.
    QStringList rows;
    // The rows are gathered so that each name is checked on both sides: a module must be in the
    // list as well as on the page.
    for (int i = 0; i < f->SoftListView->count(); ++i)
        rows << f->SoftListView->item(i)->text();
    for (const QString &name : {DidIrizNameStr[18], DidIrizNameStr[19]}) {
        EXPECT_TRUE(rows.contains(name)) << name.toStdString();
        EXPECT_TRUE(html.contains(name)) << name.toStdString();
    }
    // No module this edition does not show.
    for (const char *absent : {"八字", "紫微", "占卜", "風水", "风水"})
        EXPECT_FALSE(html.contains(QString::fromUtf8(absent))) << absent;
    f->HtmlViewFrame->Close();
}

TEST(NoSite, EntriesNeedingASiteSayNoneIsSetUp)
{
    apptest::TProgramFolder dir;
    // Set up before the window, so that hosts asked for during the start count too.
    apptest::TNetworkGuard guard;
    ASSERT_FALSE(MakerHostConfigured()) << "as shipped: no maker's host";
    auto f = nsStart();
    struct TEntry {
        const char *Name;
        // Carries out the entry as a user would and returns the message it showed, or an empty
        // string when it showed none.
        std::function<QString()> Said;
    };
    const QList<TEntry> entries{
        {"help", [&] {
             nsMenuTap(*f, 1);
             // Read before OK is clicked, since nsMenuBox() gives nothing once the box is gone.
             const QString said = nsMenuBox(*f);
             if (f->MessageBoxFrame)
                 f->MessageBoxFrame->OkButtonClick();
             EXPECT_TRUE(testutil::waitDetached(f->MessageBoxFrame));
             return said;
         }},
        {"style download", [&] {
             nsMenuTap(*f, 7);
             const QString said = nsMenuBox(*f);
             if (f->MessageBoxFrame)
                 f->MessageBoxFrame->OkButtonClick();
             EXPECT_TRUE(testutil::waitDetached(f->MessageBoxFrame));
             return said;
         }},
        {"place lookup", [&] {
             // Options, the default place row, the lookup of a place by its name.
             nsMenuTap(*f, 0);
             EXPECT_TRUE(f->SysOpFrame && f->SysOpFrame->IsAttached());
             // The lambda returns a value, so ASSERT cannot be used in it; each null is reported
             // by EXPECT and then left by hand with an empty answer.
             if (!f->SysOpFrame)
                 return QString();
             TOpItem *row = f->SysOpFrame->Item(QStringLiteral("GlobeVadTimeZone"));
             EXPECT_NE(row, nullptr);
             if (!row)
                 return QString();
             QTreeWidget *l = f->SysOpFrame->OpListView;
             // The row may lie below the visible part of the list, where a click at its rectangle
             // would miss the viewport.
             l->scrollToItem(row->ListViewItem_);
             QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(row->ListViewItem_).center());
             TLLFrame *place = nullptr;
             for (QWidget *w : f->findChildren<QWidget *>(QStringLiteral("LLFrame")))
                 if (w->isVisible())
                     place = dynamic_cast<TLLFrame *>(w);
             EXPECT_NE(place, nullptr);
             if (!place)
                 return QString();
             place->ToponymEdit->setText(QStringLiteral("東京"));
             // Toasts from earlier steps may still be showing, so only a growing count is taken as
             // an answer: from one toast to two returns the last text, from one to one returns an
             // empty string.
             const QStringList before = nsToasts();
             QTest::mouseClick(place->NetTimeZoneButton, Qt::LeftButton);
             const QStringList after = nsToasts();
             return after.size() > before.size() ? after.last() : QString();
         }},
    };
    for (const TEntry &e : entries) {
        SCOPED_TRACE(e.Name);
        const QString said = e.Said();
        EXPECT_EQ(said, Translate(QStringLiteral("NoSite"))) << said.toStdString();
        // Should the translation itself be empty, a silent entry would pass the comparison above;
        // this check catches that.
        EXPECT_FALSE(said.isEmpty());
        EXPECT_NE(said, Translate(QStringLiteral("IsOnline")));
    }
    // The entries must give their answer without trying the network at all.
    EXPECT_TRUE(guard.hosts().isEmpty()) << guard.hosts().join(u' ').toStdString();
}
