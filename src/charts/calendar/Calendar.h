#pragma once
// The painted month calendar: six weeks of seven days, each cell with the
// Gregorian day, the day pillar, the lunar day or solar term, optionally the
// Moon's age and one Qi Men mark of the shared engine. A tap selects a day.
#include "ui/Objects.h"

#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <array>
#include <atomic>
#include <functional>
#include <memory>

class TVadCMDJ;
class TVadDate;

// Which Qi Men mark the cells carry: the inning of a chart or where one of its
// doors stands; chart level k = (value - 1) / 5 (year, month, day, hour).
enum class TShowCMDJType {
    None,
    Inn0, Door07, Door00, Door01, Door04,
    Inn1, Door17, Door10, Door11, Door14,
    Inn2, Door27, Door20, Door21, Door24,
    Inn3, Door37, Door30, Door31, Door34
};

// The week of every calendar control: its first weekday (0 = Sunday) and the
// colours of weekday, Saturday and Sunday numbers; a change repaints.
class TVadCalendarPaint : public TVadTouchPaint {
    Q_OBJECT
public:
    explicit TVadCalendarPaint(QWidget *AOwner = nullptr);

    int StartOfWeek() const { return FStartOfWeek; }
    // Clamped to 0..6.
    void SetStartOfWeek(int Value);
    TAlphaColor DayFontColor() const { return FDayFontColor; }
    void SetDayFontColor(TAlphaColor Value);
    TAlphaColor SatFontColor() const { return FSatFontColor; }
    void SetSatFontColor(TAlphaColor Value);
    TAlphaColor SunFontColor() const { return FSunFontColor; }
    void SetSunFontColor(TAlphaColor Value);

    // Column (0..6) of weekday Weekday1 (1 = Sunday .. 7 = Saturday).
    int WeekColumn(int Weekday1) const { return (Weekday1 - FStartOfWeek + 13) % 7; }
    // The Saturday or Sunday colour of weekday Weekday1, else Other.
    TAlphaColor WeekdayColor(int Weekday1, TAlphaColor Other) const
    {
        return Weekday1 == 7 ? FSatFontColor : Weekday1 == 1 ? FSunFontColor : Other;
    }

protected:
    int FStartOfWeek = 1;
    TAlphaColor FDayFontColor = 0xFF000000;
    TAlphaColor FSatFontColor = 0xFF008000;
    TAlphaColor FSunFontColor = 0xFFFF0000;
};

// The lunar line of a day cell: the day's solar term, the lunar month on its
// first day, else the lunar day. Kind: 0 a principal term, 1 a sectional
// term, 2 a lunar month's first day, 3 any other lunar day.
QString CalendarLunarText(const TVadDate &Date1, int &Kind);
// The Moon's phase on Date1 from the strip of thirty square phase pictures
// MoonBitmap, drawn into R.
void ShowMoonPhase(Canvas &Canvas1, const QImage &MoonBitmap, const TVadDate &Date1, const QRectF &R);
// Cell Index1 (0..41) of a month grid of DayWidth x DayHeight cells from
// MonthRect's top left, divided by Scale1; empty outside the grid.
QRectF MonthCellRect(const QRectF &MonthRect, double DayWidth, double DayHeight, int Index1, double Scale1);
// The cell of that grid under (X, Y) in control units (bitmap pixels /
// RetinaScale): false when the point lies left of or above the grid or on or
// past its bottom and right edges; -1 while the grid has no size.
bool MonthCellAt(const QRectF &MonthRect, double DayWidth, double DayHeight, float X, float Y, int &Index);

class TVadCalendarMonth : public TVadCalendarPaint {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject *Sender)>;
    static constexpr int CellCount = 42;

    explicit TVadCalendarMonth(QWidget *AOwner = nullptr);
    ~TVadCalendarMonth() override;

    // ---- published ----
    bool ShowMoon() const { return FShowMoon; }
    void SetShowMoon(bool Value);
    TShowCMDJType ShowCMDJType() const { return FShowCMDJType; }
    void SetShowCMDJType(TShowCMDJType Value);
    double SelectDateTime() const { return FSelectDateTime; }
    // The whole day of Value with the control date's time of day; raises
    // OnDateSelected. Does not repaint.
    void SetSelectDateTime(double Value);
    TNotifyEvent OnDateSelected;

    // ---- steps ----
    void Today();
    void IncYear();
    void DecYear();
    void SetYear(int Year1);
    void IncMonth();
    void DecMonth();
    void IncHour();
    void DecHour();

    // Cell Index1 (0..41) divided by Scale1; empty outside the grid.
    QRectF IndexRect(int Index1, double Scale1) const;
    // The day of cell 0; moves the painted date to the 1st of the month, 6 h.
    double AccFirstDateTime();

    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;
    void ShowSel(float X, float Y) override;
    void ShowSelRectangle() override;
    void ShowUpdate() override;

    // Whether the last paint drew the Qi Men marks.
    bool PaintedMarks() const { return FPaintedMarks; }

    // ---- public fields ----
    int DayIndex = -1;
    int StartDayIndex = 0;
    QRectF WeekRect, MonthRect;
    double DayWidth = 0;
    double DayHeight = 0;
    double FirstDateTime = 0;
    double CMDJFirstDateTime = 0;
    float FontSize = 0;
    std::array<std::array<quint8, CellCount>, 4> CMDJInning{};
    std::array<std::array<std::array<QString, CellCount>, 9>, 4> ShowCMDJDoor;
    std::unique_ptr<TVadDate> VadDate;
    std::unique_ptr<TVadDate> CMDJDate;
    TVadDate *CMDJDate_ = nullptr;   // the date being painted (not owned)
    TVadCMDJ *VadCMDJ_ = nullptr;    // the shared Qi Men engine (not owned)
    // Set while a worker owns VadCMDJ_: the grid is painted without marks and
    // without touching the engine (not owned; the root object's flag).
    const std::atomic_bool *VadCMDJBusy_ = nullptr;
    const QImage *MoonBitmap_ = nullptr;
    bool ReAccCMDJ = false;

    // Text and colour of the mark of a cell's inning value (yang < 10).
    static QString InningText(int Inning1);
    static TAlphaColor InningColor(int Inning1);
    // Colour of door D's mark (0, 1, 4, 7).
    static TAlphaColor DoorColor(int D);

protected:
    void mousePressEvent(class QMouseEvent *) override;
    void mouseReleaseEvent(class QMouseEvent *) override;

private:
    bool MarkShown() const;
    void ShowDay(Canvas &Canvas1, int i, int NowMonth, bool Marks);

    bool FShowMoon = false;
    TShowCMDJType FShowCMDJType = TShowCMDJType::None;
    double FSelectDateTime = 0;
    bool FPaintedMarks = false;
};

// Registers the calendar controls (the month grid and the stem-branch strip)
// with the class registry by name.
void RegisterCalendarClasses();
