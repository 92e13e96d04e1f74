/*
 * Lays out and paints plain label text through QTextLayout, so that a word too long for its line
 * can break inside. layoutText does the line breaking for measuring and painting alike, which
 * keeps the height given to the parent layout in step with what paintEvent draws.
 */
#include "ui/WrapLabel.h"
#include <QtGui/QPainter>
#include <QtGui/QTextLayout>
#include <QtGui/QTextOption>
#include <cmath>

namespace {
// The width a label asks for before it is laid out.
constexpr int kHintWidth = 280;
}

TWrapLabel::TWrapLabel(QWidget *Parent) : QLabel(Parent)
{
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag, layouts would not ask heightForWidth.
    p.setHeightForWidth(true);
    setSizePolicy(p);
}

qreal TWrapLabel::layoutText(QTextLayout &Layout, qreal Width) const
{
    QString t = text();
    // QTextLayout does not start a new line at '\n', but does at a line separator.
    t.replace(u'\n', QChar::LineSeparator);
    Layout.setText(t);
    Layout.setFont(font());
    QTextOption o(alignment() & Qt::AlignHorizontal_Mask);
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Layout.setTextOption(o);
    qreal y = 0;
    Layout.beginLayout();
    for (QTextLine line = Layout.createLine(); line.isValid(); line = Layout.createLine()) {
        // Margins wider than the label would make the width zero or negative, so it is held at 1
        // or more.
        line.setLineWidth(std::max<qreal>(1, Width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    Layout.endLayout();
    return y;
}

int TWrapLabel::heightForWidth(int Width) const
{
    const QMargins m = contentsMargins();
    QTextLayout l;
    // Rounded up so the last line is not cut: 33.2 of text with margins of 4 and 4 gives 42.
    return int(std::ceil(layoutText(l, Width - m.left() - m.right()))) + m.top() + m.bottom();
}

QSize TWrapLabel::sizeHint() const
{
    return QSize(kHintWidth, heightForWidth(kHintWidth));
}

int TWrapLabel::NaturalWidth() const
{
    const QMargins m = contentsMargins();
    QTextLayout l;
    // A width this large leaves ordinary text broken only at its own line breaks.
    layoutText(l, 1.0e6);
    qreal widest = 0;
    for (int i = 0; i < l.lineCount(); ++i)
        widest = std::max(widest, l.lineAt(i).naturalTextWidth());
    return int(std::ceil(widest)) + m.left() + m.right();
}

QSize TWrapLabel::minimumSizeHint() const
{
    // Any width holds the text: a line breaks anywhere when it must.
    const int w = fontMetrics().averageCharWidth() * 2 + contentsMargins().left() + contentsMargins().right();
    return QSize(w, fontMetrics().height());
}

void TWrapLabel::paintEvent(QPaintEvent *)
{
    const QRect r = contentsRect();
    QTextLayout l;
    const qreal h = layoutText(l, r.width());
    qreal top = r.top();
    // Text taller than the label starts at the top instead of above it: height 40 with 60 of text
    // shifts by 0, while 100 with 40 shifts by 30 when centred.
    if (alignment() & Qt::AlignVCenter)
        top += std::max<qreal>(0, (r.height() - h) / 2);
    else if (alignment() & Qt::AlignBottom)
        top += std::max<qreal>(0, r.height() - h);
    QPainter p(this);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    l.draw(&p, QPointF(r.left(), top));
}
