// The round house chart's Qi Men view: the shown chart's gods, plates, doors,
// stars and palace numbers laid on the eight directions, and its centre.
#include "charts/MpHouseO.h"

#include "calendar/Date.h"
#include "charts/MpShow.h"
#include "charts/MpShowCMDJ.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "rules/FateConsts.h"
#include "engines/cmdj/FateCMDJ.h"
#include "engines/cmdj/FateCMDJOp.h"
#include "engines/cmdj/FateCMDJRec.h"
#include "foundation/Consts.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "foundation/VadFormat.h"
#include "foundation/VadMath.h"
#include "ui/Canvas.h"
#include "ui/Graphics.h"

namespace {

constexpr TAlphaColor cmBlue = 0xFF0000FF;
constexpr TAlphaColor cmRed = 0xFFFF0000;

// The branches of each direction N .. NW for the twelve gods of a day chart.
constexpr std::array<std::array<int, 2>, 8> cmDirBranches{
    {{1, -1}, {2, 3}, {4, -1}, {5, 6}, {7, -1}, {8, 9}, {10, -1}, {11, 0}}};
// Colours of the eight directions N, NE, E, SE, S, SW, W, NW.
constexpr std::array<TAlphaColor, 8> cmDirColors{0xFF0000FF, 0xFF808080, 0xFF008000, 0xFF808080,
                                               0xFFFF0000, 0xFF808080, 0xFFD2691E, 0xFF808080};

QString cmFirstChar(const QString &S)
{
    return S.left(1);
}

QString cmColourText(TAlphaColor C)
{
    return AlphaColorToString(C);
}

// Blue or red as DoorColorSet picks it.
QString cmDoorColour(TDidIriz &D, int ColorType, int GoodBad, int Five)
{
    // DoorColorSet is offered blue and red as its two candidates, and whatever it returns that is
    // not blue is written as red, so the rings only ever get one of these two texts.
    return cmColourText(DoorColorSet(D, ColorType, GoodBad, Five, cmBlue, cmRed) == cmBlue ? cmBlue : cmRed);
}

} // namespace

// Builds the rings one after another, each from eight texts and eight colours in the order N, NE,
// E, SE, S, SW, W, NW. Every list must therefore receive exactly one entry per direction, even
// where there is nothing to show.
void TVadMpHouseO::viewCMDJ()
{
    // The base layer comes before the engine check, so without a Qi Men engine the view still has
    // its base and its centre callback. DoCenterDrawCMDJ repeats the check for itself and then
    // draws nothing.
    initBaseLayer(false, 70, [this](QObject *S, Canvas &C, const QRectF &R) { DoCenterDrawCMDJ(S, C, R); }, 180);
    if (!DidIriz_->VadCMDJ)
        return;
    TDidIriz &D = *DidIriz_;
    const TVadCMDJ &E = *D.VadCMDJ;
    const TVadCMDJOp &O = *E.VadCMDJOp;
    // T and t are the same chart type number: the int goes to the engine's methods, the size_t
    // indexes its tables.
    const int T = int(E.VadMpCMDJType);
    const size_t t = size_t(T);
    const bool day = E.IsDay();
    // Innings below 10 count as yang and those from 10 up as yin, so 3 is yang and 13 is not. The
    // centre drawing uses the same limit.
    const bool yang = E.Inning[t] < 10;
    // Turns a direction 0 to 7 of the ring into the index of the nine-palace tables. Tables such
    // as TP, DP, Gon9 and CMDJStar9 must go through it, while GodAtPos and DoorAtPos take the
    // direction itself.
    const auto palace = [](int i) { return size_t(Seat8ToPos8[size_t(i)]); };
    // A plate stem, shown as 甲 where it hides under the chief.
    const auto stem = [&](const std::array<int, 9> &Plate, int i) {
        const size_t p = palace(i);
        const int s = Plate[p];
        // The replacement applies only in FuTuMode 1 and never in palace 5; in other modes the
        // plate stem is shown as it stands.
        if (O.FuTuMode == 1 && s == E.FuTu[t] && p != 5)
            return StemStr[1];
        return StemStr[s];
    };
    const QString head = QStringLiteral(",-22.5");
    const int C = int(TShowPosition::Center), RC = int(TShowPosition::RightCenter),
              LC = int(TShowPosition::LeftCenter);

    // 1. Gods.
    QStringList god, godCol;
    for (int i = 0; i < 8; ++i) {
        if (day) {
            QStringList names;
            // Twelve gods share eight slots: N takes only branch 1, NE takes 2 and 3, and so on
            // round to NW with 11 and 0. The -1 marks an unused second place.
            for (int b : cmDirBranches[size_t(i)])
                if (b >= 0)
                    names << CMDJGod12Str[E.God12[size_t(b)]];
            god << names.join(u' ');
            godCol << cmColourText(0xFF8B0000);
            continue;
        }
        // A negative g means no god here. It still adds an empty text, which keeps the later gods
        // on their own directions.
        const int g = E.GodAtPos(T, i);
        godCol << cmDoorColour(D, O.God8Color, OptAt(God8Good, g),
                             E.IsDGCM() ? OptAt(God81Five, g) : OptAt(God8Five, g));
        // ShowGod8 2 picks the second name table throughout, 1 picks it for yin innings only, and
        // other values keep the first table.
        const bool alt = O.ShowGod8 == 2 || (O.ShowGod8 == 1 && !yang);
        god << (g < 0 ? QString() : alt ? CMDJGod81Str[g] : CMDJGod8Str[g]);
    }
    TCustomCompassLayer *L = ring(nullptr, 40, day ? 15 : 35, QStringLiteral("God8") + head, god, godCol, RC, false,
                                  -7, 5);
    markMain(L);

    // 2. Heaven plate.
    QStringList tp;
    for (int i = 0; i < 8; ++i)
        tp << stem(E.TP[t], i);
    markMain(ring(nullptr, 0, 35, QStringLiteral("TP") + head, tp, QStringList(8, cmColourText(0xFF800080)), LC, false,
                  -7, 5));

    // 3. Doors.
    QStringList door, doorCol;
    for (int i = 0; i < 8; ++i) {
        // As with the gods, a negative door becomes an empty entry so that the ring keeps its
        // eight places.
        const int d = E.DoorAtPos(T, i);
        door << (d < 0 ? QString() : CMDJDoorStr[d]);
        doorCol << cmDoorColour(D, O.DoorColor, OptAt(DoorGood, d), OptAt(DoorFive, d));
    }
    markMain(ring(nullptr, 70, 50, QStringLiteral("Door") + head, door, doorCol, C, false, -10, 5));

    // 4, 5. Palace numbers and directions.
    QStringList gb, pos, posCol;
    for (int i = 0; i < 8; ++i) {
        gb << cmFirstChar(GBStr[E.Gon9[t][palace(i)]]);
        pos << Seat8PosStr[i];
        posCol << cmColourText(cmDirColors[size_t(i)]);
    }
    focus(ring(nullptr, 0, 30, QStringLiteral("GB") + head, gb, QStringList(8, cmColourText(0xFFFF8C00)), LC, true,
               -FixVertSize(30), 1));
    focus(ring(nullptr, 0, 30, QStringLiteral("Pos8") + head, pos, posCol, RC, true, -FixVertSize(30), 1));

    // 6. Stars.
    QStringList star, starCol;
    for (int i = 0; i < 8; ++i) {
        const int s = E.CMDJStar9[t][palace(i)];
        // A day chart takes its star names from another table, but the colour lookups use the same
        // star number in both cases.
        star << (day ? CMDJDayStar9Str[s] : CMDJStar9Str[s]);
        starCol << cmDoorColour(D, O.CMDJStar9Color, OptAt(CMDJStar9Good, s), OptAt(CMDJStar9Five, s));
    }
    markMain(ring(nullptr, 40, 35, QStringLiteral("Star9") + head, star, starCol, C, false, -7, 5));

    // 7. Earth plate.
    QStringList dp;
    // The earth plate goes through the same stem rule as the heaven plate, so a hidden chief is
    // replaced on both rings.
    for (int i = 0; i < 8; ++i)
        dp << stem(E.DP[t], i);
    markMain(ring(nullptr, 0, 35, QStringLiteral("DP") + head, dp, QStringList(8, cmColourText(0xFF800080)), LC, false,
                  -7, 5));

    // 8. Trigrams.
    const QString tri = VadLang ? VadLang->ConvertC2C(QStringLiteral("坎,艮,震,巽,離,坤,兌,乾"), false)
                                : QStringLiteral("坎,艮,震,巽,離,坤,兌,乾");
    // Splitting relies on the commas surviving the language conversion; the eight signs then stand
    // in the same N to NW order as the other rings.
    focus(ring(nullptr, 0, 35, QStringLiteral("八卦") + head, tri.split(u','), QStringList(8, cmColourText(0xFFA0522D)),
               RC, false, -7, 5));

    // 9.
    AddSampleDegree(TShowIO::ShowOut, true, 32);
}

void TVadMpHouseO::DoCenterDrawCMDJ(QObject *, Canvas &Canvas1, const QRectF &ARect)
{
    if (!DidIriz_ || !DidIriz_->VadCMDJ)
        return;
    const TVadCMDJ &E = *DidIriz_->VadCMDJ;
    const size_t t = size_t(E.VadMpCMDJType);
    // The cell margin is 5 percent of the shorter side, so a centre of 200 by 100 gets a margin of
    // 5.
    const TTextGrid g = TTextGrid::Create(ARect, 1, 4, float(0.05 * std::min(ARect.width(), ARect.height())));
    if (E.MyCMDJ->CMDJDate) {
        Canvas1.Fill.Color = 0xFF808080;
        g.DrawText(Canvas1, 0, 0, 1, 1,
                   DidIriz_->SysOp->ShowDateYMD1(E.MyCMDJ->CMDJDate->InputDateTime(), false, false), -1);
    }
    Canvas1.Fill.Color = CMDJTypeColor[t];
    g.DrawText(Canvas1, 0, 1, 1, 1, ProgCMDJMpStr[int(t)], -0.9f);
    const int inning = E.Inning[t];
    const bool yang = inning < 10;
    // Two flags make the text index: 1 for yang and 2 for an inning set by the user. A yang inning
    // the user set gives 3, a computed yin one gives 0.
    const int k = (yang ? 1 : 0) + (E.MyCMDJ->UserInning[t] >= 0 ? 2 : 0);
    Canvas1.Fill.Color = yang ? 0xFF0000FF : 0xFF8B0000;
    // The tens only carry yin or yang and are dropped first, so 13 shows entry 3. The second
    // modulo sends 9 and 19 to entry 0.
    g.DrawText(Canvas1, 0, 2.1f, 1, 1,
               VadFormat(MpCMDJMiscStr[k], {cmFirstChar(GBStr[FloorMod(FloorMod(inning, 10), 9)])}), -0.9f);
    Canvas1.Fill.Color = 0xFFFF8C00;
    g.DrawText(Canvas1, 0, 3.2f, 1, 1, cmFirstChar(GBStr[E.Gon9[t][5]]), -0.9f);
}
