/*
 * Draws shapes, text and pictures through a QPainter on an image, or only measures and records
 * when built without one. The shape and text calls settle the postponed clear, append to Recorder
 * if set, and load the public Font, Fill or Stroke into the painter just before use, so callers
 * may change those fields between calls. Measuring and painting share one cached QFont at 72 dpi,
 * so their sizes agree. The image must outlive the canvas, because the destructor may still write
 * to its pixels.
 */
#include "ui/Canvas.h"

#include <QtGui/QFont>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPen>
#include <cstring>

namespace {

// 72 dots per 0.0254 m is 2834.6 per metre, rounded to the whole number QImage takes.
constexpr int kDotsPerMeter72 = 2835; // 72 dpi: one point is one pixel

QPaintDevice *measureDevice72()
{
    static QImage dev = [] {
        QImage img(1, 1, QImage::Format_ARGB32_Premultiplied);
        img.setDotsPerMeterX(kDotsPerMeter72);
        img.setDotsPerMeterY(kDotsPerMeter72);
        return img;
    }();
    return &dev;
}

Qt::Alignment hAlign(TTextAlign A)
{
    return A == TTextAlign::Leading ? Qt::AlignLeft : A == TTextAlign::Trailing ? Qt::AlignRight : Qt::AlignHCenter;
}

Qt::Alignment vAlign(TTextAlign A)
{
    return A == TTextAlign::Leading ? Qt::AlignTop : A == TTextAlign::Trailing ? Qt::AlignBottom : Qt::AlignVCenter;
}

QColor argb(TAlphaColor C)
{
    return QColor::fromRgba(C);
}

} // namespace

Canvas::Canvas(QImage &Image, bool StartClear)
{
    // Set before the painter opens, as point sizes are scaled by the device's dpi: at 72, size 12
    // gives 12 pixels; at 96 it would give 16.
    Image.setDotsPerMeterX(kDotsPerMeter72);
    Image.setDotsPerMeterY(kDotsPerMeter72);
    if (StartClear) {
        // Transparent is all bits 0 in the 32-bit formats; others are cleared now.
        if (Image.depth() == 32 && Image.hasAlphaChannel() && !Image.isNull()) {
            // bits() detaches a shared image, so the pointer is taken before the painter starts on
            // the same pixels. A non-null clearBits_ means the clear is still owed.
            clearBits_ = Image.bits();
            clearBytes_ = Image.sizeInBytes();
            pictureSize_ = Image.size();
        } else {
            Image.fill(Qt::transparent);
        }
    }
    painter_ = std::make_unique<QPainter>(&Image);
    painter_->setRenderHint(QPainter::Antialiasing);
    painter_->setRenderHint(QPainter::TextAntialiasing);
}

Canvas::Canvas() = default;

QPaintDevice *Canvas::MeasureDevice()
{
    return measureDevice72();
}

Canvas::~Canvas()
{
    if (painter_)
        painter_->end();
    // If nothing was drawn the clear is still owed here; without it the image would keep its old
    // pixels.
    settleClear();
}

QPainter *Canvas::painter() const
{
    // Whatever is drawn through it lands on a cleared picture, with its own font.
    settleClear();
    painterFontValid_ = false;
    return painter_.get();
}

// Must run before anything is drawn, since the memset bypasses the painter and would wipe earlier
// drawing. Covered drops the clear altogether; either way the pointer is nulled, so it happens
// once at most.
void Canvas::settleClear(bool Covered) const
{
    if (!clearBits_)
        return;
    if (!Covered)
        std::memset(clearBits_, 0, size_t(clearBytes_));
    clearBits_ = nullptr;
}

bool Canvas::coversPicture(const QRectF &R, double RadiusX, double RadiusY, float Opacity) const
{
    // Opaque colour at full coverage replaces every pixel whatever was there.
    return clearBits_ && painter_ && Fill.Kind != bkNone && qAlpha(Fill.Color) == 255 && Opacity == 1.0f &&
           (RadiusX <= 0 || RadiusY <= 0) && painter_->transform().type() == QTransform::TxNone &&
           !painter_->hasClipping() && painter_->compositionMode() == QPainter::CompositionMode_SourceOver &&
           R.left() <= 0 && R.top() <= 0 && R.right() >= pictureSize_.width() && R.bottom() >= pictureSize_.height();
}

void Canvas::syncFont() const
{
    if (metrics_ && qfontOf_ == Font)
        return;
    QFont f(Font.Family);
    // Qt rejects a point size of zero or less and would keep the default size, so such text is
    // measured as nearly nothing instead.
    f.setPointSizeF(Font.Size > 0 ? Font.Size : 0.01);
    f.setBold(Font.Style.testFlag(TTextFontStyle::Bold));
    f.setItalic(Font.Style.testFlag(TTextFontStyle::Italic));
    f.setUnderline(Font.Style.testFlag(TTextFontStyle::Underline));
    f.setStrikeOut(Font.Style.testFlag(TTextFontStyle::StrikeOut));
    qfont_ = f;
    // One metrics object per font keeps its resolved font engine between measurements.
    metrics_.emplace(qfont_, measureDevice72());
    qfontOf_ = Font;
}

QFont Canvas::qfont() const
{
    syncFont();
    return qfont_;
}

void Canvas::applyFont()
{
    // painter() drops the valid flag because its caller may set another font, which comparing with
    // painterFont_ alone would miss.
    if (painterFontValid_ && painterFont_ == Font)
        return;
    painter_->setFont(qfont());
    painterFont_ = Font;
    painterFontValid_ = true;
}

double Canvas::TextWidth(const QString &Str) const
{
    syncFont();
    return metrics_->horizontalAdvance(Str);
}

double Canvas::TextHeight(const QString &) const
{
    syncFont();
    return metrics_->height();
}

// With R from x = 10 to 110 and text 40 wide, x is 10 leading, 40 centred and 70 trailing. Text
// wider than R is not cut: 140 wide and centred, it starts at -10.
QRectF Canvas::MeasureText(const QRectF &R, const QString &Str, TTextAlign H, TTextAlign V) const
{
    syncFont();
    const QFontMetricsF &fm = *metrics_;
    const QSizeF sz(fm.horizontalAdvance(Str), fm.height());
    double x = R.left(), y = R.top();
    if (H == TTextAlign::Center)
        x += (R.width() - sz.width()) / 2;
    else if (H == TTextAlign::Trailing)
        x = R.right() - sz.width();
    if (V == TTextAlign::Center)
        y += (R.height() - sz.height()) / 2;
    else if (V == TTextAlign::Trailing)
        y = R.bottom() - sz.height();
    return QRectF(QPointF(x, y), sz);
}

QPainterPath Canvas::TextToPath(const QRectF &R, const QString &Str, TTextAlign H, TTextAlign V) const
{
    const QRectF box = MeasureText(R, Str, H, V);
    QPainterPath path;
    // addText places the baseline, so the ascent is added to the box's top. MeasureText has just
    // run syncFont, which makes metrics_ and qfont_ valid here.
    path.addText(QPointF(box.left(), box.top() + metrics_->ascent()), qfont_, Str);
    return path;
}

void Canvas::record(TCanvasRecord::Kind K, const QRectF &R, TAlphaColor C, float Opacity, const QString &Text,
                    double FontSize)
{
    if (Recorder)
        Recorder->push_back({K, R, Text, FontSize, C, Opacity});
}

// False tells the caller to skip drawing: on a canvas without a painter the call has been recorded
// by then and is done.
bool Canvas::prepareFill(float Opacity)
{
    if (!painter_)
        return false;
    painter_->setOpacity(Opacity);
    painter_->setPen(Qt::NoPen);
    painter_->setBrush(Fill.Kind == bkNone ? QBrush(Qt::NoBrush) : QBrush(argb(Fill.Color)));
    return true;
}

bool Canvas::prepareStroke(float Opacity)
{
    if (!painter_)
        return false;
    painter_->setOpacity(Opacity);
    if (Stroke.Kind == bkNone || Stroke.Thickness <= 0) {
        painter_->setPen(Qt::NoPen);
    } else {
        static constexpr Qt::PenStyle dash[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                                Qt::DashDotDotLine, Qt::SolidLine};
        QPen pen(argb(Stroke.Color), Stroke.Thickness);
        pen.setCapStyle(Stroke.Cap == scRound ? Qt::RoundCap : Qt::FlatCap);
        pen.setJoinStyle(Stroke.Join == sjRound ? Qt::RoundJoin : Stroke.Join == sjBevel ? Qt::BevelJoin : Qt::MiterJoin);
        // Values outside 0 to 5 fall back to a solid line, which keeps the table index in range.
        pen.setStyle(Stroke.Dash >= 0 && Stroke.Dash <= 5 ? dash[Stroke.Dash] : Qt::SolidLine);
        painter_->setPen(pen);
    }
    painter_->setBrush(Qt::NoBrush);
    return true;
}

void Canvas::FillText(const QRectF &R, const QString &Str, bool WordWrap, float Opacity, TTextAlign H, TTextAlign V)
{
    if (Str.isEmpty())
        return;
    record(TCanvasRecord::Text, R, Fill.Color, Opacity, Str, Font.Size);
    if (!painter_ || Font.Size <= 0)
        return;
    settleClear();
    painter_->setOpacity(Opacity);
    painter_->setPen(argb(Fill.Color));
    applyFont();
    int flags = int(hAlign(H) | vAlign(V)) | Qt::TextDontClip;
    if (WordWrap)
        flags |= Qt::TextWordWrap;
    painter_->drawText(R, flags, Str);
}

void Canvas::FillRect(const QRectF &R, double RadiusX, double RadiusY, float Opacity)
{
    record(TCanvasRecord::FillRect, R, Fill.Color, Opacity);
    settleClear(coversPicture(R, RadiusX, RadiusY, Opacity));
    if (prepareFill(Opacity))
        painter_->drawRoundedRect(R, RadiusX, RadiusY);
}

void Canvas::DrawRect(const QRectF &R, double RadiusX, double RadiusY, float Opacity)
{
    settleClear();
    record(TCanvasRecord::DrawRect, R, Stroke.Color, Opacity);
    if (prepareStroke(Opacity))
        painter_->drawRoundedRect(R, RadiusX, RadiusY);
}

void Canvas::DrawLine(const QPointF &P1, const QPointF &P2, float Opacity)
{
    settleClear();
    // The ends keep their order, so a line from (10, 5) to (4, 5) is recorded with width -6.
    record(TCanvasRecord::Line, QRectF(P1, P2), Stroke.Color, Opacity);
    if (prepareStroke(Opacity))
        painter_->drawLine(P1, P2);
}

void Canvas::FillPath(const QPainterPath &Path, float Opacity)
{
    settleClear();
    record(TCanvasRecord::FillPath, Path.boundingRect(), Fill.Color, Opacity);
    if (prepareFill(Opacity))
        painter_->drawPath(Path);
}

void Canvas::DrawPath(const QPainterPath &Path, float Opacity)
{
    settleClear();
    record(TCanvasRecord::DrawPath, Path.boundingRect(), Stroke.Color, Opacity);
    if (prepareStroke(Opacity))
        painter_->drawPath(Path);
}

void Canvas::FillEllipse(const QRectF &R, float Opacity)
{
    settleClear();
    record(TCanvasRecord::FillEllipse, R, Fill.Color, Opacity);
    if (prepareFill(Opacity))
        painter_->drawEllipse(R);
}

void Canvas::DrawEllipse(const QRectF &R, float Opacity)
{
    settleClear();
    record(TCanvasRecord::DrawEllipse, R, Stroke.Color, Opacity);
    if (prepareStroke(Opacity))
        painter_->drawEllipse(R);
}

void Canvas::DrawBitmap(const QImage &Bitmap, const QRectF &Src, const QRectF &Dst, float Opacity, bool Smooth)
{
    settleClear();
    record(TCanvasRecord::Bitmap, Dst, 0, Opacity);
    if (!painter_)
        return;
    painter_->setOpacity(Opacity);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, Smooth);
    painter_->drawImage(Dst, Bitmap, Src);
}

void Canvas::Clear(TAlphaColor Color)
{
    if (!painter_)
        return;
    // Under a clip the fill misses the pixels outside it, so the postponed clear must be done for
    // those.
    settleClear(!painter_->hasClipping()); // every pixel is replaced
    const QPainter::CompositionMode m = painter_->compositionMode();
    painter_->save();
    painter_->resetTransform();
    painter_->setOpacity(1);
    // Source overwrites instead of blending, so a translucent colour replaces what was there.
    painter_->setCompositionMode(QPainter::CompositionMode_Source);
    painter_->fillRect(QRect(QPoint(0, 0), painter_->device() ? QSize(painter_->device()->width(), painter_->device()->height()) : QSize()),
                       argb(Color));
    painter_->setCompositionMode(m);
    painter_->restore();
}

QTransform Canvas::Matrix() const
{
    return painter_ ? painter_->transform() : matrix_;
}

// M replaces the current transform rather than adding to it. Recorded rectangles stay in the
// caller's coordinates.
void Canvas::SetMatrix(const QTransform &M)
{
    matrix_ = M;
    if (painter_)
        painter_->setTransform(M);
}
