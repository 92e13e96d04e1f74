#include "engines/Word.h"
#include "engines/WordKey.h"
#include "foundation/Consts.h"

#include <gtest/gtest.h>

namespace {

class WordTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(VadConstLoadFromStr(VadConstText())); }
};

TEST_F(WordTest, InitResetsEveryFieldAndKeepsDefaultStroke)
{
    TVadWord w;
    w.iUnicode = 77;
    w.iRadical = 3;
    w.iPageKX = 1234;
    w.iFive = 4;
    w.iNameUse = 2;
    w.iBIG5 = 0xA4A4;
    w.iGB2312 = 0xD6D0;
    w.tCT = u"國"_qs;
    w.tPhonetic = u"ㄍㄨㄛˊ"_qs;
    w.tDNADoc = u"x"_qs;
    w.bKXGlyphs = u"g"_qs;
    w.Unicode = u"国"_qs;
    w.Page = 5;
    w.PagePos = 6;
    w.InKangXi = true;
    w.Five = 3;
    w.Init(12);
    EXPECT_EQ(w.iUnicode, 0u);
    EXPECT_EQ(w.iRadical, 0);
    EXPECT_EQ(w.iPageKX, 0);
    EXPECT_EQ(w.iFive, 0);
    EXPECT_EQ(w.iNameUse, -1);
    EXPECT_EQ(w.iBIG5, 0);
    EXPECT_EQ(w.iGB2312, 0);
    EXPECT_EQ(w.iStroke, 12);
    EXPECT_EQ(w.iStrokeKX, 12);
    EXPECT_EQ(w.Stroke, 12);
    EXPECT_TRUE(w.tCT.isEmpty());
    EXPECT_TRUE(w.tPhonetic.isEmpty());
    EXPECT_TRUE(w.tDNADoc.isEmpty());
    EXPECT_TRUE(w.bKXGlyphs.isEmpty());
    EXPECT_EQ(w.Unicode, u"?"_qs);
    EXPECT_EQ(w.Page, 0);
    EXPECT_EQ(w.PagePos, 0);
    EXPECT_FALSE(w.InKangXi);
    EXPECT_EQ(w.Five, 0);
    // With nothing stored both forms are the character itself: "?" after Init.
    EXPECT_EQ(w.CT(), u"?"_qs);
    EXPECT_EQ(w.CS(), u"?"_qs);
}

TEST_F(WordTest, FormsFallBackToTheCharacter)
{
    TVadWord w;
    w.Init(0);
    w.Unicode = u"国"_qs;
    w.tCT = u"國"_qs;
    EXPECT_EQ(w.CT(), u"國"_qs);
    EXPECT_EQ(w.CS(), u"国"_qs);
    w.tCT.clear();
    w.tCS = u"国"_qs;
    EXPECT_EQ(w.CT(), u"国"_qs);
    EXPECT_EQ(w.CS(), u"国"_qs);
}

TEST_F(WordTest, KeyAndRestoreAreInverseAndStayInTheirBlock)
{
    // Every value of the first blocks, the CJK range, packed surrogate pairs
    // and the ends of the 32-bit range.
    std::vector<quint32> values;
    for (quint32 u = 0; u < 200; ++u)
        values.push_back(u);
    for (quint32 u = 0x4E00; u <= 0x9FA5; ++u)
        values.push_back(u);
    for (quint32 u : {0xFFFFu, 0x10000u, 0x20000u, 0xD840DC00u, 0xDBFFDFFFu, 4294967249u, 4294967250u,
                      4294967294u, 4294967295u})
        values.push_back(u);
    int moved = 0;
    for (quint32 u : values) {
        const quint32 k = KeyUnicode(u);
        ASSERT_EQ(RestoreUnicode(k), u) << u;
        ASSERT_EQ(KeyUnicode(RestoreUnicode(u)), u) << u;
        if (u < wordkey::LastFullBlockEnd) {
            ASSERT_EQ(k / 50, u / 50) << u;
        }
        moved += k != u;
    }
    // The key is a real scramble, not the identity.
    EXPECT_GT(moved, int(values.size()) * 9 / 10);
    EXPECT_NE(KeyUnicode(0x570B), 0x570Bu);
}

struct FiveCase {
    int useFive;
    int stroke;
    int stored;
    const char16_t *phonetic;
    int rule;
    int expected;
};

TEST_F(WordTest, AccWordFiveByMode)
{
    const FiveCase cases[] = {
        // by sound, rule 0
        {0, 11, 3, u"ㄍㄨㄛˊ", 0, 0}, // E: wood
        {0, 4, 3, u"ㄓㄨㄥ", 0, 1},   // 5: fire
        {0, 8, 3, u"ㄧˊ", 0, 2},      // U: earth
        {0, 8, 0, u"ㄕ", 0, 3},       // G: metal
        {0, 8, 0, u"ㄇㄧˊ", 0, 4},    // A: water
        {0, 8, 2, u"ˊㄅ", 0, 4},      // a tone key belongs to no set: the next key decides
        {0, 8, 2, u"", 0, 2},         // empty reading: the stored element
        {0, 8, 3, u"ˊˇ", 0, 3},       // no key in any set: the stored element
        {0, 8, 3, u"abc", 0, 3},      // not Zhuyin at all
        // the same symbol under the four rules
        {0, 8, 2, u"ㄏ", 0, 4},       // C: water under rule 0
        {0, 8, 2, u"ㄏ", 1, 0},       // wood under rule 1
        {0, 8, 2, u"ㄐ", 0, 1},       // R: fire under rule 0
        {0, 8, 2, u"ㄐ", 2, 3},       // metal under rule 2
        {0, 8, 2, u"ㄗㄙ", 3, 3},     // Y in no set of rule 3, N metal
        {0, 8, 1, u"ㄍ", 4, 1},       // a rule outside 0..3 matches nothing
        {0, 8, 1, u"ㄍ", -1, 1},
        // stored element and He Tu number of the strokes
        {1, 11, 3, u"ㄍ", 0, 3},
        {2, 11, 3, u"ㄍ", 0, 4},      // 1 and 6 water
        {2, 13, 3, u"", 0, 0},        // 3 and 8 wood
        {2, 7, 3, u"", 0, 1},         // 2 and 7 fire
        {2, 9, 3, u"", 0, 3},         // 4 and 9 metal
        {2, 10, 3, u"", 0, 2},        // 5 and 0 earth
        // modes that are not offered
        {3, 8, 2, u"ㄍ", 0, -1},
        {-1, 8, 2, u"ㄍ", 0, -1},
    };
    for (const FiveCase &c : cases)
        EXPECT_EQ(AccWordFive(c.useFive, c.stroke, c.stored, QString::fromUtf16(c.phonetic), c.rule), c.expected)
            << "mode " << c.useFive << " reading " << QString::fromUtf16(c.phonetic).toStdString() << " rule "
            << c.rule;
}

TEST_F(WordTest, StrokeModernTable)
{
    struct Row { char16_t c; int n; };
    const Row rows[] = {{u'一', 1}, {u'丁', 2}, {u'中', 4}, {u'國', 11}, {u'龘', 48}, {u'龥', 26},
                        {u'A', 0}, {QChar(0x9FA6).unicode(), 0}, {QChar(0x4DFF).unicode(), 0}, {0, 0},
                        {QChar(0xFFFF).unicode(), 0}};
    for (const Row &r : rows)
        EXPECT_EQ(StrokeModern(QChar(r.c)), r.n) << int(r.c);
    int zero = 0, over = 0;
    for (quint8 n : StrokeModernData) {
        zero += n == 0;
        over += n > 48;
    }
    EXPECT_EQ(zero, 0);
    EXPECT_EQ(over, 0);
    EXPECT_EQ(StrokeModernData.size(), 20902u);
}

} // namespace
