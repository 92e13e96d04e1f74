#pragma once
// The date-step callout laid over a chart page: steps the lent date by a year,
// month, day or double-hour, or sets it to now, and tells the host, which
// recomputes the chart. Typing a date, saving it and going back to the birth
// date are the host's work; the callout only raises their events.
#include <QtWidgets/QWidget>
#include <functional>

class QGraphicsOpacityEffect;
class QPushButton;
class QSlider;
class TVadDate;

class TDateAdjFrame : public QWidget {
public:
    using TNotifyEvent = std::function<void(QObject *Sender)>;

    explicit TDateAdjFrame(QWidget *Parent = nullptr);
    ~TDateAdjFrame() override;

    // "今日" and the eight step buttons; then FOnUpdate.
    void TodaySBClick(QObject *Sender);
    void InputDateSBClick(QObject *Sender);
    void SaveSBClick(QObject *Sender);
    void SrcBirSBClick(QObject *Sender);
    // A tap on the area around the callout hides the frame.
    void FlowBackRectangleClick();
    void OpacityTrackBarChange();
    // The callout's opacity, 0.2 .. 1.
    double CalloutOpacity() const;

    TVadDate *VadDate_ = nullptr;
    double SrcDate = 0; // kept for the host
    TNotifyEvent FOnUpdate;
    TNotifyEvent FOnInputDate;
    TNotifyEvent FOnSave;
    TNotifyEvent FOnSrcBir;

    QWidget *FlowBackRectangle = nullptr;
    QWidget *FlowCalloutRectangle = nullptr;
    QWidget *FlowLayout = nullptr;
    QWidget *OpacityLayout = nullptr;
    QSlider *OpacityTrackBar = nullptr;
    QPushButton *TodaySB = nullptr;
    QPushButton *InputDateSB = nullptr;
    QPushButton *SaveSB = nullptr;
    QPushButton *SrcBirSB = nullptr;
    QPushButton *IncYearSB = nullptr;
    QPushButton *DecYearSB = nullptr;
    QPushButton *IncMonthSB = nullptr;
    QPushButton *DecMonthSB = nullptr;
    QPushButton *IncDaySB = nullptr;
    QPushButton *DecDaySB = nullptr;
    QPushButton *IncHourSB = nullptr;
    QPushButton *DecHourSB = nullptr;

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    QGraphicsOpacityEffect *FOpacity = nullptr;
};
