#pragma once
// The luopan control: an ordered stack of rings laid out as concentric annuli
// around an empty centre, rendered once into a cached picture that turns with
// the compass angle, with the centre symbol, the fixed cross, nine guide
// lines and the selection marks drawn over it.
#include "compass/CompassLayer.h"
#include "ui/Objects.h"
#include <QtGui/QImage>
#include <functional>
#include <memory>
#include <vector>

class QLabel;

enum class TCenterMode { None = 0, CenterPoint, TG0, TG1, Stitch, Text, Custom };
enum class TCompassDragType {
    Compass = 0, Cross, GuideLine0, GuideLine1, GuideLine2, GuideLine3, GuideLine4, GuideLine5, GuideLine6,
    GuideLine7, GuideLine8
};

class TVadCompass : public TVadControl {
    Q_OBJECT
public:
    using TOnClickLayerEvent = std::function<void(QObject *Sender, int LayerIndex, TCustomCompassLayer *Layer1,
                                                  int GridIndex, TCustomCompassGrid *Grid1)>;
    using TCenterDrawEvent = std::function<void(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)>;

    explicit TVadCompass(QWidget *Parent = nullptr);
    ~TVadCompass() override;

    // Copies the settings of another compass (not its rings, selection
    // stroke, opacities, simple colours, tag rectangle or events).
    void Assign(const TVadCompass &Source);

    // ---- properties; every setter repaints, none re-renders ----
    bool UseBitmap() const { return FUseBitmap; }
    void SetUseBitmap(bool Value);
    QString CompassName() const { return FCompassName; }
    void SetCompassName(const QString &Value);
    QString Memo() const { return FMemo; }
    void SetMemo(const QString &Value);
    double Angle() const { return FAngle; }
    // Stored in 0..360 (the raw value during a rotation animation).
    void SetAngle(double Value);
    double CenterSize() const { return FCenterSize; }
    void SetCenterSize(double Value); // negative is stored as 0
    bool CenterCanRotate = true;
    bool CanRotate = true;
    double OutLayerSize() const { return FOutLayerSize; }
    void SetOutLayerSize(double Value);
    double BoardSize() const { return FBoardSize; }
    void SetBoardSize(double Value);
    TAlphaColor BoardColor() const { return FBoardColor; }
    void SetBoardColor(TAlphaColor Value);
    TAlphaColor Color() const { return FColor; }
    void SetColor(TAlphaColor Value);
    bool ShowCross() const { return FShowCross; }
    void SetShowCross(bool Value);
    double CrossAngle() const { return FCrossAngle; }
    void SetCrossAngle(double Value); // stored in 0..360
    TCenterMode CenterMode() const { return FCenterMode; }
    void SetCenterMode(TCenterMode Value);
    const TVadStroke &CenterPointStroke() const { return FCenterPointStroke; }
    void SetCenterPointStroke(const TVadStroke &Value);
    const TVadStroke &CenterTGStroke() const { return FCenterTGStroke; }
    void SetCenterTGStroke(const TVadStroke &Value);
    const TVadStroke &CenterStitchStroke() const { return FCenterStitchStroke; }
    void SetCenterStitchStroke(const TVadStroke &Value);
    const TVadStroke &CenterStitchDotStroke() const { return FCenterStitchDotStroke; }
    void SetCenterStitchDotStroke(const TVadStroke &Value);
    double CenterStitchDotAdj() const { return FCenterStitchDotAdj; }
    void SetCenterStitchDotAdj(double Value);
    double CenterStitchAngleAdj() const { return FCenterStitchAngleAdj; }
    void SetCenterStitchAngleAdj(double Value); // negative: a fixed vertical line
    double CenterAngleAdj() const { return FCenterAngleAdj; }
    void SetCenterAngleAdj(double Value);
    const TVadStroke &CrossStroke() const { return FCrossStroke; }
    void SetCrossStroke(const TVadStroke &Value);
    double CrossArrowSize() const { return FCrossArrowSize; }
    void SetCrossArrowSize(double Value);
    double CrossArrowAdjPos() const { return FCrossArrowAdjPos; }
    void SetCrossArrowAdjPos(double Value);
    const TVadStroke &SelectStroke() const { return FSelectStroke; }
    void SetSelectStroke(const TVadStroke &Value);
    bool GuideVisible() const { return FGuideVisible; }
    void SetGuideVisible(bool Value);
    TGuideLineItems &GuideLines() { return *FGuideLines; }
    double ArrowSize() const { return FArrowSize; }
    void SetArrowSize(double Value);
    float LayerOpacity() const { return FLayerOpacity; }
    void SetLayerOpacity(float Value); // clamped to 0..1
    float BackgroundOpacity() const { return FBackgroundOpacity; }
    void SetBackgroundOpacity(float Value); // clamped to 0..1
    TAlphaColor SimpleLineColor() const { return FSimpleLineColor; }
    void SetSimpleLineColor(TAlphaColor Value);
    TAlphaColor SimpleFontColor() const { return FSimpleFontColor; }
    void SetSimpleFontColor(TAlphaColor Value);
    TCompassDragType CompassDragType = TCompassDragType::Compass;
    QRectF TagRect; // kept for the caller

    using TNotifyEvent = std::function<void(QObject *Sender)>;
    TNotifyEvent OnChange;       // a drag turns the compass or the cross
    TNotifyEvent OnGuideChange;  // a drag moves a guide line
    TNotifyEvent OnGuideChanged; // a drag ends while guide lines are visible
    TOnClickLayerEvent OnClickLayer;
    TCenterDrawEvent OnCenterDraw;

    // ---- rings, innermost first ----
    // The owning ring list the ring builders fill.
    std::vector<std::unique_ptr<TCustomCompassLayer>> &Layers() { return FLayers; }
    // Throws EVadRangeError outside the list.
    TCustomCompassLayer *GetItem(int Index) const;
    int GetCount() const { return int(FLayers.size()); }

    // ---- run-time state ----
    int LayerShowAll = -1; // last ring laid out and drawn; -1: nothing to draw
    double MaxRadius = 0;
    float CompassScale = 1;
    bool Draging = false;
    double DragAngle = 0;
    TCustomCompassLayer *MouseDownLayer = nullptr;
    TCustomCompassLayer *MouseMoveLayer = nullptr;
    double FocusAngle = 0;
    bool NowRotateAnimation = false;
    const QImage *BackgroundBitmap = nullptr; // not owned
    QImage CompassImage;                      // the cached rendering, device pixels
    int RenderCount = 0;                      // renders of CompassImage so far
    QLabel *CenterText = nullptr;             // centre text of Text mode
    double CenterTextTag = 0;                 // shrinks the centre text's box by this x its width

    // ---- layout, rendering and drawing ----
    void UpdateCompass(bool Render1, float Size1, bool KeepCompassImage);
    // Lays the rings out inside Rect1 and draws the compass turned by Angle1
    // onto Canvas1; the control's own layout is restored afterwards.
    void UpdateCompass(Canvas &Canvas1, const QRectF &Rect1, float Angle1);
    void ShowUpdate() override { UpdateCompass(true, -1, false); }
    void RenderCompass(const QRectF &Rect1, bool KeepCompassImage);
    void DrawCompass(Canvas &Canvas1, double Angle1);
    void DrawSelected(Canvas &Canvas1);
    void DrawCanDragLayout(Canvas &Canvas1);
    void DrawCrossGuide(Canvas &Canvas1, const QRectF &CompassRect1, double Angle1);
    void InitRadius();
    void InitLayer(const QRectF &Rect1);
    void InitGuideLine(bool Init1, int StrokeDash1);
    // The defaults of the properties; adds no ring.
    void InitCompass();
    // Rings cleared and defaults set again.
    void ClearInit();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void changed();
    void setDouble(double &Field, double Value);
    void drawLayers(Canvas &Canvas1, double Angle1, bool Halo);
    void drawCentre(Canvas &Canvas1, double A);

    bool FUseBitmap = true;
    QString FCompassName;
    QString FMemo;
    double FAngle = 0;
    double FCenterSize = 100;
    double FOutLayerSize = 5;
    double FBoardSize = 50;
    TAlphaColor FBoardColor = 0xFFC80000;
    TAlphaColor FColor = 0;
    bool FShowCross = true;
    double FCrossAngle = 0;
    TCenterMode FCenterMode = TCenterMode::None;
    TVadStroke FCenterPointStroke;
    TVadStroke FCenterTGStroke;
    TVadStroke FCenterStitchStroke;
    TVadStroke FCenterStitchDotStroke;
    double FCenterStitchDotAdj = 20;
    double FCenterStitchAngleAdj = 0;
    double FCenterAngleAdj = 0;
    TVadStroke FCrossStroke;
    double FCrossArrowSize = 0;
    double FCrossArrowAdjPos = 0;
    TVadStroke FSelectStroke;
    bool FGuideVisible = true;
    std::unique_ptr<TGuideLineItems> FGuideLines;
    double FArrowSize = 30;
    float FLayerOpacity = 1;
    float FBackgroundOpacity = 1;
    TAlphaColor FSimpleLineColor = 0xFF000000;
    TAlphaColor FSimpleFontColor = 0xFF000000;
    std::vector<std::unique_ptr<TCustomCompassLayer>> FLayers;
    int updating_ = 0;
};

// Registers TVadCompass with the chart class registry.
void RegisterCompassClasses();
