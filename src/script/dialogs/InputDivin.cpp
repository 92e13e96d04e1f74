/*
 * Fills the dialog with one hexagram grid; Init sets the title and passes the starting choice
 * straight to the grid, and the dialog keeps no copy of it.
 */
#include "script/dialogs/InputDivin.h"
#include "ui/Objects.h"
#include <QtWidgets/QBoxLayout>

TInputDivinFrame::TInputDivinFrame() : TVadToolFrame(TFrameShowType::Margin, 500, 560)
{
    FrameShowData.SetMargin(0.05f);
    VadDivinGrid1 = new TVadDivinGrid(ClientLayout);
    VadDivinGrid1->setObjectName(QStringLiteral("VadDivinGrid1"));
    VadDivinGrid1->SetBackgroundColor(0xFFFFFFE0); // light yellow
    ClientBox->addWidget(VadDivinGrid1, 1);
}

void TInputDivinFrame::Init(const QString &Caption1, int UpDivin, int DownDivin, int Divin)
{
    SetCaption(Caption1);
    VadDivinGrid1->SetDivin(UpDivin, DownDivin, Divin);
}
