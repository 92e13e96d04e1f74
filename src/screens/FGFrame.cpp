/*
 * Lets the user pick from ten stems and twelve branches and leaves the result in FG. ShowFrame
 * splits the number it is given into two rows; after that the two change handlers correct each
 * other's list, so that stem and branch are both even or both odd, the only pairs the cycle of
 * sixty has. NowEdit is raised around row changes made by this code, so the handlers leave those
 * alone.
 */
#include "screens/FGFrame.h"

#include "rules/FateFunc.h"
#include "foundation/Consts.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QListWidget>

TFGFrame::TFGFrame() : TVadToolFrame(TFrameShowType::Margin, 320, 455)
{
    setObjectName(QStringLiteral("FGFrame"));
    auto *lists = new QHBoxLayout();
    lists->setContentsMargins(0, 0, 0, 0);
    TGListView = new QListWidget(ClientLayout);
    TGListView->setObjectName(QStringLiteral("TGListView"));
    DGListView = new QListWidget(ClientLayout);
    DGListView->setObjectName(QStringLiteral("DGListView"));
    for (int i = 0; i < 10; ++i)
        TGListView->addItem(StemStr[i]);
    for (int i = 0; i < 12; ++i)
        DGListView->addItem(BranStr[i]);
    lists->addWidget(TGListView, 1);
    lists->addWidget(DGListView, 1);
    ClientBox->addLayout(lists);
    FGFixToolBar = AddBottomBar("FGFixToolBar");
    auto *bar = new QHBoxLayout(FGFixToolBar);
    FGFixChk = new QCheckBox(QStringLiteral("自動修正四柱（五虎遁／五鼠遁）"), FGFixToolBar);
    FGFixChk->setObjectName(QStringLiteral("FGFixChk"));
    // Set only here: ShowFrame does not touch the box, so the user's choice lasts while the picker
    // is reused.
    FGFixChk->setChecked(true);
    bar->addWidget(FGFixChk);
    FGFixToolBar->hide();
    // Made on its own, not inside a translated frame: it translates itself.
    if (VadLang)
        VadLang->Translate(this);
    QObject::connect(TGListView, &QListWidget::currentRowChanged, this, [this] { TGListViewChange(); });
    QObject::connect(DGListView, &QListWidget::currentRowChanged, this, [this] { DGListViewChange(); });
}

void TFGFrame::ShowFrame(const QString &Caption1, const TNotify &DoClose1, int FGInputType1, int FG1, bool FGFix)
{
    FGInputType = FGInputType1;
    FG = FG1;
    FGFixToolBar->setVisible(FGFix);
    TGListView->setVisible(FGInputType != 1);
    DGListView->setVisible(FGInputType != 0);
    NowEdit = true;
    // A negative value leaves no row: both lists start at their first row.
    TGListView->setCurrentRow(FG < 0 ? 0 : FG % 10);
    // 37 gives stem row 7 and branch row 1; both remainders keep the parity of FG because 10 and
    // 12 are even.
    DGListView->setCurrentRow(FG < 0 ? 0 : FG % 12);
    NowEdit = false;
    ShowCommon(Caption1, DoClose1);
}

void TFGFrame::TGListViewChange()
{
    if (NowEdit)
        return;
    const int t = TGListView->currentRow(), d = DGListView->currentRow();
    if (t >= 0 && d >= 0 && t % 2 != d % 2) {
        NowEdit = true;
        // One row down flips the parity, and the wrap keeps that true: row 11 goes to row 0.
        DGListView->setCurrentRow((d + 1) % 12);
        NowEdit = false;
    }
}

void TFGFrame::DGListViewChange()
{
    if (NowEdit)
        return;
    const int t = TGListView->currentRow(), d = DGListView->currentRow();
    if (t >= 0 && d >= 0 && t % 2 != d % 2) {
        NowEdit = true;
        TGListView->setCurrentRow((t + 1) % 10);
        NowEdit = false;
    }
}

void TFGFrame::OkButtonAction()
{
    // A list without a current row reports -1 and counts as its first row. FG is filled before
    // OkButtonClick because the close callback reads it.
    const int t = qMax(0, TGListView->currentRow()), d = qMax(0, DGListView->currentRow());
    FG = FGInputType == 0 ? t : FGInputType == 1 ? d : TDto60(t, d);
    OkButtonClick();
}

void TFGFrame::FrameResize()
{
    TVadToolFrame::FrameResize();
    // The horizontal layout gives the stem list the left half with both shown
    // and the whole width to whichever list is shown alone.
}
