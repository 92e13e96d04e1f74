#pragma once
// Six-line and plum-blossom chart controls. TVadMpDivin is a composite of five
// parts (the person's pillars, the cast's date and names, the element or
// trigram block, the day-mark or season block and the six-line table) that
// serves both engines; TVadMpPlum draws the whole plum-blossom chart. A tap
// either switches what a part shows or is reported through OnSelClick.
#include "ui/Graphics.h"
#include "ui/Objects.h"

#include <QtCore/QRectF>
#include <array>

class Canvas;
class TDidIriz;
class TCustomVadDivin;
class TVadMpBgFGs;

// A touchable part with the root object (not owned).
class TVadMpDivinTouch : public TVadTouchPaint {
    Q_OBJECT
public:
    TVadMpDivinTouch(QWidget *AOwner, TDidIriz *DidIriz2);
    TDidIriz *DidIriz_ = nullptr;
};

// A part with one tappable band: a press inside the band selects it, and the
// release reports the tap wherever the finger went meanwhile.
class TVadMpDivinBand : public TVadMpDivinTouch {
    Q_OBJECT
public:
    using TVadMpDivinTouch::TVadMpDivinTouch;
    // The band, in control units.
    QRectF SelRect;
    // 0 while the band is selected, else -1.
    int SelTag = -1;
    void ShowSel(float X, float Y) override;
    void ShowSelRectangle() override;

protected:
    void mouseReleaseEvent(class QMouseEvent *) override;
};

// The cast's pillars over its date, hexagram names and question.
class TVadMpDivinFG : public TVadMpDivinBand {
    Q_OBJECT
public:
    TVadMpDivinFG(QWidget *AOwner, TDidIriz *DidIriz2);
    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;
    TCustomVadDivin *VadDivin_ = nullptr;
};

// A lower block with two views (ShowType 0 and 1), each a painter on a
// background of its own; a tap switches between them.
class TVadMpDivinTwoView : public TVadMpDivinTouch {
    Q_OBJECT
public:
    using TPainter = void (*)(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1,
                              const TCustomVadDivin &VadDivin1);
    struct TView {
        TAlphaColor Back;
        TPainter Paint;
    };

    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;
    int ShowType = 0;
    TCustomVadDivin *VadDivin_ = nullptr;

protected:
    TVadMpDivinTwoView(QWidget *AOwner, TDidIriz *DidIriz2, const std::array<TView, 2> &Views);
    void mouseReleaseEvent(class QMouseEvent *) override;

private:
    std::array<TView, 2> FViews;
};

// Elements by month strength (ShowType 0) or the five plum trigrams (1); only a
// plum engine's block takes taps, which switch between the two.
class TVadMpDivinFive : public TVadMpDivinTwoView {
    Q_OBJECT
public:
    TVadMpDivinFive(QWidget *AOwner, TDidIriz *DidIriz2);

protected:
    void mousePressEvent(class QMouseEvent *) override;
    void mouseReleaseEvent(class QMouseEvent *) override;
};

// Day marks (ShowType 0) or element strength by season (1); a tap switches.
class TVadMpDivinGod : public TVadMpDivinTwoView {
    Q_OBJECT
public:
    TVadMpDivinGod(QWidget *AOwner, TDidIriz *DidIriz2);
};

// The six-line table; a tap on the main, changed or hidden-spirit columns steps
// that band's annotation type.
class TVadMpDivinMain : public TVadMpDivinTouch {
    Q_OBJECT
public:
    TVadMpDivinMain(QWidget *AOwner, TDidIriz *DidIriz2);
    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;
    void ShowSel(float X, float Y) override;
    void ShowSelRectangle() override;

    int AsmDivinShowType() const { return FAsmDivinShowType; }
    int ChgDivinShowType() const { return FChgDivinShowType; }
    int FstDivinShowType() const { return FFstDivinShowType; }
    void SetAsmDivinShowType(int Value);
    void SetChgDivinShowType(int Value);
    void SetFstDivinShowType(int Value);

    // The 13 x 14 cells of the last render, in control units.
    TTextGrid TextGrid;
    // The band under the finger and its number: 1 main, 2 changed, 3 hidden spirits, 0 none.
    QRectF SelRect1;
    int SelRectTag = 0;
    TCustomVadDivin *VadDivin_ = nullptr;

protected:
    void mouseReleaseEvent(class QMouseEvent *) override;

private:
    int FAsmDivinShowType = 0;
    int FChgDivinShowType = 0;
    int FFstDivinShowType = 0;
};

class TVadMpDivin : public TVadMpDivinTouch {
    Q_OBJECT
public:
    // VadDivin1: the six-line or the plum engine (not owned); a plum chart's
    // five block starts on the trigrams.
    TVadMpDivin(QWidget *AOwner, TDidIriz *DidIriz2, TCustomVadDivin *VadDivin1);
    void ShowUpdate() override;
    void SetUseBitmap(bool Value) override;
    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;
    bool ShowBg() const { return FShowBg; }
    // With the person's pillars the lower blocks narrow to make room for them.
    void SetShowBg(bool Value);

    TVadMpBgFGs *VadMpBgFGs = nullptr;
    TVadMpDivinFG *VadMpDivinFG = nullptr;
    TVadMpDivinFive *VadMpDivinFive = nullptr;
    TVadMpDivinGod *VadMpDivinGod = nullptr;
    TVadMpDivinMain *VadMpDivinMain = nullptr;

private:
    bool FShowBg = false;
};

// The plum-blossom chart of the root object's plum engine: header, three
// hexagram cards, the sayings and the five trigrams; the header takes taps.
class TVadMpPlum : public TVadMpDivinBand {
    Q_OBJECT
public:
    TVadMpPlum(QWidget *AOwner, TDidIriz *DidIriz2);
    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;
};

// Registers the six divination chart classes by name (on the root object DidIriz1;
// TVadMpDivin draws its six-line engine).
void RegisterMpDivinClasses();
