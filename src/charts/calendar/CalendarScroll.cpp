/*
 * Shows endless month or year paging with just three pages on one long Track. List holds them in
 * order: previous, centre, next. A turn first rotates the pointers in List and then animates
 * Track; when the animation ends, ShowUpdate moves the pages to their new places, puts Track back
 * and dates the neighbours afresh from the centre page. The derived classes supply the pages, the
 * dates of the neighbours (DatePages) and the values that tell when those dates are out of step
 * (Remember).
 */
#include "charts/calendar/CalendarScroll.h"

#include "calendar/Date.h"

#include <QtCore/QEasingCurve>
#include <QtCore/QVariantAnimation>
#include <cmath>

namespace {

constexpr int csMinYear = 1;
constexpr int csMaxYear = 3000;

} // namespace

// ---- TVadPageScroll ----

TVadPageScroll::TVadPageScroll(QWidget *AOwner) : TVadControl(AOwner)
{
    Animation = new QVariantAnimation(this);
    Animation->setDuration(SlideMs);
    Animation->setEasingCurve(QEasingCurve::OutCubic);
    // Each animation value is an offset of Track, so a slide and a direct call to SetOffset move
    // the pages in the same way.
    connect(Animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { SetOffset(v.toDouble()); });
    connect(Animation, &QVariantAnimation::finished, this, [this] { AnimationFinish(); });
    Track = new QWidget(this);
    Track->setObjectName(QStringLiteral("Track"));
    resize(300, 300);
}

TVadPageScroll::~TVadPageScroll()
{
    Animation->stop();
}

// Needs a filled List. The pages receive the touches themselves, so each reports the end of a
// gesture here; all three are bound because a rotation can make any of them the centre.
void TVadPageScroll::BindPages()
{
    for (auto *p : List) {
        p->setParent(Track);
        p->SetOrientation(FOrientation);
        p->SetBackgroundColor(0xFFFFFFFF);
        p->OnGestureEnd = [this](QObject *, const QPointF &FastPoint) { SwipeEnd(FastPoint); };
        p->show();
    }
}

void TVadPageScroll::SetOrientation(TOrientation Value)
{
    FOrientation = Value;
    ShowUpdate(true);
}

double TVadPageScroll::PageSize() const
{
    return FOrientation == TOrientation::Vertical ? height() : width();
}

// Distance of Track from its rest position, where the centre page fills the view. With a width of
// 300, x = -300 gives 0 and x = 0 gives 300, which shows the previous page in full.
double TVadPageScroll::Offset() const
{
    return FOrientation == TOrientation::Vertical ? Track->y() + height() : Track->x() + width();
}

void TVadPageScroll::SetOffset(double Value)
{
    const int v = int(std::lround(Value));
    if (FOrientation == TOrientation::Vertical)
        Track->move(0, v - height());
    else
        Track->move(v - width(), 0);
}

bool TVadPageScroll::Sliding() const
{
    return Animation->state() == QAbstractAnimation::Running;
}

// Lays out Track and pages, dates the neighbours and repaints them. With a width of 300, Track
// spans 900 from x = -300 and page i sits at i * 300, so the offset is 0 again. The FUpdating
// count stops calls that arrive during the layout, and before the pages exist nothing is done.
void TVadPageScroll::ShowUpdate(bool CenterUpdate)
{
    if (FUpdating > 0 || List[0] == nullptr)
        return;
    ++FUpdating;
    const int W = width(), H = height();
    const bool vertical = FOrientation == TOrientation::Vertical;
    Track->setGeometry(vertical ? QRect(0, -H, W, 3 * H) : QRect(-W, 0, 3 * W, H));
    // Must precede the repaint of the outer pages, which would otherwise show their former dates.
    DatePages();
    for (int i = 0; i < 3; ++i) {
        TVadCustomCalendar *p = List[std::size_t(i)];
        p->BeginUpdate();
        p->SetOrientation(FOrientation);
        p->setGeometry(vertical ? QRect(0, i * H, W, H) : QRect(i * W, 0, W, H));
        p->EndUpdate();
    }
    List[0]->ShowUpdate();
    List[2]->ShowUpdate();
    // After a slide the centre page was already painted as a neighbour, so AnimationFinish saves
    // this repaint.
    if (CenterUpdate)
        List[1]->ShowUpdate();
    Remember();
    --FUpdating;
}

void TVadPageScroll::resizeEvent(QResizeEvent *e)
{
    TVadControl::resizeEvent(e);
    ShowUpdate(true);
}

void TVadPageScroll::SetHitTest(bool Value)
{
    for (auto *p : List)
        p->setAttribute(Qt::WA_TransparentForMouseEvents, !Value);
}

// Direction 1 brings in the previous page, -1 the next, and 0 slides back without a turn. The page
// leaving at the far end is reused on the other side: for 1 the old next page becomes the new
// previous one. The widgets keep their places until the slide ends, so during it List is already
// ahead of what is laid out.
void TVadPageScroll::Slide(int Direction)
{
    if (Direction > 0)
        List = {List[2], List[0], List[1]};
    else if (Direction < 0)
        List = {List[1], List[2], List[0]};
    // Taps are blocked until AnimationFinish, because the order in List does not match the layout
    // during the slide.
    SetHitTest(false);
    // Stopping a running slide early does not emit finished, so AnimationFinish runs only for a
    // slide that reaches its end. The new one starts from the current offset and does not jump.
    Animation->stop();
    Animation->setStartValue(Offset());
    Animation->setEndValue(Direction * PageSize());
    Animation->start();
}

void TVadPageScroll::SwipeEnd(const QPointF &FastPoint)
{
    const double pos = Offset();
    const double half = PageSize() / 2;
    const double step = FOrientation == TOrientation::Vertical ? FastPoint.y() : FastPoint.x();
    // With a page of 300, a drag beyond 150 turns the page, as does a shorter one that ends fast
    // enough. Distance in this direction is tested first, so an offset of 160 turns to the
    // previous page even if the last movement went the other way.
    if (pos > half || step > FlickStep)
        Slide(1);
    else if (pos < -half || step < -FlickStep)
        Slide(-1);
    else
        Slide(0);
}

void TVadPageScroll::AnimationFinish()
{
    // The pages are recentred and dated before taps return and the host is told, so a handler of
    // OnScrollEnd finds the final layout.
    ShowUpdate(false);
    SetHitTest(true);
    if (OnScrollEnd)
        OnScrollEnd(this);
}

// ---- TVadCalendarScroll ----

TVadCalendarScroll::TVadCalendarScroll(QWidget *AOwner) : TVadPageScroll(AOwner)
{
    for (auto &p : List) {
        auto *c = new TVadCalendar(Track);
        c->OnOutDaySelected = [this](QObject *Sender, double Old, double New) {
            OnMonthOutDaySelected(Sender, Old, New);
        };
        p = c;
    }
    BindPages();
    ShowUpdate(true);
}

void TVadCalendarScroll::DatePages()
{
    const TVadDate &cur = *Current()->VadDate;
    for (int i : {0, 2}) {
        TVadCustomCalendar *p = List[std::size_t(i)];
        p->NowEdit = true;
        // Each neighbour starts from a copy of the centre date and not from its own, since a
        // reused page still carries a date from the other side.
        p->VadDate->Assign(cur);
        if (i == 0)
            p->VadDate->DecMonth();
        else
            p->VadDate->IncMonth();
        p->NowEdit = false;
    }
}

// Records the month that the neighbours were dated for; Edit and SetSelectDateTime compare against
// it.
void TVadCalendarScroll::Remember()
{
    LastYear = Current()->VadDate->Year();
    LastMonth = Current()->VadDate->Month();
}

void TVadCalendarScroll::SetYear(int Value)
{
    Current()->NowEdit = true;
    Current()->SetYear(Value);
    Current()->NowEdit = false;
    ShowUpdate(true);
}

void TVadCalendarScroll::SetStartOfWeek(int Value)
{
    for (auto *p : List) {
        // Each page takes the new value inside an update bracket, and the layout below then
        // repaints all three.
        p->BeginUpdate();
        p->SetStartOfWeek(Value);
        p->EndUpdate();
    }
    ShowUpdate(true);
}

void TVadCalendarScroll::SetMoonBitmap(const QImage *Value)
{
    // Only the pointer is handed on, so the picture must outlive its use by the pages.
    for (int i = 0; i < 3; ++i)
        Month(i)->MoonBitmap_ = Value;
}

void TVadCalendarScroll::SetShowFG(bool Value)
{
    for (int i = 0; i < 3; ++i)
        Month(i)->SetShowFG(Value);
}

void TVadCalendarScroll::SetShowMoon(bool Value)
{
    for (int i = 0; i < 3; ++i)
        Month(i)->SetShowMoon(Value);
}

void TVadCalendarScroll::SetOnDaySelected(TNotifyEvent Value)
{
    // Sets the handler of the pages. The OnDaySelected of this container, raised by Edit, is a
    // separate one and is not changed here.
    for (auto *p : List)
        p->OnDaySelected = Value;
}

void TVadCalendarScroll::SetOnDrawDate(TVadCalendar::TOnDrawDateEvent Value)
{
    for (int i = 0; i < 3; ++i)
        Month(i)->OnDrawDate = Value;
}

void TVadCalendarScroll::SetOnDrawDateEx(TVadCalendar::TOnDrawDateExEvent Value)
{
    for (int i = 0; i < 3; ++i)
        Month(i)->OnDrawDateEx = Value;
}

// Runs one step on the centre page. Year, month and today steps pass Always and refresh
// everything; day and hour steps do so only when they cross into another month, such as from 30
// April to 1 May, because the neighbours are still right otherwise.
void TVadCalendarScroll::Edit(void (TVadCustomCalendar::*Step)(), bool Always)
{
    TVadCustomCalendar *c = Current();
    c->NowEdit = true;
    (c->*Step)();
    c->NowEdit = false;
    if (Always || c->VadDate->Year() != LastYear || c->VadDate->Month() != LastMonth)
        ShowUpdate(true);
    if (OnDaySelected)
        OnDaySelected(this);
}

void TVadCalendarScroll::SetSelectDateTime(double Value)
{
    TVadCustomCalendar *c = Current();
    c->NowEdit = true;
    c->SetSelectDateTime(Value);
    c->NowEdit = false;
    // The date may jump over many months, so the pages are dated afresh in place, without a slide.
    if (c->VadDate->Year() != LastYear || c->VadDate->Month() != LastMonth)
        ShowUpdate(true);
    if (OnDaySelected)
        OnDaySelected(this);
}

void TVadCalendarScroll::Today() { Edit(&TVadCustomCalendar::Today, true); }
void TVadCalendarScroll::IncYear() { Edit(&TVadCustomCalendar::IncYear, true); }
void TVadCalendarScroll::DecYear() { Edit(&TVadCustomCalendar::DecYear, true); }
void TVadCalendarScroll::IncMonth() { Edit(&TVadCustomCalendar::IncMonth, true); }
void TVadCalendarScroll::DecMonth() { Edit(&TVadCustomCalendar::DecMonth, true); }
void TVadCalendarScroll::IncDay() { Edit(&TVadCustomCalendar::IncDay, false); }
void TVadCalendarScroll::DecDay() { Edit(&TVadCustomCalendar::DecDay, false); }
void TVadCalendarScroll::IncHour() { Edit(&TVadCustomCalendar::IncHour, false); }
void TVadCalendarScroll::DecHour() { Edit(&TVadCustomCalendar::DecHour, false); }

void TVadCalendarScroll::OnMonthOutDaySelected(QObject *, double OldDateTime, double NewDateTime)
{
    // A later date brings in the next page, so Track moves the negative way: with a page of 300 it
    // ends at -300.
    const int dir = NewDateTime >= OldDateTime ? -1 : 1;
    if (dir > 0)
        List = {List[2], List[0], List[1]};
    else
        List = {List[1], List[2], List[0]};
    // Read after the rotation, so this is the page sliding in. It holds the date given by
    // DatePages and must receive the chosen day.
    TVadCustomCalendar *c = Current();
    c->NowEdit = true;
    c->SetSelectDateTime(NewDateTime);
    c->NowEdit = false;
    // Needed here because AnimationFinish does not repaint the centre page.
    c->ShowUpdate();
    if (OnDaySelected)
        OnDaySelected(this);
    SetHitTest(false);
    Animation->stop();
    Animation->setStartValue(Offset());
    Animation->setEndValue(dir * PageSize());
    Animation->start();
}

// ---- TVadYearCalendarScroll ----

TVadYearCalendarScroll::TVadYearCalendarScroll(QWidget *AOwner) : TVadPageScroll(AOwner)
{
    for (auto &p : List)
        p = new TVadYearCalendar(Track);
    BindPages();
    ShowUpdate(true);
}

// Year 1 gets 3000 as its previous page and 2 as its next; year 3000 gets 2999 and 1.
void TVadYearCalendarScroll::DatePages()
{
    const TVadDate &cur = *Current()->VadDate;
    const int y = cur.Year();
    for (int i : {0, 2}) {
        TVadCustomCalendar *p = List[std::size_t(i)];
        p->NowEdit = true;
        p->VadDate->Assign(cur);
        // Years wrap at both ends of the supported range.
        p->SetYear(i == 0 ? (y <= csMinYear ? csMaxYear : y - 1) : (y >= csMaxYear ? csMinYear : y + 1));
        p->NowEdit = false;
    }
}

// A page covers a whole year, so a change of month within it leaves the neighbours valid.
void TVadYearCalendarScroll::Remember()
{
    LastYear = Current()->VadDate->Year();
}

void TVadYearCalendarScroll::SetYear(int Value)
{
    Current()->NowEdit = true;
    Current()->SetYear(Value);
    Current()->NowEdit = false;
    ShowUpdate(true);
}

void TVadYearCalendarScroll::SetStartOfWeek(int Value)
{
    for (auto *p : List) {
        p->BeginUpdate();
        p->SetStartOfWeek(Value);
        p->EndUpdate();
    }
    ShowUpdate(true);
}

void TVadYearCalendarScroll::SetOnDaySelected(TNotifyEvent Value)
{
    for (auto *p : List)
        p->OnDaySelected = Value;
}

void TVadYearCalendarScroll::SetOnMonthSelected(TNotifyEvent Value)
{
    for (int i = 0; i < 3; ++i)
        YearPage(i)->OnMonthSelected = Value;
}

void TVadYearCalendarScroll::SetOnDrawDay(TVadYearCalendar::TOnDrawDayEvent Value)
{
    for (int i = 0; i < 3; ++i)
        YearPage(i)->OnDrawDay = Value;
}

void TVadYearCalendarScroll::SetOnDrawMonth(TVadYearCalendar::TOnDrawMonthEvent Value)
{
    for (int i = 0; i < 3; ++i)
        YearPage(i)->OnDrawMonth = Value;
}

void TVadYearCalendarScroll::SetSelectDateTime(double Value)
{
    TVadCustomCalendar *c = Current();
    c->NowEdit = true;
    c->SetSelectDateTime(Value);
    c->NowEdit = false;
    // Within the same year the layout is kept. Unlike the month container, this one raises no
    // OnDaySelected of its own here.
    if (c->VadDate->Year() != LastYear)
        ShowUpdate(true);
}

void TVadYearCalendarScroll::Today()
{
    Current()->NowEdit = true;
    Current()->Today();
    Current()->NowEdit = false;
    ShowUpdate(true);
}

void TVadYearCalendarScroll::IncYear()
{
    Current()->NowEdit = true;
    Current()->IncYear();
    Current()->NowEdit = false;
    ShowUpdate(true);
}

void TVadYearCalendarScroll::DecYear()
{
    Current()->NowEdit = true;
    Current()->DecYear();
    Current()->NowEdit = false;
    ShowUpdate(true);
}

void TVadYearCalendarScroll::ResizeUpdate()
{
    // The reset comes first so that the full repaint of all three pages follows it.
    ResetMonthBitmap();
    ShowUpdate(true);
}

void RegisterCalendarFamilyClasses()
{
    // Includes the month grid and the strip, so one call registers the whole family.
    RegisterCalendarClasses();
    RegisterVadClass(QStringLiteral("TVadCalendar"), [](QWidget *p) { return new TVadCalendar(p); });
    RegisterVadClass(QStringLiteral("TVadYearCalendar"), [](QWidget *p) { return new TVadYearCalendar(p); });
    RegisterVadClass(QStringLiteral("TVadCalendarScroll"), [](QWidget *p) { return new TVadCalendarScroll(p); });
    RegisterVadClass(QStringLiteral("TVadYearCalendarScroll"),
                     [](QWidget *p) { return new TVadYearCalendarScroll(p); });
}
