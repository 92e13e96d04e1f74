/*
 * Shows a progress bar in a small centred panel, with or without an abort button. ShowFrame sizes
 * the panel first, then attaches the frame, hands over the closing callback and finishes showing;
 * ShowWork calls it when needed and then moves the bar.
 */
#include "ui/ProgressFrame.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <algorithm>

TProgressFrame::TProgressFrame() : TVadFrame(TFrameShowType::FixSize, 320, 455)
{
    setObjectName(QStringLiteral("ProgressFrame"));
    DialogPanel->resize(300, 100);
    DialogPanel->setStyleSheet(QStringLiteral("#DialogPanel { background: gainsboro; }"));
    SetPanelAlign(DialogPanel, TPanelAlign::Center);
    CaptionLabel->hide();
    ProgressBar = new QProgressBar(DialogPanel);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setGeometry(5, 5, 290, 30);
    OkButton = new QPushButton(QStringLiteral("中止"), DialogPanel);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setGeometry(100, 52, 100, 48);
    QObject::connect(OkButton, &QPushButton::clicked, this, [this] { OkButtonClick(); });
    if (VadLang)
        VadLang->Translate(this);
}

void TProgressFrame::ShowFrame(const TNotify &DoClose1, bool Stoppable)
{
    OkButton->setVisible(Stoppable);
    // Without the button the panel shrinks to the bar: 5 above it, 30 of bar and 5 below make 40.
    DialogPanel->resize(300, Stoppable ? 100 : 40);
    AttachToHost();
    InstallKeys(DoClose1);
    FinishShow();
}

void TProgressFrame::ShowWork(const QString &Words, int Done, int Total)
{
    // Repeated calls only move the bar; a frame not attached, or already closing, is shown anew
    // with no callback.
    if (!IsAttached() || IsClosing())
        ShowFrame({}, false);
    // The words first: a new value may repaint the bar at once.
    ProgressBar->setFormat(Words);
    // Qt draws a range of 0 to 0 as a busy bar, so Total 0 becomes 0 to 1.
    ProgressBar->setRange(0, std::max(Total, 1));
    ProgressBar->setValue(Done);
}

void TProgressFrame::FrameKeyUp(int &Key, QChar &, Qt::KeyboardModifiers)
{
    DefaultButtonVariantKey(Key);
}

void TProgressFrame::FrameResize()
{
    TVadFrame::FrameResize();
    RealignPanel(DialogPanel);
}
