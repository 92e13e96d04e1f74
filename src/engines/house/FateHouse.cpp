/*
 * Gathers the chart inputs from the house record and its dates and hands them to the inherited
 * chart routines. HouseInput builds a new snapshot for each call, so a single analysis sees the
 * current record, while Seat8, Seat and Toward stay as the last AccHouse left them.
 */
#include "engines/house/FateHouse.h"

#include "calendar/Date.h"

// The options keep plain pointers to the record's two dates, so MyHouse must be built before
// VadHouseOp and outlive it. The order of the members in the class gives both.
TVadHouse::TVadHouse(TMyData *MyData1)
    : TVadFateBase(MyData1), MyHouse(std::make_unique<TMyHouse>()),
      VadHouseOp(std::make_unique<TVadHouseOp>(MyHouse->HouseDate.get(), MyHouse->FlowDate.get()))
{
    UserBJ_Bir = -1;
    UserBJ = -1;
    UserSK = -1;
}

TVadHouse::~TVadHouse() = default;

double TVadHouse::GetAngle() const
{
    return MyHouse->Angle;
}

void TVadHouse::SetAngle(double Value)
{
    MyHouse->Angle = NormalizeHouseAngle(Value);
}

THouseInput TVadHouse::HouseInput() const
{
    THouseInput In;
    In.Angle = NormalizeHouseAngle(MyHouse->Angle);
    In.MySKSeat = MyHouse->MySKSeat;
    In.MySKToward = MyHouse->MySKToward;
    In.MyBJDivin = MyHouse->MyBJDivin;
    In.MarryDie = MyHouse->MarryDie;
    HouseInputFromDates(In, *MyHouse->HouseDate, *MyHouse->FlowDate, MyHouse->Inter60MyData->FateDate.get());
    return In;
}

void TVadHouse::AccHouse()
{
    MyHouse->Angle = NormalizeHouseAngle(MyHouse->Angle);
    AccHouseInput(HouseInput(), *VadHouseOp);
}

void TVadHouse::AccBJ()
{
    AccBJInput(HouseInput());
}

void TVadHouse::AccSK()
{
    AccSKInput(HouseInput(), *VadHouseOp);
}

void TVadHouse::AccCK()
{
    AccCKInput(HouseInput(), *VadHouseOp);
}

void TVadHouse::AccGB()
{
    AccGBInput(HouseInput());
}

void TVadHouse::AccInter60()
{
    AccInter60Input(HouseInput(), *VadHouseOp);
}

QString TVadHouse::AccInter60Base(double Angle1, bool IsD) const
{
    return AccInter60BaseInput(HouseInput(), *VadHouseOp, Angle1, IsD);
}
