#pragma once
// The overlay dialog that edits the place of a lent zone object: the place name,
// longitude and latitude in degrees, minutes and seconds with their directions,
// and the zone id, with an online lookup of the name and the zone list for a
// manual choice. Birth records also get the switch that uses the place to
// adjust the birth time.
#include "calendar/Location.h"
#include "calendar/TimeZoneOnline.h"
#include "ui/ToolFrame.h"
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TTimeZoneFrame;
class TVadTimeZone;

// The network calls of the dialog; the program's own unless a test replaces them.
struct TLLFrameNet {
    std::function<bool()> IsOnline;
    std::function<bool(TVadTimeZone &, const QString &, TMapType)> ToponymToLL;
    std::function<bool(TVadTimeZone &)> LLToTimeZone;
    std::function<bool()> HaveGoogle;
};
TLLFrameNet &LLFrameNet();
// Back to the program's own calls.
void ResetLLFrameNet();

class TLLFrame : public TVadToolFrame {
public:
    TLLFrame();
    ~TLLFrame() override;

    void ShowFrame(const QString &Caption1, const TNotify &DoClose1, TVadTimeZone *VadTimeZone1,
                   bool UseTimeZone1);
    void OpToForm();
    void FormToOp();
    void OkButtonAction() override;
    // Cancel puts back the place and zone the dialog was opened with, also when an
    // online lookup or the zone list has already written to the lent object.
    void Close() override;

    void UseTimeZoneChkChange();
    void TimeZoneButtonClick();
    void TimeZoneFrameClose(TVadFrame *Sender);
    void NetTimeZoneButtonClick();
    void LocationButtonClick();
    void FrameKeyUp(int &Key, QChar &KeyChar, Qt::KeyboardModifiers Shift) override;

    TVadTimeZone *VadTimeZone_ = nullptr;
    bool UseTimeZone = false;
    int LLRectangleHeight = 0;
    TTimeZoneFrame *TimeZoneFrame = nullptr;

    QPushButton *LocationButton = nullptr;
    QCheckBox *UseTimeZoneChk = nullptr;
    QFrame *LLRectangle = nullptr;
    QLineEdit *ToponymEdit = nullptr;
    QPushButton *NetTimeZoneButton = nullptr;
    QLineEdit *LongitudeEdit1 = nullptr;
    QLineEdit *LongitudeEdit2 = nullptr;
    QLineEdit *LongitudeEdit3 = nullptr;
    QComboBox *LongitudeCB = nullptr;
    QLineEdit *LatitudeEdit1 = nullptr;
    QLineEdit *LatitudeEdit2 = nullptr;
    QLineEdit *LatitudeEdit3 = nullptr;
    QComboBox *LatitudeCB = nullptr;
    QLabel *TimeZoneLabel = nullptr;
    QPushButton *TimeZoneButton = nullptr;

private:
    void freeTimeZoneFrame();

    // The lent object's place and zone at show, put back on cancel.
    TVadLocation FShownLocation;
    QString FShownID;
};
