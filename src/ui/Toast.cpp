/*
 * Shows a short message in a rounded box over a widget, fades it out and frees itself. The
 * VadToast forms build a TVadToast and call Toast, which finds a parent, sizes and places the box
 * and starts the animations. The entry effects run beside a group of pause and fade-out; the
 * group's end calls AniFinish, which hides the box, runs the callbacks and schedules deletion.
 * Both fades drive one shared opacity effect.
 */
#include "ui/Toast.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "ui/FrameHost.h"
#include <QtCore/QEasingCurve>
#include <QtCore/QPauseAnimation>
#include <QtCore/QSequentialAnimationGroup>
#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QWidget>
#include <algorithm>

namespace {
// The box paints its own rounded rectangle and text; both ignore input.
class TToastBox : public QWidget {
public:
    explicit TToastBox(QWidget *Parent) : QWidget(Parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QString Text;
    QFont Font;
    QRgb Back = 0;
    QRgb Fore = 0xFFFFFFFF;
    double Pad = 5;
    double TextScale = 1;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Pad insets the box from the widget's edge. Its animation runs from 0 to 5, and the
        // elastic curve swings past 5 before settling. A widget 60 high with Pad 5 gives a box 50
        // high with corners of radius 7.5.
        const QRectF box = QRectF(rect()).adjusted(Pad, Pad, -Pad, -Pad);
        const double r = 0.15 * box.height();
        QPainterPath path;
        path.addRoundedRect(box, r, r);
        p.fillPath(path, QColor::fromRgba(Back));
        // Scales the text about the box's centre; without the two translations it would grow from
        // the widget's top-left corner.
        p.translate(box.center());
        p.scale(TextScale, TextScale);
        p.translate(-box.center());
        p.setFont(Font);
        p.setPen(QColor::fromRgba(Fore));
        p.drawText(box, Qt::AlignCenter, Text);
    }
};
}

TVadToast::TVadToast(QWidget *Parent1, bool UseAnimation1, bool UseShadow1)
    : Parent(Parent1), UseAnimation(UseAnimation1), UseShadow(UseShadow1)
{
    MainLayout = new QWidget;
    // The layout covers the whole parent, so without this it would take clicks meant for the
    // controls below.
    MainLayout->setAttribute(Qt::WA_TransparentForMouseEvents);
    MainLayout->setObjectName(QStringLiteral("ToastMainLayout"));
    auto *box = new TToastBox(MainLayout);
    ToastLayout = box;
    Opacity = new QGraphicsOpacityEffect(box);
    Opacity->setOpacity(0);
    if (UseShadow) {
        // One effect per widget: the shadow goes on the layout around the box.
        auto *shadow = new QGraphicsDropShadowEffect(MainLayout);
        shadow->setOffset(3, 3);
        shadow->setBlurRadius(8);
        MainLayout->setGraphicsEffect(shadow);
    }
    box->setGraphicsEffect(Opacity);
    FadeInAnimation = new QVariantAnimation(this);
    FadeInAnimation->setStartValue(0.5);
    FadeInAnimation->setEndValue(1.0);
    FadeInAnimation->setDuration(200);
    // With Opacity as context the connection ends when the effect dies with the box, so the lambda
    // cannot reach a deleted effect.
    QObject::connect(FadeInAnimation, &QVariantAnimation::valueChanged, Opacity,
                     [this](const QVariant &v) { Opacity->setOpacity(v.toDouble()); });
    if (UseAnimation) {
        RectAnimation = new QVariantAnimation(this);
        RectAnimation->setStartValue(0.0);
        RectAnimation->setEndValue(5.0);
        RectAnimation->setDuration(800);
        RectAnimation->setEasingCurve(QEasingCurve::OutElastic);
        QObject::connect(RectAnimation, &QVariantAnimation::valueChanged, box, [box](const QVariant &v) {
            box->Pad = v.toDouble();
            box->update();
        });
        TextAnimation = new QVariantAnimation(this);
        TextAnimation->setStartValue(0.8);
        TextAnimation->setEndValue(1.0);
        TextAnimation->setDuration(800);
        TextAnimation->setEasingCurve(QEasingCurve::OutElastic);
        QObject::connect(TextAnimation, &QVariantAnimation::valueChanged, box, [box](const QVariant &v) {
            box->TextScale = v.toDouble();
            box->update();
        });
    }
    OpacityAnimation = new QSequentialAnimationGroup(this);
    DelayAnimation = OpacityAnimation->addPause(0);
    FadeOutAnimation = new QVariantAnimation;
    FadeOutAnimation->setStartValue(1.0);
    FadeOutAnimation->setEndValue(0.0);
    FadeOutAnimation->setDuration(200);
    QObject::connect(FadeOutAnimation, &QVariantAnimation::valueChanged, Opacity,
                     [this](const QVariant &v) { Opacity->setOpacity(v.toDouble()); });
    OpacityAnimation->addAnimation(FadeOutAnimation);
    QObject::connect(OpacityAnimation, &QAbstractAnimation::finished, this, [this] { AniFinish(); });
}

TVadToast::~TVadToast()
{
    // A QPointer: null, and so harmless to delete, when a destroyed parent has already taken the
    // layout with it.
    delete MainLayout;
}

// Prefers the parent given at construction, then the active window, then the frame host's parent.
// The result may be null, and ParentHeight then keeps its earlier value.
QWidget *TVadToast::ActiveParent()
{
    if (Parent) {
        ParentHeight = Parent->height();
        return Parent;
    }
    QWidget *w = QApplication::activeWindow();
    if (!w && FrameHost_)
        w = FrameHost_->FrameParent();
    if (w)
        ParentHeight = w->height();
    return w;
}

double TVadToast::DisplayTime(const QString &Text)
{
    // 60 characters stay 2 seconds in English and 6 otherwise; 10 characters outside English give
    // 1, raised to 1.5. Without a language object the slower rate applies.
    const bool english = VadLang && VadLang->LangID() == 3;
    const double d = Text.length() / (english ? 30.0 : 10.0);
    return std::max(d, 1.5);
}

void TVadToast::Toast(const QString &Text, float FontSize, TTextAlign TextAlign, QRgb BackgroundColor,
                      QRgb FontColor)
{
    NowParent = ActiveParent();
    auto *box = static_cast<TToastBox *>(ToastLayout.data());
    if (!box)
        return;
    if (NowParent) {
        MainLayout->setParent(NowParent);
        MainLayout->setGeometry(NowParent->rect());
    }
    QFont f = MainLayout->font();
    f.setPixelSize(std::max(1, int(FontSize)));
    box->Font = f;
    // Only explicit line breaks make several lines.
    const QRectF m = QFontMetricsF(f).boundingRect(QRectF(0, 0, 10000, 10000), Qt::TextWordWrap, Text);
    // The margins include the 5 of Pad on each side: text of 100 by 24 gives a widget of 145 by
    // 49, in which the settled box fills 135 by 39.
    const QSizeF size(m.width() + 45, m.height() + 25);
    box->Back = BackgroundColor;
    box->Fore = FontColor;
    box->Text = Text;
    box->setAccessibleName(Text); // the text a screen reader reads
    // Centre splits the spare height evenly; lift moves the box so that a tenth of it stays at the
    // near edge. With a parent 600 high and a box 50 high, lift is 440 and top is 275 centred, 55
    // leading and 495 trailing.
    double top = (MainLayout->height() - size.height()) / 2;
    const double lift = 0.8 * (ParentHeight - size.height());
    if (TextAlign == TTextAlign::Leading)
        top = (MainLayout->height() - lift - size.height()) / 2;
    else if (TextAlign == TTextAlign::Trailing)
        top = (MainLayout->height() + lift - size.height()) / 2;
    box->setGeometry(int((MainLayout->width() - size.width()) / 2), int(top), int(std::ceil(size.width())),
                     int(std::ceil(size.height())));
    // setParent hides a widget, so the layout has to be shown again after it.
    MainLayout->show();
    MainLayout->raise();
    if (UseAnimation) {
        Opacity->setOpacity(0.5);
        FadeInAnimation->start();
        RectAnimation->start();
        TextAnimation->start();
    } else {
        // The constructor left the effect at 0 and no fade-in runs here, so the box would stay
        // invisible without this.
        Opacity->setOpacity(1);
    }
    // The pause needs its length before the group starts. It runs alongside the fade-in, so the
    // shortest toast takes 1500 ms plus the 200 ms fade-out.
    DelayAnimation->setDuration(int(std::lround(DisplayTime(Text) * 1000)));
    OpacityAnimation->start();
}

// Takes the layout off the parent before the callbacks run, FOnFinish first. Deletion is deferred
// because this runs inside a signal of the toast's own animation group, and so Sender is still
// alive in both callbacks.
void TVadToast::AniFinish()
{
    if (MainLayout) {
        MainLayout->hide();
        MainLayout->setParent(nullptr);
    }
    if (FOnFinish)
        FOnFinish(this);
    if (FinishProc)
        FinishProc(this);
    deleteLater();
}

TVadToast *VadToast(const QString &Text, TTextAlign TextAlign, const TVadToast::TNotify &OnFinish,
                    const TVadToast::TNotify &FinishProc, float FontSize, QRgb BackgroundColor, QRgb FontColor,
                    bool UseAnimation, bool UseShadow, QWidget *Parent)
{
    auto *t = new TVadToast(Parent, UseAnimation, UseShadow);
    t->FOnFinish = OnFinish;
    t->FinishProc = FinishProc;
    t->Toast(Text, FontSize, TextAlign, BackgroundColor, FontColor);
    return t;
}

TVadToast *VadToast(const QString &Text, QRgb BackgroundColor)
{
    return VadToast(Text, TTextAlign::Center, {}, {}, 20, BackgroundColor, 0xFFFFFFFF, true, false, nullptr);
}

TVadToast *VadToastStatic(const QString &Text, QRgb BackgroundColor)
{
    // Without animation the box appears at full opacity at once, but it still fades out.
    return VadToast(Text, TTextAlign::Center, {}, {}, 20, BackgroundColor, 0xFFFFFFFF, false, false, nullptr);
}

TVadToast *VadToast(const QString &Text, QRgb BackgroundColor, const TVadToast::TNotify &OnFinish,
                    TTextAlign TextAlign)
{
    return VadToast(Text, TextAlign, OnFinish, {}, 20, BackgroundColor, 0xFFFFFFFF, true, false, nullptr);
}

TVadToast *VadToast(const QString &Text, QRgb BackgroundColor, QWidget *Parent)
{
    return VadToast(Text, TTextAlign::Center, {}, {}, 20, BackgroundColor, 0xFFFFFFFF, true, false, Parent);
}
