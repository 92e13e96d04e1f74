// The records list as it is drawn: the chosen row keeps its texts readable on
// the selection's colour.
#include "AppTestEnv.h"
#include "app/BirDB.h"

#include <QtGui/QImage>
#include <QtWidgets/QListWidget>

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
    const QColor text = f.BirListView->palette().color(QPalette::HighlightedText);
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

} // namespace
