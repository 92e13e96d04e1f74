#include "ui/MessageBoxFrame.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <algorithm>

namespace {
constexpr int kPanelWidth = 300;
constexpr int kButtonLayoutHeight = 64;
constexpr int kButtonTop = (kButtonLayoutHeight - 48) / 2;
constexpr int kBoxMargin = 5;     // the caption's side margins in the message box
constexpr int kWindowMargin = 10; // kept free around a panel that fills the window

QPushButton *makeButton(QWidget *Parent, const char *Name, const QString &Text, int X, int W = 100)
{
    auto *b = new QPushButton(Text, Parent);
    b->setObjectName(QLatin1String(Name));
    b->setGeometry(X, 0, W, 48);
    return b;
}

// The caption above the button row, buttons at the panel's bottom.
void layoutPanel(QWidget *Panel, QLabel *Caption, int SideMargin, const QList<QPushButton *> &Buttons)
{
    const int h = Panel->height();
    Caption->setGeometry(SideMargin, 0, Panel->width() - 2 * SideMargin, h - kButtonLayoutHeight);
    for (QPushButton *b : Buttons)
        b->move(b->x(), h - kButtonLayoutHeight + kButtonTop);
}
}

TMessageBoxFrame::TMessageBoxFrame() : TVadFrame(TFrameShowType::FixSize, 320, 480)
{
    setObjectName(QStringLiteral("MessageBoxFrame"));
    DialogPanel->resize(kPanelWidth, 140);
    CaptionLabel->setWordWrap(true);
    // The caption sits in a scroll area that shows it whole or lets it scroll.
    FCaptionScroll = new QScrollArea(DialogPanel);
    FCaptionScroll->setObjectName(QStringLiteral("CaptionScroll"));
    FCaptionScroll->setFrameShape(QFrame::NoFrame);
    FCaptionScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FCaptionScroll->setWidgetResizable(true);
    FCaptionScroll->viewport()->setAutoFillBackground(false);
    FCaptionScroll->setWidget(CaptionLabel);
    CaptionLabel->setAutoFillBackground(false);
    OkButton = makeButton(DialogPanel, "OkButton", QStringLiteral("確定"), 100);
    QObject::connect(OkButton, &QPushButton::clicked, this, [this] { OkButtonClick(); });
    BackRectangle->OnClick = [this] { OkButtonClick(); };
    if (VadLang)
        VadLang->Translate(this);
}

void TMessageBoxFrame::ShowFrame(const QString &Caption, const TNotify &DoClose1, float Height)
{
    AttachToHost();
    SetCaption(Caption);
    FLeastHeight = int(Height);
    OkButton->setText(Translate(QStringLiteral("OK")));
    FrameResize();
    InstallKeys(DoClose1);
    FinishShow();
}

void TMessageBoxFrame::FrameResize()
{
    // Height for the whole text at the panel's width, within the window.
    const int width = std::min(kPanelWidth, std::max(100, this->width() - 2 * kWindowMargin));
    const int textWidth = width - 2 * kBoxMargin;
    const int textHeight = CaptionLabel->heightForWidth(textWidth);
    const int room = std::max(FLeastHeight, height() - 2 * kWindowMargin);
    const int h = std::clamp(textHeight + kButtonLayoutHeight + 2 * kBoxMargin, FLeastHeight, room);
    DialogPanel->resize(width, h);
    FCaptionScroll->setGeometry(kBoxMargin, kBoxMargin, textWidth, h - kButtonLayoutHeight - 2 * kBoxMargin);
    OkButton->move((width - OkButton->width()) / 2, h - kButtonLayoutHeight + kButtonTop);
    TVadFrame::FrameResize();
}

void TMessageBoxFrame::FrameKeyUp(int &Key, QChar &, Qt::KeyboardModifiers)
{
    DefaultButtonVariantKey(Key);
}

TMessageDlgFrame::TMessageDlgFrame() : TVadFrame(TFrameShowType::FixSize, 320, 480)
{
    setObjectName(QStringLiteral("MessageDlgFrame"));
    DialogPanel->resize(kPanelWidth, 140);
    CaptionLabel->setWordWrap(true);
    CancelButton = makeButton(DialogPanel, "CancelButton", QStringLiteral("取消"), 45);
    OkButton = makeButton(DialogPanel, "OkButton", QStringLiteral("確定"), 155);
    YesButton = makeButton(DialogPanel, "YesButton", QStringLiteral("是"), 45);
    NoButton = makeButton(DialogPanel, "NoButton", QStringLiteral("否"), 45);
    YesButton->hide();
    NoButton->hide();
    QObject::connect(OkButton, &QPushButton::clicked, this, [this] { OkButtonClick(); });
    QObject::connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
    QObject::connect(YesButton, &QPushButton::clicked, this, [this] { YesButtonClick(); });
    QObject::connect(NoButton, &QPushButton::clicked, this, [this] { NoButtonClick(); });
    BackRectangle->OnClick = [this] { CancelButtonClick(); };
    if (VadLang)
        VadLang->Translate(this);
}

void TMessageDlgFrame::ShowFrame(const QString &Caption, const TNotify &DoClose1, TMsgDlgButtons Buttons,
                                 float Height, float)
{
    AttachToHost();
    SetCaption(Caption);
    DialogPanel->resize(kPanelWidth, int(Height));
    YesButton->setText(Translate(QStringLiteral("Yes")));
    NoButton->setText(Translate(QStringLiteral("No")));
    OkButton->setText(Translate(QStringLiteral("OK")));
    CancelButton->setText(Translate(QStringLiteral("Cancel")));
    InstallKeys(DoClose1);
    FrameResize();
    struct Place {
        QPushButton *b;
        bool visible;
        int x;
        int w;
    };
    auto apply = [](std::initializer_list<Place> places) {
        for (const Place &p : places) {
            p.b->setVisible(p.visible);
            p.b->setGeometry(p.x, p.b->y(), p.w, 48);
        }
    };
    using B = TMsgDlgBtn;
    if (Buttons == (TMsgDlgButtons(B::mbOK) | B::mbCancel))
        apply({{OkButton, true, 155, 100}, {CancelButton, true, 45, 100}, {YesButton, false, 45, 100},
               {NoButton, false, 45, 100}});
    else if (Buttons == (TMsgDlgButtons(B::mbYes) | B::mbNo))
        apply({{YesButton, true, 155, 100}, {NoButton, true, 45, 100}, {OkButton, false, 155, 100},
               {CancelButton, false, 45, 100}});
    else if (Buttons == (TMsgDlgButtons(B::mbYes) | B::mbNo | B::mbCancel))
        apply({{YesButton, true, 20, 80}, {NoButton, true, 110, 80}, {CancelButton, true, 200, 80},
               {OkButton, false, 155, 100}});
    // Any other set keeps the previous layout.
    layoutPanel(DialogPanel, CaptionLabel, 15, {OkButton, CancelButton, YesButton, NoButton});
    AniIndicatorHide();
}

void TMessageDlgFrame::YesButtonClick()
{
    ModalResult = mrYes;
    Close();
}

void TMessageDlgFrame::NoButtonClick()
{
    ModalResult = mrNo;
    Close();
}
