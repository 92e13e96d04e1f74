#pragma once
// Answers the program's own one-line prompt as a person does: once it is up
// with the keys in its field, selects what the field shows, types Text (an
// empty Text clears the field) and presses Key there.
#include "common/Wait.h"
#include "ui/InputQueryFrame.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLineEdit>
#include <gtest/gtest.h>

#include <functional>

namespace testutil {

namespace detail {

inline TInputQueryFrame *openInputQuery()
{
    // The dialog has no meta-object of its own: found by its type.
    for (QWidget *w : QApplication::allWidgets())
        if (auto *q = dynamic_cast<TInputQueryFrame *>(w); q && q->isVisible() && !q->IsClosing())
            return q;
    return nullptr;
}

inline QInputDialog *openQtInputDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QInputDialog *>(w); d && d->isVisible())
            return d;
    return nullptr;
}

} // namespace detail

// Text typed into W character by character as a keyboard or an input method
// gives it: a printable ASCII character with its key, any other with its text.
inline void typeText(QWidget *W, const QString &Text)
{
    for (const QChar c : Text) {
        const char16_t u = c.toUpper().unicode();
        const Qt::Key key = u >= 0x20 && u < 0x7f ? Qt::Key(u) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, W, key, QString(c), Qt::NoModifier);
    }
}

struct TPromptSeen {
    bool Asked = false; // the program's own prompt came, its field with the keys, and was answered
    QString Shown;      // what its field held as it came
};

// Runs Step, which opens the program's prompt (and may wait inside until it is
// answered), and answers the prompt as it comes: during the step, and after it
// until the answer is given when a later event opens it (a menu's entry runs
// after the menu is gone). The watch ends with the step and that answer; a
// step that brings no prompt fails the test, as does Qt's input dialog (closed
// unanswered) or a prompt whose field never gets the keys (cancelled), so the
// step never hangs. Look, when given, sees the prompt as it came, before
// anything is typed.
inline TPromptSeen answerInputQuery(const QString &Text, Qt::Key Key, const std::function<void()> &Step,
                                    const std::function<void(TInputQueryFrame &)> &Look = {})
{
    TPromptSeen seen;
    bool done = false, busy = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done || busy)
            return;
        if (QInputDialog *qt = detail::openQtInputDialog()) {
            done = true;
            ADD_FAILURE() << "asked in Qt's dialog, not the program's own";
            qt->reject();
            return;
        }
        TInputQueryFrame *query = detail::openInputQuery();
        if (!query)
            return;
        busy = true;
        const bool keys = waitFor([query] { return query->ValueEdit->hasFocus(); });
        busy = false;
        done = true;
        if (!keys) {
            ADD_FAILURE() << "the prompt's field has not the keys";
            query->CancelButtonClick();
            return;
        }
        seen.Asked = true;
        seen.Shown = query->ValueEdit->text();
        if (Look)
            Look(*query);
        QLineEdit *field = query->ValueEdit;
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        if (Text.isEmpty())
            QTest::keyClick(field, Qt::Key_Delete);
        else
            typeText(field, Text);
        EXPECT_EQ(field->text(), Text) << "the field does not hold what was typed";
        QTest::keyClick(field, Key);
    });
    poll.start();
    Step();
    if (!done)
        waitFor([&done] { return done; });
    poll.stop();
    if (!done)
        ADD_FAILURE() << "no prompt of the program's own came";
    return seen;
}

// How many prompts (the program's own or Qt's) came while Step ran; each is
// cancelled, so a step that must ask nothing never hangs on one.
inline int promptsDuring(const std::function<void()> &Step)
{
    int prompts = 0;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&prompts] {
        if (QInputDialog *qt = detail::openQtInputDialog()) {
            ++prompts;
            qt->reject();
        } else if (TInputQueryFrame *query = detail::openInputQuery()) {
            ++prompts;
            query->CancelButtonClick();
        }
    });
    poll.start();
    Step();
    return prompts;
}

} // namespace testutil
