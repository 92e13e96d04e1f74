#include "compass/CompassLayer.h"

#include "compass/CompassDraw.h"
#include "foundation/Func.h"
#include "foundation/FuncMath.h"
#include "foundation/VadError.h"
#include "ui/Canvas.h"
#include "ui/Graphics.h"
#include <cmath>

// ---- TCustomCompassLayer ----

void TCustomCompassLayer::SetAngleAdj(double Value)
{
    if (std::isfinite(Value))
        FAngleAdj = RealMod(Value, 360);
}

void TCustomCompassLayer::SetSize(double Value)
{
    if (std::isfinite(Value))
        Size = Value;
}

TCustomCompassGrid *TCustomCompassLayer::Items(int Index) const
{
    return Index >= 0 && Index < Count() ? FGrids[size_t(Index)].get() : nullptr;
}

void TCustomCompassLayer::Add(TCustomCompassGrid *Grid)
{
    if (Grid)
        FGrids.emplace_back(Grid);
}

void TCustomCompassLayer::InGrid(double ClickAngle, int &GridIndex, TCustomCompassGrid *&Grid) const
{
    GridIndex = -1;
    Grid = nullptr;
    for (int i = 0; i < Count(); ++i) {
        const TCustomCompassGrid *g = FGrids[size_t(i)].get();
        const double s = RealMod(FAngleAdj + 180 + g->DegStart, 360);
        const double e = RealMod(FAngleAdj + 180 + g->DegEnd, 360);
        const bool hit = (s < e && s < ClickAngle && ClickAngle < e)
                      || (s > e && ((s < ClickAngle && ClickAngle < 360) || (0 < ClickAngle && ClickAngle < e)));
        if (hit) {
            GridIndex = i;
            Grid = FGrids[size_t(i)].get();
            return;
        }
    }
}

void TCustomCompassLayer::ShowLayer(Canvas &Canvas1, bool, bool, double, float, double, double)
{
    if (OnLayerDraw)
        OnLayerDraw(this, Canvas1, OutRect);
}

// ---- TCompassLayer ----

bool TCompassLayer::InFocus(const TCustomCompassGrid &Grid, double FocusAngle) const
{
    const double s = RealMod(360 - FocusAngle + FAngleAdj + Grid.DegStart, 360);
    const double e = RealMod(360 - FocusAngle + FAngleAdj + Grid.DegEnd, 360);
    return (s >= e && e != 0) || s == 0 || (s <= 90 && 90 < e) || (s <= 180 && 180 < e) || (s <= 270 && 270 < e);
}

void TCompassLayer::ShowLayer(Canvas &Canvas1, bool Show1, bool ShowTextBorder, double Scale, float Opacity,
                              double FocusAngle, double ShowAngle)
{
    if (!Show)
        return;
    const double angle = ShowAngle + FAngleAdj;
    for (const auto &g : FGrids) {
        g->ShowGrid(Canvas1, InRect, ShowTextBorder, Scale, Opacity, Show1, OutRect, angle);
        if (FocusShow && InFocus(*g, FocusAngle)) {
            const TVadBrush own = g->Fill;
            g->Fill = FocusFill;
            g->ShowGrid(Canvas1, InRect, ShowTextBorder, Scale, Opacity, Show1, OutRect, angle);
            g->Fill = own;
        }
    }
    if (OnLayerDraw)
        OnLayerDraw(this, Canvas1, OutRect);
}

// ---- TCompassLayerDeg ----

void TCompassLayerDeg::SetDegLength(double &Field, double Value)
{
    if (std::isfinite(Value))
        Field = Value;
}

void TCompassLayerDeg::ShowLayer(Canvas &Canvas1, bool, bool ShowTextBorder, double Scale, float Opacity, double,
                                 double ShowAngle)
{
    if (!Show)
        return;
    const bool out = ShowIO == TShowIO::ShowOut;
    const QRectF base = out ? OutRect : InRect;
    const auto tipCircle = [&](double Length) { return AccFloatRect(base, out ? -Length * Scale : Length * Scale); };
    const bool halo = ShowTextBorder && TextBorder;
    const auto strokeOf = [&](const TVadStroke &S) {
        return halo ? HaloStroke(S.Thickness * Scale) : ScaledStroke(S, Scale);
    };
    struct Kind {
        double Length;
        const TVadStroke *Src;
        TVadStroke Stroke;
        QRectF Tip;
        bool On;
    };
    auto kind = [&](double Length, const TVadStroke &S) {
        return Kind{Length, &S, strokeOf(S), tipCircle(Length), S.Kind != bkNone && Length != 0};
    };
    const Kind k05 = kind(DegLength05, Stroke05), k1 = kind(DegLength1, Stroke1), k5 = kind(DegLength5, Stroke5),
               k10 = kind(DegLength10, Stroke10), kAdd = kind(DegLengthAdd, StrokeAdd);
    const auto tick = [&](const Kind &K, double Deg) {
        if (K.On)
            StrokeLineWith(Canvas1, AccRectAngle(base, Deg), AccRectAngle(K.Tip, Deg), K.Stroke, Opacity);
    };
    for (int p = 0; p < 360; ++p) {
        const double deg = ShowAngle + p;
        tick(p % 10 == 0 ? k10 : p % 5 == 0 ? k5 : k1, deg);
        tick(k05, deg + 0.5);
    }
    if (!LineAdd.isEmpty() && DegLengthAdd != 0) {
        for (const QString &item : VadSplit(LineAdd, false)) {
            bool ok = false;
            const double v = VadTrim(item).toDouble(&ok);
            if (ok && std::isfinite(v))
                tick(kAdd, ShowAngle + v + 180 + FAngleAdj);
        }
    }
    if (OnLayerDraw)
        OnLayerDraw(this, Canvas1, OutRect);
}

// ---- Guide lines ----

void TGuideLineItem::changed()
{
    if (FCollection)
        FCollection->Update();
}

void TGuideLineItem::SetShow(bool Value)
{
    if (Value != FShow) {
        FShow = Value;
        changed();
    }
}

void TGuideLineItem::SetCross(bool Value)
{
    if (Value != FCross) {
        FCross = Value;
        changed();
    }
}

void TGuideLineItem::SetAngle(double Value)
{
    if (std::isfinite(Value) && Value != FAngle) {
        FAngle = Value;
        changed();
    }
}

void TGuideLineItem::SetArrowAdjPos(double Value)
{
    if (std::isfinite(Value) && Value != FArrowAdjPos) {
        FArrowAdjPos = Value;
        changed();
    }
}

void TGuideLineItem::SetStroke(const TVadStroke &Value)
{
    FStroke = Value;
    changed();
}

void TGuideLineItem::Assign(const TGuideLineItem &Source)
{
    FShow = Source.FShow;
    FCross = Source.FCross;
    FAngle = Source.FAngle;
    FArrowAdjPos = Source.FArrowAdjPos;
    FStroke = Source.FStroke;
    GuideLineType = Source.GuideLineType;
    GuideLineArrowType = Source.GuideLineArrowType;
    changed();
}

TGuideLineItem *TGuideLineItems::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EVadRangeError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FItems[size_t(Index)].get();
}

void TGuideLineItems::SetItems(int Index, const TGuideLineItem &Value)
{
    Items(Index)->Assign(Value);
}

TGuideLineItem *TGuideLineItems::Add()
{
    FItems.push_back(std::make_unique<TGuideLineItem>(this));
    return FItems.back().get();
}

TGuideLineItem *TGuideLineItems::Insert(int Index)
{
    if (Index < 0 || Index > Count())
        Index = Count();
    auto it = FItems.insert(FItems.begin() + Index, std::make_unique<TGuideLineItem>(this));
    return it->get();
}

void TGuideLineItems::Update()
{
    if (FOnUpdate)
        FOnUpdate();
}
