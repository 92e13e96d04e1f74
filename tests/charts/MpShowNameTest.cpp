#include "ChartsTestEnv.h"

#include "charts/MpName.h"
#include "charts/MpShow.h"
#include "charts/MpShowName.h"
#include "ui/Graphics.h"

#include <QtTest/QTest>

using namespace chartstest;

namespace {

class MpShowNameTest : public ChartsEnv {
protected:
    // A name of Sur surname and Given given-name characters.
    void Name(int Sur, int Given)
    {
        static const QString chars = QStringLiteral("王李小明大中");
        F().NameLayout.NameAll = Sur + Given;
        My().SurName = Sur;
        for (int i = 0; i < Sur + Given; ++i) {
            F().NameWord[i].tCT = chars.mid(i, 1);
            F().NameWord[i].Stroke = 4;
        }
    }
    // Rows (0-based) of the name column holding the placeholder.
    QList<int> PlaceholderRows(const Rec &R, const QRectF &Area, int Rows) const
    {
        QList<int> out;
        const TTextGrid g = TTextGrid::Create(Area, 1, Rows);
        for (const auto &t : R.texts())
            if (t.text == MpNameMiscStr[17])
                for (int y = 0; y < Rows; ++y)
                    if (g.ToRect(0, y, 1, 1).contains(t.rect.center()))
                        out << y;
        return out;
    }
};

} // namespace

TEST_F(MpShowNameTest, NameColumnRowsAndPlaceholders)
{
    struct Case { int sur, given, rows; QList<int> holders; };
    const Case cases[] = {
        {1, 2, 4, {0}},          // placeholder, surname, two given characters
        {1, 1, 4, {0, 3}},       // placeholders above and below
        {2, 2, 4, {}},           // a double surname needs none
        {2, 1, 4, {}},
        {0, 2, 4, {0, 3}},       // no surname: above and below
        {1, 3, 5, {0}},          // four characters with a single surname: one more row
        {2, 3, 5, {}},
    };
    const QRectF area(0, 0, 300, 800);
    for (const Case &c : cases) {
        Name(c.sur, c.given);
        EXPECT_EQ(NameWordRows(c.sur + c.given, c.sur), c.rows);
        Rec r;
        ShowNameWord(*soft, r.C, area, true);
        EXPECT_EQ(PlaceholderRows(r, area, c.rows), c.holders) << c.sur << '+' << c.given;
        // The surname in blue, the given name in black.
        const TCanvasRecord *first = r.find(QStringLiteral("王"));
        if (c.sur > 0) {
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(first->color, 0xFF0000FFu);
        }
    }
}

// Good-bad marks: none with an empty symbol string or an index past it.
TEST_F(MpShowNameTest, GoodBadMarks)
{
    TVadLayout &L = F().NameLayout.Layout[1];
    L.NumSrc = 16;
    L.Five = 2;
    struct Case { QString symbols; int goodBad; QString want; TAlphaColor color; };
    const Case cases[] = {
        {QStringLiteral("吉凶平"), 0, QStringLiteral("吉"), 0xFF0000FF},
        {QStringLiteral("吉凶平"), 1, QStringLiteral("凶"), 0xFFFF0000},
        {QStringLiteral("吉凶平"), 7, QString(), 0},
        {QString(), 0, QString(), 0},
    };
    for (const Case &c : cases) {
        FOp().GoodBadSymbol = c.symbols;
        L.GoodBad = c.goodBad;
        Rec r;
        ShowNameLayout1(*soft, r.C, QRectF(0, 0, 200, 100), TNameLayoutType::Name, 1, true);
        int marks = 0;
        for (const auto &t : r.texts())
            if (t.text.size() == 1 && QStringLiteral("吉凶平").contains(t.text)) {
                ++marks;
                EXPECT_EQ(t.text, c.want);
                EXPECT_EQ(t.color, c.color);
            }
        EXPECT_EQ(marks, c.want.isEmpty() ? 0 : 1) << c.goodBad;
        EXPECT_NE(r.find(QStringLiteral("16")), nullptr);
    }
    // A grid without strokes draws only its border.
    L.NumSrc = 0;
    Rec r;
    ShowNameLayout1(*soft, r.C, QRectF(0, 0, 200, 100), TNameLayoutType::Name, 1, true);
    EXPECT_TRUE(r.texts().empty());
    EXPECT_EQ(r.kindCount(TCanvasRecord::DrawRect), 1);
}

// The company view without a company name: header and frame only.
TEST_F(MpShowNameTest, CompanyViewWithoutDataDrawsHeaderAndFrame)
{
    F().CompLayout.CompAll = 0;
    TVadMpName chart(nullptr, soft.get());
    chart.NameMpType = TNameMpType::Comp;
    chart.resize(640, 880);
    Rec all;
    chart.PaintCanvas(&chart, all.C, QRectF(0, 0, 640, 880));
    Rec header;
    const TTextGrid g = TTextGrid::Create(QRectF(0, 0, 640, 880), 16, 22, 0.5f * RetinaScale);
    MpShowDateBir(*soft, false, header.C, g.ToRect(0, 0, 16, 3), false);
    EXPECT_EQ(all.textList(), header.textList());
    EXPECT_EQ(all.kindCount(TCanvasRecord::DrawRect), header.kindCount(TCanvasRecord::DrawRect) + 1);
}

// A record without a name: header, pillars, strength and year cell only.
TEST_F(MpShowNameTest, NameViewWithoutName)
{
    F().NameLayout.NameAll = 0;
    TVadMpName chart(nullptr, soft.get());
    chart.resize(640, 880);
    Rec r;
    chart.PaintCanvas(&chart, r.C, QRectF(0, 0, 640, 880));
    EXPECT_EQ(r.find(NameLayoutStr[0]), nullptr);
    EXPECT_EQ(r.find(MpNameMiscStr[17]), nullptr);
    EXPECT_NE(r.find(MpBgMiscStr[51]), nullptr);
}

// Every tap advances the view and reports the tapped part first.
TEST_F(MpShowNameTest, TapCycleOfTheViews)
{
    TVadMpName chart(nullptr, soft.get());
    QList<int> tags;
    QObject::connect(&chart, &TVadTouchPaint::OnSelClick, [&](QObject *) { tags << chart.SelTag; });
    chart.resize(400, 550);
    chart.show();
    chart.ShowUpdate();
    const TNameMpType order[] = {TNameMpType::TenStar, TNameMpType::Bir12, TNameMpType::Comp, TNameMpType::Name};
    for (const TNameMpType want : order) {
        QTest::mouseClick(&chart, Qt::LeftButton, Qt::NoModifier, chart.SelRect[1].center().toPoint());
        EXPECT_EQ(chart.NameMpType, want);
    }
    QTest::mouseClick(&chart, Qt::LeftButton, Qt::NoModifier, chart.SelRect[0].center().toPoint());
    EXPECT_EQ(chart.NameMpType, TNameMpType::TenStar);
    EXPECT_EQ(tags, (QList<int>{1, 1, 1, 1, 0}));
    EXPECT_EQ(chart.SelTag, -1);
}
