#pragma once
// The Zi Wei chart control: twelve palaces in a 4 x 4 ring around a centre
// that shows the natal or flow information block, the flow control panel,
// the combined BaZi-and-Zi-Wei or five-pillar view, or a magnified palace;
// the three-directions tint and lines and the four-transformation overlays.
#include "charts/MpShowGv.h"
#include "engines/FateOp.h"
#include "ui/Graphics.h"
#include "ui/Objects.h"

#include <QtCore/QRectF>
#include <array>

class Canvas;
class TDidIriz;
class TGvFlowPanel;

// Columns x rows of the centre grids, by TShowVH (Horz, Vert).
inline constexpr std::array<int, 2> GvGridX{15, 10}, GvGridY{9, 14};
inline constexpr std::array<int, 2> GvGridX1{15, 10}, GvGridY1{13, 13};
inline constexpr std::array<int, 2> GvGridX_3In1{27, 18}, GvGridY_3In1{14, 22};
inline constexpr std::array<int, 2> GvGridX_Flow{10, 10}, GvGridY_Flow{11, 14};
// Tints of the life palace, the palaces 8 and 4 steps on and the opposite one.
inline constexpr std::array<TAlphaColor, 4> Gon34Color{0xFFFFF0F5, 0xFFFFFFE0, 0xFFF0FFFF, 0xFFF0FFF0};
// Line colours of 祿 權 科 忌.
inline constexpr std::array<TAlphaColor, 4> C4LineColor{0xFF0000FF, 0xFF800080, 0xFF008000, 0xFFFF0000};
// By palace (亥 .. 戌): centre quadrant box, the area facing the centre, and
// the arrows (into ArrowStr) of the centre and out-in marks.
inline constexpr std::array<int, 12> GonTextBoxIndex{0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0};
inline constexpr std::array<TShowPosition, 12> GonShowPos{
    TShowPosition::RightBottom, TShowPosition::Bottom,     TShowPosition::Bottom,     TShowPosition::LeftBottom,
    TShowPosition::LeftCenter,  TShowPosition::LeftCenter, TShowPosition::LeftTop,    TShowPosition::Top,
    TShowPosition::Top,         TShowPosition::RightTop,   TShowPosition::RightCenter, TShowPosition::RightCenter};
inline constexpr std::array<int, 12> ShowArrowGonIn{4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 7, 4};
inline constexpr std::array<int, 12> ShowArrowGonSelf{6, 1, 1, 7, 2, 2, 4, 0, 0, 5, 3, 3};

class TVadMpGv : public TVadTouchPaint {
    Q_OBJECT
public:
    TVadMpGv(QWidget *AOwner, TDidIriz *DidIriz2);
    ~TVadMpGv() override;

    void ShowUpdate() override;
    // The panel's change handler: the flow switches again, then a redraw.
    void OnShowUpdate();
    void SetMainShow();
    void SetFlowShow();
    // The palace treated as the life palace.
    int NowMas() const;
    void ShowSel(float X, float Y) override;
    void ShowSelRectangle() override;
    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;
    void ShowCenter(Canvas &Canvas1, const QRectF &ShowRect1, const QRectF &SelRect1);
    void ShowGvC4_CenterGon(Canvas &Canvas1);
    void ShowGvC4_OutIn(Canvas &Canvas1);

    // Full palace view for the option value (0 off, 1 on, 2+ by screen size).
    static bool ShowFullFor(int ShowFullOp, double Inch);
    // End point of an arrow on palace g (rectangle R) on its side facing the
    // centre, moved by Count x ArrowSize / 2 along that side.
    static QPointF AccBestRect(int g, const QRectF &R, bool IsStart, int Count, float ArrowSize);

    TDidIriz *DidIriz_ = nullptr;
    bool FirstShow = true;
    float EasyFontScale = 1;
    float FullFontScale = 1;
    bool ShowFull = false;
    QRectF SrcShowRect;
    std::array<QRectF, 14> ShowGonRect{};
    std::array<QRectF, 14> SelGonRect{};
    std::array<TTextBox, 14> GonTextBox{};
    QRectF Show34Rect;
    TShowVH ShowVH = TShowVH::Vert;
    QRectF ShowGonRect12, SelGonRect12;
    bool GvMpFlow = false;
    bool GvMp3in1 = false;
    bool GvBg5 = false;
    // 0..11 a magnified palace; 12, -12, -1 the centre layout; -999 the flow panel.
    int CenterGon = 12;
    TGvMpType GvMpType = TGvMpType::Main;
    TGvMpC4Type GvMpC4Type = TGvMpC4Type::None;
    TGvLevelSwitch C4Show{}, C4SectShow{}, StemShow{}, GonShow{}, BorshyhStarShow{}, JCStarShow{}, SCStarShow{},
        FlowStarShow{}, MiscStarShow{};
    int C4ShowAll = 0;
    int SelTag = -1;
    // 1 when the owner's tool bar is visible: a flow chart then shows its panel.
    int Tag = 0;
    // Owned; null when no panel factory is registered.
    TGvFlowPanel *GvFlowFrame = nullptr;

protected:
    void mousePressEvent(class QMouseEvent *) override;
    void mouseReleaseEvent(class QMouseEvent *) override;

private:
    // Boxes the added stems and draws arrows to the stars they transform.
    void ShowAddGv(Canvas &Canvas1);
    void TapRules();
    void HidePanel();
    double paintScale_ = 1; // bitmap pixels per control unit of the last render
};

// Registers TVadMpGv with the class registry.
void RegisterMpGvClasses();
