#pragma once
// The text-heavy tables of the BaZi charts: spirit stars, life stages and
// voids under the pillars, the relation hints, the twelve year gods, the
// twelve-branch spirit-star table, the years of a life and the twelve
// palaces. Stateless painters that read the natal engine through the root.
#include "calendar/DateTypes.h"

#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtCore/QStringList>

class Canvas;
class TDidIriz;
class TVadFate;

// Year god (0..11) of branch b against the person's year branch, counted in
// the direction of the option TaiSacMode; -1 for a negative branch.
int BgYearGod(const TVadFate &Fate, int b);
// Names of the spirit stars of row Row of the engine (0..11 branches, 12..15
// the birth pillars): the prepared text split at "．", or the shown stars.
QStringList BgGodNames(const TVadFate &Fate, int Row);

void MpShowBgFG4SSHi(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, float FontSize1);
void MpShowBgFG4CSHi(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, float FontSize1);
// Rebuilds the engine's relation memos with the given luck and year pillars first.
void MpShowBgFG6TSHi(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, float FontSize1, const TPillar &BigPP,
                     const TPillar &YearPP);
void MpShowBgTS(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, int TSStartType1, int TSShowType1);
void MpShowBgSSTS(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, int ShowType1);
void MpShowBgYear60(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, int AgeStart);
void MpShowBgSS12(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1);
