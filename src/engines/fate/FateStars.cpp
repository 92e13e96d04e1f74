// Spirit stars, child hazards, relation memos and the void branches.
#include "engines/fate/FateFate.h"

#include "calendar/Date.h"
#include "rules/FateConsts.h"
#include "rules/FateFunc.h"
#include "engines/fate/FateDigits.h"
#include "foundation/Consts.h"
#include "foundation/VadMath.h"

namespace fate_stars {

// Branch-placed stars 0..14, key: 0 year stem, 1 day stem, 2 day branch.
struct BranchStar {
    // Column of God to raise. A star may have several entries, as star 0 does, and each one that
    // hits adds one.
    int Star;
    // Index into the keys array in AccGod, so it also fixes the length of Text: ten characters for
    // the stem keys 0 and 1, twelve for the branch key 2.
    int Key;
    QStringView Text;
};
constexpr BranchStar kBranchStars[] = {
    {0, 0, u"9114455339"}, {0, 0, u"677::;;006"}, {0, 0, u"     22   "}, {0, 0, u"     88   "},
    {1, 1, u"689:021234"}, {1, 1, u"4210:89876"}, {2, 1, u"4679:9:013"}, {3, 1, u"4073:3:619"},
    {4, 1, u"910437676:"}, {5, 1, u"3568989;02"}, {7, 1, u"9793855;:1"}, {11, 2, u"23456789:;01"},
    {12, 2, u"630963096309"}, {13, 2, u"1:741:741:74"}, {14, 2, u"0;:987654321"},
};
// Stars 15..19 from the branch chosen by DgGodMode.
constexpr QStringView kGroupStars[] = {u"852;852;852;", u"41:741:741:7", u"963096309630", u"23456789:;01",
                                       u"309630963096"};
// Stars 28..41 by year branch (27, 31 and 32 have their own conditions).
constexpr QStringView kYearStars[] = {
    u";:9876543210", u"543210;:9876", u"3456789:;012", u"333666999000", u";;;222555888", u"41:741:741:7",
    u"789:;0123456", u":;0123456789", u"6789:;012345", u"456789:;0123", u":741:741:741", u"630963096309",
    u"1:741:741:74", u"0;:987654321"};

// One match among the alternative texts is enough. Texts only refers to an array that lives as
// long as kHazards, so a Hazard copied from a temporary would keep a dangling list.
struct Hazard {
    int Key; // 0 day branch, 1 month branch, 2 day stem
    std::initializer_list<QStringView> Texts;
};
// The position here is the index into BabyBad, so the order must stay: 0..9 use the day branch,
// 10..21 the month branch and 22..30 the day stem.
const Hazard kHazards[31] = {
    {0, {u"5:7890;23416"}},
    {0, {u"456789:;0123"}},
    {0, {u":;0123456789"}},
    {0, {u"924924924924"}},
    {0, {u"761576157615", u"974797479747"}},
    {0, {u"863586358635"}},
    {0, {u"351351351351", u"9;79;79;79;7", u"624624624624", u"08:08:08:08:"}},
    {0, {u"378378378378"}},
    {0, {u"883888883883", u"  :     :  :"}},
    {0, {u"068068068068"}},
    {1, {u"355778844663", u"4::7788;;994"}},
    {1, {u"888888222222", u"555;;;555;;;"}},
    {1, {u"222333888:::", u"222999888:::"}},
    {1, {u"321654321654", u"9870;:9870;:"}},
    {1, {u"000:::888777", u"999;;;444333", u"666555111222"}},
    {1, {u"222555888;;;"}},
    {1, {u"13492;:56780"}},
    {1, {u"333222555111", u"444888;;;777"}},
    {1, {u"111333;;;999", u"111:::000999", u"777111666222"}},
    {1, {u"531531531531", u";97;97;97;97", u"264264264264", u"80:80:80:80:"}},
    {1, {u"333222555000", u";;;666999888"}},
    {1, {u"0129:;0129:;"}},
    {2, {u"4619;4619;"}},
    {2, {u"3611116033", u"7:    :477", u";2    24;;"}},
    {2, {u"3999900033", u"7111144477", u";5555888;;"}},
    {2, {u"02711;;33:"}},
    {2, {u"27755  332", u" 8866     "}},
    {2, {u"2559966332", u"077      0"}},
    {2, {u"5990033665", u";::114477;", u"2        2", u"8        8"}},
    {2, {u"2558833;;2", u"   99     "}},
    {2, {u"7::1177447"}},
};

inline bool OneOf(int v, std::initializer_list<int> set)
{
    for (int x : set)
        if (x == v)
            return true;
    return false;
}
} // namespace fate_stars

// Rows 0..11 of God are branches, rows 12..15 the year, month, day and hour pillars, and each
// column is a star. Columns 0..19 are counted on the branch rows and then copied to the pillars;
// the later steps write pillar rows themselves. PTG and PDG must be set first.
void TVadFate::AccGod()
{
    using namespace fate_stars;
    const TVadFateOp &Op = *VadFateOp;
    const TMyData &R = *MyData;
    for (auto &row : God)
        row.fill(0);
    // A target outside 0..11 is dropped, so a text can leave a key without a star. Hits are
    // counted, which is why God is cleared first: two rules choosing the same branch leave 2.
    auto put = [this](int b, int s) {
        if (b >= 0 && b < 12)
            ++God[b][s];
    };

    // 1. Stars on the branch rows.
    const int keys[3] = {PTG[0], PTG[2], PDG[2]};
    for (const BranchStar &bs : kBranchStars)
        put(FateDv(bs.Text, keys[bs.Key]), bs.Star);
    put(FateDv(YangRenData[std::min<int>(Op.YangRenMode, 1)], PTG[2]), 6);
    put(FateDv(Op.YangRenMode == 1 ? QStringView(u"6:91010437") : QStringView(u"8:;1212457"), PTG[2]), 8);
    if (R.Sex == 0)
        put(FateDv(u"3:;8967540", PTG[2]), 9);
    put(AccLuShen(PTG[2]), 10);
    for (int i = 0; i < 5; ++i) {
        // Mode 0 counts from the day branch alone, mode 1 from the year branch alone, other values
        // from both.
        if (Op.DgGodMode != 0)
            put(FateDv(kGroupStars[i], PDG[0]), 15 + i);
        if (Op.DgGodMode != 1)
            put(FateDv(kGroupStars[i], PDG[2]), 15 + i);
    }

    // 2. Pillar rows copy the branch rows.
    for (int s = 0; s < 20; ++s) {
        God[13][s] = God[PDG[1]][s];
        God[15][s] = God[PDG[3]][s];
        bool year = true, day = true;
        // Unless Dg2DgGodMode is 1, stars 11..19 skip the pillar DgGodMode counts from: mode 0
        // fills the year but not the day pillar, mode 1 the reverse, other modes both. Skipped
        // cells keep their 0.
        if (s >= 11 && Op.Dg2DgGodMode != 1) {
            year = Op.DgGodMode != 1;
            day = Op.DgGodMode != 0;
        }
        if (year)
            God[12][s] = God[PDG[0]][s];
        if (day)
            God[14][s] = God[PDG[2]][s];
    }

    // 3. Month stars on the pillar rows.
    const int m = PDG[1];
    // In months 1, 4, 7 and 10 the target is a branch, sought in every pillar but the month;
    // otherwise it is a stem, sought in all four.
    const bool cardinal = OneOf(m, {1, 4, 7, 10});
    for (int s : {20, 21}) {
        const int t = FateDv(s == 20 ? QStringView(u"267499801033") : QStringView(u"792964336508"), m);
        for (int p = 0; p < 4; ++p) {
            if (cardinal ? (p != 1 && PDG[p] == t) : PTG[p] == t)
                God[12 + p][s] = 1;
        }
    }
    for (int s : {22, 23}) {
        const int t = FateDv(s == 22 ? QStringView(u"197319731973") : QStringView(u"642864286428"), m);
        for (int p = 0; p < 4; ++p)
            if (PTG[p] == t)
                God[12 + p][s] = 1;
    }
    for (int s : {24, 26}) {
        const int t = FateDv(s == 24 ? QStringView(u"07128394:5;6") : QStringView(u";0123456789:"), m);
        for (int p : {0, 2, 3})
            if (PDG[p] == t)
                God[12 + p][s] = 1;
    }

    // 4. Year-branch stars.
    auto yearStar = [&](int s, QStringView text) {
        // Branch row and pillar rows are both written here, because the copy in step 2 has already
        // run and stops at column 19. The year pillar supplies the key and is not tested; star 41
        // goes to the day pillar only.
        const int t = FateDv(text, PDG[0]);
        if (t < 0 || t > 11)
            return;
        God[t][s] = 1;
        if (s == 41) {
            if (PDG[2] == t)
                God[14][s] = 1;
            return;
        }
        for (int p = 1; p < 4; ++p)
            if (PDG[p] == t)
                God[12 + p][s] = 1;
    };
    // With IY and Sex each 0 or 1, a sum of 0 or 2 means they agree and 1 that they differ.
    const int iySex = IY + R.Sex;
    yearStar(27, (iySex == 0 || iySex == 2) ? QStringView(u"789:;0123456") : QStringView(u"56789:;01234"));
    for (int s = 28; s <= 41; ++s) {
        if (Op.ShowGuGuaMode == 0 && ((s == 31 && R.Sex == 0) || (s == 32 && R.Sex == 1)))
            continue;
        yearStar(s, kYearStars[s - 28]);
    }

    // 5. Day-pillar stars.
    const int dayFG = FloorMod(MyData->FateDate->P4[2].FG(), 60);
    const int hourFG = FloorMod(MyData->FateDate->P4[3].FG(), 60);
    auto triple = [](int a, int b, int c) {
        // Order counts: 1, 5, 7 matches but 7, 5, 1 does not. Either run of three neighbouring
        // pillars is enough.
        return (a == 1 && b == 5 && c == 7) || (a == 9 && b == 0 && c == 8) || (a == 2 && b == 3 && c == 4);
    };
    if (triple(PTG[0], PTG[1], PTG[2]) || triple(PTG[1], PTG[2], PTG[3]))
        God[14][42] = 1;
    if (DGFive(m) == 1) {
        if (OneOf(dayFG, {2, 6, 10}))
            God[14][43] = 1;
        if (OneOf(hourFG, {2, 6, 10}) && PTG[2] % 5 == 1)
            God[15][43] = 1;
    }
    // These day lists are tested independently, so one day can carry several stars: 55 sets 45, 47
    // and 50.
    if (OneOf(dayFG, {51, 2, 12, 13, 23, 34, 45, 56, 7, 18, 29, 40}))
        God[14][44] = 1;
    if (OneOf(dayFG, {25, 26, 55, 56, 44, 43}))
        God[14][45] = 1;
    if (OneOf(dayFG, {47, 17, 29, 35}))
        God[14][46] = 1;
    if (OneOf(dayFG, {41, 12, 53, 34, 55, 47, 27, 48, 39, 20}))
        God[14][47] = 1;
    if (OneOf(dayFG, {1, 31, 16, 46}))
        God[14][48] = 1;
    static constexpr int kPardon[4] = {1, 15, 31, 45};
    const int season = MyData->FateDate->Season;
    // The range test must come first, because Season indexes a table of four.
    if (season >= 0 && season < 4 && dayFG == kPardon[season])
        God[14][49] = 1;
    if (dayFG == 13 || dayFG == 55)
        God[14][50] = 1;
    int metal = 0;
    for (int p = 0; p < 4; ++p)
        if (DGFive(PDG[p]) == 3)
            ++metal;
    bool sword = metal == 4;
    // Without four metal branches, each pillar is left out in turn: the other three must form the
    // triple combination of element 3, and the one left out must be of element 3 too.
    for (int skip = 0; skip < 4 && !sword; ++skip) {
        int b[3], n = 0;
        for (int p = 0; p < 4; ++p)
            if (p != skip)
                b[n++] = PDG[p];
        sword = DG3H(b[0], b[1], b[2]) == 3 && DGFive(PDG[skip]) == 3;
    }
    if (sword)
        God[14][51] = 1;
}

// Sets a flag for each hazard whose text, looked up by its key, yields the hour branch. The flag
// stays 1 however many alternatives would match.
void TVadFate::AccBabyBad()
{
    using namespace fate_stars;
    BabyBad.fill(0);
    const int keys[3] = {PDG[2], PDG[1], PTG[2]};
    for (int k = 0; k < 31; ++k) {
        for (QStringView t : kHazards[k].Texts) {
            if (FateDv(t, keys[kHazards[k].Key]) == PDG[3]) {
                BabyBad[k] = 1;
                break;
            }
        }
    }
}

bool TVadFate::IsYearSpaceDie(int DG1) const
{
    // Only the first of two neighbouring branches is stored, so 11 covers 11 and 0. The sign test
    // is needed: without it, -1 would match branch 0 through the modulo.
    return YearSpaceDie >= 0 && (DG1 == YearSpaceDie || DG1 == (YearSpaceDie + 1) % 12);
}

bool TVadFate::IsDaySpaceDie(int DG1) const
{
    return DaySpaceDie >= 0 && (DG1 == DaySpaceDie || DG1 == (DaySpaceDie + 1) % 12);
}

// Compares up to six pillars, slots 0..3 from the birth, 4 from BigPP1 and 5 from YearPP1, and
// rewrites the three memos. A null pointer falls back to BgBigPP or YearPP, and slots 4 and 5
// count only with AccFlow1.
void TVadFate::AccFG6TS(bool AccFlow1, const TPillar *BigPP1, const TPillar *YearPP1)
{
    TGMemo.clear();
    DGMemo1.clear();
    DGMemo2.clear();
    const TVadDate &B = *MyData->FateDate;
    if (!BigPP1)
        BigPP1 = &BgBigPP[std::clamp(NowFlowBig, 0, 19)];
    if (!YearPP1)
        YearPP1 = &YearPP;
    std::array<int, 6> tg, dg;
    for (int i = 0; i < 4; ++i) {
        tg[i] = B.P4[i].TG();
        dg[i] = B.P4[i].DG();
    }
    tg[4] = BigPP1->TG();
    dg[4] = BigPP1->DG();
    tg[5] = YearPP1->TG();
    dg[5] = YearPP1->DG();
    const int last = AccFlow1 ? 6 : 4;

    const QString dot = FG6TSStr[2];
    auto stem = [&](int i) { return StemStr[FloorMod(tg[i], 10)]; };
    auto bran = [&](int i) { return BranStr[FloorMod(dg[i], 12)]; };
    auto five = [](int e) { return FiveStr[e]; };

    // Relations: 0 triple, 1 half, 2 hidden, 3 meeting, 4 harmony, 5 three
    // punishments, 6 pair punishment, 7 clash, 8 harm, 9 destruction.
    std::array<std::array<bool, 6>, 10> used{};
    std::array<bool, 6> tgUsed{};
    std::array<QString, 10> part;
    for (int i = 0; i < last; ++i) {
        for (int j = i + 1; j < last; ++j) {
            // The earliest pair wins: if slots 0 and 1 combine, slot 2 can no longer pair with
            // either.
            if (tg[i] >= 0 && tg[j] >= 0 && !tgUsed[i] && !tgUsed[j]) {
                const int e = TGClose(tg[i], tg[j]);
                if (e >= 0) {
                    tgUsed[i] = tgUsed[j] = true;
                    TGMemo += dot + stem(i) + stem(j) + FG6TSStr[4] + five(e);
                }
            }
            const int a = dg[i], b = dg[j];
            if (a < 0 || b < 0)
                continue;
            // Use is tracked per relation, so a branch can enter several relations but each of
            // them only once.
            auto freePair = [&](int r) { return !used[r][i] && !used[r][j]; };
            // True for every pair with a slot left after it, up to slots 3, 4 and 5.
            const bool thirds = i < 4 && j < 5;
            // 1. triple combination
            if (thirds) {
                for (int k = j + 1; k < last; ++k) {
                    if (dg[k] < 0 || !freePair(0) || used[0][k])
                        continue;
                    const int e = DG3H(a, b, dg[k]);
                    if (e >= 0) {
                        used[0][i] = used[0][j] = used[0][k] = true;
                        // Marking the half row too keeps pairs of a full triple from being listed
                        // again, which works because this block runs before the half test.
                        used[1][i] = used[1][j] = used[1][k] = true;
                        part[0] += dot + bran(i) + bran(j) + bran(k) + FG6TSStr[5] + five(e);
                    }
                }
            }
            // 2. half combination
            if (freePair(1)) {
                const int e = DG2H(a, b);
                if (e >= 0) {
                    used[1][i] = used[1][j] = true;
                    part[1] += dot + bran(i) + bran(j) + (DG2GH(a, b) ? FG6TSStr[7] : FG6TSStr[6]) + five(e);
                }
            }
            // 3. hidden combination
            if (freePair(2)) {
                const int e = DGAH(a, b);
                if (e >= 0) {
                    used[2][i] = used[2][j] = true;
                    part[2] += dot + bran(i) + bran(j) + FG6TSStr[8] + five(e);
                }
            }
            // 4. seasonal meeting
            if (thirds) {
                for (int k = j + 1; k < last; ++k) {
                    if (dg[k] < 0 || !freePair(3) || used[3][k])
                        continue;
                    const int e = dg3ha(a, b, dg[k]);
                    if (e >= 0) {
                        used[3][i] = used[3][j] = used[3][k] = true;
                        part[3] += dot + bran(i) + bran(j) + bran(k) + FG6TSStr[9] + five(e);
                    }
                }
            }
            // 5. six harmony
            if (freePair(4)) {
                const int e = DG6H(a, b);
                if (e >= 0) {
                    used[4][i] = used[4][j] = true;
                    part[4] += dot + bran(i) + bran(j) + FG6TSStr[3] + five(e);
                }
            }
            // 6. three punishments
            if (thirds) {
                for (int k = j + 1; k < last; ++k) {
                    if (dg[k] < 0 || !freePair(5) || used[5][k])
                        continue;
                    const int c = DG3Crime(a, b, dg[k]);
                    if (c == 0 || c == 1) {
                        used[5][i] = used[5][j] = used[5][k] = true;
                        part[5] += dot + bran(i) + bran(j) + bran(k) + FG6TSStr[c == 0 ? 14 : 15];
                    }
                }
            }
            // 7. pair punishment
            if (freePair(6) && DGCrime(a, b, true)) {
                // Equal branches and pairs with branch 1 have labels; another pair adds no text
                // but still uses both slots.
                used[6][i] = used[6][j] = true;
                if (a == b)
                    part[6] += dot + bran(i) + bran(j) + FG6TSStr[13];
                else if (a == 1 || b == 1)
                    part[6] += dot + bran(i) + bran(j) + FG6TSStr[16];
            }
            // 8. clash, harm, destruction
            if (freePair(7) && DgDash(a, b)) {
                used[7][i] = used[7][j] = true;
                part[7] += dot + bran(i) + bran(j) + FG6TSStr[10];
            }
            if (freePair(8) && DGHarm(a, b)) {
                used[8][i] = used[8][j] = true;
                part[8] += dot + bran(i) + bran(j) + FG6TSStr[11];
            }
            if (freePair(9) && DGBreak(a, b)) {
                used[9][i] = used[9][j] = true;
                part[9] += dot + bran(i) + bran(j) + FG6TSStr[12];
            }
        }
    }
    // Collecting by relation first keeps each memo in relation order, not in the order the pairs
    // were met: combinations in the first, conflicts in the second.
    DGMemo1 = part[0] + part[1] + part[2] + part[3] + part[4];
    DGMemo2 = part[5] + part[6] + part[7] + part[8] + part[9];
}
