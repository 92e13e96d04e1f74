#include "ChartsTestEnv.h"

#include "charts/GvFlowPanel.h"
#include "charts/MpGv.h"
#include "charts/MpShow.h"

#include <QtTest/QTest>
#include <QtWidgets/QWidget>

using namespace chartstest;

namespace {

// A stand-in panel that records what the chart asks of it.
class FakePanel : public QWidget, public TGvFlowPanel {
public:
    QWidget *Widget() override { return this; }
    void SetShowVH(TShowVH V) override { calls << QStringLiteral("vh%1").arg(int(V)); }
    void HideGonTG() override { calls << QStringLiteral("hide"); }
    void GonTGSB0Click(int Gon) override { calls << QStringLiteral("stem%1").arg(Gon); }
    void SetGonTGVisible(bool V) override
    {
        strip = V;
        calls << QStringLiteral("strip%1").arg(int(V));
    }
    bool GonTGVisible() const override { return strip; }
    QSize sizeHint() const override { return {200, 100}; }
    QStringList calls;
    bool strip = true;
};

class MpGvTest : public ChartsEnv {
protected:
    void TearDown() override
    {
        RegisterGvFlowPanel({});
        ChartsEnv::TearDown();
    }
    std::unique_ptr<TVadMpGv> Chart(int W, int H, bool Flow = false)
    {
        auto c = std::make_unique<TVadMpGv>(nullptr, soft.get());
        if (Flow) {
            c->GvMpFlow = true;
            c->SetFlowShow();
        }
        // The owner's handler: read the tap, redraw.
        QObject::connect(c.get(), &TVadTouchPaint::OnSelClick, [this, p = c.get()](QObject *) {
            taps << p->SelTag;
            p->ShowUpdate();
        });
        c->resize(W, H);
        c->show();
        c->ShowUpdate();
        return c;
    }
    static void Tap(TVadMpGv &C, const QRectF &R)
    {
        QTest::mouseClick(&C, Qt::LeftButton, Qt::NoModifier, R.center().toPoint());
    }
    QList<int> taps;
};

} // namespace

TEST_F(MpGvTest, FullViewByOptionAndScreen)
{
    struct Case { int op; double inch; bool full; };
    const Case cases[] = {{0, 10, false}, {1, 3, true}, {2, 6.9, false}, {2, 7, true}, {3, 8, true}};
    for (const Case &c : cases)
        EXPECT_EQ(TVadMpGv::ShowFullFor(c.op, c.inch), c.full) << c.op << ' ' << c.inch;
}

// Arrow ends lie on the side facing the centre and spread by half an arrow per arrow.
TEST_F(MpGvTest, BestRectSpreadsArrows)
{
    const QRectF R(100, 200, 40, 60); // centre (120, 230)
    struct Case { int g; bool start; int count; QPointF want; };
    const Case cases[] = {
        {1, true, 0, {120, 200}},  {1, true, 2, {130, 200}},   {10, false, 1, {100, 235}},
        {4, true, 1, {140, 235}},  {0, true, 1, {100, 195}},   {0, false, 1, {95, 200}},
        {3, false, 2, {150, 200}}, {6, true, 2, {140, 270}},   {9, false, 1, {95, 260}},
        {7, true, 0, {120, 260}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TVadMpGv::AccBestRect(c.g, R, c.start, c.count, 10), c.want) << c.g << ' ' << c.count;
}

// Mode 1: a palace is magnified, tapped again it returns; the centre body
// gives -12; the header changes nothing and is reported as 13.
TEST_F(MpGvTest, CenterGonUnderTaps)
{
    FOp().ShowGon12Mode = 1;
    auto c = Chart(600, 600);
    EXPECT_EQ(c->ShowVH, TShowVH::Vert); // a square counts as portrait
    EXPECT_EQ(c->CenterGon, 12);
    const QRectF palace5 = c->SelGonRect[5];
    Tap(*c, palace5);
    EXPECT_EQ(c->CenterGon, 5);
    Tap(*c, palace5);
    EXPECT_EQ(c->CenterGon, 12);
    Tap(*c, c->SelGonRect[12]);
    EXPECT_EQ(c->CenterGon, -12);
    ASSERT_FALSE(c->SelGonRect[13].isEmpty());
    Tap(*c, c->SelGonRect[13]);
    EXPECT_EQ(c->CenterGon, -12);
    FOp().ShowGon12Mode = 0;
    Tap(*c, c->SelGonRect[2]);
    EXPECT_EQ(c->CenterGon, -1);
    EXPECT_EQ(taps, (QList<int>{5, 5, 12, 13, 2}));
    EXPECT_EQ(c->SelTag, -1);
}

// A flow chart in mode 2 presses the palace's stem button on the panel and
// shows the panel; mode 1 hides the strip; a press hides the strip; a release
// over nothing in mode 2 is ignored.
TEST_F(MpGvTest, FlowPanelRecordsStemButtonAndHide)
{
    FakePanel *panel = nullptr;
    RegisterGvFlowPanel([&panel](TDidIriz &) {
        panel = new FakePanel;
        return panel;
    });
    FOp().ShowGon12Mode = 2;
    auto c = Chart(800, 700, true);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->parentWidget(), c.get());
    EXPECT_FALSE(panel->isVisible());

    Tap(*c, c->SelGonRect[3]);
    EXPECT_EQ(c->CenterGon, -999);
    EXPECT_TRUE(panel->calls.contains(QStringLiteral("strip0")));
    EXPECT_TRUE(panel->calls.contains(QStringLiteral("stem3")));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->calls.contains(QStringLiteral("vh0")));

    // Outside every tap rectangle (the outer frame) nothing changes.
    panel->calls.clear();
    QTest::mouseClick(c.get(), Qt::LeftButton, Qt::NoModifier, QPoint(0, 1)); // (0, 0) would mean the centre
    EXPECT_EQ(c->CenterGon, -999);
    EXPECT_FALSE(panel->calls.contains(QStringLiteral("stem0")));

    FOp().ShowGon12Mode = 1;
    Tap(*c, c->SelGonRect[7]);
    EXPECT_EQ(c->CenterGon, 7);
    EXPECT_TRUE(panel->calls.contains(QStringLiteral("hide")));
    EXPECT_FALSE(panel->isVisible()); // a magnified palace hides the panel

    // The panel's change event re-reads the flow switches and redraws.
    const int renders = c->RenderCount;
    FOp().GvMpTypeSrc = TGvMpType::Year;
    FOp().ShowFull = 1; // every item, the flow stars with them
    panel->OnChanged();
    EXPECT_EQ(c->GvMpType, TGvMpType::Year);
    EXPECT_GT(c->RenderCount, renders);
}

// Without a registered panel the flow control layout still draws its header.
TEST_F(MpGvTest, FlowControlLayoutWithoutPanel)
{
    auto c = std::make_unique<TVadMpGv>(nullptr, soft.get());
    EXPECT_EQ(c->GvFlowFrame, nullptr);
    c->GvMpFlow = true;
    c->SetFlowShow();
    c->Tag = 1;
    c->resize(700, 700);
    Rec r;
    c->PaintCanvas(c.get(), r.C, QRectF(0, 0, 700, 700));
    EXPECT_EQ(c->SelGonRect[12], c->SelGonRect12);
    EXPECT_NE(r.find(QString::number(F().FlowDate->Year())), nullptr);
}

// In the natal landscape view the pillar tables fill columns 10.33 to 14.66
// of 15, the header and information block end at column 10.
TEST_F(MpGvTest, NatalLandscapePillarTables)
{
    auto c = std::make_unique<TVadMpGv>(nullptr, soft.get());
    c->resize(1200, 800);
    Rec r;
    c->PaintCanvas(c.get(), r.C, QRectF(0, 0, 1200, 800));
    ASSERT_EQ(c->ShowVH, TShowVH::Horz);
    const TTextGrid g = TTextGrid::Create(c->ShowGonRect12, 15, 9);
    const QRectF tables = g.ToRect(10.33f, 0.33f, 4.33f, 8.33f);
    const double col10 = g.ToPoint(10, 0).x();
    const TCanvasRecord *noTerm = r.find(MpGvMiscStr[12]);
    const TCanvasRecord *term = r.find(MpGvMiscStr[11]);
    ASSERT_NE(noTerm, nullptr);
    ASSERT_NE(term, nullptr);
    EXPECT_EQ(noTerm->color, 0xFFFF0000u);
    EXPECT_EQ(term->color, 0xFF800080u);
    EXPECT_TRUE(tables.contains(noTerm->rect.center()));
    EXPECT_TRUE(tables.contains(term->rect.center()));
    EXPECT_LT(term->rect.center().y(), tables.bottom());
    EXPECT_GT(term->rect.center().y(), noTerm->rect.center().y());
    const TCanvasRecord *name = r.find(MpBgMiscStr[1] + u':');
    ASSERT_NE(name, nullptr);
    EXPECT_LT(name->rect.right(), col10 + 1);
    EXPECT_LE(c->SelGonRect[13].right(), TTextGrid::Create(c->SelGonRect12, 15, 9).ToPoint(10, 0).x() + 0.01);
}

// A record without birth hour shows only the message.
TEST_F(MpGvTest, NoBirthHourShowsOnlyTheMessage)
{
    My().HourGood = true;
    auto c = std::make_unique<TVadMpGv>(nullptr, soft.get());
    c->resize(600, 600);
    Rec r;
    c->PaintCanvas(c.get(), r.C, QRectF(0, 0, 600, 600));
    EXPECT_EQ(r.textList().join(QString()), Translate(QStringLiteral("GvHourGood")));
    EXPECT_EQ(r.kindCount(TCanvasRecord::Line), 0);
}

// Added stems: a red box around the palace stem and arrows to the red badges;
// the found items are not written into the engine.
TEST_F(MpGvTest, AddedStemBoxAndArrows)
{
    auto c = std::make_unique<TVadMpGv>(nullptr, soft.get());
    c->GvMpFlow = true;
    c->SetFlowShow();
    const int g = F().Main[0];
    TPillar pp(F().Stem[0][g], g);
    pp.SetTag(int(c->GvMpType) * 100 + g + 1000);
    F().SetAddGvC4(0, pp, true);
    c->resize(900, 900);
    Rec r;
    c->PaintCanvas(c.get(), r.C, QRectF(0, 0, 900, 900));
    int redBoxes = 0;
    for (const auto &x : r.R)
        if (x.kind == TCanvasRecord::DrawRect && x.color == 0xFFFF0000)
            ++redBoxes;
    EXPECT_GE(redBoxes, 1);
    int arrows = 0;
    for (const auto &x : r.R)
        if (x.kind == TCanvasRecord::FillPath &&
            std::find(C4LineColor.begin(), C4LineColor.end(), x.color) != C4LineColor.end())
            ++arrows; // one filled head per arrow
    int found = 0;
    for (int i = 0; i < 4; ++i)
        for (int p = 0; p < 12; ++p)
            if (c->GonTextBox[p].FindTag(int(c->GvMpType) * 10 + i + 700).Tag != 0) {
                ++found;
                break;
            }
    EXPECT_EQ(arrows, found);
    EXPECT_GT(found, 0);
    EXPECT_EQ(F().AddGvSrc[0].Tag, 0);
}

// Painting reads the engine and writes none of it: a search may be stepping the same
// engine on a worker. The added transformations come from the engine as it holds them.
TEST_F(MpGvTest, PaintingLeavesTheEngineAsItWas)
{
    auto c = std::make_unique<TVadMpGv>(nullptr, soft.get());
    c->GvMpFlow = true;
    c->SetFlowShow();
    const int g = F().Main[0];
    TPillar pp(F().Stem[0][g], g);
    pp.SetTag(int(c->GvMpType) * 100 + g + 1000);
    F().SetAddGvC4(0, pp, true);
    const auto c4 = F().AddC4;
    EXPECT_NE(c4[0], (std::array<int, 4>{})); // the setter computed them
    // Values the engine could not have computed: a paint that recomputes shows itself.
    F().AddC4[0] = {-1, -1, -1, -1};
    const auto before = F().AddC4;
    const auto src = F().AddGvSrc;
    const double flow = F().FlowDate->InputDateTime();
    const int age = F().Age;
    c->resize(900, 900);
    for (const QRectF &r : {QRectF(0, 0, 900, 900), QRectF(0, 0, 1200, 700)}) {
        Rec rec;
        c->PaintCanvas(c.get(), rec.C, r);
    }
    EXPECT_EQ(F().AddC4, before);
    EXPECT_EQ(F().AddGvSrc[0].Tag, src[0].Tag);
    EXPECT_EQ(F().FlowDate->InputDateTime(), flow);
    EXPECT_EQ(F().Age, age);
    // The option reaches the engine when it is set, and a full recompute keeps it.
    F().SetAddGvC4(0, pp, true);
    EXPECT_EQ(F().AddC4, c4);
    F().AddC4[0] = {-1, -1, -1, -1};
    F().AccFate();
    EXPECT_EQ(F().AddC4, c4);
}

// In a flow chart at the year level the crowded palaces (the life and body palace
// with its many stars and the year's flow stars) keep every text apart.
TEST_F(MpGvTest, CrowdedPalacesKeepTheirTextsApart)
{
    FOp().GvMpTypeSrc = TGvMpType::Year;
    for (int l = 0; l < GvMpTypeCount; ++l)
        FOp().FlowStarShowSrc[l] = l == int(TGvMpType::Year);
    // The last two put a year flow star under a star's brightness mark.
    const double births[] = {At(1984, 2, 5, 12), At(1990, 8, 17, 3), At(1975, 11, 2, 22), At(2001, 4, 30, 7),
                             At(1989, 6, 16, 15), At(1989, 6, 24, 15)};
    int crowded = 0;
    for (double b : births) {
        Birth(b);
        auto c = Chart(800, 800, true);
        ASSERT_EQ(c->GvMpType, TGvMpType::Year);
        Rec r;
        c->PaintCanvas(c.get(), r.C, QRectF(0, 0, 800, 800));
        for (int p = 0; p < 12; ++p) {
            // Glyphs of one line may be packed closer than their squares (ages,
            // years): only glyphs of different lines must not meet.
            struct Glyph {
                int line;
                QRectF r;
                QString text;
            };
            std::vector<Glyph> glyphs;
            int line = 0;
            const TTextBox &box = c->GonTextBox[p];
            for (int a = 1; a < TTextBox::PosCountAll; ++a)
                for (size_t L = 0; L < box.TextAry[a].size(); ++L) {
                    // A line packed tighter than its squares shows each glyph in its advance.
                    const double ws = std::min(0.0, double(box.TextLine[a][L].WordSpaces)) / 2;
                    const bool horz = box.PosShowVH[a] == TShowVH::Horz;
                    for (const TTextBase &g : box.TextAry[a][L])
                        if (!g.Text.trimmed().isEmpty())
                            glyphs.push_back({line,
                                              QRectF(QPointF(g.Rect.Left, g.Rect.Top), QPointF(g.Rect.Right, g.Rect.Bottom))
                                                  .adjusted(horz ? -ws : 0, horz ? 0 : -ws, horz ? ws : 0, horz ? 0 : ws),
                                              g.SrcText});
                    ++line;
                }
            crowded += glyphs.size() > 40 ? 1 : 0;
            for (size_t i = 0; i < glyphs.size(); ++i)
                for (size_t j = i + 1; j < glyphs.size(); ++j) {
                    if (glyphs[i].line == glyphs[j].line)
                        continue;
                    const QRectF x = glyphs[i].r.intersected(glyphs[j].r);
                    EXPECT_FALSE(x.width() > 0.5 && x.height() > 0.5)
                        << "palace " << p << ": " << glyphs[i].text.toStdString() << " / "
                        << glyphs[j].text.toStdString();
                }
        }
    }
    EXPECT_GT(crowded, 0); // the table holds crowded palaces
}
