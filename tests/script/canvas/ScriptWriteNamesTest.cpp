// A report script names a file to write at one of the program's own names in
// the documents or the temporary folder (SerialNo.dat, a menu's file, the
// restore journal, a work folder): the write is refused as a script warning,
// nothing is written and the file there stays as it was. Pages, pictures, the
// date list, compass files and names of the script's own are written.
#include "common/TestUtil.h"
#include "foundation/ConstsFolders.h"
#include "foundation/ProgramFolderPaths.h"
#include "foundation/ProgramNames.h"
#include "script/canvas/ProgCanvas.h"
#include "script/runner/Prog.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>

namespace scriptwrites {

QString U8(const char *s) { return QString::fromUtf8(s); }

// The ways a script writes a file; %1 is the file as the script names it. A
// picture's kind is its name's: the canvas and a chart write only pictures
// and compass files.
enum TWay : unsigned {
    Text = 1,   // a text file
    Canvas = 2, // the canvas: a compass file where the name is one, else a picture
    Chart = 4,  // a chart's picture
};
const struct {
    TWay Way;
    const char *Name;
    const char *Script;
} kWays[] = {
    {Text, "text", "存檔:變數='new words',%1\n"},
    {Canvas, "canvas", "畫板:大小=10,10\n畫板:圓層=0,20,'甲','乙'\n畫板:存檔=%1,'環'\n"},
    {Chart, "chart", "命盤:八字命盤=存檔,40,30,0,%1\n"},
};
constexpr unsigned AllWays = Text | Canvas | Chart;

// The documents and temporary folders of a start, fresh in a folder of the test's.
struct TScene {
    QTemporaryDir base;
    QString oldDoc = DocPath, oldTemp = TempPath;
    QString doc = base.filePath(QStringLiteral("Documents")) + u'/';
    QString tmp = base.filePath(QStringLiteral("tmp")) + u'/';

    TScene()
    {
        EXPECT_TRUE(QDir().mkpath(doc) && QDir().mkpath(tmp));
        DocPath = doc;
        TempPath = tmp;
        EXPECT_TRUE(DocFolder().IsOpen() && TempFolder().IsOpen());
    }
    ~TScene()
    {
        DocPath = oldDoc;
        TempPath = oldTemp;
    }
    // Runs Script as a report script with the canvas; its warnings.
    QString run(const QString &Script)
    {
        TVadProg prog;
        TProgCanvas canvas(prog);
        // A chart picture without a root object: a plain white widget.
        canvas.CreateChart = [](int, TDidIriz *) {
            auto *w = new QWidget;
            w->setStyleSheet(QStringLiteral("background: white"));
            return w;
        };
        prog.LoadFromText(Script);
        prog.ProgRun(false);
        EXPECT_EQ(prog.ProgError.ID, 0) << prog.ProgErrorMessage().toStdString();
        return prog.ProgError.ProgWarning + prog.DocResult;
    }
};

// Where a write lands, and what a script names.
enum TIn { Docs, Temp };
QString scriptFolder(TIn In) { return In == Docs ? U8("系統.羅盤目錄") : U8("系統.暫存"); }

// One write through one way: refused (a warning naming what the script gave,
// the folders as they were) or written (a new file at Lands, nothing else).
void expectWrite(TScene &S, unsigned Ways, TIn In, const QString &Given, const QString &Lands, bool Written)
{
    const QString lands = S.base.filePath(Lands);
    for (const auto &w : kWays) {
        if (!(Ways & w.Way))
            continue;
        SCOPED_TRACE(w.Name);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(lands).path()));
        ASSERT_TRUE(testutil::writeFile(lands, "old\n"));
        const auto before = testutil::folderState(S.base.path());

        const QString said = S.run(U8(w.Script).arg(scriptFolder(In) + QStringLiteral("+'") + Given + u'\''));

        const std::string changes = testutil::folderChanges(before, testutil::folderState(S.base.path()));
        if (!Written) {
            EXPECT_EQ(changes, "");
            EXPECT_TRUE(said.contains(Given)) << said.toStdString();
        } else {
            const QByteArray now = testutil::readFile(lands);
            EXPECT_TRUE(!now.isEmpty() && now != "old\n");
            // The file, and the folders on its way whose entries changed.
            for (const QString &line : QString::fromStdString(changes).split(u'\n'))
                EXPECT_TRUE(line == QStringLiteral("changed ") + Lands ||
                            (line.startsWith(QStringLiteral("changed ")) && Lands.startsWith(line.mid(8) + u'/')))
                    << line.toStdString();
            EXPECT_FALSE(said.contains(Given)) << said.toStdString();
        }
        ASSERT_TRUE(QFile::remove(lands));
    }
}

TEST(ScriptWrites, AScriptWritesItsOwnNamesAndNoneOfTheProgramsInItsFolders)
{
    const struct {
        const char *What;
        unsigned Ways;
        TIn In;
        const char *Given; // after the folder, as the script names it
        const char *Lands; // in the test's folder
        bool Written;
    } cases[] = {
        // The documents folder: the program's names, reached as a compass file's way.
        {"the serial numbers", Canvas | Text, Docs, "x.cmp/../SerialNo.dat", "Documents/SerialNo.dat", false},
        {"the serial numbers, \\ separators", Canvas, Docs, "x.cmp\\..\\SerialNo.dat", "Documents/SerialNo.dat", false},
        {"the serial numbers in other case", Canvas, Docs, "X.CMP/../SerialNo.dat", "Documents/SerialNo.dat", false},
        {"a menu's entries", Canvas, Docs, "x.cmp/../Menu_a18_Opt.0123456789ab.mnu",
         "Documents/Menu_a18_Opt.0123456789ab.mnu", false},
        {"the restore journal", Canvas, Docs, "x.cmp/../Restore.journal", "Documents/Restore.journal", false},
        {"the groups", Canvas, Docs, "x.cmp\\..\\VadBirGroup.dat", "Documents/VadBirGroup.dat", false},
        {"the options", Canvas, Docs, "x.cmp/../SysOp0.set", "Documents/SysOp0.set", false},
        {"the records", Canvas, Docs, "x.cmp/../VadBir.sqlite", "Documents/VadBir.sqlite", false},
        {"a name no row has", Canvas, Docs, "x.cmp/../notes.txt", "Documents/notes.txt", false},
        // Program names a compass file's name fits too.
        {"the records' journal", Canvas, Docs, "VadBir.sqlite-x.cmp", "Documents/VadBir.sqlite-x.cmp", false},
        {"the journal's temporary", Canvas, Docs, "Restore.journal.x.cmp", "Documents/Restore.journal.x.cmp", false},
        {"the writer's work folder", Canvas, Docs, ".velmora-write.x.cmp", "Documents/.velmora-write.x.cmp", false},
        {"what a restore kept", Canvas, Docs, "RestoreKept/x.cmp", "Documents/RestoreKept/x.cmp", false},
        // Compass files are the script's.
        {"a compass file", Canvas, Docs, "r.cmp", "Documents/r.cmp", true},
        {"a compass file in upper case", Canvas, Docs, "R.CMP", "Documents/R.CMP", true},
        {"a compass file, \\ separators", Canvas, Docs, "x.cmp\\..\\r.cmp", "Documents/r.cmp", true},
        {"a compass file in a folder of the user's", Canvas, Docs, "compass/r.cmp", "Documents/compass/r.cmp", true},
        // The temporary folder: what the program keeps there and works in.
        {"a file set aside", AllWays, Temp, "dl.unusable", "tmp/dl.unusable", false},
        {"a file set aside, numbered", AllWays, Temp, "dl.unusable_2", "tmp/dl.unusable_2", false},
        {"a package's staging", AllWays, Temp, "ProgStage_x", "tmp/ProgStage_x", false},
        {"a package's staging, \\ separators", AllWays, Temp, "sub\\..\\ProgStage_x", "tmp/ProgStage_x", false},
        {"a download's part", AllWays, Temp, "dl.part.Xy12", "tmp/dl.part.Xy12", false},
        {"the writer's work folder", AllWays, Temp, ".velmora-write.x", "tmp/.velmora-write.x", false},
        {"a work folder's mark", AllWays, Temp, ".velmora-work", "tmp/.velmora-work", false},
        {"a compass file in a staging", Canvas, Temp, "ProgStage_x/r.cmp", "tmp/ProgStage_x/r.cmp", false},
        {"a picture in a download's part", AllWays, Temp, "dl.part.Xy12/a.png", "tmp/dl.part.Xy12/a.png", false},
        // Pages, pictures, the date list and the script's own names.
        {"a page", Text, Temp, "page.htm", "tmp/page.htm", true},
        {"a picture", AllWays, Temp, "pic.png", "tmp/pic.png", true},
        {"the date list", Text, Temp, "MpBirList.dat", "tmp/MpBirList.dat", true},
        {"a compass file", Canvas, Temp, "r.cmp", "tmp/r.cmp", true},
        {"a free name", Text, Temp, "notes.txt", "tmp/notes.txt", true},
        {"a picture in a folder of the script's", AllWays, Temp, "sub\\pic.png", "tmp/sub/pic.png", true},
    };
    TScene s;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        expectWrite(s, c.Ways, c.In, U8(c.Given), QLatin1String(c.Lands), c.Written);
    }
}

// Every name of the program's in the documents and temporary folders that is
// not a script's is refused to each way of writing; in the documents folder
// also as a compass file's name where the name can end so.
TEST(ScriptWrites, EveryProgramNameOfTheFoldersIsRefused)
{
    TScene s;
    for (const TProgramNameRow &r : ProgramNameRows()) {
        if (r.Flags & ScriptWrites)
            continue;
        QString name = QString::fromLatin1(r.Pattern);
        name.replace(u'*', u'x').replace(u'#', u'0');
        SCOPED_TRACE(name.toStdString());
        if (r.Folders & InDocuments) {
            expectWrite(s, Canvas, Docs, QStringLiteral("x.cmp/../") + name, QStringLiteral("Documents/") + name, false);
            if (QByteArray(r.Pattern).endsWith('*'))
                expectWrite(s, Canvas, Docs, name + QStringLiteral(".cmp"), QStringLiteral("Documents/") + name + QStringLiteral(".cmp"), false);
        }
        if (r.Folders & InTemp)
            expectWrite(s, AllWays, Temp, name, QStringLiteral("tmp/") + name, false);
    }
}

// 檔案:刪除 removes the script's files and none of the program's.
TEST(ScriptWrites, ARemovalLeavesTheProgramsNames)
{
    TScene s;
    const char *kept[] = {"dl.unusable", "ProgStage_x.y", "dl.part.x"};
    const char *gone[] = {"page.htm", "pic.png", "MpBirList.dat", "notes.txt"};
    for (const char *n : kept)
        ASSERT_TRUE(testutil::writeFile(s.tmp + QLatin1String(n), "old\n"));
    for (const char *n : gone)
        ASSERT_TRUE(testutil::writeFile(s.tmp + QLatin1String(n), "old\n"));

    s.run(U8("檔案:刪除=系統.暫存+'*.*'\n"));

    for (const char *n : kept)
        EXPECT_EQ(testutil::readFile(s.tmp + QLatin1String(n)), "old\n") << n;
    for (const char *n : gone)
        EXPECT_FALSE(QFileInfo::exists(s.tmp + QLatin1String(n))) << n;
}

// The serial numbers go on counting past a script's write at their name.
TEST(ScriptWrites, SerialNumbersCountOnPastAScriptsWriteAtTheirName)
{
    TScene s;
    const QString said = s.run(U8("設定:a=流水號(1,'A',1)\n"
                                  "畫板:大小=10,10\n畫板:圓層=0,20,'甲','乙'\n"
                                  "畫板:存檔=系統.羅盤目錄+'x.cmp/../SerialNo.dat','環'\n"
                                  "設定:b=流水號(1,'A',1)\n"
                                  "標題:t\n [#{a}#,#{b}#]\n"));
    EXPECT_TRUE(said.contains(QStringLiteral("[1,2]"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("SerialNo.dat"))) << said.toStdString();
}

} // namespace scriptwrites
