#include "charts/MpShowGold.h"

#include "calendar/Date.h"
#include "charts/MpShow.h"
#include "charts/MpShowBgBlocks.h"
#include "core/Soft.h"
#include "engines/base/FateConsts.h"
#include "engines/fate/FateFate.h"
#include "engines/gold/FateGold.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include "foundation/VadMath.h"
#include "ui/Canvas.h"
#include "ui/Graphics.h"

namespace {

constexpr TAlphaColor gdDarkGreen = 0xFF006400, gdDarkOrange = 0xFFFF8C00, gdDarkRed = 0xFF8B0000;

void gdsilverLines(Canvas &C)
{
    C.Stroke.Color = MpColor::Silver;
    C.Stroke.Thickness = RetinaScale;
}

} // namespace

void MpShowGold(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1)
{
    const TVadGold &E = *DidIriz_.VadGold;
    const bool IsV = Rect1.width() < Rect1.height();
    const TTextGrid g = TTextGrid::Create(Rect1, IsV ? 6 : 9, 4);
    Canvas &C = Canvas1;
    const float sc = 0.9f;
    // A text in one cell (vertical) or over w columns (horizontal).
    auto put = [&](float x, int y, float w, const QString &Str, TAlphaColor Color) {
        C.Fill.Color = Color;
        if (IsV)
            g.DrawTextV(C, x, y, 1, 1, Str, sc);
        else
            g.DrawText(C, x, y, w, 1, Str, sc);
    };
    for (int k = 0; k < 4; ++k)
        put(0, 3 - k, 2, Gold4Str[k], MpColor::Black);
    const float pc = IsV ? 1 : 2;
    put(pc, 0, 2, StemStr[E.GoldP4[3].TG], MpColor::Brown);
    put(pc, 1, 2, StemStr[E.GoldP4[2].TG] + BranStr[E.GoldP4[2].DG], MpColor::Brown);
    put(pc, 2, 2, StemStr[E.GoldP4[1].TG] + BranStr[E.GoldP4[1].DG], MpColor::Brown);
    put(pc, 3, 2, BranStr[E.GoldP4[0].DG], MpColor::Purple);
    const float nc = IsV ? 2 : 4;
    put(nc, 1, 2, SixzGodStr[E.GuiGod], MpColor::Blue);
    put(nc, 2, 2, GoldGodStr[E.GoldP4[1].DG], MpColor::Blue);
    const int c = IsV ? 3 : 6;
    C.Fill.Color = MpColor::Red;
    if (E.UseMas >= 0 && E.UseMas <= 3)
        g.DrawText(C, c, 3 - E.UseMas, 1, 1, SUSStr[0], sc);
    for (int k = 0; k < 4; ++k) {
        const int f = E.GoldFive[k];
        C.Fill.Color = gdDarkGreen;
        g.DrawText(C, c + 1, 3 - k, 1, 1, FiveStr[f], sc);
        C.Fill.Color = MpColor::Purple;
        g.DrawText(C, c + 2, 3 - k, 1, 1, WonStr[OptAt(E.FiveWon, f, -1)], sc);
    }
    gdsilverLines(C);
    if (IsV) {
        for (int x = 1; x <= 5; ++x)
            g.DrawLine(C, x, 0, x, 4);
    } else {
        for (int x : {2, 4, 6, 7, 8})
            g.DrawLine(C, x, 0, x, 4);
    }
    for (int y = 1; y <= 3; ++y)
        g.DrawLine(C, 0, y, g.X, y);
    g.DrawBorder(C, 1.5f, 0);
}

void MpShowGoldSS(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, bool ShowTitle)
{
    const TVadGold &E = *DidIriz_.VadGold;
    const TTextGrid g = TTextGrid::Create(Rect1, 10, 4);
    Canvas &C = Canvas1;
    const int first = ShowTitle ? 1 : 0;
    for (int k = 0; k < 4; ++k) {
        const int y = 3 - k;
        if (ShowTitle) {
            C.Fill.Color = MpColor::Black;
            g.DrawTextV(C, 0, y, 1, 1, Gold4Str[k], 0.9f);
        }
        int x = first;
        for (int code : E.GoldSS[k]) {
            if (x >= g.X)
                break; // the rest would run past the block's edge
            C.Fill.Color = OptAt(GoldSSGB, code, quint8(0)) == 1 ? MpColor::Red : MpColor::Blue;
            g.DrawTextV(C, x++, y, 1, 1, GoldSSStr[code], 0.9f);
        }
    }
    gdsilverLines(C);
    if (ShowTitle)
        g.DrawLine(C, 1, 0, 1, 4);
    for (int y = 1; y <= 3; ++y)
        g.DrawLine(C, 0, y, 10, y);
    g.DrawBorder(C, 1.5f, 0);
}

void MpShowGoldMisc(TDidIriz &DidIriz_, bool BirHide, Canvas &Canvas1, const QRectF &Rect1)
{
    const TVadGold &E = *DidIriz_.VadGold;
    const TMyGold &My = *E.MyGold;
    const TTextGrid g = TTextGrid::Create(Rect1, 3, 11);
    Canvas &C = Canvas1;
    auto text = [&](float x, float y, float h, const QString &Str, TAlphaColor Color) {
        C.Fill.Color = Color;
        g.DrawTextV(C, x, y, 1, h, Str, 0.9f);
    };
    text(0, 0, 2, MpSixzMiscStr[1], MpColor::Black);
    text(1, 0, 2, MpSixzMiscStr[0], MpColor::Black);
    text(2, 0, 2, MpSixzMiscStr[2], MpColor::Black);
    text(0, 2, 2, BgSpaceDiePair(E.HourSpaceDie), gdDarkOrange);
    text(1, 2, 2, BgSpaceDiePair(E.DaySpaceDie), MpColor::Green);
    if (My.HourType != 0)
        text(2, 2, 2, MpMiscStr[22], gdDarkRed);
    else
        text(2, 2, 2, MpMiscStr[21], MpColor::Blue);
    text(0, 4, 2, MpSixzMiscStr[13], MpColor::Black);
    text(1, 4, 2, MpSixzMiscStr[12], MpColor::Black);
    text(2, 4, 2, MpSixzMiscStr[3], MpColor::Black);
    if (BirHide) {
        const QString h = Translate(QStringLiteral("BirHide1"));
        text(0, 6, 4, h, MpColor::WhiteSmoke);
        text(1, 6, 4, h, MpColor::WhiteSmoke);
    } else {
        if (My.UserFlowYearDG >= 0) {
            text(0, 6, 2, BranStr[My.UserFlowYearDG] + DateLabelStr[0], gdDarkOrange);
        } else if (!My.UserGold) {
            text(0, 6, 2, FGText(E.FlowPP), gdDarkOrange);
            text(0, 8, 1, QString::number(E.Age), MpColor::Red);
            text(0, 9, 1, AgeStr[1], MpColor::Black);
        }
        text(1, 6, 2, FGText(DidIriz_.VadFate->MyData->FateDate->P4[0]), MpColor::DarkBlue);
    }
    QString gen;
    const int jh = E.GoldMonthGenJH;
    if (jh == -2)
        gen = MpSixzMiscStr[7];
    else if (jh == -3)
        gen = MpSixzMiscStr[8];
    else if (jh >= 0)
        gen = JHStr[jh] + MpSixzMiscStr[4];
    gen += BranStr[E.GoldMonthGen] + MpSixzMiscStr[5];
    text(2, 6, float(gen.size()), gen, MpColor::Blue);
    gdsilverLines(C);
    g.DrawLine(C, 1, 0, 1, 11);
    g.DrawLine(C, 2, 0, 2, 11);
    for (int y : {2, 4, 6})
        g.DrawLine(C, 0, y, 3, y);
    g.DrawBorder(C, 1.5f, 0);
}
