/*
 * Exercises word lookups, saves and restores of TVadDB against small SQLite bases, and checks a
 * generated base when one is present. For the small bases, setup writes a word base and a
 * documents base into a temporary data folder, and OpenDB copies the word base into the document
 * folder. Lookups then go by packed character key into a TVadWord, saves change the working copy,
 * and a restore brings the master's values back. Bases and settings must be in place before
 * OpenDB, and a record that already holds the asked character is not read again. The glyph path
 * conversion is tested on its own, without a database.
 */
#include "CoreTestUtil.h"
#include "common/ChildDeadline.h"
#include "core/VadDB.h"
#include "foundation/HeldFolder.h"

#include "engines/Word.h"
#include "foundation/Consts.h"
#include "foundation/Func.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <thread>

#include <sys/stat.h>

using coretest::TFileDB;

namespace {

// A word base of a dozen characters, written the way the generator writes one.
struct FixtureChar {
    const char16_t *C;
    // Radical, Stroke and the rest go into the INSERT in this order, while iBIG5 and iGB2312 have
    // no field here and are stored as 0.
    int Radical, Stroke, StrokeKX, PageKX, Five, NameUse;
    const char16_t *CT, *CS, *Pinyin, *PinyinShow, *Phonetic;
};

// The pairs 國/国 and 華/华 point at each other: the traditional row names its simplified form in CS,
// the simplified row its traditional form in CT. The redirect test follows these links, and the
// record count of 12 depends on the number of rows.
const FixtureChar kFixture[] = {
    {u"一", 1, 1, 1, 75010, 2, 3, u"", u"", u"yi1", u"yī", u"ㄧ"},
    {u"江", 85, 6, 7, 606040, 1, 3, u"", u"", u"jiang1", u"jiāng", u"ㄐㄧㄤ"},
    {u"國", 31, 11, 11, 219160, 0, 3, u"", u"国", u"guo2", u"guó", u"ㄍㄨㄛˊ"},
    {u"国", 31, 8, 8, 218041, 0, 3, u"國", u"", u"guo2", u"guó", u"ㄍㄨㄛˊ"},
    {u"華", 140, 10, 12, 1014250, 2, 3, u"", u"华", u"hua2", u"huá", u"ㄏㄨㄚˊ"},
    {u"华", 24, 6, 6, 0, 2, 3, u"華", u"", u"hua2", u"huá", u"ㄏㄨㄚˊ"},
    {u"林", 75, 8, 8, 521010, 0, 3, u"", u"", u"lin2", u"lín", u"ㄌㄧㄣˊ"},
    {u"明", 72, 8, 8, 490060, 4, 3, u"", u"", u"ming2", u"míng", u"ㄇㄧㄥˊ"},
    {u"王", 96, 4, 5, 708010, 4, 3, u"", u"", u"wang2", u"wáng", u"ㄨㄤˊ"},
    {u"水", 85, 4, 4, 603010, 4, 3, u"", u"", u"shui3", u"shuǐ", u"ㄕㄨㄟˇ"},
    {u"火", 86, 4, 4, 662010, 1, 3, u"", u"", u"huo3", u"huǒ", u"ㄏㄨㄛˇ"},
    {u"𠀀", 1, 5, 5, 1234567, 0, 0, u"", u"", u"he1", u"hē", u"ㄏㄜ"},
};

// Packs the first character of the text, so a surrogate pair such as 𠀀 becomes one value. Lookups
// take this packed value, while the SQL here passes it through KeyUnicode to get the iUnicode
// column.
quint32 packedOf(const char16_t *c) { return OneUCS4Char(QString::fromUtf16(c), 0); }

// Both files hold a table named Word keyed by iUnicode; the first carries readings and strokes,
// the second documents and outlines. The inner block ends the first TFileDB before the second file
// is begun.
void writeFixture(const QString &WordFile, const QString &DocFile)
{
    {
        TFileDB w(WordFile);
        w.exec(QStringLiteral("CREATE TABLE Word (iUnicode INTEGER PRIMARY KEY, iRadical INTEGER, iStroke INTEGER, "
                              "iStrokeKX INTEGER, iPageKX INTEGER, iFive INTEGER, iNameUse INTEGER, iBIG5 INTEGER, "
                              "iGB2312 INTEGER, tCT TEXT, tCS TEXT, tIWord TEXT, tYWord TEXT, tPinyin TEXT, "
                              "tPinyinShow TEXT, tPhonetic TEXT, tNote TEXT)"));
        // Each single arg call fills the lowest marker left, so the seven numbers take %1 to %7 in
        // order; the last call fills %8 to %12 in one pass, so the order of the calls must match
        // the columns.
        for (const FixtureChar &f : kFixture)
            w.exec(QStringLiteral("INSERT INTO Word VALUES (%1,%2,%3,%4,%5,%6,%7,0,0,'%8','%9','','','%10','%11','%12',"
                                  "'')")
                       .arg(KeyUnicode(packedOf(f.C)))
                       .arg(f.Radical)
                       .arg(f.Stroke)
                       .arg(f.StrokeKX)
                       .arg(f.PageKX)
                       .arg(f.Five)
                       .arg(f.NameUse)
                       .arg(QString::fromUtf16(f.CT), QString::fromUtf16(f.CS), QString::fromUtf16(f.Pinyin),
                            QString::fromUtf16(f.PinyinShow), QString::fromUtf16(f.Phonetic)));
    }
    TFileDB d(DocFile);
    d.exec(QStringLiteral("CREATE TABLE Word (iUnicode INTEGER PRIMARY KEY, tOrder TEXT, tCangjie TEXT, tSplit TEXT, "
                          "tKXChapter TEXT, tKXDoc TEXT, bKXGlyphs BLOB, tSWDoc1 TEXT, tSWDoc2 TEXT, tSWFQ TEXT, "
                          "tDNADoc TEXT)"));
    // 林 has its outline; 𠀀 (not in the word base) has documents only.
    d.exec(QStringLiteral("INSERT INTO Word VALUES (%1,'','DD','','','',x'4D0CC84C28C85A','','','','')")
               .arg(KeyUnicode(u'林')));
    // 火 has only a Cangjie code and an empty outline. Its Q is what the thread and pipe tests look
    // for to show that the main thread still reads the documents base.
    d.exec(QStringLiteral("INSERT INTO Word VALUES (%1,'','Q','','','',x'','','','','')").arg(KeyUnicode(u'火')));
}

// A new fixture object is built for each test, so a row saved by one test is not seen by the next.
class WordBaseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { VadConstLoadFromStr(VadConstText()); }
    void SetUp() override
    {
        // The folders must exist before SQLite can create files in them, and the bases must be
        // written before OpenDB, which copies the master. Both paths end in a slash because file
        // names are appended to them directly.
        QDir().mkpath(dir.filePath(QStringLiteral("doc")));
        QDir().mkpath(dir.filePath(QStringLiteral("data")));
        docDir = dir.filePath(QStringLiteral("doc")) + u'/';
        vdb.Doc = &ProgramFolder(docDir);
        vdb.DataDir = dir.filePath(QStringLiteral("data")) + u'/';
        writeFixture(vdb.DataDir + QStringLiteral("VadWord.sqlite"), vdb.DataDir + QStringLiteral("VadWordDoc.sqlite"));
        vdb.OpenDB();
    }
    // Takes UseWordTS before UseWordStroke, but LoadVadWord wants the stroke option first; the
    // call swaps them. The defaults ask for the character as given, with its ordinary stroke
    // count, and DefStroke is what a failed lookup reports as Stroke.
    bool load(const char16_t *C, TVadWord &W, int UseWordTS = 0, int UseWordStroke = 1, int DefStroke = 0)
    {
        return vdb.LoadVadWord(packedOf(C), W, UseWordStroke, UseWordTS, 1, 0, DefStroke);
    }

    // Members are destroyed in reverse order, so vdb goes first and the temporary folder is
    // removed last.
    QTemporaryDir dir;
    QString docDir;
    TVadDB vdb;
};

TEST_F(WordBaseTest, OpeningCopiesTheMasterAndReadsEveryColumn)
{
    EXPECT_TRUE(QFile::exists(docDir + QStringLiteral("VadWord.sqlite")));
    EXPECT_EQ(vdb.WordRecordCount(), 12);
    TVadWord w;
    ASSERT_TRUE(load(u"江", w));
    EXPECT_EQ(w.iUnicode, quint32(u'江'));
    EXPECT_EQ(w.Unicode, QStringLiteral("江"));
    EXPECT_EQ(w.iRadical, 85);
    EXPECT_EQ(w.Stroke, 6);
    EXPECT_EQ(w.tPinyin, QStringLiteral("jiang1"));
    EXPECT_EQ(w.tPinyinShow, QStringLiteral("jiāng"));
    EXPECT_EQ(w.tPhonetic, QStringLiteral("ㄐㄧㄤ"));
    // The stored 606040 splits into page 606, place 04 and a last digit of 0, which marks the
    // character as being in Kangxi itself.
    EXPECT_EQ(w.Page, 606);
    EXPECT_EQ(w.PagePos, 4);
    EXPECT_TRUE(w.InKangXi);
    // Kangxi strokes when the stroke option is 0.
    TVadWord k;
    ASSERT_TRUE(load(u"江", k, 0, 0));
    EXPECT_EQ(k.Stroke, 7);
}

TEST_F(WordBaseTest, CharacterBeyondTheBasicPlaneAndItsPagePlace)
{
    TVadWord w;
    ASSERT_TRUE(load(u"𠀀", w));
    EXPECT_EQ(w.Unicode, QStringLiteral("𠀀"));
    // 1234567 splits into page 1234, place 56 and last digit 7; a last digit other than 0 makes
    // InKangXi false.
    EXPECT_EQ(w.Page, 1234);
    EXPECT_EQ(w.PagePos, 56);
    EXPECT_FALSE(w.InKangXi);
}

TEST_F(WordBaseTest, OutlineAndDocumentsComeFromTheSecondBase)
{
    TVadWord w;
    ASSERT_TRUE(load(u"林", w));
    EXPECT_EQ(w.tCangjie, QStringLiteral("DD"));
    // The blob 4D 0C C8 4C 28 C8 5A reads as M 12 200, L 40 200, Z.
    EXPECT_EQ(w.bKXGlyphs, QStringLiteral("M12,200 L40,200 Z "));
    // Documents of a character the word base lacks are read, the answer stays false.
    TVadWord d;
    EXPECT_FALSE(vdb.LoadVadWordBase(u'好', d, 1, 1, 0, 0));
    EXPECT_TRUE(d.tCangjie.isEmpty());
}

TEST_F(WordBaseTest, NotFoundQuestionMarkAndClosedBaseResetTheRecord)
{
    TVadWord w;
    ASSERT_TRUE(load(u"江", w));
    // The record still holds 江 here, so the checks below show that a failed lookup overwrites the
    // old values instead of leaving them. The default of 9 lands in both Stroke and iStrokeKX.
    EXPECT_FALSE(load(u"好", w, 0, 1, 9));
    EXPECT_EQ(w.Unicode, QStringLiteral("?"));
    EXPECT_EQ(w.Stroke, 9);
    EXPECT_EQ(w.iStrokeKX, 9);
    EXPECT_EQ(w.iNameUse, -1);
    EXPECT_FALSE(load(u"?", w, 0, 1, 3));
    EXPECT_EQ(w.Stroke, 3);

    vdb.CloseDB();
    TVadWord c;
    EXPECT_FALSE(load(u"江", c, 0, 1, 4));
    EXPECT_EQ(c.Stroke, 4);
    EXPECT_TRUE(c.tPinyin.isEmpty());
    EXPECT_FALSE(vdb.SaveVadWord(c, -1));
    // A record that never met any database set.
    TVadDB none;
    EXPECT_FALSE(none.LoadVadWord(u'江', c, 1, 0, 1, 0, 2));
    EXPECT_EQ(c.Stroke, 2);
}

// The record passed in is itself the cache: asking again for the character it holds returns true
// without a read. Tests that must see the stored row therefore load into a fresh TVadWord.
TEST_F(WordBaseTest, RecordIsAOneEntryCache)
{
    TVadWord w;
    ASSERT_TRUE(load(u"江", w));
    // A value the base does not hold proves the second call did not read it.
    w.tNote = QStringLiteral("kept");
    EXPECT_TRUE(load(u"江", w));
    EXPECT_EQ(w.tNote, QStringLiteral("kept"));
    EXPECT_TRUE(load(u"林", w));
    EXPECT_TRUE(w.tNote.isEmpty());
}

TEST_F(WordBaseTest, TraditionalAndSimplifiedRedirect)
{
    struct Case {
        const char16_t *Asked;
        int UseWordTS;
        const char16_t *Held;
        int Stroke;
    };
    // With UseWordTS 2 the simplified form is loaded, with 1 the traditional one, with 0 the
    // character asked for. 國 under 2 follows tCS to 国 and reports 8 strokes; under 1 it has no tCT
    // and stays 國 with 11. The record's key is that of the character held, not of the one asked.
    const Case cases[] = {
        {u"國", 2, u"国", 8}, {u"國", 1, u"國", 11}, {u"国", 1, u"國", 11},
        {u"国", 2, u"国", 8}, {u"國", 0, u"國", 11}, {u"華", 2, u"华", 6},
    };
    for (const Case &c : cases) {
        TVadWord w;
        EXPECT_TRUE(load(c.Asked, w, c.UseWordTS)) << QString::fromUtf16(c.Asked).toStdString();
        EXPECT_EQ(w.Unicode, QString::fromUtf16(c.Held)) << QString::fromUtf16(c.Asked).toStdString();
        EXPECT_EQ(w.iUnicode, packedOf(c.Held));
        EXPECT_EQ(w.Stroke, c.Stroke);
    }
}

TEST_F(WordBaseTest, SaveWritesOneColumnOrAllAndRefusesOtherIndexes)
{
    TVadWord w;
    ASSERT_TRUE(load(u"林", w));
    w.tCT = QStringLiteral("X");
    w.iStroke = 30;
    // Valid indexes name one column, such as 2 for iStroke and 7 for tCT, and -1 writes them all.
    // 0 and 14 lie outside that range and are refused.
    for (int bad : {0, 14, 99})
        EXPECT_FALSE(vdb.SaveVadWord(w, bad));
    ASSERT_TRUE(vdb.SaveVadWord(w, 7));
    TVadWord r;
    ASSERT_TRUE(load(u"林", r));
    EXPECT_EQ(r.tCT, QStringLiteral("X"));
    EXPECT_EQ(r.iStroke, 8); // only tCT was written

    w.iStroke = 9;
    w.tPhonetic = QStringLiteral("ㄌ");
    ASSERT_TRUE(vdb.SaveVadWord(w, -1));
    TVadWord a;
    ASSERT_TRUE(load(u"林", a));
    EXPECT_EQ(a.iStroke, 9);
    EXPECT_EQ(a.tPhonetic, QStringLiteral("ㄌ"));
    // The master copy is untouched.
    TFileDB master(vdb.DataDir + QStringLiteral("VadWord.sqlite"));
    EXPECT_EQ(master.value(QStringLiteral("SELECT iStroke FROM Word WHERE iUnicode=%1").arg(KeyUnicode(u'林'))).toInt(),
              8);
}

TEST_F(WordBaseTest, PinyinOfAText)
{
    const int o[] = {1, 0, 1, 0};
    // The flag picks the form: true gives tPinyin with tone digits, false gives tPinyinShow with
    // tone marks.
    auto py = [&](const QString &s, const QString &d, bool type) {
        return vdb.ChineseToPinyin(s, d, type, o[0], o[1], o[2], o[3]);
    };
    EXPECT_EQ(py(QStringLiteral("林明"), QStringLiteral(" "), true), QStringLiteral(" lin2 ming2"));
    EXPECT_EQ(py(QStringLiteral("林明"), QStringLiteral(" "), false), QStringLiteral(" lín míng"));
    // The delimiter goes before every character, the first included. 好 is not in the base and adds
    // a delimiter but no syllable, hence the double dash; the surrogate pair of 𠀀 counts as one
    // character.
    EXPECT_EQ(py(QStringLiteral("林好𠀀"), QStringLiteral("-"), true), QStringLiteral("-lin2--he1"));
    EXPECT_EQ(py(QString(), QStringLiteral(" "), true), QString());
}

TEST_F(WordBaseTest, LookupFromWorkerThreadsUsesConnectionsOfTheirOwn)
{
    // The main thread holds one character while workers read others.
    TVadWord mainWord;
    ASSERT_TRUE(load(u"江", mainWord));
    // Each worker writes only its own element and the main thread reads after the joins, so no
    // lock is needed. The vector must keep its size while they run.
    std::vector<int> strokes(4, -1);
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&, t] {
            TVadWord w;
            const char16_t *c[] = {u"林", u"明", u"王", u"水"};
            for (int i = 0; i < 50; ++i) {
                // Clearing the key defeats the one-entry cache; without it only the first of the
                // 50 rounds would reach the database.
                w.iUnicode = 0;
                vdb.LoadVadWord(packedOf(c[t]), w, 1, 0, 1, 0, 0);
            }
            strokes[size_t(t)] = w.Stroke;
        });
    for (auto &w : workers)
        w.join();
    EXPECT_EQ(strokes, (std::vector<int>{8, 8, 4, 4}));
    TVadWord again;
    EXPECT_TRUE(load(u"火", again));
    EXPECT_EQ(again.tCangjie, QStringLiteral("Q"));
}

// Another user's pipe put at the word base's name, or at the documents base's
// (read only, where opening a pipe waits for a writer), while they are open:
// a worker's new connections answer at once and the pipe is left as it
// stands; the owner's connections read on.
TEST_F(WordBaseTest, APipeAtAWordBaseLeavesAWorkersLookupAnswering)
{
    static const char kChild[] = "VELMORA_WORD_PIPE_CHILD";
    // Nothing ever opens the pipe for writing, so an open that waits would hang the test. The body
    // below therefore runs only where inDeadlineChild is true; the other run just reports what
    // childFails returns.
    if (!testutil::inDeadlineChild(kChild)) {
        const std::string failed = testutil::childFails(kChild);
        EXPECT_TRUE(failed.empty()) << failed;
        return;
    }
    struct TCase {
        QString File;
        bool Found; // the worker still finds the character's strokes
    };
    // Strokes come from the word base, so losing it makes the worker's lookup fail, while losing
    // the documents base still leaves 林 found with 8 strokes.
    for (const TCase &c : {TCase{docDir + QStringLiteral("VadWord.sqlite"), false},
                           TCase{vdb.DataDir + QStringLiteral("VadWordDoc.sqlite"), true}}) {
        SCOPED_TRACE(c.File.toStdString());
        TVadWord before;
        // This lookup runs on the main thread before the swap. An open file follows its inode
        // through a rename, so connections already open go on reading the real base under its
        // .kept name.
        ASSERT_TRUE(load(u"江", before));
        ASSERT_TRUE(QFile::rename(c.File, c.File + QStringLiteral(".kept")));
        ASSERT_EQ(::mkfifo(QFile::encodeName(c.File).constData(), 0666), 0);
        // Starts as the opposite of what is expected, so the check fails unless the worker really
        // stores an answer.
        bool found = !c.Found;
        int stroke = -1;
        std::thread worker([&] {
            TVadWord w;
            found = vdb.LoadVadWord(packedOf(u"林"), w, 1, 0, 1, 0, 0);
            stroke = w.Stroke;
        });
        worker.join();
        EXPECT_EQ(found, c.Found);
        if (c.Found)
            EXPECT_EQ(stroke, 8);
        TVadWord owner;
        EXPECT_TRUE(load(u"火", owner));
        EXPECT_EQ(owner.tCangjie, QStringLiteral("Q"));
        struct stat st {};
        // lstat looks at the name itself, so this fails if the lookup removed the pipe or put an
        // ordinary file in its place.
        EXPECT_TRUE(::lstat(QFile::encodeName(c.File).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
        // Puts the real base back, so the second case starts with both files in place.
        ASSERT_TRUE(QFile::remove(c.File));
        ASSERT_TRUE(QFile::rename(c.File + QStringLiteral(".kept"), c.File));
    }
}

TEST_F(WordBaseTest, RestoreReplacesTheWorkingCopyOnlyWhenTheCopySucceeds)
{
    TVadWord w;
    ASSERT_TRUE(load(u"林", w));
    w.iStroke = 20;
    // Index 2 writes iStroke alone. The restore that follows must bring back the master's 8 in
    // place of this 20.
    ASSERT_TRUE(vdb.SaveVadWord(w, 2));
    ASSERT_TRUE(vdb.RestoreWordDB());
    TVadWord r;
    ASSERT_TRUE(load(u"林", r));
    EXPECT_EQ(r.iStroke, 8);

    // A master that cannot be copied: the user's correction survives.
    ASSERT_TRUE(vdb.SaveVadWord(w, 2));
    const QString master = vdb.DataDir + QStringLiteral("VadWord.sqlite");
    ASSERT_TRUE(QFile::rename(master, master + QStringLiteral(".keep")));
    // The name still exists but cannot be copied as a file, so the restore fails at the copy. The
    // working copy must keep its 20, and no file with "restoring" in its name may stay behind.
    ASSERT_TRUE(QDir().mkpath(master)); // a folder under the master's name
    EXPECT_FALSE(vdb.RestoreWordDB());
    TVadWord k;
    ASSERT_TRUE(load(u"林", k));
    EXPECT_EQ(k.iStroke, 20);
    EXPECT_EQ(QDir(docDir).entryList(QDir::Files).filter(QStringLiteral("restoring")).size(), 0);
}

// M and L take two operand bytes, C six and Z none. Bytes are read as unsigned, so C8 gives 200,
// and each is multiplied by the scale: 2 and 4 at 0.5 become 1,2. A command that runs out of
// operands is dropped whole.
TEST(GlyphsToPathStr, CommandsOperandsAndTruncation)
{
    struct Case {
        QByteArray Bytes;
        double Scale;
        const char *Path;
    };
    // One literal is split before its C because C is a hex digit and would otherwise be taken into
    // the \x01 escape. The arrays are built from C strings and end at the first zero byte, so no
    // operand here can be 0.
    const Case cases[] = {
        {QByteArray("M\x0C\xC8L\x28\xC8Z"), 1, "M12,200 L40,200 Z "},
        {QByteArray("C\x01\x02\x03\x04\x05\x06"), 1, "C1,2 3,4 5,6 "},
        {QByteArray("M\x02\x04"), 0.5, "M1,2 "},
        {QByteArray("xM\x01\x01?Z"), 1, "M1,1 Z "},     // other bytes are skipped
        {QByteArray("M\x01\x01L\x05"), 1, "M1,1 "},     // the cut-short line is dropped
        {QByteArray("M\x01\x01" "C\x01\x02\x03"), 1, "M1,1 "},
        {QByteArray(), 1, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GlyphsToPathStr(c.Bytes, c.Scale), QString::fromLatin1(c.Path)) << c.Path;
}

// ---- the generated base ----

class GeneratedWordBase : public ::testing::Test {
protected:
    static void SetUpTestSuite() { VadConstLoadFromStr(VadConstText()); }
    void SetUp() override
    {
        const QString data = QStringLiteral(VELMORA_WORDBASE_DIR);
        // GTEST_SKIP returns from SetUp and the test body does not run, so a build without the
        // generated base reports a skip and not a failure.
        if (!QFile::exists(data + QStringLiteral("/VadWord.sqlite")))
            GTEST_SKIP() << "the word base was not generated";
        QDir().mkpath(dir.filePath(QStringLiteral("doc")));
        // Only the document folder is temporary, and the working copy lands there; the data folder
        // is the generated one itself.
        docDir = dir.filePath(QStringLiteral("doc")) + u'/';
        vdb.Doc = &ProgramFolder(docDir);
        vdb.DataDir = data + u'/';
        vdb.OpenDB();
    }
    QTemporaryDir dir;
    QString docDir;
    TVadDB vdb;
};

TEST_F(GeneratedWordBase, ValuesTakenFromUnihan)
{
    struct Case {
        const char16_t *C;
        int Radical, Stroke, StrokeKX, PageKX;
        const char16_t *CT, *CS, *Pinyin, *PinyinShow, *Phonetic;
        int NameUse;
    };
    // The rows cover the odd cases: 江 and 之 have one stroke more by the Kangxi count, 綠 writes ü
    // as v in tPinyin but ǜ for show, and 么 has the neutral tone, with digit 5, no tone mark and a
    // leading dot in tPhonetic.
    const Case cases[] = {
        {u"一", 1, 1, 1, 75010, u"", u"", u"yi1", u"yī", u"ㄧ", 3},
        {u"江", 85, 6, 7, 606040, u"", u"", u"jiang1", u"jiāng", u"ㄐㄧㄤ", 3},
        {u"國", 31, 11, 11, 219160, u"", u"国", u"guo2", u"guó", u"ㄍㄨㄛˊ", 3},
        {u"国", 31, 8, 8, 218041, u"國", u"", u"guo2", u"guó", u"ㄍㄨㄛˊ", 3},
        {u"綠", 120, 14, 14, 926270, u"", u"绿", u"lv4", u"lǜ", u"ㄌㄩˋ", 3},
        {u"之", 4, 3, 4, 82040, u"", u"", u"zhi1", u"zhī", u"ㄓ", 3},
        {u"么", 4, 3, 3, 0, u"", u"", u"me5", u"me", u"˙ㄇㄜ", 3},
    };
    for (const Case &c : cases) {
        TVadWord w;
        const std::string name = QString::fromUtf16(c.C).toStdString();
        ASSERT_TRUE(vdb.LoadVadWordBase(packedOf(c.C), w, 0, 1, 0, 0)) << name;
        EXPECT_EQ(w.iRadical, c.Radical) << name;
        EXPECT_EQ(w.iStroke, c.Stroke) << name;
        EXPECT_EQ(w.iStrokeKX, c.StrokeKX) << name;
        // A PageKX of 0 in the table means that the page is not checked for that character.
        if (c.PageKX) {
            EXPECT_EQ(w.iPageKX, c.PageKX) << name;
        }
        EXPECT_EQ(w.tCT, QString::fromUtf16(c.CT)) << name;
        EXPECT_EQ(w.tCS, QString::fromUtf16(c.CS)) << name;
        EXPECT_EQ(w.tPinyin, QString::fromUtf16(c.Pinyin)) << name;
        EXPECT_EQ(w.tPinyinShow, QString::fromUtf16(c.PinyinShow)) << name;
        EXPECT_EQ(w.tPhonetic, QString::fromUtf16(c.Phonetic)) << name;
        EXPECT_EQ(w.iNameUse, c.NameUse) << name;
        // The stored element is the element by sound under rule 0.
        EXPECT_EQ(w.iFive, AccWordFive(0, w.iStroke, -7, w.tPhonetic, 0)) << name;
    }
    TVadWord b;
    ASSERT_TRUE(vdb.LoadVadWordBase(u'一', b, 1, 1, 0, 0));
    EXPECT_EQ(b.iBIG5, 0xA440);
    EXPECT_EQ(b.iGB2312, 0xD2BB);
    EXPECT_EQ(b.tCangjie, QStringLiteral("M"));
    // Beyond the basic plane, keyed by its packed form.
    TVadWord x;
    EXPECT_TRUE(vdb.LoadVadWordBase(packedOf(u"𠀀"), x, 1, 1, 0, 0));
    EXPECT_EQ(x.Unicode, QStringLiteral("𠀀"));
}

} // namespace
