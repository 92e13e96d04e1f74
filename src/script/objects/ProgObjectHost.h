#pragma once
// What the script objects ask of the layers above the runner: program and
// screen facts, the system options they print, the compass and the root
// object's person list. A runner host that also derives from this class
// serves them; without it the defaults below answer (no screen, no compass).
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <array>

class TVadBgDivin;
class TVadDivin;
class TVadGold;
class TVadGvDivin;
class TVadHouse;
class TVadPlum;
class TVadProg;
class TVadSixz;

// The system options the object 系統 reads.
struct TProgSysOptions {
    int PrintColorMode = 0;
    QString MpTitle;
    std::array<QString, 5> MpAddress;
    double MpFontScale = 0.95;
    double HtmlViewScale = 1;
};

class TProgObjectHost {
public:
    virtual ~TProgObjectHost() = default;

    // Major, minor and release of the program joined by ".".
    virtual QString ProgramVersion();
    // The running module (0..40) and its identifier: platform letter and two digits.
    virtual int NowDidIriz() { return 0; }
    virtual QString DidIrizID(int Module);
    virtual TProgSysOptions SysOptions() { return {}; }
    // True when one of the maker's hosts answers (may probe the network once).
    virtual bool IsOnline();
    // Horizontal pixel density of the screen in pixels per logical inch.
    virtual double ScreenDpiX() { return 96; }
    // Size of the active window; false when there is none (or off the main thread).
    virtual bool ActiveWindowSize(int &Width, int &Height)
    {
        Q_UNUSED(Width); Q_UNUSED(Height);
        return false;
    }
    // Size of the screen as taken at start-up; empty without a screen.
    virtual QSizeF ScreenSize() { return {}; }

    // Name and company analyses of the natal engine with the system's word options.
    virtual void AccName(TVadProg &Prog);
    virtual void AccComp(TVadProg &Prog);
    // Rows of the run's birth-record cursor (0 without one) and persons of the person list.
    virtual int BirRecordCount() { return 0; }
    virtual int MyDataListCount() { return 0; }
    virtual int MyDataItemIndex() { return 0; }

    // The divination engines of the root object as their last calculation
    // left them; null while there is none (Qi Men comes from the runner's host).
    virtual TVadGold *VadGold() { return nullptr; }
    virtual TVadSixz *VadSixz() { return nullptr; }
    virtual TVadBgDivin *VadBgDivin() { return nullptr; }
    virtual TVadGvDivin *VadGvDivin() { return nullptr; }
    virtual TVadDivin *VadDivin() { return nullptr; }
    virtual TVadPlum *VadPlum() { return nullptr; }
    // The house engine as its last AccHouse left it.
    virtual TVadHouse *VadHouse() { return nullptr; }

    // Rotation of the program's compass in degrees; false without a compass.
    virtual bool CompassAngle(double &Angle) { Q_UNUSED(Angle); return false; }
};

// The object host of the runner's host, or one with the defaults.
TProgObjectHost &ProgObjectHost(TVadProg &Prog);
