/*
 * Reads style files, recolours and rescales them, and sets them on the application, along with the
 * colours and check boxes that item views draw by. A style file is a Qt style sheet whose special
 * comments also carry palette, font and named colours; LoadStyleFile gathers these into a
 * TVadStyle and lays the global font and tint settings over it. ApplyStyle makes the result
 * ActiveStyle, which the colour getters read. The global settings must therefore be set before a
 * style is loaded, as ApplyStoredStyle does, while ApplyStyleFont changes the style already
 * active.
 */
#include "ui/StylesHelper.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FileTrust.h"
#include "foundation/FolderReader.h"
#include "foundation/HeldFolder.h"
#include "ui/FocusRing.h"
#include "ui/GraphicsHelper.h"
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMetaEnum>
#include <QtCore/QRegularExpression>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QApplication>
#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <cmath>

#include <fcntl.h>
#include <unistd.h>

float GlobelFontScale = 1.0f;
// These three are laid over each style that LoadStyleFile reads. An empty family, a scale of 1 and
// a colour of 0 each leave the file's own values.
QString GlobeStyleFontFamily;
float GlobeStyleFontScale = 1.0f;
QRgb GlobeStyleColor = 0;
TVadStyle ActiveStyle;

namespace {
// Six digits get full alpha, eight carry their own in front: "#F0F0F0" gives 0xFFF0F0F0, and
// "#80FF0000" gives 0x80FF0000. Since 0 is also a valid colour, only ok tells a failure.
QRgb parseColor(const QString &s, bool *ok)
{
    QString h = s.trimmed();
    *ok = false;
    if (!h.startsWith(QLatin1Char('#')))
        return 0;
    h = h.mid(1);
    bool good = false;
    const uint v = h.toUInt(&good, 16);
    if (!good || (h.size() != 6 && h.size() != 8))
        return 0;
    *ok = true;
    return h.size() == 6 ? (0xFF000000u | v) : v;
}

// Always eight digits, alpha first, the form parseColor reads back unchanged.
QString colorText(QRgb c)
{
    return QLatin1Char('#') + QStringLiteral("%1").arg(c, 8, 16, QLatin1Char('0')).toUpper();
}

// The name must match Qt's spelling of the role, case included; an unknown one gives -1.
int roleOf(const QString &Name)
{
    const QMetaEnum e = QMetaEnum::fromType<QPalette::ColorRole>();
    return e.keyToValue(Name.toLatin1().constData());
}

// The platform's check box is drawn in the palette's shades of what it lies
// on (a frame barely darker than the base): item views and stand-alone check
// boxes draw ours instead, in the colour of their text.
class TCheckBoxStyle : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement Element, const QStyleOption *Option, QPainter *P,
                       const QWidget *Widget) const override
    {
        const auto *item = qstyleoption_cast<const QStyleOptionViewItem *>(Option);
        // The cast gives null unless the option is an item view's, and ItemFill and ItemInk need
        // that kind.
        const bool itemBox = Element == PE_IndicatorItemViewItemCheck && item;
        if (!itemBox && Element != PE_IndicatorCheckBox) {
            QProxyStyle::drawPrimitive(Element, Option, P, Widget);
            return;
        }
        const int state = Option->state & State_On ? Qt::Checked : Option->state & State_NoChange ? Qt::PartiallyChecked
                                                                                                  : Qt::Unchecked;
        const QPalette &pal = Option->palette;
        // A row may be selected, striped or have its own background, so its colours come from the
        // item and not from the window.
        if (itemBox)
            PaintCheckBox(P, Option->rect, state, ItemFill(*item), ItemInk(*item));
        else
            PaintCheckBox(P, Option->rect, state, pal.color(QPalette::Window).rgba(),
                          pal.color(QPalette::WindowText).rgba());
    }
};

// The text of the style file at Path: one built into the program, or a
// regular file opened as the program's folders are read. Its folder is
// followed (the style folder may be a link the build or an installer made),
// its name never: a link or a pipe there is no style.
bool readStyleText(const QString &Path, QByteArray &Text)
{
    // A path starting with a colon names an embedded file, read whole; a file on disk is read up
    // to StyleFileMaxBytes at most.
    if (Path.startsWith(u':')) {
        QFile f(Path);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        Text = f.readAll();
        return true;
    }
    TFolderFile f = OpenFileNoFollow(Path, TTrust::AnyFile);
    return f.IsOpen() && f.ReadAll(Text, StyleFileMaxBytes);
}

// The stored style Name's file in the style folder, into Style; false where
// Name is no plain style name.
bool loadStoredStyle(const QString &Name, TVadStyle &Style)
{
    const QString file = StyleFileName(Name);
    // The name is checked before it is joined to the folder's path, so one such as "../x" is never
    // opened.
    return IsPlainStyleName(Name) && IsPlainStyleName(file) && LoadStyleFile(StylePath + file, Style);
}
}

// Besides separators, a colon is refused, which would mark an embedded file for readStyleText. Any
// ".." is refused too, even inside a name such as "a..b".
bool IsPlainStyleName(const QString &Name)
{
    if (Name.isEmpty() || Name.size() > 128 || Name.startsWith(u'.'))
        return false;
    for (const QChar c : Name)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20)
            return false;
    return !Name.contains(QLatin1String(".."));
}

bool StoredStyleUsable(const QString &Name)
{
    const QString file = StyleFileName(Name);
    if (!IsPlainStyleName(Name) || !IsPlainStyleName(file))
        return false;
    const TFolder styles = TFolder::OpenFollowingLinks(StylePath);
    if (!styles.IsOpen())
        return true; // no style folder: the built-in style, whatever the name
    const TFolderFile f(styles, file, TTrust::AnyFile);
    // A missing file is usable, because ApplyStoredStyle then falls back to another style. False
    // is left for a name that is not plain or a file that is there but cannot be opened.
    return f.IsOpen() || f.Result() == TNameRead::Missing;
}

// "Dark.fsf" becomes "Dark.qss", and other names stay as they are. A converted name passes through
// unchanged, so LoadStyleFile may convert it a second time.
QString StyleFileName(const QString &Name)
{
    if (Name.endsWith(QLatin1String(".fsf"), Qt::CaseInsensitive))
        return Name.left(Name.size() - 4) + QStringLiteral(".qss");
    return Name;
}

// Each channel gains the tint's distance from 128 and loses half that of the other two. Tint (192,
// 128, 128) turns grey (100, 100, 100) into (164, 68, 68). A grey tint changes nothing, as its
// three distances cancel out. Alpha is kept.
QRgb ColorShift(QRgb c, QRgb Tint)
{
    const double dR = qRed(Tint) - 128.0, dG = qGreen(Tint) - 128.0, dB = qBlue(Tint) - 128.0;
    auto clamp = [](double v) { return int(std::clamp(v, 0.0, 255.0)); };
    return qRgba(clamp(qRed(c) + dR - dG / 2 - dB / 2), clamp(qGreen(c) + dG - dR / 2 - dB / 2),
                 clamp(qBlue(c) + dB - dR / 2 - dG / 2), qAlpha(c));
}

// The style is gathered in a local one, so Style is untouched when the file cannot be read. A
// directive that makes no sense is skipped and the rest still count.
bool LoadStyleFile(const QString &FileName, TVadStyle &Style)
{
    QByteArray text;
    if (!readStyleText(StyleFileName(FileName), text))
        return false;
    TVadStyle s;
    s.Qss = QString::fromUtf8(text);
    s.Palette = QPalette(QColor(0xF0, 0xF0, 0xF0));
    s.Font = QApplication::font();
    static const QRegularExpression re(QStringLiteral("/\\*!\\s*(palette|color|font)\\s+(.*?)\\s*\\*/"));
    for (auto it = re.globalMatch(s.Qss); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString kind = m.captured(1), arg = m.captured(2);
        if (kind == QLatin1String("font")) {
            // Split at the last comma: "Noto Sans, 11" gives the family and 11 points. Without a
            // comma the directive is ignored; without a positive size only the family is taken.
            const int comma = arg.lastIndexOf(QLatin1Char(','));
            if (comma > 0) {
                s.Font.setFamily(arg.left(comma).trimmed());
                const double pt = arg.mid(comma + 1).toDouble();
                if (pt > 0)
                    s.Font.setPointSizeF(pt);
            }
            continue;
        }
        // Split at the last space, since a key may hold spaces itself: "listviewstyle background
        // #FFFFFF" has the key "listviewstyle background".
        const int sp = arg.lastIndexOf(QLatin1Char(' '));
        bool ok = false;
        const QRgb c = parseColor(arg.mid(sp + 1), &ok);
        if (sp <= 0 || !ok)
            continue;
        const QString key = arg.left(sp).trimmed();
        if (kind == QLatin1String("palette")) {
            const int role = roleOf(key);
            if (role >= 0)
                s.Palette.setColor(QPalette::ColorRole(role), QColor::fromRgba(c));
        } else {
            // Keys are kept in lower case, so the getters below must ask for them in lower case.
            s.Colors.insert(key.toLower(), c);
        }
    }
    if (!GlobeStyleFontFamily.isEmpty() || GlobeStyleFontScale != 1.0f || GlobeStyleColor != 0)
        ApplyStyleProperty(s, GlobeStyleColor, GlobeStyleFontFamily, GlobeStyleFontScale);
    Style = s;
    return true;
}

// Changes Style in place and relative to what it holds, so a second call with the same colour or
// scale shifts or scales it again.
void ApplyStyleProperty(TVadStyle &Style, QRgb Color1, const QString &FamilyStr, float FontScale)
{
    if (Color1 != 0) {
        for (int g = 0; g < QPalette::NColorGroups; ++g)
            for (int r = 0; r < QPalette::NColorRoles; ++r) {
                // NoRole lies within the counted roles but names no colour.
                if (r == QPalette::NoRole)
                    continue;
                const auto grp = QPalette::ColorGroup(g);
                const auto role = QPalette::ColorRole(r);
                Style.Palette.setColor(grp, role,
                                       QColor::fromRgba(ColorShift(Style.Palette.color(grp, role).rgba(), Color1)));
            }
        for (auto it = Style.Colors.begin(); it != Style.Colors.end(); ++it)
            it.value() = ColorShift(it.value(), Color1);
        // Colour literals of the style sheet, outside the directive comments too
        // (those are read again only from the file).
        static const QRegularExpression lit(QStringLiteral("#([0-9A-Fa-f]{8}|[0-9A-Fa-f]{6})\\b"));
        // The sheet is put together anew from the text between matches and the new literals,
        // because lengths change: "#F0F0F0" comes back with eight digits.
        QString out;
        int last = 0;
        for (auto it = lit.globalMatch(Style.Qss); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            bool ok = false;
            const QRgb c = parseColor(m.captured(0), &ok);
            out += Style.Qss.mid(last, m.capturedStart() - last);
            out += ok ? colorText(ColorShift(c, Color1)) : m.captured(0);
            last = m.capturedEnd();
        }
        out += Style.Qss.mid(last);
        Style.Qss = out;
    }
    if (!FamilyStr.isEmpty())
        Style.Font.setFamily(FamilyStr);
    if (FontScale != 1.0f && FontScale > 0) {
        // Records how much scaling the style's sizes already carry; ApplyStyleFont divides by it.
        Style.FontScale *= FontScale;
        // The point size is -1 for a font set in pixels, which is left alone.
        if (Style.Font.pointSizeF() > 0)
            Style.Font.setPointSizeF(Style.Font.pointSizeF() * FontScale);
        static const QRegularExpression fs(QStringLiteral("font-size\\s*:\\s*([0-9.]+)(pt|px)"));
        QString out;
        int last = 0;
        for (auto it = fs.globalMatch(Style.Qss); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            out += Style.Qss.mid(last, m.capturedStart() - last);
            // At a scale of 1.5, "font-size: 10pt" becomes "font-size: 15.00pt"; the unit is kept.
            out += QStringLiteral("font-size: %1%2")
                       .arg(QString::number(m.captured(1).toDouble() * FontScale, 'f', 2), m.captured(2));
            last = m.capturedEnd();
        }
        out += Style.Qss.mid(last);
        Style.Qss = out;
    }
}

void ApplyStyleFont(const QString &FamilyStr, float FontScale)
{
    if (FontScale <= 0)
        FontScale = 1;
    GlobelFontScale = FontScale;
    GlobeStyleFontFamily = FamilyStr;
    GlobeStyleFontScale = FontScale;
    const float carried = ActiveStyle.FontScale > 0 ? ActiveStyle.FontScale : 1.0f;
    // The active sizes are already scaled, so only the ratio is applied: from 1.25 to 1.5, k is
    // 1.2, and a size of 10 in the file, now 12.5, becomes 15.
    const float k = FontScale / carried;
    // A ratio within rounding of 1 is made exactly 1, which spares the sheet a rewrite that would
    // round its sizes again.
    ApplyStyleProperty(ActiveStyle, 0, FamilyStr, std::fabs(k - 1.0f) < 1e-5f ? 1.0f : k);
    ActiveStyle.FontScale = FontScale; // not k's product: no drift from rounding
    ApplyStyle(ActiveStyle);
}

int ApplyStyle(const TVadStyle &Style)
{
    // ApplyStyleFont passes ActiveStyle itself, which needs no copy.
    if (&Style != &ActiveStyle)
        ActiveStyle = Style;
    // Before there is an application the style is only remembered, and the count of widgets is 0.
    if (!qApp)
        return 0;
    // Set once, under the style sheet (which keeps it as its base).
    if (!qApp->property("VadCheckBoxStyle").toBool()) {
        // The mark is kept on the application object, so a new application would get its own check
        // box style.
        qApp->setProperty("VadCheckBoxStyle", true);
        QApplication::setStyle(new TCheckBoxStyle);
        InstallFocusRing();
    }
    qApp->setPalette(Style.Palette);
    qApp->setFont(Style.Font);
    qApp->setStyleSheet(Style.Qss);
    return int(QApplication::allWidgets().size());
}

bool ApplyStoredStyle(const QString &Stored, const QString &FontFamily, float FontScale)
{
    // Read at the options' font, not at the file's own sizes: coming back to
    // the window must not undo the user's text size.
    GlobeStyleFontFamily = FontFamily;
    GlobeStyleFontScale = FontScale > 0 ? FontScale : 1.0f;
    TVadStyle style;
    // Tried in turn: the stored name, the fallback name in the same folder, then the embedded
    // sheet. If none loads, the active style stays.
    bool ok = loadStoredStyle(Stored, style) || loadStoredStyle(QStringLiteral("Android.fsf"), style);
    // An empty style folder.
    if (!ok)
        ok = LoadStyleFile(QStringLiteral(":/vad/DefaultStyle.qss"), style);
    if (ok)
        ApplyStyle(style);
    return ok;
}

QRgb StyleBaseColor()
{
    // White where the active style names no such colour.
    return ActiveStyle.Colors.value(QStringLiteral("listviewstyle background"), 0xFFFFFFFF);
}

QRgb StyleFocusColor()
{
    return ActiveStyle.Colors.value(QStringLiteral("focus"), ActiveStyle.Palette.color(QPalette::WindowText).rgba());
}

QRgb ItemFill(const QStyleOptionViewItem &Opt)
{
    const QPalette &p = Opt.palette;
    // A selection goes before the item's own background, and that before the row's striping. Only
    // a solid brush counts, as a pattern or gradient has no single colour.
    if (Opt.state & QStyle::State_Selected)
        return p.color(QPalette::Highlight).rgba();
    if (Opt.backgroundBrush.style() == Qt::SolidPattern)
        return Opt.backgroundBrush.color().rgba();
    return p.color(Opt.features & QStyleOptionViewItem::Alternate ? QPalette::AlternateBase : QPalette::Base).rgba();
}

QRgb ItemInk(const QStyleOptionViewItem &Opt)
{
    return Opt.palette.color(Opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text).rgba();
}

void PaintCheckBox(QPainter *P, const QRect &Box, int State, QRgb Fill, QRgb Ink)
{
    // Alpha is set to full in both colours, so that a translucent one is weighed as if it were
    // opaque.
    const QColor ink = QColor::fromRgb(ReadableOn(Ink | 0xFF000000u, Fill | 0xFF000000u, 3.0));
    const QColor fill = QColor::fromRgb(Fill);
    P->save();
    // An eighth of the width but at least 2: a box 24 wide gets a frame of 3, one 12 wide gets 2.
    const int frame = std::max(2, Box.width() / 8);
    if (State == Qt::Unchecked) {
        // The frame only: the row shows through, whatever painted it.
        P->fillRect(QRect(Box.left(), Box.top(), Box.width(), frame), ink);
        // QRect's bottom is its last row, hence the 1: with top 0, height 16 and frame 2 the bar
        // covers rows 14 and 15.
        P->fillRect(QRect(Box.left(), Box.bottom() - frame + 1, Box.width(), frame), ink);
        P->fillRect(QRect(Box.left(), Box.top(), frame, Box.height()), ink);
        P->fillRect(QRect(Box.right() - frame + 1, Box.top(), frame, Box.height()), ink);
    } else {
        // A checked box is filled with the ink and its mark drawn in the fill colour, the reverse
        // of the row around it.
        P->fillRect(Box, ink);
        P->setRenderHint(QPainter::Antialiasing);
        QPen pen(fill, std::max(2.0, Box.width() / 7.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        P->setPen(pen);
        // The mark keeps a fifth of the box free on each side: 20 wide leaves 4, 12 and 4.
        const QRectF b = QRectF(Box).adjusted(Box.width() * 0.2, Box.height() * 0.2, -Box.width() * 0.2,
                                              -Box.height() * 0.2);
        if (State == Qt::PartiallyChecked) {
            P->drawLine(QPointF(b.left(), b.center().y()), QPointF(b.right(), b.center().y()));
        } else {
            QPainterPath tick;
            // In a mark area of 12 by 12 the tick runs from (0, 6.6) down to (4.56, 11.4) and up
            // to (12, 1.2).
            tick.moveTo(b.left(), b.top() + b.height() * 0.55);
            tick.lineTo(b.left() + b.width() * 0.38, b.bottom() - b.height() * 0.05);
            tick.lineTo(b.right(), b.top() + b.height() * 0.1);
            P->drawPath(tick);
        }
    }
    // Gives the caller's painter back its pen and render hints, which the marked states change.
    P->restore();
}
