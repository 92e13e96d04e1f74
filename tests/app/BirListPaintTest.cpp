// The records list as it is drawn: the chosen row keeps its texts readable on
// the selection's colour.
#include "AppTestEnv.h"
#include "app/BirDB.h"
#include "ui/GraphicsHelper.h"

#include <QtGui/QImage>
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

} // namespace
