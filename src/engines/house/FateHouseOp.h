#pragma once
// Options of the house engine's five schools, saved as the option element
// "TVadHouseOp" with the date options of the house's two dates in front.
#include <QtCore/QString>
#include <array>

class TVadDate;
class TVadXMLItem;

class TVadHouseOp {
public:
    // Keeps both dates (not owned; either may be null) and runs Init.
    TVadHouseOp(TVadDate *HouseDate, TVadDate *FlowDate);
    virtual ~TVadHouseOp() = default;
    TVadHouseOp(const TVadHouseOp &) = delete;
    TVadHouseOp &operator=(const TVadHouseOp &) = delete;

    // Everything except the commentary texts; the date options of both dates
    // go to their defaults with hour mode 1 (not recomputed here).
    void Init();
    void Init21(); // Eight Mansions
    void Init61(); // purple-white
    void Init22(); // flying stars
    void Init22_Star99Doc();
    void Init23(); // Qian Kun
    void Init60(); // burial sites

    // Reads the child "TVadHouseOp" of Item; absent options keep their values,
    // numbers outside an option's range are clamped into it.
    void LoadFromXML(const TVadXMLItem *Item);
    // Appends a child "TVadHouseOp" to Item.
    void SaveToXML(TVadXMLItem *Item) const;
    // Removes the child "TVadHouseOp" when Item has children.
    void DeleteFromXML(TVadXMLItem *Item) const;

    TVadDate *HouseDate_ = nullptr;
    TVadDate *FlowDate_ = nullptr;

    int ShowFollowSeat = 1;
    int ShowBJBoxAngleType = 1;
    int ShowBJODeg = 1;
    int ShowBJSmallDeg = 1;
    int ShowBJSmallType = 0;
    int Star9LoHiType = 0;
    int Star9LoHiLevel = 0;
    int AccLoHiType = 1;
    double SKStartStarDeg = 3.0;
    QString YunNumSymbol;
    QString SeatNumSymbol;
    QString TowardNumSymbol;
    int ShowSKBoxAngleType = 1;
    int ShowSKODeg = 0;
    int ShowSKDivin64 = 1;
    int ShowSKGuanSha = 1;
    int ShowSKSeatLoHi = 1;
    int ShowSKTowardLoHi = 1;
    int ShowSKPos8 = 1;
    int ShowSKFlowGB = 1;
    int ShowCityGateDeg = 1;
    int ShowPLCDeg = 1;
    int ShowInSide9StarDeg = 1;
    int ShowOutSide9StarDeg = 1;
    // Commentary of each star pair, indexes 1..9 (row and column 0 unused).
    std::array<std::array<QString, 10>, 10> Star99Doc;
    quint32 YunColor = 0xFFFF0000;
    quint32 SeatColor = 0xFF006400;
    quint32 TowardColor = 0xFF0000FF;
    quint32 UserSKColor = 0xFF000000;
    QString GBStarNumSymbol;
    int ShowGBBoxAngleType = 1;
    int ShowGBODeg = 0;
    int ShowGBPos8 = 1;
    int ShowGBGuanSha = 1;
    int ShowGBFlowGB = 1;
    int CKFKMode = 0;
    int CKChangeMode = 1;
    int ShowTDJ = 1;
    int ShowCKDeg = 0;
    int ShowCKEng = 0;
    int DieSeat = 1;
    int DieDashSeat = 1;
    int DieKillSeat = 1;
    int Die2HSeat = 1;
    int DieKKSeat = 1;
    int DieCHSeat = 1;
    int DieCrimeSeat = 1;
    int DieGFSeat = 1;
    int DieKillPos = 0;
    int ShowInter60Deg = 0;
};
