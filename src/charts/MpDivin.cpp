/*
 * Draws the divination charts and handles their taps, either as a composite of separate part
 * controls or as one control that paints the whole plum chart. The composite creates its parts,
 * hands them one shared engine pointer and places them whenever it paints; each part then paints
 * itself and takes its own taps. Drawing uses a grid over the bitmap, while tap areas use a grid
 * over the control, refreshed by each paint. On release the base class runs first, while the
 * selection still stands; after that the part clears it, steps its view if it has several, and
 * redraws.
 */
#include "charts/MpDivin.h"

#include "calendar/Date.h"
#include "charts/MpBg.h"
#include "charts/MpShow.h"
#include "charts/MpShowDivin.h"
#include "core/Soft.h"
#include "engines/divin/FateDivin.h"
#include "foundation/Consts.h"
#include "ui/Canvas.h"

#include <QtGui/QMouseEvent>

namespace mpdivinctl {

// Opaque ARGB backgrounds, one for each view of the two lower blocks, so a switched view can be
// told by its colour.
constexpr TAlphaColor Seashell = 0xFFFFF5EE;
constexpr TAlphaColor LavenderBlush = 0xFFFFF0F5;
constexpr TAlphaColor Azure = 0xFFF0FFFF;
constexpr TAlphaColor Honeydew = 0xFFF0FFF0;

void place(QWidget *Part, const QRectF &R)
{
    // Bounds are rounded to whole pixels, for example 120.6 to 121. The composite calls this on
    // every paint, so a part whose rounded bounds are unchanged is left alone.
    const QRect r = R.toRect();
    if (Part->geometry() != r)
        Part->setGeometry(r);
}

// Fits only classes built from a parent and the root object. The root is looked up at creation
// time, and a null root yields a null control.
template <class T> void reg(const char *Name)
{
    RegisterVadClass(QString::fromLatin1(Name), [](QWidget *Parent) -> TVadControl * {
        return DidIriz1 ? new T(Parent, DidIriz1) : nullptr;
    });
}

} // namespace mpdivinctl



// ---- bases ----

TVadMpDivinTouch::TVadMpDivinTouch(QWidget *AOwner, TDidIriz *DidIriz2) : TVadTouchPaint(AOwner), DidIriz_(DidIriz2)
{
}

void TVadMpDivinBand::ShowSel(float X, float Y)
{
    // A press outside the band leaves SelTag at -1, so the next call hides the rectangle. Before
    // the first paint SelRect is empty and contains no point.
    if (SelRect.contains(QPointF(X, Y)))
        SelTag = 0;
    ShowSelRectangle();
}

void TVadMpDivinBand::ShowSelRectangle()
{
    if (SelTag < 0) {
        SelRectangle.Visible = false;
    } else {
        SelRectangle.Bounds = SelRect;
        SelRectangle.Visible = true;
    }
    update();
}

void TVadMpDivinBand::mouseReleaseEvent(QMouseEvent *e)
{
    if (!SelRectangle.Visible) {
        TVadMpDivinTouch::mouseReleaseEvent(e);
        // A press that left the control keeps no selection for the next one.
        SelTag = -1;
        return;
    }
    TVadMpDivinTouch::mouseReleaseEvent(e); // reports the tap
    SelTag = -1;
    SelRectangle.Visible = false;
    ShowUpdate();
}

// ---- date and names ----

TVadMpDivinFG::TVadMpDivinFG(QWidget *AOwner, TDidIriz *DidIriz2) : TVadMpDivinBand(AOwner, DidIriz2) {}

void TVadMpDivinFG::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    TVadMpDivinBand::PaintCanvas(Sender, Canvas1, ARect);
    if (!VadDivin_)
        return;
    const TTextGrid P = TTextGrid::Create(QRectF(rect()), 1, 15, 0.5f);
    const TTextGrid Q = TTextGrid::Create(ARect, 1, 15);
    // Only the pillars, the top 3 of 15 rows, take taps; the 12 rows of names below do not.
    SelRect = P.ToRect(0, 0, 1, 3);
    // Without a record or a date the pillars are skipped, but the names are still drawn.
    if (const TCustomMyDivin *rec = DivinRec(*VadDivin_); rec && rec->DivinDate)
        MpShowDivinFG4s(*DidIriz_, Canvas1, Q.ToRect(0, 0, 1, 3), *rec->DivinDate);
    MpShowDivins(*DidIriz_, Canvas1, Q.ToRect(0, 3, 1, 12), *VadDivin_);
}

// ---- lower blocks ----

TVadMpDivinTwoView::TVadMpDivinTwoView(QWidget *AOwner, TDidIriz *DidIriz2, const std::array<TView, 2> &Views)
    : TVadMpDivinTouch(AOwner, DidIriz2), FViews(Views)
{
    FBackgroundColor = Views[0].Back;
}

void TVadMpDivinTwoView::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    // Any ShowType other than 0 picks the second view, so the index cannot leave the array.
    const TView &v = FViews[ShowType == 0 ? 0 : 1];
    // The colour has to be set before the base paint so that it applies to this same pass.
    // ShowType may have changed since the constructor took the first view's colour.
    if (VadDivin_)
        FBackgroundColor = v.Back;
    TVadMpDivinTouch::PaintCanvas(Sender, Canvas1, ARect);
    if (VadDivin_)
        v.Paint(*DidIriz_, Canvas1, ARect, *VadDivin_);
}

void TVadMpDivinTwoView::mouseReleaseEvent(QMouseEvent *e)
{
    TVadMpDivinTouch::mouseReleaseEvent(e);
    if (!SelRectangle.Visible)
        return;
    // Reached only if the rectangle is still visible after the base handler; the view then flips,
    // 0 to 1 and 1 to 0.
    SelRectangle.Visible = false;
    ShowType = (ShowType + 1) % 2;
    ShowUpdate();
}

// The order of the views matters: the composite sets ShowType to 1 to start a plum chart on
// MpShowPlum.
TVadMpDivinFive::TVadMpDivinFive(QWidget *AOwner, TDidIriz *DidIriz2)
    : TVadMpDivinTwoView(AOwner, DidIriz2,
                         {{{mpdivinctl::Seashell, MpShowDivinFive}, {mpdivinctl::LavenderBlush, MpShowPlum}}})
{
}

// Press and release carry the same test, so a block with another engine handles neither half of a
// tap and stays on its current view.
void TVadMpDivinFive::mousePressEvent(QMouseEvent *e)
{
    if (IsPlumDivin(VadDivin_))
        TVadMpDivinTwoView::mousePressEvent(e);
}

void TVadMpDivinFive::mouseReleaseEvent(QMouseEvent *e)
{
    if (IsPlumDivin(VadDivin_))
        TVadMpDivinTwoView::mouseReleaseEvent(e);
}

TVadMpDivinGod::TVadMpDivinGod(QWidget *AOwner, TDidIriz *DidIriz2)
    : TVadMpDivinTwoView(AOwner, DidIriz2,
                         {{{mpdivinctl::Azure, MpShowDivinGod}, {mpdivinctl::Honeydew, MpShowDivinSeason}}})
{
}

// ---- six-line table ----

TVadMpDivinMain::TVadMpDivinMain(QWidget *AOwner, TDidIriz *DidIriz2) : TVadMpDivinTouch(AOwner, DidIriz2) {}

void TVadMpDivinMain::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    TVadMpDivinTouch::PaintCanvas(Sender, Canvas1, ARect);
    // Kept for ShowSel, which needs the cells in control units, while the table itself is drawn in
    // ARect.
    TextGrid = TTextGrid::Create(QRectF(rect()), 13, 14);
    if (VadDivin_)
        MpShowDivinMain(*DidIriz_, Canvas1, ARect, *VadDivin_, FAsmDivinShowType, FChgDivinShowType,
                        FFstDivinShowType);
}

void TVadMpDivinMain::ShowSel(float X, float Y)
{
    struct Band { float x, w; int tag; };
    // Start column, width and tag. The bands cover columns 5 to 13 without gaps, and columns 0 to
    // 5 take no tap. A press at column 7.5 falls into the band from 7 to 10 and gives tag 2. On a
    // shared edge the earlier band wins.
    static constexpr Band bands[] = {{5, 2, 1}, {7, 3, 2}, {10, 3, 3}};
    SelRectTag = 0;
    const QPointF pt(X, Y);
    for (const Band &b : bands) {
        const QRectF r = TextGrid.ToRect(b.x, 0, b.w, 14);
        if (r.contains(pt)) {
            SelRectTag = b.tag;
            SelRect1 = r;
            break;
        }
    }
    ShowSelRectangle();
}

void TVadMpDivinMain::ShowSelRectangle()
{
    if (SelRectTag <= 0) {
        SelRectangle.Visible = false;
    } else {
        SelRectangle.Bounds = SelRect1;
        SelRectangle.Visible = true;
    }
    update();
}

void TVadMpDivinMain::mouseReleaseEvent(QMouseEvent *e)
{
    TVadMpDivinTouch::mouseReleaseEvent(e);
    if (!SelRectangle.Visible)
        return;
    // The tag chosen at the press decides which counter steps. The main band has five annotation
    // types, so 4 wraps to 0; the other two toggle between 0 and 1. The fields are changed
    // directly, with one redraw at the end for all cases.
    switch (SelRectTag) {
    case 1: FAsmDivinShowType = (FAsmDivinShowType + 1) % 5; break;
    case 2: FChgDivinShowType = (FChgDivinShowType + 1) % 2; break;
    case 3: FFstDivinShowType = (FFstDivinShowType + 1) % 2; break;
    default: break;
    }
    SelRectTag = 0;
    SelRectangle.Visible = false;
    ShowUpdate();
}

// Taps keep this value within 0 to 4, but a value set here is stored unchecked and goes to
// MpShowDivinMain as it is. Setting the current value again causes no redraw. The two setters
// below work the same way, with taps giving 0 or 1.
void TVadMpDivinMain::SetAsmDivinShowType(int Value)
{
    if (Value == FAsmDivinShowType)
        return;
    FAsmDivinShowType = Value;
    ShowUpdate();
}

void TVadMpDivinMain::SetChgDivinShowType(int Value)
{
    if (Value == FChgDivinShowType)
        return;
    FChgDivinShowType = Value;
    ShowUpdate();
}

void TVadMpDivinMain::SetFstDivinShowType(int Value)
{
    if (Value == FFstDivinShowType)
        return;
    FFstDivinShowType = Value;
    ShowUpdate();
}

// ---- composite ----

TVadMpDivin::TVadMpDivin(QWidget *AOwner, TDidIriz *DidIriz2, TCustomVadDivin *VadDivin1)
    : TVadMpDivinTouch(AOwner, DidIriz2)
{
    // VadMpDivinMain must stay the last part created, because SetUseBitmap takes it as the sign
    // that all five exist.
    VadMpBgFGs = new TVadMpBgFGs(this, DidIriz2);
    VadMpDivinFG = new TVadMpDivinFG(this, DidIriz2);
    VadMpDivinFive = new TVadMpDivinFive(this, DidIriz2);
    VadMpDivinGod = new TVadMpDivinGod(this, DidIriz2);
    VadMpDivinMain = new TVadMpDivinMain(this, DidIriz2);
    // The four divination parts share one engine pointer; VadMpBgFGs gets none, as it shows the
    // person's pillars from the root object.
    VadMpDivinMain->VadDivin_ = VadDivin1;
    VadMpDivinFive->VadDivin_ = VadDivin1;
    VadMpDivinGod->VadDivin_ = VadDivin1;
    VadMpDivinFG->VadDivin_ = VadDivin1;
    if (IsPlumDivin(VadDivin1))
        VadMpDivinFive->ShowType = 1;
    // Matches FShowBg, which starts false; PaintCanvas sets the visibility from then on.
    VadMpBgFGs->setVisible(false);
}

void TVadMpDivin::ShowUpdate()
{
    TVadMpDivinTouch::ShowUpdate();
    for (TVadCustomPaint *p : std::initializer_list<TVadCustomPaint *>{VadMpBgFGs, VadMpDivinFG, VadMpDivinFive,
                                                                        VadMpDivinGod, VadMpDivinMain})
        if (!p->isHidden())
            p->ShowUpdate();
}

void TVadMpDivin::SetUseBitmap(bool Value)
{
    TVadMpDivinTouch::SetUseBitmap(Value);
    // Does nothing for the parts until the constructor has created them all.
    if (!VadMpDivinMain)
        return;
    for (TVadCustomPaint *p : std::initializer_list<TVadCustomPaint *>{VadMpBgFGs, VadMpDivinFG, VadMpDivinFive,
                                                                        VadMpDivinGod, VadMpDivinMain})
        p->SetUseBitmap(Value);
}

void TVadMpDivin::SetShowBg(bool Value)
{
    if (Value == FShowBg)
        return;
    FShowBg = Value;
    // Only the flag changes here; the new arrangement is made by PaintCanvas.
    ShowUpdate();
}

void TVadMpDivin::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    TVadMpDivinTouch::PaintCanvas(Sender, Canvas1, ARect);
    // Columns add up to 17 in each row of parts: 14 + 3 above, and below either 7 + 6 + 4 with the
    // person's pillars or 8.5 + 8.5 without. The heights are 14 + 6 = 20.
    const TTextGrid L = TTextGrid::Create(QRectF(rect()), 17, 20, 0.5f);
    mpdivinctl::place(VadMpDivinMain, L.ToRect(0, 0, 14, 14));
    mpdivinctl::place(VadMpDivinFG, L.ToRect(14, 0, 3, 14));
    if (FShowBg) {
        mpdivinctl::place(VadMpDivinFive, L.ToRect(0, 14, 7, 6));
        mpdivinctl::place(VadMpDivinGod, L.ToRect(7, 14, 6, 6));
    } else {
        mpdivinctl::place(VadMpDivinFive, L.ToRect(0, 14, 8.5f, 6));
        mpdivinctl::place(VadMpDivinGod, L.ToRect(8.5f, 14, 8.5f, 6));
    }
    // Placed even while hidden, so the pillars are already in position when the next line shows
    // them.
    mpdivinctl::place(VadMpBgFGs, L.ToRect(13, 14, 4, 6));
    VadMpBgFGs->setVisible(FShowBg);
    TTextGrid::Create(ARect, 17, 20, 0.5f).DrawBorder(Canvas1, 3, 0);
}

// ---- plum chart ----

TVadMpPlum::TVadMpPlum(QWidget *AOwner, TDidIriz *DidIriz2) : TVadMpDivinBand(AOwner, DidIriz2) {}

void TVadMpPlum::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    TVadMpDivinBand::PaintCanvas(Sender, Canvas1, ARect);
    if (!DidIriz_ || !DidIriz_->VadPlum)
        return;
    const TVadPlum &V = *DidIriz_->VadPlum;
    const TTextGrid P = TTextGrid::Create(QRectF(rect()), 18, 20, 0.5f);
    const TTextGrid Q = TTextGrid::Create(ARect, 18, 20);
    // The tap band spans all 18 columns, so it takes in the pillars at the right as well as the
    // date or mark. Header, cards and lower blocks fill the height: 4.5 + 9.5 + 6 = 20 rows.
    SelRect = P.ToRect(0, 0, 18, 4.5f);
    const TMyPlum &R = *V.MyPlum;
    const TVadDate &D = *R.DivinDate;
    if (R.UseFG) {
        Canvas1.Font.Style = {};
        Canvas1.Fill.Color = MpColor::Purple;
        Q.DrawText(Canvas1, 4, 0, 10, 4.5f, MpDivinMiscStr[28], 0.9f);
        // The mark is drawn on the picture's own grid (the tap grid is in control units).
        ShowMarkPicture(Canvas1, Q.ToRect(0, 0, 4, 4.5f), MpMark(*DidIriz_));
        Canvas1.Stroke.Color = MpColor::Grey;
        Canvas1.Stroke.Thickness = RetinaScale;
        Canvas1.DrawRect(QRectF(Q.ToPoint(0, 0), Q.ToPoint(14, 4.5f)), 0, 0, 1);
    } else {
        MpShowDate(*DidIriz_, false, Canvas1, Q.ToRect(0, 0, 14, 4.5f), D, true, false);
    }
    MpShowCalendarFG(*DidIriz_, Canvas1, Q.ToRect(14, 0, 4, 4.5f), D.P4, false);
    MpShowDivin64Doc(Canvas1, Q.ToRect(0, 14, 12, 6), V);
    MpShowPlum(*DidIriz_, Canvas1, Q.ToRect(12, 14, 6, 6), V);
    // Three cards of 6 columns each. Their order from left to right is entries 2, 4 and 1 of
    // Div64, not the array's own order, and the captions run from 2 down to 0.
    MpShowDivin64(Canvas1, Q.ToRect(0, 4.5f, 6, 9.5f), V.Div64[2], MpDivinMiscStr[2], MpColor::Purple);
    MpShowDivin64(Canvas1, Q.ToRect(6, 4.5f, 6, 9.5f), V.Div64[4], MpDivinMiscStr[1], MpColor::Brown);
    MpShowDivin64(Canvas1, Q.ToRect(12, 4.5f, 6, 9.5f), V.Div64[1], MpDivinMiscStr[0], MpColor::Blue);
}

// ---- registration ----

void RegisterMpDivinClasses()
{
    mpdivinctl::reg<TVadMpDivinFG>("TVadMpDivinFG");
    mpdivinctl::reg<TVadMpDivinFive>("TVadMpDivinFive");
    mpdivinctl::reg<TVadMpDivinGod>("TVadMpDivinGod");
    mpdivinctl::reg<TVadMpDivinMain>("TVadMpDivinMain");
    // Registered by hand because the constructor also needs an engine. The chart keeps only a raw
    // pointer to it, so the root's VadDivin must stay alive as long as the chart does.
    RegisterVadClass(QStringLiteral("TVadMpDivin"), [](QWidget *Parent) -> TVadControl * {
        return DidIriz1 ? new TVadMpDivin(Parent, DidIriz1, DidIriz1->VadDivin.get()) : nullptr;
    });
    mpdivinctl::reg<TVadMpPlum>("TVadMpPlum");
}
