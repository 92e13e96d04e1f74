#include "script/runner/ProgHost.h"
#include "calendar/TimeZone.h"
#include "calendar/TimeZoneOnline.h"
#include "engines/fate/FateFate.h"

void TProgHost::AccFate()
{
    if (TVadFate *f = VadFate())
        f->AccFate();
}

bool TProgHost::Geocode(TVadTimeZone &Zone, const QString &Toponym)
{
    if (!ToponymToLL(Zone, Toponym, TMapType::Google))
        return false;
    LLToTimeZone(Zone);
    return true;
}
