/*
 * Tests the loader of the vocabulary and the data it loads. The two tables give each key its
 * expected item count, and further tests check single items, rules that whole lists obey, the
 * syntax of a line, and replacement by a Const.lng file. All arrays and the strings derived from
 * them are global state, so the fixture clears and reloads everything around each test. Snapshot
 * copies that state, which lets a test show that a load changed only what it named or nothing at
 * all.
 */
#include "foundation/Consts.h"
#include "foundation/Func.h"
#include "foundation/VadError.h"
#include "common/TestUtil.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QHash>
#include <QtCore/QStringConverter>
#include <QtCore/QTemporaryDir>

namespace consts_test {

// The count includes empty items: "a,b," counts as 3, because the trailing comma opens one more
// item.
struct KeyCount {
    const char *key;
    int count;
};

// Every key of the vocabulary with the number of items its line gives.
const KeyCount kUnitKeys[] = {
    {"Space", 1}, {"IncludeH", 15}, {"IncludeV", 14}, {"BigNumC", 11}, {"BigNumC1", 11},
    {"Num0", 10}, {"FO4", 12}, {"DidIrizName", 41}, {"DidIrizName2", 41}, {"DidIrizGroup", 9},
    {"BirGroup", 6}, {"MpTitle", 1}, {"MpAddress", 5}, {"IY", 2}, {"IYSymbol", 2},
    {"IYSymbol1", 2}, {"Have", 2}, {"Sex", 2}, {"Sex1", 2}, {"Sex2", 2}, {"Sex3", 2},
    {"ForwardBack", 2}, {"DateType", 3}, {"DateType1", 2}, {"DateTypeCL", 2}, {"DateTypeTW", 2},
    {"DateLabel", 6}, {"DateLabelSK", 6}, {"EMonth", 2}, {"WeekLabel", 2}, {"Week", 8},
    {"ChineseWeek", 8}, {"Five", 6}, {"FiveSound", 30}, {"Stem", 10}, {"Bran", 12},
    {"Bir12", 12}, {"HourCB", 13}, {"HourCBTime", 13}, {"JH0AB", 2}, {"JH1AB", 2},
    {"Season", 4}, {"JH", 24}, {"SmallBig", 2}, {"LunarMonth", 13}, {"LunarDay", 32},
    {"GB", 10}, {"Sun", 3}, {"GlobeSeat", 6}, {"GlobeSeatSymbol", 5}, {"MoonPhase", 5},
    {"MoonPhaseSymbol", 5}, {"Age", 3}, {"Arrow", 8}, {"TDZ", 3}, {"SUS", 6}, {"Won", 5},
    {"TenStar", 10}, {"TenStar1", 10}, {"TenStarType", 5}, {"CS", 12}, {"CS1", 12},
    {"BodyName", 10}, {"BgLayout", 26}, {"God", 52}, {"BabyBad", 31}, {"Taisa0", 12},
    {"Taisa1", 12}, {"TaisaGon0", 12}, {"TaisaGon1", 12}, {"UseBadGod", 4}, {"LDRLayout", 6},
    {"FG6TS", 17}, {"Bg5", 5}, {"Gon", 13}, {"Gon1", 13}, {"Star", 96}, {"JC", 12}, {"SC", 12},
    {"SCShow", 12}, {"JC_ZYGV", 12}, {"JC_DJGV", 12}, {"SC_ZYGV", 12}, {"SC_DJGV", 12},
    {"SC_ZZGV", 12}, {"BS_DJGV", 12}, {"BSShow", 12}, {"MiscStar", 31}, {"FlowStar", 16},
    {"Change4", 4}, {"Change4Symbol", 3}, {"Pro", 14}, {"ProSymbol", 5}, {"Flow", 8},
    {"Flow1", 8}, {"FiveBoard", 7}, {"GonFix", 12}, {"GvHint", 29}, {"Phonetic", 41},
    {"UseWordFive", 3}, {"CompLayout", 3}, {"NameLayout", 5}, {"Gon9Date", 20}, {"ML", 9},
    {"LL", 10}, {"GoodBad", 4}, {"GoodBad1", 4}, {"GoodBadSymbol", 4}, {"GoodBadSymbol1", 3},
    {"House", 12}, {"Sign", 12}, {"Planet", 25}, {"SignSymbol", 12}, {"PlanetSymbol", 25},
    {"AspectSymbol", 9}, {"HouseSys", 14}, {"Divin8", 9}, {"Divin8Symbol", 9}, {"Divin64", 65},
    {"Divin64s", 65}, {"Divin64Symbol", 65}, {"Animail", 6}, {"Animail1", 6}, {"DivinSUS", 5},
    {"ChgState", 7}, {"DivinSymbol", 4}, {"DivinHint", 4}, {"DivinGetType", 4},
    {"PlumGetType", 4}, {"GvDivinCardType", 2}, {"VadMpGvDivinTypeName", 11},
    {"GvDivinCardTypeGvStar", 49}, {"GvDivinCardTypeGvStarName", 49},
    {"GvDivinCardTypeChange4", 52}, {"CMDJDoor", 9}, {"CMDJStar9", 9}, {"CMDJStar9s", 9},
    {"CMDJDayStar9", 9}, {"CMDJBYDou", 12}, {"CMDJBY", 2}, {"CMDJWon", 8}, {"CMDJGon12", 12},
    {"CMDJGod12", 12}, {"CMDJGod8", 8}, {"CMDJGod8s", 8}, {"CMDJGod81", 8}, {"CMDJGod81s", 8},
    {"CMDJGod9", 9}, {"CMDJGod9s", 9}, {"CMDJGod91", 9}, {"CMDJGod91s", 9}, {"CMDJLayout", 74},
    {"CMDJLayoutSymbol", 74}, {"CMDJLayouts", 74}, {"CMDJATG", 3}, {"CMDJCST", 4}, {"Gold4", 4},
    {"GoldGod", 12}, {"GoldSS", 34}, {"Sixz3", 3}, {"Sixz4", 4}, {"SixzGod", 12},
    {"SixzGods", 12}, {"SixzClass", 17}, {"SixzOSymbol", 2}, {"Intimate", 8}, {"Intimate1", 8},
    {"SixzSZT", 10}, {"SixzSSItem", 24}, {"SelUseGroup", 8}, {"SelGodMisc", 17}, {"Star28", 28},
    {"Star28Five", 28}, {"DSStar", 5}, {"CeDay", 12}, {"BoDay", 5}, {"WTStar", 9},
    {"WTStar1", 9}, {"WTPos", 9}, {"BabyGodSeat", 13}, {"SolarEclipse", 5}, {"MoonEclipse", 4},
    {"Look", 2}, {"FlyGood", 10}, {"FlyBad", 11}, {"HSWC", 26}, {"Pos4", 4}, {"Pos8", 9},
    {"Seat8", 9}, {"Seat8Pos", 9}, {"Seat24", 25}, {"BJBig", 8}, {"BJBigStar", 8},
    {"FiveGood", 5}, {"SelSKLayout", 7}, {"SKLayout", 12}, {"CityGate", 2}, {"HouseStar9", 9},
    {"Star9LoHi", 7}, {"Star9LoHiSymbol", 2}, {"GuanSha", 6}, {"CK8", 9}, {"CK24", 9},
    {"eCK8", 9}, {"eCK24", 9}, {"NumSymbol", 5}, {"Inter60", 120}, {"Inter60Five", 120},
    {"SoftOp", 14}, {"DateOp", 10}, {"MpGvMisc", 14}, {"MpNameMisc", 20}, {"MpDivinMisc", 29},
    {"MpPlumMisc", 5}, {"MpCMDJMisc", 22}, {"MpCMDJMiscHour", 7}, {"MpCMDJMiscDay", 7},
    {"MpCMDJMiscMonth", 5}, {"MpCMDJMiscYear", 4}, {"MpCMDJMiscTP", 4}, {"MpCMDJMiscDoor", 7},
    {"MpCMDJMiscStar9", 5}, {"MpCMDJMiscGod8", 7}, {"MpSixzMisc", 16}, {"MpHouseMisc", 10},
    {"Radical", 214},
};

// Keys of the script vocabulary and the long lists: their lines live in their own part
// of the embedded text.
const KeyCount kListKeys[] = {
    {"TaisaDoc0", 12}, {"Divin64Doc1", 64}, {"Divin64Doc2", 64}, {"SixzSS", 288},
    {"SelUse", 154}, {"SelUseDoc", 154}, {"SelGodGood", 73}, {"SelGodBad", 169},
    {"SelGodHour", 50}, {"TS", 60}, {"BabyGod", 60}, {"SelCheck", 242}, {"SelInterCheck", 15},
    {"ST", 72}, {"STs", 72}, {"Math", 33}, {"ProgCmd", 39}, {"ProgClose", 1}, {"ProgSave", 3},
    {"ProgDoc", 5}, {"ProgDefVar", 3}, {"ProgError", 15}, {"ProgFunc", 274}, {"ProgOper", 2},
    {"ProgOper1", 2}, {"ProgMisc", 54}, {"ProgDateType", 16}, {"ProgDateRange", 15},
    {"ProgInput", 25}, {"ProgMenu", 22}, {"ProgCanvas", 23}, {"ProgChart", 5},
    {"ChartSeries", 6}, {"ProgIs", 2}, {"ProgGvGon", 28}, {"ProgGvHave", 3}, {"ProgGvMutil", 5},
    {"ProgGvClip", 8}, {"ProgObject", 29}, {"SystemProp", 88}, {"MyDataProp", 85},
    {"DateProp1", 11}, {"DateProp2", 46}, {"StemProp", 14}, {"BranProp", 14}, {"FGProp", 23},
    {"FiveProp", 7}, {"Divin8Prop", 4}, {"BJProp", 3}, {"TenStarProp", 12}, {"StemHide", 4},
    {"ProgGod", 16}, {"ProgName", 5}, {"ProgComp", 3}, {"ProgComp1", 3}, {"ProgCMDJMp", 5},
    {"ProgMp", 8}, {"ProgMpCMD", 2}, {"BgProp", 65}, {"GvProp", 25}, {"GvStarProp", 12},
    {"GvGonProp", 13}, {"GvC4Self0", 4}, {"GvC4Self1", 4}, {"NameProp", 16}, {"CompProp", 9},
    {"NameLayoutProp", 13}, {"CompLayoutProp", 6}, {"WordProp", 32}, {"AstroProp", 3},
    {"AstroGon", 13}, {"AstroGonProp", 8}, {"PlanetProp", 15}, {"SignProp", 1},
    {"DivinProp", 35}, {"DivinDivin", 7}, {"DivinMas", 10}, {"DivinBit", 8},
    {"DivinBitProp", 19}, {"DivinFiveProp", 6}, {"DivinWonProp", 1}, {"DivinIntimateProp", 1},
    {"DivinSUSProp", 2}, {"PlumProp", 35}, {"PlumDivin", 5}, {"PlumDivinProp", 3},
    {"PlumDivinBit", 2}, {"BgDivinProp", 16}, {"GvDivinProp", 24}, {"CMDJProp", 19},
    {"CMDJMpProp", 6}, {"CMDJMpGonProp", 16}, {"CMDJGonProp", 3}, {"GoldProp", 26},
    {"Gold4Prop", 5}, {"SixzProp", 26}, {"SixzTrans3Prop", 11}, {"SixzClass4Prop", 10},
    {"SixzGonProp", 10}, {"SixzGodProp", 5}, {"SixzFlowProp", 4}, {"SeldayProp", 35},
    {"SelMiscProp", 1}, {"SelMarryProp", 1}, {"SelInterProp", 1}, {"SelMixProp", 1},
    {"SelSKProp", 1}, {"SelDSProp", 1}, {"SeldaySKProp", 3}, {"HouseProp", 4},
    {"HouseDataProp", 27}, {"HouseBJProp", 1}, {"HouseBJDivinProp", 3}, {"HouseSKProp", 12},
    {"HouseSKGonProp", 31}, {"HouseCKProp", 2}, {"HouseCKSeat8Prop", 8},
    {"HouseCKSeat24Prop", 9}, {"HouseGBGonProp", 8}, {"HouseVar", 4}, {"CompassProp", 4},
    {"SysOpProp", 29}, {"DateOpProp", 14}, {"BgOpProp", 26}, {"GvOpProp", 48},
    {"NameOpProp", 15}, {"DivinOpProp", 18}, {"PlumOpProp", 19}, {"BgDivinOpProp", 5},
    {"GvDivinOpProp", 5}, {"CMDJOpProp", 35}, {"GoldOpProp", 9}, {"SixzOpProp", 11},
    {"SelOpProp", 11}, {"HouseOpProp", 46}, {"NetDataProp", 46}, {"ProgFile", 11},
    {"ProgFileOper", 4}, {"ProgFileMulti", 3}, {"MpMisc", 40}, {"MpBgMisc", 62},
    {"MpSelMisc", 50},
};

// Brings the global vocabulary back to its embedded state. It has to return void, since
// ASSERT_TRUE leaves the function with a plain return; a failed assertion ends this helper but not
// the caller.
void reloadEmbedded()
{
    // Loading alone would not undo everything: a text updates only the keys it names, so an array
    // without a line would keep what an earlier test put there.
    VadConstClear();
    ASSERT_TRUE(VadConstLoadFromStr(VadConstText()));
    // The radicals are a text of their own; without this second load RadicalStr would stay empty
    // after the clear.
    ASSERT_TRUE(VadConstLoadFromStr(VadRadicalText()));
}

// Key -> value of every line of the embedded text (the last line of a key wins).
QHash<QString, QString> embeddedLines()
{
    // Splits the text independently of the loader, so a test can tell a missing line from a line
    // that the loader did not store.
    QHash<QString, QString> lines;
    for (const QString &l : VadConstText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        // Cuts at the first "=", so further ones stay in the value. The test for > 0 drops lines
        // with no "=" and lines with an empty key.
        const qsizetype eq = l.indexOf(u'=');
        if (eq > 0)
            lines.insert(l.left(eq), l.mid(eq + 1));
    }
    return lines;
}

// A copy of the arrays and of three plain strings that VadConstFind does not reach. The defaulted
// comparison covers all members, so a field added here is compared without further work.
struct Snapshot {
    QHash<QString, QStringList> arrays;
    QString space, title, bad;
    bool operator==(const Snapshot &) const = default;
};

// Dereferences the result of VadConstFind unchecked, which relies on each name from VadConstKeys()
// having an array. Keys such as Space, for which the lookup gives null, must therefore stay out of
// that list.
Snapshot snapshot()
{
    Snapshot s;
    for (const QString &k : VadConstKeys())
        s.arrays.insert(k, VadConstFind(k)->list());
    s.space = SpaceStr;
    s.title = MpTitleStr;
    s.bad = msgBadStr;
    return s;
}

// Reloads on both sides: SetUp protects a test from what ran before it, and TearDown protects
// later tests in the same process, including those of other fixtures.
class ConstsTest : public ::testing::Test {
protected:
    void SetUp() override { reloadEmbedded(); }
    void TearDown() override { reloadEmbedded(); }
};

} // namespace consts_test

using namespace consts_test;

TEST_F(ConstsTest, EveryKeyLoadsWithItsCount)
{
    // Needed beside the arrays for the hook key, which has no array to measure, and to prove that
    // each long list has a line.
    const auto lines = embeddedLines();
    for (const KeyCount &kc : kUnitKeys) {
        const QString key = QString::fromLatin1(kc.key);
        SCOPED_TRACE(kc.key);
        // These two fill plain strings, so there is no array to count; the 1 in the table is not
        // checked, only that the text is not empty.
        if (key == u"Space" || key == u"MpTitle") {
            EXPECT_FALSE((key == u"Space" ? SpaceStr : MpTitleStr).isEmpty());
            EXPECT_EQ(VadConstFind(key), nullptr);
        } else if (key == u"Star9LoHiSymbol") {
            // Hook only: a line, but no array.
            EXPECT_EQ(VadConstFind(key), nullptr);
            ASSERT_TRUE(lines.contains(key));
            // Counts by splitting the raw value, the only way to measure a key that leaves no
            // array behind.
            EXPECT_EQ(VadSplit(lines.value(key), false).size(), kc.count);
        } else {
            const TVadConstArray *a = VadConstFind(key);
            // ASSERT rather than EXPECT, because the next line dereferences the pointer.
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->size(), kc.count);
        }
    }
    for (const KeyCount &kc : kListKeys) {
        const QString key = QString::fromLatin1(kc.key);
        SCOPED_TRACE(kc.key);
        EXPECT_TRUE(lines.contains(key)); // a missing line is a fault, not a skip
        const TVadConstArray *a = VadConstFind(key);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->size(), kc.count);
    }
}

TEST_F(ConstsTest, EmbeddedTextNamesOnlyKnownKeys)
{
    // A misspelt key would silently go to the hook.
    int sun = 0;
    // Walks the raw lines instead of embeddedLines(), whose hash would merge the two Sun lines
    // into one and hide names that occur twice.
    for (const QString &l : VadConstText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const QString key = l.left(l.indexOf(u'='));
        SCOPED_TRACE(key.toStdString());
        if (key == u"Sun")
            ++sun;
        // The three names listed here are valid although they have no array: two fill strings and
        // one goes only to the hook.
        const bool known = VadConstFind(key) || key == u"Space" || key == u"MpTitle" || key == u"Star9LoHiSymbol";
        EXPECT_TRUE(known);
        // A quote changes how a line is split, since commas inside quotes do not separate items.
        // The embedded text does without them, so each comma in it is a separator.
        EXPECT_FALSE(l.contains(u'\''));
    }
    EXPECT_EQ(sun, 2);
    EXPECT_TRUE(VadConstText().endsWith(QStringLiteral("\r\n")));
    EXPECT_FALSE(VadConstText().contains(QStringLiteral("Radical=")));
    // The radicals are found only in the second text, which is why reloadEmbedded() has to load
    // both.
    EXPECT_TRUE(VadRadicalText().startsWith(QStringLiteral("Radical=")));
    // Known keys without a line stay empty.
    EXPECT_TRUE(SixzTPPropStr.isEmpty());
    EXPECT_TRUE(SixzDPPropStr.isEmpty());
}

TEST_F(ConstsTest, ItemsByPosition)
{
    // Holds a pointer to the global array, so each row reads the contents loaded for this test and
    // not a copy.
    struct Case {
        const TVadConstArray *arr;
        int index;
        const char16_t *item;
    };
    // Cyclic lists start with their last member, so an ordinal can be reduced by modulo: 癸 is the
    // tenth stem and 10 % 10 gives index 0, while 壬, the ninth, is at 9. In the same way 亥, the
    // twelfth branch, is at 0 and 戌 at 11. Other rows sit on both sides of a change, such as
    // CMDJLayoutSymbolStr 37 and 38, or at the last index of a list, where a lost item would show.
    const Case cases[] = {
        {&StemStr, 0, u"癸"}, {&StemStr, 9, u"壬"}, {&BranStr, 0, u"亥"}, {&BranStr, 11, u"戌"},
        {&FiveStr, 4, u"水"}, {&FiveStr, 5, u"\u3000"}, {&WeekStr, 0, u""}, {&WeekStr, 1, u"日"},
        {&PlanetStr, 19, u"天頂"}, {&PlanetStr, 20, u""}, {&PlanetStr, 24, u""},
        {&FiveBoardStr, 0, u"\u3000\u3000\u3000"}, {&FiveBoardStr, 6, u"火六局"},
        {&IncludeHStr, 8, u"()"}, {&GoodBad1Str, 3, u""}, {&Divin64SymbolStr, 64, u"○"},
        {&HouseSysStr, 13, u"Krusinski-Pisa"}, {&GvHintStr, 28, u"吉時生日以%s時排紫微."},
        {&Gon9DateStr, 3, u"1/01/01"}, {&LunarDayStr, 31, u"卅一"}, {&eCK24Str, 8, u"Direct Point"},
        {&MpCMDJMiscStr, 19, u"轉%d宮"}, {&DivinHintStr, 0, u"陰爻　⚫⚪⚪"},
        {&CMDJLayoutSymbolStr, 0, u"○"}, {&CMDJLayoutSymbolStr, 37, u"○"}, {&CMDJLayoutSymbolStr, 38, u"╳"},
        {&CMDJLayoutSymbolStr, 66, u"╳"}, {&CMDJLayoutSymbolStr, 67, u"△"}, {&CMDJLayoutSymbolStr, 73, u"╳"},
        {&GvDivinCardTypeChange4Str, 0, u"000"}, {&GvDivinCardTypeChange4Str, 1, u"100"},
        {&GvDivinCardTypeChange4Str, 4, u"001"}, {&GvDivinCardTypeChange4Str, 39, u"309"},
        {&GvDivinCardTypeChange4Str, 40, u"011"}, {&GvDivinCardTypeChange4Str, 51, u"313"},
        {&RadicalStr, 0, u"一"}, {&RadicalStr, 8, u"人亻"}, {&RadicalStr, 17, u"刀刂"},
        {&RadicalStr, 84, u"水氵氺"}, {&RadicalStr, 139, u"艸艹"}, {&RadicalStr, 213, u"龠"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.item).toStdString());
        EXPECT_EQ((*c.arr)[c.index], QString::fromUtf16(c.item));
    }
    // The ideographic space is the value itself and must survive the trimming of the line.
    EXPECT_EQ(SpaceStr, QStringLiteral("\u3000"));
    // Not an item of any list: it is built from GoodBadStr[1] with brackets around it, as
    // ShortenedArraysReadSafely and ConstFileReplacesTheVocabulary also show.
    EXPECT_EQ(msgBadStr, QStringLiteral("(凶)"));
    EXPECT_EQ(MpAddressStr.size(), 5);
    for (const QString &t : DidIrizName2Str)
        EXPECT_EQ(t.size(), 2) << t.toStdString();
    for (const QString &t : DidIrizNameStr)
        EXPECT_FALSE(t.isEmpty());
}

TEST_F(ConstsTest, RuleListsFollowTheirRules)
{
    // Card codes: all distinct, three digits, first digit 0..3, never "x10".
    QStringList codes = GvDivinCardTypeChange4Str.list();
    // Works on a copy of the list. The array holds 52 items, so a single repeated code would leave
    // 51 and fail the next check.
    codes.removeDuplicates();
    EXPECT_EQ(codes.size(), 52);
    for (const QString &c : codes) {
        EXPECT_EQ(c.size(), 3);
        // The codes run in groups of four, with the first digit 0 to 3 inside each group: index 4
        // is "001" and index 39 is "309". The ending "10" is skipped, so index 40 is "011", and
        // the thirteenth group ends with "313" at index 51.
        EXPECT_TRUE(c.at(0) >= u'0' && c.at(0) <= u'3');
        EXPECT_NE(c.mid(1), QStringLiteral("10"));
    }

    // Radicals: one item per radical, each led by a unified ideograph.
    for (const QString &r : RadicalStr) {
        // An empty item must stop the test here, because at(0) requires at least one character.
        ASSERT_FALSE(r.isEmpty());
        // One UTF-16 unit is enough, as both ranges lie in the basic plane. The look-alike signs
        // of the Kangxi Radicals block start at 0x2F00, below both ranges, and are rejected, as
        // are surrogates.
        const char16_t c = r.at(0).unicode();
        EXPECT_TRUE((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF)) << r.toStdString();
    }
}

// Each of the 24 mountains owns five sectors, which gives the 120 items. Sectors 1 and 3 are
// filled and 0, 2 and 4 are empty, so sector s of mountain m is at m * 5 + s. Mountain 2 has its
// second filled sector at 2 * 5 + 3 = 13, and mountain 23 at 118.
TEST_F(ConstsTest, BurialSectorsMatchTheCompassElements)
{
    // Element pair (second, fourth sector) of every mountain 壬 .. 亥, as the house
    // engine's sector table has them.
    const char16_t *pairs[24] = {
        u"土金", u"水土", u"水土", u"水土", u"水土", u"火木", u"火木", u"火木", u"火木", u"土金", u"土金", u"土金",
        u"土金", u"水土", u"水土", u"水土", u"水土", u"火木", u"火木", u"火木", u"火木", u"土金", u"土金", u"土金"};
    // Both lengths are required first; the loop reads up to index 23 * 5 + 4 = 119.
    ASSERT_EQ(Inter60Str.size(), 120);
    ASSERT_EQ(Inter60FiveStr.size(), 120);
    for (int m = 0; m < 24; ++m) {
        SCOPED_TRACE(m);
        for (int pos : {0, 2, 4}) {
            EXPECT_TRUE(Inter60Str[m * 5 + pos].isEmpty());
            EXPECT_TRUE(Inter60FiveStr[m * 5 + pos].isEmpty());
        }
        // For mountain 0 the pair "土金" means 土 at index 1 and 金 at index 3, beside 丁亥 and 辛亥 in
        // Inter60Str.
        const QString pair = QString::fromUtf16(pairs[m]);
        EXPECT_EQ(Inter60FiveStr[m * 5 + 1], pair.mid(0, 1));
        EXPECT_EQ(Inter60FiveStr[m * 5 + 3], pair.mid(1, 1));
    }
    EXPECT_EQ(Inter60Str[1], QStringLiteral("丁亥"));
    EXPECT_EQ(Inter60Str[3], QStringLiteral("辛亥"));
    EXPECT_EQ(Inter60Str[6], QStringLiteral("丙子"));
    EXPECT_EQ(Inter60Str[13], QStringLiteral("庚子"));
    EXPECT_EQ(Inter60Str[118], QStringLiteral("辛亥"));
}

// Fixes the syntax of a line, one rule per row, because a replacement text written by hand depends
// on it.
TEST_F(ConstsTest, LineRules)
{
    struct Case {
        const char16_t *text;
        const char *key; // array to look at
        QStringList expected;
    };
    // Taken before the table is built, since the rows for ignored lines copy it as their expected
    // value.
    const QStringList untouched = StemStr.list();
    // An empty value gives an empty list, not one empty item, though a leading or trailing comma
    // does add one. Blanks and tabs around items go, but U+3000 stays. Quotes keep "b,c" together;
    // Stem keeps the quote marks while MpAddress drops them. Blanks before the key are skipped,
    // but one between key and "=" makes it a different key, and case matters. With two lines for a
    // key the last wins, and a bare line feed ends a line as well as CRLF does.
    const Case cases[] = {
        {u"Stem=a,b,", "Stem", {"a", "b", ""}},
        {u"Stem=,a", "Stem", {"", "a"}},
        {u"Stem=a,'b,c',d", "Stem", {"a", "'b,c'", "d"}},
        {u"MpAddress=a,'b,c',d", "MpAddress", {"a", "b,c", "d"}},
        {u"Stem=", "Stem", {}},
        {u"  Stem=\t a ,  b\t ", "Stem", {"a", "b"}},
        {u"Stem=a=b,c", "Stem", {"a=b", "c"}},
        {u"Stem=\u3000,x", "Stem", {"\u3000", "x"}},
        {u";Stem=x", "Stem", untouched},
        {u"Stem =x", "Stem", untouched},
        {u"stem=x", "Stem", untouched},
        {u"Stem", "Stem", untouched},
        {u"Stem=x\r\nStem=y,z", "Stem", {"y", "z"}},
        {u"Stem=x\nBran=y\r\n\r\n", "Bran", {"y"}},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        // Without a fresh start a row that expects no change would see the list left by the row
        // before it.
        reloadEmbedded();
        // True even when no line applies, as with ";Stem=x": the result does not say that an array
        // changed.
        EXPECT_TRUE(VadConstLoadFromStr(text));
        EXPECT_EQ(VadConstFind(QString::fromLatin1(c.key))->list(), c.expected);
    }

    reloadEmbedded();
    // Both keys take the rest of the line as one string, so the comma and quotes in the title are
    // kept. Only the outer blanks go; QString::trimmed() would also remove U+3000 and leave the
    // space text empty.
    VadConstLoadFromStr(QStringLiteral("Space= \u3000 \r\nMpTitle=  T, 'x'  "));
    EXPECT_EQ(SpaceStr, QStringLiteral("\u3000"));
    EXPECT_EQ(MpTitleStr, QStringLiteral("T, 'x'"));
}

TEST_F(ConstsTest, LoadingTwiceEqualsLoadingOnce)
{
    // Reference state after one load. If a load appended items instead of replacing them, the
    // second round would double the lists.
    const Snapshot once = snapshot();
    ASSERT_TRUE(VadConstLoadFromStr(VadConstText()));
    ASSERT_TRUE(VadConstLoadFromStr(VadRadicalText()));
    EXPECT_TRUE(snapshot() == once);

    // A text updates, it does not reset: only the named array changes.
    ASSERT_TRUE(VadConstLoadFromStr(QStringLiteral("Stem=甲,乙")));
    Snapshot expected = once;
    // Changes one entry of the copy, so the comparison also proves that the other arrays and the
    // three strings stayed as they were.
    expected.arrays[QStringLiteral("Stem")] = QStringList{QStringLiteral("甲"), QStringLiteral("乙")};
    EXPECT_TRUE(snapshot() == expected);

    // An empty text changes nothing and says so.
    EXPECT_FALSE(VadConstLoadFromStr(QString()));
    EXPECT_TRUE(snapshot() == expected);
}

TEST_F(ConstsTest, ShortenedArraysReadSafely)
{
    // Cuts one list to a single item and empties two, so the reads below go past the end of both
    // kinds.
    ASSERT_TRUE(VadConstLoadFromStr(QStringLiteral("Stem=甲\r\nGoodBad=\r\nBran=")));
    EXPECT_EQ(StemStr.size(), 1);
    EXPECT_EQ(StemStr[0], QStringLiteral("甲"));
    // Covers the first index past the end, the old last index 9, larger ones and a negative one.
    // Code that uses fixed positions depends on getting an empty string for these.
    for (int i : {1, 9, 11, 1000, -1})
        EXPECT_TRUE(StemStr[i].isEmpty()) << i;
    EXPECT_TRUE(BranStr.isEmpty());
    EXPECT_TRUE(BranStr[0].isEmpty());
    // at() follows the same rule as the index operator, unlike QList::at(), which requires a valid
    // index.
    EXPECT_TRUE(BranStr.at(5).isEmpty());
    // The derived text reads GoodBadStr[1], which is gone.
    EXPECT_EQ(msgBadStr, QStringLiteral("()"));

    // Clearing also empties the derived text. This differs from the "()" above, which is the
    // result of building it from an empty word.
    VadConstClear();
    EXPECT_TRUE(StemStr.isEmpty());
    EXPECT_TRUE(SpaceStr.isEmpty());
    EXPECT_TRUE(msgBadStr.isEmpty());
    EXPECT_TRUE(StemStr[0].isEmpty());
}

TEST_F(ConstsTest, ConstFileReplacesTheVocabulary)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Serves twice: to show that a missing file changes nothing, and later as the source of the
    // Bran list that the file does not name.
    const Snapshot before = snapshot();

    // No file: false, nothing changed.
    EXPECT_FALSE(VadConstLoadFromFile(dir.path() + u'/'));
    EXPECT_TRUE(snapshot() == before);

    // Mixes a comment line, two known keys and an unknown one; the unknown key must not make the
    // load fail.
    const QString body = QStringLiteral("; replacement\r\nStem=甲,乙,丙\r\nGoodBad=好,壞\r\nNoSuchKey=1\r\n");
    struct Enc {
        const char *name;
        QByteArray data;
    };
    // The encoders write the byte order mark at the start of their output, so each is used for one
    // encode call only; a second call on the same encoder would continue the stream without a
    // mark.
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    QStringEncoder utf8bom(QStringConverter::Utf8, QStringConverter::Flag::WriteBom);
    QStringEncoder utf16be(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom);
    // The last row has no mark, so the reader has to accept plain UTF-8 as well as the marked
    // forms.
    const Enc encs[] = {
        {"utf-8 with bom", utf8bom.encode(body)},
        {"utf-16le with bom", utf16.encode(body)},
        {"utf-16be with bom", utf16be.encode(body)},
        {"utf-8", body.toUtf8()},
    };
    for (const Enc &e : encs) {
        SCOPED_TRACE(e.name);
        // Removes the result of the previous encoding, which would otherwise let a load that
        // stored nothing pass.
        reloadEmbedded();
        // Writes to the same name on each pass, so the file holds only the encoding under test.
        ASSERT_TRUE(testutil::writeFile(QDir(dir.path()).filePath(QStringLiteral("Const.lng")), e.data));
        // With and without the trailing separator.
        EXPECT_TRUE(VadConstLoadFromFile(dir.path() + u'/'));
        EXPECT_TRUE(VadConstLoadFromFile(dir.path()));
        EXPECT_EQ(StemStr.list(), (QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}));
        // The derived text has to be rebuilt after the load: the new GoodBad line puts 壞 at index
        // 1.
        EXPECT_EQ(msgBadStr, QStringLiteral("(壞)"));
        // A file updates like a text does: a key it does not name keeps its embedded items.
        EXPECT_EQ(BranStr.list(), before.arrays.value(QStringLiteral("Bran")));
    }
}

// Separates two outcomes: a file that does not exist gives false, while one that exists but cannot
// be read throws.
TEST_F(ConstsTest, UnreadableConstFileNamesIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A folder where the file should be cannot be read as one.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Const.lng")));
    const Snapshot before = snapshot();
    try {
        VadConstLoadFromFile(dir.path());
        // Reached only if nothing was thrown. FAIL() returns from the test, so the comparison at
        // the end is then skipped.
        FAIL() << "no error";
    } catch (const EVadFileError &e) {
        // The message must carry the file name, so that whoever sees the error knows which file to
        // look at.
        EXPECT_TRUE(e.message().contains(QStringLiteral("Const.lng"))) << e.what();
    }
    // The error has to come before any array is touched, so the old vocabulary stays complete and
    // usable.
    EXPECT_TRUE(snapshot() == before);
}
