#include "compass/CompassItem.h"

#include "compass/CompassDraw.h"
#include <cmath>

void TCompassItem::SetWordSpace(double Value) { SetFinite(WordSpace, Value); }
void TCompassItem::SetLineSpace(double Value) { SetFinite(LineSpace, Value); }
void TCompassItem::SetAdjAngle(double Value) { SetFinite(AdjAngle, Value); }
void TCompassItem::SetAdjRect(double Value) { SetFinite(AdjRect, Value); }
void TCompassItem::SetTextOSize(double Value) { SetFinite(TextOSize, Value); }

void TCompassItem::SetFontScale(const QPointF &Value)
{
    if (std::isfinite(Value.x()) && std::isfinite(Value.y()))
        FontScale = Value;
}
