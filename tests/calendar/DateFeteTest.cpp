/*
 * Covers the festival table TVadFete and its queries. FeteDayOf turns a day number or a date
 * object into a TFeteDay that holds both the Gregorian and the lunar day, and FeteList, IsHoliday,
 * IsFeteShow and IsBase match it against the rows. Date type 0 asks for lunar rows, 1 for
 * Gregorian ones together with those tied to a weekday. The table starts with built-in rows and
 * can be edited through FeteData, loaded from XML text or a Fete.dat file, or exchanged through
 * the language object that owns it.
 */
#include "calendar/DateFete.h"

#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "calendar/TimeZone.h"
#include "foundation/Consts.h"
#include "foundation/Lang.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString feteT(const char *utf8) { return QString::fromUtf8(utf8); }

TFeteDay feteDay(int y, int m, int d) { return FeteDayOf(VadEncodeDate(y, m, d)); }

// contains compares whole entries, so text has to be the complete text of a row, not a part of it.
bool feteHas(const QStringList &list, const char *text) { return list.contains(feteT(text)); }

} // namespace

TEST(Fete, BuiltInTableHasItsRows)
{
    TVadFete fete(nullptr);
    ASSERT_EQ(fete.FeteCount(), 179);
    int perType[3] = {0, 0, 0}, holidays = 0, shown = 0;
    for (const TFeteData &r : fete.FeteData) {
        // Guards the index into perType, which has three counters. Holiday and FeteShow add as 0
        // or 1 below.
        ASSERT_LT(r.DateType, 3);
        ++perType[r.DateType];
        holidays += r.Holiday;
        shown += r.FeteShow;
    }
    EXPECT_EQ(perType[0], 112);
    EXPECT_EQ(perType[1], 63);
    EXPECT_EQ(perType[2], 4);
    EXPECT_EQ(holidays, 10);
    EXPECT_EQ(shown, 179);
    const TFeteData &first = fete.FeteData.front();
    EXPECT_EQ(first.Text, feteT("春節元始天尊萬壽彌勒佛佛辰"));
    EXPECT_TRUE(first.Holiday);
    const TFeteData &last = fete.FeteData.back();
    EXPECT_EQ(last.DateType, 2);
    EXPECT_EQ(last.Month, 11);
    // WeekNum 0 stands for the last occurrence in the month and Week counts from Sunday as 1, so
    // this row means the last Thursday of November.
    EXPECT_EQ(last.WeekNum, 0);
    EXPECT_EQ(last.Week, 5);
    EXPECT_EQ(last.Text, feteT("感恩節"));
}

TEST(Fete, DayOfADayNumber)
{
    // 2025-01-28: the 29th and last day of a 29-day twelfth month, a Tuesday.
    const TFeteDay d = feteDay(2025, 1, 28);
    EXPECT_EQ(d.Year, 2025);
    EXPECT_EQ(d.Month, 1);
    EXPECT_EQ(d.Day, 28);
    EXPECT_EQ(d.Week, 3);
    // The names with a trailing underscore are the lunar side; MonthDayAll_ is the length of the
    // lunar month, which rows for the end of a month depend on.
    EXPECT_EQ(d.Month_, 12);
    EXPECT_EQ(d.Day_, 29);
    EXPECT_EQ(d.MonthDayAll_, 29);
    // The time of day does not move the day.
    EXPECT_EQ(FeteDayOf(VadEncodeDate(2025, 1, 28) + 0.99).Day_, 29);
}

TEST(Fete, LunarRows)
{
    TVadFete fete(nullptr);
    struct {
        int y, m, d;
        const char *text;
        // present is about the named text, holiday about the day as a whole. 除夕 needs the month's
        // length: 12/29 counts when MonthDayAll_ is 29, otherwise the text waits for 12/30.
        bool present, holiday;
    } rows[] = {
        {2025, 1, 28, "除夕", true, true},   // 12/29 ends a 29-day month
        {2024, 2, 8, "除夕", false, false},  // 12/29 of a 30-day month
        {2024, 2, 9, "除夕", true, true},    // 12/30
        {2024, 2, 10, "春節元始天尊萬壽彌勒佛佛辰", true, true},
        {2024, 9, 17, "中秋節天然古佛成道太陰星君南宮孔恩師聖誕朱四王爺千秋臨水夫人千秋", true, true},
        {2023, 3, 7, "開漳聖王千秋", true, false}, // 2/16
        {2023, 4, 6, "開漳聖王千秋", true, false}, // leap 2/16 matches the second month's rows
        {2024, 9, 2, "關鬼門", true, false},       // 7/30, the last day of the seventh month
        {2024, 9, 2, "地藏王菩薩佛辰", true, false},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << r.y << "-" << r.m << "-" << r.d);
        const TFeteDay day = feteDay(r.y, r.m, r.d);
        EXPECT_EQ(feteHas(fete.FeteList(0, day), r.text), r.present);
        EXPECT_EQ(fete.IsHoliday(0, day), r.holiday);
    }
    // The lunar calendar never answers with Gregorian rows and the other way round.
    EXPECT_FALSE(feteHas(fete.FeteList(1, feteDay(2024, 2, 10)), "春節元始天尊萬壽彌勒佛佛辰"));
    // filter matches substrings, so a lunar answer that merely contains 國慶 would be caught too.
    EXPECT_TRUE(fete.FeteList(0, feteDay(2024, 10, 10)).filter(feteT("國慶")).isEmpty());
}

TEST(Fete, GregorianRowsAndQueries)
{
    TVadFete fete(nullptr);
    const TFeteDay oct10 = feteDay(2024, 10, 10), feb14 = feteDay(2024, 2, 14);
    EXPECT_TRUE(fete.IsHoliday(1, oct10));
    EXPECT_EQ(fete.FeteList(1, oct10), QStringList{feteT("國慶紀念日")});
    EXPECT_FALSE(fete.IsHoliday(1, feb14));
    EXPECT_TRUE(fete.IsFeteShow(1, feb14));
    EXPECT_TRUE(feteHas(fete.FeteList(1, feteDay(2024, 11, 12)), "國父誕辰紀念日醫師節中華文化復興節"));
    EXPECT_TRUE(fete.FeteList(1, feteDay(2024, 6, 2)).isEmpty());
    // Date types and query types outside the table find nothing.
    for (int dt : {2, 3, -1}) {
        EXPECT_TRUE(fete.FeteList(dt, oct10).isEmpty());
        EXPECT_FALSE(fete.IsHoliday(dt, oct10));
    }
    // The first argument of IsBase picks the question. October 10 is both a holiday and shown, so
    // 0 and 1 both answer true; a number that names no question answers false.
    EXPECT_TRUE(fete.IsBase(0, 1, oct10));
    EXPECT_TRUE(fete.IsBase(1, 1, oct10));
    EXPECT_FALSE(fete.IsBase(2, 1, oct10));
    EXPECT_FALSE(fete.IsBase(-1, 1, oct10));
}

TEST(Fete, WeekdayRowsFallOnTheirOccurrence)
{
    TVadFete fete(nullptr);
    EXPECT_TRUE(feteHas(fete.FeteList(1, feteDay(2024, 5, 12)), "母親節"));
    EXPECT_TRUE(feteHas(fete.FeteList(1, feteDay(2024, 11, 28)), "感恩節"));
    // Every day of 31 years against a plain count of the weekday in its month.
    const double from = VadEncodeDate(2000, 1, 1), to = VadEncodeDate(2030, 12, 31);
    int hits[4] = {0, 0, 0, 0};
    for (double d = from; d <= to; d += 1) {
        const TFeteDay day = FeteDayOf(d);
        // The occurrence follows from the day number: 12 gives 11 / 7 + 1 = 2. last holds when the
        // day a week later is outside the month: in November 23 + 7 = 30 fails and 24 + 7 = 31
        // passes.
        const int nth = (day.Day - 1) / 7 + 1;
        const bool last = day.Day + 7 > DaysPerMonth(day.Year, day.Month);
        const QStringList list = fete.FeteList(1, day);
        const bool expect[4] = {day.Month == 5 && day.Week == 1 && nth == 2, day.Month == 7 && day.Week == 7 && nth == 1,
                                day.Month == 7 && day.Week == 1 && nth == 3, day.Month == 11 && day.Week == 5 && last};
        const char *texts[4] = {"母親節", "國際合作節", "被奴役國家週", "感恩節"};
        for (int k = 0; k < 4; ++k) {
            // Tests both directions, the text present on its day and absent on the others, and
            // stops at the first wrong day.
            ASSERT_EQ(feteHas(list, texts[k]), expect[k]) << texts[k] << " " << day.Year << "-" << day.Month << "-" << day.Day;
            hits[k] += expect[k];
        }
    }
    // Once a year from 2000 to 2030 makes 31. Without this count an expectation that never came
    // true would pass unnoticed.
    for (int h : hits)
        EXPECT_EQ(h, 31);
}

TEST(Fete, FifthWeekdayOnlyInMonthsThatHaveOne)
{
    TVadFete fete(nullptr);
    TFeteData row;
    row.DateType = 2;
    row.Month = 3;
    row.WeekNum = 5;
    row.Week = 6; // fifth Friday of March
    row.FeteShow = true;
    row.Text = QStringLiteral("X");
    // The rows are replaced directly, with no load or refresh; the queries use FeteData as it
    // stands.
    fete.FeteData = {row};
    // Day 29 gives 28 / 7 + 1 = 5. In March 2025 the Fridays are 7, 14, 21 and 28, and the loop
    // checks that the row does not slip to the last of them.
    EXPECT_EQ(fete.FeteList(1, feteDay(2024, 3, 29)), QStringList{"X"}); // March 2024 has five Fridays
    for (int d = 1; d <= 31; ++d)
        EXPECT_TRUE(fete.FeteList(1, feteDay(2025, 3, d)).isEmpty()) << d; // March 2025 has four
}

TEST(Fete, XmlLoadKeepsAbsentAttributes)
{
    TVadFete fete(nullptr);
    // Child elements are matched to rows by position, whatever their names. The table shrinks from
    // 179 rows to the two given, and an attribute left out keeps the value that row had before.
    fete.LoadFromStr(QStringLiteral("<?xml version=\"1.0\"?><R><a Text=\"A\" Month=\"x\"/><b DateType=\"1\" Month=\"2\" Day=\"3\" Holiday=\"1\"/></R>"));
    ASSERT_EQ(fete.FeteCount(), 2);
    // Row 0 keeps the built-in lunar 1/1 values it was not given; a bad number reads 0.
    EXPECT_EQ(fete.FeteData[0].Text, QStringLiteral("A"));
    EXPECT_EQ(fete.FeteData[0].Month, 0);
    EXPECT_EQ(fete.FeteData[0].Day, 1);
    EXPECT_TRUE(fete.FeteData[0].Holiday);
    EXPECT_EQ(fete.FeteData[1].DateType, 1);
    EXPECT_EQ(fete.FeteData[1].Day, 3);
    // The second element gives no Text, so that of the second built-in row remains.
    EXPECT_EQ(fete.FeteData[1].Text, feteT("回娘家"));
    // A root without children leaves the table alone; a broken text raises.
    fete.LoadFromStr(QStringLiteral("<?xml version=\"1.0\"?><R/>"));
    EXPECT_EQ(fete.FeteCount(), 2);
    // LoadFromStr passes the parse error on to its caller, while LoadFromFile, tested below,
    // answers false.
    EXPECT_ANY_THROW(fete.LoadFromStr(QStringLiteral("<?xml version=\"1.0\"?><R><a></b></R>")));
    EXPECT_EQ(fete.FeteCount(), 2);
}

TEST(Fete, FileRoundTripAndBadFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + QLatin1Char('/');
    TVadFete fete(nullptr);
    // The five characters that XML has predefined entities for. They come back unchanged only if
    // saving escapes them and loading reverses it.
    fete.FeteData[3].Text = QStringLiteral("<&\"'>");
    fete.SaveToFile(path);
    QFile f(path + QStringLiteral("Fete.dat"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray saved = f.readAll();
    // The file is UTF-16: two bytes make one unit, so the byte count is halved.
    EXPECT_TRUE(QString::fromUtf16(reinterpret_cast<const char16_t *>(saved.constData()), saved.size() / 2)
                    .contains(QStringLiteral("<TVadFete>")));
    f.close();

    TVadFete other(nullptr);
    // Cut to one row so that the load has to bring back the full number; with 179 rows already
    // there the count would match even if nothing was loaded.
    other.FeteData.resize(1);
    ASSERT_TRUE(other.LoadFromFile(path));
    ASSERT_EQ(other.FeteCount(), fete.FeteCount());
    for (int i = 0; i < fete.FeteCount(); ++i) {
        const TFeteData &a = fete.FeteData[size_t(i)], &b = other.FeteData[size_t(i)];
        EXPECT_TRUE(a.DateType == b.DateType && a.Month == b.Month && a.Day == b.Day && a.WeekNum == b.WeekNum &&
                    a.Week == b.Week && a.Holiday == b.Holiday && a.FeteShow == b.FeteShow && a.Text == b.Text)
            << i;
    }

    // Missing and broken files leave the table as it was.
    QTemporaryDir empty;
    EXPECT_FALSE(other.LoadFromFile(empty.path() + QLatin1Char('/')));
    ASSERT_TRUE(QFile(path + QStringLiteral("Fete.dat")).remove());
    QFile bad(path + QStringLiteral("Fete.dat"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // Not well-formed XML: an element name may not begin with a digit, and the end tag does not
    // match the start tag. The table, with its edited text in row 3, has to survive the failed
    // load.
    const QString broken = QStringLiteral("\uFEFF<?xml version=\"1.0\"?><TVadFete><0 Text=\"a\"></1></TVadFete>");
    bad.write(reinterpret_cast<const char *>(broken.utf16()), broken.size() * 2); // UTF-16LE as the files are
    bad.close();
    EXPECT_FALSE(other.LoadFromFile(path));
    EXPECT_EQ(other.FeteCount(), 179);
    EXPECT_EQ(other.FeteData[3].Text, QStringLiteral("<&\"'>"));
}

TEST(Fete, FollowsTheLanguage)
{
    // SetLangID changes the vocabulary for later tests too. Declared first, this object is
    // destroyed last, after the language objects, and it also runs when an ASSERT leaves the test
    // early.
    struct Restore {
        ~Restore() { VadConstLoadFromStr(VadConstText()); }
    } restore;
    TVadLang lang(nullptr);
    auto *fete = new TVadFete(&lang); // owned by the language object
    const TFeteDay newYear = feteDay(2024, 2, 10);
    // The table follows SetLangID alone; fete gets no call of its own between the switches.
    ASSERT_TRUE(lang.SetLangID(1));
    EXPECT_EQ(fete->FeteList(0, newYear), QStringList{feteT("春节元始天尊万寿弥勒佛佛辰")});
    ASSERT_TRUE(lang.SetLangID(0));
    EXPECT_EQ(fete->FeteList(0, newYear), QStringList{feteT("春節元始天尊萬壽彌勒佛佛辰")});

    // With a language folder its Fete.dat replaces the table; a folder without one keeps it.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path() + QLatin1Char('/');
    QDir().mkpath(root + QStringLiteral("en_"));
    // This object only writes the one-row file that language 3 will find in en_. A count of 1 then
    // tells the file's table from the built-in 179 rows.
    TVadFete one(nullptr);
    one.FeteData.resize(1);
    one.FeteData[0] = {1, 1, 1, 0, 0, true, true, QStringLiteral("New Year")};
    one.SaveToFile(root + QStringLiteral("en_/"));
    TVadLang folder(nullptr, root);
    auto *fete2 = new TVadFete(&folder);
    ASSERT_TRUE(folder.SetLangID(3));
    EXPECT_EQ(fete2->FeteCount(), 1);
    EXPECT_EQ(fete2->FeteList(1, feteDay(2025, 1, 1)), QStringList{"New Year"});
    // The root holds no folder for language 0, so the single row from en_ stays and the built-in
    // table does not return.
    ASSERT_TRUE(folder.SetLangID(0));
    EXPECT_EQ(fete2->FeteCount(), 1);
}

TEST(Fete, ReadsTheDayOfADateObject)
{
    // Filled by the TVadDate constructor and deleted here. The inner block ends first, so the date
    // is gone before its zone.
    TVadTimeZone *zone = nullptr;
    {
        TVadDate date(zone, false); // Taipei
        TVadFete fete(nullptr);
        struct {
            int y, m, d;
            int dateType;
            const char *text;
        } rows[] = {
            {2025, 1, 28, 0, "除夕"},
            {2024, 2, 10, 0, "春節元始天尊萬壽彌勒佛佛辰"},
            {2024, 5, 12, 1, "母親節"},
            {2024, 10, 10, 1, "國慶紀念日"},
        };
        for (const auto &r : rows) {
            SCOPED_TRACE(r.text);
            date.SetInputDateTime(VadEncodeDate(r.y, r.m, r.d) + 0.5);
            const TFeteDay day = FeteDayOf(date);
            // The same day worked out from the bare day number; both forms of FeteDayOf have to
            // agree on the lunar fields and the weekday.
            const TFeteDay plain = feteDay(r.y, r.m, r.d);
            EXPECT_EQ(day.Month_, plain.Month_);
            EXPECT_EQ(day.Day_, plain.Day_);
            EXPECT_EQ(day.MonthDayAll_, plain.MonthDayAll_);
            EXPECT_EQ(day.Week, plain.Week);
            EXPECT_TRUE(feteHas(fete.FeteList(r.dateType, date), r.text));
            EXPECT_TRUE(fete.IsFeteShow(r.dateType, date));
        }
        // date still stands on the loop's last row, October 10.
        EXPECT_TRUE(fete.IsHoliday(1, date));
        EXPECT_FALSE(fete.IsBase(2, 1, date));
    }
    delete zone;
}
