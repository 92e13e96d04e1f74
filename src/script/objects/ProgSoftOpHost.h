#pragma once
// What the option names (系統參數, 八字參數, ...) ask of the layers above the
// runner: the system options and the option-set files. A runner host that also derives from
// this class serves them; without it the system options and the option sets
// are out of reach (names are taken, nothing is read or written).
#include <QtCore/QString>
#include <array>

class TVadProg;

// A copy of the system options a script reads and writes.
struct TProgSysOp {
    int LangID = 1;
    int PrintColorMode = 0;
    std::array<QString, 4> Font;
    QString MpTitle;
    std::array<QString, 5> MpAddress;
    int MpOpSectSrn = 0;
    int MpOpSectPrn = 0;
    int ShowFGOrder = 0;
    int ShowFlowFGOrder = 0;
    int ShowFlowOrder = 0;
    quint8 StartOfWeek = 1;
    quint8 EraMode = 1;
    bool TaiwanYear = false;
    quint8 ShowMpDate0 = 0;
    std::array<QString, 2> DateTypeCLShowStr;
    std::array<QString, 2> DateTypeTWShowStr;
    int UseWordStroke = 0;
    int UseWordTS = 1;
    int UseWordFive = 0;
    int UseWordFiveSound = 0;
    int DocBackImage = 1;
    int DocText = 0;
    int MemoEdit = 1;
    bool ShowProg = false;
    bool ShowProgLabel = false;
};

class TProgSoftOpHost {
public:
    virtual ~TProgSoftOpHost() = default;

    // The system options; false when there are none.
    virtual bool GetSysOp(TProgSysOp &Op) { Q_UNUSED(Op); return false; }
    // Stores the copy back into the system options.
    virtual void SetSysOp(const TProgSysOp &Op) { Q_UNUSED(Op); }
    // Saves the system options into the file of the current set and applies
    // the sleep and full-screen settings.
    virtual void SysOpSave() {}
    // Every system option back to its default (no font-scale check).
    virtual void SysOpInit() {}
    // Switches the program's language.
    virtual void UpdateLangID(int LangID) { Q_UNUSED(LangID); }
    // One module's engine options into option set Sect (0..5) / out of it
    // when that set's file exists.
    virtual void MpOpSave(int Module, int Sect) { Q_UNUSED(Module); Q_UNUSED(Sect); }
    virtual void MpOpLoad(int Module, int Sect) { Q_UNUSED(Module); Q_UNUSED(Sect); }
};

// The option host of the runner's host, or one with the defaults.
TProgSoftOpHost &ProgSoftOpHost(TVadProg &Prog);
