#pragma once
// Compass rings: a stack of annuli each holding cells; the ordinary ring with
// focus marks under the cross, the degree scale, and the guide lines.
#include "compass/CompassGrid.h"
#include <functional>

class TVadXMLItem;

enum class TCompassLayerType { Normal = 0, Divin = 1, LS = 2, Degree = 3, Shape = 4 };

class TCustomCompassLayer {
public:
    using TLayerDrawEvent = std::function<void(TCustomCompassLayer *Sender, Canvas &Canvas1, const QRectF &Rect)>;

    TCustomCompassLayer() = default;
    virtual ~TCustomCompassLayer() = default;
    TCustomCompassLayer(const TCustomCompassLayer &) = delete;
    TCustomCompassLayer &operator=(const TCustomCompassLayer &) = delete;

    QString LayerName;
    QString LayerDoc;
    double Size = 0; // <= 0: lies over the previous ring
    TVadStroke InStroke;
    TVadStroke OutStroke;
    TVadStroke LineStroke;
    bool Show = true;
    bool DragShow = true;
    bool CanRotate = true;
    bool CanDrag = true;
    bool FocusShow = false;
    TVadBrush FocusFill{bkSolid, 0x33FFFF00};
    int Cursor = 0;
    TLayerDrawEvent OnLayerDraw;
    TCompassLayerType LayerType = TCompassLayerType::Normal;
    bool Selected = false;
    // Laid out by the compass.
    double InRadius = 0;
    double OutRadius = 0;
    QRectF InRect;
    QRectF OutRect;

    double AngleAdj() const { return FAngleAdj; }
    // Stored as RealMod(Value, 360) (the sign is kept); non-finite is refused.
    void SetAngleAdj(double Value);
    void SetSize(double Value);

    // Nil outside the list.
    TCustomCompassGrid *Items(int Index) const;
    int Count() const { return int(FGrids.size()); }
    // The ring owns the cell.
    void Add(TCustomCompassGrid *Grid);
    void ClearLayer() { FGrids.clear(); }

    // The first cell a click at ClickAngle falls in (strict bounds); -1 and nil for none.
    void InGrid(double ClickAngle, int &GridIndex, TCustomCompassGrid *&Grid) const;
    virtual void ShowLayer(Canvas &Canvas1, bool Show1, bool ShowTextBorder, double Scale, float Opacity,
                           double FocusAngle, double ShowAngle);

    // The "Type" of the ring element: 0 ordinary, 1 degree scale.
    virtual int XMLType() const { return 0; }
    // The ring's attributes ("Type" first when saving) and one "Grid" element
    // per cell; a missing attribute takes its default, a missing stroke or
    // fill is kept, and the angle adjustment is stored as read.
    virtual void LoadFromXML(const TVadXMLItem &XMLItem);
    virtual void SaveToXML(TVadXMLItem &XMLItem) const;

protected:
    double FAngleAdj = 0;
    std::vector<std::unique_ptr<TCustomCompassGrid>> FGrids;
};

class TCompassLayer : public TCustomCompassLayer {
public:
    // True when the cell lies under the cross at FocusAngle.
    bool InFocus(const TCustomCompassGrid &Grid, double FocusAngle) const;
    void ShowLayer(Canvas &Canvas1, bool Show1, bool ShowTextBorder, double Scale, float Opacity, double FocusAngle,
                   double ShowAngle) override;
};

class TCompassLayerDeg : public TCustomCompassLayer {
public:
    TCompassLayerDeg() { LayerType = TCompassLayerType::Degree; }
    // Tick lengths in drawing units; 0 hides the kind.
    double DegLength05 = 0;
    double DegLength1 = 0;
    double DegLength5 = 0;
    double DegLength10 = 0;
    double DegLengthAdd = 0;
    TVadStroke Stroke05;
    TVadStroke Stroke1;
    TVadStroke Stroke5;
    TVadStroke Stroke10;
    TVadStroke StrokeAdd;
    QString LineAdd; // comma-separated bearings of the added marks
    TShowIO ShowIO = TShowIO::ShowOut;

    void SetDegLength(double &Field, double Value);
    int XMLType() const override { return 1; }
    // Adds the ticks; a missing "ShowIO" reads as ShowIn.
    void LoadFromXML(const TVadXMLItem &XMLItem) override;
    void SaveToXML(TVadXMLItem &XMLItem) const override;
    void ShowLayer(Canvas &Canvas1, bool Show1, bool ShowTextBorder, double Scale, float Opacity, double FocusAngle,
                   double ShowAngle) override;
};

enum class TGuideLineType { Normal = 0, Needle = 1 };
enum class TGuideLineArrowType { InSide = 0, OutSide = 1 };

class TGuideLineItems;

class TGuideLineItem {
public:
    explicit TGuideLineItem(TGuideLineItems *Collection = nullptr) : FCollection(Collection) {}

    bool Show() const { return FShow; }
    bool Cross() const { return FCross; }
    double Angle() const { return FAngle; }
    double ArrowAdjPos() const { return FArrowAdjPos; }
    const TVadStroke &Stroke() const { return FStroke; }
    TGuideLineType GuideLineType = TGuideLineType::Normal;
    TGuideLineArrowType GuideLineArrowType = TGuideLineArrowType::OutSide;

    // These repaint the compass when the value changes; the stroke always.
    void SetShow(bool Value);
    void SetCross(bool Value);
    void SetAngle(double Value);
    void SetArrowAdjPos(double Value);
    void SetStroke(const TVadStroke &Value);
    // Sets the stroke without a repaint (the compass's own initialisation).
    TVadStroke &StrokeRef() { return FStroke; }
    void Assign(const TGuideLineItem &Source);

private:
    void changed();
    TGuideLineItems *FCollection;
    bool FShow = false;
    bool FCross = false;
    double FAngle = 0;
    double FArrowAdjPos = 0;
    TVadStroke FStroke{1, 0x99FF0000};
};

class TGuideLineItems {
public:
    // OnUpdate repaints the owning compass.
    explicit TGuideLineItems(std::function<void()> OnUpdate = {}) : FOnUpdate(std::move(OnUpdate)) {}
    TGuideLineItems(const TGuideLineItems &) = delete;
    TGuideLineItems &operator=(const TGuideLineItems &) = delete;

    int Count() const { return int(FItems.size()); }
    // Throws EVadRangeError outside the list.
    TGuideLineItem *Items(int Index) const;
    void SetItems(int Index, const TGuideLineItem &Value);
    TGuideLineItem *Add();
    TGuideLineItem *Insert(int Index);
    void Update();

private:
    std::function<void()> FOnUpdate;
    std::vector<std::unique_ptr<TGuideLineItem>> FItems;
};
