#pragma once
// Toasts: a short message in a rounded box that fades away by itself.
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include "ui/Types.h"
#include <QtGui/QRgb>
#include <functional>

class QWidget;
class QSequentialAnimationGroup;
class QVariantAnimation;
class QPauseAnimation;
class QGraphicsOpacityEffect;

class TVadToast : public QObject {
public:
    using TNotify = std::function<void(QObject *Sender)>;

    TVadToast(QWidget *Parent, bool UseAnimation, bool UseShadow);
    ~TVadToast() override;

    void Toast(const QString &Text, float FontSize, TTextAlign TextAlign, QRgb BackgroundColor, QRgb FontColor);
    QWidget *ActiveParent();
    void AniFinish();

    // Seconds the toast stays before fading: text length / 30 in English, / 10
    // otherwise, at least 1.5.
    static double DisplayTime(const QString &Text);

    QPointer<QWidget> Parent;
    QPointer<QWidget> NowParent;
    int ParentHeight = 0;
    QPointer<QWidget> MainLayout;    // covers the parent; owns the rest
    QPointer<QWidget> ToastLayout;   // the box with its text
    QGraphicsOpacityEffect *Opacity = nullptr;
    QVariantAnimation *FadeInAnimation = nullptr;
    QVariantAnimation *RectAnimation = nullptr;  // with animation only
    QVariantAnimation *TextAnimation = nullptr;  // with animation only
    QPauseAnimation *DelayAnimation = nullptr;   // the display time
    QVariantAnimation *FadeOutAnimation = nullptr;
    QSequentialAnimationGroup *OpacityAnimation = nullptr; // delay, then fade out
    TNotify FOnFinish;
    TNotify FinishProc;
    bool UseAnimation;
    bool UseShadow;
};

// The full form: creates the toast and shows it; it frees itself when gone.
TVadToast *VadToast(const QString &Text, TTextAlign TextAlign, const TVadToast::TNotify &OnFinish,
                    const TVadToast::TNotify &FinishProc, float FontSize, QRgb BackgroundColor, QRgb FontColor,
                    bool UseAnimation, bool UseShadow, QWidget *Parent);
// Short forms: font size 20, white text, no shadow.
TVadToast *VadToast(const QString &Text, QRgb BackgroundColor);
TVadToast *VadToastStatic(const QString &Text, QRgb BackgroundColor);
TVadToast *VadToast(const QString &Text, QRgb BackgroundColor, const TVadToast::TNotify &OnFinish,
                    TTextAlign TextAlign);
TVadToast *VadToast(const QString &Text, QRgb BackgroundColor, QWidget *Parent);

// Background colours the callers use.
constexpr QRgb ToastNoteColor = 0xD9000000;
constexpr QRgb ToastWarnColor = 0xFFFF0000;
