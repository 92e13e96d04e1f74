#include "ui/MenuFrame.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "ui/FocusRing.h"
#include "ui/FrameworkAdd.h"
#include "ui/UiSettings.h"
#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyledItemDelegate>
#include <algorithm>
#include <cmath>

namespace {
QRgb inverse(QRgb c)
{
    return qRgba(255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c), qAlpha(c));
}

// The marked line: a light fill at 3:1 on the menu's rows and headers, with
// dark text on it.
constexpr QRgb kMarkFill = 0xFFE0E0E0;
constexpr QRgb kMarkText = 0xFF000000;
constexpr int kFrameWidth = 3; // of the focus frame, its inner line included

bool isHeaderItem(const QListWidgetItem *Item)
{
    return Item && Item->data(Qt::UserRole).toBool();
}

// Whether the user's last input was a key rather than a tap: a menu that a
// key opened starts on a marked line.
bool &lastInputWasKey()
{
    static bool key = false;
    return key;
}

class TInputKind : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *E) override
    {
        if (!E->spontaneous())
            return false;
        switch (E->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            lastInputWasKey() = true;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::TouchBegin:
            lastInputWasKey() = false;
            break;
        default:
            break;
        }
        return false;
    }
};

// Before any window takes a key or a tap.
void followInputKind()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(new TInputKind(app));
}

// The menu's list: the arrows pass over the headers, and a key chooses only
// when its press came to the list too (the press of a key that opened the
// menu went elsewhere).
class TMenuListView : public QListWidget {
public:
    using QListWidget::QListWidget;
    int ChoosePressed = 0; // Enter, keypad Enter or Space pressed here, not yet let go

protected:
    QModelIndex moveCursor(CursorAction Action, Qt::KeyboardModifiers Mods) override
    {
        const QModelIndex to = QListWidget::moveCursor(Action, Mods);
        if (!to.isValid() || !isHeaderItem(item(to.row())))
            return to;
        const bool up = Action == MoveUp || Action == MovePrevious || Action == MoveLeft || Action == MovePageUp ||
                        Action == MoveEnd;
        int r = to.row();
        while (isHeaderItem(item(r)))
            r += up ? -1 : 1;
        // Past the last line (or the first) the mark stays.
        return r >= 0 && r < count() ? model()->index(r, 0, rootIndex()) : currentIndex();
    }
    void keyPressEvent(QKeyEvent *E) override
    {
        const int k = E->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Space)
            ChoosePressed = k;
        QListWidget::keyPressEvent(E);
    }
};

// Paints the marked line (the current one) in the mark's colours, framed as
// every control that has the keys is while the list has its window's keys
// (also in a window the desktop has not activated); the other lines as the
// list's style paints them, none of them selected.
class TMenuRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *P, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        QStyleOptionViewItem opt = Option;
        opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        const auto *view = qobject_cast<const QListWidget *>(opt.widget);
        if (!view || Index != view->currentIndex() || isHeaderItem(view->item(Index.row()))) {
            QStyledItemDelegate::paint(P, opt, Index);
            return;
        }
        initStyleOption(&opt, Index);
        P->save();
        P->fillRect(opt.rect, QColor::fromRgba(kMarkFill));
        // Where the style puts the text, clear of the frame.
        QRect text = view->style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, view);
        text.setLeft(std::max(text.left(), opt.rect.left() + kFrameWidth + 1));
        P->setFont(opt.font);
        P->setPen(QColor::fromRgba(kMarkText));
        P->drawText(text, int(opt.displayAlignment) | Qt::TextSingleLine,
                    opt.fontMetrics.elidedText(opt.text, opt.textElideMode, text.width()));
        if (view->window()->focusWidget() == view)
            PaintFocusFrame(*P, opt.rect, view->palette());
        P->restore();
    }
};
} // namespace

Q_COREAPP_STARTUP_FUNCTION(followInputKind)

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
    MenuListView = new TMenuListView(MenuCalloutRectangle);
    MenuListView->setObjectName(QStringLiteral("MenuListView"));
    MenuListView->setItemDelegate(new TMenuRowDelegate(MenuListView));
    MenuListView->setFrameShape(QFrame::NoFrame);
    MenuListView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    MenuListView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetStyleColor(MenuListView, 0xFF000000);
    UpdateListStyle();
    QObject::connect(MenuListView, &QListWidget::itemClicked, this,
                     [this](QListWidgetItem *i) { ItemClick(MenuListView->row(i), false); });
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
    static_cast<TMenuListView *>(MenuListView)->ChoosePressed = 0;
    // Opened by a key, the menu starts on its first line, marked, for the keys
    // to go on from; opened by a tap, on none.
    if (lastInputWasKey())
        for (int r = 0; r < MenuListView->count(); ++r)
            if (!isHeader(r)) {
                MenuListView->setCurrentRow(r);
                break;
            }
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
    return isHeaderItem(MenuListView->item(Row));
}

bool TMenuFrame::listHoldsKeys() const
{
    return MenuListView->isVisible() && MenuListView->window()->focusWidget() == MenuListView;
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
    auto *list = static_cast<TMenuListView *>(MenuListView);
    const bool choose = Key != 0 && list->ChoosePressed == Key;
    if (choose)
        list->ChoosePressed = 0;
    if (choose && listHoldsKeys() && list->currentRow() >= 0 && !isHeader(list->currentRow())) {
        Key = 0;
        ItemClick(list->currentRow(), false);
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
