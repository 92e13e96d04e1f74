/*
 * Edits a start and an end date that live in VadDate1 and VadDate2; the fields are only a view of
 * them in the chosen calendar. An edit runs YearEdit1Change and then FormToOp, which rebuilds both
 * dates from the fields. Init, a calendar switch and the quick ranges go the other way, through
 * OpToForm. NowEdit is set while code fills the fields, so that their change signals do not write
 * half-filled values into the dates. OK puts the two dates in order before the dialog finishes.
 */
#include "script/dialogs/InputDateRange.h"
#include "calendar/Date.h"
#include "core/Soft.h"
#include "rules/FateFunc.h"
#include "script/dialogs/InputRows.h"
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <utility>

namespace {
// A quick-range month is a flat 30 days in both calendars, so three months add 90 days.
constexpr int kRangeMonthDays = 30;
} // namespace

TInputDateRangeFrame::TInputDateRangeFrame(TDidIriz *DidIriz2)
    : TInputDateRangeBase(TFrameShowType::Margin, 420, 640), DidIriz_(DidIriz2),
      VadDate1(std::make_unique<TVadDate>()), VadDate2(std::make_unique<TVadDate>())
{
    FrameShowData.SetMargin(0.05f);
    QVBoxLayout *box = InputScrollBox(ClientLayout, ClientBox);

    MainGroup = InputGroup(box, "MainGroup", QStringLiteral("範圍"));
    InputDateTypeRow(MainGroup, DateTypeSB0, DateTypeSB1);
    // The clicked signal comes from a click and not from setChecked, so SetDateType can switch the
    // calendar without running this handler.
    for (QPushButton *b : {DateTypeSB0, DateTypeSB1})
        QObject::connect(b, &QPushButton::clicked, this, [this] { DateTypeSB0Click(); });
    DateTypeSB0->setChecked(true);
    FastSetPopupBox = new QComboBox(MainGroup);
    FastSetPopupBox->setObjectName(QStringLiteral("FastSetPopupBox"));
    FastSetPopupBox->setProperty("Item", QStringLiteral("FastSetItem"));
    FastSetPopupBox->addItems({QStringLiteral("整年"), QStringLiteral("一個月"), QStringLiteral("二個月"),
                               QStringLiteral("三個月"), QStringLiteral("四個月"), QStringLiteral("五個月"),
                               QStringLiteral("六個月")});
    // With no row chosen at first, picking the first row counts as a change and runs the handler.
    FastSetPopupBox->setCurrentIndex(-1);
    InputAddRow(MainGroup, QStringLiteral("快速設定"), FastSetPopupBox);

    YearGroup = InputGroup(box, "YearGroup", QStringLiteral("年"));
    YearEdit1 = InputNumberRow(YearGroup, "YearItem1", QStringLiteral("起點"), "YearEdit1", 1, 3000);
    YearEdit2 = InputNumberRow(YearGroup, "YearItem2", QStringLiteral("終點"), "YearEdit2", 1, 3000);
    MonthGroup = InputGroup(box, "MonthGroup", QStringLiteral("月"));
    MonthEdit1 =
        InputNumberRow(MonthGroup, "MonthItem1", QStringLiteral("起點"), "MonthEdit1", 1, 12, &EMChk1, "EMChk1");
    MonthEdit2 =
        InputNumberRow(MonthGroup, "MonthItem2", QStringLiteral("終點"), "MonthEdit2", 1, 12, &EMChk2, "EMChk2");
    DayGroup = InputGroup(box, "DayGroup", QStringLiteral("日"));
    DayEdit1 = InputNumberRow(DayGroup, "DayItem1", QStringLiteral("起點"), "DayEdit1", 1, 31);
    DayEdit2 = InputNumberRow(DayGroup, "DayItem2", QStringLiteral("終點"), "DayEdit2", 1, 31);
    HourGroup = InputGroup(box, "HourGroup", QStringLiteral("時"));
    HourPopupBox1 = InputHourRow(HourGroup, "HourItem1", QStringLiteral("起點"), "HourPopupBox1");
    HourPopupBox2 = InputHourRow(HourGroup, "HourItem2", QStringLiteral("終點"), "HourPopupBox2");
    box->addStretch(1);

    for (QSpinBox *e : {YearEdit1, YearEdit2, MonthEdit1, MonthEdit2, DayEdit1, DayEdit2})
        QObject::connect(e, &QSpinBox::valueChanged, this, [this] { YearEdit1Change(); });
    for (QComboBox *c : {HourPopupBox1, HourPopupBox2})
        QObject::connect(c, &QComboBox::currentIndexChanged, this, [this] { YearEdit1Change(); });
    // A toggled leap box counts as an edit too, or it would be lost until the next one.
    for (QCheckBox *c : {EMChk1, EMChk2})
        QObject::connect(c, &QCheckBox::toggled, this, [this] { YearEdit1Change(); });
    QObject::connect(FastSetPopupBox, &QComboBox::currentIndexChanged, this, [this] { FastSetPopupBoxChange(); });
    fillHours();
}

TInputDateRangeFrame::~TInputDateRangeFrame() = default;

void TInputDateRangeFrame::fillHours()
{
    // Clearing and refilling the boxes moves their current index, which would otherwise count as
    // an edit. The old value is put back at the end, so a caller that had already set NowEdit
    // keeps it set.
    const bool old = std::exchange(NowEdit, true);
    // The list rows and the later conversions between row and hour must use the same mode, so it
    // is kept in FHourMode.
    FHourMode = DidIriz_ ? DidIriz_->NowHourMode() : 0;
    QStringList items;
    InitHourItem(items, FHourMode, true, false);
    for (QComboBox *c : {HourPopupBox1, HourPopupBox2}) {
        c->clear();
        c->addItems(items);
    }
    NowEdit = old;
}

// InputType1 0 is lunar and 1 solar, both without hours; 2 is lunar and 3 solar, both with hours.
// Any other value gives solar without hours. The calendar is set before OpToForm, which reads it
// to fill the fields.
void TInputDateRangeFrame::Init(const QString &Caption1, int InputType1, double D1, double D2)
{
    // The hour mode may have changed since the last use, so the list is rebuilt before any hour is
    // turned into a row.
    fillHours();
    SetCaption(Caption1);
    const bool hours = InputType1 == 2 || InputType1 == 3;
    HourGroup->setVisible(hours);
    const bool old = std::exchange(NowEdit, true);
    SetDateType(InputType1 == 0 || InputType1 == 2 ? 0 : 1);
    FastSetPopupBox->setCurrentIndex(-1);
    NowEdit = old;
    VadDate1->SetInputDateTime(D1);
    VadDate2->SetInputDateTime(D2);
    OpToForm();
}

double TInputDateRangeFrame::Date1() const { return VadDate1->InputDateTime(); }
double TInputDateRangeFrame::Date2() const { return VadDate2->InputDateTime(); }

// 0 is the lunar calendar, 1 the solar one; SetDateType takes the same values.
int TInputDateRangeFrame::GetDateType() const { return DateTypeSB0->isChecked() ? 0 : 1; }

void TInputDateRangeFrame::SetDateType(int Value) { (Value != 0 ? DateTypeSB1 : DateTypeSB0)->setChecked(true); }

void TInputDateRangeFrame::OpToForm()
{
    const bool old = std::exchange(NowEdit, true);
    const bool lunar = GetDateType() == 0;
    // The dates may come in either order: no end minimum while filling.
    YearEdit2->setMinimum(1);
    // The accessors ending in an underscore give the lunar parts of the same date. In the solar
    // calendar the leap box is cleared, so no old check mark stays behind.
    auto fill = [lunar](const TVadDate &D, QSpinBox *Y, QSpinBox *M, QSpinBox *Dd, QCheckBox *Leap) {
        Y->setValue(lunar ? D.Year_() : D.Year());
        M->setValue(lunar ? D.Month_() : D.Month());
        Dd->setValue(lunar ? D.Day_() : D.Day());
        Leap->setChecked(lunar && D.EMonth() == 1);
    };
    fill(*VadDate1, YearEdit1, MonthEdit1, DayEdit1, EMChk1);
    fill(*VadDate2, YearEdit2, MonthEdit2, DayEdit2, EMChk2);
    // An hour without a row in the list leaves the box empty; FormToOp then keeps the hour the
    // date already has.
    const int h1 = HourToIndex(VadDate1->Hour(), FHourMode), h2 = HourToIndex(VadDate2->Hour(), FHourMode);
    HourPopupBox1->setCurrentIndex(h1 < HourPopupBox1->count() ? h1 : -1);
    HourPopupBox2->setCurrentIndex(h2 < HourPopupBox2->count() ? h2 : -1);
    NowEdit = old;
    SetEMonth();
}

// Reads the months from the dates and not from the fields, so it must run after the dates are up
// to date.
void TInputDateRangeFrame::SetEMonth()
{
    const bool lunar = GetDateType() == 0;
    EMChk1->setVisible(lunar && TVadDate::IsEMonth(VadDate1->Year_(), VadDate1->Month_()));
    EMChk2->setVisible(lunar && TVadDate::IsEMonth(VadDate2->Year_(), VadDate2->Month_()));
}

void TInputDateRangeFrame::FormToOp()
{
    if (NowEdit)
        return;
    const int type = GetDateType();
    auto read = [this, type](TVadDate &D, QSpinBox *Y, QSpinBox *M, QSpinBox *Dd, QComboBox *H, QCheckBox *Leap) {
        const int y = Y->value(), m = M->value();
        // A leap box left checked on a month without a leap twin means nothing.
        const int em = type == 0 && Leap->isChecked() && TVadDate::IsEMonth(y, m) ? 1 : 0;
        const int hour = H->currentIndex() >= 0 ? IndexToHour(H->currentIndex(), FHourMode) : D.Hour();
        // Both dates are rebuilt whole from the fields, even when only one field was edited.
        D.SetVadDate(type, y, m, Dd->value(), hour, 0, 0, em);
    };
    read(*VadDate1, YearEdit1, MonthEdit1, DayEdit1, HourPopupBox1, EMChk1);
    read(*VadDate2, YearEdit2, MonthEdit2, DayEdit2, HourPopupBox2, EMChk2);
    SetEMonth();
}

void TInputDateRangeFrame::YearEdit1Change()
{
    if (NowEdit)
        return;
    // Raising the minimum can change the end year and signal again; the flag stops that second
    // run. With a start of 2030 and an end of 2025, the end becomes 2030.
    NowEdit = true;
    // setMinimum raises an end year below the start.
    YearEdit2->setMinimum(YearEdit1->value());
    FastSetPopupBox->setCurrentIndex(-1);
    // Must be cleared before FormToOp, which returns at once while NowEdit is set.
    NowEdit = false;
    FormToOp();
}

void TInputDateRangeFrame::DateTypeSB0Click()
{
    if (NowEdit)
        return;
    // The button has already switched, so the unchanged dates are simply shown again in the other
    // calendar.
    OpToForm();
    const bool old = std::exchange(NowEdit, true);
    FastSetPopupBox->setCurrentIndex(-1);
    NowEdit = old;
}

void TInputDateRangeFrame::FastSetPopupBoxChange()
{
    const int row = FastSetPopupBox->currentIndex();
    if (NowEdit || row < 0)
        return;
    // Row 0 is the whole year of the start date. The end is the first day of the next year less
    // one day, so the length of the last month need not be known: solar 2024 runs from 1 January
    // 2024 to 31 December 2024.
    if (row == 0) {
        const int type = GetDateType();
        const int year = type == 0 ? VadDate1->Year_() : VadDate1->Year();
        VadDate1->SetVadDate(type, year, 1, 1, 0, 0, 0, 0);
        VadDate2->SetVadDate(type, year + 1, 1, 1, 0, 0, 0, 0);
        VadDate2->SetInputDateTime(VadDate2->InputDateTime() - 1);
    } else {
        // The row number is the number of months, so the order of the items matters. Row 2 adds 60
        // days: 1 March gives 30 April.
        VadDate2->SetInputDateTime(VadDate1->InputDateTime() + kRangeMonthDays * row);
    }
    // The fields are filled with NowEdit set, so the chosen quick range stays visible until the
    // next edit.
    OpToForm();
}

// Only the end year is held at or above the start year while editing, so within one year the end
// can still come first. Equal dates are left alone.
void TInputDateRangeFrame::SwapDate()
{
    const double d1 = VadDate1->InputDateTime(), d2 = VadDate2->InputDateTime();
    if (d1 <= d2)
        return;
    VadDate1->SetInputDateTime(d2);
    VadDate2->SetInputDateTime(d1);
    OpToForm();
}

void TInputDateRangeFrame::OkButtonAction()
{
    // The swap comes first, so the dates are in order by the time OkButtonClick runs.
    SwapDate();
    OkButtonClick();
}
