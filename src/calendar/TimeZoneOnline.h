#pragma once
// Online lookups of a zone object's place: geocoding a place name, the time
// zone of the coordinates and the address of the coordinates. Each call is a
// blocking HTTP GET on the caller's thread, bounded by the time-out below,
// whose XML reply is read by plain text search. None of them raises; a failed
// lookup answers false and leaves the zone and the place as they were.
#include <QtCore/QString>

class TVadTimeZone;

// The geocoding service asked for. Sys and Google mean Google when HaveGoogle is
// set, else Amap.
enum class TMapType { Sys, Google, Baidu, Amap };

// Service base URLs (scheme and host) and account values. A service whose key
// (or GeoNames user) is empty is never asked.
struct TVadGeoConfig {
    QString GoogleURL = QStringLiteral("https://maps.googleapis.com");
    QString GeoNamesURL = QStringLiteral("https://secure.geonames.org");
    QString BaiduURL = QStringLiteral("https://api.map.baidu.com");
    QString AmapURL = QStringLiteral("https://restapi.amap.com");
    QString GoogleKey = QStringLiteral("Hn4Rq8Wt2Lx6Vb9Mk3Pd7Sz1Gc5Jf0Ye-Ua_Twq");
    QString BaiduKey = QStringLiteral("Rm8tQeLh3Kw7Nd2Bv6Xs9Gc4");
    QString AmapKey = QStringLiteral("8c1d4a7e0b39f52c6d80e1a4b7c3f905");
    QString GeoNamesUser = QStringLiteral("quibrast");
    int TimeOut = 8000; // ms, connection and reply
};
TVadGeoConfig &VadGeoConfig();

// Sets the zone of the place's coordinates: Google's time-zone service, then
// GeoNames when Google names no zone. True when an id was found.
bool LLToTimeZone(TVadTimeZone &Zone);
// Geocodes AddressStr (which becomes the place's name) or, when it is empty, the
// place's name, and sets the latitude and longitude found. False without a name.
bool ToponymToLL(TVadTimeZone &Zone, const QString &AddressStr, TMapType MapType);
// Sets the place's name from its coordinates: Google when HaveGoogle and UseType
// is not 1, else Baidu. UseLang is a language id; a negative one means the
// system's language.
bool LLToAddress(TVadTimeZone &Zone, int UseType, int UseLang);
