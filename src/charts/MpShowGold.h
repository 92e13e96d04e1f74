#pragma once
// Jin Kou Jue painters: the table of the four positions, their spirit stars
// and the right-hand column. Stateless: each reads the engine of the root
// object on every call.
#include <QtCore/QRectF>

class Canvas;
class TDidIriz;

// Six columns when Rect1 is narrower than high (texts stand vertically),
// else nine; four rows, the earth division at the bottom.
void MpShowGold(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1);
// Ten columns by four rows; with ShowTitle the position labels take column 0.
// Stars beyond the last column are cut at the block's edge.
void MpShowGoldSS(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1, bool ShowTitle);
void MpShowGoldMisc(TDidIriz &DidIriz_, bool BirHide, Canvas &Canvas1, const QRectF &Rect1);
