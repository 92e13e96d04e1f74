#pragma once
// Small pieces the almanac screens share: the inverted look of a chart in the
// dark chart colour mode, and the zoom reset of an HTML panel.
#include <QtWidgets/QGraphicsEffect>

class QTextBrowser;

// Draws its widget with inverted colours.
class TMpInvertEffect : public QGraphicsEffect {
public:
    using QGraphicsEffect::QGraphicsEffect;

protected:
    void draw(QPainter *P) override;
};

// A double tap (double click) on the panel brings its text back to the size
// it had when this was installed (the zoom keys and Ctrl+wheel change it).
void InstallZoomReset(QTextBrowser *Panel);
// Back to that size now.
void ResetZoom(QTextBrowser *Panel);
