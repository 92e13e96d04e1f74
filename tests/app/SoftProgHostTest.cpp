// The runner's host over the root object: record settings reach the root
// object's engines and word corrections reach the word database.
#include "AppTestEnv.h"

#include "app/SoftProgHost.h"
#include "engines/Word.h"
#include "engines/divin/FateDivin.h"
#include "engines/house/FateHouse.h"
#include "engines/sixz/FateSixz.h"
#include "script/runner/Prog.h"

namespace {

// Runs setting lines through a host on the root object and checks where they end up: in the word
// database or in the engines' own fields. Each run has its own host and program, so whatever a
// later step sees must have been kept by the root object or the database. Word corrections are
// checked by plain SQL, by the normal word loader and by a new program.
QString H8(const char *s) { return QString::fromUtf8(s); }

class SoftProgHostTest : public apptest::AppEnv {
protected:
    int run(const char *Lines)
    {
        TSoftProgHost h(soft.get());
        TVadProg prog(&h);
        prog.LoadFromText(H8(Lines) + u'\n');
        prog.ProgRun(false);
        return prog.ProgError.ID;
    }
    // The stored column of a character, read by SQL past every cache.
    QVariant column(quint32 U, const char *Column)
    {
        QSqlQuery q(soft->VadDB->VadWordDB->Database());
        // A column name cannot be a bound value in SQL, so it goes into the text; pass only fixed
        // names. The character is looked up by its KeyUnicode key, not its raw code.
        q.prepare(QStringLiteral("SELECT %1 FROM Word WHERE iUnicode=?").arg(QLatin1String(Column)));
        q.addBindValue(qlonglong(KeyUnicode(U)));
        EXPECT_TRUE(q.exec() && q.next()) << Column;
        return q.value(0);
    }
};

TEST_F(SoftProgHostTest, WordCorrectionsReachTheWordDatabase)
{
    ASSERT_TRUE(soft->VadDB->VadWordDB && soft->VadDB->VadWordDB->Connected());
    const quint32 dragon = 0x9F8D; // 龍
    // The stroke order 'x' raises no error, but the loaded word below must have an empty order.
    ASSERT_EQ(run("設定:文字龍的注音='ㄌㄨㄥˊ測'\n設定:文字龍的康熙筆劃=99\n設定:文字龍的筆順='x'"), 0);
    EXPECT_EQ(column(dragon, "tPhonetic").toString(), H8("ㄌㄨㄥˊ測"));
    EXPECT_EQ(column(dragon, "iStrokeKX").toInt(), 99);
    TVadWord w;
    ASSERT_TRUE(soft->VadDB->LoadVadWord(dragon, w, 0, 0, 0, 0, 0));
    EXPECT_EQ(w.tPhonetic, H8("ㄌㄨㄥˊ測"));
    EXPECT_TRUE(w.tOrder.isEmpty());

    // A later run reads the corrected entry.
    TSoftProgHost h(soft.get());
    TVadProg prog(&h);
    TProgValue v;
    ASSERT_TRUE(prog.ProgResolveName(H8("文字龍的康熙筆劃"), v));
    EXPECT_EQ(v.toInt(), 99);
    // Text for a number column ends the run with error 10 and leaves the stored 99 as it was.
    EXPECT_EQ(run("設定:文字龍的康熙筆劃='多'"), 10);
    EXPECT_EQ(column(dragon, "iStrokeKX").toInt(), 99);
}

TEST_F(SoftProgHostTest, RecordSettingsReachTheRootEngines)
{
    ASSERT_EQ(run("設定:卜卦.取卦三數=361\n設定:六壬.自訂局數=3\n設定:風水.坐度=15.5"), 0);
    // The number is split into its digits: 361 becomes 3, 6, 1.
    EXPECT_EQ(soft->VadDivin->MyDivin->GetDivin3, (TDivin3Type{3, 6, 1}));
    EXPECT_EQ(soft->VadDivin->MyDivin->GetType, 1);
    // Scripts count layouts from 1, the field from 0, so 3 is stored as 2.
    EXPECT_EQ(soft->VadSixz->MySixz->UserLayoutNum, 2);
    EXPECT_EQ(soft->VadSixz->MySixz->UserTGGod, -1);
    EXPECT_DOUBLE_EQ(soft->VadHouse->GetAngle(), 15.5);
}

} // namespace
