/*
 * Edits the year, month, day and hour ranges kept in the options FOp. OpToForm loads the options
 * into the fields and FormToOp writes them back; in between, edits stay in the form. Two helpers
 * limit the fields: startChanged keeps an end from falling below its start, and SetDateRange fits
 * the days to the length of the month. The default button borrows FOp to fill the form and then
 * restores it.
 */
#include "script/dialogs/InputFlow.h"
#include "calendar/Date.h"
#include "core/SoftSysOp.h"
#include "rules/FateFunc.h"
#include "script/dialogs/InputRows.h"
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <iterator>

TInputFlowFrame::TInputFlowFrame(TSysOp &Op, int HourMode)
    : TVadToolFrame(TFrameShowType::Margin, 420, 640), FOp(Op), FHourMode(HourMode)
{
    FrameShowData.SetMargin(0.05f);
    QVBoxLayout *box = InputScrollBox(ClientLayout, ClientBox);

    MainGroup = InputGroup(box, "MainGroup", QStringLiteral("範圍"));
    InputDateTypeRow(MainGroup, DateTypeSB0, DateTypeSB1);
    // A calendar switch only sets new day limits; the numbers in the fields are kept and not
    // converted to the other calendar.
    for (QPushButton *b : {DateTypeSB0, DateTypeSB1})
        QObject::connect(b, &QPushButton::clicked, this, [this] { SetDateRange(); });
    DefButton = new QPushButton(QStringLiteral("預設值"), MainGroup);
    DefButton->setObjectName(QStringLiteral("DefButton"));
    InputAddRow(MainGroup, QStringLiteral("快速設定"), DefButton);
    QObject::connect(DefButton, &QPushButton::clicked, this, [this] { DefButtonClick(); });

    YearGroup = InputGroup(box, "YearGroup", QStringLiteral("流年"));
    YearStartEdit = InputNumberRow(YearGroup, "YearItem1", QStringLiteral("起點"), "YearStartEdit", 1, 3000);
    YearEndEdit = InputNumberRow(YearGroup, "YearItem2", QStringLiteral("終點"), "YearEndEdit", 1, 3000);
    MonthGroup = InputGroup(box, "MonthGroup", QStringLiteral("流月"));
    MonthYearEdit =
        InputNumberRow(MonthGroup, "MonthYearItem", QStringLiteral("流月起年"), "MonthYearEdit", 1, 3000);
    MonthStartEdit = InputNumberRow(MonthGroup, "MonthItem1", QStringLiteral("起點"), "MonthStartEdit", 1, 12);
    MonthEndEdit = InputNumberRow(MonthGroup, "MonthItem2", QStringLiteral("終點"), "MonthEndEdit", 1, 12);
    DayGroup = InputGroup(box, "DayGroup", QStringLiteral("流日"));
    DayYearEdit = InputNumberRow(DayGroup, "DayYearItem", QStringLiteral("流日起年"), "DayYearEdit", 1, 3000);
    DayMonthEdit = InputNumberRow(DayGroup, "DayMonthItem", QStringLiteral("流日起月"), "DayMonthEdit", 1, 12);
    DayStartEdit = InputNumberRow(DayGroup, "DayItem1", QStringLiteral("起點"), "DayStartEdit", 1, 31);
    DayEndEdit = InputNumberRow(DayGroup, "DayItem2", QStringLiteral("終點"), "DayEndEdit", 1, 31);
    HourGroup = InputGroup(box, "HourGroup", QStringLiteral("流時"));
    HourYearEdit = InputNumberRow(HourGroup, "HourYearItem", QStringLiteral("流時起年"), "HourYearEdit", 1, 3000);
    HourMonthEdit = InputNumberRow(HourGroup, "HourMonthItem", QStringLiteral("流時起月"), "HourMonthEdit", 1, 12);
    HourDayEdit = InputNumberRow(HourGroup, "HourDayItem", QStringLiteral("流時起日"), "HourDayEdit", 1, 31);
    HourStartPopupBox = InputHourRow(HourGroup, "HourItem1", QStringLiteral("起點"), "HourStartPopupBox");
    HourEndPopupBox = InputHourRow(HourGroup, "HourItem2", QStringLiteral("終點"), "HourEndPopupBox");
    QStringList hours;
    // The hour rows must exist before OpToForm runs, because it checks the stored hours against
    // their count.
    InitHourItem(hours, FHourMode, true, false);
    for (QComboBox *c : {HourStartPopupBox, HourEndPopupBox})
        c->addItems(hours);
    box->addStretch(1);

    QObject::connect(YearStartEdit, &QSpinBox::valueChanged, this, [this] { startChanged(YearStartEdit, YearEndEdit); });
    QObject::connect(MonthStartEdit, &QSpinBox::valueChanged, this,
                     [this] { startChanged(MonthStartEdit, MonthEndEdit); });
    QObject::connect(DayStartEdit, &QSpinBox::valueChanged, this, [this] { startChanged(DayStartEdit, DayEndEdit); });
    OpToForm();
}

// A start of 2030 with an end of 2025 lifts the end to 2030. Lowering the start later lowers the
// limit but leaves the end where it is.
void TInputFlowFrame::startChanged(QSpinBox *Start, QSpinBox *End)
{
    // setMinimum raises an end below the new start.
    End->setMinimum(Start->value());
}

// The years always show. Type 0 adds months, days and hours, 2 adds months, 3 adds months and
// days, and any other value adds nothing. The options are not loaded again here, so the fields
// keep their present values.
void TInputFlowFrame::Init(const QString &Caption1, int InputType1)
{
    SetCaption(Caption1);
    MonthGroup->setVisible(InputType1 == 0 || InputType1 == 2 || InputType1 == 3);
    DayGroup->setVisible(InputType1 == 0 || InputType1 == 3);
    HourGroup->setVisible(InputType1 == 0);
    SetDateRange();
}

int TInputFlowFrame::GetDateType() const { return DateTypeSB0->isChecked() ? 0 : 1; }

void TInputFlowFrame::SetDateType(int Value)
{
    (Value != 0 ? DateTypeSB1 : DateTypeSB0)->setChecked(true);
}

void TInputFlowFrame::OpToForm()
{
    SetDateType(FOp.DateType);
    const std::pair<QSpinBox *, int> pairs[] = {
        {YearStartEdit, FOp.YearStart}, {YearEndEdit, FOp.YearEnd},   {MonthYearEdit, FOp.MonthYear},
        {MonthStartEdit, FOp.MonthStart}, {MonthEndEdit, FOp.MonthEnd}, {DayYearEdit, FOp.DayYear},
        {DayMonthEdit, FOp.DayMonth},   {DayStartEdit, FOp.DayStart}, {DayEndEdit, FOp.DayEnd},
        {HourYearEdit, FOp.HourYear},   {HourMonthEdit, FOp.HourMonth}, {HourDayEdit, FOp.HourDay}};
    // Ends may lie below the start in the options: lift the minimums first.
    for (QSpinBox *e : {YearEndEdit, MonthEndEdit, DayEndEdit})
        e->setMinimum(1);
    // A shorter month may have set lower limits earlier; a stored day 31 would then be cut to 28
    // before its own month is known.
    DayStartEdit->setMaximum(31);
    DayEndEdit->setMaximum(31);
    HourDayEdit->setMaximum(31);
    for (const auto &[edit, value] : pairs)
        edit->setValue(value);
    // Called directly because setting a value that is already there sends no signal, and the end
    // minimums would then stay at 1.
    startChanged(YearStartEdit, YearEndEdit);
    startChanged(MonthStartEdit, MonthEndEdit);
    startChanged(DayStartEdit, DayEndEdit);
    // The stored hours are kept beside the boxes, so a value without a row in the list is not
    // lost: the box shows nothing and FormToOp writes the kept value back.
    FHourStart = FOp.HourStart;
    FHourEnd = FOp.HourEnd;
    HourStartPopupBox->setCurrentIndex(FHourStart >= 0 && FHourStart < HourStartPopupBox->count() ? FHourStart : -1);
    HourEndPopupBox->setCurrentIndex(FHourEnd >= 0 && FHourEnd < HourEndPopupBox->count() ? FHourEnd : -1);
    // Comes last because the day limits depend on the calendar, years and months just filled in.
    SetDateRange();
}

// Writes the fields of hidden groups too; they hold what OpToForm loaded, within the limits of the
// fields.
void TInputFlowFrame::FormToOp()
{
    FOp.DateType = GetDateType();
    FOp.YearStart = YearStartEdit->value();
    FOp.YearEnd = YearEndEdit->value();
    FOp.MonthYear = MonthYearEdit->value();
    FOp.MonthStart = MonthStartEdit->value();
    FOp.MonthEnd = MonthEndEdit->value();
    FOp.DayYear = DayYearEdit->value();
    FOp.DayMonth = DayMonthEdit->value();
    FOp.DayStart = DayStartEdit->value();
    FOp.DayEnd = DayEndEdit->value();
    FOp.HourYear = HourYearEdit->value();
    FOp.HourMonth = HourMonthEdit->value();
    FOp.HourDay = HourDayEdit->value();
    FOp.HourStart = HourStartPopupBox->currentIndex() >= 0 ? HourStartPopupBox->currentIndex() : FHourStart;
    FOp.HourEnd = HourEndPopupBox->currentIndex() >= 0 ? HourEndPopupBox->currentIndex() : FHourEnd;
}

void TInputFlowFrame::DefButtonClick()
{
    // The defaults go to the form only: the options change on OK, not before.
    int *const fields[] = {&FOp.DateType, &FOp.YearStart, &FOp.YearEnd, &FOp.MonthYear, &FOp.MonthStart,
                           &FOp.MonthEnd, &FOp.DayYear,   &FOp.DayMonth, &FOp.DayStart,  &FOp.DayEnd,
                           &FOp.HourYear, &FOp.HourMonth, &FOp.HourDay, &FOp.HourStart, &FOp.HourEnd};
    int kept[std::size(fields)];
    for (size_t k = 0; k < std::size(fields); ++k)
        kept[k] = *fields[k];
    FOp.InitFlow();
    // The form must be filled while FOp still holds the defaults, before the loop below puts the
    // old values back. The kept hours FHourStart and FHourEnd take the defaults too.
    OpToForm();
    for (size_t k = 0; k < std::size(fields); ++k)
        *fields[k] = kept[k];
}

// Needs the calendar, years and months to be set already, since the month length is worked out
// from them.
void TInputFlowFrame::SetDateRange()
{
    auto monthDays = [this](int y, int m) {
        return GetDateType() == 0 ? TVadDate::DaysPerMonth_(y, m, 0) : TVadDate::DaysPerMonth(y, m);
    };
    // A day count of zero or less leaves the field and its limit as they are.
    auto limit = [](QSpinBox *e, int days) {
        if (days <= 0)
            return;
        if (e->value() > days)
            e->setValue(days);
        e->setMaximum(days);
    };
    const int days = monthDays(DayYearEdit->value(), DayMonthEdit->value());
    // The start goes first: lowering it runs startChanged, which lowers the minimum of the end and
    // makes room for it. With both at 31 in a month of 30 days, the start drops to 30, then the
    // minimum of the end, then the end itself.
    limit(DayStartEdit, days);
    limit(DayEndEdit, days);
    // The hour range has its own year and month, so its day is limited separately.
    limit(HourDayEdit, monthDays(HourYearEdit->value(), HourMonthEdit->value()));
}
