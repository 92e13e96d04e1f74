#pragma once
// The daily almanac page: the day view (日課) or the hour view (時局) of the
// almanac engine's date as an HTML page, with day and hour steps. The page
// never keeps a date of its own; it shows the engine's.
#include "almanac/screens/SeldayHtml.h"
#include "ui/ToolFrame.h"

class QComboBox;
class QGraphicsEffect;
class QPushButton;
class QTextBrowser;
class QTimer;
class TVadDate;
class TVadDateLayout;
class TVadSelday;

enum class TSeldayBookType { Day, Hour };

class TSeldayFrame : public TVadToolFrame {
public:
    // Engine: the root object's almanac engine when null.
    explicit TSeldayFrame(TVadSelday *Selday = nullptr);
    ~TSeldayFrame() override;

    void ShowFrame(const QString &Caption1, const TNotify &DoClose1);
    // Computes and, when Show1, shows the page; TestStr: a search result's findings.
    void ShowSelday(bool Show1, const QString &TestStr = {});
    void InitHourCB();
    void FrameResize() override;
    // A tap on the date strip: the saved time-zone switch flips and the strip redraws.
    void VadDateLayoutClick();

    TVadSelday *Selday() const;
    // Report scale, font and image folder of the page.
    TSeldayPageOp PageOp() const;
    void SetSelday(TVadSelday *Selday) { Selday_ = Selday; }

    QTextBrowser *HtPanel1 = nullptr;
    QPushButton *SeldayButton = nullptr;
    QPushButton *SelHourButton = nullptr;
    QPushButton *TodayButton = nullptr;
    QPushButton *DecDayButton = nullptr;
    QPushButton *IncDayButton = nullptr;
    QPushButton *HourButton = nullptr;
    QComboBox *HourCB = nullptr;
    QTimer *Timer1 = nullptr;
    // The date strip above the page, on the engine's date; inverted in the dark chart look.
    TVadDateLayout *VadDateLayout = nullptr;
    QGraphicsEffect *MpInvertEffect = nullptr;
    bool NowEdit = false;
    TSeldayBookType SeldayBookType = TSeldayBookType::Day;
    // The HTML last put into the panel, as built.
    QString PageHtml;
    int ShowCount = 0; // pages put into the panel
    // Overrides of the page options (tests, embedding screens).
    bool UsePageOp = false;
    TSeldayPageOp PageOp_;

private:
    void HourCBChange();
    void HourButtonClick();
    int HourMode() const;
    // Binds the strip to the engine's date (the engine may change).
    void BindStrip();
    TVadSelday *Selday_ = nullptr;
};
