/*
 * Checks the options object TSysOp: the defaults it starts with, what a reset keeps, how its
 * fields pass through the XML options file, and the small answers worked out from them. A typical
 * test fills an object, saves it in a temporary directory, loads it into a second object and
 * compares the two. Others write a document by hand, to see what happens to absent, out-of-range,
 * refused or malformed values. Loading also changes program-wide state, namely the time zone,
 * GlobelMpFontScale and DefFontName, and the set files are found through global folder variables.
 * The fixture therefore redirects the folders before each test and puts the globals back
 * afterwards.
 */
#include "core/SoftSysOp.h"
#include "foundation/HeldFolder.h"
#include "foundation/ProgramFolderPaths.h"

#include "calendar/DateFunc.h"
#include "calendar/TimeZone.h"
#include "core/VadDB.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FuncBas.h"
#include "foundation/Lang.h"
#include "foundation/VadError.h"
#include "foundation/XML.h"
#include "ui/Graphics.h"
#include "ui/GraphicsHelper.h"
#include "common/TestUtil.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <climits>
#include <cmath>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test gets its own temporary directory, and the global folders point into it, so OpLoad and
// OpSave work on files there. A test that changes further globals, such as the application
// palette, has to restore them itself.
class SysOpTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(VadConstLoadFromStr(VadConstText())); }
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The order matters: TearDown restores these three by index.
        savedFolders = {DocPath, StylePath, ProgPath};
        // The trailing slash is needed because code appends names directly, as in ProgPath +
        // "tw/a01/". The style and prog directories are not created here; a test that needs them
        // makes them.
        DocPath = dir.path() + u'/';
        StylePath = dir.filePath(QStringLiteral("style")) + u'/';
        ProgPath = dir.filePath(QStringLiteral("prog")) + u'/';
        // The zone object is global and loading an options file changes it, so each test starts
        // from its default again.
        GlobeVadTimeZone->Init();
    }
    void TearDown() override
    {
        DocPath = savedFolders[0];
        StylePath = savedFolders[1];
        ProgPath = savedFolders[2];
        GlobeVadTimeZone->Init();
        // LoadFromFile copies the loaded chart scale and font into these two globals. Fixed values
        // are put back so that the outcome of a test does not depend on which one ran before it.
        GlobelMpFontScale = 0.95f;
        DefFontName = QStringLiteral("微軟正黑體");
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    // The options as the file would hold them, to compare two objects.
    static QString saved(TSysOp &o, const QString &file)
    {
        // The object is not const because saving can change it: a mark larger than 400 pixels is
        // shrunk in place.
        o.SaveToFile(file);
        TVadXMLDocument doc;
        doc.LoadFromFile(file, TTrust::AnyFile);
        return doc.XMLString();
    }

    // Writes a document with root "TSysOp" and the given children.
    void writeFile(const QString &file, const QString &children) const
    {
        TVadXMLDocument doc;
        // The children are pasted in without escaping, so callers must pass well-formed XML. An
        // empty string gives a root with no children, which EmptyRootReadsNothing relies on.
        doc.LoadFromString(QStringLiteral("<?xml version=\"1.0\"?><TSysOp>") + children + QStringLiteral("</TSysOp>"));
        doc.SaveToFile(file);
    }

    // White with a red top left quarter, so that a pixel near the origin still tells after scaling
    // whether the picture survived. At a height of 1 the red part is empty, because h / 2 is 0.
    static QImage picture(int w, int h)
    {
        QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        QPainter p(&img);
        p.fillRect(0, 0, w / 2, h / 2, Qt::red);
        return img;
    }

    QTemporaryDir dir;
    std::array<QString, 3> savedFolders;
};

// A plain document file: UTF-16LE with byte-order mark.
QByteArray utf16File(const QString &text)
{
    QByteArray out("\xFF\xFE");
    for (const QChar c : text) {
        // Little-endian order: the low byte goes first, so "A" (U+0041) becomes 41 00.
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

// Every stored field away from its default.
void fillNonDefault(TSysOp &o)
{
    o.LangID = 0;
    o.StyleFile = QStringLiteral("Android.fsf");
    o.PrintColorMode = 2;
    o.PaperScale = 2;
    // The four sides differ so that a swapped pair shows. The round trip compares the whole
    // rectangle with ==, so values such as 0.1f must come back to the exact same float.
    o.SnapMpMarginScale = {0.1f, 0.12f, 0.14f, 0.5f};
    o.PrintMargin = {5.5f, 6, 7, 8.25f};
    o.MpFontScale = 0.8f;
    o.FontScale = 1.3f;
    o.HtmlViewScale = 1.7f;
    o.DocBackImage = 0;
    o.DocText = 1;
    o.MemoEdit = 0;
    o.SystemSleep = 1;
    o.FullScreen = 1;
    o.BackupRemind = 3;
    o.Agreement = 1;
    o.Remind.fill(false);
    // One flag set far into the array shows up a shifted index or a list cut short.
    o.Remind[40] = true;
    o.BackupItem = {false, false, true};
    // A different number per index, so an entry stored under the wrong index is noticed.
    for (int i = 0; i < DidIrizCount; ++i)
        o.SoftAgree[i] = 45000 + i;
    o.Font = {QStringLiteral("Arial"), QStringLiteral("楷體"), QStringLiteral("Serif"), QStringLiteral("Mono")};
    // The top byte is varied too, so a lost alpha shows. Colours are stored as signed numbers, and
    // the values with a high top bit become negative in the file.
    o.GBColor = {0xFF112233, 0x80445566, 0xFFFFFFFF, 0x00000001};
    o.MpColorMode = 2;
    o.BirRecordLoadMode = 6;
    o.ShowBirDateMode = 2;
    o.ShowBirPhoto = 2;
    o.UseBirTag = 1;
    o.FindYearDays = 10;
    o.BirRemind = 1;
    o.BirHide = 1;
    // Well below the 400 pixel limit, so saving leaves its size alone and the loaded mark can be
    // compared at 40 by 20.
    QImage mark(40, 20, QImage::Format_ARGB32_Premultiplied);
    mark.fill(0xFF00FF00);
    o.MpMark = mark;
    // Holds the characters XML has to escape, next to text outside ASCII.
    o.MpTitle = QStringLiteral("<我的 \"標題\" & 'x'>");
    o.MpTitleColor = 0xFF123456;
    o.MpAddress = {QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("a3"), QStringLiteral("a4"),
                   QStringLiteral("a5")};
    o.MpOpSectSrn = 4;
    o.MpOpSectPrn = 3;
    o.MpOpSectName = QStringLiteral("Set five");
    o.ShowFGOrder = 1;
    o.ShowFlowFGOrder = 3;
    o.ShowFlowOrder = 1;
    o.ShowDateGB = 1;
    o.StartOfWeek = 0;
    o.EraMode = 2;
    // The default depends on the language, so flipping it is the way to differ from it on every
    // system.
    o.TaiwanYear = !o.TaiwanYear;
    o.ShowMpDate0 = 1;
    o.DateTypeCLShowStr = {QStringLiteral("cl0"), QStringLiteral("cl1")};
    o.DateTypeTWShowStr = {QStringLiteral("tw0"), QStringLiteral("tw1")};
    o.UseWordStroke = 2;
    o.UseWordTS = 0;
    o.UseWordFive = 1;
    o.UseWordFiveSound = 2;
    o.ShakeDivin = 0;
    o.SharkThreshold = 2;
    o.GetDivin6Type = 0;
    o.ShowDivinFGOrder = 1;
    o.HeadingType = 0;
    o.Sensitivity = 2;
    o.CalibrationAngle = -12.5f;
    o.MagneticAngle = 3.25f;
    o.StyleIndex = 4;
    o.FindYearStart = 1800;
    o.FindYearEnd = 2200;
    o.DateType = 0;
    o.YearStart = 1990;
    o.YearEnd = 1999;
    o.MonthYear = 1991;
    // Init puts today's month, day and hour here: step away from them.
    o.MonthStart = o.MonthStart % 12 + 1;
    // x % 12 + 1 is the next month and stays in 1..12: 5 gives 6 and 12 gives 1, so the result
    // never equals the input.
    o.MonthEnd = o.MonthEnd % 12 + 1;
    o.DayYear = 1992;
    o.DayMonth = o.DayMonth % 12 + 1;
    // Taking the remainder by 28 keeps the day in 1..28, which every month has: 28 gives 1 and 31
    // gives 4.
    o.DayStart = o.DayStart % 28 + 1;
    o.DayEnd = o.DayEnd % 28 + 1;
    o.HourYear = 1993;
    o.HourMonth = o.HourMonth % 12 + 1;
    o.HourDay = o.HourDay % 28 + 1;
    // Hours run from 0 to 23, so the step is added before the remainder: 23 gives 0.
    o.HourStart = (o.HourStart + 1) % 24;
    o.HourEnd = (o.HourEnd + 1) % 24;
    o.ShowProg = true;
    o.ShowProgLabel = true;
    o.LastUseTimeZone = 2;
    o.LastInputDateType = 0;
    o.LastInputSex = 1;
    o.LastBirGroup = 6;
    o.LastBirOrderBy = TBirOrderBy::CreateDate_DESC;
    o.LastBirSplitX = 150.5f;
    o.LastBirModify = true;
    o.LastFocusShow = false;
    o.LastBackupDate = 44000;
    o.LastFGLeftShowType = 2;
    o.LastFGRightShowType = 3;
    o.LastTGStarShowType = 0;
    o.LastMultiDocShow = 0;
    for (int i = 0; i < DidIrizCount; ++i) {
        // The path must have the shape tw/folder/name.prg below ProgPath, or loading would refuse
        // it and the round trip would fail. The file itself need not exist.
        o.UserMp[i] = ProgPath + QStringLiteral("tw/a01/mp") + QString::number(i) + QStringLiteral(".prg");
        // Starts at 1, because 0 is the position a refused script is set back to.
        o.UserMpPos[i] = i + 1;
        // Counts down from 50 while UserMpPos counts up from 1, so mixing up the two arrays would
        // show.
        o.LastMp[i] = 40 - i + 10;
        // The quote inside the text has to be escaped in the attribute that holds it.
        o.LastProg[i] = QStringLiteral("p\"") + QString::number(i);
    }
    o.WordFindStroke = 20;
    o.WordFindUseChar = 1;
    // The three flag arrays have different patterns, so one stored under another's key is noticed.
    o.WordFindFive = {false, true, false, true, false};
    o.WordIWordFindFive = {true, false, true, false, true};
    o.WordYWordFindFive = {true, true, false, false, true};
    for (int i = 0; i < RadicalCount; ++i)
        o.WordFindRadical[i] = i % 3 == 0;
    // The text must not be empty, since setting an empty password removes the lock.
    o.SetPassword(QStringLiteral("s3cret"));
}

// Child names of the saved document, in order.
QStringList keysOf(const QString &file)
{
    TVadXMLDocument doc;
    doc.LoadFromFile(file, TTrust::AnyFile);
    QStringList out;
    for (int i = 0; i < doc.Root()->GetCount(); ++i)
        out << doc.Root()->GetItems(i)->Name();
    return out;
}

// Returns "<absent>" for a missing key, so callers can tell that from a key stored with an empty
// value, which gives an empty string.
QString dataOf(const QString &file, const QString &key)
{
    TVadXMLDocument doc;
    doc.LoadFromFile(file, TTrust::AnyFile);
    const int i = doc.Root()->Find(key);
    return i >= 0 ? doc.Root()->GetItems(i)->GetProp(QStringLiteral("Data")) : QStringLiteral("<absent>");
}

TEST_F(SysOpTest, DefaultsOfInit)
{
    // Init is not called here, so these values must already be in place after construction.
    TSysOp o;
    const int sys = TVadLang::SystemLangID();
    // System languages 0 and 1 are taken as they are and anything else becomes 1, so a system
    // value of 2 gives 1.
    EXPECT_EQ(o.LangID, sys == 0 || sys == 1 ? sys : 1);
    EXPECT_EQ(o.TaiwanYear, o.LangID == 0);
    EXPECT_EQ(o.StyleFile, QStringLiteral("AndroidDiamondWood.fsf"));
    EXPECT_EQ(o.PaperScale, 1);
    EXPECT_EQ(o.SnapMpMarginScale, (TMarginRect{0.03f, 0.03f, 0.03f, 0.03f}));
    EXPECT_EQ(o.PrintMargin, (TMarginRect{15, 15, 15, 15}));
    EXPECT_FLOAT_EQ(o.MpFontScale, 0.95f);
    EXPECT_EQ(o.Font[1], QStringLiteral("Tahoma"));
    EXPECT_TRUE(o.Font[0].isEmpty());
    EXPECT_EQ(o.GBColor[0], 0xFFFF0000u);
    EXPECT_EQ(o.GBColor[3], 0xFF0000FFu);
    EXPECT_EQ(o.MpTitleColor, 0xFFA9A9A9u);
    EXPECT_EQ(o.MpTitle, MpTitleStr);
    EXPECT_EQ(o.DateTypeCLShowStr[1], QStringLiteral("公元"));
    EXPECT_EQ(o.DateTypeTWShowStr[1], QStringLiteral("民國"));
    EXPECT_EQ(o.BackupItem, (std::array<bool, 3>{true, true, false}));
    // Entry 2 has a default of its own, 3; its neighbour is checked to be 0 so that a wrong index
    // shows.
    EXPECT_EQ(o.LastMp[2], 3);
    EXPECT_EQ(o.LastMp[1], 0);
    EXPECT_EQ(o.StyleIndex, -1);
    EXPECT_EQ(o.LastBirOrderBy, TBirOrderBy::Name_ASC);
    EXPECT_FLOAT_EQ(o.LastBirSplitX, 96);
    EXPECT_TRUE(o.LastFocusShow);
    EXPECT_TRUE(std::all_of(o.WordFindRadical.begin(), o.WordFindRadical.end(), [](bool b) { return b; }));
    EXPECT_FALSE(o.HasPassword());
    EXPECT_TRUE(o.MpMark.isNull());
    // The date is a whole day number, so the time of day is cut off before comparing.
    EXPECT_EQ(o.LastBackupDate, int(std::trunc(VadEdurAdAdodur(VadNow()))));
}

TEST_F(SysOpTest, InitFlowFromToday)
{
    TSysOp o;
    quint16 y = 0, m = 0, d = 0;
    VadDecodeDate(VadNow(), y, m, d);
    EXPECT_EQ(o.DateType, 1);
    EXPECT_EQ(o.YearStart, y);
    // The year flow covers three years counting both ends: starting in 2024 it runs to 2026.
    EXPECT_EQ(o.YearEnd, y + 2);
    EXPECT_EQ(o.MonthStart, m);
    EXPECT_EQ(o.MonthEnd, m);
    EXPECT_EQ(o.DayStart, d);
    EXPECT_EQ(o.HourDay, d);
    EXPECT_EQ(o.HourStart, o.HourEnd);
}

// Init(true) compares the current fonts and scale with the defaults before overwriting them, and
// reports a difference in the two flags. The object is reused between the steps on purpose, to
// show that each call sets the flags afresh.
TEST_F(SysOpTest, ResetReportsFontAndScaleChanges)
{
    TSysOp o;
    // Nothing has been changed yet, so the reset finds no difference and raises neither flag.
    o.Init(true);
    EXPECT_FALSE(o.RestartSoft);
    EXPECT_FALSE(o.UpdateFontScale);
    EXPECT_FLOAT_EQ(o.FontScaleLast, 1);

    o.Font[0] = QStringLiteral("Arial");
    o.Init(true);
    EXPECT_TRUE(o.RestartSoft);
    EXPECT_TRUE(o.Font[0].isEmpty());

    o.FontScale = 1.2f;
    o.Init(true);
    // The font was already back at its default, so the flag from the previous reset must have been
    // cleared.
    EXPECT_FALSE(o.RestartSoft);
    EXPECT_TRUE(o.UpdateFontScale);
    // FontScaleLast holds the scale in use before the reset, 1.2, while FontScale itself has
    // returned to 1.
    EXPECT_FLOAT_EQ(o.FontScaleLast, 1.2f);
    EXPECT_FLOAT_EQ(o.FontScale, 1);

    // Without CheckDef neither flag is raised.
    o.Font[2] = QStringLiteral("Serif");
    o.FontScale = 1.3f;
    o.Init(false);
    EXPECT_FALSE(o.RestartSoft);
    EXPECT_FALSE(o.UpdateFontScale);
    // Here the earlier scale of 1.3 is not remembered: FontScaleLast comes out as 1.
    EXPECT_FLOAT_EQ(o.FontScaleLast, 1);
}

// A reset must not unlock the program or move it to another option set. The lock, the set number
// and name, the last backup date and the flow years survive it, while the style and the time zone
// return to their defaults.
TEST_F(SysOpTest, InitKeepsSetAndLockAndFlows)
{
    TSysOp o;
    o.SetPassword(QStringLiteral("pw"));
    o.MpOpSectSrn = 3;
    o.MpOpSectName = QStringLiteral("name");
    o.LastBackupDate = 123;
    o.YearStart = 1700;
    o.StyleFile = QStringLiteral("x");
    // The zone lives in the global object rather than in TSysOp, yet Init resets it as well, so it
    // is first moved away from the default.
    GlobeVadTimeZone->SetID(QStringLiteral("Europe/Berlin"));
    o.Init(true);
    EXPECT_TRUE(o.CheckPassword(QStringLiteral("pw")));
    EXPECT_FALSE(o.CheckPassword(QStringLiteral("px")));
    EXPECT_EQ(o.MpOpSectSrn, 3);
    EXPECT_EQ(o.MpOpSectName, QStringLiteral("name"));
    EXPECT_EQ(o.LastBackupDate, 123);
    EXPECT_EQ(o.YearStart, 1700);
    EXPECT_EQ(o.StyleFile, QStringLiteral("AndroidDiamondWood.fsf"));
    EXPECT_EQ(GlobeVadTimeZone->GetID(), QStringLiteral("Asia/Taipei"));
}

TEST_F(SysOpTest, SaveAndLoadKeepEveryField)
{
    TSysOp a, defaults;
    fillNonDefault(a);
    // Set before saving, because the file records the global zone along with the options. Both
    // files below are written under this zone.
    GlobeVadTimeZone->SetID(QStringLiteral("Europe/Berlin"));
    const QString fa = path(QStringLiteral("a.set")), fd = path(QStringLiteral("d.set"));
    const QString text = saved(a, fa);
    defaults.SaveToFile(fd);

    // The fill reaches every stored key, so the round trip below covers them all.
    TVadXMLDocument da, dd;
    da.LoadFromFile(fa, TTrust::AnyFile);
    dd.LoadFromFile(fd, TTrust::AnyFile);
    // The loop pairs the two documents by index, so a different number of keys has to stop the
    // test here.
    ASSERT_EQ(da.Root()->GetCount(), dd.Root()->GetCount());
    for (int i = 0; i < da.Root()->GetCount(); ++i) {
        const TVadXMLItem *x = da.Root()->GetItems(i), *y = dd.Root()->GetItems(i);
        ASSERT_EQ(x->Name(), y->Name());
        // These two come from the global zone, which was the same for both saves, so they are
        // equal in the two files and cannot be expected to differ.
        if (x->Name() != u"TimeZone" && x->Name() != u"Location")
            EXPECT_NE(x->Text(), y->Text()) << qPrintable(x->Name());
    }

    // Back to the default first, so that finding Berlin afterwards proves that loading set it.
    GlobeVadTimeZone->Init();
    TSysOp b;
    b.LoadFromFile(fa);
    EXPECT_EQ(GlobeVadTimeZone->GetID(), QStringLiteral("Europe/Berlin"));
    // Equal text covers every stored key at once. The member checks that follow compare the values
    // in memory, which would also reveal a field written and read back wrongly in the same way.
    EXPECT_EQ(saved(b, path(QStringLiteral("b.set"))), text);
    EXPECT_EQ(b.SnapMpMarginScale, a.SnapMpMarginScale);
    EXPECT_EQ(b.PrintMargin, a.PrintMargin);
    EXPECT_FLOAT_EQ(b.MpFontScale, 0.8f);
    EXPECT_EQ(b.GBColor, a.GBColor);
    EXPECT_EQ(b.MpTitle, a.MpTitle);
    EXPECT_EQ(b.LastProg, a.LastProg);
    EXPECT_EQ(b.WordFindRadical, a.WordFindRadical);
    EXPECT_EQ(b.WordYWordFindFive, a.WordYWordFindFive);
    EXPECT_EQ(b.LastBirOrderBy, TBirOrderBy::CreateDate_DESC);
    EXPECT_EQ(b.MpMark.size(), QSize(40, 20));
    EXPECT_EQ(b.MpMark.pixel(5, 5), 0xFF00FF00u);
    EXPECT_TRUE(b.CheckPassword(QStringLiteral("s3cret")));
    EXPECT_FALSE(b.CheckPassword(QStringLiteral("s3cre")));
    // Set by the file, not by Init.
    EXPECT_EQ(b.MpOpSectSrn, 4);
    EXPECT_EQ(b.MpOpSectName, QStringLiteral("Set five"));
    EXPECT_EQ(b.LastBackupDate, 44000);
    EXPECT_EQ(b.HourEnd, a.HourEnd);
}

// Pins the names, order and number of the stored keys. Adding, removing or moving a stored field
// fails this test until the expectations are changed with it.
TEST_F(SysOpTest, FileLayout)
{
    TSysOp o;
    const QString f = path(QStringLiteral("o.set"));
    o.SaveToFile(f);
    const QStringList keys = keysOf(f);
    const QStringList head = {QStringLiteral("TimeZone"), QStringLiteral("Location"), QStringLiteral("LangID"),
                              QStringLiteral("Password"), QStringLiteral("StyleFile"),
                              QStringLiteral("PrintColorMode"), QStringLiteral("PaperScale"),
                              QStringLiteral("SnapMpMarginScaleLeft"), QStringLiteral("SnapMpMarginScaleTop"),
                              QStringLiteral("SnapMpMarginScaleRight"), QStringLiteral("SnapMpMarginScaleBottom"),
                              QStringLiteral("PrintMarginLeft"), QStringLiteral("PrintMarginTop"),
                              QStringLiteral("PrintMarginRight"), QStringLiteral("PrintMarginBottom"),
                              QStringLiteral("MpFontScale"), QStringLiteral("FontScale"),
                              QStringLiteral("HtmlViewScale1")};
    EXPECT_EQ(keys.mid(0, head.size()), head);
    const qsizetype cl = keys.indexOf(QStringLiteral("DateTypeCLShow0"));
    // indexOf gives -1 for a missing key, which would make the slice below meaningless.
    ASSERT_GE(cl, 0);
    // The two lists are written in turn per index, not one whole list after the other.
    EXPECT_EQ(keys.mid(cl, 4), (QStringList{QStringLiteral("DateTypeCLShow0"), QStringLiteral("DateTypeTWShow0"),
                                            QStringLiteral("DateTypeCLShow1"), QStringLiteral("DateTypeTWShow1")}));
    const qsizetype font = keys.indexOf(QStringLiteral("Font0"));
    // Starts one key early and takes six, so the neighbours on both sides of the four fonts are
    // checked as well.
    EXPECT_EQ(keys.mid(font - 1, 6),
              (QStringList{QStringLiteral("SoftAgree"), QStringLiteral("Font0"), QStringLiteral("Font1"),
                           QStringLiteral("Font2"), QStringLiteral("Font3"), QStringLiteral("GBColor")}));
    EXPECT_EQ(keys.indexOf(QStringLiteral("MpAddress4")), keys.indexOf(QStringLiteral("MpAddress0")) + 4);
    EXPECT_EQ(keys.last(), QStringLiteral("WordFindRadical"));
    EXPECT_EQ(keys.size(), 119);
    // This value exists only while running, to report a scale change, and is not stored.
    EXPECT_FALSE(keys.contains(QStringLiteral("FontScaleLast")));

    // A flag array is stored as one string with a character per flag, "1" for set.
    EXPECT_EQ(dataOf(f, QStringLiteral("WordFindFive")), QStringLiteral("11111"));
    EXPECT_EQ(dataOf(f, QStringLiteral("WordIWordFindFive")), QStringLiteral("00000"));
    EXPECT_EQ(dataOf(f, QStringLiteral("WordYWordFindFive")), QStringLiteral("00000"));
    EXPECT_EQ(dataOf(f, QStringLiteral("WordFindRadical")), QString(RadicalCount, u'1'));
    // An empty mark and an unset password still have their keys, with empty data; a missing key
    // would have given "<absent>".
    EXPECT_EQ(dataOf(f, QStringLiteral("MpMark")), QString());
    EXPECT_EQ(dataOf(f, QStringLiteral("Password")), QString());
    // The colour is written as a signed 32-bit number, so 0xFFA9A9A9 appears as -5658199.
    EXPECT_EQ(dataOf(f, QStringLiteral("MpTitleColor")), QString::number(int(0xFFA9A9A9)));
    // Plain UTF-16 text with a byte-order mark.
    EXPECT_TRUE(testutil::readFile(f).startsWith("\xFF\xFE"));
}

TEST_F(SysOpTest, MissingFileOnlyNamesTheSet)
{
    TVadLang lang(nullptr, QString());
    // The set name is made in the current language, so the language is fixed before the expected
    // text is compared.
    ASSERT_TRUE(lang.SetLangID(0));
    TSysOp o;
    o.MpOpSectSrn = 2;
    o.StyleFile = QStringLiteral("kept.fsf");
    o.LoadFromFile(path(QStringLiteral("none.set")));
    // The name shows the set number plus one: set 2 is called 3.
    EXPECT_EQ(o.MpOpSectName, QStringLiteral("參數3"));
    EXPECT_EQ(o.StyleFile, QStringLiteral("kept.fsf"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("none.set"))));
}

TEST_F(SysOpTest, AbsentKeysKeepValuesExceptLockAndFlags)
{
    TSysOp o;
    // The values from here on differ from what an absent key would give, so a value that is kept
    // can be told from one that is reset.
    o.SetPassword(QStringLiteral("before"));
    o.StyleFile = QStringLiteral("in-use.fsf");
    o.FindYearDays = 7;
    o.WordFindFive.fill(false);
    o.WordIWordFindFive.fill(true);
    o.WordFindRadical.fill(false);
    o.Remind.fill(true);
    o.MpFontScale = 0.7f;
    o.Font[1] = QStringLiteral("Chart Font");
    const QString f = path(QStringLiteral("partial.set"));
    // A short flag string, an array with a missing attribute, a key of an older
    // release, an unknown key, and no MpColorMode.
    writeFile(f, QStringLiteral("<LangID Data=\"0\"/><WordYWordFindFive Data=\"11\"/>"
                                "<Remind 0=\"0\" 2=\"1\"/><HtmlViewScale Data=\"1.8\"/><Unknown Data=\"5\"/>"));
    o.LoadFromFile(f);
    // A file without a password key means no lock, so the earlier password must not linger.
    EXPECT_FALSE(o.HasPassword());
    EXPECT_EQ(o.StyleFile, QStringLiteral("in-use.fsf"));
    EXPECT_EQ(o.FindYearDays, 7);
    EXPECT_EQ(o.LangID, 0);
    // Without their keys the three flag arrays do not keep their values: this one and
    // WordFindRadical become all set, WordIWordFindFive all clear.
    EXPECT_EQ(o.WordFindFive, (std::array<bool, 5>{true, true, true, true, true}));
    EXPECT_EQ(o.WordIWordFindFive, (std::array<bool, 5>{}));
    // The text "11" covers the first two flags; those beyond its end are cleared.
    EXPECT_EQ(o.WordYWordFindFive, (std::array<bool, 5>{true, true, false, false, false}));
    EXPECT_TRUE(std::all_of(o.WordFindRadical.begin(), o.WordFindRadical.end(), [](bool b) { return b; }));
    EXPECT_FALSE(o.Remind[0]);
    // Attribute 1 is missing although the key is there. It reads as false and does not keep the
    // true set above.
    EXPECT_FALSE(o.Remind[1]);
    EXPECT_TRUE(o.Remind[2]);
    EXPECT_FALSE(o.Remind[40]);
    // The key in use is HtmlViewScale1, so the 1.8 stored under HtmlViewScale is ignored.
    EXPECT_FLOAT_EQ(o.HtmlViewScale, 1);
    // The drawing defaults follow the options even without their keys.
    EXPECT_FLOAT_EQ(GlobelMpFontScale, 0.7f);
    EXPECT_EQ(DefFontName, QStringLiteral("Chart Font"));
}

// The options file may be another user's: a style or a user chart script it
// names is taken only where it names the program's own file for it, one not
// there kept (the default is read then, the choice waits for its file).
// Anything else is set back to its default and noted, a script's module back
// to its own first chart.
TEST_F(SysOpTest, FileValuesNameOnlyTheProgramsOwnFiles)
{
    // Stands for a place outside the program: within the temporary directory, but below neither
    // StylePath nor ProgPath.
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere")) + u'/';
    const QString a01 = ProgPath + QStringLiteral("tw/a01/");
    for (const QString &d : {StylePath, a01, elsewhere})
        ASSERT_TRUE(QDir().mkpath(d));
    for (const QString &f : QStringList{StylePath + QStringLiteral("Own.qss"), elsewhere + QStringLiteral("their.qss"),
                                        a01 + QStringLiteral("own.prg"), elsewhere + QStringLiteral("their.prg")})
        ASSERT_TRUE(testutil::writeFile(f, "x"));
    // Takes the target first and then the name of the new link, in the order of symlink itself.
    const auto link = [](const QString &Target, const QString &Name) {
        ASSERT_EQ(::symlink(QFile::encodeName(Target).constData(), QFile::encodeName(Name).constData()), 0);
    };
    link(elsewhere + QStringLiteral("their.qss"), StylePath + QStringLiteral("Link.qss"));
    link(elsewhere + QStringLiteral("their.prg"), a01 + QStringLiteral("link.prg"));
    // A linked folder: tw/linked/own.prg would reach the program's own script, yet it must be
    // refused because of the way it gets there.
    link(a01, ProgPath + QStringLiteral("tw/linked"));
    // Opening a named pipe to read waits until somebody writes to it, so a load that opened one of
    // these would hang the test.
    for (const QString &f : QStringList{StylePath + QStringLiteral("Pipe.qss"), a01 + QStringLiteral("pipe.prg")})
        ASSERT_EQ(::mkfifo(QFile::encodeName(f).constData(), 0666), 0);

    // A .fsf name is judged by the .qss file with the same base name. Own.fsf is kept because of
    // Own.qss, Link.fsf is refused because Link.qss is a link, and Gone.fsf, with no file at all,
    // is kept.
    const struct {
        const char *Style;
        bool Kept;
    } styles[] = {
        {"Own.fsf", true},           {"Own.qss", true},         {"Gone.fsf", true},
        {"Pipe.fsf", false},         {"Link.fsf", false},       {"../elsewhere/their.qss", false},
        {"/elsewhere/their.qss", false}, {".hidden.qss", false}, {"c:their.qss", false},
        {"a\\their.qss", false},
    };
    for (const auto &c : styles) {
        SCOPED_TRACE(c.Style);
        const QString value = QString::fromLatin1(c.Style);
        TSysOp w;
        w.StyleFile = value;
        // Saving writes the value as it stands; the check takes place on loading.
        w.SaveToFile(path(QStringLiteral("style.set")));
        TSysOp o;
        o.LoadFromFile(path(QStringLiteral("style.set")));
        EXPECT_EQ(o.StyleFile, c.Kept ? value : QLatin1String(DefaultStyleFile));
        // Must stop on a wrong count, because entry 0 is read next.
        ASSERT_EQ(o.RefusedValues.size(), c.Kept ? 0 : 1);
        if (!c.Kept) {
            EXPECT_EQ(o.RefusedValues[0].Key, QStringLiteral("StyleValueUnused"));
            // The note carries the refused value first and then the style used in its place.
            EXPECT_EQ(o.RefusedValues[0].Args, (QStringList{value, QLatin1String(DefaultStyleFile)}));
        }
    }

    // What is kept has the full form ProgPath, tw, one folder, one .prg name, in either case. The
    // refused rows each break one part: a link or pipe, a folder too few or too many, another
    // suffix, "..", an empty folder name, a foreign place or a relative path.
    const struct {
        QString Script;
        bool Kept;
    } scripts[] = {
        {a01 + QStringLiteral("own.prg"), true},
        {a01 + QStringLiteral("GONE.PRG"), true},
        {ProgPath + QStringLiteral("tw/gone/x.prg"), true},
        {a01 + QStringLiteral("link.prg"), false},
        {a01 + QStringLiteral("pipe.prg"), false},
        {ProgPath + QStringLiteral("tw/linked/own.prg"), false},
        {ProgPath + QStringLiteral("tw/own.prg"), false},
        {a01 + QStringLiteral("x/own.prg"), false},
        {a01 + QStringLiteral("own.txt"), false},
        {a01 + QStringLiteral("../a01/own.prg"), false},
        {ProgPath + QStringLiteral("tw//own.prg"), false},
        {elsewhere + QStringLiteral("their.prg"), false},
        {QStringLiteral("tw/a01/own.prg"), false},
    };
    TSysOp w;
    // Each row takes a module of its own, so one file tests them all and shows that a refusal
    // leaves the other modules alone. The table must not grow beyond the number of modules.
    for (size_t m = 0; m < std::size(scripts); ++m) {
        w.UserMp[m] = scripts[m].Script;
        // Position and last chart are not 0, so that the reset of a refused module can be seen.
        w.UserMpPos[m] = 2;
        w.LastMp[m] = 3;
    }
    w.SaveToFile(path(QStringLiteral("scripts.set")));
    TSysOp o;
    o.LoadFromFile(path(QStringLiteral("scripts.set")));
    QStringList refused;
    for (size_t m = 0; m < std::size(scripts); ++m) {
        const auto &c = scripts[m];
        SCOPED_TRACE(c.Script.toStdString());
        EXPECT_EQ(o.UserMp[m], c.Kept ? c.Script : QString());
        EXPECT_EQ(o.UserMpPos[m], c.Kept ? 2 : 0);
        EXPECT_EQ(o.LastMp[m], c.Kept ? 3 : 0);
        if (!c.Kept)
            refused << c.Script;
    }
    QStringList said;
    for (const TSysOp::TRefusedValue &v : o.RefusedValues) {
        EXPECT_EQ(v.Key, QStringLiteral("UserScriptUnused"));
        said << v.Args;
    }
    // Comparing the lists in order also proves that there is one note per refused script, in
    // module order, and none for the kept ones.
    EXPECT_EQ(said, refused);
}

// A root without children is treated differently from a file that lacks some keys: there the
// missing password clears the lock, here nothing is applied at all.
TEST_F(SysOpTest, EmptyRootReadsNothing)
{
    TSysOp o;
    o.SetPassword(QStringLiteral("kept"));
    // Differs from the object's own scale of 0.95, so copying the options into the global would be
    // noticed.
    GlobelMpFontScale = 0.5f;
    const QString f = path(QStringLiteral("empty.set"));
    writeFile(f, QString());
    o.LoadFromFile(f);
    EXPECT_TRUE(o.CheckPassword(QStringLiteral("kept")));
    EXPECT_FLOAT_EQ(GlobelMpFontScale, 0.5f);
}

TEST_F(SysOpTest, DrawingDefaultsFromLoadedOptions)
{
    TSysOp a;
    a.MpFontScale = 0.85f;
    // Entry 1 is the font that becomes DefFontName.
    a.Font[1] = QStringLiteral("Noto Serif");
    const QString f = path(QStringLiteral("g.set"));
    a.SaveToFile(f);
    TSysOp b;
    b.LoadFromFile(f);
    EXPECT_FLOAT_EQ(GlobelMpFontScale, 0.85f);
    EXPECT_EQ(DefFontName, QStringLiteral("Noto Serif"));
}

TEST_F(SysOpTest, MalformedFileRaisesAndIsKept)
{
    // DocPath is the temporary directory, so this is the very file that OpLoad and OpSave use for
    // set 0.
    const QString f = path(QStringLiteral("SysOp0.set"));
    // The closing tag X does not match LangID, which makes the XML malformed.
    const QByteArray bad = utf16File(QStringLiteral("<?xml version=\"1.0\"?><TSysOp><LangID Data=\"0\"></X></TSysOp>"));
    ASSERT_TRUE(testutil::writeFile(f, bad));
    TSysOp o;
    o.StyleFile = QStringLiteral("in-use.fsf");
    // Caught by hand because the message is checked too; FAIL covers the case where nothing is
    // thrown.
    try {
        o.OpLoad(false);
        FAIL() << "no exception";
    } catch (const EVadError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Invalid file format"));
    }
    // A failed load leaves both sides alone: the object keeps its options and the file keeps its
    // bytes.
    EXPECT_EQ(o.StyleFile, QStringLiteral("in-use.fsf"));
    EXPECT_EQ(testutil::readFile(f), bad);

    // The next save keeps the unreadable file aside and writes a good one.
    o.OpSave();
    EXPECT_EQ(testutil::readFile(f + QStringLiteral(".bad")), bad);
    TSysOp back;
    back.OpLoad(false);
    EXPECT_EQ(back.StyleFile, QStringLiteral("in-use.fsf"));
    // A second bad file does not replace the first one kept.
    const QByteArray bad2 = utf16File(QStringLiteral("<?xml version=\"1.0\"?><TSysOp><A x=\"1\""));
    ASSERT_TRUE(testutil::writeFile(f, bad2));
    EXPECT_THROW(o.OpLoad(false), EVadError);
    o.OpSave();
    EXPECT_EQ(testutil::readFile(f + QStringLiteral(".bad")), bad);
    EXPECT_EQ(testutil::readFile(f + QStringLiteral(".bad1")), bad2);
    // Saving elsewhere leaves nothing aside.
    TSysOp other;
    other.SaveToFile(path(QStringLiteral("elsewhere.set")));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("elsewhere.set.bad"))));
}

TEST_F(SysOpTest, IndexesAreClampedOnLoad)
{
    // Read as set 2: a set number outside 0..5 keeps set 2 (it would be saved into
    // another set); a chart font scale that is none, not positive or giant is the default.
    struct Row {
        // The set and the scale are text so that rows can hold things that are no number, such as
        // "nan" or "x".
        int paper, shark, order;
        const char *set, *scale;
        int wantPaper, wantShark;
        TBirOrderBy wantOrder;
        int wantSet;
        float wantScale;
    };
    // Indexes are pulled to the nearest end: paper 7 becomes 2 and -3 becomes 0, and order 99
    // becomes the last one. A set number is kept or dropped instead, so 6 leaves set 2. The text
    // "x" reads as 0, which is a valid set and is therefore taken.
    const Row rows[] = {
        {7, 9, 99, "-13", "nan", 2, 2, TBirOrderBy::CreateDate_DESC, 2, 0.95f},
        {-3, -1, -1, "6", "0", 0, 0, TBirOrderBy::Name_ASC, 2, 0.95f},
        {1, 1, 3, "4", "1.2", 1, 1, TBirOrderBy::BirDate_DESC, 4, 1.2f},
        {1, 1, 3, "0", "-0.5", 1, 1, TBirOrderBy::BirDate_DESC, 0, 0.95f},
        {1, 1, 3, "5", "inf", 1, 1, TBirOrderBy::BirDate_DESC, 5, 0.95f},
        {1, 1, 3, "2147483647", "1e30", 1, 1, TBirOrderBy::BirDate_DESC, 2, 0.95f},
        {1, 1, 3, "x", "10", 1, 1, TBirOrderBy::BirDate_DESC, 0, 10}, // the largest taken
    };
    const QString f = path(QStringLiteral("clamp.set"));
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(r.set) + " " + r.scale);
        writeFile(f, QStringLiteral("<PaperScale Data=\"%1\"/><SharkThreshold Data=\"%2\"/>"
                                    "<LastBirOrderBy Data=\"%3\"/><MpOpSectSrn Data=\"%4\"/>"
                                    "<MpFontScale Data=\"%5\"/>")
                         .arg(r.paper)
                         .arg(r.shark)
                         .arg(r.order)
                         .arg(QLatin1String(r.set), QLatin1String(r.scale)));
        TSysOp o;
        o.MpOpSectSrn = 2;
        o.LoadFromFile(f);
        EXPECT_EQ(o.PaperScale, r.wantPaper);
        EXPECT_EQ(o.SharkThreshold, r.wantShark);
        EXPECT_EQ(o.LastBirOrderBy, r.wantOrder);
        EXPECT_EQ(o.MpOpSectSrn, r.wantSet);
        EXPECT_FLOAT_EQ(o.MpFontScale, r.wantScale);
        // The global must receive the corrected scale, not the raw number from the file.
        EXPECT_FLOAT_EQ(GlobelMpFontScale, r.wantScale);
    }
    GlobelMpFontScale = 0.95f;
}

// A value a float cannot hold would be written back as "INF" and read as 0:
// it keeps the option's value instead.
TEST_F(SysOpTest, FloatsOutsideTheirRangeKeepTheValue)
{
    const QString f = path(QStringLiteral("float.set"));
    // 1e300 and -1e39 are valid as double but beyond the largest float, about 3.4e38. The last
    // entry, 1.25, is the ordinary case that must be taken, and it is exact in binary, so == can
    // be used.
    for (const char *text : {"1e300", "-1e39", "INF", "NAN", "1.25"}) {
        SCOPED_TRACE(text);
        writeFile(f, QStringLiteral("<FontScale Data=\"%1\"/>").arg(QLatin1String(text)));
        TSysOp o;
        const float before = o.FontScale;
        o.LoadFromFile(f);
        EXPECT_EQ(o.FontScale, QByteArray(text) == "1.25" ? 1.25f : before);
        // Saving over the same file and loading it again proves that the number written out can be
        // read back.
        o.SaveToFile(f);
        TSysOp back;
        back.LoadFromFile(f);
        EXPECT_EQ(back.FontScale, o.FontScale);
    }
}

TEST_F(SysOpTest, PasswordIsStoredAsSaltedDigest)
{
    TSysOp o;
    o.SetPassword(QStringLiteral("開門 open"));
    const QString f1 = path(QStringLiteral("p1.set")), f2 = path(QStringLiteral("p2.set"));
    o.SaveToFile(f1);
    // The same password once more, so a difference between the two files can come only from the
    // salt.
    o.SetPassword(QStringLiteral("開門 open"));
    o.SaveToFile(f2);
    const QString d1 = dataOf(f1, QStringLiteral("Password")), d2 = dataOf(f2, QStringLiteral("Password"));
    EXPECT_TRUE(d1.startsWith(QStringLiteral("pbkdf2-sha256:")));
    EXPECT_NE(d1, d2); // a new salt every time
    const QByteArray raw = testutil::readFile(f1);
    // Skips the two bytes of the byte-order mark and counts in 16-bit units: a file of 10 bytes
    // holds 4 of them.
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(raw.constData() + 2),
                                            (raw.size() - 2) / 2);
    EXPECT_FALSE(text.contains(QStringLiteral("開門 open")));
    // The reversible scrambled form that loading still accepts must not be written either.
    EXPECT_FALSE(text.contains(EncodeStr(QStringLiteral("開門 open"), QStringLiteral("q7#rT!m&w2x#Fdeey%9k"), 4)));

    TSysOp b;
    b.LoadFromFile(f1);
    EXPECT_TRUE(b.HasPassword());
    EXPECT_TRUE(b.CheckPassword(QStringLiteral("開門 open")));
    EXPECT_FALSE(b.CheckPassword(QStringLiteral("開門 ope")));
    // An empty entry does not open a lock that is set.
    EXPECT_FALSE(b.CheckPassword(QString()));
    b.SetPassword(QString());
    EXPECT_FALSE(b.HasPassword());
    // With no password set there is no lock, so any text passes.
    EXPECT_TRUE(b.CheckPassword(QStringLiteral("anything")));
}

TEST_F(SysOpTest, OlderScrambledPasswordIsUpgradedOnSave)
{
    const QString f = path(QStringLiteral("old.set"));
    // Builds the value as a file with the scrambled form holds it, to show that such a password
    // still opens the lock.
    const QString scrambled = EncodeStr(QStringLiteral("1234"), QStringLiteral("q7#rT!m&w2x#Fdeey%9k"), 4);
    writeFile(f, QStringLiteral("<Password Data=\"%1\"/>").arg(scrambled));
    TSysOp o;
    o.LoadFromFile(f);
    EXPECT_TRUE(o.CheckPassword(QStringLiteral("1234")));
    EXPECT_FALSE(o.CheckPassword(QStringLiteral("12345")));
    EXPECT_EQ(dataOf(f, QStringLiteral("Password")), scrambled); // loading writes nothing
    o.SaveToFile(f);
    // The save replaces the scrambled text with a digest, so the password must still work after
    // the next load.
    EXPECT_TRUE(dataOf(f, QStringLiteral("Password")).startsWith(QStringLiteral("pbkdf2-sha256:")));
    TSysOp b;
    b.LoadFromFile(f);
    EXPECT_TRUE(b.CheckPassword(QStringLiteral("1234")));
}

// A damaged digest must count as a lock that nothing opens. Reading it as "no password" would let
// anyone unlock the program by spoiling the stored text.
TEST_F(SysOpTest, MalformedDigestKeepsTheLock)
{
    const QString f = path(QStringLiteral("d.set"));
    // In turn: letters where the number belongs, a huge number, characters outside Base64, and a
    // missing last part.
    const QString rows[] = {
        QStringLiteral("pbkdf2-sha256:x:AAAA:BBBB"),
        QStringLiteral("pbkdf2-sha256:999999999:AAAAAAAAAAAAAAAAAAAAAA==:") + QString(44, u'A'),
        QStringLiteral("pbkdf2-sha256:120000:!!:") + QString(44, u'A'),
        QStringLiteral("pbkdf2-sha256:120000:AAAA"),
    };
    for (const QString &r : rows) {
        writeFile(f, QStringLiteral("<Password Data=\"%1\"/>").arg(r));
        TSysOp o;
        o.LoadFromFile(f);
        EXPECT_TRUE(o.HasPassword()) << qPrintable(r);
        EXPECT_FALSE(o.CheckPassword(QString())) << qPrintable(r);
        EXPECT_FALSE(o.CheckPassword(QStringLiteral("AAAA"))) << qPrintable(r);
    }
}

TEST_F(SysOpTest, MarkIsLimitedTo400)
{
    struct Row {
        int w, h, wantW, wantH;
    };
    // The longer side is brought down to 400 and the other follows: 1000 by 500 gives 400 by 200.
    // For 1001 by 1 the height would come to 0.4 and is held at 1, since a picture without height
    // would be empty. A small mark is not enlarged.
    const Row rows[] = {{1000, 500, 400, 200}, {300, 800, 150, 400}, {400, 400, 400, 400},
                        {401, 3, 400, 3},      {1001, 1, 400, 1},    {10, 20, 10, 20}};
    for (const Row &r : rows) {
        TSysOp o;
        o.MpMark = picture(r.w, r.h);
        o.MpMarkResize();
        EXPECT_EQ(o.MpMark.size(), QSize(r.wantW, r.wantH)) << r.w << "x" << r.h;
    }
    // Saving limits the mark; so does loading a larger one written by hand.
    TSysOp o;
    o.MpMark = picture(1000, 500);
    const QString f = path(QStringLiteral("m.set"));
    o.SaveToFile(f);
    // Saving shrinks the mark of the object itself, not just the copy in the file.
    EXPECT_EQ(o.MpMark.size(), QSize(400, 200));
    TSysOp big;
    writeFile(f, QStringLiteral("<MpMark Data=\"%1\"/>").arg(BitmapToString(picture(300, 800))));
    big.LoadFromFile(f);
    EXPECT_EQ(big.MpMark.size(), QSize(150, 400));
    // The red quarter of the scaled picture is 75 by 200, so this point lies well inside it.
    EXPECT_EQ(big.MpMark.pixel(10, 10), 0xFFFF0000u);
    // Text that is no picture leaves the mark empty.
    writeFile(f, QStringLiteral("<MpMark Data=\"bm90IGEgcGljdHVyZQ==\"/>"));
    // The object still has the mark of the previous load, so an empty one shows that it was
    // replaced and not kept.
    big.LoadFromFile(f);
    EXPECT_TRUE(big.MpMark.isNull());
}

TEST_F(SysOpTest, RecordLoadMax)
{
    struct Row {
        int mode, days, want;
    };
    // Mode 0 or below means no limit, and modes 1, 3 and 5 give 200 records per step, so 3 gives
    // 600. Mode 6 returns the number of days as a negative, which sets it apart from a record
    // count: 10 gives -10. Days are held between 0 and 366 first, because negating INT_MIN would
    // overflow.
    const Row rows[] = {{0, 3, INT_MAX}, {-2, 3, INT_MAX}, {1, 3, 200}, {3, 3, 600},
                        {5, 3, 1000},    {6, 3, -3},       {6, 10, -10},
                        // hand-edited numbers: no overflow
                        {INT_MAX, 3, INT_MAX}, {6, INT_MIN, 0}, {6, INT_MAX, -366}};
    TSysOp o;
    for (const Row &r : rows) {
        o.BirRecordLoadMode = r.mode;
        o.FindYearDays = r.days;
        EXPECT_EQ(o.BirRecordLoadMax(), r.want) << r.mode;
    }
}

TEST_F(SysOpTest, TodayAgree)
{
    TSysOp o;
    EXPECT_FALSE(o.TodayAgree());
    const int today = int(std::trunc(VadEdurAdAdodur(VadNow())));
    // An agreement from yesterday no longer counts.
    o.SoftAgree[17] = today - 1;
    EXPECT_FALSE(o.TodayAgree());
    // One entry with today's date is enough, whichever index it has.
    o.SoftAgree[40] = today;
    EXPECT_TRUE(o.TodayAgree());
}

TEST_F(SysOpTest, ColourModeFollowsTheTheme)
{
    // The palette belongs to the whole application, so it is put back at the end for the tests
    // that follow.
    const QPalette saved = QApplication::palette();
    QPalette dark = saved;
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::WindowText, Qt::white);
    QPalette light = saved;
    light.setColor(QPalette::Window, Qt::white);
    light.setColor(QPalette::WindowText, Qt::black);
    struct Row {
        int mode;
        bool dark;
        int want;
    };
    // Modes 0 and 1 are fixed, which is why they are paired with a theme that would suggest the
    // opposite. Mode 2 follows the theme and gives 1 on dark and 0 on light.
    const Row rows[] = {{0, true, 0}, {1, false, 1}, {1, true, 1}, {2, true, 1}, {2, false, 0}};
    TSysOp o;
    for (const Row &r : rows) {
        QApplication::setPalette(r.dark ? dark : light);
        o.MpColorMode = r.mode;
        EXPECT_EQ(o.NowMpColorMode(), r.want) << r.mode << " " << r.dark;
    }
    QApplication::setPalette(saved);
}

TEST_F(SysOpTest, OptionSetFiles)
{
    EXPECT_EQ(ShownPath(TSysOp::SysOpSectPathFile(1)).Words(), DocPath + QStringLiteral("SysOp1.set"));
    // Numbers outside 0..5 wrap around the six sets: 7 becomes 1 and -1 becomes 5. A plain % in
    // C++ would leave -1 negative, so the negative case has its own check.
    EXPECT_EQ(ShownPath(TSysOp::SysOpSectPathFile(7)).Words(), DocPath + QStringLiteral("SysOp1.set"));
    EXPECT_EQ(ShownPath(TSysOp::SysOpSectPathFile(-1)).Words(), DocPath + QStringLiteral("SysOp5.set"));
    TSysOp o;
    o.MpOpSectSrn = 2;
    EXPECT_FALSE(o.OpFileExist());
    o.FindYearDays = 9;
    o.OpSave();
    EXPECT_TRUE(o.OpFileExist());
    EXPECT_TRUE(QFile::exists(DocPath + QStringLiteral("SysOp2.set")));
    TSysOp b;
    // The set number chooses the file, so it must be set before OpLoad.
    b.MpOpSectSrn = 2;
    b.OpLoad(true);
    EXPECT_EQ(b.FindYearDays, 9);
}

TEST_F(SysOpTest, FullScreenOfTheMainWindow)
{
    TSysOp o;
    o.FullScreen = 1;
    o.SetFullScreen(); // no main window: nothing happens
    // The window is not handed to the options object; SetFullScreen has to find it by itself.
    QMainWindow w;
    w.show();
    o.SetFullScreen();
    EXPECT_TRUE(w.windowState() & Qt::WindowFullScreen);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
    // Qt hides a window when its flags change, so SetFullScreen must show it again, both on
    // entering and on leaving full screen.
    EXPECT_TRUE(w.isVisible());
    o.FullScreen = 0;
    o.SetFullScreen();
    EXPECT_FALSE(w.windowState() & Qt::WindowFullScreen);
    EXPECT_FALSE(w.windowFlags() & (Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint));
    EXPECT_TRUE(w.isVisible());
}

TEST_F(SysOpTest, MemoTextForSharing)
{
    TSysOp o;
    const QString html = QStringLiteral("<p>a<b>b</b></p>");
    o.MemoEdit = 0;
    EXPECT_TRUE(o.IsHtmlEdit());
    // In HTML mode the text is passed on unchanged, tags included.
    EXPECT_EQ(o.HtmlorText(html), html);
    o.MemoEdit = 1;
    // In text mode the tags go and the words stay. The letters are looked for one by one, so the
    // test does not depend on the spacing or line ends of the result.
    EXPECT_FALSE(o.HtmlorText(html).contains(u'<'));
    EXPECT_TRUE(o.HtmlorText(html).contains(u'a'));
    EXPECT_TRUE(o.HtmlorText(html).contains(u'b'));
    o.PrintColorMode = 2;
    EXPECT_TRUE(o.NowPrintBlack());
    o.DocText = 1;
    EXPECT_TRUE(o.IsDocText());
}

} // namespace
