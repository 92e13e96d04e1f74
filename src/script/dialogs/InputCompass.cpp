/*
 * Shows one compass that can be turned to pick an angle. Init sets the title, loads the given
 * compass file or falls back to the 24 mountains, then turns to the starting angle. Changes
 * reported by the compass come back through OnChange, which rewrites the caption, so the caption
 * follows the compass.
 */
#include "script/dialogs/InputCompass.h"
#include "compass/Compass.h"
#include "foundation/FuncMath.h"
#include "foundation/Lang.h"
#include "foundation/VadError.h"
#include "foundation/VadFormat.h"
#include <QtCore/QFileInfo>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

TInputCompassFrame::TInputCompassFrame() : TVadToolFrame(TFrameShowType::Margin, 500, 560)
{
    FrameShowData.SetMargin(0.05f);
    VadCompass1 = new TVadCompass(ClientLayout);
    VadCompass1->setObjectName(QStringLiteral("VadCompass1"));
    ClientBox->addWidget(VadCompass1, 1);
    VadCompass1->SetCompassName(QStringLiteral("Compass"));
    VadCompass1->CenterCanRotate = false;
    VadCompass1->SetCenterSize(100);
    VadCompass1->SetBoardSize(50);
    VadCompass1->SetOutLayerSize(5);
    VadCompass1->SetArrowSize(30);
    VadCompass1->SetCenterMode(TCenterMode::Stitch);
    // This is a copy of the stroke, so the red must be handed back through SetCenterStitchStroke.
    TVadStroke stitch = VadCompass1->CenterStitchStroke();
    stitch.Color = 0xFFFF0000;
    VadCompass1->SetCenterStitchStroke(stitch);
    VadCompass1->SetGuideVisible(false);
    VadCompass1->InitCompass_Seat24(false);
    VadCompass1->OnChange = [this](QObject *) { VadCompass1Change(); };
}

void TInputCompassFrame::Init(const QString &Caption1, double Angle1, const QString &FileName)
{
    SetCaption(Caption1);
    bool loaded = false;
    if (!FileName.isEmpty() && QFileInfo(FileName).isFile()) {
        try {
            VadCompass1->LoadFromFile(FileName, true);
            loaded = true;
        } catch (const EVadError &) {
            // An unreadable file leaves the compass as it was.
        }
    }
    // Without a file of its own a script sees the 24 mountains, not the
    // compass an earlier script loaded.
    if (!loaded && FFromFile)
        VadCompass1->InitCompass_Seat24(false);
    // Tells the next Init whether the compass must be reset if that call loads no file.
    FFromFile = loaded;
    VadCompass1->SetAngle(Angle1);
    // Called directly so that the caption is right even if SetAngle does not run OnChange.
    VadCompass1Change();
}

void TInputCompassFrame::VadCompass1Change()
{
    const double a = VadCompass1->Angle();
    // The second angle is the opposite one, wrapped into one turn: 200 gives 380, shown as 20.
    CaptionLabel->setText(VadFormat(Translate(QStringLiteral("SeatTowardAngle")), {a, RealMod(a + 180, 360)}));
}
