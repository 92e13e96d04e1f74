/*
 * Fills a list with Qt's named colours, each with a swatch, and keeps the chosen one in FColor.
 * The choice flows both ways: a row change copies the row's colour to FColor, and SetColor looks
 * up the row for a given colour, keeping a colour that has no name as it is.
 */
#include "ui/ColorFrame.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QScrollBar>

namespace {
constexpr int kItemHeight = 40;
}

TColorFrame::TColorFrame() : TVadToolFrame(TFrameShowType::Margin, 320, 455)
{
    setObjectName(QStringLiteral("ColorFrame"));
    ColorListBox1 = new QListWidget(ClientLayout);
    ColorListBox1->setObjectName(QStringLiteral("ColorListBox1"));
    ColorListBox1->setUniformItemSizes(true);
    ColorListBox1->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    ClientBox->addWidget(ColorListBox1);
    for (const QString &name : QColor::colorNames()) {
        const QColor c = QColor::fromString(name);
        if (c.alpha() == 0)
            continue; // "transparent" is no colour to choose
        QPixmap swatch(28, 28);
        swatch.fill(c);
        auto *item = new QListWidgetItem(QIcon(swatch), name, ColorListBox1);
        item->setData(Qt::UserRole, quint32(c.rgba()));
        item->setSizeHint(QSize(0, kItemHeight));
    }
    QObject::connect(ColorListBox1, &QListWidget::currentRowChanged, this, [this](int Row) {
        // Row is -1 when no row is current; item() then gives null and FColor keeps what SetColor
        // stored.
        if (QListWidgetItem *item = ColorListBox1->item(Row))
            FColor = item->data(Qt::UserRole).toUInt();
    });
    if (VadLang)
        VadLang->Translate(this);
}

void TColorFrame::ShowFrame(const QString &Caption, const TNotify &DoClose1, QRgb Color1)
{
    AttachToHost();
    SetCaption(Caption);
    SetColor(Color1);
    InstallKeys(DoClose1);
    FrameResize();
    AniIndicatorHide();
}

void TColorFrame::SetColor(QRgb Value)
{
    FColor = Value;
    int row = -1;
    // Alpha counts in the match, and of two names for one colour, such as aqua and cyan, the first
    // in the list wins.
    for (int i = 0; i < ColorListBox1->count() && row < 0; ++i)
        if (ColorListBox1->item(i)->data(Qt::UserRole).toUInt() == Value)
            row = i;
    ColorListBox1->setCurrentRow(row);
    // With per-pixel scrolling the bar's value is in pixels: row 5 starts at 5 * 40 = 200.
    if (row >= 0)
        ColorListBox1->verticalScrollBar()->setValue(row * kItemHeight);
}

QRgb TColorFrame::Color() const
{
    return FColor;
}
