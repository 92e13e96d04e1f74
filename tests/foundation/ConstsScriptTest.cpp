/*
 * Checks the embedded vocabulary as numbered word lists: which word stands at which index, which
 * lists run in parallel, and what GetCommand returns for a word. The arrays are global, so the
 * fixture loads the embedded text before and after each test, and tests that overwrite arrays
 * leave the repair to TearDown. Expected words are written as UTF-8 literals and pass through W,
 * while Arr turns a key into its array. The last two tests load changed text, first a shortened
 * list and then a simplified Chinese conversion, and check that positions still hold.
 */
#include "foundation/Consts.h"
#include "foundation/Func.h"
#include "foundation/FuncC2C.h"
#include <QtCore/QHash>
#include <gtest/gtest.h>

namespace consts_script_test {

// Decodes as UTF-8 because the expected words are Chinese; a Latin-1 conversion would split each
// character into several wrong ones.
QString W(const char *s)
{
    return QString::fromUtf8(s);
}

// Throws instead of returning null, so a mistyped key ends the test with the key as the message
// and callers can index the result directly.
const TVadConstArray &Arr(const char *key)
{
    const TVadConstArray *a = VadConstFind(QString::fromLatin1(key));
    if (!a)
        throw std::runtime_error(key);
    return *a;
}

} // namespace consts_script_test

using namespace consts_script_test;

class ConstsScript : public ::testing::Test {
protected:
    // A load replaces only the arrays its text names. Radical has no line in this text, so it is
    // not refreshed here; a test that changes it would have to load VadRadicalText() as well.
    void SetUp() override { ASSERT_TRUE(VadConstLoadFromStr(VadConstText())); }
    void TearDown() override { VadConstLoadFromStr(VadConstText()); }
};

TEST_F(ConstsScript, EmbeddedTextHasEveryLine)
{
    // 368 lines: one per key with a line, Sun twice.
    const QStringList lines = VadConstText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The total also covers lines that the loop below cannot see, such as Space and MpTitle, which
    // fill plain strings and have no array.
    EXPECT_EQ(lines.size(), 368);
    QHash<QString, int> perKey;
    // Counts by the part before the first "="; operator[] starts a new key at 0.
    for (const QString &l : lines)
        ++perKey[l.left(l.indexOf(u'='))];
    for (const QString &key : VadConstKeys()) {
        // Radical comes from its own text and the two Sixz keys have no line at all, so 0 is
        // expected; value() returns 0 for a key that was never counted.
        const int want = key == u"Sun" ? 2 : (key == u"Radical" || key == u"SixzTPProp" || key == u"SixzDPProp") ? 0 : 1;
        EXPECT_EQ(perKey.value(key), want) << key.toStdString();
    }
}

// Pins words to their index, since an item inserted or dropped in the middle of a line shifts
// every later word.
TEST_F(ConstsScript, WordsAtTheirPositions)
{
    struct {
        const char *key;
        int pos;
        // An empty word marks an unused slot. Reading past the end gives an empty string too, so
        // such a row proves little alone; a later filled row does the rest, as ProgCmd 38 does for
        // the empty ProgCmd 33.
        const char *word;
    } rows[] = {
        {"Math", 0, "+"}, {"Math", 14, "||"}, {"Math", 15, "&&"}, {"Math", 16, ".生."}, {"Math", 32, ".會."},
        {"ProgError", 0, ""}, {"ProgError", 1, "程式錯誤"}, {"ProgError", 14, "找不到執行的程式"},
        {"ProgCmd", 0, "標題"}, {"ProgCmd", 32, "字型"}, {"ProgCmd", 33, ""}, {"ProgCmd", 38, "ＡＩ"},
        {"ProgFunc", 0, "版本$"}, {"ProgFunc", 84, "不是"}, {"ProgFunc", 136, ""}, {"ProgFunc", 141, ""},
        {"ProgFunc", 142, "變數存在"}, {"ProgFunc", 250, ""}, {"ProgFunc", 273, "檔案存在"},
        {"ProgObject", 0, ""}, {"ProgObject", 3, "參數"}, {"ProgObject", 5, "八字"}, {"ProgObject", 6, "紫微"},
        {"ProgObject", 14, "奇門"}, {"ProgObject", 15, "金口"}, {"ProgObject", 16, "六壬"},
        {"ProgObject", 22, "玄空擇日"}, {"ProgObject", 24, "玄空擇日"}, {"ProgObject", 27, "網路"},
        {"ProgObject", 28, "呂氏"},
        {"ProgMisc", 4, "的"}, {"ProgMisc", 22, "變局"}, {"ProgMisc", 23, "六親"}, {"ProgMisc", 24, "格局"},
        {"ProgMisc", 27, "格局3"}, {"ProgMisc", 28, "神煞"}, {"ProgMisc", 29, "太歲1"}, {"ProgMisc", 30, "太歲2"},
        {"ProgMisc", 33, "卦"}, {"ProgMisc", 53, "雅"},
        {"ProgDefVar", 2, ""}, {"StemHide", 0, ""}, {"StemHide", 3, "藏3"},
        {"MyDataProp", 23, "節氣實歲"}, {"MyDataProp", 25, "節氣實歲"}, {"MyDataProp", 84, "胎次"},
        {"SystemProp", 0, "版本編號"}, {"SystemProp", 14, "命書封面"}, {"SystemProp", 67, "別名組名原則"},
        {"SystemProp", 68, "HTML表頭"}, {"SystemProp", 86, "移動共享目錄"},
        {"NetDataProp", 0, "ID"}, {"NetDataProp", 16, "姓名1"}, {"NetDataProp", 26, "姓氏字數1"},
        {"NetDataProp", 45, "文字"},
        // Property numbers that the record setters use.
        {"DivinProp", 6, "事由"}, {"DivinProp", 14, "備註"}, {"DivinProp", 17, "用神"}, {"DivinProp", 18, "取卦六爻"},
        {"DivinProp", 20, "取卦自訂"}, {"PlumProp", 18, "取卦文字"}, {"PlumProp", 19, "取卦三數"},
        {"BgDivinProp", 5, "事由"}, {"BgDivinProp", 15, "變數"}, {"GvDivinProp", 7, "事由"}, {"GvDivinProp", 17, "變數"},
        {"HouseDataProp", 5, "名稱"}, {"HouseDataProp", 8, "坐度"}, {"HouseDataProp", 11, "地名"},
        {"HouseDataProp", 15, "經歷"}, {"HouseDataProp", 18, "變數"}, {"CMDJProp", 15, "變數"}, {"CMDJProp", 16, "用盤"},
        {"GoldProp", 14, "變數"}, {"GoldProp", 15, "占式"}, {"GoldProp", 19, "自訂"}, {"GoldProp", 25, "自訂行年"},
        {"SixzProp", 15, "占式"}, {"SixzProp", 17, "自訂"}, {"SixzProp", 24, "自訂干上神"}, {"SixzProp", 25, "自訂局數"},
        {"GoldOpProp", 7, "六壬貴神$[]"}, {"GoldOpProp", 8, "金口貴神$[]"}, {"SixzOpProp", 10, "六壬貴神$[]"},
        {"SysOpProp", 0, "存檔"}, {"SysOpProp", 2, "語言"},
        {"MpMisc", 21, "晝占"}, {"MpMisc", 22, "夜占"}, {"MpMisc", 28, "時區："},
        {"MpBgMisc", 0, "肖"}, {"MpBgMisc", 30, "宮"}, {"MpBgMisc", 61, "身宮"},
        {"MpSelMisc", 17, "不取"}, {"MpSelMisc", 18, "宜事不取"}, {"MpSelMisc", 19, "忌諸吉事"},
        {"MpSelMisc", 43, "時差:%0.2f分"},
        {"TS", 0, "虞程"}, {"TS", 1, "金辨"}, {"TS", 59, "洪充"},
        {"BabyGod", 0, "房床"}, {"BabyGod", 1, "門碓"}, {"BabyGod", 59, "倉庫栖"},
        {"SelUse", 0, "上冊受封"}, {"SelUse", 153, "移柩"}, {"SelGodGood", 72, "大進"},
        {"SelGodBad", 138, "債𣎴"}, {"SelGodBad", 168, "金神七煞"}, {"SelGodHour", 49, "天賊"},
        {"SelCheck", 85, "麒麟%s宮解"}, {"SelCheck", 220, "受%d剋"}, {"SelCheck", 241, "不判斷"},
        {"SixzSS", 0, "太歲"}, {"SixzSS", 287, "日桃花"},
        {"ST", 0, "壬山丙向（兼亥巳 出卦）"}, {"STs", 71, "亥山巳向兼壬丙"},
        {"Divin64Doc1", 0, "龍示變化"}, {"Divin64Doc2", 63, "顛倒齟齬"},
        {"TaisaDoc0", 11, "天狗降臨捐血救人，樂善好施可減災難"},
    };
    for (auto r : rows)
        EXPECT_EQ(Arr(r.key)[r.pos], W(r.word)) << r.key << "[" << r.pos << "]";
}

TEST_F(ConstsScript, OptionListsStartWithCommonKeys)
{
    // These four words must keep this order at indexes 0 to 3 in each list below. SysOpProp is not
    // among them: its index 2 holds another word.
    const QStringList common{W("存檔"), W("預設"), W("顯示參數"), W("列印參數")};
    for (const char *key : {"BgOpProp", "GvOpProp", "NameOpProp", "DivinOpProp", "PlumOpProp", "BgDivinOpProp",
                            "GvDivinOpProp", "CMDJOpProp", "GoldOpProp", "SixzOpProp", "SelOpProp", "HouseOpProp"})
        EXPECT_EQ(Arr(key).list().mid(0, 4), common) << key;
}

TEST_F(ConstsScript, ParallelLists)
{
    // Stops here on unequal sizes, because the loop pairs the two lists by index.
    ASSERT_EQ(STStr.size(), STsStr.size());
    for (qsizetype i = 0; i < STStr.size(); ++i) {
        // The short form is the long one without its remark.
        QString s = STStr[i];
        // Item 0 shows the rule: "壬山丙向（兼亥巳 出卦）" loses the remark with its leading space, then both
        // brackets, and becomes "壬山丙向兼亥巳".
        s.remove(W(" 出卦")).remove(W(" 差錯")).remove(W("（")).remove(W("）"));
        EXPECT_EQ(s, STsStr[i]) << i;
        // Each seat owns three consecutive items, so items 0 to 2 belong to seat 0 and item 71 to
        // seat 23.
        EXPECT_TRUE(STStr[i].startsWith(Seat24Str[i / 3])) << i;
    }
    // Use and explanation share an index, so the lists must grow together.
    EXPECT_EQ(SelUseDocStr.size(), SelUseStr.size());
    for (const QString &doc : SelUseDocStr)
        EXPECT_FALSE(doc.isEmpty());
    EXPECT_EQ(Divin64Doc1Str.size(), Divin64Doc2Str.size());
}

TEST_F(ConstsScript, KeywordLookupByPosition)
{
    bool isString = false;
    // The same word gives -1 with the flag argument and 7 without it, so the two forms of the call
    // are not interchangeable.
    EXPECT_EQ(GetCommand(ProgFuncStr, W("天干$"), isString), -1); // the "$" belongs to the word
    EXPECT_EQ(GetCommand(ProgFuncStr, W("天干$")), 7);
    EXPECT_EQ(GetCommand(ProgFuncStr, W("Markdown"), isString), 133);
    EXPECT_FALSE(isString);
    EXPECT_EQ(GetCommand(ProgCmdStr, W("ＡＩ")), 38);
    // Duplicates: the first occurrence is the one found.
    EXPECT_EQ(GetCommand(MyDataPropStr, W("節氣虛歲")), 24);
    // The word also stands at 24, but a lookup by word cannot reach that position.
    EXPECT_EQ(GetCommand(ProgObjectStr, W("玄空擇日")), 22);
    EXPECT_EQ(GetCommand(SixzSSStr, W("大耗")), 3);
}

TEST_F(ConstsScript, ShortenedReplacementMakesLaterWordsUnknown)
{
    // Takes lines that are already split. The list is replaced as a whole and not merged: ProgCmd
    // shrinks from 39 items to 2, so a word from the old list is no longer found.
    InitVadConst({W("ProgCmd=標題,如果")});
    EXPECT_EQ(ProgCmdStr.size(), 2);
    EXPECT_EQ(GetCommand(ProgCmdStr, W("如果")), 1);
    EXPECT_EQ(GetCommand(ProgCmdStr, W("設定")), -1);
    EXPECT_EQ(ProgCmdStr[5], QString()); // reading past the end stays safe
    EXPECT_EQ(ProgFuncStr.size(), 274);  // other keys keep their arrays
}

TEST_F(ConstsScript, SimplifiedTextKeepsCountsAndPositions)
{
    // Sizes are noted first because the load below overwrites the same arrays.
    QHash<QString, qsizetype> sizes;
    for (const QString &key : VadConstKeys())
        sizes.insert(key, VadConstFind(key)->size());
    // The conversion runs over the whole text, keys and commas included, so it must leave both
    // intact for the lines to load into the same slots.
    ASSERT_TRUE(VadConstLoadFromStr(ConvertTW2CN(VadConstText())));
    for (const QString &key : VadConstKeys())
        EXPECT_EQ(VadConstFind(key)->size(), sizes.value(key)) << key.toStdString();
    EXPECT_EQ(ProgCmdStr[0], W("标题"));
    EXPECT_EQ(ProgFuncStr[0], W("版本$"));
    EXPECT_EQ(SelUseStr[0], W("上册受封"));
    EXPECT_EQ(ProgObjectStr[3], W("参数"));
    EXPECT_EQ(MpMiscStr[28], W("时区："));
    EXPECT_EQ(STsStr[0], W("壬山丙向兼亥巳"));
    // A lookup still works on the converted list and returns the same number as in the traditional
    // one.
    EXPECT_EQ(GetCommand(ProgMiscStr, W("的")), 4);
}
