// The records list as it is drawn: the chosen row keeps its texts readable on
// the selection's colour.
#include "AppTestEnv.h"
#include "ShellTestEnv.h"
#include "app/MainForm.h"
#include "app/SysOpBind.h"
#include "app/BirDB.h"
#include "ui/GraphicsHelper.h"

#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

namespace {

class BirListPaintTest : public apptest::AppEnv {};

TEST_F(BirListPaintTest, SelectedRowDrawsItsTextsInTheHighlightedTextColour)
{
    TBirDBFrame f;
    f.BindRoot();
    f.GroupFileName = DocPath + QStringLiteral("VadBirGroup.dat");
    host->show();
    f.ShowFrame(QString(), {});
    ASSERT_GT(f.BirListView->count(), 1);
    f.BirListView->setCurrentRow(0);
    // The highlighted text's colour, darkened or lightened where it would not stand out.
    const QPalette &pal = f.BirListView->palette();
    const QColor text = QColor::fromRgba(
        ReadableOn(pal.color(QPalette::HighlightedText).rgba(), pal.color(QPalette::Highlight).rgba()));
    const QImage shot = f.BirListView->viewport()->grab().toImage();
    const QRect row = f.BirListView->visualItemRect(f.BirListView->item(0));
    // The details stand at the row's right end; the name after the photo.
    auto inText = [&](const QRect &Area) {
        int n = 0;
        for (int y = Area.top(); y <= Area.bottom(); ++y)
            for (int x = Area.left(); x <= Area.right(); ++x)
                n += shot.pixelColor(x, y) == text;
        return n;
    };
    ASSERT_FALSE(row.isEmpty());
    EXPECT_GT(inText(QRect(row.center().x(), row.top(), row.width() / 2 - 4, row.height())), 5);
    EXPECT_GT(inText(QRect(row.left() + 36, row.top(), row.width() / 3, row.height())), 5);
}

// The eight group buttons at the default width of the group side: each sign
// fits inside its button.
TEST_F(BirListPaintTest, GroupButtonsHaveRoomForTheirSigns)
{
    TBirDBFrame f;
    f.BindRoot();
    f.GroupFileName = DocPath + QStringLiteral("VadBirGroup.dat");
    host->show();
    f.ShowFrame(QString(), {});
    for (int k = 0; k < 8; ++k) {
        auto *b = f.findChild<QPushButton *>(QStringLiteral("BirGroupSB%1").arg(k));
        ASSERT_NE(b, nullptr) << k;
        EXPECT_TRUE(b->isVisible()) << k;
        EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()) + 8) << k;
        EXPECT_GE(b->height(), b->fontMetrics().height()) << k;
    }
}

// The interface text made 120 % in the options while the program runs: the
// group line above the records' groups still shows its whole text, at the
// records screen's next opening and without one.
TEST(BirListFontScale, GroupLineFitsAfterALiveChangeOfTheTextSize)
{
    apptest::TProgramFolder dir;
    auto f = std::make_unique<TMainForm>();
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    f->FirstRunTimerTimer();
    QListWidget *l = f->SoftListView;
    const auto openRecords = [&] {
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(1)).center());
        QTest::qWait(20);
    };
    const auto fits = [](QLabel *L) {
        return L->contentsRect().width() >= L->fontMetrics().horizontalAdvance(L->text()) &&
               L->contentsRect().height() >= L->fontMetrics().height();
    };
    openRecords();
    TBirDBFrame *b = f->BirDBFrame;
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(fits(b->BirGroupLabel)) << b->BirGroupLabel->text().toStdString();
    QTest::mouseClick(b->CancelButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([b] { return !b->IsAttached(); }, 30000));

    f->SysOpOpener = [] {};
    f->SysOpFrameShow();
    SetOpVar(*DidIriz1, 0, QStringLiteral("FontScale"), 2);
    f->SysOpFrameClose();
    ASSERT_FLOAT_EQ(DidIriz1->SysOp->FontScale, 1.2f);

    openRecords();
    ASSERT_TRUE(b->IsAttached());
    const QFont before = b->BirGroupLabel->font();
    EXPECT_TRUE(fits(b->BirGroupLabel)) << b->BirGroupLabel->text().toStdString() << " in "
                                         << b->BirGroupLabel->width() << " px, font " << before.pointSizeF();
    QTest::mouseClick(b->CancelButton, Qt::LeftButton);
    // The text size is the application's: back to 100 % for the tests that follow.
    f->SysOpFrameShow();
    SetOpVar(*DidIriz1, 0, QStringLiteral("FontScale"), 0);
    f->SysOpFrameClose();
    EXPECT_TRUE(f->close());
}

} // namespace
