/*
 * Draws the pieces of a chart on a Canvas: text fitted to grid cells, simple tagged text, arrows,
 * the ring of twelve cells round a centre, and a text box that arranges characters by area.
 * TTextGrid turns grid units into canvas coordinates and hands the result to the free drawing
 * functions. TTextBox works in steps: BeginUpdate clears it, AddText collects characters,
 * EndUpdate gives them positions, and only then can ShowText, PtInText and FindTag use them. The
 * global font and border settings below act on several of these paths, and many functions leave
 * their colour or font set on the canvas.
 */
#include "ui/Graphics.h"

#include <QtCore/QFile>
#include <algorithm>
#include <initializer_list>
#include <QtGui/QFont>

// Shrinks computed font sizes a little below the space they were fitted to: a cell 100 high gets
// at most size 95 at scale 1.
float GlobelMpFontScale = 0.95f;
// While true, DrawText, ShowTextV, ShowTextRotate and TTextBox::ShowText replace the canvas's font
// family with DefFontName; only TTextBox::ShowText puts the caller's font back.
bool UseDefFont = true;
QString DefFontName = QStringLiteral("微軟正黑體");
// Read by DrawText, ShowTextV and ShowTextRotate, which then stroke the glyph outlines with
// TextBorderStroke. TTextBox::ShowText does not look at it.
bool TextBorder = false;
// White at opacity 0.6, thickness 5, round caps and joins.
TVadStroke TextBorderStroke{5, 0x99FFFFFF, scRound, sdSolid, sjRound, bkSolid};
bool GridLineBorder = false;
bool InOutLineBorder = false;

// Q_INIT_RESOURCE must be expanded outside any namespace, which is why this is a file-level
// function of its own.
static void initVadImages()
{
    Q_INIT_RESOURCE(vadimages);
}

void InitVadResources()
{
    static bool done = false;
    if (!done) {
        initVadImages();
        done = true;
    }
}

// On failure Bitmap1 is replaced by a null image, so a caller never goes on with the picture it
// held before. A loaded picture is converted to premultiplied ARGB whatever the PNG's own format.
bool LoadResourceImage(QImage &Bitmap1, const QString &IDStr)
{
    InitVadResources();
    const QString path = QStringLiteral(":/vad/") + IDStr;
    if (IDStr.isEmpty() || !QFile::exists(path)) {
        Bitmap1 = QImage(0, 0, QImage::Format_ARGB32_Premultiplied);
        return false;
    }
    QImage img;
    if (!img.load(path, "PNG")) {
        Bitmap1 = QImage();
        return false;
    }
    Bitmap1 = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return true;
}

// The strip holds square items side by side, as wide as the strip is high. A 64 x 16 strip has
// items 0 to 3; index 4 would need a width of 80 and gives a null image.
QImage ResourceImageListItem(const QString &ListName, int Index)
{
    QImage strip;
    if (!LoadResourceImage(strip, ListName) || strip.height() <= 0 || Index < 0)
        return QImage();
    const int side = strip.height();
    if ((Index + 1) * side > strip.width())
        return QImage();
    return strip.copy(Index * side, 0, side, side);
}

// Qt consults a substitution only when the named family is not installed, so a system that has
// these fonts keeps using them.
void MapSystemFonts()
{
    const QString cjk = QStringLiteral("Noto Sans CJK TC");
    QFont::insertSubstitution(QStringLiteral("微軟正黑體"), cjk);
    QFont::insertSubstitution(QStringLiteral("Tahoma"), cjk);
}

// ---- text grid ----

#include "rules/FateConsts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Func.h"
#include "foundation/HtmlParser.h"
#include "foundation/VadConvert.h"
#include "foundation/VadError.h"
#include "ui/Canvas.h"
#include <QtGui/QFontMetricsF>
#include <QtGui/QRawFont>
#include <algorithm>
#include <cmath>
#include <map>

// With IsScale the margin is a fraction of the shorter side: 0.1 on a 200 x 100 rectangle takes 10
// off each edge and leaves 180 x 80. Without it the margin is a length multiplied by RetinaScale.
// A grid count of 0 gives a cell size of 0 instead of a division by zero.
TTextGrid TTextGrid::Create(const QRectF &Rect1, int GridX, int GridY, float MarginSize, bool IsScale)
{
    TTextGrid g;
    g.Rect = Rect1;
    if (MarginSize != 0) {
        g.Margin = MarginSize * (IsScale ? std::min(Rect1.width(), Rect1.height()) : RetinaScale);
        g.Rect.adjust(g.Margin, g.Margin, -g.Margin, -g.Margin);
    }
    g.X = GridX;
    g.Y = GridY;
    g.OneW = GridX != 0 ? g.Rect.width() / GridX : 0;
    g.OneH = GridY != 0 ? g.Rect.height() / GridY : 0;
    g.VTextAlign = TTextAlign::Center;
    return g;
}

// Arguments are in cells and may be fractions. With 4 columns over a width of 200 starting at 10,
// a cell is 50 wide and x1 = 1.5 lands at 85.
QRectF TTextGrid::ToRect(float x1, float y1, float w1, float h1) const
{
    return QRectF(Rect.left() + x1 * OneW, Rect.top() + y1 * OneH, w1 * OneW, h1 * OneH);
}

QPointF TTextGrid::ToPoint(float x1, float y1) const
{
    return QPointF(Rect.left() + x1 * OneW, Rect.top() + y1 * OneH);
}

// The stroke colour is not put back, here or in DrawBorder, so the caller must set its own before
// drawing further lines.
void TTextGrid::DrawGrid(Canvas &Canvas1) const
{
    Canvas1.Stroke.Color = 0xFFDCDCDC;
    for (int j = 0; j < Y; ++j)
        for (int i = 0; i < X; ++i)
            Canvas1.DrawRect(ToRect(i, j, 1, 1), 0, 0, 1);
}

// Radius1 is a fraction of the grid's shorter side, while BoxLineSize1 is a thickness scaled by
// RetinaScale.
void TTextGrid::DrawBorder(Canvas &Canvas1, float BoxLineSize1, float Radius1) const
{
    Canvas1.Stroke.Color = 0xFF808080;
    Canvas1.Stroke.Thickness = BoxLineSize1 * RetinaScale;
    const QRectF r = ToRect(0, 0, X, Y);
    const double rad = std::min(r.width(), r.height()) * Radius1;
    Canvas1.DrawRect(r, rad, rad, 1);
}

// Despite their names x2 and y2 are a width and a height in cells, as in FillRect; in DrawLine
// they are the end point.
void TTextGrid::DrawRect(Canvas &Canvas1, float x1, float y1, float x2, float y2) const
{
    Canvas1.DrawRect(ToRect(x1, y1, x2, y2), 0, 0, 1);
}

void TTextGrid::FillRect(Canvas &Canvas1, float x1, float y1, float x2, float y2, TAlphaColor Color1,
                         float Radius1) const
{
    Canvas1.Fill.Color = Color1;
    const QRectF r = ToRect(x1, y1, x2, y2);
    const double rad = std::min(r.width(), r.height()) * Radius1;
    Canvas1.FillRect(r, rad, rad, 1);
}

void TTextGrid::DrawLine(Canvas &Canvas1, float x1, float y1, float x2, float y2) const
{
    Canvas1.DrawLine(ToPoint(x1, y1), ToPoint(x2, y2), 1);
}

// The outline is built in an oversized box, so the size of R cannot constrain it, and is then
// moved until its bounding box is centred on R.
void DrawTextBorder(Canvas &Canvas1, const QRectF &R, const QString &Str, TTextAlign TextAlign1, float Opacity1)
{
    const TVadStroke saved = Canvas1.Stroke;
    Canvas1.Stroke = TextBorderStroke;
    QPainterPath path = Canvas1.TextToPath(QRectF(0, 0, 10000, 10000), Str, TextAlign1, TTextAlign::Center);
    const QRectF b = path.boundingRect();
    path.translate(R.center() - b.center());
    Canvas1.DrawPath(path, Opacity1);
    Canvas1.Stroke = saved;
}

// Returns the font size used, 0 for empty text. A negative FontScale1 measures the text and fits
// it to the cell's width; otherwise the size follows from the cell counts alone, without
// measuring. Font size, and family under UseDefFont, stay changed on the canvas.
float TTextGrid::DrawText(Canvas &Canvas1, float x1, float y1, float w1, float h1, const QString &Str,
                          float FontScale1, TTextAlign TextAlign1, float Opacity1) const
{
    if (Str.isEmpty())
        return 0;
    QRectF R = ToRect(x1, y1, w1, h1);
    const double W = R.width(), H = R.height();
    if (UseDefFont)
        Canvas1.Font.Family = DefFontName;
    double size;
    // Starts from the shorter side and shrinks only if the measured text is too wide. Below -2 the
    // number is an upper limit for the size, with a fixed factor of 0.9. At -20 in a 200 x 40 cell
    // the start is 38; text 300 wide gives 200 / 300 * 38 * 0.9 = 22.8, which is cut to 20.
    if (FontScale1 < 0) {
        size = std::min(W, H) * GlobelMpFontScale;
        Canvas1.Font.Size = size;
        const double tw = Canvas1.TextWidth(Str);
        double cap = 0, factor = -FontScale1;
        if (FontScale1 < -2) {
            cap = -FontScale1;
            factor = 0.9;
        }
        size = tw > W ? W / tw * size * factor : size * factor;
        if (cap != 0 && size > cap)
            size = cap;
    } else {
        // The count of cells along the longer side stands for the number of characters to fit. An
        // area 4 x 1 cells, 200 x 50 in size, gives min(50, 200 / 4) = 50, then 47.5 at scale 1.
        const bool wide = w1 >= h1;
        const double a = wide ? w1 : h1, b = wide ? h1 : w1;
        const double Ra = wide ? W : H, Rb = wide ? H : W;
        double d = a;
        // A square area says nothing about the text's length, so the string's own length is used,
        // up to the cell count. In a 2 x 2 area of 100 x 100 one character gets 100 before
        // scaling, two or more get 50.
        if (a == b)
            d = std::min<double>(a, Str.size());
        size = std::min(Rb, d != 0 ? Ra / d : 0.0) * FontScale1 * GlobelMpFontScale;
    }
    Canvas1.Font.Size = size;
    // Growing all sides equally gives glyphs room beyond the cell and keeps the centre where it
    // was. With leading or trailing text the same change would move the edge the text hangs on, so
    // it is left out there.
    if (TextAlign1 == TTextAlign::Center) {
        const double e = size / 2 * GlobelMpFontScale;
        R.adjust(-e, -e, e, e);
    }
    // The outline goes first, so that the filled text lies on top of it.
    if (TextBorder)
        DrawTextBorder(Canvas1, R, Str, TextAlign1, Opacity1);
    Canvas1.FillText(R, Str, false, Opacity1, TextAlign1, TTextAlign::Center);
    return static_cast<float>(size);
}

void TTextGrid::DrawTextHtml(Canvas &Canvas1, float x1, float y1, float w1, float h1, const QString &Str,
                             float FontScale1, TTextAlign TextAlign1, TTextAlign VTextAlign1) const
{
    if (Str.isEmpty())
        return;
    // Text without a tag takes the plain path, which always centres vertically; VTextAlign1 counts
    // only for tagged text. The two paths also read a positive FontScale1 differently: a share of
    // the cell here, a factor on the current font size in ShowTextHtml.
    if (!Str.contains(QLatin1Char('<')))
        DrawText(Canvas1, x1, y1, w1, h1, Str, FontScale1, TextAlign1, 1.0f);
    else
        ShowTextHtml(Canvas1, ToRect(x1, y1, w1, h1), Str, TextAlign1, VTextAlign1, FontScale1, 1.0f);
}

void TTextGrid::DrawTextV(Canvas &Canvas1, float x1, float y1, float w1, float h1, const QString &Str,
                          float FontScale1, float Opacity1) const
{
    if (Str.isEmpty())
        return;
    QRectF R = ToRect(x1, y1, w1, h1);
    // FontScale1 shrinks the rectangle, from which ShowTextV then derives the size. At 0.8 with a
    // shorter side of 100, each edge moves in by 10.
    const double s = std::min(R.width(), R.height()) * (1 - FontScale1) / 2;
    R.adjust(s, s, -s, -s);
    ShowTextV(Canvas1, R, Str, Opacity1, VTextAlign);
}

static QRectF centredSquare(const QRectF &R)
{
    const double s = std::min(R.width(), R.height());
    return QRectF(R.center().x() - s / 2, R.center().y() - s / 2, s, s);
}

// A single character gets a square background centred in the cell, while longer text gets the
// whole cell. In a 60 x 40 cell at RadiusScale 0.1, s is 4: the square shrinks from 40 to 32 and
// its corner radius is 8. Characters are counted as code points, so a surrogate pair is still one.
static void blockBack(const TTextGrid &G, Canvas &Canvas1, float x1, float y1, float w1, float h1,
                      const QString &Str, TAlphaColor BackgroundColor1, float RadiusScale)
{
    QRectF R = G.ToRect(x1, y1, w1, h1);
    const double s = std::min(R.width(), R.height()) * RadiusScale;
    if (StringToUCS4String(Str).size() == 1)
        R = centredSquare(R).adjusted(s, s, -s, -s);
    Canvas1.Fill.Color = BackgroundColor1;
    Canvas1.FillRect(R, 2 * s, 2 * s, 1);
}

void TTextGrid::DrawBlockText(Canvas &Canvas1, float x1, float y1, float w1, float h1, const QString &Str,
                              float FontScale1, TAlphaColor BackgroundColor1, TAlphaColor TextColor1,
                              float RadiusScale) const
{
    blockBack(*this, Canvas1, x1, y1, w1, h1, Str, BackgroundColor1, RadiusScale);
    // Background and text share the canvas's Fill, so the text colour can be set only after the
    // block is painted. It stays set afterwards.
    Canvas1.Fill.Color = TextColor1;
    DrawText(Canvas1, x1, y1, w1, h1, Str, FontScale1, TTextAlign::Center, 1.0f);
}

void TTextGrid::DrawBlockTextV(Canvas &Canvas1, float x1, float y1, float w1, float h1, const QString &Str,
                               float FontScale1, TAlphaColor BackgroundColor1, TAlphaColor TextColor1,
                               float RadiusScale) const
{
    blockBack(*this, Canvas1, x1, y1, w1, h1, Str, BackgroundColor1, RadiusScale);
    Canvas1.Fill.Color = TextColor1;
    DrawTextV(Canvas1, x1, y1, w1, h1, Str, FontScale1, 1.0f);
}

void TTextGrid::DrawDivin8Symbol(Canvas &Canvas1, float x1, float y1, float w1, float h1, int Divin1,
                                 float FontScale1) const
{
    QRectF R = centredSquare(ToRect(x1, y1, w1, h1));
    // The whole of 1 - FontScale1 comes off each edge, unlike in DrawTextV: at 0.8 a square of 100
    // becomes 60.
    const double s = R.width() * (1 - FontScale1);
    R.adjust(s, s, -s, -s);
    ShowDivin8Symbol(Canvas1, R, Divin1);
}

// Stacks the characters downwards in square cells of side c, centred across the rectangle.
void ShowTextV(Canvas &Canvas1, const QRectF &Rect1, const QString &Str, float Opacity1, TTextAlign AVTextAlign)
{
    const UCS4String chars = StringToUCS4String(Str);
    const int n = static_cast<int>(chars.size());
    if (n == 0)
        return;
    const double W = Rect1.width(), H = Rect1.height();
    // The cell is as wide as the rectangle if all characters then fit the height. Three characters
    // in 20 x 100 get cells of 20; in 20 x 45 they need 45 / 3 = 15.
    const double c = (W < H && H > W * n) ? W : H / n;
    Canvas1.Font.Size = c * GlobelMpFontScale;
    if (UseDefFont)
        Canvas1.Font.Family = DefFontName;
    // Three cells of 20 in a height of 100 leave 40 over, so centred text starts 20 down. Any
    // other alignment starts at the top.
    const double top = AVTextAlign == TTextAlign::Center ? Rect1.top() + (H - n * c) / 2 : Rect1.top();
    QRectF cell(Rect1.left() + (W - c) / 2, top, c, c);
    // Doubling the cell about its centre gives the glyph room to spill over; the step to the next
    // character stays c.
    cell.adjust(-c / 2, -c / 2, c / 2, c / 2);
    for (quint32 u : chars) {
        const QString ch = UCS4CharToString(u);
        if (TextBorder)
            DrawTextBorder(Canvas1, cell, ch, TTextAlign::Center, Opacity1);
        Canvas1.FillText(cell, ch, false, Opacity1, TTextAlign::Center, TTextAlign::Center);
        cell.translate(0, c);
    }
}

// Paints three bars with the current Fill, the first data entry on top; a value outside 0 to 7
// paints nothing.
void ShowDivin8Symbol(Canvas &Canvas1, const QRectF &Rect1, int Divin1)
{
    if (Divin1 < 0 || Divin1 > 7)
        return;
    // Five rows hold three bars and two gaps of equal height. Seven columns make a full bar, or
    // two parts of 3 with a gap of 1 between them.
    const TTextGrid g = TTextGrid::Create(Rect1, 7, 5);
    for (int i = 0; i < 3; ++i) {
        const int v = DivinationData[Divin1 * 3 + i];
        if (v == 1) {
            Canvas1.FillRect(g.ToRect(0, 2 * i, 7, 1), 0, 0, 1);
        } else {
            Canvas1.FillRect(g.ToRect(0, 2 * i, 3, 1), 0, 0, 1);
            Canvas1.FillRect(g.ToRect(4, 2 * i, 3, 1), 0, 0, 1);
        }
    }
}

// Multiplies the thickness in place and returns the old value, which the caller needs in order to
// restore it.
double ThicknessBackup(TVadStroke &Stroke1, float Scale1)
{
    const double old = Stroke1.Thickness;
    Stroke1.Thickness *= Scale1;
    return old;
}

// ---- colour texts ----

namespace {

// The two directions of one table: byName serves StringToAlphaColor, byValue serves
// AlphaColorToString.
struct ColourNames {
    std::map<QString, TAlphaColor> byName; // lower-case name
    std::map<TAlphaColor, QString> byValue;
};

// Built on the first call and shared from then on. Where several names have one value, emplace
// ignores the later ones, so turning a value into text always yields the same name.
const ColourNames &colourNames()
{
    static const ColourNames names = [] {
        ColourNames n;
        for (const QString &name : QColor::colorNames()) {
            const TAlphaColor v = QColor::fromString(name).rgba();
            n.byName.emplace(name.toLower(), v);
            n.byValue.emplace(v, name); // the first name in order keeps the value
        }
        return n;
    }();
    return names;
}

// A system colour $00BBGGRR as an opaque colour.
TAlphaColor systemColour(quint32 v)
{
    // Swaps the red and blue bytes and drops the top byte: 0x00112233 becomes 0xFF332211.
    return 0xFF000000u | ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}

} // namespace

TAlphaColor ColorToAlphaColor(quint32 Value)
{
    return systemColour(Value);
}

// 0 becomes "Null", which StringToAlphaColor turns back into 0. A value without a name is padded
// to eight digits, so a small alpha keeps its leading zero: 0x0AFF0001 gives "#0AFF0001".
QString AlphaColorToString(TAlphaColor Color)
{
    if (Color == 0)
        return QStringLiteral("Null");
    const auto &n = colourNames();
    const auto it = n.byValue.find(Color);
    if (it != n.byValue.end())
        return it->second;
    return QLatin1Char('#') + QString::number(Color, 16).rightJustified(8, QLatin1Char('0')).toUpper();
}

// Numbers are taken as complete colours with their alpha: "#FF0000" yields 0x00FF0000, whose alpha
// is 0. Names match in any case and may carry the prefix "cla", so "claRed" is found as "red".
// Text that fits no form raises EVadConvertError.
TAlphaColor StringToAlphaColor(const QString &Str)
{
    QString s = Str.trimmed();
    if (s.compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0)
        return 0;
    bool ok = false;
    if (s.startsWith(QLatin1Char('#')) || s.startsWith(QLatin1Char('x'), Qt::CaseInsensitive)) {
        const uint v = s.mid(1).toUInt(&ok, 16);
        if (ok && s.size() > 1)
            return v;
    } else if (!s.isEmpty() && s[0].isDigit()) {
        const uint v = s.toUInt(&ok, 10);
        if (ok)
            return v;
    } else {
        if (s.startsWith(QLatin1String("cla"), Qt::CaseInsensitive))
            s = s.mid(3);
        const auto &n = colourNames();
        const auto it = n.byName.find(s.toLower());
        if (it != n.byName.end())
            return it->second;
    }
    throw EVadConvertError(QStringLiteral("'%1' is not a valid color value").arg(Str));
}

// Unlike StringToAlphaColor, this reads numbers as opaque colours, and gives opaque black for
// empty text or a malformed number. Only names are passed on, so only an unknown name can raise
// EVadConvertError.
TAlphaColor AnyToAlpahColor(const QString &Str)
{
    if (Str.isEmpty())
        return 0xFF000000;
    QString s = Str;
    if (s.startsWith(QLatin1Char('#'))) {
        const QString rgb = s.mid(1, 6);
        // The digits are put in blue, green, red order because systemColour swaps them back:
        // "#112233" becomes "$332211" and then 0xFF112233. Digits after the sixth are ignored.
        s = QLatin1Char('$') + rgb.mid(4, 2) + rgb.mid(2, 2) + rgb.mid(0, 2);
    }
    bool ok = false;
    if (s.startsWith(QLatin1Char('$'))) {
        const uint v = s.mid(1).toUInt(&ok, 16);
        return ok ? systemColour(v) : 0xFF000000;
    }
    // isDigit accepts digits of other scripts too, hence the ASCII test. Decimal numbers are in
    // system order as well: "255" is red, 0xFFFF0000.
    if (s[0].isDigit() && s[0].unicode() < 128) {
        const uint v = s.toUInt(&ok, 10);
        return ok ? systemColour(v) : 0xFF000000;
    }
    return StringToAlphaColor(s);
}

QString AnyToAlpahColorString(const QString &Str)
{
    try {
        return AlphaColorToString(AnyToAlpahColor(Str));
    } catch (const EVadConvertError &) {
        return QStringLiteral("Null");
    }
}

// ---- rich one-line text ----

float GetBaseline(const TVadFont &Font, float TextHeight1, float Scale)
{
    // The canvas serves only to turn the font into a QFont for measuring. Just the proportion of
    // ascent to height is taken: ascent 80 and descent 20 with TextHeight1 50 put the baseline 40
    // below the top.
    TVadFont f = Font;
    f.Size = Font.Size * Scale;
    Canvas c;
    c.Font = f;
    if (f.Size <= 0)
        return 0;
    const QFontMetricsF fm(c.qfont(), Canvas::MeasureDevice());
    const double ascent = fm.ascent(), height = fm.ascent() + fm.descent();
    if (ascent <= 0 || height <= 0)
        return TextHeight1;
    return static_cast<float>(TextHeight1 * ascent / height);
}

namespace {

// Applies tag Item of the parsed text; false for a text item.
bool setHTMLFont(Canvas &Canvas1, const TVadFont &FontTemp, const TVadBrush &FillTemp, const THtmlItem *Item,
                 float Scale1)
{
    const auto *tag = dynamic_cast<const THtmlTag *>(Item);
    if (!tag)
        return false;
    const QString &name = tag->FName;
    if (name == QLatin1String("FONT")) {
        // The size is applied after the loop, so the order of the attributes does not matter. A
        // tag without SIZE returns to the base size, and a SIZE that is no number counts as 12
        // before scaling.
        double pending = FontTemp.Size;
        for (const THtmlParam &p : tag->Params) {
            if (p.FKey == QLatin1String("FACE"))
                Canvas1.Font.Family = p.FValue;
            else if (p.FKey == QLatin1String("SIZE"))
                pending = Scale1 * VadStrToFloatDef(p.FValue, 12);
            else if (p.FKey == QLatin1String("COLOR")) {
                try {
                    Canvas1.Fill.Color = AnyToAlpahColor(p.FValue);
                } catch (const EVadConvertError &) {
                    // an unknown colour name keeps the colour
                }
            }
        }
        Canvas1.Font.Size = pending;
    } else if (name == QLatin1String("/FONT")) {
        // There is no stack of open tags: closing one font tag restores the base font and fill,
        // bold and the like included, even inside another font tag.
        Canvas1.Font = FontTemp;
        Canvas1.Fill = FillTemp;
    } else {
        static constexpr std::pair<const char *, TTextFontStyle> styles[] = {
            {"B", TTextFontStyle::Bold}, {"I", TTextFontStyle::Italic}, {"U", TTextFontStyle::Underline}};
        for (const auto &[tagName, st] : styles) {
            if (name == QLatin1String(tagName))
                Canvas1.Font.Style |= st;
            else if (name.size() == 2 && name[0] == QLatin1Char('/') && name.mid(1) == QLatin1String(tagName))
                Canvas1.Font.Style &= ~TTextFontStyles(st);
        }
    }
    return true;
}

} // namespace

// Runs the parsed items twice, first to measure and then to draw, because alignment needs the
// total size in advance. A negative Scale1 fits the text to the rectangle; a positive one only
// multiplies the current font size, and the text may then exceed the rectangle.
void ShowTextHtml(Canvas &Canvas1, const QRectF &Rect1, const QString &Text1, TTextAlign TextAlign1,
                  TTextAlign VTextAlign1, float Scale1, float Opacity1)
{
    THtmlParser parser;
    parser.Lines = QStringList{Text1};
    parser.Execute();
    const double savedSize = Canvas1.Font.Size;
    TVadFont fontTemp;
    TVadBrush fillTemp;
    double TW = 0, TH = 0, D = 0;
    double f = 1;

    // TW is the summed width, TH the tallest item and D the deepest part below a baseline. The
    // measuring run fills them and the drawing run reads them, so the measuring run must come
    // first.
    auto pass = [&](bool draw) {
        double x = 0, y0 = 0;
        if (draw) {
            x = Rect1.left();
            if (TW != 0 && TextAlign1 == TTextAlign::Center)
                x += (Rect1.width() - TW) / 2;
            else if (TW != 0 && TextAlign1 == TTextAlign::Trailing)
                x += Rect1.width() - TW;
            y0 = Rect1.top();
            if (TH != 0 && VTextAlign1 == TTextAlign::Center)
                y0 += (Rect1.height() - TH) / 2;
            else if (TH != 0 && VTextAlign1 == TTextAlign::Trailing)
                y0 += Rect1.height() - TH;
            // Together with the TH added below, this puts the shared baseline D above the block's
            // bottom. With TH 20 and D 4 it lies 16 down, and an item whose own baseline is at 8
            // starts 8 down.
            y0 -= D;
        }
        const TVadFont startFont = Canvas1.Font;
        const TVadBrush startFill = Canvas1.Fill;
        for (const auto &item : parser.Parse) {
            if (setHTMLFont(Canvas1, fontTemp, fillTemp, item.get(), static_cast<float>(f)))
                continue;
            const auto *text = dynamic_cast<const THtmlText *>(item.get());
            if (!text || text->FLine.isEmpty())
                continue;
            const double iw = Canvas1.TextWidth(text->FLine), ih = Canvas1.TextHeight(text->FLine);
            const double B = GetBaseline(Canvas1.Font, static_cast<float>(ih), 1);
            if (!draw) {
                TW += iw;
                TH = std::max(TH, ih);
                D = std::max(D, ih - B);
            } else {
                const QRectF r(x, y0 + TH - B, iw, ih);
                Canvas1.FillText(r, text->FLine, false, Opacity1, TTextAlign::Center, TTextAlign::Center);
                x += iw;
            }
        }
        if (!draw) { // measuring leaves the canvas as it found it
            Canvas1.Font = startFont;
            Canvas1.Fill = startFill;
        }
    };

    if (Scale1 < 0) {
        fontTemp = Canvas1.Font;
        fillTemp = Canvas1.Fill;
        // Measured at f = 1, so that SIZE values and the current font are both unscaled when the
        // fitting factor is worked out.
        pass(false);
        if (TW > 0 && TH > 0) {
            // The tighter direction decides. Text of 200 x 20 in a 100 x 50 rectangle is limited
            // by its width, so f is 0.5 and at Scale1 -1 the line becomes 100 x 10.
            f = (TW / TH > Rect1.width() / Rect1.height()) ? Rect1.width() / TW : Rect1.height() / TH;
        }
        f = -Scale1 * f;
        Canvas1.Font.Size = savedSize * f;
        // The base font must be taken again after scaling, since a closing font tag returns to it
        // in the drawing run. The measured sizes are scaled along rather than measured anew.
        fontTemp = Canvas1.Font;
        fillTemp = Canvas1.Fill;
        TW *= f;
        TH *= f;
        D *= f;
    } else {
        f = Scale1;
        Canvas1.Font.Size = savedSize * f;
        fontTemp = Canvas1.Font;
        fillTemp = Canvas1.Fill;
        pass(false);
    }
    pass(true);
    // Only the size is put back; family, style and fill stay as the last tag left them.
    Canvas1.Font.Size = savedSize;
}

// ---- rotated text, arrows and the palace ring ----

const std::array<float, 13> CX = {3, 2, 1, 0, 0, 0, 0, 1, 2, 3, 3, 3, 1};
// CX and CY are column and row of each cell in a 4 x 4 grid. Cell 0 is at the bottom right; the
// numbers run left to 3, up to 6 at the top left, right to 9 and down to 11. Entry 12 is the first
// cell of the 2 x 2 centre.
const std::array<float, 13> CY = {3, 3, 3, 3, 2, 1, 0, 0, 0, 0, 1, 2, 1};
// CX1 and CY1 are points on the border of the centre square, in cell sizes: index 0 is its bottom
// right corner (3, 3), index 1 lies at (2.5, 3) under cell 1.
const std::array<float, 12> CX1 = {3, 2.5f, 1.5f, 1, 1, 1, 1, 1.5f, 2.5f, 3, 3, 3};
const std::array<float, 12> CY1 = {3, 3, 3, 3, 2.5f, 1.5f, 1, 1, 1, 1, 1.5f, 2.5f};
// CX2 and CY2 are the middles of the twelve cells, half a cell past CX and CY.
const std::array<float, 12> CX2 = {3.5f, 2.5f, 1.5f, 0.5f, 0.5f, 0.5f, 0.5f, 1.5f, 2.5f, 3.5f, 3.5f, 3.5f};
const std::array<float, 12> CY2 = {3.5f, 3.5f, 3.5f, 3.5f, 2.5f, 1.5f, 0.5f, 0.5f, 0.5f, 0.5f, 1.5f, 2.5f};
// CXa and CYa give the direction from each border point into the centre square: up and left from
// the bottom right corner, straight up from the bottom edge.
const std::array<float, 12> CXa = {-1, 0, 0, 1, 1, 1, 1, 0, 0, -1, -1, -1};
const std::array<float, 12> CYa = {-1, -1, -1, -1, 0, 0, 1, 1, 1, 1, 0, 0};

// Rect1 is relative to Point1, which becomes the origin and the pivot; a rectangle centred on (0,
// 0) turns about its own middle. The font size comes from the canvas.
void ShowTextRotate(Canvas &Canvas1, const QPointF &Point1, const QRectF &Rect1, float ScaleX, float ScaleY,
                    double Angle1, const QString &Str, float Opacity1, bool ShowTextBorder)
{
    const QTransform saved = Canvas1.Matrix();
    QTransform m;
    m.translate(Point1.x(), Point1.y());
    m.rotate(Angle1);
    m.scale(ScaleX, ScaleY);
    Canvas1.SetMatrix(m * saved); // scale, then turn, then move; then the canvas's own
    if (UseDefFont)
        Canvas1.Font.Family = DefFontName;
    // One call draws either the outline or the filled text, not both.
    if (ShowTextBorder && TextBorder) {
        const TVadStroke stroke = Canvas1.Stroke;
        Canvas1.Stroke = TextBorderStroke;
        Canvas1.DrawPath(Canvas1.TextToPath(Rect1, Str, TTextAlign::Center, TTextAlign::Center), Opacity1);
        Canvas1.Stroke = stroke;
    } else {
        Canvas1.FillText(Rect1, Str, false, Opacity1, TTextAlign::Center, TTextAlign::Center);
    }
    Canvas1.SetMatrix(saved);
}

void DrawArrow(Canvas &Canvas1, const QPointF &StartPoint, const QPointF &EndPoint, double HeadLength,
               double HeadSize, bool ShowLine, float Opacity1, const TVadBrush *Fill1, const TVadStroke &Stroke1)
{
    // A length or size of 0 asks for a default in proportion to the line. Thickness 2 at
    // RetinaScale 1 gives a head 24 long and 10 wide.
    if (HeadLength == 0)
        HeadLength = Stroke1.Thickness * 12 * RetinaScale;
    if (HeadSize == 0)
        HeadSize = Stroke1.Thickness * 5 * RetinaScale;
    // L is the length of the head's slanted side and half the angle between that side and the
    // shaft. A head 24 long and 10 wide has L = 24.5.
    const double L = std::sqrt(HeadSize * HeadSize / 4 + HeadLength * HeadLength);
    const double half = HeadLength != 0 ? std::atan(HeadSize / HeadLength / 2) : M_PI / 2;
    double th = StartPoint.x() == EndPoint.x()
                    ? M_PI / 2
                    : std::atan((EndPoint.y() - StartPoint.y()) / (EndPoint.x() - StartPoint.x()));
    // atan covers only half a circle, so th is turned by half a turn where needed to point from
    // the tip back to the start. For an arrow from (0, 0) to (10, 0) it goes from 0 to minus pi,
    // which is leftwards.
    if ((EndPoint.y() >= StartPoint.y() && EndPoint.x() >= StartPoint.x()) ||
        (EndPoint.y() <= StartPoint.y() && EndPoint.x() > StartPoint.x()))
        th -= M_PI;
    auto off = [&](double a) { return QPointF(std::nearbyint(std::cos(a) * L), std::nearbyint(std::sin(a) * L)); };
    // The shaft ends at B, a distance L behind the tip, so that its thick end does not blunt the
    // point.
    const QPointF B = EndPoint + off(th);
    const QPointF P1 = EndPoint + off(th + half);
    const QPointF P2 = EndPoint + off(th - half);
    QPainterPath head;
    head.moveTo(P1);
    head.lineTo(EndPoint);
    head.lineTo(P2);
    const TVadBrush savedFill = Canvas1.Fill;
    const TVadStroke savedStroke = Canvas1.Stroke;
    Canvas1.Stroke = Stroke1;
    // With a usable brush the head is a closed, filled triangle; otherwise just its two sides are
    // stroked, as an open V.
    if (Fill1 && Fill1->Kind != bkNone) {
        head.closeSubpath();
        Canvas1.Fill = *Fill1;
        Canvas1.FillPath(head, Opacity1);
    } else {
        Canvas1.DrawPath(head, Opacity1);
    }
    if (ShowLine)
        Canvas1.DrawLine(StartPoint, B, Opacity1);
    Canvas1.Fill = savedFill;
    Canvas1.Stroke = savedStroke;
}

// Returns the area inside the frame, which is the rectangle Show34Line measures from when its
// lines are to match this box.
QRectF Show12Box(Canvas &Canvas1, const QRectF &ShowRect, TAlphaColor FrameColor, TAlphaColor LineColor,
                 float FrameThickness, float LineThickness, float Radius)
{
    QRectF R = ShowRect;
    const double F = FrameThickness * RetinaScale;
    // A stroke is centred on its path, so moving in by half the thickness keeps the frame inside
    // ShowRect. The second half, taken off below, leaves the interior. Both apply even when no
    // frame is drawn.
    R.adjust(F / 2, F / 2, -F / 2, -F / 2);
    if (F > 0 && FrameColor != 0) {
        Canvas1.Stroke.Color = FrameColor;
        Canvas1.Stroke.Thickness = F;
        Canvas1.Stroke.Kind = bkSolid;
        Canvas1.DrawRect(R, Radius, Radius, 1);
    }
    R.adjust(F / 2, F / 2, -F / 2, -F / 2);
    const double G = LineThickness * RetinaScale;
    // Four cells and three separators share the width: 206 with separators of 2 leaves (206 - 6) /
    // 4 = 50 per cell.
    const double w = (R.width() - 3 * G) / 4, h = (R.height() - 3 * G) / 4;
    if (G <= 0 || LineColor == 0)
        return R;
    Canvas1.Stroke.Color = LineColor;
    Canvas1.Stroke.Thickness = G;
    Canvas1.Stroke.Kind = bkSolid;
    // Offsets to the middle of the first, second and third separator. With cells of 50 and
    // separators of 2 the strokes are centred at 51, 103 and 155.
    const double l1 = G / 2, l2 = 1.5 * G, l3 = 2.5 * G;
    const double L = R.left(), T = R.top(), Rt = R.right(), Bt = R.bottom();
    auto line = [&](double x1, double y1, double x2, double y2) {
        Canvas1.DrawLine(QPointF(x1, y1), QPointF(x2, y2), 1);
    };
    line(L, T + h + l1, Rt, T + h + l1);
    line(L, T + 3 * h + l3, Rt, T + 3 * h + l3);
    // The middle lines are drawn only as short pieces across the outer cells, so that the 2 x 2
    // centre stays open.
    line(L, T + 2 * h + l2, L + w + l1, T + 2 * h + l2);
    line(L + 3 * w + l3, T + 2 * h + l2, Rt, T + 2 * h + l2);
    line(L + w + l1, T, L + w + l1, Bt);
    line(L + 3 * w + l3, T, L + 3 * w + l3, Bt);
    line(L + 2 * w + l2, T, L + 2 * w + l2, T + h + l1);
    line(L + 2 * w + l2, T + 3 * h + l3, L + 2 * w + l2, Bt);
    return R;
}

// Repeats the arithmetic of Show12Box, so the rectangles match its cells only when both get the
// same ShowRect and thicknesses. The last one, the centre, also covers the separator between its
// cells: 102 wide for cells of 50 and separators of 2.
std::array<QRectF, 13> AccGvGonRect(const QRectF &ShowRect, float FrameThickness, float LineThickness)
{
    const double F = FrameThickness * RetinaScale, G = LineThickness * RetinaScale;
    const QRectF R = ShowRect.adjusted(F, F, -F, -F);
    const double w = (R.width() - 3 * G) / 4, h = (R.height() - 3 * G) / 4;
    std::array<QRectF, 13> out;
    for (int i = 0; i <= 12; ++i) {
        const double left = R.left() + CX[i] * (w + G), top = R.top() + CY[i] * (h + G);
        out[i] = i < 12 ? QRectF(left, top, w, h) : QRectF(left, top, 2 * w + G, 2 * h + G);
    }
    return out;
}

// Links cell Mas with the opposite cell and with the two cells that form a triangle with it.
// ShowRect must be the area inside the frame, since no frame thickness is taken off here.
void Show34Line(Canvas &Canvas1, const QRectF &ShowRect, int Mas, int Show34Mode, TAlphaColor LineColor,
                float LineThickness, float GonLineThickness, float Opacity1)
{
    if (Mas < 0 || Mas > 11 || Show34Mode == 0 || LineThickness <= 0 || LineColor == 0)
        return;
    const double T = LineThickness * RetinaScale, G = GonLineThickness * RetinaScale;
    Canvas1.Stroke.Color = LineColor;
    Canvas1.Stroke.Thickness = T;
    Canvas1.Stroke.Cap = scRound;
    Canvas1.Stroke.Kind = bkSolid;
    const double w = (ShowRect.width() - 3 * G) / 4, h = (ShowRect.height() - 3 * G) / 4;
    const bool onCentre = Show34Mode == 1;
    // Mode 1 anchors the lines on the border of the centre square, any other mode except 0 in the
    // middle of the cells. On the border they are moved inwards by the separator and half the
    // line, so that they do not cover the separator.
    auto anchor = [&](int a) {
        const double cx = onCentre ? CX1[a] : CX2[a], cy = onCentre ? CY1[a] : CY2[a];
        const double dx = onCentre ? CXa[a] * (T / 2 + G) : 0, dy = onCentre ? CYa[a] * (T / 2 + G) : 0;
        return QPointF(ShowRect.left() + w * cx + G * CX[a] + dx, ShowRect.top() + h * cy + G * CY[a] + dy);
    };
    // For Mas = 2 this joins 8 and 2; the loop then draws 2 to 6, 6 to 10 and 10 back to 2.
    Canvas1.DrawLine(anchor((Mas + 6) % 12), anchor(Mas), Opacity1);
    for (int p = 0; p < 3; ++p)
        Canvas1.DrawLine(anchor((Mas + 4 * p) % 12), anchor((Mas + 4 * p + 4) % 12), Opacity1);
}

// ---------------------------------------------------------------------------
// Text box

std::array<TShowPosition, TTextBox::PosCountAll> NextShowPos{};

namespace {

using SP = TShowPosition;

QRectF toQRect(const TTextRect &R)
{
    return QRectF(QPointF(R.Left, R.Top), QPointF(R.Right, R.Bottom));
}

// A glyph occupies a square of its font size, whatever its real width. Line receives the visual
// row or column, which the layout functions later use as an index for centring.
void placeGlyph(TTextBase &G, double Left, double Top, int Line)
{
    G.Rect = TTextRect{float(Left), float(Top), float(Left + G.FontSize), float(Top + G.FontSize)};
    G.Line = Line;
}

void moveGlyph(TTextBase &G, double Dx, double Dy)
{
    G.Rect.Left += float(Dx);
    G.Rect.Right += float(Dx);
    G.Rect.Top += float(Dy);
    G.Rect.Bottom += float(Dy);
}

bool isArea(SP P, std::initializer_list<SP> L)
{
    return std::find(L.begin(), L.end(), P) != L.end();
}

} // namespace

// The margin is a fraction of the shorter side, and each area starts with the same direction
// ShowVH1.
TTextBox TTextBox::Create(const QRectF &Rect1, TShowVH ShowVH1, float LineSpaces1, float MarginScale1, bool Wrap1,
                          float SpaceScale1)
{
    TTextBox B;
    B.Rect = Rect1;
    if (MarginScale1 != 0) {
        const double m = MarginScale1 * std::min(Rect1.width(), Rect1.height());
        B.Rect = Rect1.adjusted(m, m, -m, -m);
    }
    B.LineSpaces = LineSpaces1;
    B.Wrap = Wrap1;
    B.SpaceScale = SpaceScale1;
    B.PosShowVH.fill(ShowVH1);
    B.HaveFixPos.fill(false);
    return B;
}

// Comes before the AddText calls of a new layout; without it they would add to the lines of the
// last one.
void TTextBox::BeginUpdate()
{
    for (int p = 0; p < PosCountAll; ++p) {
        TextAry[p].clear();
        TextLine[p].clear();
        PosCount[p] = {0, 0};
    }
}

// Splits Str into single glyphs and appends them to the area's last line. Their positions are
// provisional until EndUpdate. WordSpaces1 and Fix1 apply to the whole line, so the last call for
// a line decides them.
void TTextBox::AddText(const QString &Str, TShowPosition ShowPosition1, float WordSpaces1, int Tag1, bool NewLine1,
                       bool Fix1, float FontSize1, TAlphaColor FontColor1, TTextFontStyles FontStyle1,
                       TAlphaColor BackgroundColor1, TAlphaColor BorderColor1)
{
    const int p = int(ShowPosition1);
    if (Str.isEmpty() || ShowPosition1 == SP::None || p < 0 || p >= PosCountAll)
        return;
    // The first text of an area opens a line even without NewLine1, so back() below is valid.
    if (NewLine1 || TextAry[p].empty()) {
        TextAry[p].emplace_back();
        TextLine[p].push_back(TTextLine{});
        PosCount[p][0] = 0;
        PosCount[p][1] = int(TextAry[p].size());
    }
    auto &line = TextAry[p].back();
    TTextLine &tl = TextLine[p].back();
    const bool wasEmpty = line.empty();

    // Characters; a surrogate pair is one.
    QStringList chars;
    for (qsizetype i = 0; i < Str.size(); ++i) {
        if (Str.at(i).isHighSurrogate() && i + 1 < Str.size() && Str.at(i + 1).isLowSurrogate()) {
            chars << Str.mid(i, 2);
            ++i;
        } else {
            chars << Str.mid(i, 1);
        }
    }
    // Columns of the bottom areas are filled bottom-up, so their characters go in reversed.
    const bool reversed = PosShowVH[p] == TShowVH::Vert && isArea(ShowPosition1, {SP::LeftBottom, SP::Bottom, SP::RightBottom});
    if (reversed)
        std::reverse(chars.begin(), chars.end());
    for (const QString &c : chars) {
        TTextBase g;
        g.Rect = TTextRect{0, 0, FontSize1, FontSize1};
        // Each glyph keeps the whole string and its tag, so a hit on one character can be traced
        // to the text it came from.
        g.SrcText = Str;
        g.Text = c;
        g.Tag = Tag1;
        g.FontSize = FontSize1;
        g.FontColor = FontColor1;
        g.FontStyle = FontStyle1;
        g.BackgroundColor = BackgroundColor1;
        g.BorderColor = BorderColor1;
        line.push_back(g);
    }
    tl.WordSpaces = WordSpaces1;
    tl.Fix = Fix1;
    if (Fix1)
        HaveFixPos[p] = true;
    const double n = double(chars.size());
    // Text added to a started line needs one more gap, where it joins. Three glyphs of 10 with
    // spacing 2 take 34; two more add 24, which makes 58, or five glyphs and four gaps.
    const double gaps = wasEmpty ? n - 1 : n;
    // Along the line the sizes add up; across it the largest glyph decides.
    if (PosShowVH[p] == TShowVH::Horz) {
        tl.Size.setWidth(tl.Size.width() + n * FontSize1 + WordSpaces1 * gaps);
        tl.Size.setHeight(std::max<double>(tl.Size.height(), FontSize1));
    } else {
        tl.Size.setHeight(tl.Size.height() + n * FontSize1 + WordSpaces1 * gaps);
        tl.Size.setWidth(std::max<double>(tl.Size.width(), FontSize1));
    }
    PosCount[p][0] += int(chars.size());
}

// Hands line y and all after it to the area named in NextShowPos, or drops them if there is none.
// It is called in the middle of a layout, and the receiver places the lines when its own turn
// comes.
void TTextBox::MoveTextAry(TShowPosition p, int y)
{
    const int s = int(p);
    if (s <= 0 || s >= PosCountAll || y < 0 || y >= int(TextAry[s].size()))
        return;
    const int n = int(NextShowPos[s]);
    // A receiver already laid out (or the area itself) would never place the
    // moved lines: they are dropped as for None.
    const bool accept = n > 0 && n < PosCountAll && n != s && !laidOut_[n];
    if (accept) {
        for (int i = y; i < int(TextAry[s].size()); ++i) {
            TextAry[n].push_back(std::move(TextAry[s][i]));
            TextLine[n].push_back(TextLine[s][i]);
        }
        PosCount[n][1] = int(TextAry[n].size());
        if (!TextAry[n].empty())
            PosCount[n][0] = int(TextAry[n].back().size());
    }
    // Cuts off the moved or dropped lines and sets the counts to match: lines left, and characters
    // in the last of them.
    TextAry[s].resize(y);
    TextLine[s].resize(y);
    PosCount[s][1] = y;
    PosCount[s][0] = y > 0 ? int(TextAry[s].back().size()) : 0;
}

// Places glyphs in rows, breaking them when Wrap is set, and afterwards shifts them to centre rows
// or the whole block. Areas at the bottom start at the lower edge, so their first line is the
// lowest and later ones stack above it.
void TTextBox::layoutRows(int p)
{
    const SP P = SP(p);
    const bool fromRight = isArea(P, {SP::RightTop, SP::RightCenter, SP::RightBottom});
    const bool upwards = isArea(P, {SP::LeftBottom, SP::Bottom, SP::RightBottom});
    const bool centreRows = isArea(P, {SP::Top, SP::Center, SP::Bottom});
    const bool centreBlock = isArea(P, {SP::LeftCenter, SP::Center, SP::RightCenter});
    const bool fixMovesBottom = isArea(P, {SP::LeftBottom, SP::Bottom});

    std::vector<double> rowShift; // horizontal centring of each visual row
    double y = upwards ? Rect.bottom() : Rect.top();
    int row = 0;
    auto &lines = TextAry[p];
    for (size_t L = 0; L < lines.size(); ++L) {
        auto &line = lines[L];
        const TTextLine &tl = TextLine[p][L];
        const double cy = tl.Size.height();
        const double ws = tl.WordSpaces;
        const double start = fromRight ? Rect.right() : Rect.left();
        double x = start;
        auto closeRow = [&] {
            const double length = x - Rect.left();
            // x already includes the spacing after the last glyph, so it is taken off again. Three
            // glyphs of 10 with spacing 2 in a width of 100 end at 36, count as 34 and are shifted
            // by 33.
            rowShift.push_back((Rect.width() - (length - ws)) / 2);
            y += upwards ? -(cy + LineSpaces) : cy + LineSpaces;
            ++row;
        };
        const int n = int(line.size());
        for (int k = 0; k < n; ++k) {
            // From the right edge the line is walked backwards, which keeps it readable from left
            // to right.
            TTextBase &g = line[fromRight ? n - 1 - k : k];
            const double fs = g.FontSize;
            const double adv = g.Text == QLatin1String(" ") ? fs * SpaceScale : fs;
            if (!fromRight) {
                // Requiring k > 0 leaves at least one glyph in each row, even when the box is
                // narrower than the glyph.
                if (Wrap && k > 0 && x + fs + ws > Rect.right()) {
                    closeRow();
                    x = start;
                }
            } else {
                x -= adv;
                if (Wrap && k > 0 && x - fs - ws < Rect.left()) {
                    closeRow();
                    x = Rect.right() - fs;
                }
            }
            const double rowTop = upwards ? y - cy : y;
            // Smaller glyphs are centred in the row: size 12 in a row 20 high sits 4 lower than
            // the row's top.
            placeGlyph(g, x, rowTop + (cy - fs) / 2, row);
            x += fromRight ? -ws : adv + ws;
        }
        closeRow();
        // A fixed bottom line keeps its rows to itself: later areas lose that space.
        if (tl.Fix && fixMovesBottom)
            Rect.setBottom(y);
    }
    // y has passed the last row and its line spacing. Two rows of 10 with spacing 2 from the top
    // of a box 100 high end at 24, so the block moves down 38.
    const double blockDy = centreBlock ? (Rect.height() + Rect.top() - y) / 2 : 0;
    for (auto &line : lines)
        for (TTextBase &g : line)
            moveGlyph(g, centreRows ? rowShift[size_t(g.Line)] : 0, blockDy);
}

// The counterpart of layoutRows for vertical text. Columns run from the left or right edge
// inwards, and those of the top and middle areas that no longer fit are passed on through
// MoveTextAry.
void TTextBox::layoutColumns(int p)
{
    const SP P = SP(p);
    const bool fromLeft = isArea(P, {SP::LeftTop, SP::Top, SP::LeftCenter, SP::Center, SP::LeftBottom, SP::Bottom});
    const bool upwards = isArea(P, {SP::LeftBottom, SP::Bottom, SP::RightBottom});
    const bool middle = isArea(P, {SP::LeftCenter, SP::Center, SP::RightCenter});
    const bool centreBlock = isArea(P, {SP::Top, SP::Center, SP::Bottom});
    // Middle areas first write downwards from half the height; the last loop then raises each
    // column by half its length.
    const double y0 = upwards ? Rect.bottom() : middle ? Rect.top() + Rect.height() / 2 : Rect.top();

    std::vector<double> colLength; // per visual column, for the middle areas
    double x = fromLeft ? Rect.left() : Rect.right();
    double blockRight = Rect.left();
    int col = 0;
    auto &lines = TextAry[p];
    for (size_t L = 0; L < lines.size(); ++L) {
        const double cx = TextLine[p][L].Size.width();
        const double ws = TextLine[p][L].WordSpaces;
        if (!upwards) {
            // Columns that would cross the bound left by the opposite area go on.
            const bool full = fromLeft ? DesRect[p].right() < x + cx + LineSpaces : DesRect[p].left() > x - cx;
            if (full) {
                // MoveTextAry has just cut this area to L lines, so the loop must end here: line L
                // no longer exists.
                MoveTextAry(P, int(L));
                break;
            }
        }
        auto &line = lines[L];
        double colLeft = fromLeft ? x : x - cx;
        double y = y0;
        auto closeColumn = [&] {
            colLength.push_back(upwards ? y0 - y : y - y0);
            blockRight = std::max(blockRight, colLeft + cx);
            // The two top corners share the width, so each finished column narrows the space of
            // the opposite corner. Whichever is laid out later sees what is left.
            if (P == SP::LeftTop)
                DesRect[int(SP::RightTop)].setLeft(colLeft + cx);
            else if (P == SP::RightTop)
                DesRect[int(SP::LeftTop)].setRight(colLeft);
            x += fromLeft ? cx + LineSpaces : -(cx + LineSpaces);
            colLeft = fromLeft ? x : x - cx;
            y = y0;
            ++col;
        };
        for (size_t k = 0; k < line.size(); ++k) {
            TTextBase &g = line[k];
            const double fs = g.FontSize;
            if (!upwards) {
                // Compares the column's length, not its lower end, with the height, because
                // columns of the middle areas start half way down and are raised later.
                if (Wrap && k > 0 && (y - y0) + fs > Rect.height())
                    closeColumn();
                placeGlyph(g, colLeft + (cx - fs) / 2, y, col);
                y += fs + ws;
            } else {
                if (Wrap && k > 0 && y - fs - ws < Rect.top())
                    closeColumn();
                // Upwards the position moves first, so y is the glyph's top edge and the spacing
                // lies below it. AddText has reversed the characters, so the column still reads
                // downwards.
                y -= fs + ws;
                placeGlyph(g, colLeft + (cx - fs) / 2, y, col);
            }
        }
        closeColumn();
    }
    // Content that reaches from 0 to 40 in a box 100 wide leaves 60, so it moves 30 to the right.
    const double blockDx = centreBlock && fromLeft ? (Rect.right() - blockRight) / 2 : 0;
    for (size_t L = 0; L < lines.size(); ++L) {
        const double ws = TextLine[p][L].WordSpaces;
        // colLength includes the spacing after the last glyph. Three glyphs of 10 with spacing 2
        // give 36, so the column is raised by (36 - 2) / 2 = 17.
        for (TTextBase &g : lines[L])
            moveGlyph(g, blockDx, middle ? -(colLength[size_t(g.Line)] - ws) / 2 : 0);
    }
}

void TTextBox::AccTextAry(TShowPosition p)
{
    const int i = int(p);
    if (i <= 0 || i >= PosCountAll || TextAry[i].empty())
        return;
    if (PosShowVH[i] == TShowVH::Horz)
        layoutRows(i);
    else
        layoutColumns(i);
}

// Adds each line's height to the top of its first glyph and takes the largest sum. An empty area
// gives 0, which EndUpdate reads as no text there.
float TTextBox::lowestEdge(int p) const
{
    float edge = 0;
    for (size_t L = 0; L < TextAry[p].size(); ++L)
        if (!TextAry[p][L].empty())
            edge = std::max(edge, float(TextAry[p][L].front().Rect.Top + TextLine[p][L].Size.height()));
    return edge;
}

// Treats each line by itself and leaves those that start low enough. With M 50 and spacing 2, a
// line starting at 30 moves down 18, to 48.
void TTextBox::pushBelow(int p, float M)
{
    for (size_t L = 0; L < TextAry[p].size(); ++L) {
        auto &line = TextAry[p][L];
        if (line.empty())
            continue;
        const double d = line.front().Rect.Top + TextLine[p][L].WordSpaces - M;
        if (d < 0)
            for (TTextBase &g : line)
                moveGlyph(g, 0, -d);
    }
}

// Gives each glyph its final place, then separates areas that would overlap. It must run after the
// last AddText and before drawing or hit tests.
void TTextBox::EndUpdate()
{
    // A fixed bottom line narrows Rect for the areas after it; the box keeps
    // its own rectangle once the layout is done.
    const QRectF box = Rect;
    DesRect.fill(Rect);
    laidOut_.fill(false);
    // Areas with a fixed line go first because they may narrow Rect, and the others must see the
    // narrowed one. laidOut_ tells MoveTextAry which areas can no longer take lines; it has a
    // meaning only during these loops.
    for (int pass = 0; pass < 2; ++pass)
        for (int p = 1; p < PosCountAll; ++p)
            if (HaveFixPos[p] == (pass == 0)) {
                AccTextAry(SP(p));
                laidOut_[p] = true;
            }
    laidOut_.fill(false);
    Rect = box;

    // Only in a box taller than wide is the centre pushed under the text of the three top areas.
    const float T = std::max({lowestEdge(int(SP::LeftTop)), lowestEdge(int(SP::Top)), lowestEdge(int(SP::RightTop))});
    if (Rect.height() > Rect.width() && T > 0)
        pushBelow(int(SP::Center), T);
    const float C = lowestEdge(int(SP::Center));
    // The side areas make way for the centre's text if there is any, otherwise each for the top
    // corner on its own side.
    if (C > 0) {
        pushBelow(int(SP::LeftCenter), C);
        pushBelow(int(SP::RightCenter), C);
    } else {
        pushBelow(int(SP::LeftCenter), lowestEdge(int(SP::LeftTop)));
        pushBelow(int(SP::RightCenter), lowestEdge(int(SP::RightTop)));
    }
}

// Only draws what EndUpdate has placed and changes no positions, so it can be called repeatedly.
// Font, fill and stroke are put back at the end.
void TTextBox::ShowText(Canvas &Canvas1, float Opacity1) const
{
    const TVadFont font0 = Canvas1.Font;
    const TVadBrush fill0 = Canvas1.Fill;
    const TVadStroke stroke0 = Canvas1.Stroke;
    if (UseDefFont)
        Canvas1.Font.Family = DefFontName;
    for (int p = 1; p < PosCountAll; ++p)
        for (const auto &line : TextAry[p])
            for (const TTextBase &g : line) {
                const QRectF r = toQRect(g.Rect);
                const double half = Canvas1.Font.Size * GlobelMpFontScale / 2;
                const QRectF cell = r.adjusted(-half, -half, half, half);
                // Colour 0 means no background or no border. Around a glyph 100 wide the frame
                // stands out by 6, has a corner radius of 12 and a line of 2.4 times RetinaScale.
                if (g.BackgroundColor != 0 || g.BorderColor != 0) {
                    const double e = 0.06 * r.width();
                    const double radius = 0.12 * r.width();
                    const QRectF frame = r.adjusted(-e, -e, e, e);
                    if (g.BackgroundColor != 0) {
                        Canvas1.Fill = TVadBrush{bkSolid, g.BackgroundColor};
                        Canvas1.FillRect(frame, radius, radius, Opacity1);
                    }
                    if (g.BorderColor != 0) {
                        Canvas1.Stroke.Kind = bkSolid;
                        Canvas1.Stroke.Color = g.BorderColor;
                        Canvas1.Stroke.Thickness = radius * 0.2 * RetinaScale;
                        Canvas1.DrawRect(frame, radius, radius, Opacity1);
                    }
                }
                // Layout reserves the full FontSize; the global scale is applied only in drawing,
                // so changing it needs no new layout.
                Canvas1.Font.Size = g.FontSize * GlobelMpFontScale;
                Canvas1.Font.Style = g.FontStyle;
                Canvas1.Fill = TVadBrush{bkSolid, g.FontColor};
                Canvas1.FillText(cell, g.Text, false, Opacity1, TTextAlign::Center, TTextAlign::Center);
            }
    Canvas1.Font = font0;
    Canvas1.Fill = fill0;
    Canvas1.Stroke = stroke0;
}

// Right and bottom edges do not belong to a glyph, so a point on the edge between two touching
// glyphs hits just one. If squares overlap, the lower area number wins. A miss returns a default
// TTextBase.
TTextBase TTextBox::PtInText(const QPointF &Point1) const
{
    for (int p = 1; p < PosCountAll; ++p)
        for (const auto &line : TextAry[p])
            for (const TTextBase &g : line)
                if (Point1.x() >= g.Rect.Left && Point1.x() < g.Rect.Right && Point1.y() >= g.Rect.Top &&
                    Point1.y() < g.Rect.Bottom)
                    return g;
    return TTextBase{};
}

// Returns a copy of the first glyph carrying the tag. In a vertical bottom area that is the last
// character of its text, since AddText stores those reversed. An unknown tag gives a default
// TTextBase.
TTextBase TTextBox::FindTag(int Tag1) const
{
    for (int p = 1; p < PosCountAll; ++p)
        for (const auto &line : TextAry[p])
            for (const TTextBase &g : line)
                if (g.Tag == Tag1)
                    return g;
    return TTextBase{};
}
