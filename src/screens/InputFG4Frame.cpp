/*
 * Puts a four-pillar panel into a tool dialog and loads it from the caller's pillars at each
 * opening.
 */
#include "screens/InputFG4Frame.h"

#include "screens/FG4sFrame.h"

#include <QtWidgets/QBoxLayout>

TInputFG4Frame::TInputFG4Frame() : TVadToolFrame(TFrameShowType::RatioMax1, 320, 220)
{
    setObjectName(QStringLiteral("InputFG4Frame"));
    auto *FGRectangle = new QWidget(ClientLayout);
    FGRectangle->setObjectName(QStringLiteral("FGRectangle"));
    FGRectangle->setMinimumSize(289, 139);
    FG4sFrame = new TFG4sFrame(FGRectangle);
    ClientBox->addWidget(FGRectangle, 0, Qt::AlignCenter);
}

void TInputFG4Frame::ShowFrame(const QString &Caption1, const TNotify &DoClose1, TPillar4 *Pillar4)
{
    // The panel works on the caller's objects, so they must live until the dialog closes.
    FG4sFrame->Pillar4_ = Pillar4;
    FG4sFrame->OpToForm();
    ShowCommon(Caption1, DoClose1);
}
