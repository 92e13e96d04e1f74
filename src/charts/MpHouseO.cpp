// The round house chart's rings, one set per view, built from ring-definition
// texts "name,start angle,cell,...".
#include "charts/MpHouseO.h"

#include "calendar/Date.h"
#include "charts/MpShow.h"
#include "charts/MpShowHouse.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "engines/FateBase.h"
#include "rules/FateConsts.h"
#include "rules/FateFunc.h"
#include "engines/house/FateHouse.h"
#include "engines/house/HouseConsts.h"
#include "foundation/Consts.h"
#include "foundation/Func.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "foundation/VadMath.h"
#include "ui/Graphics.h"

#include <QtWidgets/QLabel>

#include <QtCore/QVariantAnimation>

namespace {

// Colours are alpha, red, green, blue, one byte each; FF in front means opaque, and a plain 0 is
// used below to hide a stroke.
constexpr TAlphaColor hoBlack = 0xFF000000;
constexpr TAlphaColor hoRed = 0xFFFF0000;
constexpr TAlphaColor hoBlue = 0xFF0000FF;
constexpr TAlphaColor hoGreen = 0xFF008000;
constexpr TAlphaColor hoDarkGreen = 0xFF006400;
constexpr TAlphaColor hoDarkBlue = 0xFF00008B;
constexpr TAlphaColor hoDarkOrange = 0xFFFF8C00;
constexpr TAlphaColor hoDarkRed = 0xFF8B0000;
constexpr TAlphaColor hoBrown = 0xFFA52A2A;
constexpr TAlphaColor hoPurple = 0xFF800080;
constexpr TAlphaColor hoChocolate = 0xFFD2691E;
constexpr TAlphaColor hoGray = 0xFF808080;
constexpr TAlphaColor hoSienna = 0xFFA0522D;
constexpr TAlphaColor hoRoyalBlue = 0xFF4169E1;
constexpr TAlphaColor hoMaroon = 0xFF800000;
constexpr TAlphaColor hoGrey = 0xFFC0C0C0;
constexpr TAlphaColor hoLightBlue = 0xFFADD8E6;

// Colours of the eight directions N, NE, E, SE, S, SW, W, NW.
constexpr std::array<TAlphaColor, 8> Pos8Colors{hoBlue, hoGray, hoGreen, hoGray, hoRed, hoGray, hoChocolate, hoGray};

// House trigram (Seat8Str order) of each sitting mountain for the small wandering stars.
constexpr std::array<int, 24> BJSmallSeatDivin{4, 0, 0, 6, 1, 4, 7, 2, 5, 0, 3, 6,
                                               1, 4, 6, 2, 5, 0, 2, 6, 3, 4, 7, 2};
// Period, mountain and facing star rings: plain and full view.
constexpr std::array<std::array<TShowPosition, 3>, 2> SKPos{
    {{TShowPosition::Top, TShowPosition::RightBottom, TShowPosition::LeftBottom},
     {TShowPosition::Top, TShowPosition::RightCenter, TShowPosition::LeftCenter}}};
// Rows and columns match SKPos: plain and full view, then period, mountain and facing star.
constexpr std::array<std::array<double, 3>, 2> SKFontSize{{{50, 50, 50}, {35, 30, 30}}};
constexpr std::array<std::array<double, 3>, 2> SKBorderSpace{{{12, 12, 12}, {5, 45, 45}}};
// The four flow star sets (0 year .. 3 hour) by ShowFGOrder, and where they stand.
constexpr std::array<std::array<int, 4>, 2> GBOrder{{{0, 1, 3, 2}, {3, 2, 0, 1}}};
// Column k belongs to column k of GBOrder. Both rows put year and month at the left top and day
// and hour at the right top, so the option changes the order in which the rings are added, not
// their corners.
constexpr std::array<std::array<TShowPosition, 4>, 2> GBPos{
    {{TShowPosition::LeftTop, TShowPosition::LeftTop, TShowPosition::RightTop, TShowPosition::RightTop},
     {TShowPosition::RightTop, TShowPosition::RightTop, TShowPosition::LeftTop, TShowPosition::LeftTop}}};

// Mountain indices 0 to 23 in this file follow this order. With 15 degrees a cell and a start of
// -22.5, 壬 covers -22.5 to -7.5 and 子 is centred on 0, which is north.
const QString Seat24Ring = QStringLiteral("壬,子,癸,丑,艮,寅,甲,卯,乙,辰,巽,巳,丙,午,丁,未,坤,申,庚,酉,辛,戌,乾,亥");

// Without a language object the text comes back unchanged.
QString adapt(const QString &S)
{
    return VadLang ? VadLang->ConvertC2C(S, false) : S;
}

// Rings take their colours as one comma-separated text, so each colour is turned into text first.
QString colourText(TAlphaColor C)
{
    return AlphaColorToString(C);
}

QStringList colours(int n, TAlphaColor C)
{
    return QStringList(n, colourText(C));
}

QStringList pos8Colours()
{
    QStringList l;
    for (TAlphaColor c : Pos8Colors)
        l << colourText(c);
    return l;
}

const TSKCell &skDir(const TVadHouse &H, int i)
{
    // i is a direction, 0 for north and then clockwise to 7 for north-west. PosX and PosY turn it
    // into palace coordinates, and since it is not checked callers must stay within 0 to 7.
    return H.SKGon[PosX[size_t(i)]][PosY[size_t(i)]];
}

const TGBCell &gbDir(const TVadHouse &H, int i)
{
    return H.GBGon[PosX[size_t(i)]][PosY[size_t(i)]];
}

// The 120 cells of the 分金 ring: in each mountain the 2nd and 4th of five hold
// 丙/庚 (yang branch) or 丁/辛 (yin branch) with the mountain's branch; Five
// gives the pair's nayin element instead.
QStringList splitGoldCells(bool Five)
{
    QStringList l;
    for (int m = 0; m < 24; ++m) {
        // Two neighbouring mountains share a branch, with 亥 as 0 and 子 as 1: mountains 23 and 0
        // give 0, 1 and 2 give 1, 3 and 4 give 2. Odd numbers are the yang branches. Mountain 1
        // thus yields 丙子 and 庚子.
        const int k = ((m + 1) / 2) % 12;
        const bool yang = k % 2 == 1;
        const int s1 = yang ? 3 : 4, s2 = yang ? 7 : 8; // 丙 丁 庚 辛 (癸 = 0)
        const auto cell = [&](int s) {
            return Five ? FiveStr[FiveSound(s, k)] : StemStr[s] + BranStr[k];
        };
        // Five entries for each mountain, blanks included, keep the list at 120, so entry i is the
        // 3 degree cell i of the ring.
        l << QString() << cell(s1) << QString() << cell(s2) << QString();
    }
    return l;
}

void markCell(TCustomCompassLayer *L, int i, TAlphaColor Fill, bool RedText)
{
    // A null layer or a missing cell is passed over, so callers may hand in the result of ring()
    // unchecked. A later mark on the same cell replaces the earlier fill.
    TCustomCompassGrid *g = L ? L->Items(i) : nullptr;
    if (!g)
        return;
    g->Fill.Color = Fill;
    if (RedText && g->Count() > 0)
        g->Items(0)->Color = hoRed;
}

} // namespace

TVadMpHouseO::TVadMpHouseO(QWidget *AOwner, TDidIriz *DidIriz) : TVadCompass(AOwner), DidIriz_(DidIriz)
{
    CenterCanRotate = true;
    SetArrowSize(50);
    TVadStroke &s = GuideLines().Items(0)->StrokeRef();
    s.Thickness = 5;
    s.Dash = sdSolid;
    // The animation is a child of this widget and is deleted with it.
    RotateAnimation = new QVariantAnimation(this);
    RotateAnimation->setObjectName(QStringLiteral("Angle"));
    connect(RotateAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &V) {
        // The angle follows the animation while NowRotateAnimation is set, but
        // RotateAnimationDnProcess runs for each value either way.
        if (NowRotateAnimation)
            SetAngle(V.toDouble());
        RotateAnimationDnProcess();
    });
    connect(RotateAnimation, &QVariantAnimation::finished, this, [this] { RotateAnimationDoFinish(); });
    // Events for the centre text pass through this object's eventFilter before the label sees
    // them.
    CenterText->installEventFilter(this);
}

TVadMpHouseO::~TVadMpHouseO()
{
    // The child animation is deleted later, by the QObject base, so it is stopped here while the
    // members its callbacks use still exist.
    RotateAnimation->stop();
    DidIriz_ = nullptr;
}

void TVadMpHouseO::SetHouseOViewType(THouseOViewType Value)
{
    // There is no test for an equal value, so setting the current view again rebuilds the rings.
    FHouseOViewType = Value;
    ShowUpdate();
}

void TVadMpHouseO::SetFocusShow(bool Value)
{
    if (Value == FFocusShow)
        return;
    FFocusShow = Value;
    ShowUpdate();
}

void TVadMpHouseO::ShowUpdate()
{
    // The rings are rebuilt before the one render, so the old ones are never drawn.
    InitHouse();
    UpdateCompass(false, -1, false);
    update();
}

// Turns the lists into the comma-separated texts AddSampleStrAry takes. Head already holds the
// name and the start angle. Callers pass an existing ring as Into, with size 0, to put more texts
// in its cells, and null for a layer of its own.
TCustomCompassLayer *TVadMpHouseO::ring(TCustomCompassLayer *Into, double Size, double Font, const QString &Head,
                                        const QStringList &Texts, const QStringList &Colours, int Pos, bool Vert,
                                        double LineSpace, double Border, const QStringList &Fills)
{
    // The texts are joined by commas, so a comma inside a cell would shift the cells after it.
    // Empty entries still count: a list of 12 empty strings gives 12 blank cells.
    const QString text = Head + u',' + Texts.join(u',');
    return AddSampleStrAry(Into, Size, TVadFont().Family, Font, {}, text, Colours.join(u','), Fills.join(u','),
                           TShowPosition(Pos), Vert ? TShowVH::Vert : TShowVH::Horz, LineSpace, Border, hoBlack,
                           hoBlack);
}

void TVadMpHouseO::markMain(TCustomCompassLayer *L)
{
    // Null is accepted so that the result of ring() can be passed straight in.
    if (!L)
        return;
    L->OutStroke.Color = hoBlack;
    L->FocusShow = FFocusShow;
}

void TVadMpHouseO::focus(TCustomCompassLayer *L)
{
    if (L)
        L->FocusShow = FFocusShow;
}

// Reads DidIriz_ without a check: the views call it, and InitHouse runs a view after testing the
// pointer.
void TVadMpHouseO::addVadWWW(double Size1, double FontSize1)
{
    // Two half-ring cells; the title is put in after the ring is made, so no
    // comma or quote in it can add cells.
    TLayerParams p;
    p.LayerName1 = QStringLiteral("VAD");
    p.LayerDoc1 = p.LayerName1;
    p.AngleAdj1 = 270;
    p.Size1 = Size1;
    TVadStroke none;
    none.Color = 0;
    // Colour 0 hides the edges and the dividing line, so the two halves look like one disc.
    p.InStroke1 = none;
    p.OutStroke1 = none;
    p.LineStroke1 = none;
    TVadFont font;
    font.Size = FontSize1;
    const QString f = FontToStr(font);
    const QString c = colourText(DidIriz_->SysOp->MpTitleColor);
    const TVadBrush disc{bkSolid, 0xFFFFFF00};
    TCustomCompassLayer *L =
        AddLayer(nullptr, p, 0, false, {QString(), QString()}, {f, f}, {c, c},
                 {QStringLiteral("Null"), QStringLiteral("Null")}, {}, {}, 0, 0, 0, 0, 0, false, TShowPosition::Top,
                 TShowIO::ShowOut, TShowVH::Horz, true, false, 0.6, &none, &disc, 1);
    // Cell 0 gets the title and the other half ring stays blank. The count test covers a cell that
    // was made without a text object.
    if (L && L->Items(0) && L->Items(0)->Count() > 0)
        L->Items(0)->Items(0)->Text = adapt(DidIriz_->SysOp->MpTitle);
}

// The ground plate ring, starting at -22.5 so that 子 is centred on north. No colours are given,
// and a size of 0 lays it on the band of the rings before it, as viewInter60 does.
TCustomCompassLayer *TVadMpHouseO::addSeat24(double Size, double Font, bool Vert)
{
    TCustomCompassLayer *L = ring(nullptr, Size, Font, adapt(QStringLiteral("正針二十四山(地盤),-22.5")),
                                  adapt(Seat24Ring).split(u','), {}, int(TShowPosition::Center), Vert, 0, 0);
    focus(L);
    return L;
}

// The common start of most views: centre, title ring, optional direction ring, mountain ring. The
// call order is the ring order, so a view adds its own rings after this.
void TVadMpHouseO::initBaseLayer(bool AddPos8, double Size1, TCenterDrawEvent OnCenterDraw1, double RotationAngle1)
{
    SetCenterSize(Size1);
    SetCenterMode(TCenterMode::Text);
    // The callback is stored and runs when the centre is drawn, so it reads the chart as it is
    // then, not as it was at build time.
    CenterDraw = std::move(OnCenterDraw1);
    CenterRotation = RotationAngle1;
    addVadWWW(30, 20);
    if (AddPos8) {
        QStringList t;
        for (int i = 0; i < 8; ++i)
            t << Seat8PosStr[i];
        focus(ring(nullptr, 30, 23, QStringLiteral("Pos8,-22.5"), t, pos8Colours(), int(TShowPosition::Center), false,
                   0, 0));
    }
    addSeat24(32, 25, true);
}

void TVadMpHouseO::addDeg(int Option)
{
    // Option is the degree setting of the calling view; 0 leaves the degree ring out.
    if (Option != 0)
        AddSampleDegree(TShowIO::ShowOut, true, 32);
}

// Rebuilds the compass from nothing: clear, reset, one view, then the update. The reset matters
// because a view sets just the values it needs; without it the centre text tag of 0.05 from a GB
// or SK view would stay on in the next one.
void TVadMpHouseO::InitHouse()
{
    Clear();
    SetOutLayerSize(0);
    SetBoardSize(1);
    SetBoardColor(0);
    SetCenterMode(TCenterMode::None);
    CenterDraw = nullptr;
    CenterRotation = 0;
    CenterTextTag = 0;
    // With no house data the compass stays empty, but the update below still runs, so old rings
    // vanish. The views count on this test and use both pointers directly.
    if (DidIriz_ && DidIriz_->VadHouse) {
        switch (FHouseOViewType) {
        case THouseOViewType::BJ: viewBJ(); break;
        case THouseOViewType::BJSmall: viewBJSmall(); break;
        case THouseOViewType::GB: viewGB(false); break;
        case THouseOViewType::GBFull: viewGB(true); break;
        case THouseOViewType::SK: viewSK(false); break;
        case THouseOViewType::SKFull: viewSK(true); break;
        case THouseOViewType::CityGate: viewCityGate(); break;
        case THouseOViewType::PLC: viewPLC(); break;
        case THouseOViewType::InSide9Star: view9Star(true); break;
        case THouseOViewType::OutSide9Star: view9Star(false); break;
        case THouseOViewType::CK: viewCK(); break;
        // One builder serves the three values and reads FHouseOViewType itself to tell them apart.
        case THouseOViewType::Inter60D:
        case THouseOViewType::Inter60T:
        case THouseOViewType::Inter60TD: viewInter60(); break;
        case THouseOViewType::CMDJ: viewCMDJ(); break;
        case THouseOViewType::Compass8: viewCompass(false); break;
        case THouseOViewType::Compass24: viewCompass(true); break;
        }
    }
    UpdateCompass(true, -1, false);
}

void TVadMpHouseO::viewBJ()
{
    const TVadHouse &H = *DidIriz_->VadHouse;
    initBaseLayer(false, 70, [this](QObject *S, Canvas &C, const QRectF &R) { DoCenterDrawBJ(S, C, R); }, 0);
    QStringList star, col, pos, five, planet;
    for (int i = 0; i < 8; ++i) {
        // Entry i belongs to direction i, so the five lists stay parallel and each cell shows the
        // values of one palace.
        const TBJItem &d = H.BJData[size_t(i)];
        star << BJBigStr[d.Star];
        // Stars 0 to 3 are red, higher ones dark green.
        col << colourText(d.Star <= 3 ? hoRed : hoDarkGreen);
        pos << Seat8PosStr[i];
        five << FiveStr[d.Five];
        planet << BJBigStarStr[d.Star];
    }
    const int C = int(TShowPosition::Center);
    TCustomCompassLayer *L = ring(nullptr, 100, 35, QStringLiteral("BJ,-22.5"), star, col, C, true,
                                  -FixVertSize(35), 5);
    markMain(L);
    // This and the next two calls pass L and size 0: the direction, element and planet names go to
    // the corners of the star cells instead of forming new rings.
    ring(L, 0, 23, QStringLiteral("BJ,-22.5"), pos, colours(8, hoDarkBlue), int(TShowPosition::RightTop), true,
         -FixVertSize(23), 0);
    ring(L, 0, 23, QStringLiteral("BJ,-22.5"), five, colours(8, hoDarkOrange), int(TShowPosition::LeftBottom), false,
         -4.6, 0);
    ring(L, 0, 23, QStringLiteral("BJ,-22.5"), planet, colours(8, hoBrown), int(TShowPosition::LeftTop), true,
         -FixVertSize(23), 0);
    addDeg(H.VadHouseOp->ShowBJODeg);
}

void TVadMpHouseO::viewBJSmall()
{
    const TVadHouse &H = *DidIriz_->VadHouse;
    initBaseLayer(true, 70, [this](QObject *S, Canvas &C, const QRectF &R) { DoCenterDraw(S, C, R); }, 0);
    // The sitting mountain picks the row of the star table: seat 3 gives row 6. The clamp keeps a
    // seat outside 0 to 23 from reading past the array.
    const int t = BJSmallSeatDivin[size_t(std::clamp(H.Seat, 0, 23))];
    QStringList text, col;
    for (int j = 0; j < 24; ++j) {
        // The remainder folds each table entry into the eight stars, 0 to 7.
        const int s = BJSmallData[size_t(t)][size_t(j)] % 8;
        // The option changes the wording, not the star; the colour below goes by the star, so it
        // is the same for both sets of names.
        text << (H.VadHouseOp->ShowBJSmallType == 1 ? BJBigStr[s] : BJBigStarStr[s]);
        col << colourText(BJSmallGoodBad[size_t(s)] == 1 ? hoDarkGreen : hoRed);
    }
    markMain(ring(nullptr, 70, 30, QStringLiteral("BJSmall,-22.5"), text, col, int(TShowPosition::Center), true,
                  -FixVertSize(30), 0));
    addDeg(H.VadHouseOp->ShowBJSmallDeg);
}

void TVadMpHouseO::viewGB(bool Full)
{
    const TVadHouse &H = *DidIriz_->VadHouse;
    const TVadHouseOp &O = *H.VadHouseOp;
    // The full view leaves out the separate direction ring because it can show the directions
    // inside the star cells, under ShowGBPos8.
    initBaseLayer(!Full, 90, [this](QObject *S, Canvas &C, const QRectF &R) { DoCenterDrawGB(S, C, R); }, 0);
    CenterTextTag = 0.05;
    QStringList star, pos, guan;
    for (int i = 0; i < 8; ++i) {
        // In a palace cell slot 0 is the star, slot 3 indexes GuanShaStr, and slots 4 to 7 hold
        // the year, month, day and hour stars.
        star << HouseStarSymbol(O.GBStarNumSymbol, gbDir(H, i)[0]);
        pos << Seat8PosStr[i];
        guan << GuanShaStr[gbDir(H, i)[3]];
    }
    const QString head = QStringLiteral("GB,-22.5");
    TCustomCompassLayer *L =
        ring(nullptr, 140, 50, head, star, colours(8, hoPurple), int(TShowPosition::Center), false, 0, 5);
    markMain(L);
    if (Full) {
        if (O.ShowGBPos8)
            ring(L, 0, 20, head, pos, colours(8, hoDarkBlue), int(TShowPosition::RightBottom), true,
                 -FixVertSize(20), 0);
        if (O.ShowGBGuanSha)
            ring(L, 0, 25, head, guan, colours(8, hoDarkRed), int(TShowPosition::LeftBottom), false, -5, 0);
        if (O.ShowGBFlowGB) {
            // A value other than 1 falls back to the first row, so the setting can't index past
            // the two rows.
            const int order = DidIriz_->SysOp->ShowFGOrder == 1 ? 1 : 0;
            for (int k = 0; k < 4; ++k) {
                // k is the order of adding and lv the star set. With order 0 and k = 2, lv is 3:
                // the hour star from slot 7, shown at the right top.
                const int lv = GBOrder[size_t(order)][size_t(k)];
                QStringList t;
                for (int i = 0; i < 8; ++i)
                    t << DateLabelStr[lv] + Num0Str[gbDir(H, i)[size_t(4 + lv)]];
                // Gray is the default handed to OptAt for a set that has no entry in GBColor.
                ring(L, 0, 23, head, t, colours(8, OptAt(DidIriz_->SysOp->GBColor, lv, hoGray)),
                     int(GBPos[size_t(order)][size_t(k)]), true, -FixVertSize(23), 0);
            }
        }
    }
    addDeg(O.ShowGBODeg);
}

void TVadMpHouseO::viewSK(bool Full)
{
    const TVadHouse &H = *DidIriz_->VadHouse;
    const TVadHouseOp &O = *H.VadHouseOp;
    initBaseLayer(!Full, 90, [this](QObject *S, Canvas &C, const QRectF &R) { DoCenterDrawSK(S, C, R); }, 0);
    CenterTextTag = 0.05;
    const size_t f = Full ? 1 : 0;
    const bool user = H.UserSK >= 0;
    // A chart set by the user (UserSK of 0 or more) shows all three rings in the user colour.
    // Otherwise the mountain and facing rings take it one by one, when their own star was set by
    // hand, and the period ring keeps its normal colour.
    const std::array<TAlphaColor, 3> col{user ? O.UserSKColor : O.YunColor,
                                         user || H.MyHouse->MySKSeat >= 0 ? O.UserSKColor : O.SeatColor,
                                         user || H.MyHouse->MySKToward >= 0 ? O.UserSKColor : O.TowardColor};
    const std::array<const QString *, 3> sym{&O.YunNumSymbol, &O.SeatNumSymbol, &O.TowardNumSymbol};
    // Slots of the period, mountain and facing star in a palace cell, in the order of the colour
    // and symbol arrays above.
    const std::array<int, 3> idx{0, 2, 5};
    const std::array<QString, 3> heads{QStringLiteral("Yun,-22.5"), QStringLiteral("Seat,-22.5"),
                                       QStringLiteral("Toward,-22.5")};
    TCustomCompassLayer *yun = nullptr;
    for (size_t r = 0; r < 3; ++r) {
        QStringList t;
        for (int i = 0; i < 8; ++i)
            t << HouseStarSymbol(*sym[r], skDir(H, i)[idx[r]]);
        // The period ring alone has a width, 140. The other two are layers of size 0 with other
        // positions, so the three stars of a palace share one cell.
        TCustomCompassLayer *L = ring(nullptr, r == 0 ? 140 : 0, SKFontSize[f][r], heads[r], t, colours(8, col[r]),
                                      int(SKPos[f][r]), false, 0, SKBorderSpace[f][r]);
        if (r == 0) {
            // The period ring is kept because the extra texts of the full view are added to it.
            yun = L;
            markMain(L);
        }
    }
    if (Full) {
        const QString head = heads[0];
        // Collects one text for each direction from a function that gets the palace cell and the
        // direction index, so each option below names just the slot it reads.
        const auto list = [&](auto F) {
            QStringList t;
            for (int i = 0; i < 8; ++i)
                t << F(skDir(H, i), i);
            return t;
        };
        // Each option adds its text to the period ring at its own position, so any mix can be
        // switched on. The slots read are 8 for the hexagram, 9 for GuanShaStr, and 4 and 7 for
        // the Star9LoHiStr words of the mountain and facing star.
        if (O.ShowSKDivin64)
            ring(yun, 0, 25, head, list([](const TSKCell &c, int) { return Divin64sStr[c[8]]; }),
                 colours(8, hoPurple), int(TShowPosition::Bottom), true, -FixVertSize(25), 0);
        if (O.ShowSKGuanSha)
            ring(yun, 0, 25, head, list([](const TSKCell &c, int) { return GuanShaStr[c[9]]; }),
                 colours(8, hoDarkRed), int(TShowPosition::LeftBottom), false, -5, 0);
        if (O.ShowSKSeatLoHi)
            ring(yun, 0, 25, head, list([](const TSKCell &c, int) { return Star9LoHiStr[c[4]]; }),
                 colours(8, hoChocolate), int(TShowPosition::RightCenter), false, -5, 0);
        if (O.ShowSKTowardLoHi)
            ring(yun, 0, 25, head, list([](const TSKCell &c, int) { return Star9LoHiStr[c[7]]; }),
                 colours(8, hoChocolate), int(TShowPosition::LeftCenter), false, -5, 0);
        if (O.ShowSKPos8)
            ring(yun, 0, 20, head, list([](const TSKCell &, int i) { return Seat8PosStr[i]; }),
                 colours(8, hoDarkBlue), int(TShowPosition::RightBottom), true, -FixVertSize(20), 0);
        if (O.ShowSKFlowGB) {
            const int order = DidIriz_->SysOp->ShowFGOrder == 1 ? 1 : 0;
            for (int k = 0; k < 4; ++k) {
                const int lv = GBOrder[size_t(order)][size_t(k)];
                // The flow stars sit in slots 27 to 30, year to hour: lv = 2, the day, reads slot
                // 29.
                ring(yun, 0, 23, head,
                     list([lv](const TSKCell &c, int) { return DateLabelStr[lv] + Num0Str[c[size_t(27 + lv)]]; }),
                     colours(8, OptAt(DidIriz_->SysOp->GBColor, lv, hoGray)), int(GBPos[size_t(order)][size_t(k)]),
                     true, -FixVertSize(23), 0);
            }
        }
    }
    addDeg(O.ShowSKODeg);
}

void TVadMpHouseO::viewCityGate()
{
    const TVadHouse &H = *DidIriz_->VadHouse;
    initBaseLayer(true, 70, [this](QObject *S, Canvas &C, const QRectF &R) { DoCenterDrawCityGate(S, C, R); }, 0);
    QStringList t, col;
    for (int m = 0; m < 24; ++m) {
        // The main gate is tested first and wins if both indices are equal. An index outside 0 to
        // 23 matches no mountain, so that gate is not shown.
        if (m == H.CityGateMas) {
            t << CityGateStr[0];
            col << colourText(hoRed);
        } else if (m == H.CityGateSub) {
            t << CityGateStr[1];
            col << colourText(hoBlue);
        } else {
            // Blank cells still get a text and a colour entry, which keeps both lists at 24 and in
            // step with the mountains.
            t << QString();
            col << QStringLiteral("Null");
        }
    }
    markMain(ring(nullptr, 100, 35, QStringLiteral("CityGate,-22.5"), t, col, int(TShowPosition::Top), true,
                  -FixVertSize(35), 0));
    addDeg(H.VadHouseOp->ShowCityGateDeg);
}

void TVadMpHouseO::viewPLC()
{
    const TVadHouse &H = *DidIriz_->VadHouse;
    initBaseLayer(true, 70, [this](QObject *S, Canvas &C, const QRectF &R) { DoCenterDraw(S, C, R); }, 0);
    const int p = H.Seat % 2;
    // (Seat + 1) / 2 is the cell holding the sitting mountain, as this ring of 12 starts at -37.5
    // and pairs 亥 with 壬, 子 with 癸 and so on. Adding 11 modulo 12 steps back one cell. Seat 5: 6 /
    // 2 = 3, plus 11 is 14, so the start is cell 2.
    const int c0 = ((((H.Seat + 1) % 24) / 2) + 11) % 12;
    QStringList t(12), col(12);
    // Runs clockwise from c0 and wraps: with c0 = 2, k = 0 fills cell 2 and k = 10 fills cell 0.
    // Writing by cell index, not appending, is why both lists are sized beforehand.
    for (int k = 0; k < 12; ++k) {
        const int cell = (c0 + k) % 12;
        // The parity of the seat picks the table row, so the two mountains sharing a cell use
        // different rows.
        const int v = PLCData[size_t(p)][size_t(k)];
        t[cell] = HouseStar9Str[v];
        col[cell] = colourText(HouseStar9GB[size_t(v)] == 1 ? hoGreen : hoRed);
    }
    markMain(ring(nullptr, 100, 40, QStringLiteral("PLC,-37.5"), t, col, int(TShowPosition::Center), false, -8, 0));
    addDeg(H.VadHouseOp->ShowPLCDeg);
}

void TVadMpHouseO::view9Star(bool Inside)
{
    const TVadHouse &H = *DidIriz_->VadHouse;
    initBaseLayer(true, 70, [this](QObject *S, Canvas &C, const QRectF &R) { DoCenterDraw(S, C, R); }, 0);
    // These plates are turned half a mountain, 7.5 degrees, from the ground plate at -22.5: one to
    // -30, the other to -15.
    const QString head = Inside ? QStringLiteral("中針二十四山(人盤),-30.0") : QStringLiteral("縫針二十四山(天盤),-15.0");
    focus(ring(nullptr, 40, 30, adapt(head), adapt(Seat24Ring).split(u','),
               colours(24, Inside ? hoSienna : hoRoyalBlue), int(TShowPosition::Center), true, 0, 0));
    QStringList t, col;
    for (int j = 0; j < 24; ++j) {
        const int s = Inside ? H.InSide9Star[size_t(j)] : H.OutSide9Star[size_t(j)];
        t << HouseStar9Str[s];
        // A star without an entry in HouseStar9GB gets the default 0 and so the red colour.
        col << colourText(OptAt(HouseStar9GB, s, quint8(0)) == 1 ? hoBlue : hoRed);
    }
    // The start angle must equal that of the mountain ring above, or the stars would stand beside
    // their mountains.
    markMain(ring(nullptr, 40, 30, Inside ? QStringLiteral("InSide9Star,-30") : QStringLiteral("OutSide9Star,-15"), t,
                  col, int(TShowPosition::Center), true, 0, 0));
    addDeg(Inside ? H.VadHouseOp->ShowInSide9StarDeg : H.VadHouseOp->ShowOutSide9StarDeg);
}

// Builds its own base instead of calling initBaseLayer, since the centre is smaller and the inner
// rings come in a Chinese and an English form. The numbered blocks go in ring order.
void TVadMpHouseO::viewCK()
{
    const TVadHouse &H = *DidIriz_->VadHouse;
    const TVadHouseOp &O = *H.VadHouseOp;
    SetCenterSize(40);
    SetCenterMode(TCenterMode::Text);
    CenterDraw = [this](QObject *S, Canvas &C, const QRectF &R) { DoCenterDraw(S, C, R); };
    addVadWWW(30, 20);
    const bool E = O.ShowCKEng != 0;
    // From 0 up, CKChange switches every role below to the second tables, CK8c and CK24c.
    const bool changed = H.CKChange >= 0;
    const int C = int(TShowPosition::Center);

    // 1, 2: trigrams, directions, mountains.
    TCustomCompassLayer *tri = nullptr;
    if (E) {
        tri = ring(nullptr, 20, 13, QStringLiteral("八卦E,-22.5"),
                   QStringLiteral("Kan,Gen,Zhen,Xun,Li,Kun,Dui,Qian").split(u','), colours(8, hoSienna),
                   int(TShowPosition::LeftCenter), false, 0, 5);
        focus(tri);
        // The direction letters go into the trigram cells, so both share one ring; the trigram
        // stands left and the direction right.
        ring(tri, 0, 13, QStringLiteral("八方E,-22.5"), QStringLiteral("N,NE,E,SE,S,SW,W,NW").split(u','),
             pos8Colours(), int(TShowPosition::RightCenter), false, 0, 5);
        focus(ring(nullptr, 20, 11, QStringLiteral("正針二十四山(地盤),-22.5"),
                   QStringLiteral("Ren,Zi,Gui,Chou,Gen,Yin,Jia,Mao,Yi,Chen,Xun,Si,Bing,Wu,Ding,Wei,Kun,Shen,Geng,"
                                  "You,Xin,Xu,Qian,Hai")
                       .split(u','),
                   {}, C, false, 0, 0));
    } else {
        tri = ring(nullptr, 32, 25, adapt(QStringLiteral("八卦,-22.5")),
                   adapt(QStringLiteral("坎,艮,震,巽,離,坤,兌,乾")).split(u','), colours(8, hoSienna),
                   int(TShowPosition::RightCenter), false, 0, 1);
        focus(tri);
        QStringList pos;
        for (int i = 0; i < 8; ++i)
            pos << Seat8PosStr[i];
        ring(tri, 0, 17, QStringLiteral("八方,-22.5"), pos, pos8Colours(), int(TShowPosition::LeftCenter), false, 0, 0);
        addSeat24(32, 25, true);
    }

    // English lists of a ring: the first under it (a ring of its own), the second over that.
    const auto english = [&](const QString &Head, const QStringList &First, const QStringList &Second,
                             double Size1) {
        // Must be called right after the ring it explains, because the lists attach by order. Both
        // get one colour for each cell of First, so Second must have the same length.
        const int n = int(First.size());
        // The inner edge is hidden so that the English words read as part of the ring before them.
        if (TCustomCompassLayer *a = ring(nullptr, Size1, 11, Head + QStringLiteral("E1,-22.5"), First,
                                          colours(n, hoBlack), int(TShowPosition::Bottom), false, 0, 0))
            a->InStroke.Color = 0;
        if (TCustomCompassLayer *b = ring(nullptr, 0, 11, Head + QStringLiteral("E2,-22.5"), Second,
                                          colours(n, hoBlack), int(TShowPosition::Top), false, 0, 0))
            b->FocusShow = false;
    };

    // 3: the eight roles by direction.
    {
        QStringList main(8), e1(8), e2(8), col(8);
        const auto put = [&](int d, int k, TAlphaColor c) {
            // A role without a direction, or one out of range, is left out instead of writing past
            // the eight cells.
            if (d < 0 || d > 7)
                return;
            main[d] += CK8Str[k];
            // The first role in a direction fills the upper list and later ones are joined by
            // spaces in the other. Three roles A, B, C in one direction give "A" and "B C", while
            // the Chinese text simply runs on.
            if (e1[d].isEmpty())
                e1[d] = eCK8Str[k];
            else
                e2[d] += e2[d].isEmpty() ? eCK8Str[k] : u' ' + eCK8Str[k];
            // The first role sets the colour. As k rises from 0, role 0 makes its cell red
            // whatever else falls there.
            if (col[d].isEmpty())
                col[d] = colourText(c);
        };
        for (int k = 0; k < 8; ++k)
            put(changed ? H.CK8c[size_t(k)] : H.CK8[size_t(k)], k, k == 0 ? hoRed : (k == 1 ? hoGreen : hoBlue));
        // Role 8 appears for the values 5 and 6 only, and in the other one's direction: 5 puts it
        // in 6 (west), 6 in 5 (south-west). Its colour is written again after put, since an
        // earlier role there would have kept its own.
        if (O.ShowTDJ && (H.CK() == 5 || H.CK() == 6)) {
            const int d = H.CK() == 5 ? 6 : 5;
            put(d, 8, hoBlue);
            col[d] = colourText(hoBlue);
        }
        // Each cell needs a colour entry, so directions without a role get black.
        for (auto &c : col)
            if (c.isEmpty())
                c = colourText(hoBlack);
        focus(ring(nullptr, 32, E ? 23 : 25, QStringLiteral("CK8,-22.5"), main, col, C, false, 0, 0));
        if (E)
            english(QStringLiteral("CK8"), e1, e2, 28);
    }

    // 4: the prison stars and the 正竅.
    {
        QStringList main(24), e1(24), e2(24), col = colours(24, hoBlack);
        // The mountains 辰, 午 and 戌, whatever the house.
        for (int m : {9, 13, 21}) {
            main[m] = MpHouseMiscStr[2];
            e1[m] = QStringLiteral("Jail Star");
        }
        // Entry 8 of the table is shown here and entries 0 to 7 in the next ring. It is assigned,
        // not appended: on one of the three mountains above it takes the place of their text,
        // while in English the two names stand in separate lists.
        const int m = changed ? H.CK24c[8] : H.CK24[8];
        if (m >= 0 && m < 24) {
            main[m] = CK24Str[8];
            e2[m] = eCK24Str[8];
            col[m] = colourText(hoBlue);
        }
        focus(ring(nullptr, E ? 25 : 32, 20, QStringLiteral("Prison,-22.5"), main, col, C, false, 0, 0));
        if (E)
            english(QStringLiteral("Prison"), e1, e2, 25);
    }

    // 5: the eight mountain roles.
    {
        QStringList main(24), e1(24), col(24);
        for (int k = 0; k < 8; ++k) {
            const int m = changed ? H.CK24c[size_t(k)] : H.CK24[size_t(k)];
            // A negative or too large index means no mountain for this role, so it is skipped.
            if (m < 0 || m > 23)
                continue;
            main[m] += CK24Str[k];
            e1[m] += e1[m].isEmpty() ? eCK24Str[k] : u' ' + eCK24Str[k];
            // Roles 0 to 3 are maroon and 4 to 7 blue; where several share a mountain the lowest
            // one decides.
            if (col[m].isEmpty())
                col[m] = colourText(k > 3 ? hoBlue : hoMaroon);
        }
        for (auto &c : col)
            if (c.isEmpty())
                c = colourText(hoBlack);
        TCustomCompassLayer *L = ring(nullptr, 32, E ? 24 : 25, QStringLiteral("CK24,-22.5"), main, col, C, false, 0, 0);
        focus(L);
        // L moves on to the English ring when there is one, so the black edge below is drawn on
        // the last ring of the view.
        if (E) {
            L = ring(nullptr, 15, 10, QStringLiteral("CK24E,-22.5"), e1, colours(24, hoBlack), C, false, 0, 0);
            if (L)
                L->InStroke.Color = 0;
        }
        if (L)
            L->OutStroke.Color = hoBlack;
    }
    addDeg(O.ShowCKDeg);
}

void TVadMpHouseO::viewInter60()
{
    const TVadHouse &H = *DidIriz_->VadHouse;
    const TVadHouseOp &O = *H.VadHouseOp;
    const THouseOViewType v = FHouseOViewType;
    const bool TD = v == THouseOViewType::Inter60TD;
    // The view with the fewest rings gets the larger centre, 95 against 55.
    SetCenterSize(v == THouseOViewType::Inter60D ? 95 : 55);
    SetCenterMode(TCenterMode::Text);
    CenterDraw = [this](QObject *S, Canvas &C, const QRectF &R) { DoCenterDraw(S, C, R); };
    addVadWWW(15, 15);
    // With both sets of gold rings the first shrinks and the second grows: a ring of 36 becomes
    // 30.6 and 43.2.
    const double sD = TD ? 0.85 : 1, sT = TD ? 1.2 : 1;
    const int C = int(TShowPosition::Center);

    // The burial person's year pillar.
    const TPillar &Y = H.MyHouse->Inter60MyData->FateDate->P4[0];
    // The year's branch as 0 to 11, with 亥 as 0 and 子 as 1, the numbering splitGoldCells uses too.
    const int y = FloorMod(Y.DG(), 12);
    const int e = Y.GetFive();
    const int marry = H.MyHouse->MarryDie;

    TCustomCompassLayer *four = ring(nullptr, 20, 18, adapt(QStringLiteral("四方,-45")),
                                     adapt(QStringLiteral("北,東,南,西")).split(u','), {}, C, true, 0, 0);
    if (O.DieKillPos)
        markCell(four, AccKillPos(y), hoGrey, true);

    // Twelve blank cells of 30 degrees, each centred on a branch: cell 0 spans -45 to -15 around
    // 亥, cell 1 is centred on 子. With empty fills and no dividing lines, just the marked cells
    // show.
    TCustomCompassLayer *bran = ring(nullptr, 32, 25, QStringLiteral("地支兼山,-45"), QStringList(12), {}, C, true, 0,
                                     0, QStringList(12, QStringLiteral("Null")));
    if (bran) {
        bran->LineStroke.Color = 0;
        // Six cells on is the opposite branch: year branch 1, 子, marks 7, 午.
        if (O.DieDashSeat)
            markCell(bran, (y + 6) % 12, hoGrey, false);
        // Depends on y modulo 4, so years four branches apart mark the same cell.
        if (O.DieKillSeat)
            markCell(bran, CountVal(QStringLiteral(";852"), y % 4), hoGrey, false);
    }

    // A second blank layer with size 0, on the same band but starting at -30. Its 30 degree cells
    // are centred between the branches: cell 2 spans 30 to 60, around 艮.
    TCustomCompassLayer *stem = ring(nullptr, 0, 25, QStringLiteral("卦位兼山,-30"), QStringList(12), {}, C, true, 0,
                                     0, QStringList(12, QStringLiteral("Null")));
    if (stem) {
        stem->LineStroke.Color = 0;
        stem->InStroke.Color = 0;
        stem->OutStroke.Color = 0;
        // Cells 壬 癸 艮 甲 乙 巽 丙 丁 坤 庚 辛 乾.
        switch (marry) {
        // Cell 11 is 乾 and cell 8 is 坤. Values 3 and 4 mark a second cell as well, and a value
        // outside 1 to 4 marks nothing.
        case 1: markCell(stem, 11, hoGrey, false); break;
        case 3: markCell(stem, 11, hoGrey, false); markCell(stem, 2, hoGrey, false); break;
        case 2: markCell(stem, 8, hoGrey, false); break;
        case 4: markCell(stem, 8, hoGrey, false); markCell(stem, 5, hoGrey, false); break;
        default: break;
        }
    }

    // Size 0 again: the mountain names lie over the two blank layers, whose grey cells show the
    // wider areas. The marks that follow overwrite each other on a shared mountain, so their order
    // decides between grey and light blue.
    TCustomCompassLayer *seat = addSeat24(0, 25, true);
    if (seat) {
        seat->InStroke.Color = 0;
        seat->OutStroke.Color = 0;
        const int b = DGToSeat(y);
        if (O.DieSeat)
            markCell(seat, b, hoGrey, false);
        // Eight mountains are 120 degrees, so with b the three cells form a triangle: b = 1 gives
        // 9 and 17.
        if (O.Die2HSeat) {
            markCell(seat, (b + 8) % 24, hoGrey, false);
            markCell(seat, (b + 16) % 24, hoGrey, false);
        }
        for (int i = 0; i < 24; ++i) {
            // d is the mountain's branch; the tests for 0 or more skip mountains that have none.
            const int d = Seat24ToDG1(i);
            if (O.DieCrimeSeat && d >= 0 && DGCrime(d, y, false))
                markCell(seat, i, hoLightBlue, false);
            if (O.DieGFSeat && d >= 0 && d == CountVal(QStringLiteral("3096"), y % 4))
                markCell(seat, i, hoLightBlue, false);
        }
        if (O.DieKKSeat) {
            // The neighbours on both sides; adding 23 is one step back without going negative when
            // b is 0.
            markCell(seat, (b + 1) % 24, hoGrey, false);
            markCell(seat, (b + 23) % 24, hoGrey, false);
        }
        // Marks each mountain whose element gives the year's element e through FiveBeat.
        if (O.DieCHSeat)
            for (int i = 0; i < 24; ++i)
                if (FiveBeat(Seat24Five[size_t(i)]) == e)
                    markCell(seat, i, hoGrey, false);
    }

    // Follows the outermost ring so far, as the inner ones have their outer edge hidden and the
    // last needs it back at the end.
    TCustomCompassLayer *last = seat;
    // Adds one pair of rings with 120 cells, the stem and branch pairs and then their elements.
    // Start sets the plate they line up with and Scale resizes rings and fonts.
    const auto gold = [&](const QString &Start, double Scale, TAlphaColor FiveColour) {
        TVadStroke line;
        line.Color = 0x1AA52A2A; // brown at 10 %
        TCustomCompassLayer *a = ring(nullptr, 36 * Scale, 16 * Scale, adapt(QStringLiteral("分金,") + Start),
                                      adapt(splitGoldCells(false).join(u',')).split(u','), {}, C, true,
                                      -FixVertSize(float(16 * Scale)), 0);
        // The same order of cells as the ring before, so each element stands at its own pair.
        TCustomCompassLayer *b = ring(nullptr, 16 * Scale, 15 * Scale, adapt(QStringLiteral("分金五行,") + Start),
                                      splitGoldCells(true), colours(120, FiveColour), C, true, 0, 0);
        for (TCustomCompassLayer *L : {a, b}) {
            if (!L)
                continue;
            L->LineStroke.Color = line.Color;
            L->OutStroke.Color = 0;
            focus(L);
            for (int i = 0; i < 120; ++i) {
                const int f = SplitGoldFive[size_t(i)];
                // The same test runs for both rings, so a pair and its element are marked
                // together. Negative entries of SplitGoldFive have no element and are skipped, as
                // is an unknown year element.
                if (f >= 0 && e >= 0 && FiveBeat(f) == e)
                    markCell(L, i, hoGrey, true);
            }
        }
        if (b) {
            b->InStroke.Color = 0;
            last = b;
        }
    };
    // The combined view passes both this test and the next, giving the ground plate pairs first
    // and the other plates outside them.
    if (v == THouseOViewType::Inter60D || TD)
        gold(QStringLiteral("-22.5"), sD, hoDarkGreen);
    if (v == THouseOViewType::Inter60T || TD) {
        focus(ring(nullptr, 18, 16, adapt(QStringLiteral("中針二十四山(人盤),-30.0")), adapt(Seat24Ring).split(u','), {},
                   C, true, -FixVertSize(16), 0));
        focus(ring(nullptr, 18, 16, adapt(QStringLiteral("縫針二十四山(天盤),-15.0")), adapt(Seat24Ring).split(u','), {},
                   C, true, -FixVertSize(16), 0));
        // Starts at -15 like the 縫針 ring just added, so five cells of 3 degrees fit each of its
        // mountains.
        gold(QStringLiteral("-15.0"), sT, hoDarkBlue);
    }
    if (last)
        last->OutStroke.Color = hoBlack;
    addDeg(O.ShowInter60Deg);
}

// The plain compass uses no house values, though InitHouse still asks for a house before building
// it.
void TVadMpHouseO::viewCompass(bool Is24)
{
    SetCenterSize(0);
    // The grid starts at -22.5 like the ring below, with 45 or 15 degrees a cell, so its lines
    // meet the borders of the trigrams or mountains.
    TCustomCompassLayer *g = AddSampleGrid(180, Is24 ? 24 : 8, true, 0, QString(), -22.5);
    if (g)
        g->LineStroke.Color = 0xFFDCDCDC;
    addVadWWW(0, 20);
    if (Is24)
        focus(ring(nullptr, 32, 25, adapt(QStringLiteral("正針二十四山(地盤),-22.5")), adapt(Seat24Ring).split(u','), {},
                   int(TShowPosition::Center), true, -FixVertSize(25), 0));
    else
        focus(ring(nullptr, 32, 25, adapt(QStringLiteral("八卦,-22.5")),
                   adapt(QStringLiteral("坎,艮,震,巽,離,坤,兌,乾")).split(u','), {}, int(TShowPosition::Center), true,
                   -FixVertSize(25), 0));
    // No option governs this degree ring; both compass views show it.
    AddSampleDegree(TShowIO::ShowOut, true, 32);
}
