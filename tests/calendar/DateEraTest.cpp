/*
 * Exercises the era tables: StrToEra splits a comma-separated row into six fields, and EraFind
 * takes a country (1 Chinese, 2 Japanese) and a year and returns the matching row with the year
 * counted inside the era. The lookup goes by start years, prefers later lines, and passes over
 * lines that begin with a semicolon or do not parse. Tables come from built-in text, from files in
 * a folder, or through the language object that owns the TVadEra. The format functions turn a
 * record into text or an HTML row.
 */
#include "calendar/DateEra.h"

#include "foundation/Consts.h"
#include "foundation/FuncC2C.h"
#include "foundation/Lang.h"
#include "foundation/LangStr.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString eraT(const char *utf8) { return QString::fromUtf8(utf8); }

// Creates missing folders first. The result is true only if the whole array was accepted, and f
// closes as it leaves scope, so a load that follows sees the full content.
bool eraWrite(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// The embedded vocabulary (the year label) for every test; restored afterwards
// because the language object reloads it.
} // namespace

class EraTest : public ::testing::Test {
protected:
    // SetLangID replaces this vocabulary for later tests as well, and the formatted texts take
    // their year label from it. Loading it on both sides of a test keeps the results independent
    // of test order.
    void SetUp() override { VadConstLoadFromStr(VadConstText()); }
    void TearDown() override { VadConstLoadFromStr(VadConstText()); }
};


TEST_F(EraTest, BuiltInTablesHaveTheirShape)
{
    struct {
        const QString *text;
        int rows, comments;
        const char *first, *last;
    } tables[] = {
        {&EraChineseStr(), 505, 209, "西漢,,,元始,1,5", ",,,,1912,3000"},
        // The listed 304 rows and 令和, which the list predates.
        {&EraJapanStr(), 304 + 1, 0, "傳說的大王,,,垂仁,1,70", "天皇,,,令和,2019,3000"},
    };
    for (const auto &t : tables) {
        const QStringList lines = t.text->split(QStringLiteral("\r\n"));
        // One line more than the rows, for the header. The exact count also rules out a line break
        // at the end, which split would turn into an extra empty line.
        ASSERT_EQ(lines.size(), t.rows + 1);
        EXPECT_EQ(lines.first(), eraT("朝代,廟號,帝王,年號,起年,終年"));
        EXPECT_EQ(lines.at(1), eraT(t.first));
        EXPECT_EQ(lines.last(), eraT(t.last));
        int comments = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QString &l = lines.at(i);
            // Commented rows are counted but still go through the checks below: StrToEra accepts
            // them, so skipping them is the lookup's task.
            if (l.startsWith(QLatin1Char(';')))
                ++comments;
            TEraData e;
            ASSERT_TRUE(TVadEra::StrToEra(l, e)) << l.toStdString();
            EXPECT_GT(e.YearStart, 0) << l.toStdString();
            EXPECT_LE(e.YearStart, e.YearEnd) << l.toStdString();
            // YearStarts keeps the field's text; equality with the printed number rules out blanks
            // and leading zeros.
            EXPECT_EQ(QString::number(e.YearStart), e.YearStarts) << l.toStdString();
        }
        EXPECT_EQ(comments, t.comments);
    }
}

TEST_F(EraTest, JapaneseTableHasEveryListedGroup)
{
    // Rows per first column, and the rows up to 701 under 天皇.
    const QStringList lines = EraJapanStr().split(QStringLiteral("\r\n")).mid(1);
    int legend = 0, kings = 0, early = 0;
    for (const QString &l : lines) {
        TEraData e;
        ASSERT_TRUE(TVadEra::StrToEra(l, e));
        // The year limit applies to the third group only: 大化, from 645, counts as early, while
        // (天平寶字2-8年), from 758, does not.
        if (e.Era == eraT("傳說的大王"))
            ++legend;
        else if (e.Era == eraT("大王"))
            ++kings;
        else if (e.Era == eraT("天皇") && e.YearStart < 701)
            ++early;
    }
    EXPECT_EQ(legend, 6);
    EXPECT_EQ(kings, 21);
    EXPECT_EQ(early, 12);
    for (const char *row : {"天皇,,,平成,1989,2019", "天皇,,,(慶應3-4年),1867,1868", "天皇,,,明治,1868,1912",
                            "天皇,,,(天平寶字2-8年),758,764", "天皇,,,大化,645,650"})
        EXPECT_TRUE(lines.contains(eraT(row))) << row;
}

TEST_F(EraTest, FindsTheEraOfAYear)
{
    TVadEra era(nullptr);
    struct {
        int country, year;
        const char *dynasty, *name;
        // Counted from 1: 康熙 starts in 1662, so 1700 is 1700 - 1662 + 1 = 39. A year shared by two
        // eras goes to the later line, so 1868 is 明治 1 and not the second year of (慶應3-4年).
        int inEra;
    } rows[] = {
        {1, 1, "西漢", "元始", 1},
        {1, 8, "西漢", "初始", 1},      // overlap: the later line wins
        {1, 220, "三國:魏", "黃初", 1}, // the commented 延康 is never found
        {1, 1643, "明", "崇禎", 16},    // the commented 崇德 is skipped
        {1, 1644, "清", "順治", 1},
        {1, 1700, "清", "康熙", 39},
        {1, 1736, "清", "乾隆", 1},
        {1, 1911, "清", "宣統", 3},
        {2, 1, "傳說的大王", "垂仁", 1},
        {2, 411, "大王", "(空位411年)", 1},
        {2, 645, "天皇", "大化", 1},
        {2, 1340, "天皇", "曆應", 3},  // the northern court's line comes later
        {2, 1867, "天皇", "(慶應3-4年)", 1},
        {2, 1868, "天皇", "明治", 1},
        {2, 1989, "天皇", "平成", 1},
        {2, 2018, "天皇", "平成", 30},
        {2, 2019, "天皇", "令和", 1},
        {2, 2024, "天皇", "令和", 6},
    };
    for (const auto &r : rows) {
        const TEraData e = era.EraFind(r.country, r.year);
        SCOPED_TRACE(testing::Message() << r.country << "/" << r.year);
        EXPECT_EQ(e.Era, eraT(r.dynasty));
        EXPECT_EQ(e.YearName, eraT(r.name));
        EXPECT_EQ(e.Year, r.inEra);
    }
}

TEST_F(EraTest, YearsWithoutAnEraGiveAnEmptyRecord)
{
    TVadEra era(nullptr);
    struct {
        // 1912 and 2024 fall in the last Chinese row, whose names are blank, and have to give an
        // empty record with start year 0, not 1912. Years 0 and -5 precede the first row;
        // countries 0, 3 and -1 have no table.
        int country, year;
    } rows[] = {{1, 1912}, {1, 2024}, {1, 0}, {1, -5}, {2, 0}, {0, 1700}, {3, 1700}, {-1, 1700}};
    for (const auto &r : rows) {
        const TEraData e = era.EraFind(r.country, r.year);
        SCOPED_TRACE(testing::Message() << r.country << "/" << r.year);
        EXPECT_TRUE(e.Era.isEmpty());
        EXPECT_TRUE(e.YearName.isEmpty());
        EXPECT_EQ(e.YearStart, 0);
        EXPECT_EQ(e.Year, 0);
        EXPECT_TRUE(era.GetEraStr(r.country, r.year).isEmpty());
    }
}

TEST_F(EraTest, FormatsTextAndTableRow)
{
    TVadEra era(nullptr);
    EXPECT_EQ(era.GetEraStr(1, 1700), eraT("清 康熙39年(1662~1722)"));
    EXPECT_EQ(era.GetEraStr(2, 2024), eraT("天皇 令和6年(2019~3000)"));

    TEraData e;
    ASSERT_TRUE(TVadEra::StrToEra(eraT("清,聖祖,玄燁,康熙,1662,1722"), e));
    // A table row cannot say which year of the era is meant. EraFind fills this in for a lookup;
    // here it is set by hand. The HTML row leaves it out and shows the span alone.
    e.Year = 39;
    EXPECT_EQ(TVadEra::EraFormat(e), eraT("清: 聖祖 (玄燁) 康熙39年(1662~1722)"));
    EXPECT_EQ(TVadEra::EraFormatHTML(e),
              eraT("<tr align=\"center\" class=\"td0\"><td nowarp>清</td><td nowarp>聖祖</td><td nowarp>玄燁</td>"
                   "<td nowarp>康熙</td><td nowarp>(1662~1722)</td></tr>"));
    // Texts that look like placeholders are copied as they are.
    ASSERT_TRUE(TVadEra::StrToEra(QStringLiteral("%1,%2,,X,5,9"), e));
    // With chained QString::arg calls a %1 inside an inserted field would be taken for the next
    // placeholder and vanish; one remaining %1 shows it was copied.
    EXPECT_EQ(TVadEra::EraFormatHTML(e).count(QStringLiteral("%1")), 1);
    EXPECT_TRUE(TVadEra::EraFormat(TEraData()).isEmpty());
    EXPECT_TRUE(TVadEra::EraFormatHTML(TEraData()).isEmpty());
}

TEST_F(EraTest, StrToEraNeedsSixFields)
{
    TEraData e;
    ASSERT_TRUE(TVadEra::StrToEra(QStringLiteral("A,B,C,D,10,20"), e));
    struct {
        const char *line;
    } bad[] = {{"A,B,C,D,10"}, {"A,B,C,D,10,20,30"}, {""}, {"'A,B',C,D,10,20"}};
    // The last entry has five fields, not six, because its quoted comma does not split. e still
    // holds the good row from above, and a failed parse must leave it untouched.
    for (const auto &b : bad) {
        EXPECT_FALSE(TVadEra::StrToEra(QString::fromUtf8(b.line), e)) << b.line;
        EXPECT_EQ(e.Era, QStringLiteral("A"));
        EXPECT_EQ(e.YearStart, 10);
    }
    // A quoted comma stays inside its field; a year that is no number reads 0.
    ASSERT_TRUE(TVadEra::StrToEra(QStringLiteral("'A,B',C,D,E,x,20"), e));
    // The quotes remain part of the value.
    EXPECT_EQ(e.Era, QStringLiteral("'A,B'"));
    EXPECT_EQ(e.YearStarts, QStringLiteral("x"));
    EXPECT_EQ(e.YearStart, 0);
    EXPECT_EQ(e.YearEnd, 20);
}

TEST_F(EraTest, FilesReplaceTheTablesAndMalformedLinesAreSkipped)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + QLatin1Char('/');
    // Last line malformed, a blank line and a comment: none of them is matched.
    ASSERT_TRUE(eraWrite(path + QStringLiteral("EraChinese.dat"),
                         eraT("朝代,廟號,帝王,年號,起年,終年\r\n甲,,,乙,100,199\r\n;丙,,,丁,150,160\r\n\r\n"
                              "戊,,,己,200,299\r\n壞,行\r\n")
                             .toUtf8()));
    TVadEra era(nullptr);
    era.LoadFromFile(path);
    // 160 also lies in the commented row 150 to 160, which would win as the later line. 乙 starts
    // in 100, hence 160 - 100 + 1 = 61.
    EXPECT_EQ(era.EraFind(1, 160).YearName, eraT("乙"));
    EXPECT_EQ(era.EraFind(1, 160).Year, 61);
    // The end year does not limit the match: 己 ends in 299 but is the last row to have begun, so
    // 500 still gets it.
    EXPECT_EQ(era.EraFind(1, 500).YearName, eraT("己"));
    EXPECT_TRUE(era.EraFind(1, 99).Era.isEmpty());
    // Lines edited in place are seen by the next lookup.
    era.EraChineseList[1] = eraT("甲,,,新,90,199");
    EXPECT_EQ(era.EraFind(1, 99).YearName, eraT("新"));
    era.EraChineseList.append(eraT("庚,,,辛,400,499"));
    EXPECT_EQ(era.EraFind(1, 450).YearName, eraT("辛"));
    // No Japanese file: the Japanese table stays the built-in one.
    EXPECT_EQ(era.EraFind(2, 1868).YearName, eraT("明治"));

    // A UTF-16 file with its byte-order mark.
    QByteArray utf16("\xFF\xFE", 2);
    const QString jp = eraT("h\r\n天皇,,,甲,1000,1100\n");
    // utf16() gives units in the machine's byte order, which fits the FF FE mark on a
    // little-endian machine. These lines end in a bare line feed, which has to work as well as CR
    // LF.
    utf16.append(reinterpret_cast<const char *>(jp.utf16()), jp.size() * 2);
    ASSERT_TRUE(eraWrite(path + QStringLiteral("EraJapan.dat"), utf16));
    era.LoadFromFile(path);
    EXPECT_EQ(era.EraFind(2, 1050).YearName, eraT("甲"));
    // The file replaced the whole table, 明治 included, so 1868 gets the last row to have begun,
    // although that ended in 1100.
    EXPECT_TRUE(era.EraFind(2, 1868).YearName == eraT("甲"));

    // An empty list is filled with the built-in table on the next lookup.
    era.LoadFromStr(QString(), QString());
    EXPECT_EQ(era.EraFind(1, 1644).YearName, eraT("順治"));
    EXPECT_EQ(era.EraFind(2, 2019).YearName, eraT("令和"));
}

TEST_F(EraTest, FollowsTheLanguage)
{
    TVadLang lang(nullptr);
    auto *era = new TVadEra(&lang); // owned by the language object
    // Nothing is called on era between the switches: SetLangID alone has to exchange its tables,
    // with traditional characters for 0 and 3 and simplified ones for 1.
    ASSERT_TRUE(lang.SetLangID(0));
    EXPECT_EQ(era->EraFind(1, 1800).YearName, eraT("嘉慶"));
    EXPECT_EQ(era->EraFind(1, 1700).Era, eraT("清"));
    ASSERT_TRUE(lang.SetLangID(1));
    EXPECT_EQ(era->EraFind(1, 1800).YearName, eraT("嘉庆"));
    EXPECT_EQ(era->EraFind(2, 717).YearName, eraT("养老"));
    ASSERT_TRUE(lang.SetLangID(3));
    EXPECT_EQ(era->EraFind(1, 1800).YearName, eraT("嘉慶"));
}

TEST_F(EraTest, LanguageFolderFilesWinAndMissingOnesKeepTheTable)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path() + QLatin1Char('/');
    // Language 0 reads from the tw folder below root. The Japanese file is left out, so that table
    // has to stay built-in.
    ASSERT_TRUE(eraWrite(root + QStringLiteral("tw/EraChinese.dat"), eraT("h\r\n朝,,,號,1,3000\r\n").toUtf8()));
    TVadLang lang(nullptr, root);
    auto *era = new TVadEra(&lang);
    ASSERT_TRUE(lang.SetLangID(0));
    EXPECT_EQ(era->EraFind(1, 2024).YearName, eraT("號"));
    EXPECT_EQ(era->EraFind(1, 2024).Year, 2024);
    // The English folder holds no file: the lists stay as they were.
    ASSERT_TRUE(lang.SetLangID(3));
    // Without a root folder, as in the test before, the same switch brings the built-in text
    // instead.
    EXPECT_EQ(era->EraFind(1, 2024).YearName, eraT("號"));
    EXPECT_EQ(era->EraFind(2, 1868).YearName, eraT("明治"));
}
