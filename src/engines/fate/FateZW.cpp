#include "engines/fate/FateFate.h"

#include "calendar/Date.h"

// The Zi Wei chart of the birth and its flows at FlowDate; MyDate1 holds
// the birth under GvHourMode.
void TVadFate::AccFateZW(TVadDate &MyDate1)
{
    TMyData &R = *MyData;
    AccGvNatal(*this, YearPP, HourPP, MyDate1, R, *VadFateOp);
    // Custom pillars carry no year to count from: the age set by hand stands.
    const int gvAge = R.UseFG ? Age : AccGvAge(MyDate1, *FlowDate, *VadFateOp);
    AccGvFlow(*this, FlowYearPP, YearPP, HourPP, MyDate1, R, *VadFateOp, *FlowDate, gvAge, Ages);
    AccAddC4();
}

void TVadFateGv::Change4Acc(std::array<int, 4> &C4, int Stem1) const
{
    ::Change4Acc(C4, Stem1, *static_cast<const TVadFate *>(this)->VadFateOp);
}

void TVadFateGv::AccAddC4()
{
    TVadFate &F = static_cast<TVadFate &>(*this);
    for (int i = 0; i < 3; ++i)
        if (F.ShowAddGvC4[i])
            ::Change4Acc(F.AddC4[i], F.AddGvPP[i].TG(), *F.VadFateOp);
}

void TVadFateGv::SetAddGvC4(int Layer, const TPillar &PP, bool Show)
{
    TVadFate &F = static_cast<TVadFate &>(*this);
    if (Layer < 0 || Layer >= int(F.AddGvPP.size()))
        return;
    F.AddGvPP[size_t(Layer)] = PP;
    F.ShowAddGvC4[size_t(Layer)] = Show;
    if (Show)
        ::Change4Acc(F.AddC4[size_t(Layer)], PP.TG(), *F.VadFateOp);
}

QString TVadFateGv::GvMpHint(TGvMpType GvMpType1) const
{
    const TVadFate &F = static_cast<const TVadFate &>(*this);
    return GvMpHintText(*this, int(GvMpType1), F.HourPP, *F.MyData, *F.VadFateOp, *F.FlowDate);
}
