#pragma once
// Qi Men Dun Jia painters: the board of nine palaces with the eight outer
// positions, the ring of twelve branch boxes around it and the information
// column. Stateless: each reads the Qi Men engine of the root object and its
// options on every call; the chart shown is the engine's VadMpCMDJType.
#include "ui/Types.h"

#include <QtCore/QPoint>
#include <QtCore/QRectF>
#include <array>

class Canvas;
class TDidIriz;

// Background and frame of each chart's name box (year, month, day, hour).
inline constexpr std::array<TAlphaColor, 4> CMDJTypeBackColor{0xFFF0FFF0, 0xFFFFF5EE, 0xFFF0FFFF, 0xFFFFF0F5};
inline constexpr std::array<TAlphaColor, 4> CMDJTypeRectColor{0xFF3CB371, 0xFFFFA500, 0xFF4169E1, 0xFFFFB6C1};

// ColorType 1: the element colour of the natal options; otherwise GoodColor
// for GoodBad 1, else MonoColor.
TAlphaColor DoorColorSet(TDidIriz &DidIriz_, int ColorType, int GoodBad, int Five, TAlphaColor MonoColor,
                         TAlphaColor GoodColor);

// Cell (column, row) of palace g (0..8) on the 3 x 3 board, and of outer
// position p (0..7); PosMode other than 0 puts north at the top.
QPoint CMDJGonCell(int PosMode, int g);
QPoint CMDJPosCell(int PosMode, int p);
// Whether the ring of twelve goes around the board of the chart shown.
bool CMDJShowRing(TDidIriz &DidIriz_);
// Mode 1..6 of the ring's contents.
int CMDJRingMode(TDidIriz &DidIriz_);
// Pattern display of the palaces' bottom line: 1 counts, 2 names, 3 none.
int CMDJLayoutShow(TDidIriz &DidIriz_);
// Rectangle of ring box k (branch, 0 = 亥) for a ring of width s in Rect1.
QRectF CMDJRingBox(const QRectF &Rect1, float s, int k);

// The board, with the ring of twelve of width s when it is shown.
void MpShowCMDJMp(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, float s);
// The nine palaces, the eight positions and the board lines.
void MpShowCMDJGon(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1);
void MpShowCMDJGon9(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, int Gon1);
void MpShowCMDJPos8(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, int Pos1);
// The twelve branch boxes between Rect1 and Rect1 shrunk by s.
void MpShowCMDJSixz12(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, float s);
void MpShowCMDJMisc(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1);
