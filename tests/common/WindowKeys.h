#pragma once
// Keys as the window system hands them to the program: to a window, through the
// application's routing as real keys, and held down as X delivers a held key.
#include "common/Wait.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <functional>

namespace winkeys {

// One key event to the window W; AutoRepeat marks the presses and releases
// that the window system repeats while a key is held.
inline void send(QWindow *W, QEvent::Type Type, Qt::Key Key, Qt::KeyboardModifiers Mods = {}, bool AutoRepeat = false)
{
    ASSERT_NE(W, nullptr) << "no window has the keyboard";
    const char c = QTest::keyToAscii(Key);
    qt_handleKeyEvent(W, Type, Key, Mods, c ? QString(QChar::fromLatin1(c)) : QString(), AutoRepeat);
    QCoreApplication::processEvents();
}

// The key-repeat delay of the desktops (X's own is 0.66 s) and the rate after it.
inline constexpr int RepeatDelayMs = 500;
inline constexpr int RepeatEveryMs = 33;
// The repeats of a key held a quarter of a second past the delay.
inline constexpr int HeldRepeats = 8;

// A key held past the repeat delay as X delivers it, each event to the window
// To gives at that moment: the press; once the delay has passed, HeldRepeats pairs
// of an auto-repeated release and press; then the release, not auto-repeated.
// The program's timers that fall due meanwhile run, as while a person holds it.
inline void hold(const std::function<QWindow *()> &To, Qt::Key Key, Qt::KeyboardModifiers Mods = {})
{
    ASSERT_NO_FATAL_FAILURE(send(To(), QEvent::KeyPress, Key, Mods));
    ASSERT_TRUE(testutil::letTimersRun(RepeatDelayMs));
    for (int i = 0; i < HeldRepeats; ++i) {
        ASSERT_NO_FATAL_FAILURE(send(To(), QEvent::KeyRelease, Key, Mods, true));
        ASSERT_NO_FATAL_FAILURE(send(To(), QEvent::KeyPress, Key, Mods, true));
        ASSERT_TRUE(testutil::letTimersRun(RepeatEveryMs));
    }
    ASSERT_NO_FATAL_FAILURE(send(To(), QEvent::KeyRelease, Key, Mods));
}

} // namespace winkeys
