/*
 * Checks that window positions written to a small XML file come back as saved, and that a damaged
 * file, a foreign root or a failed write is handled. The fixture gives each of its tests a fresh
 * temporary folder; the tests go through a keeper with SavePos and LoadPos, and inspect or plant
 * the raw file with text() and writeDoc(). LoadPos fills a position the caller has already set, so
 * the starting values show which fields a load touched. The FormPos tests at the end use no file:
 * they feed rectangles to the functions that decide where a kept window reappears.
 */
#include "foundation/ConstsFolders.h"
#include "foundation/ProgramFolderPaths.h"
#include "foundation/FormSave.h"
#include "foundation/HeldFolder.h"
#include "common/TestUtil.h"
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

class FormSaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so nothing runs against an
        // invalid folder.
        ASSERT_TRUE(tmp.isValid());
        // Must match the name a keeper uses when its constructor is given only a folder, since the
        // tests read and plant that file directly.
        file = tmp.path() + QStringLiteral("/DidIriz.pos");
        folder = FolderAt(tmp.path());
    }
    // Gives the file's text without its two-byte UTF-16 mark, or an empty string when the mark is
    // absent, so a save in another encoding fails the comparisons.
    QString text() const
    {
        const QByteArray b = testutil::readFile(file);
        if (b.size() < 2 || b.left(2) != QByteArray("\xFF\xFE"))
            return QString();
        // Two bytes make one unit after the mark: a 10-byte file gives (10 - 2) / 2 = 4 units.
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(b.constData() + 2), (b.size() - 2) / 2);
    }
    // Returns void because ASSERT_TRUE can only be used in a function without a return value.
    void writeDoc(const QString &doc)
    {
        ASSERT_TRUE(testutil::writeFile(
            file, QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(doc.utf16()), 2 * doc.size())));
    }
    // Deleted with its contents along with the fixture object, so no test meets a file left by
    // another.
    QTemporaryDir tmp;
    QString file;
    TFolder folder;
};

TEST_F(FormSaveTest, KeptInTheDocumentsFolder)
{
    // DocPath is global. It is put back before the ASSERT, which would leave the function on
    // failure and keep later code pointed at a deleted folder.
    const QString saved = DocPath;
    DocPath = tmp.path() + QStringLiteral("/");
    const bool stored = TVadFormSave().SavePos(QStringLiteral("MainForm"), {1, 2, 3, 4, 0});
    DocPath = saved;
    ASSERT_TRUE(stored);
    TFormPos pos{};
    // Saved by a keeper built without a folder, loaded by one given the folder explicitly: both
    // must reach the same file.
    EXPECT_TRUE(TVadFormSave(folder).LoadPos(QStringLiteral("MainForm"), pos, true));
    EXPECT_EQ(pos.Width, 3);
}

TEST_F(FormSaveTest, WithoutAFileNothingIsApplied)
{
    TVadFormSave keeper(folder);
    EXPECT_FALSE(keeper.FileExists());
    // Nonzero start values, so that a load which cleared the position before failing would show.
    TFormPos pos{1, 2, 3, 4, 0};
    EXPECT_FALSE(keeper.LoadPos(QStringLiteral("MainForm"), pos, true));
    EXPECT_EQ(pos.Left, 1);
    EXPECT_EQ(pos.Height, 4);
}

TEST_F(FormSaveTest, SaveWritesOneElementPerFormAndKeepsOthers)
{
    TVadFormSave keeper(folder);
    ASSERT_TRUE(keeper.SavePos(QStringLiteral("MainForm"), {10, 20, 800, 600, 0}));
    // Pins the exact layout: CR LF line ends, two spaces of indent, and the order of the
    // attributes.
    EXPECT_EQ(text(), QStringLiteral("<?xml version=\"1.0\"?>\r\n<Pos>\r\n"
                                     "  <MainForm Left=\"10\" Top=\"20\" Width=\"800\" Height=\"600\" WindowState=\"0\"/>\r\n"
                                     "</Pos>\r\n"));
    // A hand-written element of another form survives; saving twice keeps one element.
    writeDoc(QStringLiteral("<?xml version=\"1.0\"?>\r\n<Pos>\r\n  <Other Left=\"1\"/>\r\n"
                            "  <mainform Left=\"5\"/>\r\n</Pos>\r\n"));
    // The planted element is spelled "mainform": saving must match names without regard to case,
    // or the file would end up with two elements for one form.
    ASSERT_TRUE(keeper.SavePos(QStringLiteral("MainForm"), {11, 21, 801, 601, 2}));
    ASSERT_TRUE(keeper.SavePos(QStringLiteral("MainForm"), {12, 22, 802, 602, 2}));
    const QString t = text();
    EXPECT_TRUE(t.contains(QStringLiteral("<Other Left=\"1\"/>"))) << t.toStdString();
    // The count ignores case, so a leftover "mainform" would make it 2. A self-closing element
    // names itself once, hence 1.
    EXPECT_EQ(t.count(QStringLiteral("ainForm"), Qt::CaseInsensitive), 1) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("<MainForm Left=\"12\" Top=\"22\" Width=\"802\" Height=\"602\" WindowState=\"2\"/>")));
}

// Also covers the lookup by a name in different case, and that position and window state are
// applied even when the size is not.
TEST_F(FormSaveTest, LoadReplacesWhatTheElementHolds)
{
    TVadFormSave keeper(folder);
    ASSERT_TRUE(keeper.SavePos(QStringLiteral("MainForm"), {10, 20, 800, 600, 2}));
    struct { bool sizeable; TFormPos want; } rows[] = {
        {true, {10, 20, 800, 600, 2}},
        {false, {10, 20, 1, 1, 2}}, // a fixed border keeps the form's size
    };
    for (auto r : rows) {
        // The 1 x 1 start size is what the fixed-border row expects to find again.
        TFormPos pos{0, 0, 1, 1, 0};
        EXPECT_TRUE(keeper.LoadPos(QStringLiteral("MAINFORM"), pos, r.sizeable));
        EXPECT_EQ(pos.Left, r.want.Left);
        EXPECT_EQ(pos.Top, r.want.Top);
        EXPECT_EQ(pos.Width, r.want.Width);
        EXPECT_EQ(pos.Height, r.want.Height);
        EXPECT_EQ(pos.WindowState, r.want.WindowState);
    }
    TFormPos pos{7, 7, 7, 7, 0};
    EXPECT_FALSE(keeper.LoadPos(QStringLiteral("Absent"), pos, true));
    EXPECT_EQ(pos.Left, 7);
}

// What an earlier version kept for a minimised window reads as normal, for
// every reader: no start brings a window back minimised.
TEST_F(FormSaveTest, AKeptMinimisedStateReadsAsNormal)
{
    TVadFormSave keeper(folder);
    ASSERT_TRUE(keeper.SavePos(QStringLiteral("MainForm"), {10, 20, 800, 600, 1}));
    // Starts at state 2, so the 0 expected below has to come from the load and cannot be a
    // leftover.
    TFormPos pos{0, 0, 1, 1, 2};
    ASSERT_TRUE(keeper.LoadPos(QStringLiteral("MainForm"), pos, true));
    EXPECT_EQ(QRect(pos.Left, pos.Top, pos.Width, pos.Height), QRect(10, 20, 800, 600));
    EXPECT_EQ(pos.WindowState, 0);
}

TEST_F(FormSaveTest, MissingAttributesKeepTheFormsValues)
{
    const QString doc = QStringLiteral("<?xml version=\"1.0\"?>\r\n<Pos>\r\n  <MainForm Top=\"33\"/>\r\n</Pos>\r\n");
    writeDoc(doc);
    // State 1 stays 1 here: the file has no WindowState, and the turning of 1 into 0 applies to a
    // stored value, not to what the caller passed in.
    TFormPos pos{1, 2, 3, 4, 1};
    EXPECT_TRUE(TVadFormSave(folder).LoadPos(QStringLiteral("MainForm"), pos, true));
    EXPECT_EQ(pos.Left, 1);
    EXPECT_EQ(pos.Top, 33);
    EXPECT_EQ(pos.Width, 3);
    EXPECT_EQ(pos.WindowState, 1);
}

TEST_F(FormSaveTest, CorruptFileCountsAsAbsent)
{
    // The element's tag is never closed before the next "<", so the document cannot be parsed.
    const QString doc = QStringLiteral("<?xml version=\"1.0\"?>\r\n<Pos>\r\n  <MainForm Left=\"1\" <\r\n</Pos>\r\n");
    writeDoc(doc);
    TVadFormSave keeper(folder);
    TFormPos pos{5, 6, 7, 8, 0};
    EXPECT_FALSE(keeper.LoadPos(QStringLiteral("MainForm"), pos, true));
    EXPECT_EQ(pos.Left, 5);
    // Saving starts afresh.
    ASSERT_TRUE(keeper.SavePos(QStringLiteral("MainForm"), {1, 2, 3, 4, 0}));
    EXPECT_TRUE(keeper.LoadPos(QStringLiteral("MainForm"), pos, true));
    EXPECT_EQ(pos.Width, 3);
}

// A file that reads but whose root is not ours: the next save starts afresh, so
// positions are stored again.
TEST_F(FormSaveTest, ForeignRootIsReplacedOnSave)
{
    // Two bodies are closing tags with nothing opened; the third hides a MainForm under another
    // root, whose Left of 7 must not win over the saved 1.
    for (const char *body : {"</Pos>", "</MainForm>", "<Other><MainForm Left=\"7\"/></Other>"}) {
        SCOPED_TRACE(body);
        writeDoc(QStringLiteral("<?xml version=\"1.0\"?>\r\n") + QLatin1String(body));
        TVadFormSave keeper(folder);
        ASSERT_TRUE(keeper.SavePos(QStringLiteral("MainForm"), {1, 2, 3, 4, 0}));
        TFormPos pos{};
        EXPECT_TRUE(keeper.LoadPos(QStringLiteral("MainForm"), pos, true));
        EXPECT_EQ(pos.Left, 1);
        EXPECT_EQ(pos.Height, 4);
        EXPECT_TRUE(text().contains(QStringLiteral("<Pos>"))) << text().toStdString();
    }
}

TEST_F(FormSaveTest, AFailedSaveKeepsTheOldFile)
{
    TVadFormSave keeper(folder);
    ASSERT_TRUE(keeper.SavePos(QStringLiteral("MainForm"), {1, 2, 3, 4, 0}));
    const QByteArray before = testutil::readFile(file);
    // A file in place of the folder: nothing can be written there.
    const TFolder notAFolder = FolderAt(file);
    TVadFormSave blocked(notAFolder, QStringLiteral("inside"));
    EXPECT_FALSE(blocked.SavePos(QStringLiteral("MainForm"), {9, 9, 9, 9, 0}));
    // The same file, with the write failing half way: the old file survives whole.
    {
        // The document is far longer than 16 bytes, so the write breaks off part way. The limit
        // ends with this block, before the file is read again.
        testutil::FileSizeLimit limit(16);
        EXPECT_FALSE(keeper.SavePos(QStringLiteral("MainForm"), {9, 9, 9, 9, 0}));
    }
    EXPECT_EQ(testutil::readFile(file), before);
    // Only the position file itself may remain; a temporary file left by the failed save would
    // make it 2.
    EXPECT_EQ(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files).size(), 1); // no scrap left
    TFormPos pos{};
    EXPECT_TRUE(keeper.LoadPos(QStringLiteral("MainForm"), pos, true));
    EXPECT_EQ(pos.Left, 1);
}

// Where a kept window comes back, per set of screens (the primary first): at
// its place when it lies wholly on them, else the design size 800 x 600
// centred on the screen it overlaps most, or on the one nearest to it.
TEST(FormPos, FitsOrComesBackOntoAScreen)
{
    // Rectangles are left, top, width, height. Coordinates may be negative, and the first entry
    // counts as the primary screen.
    const QList<QRect> one{{0, 0, 1024, 768}};
    // The second screen right of the primary and lower: a gap above it.
    const QList<QRect> pair{{0, 0, 1920, 1080}, {1920, 200, 1280, 1024}};
    // The second screen left of the origin.
    const QList<QRect> leftOf{{0, 0, 1920, 1080}, {-1280, 0, 1280, 1024}};
    // Two of the same size side by side; a mirrored screen overlapping the primary.
    const QList<QRect> twins{{0, 0, 1000, 1000}, {1000, 0, 1000, 1000}};
    // The smaller screen lies entirely inside the larger, so a window can be wholly visible
    // without touching both.
    const QList<QRect> mirrored{{0, 0, 1920, 1080}, {0, 0, 1280, 1024}};
    // Centres of 800 x 600: (1024 - 800) / 2 = 112 and (768 - 600) / 2 = 84. On the second screen
    // its origin is added: 1920 + 240 = 2160 and 200 + 212 = 412.
    const QRect onOne(112, 84, 800, 600), onPrimary(560, 240, 800, 600), onSecond(2160, 412, 800, 600);
    // A window may span screens as long as no part is uncovered. In the gap row the primary shows
    // 120 x 300 = 36000 pixels and the second 280 x 200 = 56000, so the second wins. The twins
    // show 100 x 50 each, and the tie goes to the primary. In the row beyond int's reach, left
    // plus width exceeds 2147483647, so the edge needs wider arithmetic.
    struct {
        const char *name;
        QList<QRect> screens;
        TFormPos pos;
        bool fits;
        QRect place; // empty: at pos
    } rows[] = {
        {"the whole screen", one, {0, 0, 1024, 768, 0}, true, {}},
        {"inside", one, {10, 10, 1014, 758, 0}, true, {}},
        {"a pixel past the left", one, {-1, 0, 100, 100, 0}, false, onOne},
        {"title bar above the top", one, {0, -5, 100, 100, 0}, false, onOne},
        {"past the right", one, {1000, 0, 100, 100, 0}, false, onOne},
        {"past the bottom", one, {0, 700, 100, 100, 0}, false, onOne},
        {"far beyond int's reach", one, {2147483600, 0, 1000, 10, 0}, false, onOne},
        {"across both screens", pair, {1800, 300, 400, 300, 0}, true, {}},
        {"on the second, away from the origin", pair, {2000, 500, 800, 600, 0}, true, {}},
        {"partly in the gap above the second", pair, {1800, 100, 400, 300, 0}, false, onSecond},
        {"on no screen, nearest the second", pair, {5000, 5000, 800, 600, 0}, false, onSecond},
        {"left of the origin, on the left screen", leftOf, {-1200, 100, 800, 600, 0}, true, {}},
        {"on no screen, nearest the left one", leftOf, {-3000, 100, 800, 600, 0}, false, QRect(-1040, 212, 800, 600)},
        {"as much on each twin: the primary", twins, {900, -50, 200, 100, 0}, false, QRect(100, 200, 800, 600)},
        {"on the larger of two mirrored screens", mirrored, {1300, 100, 500, 500, 0}, true, {}},
        {"off both mirrored screens", mirrored, {1800, 1000, 500, 500, 0}, false, onPrimary},
        {"no screen to judge by", {}, {-500, -500, 300, 200, 0}, false, {}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(FormPosFits(r.pos, r.screens), r.fits);
        // A null rectangle stands for "unchanged". That covers the windows that fit, and the row
        // without screens, which does not fit but is still left where it was.
        const QRect want = r.place.isNull() ? QRect(r.pos.Left, r.pos.Top, r.pos.Width, r.pos.Height) : r.place;
        const QRect got = FormPosPlace(r.pos, r.screens, QSize(800, 600));
        EXPECT_EQ(got, want) << got.x() << "," << got.y() << " " << got.width() << " x " << got.height();
    }
}

// Halves round to the even number: 225 / 2 = 112.5 gives 112, while 227 / 2 = 113.5 gives 114.
// Plain integer division would give 113 for the latter. A window larger than the screen gets a
// negative offset: (640 - 800) / 2 = -80.
TEST(FormPos, CentresOnTheScreen)
{
    struct {
        QRect screen;
        int w, h, left, top;
    } centre[] = {
        {{0, 0, 1024, 768}, 800, 600, 112, 84},     {{0, 0, 1025, 769}, 800, 600, 112, 84},
        {{0, 0, 1027, 771}, 800, 600, 114, 86},     {{0, 0, 640, 480}, 800, 600, -80, -60},
        {{1920, 200, 1280, 1024}, 800, 600, 2160, 412}, {{-1280, 0, 1280, 1024}, 800, 600, -1040, 212},
    };
    for (auto c : centre) {
        int left = 0, top = 0;
        FormPosCentre(c.screen, c.w, c.h, left, top);
        EXPECT_EQ(left, c.left) << c.screen.x() << "," << c.screen.width();
        EXPECT_EQ(top, c.top) << c.screen.y() << "," << c.screen.height();
    }
}
