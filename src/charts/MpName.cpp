/*
 * Paints a name chart in a grid of 16 columns by 22 rows and switches its view when it is tapped.
 * PaintCanvas draws the header and the blocks of the current NameMpType, and on the way stores the
 * two tap rectangles that ShowSel searches, so hits are possible only after a first paint. A
 * release on one of them advances the view, clears the selection and asks for a new render. Name
 * and company parts appear only when the engine holds a layout for them.
 */
#include "charts/MpName.h"

#include "calendar/Date.h"
#include "charts/MpShow.h"
#include "charts/MpShowBgBlocks.h"
#include "charts/MpShowFG.h"
#include "charts/MpShowName.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include "ui/Canvas.h"
#include "ui/Graphics.h"

#include <QtGui/QMouseEvent>

TVadMpName::TVadMpName(QWidget *AOwner, TDidIriz *DidIriz2) : TVadTouchPaint(AOwner), DidIriz_(DidIriz2) {}

// The 4 is the number of views, so Comp, which is 3, wraps to Name. A new view needs this number
// raised, and a case in PaintCanvas.
TNameMpType TVadMpName::NextView(TNameMpType T)
{
    return TNameMpType((int(T) + 1) % 4);
}

void TVadMpName::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    TVadTouchPaint::PaintCanvas(Sender, Canvas1, ARect);
    if (!DidIriz_)
        return;
    const TVadFate &F = *DidIriz_->VadFate;
    const TSysOp &Sys = *DidIriz_->SysOp;
    const float margin = 0.5f * RetinaScale;
    // Two grids of the same shape: tap is laid over the widget's own rectangle, where mouse
    // positions are measured, and g over the canvas area that is drawn on.
    const TTextGrid tap = TTextGrid::Create(QRectF(rect()), 16, 22, margin);
    const TTextGrid g = TTextGrid::Create(ARect, 16, 22, margin);
    SelRect[0] = tap.ToRect(0, 0, 16, 3);
    SelRect[1] = tap.ToRect(0, 3, 16, 19);

    MpShowDateBir(*DidIriz_, Sys.BirHide != 0, Canvas1, g.ToRect(0, 0, 16, 3), Sys.ShowDateGB != 0);
    // The body below the header has its own 16 by 14 cells. Its upper left 5 by 6 cells are
    // divided again into seven rows: three for the pillars, two for the strength and two for the
    // year.
    const TTextGrid B = TTextGrid::Create(g.ToRect(0, 3, 16, 19), 16, 14, margin);
    const TTextGrid K = TTextGrid::Create(B.ToRect(0, 0, 5, 6), 5, 7, margin);
    const bool comp = NameMpType == TNameMpType::Comp;
    const bool hasComp = F.CompLayout.CompAll > 0;
    const bool hasName = F.NameLayout.NameAll > 0;

    // Only a company view without company data leaves this block out; with the skipped case below,
    // such a chart shows just the header and the border.
    if (!comp || hasComp) {
        MpShowBgFG4s(*DidIriz_, Canvas1, K.ToRect(0, 0, 5, 3), F.MyData->FateDate->P4, QString(), MpColor::Black, true,
                     false, true, 0xFFF0FFF0);
        MpShowBgSUS(*DidIriz_, Canvas1, K.ToRect(0, 3, 5, 2), 0xFFFFF0F5);
        ShowYearAge(*DidIriz_, Canvas1, K.ToRect(0, 5, 5, 2));
    }
    // The four numbers are x and y of the start and of the end, in cells of the body grid.
    const auto lines = [&](std::initializer_list<std::array<float, 4>> L) {
        Canvas1.Stroke.Color = MpColor::Grey;
        Canvas1.Stroke.Thickness = RetinaScale;
        for (const auto &l : L)
            B.DrawLine(Canvas1, l[0], l[1], l[2], l[3]);
    };
    switch (NameMpType) {
    case TNameMpType::Name:
    case TNameMpType::TenStar:
        if (hasName) {
            // Both views share this arrangement; only the layout type handed to the five grids
            // differs.
            const TNameLayoutType t =
                NameMpType == TNameMpType::TenStar ? TNameLayoutType::TenStar : TNameLayoutType::Name;
            const TNameLayout &N = F.NameLayout;
            ShowDivin64H(Canvas1, B.ToRect(0, 11, 5, 3), Translate(MpNameMiscStr[19]), N.DivinUp, N.DivinDown,
                         N.Divin);
            // Grids 0 to 2 fill the right side from row 0 to 11. The third starts at 7.34 so that
            // its height of 3.66 ends exactly on row 11.
            ShowNameLayout1(*DidIriz_, Canvas1, B.ToRect(12, 0, 4, 3.66f), t, 0, true);
            ShowNameLayout1(*DidIriz_, Canvas1, B.ToRect(12, 3.66f, 4, 3.66f), t, 1, true);
            ShowNameLayout1(*DidIriz_, Canvas1, B.ToRect(12, 7.34f, 4, 3.66f), t, 2, true);
            ShowNameLayout1(*DidIriz_, Canvas1, B.ToRect(6.5f, 11, 4, 3), t, 3, false);
            ShowNameLayout1(*DidIriz_, Canvas1, B.ToRect(0.5f, 7.34f, 4, 3.66f), t, 4, false);
            ShowNameWord(*DidIriz_, Canvas1, B.ToRect(5, 0, 7, 11), F.VadFateOp->ShowWordRadical);
            lines({{5, 11, 12, 11}, {0, 11, 5, 11}, {5, 6, 5, 14}});
        }
        break;
    case TNameMpType::Bir12:
        // This block needs no name, so it is drawn even when the layout beside it is left out.
        ShowDGMCBH(*DidIriz_, Canvas1, B.ToRect(0, 6, 5, 8));
        if (hasName)
            ShowNameLayoutBir12(*DidIriz_, Canvas1, B.ToRect(5, 0, 11, 14));
        break;
    case TNameMpType::Comp:
        if (hasComp) {
            ShowDGMCBH(*DidIriz_, Canvas1, B.ToRect(0, 6, 5, 8));
            ShowCompWord(*DidIriz_, Canvas1, B.ToRect(5, 0, 8, 12));
            ShowCompLayout1(*DidIriz_, Canvas1, B.ToRect(13, 1, 3, 2), 0);
            ShowCompLayout1(*DidIriz_, Canvas1, B.ToRect(13, 9, 3, 2), 1);
            ShowCompLayout1(*DidIriz_, Canvas1, B.ToRect(7, 12, 3, 2), 2);
            lines({{13, 0, 13, 12}, {13, 4, 16, 4}, {5, 12, 16, 12}});
        }
        break;
    }
    g.DrawBorder(Canvas1, 3, 0);
}

void TVadMpName::ShowSel(float X, float Y)
{
    // A point outside both rectangles leaves -1, which hides the selection.
    SelTag = -1;
    for (int i = 0; i < 2; ++i)
        if (SelRect[i].contains(QPointF(X, Y))) {
            SelTag = i;
            break;
        }
    ShowSelRectangle();
}

// Visibility and bounds are settled before the base class shows the rectangle; without a selection
// the old bounds stay but are not visible.
void TVadMpName::ShowSelRectangle()
{
    SelRectangle.Visible = SelTag >= 0;
    if (SelTag >= 0)
        SelRectangle.Bounds = SelRect[SelTag];
    TVadTouchPaint::ShowSelRectangle();
}

void TVadMpName::mouseReleaseEvent(QMouseEvent *e)
{
    // When the selection does not follow the mouse, nothing has been picked yet, so the release
    // position is looked up now.
    if (!TrackMouseShowSel)
        ShowSel(e->position().x(), e->position().y());
    // A release outside the header and body keeps the view and only gets the base class's
    // handling.
    if (!SelRectangle.Visible) {
        TVadTouchPaint::mouseReleaseEvent(e);
        return;
    }
    NameMpType = NextView(NameMpType);
    TVadTouchPaint::mouseReleaseEvent(e);
    // The selection is dropped before the new render, so the next view does not start with a
    // marked rectangle.
    SelTag = -1;
    SelRectangle.Visible = false;
    ShowUpdate();
}

void RegisterMpNameClasses()
{
    // DidIriz1 is read when a control is created, not at registration. While it is null, the
    // result is null and callers must expect that.
    RegisterVadClass(QStringLiteral("TVadMpName"), [](QWidget *Parent) -> TVadControl * {
        return DidIriz1 ? new TVadMpName(Parent, DidIriz1) : nullptr;
    });
}
