/*
 * Paints a month as 42 day cells and turns taps into dates. A repaint works out cell 0 from the
 * control date, then moves one scratch date through the cells and draws each from it, so VadDate
 * itself is not disturbed. That scratch date is the shared engine's own date while the engine is
 * free, which lets the marks be computed for the cell being drawn; otherwise a spare date is used.
 * Computed marks are cached and reused until the first day of the grid or the mark type changes.
 * The free functions hold the cell geometry and the lunar and Moon drawing, in bitmap pixels
 * unless a scale is given.
 */
#include "charts/calendar/Calendar.h"

#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "charts/calendar/CalendarFG.h"
#include "core/Soft.h"
#include "rules/FateConsts.h"
#include "engines/cmdj/FateCMDJ.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FuncMath.h"
#include "ui/Canvas.h"
#include "ui/Graphics.h"

#include <QtGui/QMouseEvent>
#include <algorithm>
#include <cmath>

namespace {

constexpr TAlphaColor kBlack = 0xFF000000;
constexpr TAlphaColor kSilver = 0xFFC0C0C0;
constexpr TAlphaColor kGrey = 0xFF808080;
constexpr TAlphaColor kLightGrey = 0xFFD3D3D3;
// The lunar line's colour by kind: principal term, sectional term, first and
// other lunar days.
constexpr std::array<TAlphaColor, 4> kLunarColor{0xFF008000, 0xFF9400D3, 0xFFFF0000, 0xFF800000};

// The door of each door kind, by position within its chart level (after Inn).
constexpr std::array<int, 4> KindDoor{7, 0, 1, 4};

// Scales only the alpha byte and keeps the colour bytes: an opaque colour at q = 0.3 gets alpha 76
// (0x4C). From q = 1 upwards the colour is returned unchanged, so alpha cannot overflow its byte.
TAlphaColor faded(TAlphaColor C, double q)
{
    if (q >= 1)
        return C;
    const auto a = static_cast<TAlphaColor>(std::nearbyint(((C >> 24) & 0xFF) * q));
    return (a << 24) | (C & 0x00FFFFFF);
}

double wholeDay(double DateTime)
{
    // Rounds down for negative values as well, so a time of day never moves a date before day 0 on
    // to the next day.
    return std::floor(DateTime);
}

// Trigram of the palace at ring position Pos, empty when out of range.
QString palaceTrigram(int Pos)
{
    if (Pos < 0 || Pos >= int(Seat8ToPos8.size()))
        return QString();
    const int p = Seat8ToPos8[std::size_t(Pos)];
    if (p < 0 || p >= int(PosToDivin.size()))
        return QString();
    return Divin8Str[PosToDivin[std::size_t(p)]];
}

// R grown outwards on every side by half of its smaller side.
QRectF grown(const QRectF &R)
{
    // A 30 x 10 box grows by 5 on each side to 40 x 20 and keeps its centre, so centred text stays
    // where it was.
    const double g = std::min(R.width(), R.height()) / 2;
    return R.adjusted(-g, -g, g, g);
}

} // namespace

// ---- shared by the calendar controls ----

TVadCalendarPaint::TVadCalendarPaint(QWidget *AOwner) : TVadTouchPaint(AOwner) {}

void TVadCalendarPaint::SetStartOfWeek(int Value)
{
    // Clamped before the comparison, so a 9 arriving while the value is already 6 causes no
    // repaint.
    Value = std::clamp(Value, 0, 6);
    if (Value == FStartOfWeek)
        return;
    FStartOfWeek = Value;
    ShowUpdate();
}

void TVadCalendarPaint::SetDayFontColor(TAlphaColor Value)
{
    if (Value == FDayFontColor)
        return;
    FDayFontColor = Value;
    ShowUpdate();
}

void TVadCalendarPaint::SetSatFontColor(TAlphaColor Value)
{
    if (Value == FSatFontColor)
        return;
    FSatFontColor = Value;
    ShowUpdate();
}

void TVadCalendarPaint::SetSunFontColor(TAlphaColor Value)
{
    if (Value == FSunFontColor)
        return;
    FSunFontColor = Value;
    ShowUpdate();
}

QString CalendarLunarText(const TVadDate &Date1, int &Kind)
{
    const TVadDate &d = Date1;
    // A solar term wins over the lunar date: when a term falls on the first lunar day, the month
    // name is not shown. Odd term indexes give kind 0, even ones kind 1.
    if (d.JHnToday >= 0) {
        Kind = d.JHnToday % 2 == 1 ? 0 : 1;
        return JHStr[d.JHnToday % 24];
    }
    if (d.Day_() == 1) {
        // A non-zero EMonth() marks a leap month, which takes the other prefix and drops the
        // closing label, keeping the text short.
        const bool leap = d.EMonth() != 0;
        Kind = 2;
        return EMonthStr[leap ? 1 : 0] + QString::number(d.Month_()) + (leap ? QString() : DateLabelStr[1]);
    }
    Kind = 3;
    return LunarDayStr[d.Day_()];
}

void ShowMoonPhase(Canvas &Canvas1, const QImage &MoonBitmap, const TVadDate &Date1, const QRectF &R)
{
    const TVadDate &d = Date1;
    // The phase picks a square picture as wide as the strip is high: phase 15 in a strip 40 pixels
    // high is cut from x = 600 to 640. The clamp keeps the index within the thirty pictures.
    const int p = std::clamp(FastMoonPhase(d.Year(), d.Month(), d.Day(), d.Hour()), 0, 29);
    const double H = MoonBitmap.height();
    Canvas1.DrawBitmap(MoonBitmap, QRectF(p * H, 0, H, H), R, 1);
}

QRectF MonthCellRect(const QRectF &MonthRect, double DayWidth, double DayHeight, int Index1, double Scale1)
{
    if (Index1 < 0 || Index1 >= TVadCalendarMonth::CellCount || Scale1 <= 0)
        return QRectF();
    // With cells of 100 x 80, a grid starting at (0, 30) and Scale1 = 2, index 16 is column 2, row
    // 2 and gives a 50 x 40 cell at (100, 95).
    return QRectF((Index1 % 7) * DayWidth / Scale1 + MonthRect.left() / Scale1,
                  (Index1 / 7) * DayHeight / Scale1 + MonthRect.top() / Scale1, DayWidth / Scale1,
                  DayHeight / Scale1);
}

// Inverse of MonthCellRect at RetinaScale: with cells of 100 x 80, a grid top of 30 and a scale of
// 2, the point (120, 100) falls in column 2, row 2, hence index 16. When false is returned, Index
// keeps its old value.
bool MonthCellAt(const QRectF &MonthRect, double DayWidth, double DayHeight, float X, float Y, int &Index)
{
    const double x = X - MonthRect.left() / RetinaScale;
    const double y = Y - MonthRect.top() / RetinaScale;
    // Must come before the truncation, which would round a point slightly left of or above the
    // grid into column or row 0.
    if (x < 0 || y < 0)
        return false;
    if (DayWidth > 0 && DayHeight > 0) {
        const double col = std::trunc(x / (DayWidth / RetinaScale));
        const double row = std::trunc(y / (DayHeight / RetinaScale));
        // The bottom and right edges (and a drag beyond them) lie outside the 42
        // cells: the selection stays, as on the header.
        if (col > 6 || row > 5)
            return false;
        Index = int(row) * 7 + int(col);
    } else {
        // A grid without size still returns true, so the caller takes over -1 and hides its mark.
        Index = -1;
    }
    return true;
}

// ---- TVadCalendarMonth ----

TVadCalendarMonth::TVadCalendarMonth(QWidget *AOwner)
    : TVadCalendarPaint(AOwner), VadDate(std::make_unique<TVadDate>()), CMDJDate(std::make_unique<TVadDate>())
{
    FBackgroundColor = 0xFFFFFFE0;
    SelRectangle.Fill = 0xFFFF0000;
    // The spare date is the starting target, so CMDJDate_ is valid even before an engine is
    // attached.
    CMDJDate_ = CMDJDate.get();
    FSelectDateTime = wholeDay(VadDate->DateTime());
}

TVadCalendarMonth::~TVadCalendarMonth()
{
    // These pointers are borrowed and only cleared; the two dates are freed by their unique_ptr
    // members.
    CMDJDate_ = nullptr;
    VadCMDJ_ = nullptr;
    MoonBitmap_ = nullptr;
}

void TVadCalendarMonth::SetShowMoon(bool Value)
{
    if (Value == FShowMoon)
        return;
    FShowMoon = Value;
    ShowUpdate();
}

void TVadCalendarMonth::SetShowCMDJType(TShowCMDJType Value)
{
    if (Value == FShowCMDJType)
        return;
    FShowCMDJType = Value;
    // Resets the cache key, so the next paint sees a different first day and computes the marks
    // again.
    CMDJFirstDateTime = 0;
    ShowUpdate();
}

void TVadCalendarMonth::SetSelectDateTime(double Value)
{
    FSelectDateTime = wholeDay(Value);
    const double in = VadDate->InputDateTime();
    // Only the day is replaced: with a control date of 45000.75, a Value of 45010.4 gives
    // 45010.75. There is no test for an unchanged day, so selecting the same day again raises the
    // event too.
    VadDate->SetInputDateTime(FSelectDateTime + (in - wholeDay(in)));
    if (OnDateSelected)
        OnDateSelected(this);
}

void TVadCalendarMonth::Today()
{
    // The cache is keyed by the first day of the grid alone. A jump to today inside the same month
    // leaves that key unchanged although the hour may differ, so recomputation is forced before
    // the repaint.
    if (FShowCMDJType != TShowCMDJType::None)
        ReAccCMDJ = true;
    VadDate->Today();
    FSelectDateTime = wholeDay(VadDate->DateTime());
    ShowUpdate();
}

// This and the other year, month and hour steps move VadDate but leave FSelectDateTime alone and
// raise no event. The repaint then moves DayIndex to the new day.
void TVadCalendarMonth::IncYear()
{
    VadDate->SetYear(VadDate->Year() + 1);
    ShowUpdate();
}

void TVadCalendarMonth::DecYear()
{
    VadDate->SetYear(VadDate->Year() - 1);
    ShowUpdate();
}

void TVadCalendarMonth::SetYear(int Year1)
{
    VadDate->SetYear(Year1);
    ShowUpdate();
}

void TVadCalendarMonth::IncMonth()
{
    VadDate->IncMonth();
    ShowUpdate();
}

void TVadCalendarMonth::DecMonth()
{
    VadDate->DecMonth();
    ShowUpdate();
}

void TVadCalendarMonth::IncHour()
{
    // Two hours are one double-hour, the unit of the hour pillar.
    VadDate->IncHour(2);
    ShowUpdate();
}

void TVadCalendarMonth::DecHour()
{
    VadDate->DecHour(2);
    ShowUpdate();
}

QRectF TVadCalendarMonth::IndexRect(int Index1, double Scale1) const
{
    return MonthCellRect(MonthRect, DayWidth, DayHeight, Index1, Scale1);
}

bool TVadCalendarMonth::MarkShown() const
{
    return FShowCMDJType != TShowCMDJType::None && VadCMDJ_ != nullptr;
}

// Chooses the date to paint with, puts it on the 1st and steps back to the first column. With
// weeks starting on Monday (1) and a 1st on Wednesday (4), the column is (4 - 1 + 13) % 7 = 2, so
// cell 0 lies two days before the 1st. CMDJDate_ stays on the 1st afterwards, and PaintCanvas
// relies on that.
double TVadCalendarMonth::AccFirstDateTime()
{
    // While a worker owns the engine its date is left alone: the spare date paints.
    const bool busy = VadCMDJBusy_ != nullptr && VadCMDJBusy_->load();
    CMDJDate_ = (VadCMDJ_ != nullptr && !busy && VadCMDJ_->MyCMDJ->CMDJDate != nullptr)
                    ? VadCMDJ_->MyCMDJ->CMDJDate
                    : CMDJDate.get();
    CMDJDate_->SetInputDateTime(VadDate->InputDateTime());
    CMDJDate_->SetDay(1);
    CMDJDate_->SetHour(6);
    StartDayIndex = WeekColumn(VadDayOfWeek(VadEncodeDate(CMDJDate_->Year(), CMDJDate_->Month(), 1)));
    return wholeDay(CMDJDate_->DateTime()) - StartDayIndex;
}

void TVadCalendarMonth::ShowUpdate()
{
    TVadCalendarPaint::ShowUpdate();
    // After every paint the mark sits on the control date's day.
    if (!IsUpdating() && width() > 0 && height() > 0)
        ShowSelRectangle();
}

void TVadCalendarMonth::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    TVadCalendarPaint::PaintCanvas(Sender, Canvas1, ARect);
    // At a height of 610 the font is 24, the header band 36 and the remaining 574 is shared by six
    // rows. All these sizes are in bitmap pixels and are kept for hit testing and the selection
    // mark.
    FontSize = std::trunc(0.04f * float(ARect.height()));
    WeekRect = QRectF(QPointF(ARect.left(), ARect.top()), QPointF(ARect.right(), 1.5 * FontSize));
    MonthRect = QRectF(QPointF(ARect.left(), 1.5 * FontSize), QPointF(ARect.right(), ARect.bottom()));
    DayWidth = MonthRect.width() / 7;
    DayHeight = MonthRect.height() / 6;
    FirstDateTime = AccFirstDateTime();
    // Applied after the header band is measured, so a narrow control gets smaller letters but the
    // same band height.
    if (FontSize > DayWidth)
        FontSize = float(DayWidth);

    if (UseDefFont)
        Canvas1.Font.Family = DefFontName;
    Canvas1.Font.Size = FontSize;
    Canvas1.Font.Style |= TTextFontStyle::Bold;
    for (int i = 0; i <= 6; ++i) {
        // With weeks starting on Monday (1), column 0 gives 2 (Monday) and column 6 wraps to 1
        // (Sunday).
        const int w = (FStartOfWeek + i) % 7 + 1;
        Canvas1.Fill.Color = WeekdayColor(w, kBlack);
        const QRectF r(QPointF(i * DayWidth, ARect.top()), QPointF((i + 1) * DayWidth, WeekRect.height()));
        Canvas1.FillText(r, WeekStr[w], false, 1, TTextAlign::Center, TTextAlign::Center);
    }
    Canvas1.Font.Style &= ~TTextFontStyles(TTextFontStyle::Bold);

    Canvas1.Stroke.Color = kSilver;
    Canvas1.Stroke.Thickness = 1 * RetinaScale;
    for (int i = 0; i <= 7; ++i) {
        const double x = MonthRect.left() + i * DayWidth;
        Canvas1.DrawLine(QPointF(x, MonthRect.top()), QPointF(x, MonthRect.bottom()), 1);
    }
    for (int i = 0; i <= 6; ++i) {
        const double y = MonthRect.top() + i * DayHeight;
        Canvas1.DrawLine(QPointF(MonthRect.left(), y), QPointF(MonthRect.width(), y), 1);
    }
    Canvas1.DrawRect(WeekRect, 0, 0, 1);

    // A new first day means that the cached marks belong to other dates; ReAccCMDJ makes ShowDay
    // refill them cell by cell.
    if (CMDJFirstDateTime != FirstDateTime) {
        CMDJFirstDateTime = FirstDateTime;
        ReAccCMDJ = true;
    }
    const bool busy = VadCMDJBusy_ != nullptr && VadCMDJBusy_->load();
    const bool marks = MarkShown() && !busy;
    // Has to be read before the loop, while the scratch date is still on the 1st of the shown
    // month; the first cells may belong to the month before.
    const int NowMonth = CMDJDate_->Month();
    for (int i = 0; i < CellCount; ++i) {
        CMDJDate_->SetInputDateTime(FirstDateTime + i);
        ShowDay(Canvas1, i, NowMonth, marks);
    }
    FPaintedMarks = marks;
    if (!marks && ReAccCMDJ && FShowCMDJType != TShowCMDJType::None) {
        // Marks were due but not drawn (no engine, or a worker owns it): the
        // cache stays invalid and is rebuilt by the next paint that can.
        CMDJFirstDateTime = 0;
    }
    ReAccCMDJ = false;
    // During a press DayIndex follows the finger, so a paint must not reset it. Otherwise it
    // returns to the control date: with the 1st in column 2, day 15 is cell 2 + 15 - 1 = 16.
    if (!IsMouseDown)
        DayIndex = StartDayIndex + VadDate->Day() - 1;
}

QString TVadCalendarMonth::InningText(int Inning1)
{
    const bool yang = Inning1 < 10;
    // The last digit gives the number and the second remainder folds 9 to entry 0: 13 takes prefix
    // 0 and entry 3, while 9 and 19 both use entry 0.
    return IYStr[yang ? 1 : 0] + GBStr[(Inning1 % 10) % 9].left(1);
}

TAlphaColor TVadCalendarMonth::InningColor(int Inning1)
{
    return Inning1 < 10 ? 0xFF1E90FF : 0xFFD2691E;
}

TAlphaColor TVadCalendarMonth::DoorColor(int D)
{
    switch (D) {
    case 7:
        return 0xFF0000FF;
    case 0:
        return 0xFFA52A2A;
    case 1:
        return 0xFF008000;
    case 4:
        return 0xFF800080;
    default:
        return kBlack;
    }
}

// Draws one cell from CMDJDate_, which the caller has already set to the day. Days of neighbouring
// months get 30 % alpha. With marks the upper two thirds split into three equal columns: day above
// Moon, mark, pillar. Without marks the day and Moon take 60 % of the width and the pillar 40 %.
// The bottom third always holds the lunar line.
void TVadCalendarMonth::ShowDay(Canvas &Canvas1, int i, int NowMonth, bool Marks)
{
    TVadDate &d = *CMDJDate_;
    const bool inMonth = d.Month() == NowMonth;
    const double q = inMonth ? 1 : 0.3;
    const QRectF R = IndexRect(i, 1).adjusted(1, 1, -1, -1);
    const double w = R.width(), h = R.height(), w3 = w / 3, h3 = h / 3;

    QRectF dayArea, moonArea, markCol, pillarCol;
    if (Marks) {
        dayArea = QRectF(QPointF(R.left(), R.top()), QPointF(R.left() + w3, R.top() + h3));
        moonArea = SameRatioRect(QRectF(QPointF(R.left(), R.top() + h3), QPointF(R.left() + w3, R.bottom() - h3)),
                                 TTextAlign::Center);
        markCol = QRectF(QPointF(R.left() + w3, R.top()), QPointF(R.right() - w3, R.bottom() - h3));
        pillarCol = QRectF(QPointF(R.right() - w3, R.top()), QPointF(R.right(), R.bottom() - h3));
    } else {
        dayArea = QRectF(QPointF(R.left(), R.top()), QPointF(R.right() - 0.4 * w, R.top() + h3));
        moonArea = SameRatioRect(
            QRectF(QPointF(R.left(), R.top() + h3), QPointF(R.right() - 0.4 * w, R.bottom() - h3)), TTextAlign::Center);
        pillarCol = QRectF(QPointF(R.left() + 0.6 * w, R.top()), QPointF(R.right(), R.bottom() - h3));
    }
    QRectF lunarLine(QPointF(R.left(), R.bottom() - h3), QPointF(R.right(), R.bottom()));
    const double daySize = std::min(dayArea.width(), dayArea.height());
    // Half the width is the limit because two square characters should fit side by side.
    const double lunarSize = 0.9 * std::min(lunarLine.width() / 2, lunarLine.height());
    // The font sizes come from the boxes before they grow; the larger boxes only give the text
    // more room around the same centre.
    dayArea = grown(dayArea);
    lunarLine = grown(lunarLine);

    // Pillar, never faded.
    const TPillar &P = d.P4[2];
    Canvas1.Fill.Color = inMonth ? kGrey : kLightGrey;
    ShowTextV(Canvas1, pillarCol, StemStr[P.TG()] + BranStr[P.DG()], 1, TTextAlign::Center);

    if (Marks) {
        // One engine run yields all four chart levels, and all of them are stored for this cell.
        // The cells carry whole days without a time, so the control date's hour must be set before
        // the run.
        if (ReAccCMDJ) {
            d.SetHour(VadDate->Hour());
            VadCMDJ_->AccCMDJ();
            for (int k = 0; k <= 3; ++k) {
                // The cache holds single bytes, so a value outside 0..255 is limited instead of
                // wrapping round.
                CMDJInning[k][i] = quint8(std::clamp(VadCMDJ_->Inning[k], 0, 255));
                for (int j = 0; j <= 8; ++j)
                    ShowCMDJDoor[k][j][i] = CMDJDoorStr[j] + palaceTrigram(VadCMDJ_->DoorPos[k][j]);
            }
        }
        // Each chart level has five kinds, the inning followed by four doors. Door20 has the value
        // 13, so kind is 12, level 2, sub 2, and KindDoor[1] gives door 0.
        const int kind = static_cast<int>(FShowCMDJType) - 1;
        const int k = kind / 5, sub = kind % 5;
        QString text;
        TAlphaColor color;
        if (sub == 0) {
            const int v = CMDJInning[k][i];
            text = InningText(v);
            color = InningColor(v);
        } else {
            const int door = KindDoor[std::size_t(sub - 1)];
            text = ShowCMDJDoor[k][door][i];
            color = DoorColor(door);
        }
        Canvas1.Fill.Color = faded(color, q);
        ShowTextV(Canvas1, markCol, text, 1, TTextAlign::Center);
    }

    const int wd = VadDayOfWeek(VadEncodeDate(d.Year(), d.Month(), d.Day()));
    Canvas1.Fill.Color = faded(WeekdayColor(wd, FDayFontColor), q);
    Canvas1.Font.Size = daySize;
    Canvas1.Font.Style |= TTextFontStyle::Bold;
    Canvas1.FillText(dayArea, QString::number(d.Day()), false, 1, TTextAlign::Center, TTextAlign::Center);
    Canvas1.Font.Style &= ~TTextFontStyles(TTextFontStyle::Bold);

    int kind = 0;
    const QString lunar = CalendarLunarText(d, kind);
    Canvas1.Fill.Color = faded(kLunarColor[std::size_t(kind)], q);
    Canvas1.Font.Size = lunarSize;
    Canvas1.FillText(lunarLine, lunar, false, 1, TTextAlign::Center, TTextAlign::Center);

    if (inMonth && FShowMoon && MoonBitmap_ != nullptr && !MoonBitmap_->isNull())
        ShowMoonPhase(Canvas1, *MoonBitmap_, d, moonArea);
}

void TVadCalendarMonth::ShowSel(float X, float Y)
{
    // Only moves the mark while the finger moves; the date is not changed until the release. Off
    // the grid the last cell stays marked.
    if (MonthCellAt(MonthRect, DayWidth, DayHeight, X, Y, DayIndex))
        ShowSelRectangle();
}

void TVadCalendarMonth::ShowSelRectangle()
{
    if (DayIndex >= 0 && DayIndex < CellCount) {
        // The mark is placed in control units, so the cell is divided by RetinaScale, whereas
        // ShowDay paints in bitmap pixels with scale 1.
        SelRectangle.Bounds = IndexRect(DayIndex, RetinaScale);
        SelRectangle.Visible = true;
    } else {
        SelRectangle.Visible = false;
    }
    TVadCalendarPaint::ShowSelRectangle();
}

void TVadCalendarMonth::mousePressEvent(QMouseEvent *e)
{
    TVadCalendarPaint::mousePressEvent(e);
    // Accepting the event keeps Qt from passing the tap on to the parent widget.
    e->accept();
}

void TVadCalendarMonth::mouseReleaseEvent(QMouseEvent *e)
{
    TVadCalendarPaint::mouseReleaseEvent(e);
    e->accept();
    // Before the first paint there are no cells to select.
    if (DayIndex >= 0 && DayIndex < CellCount)
        SetSelectDateTime(FirstDateTime + DayIndex);
}

void RegisterCalendarClasses()
{
    RegisterVadClass(QStringLiteral("TVadCalendarMonth"), [](QWidget *p) { return new TVadCalendarMonth(p); });
    // DidIriz1 is read when a strip is created, not at registration.
    RegisterVadClass(QStringLiteral("TVadCalendarFG"), [](QWidget *p) { return new TVadCalendarFG(p, DidIriz1); });
}
