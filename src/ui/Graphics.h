#pragma once
// Process-wide chart drawing settings, the program's embedded pictures and
// the font names the charts ask for.
#include "ui/Types.h"
#include <QtGui/QImage>

// Ratio of a glyph's font size to the cell it fills (set from the system options).
extern float GlobelMpFontScale;
// When true every text routine first sets the font family to DefFontName.
extern bool UseDefFont;
extern QString DefFontName;
// When true text is drawn over an outline of itself in TextBorderStroke.
extern bool TextBorder;
extern TVadStroke TextBorderStroke;
// Line-outline switches of the compass drawing.
extern bool GridLineBorder;
extern bool InOutLineBorder;

// Makes the embedded pictures available; call once before LoadResourceImage
// (the program's start and the test mains do).
void InitVadResources();
// Loads the embedded picture IDStr ("VadMark", "Moon", ...). A missing name
// gives a 0 x 0 bitmap, an unreadable one an empty bitmap; both return false.
bool LoadResourceImage(QImage &Bitmap1, const QString &IDStr);
// Picture Index of an embedded image list ("ButtonList", "MenuList", "DivinList"):
// equal square frames side by side. Empty when out of range.
QImage ResourceImageListItem(const QString &ListName, int Index);

// Maps the font names the program and its files ask for ("微軟正黑體", "Tahoma")
// to the CJK font this platform ships; called once at start.
void MapSystemFonts();
