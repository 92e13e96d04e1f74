/*
 * Keeps the crop as a frame in screen units over a scaled view of the picture, and converts it to
 * bitmap pixels when the layout changes or OK is pressed. ShowFrame and a ratio choice both go
 * through ResetButtonClick, which sets FirstRun so that Layout1Resize places a new selection;
 * later resizes carry the existing one over. Slider and selection changes merely repaint, and the
 * bitmap stays untouched until OkButtonAction. Preview and result share ShowPhoto, so they turn
 * and enlarge the picture alike. PhotoBitmap has to be set before ShowFrame, since the layout step
 * returns early without it.
 */
#include "ui/PhotoEditFrame.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "ui/MenuFrame.h"
#include "ui/Objects.h"
#include "ui/VirtualKeyboard.h"
#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <algorithm>
#include <cmath>

namespace {
// Parallel to kRatioNames: one index picks a button's text and its object name, so both arrays
// must keep the same order and length.
constexpr const char16_t *kRatioTexts[] = {u"1:1", u"2:3", u"3:4", u"任意", u"3:2", u"4:3"};
constexpr const char *kRatioNames[] = {"Ratio11SB", "Ratio23SB", "Ratio34SB", "RatioSB", "Ratio32SB", "Ratio43SB"};

// The paint box: hands painting to the frame.
class TPaintBox : public QWidget {
public:
    TPaintBox(QWidget *Parent, std::function<void(QPainter &)> Paint) : QWidget(Parent), FPaint(std::move(Paint)) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        FPaint(p);
    }

private:
    std::function<void(QPainter &)> FPaint;
};
}

TPhotoEditFrame::TPhotoEditFrame() : TVadToolFrame(TFrameShowType::Margin, 320, 455)
{
    setObjectName(QStringLiteral("PhotoEditFrame"));
    CaptionLabel->setText(QStringLiteral("相片編輯"));
    Layout1 = new QWidget(ClientLayout);
    Layout1->setObjectName(QStringLiteral("Layout1"));
    ClientBox->setContentsMargins(10, 10, 10, 10);
    ClientBox->addWidget(Layout1);
    Layout1->installEventFilter(this);
    PhotoLayout = new TPaintBox(Layout1, [this](QPainter &p) { PhotoPaintBoxPaint(p); });
    PhotoLayout->setObjectName(QStringLiteral("PhotoLayout"));
    // A child of the paint box, so its Bounds are in PhotoLayout's coordinates, the same ones the
    // painted picture uses.
    Selection1 = new TVadSelection(PhotoLayout);
    Selection1->SetGripSize(20);
    // The darkened surroundings are painted by PhotoLayout, not by the selection, so each drag
    // step has to repaint the parent too.
    Selection1->OnTrack = [this](TVadSelection *) { PhotoLayout->update(); };
    // A grid of thirds in the selection.
    Selection1->OnPaint = [](QPainter &p, const QRectF &r) {
        QPen pen(QColor(255, 255, 255, 128), 1, Qt::DashLine);
        p.setPen(pen);
        for (int i = 1; i <= 2; ++i) {
            // For a frame 300 wide at 0 the vertical lines fall at x = 100 and 200.
            const double x = r.left() + r.width() * i / 3, y = r.top() + r.height() * i / 3;
            p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
            p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
        }
    };

    PhotoToolBar = AddBottomBar("PhotoToolBar");
    auto *bar = new QHBoxLayout(PhotoToolBar);
    bar->setContentsMargins(0, 0, 0, 0);
    RatioButton = new QPushButton(QStringLiteral("比例：任意"), PhotoToolBar);
    RatioButton->setObjectName(QStringLiteral("RatioButton"));
    RatioButton->setToolTip(QStringLiteral("比例："));
    RatioButton->setFixedWidth(110);
    RotateTrackBar = new QSlider(Qt::Horizontal, PhotoToolBar);
    RotateTrackBar->setObjectName(QStringLiteral("RotateTrackBar"));
    RotateTrackBar->setRange(-15, 15);
    RotateTrackBar->setFixedWidth(130);
    ResetButton = new QPushButton(QStringLiteral("重設"), PhotoToolBar);
    ResetButton->setObjectName(QStringLiteral("ResetButton"));
    ResetButton->setFixedWidth(80);
    bar->addWidget(RatioButton);
    bar->addStretch(1);
    bar->addWidget(RotateTrackBar);
    bar->addStretch(1);
    bar->addWidget(ResetButton);

    RatioBackRectangle = new TBackRectangle(this);
    RatioBackRectangle->setObjectName(QStringLiteral("RatioBackRectangle"));
    RatioBackRectangle->setStyleSheet(QStringLiteral("#RatioBackRectangle { background: #3C000000; }"));
    RatioBackRectangle->OnClick = [this] { RatioBackRectangle->hide(); };
    RatioBackRectangle->hide();
    RatioCalloutRectangle = new TCalloutRectangle(RatioBackRectangle);
    RatioCalloutRectangle->Fill = 0xFFFFE4C4; // bisque
    auto *grid = new QGridLayout(RatioCalloutRectangle);
    grid->setContentsMargins(5, 16, 5, 16);
    for (int i = 0; i < 6; ++i) {
        auto *b = new QPushButton(QString::fromUtf16(kRatioTexts[i]), RatioCalloutRectangle);
        b->setObjectName(QLatin1String(kRatioNames[i]));
        b->setFixedSize(55, 44);
        b->setProperty("tint", QStringLiteral("blue"));
        // Three to a row: index 4 ("3:2") lands in row 1, column 1.
        grid->addWidget(b, i / 3, i % 3);
        RatioButtons.append(b);
        QObject::connect(b, &QPushButton::clicked, this, [this, b] { RatioSBClick(b); });
    }
    // Height 130: two rows of 44, the 16 margins above and below, and 10 to spare.
    RatioCalloutRectangle->resize(185, 2 * 44 + 32 + 10);

    QObject::connect(ResetButton, &QPushButton::clicked, this, [this] { ResetButtonClick(); });
    QObject::connect(RatioButton, &QPushButton::clicked, this, [this] { RatioButtonClick(); });
    QObject::connect(RotateTrackBar, &QSlider::valueChanged, this, [this] { PhotoLayout->update(); });
    if (VadLang)
        VadLang->Translate(this);
}

void TPhotoEditFrame::ShowFrame(const QString &Caption, const TNotify &DoClose1)
{
    AttachToHost();
    SetCaption(Caption);
    InstallKeys(DoClose1);
    FrameResize();
    // Comes after FrameResize, so that the fresh selection is fitted to the current size of the
    // frame.
    ResetButtonClick();
    AniIndicatorHide();
    HideVirtualKeyboard();
}

void TPhotoEditFrame::FrameResize()
{
    TVadToolFrame::FrameResize();
    // Null until the constructor has built the popup, hence the check. An open popup is closed on
    // resize because its callout was placed against the button's former position.
    if (RatioBackRectangle) {
        RatioBackRectangle->hide();
        RatioBackRectangle->setGeometry(rect());
    }
}

bool TPhotoEditFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == Layout1 && Event->type() == QEvent::Resize)
        Layout1Resize();
    return TVadToolFrame::eventFilter(Watched, Event);
}

double TPhotoEditFrame::Angle() const
{
    return RotateTrackBar->value();
}

void TPhotoEditFrame::SetAngle(int Degrees)
{
    RotateTrackBar->setValue(Degrees);
}

void TPhotoEditFrame::ResetButtonClick()
{
    // Set before Layout1Resize, which reads it to drop the old selection. The chosen ratio
    // survives a reset; the angle does not.
    FirstRun = true;
    RotateTrackBar->setValue(0);
    // Called explicitly because the slider's signal just repaints, and is not emitted at all when
    // the value is 0 already.
    Layout1Resize();
}

void TPhotoEditFrame::Layout1Resize()
{
    if (!PhotoBitmap || PhotoBitmap->isNull())
        return;
    const double bw = PhotoBitmap->width(), bh = PhotoBitmap->height();
    QRectF src;
    // Has to be read before FPhotoSize changes: the selection's Bounds still belong to the old
    // scale, and the new one would convert them to the wrong pixels.
    if (!FirstRun)
        src = SelectionSrcRect();
    // Fits the whole picture and centres it. A 1600 x 1200 picture in an 800 x 700 layout gets s =
    // 0.5, size 800 x 600 and top left (0, 50).
    const double s = std::min(Layout1->width() / bw, Layout1->height() / bh);
    FPhotoSize = QSizeF(bw * s, bh * s);
    const QPointF tl((Layout1->width() - FPhotoSize.width()) / 2, (Layout1->height() - FPhotoSize.height()) / 2);
    PhotoLayout->setGeometry(QRectF(tl, FPhotoSize).toRect());
    if (FirstRun) {
        src = QRectF(0, 0, bw, bh);
        const bool ratio = NowRatioX > 0 && NowRatioY > 0;
        if (ratio) {
            const double r = double(NowRatioX) / NowRatioY;
            // The largest centred rectangle of the ratio. For 3:4 in 1600 x 1200, r = 0.75, w =
            // min(1600, 900) = 900, h = 1200, and x = 350.
            const double w = std::min(bw, bh * r), h = w / r;
            src = QRectF((bw - w) / 2, (bh - h) / 2, w, h);
        }
        Selection1->SetProportional(ratio);
        FirstRun = false;
    }
    const double s2 = std::min(FPhotoSize.width() / bw, FPhotoSize.height() / bh);
    Selection1->SetBounds(QRectF(src.x() * s2, src.y() * s2, src.width() * s2, src.height() * s2));
    PhotoLayout->update();
}

QRectF TPhotoEditFrame::SelectionSrcRect() const
{
    if (!PhotoBitmap || FPhotoSize.isEmpty())
        return {};
    // The inverse of the scale in Layout1Resize. With 1600 pixels shown 800 wide k is 2, so a
    // selection at (100, 50) of 200 x 150 means pixels (200, 100), 400 x 300.
    const double k = std::min(PhotoBitmap->width() / FPhotoSize.width(), PhotoBitmap->height() / FPhotoSize.height());
    const QRectF b = Selection1->Bounds();
    return QRectF(b.x() * k, b.y() * k, b.width() * k, b.height() * k);
}

double TPhotoEditFrame::Enlargement(double Angle, const QRectF &SrcRect)
{
    const double lo = std::min(SrcRect.width(), SrcRect.height());
    const double hi = std::max(SrcRect.width(), SrcRect.height());
    if (lo <= 0)
        return 1;
    // Linear in the angle and in the side ratio: 15 degrees on 400 x 300 gives 1 + 15 x 1.333 / 60
    // = 1.333, and 0 degrees gives exactly 1. The sign of the angle does not matter.
    return 1 + std::abs(Angle) * (hi / lo) / 60;
}

void TPhotoEditFrame::ShowPhoto(QPainter &Canvas, const QImage &SrcBitmap, double Angle, const QRectF &SrcRect,
                                const QRectF &DesRect)
{
    if (SrcBitmap.isNull())
        return;
    const double p = Enlargement(Angle, SrcRect);
    const QPointF c = DesRect.center();
    Canvas.save();
    Canvas.setOpacity(1);
    // Unturned and at equal size pixels map one to one, so smoothing is left off.
    Canvas.setRenderHint(QPainter::SmoothPixmapTransform, Angle != 0 || SrcRect.size() != DesRect.size());
    // Painter transforms apply to points in reverse order: the centre moves to the origin, then
    // the picture is scaled, turned and moved back.
    Canvas.translate(c);
    Canvas.rotate(Angle);
    Canvas.scale(p, p);
    Canvas.translate(-c);
    Canvas.drawImage(DesRect, SrcBitmap, SrcRect);
    Canvas.restore();
}

void TPhotoEditFrame::PhotoPaintBoxPaint(QPainter &Canvas)
{
    if (!PhotoBitmap || PhotoBitmap->isNull())
        return;
    const QRectF area(QPointF(0, 0), FPhotoSize);
    // The turned and enlarged picture reaches beyond its own area, so it is cut at the paint box.
    Canvas.setClipRect(PhotoLayout->rect());
    ShowPhoto(Canvas, *PhotoBitmap, Angle(), QRectF(PhotoBitmap->rect()), area);
    // Darken what the crop leaves out.
    QPainterPath path;
    path.addRect(area);
    path.addRect(Selection1->Bounds());
    // Points inside the selection lie in both rectangles, an even count, and stay unpainted; the
    // rest of the picture lies in one and is darkened.
    path.setFillRule(Qt::OddEvenFill);
    Canvas.fillPath(path, QColor(0, 0, 0, 153));
}

void TPhotoEditFrame::RatioButtonClick()
{
    if (RatioBackRectangle->isVisible()) {
        RatioBackRectangle->hide();
        return;
    }
    RatioBackRectangle->setGeometry(rect());
    RatioBackRectangle->show();
    RatioBackRectangle->raise();
    // The popup covers the frame from its top left corner, so frame coordinates serve for the
    // callout inside it as well.
    const QRectF br(RatioButton->mapTo(this, QPoint(0, 0)), QSizeF(RatioButton->size()));
    RatioCalloutRectangle->FollowRect(br, 4, 0, 0);
}

void TPhotoEditFrame::RatioSBClick(QPushButton *Button)
{
    const QString t = Button->text();
    RatioButton->setText(RatioButton->toolTip() + t);
    // "3:4" splits at index 1 into 3 and 4. A text without a colon, such as the free choice, or
    // with parts that are not positive numbers leaves both at -1.
    const int colon = t.indexOf(u':');
    bool okX = false, okY = false;
    float x = -1, y = -1;
    if (colon >= 1) {
        x = t.left(colon).toFloat(&okX);
        y = t.mid(colon + 1).toFloat(&okY);
    }
    if (okX && okY && x > 0 && y > 0) {
        NowRatioX = x;
        NowRatioY = y;
    } else {
        NowRatioX = NowRatioY = -1;
    }
    // Runs after the ratio is stored, because Layout1Resize shapes the new selection from it. The
    // angle returns to 0 as well.
    ResetButtonClick();
    RatioBackRectangle->hide();
}

void TPhotoEditFrame::OkButtonAction()
{
    if (PhotoBitmap && !PhotoBitmap->isNull()) {
        const QRectF r = SelectionSrcRect();
        // Whole pixels, truncated; the small allowance keeps a full-width
        // selection from losing a pixel to rounding of the screen scale.
        const int w = std::max(1, int(r.width() + 1e-6)), h = std::max(1, int(r.height() + 1e-6));
        const QPoint origin(int(std::lround(r.x())), int(std::lround(r.y())));
        // Concerns the position alone: a crop that starts on a pixel boundary, unturned, can be
        // copied without resampling.
        const bool whole = std::abs(r.x() - origin.x()) < 1e-6 && std::abs(r.y() - origin.y()) < 1e-6;
        if (Angle() == 0 && whole) {
            const QRect keep(origin, QSize(w, h));
            if (keep != PhotoBitmap->rect()) // the whole picture stays as it is
                *PhotoBitmap = PhotoBitmap->copy(keep);
        } else {
            // The turned picture is drawn at full resolution, but only the part
            // that the crop keeps.
            const QImage::Format format = PhotoBitmap->format();
            // Painted in a 32-bit format because QPainter cannot draw on some others, such as
            // indexed ones; the picture's own format is restored afterwards.
            QImage result(w, h, QImage::Format_ARGB32_Premultiplied);
            result.fill(Qt::transparent);
            {
                // Scoped so that painting has ended before the image is converted.
                QPainter p(&result);
                // Shifts the crop's corner to (0, 0) while ShowPhoto still gets the full picture
                // rectangle, keeping the centre of rotation and the enlargement the preview used.
                p.translate(-r.topLeft());
                ShowPhoto(p, *PhotoBitmap, Angle(), QRectF(PhotoBitmap->rect()), QRectF(PhotoBitmap->rect()));
            }
            *PhotoBitmap = result.convertToFormat(format);
        }
    }
    OkButtonClick();
}
