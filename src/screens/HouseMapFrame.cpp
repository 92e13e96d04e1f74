/*
 * Shows an online map or a web page in a frame and hands back a picture of it in MapBitmap.
 * ShowFrame only resets the state and starts a timer, whose handler creates the browser and loads
 * either a page written here or a typed address. Once a written page has loaded, a second timer
 * runs a script in it that centres the map on the default or the measured position. OK captures
 * the view and retries on a third timer until the picture has content, then closes. MapMode steers
 * these steps, and MapWebBrowser is null whenever no browser exists, so handlers test it first.
 */
#include "screens/HouseMapFrame.h"

#include "foundation/Lang.h"
#include "ui/DialogHooks.h"
#include "ui/FrameworkAdd.h"
#include "ui/GraphicsHelper.h"
#include "ui/ToolFrame.h"

#include <QtCore/QFileInfo>
#include <cmath>
#include <QtCore/QSettings>
#include <QtCore/QTimer>
#include <QtCore/QUrlQuery>
#include <QtPositioning/QGeoPositionInfoSource>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineCore/QWebEngineSettings>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

// One set of keys for the whole program, created at the first call and handed out by reference so
// that it can be filled. LoadWrittenPage reads it at each load, so a key set later takes effect
// with the next one.
THouseMapKeys &HouseMapKeys()
{
    static THouseMapKeys keys;
    return keys;
}

namespace {

// A key goes into a script address: letters and digits only.
QString checkedKey(const QString &Key)
{
    // A key that breaks the rule comes back empty and so counts as missing: " abc123 " gives
    // "abc123", but "abc-123" gives nothing, as does anything over 64 characters. The ranges are
    // spelled out because the QChar letter tests also accept letters outside ASCII.
    const QString k = Key.trimmed();
    if (k.isEmpty() || k.size() > 64)
        return {};
    for (const QChar c : k)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return {};
    return k;
}

// Provider endpoints (the map sites, script interfaces and static content).
const QString BaiduApiUrl = QStringLiteral("https://api.map.baidu.com/api");
const QString AmapApiUrl = QStringLiteral("https://webapi.amap.com/maps");
const QString AmapStatic = QStringLiteral("https://cache.amap.com");

const char16_t NoKeyNotice[] = u"未設定地圖服務金鑰，無法顯示地圖。";
const char16_t GPSText[] = u"衛星 定位";
const char16_t NoGPSText[] = u"本機無定位裝置";
const char16_t GPSErrorText[] = u"無法定位";
const char16_t BadUrlText[] = u"只能開啟 http 或 https 網址。";

// Three decimals place a point to about a hundred metres of latitude.
QString coord(double X)
{
    // QString::number ignores the locale: always "116.404".
    return QString::number(X, 'f', 3);
}

// The page of the browser: the program's own loads, and else only http and https.
class TMapPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;
    // A permit for a single load. It must be set directly before setHtml, or the page's own rule
    // refuses the data address and nothing is shown.
    bool OwnLoad = false;

protected:
    bool acceptNavigationRequest(const QUrl &Url, NavigationType Type, bool IsMainFrame) override
    {
        // setHtml arrives as a data address.
        if (IsMainFrame && OwnLoad && Url.scheme() == QLatin1String("data")) {
            // Used up at once, so a data address that the page itself opens later falls under the
            // general rule.
            OwnLoad = false;
            return true;
        }
        // Embedded frames often start on about:blank; refusing that would break the frames inside
        // map pages.
        if (!IsMainFrame && Url.scheme() == QLatin1String("about"))
            return true;
        return THouseMapFrame::IsFreeNavigationUrl(Url);
    }
    // A link to a new window opens in this page, under the same rule.
    QWebEnginePage *createWindow(WebWindowType) override { return this; }
};

// One profile shared by the pages of all map frames. It belongs to the application because a
// profile has to outlive the pages that use it.
QWebEngineProfile *mapProfile()
{
    static QWebEngineProfile *profile = nullptr;
    if (!profile) {
        // Off the record: nothing of the sites is kept on disk.
        profile = new QWebEngineProfile(qApp);
        profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        profile->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        profile->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    }
    return profile;
}

} // namespace

// False means that there is no such file, and Keys is then left untouched. True says nothing about
// the keys: one that is absent or malformed is stored as empty. The file is tested first because
// QSettings treats a missing file as an empty one.
bool LoadHouseMapKeys(const QString &File, THouseMapKeys &Keys)
{
    if (!QFileInfo(File).isFile())
        return false;
    QSettings s(File, QSettings::IniFormat);
    Keys.BaiduKey = checkedKey(s.value(QStringLiteral("Map/BaiduKey")).toString());
    Keys.AmapKey = checkedKey(s.value(QStringLiteral("Map/AmapKey")).toString());
    return true;
}

// Base address for the written Baidu page, against which its relative addresses resolve.
const QUrl &THouseMapFrame::BaiduBase()
{
    static const QUrl u(QStringLiteral("https://map.baidu.com/"));
    return u;
}

const QUrl &THouseMapFrame::AmapBase()
{
    static const QUrl u(QStringLiteral("https://m.amap.com/"));
    return u;
}

// Unlike the other two this is no base for a written page but the start address of the browser
// mode.
const QUrl &THouseMapFrame::QQMapBase()
{
    static const QUrl u(QStringLiteral("https://map.qq.com"));
    return u;
}

QString THouseMapFrame::JsStringLiteral(const QString &Text)
{
    QString r;
    r.reserve(Text.size() + 2);
    r += u'"';
    for (const QChar c : Text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'"': r += QLatin1String("\\\""); break;
        case u'\\': r += QLatin1String("\\\\"); break;
        case u'\n': r += QLatin1String("\\n"); break;
        case u'\r': r += QLatin1String("\\r"); break;
        case u'\t': r += QLatin1String("\\t"); break;
        default:
            // Markup characters, quotes and the two line separators that end a
            // script line go as escapes: the literal can close no element.
            if (u < 0x20 || u == u'<' || u == u'>' || u == u'&' || u == u'\'' || u == 0x2028 || u == 0x2029)
                r += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
            else
                r += c;
        }
    }
    r += u'"';
    return r;
}

bool THouseMapFrame::IsFreeNavigationUrl(const QUrl &Url)
{
    const QString scheme = Url.scheme().toLower();
    return Url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !Url.host().isEmpty();
}

// Builds the page for the Baidu or Amap mode and returns an empty string for any other. The map
// itself is not made here: PageScript does that after loading and finds its places by the element
// names allmap and suggestId, or container and tipinput, so both methods must change together.
// Without a usable key the provider's script is left out and the notice fills the map area.
QString THouseMapFrame::WrittenPage(int Mode, const THouseMapKeys &Keys, const QString &Address)
{
    // The address travels as a script string, not as HTML. A script at the end of the page copies
    // it into the search field, and an empty one leaves the field as it was.
    const QString address = QStringLiteral("<script>var vmAddress = ") + JsStringLiteral(Address) +
                            QStringLiteral(";</script>\n");
    const QString notice = QString::fromUtf16(NoKeyNotice).toHtmlEscaped();
    if (Mode == mmBaidu) {
        // Checked again here because the caller may pass keys that did not come through
        // LoadHouseMapKeys.
        const QString key = checkedKey(Keys.BaiduKey);
        QString api;
        if (!key.isEmpty()) {
            QUrl u(BaiduApiUrl);
            QUrlQuery q;
            q.addQueryItem(QStringLiteral("v"), QStringLiteral("2.0"));
            q.addQueryItem(QStringLiteral("ak"), key);
            u.setQuery(q);
            // Two layers of encoding, in this order: first the URL's own, then HTML's, since the
            // ampersand between the query items stands inside an attribute.
            api = QStringLiteral("<script type=\"text/javascript\" src=\"") +
                  u.toString(QUrl::FullyEncoded).toHtmlEscaped() + QStringLiteral("\"></script>\n");
        }
        // The provider's script goes into the head, so it is loaded before the body and before
        // PageScript looks for BMap.
        return QStringLiteral(
                   "<!DOCTYPE html>\n<html>\n<head>\n"
                   "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />\n"
                   "<meta name=\"viewport\" content=\"initial-scale=1.0, user-scalable=no\" />\n"
                   "<style type=\"text/css\">\n"
                   "body, html {width: 100%; height: 100%; margin: 0; padding: 0; overflow: hidden;}\n"
                   "#allmap {width: 100%; height: 95%;}\n"
                   "#searchResultPanel {white-space: pre-line;}\n"
                   "</style>\n") +
               api +
               QStringLiteral("<title>地图展示</title>\n</head>\n<body>\n<div id=\"allmap\">") +
               (key.isEmpty() ? notice : QString()) +
               QStringLiteral("</div>\n"
                              "<div id=\"r-result\">搜尋:<input type=\"text\" id=\"suggestId\" size=\"20\" "
                              "value=\"北京\" style=\"width:300px;\" /></div>\n"
                              "<div id=\"searchResultPanel\" style=\"border:1px solid #C0C0C0;width:150px;"
                              "height:auto; display:none;\"></div>\n") +
               address +
               QStringLiteral("<script>if (vmAddress) document.getElementById(\"suggestId\").value = "
                              "vmAddress;</script>\n</body>\n</html>\n");
    }
    if (Mode == mmAmap) {
        const QString key = checkedKey(Keys.AmapKey);
        QString api;
        if (!key.isEmpty()) {
            QUrl u(AmapApiUrl);
            QUrlQuery q;
            q.addQueryItem(QStringLiteral("v"), QStringLiteral("1.4.3"));
            q.addQueryItem(QStringLiteral("key"), key);
            // These are the two plugins that PageScript uses straight away. The tool bar and map
            // type controls are fetched there through AMap.plugin instead.
            q.addQueryItem(QStringLiteral("plugin"), QStringLiteral("AMap.Autocomplete,AMap.PlaceSearch"));
            u.setQuery(q);
            api = QStringLiteral("<link rel=\"stylesheet\" href=\"") + AmapStatic +
                  QStringLiteral("/lbs/static/main1119.css\"/>\n<script type=\"text/javascript\" src=\"") +
                  u.toString(QUrl::FullyEncoded).toHtmlEscaped() +
                  QStringLiteral("\"></script>\n<script type=\"text/javascript\" src=\"") + AmapStatic +
                  QStringLiteral("/lbs/static/addToolbar.js\"></script>\n");
        }
        return QStringLiteral("<!doctype html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
                              "<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\">\n"
                              "<meta name=\"viewport\" content=\"initial-scale=1.0, user-scalable=no, "
                              "width=device-width\">\n<title>输入提示后查询</title>\n"
                              "<style type=\"text/css\">\n"
                              "html, body, #container {width: 100%; height: 100%; margin: 0; padding: 0;}\n"
                              "#myPageTop {position: absolute; top: 5px; left: 10px; background: #fff;}\n"
                              "</style>\n") +
               api + QStringLiteral("</head>\n<body>\n<div id=\"container\">") +
               (key.isEmpty() ? notice : QString()) +
               QStringLiteral("</div>\n<div id=\"myPageTop\"><table><tr><td><label>搜索:</label></td></tr>"
                              "<tr><td><input id=\"tipinput\"/></td></tr></table></div>\n") +
               address +
               QStringLiteral("<script>if (vmAddress) document.getElementById(\"tipinput\").value = "
                              "vmAddress;</script>\n</body>\n</html>\n");
    }
    return {};
}

// Builds the script that draws the map, centred on the given point with a marker. Longitude comes
// first, in the arguments as in both providers' points: 116.40387 and 39.915 give vmCentre =
// [116.404, 39.915]. The wrapping function keeps the names local, so the script can run again in
// the same page; only vmCentre is set on the window. Modes other than Baidu and Amap get an empty
// script.
QString THouseMapFrame::PageScript(int Mode, double Longitude, double Latitude)
{
    const QString lon = coord(Longitude), lat = coord(Latitude);
    // vmCentre records the place even where the provider's interface is missing.
    QString head = QStringLiteral("(function () {\nwindow.vmCentre = [%1, %2];\n").arg(lon, lat);
    // The script stops early where BMap is undefined, as on a page written without a key.
    // Otherwise it opens at zoom 16, and confirming a suggestion searches for it, clears the old
    // marker and moves to the first hit at zoom 18. The arg call binds to the second literal
    // alone; head has had its numbers filled in already.
    if (Mode == mmBaidu)
        return head + QStringLiteral(
                          "if (typeof BMap === \"undefined\") return;\n"
                          "function G(id) { return document.getElementById(id); }\n"
                          "var map = new BMap.Map(\"allmap\");\n"
                          "var point = new BMap.Point(%1, %2);\n"
                          "map.centerAndZoom(point, 16);\n"
                          "map.addControl(new BMap.MapTypeControl());\n"
                          "map.addControl(new BMap.NavigationControl({anchor: BMAP_ANCHOR_BOTTOM_RIGHT, "
                          "type: BMAP_NAVIGATION_CONTROL_ZOOM}));\n"
                          "map.addOverlay(new BMap.Marker(point));\n"
                          "var ac = new BMap.Autocomplete({\"input\": \"suggestId\", \"location\": map});\n"
                          "function joined(v) { return v.province + v.city + v.district + v.street + v.business; }\n"
                          "ac.addEventListener(\"onhighlight\", function (e) {\n"
                          "  var from = e.fromitem.index > -1 ? joined(e.fromitem.value) : \"\";\n"
                          "  var to = e.toitem.index > -1 ? joined(e.toitem.value) : \"\";\n"
                          "  G(\"searchResultPanel\").textContent = \"FromItem\\nindex = \" + e.fromitem.index + "
                          "\"\\nvalue = \" + from + \"\\nToItem\\nindex = \" + e.toitem.index + \"\\nvalue = \" + to;\n"
                          "});\n"
                          "ac.addEventListener(\"onconfirm\", function (e) {\n"
                          "  var myValue = joined(e.item.value);\n"
                          "  G(\"searchResultPanel\").textContent = \"onconfirm\\nindex = \" + e.item.index + "
                          "\"\\nmyValue = \" + myValue;\n"
                          "  map.clearOverlays();\n"
                          "  var local = new BMap.LocalSearch(map, {onSearchComplete: function () {\n"
                          "    var poi = local.getResults().getPoi(0);\n"
                          "    if (!poi) return;\n"
                          "    map.centerAndZoom(poi.point, 18);\n"
                          "    map.addOverlay(new BMap.Marker(poi.point));\n"
                          "  }});\n"
                          "  local.search(myValue);\n"
                          "});\n"
                          "})();\n")
                          .arg(lon, lat);
    // Each placeholder occurs twice, for the centre and for the marker, and arg replaces both. The
    // city is set before the search so that a chosen name is looked up in its own district.
    if (Mode == mmAmap)
        return head + QStringLiteral("if (typeof AMap === \"undefined\") return;\n"
                                     "var map = new AMap.Map(\"container\", {resizeEnable: true, center: [%1, %2], "
                                     "zoom: 11});\n"
                                     "AMap.plugin([\"AMap.ToolBar\", \"AMap.MapType\"], function () {\n"
                                     "  map.addControl(new AMap.ToolBar());\n"
                                     "  map.addControl(new AMap.MapType());\n"
                                     "});\n"
                                     "var auto = new AMap.Autocomplete({input: \"tipinput\"});\n"
                                     "new AMap.Marker({map: map, position: [%1, %2]});\n"
                                     "var placeSearch = new AMap.PlaceSearch({map: map});\n"
                                     "AMap.event.addListener(auto, \"select\", function (e) {\n"
                                     "  placeSearch.setCity(e.poi.adcode);\n"
                                     "  placeSearch.search(e.poi.name);\n"
                                     "});\n"
                                     "})();\n")
                                      .arg(lon, lat);
    return {};
}

// Builds the tool bar, the search row, the empty browser panel and the timers. No browser is made
// here; FirstShowTimerTimer creates it when the frame is shown.
THouseMapFrame::THouseMapFrame() : TVadFrame(TFrameShowType::Margin, 320, 456)
{
    setObjectName(QStringLiteral("HouseMapFrame"));
    auto *box = new QVBoxLayout(DialogPanel);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    auto *top = new QHBoxLayout();
    // The object name is set along with the text so that a button can be found by name whatever
    // its caption says.
    const auto button = [this](QBoxLayout *Row, const QString &Text, const char *Name) {
        auto *b = new QPushButton(Text, DialogPanel);
        b->setObjectName(QLatin1String(Name));
        Row->addWidget(b);
        return b;
    };
    CancelButton = button(top, QStringLiteral("ㄨ"), "CancelButton");
    BusyIndicator = new QProgressBar(DialogPanel);
    BusyIndicator->setObjectName(QStringLiteral("BusyIndicator"));
    // Equal limits make Qt draw a bar that moves without showing progress.
    BusyIndicator->setRange(0, 0);
    BusyIndicator->setTextVisible(false);
    BusyIndicator->setMaximumWidth(40);
    BusyIndicator->hide();
    top->addWidget(BusyIndicator);
    BackSB = button(top, QStringLiteral("上一頁"), "BackSB");
    ForwardSB = button(top, QStringLiteral("下一頁"), "ForwardSB");
    RefreshSB = button(top, QStringLiteral("⟳"), "RefreshSB");
    top->addStretch(1);
    OkButton = button(top, QStringLiteral("✓"), "OkButton");
    SetToolBarGlyphs(OkButton, CancelButton);
    FGPSText = QString::fromUtf16(GPSText);
    GPSButton = button(top, FGPSText, "GPSButton");
    GPSButton->setProperty("tint", QStringLiteral("blue"));
    box->addLayout(top);

    SearchRow = new QWidget(DialogPanel);
    SearchRow->setObjectName(QStringLiteral("SearchRow"));
    auto *search = new QHBoxLayout(SearchRow);
    search->setContentsMargins(0, 0, 0, 0);
    // Hands the edit and its clear button back through the references and returns the row, so that
    // label, edit and button can be hidden together.
    const auto field = [this, search](const QString &Label, const QString &Prompt, const char *Name,
                                      QLineEdit *&Edit, QPushButton *&Clear) {
        auto *row = new QWidget(SearchRow);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new QLabel(Label, row));
        Edit = new QLineEdit(row);
        Edit->setObjectName(QLatin1String(Name));
        Edit->setPlaceholderText(Prompt);
        h->addWidget(Edit, 1);
        Clear = new QPushButton(QStringLiteral("✕"), row);
        Clear->setObjectName(QLatin1String(Name) + QStringLiteral("Clear"));
        h->addWidget(Clear);
        search->addWidget(row, 1);
        return row;
    };
    // The address field is out of view in the map modes and its row is hidden in browser mode, yet
    // its text is what LoadWrittenPage puts into the page.
    AddressRow = field(QStringLiteral("地址"), QStringLiteral("請輸入地址或地名"), "AddressEdit", AddressEdit,
                       AddressClearSB);
    UrlRow = field(QStringLiteral("網址"), QStringLiteral("請輸入網址"), "UrlEdit", UrlEdit, UrlClearSB);
    UrlEdit->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    UrlRow->hide();
    SearchSB = new QPushButton(QStringLiteral("搜尋"), SearchRow);
    SearchSB->setObjectName(QStringLiteral("SearchSB"));
    search->addWidget(SearchSB);
    box->addWidget(SearchRow);
    BrowserPanel = new QWidget(DialogPanel);
    BrowserPanel->setObjectName(QStringLiteral("BrowserPanel"));
    auto *panel = new QVBoxLayout(BrowserPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    box->addWidget(BrowserPanel, 1);
    CaptionLabel->hide();

    // The timers belong to the frame and are only created here, not started. The member pointer
    // lets one helper connect all three handlers.
    const auto timer = [this](int Ms, bool Single, void (THouseMapFrame::*Slot)()) {
        auto *t = new QTimer(this);
        t->setInterval(Ms);
        t->setSingleShot(Single);
        QObject::connect(t, &QTimer::timeout, this, [this, Slot] { (this->*Slot)(); });
        return t;
    };
    FirstShowTimer = timer(100, true, &THouseMapFrame::FirstShowTimerTimer);
    ScriptTimer = timer(500, true, &THouseMapFrame::ScriptTimerTimer);
    // The only repeating timer of the three, since CloseTimerTimer may need several tries; it runs
    // until that handler or Close stops it.
    CloseTimer = timer(200, false, &THouseMapFrame::CloseTimerTimer);

    QObject::connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
    QObject::connect(OkButton, &QPushButton::clicked, this, [this] { OkSBClick(); });
    // The buttons exist before the browser is created and after it is freed, hence the test in
    // both handlers.
    QObject::connect(BackSB, &QPushButton::clicked, this, [this] {
        if (MapWebBrowser)
            MapWebBrowser->back();
    });
    QObject::connect(ForwardSB, &QPushButton::clicked, this, [this] {
        if (MapWebBrowser)
            MapWebBrowser->forward();
    });
    QObject::connect(RefreshSB, &QPushButton::clicked, this, [this] { RefreshSBClick(); });
    QObject::connect(SearchSB, &QPushButton::clicked, this, [this] { SearchSBClick(); });
    QObject::connect(UrlEdit, &QLineEdit::returnPressed, this, [this] { SearchSBClick(); });
    QObject::connect(GPSButton, &QPushButton::clicked, this, [this] { GPSButtonClick(); });
    QObject::connect(AddressClearSB, &QPushButton::clicked, AddressEdit, &QLineEdit::clear);
    QObject::connect(UrlClearSB, &QPushButton::clicked, UrlEdit, &QLineEdit::clear);
}

// The view is deleted at once rather than through FreeBrowser, whose deleteLater would leave it to
// the parent's clean-up. This way it goes while the widgets that its page's signals touch still
// exist. Deleting a null pointer does nothing.
THouseMapFrame::~THouseMapFrame()
{
    PositionOff();
    delete MapWebBrowser;
}

// Returns before anything is loaded; the browser comes 100 ms later from FirstShowTimerTimer. The
// frame is reused between showings, so the picture, the result, the button text and the counters
// are all reset here.
void THouseMapFrame::ShowFrame(int MapMode1, const TNotify &DoClose1)
{
    // Close turns only mrNone into mrCancel. An mrOk left from an earlier showing would make a
    // cancelled frame look accepted.
    ModalResult = mrNone;
    MapMode = MapMode1;
    AttachToHost();
    InstallKeys(DoClose1);
    FrameResize();
    BusyIndicator->hide();
    // A capture that never comes leaves a white picture of the page's size.
    QSize size = BrowserPanel->size();
    // The panel may not have its final size yet. Below 100 in either direction the frame's default
    // size of 320 by 456 is used instead.
    if (size.width() < 100 || size.height() < 100)
        size = QSize(320, 456);
    MapBitmap = QImage(size, QImage::Format_ARGB32);
    // Plain white also counts as one colour, so CloseTimerTimer treats this picture as a capture
    // still to be made.
    MapBitmap.fill(Qt::white);
    for (QPushButton *b : {BackSB, ForwardSB, RefreshSB})
        b->show();
    GPSButton->setText(FGPSText);
    // Without this, a closing begun in an earlier showing could end the new one.
    CloseTimer->stop();
    CloseCount = CloseTicks = 0;
    FirstShowTimer->start();
}

void THouseMapFrame::FrameResize()
{
    TVadFrame::FrameResize();
}

// Creates the view and its page unless they exist already, so calling it again keeps the page that
// is showing.
void THouseMapFrame::CreateBrowser()
{
    if (MapWebBrowser)
        return;
    MapWebBrowser = new QWebEngineView(BrowserPanel);
    MapWebBrowser->setObjectName(QStringLiteral("MapWebBrowser"));
    KeepKeysAsBrowserComes(MapWebBrowser);
    // The TMapPage type matters beyond its navigation rule: LoadWrittenPage and
    // FirstShowTimerTimer cast the view's page back to it to set OwnLoad.
    auto *page = new TMapPage(mapProfile(), MapWebBrowser);
    MapWebBrowser->setPage(page);
    // The program positions through its own source; pages get no location.
    QObject::connect(page, &QWebEnginePage::featurePermissionRequested, page,
                     [page](const QUrl &Origin, QWebEnginePage::Feature F) {
                         page->setFeaturePermission(Origin, F, QWebEnginePage::PermissionDeniedByUser);
                     });
    QObject::connect(page, &QWebEnginePage::loadStarted, this, [this] { BusyIndicator->show(); });
    // Runs after failed loads too, so the indicator does not keep moving. In browser mode the
    // field takes the address actually reached, redirects included. In the map modes the script
    // waits another 500 ms for the provider's interface.
    QObject::connect(page, &QWebEnginePage::loadFinished, this, [this](bool) {
        BusyIndicator->hide();
        if (!MapWebBrowser)
            return;
        if (MapMode == mmBrowser)
            UrlEdit->setText(MapWebBrowser->url().toString());
        else if (MapMode == mmBaidu || MapMode == mmAmap)
            ScriptTimer->start();
    });
    BrowserPanel->layout()->addWidget(MapWebBrowser);
    MapWebBrowser->show();
}

// Lets the browser go from within event handlers, hence deleteLater.
void THouseMapFrame::FreeBrowser()
{
    if (!MapWebBrowser)
        return;
    MapWebBrowser->hide();
    // The view lives on until the event loop deletes it. Cutting its signals to this frame first
    // keeps a late load from starting ScriptTimer or moving the indicator again.
    MapWebBrowser->page()->disconnect(this);
    MapWebBrowser->deleteLater();
    // Cleared at once, so the other handlers see that there is no browser and CreateBrowser can
    // make a new one.
    MapWebBrowser = nullptr;
}

// Loads the page for the current mode, with the present keys and address text. It is called for
// the Baidu and Amap modes only, so the base address needs just two cases.
void THouseMapFrame::LoadWrittenPage()
{
    if (!MapWebBrowser)
        return;
    static_cast<TMapPage *>(MapWebBrowser->page())->OwnLoad = true;
    MapWebBrowser->setHtml(WrittenPage(MapMode, HouseMapKeys(), AddressEdit->text()),
                           MapMode == mmBaidu ? BaiduBase() : AmapBase());
}

// Completes what was typed before testing it: "map.qq.com" becomes an http address and loads,
// while a path to a local file becomes a file address and is refused with a message.
void THouseMapFrame::GoTo(const QString &Address)
{
    if (!MapWebBrowser)
        return;
    const QUrl url = QUrl::fromUserInput(Address.trimmed());
    if (!IsFreeNavigationUrl(url)) {
        PlatformShowMessage(this, QString::fromUtf16(BadUrlText));
        return;
    }
    MapWebBrowser->load(url);
}

// Fills the frame after ShowFrame, by mode: a written map page, a free address with the address
// field, or a notice. The browser is created in all three cases, but the search row shows only in
// browser mode and the positioning button only outside it.
void THouseMapFrame::FirstShowTimerTimer()
{
    const bool browse = MapMode == mmBrowser;
    SearchRow->setVisible(browse);
    GPSButton->setVisible(!browse);
    if (MapMode == mmBaidu || MapMode == mmAmap) {
        CreateBrowser();
        LoadWrittenPage();
    } else if (browse) {
        CreateBrowser();
        AddressRow->hide();
        UrlRow->show();
        // The field keeps the last address reached, so it may hold the mobile page from an earlier
        // showing. That address and an empty field are both replaced by the plain start address.
        const QString mobile = QQMapBase().toString() + QStringLiteral("/m");
        if (UrlEdit->text().trimmed().isEmpty() || UrlEdit->text().trimmed() == mobile)
            UrlEdit->setText(QQMapBase().toString());
        GoTo(UrlEdit->text());
    } else {
        // No provider for this choice: a notice instead of a map.
        CreateBrowser();
        // The notice is loaded through setHtml as well, so it needs the same permit as the map
        // pages.
        static_cast<TMapPage *>(MapWebBrowser->page())->OwnLoad = true;
        MapWebBrowser->setHtml(QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head>"
                                              "<body><p>") +
                               Translate(QStringLiteral("NoGoogle")).toHtmlEscaped() +
                               QStringLiteral("</p></body></html>"));
    }
}

// Draws the map in a page that has loaded. The mode and the browser are tested again because the
// timer fires 500 ms after the load, when either may have changed.
void THouseMapFrame::ScriptTimerTimer()
{
    if (!MapWebBrowser || (MapMode != mmBaidu && MapMode != mmAmap))
        return;
    // Once LocationUpdated has accepted a position it is used for each later load too; before that
    // the defaults apply.
    MapWebBrowser->page()->runJavaScript(UserLL ? PageScript(MapMode, Longitude, Latitude)
                                                : PageScript(MapMode, DefLongitude, DefLatitude));
}

// A written page is built anew instead of reloaded, so it picks up the current keys and address
// text and gets a fresh permit.
void THouseMapFrame::RefreshSBClick()
{
    if (!MapWebBrowser)
        return;
    if (MapMode == mmBaidu || MapMode == mmAmap)
        LoadWrittenPage();
    else if (MapMode == mmBrowser)
        MapWebBrowser->reload();
}

// Serves both the search button and the Enter key in the address field. In the map modes it does
// nothing, as their search field is in the page.
void THouseMapFrame::SearchSBClick()
{
    if (MapMode == mmBrowser)
        GoTo(UrlEdit->text());
}

// Starts one search for the position. The source is created at the first click and kept for later
// ones; a further click during a running search is ignored.
void THouseMapFrame::GPSButtonClick()
{
    if (FPositionActive)
        return;
    if (!FPosition) {
        // CreatePositionSource, when set, supplies the source in place of the system's default.
        FPosition = CreatePositionSource ? CreatePositionSource(this)
                                         : QGeoPositionInfoSource::createDefaultSource(this);
        // FPosition stays null here, so the next click tries again to find a device.
        if (!FPosition) {
            GPSButton->setText(QString::fromUtf16(NoGPSText));
            return;
        }
        QObject::connect(FPosition, &QGeoPositionInfoSource::positionUpdated, this,
                         [this](const QGeoPositionInfo &I) { LocationUpdated(I); });
        QObject::connect(FPosition, &QGeoPositionInfoSource::errorOccurred, this,
                         [this](QGeoPositionInfoSource::Error) {
                             // The search ends here, which clears FPositionActive and lets the
                             // button start a new one.
                             PositionOff();
                             BusyIndicator->hide();
                             GPSButton->setText(QString::fromUtf16(GPSErrorText));
                         });
    }
    // Takes away an error text left by an earlier try.
    GPSButton->setText(FGPSText);
    BusyIndicator->show();
    // Set before startUpdates, because LocationUpdated drops positions while the flag is false and
    // a source may report one at once.
    FPositionActive = true;
    FPosition->startUpdates();
}

// May be called at any time and repeatedly: it stops the source only while a search is running. A
// found position, an error, Close and the destructor all come through here.
void THouseMapFrame::PositionOff()
{
    if (FPosition && FPositionActive)
        FPosition->stopUpdates();
    FPositionActive = false;
}

void THouseMapFrame::LocationUpdated(const QGeoPositionInfo &Info)
{
    BusyIndicator->hide();
    Latitude = Info.coordinate().latitude();
    Longitude = Info.coordinate().longitude();
    // An invalid coordinate reads as NaN, and an exact 0 in either value is taken as no position.
    // Such a report leaves the search running, so a later one can still succeed. A report that
    // arrives after PositionOff is dropped through the flag.
    if (Latitude == 0 || Longitude == 0 || !FPositionActive || std::isnan(Latitude) || std::isnan(Longitude))
        return;
    UserLL = true;
    // One usable position is enough, so the source is stopped as soon as it has come.
    PositionOff();
    // An open map is drawn again around the new position. If its page has not finished loading,
    // ScriptTimerTimer uses the position later on its own.
    if (MapWebBrowser && (MapMode == mmBaidu || MapMode == mmAmap))
        MapWebBrowser->page()->runJavaScript(PageScript(MapMode, Longitude, Latitude));
}

// Takes the view as it is now drawn, so a page still loading may give a picture of one colour.
// Without a browser the image is null, and callers then keep the picture they have.
QImage THouseMapFrame::Capture()
{
    if (!MapWebBrowser)
        return {};
    return MapWebBrowser->grab().toImage();
}

// Takes the first picture and leaves the closing to CloseTimerTimer. Even a good capture closes
// the frame only at the first tick, 200 ms later.
void THouseMapFrame::OkSBClick()
{
    // The timer runs only while a closing is under way, so a second click neither captures again
    // nor restarts the count.
    if (CloseTimer->isActive())
        return;
    if (MapWebBrowser && (MapMode == mmBaidu || MapMode == mmAmap || MapMode == mmBrowser)) {
        const QImage c = Capture();
        if (!c.isNull())
            MapBitmap = c;
    }
    CloseCount = CloseTicks = 0;
    CloseTimer->start();
}

void THouseMapFrame::CloseTimerTimer()
{
    ++CloseTicks;
    // A page not drawn yet captures as one colour: try again, for about 2.4 s.
    if (IsOneColor(MapBitmap, true, 0) && CloseCount <= 10) {
        // Tries are counted from 0 to 10, which makes eleven. The twelfth tick finds CloseCount at
        // 11 and goes on to close, after 12 times 200 ms.
        ++CloseCount;
        if (MapWebBrowser && MapMode != mmNone) {
            const QImage c = Capture();
            if (!c.isNull())
                MapBitmap = c;
        }
        return;
    }
    CloseTimer->stop();
    // Giving up is reported, but the frame still closes with mrOk and MapBitmap holds the
    // one-colour picture.
    if (IsOneColor(MapBitmap, true, 0))
        PlatformShowMessage(this, Translate(QStringLiteral("CaptureErr")));
    // Set before Close, which would otherwise record a cancel.
    ModalResult = mrOk;
    Close();
}

// The common end for OK and cancel. The timers stop first so that none fires into a frame without
// a browser, and the base class closes last, when the result is settled. A result still at mrNone
// means that OK never finished, so it becomes mrCancel.
void THouseMapFrame::Close()
{
    CloseTimer->stop();
    FirstShowTimer->stop();
    ScriptTimer->stop();
    FreeBrowser();
    PositionOff();
    BusyIndicator->hide();
    if (ModalResult == mrNone)
        ModalResult = mrCancel;
    TVadFrame::Close();
}
