#include "ui/ListRowDelegate.h"
#include "ui/StylesHelper.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>

QSize TListRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // The texts of a row grow with the user's text size, and the row with them.
    const float scale = std::max(1.0f, ActiveStyle.FontScale);
    return {200, int(std::ceil(ItemHeight * scale))};
}

QRgb TListRowDelegate::RowFill(const QStyleOptionViewItem &Opt) const { return ItemFill(Opt); }

void TListRowDelegate::paint(QPainter *P, const QStyleOptionViewItem &Opt, const QModelIndex &I) const
{
    // The painter is shared by every row: keep its font and pen for the next one.
    P->save();
    QStyleOptionViewItem o(Opt);
    initStyleOption(&o, I);
    const QRgb fill = RowFill(o);
    P->fillRect(Opt.rect, QColor::fromRgba(fill));
    QRect r = Opt.rect;
    if (o.features & QStyleOptionViewItem::HasCheckIndicator) {
        const QWidget *w = o.widget;
        const QRect box = w->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &o, w);
        PaintCheckBox(P, box, o.checkState, fill, ItemInk(o));
        r.setLeft(std::max(r.left() + 22, box.right() + 5)); // room for the check box
    }
    PaintRow(P, Opt, I, r, I.data(Qt::DecorationRole).value<QImage>());
    P->restore();
}
