#include "ChartsTestEnv.h"

#include "charts/MpShow.h"
#include "charts/MpShowGv.h"
#include "rules/FateFunc.h"
#include "ui/Graphics.h"

using namespace chartstest;

namespace {

class MpShowGvTest : public ChartsEnv {
protected:
    void SetUp() override
    {
        ChartsEnv::SetUp();
        for (auto *a : {&c4, &sect, &flow})
            a->fill(false);
        c4[0] = sect[0] = flow[0] = true;
    }
    // Fills palace g into a roomy box (everything fits) and returns it.
    TTextBox Palace(int g, bool Full = true, QRectF R = QRectF(0, 0, 600, 600), bool Flow = false,
                    TGvMpType T = TGvMpType::Main)
    {
        Rec r;
        TTextBox box;
        MpShowGvGon(*soft, r.C, g, R, box, c4, sect, flow, Full, T, 0.5f, Flow);
        return box;
    }
    static std::vector<TTextBase> Glyphs(const TTextBox &B, int Tag)
    {
        std::vector<TTextBase> out;
        for (const auto &area : B.TextAry)
            for (const auto &line : area)
                for (const TTextBase &g : line)
                    if (g.Tag == Tag)
                        out.push_back(g);
        return out;
    }
    static bool AnyTagIn(const TTextBox &B, int From, int To)
    {
        for (const auto &area : B.TextAry)
            for (const auto &line : area)
                for (const TTextBase &g : line)
                    if (g.Tag >= From && g.Tag <= To)
                        return true;
        return false;
    }
    int PalaceOfStar(int p) const { return soft->VadFate->Star[p].Pos; }

    TGvLevelSwitch c4{}, sect{}, flow{};
};

} // namespace

// Every item group can be found again by its tag and carries its own text.
TEST_F(MpShowGvTest, FindTagOfEveryRange)
{
    TVadFateOp &O = FOp();
    O.ShowSmall = 1;
    O.ShowBig = 1;
    O.ShowBigYear = 1;
    O.ShowGonFix = 1;
    O.ShowFiveSound60 = 1;
    O.ShowFiveSound5 = 1;
    c4[int(TGvMpType::Year)] = true;
    const int g = F().Main[0];
    const TTextBox b = Palace(g);
    const int M = F().FlowBig[g];
    struct Case { int tag; QString first; };
    const Case cases[] = {
        {g, GonFixStr[g]},
        {F().FlowSmall[g] + 100, QString::number(F().FlowSmall[g])},
        {M + 300, QStringLiteral("%1~%2").arg(M).arg(M + 9)},
        {g + 500, BranStr[g]},
        {g + 1000, StemStr[F().Stem[0][g]]},
        {g + 2000, GonStr[1]},
        {4 * 100 + g + 2000, Flow1Str[4] + Gon1Str[F().Gon[4][g]]},
        {g + 520, FiveSoundStr[AccFiveSound60(TDto60(F().Stem[0][g], g))]},
    };
    for (const Case &c : cases) {
        const TTextBase t = b.FindTag(c.tag);
        EXPECT_EQ(t.Tag, c.tag);
        // Glyph order inside an area follows its layout, so only membership is checked.
        EXPECT_TRUE(c.first.contains(t.Text)) << c.tag;
    }
    EXPECT_NE(b.FindTag(M + 400).Tag, 0);
    EXPECT_NE(b.FindTag(g + 540).Tag, 0);
    // A star of the palace with its name first.
    for (int p = 0; p < 96; ++p)
        if (PalaceOfStar(p) == g && O.IsShowStar[p] && (p >= 14 || My().MyGvMasStarSrcShow)) {
            const TTextBase t = b.FindTag(p + 600);
            ASSERT_EQ(t.Tag, p + 600) << p;
            EXPECT_TRUE(O.ShowStarStr[p].contains(t.Text));
            break;
        }
    // A tag of nothing finds nothing.
    EXPECT_EQ(b.FindTag(99999).Tag, 0);
}

// The decade years are the chart's own: in the first year of a label the
// chart is in that decade's first age. Births between the lunar new year and
// 立春 count from the lunar year (new year 1941-01-27, 2004-01-22, 1984-02-02).
TEST_F(MpShowGvTest, DecadeYearsAreTheYearsOfTheChart)
{
    struct Case {
        double birth;
        int sex;
        int lunarYear;
    };
    const Case cases[] = {
        {At(1941, 2, 3, 7, 53), 1, 1941},
        {At(2004, 1, 27, 21, 21), 0, 2004},
        {At(1984, 2, 5, 12, 0), 1, 1984},
    };
    FOp().ShowBig = 1;
    FOp().ShowBigYear = 1;
    auto label = [&](int g, int M) {
        std::string l;
        for (const TTextBase &t : Glyphs(Palace(g), M + 400))
            l += t.Text.toStdString();
        return l;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lunarYear);
        Birth(c.birth, c.sex);
        const std::array<int, 12> big = F().FlowBig;
        for (int g = 0; g < 12; ++g) {
            const int M = big[size_t(g)];
            if (M >= 100) // its tag would be that of a branch (500 on)
                continue;
            const int y = c.lunarYear + M - 1;
            EXPECT_EQ(label(g, M), QStringLiteral("%1~%2").arg(y).arg(y + 9).toStdString()) << M;
            // The chart stepped to the middle of that year counts the decade's first age.
            Birth(c.birth, c.sex, At(y, 6, 15));
            EXPECT_EQ(F().GvAge, M) << y;
            Birth(c.birth, c.sex);
        }
        if (c.lunarYear == 1941) {
            const int g = int(std::find(big.begin(), big.end(), 53) - big.begin());
            ASSERT_LT(g, 12);
            EXPECT_EQ(label(g, 53), "1993~2002");
        }
    }
}

// The body palace shows its name and 身 in green; others a two-character name.
TEST_F(MpShowGvTest, BodyPalaceShowsNameAndBodyMark)
{
    const int body = F().Gon[0][12];
    const TTextBox b = Palace(body);
    EXPECT_EQ(b.FindTag(body + 2000).Text, Gon1Str[F().Gon[0][body]]);
    const TTextBase mark = b.FindTag(2012);
    EXPECT_EQ(mark.Text, QStringLiteral("身"));
    EXPECT_EQ(mark.FontColor, 0xFF008000u);
    for (int g = 0; g < 12; ++g) {
        if (g == body)
            continue;
        const TTextBox o = Palace(g);
        const QString want = QString(GonStr[F().Gon[0][g]] + MpBgMiscStr[30]).left(2);
        const auto glyphs = Glyphs(o, g + 2000);
        QString got;
        for (const auto &x : glyphs)
            got += x.Text;
        EXPECT_EQ(got, want) << g;
        EXPECT_EQ(o.FindTag(2012).Tag, 0);
    }
}

// With two levels shown, a star transformed at one level only gets a blank
// badge framed in the other level's colour at 30 %, only with Change4Space.
TEST_F(MpShowGvTest, BlankBadgeKeepsTheColumnWithChange4Space)
{
    TVadFateOp &O = FOp();
    const int year = int(TGvMpType::Year);
    c4[year] = true;
    int star = -1, idx = -1;
    for (int i = 0; i < 4 && star < 0; ++i) {
        const int p = F().Change4[0][i];
        bool atYear = false;
        for (int j = 0; j < 4; ++j)
            atYear |= F().Change4[year][j] == p;
        if (p >= 0 && p <= 53 && !atYear && O.IsShowStar[p]) {
            star = p;
            idx = i;
        }
    }
    ASSERT_GE(star, 0);
    for (const bool space : {true, false}) {
        O.Change4Space = space;
        const TTextBox b = Palace(PalaceOfStar(star));
        const TTextBase badge = b.FindTag(idx + 800);
        EXPECT_EQ(badge.Text, QString(O.Change4Symbol.at(idx)));
        EXPECT_EQ(badge.BackgroundColor, O.C4Color[0]);
        const TTextBase blank = b.FindTag(year * 10 + 4 + 800);
        if (space) {
            EXPECT_EQ(blank.Text, SpaceStr);
            EXPECT_EQ(blank.BackgroundColor, 0u);
            EXPECT_EQ(blank.BorderColor, GvFadeColor(O.C4Color[year], 0.3f));
        } else {
            EXPECT_EQ(blank.Tag, 0);
        }
    }
}

// Moved main stars stand where the record puts them, on yellow at 30 %; with
// the main stars switched off none is drawn.
TEST_F(MpShowGvTest, MovedMainStarsOnYellow)
{
    const int to = (PalaceOfStar(0) + 3) % 12;
    My().MyGvMasStar = 1;
    F().GvMasStar[0].Pos = qint8(to);
    F().GvMasStar[0].Pro = -1;
    const TTextBase z = Palace(to).FindTag(600);
    ASSERT_EQ(z.Tag, 600);
    EXPECT_EQ(z.BackgroundColor, GvFadeColor(0xFFFFFF00, 0.3f));
    EXPECT_EQ(Palace(PalaceOfStar(0)).FindTag(600).Tag, 0);

    My().MyGvMasStarSrcShow = false;
    for (int g = 0; g < 12; ++g)
        EXPECT_FALSE(AnyTagIn(Palace(g), 600, 613)) << g;
}

// Symbols outside their strings: a brightness past ProSymbol shows a blank,
// a badge index past Change4Symbol a blank; star numbers past 95 are skipped.
TEST_F(MpShowGvTest, BadIndexesShowBlanksOrNothing)
{
    TVadFateOp &O = FOp();
    int p = -1;
    for (int i = 0; i < 14 && p < 0; ++i)
        if (F().Star[i].Pro > 0)
            p = i;
    ASSERT_GE(p, 0);
    O.ProSymbol = QStringLiteral("廟");
    const auto glyphs = Glyphs(Palace(PalaceOfStar(p)), p + 600);
    ASSERT_GE(glyphs.size(), 2u);
    EXPECT_EQ(glyphs.back().Text, SpaceStr);
    EXPECT_EQ(GvSymbolAt(QStringLiteral("祿權科忌"), 4), SpaceStr);
    EXPECT_EQ(GvSymbolAt(QStringLiteral("祿權科忌"), -1), SpaceStr);
    EXPECT_EQ(GvSymbolAt(QStringLiteral("祿權科忌"), 3), QStringLiteral("忌"));

    // Every entry of the order past 95: no star at all, and no crash.
    O.StarShowOrder.fill(200);
    for (int g = 0; g < 12; ++g)
        EXPECT_FALSE(AnyTagIn(Palace(g), 600, 695));
}

// The compact view of a palace taller than wide drops life stages, flow and
// cycle stars; a big limit from 100 shows its first age and "~".
TEST_F(MpShowGvTest, CompactTallPalace)
{
    flow.fill(true);
    c4.fill(true);
    const QRectF tall(0, 0, 300, 900);
    bool anyFull = false;
    for (int g = 0; g < 12; ++g) {
        anyFull |= AnyTagIn(Palace(g, true, tall), 10000, 12999) || AnyTagIn(Palace(g, true, tall), 660, 671);
        const TTextBox b = Palace(g, false, tall);
        EXPECT_FALSE(AnyTagIn(b, 10000, 12999)) << g;
        EXPECT_FALSE(AnyTagIn(b, 660, 671)) << g;
    }
    EXPECT_TRUE(anyFull);

    const int g = F().Main[0];
    F().FlowBig[g] = 102;
    auto text = [&](bool Full) {
        QString s;
        for (const auto &x : Glyphs(Palace(g, Full, tall), 402))
            s += x.Text;
        return s;
    };
    EXPECT_EQ(text(false), QStringLiteral("102~"));
    EXPECT_EQ(text(true), QStringLiteral("102~111"));
}

// Hint only draws no labels; the block draws the labels and the name.
TEST_F(MpShowGvTest, CentreBlockLabelsAndHintOnly)
{
    Rec full;
    MpShowGvMisc(*soft, false, full.C, QRectF(0, 0, 800, 400), TGvMpType::Main, 1);
    EXPECT_NE(full.find(MpBgMiscStr[1] + u':'), nullptr);
    EXPECT_NE(full.find(QStringLiteral("王小明")), nullptr);
    EXPECT_NE(full.find(FiveBoardStr[F().FiveBoard]), nullptr);
    Rec hidden;
    MpShowGvMisc(*soft, true, hidden.C, QRectF(0, 0, 800, 400), TGvMpType::Main, 1);
    EXPECT_EQ(hidden.find(QStringLiteral("王小明")), nullptr);
    Rec hint;
    MpShowGvMisc(*soft, false, hint.C, QRectF(0, 0, 800, 60), TGvMpType::Main, 2);
    EXPECT_EQ(hint.find(MpBgMiscStr[1] + u':'), nullptr);
    EXPECT_EQ(hint.find(QStringLiteral("王小明")), nullptr);
}

// The summary grid: labels and values, the masters in purple.
TEST_F(MpShowGvTest, SummaryGridMasters)
{
    for (const int flowOn : {0, 1}) {
        FOp().Show3In1Flow = quint8(flowOn);
        Rec r;
        MpShowGvMiscGrid(*soft, r.C, QRectF(0, 0, 300, 400));
        const QString body = FOp().ShowStarStr[F().BodyMas];
        const TCanvasRecord *t = r.find(body.left(1));
        ASSERT_NE(t, nullptr) << r.textList().join(u' ').toStdString();
        EXPECT_EQ(t->color, 0xFF800080u);
        EXPECT_EQ(r.find(MpBgMiscStr[51].left(1)) != nullptr, flowOn == 1);
    }
}

// The flow summary prints the flow year's age as the chart counts it: lunar
// 1941-01-08 (before 立春) is 4 in 甲申 1944, where the BaZi age rule says 5.
TEST_F(MpShowGvTest, SummaryGridAgeIsTheChartsOwn)
{
    Birth(At(1941, 2, 3, 7, 53), 1, At(1944, 6, 14));
    ASSERT_EQ(F().Age, 5);
    ASSERT_EQ(F().GvAge, 4);
    FOp().Show3In1Flow = 1;
    Rec r;
    MpShowGvMiscGrid(*soft, r.C, QRectF(0, 0, 300, 400));
    EXPECT_NE(r.find(QStringLiteral("申")), nullptr) << r.textList().join(u' ').toStdString(); // beside 甲申
    EXPECT_NE(r.find(QStringLiteral("4")), nullptr) << r.textList().join(u' ').toStdString();
    EXPECT_EQ(r.find(QStringLiteral("5")), nullptr) << r.textList().join(u' ').toStdString();
}
