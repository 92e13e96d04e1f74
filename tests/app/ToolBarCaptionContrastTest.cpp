// The texts of the tool bars as drawn in each shipped style: the main title, the
// records screens of modules 18 and 19, the person editor's 新增生日, the
// options' 參數, the backup screen's 完整備份, the script list's 解析項目 and
// the report viewer's caption and 比例 stand out from the bar under them by
// 4.5:1 (WCAG 2). Each screen is opened as a user opens it.
#include "Contrast.h"
#include "ShellTestEnv.h"
#include "app/BackupFrame.h"
#include "app/BirDB.h"
#include "app/BirFrame.h"
#include "app/BirFrameShow.h"
#include "app/MainForm.h"
#include "app/SysOpFrame.h"
#include "core/Soft.h"
#include "foundation/Lang.h"
#include "script/catalogue/ProgListFrame.h"
#include "ui/HtmlViewFrame.h"
#include "ui/MenuFrame.h"

#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <functional>
#include <memory>
#include <sstream>

namespace toolbarcaption {

using apptest::contrast;

// The mask drops the alpha byte that a QRgb carries in its top bits: 0xFFC0A080 prints as #c0a080.
std::string hexOf(QRgb C)
{
    std::ostringstream s;
    s << '#' << std::hex << (C & 0xFFFFFF);
    return s.str();
}

// R is in the main window's coordinates. Both shots of a text go through the same opaque 32-bit
// format, so their pixels can be compared one by one.
QImage shotOf(TMainForm &F, const QRect &R)
{
    return F.grab(R).toImage().convertToFormat(QImage::Format_RGB32);
}

// The click goes to the window, not to W, so Qt hands it to whatever lies on top at that point, as
// with a real finger. A failed ASSERT here leaves only this helper; the caller runs on.
void tap(TMainForm &F, const QWidget *W)
{
    ASSERT_TRUE(W && W->isVisible());
    QTest::mouseClick(F.windowHandle(), Qt::LeftButton, {}, W->mapTo(&F, W->rect().center()));
}

void tapRow(TMainForm &F, QListWidget *List, int Row)
{
    ASSERT_TRUE(testutil::waitLaidOut(List));
    ASSERT_LT(Row, List->count());
    // Scroll before reading the row's rectangle: visualItemRect is relative to the viewport and
    // changes with the scroll position, so a rectangle taken earlier would send the click to
    // another row.
    List->scrollToItem(List->item(Row));
    QTest::mouseClick(F.windowHandle(), Qt::LeftButton, {},
                      List->viewport()->mapTo(&F, List->visualItemRect(List->item(Row)).center()));
}

// Exact match on the text shown, so callers pass the translated text. The first of equal rows
// wins; -1 means no such row.
int rowOf(QListWidget *List, const QString &Text)
{
    for (int i = 0; i < List->count(); ++i)
        if (List->item(i)->text() == Text)
            return i;
    return -1;
}

// Every text of the bar: drawn with and without it, over the main window.
void expectBarReadable(TMainForm &F, QWidget *Bar, const std::string &Screen)
{
    ASSERT_TRUE(Bar && Bar->isVisible()) << Screen << ": no tool bar";
    ASSERT_TRUE(testutil::waitLaidOut(Bar));
    int read = 0;
    for (QLabel *l : Bar->findChildren<QLabel *>()) {
        // Hidden or empty labels draw nothing to measure and are not counted in read.
        if (!l->isVisible() || l->text().isEmpty())
            continue;
        const std::string what = Screen + "'s " + l->text().toStdString();
        // The rectangle is fixed before the text is cleared, so both shots cover the same pixels
        // even if the label's own size follows its text.
        const QRect r(l->mapTo(&F, QPoint(0, 0)), l->size());
        const QImage with = shotOf(F, r);
        const QString text = l->text();
        // With the text gone, the second shot holds the bare bar; what differs between the two is
        // the ink. The text is put back before anything is checked, so the screen goes on
        // unchanged.
        l->setText(QString());
        const QImage without = shotOf(F, r);
        l->setText(text);
        const apptest::InkLook ink = apptest::inkLook(with, without);
        ++read;
        EXPECT_GE(ink.Worst, apptest::ReadableContrast)
            << what << " in " << hexOf(ink.Text) << " on " << hexOf(apptest::dominant(without, without.rect()));
    }
    // Without this count a bar whose labels are all hidden or empty would pass with nothing
    // measured.
    EXPECT_GT(read, 0) << Screen << ": no text on the bar";
}

struct Screen {
    // Name goes into the failure trace. Open may return null when a step fails, and the test stops
    // there.
    const char *Name;
    // Opens the screen from the main window and returns its tool bar.
    std::function<QWidget *(TMainForm &)> Open;
    // Back to the main window.
    std::function<void(TMainForm &)> Close;
};

// The bar the frame's caption lies on.
QWidget *barOf(TVadFrame *Frame)
{
    return Frame && Frame->CaptionLabel ? Frame->CaptionLabel->parentWidget() : nullptr;
}

// The records screen of the module in row Row of the module list.
QWidget *openModule(TMainForm &F, int Row)
{
    // Rows count from 0: the table below passes 1 for module 18 and 2 for module 19.
    tapRow(F, F.SoftListView, Row);
    // The lambda reads F.BirDBFrame afresh at each poll, so a frame set only after the tap is
    // still found. EXPECT is used because gtest's ASSERT cannot return from a function with a
    // result.
    EXPECT_TRUE(testutil::waitFor([&F] { return F.BirDBFrame && F.BirDBFrame->IsAttached(); }));
    EXPECT_TRUE(F.BirDBFrame && testutil::waitLaidOut(F.BirDBFrame));
    return F.BirDBFrame ? barOf(F.BirDBFrame) : nullptr;
}

void closeRecords(TMainForm &F)
{
    tap(F, F.BirDBFrame->CancelButton);
    ASSERT_TRUE(testutil::waitDetached(F.BirDBFrame));
}

// A line of the main menu.
void mainMenu(TMainForm &F, const char *Key)
{
    tap(F, F.MenuButton);
    // Checked without waiting: the menu has to be attached by the time the tap returns.
    ASSERT_TRUE(F.MenuFrame && F.MenuFrame->IsAttached());
    QListWidget *lv = F.MenuFrame->MenuListView;
    // The key is translated first, because the list is searched by the text it shows in the
    // current language.
    const int row = rowOf(lv, Translate(QLatin1String(Key)));
    ASSERT_GE(row, 0) << Key;
    tapRow(F, lv, row);
}

// The entries run in this order on one main window, so each Close must leave that window ready for
// the taps of the next Open.
const Screen Screens[] = {
    {"main window", [](TMainForm &F) { return F.TopToolBar; }, [](TMainForm &) {}},
    {"records of module 18", [](TMainForm &F) { return openModule(F, 1); }, closeRecords},
    {"records of module 19", [](TMainForm &F) { return openModule(F, 2); }, closeRecords},
    {"person editor, adding",
     [](TMainForm &F) -> QWidget * {
         openModule(F, 1);
         TBirDBFrame *b = F.BirDBFrame;
         tap(F, b->BirMenuButton);
         EXPECT_TRUE(b->MenuFrame && b->MenuFrame->IsAttached());
         if (!b->MenuFrame)
             return nullptr;
         QListWidget *lv = b->MenuFrame->MenuListView;
         tapRow(F, lv, rowOf(lv, Translate(QStringLiteral("MenuBirAdd"))));
         TBirFrame *e = b->BirFrameShow ? b->BirFrameShow->BirFrame : nullptr;
         EXPECT_TRUE(e && testutil::waitFor([e] { return e->IsAttached(); }));
         // The caption tells that the editor was opened to add a person, not to edit one.
         EXPECT_TRUE(e && e->CaptionLabel->text() == Translate(QStringLiteral("BirAdd")));
         return e ? barOf(e) : nullptr;
     },
     [](TMainForm &F) {
         TBirFrame *e = F.BirDBFrame->BirFrameShow->BirFrame;
         // The editor lies over the records screen, so it goes first; only then can a tap reach
         // the records screen's own cancel button.
         tap(F, e->CancelButton);
         ASSERT_TRUE(testutil::waitDetached(e));
         closeRecords(F);
     }},
    {"options",
     [](TMainForm &F) -> QWidget * {
         mainMenu(F, "MenuOp");
         EXPECT_TRUE(testutil::waitFor([&F] { return F.SysOpFrame && F.SysOpFrame->IsAttached(); }));
         return F.SysOpFrame ? barOf(F.SysOpFrame) : nullptr;
     },
     [](TMainForm &F) {
         tap(F, F.SysOpFrame->CancelButton);
         ASSERT_TRUE(testutil::waitDetached(F.SysOpFrame));
     }},
    {"backup",
     [](TMainForm &F) -> QWidget * {
         mainMenu(F, "MenuBackup");
         EXPECT_TRUE(testutil::waitFor([&F] { return F.BackupFrame && F.BackupFrame->IsAttached(); }));
         return F.BackupFrame ? barOf(F.BackupFrame) : nullptr;
     },
     [](TMainForm &F) {
         tap(F, F.BackupFrame->CancelButton);
         ASSERT_TRUE(testutil::waitDetached(F.BackupFrame));
     }},
    {"script list",
     [](TMainForm &F) -> QWidget * {
         // 復選, 全選, 功能, the first line: the list of pair reports.
         openModule(F, 1);
         TBirDBFrame *b = F.BirDBFrame;
         // A pair report needs two records, so the list must hold at least two before all are
         // selected.
         EXPECT_GE(b->BirListView->count(), 2);
         // The order matters: selection mode first, then select all, then the menu that acts on
         // the selection.
         tap(F, b->BirSelFuncSB);
         tap(F, b->BirSelAllSB);
         tap(F, b->BirSelMenuButton);
         EXPECT_TRUE(b->MenuFrame && b->MenuFrame->IsAttached());
         if (!b->MenuFrame)
             return nullptr;
         tapRow(F, b->MenuFrame->MenuListView, 0);
         EXPECT_TRUE(testutil::waitFor([b] { return b->ProgListFrame && b->ProgListFrame->IsAttached(); }));
         return b->ProgListFrame ? barOf(b->ProgListFrame) : nullptr;
     },
     [](TMainForm &F) {
         TProgListFrame *p = F.BirDBFrame->ProgListFrame;
         tap(F, p->CancelButton);
         ASSERT_TRUE(testutil::waitDetached(p));
         closeRecords(F);
     }},
    {"report viewer",
     [](TMainForm &F) -> QWidget * {
         mainMenu(F, "MenuAbout");
         // This screen gets its own limit of 30000 ms, or 30 seconds, to appear.
         EXPECT_TRUE(QTest::qWaitFor([&F] { return F.HtmlViewFrame && F.HtmlViewFrame->IsAttached(); }, 30000));
         return F.HtmlViewFrame ? F.HtmlViewFrame->TopToolBar : nullptr;
     },
     [](TMainForm &F) {
         THtmlViewFrame *v = F.HtmlViewFrame;
         // Closed by a call rather than a tap, and waited for by visibility, since this frame is
         // hidden and not detached.
         v->Close();
         // The viewer stays over the window, hidden, for the next report.
         ASSERT_TRUE(testutil::waitFor([v] { return !v->isVisible(); }));
     }},
};

TEST(ToolBarCaptionContrast, EveryToolBarsTextReadsInBothStyles)
{
    for (const char *style : {"AndroidDiamondWood.fsf", "Android.fsf"}) {
        SCOPED_TRACE(style);
        // Each style starts in a folder of its own. Declared before the form, the folder outlives
        // it, as locals are destroyed in reverse order.
        apptest::TProgramFolder dir;
        std::unique_ptr<TMainForm> f;
        // A fatal failure inside a helper ends only the helper; this wrapper ends the test as
        // well, before the form is used.
        ASSERT_NO_FATAL_FAILURE(apptest::startInStyle(style, f));
        for (const Screen &s : Screens) {
            SCOPED_TRACE(s.Name);
            QWidget *bar = s.Open(*f);
            ASSERT_NE(bar, nullptr);
            // Not wrapped, so a bar that fails still gets its screen closed and the remaining
            // screens are measured too.
            expectBarReadable(*f, bar, s.Name);
            ASSERT_NO_FATAL_FAILURE(s.Close(*f));
            // Pending frame timers run out here, before the next screen is opened.
            ASSERT_TRUE(testutil::letFrameTimersRun());
        }
    }
}

} // namespace toolbarcaption
