#pragma once
// The flow-range dialog of the script's input command: flow years, flow
// months of a year, flow days of a month and flow hours of a day, kept in
// the system options.
#include "ui/ToolFrame.h"

class QComboBox;
class QGroupBox;
class QPushButton;
class QSpinBox;
class TSysOp;

class TInputFlowFrame : public TVadToolFrame {
public:
    // Op is not owned; HourMode chooses the hour lists (the root object's NowHourMode).
    TInputFlowFrame(TSysOp &Op, int HourMode);
    // InputType1: 0 行運 (all groups), 1 流年, 2 流年月, 3 流年月日.
    void Init(const QString &Caption1, int InputType1);
    int GetDateType() const;
    void SetDateType(int Value);
    void OpToForm();
    void FormToOp();
    void DefButtonClick();
    // Limits the day fields to the length of their month in the chosen calendar.
    void SetDateRange();

    QPushButton *DateTypeSB0 = nullptr; // 農曆
    QPushButton *DateTypeSB1 = nullptr; // 陽曆
    QPushButton *DefButton = nullptr;
    QGroupBox *MainGroup = nullptr, *YearGroup = nullptr, *MonthGroup = nullptr, *DayGroup = nullptr,
              *HourGroup = nullptr;
    QSpinBox *YearStartEdit = nullptr, *YearEndEdit = nullptr;
    QSpinBox *MonthYearEdit = nullptr, *MonthStartEdit = nullptr, *MonthEndEdit = nullptr;
    QSpinBox *DayYearEdit = nullptr, *DayMonthEdit = nullptr, *DayStartEdit = nullptr, *DayEndEdit = nullptr;
    QSpinBox *HourYearEdit = nullptr, *HourMonthEdit = nullptr, *HourDayEdit = nullptr;
    QComboBox *HourStartPopupBox = nullptr, *HourEndPopupBox = nullptr;

private:
    void startChanged(QSpinBox *Start, QSpinBox *End);

    TSysOp &FOp;
    int FHourMode = 0;
    // Hour rows the options hold that the lists cannot show are kept as they are.
    int FHourStart = 0, FHourEnd = 0;
};
