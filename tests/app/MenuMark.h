#pragma once
// The marked line of a pop-up menu as drawn: its fill against the lines round
// it, its text on that fill, and the focus frame the program's other controls
// wear (2 px of the style's focus colour along the edge, 1 px of its
// "focusinside" colour within).
#include "Contrast.h"
#include "common/BoxMark.h"
#include "ui/StylesHelper.h"

#include <QtGui/QImage>
#include <QtWidgets/QListWidget>

#include <algorithm>

namespace menumark {

using apptest::contrast;

// The list's rows as drawn now.
inline QImage shot(QListWidget *List)
{
    return List->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Row's rectangle in the list's viewport.
inline QRect rowRect(QListWidget *List, int Row)
{
    return List->visualItemRect(List->item(Row));
}

// Whether Row wears the focus frame all round: each side's 2 px band in the
// focus colour and the line within it in the inside colour (nine points a
// side, so that a text or an icon touching the edge cannot pass for it).
inline bool wearsFocusFrame(const QImage &Img, const QRect &Row)
{
    const QRgb outside = ActiveStyle.Colors.value(QStringLiteral("focus")) | 0xFF000000;
    const QRgb inside = ActiveStyle.Colors.value(QStringLiteral("focusinside")) | 0xFF000000;
    const auto at = [&Img](int X, int Y) { return Img.valid(X, Y) ? Img.pixel(X, Y) | 0xFF000000 : 0u; };
    for (int i = 1; i <= 9; ++i) {
        const int x = Row.left() + Row.width() * i / 10, y = Row.top() + Row.height() * i / 10;
        for (int d = 0; d < 2; ++d)
            if (at(x, Row.top() + d) != outside || at(x, Row.bottom() - d) != outside ||
                at(Row.left() + d, y) != outside || at(Row.right() - d, y) != outside)
                return false;
        if (at(x, Row.top() + 2) != inside || at(x, Row.bottom() - 2) != inside || at(Row.left() + 2, y) != inside ||
            at(Row.right() - 2, y) != inside)
            return false;
    }
    return true;
}

// How the marked line stands out: its fill against the lines next to it (the
// weaker of the two), its text against its fill, and its frame.
struct TMarkLook {
    double AgainstNeighbours = 0;
    double Text = 0;
    bool Frame = false;
};

inline TMarkLook markLook(QListWidget *List, int Row)
{
    const QImage img = shot(List);
    const QRect r = rowRect(List, Row);
    // Inside the frame and its inner line.
    const QRect within = r.adjusted(4, 4, -4, -4);
    const QRgb fill = msgtest::dominant(img, within);
    TMarkLook look;
    look.AgainstNeighbours = 1e9;
    for (const int n : {Row - 1, Row + 1})
        if (n >= 0 && n < List->count())
            look.AgainstNeighbours = std::min(look.AgainstNeighbours, contrast(fill, msgtest::dominant(img, rowRect(List, n))));
    look.Text = msgtest::strongestOn(img, within, fill);
    look.Frame = wearsFocusFrame(img, r);
    return look;
}

} // namespace menumark
