/*
 * Draws the date headers, pillar strips and short messages that charts place in a given rectangle,
 * and picks the colours for stems and branches. Each function lays a text grid over its rectangle
 * and writes into numbered cells. MpShowDateBase does the common date rows; MpShowDate,
 * MpShowDateBir and MpShowDateBgDivin call it and fill the cells it leaves free, so their column
 * and row counts have to agree with it. Fill colour, stroke and font style live on the shared
 * canvas and carry over from one text to the next unless they are set again.
 */
#include "charts/MpShow.h"

#include "calendar/Date.h"
#include "calendar/TimeZone.h"
#include "calendar/TimeZoneDic.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "rules/FateFunc.h"
#include "engines/divin/FateBgDivin.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FuncMath.h"
#include "foundation/FuncNum.h"
#include "foundation/Lang.h"
#include "ui/Canvas.h"
#include "ui/Graphics.h"

#include <QtGui/QImage>
#include <algorithm>

namespace {

using namespace MpColor;


// Pads to two digits, so 5 becomes 05 and 12 stays 12.
QString two(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// "hh:mm", or "hh" on the full hour.
QString hourMinute(const TVadDate &D)
{
    return D.Minute() == 0 ? two(D.Hour()) : two(D.Hour()) + u':' + two(D.Minute());
}

TAlphaColor sexColor(const TMyData &My)
{
    return My.Sex == 1 ? Blue : Red;
}

QString anonymousText()
{
    return Translate(QStringLiteral("BirHide1"));
}

} // namespace

QString FGText(const TPillar &P)
{
    return StemStr[P.TG()] + BranStr[P.DG()];
}

// IY1 is an argument because callers show different values: the header of the birth date passes
// F.IY, the one in MpShowDateMyGv passes F.GvIY. IYMode 1 puts the day label in front.
QString MpSexText(TDidIriz &DidIriz_, int IY1)
{
    const TVadFate &F = *DidIriz_.VadFate;
    QString s = F.VadFateOp->IYMode == 1 ? DateLabelStr[2] : QString();
    return s + IYStr[IY1] + SexStr[F.MyData->Sex];
}

const QImage &MpMark(TDidIriz &DidIriz_)
{
    return DidIriz_.ShowMark(false);
}

void ShowMarkPicture(Canvas &Canvas1, const QRectF &Rect1, const QImage &Mark)
{
    // A missing or empty mark draws nothing, and the ratio below is never taken from a zero side.
    if (Mark.isNull() || Mark.width() <= 0 || Mark.height() <= 0)
        return;
    QRectF r = RectStretchRatio(Mark.width(), Mark.height(), Rect1);
    // Leaves 6 percent free on each side, so a fitted picture 100 wide is drawn 88 wide.
    const double dx = r.width() * 0.06, dy = r.height() * 0.06;
    r.adjust(dx, dy, -dx, -dy);
    Canvas1.DrawBitmap(Mark, QRectF(Mark.rect()), r, 1);
}

// Row 0 is the heading, row 1 the lunar date, row 2 the civil date, and row 3 appears only for the
// stars or the time zone. ShowMinute writes in column 16, so it needs a GridX of at least 17.
void MpShowDateBase(TDidIriz &DidIriz_, bool BirHide, Canvas &Canvas1, const QRectF &Rect1, const TVadDate &VadDate1,
                    bool ShowGB, bool ShowTimeZone, bool HourGood, int GridX, bool ShowMinute, bool ShowBorder)
{
    const TSysOp &Op = *DidIriz_.SysOp;
    const bool converted = VadDate1.UseDateType() != TUseDateType::Input;
    const int GridY = (ShowGB || (ShowTimeZone && converted)) ? 4 : 3;
    Canvas1.Font.Style = {};
    // Hidden birth data shows one line only and returns before any date is written. The last two
    // columns stay free, which is where MpShowDateBir puts the mark in its 16 columns.
    if (BirHide) {
        const TTextGrid g = TTextGrid::Create(Rect1, GridX, 1);
        Canvas1.Fill.Color = WhiteSmoke;
        g.DrawText(Canvas1, 0, 0, GridX - 2, 1, anonymousText(), -1);
        return;
    }
    const TTextGrid g = TTextGrid::Create(Rect1, GridX, GridY);
    Canvas1.Fill.Color = Black;
    float L = 0;
    const int rows = ShowGB ? 3 : 2;
    for (int i = 0; i <= 3; ++i)
        for (int j = 1; j <= rows; ++j) {
            // Without a separate minute column the civil hour cell can hold a text like 09:05, so
            // the hour label after it is left out.
            if (i == 3 && j == 2 && !ShowMinute)
                continue;
            Canvas1.Fill.Color = Black;
            // L keeps what DrawText returned for the last label. The lunar texts hand it back
            // negated as their last argument.
            L = g.DrawText(Canvas1, DateLabelX[i], j, 1, 1, DateLabelStr[i], 0.9f);
        }
    Canvas1.Fill.Color = Black;
    g.DrawText(Canvas1, 0, 0, 2, 1, Op.DateTypeCLShowStr[1], 0.9f);
    g.DrawText(Canvas1, 0, 1, 2, 1, Op.ShowDateType(VadDate1.Year(), 0), 0.9f);
    g.DrawText(Canvas1, 0, 2, 2, 1, Op.ShowDateType(VadDate1.Year(), 1), 0.9f);
    g.DrawText(Canvas1, 4, 0, 1, 1, DateLabelStr[0], 0.9f);
    Canvas1.Fill.Color = Red;
    g.DrawText(Canvas1, 2, 0, 2, 1, QString::number(VadDate1.Year()), 0.9f);
    Canvas1.Fill.Color = Green;
    g.DrawText(Canvas1, 5, 0, 2, 1, MpBgMiscStr[0] + Bir12Str[VadDate1.Bir12], 0.9f);

    // Lunar date.
    Canvas1.Fill.Color = Brown;
    // Setting 1 writes the lunar date in Chinese numerals and names; other values write digits.
    // The leap prefix joins the month name in the first form and has column 5 to itself in the
    // second.
    if (Op.ShowMpDate0 == 1) {
        g.DrawText(Canvas1, 2, 1, 2, 1, Num2Big1(Op.ShowYear(VadDate1.Year_(), true), false), -L);
        g.DrawText(Canvas1, 5, 1, 2, 1, EMonthStr[VadDate1.EMonth()] + LunarMonthStr[VadDate1.Month_()], -L);
        g.DrawText(Canvas1, 8, 1, 2, 1, LunarDayStr[VadDate1.Day_()], -L);
    } else {
        g.DrawText(Canvas1, 5, 1, 1, 1, EMonthStr[VadDate1.EMonth()], 0.9f);
        g.DrawText(Canvas1, 2, 1, 2, 1, QString::number(Op.ShowYear(VadDate1.Year_(), true)), 0.9f);
        g.DrawText(Canvas1, 6, 1, 1, 1, QString::number(VadDate1.Month_()), 0.9f);
        g.DrawText(Canvas1, 8, 1, 2, 1, QString::number(VadDate1.Day_()), 0.9f);
    }
    g.DrawText(Canvas1, 11, 1, 2, 1, HourGood ? GoodBadStr[0] : VadDate1.ShowHour(), 0.9f);

    // Civil date.
    Canvas1.Fill.Color = Blue;
    g.DrawText(Canvas1, 2, 2, 2, 1, QString::number(Op.ShowYear(VadDate1.Year(), true)), 0.9f);
    g.DrawText(Canvas1, 6, 2, 1, 1, QString::number(VadDate1.Month()), 0.9f);
    g.DrawText(Canvas1, 8, 2, 2, 1, QString::number(VadDate1.Day()), 0.9f);
    // The order of the tests matters: a HourGood record shows its word instead of any time, and a
    // converted time is marked even when minutes have their own column. In the plain minute layout
    // only the hour goes here.
    if (HourGood) {
        g.DrawText(Canvas1, 11, 2, 2, 1, GoodBadStr[0], 0.9f);
    } else if (converted) {
        // The hour was moved to another clock: say so in red, underlined.
        Canvas1.Fill.Color = Red;
        Canvas1.Font.Style |= TTextFontStyle::Underline;
        g.DrawText(Canvas1, 11, 2, 2, 1, hourMinute(VadDate1), -1);
        // Only the underline is taken off again, so the texts that follow are not underlined.
        Canvas1.Font.Style &= ~TTextFontStyles(TTextFontStyle::Underline);
    } else if (ShowMinute) {
        g.DrawText(Canvas1, 11, 2, 2, 1, QString::number(VadDate1.Hour()), 0.9f);
    } else {
        g.DrawText(Canvas1, 11, 2, 2, 1, hourMinute(VadDate1), 0.9f);
    }
    if (ShowMinute) {
        // The minute is written on both date rows, beside the lunar hour and beside the civil one.
        for (int j = 1; j <= 2; ++j) {
            Canvas1.Fill.Color = Black;
            g.DrawText(Canvas1, 16, j, 1, 1, DateLabelStr[4], 0.9f);
            Canvas1.Fill.Color = Blue;
            g.DrawText(Canvas1, 14, j, 2, 1, QString::number(VadDate1.Minute()), 0.9f);
        }
    }
    // The stars and the time zone share row 3; when both are asked for, the stars win.
    if (ShowGB) {
        Canvas1.Fill.Color = Black;
        g.DrawText(Canvas1, 0, 3, 2, 1, DateTypeStr[2], 0.9f);
        for (int i = 0; i <= 3; ++i) {
            Canvas1.Fill.Color = Op.GBColor[i];
            g.DrawText(Canvas1, GBX[i], 3, 2, 1, GBStr[VadDate1.P4[i].GB()], 0.9f);
        }
    } else if (ShowTimeZone && converted) {
        QString zone;
        double bias = 0;
        if (const TVadTimeZone *Z = VadDate1.VadTimeZone()) {
            zone = VadTimeZoneDic->ClockName(*Z, VadDate1.InputDateTime());
            // The bias is counted in minutes and shown in hours: 480 appears as +8.00 and -330 as
            // -5.50. Only the plus has to be added by hand. Without a time zone the name is empty
            // and the bias 0.
            bias = Z->GetBiasAt(VadDate1.InputDateTime()) / 60.0;
        }
        Canvas1.Fill.Color = Blue;
        g.DrawText(Canvas1, 0, 3, GridX, 1,
                   MpMiscStr[28] + zone + QStringLiteral("　GMT：") + (bias > 0 ? QStringLiteral("+") : QString()) +
                       QString::number(bias, 'f', 2),
                   -0.9f);
    }
    if (ShowBorder) {
        g.DrawBorder(Canvas1, 1.5f, 0);
        Canvas1.Stroke.Thickness = RetinaScale;
        g.DrawLine(Canvas1, 0, 1, GridX, 1);
        // The second line sets off row 3 and is drawn only when that row exists.
        if (GridY == 4)
            g.DrawLine(Canvas1, 0, 3, GridX, 3);
    }
}

void MpShowDate(TDidIriz &DidIriz_, bool BirHide, Canvas &Canvas1, const QRectF &Rect1, const TVadDate &VadDate1,
                bool ShowGB, bool ShowTimeZone)
{
    const bool converted = VadDate1.UseDateType() != TUseDateType::Input;
    // Repeats the row rule of MpShowDateBase, so that the weekday and the mark fall into its
    // heading row. That row is used only up to column 7 there, which leaves columns 9 to 13 for
    // them.
    const int GridY = (ShowGB || (ShowTimeZone && converted)) ? 4 : 3;
    const TTextGrid g = TTextGrid::Create(Rect1, 14, GridY);
    MpShowDateBase(DidIriz_, BirHide, Canvas1, Rect1, VadDate1, ShowGB, ShowTimeZone, false, 14, false, true);
    Canvas1.Fill.Color = Blue;
    g.DrawText(Canvas1, 9, 0, 4, 1, WeekLabelStr[0] + WeekStr[VadDate1.Week], 0.9f);
    ShowMarkPicture(Canvas1, g.ToRect(13, 0, 1, 1), MpMark(DidIriz_));
}

void MpShowDateBir(TDidIriz &DidIriz_, bool BirHide, Canvas &Canvas1, const QRectF &Rect1, bool ShowGB)
{
    TVadFate &F = *DidIriz_.VadFate;
    const TMyData &My = *F.MyData;
    const TTextGrid g = TTextGrid::Create(Rect1, 16, ShowGB ? 4 : 3);
    // With UseFG the header is built from the pillars in MyP4 instead of from FateDate.
    // MpShowDateMyBg draws no border, so it is added here.
    if (My.UseFG) {
        MpShowDateMyBg(DidIriz_, BirHide, Canvas1, g.ToRect(1, 0, 12, 3));
        g.DrawBorder(Canvas1, 1.5f, 0);
    } else {
        MpShowDateBase(DidIriz_, BirHide, Canvas1, Rect1, *My.FateDate, ShowGB, false, My.HourGood, 16, false, true);
        // Sex and name go into the free part of the heading row and are left out along with the
        // date when the birth data is hidden. The other branch leaves this to MpShowDateMyBg.
        if (!BirHide) {
            Canvas1.Fill.Color = sexColor(My);
            g.DrawText(Canvas1, 7, 0, 2, 1, MpSexText(DidIriz_, F.IY), 0.9f);
            Canvas1.Fill.Color = DarkBlue;
            g.DrawText(Canvas1, 9, 0, 7, 1, My.NameSrc, -0.9f);
        }
    }
    ShowMarkPicture(Canvas1, g.ToRect(14, 1, 2, 2), MpMark(DidIriz_));
}

void MpShowDateMyBg(TDidIriz &DidIriz_, bool BirHide, Canvas &Canvas1, const QRectF &Rect1)
{
    TVadFate &F = *DidIriz_.VadFate;
    const TMyData &My = *F.MyData;
    Canvas1.Font.Style = {};
    if (BirHide) {
        const TTextGrid g = TTextGrid::Create(Rect1, 12, 1);
        Canvas1.Fill.Color = WhiteSmoke;
        g.DrawText(Canvas1, 0, 0, 10, 1, anonymousText(), -1);
        return;
    }
    const TTextGrid g = TTextGrid::Create(Rect1, 12, 3);
    // Each pillar takes three columns, two for the text and one for its label: the third one
    // starts at column 6 and has its label at 8. The row offsets 0.33 and 1.66 spread two lines
    // evenly over three rows.
    for (int i = 0; i <= 3; ++i) {
        Canvas1.Fill.Color = Black;
        g.DrawText(Canvas1, 2 + 3 * i, 1.66f, 1, 1, DateLabelStr[i], 0.9f);
        Canvas1.Fill.Color = Brown;
        g.DrawText(Canvas1, 3 * i, 1.66f, 2, 1, FGText(My.MyP4[i]), 0.9f);
    }
    Canvas1.Fill.Color = Green;
    g.DrawText(Canvas1, 0, 0.33f, 2, 1, MpBgMiscStr[0] + Bir12Str[My.MyP4[0].DG()], 0.9f);
    Canvas1.Fill.Color = sexColor(My);
    g.DrawText(Canvas1, 2.5f, 0.33f, 2, 1, MpSexText(DidIriz_, F.IY), 0.9f);
    Canvas1.Fill.Color = DarkBlue;
    g.DrawText(Canvas1, 5, 0.33f, 7, 1, My.NameSrc, -0.9f);
}

// Shows the date of the divination with its minutes and, if the clock was converted, its time
// zone. The question text and the mark are added around it.
void MpShowDateBgDivin(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1)
{
    const TMyBgDivin &Rec = *DidIriz_.VadBgDivin->MyBgDivin;
    const TVadDate &D = *Rec.BgDivinDate;
    // Must give the same row count as MpShowDateBase finds for a call with the time zone and
    // without stars.
    const int GridY = D.UseDateType() != TUseDateType::Input ? 4 : 3;
    const TTextGrid g = TTextGrid::Create(Rect1, 17, GridY);
    // The 17 date columns are squeezed into 15 of this grid, which frees two on the right for the
    // mark. The border is switched off there and drawn below over the full width.
    MpShowDateBase(DidIriz_, false, Canvas1, g.ToRect(0, 0, 15, GridY), D, false, true, false, 17, true, false);
    Canvas1.Fill.Color = Black;
    // The heading row of the date ends at its column 7, which is 7 * 15 / 17 or about 6.18 in this
    // grid, so the label can start at 6.2.
    g.DrawText(Canvas1, 6.2f, 0, 2, 1, MpDivinMiscStr[27] + u':', 0.9f, TTextAlign::Trailing);
    Canvas1.Fill.Color = Blue;
    g.DrawText(Canvas1, 8.2f, 0, 9, 1, Rec.ItemText, 0.9f, TTextAlign::Leading);
    ShowMarkPicture(Canvas1, g.ToRect(15, 1, 2, 2), MpMark(DidIriz_));
    g.DrawBorder(Canvas1, 1.5f, 0);
    Canvas1.Stroke.Thickness = RetinaScale;
    g.DrawLine(Canvas1, 0, 1, 17, 1);
}

// The spacings follow the font: a size of 20 gives 2 for the box and 1 for the text. The text is
// added between BeginUpdate and EndUpdate, before it is drawn.
void MpShowMsg(Canvas &Canvas1, const QRectF &Rect1, float FontSize1, const QString &Str, TAlphaColor Color1)
{
    TTextBox box = TTextBox::Create(Rect1, TShowVH::Horz, FontSize1 * 0.1f, 0.05f, true, 0.66f);
    box.BeginUpdate();
    box.AddText(Str, TShowPosition::Center, FontSize1 * 0.05f, 0, false, false, FontSize1, Color1);
    box.EndUpdate();
    box.ShowText(Canvas1, 1);
}

void MpShowItemText(Canvas &Canvas1, const QRectF &Rect1, const QString &ItemText1)
{
    const TTextGrid g = TTextGrid::Create(Rect1, 1, 1);
    Canvas1.Fill.Color = Black;
    g.DrawText(Canvas1, 0, 0, 1, 1, u' ' + MpDivinMiscStr[27] + u':' + ItemText1, 0.9f, TTextAlign::Leading);
    g.DrawBorder(Canvas1, 1.5f, 0);
}

// ShowFGFontMode decides which value sets the colour: the ten-god number, the element's relation
// to F.SUS, the element itself, or its level. DefColor is the answer for other modes and the
// fallback of each lookup.
TAlphaColor FGColor(TDidIriz &DidIriz_, int Five1, int TenStar1, bool IsFG, TAlphaColor DefColor)
{
    const TVadFate &F = *DidIriz_.VadFate;
    const TVadFateOp &Op = *F.VadFateOp;
    // Pillar texts follow the colour modes only when SyncFGColor is on; callers with IsFG false
    // skip this test.
    if (IsFG && Op.SyncFGColor == 0)
        return DefColor;
    switch (Op.ShowFGFontMode) {
    case 0:
        if (TenStar1 < 0 || TenStar1 > 9)
            return DefColor;
        // Ten-god numbers 3 to 8 take colour 1, while 0 to 2 and 9 take colour 0.
        return OptAt(Op.BgDayWonColor, (TenStar1 >= 3 && TenStar1 <= 8) ? 1 : 0, DefColor);
    case 1:
        // With SyncSUSFiveColor on, mode 1 gives the same element colours as mode 2.
        if (Op.SyncSUSFiveColor == 0)
            return OptAt(Op.BgSUSColor, FiveToSUS(Five1, F.SUS), DefColor);
        return OptAt(Op.FiveColor, Five1, DefColor);
    case 2:
        return OptAt(Op.FiveColor, Five1, DefColor);
    case 3:
        // Two lookups in a row: the element gives its level, with -1 as the fallback, and the
        // level gives the colour.
        return OptAt(Op.FiveWonColor, OptAt(F.FiveWonLevel, Five1, -1), DefColor);
    default:
        return DefColor;
    }
}

void SetTenStarColor(TDidIriz &DidIriz_, Canvas &Canvas1, int Five1, int TenStar1)
{
    // IsFG is false here, so the colour follows ShowFGFontMode whatever SyncFGColor says.
    Canvas1.Fill.Color = FGColor(DidIriz_, Five1, TenStar1, false, Black);
}

void ShowSpaceDieBg(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, int DG1)
{
    const TVadFate &F = *DidIriz_.VadFate;
    if (F.VadFateOp->ShowSpaceDieBg == 0)
        return;
    // The insets depend on the stroke thickness already on the canvas, so the caller has to set it
    // beforehand.
    const double t = Canvas1.Stroke.Thickness;
    QRectF R = Rect1.adjusted(t, t, -t, -t);
    const double r = 0.2 * std::min(R.width(), R.height());
    if (F.IsYearSpaceDie(DG1)) {
        Canvas1.Stroke.Color = 0xFF800080;
        Canvas1.DrawRect(R, r, r, 1);
        // Makes room for the day's frame inside the year's: a thickness of 2 moves it in by 3 on
        // every side. When only the day applies, its frame takes the outer place.
        R.adjust(1.5 * t, 1.5 * t, -1.5 * t, -1.5 * t);
    }
    if (F.IsDaySpaceDie(DG1)) {
        Canvas1.Stroke.Color = Green;
        Canvas1.DrawRect(R, r, r, 1);
    }
}

// ---- Zi Wei headers and the pillar strip ----

void MpShowDateGv(TDidIriz &DidIriz_, bool ShowName, bool BirHide, Canvas &Canvas1, const QRectF &Rect1,
                  const TVadDate &VadDate1, bool GvMp3in1, int Age1, bool ShowHour)
{
    const TSysOp &Op = *DidIriz_.SysOp;
    TVadFate &F = *DidIriz_.VadFate;
    const TMyData &My = *F.MyData;
    // The hour needs an eleventh column; positions counted from X move along with it.
    const int X = ShowHour ? 11 : 10;
    Canvas1.Font.Style = {};
    if (BirHide) {
        const TTextGrid g = TTextGrid::Create(Rect1, X, 1);
        Canvas1.Fill.Color = WhiteSmoke;
        g.DrawText(Canvas1, 0, 0, X - 1, 1, anonymousText(), -1);
        ShowMarkPicture(Canvas1, g.ToRect(X - 1, 0, 1, 1), MpMark(DidIriz_));
        return;
    }
    const TTextGrid g = TTextGrid::Create(Rect1, X, 3);
    Canvas1.Fill.Color = Black;
    g.DrawText(Canvas1, 0, 0, 1, 1, Op.DateTypeCLShowStr[1].left(1), 0.9f);
    g.DrawText(Canvas1, 0, 1, 1, 1, Op.ShowDateType(VadDate1.Year(), 0).left(1), 0.9f);
    g.DrawText(Canvas1, 0, 2, 1, 1, Op.ShowDateType(VadDate1.Year(), 1).left(1), 0.9f);
    for (int y = 0; y <= 2; ++y)
        g.DrawText(Canvas1, 3, y, 1, 1, DateLabelStr[0], 0.9f);
    float L = 0;
    for (int y = 1; y <= 2; ++y) {
        g.DrawText(Canvas1, 6, y, 1, 1, DateLabelStr[1], 0.9f);
        L = g.DrawText(Canvas1, 8, y, 1, 1, DateLabelStr[2], 0.9f);
    }
    if (ShowHour)
        g.DrawText(Canvas1, 10, 1, 1, 1, DateLabelStr[3], 0.9f);
    Canvas1.Fill.Color = Red;
    g.DrawText(Canvas1, 1, 0, 2, 1, QString::number(VadDate1.Year()), 0.9f);

    // A negative Age1 asks for the birth heading with animal, sex and name. From 0 up the heading
    // shows a year pillar and that age instead.
    if (Age1 < 0) {
        // When the two IY values differ in the combined chart, both are shown, the second in
        // brackets. The animal then shrinks from 2 columns to 1.5 to make room.
        const bool D = GvMp3in1 && F.IY != F.GvIY;
        Canvas1.Fill.Color = Green;
        const QString animal = MpBgMiscStr[0] + Bir12Str[VadDate1.Bir12];
        if (D)
            g.DrawText(Canvas1, 3.8f, 0, 1.5f, 1, animal, -0.9f);
        else
            g.DrawText(Canvas1, 4, 0, 2, 1, animal, 0.9f);
        QString sex = F.VadFateOp->IYMode == 1 ? DateLabelStr[2] : QString();
        if (D)
            sex += IYStr[F.IY] + u'(' + StarStr[0] + IYStr[F.GvIY] + u')';
        else
            sex += IYStr[F.GvIY];
        sex += SexStr[My.Sex];
        Canvas1.Fill.Color = sexColor(My);
        if (D)
            g.DrawText(Canvas1, 5, 0, 3.5f, 1, sex, -0.9f);
        else
            g.DrawText(Canvas1, 6, 0, 2, 1, sex, 0.9f);
        // Name and mark exclude each other here, since the name takes the cells from column 8 to
        // the right edge.
        if (ShowName) {
            Canvas1.Fill.Color = DarkBlue;
            g.DrawText(Canvas1, 8, 0, X - 8, 1, My.NameSrc, -0.9f);
        } else {
            ShowMarkPicture(Canvas1, g.ToRect(9, 0, 1, 1), MpMark(DidIriz_));
        }
    } else {
        // FlowMPJHMode selects which of the date's two year pillars is shown.
        const TPillar &year = F.VadFateOp->FlowMPJHMode == 1 ? VadDate1.P4[0] : VadDate1.NoJHP4[0];
        Canvas1.Fill.Color = Green;
        g.DrawText(Canvas1, 4.5f, 0, 2, 1, FGText(year), 0.9f);
        Canvas1.Fill.Color = Red;
        // Counted from the right edge: with 11 columns the age stands at 8, its label at 10 and
        // the mark at 7.
        g.DrawText(Canvas1, X - 3, 0, 2, 1, QString::number(Age1), 0.9f);
        Canvas1.Fill.Color = Black;
        g.DrawText(Canvas1, X - 1, 0, 1, 1, AgeStr[1], 0.9f);
        ShowMarkPicture(Canvas1, g.ToRect(X - 4, 0, 1, 1), MpMark(DidIriz_));
    }

    Canvas1.Fill.Color = Brown;
    if (Op.ShowMpDate0 == 1) {
        g.DrawText(Canvas1, 1, 1, 2, 1, Num2Big1(Op.ShowYear(VadDate1.Year_(), true), false), -L);
        const QString m = EMonthStr[VadDate1.EMonth()] + LunarMonthStr[VadDate1.Month_()];
        // The month cell widens with its text. A leap month above 9 has both a prefix and a long
        // name and gets 2.3 columns, one of the two gets 1.5, and a short name 0.8. The start
        // moves left so that the text stays next to the month label at column 6.
        const bool leap = VadDate1.EMonth() != 0, big = VadDate1.Month_() > 9;
        if (leap && big)
            g.DrawText(Canvas1, 3.9f, 1, 2.3f, 1, m, -L);
        else if (leap || big)
            g.DrawText(Canvas1, 4.3f, 1, 1.5f, 1, m, -L);
        else
            g.DrawText(Canvas1, 5, 1, 0.8f, 1, m, -L);
        g.DrawText(Canvas1, 6.8f, 1, 1.5f, 1, LunarDayStr[VadDate1.Day_()], -L);
    } else {
        g.DrawText(Canvas1, 4, 1, 1, 1, EMonthStr[VadDate1.EMonth()], 0.9f);
        g.DrawText(Canvas1, 1, 1, 2, 1, QString::number(Op.ShowYear(VadDate1.Year_(), true)), 0.9f);
        g.DrawText(Canvas1, 5, 1, 1, 1, QString::number(VadDate1.Month_()), 0.9f);
        g.DrawText(Canvas1, 7, 1, 1, 1, QString::number(VadDate1.Day_()), 0.9f);
    }
    if (ShowHour)
        g.DrawText(Canvas1, 9, 1, 1, 1, BranStr[VadDate1.P4[3].DG()], 0.9f);

    Canvas1.Fill.Color = Blue;
    g.DrawText(Canvas1, 1, 2, 2, 1, QString::number(Op.ShowYear(VadDate1.Year(), true)), 0.9f);
    g.DrawText(Canvas1, 5, 2, 1, 1, QString::number(VadDate1.Month()), 0.9f);
    g.DrawText(Canvas1, 7, 2, 1, 1, QString::number(VadDate1.Day()), 0.9f);
    if (ShowHour) {
        const bool converted = VadDate1.UseDateType() != TUseDateType::Input;
        if (converted) {
            Canvas1.Fill.Color = Red;
            Canvas1.Font.Style |= TTextFontStyle::Underline;
        }
        // A full hour fits one cell. With minutes the text takes two, which works because the hour
        // label in column 10 is drawn on the lunar row only.
        if (VadDate1.Minute() == 0)
            g.DrawText(Canvas1, 9, 2, 1, 1, two(VadDate1.Hour()), 0.9f);
        else
            g.DrawText(Canvas1, 9, 2, 2, 1, hourMinute(VadDate1), 0.9f);
        Canvas1.Font.Style &= ~TTextFontStyles(TTextFontStyle::Underline);
    }
}

// Works without a date object: the year and hour come from the pillars YearPP and HourPP, the
// month and day from the numbers MonthGv and DayGv.
void MpShowDateMyGv(TDidIriz &DidIriz_, bool ShowName, bool BirHide, Canvas &Canvas1, const QRectF &Rect1)
{
    TVadFate &F = *DidIriz_.VadFate;
    const TMyData &My = *F.MyData;
    Canvas1.Font.Style = {};
    if (BirHide) {
        const TTextGrid g = TTextGrid::Create(Rect1, 9, 1);
        Canvas1.Fill.Color = WhiteSmoke;
        g.DrawText(Canvas1, 0, 0, 8, 1, anonymousText(), -1);
        ShowMarkPicture(Canvas1, g.ToRect(8, 0, 1, 1), MpMark(DidIriz_));
        return;
    }
    const TTextGrid g = TTextGrid::Create(Rect1, 9, 3);
    Canvas1.Fill.Color = Black;
    // The labels stand at columns 2, 4, 6 and 8, which leaves two columns for the year and one for
    // each value after it.
    for (int i = 0; i <= 3; ++i)
        g.DrawText(Canvas1, 2 + 2 * i, 1.66f, 1, 1, DateLabelStr[i], 0.9f);
    Canvas1.Fill.Color = Blue;
    g.DrawText(Canvas1, 0, 1.66f, 2, 1, FGText(F.YearPP), 0.9f);
    g.DrawText(Canvas1, 3, 1.66f, 1, 1, QString::number(My.MonthGv), 0.9f);
    g.DrawText(Canvas1, 5, 1.66f, 1, 1, QString::number(My.DayGv), 0.9f);
    g.DrawText(Canvas1, 7, 1.66f, 1, 1, BranStr[F.HourPP.DG()], 0.9f);
    Canvas1.Fill.Color = Green;
    g.DrawText(Canvas1, 0, 0.33f, 2, 1, MpBgMiscStr[0] + Bir12Str[F.YearPP.DG()], 0.9f);
    Canvas1.Fill.Color = sexColor(My);
    g.DrawText(Canvas1, 2, 0.33f, 2, 1, MpSexText(DidIriz_, F.GvIY), 0.9f);
    if (ShowName) {
        Canvas1.Fill.Color = DarkBlue;
        g.DrawText(Canvas1, 4, 0.33f, 5, 1, My.NameSrc, -0.9f);
    } else {
        ShowMarkPicture(Canvas1, g.ToRect(5, 0.33f, 1, 1), MpMark(DidIriz_));
    }
}

void MpShowCalendarFG(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, const TPillar4 &P4, bool ShowGB)
{
    const bool yearFirst = DidIriz_.SysOp->ShowFGOrder == 1;
    const TTextGrid g = TTextGrid::Create(Rect1, 4, ShowGB ? 5 : 4);
    for (int s = 0; s <= 3; ++s) {
        // ShowFGOrder 1 runs from the year on the left to the hour on the right. Otherwise the
        // strip is mirrored and the year, s = 0, lands in column 3.
        const int c = yearFirst ? s : 3 - s;
        const TPillar &P = P4[s];
        const QString five = Num2Big0(P.GetSKFive());
        const QString yun = GBStr[P.GetSKYun()].left(1);
        // Without the stars, row 0 is needed for the SKFive number, so stem and branch move down
        // to rows 1 and 2.
        const int stemRow = ShowGB ? 0 : 1;
        // Stem: the day's in red and bold.
        if (s == 2) {
            Canvas1.Fill.Color = Red;
            Canvas1.Font.Style |= TTextFontStyle::Bold;
        } else {
            Canvas1.Fill.Color = Black;
        }
        g.DrawText(Canvas1, c, stemRow, 1, 1, StemStr[P.TG()], 0.9f);
        // Bold is taken off before the branch is drawn, so only the day's stem stands out.
        Canvas1.Font.Style &= ~TTextFontStyles(TTextFontStyle::Bold);
        Canvas1.Fill.Color = Black;
        g.DrawText(Canvas1, c, stemRow + 1, 1, 1, BranStr[P.DG()], 0.9f);
        Canvas1.Fill.Color = FGColorData[s];
        if (ShowGB) {
            g.DrawText(Canvas1, c, 2, 1, 1, GBStr[P.GB()].left(1), 0.9f);
            // A negative SKFive means there is no number to show. With the stars the whole text is
            // then dropped; in the other layout only the number is, and the yun below stays.
            g.DrawTextV(Canvas1, c, 3, 1, 2, P.GetSKFive() < 0 ? QString() : five + yun, 0.9f);
        } else {
            if (P.GetSKFive() >= 0)
                g.DrawTextV(Canvas1, c, 0, 1, 1, five, 0.9f);
            g.DrawTextV(Canvas1, c, 3, 1, 1, yun, 0.9f);
        }
    }
    g.DrawBorder(Canvas1, 1.5f, 0);
    Canvas1.Stroke.Thickness = RetinaScale;
    // With stars the lines enclose the star row, from 2 to 3; without them they enclose stem and
    // branch, from 1 to 3.
    g.DrawLine(Canvas1, 0, ShowGB ? 2 : 1, 4, ShowGB ? 2 : 1);
    g.DrawLine(Canvas1, 0, 3, 4, 3);
}
