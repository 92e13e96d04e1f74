/*
 * Finds a zone id by binary search in the name table, after folding the name to ASCII upper case.
 */
#include "calendar/TimeZoneIds.h"

#include <algorithm>
#include <cstring>

QString VadZoneCanonicalId(const QString &Name)
{
    // tzdata names are ASCII and short; anything else is no zone.
    if (Name.isEmpty() || Name.size() > 64)
        return {};
    char key[65];
    for (qsizetype i = 0; i < Name.size(); ++i) {
        const char16_t c = Name[i].unicode();
        if (c == 0 || c > 0x7F)
            return {};
        key[i] = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : char(c);
    }
    key[Name.size()] = 0;
    const TVadZoneName *end = VadZoneNames + VadZoneNameCount;
    // Needs VadZoneNames in strcmp order of Upper; a miss lands on the next larger name, hence the
    // equality test after it.
    const TVadZoneName *it = std::lower_bound(VadZoneNames, end, key, [](const TVadZoneName &r, const char *k) {
        return std::strcmp(r.Upper, k) < 0;
    });
    if (it == end || std::strcmp(it->Upper, key) != 0)
        return {};
    return QString::fromLatin1(it->Id);
}
