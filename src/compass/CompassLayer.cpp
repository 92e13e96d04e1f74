/*
 * Draws compass rings, finds the cell under a click, keeps the guide lines and stores rings as
 * XML. A ring owns its cells; the ordinary ring passes its own angle plus the compass angle to
 * each of them, while the degree ring draws ticks between two circles. Both draw with the InRect
 * and OutRect that the compass has laid out beforehand, and both call OnLayerDraw last so that a
 * handler paints on top. Guide lines report changes to their collection, which forwards them
 * through one callback. Loading and saving go through the base class first, and the degree ring
 * then adds its own attributes.
 */
#include "compass/CompassLayer.h"

#include "compass/CompassDraw.h"
#include "compass/CompassGridSymbol.h"
#include "compass/CompassXML.h"
#include "foundation/XML.h"
#include "foundation/Func.h"
#include "foundation/FuncMath.h"
#include "foundation/VadError.h"
#include "ui/Canvas.h"
#include "ui/Graphics.h"
#include <cmath>

// ---- TCustomCompassLayer ----

void TCustomCompassLayer::SetAngleAdj(double Value)
{
    // The remainder keeps its sign, so 370 is stored as 10 and -30 stays -30. Code that needs an
    // angle from 0 to 360 has to reduce the sum again.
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
    // The raw pointer goes into a unique_ptr, so the caller must not delete the cell or add it to
    // a second ring. Null is ignored, which lets the loops use each entry without a check.
    if (Grid)
        FGrids.emplace_back(Grid);
}

void TCustomCompassLayer::InGrid(double ClickAngle, int &GridIndex, TCustomCompassGrid *&Grid) const
{
    GridIndex = -1;
    Grid = nullptr;
    for (int i = 0; i < Count(); ++i) {
        const TCustomCompassGrid *g = FGrids[size_t(i)].get();
        // Cell bounds are turned by half a circle and the ring's own angle to match ClickAngle.
        // With no adjustment, a cell from 0 to 15 is tested as 180 to 195.
        const double s = RealMod(FAngleAdj + 180 + g->DegStart, 360);
        const double e = RealMod(FAngleAdj + 180 + g->DegEnd, 360);
        // The second case is a cell that crosses 0 after the turn. A cell from 170 to 190 becomes
        // s = 350 and e = 10, so a click at 355 or at 5 hits it.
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
    // The base ring paints nothing itself and leaves the drawing to the handler; the derived rings
    // replace this method and call the handler themselves.
    if (OnLayerDraw)
        OnLayerDraw(this, Canvas1, OutRect);
}

// ---- TCompassLayer ----

bool TCompassLayer::InFocus(const TCustomCompassGrid &Grid, double FocusAngle) const
{
    // The cell's bounds are measured from the cross, so its four arms lie at 0, 90, 180 and 270.
    // The added 360 keeps the sum from going negative for the usual angles.
    const double s = RealMod(360 - FocusAngle + FAngleAdj + Grid.DegStart, 360);
    const double e = RealMod(360 - FocusAngle + FAngleAdj + Grid.DegEnd, 360);
    // An arm on the cell's start counts and one on its end does not, so two neighbours do not both
    // light up. A cell from 85 to 95 holds the arm at 90; one from 350 to 10 wraps, so s >= e, and
    // holds the arm at 0. The e != 0 test leaves out a cell that merely ends at 0.
    return (s >= e && e != 0) || s == 0 || (s <= 90 && 90 < e) || (s <= 180 && 180 < e) || (s <= 270 && 270 < e);
}

void TCompassLayer::ShowLayer(Canvas &Canvas1, bool Show1, bool ShowTextBorder, double Scale, float Opacity,
                              double FocusAngle, double ShowAngle)
{
    // A hidden ring also skips OnLayerDraw, so a handler is not told about it.
    if (!Show)
        return;
    const double angle = ShowAngle + FAngleAdj;
    for (const auto &g : FGrids) {
        g->ShowGrid(Canvas1, InRect, ShowTextBorder, Scale, Opacity, Show1, OutRect, angle);
        if (FocusShow && InFocus(*g, FocusAngle)) {
            // The marked cell is drawn a second time over its normal picture, with the ring's
            // focus fill lent to it for that one call. The default fill has alpha 0x33, so the
            // cell's own colour shows through. The own fill must be put back, or the mark would
            // stay in the cell and be saved with it.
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
    // One setter serves all the tick lengths: the caller passes the field itself, for example
    // DegLength5, and a non-finite value leaves it alone.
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
    // Ticks start on the outer circle for ShowOut and on the inner one for ShowIn. The sign of the
    // length flips with that choice, so the tip circle is moved the opposite way. Lengths are
    // scaled here, while the rectangles are used as laid out.
    const auto tipCircle = [&](double Length) { return AccFloatRect(base, out ? -Length * Scale : Length * Scale); };
    const bool halo = ShowTextBorder && TextBorder;
    // In the halo pass a tick passes on only its scaled thickness; its own colour and kind are not
    // handed to HaloStroke.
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
    // Stroke and tip circle are worked out once per kind, since the loop below asks for 720 ticks.
    // A kind without a stroke or with length 0 is switched off here, and tick() then returns
    // without drawing.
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
        // Ten is tested before five because multiples of ten also divide by five. A full turn
        // gives 36 tens, 36 fives and 288 single degrees, plus 360 half-degree ticks.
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
    // A line made without a collection can be changed freely; there is just nobody to notify.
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
    // The collection pointer is left out on purpose of the copy list: the line stays in its own
    // list and notifies that one, once, after all fields are set.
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
    // Copies the settings into the existing line, so pointers to it stay valid. A bad index throws
    // in Items before anything changes.
    Items(Index)->Assign(Value);
}

TGuideLineItem *TGuideLineItems::Add()
{
    // Lines are held by pointer, so one returned earlier stays valid when the vector grows. No
    // update is sent, as a new line starts hidden; showing it through SetShow sends one.
    FItems.push_back(std::make_unique<TGuideLineItem>(this));
    return FItems.back().get();
}

TGuideLineItem *TGuideLineItems::Insert(int Index)
{
    // An index outside 0 to Count() appends instead of throwing, unlike Items: with three lines,
    // both -1 and 9 insert at 3.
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

// ---- compass file ----

namespace {

// The numbers come from the "Type" attribute of saved cells, so they must keep their meaning. The
// caller takes ownership of the new cell, and null means an unknown kind.
TCustomCompassGrid *newCompassGrid(int Type)
{
    switch (Type) {
    case 0: return new TCompassGrid;
    case 1: return new TCompassGridDivin;
    case 2: return new TCompassGridLS;
    case 3: return new TCompassGridShape;
    default: return nullptr;
    }
}

} // namespace

void TCustomCompassLayer::LoadFromXML(const TVadXMLItem &X)
{
    // The last two arguments are the highest ordinal and the default, so a new enumerator after
    // Shape means raising the limit here too.
    LayerType = TCompassLayerType(CompassReadEnum(X, QStringLiteral("LayerType"), int(TCompassLayerType::Shape), 0));
    LayerName = X.FindProp(QStringLiteral("Name")) ? X.GetProp(QStringLiteral("Name")) : QString();
    LayerDoc = X.FindProp(QStringLiteral("LayerDoc")) ? X.GetProp(QStringLiteral("LayerDoc")) : QString();
    Size = CompassReadReal(X, QStringLiteral("Size"), 0);
    FAngleAdj = CompassReadReal(X, QStringLiteral("AngleAdj"), 0);
    CompassReadStroke(X, QStringLiteral("InStroke"), QStringLiteral("InPen"), InStroke);
    CompassReadStroke(X, QStringLiteral("OutStroke"), QStringLiteral("OutPen"), OutStroke);
    CompassReadStroke(X, QStringLiteral("LineStroke"), QStringLiteral("LinePen"), LineStroke);
    Show = CompassReadBool(X, QStringLiteral("Show"), true);
    DragShow = CompassReadBool(X, QStringLiteral("DragShow"), true);
    CanRotate = CompassReadBool(X, QStringLiteral("CanRotate"), true);
    CanDrag = CompassReadBool(X, QStringLiteral("CanDrag"), true);
    FocusShow = CompassReadBool(X, QStringLiteral("FocusShow"), false);
    CompassReadFill(X, QStringLiteral("FocusFill"), QStringLiteral("FocusBrush"), FocusFill);
    Cursor = CompassReadInt(X, QStringLiteral("Cursor"), 0);
    // Cells are appended, so those already in the ring stay in front; use ClearLayer first to
    // replace them.
    for (TVadXMLItem *e : CompassNumberedItems(X, QStringLiteral("Grid"), CompassReadCount(X, QStringLiteral("GridCount")))) {
        TCustomCompassGrid *g = newCompassGrid(CompassReadInt(*e, QStringLiteral("Type"), 0));
        if (!g)
            continue; // a kind this program does not know
        // The ring takes the cell before it is read, so the cell is freed with the ring even if
        // reading throws.
        Add(g);
        g->LoadFromXML(*e);
    }
}

void TCustomCompassLayer::SaveToXML(TVadXMLItem &X) const
{
    X.SetPropInteger(QStringLiteral("Type"), XMLType());
    X.SetPropInteger(QStringLiteral("LayerType"), int(LayerType));
    X.SetProp(QStringLiteral("Name"), LayerName);
    X.SetProp(QStringLiteral("LayerDoc"), LayerDoc);
    X.SetPropFloat(QStringLiteral("Size"), Size);
    X.SetPropFloat(QStringLiteral("AngleAdj"), FAngleAdj);
    X.SetProp(QStringLiteral("InStroke"), StrokeToStr(InStroke));
    X.SetProp(QStringLiteral("OutStroke"), StrokeToStr(OutStroke));
    X.SetProp(QStringLiteral("LineStroke"), StrokeToStr(LineStroke));
    X.SetPropBoolean(QStringLiteral("Show"), Show);
    X.SetPropBoolean(QStringLiteral("DragShow"), DragShow);
    X.SetPropBoolean(QStringLiteral("CanRotate"), CanRotate);
    X.SetPropBoolean(QStringLiteral("CanDrag"), CanDrag);
    X.SetPropBoolean(QStringLiteral("FocusShow"), FocusShow);
    X.SetProp(QStringLiteral("FocusFill"), FillToStr(FocusFill));
    X.SetPropInteger(QStringLiteral("Cursor"), Cursor);
    // The count must match the elements written below, named Grid0, Grid1 and so on, because
    // loading looks them up by that count. Cells skipped as unknown on loading are not in it.
    X.SetPropInteger(QStringLiteral("GridCount"), Count());
    for (int i = 0; i < Count(); ++i) {
        TVadXMLItem *e = X.Add();
        e->SetName(QStringLiteral("Grid") + QString::number(i));
        FGrids[size_t(i)]->SaveToXML(*e);
    }
}

void TCompassLayerDeg::LoadFromXML(const TVadXMLItem &X)
{
    TCustomCompassLayer::LoadFromXML(X);
    // A missing length becomes 0, which hides that kind of tick, while a missing stroke keeps the
    // one the ring already has.
    DegLength05 = CompassReadReal(X, QStringLiteral("DegLength05"), 0);
    DegLength1 = CompassReadReal(X, QStringLiteral("DegLength1"), 0);
    DegLength5 = CompassReadReal(X, QStringLiteral("DegLength5"), 0);
    DegLength10 = CompassReadReal(X, QStringLiteral("DegLength10"), 0);
    DegLengthAdd = CompassReadReal(X, QStringLiteral("DegLengthAdd"), 0);
    CompassReadStroke(X, QStringLiteral("Stroke05"), QStringLiteral("Pen05"), Stroke05);
    CompassReadStroke(X, QStringLiteral("Stroke1"), QStringLiteral("Pen1"), Stroke1);
    CompassReadStroke(X, QStringLiteral("Stroke5"), QStringLiteral("Pen5"), Stroke5);
    CompassReadStroke(X, QStringLiteral("Stroke10"), QStringLiteral("Pen10"), Stroke10);
    CompassReadStroke(X, QStringLiteral("StrokeAdd"), QStringLiteral("PenAdd"), StrokeAdd);
    LineAdd = X.FindProp(QStringLiteral("LineAdd")) ? X.GetProp(QStringLiteral("LineAdd")) : QString();
    ShowIO = TShowIO(CompassReadEnum(X, QStringLiteral("ShowIO"), 1, int(TShowIO::ShowIn)));
}

void TCompassLayerDeg::SaveToXML(TVadXMLItem &X) const
{
    // The base writes the "Type" through XMLType(), so a degree ring is marked as 1 without doing
    // it here.
    TCustomCompassLayer::SaveToXML(X);
    X.SetPropFloat(QStringLiteral("DegLength05"), DegLength05);
    X.SetPropFloat(QStringLiteral("DegLength1"), DegLength1);
    X.SetPropFloat(QStringLiteral("DegLength5"), DegLength5);
    X.SetPropFloat(QStringLiteral("DegLength10"), DegLength10);
    X.SetPropFloat(QStringLiteral("DegLengthAdd"), DegLengthAdd);
    X.SetProp(QStringLiteral("Stroke05"), StrokeToStr(Stroke05));
    X.SetProp(QStringLiteral("Stroke1"), StrokeToStr(Stroke1));
    X.SetProp(QStringLiteral("Stroke5"), StrokeToStr(Stroke5));
    X.SetProp(QStringLiteral("Stroke10"), StrokeToStr(Stroke10));
    X.SetProp(QStringLiteral("StrokeAdd"), StrokeToStr(StrokeAdd));
    X.SetProp(QStringLiteral("LineAdd"), LineAdd);
    X.SetPropInteger(QStringLiteral("ShowIO"), int(ShowIO));
}
