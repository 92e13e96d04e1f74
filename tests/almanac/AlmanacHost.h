#pragma once
// What the dialog tests stand on: an active window hosting the frames, the
// place dictionary of the tw language, and keys to the focused widget.
#include "calendar/TimeZoneDic.h"
#include "ui/FrameHost.h"
#include "ui/VirtualKeyboard.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace almanactest {

// A shown, active window with the frame host in it; no on-screen keyboard.
struct HostedWindow : ::testing::Test {
    std::unique_ptr<QWidget> window;
    std::unique_ptr<TPlainFrameHost> host;

    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(640, 960);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        host = std::make_unique<TPlainFrameHost>(window.get());
        FrameHost_ = host.get();
        VKHandler->IsKeyboardShow = false;
    }
    void TearDown() override { FrameHost_ = nullptr; }

    static QWidget *focus() { return QApplication::focusWidget(); }
    // Pressed and let go on the focused widget.
    static void key(Qt::Key K, Qt::KeyboardModifiers Mods = Qt::NoModifier)
    {
        QTest::keyPress(focus(), K, Mods);
        QTest::keyRelease(focus(), K, Mods);
    }
};

// The generated tw place dictionary in use while it lives.
struct TZoneDicInUse {
    TVadTimeZoneDic dic;
    TVadTimeZoneDic *saved = VadTimeZoneDic;

    TZoneDicInUse()
    {
        const QString root = QStringLiteral(VELMORA_ZONEDIC_DIR);
        dic.Init(root + QStringLiteral("/data/TimeZone.id"), root + QStringLiteral("/lang/tw/TimeZone.lng"));
        VadTimeZoneDic = &dic;
    }
    ~TZoneDicInUse() { VadTimeZoneDic = saved; }
    TZoneDicInUse(const TZoneDicInUse &) = delete;
    TZoneDicInUse &operator=(const TZoneDicInUse &) = delete;
};

} // namespace almanactest
