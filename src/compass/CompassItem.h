#pragma once
// One text of a compass cell: characters, font, colour, anchor, turn, spacing
// and an optional disc behind every character. The cell lays it out.
#include "ui/Types.h"
#include <QtCore/QPointF>
#include <QtCore/QString>

class TVadXMLItem;

// ShowOut: tops face the centre, text runs counter-clockwise;
// ShowIn: tops face outward, text runs clockwise (stored ordinals).
enum class TShowIO { ShowIn = 0, ShowOut = 1 };

class TCompassItem {
public:
    QString Text; // contains "<": tagged text
    bool TextReverse = false;
    TVadFont Font;
    TAlphaColor Color = 0xFF000000;
    TShowPosition ShowPos = TShowPosition::Center;
    TShowIO ShowIO = TShowIO::ShowOut;
    TShowVH ShowVH = TShowVH::Horz;
    bool ShowRotate = true;
    double WordSpace = 0;
    double LineSpace = 0;
    QPointF FontScale{1, 1};
    double AdjAngle = 0;
    double AdjRect = 0;
    bool ShowTextO = false;
    double TextOSize = 0.6;
    TVadStroke TextOStroke;
    TVadBrush TextOFill{bkSolid, 0};

    // Numeric setters keep the old value for a non-finite one (files and
    // scripts supply them).
    void SetWordSpace(double Value);
    void SetLineSpace(double Value);
    void SetFontScale(const QPointF &Value);
    void SetAdjAngle(double Value);
    void SetAdjRect(double Value);
    void SetTextOSize(double Value);

    // Attributes of one text element of the compass file; a missing one takes
    // its default, except font and colour (kept without a font attribute) and
    // the disc stroke and fill (kept).
    void LoadFromXML(const TVadXMLItem &XMLItem);
    void SaveToXML(TVadXMLItem &XMLItem) const;
};
