#pragma once
// The month picker of the script's input command: one date and hour picked
// on the painted month grid, answered in the lunar or the solar calendar.
#include "script/dialogs/ProgInput.h"
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class TDidIriz;
class TSysOp;
class TVadCalendarFG;
class TVadCalendarMonth;

class TInputMonthFrame : public TInputMonthBase {
public:
    // DidIriz2 (not owned, may be null) gives the options, the hour mode and
    // the Moon pictures.
    explicit TInputMonthFrame(TDidIriz *DidIriz2);
    ~TInputMonthFrame() override;

    void Init(const QString &Caption1, int DateType1, int Year1, int Month1, int Day1, int Hour1,
              int EMonth1) override;
    const TVadDate &PickedDate() const override;

    // Caption, both date lines and the hour row from the grid's date; repaints.
    void ShowDate();
    void AdjLayoutResize();
    void HourPopupBoxChange();
    void TodayButtonClick();
    void TopToolBarClick();

    TDidIriz *DidIriz_ = nullptr;
    bool NowEdit = false;

    TVadCalendarMonth *VadCalendar1 = nullptr;
    TVadCalendarFG *VadCalendarFG1 = nullptr;
    QWidget *TopLayout = nullptr;
    QWidget *ToolLayout = nullptr;
    QWidget *AdjLayout = nullptr;
    QPushButton *DecYearButton = nullptr, *DecMonthButton = nullptr, *TodayButton = nullptr,
                *IncMonthButton = nullptr, *IncYearButton = nullptr;
    QLabel *DateLabel0 = nullptr; // lunar
    QLabel *DateLabel1 = nullptr; // solar
    QComboBox *HourPopupBox = nullptr;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    const TSysOp &sysOp();
    int FHourMode = 0;
    std::unique_ptr<TSysOp> FOwnOp;
};
