#pragma once
// Fixture of the six-line and plum chart tests: the charts' root object with its
// six-line and plum engines cast on hand-entered pillars (甲辰 year, 丙寅 month,
// 甲子 day, 甲子 hour: 戌 and 亥 are void) and a recording canvas.
#include "BgChartFixture.h"

#include "engines/divin/FateDivin.h"

namespace divintest {

class DivinChart : public bgtest::BgChart {
protected:
    static constexpr TAlphaColor DarkRed = 0xFF8B0000, LightCoral = 0xFFF08080, MediumSeaGreen = 0xFF3CB371,
                                 RoyalBlue = 0xFF4169E1, Sienna = 0xFFA0522D;

    void SetUp() override
    {
        bgtest::BgChart::SetUp();
        Area = QRectF(0, 0, 1300, 1400);
        for (TCustomMyDivin *r : {static_cast<TCustomMyDivin *>(Divin().MyDivin.get()),
                                  static_cast<TCustomMyDivin *>(Plum().MyPlum.get())}) {
            r->Init();
            r->DivinDateTimeZone->SetID(QStringLiteral("Asia/Taipei"));
            r->DivinDate->SetInputDateTime(chartstest::At(2024, 3, 5, 10, 7));
            r->MyDivinP4 = {TPillar(1, 5), TPillar(3, 3), TPillar(1, 1), TPillar(1, 1)};
            r->UseFG = true;
        }
        Cast({1, 1, 1, 1, 1, 1});
    }
    TVadDivin &Divin() { return *soft->VadDivin; }
    TVadPlum &Plum() { return *soft->VadPlum; }
    TVadDivinOp &DOp() { return *soft->VadDivin->VadDivinOp; }
    // A coin cast of six line values, bottom line first.
    void Cast(const std::array<int, 6> &Lines)
    {
        TMyDivin &r = *Divin().MyDivin;
        r.GetType = 0;
        r.GetDivin6 = Lines;
        Divin().AccDivin();
    }
    // A plum cast of picked trigrams (display numbering).
    void CastPlum(int SrcUp, int SrcDown, int ChgUp, int ChgDown)
    {
        TMyPlum &r = *Plum().MyPlum;
        r.GetType = 3;
        r.GetSrcUp = SrcUp;
        r.GetSrcDown = SrcDown;
        r.GetChgUp = ChgUp;
        r.GetChgDown = ChgDown;
        Plum().AccPlum();
    }
    // The text records whose centre lies in cell (x, y, w, h) of a GX x GY grid over Area.
    std::vector<TCanvasRecord> In(int GX, int GY, float x, float y, float w = 1, float h = 1) const
    {
        const QRectF cell = TTextGrid::Create(Area, GX, GY).ToRect(x, y, w, h);
        std::vector<TCanvasRecord> out;
        for (const TCanvasRecord &r : Recs)
            if (r.kind == TCanvasRecord::Text && cell.contains(r.rect.center()))
                out.push_back(r);
        return out;
    }
    int KindCount(TCanvasRecord::Kind K) const
    {
        return int(std::count_if(Recs.begin(), Recs.end(), [K](const TCanvasRecord &r) { return r.kind == K; }));
    }
};

} // namespace divintest
