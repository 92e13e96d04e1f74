#pragma once
// How a button of a message box or question shows that it holds the keys.
#include "ui/GraphicsHelper.h"

#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace msgtest {

// How a button of a box shows the focus: whether it holds the keys, and the mark
// painted along its edge, read against a twin of it without the focus laid in
// the same box (so the same style rules apply).
struct TMark {
    bool Focused = false;
    int Pixels = 0;      // pixels within 3 px of the edge unlike the twin's
    double Contrast = 1; // the strongest of them on the button's face
};

inline TMark markOf(QPushButton *B)
{
    TMark m;
    m.Focused = B->hasFocus() && QApplication::focusWidget() == B;
    QPushButton twin(B->text(), B->parentWidget());
    twin.setFocusPolicy(Qt::NoFocus);
    twin.setGeometry(B->geometry());
    twin.ensurePolished();
    const QImage on = B->grab().toImage(), off = twin.grab().toImage();
    if (on.size() != off.size())
        return m;
    const QRgb face = off.pixel(off.width() / 2, 4);
    for (int y = 0; y < on.height(); ++y)
        for (int x = 0; x < on.width(); ++x)
            if (on.pixel(x, y) != off.pixel(x, y) && (x < 3 || y < 3 || x >= on.width() - 3 || y >= on.height() - 3)) {
                ++m.Pixels;
                m.Contrast = std::max(m.Contrast, ContrastRatio(on.pixel(x, y), face));
            }
    return m;
}

// The button holds the keys and shows it: a mark along its edge at 3:1.
inline void expectMarked(QPushButton *B)
{
    ASSERT_NE(B, nullptr);
    const TMark m = markOf(B);
    QWidget *now = QApplication::focusWidget();
    EXPECT_TRUE(m.Focused) << B->objectName().toStdString() << " has not the focus; "
                           << (now ? now->objectName().toStdString() + " (" + now->metaObject()->className() + ")"
                                   : std::string("nothing"))
                           << " has; active window "
                           << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className()
                                                            : "none");
    EXPECT_GT(m.Pixels, B->width()) << "no mark along " << B->objectName().toStdString() << "'s edge";
    EXPECT_GE(m.Contrast, 3.0) << "the mark on " << B->objectName().toStdString();
}

} // namespace msgtest
