#pragma once
// The chart canvas: a thin layer over QPainter that keeps the painters' state
// (font, fill, stroke) and can record text, rectangle and line calls for tests.
// Font sizes are bitmap pixels: the canvas measures and paints at 72 dpi, so
// Qt's point-to-pixel conversion leaves them as they are.
#include "ui/Types.h"
#include <QtCore/QRectF>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QPainterPath>
#include <QtGui/QTransform>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

struct TCanvasRecord {
    enum Kind { Text, FillRect, DrawRect, Line, FillPath, DrawPath, FillEllipse, DrawEllipse, Bitmap };
    Kind kind;
    QRectF rect;      // target rectangle (a line: from top-left to bottom-right)
    QString text;     // Text only
    double fontSize = 0;
    TAlphaColor color = 0; // fill colour, or stroke colour for outlines and lines
    float opacity = 1;
};

class Canvas {
public:
    // Paints into Image (whose resolution is set to 72 dpi). With StartClear the
    // picture counts as cleared to transparent; the clear is done before the
    // first drawing, or skipped when that drawing is an opaque fill covering
    // the whole picture (a chart's background), which hides it anyway.
    explicit Canvas(QImage &Image, bool StartClear = false);
    // Measures and records only.
    Canvas();
    ~Canvas();
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;

    TVadFont Font;
    TVadBrush Fill;
    TVadStroke Stroke;
    // When set, drawing calls are appended here.
    std::vector<TCanvasRecord> *Recorder = nullptr;

    // The painter, for drawing the canvas does not offer.
    QPainter *painter() const;
    // The 72-dpi device every canvas measures text on.
    static class QPaintDevice *MeasureDevice();
    QFont qfont() const;

    // Advance width and line height of Str in the current font.
    double TextWidth(const QString &Str) const;
    double TextHeight(const QString &Str) const;
    // The rectangle Str takes inside R without wrap, aligned as asked.
    QRectF MeasureText(const QRectF &R, const QString &Str, TTextAlign H, TTextAlign V) const;
    // Str as an outline inside R, aligned as asked.
    QPainterPath TextToPath(const QRectF &R, const QString &Str, TTextAlign H, TTextAlign V) const;
    void FillText(const QRectF &R, const QString &Str, bool WordWrap, float Opacity, TTextAlign H, TTextAlign V);

    void FillRect(const QRectF &R, double RadiusX, double RadiusY, float Opacity);
    void DrawRect(const QRectF &R, double RadiusX, double RadiusY, float Opacity);
    void DrawLine(const QPointF &P1, const QPointF &P2, float Opacity);
    void FillPath(const QPainterPath &Path, float Opacity);
    void DrawPath(const QPainterPath &Path, float Opacity);
    void FillEllipse(const QRectF &R, float Opacity);
    void DrawEllipse(const QRectF &R, float Opacity);
    void DrawBitmap(const QImage &Bitmap, const QRectF &Src, const QRectF &Dst, float Opacity, bool Smooth = true);
    void Clear(TAlphaColor Color);

    QTransform Matrix() const;
    void SetMatrix(const QTransform &M);

private:
    void record(TCanvasRecord::Kind K, const QRectF &R, TAlphaColor C, float Opacity,
                const QString &Text = QString(), double FontSize = 0);
    bool prepareFill(float Opacity);
    bool prepareStroke(float Opacity);
    // Does the clear StartClear put off, unless Covered is true.
    void settleClear(bool Covered = false) const;
    bool coversPicture(const QRectF &R, double RadiusX, double RadiusY, float Opacity) const;
    // Builds the QFont of Font and its 72-dpi metrics when Font has changed.
    void syncFont() const;
    void applyFont();

    std::unique_ptr<QPainter> painter_;
    mutable uchar *clearBits_ = nullptr; // the picture's pixels while the clear is put off
    qsizetype clearBytes_ = 0;
    QSize pictureSize_;
    // The QFont of Font with its metrics, built once per change of Font; and
    // the font last set on the painter.
    mutable QFont qfont_;
    mutable std::optional<QFontMetricsF> metrics_;
    mutable TVadFont qfontOf_;
    TVadFont painterFont_;
    mutable bool painterFontValid_ = false;
    QTransform matrix_; // kept for a canvas without a device
};
