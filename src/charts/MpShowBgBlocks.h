#pragma once
// The analysis blocks of a BaZi chart beside or under the pillars: strength,
// useful gods, season strength, luck periods, the luck-start sentences, the
// miscellaneous pillars, the ruling stem with the personal trigram, the eight
// mansions and the three blocks of the five-pillar view. Stateless painters
// that read the natal engine through the root object.
#include "ui/Types.h"

#include <QtCore/QRectF>
#include <QtCore/QString>

class Canvas;
class TDidIriz;
struct TTextGrid;

// Stem and branch text of sexagenary number n; empty for a negative n.
QString BgPillarName(int n);
// The two void branches of void value v; empty for a negative v.
QString BgSpaceDiePair(int v);
// Direction (index into the eight directions) of mansion p for trigram
// HouseDivin1 (0..8, the centre last); -1 where the table holds none.
int BgPoint2God(int HouseDivin1, int p);
// The east or west group of a trigram: "西四" or "東四".
QString BgHouseGroupText(int HouseDivin1);

// Drawing steps of these blocks and of the BaZi tables: Str in Color in cell
// (x, y, w, h) of Grid, across or down; the border, then the grey stroke of
// the inner lines; column lines From..To between rows y1 and y2.
void BgText(Canvas &Canvas1, const TTextGrid &Grid, float x, float y, float w, float h, const QString &Str,
            TAlphaColor Color, float Scale = 0.9f);
void BgTextV(Canvas &Canvas1, const TTextGrid &Grid, float x, float y, float w, float h, const QString &Str,
             TAlphaColor Color, float Scale = 0.9f);
void BgBorder(Canvas &Canvas1, const TTextGrid &Grid);
void BgColumnLines(Canvas &Canvas1, const TTextGrid &Grid, int From, int To, float y1, float y2);

void MpShowDayWon(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1);
void MpShowBgSUS(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, TAlphaColor BackColor1);
void MpShowBgWon(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1);
// Luck periods: twelve Zi Wei decades (IsBg5 with ShowFull), ten luck pillars
// (ShowFull) or four around the current one.
void MpShowBgBigs(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, bool IsBg5, bool ShowFull);
void MpShowBgBigJoin0(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1);
void MpShowBgBigJoin1(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1);
void MpShowBgJJHn(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1);
void MpShowBgMiscGrid(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1);
void MpShowBgMisc(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1);
void MpShowBgHouseDivin(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1);
void MpShowBg5Misc(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1);
void MpShowBg5Five(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1);
