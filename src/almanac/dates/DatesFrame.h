#pragma once
// The keypad date entry: up to four typed digits go into the field whose key is
// tapped (year of the common era or of the Republic, month, day, hour, minute),
// read as a lunar or a solar date, with the leap-month box and today. Every key
// writes straight into the lent date, and the labels show the date's own,
// normalised values; a short notice says when they differ from what was typed.
// From the keyboard: digits typed while the focus is anywhere in the pad go
// into the typed number (Backspace takes the last one back), Tab and the
// arrows reach every key, and Enter or Space presses the focused key.
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtGui/QRgb>
#include <QtWidgets/QWidget>
#include <array>
#include <functional>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class TSysOp;
class TVadDate;

class TDatesFrame : public QWidget {
public:
    explicit TDatesFrame(QWidget *Parent = nullptr);
    ~TDatesFrame() override;

    // Refills the hour list for the current module's hour mode.
    void InitHour();
    void OpToForm();
    void FormToOp();

    void SB0Click(int Digit);
    void ClearSBClick();
    // Key: the value key tapped (YearTWSB, YearSB, MonthSB, DaySB, HourSB, MinuteSB).
    void YearSBClick(QPushButton *Key);
    // Solar: "陽曆" tapped, else "農曆".
    void DateTypeSB0Click(bool Solar);
    void HourCBChange();
    void EMonthChkChange();
    void TodaySBClick();

    // The typed number.
    QString NumText() const;
    // The hour mode of the list (the current module's).
    int HourMode() const;

    TVadDate *VadDate_ = nullptr;
    // Called after each entry reached the date (FormToOp, today).
    std::function<void()> OnChange;
    // The system options read and written; the root object's when null.
    TSysOp *SysOp_ = nullptr;
    bool NowEdit = false;

    QWidget *DatesLayout = nullptr;
    QPushButton *SB[10] = {};
    QPushButton *ClearSB = nullptr;
    QLabel *NumEdit = nullptr;
    QPushButton *DateTypeSB0 = nullptr;
    QPushButton *DateTypeSB1 = nullptr;
    QWidget *YearTWLayout = nullptr;
    QLabel *YearTWLabel = nullptr;
    QPushButton *YearTWSB = nullptr;
    QWidget *YearLayout = nullptr;
    QLabel *YearLabel = nullptr;
    QPushButton *YearSB = nullptr;
    QLabel *MonthLabel = nullptr;
    QPushButton *MonthSB = nullptr;
    QLabel *DayLabel = nullptr;
    QPushButton *DaySB = nullptr;
    QLabel *HourLabel = nullptr;
    QPushButton *HourSB = nullptr;
    QLabel *MinuteLabel = nullptr;
    QPushButton *MinuteSB = nullptr;
    QComboBox *HourCB = nullptr;
    QCheckBox *EMonthChk = nullptr;
    QPushButton *TodaySB = nullptr;

protected:
    // A new font sizes the typed-number row again.
    void changeEvent(QEvent *E) override;
    // The keyboard on the pad's controls.
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    bool taiwanYear() const;
    int lastInputDateType() const;
    void setLastInputDateType(int Value);
    // The values of the labels: year, month, day, hour, minute.
    std::array<int, 5> shownValues() const;
    QString shownDate() const;
    // Takes the labels into the date and shows the date's own values; Notes
    // and, when the date changed what was asked, a correction are told.
    void refresh(QStringList Notes = {});

    // The typed number, or the prompt while nothing is typed.
    void showNum();
    // Sizes the typed-number row for the prompt and four digits.
    void fitNumRow();
    // After a key: the focus stays on the pad's control that has it, else
    // goes to the hour list (the panel while the list is hidden), so that no
    // on-screen keyboard opens.
    void keysToPad();
    // A key typed on a control of the pad; true when the pad took it.
    bool padKey(QWidget *On, const QKeyEvent *E);
    // The pad's control nearest to From in the arrow Key's direction.
    QWidget *neighbour(const QWidget *From, int Key) const;

    QString FNum;
    QString FPrompt;
    // The key Enter went down on.
    QPointer<QAbstractButton> FEnterDown;
    // A digit typed on the keyboard, not tapped: the focus stays where it is.
    bool FTyped = false;
    int FLastInputDateType = 1; // without system options
    int FHourMode = 0;
};
