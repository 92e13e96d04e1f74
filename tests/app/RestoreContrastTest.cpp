// The backup and restore screens as drawn in each shipped style, opened from the
// main menu as a user opens them: the content items and the chosen backup file
// stand out from their rows by 4.5:1 (WCAG 2), the same at every opening.
#include "Contrast.h"
#include "foundation/ProgramFolderPaths.h"
#include "ShellTestEnv.h"
#include "app/BackupFrame.h"
#include "app/MainForm.h"
#include "foundation/ConstsFolders.h"
#include "ui/MenuFrame.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>

#include <memory>

namespace restorecontrast {

using apptest::contrast;
using apptest::ReadableContrast;

// Contrast stays 0 when no pixel was read, below any real ratio (equal colours already give 1), so
// an unread row fails the readability check instead of passing it.
struct RowText {
    QString Text;
    QRgb Background = 0, Ink = 0;
    double Contrast = 0;
};

// A row as drawn: its commonest colour is the background; the text is the pixel
// farthest from it right of the check box (the box's frame is no text).
RowText rowText(QListWidget *List, int Row)
{
    // RGB32 gives every pixel the same opaque alpha, so that equal colours compare and hash as
    // equal below.
    const QImage img = List->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QListWidgetItem *item = List->item(Row);
    // Clips a row that is partly scrolled out to what the grab holds. For a row wholly out of view
    // the rectangle is empty, neither scan runs, and Contrast stays 0.
    const QRect r = List->visualItemRect(item).intersected(img.rect());
    RowText out;
    out.Text = item->text();
    QHash<QRgb, int> counts;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[img.pixel(x, y)];
    int best = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > best) {
            best = it.value();
            out.Background = it.key();
        }
    // Without a check box the scan for text starts at the row's left edge.
    int left = r.left();
    if (item->flags() & Qt::ItemIsUserCheckable) {
        QStyleOptionViewItem opt;
        opt.initFrom(List);
        // The style places the box within the row's full rectangle, not the clipped one. The
        // HasCheckIndicator feature tells it that there is a box to place.
        opt.rect = List->visualItemRect(item);
        opt.features |= QStyleOptionViewItem::HasCheckIndicator;
        // Starts past the box: with its right edge at x = 20, the scan begins at x = 23. A box
        // frame darker than the text would otherwise be taken for the ink.
        left = List->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, List).right() + 3;
    }
    // Smoothed glyph edges lie between ink and background, so the strongest contrast stands for
    // the glyph's full colour. On white, an edge pixel #808080 gives about 3.9, then a black one
    // gives 21 and replaces it. The strict comparison keeps the first of equal pixels in reading
    // order.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = left; x <= r.right(); ++x)
            if (const double c = contrast(img.pixel(x, y), out.Background); c > out.Contrast) {
                out.Contrast = c;
                out.Ink = img.pixel(x, y);
            }
    return out;
}

// Items holds the content rows in list order. Chosen keeps its defaults, an empty text and
// contrast 0, when the file list is not visible or has no current row.
struct ScreenLook {
    QList<RowText> Items;
    RowText Chosen;
};

// Opens the restore screen from the main menu, reads it and closes it.
ScreenLook openRestore(TMainForm &F, int MenuLine)
{
    // The function returns a value, so gtest's ASSERT macros cannot be used in it. Each failed
    // expectation is followed by a null check, and the empty look returned early then fails the
    // count in expectReadable.
    ScreenLook look;
    F.MenuFrameShow();
    EXPECT_TRUE(F.MenuFrame && F.MenuFrame->IsAttached());
    if (!F.MenuFrame)
        return look;
    QListWidget *menu = F.MenuFrame->MenuListView;
    // MenuLine is the row counted from 0. The click goes to the viewport because an item view
    // takes its mouse events there, and visualItemRect is in the viewport's coordinates.
    QTest::mouseClick(menu->viewport(), Qt::LeftButton, {}, menu->visualItemRect(menu->item(MenuLine)).center());
    EXPECT_TRUE(testutil::waitFor([&F] { return F.BackupFrame && F.BackupFrame->IsAttached(); }));
    TBackupFrame *b = F.BackupFrame;
    if (!b)
        return look;
    // Rows are grabbed by their rectangles, so the layout has to be settled before the first one
    // is read.
    EXPECT_TRUE(testutil::waitLaidOut(b));
    for (int i = 0; i < b->BackupListView->count(); ++i)
        if (!b->BackupListView->isHidden())
            look.Items << rowText(b->BackupListView, i);
    if (b->RestoreFileListView->isVisible() && b->RestoreFileListView->currentItem())
        look.Chosen = rowText(b->RestoreFileListView, b->RestoreFileListView->currentRow());
    // Cancel leaves the screen without starting a backup or restore. Waiting for the detachment
    // keeps the next opening from finding this one still attached.
    QTest::mouseClick(b->CancelButton, Qt::LeftButton);
    EXPECT_TRUE(testutil::waitDetached(b));
    return look;
}

void expectReadable(const ScreenLook &L, const char *When)
{
    SCOPED_TRACE(When);
    // Also catches a screen that never opened: with no items the loop below would check nothing
    // and pass.
    EXPECT_EQ(L.Items.size(), 3);
    // The mask drops the alpha byte: 0xFF202020 is printed as #202020. Leading zeros are not
    // padded, so 0xFF00FF00 appears as #ff00.
    for (const RowText &r : L.Items)
        EXPECT_GE(r.Contrast, ReadableContrast) << r.Text.toStdString() << " in #" << std::hex << (r.Ink & 0xFFFFFF)
                                                << " on #" << (r.Background & 0xFFFFFF);
}

// Colours must match exactly, with no tolerance. The count is asserted first because B is indexed
// by A's rows.
void expectSame(const ScreenLook &A, const ScreenLook &B)
{
    ASSERT_EQ(A.Items.size(), B.Items.size());
    for (int i = 0; i < A.Items.size(); ++i) {
        EXPECT_EQ(A.Items[i].Ink, B.Items[i].Ink) << i;
        EXPECT_EQ(A.Items[i].Background, B.Items[i].Background) << i;
    }
    EXPECT_EQ(A.Chosen.Ink, B.Chosen.Ink);
    EXPECT_EQ(A.Chosen.Background, B.Chosen.Background);
}

TEST(RestoreContrast, ItemsAndChosenFileAreReadableInEveryStyleAndOpening)
{
    // Each style gets its own program folder, declared before the form so that the form is
    // destroyed first.
    for (const char *style : {"AndroidDiamondWood.fsf", "Android.fsf"}) {
        SCOPED_TRACE(style);
        apptest::TProgramFolder dir;
        // Two backups in the program's backup folder: the last is chosen.
        QDir().mkpath(BackupPath);
        // Empty files are enough: the screen lists them by name, and nothing here restores them.
        for (const char *name : {"20260301.zip", "20260307.zip"}) {
            QFile z(BackupPath + QLatin1String(name));
            ASSERT_TRUE(z.open(QIODevice::WriteOnly));
        }
        std::unique_ptr<TMainForm> f;
        ASSERT_NO_FATAL_FAILURE(apptest::startInStyle(style, f));

        const ScreenLook first = openRestore(*f, 5);
        expectReadable(first, "restore, first opening");
        EXPECT_EQ(first.Chosen.Text, QStringLiteral("20260307.zip"));
        EXPECT_GE(first.Chosen.Contrast, ReadableContrast)
            << "chosen file in #" << std::hex << (first.Chosen.Ink & 0xFFFFFF) << " on #"
            << (first.Chosen.Background & 0xFFFFFF);

        // The user leaves the program for another window and comes back.
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
        // Only the signals are emitted, so this exercises what the program has connected to them;
        // no window really loses its activation.
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        const ScreenLook second = openRestore(*f, 5);
        expectReadable(second, "restore, second opening");
        expectSame(first, second);

        // The backup screen's items, in their own colour.
        const ScreenLook backup = openRestore(*f, 4);
        // Not compared with the restore screen by expectSame, as the colours may differ; each item
        // only has to be readable.
        expectReadable(backup, "backup");
        EXPECT_TRUE(f->close());
    }
}

// The chosen backup file's own pixels: its row drawn with and without its name.
apptest::InkLook chosenInk(QListWidget *List)
{
    // Unlike rowText, this compares two shots of the same row, so selection colours, gradients and
    // focus frames, present in both, are not taken for text.
    QListWidgetItem *item = List->currentItem();
    if (!item)
        return {};
    // One rectangle serves both shots, so their pixels line up.
    const QRect r = List->visualItemRect(item);
    const auto shot = [&] {
        return List->viewport()->grab(r).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QString name = item->text();
    const QImage with = shot();
    item->setText(QStringLiteral(" ")); // a blank keeps the row's height
    const QImage without = shot();
    // The name goes back before returning, since later calls measure the same item and the failure
    // message prints its text.
    item->setText(name);
    return apptest::inkLook(with, without);
}

// The chosen file as a user meets it: chosen at the opening, tapped, current
// after the focus moved on, and while another window is active.
TEST(RestoreContrast, ChosenFileReadsInEveryState)
{
    for (const char *style : {"AndroidDiamondWood.fsf", "Android.fsf"}) {
        SCOPED_TRACE(style);
        apptest::TProgramFolder dir;
        QDir().mkpath(BackupPath);
        for (const char *name : {"20260301.zip", "20260307.zip"}) {
            QFile z(BackupPath + QLatin1String(name));
            ASSERT_TRUE(z.open(QIODevice::WriteOnly));
        }
        std::unique_ptr<TMainForm> f;
        ASSERT_NO_FATAL_FAILURE(apptest::startInStyle(style, f));
        f->MenuFrameShow();
        ASSERT_TRUE(f->MenuFrame && f->MenuFrame->IsAttached());
        QListWidget *menu = f->MenuFrame->MenuListView;
        QTest::mouseClick(menu->viewport(), Qt::LeftButton, {}, menu->visualItemRect(menu->item(5)).center());
        ASSERT_TRUE(testutil::waitFor([&f] { return f->BackupFrame && f->BackupFrame->IsAttached(); }));
        TBackupFrame *b = f->BackupFrame;
        QListWidget *files = b->RestoreFileListView;
        ASSERT_TRUE(files->isVisible());
        // Both rows are tapped below, so both have to be there.
        ASSERT_EQ(files->count(), 2);
        // Within this test the lambda hides the function of the same name. It judges the ink's
        // worst contrast in the current row, whichever that is at the call.
        const auto expectReadable = [&](const char *State) {
            const apptest::InkLook ink = chosenInk(files);
            EXPECT_GE(ink.Worst, ReadableContrast)
                << State << ": " << files->currentItem()->text().toStdString() << " in #" << std::hex
                << (ink.Text & 0xFFFFFF);
        };
        // Measured before any click on the list, while the choice is still the program's own.
        expectReadable("chosen at the opening");
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(files->item(0)).center());
        ASSERT_EQ(files->currentRow(), 0);
        // Makes sure the focused look is what gets measured, and that the Tab below has a focus to
        // move.
        ASSERT_TRUE(files->hasFocus());
        expectReadable("tapped");
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(files->item(1)).center());
        expectReadable("tapped again");
        // Tab moves the focus but leaves the current row, which a style may draw differently once
        // the list is unfocused.
        QTest::keyClick(files, Qt::Key_Tab);
        ASSERT_FALSE(files->hasFocus());
        expectReadable("current without the focus");
        {
            // The block destroys this window before Cancel is clicked.
            QWidget other;
            other.resize(100, 100);
            other.show();
            other.activateWindow();
            // Until the other window is really active, the list would still be drawn as in the
            // active window and the check would repeat the previous state.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&other, testutil::WaitMs));
            expectReadable("another window active");
        }
        QTest::mouseClick(b->CancelButton, Qt::LeftButton);
        EXPECT_TRUE(testutil::waitDetached(b));
        EXPECT_TRUE(f->close());
    }
}

} // namespace restorecontrast
