/*
 * Lets the user pick a date and hour from a month calendar. The date lives in one object,
 * VadCalendar1->VadDate, which the step buttons, the day grid, the today button and the hour list
 * change and which VadCalendarFG1 displays as well. After a change ShowDate brings the caption,
 * the two date lines and the hour list in line with it. Init must run before the dialog is used,
 * because it fills the hour list and sets the starting date; the caller reads the answer through
 * PickedDate.
 */
#include "script/dialogs/InputMonth.h"
#include "calendar/Date.h"
#include "charts/calendar/Calendar.h"
#include "charts/calendar/CalendarFG.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "rules/FateFunc.h"
#include "foundation/Consts.h"
#include "foundation/Lang.h"
#include "ui/Toast.h"
#include <QtGui/QMouseEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <cmath>

namespace {
constexpr QRgb kMonthTodayColor = 0xFF006400;
constexpr int kMonthAdjMargin = 5;
constexpr int kMonthHourGap = 7;
} // namespace

// DidIriz2 may be null: the options then come from sysOp's own set, and the calendar gets no moon
// bitmap.
TInputMonthFrame::TInputMonthFrame(TDidIriz *DidIriz2)
    : TInputMonthBase(TFrameShowType::Margin, 480, 720), DidIriz_(DidIriz2)
{
    FrameShowData.SetMargin(0.05f);
    TopLayout = new QWidget(ClientLayout);
    TopLayout->setObjectName(QStringLiteral("TopLayout"));
    auto *top = new QVBoxLayout(TopLayout);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);

    VadCalendarFG1 = new TVadCalendarFG(TopLayout, DidIriz_);
    VadCalendarFG1->setObjectName(QStringLiteral("VadCalendarFG1"));
    VadCalendarFG1->setFixedSize(360, 96);
    VadCalendarFG1->hide();
    top->addWidget(VadCalendarFG1, 0, Qt::AlignRight);

    ToolLayout = new QWidget(TopLayout);
    ToolLayout->setObjectName(QStringLiteral("ToolLayout"));
    top->addWidget(ToolLayout);
    auto *tool = new QHBoxLayout(ToolLayout);
    tool->setContentsMargins(0, 0, 0, 0);
    auto *left = new QVBoxLayout;
    left->setSpacing(0);
    tool->addLayout(left, 1);

    AdjLayout = new QWidget(ToolLayout);
    AdjLayout->setObjectName(QStringLiteral("AdjLayout"));
    AdjLayout->setFixedHeight(TopToolBar->height());
    left->addWidget(AdjLayout);
    auto makeButton = [this](const char *Name, const QString &Text) {
        auto *b = new QPushButton(Text, AdjLayout);
        b->setObjectName(QLatin1String(Name));
        return b;
    };
    DecYearButton = makeButton("DecYearButton", QStringLiteral("<<"));
    DecMonthButton = makeButton("DecMonthButton", QStringLiteral("<"));
    TodayButton = makeButton("TodayButton", QStringLiteral("今日"));
    IncMonthButton = makeButton("IncMonthButton", QStringLiteral(">"));
    IncYearButton = makeButton("IncYearButton", QStringLiteral(">>"));

    DateLabel0 = new QLabel(ToolLayout);
    DateLabel0->setObjectName(QStringLiteral("DateLabel0"));
    DateLabel0->setStyleSheet(QStringLiteral("color: #A52A2A"));
    DateLabel1 = new QLabel(ToolLayout);
    DateLabel1->setObjectName(QStringLiteral("DateLabel1"));
    DateLabel1->setStyleSheet(QStringLiteral("color: #0000FF"));
    left->addWidget(DateLabel0);
    left->addWidget(DateLabel1);

    HourPopupBox = new QComboBox(ToolLayout);
    HourPopupBox->setObjectName(QStringLiteral("HourPopupBox"));
    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 0, kMonthAdjMargin, 0);
    // Starts the hour list below the height of the button row, beside the date lines.
    right->addSpacing(AdjLayout->height() + kMonthHourGap);
    right->addWidget(HourPopupBox);
    right->addStretch(1);
    tool->addLayout(right);
    ClientBox->addWidget(TopLayout);

    VadCalendar1 = new TVadCalendarMonth(ClientLayout);
    VadCalendar1->setObjectName(QStringLiteral("VadCalendar1"));
    VadCalendar1->SetStartOfWeek(1);
    VadCalendar1->SetDayFontColor(0xFF000000);
    VadCalendar1->SetSatFontColor(0xFF008000);
    VadCalendar1->SetSunFontColor(0xFFFF0000);
    VadCalendar1->SetShowMoon(false);
    VadCalendar1->SetShowCMDJType(TShowCMDJType::None);
    ClientBox->addWidget(VadCalendar1, 1);

    // The value from the options replaces the 1 set above.
    VadCalendar1->SetStartOfWeek(sysOp().StartOfWeek);
    if (DidIriz_)
        VadCalendar1->MoonBitmap_ = &DidIriz_->MoonBitmap;
    VadCalendar1->Today();
    // A borrowed pointer to the calendar's own date. If VadDate were ever replaced by another
    // object, this would have to be set again.
    VadCalendarFG1->VadDate_ = VadCalendar1->VadDate.get();
    VadCalendar1->OnDateSelected = [this](QObject *) { ShowDate(); };

    // Takes the calendar method as a pointer, so that the four step buttons share one handler:
    // move the date, then refresh what is shown.
    auto step = [this](QPushButton *B, void (TVadCalendarMonth::*Step)()) {
        QObject::connect(B, &QPushButton::clicked, this, [this, Step] {
            (VadCalendar1->*Step)();
            ShowDate();
        });
    };
    step(DecYearButton, &TVadCalendarMonth::DecYear);
    step(IncYearButton, &TVadCalendarMonth::IncYear);
    step(DecMonthButton, &TVadCalendarMonth::DecMonth);
    step(IncMonthButton, &TVadCalendarMonth::IncMonth);
    QObject::connect(TodayButton, &QPushButton::clicked, this, [this] { TodayButtonClick(); });
    QObject::connect(HourPopupBox, &QComboBox::currentIndexChanged, this, [this] { HourPopupBoxChange(); });
    // The caption label is watched as well as the bar, since a click on the label is delivered to
    // the label first. AdjLayout is watched for its resizing, because its buttons are placed by
    // hand and not by a layout.
    TopToolBar->installEventFilter(this);
    CaptionLabel->installEventFilter(this);
    AdjLayout->installEventFilter(this);
}

// The handler captures this, so it is removed before the members that ShowDate uses are gone.
TInputMonthFrame::~TInputMonthFrame()
{
    if (VadCalendar1)
        VadCalendar1->OnDateSelected = nullptr;
}

// The fallback set is created at the first need and then kept, so the returned reference stays
// valid as long as the dialog.
const TSysOp &TInputMonthFrame::sysOp()
{
    if (DidIriz_ && DidIriz_->SysOp)
        return *DidIriz_->SysOp;
    if (!FOwnOp)
        FOwnOp = std::make_unique<TSysOp>();
    return *FOwnOp;
}

void TInputMonthFrame::Init(const QString &Caption1, int DateType1, int Year1, int Month1, int Day1, int Hour1,
                            int EMonth1)
{
    // Filling an empty combo box selects row 0 and signals the change; without NowEdit that would
    // write the hour of row 0 into the date.
    NowEdit = true;
    FHourMode = DidIriz_ ? DidIriz_->NowHourMode() : 0;
    QStringList items;
    InitHourItem(items, FHourMode, true, false);
    HourPopupBox->clear();
    HourPopupBox->addItems(items);
    NowEdit = false;
    DateType = DateType1;
    SetCaption(Caption1);
    TVadDate &d = *VadCalendar1->VadDate;
    d.SetVadDate(DateType1, Year1, Month1, Day1, Hour1, 0, 0, EMonth1);
    // floor drops the fraction, so 45000.75 becomes 45000 and only the whole day is selected.
    VadCalendar1->SetSelectDateTime(std::floor(d.InputDateTime()));
    ShowDate();
    AdjLayoutResize();
}

// A reference to the live date, which changes with further input; copy it to keep an answer.
const TVadDate &TInputMonthFrame::PickedDate() const { return *VadCalendar1->VadDate; }

// NowEdit is set while the hour list is moved. Otherwise HourPopupBoxChange would write the row's
// hour back into the date and call ShowDate again.
void TInputMonthFrame::ShowDate()
{
    NowEdit = true;
    const TVadDate &d = *VadCalendar1->VadDate;
    const TSysOp &op = sysOp();
    CaptionLabel->setText(QString::number(d.Year()) + Bir12Str[d.Bir12] + DateLabelStr[0] +
                          QString::number(d.Month()) + DateLabelStr[1]);
    DateLabel0->setText(u' ' + op.ShowDateType(d.Year_(), 0) + u' ' + op.ShowDate(d, 0, false, true));
    DateLabel1->setText(u' ' + op.ShowDateType(d.Year(), 1) + u' ' + op.ShowDate(d, 1, false, true));
    // Must use the same FHourMode the list was filled with. A row beyond the list shows no
    // selection.
    const int row = HourToIndex(d.Hour(), FHourMode);
    HourPopupBox->setCurrentIndex(row < HourPopupBox->count() ? row : -1);
    NowEdit = false;
    VadCalendar1->ShowUpdate();
    VadCalendarFG1->update();
}

void TInputMonthFrame::AdjLayoutResize()
{
    // The five buttons share the row, 5 in from either edge.
    const QList<QPushButton *> buttons{DecYearButton, DecMonthButton, TodayButton, IncMonthButton, IncYearButton};
    // A width of 360 gives (360 - 10) / 5 = 70 per button, at 5, 75, 145, 215 and 285. Pixels left
    // over by the division stay free at the right, and max stops the width from going negative in
    // a very narrow row.
    const int w = std::max(0, (AdjLayout->width() - 2 * kMonthAdjMargin) / int(buttons.size()));
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setGeometry(kMonthAdjMargin + i * w, 0, w, AdjLayout->height());
}

void TInputMonthFrame::HourPopupBoxChange()
{
    // Index -1 occurs when the list is emptied or has no row for the hour, so there is no hour to
    // set.
    if (NowEdit || HourPopupBox->currentIndex() < 0)
        return;
    VadCalendar1->VadDate->SetHour(IndexToHour(HourPopupBox->currentIndex(), FHourMode));
    ShowDate();
}

void TInputMonthFrame::TodayButtonClick()
{
    VadCalendar1->Today();
    VadToast(Translate(QStringLiteral("TodayOk")), kMonthTodayColor);
    ShowDate();
}

// isHidden tells the widget's own state; isVisible would also be false while the dialog itself is
// not on screen.
void TInputMonthFrame::TopToolBarClick() { VadCalendarFG1->setVisible(VadCalendarFG1->isHidden()); }

bool TInputMonthFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    // The event type is tested before the cast, which holds only for mouse events. Returning true
    // uses up the release, so one click toggles the panel once.
    if ((Watched == TopToolBar || Watched == CaptionLabel) && Event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(Event)->button() == Qt::LeftButton) {
        TopToolBarClick();
        return true;
    }
    // Not consumed, so AdjLayout still handles its own resize event.
    if (Watched == AdjLayout && Event->type() == QEvent::Resize)
        AdjLayoutResize();
    return TInputMonthBase::eventFilter(Watched, Event);
}

