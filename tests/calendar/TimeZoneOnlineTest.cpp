/*
 * Checks the online lookups of a time zone, of coordinates for a place name and of an address for
 * coordinates, with local fake servers in place of the real services. A test routes canned XML
 * replies, points the shared settings at the servers, calls LLToTimeZone, ToponymToLL or
 * LLToAddress, and then examines the result, the zone object it passed in and the requests the
 * servers recorded. The servers live on the calling thread, so they can answer only while a lookup
 * lets Qt process events. The settings and HaveGoogle belong to the whole process and are put back
 * after each test that changes them.
 */
#include "calendar/TimeZoneOnline.h"

#include "calendar/TimeZone.h"
#include "foundation/ConstsFolders.h"

#include <QtCore/QHash>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QNetworkProxy>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <gtest/gtest.h>
#include <memory>

namespace {

QString geoT(const char *utf8) { return QString::fromUtf8(utf8); }

// A fake service on 127.0.0.1: answers by path, whatever the query, and keeps
// every request target. Silent servers accept and never answer.
class GeoServer {
public:
    explicit GeoServer(bool silent = false) : silent_(silent)
    {
        // Port 0 lets the system choose a free port, so several servers can run side by side.
        // base() reads the chosen port back and is useful only after this call.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            // One signal may stand for several waiting connections, so all of them are taken.
            while (QTcpSocket *s = server_.nextPendingConnection())
                handle(s);
        });
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
    // A later body for the same path replaces the earlier one, which is how table tests change the
    // reply from row to row.
    void route(const QString &path, const QByteArray &body) { routes_[path] = body; }
    // Decoded query of request i.
    QUrlQuery query(int i) const { return QUrlQuery(QUrl(targets.at(i)).query(QUrl::FullyEncoded)); }
    QString path(int i) const { return QUrl(targets.at(i)).path(); }

    // Request targets in order of arrival, those answered with 404 included. A silent server adds
    // nothing, as it never reads. query(i) and path(i) need i below its size.
    QStringList targets;

private:
    void handle(QTcpSocket *s)
    {
        // The connection stays open without a reply, so the caller waits until its own time limit.
        // The socket is a child of server_ and goes with it.
        if (silent_)
            return;
        // A request may arrive in several pieces. The lambda's shared copy keeps the bytes between
        // signals and is released with the connection.
        auto buf = std::make_shared<QByteArray>();
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buf] {
            *buf += s->readAll();
            // Headers end at the first blank line; until then the request is incomplete and
            // nothing is recorded.
            if (buf->indexOf("\r\n\r\n") < 0)
                return;
            // The first line reads method, target, version, so item 1 is the target. A request
            // sent through a proxy carries a full URL there, and QUrl finds the path in either
            // form.
            const QList<QByteArray> first = buf->left(buf->indexOf("\r\n")).split(' ');
            const QString target = first.size() > 1 ? QString::fromLatin1(first[1]) : QString();
            targets << target;
            const QString p = QUrl(target).path();
            const bool known = routes_.contains(p);
            // The body for an unknown path holds none of the elements the lookups search for.
            const QByteArray body = known ? routes_.value(p) : QByteArray("<x/>");
            s->write("HTTP/1.1 " + QByteArray(known ? "200" : "404") + " X\r\nContent-Type: text/xml; charset=utf-8\r\n"
                     "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
            // Closes only after the pending bytes have been written, so the reply is not cut off.
            s->disconnectFromHost();
        });
        // Deleted from the event loop, since the socket is still emitting its own signal at this
        // point.
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    }
    bool silent_;
    QTcpServer server_;
    QHash<QString, QByteArray> routes_;
};

// The query of a raw request target read as a form-decoding server reads it:
// pairs split at "&", names from values at the first "=", "+" as a blank, then
// %XX decoded.
QList<QPair<QString, QString>> formDecode(const QString &target)
{
    QList<QPair<QString, QString>> out;
    const qsizetype q = target.indexOf(QLatin1Char('?'));
    if (q < 0)
        return out;
    // "+" is replaced before %XX is decoded. In the other order "A%2BB" would turn into "A+B" and
    // then wrongly into "A B".
    auto dec = [](QByteArray part) {
        part.replace('+', ' ');
        return QString::fromUtf8(QByteArray::fromPercentEncoding(part));
    };
    // Splitting comes before decoding, so a %26 inside a value is not taken for a separator.
    for (const QByteArray &pair : target.mid(q + 1).toLatin1().split('&')) {
        const qsizetype eq = pair.indexOf('=');
        out.append({dec(pair.left(eq)), eq < 0 ? QString() : dec(pair.mid(eq + 1))});
    }
    return out;
}

} // namespace

TEST(GeoConfigTest, NothingIsBuiltInAndNothingIsSentByDefault)
{
    const TVadGeoConfig defaults;
    for (const QString &v : {defaults.GoogleURL, defaults.GeoNamesURL, defaults.BaiduURL, defaults.AmapURL,
                             defaults.GoogleKey, defaults.BaiduKey, defaults.AmapKey, defaults.GeoNamesUser})
        EXPECT_TRUE(v.isEmpty());
    // A configured key without a configured host is not enough either.
    const TVadGeoConfig saved = VadGeoConfig();
    const bool savedGoogle = HaveGoogle;
    // Every request would go through this proxy, which notes it.
    GeoServer proxy;
    // Applies to the whole process, so it has to be in place before the first lookup and is taken
    // back at the end. The checks in this test are all EXPECT, so a failed one does not skip the
    // lines that restore the state.
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), QUrl(proxy.base()).port()));
    VadGeoConfig() = defaults;
    VadGeoConfig().GoogleKey = QStringLiteral("k");
    // Both values, because HaveGoogle decides which service is asked.
    for (bool google : {true, false}) {
        HaveGoogle = google;
        TVadTimeZone zone;
        zone.SetID(QStringLiteral("Asia/Taipei"));
        zone.Location().SetToponym(QStringLiteral("P"));
        EXPECT_FALSE(LLToTimeZone(zone));
        EXPECT_FALSE(ToponymToLL(zone, QStringLiteral("Taipei"), TMapType::Sys));
        EXPECT_FALSE(ToponymToLL(zone, QStringLiteral("Taipei"), TMapType::Baidu));
        EXPECT_FALSE(LLToAddress(zone, 0, 0));
        EXPECT_FALSE(LLToAddress(zone, 1, 0));
        EXPECT_TRUE(proxy.targets.isEmpty()) << "no request tried";
        EXPECT_EQ(zone.GetID(), QStringLiteral("Asia/Taipei"));
    }
    // The proxy does see a request to a configured service.
    VadGeoConfig().GoogleURL = QStringLiteral("http://geo.velmora.example");
    HaveGoogle = true;
    TVadTimeZone zone;
    EXPECT_FALSE(ToponymToLL(zone, QStringLiteral("Taipei"), TMapType::Sys));
    EXPECT_EQ(proxy.targets.size(), 1);
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    VadGeoConfig() = saved;
    HaveGoogle = savedGoogle;
}

// Every service on its own fake server; settings and HaveGoogle restored after.
class GeoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved before anything is changed; c below refers to the live settings, not to a copy.
        saved_ = VadGeoConfig();
        savedGoogle_ = HaveGoogle;
        TVadGeoConfig &c = VadGeoConfig();
        c.GoogleURL = google.base();
        c.GeoNamesURL = geonames.base();
        c.BaiduURL = baidu.base();
        c.AmapURL = amap.base();
        c.GoogleKey = QStringLiteral("gkey");
        c.BaiduKey = QStringLiteral("bkey");
        c.AmapKey = QStringLiteral("akey");
        c.GeoNamesUser = QStringLiteral("guser");
        c.TimeOut = 30000; // far above any answer of a local server, however loaded the machine
        HaveGoogle = true;
        // A known starting place, so a test can tell a value that was set from one that was left
        // alone.
        zone.SetID(QStringLiteral("Asia/Taipei"));
        zone.Location().SetToponym(QStringLiteral("P"));
        zone.Location().Latitude().SetValue(25.03);
        zone.Location().Longitude().SetValue(121.5);
    }
    // Runs after a fatal failure in the test body too, so changed settings do not reach the next
    // test.
    void TearDown() override
    {
        VadGeoConfig() = saved_;
        HaveGoogle = savedGoogle_;
    }
    // Total over the four services, for tests which must show that nothing was sent to any of
    // them.
    int requests() const
    {
        return int(google.targets.size() + geonames.targets.size() + baidu.targets.size() + amap.targets.size());
    }
    void expectPlace(double lat, double lng)
    {
        EXPECT_DOUBLE_EQ(zone.Location().Latitude().GetValue(), lat);
        EXPECT_DOUBLE_EQ(zone.Location().Longitude().GetValue(), lng);
    }

    // Built anew for every test and before SetUp, so the ports are known when the settings are
    // filled and the recorded targets start empty.
    GeoServer google, geonames, baidu, amap;
    TVadTimeZone zone;

private:
    TVadGeoConfig saved_;
    bool savedGoogle_ = false;
};

TEST_F(GeoTest, ZoneFromGoogle)
{
    google.route(QStringLiteral("/maps/api/timezone/xml"),
                 "<TimeZoneResponse><status>OK</status><time_zone_id>Asia/Tokyo</time_zone_id></TimeZoneResponse>");
    EXPECT_TRUE(LLToTimeZone(zone));
    EXPECT_EQ(zone.GetID(), QStringLiteral("Asia/Tokyo"));
    ASSERT_EQ(google.targets.size(), 1);
    // A zone found by Google ends the lookup; GeoNames is asked only when Google gives none.
    EXPECT_TRUE(geonames.targets.isEmpty());
    const QUrlQuery q = google.query(0);
    // The items are compared as a list, so their order is fixed as well. Latitude comes first in
    // "location".
    EXPECT_EQ(q.queryItems(QUrl::FullyDecoded),
              (QList<QPair<QString, QString>>{{"location", "25.03,121.5"}, {"timestamp", "0"}, {"sensor", "false"},
                                              {"key", VadGeoConfig().GoogleKey}}));
}

TEST_F(GeoTest, ZoneFallsBackToGeoNames)
{
    // Each Google reply lacks a usable id, so the GeoNames reply decides. In the first row Google
    // reports no result and GeoNames gives Europe/Paris. In the last two neither gives a complete
    // element, so the result is false and the zone stays Asia/Taipei.
    struct {
        const char *googleReply;
        const char *geonamesReply;
        bool found;
        const char *id;
    } rows[] = {
        {"<status>ZERO_RESULTS</status>", "<geonames><timezone><timezoneId>Europe/Paris</timezoneId></timezone></geonames>",
         true, "Europe/Paris"},
        {"<time_zone_id></time_zone_id>", "<timezoneId>Asia/Tokyo</timezoneId>", true, "Asia/Tokyo"}, // empty id: no zone
        {"<time_zone_id>Asia/Tokyo", "<timezoneId>Europe/Paris</timezoneId>", true, "Europe/Paris"}, // no closing tag
        {"", "<status message=\"user does not exist\"/>", false, "Asia/Taipei"},
        {"", "<timezoneId>Asia/Tokyo", false, "Asia/Taipei"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.geonamesReply);
        // Reset for each row, or the failing rows would see the zone left by the row before.
        zone.SetID(QStringLiteral("Asia/Taipei"));
        google.route(QStringLiteral("/maps/api/timezone/xml"), r.googleReply);
        geonames.route(QStringLiteral("/timezone"), r.geonamesReply);
        EXPECT_EQ(LLToTimeZone(zone), r.found);
        EXPECT_EQ(zone.GetID(), QString::fromLatin1(r.id));
    }
    // Request 0 belongs to the first row, and the coordinates are the same for every row.
    const QUrlQuery q = geonames.query(0);
    EXPECT_EQ(q.queryItemValue(QStringLiteral("lat")), QStringLiteral("25.03"));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("lng")), QStringLiteral("121.5"));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("lang")), QStringLiteral("en"));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("username")), VadGeoConfig().GeoNamesUser);
}

TEST_F(GeoTest, UnknownZoneIdFromAServiceGivesTheFallbackZone)
{
    // Starts from a zone other than Taipei, so the Asia/Taipei expected below can only be the
    // fallback and not an untouched value. The result is still true, because the service did name
    // a zone.
    zone.SetID(QStringLiteral("Asia/Tokyo"));
    google.route(QStringLiteral("/maps/api/timezone/xml"), "<time_zone_id>Mars/Olympus</time_zone_id>");
    EXPECT_TRUE(LLToTimeZone(zone));
    EXPECT_EQ(zone.GetID(), QStringLiteral("Asia/Taipei"));
}

TEST_F(GeoTest, ServiceChoiceFollowsMapTypeAndHaveGoogle)
{
    // Each service returns its own pair of numbers, so the coordinates show which one answered.
    // Amap writes longitude first: "6.5,5.5" is latitude 5.5 and longitude 6.5.
    google.route(QStringLiteral("/maps/api/geocode/xml"), "<location><lat>1.5</lat><lng>2.5</lng></location>");
    baidu.route(QStringLiteral("/geocoder/v2/"), "<lat>3.5</lat><lng>4.5</lng>");
    amap.route(QStringLiteral("/v3/geocode/geo"), "<location>6.5,5.5</location>");
    // Google and Sys both ask Google while HaveGoogle is true and Amap otherwise. Baidu is asked
    // with either value.
    struct {
        TMapType type;
        bool haveGoogle;
        double lat, lng;
    } rows[] = {
        {TMapType::Google, true, 1.5, 2.5}, {TMapType::Sys, true, 1.5, 2.5},   {TMapType::Google, false, 5.5, 6.5},
        {TMapType::Sys, false, 5.5, 6.5},   {TMapType::Baidu, true, 3.5, 4.5}, {TMapType::Baidu, false, 3.5, 4.5},
        {TMapType::Amap, true, 5.5, 6.5},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << int(r.type) << " " << r.haveGoogle);
        HaveGoogle = r.haveGoogle;
        // Cleared so that a lookup which sets nothing cannot pass on the numbers of the row
        // before.
        zone.Location().Latitude().SetValue(0);
        zone.Location().Longitude().SetValue(0);
        EXPECT_TRUE(ToponymToLL(zone, QStringLiteral("X"), r.type));
        expectPlace(r.lat, r.lng);
    }
    EXPECT_EQ(google.query(0).queryItemValue(QStringLiteral("sensor")), QStringLiteral("false"));
    EXPECT_EQ(baidu.query(0).queryItemValue(QStringLiteral("output")), QStringLiteral("xml"));
    EXPECT_EQ(baidu.query(0).queryItemValue(QStringLiteral("ak")), VadGeoConfig().BaiduKey);
    EXPECT_EQ(amap.query(0).queryItemValue(QStringLiteral("output")), QStringLiteral("XML"));
    EXPECT_EQ(amap.query(0).queryItemValue(QStringLiteral("key")), VadGeoConfig().AmapKey);
}

TEST_F(GeoTest, PlaceNamesAreEncodedIntoTheQuery)
{
    google.route(QStringLiteral("/maps/api/geocode/xml"), "<lat>25</lat><lng>121</lng>");
    // Each special character would damage a query if sent raw: "&key=x" would add a second key,
    // "#" would cut off the rest, and "%" would start an escape.
    const QString name = geoT("台北 101&key=x#?/+%");
    EXPECT_TRUE(ToponymToLL(zone, name, TMapType::Google));
    EXPECT_EQ(zone.Location().Toponym(), name);
    ASSERT_EQ(google.targets.size(), 1);
    const QString target = google.targets.at(0);
    // These two look at the raw target, before any decoding could hide an unencoded character.
    EXPECT_FALSE(target.contains(QLatin1Char(' ')));
    EXPECT_FALSE(target.contains(QLatin1Char('#')));
    const QUrlQuery q = google.query(0);
    EXPECT_EQ(q.queryItemValue(QStringLiteral("address"), QUrl::FullyDecoded), name);
    // Exactly one key, so the "&key=x" in the name stayed part of the name.
    EXPECT_EQ(q.allQueryItemValues(QStringLiteral("key")), QStringList{VadGeoConfig().GoogleKey});
}

TEST_F(GeoTest, EveryValueReachesAFormDecodingServerAsWritten)
{
    google.route(QStringLiteral("/maps/api/geocode/xml"), "<lat>25</lat><lng>121</lng>");
    amap.route(QStringLiteral("/v3/geocode/geo"), "<location>121,25</location>");
    baidu.route(QStringLiteral("/geocoder/v2/"), "<lat>25</lat><lng>121</lng>");
    // Keys are values like the others and need the same encoding.
    VadGeoConfig().GoogleKey = QStringLiteral("k+1&x=%2");
    const QString name = geoT("A+B %26 C&D#E=F 台北");
    for (TMapType type : {TMapType::Google, TMapType::Baidu, TMapType::Amap})
        EXPECT_TRUE(ToponymToLL(zone, name, type));
    for (const QStringList *targets : {&google.targets, &baidu.targets, &amap.targets}) {
        ASSERT_EQ(targets->size(), 1);
        // QUrlQuery leaves "+" as it is, so it would not notice a plus sign sent raw. formDecode
        // turns a raw one into a blank, and the comparison fails.
        const auto items = formDecode(targets->at(0));
        // A raw "&" in the name or key would give more than three items. The address is first for
        // all three services; for Google the key is third.
        ASSERT_EQ(items.size(), 3) << targets->at(0).toStdString();
        EXPECT_EQ(items.at(0), (QPair<QString, QString>{QStringLiteral("address"), name}));
    }
    EXPECT_EQ(formDecode(google.targets.at(0)).at(2).second, QStringLiteral("k+1&x=%2"));
}

TEST_F(GeoTest, NameRules)
{
    google.route(QStringLiteral("/maps/api/geocode/xml"), "<lat>10</lat><lng>20</lng>");
    // No name given: the place's own name is asked for.
    zone.Location().SetToponym(QStringLiteral("Tainan"));
    EXPECT_TRUE(ToponymToLL(zone, QString(), TMapType::Google));
    EXPECT_EQ(google.query(0).queryItemValue(QStringLiteral("address")), QStringLiteral("Tainan"));
    // No name at all, or only blanks: false without a request.
    zone.Location().SetToponym(QString());
    EXPECT_FALSE(ToponymToLL(zone, QString(), TMapType::Google));
    // The blank name given is stored in the place even though no request follows.
    EXPECT_FALSE(ToponymToLL(zone, QStringLiteral("  "), TMapType::Baidu));
    EXPECT_EQ(zone.Location().Toponym(), QStringLiteral("  "));
    // Only the very first lookup of this test reached a server.
    EXPECT_EQ(requests(), 1);
}

TEST_F(GeoTest, FailedGeocodingKeepsThePlace)
{
    // A coordinate that is present but unreadable rejects the whole reply: latitude 10 with an
    // empty longitude sets nothing. An element that is absent leaves just its own coordinate as it
    // was, so latitude 10 alone gives 10 and 121.5. Amap sends both in one element, so it needs
    // two numbers around a comma.
    struct {
        TMapType type;
        const char *reply;
        bool found;
        double lat, lng;
    } rows[] = {
        {TMapType::Google, "<lat>x</lat><lng>20</lng>", false, 25.03, 121.5}, // not a number: nothing set
        {TMapType::Google, "<lat>10</lat><lng></lng>", false, 25.03, 121.5},
        {TMapType::Google, "<status>ZERO_RESULTS</status>", false, 25.03, 121.5},
        {TMapType::Google, "<lat>10</lat>", true, 10, 121.5}, // one coordinate is enough
        {TMapType::Google, "<lng>-20.25</lng>", true, 25.03, -20.25},
        {TMapType::Amap, "<location>121.5,25.03</location>", true, 25.03, 121.5},
        {TMapType::Amap, "<location>12</location>", false, 25.03, 121.5},
        {TMapType::Amap, "<location>,</location>", false, 25.03, 121.5},
        {TMapType::Amap, "<location>a,b</location>", false, 25.03, 121.5},
        {TMapType::Amap, "<location></location>", false, 25.03, 121.5},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.reply);
        // Back to the starting place, since the successful rows move it.
        zone.Location().Latitude().SetValue(25.03);
        zone.Location().Longitude().SetValue(121.5);
        // Both services get the same reply; the row's type decides which of them is asked.
        google.route(QStringLiteral("/maps/api/geocode/xml"), r.reply);
        amap.route(QStringLiteral("/v3/geocode/geo"), r.reply);
        EXPECT_EQ(ToponymToLL(zone, QStringLiteral("Q"), r.type), r.found);
        expectPlace(r.lat, r.lng);
        EXPECT_EQ(zone.Location().Toponym(), QStringLiteral("Q")); // a given name stays whatever the outcome
    }
}

TEST_F(GeoTest, NoKeyNoRequest)
{
    // These two replies would succeed, so a false from LLToTimeZone comes from the missing key and
    // user name and not from the server.
    google.route(QStringLiteral("/maps/api/timezone/xml"), "<time_zone_id>Asia/Tokyo</time_zone_id>");
    geonames.route(QStringLiteral("/timezone"), "<timezoneId>Asia/Tokyo</timezoneId>");
    // Only the keys and the user name are cleared; the hosts stay set, so a host alone must not
    // cause a request.
    TVadGeoConfig &c = VadGeoConfig();
    c.GoogleKey.clear();
    c.GeoNamesUser.clear();
    c.BaiduKey.clear();
    c.AmapKey.clear();
    EXPECT_FALSE(LLToTimeZone(zone));
    EXPECT_FALSE(ToponymToLL(zone, QStringLiteral("X"), TMapType::Google));
    EXPECT_FALSE(ToponymToLL(zone, QStringLiteral("X"), TMapType::Baidu));
    EXPECT_FALSE(ToponymToLL(zone, QStringLiteral("X"), TMapType::Amap));
    EXPECT_FALSE(LLToAddress(zone, 1, 0));
    EXPECT_EQ(requests(), 0);
    EXPECT_EQ(zone.GetID(), QStringLiteral("Asia/Taipei"));
    // Only GeoNames set: Google is skipped.
    c.GeoNamesUser = QStringLiteral("u");
    EXPECT_TRUE(LLToTimeZone(zone));
    // One request in total, so Google was passed over without being contacted.
    EXPECT_EQ(requests(), 1);
}

TEST_F(GeoTest, AddressLookup)
{
    google.route(QStringLiteral("/maps/api/geocode/xml"),
                 geoT("<result><formatted_address>台北市信義區</formatted_address></result>").toUtf8());
    baidu.route(QStringLiteral("/geocoder/v2/"), geoT("<formatted_address>臺南市</formatted_address>").toUtf8());
    // With type 0 the service follows HaveGoogle, which SetUp made true.
    EXPECT_TRUE(LLToAddress(zone, 0, 1));
    EXPECT_EQ(zone.Location().Toponym(), geoT("台北市信義區"));
    const QUrlQuery q = google.query(0);
    EXPECT_EQ(q.queryItems(QUrl::FullyDecoded), (QList<QPair<QString, QString>>{
                                  {"latlng", "25.03,121.5"}, {"sensor", "false"}, {"language", "zh-CN"}, {"key", "gkey"}}));
    EXPECT_TRUE(LLToAddress(zone, 1, 0)); // type 1 forces Baidu
    EXPECT_EQ(zone.Location().Toponym(), geoT("臺南市"));
    HaveGoogle = false;
    // Emptied first, because Baidu's answer equals the name already there and an unchanged name
    // would look like success.
    zone.Location().SetToponym(QString());
    EXPECT_TRUE(LLToAddress(zone, 0, -1));
    EXPECT_EQ(zone.Location().Toponym(), geoT("臺南市"));
    // Request 0 is the one forced by type 1 above; latitude comes first here too.
    EXPECT_EQ(baidu.query(0).queryItems(QUrl::FullyDecoded),
              (QList<QPair<QString, QString>>{{"callback", "renderReverse"},
                                              {"location", "25.03,121.5"},
                                              {"output", "xml"},
                                              {"pois", "1"},
                                              {"ak", VadGeoConfig().BaiduKey}}));
    // A reply without an address element gives false and leaves the name alone.
    baidu.route(QStringLiteral("/geocoder/v2/"), "<status>1</status>");
    zone.Location().SetToponym(QStringLiteral("kept"));
    EXPECT_FALSE(LLToAddress(zone, 1, 0));
    EXPECT_EQ(zone.Location().Toponym(), QStringLiteral("kept"));
}

TEST_F(GeoTest, UnreachableOrSilentServicesAnswerFalse)
{
    GeoServer silent(true);
    TVadGeoConfig &c = VadGeoConfig();
    // Short, because each of the three lookups sent to the silent server waits for the full limit.
    c.TimeOut = 300;
    c.GoogleURL = silent.base();
    c.GeoNamesURL = QStringLiteral("http://127.0.0.1:1"); // nothing listens
    c.AmapURL = QStringLiteral("ftp://127.0.0.1");       // not a web address
    // Two kinds of failure in one call: Google runs into the time limit, then the connection to
    // GeoNames is refused.
    EXPECT_FALSE(LLToTimeZone(zone));
    EXPECT_EQ(zone.GetID(), QStringLiteral("Asia/Taipei"));
    EXPECT_FALSE(ToponymToLL(zone, QStringLiteral("X"), TMapType::Google));
    EXPECT_FALSE(ToponymToLL(zone, QStringLiteral("X"), TMapType::Amap));
    EXPECT_FALSE(LLToAddress(zone, 0, 0));
    expectPlace(25.03, 121.5);
    // "X" was stored by the failed ToponymToLL calls, and the failed address lookup did not
    // replace it.
    EXPECT_EQ(zone.Location().Toponym(), QStringLiteral("X"));
}
