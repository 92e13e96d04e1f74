#pragma once
// Online lookups of a zone object's place: geocoding a place name, the time
// zone of the coordinates and the address of the coordinates. Each call is a
// blocking HTTP GET on the caller's thread, bounded by the time-out below,
// whose XML reply is read by plain text search. Every query value is
// percent-encoded on its own. None of them raises; a failed
// lookup answers false and leaves the zone and the place as they were.
#include <QtCore/QString>

class TVadTimeZone;

// The geocoding service asked for. Sys and Google mean Google when HaveGoogle is
// set, else Amap.
enum class TMapType { Sys, Google, Baidu, Amap };

// Service base URLs (scheme and host) and account values, all from the
// program's configuration: none is built in. A service whose URL or key (or
// GeoNames user) is empty is never asked, so out of the box nothing is sent.
struct TVadGeoConfig {
    QString GoogleURL;
    QString GeoNamesURL;
    QString BaiduURL;
    QString AmapURL;
    QString GoogleKey;
    QString BaiduKey;
    QString AmapKey;
    QString GeoNamesUser;
    int TimeOut = 8000;               // ms without data, connection included
    int Deadline = 20000;             // ms for the whole reply
    qint64 MaxBytes = qint64(1) << 20; // reply body cap
};
TVadGeoConfig &VadGeoConfig();

// Sets the zone of the place's coordinates: Google's time-zone service, then
// GeoNames when Google names no zone. True when an id was found.
bool LLToTimeZone(TVadTimeZone &Zone);
// Geocodes AddressStr (which becomes the place's name) or, when it is empty, the
// place's name, and sets the latitude and longitude found. False without a name.
bool ToponymToLL(TVadTimeZone &Zone, const QString &AddressStr, TMapType MapType);
// Sets the place's name from its coordinates: Google when HaveGoogle and UseType
// is not 1, else Baidu; the Google request carries the configured key. UseLang is a language id; a negative one means the
// system's language.
bool LLToAddress(TVadTimeZone &Zone, int UseType, int UseLang);
