#pragma once
// The map page: a web map around the house's place, written by the program
// around the Baidu or Amap script interface or browsed freely (http and https
// only), captured as the overlay page's background. The access keys come from
// the configuration file; without a key the written page shows no map.
#include "ui/Frame.h"

#include <QtGui/QImage>
#include <functional>

class QGeoPositionInfo;
class QGeoPositionInfoSource;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTimer;
class QUrl;
class QWebEngineProfile;
class QWebEngineView;

// The providers' access keys; letters and digits only, anything else is no key.
struct THouseMapKeys {
    QString BaiduKey;
    QString AmapKey;
};
THouseMapKeys &HouseMapKeys();
// Reads [Map] BaiduKey and AmapKey of File. False when the file does not exist.
bool LoadHouseMapKeys(const QString &File, THouseMapKeys &Keys);

class THouseMapFrame : public TVadFrame {
public:
    // 10 no map (a notice), 11 Baidu, 13 Amap, 14 the browser.
    enum : int { mmNone = 10, mmBaidu = 11, mmAmap = 13, mmBrowser = 14 };

    THouseMapFrame();
    ~THouseMapFrame() override;

    void ShowFrame(int MapMode1, const TNotify &DoClose1);
    void Close() override;
    void FrameResize() override;

    // The page the program writes for mode 11 or 13 (empty for the others).
    static QString WrittenPage(int Mode, const THouseMapKeys &Keys, const QString &Address);
    // The script that centres the written page of Mode on a place ("%0.3f", C locale).
    static QString PageScript(int Mode, double Longitude, double Latitude);
    // Text as a JavaScript string literal that is safe inside an HTML script element.
    static QString JsStringLiteral(const QString &Text);
    // Whether the browser may go to Url of its own or by a typed address.
    static bool IsFreeNavigationUrl(const QUrl &Url);
    // The base address of each written page and of the browser's map site.
    static const QUrl &BaiduBase();
    static const QUrl &AmapBase();
    static const QUrl &QQMapBase();

    int MapMode = mmBaidu;
    double Longitude = 0;
    double Latitude = 0;
    bool UserLL = false;
    static constexpr double DefLongitude = 116.404;
    static constexpr double DefLatitude = 39.915;
    // The capture; white at each opening, read by the owner after OK.
    QImage MapBitmap;

    // Makes the position source; unset: the platform's default source (null: none).
    std::function<QGeoPositionInfoSource *(QObject *Parent)> CreatePositionSource;

    QWebEngineView *MapWebBrowser = nullptr;
    QProgressBar *BusyIndicator = nullptr;
    QPushButton *BackSB = nullptr, *ForwardSB = nullptr, *RefreshSB = nullptr, *GPSButton = nullptr,
                *SearchSB = nullptr, *AddressClearSB = nullptr, *UrlClearSB = nullptr;
    QWidget *SearchRow = nullptr, *AddressRow = nullptr, *UrlRow = nullptr, *BrowserPanel = nullptr;
    QLineEdit *AddressEdit = nullptr;
    QLineEdit *UrlEdit = nullptr;
    QTimer *FirstShowTimer = nullptr;
    QTimer *ScriptTimer = nullptr;
    QTimer *CloseTimer = nullptr;
    int CloseCount = 0;
    // The ticks the closing waited, for tests.
    int CloseTicks = 0;

    void FirstShowTimerTimer();
    void ScriptTimerTimer();
    void CloseTimerTimer();
    void RefreshSBClick();
    void SearchSBClick();
    void GPSButtonClick();
    void OkSBClick();
    void LocationUpdated(const QGeoPositionInfo &Info);
    // The browser's picture now; null without a browser.
    QImage Capture();

private:
    void CreateBrowser();
    void FreeBrowser();
    void LoadWrittenPage();
    void GoTo(const QString &Address);
    void PositionOff();
    QGeoPositionInfoSource *FPosition = nullptr;
    bool FPositionActive = false;
    QString FGPSText;
};
