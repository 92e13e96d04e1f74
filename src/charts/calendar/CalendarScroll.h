#pragma once
// Swipeable calendars: three live pages (previous, current, next) side by side
// along the swipe axis on a track that follows the finger. At the end of a
// swipe the track slides one page on or back and the pages rotate; nothing
// is created while scrolling.
#include "charts/calendar/CustomCalendar.h"
#include "charts/calendar/YearCalendar.h"

#include <array>

class QVariantAnimation;

// The part shared by the month and the year containers.
class TVadPageScroll : public TVadControl {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject *Sender)>;
    static constexpr int SlideMs = 200;
    // A last pan step beyond this turns the page however short the swipe.
    static constexpr double FlickStep = 5;

    explicit TVadPageScroll(QWidget *AOwner = nullptr);
    ~TVadPageScroll() override;

    TOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TOrientation Value);
    // Lays the pages out around the current one and dates the outer two;
    // the current page repaints only with CenterUpdate.
    void ShowUpdate(bool CenterUpdate);
    void ShowUpdate() override { ShowUpdate(true); }
    void BeginUpdate() { ++FUpdating; }
    void EndUpdate() { if (FUpdating > 0) --FUpdating; }

    TVadCustomCalendar *Page(int i) const { return List[std::size_t(i)]; }
    TVadCustomCalendar *Current() const { return List[1]; }
    // The width or height of one page along the swipe axis.
    double PageSize() const;
    // How far the track stands from its resting place along the axis.
    double Offset() const;
    // The end of a swipe with its last pan step.
    void SwipeEnd(const QPointF &FastPoint);
    bool Sliding() const;

    TNotifyEvent OnScrollEnd;
    QVariantAnimation *Animation = nullptr;
    QWidget *Track = nullptr;  // holds the pages and moves with the finger
    std::array<TVadCustomCalendar *, 3> List{};  // previous, current, next

protected:
    void BindPages();
    // The outer pages take the current page's date one step back and forward.
    virtual void DatePages() = 0;
    virtual void Remember() = 0;
    // Direction +1: to the previous page, -1: to the next, 0: back in place.
    void Slide(int Direction);
    void SetHitTest(bool Value);
    void SetOffset(double Value);
    void resizeEvent(class QResizeEvent *) override;

    TOrientation FOrientation = TOrientation::Vertical;

private:
    void AnimationFinish();
    int FUpdating = 0;
};

class TVadCalendarScroll : public TVadPageScroll {
    Q_OBJECT
public:
    explicit TVadCalendarScroll(QWidget *AOwner = nullptr);

    TVadCalendar *Month(int i) const { return static_cast<TVadCalendar *>(List[std::size_t(i)]); }
    TVadCalendar *CurrentMonth() const { return Month(1); }

    TVadDate *VadDate() const { return Current()->VadDate.get(); }
    double SelectDateTime() const { return Current()->SelectDateTime(); }
    int Year() const { return Current()->Year(); }
    void SetYear(int Value);
    int StartOfWeek() const { return Current()->StartOfWeek(); }
    void SetStartOfWeek(int Value);
    const QImage *MoonBitmap() const { return CurrentMonth()->MoonBitmap_; }
    void SetMoonBitmap(const QImage *Value);
    bool ShowFG() const { return CurrentMonth()->ShowFG(); }
    void SetShowFG(bool Value);
    bool ShowMoon() const { return CurrentMonth()->ShowMoon(); }
    void SetShowMoon(bool Value);
    void SetOnDaySelected(TNotifyEvent Value);
    void SetOnDrawDate(TVadCalendar::TOnDrawDateEvent Value);
    void SetOnDrawDateEx(TVadCalendar::TOnDrawDateExEvent Value);

    void SetSelectDateTime(double Value);
    void Today();
    void IncYear();
    void DecYear();
    void IncMonth();
    void DecMonth();
    void IncDay();
    void DecDay();
    void IncHour();
    void DecHour();

    // A tap on a day outside the current page's month turns to that month.
    void OnMonthOutDaySelected(QObject *Sender, double OldDateTime, double NewDateTime);

    TNotifyEvent OnDaySelected;
    int LastYear = 0;
    int LastMonth = 0;

protected:
    void DatePages() override;
    void Remember() override;

private:
    void Edit(void (TVadCustomCalendar::*Step)(), bool Always);
};

class TVadYearCalendarScroll : public TVadPageScroll {
    Q_OBJECT
public:
    explicit TVadYearCalendarScroll(QWidget *AOwner = nullptr);

    TVadYearCalendar *YearPage(int i) const { return static_cast<TVadYearCalendar *>(List[std::size_t(i)]); }

    TVadDate *VadDate() const { return Current()->VadDate.get(); }
    double SelectDateTime() const { return Current()->SelectDateTime(); }
    int Year() const { return Current()->Year(); }
    void SetYear(int Value);
    int StartOfWeek() const { return Current()->StartOfWeek(); }
    void SetStartOfWeek(int Value);
    void SetOnDaySelected(TNotifyEvent Value);
    void SetOnMonthSelected(TNotifyEvent Value);
    void SetOnDrawDay(TVadYearCalendar::TOnDrawDayEvent Value);
    void SetOnDrawMonth(TVadYearCalendar::TOnDrawMonthEvent Value);

    void SetSelectDateTime(double Value);
    void Today();
    void IncYear();
    void DecYear();
    // Empties the shared month pictures and lays out again.
    void ResizeUpdate();

    int LastYear = 0;

protected:
    void DatePages() override;
    void Remember() override;
};

// Registers the calendar controls by name: the month grid, the stem-branch
// strip, the month and year calendars and their swipeable containers.
void RegisterCalendarFamilyClasses();
