// A control that goes while it has the keys (its bar swapped for another,
// hidden, disabled, its bar rebuilt) leaves them on the control that stands
// in its place once the press is over, else on the control the user was on
// before, never on ✓ or ← that close the screen; a frame that goes gives
// them back where the user was.
#include "ui/Frame.h"
#include "ui/VirtualKeyboard.h"
#include "common/Wait.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct TPlainScreen : TVadFrame {
    TPlainScreen() : TVadFrame(TFrameShowType::Margin, 320, 480) {}
    void ShowFrame(const TNotify &DoClose1)
    {
        AttachToHost();
        InstallKeys(DoClose1);
        FinishShow();
    }
};

// A bar of equal buttons, none of them apart.
QWidget *bar(QWidget *Parent, QVBoxLayout *Into, std::initializer_list<const char *> Names,
             QList<QPushButton *> &Buttons)
{
    auto *b = new QWidget(Parent);
    auto *h = new QHBoxLayout(b);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    Buttons.clear();
    for (const char *n : Names) {
        auto *p = new QPushButton(QString::fromLatin1(n), b);
        p->setObjectName(QString::fromLatin1(n));
        p->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        h->addWidget(p, 1);
        Buttons << p;
    }
    Into->addWidget(b);
    return b;
}

// ← over a list, and under it a bar whose second button, pressed, makes
// way for other controls.
struct TScreen {
    TPlainScreen frame;
    QVBoxLayout *box = new QVBoxLayout(frame.DialogPanel);
    QPushButton *back = new QPushButton(QStringLiteral("\u2190"), frame.DialogPanel);
    QListWidget *list = new QListWidget(frame.DialogPanel);
    QList<QPushButton *> a, b, c;
    QWidget *barA, *barB, *barC;
    QPushButton *ok = nullptr;
    int pressed = 0;
    TScreen()
    {
        back->setObjectName(QStringLiteral("back"));
        list->setObjectName(QStringLiteral("list"));
        new QListWidgetItem(QStringLiteral("row"), list);
        box->addWidget(back);
        box->addWidget(list, 1);
        barA = bar(frame.DialogPanel, box, {"a1", "a2", "a3"}, a);
        barB = bar(frame.DialogPanel, box, {"b1", "b2", "b3", "b4"}, b);
        barC = bar(frame.DialogPanel, box, {"c1", "ok", "c3"}, c);
        barB->hide();
        barC->hide();
        frame.CancelButton = back;
        frame.OkButton = c[1];
        QObject::connect(back, &QPushButton::clicked, &frame, [this] { frame.CancelButtonClick(); });
        QObject::connect(c[1], &QPushButton::clicked, &frame, [this] { frame.OkButtonClick(); });
        QObject::connect(a[1], &QPushButton::clicked, &frame, [this] { ++pressed; });
    }
};

QString nameOf(const QWidget *W)
{
    return W ? W->objectName() : QStringLiteral("nothing");
}

struct KeysInPlace : ::testing::Test {
    QWidget window;
    std::unique_ptr<TPlainFrameHost> host;
    void SetUp() override
    {
        window.resize(640, 480);
        window.show();
        host = std::make_unique<TPlainFrameHost>(&window);
        FrameHost_ = host.get();
        VKHandler->IsKeyboardShow = false;
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, testutil::WaitMs));
    }
    void TearDown() override { FrameHost_ = nullptr; }

    // The screen shown; the user taps the list, then goes by Tab to a2.
    void toA2(TScreen &S)
    {
        S.frame.ShowFrame({});
        QTest::mouseClick(S.list->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        ASSERT_EQ(QApplication::focusWidget(), S.list);
        for (int i = 0; i < 8 && QApplication::focusWidget() != S.a[1]; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), S.a[1]) << "Tab never reaches a2";
    }
};

struct TGoCase {
    const char *Name;
    std::function<void(TScreen &)> Press;            // what pressing a2 does
    std::function<QWidget *(TScreen &)> KeysOn;      // where the keys are after
};

QWidget *rebuilt(TScreen &S)
{
    return S.frame.findChild<QWidget *>(QStringLiteral("a2 anew"));
}

const TGoCase goCases[] = {
    {"its bar hidden, then another shown: the other's button in its place",
     [](TScreen &S) {
         S.barA->hide();
         S.barB->show();
     },
     [](TScreen &S) -> QWidget * { return S.b[1]; }},
    {"another bar shown, then its own hidden",
     [](TScreen &S) {
         S.barB->show();
         S.barA->hide();
     },
     [](TScreen &S) -> QWidget * { return S.b[1]; }},
    {"hidden, nothing in its place: back on a1, where the user was",
     [](TScreen &S) { S.a[1]->hide(); }, [](TScreen &S) -> QWidget * { return S.a[0]; }},
    {"disabled: back on a1", [](TScreen &S) { S.a[1]->setEnabled(false); },
     [](TScreen &S) -> QWidget * { return S.a[0]; }},
    {"its bar rebuilt: the new a2",
     [](TScreen &S) {
         S.barA->deleteLater();
         S.barA = bar(S.frame.DialogPanel, S.box, {"a1 anew", "a2 anew", "a3 anew"}, S.a);
     },
     rebuilt},
    {"only ✓ in its place: back on the list, the last control still shown",
     [](TScreen &S) {
         S.barA->hide();
         S.barC->show();
     },
     [](TScreen &S) -> QWidget * { return S.list; }},
};

} // namespace

TEST_F(KeysInPlace, PressedControlThatGoesLeavesTheKeysInItsPlace)
{
    for (const TGoCase &c : goCases) {
        SCOPED_TRACE(c.Name);
        TScreen s;
        QObject::connect(s.a[1], &QPushButton::clicked, &s.frame, [&s, &c] { c.Press(s); });
        toA2(s);
        if (HasFatalFailure())
            return;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        EXPECT_EQ(s.pressed, 1);
        ASSERT_TRUE(testutil::letFrameTimersRun());
        QWidget *expected = c.KeysOn(s);
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), expected)
            << nameOf(QApplication::focusWidget()).toStdString() << " has the keys, not "
            << nameOf(expected).toStdString();
        // Space there presses what has the keys: the screen stays.
        EXPECT_TRUE(s.frame.IsAttached() && !s.frame.IsClosing());
        EXPECT_EQ(s.frame.ModalResult, mrNone);
    }
}

// A key typed before the keys were placed never reaches the control that
// went: it brings them to the control in its place.
TEST_F(KeysInPlace, KeyBeforeTheKeysArePlacedGoesToTheControlInItsPlace)
{
    TScreen s;
    QObject::connect(s.a[1], &QPushButton::clicked, &s.frame, [&s] {
        s.barA->hide();
        s.barB->show();
    });
    toA2(s);
    ASSERT_FALSE(HasFatalFailure());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // At once, before the event loop ran.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(s.pressed, 1) << "a hidden button took a key";
    EXPECT_EQ(QApplication::focusWidget(), s.b[1]) << nameOf(QApplication::focusWidget()).toStdString();
    EXPECT_TRUE(s.frame.IsAttached() && !s.frame.IsClosing());
}

// A frame over the screen that leaves while its owner's close handler is
// still at work (a report being made) gives the keys back to the control
// that opened it, not to the screen's first control: whether the keys were
// on a control of the frame or, having none, on the frame itself.
TEST_F(KeysInPlace, FrameThatLeavesWhileItsOwnerWorksGivesTheKeysBack)
{
    for (const bool withControl : {true, false}) {
        SCOPED_TRACE(withControl ? "closed by its button" : "a frame without controls, closed by Escape");
        TScreen s;
        s.frame.ShowFrame({});
        s.a[2]->setFocus(Qt::TabFocusReason);
        TPlainScreen over;
        QPushButton *close = nullptr;
        if (withControl) {
            close = new QPushButton(QStringLiteral("close"), over.DialogPanel);
            close->setGeometry(10, 10, 80, 40);
            QObject::connect(close, &QPushButton::clicked, &over, [&over] { over.CancelButtonClick(); });
        }
        bool left = false;
        over.ShowFrame(
            [&over, &left](TVadFrame *) { left = testutil::waitFor([&over] { return !over.IsAttached(); }); });
        ASSERT_EQ(QApplication::focusWidget(), withControl ? static_cast<QWidget *>(close) : &over);
        QTest::keyClick(QApplication::focusWidget(), withControl ? Qt::Key_Space : Qt::Key_Escape);
        EXPECT_TRUE(left);
        ASSERT_TRUE(testutil::letFrameTimersRun());
        EXPECT_EQ(QApplication::focusWidget(), s.a[2]) << nameOf(QApplication::focusWidget()).toStdString();
    }
}
