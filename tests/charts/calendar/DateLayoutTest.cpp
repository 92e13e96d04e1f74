#include "charts/ChartsTestEnv.h"

#include "charts/calendar/CalendarFG.h"
#include "charts/calendar/DateLayout.h"

#include <QtTest/QTest>
#include <QtGui/QWindow>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

using namespace chartstest;

namespace striptest {

class DateLayoutTest : public ChartsEnv {
protected:
    void SetUp() override
    {
        ChartsEnv::SetUp();
        oldGlobe = GlobeUseTimeZone;
        GlobeUseTimeZone = false;
        date = std::make_unique<TVadDate>(false, At(2024, 2, 10, 12));
        host = std::make_unique<QWidget>();
        host->resize(900, 600);
        host->show();
        strip = new TVadDateLayout(host.get(), soft.get());
    }
    void TearDown() override
    {
        host.reset(); // frees the strip it holds
        date.reset();
        GlobeUseTimeZone = oldGlobe;
        ChartsEnv::TearDown();
    }
    static int toasts(QWidget *W)
    {
        return int(W->findChildren<QWidget *>(QStringLiteral("ToastMainLayout")).size());
    }

    bool oldGlobe = false;
    std::unique_ptr<TVadDate> date;
    std::unique_ptr<QWidget> host;
    TVadDateLayout *strip = nullptr;
};

} // namespace striptest

using namespace striptest;

// Widths and heights with Ratio: height = width / 18 x 4 + 10, the pillar strip
// 0.222 of the parent's width at the right, the shadow under the strip.
TEST_F(DateLayoutTest, LayoutFollowsTheParentsWidth)
{
    strip->SetDateParent(host.get(), date.get());
    struct Case { int w, h, fg; };
    const Case cases[] = {{900, 210, 200}, {1800, 410, 400}, {360, 90, 80}};
    for (const Case &c : cases) {
        host->resize(c.w, 600);
        QCoreApplication::processEvents();
        EXPECT_EQ(strip->geometry(), QRect(0, 0, c.w, c.h)) << c.w;
        EXPECT_EQ(strip->VadCalendarFG1->geometry(), QRect(c.w - c.fg, 0, c.fg, c.h)) << c.w;
        EXPECT_EQ(strip->VadMpDate1->geometry(), QRect(0, 0, c.w - c.fg, c.h)) << c.w;
        ASSERT_TRUE(strip->ShadowImage1);
        EXPECT_EQ(strip->ShadowImage1->geometry(), QRect(0, c.h, c.w, TVadDateLayout::ShadowHeight)) << c.w;
    }
    // Without Ratio the host's height stays.
    strip->SetRatio(false);
    strip->resize(900, 150);
    host->resize(900, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(strip->height(), 150);
}

// SetDateParent binds both charts and moves the strip; again with the same
// parent it rebinds nothing.
TEST_F(DateLayoutTest, SetDateParentBindsOncePerParent)
{
    EXPECT_EQ(strip->parentWidget(), nullptr);
    strip->SetDateParent(host.get(), date.get());
    EXPECT_EQ(strip->parentWidget(), host.get());
    EXPECT_EQ(strip->VadMpDate1->VadDate_, date.get());
    EXPECT_EQ(strip->VadCalendarFG1->VadDate_, date.get());
    TVadDate other(false, At(2000, 1, 1));
    strip->SetDateParent(host.get(), &other);
    EXPECT_EQ(strip->VadMpDate1->VadDate_, date.get());
    EXPECT_EQ(strip->VadCalendarFG1->VadDate_, date.get());
    // Another screen takes the strip, its shadow with it, and binds its own date.
    QWidget screen;
    auto *box = new QVBoxLayout(&screen);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new QLabel(QStringLiteral("body")));
    screen.resize(900, 700);
    screen.show();
    strip->SetDateParent(&screen, &other);
    EXPECT_EQ(strip->parentWidget(), &screen);
    EXPECT_EQ(strip->ShadowImage1->parentWidget(), &screen);
    EXPECT_EQ(box->indexOf(strip), 0);
    EXPECT_EQ(strip->VadMpDate1->VadDate_, &other);
    QCoreApplication::processEvents();
    EXPECT_EQ(strip->height(), 210);
    // Back to the first host before the screen goes away.
    strip->SetDateParent(host.get(), date.get());
    EXPECT_EQ(box->indexOf(strip), -1);
    EXPECT_EQ(strip->ShadowImage1->parentWidget(), host.get());
}

// GlobeUseTimeZone converts the bound date to true solar or local time as its
// options ask, and back to the entered time; with ShowMsg a toast says which.
TEST_F(DateLayoutTest, UseTimeZoneSwitchesTheBoundDate)
{
    strip->SetDateParent(host.get(), date.get());
    struct Case { bool globe; int trueSun; TUseDateType want; };
    const Case cases[] = {
        {true, 1, TUseDateType::TrueSun},
        {true, 0, TUseDateType::Local},
        {false, 1, TUseDateType::Input},
        {false, 0, TUseDateType::Input},
    };
    for (const Case &c : cases) {
        GlobeUseTimeZone = c.globe;
        date->DateOp.SetUseTrueSunTime(quint16(c.trueSun));
        const int before = toasts(strip);
        strip->ShowUpdate(false);
        EXPECT_EQ(date->UseDateType(), c.want) << c.globe << c.trueSun;
        EXPECT_EQ(toasts(strip), before);
        strip->ShowUpdate(true);
        EXPECT_EQ(toasts(strip), before + 1);
    }
}

// The date chart shows the nine-star row with the entered time and the zone
// row with the converted time.
TEST_F(DateLayoutTest, DateChartRowsFollowTheSwitch)
{
    strip->SetDateParent(host.get(), date.get());
    const QRectF area(0, 0, 700, 210);
    Rec off;
    strip->VadMpDate1->PaintCanvas(strip->VadMpDate1, off.C, area);
    GlobeUseTimeZone = true;
    strip->ShowUpdate(false);
    Rec on;
    strip->VadMpDate1->PaintCanvas(strip->VadMpDate1, on.C, area);
    // Nine-star names of the four pillars only with the switch off.
    const QString gb = GBStr[date->P4[0].GB()];
    EXPECT_TRUE(off.textList().join(QString()).contains(gb.left(1)));
    EXPECT_NE(off.textList(), on.textList());
    // An unbound chart draws only its background.
    TVadMpDate bare(nullptr, soft.get());
    Rec b;
    bare.PaintCanvas(&bare, b.C, area);
    EXPECT_TRUE(b.texts().empty());
}

// A tap on the strip reaches the host's handler (the date chart lets it
// through); a tap on the pillar strip toggles its view instead.
TEST_F(DateLayoutTest, TapsOnTheStrip)
{
    strip->SetDateParent(host.get(), date.get());
    QCoreApplication::processEvents();
    int clicks = 0;
    strip->OnClick = [&](QObject *) {
        ++clicks;
        GlobeUseTimeZone = !GlobeUseTimeZone;
        strip->ShowUpdate(true);
    };
    // Through the window, so that the widget under the point takes the tap.
    QWindow *win = host->windowHandle();
    ASSERT_NE(win, nullptr);
    QTest::mouseClick(win, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(GlobeUseTimeZone);
    EXPECT_NE(date->UseDateType(), TUseDateType::Input);
    QTest::mouseClick(win, Qt::LeftButton, Qt::NoModifier, QPoint(850, 50));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(strip->VadCalendarFG1->ShowType, 1);
}

// Both strip classes are created by name.
TEST_F(DateLayoutTest, RegisteredByName)
{
    RegisterDateLayoutClasses();
    for (const char *name : {"TVadMpDate", "TVadDateLayout"}) {
        std::unique_ptr<TVadControl> c(CreateVadClass(QString::fromLatin1(name)));
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(QString::fromLatin1(c->metaObject()->className()), QString::fromLatin1(name));
    }
}
