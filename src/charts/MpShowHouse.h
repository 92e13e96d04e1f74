#pragma once
// Painters of the square house chart: the 24-mountain band around a 3 x 3
// grid of palaces, and the palaces of the Eight Mansions, flying-star and
// purple-white schools, read from the root object's house engine. The band
// and the grid turn with the sitting direction when the house option
// ShowFollowSeat is 1 (the sitting palace comes to the bottom).
#include "ui/Types.h"

#include <QtCore/QRectF>
#include <QtCore/QString>
#include <array>

class Canvas;
class TDidIriz;

// Band cells: index m (0..23) is the cell of mountain m; 24 and 25 are the two
// mark cells beside the lower corners, never turned.
using TSeat24Rect = std::array<QRectF, 26>;

// The 26 band cells of Rect1 for a band BandWidth deep (no drawing).
void InitSeat24SelRect(TDidIriz &DidIriz, const QRectF &Rect1, TSeat24Rect &Seat24Rect, double BandWidth);
// Band position (0 = bottom middle, clockwise on the drawing) of mountain m.
int Seat24BandPos(int m, int FollowSeat24);
// Grid column and row of direction g (0..7, 8 centre) after turning by the
// first direction of the sitting palace FollowSeat8.
void HouseGonPos(int g, int FollowSeat8, int &X, int &Y);

// Background (BackColor1 0: none) and the 24-mountain band.
void MpShowBox24(TDidIriz &DidIriz, Canvas &Canvas1, const QRectF &Rect1, TAlphaColor BackColor1);
// Eight Mansions palaces, one outer palace, the centre palace.
void MpShowBoxBJ(TDidIriz &DidIriz, Canvas &Canvas1, const QRectF &Rect1, TAlphaColor BackColor1);
void MpShowBoxBJGon(TDidIriz &DidIriz, Canvas &Canvas1, const QRectF &Rect1, int Gon1, TAlphaColor BackColor1);
void MpShowBoxBJCenter(TDidIriz &DidIriz, Canvas &Canvas1, const QRectF &Rect1, TAlphaColor BackColor1);
// Flying-star palaces (Full1: with the details the options switch on) and one palace (8 the centre).
void MpShowBoxSK(TDidIriz &DidIriz, Canvas &Canvas1, const QRectF &Rect1, bool Full1, TAlphaColor BackColor1);
void MpShowBoxSKGon(TDidIriz &DidIriz, Canvas &Canvas1, const QRectF &Rect1, int g, bool Full1);
// Purple-white palaces and one palace (8 the centre).
void MpShowBoxGB(TDidIriz &DidIriz, Canvas &Canvas1, const QRectF &Rect1, bool Full1, TAlphaColor BackColor1);
void MpShowBoxGBGon(TDidIriz &DidIriz, Canvas &Canvas1, const QRectF &Rect1, int g, bool Full1);

// The n-th character (1-based) of a star symbol string; empty outside it.
QString HouseStarSymbol(const QString &Symbols, int n);
// "西" or "東" for trigram t in Divin8Str order.
QString BJGroupWord(int t);
