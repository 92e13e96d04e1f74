/*
 * Builds a date strip from two painted panels, the wide one on the left and a narrow one on the
 * right, with a shadow image below. SetDateParent attaches the strip to a widget and hands the
 * same date to both panels. From then on resize events of the parent or the strip lead to Resize,
 * which places the panels and the shadow. ShowUpdate first sets which kind of time the date uses,
 * then refreshes both panels.
 */
#include "charts/calendar/DateLayout.h"

#include "calendar/Date.h"
#include "charts/MpShow.h"
#include "charts/calendar/CalendarFG.h"
#include "core/Soft.h"
#include "foundation/Lang.h"
#include "ui/Graphics.h"
#include "ui/Toast.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPixmap>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <cmath>

// Shared by every strip. Changing it repaints nothing by itself; a strip applies it to its date at
// its next ShowUpdate.
bool GlobeUseTimeZone = false;

// ---- TVadMpDate ----

TVadMpDate::TVadMpDate(QWidget *AOwner, TDidIriz *DidIriz) : TVadCustomPaint(AOwner), DidIriz_(DidIriz)
{
    FBackgroundColor = 0xFFF0FFFF;
    // Taps go to the strip underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void TVadMpDate::PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect)
{
    TVadCustomPaint::PaintCanvas(Sender, Canvas1, ARect);
    if (VadDate_ != nullptr && DidIriz_ != nullptr)
        MpShowDate(*DidIriz_, false, Canvas1, ARect, *VadDate_, !GlobeUseTimeZone, true);
}

// ---- TVadDateLayout ----

TVadDateLayout::TVadDateLayout(QWidget *AOwner, TDidIriz *DidIriz) : TVadControl(nullptr), DidIriz_(DidIriz)
{
    // AOwner only owns the strip: its parent is set by SetDateParent.
    if (AOwner != nullptr)
        connect(AOwner, &QObject::destroyed, this, &QObject::deleteLater);
    VadMpDate1 = new TVadMpDate(this, DidIriz);
    VadCalendarFG1 = new TVadCalendarFG(this, DidIriz);
    // Created without a parent because it lies below the strip's own area, where a child would be
    // clipped. SetDateParent makes it a sibling of the strip, so the destructor has to delete it
    // separately.
    ShadowImage1 = new QLabel(nullptr);
    QImage shadow;
    if (LoadResourceImage(shadow, QStringLiteral("ShadowBottom")))
        ShadowImage1->setPixmap(QPixmap::fromImage(shadow));
    ShadowImage1->setScaledContents(true);
    ShadowImage1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Resize();
}

TVadDateLayout::~TVadDateLayout()
{
    delete ShadowImage1.data();
}

void TVadDateLayout::SetRatio(bool Value)
{
    if (Value == FRatio)
        return;
    FRatio = Value;
    Resize();
}

void TVadDateLayout::SetDateParent(QWidget *Parent1, TVadDate *VadDate1)
{
    if (Parent1 == parentWidget())
        return;
    if (QWidget *old = parentWidget()) {
        // Otherwise resizes of the former parent would go on reaching eventFilter.
        old->removeEventFilter(this);
        if (old->layout() != nullptr) {
            old->layout()->removeWidget(this);
            // Lifts the fixed height that Resize sets inside a layout; it would otherwise limit
            // setGeometry under the next parent.
            setMinimumHeight(0);
            setMaximumHeight(QWIDGETSIZE_MAX);
        }
    }
    setParent(Parent1);
    if (ShadowImage1)
        ShadowImage1->setParent(Parent1);
    if (Parent1 != nullptr) {
        Parent1->installEventFilter(this);
        // A parent with a box layout gets the strip as its first item.
        if (auto *box = qobject_cast<QBoxLayout *>(Parent1->layout()))
            box->insertWidget(0, this);
    }
    // Both panels keep this pointer and paint from it, so the date must outlive its use here.
    VadMpDate1->VadDate_ = VadDate1;
    VadCalendarFG1->VadDate_ = VadDate1;
    // Without a parent the strip stays hidden rather than opening a window.
    setVisible(Parent1 != nullptr);
    if (ShadowImage1)
        ShadowImage1->setVisible(Parent1 != nullptr);
    Resize();
    ShowUpdate(false);
}

// The time type is set before the panels refresh, so both show the same time. With the global flag
// on, a nonzero UseTrueSunTime selects TrueSun and zero selects Local; with it off the date goes
// back to Input.
void TVadDateLayout::ShowUpdate(bool ShowMsg)
{
    if (TVadDate *D = VadMpDate1->VadDate_) {
        if (GlobeUseTimeZone)
            D->SetUseDateType(D->DateOp.UseTrueSunTime() != 0 ? TUseDateType::TrueSun : TUseDateType::Local);
        else
            D->SetUseDateType(TUseDateType::Input);
    }
    if (ShowMsg) {
        if (GlobeUseTimeZone)
            VadToast(Translate(QStringLiteral("UseTimeZoneOn")), 0xFFFF0000, this);
        else
            VadToast(Translate(QStringLiteral("UseTimeZoneOff")), 0xFF0000FF, this);
    }
    VadMpDate1->ShowUpdate();
    VadCalendarFG1->ShowUpdate();
}

// Setting the geometry raises resizeEvent, which calls Resize again; FLayingOut stops that
// recursion. With FRatio on, a width of 360 gives a height of 360 / 18 * 4 + 10 = 90; otherwise
// the present height is kept.
void TVadDateLayout::Resize()
{
    if (FLayingOut)
        return;
    FLayingOut = true;
    QWidget *p = parentWidget();
    const int W = p != nullptr ? p->width() : width();
    const int H = FRatio ? int(std::nearbyint(W / 18.0 * 4 + 10)) : height();
    // Inside a layout only the height is fixed, as the layout decides position and width.
    if (p != nullptr && p->layout() != nullptr && p->layout()->indexOf(this) >= 0)
        setFixedHeight(H);
    else if (p != nullptr)
        setGeometry(0, 0, W, H); // top-aligned
    else
        resize(W, H);
    // At a width of 360 this is 79.92, rounded to 80, and the left panel takes the other 280.
    // Subtracting the rounded value leaves no gap between them.
    const int fgW = int(std::nearbyint(0.222 * W));
    VadCalendarFG1->setGeometry(width() - fgW, 0, fgW, height());
    VadMpDate1->setGeometry(0, 0, width() - fgW, height());
    PlaceShadow();
    FLayingOut = false;
}

// Uses the strip's position in its parent, which fits the label because both have the same parent.
// Raising it keeps siblings from covering the shadow.
void TVadDateLayout::PlaceShadow()
{
    if (!ShadowImage1)
        return;
    ShadowImage1->setGeometry(x(), y() + height(), width(), ShadowHeight);
    ShadowImage1->raise();
}

// Qt doesn't resize a child outside a layout along with its parent, so the strip watches for that
// here. The event is then passed to the base as usual.
bool TVadDateLayout::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == parentWidget() && Event->type() == QEvent::Resize)
        Resize();
    return TVadControl::eventFilter(Watched, Event);
}

void TVadDateLayout::resizeEvent(QResizeEvent *e)
{
    TVadControl::resizeEvent(e);
    Resize();
}

// The shadow is a sibling and doesn't follow the strip by itself.
void TVadDateLayout::moveEvent(QMoveEvent *e)
{
    TVadControl::moveEvent(e);
    PlaceShadow();
}

void TVadDateLayout::mousePressEvent(QMouseEvent *e)
{
    FPressed = e->button() == Qt::LeftButton;
    TVadControl::mousePressEvent(e);
}

// A tap needs a left press on the strip and a release inside it; dragging out cancels it. OnClick
// runs last, after the press state is cleared and the base has handled the release.
void TVadDateLayout::mouseReleaseEvent(QMouseEvent *e)
{
    const bool tapped = FPressed && rect().contains(e->position().toPoint());
    FPressed = false;
    TVadControl::mouseReleaseEvent(e);
    if (tapped && OnClick)
        OnClick(this);
}

// The factories read DidIriz1 when a control is created, not at registration.
void RegisterDateLayoutClasses()
{
    RegisterVadClass(QStringLiteral("TVadMpDate"), [](QWidget *p) { return new TVadMpDate(p, DidIriz1); });
    RegisterVadClass(QStringLiteral("TVadDateLayout"), [](QWidget *p) { return new TVadDateLayout(p, DidIriz1); });
}
