/*
 * Edits the place held by a time zone object through plain input fields. ShowFrame copies the
 * object's values into the fields and keeps its pointer, and OkButtonAction writes the fields back
 * into that same object, so the object has to stay alive while the frame is open. The check box is
 * filled from ShowFrame's argument, and its state is not written into the zone.
 */
#include "app/BirPlaceFrame.h"

#include "calendar/TimeZone.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>

TBirPlaceFrame::TBirPlaceFrame() : TVadToolFrame(TFrameShowType::RatioMax1, 320, 260)
{
    setObjectName(QStringLiteral("BirPlaceFrame"));
    auto *form = new QFormLayout();
    ToponymEdit = new QLineEdit(ClientLayout);
    LongitudeEdit = new QDoubleSpinBox(ClientLayout);
    LongitudeEdit->setRange(-180, 180);
    LongitudeEdit->setDecimals(4);
    // setValue rounds to the four decimals and clamps to the range, so a latitude of 25.04776 is
    // shown as 25.0478, and OK writes that rounded value back.
    LatitudeEdit = new QDoubleSpinBox(ClientLayout);
    LatitudeEdit->setRange(-90, 90);
    LatitudeEdit->setDecimals(4);
    TimeZoneEdit = new QLineEdit(ClientLayout);
    UseTimeZoneChk = new QCheckBox(QStringLiteral("使用經緯度調整出生時間"), ClientLayout);
    form->addRow(QStringLiteral("地點"), ToponymEdit);
    form->addRow(QStringLiteral("經度"), LongitudeEdit);
    form->addRow(QStringLiteral("緯度"), LatitudeEdit);
    form->addRow(QStringLiteral("時區"), TimeZoneEdit);
    form->addRow(UseTimeZoneChk);
    ClientBox->addLayout(form);
    ClientBox->addStretch(1);
}

void TBirPlaceFrame::ShowFrame(const QString &Caption1, const TNotify &DoClose1, TVadTimeZone *VadTimeZone1,
                               bool UseTimeZone1, bool ShowUseTimeZone)
{
    VadTimeZone_ = VadTimeZone1;
    ToponymEdit->setText(VadTimeZone1->Location().Toponym());
    LongitudeEdit->setValue(VadTimeZone1->Location().Longitude().GetValue());
    LatitudeEdit->setValue(VadTimeZone1->Location().Latitude().GetValue());
    TimeZoneEdit->setText(VadTimeZone1->ID());
    UseTimeZoneChk->setChecked(UseTimeZone1);
    UseTimeZoneChk->setVisible(ShowUseTimeZone);
    ShowCommon(Caption1, DoClose1);
}

void TBirPlaceFrame::OkButtonAction()
{
    if (VadTimeZone_) {
        VadTimeZone_->Location().SetToponym(ToponymEdit->text());
        VadTimeZone_->Location().Longitude().SetValue(LongitudeEdit->value());
        VadTimeZone_->Location().Latitude().SetValue(LatitudeEdit->value());
        // An unknown id falls back to the zone's default.
        VadTimeZone_->SetID(TimeZoneEdit->text().trimmed());
    }
    // Runs after the write-back, so whatever it triggers already finds the new place in the zone.
    OkButtonClick();
}
