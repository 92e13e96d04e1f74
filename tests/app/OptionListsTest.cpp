// The drop-down lists of the options screen, opened from the main menu as a
// user does: each opens inside the window with its rows painted there, Escape
// closes the list alone and keeps what was chosen, and the screen still closes
// as before.
#include "KeyWalk.h"
#include "ShellTestEnv.h"

#include "app/MainForm.h"
#include "app/SysOpFrame.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "ui/MessageBoxFrame.h"

#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <memory>

namespace {

// A start over options saved with a style and a text size (1.0 or 1.3), in
// the window of the reports: 1024 wide.
std::unique_ptr<TMainForm> olStart(const char *Style, float Scale)
{
    auto f = keywalk::start(Style, Scale);
    f->resize(1024, 768);
    EXPECT_TRUE(testutil::waitFor([&f] { return f->size() == QSize(1024, 768); }));
    return f;
}

void olTapRow(TSysOpFrame &S, const QString &Key)
{
    TOpItem *it = S.Item(Key);
    ASSERT_NE(it, nullptr) << Key.toStdString();
    keywalk::clickRow(S.OpListView, it->ListViewItem_);
}

// The list shown for the screen's drop-down, wherever it lives; null when none is up.
QAbstractItemView *olOpenList(TSysOpFrame &S)
{
    const auto widgets = QApplication::allWidgets();
    for (QWidget *w : widgets)
        if (auto *v = qobject_cast<QAbstractItemView *>(w); v && v->isVisible() && v->model() == S.OpCB->model())
            return v;
    return nullptr;
}

QRect olGlobalRect(const QWidget *W)
{
    return QRect(W->mapToGlobal(QPoint(0, 0)), W->size());
}

// The open list lies inside the window and the window shows its rows: what the
// window paints there is the list, and each row's text stands out from its ground.
void olExpectListInWindow(TMainForm &F, QAbstractItemView *List)
{
    const QRect win = olGlobalRect(&F);
    const QRect list = olGlobalRect(List);
    EXPECT_TRUE(win.contains(list)) << "window " << win.x() << ',' << win.y() << ' ' << win.width() << 'x'
                                    << win.height() << ", list " << list.x() << ',' << list.y() << ' '
                                    << list.width() << 'x' << list.height();
    const QImage own = List->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage shown =
        F.grab(QRect(F.mapFromGlobal(list.topLeft()), list.size())).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(own.size(), shown.size());
    int same = 0;
    for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x)
            same += own.pixel(x, y) == shown.pixel(x, y);
    EXPECT_GT(same, own.width() * own.height() * 95 / 100) << "the window does not show the list";
    const int rows = List->model()->rowCount(List->rootIndex());
    ASSERT_GT(rows, 0);
    for (int r = 0; r < rows; ++r) {
        SCOPED_TRACE(r);
        const QModelIndex i = List->model()->index(r, 0, List->rootIndex());
        List->scrollTo(i);
        const QImage img = List->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect row = List->visualRect(i).translated(List->viewport()->mapTo(List, QPoint(0, 0))) & img.rect();
        ASSERT_FALSE(row.isEmpty());
        const QRgb ground = img.pixel(row.right() - 1, row.top() + 1);
        int ink = 0;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x <= row.right(); ++x)
                ink += img.pixel(x, y) != ground;
        EXPECT_GT(ink, 20) << "row without its text";
        EXPECT_NE(ground, qRgb(0, 0, 0)) << "a black block";
    }
}

} // namespace

TEST(OptionLists, OpenInsideTheWindowAndEscapeClosesOnlyTheList)
{
    for (const keywalk::TLookCase &c : keywalk::LookCases) {
        SCOPED_TRACE(c.Name);
        apptest::TProgramFolder dir;
        auto f = olStart(c.Style, c.Scale);
        ASSERT_EQ(f->width(), 1024);
        keywalk::openOptions(*f);
        if (testing::Test::HasFatalFailure())
            return;
        TSysOpFrame &s = *f->SysOpFrame;

        // A text size picked from its list: the list goes, the row shows it.
        olTapRow(s, QStringLiteral("FontScale"));
        QAbstractItemView *list = olOpenList(s);
        ASSERT_NE(list, nullptr);
        olExpectListInWindow(*f, list);
        const int pick = c.Scale > 1.1f ? 1 : 3;
        const QModelIndex choice = list->model()->index(pick, 0, list->rootIndex());
        list->scrollTo(choice);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(choice).center());
        ASSERT_TRUE(testutil::waitFor([&] { return !olOpenList(s); }));
        const TOpItem *size = s.Item(QStringLiteral("FontScale"));
        EXPECT_EQ(size->ListViewItem_->text(TSysOpFrame::ColDetail), size->Items[pick]);

        // The language list, closed with Escape: the screen stays, with the size kept.
        olTapRow(s, QStringLiteral("LangID"));
        list = olOpenList(s);
        ASSERT_NE(list, nullptr);
        olExpectListInWindow(*f, list);
        keywalk::key(*f, Qt::Key_Escape);
        ASSERT_TRUE(testutil::letFrameTimersRun());
        EXPECT_EQ(olOpenList(s), nullptr);
        EXPECT_TRUE(s.IsAttached() && s.isVisible()) << "Escape closed the whole screen";
        EXPECT_FALSE(s.MessageDlgFrame && s.MessageDlgFrame->IsAttached()) << "a question for an open list";
        EXPECT_EQ(size->ListViewItem_->text(TSysOpFrame::ColDetail), size->Items[pick]);

        // The screen then closes as before: ✓ writes the size.
        QTest::mouseClick(s.OkButton, Qt::LeftButton);
        ASSERT_TRUE(testutil::waitDetached(f->SysOpFrame));
        EXPECT_FLOAT_EQ(DidIriz1->SysOp->FontScale, 1.0f + 0.1f * float(pick));
        f.reset();
        keywalk::resetTextSize();
    }
}

TEST(OptionLists, EscapeWithNoListOpenStillClosesTheScreen)
{
    apptest::TProgramFolder dir;
    auto f = olStart("Android.fsf", 1.0f);
    keywalk::openOptions(*f);
    ASSERT_FALSE(HasFatalFailure());
    TSysOpFrame &s = *f->SysOpFrame;
    // A list opened and closed again leaves the screen's keys as they were.
    olTapRow(s, QStringLiteral("LangID"));
    ASSERT_NE(olOpenList(s), nullptr);
    keywalk::key(*f, Qt::Key_Escape);
    ASSERT_TRUE(testutil::letFrameTimersRun());
    EXPECT_EQ(olOpenList(s), nullptr);
    EXPECT_TRUE(s.IsAttached() && s.isVisible());
    keywalk::key(*f, Qt::Key_Escape);
    ASSERT_TRUE(testutil::waitDetached(f->SysOpFrame));
    EXPECT_EQ(s.ModalResult, mrCancel);
    EXPECT_FALSE(f->IsHideMain());
    f.reset();
    keywalk::resetTextSize();
}
