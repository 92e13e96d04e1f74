#include "ui/Canvas.h"
#include "ui/Graphics.h"
#include "foundation/ConstsFolders.h"
#include "foundation/VadError.h"

#include <QtGui/QFontMetricsF>
#include <gtest/gtest.h>

namespace {

std::vector<TCanvasRecord> texts(const std::vector<TCanvasRecord> &rec)
{
    std::vector<TCanvasRecord> out;
    for (const auto &r : rec)
        if (r.kind == TCanvasRecord::Text)
            out.push_back(r);
    return out;
}

} // namespace

TEST(TextGrid, CreateAndCellGeometry)
{
    RetinaScale = 2;
    const TTextGrid plain = TTextGrid::Create(QRectF(10, 20, 100, 50), 4, 2);
    EXPECT_EQ(plain.Rect, QRectF(10, 20, 100, 50));
    EXPECT_EQ(plain.Margin, 0);
    EXPECT_FLOAT_EQ(plain.OneW, 25);
    EXPECT_EQ(plain.ToRect(1.5f, 0.5f, 0.5f, 1), QRectF(47.5, 32.5, 12.5, 25));
    EXPECT_EQ(plain.ToPoint(4, 2), QPointF(110, 70));

    const TTextGrid fixed = TTextGrid::Create(QRectF(0, 0, 100, 50), 2, 2, 3, false); // 3 x RetinaScale
    EXPECT_EQ(fixed.Rect, QRectF(6, 6, 88, 38));
    const TTextGrid scaled = TTextGrid::Create(QRectF(0, 0, 100, 50), 2, 2, 0.1f, true); // 0.1 x 50
    EXPECT_EQ(scaled.Rect, QRectF(5, 5, 90, 40));
    EXPECT_FLOAT_EQ(scaled.OneH, 20);
    RetinaScale = 1;
}

TEST(TextGrid, DrawTextFitsByTheRules)
{
    // Cells of 40 x 30 px over a 400 x 300 rectangle.
    const TTextGrid g = TTextGrid::Create(QRectF(0, 0, 400, 300), 10, 10);
    const float s = GlobelMpFontScale;
    struct Row {
        const char16_t *str;
        float x, y, w, h, scale, size;
    } rows[] = {
        {u"甲", 0, 0, 4, 1, 1, std::min(30.f, 160.f / 4) * s},     // longer side: one char per cell
        {u"甲乙丙丁戊己", 0, 0, 4, 1, 1, 30 * s},                   // whatever the length
        {u"甲", 0, 0, 2, 2, 1, std::min(60.f, 80.f / 1) * s},       // square: d = min(2, 1)
        {u"甲乙丙", 0, 0, 2, 2, 1, std::min(60.f, 80.f / 2) * s},   // d = min(2, 3)
        {u"甲", 0, 0, 1, 4, 0.5f, std::min(40.f, 120.f / 4) * 0.5f * s}, // tall range
        {u"ab", 0, 0, 10, 1, -30, 30 * s * 0.9f},                   // fit below the cap
        {u"ab", 0, 0, 10, 1, -12, 12},                              // capped
        {u"ab", 0, 0, 10, 1, -0.8f, 30 * s * 0.8f},                 // fit, then 80 %
    };
    for (const Row &r : rows) {
        Canvas c;
        std::vector<TCanvasRecord> rec;
        c.Recorder = &rec;
        const float got = g.DrawText(c, r.x, r.y, r.w, r.h, QString::fromUtf16(r.str), r.scale, TTextAlign::Center);
        EXPECT_NEAR(got, r.size, 1e-3) << QString::fromUtf16(r.str).toStdString() << " " << r.scale;
        ASSERT_EQ(rec.size(), 1u);
        EXPECT_NEAR(rec[0].fontSize, r.size, 1e-3);
        // Centred text: the range grows by size / 2 x the font scale on every side.
        const double e = got / 2 * s;
        const QRectF want = g.ToRect(r.x, r.y, r.w, r.h).adjusted(-e, -e, e, e);
        EXPECT_NEAR(rec[0].rect.left(), want.left(), 1e-3);
        EXPECT_NEAR(rec[0].rect.bottom(), want.bottom(), 1e-3);
        EXPECT_EQ(c.Font.Family, DefFontName);
    }
    // A long text too wide for the range shrinks by W / tw (glyph advances are
    // hinted per size, so the width lands near W, not on it).
    Canvas c;
    const QString wide = QStringLiteral("一二三四五六七八九十一二三四五");
    const float got = g.DrawText(c, 0, 0, 4, 1, wide, -1, TTextAlign::Leading);
    c.Font.Size = 30 * s;
    EXPECT_NEAR(got, 30 * s * 160 / c.TextWidth(wide), 1e-3);
    c.Font.Size = got;
    EXPECT_NEAR(c.TextWidth(wide), 160, 160 * 0.08);
    // Leading alignment keeps the range; empty text draws nothing.
    std::vector<TCanvasRecord> rec;
    c.Recorder = &rec;
    g.DrawText(c, 1, 1, 2, 1, QStringLiteral("xy"), 1, TTextAlign::Leading);
    EXPECT_EQ(rec.back().rect, g.ToRect(1, 1, 2, 1));
    rec.clear();
    EXPECT_EQ(g.DrawText(c, 0, 0, 1, 1, QString(), 1), 0.f);
    g.DrawTextV(c, 0, 0, 1, 1, QString(), 1);
    g.DrawTextHtml(c, 0, 0, 1, 1, QString(), 1, TTextAlign::Center, TTextAlign::Center);
    EXPECT_TRUE(rec.empty());
}

TEST(TextGrid, BlocksVerticalTextAndTrigrams)
{
    const TTextGrid g = TTextGrid::Create(QRectF(0, 0, 400, 300), 10, 10);
    Canvas c;
    std::vector<TCanvasRecord> rec;
    c.Recorder = &rec;
    // One character: a square block shrunk by s = 30 x 0.1 on each side.
    g.DrawBlockText(c, 0, 0, 2, 1, QStringLiteral("吉"), 1, 0xFFFF0000, 0xFFFFFFFF, 0.1f);
    ASSERT_EQ(rec.size(), 2u);
    EXPECT_EQ(rec[0].kind, TCanvasRecord::FillRect);
    EXPECT_NEAR(rec[0].rect.left(), 28, 1e-4);
    EXPECT_NEAR(rec[0].rect.top(), 3, 1e-4);
    EXPECT_NEAR(rec[0].rect.width(), 24, 1e-4);
    EXPECT_NEAR(rec[0].rect.height(), 24, 1e-4);
    EXPECT_EQ(rec[0].color, 0xFFFF0000u);
    EXPECT_EQ(rec[1].color, 0xFFFFFFFFu);
    rec.clear();
    g.DrawBlockText(c, 0, 0, 2, 1, QStringLiteral("吉凶"), 1, 0xFFFF0000, 0xFFFFFFFF, 0.1f);
    EXPECT_EQ(rec[0].rect, g.ToRect(0, 0, 2, 1));

    // Vertical text in a tall narrow rectangle: cells of the width, from the top with Leading.
    rec.clear();
    ShowTextV(c, QRectF(0, 0, 20, 200), QStringLiteral("甲乙"), 1, TTextAlign::Leading);
    auto t = texts(rec);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].rect, QRectF(-10, -10, 40, 40));
    EXPECT_EQ(t[1].rect, QRectF(-10, 10, 40, 40));
    EXPECT_NEAR(t[0].fontSize, 20 * GlobelMpFontScale, 1e-4);
    rec.clear();
    ShowTextV(c, QRectF(0, 0, 20, 200), QStringLiteral("甲乙"), 1, TTextAlign::Center);
    EXPECT_EQ(texts(rec)[0].rect.top(), 80 - 10);
    // A surrogate pair counts as one character; the wide case divides the height.
    rec.clear();
    ShowTextV(c, QRectF(0, 0, 100, 90), QString::fromUtf16(u"𠀀甲乙"), 1, TTextAlign::Center);
    t = texts(rec);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].text, QString::fromUtf16(u"𠀀"));
    EXPECT_DOUBLE_EQ(t[0].rect.width(), 60);

    // Trigrams: 乾 (1) three full bars, 坤 (0) six half bars, 離 (3) four.
    const std::pair<int, size_t> bars[] = {{1, 3}, {0, 6}, {3, 4}, {8, 0}};
    for (auto [divin, n] : bars) {
        rec.clear();
        ShowDivin8Symbol(c, QRectF(0, 0, 70, 50), divin);
        EXPECT_EQ(rec.size(), n) << divin;
    }
    rec.clear();
    ShowDivin8Symbol(c, QRectF(0, 0, 70, 50), 3); // solid, broken, solid
    EXPECT_EQ(rec[0].rect, QRectF(0, 0, 70, 10));
    EXPECT_EQ(rec[1].rect, QRectF(0, 20, 30, 10));
    EXPECT_EQ(rec[2].rect, QRectF(40, 20, 30, 10));
    EXPECT_EQ(rec[3].rect, QRectF(0, 40, 70, 10));

    TVadStroke st;
    st.Thickness = 2;
    EXPECT_EQ(ThicknessBackup(st, 3), 2.0);
    EXPECT_EQ(st.Thickness, 6.0);
}

TEST(TextGrid, HtmlGoesToTheRichRendererOnlyWithATag)
{
    const TTextGrid g = TTextGrid::Create(QRectF(0, 0, 400, 100), 4, 1);
    Canvas c;
    c.Font.Size = 20;
    std::vector<TCanvasRecord> rec;
    c.Recorder = &rec;
    g.DrawTextHtml(c, 0, 0, 4, 1, QStringLiteral("a<b"), 1, TTextAlign::Center, TTextAlign::Center);
    // The rich renderer draws at the canvas size times the scale, never fitted to the cells.
    ASSERT_FALSE(rec.empty());
    EXPECT_EQ(rec[0].fontSize, 20);
    rec.clear();
    g.DrawTextHtml(c, 0, 0, 4, 1, QStringLiteral("plain"), 1, TTextAlign::Center, TTextAlign::Center);
    ASSERT_EQ(rec.size(), 1u);
    EXPECT_NEAR(rec[0].fontSize, 100 * GlobelMpFontScale, 1e-3);
}

TEST(RichText, RunsShareOneBaseline)
{
    Canvas c;
    c.Font.Size = 10;
    c.Fill.Color = 0xFF000000;
    std::vector<TCanvasRecord> rec;
    c.Recorder = &rec;
    const QRectF box(0, 0, 600, 100);
    ShowTextHtml(c, box, QStringLiteral("ab<B>cd</B><FONT SIZE=20 COLOR=#FF0000>ef</FONT>gh"), TTextAlign::Leading,
                 TTextAlign::Center, 2, 1);
    ASSERT_EQ(rec.size(), 4u);
    EXPECT_EQ(rec[0].fontSize, 20);  // base 10 x 2
    EXPECT_EQ(rec[2].fontSize, 40);  // SIZE 20 x 2
    EXPECT_EQ(rec[2].color, 0xFFFF0000u);
    EXPECT_EQ(rec[3].fontSize, 20);  // back to the base after /FONT
    EXPECT_EQ(rec[3].color, 0xFF000000u);
    // Runs follow each other from the left edge.
    EXPECT_EQ(rec[0].rect.left(), 0);
    for (size_t i = 1; i < rec.size(); ++i)
        EXPECT_NEAR(rec[i].rect.left(), rec[i - 1].rect.right(), 1e-6);
    // One baseline: each run's top plus its own baseline lands on the same y.
    std::vector<double> baselines;
    TVadFont f;
    for (const auto &r : rec) {
        f.Size = r.fontSize;
        baselines.push_back(r.rect.top() + GetBaseline(f, r.rect.height(), 1));
    }
    for (double b : baselines)
        EXPECT_NEAR(b, baselines[0], 0.01);
    EXPECT_EQ(c.Font.Size, 10); // the size is restored
    EXPECT_TRUE(c.Font.Style.testFlag(TTextFontStyle::Bold) == false);

    // Fit (-1): the total width or height matches the box, whichever binds first.
    rec.clear();
    ShowTextHtml(c, QRectF(0, 0, 200, 1000), QStringLiteral("<B>abc</B>def"), TTextAlign::Leading,
                 TTextAlign::Leading, -1, 1);
    ASSERT_EQ(rec.size(), 2u);
    EXPECT_NEAR(rec[1].rect.right() - rec[0].rect.left(), 200, 200 * 0.03);
}

TEST(RichText, GetBaselineFromFontMetrics)
{
    TVadFont f;
    f.Size = 50;
    Canvas c;
    c.Font = f;
    const QFontMetricsF fm(c.qfont(), Canvas::MeasureDevice());
    EXPECT_NEAR(GetBaseline(f, 100, 1), 100 * fm.ascent() / (fm.ascent() + fm.descent()), 1e-3);
    f.Size = 0;
    EXPECT_EQ(GetBaseline(f, 100, 1), 0);
}

TEST(ColourText, ReadersAndWriters)
{
    struct { const char *in; TAlphaColor out; } rows[] = {
        {"#FF0000", 0xFFFF0000}, {"$0000FF", 0xFFFF0000}, {"255", 0xFFFF0000}, {"", 0xFF000000},
        {"#00FF00AA", 0xFF00FF00}, {"$GG", 0xFF000000}, {"12x", 0xFF000000}, {"#", 0xFF000000},
        {"Red", 0xFFFF0000}, {"claBlue", 0xFF0000FF}, {"white", 0xFFFFFFFF},
    };
    for (auto r : rows)
        EXPECT_EQ(AnyToAlpahColor(QString::fromLatin1(r.in)), r.out) << r.in;
    EXPECT_THROW(AnyToAlpahColor(QStringLiteral("NoSuchColour")), EVadConvertError);
    EXPECT_EQ(AnyToAlpahColorString(QStringLiteral("NoSuchColour")), QStringLiteral("Null"));
    EXPECT_EQ(AnyToAlpahColorString(QStringLiteral("#FF0000")), QStringLiteral("red"));
    EXPECT_EQ(AnyToAlpahColorString(QStringLiteral("#123456")), QStringLiteral("#FF123456"));
    EXPECT_EQ(ColorToAlphaColor(0x00332211), 0xFF112233u);
    // The writer and reader agree, "Null" for 0.
    for (TAlphaColor v : {0u, 0xFF000000u, 0x80123456u, 0xFFFFFFFFu, 0xFF00FFFFu}) {
        const QString s = AlphaColorToString(v);
        EXPECT_EQ(StringToAlphaColor(s), v) << s.toStdString();
    }
    EXPECT_EQ(AlphaColorToString(0), QStringLiteral("Null"));
}
