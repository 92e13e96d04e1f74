/*
 * Offers a list of ten stems, a list of twelve branches, or both as a pair. In a pair both rows
 * must be even or both odd, so a move in one list may push the other list on by one row. Init
 * fills the lists with NowEdit set, which keeps the handlers from pairing rows halfway.
 */
#include "script/dialogs/InputFG.h"
#include "foundation/Consts.h"
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QListWidget>

namespace {
QListWidget *makeList(QWidget *Parent, const char *Name, const TVadConstArray &Words, int Count)
{
    auto *l = new QListWidget(Parent);
    l->setObjectName(QLatin1String(Name));
    for (int i = 0; i < Count; ++i) {
        auto *it = new QListWidgetItem(Words[i], l);
        it->setTextAlignment(Qt::AlignCenter);
    }
    return l;
}

// Reads the selection and not the current row, because clearSelection leaves the current row in
// place. Gives -1 when nothing is selected.
int selectedRow(const QListWidget *l)
{
    const QList<QListWidgetItem *> sel = l->selectedItems();
    return sel.isEmpty() ? -1 : l->row(sel.constFirst());
}
} // namespace

TInputFGFrame::TInputFGFrame() : TVadToolFrame(TFrameShowType::Margin, 400, 600)
{
    FrameShowData.SetMargin(0.05f);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    TGListView = makeList(ClientLayout, "TGListView", StemStr, 10);
    DGListView = makeList(ClientLayout, "DGListView", BranStr, 12);
    row->addWidget(TGListView, 1);
    row->addWidget(DGListView, 1);
    ClientBox->addLayout(row, 1);
    // Taps and arrow keys alike move the current row.
    QObject::connect(TGListView, &QListWidget::currentRowChanged, this, [this](int Row) { TGListViewItemClickEx(Row); });
    QObject::connect(DGListView, &QListWidget::currentRowChanged, this, [this](int Row) { DGListViewItemClickEx(Row); });
}

int TInputFGFrame::StemRow() const { return selectedRow(TGListView); }
int TInputFGFrame::BranchRow() const { return selectedRow(DGListView); }

void TInputFGFrame::Init(const QString &Caption1, int FGInputType1, int FG1)
{
    FGInputType = FGInputType1;
    SetCaption(Caption1);
    TGListView->setVisible(FGInputType == 0 || FGInputType == 2);
    DGListView->setVisible(FGInputType == 1 || FGInputType == 2);
    NowEdit = true;
    TGListView->clearSelection();
    DGListView->clearSelection();
    if (FG1 >= 0) {
        // For example 37 selects stem row 7 and branch row 1. Since 10 and 12 are both even, the
        // two rows always match in parity.
        TGListView->setCurrentRow(FG1 % 10);
        DGListView->setCurrentRow(FG1 % 12);
    }
    NowEdit = false;
    FrameResize();
    // Only a negative FG1 gets here with nothing selected; row 0 in both lists is a matching pair.
    if (TGListView->selectedItems().isEmpty())
        TGListView->setCurrentRow(0);
    if (DGListView->selectedItems().isEmpty())
        DGListView->setCurrentRow(0);
}

void TInputFGFrame::FrameResize()
{
    // The layout gives the visible lists the panel, half each when both show.
    TVadToolFrame::FrameResize();
}

void TInputFGFrame::TGListViewItemClickEx(int Row)
{
    if (NowEdit || Row < 0)
        return;
    // StemRow reads the selection, so the row is selected before the branch handler can run and
    // compare against it.
    TGListView->setCurrentRow(Row);
    const int b = BranchRow();
    // Stem row 4 with branch row 11 moves the branch to 12 mod 12, row 0. That runs the branch
    // handler, which finds both rows even and stops.
    if (FGInputType == 2 && b >= 0 && Row % 2 != b % 2)
        DGListView->setCurrentRow((b + 1) % 12);
}

void TInputFGFrame::DGListViewItemClickEx(int Row)
{
    if (NowEdit || Row < 0)
        return;
    DGListView->setCurrentRow(Row);
    const int t = StemRow();
    // The same rule the other way: branch row 4 with stem row 9 moves the stem to row 0.
    if (FGInputType == 2 && t >= 0 && Row % 2 != t % 2)
        TGListView->setCurrentRow((t + 1) % 10);
}
