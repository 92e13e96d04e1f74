#pragma once
// The zone ids and aliases of the time-zone database (generated from tzdata),
// looked up without regard to case.
#include <QtCore/QString>

struct TVadZoneName {
    const char *Upper; // the name in ASCII upper case, the sort key
    const char *Id;    // the canonical zone id it stands for
    bool IsAlias;
};

extern const char VadTzdataVersion[];
extern const int VadZoneNameCount;
extern const TVadZoneName VadZoneNames[];

// The canonical zone id of a zone id or alias, compared ignoring case; empty
// when the database has no such name.
QString VadZoneCanonicalId(const QString &Name);
