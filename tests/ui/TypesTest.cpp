/*
 * Pins down the text forms of fonts, fills and strokes, the area number tables, and the geometry
 * of the chart drawing helpers. The text tests write a value, read it back, then feed damaged
 * input to show which fields fall back and which strings are refused whole. The drawing tests
 * don't compare pixels: a recorder attached to the canvas lists each drawing call with its kind
 * and rectangle, and is cleared between cases so that indexes start at 0 again.
 */
#include "ui/Canvas.h"
#include "ui/Graphics.h"
#include "ui/Types.h"
#include "foundation/ConstsFolders.h"
#include "foundation/VadError.h"

#include <gtest/gtest.h>

TEST(TextForms, FontFillAndStroke)
{
    TVadFont f;
    f.Family = QStringLiteral("微軟正黑體");
    f.Size = 12;
    f.Style = TTextFontStyle::Bold | TTextFontStyle::Italic;
    EXPECT_EQ(FontToStr(f), QStringLiteral("'微軟正黑體',12.00,BI"));
    TVadFont back;
    StrToFont(FontToStr(f), back, 10);
    EXPECT_EQ(back, f);
    // Size 1,000 is written grouped: four items, which the reader refuses.
    f.Size = 1000;
    EXPECT_EQ(FontToStr(f), QStringLiteral("'微軟正黑體',1,000.00,BI"));
    TVadFont keep;
    StrToFont(FontToStr(f), keep, 10);
    EXPECT_EQ(keep, TVadFont());
    // An unreadable, zero or negative size takes the given default, and a default of 0 gives 12 on
    // a freshly made font. The family must survive in each row, so a bad size doesn't reject the
    // string.
    struct { const char *in; double def; double size; } sizes[] = {
        {"'A',x,bu", 9, 9}, {"'A',0,", 9, 9}, {"'A',-3,", 0, 12}, {"'A',7.5,s", 9, 7.5},
    };
    for (auto r : sizes) {
        TVadFont t;
        StrToFont(QString::fromLatin1(r.in), t, r.def);
        EXPECT_EQ(t.Size, r.size) << r.in;
        EXPECT_EQ(t.Family, QStringLiteral("A"));
    }
    TVadFont t;
    // Style letters are read in either case and unknown ones such as z are skipped.
    StrToFont(QStringLiteral("'A',5,bUz"), t, 0);
    EXPECT_EQ(t.Style, TTextFontStyle::Bold | TTextFontStyle::Underline);

    TVadBrush b{bkSolid, 0xFFFF0000};
    EXPECT_EQ(FillToStr(b), QStringLiteral("red,1"));
    TVadBrush b2{bkNone, 0};
    // The eight hex digits start with alpha, so 80 makes this colour half transparent.
    StrToFill(QStringLiteral("#80112233,2"), b2);
    EXPECT_EQ(b2, (TVadBrush{bkGradient, 0x80112233}));
    StrToFill(QStringLiteral("red,1,2"), b2); // three items: unchanged
    EXPECT_EQ(b2, (TVadBrush{bkGradient, 0x80112233}));
    // An unknown colour name throws, whereas unreadable numbers quietly fall back.
    EXPECT_THROW(StrToFill(QStringLiteral("nocolour,1"), b2), EVadConvertError);

    TVadStroke s{2.5, 0xFF0000FF, scRound, sdDot, sjBevel, bkSolid};
    EXPECT_EQ(StrokeToStr(s), QStringLiteral("2.50,blue,1,2,2,1"));
    TVadStroke s2;
    StrToStroke(StrokeToStr(s), s2);
    EXPECT_EQ(s2, s);
    // s2 still holds the pen read above, so the fallbacks show: the dash goes from dot to solid,
    // the join from bevel to round and the colour to 0, while the thickness stays 2.5.
    StrToStroke(QStringLiteral("x,Null,a,b,c,d"), s2); // defaults per field
    EXPECT_EQ(s2, (TVadStroke{2.5, 0, scRound, sdSolid, sjRound, bkSolid}));
}

TEST(TextForms, OlderForms)
{
    TVadFont f;
    f.Size = 10;
    // The old form puts red in the lowest byte, so $0000FF comes back as opaque red, 0xFFFF0000.
    // The unreadable size leaves 10, which the last argument doubles to 20.
    EXPECT_EQ(StrFontToFont(QStringLiteral("'Tahoma',x,$0000FF,0,BI,0"), f, 2), 0xFFFF0000u);
    EXPECT_EQ(f.Family, QStringLiteral("Tahoma"));
    EXPECT_EQ(f.Size, 20);
    EXPECT_EQ(f.Style, TTextFontStyle::Bold | TTextFontStyle::Italic);
    // Three items are too few: the font stays as it was and opaque black is returned.
    EXPECT_EQ(StrFontToFont(QStringLiteral("'X',1,2"), f, 1), 0xFF000000u);
    EXPECT_EQ(f.Family, QStringLiteral("Tahoma"));

    // The old kind numbers differ from the new ones: 0 is solid, 1 is none, and an unreadable kind
    // counts as solid. With w2n set, white becomes colour 0 but the kind stays solid.
    struct { const char *in; bool w2n; TVadBrush out; } fills[] = {
        {"White,0", true, {bkSolid, 0}}, {"White,1", false, {bkNone, 0xFFFFFFFF}},
        {"255,x", false, {bkSolid, 0xFFFF0000}}, {"#00FF00,3", false, {bkBitmap, 0xFF00FF00}},
    };
    for (auto r : fills) {
        TVadBrush b{bkGradient, 0x12345678};
        StrBrushToFill(QString::fromLatin1(r.in), b, r.w2n);
        EXPECT_EQ(b, r.out) << r.in;
    }
    TVadStroke s;
    // The last item is the thickness, where 0 becomes 1; the third is the dash, where 2 is dot and
    // 5 means no pen, which also clears the colour.
    StrPenToStroke(QStringLiteral("255,0,2,0"), s);
    EXPECT_EQ(s, (TVadStroke{1, 0xFFFF0000, scRound, sdDot, sjRound, bkSolid}));
    StrPenToStroke(QStringLiteral("255,0,5,3"), s);
    EXPECT_EQ(s.Kind, bkNone);
    EXPECT_EQ(s.Color, 0u);
    EXPECT_EQ(s.Thickness, 3);
    StrPenToStroke(QStringLiteral("255,0,5"), s); // wrong count: unchanged
    EXPECT_EQ(s.Thickness, 3);
}

TEST(TextForms, AreaTables)
{
    for (int o = 0; o <= 9; ++o) {
        const auto p = static_cast<TShowPosition>(o);
        // ShowPosOut mirrors 1..9 as 10 - o, so 5 maps to itself. ShowPosIO swaps rows and columns
        // of a 3 x 3 grid (2 with 4, 3 with 7, 6 with 8) and undoes itself when applied twice.
        // GetPosID is o - 1, with 0 kept at 0.
        static constexpr int out[] = {0, 9, 8, 7, 6, 5, 4, 3, 2, 1};
        static constexpr int io[] = {0, 1, 4, 7, 2, 5, 8, 3, 6, 9};
        static constexpr int id[] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
        EXPECT_EQ(static_cast<int>(ShowPosOut(p)), out[o]);
        EXPECT_EQ(static_cast<int>(ShowPosIO(p)), io[o]);
        EXPECT_EQ(GetPosID(p), id[o]);
    }
}

TEST(PalaceRing, RotatedTextArrowsBoxesAndLines)
{
    RetinaScale = 1;
    QImage img(200, 200, QImage::Format_ARGB32_Premultiplied);
    Canvas c(img);
    std::vector<TCanvasRecord> rec;
    c.Recorder = &rec;
    // A matrix other than identity shows that the old one is restored, not merely reset.
    const QTransform before = QTransform::fromTranslate(3, 4);
    c.SetMatrix(before);
    ShowTextRotate(c, QPointF(50, 50), QRectF(-10, -10, 20, 20), 2, 1, 30, QStringLiteral("子"), 1, true);
    EXPECT_EQ(c.Matrix(), before);
    ASSERT_EQ(rec.size(), 1u);

    // Straight down: the head's sides go back up from the tip.
    rec.clear();
    TVadStroke st;
    st.Thickness = 1;
    TVadBrush none{bkNone, 0};
    DrawArrow(c, QPointF(50, 0), QPointF(50, 100), 10, 4, true, 1, &none, st);
    ASSERT_EQ(rec.size(), 2u);
    EXPECT_EQ(rec[0].kind, TCanvasRecord::DrawPath); // kind None strokes the head
    EXPECT_LT(rec[0].rect.top(), 100);
    EXPECT_EQ(rec[0].rect.bottom(), 100);
    EXPECT_EQ(rec[1].kind, TCanvasRecord::Line);
    // The tip is at y = 100 and the head is 10 long, so the shaft stops at 100 - 10 = 90.
    EXPECT_EQ(rec[1].rect.bottomRight(), QPointF(50, 90)); // shaft ends at the head's base
    rec.clear();
    TVadBrush solid{bkSolid, 0xFFFF0000};
    DrawArrow(c, QPointF(50, 100), QPointF(50, 0), 10, 4, false, 1, &solid, st); // straight up
    ASSERT_EQ(rec.size(), 1u);
    EXPECT_EQ(rec[0].kind, TCanvasRecord::FillPath);
    EXPECT_EQ(rec[0].rect.top(), 0);
    EXPECT_EQ(rec[0].rect.bottom(), 10);

    rec.clear();
    // The frame is 2 wide on each side, leaving 100 - 2 * 2 = 96. A second colour of 0 draws
    // nothing more, while the grey one below adds eight calls.
    const QRectF inner = Show12Box(c, QRectF(0, 0, 100, 100), 0xFF000000, 0, 2, 1, 0);
    EXPECT_EQ(inner, QRectF(2, 2, 96, 96));
    EXPECT_EQ(rec.size(), 1u); // the frame only
    rec.clear();
    Show12Box(c, QRectF(0, 0, 100, 100), 0xFF000000, 0xFF808080, 2, 1, 0);
    EXPECT_EQ(rec.size(), 9u);

    // 4 * 25 + 3 * 1 = 103, so rows and columns start at 0, 26, 52 and 78.
    const auto gon = AccGvGonRect(QRectF(0, 0, 103, 103), 0, 1); // cells of 25 and lines of 1
    EXPECT_EQ(gon[3], QRectF(0, 78, 25, 25));   // 寅 bottom-left
    EXPECT_EQ(gon[6], QRectF(0, 0, 25, 25));    // 巳 top-left
    EXPECT_EQ(gon[0], QRectF(78, 78, 25, 25));  // 亥 bottom-right
    EXPECT_EQ(gon[12], QRectF(26, 26, 51, 51)); // centre: two cells and a line

    rec.clear();
    Show34Line(c, QRectF(0, 0, 103, 103), 2, 2, 0xFF0000FF, 1, 1, 1);
    ASSERT_EQ(rec.size(), 4u);
    auto centre = [&](int a) { return gon[a].center(); };
    EXPECT_EQ(rec[0].rect.topLeft(), centre(8));
    EXPECT_EQ(rec[0].rect.bottomRight(), centre(2));
    // A line's record keeps its start as top left and its end as bottom right without sorting
    // them, which is why top-left box 6 can be a bottom-right corner here.
    EXPECT_EQ(rec[1].rect.topLeft(), centre(2));
    EXPECT_EQ(rec[1].rect.bottomRight(), centre(6));
    EXPECT_EQ(rec[3].rect.bottomRight(), centre(2));
    rec.clear();
    // A box of -1, or a 0 in the next argument, must draw nothing.
    Show34Line(c, QRectF(0, 0, 103, 103), -1, 2, 0xFF0000FF, 1, 1, 1);
    Show34Line(c, QRectF(0, 0, 103, 103), 2, 0, 0xFF0000FF, 1, 1, 1);
    EXPECT_TRUE(rec.empty());
}
