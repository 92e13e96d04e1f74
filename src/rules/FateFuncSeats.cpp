// Compass seats, nine palaces, hours, era years, almanac direction tests and
// hexagram transforms.
#include "rules/FateConsts.h"
#include "rules/FateFunc.h"

#include "foundation/Consts.h"
#include "foundation/Func.h"
#include "foundation/FuncMath.h"
#include "foundation/VadMath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Entry i is the start of mansion i and entry i + 28 its end. Each end is another mansion's start
// or 360, so the half-open ranges cover 0 to 360 without gap or overlap. A boundary that moves has
// to move in both halves.
constexpr std::array<double, 56> Star28Angle = {
    // start angles, Star28Str order
    260.2, 164.8, 58.6, 316.6, 204.2, 104.0, 9.0, 0.0, 243.9, 144.7, 49.2, 298.8, 202.0, 87.9,
    82.2, 344.2, 243.4, 126.2, 26.7, 286.2, 188.9, 182.2, 76.4, 326.1, 234.1, 113.6, 19.8, 271.1,
    // end angles
    271.1, 182.2, 76.4, 326.1, 234.1, 113.6, 19.8, 9.0, 260.2, 164.8, 58.6, 316.6, 204.2, 104.0,
    87.9, 360.0, 243.9, 144.7, 49.2, 298.8, 202.0, 188.9, 82.2, 344.2, 243.4, 126.2, 26.7, 286.2,
};
constexpr std::array<quint8, 9> PosToDivinR = {6, 3, 7, 2, 1, 8, 5, 4, 0};

namespace {

// Angle in 0 <= a < 360. The truncating remainder alone would leave a negative
// bearing negative and pick a sector below 0.
double NormAngle(double a)
{
    // NaN or infinity would leave no usable remainder, and converting such a quotient to int in
    // Sector is undefined.
    if (!std::isfinite(a))
        return 0.0;
    double r = RealMod(a, 360.0);
    if (r < 0.0)
        r += 360.0;
    if (r >= 360.0) // a tiny negative remainder plus 360 rounds to 360
        r = 0.0;
    return r;
}

// Sector of width Width (Count sectors) after turning the angle by Offset.
int Sector(double Angle, double Offset, double Width, int Count)
{
    // The inner call turns a non-finite angle into 0 before the offset is added; the outer one
    // wraps the sum. For AngleToSeat8(350): 350 + 22.5 = 372.5, wrapped to 12.5, divided by 45
    // gives seat 0.
    const int s = static_cast<int>(NormAngle(NormAngle(Angle) + Offset) / Width);
    // Guards the last sector in case the division rounds up to Count for an angle just below 360.
    return std::min(s, Count - 1);
}

// The string borrows the characters instead of copying them, so the viewed text must outlive it.
QString SeatRaw(QStringView v)
{
    return QString::fromRawData(reinterpret_cast<const QChar *>(v.utf16()), v.size());
}

// Trigram of each three-line pattern, top line as bit 2 (1 = yang).
constexpr std::array<quint8, 8> TrigramOfBits = [] {
    // line patterns of the trigrams in display order, top line as hundreds
    constexpr std::array<int, 8> dd = {0, 111, 11, 101, 1, 110, 10, 100};
    std::array<quint8, 8> t{};
    for (int k = 0; k < 8; ++k) {
        // The decimal digits are the lines, so 110 becomes 1*4 + 1*2 + 0 = 6 and slot 6 receives
        // trigram 5. The eight patterns are distinct and fill all eight slots.
        const int bits = (dd[k] / 100) * 4 + (dd[k] / 10 % 10) * 2 + dd[k] % 10;
        t[bits] = static_cast<quint8>(k);
    }
    return t;
}();

// Six lines of hexagram Divin1 (0..63), top line first.
std::array<int, 6> HexLines(int Divin1)
{
    // The tens digit of the code selects the upper trigram and the units digit the lower. Divin1
    // is not checked here; callers must have limited it to 0..63.
    const int code = Divin64[Divin1];
    const int upper = DivinChg[code / 10];
    const int lower = DivinChg[code % 10];
    std::array<int, 6> l{};
    for (int k = 0; k < 3; ++k) {
        l[k] = DivinationData[upper * 3 + k];
        l[k + 3] = DivinationData[lower * 3 + k];
    }
    return l;
}

int HexFromLines(const std::array<int, 6> &l)
{
    // Each line must be 0 or 1, otherwise the shifted bits would index outside the eight patterns.
    // The table below is addressed with the lower trigram as row and the upper as column.
    const int upper = TrigramOfBits[(l[0] << 2) | (l[1] << 1) | l[2]];
    const int lower = TrigramOfBits[(l[3] << 2) | (l[4] << 1) | l[5]];
    return Divin8x8[Divin8Chg1[lower] * 8 + Divin8Chg1[upper]];
}

} // namespace

// ---- angles and seats ----

int AngleToSeat4(double Angle)
{
    return Sector(Angle, 45.0, 90.0, 4);
}

int AngleToSeat8(double Angle)
{
    return Sector(Angle, 22.5, 45.0, 8);
}

// Seat 0 covers 337.5 to 352.5, so north lies in the middle of seat 1. Seat24ToAngle relies on the
// same layout.
int AngleToSeat24(double Angle)
{
    return Sector(Angle, 22.5, 15.0, 24);
}

// Shares the 337.5 starting edge with AngleToSeat8, so eight of these sectors fill one of its
// seats exactly.
int AngleToSeat64(double Angle)
{
    return Sector(Angle, 22.5, 5.625, 64);
}

// The offset makes the result a branch number: 345 to 15 degrees is 1 (子) and 315 to 345 is 0 (亥).
// DgDashSeat depends on this.
int AngleToSeat12(double Angle)
{
    return Sector(Angle, 45.0, 30.0, 12);
}

// Here north is a boundary, not a centre: 0 to 30 degrees is sector 1 and 330 to 360 is sector 0.
int AngleToSeat12Divin(double Angle)
{
    return Sector(Angle, 30.0, 30.0, 12);
}

int AngleToSeat120(double Angle)
{
    return Sector(Angle, 22.5, 3.0, 120);
}

int AngleToStar28(double Angle)
{
    // Not normalised: the ranges end at 360 and 360 itself belongs to none.
    for (int i = 0; i < 28; ++i) {
        if (Star28Angle[i] <= Angle && Angle < Star28Angle[i + 28])
            return i;
    }
    // An angle that no range holds, such as -5, also ends here and cannot be told from mansion 0.
    return 0;
}

float Seat24ToAngle(int Seat24)
{
    // Gives the centre of the seat: seat 1 is 0 degrees, seat 2 is 15 and seat 0 is 345. The
    // floored remainder also wraps seats outside 0..23.
    return static_cast<float>(FloorMod(Seat24 + 23, 24) * 15);
}

// Three items share a seat, at its centre minus 6, the centre, and plus 6. Items 3, 4 and 5 belong
// to seat 1 and give 354, 0 and 6. Floored division and remainder must be used together so that a
// negative item stays in the matching seat.
float STItemToAngle(int i)
{
    const double c = Seat24ToAngle(FloorDiv(i, 3));
    switch (FloorMod(i, 3)) {
    case 0:
        return static_cast<float>(RealMod(c + 354.0, 360.0));
    case 1:
        return static_cast<float>(c);
    default:
        return static_cast<float>(RealMod(c + 6.0, 360.0));
    }
}

// Splits a seat into a strip of SKStartStarDeg degrees at each edge and a middle part. With a
// strip of 3, seat 1 (352.5 to 7.5) gives item 3 for 353, item 4 for 0 and item 5 for 5.
int AngleToSTItem(float Angle, float SKStartStarDeg)
{
    const double a = NormAngle(Angle);
    const int s = Sector(a, 22.5, 15.0, 24);
    const double e = Seat24ToAngle(s) + 7.5;
    // The lower edge is 15 degrees before e. Adding 345 wraps it for seat 1, whose lower edge is
    // 352.5 and not -7.5.
    const double b = RealMod(e + 345.0, 360.0);
    if (e - SKStartStarDeg <= a && a < e)
        return 3 * s + 2;
    if (b <= a && a < b + SKStartStarDeg)
        return 3 * s;
    return 3 * s + 1;
}

int DGToSeat(int DG)
{
    if (DG < 0)
        return -1;
    // Branches sit on the odd seats: 子 (1) on seat 1, 丑 (2) on seat 3. 亥 counts as 12, which gives
    // seat 23.
    return OneBaseMod(12, DG % 12) * 2 - 1;
}

int Seat24ToDG1(int Seat)
{
    if (Seat < 0 || Seat >= 24)
        return -1;
    return Seat24DG[Seat];
}

bool DgDashSeat(int d1, double Angle)
{
    return DgDash(d1, AngleToSeat12(Angle));
}

int AccFollowSeat8(int Seat8, int FollowSeat)
{
    return FollowSeat == 1 ? Seat8 / 3 : 0;
}

int AccFollowSeat24(int Seat24, int FollowSeat)
{
    // Rounds down to the first seat of a group of three, so seat 7 gives 6; AccFollowSeat8 returns
    // a group number instead.
    return FollowSeat == 1 ? Seat24 / 3 * 3 : 0;
}

int AccKillPos(int Bran)
{
    if (Bran < 0)
        return -1;
    // Branches four apart share a result: 子 (1), 辰 (5) and 申 (9) all give 2.
    return 3 - Bran % 4;
}

// ---- nine palaces ----

void Gon9ToSeat(int c, bool GoBack, std::span<int, 9> Seat)
{
    if (c < 0) {
        std::fill(Seat.begin(), Seat.end(), -1);
        return;
    }
    c %= 9;
    int grid[3][3] = {};
    for (int i = 0; i < 9; ++i) {
        // The start value c goes to entry 5 of the flight tables and the rest follow in order,
        // rising or, with GoBack, falling. Values stay in 0..8, so nine appears as 0.
        const int k = (i + 5) % 9;
        grid[GonX[k]][GonY[k]] = GoBack ? (c + 9 - i) % 9 : (c + i) % 9;
    }
    for (int i = 0; i < 9; ++i)
        Seat[i] = grid[PosX[i]][PosY[i]];
}

namespace {

// Pillar positions of a flight; 64-bit so that abs() of any int is defined.
void FlyEnds(int FG1, int FG2, qint64 &a, qint64 &c)
{
    a = std::llabs(static_cast<qint64>(FG1)) % 60;
    c = std::llabs(static_cast<qint64>(FG2)) % 60;
    // Makes the distance run forward through the cycle, within 0..59: from 50 to 10 it is 70 - 50
    // = 20.
    if (a > c)
        c += 60;
}

} // namespace

// The sign of FG2 chooses the direction and its magnitude the pillar. Pillar 0 has no negative
// form, so a reverse flight to it must be passed as -60. From 50 to 10 the index is (20 + 5) % 9 =
// 7.
int GonFly(int FG1, int FG2)
{
    qint64 a, c;
    FlyEnds(FG1, FG2, a, c);
    const int n = static_cast<int>((c - a + 5) % 9);
    return FG2 >= 0 ? PosToDivin[n] : PosToDivinR[n];
}

int GonFlyLap(int FG1, int FG2)
{
    qint64 a, c;
    FlyEnds(FG1, FG2, a, c);
    // Counts the full rounds of nine in the distance, 0 to 6; a distance of 20 gives 2.
    return static_cast<int>((c - a) / 9);
}

int AccYearGB_(int Year1)
{
    // The number falls by one each year: for 2024, 984 % 9 gives 3. The 64-bit subtraction cannot
    // overflow for any int year.
    return OneBaseMod(9, static_cast<int>((3008 - static_cast<qint64>(Year1)) % 9));
}

int AccMonthGB_(int DG1, int Month1)
{
    if (DG1 < 0)
        return -1;
    // Start value of month 1 by branch group; the number then falls by one each month. For branch
    // 1, month 2: (8 - 2 + 10) % 9 = 7.
    const int c = DG1 % 3 == 1 ? 8 : DG1 % 3 == 2 ? 5 : 2;
    return OneBaseMod(9, (c - Month1 % 9 + 10) % 9);
}

// ---- hours and years ----

int HourToBran(int Hour1)
{
    if (Hour1 < 0)
        return -1;
    // Hours 23 and 0 both give 1 (子), while 21 and 22 give 0 (亥). BranToHour returns the even
    // hour, so 23 does not survive a round trip.
    return ((Hour1 + 3) / 2) % 12;
}

int BranToHour(int Bran1)
{
    if (Bran1 < 0)
        return -1;
    return ((Bran1 + 11) % 12) * 2;
}

quint16 IndexToHour(int Index, int HourMode)
{
    if (Index < 0)
        return 0;
    if (HourMode == 0) {
        if (Index == 12)
            return 23;
        return Index < 12 ? static_cast<quint16>(Index * 2) : 0;
    }
    if (HourMode == 1)
        return static_cast<quint16>(((Index + 11) % 12) * 2);
    return 0;
}

quint16 HourToIndex(int Hour1, int HourMode)
{
    // Floored, so that a negative hour still names an entry of the list.
    const int h = FloorDiv(Hour1 + 1, 2);
    if (HourMode == 1)
        return static_cast<quint16>(FloorMod(h + 1, 12));
    // Must precede the remainder below: hour 23 makes h 12, which would fold to 0 and turn 夜子 into
    // 早子.
    if (Hour1 == 23)
        return 12;
    return static_cast<quint16>(FloorMod(h, 12));
}

void InitHourItem(QStringList &Item1, int HourMode, bool AddHourLabel, bool AddTimeLabel)
{
    Item1.clear();
    const QString &hourWord = DateLabelStr[3];
    if (HourMode == 0) {
        for (int i = 0; i < 13; ++i) {
            // The time label is added only together with the hour label; without the latter the
            // plain entry is stored.
            if (!AddHourLabel) {
                Item1.append(HourCBStr[i]);
                continue;
            }
            // two characters: 早子 and 夜子 stay, 丑 becomes 丑時
            QString t = QString(HourCBStr[i] + hourWord).left(2);
            if (AddTimeLabel)
                t += QStringLiteral(" (") + HourCBTimeStr[i] + u')';
            Item1.append(t);
        }
    } else if (HourMode == 1) {
        // 亥 first, so an entry's index is its branch number
        for (int i = 0; i < 12; ++i)
            Item1.append(AddHourLabel ? BranStr[i] + hourWord : BranStr[i]);
    }
}

QString ShowHourStr(int Hour1, int HourMode)
{
    if (HourMode == 0)
        return HourCBStr[HourToIndex(Hour1, 0)];
    if (HourMode == 1)
        return BranStr[HourToIndex(Hour1, 1)];
    return QString();
}

int AccYearOffset(int Year1, int Offset)
{
    if (Offset == 0)
        return Year1;
    const int y = Year1 + Offset;
    // Skips year 0: year 1 with offset -1 sums to 0 and becomes -1. AccYearUnOffset undoes this,
    // as -1 + 1 - (-1) = 1.
    return y <= 0 ? y - 1 : y;
}

int AccYearUnOffset(int Year1, int Offset)
{
    if (Offset == 0)
        return Year1;
    return (Year1 < 0 ? Year1 + 1 : Year1) - Offset;
}

// ---- almanac direction tests ----

bool AccLTDC_YearFG(int YearFG, double Angle)
{
    // Seats run 0..7, so the entry 8 matches no angle; pillar 8 is therefore false everywhere. The
    // same holds for the 8 entries in the tables below.
    static constexpr std::array<int, 9> t = {7, 6, 1, 4, 0, 5, 2, 3, 8};
    if (YearFG < 0)
        return false;
    return AngleToSeat8(Angle) == t[OneBaseMod(60, YearFG % 60) % 9];
}

bool AccLTDC_YearTG(int YearTG, double Angle)
{
    static constexpr std::array<int, 10> t = {2, 5, 0, 4, 1, 6, 7, 7, 8, 3};
    if (YearTG < 0)
        return false;
    return AngleToSeat8(Angle) == t[YearTG % 10];
}

bool AccLTDC_YearDG(int YearDG, double Angle)
{
    if (YearDG < 0)
        return false;
    static constexpr std::array<int, 4> seat8 = {0, 6, 4, 2};
    static constexpr std::array<int, 4> seat24 = {22, 16, 10, 4};
    const int k = YearDG % 4;
    const int s24 = AngleToSeat24(Angle);
    // The two 15-degree seats adjoin the 45-degree one, making one arc of 75 degrees. For k = 0 it
    // runs from 307.5 through north to 22.5.
    return AngleToSeat8(Angle) == seat8[k] || s24 == seat24[k] || s24 == seat24[k] + 1;
}

bool AccLTDC_Month(int YearDG, int MonthDG, double Angle)
{
    static constexpr std::array<int, 12> t = {0, 4, 1, 6, 7, -1, -1, -1, 8, 3, 2, 5};
    if (YearDG < 0 || MonthDG < 0)
        return false;
    // Only the distance from month branch to year branch counts, and 12 keeps it from going
    // negative. Distances 5 to 8 match no seat.
    return AngleToSeat8(Angle) == t[(YearDG % 12 + 12 - MonthDG % 12) % 12];
}

bool AccLTDC_Day(int DayDG, int Day)
{
    static constexpr std::array<std::array<int, 2>, 12> pairs = {{
        {2, 9}, {4, 0}, {6, 1}, {8, 4}, {12, 8}, {16, 5},
        {18, 11}, {20, 2}, {22, 6}, {24, 3}, {26, 7}, {28, 10},
    }};
    for (const auto &p : pairs) {
        // Neither argument is reduced, so 亥 must arrive as 0 and not 12 to match day 4.
        if (p[0] == Day && p[1] == DayDG)
            return true;
    }
    return false;
}

bool AccLTDC_DayFG(int DayFG, double Angle)
{
    static constexpr std::array<int, 9> t = {3, 2, 5, 0, 4, 1, 6, 7, 8};
    if (DayFG < 0)
        return false;
    return AngleToSeat8(Angle) == t[OneBaseMod(60, DayFG % 60) % 9];
}

bool AccLTDC_Hour(int DayTG, int HourDG)
{
    static constexpr QStringView digits = u"1147:";
    if (DayTG < 0)
        return false;
    return HourDG == CountVal(SeatRaw(digits), DayTG % 5);
}

bool AccLWJG(int FG1, int FG2)
{
    if (FG1 < 0 || FG2 < 0)
        return false;
    const QString n1 = SeatRaw(GuiData[0]);
    const QString n2 = SeatRaw(GuiData[3]);
    auto noble = [&](int stem, int bran) {
        return bran == CountVal(n1, stem) || bran == CountVal(n2, stem);
    };
    // The relation must hold both ways: each pillar's branch has to be a noble branch of the other
    // pillar's stem.
    return noble(FG2 % 10, FG1 % 12) && noble(FG1 % 10, FG2 % 12);
}

// ---- hexagrams ----

int AccDivinGon(int Divin1)
{
    // 64 is the centre entry (中五), whose palace is the centre
    if (Divin1 < 0 || Divin1 > 64)
        return -1;
    return DivinChg[Divin1 / 8];
}

int AccDivinChg(int Divin1, int c)
{
    if (Divin1 < 0 || Divin1 >= 64)
        return -1;
    auto l = HexLines(Divin1);
    // Lines are stored top first while c counts from 0 at the bottom, so c = 0 flips index 5.
    // Other values of c wrap around by six.
    l[FloorMod(5 - c, 6)] ^= 1;
    return HexFromLines(l);
}

int AccDivinTrans(int Divin1, int Trans1)
{
    if (Divin1 < 0 || Divin1 >= 64)
        return -1;
    const auto l = HexLines(Divin1);
    std::array<int, 6> t = l;
    switch (Trans1) {
    case 0:
        for (int &v : t)
            v ^= 1;
        break;
    case 1:
        for (int k = 0; k < 6; ++k)
            t[k] = l[5 - k];
        break;
    case 2:
        // upper from lines 3..5 and lower from lines 2..4, counted from the bottom
        t = {l[1], l[2], l[3], l[2], l[3], l[4]};
        break;
    default:
        return Divin1;
    }
    return HexFromLines(t);
}

// Splits d into decimal digits, units first: 123 gives 3, 2, 1, 0, 0, 0. Digits above the sixth
// are dropped.
std::array<int, 6> IntToDivin6(int d)
{
    std::array<int, 6> r{};
    int p = 1;
    for (int k = 0; k < 6; ++k) {
        r[k] = (d / p) % 10;
        p *= 10;
    }
    return r;
}
