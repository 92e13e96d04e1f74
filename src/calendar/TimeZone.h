#pragma once
// A time zone joined with a place and a moment: converts the moment between
// the zone's standard clock, universal time, local mean time at the place's
// longitude and true solar time, and gives sun times at the place.
//
// Zone rules come from the system's tzdata through QTimeZone. Ids and aliases
// are looked up without regard to case; an unknown id gives "Asia/Taipei".
// Times are day numbers (days and fractions), offsets minutes east of UTC.
#include "calendar/Location.h"

#include <QtCore/QString>
#include <QtCore/QTimeZone>

#include <mutex>

class TVadXMLItem;

class TVadTimeZone {
public:
    TVadTimeZone();
    TVadTimeZone(const TVadTimeZone &) = delete;
    TVadTimeZone &operator=(const TVadTimeZone &) = delete;

    // Place "中原" at 120 E, 25 N; zone "Asia/Taipei".
    void Init();
    // Copies the place, the id and the moment.
    void Assign(const TVadTimeZone &Source);

    const TVadLocation &Location() const { return FLocation; }
    TVadLocation &Location() { return FLocation; }
    void SetLocation(const TVadLocation &AValue);
    // The moment, read as the zone's standard clock time.
    double DateTime() const { return FDateTime; }
    void SetDateTime(double AValue) { FDateTime = AValue; }
    // The canonical zone id.
    QString GetID() const;
    QString ID() const { return GetID(); }
    void SetID(const QString &AValue);
    // Standard offset at the last SetID, in minutes.
    double Bias() const { return FBias; }
    // The zone's standard offset today, in seconds.
    int PresentStandardOffset() const;

    // Offset at the moment, daylight saving included, in seconds.
    int UtcOffset() const;
    // Standard offset at the moment in minutes (daylight saving removed).
    double GetBias() const;
    // "UTC+0800", with ShowName "UTC+0800 (Asia/Taipei)".
    QString UtcOffsetStr(bool ShowName) const;

    double ToUniversalTime() const;
    double ZoneTime() const;
    // Local mean time at the place's longitude.
    double LocalTime() const;
    double AdjLocalTime() const;
    // Equation of time at the moment, in days.
    double AdjTrueSunTime() const;
    double TrueSunTime() const;
    double AdjMeanSolarTime() const;
    double AdjZoneTime() const;
    double AdjDaylightTime() const;
    bool IsDaylightTime() const;
    double UTCMinutesToLocalTime(double Minutes) const;
    double SunriseTime() const;
    double NoonTime() const;
    double SunsetTime() const;

    // The same at a given moment (standard clock time) instead of the zone's
    // own: date objects compute with these, so they never write the zone and
    // may share it across threads.
    int UtcOffsetAt(double DateTime) const;
    double GetBiasAt(double DateTime) const;
    // Standard offset at the moment in seconds (daylight saving removed).
    int StandardOffsetAt(double DateTime) const;
    // Whether the moment falls before the zone kept a standard time, when its
    // clock was the local mean time of its city (tzdata's "LMT").
    bool IsLocalMeanTimeAt(double DateTime) const;
    double ToUniversalTimeAt(double DateTime) const;
    // The zone's standard clock time of a universal time.
    double FromUniversalTime(double UT) const;
    double LocalTimeAt(double DateTime) const;
    double AdjLocalTimeAt(double DateTime) const;
    double AdjTrueSunTimeAt(double DateTime) const;
    double TrueSunTimeAt(double DateTime) const;
    double SunriseTimeAt(double DateTime) const;
    double NoonTimeAt(double DateTime) const;
    double SunsetTimeAt(double DateTime) const;

    // Reads the children "TimeZone" (attribute "ID") and "Location"; a missing
    // child leaves that part as it was.
    void LoadFromXML(const TVadXMLItem *XMLItem1);
    void SaveToXML(TVadXMLItem *XMLItem1) const;

    // The canonical id of the computer's own zone (fallback "Asia/Taipei").
    static QString SystemID();

private:
    struct Offsets {
        int Utc = 0;      // seconds, daylight saving included
        int Standard = 0; // seconds
        int Daylight = 0; // seconds of daylight shift, 0 outside daylight time
    };
    // Offsets at the moment, cached for the span between two transitions; the
    // cache is shared by every thread that reads the zone, under its lock.
    Offsets offsetsAt(double DateTime) const;

    double FBias = 0;
    TVadLocation FLocation;
    double FDateTime = 0;
    QString FID;
    QTimeZone FZone;

    mutable std::mutex FCacheLock;
    mutable qint64 FCacheFrom = 1;
    mutable qint64 FCacheTo = 0;
    mutable Offsets FCache;
};

// The process-wide default zone; date objects take it when created.
extern TVadTimeZone *GlobeVadTimeZone;
