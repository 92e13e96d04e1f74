/*
 * Connects one question record and its options to the chart calculation. AccCMDJ copies the
 * record's date into a plain moment and the hand pillars, innings and steps into a second
 * structure, then passes both to AccCharts. The date is shared state: a run with hand pillars
 * leaves them in it, and FHandInDate tells the next run to restore the date first.
 */
#include "engines/cmdj/FateCMDJ.h"

#include "calendar/Date.h"

// The record must exist before the options, which are built on its date; the declaration order of
// the members ensures this.
TVadCMDJ::TVadCMDJ(TMyData *MyData1)
    : TVadFateBase(MyData1)
    , FMyCMDJ(std::make_unique<TMyCMDJ>())
    , FVadCMDJOp(std::make_unique<TVadCMDJOp>(FMyCMDJ->CMDJDate))
    , MyCMDJ(FMyCMDJ.get())
    , VadCMDJOp(FVadCMDJOp.get())
{
    VadMpCMDJType = TVadMpCMDJType::Hour;
}

TVadCMDJ::~TVadCMDJ() = default;

TCMDJMoment CMDJMomentOf(const TVadDate &Date)
{
    TCMDJMoment m;
    m.DateTime = Date.DateTime();
    m.Hour = Date.Hour();
    m.HourMode = Date.DateOp.HourMode();
    m.Month_ = Date.Month_();
    m.Day_ = Date.Day_();
    for (int i = 0; i < 4; ++i) {
        const TPillar &p = Date.P4[i];
        m.P4[i] = {p.TG(), p.DG(), p.FG(), p.GetSKFive()};
    }
    m.JHn = Date.JHn;
    m.JHnToday = Date.JHnToday;
    m.YearGND = Date.YearGND();
    m.MonthGB = Date.AccMonthGB();
    m.MonthGB_CMDJ = Date.AccMonthGB_CMDJ();
    m.AutoHourType = Date.AutoHourType();
    m.MonthGen = Date.MonthGen;
    m.TimeZoneBias = Date.TimeZoneBias();
    return m;
}

void TVadCMDJ::AccCMDJ()
{
    TVadDate &date = *MyCMDJ->CMDJDate;
    // Hand pillars of an earlier run must not stand in for the moment's.
    if (FHandInDate) {
        date.Refresh();
        FHandInDate = false;
    }
    TCMDJAsk ask;
    ask.UseFG = MyCMDJ->UseFG;
    for (int i = 0; i < 4; ++i) {
        const TPillar &p = MyCMDJ->MyCMDJP4[i];
        ask.HandP4[i] = {p.TG(), p.DG(), p.FG(), p.GetSKFive()};
    }
    ask.UserGon5 = MyCMDJ->UserGon5;
    ask.UserInning = MyCMDJ->UserInning;
    ask.GonStep = MyCMDJ->GonStep;
    ask.Sex = MyCMDJ->Sex;
    ask.PersonSex = MyData_ ? MyData_->Sex : -1;
    AccCharts(*VadCMDJOp, CMDJMomentOf(date), ask);
    // Written only after the charts are computed, because CMDJMomentOf must read the date's own
    // pillars.
    if (MyCMDJ->UseFG) {
        for (int i = 0; i < 4; ++i)
            date.P4[i].Assign(MyCMDJ->MyCMDJP4[i]);
        FHandInDate = true;
    }
}

bool TVadCMDJ::IsDay() const
{
    return VadCMDJOp->DayInnMode > 3 && VadMpCMDJType == TVadMpCMDJType::Day;
}

bool TVadCMDJ::IsDGCM() const
{
    return VadCMDJOp->InnMode == 5 && VadMpCMDJType == TVadMpCMDJType::Hour;
}
