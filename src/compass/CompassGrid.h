#pragma once
// Compass cells: annular sectors of a ring with nine anchors, a background,
// inner arcs and a list of texts; TCompassGrid lays its texts along the arcs.
#include "compass/CompassItem.h"
#include "engines/TextBase.h"
#include <QtCore/QRectF>
#include <memory>
#include <vector>

class Canvas;
class TVadXMLItem;

class TCustomCompassGrid {
public:
    TCustomCompassGrid() = default;
    virtual ~TCustomCompassGrid() = default;
    TCustomCompassGrid(const TCustomCompassGrid &) = delete;
    TCustomCompassGrid &operator=(const TCustomCompassGrid &) = delete;

    // Throws EVadRangeError outside the list.
    TCompassItem *Items(int Index) const;
    int Count() const { return int(FItems.size()); }
    // The cell owns the item.
    void Add(TCompassItem *Item);
    void ClearGrid() { FItems.clear(); }
    // Removes and frees Item when the cell holds it.
    void DelItem(TCompassItem *Item);

    double DegStart = 0; // relative to the ring's angle
    double DegEnd = 0;
    TTextRect Padding;   // Left/Right: arc length at the start/end side; Top/Bottom: radial at the outer/inner edge
    double BorderSpace = 0;
    double FullBorderSpace = 0;
    TVadBrush Fill{bkSolid, 0};
    int GridV = 1; // inner divisions; drawn up to MaxGridV
    bool Wrap = false;
    static constexpr int MaxGridV = 100;

    // Run-time anchors: row = index / 3 (outer, middle, inner), column = index % 3.
    double SrcDeg[9] = {};
    QRectF SrcRect[9];
    double NowDeg[9] = {};
    QRectF NowRect[9];

    // Numeric setters keep the old value for a non-finite one.
    void SetDegStart(double Value);
    void SetDegEnd(double Value);
    void SetBorderSpace(double Value);
    void SetFullBorderSpace(double Value);
    void SetPadding(const TTextRect &Value);
    // A span of more than one turn becomes one turn; a start beyond two turns is
    // brought into the first, keeping the span.
    void BoundSpan();

    void InitGrid(const QRectF &InRect, const QRectF &OutRect, double Scale, double EndAngle, double StartAngle);
    // Fills (Fill) and outlines (Stroke) the sector; a null pointer is skipped.
    static void ShowGridFull(Canvas &Canvas1, const QRectF &InRect, float Opacity, const TVadStroke *Stroke,
                             const TVadBrush *Fill, const QRectF &OutRect, double EndAngle, double StartAngle);
    // The GridV - 1 inner arcs in the canvas stroke.
    void ShowGridV(Canvas &Canvas1, const QRectF &InRect, float Opacity, const QRectF &OutRect, double EndAngle,
                   double StartAngle);
    // Paints the cell spanning Angle + DegStart .. Angle + DegEnd.
    virtual void ShowGrid(Canvas &Canvas1, const QRectF &InRect, bool ShowTextBorder, double Scale, float Opacity,
                          bool Show, const QRectF &OutRect, double Angle);

    // The "Type" of the cell element: 0 text, 1 trigram, 2 Lo Shu, 3 shape.
    virtual int XMLType() const { return 0; }
    // The cell's attributes ("Type" first when saving); a missing one takes
    // its default, a missing fill is kept.
    virtual void LoadFromXML(const TVadXMLItem &XMLItem);
    virtual void SaveToXML(TVadXMLItem &XMLItem) const;

protected:
    std::vector<std::unique_ptr<TCompassItem>> FItems;
};

class TCompassGrid : public TCustomCompassGrid {
public:
    // Adds the text count and one "Item" element per text.
    void LoadFromXML(const TVadXMLItem &XMLItem) override;
    void SaveToXML(TVadXMLItem &XMLItem) const override;
    void ShowGrid(Canvas &Canvas1, const QRectF &InRect, bool ShowTextBorder, double Scale, float Opacity, bool Show,
                  const QRectF &OutRect, double Angle) override;
};
