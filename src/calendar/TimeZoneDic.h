#pragma once
// The zones the program offers and their display names in the current language:
// "TimeZone.id" (one IANA id per line, the same for every language) and a
// language folder's "TimeZone.lng" (the name of the zone on the same line).
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

class TVadTimeZone;

class TVadTimeZoneDic {
public:
    // Replaces everything with the two files. A missing or unreadable file raises
    // EVadFileError; lists of different lengths or an id that occurs twice raise
    // EVadError. On an error the previous contents stay.
    void Init(const QString &TimeZoneIDFileName1, const QString &TimeZoneFileName1);
    // The name of ID1 (exact match), or ID1 itself when the lists do not hold it.
    QString DisplayName(const QString &ID1) const;
    // The name of the clock Zone reads DateTime on (a moment on its standard
    // clock), as chart heads, the almanac page and the report scripts show it:
    // the zone's name while the moment keeps the zone's present standard
    // offset (a moment in daylight time is read on the standard clock); local
    // mean time (text "ZoneLocalMeanTime") before the zone kept a standard
    // time; otherwise the moment's offset, "UTC+07:30" ("UTC+00:09:21").
    QString ClockName(const TVadTimeZone &Zone, double DateTime) const;
    // Clears List1 and fills it with "name (id)" per zone, in file order.
    void InitList(QStringList &List1) const;

    QHash<QString, QString> IDDic;
    QStringList IDList;
    QStringList NameList;
};

// The process-wide dictionary, empty until the main window fills it.
extern TVadTimeZoneDic *VadTimeZoneDic;
