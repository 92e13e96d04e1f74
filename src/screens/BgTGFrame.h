#pragma once
// The stem highlight overlay: a callout over a BaZi chart in which the user
// picks one of the ten stems as the tai chi point (the engine's BgTG: -1 none,
// 癸 0, 甲..壬 1..9) or "恢復" for none; a tap beside the callout hides it.
#include <QtWidgets/QWidget>

#include <array>
#include <functional>

class QGraphicsOpacityEffect;
class QLabel;
class QSlider;
class QToolButton;
class TCalloutRectangle;
class TVadFate;

class TBgTGFrame : public QWidget {
public:
    explicit TBgTGFrame(QWidget *Parent = nullptr);

    // Presses the button of the engine's stem, "恢復" when none.
    void SetBgTGSB();
    // All eleven buttons: BgTG := the button's tag, then OnUpdate.
    void BgTGSB0Click(QToolButton *Sender);
    void OpacityTrackBarChange();
    double CalloutOpacity() const;

    TCalloutRectangle *BgTGCalloutRectangle = nullptr;
    std::array<QToolButton *, 10> BgTGSB{}; // by stem number
    QToolButton *ResetSB = nullptr;
    QLabel *BgTGLabel = nullptr;
    QSlider *OpacityTrackBar = nullptr;
    TVadFate *VadFate_ = nullptr;
    std::function<void()> OnUpdate;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *E) override;

private:
    QGraphicsOpacityEffect *FOpacity = nullptr;
};
