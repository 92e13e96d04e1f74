/*
 * Turns a moment, held as the zone's standard clock time, into other clocks by way of UTC offsets.
 * The conversions rest on offsetsAt, which finds the offsets for a clock time and remembers the
 * span between two zone changes. GetBiasAt turns them into minutes, and universal, local mean,
 * true solar and sun times are built on that. Methods such as LocalTime pass FDateTime to their At
 * form. SetID chooses the zone and must run before an offset is asked for, which the constructor
 * sees to through Init.
 */
#include "calendar/TimeZone.h"

#include "calendar/DateFunc.h"
#include "calendar/TimeZoneIds.h"
#include "foundation/XML.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QMutex>

#include <cmath>
#include <limits>
#include <memory>

namespace time_zone {

const QString kFallbackID = QStringLiteral("Asia/Taipei");
// Day number of 1970-01-01.
constexpr double kUnixEpochDay = 719164;
constexpr qint64 kMsPerDay = 86400000;

qint64 dayToMsecs(double Day)
{
    // Beyond any representable date the value is clamped; the offsets there
    // are those of the far past or future.
    const double ms = std::nearbyint((Day - kUnixEpochDay) * kMsPerDay);
    // The limit is far below the range of qint64, which leaves room to subtract an offset
    // afterwards. NaN and infinities become 0, the start of 1970.
    constexpr double lim = 4e17;
    return qint64(std::isfinite(ms) ? std::clamp(ms, -lim, lim) : 0.0);
}

// One QTimeZone per canonical id, shared by every zone object.
QTimeZone cachedZone(const QString &ID)
{
    static QMutex lock;
    static QHash<QString, QTimeZone> zones;
    QMutexLocker guard(&lock);
    auto it = zones.constFind(ID);
    if (it != zones.constEnd())
        return *it;
    // An id that QTimeZone does not know is stored too, as an invalid zone, so callers test
    // isValid and the lookup is not repeated.
    QTimeZone z(ID.toLatin1());
    zones.insert(ID, z);
    return z;
}

} // namespace time_zone

TVadTimeZone *GlobeVadTimeZone = nullptr;

namespace time_zone {
// Creates the global zone before any date object and frees it at the end.
struct GlobeHolder {
    GlobeHolder() { GlobeVadTimeZone = new TVadTimeZone; }
    ~GlobeHolder()
    {
        delete GlobeVadTimeZone;
        GlobeVadTimeZone = nullptr;
    }
};
// Globals of one source file are built in order of definition, so this must stay below
// kFallbackID, which the constructor reads through Init.
const GlobeHolder globeHolder;
} // namespace time_zone

TVadTimeZone::TVadTimeZone()
{
    // Set before Init, whose SetID works out FBias at this moment.
    FDateTime = VadNow();
    Init();
}

void TVadTimeZone::Init()
{
    FLocation.SetToponym(QStringLiteral("中原"));
    FLocation.Longitude().SetValue(120);
    FLocation.Latitude().SetValue(25);
    SetID(time_zone::kFallbackID);
}

void TVadTimeZone::Assign(const TVadTimeZone &Source)
{
    if (&Source == this)
        return;
    FLocation.Assign(Source.FLocation);
    SetID(Source.FID);
    FDateTime = Source.FDateTime;
}

void TVadTimeZone::SetLocation(const TVadLocation &AValue)
{
    if (&AValue != &FLocation)
        FLocation.Assign(AValue);
}

QString TVadTimeZone::GetID() const
{
    return FZone.isValid() ? FID : QString();
}

// Tries the canonical id, then the fallback, then a fixed offset of 28800 seconds; in the last
// case FID still says Asia/Taipei. FID and FZone are written outside the lock, so no other thread
// may use this zone during the call.
void TVadTimeZone::SetID(const QString &AValue)
{
    QString id = VadZoneCanonicalId(AValue);
    QTimeZone zone;
    if (!id.isEmpty())
        zone = time_zone::cachedZone(id);
    if (!zone.isValid()) {
        id = time_zone::kFallbackID;
        zone = time_zone::cachedZone(id);
    }
    if (!zone.isValid()) // no tzdata on the machine: Taipei's offset all the same
        zone = QTimeZone(8 * 3600);
    FID = id;
    FZone = zone;
    {
        // A range from 1 to 0 holds no value, so the next lookup must compute. The block releases
        // the lock before GetBias, which takes the same non-recursive mutex through offsetsAt and
        // would otherwise deadlock.
        std::lock_guard<std::mutex> lock(FCacheLock);
        FCacheFrom = 1;
        FCacheTo = 0;
    }
    FBias = GetBias();
}

TVadTimeZone::Offsets TVadTimeZone::offsetsAt(double DateTime) const
{
    const qint64 wall = time_zone::dayToMsecs(DateTime);
    std::lock_guard<std::mutex> lock(FCacheLock);
    // The moment is read as standard time: UTC = clock - standard offset.
    qint64 utc = wall - qint64(FCache.Standard) * 1000;
    if (FCacheFrom <= utc && utc < FCacheTo)
        return FCache;

    auto at = [](qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC); };
    // The offset depends on the UTC moment, which itself depends on the offset. The clock time
    // read as UTC gives a first guess, and one correction follows if the standard offset found
    // there differs. Clock 129600000 ms at 28800 s gives UTC 100800000 ms.
    const int s0 = FZone.standardTimeOffset(at(wall));
    utc = wall - qint64(s0) * 1000;
    QTimeZone::OffsetData d = FZone.offsetData(at(utc));
    if (d.standardTimeOffset != s0 && d.standardTimeOffset != std::numeric_limits<int>::min()) {
        utc = wall - qint64(d.standardTimeOffset) * 1000;
        d = FZone.offsetData(at(utc));
    }
    constexpr int bad = std::numeric_limits<int>::min();
    // Qt marks an offset it cannot give with the smallest int, which must be replaced here before
    // callers calculate with it.
    FCache.Utc = d.offsetFromUtc == bad ? 0 : d.offsetFromUtc;
    FCache.Standard = d.standardTimeOffset == bad ? FCache.Utc : d.standardTimeOffset;
    FCache.Daylight = d.daylightTimeOffset == bad ? 0 : d.daylightTimeOffset;

    FCacheFrom = std::numeric_limits<qint64>::min();
    FCacheTo = std::numeric_limits<qint64>::max();
    if (FZone.hasTransitions()) {
        // The search for the previous change starts 1 ms later, so that a change exactly at utc
        // counts as the start of the span. Where Qt finds no change on one side, that end stays
        // open.
        const QTimeZone::OffsetData prev = FZone.previousTransition(at(utc + 1));
        const QTimeZone::OffsetData next = FZone.nextTransition(at(utc));
        if (prev.atUtc.isValid())
            FCacheFrom = prev.atUtc.toMSecsSinceEpoch();
        if (next.atUtc.isValid())
            FCacheTo = next.atUtc.toMSecsSinceEpoch();
        // The cache is checked with the standard offset of this span.
        if (!(FCacheFrom <= utc && utc < FCacheTo)) {
            FCacheFrom = utc;
            FCacheTo = utc + 1;
        }
    }
    return FCache;
}

int TVadTimeZone::UtcOffset() const
{
    return UtcOffsetAt(FDateTime);
}

int TVadTimeZone::UtcOffsetAt(double DateTime) const
{
    return offsetsAt(DateTime).Utc;
}

double TVadTimeZone::GetBias() const
{
    return GetBiasAt(FDateTime);
}

double TVadTimeZone::GetBiasAt(double DateTime) const
{
    return StandardOffsetAt(DateTime) / 60.0;
}

int TVadTimeZone::StandardOffsetAt(double DateTime) const
{
    const Offsets o = offsetsAt(DateTime);
    return o.Utc - o.Daylight;
}

int TVadTimeZone::PresentStandardOffset() const
{
    constexpr int bad = std::numeric_limits<int>::min();
    // Asks the zone directly for the real present, not FDateTime, and leaves the cached span as it
    // is.
    const QTimeZone::OffsetData d = FZone.offsetData(QDateTime::currentDateTimeUtc());
    if (d.offsetFromUtc == bad)
        return 0;
    return d.daylightTimeOffset == bad ? d.offsetFromUtc : d.offsetFromUtc - d.daylightTimeOffset;
}

QString TVadTimeZone::UtcOffsetStr(bool ShowName) const
{
    // Whole minutes, cut towards zero: -12600 s becomes -210 and prints UTC-0330. Zero has no sign
    // and prints UTC0000.
    const int off = UtcOffset() / 60;
    const int a = std::abs(off);
    QString s = QStringLiteral("UTC%1%2%3")
                    .arg(off > 0 ? QStringLiteral("+") : off < 0 ? QStringLiteral("-") : QString())
                    .arg(a / 60, 2, 10, QLatin1Char('0'))
                    .arg(a % 60, 2, 10, QLatin1Char('0'));
    if (ShowName)
        s += QStringLiteral(" (%1)").arg(GetID());
    return s;
}

bool TVadTimeZone::IsLocalMeanTimeAt(double DateTime) const
{
    const Offsets o = offsetsAt(DateTime);
    const QDateTime at =
        QDateTime::fromMSecsSinceEpoch(time_zone::dayToMsecs(DateTime) - qint64(o.Standard) * 1000, Qt::UTC);
    return FZone.abbreviation(at) == QLatin1String("LMT");
}

double TVadTimeZone::ToUniversalTime() const
{
    return ToUniversalTimeAt(FDateTime);
}

double TVadTimeZone::ToUniversalTimeAt(double DateTime) const
{
    return DateTime - GetBiasAt(DateTime) / 1440;
}

double TVadTimeZone::FromUniversalTime(double UT) const
{
    // The offset is looked up at a clock time: first near it, then at it.
    const double near = UT + GetBiasAt(UT) / 1440;
    return UT + GetBiasAt(near) / 1440;
}

double TVadTimeZone::ZoneTime() const
{
    return ToUniversalTime() + GetBias() / 1440;
}

double TVadTimeZone::AdjLocalTimeAt(double DateTime) const
{
    // Local mean time less the zone's standard clock, which is the moment itself.
    return LocalTimeAt(DateTime) - DateTime;
}

double TVadTimeZone::LocalTime() const
{
    return LocalTimeAt(FDateTime);
}

double TVadTimeZone::LocalTimeAt(double DateTime) const
{
    // A full turn of longitude is one day, so 120 east adds a third of a day, or 8 hours.
    return ToUniversalTimeAt(DateTime) + FLocation.Longitude().GetValue() / 360;
}

double TVadTimeZone::AdjLocalTime() const
{
    return AdjLocalTimeAt(FDateTime);
}

double TVadTimeZone::AdjTrueSunTime() const
{
    return AdjTrueSunTimeAt(FDateTime);
}

double TVadTimeZone::AdjTrueSunTimeAt(double DateTime) const
{
    return GetTrueSun(VadDateToJD(DateTime), FLocation.Longitude().GetValue());
}

double TVadTimeZone::TrueSunTime() const
{
    return TrueSunTimeAt(FDateTime);
}

double TVadTimeZone::TrueSunTimeAt(double DateTime) const
{
    return LocalTimeAt(DateTime) + AdjTrueSunTimeAt(DateTime);
}

double TVadTimeZone::AdjMeanSolarTime() const
{
    // Each degree of longitude is worth 4 minutes. At 121.5 east with a bias of 480 this is (486 -
    // 480) / 1440, 6 minutes as a part of a day.
    return (FLocation.Longitude().GetValue() * 4 - GetBias()) / 1440;
}

double TVadTimeZone::AdjZoneTime() const
{
    const double own = QDateTime::currentDateTime().offsetFromUtc() / 60.0;
    return (GetBias() - own) / 1440;
}

double TVadTimeZone::AdjDaylightTime() const
{
    return offsetsAt(FDateTime).Daylight / 86400.0;
}

bool TVadTimeZone::IsDaylightTime() const
{
    return offsetsAt(FDateTime).Daylight != 0;
}

double TVadTimeZone::UTCMinutesToLocalTime(double Minutes) const
{
    // Minutes count from 0h UTC of the clock's date, and the result may fall on another day: 1320
    // at a bias of 480 adds 1.25 days, which is 06:00 a day later.
    return std::floor(FDateTime) + (GetBias() + Minutes) / 1440;
}

namespace time_zone {
// Minutes are 0 when the sun does not rise or set, or the computation fails.
double safeMinutes(double m)
{
    return std::isfinite(m) ? m : 0.0;
}
} // namespace time_zone

namespace {
enum class SunEvent { Rise, Noon, Set };
}

static double sunEventAt(const TVadTimeZone &Zone, double DateTime, SunEvent Event)
{
    // The time of day is dropped, so moments of one day share the same sun computation. Noon at
    // 240 minutes UTC with a bias of 480 gives day + 0.5. When there is no event the minutes are 0
    // and the result is the clock time of 0h UTC, with that bias 08:00.
    const double day = std::floor(DateTime);
    const double jd = VadDateToJD(day);
    const double lat = Zone.Location().Latitude().GetValue();
    const double lng = Zone.Location().Longitude().GetValue();
    double m = 0;
    switch (Event) {
    case SunEvent::Rise: m = GetSunriseUTC(jd, lat, lng); break;
    case SunEvent::Noon: m = GetNoonUTC(jd, lng); break;
    case SunEvent::Set: m = GetSunsetUTC(jd, lat, lng); break;
    }
    return day + (Zone.GetBiasAt(DateTime) + time_zone::safeMinutes(m)) / 1440;
}

double TVadTimeZone::SunriseTime() const
{
    return sunEventAt(*this, FDateTime, SunEvent::Rise);
}

double TVadTimeZone::NoonTime() const
{
    return sunEventAt(*this, FDateTime, SunEvent::Noon);
}

double TVadTimeZone::SunsetTime() const
{
    return sunEventAt(*this, FDateTime, SunEvent::Set);
}

double TVadTimeZone::SunriseTimeAt(double DateTime) const
{
    return sunEventAt(*this, DateTime, SunEvent::Rise);
}

double TVadTimeZone::NoonTimeAt(double DateTime) const
{
    return sunEventAt(*this, DateTime, SunEvent::Noon);
}

double TVadTimeZone::SunsetTimeAt(double DateTime) const
{
    return sunEventAt(*this, DateTime, SunEvent::Set);
}

void TVadTimeZone::LoadFromXML(const TVadXMLItem *XMLItem1)
{
    if (!XMLItem1 || !XMLItem1->HasChildren())
        return;
    // Find, not FindItem: the latter adds a missing child.
    const int tz = XMLItem1->Find(QStringLiteral("TimeZone"));
    if (tz >= 0)
        SetID(XMLItem1->GetItems(tz)->GetProp(QStringLiteral("ID")));
    const int loc = XMLItem1->Find(QStringLiteral("Location"));
    if (loc >= 0)
        FLocation.LoadFromXML(XMLItem1->GetItems(loc));
}

void TVadTimeZone::SaveToXML(TVadXMLItem *XMLItem1) const
{
    if (!XMLItem1)
        return;
    // The two children stand side by side, as LoadFromXML looks for them; the moment is not
    // stored.
    TVadXMLItem *tz = XMLItem1->Add();
    tz->SetName(QStringLiteral("TimeZone"));
    tz->SetProp(QStringLiteral("ID"), GetID());
    FLocation.SaveToXML(XMLItem1);
}

QString TVadTimeZone::SystemID()
{
    const QString id = VadZoneCanonicalId(QString::fromLatin1(QTimeZone::systemTimeZoneId()));
    return id.isEmpty() ? time_zone::kFallbackID : id;
}
