#pragma once
// Chart export at print resolution and proportional placing of child widgets.
#include "ui/Types.h"
#include <QtCore/QRectF>
#include <QtGui/QImage>
#include <vector>

class QWidget;

// Renders Control into a new picture at |RetinaScale1| x its size, shrunk by
// 0.9, 0.8, ... in turn until both sides are below 4000 px, cleared to
// BackColor1, with margins of MarginScale x the longer side. A negative scale
// paints the control in its current layout; otherwise the control is laid out
// at the picture's size for the shot and restored afterwards.
QImage ScreenshotScale(QWidget *Control, float RetinaScale1, const QRectF &MarginScale, TAlphaColor BackColor1);
// Each child widget's bounds relative to DesRect as fractions of its width and height.
std::vector<QRectF> InitMarginScale(const QWidget *Control, const QRectF &DesRect);
// Places the child widgets, in order, by the fractions InitMarginScale gave.
void MarginScale(QWidget *Control, const QRectF &DesRect, const std::vector<QRectF> &Margins);
