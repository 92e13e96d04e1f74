#pragma once
// A list row painted by hand: the row's fill over its whole width, the check
// box where the style puts it (multiple choice), then the row's image and
// texts, which each list paints in its own way. Rows grow with the text size.
#include <QtGui/QRgb>
#include <QtWidgets/QStyledItemDelegate>

class TListRowDelegate : public QStyledItemDelegate {
public:
    TListRowDelegate(QObject *Parent, int Height) : QStyledItemDelegate(Parent), ItemHeight(Height) {}
    // The row's height at the style's own text size.
    int ItemHeight;
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override;
    void paint(QPainter *P, const QStyleOptionViewItem &Opt, const QModelIndex &I) const override;

protected:
    // The row's fill in the option's state; by default what the view paints.
    virtual QRgb RowFill(const QStyleOptionViewItem &Opt) const;
    // R: the row's rectangle right of any check box; Image: the row's
    // decoration (null when it has none). The painter is restored afterwards.
    virtual void PaintRow(QPainter *P, const QStyleOptionViewItem &Opt, const QModelIndex &I, const QRect &R,
                          const QImage &Image) const = 0;
};
