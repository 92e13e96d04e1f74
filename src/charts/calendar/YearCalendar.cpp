/*
 * Paints the twelve months of VadDate's year and turns a pointer position into a chosen month or
 * day. PaintCanvas is the source of the geometry: it fills SelMonthRect and DayData, which ShowSel
 * searches to set MonthIndex and DayIndex, ShowSelRectangle marks, and MouseUp reads to build the
 * date for SetSelectDateTime. Drawing follows ARect while hits follow the control's own rectangle,
 * so two grids are kept side by side. After a change of year the stored dates are right again only
 * once a paint has run.
 */
#include "charts/calendar/YearCalendar.h"

#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "foundation/Consts.h"
#include "ui/Canvas.h"

#include <QtCore/QDate>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

constexpr TAlphaColor ycRed = 0xFFFF0000;
constexpr int ycFirstLength = 28;

std::array<std::array<QImage, 7>, 4> &monthBitmaps()
{
    static std::array<std::array<QImage, 7>, 4> cache;
    return cache;
}

bool gregorianLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// Weekday of y-m-1 in the proleptic Gregorian calendar, 1 = Sunday.
int weekdayOfFirst(int y, int m)
{
    // Qt counts Monday as 1 and Sunday as 7, so Sunday gives 7 % 7 + 1 = 1 and Saturday 6 % 7 + 1
    // = 7.
    return QDate(y, m, 1).dayOfWeek() % 7 + 1;
}

// m must be 1..12, as it indexes the table unchecked. By the century rule February has 28 days in
// 1900 and 29 in 2000.
int daysIn(int y, int m)
{
    static constexpr std::array<int, 12> Days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && gregorianLeap(y) ? 29 : Days[std::size_t(m - 1)];
}

} // namespace

QImage &MonthBitmap(int Days, int Column)
{
    // The row is the length less 28, so 31 days with column 6 is entry [3][6]. Values out of range
    // are clamped to the nearest entry.
    return monthBitmaps()[std::size_t(std::clamp(Days, 28, 31) - ycFirstLength)][std::size_t(std::clamp(Column, 0, 6))];
}

void ResetMonthBitmap()
{
    // No repaint is asked for here, so a visible calendar keeps its old look until its next paint.
    for (auto &row : monthBitmaps())
        for (auto &b : row)
            b = QImage();
}

TVadYearCalendar::TVadYearCalendar(QWidget *AOwner) : TVadCustomCalendar(AOwner)
{
    FDayFontColor = 0xFF000000;
    FSatFontColor = 0xFFB83D2B;
    FSunFontColor = 0xFFB83D2B;
}

TVadYearCalendar::~TVadYearCalendar() = default;

// MonthIndex and DayIndex choose the event: a day fires OnDaySelected, a month alone
// OnMonthSelected. With MonthIndex at -1 the date is set without either.
void TVadYearCalendar::SetSelectDateTime(double Value)
{
    // Drops the time of day: 45000.75 becomes 45000.
    FSelectDateTime = std::floor(Value);
    VadDate->SetInputDateTime(FSelectDateTime);
    if (MonthIndex >= 1) {
        if (DayIndex >= 1) {
            if (OnDaySelected)
                OnDaySelected(this);
        } else if (OnMonthSelected) {
            OnMonthSelected(this);
        }
    }
}

void TVadYearCalendar::IncYear()
{
    TVadCustomCalendar::IncYear();
    // While NowEdit is set the redraw is left out, and the new year shows at whichever update
    // follows.
    if (!NowEdit)
        ShowUpdate();
}

void TVadYearCalendar::DecYear()
{
    TVadCustomCalendar::DecYear();
    if (!NowEdit)
        ShowUpdate();
}

void TVadYearCalendar::DoMouseLeave()
{
    TVadCustomCalendar::DoMouseLeave();
    // Cleared first, so that a paint, which ends in ShowSelRectangle, finds nothing to mark.
    MonthIndex = DayIndex = -1;
    ShowUpdate();
}

// Size comes from BaseMonthRect, colours and week start from this calendar. None of these is part
// of the cache key, which holds only Days and Column.
void TVadYearCalendar::RenderMonth(QImage &Bitmap, int Days, int Column) const
{
    const QSize sz(std::max(1, int(std::ceil(BaseMonthRect.width()))), std::max(1, int(std::ceil(BaseMonthRect.height()))));
    Bitmap = QImage(sz, QImage::Format_ARGB32_Premultiplied);
    Bitmap.fill(Qt::transparent);
    Canvas c(Bitmap);
    const TTextGrid g = TTextGrid::Create(QRectF(QPointF(0, 0), QSizeF(sz)), 7, 7, 0.03f, true);
    for (int k = 1; k <= Days; ++k) {
        // Row 0 is kept for the month title. With Column 6, day 1 gets pos 6, column 6 of row 1,
        // and day 31 gets pos 36, column 1 of row 6, the last row of the grid.
        const int pos = k + Column - 1;
        // Column i shows weekday (StartOfWeek + i) % 7 + 1 (1 = Sunday).
        const int w = (FStartOfWeek + pos % 7) % 7 + 1;
        c.Fill.Color = WeekdayColor(w, FDayFontColor);
        g.DrawText(c, float(pos % 7), float(pos / 7 + 1), 1, 1, QString::number(k), -0.86f);
    }
}

void TVadYearCalendar::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    TVadCustomCalendar::PaintCanvas(Sender, Canvas1, ARect);
    const bool wide = width() > height();
    const int cols = wide ? 4 : 3, rows = wide ? 3 : 4;
    const TTextGrid hit = TTextGrid::Create(QRectF(rect()), cols, rows);
    const TTextGrid paint = TTextGrid::Create(ARect, cols, rows);
    const int y = VadDate->Year();
    LeapYear = gregorianLeap(y);
    BaseMonthRect = paint.ToRect(0, 0, 1, 1);
    // RenderMonth needs only the size. This must precede the month loop, which may render
    // pictures.
    BaseMonthRect.moveTo(0, 0);
    const QDate today = QDate::currentDate();

    for (int m = 1; m <= 12; ++m) {
        // With 4 columns, May (m = 5) gets x = 0 and r = 1.
        const int x = (m - 1) % cols, r = (m - 1) / cols;
        const double jd1 = VadEncodeDate(y, m, 1);
        // Called before the picture is drawn, so what the handler paints lies beneath the numbers
        // and shows through the picture's transparent ground.
        if (OnDrawMonth)
            OnDrawMonth(this, Canvas1, paint, x, r, jd1, y, m);
        SelMonthRect[std::size_t(m)] = hit.ToRect(float(x), float(r), 1, 1);
        const int c = WeekColumn(weekdayOfFirst(y, m));
        const int n = daysIn(y, m);
        QImage &pic = MonthBitmap(n, c);
        if (pic.isNull())
            RenderMonth(pic, n, c);
        const QRectF cell = paint.ToRect(float(x), float(r), 1, 1);
        Canvas1.DrawBitmap(pic, QRectF(pic.rect()), cell, 1);

        const TTextGrid mg = TTextGrid::Create(cell, 7, 7, 0.03f, true);
        const TTextGrid mh = TTextGrid::Create(SelMonthRect[std::size_t(m)], 7, 7, 0.03f, true);
        Canvas1.Fill.Color = ycRed;
        mg.DrawText(Canvas1, 0, 0, 7, 1, QString::number(m) + DateLabelStr[1]);
        auto &days = DayData[std::size_t(m)];
        for (int d = 1; d <= 31; ++d) {
            // Days past the month's end (29 February in a common year) cannot be hit.
            if (d > n) {
                days[std::size_t(d)] = TDayData{};
                continue;
            }
            const int pos = d + c - 1;
            const int dx = pos % 7, dy = pos / 7 + 1;
            if (FShowToday && today == QDate(y, m, d)) {
                Canvas1.Fill.Color = ycRed;
                Canvas1.FillEllipse(mg.ToRect(float(dx), float(dy), 1, 1), 0.2f);
            }
            const double jd = VadEncodeDate(y, m, d);
            if (OnDrawDay)
                OnDrawDay(this, Canvas1, mg, dx, dy, jd, y, m, d);
            days[std::size_t(d)] = TDayData{jd, mh.ToRect(float(dx), float(dy), 1, 1)};
        }
    }
    // The rectangles may have moved with this paint, so the mark is placed anew.
    ShowSelRectangle();
}

void TVadYearCalendar::ShowSel(float X, float Y)
{
    MonthIndex = DayIndex = -1;
    if (CanSelect) {
        const QPointF p(X, Y);
        for (int m = 1; m <= 12 && MonthIndex < 0; ++m)
            if (SelMonthRect[std::size_t(m)].contains(p))
                MonthIndex = m;
        // Without OnDaySelected, or over the title row, DayIndex stays -1 and the month as a whole
        // is meant.
        if (MonthIndex >= 1 && OnDaySelected) {
            const int n = daysIn(VadDate->Year(), MonthIndex);
            for (int d = 1; d <= n; ++d)
                if (DayData[std::size_t(MonthIndex)][std::size_t(d)].Rect.contains(p)) {
                    DayIndex = d;
                    break;
                }
        }
    }
    ShowSelRectangle();
}

void TVadYearCalendar::ShowSelRectangle()
{
    SelRectangle.Visible = false;
    QRectF r;
    SelRadius = 0;
    if (MonthIndex >= 1 && MonthIndex <= 12) {
        if (DayIndex >= 1 && OnDaySelected) {
            r = DayData[std::size_t(MonthIndex)][std::size_t(DayIndex)].Rect;
            const double s = std::min(r.width(), r.height());
            // For a day cell of 20 x 30, s is 20: the mark grows by 1.2 on each side and gets a
            // corner radius of 4. Month marks keep square corners.
            r.adjust(-0.06 * s, -0.06 * s, 0.06 * s, 0.06 * s);
            SelRadius = 0.2 * s;
        } else if (OnMonthSelected) {
            r = SelMonthRect[std::size_t(MonthIndex)];
        }
    }
    // r stays empty when nothing is hit or the choice has no handler, and then no mark shows.
    if (!r.isEmpty()) {
        SelRectangle.Bounds = r;
        SelRectangle.Visible = true;
    }
    TVadCustomCalendar::ShowSelRectangle();
}

void TVadYearCalendar::PaintOver(QPainter &p)
{
    if (!SelRectangle.Visible)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(SelRectangle.Opacity);
    QPainterPath path;
    path.addRoundedRect(SelRectangle.Bounds, SelRadius, SelRadius);
    p.fillPath(path, QColor::fromRgba(SelRectangle.Fill));
    p.restore();
}

void TVadYearCalendar::MouseUp()
{
    if (MonthIndex >= 1 && MonthIndex <= 12) {
        if (DayIndex >= 1)
            SetSelectDateTime(DayData[std::size_t(MonthIndex)][std::size_t(DayIndex)].Date);
        else
            SetSelectDateTime(VadEncodeDate(VadDate->Year(), MonthIndex, 1));
    }
    // Cleared only after SetSelectDateTime, which reads both to choose its event.
    MonthIndex = DayIndex = -1;
    ShowUpdate();
}
