/*
 * Computes a Da Liu Ren chart from four pillars and the month general. AccSixzChart lays the
 * heaven plate GonT, inverts it into GonD, sets the generals, and from these reads the lessons,
 * transmissions, hidden stems and day spirits. The order matters, since later steps index with
 * earlier results. AccSixzSS fills the spirit stars from table strings and depends only on its
 * arguments.
 */
#include "engines/sixz/FateSixz.h"

#include "rules/FateConsts.h"
#include "rules/FateFunc.h"
#include "engines/gold/FateGold.h"
#include "engines/sixz/SixzConsts.h"
#include "foundation/Func.h"
#include "foundation/VadMath.h"

int TSixzPillar::FG() const
{
    return TDto60(TG, DG);
}

void AccSixzSS(int DG0, int DG1, int TG2, int DG2, std::span<int> SixzSS)
{
    const int Y = FloorMod(DG0, 12);
    const int D = FloorMod(DG2, 12);
    const int S = FloorMod(TG2, 10);
    const int MM = (FloorMod(DG1, 12) + 9) % 12 + 1; // month 1..12 from 寅
    // Month 12 becomes 0, so an M string starts with month 12. Q and H use the unreduced month:
    // branch 2 is month 12 and gives Q = 3, H = 5.
    const int M = MM % 12;
    const int Q = (MM - 1) / 3;
    const int H = (MM - 1) / 2;
    // A shorter span is filled only as far as it reaches.
    const int n = int(qMin<std::size_t>(SixzSS.size(), SixzSSData.size()));
    for (int i = 0; i < n; ++i) {
        int key = 0;
        switch (SixzSSData[i].Key) {
        case TSixzSSKey::Y: key = Y; break;
        case TSixzSSKey::D: key = D; break;
        case TSixzSSKey::S: key = S; break;
        case TSixzSSKey::M: key = M; break;
        case TSixzSSKey::Q: key = Q; break;
        case TSixzSSKey::H: key = H; break;
        }
        SixzSS[i] = SixzDigit(SixzSSData[i].Data, key);
    }
}

int GetTGGon(int TG)
{
    return SixzDigit(SixzTGGonData, FloorMod(TG, 10));
}

bool TSixzChart::IsDaySpaceDie(int DG) const
{
    // The remainder joins the ends of the cycle: after 11 comes 0. DG must already be within
    // 0..11, and the answer has meaning only once AccSixzChart has set the void branch.
    return DG == DaySpaceDie || DG == (DaySpaceDie + 1) % 12;
}

bool TSixzChart::IsHourSpaceDie(int DG) const
{
    return DG == HourSpaceDie || DG == (HourSpaceDie + 1) % 12;
}

int TSixzChart::AccHide(int t, int v) const
{
    t = FloorMod(t, 12);
    v = FloorMod(v, 12);
    const int h = (v + 2) % 12; // branch of the decade's 甲
    // With v = 11 the decade starts at h = 1: t = 1 gives stem 1 and t = 10 gives 0. The void
    // branch t = 11 counts on to 1 and returns 101.
    int r = ((t + 12 - h) % 12 + 1) % 10;
    const int v1 = (v + 1) % 12;
    if (t == v || t == v1)
        r += 100;
    else if (GonD[t] == v || GonD[t] == v1)
        r += 200;
    return r;
}

void TSixzChart::AccSixzChart(int HourType, int GuiMode, int GuiTGMode, int ClassSHMode, int HideTGMode,
                              bool EarthSeason, bool UserSixz, int &UserTGGod, int &UserLayoutNum)
{
    // These values become array indexes below, so they are reduced before anything reads them.
    SixzMonthGen = quint8(FloorMod(SixzMonthGen, 12));
    for (TSixzPillar &p : UserP4) {
        p.TG = FloorMod(p.TG, 10);
        p.DG = FloorMod(p.DG, 12);
    }
    if (GuiMode < 0 || GuiMode > 2)
        GuiMode = 0;
    const int s = UserP4[2].TG;
    const int b = UserP4[2].DG;
    const int g = UserP4[2].FG();

    const int l = GetTGGon(s);
    DaySpaceDie = SpaceDie(g);
    HourSpaceDie = SpaceDie(UserP4[3].FG());

    // Noble by the day (or year) stem, day or night table.
    const QStringView gui = GuiData[(HourType == 0 ? 0 : 3) + GuiMode];
    GuiDG = gui[GuiTGMode == 1 ? UserP4[0].TG : s].unicode() - '0';

    // Heaven plate.
    if (UserSixz && UserTGGod >= 0) {
        UserLayoutNum = -1;
        const int t = UserTGGod % 12;
        // Heaven branch t lands over the day stem's lodging l and the rest follow in step: l = 3,
        // t = 8 puts 8 over 3 and 9 over 4.
        for (int i = 0; i < 12; ++i)
            GonT[(l + i) % 12] = (t + i) % 12;
    } else if (UserSixz && UserLayoutNum >= 0) {
        UserTGGod = -1;
        const int n = UserLayoutNum % 12;
        for (int i = 0; i < 12; ++i)
            GonT[(n + i) % 12] = i;
    } else {
        for (int i = 0; i < 12; ++i)
            GonT[(UserP4[3].DG + i) % 12] = (SixzMonthGen + i) % 12;
    }
    // GonT holds each branch once, so this fills GonD completely: GonD gives the earth position
    // under a heaven branch.
    for (int i = 0; i < 12; ++i)
        GonD[GonT[i]] = i;

    // Generals: clockwise from a noble over 亥..辰, else counter-clockwise.
    const int z = GonD[GuiDG];
    for (int i = 0; i < 12; ++i) {
        if (z <= 5)
            GonG[(z + i) % 12] = i;
        else
            GonG[(z + 12 - i) % 12] = i;
    }

    const int v = (HideTGMode == 1) ? HourSpaceDie : DaySpaceDie;

    // Four lessons.
    Class4D[0] = s;
    Class4T[0] = GonT[l];
    Class4D[1] = Class4T[0];
    Class4T[1] = GonT[Class4D[1]];
    Class4D[2] = b;
    Class4T[2] = GonT[b];
    Class4D[3] = Class4T[2];
    Class4T[3] = GonT[Class4D[3]];
    for (int k = 0; k < 4; ++k) {
        // GonG is indexed by earth position, so a heaven branch reaches its general through GonD.
        Class4G[k] = GonG[GonD[Class4T[k]]];
        Class4TFive[k] = DGFive(Class4T[k]);
        Class4DFive[k] = (k == 0) ? TGFive(Class4D[0]) : DGFive(Class4D[k]);
        Class4THide[k] = AccHide(Class4T[k], v);
    }

    for (int i = 0; i < 12; ++i)
        if (GonT[i] == 1)
            LayoutNum = OneBaseMod(12, i);

    // Three transmissions.
    const TTrans3Data &T = (ClassSHMode == 0) ? Trans3Data0 : Trans3Data1;
    // The column is the third lesson's upper branch, so the lessons must be done first.
    const std::array<quint8, 4> &e = T[g][Class4T[2]];
    for (int k = 0; k < 3; ++k)
        Trans3T[k] = e[k];
    Trans3Class = e[3];
    for (int k = 0; k < 3; ++k) {
        Trans3D[k] = GonD[Trans3T[k]];
        Trans3G[k] = GonG[Trans3D[k]];
        // Element * 2 + 1 is the odd stem of that element (wood 0 gives 1, water 4 gives 9), so
        // the branch's own polarity plays no part.
        Trans3I[k] = TenStarType(AccTenStar(s, DGFive(Trans3T[k]) * 2 + 1));
        Trans3Hide[k] = AccHide(Trans3T[k], v);
    }

    for (int i = 0; i < 12; ++i)
        GonHide[i] = AccHide(GonT[i], v);

    Won = AccSeasonWon(UserP4[1].DG, EarthSeason);

    // Day spirits.
    SZTGod[0] = GuiDG;
    SZTGod[1] = SixzDigit(SixzSZTDe, s);
    SZTGod[2] = AccLuShen(s);
    // Branches four apart share a result: 1, 5 and 9 all give 3.
    SZTGod[3] = ((4 - (b + 10) % 4) * 3) % 12;
    // Entry 5 is set before entry 4, which uses it as its index.
    SZTGod[5] = FGFirst(g) % 12;
    SZTGod[4] = SixzDigit(SixzSZTQi, SZTGod[5]);
    SZTGod[6] = SixzDigit(SixzSZTLive, s);
    SZTGod[7] = SixzDigit(SixzSZTRen, s);
    SZTGod[8] = (((12 - b) % 4) * 3 + 1) % 12;
    SZTGod[9] = SixzDigit(SixzSZTTomb, s);

    AccSixzSS(UserP4[0].DG, UserP4[1].DG, s, b, SixzSS);
}
