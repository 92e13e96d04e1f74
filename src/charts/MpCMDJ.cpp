/*
 * Draws a board chart with its date header, pillars and information column, and turns taps on it
 * into view changes of the engine. A paint works out the layout twice with the same cell numbers:
 * in bitmap pixels for drawing and in control units for SelRect. ShowSel matches a press against
 * those rectangles, so taps follow the last paint. The release then either advances one of the
 * engine's switches and redraws, or passes the tap to the base class with SelTag still set. The
 * switches live in the engine object, not in the control.
 */
#include "charts/MpCMDJ.h"

#include "calendar/Date.h"
#include "charts/MpShow.h"
#include "charts/MpShowBgBlocks.h"
#include "charts/MpShowCMDJ.h"
#include "charts/MpShowFG.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "engines/cmdj/FateCMDJ.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "ui/Canvas.h"
#include "ui/Graphics.h"

#include <QtGui/QMouseEvent>
#include <algorithm>

TVadMpCMDJ::TVadMpCMDJ(QWidget *AOwner, TDidIriz *DidIriz2) : TVadTouchPaint(AOwner), DidIriz_(DidIriz2) {}

TVadMpCMDJ::~TVadMpCMDJ()
{
    // The root object is not owned here: the pointer is cleared, nothing is deleted.
    DidIriz_ = nullptr;
}

void TVadMpCMDJ::SetShowBg(bool Value)
{
    if (Value == FShowBg)
        return;
    FShowBg = Value;
    ShowUpdate();
}

void TVadMpCMDJ::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    TVadTouchPaint::PaintCanvas(Sender, Canvas1, ARect);
    if (!DidIriz_)
        return;
    TDidIriz &D = *DidIriz_;
    TVadCMDJ &E = *D.VadCMDJ;
    const TMyCMDJ &My = *E.MyCMDJ;
    const bool showItem = E.VadCMDJOp->ShowItemText != 0 && !My.ItemText.isEmpty();
    // An item text takes one extra row under the header, so grid and board start grow together: 23
    // - 5.5 and 22 - 4.5 both leave 17.5 rows for the board.
    const int GridY = showItem ? 23 : 22;
    const float DateY_ = showItem ? 5.5f : 4.5f;
    // Board and column widths add up to the grid's 18 columns in both modes: 14 + 4 or 15.5 + 2.5.
    const float BgMpX = FShowBg ? 14 : 15.5f;
    const float MiscW = FShowBg ? 4 : 2.5f;
    // With the person's data shown, the column gives up its last 6 rows. Without item text that is
    // 22 - 4.5 - 6 = 11.5 rows, ending at row 16, where the pillars (16 to 19) and luck periods
    // (19 to 22) follow.
    const float MiscH = FShowBg ? GridY - DateY_ - 6 : GridY - DateY_;

    // Tap rectangles in control units.
    const TTextGrid tap = TTextGrid::Create(QRectF(rect()), 18, GridY, 0.5f);
    const TTextGrid pg = TTextGrid::Create(ARect, 18, GridY);
    const QRectF board = tap.ToRect(0, DateY_, BgMpX, GridY - DateY_);
    // The ring is one fourteenth of the board's shorter side thick; the palaces shrink by that
    // much on each side only when the ring is shown.
    const double s = std::min(board.height(), board.width()) / 14;
    const QRectF gons = CMDJShowRing(D) ? board.adjusted(s, s, -s, -s) : board;
    const TTextGrid g3 = TTextGrid::Create(gons, 3, 3);
    for (int i = 0; i <= 8; ++i) {
        // The cell depends on the position mode, so index i keeps meaning the same palace wherever
        // it is drawn.
        const QPoint c = CMDJGonCell(E.VadCMDJOp->PosMode, i);
        SelRect[i] = g3.ToRect(c.x(), c.y(), 1, 1);
    }
    SelRect[9] = tap.ToRect(0, 0, 18, 4.5f);
    SelRect[10] = board;
    SelRect[11] = tap.ToRect(BgMpX, 4.5f, MiscW, MiscH);

    // Header.
    const QRectF head = pg.ToRect(0, 0, 14, 4.5f);
    if (My.UseFG) {
        Canvas1.Fill.Color = MpColor::Purple;
        pg.DrawText(Canvas1, 4, 0, 10, 4.5f, MpCMDJMiscStr[11], 0.9f);
        ShowMarkPicture(Canvas1, pg.ToRect(0, 0, 4, 4.5f), MpMark(D));
        Canvas1.Stroke.Color = MpColor::Grey;
        Canvas1.Stroke.Thickness = RetinaScale;
        Canvas1.DrawRect(head, 0, 0, 1);
    } else if (E.CMDJMpMode) {
        MpShowDateBir(D, D.SysOp->BirHide != 0, Canvas1, head, true);
    } else {
        MpShowDate(D, false, Canvas1, head, *My.CMDJDate, true, false);
    }
    if (showItem)
        MpShowItemText(Canvas1, pg.ToRect(0, 4.5f, 18, 1), My.ItemText);
    MpShowCalendarFG(D, Canvas1, pg.ToRect(14, 0, 4, 4.5f), My.CMDJDate->P4, false);

    // Board and column.
    const QRectF pboard = pg.ToRect(0, DateY_, BgMpX, GridY - DateY_);
    const float s1 = float(std::min(pboard.height(), pboard.width()) / 14);
    MpShowCMDJMisc(D, Canvas1, pg.ToRect(BgMpX, DateY_, MiscW, MiscH));
    MpShowCMDJMp(D, Canvas1, pboard, s1);

    if (FShowBg) {
        MpShowBgFG4s(D, Canvas1, pg.ToRect(BgMpX, GridY - 6, MiscW, 3), D.VadFate->MyData->FateDate->P4,
                     DidIrizName2Str[1], MpColor::Black, false, false, false, MpColor::White);
        MpShowBgBigs(D, Canvas1, pg.ToRect(BgMpX, GridY - 3, MiscW, 3), false, true);
    }
    pg.DrawBorder(Canvas1, 3, 0);
}

void TVadMpCMDJ::ShowSel(float X, float Y)
{
    const QPointF pt(X, Y);
    // The first match wins. The board (10) contains the palaces (0 to 8), so it is reached only by
    // points outside them, which is how a tap on the ring is told apart.
    for (int i = 0; i < int(SelRect.size()); ++i) {
        if (!SelRect[i].contains(pt))
            continue;
        SelTag = i;
        IsATG = IsLayout = IsDivin = false;
        if (i >= 9) {
            SelRectangle.Fill = 0xFFFFFF00;
        } else {
            // A palace is split into 6 x 7 cells. With ShowATG at 1, everything outside the middle
            // block (columns 2 and 3, rows 2 and 3) counts as a stem tap, except the bottom row
            // and the label at the lower left, which have switches of their own.
            const TTextGrid g = TTextGrid::Create(SelRect[i], 6, 7);
            if (DidIriz_ && DidIriz_->VadCMDJ->VadCMDJOp->ShowATG == 1)
                IsATG = !g.ToRect(2, 2, 2, 2).contains(pt);
            IsLayout = g.ToRect(0, 6, 6, 1).contains(pt);
            IsDivin = g.ToRect(0, 4, 2, 2).contains(pt);
            if (IsLayout || IsDivin)
                IsATG = false;
            SelRectangle.Fill = IsATG ? 0xFFFFFF00 : 0xFFFF0000;
        }
        break;
    }
    ShowSelRectangle();
}

void TVadMpCMDJ::ShowSelRectangle()
{
    if (SelTag < 0 || SelTag >= int(SelRect.size())) {
        SelRectangle.Visible = false;
    } else {
        SelRectangle.Bounds = SelRect[SelTag];
        SelRectangle.Visible = true;
    }
    update();
}

void TVadMpCMDJ::SwitchDone()
{
    SelTag = -1;
    SelRectangle.Visible = false;
    ShowUpdate();
}

void TVadMpCMDJ::mouseReleaseEvent(QMouseEvent *e)
{
    // Switches are handled before the base class sees the release. SwitchDone has by then cleared
    // SelTag and hidden the rectangle, so a tap used up here no longer looks like a selection.
    if (DidIriz_) {
        TVadCMDJ &E = *DidIriz_->VadCMDJ;
        if (IsATG && E.VadCMDJOp->ShowATG == 1) {
            E.ATGTag = (E.ATGTag + 1) % 3;
            IsATG = false;
            SwitchDone();
        }
        if (SelTag == 10 && (CMDJShowRing(*DidIriz_) || E.CMDJMpMode)) {
            // In CMDJMpMode the tap is still used up and the chart redrawn, but the ring's setting
            // stays as it is.
            if (!E.CMDJMpMode)
                E.SwitchSixzGod = (E.SwitchSixzGod + 1) % 6;
            SwitchDone();
        }
        if (IsLayout) {
            E.SwitchLayout = (E.SwitchLayout + 1) % 3;
            IsLayout = false;
            SwitchDone();
        }
        if (IsDivin) {
            E.SwitchDivin = (E.SwitchDivin + 1) % 4;
            IsDivin = false;
            SwitchDone();
        }
        if (SelTag == 11) {
            E.SwitchMisc = E.SwitchMisc == 0 ? 1 : 0;
            SwitchDone();
        }
    }
    TVadTouchPaint::mouseReleaseEvent(e);
    // Still visible means no switch took the tap. The selection is dropped only after the base
    // call, because an OnSelClick handler reads SelTag.
    if (SelRectangle.Visible) {
        SelTag = -1;
        SelRectangle.Visible = false;
        update();
    }
}

void RegisterMpCMDJClasses()
{
    // DidIriz1 is read when a chart is created, not at registration; while it is null the factory
    // returns null.
    RegisterVadClass(QStringLiteral("TVadMpCMDJ"), [](QWidget *Parent) -> TVadControl * {
        return DidIriz1 ? new TVadMpCMDJ(Parent, DidIriz1) : nullptr;
    });
}
