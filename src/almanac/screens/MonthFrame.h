#pragma once
// The perpetual calendar screen: the month grid under a tool bar of month,
// Moon, today and Qi Men buttons and a date line. What a tapped day does
// depends on the current module: the calendar module only selects it, the
// almanac module opens the day's almanac page, every other caller takes the
// day into its own date and the screen closes (a date picker).
#include "charts/calendar/Calendar.h"
#include "ui/Frame.h"

#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QGraphicsEffect;
class QTimer;
class TMenuFrame;
class TVadDate;

// Shows the daily almanac page over the month screen: creates it into Page on
// first use, then shows it with no caption, closing with DoClose. Set by the
// code that builds the page; while unset a tap in the almanac module only
// selects the day.
using TSeldayPageShow = std::function<void(std::unique_ptr<TVadFrame> &Page, const TVadFrame::TNotify &DoClose)>;
extern TSeldayPageShow MonthSeldayPageShow;

// Modules whose taps do not close the screen.
constexpr int MonthCalendarModule = 30;
constexpr int MonthSeldayModule = 4;

class TMonthFrame : public TVadFrame {
public:
    TMonthFrame();
    ~TMonthFrame() override;

    // Caption1 is shown when not empty; VadDate1 is the caller's date (not
    // owned), read on open and written when a day is tapped.
    void ShowFrame(const QString &Caption1, TVadDate *VadDate1, const TNotify &DoClose1);
    // Hands the grid's date to the shared Qi Men engine, then closes.
    void Close() override;
    void FrameKeyUp(int &Key, QChar &KeyChar, Qt::KeyboardModifiers Shift) override;
    void FrameResize() override;

    // The date line (and the hour buttons with an hour-chart mark).
    void ShowDate();
    void RotateTimerTimer();
    void VadCalendar1DateSelected();
    void DecMonthButtonClick();
    void IncMonthButtonClick();
    void MoonPhaseButtonClick();
    void TodayButtonClick();
    void IncHourButtonClick(QObject *Sender);
    void DateTextClick();
    void InitHourCB();

    // The Qi Men mark menu.
    void MenuFrameShow(QWidget *Anchor);
    void MenuFrameClose(TVadFrame *Sender);
    // The daily almanac page.
    void SeldayFrameShow();
    void SeldayFrameClose(TVadFrame *Sender);

    // The date line as ShowDate built it.
    QString DateLineText() const { return FDateLine; }

    QPushButton *ShowCMDJButton = nullptr;
    QPushButton *HourButton = nullptr;
    QPushButton *DecHourButton = nullptr;
    QPushButton *IncHourButton = nullptr;
    QPushButton *TodayButton = nullptr;
    QPushButton *MoonPhaseButton = nullptr;
    QPushButton *DecMonthButton = nullptr;
    QPushButton *IncMonthButton = nullptr;
    QWidget *TopToolBar = nullptr;
    QLabel *DateText = nullptr;
    TVadCalendarMonth *VadCalendar1 = nullptr;
    QGraphicsEffect *MpInvertEffect = nullptr;
    QComboBox *HourCB = nullptr;
    QTimer *RotateTimer = nullptr;

    TVadDate *VadDate_ = nullptr;
    bool NowEdit = false;
    // Menu index of each mark kind, by TShowCMDJType value (None: "OFF").
    std::array<int, 21> CMDJMenuID{};
    std::unique_ptr<TMenuFrame> MenuFrame;
    std::unique_ptr<TVadFrame> SeldayFrame;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    QString FDateLine;
};
