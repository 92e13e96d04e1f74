/*
 * Lets the user pick one entry from a list of texts, narrowed by a search box. Init fills the rows
 * and preselects one, Filter hides rows as the user types, and a tap selects the row and presses
 * OK. The caller then reads the answer from MenuIndex.
 */
#include "script/dialogs/InputList.h"
#include "ui/FrameworkAdd.h"
#include "ui/UiSettings.h"
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

TInputListFrame::TInputListFrame() : TVadToolFrame(TFrameShowType::Margin, 400, 600)
{
    FrameShowData.SetMargin(0.05f);
    SearchEdit = new QLineEdit(ClientLayout);
    SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
    SearchEdit->setClearButtonEnabled(true);
    MenuListView = new QListWidget(ClientLayout);
    MenuListView->setObjectName(QStringLiteral("MenuListView"));
    ClientBox->addWidget(SearchEdit);
    ClientBox->addWidget(MenuListView, 1);
    QObject::connect(SearchEdit, &QLineEdit::textChanged, this, [this](const QString &t) { Filter(t); });
    QObject::connect(MenuListView, &QListWidget::itemClicked, this,
                     [this](QListWidgetItem *it) { MenuListViewItemClickEx(MenuListView->row(it)); });
}

void TInputListFrame::Init(const QString &Caption1, const QStringList &MenuAry, int MenuIndex1, QRgb ListColor)
{
    SetCaption(Caption1);
    SearchEdit->clear();
    MenuListView->clear();
    MenuListView->addItems(MenuAry);
    if (MenuIndex1 >= 0 && MenuIndex1 < MenuListView->count())
        MenuListView->setCurrentRow(MenuIndex1);
    else
        MenuListView->clearSelection();
    // Only a light style is tinted with ListColor.
    if (UiSettings.IsStyleLight)
        SetStyleColor(MenuListView, ListColor);
}

// Reads the selection rather than the current row, because clearSelection in Init does not reset
// the current row.
int TInputListFrame::MenuIndex() const
{
    const QList<QListWidgetItem *> sel = MenuListView->selectedItems();
    return sel.isEmpty() ? -1 : MenuListView->row(sel.constFirst());
}

void TInputListFrame::MenuListViewItemClickEx(int Row)
{
    if (Row < 0 || Row >= MenuListView->count())
        return;
    // The row must be selected before OK is pressed, since MenuIndex reports the selection.
    MenuListView->setCurrentRow(Row);
    OkButton->click();
}

// Rows are hidden, not removed, so a row number stays the index into MenuAry.
void TInputListFrame::Filter(const QString &Text)
{
    for (int i = 0; i < MenuListView->count(); ++i) {
        QListWidgetItem *it = MenuListView->item(i);
        it->setHidden(!Text.isEmpty() && !it->text().contains(Text, Qt::CaseInsensitive));
    }
}
