/*
 * Asks web services for the coordinates of a place name, or for the zone or address of
 * coordinates, and finds the answer by searching the reply text for tags. A lookup builds its
 * query, geoGet sends it within the limits held in VadGeoConfig, and geoTag cuts the answer out;
 * the result goes back into the zone object that was passed in. A failed request yields an empty
 * string, which then fails the tag search just as a reply without an answer does. The settings are
 * read anew by each lookup, so a change counts from the next one.
 */
#include "calendar/TimeZoneOnline.h"

#include "calendar/TimeZone.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Func.h"
#include "foundation/FuncFiles.h"
#include "foundation/Lang.h"
#include "foundation/VadConvert.h"

#include <QtCore/QUrl>
#include <cmath>

// The one shared settings object, built on first use and handed out by reference so that callers
// can fill it in. Nothing here locks its members, so they should not be changed while a lookup
// runs on another thread.
TVadGeoConfig &VadGeoConfig()
{
    static TVadGeoConfig config;
    return config;
}

namespace {

using GeoQuery = QList<QPair<QString, QString>>;

// Both parts are needed before a request is made; for GeoNames the user name takes the place of
// the key.
bool geoConfigured(const QString &Base, const QString &Key)
{
    return !Base.isEmpty() && !Key.isEmpty();
}

// The query with every name and value percent-encoded on its own, so "+", "%",
// "&", "#" and "=" in a place name reach the service as written.
QByteArray geoQuery(const GeoQuery &Items)
{
    QByteArray q;
    for (const auto &item : Items) {
        if (!q.isEmpty())
            q += '&';
        // The separators are added after encoding, so only they stay bare: the address "A & B"
        // goes out as address=A%20%26%20B.
        q += QUrl::toPercentEncoding(item.first) + '=' + QUrl::toPercentEncoding(item.second);
    }
    return q;
}

// One GET; the reply body as UTF-8 text whatever the HTTP status, empty on any
// failure (no connection, time-out, deadline, oversized body, a URL that is not
// http or https).
QString geoGet(const QString &Base, const QString &Path, const GeoQuery &Items)
{
    const TVadGeoConfig &c = VadGeoConfig();
    QUrl url(Base + Path);
    // The query is already percent-encoded and thus pure ASCII, so fromLatin1 loses nothing;
    // StrictMode keeps Qt from applying its tolerant corrections to it.
    url.setQuery(QString::fromLatin1(geoQuery(Items)), QUrl::StrictMode);
    QByteArray body;
    if (VadHttpGet(url, {c.TimeOut, c.Deadline, c.MaxBytes}, body) < 0)
        return QString();
    return QString::fromUtf8(body);
}

// The text between the first Open tag and the Close tag after it.
bool geoTag(const QString &Reply, const QString &Open, const QString &Close, QString &Value)
{
    const qsizetype a = Reply.indexOf(Open);
    if (a < 0)
        return false;
    const qsizetype from = a + Open.size();
    // The search for Close starts behind Open, so an earlier Close cannot give a negative length.
    // For "<lat>1.5</lat>" from is 5 and b is 8, which cuts out "1.5". Value is left alone when
    // either tag is missing.
    const qsizetype b = Reply.indexOf(Close, from);
    if (b < 0)
        return false;
    Value = Reply.mid(from, b - from);
    return true;
}

bool geoNumber(const QString &Text, double &Value)
{
    // NaN as the default tells an unreadable text from a real 0, and isfinite turns infinities
    // away as well. Value is overwritten even on failure, so callers must test the result before
    // using it.
    Value = VadStrToFloatDef(Text, std::nan(""));
    return std::isfinite(Value);
}

// Latitude comes first, as the Google and Baidu requests here send it; the Amap reply in
// ToponymToLL has the opposite order.
QString geoLatLng(const TVadTimeZone &Zone)
{
    return VadFloatToStr(Zone.Location().Latitude().GetValue()) + QLatin1Char(',') +
           VadFloatToStr(Zone.Location().Longitude().GetValue());
}

// A zone id between the tags of Reply; an empty text names no zone.
bool geoZone(const QString &Reply, const QString &Tag, TVadTimeZone &Zone)
{
    QString id;
    if (!geoTag(Reply, QLatin1Char('<') + Tag + QLatin1Char('>'), QStringLiteral("</") + Tag + QLatin1Char('>'), id))
        return false;
    id = VadTrim(id);
    if (id.isEmpty())
        return false;
    Zone.SetID(id);
    return true;
}

} // namespace

bool LLToTimeZone(TVadTimeZone &Zone)
{
    const TVadGeoConfig &c = VadGeoConfig();
    const QString latLng = geoLatLng(Zone);
    if (geoConfigured(c.GoogleURL, c.GoogleKey)) {
        // Only the zone id is read from the reply, and that does not depend on the moment, so a
        // constant timestamp will do.
        const QString reply = geoGet(c.GoogleURL, QStringLiteral("/maps/api/timezone/xml"),
                                     {{QStringLiteral("location"), latLng},
                                      {QStringLiteral("timestamp"), QStringLiteral("0")},
                                      {QStringLiteral("sensor"), QStringLiteral("false")},
                                      {QStringLiteral("key"), c.GoogleKey}});
        if (geoZone(reply, QStringLiteral("time_zone_id"), Zone))
            return true;
    }
    // Reached when Google is not configured, cannot be reached or names no zone; the zone still
    // has its old id at this point.
    if (!geoConfigured(c.GeoNamesURL, c.GeoNamesUser))
        return false;
    const QString reply = geoGet(c.GeoNamesURL, QStringLiteral("/timezone"),
                                 {{QStringLiteral("lat"), VadFloatToStr(Zone.Location().Latitude().GetValue())},
                                  {QStringLiteral("lng"), VadFloatToStr(Zone.Location().Longitude().GetValue())},
                                  {QStringLiteral("lang"), QStringLiteral("en")},
                                  {QStringLiteral("username"), c.GeoNamesUser}});
    return geoZone(reply, QStringLiteral("timezoneId"), Zone);
}

bool ToponymToLL(TVadTimeZone &Zone, const QString &AddressStr, TMapType MapType)
{
    QString address = AddressStr;
    if (!address.isEmpty())
        Zone.Location().SetToponym(address);
    else
        address = Zone.Location().Toponym();
    // Trimming serves only this test for a blank name; the request carries the address as it was
    // given.
    if (VadTrim(address).isEmpty())
        return false;

    // Settled before the switch, so its Google branch runs only when HaveGoogle is set. Baidu and
    // Amap requests pass through unchanged.
    if ((MapType == TMapType::Sys || MapType == TMapType::Google) && !HaveGoogle)
        MapType = TMapType::Amap;
    const TVadGeoConfig &c = VadGeoConfig();
    QString reply;
    switch (MapType) {
    case TMapType::Sys:
    case TMapType::Google:
        if (!geoConfigured(c.GoogleURL, c.GoogleKey))
            return false;
        reply = geoGet(c.GoogleURL, QStringLiteral("/maps/api/geocode/xml"),
                       {{QStringLiteral("address"), address},
                        {QStringLiteral("sensor"), QStringLiteral("false")},
                        {QStringLiteral("key"), c.GoogleKey}});
        break;
    case TMapType::Baidu:
        if (!geoConfigured(c.BaiduURL, c.BaiduKey))
            return false;
        reply = geoGet(c.BaiduURL, QStringLiteral("/geocoder/v2/"),
                       {{QStringLiteral("address"), address},
                        {QStringLiteral("output"), QStringLiteral("xml")},
                        {QStringLiteral("ak"), c.BaiduKey}});
        break;
    case TMapType::Amap: {
        if (!geoConfigured(c.AmapURL, c.AmapKey))
            return false;
        reply = geoGet(c.AmapURL, QStringLiteral("/v3/geocode/geo"),
                       {{QStringLiteral("address"), address},
                        {QStringLiteral("output"), QStringLiteral("XML")},
                        {QStringLiteral("key"), c.AmapKey}});
        QString location;
        if (!geoTag(reply, QStringLiteral("<location>"), QStringLiteral("</location>"), location))
            return false;
        // Amap puts both numbers in one tag, longitude first: "116.48,39.99" has its comma at 6,
        // giving lng 116.48 and lat 39.99. Both must parse before either is set, so a
        // half-readable pair changes no coordinate.
        const qsizetype comma = location.indexOf(QLatin1Char(','));
        double lng = 0, lat = 0;
        if (comma < 0 || !geoNumber(location.left(comma), lng) || !geoNumber(location.mid(comma + 1), lat))
            return false;
        Zone.Location().Latitude().SetValue(lat);
        Zone.Location().Longitude().SetValue(lng);
        return true;
    }
    }
    // Google and Baidu: latitude and longitude each on their own. A value that is
    // no number fails the whole lookup before anything is set.
    QString latText, lngText;
    const bool hasLat = geoTag(reply, QStringLiteral("<lat>"), QStringLiteral("</lat>"), latText);
    const bool hasLng = geoTag(reply, QStringLiteral("<lng>"), QStringLiteral("</lng>"), lngText);
    double lat = 0, lng = 0;
    // Only a tag that is present gets parsed. A missing one is no error in itself: its coordinate
    // keeps the old value, and the other one is enough for a true result.
    if ((hasLat && !geoNumber(latText, lat)) || (hasLng && !geoNumber(lngText, lng)))
        return false;
    if (hasLat)
        Zone.Location().Latitude().SetValue(lat);
    if (hasLng)
        Zone.Location().Longitude().SetValue(lng);
    return hasLat || hasLng;
}

bool LLToAddress(TVadTimeZone &Zone, int UseType, int UseLang)
{
    const TVadGeoConfig &c = VadGeoConfig();
    const QString latLng = geoLatLng(Zone);
    QString reply;
    if (HaveGoogle && UseType != 1) {
        // The service is picked once by HaveGoogle and UseType. If that one is not configured the
        // lookup ends here, without turning to the other.
        if (!geoConfigured(c.GoogleURL, c.GoogleKey))
            return false;
        // The language indexes GoogleLangStr, so an id at or above LangIDCount is replaced by the
        // system's language just as a negative one is.
        const int lang = UseLang >= 0 && UseLang < LangIDCount ? UseLang : TVadLang::SystemLangID();
        reply = geoGet(c.GoogleURL, QStringLiteral("/maps/api/geocode/xml"),
                       {{QStringLiteral("latlng"), latLng},
                        {QStringLiteral("sensor"), QStringLiteral("false")},
                        {QStringLiteral("language"), GoogleLangStr[lang]},
                        {QStringLiteral("key"), c.GoogleKey}});
    } else {
        if (!geoConfigured(c.BaiduURL, c.BaiduKey))
            return false;
        reply = geoGet(c.BaiduURL, QStringLiteral("/geocoder/v2/"),
                       {{QStringLiteral("callback"), QStringLiteral("renderReverse")},
                        {QStringLiteral("location"), latLng},
                        {QStringLiteral("output"), QStringLiteral("xml")},
                        {QStringLiteral("pois"), QStringLiteral("1")},
                        {QStringLiteral("ak"), c.BaiduKey}});
    }
    QString address;
    if (!geoTag(reply, QStringLiteral("<formatted_address>"), QStringLiteral("</formatted_address>"), address))
        return false;
    Zone.Location().SetToponym(address);
    return true;
}
