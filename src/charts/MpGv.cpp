/*
 * Paints a ring of twelve palaces around a centre block and lets taps choose what the centre
 * shows. PaintCanvas derives a font scale from the palace size, lays out the ring once for drawing
 * and once for taps, fills GonTextBox with the palaces, then draws the centre and the overlays.
 * The overlays use rectangles and text boxes set earlier in the same paint, so the order of steps
 * matters. On release, a hit test gives SelTag, TapRules turns it into CenterGon, and the next
 * paint picks the centre from that. SetMainShow and SetFlowShow supply the level switches.
 */
#include "charts/MpGv.h"

#include "calendar/Date.h"
#include "charts/GvFlowPanel.h"
#include "charts/MpShow.h"
#include "charts/MpShowBgBlocks.h"
#include "charts/MpShowFG.h"
#include "charts/MpShowName.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FuncMath.h"
#include "foundation/Lang.h"
#include "ui/Canvas.h"
#include "ui/FuncSys.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QWidget>
#include <algorithm>

namespace {

using namespace MpColor;

constexpr TAlphaColor mgYellow = 0xFFFFFF00;
constexpr TAlphaColor mgLavenderBlush = 0xFFFFF0F5;

// Gives the scale at which Count lines or columns of 22.6 units each fill Size: 226 pixels for 10
// lines gives 1.0, 113 pixels gives 0.5. A count of zero or less falls back to 1.0 instead of
// dividing by zero.
float mgAccFontScale(double Size, int Count)
{
    return Count > 0 ? float(Size / (22.6 * Count)) : 1.0f;
}

bool mgisSelfKind(TGvMpC4Type T)
{
    return T == TGvMpC4Type::SelfGonIn || T == TGvMpC4Type::SelfGonInLine;
}

// Turns the orientation into the index of the GvGrid arrays, which hold the Horz value first.
int mgvh(TShowVH V)
{
    return V == TShowVH::Horz ? 0 : 1;
}

// Draws an overlay arrow of colour Color1 with line thickness 3 x S.
void mgoverlayArrow(Canvas &Canvas1, const QPointF &From, const QPointF &To, TAlphaColor Color1, float S)
{
    const float arrowSize = 1.5f * 21 * S;
    // A copy of the canvas stroke is changed, so the canvas keeps its own colour and thickness
    // while fields not set here carry over to the arrow.
    TVadStroke stroke = Canvas1.Stroke;
    stroke.Color = Color1;
    stroke.Thickness = 3 * S;
    stroke.Kind = bkSolid;
    const TVadBrush fill{bkSolid, Color1};
    DrawArrow(Canvas1, From, To, arrowSize, arrowSize / 2, true, 0.5f, &fill, stroke);
}

// Restores the text boxes' overflow table when the paint ends.
struct mgNextShowPosGuard {
    // Copied when the guard is created; the destructor puts it back on every way out of the paint,
    // early returns included.
    std::array<TShowPosition, TTextBox::PosCountAll> saved = NextShowPos;
    ~mgNextShowPosGuard() { NextShowPos = saved; }
};

} // namespace

TVadMpGv::TVadMpGv(QWidget *AOwner, TDidIriz *DidIriz2) : TVadTouchPaint(AOwner), DidIriz_(DidIriz2)
{
    // GvFlowFrame stays null without an engine or a panel, so each later use tests it first.
    if (DidIriz_)
        GvFlowFrame = CreateGvFlowPanel(*DidIriz_);
    if (GvFlowFrame) {
        GvFlowFrame->OnChanged = [this] { OnShowUpdate(); };
        if (QWidget *w = GvFlowFrame->Widget()) {
            // The panel's widget becomes a child of this control, so its geometry is in control
            // units. It stays hidden until ShowCenter places it.
            w->setParent(this);
            w->hide();
        }
    }
    SetMainShow();
}

TVadMpGv::~TVadMpGv()
{
    DidIriz_ = nullptr;
    // The panel is deleted here, while this object is still whole, because its OnChanged handler
    // captures this.
    delete GvFlowFrame;
    GvFlowFrame = nullptr;
}

void TVadMpGv::ShowUpdate()
{
    FirstShow = true;
    TVadTouchPaint::ShowUpdate();
}

void TVadMpGv::OnShowUpdate()
{
    // The switches must be reloaded before the redraw, since the paint takes its line counts and
    // its overlays from them.
    SetFlowShow();
    ShowUpdate();
}

void TVadMpGv::SetMainShow()
{
    // C4ShowAll counts the text rows reserved for transformation marks and feeds the font scale.
    // Here only level 0 is on, so it is 1, or 2 for the self kinds, which add one row per active
    // C4SectShow level.
    C4ShowAll = 1;
    GvMpType = TGvMpType::Main;
    GvMpC4Type = DidIriz_ ? DidIriz_->VadFate->VadFateOp->GvMpC4TypeSrc : TGvMpC4Type::None;
    for (TGvLevelSwitch *a : {&C4Show, &C4SectShow, &StemShow, &GonShow, &BorshyhStarShow, &JCStarShow, &SCStarShow,
                              &FlowStarShow, &MiscStarShow}) {
        a->fill(false);
        (*a)[0] = true;
    }
    if (mgisSelfKind(GvMpC4Type))
        for (bool on : C4SectShow)
            C4ShowAll += on ? 1 : 0;
}

void TVadMpGv::SetFlowShow()
{
    // Without an engine the switches keep the values SetMainShow gave them.
    if (!DidIriz_)
        return;
    const TVadFateOp &Op = *DidIriz_->VadFate->VadFateOp;
    C4ShowAll = 0;
    GvMpType = Op.GvMpTypeSrc;
    GvMpC4Type = Op.GvMpC4TypeSrc;
    C4Show = Op.C4ShowSrc;
    C4SectShow = Op.C4SectShowSrc;
    StemShow = Op.StemShowSrc;
    GonShow = Op.GonShowSrc;
    BorshyhStarShow = Op.BorshyhStarShowSrc;
    JCStarShow = Op.JCStarShowSrc;
    SCStarShow = Op.SCStarShowSrc;
    FlowStarShow = Op.FlowStarShowSrc;
    MiscStarShow = Op.MiscStarShowSrc;
    // Recounts the rows from the copied switches: three levels on in C4Show and one in C4SectShow
    // give 4 for a self kind, but 3 for other kinds, which ignore C4SectShow here.
    for (int k = 0; k < GvMpTypeCount; ++k) {
        C4ShowAll += C4Show[k] ? 1 : 0;
        if (mgisSelfKind(GvMpC4Type))
            C4ShowAll += C4SectShow[k] ? 1 : 0;
    }
}

int TVadMpGv::NowMas() const
{
    // While the flow panel holds the centre, the selected palace stands in for the engine's own
    // one, so tint and lines start from it.
    if (CenterGon == -999 && SelTag >= 0 && SelTag < 12)
        return SelTag;
    return DidIriz_ ? DidIriz_->VadFate->Main[int(GvMpType)] : 0;
}

void TVadMpGv::ShowSel(float X, float Y)
{
    // The first rectangle that contains the point wins, and a miss leaves SelTag as it was. An
    // empty rectangle contains no point, so clearing an entry of SelGonRect switches that target
    // off.
    for (int i = 0; i < 14; ++i)
        if (SelGonRect[i].contains(QPointF(X, Y))) {
            SelTag = i;
            break;
        }
    ShowSelRectangle();
}

void TVadMpGv::ShowSelRectangle()
{
    if (SelTag < 0 || SelTag > 13) {
        SelRectangle.Visible = false;
    } else {
        SelRectangle.Bounds = SelGonRect[SelTag];
        SelRectangle.Visible = true;
    }
    TVadTouchPaint::ShowSelRectangle();
}

bool TVadMpGv::ShowFullFor(int ShowFullOp, double Inch)
{
    // With option 2, a 6.5 inch screen gives false and a 7 inch one true; 1 ignores the size, and
    // zero or less is off.
    return ShowFullOp == 1 || (ShowFullOp >= 2 && Inch >= 7);
}

QPointF TVadMpGv::AccBestRect(int g, const QRectF &R, bool IsStart, int Count, float ArrowSize)
{
    // Half an arrow size per arrow already there: Count 2 with ArrowSize 30 shifts by 30.
    const double s = Count * ArrowSize * 0.5;
    double x, y;
    // Palaces 9 to 11 and 0 form the right column and 3 to 6 the left one, so the inner edge is
    // the left or right side respectively. Palaces 0 to 3 are the bottom row and 6 to 9 the top
    // row, handled the same way for y. A palace between corners takes the middle of its inner edge
    // plus the shift.
    if (g == 0 || g >= 9)
        x = R.left();
    else if (g >= 3 && g <= 6)
        x = R.right();
    else
        x = R.center().x() + s;
    if (g <= 3)
        y = R.top();
    else if (g >= 6 && g <= 9)
        y = R.bottom();
    else
        y = R.center().y() + s;
    // Corners have no middle to shift from, so a start moves vertically and an end horizontally.
    // At palace 0 with s = 30, a start goes 30 up and an end 30 to the left, which keeps leaving
    // and arriving arrows apart.
    if (IsStart) {
        if (g == 0 || g == 3)
            y -= s;
        else if (g == 6 || g == 9)
            y += s;
    } else {
        if (g == 0 || g == 9)
            x -= s;
        else if (g == 3 || g == 6)
            x += s;
    }
    return {x, y};
}

void TVadMpGv::HidePanel()
{
    if (GvFlowFrame && GvFlowFrame->Widget())
        GvFlowFrame->Widget()->hide();
}

void TVadMpGv::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    if (!DidIriz_)
        return;
    // Painting only reads the engine: a search may be running it on a worker.
    const TVadFate &F = *DidIriz_->VadFate;
    const TVadFateOp &Op = *F.VadFateOp;
    // Must exist before NextShowPos is changed further down, or the altered table would stay in
    // force for other text boxes.
    mgNextShowPosGuard guard;

    // Each render starts from a blank picture, so everything is laid out again.
    FirstShow = true;
    TVadTouchPaint::PaintCanvas(Sender, Canvas1, ARect);
    if (F.MyData->HourGood) {
        MpShowMsg(Canvas1, ARect, 25 * RetinaScale, Translate(QStringLiteral("GvHourGood")), Red);
        // No ring is drawn in this case, so the tap rectangles of an earlier paint are emptied and
        // taps hit nothing.
        SelGonRect.fill(QRectF());
        HidePanel();
        return;
    }

    // A 1600 pixel wide bitmap for an 800 unit wide control gives 2. Distances in pixels are
    // divided by this to get tap distances.
    paintScale_ = width() > 0 ? ARect.width() / width() : RetinaScale;
    SrcShowRect = ARect;
    ShowVH = ARect.width() > ARect.height() ? TShowVH::Horz : TShowVH::Vert;
    ShowFull = ShowFullFor(Op.ShowFull, ScreenInch());

    // This first layout only supplies the palace size for the font scale. The ring is laid out
    // again below, because its margin depends on that scale.
    const auto first = AccGvGonRect(ARect, 1, 1);
    const double w = first[0].width(), h = first[0].height();
    // Rows a palace needs: five fixed ones, the transformation rows, one for ProSymbol if set, and
    // one more when marks appear in the full view. With C4ShowAll 1, ProSymbol set and the full
    // view on, that is 8; with the full view off it is 7, and vAll drops to 6.
    const int vAllFull = 5 + C4ShowAll + (Op.ProSymbol.isEmpty() ? 0 : 1) + (C4ShowAll > 0 && ShowFull ? 1 : 0);
    const int vAll = ShowFull ? vAllFull : vAllFull - 1;
    // Wide charts must fit both the rows and 8 columns. In tall charts the full view is limited by
    // 8 columns alone, the short view by its rows and 5 columns.
    if (ShowVH == TShowVH::Horz)
        EasyFontScale = std::min(mgAccFontScale(h, vAll), mgAccFontScale(w, 8));
    else if (ShowFull)
        EasyFontScale = mgAccFontScale(w, 8);
    else
        EasyFontScale = std::min(mgAccFontScale(h, vAll), mgAccFontScale(w, 5));

    const bool c4Marks = Op.Change4Symbol.size() >= 4;
    QRectF drawRect = ARect;
    QRectF selRect = QRectF(rect());
    // OutIn marks are written outside the ring, so the ring shrinks by one text height on each
    // side. At font scale 1 and paintScale_ 2 that is 21 pixels for drawing and 10.5 units for
    // taps.
    if (c4Marks && GvMpC4Type == TGvMpC4Type::OutIn) {
        const double m = 21 * EasyFontScale;
        drawRect.adjust(m, m, -m, -m);
        selRect.adjust(m / paintScale_, m / paintScale_, -m / paintScale_, -m / paintScale_);
    }
    Show34Rect = Show12Box(Canvas1, drawRect, Black, Grey, 1, 1, 0);
    const auto drawGon = AccGvGonRect(drawRect, 1, 1);
    const auto selGon = AccGvGonRect(selRect, 1, 1);
    // Entries 0 to 11 are the palaces and 12 is the centre. Entry 13 has no place in the ring;
    // ShowCenter may give it the date block as a tap target.
    for (int i = 0; i < 13; ++i) {
        ShowGonRect[i] = drawGon[i];
        SelGonRect[i] = selGon[i];
    }
    ShowGonRect[13] = SelGonRect[13] = QRectF();

    if (Op.ShowGonColorMode) {
        const int m = NowMas();
        // For m = 3 this tints palaces 3, 11, 7 and 9. It is filled before the palaces are drawn
        // so that their text stays on top.
        const int gons[4] = {m, (m + 8) % 12, (m + 4) % 12, (m + 6) % 12};
        for (int i = 0; i < 4; ++i) {
            // Keeps an index outside the ring from reaching ShowGonRect.
            if (gons[i] < 0 || gons[i] > 11)
                continue;
            Canvas1.Fill = TVadBrush{bkSolid, Gon34Color[i]};
            Canvas1.FillRect(ShowGonRect[gons[i]], 0, 0, 1);
        }
    }

    // The centre content gets its own rectangle, inset when marks are to be written along the
    // inside of the centre. ShowGonRect[12] keeps the full area, which ShowGvC4_CenterGon uses to
    // place those marks.
    ShowGonRect12 = ShowGonRect[12];
    SelGonRect12 = SelGonRect[12];
    if (Op.ShowBoxC4Center && Op.Change4Symbol.size() > 3 &&
        (GvMpC4Type == TGvMpC4Type::OutIn || GvMpC4Type == TGvMpC4Type::SelfGonIn)) {
        const double m = 21 * EasyFontScale;
        ShowGonRect12.adjust(m, m, -m, -m);
        SelGonRect12.adjust(m / paintScale_, m / paintScale_, -m / paintScale_, -m / paintScale_);
    }
    // A magnified palace is always drawn in full, so its scale uses vAllFull even when the ring
    // shows the short view.
    FullFontScale = ShowVH == TShowVH::Vert ? mgAccFontScale(ShowGonRect12.width(), 8)
                                            : mgAccFontScale(ShowGonRect12.height(), vAllFull);

    // In the short view the RightTop area gets no overflow target; the full view sends its
    // overflow to RightCenter.
    NextShowPos[int(TShowPosition::RightTop)] = ShowFull ? TShowPosition::RightCenter : TShowPosition::None;
    for (int i = 0; i < 12; ++i)
        MpShowGvGon(*DidIriz_, Canvas1, i, ShowGonRect[i], GonTextBox[i], C4Show, C4SectShow, FlowStarShow, ShowFull,
                    GvMpType, EasyFontScale, GvMpFlow);
    // Has to follow the palace loop, because it finds stems and stars by tag in the text boxes
    // just filled.
    ShowAddGv(Canvas1);

    // The centre is drawn in full whatever the ring does, so the overflow target is set again.
    NextShowPos[int(TShowPosition::RightTop)] = TShowPosition::RightCenter;
    int m = NowMas();
    if (CenterGon >= 0 && CenterGon < 12) {
        // The direction lines drawn at the end start from the magnified palace, while the tint
        // above has already used NowMas.
        m = CenterGon;
        MpShowGvGon(*DidIriz_, Canvas1, CenterGon, ShowGonRect12, GonTextBox[13], C4Show, C4SectShow, FlowStarShow,
                    true, GvMpType, FullFontScale, GvMpFlow);
        if (GvMpFlow)
            HidePanel();
        // The whole centre becomes one target, so a tap on it reaches the rule for 12 in TapRules.
        SelGonRect[12] = SelGonRect12;
        SelGonRect[13] = QRectF();
    } else {
        ShowCenter(Canvas1, ShowGonRect12, SelGonRect12);
    }

    // The marks index the symbols 0 to 3, so with fewer than four symbols none are drawn.
    if (Op.Change4Symbol.size() > 3) {
        if (Op.ShowBoxC4Center && GvMpC4Type != TGvMpC4Type::None) {
            Canvas1.Stroke.Color = Grey;
            Canvas1.Stroke.Thickness = 1 * RetinaScale;
            Canvas1.Stroke.Kind = bkSolid;
            Canvas1.DrawRect(ShowGonRect12, 0, 0, 1);
            ShowGvC4_CenterGon(Canvas1);
        }
        if (GvMpC4Type == TGvMpC4Type::OutIn)
            ShowGvC4_OutIn(Canvas1);
    }
    Show34Line(Canvas1, Show34Rect, m, Op.Show34Mode, Red, 3, 1, 0.3f);
    FirstShow = false;
}

void TVadMpGv::ShowCenter(Canvas &Canvas1, const QRectF &ShowRect1, const QRectF &SelRect1)
{
    const TVadFate &F = *DidIriz_->VadFate;
    const TVadFateOp &Op = *F.VadFateOp;
    const TMyData &My = *F.MyData;
    const bool birHide = DidIriz_->SysOp->BirHide != 0;
    const int o = mgvh(ShowVH);
    // Cleared first because the flow panel layout below has no separate date target and would
    // otherwise keep an old one.
    SelGonRect[13] = QRectF();

    if (GvMp3in1 || GvBg5) {
        const QString hint = F.GvMpHint(GvMpType);
        // A hint adds one row at the bottom, for example 14 to 15 in the wide layout, so the
        // blocks above keep their grid positions.
        const int X = GvGridX_3In1[o], Y = GvGridY_3In1[o] + (hint.isEmpty() ? 0 : 1);
        const TTextGrid g = TTextGrid::Create(ShowRect1, X, Y);
        const TTextGrid s = TTextGrid::Create(SelRect1, X, Y);
        const bool horz = ShowVH == TShowVH::Horz;
        if (GvBg5) {
            MpShowBgFG5(*DidIriz_, Canvas1, horz ? g.ToRect(11, 3, 16, 11) : g.ToRect(0, 3, 18, 12));
            MpShowBg5Misc(*DidIriz_, Canvas1, horz ? g.ToRect(0, 3, 11, 4) : g.ToRect(0, 18, 11, 4));
            MpShowBg5Five(*DidIriz_, Canvas1, horz ? g.ToRect(0, 7, 11, 3) : g.ToRect(11, 18, 7, 4));
            if (ShowFull)
                MpShowBgBigs(*DidIriz_, Canvas1, horz ? g.ToRect(0, 10, 11, 4) : g.ToRect(0, 15, 18, 3), true, true);
        } else {
            MpShowBgFG4(*DidIriz_, Canvas1, horz ? g.ToRect(15, 3, 12, 8) : g.ToRect(6, 3, 12, 8));
            if (ShowFull)
                MpShowBgBigs(*DidIriz_, Canvas1, horz ? g.ToRect(15, 11, 12, 3) : g.ToRect(6, 11, 12, 3), false,
                             true);
            ShowNameLayout3In1(*DidIriz_, Canvas1, horz ? g.ToRect(5, 3, 10, 11) : g.ToRect(6, 14, 12, 8));
            MpShowBgMiscGrid(*DidIriz_, Canvas1, horz ? g.ToRect(0, 0, 5, 4) : g.ToRect(0, 3, 6, 7));
            MpShowBgSUS(*DidIriz_, Canvas1, horz ? g.ToRect(0, 4, 5, 3) : g.ToRect(0, 10, 6, 3), mgLavenderBlush);
            MpShowBgWon(*DidIriz_, Canvas1, horz ? g.ToRect(0, 7, 5, 3) : g.ToRect(0, 13, 6, 3));
            MpShowGvMiscGrid(*DidIriz_, Canvas1, horz ? g.ToRect(0, 10, 5, 4) : g.ToRect(0, 16, 6, 6));
        }
        // In the wide four-pillar layout the five left columns are filled from row 0, so the date
        // block starts at column 5. Elsewhere it spans the full width.
        const int r = GvMp3in1 && !GvBg5 && horz ? 5 : 0;
        if (!hint.isEmpty()) {
            if (Op.ShowGvHint == 1) {
                g.FillRect(Canvas1, 0, GvGridY_3In1[o], X, 1, Red, 0);
                Canvas1.Fill.Color = mgYellow;
            } else if (Op.ShowGvHint == 2) {
                Canvas1.Fill.Color = Red;
            }
            g.DrawText(Canvas1, 0, GvGridY_3In1[o], X, 1, hint, -1);
        }
        if (My.UseFG)
            MpShowDateMyGv(*DidIriz_, true, birHide, Canvas1, g.ToRect(r, 0, X - r, 3));
        else
            MpShowDateGv(*DidIriz_, true, birHide, Canvas1, g.ToRect(r, 0, X - r, 3), *My.FateDate, GvMp3in1, -1,
                         true);
        SelGonRect[13] = s.ToRect(r, 0, X - r, 3);
        // Stops above the hint row: the height counts only the grid rows without it.
        SelGonRect[12] = s.ToRect(r, 3, X - r, GvGridY_3In1[o] - 3);
        HidePanel();
        return;
    }

    // The Small level shifts the age by SmallNext: GvAge 30 with SmallNext 2 shows 32.
    const int flowAge = GvMpType == TGvMpType::Small ? F.GvAge + F.SmallNext : F.GvAge;
    if ((GvMpFlow && Tag == 1) || CenterGon == -999) {
        const int X = GvGridX_Flow[o], Y = GvGridY_Flow[o];
        const TTextGrid g = TTextGrid::Create(ShowRect1, X, Y);
        const TTextGrid s = TTextGrid::Create(SelRect1, X, Y);
        MpShowGvMisc(*DidIriz_, birHide, Canvas1, g.ToRect(0, Y - 4, X, 1), GvMpType, 2);
        // The last four rows hold one information row and three date rows. With 11 rows the panel
        // gets rows 0 to 6, the information row 7 and the date rows 8 to 10.
        MpShowDateGv(*DidIriz_, false, birHide, Canvas1, g.ToRect(0, Y - 3, X, 3), *F.FlowDate, GvMp3in1, flowAge,
                     true);
        SelGonRect[12] = s.ToRect(0, 0, X, Y);
        if (GvFlowFrame && GvFlowFrame->Widget()) {
            QWidget *w = GvFlowFrame->Widget();
            // The orientation is set before sizeHint is read, so that the hint can reflect it.
            GvFlowFrame->SetShowVH(ShowVH);
            QRectF place = s.ToRect(0, 0, X, Y - 4);
            const QSize hint = w->sizeHint();
            // Large screens keep the panel's proportions; smaller ones let it fill the space. The
            // size test also keeps an invalid hint, which Qt reports as negative, out of the
            // ratio.
            if (ScreenInch() >= 7 && hint.width() > 0 && hint.height() > 0)
                place = RectStretchRatio(hint.width(), hint.height(), place);
            w->setGeometry(place.toRect());
            w->show();
            w->raise();
        }
        return;
    }

    const bool flow = GvMpFlow;
    const int X = flow ? GvGridX1[o] : GvGridX[o];
    const int Y = flow ? GvGridY1[o] : GvGridY[o];
    // The wide chart without flow keeps its last five columns for the two pillar blocks: with 15
    // columns the date and information take 0 to 9, and the blocks start at 10.33.
    const int r = !flow && ShowVH == TShowVH::Horz ? 5 : 0;
    const TTextGrid g = TTextGrid::Create(ShowRect1, X, Y);
    const TTextGrid s = TTextGrid::Create(SelRect1, X, Y);
    MpShowGvMisc(*DidIriz_, birHide, Canvas1, g.ToRect(0, 3, X - r, 6), GvMpType, flow ? 0 : 1);
    if (My.UseFG) {
        MpShowDateMyGv(*DidIriz_, false, birHide, Canvas1, g.ToRect(0, 0, X - r, 3));
    } else {
        MpShowDateGv(*DidIriz_, false, birHide, Canvas1, g.ToRect(0, 0, X - r, 3), *My.FateDate, GvMp3in1, -1, true);
        if (flow) {
            // The 13 flow rows are fully shared out: date 0 to 2, information 3 to 8, flow
            // information 9, flow date 10 to 12.
            MpShowGvMisc(*DidIriz_, birHide, Canvas1, g.ToRect(0, Y - 4, X, 1), GvMpType, 2);
            MpShowDateGv(*DidIriz_, false, birHide, Canvas1, g.ToRect(0, Y - 3, X, 3), *F.FlowDate, GvMp3in1,
                         flowAge, true);
        } else {
            const TVadDate &D = *My.FateDate;
            // True when the first pillar differs between the two sets; both blocks receive the
            // same flag.
            const bool bir12 = D.NoJHP4[0].DG() != D.P4[0].DG();
            const bool horz = ShowVH == TShowVH::Horz;
            MpShowBgFG4s(*DidIriz_, Canvas1, horz ? g.ToRect(10.33f, 0.33f, 4.33f, 4) : g.ToRect(0.33f, 9.33f, 4.5f, 4.33f),
                         D.NoJHP4, MpGvMiscStr[12], Red, true, bir12, false, White);
            MpShowBgFG4s(*DidIriz_, Canvas1, horz ? g.ToRect(10.33f, 4.66f, 4.33f, 4) : g.ToRect(5.16f, 9.33f, 4.5f, 4.33f),
                         D.P4, MpGvMiscStr[11], Purple, true, bir12, false, White);
        }
    }
    SelGonRect[13] = s.ToRect(0, 0, X - r, 3);
    SelGonRect[12] = s.ToRect(0, 3, X - r, Y - 3);
    HidePanel();
}

void TVadMpGv::ShowAddGv(Canvas &Canvas1)
{
    // The items found stay local: a search may be running the engine on a worker.
    const TVadFate &F = *DidIriz_->VadFate;
    if (F.VadFateOp->Change4Symbol.size() < 4)
        return;
    // Returns the first match among the twelve palaces. A result with Tag 0 means not found, so a
    // search for tag 0 is skipped and both callers' results are tested on Tag.
    const auto find = [this](int Tag1) {
        if (Tag1 != 0)
            for (int g = 0; g < 12; ++g) {
                const TTextBase t = GonTextBox[g].FindTag(Tag1);
                if (t.Tag != 0)
                    return t;
            }
        return TTextBase();
    };
    const auto centre = [](const TTextBase &t) {
        return QPointF((t.Rect.Left + t.Rect.Right) / 2, (t.Rect.Top + t.Rect.Bottom) / 2);
    };
    for (int l = 0; l < 3; ++l) {
        if (!F.ShowAddGvC4[l])
            continue;
        const TTextBase src = find(F.AddGvPP[l].Tag());
        std::array<TTextBase, 4> des;
        for (int i = 0; i < 4; ++i)
            des[i] = find(int(GvMpType) * 10 + i + GvTag::AddC4);
        // A stem that no palace shows has no box to start from, so its frame and arrows are left
        // out.
        if (src.Tag == 0)
            continue;
        Canvas1.Stroke.Color = Red;
        Canvas1.Stroke.Thickness = 1;
        Canvas1.Stroke.Kind = bkSolid;
        Canvas1.Stroke.Dash = sdSolid;
        Canvas1.DrawRect(QRectF(QPointF(src.Rect.Left, src.Rect.Top), QPointF(src.Rect.Right, src.Rect.Bottom)), 0, 0,
                         1);
        for (int i = 0; i < 4; ++i)
            if (des[i].Tag != 0)
                mgoverlayArrow(Canvas1, centre(src), centre(des[i]), C4LineColor[i], EasyFontScale);
    }
}

void TVadMpGv::ShowGvC4_CenterGon(Canvas &Canvas1)
{
    const TVadFate &F = *DidIriz_->VadFate;
    const TVadFateOp &Op = *F.VadFateOp;
    const float S = EasyFontScale;
    const QRectF c = ShowGonRect[12];
    const double hw = c.width() / 2, hh = c.height() / 2;
    // The order is bottom right, bottom left, top left, top right and must match GonTextBoxIndex:
    // palace 3 maps to box 1, bottom left.
    const QRectF quads[4] = {QRectF(c.left() + hw, c.top() + hh, hw, hh), QRectF(c.left(), c.top() + hh, hw, hh),
                             QRectF(c.left(), c.top(), hw, hh), QRectF(c.left() + hw, c.top(), hw, hh)};
    std::array<TTextBox, 4> boxes;
    for (int b = 0; b < 4; ++b) {
        boxes[b] = TTextBox::Create(quads[b], TShowVH::Horz, 1.0f, 0, false, 0.66f);
        const TShowPosition col = b == 1 || b == 2 ? TShowPosition::LeftCenter : TShowPosition::RightCenter;
        boxes[b].PosShowVH[int(col)] = TShowVH::Vert;
        boxes[b].BeginUpdate();
    }
    // Counts arrow ends per palace, so AccBestRect can shift each further arrow away from those
    // already drawn.
    std::array<int, 12> count{};
    const float arrowSize = 1.5f * 21 * S;
    for (int p = 0; p < 12; ++p)
        for (int k = 0; k < GvMpTypeCount; ++k) {
            if (!C4SectShow[k])
                continue;
            for (int i = 0; i < 4; ++i) {
                // A negative entry means there is no mark for this level, palace and
                // transformation.
                if (F.Change4Sect[k][1][p][i] < 0)
                    continue;
                // With ShowIn4Out at 1 the mark moves to the opposite palace, for example from 2
                // to 8. The text mark's arrow is still chosen by p, so only its place changes.
                const int B = Op.ShowIn4Out == 1 ? (p + 6) % 12 : p;
                if (GvMpC4Type == TGvMpC4Type::SelfGonInLine) {
                    const int E = (B + 6) % 12;
                    const QPointF a = AccBestRect(B, ShowGonRect[B], true, count[B], arrowSize);
                    const QPointF z = AccBestRect(E, ShowGonRect[E], false, count[E], arrowSize);
                    mgoverlayArrow(Canvas1, a, z, C4LineColor[i], S);
                    // The line touches both palaces, so both counts rise, or a later arrow at the
                    // far end would start from the same point.
                    ++count[B];
                    ++count[E];
                } else {
                    boxes[GonTextBoxIndex[B]].AddText(GvSymbolAt(Op.Change4Symbol, i) + ArrowStr[ShowArrowGonIn[p]],
                                                      GonShowPos[B], 0, 0, false, false, 21 * S, Op.C4SectColor[k]);
                }
            }
        }
    // The boxes are shared by several palaces and levels, so they are drawn only after all marks
    // have been added. In the line kind they stay empty.
    for (TTextBox &b : boxes) {
        b.EndUpdate();
        b.ShowText(Canvas1, 1.0f);
    }
}

void TVadMpGv::ShowGvC4_OutIn(Canvas &Canvas1)
{
    const TVadFate &F = *DidIriz_->VadFate;
    const TVadFateOp &Op = *F.VadFateOp;
    const QRectF &O = SrcShowRect;
    for (int p = 0; p < 12; ++p) {
        QRectF r = ShowGonRect[p];
        // Corners belong to two sides: palace 0 is stretched to the right and bottom, palace 4
        // only to the left. The stretched part is the margin PaintCanvas left around the ring.
        const bool right = p == 0 || p >= 9, left = p >= 3 && p <= 6;
        const bool bottom = p <= 3, top = p >= 6 && p <= 9;
        if (right)
            r.setRight(O.right());
        if (left)
            r.setLeft(O.left());
        if (bottom)
            r.setBottom(O.bottom());
        if (top)
            r.setTop(O.top());
        TTextBox box = TTextBox::Create(r, TShowVH::Horz, 1.0f, 0, false, 0.66f);
        // Marks of the side palaces between the corners are set vertically, since the margin there
        // is narrow and tall.
        if (p == 4 || p == 5)
            box.PosShowVH[int(TShowPosition::LeftCenter)] = TShowVH::Vert;
        if (p == 10 || p == 11)
            box.PosShowVH[int(TShowPosition::RightCenter)] = TShowVH::Vert;
        box.BeginUpdate();
        for (int k = 0; k < GvMpTypeCount; ++k) {
            if (!C4SectShow[k])
                continue;
            for (int i = 0; i < 4; ++i)
                if (F.Change4Sect[k][0][p][i] >= 0)
                    box.AddText(GvSymbolAt(Op.Change4Symbol, i) + ArrowStr[ShowArrowGonSelf[p]], GonShowPos[p], 0, 0,
                                false, false, 21 * EasyFontScale, Op.C4SectColor[k]);
        }
        box.EndUpdate();
        box.ShowText(Canvas1, 1.0f);
    }
}

void TVadMpGv::TapRules()
{
    const int s = SelTag;
    const bool flowMode2 = GvMpFlow && DidIriz_ && DidIriz_->VadFate->VadFateOp->ShowGon12Mode == 2;
    if (s == 12) {
        CenterGon = -12;
        return;
    }
    // A second tap on the magnified palace closes it. This comes before the mode switch, which
    // would otherwise open it again.
    if (s >= 0 && s == CenterGon) {
        CenterGon = 12;
        return;
    }
    // The date block leaves the centre as it is.
    if (s == 13 || !DidIriz_)
        return;
    if (s < 0) {
        // A release over nothing: the centre layout, except in a flow chart's
        // mode 2, where there is no palace whose stem could be pressed.
        if (!flowMode2 && DidIriz_->VadFate->VadFateOp->ShowGon12Mode <= 2)
            CenterGon = -1;
        return;
    }
    switch (DidIriz_->VadFate->VadFateOp->ShowGon12Mode) {
    case 0:
        CenterGon = -1;
        break;
    case 2:
        // In a flow chart mode 2 opens the panel for the tapped palace; without flow it falls
        // through and magnifies the palace as mode 1 does.
        if (GvMpFlow) {
            CenterGon = -999;
            if (GvFlowFrame)
                GvFlowFrame->GonTGSB0Click(s);
            break;
        }
        [[fallthrough]];
    case 1:
        CenterGon = s;
        if (GvFlowFrame)
            GvFlowFrame->HideGonTG();
        break;
    default:
        break;
    }
}

void TVadMpGv::mousePressEvent(QMouseEvent *e)
{
    TVadTouchPaint::mousePressEvent(e);
    // Every press hides the stem choice first; the release may then bring up the panel for another
    // palace through TapRules.
    if (GvFlowFrame)
        GvFlowFrame->SetGonTGVisible(false);
}

void TVadMpGv::mouseReleaseEvent(QMouseEvent *e)
{
    // Without tracking, SelTag has to be found here, at the release point, before TapRules reads
    // it.
    if (!TrackMouseShowSel)
        ShowSel(e->position().x(), e->position().y());
    // Runs before the base handler, so CenterGon is already up to date when that handler deals
    // with the tap.
    TapRules();
    TVadTouchPaint::mouseReleaseEvent(e);
    if (SelRectangle.Visible) {
        // The selection lasts for one tap only; leaving SelTag set would let a later release over
        // nothing repeat it.
        SelTag = -1;
        SelRectangle.Visible = false;
        update();
    }
}

void RegisterMpGvClasses()
{
    // The factory looks at DidIriz1 on each call and gives null while there is no root object.
    RegisterVadClass(QStringLiteral("TVadMpGv"), [](QWidget *Parent) -> TVadControl * {
        return DidIriz1 ? new TVadMpGv(Parent, DidIriz1) : nullptr;
    });
}
