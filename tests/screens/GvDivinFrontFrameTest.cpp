// The card spreads list: pictures, explanation pages and the closing taps.
#include "MpFateTestEnv.h"

#include "foundation/ConstsFolders.h"
#include "screens/GvDivinFrontFrame.h"
#include "ui/HtmlViewFrame.h"

#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

namespace screenstest {
namespace {

// Fixture for the spreads list. The list is built on the first show() and kept, so a test can
// close it and show it again to see what survives.
class GvDivinFrontTest : public MpFateEnv {
protected:
    void TearDown() override
    {
        // Destroyed before the base environment that it was created in.
        list.reset();
        MpFateEnv::TearDown();
    }
    void show()
    {
        if (!list)
            list = std::make_unique<TGvDivinFrontFrame>();
        list->ShowFrame(QString(), 0, [this](TVadFrame *) { ++closed; });
        QCoreApplication::processEvents();
    }
    void tapRow(int Row)
    {
        QListWidget *l = list->ListView1;
        const QRect r = l->visualItemRect(l->item(Row));
        // The click goes to the viewport because visualItemRect answers in viewport coordinates
        // and the viewport is what receives the list's mouse events.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 30, r.center().y()));
        QCoreApplication::processEvents();
    }
    std::unique_ptr<TGvDivinFrontFrame> list;
};

TEST_F(GvDivinFrontTest, ElevenSpreadsWithPictures)
{
    show();
    ASSERT_EQ(list->ListView1->count(), 11);
    EXPECT_EQ(list->CaptionLabel->text(), QStringLiteral("牌陣"));
    EXPECT_FALSE(list->ListView1->item(10)->icon().isNull());
    // A second show does not fill the list again.
    tapRow(0);
    // The tap chose a spread and this shows the same object again. Filling on every show would
    // give 22 rows here.
    show();
    EXPECT_EQ(list->ListView1->count(), 11);
    // Pictures differ between spreads.
    EXPECT_NE(TGvDivinFrontFrame::SpreadPicture(0), TGvDivinFrontFrame::SpreadPicture(10));
}

TEST_F(GvDivinFrontTest, DocButtonShowsThePageAndKeepsTheList)
{
    show();
    // The row buttons are found by object name below the list widget; the number at the end of the
    // name tells them apart.
    auto *b = list->ListView1->findChild<QPushButton *>(QStringLiteral("DocButton2"));
    ASSERT_NE(b, nullptr);
    tap(b);
    ASSERT_NE(list->HtmlViewFrame, nullptr);
    // The explanation opens over the list without closing it: both frames stay attached and the
    // close callback has not run.
    EXPECT_TRUE(list->HtmlViewFrame->IsAttached());
    EXPECT_TRUE(list->IsAttached());
    EXPECT_TRUE(list->IsShowDoc);
    EXPECT_EQ(closed, 0);
    list->HtmlViewFrame->Close();
    QCoreApplication::processEvents();
    // Once the page is closed the list's own panel must be back, or the user would have nothing to
    // choose from.
    EXPECT_TRUE(list->DialogPanel->isVisible());
    // A tap after the selection changed closes the list with OK.
    tapRow(5);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(list->ModalResult, mrOk);
}

TEST_F(GvDivinFrontTest, PagesShareTheHead)
{
    // DocHtml is static, so the pages are checked as plain text without showing a frame.
    const QString single = TGvDivinFrontFrame::DocHtml(0);
    EXPECT_TRUE(single.contains(ImagePath + QStringLiteral("vad.css")));
    EXPECT_TRUE(single.contains(ImagePath + QStringLiteral("BackGreen.png")));
    EXPECT_TRUE(single.contains(QStringLiteral("font-size: 100.0%")));
    // The single card spread has its heading and no positions.
    EXPECT_TRUE(single.contains(QStringLiteral("每張牌的位置解讀")));
    // Positions are numbered in full-width brackets, so a page without （1） lists none, while
    // spread 9 below reaches at least 15.
    EXPECT_FALSE(single.contains(QStringLiteral("（1）")));
    EXPECT_TRUE(TGvDivinFrontFrame::DocHtml(9).contains(QStringLiteral("（15）")));
    EXPECT_TRUE(TGvDivinFrontFrame::DocHtml(10).endsWith(QStringLiteral("</body>\r\n</html>")));
}

TEST_F(GvDivinFrontTest, SimplifiedChineseShowsTheConvertedPage)
{
    // The page text depends on the current language, so the switch must succeed before the page is
    // built; otherwise the checks below would say nothing about the conversion.
    ASSERT_TRUE(lang->SetLangID(1));
    const QString page = TGvDivinFrontFrame::DocHtml(0);
    EXPECT_TRUE(page.contains(QStringLiteral("单张"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("單張")));
    lang->SetLangID(0);
}

TEST_F(GvDivinFrontTest, EscapeCancels)
{
    show();
    // The key goes in through the frame host, not to a widget, so this covers the route by which
    // the host passes Escape to the frame.
    EXPECT_TRUE(frameHost->SendKey(Qt::Key_Escape));
    QCoreApplication::processEvents();
    EXPECT_EQ(list->ModalResult, mrCancel);
    EXPECT_EQ(closed, 1);
}

} // namespace
} // namespace screenstest
