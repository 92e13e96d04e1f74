#pragma once
// The round house chart: a compass whose rings are rebuilt from the house
// engine in one of 17 views. A press on a ring shows guide line 0 under the
// pointer; the release makes the bearing pointed at the facing, recomputes
// the house and turns the compass the short way until the facing is on top.
#include "compass/Compass.h"

#include <array>

class QVariantAnimation;
class TDidIriz;

enum class THouseOViewType {
    BJ, BJSmall, GB, GBFull, SK, SKFull, CityGate, PLC, InSide9Star, OutSide9Star, CK, Inter60D, Inter60T,
    Inter60TD, CMDJ, Compass8, Compass24
};
inline constexpr int HouseOViewCount = 17;

class TVadMpHouseO : public TVadCompass {
    Q_OBJECT
public:
    TVadMpHouseO(QWidget *AOwner, TDidIriz *DidIriz);
    ~TVadMpHouseO() override;

    THouseOViewType HouseOViewType() const { return FHouseOViewType; }
    // Rebuilds also when the view is unchanged.
    void SetHouseOViewType(THouseOViewType Value);
    bool FocusShow() const { return FFocusShow; }
    void SetFocusShow(bool Value);

    // Rebuilds the rings of the view and lays them out (one render).
    void ShowUpdate() override;
    // The rings of the current view from the engines' current results.
    void InitHouse();

    void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, double X, double Y) override;
    void MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, double X, double Y) override;
    // Sets the house angle (the seat bearing), recomputes the house and turns
    // the compass to it; does nothing while a turn runs.
    void SetAnimationAngle(float Angle1);
    // Seconds a turn from the compass angle From to the house angle To takes.
    static double TurnDuration(double From, double To);
    void RotateAnimationDoFinish();
    void RotateAnimationDnProcess();

    // Centre drawings of the views (the centre text's rectangle).
    void DoCenterDrawBJ(QObject *Sender, Canvas &Canvas1, const QRectF &ARect);
    void DoCenterDrawSK(QObject *Sender, Canvas &Canvas1, const QRectF &ARect);
    void DoCenterDrawGB(QObject *Sender, Canvas &Canvas1, const QRectF &ARect);
    void DoCenterDrawCityGate(QObject *Sender, Canvas &Canvas1, const QRectF &ARect);
    void DoCenterDrawCMDJ(QObject *Sender, Canvas &Canvas1, const QRectF &ARect);
    void DoCenterDraw(QObject *Sender, Canvas &Canvas1, const QRectF &ARect);
    // The centre drawing the current view installed, and its turn in degrees.
    TCenterDrawEvent CenterDraw;
    double CenterRotation = 0;

    TDidIriz *DidIriz_ = nullptr;
    QVariantAnimation *RotateAnimation = nullptr;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    // Ring helpers of the views (MpHouseO.cpp).
    TCustomCompassLayer *ring(TCustomCompassLayer *Into, double Size, double Font, const QString &Head,
                              const QStringList &Texts, const QStringList &Colours, int Pos, bool Vert,
                              double LineSpace, double Border, const QStringList &Fills = {});
    void markMain(TCustomCompassLayer *L);
    void focus(TCustomCompassLayer *L);
    void addVadWWW(double Size1, double FontSize1);
    void initBaseLayer(bool AddPos8, double Size1, TCenterDrawEvent OnCenterDraw1, double RotationAngle1);
    TCustomCompassLayer *addSeat24(double Size, double Font, bool Vert);
    void addDeg(int Option);
    void viewBJ();
    void viewBJSmall();
    void viewGB(bool Full);
    void viewSK(bool Full);
    void viewCityGate();
    void viewPLC();
    void view9Star(bool Inside);
    void viewCK();
    void viewInter60();
    void viewCMDJ();
    void viewCompass(bool Is24);

    THouseOViewType FHouseOViewType = THouseOViewType::BJ;
    bool FFocusShow = true;
};
