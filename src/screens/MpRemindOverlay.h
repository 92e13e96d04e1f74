#pragma once
// The first-use hint overlay of the chart pages: a dark veil with one hole cut
// over what the hint is about and a pulsing gold label beside it; a tap goes on.
#include <QtCore/QRectF>
#include <QtWidgets/QWidget>
#include <functional>

class QVariantAnimation;

class TMpRemindOverlay : public QWidget {
public:
    enum class TLabelPos { Under, BelowRight, Above };

    explicit TMpRemindOverlay(QWidget *Parent);
    // One step: the hole (rounded rectangle of Radius, or an ellipse), the label
    // text, its font size and where it sits.
    void SetStep(const QRectF &Hole, bool Ellipse, float Radius, const QString &Text, float FontSize, TLabelPos Pos);
    void Start();
    void Stop();

    QRectF HoleRect;
    bool HoleEllipse = false;
    float Radius = 0;
    QString LabelText;
    float LabelFontSize = 20;
    TLabelPos LabelPos = TLabelPos::Under;
    double LabelOpacity = 1;
    std::function<void()> OnClick;

    // Where the label is drawn (tests and layout).
    QRectF LabelRect() const;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    QVariantAnimation *FAnim = nullptr;
};
