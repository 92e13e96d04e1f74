#pragma once
// Answers the program's own one-line prompt as a person does: once it is up
// with the keys in its field, selects what the field shows, types Text and
// presses Key there.
#include "ui/InputQueryFrame.h"

#include <QtCore/QDeadlineTimer>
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
        if (auto *q = dynamic_cast<TInputQueryFrame *>(w); q && q->isVisible())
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

// Looks for the prompt every few milliseconds without blocking, so a prompt
// that a later event opens (a menu's entry runs after the menu is gone) is
// answered inside its own loop. Qt's dialog is closed unanswered.
inline void answerWhenAsked(QObject *Context, const QString &Text, Qt::Key Key, QString &Shown, bool &Asked,
                            const std::function<void(TInputQueryFrame &)> &Look, QDeadlineTimer Deadline, int Wait)
{
    QTimer::singleShot(Wait, Context, [Context, Text, Key, &Shown, &Asked, Look, Deadline] {
        if (QInputDialog *qt = openQtInputDialog()) {
            ADD_FAILURE() << "asked in Qt's dialog, not the program's own";
            qt->reject();
            return;
        }
        TInputQueryFrame *query = openInputQuery();
        if (!query) {
            if (Deadline.hasExpired())
                ADD_FAILURE() << "no prompt of the program's own";
            else
                answerWhenAsked(Context, Text, Key, Shown, Asked, Look, Deadline, 10);
            return;
        }
        if (!QTest::qWaitFor([&] { return query->ValueEdit->hasFocus(); })) {
            ADD_FAILURE() << "the prompt's field has not the keys";
            query->CancelButtonClick();
            return;
        }
        Asked = true;
        Shown = query->ValueEdit->text();
        if (Look)
            Look(*query);
        QWidget *field = QApplication::focusWidget();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, Text);
        QTest::keyClick(field, Key);
    });
}

} // namespace detail

// Arms the answer for the prompt that the next step opens. Shown gets what
// the field held; Asked tells whether a prompt came with its field focused
// (one without is cancelled, and Qt's input dialog rejected, so the step
// never hangs). Look, when given, sees the prompt as it opened, before
// anything is typed.
inline void answerInputQueryOnce(QObject *Context, const QString &Text, Qt::Key Key, QString &Shown, bool &Asked,
                                 const std::function<void(TInputQueryFrame &)> &Look = {})
{
    Asked = false;
    detail::answerWhenAsked(Context, Text, Key, Shown, Asked, Look, QDeadlineTimer(5000), 0);
}

} // namespace testutil
