#pragma once
// BaZi pillar painters: one pillar in a cell (column, row, under header rows,
// on one line, age over stem and branch), the placeholders for a missing birth
// hour, and the row builders that place pillars side by side. Stateless: each
// reads the natal engine and the options through the root object.
#include "calendar/DateTypes.h"
#include "engines/TextBase.h"
#include "ui/Types.h"

#include <QtCore/QRectF>
#include <QtCore/QString>

class Canvas;
class TDidIriz;
class TVadDate;

// Day master of the charts: the user's fixed one, else the chosen reference
// stem, else the day stem of Date1.
int MpDayMas(TDidIriz &DidIriz_, const TVadDate &Date1);

void MpShowFG1(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, const TVadDate &VadDate1, int P1, bool IsMas,
               bool IsBg5);
void MpShowFG1V(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, const TVadDate &VadDate1, int P1, bool IsMas,
                int TGSize);
void MpShowFG1Hi(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, int DayMas1, const TPillar &P1, int MasMode,
                 int BigShowType, bool ShowYearLabel, int Age1, int Year1, const QString &MonthLabel1,
                 const QString &MonthLabel2, TTextFontStyles FGFontStyle, TTextFontStyles AgeFontStyle,
                 TAlphaColor YearColor);
void MpShowFG1HiH1(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, int DayMas1, const TPillar &P1,
                   int MasMode, int BigShowType, bool ShowYearLabel, int Age1, int Year1, const QString &MonthLabel1,
                   const QString &MonthLabel2, TTextFontStyles FGFontStyle, TTextFontStyles AgeFontStyle,
                   TAlphaColor YearColor);
void MpShowFG1Age(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, int Age1, int TG1, int DG1,
                  TAlphaColor AgeColor1);
void MpShowFG1_HourGood(Canvas &Canvas1, const QRectF &Rect1);
void MpShowFG1V_HourGood(Canvas &Canvas1, const QRectF &Rect1);
void MpShowFG1Hi_HourGood(Canvas &Canvas1, const QRectF &Rect1, TTextFontStyles FGFontStyle);

// Row builders over the person's date (the BaZi-hexagram ones over that record's).
void MpShowBgFG4(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1);
void MpShowBgFG5(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1);
void MpShowBgFG4V(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1);
void MpShowBgFG4Hi(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1);
void MpShowBgFG4s(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, const TPillar4 &P4,
                  const QString &CaptionStr, TAlphaColor CaptionColor, bool ShowYMDH, bool ShowBir12, bool ShowTU,
                  TAlphaColor BackColor1);
void MpShowBgDivnFG(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1);
void MpShowBgDivnFGV(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1);

// Column of pillar i of Last + 1 pillars: year first with ShowFGOrder 1, else last.
int MpFGColumn(TDidIriz &DidIriz_, int i, int Last);
