/*
 * Keeps a pillar as a number modulo 10, a number modulo 12 and the index of that pair, and looks
 * up its further attributes in tables when asked. Both constructors, SetFG and AccSK end in AccFG,
 * which sets the three together. An index outside a table read through the bounds-checked lookup
 * yields -1, and the getters built on that lookup pass the -1 on.
 */
#include "calendar/DateTypes.h"

#include "rules/FateConsts.h"
#include "rules/FateFunc.h"

namespace date_pillar {

// Table entry at i, or -1 when i lies outside the table.
template <typename A> int at(const A &Table, int i)
{
    return i >= 0 && i < int(Table.size()) ? int(Table[i]) : -1;
}

} // namespace date_pillar

TPillar::TPillar(int TG1, int DG1)
{
    AccFG(TG1, DG1);
}

TPillar::TPillar(int FG1)
{
    AccFG(FG1 % 10, FG1 % 12);
}

void TPillar::Assign(const TPillar &Source)
{
    if (&Source == this)
        return;
    FFG = Source.FFG;
    FTG = Source.FTG;
    FDG = Source.FDG;
    FAge = Source.FAge;
    FGB = Source.FGB;
    FGBGoBack = Source.FGBGoBack;
    FHLDivin = Source.FHLDivin;
    FSKDivin = Source.FSKDivin;
    FTag = Source.FTag;
}

void TPillar::AccFG(int TG1, int DG1)
{
    FTG = TG1 % 10;
    FDG = DG1 % 12;
    // The signs of the raw arguments are tested, so one negative input makes FFG -1 and, on the
    // next line, FSKDivin -1 as well.
    FFG = (TG1 < 0 || DG1 < 0) ? -1 : TDto60(FTG, FDG);
    FSKDivin = FFG < 0 ? -1 : date_pillar::at(FGToSKDivin, FFG);
}

void TPillar::SetFG(int Value)
{
    AccFG(Value % 10, Value % 12);
}

void TPillar::AccAge(int FG1)
{
    // Equal FG1 and FFG count as 1, and a sum of exactly 60 stays 60. With FFG 3 the offset is 58,
    // so FG1 3 gives 61, which wraps to 1.
    FAge = FG1 + (61 - FFG) % 60;
    if (FAge > 60)
        FAge %= 60;
}

void TPillar::AccSK(int Seat64)
{
    if (Seat64 < 0 || Seat64 >= int(CompassSKFG.size()))
        return;
    SetFG(CompassSKFG[Seat64]);
    // Must come after SetFG, whose call to AccFG has just filled FSKDivin from a different table.
    FSKDivin = CompassSKDivin[Seat64];
}

int TPillar::GetFiveTG() const { return TGFive(FTG); }
int TPillar::GetFiveDG() const { return DGFive(FDG); }
int TPillar::GetFive() const { return AccFiveSound(FFG); }
int TPillar::GetFive60() const { return AccFiveSound60(FFG); }

int TPillar::GetHLDivinUp() const
{
    // The entry packs two decimal digits: 38 would send 3 through DivinChg here and 8 in
    // GetHLDivinDown.
    const int d = date_pillar::at(Divin64, FHLDivin);
    return d < 0 ? -1 : date_pillar::at(DivinChg, d / 10);
}

int TPillar::GetHLDivinDown() const
{
    const int d = date_pillar::at(Divin64, FHLDivin);
    return d < 0 ? -1 : date_pillar::at(DivinChg, d % 10);
}

int TPillar::GetSKDivinUp() const
{
    const int f = GetSKFive();
    return f < 0 ? -1 : date_pillar::at(SKToDivin, f % 9);
}

int TPillar::GetSKDivinDown() const
{
    const int d = date_pillar::at(Divin64, FSKDivin);
    return d < 0 ? -1 : date_pillar::at(DivinChg, d % 10);
}

int TPillar::GetSKFive() const { return date_pillar::at(SKDivinToFive, FSKDivin); }
int TPillar::GetSKYun() const { return date_pillar::at(SKDivinToYun, FSKDivin); }
int TPillar::GetTGts() const { return date_pillar::at(TGtsData, FTG); }
int TPillar::GetDGts() const { return date_pillar::at(DGtsData, FDG); }
