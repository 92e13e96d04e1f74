#pragma once
// Birth place and time zone of the record editor as plain fields: place
// name, longitude, latitude, zone id and the true-time switch. The place
// dialog with its map and zone lists takes its place later.
#include "ui/ToolFrame.h"

class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class TVadTimeZone;

class TBirPlaceFrame : public TVadToolFrame {
public:
    TBirPlaceFrame();
    // Edits VadTimeZone1 on OK; UseTimeZone1 fills the check box, shown when ShowUseTimeZone.
    void ShowFrame(const QString &Caption1, const TNotify &DoClose1, TVadTimeZone *VadTimeZone1, bool UseTimeZone1,
                   bool ShowUseTimeZone);
    void OkButtonAction() override;

    QLineEdit *ToponymEdit = nullptr;
    QDoubleSpinBox *LongitudeEdit = nullptr;
    QDoubleSpinBox *LatitudeEdit = nullptr;
    QLineEdit *TimeZoneEdit = nullptr;
    QCheckBox *UseTimeZoneChk = nullptr;
    TVadTimeZone *VadTimeZone_ = nullptr; // not owned
};
