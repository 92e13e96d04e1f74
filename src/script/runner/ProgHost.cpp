/*
 * Host services for scripts that need the fate engine, the time zone lookup or a test for Chinese
 * characters.
 */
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

bool TProgHost::IsChinese(const QString &Str)
{
    // Walks whole code points, as characters above 0xFFFF take two QChars. Empty text is not
    // Chinese.
    for (const char32_t u : Str.toUcs4())
        if (!((u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x20000 && u <= 0x3134F) ||
              (u >= 0xF900 && u <= 0xFAFF)))
            return false;
    return !Str.isEmpty();
}
