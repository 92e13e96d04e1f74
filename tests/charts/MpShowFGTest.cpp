#include "ChartsTestEnv.h"

#include "charts/MpShow.h"
#include "charts/MpShowFG.h"
#include "rules/FateFunc.h"
#include "engines/divin/FateBgDivin.h"

using namespace chartstest;

namespace {

class MpShowFGTest : public ChartsEnv {
protected:
    // Centre x of the first text S, -1 when absent.
    static double xOf(const Rec &r, const QString &S)
    {
        const TCanvasRecord *t = r.find(S);
        return t ? t->rect.center().x() : -1;
    }
    static double yOf(const Rec &r, const QString &S)
    {
        const TCanvasRecord *t = r.find(S);
        return t ? t->rect.center().y() : -1;
    }
    static int silverTexts(const Rec &r)
    {
        int n = 0;
        for (const auto &t : r.texts())
            n += t.color == MpColor::Silver;
        return n;
    }
};

const QRectF Block(0, 0, 800, 1000);

} // namespace

// The hand-checked chart 甲子 丙寅 己巳 庚午: stems, branches, the day-master
// label, the ten gods against 己 and the hidden stems, year at the right.
TEST_F(MpShowFGTest, PillarBlockOfTheCheckedChart)
{
    Rec r;
    MpShowBgFG4(*soft, r.C, Block);
    // Vertical texts come a character at a time, in order.
    const QString t = r.textList().join(QString());
    for (const char *s : {"甲", "丙", "己", "庚", "子", "寅", "巳", "午", "命主"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << " in " << t.toStdString();
    // Ten gods of the stems against the day master 己.
    const int dm = 6;
    EXPECT_EQ(AccTenStar(dm, 1), 8);
    EXPECT_TRUE(t.contains(FOp().TenStarShowStr[8])) << t.toStdString();
    EXPECT_TRUE(t.contains(FOp().TenStarShowStr[AccTenStar(dm, 3)]));
    EXPECT_TRUE(t.contains(FOp().TenStarShowStr[AccTenStar(dm, 7)]));
    // Hidden stems: 癸 in 子, 甲 丙 戊 in 寅, 丙 庚 戊 in 巳, 丁 己 in 午.
    EXPECT_EQ(r.count(QStringLiteral("丙")), 3);
    EXPECT_EQ(r.count(QStringLiteral("戊")), 2);
    EXPECT_EQ(r.count(QStringLiteral("癸")), 1);
    EXPECT_EQ(r.count(QStringLiteral("丁")), 1);
    // Year at the right by default.
    EXPECT_GT(xOf(r, QStringLiteral("甲")), xOf(r, QStringLiteral("庚")));
    EXPECT_GT(xOf(r, QStringLiteral("子")), xOf(r, QStringLiteral("午")));
    Op().ShowFGOrder = 1;
    Rec l;
    MpShowBgFG4(*soft, l.C, Block);
    EXPECT_LT(xOf(l, QStringLiteral("甲")), xOf(l, QStringLiteral("庚")));
}

TEST_F(MpShowFGTest, StackedRowsKeepTheYearOnTop)
{
    for (int order : {0, 1}) {
        Op().ShowFGOrder = order;
        Rec r;
        MpShowBgFG4V(*soft, r.C, QRectF(0, 0, 1400, 1200));
        EXPECT_LT(yOf(r, QStringLiteral("甲")), yOf(r, QStringLiteral("庚"))) << order;
        EXPECT_LT(yOf(r, QStringLiteral("子")), yOf(r, QStringLiteral("午"))) << order;
    }
}

// A chosen reference stem: 太極 on the day pillar and every stem equal to the
// day master (here 己, also hidden in 午) in a grey block with white text.
TEST_F(MpShowFGTest, ReferenceStemDrawsGreyBlocks)
{
    F().BgTG = 6;
    Rec r;
    MpShowBgFG4(*soft, r.C, Block);
    EXPECT_EQ(r.find(QStringLiteral("命主")), nullptr);
    EXPECT_NE(r.find(MpBgMiscStr[60].left(1)), nullptr);
    int greyBlocks = 0;
    for (const auto &x : r.R)
        greyBlocks += x.kind == TCanvasRecord::FillRect && x.color == MpColor::Grey;
    EXPECT_EQ(greyBlocks, 3); // 太極, the day stem, 己 hidden in 午
    for (const auto &x : r.texts())
        if (x.text == QStringLiteral("己"))
            EXPECT_EQ(x.color, MpColor::White);
    // Another reference stem moves the blocks: 甲 is the year stem and hidden in 寅.
    F().BgTG = 1;
    Rec r2;
    MpShowBgFG4(*soft, r2.C, Block);
    for (const auto &x : r2.texts())
        if (x.text == QStringLiteral("甲"))
            EXPECT_EQ(x.color, MpColor::White);
}

// Right annotation 0 hides both annotations; each other value shows its texts.
TEST_F(MpShowFGTest, AnnotationsByType)
{
    const TVadDate &D = *My().FateDate;
    const QRectF cell(0, 0, 300, 800);
    for (int left : {0, 1}) {
        Op().LastFGLeftShowType = left;
        Op().LastFGRightShowType = 0;
        Rec r;
        MpShowFG1(*soft, r.C, cell, D, 0, false, false);
        EXPECT_EQ(silverTexts(r), 0) << left;
    }
    struct Case { int left, right; QStringList want; };
    const TPillar &Y = D.P4[0];
    const Case cases[] = {
        {0, 1, {FiveStr[Y.GetFive()], FiveStr[Y.GetFiveTG()], FiveStr[Y.GetFiveDG()]}},
        {1, 2, {QString::number(Y.GetSKFive()), BigNumCStr[Y.GetSKYun()]}},
        {0, 3, {QString::number(Y.GetTGts()), QString::number(Y.GetDGts())}},
    };
    for (const Case &c : cases) {
        Op().LastFGLeftShowType = c.left;
        Op().LastFGRightShowType = c.right;
        Rec r;
        MpShowFG1(*soft, r.C, cell, D, 0, false, false);
        QStringList silver;
        for (const auto &t : r.texts())
            if (t.color == MpColor::Silver)
                silver << t.text;
        for (const QString &w : c.want)
            EXPECT_TRUE(silver.contains(w)) << c.right << " " << w.toStdString() << " in " << silver.join(u' ').toStdString();
    }
    // Na Yin name vertically: one record per character.
    Op().LastFGLeftShowType = 1;
    Op().LastFGRightShowType = 1;
    Rec v;
    MpShowFG1(*soft, v.C, cell, D, 0, false, false);
    EXPECT_NE(v.find(FiveSoundStr[Y.GetFive60()].left(1)), nullptr);
    // Life stages: of the day master, and the pillar's own with 自.
    Op().LastFGRightShowType = 5;
    Rec s;
    MpShowFG1(*soft, s.C, cell, D, 0, false, false);
    EXPECT_NE(s.find(MpBgMiscStr[10]), nullptr);
}

// The strength class only on the day pillar, only with right type 1 and school 3.
TEST_F(MpShowFGTest, StrengthClassOnlyOnTheDayPillar)
{
    const TVadDate &D = *My().FateDate;
    const QRectF cell(0, 0, 300, 800);
    F().LDRLayout = 2;
    F().LDRNum = 37;
    struct Case { int right, school; bool mas; bool shown; };
    const Case cases[] = {{1, 3, true, true}, {1, 3, false, false}, {2, 3, true, false}, {1, 1, true, false}};
    for (const Case &c : cases) {
        Op().LastFGRightShowType = c.right;
        FOp().BgLayoutWonSUSMode = quint8(c.school);
        Rec r;
        MpShowFG1(*soft, r.C, cell, D, 2, c.mas, false);
        const QString num = QStringLiteral("3");
        const TCanvasRecord *n = nullptr;
        for (const auto &x : r.R)
            if (x.kind == TCanvasRecord::Text && x.text == num && x.color == MpColor::Red)
                n = &x;
        EXPECT_EQ(n != nullptr, c.shown) << c.right << c.school << c.mas;
    }
}

// Values outside the arrays they index draw empty text and never read outside.
TEST_F(MpShowFGTest, OutOfRangeValuesDrawNothing)
{
    const TVadDate &D = *My().FateDate;
    Rec none;
    MpShowFG1(*soft, none.C, QRectF(0, 0, 300, 800), D, 9, true, false); // pillar past the six
    MpShowFG1V(*soft, none.C, QRectF(0, 0, 1400, 300), D, -1, true, 2);
    EXPECT_TRUE(none.R.empty());

    F().LDRLayout = 99;
    FOp().BgLayoutWonSUSMode = 3;
    FOp().ShowFGFontMode = 1;
    F().SUS = {9, 9, 9, 9, 9};
    QStringList allowed;
    for (int i = 0; i < 12; ++i)
        allowed << StemStr[i] << BranStr[i];
    for (int i = 0; i < 5; ++i)
        allowed << FiveStr[i];
    for (int right : {-3, 6, 99}) {
        Op().LastFGRightShowType = right;
        Op().LastTGStarShowType = right;
        Rec r;
        // A day master outside the stems: no ten god can be named.
        MpShowFG1Hi(*soft, r.C, QRectF(0, 0, 300, 600), 55, TPillar(1), 0, 0, false, -1, -1, {}, {}, {}, {},
                    0xFF000000);
        MpShowFG1HiH1(*soft, r.C, QRectF(0, 0, 600, 100), 55, TPillar(1), 0, 0, false, -1, -1, {}, {}, {}, {}, 0);
        ASSERT_FALSE(r.texts().empty());
        for (const auto &t : r.texts())
            EXPECT_TRUE(allowed.contains(t.text)) << right << " " << t.text.toStdString();
    }
}

TEST_F(MpShowFGTest, AgeCellShowsTwoDigitsFrom100)
{
    struct Case { int age; QString text; };
    const Case cases[] = {{5, QStringLiteral("5")}, {99, QStringLiteral("99")}, {100, QStringLiteral("00")},
                          {105, QStringLiteral("05")}, {118, QStringLiteral("18")}};
    for (const Case &c : cases) {
        Rec r;
        MpShowFG1Age(*soft, r.C, QRectF(0, 0, 60, 180), c.age, 1, 1, 0xFF800080);
        ASSERT_FALSE(r.texts().empty());
        EXPECT_EQ(r.texts()[0].text, c.text) << c.age;
        EXPECT_EQ(r.texts()[0].color, 0xFF800080u);
    }
}

TEST_F(MpShowFGTest, DayLabelByMasMode)
{
    struct Case { int mode; QString label; };
    const Case cases[] = {{1, QStringLiteral("命主")}, {2, QStringLiteral("日主")}, {-1, QStringLiteral("日主")}};
    for (const Case &c : cases) {
        Rec r;
        MpShowFG1Hi(*soft, r.C, QRectF(0, 0, 300, 500), 6, TPillar(6, 6), c.mode, 0, false, -1, -1, {}, {},
                    TTextFontStyle::Bold, {}, 0xFFFF0000);
        // Vertical labels are drawn a character at a time.
        EXPECT_NE(r.find(c.label.left(1)), nullptr) << c.mode;
        EXPECT_NE(r.find(c.label.mid(1, 1)), nullptr) << c.mode;
    }
}

// Header rows of the tall pillar: each present row adds a grid row on top.
TEST_F(MpShowFGTest, HeaderRowsStackAboveThePillar)
{
    Rec r;
    MpShowFG1Hi(*soft, r.C, QRectF(0, 0, 300, 1000), 6, TPillar(1), 0, 2, false, 25, -1, {}, {}, {}, {},
                0xFFFF0000);
    const TCanvasRecord *head = r.find(MpBgMiscStr[29]);
    const TCanvasRecord *age = r.find(QStringLiteral("25"));
    const TCanvasRecord *stem = r.find(QStringLiteral("甲"));
    ASSERT_TRUE(head && age && stem);
    EXPECT_LT(head->rect.center().y(), age->rect.center().y());
    EXPECT_LT(age->rect.center().y(), stem->rect.center().y());
    EXPECT_EQ(age->color, MpColor::Brown);
    Rec y;
    MpShowFG1Hi(*soft, y.C, QRectF(0, 0, 300, 1000), 6, TPillar(1), 0, 0, true, 36, 2019, QStringLiteral("1立春"),
                QStringLiteral("2/4"), {}, {}, 0xFFFF6347);
    EXPECT_EQ(y.find(QStringLiteral("2019"))->color, 0xFFFF6347u);
    EXPECT_EQ(y.find(QStringLiteral("36") + AgeStr[1])->color, MpColor::Purple);
    EXPECT_EQ(y.find(QStringLiteral("1立春"))->color, MpColor::Green);
    EXPECT_EQ(y.find(QStringLiteral("2/4"))->color, MpColor::Blue);
    EXPECT_NE(y.find(MpBgMiscStr[51]), nullptr);
}

// Without a birth hour every builder shows 吉 over 時 in the hour column.
TEST_F(MpShowFGTest, UnknownHourPlaceholderInEveryBuilder)
{
    My().HourGood = true;
    Birth(At(1984, 2, 5, 12, 0));
    using Painter = void (*)(TDidIriz &, Canvas &, const QRectF &);
    const Painter painters[] = {MpShowBgFG4, MpShowBgFG4V, MpShowBgFG4Hi};
    for (Painter p : painters) {
        Rec r;
        p(*soft, r.C, QRectF(0, 0, 1400, 1200));
        EXPECT_NE(r.find(GoodBadStr[0]), nullptr);
        EXPECT_NE(r.find(DateLabelStr[3]), nullptr);
        EXPECT_EQ(r.find(QStringLiteral("午")), nullptr); // the hour branch is nowhere else
    }
    Rec s;
    MpShowBgFG4s(*soft, s.C, QRectF(0, 0, 400, 300), My().FateDate->P4, QStringLiteral("八字"), 0xFF000000, true,
                 true, true, 0xFFFFFFFF);
    EXPECT_NE(s.find(GoodBadStr[0]), nullptr);
    EXPECT_EQ(s.find(QStringLiteral("庚")), nullptr);
}

TEST_F(MpShowFGTest, CompactTable)
{
    Rec r;
    MpShowBgFG4s(*soft, r.C, QRectF(0, 0, 500, 400), My().FateDate->P4, QStringLiteral("八字"), 0xFF000000, true,
                 true, true, 0xFFFFFFFF);
    EXPECT_EQ(r.find(QStringLiteral("八字"))->color, MpColor::Black);
    EXPECT_EQ(r.find(Bir12Str[1])->color, MpColor::Green);           // 鼠 for the year
    EXPECT_EQ(r.find(QStringLiteral("己"))->color, MpColor::Red);     // day stem
    EXPECT_EQ(r.find(QStringLiteral("甲"))->color, MpColor::DarkBlue);
    EXPECT_NE(r.find(MpBgMiscStr[9]), nullptr);
    EXPECT_EQ(r.find(QStringLiteral("年")), nullptr); // the zodiac replaces the year label
}

TEST_F(MpShowFGTest, HexagramRecordPillars)
{
    TVadDate &D = *soft->VadBgDivin->MyBgDivin->BgDivinDate;
    D.SetInputDateTime(At(1984, 2, 5, 12, 0));
    for (int five : {0, 1}) {
        soft->VadBgDivin->VadBgDivinOp->ShowPillar5 = quint8(five);
        Rec r;
        MpShowBgDivnFG(*soft, r.C, QRectF(0, 0, 600, 600));
        EXPECT_EQ(r.count(DateLabelStr[4]), five ? 2 : 1);
        EXPECT_NE(r.find(QStringLiteral("日")), nullptr);
    }
    Rec v;
    MpShowBgDivnFGV(*soft, v.C, QRectF(0, 0, 1300, 500));
    EXPECT_LT(yOf(v, QStringLiteral("甲")), yOf(v, QStringLiteral("庚")));
}
