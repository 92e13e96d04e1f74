// The overlay page's gestures, done with the mouse on the shown page, and its
// save, print and stored-drawing limits.
#include "screens/HouseTestEnv.h"

#include <QtCore/QFileInfo>
#include <QtGui/QImageReader>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

namespace screenstest {
namespace {

class HouseDrawGestures : public HouseDrawScreens {
protected:
    // Page point -> point on the shown page.
    static QPoint at(const THouseDrawFrame &D, const QPointF &P) { return (P * D.PageScale).toPoint(); }
    static void drag(THouseDrawFrame &D, const QPointF &From, const QPointF &To)
    {
        QTest::mousePress(D.PageView, Qt::LeftButton, {}, at(D, From));
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(D.PageView, at(D, From + (To - From) * i / 4.0));
        QTest::mouseRelease(D.PageView, Qt::LeftButton, {}, at(D, To));
    }
    static void wheel(THouseDrawFrame &D, const QPointF &P, int Notches)
    {
        const QPointF pos = at(D, P);
        QWheelEvent e(pos, D.PageView->mapToGlobal(pos), QPoint(), QPoint(0, 120 * Notches), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(D.PageView, &e);
    }
    static QPointF centre(const THouseDrawItem &I) { return QRectF(I.Position, I.Size).center(); }
};

TEST_F(HouseDrawGestures, MoveResizeTurnAndRelease)
{
    THouseDrawFrame &d = openDraw(8, 0);
    ASSERT_GT(d.PageScale, 0.1);
    const double tol = 2 / d.PageScale; // a screen pixel or two
    EXPECT_EQ(d.NowControl, 0) << "the chart starts selected";
    EXPECT_EQ(d.MinObjSize, 200);

    // Move: a drag inside the chart.
    drag(d, QPointF(250, 250), QPointF(350, 300));
    EXPECT_NEAR(d.Draw.Chart.Position.x(), 100, tol);
    EXPECT_NEAR(d.Draw.Chart.Position.y(), 50, tol);
    EXPECT_EQ(d.Draw.Chart.Size, QSizeF(500, 500));

    // Resize by the bottom-right handle: the top-left corner stays.
    const QPointF tl = d.Draw.Chart.Position;
    drag(d, d.HandlePos(4), d.HandlePos(4) + QPointF(100, 40));
    EXPECT_NEAR(d.Draw.Chart.Size.width(), 600, tol);
    EXPECT_NEAR(d.Draw.Chart.Size.height(), 540, tol);
    EXPECT_NEAR(d.Draw.Chart.Position.x(), tl.x(), tol);
    EXPECT_NEAR(d.Draw.Chart.Position.y(), tl.y(), tol);
    // Never below the minimum size.
    drag(d, d.HandlePos(4), tl);
    EXPECT_NEAR(d.Draw.Chart.Size.width(), 200, 1e-9);
    EXPECT_NEAR(d.Draw.Chart.Size.height(), 200, 1e-9);

    // Turn by the turn handle: a quarter turn clockwise turns the chart to seat - 90.
    d.SetHouseAngle(0);
    const QPointF c = centre(d.Draw.Chart);
    const double r = QLineF(c, d.HandlePos(8)).length();
    drag(d, d.HandlePos(8), c + QPointF(r, 0));
    EXPECT_NEAR(d.Draw.Chart.RotationAngle, 90, 1.5);
    EXPECT_NEAR(d.NowAngle, 270, 1.5);
    EXPECT_NEAR(engine().MyHouse->HouseAngle, d.NowAngle, 1e-3);
    EXPECT_EQ(d.AngleText->text(), QString::asprintf("▼%0.2f°▼", d.NowAngle));
    // A turned chart still moves and resizes in its own frame.
    const QSizeF before = d.Draw.Chart.Size;
    drag(d, d.HandlePos(3), d.HandlePos(3) + QPointF(0, 50)); // the right edge now faces down
    EXPECT_NEAR(d.Draw.Chart.Size.width(), before.width() + 50, 2 * tol);
    EXPECT_NEAR(d.Draw.Chart.Size.height(), before.height(), 1e-9);

    // A tap on the empty page releases, a tap on the chart selects again.
    QTest::mouseClick(d.PageView, Qt::LeftButton, {}, at(d, QPointF(990, 990)));
    EXPECT_EQ(d.NowControl, -1);
    QTest::mouseClick(d.PageView, Qt::LeftButton, {}, at(d, centre(d.Draw.Chart)));
    EXPECT_EQ(d.NowControl, 0);
}

TEST_F(HouseDrawGestures, PinchesOnTheChartAndThePage)
{
    THouseDrawFrame &d = openDraw(8, 1);
    const QPointF c = centre(d.Draw.Chart);
    wheel(d, c, 2);
    EXPECT_GT(d.Draw.Chart.Size.width(), 500);
    EXPECT_NEAR(centre(d.Draw.Chart).x(), c.x(), 1e-6) << "re-centred";
    wheel(d, c, -200);
    EXPECT_EQ(d.Draw.Chart.Size, QSizeF(200, 200));
    EXPECT_NEAR(centre(d.Draw.Chart).y(), c.y(), 1e-6);

    // With nothing selected the page zooms, never below 100 x 100.
    QTest::mouseClick(d.PageView, Qt::LeftButton, {}, at(d, QPointF(900, 900)));
    ASSERT_EQ(d.NowControl, -1);
    wheel(d, QPointF(500, 500), -500);
    EXPECT_EQ(d.LastWidth, 100);
    EXPECT_EQ(d.LastHeight, 100);
    EXPECT_NEAR(d.PageScale, 0.1, 1e-9);
    // A double tap fits the page again.
    QTest::mouseDClick(d.PageView, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_GT(d.PageScale, 0.1);
    EXPECT_EQ(d.PageScroll->horizontalScrollBar()->maximum(), 0);
    // Zoomed in, the page pans in its scroll box.
    const double fit = d.LastWidth;
    QTest::mouseClick(d.PageView, Qt::LeftButton, {}, at(d, QPointF(900, 900)));
    wheel(d, QPointF(900, 900), 20);
    EXPECT_NEAR(d.LastWidth, fit + 400, 1e-6);
    EXPECT_GE(d.PageView->width(), int(fit + 400));
    EXPECT_GT(d.PageScroll->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(d.PageScroll->horizontalScrollBar()->value(), 0) << "zoomed about the window's centre";
}

TEST_F(HouseDrawGestures, SaveAndPrintThePageWithoutTheSelection)
{
    THouseDrawFrame &d = openDraw(8, 0);
    const QString png = dir.filePath(QStringLiteral("overlay.png"));
    d.AskSaveFile = [&] { return png; };
    tap(d.ShareSB);
    tapDrawMenu(d, 0);
    QImage img(png);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.width(), int(std::ceil(1000 * d.PageScale)));
    // The light-yellow page where the chart is not, and no selection frame on it.
    EXPECT_EQ(img.pixel(img.width() - 3, img.height() - 3), 0xFFFFFFE0u);
    // Just beyond the chart's bottom-right corner, where its handle sits when selected.
    EXPECT_EQ(d.NowControl, -1);
    EXPECT_EQ(img.pixel(at(d, QPointF(500, 500)) + QPoint(4, 4)), 0xFFFFFFE0u);

    // Print: after the confirmation, onto a PDF file; a cancelled question prints nothing.
    const QString pdf = dir.filePath(QStringLiteral("overlay.pdf"));
    int setups = 0;
    d.SetupPrinter = [&](QPrinter &P) {
        ++setups;
        P.setOutputFormat(QPrinter::PdfFormat);
        P.setOutputFileName(pdf);
        return true;
    };
    d.Confirm = [](const QString &) { return false; };
    tap(d.ShareSB);
    tapDrawMenu(d, 1);
    EXPECT_EQ(setups, 0);
    EXPECT_FALSE(QFile::exists(pdf));
    d.Confirm = [](const QString &) { return true; };
    tap(d.ShareSB);
    tapDrawMenu(d, 1);
    EXPECT_EQ(setups, 1);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(4) == "%PDF");
    EXPECT_GT(f.size(), 1000);
    saveAnswer = mrNo;
    tap(d.CancelButton);
}

TEST_F(HouseDrawGestures, ItemsComeBackAndOversizedPagesReadPlain)
{
    // A stored drawing with a further item: it comes back and can be selected.
    THouseDraw stored;
    stored.PageSize = QSizeF(1200, 900);
    stored.Background = QImage(1200, 900, QImage::Format_RGB32);
    stored.Background.fill(Qt::darkGray);
    stored.Chart.Position = QPointF(10, 20);
    stored.Chart.Size = QSizeF(300, 300);
    THouseDrawItem mark;
    mark.Kind = THouseDrawKind::Rectangle;
    mark.Name = QStringLiteral("Mark");
    mark.Position = QPointF(800, 600);
    mark.Size = QSizeF(100, 80);
    mark.FillColor = 0xFFFF0000;
    stored.Items.push_back(mark);
    soft->HouseDrawToDB(houseKey, QStringLiteral("BirHouse"), QStringLiteral("bDraw"), stored);
    {
        THouseDrawFrame &d = openDraw(8, 0);
        EXPECT_EQ(d.Draw.PageSize, QSizeF(1200, 900));
        ASSERT_EQ(d.Draw.Items.size(), 1u);
        QTest::mouseClick(d.PageView, Qt::LeftButton, {}, at(d, QPointF(850, 640)));
        EXPECT_EQ(d.NowControl, 1);
        drag(d, QPointF(850, 640), QPointF(750, 540));
        EXPECT_NEAR(d.Draw.Items[0].Position.x(), 700, 2 / d.PageScale);
        EXPECT_EQ(d.Draw.Chart.Position, QPointF(10, 20)) << "only the selected object moves";
        saveAnswer = mrNo;
        tap(d.CancelButton);
        ASSERT_TRUE(testutil::waitDetached(&d));
    }
    // Page sides beyond 20,000 read as no drawing.
    for (const QSizeF &side : {QSizeF(20001, 500), QSizeF(500, 1e6)}) {
        SCOPED_TRACE(side.width());
        stored.PageSize = side;
        stored.Background = QImage();
        soft->HouseDrawToDB(houseKey, QStringLiteral("BirHouse"), QStringLiteral("bDraw"), stored);
        house.reset();
        THouseDrawFrame &d = openDraw(8, 0);
        EXPECT_EQ(d.Draw.PageSize, QSizeF(1000, 1000));
        EXPECT_TRUE(d.Draw.Items.empty());
        saveAnswer = mrNo;
        tap(d.CancelButton);
        ASSERT_TRUE(testutil::waitDetached(&d));
    }
}

} // namespace
} // namespace screenstest

namespace screenstest {
namespace {

TEST_F(HouseDrawScreens, AFailedSaveSaysSoAndStays)
{
    THouseDrawFrame &d = openDraw(8, 0);
    QSqlQuery q(soft->VadDB->VadBirDB->Database());
    q.prepare(QStringLiteral("DELETE FROM BirHouse WHERE iKey=?"));
    q.addBindValue(houseKey);
    ASSERT_TRUE(q.exec());
    saveAnswer = mrYes;
    tap(d.CancelButton);
    EXPECT_EQ(saveAsked, 1);
    EXPECT_TRUE(d.IsAttached());
    EXPECT_TRUE(d.HouseDrawModify);
    ASSERT_NE(d.MessageBoxFrame, nullptr);
    EXPECT_TRUE(d.MessageBoxFrame->IsAttached());
    d.MessageBoxFrame->Close();
    saveAnswer = mrNo;
    tap(d.CancelButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !d.IsAttached(); }, 30000));
}

} // namespace
} // namespace screenstest
