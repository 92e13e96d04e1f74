#include "foundation/FuncC2C.h"
#include <gtest/gtest.h>

namespace {
QString c2cText(const char *utf8) { return QString::fromUtf8(utf8); }
QString c2cUcs4(char32_t cp) { return QString::fromUcs4(&cp, 1); }
}

TEST(FuncC2C, ConvertsUnitByUnit)
{
    struct { const char *src, *toCN, *toTW; } rows[] = {
        {"國發後臺颱麵", "国发后台台面", "國發後臺颱麵"},
        {"国发这", "国发这", "國發這"},
        {"后台面里干", "后台面里干", "后台面里干"}, // these Simplified characters have no Traditional form
        {"乾幹", "乾幹", "乾幹"},                   // nor these a Simplified one
        {"裏裡", "里里", "裏裡"},
        {"檯臺颱", "台台台", "檯臺颱"},
        {"並併髮", "并并发", "並併髮"},
        {"儸", "\xE3\x91\xA9", "儸"}, // a form outside U+4E00..U+9FA5 (U+3469)
        {"這是國家", "这是国家", "這是國家"},
        {"", "", ""},
    };
    for (auto r : rows) {
        EXPECT_EQ(ConvertTW2CN(c2cText(r.src)), c2cText(r.toCN)) << r.src;
        EXPECT_EQ(ConvertCN2TW(c2cText(r.src)), c2cText(r.toTW)) << r.src;
    }
}

TEST(FuncC2C, ConvertC2CPicksTheDirectionByCount)
{
    struct { const char *src, *result; } rows[] = {
        {"國發這abc", "国发这abc"},   // Traditional only
        {"国发这", "國發這"},         // Simplified only
        {"國發国", "国发国"},         // more Traditional
        {"國发这", "國發這"},         // more Simplified
        {"国國", "國國"},             // a tie goes to Traditional
        {"天地人", "天地人"},         // nothing convertible
        {"", ""},
    };
    for (auto r : rows)
        EXPECT_EQ(ConvertC2C(c2cText(r.src)), c2cText(r.result)) << r.src;
}

TEST(FuncC2C, RoundTrips)
{
    EXPECT_EQ(ConvertTW2CN(ConvertCN2TW(c2cText("国发这"))), c2cText("国发这"));
    EXPECT_EQ(ConvertCN2TW(ConvertTW2CN(c2cText("髮"))), c2cText("發"));
}

TEST(FuncC2C, OtherUnitsPassThrough)
{
    const QString lone1(QChar(0xD840)), lone2(QChar(0xDC00));
    const QString texts[] = {
        c2cText("abc 123 !?"), c2cText("，。「」"), QString(QChar(0x3000)),
        QString(QChar(0x3400)) + QChar(0x4DFF) + QChar(0x9FA6) + QChar(0x9FFF) + QChar(0xF900),
        c2cUcs4(0x20000) + c2cUcs4(0x2B5E7) + c2cUcs4(0x310D7), // pairs whose halves must not be read as characters
        lone1 + lone2.repeated(2) + QChar(0xDBFF),
        c2cText("壈灍痮縍鎝"), // Simplified forms lie beyond the BMP: kept as they are
    };
    for (const QString &t : texts) {
        EXPECT_EQ(ConvertTW2CN(t), t);
        EXPECT_EQ(ConvertCN2TW(t), t);
        EXPECT_EQ(ConvertC2C(t), t);
    }
    // Convertible characters around a surrogate pair
    EXPECT_EQ(ConvertTW2CN(c2cText("國") + c2cUcs4(0x20000) + c2cText("發")), c2cText("国") + c2cUcs4(0x20000) + c2cText("发"));
}

TEST(FuncC2C, TableInvariants)
{
    int tw = 0, cn = 0;
    for (int i = 0; i < TWCNCount; ++i) {
        const int c = TWCNFirst + i;
        const quint16 t = TWCNData[i][0], s = TWCNData[i][1];
        EXPECT_FALSE(t && s) << "both forms at U+" << std::hex << c;
        EXPECT_NE(t, c) << std::hex << c;
        EXPECT_NE(s, c) << std::hex << c;
        for (quint16 f : {t, s})
            EXPECT_FALSE(f >= 0xD800 && f <= 0xDFFF) << "surrogate form at U+" << std::hex << c;
        tw += t != 0;
        cn += s != 0;
    }
    // The counts follow the Unihan release; a count far from these means a broken generator.
    EXPECT_NEAR(tw, 2439, 250);
    EXPECT_NEAR(cn, 2634, 250);
}

// The mainland's words, longest first: a word that holds a shorter one is
// replaced whole.
TEST(FuncC2C, MainlandWords)
{
    const std::pair<const char *, const char *> cases[] = {
        {"資料夾", "文件夹"},          {"備份檔案已存在", "备份文件已存在"}, {"備份檔中", "备份文件中"},
        {"預設（默認）字型", "默认字体"}, {"100%（預設／默認）", "100%（默认）"}, {"另存圖檔", "另存图片"},
        {"網路連線逾時！", "网络连接超时！"}, {"觸發程序", "触发器"},          {"國發", "国发"},
    };
    for (const auto &[tw, cn] : cases)
        EXPECT_EQ(MainlandWordsOf(ConvertTW2CN(QString::fromUtf8(tw))), QString::fromUtf8(cn)) << tw;
    ASSERT_GT(MainlandWordCount, 0);
    for (int i = 1; i < MainlandWordCount; ++i)
        EXPECT_GE(QString::fromUtf16(MainlandWords[i - 1].TW).size(), QString::fromUtf16(MainlandWords[i].TW).size()) << i;
}
