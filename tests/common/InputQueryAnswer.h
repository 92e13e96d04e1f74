#pragma once
// Answers the program's own one-line prompt as a person does: once it is up
// with the keys in its field, selects what the field shows, types Text and
// presses Key there.
#include "ui/InputQueryFrame.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <gtest/gtest.h>

#include <functional>

namespace testutil {

// Arms the answer for the prompt that the next step opens. Shown gets what
// the field held; Asked tells whether a prompt came with its field focused
// (one without is cancelled, so the step never hangs). Look, when given, sees
// the prompt as it opened, before anything is typed.
inline void answerInputQueryOnce(QObject *Context, const QString &Text, Qt::Key Key, QString &Shown, bool &Asked,
                                 const std::function<void(TInputQueryFrame &)> &Look = {})
{
    Asked = false;
    QTimer::singleShot(0, Context, [Text, Key, &Shown, &Asked, Look] {
        // The dialog has no meta-object of its own: found by its type.
        auto openQuery = []() -> TInputQueryFrame * {
            for (QWidget *w : QApplication::allWidgets())
                if (auto *q = dynamic_cast<TInputQueryFrame *>(w); q && q->isVisible())
                    return q;
            return nullptr;
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return openQuery() != nullptr; })) << "no prompt of the program's own";
        TInputQueryFrame *query = openQuery();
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

} // namespace testutil
