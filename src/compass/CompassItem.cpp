/*
 * Holds the settings of one compass text and moves them to and from an XML element. The setters
 * guard the numeric fields against non-finite values, so layout code can go on using the last good
 * number. Loading accepts two generations of attribute names and fills the fields directly,
 * without going through the setters. Saving writes the newer names only, so an element read in the
 * old form comes back out in the new one.
 */
#include "compass/CompassItem.h"

#include "compass/CompassDraw.h"
#include "compass/CompassXML.h"
#include "foundation/XML.h"
#include <cmath>

void TCompassItem::SetWordSpace(double Value) { SetFinite(WordSpace, Value); }
void TCompassItem::SetLineSpace(double Value) { SetFinite(LineSpace, Value); }
void TCompassItem::SetAdjAngle(double Value) { SetFinite(AdjAngle, Value); }
void TCompassItem::SetAdjRect(double Value) { SetFinite(AdjRect, Value); }
void TCompassItem::SetTextOSize(double Value) { SetFinite(TextOSize, Value); }

void TCompassItem::SetFontScale(const QPointF &Value)
{
    // Both coordinates must be finite or neither is taken: (2, NaN) leaves the old pair whole
    // instead of changing x alone.
    if (std::isfinite(Value.x()) && std::isfinite(Value.y()))
        FontScale = Value;
}

// Older text elements carry a six-part font whose sizes were a quarter-inch scale.
constexpr double kCompassOldFontScale = 3.7;

void TCompassItem::LoadFromXML(const TVadXMLItem &X)
{
    Text = X.FindProp(QStringLiteral("Text")) ? X.GetProp(QStringLiteral("Text")) : QString();
    TextReverse = CompassReadBool(X, QStringLiteral("TextReverse"), false);
    // "Font" wins when both attributes exist. Black is the default colour only in this branch,
    // because "Color" belongs to the newer form; the "ShowFont" string carries its colour inside,
    // and StrFontToFont returns it.
    if (X.FindProp(QStringLiteral("Font"))) {
        StrToFont(X.GetProp(QStringLiteral("Font")), Font, Font.Size);
        Color = CompassReadColor(X, QStringLiteral("Color"), 0xFF000000);
    } else if (X.FindProp(QStringLiteral("ShowFont"))) {
        Color = StrFontToFont(X.GetProp(QStringLiteral("ShowFont")), Font, kCompassOldFontScale);
    }
    ShowPos = TShowPosition(CompassReadEnum(X, QStringLiteral("ShowPos"), int(TShowPosition::RightBottom),
                                            int(TShowPosition::Center)));
    ShowIO = TShowIO(CompassReadEnum(X, QStringLiteral("ShowIO"), 1, int(TShowIO::ShowOut)));
    ShowVH = TShowVH(CompassReadEnum(X, QStringLiteral("ShowVH"), 1, int(TShowVH::Horz)));
    ShowRotate = CompassReadBool(X, QStringLiteral("ShowRotate"), true);
    WordSpace = CompassReadReal(X, QStringLiteral("WordSpace"), 0);
    LineSpace = CompassReadReal(X, QStringLiteral("LineSpace"), 0);
    // The name is chosen for each axis separately, so an element with "FontScaleX" and
    // "FontHeightScale" gets both values. With neither name present the read falls back to 1.
    const QString sx = X.FindProp(QStringLiteral("FontScaleX")) ? QStringLiteral("FontScaleX")
                                                                  : QStringLiteral("FontWidthScale");
    const QString sy = X.FindProp(QStringLiteral("FontScaleY")) ? QStringLiteral("FontScaleY")
                                                                  : QStringLiteral("FontHeightScale");
    FontScale = QPointF(CompassReadReal(X, sx, 1), CompassReadReal(X, sy, 1));
    AdjAngle = CompassReadReal(X, QStringLiteral("AdjAngle"), 0);
    AdjRect = CompassReadReal(X, QStringLiteral("AdjRect"), 0);
    ShowTextO = CompassReadBool(X, QStringLiteral("ShowTextO"), false);
    TextOSize = CompassReadReal(X, QStringLiteral("TextOSize"), 0.6);
    CompassReadStroke(X, QStringLiteral("TextOStroke"), QStringLiteral("TextOPen"), TextOStroke);
    CompassReadFill(X, QStringLiteral("TextOFill"), QStringLiteral("TextOBrush"), TextOFill);
}

// Enums are stored as their ordinals, so renumbering an enumerator changes the meaning of saved
// files. The font, stroke and fill are written each time, because loading keeps the object's
// present ones when they are missing.
void TCompassItem::SaveToXML(TVadXMLItem &X) const
{
    X.SetProp(QStringLiteral("Text"), Text);
    X.SetPropBoolean(QStringLiteral("TextReverse"), TextReverse);
    X.SetProp(QStringLiteral("Font"), FontToStr(Font));
    CompassWriteColor(X, QStringLiteral("Color"), Color);
    X.SetPropInteger(QStringLiteral("ShowPos"), int(ShowPos));
    X.SetPropInteger(QStringLiteral("ShowIO"), int(ShowIO));
    X.SetPropInteger(QStringLiteral("ShowVH"), int(ShowVH));
    X.SetPropBoolean(QStringLiteral("ShowRotate"), ShowRotate);
    X.SetPropFloat(QStringLiteral("WordSpace"), WordSpace);
    X.SetPropFloat(QStringLiteral("LineSpace"), LineSpace);
    X.SetPropFloat(QStringLiteral("FontScaleX"), FontScale.x());
    X.SetPropFloat(QStringLiteral("FontScaleY"), FontScale.y());
    X.SetPropFloat(QStringLiteral("AdjAngle"), AdjAngle);
    X.SetPropFloat(QStringLiteral("AdjRect"), AdjRect);
    X.SetPropBoolean(QStringLiteral("ShowTextO"), ShowTextO);
    X.SetPropFloat(QStringLiteral("TextOSize"), TextOSize);
    X.SetProp(QStringLiteral("TextOStroke"), StrokeToStr(TextOStroke));
    X.SetProp(QStringLiteral("TextOFill"), FillToStr(TextOFill));
}
