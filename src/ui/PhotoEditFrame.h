#pragma once
// Straightens (up to 15 degrees either way) and crops the caller's picture.
#include "ui/ToolFrame.h"
#include <QtCore/QRectF>
#include <QtGui/QImage>

class QPainter;
class QPushButton;
class QSlider;
class TBackRectangle;
class TCalloutRectangle;
class TVadSelection;

class TPhotoEditFrame : public TVadToolFrame {
public:
    TPhotoEditFrame();

    // The caller's picture: replaced in place by the result after OK, never freed.
    QImage *PhotoBitmap = nullptr;
    float NowRatioX = -1; // both -1: free
    float NowRatioY = -1;
    bool FirstRun = true;

    void ShowFrame(const QString &Caption, const TNotify &DoClose1);
    void OkButtonAction() override;

    // The enlargement that keeps a picture turned by Angle free of empty corners.
    static double Enlargement(double Angle, const QRectF &SrcRect);
    // Draws SrcRect of SrcBitmap into DesRect turned by Angle degrees about
    // DesRect's centre and enlarged by Enlargement about it.
    static void ShowPhoto(QPainter &Canvas, const QImage &SrcBitmap, double Angle, const QRectF &SrcRect,
                          const QRectF &DesRect);
    // The selection in the bitmap's pixels.
    QRectF SelectionSrcRect() const;

    double Angle() const;
    void SetAngle(int Degrees);
    void ResetButtonClick();
    void RatioButtonClick();
    // Chooses the ratio of one of the six buttons by its text ("3:4", "任意").
    void RatioSBClick(QPushButton *Button);
    void Layout1Resize();

    QWidget *Layout1 = nullptr;
    QWidget *PhotoLayout = nullptr; // also the paint box
    TVadSelection *Selection1 = nullptr;
    QWidget *PhotoToolBar = nullptr;
    QPushButton *RatioButton = nullptr;
    QSlider *RotateTrackBar = nullptr;
    QPushButton *ResetButton = nullptr;
    TBackRectangle *RatioBackRectangle = nullptr;
    TCalloutRectangle *RatioCalloutRectangle = nullptr;
    QList<QPushButton *> RatioButtons; // 1:1, 2:3, 3:4, 任意, 3:2, 4:3

    void FrameResize() override;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void PhotoPaintBoxPaint(QPainter &Canvas);
    QSizeF FPhotoSize; // PhotoLayout's exact size (the widget's is rounded)
};
