/*
 * Answers questions about the device through Qt: which system and processor it runs on, how its
 * screen is scaled, whether its theme is dark and whether it takes multi-touch. SysInfo gathers
 * platform, scaling and touch facts into one table of rows and then prints the rows as HTML or
 * plain text. The code keeps no results between calls, so a changed screen or palette shows at the
 * next call. RegisterSysServices passes IsTable down to the hardware identity code as a function.
 */
#include "ui/FuncSys.h"
#include "foundation/ConstsFolders.h"
#include "foundation/HardwareID.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include <QtCore/QLocale>
#include <QtCore/QStandardPaths>
#include <QtCore/QSysInfo>
#include <QtCore/QVersionNumber>
#include <QtGui/QGuiApplication>
#include <QtGui/QInputDevice>
#include <QtGui/QPalette>
#include <QtGui/QPointingDevice>
#include <QtGui/QScreen>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QWidget>

// platformName picks entries by fixed position, so a new name must not shift the ones already
// here.
const std::array<const char *, 6> PlatformStr = {"Windows", "MacOS", "iOS", "Android", "WinRT", "Linux"};
const std::array<const char *, 4> ArchitectureStr = {"IntelX86", "IntelX64", "ARM32", "ARM64"};

namespace {
const char *platformName()
{
#if defined(Q_OS_WIN)
    return PlatformStr[0];
#elif defined(Q_OS_IOS)
    return PlatformStr[2];
#elif defined(Q_OS_MACOS)
    return PlatformStr[1];
#elif defined(Q_OS_ANDROID)
    return PlatformStr[3];
#else
    return PlatformStr[5];
#endif
}

// The exact "arm64" test has to come before the "arm" prefix test, which would also match it and
// report ARM32. A processor matched by no test counts as IntelX86.
const char *architectureName()
{
    const QString a = QSysInfo::currentCpuArchitecture();
    if (a == QLatin1String("x86_64"))
        return ArchitectureStr[1];
    if (a == QLatin1String("arm64"))
        return ArchitectureStr[3];
    if (a.startsWith(QLatin1String("arm")))
        return ArchitectureStr[2];
    return ArchitectureStr[0];
}

// The C locale keeps the decimal point a dot whatever the user's regional settings: 1.5 becomes
// "1.50".
QString fmt2(double v)
{
    return QLocale::c().toString(v, 'f', 2);
}
}

QString SysInfo(const QWidget *Context1, bool UseHTML)
{
    const QScreen *screen = Context1 ? Context1->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return QString();
    const QVersionNumber os = QVersionNumber::fromString(QSysInfo::kernelVersion());
    const double ratio = screen->devicePixelRatio();
    const QSize logical = screen->geometry().size();
    // Qt gives the geometry in device-independent pixels, so a 1280 x 720 screen at ratio 1.5 is
    // shown as 1920 x 1080 physical.
    const QSize physical = (QSizeF(logical) * ratio).toSize();
    const QString platform = QStringLiteral("%1 (%2.%3) %4 %5")
                                 .arg(QLatin1String(platformName()))
                                 .arg(os.majorVersion())
                                 .arg(os.minorVersion())
                                 .arg(QLatin1String(architectureName()))
                                 .arg(IsTable() ? Translate(QStringLiteral("SysInfoTablet")) : QString());
    auto size = [](const QSize &s) { return QStringLiteral("%1 x %2").arg(s.width()).arg(s.height()); };
    // Heading and labels in the interface's language.
    const QString heading = Translate(QStringLiteral("SysInfoTitle"));
    struct Row {
        const char *key;
        QString value;
        const char *cls;
    };
    // Both output forms walk this one table, so a new row is added only here. The font scale is
    // relative to 96 dots per inch: 144 shows as 1.50.
    const Row rows[] = {
        {"SysInfoPlatform", platform, "Blue"},
        {"SysInfoPhysical", size(physical), "Blue"},
        {"SysInfoLogical", size(logical), "Blue"},
        {"SysInfoRaw", size(physical), "Blue"},
        {"SysInfoCanvasScale", fmt2(RetinaScale), "Red"},
        {"SysInfoScreenScale", fmt2(ratio), "Green"},
        {"SysInfoFontScale", fmt2(screen->logicalDotsPerInchX() / 96.0), "Green"},
        {"SysInfoAspectRatio", fmt2(logical.height() > 0 ? double(logical.width()) / logical.height() : 0.0), "Green"},
        {"SysInfoPPI", QString::number(qRound(screen->physicalDotsPerInch())), "Green"},
        {"SysInfoHaveGoogle", Translate(HaveGoogle ? QStringLiteral("Yes") : QStringLiteral("No")), "Green"},
    };
    QString out;
    if (UseHTML) {
        // Labels and values are escaped because they become HTML text; the class names are
        // literals from the table above and go in as they are.
        out = heading.toHtmlEscaped() + QStringLiteral("<br><table align=\"center\">");
        for (const Row &r : rows)
            out += QStringLiteral("<tr><td align=\"right\">%1：</td><td class=\"%2\">%3</td></tr>")
                       .arg(Translate(QLatin1String(r.key)).toHtmlEscaped(), QLatin1String(r.cls), r.value.toHtmlEscaped());
        out += QStringLiteral("</table>");
    } else {
        out = heading;
        for (const Row &r : rows)
            out += QStringLiteral("\r\n%1：%2").arg(Translate(QLatin1String(r.key)), r.value);
    }
    return out;
}

TThemeKind ThemeKind()
{
    if (!QGuiApplication::instance())
        return TThemeKind::Unspecified;
    const QPalette p = QGuiApplication::palette();
    // Text lighter than the window behind it means a dark theme; equal lightness counts as Light.
    return p.color(QPalette::Window).lightness() < p.color(QPalette::WindowText).lightness() ? TThemeKind::Dark
                                                                                             : TThemeKind::Light;
}

double ScreenInch()
{
    return 7.0;
}

bool IsLandscapeDevice()
{
    return false;
}

bool IsTable()
{
    if (!QGuiApplication::instance())
        return false;
    for (const QInputDevice *d : QInputDevice::devices()) {
        if (d->type() != QInputDevice::DeviceType::TouchScreen)
            continue;
        const auto *p = qobject_cast<const QPointingDevice *>(d);
        // A touch screen that follows a single finger does not count; it must report at least two
        // contact points.
        if (p && p->maximumPoints() > 1)
            return true;
    }
    return false;
}

void ComboBoxInControl(QComboBox *CB1, QWidget *InControl)
{
    if (!CB1 || !InControl)
        return;
    QPoint topLeft = InControl->mapToGlobal(QPoint(0, 0));
    // setGeometry works in the parent's coordinates; a combo box without a parent is placed in
    // global ones.
    if (CB1->parentWidget())
        topLeft = CB1->parentWidget()->mapFromGlobal(topLeft);
    QRect r(topLeft, InControl->size());
    // Lines up the bottom edges: a combo box 25 high over a control 40 high moves down 15.
    r.translate(0, InControl->height() - CB1->height());
    CB1->setGeometry(r);
}

QString GetWinDownloadsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

void RegisterSysServices()
{
    SetHardwareIdTabletTest(&IsTable);
}
