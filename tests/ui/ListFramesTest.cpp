/*
 * Drives the list, tree, star, hidden-stem and progress frames as a user would and checks what
 * they hand back. Each test shows a frame on a plain host in a real window, with a handler that
 * counts closings, then clicks or sends keys and reads ModalResult and the frame's own result. The
 * same frame object is often shown again, so the tests also pin down what a new showing resets and
 * what it keeps. The host and the keyboard flag are global state, which the fixture sets before
 * each test.
 */
#include "foundation/Lang.h"
#include "foundation/VadFormat.h"
#include "ui/DgHideFrame.h"
#include "ui/List2Frame.h"
#include "ui/ListViewFrame.h"
#include "ui/ProgressFrame.h"
#include "ui/TreeFrame.h"
#include "ui/UiSettings.h"
#include "ui/VirtualKeyboard.h"
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {
// Gives each test its own window and host. A frame local to a test body is destroyed before
// TearDown clears FrameHost_, so it still has its host while it goes.
struct ListHost : ::testing::Test {
    std::unique_ptr<QWidget> window;
    // Declared after window, so it is destroyed first, while the widget it was built on still
    // exists.
    std::unique_ptr<TPlainFrameHost> host;
    // Closings counted by onClose(), over all showings in a test.
    int closed = 0;
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(640, 960);
        window->show();
        host = std::make_unique<TPlainFrameHost>(window.get());
        FrameHost_ = host.get();
        // A global that outlives the test, so it is put into a known state here.
        VKHandler->IsKeyboardShow = false;
    }
    void TearDown() override { FrameHost_ = nullptr; }
    TVadFrame::TNotify onClose()
    {
        return [this](TVadFrame *) { ++closed; };
    }
};

// Toasts laid over a widget.
int toastsOn(QWidget *W)
{
    // The search goes through all levels below W and counts hidden toasts too.
    return int(W->findChildren<QWidget *>(QStringLiteral("ToastMainLayout")).size());
}

// Three items, so the selection lists below have three entries.
const QStringList kItems = {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")};
}

TEST_F(ListHost, ListSingleChoiceAndNothingChosen)
{
    TListViewFrame f;
    f.InitList(kItems, {}, QString(), false);
    f.ShowFrame(QStringLiteral("選擇"), onClose(), 0xFFFFFF00, 0, 0, QString(), false);
    EXPECT_TRUE(f.OkButton->isVisible());
    EXPECT_FALSE(f.SelToolBar->isVisible());
    // Both sizes were given as 0, which leads to Margin; 300 by 300 leads to RatioMax1 in a later
    // test.
    EXPECT_EQ(f.FrameShowData.ShowType, TFrameShowType::Margin);
    // Nothing selected: index 0, SelList false with the toast.
    EXPECT_EQ(f.SelItemIndex(), 0);
    // SelList fills one entry per item even when it returns false. Its result is the way to tell
    // "nothing chosen" from "first item chosen", as SelItemIndex gives 0 for both.
    QList<bool> sel;
    EXPECT_FALSE(f.SelList(sel));
    EXPECT_EQ(sel, QList<bool>({false, false, false}));
    EXPECT_EQ(toastsOn(&f), 1);
    f.ListView1->setCurrentRow(2);
    EXPECT_EQ(f.SelItemIndex(), 2);
    EXPECT_TRUE(f.SelList(sel));
    EXPECT_EQ(sel, QList<bool>({false, false, true}));
    EXPECT_EQ(toastsOn(&f), 1); // no new toast
}

TEST_F(ListHost, ListMultipleChoiceChecksAndSelectAll)
{
    TListViewFrame f;
    f.InitList(kItems, {false, true, false}, QString(), true);
    f.ShowFrame(QString(), onClose(), 0, 0, 0, QStringLiteral("MultiHint"), false);
    EXPECT_TRUE(f.SelToolBar->isVisible());
    EXPECT_TRUE(f.SelLayout->isVisible());
    EXPECT_EQ(f.ListView1->item(1)->checkState(), Qt::Checked);
    QList<bool> sel;
    EXPECT_TRUE(f.SelList(sel));
    EXPECT_EQ(sel, QList<bool>({false, true, false}));
    // A selection does not count while multiple choice is on.
    f.SelAllButtonClick(false);
    f.ListView1->setCurrentRow(0);
    EXPECT_FALSE(f.SelList(sel));
    EXPECT_EQ(toastsOn(&f), 1);
    QTest::mouseClick(f.SelAllButton, Qt::LeftButton);
    EXPECT_TRUE(f.SelList(sel));
    EXPECT_EQ(sel, QList<bool>({true, true, true}));
    // Switching off hides the boxes but keeps the checks for the next switch-on;
    // switching on toasts the hint.
    f.EditSwitch->setChecked(false);
    // An invalid value, not Unchecked, is what makes Qt draw no box. The check itself must
    // therefore be kept elsewhere while the switch is off.
    EXPECT_FALSE(f.ListView1->item(0)->data(Qt::CheckStateRole).isValid());
    EXPECT_FALSE(f.SelLayout->isVisible());
    f.EditSwitch->setChecked(true);
    EXPECT_EQ(f.ListView1->item(2)->checkState(), Qt::Checked);
    EXPECT_EQ(toastsOn(&f), 2);
    // Checks given with the wrong count are ignored.
    f.InitList(kItems, {true}, QString(), true);
    // One check for three items: the whole list is dropped, so even item 0, for which true was
    // given, stays unchecked.
    EXPECT_FALSE(f.ItemChecked(0));
}

TEST_F(ListHost, ListTapConfirmsWithSelItemOkAndKeepsTheGivenSize)
{
    TListViewFrame f;
    f.InitList(kItems, {}, QStringLiteral("…"), false);
    f.ShowFrame(QString(), onClose(), 0, 300, 300, QString(), true);
    EXPECT_FALSE(f.OkButton->isVisible());
    // The caption keeps a right margin as wide as the hidden OK button; once the button shows, the
    // margin is 0.
    EXPECT_EQ(f.CaptionLabel->contentsMargins().right(), f.OkButton->width());
    EXPECT_EQ(f.FrameShowData.ShowType, TFrameShowType::RatioMax1);
    QListWidgetItem *item = f.ListView1->item(1);
    // The point lies just inside the row's corner, so the tap lands on the row and not on its
    // button. MenuButtonDown tells the two apart.
    QTest::mouseClick(f.ListView1->viewport(), Qt::LeftButton, {}, f.ListView1->visualItemRect(item).topLeft() + QPoint(5, 5));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(f.ModalResult, mrOk);
    EXPECT_EQ(f.SelItemIndex(), 1);
    EXPECT_FALSE(f.MenuButtonDown);
    // The item's button marks the tap and confirms too (shown again: a closed
    // frame takes no second tap).
    f.ShowFrame(QString(), onClose(), 0, 300, 300, QString(), true);
    // Stops the test here, as mouseClick needs a real widget.
    ASSERT_NE(f.ItemButton(2), nullptr);
    QTest::mouseClick(f.ItemButton(2), Qt::LeftButton);
    EXPECT_EQ(closed, 2);
    EXPECT_TRUE(f.MenuButtonDown);
    EXPECT_EQ(f.SelItemIndex(), 2);
    // A later showing without a size keeps the RatioMax1 size.
    f.ShowFrame(QString(), onClose(), 0, 0, 0, QString(), false);
    EXPECT_EQ(f.FrameShowData.ShowType, TFrameShowType::RatioMax1);
    EXPECT_TRUE(f.OkButton->isVisible());
    EXPECT_EQ(f.CaptionLabel->contentsMargins().right(), 0);
    // Escape cancels.
    EXPECT_TRUE(host->SendKey(Qt::Key_Escape));
    EXPECT_EQ(f.ModalResult, mrCancel);
    // Without button text no item has a button.
    f.InitList(kItems, {}, QString(), false);
    EXPECT_EQ(f.ItemButton(0), nullptr);
}

TEST_F(ListHost, TreeSelectAllReachesCollapsedDescendants)
{
    TTreeFrame f;
    // A chain of three levels, so that the leaf is two levels below the item that gets collapsed.
    auto *top = new QTreeWidgetItem(f.TreeView1, {QStringLiteral("a")});
    auto *mid = new QTreeWidgetItem(top, {QStringLiteral("b")});
    auto *leaf = new QTreeWidgetItem(mid, {QStringLiteral("c")});
    f.ShowFrame(QStringLiteral("樹"), onClose(), true);
    EXPECT_TRUE(f.SelAllButton->isVisible());
    f.CollapseButtonClick();
    EXPECT_FALSE(top->isExpanded());
    QTest::mouseClick(f.SelAllButton, Qt::LeftButton);
    // The lower two are out of sight now, so marking only the visible rows would fail here.
    for (QTreeWidgetItem *i : {top, mid, leaf})
        EXPECT_EQ(i->checkState(0), Qt::Checked);
    QTest::mouseClick(f.UnSelAllButton, Qt::LeftButton);
    EXPECT_EQ(leaf->checkState(0), Qt::Unchecked);
    f.ExpandButtonClick();
    EXPECT_TRUE(mid->isExpanded());
    // Without check boxes the select buttons go.
    f.ShowFrame(QString(), onClose(), false);
    EXPECT_FALSE(f.SelAllButton->isVisible());
    EXPECT_FALSE(leaf->data(0, Qt::CheckStateRole).isValid());
}

TEST_F(ListHost, List2FillsStarsForInputTypeZeroOnly)
{
    TList2Frame f;
    f.ShowFrame(QString(), onClose(), 0, QStringLiteral("一二三四五六七八九"), QStringLiteral("123456789"));
    // "Auto" and nine symbols make ten rows. The items are dereferenced below, so a wrong count
    // has to stop the test.
    ASSERT_EQ(f.ListView1->count(), 10);
    ASSERT_EQ(f.ListView2->count(), 10);
    // The star texts are the keys' formats filled with "Auto" and each symbol.
    const QString seat = Translate(QStringLiteral("SeatStar")), toward = Translate(QStringLiteral("TowardStar"));
    // The expected texts go through the same Translate and VadFormat calls, so the checks do not
    // depend on the language in use. Row 0 is "Auto" and row n the n-th symbol.
    EXPECT_EQ(f.ListView1->item(0)->text(), VadFormat(seat, {Translate(QStringLiteral("Auto"))}));
    EXPECT_EQ(f.ListView1->item(1)->text(), VadFormat(seat, {QStringLiteral("一")}));
    EXPECT_EQ(f.ListView1->item(9)->text(), VadFormat(seat, {QStringLiteral("九")}));
    EXPECT_EQ(f.ListView2->item(5)->text(), VadFormat(toward, {QStringLiteral("5")}));
    // Leaves traces that a refill would wipe out: a chosen row and an eleventh item.
    f.ListView1->setCurrentRow(4);
    f.ListView1->addItem(QStringLiteral("extra"));
    f.ShowFrame(QString(), onClose(), 1);
    EXPECT_EQ(f.ListView1->count(), 11);
    EXPECT_EQ(f.ListView1->currentRow(), 4);
}

TEST_F(ListHost, DgHideRoundTripAndBadData)
{
    TDgHideFrame f;
    struct Case {
        const char *data;
        // Rows expected in ListView0, ListView1 and ListView2, for the first, second and third
        // character. A digit is its own row; row 10 stands for no stem and is written back as "-".
        int right, middle, left;
        const char *back;
    };
    // For "*12" the star is no digit, so the rows are 10, 1 and 2, and OK writes "-12".
    constexpr Case cases[] = {
        {"5-9", 5, 10, 9, "5-9"},
        {"0--", 0, 10, 10, "0--"},
        {"X", 10, 10, 10, "---"},   // not a digit
        {"*12", 10, 1, 2, "-12"},
        {"7", 7, 10, 10, "7--"},    // short: the missing lists get no stem
        {"", 10, 10, 10, "---"},
        {"1234", 1, 2, 3, "123"},   // extra characters ignored
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.data);
        f.ShowFrame(QStringLiteral("藏干"), onClose(), 2, QString::fromLatin1(c.data));
        EXPECT_EQ(f.DG, 2);
        EXPECT_EQ(f.ListView0->currentRow(), c.right);
        EXPECT_EQ(f.ListView1->currentRow(), c.middle);
        EXPECT_EQ(f.ListView2->currentRow(), c.left);
        EXPECT_EQ(f.ListView0->count(), 11);
        QTest::mouseClick(f.OkButton, Qt::LeftButton);
        EXPECT_EQ(f.ModalResult, mrOk);
        EXPECT_EQ(f.DgHideData, QString::fromLatin1(c.back));
    }
    // Cancel keeps the data as given.
    f.ShowFrame(QString(), onClose(), 3, QStringLiteral("5-9"));
    // Had Cancel stored the rows, the data would now read "1-9".
    f.ListView0->setCurrentRow(1);
    QTest::mouseClick(f.CancelButton, Qt::LeftButton);
    EXPECT_EQ(f.ModalResult, mrCancel);
    EXPECT_EQ(f.DgHideData, QStringLiteral("5-9"));
}

TEST_F(ListHost, ProgressAbortsByButtonAndEscape)
{
    TProgressFrame f;
    f.ShowFrame(onClose());
    EXPECT_EQ(f.DialogPanel->size(), QSize(300, 100));
    // In a window of 640 by 960 the panel starts at 170, 430. Both centres then come to 319, 479,
    // as QRect rounds them alike.
    EXPECT_EQ(f.DialogPanel->geometry().center(), QRect(0, 0, 640, 960).center());
    QTest::mouseClick(f.OkButton, Qt::LeftButton);
    EXPECT_EQ(f.ModalResult, mrOk);
    // Cleared so that the mrOk checked at the end cannot be left over from the button.
    f.ModalResult = mrNone;
    f.ShowFrame(onClose());
    VKHandler->IsKeyboardShow = true; // the abort key works with the keyboard up too
    EXPECT_TRUE(host->SendKey(Qt::Key_Escape));
    VKHandler->IsKeyboardShow = false;
    // Escape gives mrOk here, the same as the button, while in the list frame it gives mrCancel.
    EXPECT_EQ(f.ModalResult, mrOk);
    EXPECT_EQ(closed, 2);
}
