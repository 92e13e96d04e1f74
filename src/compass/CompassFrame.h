#pragma once
// The device compass: a luopan face, needle and spirit-level bubble driven by
// the heading and motion sensors, or turned by hand; reads out the seat and
// facing directions. The owner reads SeatAngle and TowardAngle after OK.
#include "compass/CompassSensors.h"
#include "ui/ToolFrame.h"
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <memory>

class QLabel;
class QTimer;
class QVariantAnimation;

// A picture button of the screen, with its own opacity.
class TCompassButton : public QWidget {
public:
    using QWidget::QWidget;
    double Opacity = 1;
};

// A picture placed in the touch area: bounds, turn in degrees (clockwise), opacity.
struct TCompassPicture {
    QRectF Rect;
    double Rotation = 0;
    double Opacity = 1;
    bool Visible = true;
    // What is drawn while an animation runs towards Rect and Rotation.
    QPointF ShownTopLeft;
    double ShownRotation = 0;
};

class TCompassFrame : public TVadToolFrame {
public:
    TCompassFrame();
    ~TCompassFrame() override;

    // PathFile: a picture file that replaces the face when it is one (a
    // regular file at the name itself, never a link there, never waited on).
    void ShowFrame(const QString &Caption, int HeadingType1, const TNotify &DoClose1, const QString &PathFile = {});
    void Close() override;
    void FrameResize() override;

    // The sensors to read; the device's are made on first use when none are set.
    void SetSensors(std::unique_ptr<TCompassSensors> Sensors);

    int HeadingType = 0;
    bool AutoMode = true;
    bool MoveMode = false;
    bool IsDraging = false;
    float DragAngle = 0;
    float ArrowSize = 0;
    float OldHeading = 0;
    float OldHeading1 = 0;
    float OldBallX = 0;
    float OldBallY = 0;
    int FLastDistance = 0;
    QPointF FLastPosition;
    float CompassImageWH = 0;
    float CompassImageXY = 0;
    bool ActiveSensor = false;
    bool HasHeading = false;
    bool HasMotion = false;
    TScreenOrientation ScreenOrientation1 = TScreenOrientation::Portrait;
    float CompassAngle = 0;
    float SeatAngle = 0;
    float TowardAngle = 180;

    QWidget *CompassLayout = nullptr; // red back rectangle
    QLabel *TowardLabel = nullptr;
    QWidget *DropLayout = nullptr; // the touch area
    QWidget *SeatLayout = nullptr;
    QLabel *SeatLabel = nullptr;
    TCompassButton *AutoBtnImage = nullptr;
    TCompassButton *MoveBtnImage = nullptr;
    QTimer *CompassTimer = nullptr;
    QTimer *ActiveSensorTimer = nullptr;

    // In DropLayout's coordinates.
    TCompassPicture CompassImage;
    TCompassPicture PointerImage;
    TCompassPicture BallImage;
    TCompassPicture CrossLinePaintBox;

    void CompassTimerTimer();
    void ActiveSensorTimerTimer();
    void HeadingOrientationSensorSensorChoosing();
    void SensorSwitch(bool Value);
    void MoveSeatToward();
    void ShowSeatToward();
    void ResetCompassImage();
    void PointerSizeChange();
    void CompassRotation(float x);
    void AutoModeChange();
    void MoveModeChange();
    void AutoBtnImageClick();
    void MoveBtnImageClick();
    // Toward: the top label (facing), else the bottom one (seat).
    void TowardLabelClick(bool Toward);
    void DropLayoutMouseDown(const QPointF &P);
    void DropLayoutMouseMove(const QPointF &P);
    void DropLayoutMouseUp(const QPointF &P);
    // Gestures on the touch area; Distance in pixels between the fingers.
    void ZoomGesture(int Distance, bool Begin);
    void PanGesture(const QPointF &Location, bool Begin);
    void DoubleTap();
    // A pinch: Begin on its first event; TotalScale relative to the face at that moment.
    void PinchGesture(bool Begin, double TotalScale);
    // The face in use: the shown file's picture or the program's own.
    const QImage &FacePictureInUse();

    // "<numeral><digit><hexagram>  <mansion>" of a bearing; empty below 0.
    static QString CompassSK64Str(double Angle);
    static const QString &Star28DegStr(int Index);
    // The pictures of the screen, drawn by the program.
    static QImage FacePicture();
    static QImage NeedlePicture();
    static QImage BubblePicture();

private:
    void animateRotation(QVariantAnimation *A, TCompassPicture &P, float From, float To);
    bool eventFilter(QObject *Watched, QEvent *Event) override;

    std::unique_ptr<TCompassSensors> FSensors;
    QVariantAnimation *FFaceAni = nullptr;
    QVariantAnimation *FPointerAni = nullptr;
    QVariantAnimation *FBallAni = nullptr;
    float FPinchStartWidth = 0;
    float FDropSide = -1;
    bool FHeadingActive = false;
    bool FMotionActive = false;
    QImage FFace;
};
