#pragma once
// What a user sees of a message box or question on screen, wherever it is laid
// (over the main window, over a screen, or in a window of its own): its text,
// its buttons from left to right, whether the text is shown whole; and an
// answer tapped on it while the action that asked waits for it.
#include "common/BoxMark.h"
#include "common/Wait.h"
#include "ui/MessageBoxFrame.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <functional>

namespace msgtest {

// The message box or question dialog on screen, the top one when several are.
inline TVadFrame *shownBox()
{
    TVadFrame *found = nullptr;
    for (QWidget *w : QApplication::allWidgets()) {
        auto *f = dynamic_cast<TVadFrame *>(w);
        if (f && (dynamic_cast<TMessageBoxFrame *>(w) || dynamic_cast<TMessageDlgFrame *>(w)) && f->isVisible() &&
            f->parentWidget())
            found = f;
    }
    return found;
}

// A dialog of the platform's, modal over everything.
inline QWidget *shownModal()
{
    QWidget *m = QApplication::activeModalWidget();
    return m && m->isVisible() ? m : nullptr;
}

struct TSeen {
    QString Text;
    QStringList Buttons; // visible buttons, left to right
    QList<QPushButton *> Widgets;
    QPointer<QWidget> Window; // the window it lies in
    // Why the text is not shown whole; empty when it is.
    QString Cut;
};

inline TSeen look(QWidget *Box)
{
    TSeen s;
    QList<QPushButton *> buttons;
    for (QPushButton *b : Box->findChildren<QPushButton *>())
        if (b->isVisible())
            buttons << b;
    std::sort(buttons.begin(), buttons.end(),
              [](QPushButton *A, QPushButton *B) { return A->mapToGlobal(QPoint()).x() < B->mapToGlobal(QPoint()).x(); });
    for (QPushButton *b : buttons)
        s.Buttons << b->text();
    s.Widgets = buttons;
    s.Window = Box->window();
    auto *frame = dynamic_cast<TVadFrame *>(Box);
    QLabel *label = frame ? frame->CaptionLabel : Box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    if (!label)
        return s;
    s.Text = label->text();
    // The box the text lies in: the caption's scroll area, else the label's parent.
    auto *scroll = frame ? frame->findChild<QScrollArea *>(QStringLiteral("CaptionScroll")) : nullptr;
    const QWidget *within = scroll ? scroll->viewport() : label->parentWidget();
    if (label->width() > within->width())
        s.Cut = QStringLiteral("label %1 px wide in a box of %2 px").arg(label->width()).arg(within->width());
    else if (label->height() < label->heightForWidth(label->width()))
        s.Cut = QStringLiteral("label %1 px high for text of %2 px").arg(label->height()).arg(label->heightForWidth(label->width()));
    else if (scroll && label->height() > within->height() &&
             scroll->verticalScrollBar()->maximum() < label->height() - within->height())
        s.Cut = QStringLiteral("the text's end cannot be scrolled to");
    else if (frame && !frame->rect().contains(frame->DialogPanel->geometry()))
        s.Cut = QStringLiteral("the panel reaches past the window");
    return s;
}

// Runs Run (which may wait inside for the answer) and taps the button named
// Answer ("OkButton", "CancelButton") on the first box or question that
// appears; what it showed is returned. Shown, when given, sees the box just
// before the tap.
inline TSeen answerWhile(const std::function<void()> &Run, const QString &Answer,
                         const std::function<void(QWidget *Box)> &Shown = {})
{
    TSeen seen;
    bool answered = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (answered)
            return;
        QWidget *box = shownBox();
        if (!box)
            box = shownModal();
        if (!box)
            return;
        seen = look(box);
        QPushButton *tap = nullptr;
        for (QPushButton *b : seen.Widgets)
            if (b->objectName() == Answer)
                tap = b;
        // A box not of the program's never holds the test up.
        if (!tap && !dynamic_cast<TVadFrame *>(box) && !seen.Widgets.isEmpty())
            tap = seen.Widgets.constFirst();
        if (!tap)
            return;
        answered = true;
        poll.stop();
        if (Shown)
            Shown(box);
        QTest::mouseClick(tap, Qt::LeftButton);
    });
    poll.start();
    Run();
    EXPECT_TRUE(testutil::waitFor([&] { return answered; })) << "no box with " << Answer.toStdString();
    return seen;
}

} // namespace msgtest
