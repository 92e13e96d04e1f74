#include "app/AppStart.h"
#include "app/SysOpFrame.h"

#include "app/MpFateRegister.h"
#include "app/OnlineConfig.h"
#include "calendar/DateEra.h"
#include "charts/MpBgDivin.h"
#include "charts/MpBgLayout.h"
#include "charts/MpCMDJ.h"
#include "charts/MpDivin.h"
#include "charts/MpGold.h"
#include "charts/MpGv.h"
#include "charts/MpHouse.h"
#include "charts/MpName.h"
#include "charts/MpSixz.h"
#include "screens/HouseMapFrame.h"
#include "charts/calendar/CalendarScroll.h"
#include "charts/calendar/DateLayout.h"
#include "compass/Compass.h"
#include "calendar/DateFete.h"
#include "calendar/SweEph.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Public.h"
#include "screens/GvFlowFrame.h"
#include "ui/FuncSys.h"
#include "ui/Graphics.h"
#include "ui/HtmlViewFrame.h"
#include "ui/Objects.h"
#include "ui/VirtualKeyboard.h"

#include <QtCore/QDir>
#include <QtCore/QtGlobal>
#include <QtWebEngineCore/QWebEngineProfile>

const char *const AppAcceptLanguage = "zh-TW,zh-CN;q=0.9,zh;q=0.8,en-US;q=0.7,en;q=0.6";

static void initAppResources() { Q_INIT_RESOURCE(appimages); }

// Screens and scripts create chart controls by class name.
static void registerControlClasses()
{
    RegisterObjectsClasses();
    RegisterCompassClasses();
    RegisterMpBgClasses();
    RegisterMpBgDivinClasses();
    RegisterMpDivinClasses();
    RegisterMpGvClasses();
    RegisterMpNameClasses();
    RegisterMpCMDJClasses();
    RegisterMpSixzClasses();
    RegisterMpGoldClasses();
    RegisterMpHouseClasses();
    RegisterCalendarFamilyClasses();
    RegisterDateLayoutClasses();
    // The Zi Wei chart's control strip.
    RegisterGvFlowFrame();
    RegisterSysOpOpeners();
}

void AppInit(const QString &BaseDir)
{
    InitConstsFolders(BaseDir);
    // Hosts, store salt and drive registrations of our own; none when absent.
    LoadOnlineConfig(SysPath + OnlineConfigFileName, OnlineConfig());
    // The map page's access keys, from the same file.
    LoadHouseMapKeys(SysPath + OnlineConfigFileName, HouseMapKeys());
    static bool once = false;
    if (!once) {
        once = true;
        MapSystemFonts();
        InitVadResources();
        initAppResources();
        RegisterMpFateHooks();
        RegisterSysServices();
        registerControlClasses();
        ConnectInputMethod();
    }
    VadPublicInit();
    SweOpen(ephePath);
}

void AppInitBrowser()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QWebEngineProfile *p = QWebEngineProfile::defaultProfile();
    const QString root = QDir(TempPath).filePath(QStringLiteral("RootCache"));
    p->setCachePath(QDir(root).filePath(QStringLiteral("cache")));
    p->setHttpAcceptLanguage(QString::fromLatin1(AppAcceptLanguage));
}

void AppDone()
{
    // The era and festival tables belong to the language object.
    VadPublicDone();
    VadEra1 = nullptr;
    VadFete1 = nullptr;
    SweClose();
}
