/*
 * Shows a compass screen whose face turns with a heading sensor or by hand, under a needle, a
 * level bubble and a cross. A 200 ms timer reads the sensors, works out targets and starts short
 * animations; these write the Shown values that the painting child widget draws. That widget also
 * takes mouse, wheel and pinch input and passes it on as a turn, a pan or a zoom, depending on
 * AutoMode and MoveMode. The face's Rotation is the source of the seat and facing labels, so
 * ShowSeatToward must follow a change to it. Sensors start shortly after ShowFrame and stop in
 * Close.
 */
#include "compass/CompassFrame.h"
#include "compass/Compass.h"
#include "rules/FateConsts.h"
#include "rules/FateFunc.h"
#include "foundation/Consts.h"
#include "foundation/FuncMath.h"
#include "foundation/Lang.h"
#include "foundation/VadFormat.h"
#include "ui/DialogHooks.h"
#include "ui/GraphicsHelper.h"
#include "ui/VirtualKeyboard.h"
#include "ui/InputQueryFrame.h"
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtCore/QVariantAnimation>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGestureEvent>
#include <QtWidgets/QLabel>
#include <array>
#include <cmath>
#include <limits>

namespace {

// Equal to the interval of CompassTimer, so a movement ends at about the time the next reading
// arrives.
constexpr int AniMs = 200;
constexpr QRgb Gold = 0xFFFFD700;

// Looked up with the result of AngleToStar28, so the order of the entries must match its
// numbering.
constexpr std::array<const char16_t *, 28> kStar28Deg = {
    u"昴日11°", u"張月17°太", u"尾火18°", u"壁水9°太", u"井木30°少", u"亢金9°太", u"女土11°",
    u"虛日9°少", u"畢月16°半", u"翼火20°少", u"箕水9°半", u"奎木18°", u"鬼金2°半", u"氐土16°少",
    u"房日5°太", u"危月16°", u"觜火半°", u"軫水18°太", u"斗木22°太", u"婁金12°太", u"柳土13°半",
    u"星日6°太", u"心月6°", u"室火18°少", u"參水9°半", u"角木12°太", u"牛金7°", u"胃土15°少"};

double norm360(double A)
{
    const double r = RealMod(A, 360);
    return r < 0 ? r + 360 : r;
}

// Degrees run clockwise from the top, with y growing downwards: 0 gives the point (0, -R) from C
// and 90 gives (R, 0).
QPointF polar(const QPointF &C, double R, double Deg)
{
    const double a = Deg * M_PI / 180;
    return C + QPointF(R * std::sin(a), -R * std::cos(a));
}

// Rect gives only the size here; place and turn come from the Shown values, so a picture is drawn
// where its animation stands and not at its target. Turning is about the centre, hence the shift
// to it and the rectangle around the origin.
void drawPicture(QPainter &P, const QImage &Img, const TCompassPicture &Pic)
{
    if (!Pic.Visible || Img.isNull())
        return;
    const QRectF r(Pic.ShownTopLeft, Pic.Rect.size());
    P.save();
    P.setOpacity(Pic.Opacity);
    P.translate(r.center());
    P.rotate(Pic.ShownRotation);
    P.drawImage(QRectF(-r.width() / 2, -r.height() / 2, r.width(), r.height()), Img);
    P.restore();
}

QImage modePicture(bool Move)
{
    QImage img(80, 80, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 0, 0, 110));
    p.setPen(QPen(QColor::fromRgba(Gold), 4));
    p.drawEllipse(QRectF(4, 4, 72, 72));
    p.setPen(QPen(QColor::fromRgba(Gold), 5, Qt::SolidLine, Qt::RoundCap));
    if (Move) {
        // Four-way arrow: the face moves.
        p.drawLine(QPointF(40, 18), QPointF(40, 62));
        p.drawLine(QPointF(18, 40), QPointF(62, 40));
        for (int i = 0; i < 4; ++i) {
            p.save();
            p.translate(40, 40);
            p.rotate(90 * i);
            p.drawLine(QPointF(0, -22), QPointF(-7, -14));
            p.drawLine(QPointF(0, -22), QPointF(7, -14));
            p.restore();
        }
    } else {
        // A needle in a ring: the face follows the sensor.
        p.drawEllipse(QRectF(22, 22, 36, 36));
        QPainterPath n;
        n.moveTo(40, 14);
        n.lineTo(46, 40);
        n.lineTo(34, 40);
        n.closeSubpath();
        p.fillPath(n, QColor(230, 40, 40));
    }
    return img;
}

} // namespace

// The touch area: paints the face, needle, bubble and cross, hands presses to the frame.
class TCompassDropLayout : public QWidget {
public:
    TCompassDropLayout(QWidget *Parent, TCompassFrame *Frame) : QWidget(Parent), F(Frame)
    {
        setObjectName(QStringLiteral("DropLayout"));
        grabGesture(Qt::PinchGesture);
    }
    QImage Needle = TCompassFrame::NeedlePicture();
    QImage Bubble = TCompassFrame::BubblePicture();

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The face has no position animation, so a pan or zoom takes effect by copying its place
        // here at each paint.
        F->CompassImage.ShownTopLeft = F->CompassImage.Rect.topLeft();
        drawPicture(p, F->FacePictureInUse(), F->CompassImage);
        drawPicture(p, Needle, F->PointerImage);
        drawPicture(p, Bubble, F->BallImage);
        paintCross(p);
    }
    void paintCross(QPainter &p)
    {
        const QRectF r = F->CrossLinePaintBox.Rect;
        const double W = r.width(), H = r.height();
        if (W <= 0)
            return;
        p.save();
        p.translate(r.topLeft());
        p.setOpacity(0.8);
        p.setPen(QPen(QColor(0xFF, 0, 0), W * 0.003));
        p.drawLine(QPointF(W / 2, 0), QPointF(W / 2, H));
        p.drawLine(QPointF(0, H / 2), QPointF(W, H / 2));
        if (F->ArrowSize > 0) {
            const double a = W * F->ArrowSize;
            QPainterPath head;
            head.moveTo(W / 2, 0);
            head.lineTo(W / 2 - a / 2, a);
            head.lineTo(W / 2 + a / 2, a);
            head.closeSubpath();
            p.fillPath(head, QColor(0xFF, 0, 0));
        }
        p.restore();
    }
    void mousePressEvent(QMouseEvent *E) override
    {
        if (E->button() != Qt::LeftButton)
            return;
        // Decided at the press and kept until the release, so a press that began as a pan is not
        // taken for a turn if the mode changes meanwhile. Panning applies in automatic mode too,
        // as the face cannot be turned by hand there.
        FPanning = F->AutoMode || F->MoveMode;
        if (FPanning)
            F->PanGesture(E->position(), true);
        else
            F->DropLayoutMouseDown(E->position());
    }
    void mouseMoveEvent(QMouseEvent *E) override
    {
        if (!(E->buttons() & Qt::LeftButton))
            return;
        if (FPanning)
            F->PanGesture(E->position(), false);
        else
            F->DropLayoutMouseMove(E->position());
    }
    void mouseReleaseEvent(QMouseEvent *E) override
    {
        if (E->button() == Qt::LeftButton && !FPanning)
            F->DropLayoutMouseUp(E->position());
        FPanning = false;
    }
    // Qt sends this in place of the second press, so FPanning stays false, and moves until the
    // release do nothing as no drag was begun.
    void mouseDoubleClickEvent(QMouseEvent *) override { F->DoubleTap(); }
    void wheelEvent(QWheelEvent *E) override
    {
        // The wheel zooms as a pinch would: 40 px per notch.
        F->ZoomGesture(0, true);
        F->ZoomGesture(E->angleDelta().y() / 3, false);
    }
    bool event(QEvent *E) override
    {
        if (E->type() == QEvent::Gesture) {
            if (auto *pinch = static_cast<QPinchGesture *>(static_cast<QGestureEvent *>(E)->gesture(Qt::PinchGesture)))
                F->PinchGesture(pinch->state() == Qt::GestureStarted, pinch->totalScaleFactor());
            return true;
        }
        return QWidget::event(E);
    }

private:
    TCompassFrame *F;
    bool FPanning = false;
};

namespace {
class TCompassImageButton : public TCompassButton {
public:
    TCompassImageButton(QWidget *Parent, QImage Img, std::function<void()> OnClick)
        : TCompassButton(Parent), FImg(std::move(Img)), FClick(std::move(OnClick))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setOpacity(Opacity);
        p.drawImage(QRectF(rect()), FImg);
    }
    void mouseReleaseEvent(QMouseEvent *E) override
    {
        if (E->button() == Qt::LeftButton && rect().contains(E->position().toPoint()))
            FClick();
    }

private:
    QImage FImg;
    std::function<void()> FClick;
};
} // namespace

TCompassFrame::TCompassFrame() : TVadToolFrame(TFrameShowType::Margin, 320, 456)
{
    setObjectName(QStringLiteral("CompassFrame"));
    CaptionLabel->setText(Translate(QStringLiteral("mmInputCompassAuto")));
    ClientBox->setContentsMargins(0, 0, 0, 0);
    CompassLayout = new QWidget(ClientLayout);
    CompassLayout->setObjectName(QStringLiteral("CompassLayout"));
    CompassLayout->setAttribute(Qt::WA_StyledBackground);
    CompassLayout->setStyleSheet(QStringLiteral("#CompassLayout { background: #DC0000; }"));
    ClientBox->addWidget(CompassLayout);
    CompassLayout->installEventFilter(this);

    auto label = [this](const char *Name, const QString &Text, QWidget *Parent) {
        auto *l = new QLabel(Text, Parent);
        l->setObjectName(QLatin1String(Name));
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(false);
        l->setCursor(Qt::PointingHandCursor);
        l->setStyleSheet(QStringLiteral("color: #FFD700; font-size: 15px;"));
        l->installEventFilter(this);
        return l;
    };
    TowardLabel = label("TowardLabel", QStringLiteral("▲午向：180.00°▲"), CompassLayout);
    DropLayout = new TCompassDropLayout(CompassLayout, this);
    SeatLayout = new QWidget(CompassLayout);
    SeatLayout->setObjectName(QStringLiteral("SeatLayout"));
    SeatLabel = label("SeatLabel", QStringLiteral("▼子山：0.00°▼"), SeatLayout);
    AutoBtnImage = new TCompassImageButton(SeatLayout, modePicture(false), [this] { AutoBtnImageClick(); });
    AutoBtnImage->setObjectName(QStringLiteral("AutoBtnImage"));
    AutoBtnImage->Opacity = 0.6;
    MoveBtnImage = new TCompassImageButton(SeatLayout, modePicture(true), [this] { MoveBtnImageClick(); });
    MoveBtnImage->setObjectName(QStringLiteral("MoveBtnImage"));

    CompassTimer = new QTimer(this);
    CompassTimer->setInterval(200);
    QObject::connect(CompassTimer, &QTimer::timeout, this, [this] { CompassTimerTimer(); });
    ActiveSensorTimer = new QTimer(this);
    ActiveSensorTimer->setInterval(200);
    ActiveSensorTimer->setSingleShot(true);
    QObject::connect(ActiveSensorTimer, &QTimer::timeout, this, [this] { ActiveSensorTimerTimer(); });

    // Apply writes only the Shown value; whoever starts an animation sets the target itself. Each
    // step repaints DropLayout.
    auto makeAni = [this](std::function<void(const QVariant &)> Apply) {
        auto *a = new QVariantAnimation(this);
        a->setDuration(AniMs);
        QObject::connect(a, &QVariantAnimation::valueChanged, this, [this, Apply](const QVariant &V) {
            Apply(V);
            DropLayout->update();
        });
        return a;
    };
    FFaceAni = makeAni([this](const QVariant &V) { CompassImage.ShownRotation = V.toDouble(); });
    FPointerAni = makeAni([this](const QVariant &V) { PointerImage.ShownRotation = V.toDouble(); });
    FBallAni = makeAni([this](const QVariant &V) { BallImage.ShownTopLeft = V.toPointF(); });
    if (VadLang)
        VadLang->Translate(this);
}

TCompassFrame::~TCompassFrame() = default;

// Takes over the sensors. The old ones are switched off while they can still be reached. Sensors
// set here before the start timer fires are used in place of those from CreateDeviceSensors.
void TCompassFrame::SetSensors(std::unique_ptr<TCompassSensors> Sensors)
{
    if (FSensors)
        SensorSwitch(false);
    FSensors = std::move(Sensors);
}

// Opens the screen with the face from PathFile if that can be opened and read. Otherwise FFace
// stays as it is, and a null one is built at the first paint. The sensors start 200 ms later by
// way of ActiveSensorTimer, so AutoModeChange first shows the state without them.
void TCompassFrame::ShowFrame(const QString &Caption, int HeadingType1, const TNotify &DoClose1,
                              const QString &PathFile)
{
    ShowCommon(Caption, DoClose1);
    HideVirtualKeyboard();
    HeadingType = HeadingType1;
    QFile file;
    QString why;
    if (!PathFile.isEmpty() && OpenPickedFile(PathFile, file, why)) {
        const QImage img = ReadPictureFitted(&file);
        if (!img.isNull())
            FFace = img;
    }
    ActiveSensorTimer->start();
    AutoModeChange();
}

void TCompassFrame::Close()
{
    SensorSwitch(false);
    // The start timer is stopped too, so that closing within its 200 ms does not switch the
    // sensors on afterwards.
    ActiveSensorTimer->stop();
    TVadToolFrame::Close();
}

void TCompassFrame::FrameResize()
{
    TVadToolFrame::FrameResize();
    CompassTimerTimer();
}

// The children of CompassLayout are placed by hand, since it has no Qt layout: a strip of 60 px at
// the top and the bottom, and the face by MoveSeatToward. Releases on the labels end here, and
// only the left button leads to TowardLabelClick.
bool TCompassFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == CompassLayout && Event->type() == QEvent::Resize) {
        const int w = CompassLayout->width(), h = CompassLayout->height();
        TowardLabel->setGeometry(0, 0, w, 60);
        SeatLayout->setGeometry(0, h - 60, w, 60);
        SeatLabel->setGeometry(0, 0, w, 60);
        AutoBtnImage->setGeometry(8, 10, 40, 40);
        MoveBtnImage->setGeometry(52, 10, 40, 40);
        MoveSeatToward();
    } else if ((Watched == TowardLabel || Watched == SeatLabel) && Event->type() == QEvent::MouseButtonRelease) {
        if (static_cast<QMouseEvent *>(Event)->button() == Qt::LeftButton)
            TowardLabelClick(Watched == TowardLabel);
        return true;
    }
    return TVadToolFrame::eventFilter(Watched, Event);
}

// Finds out what the device has and starts it. HasHeading and HasMotion end up true only if the
// sensor also started. ActiveSensor must be set before SensorSwitch, which tests it.
void TCompassFrame::ActiveSensorTimerTimer()
{
    ActiveSensorTimer->stop();
    if (!FSensors)
        FSensors = CreateDeviceSensors();
    HeadingOrientationSensorSensorChoosing();
    if (HasHeading)
        HasHeading = FSensors->SetHeadingActive(true);
    FHeadingActive = HasHeading;
    HasMotion = FSensors->SetMotionActive(true);
    FMotionActive = HasMotion;
    ActiveSensor = true;
    SensorSwitch(true);
    // Without a heading the face turns only by hand.
    if (!HasHeading && AutoMode) {
        AutoMode = false;
        AutoModeChange();
    }
}

void TCompassFrame::HeadingOrientationSensorSensorChoosing()
{
    HasHeading = FSensors && FSensors->HasHeadingSensor();
    if (!HasHeading)
        PlatformShowMessage(this, Translate(QStringLiteral("NoHeading")));
}

// Starts or stops both sensors and the timer together, but the timer runs only if heading and
// motion are both there and ActiveSensor is set. In other cases a call with true leaves the
// sensors as they are.
void TCompassFrame::SensorSwitch(bool Value)
{
    if (HasHeading && HasMotion && ActiveSensor && FSensors) {
        FHeadingActive = FSensors->SetHeadingActive(Value) && Value;
        FMotionActive = FSensors->SetMotionActive(Value) && Value;
        if (Value)
            CompassTimer->start();
        else
            CompassTimer->stop();
        return;
    }
    CompassTimer->stop();
    // A sensor started alone is not left running after the screen closes.
    if (!Value && FSensors) {
        FSensors->SetHeadingActive(false);
        FSensors->SetMotionActive(false);
        FHeadingActive = FMotionActive = false;
    }
}

// Lays out DropLayout as a centred square of 95 % of the shorter side: 300 by 400 gives 285 at (7,
// 57). It is called at every tick, so the rest runs only when the side has changed; otherwise each
// tick would undo the user's zoom and pan.
void TCompassFrame::MoveSeatToward()
{
    const double s = 0.95 * std::min(CompassLayout->width(), CompassLayout->height());
    const int side = int(std::floor(s));
    DropLayout->setGeometry((CompassLayout->width() - side) / 2, (CompassLayout->height() - side) / 2, side, side);
    if (FDropSide == float(s))
        return;
    FDropSide = float(s);
    CompassImageWH = float(s);
    CompassImageXY = 0;
    CompassImage.Rect = QRectF(0, 0, s, s);
    PointerSizeChange();
    const QRectF &f = CompassImage.Rect;
    BallImage.Rect.moveTopLeft(f.center() - QPointF(BallImage.Rect.width() / 2, BallImage.Rect.height() / 2));
    BallImage.ShownTopLeft = BallImage.Rect.topLeft();
    OldBallX = float(BallImage.Rect.left());
    OldBallY = float(BallImage.Rect.top());
}

// Derives the bubble, needle and cross from the face rectangle, so it must follow each change of
// it. The bubble gets only its size here; its place comes from CompassTimerTimer.
void TCompassFrame::PointerSizeChange()
{
    const QRectF f = CompassImage.Rect;
    const double W = f.width();
    BallImage.Rect.setSize(QSizeF(W * 0.035, W * 0.035));
    // 0.1864 is 22 / 118, the shape of NeedlePicture: a face of 1000 gives a needle 135 high and
    // about 25 wide.
    const QSizeF n(W * 0.135 * 0.1864, W * 0.135);
    PointerImage.Rect = QRectF(f.center() - QPointF(n.width() / 2, n.height() / 2), n);
    PointerImage.ShownTopLeft = PointerImage.Rect.topLeft();
    CrossLinePaintBox.Rect = f;
    DropLayout->update();
}

void TCompassFrame::ResetCompassImage()
{
    CompassImage.Rect = QRectF(CompassImageXY, CompassImageXY, CompassImageWH, CompassImageWH);
    PointerSizeChange();
}

// One tick: reads the sensors, turns the readings to suit the screen orientation, and sends the
// face, needle and bubble to their new places. It also runs without sensors, from FrameResize;
// then the offsets are 0 and the bubble goes to the centre.
void TCompassFrame::CompassTimerTimer()
{
    MoveSeatToward();
    ScreenOrientation1 = FSensors ? FSensors->Orientation() : TScreenOrientation::Portrait;
    // A reading of 1 shifts the bubble by 13 % of the face width, so the shift grows with the
    // zoom.
    const double k = CompassImage.Rect.width() * 0.13;
    double a = 0, b = 0, ax = 0, ay = 0;
    if (FSensors && HasMotion && FMotionActive && FSensors->Acceleration(ax, ay)) {
        a = ax * k;
        b = ay * k;
    }
    double h = 0;
    const bool heading = FSensors && HasHeading && FHeadingActive;
    if (!heading || !FSensors->Heading(h))
        h = 0;
    // The offsets are turned with the screen, by a quarter turn for the two landscape cases and a
    // half turn for the inverted portrait. The heading gets 90 degrees more from one case to the
    // next, and InvertedLandscape closes the turn by adding nothing.
    switch (ScreenOrientation1) {
    case TScreenOrientation::Portrait: h += 90; break;
    case TScreenOrientation::Landscape:
        std::swap(a, b);
        a = -a;
        h += 180;
        break;
    case TScreenOrientation::InvertedPortrait:
        a = -a;
        b = -b;
        h += 270;
        break;
    case TScreenOrientation::InvertedLandscape:
        std::swap(a, b);
        b = -b;
        break;
    }
    // Ten extra turns keep the sum positive for a negative heading. Portrait with a heading of 30
    // gives g = 120, and the face is sent to 240.
    const double g = RealMod(h + 3600, 360);
    const QRectF f = CompassImage.Rect;
    const QSizeF bs = BallImage.Rect.size();
    const double x = f.left() + f.width() / 2 - bs.width() / 2 - a;
    const double y = f.top() + f.width() / 2 - bs.height() / 2 + b;
    if (heading)
        CompassRotation(float(360 - g));
    // Moves of a pixel or less are left out, so small noise does not restart the animation. It
    // starts from the last target, while Rect takes the new one at once.
    if (std::abs(x - OldBallX) > 1 || std::abs(y - OldBallY) > 1) {
        FBallAni->stop();
        FBallAni->setStartValue(QPointF(OldBallX, OldBallY));
        FBallAni->setEndValue(QPointF(x, y));
        BallImage.Rect.moveTopLeft(QPointF(x, y));
        FBallAni->start();
        OldBallX = float(x);
        OldBallY = float(y);
    }
}

// Rotation takes the target at once and ShownRotation follows over AniMs, so the labels need not
// wait for the movement.
void TCompassFrame::animateRotation(QVariantAnimation *A, TCompassPicture &P, float From, float To)
{
    A->stop();
    A->setStartValue(double(From));
    A->setEndValue(double(To));
    P.Rotation = To;
    A->start();
}

void TCompassFrame::CompassRotation(float x)
{
    // The short way round: 350 to 10 turns 20 degrees, not 340.
    if (std::abs(x - OldHeading) > 300) {
        // The other way, 10 to 350, x becomes -10 and the picture turns back by 20; the last line
        // of the method stores that as 350 again.
        if (OldHeading > 300)
            OldHeading -= 360;
        else
            x -= 360;
    }
    if (AutoMode) {
        animateRotation(FFaceAni, CompassImage, OldHeading, x);
        ShowSeatToward();
    }
    animateRotation(FPointerAni, PointerImage, OldHeading, x);
    OldHeading1 = OldHeading;
    OldHeading = float(norm360(x + 360));
}

QString TCompassFrame::CompassSK64Str(double Angle)
{
    // 360 / 5.625 = 64 parts. In the first half m counts up in each group of eight, in the second
    // half down: 100 degrees gives p = 17 and m = 1, 200 gives p = 35 and m = 4.
    const int p = int(std::trunc(RealMod(Angle, 360) / 5.625));
    if (p < 0)
        return QString();
    const int m = p < 32 ? p % 8 : 7 - p % 8;
    return BigNumCStr[ST64KU[size_t(m)]] + Num0Str[ST64HFive[size_t(p)]] +
           Divin64sStr[CompassSKDivin[size_t(AngleToSeat64(Angle))]] + QStringLiteral("  ") +
           Star28DegStr(AngleToStar28(Angle));
}

// The texts are converted once, at the first call, and live as long as the program, so the
// returned reference stays valid. An index outside 0 to 27 gives an empty text.
const QString &TCompassFrame::Star28DegStr(int Index)
{
    static const std::array<QString, 28> texts = [] {
        std::array<QString, 28> t;
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = QString::fromUtf16(kStar28Deg[i]);
        return t;
    }();
    static const QString empty;
    return Index >= 0 && Index < 28 ? texts[size_t(Index)] : empty;
}

// Works out both angles from the target rotation of the face: a rotation of 90 gives seat 270 and
// facing 90. During a drag the labels get one short line and the layout step is skipped; the full
// text returns when the drag ends.
void TCompassFrame::ShowSeatToward()
{
    if (!IsDraging)
        MoveSeatToward();
    SeatAngle = float(norm360(360 - CompassImage.Rotation));
    TowardAngle = float(norm360(SeatAngle + 180));
    const QString seat = VadFormat(Translate(QStringLiteral("SeatAngle")),
                                   {Seat24Str[AngleToSeat24(SeatAngle)], double(SeatAngle)});
    const QString toward = VadFormat(Translate(QStringLiteral("TowardAngle")),
                                     {Seat24Str[AngleToSeat24(TowardAngle)], double(TowardAngle)});
    if (IsDraging) {
        SeatLabel->setText(seat);
        TowardLabel->setText(toward);
    } else {
        SeatLabel->setText(CompassSK64Str(SeatAngle) + QLatin1Char('\n') + seat);
        TowardLabel->setText(toward + QLatin1Char('\n') + CompassSK64Str(TowardAngle));
    }
    DropLayout->update();
}

void TCompassFrame::AutoModeChange()
{
    if (AutoMode) {
        IsDraging = false;
        AutoBtnImage->Opacity = 0.6;
        // Stopped first, or a running animation would write over the rotation taken from the
        // needle.
        FFaceAni->stop();
        CompassImage.Rotation = CompassImage.ShownRotation = PointerImage.Rotation;
        MoveBtnImage->hide();
    } else {
        CompassAngle = float(norm360(360 - CompassImage.Rotation));
        AutoBtnImage->Opacity = 1;
        // Shown before MoveModeChange, which does nothing while the button is hidden.
        MoveBtnImage->show();
        MoveModeChange();
    }
    AutoBtnImage->update();
    ShowSeatToward();
}

void TCompassFrame::MoveModeChange()
{
    // isVisibleTo asks whether the button itself is hidden, and so also works before the frame is
    // on the screen.
    if (MoveBtnImage->isVisibleTo(SeatLayout)) {
        MoveBtnImage->Opacity = MoveMode ? 0.6 : 1;
        MoveBtnImage->update();
    }
}

void TCompassFrame::AutoBtnImageClick()
{
    // Without a heading sensor only manual mode is left.
    if (!AutoMode && ActiveSensor && !HasHeading)
        return;
    AutoMode = !AutoMode;
    AutoModeChange();
}

void TCompassFrame::MoveBtnImageClick()
{
    MoveMode = !MoveMode;
    MoveModeChange();
}

// Lets the user type an angle in manual mode. A facing angle is first changed to its seat: facing
// 30 gives seat 210 and a face rotation of 150.
void TCompassFrame::TowardLabelClick(bool Toward)
{
    if (AutoMode)
        return;
    const QString prompt = Translate(Toward ? QStringLiteral("InputToward") : QStringLiteral("InputSeat"));
    QString value = QString::number(Toward ? TowardAngle : SeatAngle, 'f', 2);
    if (!RunInputQuery(prompt, value))
        return;
    bool isNum = false;
    double s = value.trimmed().toDouble(&isNum);
    // The angle is a Single: a number it cannot hold counts as none.
    if (!isNum || !(std::abs(s) <= std::numeric_limits<float>::max()))
        s = 0;
    if (Toward)
        s = RealMod(s + 180, 360);
    SeatAngle = float(s);
    FFaceAni->stop();
    CompassImage.Rotation = CompassImage.ShownRotation = RealMod(360 - SeatAngle, 360);
    ShowSeatToward();
    // The next drag starts from the typed angle.
    CompassAngle = SeatAngle;
}

// DragAngle is the sum of pointer angle and compass angle, and a move keeps this sum: with the
// compass at 30 and a press at 90 it is 120, so moving the pointer to 100 gives 20 and turns the
// face from 330 to 340.
void TCompassFrame::DropLayoutMouseDown(const QPointF &P)
{
    if (AutoMode || MoveMode)
        return;
    IsDraging = true;
    const QPointF c(DropLayout->width() / 2.0, DropLayout->height() / 2.0);
    DragAngle = float(XYToAngle(P.x() - c.x(), P.y() - c.y()) + CompassAngle);
}

void TCompassFrame::DropLayoutMouseMove(const QPointF &P)
{
    if (AutoMode || !IsDraging)
        return;
    const QPointF c(DropLayout->width() / 2.0, DropLayout->height() / 2.0);
    if (P.x() - c.x() == 0)
        return;
    CompassAngle = float(norm360(360 - XYToAngle(P.x() - c.x(), P.y() - c.y()) + DragAngle));
    FFaceAni->stop();
    CompassImage.Rotation = CompassImage.ShownRotation = norm360(360 - CompassAngle);
    ShowSeatToward();
}

void TCompassFrame::DropLayoutMouseUp(const QPointF &)
{
    if (!IsDraging)
        return;
    IsDraging = false;
    ShowSeatToward();
}

// Distance counts from the start of the gesture, so only the change since the last call resizes
// the face. Half of it goes to each side, which keeps the centre: 285 wide with a change of 40
// becomes 325. A step that would leave the range 100 to 3000 is dropped, yet its distance is
// remembered.
void TCompassFrame::ZoomGesture(int Distance, bool Begin)
{
    if (!Begin) {
        const double w = CompassImage.Rect.width();
        const double d = Distance - FLastDistance;
        const double nw = w + d;
        if (nw > 100 && nw < 3000) {
            CompassImage.Rect.adjust(-d / 2, -d / 2, d / 2, d / 2);
            PointerSizeChange();
        }
    }
    FLastDistance = Distance;
}

// Turns the scale into a distance, so that the width follows the fingers: a start width of 300 and
// a scale of 1.1 give 330, which is 30 more than at scale 1.
void TCompassFrame::PinchGesture(bool Begin, double TotalScale)
{
    if (Begin)
        FPinchStartWidth = float(CompassImage.Rect.width());
    ZoomGesture(int(std::lround(FPinchStartWidth * TotalScale)), Begin);
}

// A press only stores the position. Each move shifts the face by the way from the last one, and
// PointerSizeChange takes needle and cross along.
void TCompassFrame::PanGesture(const QPointF &Location, bool Begin)
{
    if (!Begin && (AutoMode || MoveMode)) {
        CompassImage.Rect.translate(Location - FLastPosition);
        PointerSizeChange();
    }
    FLastPosition = Location;
}

void TCompassFrame::DoubleTap()
{
    ResetCompassImage();
}

// Builds the face at the first use and keeps it, as drawing it for each paint would be slow.
const QImage &TCompassFrame::FacePictureInUse()
{
    if (FFace.isNull())
        FFace = FacePicture();
    return FFace;
}

// Prefers the picture of a real TVadCompass and draws a simpler face itself only if that gives no
// image.
QImage TCompassFrame::FacePicture()
{
    constexpr int S = 1000;
    {
        // The 24-mountain sample compass; angle 0 has north at the bottom.
        TVadCompass c;
        c.resize(S, S);
        c.InitCompass_Seat24(false);
        c.UpdateCompass(true, S, false);
        if (!c.CompassImage.isNull())
            return c.CompassImage.scaled(S, S, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    QImage img(S, S, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QPointF c(S / 2.0, S / 2.0);
    // Bearing b sits at b + 180 on the face: north at the bottom, south at the top.
    auto at = [](double Bearing) { return Bearing + 180; };
    p.setPen(QPen(QColor(60, 30, 0), 4));
    p.setBrush(QColor(0xF5, 0xD4, 0x8A));
    p.drawEllipse(c, 495, 495);
    p.setBrush(QColor(0xFA, 0xE6, 0xB4));
    p.drawEllipse(c, 400, 400);
    p.setBrush(QColor(0xF5, 0xD4, 0x8A));
    p.drawEllipse(c, 270, 270);
    p.setBrush(QColor(0xFF, 0xF4, 0xD6));
    p.drawEllipse(c, 150, 150);
    // Degree scale on the outer ring.
    for (int d = 0; d < 360; ++d) {
        const double len = d % 10 == 0 ? 40 : d % 5 == 0 ? 28 : 16;
        p.setPen(QPen(QColor(60, 30, 0), d % 5 == 0 ? 3 : 1.5));
        p.drawLine(polar(c, 495, at(d)), polar(c, 495 - len, at(d)));
    }
    QFont f(QStringLiteral("Noto Sans CJK TC"));
    f.setPixelSize(26);
    p.setFont(f);
    p.setPen(QColor(60, 30, 0));
    for (int d = 0; d < 360; d += 30) {
        // Radius 430 lies between the circle at 400 and the inner ends of the longest ticks at 495
        // - 40 = 455.
        const QPointF q = polar(c, 430, at(d));
        p.drawText(QRectF(q.x() - 30, q.y() - 16, 60, 32), Qt::AlignCenter, QString::number(d));
    }
    // The 24 mountains: 15-degree sectors centred on their bearings.
    f.setPixelSize(64);
    f.setBold(true);
    p.setFont(f);
    for (int i = 0; i < 24; ++i) {
        const double b = Seat24ToAngle(i);
        p.setPen(QPen(QColor(60, 30, 0), 3));
        p.drawLine(polar(c, 270, at(b - 7.5)), polar(c, 400, at(b - 7.5)));
        // Cardinal mountains in red.
        const bool cardinal = std::fmod(b, 90) == 0;
        p.setPen(cardinal ? QColor(200, 0, 0) : QColor(40, 20, 0));
        p.save();
        p.translate(polar(c, 335, at(b)));
        // Turned by its own place angle, a sign has its top towards the rim.
        p.rotate(at(b));
        p.drawText(QRectF(-40, -40, 80, 80), Qt::AlignCenter, Seat24Str[i]);
        p.restore();
    }
    // Eight trigram sectors in the inner ring.
    p.setPen(QPen(QColor(60, 30, 0), 3));
    // The borders lie halfway between multiples of 45, so each sector is centred on one.
    for (int i = 0; i < 8; ++i)
        p.drawLine(polar(c, 150, at(i * 45 + 22.5)), polar(c, 270, at(i * 45 + 22.5)));
    for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(polar(c, 210, at(i * 45)));
        p.rotate(at(i * 45));
        p.setBrush(QColor(40, 20, 0));
        p.setPen(Qt::NoPen);
        for (int bar = 0; bar < 3; ++bar)
            p.drawRect(QRectF(-36, -30 + bar * 22, 72, 12));
        p.restore();
    }
    return img;
}

QImage TCompassFrame::NeedlePicture()
{
    // 22 x 118 at four times the size: red half to the north, white half to the south.
    QImage img(88, 472, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath north, south;
    north.moveTo(44, 0);
    north.lineTo(80, 236);
    north.lineTo(8, 236);
    north.closeSubpath();
    south.moveTo(44, 472);
    south.lineTo(80, 236);
    south.lineTo(8, 236);
    south.closeSubpath();
    p.fillPath(north, QColor(220, 20, 20));
    p.fillPath(south, QColor(245, 245, 245));
    p.setPen(QPen(QColor(40, 20, 0), 3));
    // Drawn while no brush is set, so the two colours stay; the union leaves no line across the
    // middle.
    p.drawPath(north.united(south));
    p.setBrush(QColor(212, 175, 55));
    p.drawEllipse(QPointF(44, 236), 18, 18);
    return img;
}

QImage TCompassFrame::BubblePicture()
{
    QImage img(80, 80, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The light centre lies up and left of the middle at 40, which makes the disc look round.
    QRadialGradient g(QPointF(30, 30), 44);
    g.setColorAt(0, QColor(230, 255, 230));
    g.setColorAt(1, QColor(40, 170, 60));
    p.setBrush(g);
    p.setPen(QPen(QColor(20, 90, 30), 3));
    p.drawEllipse(QRectF(3, 3, 74, 74));
    return img;
}
