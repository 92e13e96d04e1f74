// The check boxes a user taps, as drawn in each shipped style: the box's
// outline stands out from the row around it by 3:1 (WCAG 2, non-text contrast),
// ticked and unticked, on a plain row, on the current row with and without the
// list's focus: the records list in multiple choice, the backup screen's items
// and the editor's group tree.
#include "Contrast.h"
#include "ShellTestEnv.h"
#include "app/BackupFrame.h"
#include "app/BirDB.h"
#include "app/BirFrame.h"
#include "app/BirFrameShow.h"
#include "app/MainForm.h"
#include "foundation/ConstsFolders.h"
#include "ui/MenuFrame.h"
#include "ui/TreeFrame.h"

#include <QtCore/QHash>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTreeWidget>

#include <memory>

namespace checkboxcontrast {

using apptest::contrast;

constexpr double NonTextContrast = 3.0;

struct BoxLook {
    std::string What;
    QRgb Row = 0;      // the row's colour next to the box
    double Worst = 0;  // the weakest side of the box's outline against it
};

// The box the view draws for the item at Rect.
QRect boxOf(QAbstractItemView *View, const QRect &Rect)
{
    QStyleOptionViewItem opt;
    opt.initFrom(View);
    opt.rect = Rect;
    opt.features |= QStyleOptionViewItem::HasCheckIndicator;
    return View->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, View);
}

// The row's pixels next to the box (a ring two to three pixels out, inside the
// row) give its colour; each side of the box counts by its strongest pixel.
BoxLook boxLook(const QImage &Img, const QRect &Row, const QRect &Box)
{
    BoxLook look;
    const QRect outer = Box.adjusted(-3, -3, 3, 3).intersected(Row), inner = Box.adjusted(-1, -1, 1, 1);
    look.Row = apptest::dominant(Img, outer, inner);
    look.Worst = apptest::outlineOn(Img, Box, look.Row);
    return look;
}

QImage shotOf(QAbstractItemView *View)
{
    // The view lays its rows out once events run.
    EXPECT_TRUE(testutil::waitFor(
        [View] { return View->model()->rowCount() > 0 && !View->visualRect(View->model()->index(0, 0)).isEmpty(); }));
    EXPECT_TRUE(testutil::waitLaidOut(View));
    return View->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

std::string stateOf(bool Ticked, bool Current, bool Focus)
{
    return std::string(Ticked ? "ticked" : "unticked") + (Current ? Focus ? ", current with focus" : ", current without focus"
                                                                   : ", plain");
}

// Every visible row of a list with check boxes.
QList<BoxLook> listBoxes(QListWidget *List, const char *Name)
{
    const QImage img = shotOf(List);
    QList<BoxLook> out;
    for (int i = 0; i < List->count(); ++i) {
        QListWidgetItem *item = List->item(i);
        const QRect r = List->visualItemRect(item);
        if (!List->viewport()->rect().contains(r) || !item->data(Qt::CheckStateRole).isValid())
            continue;
        BoxLook b = boxLook(img, r, boxOf(List, r));
        b.What = std::string(Name) + " row " + std::to_string(i) + ", " +
                 stateOf(item->checkState() == Qt::Checked, List->currentItem() == item, List->hasFocus());
        out << b;
    }
    return out;
}

void collectTree(QTreeWidget *Tree, const QImage &Img, QTreeWidgetItem *Item, QList<BoxLook> &Out)
{
    const QRect r = Tree->visualItemRect(Item);
    if (Tree->viewport()->rect().contains(r) && Item->data(0, Qt::CheckStateRole).isValid()) {
        BoxLook b = boxLook(Img, r, boxOf(Tree, r));
        b.What = "tree item " + Item->text(0).toStdString() + ", " +
                 stateOf(Item->checkState(0) == Qt::Checked, Tree->currentItem() == Item, Tree->hasFocus());
        Out << b;
    }
    for (int i = 0; i < Item->childCount(); ++i)
        collectTree(Tree, Img, Item->child(i), Out);
}

QList<BoxLook> treeBoxes(QTreeWidget *Tree)
{
    const QImage img = shotOf(Tree);
    QList<BoxLook> out;
    for (int i = 0; i < Tree->topLevelItemCount(); ++i)
        collectTree(Tree, img, Tree->topLevelItem(i), out);
    return out;
}

void expectVisible(const QList<BoxLook> &Boxes, int AtLeast)
{
    EXPECT_GE(Boxes.size(), AtLeast);
    for (const BoxLook &b : Boxes)
        EXPECT_GE(b.Worst, NonTextContrast) << b.What << " on #" << std::hex << (b.Row & 0xFFFFFF);
}

void click(QAbstractItemView *View, const QRect &R) { QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, R.center()); }

void closeFrame(TVadFrame *F, QPushButton *Cancel)
{
    QTest::mouseClick(Cancel, Qt::LeftButton);
    EXPECT_TRUE(testutil::waitDetached(F));
}

const char *const Styles[] = {"AndroidDiamondWood.fsf", "Android.fsf"};

TEST(CheckBoxContrast, RecordsListInMultipleChoice)
{
    for (const char *style : Styles) {
        SCOPED_TRACE(style);
        apptest::TProgramFolder dir;
        std::unique_ptr<TMainForm> f;
        ASSERT_NO_FATAL_FAILURE(apptest::startInStyle(style, f));
        TBirDBFrame *b = apptest::openRecords(*f);
        ASSERT_NE(b, nullptr);
        QListWidget *list = b->BirListView;
        ASSERT_GE(list->count(), 4);
        QTest::mouseClick(b->BirSelFuncSB, Qt::LeftButton);
        ASSERT_TRUE(list->item(0)->data(Qt::CheckStateRole).isValid()) << "check boxes in multiple choice";
        SCOPED_TRACE("multiple choice");
        expectVisible(listBoxes(list, "records"), 4);
        // Rows 1 and 2 ticked by a tap, then row 2 untapped again: ticked and
        // unticked rows, the current one among them.
        click(list, list->visualItemRect(list->item(1)));
        click(list, list->visualItemRect(list->item(2)));
        ASSERT_EQ(list->item(2)->checkState(), Qt::Checked);
        expectVisible(listBoxes(list, "records"), 4);
        click(list, list->visualItemRect(list->item(2)));
        ASSERT_EQ(list->item(2)->checkState(), Qt::Unchecked);
        expectVisible(listBoxes(list, "records"), 4);
        click(list, list->visualItemRect(list->item(2)));
        // The search box takes the focus: the rows as the list shows them without it.
        QTest::mouseClick(b->SearchEdit, Qt::LeftButton);
        ASSERT_FALSE(list->hasFocus());
        expectVisible(listBoxes(list, "records"), 4);
        QTest::mouseClick(b->BirSelCloseSB, Qt::LeftButton);
        closeFrame(b, b->CancelButton);
        EXPECT_TRUE(f->close());
    }
}

TEST(CheckBoxContrast, BackupAndRestoreItems)
{
    for (const char *style : Styles) {
        SCOPED_TRACE(style);
        apptest::TProgramFolder dir;
        std::unique_ptr<TMainForm> f;
        ASSERT_NO_FATAL_FAILURE(apptest::startInStyle(style, f));
        for (const int line : {4, 5}) { // backup, restore
            SCOPED_TRACE(line == 4 ? "backup" : "restore");
            f->MenuFrameShow();
            ASSERT_TRUE(f->MenuFrame && f->MenuFrame->IsAttached());
            QListWidget *menu = f->MenuFrame->MenuListView;
            click(menu, menu->visualItemRect(menu->item(line)));
            ASSERT_TRUE(testutil::waitFor([&f] { return f->BackupFrame && f->BackupFrame->IsAttached(); }));
            TBackupFrame *bf = f->BackupFrame;
            QListWidget *items = bf->BackupListView;
            ASSERT_EQ(items->count(), 3);
            expectVisible(listBoxes(items, "items"), 3);
            // A tap on each box turns it over: the other state of every item,
            // the last one tapped current with the list's focus.
            for (int i = 0; i < 3; ++i)
                click(items, boxOf(items, items->visualItemRect(items->item(i))));
            expectVisible(listBoxes(items, "items"), 3);
            for (int i = 0; i < 3; ++i)
                click(items, boxOf(items, items->visualItemRect(items->item(i))));
            closeFrame(bf, bf->CancelButton);
        }
        EXPECT_TRUE(f->close());
    }
}

TEST(CheckBoxContrast, EditorGroupTree)
{
    for (const char *style : Styles) {
        SCOPED_TRACE(style);
        apptest::TProgramFolder dir;
        std::unique_ptr<TMainForm> f;
        ASSERT_NO_FATAL_FAILURE(apptest::startInStyle(style, f));
        TBirDBFrame *b = apptest::openRecords(*f);
        ASSERT_NE(b, nullptr);
        // The editor of the first person, and its group tags.
        QTest::mouseClick(b->BirEditFuncSB, Qt::LeftButton);
        click(b->BirListView, b->BirListView->visualItemRect(b->BirListView->item(0)));
        ASSERT_TRUE(b->BirFrameShow && b->BirFrameShow->BirFrame);
        TBirFrame *editor = b->BirFrameShow->BirFrame;
        ASSERT_TRUE(testutil::waitFor([editor] { return editor->IsAttached(); }));
        QTest::mouseClick(editor->TagButton, Qt::LeftButton);
        ASSERT_TRUE(editor->TreeFrame && editor->TreeFrame->IsAttached());
        QTreeWidget *tree = editor->TreeFrame->TreeView1;
        tree->expandAll();
        expectVisible(treeBoxes(tree), 3);
        // Two items ticked by taps on their boxes; the last one current with the focus.
        for (int i : {0, 1}) {
            QTreeWidgetItem *it = tree->topLevelItem(i);
            tree->setCurrentItem(it);
            click(tree, boxOf(tree, tree->visualItemRect(it)));
        }
        tree->setFocus();
        expectVisible(treeBoxes(tree), 3);
        editor->TreeFrame->OkButton->setFocus();
        expectVisible(treeBoxes(tree), 3);
        closeFrame(editor->TreeFrame, editor->TreeFrame->CancelButton);
        closeFrame(editor, editor->CancelButton);
        EXPECT_TRUE(f->close());
    }
}

} // namespace checkboxcontrast
