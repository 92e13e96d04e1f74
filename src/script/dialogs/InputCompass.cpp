#include "script/dialogs/InputCompass.h"
#include "compass/Compass.h"
#include "foundation/FuncMath.h"
#include "foundation/Lang.h"
#include "foundation/VadFormat.h"
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

TInputCompassFrame::TInputCompassFrame() : TVadToolFrame(TFrameShowType::Margin, 500, 560)
{
    FrameShowData.SetMargin(0.05f);
    VadCompass1 = new TVadCompass(ClientLayout);
    VadCompass1->setObjectName(QStringLiteral("Compass"));
    VadCompass1->CenterCanRotate = false;
    VadCompass1->SetCenterSize(100);
    VadCompass1->SetBoardSize(50);
    ClientBox->addWidget(VadCompass1, 1);
}

void TInputCompassFrame::Init(const QString &Caption1, double Angle1, const QString &FileName)
{
    SetCaption(Caption1);
    Q_UNUSED(FileName);
    VadCompass1->SetAngle(Angle1);
    VadCompass1Change();
}

void TInputCompassFrame::VadCompass1Change()
{
    const double a = VadCompass1->Angle();
    CaptionLabel->setText(VadFormat(Translate(QStringLiteral("SeatTowardAngle")),
                                    {a, RealMod(a + 180, 360)}));
}
