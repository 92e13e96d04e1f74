// The frame round a focused plain panel: it comes with the focus, follows the
// panel's size and goes with the focus.
#include "common/BoxMark.h"
#include "common/TestUtil.h"
#include "common/Wait.h"
#include "ui/StylesHelper.h"

#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>


namespace {

// A window with a field and a keypad: a plain panel that takes the keys,
// its keys taking none, as the date keypad has them.
struct Keypad {
    QWidget Window;
    QLineEdit *Field = nullptr;
    QWidget *Pad = nullptr;
    QPushButton *Key = nullptr;

    Keypad()
    {
        auto *box = new QGridLayout(&Window);
        Field = new QLineEdit(&Window);
        Pad = new QWidget(&Window);
        Pad->setFocusPolicy(Qt::StrongFocus);
        auto *keys = new QGridLayout(Pad);
        keys->setContentsMargins(4, 4, 4, 4);
        Key = new QPushButton(QStringLiteral("1"), Pad);
        Key->setFocusPolicy(Qt::NoFocus);
        Key->setMinimumSize(60, 40);
        keys->addWidget(Key);
        box->addWidget(Field, 0, 0);
        box->addWidget(Pad, 1, 0);
        Window.resize(240, 160);
    }
};

// The pad as the window shows it, and 4 px round it.
QImage padShot(Keypad &K)
{
    const QRect r = QRect(K.Pad->mapTo(&K.Window, QPoint(0, 0)), K.Pad->size()).adjusted(-4, -4, 4, 4);
    return K.Window.grab(r).toImage().convertToFormat(QImage::Format_RGB32);
}

QRect padBox(Keypad &K)
{
    return QRect(QPoint(4, 4), K.Pad->size());
}

struct FocusRing : ::testing::TestWithParam<const char *> {
    void SetUp() override
    {
        TVadStyle style;
        ASSERT_TRUE(LoadStyleFile(testutil::sourceDir() + QStringLiteral("/data/style/") + QLatin1String(GetParam()),
                                  style));
        ApplyStyle(style);
    }
    void TearDown() override { ApplyStyle(TVadStyle()); }
};

} // namespace

TEST_P(FocusRing, ComesAndGoesWithTheFocusAndFollowsThePanel)
{
    Keypad k;
    k.Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&k.Window, testutil::WaitMs));
    k.Field->setFocus();
    ASSERT_TRUE(testutil::waitFor([&k] { return k.Field->hasFocus(); }));
    QCoreApplication::sendPostedEvents();
    const QImage off = padShot(k);
    QTest::keyClick(k.Field, Qt::Key_Tab);
    ASSERT_TRUE(k.Pad->hasFocus());
    QImage on;
    ASSERT_TRUE(testutil::waitFor([&] {
        on = padShot(k);
        return msgtest::focusLook(on, off, padBox(k)).Shown();
    })) << "no frame round the focused panel";
    // Larger, the frame goes round the whole of it.
    k.Window.resize(320, 240);
    ASSERT_TRUE(testutil::waitFor([&k] { return k.Window.size() == QSize(320, 240); }));
    ASSERT_TRUE(testutil::waitLaidOut(k.Pad));
    const QImage larger = padShot(k);
    const QRect box = padBox(k);
    const QRgb focus = ActiveStyle.Colors.value(QStringLiteral("focus"));
    EXPECT_EQ(larger.pixel(box.right(), box.center().y()), focus) << "no frame along the right edge";
    EXPECT_EQ(larger.pixel(box.center().x(), box.bottom()), focus) << "no frame along the bottom edge";
    QTest::keyClick(k.Pad, Qt::Key_Tab);
    ASSERT_TRUE(k.Field->hasFocus());
    QImage gone;
    ASSERT_TRUE(testutil::waitFor([&] {
        gone = padShot(k);
        return msgtest::focusLook(larger, gone, padBox(k)).Shown();
    })) << "the frame does not go round the panel's new size, or stays once the focus went";

}

INSTANTIATE_TEST_SUITE_P(Styles, FocusRing, ::testing::Values("Android.fsf", "AndroidDiamondWood.fsf"));
