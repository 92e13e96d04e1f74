#pragma once
// The luopan control: an ordered stack of rings laid out as concentric annuli
// around an empty centre, rendered once into a cached picture that turns with
// the compass angle, with the centre symbol, the fixed cross, nine guide
// lines and the selection marks drawn over it.
#include "compass/CompassLayer.h"
#include "ui/Objects.h"
#include <QtGui/QImage>
#include <QtCore/QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QIODevice;
class QLabel;
class TVadXMLDocument;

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
    int Tag = 0;    // kept for the caller; saved in the compass file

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
    // The first ring named exactly Str, or null.
    TCustomCompassLayer *GetItemByName(const QString &Str) const;
    int IndexOf(const TCustomCompassLayer *Layer1) const;

    // ---- ring list (the compass owns what it is given) ----
    void Add(TCustomCompassLayer *Layer1);
    // Outside 0..count the ring is appended.
    void Insert(int Index1, TCustomCompassLayer *Layer1);
    // Frees the ring when it is in the list.
    void DelLayer(TCustomCompassLayer *Layer1);
    void ClearLayer();
    // Throws EVadRangeError outside the list.
    void ClearLayer(int Index);
    void Clear();
    // Removes and frees the text wherever a cell holds it; no repaint.
    void DelItem(TCompassItem *Item1);
    // Deletes the first selected ring, then lays out and renders.
    void DelSel();
    void UnSelectAll();
    // First and last index of the ring group of Layer1 (a sized ring and the
    // overlays after it); -1, -1 for null.
    void GetLayerAB(const TCustomCompassLayer *Layer1, int &A, int &B) const;
    void SelLayer(const TCustomCompassLayer *Layer1);
    void SetShowAll(bool Show1, bool ReShow);
    // Visible cell fills of the laid-out rings get alpha Round(Opacity1 x 255).
    void SetGridOpacity(float Opacity1);

    // ---- compass file ----
    // Writes all rings, or only the group of Layer (numbered as in the whole
    // compass). Throws EVadFileError when the file cannot be written.
    void SaveToFile(const QString &FileName, const TCustomCompassLayer *Layer = nullptr);
    void SaveToXML(TVadXMLDocument &Doc, const TCustomCompassLayer *Layer = nullptr) const;
    // New: reset first and read the root's settings; otherwise the rings are
    // appended. Throws EVadError("Invalid file format") for a malformed text
    // (the compass is then unchanged).
    void LoadFromStream(QIODevice &Stream, bool New);
    void LoadFromXML(const TVadXMLDocument &Doc, bool New);
    // Throws EVadFileError naming a file that cannot be opened.
    void LoadFromFile(const QString &FileName, bool New1);
    void LoadFromStrings(const QStringList &List1, bool New1);
    void LoadFromString(const QString &Str, bool New1);
    // The root element's name for a compass name: blanks and every character
    // the reader cannot take in a name dropped; "Compass" when none is left.
    static QString XMLRootName(const QString &Name);

    // ---- pointer ----
    // The ring and cell under the point (control coordinates); -1 and null
    // where there is none.
    void InLayer(double X, double Y, int &LayerIndex, TCustomCompassLayer *&Layer1, int &GridIndex,
                 TCustomCompassGrid *&Grid1) const;
    virtual void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, double X, double Y);
    virtual void MouseMove(Qt::KeyboardModifiers Shift, double X, double Y);
    virtual void MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, double X, double Y);
    virtual void DoMouseLeave();
    // True while dragging, so the control keeps the pointer outside its area.
    bool PointInObjectLocal(double X, double Y) const;
    // The area to repaint, grown for guide lines that reach beyond the compass.
    QRectF DoGetUpdateRect() const;

    // ---- ring builders ----
    // The parameters every builder gives its new ring; a stroke left empty
    // keeps the ring's default.
    struct TLayerParams {
        int Index1 = -1; // outside 0..count-1: appended
        QString LayerName1;
        QString LayerDoc1;
        double AngleAdj1 = 0;
        double Size1 = 0; // 0: an overlay of the previous ring
        std::optional<TVadStroke> InStroke1;
        std::optional<TVadStroke> OutStroke1;
        std::optional<TVadStroke> LineStroke1;
        bool DragShow1 = true;
        bool CanRotate1 = true;
        bool CanDrag1 = true;
        bool FocusShow1 = false;
        TAlphaColor FocusColor1 = 0x33FFFF00;
    };
    // The general text ring. With Layer1 the texts go into its cells instead.
    // Null when Text1 is empty. Throws EVadRangeError when a list (or
    // Layer1's cells) is shorter than Text1 and EVadConvertError for a colour
    // text that is no colour; nothing is added then.
    TCustomCompassLayer *AddLayer(TCustomCompassLayer *Layer1, const TLayerParams &P, int Cursor1, bool TextReverse1,
                                  const QStringList &Text1, const QStringList &Font1, const QStringList &Color1,
                                  const QStringList &BackColor1, const std::vector<double> &StarDeg1,
                                  const std::vector<double> &EndDeg1, double WordSpace1, double LineSpace1,
                                  double BorderSpace1, double FullBorderSpace1, int GridV1, bool Wrap1,
                                  TShowPosition ShowPos1, TShowIO ShowIO1, TShowVH ShowVH1, bool ShowRotate1,
                                  bool ShowTextO1, double TextOSize1, const TVadStroke *TextOStroke1,
                                  const TVadBrush *TextOFill1, float FontScale1);
    // A text ring from a ring-definition text "name,start angle,text1,...".
    // Throws EVadRangeError for fewer than two items and EVadConvertError for a
    // start angle that is no number.
    TCustomCompassLayer *AddSampleStrAry(TCustomCompassLayer *Layer1, double Size1, const QString &FontName,
                                         double FontSize, TTextFontStyles FontStyle, const QString &TextAryStr,
                                         const QString &ColorAryStr, const QString &BackColorAryStr,
                                         TShowPosition ShowPos1, TShowVH ShowVH1, double LineSpace1,
                                         double BorderSpace1, TAlphaColor LineColor1, TAlphaColor InLineColor1);
    // An empty ring of GridCount equal cells.
    TCustomCompassLayer *AddSampleGrid(double Size1, int GridCount, bool CanDrag1, int Cursor1,
                                       const QString &LayerName1, double AngleAdj1);
    // Eight trigram cells from north clockwise; DivinType1 0 early heaven, else later.
    TCustomCompassLayer *AddLayerDivin(const TLayerParams &P, int DivinType1, double DivinSize1,
                                       double DivinLRAngle1, double DivinSpaceAngle1, double DivinBorderSpace1,
                                       const TVadStroke &DivinStroke1, const TVadBrush &DivinFill1,
                                       const QStringList &Color1);
    TCustomCompassLayer *AddSampleDivin(double Size1, int DivinType1, double DivinLRAngle1,
                                        double DivinBorderSpace1, double DivinSize1, double DivinSpaceAngle1);
    // Eight Lo Shu cells from north clockwise.
    TCustomCompassLayer *AddLayerLS(const TLayerParams &P, double LSDotSize1, double LSLLineStrokeWidth1,
                                    double LSDivinBorderSpace1, TAlphaColor LSColor1, const QStringList &Color1);
    TCustomCompassLayer *AddSampleLS(double Size1);
    // Shape cells; colours that are no colour take black (shape) or white (cell).
    TCustomCompassLayer *AddLayerShape(const TLayerParams &P, const std::vector<int> &Shape1,
                                       const QStringList &LineColor1, const QStringList &Color1,
                                       const QStringList &BackColor1, const std::vector<double> &StarDeg1,
                                       const std::vector<double> &EndDeg1, const TTextRect &Padding1,
                                       double BorderSpace1, double FullBorderSpace1);
    TCustomCompassLayer *AddSampleShapeTest(double Size1);
    TCustomCompassLayer *AddLayerDegree(const TLayerParams &P, double DegLength05_, double DegLength1_,
                                        double DegLength5_, double DegLength10_, double DegLengthAdd_,
                                        const TVadStroke &Stroke05_, const TVadStroke &Stroke1_,
                                        const TVadStroke &Stroke5_, const TVadStroke &Stroke10_,
                                        const TVadStroke &StrokeAdd_, const QString &LineAdd_, TShowIO ShowIO1);
    // The degree scale and, over it, the bearings every 10 degrees.
    TCustomCompassLayer *AddSampleDegree(TShowIO ShowIO1, bool ShowOutLine, double Size1);
    // The 24-mountain sample compass.
    void InitCompass_Seat24(bool Update1);
    // The round house chart's inward shift of vertical texts.
    static float FixVertSize(float Size1) { return Size1 * 0.2f; }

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
    // Longest side of the control and its picture, in device pixels.
    static constexpr double MaxRenderSide = 8192;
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
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void leaveEvent(QEvent *) override;

private:
    void forgetLayer(const TCustomCompassLayer *Layer1);
    TLayerParams sampleParams(const QString &Name, double Size1) const;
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
