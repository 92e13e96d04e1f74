#pragma once
// The general calendar controls: a common base that turns a drag into a pan
// (the page under the finger follows it) and the month calendar with events
// for custom drawing. The year calendar and the swipeable containers build on
// the same base.
#include "charts/calendar/Calendar.h"
#include "ui/Graphics.h"
#include "ui/Objects.h"

#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtGui/QImage>
#include <functional>
#include <memory>

class TVadDate;

enum class TOrientation { Horizontal, Vertical };

class TVadCustomCalendar : public TVadCalendarPaint {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject *Sender)>;
    // FastPoint: the last pan step.
    using TOnGestureEndEvent = std::function<void(QObject *Sender, const QPointF &FastPoint)>;
    static constexpr int GestureEndID = 258;
    static constexpr int PanID = 260;
    // A pan moves the page only beyond this distance from the press.
    static constexpr double PanDistance = 30;

    explicit TVadCustomCalendar(QWidget *AOwner = nullptr);
    ~TVadCustomCalendar() override;

    TOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TOrientation Value);
    bool ShowToday() const { return FShowToday; }
    void SetShowToday(bool Value);
    double SelectDateTime() const { return FSelectDateTime; }
    virtual void SetSelectDateTime(double Value);
    int Year() const;
    void SetYear(int Year1);

    // Date steps; none repaints here, the descendants do.
    virtual void Today();
    virtual void IncYear();
    virtual void DecYear();
    virtual void IncMonth();
    virtual void DecMonth();
    virtual void IncDay();
    virtual void DecDay();
    virtual void IncHour();
    virtual void DecHour();

    // One pan step at Location (global coordinates); the pointer moves of a
    // drag call it.
    void CMGesture(const QPointF &Location);
    // The end of a touch: selection allowed again, a pan reports its last step.
    virtual void DoMouseLeave();

    TNotifyEvent OnDaySelected;
    TOnGestureEndEvent OnGestureEnd;

    QPointF FirstPoint, LastPoint, FastPoint;
    bool GestureEnd = true;
    int LastGestureID = GestureEndID;
    bool NowEdit = false;   // a programmatic change: no events
    int DayIndex = -1;
    int LastYear = 0;
    int LastMonth = 0;
    int LastDay = 0;
    bool CanSelect = true;
    std::unique_ptr<TVadDate> VadDate;
    bool UseTimeZone = false;

protected:
    // The release of a press, after the base's selection step.
    virtual void MouseUp() {}
    void mousePressEvent(class QMouseEvent *) override;
    void mouseMoveEvent(class QMouseEvent *) override;
    void mouseReleaseEvent(class QMouseEvent *) override;
    void leaveEvent(class QEvent *) override;
    double Along(const QPointF &P) const { return FOrientation == TOrientation::Vertical ? P.y() : P.x(); }

    TOrientation FOrientation = TOrientation::Vertical;
    double FSelectDateTime = 0;
    bool FShowToday = true;

private:
    QPoint FParentOrigin;
    bool FPanning = false;
};

// The month calendar: six weeks of seven days with the day pillar, the lunar
// day or solar term and optionally the Moon's age. The selection follows the
// release; a tap on a day of another month is offered to OnOutDaySelected.
class TVadCalendar : public TVadCustomCalendar {
    Q_OBJECT
public:
    using TOnOutDaySelectedEvent = std::function<void(QObject *Sender, double OldDateTime, double NewDateTime)>;
    // Replaces the default painting of a cell.
    using TOnDrawDateEvent =
        std::function<void(QObject *Sender, Canvas &Canvas1, const QRectF &Rect1, double Date, float Opacity1)>;
    // Runs after the default painting of a cell.
    using TOnDrawDateExEvent =
        std::function<void(QObject *Sender, Canvas &Canvas1, const TTextGrid &TextGrid1, double Date, float Opacity1)>;
    static constexpr int CellCount = 42;

    explicit TVadCalendar(QWidget *AOwner = nullptr);
    ~TVadCalendar() override;

    bool ShowFG() const { return FShowFG; }
    void SetShowFG(bool Value);
    bool ShowMoon() const { return FShowMoon; }
    void SetShowMoon(bool Value);
    TShowCMDJType ShowCMDJType() const { return FShowCMDJType; }
    void SetShowCMDJType(TShowCMDJType Value);

    void SetSelectDateTime(double Value) override;
    void Today() override;
    void IncYear() override;
    void DecYear() override;
    void IncMonth() override;
    void DecMonth() override;
    void IncDay() override;
    void DecDay() override;
    void IncHour() override;
    void DecHour() override;
    void DoMouseLeave() override;

    // Cell Index1 (0..41) divided by Scale1; empty outside the grid.
    QRectF IndexRect(int Index1, double Scale1) const;
    // Recomputes the first shown day and the selected cell from VadDate.
    void UpdateDaySel();

    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;
    void ShowSel(float X, float Y) override;
    void ShowSelRectangle() override;

    TOnOutDaySelectedEvent OnOutDaySelected;
    TOnDrawDateEvent OnDrawDate;
    TOnDrawDateExEvent OnDrawDateEx;

    int StartDayIndex = 0;
    QRectF ShowRect, WeekRect, MonthRect;
    double DayWidth = 0;
    double DayHeight = 0;
    double FirstDateTime = 0;
    std::unique_ptr<TVadDate> VadDate1;   // the date being painted
    int NowMonth = 0;
    const QImage *MoonBitmap_ = nullptr;  // not owned

protected:
    void MouseUp() override;

private:
    void ShowDay(Canvas &Canvas1, int i);
    void MoveDaySel();

    bool FShowFG = true;
    bool FShowMoon = false;
    TShowCMDJType FShowCMDJType = TShowCMDJType::None;
};
