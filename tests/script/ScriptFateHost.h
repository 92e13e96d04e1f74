#pragma once
// A runner host over a natal engine of its own, as the root object will
// give it: the person's date, the running date and the astrology date.
#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "calendar/Location.h"
#include "calendar/TimeZone.h"
#include "engines/fate/FateFate.h"
#include "script/runner/Prog.h"
#include <gtest/gtest.h>
#include <memory>

namespace scripttest {

inline double At(int y, int m, int d, int h = 12, int mi = 0)
{
    return VadEncodeDate(y, m, d) + (h * 60 + mi) / 1440.0;
}

class FateHost : public TProgHost {
public:
    std::unique_ptr<TVadFate> Fate;
    TVadDate Now{false};
    FateHost()
    {
        Fate = std::make_unique<TVadFate>(nullptr, nullptr);
    }
    // A man born 1984-02-05 12:00 in Taipei (甲子 丙寅 己巳 庚午), flow 2020-06-01.
    void Run(double Birth = At(1984, 2, 5, 12, 0), double Flow = At(2020, 6, 1))
    {
        Fate->MyData->Sex = 1;
        TVadTimeZone &zone = *Fate->MyData->FateDateTimeZone;
        zone.SetID(QStringLiteral("Asia/Taipei"));
        zone.Location().SetToponym(QStringLiteral("Taipei"));
        zone.Location().Longitude().SetValue(121.5);
        zone.Location().Latitude().SetValue(25.05);
        // The astrology date reads the birth place, as the root object binds it.
        Fate->AstroDate->SetVadTimeZone(&zone);
        Fate->MyData->FateDate->SetInputDateTime(Birth);
        Fate->FlowDate->SetInputDateTime(Flow);
        Fate->AccFate();
    }
    TVadFate *VadFate() override { return Fate.get(); }
    TVadDate *ProgDate(int ID) override
    {
        switch (ID) {
        case 0: return Fate->AstroDate.get();
        case 1: return Fate->MyData->FateDate.get();
        case 2: return Fate->FlowDate.get();
        case 3: return &Now;
        }
        return nullptr;
    }
    int DgHidePos() override { return Fate->VadFateOp->DgHidePos; }
    int Computed = 0;
    void AccFate() override
    {
        ++Computed;
        TProgHost::AccFate();
    }
    QStringList Geocoded;
    bool Geocode(TVadTimeZone &Zone, const QString &Toponym) override
    {
        Geocoded << Toponym;
        Zone.Location().Longitude().SetValue(139.69);
        Zone.Location().Latitude().SetValue(35.69);
        return true;
    }
};

// A runner over the fixed birth, reading phrases by name.
struct PhraseFixture : ::testing::Test {
    FateHost H;
    std::unique_ptr<TVadProg> P;
    void SetUp() override
    {
        H.Run();
        P = std::make_unique<TVadProg>(&H);
    }
    TProgValue Get(const char *Name)
    {
        TProgValue v;
        EXPECT_TRUE(P->ProgResolveName(QString::fromUtf8(Name), v)) << Name;
        return v;
    }
    QString Text(const char *Name) { return Get(Name).toText(); }
    qint64 Num(const char *Name) { return Get(Name).toInt(); }
};

} // namespace scripttest
