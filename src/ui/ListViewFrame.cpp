/*
 * Fills a list widget and reports which row, or which set of rows, the user chose. InitList builds
 * the items and sets EditSwitch, ShowFrame then sets the caption, the bar and the way of
 * confirming, and SelList or SelItemIndex reads the result. EditSwitch alone decides the mode;
 * applyEditMode carries each item's check between kCheckedRole and its visible box. With SelItemOk
 * set, a tap on an item leads through ListView1ItemClick straight to OkButtonClick.
 */
#include "ui/ListViewFrame.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "ui/FrameworkAdd.h"
#include "ui/Toast.h"
#include "ui/UiSettings.h"
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

namespace {
// The check of an item is kept here while the check boxes are hidden.
constexpr int kCheckedRole = Qt::UserRole + 1;
constexpr int kButtonTextRole = Qt::UserRole + 2;
}

TListViewFrame::TListViewFrame() : TVadToolFrame(TFrameShowType::Margin, 320, 455)
{
    setObjectName(QStringLiteral("ListViewFrame"));
    ListView1 = new QListWidget(ClientLayout);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ClientBox->addWidget(ListView1);
    SelToolBar = AddBottomBar("SelToolBar");
    auto *bar = new QHBoxLayout(SelToolBar);
    bar->setContentsMargins(0, 0, 5, 0);
    // Both bulk buttons sit in one widget, so applyEditMode can hide them together while
    // EditSwitch stays within reach on the bar.
    SelLayout = new QWidget(SelToolBar);
    auto *sel = new QHBoxLayout(SelLayout);
    sel->setContentsMargins(0, 0, 0, 0);
    SelAllButton = new QPushButton(QStringLiteral("全選"), SelLayout);
    SelAllButton->setObjectName(QStringLiteral("SelAllButton"));
    UnSelAllButton = new QPushButton(QStringLiteral("全消"), SelLayout);
    UnSelAllButton->setObjectName(QStringLiteral("UnSelAllButton"));
    for (QPushButton *b : {SelAllButton, UnSelAllButton}) {
        b->setFixedWidth(65);
        sel->addWidget(b);
    }
    EditLabel = new QLabel(QStringLiteral("複選"), SelToolBar);
    EditLabel->setObjectName(QStringLiteral("EditLabel"));
    EditSwitch = new QCheckBox(SelToolBar);
    EditSwitch->setObjectName(QStringLiteral("EditSwitch"));
    bar->addWidget(SelLayout);
    bar->addStretch(1);
    bar->addWidget(EditLabel);
    bar->addWidget(EditSwitch);
    SelToolBar->hide();

    QObject::connect(SelAllButton, &QPushButton::clicked, this, [this] { SelAllButtonClick(true); });
    QObject::connect(UnSelAllButton, &QPushButton::clicked, this, [this] { SelAllButtonClick(false); });
    QObject::connect(EditSwitch, &QCheckBox::toggled, this, [this] { EditSwitchSwitch(); });
    QObject::connect(ListView1, &QListWidget::itemClicked, this,
                     [this](QListWidgetItem *Item) { ListView1ItemClick(ListView1->row(Item), false); });
    if (VadLang)
        VadLang->Translate(this);
}

void TListViewFrame::InitList(const QStringList &ItemAry, const QList<bool> &ItemSel, const QString &ButtonText,
                              bool EditMode)
{
    ListView1->setUpdatesEnabled(false);
    {
        // Without the blocker, toggled would run EditSwitchSwitch here, on the old items and
        // perhaps with the toast of an earlier EditMsg. applyEditMode is called below instead,
        // once the new items exist.
        const QSignalBlocker block(EditSwitch);
        EditSwitch->setChecked(EditMode);
    }
    ListView1->clear();
    // Selections of the wrong length are ignored as a whole: 3 items with 2 flags all start
    // unchecked, and ItemSel[i] is not read past its end.
    const bool useSel = EditMode && ItemSel.size() == ItemAry.size();
    for (int i = 0; i < ItemAry.size(); ++i) {
        auto *item = new QListWidgetItem(ItemAry[i], ListView1);
        item->setData(kCheckedRole, useSel && ItemSel[i]);
        item->setData(kButtonTextRole, ButtonText);
        // An item's button shows exactly when its button text is not empty.
        if (!ButtonText.isEmpty()) {
            auto *row = new QWidget;
            auto *box = new QHBoxLayout(row);
            box->setContentsMargins(0, 0, 2, 0);
            box->addStretch(1);
            auto *b = new QPushButton(ButtonText, row);
            b->setObjectName(QStringLiteral("ItemButton"));
            b->setFixedWidth(45);
            box->addWidget(b);
            ListView1->setItemWidget(item, row);
            // The row is looked up at the click, so it follows the item. ListView1ButtonClick
            // comes first because ListView1ItemClick may confirm at once, and MenuButtonDown must
            // be set by then.
            QObject::connect(b, &QPushButton::clicked, this, [this, item] {
                const int i = ListView1->row(item);
                ListView1->setCurrentRow(i);
                ListView1ButtonClick(i);
                ListView1ItemClick(i, true);
            });
        }
    }
    applyEditMode(EditMode);
    ListView1->setUpdatesEnabled(true);
}

void TListViewFrame::ShowFrame(const QString &Caption, const TNotify &DoClose1, QRgb Color, float Width,
                               float Height, const QString &EditMsg1, bool SelItemOk1)
{
    AttachToHost();
    SetCaption(Caption);
    if (Width > 0 || Height > 0)
        FrameShowData = TFrameShowData::Create(TFrameShowType::RatioMax1, Width, Height, 0);
    InstallKeys(DoClose1);
    FrameResize();
    if (UiSettings.IsStyleLight)
        SetStyleColor(ListView1, Color);
    // An empty EditMsg1 only hides the bar. EditSwitch keeps its value, so a list filled with
    // EditMode true still shows its boxes.
    if (!EditMsg1.isEmpty()) {
        EditMsg = EditMsg1;
        SelToolBar->show();
        applyEditMode(EditSwitch->isChecked());
    } else {
        SelToolBar->hide();
    }
    SelItemOk = SelItemOk1;
    // Without OK the caption keeps its centre by a margin of the button's width.
    OkButton->setVisible(!SelItemOk);
    CaptionLabel->setContentsMargins(0, 0, SelItemOk ? OkButton->width() : 0, 0);
    AniIndicatorHide();
}

bool TListViewFrame::IsEditMode() const
{
    return EditSwitch->isChecked();
}

bool TListViewFrame::ItemChecked(int Index) const
{
    const QListWidgetItem *item = ListView1->item(Index);
    if (!item)
        return false;
    // In edit mode the visible box is the source, because a user's tap on it changes the check
    // state and not kCheckedRole.
    if (IsEditMode())
        return item->checkState() == Qt::Checked;
    return item->data(kCheckedRole).toBool();
}

void TListViewFrame::SetItemChecked(int Index, bool Value)
{
    QListWidgetItem *item = ListView1->item(Index);
    if (!item)
        return;
    // Outside edit mode only the role is written, since giving the item a check state would make
    // its box appear.
    item->setData(kCheckedRole, Value);
    if (IsEditMode())
        item->setCheckState(Value ? Qt::Checked : Qt::Unchecked);
}

QPushButton *TListViewFrame::ItemButton(int Index) const
{
    QWidget *row = ListView1->itemWidget(ListView1->item(Index));
    return row ? row->findChild<QPushButton *>() : nullptr;
}

void TListViewFrame::applyEditMode(bool On)
{
    for (int i = 0; i < ListView1->count(); ++i) {
        QListWidgetItem *item = ListView1->item(i);
        if (On) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(item->data(kCheckedRole).toBool() ? Qt::Checked : Qt::Unchecked);
        } else {
            // A missing check state reads as Unchecked, so without this test a second call with On
            // false would overwrite a stored true with false.
            if (item->data(Qt::CheckStateRole).isValid())
                item->setData(kCheckedRole, item->checkState() == Qt::Checked);
            // An invalid value takes the box away; clearing the flag alone would leave it drawn
            // but deaf to taps.
            item->setData(Qt::CheckStateRole, QVariant());
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        }
    }
    SelLayout->setVisible(On);
}

void TListViewFrame::EditSwitchSwitch()
{
    applyEditMode(EditSwitch->isChecked());
    if (EditSwitch->isChecked() && !EditMsg.isEmpty())
        VadToast(Translate(EditMsg), ToastNoteColor, this);
}

void TListViewFrame::SelAllButtonClick(bool Value)
{
    for (int i = 0; i < ListView1->count(); ++i)
        SetItemChecked(i, Value);
}

void TListViewFrame::ListView1ButtonClick(int)
{
    MenuButtonDown = true;
}

void TListViewFrame::ListView1ItemClick(int, bool OnButton)
{
    if (!OnButton)
        MenuButtonDown = false;
    if (SelItemOk)
        OkButtonClick();
}

int TListViewFrame::SelItemIndex() const
{
    // currentRow is -1 without a current item, which becomes 0. An empty list gives 0 too, so the
    // result does not prove that the row exists.
    return std::max(0, ListView1->currentRow());
}

bool TListViewFrame::SelList(QList<bool> &ItemSel)
{
    const int n = ListView1->count();
    // The caller's list is replaced even when the result is false. With 4 items and row 2 selected
    // outside edit mode, it ends as false, false, true, false.
    ItemSel = QList<bool>(n, false);
    bool any = false;
    if (IsEditMode()) {
        for (int i = 0; i < n; ++i) {
            ItemSel[i] = ItemChecked(i);
            any = any || ItemSel[i];
        }
    } else {
        const int i = ListView1->currentRow();
        // Qt keeps the current row apart from the selection, so a row can be current without being
        // selected; such a row does not count as chosen.
        if (i >= 0 && i < n && ListView1->item(i)->isSelected()) {
            ItemSel[i] = true;
            any = true;
        }
    }
    if (!any)
        VadToast(Translate(QStringLiteral("NoSelItem")), ToastNoteColor, this);
    return any;
}
