#pragma once
// Symbol cells: a trigram of three bars, a Lo Shu number as joined dots and
// one of 37 shapes, each filling its sector from the cell's anchors. Their
// item lists are neither drawn nor saved.
#include "compass/CompassGrid.h"

class TCompassGridDivin : public TCustomCompassGrid {
public:
    int Divin = 0; // 0..7 of DivinationData; others draw nothing
    double DivinSize = 0.5;
    double DivinLRAngle = 3.0;
    double DivinSpaceAngle = 3.0;
    int DivinType = 0; // kept and saved only
    TVadStroke DivinStroke;
    TVadBrush DivinFill{bkSolid, 0};

    void SetDivinSize(double Value);
    void SetDivinLRAngle(double Value);
    void SetDivinSpaceAngle(double Value);

    int XMLType() const override { return 1; }
    void LoadFromXML(const TVadXMLItem &XMLItem) override;
    void SaveToXML(TVadXMLItem &XMLItem) const override;
    void ShowGrid(Canvas &Canvas1, const QRectF &InRect, bool ShowTextBorder, double Scale, float Opacity, bool Show,
                  const QRectF &OutRect, double Angle) override;
};

// The Lo Shu numbers of the eight directions from north clockwise.
inline constexpr int LSData[8] = {1, 8, 3, 4, 9, 2, 7, 6};

class TCompassGridLS : public TCustomCompassGrid {
public:
    int LS = 0; // direction 0..7; others draw nothing
    double LSDotSize = 3.0;
    TVadBrush LSDotFill{bkSolid, 0xFF000000};
    TVadStroke LSLLineStroke;

    void SetLSDotSize(double Value);

    int XMLType() const override { return 2; }
    void LoadFromXML(const TVadXMLItem &XMLItem) override;
    void SaveToXML(TVadXMLItem &XMLItem) const override;
    void ShowGrid(Canvas &Canvas1, const QRectF &InRect, bool ShowTextBorder, double Scale, float Opacity, bool Show,
                  const QRectF &OutRect, double Angle) override;
};

enum class TShapeType {
    None = 0,
    Divin0, Divin1, Divin2, Divin3, Divin4, Divin5, Divin6, Divin7,
    Triangle_100_Out, Triangle_75_Out, Triangle_50_Out, Triangle_25_Out,
    Triangle_100_In, Triangle_75_In, Triangle_50_In, Triangle_25_In,
    TriangleLeft, TriangleRight, Circle, Rhombus, Triangle2H, Triangle2V,
    IY00, IY01, IY10, IY11, IY20, IY21,
    LS1, LS2, LS3, LS4, LS6, LS7, LS8, LS9
};
inline constexpr int ShapeTypeCount = 37;

class TCompassGridShape : public TCustomCompassGrid {
public:
    TShapeType ShapeType = TShapeType::None; // values above 36 draw nothing
    TVadBrush ShapeFill{bkSolid, 0xFF000000};
    TVadStroke ShapeStroke;

    int XMLType() const override { return 3; }
    void LoadFromXML(const TVadXMLItem &XMLItem) override;
    void SaveToXML(TVadXMLItem &XMLItem) const override;
    void ShowGrid(Canvas &Canvas1, const QRectF &InRect, bool ShowTextBorder, double Scale, float Opacity, bool Show,
                  const QRectF &OutRect, double Angle) override;
};
