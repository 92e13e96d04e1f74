/*
 * Lets the user pick one zone from a searchable list and writes its id to a zone object lent by
 * the caller. ShowFrame keeps the pointer and marks the row in force, SearchChange hides rows
 * without removing them, and OkButtonAction reports through FormToOp and ModalResult. Rows keep
 * the order of the dictionary's id list, so a row number means the same with or without a search.
 * A key filter on both widgets carries the keyboard from the search box into the rows.
 */
#include "almanac/dates/TimeZoneFrame.h"
#include "calendar/TimeZone.h"
#include "calendar/TimeZoneDic.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "ui/FrameworkAdd.h"
#include "ui/Toast.h"
#include "ui/UiSettings.h"
#include <QtGui/QKeyEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTreeWidget>

TTimeZoneFrame::TTimeZoneFrame() : TVadToolFrame(TFrameShowType::Margin, 320, 455)
{
    setObjectName(QStringLiteral("TimeZoneFrame"));
    CaptionLabel->setText(QStringLiteral("設定時區"));
    SearchEdit = new QLineEdit(ClientLayout);
    SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
    SearchEdit->setClearButtonEnabled(true);
    ClientBox->addWidget(SearchEdit);
    TimeZoneListView = new QTreeWidget(ClientLayout);
    TimeZoneListView->setObjectName(QStringLiteral("TimeZoneListView"));
    TimeZoneListView->setColumnCount(2);
    TimeZoneListView->setHeaderHidden(true);
    TimeZoneListView->setRootIsDecorated(false);
    TimeZoneListView->setUniformRowHeights(true);
    TimeZoneListView->header()->setStretchLastSection(false);
    TimeZoneListView->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    TimeZoneListView->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    ClientBox->addWidget(TimeZoneListView);
    QObject::connect(SearchEdit, &QLineEdit::textChanged, this, [this](const QString &T) { SearchChange(T); });
    // Key presses go to the child with the focus, so both widgets are filtered to let eventFilter
    // see a press before the widget uses it.
    SearchEdit->installEventFilter(this);
    TimeZoneListView->installEventFilter(this);
    if (VadLang)
        VadLang->Translate(this);
    if (UiSettings.IsStyleLight)
        SetStyleColor(TimeZoneListView, 0xFF008000);
}

void TTimeZoneFrame::ShowFrame(const QString &Caption1, const TNotify &DoClose1, TVadTimeZone *VadTimeZone1)
{
    AttachToHost();
    SetCaption(Caption1);
    InstallKeys(DoClose1);
    FrameResize();
    // An empty list is the sign that the rows are still to be built, so a show without a
    // dictionary leaves the work to a later one.
    if (TimeZoneListView->topLevelItemCount() == 0 && VadTimeZoneDic) {
        const QStringList names = VadTimeZoneDic->NameList;
        const QStringList ids = VadTimeZoneDic->IDList;
        QList<QTreeWidgetItem *> rows;
        rows.reserve(ids.size());
        // The id list sets the number of rows. With 3 ids and 2 names, i = 2 gets a blank name but
        // keeps its id.
        for (int i = 0; i < ids.size(); ++i)
            rows.append(new QTreeWidgetItem(QStringList{i < names.size() ? names[i] : QString(), ids[i]}));
        TimeZoneListView->addTopLevelItems(rows);
        CaptionLabel->setText(CaptionLabel->text() + QStringLiteral(" (%1)").arg(rows.size()));
    }
    AniIndicatorHide();
    // The object is only borrowed and not freed here, so it has to live as long as the frame may
    // read or write it.
    VadTimeZone_ = VadTimeZone1;
    // Each showing starts with every row: an earlier search would hide rows.
    SearchEdit->clear();
    // Runs after the search is cleared, so that the row it scrolls to is not a hidden one.
    OpToForm();
    SearchEdit->setFocus();
}

void TTimeZoneFrame::OpToForm()
{
    TimeZoneListView->clearSelection();
    TimeZoneListView->setCurrentItem(nullptr);
    if (!VadTimeZone_)
        return;
    const QString id = VadTimeZone_->GetID();
    for (int i = 0; i < TimeZoneListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = TimeZoneListView->topLevelItem(i);
        if (item->text(1) == id) {
            TimeZoneListView->setCurrentItem(item);
            TimeZoneListView->scrollToItem(item);
            return;
        }
    }
}

int TTimeZoneFrame::SelectedRow() const
{
    QTreeWidgetItem *item = TimeZoneListView->currentItem();
    // Qt keeps the current item apart from the selection, and a hidden item can still be both, so
    // all three are tested.
    return item && item->isSelected() && !item->isHidden() ? TimeZoneListView->indexOfTopLevelItem(item) : -1;
}

int TTimeZoneFrame::ChosenRow() const
{
    if (const int row = SelectedRow(); row >= 0)
        return row;
    int only = -1;
    for (int i = 0; i < TimeZoneListView->topLevelItemCount(); ++i) {
        if (TimeZoneListView->topLevelItem(i)->isHidden())
            continue;
        // A second shown row makes the choice unclear. Rows 4 and 9 shown give -1, row 4 alone
        // gives 4.
        if (only >= 0)
            return -1;
        only = i;
    }
    return only;
}

void TTimeZoneFrame::FormToOp()
{
    const int row = ChosenRow();
    if (row >= 0 && VadTimeZone_)
        VadTimeZone_->SetID(TimeZoneListView->topLevelItem(row)->text(1));
}

void TTimeZoneFrame::OkButtonAction()
{
    FormToOp();
    if (ChosenRow() >= 0) {
        ModalResult = mrOk;
    } else {
        ModalResult = mrCancel;
        VadToastStatic(Translate(QStringLiteral("SetNo")), ToastNoteColor);
    }
    Close();
}

void TTimeZoneFrame::SearchChange(const QString &Text)
{
    const QString t = Text.trimmed();
    // Painting is held back until all rows are switched. It must be turned on again below, or the
    // list would stop repainting.
    TimeZoneListView->setUpdatesEnabled(false);
    for (int i = 0; i < TimeZoneListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = TimeZoneListView->topLevelItem(i);
        item->setHidden(!t.isEmpty() && !item->text(0).contains(t, Qt::CaseInsensitive)
                        && !item->text(1).contains(t, Qt::CaseInsensitive));
    }
    TimeZoneListView->setUpdatesEnabled(true);
}

void TTimeZoneFrame::stepIntoRows(int Step)
{
    const int n = TimeZoneListView->topLevelItemCount();
    int to = SelectedRow();
    // Skipped when a marked row was found. Of 5 rows with the last one hidden, Up starts at 4 and
    // lands on 3; with no rows the bounds end the loop at once.
    for (int i = Step > 0 ? 0 : n - 1; to < 0 && i >= 0 && i < n; i += Step)
        if (!TimeZoneListView->topLevelItem(i)->isHidden())
            to = i;
    if (to < 0)
        return;
    QTreeWidgetItem *item = TimeZoneListView->topLevelItem(to);
    TimeZoneListView->setCurrentItem(item);
    item->setSelected(true);
    TimeZoneListView->scrollToItem(item);
    TimeZoneListView->setFocus(Qt::OtherFocusReason);
}

bool TTimeZoneFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::KeyPress && (Watched == SearchEdit || Watched == TimeZoneListView)) {
        const auto *k = static_cast<const QKeyEvent *>(Event);
        // Keypad keys carry their own modifier, which is masked out; with Shift, Ctrl or Alt held
        // the key keeps its usual meaning.
        const bool plain = (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (Watched == SearchEdit && plain && (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up)) {
            stepIntoRows(k->key() == Qt::Key_Down ? 1 : -1);
            return true;
        }
        // The row with the keys is the one Enter takes, marked or not.
        if (Watched == TimeZoneListView && plain && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            QTreeWidgetItem *item = TimeZoneListView->currentItem();
            // The press is not consumed here. It goes on to the base class with the row selected,
            // so EnterPressesOk answers true for the list.
            if (item && !item->isHidden())
                item->setSelected(true);
        }
    }
    return TVadToolFrame::eventFilter(Watched, Event);
}

bool TTimeZoneFrame::EnterPressesOk(const QWidget *W) const
{
    return W == TimeZoneListView ? SelectedRow() >= 0 : TVadToolFrame::EnterPressesOk(W);
}
