#pragma once
// The program's styles: a style file is a Qt style sheet whose comment lines of the
// form "/*! palette <Role> #AARRGGBB */", "/*! color <element path> #AARRGGBB */" and
// "/*! font <family>, <point size> */" give its palette, its named colours and its
// font. A stored name ending ".fsf" reads the file of the same base name ".qss".
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtGui/QFont>
#include <QtGui/QPalette>
#include <QtGui/QRgb>

class QPainter;
class QRect;
class QStyleOptionViewItem;

// The font scale last applied to the style.
extern float GlobelFontScale;
// Applied to every style loaded (the shell sets them from the options, so a style
// read again keeps the user's text size): empty, 1 and 0 keep the style's own.
extern QString GlobeStyleFontFamily;
extern float GlobeStyleFontScale;
extern QRgb GlobeStyleColor;

struct TVadStyle {
    QString Qss;
    QPalette Palette;
    QMap<QString, QRgb> Colors; // by element path, e.g. "listviewstyle background"
    QFont Font;
    float FontScale = 1; // of its font sizes over the file's
};

// The style in use.
extern TVadStyle ActiveStyle;

// The file a stored style name stands for ("Android.fsf" -> "Android.qss").
QString StyleFileName(const QString &Name);
// A name a file may be made from in the style folder: no separator, no "..",
// no drive, not hidden.
bool IsPlainStyleName(const QString &Name);
// Whether the options may keep the stored style Name (a value another user
// may have written): a plain name whose file in the style folder is a regular
// file, or is not there (the default style is read then, the choice kept).
// Not where a link, a pipe or anything else stands at that name.
bool StoredStyleUsable(const QString &Name);
// Past any style sheet the program ships or a package brings.
inline constexpr qint64 StyleFileMaxBytes = qint64(4) << 20;
// Reads a style file and adjusts it by the Globe... values; false when
// unreadable. Only the regular file at the name itself is read (a link or a
// pipe there is not), never waited on.
bool LoadStyleFile(const QString &FileName, TVadStyle &Style);
// c shifted by the offsets of a tint colour (its channels minus 128).
QRgb ColorShift(QRgb c, QRgb Tint);
// Colours shifted by Color1 (when not 0), font family FamilyStr (when not empty)
// and font sizes times FontScale (when not 1), through palette, named colours and
// style sheet.
void ApplyStyleProperty(TVadStyle &Style, QRgb Color1, const QString &FamilyStr, float FontScale);
// Refonts the active style to FontScale times the file's sizes (measured from the
// scale it carries, so repeated changes and reloads never compound) and keeps
// family and scale for every style loaded afterwards.
void ApplyStyleFont(const QString &FamilyStr, float FontScale);
// Makes Style the active style of the application; the number of widgets restyled.
int ApplyStyle(const TVadStyle &Style);
// Makes the style a stored name stands for the active one, at the options' font
// family and scale (kept for every style loaded afterwards): the file in the
// style folder where Stored is a plain style name, else "Android.fsf" there,
// else the style built into the program. False when none could be read.
bool ApplyStoredStyle(const QString &Stored, const QString &FontFamily, float FontScale);
// The active style's list background ("listviewstyle background"); white when missing.
QRgb StyleBaseColor();
// The active style's colour of the mark round what has the keys ("focus"); the
// palette's text colour when missing.
QRgb StyleFocusColor();

// What an item view paints under an item in the option's state: the selection,
// the item's own background, the alternate rows' colour or the base.
QRgb ItemFill(const QStyleOptionViewItem &Opt);
// The colour of an item's text in the option's state.
QRgb ItemInk(const QStyleOptionViewItem &Opt);
// An item's check box in Box over Fill: a frame in Ink, filled with Ink and a
// tick (a bar when partly checked) in Fill once checked. Ink is darkened or
// lightened where it stands out from Fill by less than 3:1, which a control's
// outline needs.
void PaintCheckBox(QPainter *P, const QRect &Box, int State, QRgb Fill, QRgb Ink);
