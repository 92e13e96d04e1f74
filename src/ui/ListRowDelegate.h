#pragma once
// A list row painted by hand over the style's own item panel: the panel
// (selection, check mark) without its text or icon, then the row's image and
// texts, which each list paints in its own way.
#include <QtWidgets/QStyledItemDelegate>

class TListRowDelegate : public QStyledItemDelegate {
public:
    TListRowDelegate(QObject *Parent, int Height) : QStyledItemDelegate(Parent), ItemHeight(Height) {}
    int ItemHeight;
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {200, ItemHeight}; }
    void paint(QPainter *P, const QStyleOptionViewItem &Opt, const QModelIndex &I) const override;

protected:
    // R: the row's rectangle right of any check mark; Image: the row's
    // decoration (null when it has none). The painter is restored afterwards.
    virtual void PaintRow(QPainter *P, const QStyleOptionViewItem &Opt, const QModelIndex &I, const QRect &R,
                          const QImage &Image) const = 0;
};
