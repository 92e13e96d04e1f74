// The records list as it is drawn: the chosen row keeps its texts readable on
// the selection's colour.
#include "AppTestEnv.h"
#include "foundation/ProgramFolderPaths.h"
#include "ShellTestEnv.h"
#include "app/MainForm.h"
#include "app/SysOpBind.h"
#include "app/BirDB.h"
#include "ui/GraphicsHelper.h"
#include "common/TestImage.h"

#include <QtGui/QImage>
#include <QtSql/QSqlQuery>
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

// Each row draws its person's thumbnail when it comes into view: the rows
// below the first screen show theirs once the list is scrolled to its end.
TEST_F(BirListPaintTest, RowsScrolledIntoViewDrawTheirThumbnails)
{
    QImage red(60, 60, QImage::Format_RGB32), blue(60, 60, QImage::Format_RGB32);
    red.fill(QColor(230, 20, 20));
    blue.fill(QColor(20, 20, 230));
    {
        QSqlQuery q(soft->VadDB->VadBirDB->Database());
        q.prepare(QStringLiteral("UPDATE Bir SET bPhotos=CASE WHEN iKey%2=0 THEN ? ELSE ? END"));
        q.addBindValue(testutil::encodedImage(red, "JPEG"));
        q.addBindValue(testutil::encodedImage(blue, "JPEG"));
        ASSERT_TRUE(q.exec());
    }
    TBirDBFrame f;
    f.BindRoot();
    f.GroupFileName = DocPath + QStringLiteral("VadBirGroup.dat");
    host->show();
    f.ShowFrame(QString(), {});
    QListWidget *l = f.BirListView;
    ASSERT_GT(l->count(), 20);
    // The icon's centre as drawn: red for even keys, blue for odd ones.
    const auto drawn = [&](int Row) {
        const QImage shot = l->viewport()->grab().toImage();
        const QRect r = l->visualItemRect(l->item(Row));
        return shot.pixelColor(r.left() + 2 + 15, r.center().y());
    };
    const auto expected = [&](int Row) {
        return l->item(Row)->data(Qt::UserRole).toLongLong() % 2 == 0 ? QColor(230, 20, 20) : QColor(20, 20, 230);
    };
    const auto near = [](const QColor &A, const QColor &B) {
        return std::abs(A.red() - B.red()) < 40 && std::abs(A.green() - B.green()) < 40 && std::abs(A.blue() - B.blue()) < 40;
    };
    EXPECT_TRUE(near(drawn(0), expected(0))) << drawn(0).name().toStdString();
    const int last = l->count() - 1;
    ASSERT_FALSE(l->viewport()->rect().intersects(l->visualItemRect(l->item(last))));
    l->setFocus();
    QTest::keyClick(l, Qt::Key_End);
    ASSERT_TRUE(testutil::waitFor([&] { return l->viewport()->rect().contains(l->visualItemRect(l->item(last))); }));
    for (int row : {last, last - 1}) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(near(drawn(row), expected(row))) << drawn(row).name().toStdString();
    }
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
    ASSERT_TRUE(testutil::waitExposed(f.get()));
    f->FirstRunTimerTimer();
    QListWidget *l = f->SoftListView;
    const auto openRecords = [&] {
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(1)).center());
        ASSERT_TRUE(testutil::waitFor([&] { return f->BirDBFrame && f->BirDBFrame->IsAttached(); }));
        ASSERT_TRUE(testutil::waitLaidOut(f->BirDBFrame));
    };
    const auto fits = [](QLabel *L) {
        return L->contentsRect().width() >= L->fontMetrics().horizontalAdvance(L->text()) &&
               L->contentsRect().height() >= L->fontMetrics().height();
    };
    ASSERT_NO_FATAL_FAILURE(openRecords());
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

    ASSERT_NO_FATAL_FAILURE(openRecords());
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
