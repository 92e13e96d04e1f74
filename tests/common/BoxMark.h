#pragma once
// How a button of a message box or question shows that it holds the keys, and
// how any control and field shows it, read from pictures of it.
#include "ui/GraphicsHelper.h"

#include <QtCore/QHash>
#include <QtGui/QImage>
#include <QtGui/QRegion>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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

// The colour most pixels of Area have, of those Keep takes (x, y).
template <typename Pred>
inline QRgb dominantWhere(const QImage &Img, const QRect &Area, Pred Keep)
{
    QHash<QRgb, int> counts;
    const QRect a = Area.intersected(Img.rect());
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x)
            if (Keep(x, y))
                ++counts[Img.pixel(x, y)];
    QRgb best = 0;
    int n = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > n || (it.value() == n && it.key() < best)) {
            n = it.value();
            best = it.key();
        }
    return best;
}

// The colour most pixels of Area outside Skip have.
inline QRgb dominant(const QImage &Img, const QRect &Area, const QRect &Skip = QRect())
{
    return dominantWhere(Img, Area, [&Skip](int x, int y) { return !Skip.contains(x, y); });
}

// The strongest contrast of a pixel of Area outside Skip with Back (1 where
// nothing stands out).
inline double strongestOn(const QImage &Img, const QRect &Area, QRgb Back, const QRect &Skip = QRect())
{
    double best = 1;
    const QRect a = Area.intersected(Img.rect());
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x)
            if (!Skip.contains(x, y))
                best = std::max(best, ContrastRatio(Img.pixel(x, y), Back));
    return best;
}

// How a control shows that it holds the keys, read from two pictures of it
// and a margin round it: Off before the focus came, On while it has it. Box
// is the control within them; what changes in Skip (another control that
// lost the focus meanwhile) is not its. The mark is what changes by 3:1 or
// more. It is enough when it covers three quarters of a 1 px line round the
// control (a 2 px frame covers twice that) and its colour, along the edge
// where it lies there, stands out by 3:1 from what the control shows inside
// without it.
struct TFocusLook {
    int Needed = 0;
    int Pixels = 0;     // that change by 3:1 or more
    double Change = 1;  // the change that Needed pixels reach
    QRgb Mark = 0;
    QRgb Face = 0;
    double Against = 1; // Mark on Face
    bool Shown() const { return Pixels >= Needed && Against >= 3.0; }
};

inline TFocusLook focusLook(const QImage &On, const QImage &Off, const QRect &Box, const QRegion &Skip = QRegion())
{
    TFocusLook look;
    look.Needed = (Box.width() + Box.height()) * 3 / 2;
    if (On.size() != Off.size())
        return look;
    const QRect area = Box.adjusted(-2, -2, 2, 2).intersected(On.rect());
    const QRect inner = Box.adjusted(3, 3, -3, -3);
    const auto changed = [&](int x, int y) {
        return Skip.contains(QPoint(x, y)) ? 1.0 : ContrastRatio(On.pixel(x, y), Off.pixel(x, y));
    };
    QList<double> changes;
    int alongEdge = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (const double c = changed(x, y); c > 1) {
                changes << c;
                if (c >= 3.0) {
                    ++look.Pixels;
                    alongEdge += !inner.contains(x, y);
                }
            }
    std::sort(changes.begin(), changes.end(), std::greater<double>());
    if (look.Needed > 0 && changes.size() >= look.Needed)
        look.Change = changes[look.Needed - 1];
    if (look.Pixels == 0)
        return look;
    // Along the edge when the mark lies there, else wherever it is.
    const bool edge = alongEdge * 2 >= look.Needed;
    look.Mark = dominantWhere(On, area, [&](int x, int y) {
        return (!edge || !inner.contains(x, y)) && changed(x, y) >= 3.0;
    });
    look.Face = dominant(Off, inner.isEmpty() ? Box : inner);
    look.Against = ContrastRatio(look.Mark, look.Face);
    return look;
}

// A text field's edge as drawn in Img (Box the field within it, with a margin
// round it): the colour inside (Fill) and outside it (Panel), and the weakest
// side, each side counting by its pixel that stands out most from both.
struct TFieldLook {
    QRgb Fill = 0;
    QRgb Panel = 0;
    double Edge = 1;
};

inline TFieldLook fieldLook(const QImage &Img, const QRect &Box)
{
    TFieldLook look;
    look.Fill = dominant(Img, Box.adjusted(4, 4, -4, -4));
    look.Panel = dominant(Img, Box.adjusted(-4, -4, 4, 4), Box.adjusted(-1, -1, 1, 1));
    const int w = 3;
    const QRect sides[] = {QRect(Box.left() - 1, Box.top() + 4, w, Box.height() - 8),
                           QRect(Box.right() - w + 2, Box.top() + 4, w, Box.height() - 8),
                           QRect(Box.left() + 4, Box.top() - 1, Box.width() - 8, w),
                           QRect(Box.left() + 4, Box.bottom() - w + 2, Box.width() - 8, w)};
    look.Edge = 1e9;
    for (const QRect &side : sides) {
        double best = 1;
        const QRect s = side.intersected(Img.rect());
        for (int y = s.top(); y <= s.bottom(); ++y)
            for (int x = s.left(); x <= s.right(); ++x)
                best = std::max(best, std::min(ContrastRatio(Img.pixel(x, y), look.Fill),
                                               ContrastRatio(Img.pixel(x, y), look.Panel)));
        look.Edge = std::min(look.Edge, best);
    }
    return look;
}

// The selected text of a field that has the keys (On) and has not (Off,
// where no selection shows): the selection's colour, what changed inside the
// field, and its text, the strongest pixel within the selection but the
// text cursor's (Cursor).
struct TSelectionLook {
    QRgb Selection = 0;
    double Text = 0; // 0: no selection
};

inline TSelectionLook selectionLook(const QImage &On, const QImage &Off, const QRect &Box, const QRect &Cursor)
{
    TSelectionLook look;
    const QRect inner = Box.adjusted(3, 3, -3, -3);
    bool any = false;
    look.Selection = dominantWhere(On, inner, [&](int x, int y) {
        const bool c = On.pixel(x, y) != Off.pixel(x, y) && !Cursor.contains(x, y);
        any = any || c;
        return c;
    });
    if (!any)
        return look;
    QRect sel;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            if (On.pixel(x, y) == look.Selection)
                sel |= QRect(x, y, 1, 1);
    look.Text = strongestOn(On, sel, look.Selection, Cursor);
    return look;
}

} // namespace msgtest
