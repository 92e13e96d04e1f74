#pragma once
// Process-wide chart drawing settings, the program's embedded pictures and
// the font names the charts ask for.
#include "ui/Types.h"
#include <QtCore/QRectF>
#include <QtCore/QSizeF>
#include <QtGui/QImage>
#include <array>
#include <vector>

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

class Canvas;

// A grid of X x Y equal cells laid over a rectangle; painters place text,
// blocks and lines by cell coordinates (fractions allowed). Cheap to copy.
struct TTextGrid {
    QRectF Rect;
    int X = 1;
    int Y = 1;
    float OneW = 0;
    float OneH = 0;
    float Margin = 0;
    TTextAlign VTextAlign = TTextAlign::Center;

    static TTextGrid Create(const QRectF &Rect1, int GridX, int GridY, float MarginSize = 0, bool IsScale = false);

    QRectF ToRect(float x1, float y1, float w1, float h1) const;
    QPointF ToPoint(float x1, float y1) const;

    void DrawGrid(Canvas &Canvas1) const;
    void DrawBorder(Canvas &Canvas1, float BoxLineSize1, float Radius1) const;
    void DrawRect(Canvas &Canvas1, float x1, float y1, float x2, float y2) const;
    void FillRect(Canvas &Canvas1, float x1, float y1, float x2, float y2, TAlphaColor Color1, float Radius1 = 0) const;
    void DrawLine(Canvas &Canvas1, float x1, float y1, float x2, float y2) const;
    // Fits Str into the range and returns the font size used (0 for an empty Str).
    float DrawText(Canvas &Canvas1, float x1, float y1, float w1, float h1, const QString &Str,
                   float FontScale1 = 1, TTextAlign TextAlign1 = TTextAlign::Center, float Opacity1 = 1) const;
    void DrawTextHtml(Canvas &Canvas1, float x1, float y1, float w1, float h1, const QString &Str, float FontScale1,
                      TTextAlign TextAlign1, TTextAlign VTextAlign1) const;
    void DrawTextV(Canvas &Canvas1, float x1, float y1, float w1, float h1, const QString &Str, float FontScale1,
                   float Opacity1 = 1) const;
    void DrawBlockText(Canvas &Canvas1, float x1, float y1, float w1, float h1, const QString &Str, float FontScale1,
                       TAlphaColor BackgroundColor1, TAlphaColor TextColor1, float RadiusScale) const;
    void DrawBlockTextV(Canvas &Canvas1, float x1, float y1, float w1, float h1, const QString &Str, float FontScale1,
                        TAlphaColor BackgroundColor1, TAlphaColor TextColor1, float RadiusScale) const;
    void DrawDivin8Symbol(Canvas &Canvas1, float x1, float y1, float w1, float h1, int Divin1, float FontScale1) const;
};

// Vertical text, one character under the other, in Rect1.
void ShowTextV(Canvas &Canvas1, const QRectF &Rect1, const QString &Str, float Opacity1, TTextAlign AVTextAlign);
// The three bars of trigram Divin1 (0..7) in the current fill colour.
void ShowDivin8Symbol(Canvas &Canvas1, const QRectF &Rect1, int Divin1);
// Multiplies the stroke's thickness by Scale1 and returns the old thickness.
double ThicknessBackup(TVadStroke &Stroke1, float Scale1);
// The outline of Str drawn in TextBorderStroke, centred on R.
void DrawTextBorder(Canvas &Canvas1, const QRectF &R, const QString &Str, TTextAlign TextAlign1, float Opacity1);

// Colour texts: "#RRGGBB", "$BBGGRR" and decimal system colours read as opaque
// colours (unreadable: opaque black); other text is a colour name or "#AARRGGBB",
// and an unknown name throws EVadConvertError.
TAlphaColor AnyToAlpahColor(const QString &Str);
// The colour as colour text; "Null" when the text cannot be read.
QString AnyToAlpahColorString(const QString &Str);
TAlphaColor ColorToAlphaColor(quint32 Value);
// Colour text of a colour: its name when it has one, else "#AARRGGBB"; 0 is "Null".
QString AlphaColorToString(TAlphaColor Color);
// Reads colour text written by AlphaColorToString; throws EVadConvertError.
TAlphaColor StringToAlphaColor(const QString &Str);

// One line of text with FONT (FACE, SIZE, COLOR), B, I and U tags, runs on one
// baseline. Scale1 < 0 fits the rectangle (times |Scale1|).
void ShowTextHtml(Canvas &Canvas1, const QRectF &Rect1, const QString &Text1, TTextAlign TextAlign1,
                  TTextAlign VTextAlign1, float Scale1, float Opacity1);
// Distance from the top of a line of height TextHeight1 to its baseline.
float GetBaseline(const TVadFont &Font, float TextHeight1, float Scale);

// Palace ring of the Zi Wei chart: palace i (branch i, 亥 = 0) and the centre 12.
extern const std::array<float, 13> CX;
extern const std::array<float, 13> CY;
extern const std::array<float, 12> CX1;
extern const std::array<float, 12> CY1;
extern const std::array<float, 12> CX2;
extern const std::array<float, 12> CY2;
extern const std::array<float, 12> CXa;
extern const std::array<float, 12> CYa;

// Text scaled, turned by Angle1 degrees and moved to Point1; Rect1 is in the
// coordinates before that. The canvas transform is left as it was found.
void ShowTextRotate(Canvas &Canvas1, const QPointF &Point1, const QRectF &Rect1, float ScaleX, float ScaleY,
                    double Angle1, const QString &Str, float Opacity1, bool ShowTextBorder);
// A line with a triangular head at EndPoint; a head of 0 takes the stroke's
// thickness x 12 (length) and x 5 (width) x RetinaScale. Fill1 null or of kind
// None strokes the head.
void DrawArrow(Canvas &Canvas1, const QPointF &StartPoint, const QPointF &EndPoint, double HeadLength,
               double HeadSize, bool ShowLine, float Opacity1, const TVadBrush *Fill1, const TVadStroke &Stroke1);
// The ring's frame and dividing lines; returns the rectangle inside the frame.
QRectF Show12Box(Canvas &Canvas1, const QRectF &ShowRect, TAlphaColor FrameColor, TAlphaColor LineColor,
                 float FrameThickness, float LineThickness, float Radius);
// The twelve palace rectangles and the centre (13 entries).
std::array<QRectF, 13> AccGvGonRect(const QRectF &ShowRect, float FrameThickness, float LineThickness);
// The lines from palace Mas to its opposite and the triangle of Mas, Mas + 4, Mas + 8.
void Show34Line(Canvas &Canvas1, const QRectF &ShowRect, int Mas, int Show34Mode, TAlphaColor LineColor,
                float LineThickness, float GonLineThickness, float Opacity1);

// One logical line of a text box as added: accumulated size, Fix, gap between glyphs.
struct TTextLine {
    QSizeF Size{0, 0};
    bool Fix = false;
    float WordSpaces = 0;
};

// Short texts packed one square glyph per character into the nine placement
// areas of a rectangle, in rows or columns, wrapped at the box edges; what an
// area cannot hold goes to NextShowPos of that area. Every glyph keeps its tag
// for taps. Order: Create, BeginUpdate, AddText..., EndUpdate, then ShowText,
// PtInText, FindTag.
struct TTextBox {
    static constexpr int PosCountAll = 10; // None and the nine areas

    std::array<std::vector<std::vector<TTextBase>>, PosCountAll> TextAry;
    std::array<std::vector<TTextLine>, PosCountAll> TextLine;
    // Per area: glyph count of the current line, number of lines.
    std::array<std::array<int, 2>, PosCountAll> PosCount{};
    std::array<bool, PosCountAll> HaveFixPos{};
    std::array<QRectF, PosCountAll> DesRect;
    std::array<TShowVH, PosCountAll> PosShowVH{};
    QRectF Rect;
    float SpaceScale = 1;
    float LineSpaces = 0;
    bool Wrap = true;

    static TTextBox Create(const QRectF &Rect1, TShowVH ShowVH1, float LineSpaces1, float MarginScale1, bool Wrap1,
                           float SpaceScale1);
    void BeginUpdate();
    void AddText(const QString &Str, TShowPosition ShowPosition1, float WordSpaces1, int Tag1, bool NewLine1,
                 bool Fix1, float FontSize1, TAlphaColor FontColor1, TTextFontStyles FontStyle1 = {},
                 TAlphaColor BackgroundColor1 = 0, TAlphaColor BorderColor1 = 0);
    void EndUpdate();
    // Keeps the first y lines of area p and hands the rest to NextShowPos[p]
    // (dropped when that is None or an area already laid out in this EndUpdate).
    void MoveTextAry(TShowPosition p, int y);
    void AccTextAry(TShowPosition p);
    void ShowText(Canvas &Canvas1, float Opacity1) const;
    // The first glyph (areas, lines, glyphs in order) holding Point1; Tag 0 when none.
    TTextBase PtInText(const QPointF &Point1) const;
    // The first glyph carrying Tag1; Tag 0 when none.
    TTextBase FindTag(int Tag1) const;

private:
    float lowestEdge(int p) const;
    void pushBelow(int p, float M);
    void layoutRows(int p);
    void layoutColumns(int p);
    // Areas laid out so far by the running EndUpdate (none outside it).
    std::array<bool, PosCountAll> laidOut_{};
};

// For each area the area that receives the lines it cannot hold; all None at start.
extern std::array<TShowPosition, TTextBox::PosCountAll> NextShowPos;
