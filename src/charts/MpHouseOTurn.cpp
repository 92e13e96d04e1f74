// The round house chart: choosing the facing by pointing, the turn to it and
// the drawings in the compass centre.
#include "charts/MpHouseO.h"

#include "calendar/Date.h"
#include "charts/MpShowHouse.h"
#include "core/Soft.h"
#include "engines/FateBase.h"
#include "engines/house/FateHouse.h"
#include "foundation/Consts.h"
#include "foundation/FuncMath.h"
#include "foundation/Lang.h"
#include "foundation/VadFormat.h"
#include "ui/Canvas.h"
#include "ui/Graphics.h"

#include <QtCore/QEvent>
#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <cmath>

// Starts pointing at a new facing; MouseUp finishes it through SetAnimationAngle.
void TVadMpHouseO::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, double X, double Y)
{
    // During a turn the press does not even reach the base class, so no new drag can begin while
    // the picture is moving.
    if (NowRotateAnimation)
        return;
    // The base class handles the press first because MouseDownLayer is tested next. The drag type
    // is set after it, so that the guide line rather than the compass follows the pointer.
    TVadCompass::MouseDown(Button, Shift, X, Y);
    if (!MouseDownLayer)
        return;
    CompassDragType = TCompassDragType::GuideLine0;
    GuideLines().Items(0)->SetShow(true);
    // Running the move handler at once puts the guide line under the pointer before the mouse has
    // moved at all.
    MouseMove(Shift, X, Y);
}

void TVadMpHouseO::MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, double X, double Y)
{
    // The guide line's angle is taken before the base class ends the press. A release without a
    // pressed layer leaves the house as it is.
    if (MouseDownLayer)
        SetAnimationAngle(float(GuideLines().Items(0)->Angle()));
    TVadCompass::MouseUp(Button, Shift, X, Y);
}

// The time grows with the square root of the turn: from 350 to 10 is 20 degrees and takes sqrt(20)
// / 12, about 0.37 seconds, and 10 to 350 takes the same. Adding 360 once is enough for angles
// that lie within one full turn. Equal angles also give 0 and take the full second.
double TVadMpHouseO::TurnDuration(double From, double To)
{
    // The short way round: a half turn counts 0 and takes a second.
    const float d = std::fmod(float(To - From) + 360.0f, 360.0f);
    const float p = d > 180 ? 180 - std::fmod(d, 180.0f) : std::fmod(d, 180.0f);
    return p == 0 ? 1.0 : std::sqrt(double(p)) / 12;
}

// Recomputes the house first and then starts the turn towards its new angle. NowRotateAnimation
// stays set until RotateAnimationDoFinish and blocks further presses and calls meanwhile.
void TVadMpHouseO::SetAnimationAngle(float Angle1)
{
    if (NowRotateAnimation || !DidIriz_ || !DidIriz_->VadHouse || !std::isfinite(Angle1))
        return;
    TVadHouse &H = *DidIriz_->VadHouse;
    FocusAngle = Angle1;
    NowRotateAnimation = true;
    H.SetAngle(Angle1);
    H.AccHouse();
    // The rings are rendered here, after AccHouse, so they already show the new result while they
    // turn. The steps of the animation only repaint that picture.
    ShowUpdate();
    CompassDragType = TCompassDragType::Compass;
    GuideLines().Items(0)->SetShow(false);

    const double duration = TurnDuration(Angle(), Angle1);
    // The goal is read back from the house, so the compass stops at the angle the house holds.
    double t = H.GetAngle();
    const double g = std::abs(Angle() - t);
    // Shifts one end by a full turn when the plain way is longer than 180 degrees. From 350 to 10
    // the goal becomes 370; from 10 to 350 the start becomes 370. Either way only 20 degrees are
    // left to turn.
    if (Angle() > t && g > 180)
        t += 360;
    else if (Angle() <= t && g > 180)
        SetAngle(Angle() + 360);
    RotateAnimation->stop();
    // Qt wants whole milliseconds, so 0.3727 seconds become 373.
    RotateAnimation->setDuration(int(std::lround(duration * 1000)));
    RotateAnimation->setStartValue(Angle());
    RotateAnimation->setEndValue(t);
    RotateAnimation->start();
}

void TVadMpHouseO::RotateAnimationDoFinish()
{
    NowRotateAnimation = false;
    // A turn may end beyond a full circle, and this brings 370 back to 10 before the next turn
    // compares angles.
    SetAngle(std::fmod(Angle(), 360.0));
}

void TVadMpHouseO::RotateAnimationDnProcess()
{
    // Only the rendered picture turns; nothing is rendered again.
    update();
}

// ---- centre drawings ----

bool TVadMpHouseO::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched != CenterText || Event->type() != QEvent::Paint)
        return TVadCompass::eventFilter(Watched, Event);
    // Returning true keeps the label from painting itself, so with no drawing installed or no size
    // the centre simply stays empty.
    if (!CenterDraw || CenterText->width() <= 0 || CenterText->height() <= 0)
        return true;
    // The image is made in device pixels: a label of 100 by 50 at scale 2 gets 200 by 100, drawn
    // back into the label's own rectangle below.
    QImage img(CenterText->size() * RetinaScale, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents and must be cleared before anything is drawn on it.
    img.fill(Qt::transparent);
    {
        // The inner block ends the canvas before the painter reads the image.
        Canvas c(img);
        const QRectF r(img.rect());
        if (CenterRotation != 0) {
            QTransform m;
            // Qt applies these steps last one first: the centre moves to the origin, the turn
            // happens there, and the centre moves back.
            m.translate(r.center().x(), r.center().y());
            m.rotate(CenterRotation);
            m.translate(-r.center().x(), -r.center().y());
            c.SetMatrix(m);
        }
        CenterDraw(this, c, r);
    }
    QPainter p(CenterText);
    p.drawImage(QRectF(CenterText->rect()), img);
    return true;
}

void TVadMpHouseO::DoCenterDrawBJ(QObject *, Canvas &Canvas1, const QRectF &ARect)
{
    if (DidIriz_)
        MpShowBoxBJCenter(*DidIriz_, Canvas1, ARect, 0);
}

void TVadMpHouseO::DoCenterDrawSK(QObject *, Canvas &Canvas1, const QRectF &ARect)
{
    if (DidIriz_)
        MpShowBoxSKGon(*DidIriz_, Canvas1, ARect, 8, FHouseOViewType == THouseOViewType::SKFull);
}

void TVadMpHouseO::DoCenterDrawGB(QObject *, Canvas &Canvas1, const QRectF &ARect)
{
    if (DidIriz_)
        MpShowBoxGBGon(*DidIriz_, Canvas1, ARect, 8, FHouseOViewType == THouseOViewType::GBFull);
}

namespace {
TTextGrid centreGrid(const QRectF &R, int Rows)
{
    return TTextGrid::Create(R, 1, Rows, float(0.05 * std::min(R.width(), R.height())));
}
} // namespace

void TVadMpHouseO::DoCenterDrawCityGate(QObject *, Canvas &Canvas1, const QRectF &ARect)
{
    if (!DidIriz_)
        return;
    const TVadHouse &H = *DidIriz_->VadHouse;
    const TTextGrid g = centreGrid(ARect, 3);
    Canvas1.Fill.Color = 0xFF800080;
    g.DrawText(Canvas1, 0, 1, 1, 1,
               VadFormat(Translate(QStringLiteral("SKYun")), {HouseStarSymbol(H.VadHouseOp->YunNumSymbol, H.SKYun)}) +
                   Translate(QStringLiteral("mmCityGate")),
               -1);
}

void TVadMpHouseO::DoCenterDraw(QObject *, Canvas &Canvas1, const QRectF &ARect)
{
    if (!DidIriz_)
        return;
    const TVadHouse &H = *DidIriz_->VadHouse;
    const TTextGrid g = centreGrid(ARect, 5);
    const THouseOViewType v = FHouseOViewType;
    QString line;
    TAlphaColor colour = 0xFF800080;
    switch (v) {
    case THouseOViewType::Inter60D:
    case THouseOViewType::Inter60T:
    case THouseOViewType::Inter60TD: {
        // Both tests exclude the opposite view, so Inter60TD passes both and shows the upper and
        // the lower text.
        if (v != THouseOViewType::Inter60D) {
            Canvas1.Fill.Color = 0xFF800080;
            g.DrawText(Canvas1, 0, 0.5f, 1, 1, H.Inter60InfoT, -1);
        }
        if (v != THouseOViewType::Inter60T) {
            Canvas1.Fill.Color = 0xFFA52A2A;
            g.DrawText(Canvas1, 0, 3.5f, 1, 1, H.Inter60InfoD, -1);
        }
        const TPillar &Y = H.MyHouse->Inter60MyData->FateDate->P4[0];
        line = VadFormat(Translate(QStringLiteral("Inter60")), {StemStr[Y.TG()], BranStr[Y.DG()], FiveStr[Y.GetFive()]});
        colour = 0xFF008000;
        break;
    }
    case THouseOViewType::PLC: line = Translate(QStringLiteral("mmPLC")); break;
    case THouseOViewType::InSide9Star: line = Translate(QStringLiteral("mmInSide9Star")); break;
    case THouseOViewType::OutSide9Star: line = Translate(QStringLiteral("mmOutSide9Star")); break;
    case THouseOViewType::CK:
        // A negative CKChange selects the layout wording, anything else the change wording; both
        // name the same CK() result.
        line = VadFormat(Translate(H.CKChange < 0 ? QStringLiteral("CKLayout") : QStringLiteral("CKChange")),
                         {Seat8Str[H.CK()]});
        break;
    // Views without a text here leave before the shared line is drawn.
    default: return;
    }
    // The colour is set again because the Inter60 texts above have changed it. The line spans rows
    // 1.8 to 3.2, centred on 2.5, the middle of the five rows, between the texts centred on 1 and
    // 4.
    Canvas1.Fill.Color = colour;
    g.DrawText(Canvas1, 0, 1.8f, 1, 1.4f, line, -1);
}
