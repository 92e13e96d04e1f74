#pragma once
// The date strip above the charts: the date header on the left, the pillar
// strip on the right and a soft shadow under it. One strip is moved between
// screens with SetDateParent; a tap on it lets the screen toggle
// GlobeUseTimeZone (entered clock time or time corrected for zone and place).
#include "ui/Objects.h"

#include <QtCore/QPointer>
#include <functional>

class QLabel;
class TDidIriz;
class TVadCalendarFG;
class TVadDate;

// On: dates shown in the strip are converted to local or true solar time.
extern bool GlobeUseTimeZone;

class TVadMpDate : public TVadCustomPaint {
    Q_OBJECT
public:
    TVadMpDate(QWidget *AOwner, TDidIriz *DidIriz);
    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;

    TDidIriz *DidIriz_ = nullptr;  // not owned
    TVadDate *VadDate_ = nullptr;  // not owned; nil until bound
};

class TVadDateLayout : public TVadControl {
    Q_OBJECT
public:
    static constexpr int ShadowHeight = 10;

    TVadDateLayout(QWidget *AOwner, TDidIriz *DidIriz);
    ~TVadDateLayout() override;

    bool Ratio() const { return FRatio; }
    void SetRatio(bool Value);
    // Moves the strip into Parent1 and binds both charts to VadDate1; nothing
    // when Parent1 already holds it.
    void SetDateParent(QWidget *Parent1, TVadDate *VadDate1);
    // Applies GlobeUseTimeZone to the bound date (with ShowMsg a toast says
    // which), then redraws both charts.
    void ShowUpdate(bool ShowMsg);
    void ShowUpdate() override { ShowUpdate(false); }
    // Lays the strip out over its parent's width.
    void Resize();

    std::function<void(QObject *Sender)> OnClick;

    TDidIriz *DidIriz_ = nullptr;
    // The shadow lies below the strip, outside its bounds: it is a sibling in
    // the strip's parent, moved with the strip.
    QPointer<QLabel> ShadowImage1;
    TVadMpDate *VadMpDate1 = nullptr;
    TVadCalendarFG *VadCalendarFG1 = nullptr;

protected:
    bool eventFilter(QObject *Watched, class QEvent *Event) override;
    void resizeEvent(class QResizeEvent *) override;
    void moveEvent(class QMoveEvent *) override;
    void mousePressEvent(class QMouseEvent *) override;
    void mouseReleaseEvent(class QMouseEvent *) override;

private:
    void PlaceShadow();

    bool FRatio = true;
    bool FPressed = false;
    bool FLayingOut = false;
};

// Registers TVadMpDate and TVadDateLayout with the class registry by name.
void RegisterDateLayoutClasses();
