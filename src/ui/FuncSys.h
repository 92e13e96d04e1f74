#pragma once
// The device: platform, screen, theme, form factor, the downloads folder.
#include <QtCore/QString>
#include <array>
#include <functional>

class QComboBox;
class QWidget;

extern const std::array<const char *, 6> PlatformStr;     // by operating-system family
extern const std::array<const char *, 4> ArchitectureStr; // by processor architecture

// A diagnostic description of the device whose screen shows Context1 (the primary
// screen when null), heading and labels in the interface's language; empty
// without a screen.
QString SysInfo(const QWidget *Context1, bool UseHTML);

enum class TThemeKind { Unspecified, Light, Dark };
// The desktop's appearance theme, judged from the application palette.
TThemeKind ThemeKind();

// The screen diagonal the Zi Wei chart assumes on the desktop.
double ScreenInch();
bool IsLandscapeDevice();
// True on a device whose screen takes multi-touch input.
bool IsTable();
// Places CB1 over InControl so its list drops down at the control.
void ComboBoxInControl(QComboBox *CB1, QWidget *InControl);
// The user's downloads folder, or empty.
QString GetWinDownloadsPath();

// Registers this layer's services with the libraries below it (the device identity's
// tablet test). The program calls it once at start-up.
void RegisterSysServices();
