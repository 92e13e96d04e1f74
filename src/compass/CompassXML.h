#pragma once
// Attribute forms of the compass file shared by the compass classes: reals,
// integers, Booleans, signed colours, enumerations, strokes and fills with
// their older names, and the numbered child elements.
#include "ui/Types.h"
#include <QtCore/QString>
#include <vector>

class TVadXMLItem;

// Every reader returns Default when the attribute is absent.
// A present real that does not read, or is not finite, is 0.
double CompassReadReal(const TVadXMLItem &X, const QString &Name, double Default);
// A present integer that does not read is 0.
int CompassReadInt(const TVadXMLItem &X, const QString &Name, int Default);
// Any non-zero integer is true.
bool CompassReadBool(const TVadXMLItem &X, const QString &Name, bool Default);
// Signed (as written) or unsigned 32-bit decimal.
TAlphaColor CompassReadColor(const TVadXMLItem &X, const QString &Name, TAlphaColor Default);
// An ordinal outside 0..Max reads as Default.
int CompassReadEnum(const TVadXMLItem &X, const QString &Name, int Max, int Default);
// A count bounding the numbered children; never negative.
int CompassReadCount(const TVadXMLItem &X, const QString &Name);

// The current stroke form under Name, else the older pen form under OldName
// (may be empty); the stroke is kept when neither is present or readable.
// Returns 1 for the current form, 2 for the older one, 0 otherwise.
int CompassReadStroke(const TVadXMLItem &X, const QString &Name, const QString &OldName, TVadStroke &Stroke);
// Likewise for fills; the older brush reads white as transparent.
int CompassReadFill(const TVadXMLItem &X, const QString &Name, const QString &OldName, TVadBrush &Fill);

void CompassWriteColor(TVadXMLItem &X, const QString &Name, TAlphaColor Color);

// The children named Prefix + n (n written in plain decimal, below Count), in
// the order of n; of two with the same name the first counts. Only the
// children present are visited, so a huge count costs nothing.
std::vector<TVadXMLItem *> CompassNumberedItems(const TVadXMLItem &Parent, const QString &Prefix, int Count);
