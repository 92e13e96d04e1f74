/*
 * Checks the dictionary that pairs time zone ids from one file with display names from another by
 * line position, and the choice of a name for the clock in use at a given moment. The fixture
 * writes small files into a temporary directory, Init loads a pair of them, and the tests then ask
 * for single names, for the whole list or for the clock name. The words for local mean time come
 * from the process-wide vocabulary and not from the dictionary, so tests that need them hold a
 * zdLanguage while they run.
 */
#include "calendar/TimeZoneDic.h"

#include "calendar/DateFunc.h"
#include "calendar/TimeZone.h"
#include "foundation/Consts.h"
#include "foundation/Lang.h"
#include "foundation/VadError.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString zdT(const char *utf8) { return QString::fromUtf8(utf8); }

// One interface language for a test; the Traditional vocabulary comes back after.
struct zdLanguage {
    TVadLang Lang{nullptr, QString()};
    // EXPECT and not ASSERT, because a fatal assertion returns from its function and cannot be
    // used in a constructor.
    explicit zdLanguage(int ID) { EXPECT_TRUE(Lang.SetLangID(ID)); }
    // The vocabulary is shared by the whole test program. Restoring it in the destructor also
    // covers a test that leaves early.
    ~zdLanguage() { VadConstLoadFromStr(VadConstText()); }
};

// Creates the parent directories and replaces an existing file, so a test can overwrite the
// fixture's files before calling Init. Returns false if the file cannot be opened or takes fewer
// bytes than given; the file is closed on return, before a test reads it.
bool zdWrite(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

} // namespace

class ZoneDicTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ids = dir.filePath(QStringLiteral("TimeZone.id"));
        tw = dir.filePath(QStringLiteral("tw/TimeZone.lng"));
        en = dir.filePath(QStringLiteral("en_/TimeZone.lng"));
        // Ids and Traditional names end their lines with CR LF, the English names with LF alone
        // and nothing after the last one, so both forms of line break are read.
        ASSERT_TRUE(zdWrite(ids, "Asia/Taipei\r\nAsia/Tokyo\r\nEurope/London\r\n"));
        ASSERT_TRUE(zdWrite(tw, zdT("\xEF\xBB\xBF台北標準時間\r\n日本標準時間\r\n格林威治標準時間\r\n").toUtf8()));
        ASSERT_TRUE(zdWrite(en, "Taipei Standard Time\nJapan Standard Time\nGreenwich Mean Time"));
    }
    // Removed with its contents when the fixture object goes. Each test has its own, so rewritten
    // files do not reach the next test.
    QTemporaryDir dir;
    QString ids, tw, en;
};


TEST_F(ZoneDicTest, NamesFollowTheLanguageFileWhileIdsStay)
{
    TVadTimeZoneDic dic;
    dic.Init(ids, tw);
    EXPECT_EQ(dic.IDList, (QStringList{"Asia/Taipei", "Asia/Tokyo", "Europe/London"}));
    EXPECT_EQ(dic.DisplayName(QStringLiteral("Asia/Taipei")), zdT("台北標準時間")); // BOM not part of the name
    EXPECT_EQ(dic.DisplayName(QStringLiteral("Europe/London")), zdT("格林威治標準時間"));
    // A second Init replaces the first content: still 3 ids, not 6.
    dic.Init(ids, en); // last line without a line break
    EXPECT_EQ(dic.IDList.size(), 3);
    EXPECT_EQ(dic.DisplayName(QStringLiteral("Asia/Tokyo")), QStringLiteral("Japan Standard Time"));
    EXPECT_EQ(dic.DisplayName(QStringLiteral("Europe/London")), QStringLiteral("Greenwich Mean Time"));
    // InitList drops what the list held, here "old", and writes one "name (id)" entry per zone in
    // file order.
    QStringList list{QStringLiteral("old")};
    dic.InitList(list);
    EXPECT_EQ(list, (QStringList{"Taipei Standard Time (Asia/Taipei)", "Japan Standard Time (Asia/Tokyo)",
                                 "Greenwich Mean Time (Europe/London)"}));
}

TEST_F(ZoneDicTest, UnknownIdsComeBackUnchanged)
{
    TVadTimeZoneDic dic;
    EXPECT_EQ(dic.DisplayName(QStringLiteral("Asia/Taipei")), QStringLiteral("Asia/Taipei")); // empty dictionary
    dic.Init(ids, en);
    // The lookup is exact: a difference in case or one trailing blank makes the id unknown, and
    // the empty id comes back empty.
    const char *rows[] = {"Mars/Olympus", "asia/taipei", "Asia/Taipei ", ""};
    for (const char *r : rows)
        EXPECT_EQ(dic.DisplayName(QString::fromLatin1(r)), QString::fromLatin1(r)) << r;
}

TEST_F(ZoneDicTest, BadFilesRaiseAndKeepTheDictionary)
{
    // The fixture has three ids. Two names or four are both refused, since names belong to ids by
    // line position alone.
    ASSERT_TRUE(zdWrite(dir.filePath(QStringLiteral("short.lng")), "A\nB\n"));
    ASSERT_TRUE(zdWrite(dir.filePath(QStringLiteral("long.lng")), "A\nB\nC\nD\n"));
    // Three lines, as many as the names in tw, so only the repeated Asia/Taipei can be the reason
    // for the error.
    ASSERT_TRUE(zdWrite(dir.filePath(QStringLiteral("twice.id")), "Asia/Taipei\nAsia/Tokyo\nAsia/Taipei\n"));
    TVadTimeZoneDic dic;
    dic.Init(ids, en);
    struct {
        QString idFile, nameFile;
        // True where a file does not exist, false where both can be read but their contents do not
        // fit together.
        bool fileError;
    } rows[] = {
        {dir.filePath(QStringLiteral("missing.id")), en, true},
        {ids, dir.filePath(QStringLiteral("missing.lng")), true},
        {ids, dir.filePath(QStringLiteral("short.lng")), false},
        {ids, dir.filePath(QStringLiteral("long.lng")), false},
        {dir.filePath(QStringLiteral("twice.id")), tw, false},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.idFile.toStdString() + " " + r.nameFile.toStdString());
        if (r.fileError)
            EXPECT_THROW(dic.Init(r.idFile, r.nameFile), EVadFileError);
        else
            EXPECT_THROW(dic.Init(r.idFile, r.nameFile), EVadError);
        // After each failure the English pairs loaded before the loop must still be there, so Init
        // may replace its lists only once both files have passed.
        EXPECT_EQ(dic.IDList.size(), 3);
        EXPECT_EQ(dic.NameList.size(), 3);
        EXPECT_EQ(dic.DisplayName(QStringLiteral("Asia/Tokyo")), QStringLiteral("Japan Standard Time"));
    }
}

// The name of the clock a moment is read on: the dictionary's name while the
// moment keeps the zone's present standard offset (daylight time is read on
// the standard clock), else the offset, or local mean time before the zone
// had a standard time.
TEST_F(ZoneDicTest, NamesTheClockOfTheMoment)
{
    // Replaces the fixture's files. Line n of one list belongs to line n of the other, so both
    // must be changed together.
    ASSERT_TRUE(zdWrite(ids, "America/Chicago\nAsia/Singapore\nAsia/Taipei\nEurope/London\nEurope/Paris\n"));
    ASSERT_TRUE(zdWrite(tw, zdT("中部標準時間\n新加坡標準時間\n台北標準時間\n格林威治標準時間\n中歐標準時間\n").toUtf8()));
    const zdLanguage language(0);
    TVadTimeZoneDic dic;
    dic.Init(ids, tw);
    // Hours become a fraction of a day. The default of noon adds 0.5 and keeps the moment away
    // from the change of date.
    const auto at = [](int y, int m, int d, int h = 12) { return VadEncodeDate(y, m, d) + h / 24.0; };
    // Singapore kept UTC+07:30 in 1975 and keeps +08:00 now, so the offset is shown. London in
    // summer 2019 was an hour ahead by daylight time only; its standard offset was still 0, so the
    // name stays. In 1969 the standard offset itself was +01:00, hence UTC+01:00.
    struct {
        const char *zone;
        double when;
        const char *name;
    } rows[] = {
        {"Asia/Taipei", at(1985, 6, 1), "台北標準時間"},
        {"Asia/Taipei", at(1975, 7, 15), "台北標準時間"}, // Taiwan's summer time
        {"Asia/Taipei", at(1890, 7, 15), "地方平時"},
        {"America/Chicago", at(2019, 7, 15), "中部標準時間"},
        {"America/Chicago", at(2019, 1, 15), "中部標準時間"},
        {"Asia/Singapore", VadNow(), "新加坡標準時間"},
        {"Asia/Singapore", at(1975, 3, 1), "UTC+07:30"},
        {"Europe/London", at(1969, 7, 1), "UTC+01:00"},  // British Standard Time
        {"Europe/London", at(2019, 7, 15), "格林威治標準時間"},
        {"Europe/London", at(1944, 7, 15), "格林威治標準時間"}, // double summer time
        {"Europe/Paris", at(1850, 3, 10), "地方平時"},
        {"Europe/Paris", at(1900, 3, 10), "UTC+00:09:21"}, // Paris mean time, the legal clock
        {"America/Chicago", at(1880, 7, 15), "地方平時"},
        {"Asia/Kathmandu", at(2019, 7, 15), "Asia/Kathmandu"}, // not in the dictionary
        {"Asia/Kathmandu", at(1980, 7, 15), "UTC+05:30"},
        {"America/St_Johns", at(1980, 1, 15), "America/St_Johns"},
        {"Mars/Olympus", at(1985, 6, 1), "台北標準時間"}, // an unknown id is Taipei
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(std::string(r.zone) + " " + std::to_string(r.when));
        TVadTimeZone z;
        z.SetID(QString::fromLatin1(r.zone));
        EXPECT_EQ(dic.ClockName(z, r.when).toStdString(), r.name);
    }
    // An empty dictionary (before the main window fills it) gives the id.
    TVadTimeZone taipei;
    EXPECT_EQ(TVadTimeZoneDic().ClockName(taipei, at(1985, 6, 1)), QStringLiteral("Asia/Taipei"));
    EXPECT_EQ(TVadTimeZoneDic().ClockName(taipei, at(1975, 7, 15)), QStringLiteral("Asia/Taipei"));
}

// Local mean time is said in the interface's language and script.
TEST_F(ZoneDicTest, LocalMeanTimeInEveryLanguage)
{
    TVadTimeZone paris;
    paris.SetID(QStringLiteral("Europe/Paris"));
    // In 1850 Paris had no standard time yet, so ClockName takes the local mean time branch, and
    // even an empty dictionary gives the right words.
    const double when = VadEncodeDate(1850, 3, 10) + 0.5;
    struct {
        int lang;
        const char *name;
    } rows[] = {{0, "地方平時"}, {1, "地方平时"}, {2, "地方平時"}, {3, "Local mean time"}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.lang);
        // Lives for one pass of the loop, so the vocabulary is restored before the next language
        // is set.
        const zdLanguage language(r.lang);
        EXPECT_EQ(TVadTimeZoneDic().ClockName(paris, when).toStdString(), r.name);
    }
}

#ifdef VELMORA_ZONEDIC_DIR
// The generated files: same length in every language, Taipei named per language.
TEST(ZoneDicGenerated, EveryLanguageNamesEveryZone)
{
    // The macro has to expand to a string literal, because QStringLiteral accepts nothing else.
    const QString root = QStringLiteral(VELMORA_ZONEDIC_DIR);
    struct {
        const char *code, *taipei;
    } langs[] = {{"tw", "台北標準時間"}, {"cn", "台北标准时间"}, {"jp", "台北標準時"}, {"en_", "Taipei Standard Time"}};
    for (const auto &l : langs) {
        SCOPED_TRACE(l.code);
        TVadTimeZoneDic dic;
        // Init throws when the two files differ in length or an id occurs twice, so loading
        // without an exception is itself the check of equal length.
        ASSERT_NO_THROW(dic.Init(root + QStringLiteral("/data/TimeZone.id"),
                                 root + QStringLiteral("/lang/") + QString::fromLatin1(l.code) + QStringLiteral("/TimeZone.lng")));
        // A lower bound, so that adding zones does not break the test.
        EXPECT_GT(dic.IDList.size(), 300);
        EXPECT_TRUE(dic.IDList.contains(QStringLiteral("Asia/Shanghai")));
        EXPECT_EQ(dic.DisplayName(QStringLiteral("Asia/Taipei")), zdT(l.taipei));
        // Equal counts do not rule out a blank name, so each one is looked at.
        for (const QString &n : dic.NameList)
            EXPECT_FALSE(n.trimmed().isEmpty());
    }
}
#endif
