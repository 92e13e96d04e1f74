#pragma once
// The Qi Men Dun Jia engine: options, one question record and the four
// charts computed by AccCMDJ.
#include "engines/FateBase.h"
#include "engines/cmdj/FateCMDJCharts.h"
#include "engines/cmdj/FateCMDJOp.h"
#include "engines/cmdj/FateCMDJRec.h"

#include <array>
#include <memory>

class TVadDate;

// Colour of each chart's name (year, month, day, hour), ARGB.
inline constexpr std::array<quint32, 4> CMDJTypeColor{0xFF006400, 0xFFFF8C00, 0xFF0000FF, 0xFFFF0000};

class TVadCMDJ : public TVadFateBase, public TVadCMDJCharts {
public:
    // MyData1 is the shared person record (not owned; may be null).
    explicit TVadCMDJ(TMyData *MyData1);
    virtual ~TVadCMDJ();
    TVadCMDJ(const TVadCMDJ &) = delete;
    TVadCMDJ &operator=(const TVadCMDJ &) = delete;

    // Recomputes all four charts from MyCMDJ and VadCMDJOp. With hand
    // pillars the record's date then holds them (the innings come from its
    // moment); without, the date holds its own pillars again.
    void AccCMDJ();

    // The shown chart follows the day-house rules.
    bool IsDay() const;
    // The shown chart follows the Daoist yin-plate rules.
    bool IsDGCM() const;

private:
    std::unique_ptr<TMyCMDJ> FMyCMDJ;
    std::unique_ptr<TVadCMDJOp> FVadCMDJOp;
    bool FHandInDate = false;

public:
    TMyCMDJ *const MyCMDJ;
    TVadCMDJOp *const VadCMDJOp;
};

// The calendar quantities of a date that the charts read.
TCMDJMoment CMDJMomentOf(const TVadDate &Date);
