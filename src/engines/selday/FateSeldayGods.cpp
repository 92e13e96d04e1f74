// The rules of the 73 good and 169 bad day gods of the almanac engine.
#include "engines/selday/FateSelday.h"
#include "engines/selday/SeldayVal.h"

#include "foundation/VadMath.h"

#include <initializer_list>

using namespace selday;

namespace {

// Month-indexed strings, the first for M = 1 (the 寅 month).
constexpr std::string_view BuhJiangData[12] = {
    R"(34=>@HJKLTUV`)", R"(23<=>GHJKTU_ )", R"(12;<=>FGHJRT^)", R"(1;<=EFGHIQRS])",
    R"(:;<DEFGPQS]0 )", R"(9k:;CDEFOPS]g)", R"(9:CDEFNOPZ]g )", R"(589gBCDEMNOY])",
    R"(578ABCDLMNXg )", R"(67@ABCKLMNWX )", R"(46>@ABJKLMVWf)", R"(34=>@AJKLUVe )",
};
// Only G[16] reads this table, as a set of day pillars for the month. The rows differ in length
// and the order of their characters carries no meaning, since only membership is tested.
constexpr std::string_view JiFenData[12] = {
    R"(CI[a8hdX)", R"(IPb)", R"(?Wc4@7)", R"(d@4LX)", R"(2>JVb)", R"(@?Ah)",
    R"(=aeh)", R"(2>Jb6)", R"(@6[h)", R"(485\d)", R"(5Ye)", R"(?Wc56Nd)",
};
// This table and the next two are sets of day pillars in the same form, one row a solar month,
// tested by B[150], B[151] and B[152].
constexpr std::string_view YinJiangData[12] = {
    R"(678BQR[\]fhij)", R"(67APQZ[\efhi)", R"(46@OPYZ[\defh)", R"(345?OYZ[adefg)",
    R"(235?NXYZbcde)", R"(125?IMWXabcd)", R"(12?IWXabcd0)", R"(1;?ISVW`abcdk0)",
    R"(:ISUV_`abjk0)", R"(9:U^_`aijk0)", R"(89HRT\^_`hijk)", R"(78GMQR[\^_hij)",
};
constexpr std::string_view YangJiangData[12] = {
    R"(12<?IWX^abcd0)", R"(1;?INSVW`abck0)", R"(:ISUV_`abjk0)", R"(9:NT^_`ijk0)",
    R"(89HRT\^_`hijk)", R"(78GQRY[\^_hij)", R"(678<BQR[\^fhij)", R"(67AOPQ[\efghi)",
    R"(46@OPYZ[\defh)", R"(345?OTYZ[cdefg)", R"(235?NXYZbcde)", R"(125?AIWXYabcd)",
};
constexpr std::string_view JuJiangData[12] = {
    R"(9:CDEFNOPZg)", R"(589BCDEMOY]g)", R"(578ABCDLMNXg)", R"(67@ABCKLMUWXc)",
    R"(46>@ABJKLMVWf)", R"(34=>@AJKLUVe)", R"(34=>@HJKLTUV`)", R"(23<=>GHJKTUZ_)",
    R"(12;<=>FGHJRT^)", R"(1;<=EFGHIQRS])", R"(:;<DEFGPQS]0)", R"(9:;CDEFOPS]gk)",
};

// By LM mod 3.
constexpr std::string_view ShaGong[3] = {R"(2;DMV_h)", R"(4=FOXaj)", R"(3<ENW`i)"};
// Row 0 is the same string as row 2 of ShaGong, and row 2 the same as its row 1, so G[70] takes in
// one lunar month the day pillars that G[69] takes in another.
constexpr std::string_view ZhiXing[3] = {R"(3<ENW`i)", R"(5>GPYb)", R"(4=FOXaj)"};
constexpr std::string_view RenZhuan[3] = {R"(06?HQZc)", R"(8AJS\e)", R"(7@IR[d)"};
// By M mod 3.
constexpr std::string_view HuoXing[3] = {R"(BKT]f9)", R"(;DMV_2h)", R"(:CLU^1g)"};
// By YB mod 4.
constexpr std::string_view GuLun[4] = {R"(iF)", R"([8)", R"(?M)", R"(1Tb)"};
// By YS.
constexpr std::string_view JinShenQiSha[10] = {R"(9:)", R"(8)", R"(56)", R"(1234)", R"(;0)",
                                               R"(9:)", R"(78)", R"(56)", R"(1234)", R"(;0)"};

// Lunar days paired with branches.
constexpr int DayTui[22] = {1, 3, 5, 9, 11, 13, 17, 21, 25, 27, 29, 1, 8, 7, 10, 4, 3, 2, 1, 11, 4, 9};
// Lunar days by LM mod 4 / mod 6; a 0 matches no day.
constexpr int FanGong[4][8] = {{4, 8, 12, 16, 20, 24, 28, 0},
                               {1, 5, 9, 13, 17, 21, 25, 29},
                               {2, 6, 10, 14, 18, 22, 26, 30},
                               {3, 7, 11, 15, 19, 23, 27, 0}};
// The row is LM mod 6 and its days lie 12 apart: lunar month 1 reads row 1 and has days 1, 13 and
// 25, while months 6 and 12 read row 0. DiFu is read the same way, with days 7 and 19 for month 1.
constexpr int TianFan[6][3] = {{4, 16, 28}, {1, 13, 25}, {6, 18, 30}, {5, 17, 29}, {2, 14, 26}, {3, 15, 27}};
constexpr int DiFu[6][2] = {{10, 22}, {7, 19}, {12, 24}, {11, 23}, {8, 20}, {9, 21}};
// [YB mod 2][LM mod 6].
constexpr int ShangWu[2][6][5] = {
    {{2, 8, 14, 20, 26}, {1, 7, 13, 19, 25}, {6, 12, 18, 24, 30}, {5, 11, 17, 23, 29}, {4, 10, 16, 22, 28},
     {3, 9, 15, 21, 27}},
    {{5, 11, 17, 23, 29}, {4, 10, 16, 22, 28}, {3, 9, 15, 23, 27}, {2, 8, 14, 20, 26}, {1, 7, 13, 19, 25},
     {6, 12, 18, 24, 30}}};
// Indexed as ShangWu is. With 亥 = 0 the odd year branches 子 寅 辰 午 申 戌 take the second block, the
// even ones the first.
constexpr int XiaWu[2][6][5] = {
    {{4, 10, 16, 22, 28}, {3, 9, 15, 22, 27}, {2, 8, 14, 20, 26}, {1, 7, 13, 19, 25}, {6, 12, 18, 24, 30},
     {5, 11, 17, 23, 29}},
    {{1, 7, 13, 19, 25}, {6, 12, 18, 24, 30}, {5, 11, 17, 22, 29}, {4, 10, 16, 23, 28}, {3, 9, 15, 21, 27},
     {2, 8, 14, 20, 26}}};
// 陽錯 and 陰錯 by solar month, as day pillars (-1: none); the 巳 and 未
// months have two each, the 午 and 子 months none.
constexpr int YangCuo[12][2] = {{51, -1}, {52, -1}, {41, -1}, {54, 6},  {-1, -1}, {44, 56},
                                {57, -1}, {58, -1}, {47, -1}, {0, -1},  {-1, -1}, {50, -1}};
// These are the YangCuo rows in mirrored order: two months whose numbers add up to 10 or 22
// exchange rows. Month 1 here has 47, as month 9 has there, and month 10 has 50, as month 12 has
// there. A change to one table normally calls for the matching change in the other.
constexpr int YinCuo[12][2] = {{47, -1}, {58, -1}, {57, -1}, {44, 56}, {-1, -1}, {54, 6},
                               {41, -1}, {52, -1}, {51, -1}, {50, -1}, {-1, -1}, {0, -1}};
// Days from the 節 of each solar month to its 氣往亡, by (JHn mod 24) div 2.
constexpr int cww[12] = {30, 7, 14, 21, 8, 16, 24, 9, 18, 27, 10, 20};

// For the short day lists written inside a rule; an empty list matches nothing.
bool ListHas(std::initializer_list<int> L, int v)
{
    for (int x : L)
        if (x == v)
            return true;
    return false;
}

// The row arrives as a bare pointer, so n must be the table's own row length: 2 for YangCuo, 8 for
// FanGong, 5 for ShangWu. Filler entries are compared like the others and rely on lying outside
// the range of v.
bool RowHas(const int *Row, int n, int v)
{
    for (int i = 0; i < n; ++i)
        if (Row[i] == v)
            return true;
    return false;
}

} // namespace

void AccSeldayGoodGods(const TSeldayDay &D, std::array<bool, SelGodGoodCount> &G)
{
    const int DS = D.DS, DB = D.DB, DF = D.DF, M = D.M, S = D.S;
    // Four ways to index by month, not interchangeable. m12 puts month 12 at index 0, so its
    // strings start with the 丑 month. m6 is 1 for months 6 and 12 and 2 for months 1 and 7. m4
    // joins months four apart, such as 1, 5 and 9. q numbers the quarters from spring = 0, whereas
    // S has winter = 0, so a string written for q gives wrong days under S.
    const int m12 = M % 12, m6 = M % 6 + 1, m4 = M % 4, q = (M - 1) / 3;
    // The string holds one branch a month from month 1 on, and the day's branch must stand at
    // position M. A branch has a single position, so a rule that repeats a branch in two months
    // needs the Val form, as in G[23].
    auto byDB = [&](std::string_view s) { return Pos(s, DB) == M; };
    // Six branches serve the twelve months. Position 1 belongs to months 6 and 12, position 2 to
    // months 1 and 7.
    auto byDB6 = [&](std::string_view s) { return Pos(s, DB) == m6; };

    // Year stems five apart share an entry: stems 1 and 6 read index 1, stems 5 and 0 read index
    // 0.
    G[0] = DS == Val("51739", D.YS % 5);
    G[1] = DS == Val("06284", D.YS % 5);
    // Every ninth pillar, shifted by the month's place in its group of three. In month 1 the shift
    // is 0, so DF 4 gives 60, wrapped to 0, and the days are 4, 13, 22 .. 58; in month 2 they are
    // 3, 12 .. 57. The wrap at 60 must come before the mod 9, since 60 is no multiple of 9. The
    // next two rules differ only in their offset and start month 1 at 5 and 8.
    G[2] = FloorMod(DF + (M + 2) % 3 + 56, 60) % 9 == 0;
    G[3] = FloorMod(DF + (M + 2) % 3 + 55, 60) % 9 == 0;
    G[4] = FloorMod(DF + (M + 2) % 3 + 52, 60) % 9 == 0;
    G[5] = DS == Val("74/98/10/32/", m12);
    G[6] = DS == Val("7319", m4);
    G[7] = DS == Val("29/43/65/87/", m12);
    G[8] = DS == Val("2864", m4);
    G[9] = In("@BKLMNTUVZfi", DF);
    G[10] = DB == Val("456789:;0123", m12);
    G[11] = G[10];
    G[12] = DS == Val("1973", m4);
    G[13] = DS == Val("834765890721", m12);
    // Branches that step backward as months go forward: month 1 needs 18 - DB = 13, so DB is 5,
    // month 2 needs 4, month 12 needs 6. G[33] and G[35] work alike, starting from 0 and 3.
    G[14] = FloorMod(18 - DB, 12) == m12;
    G[15] = In(BuhJiangData[M - 1], DF);
    G[16] = In(JiFenData[M - 1], DF);
    G[17] = DB == (M + 10) % 12;
    // From 戌 in the 寅 month forward.
    G[18] = DB == (M + 10) % 12;
    G[19] = DB == m12;
    G[20] = byDB6("468:02");
    G[21] = byDB(":30528496;81");
    G[22] = byDB("6;81:3052749");
    G[23] = DB == Val("799;;1133557", m12);
    G[24] = DF == Val("1?O]", S);
    // One day pillar a month, 乙亥 in the 寅 month .. 甲子 in the 丑 month.
    G[25] = DF == Val(R"(<;FQ\g6ALWb1)", M - 1);
    // Autumn on 辰戌丑未.
    G[26] = S == Val("113223//3003", DB) || (D.TW && (DB == 6 || DB == 7));
    G[27] = DS == Val("3591", q) || DS == Val("4602", q);
    G[28] = Pos("3751", DB) == S + 1;
    G[29] = Pos("3690", DB) == S + 1;
    // Branches equal mod 4 form a triad. For month branch 3 these are 7 and 11; the month's own
    // branch is left out here and is the subject of B[0].
    G[30] = DB % 4 == D.MB % 4 && DB != D.MB;
    G[31] = DB == Val("0963", m4);
    G[32] = G[31];
    G[33] = FloorMod(13 - DB, 12) == m12;
    G[34] = DB == Val("9036", m4);
    G[35] = FloorMod(16 - DB, 12) == m12;
    G[36] = byDB("394:5;607182");
    G[37] = byDB("4:5;60718293");
    G[38] = byDB("5;60718293:4");
    G[39] = byDB("8293:4;50617");
    G[40] = byDB("93:4;5061728");
    G[41] = byDB(":4;506172839");
    G[42] = byDB("061728394:5;");
    G[43] = byDB("1728394:5;60");
    G[44] = byDB("28394:5;6071");
    G[45] = byDB6("9;1357");
    G[46] = byDB6("0:8642");
    G[47] = byDB6(";13579");
    G[48] = byDB6("02468:");
    G[49] = byDB6("3579;1");
    G[50] = byDB6("68:024");
    G[51] = byDB6("9;1357");
    G[52] = byDB6("579;13");
    // Pos counts from 1 and S from 0, hence the - 1; G[28] makes the same adjustment with S + 1.
    G[53] = byDB("7092;416385:");
    G[54] = Pos("0369", DB) - 1 == S;
    G[55] = Pos("147:", DB) - 1 == S;
    G[56] = Pos("258;", DB) - 1 == S;
    G[57] = Pos("47:1", DB) - 1 == S;
    G[58] = In("12345@ABCD^_`ab", DF);
    G[59] = DS == Val("9137", S) || DS == Val("0248", S);
    G[60] = DB == 3 || DB == 4;
    G[61] = DB == 9 || DB == 10;
    G[62] = In("O[7CEQi9FR^j:", DF);
    G[63] = In("=Uac3KWd4LX", DF);
    G[64] = In(R"(124589:;>@ACEFGHJLOPQRZ[\]^_defghj0)", DF);
    G[65] = In("89:@CEWY[^_ehij", DF);
    G[66] = In("34569:;<=>ABEFIJKLOPSTWXYZ]^_abcdghij", DF);
    G[67] = D.X == Val("8?0K", S);
    G[68] = D.X == Val("342J", S);
    G[69] = In(ShaGong[D.LM % 3], DF);
    G[70] = In(ZhiXing[D.LM % 3], DF);
    G[71] = In(RenZhuan[D.LM % 3], DF);
    // Even lunar days only, read at half the day number: day 2 at index 1, day 30 at index 15.
    // Index 0 is a placeholder. B[165] covers the odd days.
    G[72] = D.LD % 2 == 0 && DB == Val("/9014/8/5;2637:/", D.LD / 2);
}

// G must already be filled from the same D, and CeDay must belong to the same day, or the copied
// entries describe another day. As with the good gods, each entry is assigned on every call.
void AccSeldayBadGods(const TSeldayDay &D, int CeDay, const std::array<bool, SelGodGoodCount> &G,
                      std::array<bool, SelGodBadCount> &B)
{
    const int DS = D.DS, DB = D.DB, DF = D.DF, M = D.M, S = D.S, LD = D.LD, LM = D.LM;
    // l12 follows the lunar month and m12 the solar month, which begins at its 節; near a month
    // boundary the two can differ, so one cannot stand in for the other.
    const int m12 = M % 12, m6 = M % 6 + 1, m4 = M % 4, q = (M - 1) / 3, l12 = LM % 12;
    const bool small = D.LN == 29;
    auto byDB = [&](std::string_view s) { return Pos(s, DB) == M; };
    auto byDB6 = [&](std::string_view s) { return Pos(s, DB) == m6; };
    // Chooses the day list by the length of the lunar month. With B[136], day 20 matches only in a
    // 29-day month and day 17 only in a longer one.
    auto sb = [&](std::initializer_list<int> Small, std::initializer_list<int> Big) {
        return ListHas(small ? Small : Big, LD);
    };

    B[0] = DB == D.MB;
    B[1] = FloorMod(12 - DB, 12) == m12;
    B[2] = B[1];
    B[3] = G[14];
    B[4] = G[14];
    B[5] = Pos("8;25", DB) == S + 1;
    B[6] = DB == Val("852;", m4);
    B[7] = DF == Val("5PP5GG5VV5MM", m12);
    B[8] = DF == Val("jadg", S);
    B[9] = DF == Val("[iac", S) || DF == Val("fj0d", S);
    B[10] = DF == Val("a1=U", S);
    B[11] = DF == Val("0<H`", S);
    B[12] = byDB("52;841:73096");
    B[13] = B[12];
    B[14] = DB % 4 == Val("3210", S);
    B[15] = DB == Val("41:7", m4);
    B[16] = B[15];
    B[17] = B[15];
    B[18] = DB == Val("52;8", m4);
    B[19] = B[18];
    B[20] = byDB("6159723:804;");
    B[21] = FloorMod(19 - DB, 12) == m12;
    B[22] = DB == Val("741:", m4);
    B[23] = B[22];
    B[24] = B[22];
    B[25] = DB == Val("9630", m4);
    B[26] = DB == Val("1:74", m4);
    B[27] = B[26];
    // From 丑 in the 寅 month backward.
    B[28] = DB == FloorMod(3 - M, 12);
    B[29] = G[44];
    B[30] = Pos("531;97", DB) - 1 == M % 6;
    B[31] = byDB("26:37;480591");
    B[32] = byDB(";6783450129:");
    B[33] = Pos("123", DB) == M % 3 + 1;
    B[34] = byDB("369047:158;2");
    B[35] = byDB("61294;0783:5");
    // The same string as G[46], written out again: changing one leaves the other as it was. B[39]
    // and G[52] are another such pair.
    B[36] = byDB6("0:8642");
    B[37] = byDB6("13579;");
    B[38] = byDB6("2468:0");
    B[39] = byDB6("579;13");
    // B[40], B[43] and B[44] use the three ShaGong strings without regard to the lunar month, so a
    // day with G[69] set also has one of these set.
    B[40] = In("3<ENW`i", DF);
    B[41] = In("5>GPYbk", DF);
    B[42] = In("9BKT]f", DF);
    B[43] = In("2;DMV_h", DF);
    B[44] = In("4=FOXaj", DF);
    B[45] = byDB6("79;135");
    B[46] = byDB6("8:0246");
    B[47] = byDB6(":02468");
    B[48] = DB == Val("9036", S) || DB == Val(":147", S);
    B[49] = DB == Val("3096", m4);
    B[50] = S == 1 && In("1<", DF);
    B[51] = S == 2 && In("=H", DF);
    B[52] = S == 3 && In("U`", DF);
    B[53] = S == 0 && In("a0", DF);
    B[54] = DF == Val(R"(;>Y\)", S) || DF == Val("cfEH", S);
    // Two pillars a month in one string: positions 1 and 2 both halve to month 1, positions 23 and
    // 24 to month 12.
    B[55] = (Pos("U7Pb1C@^YkeGfH3QV8?]Ljd:", DF) + 1) / 2 == M;
    B[56] = DS == Val("612534678590", m12);
    // Indexed by month branch, so the 寅 month reads index 3, not index 1 as under m12.
    B[57] = DB == Val("94;6183:5072", D.MB);
    B[58] = DB == Val("3:507294;618", D.MB);
    B[59] = DB == (M + 8) % 12;
    B[60] = byDB(";5061728394:");
    B[61] = DB == (M + 1) % 12;
    B[62] = DB == (M + 2) % 12;
    B[63] = CeDay == 5;
    B[64] = CeDay == 6;
    B[65] = DF == Val("3HQf", m4);
    B[66] = In(HuoXing[M % 3], DF);
    B[67] = DB == (D.MB + 9) % 12;
    B[68] = DF == Val(R"(E:;H12c4Y6O\)", D.YB);
    B[69] = DB == Val("58;2", q);
    B[70] = byDB("8;5371:96024");
    B[71] = D.X == Val("37BG6:>I1<@K", DB);
    B[72] = (D.NewMoon && D.X == 25) || (D.FullMoon && D.X == 5) || (LD == 15 && D.X == 26) ||
            (D.QuarterMoon && D.X == 7) || (LD == D.LN && (D.X == 19 || D.X == 12));
    B[73] = FloorMod(23 - DB, 12) == m12 || byDB("1:89654327;0");
    B[74] = RowHas(YangCuo[M - 1], 2, DF);
    B[75] = RowHas(YinCuo[M - 1], 2, DF);
    B[76] = byDB("68:9;1024357");
    B[77] = DB == Val("58;2", q);
    B[78] = DB == Val("13579;", M % 6);
    B[79] = B[70];
    B[80] = DB == Val("147:", q);
    B[81] = M % 3 == 0 && DB == 2;
    B[82] = DF == Val("741:", m4);
    // The loop can only set the flag, so it is cleared first; otherwise the result of an earlier
    // day would remain. DayTui holds 11 days followed by their 11 branches, so day 3 pairs with
    // entry 12, branch 8.
    B[83] = false;
    for (int i = 0; i < 11; ++i)
        if (LD == DayTui[i] && DB == DayTui[11 + i])
            B[83] = true;
    B[84] = DB == (M + 4) % 12;
    // Fixed pillars, each met once in 60 days. A pillar number gives its stem mod 10 and its
    // branch mod 12: 32 is stem 2 and branch 8, 乙未.
    B[85] = DF == 32;
    B[86] = DF == 20;
    B[87] = DF == 55;
    B[88] = DF == 54;
    B[89] = DF == 11;
    B[90] = DF == 6 || DF == 36;
    B[91] = DF == Val("c7ESa", D.YS % 5);
    B[92] = B[21];
    B[93] = In("STUVW", DF);
    B[94] = DB == (M + 5) % 12;
    B[95] = In("5@KMci", DF);
    B[96] = byDB("5:3816;49270");
    B[97] = byDB("6:291504837;");
    B[98] = byDB("37;6:2915048");
    B[99] = byDB("52;841:73096");
    B[100] = byDB("0963471:285;");
    B[101] = Pos("cO;fR>iUA0XD", DF) == M;
    B[102] = DF == 45 || DF == 46;
    B[103] = DB == (M + 9) % 12;
    B[104] = DF == Val("d[jC", q);
    B[105] = DF == Val("PGVM", q);
    B[106] = Pos("9U5_HhPjkfD2", DF) == M || Pos("//]S6@i///:/", DF) == M;
    B[107] = DB == (M + 4) % 12;
    B[108] = DF == Val("[1F", M % 3) || DF == Val("i8M", M % 3) || Pos("?/b8Tb?Mb?Tb", DF) == M ||
             Pos("/TM?[8iT/T1/", DF) == M || In(GuLun[D.YB % 4], DF);
    B[109] = DB == (M + 11) % 12;
    B[110] = DF == 9 || DF == 10;
    B[111] = DF == 52 || DF == 35;
    // Days twelve apart, moving one day later each lunar month: month 1 has 7 and 19, month 2 has
    // 8 and 20. B[117] starts month 1 at 6 and B[120] at 4.
    B[112] = (LD + 6) % 12 == l12;
    B[113] = DB == Val(";6183:507294", m12) || DB == Val("507294;6183:", m12);
    // The year branch sets a start that moves back one day each lunar month, and both sides are
    // taken mod 8, so matches lie eight days apart.
    B[114] = FloorMod(Val("?>==<CCBAA@?", D.YB) - LM, 8) == LD % 8;
    B[115] = LD == Val("97419?:8231<", l12) || LD == Val("////////54//", l12);
    B[116] = LD == Val("IEC@IIDFB@>F", l12) || LD == Val("////////CA//", l12);
    B[117] = (LD + 7) % 12 == l12;
    B[118] = LD == Val("5234", LM % 4);
    // The second string is one short: month 12 (index 0) of it is index 11.
    B[119] = LD == Val("C=;97531KIGE", l12) || LD == Val("///////M///", l12);
    B[120] = (LD + 9) % 12 == l12;
    B[121] = D.TW && (DS == 5 || DS == 6);
    B[122] = LD == Val("F4=F4=F4=F4=", l12) || LD == Val("K9BK9BK9BK9B", l12);
    B[123] = LD == Val("IEC<I?DEB@>>", l12) || LD == Val("97819I18231?", l12);
    B[124] = LD == Val("378675645342", l12);
    B[125] = LD == Val(";654KJIDCB=<", l12) || LD == Val("///3IHG/KA//", l12);
    B[126] = LD == Val(">987NMLGFE@?", l12) || LD == Val("///6LKJ/ND//", l12);
    B[127] = LD == Val("=29:;;:<==8?", l12);
    B[128] = sb({1, 3, 7, 9, 11, 15, 17, 19, 23, 25, 27}, {2, 6, 7, 10, 14, 15, 18, 22, 23, 26, 30});
    B[129] = sb({1, 5, 9, 13, 17, 21, 25, 29}, {4, 8, 12, 16, 20, 24, 28});
    B[130] = sb({1, 2, 6, 22, 26, 27}, {3, 5, 7, 15, 18});
    B[131] = sb({8, 11, 13, 17, 19}, {6, 8, 22, 23});
    B[132] = sb({3, 7, 12, 26}, {1, 7, 11, 17, 23, 30});
    B[133] = sb({2, 28, 29}, {5, 6, 7, 27});
    B[134] = sb({5, 14, 21, 23, 16}, {2, 8, 12, 17, 20});
    B[135] = sb({1, 10, 18}, {3, 5, 8, 28});
    B[136] = sb({8, 20}, {5, 17, 29});
    B[137] = sb({8, 9, 10, 20, 21, 22}, {9, 10, 11, 21, 22, 23});
    B[138] = sb({2, 10, 18, 26}, {3, 11, 19, 27});
    B[139] = sb({7, 15, 23}, {6, 14, 22, 30});
    B[140] = ListHas({5, 14, 23}, LD);
    B[141] = ListHas({4, 7, 16, 19, 28}, LD);
    B[142] = ListHas({2, 8, 14, 20, 26}, LD);
    B[143] = ListHas({1, 3, 5, 11, 12, 16, 17, 19, 21, 22, 30}, LD);
    B[144] = RowHas(FanGong[LM % 4], 8, LD);
    B[145] = RowHas(TianFan[LM % 6], 3, LD);
    B[146] = RowHas(DiFu[LM % 6], 2, LD);
    // For year branch 1 and lunar month 1 this reads ShangWu[1][1], days 4, 10, 16, 22 and 28;
    // B[148] reads days 6, 12, 18, 24 and 30 from XiaWu.
    B[147] = RowHas(ShangWu[D.YB % 2][LM % 6], 5, LD);
    B[148] = RowHas(XiaWu[D.YB % 2][LM % 6], 5, LD);
    B[149] = B[148];
    B[150] = In(YinJiangData[M - 1], DF);
    B[151] = In(YangJiangData[M - 1], DF);
    B[152] = In(JuJiangData[M - 1], DF);
    B[153] = FloorMod(Val("321054321054", D.YB) - LM + 12, 6) == LD % 6 && (DB == 1 || DB == 7);
    B[154] = DB == 6 || DB == 0;
    B[155] = G[61];
    B[156] = In(R"(c\hib)", DF);
    B[157] = In("YZQHSJAB90", DF);
    B[158] = In("=Db", DF);
    const int jh6 = FloorMod(D.JHn, 6);
    // The day before the next term, for JHn 4, 10, 16 and 22; B[160] does the same for 1, 7, 13
    // and 19.
    B[159] = jh6 == 4 && D.Today == D.NextTermDay - 1;
    B[160] = jh6 == 1 && D.Today == D.NextTermDay - 1;
    // The 節 day itself counts as day 1, hence the - 1: for JHn 2 the table gives 7, which is
    // JieDay + 6.
    B[161] = D.Today == D.JieDay + cww[FloorMod(D.JHn, 24) / 2] - 1;
    B[162] = DF == Val("f06<BHNTZ`", D.YS);
    B[163] = In("35=QUae", DF);
    B[164] = In("24@BPRTV`bj", DF);
    B[165] = LD % 2 == 1 && DB == Val("187/:43/2/1/;49", LD / 2);
    B[166] = In("6ALWb@K5Va", DF);
    B[167] = ListHas({1, 9, 17, 25}, LD);
    B[168] = In(JinShenQiSha[D.YS], DB);
}
