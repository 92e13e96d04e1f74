/*
 * Turns mouse input into panning and date selection for calendar pages, and paints the month grid.
 * A press records the starting point and the parent's position, pointer moves shift that parent,
 * and a release or leave reports the last pan step through OnGestureEnd. For the month page,
 * painting recomputes the first shown day and the cell geometry from VadDate. Hit testing and
 * selection then read those stored values, so they describe the grid as it was last painted.
 */
#include "charts/calendar/CustomCalendar.h"

#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "rules/FateConsts.h"
#include "foundation/Consts.h"
#include "foundation/FuncMath.h"
#include "ui/Canvas.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QStyleHints>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr TAlphaColor ccBlack = 0xFF000000;
constexpr TAlphaColor ccRed = 0xFFFF0000;
constexpr TAlphaColor ccGrey = 0xFF808080;
constexpr TAlphaColor ccSilver = 0xFFC0C0C0;
constexpr TAlphaColor ccForestGreen = 0xFF228B22;
// The lunar line's colour by kind: principal term (orchid), sectional term
// (blue violet), first lunar day, other lunar days (chocolate).
constexpr std::array<TAlphaColor, 4> ccLunarColor{0xFFDA70D6, 0xFF8A2BE2, ccRed, 0xFFD2691E};

// Drops the time of day, since selections are kept as whole days: 45000.75 becomes 45000.
double ccWholeDay(double DateTime)
{
    return std::floor(DateTime);
}

} // namespace

// ---- TVadCustomCalendar ----

TVadCustomCalendar::TVadCustomCalendar(QWidget *AOwner)
    : TVadCalendarPaint(AOwner), VadDate(std::make_unique<TVadDate>())
{
    FSatFontColor = 0xFFB83D2B;
    FSunFontColor = 0xFFB83D2B;
    FBackgroundColor = 0xFFFFFFFF;
    SelRectangle.Fill = 0xFFFF8000;
    FSelectDateTime = ccWholeDay(VadDate->DateTime());
    resize(300, 300);
}

TVadCustomCalendar::~TVadCustomCalendar() = default;

void TVadCustomCalendar::SetOrientation(TOrientation Value)
{
    if (Value == FOrientation)
        return;
    FOrientation = Value;
    ShowUpdate();
}

void TVadCustomCalendar::SetShowToday(bool Value)
{
    if (Value == FShowToday)
        return;
    FShowToday = Value;
    ShowUpdate();
}

// The base ignores the value; descendants that support selection override this.
void TVadCustomCalendar::SetSelectDateTime(double) {}

int TVadCustomCalendar::Year() const
{
    return VadDate->Year();
}

// Not virtual, so it repaints by itself, unlike the date steps below. With NowEdit set the caller
// has to call ShowUpdate once its changes are complete.
void TVadCustomCalendar::SetYear(int Year1)
{
    if (Year1 == VadDate->Year())
        return;
    VadDate->SetYear(Year1);
    if (!NowEdit)
        ShowUpdate();
}

void TVadCustomCalendar::Today()
{
    VadDate->Today();
    FSelectDateTime = ccWholeDay(VadDate->DateTime());
}

void TVadCustomCalendar::IncYear() { VadDate->IncYear(); }
void TVadCustomCalendar::DecYear() { VadDate->DecYear(); }
void TVadCustomCalendar::IncMonth() { VadDate->IncMonth(); }
void TVadCustomCalendar::DecMonth() { VadDate->DecMonth(); }
void TVadCustomCalendar::IncDay() { VadDate->IncDay(); }
void TVadCustomCalendar::DecDay() { VadDate->DecDay(); }
void TVadCustomCalendar::IncHour() { VadDate->IncHour(2); }
void TVadCustomCalendar::DecHour() { VadDate->DecHour(2); }

// Works from the total distance since the press, not from step to step, so rounding errors don't
// add up. Selection is switched off at the first pan step, even before the page starts to move.
// Exactly 30 leaves the page in place; at 31 it jumps by the full 31. A parent that is a window
// isn't moved, so a standalone calendar doesn't drag its window along.
void TVadCustomCalendar::CMGesture(const QPointF &Location)
{
    if (GestureEnd)
        return;
    LastGestureID = PanID;
    CanSelect = false;
    const double d = Along(Location - FirstPoint);
    QWidget *p = parentWidget();
    if (std::abs(d) > PanDistance && p != nullptr && !p->isWindow()) {
        // The page follows the finger.
        const int step = int(std::lround(d));
        p->move(FOrientation == TOrientation::Vertical ? QPoint(FParentOrigin.x(), FParentOrigin.y() + step)
                                                       : QPoint(FParentOrigin.x() + step, FParentOrigin.y()));
    }
    // A null LastPoint means that no step has been recorded since the press, so the first call
    // only stores its location. Zero steps are skipped, which keeps FastPoint at the last real
    // movement.
    if (!LastPoint.isNull()) {
        const QPointF step = Location - LastPoint;
        if (!step.isNull())
            FastPoint = step;
    }
    LastPoint = Location;
}

// Reached from both the release and the pointer leaving. LastGestureID is reset before
// OnGestureEnd runs, so a release followed by a leave reports one pan only once.
void TVadCustomCalendar::DoMouseLeave()
{
    GestureEnd = true;
    CanSelect = true;
    FPanning = false;
    if (LastGestureID == PanID) {
        LastGestureID = GestureEndID;
        if (OnGestureEnd)
            OnGestureEnd(this, FastPoint);
    }
}

void TVadCustomCalendar::mousePressEvent(QMouseEvent *e)
{
    TVadCalendarPaint::mousePressEvent(e);
    e->accept();
    if (e->button() != Qt::LeftButton)
        return;
    // Global coordinates are needed because the pan moves the parent, and this widget with it;
    // local positions would shift under a still pointer.
    FirstPoint = e->globalPosition();
    FastPoint = LastPoint = QPointF();
    GestureEnd = false;
    LastGestureID = GestureEndID;
    FPanning = false;
    // The pan adds its distance to this position, so it has to be taken before the parent starts
    // to move.
    FParentOrigin = parentWidget() != nullptr ? parentWidget()->pos() : QPoint();
}

void TVadCustomCalendar::mouseMoveEvent(QMouseEvent *e)
{
    TVadCalendarPaint::mouseMoveEvent(e);
    e->accept();
    if (!IsMouseDown || GestureEnd)
        return;
    // A drag becomes a pan once the pointer has left the press point by the
    // platform's drag distance (a touch platform recognises it the same way).
    if (!FPanning) {
        const QPointF d = e->globalPosition() - FirstPoint;
        if (std::max(std::abs(d.x()), std::abs(d.y())) < QGuiApplication::styleHints()->startDragDistance())
            return;
        // Stays set until the touch ends, so a pan that comes back close to the press point still
        // moves the page.
        FPanning = true;
    }
    CMGesture(e->globalPosition());
}

void TVadCustomCalendar::mouseReleaseEvent(QMouseEvent *e)
{
    // With the pointer moved during the pan the release may lie elsewhere: the
    // selection step sees no tap then (CanSelect is off).
    TVadCalendarPaint::mouseReleaseEvent(e);
    e->accept();
    if (e->button() != Qt::LeftButton)
        return;
    // Has to run before DoMouseLeave, which turns CanSelect back on: while it is still off after a
    // pan, SetSelectDateTime raises no OnDaySelected.
    MouseUp();
    // Lifting the finger ends the touch: with a mouse the pointer stays over
    // the control, so the release ends a pan.
    if (LastGestureID == PanID)
        DoMouseLeave();
}

void TVadCustomCalendar::leaveEvent(QEvent *e)
{
    TVadCalendarPaint::leaveEvent(e);
    DoMouseLeave();
}

// ---- TVadCalendar ----

TVadCalendar::TVadCalendar(QWidget *AOwner) : TVadCustomCalendar(AOwner), VadDate1(std::make_unique<TVadDate>())
{
    TrackMouseShowSel = false;
    FDayFontColor = ccBlack;
    FSatFontColor = 0xFFB83D2B;
    FSunFontColor = 0xFFB83D2B;
}

TVadCalendar::~TVadCalendar()
{
    MoonBitmap_ = nullptr;
}

void TVadCalendar::SetShowFG(bool Value)
{
    if (Value == FShowFG)
        return;
    FShowFG = Value;
    ShowUpdate();
}

void TVadCalendar::SetShowMoon(bool Value)
{
    if (Value == FShowMoon)
        return;
    FShowMoon = Value;
    ShowUpdate();
}

void TVadCalendar::SetShowCMDJType(TShowCMDJType Value)
{
    if (Value == FShowCMDJType)
        return;
    FShowCMDJType = Value;
    ShowUpdate();
}

// Finds the weekday column of the 1st and counts back from it to the date of cell 0. If the 1st
// falls in column 3, cell 0 lies three days earlier and day 15 is cell 3 + 15 - 1 = 17. While the
// button is down DayIndex is left alone, so a repaint can't replace the pressed cell. LastYear and
// LastMonth record which month the grid shows, for the comparisons in SetSelectDateTime and
// dayStep.
void TVadCalendar::UpdateDaySel()
{
    VadDate1->Assign(*VadDate);
    VadDate1->SetDay(1);
    VadDate1->SetHour(6);
    StartDayIndex = WeekColumn(VadDayOfWeek(VadEncodeDate(VadDate1->Year(), VadDate1->Month(), 1)));
    FirstDateTime = ccWholeDay(VadDate1->DateTime()) - StartDayIndex;
    if (!IsMouseDown)
        DayIndex = StartDayIndex + VadDate->Day() - 1;
    LastYear = VadDate->Year();
    LastMonth = VadDate->Month();
    LastDay = VadDate->Day();
}

// For a change inside the shown month: the cells keep their dates and only the selection moves.
void TVadCalendar::MoveDaySel()
{
    UpdateDaySel();
    ShowSelRectangle();
    update();
}

// VadDate changes first and is then compared with the month last laid out. Within that month only
// the selection moves; otherwise OnOutDaySelected takes over if set, or the page repaints. With
// May shown and 1 June tapped, the handler finds VadDate already in June while LastMonth is still
// May, and gets the previous date as its second argument.
void TVadCalendar::SetSelectDateTime(double Value)
{
    const double old = VadDate->InputDateTime();
    FSelectDateTime = ccWholeDay(Value);
    VadDate->SetInputDateTime(FSelectDateTime);
    if (NowEdit || (VadDate->Year() == LastYear && VadDate->Month() == LastMonth)) {
        if (VadDate->Day() != LastDay)
            MoveDaySel();
    } else if (OnOutDaySelected) {
        OnOutDaySelected(this, old, FSelectDateTime);
    } else {
        ShowUpdate();
    }
    if (!NowEdit && CanSelect && OnDaySelected)
        OnDaySelected(this);
}

void TVadCalendar::Today()
{
    TVadCustomCalendar::Today();
    if (!NowEdit)
        ShowUpdate();
}

void TVadCalendar::IncYear()
{
    TVadCustomCalendar::IncYear();
    if (!NowEdit)
        ShowUpdate();
}

void TVadCalendar::DecYear()
{
    TVadCustomCalendar::DecYear();
    if (!NowEdit)
        ShowUpdate();
}

void TVadCalendar::IncMonth()
{
    TVadCustomCalendar::IncMonth();
    if (!NowEdit)
        ShowUpdate();
}

void TVadCalendar::DecMonth()
{
    TVadCustomCalendar::DecMonth();
    if (!NowEdit)
        ShowUpdate();
}

namespace {
// Takes the step, then chooses the cheaper update if the date is still in the shown month. Going
// from the 14th to the 15th moves the rectangle; going from the 31st to the 1st needs a full
// ShowUpdate.
template <typename Step>
void dayStep(TVadCalendar &C, Step S)
{
    S();
    if (C.NowEdit || (C.VadDate->Year() == C.LastYear && C.VadDate->Month() == C.LastMonth)) {
        C.UpdateDaySel();
        C.ShowSelRectangle();
    } else {
        C.ShowUpdate();
    }
}
} // namespace

// The qualified name calls the base step. A plain IncDay() would come back here through the
// virtual call and recurse without end.
void TVadCalendar::IncDay() { dayStep(*this, [this] { TVadCustomCalendar::IncDay(); }); }
void TVadCalendar::DecDay() { dayStep(*this, [this] { TVadCustomCalendar::DecDay(); }); }
void TVadCalendar::IncHour() { dayStep(*this, [this] { TVadCustomCalendar::IncHour(); }); }
void TVadCalendar::DecHour() { dayStep(*this, [this] { TVadCustomCalendar::DecHour(); }); }

void TVadCalendar::DoMouseLeave()
{
    TVadCustomCalendar::DoMouseLeave();
    ShowUpdate();
}

QRectF TVadCalendar::IndexRect(int Index1, double Scale1) const
{
    return MonthCellRect(MonthRect, DayWidth, DayHeight, Index1, Scale1);
}

// UpdateDaySel comes first because ShowDay counts its dates from FirstDateTime. The rectangles and
// cell sizes are kept in fields for IndexRect and ShowSel. At a height of 300 the weekday row
// takes 21, leaving 279 / 6 = 46.5 for each week.
void TVadCalendar::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    TVadCustomCalendar::PaintCanvas(Sender, Canvas1, ARect);
    UpdateDaySel();
    ShowRect = ARect;
    WeekRect = QRectF(ARect.left(), ARect.top(), ARect.width(), 0.07 * ARect.height());
    MonthRect = QRectF(QPointF(ARect.left(), WeekRect.bottom()), ARect.bottomRight());
    DayWidth = MonthRect.width() / 7;
    DayHeight = MonthRect.height() / 6;

    const TTextGrid week = TTextGrid::Create(WeekRect, 7, 1, 0.1f, true);
    for (int i = 0; i <= 6; ++i) {
        // Gives weekday numbers from 1 to 7. With FStartOfWeek at 1 the columns run 2, 3, 4, 5, 6,
        // 7, 1.
        const int w = (FStartOfWeek + i) % 7 + 1;
        Canvas1.Fill.Color = WeekdayColor(w, ccBlack);
        week.DrawText(Canvas1, float(i), 0, 1, 1, WeekStr[w], 0.9f);
    }

    const double t = Canvas1.Stroke.Thickness;
    Canvas1.Stroke.Color = ccGrey;
    Canvas1.Stroke.Thickness = 1.5 * RetinaScale;
    Canvas1.DrawRect(ARect, 0, 0, 1);
    Canvas1.Stroke.Color = ccSilver;
    Canvas1.Stroke.Thickness = 1;
    // Seven lines enclose six rows.
    for (int i = 0; i <= 6; ++i) {
        const double y = MonthRect.top() + i * DayHeight;
        Canvas1.DrawLine(QPointF(MonthRect.left(), y), QPointF(MonthRect.right(), y), 1);
    }
    Canvas1.DrawRect(WeekRect, 0, 0, 1);
    Canvas1.Stroke.Thickness = t;

    // ShowDay compares each cell's month with this to fade the days outside it, so it must be set
    // before the loop.
    NowMonth = VadDate->Month();
    for (int i = 0; i < CellCount; ++i)
        ShowDay(Canvas1, i);
    ShowSelRectangle();
}

// Moves the shared VadDate1 to the cell's date, so after painting it holds the date of the last
// cell drawn. A handler in OnDrawDate replaces everything below it, OnDrawDateEx included.
void TVadCalendar::ShowDay(Canvas &Canvas1, int i)
{
    const double date = FirstDateTime + i;
    TVadDate &d = *VadDate1;
    d.SetInputDateTime(date);
    const float q = d.Month() == NowMonth ? 1.f : 0.25f;
    const QRectF cell = IndexRect(i, 1);
    if (OnDrawDate) {
        OnDrawDate(this, Canvas1, cell, date, q);
        return;
    }
    const double s = std::min(cell.width(), cell.height());
    const QRectF R = cell.adjusted(0.01 * s, 0.01 * s, -0.01 * s, -0.01 * s);
    // The third column exists only for the pillar, in its upper two rows, and the Moon, in the
    // bottom one. Without both, the day number and lunar text share the full width.
    const TTextGrid g = TTextGrid::Create(R, (FShowFG || FShowMoon) ? 3 : 2, 3, 0.03f, true);

    if (FShowToday && d.IsToday()) {
        const QRectF sq = SameRatioRect(g.ToRect(0, 0, 2, 2), TTextAlign::Center);
        Canvas1.Fill.Color = ccRed;
        Canvas1.FillRect(sq, 0.3 * sq.width(), 0.3 * sq.width(), 0.2f * q);
    }

    const int wd = VadDayOfWeek(VadEncodeDate(d.Year(), d.Month(), d.Day()));
    Canvas1.Fill.Color = WeekdayColor(wd, FDayFontColor);
    g.DrawText(Canvas1, 0, 0, 2, 2, QString::number(d.Day()), -0.8f, TTextAlign::Center, q);

    if (FShowFG) {
        const TPillar &P = d.P4[2];
        Canvas1.Fill.Color = ccForestGreen;
        g.DrawTextV(Canvas1, 2, 0, 1, 2, StemStr[P.TG()] + BranStr[P.DG()], 1.15f, q);
    }

    // CalendarLunarText sets kind, which then indexes ccLunarColor and so must stay within 0 to 3.
    int kind = 0;
    const QString lunar = CalendarLunarText(d, kind);
    // Terms and lunar months in bold.
    if (kind != 3)
        Canvas1.Font.Style |= TTextFontStyle::Bold;
    Canvas1.Fill.Color = ccLunarColor[std::size_t(kind)];
    g.DrawText(Canvas1, 0, 2, 2, 1, lunar, 1, TTextAlign::Center, q);
    // The canvas is shared by all cells, so bold left on would carry over into the next one.
    Canvas1.Font.Style &= ~TTextFontStyles(TTextFontStyle::Bold);

    if (FShowMoon && q >= 1 && MoonBitmap_ != nullptr && !MoonBitmap_->isNull())
        ShowMoonPhase(Canvas1, *MoonBitmap_, d, SameRatioRect(g.ToRect(2, 2, 1, 1), TTextAlign::Center));
    if (OnDrawDateEx)
        OnDrawDateEx(this, Canvas1, g, date, q);
}

void TVadCalendar::ShowSel(float X, float Y)
{
    if (CanSelect && MonthCellAt(MonthRect, DayWidth, DayHeight, X, Y, DayIndex))
        ShowSelRectangle();
}

// DayWidth is 0 until the first painting, so no rectangle shows before there is a grid. Cells are
// painted in canvas units, while these bounds are divided by RetinaScale: at 2, a cell 100 wide
// gives 50.
void TVadCalendar::ShowSelRectangle()
{
    if (DayIndex >= 0 && DayIndex < CellCount && DayWidth > 0) {
        SelRectangle.Bounds = IndexRect(DayIndex, RetinaScale);
        SelRectangle.Visible = true;
    } else {
        SelRectangle.Visible = false;
    }
    TVadCustomCalendar::ShowSelRectangle();
}

// The cell number is an offset in days from cell 0, so cell 17 selects FirstDateTime + 17.
void TVadCalendar::MouseUp()
{
    if (DayIndex >= 0 && DayIndex < CellCount && DayWidth > 0)
        SetSelectDateTime(FirstDateTime + DayIndex);
    ShowUpdate();
}
