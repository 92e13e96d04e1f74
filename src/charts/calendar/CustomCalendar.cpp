#include "charts/calendar/CustomCalendar.h"

#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "engines/base/FateConsts.h"
#include "foundation/Consts.h"
#include "foundation/FuncMath.h"
#include "ui/Canvas.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QStyleHints>
#include <algorithm>
#include <cmath>

namespace {

constexpr TAlphaColor ccBlack = 0xFF000000;
constexpr TAlphaColor ccRed = 0xFFFF0000;
constexpr TAlphaColor ccGrey = 0xFF808080;
constexpr TAlphaColor ccSilver = 0xFFC0C0C0;
constexpr TAlphaColor ccForestGreen = 0xFF228B22;
constexpr TAlphaColor ccTermOdd = 0xFFDA70D6;   // orchid
constexpr TAlphaColor ccTermEven = 0xFF8A2BE2;  // blue violet
constexpr TAlphaColor ccLunarDay = 0xFFD2691E;  // chocolate

double ccWholeDay(double DateTime)
{
    return std::floor(DateTime);
}

} // namespace

// ---- TVadCustomCalendar ----

TVadCustomCalendar::TVadCustomCalendar(QWidget *AOwner)
    : TVadTouchPaint(AOwner), VadDate(std::make_unique<TVadDate>())
{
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

void TVadCustomCalendar::SetStartOfWeek(int Value)
{
    Value = std::clamp(Value, 0, 6);
    if (Value == FStartOfWeek)
        return;
    FStartOfWeek = Value;
    ShowUpdate();
}

void TVadCustomCalendar::SetDayFontColor(TAlphaColor Value)
{
    if (Value == FDayFontColor)
        return;
    FDayFontColor = Value;
    ShowUpdate();
}

void TVadCustomCalendar::SetSatFontColor(TAlphaColor Value)
{
    if (Value == FSatFontColor)
        return;
    FSatFontColor = Value;
    ShowUpdate();
}

void TVadCustomCalendar::SetSunFontColor(TAlphaColor Value)
{
    if (Value == FSunFontColor)
        return;
    FSunFontColor = Value;
    ShowUpdate();
}

void TVadCustomCalendar::SetShowToday(bool Value)
{
    if (Value == FShowToday)
        return;
    FShowToday = Value;
    ShowUpdate();
}

void TVadCustomCalendar::SetSelectDateTime(double) {}

int TVadCustomCalendar::Year() const
{
    return VadDate->Year();
}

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
    if (!LastPoint.isNull()) {
        const QPointF step = Location - LastPoint;
        if (!step.isNull())
            FastPoint = step;
    }
    LastPoint = Location;
}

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
    TVadTouchPaint::mousePressEvent(e);
    e->accept();
    if (e->button() != Qt::LeftButton)
        return;
    FirstPoint = e->globalPosition();
    FastPoint = LastPoint = QPointF();
    GestureEnd = false;
    LastGestureID = GestureEndID;
    FPanning = false;
    FParentOrigin = parentWidget() != nullptr ? parentWidget()->pos() : QPoint();
}

void TVadCustomCalendar::mouseMoveEvent(QMouseEvent *e)
{
    TVadTouchPaint::mouseMoveEvent(e);
    e->accept();
    if (!IsMouseDown || GestureEnd)
        return;
    // A drag becomes a pan once the pointer has left the press point by the
    // platform's drag distance (a touch platform recognises it the same way).
    if (!FPanning) {
        const QPointF d = e->globalPosition() - FirstPoint;
        if (std::max(std::abs(d.x()), std::abs(d.y())) < QGuiApplication::styleHints()->startDragDistance())
            return;
        FPanning = true;
    }
    CMGesture(e->globalPosition());
}

void TVadCustomCalendar::mouseReleaseEvent(QMouseEvent *e)
{
    // With the pointer moved during the pan the release may lie elsewhere: the
    // selection step sees no tap then (CanSelect is off).
    TVadTouchPaint::mouseReleaseEvent(e);
    e->accept();
    if (e->button() != Qt::LeftButton)
        return;
    MouseUp();
    // Lifting the finger ends the touch: with a mouse the pointer stays over
    // the control, so the release ends a pan.
    if (LastGestureID == PanID)
        DoMouseLeave();
}

void TVadCustomCalendar::leaveEvent(QEvent *e)
{
    TVadTouchPaint::leaveEvent(e);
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

void TVadCalendar::UpdateDaySel()
{
    VadDate1->Assign(*VadDate);
    VadDate1->SetDay(1);
    VadDate1->SetHour(6);
    const int w = VadDayOfWeek(VadEncodeDate(VadDate1->Year(), VadDate1->Month(), 1));
    StartDayIndex = (w - FStartOfWeek + 13) % 7;
    FirstDateTime = ccWholeDay(VadDate1->DateTime()) - StartDayIndex;
    if (!IsMouseDown)
        DayIndex = StartDayIndex + VadDate->Day() - 1;
    LastYear = VadDate->Year();
    LastMonth = VadDate->Month();
    LastDay = VadDate->Day();
}

void TVadCalendar::MoveDaySel()
{
    UpdateDaySel();
    ShowSelRectangle();
    update();
}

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
    if (Index1 < 0 || Index1 >= CellCount || Scale1 <= 0)
        return QRectF();
    return QRectF(((Index1 % 7) * DayWidth + MonthRect.left()) / Scale1,
                  ((Index1 / 7) * DayHeight + MonthRect.top()) / Scale1, DayWidth / Scale1, DayHeight / Scale1);
}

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
        const int w = (FStartOfWeek + i) % 7 + 1;
        Canvas1.Fill.Color = w == 7 ? FSatFontColor : w == 1 ? FSunFontColor : ccBlack;
        week.DrawText(Canvas1, float(i), 0, 1, 1, WeekStr[w], 0.9f);
    }

    const double t = Canvas1.Stroke.Thickness;
    Canvas1.Stroke.Color = ccGrey;
    Canvas1.Stroke.Thickness = 1.5 * RetinaScale;
    Canvas1.DrawRect(ARect, 0, 0, 1);
    Canvas1.Stroke.Color = ccSilver;
    Canvas1.Stroke.Thickness = 1;
    for (int i = 0; i <= 6; ++i) {
        const double y = MonthRect.top() + i * DayHeight;
        Canvas1.DrawLine(QPointF(MonthRect.left(), y), QPointF(MonthRect.right(), y), 1);
    }
    Canvas1.DrawRect(WeekRect, 0, 0, 1);
    Canvas1.Stroke.Thickness = t;

    NowMonth = VadDate->Month();
    for (int i = 0; i < CellCount; ++i)
        ShowDay(Canvas1, i);
    ShowSelRectangle();
}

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
    const TTextGrid g = TTextGrid::Create(R, (FShowFG || FShowMoon) ? 3 : 2, 3, 0.03f, true);

    if (FShowToday && d.IsToday()) {
        const QRectF sq = SameRatioRect(g.ToRect(0, 0, 2, 2), TTextAlign::Center);
        Canvas1.Fill.Color = ccRed;
        Canvas1.FillRect(sq, 0.3 * sq.width(), 0.3 * sq.width(), 0.2f * q);
    }

    const int wd = VadDayOfWeek(VadEncodeDate(d.Year(), d.Month(), d.Day()));
    Canvas1.Fill.Color = wd == 7 ? FSatFontColor : wd == 1 ? FSunFontColor : FDayFontColor;
    g.DrawText(Canvas1, 0, 0, 2, 2, QString::number(d.Day()), -0.8f, TTextAlign::Center, q);

    if (FShowFG) {
        const TPillar &P = d.P4[2];
        Canvas1.Fill.Color = ccForestGreen;
        g.DrawTextV(Canvas1, 2, 0, 1, 2, StemStr[P.TG()] + BranStr[P.DG()], 1.15f, q);
    }

    QString lunar;
    TAlphaColor colour;
    bool bold = true;
    if (d.JHnToday >= 0) {
        lunar = JHStr[d.JHnToday % 24];
        colour = d.JHnToday % 2 == 1 ? ccTermOdd : ccTermEven;
    } else if (d.Day_() == 1) {
        const bool leap = d.EMonth() != 0;
        lunar = EMonthStr[leap ? 1 : 0] + QString::number(d.Month_()) + (leap ? QString() : DateLabelStr[1]);
        colour = ccRed;
    } else {
        lunar = LunarDayStr[d.Day_()];
        colour = ccLunarDay;
        bold = false;
    }
    if (bold)
        Canvas1.Font.Style |= TTextFontStyle::Bold;
    Canvas1.Fill.Color = colour;
    g.DrawText(Canvas1, 0, 2, 2, 1, lunar, 1, TTextAlign::Center, q);
    Canvas1.Font.Style &= ~TTextFontStyles(TTextFontStyle::Bold);

    if (FShowMoon && q >= 1 && MoonBitmap_ != nullptr && !MoonBitmap_->isNull()) {
        const int p = std::clamp(FastMoonPhase(d.Year(), d.Month(), d.Day(), d.Hour()), 0, 29);
        const double H = MoonBitmap_->height();
        Canvas1.DrawBitmap(*MoonBitmap_, QRectF(p * H, 0, H, H), SameRatioRect(g.ToRect(2, 2, 1, 1), TTextAlign::Center),
                           1);
    }
    if (OnDrawDateEx)
        OnDrawDateEx(this, Canvas1, g, date, q);
}

void TVadCalendar::ShowSel(float X, float Y)
{
    if (!CanSelect)
        return;
    const double x = X - MonthRect.left() / RetinaScale;
    const double y = Y - MonthRect.top() / RetinaScale;
    if (x < 0 || y < 0)
        return;
    if (DayWidth > 0 && DayHeight > 0) {
        const double col = std::trunc(x / (DayWidth / RetinaScale));
        const double row = std::trunc(y / (DayHeight / RetinaScale));
        // The bottom and right edges lie outside the 42 cells.
        if (col > 6 || row > 5)
            return;
        DayIndex = int(row) * 7 + int(col);
    } else {
        DayIndex = -1;
    }
    ShowSelRectangle();
}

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

void TVadCalendar::MouseUp()
{
    if (DayIndex >= 0 && DayIndex < CellCount && DayWidth > 0)
        SetSelectDateTime(FirstDateTime + DayIndex);
    ShowUpdate();
}
