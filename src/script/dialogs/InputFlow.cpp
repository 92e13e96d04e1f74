#include "script/dialogs/InputFlow.h"
#include "calendar/Date.h"
#include "core/SoftSysOp.h"
#include "engines/base/FateFunc.h"
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSpinBox>

namespace {
QGroupBox *group(QWidget *Parent, QVBoxLayout *Box, const char *Name, const QString &Title)
{
    auto *g = new QGroupBox(Title, Parent);
    g->setObjectName(QLatin1String(Name));
    new QFormLayout(g);
    Box->addWidget(g);
    return g;
}
} // namespace

TInputFlowFrame::TInputFlowFrame(TSysOp &Op, int HourMode)
    : TVadToolFrame(TFrameShowType::Margin, 420, 640), FOp(Op), FHourMode(HourMode)
{
    FrameShowData.SetMargin(0.05f);
    auto *scroll = new QScrollArea(ClientLayout);
    scroll->setObjectName(QStringLiteral("DateRangeListBox"));
    scroll->setWidgetResizable(true);
    auto *inner = new QWidget(scroll);
    auto *box = new QVBoxLayout(inner);
    scroll->setWidget(inner);
    ClientBox->addWidget(scroll, 1);

    MainGroup = group(inner, box, "MainGroup", QStringLiteral("範圍"));
    auto *types = new QWidget(MainGroup);
    types->setObjectName(QStringLiteral("DateTypeItem"));
    auto *typesBox = new QHBoxLayout(types);
    typesBox->setContentsMargins(0, 0, 0, 0);
    DateTypeSB0 = new QPushButton(QStringLiteral("農曆"), types);
    DateTypeSB0->setObjectName(QStringLiteral("DateTypeSB0"));
    DateTypeSB1 = new QPushButton(QStringLiteral("陽曆"), types);
    DateTypeSB1->setObjectName(QStringLiteral("DateTypeSB1"));
    auto *bg = new QButtonGroup(types);
    for (QPushButton *b : {DateTypeSB0, DateTypeSB1}) {
        b->setCheckable(true);
        bg->addButton(b);
        typesBox->addWidget(b);
        QObject::connect(b, &QPushButton::clicked, this, [this] { SetDateRange(); });
    }
    static_cast<QFormLayout *>(MainGroup->layout())->addRow(QStringLiteral("曆別"), types);
    DefButton = new QPushButton(QStringLiteral("預設值"), MainGroup);
    DefButton->setObjectName(QStringLiteral("DefButton"));
    static_cast<QFormLayout *>(MainGroup->layout())->addRow(QStringLiteral("快速設定"), DefButton);
    QObject::connect(DefButton, &QPushButton::clicked, this, [this] { DefButtonClick(); });

    YearGroup = group(inner, box, "YearGroup", QStringLiteral("流年"));
    YearStartEdit = numberRow(YearGroup, "YearItem1", QStringLiteral("起點"), "YearStartEdit", 1, 3000);
    YearEndEdit = numberRow(YearGroup, "YearItem2", QStringLiteral("終點"), "YearEndEdit", 1, 3000);
    MonthGroup = group(inner, box, "MonthGroup", QStringLiteral("流月"));
    MonthYearEdit = numberRow(MonthGroup, "MonthYearItem", QStringLiteral("流月起年"), "MonthYearEdit", 1, 3000);
    MonthStartEdit = numberRow(MonthGroup, "MonthItem1", QStringLiteral("起點"), "MonthStartEdit", 1, 12);
    MonthEndEdit = numberRow(MonthGroup, "MonthItem2", QStringLiteral("終點"), "MonthEndEdit", 1, 12);
    DayGroup = group(inner, box, "DayGroup", QStringLiteral("流日"));
    DayYearEdit = numberRow(DayGroup, "DayYearItem", QStringLiteral("流日起年"), "DayYearEdit", 1, 3000);
    DayMonthEdit = numberRow(DayGroup, "DayMonthItem", QStringLiteral("流日起月"), "DayMonthEdit", 1, 12);
    DayStartEdit = numberRow(DayGroup, "DayItem1", QStringLiteral("起點"), "DayStartEdit", 1, 31);
    DayEndEdit = numberRow(DayGroup, "DayItem2", QStringLiteral("終點"), "DayEndEdit", 1, 31);
    HourGroup = group(inner, box, "HourGroup", QStringLiteral("流時"));
    HourYearEdit = numberRow(HourGroup, "HourYearItem", QStringLiteral("流時起年"), "HourYearEdit", 1, 3000);
    HourMonthEdit = numberRow(HourGroup, "HourMonthItem", QStringLiteral("流時起月"), "HourMonthEdit", 1, 12);
    HourDayEdit = numberRow(HourGroup, "HourDayItem", QStringLiteral("流時起日"), "HourDayEdit", 1, 31);
    HourStartPopupBox = hourRow(HourGroup, "HourItem1", QStringLiteral("起點"), "HourStartPopupBox");
    HourEndPopupBox = hourRow(HourGroup, "HourItem2", QStringLiteral("終點"), "HourEndPopupBox");
    box->addStretch(1);

    QObject::connect(YearStartEdit, &QSpinBox::valueChanged, this, [this] { startChanged(YearStartEdit, YearEndEdit); });
    QObject::connect(MonthStartEdit, &QSpinBox::valueChanged, this,
                     [this] { startChanged(MonthStartEdit, MonthEndEdit); });
    QObject::connect(DayStartEdit, &QSpinBox::valueChanged, this, [this] { startChanged(DayStartEdit, DayEndEdit); });
    OpToForm();
}

QSpinBox *TInputFlowFrame::numberRow(QGroupBox *Group, const char *ItemName, const QString &Label,
                                     const char *EditName, int Min, int Max)
{
    auto *row = new QWidget(Group);
    row->setObjectName(QLatin1String(ItemName));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto *del = new QPushButton(QStringLiteral("－"), row);
    auto *edit = new QSpinBox(row);
    auto *add = new QPushButton(QStringLiteral("＋"), row);
    edit->setObjectName(QLatin1String(EditName));
    del->setObjectName(QLatin1String(EditName) + QStringLiteral("DelSB"));
    add->setObjectName(QLatin1String(EditName) + QStringLiteral("AddSB"));
    edit->setRange(Min, Max);
    edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edit->setAlignment(Qt::AlignCenter);
    h->addWidget(del);
    h->addWidget(edit, 1);
    h->addWidget(add);
    // The box keeps the value inside its range.
    QObject::connect(del, &QPushButton::clicked, edit, [edit] { edit->setValue(edit->value() - 1); });
    QObject::connect(add, &QPushButton::clicked, edit, [edit] { edit->setValue(edit->value() + 1); });
    static_cast<QFormLayout *>(Group->layout())->addRow(Label, row);
    return edit;
}

QComboBox *TInputFlowFrame::hourRow(QGroupBox *Group, const char *ItemName, const QString &Label, const char *BoxName)
{
    auto *c = new QComboBox(Group);
    c->setObjectName(QLatin1String(BoxName));
    c->setProperty("Item", QLatin1String(ItemName));
    QStringList items;
    InitHourItem(items, FHourMode, true, false);
    c->addItems(items);
    static_cast<QFormLayout *>(Group->layout())->addRow(Label, c);
    return c;
}

void TInputFlowFrame::startChanged(QSpinBox *Start, QSpinBox *End)
{
    // setMinimum raises an end below the new start.
    End->setMinimum(Start->value());
}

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
    DayStartEdit->setMaximum(31);
    DayEndEdit->setMaximum(31);
    HourDayEdit->setMaximum(31);
    for (const auto &[edit, value] : pairs)
        edit->setValue(value);
    startChanged(YearStartEdit, YearEndEdit);
    startChanged(MonthStartEdit, MonthEndEdit);
    startChanged(DayStartEdit, DayEndEdit);
    FHourStart = FOp.HourStart;
    FHourEnd = FOp.HourEnd;
    HourStartPopupBox->setCurrentIndex(FHourStart >= 0 && FHourStart < HourStartPopupBox->count() ? FHourStart : -1);
    HourEndPopupBox->setCurrentIndex(FHourEnd >= 0 && FHourEnd < HourEndPopupBox->count() ? FHourEnd : -1);
    SetDateRange();
}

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
    FOp.InitFlow();
    OpToForm();
}

void TInputFlowFrame::SetDateRange()
{
    auto monthDays = [this](int y, int m) {
        return GetDateType() == 0 ? TVadDate::DaysPerMonth_(y, m, 0) : TVadDate::DaysPerMonth(y, m);
    };
    auto limit = [](QSpinBox *e, int days) {
        if (days <= 0)
            return;
        if (e->value() > days)
            e->setValue(days);
        e->setMaximum(days);
    };
    const int days = monthDays(DayYearEdit->value(), DayMonthEdit->value());
    limit(DayStartEdit, days);
    limit(DayEndEdit, days);
    limit(HourDayEdit, monthDays(HourYearEdit->value(), HourMonthEdit->value()));
}
