// The engines over their records: the record's moment, the user pillars and
// the cast chosen by GetType.
#include "engines/divin/FateDivin.h"

#include "calendar/Date.h"


void TCustomVadDivin::ApplyUserPillars(TCustomMyDivin &R)
{
    if (!R.UseFG) {
        // The date is recomputed only if this engine had put hand pillars on it, so repeated runs
        // without them skip the work.
        if (FHandPillarsOnDate)
            R.DivinDate->AccDate();
        FHandPillarsOnDate = false;
        return;
    }
    // Only the four pillars are replaced; the day, clock, lunar and solar-term values that
    // FromDate reads are not touched here.
    for (int i = 0; i < 4; ++i)
        R.DivinDate->P4[i].Assign(R.MyDivinP4[i]);
    FHandPillarsOnDate = true;
}

TDivinMoment TDivinMoment::FromDate(const TVadDate &Date)
{
    TDivinMoment d;
    for (int i = 0; i < 4; ++i) {
        d.TG[i] = Date.P4[i].TG();
        d.DG[i] = Date.P4[i].DG();
    }
    // Read straight from the day pillar, so a hand-set day pillar also decides the sixty-cycle
    // number.
    d.DayFG = Date.P4[2].FG();
    d.Day = Date.Day();
    d.JHn = Date.JHn;
    d.IsTW = Date.IsTW;
    d.Hour = Date.Hour();
    d.Minute = Date.Minute();
    d.LunarMonth = Date.Month_();
    d.LunarDay = Date.Day_();
    return d;
}

void TCustomVadDivin::AccBaseDivin(TCustomMyDivin *MyDivin1, int FstMode1, int TgDgMode1,
                                   int IntimateChgMode1, int PlumGoodBadMode1)
{
    // Without a record the previous results stay as they are.
    if (!MyDivin1)
        return;
    AccBaseDivin(TDivinMoment::FromDate(*MyDivin1->DivinDate), MyDivin1->UseGod, FstMode1, TgDgMode1,
                 IntimateChgMode1, PlumGoodBadMode1);
}

// ---- TVadDivin ----

TVadDivin::TVadDivin(TMyData *MyData1)
    : TCustomVadDivin(MyData1)
    , MyDivin(std::make_unique<TMyDivin>())
    , VadDivinOp(std::make_unique<TVadDivinOp>(MyDivin->DivinDate.get()))
{
}

TVadDivin::~TVadDivin() = default;

void TVadDivin::AccDivin()
{
    TMyDivin &R = *MyDivin;
    const TVadDivinOp &Op = *VadDivinOp;
    // Has to come first, because the chart reads its pillars from the record's date.
    ApplyUserPillars(R);
    switch (R.GetType) {
    case 1:
        NumberDivin(Op.Divin3Mode, R.GetDivin3, Bit[0]);
        break;
    case 2:
        // The clock cast reads GetDivinDate, not the DivinDate that receives the hand pillars.
        TimeDivin(Op.TimeMode, Op.TimeChgMode, TDivinMoment::FromDate(*R.GetDivinDate), Bit[0]);
        break;
    case 3:
        SetUserDivin(R.GetSrcUp, R.GetSrcDown, R.GetChgUp, R.GetChgDown, Bit[0]);
        break;
    default:
        CoinDivin(R.GetDivin6, Bit[0]);
        break;
    }
    // The cast above must already be in Bit[0], the only line input of this call.
    AccBaseDivin(&R, Op.FstMode, Op.TgDgMode, Op.IntimateChgMode, Op.PlumGoodBadMode);
}

// ---- TVadPlum ----

TVadPlum::TVadPlum(TMyData *MyData1)
    : TCustomVadDivin(MyData1)
    , MyPlum(std::make_unique<TMyPlum>())
    , VadPlumOp(std::make_unique<TVadPlumOp>(MyPlum->DivinDate.get()))
{
}

TVadPlum::~TVadPlum() = default;

void TVadPlum::AccPlum()
{
    TMyPlum &R = *MyPlum;
    const TVadPlumOp &Op = *VadPlumOp;
    ApplyUserPillars(R);
    // Read after ApplyUserPillars, so a hand-set hour pillar also shifts the number and text
    // casts.
    const int HourDG = R.DivinDate->P4[3].DG();
    // GetType is numbered differently from TVadDivin::AccDivin: 1 is the clock here but numbers
    // there, and 2 is text here but the clock there. Any other value falls to the number cast.
    switch (R.GetType) {
    case 1:
        TimeDivin(Op.TimeMode, Op.TimeChgMode, TDivinMoment::FromDate(*R.GetDivinDate), Bit[0]);
        break;
    case 2:
        TextPlum(Op.DivinWordMode, R.GetText, R.GetTextStrocke, HourDG, Bit[0]);
        break;
    case 3:
        SetUserDivin(R.GetSrcUp, R.GetSrcDown, R.GetChgUp, R.GetChgDown, Bit[0]);
        break;
    default:
        NumberPlum(Op.Divin2Mode, Op.Divin3Mode, R.GetDivin3, HourDG, Bit[0]);
        break;
    }
    AccBaseDivin(&R, Op.FstMode, Op.TgDgMode, Op.IntimateChgMode, Op.PlumGoodBadMode);
}
