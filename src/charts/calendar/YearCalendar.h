#pragma once
// The year calendar: twelve month pictures (4 x 3 when wider than high, else
// 3 x 4). A month's day numbers depend only on its length and the column of
// its 1st, so the at most 28 distinct pictures are rendered once into a cache
// shared by every year calendar and reused for every month and year.
#include "charts/calendar/CustomCalendar.h"

#include <array>

class TVadYearCalendar : public TVadCustomCalendar {
    Q_OBJECT
public:
    // TextGrid: the month's 7 x 7 grid; X, Y: the day's column and row in it.
    using TOnDrawDayEvent = std::function<void(QObject *Sender, Canvas &Canvas1, const TTextGrid &TextGrid, int X,
                                               int Y, double JD, int Year, int Month, int Day)>;
    // TextGrid: the year's grid; X, Y: the month's column and row; JD: its 1st.
    using TOnDrawMonthEvent = std::function<void(QObject *Sender, Canvas &Canvas1, const TTextGrid &TextGrid, int X,
                                                 int Y, double JD, int Year, int Month)>;
    struct TDayData {
        double Date = 0;
        QRectF Rect;  // control coordinates
    };

    explicit TVadYearCalendar(QWidget *AOwner = nullptr);
    ~TVadYearCalendar() override;

    void SetSelectDateTime(double Value) override;
    void IncYear() override;
    void DecYear() override;
    void DoMouseLeave() override;

    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;
    void ShowSel(float X, float Y) override;
    void ShowSelRectangle() override;

    TNotifyEvent OnMonthSelected;
    TOnDrawDayEvent OnDrawDay;
    TOnDrawMonthEvent OnDrawMonth;

    int MonthIndex = -1;  // the month 1..12 under the finger, -1 none
    bool LeapYear = false;
    QRectF BaseMonthRect;
    std::array<QRectF, 13> SelMonthRect{};                 // [1..12]
    std::array<std::array<TDayData, 32>, 13> DayData{};   // [1..12][1..31]
    double SelRadius = 0;  // corner radius of the selection mark

protected:
    void MouseUp() override;
    void PaintOver(class QPainter &) override;

private:
    void RenderMonth(QImage &Bitmap, int Days, int Column) const;
};

// The shared month pictures by length (28..31) and column of the 1st (0..6);
// an empty picture is rendered at the next paint.
QImage &MonthBitmap(int Days, int Column);
// Empties all 28 pictures (after a change of colours, week start or size).
void ResetMonthBitmap();
