#include "ui/MenuFrame.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "ui/FrameworkAdd.h"
#include "ui/UiSettings.h"
#include <QtCore/QCoreApplication>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <algorithm>
#include <cmath>

namespace {
QRgb inverse(QRgb c)
{
    return qRgba(255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c), qAlpha(c));
}
}

QRgb MenuButtonTextColor(const QString &StyleFile, bool IsStyleLight)
{
    const QRgb base = (StyleFile.isEmpty() || StyleFile == QLatin1String("Android.fsf")) ? 0xFFFFFF00 : 0xFF000000;
    return IsStyleLight ? base : inverse(base);
}

TCalloutRectangle::TCalloutRectangle(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("MenuCalloutRectangle"));
}

void TCalloutRectangle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double L = CalloutLength, W = CalloutWidth;
    const QRectF box = ArrowTop ? QRectF(0, L, width(), height() - L) : QRectF(0, 0, width(), height() - L);
    QPainterPath path;
    path.addRoundedRect(box, 5, 5);
    const double ax = CalloutOffset == 0 ? width() / 2.0 : CalloutOffset + W / 2;
    QPainterPath arrow;
    if (ArrowTop) {
        arrow.moveTo(ax - W / 2, L);
        arrow.lineTo(ax, 0);
        arrow.lineTo(ax + W / 2, L);
    } else {
        arrow.moveTo(ax - W / 2, height() - L);
        arrow.lineTo(ax, height());
        arrow.lineTo(ax + W / 2, height() - L);
    }
    arrow.closeSubpath();
    p.fillPath(path.united(arrow), QColor::fromRgba(Fill));
}

QPointF TCalloutRectangle::FollowRect(const QRectF &DesRect, float OffsetX, float OffsetY, float ShadowOffset)
{
    if (isHidden() && !parentWidget())
        return QPointF();
    const QWidget *area = parentWidget();
    const QSizeF size = area ? QSizeF(area->size()) : QSizeF(width(), height());
    const bool inUp = DesRect.top() < size.height() / 2;
    const QPointF c = DesRect.center();
    const double w = width();
    ArrowTop = inUp;
    // Centred on the anchor and moved by OffsetX; where that crosses an edge,
    // kept ShadowOffset + OffsetX inside it, the arrow still on the anchor.
    const double inset = ShadowOffset + std::abs(OffsetX);
    const double left = inset, right = std::max(left, size.width() - w - inset);
    const double centred = c.x() - w / 2 + OffsetX;
    const double x = std::clamp(centred, left, right);
    CalloutOffset = x == centred ? 0 : float(c.x() - CalloutWidth / 2 - x);
    double y;
    if (inUp) {
        y = DesRect.bottom();
        Padding = QMargins(5, int(CalloutLength) + 5, 5, 5);
    } else {
        y = DesRect.top() - height();
        Padding = QMargins(5, 5, 5, int(CalloutLength) + 5);
    }
    move(int(std::lround(x)), int(std::lround(y + OffsetY)));
    update();
    return QPointF(x - OffsetX, y);
}

TMenuFrame::TMenuFrame() : TVadFrame(TFrameShowType::FixSize, 320, 455)
{
    setObjectName(QStringLiteral("MenuFrame"));
    BackRectangle->Dim = false;
    BackRectangle->OnClick = [this] { FrameClick(); };
    delete DialogPanel;
    CaptionLabel = nullptr;
    MenuCalloutRectangle = new TCalloutRectangle(this);
    MenuCalloutRectangle->resize(120, 296);
    DialogPanel = MenuCalloutRectangle;
    DialogPanel->setProperty("Align", int(TPanelAlign::None));
    auto *shadow = new QGraphicsDropShadowEffect(MenuCalloutRectangle);
    shadow->setOffset(3 * 0.7071, 3 * 0.7071);
    shadow->setBlurRadius(3);
    shadow->setColor(QColor(0, 0, 0, 153));
    MenuCalloutRectangle->setGraphicsEffect(shadow);
    MenuListView = new QListWidget(MenuCalloutRectangle);
    MenuListView->setObjectName(QStringLiteral("MenuListView"));
    MenuListView->setFrameShape(QFrame::NoFrame);
    MenuListView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    MenuListView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetStyleColor(MenuListView, 0xFF000000);
    UpdateListStyle();
    QObject::connect(MenuListView, &QListWidget::itemClicked, this,
                     [this](QListWidgetItem *i) { ItemClick(MenuListView->row(i), false); });
    // The arrows pass over the headers; past the last line the mark stays.
    QObject::connect(MenuListView, &QListWidget::currentRowChanged, this, [this](int Row) {
        if (!isHeader(Row)) {
            FMarkedRow = Row;
            return;
        }
        const int step = Row >= FMarkedRow ? 1 : -1;
        int r = Row + step;
        while (isHeader(r))
            r += step;
        MenuListView->setCurrentRow(r >= 0 && r < MenuListView->count() ? r : FMarkedRow);
    });
    if (VadLang)
        VadLang->Translate(this);
}

void TMenuFrame::MenuClear()
{
    MenuAll = -1;
}

void TMenuFrame::AddMenu(const QString &Str, const QString &ButtonText)
{
    ++MenuAll;
    MenuAry.resize(MenuAll + 1);
    MenuButtonAry.resize(MenuAll + 1);
    MenuAry[MenuAll] = Str;
    MenuButtonAry[MenuAll] = ButtonText;
}

void TMenuFrame::ImageVisible(bool Visible)
{
    // The shared menu images come with the image resources; until then only the
    // text indent follows the switch.
    MenuListView->setProperty("ImageVisible", Visible);
    UpdateListStyle();
}

void TMenuFrame::UpdateListStyle()
{
    const TListViewColors c = ListViewColors(MenuListView);
    const auto hex = [](QRgb v) { return QColor::fromRgba(v).name(QColor::HexArgb); };
    QString qss = QStringLiteral("QListWidget { background-color: %1; alternate-background-color: %2; color: %3; }")
                      .arg(hex(c.BackgroundStyleColor), hex(c.ItemStyleFillAltColor), hex(c.ForegroundColor));
    if (MenuListView->property("ImageVisible").toBool())
        qss += QStringLiteral(" QListWidget::item { padding-left: 20px; }");
    MenuListView->setStyleSheet(qss);
}

void TMenuFrame::ShowFrame(const TNotify &DoClose1, const QRectF &DesRect1, float Width, bool, const QString &StyleFile)
{
    DesRect = DesRect1;
    RsizeClose = false;
    AttachToHost();
    InstallKeys(DoClose1);
    FinishShow();
    MenuCalloutRectangle->resize(int(Width), MenuCalloutRectangle->height());
    MenuCount = 0;
    HeaderCount = 0;
    ButtonTextColor = MenuButtonTextColor(StyleFile, UiSettings.IsStyleLight);
    const TListViewColors colors = ListViewColors(MenuListView);
    MenuListView->setUpdatesEnabled(false);
    MenuListView->clear();
    for (int i = 0; i <= MenuAll && i < MenuAry.size(); ++i) {
        auto *item = new QListWidgetItem(MenuListView);
        const QString &s = MenuAry[i];
        if (s.startsWith(QLatin1Char('-'))) {
            item->setText(s.mid(1));
            item->setFlags(Qt::ItemIsEnabled);
            item->setData(Qt::UserRole, true);
            item->setSizeHint(QSize(0, int(HeaderHeight)));
            item->setBackground(QColor::fromRgba(colors.HeaderStyleColor));
            item->setForeground(QColor::fromRgba(colors.HeaderTextColor));
            ++HeaderCount;
        } else {
            item->setText(s);
            item->setSizeHint(QSize(0, int(ItemHeight)));
            ++MenuCount;
        }
        const QString button = i < MenuButtonAry.size() ? MenuButtonAry[i] : QString();
        if (!button.isEmpty()) {
            auto *holder = new QWidget;
            auto *lay = new QHBoxLayout(holder);
            lay->setContentsMargins(0, 0, 5, 0);
            lay->addStretch();
            auto *b = new QPushButton(button, holder);
            b->setObjectName(QStringLiteral("MenuItemButton"));
            b->setFixedWidth(45);
            b->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(ButtonTextColor).name(QColor::HexArgb)));
            lay->addWidget(b);
            const int row = i;
            QObject::connect(b, &QPushButton::clicked, this, [this, row] { ItemClick(row, true); });
            MenuListView->setItemWidget(item, holder);
        }
    }
    MenuListView->setUpdatesEnabled(true);
    MenuIndex = -1;
    MenuListView->setCurrentRow(-1);
    MenuListView->clearSelection();
    UpdateMenuHeight();
    MenuCalloutRectangle->FollowRect(DesRect, 4, 0, 0);
    UpdateMenuHeight();
    MenuCalloutRectangle->update();
    RsizeClose = true;
}

void TMenuFrame::UpdateMenuHeight()
{
    const double b = MenuCalloutRectangle->CalloutLength + 10;
    const double room = DesRect.top() < height() / 2.0 ? height() - DesRect.bottom() : DesRect.top();
    const double need = HeaderHeight * HeaderCount + ItemHeight * MenuCount;
    const double listH = room > need ? need : room - b - 5;
    MenuListView->verticalScrollBar()->setValue(0);
    const QMargins pad = MenuCalloutRectangle->Padding.isNull()
                             ? QMargins(5, int(MenuCalloutRectangle->CalloutLength) + 5, 5, 5)
                             : MenuCalloutRectangle->Padding;
    MenuCalloutRectangle->resize(MenuCalloutRectangle->width(), int(std::lround(listH + b)));
    MenuListView->setGeometry(pad.left(), pad.top(), MenuCalloutRectangle->width() - pad.left() - pad.right(),
                              int(std::lround(std::max(0.0, listH))));
}

void TMenuFrame::ItemClick(int Index, bool OnButton)
{
    MenuButtonDown = OnButton;
    QListWidgetItem *item = MenuListView->item(Index);
    MenuIndex = (item && !item->data(Qt::UserRole).toBool()) ? Index : -1;
    if (item && MenuIndex >= 0)
        MenuListView->setCurrentItem(item);
    QCoreApplication::processEvents();
    Close();
}

bool TMenuFrame::isHeader(int Row) const
{
    const QListWidgetItem *item = MenuListView->item(Row);
    return item && item->data(Qt::UserRole).toBool();
}

void TMenuFrame::FrameClick()
{
    MenuIndex = -1;
    Close();
}

void TMenuFrame::FrameKeyUp(int &Key, QChar &, Qt::KeyboardModifiers)
{
    if (Key == vkAlt || Key == vkEscape || Key == vkBack) {
        Key = 0;
        FrameClick();
        return;
    }
    // The line the arrows marked opens as a tap on it does; on the release,
    // so that the screen it opens never sees the key.
    const bool choose = Key == Qt::Key_Return || Key == Qt::Key_Enter || Key == Qt::Key_Space;
    if (choose && MenuListView->hasFocus() && MenuListView->currentRow() >= 0 && !isHeader(MenuListView->currentRow())) {
        Key = 0;
        ItemClick(MenuListView->currentRow(), false);
    }
}

void TMenuFrame::FrameResize()
{
    BackRectangle->setGeometry(rect());
    if (RsizeClose) {
        RsizeClose = false;
        MenuIndex = -1;
        Close();
        return;
    }
    SetFrameSize(this, DialogPanel, FrameShowData);
    UpdateMenuHeight();
}

void TMenuFrame::Close()
{
    RsizeClose = false;
    // The keys back to the screen, the focus where the user was.
    TVadFrame::Close();
}
