#pragma once
// The date-range dialog of the script's input command: a start and an end
// date, typed in the lunar or the solar calendar, optionally with hours.
#include "script/dialogs/ProgInput.h"
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QSpinBox;
class TDidIriz;

class TInputDateRangeFrame : public TInputDateRangeBase {
public:
    explicit TInputDateRangeFrame(TDidIriz *DidIriz2);
    ~TInputDateRangeFrame() override;

    void Init(const QString &Caption1, int InputType1, double D1, double D2) override;
    void SwapDate() override;
    double Date1() const override;
    double Date2() const override;
    int GetDateType() const override;
    void SetDateType(int Value);

    // The dates into the fields in the chosen calendar, and back.
    void OpToForm();
    void FormToOp();
    // Leap boxes only in the lunar calendar and for a month that has a leap twin.
    void SetEMonth();
    void YearEdit1Change();
    void DateTypeSB0Click();
    void FastSetPopupBoxChange();
    void OkButtonAction() override;

    TDidIriz *DidIriz_ = nullptr;
    bool NowEdit = false;
    std::unique_ptr<TVadDate> VadDate1, VadDate2;

    QGroupBox *MainGroup = nullptr, *YearGroup = nullptr, *MonthGroup = nullptr, *DayGroup = nullptr,
              *HourGroup = nullptr;
    QPushButton *DateTypeSB0 = nullptr; // 農曆
    QPushButton *DateTypeSB1 = nullptr; // 陽曆
    QComboBox *FastSetPopupBox = nullptr;
    QSpinBox *YearEdit1 = nullptr, *YearEdit2 = nullptr, *MonthEdit1 = nullptr, *MonthEdit2 = nullptr,
             *DayEdit1 = nullptr, *DayEdit2 = nullptr;
    QCheckBox *EMChk1 = nullptr, *EMChk2 = nullptr;
    QComboBox *HourPopupBox1 = nullptr, *HourPopupBox2 = nullptr;

private:
    void fillHours();
    int FHourMode = 0;
};
