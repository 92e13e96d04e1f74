#pragma once
// The charts test root with its house engine set to a bearing.
#include "ChartsTestEnv.h"

#include "engines/house/FateHouse.h"

namespace chartstest {

class HouseEnv : public ChartsEnv {
protected:
    void SetUp() override
    {
        ChartsEnv::SetUp();
        House(180);
    }
    TVadHouse &H() { return *soft->VadHouse; }
    TVadHouseOp &HOp() { return *soft->VadHouse->VadHouseOp; }
    TMyHouse &MyHouse() { return *soft->VadHouse->MyHouse; }
    // The sitting bearing Angle, recomputed.
    void House(double Angle)
    {
        H().SetAngle(Angle);
        H().AccHouse();
    }
    // Adds an occupant born at T.
    TMyData &Occupant(const QString &Name, int Sex, double T)
    {
        auto p = std::make_unique<TMyData>();
        p->NameSrc = Name;
        p->Sex = Sex;
        p->FateDateTimeZone->SetID(QStringLiteral("Asia/Taipei"));
        p->FateDate->SetInputDateTime(T);
        MyHouse().MyDataList.push_back(std::move(p));
        MyHouse().AccHouseBirDivin();
        return *MyHouse().MyDataList.back();
    }
};

} // namespace chartstest
