#pragma once
// Shared set-up of the natal engine tests: an engine on its own record with
// the vocabulary loaded, and a word source held in memory.
#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "engines/WordSource.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"

#include <QtCore/QHash>
#include <memory>

namespace fatetest {

class FakeWordSource : public TVadWordSource {
public:
    QHash<quint32, TVadWord> Rows;
    int Calls = 0;
    bool LoadVadWord(quint32 U, TVadWord &Word, int, int, int, int, int DefStroke) override
    {
        ++Calls;
        if (Word.iUnicode == U && U != 0)
            return true;
        Word.Init(DefStroke);
        auto it = Rows.find(U);
        if (U == '?' || it == Rows.end())
            return false;
        Word = *it;
        return true;
    }
};

inline double At(int y, int m, int d, int h = 12, int mi = 0)
{
    return VadEncodeDate(y, m, d) + (h * 60 + mi) / 1440.0;
}

struct Engine {
    FakeWordSource Words;
    std::unique_ptr<TVadFate> Fate;
    Engine()
    {
        if (StemStr.isEmpty())
            VadConstLoadFromStr(VadConstText());
        Fate = std::make_unique<TVadFate>(nullptr, &Words);
    }
    TMyData &R() { return *Fate->MyData; }
    TVadFateOp &Op() { return *Fate->VadFateOp; }
    // Sets the birth (date type Input in the record's zone), the flow date
    // and runs the chart.
    TVadFate &Run(double Birth, int Sex = 1, double Flow = At(2020, 6, 1))
    {
        R().Sex = Sex;
        R().FateDate->SetInputDateTime(Birth);
        Fate->FlowDate->SetInputDateTime(Flow);
        Fate->AccFate();
        return *Fate;
    }
};

} // namespace fatetest

namespace fatetest {
// Runs the chart on hand-set pillars (sexagenary numbers, 0 = the sixtieth)
// for a birth on Birth's date.
inline TVadFate &RunPillars(Engine &E, std::array<int, 4> FG, int Mode = 1, int Sex = 1,
                            double Birth = At(1990, 6, 15))
{
    E.Op().BgLayoutWonSUSMode = quint8(Mode);
    E.R().UseFG = true;
    E.R().MonthGv = 5;
    E.R().DayGv = 10;
    for (int i = 0; i < 4; ++i)
        E.R().MyP4[i] = TPillar(FG[i]);
    return E.Run(Birth, Sex);
}

inline bool IsPermutation(const std::array<int, 5> &SUS)
{
    std::array<int, 5> seen{};
    for (int v : SUS) {
        if (v < 0 || v > 4 || seen[v]++)
            return false;
    }
    return true;
}
} // namespace fatetest
