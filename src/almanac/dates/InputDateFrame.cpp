/*
 * Lends a working copy of the host's date to the keypad panel, with the date type switched to
 * Input from ShowFrame until Close puts the earlier one back.
 */
#include "almanac/dates/InputDateFrame.h"
#include "almanac/dates/DatesFrame.h"
#include "calendar/Date.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include <QtWidgets/QBoxLayout>

TInputDateFrame::TInputDateFrame() : TVadToolFrame(TFrameShowType::RatioMax1, 320, 356)
{
    setObjectName(QStringLiteral("InputDateFrame"));
    InputVadDate = std::make_unique<TVadDate>();
    DatesFrame = new TDatesFrame(ClientLayout);
    ClientBox->addWidget(DatesFrame);
    if (VadLang)
        VadLang->Translate(this);
}

TInputDateFrame::~TInputDateFrame()
{
    // InputVadDate is destroyed before the base class deletes the child panel, so the panel must
    // drop its pointer first.
    DatesFrame->VadDate_ = nullptr;
}

void TInputDateFrame::ShowFrame(const QString &Caption1, const TVadDate *VadDate1, const TNotify &DoClose1)
{
    AttachToHost();
    SetCaption(Caption1);
    InstallKeys(DoClose1);
    FrameResize();
    AniIndicatorHide();
    ModalResult = mrNone;
    // Without a date from the host, the copy keeps its previous value.
    if (VadDate1)
        InputVadDate->Assign(*VadDate1);
    LastUseDateType = InputVadDate->UseDateType();
    InputVadDate->SetUseDateType(TUseDateType::Input);
    DatesFrame->InitHour();
    DatesFrame->VadDate_ = InputVadDate.get();
    DatesFrame->OpToForm();
    // The keys on the pad: digits typed go into the number at once.
    TakeFocus(DatesFrame->DatesLayout);
}

void TInputDateFrame::OkButtonAction()
{
    DatesFrame->FormToOp();
    ModalResult = mrOk;
    Close();
}

void TInputDateFrame::Close()
{
    // Restored before the base Close, so that DoClose finds the copy with its own type.
    InputVadDate->SetUseDateType(LastUseDateType);
    TVadToolFrame::Close();
}
