#pragma once
// Fixture of the BaZi block tests: the charts' root object on the
// hand-checked birth (male, 1984-02-05 12:00 in Taipei, flow date 2020-06-01)
// and a recording canvas without a device, with lookups by grid cell.
#include "ChartsTestEnv.h"
#include "ui/Graphics.h"

namespace bgtest {

class BgChart : public chartstest::ChartsEnv {
protected:
    static constexpr TAlphaColor Black = 0xFF000000, Blue = 0xFF0000FF, Green = 0xFF008000, Red = 0xFFFF0000,
                                 Purple = 0xFF800080, Brown = 0xFFA52A2A, Grey = 0xFF808080, Tomato = 0xFFFF6347,
                                 DarkOrange = 0xFFFF8C00, DarkGreen = 0xFF006400, Lemon = 0xFFFFFACD,
                                 Honeydew = 0xFFF0FFF0;

    void SetUp() override
    {
        chartstest::ChartsEnv::SetUp();
        D = soft.get();
        C.Recorder = &Recs;
    }
    // Runs a painter on a fresh record.
    template <class Fn>
    void Paint(Fn &&Painter)
    {
        Recs.clear();
        Painter();
    }

    // The texts whose centre lies in cell (x, y, w, h) of a grid of GX x GY
    // over Area, joined in drawing order.
    QString At(int GX, int GY, float x, float y, float w = 1, float h = 1) const
    {
        const QRectF cell = TTextGrid::Create(Area, GX, GY).ToRect(x, y, w, h);
        QString s;
        for (const TCanvasRecord &r : Recs)
            if (r.kind == TCanvasRecord::Text && cell.contains(r.rect.center()))
                s += r.text;
        return s;
    }
    // Colour of the first text record equal to Str; 0 when none.
    TAlphaColor ColorOf(int GX, int GY, float x, float y, float w = 1, float h = 1) const
    {
        const QRectF cell = TTextGrid::Create(Area, GX, GY).ToRect(x, y, w, h);
        for (const TCanvasRecord &r : Recs)
            if (r.kind == TCanvasRecord::Text && cell.contains(r.rect.center()))
                return r.color;
        return 0;
    }
    // All recorded texts joined.
    QString Texts() const
    {
        QString s;
        for (const TCanvasRecord &r : Recs)
            if (r.kind == TCanvasRecord::Text)
                s += r.text;
        return s;
    }
    int FillsOf(TAlphaColor Color) const
    {
        return int(std::count_if(Recs.begin(), Recs.end(), [Color](const TCanvasRecord &r) {
            return r.kind == TCanvasRecord::FillRect && r.color == Color;
        }));
    }

    TDidIriz *D = nullptr;
    Canvas C;
    std::vector<TCanvasRecord> Recs;
    QRectF Area{0, 0, 1400, 800};
};

} // namespace bgtest
