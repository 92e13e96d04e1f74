#include "ChartsTestEnv.h"

#include "calendar/TimeZoneDic.h"
#include "charts/MpShow.h"
#include "rules/FateFunc.h"

#include <QtCore/QDateTime>
#include <QtCore/QTimeZone>

#include <set>

using namespace chartstest;

namespace {

class MpShowTest : public ChartsEnv {};

// The program's zone dictionary holding, for one test, the names the
// Traditional dictionary gives these zones.
struct ZoneNames {
    QHash<QString, QString> Old;
    ZoneNames()
    {
        Old.swap(VadTimeZoneDic->IDDic);
        const char *const pairs[][2] = {
            {"Europe/London", "格林威治標準時間"}, {"Australia/Sydney", "澳洲東部標準時間"},
            {"America/New_York", "東部標準時間"},  {"America/Chicago", "中部標準時間"},
            {"Asia/Singapore", "新加坡標準時間"},  {"Asia/Taipei", "台北標準時間"},
            {"Europe/Paris", "中歐標準時間"},
        };
        for (const auto &p : pairs)
            VadTimeZoneDic->IDDic.insert(QString::fromLatin1(p[0]), QString::fromUtf8(p[1]));
    }
    ~ZoneNames() { VadTimeZoneDic->IDDic.swap(Old); }
};

const QRectF Header(0, 0, 1600, 300);

} // namespace

// The person header of the hand-checked birth: calendar names, the year in red,
// the zodiac in green, lunar date in brown, civil date in blue, sex and name.
TEST_F(MpShowTest, PersonHeaderOfTheCheckedBirth)
{
    Rec r;
    MpShowDateBir(*soft, false, r.C, Header, false);
    struct Case { QString text; TAlphaColor color; };
    const Case cases[] = {
        {QStringLiteral("1984"), 0xFFFF0000},  {QStringLiteral("肖鼠"), 0xFF008000},
        {QStringLiteral("1"), 0xFFA52A2A},     {QStringLiteral("4"), 0xFFA52A2A},
        {QStringLiteral("午"), 0xFFA52A2A},    {QStringLiteral("2"), 0xFF0000FF},
        {QStringLiteral("5"), 0xFF0000FF},
        {QStringLiteral("12"), 0xFF0000FF},    {QStringLiteral("陽男"), 0xFF0000FF},
        {QStringLiteral("王小明"), 0xFF00008B}, {QStringLiteral("農曆"), 0xFF000000},
    };
    for (const Case &c : cases) {
        const TCanvasRecord *t = r.find(c.text);
        ASSERT_NE(t, nullptr) << c.text.toStdString() << " in " << r.textList().join(u' ').toStdString();
        EXPECT_EQ(t->color, c.color) << c.text.toStdString();
    }
    // The year three times: red above, lunar brown, civil blue.
    const auto texts = r.texts();
    std::vector<TAlphaColor> years;
    for (const auto &t : texts)
        if (t.text == QStringLiteral("1984"))
            years.push_back(t.color);
    EXPECT_EQ(years, (std::vector<TAlphaColor>{0xFFFF0000, 0xFFA52A2A, 0xFF0000FF}));
    // 年 月 日 in both date rows, 時 only in the lunar row.
    EXPECT_EQ(r.count(QStringLiteral("月")), 2);
    EXPECT_EQ(r.count(QStringLiteral("時")), 1);
    // Three date rows: one dividing line under the year row.
    EXPECT_EQ(r.kindCount(TCanvasRecord::Line), 1);
}

TEST_F(MpShowTest, FemaleSexTextIsRedAndDayYinYangWithIYMode)
{
    Birth(At(1984, 2, 5, 12, 0), 0);
    FOp().IYMode = 1;
    Rec r;
    MpShowDateBir(*soft, false, r.C, Header, false);
    const QString sex = DateLabelStr[2] + IYStr[F().IY] + SexStr[0];
    const TCanvasRecord *t = r.find(sex);
    ASSERT_NE(t, nullptr) << r.textList().join(u' ').toStdString();
    EXPECT_EQ(t->color, 0xFFFF0000u);
}

// A birth without hour: 吉 in the lunar and civil hour cells.
TEST_F(MpShowTest, UnknownHourShowsGoodInBothHourCells)
{
    My().HourGood = true;
    Rec r;
    MpShowDateBir(*soft, false, r.C, Header, false);
    EXPECT_EQ(r.count(GoodBadStr[0]), 2);
    EXPECT_EQ(r.find(QStringLiteral("12")), nullptr);
}

// True solar time: the civil hour in red as hh:mm, and with ShowTimeZone a
// fourth row with the zone and its offset.
TEST_F(MpShowTest, ConvertedDateShowsRedHourAndZoneRow)
{
    TVadDate &D = *My().FateDate;
    D.SetUseDateType(TUseDateType::TrueSun);
    D.SetInputDateTime(At(1984, 2, 5, 12, 0));
    Rec r;
    MpShowDate(*soft, false, r.C, Header, D, false, true);
    QString hour = QStringLiteral("%1:%2").arg(D.Hour(), 2, 10, QLatin1Char('0')).arg(D.Minute(), 2, 10, QLatin1Char('0'));
    if (D.Minute() == 0)
        hour = hour.left(2);
    const TCanvasRecord *h = r.find(hour);
    ASSERT_NE(h, nullptr) << r.textList().join(u' ').toStdString();
    EXPECT_EQ(h->color, 0xFFFF0000u);
    const auto texts = r.texts();
    const auto zone = std::find_if(texts.begin(), texts.end(),
                                   [](const TCanvasRecord &t) { return t.text.startsWith(MpMiscStr[28]); });
    ASSERT_NE(zone, texts.end());
    EXPECT_TRUE(zone->text.endsWith(QStringLiteral("GMT：+8.00"))) << zone->text.toStdString();
    EXPECT_EQ(zone->color, 0xFF0000FFu);
    // Four rows: lines under rows 0 and 2.
    EXPECT_EQ(r.kindCount(TCanvasRecord::Line), 2);
    // Without ShowTimeZone no zone row.
    Rec r2;
    MpShowDate(*soft, false, r2.C, Header, D, false, false);
    EXPECT_EQ(r2.kindCount(TCanvasRecord::Line), 1);
}

// The zone row names the clock the birth's hour is read on, with its standard
// offset as tzdata gives them for that day: the zone's name from the zone
// dictionary while the day keeps the zone's present standard offset (a birth
// in daylight time is read on the standard clock), else the offset of that
// day, or local mean time.
TEST_F(MpShowTest, ZoneRowShowsTheBirthsZoneAndOffset)
{
    const ZoneNames names;
    struct Case {
        const char *zone;
        double longitude, latitude;
        double birth;
        int stdSeconds; // published standard offset on that day
        const char *name, *gmt;
    };
    const Case cases[] = {
        {"Europe/London", -0.1278, 51.5074, At(1910, 6, 15, 10, 0), 0, "格林威治標準時間", "GMT：0.00"},
        {"Europe/London", -0.1278, 51.5074, At(1969, 7, 20, 3, 0), 3600, "UTC+01:00", "GMT：+1.00"},
        // British Standard Time: +1 the whole year.
        {"Europe/London", -0.1278, 51.5074, At(1969, 7, 1, 12, 0), 3600, "UTC+01:00", "GMT：+1.00"},
        {"Europe/London", -0.1278, 51.5074, At(1969, 1, 15, 12, 0), 3600, "UTC+01:00", "GMT：+1.00"},
        {"Europe/London", -0.1278, 51.5074, At(1950, 1, 15, 12, 0), 0, "格林威治標準時間", "GMT：0.00"},
        // Summer time of 1950: the hour is read as Greenwich time.
        {"Europe/London", -0.1278, 51.5074, At(1950, 5, 20, 8, 0), 0, "格林威治標準時間", "GMT：0.00"},
        {"Australia/Sydney", 151.2093, -33.8688, At(1922, 3, 10, 14, 0), 36000, "澳洲東部標準時間", "GMT：+10.00"},
        {"America/New_York", -74.0060, 40.7128, At(1975, 8, 1, 9, 30), -18000, "東部標準時間", "GMT：-5.00"},
        {"America/Chicago", -87.6298, 41.8781, At(1980, 7, 1, 14, 0), -21600, "中部標準時間", "GMT：-6.00"},
        {"Asia/Singapore", 103.8198, 1.3521, At(1975, 3, 1, 12, 0), 27000, "UTC+07:30", "GMT：+7.50"},
        {"Asia/Singapore", 103.8198, 1.3521, At(1985, 3, 1, 12, 0), 28800, "新加坡標準時間", "GMT：+8.00"},
        {"Asia/Taipei", 121.5654, 25.0330, At(1984, 2, 5, 12, 0), 28800, "台北標準時間", "GMT：+8.00"},
        // Paris before standard time, and on Paris mean time as the legal clock.
        {"Europe/Paris", 2.3522, 48.8566, At(1850, 3, 10, 12, 0), 561, "地方平時", "GMT：+0.16"},
        {"Europe/Paris", 2.3522, 48.8566, At(1900, 3, 10, 12, 0), 561, "UTC+00:09:21", "GMT：+0.16"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.birth));
        // tzdata agrees with the published offset.
        const QDateTime utc = QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC)
                                  .addSecs(qint64((c.birth - VadEncodeDate(1899, 12, 30)) * 86400) - c.stdSeconds);
        EXPECT_EQ(QTimeZone(QByteArray(c.zone)).standardTimeOffset(utc), c.stdSeconds);

        TVadTimeZone &Z = *My().FateDateTimeZone;
        Z.SetID(QString::fromLatin1(c.zone));
        Z.Location().Longitude().SetValue(c.longitude);
        Z.Location().Latitude().SetValue(c.latitude);
        TVadDate &D = *My().FateDate;
        D.SetUseDateType(TUseDateType::ZoneTrueSun);
        D.SetInputDateTime(c.birth);
        Rec r;
        MpShowDate(*soft, false, r.C, Header, D, false, true);
        const auto texts = r.texts();
        const auto zone = std::find_if(texts.begin(), texts.end(),
                                       [](const TCanvasRecord &t) { return t.text.startsWith(MpMiscStr[28]); });
        ASSERT_NE(zone, texts.end());
        EXPECT_EQ(zone->text.toStdString(),
                  QString(MpMiscStr[28] + QString::fromUtf8(c.name) + QStringLiteral("　") + QString::fromUtf8(c.gmt)).toStdString());
    }
}

// Nine-star row: the names in the option colours, the labels again, no zone row.
TEST_F(MpShowTest, NineStarRowReplacesZoneRow)
{
    TVadDate &D = *My().FateDate;
    D.SetUseDateType(TUseDateType::TrueSun);
    D.SetInputDateTime(At(1984, 2, 5, 12, 0));
    Op().GBColor = {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004};
    Rec r;
    MpShowDate(*soft, false, r.C, Header, D, true, true);
    EXPECT_EQ(r.count(DateLabelStr[1]), 3);
    EXPECT_NE(r.find(DateTypeStr[2]), nullptr);
    for (int i = 0; i < 4; ++i) {
        const auto texts = r.texts();
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const TCanvasRecord &t) {
            return t.color == Op().GBColor[i] && t.text == GBStr[D.P4[i].GB()];
        })) << i;
    }
    for (const auto &t : r.texts())
        EXPECT_FALSE(t.text.startsWith(MpMiscStr[28]));
}

// Anonymous: only the anonymous text; the date strip's header keeps week day.
TEST_F(MpShowTest, BirHideDrawsOnlyTheAnonymousText)
{
    Rec r;
    MpShowDateBir(*soft, true, r.C, Header, false);
    ASSERT_EQ(r.texts().size(), 1u);
    EXPECT_EQ(r.texts()[0].text, QStringLiteral("匿名生日"));
    EXPECT_EQ(r.texts()[0].color, 0xFFF5F5F5u);
    Rec r2;
    MpShowDate(*soft, true, r2.C, Header, *My().FateDate, false, false);
    EXPECT_EQ(r2.texts().size(), 2u);
    EXPECT_NE(r2.find(WeekLabelStr[0] + WeekStr[My().FateDate->Week]), nullptr);
}

// Lunar date in Chinese numerals, a leap month prefixed 閏 (2023: leap second month).
TEST_F(MpShowTest, ChineseLunarDateWithLeapMonth)
{
    Op().ShowMpDate0 = 1;
    Birth(At(2023, 4, 1, 10, 30));
    const TVadDate &D = *My().FateDate;
    ASSERT_EQ(D.EMonth(), 1);
    Rec r;
    MpShowDateBir(*soft, false, r.C, Header, false);
    EXPECT_NE(r.find(EMonthStr[1] + LunarMonthStr[2]), nullptr) << r.textList().join(u' ').toStdString();
    EXPECT_NE(r.find(LunarDayStr[D.Day_()]), nullptr);
    EXPECT_NE(r.find(QStringLiteral("二○二三")), nullptr) << r.textList().join(u' ').toStdString();
    EXPECT_NE(r.find(QStringLiteral("10:30")), nullptr);
}

TEST_F(MpShowTest, PillarRecordHeaderShowsEnteredPillars)
{
    My().UseFG = true;
    for (int i = 0; i < 4; ++i)
        My().MyP4[i] = TPillar(std::array<int, 4>{1, 3, 6, 7}[i]);
    Rec r;
    MpShowDateBir(*soft, false, r.C, Header, false);
    for (const char *s : {"甲子", "丙寅", "己巳", "庚午", "肖鼠"})
        EXPECT_NE(r.find(QString::fromUtf8(s)), nullptr) << s;
    EXPECT_EQ(r.find(QStringLiteral("1984")), nullptr);
}

TEST_F(MpShowTest, ItemTextAndMessage)
{
    Rec r;
    MpShowItemText(r.C, QRectF(0, 0, 400, 40), QStringLiteral("問事"));
    EXPECT_NE(r.find(u' ' + MpDivinMiscStr[27] + u':' + QStringLiteral("問事")), nullptr);
    EXPECT_EQ(r.kindCount(TCanvasRecord::DrawRect), 1);
    Rec m;
    MpShowMsg(m.C, QRectF(0, 0, 400, 100), 20, QStringLiteral("無資料"), 0xFF123456);
    EXPECT_EQ(m.textList().join(QString()), QStringLiteral("無資料"));
    for (const auto &t : m.texts()) {
        EXPECT_EQ(t.color, 0xFF123456u);
        EXPECT_NEAR(t.fontSize, 20 * GlobelMpFontScale, 1e-4);
    }
    // A long message wraps inside the rectangle, centred.
    Rec w;
    const QRectF box(0, 0, 200, 300);
    MpShowMsg(w.C, box, 20, QString(20, QChar(0x5B57)), 0xFF000000);
    ASSERT_EQ(w.texts().size(), 20u);
    std::set<int> rows;
    for (const auto &t : w.texts()) {
        rows.insert(int(t.rect.center().y()));
        EXPECT_TRUE(box.contains(t.rect.center()));
    }
    EXPECT_GT(rows.size(), 1u);
}

// Colour of stem and branch texts by the colour mode; indexes outside the
// option arrays give the default colour.
TEST_F(MpShowTest, FGColorByMode)
{
    TVadFateOp &o = FOp();
    o.BgDayWonColor = {0xFF000010, 0xFF000011};
    o.FiveColor = {0xFF000020, 0xFF000021, 0xFF000022, 0xFF000023, 0xFF000024};
    o.FiveWonColor = {0xFF000030, 0xFF000031, 0xFF000032, 0xFF000033, 0xFF000034};
    o.BgSUSColor = {0xFF000040, 0xFF000041, 0xFF000042, 0xFF000043, 0xFF000044};
    F().FiveWonLevel = {4, 3, 2, 1, 0};
    const TAlphaColor Def = 0xFF000001;
    struct Case { int mode, sync, five, ten; bool isFG; int syncFG; TAlphaColor want; };
    const Case cases[] = {
        {2, 0, 1, 0, true, 0, Def},           // pillar text without colour sync
        {3, 0, 1, 0, true, 0, Def},
        {2, 0, 1, 0, true, 1, 0xFF000021},    // synced
        {0, 0, 0, -1, false, 0, Def},         // no ten god
        {0, 0, 0, 2, false, 0, 0xFF000010},   // 劫: the self side
        {0, 0, 0, 3, false, 0, 0xFF000011},   // 食 .. 官: the outgoing side
        {0, 0, 0, 8, false, 0, 0xFF000011},
        {0, 0, 0, 9, false, 0, 0xFF000010},
        {0, 0, 0, 12, false, 0, Def},         // outside the ten gods
        {1, 1, 3, 0, false, 0, 0xFF000023},   // roles synced with the elements
        {2, 0, 4, 0, false, 0, 0xFF000024},
        {2, 0, 5, 0, false, 0, Def},          // element outside 0..4
        {2, 0, -1, 0, false, 0, Def},
        {3, 0, 0, 0, false, 0, 0xFF000034},   // level 4 of wood
        {3, 0, 7, 0, false, 0, Def},
        {9, 0, 0, 0, false, 0, Def},          // unknown mode
    };
    for (const Case &c : cases) {
        o.ShowFGFontMode = quint8(c.mode);
        o.SyncSUSFiveColor = quint8(c.sync);
        o.SyncFGColor = quint8(c.syncFG);
        EXPECT_EQ(FGColor(*soft, c.five, c.ten, c.isFG, Def), c.want)
            << c.mode << " " << c.five << " " << c.ten;
    }
    // Mode 1 without sync: the element's role among the useful gods.
    o.ShowFGFontMode = 1;
    o.SyncSUSFiveColor = 0;
    for (int f = 0; f < 5; ++f)
        EXPECT_EQ(FGColor(*soft, f, 0, false, Def), OptAt(o.BgSUSColor, FiveToSUS(f, F().SUS), Def)) << f;
    Rec r;
    o.ShowFGFontMode = 2;
    SetTenStarColor(*soft, r.C, 2, 5);
    EXPECT_EQ(r.C.Fill.Color, 0xFF000022u);
}

// Void frames: year void in purple outside, day void in green inside.
TEST_F(MpShowTest, SpaceDieFrames)
{
    const QRectF cell(0, 0, 100, 100);
    Rec off;
    for (int d = 0; d < 12; ++d)
        ShowSpaceDieBg(*soft, off.C, cell, d);
    EXPECT_TRUE(off.R.empty());
    FOp().ShowSpaceDieBg = 1;
    for (int d = 0; d < 12; ++d) {
        Rec r;
        ShowSpaceDieBg(*soft, r.C, cell, d);
        const bool y = F().IsYearSpaceDie(d), dd = F().IsDaySpaceDie(d);
        ASSERT_EQ(int(r.R.size()), int(y) + int(dd)) << d;
        if (y)
            EXPECT_EQ(r.R[0].color, 0xFF800080u);
        if (dd) {
            EXPECT_EQ(r.R.back().color, 0xFF008000u);
            if (y)
                EXPECT_LT(r.R.back().rect.width(), r.R[0].rect.width());
        }
    }
}

TEST_F(MpShowTest, MarkPictureKeepsItsProportionsInside)
{
    QImage mark(200, 100, QImage::Format_ARGB32);
    mark.fill(Qt::red);
    Rec r;
    ShowMarkPicture(r.C, QRectF(0, 0, 100, 100), mark);
    ASSERT_EQ(r.R.size(), 1u);
    EXPECT_EQ(r.R[0].kind, TCanvasRecord::Bitmap);
    EXPECT_NEAR(r.R[0].rect.width(), 88, 1e-6);
    EXPECT_NEAR(r.R[0].rect.height(), 44, 1e-6);
    EXPECT_NEAR(r.R[0].rect.center().y(), 50, 1e-6);
    Rec none;
    ShowMarkPicture(none.C, QRectF(0, 0, 100, 100), QImage());
    EXPECT_TRUE(none.R.empty());
}

// ---- Zi Wei headers and the pillar strip ----

TEST_F(MpShowTest, ZiWeiHeaderShowsBothYinYangWhenTheyDiffer)
{
    Rec same;
    MpShowDateGv(*soft, true, false, same.C, QRectF(0, 0, 600, 180), *My().FateDate, false, -1, true);
    EXPECT_NE(same.find(IYStr[F().GvIY] + SexStr[1]), nullptr) << same.textList().join(u' ').toStdString();
    EXPECT_NE(same.find(QStringLiteral("王小明")), nullptr);
    EXPECT_EQ(same.count(DateLabelStr[3]), 1);

    F().GvIY = 1 - F().IY;
    Rec r;
    MpShowDateGv(*soft, true, false, r.C, QRectF(0, 0, 600, 180), *My().FateDate, true, -1, true);
    const QString both = IYStr[F().IY] + u'(' + StarStr[0] + IYStr[F().GvIY] + u')' + SexStr[1];
    ASSERT_NE(r.find(both), nullptr) << r.textList().join(u' ').toStdString();
    // The zodiac moves left.
    const TCanvasRecord *a = same.find(QStringLiteral("肖鼠")), *b = r.find(QStringLiteral("肖鼠"));
    ASSERT_TRUE(a && b);
    EXPECT_LT(b->rect.center().x(), a->rect.center().x());
}

TEST_F(MpShowTest, ZiWeiFlowHeaderAndNoHour)
{
    Rec r;
    MpShowDateGv(*soft, true, false, r.C, QRectF(0, 0, 600, 180), *My().FateDate, false, 36, false);
    EXPECT_NE(r.find(QStringLiteral("36")), nullptr);
    EXPECT_NE(r.find(AgeStr[1]), nullptr);
    EXPECT_NE(r.find(FGText(My().FateDate->NoJHP4[0])), nullptr);
    EXPECT_EQ(r.find(QStringLiteral("肖鼠")), nullptr);
    EXPECT_EQ(r.find(QStringLiteral("王小明")), nullptr);
    // No hour: neither the label 時 nor the hour.
    EXPECT_EQ(r.count(DateLabelStr[3]), 0);
    EXPECT_EQ(r.find(QStringLiteral("12")), nullptr);
}

TEST_F(MpShowTest, ZiWeiPillarRecordHeader)
{
    My().MonthGv = 5;
    My().DayGv = 10;
    F().YearPP = TPillar(1);
    F().HourPP = TPillar(7);
    Rec r;
    MpShowDateMyGv(*soft, true, false, r.C, QRectF(0, 0, 450, 150));
    for (const QString &s : {QStringLiteral("甲子"), QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("午"),
                             QStringLiteral("肖鼠"), QStringLiteral("王小明")})
        EXPECT_NE(r.find(s), nullptr) << s.toStdString();
    Rec h;
    MpShowDateMyGv(*soft, true, true, h.C, QRectF(0, 0, 450, 150));
    ASSERT_EQ(h.texts().size(), 1u);
}

// Pillar strip: order by ShowFGOrder, the day stem in red.
TEST_F(MpShowTest, PillarStripOrder)
{
    const TPillar4 &P = My().FateDate->P4;
    for (int order : {0, 1}) {
        Op().ShowFGOrder = order;
        for (bool gb : {false, true}) {
            Rec r;
            MpShowCalendarFG(*soft, r.C, QRectF(0, 0, 200, 250), P, gb);
            const auto t = r.texts();
            auto stemX = [&](int s) {
                for (const auto &x : t)
                    if (x.text == StemStr[P[s].TG()])
                        return x.rect.center().x();
                return -1.0;
            };
            if (order == 1)
                EXPECT_LT(stemX(0), stemX(3));
            else
                EXPECT_GT(stemX(0), stemX(3));
            const TCanvasRecord *day = r.find(StemStr[P[2].TG()]);
            ASSERT_NE(day, nullptr);
            EXPECT_EQ(day->color, 0xFFFF0000u);
        }
    }
}
