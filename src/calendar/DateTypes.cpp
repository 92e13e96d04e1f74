/*
 * Holds the aspect angles and default orbs that the chart computation reads, and keeps a date's
 * calendar options through defaults, copying and XML. A TDateOp starts from Init, may be
 * overwritten by Assign or LoadFromXML, and is written by SaveToXML. Saving and loading share one
 * list of names, so its order ties together the parallel arrays of both methods.
 */
#include "calendar/DateTypes.h"

#include "foundation/XML.h"

const std::array<int, 10> AspectDeg = {-1, 0, 30, 45, 60, 90, 120, 135, 150, 180};
// Each entry is 360 minus its partner in AspectDeg, for longitudes that differ by more than 180:
// 10 and 280 are 270 apart, which matches entry 5, the square.
const std::array<int, 10> AspectDeg1 = {-1, 360, 330, 315, 300, 270, 240, 225, 210, 180};
// Unlike the two angle tables this one has no leading entry for no aspect, so it is indexed by the
// aspect itself.
const std::array<int, 9> EpsilonDegDef = {8, 2, 2, 4, 8, 8, 2, 2, 8};
const std::array<quint8, 12> SignStarMas = {4, 3, 2, 1, 0, 2, 3, 9, 5, 6, 7, 8};

namespace date_types {

// Orb of each planet slot, the same for all nine aspects: one chart, two charts.
constexpr float kSlotOrb[20][2] = {
    {10, 3}, {8, 3}, {7, 2.5f}, {7, 2.5f}, {7, 2.5f}, {6, 3}, {6, 3},
    {3, 2.5f}, {3, 2.5f}, {3, 2.5f}, {3, 2}, {5, 2.5f}, {5, 2.5f}, {3, 2},
    {2, 1}, {3, 2}, {7, 3}, {5, 3}, {5, 3}, {7, 3},
};

// Turns the slot-first rows into [chart kind][slot][aspect] and repeats each orb for the nine
// aspects: slot 0 gets 10 throughout table 0 and 3 throughout table 1.
constexpr TEpsilonDeg1 makeEpsilonDegDef1()
{
    TEpsilonDeg1 t{};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 20; ++j)
            for (int k = 0; k < 9; ++k)
                t[i][j][k] = kSlotOrb[j][i];
    return t;
}

// The order must match the values in SaveToXML and the fields, limits and defaults in LoadFromXML.
// The names are stored in files, so a renamed option is no longer found in older ones.
const char *const kOpNames[12] = {
    "YearChangeMode", "Bir12ChangeMode", "HourMode", "MainGonMode", "BodyGonMode", "MonthGenMode",
    "MonthStar28Mode", "SHMonth", "SKDivinJHMode", "GBDayMode", "GBHourMode", "UseTrueSunTime",
};

QString epsilonName(int i) { return QStringLiteral("EpsilonDeg%1").arg(i); }

// The indices are joined without a separator: 0, 12, 3 gives EpsilonDeg0123. This stays unique
// because the first and last index have one digit each.
QString epsilonName(int i, int j, int k)
{
    return QStringLiteral("EpsilonDeg%1%2%3").arg(i).arg(j).arg(k);
}

} // namespace date_types

const TEpsilonDeg1 EpsilonDegDef1 = date_types::makeEpsilonDegDef1();

TDateOp::TDateOp()
{
    Init();
}

// The member initialisers leave both orb tables at zero, so this call is what gives a new object
// usable orbs. The mode values here must agree with kDefault in LoadFromXML.
void TDateOp::Init()
{
    FYearChangeMode = 1;
    FBir12ChangeMode = 1;
    FHourMode = 0;
    FMainGonMode = 0;
    FBodyGonMode = 0;
    FMonthGenMode = 0;
    FMonthStar28Mode = 0;
    FSHMonth = 1;
    FSKDivinJHMode = 0;
    FGBDayMode = 0;
    FGBHourMode = 0;
    FUseTrueSunTime = 1;
    for (int i = 0; i < 9; ++i)
        EpsilonDeg[i] = EpsilonDegDef[i];
    EpsilonDeg1 = EpsilonDegDef1;
}

// A new option has to be added here as well, since Assign copies everything but HourMode through
// this method.
void TDateOp::AssignNoHourMode(const TDateOp &Source)
{
    if (&Source == this)
        return;
    FYearChangeMode = Source.FYearChangeMode;
    FBir12ChangeMode = Source.FBir12ChangeMode;
    FMainGonMode = Source.FMainGonMode;
    FBodyGonMode = Source.FBodyGonMode;
    FMonthGenMode = Source.FMonthGenMode;
    FMonthStar28Mode = Source.FMonthStar28Mode;
    FSHMonth = Source.FSHMonth;
    FSKDivinJHMode = Source.FSKDivinJHMode;
    FGBDayMode = Source.FGBDayMode;
    FGBHourMode = Source.FGBHourMode;
    FUseTrueSunTime = Source.FUseTrueSunTime;
    EpsilonDeg = Source.EpsilonDeg;
    EpsilonDeg1 = Source.EpsilonDeg1;
}

void TDateOp::Assign(const TDateOp &Source)
{
    AssignNoHourMode(Source);
    FHourMode = Source.FHourMode;
}

void TDateOp::SaveToXML(TVadXMLItem *XMLItem1) const
{
    using namespace date_types;
    if (!XMLItem1)
        return;
    TVadXMLItem *op = XMLOpClassAdd(XMLItem1, QStringLiteral("TVadDateOp"));
    const quint16 values[12] = {FYearChangeMode, FBir12ChangeMode, FHourMode, FMainGonMode,
                                FBodyGonMode, FMonthGenMode, FMonthStar28Mode, FSHMonth,
                                FSKDivinJHMode, FGBDayMode, FGBHourMode, FUseTrueSunTime};
    for (int i = 0; i < 12; ++i)
        XMLOpWriteInt(op, QString::fromLatin1(kOpNames[i]), values[i]);
    for (int i = 0; i < 9; ++i)
        XMLOpWriteFloat(op, epsilonName(i), EpsilonDeg[i]);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 20; ++j)
            for (int k = 0; k < 9; ++k)
                XMLOpWriteFloat(op, epsilonName(i, j, k), EpsilonDeg1[i][j][k]);
}

void TDateOp::LoadFromXML(const TVadXMLItem *XMLItem1)
{
    using namespace date_types;
    // With no element to read, the object keeps its present options rather than going back to the
    // defaults.
    if (!XMLItem1 || !XMLItem1->HasChildren())
        return;
    const TVadXMLItem *op = XMLOpClassFind(XMLItem1, QStringLiteral("TVadDateOp"));
    if (!op || !op->HasChildren())
        return;
    quint16 *fields[12] = {&FYearChangeMode, &FBir12ChangeMode, &FHourMode, &FMainGonMode,
                           &FBodyGonMode, &FMonthGenMode, &FMonthStar28Mode, &FSHMonth,
                           &FSKDivinJHMode, &FGBDayMode, &FGBHourMode, &FUseTrueSunTime};
    // Largest value and default of each mode; a value out of range from a file
    // takes the default, since the computations index tables with them.
    constexpr int kMax[12] = {2, 2, 1, 1, 1, 3, 1, 2, 1, 4, 2, 1};
    constexpr quint16 kDefault[12] = {1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 12; ++i) {
        int v = *fields[i];
        // The range is checked while the value is still an int, because narrowing first would turn
        // 65537 into a valid 1. An HourMode of 5 exceeds its limit of 1 and becomes 0.
        if (XMLOpReadInt(op, QString::fromLatin1(kOpNames[i]), v))
            *fields[i] = v >= 0 && v <= kMax[i] ? quint16(v) : kDefault[i];
    }
    for (int i = 0; i < 9; ++i)
        XMLOpReadFloat(op, epsilonName(i), EpsilonDeg[i]);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 20; ++j)
            for (int k = 0; k < 9; ++k) {
                // The reader fills a double, but this table stores floats, so the value passes
                // through a local that is written back only when the read succeeds.
                double v = EpsilonDeg1[i][j][k];
                if (XMLOpReadFloat(op, epsilonName(i, j, k), v))
                    EpsilonDeg1[i][j][k] = float(v);
            }
}
