// The compass file: one XML document, the root carrying the compass settings,
// one element per ring, per cell and per text.
#include "compass/Compass.h"

#include "compass/CompassXML.h"
#include "foundation/FolderReader.h"
#include "foundation/SystemErrorWords.h"
#include "foundation/VadError.h"
#include "foundation/XML.h"
#include "ui/Graphics.h"
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <algorithm>
#include <cerrno>

namespace {

// Older files numbered the centre modes differently.
constexpr TCenterMode CenterModeConvert[8] = {TCenterMode::None, TCenterMode::Stitch, TCenterMode::TG0,
                                              TCenterMode::TG1,  TCenterMode::Text,   TCenterMode::Text,
                                              TCenterMode::Custom, TCenterMode::CenterPoint};

// Characters our reader takes as part of the tag syntax, not of a name.
bool compassNameChar(QChar c)
{
    // Drops the space and the control codes below it; letters beyond ASCII pass.
    if (c.unicode() <= 0x20)
        return false;
    switch (c.unicode()) {
    case '<': case '>': case '&': case '"': case '\'': case '/': case '=': case '?': case '!':
        return false;
    default:
        return true;
    }
}

TCustomCompassLayer *newCompassLayer(int Type)
{
    // The numbers are the Type values in the file. The caller must check for null, and holds the
    // only pointer to the new ring until it hands it on.
    switch (Type) {
    case 0: return new TCompassLayer;
    case 1: return new TCompassLayerDeg;
    default: return nullptr;
    }
}

} // namespace

// Makes a tag name out of the compass name by dropping characters, so A B/C becomes ABC. Loading
// takes the name back from the tag, so what is dropped here does not return. A name with nothing
// left becomes Compass.
QString TVadCompass::XMLRootName(const QString &Name)
{
    QString out;
    out.reserve(Name.size());
    for (QChar c : Name)
        if (compassNameChar(c))
            out += c;
    return out.isEmpty() ? QStringLiteral("Compass") : out;
}

// Clears the root, writes the settings as its properties and then adds the rings. Without Layer
// all rings are written, with it only the range that GetLayerAB gives; the settings are written in
// both cases.
void TVadCompass::SaveToXML(TVadXMLDocument &Doc, const TCustomCompassLayer *Layer) const
{
    TVadXMLItem &R = *Doc.Root();
    R.Clear();
    R.SetText(QString());
    R.SetName(XMLRootName(FCompassName));
    R.SetPropInteger(QStringLiteral("Tag"), Tag);
    R.SetProp(QStringLiteral("Memo"), FMemo);
    R.SetPropFloat(QStringLiteral("Angle"), FAngle);
    R.SetPropFloat(QStringLiteral("CenterSize"), FCenterSize);
    R.SetPropBoolean(QStringLiteral("CenterCanRotate"), CenterCanRotate);
    R.SetPropFloat(QStringLiteral("OutLayerSize"), FOutLayerSize);
    R.SetPropFloat(QStringLiteral("BoardSize"), FBoardSize);
    CompassWriteColor(R, QStringLiteral("BoardColor"), FBoardColor);
    CompassWriteColor(R, QStringLiteral("Color"), FColor);
    R.SetPropBoolean(QStringLiteral("ShowCross"), FShowCross);
    R.SetPropFloat(QStringLiteral("CrossAngle"), FCrossAngle);
    R.SetPropInteger(QStringLiteral("CenterMode"), int(FCenterMode));
    R.SetProp(QStringLiteral("CenterPointStroke"), StrokeToStr(FCenterPointStroke));
    R.SetProp(QStringLiteral("CenterTGStroke"), StrokeToStr(FCenterTGStroke));
    R.SetProp(QStringLiteral("CenterStitchStroke"), StrokeToStr(FCenterStitchStroke));
    R.SetProp(QStringLiteral("CenterStitchDotStroke"), StrokeToStr(FCenterStitchDotStroke));
    R.SetPropFloat(QStringLiteral("CenterStitchDotAdj"), FCenterStitchDotAdj);
    R.SetPropFloat(QStringLiteral("CenterStitchAngleAdj"), FCenterStitchAngleAdj);
    R.SetPropFloat(QStringLiteral("CenterAngleAdj"), FCenterAngleAdj);
    R.SetProp(QStringLiteral("CrossStroke"), StrokeToStr(FCrossStroke));
    R.SetPropFloat(QStringLiteral("CrossArrowSize"), FCrossArrowSize);
    R.SetPropFloat(QStringLiteral("CrossArrowAdjPos"), FCrossArrowAdjPos);
    R.SetPropFloat(QStringLiteral("ArrowSize"), FArrowSize);
    // This is the count of all rings even when only some are written below, and the element names
    // keep the ring's own index. With 5 rings and the range 2 to 3 the file has LayerCount 5,
    // Layer2 and Layer3.
    R.SetPropFloat(QStringLiteral("LayerCount"), GetCount());
    R.SetPropBoolean(QStringLiteral("GuideVisible"), FGuideVisible);
    CompassWriteColor(R, QStringLiteral("SimpleLineColor"), FSimpleLineColor);
    CompassWriteColor(R, QStringLiteral("SimpleFontColor"), FSimpleFontColor);

    int a = 0, b = GetCount() - 1;
    if (Layer) {
        GetLayerAB(Layer, a, b);
        // A negative start would wrap to a huge index in size_t. The loop also stops at GetCount()
        // in case b is too high.
        a = std::max(a, 0);
    }
    for (int i = a; i <= b && i < GetCount(); ++i) {
        TVadXMLItem *e = R.Add();
        e->SetName(QStringLiteral("Layer") + QString::number(i));
        FLayers[size_t(i)]->SaveToXML(*e);
    }
}

void TVadCompass::SaveToFile(const QString &FileName, const TCustomCompassLayer *Layer)
{
    TVadXMLDocument doc;
    SaveToXML(doc, Layer);
    doc.SaveToFile(FileName, false);
}

// With New the compass is reset and takes its settings from the root before the rings. Without it
// the settings stay, and the rings in Doc are added to those already present.
void TVadCompass::LoadFromXML(const TVadXMLDocument &Doc, bool New)
{
    const TVadXMLItem &R = *Doc.Root();
    if (New)
        ClearInit();
    // A root without children ends the load before the settings are read, so with New the compass
    // stays as ClearInit left it.
    if (!R.HasChildren())
        return;
    if (New) {
        SetCompassName(R.Name());
        Tag = CompassReadInt(R, QStringLiteral("Tag"), 0);
        SetMemo(R.FindProp(QStringLiteral("Memo")) ? R.GetProp(QStringLiteral("Memo")) : QString());
        SetAngle(CompassReadReal(R, QStringLiteral("Angle"), 0));
        SetCenterSize(CompassReadReal(R, QStringLiteral("CenterSize"), 100));
        CenterCanRotate = CompassReadBool(R, QStringLiteral("CenterCanRotate"), true);
        SetOutLayerSize(CompassReadReal(R, QStringLiteral("OutLayerSize"), 5));
        // ShowBoardSize is consulted only when BoardSize is absent. SaveToXML writes no ShowBoard
        // flag: a hidden board is held as size 0, which is why a false ShowBoard overrides the
        // size read here.
        double board = R.FindProp(QStringLiteral("BoardSize"))
                           ? CompassReadReal(R, QStringLiteral("BoardSize"), 50)
                           : CompassReadReal(R, QStringLiteral("ShowBoardSize"), 50);
        if (!CompassReadBool(R, QStringLiteral("ShowBoard"), true))
            board = 0;
        SetBoardSize(board);
        // BoardColor wins over ShowBoardColor, and only the latter has to go through
        // ColorToAlphaColor. With neither present the default is the same as for BoardColor.
        if (R.FindProp(QStringLiteral("BoardColor")))
            SetBoardColor(CompassReadColor(R, QStringLiteral("BoardColor"), 0xFFC80000));
        else if (R.FindProp(QStringLiteral("ShowBoardColor")))
            SetBoardColor(ColorToAlphaColor(CompassReadColor(R, QStringLiteral("ShowBoardColor"), 0)));
        else
            SetBoardColor(0xFFC80000);
        SetColor(CompassReadColor(R, QStringLiteral("Color"), 0xFFF0E46C));
        SetShowCross(CompassReadBool(R, QStringLiteral("ShowCross"), true));
        SetCrossAngle(CompassReadReal(R, QStringLiteral("CrossAngle"), 0));
        if (R.FindProp(QStringLiteral("CenterMode"))) {
            SetCenterMode(TCenterMode(CompassReadEnum(R, QStringLiteral("CenterMode"), int(TCenterMode::Custom), 0)));
        } else {
            // The range test keeps the table index valid: an old 5 becomes Text, 6 becomes Custom,
            // and 9 or -1 becomes None.
            const int old = CompassReadInt(R, QStringLiteral("ShowCenterMode"), 0);
            SetCenterMode(old >= 0 && old <= 7 ? CenterModeConvert[old] : TCenterMode::None);
        }
        CompassReadStroke(R, QStringLiteral("CenterPointStroke"), QStringLiteral("CenterPointPen"), FCenterPointStroke);
        CompassReadStroke(R, QStringLiteral("CenterTGStroke"), QString(), FCenterTGStroke);
        CompassReadStroke(R, QStringLiteral("CenterStitchStroke"), QStringLiteral("CenterPen"), FCenterStitchStroke);
        CompassReadStroke(R, QStringLiteral("CenterStitchDotStroke"), QString(), FCenterStitchDotStroke);
        // For these numbers the field itself is the default, so a missing property leaves the
        // value it has after ClearInit.
        SetCenterStitchDotAdj(CompassReadReal(R, QStringLiteral("CenterStitchDotAdj"), FCenterStitchDotAdj));
        SetCenterStitchAngleAdj(CompassReadReal(R, QStringLiteral("CenterStitchAngleAdj"), FCenterStitchAngleAdj));
        SetCenterAngleAdj(CompassReadReal(R, QStringLiteral("CenterAngleAdj"), FCenterAngleAdj));
        CompassReadStroke(R, QStringLiteral("CrossStroke"), QStringLiteral("CrossPen"), FCrossStroke);
        SetCrossArrowSize(CompassReadReal(R, QStringLiteral("CrossArrowSize"), FCrossArrowSize));
        SetCrossArrowAdjPos(CompassReadReal(R, QStringLiteral("CrossArrowAdjPos"), FCrossArrowAdjPos));
        SetArrowSize(CompassReadReal(R, QStringLiteral("ArrowSize"), FArrowSize));
        SetGuideVisible(CompassReadBool(R, QStringLiteral("GuideVisible"), true));
        // Stored as they are: the setters would recolour rings not loaded yet.
        FSimpleLineColor = CompassReadColor(R, QStringLiteral("SimpleLineColor"), 0xFF000000);
        FSimpleFontColor = CompassReadColor(R, QStringLiteral("SimpleFontColor"), 0xFF000000);
    }
    for (TVadXMLItem *e : CompassNumberedItems(R, QStringLiteral("Layer"), CompassReadCount(R, QStringLiteral("LayerCount")))) {
        // A missing Type counts as 0, which gives a TCompassLayer.
        TCustomCompassLayer *l = newCompassLayer(CompassReadInt(*e, QStringLiteral("Type"), 0));
        if (!l)
            continue; // a kind this program does not know
        // The ring is handed over before its own data is read; no other owner for it exists here.
        Add(l);
        l->LoadFromXML(*e);
    }
    // Runs once, after the last ring, so the update sees all of them.
    UpdateCompass(true, -1, false);
}

void TVadCompass::LoadFromStream(QIODevice &Stream, bool New)
{
    // Read the whole document first, so a malformed one changes nothing.
    TVadXMLDocument doc;
    doc.LoadFromStream(Stream);
    LoadFromXML(doc, New);
}

void TVadCompass::LoadFromFile(const QString &FileName, bool New1)
{
    // The regular file at the name itself: never through a link, never a pipe.
    QFile f;
    const TFolderFile at = OpenFileNoFollow(FileName, TTrust::AnyFile);
    // The words from WhyLeft come first; the system error is used when they are empty.
    if (!at.OpenQFile(f)) {
        const QString why = at.WhyLeft(FileName);
        throw EVadFileError(FileErrorWords(TFileStep::Open, FileName, why.isEmpty() ? SystemErrorWords(at.Error()) : why));
    }
    TVadXMLDocument doc;
    doc.LoadFromStream(f);
    // Checked before LoadFromXML, so a read that broke off leaves the compass as it was. QFile's
    // own error code is no errno, so EIO stands for any read failure.
    if (f.error() != QFileDevice::NoError)
        throw EVadFileError(FileErrorWords(TFileStep::Read, FileName, SystemErrorWords(EIO)));
    LoadFromXML(doc, New1);
}

void TVadCompass::LoadFromStrings(const QStringList &List1, bool New1)
{
    TVadXMLDocument doc;
    doc.LoadFromStrings(List1);
    LoadFromXML(doc, New1);
}

void TVadCompass::LoadFromString(const QString &Str, bool New1)
{
    // The pair must come first in the pattern: with a lone CR before it, a CR LF line end would
    // split twice and give an extra empty line.
    LoadFromStrings(Str.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))), New1);
}
