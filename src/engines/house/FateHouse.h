#pragma once
// The house feng shui engine: Eight Mansions, flying stars, water method,
// Qian Kun layouts, purple-white stars and burial-site checks of the house
// record MyHouse under the options VadHouseOp. Callers read the result
// fields (TVadHouseChart) after AccHouse.
#include "engines/FateBase.h"
#include "engines/house/FateHouseChart.h"
#include "engines/house/FateHouseOp.h"
#include "engines/house/FateHouseRec.h"

#include <memory>

class TVadHouse : public TVadFateBase, public TVadHouseChart {
public:
    explicit TVadHouse(TMyData *MyData1);
    ~TVadHouse() override;

    // The sitting bearing of MyHouse. Setting normalises it into [0, 360)
    // and does not recompute: callers run AccHouse.
    double GetAngle() const;
    void SetAngle(double Value);

    // Normalises the bearing, derives the sitting and facing directions and
    // runs every analysis in order.
    void AccHouse();
    // Single analyses over the directions of the last AccHouse.
    void AccBJ();
    void AccSK();
    void AccCK();
    void AccGB();
    void AccInter60();
    QString AccInter60Base(double Angle1, bool IsD) const;

    // What the charts read from the record, its dates and the deceased.
    THouseInput HouseInput() const;

    std::unique_ptr<TMyHouse> MyHouse;
    std::unique_ptr<TVadHouseOp> VadHouseOp;
};
