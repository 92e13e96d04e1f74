#include "screens/MpChartPage.h"

#include "ui/Objects.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextBrowser>

TChartTopBar AddChartTopBar(QWidget *Panel)
{
    TChartTopBar t;
    t.Box = new QVBoxLayout(Panel);
    t.Box->setContentsMargins(0, 0, 0, 0);
    t.Box->setSpacing(0);
    t.Bar = new QWidget(Panel);
    t.Bar->setObjectName(QStringLiteral("TopToolBar"));
    t.Bar->setFixedHeight(48);
    t.BarBox = new QHBoxLayout(t.Bar);
    t.BarBox->setContentsMargins(4, 2, 4, 2);
    t.CancelButton = new QPushButton(QStringLiteral("←"), t.Bar);
    t.CancelButton->setObjectName(QStringLiteral("CancelButton"));
    t.CancelButton->setFixedWidth(44);
    t.BarBox->addWidget(t.CancelButton);
    return t;
}

TChartArea AddChartArea(QWidget *Panel, QVBoxLayout *Box)
{
    TChartArea a;
    a.Layout = new QWidget(Panel);
    a.Layout->setObjectName(QStringLiteral("MpLayout"));
    auto *column = new QVBoxLayout(a.Layout);
    column->setContentsMargins(0, 0, 0, 0);
    a.HtPanel = new QTextBrowser(a.Layout);
    a.HtPanel->setObjectName(QStringLiteral("HtPanel1"));
    a.HtPanel->document()->setDefaultStyleSheet(QStringLiteral("body {padding: 10 10}"));
    a.HtPanel->setOpenLinks(false);
    a.HtPanel->hide();
    column->addWidget(a.HtPanel);
    Box->addWidget(a.Layout, 1);
    return a;
}

TVadControl *DetachChart(QWidget *Layout, TVadControl *&NowMp)
{
    TVadControl *old = NowMp;
    if (!old)
        return nullptr;
    Layout->layout()->removeWidget(old);
    old->hide();
    old->setParent(nullptr);
    NowMp = nullptr;
    return old;
}

void AttachChart(QWidget *Layout, TVadControl *Mp)
{
    Mp->setParent(Layout);
    static_cast<QVBoxLayout *>(Layout->layout())->insertWidget(0, Mp, 1);
    Mp->show();
}

