#include "ui/ListRowDelegate.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QWidget>

void TListRowDelegate::paint(QPainter *P, const QStyleOptionViewItem &Opt, const QModelIndex &I) const
{
    // The painter is shared by every row: keep its font and pen for the next one.
    P->save();
    QStyleOptionViewItem o(Opt);
    initStyleOption(&o, I);
    o.text.clear();
    o.icon = QIcon();
    o.widget->style()->drawControl(QStyle::CE_ItemViewItem, &o, P, o.widget);
    QRect r = Opt.rect;
    if (I.data(Qt::CheckStateRole).isValid())
        r.setLeft(r.left() + 22); // room for the check mark
    PaintRow(P, Opt, I, r, I.data(Qt::DecorationRole).value<QImage>());
    P->restore();
}
