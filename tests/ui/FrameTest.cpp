#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "ui/Frame.h"
#include "ui/MenuFrame.h"
#include "ui/MessageBoxFrame.h"
#include "ui/StylesHelper.h"
#include "ui/UiSettings.h"
#include "ui/VirtualKeyboard.h"
#include "common/Wait.h"
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtWidgets/QApplication>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <gtest/gtest.h>
#include <cstring>
#include <memory>

namespace {
// A plain widget standing in for the main window.
struct HostFixture : ::testing::Test {
    std::unique_ptr<QWidget> window;
    std::unique_ptr<TPlainFrameHost> host;
    int closed = 0;
    TVadFrame *closedBy = nullptr;
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(640, 960);
        window->show();
        host = std::make_unique<TPlainFrameHost>(window.get());
        FrameHost_ = host.get();
        VKHandler->IsKeyboardShow = false;
        GlobelFontScale = 1.0f;
    }
    // The window takes the keys, as the program's window does on the desktop.
    bool activate()
    {
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get(), 30000);
    }
    void TearDown() override
    {
        FrameHost_ = nullptr;
        VKHandler->IsKeyboardShow = false;
    }
    TVadFrame::TNotify onClose()
    {
        return [this](TVadFrame *f) {
            ++closed;
            closedBy = f;
        };
    }
};

QRectF panelRect(double fw, double fh, TFrameShowType kind, double w, double h)
{
    QRectF r(-1, -1, -1, -1);
    FrameSizeRect(QSizeF(fw, fh), QSizeF(), TFrameShowData::Create(kind, float(w), float(h), 0), r);
    return r;
}
}

TEST(FrameSize, RatioMax1GrowsWithTheFontScaleRuleOnlyOnWideFrames)
{
    GlobelFontScale = 1.0f;
    // 640 wide: s = 2 > 1.2, so s = 0.1 x 10 x 0.18 x 2 + 1 = 1.36.
    QRectF r = panelRect(640, 960, TFrameShowType::RatioMax1, 320, 480);
    EXPECT_NEAR(r.width(), 435.2, 1e-4);
    EXPECT_NEAR(r.height(), 652.8, 1e-4);
    EXPECT_NEAR(r.center().x(), 320, 1e-4);
    EXPECT_NEAR(r.center().y(), 480, 1e-4);
    // 380 wide: s = 1.1875 stays 1, and the panel keeps at most its design size.
    r = panelRect(380, 900, TFrameShowType::RatioMax1, 320, 480);
    EXPECT_NEAR(r.width(), 320, 1e-4);
    EXPECT_NEAR(r.height(), 480, 1e-4);
    // A frame narrower than the design shrinks the panel keeping its aspect.
    r = panelRect(160, 900, TFrameShowType::RatioMax1, 320, 480);
    EXPECT_NEAR(r.width(), 160, 1e-4);
    EXPECT_NEAR(r.height(), 240, 1e-4);
    // The fraction of the font scale counts: 1.5 gives (0.5 + 0.1) x 1.8 x 2 + 1 = 3.16.
    GlobelFontScale = 1.5f;
    r = panelRect(640, 2000, TFrameShowType::RatioMax1, 320, 480);
    EXPECT_NEAR(r.width(), 640, 1e-3); // capped by the frame
    GlobelFontScale = 1.0f;
}

TEST(FrameSize, KindsAndBadDesignSizes)
{
    // Ratio keeps the aspect and fills the frame's limiting side.
    QRectF r = panelRect(640, 960, TFrameShowType::Ratio, 320, 480);
    EXPECT_NEAR(r.width(), 640, 1e-4);
    EXPECT_NEAR(r.height(), 960, 1e-4);
    r = panelRect(1000, 480, TFrameShowType::Ratio, 320, 480);
    EXPECT_NEAR(r.width(), 320, 1e-4);
    EXPECT_NEAR(r.left(), 340, 1e-4);
    // Margin fills the frame less the margin.
    TFrameShowData d = TFrameShowData::Create(TFrameShowType::Margin, 320, 480, 0.1f);
    EXPECT_FLOAT_EQ(d.Margin, 32);
    QRectF m;
    ASSERT_TRUE(FrameSizeRect(QSizeF(500, 700), QSizeF(), d, m));
    EXPECT_EQ(m, QRectF(32, 32, 436, 636));
    // Nothing changes for FixSize, None and a design size that is not positive.
    for (auto [kind, w, h] : {std::tuple{TFrameShowType::FixSize, 320.0, 480.0},
                              std::tuple{TFrameShowType::None, 320.0, 480.0},
                              std::tuple{TFrameShowType::RatioMax1, 0.0, 480.0},
                              std::tuple{TFrameShowType::Ratio, 320.0, -5.0}}) {
        QRectF keep(1, 2, 3, 4);
        EXPECT_FALSE(FrameSizeRect(QSizeF(640, 960), QSizeF(), TFrameShowData::Create(kind, float(w), float(h), 0), keep));
        EXPECT_EQ(keep, QRectF(1, 2, 3, 4));
    }
}

namespace {
struct PlainFrame : TVadFrame {
    using TVadFrame::TVadFrame;
    void ShowFrame(const TNotify &DoClose1)
    {
        AttachToHost();
        InstallKeys(DoClose1);
        FinishShow();
    }
};
}

TEST_F(HostFixture, MarginFrameFillsTheHostFollowsItsSizeAndCancelsOnEscape)
{
    PlainFrame f(TFrameShowType::Margin, 320, 455);
    f.CancelButton = new QPushButton(f.DialogPanel);
    QObject::connect(f.CancelButton, &QPushButton::clicked, &f, [&f] { f.CancelButtonClick(); });
    f.DialogPanel->resize(10, 10);
    f.ShowFrame(onClose());
    EXPECT_EQ(f.DialogPanel->geometry(), window->rect());
    window->resize(500, 700);
    EXPECT_EQ(f.geometry(), QRect(0, 0, 500, 700));
    EXPECT_EQ(f.DialogPanel->geometry(), QRect(0, 0, 500, 700));
    // Cancel variant: Alt swallowed, Escape with the keyboard up left alone, then Cancel.
    EXPECT_TRUE(host->SendKey(vkAlt));
    EXPECT_FALSE(host->SendKey(Qt::Key_A));
    VKHandler->IsKeyboardShow = true;
    EXPECT_FALSE(host->SendKey(vkEscape));
    EXPECT_EQ(closed, 0);
    VKHandler->IsKeyboardShow = false;
    EXPECT_TRUE(host->SendKey(vkEscape));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(f.ModalResult, mrCancel);
}

TEST_F(HostFixture, MessageBoxClosesWithOkByButtonTapOutsideAndEscape)
{
    TMessageBoxFrame mb;
    mb.ShowFrame(QStringLiteral("Saved."), onClose(), 140);
    EXPECT_TRUE(mb.IsAttached());
    EXPECT_EQ(window->children().last(), &mb); // topmost
    EXPECT_EQ(mb.CaptionLabel->text(), QStringLiteral("Saved."));
    EXPECT_EQ(mb.DialogPanel->size(), QSize(300, 140));
    EXPECT_EQ(mb.DialogPanel->geometry().center(), window->rect().center());
    // Escape (default-button variant) presses OK; Alt is swallowed.
    EXPECT_TRUE(host->SendKey(vkAlt));
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(host->SendKey(vkEscape));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(mb.ModalResult, mrOk);
    // The key handler went back to the host's.
    EXPECT_FALSE(host->SendKey(vkEscape));
    // Again, now closed by a tap outside the panel; an empty caption keeps the text.
    mb.ModalResult = 0;
    mb.ShowFrame(QString(), onClose(), 200);
    EXPECT_EQ(mb.CaptionLabel->text(), QStringLiteral("Saved."));
    EXPECT_EQ(mb.DialogPanel->height(), 200);
    QTest::mouseClick(mb.BackRectangle, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(mb.ModalResult, mrOk);
    // Even with the keyboard up, Escape presses OK in a message box.
    VKHandler->IsKeyboardShow = true;
    mb.ShowFrame(QString(), onClose());
    EXPECT_TRUE(host->SendKey(vkBack));
    EXPECT_EQ(closed, 3);
}

// The message box grows with its text up to the window and scrolls beyond,
// as wide as its words need (a short message's narrow column at least); the
// text is never cut: every line can be brought into view.
TEST_F(HostFixture, MessageBoxGrowsWithItsTextAndScrollsBeyondTheWindow)
{
    const QString line = QStringLiteral("設定檔 /home/user/Documents/SysOp0.set 已損壞，已保存為 /home/user/Documents/SysOp0.set.bad");
    struct Case {
        const char *what;
        int lines;
        int windowHeight;
        bool grows;
        bool scrolls;
    };
    for (const Case c : {Case{"short", 1, 960, false, false}, Case{"long", 6, 960, true, false},
                         Case{"beyond the window", 60, 400, true, true}}) {
        SCOPED_TRACE(c.what);
        window->resize(640, c.windowHeight);
        QStringList lines;
        for (int i = 0; i < c.lines; ++i)
            lines << line + QString::number(i);
        TMessageBoxFrame mb;
        mb.ShowFrame(lines.join(u'\n'), onClose(), 140);
        QCoreApplication::processEvents();
        const QRect panel = mb.DialogPanel->geometry();
        // Lines longer than the narrow column, as wide as the window lets them.
        EXPECT_GT(panel.width(), 300);
        EXPECT_LE(panel.width(), window->width());
        EXPECT_EQ(panel.height() > 140, c.grows) << panel.height();
        EXPECT_TRUE(mb.rect().contains(panel));
        EXPECT_EQ(panel.center(), window->rect().center());
        // The button stays in the panel, below the text.
        EXPECT_TRUE(QRect(QPoint(), panel.size()).contains(mb.OkButton->geometry()));
        auto *area = mb.findChild<QScrollArea *>();
        ASSERT_NE(area, nullptr);
        QScrollBar *scroll = area->verticalScrollBar();
        const bool scrollVisible = scroll->isVisible() && scroll->maximum() > 0;
        EXPECT_EQ(scrollVisible, c.scrolls);
        // Without scrolling the whole label lies inside the panel above the button.
        const QRect label(mb.CaptionLabel->mapTo(mb.DialogPanel, QPoint()), mb.CaptionLabel->size());
        EXPECT_GE(mb.CaptionLabel->height(), mb.CaptionLabel->heightForWidth(mb.CaptionLabel->width()));
        if (!c.scrolls) {
            EXPECT_TRUE(QRect(QPoint(), panel.size()).contains(label)) << label.height();
            EXPECT_LE(label.bottom(), mb.OkButton->y());
        }
        QTest::mouseClick(mb.OkButton, Qt::LeftButton);
    }
    TMessageBoxFrame mb;
    mb.ShowFrame(QStringLiteral("已儲存"), onClose(), 140);
    QCoreApplication::processEvents();
    EXPECT_EQ(mb.DialogPanel->width(), 300) << "a short message keeps the narrow column";
    QTest::mouseClick(mb.OkButton, Qt::LeftButton);
}

TEST_F(HostFixture, QuestionResultsAndKeys)
{
    using B = TMsgDlgBtn;
    TMessageDlgFrame dlg;
    struct Row {
        TMsgDlgButtons buttons;
        std::function<void()> act;
        int result;
        bool keyboardUp;
    };
    const Row rows[] = {
        {B::mbYes | B::mbNo, [&] { host->SendKey(vkEscape); }, mrCancel, false},  // Escape is Cancel, never No
        {B::mbYes | B::mbNo, [&] { QTest::mouseClick(dlg.BackRectangle, Qt::LeftButton, {}, QPoint(3, 3)); }, mrCancel, false},
        {B::mbYes | B::mbNo, [&] { dlg.YesButton->click(); }, mrYes, false},
        {B::mbYes | B::mbNo, [&] { dlg.NoButton->click(); }, mrNo, false},
        {B::mbOK | B::mbCancel, [&] { dlg.OkButton->click(); }, mrOk, false},
        {B::mbOK | B::mbCancel, [&] { host->SendKey(vkBack); }, mrCancel, false},
        {B::mbYes | B::mbNo | B::mbCancel, [&] { dlg.CancelButton->click(); }, mrCancel, false},
    };
    for (const Row &r : rows) {
        closed = 0;
        dlg.ModalResult = 0;
        VKHandler->IsKeyboardShow = r.keyboardUp;
        dlg.ShowFrame(QStringLiteral("Delete?"), onClose(), r.buttons, 140, 0);
        r.act();
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(dlg.ModalResult, r.result);
    }
    // With the keyboard up Escape leaves the question open and the key unhandled.
    VKHandler->IsKeyboardShow = true;
    closed = 0;
    dlg.ShowFrame(QString(), onClose(), B::mbOK | B::mbCancel);
    EXPECT_FALSE(host->SendKey(vkEscape));
    EXPECT_EQ(closed, 0);
    VKHandler->IsKeyboardShow = false;
    EXPECT_TRUE(host->SendKey(vkEscape));
    EXPECT_EQ(closed, 1);
}

TEST_F(HostFixture, QuestionButtonLayouts)
{
    using B = TMsgDlgBtn;
    TMessageDlgFrame dlg;
    auto shown = [&] {
        QStringList s;
        for (QPushButton *b : {dlg.YesButton, dlg.NoButton, dlg.OkButton, dlg.CancelButton})
            if (!b->isHidden())
                s << QStringLiteral("%1@%2/%3").arg(b->objectName()).arg(b->x()).arg(b->width());
        return s.join(QLatin1Char(' '));
    };
    dlg.ShowFrame(QStringLiteral("q"), onClose(), B::mbYes | B::mbNo | B::mbCancel);
    EXPECT_EQ(shown(), "YesButton@20/80 NoButton@110/80 CancelButton@200/80");
    dlg.ShowFrame(QStringLiteral("q"), onClose(), B::mbYes | B::mbNo);
    EXPECT_EQ(shown(), "YesButton@155/100 NoButton@45/100");
    // Another set keeps the last layout.
    dlg.ShowFrame(QStringLiteral("q"), onClose(), TMsgDlgButtons(B::mbOK));
    EXPECT_EQ(shown(), "YesButton@155/100 NoButton@45/100");
    dlg.ShowFrame(QStringLiteral("q"), onClose(), B::mbOK | B::mbCancel);
    EXPECT_EQ(shown(), "OkButton@155/100 CancelButton@45/100");
}

TEST_F(HostFixture, EachFrameDetachesOnItsOwnTimer)
{
    // Two frames closing within 100 ms both leave the host.
    TMessageBoxFrame a;
    TMessageDlgFrame b;
    a.ShowFrame(QStringLiteral("a"), [](TVadFrame *f) { f->DetachLater(); });
    b.ShowFrame(QStringLiteral("b"), [](TVadFrame *f) { f->DetachLater(); }, TMsgDlgButtons(TMsgDlgBtn::mbOK) | TMsgDlgBtn::mbCancel);
    b.CancelButton->click();
    a.OkButton->click();
    EXPECT_TRUE(a.IsAttached()); // still there while the owner reads the result
    EXPECT_TRUE(b.IsAttached());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !a.IsAttached() && !b.IsAttached(); }, 30000));
    EXPECT_EQ(b.ModalResult, mrCancel);
    // Shown again: the same object returns to the top.
    a.ShowFrame(QString(), onClose());
    EXPECT_TRUE(a.IsAttached());
    EXPECT_EQ(a.CaptionLabel->text(), QStringLiteral("a"));
}

// A box over a screen whose owner never detaches it: it leaves by itself, a
// second tap before it has gone runs the owner's close once only, and the keys
// go back to the screen under it, which Escape then closes once.
TEST_F(HostFixture, ClosedBoxLeavesByItselfAndTakesNoSecondTap)
{
    PlainFrame screen(TFrameShowType::Margin, 320, 480);
    screen.CancelButton = new QPushButton(screen.DialogPanel);
    QObject::connect(screen.CancelButton, &QPushButton::clicked, &screen, [&screen] { screen.CancelButtonClick(); });
    int screenClosed = 0;
    screen.ShowFrame([&screenClosed](TVadFrame *) { ++screenClosed; });
    TMessageBoxFrame mb;
    ASSERT_TRUE(activate());
    mb.ShowFrame(QStringLiteral("No site."), onClose());
    EXPECT_TRUE(mb.OkButton->hasFocus());
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(mb.OkButton, Qt::LeftButton);
    EXPECT_EQ(closed, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mb.IsAttached(); }, 30000)) << "the box stays over the window";
    EXPECT_TRUE(screen.IsAttached());
    EXPECT_TRUE(host->SendKey(vkEscape));
    EXPECT_EQ(screenClosed, 1);
    EXPECT_EQ(screen.ModalResult, mrCancel);
    // The screen has gone too: Escape now reaches the window's own handler.
    EXPECT_FALSE(host->SendKey(vkEscape));
    EXPECT_EQ(screenClosed, 1);
    EXPECT_EQ(closed, 1);
}

namespace {
using B = TMsgDlgBtn;
// No buttons: the message box.
const TMsgDlgButtons kBox;
const TMsgDlgButtons kOkCancel = TMsgDlgButtons(B::mbOK) | B::mbCancel;
const TMsgDlgButtons kYesNo = TMsgDlgButtons(B::mbYes) | B::mbNo;
const TMsgDlgButtons kYesNoCancel = TMsgDlgButtons(B::mbYes) | B::mbNo | B::mbCancel;

// A key pressed and let go at whatever has the focus, as a person types it.
void typeKey(Qt::Key Key, Qt::KeyboardModifiers Mods = Qt::NoModifier)
{
    QWidget *w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr) << "no widget has the focus";
    QTest::keyClick(w, Key, Mods);
}

// A screen with a button and a ticked row under the boxes, and a button of the
// window beside it; what any of them took is counted.
struct Behind {
    PlainFrame screen{TFrameShowType::Margin, 320, 480};
    QPushButton *screenButton = new QPushButton(QStringLiteral("Close"), screen.DialogPanel);
    QListWidget *list = new QListWidget(screen.DialogPanel);
    int pressed = 0;
    int screenClosed = 0;
    explicit Behind(QWidget *Window, QPushButton *&WindowButton)
    {
        screenButton->setGeometry(10, 10, 80, 40);
        list->setGeometry(10, 60, 200, 200);
        auto *item = new QListWidgetItem(QStringLiteral("Birthdays"), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        WindowButton = new QPushButton(QStringLiteral("Menu"), Window);
        WindowButton->setGeometry(0, 0, 60, 30);
        WindowButton->show();
        for (QPushButton *b : {screenButton, WindowButton})
            QObject::connect(b, &QPushButton::clicked, [this] { ++pressed; });
    }
    bool untouched() const { return pressed == 0 && list->item(0)->checkState() == Qt::Checked; }
};

// The buttons of a box that Tab may visit.
QList<QPushButton *> ownButtons(TVadFrame &F)
{
    QList<QPushButton *> r;
    for (QPushButton *b : F.findChildren<QPushButton *>())
        if (b->isVisible())
            r << b;
    return r;
}
}

// A question opens on the answer that changes nothing (取消, else 否), a message
// on 確定, opened by the mouse or by a key: Enter or Space at once answer it so,
// and the focus goes back to what opened it.
TEST_F(HostFixture, QuestionOpensOnTheAnswerThatChangesNothing)
{
    ASSERT_TRUE(activate());
    struct Case {
        const char *what;
        TMsgDlgButtons buttons;
        bool byMouse;
        Qt::Key key;
        int result;
    };
    const Case cases[] = {
        {"OK/Cancel by the mouse, Enter", kOkCancel, true, Qt::Key_Return, mrCancel},
        {"OK/Cancel by a key, Space", kOkCancel, false, Qt::Key_Space, mrCancel},
        {"OK/Cancel by a key, keypad Enter", kOkCancel, false, Qt::Key_Enter, mrCancel},
        {"Yes/No by the mouse, Enter", kYesNo, true, Qt::Key_Return, mrNo},
        {"Yes/No by a key, Space", kYesNo, false, Qt::Key_Space, mrNo},
        {"Yes/No/Cancel by the mouse, Enter", kYesNoCancel, true, Qt::Key_Return, mrCancel},
        {"message by the mouse, Enter", kBox, true, Qt::Key_Return, mrOk},
        {"message by a key, Space", kBox, false, Qt::Key_Space, mrOk},
    };
    TMessageDlgFrame dlg;
    TMessageBoxFrame mb;
    QPushButton opener(QStringLiteral("Delete"), window.get());
    opener.setGeometry(200, 0, 80, 30);
    opener.show();
    TVadFrame *shown = nullptr;
    const Case *now = nullptr;
    QObject::connect(&opener, &QPushButton::clicked, [&] {
        if (now->buttons == kBox) {
            mb.ShowFrame(QStringLiteral("Saved."), onClose());
            shown = &mb;
        } else {
            dlg.ShowFrame(QStringLiteral("Delete 30 records?"), onClose(), now->buttons);
            shown = &dlg;
        }
    });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        now = &c;
        closed = 0;
        shown = nullptr;
        if (c.byMouse) {
            QTest::mouseClick(&opener, Qt::LeftButton);
        } else {
            opener.setFocus(Qt::TabFocusReason);
            QTest::keyClick(&opener, Qt::Key_Space);
        }
        ASSERT_NE(shown, nullptr);
        QPushButton *calm = c.buttons == kBox ? mb.OkButton
                            : dlg.CancelButton->isVisible() ? dlg.CancelButton
                                                            : dlg.NoButton;
        EXPECT_EQ(QApplication::focusWidget(), calm) << "focused: " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
        typeKey(c.key);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(shown->ModalResult, c.result);
        EXPECT_EQ(QApplication::focusWidget(), &opener) << "the focus went back to what opened it";
        ASSERT_TRUE(testutil::waitFor([&] { return !shown->IsAttached(); }));
    }
}

// Tab and Shift+Tab go round the box's own buttons, left to right; Space then
// presses the one reached and nothing behind the box ever takes a key. Once it
// has gone, the focus is back on the screen and Escape closes the screen, then
// reaches the window.
TEST_F(HostFixture, TabGoesRoundTheBoxAloneAndTheKeysComeBackAfter)
{
    ASSERT_TRUE(activate());
    int windowKeys = 0;
    host->SetKeyHandler([&windowKeys](int &Key, QChar &, Qt::KeyboardModifiers) {
        if (Key == vkEscape) {
            Key = 0;
            ++windowKeys;
        }
    });
    struct Case {
        const char *what;
        TMsgDlgButtons buttons;
        int tabs; // negative: Shift+Tab
        int result;
    };
    const Case cases[] = {
        {"OK/Cancel, Tab", kOkCancel, 1, mrOk},
        {"OK/Cancel, Tab Tab", kOkCancel, 2, mrCancel},
        {"OK/Cancel, Tab x5", kOkCancel, 5, mrOk},
        {"OK/Cancel, Shift+Tab", kOkCancel, -1, mrOk},
        {"Yes/No, Tab", kYesNo, 1, mrYes},
        {"Yes/No, Shift+Tab x2", kYesNo, -2, mrNo},
        {"Yes/No/Cancel, Tab", kYesNoCancel, 1, mrYes},
        {"Yes/No/Cancel, Tab Tab", kYesNoCancel, 2, mrNo},
        {"Yes/No/Cancel, Shift+Tab", kYesNoCancel, -1, mrNo},
        {"Yes/No/Cancel, Tab x3", kYesNoCancel, 3, mrCancel},
        {"message, Tab Tab", kBox, 2, mrOk},
        {"message, Shift+Tab", kBox, -1, mrOk},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        windowKeys = 0;
        QPushButton *windowButton = nullptr;
        Behind behind(window.get(), windowButton);
        std::unique_ptr<QPushButton> keepWindowButton(windowButton);
        behind.screen.ShowFrame([&behind](TVadFrame *) { ++behind.screenClosed; });
        behind.screenButton->setFocus(Qt::TabFocusReason);
        TMessageDlgFrame dlg;
        TMessageBoxFrame mb;
        TVadFrame *box = &mb;
        if (c.buttons == kBox) {
            mb.ShowFrame(QStringLiteral("No site."), onClose());
        } else {
            dlg.ShowFrame(QStringLiteral("Restore?"), onClose(), c.buttons);
            box = &dlg;
        }
        const QList<QPushButton *> own = ownButtons(*box);
        QSet<QWidget *> visited;
        for (int i = 0; i < std::abs(c.tabs); ++i) {
            typeKey(Qt::Key_Tab, c.tabs < 0 ? Qt::ShiftModifier : Qt::NoModifier);
            ASSERT_TRUE(own.contains(QApplication::focusWidget()))
                << "Tab " << i + 1 << " left the box for "
                << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
            visited << QApplication::focusWidget();
        }
        if (std::abs(c.tabs) >= own.size())
            EXPECT_EQ(visited.size(), own.size()) << "every button of the box is reached";
        typeKey(Qt::Key_Space);
        EXPECT_EQ(box->ModalResult, c.result);
        EXPECT_TRUE(behind.untouched()) << "a key reached what lies behind the box";
        EXPECT_EQ(behind.screenClosed, 0);
        EXPECT_TRUE(behind.screen.isAncestorOf(QApplication::focusWidget())) << "the focus is back on the screen";
        ASSERT_TRUE(testutil::waitFor([&] { return !box->IsAttached(); }));
        typeKey(Qt::Key_Escape);
        EXPECT_EQ(behind.screenClosed, 1) << "Escape closes the screen under the box";
        ASSERT_TRUE(testutil::waitFor([&] { return !behind.screen.IsAttached(); }));
        typeKey(Qt::Key_Escape);
        EXPECT_EQ(windowKeys, 1) << "the window takes Escape again";
        behind.screen.Detach();
    }
}

// A box that a menu row opened: the menu has gone when the box goes, and the
// focus falls to the screen under it, or to the window when no screen is open;
// Escape works there again.
TEST_F(HostFixture, FocusFallsToTheScreenUnderABoxWhoseOpenerHasGone)
{
    ASSERT_TRUE(activate());
    int windowKeys = 0;
    host->SetKeyHandler([&windowKeys](int &Key, QChar &, Qt::KeyboardModifiers) {
        if (Key == vkEscape) {
            Key = 0;
            ++windowKeys;
        }
    });
    for (const bool withScreen : {true, false}) {
        SCOPED_TRACE(withScreen ? "over a screen" : "over the window");
        windowKeys = 0;
        PlainFrame screen(TFrameShowType::Margin, 320, 480);
        auto *edit = new QPushButton(QStringLiteral("Back"), screen.DialogPanel);
        int screenClosed = 0;
        if (withScreen)
            screen.ShowFrame([&screenClosed](TVadFrame *) { ++screenClosed; });
        PlainFrame menu(TFrameShowType::FixSize, 320, 480);
        auto *row = new QPushButton(QStringLiteral("Help"), menu.DialogPanel);
        TMessageBoxFrame mb;
        // The row closes the menu, whose owner then shows the box.
        QObject::connect(row, &QPushButton::clicked, &menu, [&] { menu.Close(); });
        menu.ShowFrame([&](TVadFrame *) { mb.ShowFrame(QStringLiteral("No site."), onClose()); });
        row->setFocus(Qt::TabFocusReason);
        QTest::keyClick(row, Qt::Key_Space);
        ASSERT_TRUE(mb.IsAttached());
        ASSERT_TRUE(testutil::waitFor([&] { return !menu.IsAttached(); }));
        typeKey(Qt::Key_Return);
        EXPECT_EQ(mb.ModalResult, mrOk);
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "no widget holds the focus";
        if (withScreen) {
            EXPECT_EQ(focus, edit);
            typeKey(Qt::Key_Escape);
            EXPECT_EQ(screenClosed, 1);
            ASSERT_TRUE(testutil::waitFor([&] { return !screen.IsAttached(); }));
        } else {
            EXPECT_TRUE(focus == window.get() || window->isAncestorOf(focus));
            EXPECT_FALSE(mb.isAncestorOf(focus));
        }
        typeKey(Qt::Key_Escape);
        EXPECT_EQ(windowKeys, 1) << "the window takes Escape again";
        EXPECT_EQ(screenClosed, withScreen ? 1 : 0);
    }
}

// An owner that frees its frame in its close handler: the frame reads nothing
// of itself after that.
TEST_F(HostFixture, OwnerMayFreeTheFrameInItsCloseHandler)
{
    // Freed memory is scrawled over, so a read of the frame after it fails.
    struct Scrawled : TMessageBoxFrame {
        static void operator delete(void *P, std::size_t Size)
        {
            std::memset(P, 0xA5, Size);
            ::operator delete(P);
        }
    };
    for (const char *how : {"Escape", "OK tapped"}) {
        SCOPED_TRACE(how);
        auto *mb = new Scrawled;
        QPointer<QWidget> gone(mb);
        mb->ShowFrame(QStringLiteral("Gone."), [](TVadFrame *Sender) { delete Sender; });
        if (std::string(how) == "Escape")
            EXPECT_TRUE(host->SendKey(vkEscape));
        else
            mb->OkButton->click();
        EXPECT_TRUE(gone.isNull());
        EXPECT_FALSE(host->SendKey(vkEscape)) << "the host's keys are back";
    }
}

TEST_F(HostFixture, MenuHeightCalloutAndResults)
{
    TMenuFrame menu;
    menu.MenuClear();
    menu.AddMenu(QStringLiteral("-Records"));
    EXPECT_EQ(menu.MenuAll, 0);
    menu.AddMenu(QStringLiteral("Open"));
    menu.AddMenu(QStringLiteral("Copy-paste"), QStringLiteral("Go"));
    menu.AddMenu(QStringLiteral("Delete"));
    EXPECT_EQ(menu.MenuAll, 3);
    const QRectF anchor(300, 40, 40, 30); // near the top of a 960-high window
    menu.ShowFrame(onClose(), anchor, 150, false, QStringLiteral("Android.fsf"));
    EXPECT_EQ(menu.HeaderCount, 1);
    EXPECT_EQ(menu.MenuCount, 3);
    EXPECT_EQ(menu.MenuListView->item(0)->text(), QStringLiteral("Records"));
    EXPECT_EQ(menu.MenuListView->item(2)->text(), QStringLiteral("Copy-paste"));
    const int need = 24 + 3 * 44;
    EXPECT_EQ(menu.MenuListView->height(), need);
    EXPECT_EQ(menu.MenuCalloutRectangle->height(), need + 21);
    EXPECT_EQ(menu.MenuCalloutRectangle->width(), 150);
    EXPECT_TRUE(menu.MenuCalloutRectangle->ArrowTop);
    EXPECT_EQ(menu.MenuCalloutRectangle->y(), 70); // below the anchor
    EXPECT_EQ(menu.MenuCalloutRectangle->x(), 320 - 75 + 4);
    EXPECT_EQ(menu.MenuListView->verticalScrollBar()->value(), 0);
    // Only the entry with a button text has a button.
    EXPECT_EQ(menu.MenuListView->itemWidget(menu.MenuListView->item(1)), nullptr);
    EXPECT_NE(menu.MenuListView->itemWidget(menu.MenuListView->item(2)), nullptr);
    // A tap on a header closes with -1; on an entry with its index.
    menu.ItemClick(0, false);
    EXPECT_EQ(menu.MenuIndex, -1);
    EXPECT_EQ(closed, 1);
    menu.ShowFrame(onClose(), anchor, 150, false, QString());
    menu.ItemClick(2, true);
    EXPECT_EQ(menu.MenuIndex, 2);
    EXPECT_TRUE(menu.MenuButtonDown);
    // Escape and a tap outside close with -1.
    menu.ShowFrame(onClose(), anchor, 150, false, QString());
    EXPECT_TRUE(host->SendKey(vkEscape));
    EXPECT_EQ(menu.MenuIndex, -1);
    EXPECT_EQ(closed, 3);
    menu.ShowFrame(onClose(), anchor, 150, false, QString());
    QTest::mouseClick(menu.BackRectangle, Qt::LeftButton, {}, QPoint(5, 900));
    EXPECT_EQ(closed, 4);
    // A resize of the window closes it with -1; the resize inside ShowFrame did not.
    menu.ShowFrame(onClose(), anchor, 150, false, QString());
    EXPECT_EQ(closed, 4);
    window->resize(600, 900);
    EXPECT_EQ(closed, 5);
    EXPECT_EQ(menu.MenuIndex, -1);
}

TEST_F(HostFixture, LongMenuScrollsAndOpensAboveALowAnchor)
{
    TMenuFrame menu;
    menu.MenuClear();
    for (int i = 0; i < 30; ++i)
        menu.AddMenu(QStringLiteral("Entry %1").arg(i));
    const QRectF anchor(600, 700, 30, 30); // lower half, near the right edge
    menu.ShowFrame(onClose(), anchor, 150, false, QString());
    // Room above = 700; list = room - 11 - 15.
    EXPECT_EQ(menu.MenuListView->height(), 700 - 26);
    EXPECT_EQ(menu.MenuCalloutRectangle->height(), 700 - 26 + 21);
    EXPECT_FALSE(menu.MenuCalloutRectangle->ArrowTop);
    EXPECT_EQ(menu.MenuCalloutRectangle->y() + menu.MenuCalloutRectangle->height(), 700);
    // Kept inside the right edge, the arrow at the anchor's centre.
    EXPECT_EQ(menu.MenuCalloutRectangle->x(), 640 - 150 - 4);
    EXPECT_NEAR(menu.MenuCalloutRectangle->CalloutOffset + 23 / 2.0 + menu.MenuCalloutRectangle->x(), 615, 1);
    QCoreApplication::processEvents();
    EXPECT_GT(menu.MenuListView->verticalScrollBar()->maximum(), 0);
}

TEST(MenuButtonTextColor, FollowsStyleFileAndBrightness)
{
    struct { const char *file; bool light; QRgb colour; } rows[] = {
        {"", true, 0xFFFFFF00}, {"Android.fsf", false, 0xFF0000FF},
        {"AndroidDiamondWood.fsf", true, 0xFF000000}, {"AndroidDiamondWood.fsf", false, 0xFFFFFFFF},
    };
    for (const auto &r : rows)
        EXPECT_EQ(MenuButtonTextColor(QString::fromLatin1(r.file), r.light), r.colour) << r.file << r.light;
}
