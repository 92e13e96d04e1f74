#include "almanac/dates/TimeZoneFrame.h"
#include "calendar/TimeZone.h"
#include "calendar/TimeZoneDic.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "ui/FrameworkAdd.h"
#include "ui/Toast.h"
#include "ui/UiSettings.h"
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
    if (TimeZoneListView->topLevelItemCount() == 0 && VadTimeZoneDic) {
        const QStringList names = VadTimeZoneDic->NameList;
        const QStringList ids = VadTimeZoneDic->IDList;
        QList<QTreeWidgetItem *> rows;
        rows.reserve(ids.size());
        for (int i = 0; i < ids.size(); ++i)
            rows.append(new QTreeWidgetItem(QStringList{i < names.size() ? names[i] : QString(), ids[i]}));
        TimeZoneListView->addTopLevelItems(rows);
        CaptionLabel->setText(CaptionLabel->text() + QStringLiteral(" (%1)").arg(rows.size()));
    }
    AniIndicatorHide();
    VadTimeZone_ = VadTimeZone1;
    // Each showing starts with every row: an earlier search would hide rows.
    SearchEdit->clear();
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
    return item && item->isSelected() && !item->isHidden() ? TimeZoneListView->indexOfTopLevelItem(item) : -1;
}

void TTimeZoneFrame::FormToOp()
{
    const int row = SelectedRow();
    if (row >= 0 && VadTimeZone_)
        VadTimeZone_->SetID(TimeZoneListView->topLevelItem(row)->text(1));
}

void TTimeZoneFrame::OkButtonAction()
{
    FormToOp();
    if (SelectedRow() >= 0) {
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
    TimeZoneListView->setUpdatesEnabled(false);
    for (int i = 0; i < TimeZoneListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = TimeZoneListView->topLevelItem(i);
        item->setHidden(!t.isEmpty() && !item->text(0).contains(t, Qt::CaseInsensitive)
                        && !item->text(1).contains(t, Qt::CaseInsensitive));
    }
    TimeZoneListView->setUpdatesEnabled(true);
}
