// The map page in the embedded browser on local content only: the written
// pages under a comma-decimal locale, the address as a script literal, the
// navigation rule, the blank capture, the position source; then its way in
// from the overlay page and the device compass of the house page.
#include "common/PageAnswer.h"
#include "screens/MpFateTestEnv.h"

#include "common/InputQueryAnswer.h"
#include "compass/CompassFrame.h"
#include "engines/house/FateHouse.h"
#include "engines/house/FateHouseRec.h"
#include "screens/HouseDrawFrame.h"
#include "screens/HouseFrame.h"
#include "screens/HouseMapFrame.h"
#include "screens/MpDivinFrame.h"
#include "engines/cmdj/FateCMDJ.h"
#include "engines/cmdj/FateCMDJRec.h"
#include "ui/DialogHooks.h"
#include "ui/GraphicsHelper.h"
#include "ui/MenuFrame.h"
#include "ui/PhotoEditFrame.h"

#include <QtCore/QElapsedTimer>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtPositioning/QGeoPositionInfoSource>
#include <QtWebEngineCore/QWebEngineLoadingInfo>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <clocale>

namespace screenstest {
namespace {

// Serves one page for every request, on 127.0.0.1.
class TLocalSite {
public:
    // No port is given to listen, so the system picks a free one. The handlers capture this, so
    // the site has to stay in place and outlive the requests made to it.
    explicit TLocalSite(const QByteArray &Html) : FHtml(Html)
    {
        FServer.listen(QHostAddress::LocalHost);
        QObject::connect(&FServer, &QTcpServer::newConnection, [this] {
            // One signal may stand for several waiting connections, so the loop takes them until
            // null says there are none left.
            while (QTcpSocket *s = FServer.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // The blank line ends the request's headers. The requested path is not looked
                    // at, which is why any address on this port gets the same page.
                    if (!s->readAll().contains("\r\n\r\n"))
                        return;
                    s->write("HTTP/1.0 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                             QByteArray::number(FHtml.size()) + "\r\nConnection: close\r\n\r\n" + FHtml);
                    // Qt sends what is still waiting to be written before it closes the
                    // connection, so the answer is not cut short.
                    s->disconnectFromHost();
                });
                // The socket is freed through the event loop, because it is still in use while its
                // own signal is being handled.
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    // The port is known once the constructor has called listen, so the address is put together on
    // request.
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/page.html").arg(FServer.serverPort()); }

private:
    QTcpServer FServer;
    QByteArray FHtml;
};

// A position source whose fixes the test hands in.
class TFakePosition : public QGeoPositionInfoSource {
public:
    explicit TFakePosition(QObject *Parent) : QGeoPositionInfoSource(Parent) {}
    // Follows startUpdates and stopUpdates, so a test can see whether the page has switched the
    // source off.
    bool Running = false;
    // Emits at once, whether or not the source is running. Latitude comes first here, while the
    // written pages list longitude first.
    void Fix(double Lat, double Lon) { Q_EMIT positionUpdated(QGeoPositionInfo(QGeoCoordinate(Lat, Lon), {})); }
    // An invalid position, so the page cannot find a place before the test calls Fix.
    QGeoPositionInfo lastKnownPosition(bool = false) const override { return {}; }
    PositioningMethods supportedPositioningMethods() const override { return SatellitePositioningMethods; }
    int minimumUpdateInterval() const override { return 0; }
    Error error() const override { return NoError; }
    void startUpdates() override { Running = true; }
    void stopUpdates() override { Running = false; }
    void requestUpdate(int = 0) override {}
};

// The heading sensor of the house page's compass, or its absence.
struct TFakeSensors : TCompassSensors {
    bool heading = false;
    bool HasHeadingSensor() override { return heading; }
    // Switching on succeeds only if the sensor is there; switching off returns false either way.
    // No reading is delivered even with heading set, because Heading itself returns false.
    bool SetHeadingActive(bool V) override { return V && heading; }
    bool SetMotionActive(bool V) override { return false; }
    bool Heading(double &D) override { return false; }
    bool Acceleration(double &X, double &Y) override { return false; }
    TScreenOrientation Orientation() override { return TScreenOrientation::Portrait; }
};

// Keeps the pages under test and the state they share: the message hook, the map keys and the
// count of closings. Tests may prepare map before openMap shows it, and the script helpers read
// whichever page shown points to.
class HouseMapScreens : public MpFateEnv {
protected:
    void SetUp() override
    {
        MpFateEnv::SetUp();
        oldKeys = HouseMapKeys();
        // The keys are shared by the program. Empty ones keep the written pages from loading a
        // provider's scripts, so the tests need no network beyond this machine.
        HouseMapKeys() = THouseMapKeys();
        // Collects the texts instead of showing a dialog, which would otherwise wait for a user.
        // The lambda captures the fixture, so TearDown has to put the hooks back.
        DialogHooks.ShowMessage = [this](QWidget *, const QString &T) { messages << T; };
    }
    void TearDown() override
    {
        // The pages go first, while the hooks, the keys and the environment they may still use are
        // in place.
        map.reset();
        house.reset();
        divin.reset();
        DialogHooks = TDialogHooks();
        HouseMapKeys() = oldKeys;
        MpFateEnv::TearDown();
    }
    THouseMapFrame &openMap(int Mode)
    {
        // A page the test has already made is kept, so fields such as UserLL, UrlEdit or
        // CreatePositionSource can be set before the first show.
        if (!map)
            map = std::make_unique<THouseMapFrame>();
        shown = map.get();
        // The page does not detach itself; it calls back, and the lambda counts the closing and
        // detaches it. Tests wait on mapClosed to learn that the page is done.
        map->ShowFrame(Mode, [this](TVadFrame *S) {
            ++mapClosed;
            S->Detach();
        });
        // The first-show timer makes the browser.
        EXPECT_TRUE(QTest::qWaitFor([this] { return map->MapWebBrowser != nullptr; }, 30000));
        return *map;
    }
    // The value of a script expression in the shown page, as JSON text.
    QString eval(const QString &Expr)
    {
        const std::optional<QString> out =
            testutil::pageAnswer(shown->MapWebBrowser->page(), QStringLiteral("JSON.stringify(%1)").arg(Expr));
        EXPECT_TRUE(out) << "the page answers";
        return out.value_or(QStringLiteral("<none>"));
    }
    // Waits until the written page ran its script (vmCentre is set).
    QString centre()
    {
        QString c;
        EXPECT_TRUE(testutil::waitFor([&] {
            c = eval(QStringLiteral("window.vmCentre"));
            return !c.isEmpty() && c != QLatin1String("<none>") && c != QLatin1String("null");
        })) << "the written page runs its script";
        return c;
    }
    bool waitUrl(const QString &Prefix)
    {
        return QTest::qWaitFor([&] { return shown->MapWebBrowser->url().toString().startsWith(Prefix); }, 30000);
    }
    // The shown page's script sends it to a file, then sets its title. Waits
    // until that try is over: its load has ended (refused, or done), or the
    // title came with no load begun (the engine sent none: a load begins
    // before a later statement's title arrives).
    bool pageTriesAFile()
    {
        // The target is a real kind of local address. What matters is whether the page is allowed
        // to go there, not what the file holds.
        const QUrl file(QStringLiteral("file:///etc/hostname"));
        QWebEnginePage *page = shown->MapWebBrowser->page();
        bool began = false, ended = false, titled = false;
        // Both handlers are connected before the script runs, so a load that starts or fails at
        // once is not missed.
        const QMetaObject::Connection load =
            QObject::connect(page, &QWebEnginePage::loadingChanged, [&](const QWebEngineLoadingInfo &L) {
                // Loads of other addresses are ignored. For this one, every status other than
                // started counts as its end, whether it was stopped, failed or succeeded.
                if (L.url() == file)
                    (L.status() == QWebEngineLoadingInfo::LoadStartedStatus ? began : ended) = true;
            });
        const QMetaObject::Connection title = QObject::connect(
            page, &QWebEnginePage::titleChanged, [&](const QString &T) { titled |= T == QLatin1String("tried"); });
        page->runJavaScript(QStringLiteral("location.href = '%1'; document.title = 'tried';").arg(file.toString()));
        // Returns whether the attempt came to an end, not whether it was refused; the caller
        // compares the page's address for that.
        const bool over = testutil::waitFor([&] { return ended || (titled && !began); });
        // The handlers write to locals of this method by reference, so they must be gone before it
        // returns.
        QObject::disconnect(load);
        QObject::disconnect(title);
        return over;
    }
    // Fills the engine's live record with a place and angle 30, stores it, and opens the house
    // page on view 1 of module 8.
    THouseFrame &openHouse()
    {
        soft->NowDidIriz = 8;
        Op().LastMp[8] = 1;
        TMyHouse &h = *soft->VadHouse->MyHouse;
        h.Address = QStringLiteral("台北市信義路五段7號");
        h.Longitude = 121.5654;
        h.Latitude = 25.033;
        soft->VadHouse->SetAngle(30);
        soft->VadHouse->AccHouse();
        // The key of the stored row goes back into the record, tying the open record to its row in
        // the table.
        h.Key = soft->MyHouseToDB(h, My().Key, true);
        house = std::make_unique<THouseFrame>();
        // Leaving the page with changes must not wait for a user, so the question is answered with
        // No.
        house->AskSave = [](const QString &) { return int(mrNo); };
        house->ShowFrame(QString(), [](TVadFrame *) {});
        QCoreApplication::processEvents();
        return *house;
    }
    // A row of the overlay's map list (a pop-up list under the background button).
    static void pickMap(THouseDrawFrame &D, int Row)
    {
        // An ASSERT here leaves this helper and not the test, so the calling test goes on after a
        // failure.
        ASSERT_TRUE(D.SeatCB->view()->isVisible());
        QAbstractItemView *v = D.SeatCB->view();
        const QModelIndex i = v->model()->index(Row, 0);
        // The click is aimed at the row's rectangle in the viewport, which is why the row is first
        // scrolled into view.
        v->scrollTo(i);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(i).center());
        QCoreApplication::processEvents();
    }

    static void tapRow(TMenuFrame *M, int Row)
    {
        ASSERT_NE(M, nullptr);
        QListWidget *l = M->MenuListView;
        ASSERT_NE(l->item(Row), nullptr);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(Row)).center());
        QCoreApplication::processEvents();
    }

    std::unique_ptr<THouseMapFrame> map;
    // The map page the page scripts are read from.
    THouseMapFrame *shown = nullptr;
    std::unique_ptr<THouseFrame> house;
    std::unique_ptr<TMpDivinFrame> divin;
    THouseMapKeys oldKeys;
    QStringList messages;
    int mapClosed = 0;
};

// A comma-decimal locale for the process and for Qt while it lives.
struct CommaLocale {
    // A default-constructed QLocale takes the current default, so this member remembers it before
    // the constructor body changes it.
    QLocale oldQt;
    std::string oldC;
    CommaLocale()
    {
        // Copied into a string, because a later setlocale call may overwrite the text behind the
        // returned pointer.
        oldC = std::setlocale(LC_NUMERIC, nullptr);
        // The first name that the system has installed wins. With none of them installed the C
        // locale stays as it is, and just Qt's default changes.
        for (const char *n : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"})
            if (std::setlocale(LC_NUMERIC, n))
                break;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~CommaLocale()
    {
        QLocale::setDefault(oldQt);
        std::setlocale(LC_NUMERIC, oldC.c_str());
    }
};

TEST_F(HouseMapScreens, WrittenPagesCarryPointDecimalsUnderACommaLocale)
{
    CommaLocale comma;
    // Makes sure that the comma is in force, since under a point locale the checks below would
    // prove nothing.
    ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    struct Case {
        int Mode;
        // Chooses the centre: false gives the default place, true the coordinates set on the page.
        // The coordinates are set in every row, so the first two rows also show that they are
        // ignored without the flag.
        bool UserLL;
        const char *Centre;
    } cases[] = {
        {THouseMapFrame::mmBaidu, false, "[116.404,39.915]"},
        {THouseMapFrame::mmAmap, false, "[116.404,39.915]"},
        {THouseMapFrame::mmBaidu, true, "[121.565,25.033]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Mode);
        const QString script = THouseMapFrame::PageScript(c.Mode, 116.404, 39.915);
        EXPECT_TRUE(script.contains(QStringLiteral("116.404, 39.915"))) << script.toStdString();
        map.reset();
        map = std::make_unique<THouseMapFrame>();
        // Set before openMap, because the page is written when it is first shown.
        map->UserLL = c.UserLL;
        map->Longitude = 121.5654;
        map->Latitude = 25.033;
        THouseMapFrame &m = openMap(c.Mode);
        ASSERT_NE(m.MapWebBrowser, nullptr);
        // The centre comes back with three decimals, so 121.5654 reads 121.565. With decimal
        // commas the script would see four numbers in the list instead of two.
        EXPECT_EQ(centre(), QLatin1String(c.Centre));
        // Without a key the page loads nothing of the provider and shows no map.
        EXPECT_EQ(eval(QStringLiteral("document.scripts.length")), QStringLiteral("2"));
        EXPECT_TRUE(eval(QStringLiteral("document.body.innerText")).contains(QStringLiteral("金鑰")));
        tap(m.CancelButton);
    }
    // A key puts the provider's script interface in the page; a key that is no key does not.
    THouseMapKeys keys{QStringLiteral("abcDEF0123456789abcdEF01"), QStringLiteral("0123456789abcdef0123456789abcdef")};
    // Mode 11 gets the Baidu interface and mode 13 the Amap one. The address stands inside HTML,
    // so its ampersands are expected as &amp;.
    EXPECT_TRUE(THouseMapFrame::WrittenPage(11, keys, {}).contains(
        QStringLiteral("https://api.map.baidu.com/api?v=2.0&amp;ak=abcDEF0123456789abcdEF01")));
    EXPECT_TRUE(THouseMapFrame::WrittenPage(13, keys, {}).contains(QStringLiteral(
        "https://webapi.amap.com/maps?v=1.4.3&amp;key=0123456789abcdef0123456789abcdef&amp;plugin=AMap.Autocomplete,AMap.PlaceSearch")));
    EXPECT_TRUE(THouseMapFrame::WrittenPage(13, keys, {}).contains(QStringLiteral("/lbs/static/main1119.css")));
}

TEST_F(HouseMapScreens, MapKeysComeFromTheConfigurationFile)
{
    const QString ini = dir.filePath(QStringLiteral("Velmora.ini"));
    THouseMapKeys k;
    // A missing file is reported by false, not by empty keys alone.
    EXPECT_FALSE(LoadHouseMapKeys(ini, k));
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The second value is validly quoted for the file but holds characters that no key has. It
        // must come out empty while loading still succeeds and the first key is kept.
        f.write("[Map]\nBaiduKey=abc123XYZ\nAmapKey=\"x\\\"><script>\"\n");
    }
    ASSERT_TRUE(LoadHouseMapKeys(ini, k));
    EXPECT_EQ(k.BaiduKey, QStringLiteral("abc123XYZ"));
    EXPECT_TRUE(k.AmapKey.isEmpty()) << "anything but letters and digits is no key";
}

TEST_F(HouseMapScreens, AddressEntersThePageOnlyAsAStringLiteral)
{
    // Each address holds something that could end the literal or the script around it: quotes and
    // a backslash, a closing script tag, line breaks, and the separators U+2028 and U+2029.
    const QString addresses[] = {
        QStringLiteral("台北市\"信義路\" \\ 五段'7'號"),
        QStringLiteral("</script><script>window.pwned = 1;</script>"),
        QStringLiteral("line one\nline two\r\n\";window.pwned=1;//"),
        QString::fromUtf16(u"a\u2028b\u2029c </SCRIPT> <!-- x"),
    };
    for (const QString &a : addresses) {
        SCOPED_TRACE(a.toStdString());
        const QString lit = THouseMapFrame::JsStringLiteral(a);
        // A '<' must not appear even between quotes, because the HTML parser ends the script
        // element at a closing tag without regard to JavaScript strings.
        EXPECT_FALSE(lit.contains(u'<') || lit.contains(u'\n') || lit.contains(u'\r') ||
                     lit.contains(QChar(0x2028)) || lit.contains(QChar(0x2029)));
        map.reset();
        map = std::make_unique<THouseMapFrame>();
        map->AddressEdit->setText(a);
        THouseMapFrame &m = openMap(THouseMapFrame::mmBaidu);
        // Called for its waiting alone: the input field is read after the page's script has run.
        centre();
        // Asks for the plain text and not the JSON form, so the value can be compared with the
        // address directly. The type of window.pwned is added to show that nothing in the address
        // ran.
        const std::optional<QString> answer = testutil::pageAnswer(
            m.MapWebBrowser->page(), QStringLiteral("document.getElementById('suggestId').value + '|' + typeof window.pwned"));
        ASSERT_TRUE(answer) << "the page answers";
        const QString value = *answer;
        // An input field's value holds no line breaks.
        QString shown = a;
        // The browser drops line breaks from the field, so "line one\nline two" is expected as
        // "line oneline two". This local hides the fixture's member shown in the rest of the loop
        // body.
        shown.remove(u'\n').remove(u'\r');
        EXPECT_EQ(value, shown + QStringLiteral("|undefined"));
        tap(m.CancelButton);
    }
}

TEST_F(HouseMapScreens, FreeNavigationOnlyToHttpAndHttps)
{
    // The scheme decides, not the address behind it: a view-source address is refused although it
    // wraps an https one.
    struct Case {
        const char *Url;
        bool Ok;
    } cases[] = {
        {"http://map.example.com/m", true},   {"https://map.example.com", true},
        {"file:///etc/hostname", false},      {"javascript:alert(1)", false},
        {"data:text/html,<p>x</p>", false},   {"ftp://example.com/x", false},
        {"view-source:https://a.example", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(THouseMapFrame::IsFreeNavigationUrl(QUrl(QString::fromLatin1(c.Url))), c.Ok) << c.Url;

    TLocalSite site("<html><body><a id='f' href='file:///etc/hostname'>f</a></body></html>");
    map = std::make_unique<THouseMapFrame>();
    // Put in before the page opens, since browser mode goes to the typed address on opening. That
    // is why one message is there before anything is tapped.
    map->UrlEdit->setText(QStringLiteral("file:///etc/hostname"));
    THouseMapFrame &m = openMap(THouseMapFrame::mmBrowser);
    EXPECT_TRUE(m.SearchRow->isVisible());
    EXPECT_FALSE(m.GPSButton->isVisible());
    EXPECT_TRUE(m.UrlRow->isVisible());
    EXPECT_EQ(messages.size(), 1) << "a typed file address is refused";
    // Typed addresses: a local page opens, javascript: does not run.
    m.UrlEdit->setText(site.Url());
    tap(m.SearchSB);
    ASSERT_TRUE(waitUrl(site.Url()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return m.UrlEdit->text() == site.Url(); }, 30000))
        << "the address bar follows the browser";
    m.UrlEdit->setText(QStringLiteral("javascript:window.ran=1"));
    tap(m.SearchSB);
    // The messages add up over the test: one from the opening and one from this entry.
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(eval(QStringLiteral("typeof window.ran")), QStringLiteral("\"undefined\""));
    // The page itself may not leave for a file either.
    ASSERT_TRUE(pageTriesAFile());
    // The attempt is over by now, so an unchanged address means it was refused and not merely
    // slow.
    EXPECT_EQ(m.MapWebBrowser->url().toString(), site.Url());
    tap(m.CancelButton);
    EXPECT_EQ(m.ModalResult, mrCancel);
    EXPECT_EQ(m.MapWebBrowser, nullptr) << "the browser lives only while the page is open";
}

TEST_F(HouseMapScreens, WrittenPageRefusesToLeaveForAFile)
{
    THouseMapFrame &m = openMap(THouseMapFrame::mmBaidu);
    centre();
    // Read after centre() has seen the script run, so this is the address of the finished page.
    const QUrl before = m.MapWebBrowser->url();
    ASSERT_TRUE(pageTriesAFile());
    EXPECT_EQ(m.MapWebBrowser->url(), before);
    // vmCentre is an array, whose type is "object". A new document in its place would answer
    // "undefined".
    EXPECT_EQ(eval(QStringLiteral("typeof window.vmCentre")), QStringLiteral("\"object\""));
}

TEST_F(HouseMapScreens, BlankCaptureEndsInCaptureErrAfterAboutTwoAndAHalfSeconds)
{
    TLocalSite site("<html><body style='margin:0;background:#fff'></body></html>");
    map = std::make_unique<THouseMapFrame>();
    map->UrlEdit->setText(site.Url());
    THouseMapFrame &m = openMap(THouseMapFrame::mmBrowser);
    ASSERT_TRUE(waitUrl(site.Url()));
    // The blank page is drawn: its captures are white, not the empty view's colour.
    ASSERT_TRUE(testutil::waitFor([&] {
        // Requiring white as well as a single colour tells the drawn page from a view that has not
        // painted yet.
        const QImage c = m.Capture();
        return IsOneColor(c, true, 0) && c.pixelColor(0, 0) == QColor(Qt::white);
    }));
    QElapsedTimer t;
    t.start();
    // The capture stays one colour, so the page tries again on every tick and gives up at the
    // twelfth with one message. It still closes as OK and hands over the blank bitmap.
    tap(m.OkButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return mapClosed > 0; }, 30000));
    // Twelve ticks of the close timer, not sooner; how late a loaded machine runs
    // them is not the screen's doing.
    EXPECT_GE(t.elapsed(), 2200);
    EXPECT_EQ(m.CloseTicks, 12);
    EXPECT_EQ(messages, QStringList{Translate(QStringLiteral("CaptureErr"))});
    EXPECT_EQ(m.ModalResult, mrOk) << "a blank capture still closes with OK";
    EXPECT_FALSE(m.MapBitmap.isNull());
}

TEST_F(HouseMapScreens, DrawnPageIsCapturedWithoutWaiting)
{
    TLocalSite site("<html><body style='margin:0;background:#fff'>"
                    "<div style='position:absolute;left:0;top:0;width:60px;height:60px;background:#c00'></div>"
                    "</body></html>");
    map = std::make_unique<THouseMapFrame>();
    map->UrlEdit->setText(site.Url());
    THouseMapFrame &m = openMap(THouseMapFrame::mmBrowser);
    ASSERT_TRUE(waitUrl(site.Url()));
    // The page is drawn (however long a loaded machine takes): OK takes it at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !IsOneColor(m.Capture(), true, 0); }, 30000));
    tap(m.OkButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return mapClosed > 0; }, 30000));
    EXPECT_EQ(m.CloseTicks, 1);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(IsOneColor(m.MapBitmap, true, 0));
}

TEST_F(HouseMapScreens, NoMapChoiceShowsANoticeAndCapturesNothing)
{
    THouseMapFrame &m = openMap(THouseMapFrame::mmNone);
    ASSERT_NE(m.MapWebBrowser, nullptr);
    // The body may not exist while the page loads, so the expression tests for it before reading
    // its text.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return eval(QStringLiteral("document.body && document.body.innerText")).contains(QStringLiteral("Google")); },
        30000));
    EXPECT_TRUE(m.GPSButton->isVisible());
    EXPECT_FALSE(m.SearchRow->isVisible());
    tap(m.OkButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return mapClosed > 0; }, 30000));
    // The notice has text on it, yet this choice ends like a blank capture, with the message and a
    // white bitmap.
    EXPECT_EQ(messages, QStringList{Translate(QStringLiteral("CaptureErr"))});
    EXPECT_EQ(m.MapBitmap.pixel(0, 0), qRgb(255, 255, 255));
}

TEST_F(HouseMapScreens, PositionSourceOrItsAbsence)
{
    map = std::make_unique<THouseMapFrame>();
    // A null source stands for a machine without a positioning device. The button then shows that
    // in its own text and no update is started.
    map->CreatePositionSource = [](QObject *) { return nullptr; };
    THouseMapFrame &m = openMap(THouseMapFrame::mmBaidu);
    tap(m.GPSButton);
    EXPECT_EQ(m.GPSButton->text(), QStringLiteral("本機無定位裝置"));
    tap(m.CancelButton);

    // A fix recentres the written page and switches the source off.
    TFakePosition *source = nullptr;
    // The assignment destroys the first page, so m must not be used from here on.
    map = std::make_unique<THouseMapFrame>();
    // The new source is a child of the object the page passes in, which therefore owns it. The raw
    // pointer is there so the test can send a fix.
    map->CreatePositionSource = [&](QObject *P) { return source = new TFakePosition(P); };
    THouseMapFrame &n = openMap(THouseMapFrame::mmBaidu);
    EXPECT_EQ(centre(), QStringLiteral("[116.404,39.915]"));
    tap(n.GPSButton);
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->Running);
    EXPECT_TRUE(n.BusyIndicator->isVisible());
    source->Fix(22.3193, 114.1694);
    EXPECT_TRUE(n.UserLL);
    // One fix is enough: the page stops the source itself, without a second tap.
    EXPECT_FALSE(source->Running);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return eval(QStringLiteral("window.vmCentre")) == QLatin1String("[114.169,22.319]"); }, 30000));
    // Refresh writes the page again and centres it on the fix.
    eval(QStringLiteral("window.vmCentre = null"));
    tap(n.RefreshSB);
    EXPECT_EQ(centre(), QStringLiteral("[114.169,22.319]"));
}

TEST_F(HouseMapScreens, OverlayBackgroundMenuOpensTheMapWithTheRecordsPlace)
{
    THouseFrame &p = openHouse();
    tap(p.SchoolButtons[0]);
    tapRow(p.MenuFrame.get(), p.DrawMenuID);
    ASSERT_NE(p.HouseDrawFrame, nullptr);
    THouseDrawFrame &d = *p.HouseDrawFrame;
    d.AskSave = [](const QString &) { return int(mrNo); };
    const struct {
        // The row in the map list and the mode it must lead to. The numbers do not follow each
        // other: rows 0, 1 and 2 mean modes 10, 11 and 13.
        int Row, Mode;
    } choices[] = {{1, 11}, {2, 13}, {0, 10}};
    for (const auto &c : choices) {
        SCOPED_TRACE(c.Row);
        tap(d.BackImageSB);
        tapRow(d.MenuFrame.get(), 0); // 地圖
        pickMap(d, c.Row);
        ASSERT_NE(d.HouseMapFrame, nullptr);
        THouseMapFrame &m = *d.HouseMapFrame;
        EXPECT_TRUE(m.IsAttached());
        EXPECT_EQ(m.MapMode, c.Mode);
        EXPECT_TRUE(m.UserLL);
        EXPECT_DOUBLE_EQ(m.Longitude, 121.5654);
        EXPECT_EQ(m.AddressEdit->text(), QStringLiteral("台北市信義路五段7號"));
        ASSERT_TRUE(testutil::waitFor([&m] { return m.MapWebBrowser != nullptr; })); // the first-show timer
        tap(m.CancelButton);
        // The next row opens the map from the same overlay, so the closing has to be complete
        // first.
        ASSERT_TRUE(testutil::waitDetached(&m));
        EXPECT_EQ(d.Draw.PageSize, QSizeF(1000, 1000)) << "a cancelled map changes nothing";
    }
    // OK: the capture, blank or not, becomes the page and the chart turns to 180.
    tap(d.BackImageSB);
    tapRow(d.MenuFrame.get(), 0);
    pickMap(d, 0); // 谷歌地圖: a notice, nothing captured
    ASSERT_TRUE(testutil::waitFor([&d] { return d.HouseMapFrame->MapWebBrowser != nullptr; }));
    tap(d.HouseMapFrame->OkButton);
    // This capture counts as blank, so the map closes after its full run of ticks and not right
    // after the tap.
    ASSERT_TRUE(testutil::waitDetached(d.HouseMapFrame));
    // The photo editor comes first; its OK puts the capture on the page.
    ASSERT_NE(d.PhotoEditFrame, nullptr);
    ASSERT_TRUE(d.PhotoEditFrame->IsAttached());
    tap(d.PhotoEditFrame->OkButton);
    ASSERT_TRUE(testutil::waitDetached(d.PhotoEditFrame));
    // The page takes the size of the captured bitmap, whatever size the window had, so no fixed
    // numbers are expected.
    EXPECT_EQ(d.Draw.PageSize, QSizeF(d.HouseMapFrame->MapBitmap.size()));
    EXPECT_NEAR(d.NowAngle, 180, 1e-9);
    EXPECT_TRUE(d.DialogPanel->isVisible());
    // Taking over the capture leaves the address and the coordinates of the record as they were.
    EXPECT_EQ(soft->VadHouse->MyHouse->Address, QStringLiteral("台北市信義路五段7號"));
    EXPECT_DOUBLE_EQ(soft->VadHouse->MyHouse->Longitude, 121.5654);
}

// The map centres on the record the overlay belongs to, or on the default
// place when that record has none, whatever the map showed before.
TEST_F(HouseMapScreens, MapCentresOnTheRecordsPlaceOrTheDefault)
{
    THouseFrame &p = openHouse();
    tap(p.SchoolButtons[0]);
    tapRow(p.MenuFrame.get(), p.DrawMenuID);
    THouseDrawFrame &d = *p.HouseDrawFrame;
    d.AskSave = [](const QString &) { return int(mrNo); };
    // Opens the Baidu map from the given overlay and points shown at it, so that centre() reads
    // this page and not the fixture's own map. The reference return type is written out because a
    // lambda would otherwise return by value.
    const auto openBaidu = [&](THouseDrawFrame &D) -> THouseMapFrame & {
        tap(D.BackImageSB);
        tapRow(D.MenuFrame.get(), 0); // 地圖
        pickMap(D, 1);                // 百度地圖
        // EXPECT is used because an ASSERT returns without a value, which a function returning a
        // reference does not allow.
        EXPECT_NE(D.HouseMapFrame, nullptr);
        shown = D.HouseMapFrame.get();
        // The first-show timer makes the browser.
        EXPECT_TRUE(QTest::qWaitFor([&] { return D.HouseMapFrame->MapWebBrowser != nullptr; }, 30000));
        return *D.HouseMapFrame;
    };
    THouseMapFrame &m = openBaidu(d);
    EXPECT_TRUE(m.UserLL);
    EXPECT_EQ(centre(), QStringLiteral("[121.565,25.033]"));
    tap(m.CancelButton);
    ASSERT_TRUE(testutil::waitDetached(&m));
    TMyHouse &h = *soft->VadHouse->MyHouse;
    // Both coordinates at 0 mean that the record has no place.
    h.Longitude = h.Latitude = 0;
    h.Address.clear();
    openBaidu(d);
    // The same map page was used for a record with a place just before, so both the flag and the
    // address must be reset when it opens again.
    EXPECT_FALSE(m.UserLL);
    EXPECT_TRUE(m.AddressEdit->text().isEmpty());
    EXPECT_EQ(centre(), QStringLiteral("[116.404,39.915]"));
    tap(m.CancelButton);
    ASSERT_TRUE(testutil::waitDetached(&m));
    tap(d.CancelButton);
    ASSERT_TRUE(testutil::waitDetached(&d));

    // The Qi Men page's overlay: the Qi Men record's place and place name.
    TMyCMDJ &q = *soft->VadCMDJ->MyCMDJ;
    q.Longitude = 114.1694;
    q.Latitude = 22.3193;
    q.Toponym = QStringLiteral("香港");
    // The record is stored and its key kept before the page opens, as openHouse does for the house
    // record.
    q.Key = soft->MyCMDJToDB(q, My().Key, true);
    soft->NowDidIriz = 2;
    Op().LastMp[2] = 3;
    divin = std::make_unique<TMpDivinFrame>();
    divin->ShowFrame(QString(), [](TVadFrame *) {});
    QCoreApplication::processEvents();
    tap(divin->MpButton);
    tapRow(divin->MenuFrame.get(), divin->CMDJMapMenuID);
    ASSERT_NE(divin->HouseDrawFrame, nullptr);
    THouseDrawFrame &e = *divin->HouseDrawFrame;
    e.AskSave = [](const QString &) { return int(mrNo); };
    THouseMapFrame &n = openBaidu(e);
    EXPECT_TRUE(n.IsAttached());
    EXPECT_TRUE(n.UserLL);
    // The Qi Men record has a place name where the house record has an address, and the map's
    // address field takes it.
    EXPECT_EQ(n.AddressEdit->text(), QStringLiteral("香港"));
    EXPECT_EQ(centre(), QStringLiteral("[114.169,22.319]"));
    tap(n.CancelButton);
    ASSERT_TRUE(testutil::waitDetached(&n));
    // The place name stays set this time, so the test shows that the coordinates alone decide
    // between the record's place and the default.
    q.Longitude = q.Latitude = 0;
    openBaidu(e);
    EXPECT_FALSE(n.UserLL);
    EXPECT_EQ(centre(), QStringLiteral("[116.404,39.915]"));
    tap(n.CancelButton);
    ASSERT_TRUE(testutil::waitDetached(&n));
    EXPECT_TRUE(e.DialogPanel->isVisible());
}

TEST_F(HouseMapScreens, DeviceCompassFromTheAngleMenu)
{
    THouseFrame &p = openHouse();
    auto open = [&](bool Heading) {
        // The compass page is made here, ahead of the menu, so that the fake sensors are in it
        // before it is shown.
        if (!p.CompassFrame)
            p.CompassFrame = std::make_unique<TCompassFrame>();
        // Each opening gets a new set of sensors, and SetSensors takes ownership of it.
        auto s = std::make_unique<TFakeSensors>();
        s->heading = Heading;
        p.CompassFrame->SetSensors(std::move(s));
        tap(p.AngleSB);
        tapRow(p.MenuFrame.get(), 4);
        ASSERT_TRUE(testutil::waitFor([&p] { return p.CompassFrame->IsAttached(); }));
        EXPECT_FALSE(p.DialogPanel->isVisible());
    };
    // No sensor: the message, and Cancel leaves the angle.
    open(false);
    // The message may arrive some time after the compass has opened, so it is waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty(); }, 30000));
    EXPECT_EQ(messages, QStringList{Translate(QStringLiteral("NoHeading"))});
    tap(p.CompassFrame->CancelButton);
    // Still the 30 that openHouse set, so opening the compass and leaving with Cancel does not
    // touch the engine's angle.
    EXPECT_NEAR(soft->VadHouse->GetAngle(), 30, 1e-9);
    EXPECT_TRUE(p.DialogPanel->isVisible());
    // Turned by hand to a typed seat, OK sets it.
    open(false);
    // A click on the seat label asks for a number. The typed 123.5 is a seat and reaches the
    // engine with no 180 added once OK closes the compass.
    EXPECT_TRUE(testutil::answerInputQuery(QStringLiteral("123.5"), Qt::Key_Return, [&] {
                    QTest::mouseClick(p.CompassFrame->SeatLabel, Qt::LeftButton);
                }).Asked);
    tap(p.CompassFrame->OkButton);
    EXPECT_NEAR(soft->VadHouse->GetAngle(), 123.5, 1e-4);
    EXPECT_TRUE(p.HouseDataModify);
}

} // namespace
} // namespace screenstest
