#pragma once
// The mechanics the chart pages share: the page skeleton (top tool bar over the
// chart area) and swapping the chart control in that area.
#include <QtCore/QString>

class QHBoxLayout;
class QPushButton;
class QTextBrowser;
class QVBoxLayout;
class QWidget;
class TVadControl;

// The top tool bar: a 48-pixel bar at the head of Panel's column with the back
// button first; the caller adds the rest to Bar and then the bar to Box.
struct TChartTopBar {
    QVBoxLayout *Box = nullptr; // Panel's column
    QWidget *Bar = nullptr;
    QHBoxLayout *BarBox = nullptr;
    QPushButton *CancelButton = nullptr;
};
TChartTopBar AddChartTopBar(QWidget *Panel);

// The chart area, stretched in Box: a column holding the user chart's HTML
// panel (hidden, links not followed); the chart control goes in front of it.
struct TChartArea {
    QWidget *Layout = nullptr;
    QTextBrowser *HtPanel = nullptr;
};
TChartArea AddChartArea(QWidget *Panel, QVBoxLayout *Box);

// Takes the shown control out of the chart area at once (hidden, no parent) and
// clears NowMp; the caller frees it after the event that replaced it. Null when
// none was shown.
TVadControl *DetachChart(QWidget *Layout, TVadControl *&NowMp);
// Puts Mp first in the chart area, stretched, and shows it.
void AttachChart(QWidget *Layout, TVadControl *Mp);

