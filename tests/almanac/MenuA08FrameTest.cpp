#include "almanac/screens/MenuA08Frame.h"
#include "foundation/ProgramFolderPaths.h"

#include "almanac/dates/DatesFrame.h"
#include "almanac/dates/InputDateFrame.h"
#include "almanac/screens/MonthFrame.h"
#include "almanac/screens/SeldayFindFrame.h"
#include "almanac/screens/SeldayFrame.h"
#include "almanac/screens/SeldayOpFrame.h"
#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "charts/calendar/DateLayout.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "engines/selday/FateSelday.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include "ui/FrameHost.h"
#include "ui/Graphics.h"
#include "ui/VirtualKeyboard.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

double MenuAt(int y, int m, int d, int h = 12, int mi = 0)
{
    return VadEncodeDate(y, m, d) + (h * 60 + mi) / 1440.0;
}

class AlmanacMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        oldDoc = DocPath;
        DocPath = dir.filePath(QStringLiteral("doc")) + u'/';
        QDir().mkpath(DocPath);
        lang = std::make_unique<TVadLang>(nullptr, QString());
        lang->SetLangID(0);
        VadConstLoadFromStr(VadConstText());
        soft = std::make_unique<TDidIriz>(1, false);
        soft->NowDidIriz = 4;
        oldRoot = DidIriz1;
        DidIriz1 = soft.get();
        oldScale = RetinaScale;
        RetinaScale = 1;
        oldZone = GlobeUseTimeZone;
        window = std::make_unique<QWidget>();
        window->resize(320, 455);
        host = std::make_unique<TPlainFrameHost>(window.get());
        oldHost = FrameHost_;
        oldOpener = MenuA08SysOpShow;
        FrameHost_ = host.get();
        window->show();
        VKHandler->IsKeyboardShow = false;
        Date().SetInputDateTime(MenuAt(2024, 6, 15, 9, 30));
        frame = std::make_unique<TMenuA08Frame>();
    }
    void TearDown() override
    {
        frame.reset();
        FrameHost_ = oldHost;
        host.reset();
        window.reset();
        RetinaScale = oldScale;
        GlobeUseTimeZone = oldZone;
        DidIriz1 = oldRoot;
        soft.reset();
        lang.reset();
        DocPath = oldDoc;
        MenuA08SysOpShow = oldOpener;
    }
    TVadDate &Date() { return *soft->VadSelday->SeldayDate; }
    void Show()
    {
        closes = 0;
        frame->ShowFrame(QStringLiteral("擇日"), [this](TVadFrame *) { ++closes; });
        QCoreApplication::processEvents();
    }
    QListWidgetItem *Entry(int Tag) const
    {
        for (int i = 0; i < frame->MenuListView->count(); ++i)
            if (frame->MenuListView->item(i)->data(Qt::UserRole).toInt() == Tag)
                return frame->MenuListView->item(i);
        return nullptr;
    }
    void Tap(int Tag) { frame->MenuListViewItemClick(Entry(Tag)); }
    bool PageShown() const { return frame->SeldayFrame && frame->SeldayFrame->IsAttached(); }

    QTemporaryDir dir;
    QString oldDoc;
    std::unique_ptr<TVadLang> lang;
    std::unique_ptr<TDidIriz> soft;
    TDidIriz *oldRoot = nullptr;
    float oldScale = 1;
    bool oldZone = false;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<TPlainFrameHost> host;
    TFrameHost *oldHost = nullptr;
    TMenuA08SysOpShow oldOpener;
    std::unique_ptr<TMenuA08Frame> frame;
    int closes = 0;
};

}

// Two groups under their headers; a header tap opens nothing and clears the selection.
TEST_F(AlmanacMenu, EntriesInTheirOrder)
{
    Show();
    const int tags[] = {-1, MenuA08Month, MenuA08Selday, MenuA08FindSelday, -1,
                        MenuA08SeldayProg, MenuA08Today, MenuA08InputDate, MenuA08SysOp};
    ASSERT_EQ(frame->MenuListView->count(), int(std::size(tags)));
    for (int i = 0; i < int(std::size(tags)); ++i) {
        SCOPED_TRACE(i);
        QListWidgetItem *item = frame->MenuListView->item(i);
        EXPECT_EQ(item->data(Qt::UserRole).toInt(), tags[i]);
        EXPECT_EQ(item->icon().isNull(), tags[i] < 0);
        EXPECT_FALSE(item->text().isEmpty());
    }
    EXPECT_EQ(Entry(MenuA08Selday)->text(), Translate(QStringLiteral("MenuSelday")));
    EXPECT_EQ(Entry(MenuA08SysOp)->text(), Translate(QStringLiteral("MenuSysOp")));
    EXPECT_EQ(frame->MenuListView->item(0)->text(), Translate(QStringLiteral("a08")));
    // Every show rebuilds the list rather than adding to it.
    Show();
    EXPECT_EQ(frame->MenuListView->count(), int(std::size(tags)));
    frame->MenuListView->setCurrentRow(0);
    frame->MenuListViewItemClick(frame->MenuListView->item(0));
    EXPECT_TRUE(frame->MenuListView->selectedItems().isEmpty());
    EXPECT_TRUE(frame->DialogPanel->isVisible());
    EXPECT_EQ(closes, 0);
}

// Landscape: the list takes the left 30 % and the red picture the rest;
// portrait: the list lies under the strip and the picture is hidden. Turning
// the window moves the list each way.
TEST_F(AlmanacMenu, LandscapeAndPortraitLayouts)
{
    struct Case {
        int w, h;
        bool landscape;
    } cases[] = {{640, 400, true}, {320, 455, false}, {900, 500, true}, {400, 400, false}};
    Show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.w);
        window->resize(c.w, c.h);
        QCoreApplication::processEvents();
        ASSERT_EQ(frame->size(), QSize(c.w, c.h));
        QListWidget *list = frame->MenuListView;
        EXPECT_TRUE(list->isVisible());
        EXPECT_EQ(frame->BackImage->isVisible(), c.landscape);
        if (c.landscape) {
            EXPECT_NE(list->parentWidget(), frame->MainLayout);
            EXPECT_EQ(list->x(), 0);
            EXPECT_EQ(list->width(), int(c.w * 0.3));
            EXPECT_EQ(frame->MainLayout->x(), list->width());
            EXPECT_EQ(frame->MainLayout->x() + frame->MainLayout->width(), c.w);
            EXPECT_FALSE(frame->BackImage->pixmap().isNull());
            EXPECT_EQ(frame->ShadowImage->geometry().right() + 1, frame->MainLayout->x());
        } else {
            EXPECT_EQ(list->parentWidget(), frame->MainLayout);
            EXPECT_EQ(list->y(), frame->VadDateLayout->height());
            EXPECT_EQ(list->width(), c.w);
            EXPECT_EQ(list->y() + list->height(), frame->MainLayout->height());
        }
        EXPECT_EQ(frame->VadDateLayout->parentWidget(), frame->MainLayout);
        EXPECT_EQ(frame->VadDateLayout->width(), frame->MainLayout->width());
        EXPECT_TRUE(list->selectedItems().isEmpty());
    }
}

// Each tap on the strip flips the time-zone switch and the saved option; two
// taps give the first state back.
TEST_F(AlmanacMenu, StripTapTogglesTheTimeZone)
{
    soft->SysOp->LastUseTimeZone = 0;
    frame = std::make_unique<TMenuA08Frame>(); // takes the saved option on creation
    EXPECT_FALSE(GlobeUseTimeZone);
    Show();
    const int expected[] = {1, 0, 1, 0};
    for (int want : expected) {
        frame->VadDateLayoutClick();
        EXPECT_EQ(soft->SysOp->LastUseTimeZone, want);
        EXPECT_EQ(GlobeUseTimeZone, want != 0);
    }
    EXPECT_EQ(Date().InputDateTime(), MenuAt(2024, 6, 15, 9, 30));
}

// The page and the search open over a hidden panel and give it back on
// close; the options entry does nothing until its opener is set, then hands
// it the caption, module and descriptor.
TEST_F(AlmanacMenu, EntriesOpenTheirScreens)
{
    Show();
    Tap(MenuA08Selday);
    ASSERT_TRUE(PageShown());
    EXPECT_FALSE(frame->DialogPanel->isVisible());
    frame->SeldayFrame->CancelButton->click();
    EXPECT_TRUE(frame->DialogPanel->isVisible());
    Tap(MenuA08FindSelday);
    ASSERT_TRUE(frame->SeldayFindFrame);
    EXPECT_TRUE(frame->SeldayFindFrame->IsAttached());
    EXPECT_FALSE(frame->DialogPanel->isVisible());
    frame->SeldayFindFrame->CancelButton->click();
    EXPECT_TRUE(frame->DialogPanel->isVisible());

    MenuA08SysOpShow = nullptr;
    Tap(MenuA08SysOp);
    EXPECT_TRUE(frame->DialogPanel->isVisible());
    int shows = 0;
    TVadFrame::TNotify close;
    QString optCaption, optText;
    int optModule = -1;
    MenuA08SysOpShow = [&](std::unique_ptr<TVadFrame> &Page, const QString &Caption, int Module,
                           const QString &Text, const TVadFrame::TNotify &DoClose) {
        if (!Page)
            Page = std::make_unique<TVadFrame>(TFrameShowType::Margin, 100, 100);
        ++shows;
        close = DoClose;
        optCaption = Caption;
        optModule = Module;
        optText = Text;
    };
    Tap(MenuA08SysOp);
    EXPECT_EQ(shows, 1);
    EXPECT_FALSE(frame->DialogPanel->isVisible());
    ASSERT_TRUE(close);
    close(nullptr);
    EXPECT_TRUE(frame->DialogPanel->isVisible());
    EXPECT_TRUE(optCaption.startsWith(QStringLiteral("擇日")));
    EXPECT_EQ(optModule, 4);
    EXPECT_EQ(optText, MenuA08OptionText());
    EXPECT_EQ(closes, 0);
}

// The option descriptor: ten lines, four headers, the choices of each option.
TEST_F(AlmanacMenu, OptionDescriptor)
{
    const QStringList lines = MenuA08OptionText().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 10);
    int headers = 0;
    for (const QString &l : lines)
        headers += l.startsWith(QStringLiteral("-,"));
    EXPECT_EQ(headers, 4);
    struct Case {
        int line;
        const char *key;
        int fields;
    } cases[] = {{1, "Def.Selday", 3}, {2, "MpOpSectName", 3}, {4, "UseKaiShiZT", 5},
                 {6, "DivinMode", 5}, {8, "SeldayHourMode", 5}, {9, "SeldayBookMode", 5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        const QStringList f = lines[c.line].split(u',');
        EXPECT_EQ(f.value(0), QLatin1String(c.key));
        EXPECT_EQ(f.size(), c.fields);
    }
}

// Today sets the almanac date and opens the page; back from the page shows
// the menu with the strip on today.
TEST_F(AlmanacMenu, TodayThenBack)
{
    Show();
    Tap(MenuA08Today);
    EXPECT_TRUE(PageShown());
    EXPECT_TRUE(Date().IsToday());
    EXPECT_FALSE(frame->DialogPanel->isVisible());
    frame->SeldayFrame->CancelButton->click();
    EXPECT_TRUE(frame->DialogPanel->isVisible());
    EXPECT_TRUE(Date().IsToday());
    EXPECT_EQ(frame->VadDateLayout->VadMpDate1->VadDate_, &Date());
    EXPECT_EQ(closes, 0);
}

// The month entry opens the perpetual calendar on the almanac date; its back
// button brings the menu back.
TEST_F(AlmanacMenu, MonthEntry)
{
    Show();
    Tap(MenuA08Month);
    ASSERT_TRUE(frame->MonthFrame);
    EXPECT_TRUE(frame->MonthFrame->IsAttached());
    EXPECT_FALSE(frame->DialogPanel->isVisible());
    EXPECT_EQ(frame->MonthFrame->VadDate_, &Date());
    frame->MonthFrame->CancelButton->click();
    EXPECT_TRUE(frame->DialogPanel->isVisible());
    EXPECT_EQ(closes, 0);
}

// The date dialog lies over the visible menu. Cancel changes nothing and opens
// no page; OK takes the typed date and opens the page.
TEST_F(AlmanacMenu, DateDialog)
{
    Show();
    const double before = Date().InputDateTime();
    Tap(MenuA08InputDate);
    ASSERT_TRUE(frame->InputDateFrame);
    EXPECT_TRUE(frame->InputDateFrame->IsAttached());
    EXPECT_TRUE(frame->DialogPanel->isVisible());
    TDatesFrame *df = frame->InputDateFrame->DatesFrame;
    for (char c : {'2', '0', '0', '1'})
        df->SB[c - '0']->click();
    df->YearSB->click();
    frame->InputDateFrame->CancelButton->click();
    EXPECT_EQ(Date().InputDateTime(), before);
    EXPECT_FALSE(frame->SeldayFrame);
    EXPECT_TRUE(frame->DialogPanel->isVisible());

    Tap(MenuA08InputDate);
    for (char c : {'2', '0', '0', '1'})
        df->SB[c - '0']->click();
    df->YearSB->click();
    frame->InputDateFrame->OkButton->click();
    EXPECT_EQ(Date().Year(), 2001);
    EXPECT_EQ(Date().Month(), 6);
    EXPECT_EQ(Date().Day(), 15);
    EXPECT_TRUE(PageShown());
    EXPECT_FALSE(frame->DialogPanel->isVisible());
}

// Escape closes the menu unless the on-screen keyboard is up.
TEST_F(AlmanacMenu, EscapeAndKeyboard)
{
    Show();
    VKHandler->IsKeyboardShow = true;
    host->SendKey(Qt::Key_Escape);
    EXPECT_EQ(closes, 0);
    VKHandler->IsKeyboardShow = false;
    host->SendKey(Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(frame->ModalResult, mrCancel);
}

// Out of the box the options entry opens the plain page of the almanac
// options: OK keeps a changed choice and recomputes, Cancel drops one, and
// the defaults button brings back the defaults.
TEST_F(AlmanacMenu, OptionsEntryOpensTheAlmanacOptions)
{
    Show();
    TVadSeldayOp &op = *soft->VadSelday->VadSeldayOp;
    ASSERT_EQ(op.SeldayBookMode, 0);
    Tap(MenuA08SysOp);
    auto *page = dynamic_cast<TSeldayOpFrame *>(frame->SysOpFrame.get());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsAttached());
    EXPECT_FALSE(frame->DialogPanel->isVisible());
    EXPECT_TRUE(page->CaptionLabel->text().startsWith(QStringLiteral("擇日")));
    ASSERT_EQ(page->Choices.size(), 4u);
    QComboBox *book = page->Choices.at(QStringLiteral("SeldayBookMode"));
    EXPECT_EQ(book->count(), 2);
    EXPECT_EQ(book->currentIndex(), 0);

    book->setFocus();
    QTest::keyClick(book, Qt::Key_Down);
    EXPECT_EQ(book->currentIndex(), 1);
    QTest::mouseClick(page->OkButton, Qt::LeftButton);
    EXPECT_EQ(op.SeldayBookMode, 1);
    EXPECT_TRUE(frame->DialogPanel->isVisible());

    // Cancel leaves the options as they were.
    Tap(MenuA08SysOp);
    ASSERT_TRUE(page->IsAttached());
    EXPECT_EQ(book->currentIndex(), 1);
    QComboBox *divin = page->Choices.at(QStringLiteral("DivinMode"));
    divin->setFocus();
    QTest::keyClick(divin, Qt::Key_Down);
    QTest::mouseClick(page->CancelButton, Qt::LeftButton);
    EXPECT_EQ(op.DivinMode, 0);
    EXPECT_TRUE(frame->DialogPanel->isVisible());

    // The defaults, kept with OK: the date's calendar options too.
    TDateOp fresh;
    fresh.Init();
    const quint16 months = fresh.MonthGenMode();
    Date().DateOp.SetMonthGenMode(months + 1);
    Tap(MenuA08SysOp);
    ASSERT_NE(page->DefaultButton, nullptr);
    QTest::mouseClick(page->DefaultButton, Qt::LeftButton);
    EXPECT_EQ(book->currentIndex(), 0);
    EXPECT_EQ(op.SeldayBookMode, 1); // not before OK
    QTest::mouseClick(page->OkButton, Qt::LeftButton);
    EXPECT_EQ(op.SeldayBookMode, 0);
    EXPECT_EQ(op.UseKaiShiZT, 1);
    EXPECT_EQ(Date().DateOp.MonthGenMode(), months);
    EXPECT_EQ(closes, 0);
}
