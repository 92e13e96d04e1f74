#include "ui/ToolFrame.h"
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

void SetToolBarGlyphs(QPushButton *Ok, QPushButton *Cancel)
{
    Ok->setProperty("toolGlyph", QStringLiteral("ok"));
    Cancel->setProperty("toolGlyph", QStringLiteral("cancel"));
}

TVadToolFrame::TVadToolFrame(TFrameShowType Kind, float DesignWidth, float DesignHeight)
    : TVadFrame(Kind, DesignWidth, DesignHeight)
{
    PanelBox = new QVBoxLayout(DialogPanel);
    PanelBox->setContentsMargins(0, 0, 0, 0);
    PanelBox->setSpacing(0);
    TopToolBar = new QWidget(DialogPanel);
    TopToolBar->setObjectName(QStringLiteral("TopToolBar"));
    TopToolBar->setFixedHeight(48);
    TopToolBarLayout = new QHBoxLayout(TopToolBar);
    TopToolBarLayout->setContentsMargins(0, 0, 0, 0);
    CancelButton = new QPushButton(QStringLiteral("ㄨ"), TopToolBar);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setFixedSize(48, 48);
    OkButton = new QPushButton(QStringLiteral("✓"), TopToolBar);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setFixedSize(48, 48);
    SetToolBarGlyphs(OkButton, CancelButton);
    CaptionLabel->setParent(TopToolBar);
    TopToolBarLayout->addWidget(CancelButton);
    TopToolBarLayout->addWidget(CaptionLabel, 1);
    TopToolBarLayout->addWidget(OkButton);
    PanelBox->addWidget(TopToolBar);
    ClientLayout = new QWidget(DialogPanel);
    ClientLayout->setObjectName(QStringLiteral("ClientLayout"));
    ClientBox = new QVBoxLayout(ClientLayout);
    ClientBox->setContentsMargins(0, 0, 0, 0);
    ClientBox->setSpacing(0);
    PanelBox->addWidget(ClientLayout, 1);
    QObject::connect(OkButton, &QPushButton::clicked, this, [this] { OkButtonAction(); });
    QObject::connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
}

void TVadToolFrame::ShowCommon(const QString &Caption, const TNotify &DoClose1)
{
    AttachToHost();
    SetCaption(Caption);
    InstallKeys(DoClose1);
    FinishShow();
}

QWidget *TVadToolFrame::AddBottomBar(const char *Name, int Height)
{
    auto *bar = new QWidget(DialogPanel);
    bar->setObjectName(QLatin1String(Name));
    bar->setFixedHeight(Height);
    PanelBox->addWidget(bar);
    return bar;
}
