/*
 * Runs a keypad on which a number is typed first and then given to a field, such as year, month or
 * hour, by tapping that field's key. The labels hold the values being edited: a key writes its
 * label, FormToOp passes all the labels to VadDate_, and OpToForm writes back what the date made
 * of them. refresh() joins the two and reports a difference. Signal blockers and NowEdit keep the
 * writing back from counting as input. An event filter on the pad's controls gives a physical
 * keyboard the same functions and moves the focus with the arrows.
 */
#include "almanac/dates/DatesFrame.h"
#include "calendar/Date.h"
#include "calendar/DateEra.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "rules/FateFunc.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "foundation/VadFormat.h"
#include "ui/Toast.h"
#include "ui/UiSettings.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <algorithm>
#include <limits>
#include <cstdlib>

namespace {
// Limits what SB0Click accepts and sets the width fitNumRow reserves, so the two stay in step.
constexpr int kMaxDigits = 4;
// The difference between common-era and Republic years: 2024 stands for 113.
constexpr int kRocOffset = -1911;
constexpr QRgb kTodayColor = 0xFF006400;

struct TLabelColors {
    QRgb Light, Dark;
};
constexpr TLabelColors kRocColor = {0xFFFF0000, 0xFFFFFF00};
constexpr TLabelColors kSolarColor = {0xFF0000FF, 0xFF00FFFF};
constexpr TLabelColors kLunarColor = {0xFFA52A2A, 0xFFD5D55A};
// The value labels' type, which the typed number shares.
constexpr int kValuePoints = 20;

QString valueFontSheet()
{
    return QStringLiteral("font-size: %1pt; font-weight: bold;").arg(kValuePoints);
}

QString colorSheet(const TLabelColors &C)
{
    return QStringLiteral("color: #%1; ")
               .arg(QString::number((UiSettings.IsStyleLight ? C.Light : C.Dark) & 0xFFFFFF, 16).rightJustified(6, u'0')) +
           valueFontSheet();
}

// Text that is not a number reads as 0.
int labelInt(const QLabel *L)
{
    return L->text().toInt();
}

QLabel *valueLabel(QWidget *Parent, const char *Name, const char *Text)
{
    auto *l = new QLabel(QString::fromUtf8(Text), Parent);
    l->setObjectName(QLatin1String(Name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// The frame's own settings come first, then those of DidIriz1. The result is null when there are
// neither, and the callers have to cope with that.
TSysOp *sysOpOf(TSysOp *Own)
{
    if (Own)
        return Own;
    return DidIriz1 ? DidIriz1->SysOp.get() : nullptr;
}

// A line whose drawn text stands on the label's foot at its right end (a
// label leaves room for letters below the line, which digits never use).
class TFootLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setFont(font());
        p.setPen(palette().color(foregroundRole()));
        // The ink box is measured from the start of the baseline. At a width of 100 with ink
        // ending at 59 the text starts at 40, so its last pixel falls on column 99. The baseline
        // is raised only when ink reaches below it.
        const QRect ink = QFontMetrics(font()).tightBoundingRect(text());
        p.drawText(QPoint(width() - 1 - ink.right(), height() - 1 - std::max(0, ink.bottom())), text());
    }
};

QPushButton *dateKey(QWidget *Parent, const char *Name, const char *Text)
{
    auto *b = new QPushButton(QString::fromUtf8(Text), Parent);
    b->setObjectName(QLatin1String(Name));
    return b;
}
}

TDatesFrame::TDatesFrame(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("DatesFrame"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    DatesLayout = new QWidget(this);
    DatesLayout->setObjectName(QStringLiteral("DatesLayout"));
    // The panel itself can hold the focus; keysToPad falls back on it when the hour list is
    // hidden.
    DatesLayout->setFocusPolicy(Qt::StrongFocus);
    // Centred at its own size: the host's room is left around it, never
    // between the typed number and the keys.
    outer->addWidget(DatesLayout, 0, Qt::AlignCenter);

    auto *grid = new QGridLayout(DatesLayout);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(2);
    // Left: the typed number (the prompt while none) just over the keypad.
    NumEdit = new TFootLabel(QStringLiteral("按數字，再點右方"), DatesLayout);
    NumEdit->setObjectName(QStringLiteral("NumEdit"));
    // Taps on the number go through to the panel below it.
    NumEdit->setAttribute(Qt::WA_TransparentForMouseEvents);
    grid->addWidget(NumEdit, 0, 0, 1, 3);
    static constexpr const char *kDigitNames[10] = {"SB0", "SB1", "SB2", "SB3", "SB4",
                                                    "SB5", "SB6", "SB7", "SB8", "SB9"};
    for (int d = 0; d < 10; ++d) {
        SB[d] = dateKey(DatesLayout, kDigitNames[d], "");
        SB[d]->setText(QString::number(d));
        QObject::connect(SB[d], &QPushButton::clicked, this, [this, d] { SB0Click(d); });
    }
    // Digits run from the top as on a telephone: 5 goes to row 2, column 1, and 7 to row 3, column
    // 0.
    for (int d = 1; d <= 9; ++d)
        grid->addWidget(SB[d], 1 + (d - 1) / 3, (d - 1) % 3);
    ClearSB = dateKey(DatesLayout, "ClearSB", "清除");
    grid->addWidget(ClearSB, 4, 0, 1, 2);
    grid->addWidget(SB[0], 4, 2);
    DateTypeSB0 = dateKey(DatesLayout, "DateTypeSB0", "農曆");
    DateTypeSB1 = dateKey(DatesLayout, "DateTypeSB1", "陽曆");
    // One of the two is down: the handlers and OpToForm set both (a button
    // group would make them one Tab stop).
    for (QPushButton *b : {DateTypeSB0, DateTypeSB1})
        b->setCheckable(true);
    grid->addWidget(DateTypeSB0, 5, 0, 1, 2);
    grid->addWidget(DateTypeSB1, 5, 2);
    TodaySB = dateKey(DatesLayout, "TodaySB", "今日");
    grid->addWidget(TodaySB, 6, 0, 1, 3);

    // Right: the value rows.
    auto row = [&](QWidget *&Layout, const char *LayoutName, QLabel *&Label, const char *LabelName,
                   const char *LabelText, QPushButton *&Button, const char *ButtonName, const char *ButtonText) {
        Layout = new QWidget(DatesLayout);
        Layout->setObjectName(QLatin1String(LayoutName));
        auto *box = new QHBoxLayout(Layout);
        box->setContentsMargins(0, 0, 0, 0);
        Label = valueLabel(Layout, LabelName, LabelText);
        Button = dateKey(Layout, ButtonName, ButtonText);
        box->addWidget(Label, 1);
        box->addWidget(Button);
        // The button pointer is copied into the handler, because Button is a reference to the
        // caller's variable. YearSBClick compares that pointer to learn which value was meant.
        QObject::connect(Button, &QPushButton::clicked, this, [this, B = Button] { YearSBClick(B); });
    };
    // These rows need no field of their own; only the two year rows are moved or hidden later.
    QWidget *monthRow = nullptr, *dayRow = nullptr, *hourRow = nullptr, *minuteRow = nullptr;
    row(YearLayout, "YearLayout", YearLabel, "YearLabel", "0000", YearSB, "YearSB", "公元年 >");
    row(YearTWLayout, "YearTWLayout", YearTWLabel, "YearTWLabel", "0000", YearTWSB, "YearTWSB", "民國年 >");
    row(monthRow, "MonthLayout", MonthLabel, "MonthLabel", "00", MonthSB, "MonthSB", "月 >");
    row(dayRow, "DayLayout", DayLabel, "DayLabel", "00", DaySB, "DaySB", "日 >");
    row(hourRow, "HourLayout", HourLabel, "HourLabel", "00", HourSB, "HourSB", "時 >");
    row(minuteRow, "MinuteLayout", MinuteLabel, "MinuteLabel", "00", MinuteSB, "MinuteSB", "分 >");
    // The minute keeps this grey, as OpToForm recolours the other value labels but not this one.
    MinuteLabel->setStyleSheet(QStringLiteral("color: grey; ") + valueFontSheet());
    grid->addWidget(YearLayout, 0, 3, 1, 2);
    grid->addWidget(YearTWLayout, 1, 3, 1, 2);
    grid->addWidget(monthRow, 2, 3, 1, 2);
    grid->addWidget(dayRow, 3, 3, 1, 2);
    grid->addWidget(hourRow, 4, 3, 1, 2);
    grid->addWidget(minuteRow, 5, 3, 1, 2);
    HourCB = new QComboBox(DatesLayout);
    HourCB->setObjectName(QStringLiteral("HourCB"));
    HourCB->setFocusPolicy(Qt::StrongFocus);
    HourCB->setStyleSheet(QStringLiteral("QComboBox QAbstractItemView::item { min-height: 44px; }"));
    EMonthChk = new QCheckBox(QStringLiteral("閏"), DatesLayout);
    EMonthChk->setObjectName(QStringLiteral("EMonthChk"));
    // Its room is kept while it is hidden: nothing moves when it comes and goes.
    QSizePolicy keep = EMonthChk->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    EMonthChk->setSizePolicy(keep);
    grid->addWidget(HourCB, 6, 3);
    grid->addWidget(EMonthChk, 6, 4);

    QObject::connect(ClearSB, &QPushButton::clicked, this, [this] { ClearSBClick(); });
    QObject::connect(DateTypeSB0, &QPushButton::clicked, this, [this] { DateTypeSB0Click(false); });
    QObject::connect(DateTypeSB1, &QPushButton::clicked, this, [this] { DateTypeSB0Click(true); });
    QObject::connect(TodaySB, &QPushButton::clicked, this, [this] { TodaySBClick(); });
    // Filling the list also changes its index, so InitHour and OpToForm raise NowEdit to keep
    // HourCBChange quiet.
    QObject::connect(HourCB, &QComboBox::currentIndexChanged, this, [this] { HourCBChange(); });
    QObject::connect(EMonthChk, &QCheckBox::toggled, this, [this] { EMonthChkChange(); });
    // A tap on a key takes no focus, so that no on-screen keyboard opens; Tab
    // and the arrows reach every key.
    for (QPushButton *b : DatesLayout->findChildren<QPushButton *>())
        b->setFocusPolicy(Qt::TabFocus);
    // Tab goes as the pad reads: the digits, the keys under them, then the
    // value keys, the hour list and the leap box.
    QWidget *order[] = {DatesLayout, SB[1], SB[2], SB[3], SB[4], SB[5], SB[6], SB[7], SB[8], SB[9],
                        ClearSB, SB[0], DateTypeSB0, DateTypeSB1, TodaySB, YearSB, YearTWSB, MonthSB,
                        DaySB, HourSB, MinuteSB, HourCB, EMonthChk};
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    // The filter sits on each control, so digits typed on a keyboard reach the pad whichever of
    // them has the focus.
    for (QWidget *w : order)
        w->installEventFilter(this);
    if (VadLang)
        VadLang->Translate(this);
    // Taken after the translation, so that showNum brings back the translated prompt. fitNumRow
    // measures this text and has to come after it.
    FPrompt = NumEdit->text();
    fitNumRow();
    showNum();
    InitHour();
}

TDatesFrame::~TDatesFrame()
{
    // The date is not owned here, so it is let go without being deleted.
    VadDate_ = nullptr;
}

// Without any settings the Republic row stays hidden.
bool TDatesFrame::taiwanYear() const
{
    const TSysOp *op = sysOpOf(SysOp_);
    return op && op->TaiwanYear;
}

// 0 means the lunar calendar and anything else the solar one. The field serves as the store when
// there are no settings, and setLastInputDateType chooses between the two in the same way.
int TDatesFrame::lastInputDateType() const
{
    const TSysOp *op = sysOpOf(SysOp_);
    return op ? op->LastInputDateType : FLastInputDateType;
}

void TDatesFrame::setLastInputDateType(int Value)
{
    if (TSysOp *op = sysOpOf(SysOp_))
        op->LastInputDateType = Value;
    else
        FLastInputDateType = Value;
}

int TDatesFrame::HourMode() const
{
    return FHourMode;
}

QString TDatesFrame::NumText() const
{
    return FNum;
}

void TDatesFrame::fitNumRow()
{
    // One size for the row, with room for the prompt and for four digits in the
    // value labels' type: the keys under it keep their place while a number is
    // typed. Measured in the keypad's own font, which no sheet of the row changes.
    const QFont base = DatesLayout->font();
    QFont value = base;
    value.setPointSizeF(kValuePoints);
    value.setBold(true);
    const QFontMetrics prompt(base), digits(value);
    // Digits may differ in width, so the widest counts: at 14 pixels the row needs 4 x 14 + 2 =
    // 58, unless the prompt is wider.
    int digit = 0;
    for (QChar d = u'0'; d <= u'9'; d = QChar(d.unicode() + 1))
        digit = std::max(digit, digits.horizontalAdvance(d));
    NumEdit->setFixedSize(std::max(prompt.horizontalAdvance(FPrompt), kMaxDigits * digit) + 2,
                          std::max(prompt.height(), digits.height()));
}

void TDatesFrame::showNum()
{
    // The prompt is shown in the plain font and the number in the large one; fitNumRow has made
    // room for both.
    NumEdit->setStyleSheet(FNum.isEmpty() ? QString() : valueFontSheet());
    NumEdit->setText(FNum.isEmpty() ? FPrompt : FNum);
}

void TDatesFrame::changeEvent(QEvent *E)
{
    QWidget::changeEvent(E);
    // A font change can arrive before the constructor has made NumEdit.
    if (E->type() == QEvent::FontChange && NumEdit)
        fitNumRow();
}

// Fills the hour list for the current hour mode. The mode is kept in FHourMode because the index
// only has a meaning together with the mode the list was built with; HourToIndex and IndexToHour
// are both given it.
void TDatesFrame::InitHour()
{
    NowEdit = true;
    FHourMode = DidIriz1 ? DidIriz1->NowHourMode() : 0;
    QStringList items;
    InitHourItem(items, FHourMode, true, true);
    HourCB->clear();
    HourCB->addItems(items);
    NowEdit = false;
}

// Shows the date in the calendar last chosen: Year, Month and Day for solar, the getters ending in
// an underscore for lunar. Nothing changes when there is no date.
void TDatesFrame::OpToForm()
{
    if (!VadDate_)
        return;
    const bool tw = taiwanYear();
    YearTWLayout->setVisible(tw);
    // YearLayout is already in the grid, so adding it again moves it.
    if (auto *grid = qobject_cast<QGridLayout *>(DatesLayout->layout())) {
        // The Republic row is second; without it the common-era row takes its place.
        grid->addWidget(YearLayout, tw ? 0 : 1, 3, 1, 2);
    }
    const bool solar = lastInputDateType() != 0;
    {
        // Without the blockers a change of the leap box would run refresh(), and FormToOp would
        // read labels that are only partly filled.
        const QSignalBlocker b0(DateTypeSB0), b1(DateTypeSB1), be(EMonthChk);
        DateTypeSB0->setChecked(!solar);
        DateTypeSB1->setChecked(solar);
        const int year = solar ? VadDate_->Year() : VadDate_->Year_();
        YearLabel->setText(QString::number(year).rightJustified(4, u'0'));
        // Both year labels come from the same year, so typing in either row updates the other on
        // the next pass.
        YearTWLabel->setText(QString::number(AccYearOffset(year, kRocOffset)));
        MonthLabel->setText(QString::number(solar ? VadDate_->Month() : VadDate_->Month_()).rightJustified(2, u'0'));
        DayLabel->setText(QString::number(solar ? VadDate_->Day() : VadDate_->Day_()).rightJustified(2, u'0'));
        EMonthChk->setChecked(!solar && VadDate_->EMonth() == 1);
        // The box is offered only for a lunar month that has a leap month in that year, and it is
        // always unchecked in solar mode.
        EMonthChk->setVisible(!solar && TVadDate::IsEMonth(VadDate_->Year_(), VadDate_->Month_()));
    }
    YearTWLabel->setStyleSheet(colorSheet(kRocColor));
    const QString sheet = colorSheet(solar ? kSolarColor : kLunarColor);
    for (QLabel *l : {YearLabel, MonthLabel, DayLabel, HourLabel})
        l->setStyleSheet(sheet);
    HourLabel->setText(QString::number(VadDate_->Hour()).rightJustified(2, u'0'));
    NowEdit = true;
    HourCB->setCurrentIndex(HourToIndex(VadDate_->Hour(), FHourMode));
    NowEdit = false;
    MinuteLabel->setText(QString::number(VadDate_->Minute()).rightJustified(2, u'0'));
}

// Hands all the shown values to the date in one call, with the seconds at 0. The numbers go in as
// typed, with no range check here; refresh() finds out afterwards whether the date kept them.
// OnChange is called last, when the typed number has already been cleared.
void TDatesFrame::FormToOp()
{
    if (VadDate_) {
        VadDate_->SetVadDate(DateTypeSB0->isChecked() ? 0 : 1, labelInt(YearLabel), labelInt(MonthLabel),
                             labelInt(DayLabel), labelInt(HourLabel), labelInt(MinuteLabel), 0,
                             EMonthChk->isChecked() ? 1 : 0);
    }
    // The typed number is spent; the keys stay where they are (an editor
    // reads the pad from a control of its own).
    FNum.clear();
    showNum();
    if (VadDate_ && OnChange)
        OnChange();
}

// The calendar type and the leap box are not part of the comparison made in refresh().
std::array<int, 5> TDatesFrame::shownValues() const
{
    return {labelInt(YearLabel), labelInt(MonthLabel), labelInt(DayLabel), labelInt(HourLabel),
            labelInt(MinuteLabel)};
}

QString TDatesFrame::shownDate() const
{
    return YearLabel->text() + u'/' + MonthLabel->text() + u'/' + DayLabel->text() + u' ' + HourLabel->text() + u':' +
           MinuteLabel->text();
}

void TDatesFrame::refresh(QStringList Notes)
{
    // Taken before OpToForm overwrites the labels. If 2/30 was asked for and the date settled on
    // another day, the two sets differ and a notice names the date now shown. Without a date the
    // labels stay as typed and no such notice is made.
    const auto asked = shownValues();
    FormToOp();
    OpToForm();
    if (VadDate_ && shownValues() != asked)
        Notes << VadFormat(Translate(QStringLiteral("DateAdjust")), {shownDate()});
    // A notice that takes no taps: the keypad goes on while it shows.
    if (!Notes.isEmpty())
        VadToast(Notes.join(u'\n'), ToastNoteColor, window());
}

void TDatesFrame::SB0Click(int Digit)
{
    keysToPad();
    // Once four digits stand there, further ones are ignored until the number is cleared,
    // shortened or used.
    if (FNum.size() < kMaxDigits && Digit >= 0 && Digit <= 9)
        FNum += QChar(u'0' + Digit);
    showNum();
}

void TDatesFrame::ClearSBClick()
{
    keysToPad();
    FNum.clear();
    showNum();
}

// Writes the typed number to the label that belongs to Key, then lets refresh() pass the whole set
// to the date. With no number typed a tap changes no value.
void TDatesFrame::YearSBClick(QPushButton *Key)
{
    keysToPad();
    if (FNum.isEmpty())
        return;
    const int n = FNum.toInt();
    QStringList notes;
    if (Key == YearTWSB) {
        // The Republic year is turned into a common-era one first, 113 into 2024, because FormToOp
        // reads only YearLabel.
        YearLabel->setText(QString::number(AccYearUnOffset(n, kRocOffset)));
    } else if (Key == YearSB) {
        YearLabel->setText(QString::number(n));
        if (VadEra1) {
            const TEraData era = VadEra1->EraFind(1, n);
            if (!era.Era.isEmpty()) {
                QString fmt = Translate(QStringLiteral("EraMsg"));
                // A text that comes back equal to its key counts as untranslated, and the built-in
                // wording is used.
                if (fmt == QLatin1String("EraMsg"))
                    fmt = QStringLiteral("請注意：%s 年是「%s」朝代的年份！");
                notes << VadFormat(fmt, {QString::number(n), era.Era});
            }
        }
    } else if (Key == MonthSB) {
        MonthLabel->setText(QString::number(n));
    } else if (Key == DaySB) {
        DayLabel->setText(QString::number(n));
    } else if (Key == HourSB) {
        HourLabel->setText(QString::number(n));
    } else if (Key == MinuteSB) {
        MinuteLabel->setText(QString::number(n));
    } else {
        // An unknown key leaves the typed number standing.
        return;
    }
    refresh(notes);
}

// Changes the calendar without converting the numbers. refresh() runs FormToOp first, so the
// digits on show are read as a date of the new calendar: 2024/2/10 remains 2024/2/10 but may mean
// another day.
void TDatesFrame::DateTypeSB0Click(bool Solar)
{
    keysToPad();
    setLastInputDateType(Solar ? 1 : 0);
    {
        const QSignalBlocker b0(DateTypeSB0), b1(DateTypeSB1);
        // A tap on the key that is already down would release it, so both are set explicitly.
        DateTypeSB0->setChecked(!Solar);
        DateTypeSB1->setChecked(Solar);
    }
    refresh();
}

void TDatesFrame::HourCBChange()
{
    // An emptied list reports index -1, which stands for no hour.
    if (NowEdit || HourCB->currentIndex() < 0)
        return;
    HourLabel->setText(QString::number(IndexToHour(HourCB->currentIndex(), FHourMode)));
    refresh();
}

void TDatesFrame::EMonthChkChange()
{
    refresh();
}

// Here the date is the source, so only OpToForm runs; FormToOp would put the old labels back over
// the new date.
void TDatesFrame::TodaySBClick()
{
    keysToPad();
    if (!VadDate_)
        return;
    VadDate_->Today();
    VadToast(Translate(QStringLiteral("TodayOk")), kTodayColor);
    OpToForm();
    if (OnChange)
        OnChange();
}

// Brings the focus back to the pad when it is elsewhere, for instance in a text field of the same
// window. Nothing moves when a visible control of the pad already has it.
void TDatesFrame::keysToPad()
{
    const QWidget *now = window()->focusWidget();
    // A key or the hour list keeps it; the panel itself keeps it only for
    // what is typed: a tap gives it the focus, and its frame would stand over
    // the typed number.
    if (now && (now != DatesLayout || FTyped) && DatesLayout->isAncestorOf(now) && now->isVisible())
        return;
    // The hour list is preferred; the panel takes the focus when the list has been hidden.
    if (!HourCB->isHidden())
        HourCB->setFocus();
    else
        DatesLayout->setFocus();
}

// Handles key events for the pad's controls; returning true keeps the event from the control
// itself. Enter is split in two: padKey puts the button down, and the release here clicks it.
bool TDatesFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    const QEvent::Type t = Event->type();
    if (t != QEvent::KeyPress && t != QEvent::KeyRelease && t != QEvent::ShortcutOverride)
        return QWidget::eventFilter(Watched, Event);
    auto *w = qobject_cast<QWidget *>(Watched);
    auto *e = static_cast<QKeyEvent *>(Event);
    if (t == QEvent::KeyRelease) {
        // Enter presses the key it went down on as it is let go, as Space does.
        auto *b = qobject_cast<QAbstractButton *>(w);
        // Only the button that Enter put down is released here, so an Enter pressed elsewhere does
        // not click a key that has since gained the focus.
        if (!b || (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) || b != FEnterDown)
            return false;
        if (!e->isAutoRepeat()) {
            // Cleared before the click, as the click runs handlers that may move the focus.
            FEnterDown = nullptr;
            if (b->isDown()) {
                b->setDown(false);
                b->click();
            }
        }
        return true;
    }
    const bool typed = (e->key() >= Qt::Key_0 && e->key() <= Qt::Key_9) || e->key() == Qt::Key_Backspace;
    // Shift and the keypad flag are allowed; Ctrl+5 and the like are left to others.
    const bool plain = !(e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier));
    if (t == QEvent::ShortcutOverride) {
        // A digit typed on the pad is the pad's, never a shortcut's.
        if (typed && plain) {
            // Accepting the override makes Qt send the digit as an ordinary key press, which then
            // reaches padKey.
            e->accept();
            return true;
        }
        return false;
    }
    return w && plain && padKey(w, e);
}

bool TDatesFrame::padKey(QWidget *On, const QKeyEvent *E)
{
    const int key = E->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        // Tells keysToPad that the digit came from a keyboard, so the panel may keep the focus; a
        // tapped digit would move it to the hour list.
        FTyped = true;
        SB0Click(key - Qt::Key_0);
        FTyped = false;
        return true;
    }
    if (key == Qt::Key_Backspace) {
        // On an empty number this does nothing.
        FNum.chop(1);
        showNum();
        return true;
    }
    auto *button = qobject_cast<QAbstractButton *>(On);
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && button) {
        // Down till the key is let go; once, however long it is held.
        if (!E->isAutoRepeat()) {
            button->setDown(true);
            FEnterDown = button;
        }
        return true;
    }
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    // The hour list keeps Up and Down: they choose its hour.
    if (!arrow || !(button || (On == HourCB && (key == Qt::Key_Left || key == Qt::Key_Right))))
        return false;
    // At the edge of the pad there is no neighbour; the focus stays, and the arrow still counts as
    // handled.
    if (QWidget *to = neighbour(On, key))
        to->setFocus(Qt::TabFocusReason);
    return true;
}

// Finds the control to go to from From in the arrow's direction, or null when none lies that way.
// Distances are taken between centres.
QWidget *TDatesFrame::neighbour(const QWidget *From, int Key) const
{
    // The keys stand where the layout puts them by now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The value keys sit inside row widgets, so each place is converted to the panel's coordinates
    // to make them comparable.
    const auto place = [this](const QWidget *W) { return QRect(W->mapTo(DatesLayout, QPoint()), W->size()); };
    const QRect fromRect = place(From);
    const QPoint from = fromRect.center();
    const bool across = Key == Qt::Key_Left || Key == Qt::Key_Right;
    QWidget *best = nullptr;
    qint64 bestScore = std::numeric_limits<qint64>::max();
    for (QWidget *w : DatesLayout->findChildren<QWidget *>()) {
        // Leaves out what Tab could not reach either: hidden, disabled or unfocusable widgets, and
        // those in another window, such as the hour list's popup.
        if (w == From || w->window() != window() || !(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() ||
            !w->isVisibleTo(DatesLayout))
            continue;
        const QRect r = place(w);
        const QPoint d = r.center() - from;
        // The distance in the arrow's direction, with the sign turned for Left and Up so that
        // positive always means ahead.
        const int ahead = across ? (Key == Qt::Key_Right ? d.x() : -d.x()) : (Key == Qt::Key_Down ? d.y() : -d.y());
        const int aside = std::abs(across ? d.y() : d.x());
        if (ahead <= 0)
            continue;
        // The nearest ahead, a control of the same row or column first.
        const bool inLine = across ? r.top() <= fromRect.bottom() && r.bottom() >= fromRect.top()
                                   : r.left() <= fromRect.right() && r.right() >= fromRect.left();
        // The 2^32 added to controls out of line is far more than any distance on the pad, so one
        // in line wins however far off it is. In line, 90 ahead and 10 aside scores 90 + 30 = 120;
        // out of line, 40 ahead and 20 aside scores 100 plus 2^32.
        const qint64 score = (inLine ? 0 : qint64(1) << 32) + ahead + 3 * aside;
        // On equal scores the control found first stays.
        if (score < bestScore) {
            bestScore = score;
            best = w;
        }
    }
    return best;
}
