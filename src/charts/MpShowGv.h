#pragma once
// Zi Wei palace painters: everything of one palace packed into its text box,
// the information block of the chart centre and the small summary grid of the
// combined BaZi-and-Zi-Wei view. Stateless: each reads the natal engine and
// its options through the root object.
#include "engines/FateOp.h"
#include "ui/Types.h"

#include <QtCore/QRectF>
#include <array>

class Canvas;
class TDidIriz;
struct TTextBox;

using TGvLevelSwitch = std::array<bool, GvMpTypeCount>;

// Tag ranges of the palace items (found again by taps and overlays).
namespace GvTag {
inline constexpr int SmallLimit = 100;
inline constexpr int BigLimit = 300;
inline constexpr int BigYear = 400;
inline constexpr int Branch = 500;
inline constexpr int FiveSound60 = 520;
inline constexpr int FiveSound5 = 540;
inline constexpr int Star = 600;
inline constexpr int AddC4 = 700;
inline constexpr int Badge = 800;
inline constexpr int SelfC4 = 900;
inline constexpr int Stem = 1000;
inline constexpr int GonName = 2000;
inline constexpr int BodyMark = 2012;
inline constexpr int Cycle = 10000;
inline constexpr int CycleSC = 11000;
inline constexpr int FlowStar = 12000;
} // namespace GvTag

// Colour with its alpha scaled by Opacity (the 30 % frames and backgrounds).
TAlphaColor GvFadeColor(TAlphaColor Color1, float Opacity);
// The character of Symbols at Index; SpaceStr past either end.
QString GvSymbolAt(const QString &Symbols, int Index);

// Rebuilds GonTextBox for palace Gon1 (0 亥 .. 11 戌) over Rect1, lays it out
// and draws it. Scale1 is the font unit; GvMpFlow1 marks a flow chart.
void MpShowGvGon(TDidIriz &DidIriz_, Canvas &Canvas1, int Gon1, const QRectF &Rect1, TTextBox &GonTextBox,
                 const TGvLevelSwitch &C4Show, const TGvLevelSwitch &C4SectShow, const TGvLevelSwitch &FlowStarShow,
                 bool ShowFull, TGvMpType GvMpType1, float Scale1, bool GvMpFlow1);
// The centre information block; ShowHintType 0 no hint, 1 hint and block, 2 hint only.
void MpShowGvMisc(TDidIriz &DidIriz_, bool BirHide, Canvas &Canvas1, const QRectF &Rect1, TGvMpType GvMpType1,
                  int ShowHintType);
// The Zi Wei summary grid of the combined view.
void MpShowGvMiscGrid(TDidIriz &DidIriz_, Canvas &Canvas1, const QRectF &Rect1);
