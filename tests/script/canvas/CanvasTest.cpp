// 畫板 through the runner: pixel probes on small pictures, rings, saving.
#include "compass/Compass.h"
#include "foundation/ConstsFolders.h"
#include "script/canvas/ProgCanvas.h"
#include "script/runner/Prog.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString U8(const char *s) { return QString::fromUtf8(s); }

struct CanvasFixture : ::testing::Test {
    std::unique_ptr<TVadProg> prog;
    std::unique_ptr<TProgCanvas> canvas;
    QTemporaryDir temp;
    QString oldTemp;

    void SetUp() override
    {
        oldTemp = TempPath;
        TempPath = temp.path() + u'/';
        prog = std::make_unique<TVadProg>();
        canvas = std::make_unique<TProgCanvas>(*prog);
    }
    void TearDown() override
    {
        canvas.reset();
        prog.reset();
        TempPath = oldTemp;
    }
    void run(const QString &Script, bool Clean = true)
    {
        prog->LoadFromText(Script);
        prog->ProgRun(QString(), false);
        ASSERT_EQ(prog->ProgError.ID, 0) << prog->ProgErrorMessage().toStdString();
        if (Clean)
            EXPECT_TRUE(prog->ProgError.ProgWarning.isEmpty()) << prog->ProgError.ProgWarning.toStdString();
    }
    QRgb px(int x, int y) const { return canvas->CanvasBitmap.pixel(x, y); }
};

TEST_F(CanvasFixture, DrawingBeforeSizeDoesNothingRingsStillWork)
{
    run(U8("畫板:線=0,0,10,10\n畫板:圓層=0,20,'甲','乙','丙'\n"));
    EXPECT_TRUE(canvas->CanvasBitmap.isNull());
    EXPECT_EQ(canvas->Compass().GetCount(), 1);
    run(U8("畫板:大小=20,10\n"));
    EXPECT_EQ(canvas->CanvasBitmap.size(), QSize(20, 10));
    EXPECT_EQ(canvas->Compass().GetCount(), 0) << "大小 clears the rings";
    EXPECT_EQ(qAlpha(px(5, 5)), 0);
}

struct PenCase {
    const char *Script;
    QPoint Probe;
    bool Painted;
};

TEST_F(CanvasFixture, PensBrushesAndPaths)
{
    const PenCase cases[] = {
        // dash 5: no visible line; dash 0: solid red line
        {"畫板:筆='#FF0000',2,5,0\n畫板:線=0,10,40,10\n", {20, 10}, false},
        {"畫板:筆='#FF0000',2,0,0\n畫板:線=0,10,40,10\n", {20, 10}, true},
        // brush kind 1 is no fill, kind 0 a solid fill
        {"畫板:筆='#FF0000',1,5,0\n畫板:刷='#00FF00',1\n畫板:距形=5,5,35,35\n", {20, 20}, false},
        {"畫板:筆='#FF0000',1,5,0\n畫板:刷='#00FF00',0\n畫板:距形=5,5,35,35\n", {20, 20}, true},
        // 折線 with five arguments: two points, the odd value ignored
        {"畫板:筆='#FF0000',2,0,0\n畫板:折線=0,20,40,20,5\n", {20, 20}, true},
        {"畫板:筆='#FF0000',2,0,0\n畫板:折線=0,20,40,20,5\n", {5, 30}, false},
        // wrong counts do nothing
        {"畫板:筆='#FF0000',2,0,0\n畫板:線=0,10,40\n", {20, 10}, false},
        {"畫板:筆='#FF0000',2,0,0\n畫板:刷='#00FF00',0\n畫板:圓形=0,0,40,40\n", {20, 20}, true},
        // a quarter pie from 0 over 90 degrees clockwise lies below-right of the centre
        {"畫板:筆='#FF0000',1,5,0\n畫板:刷='#00FF00',0\n畫板:孤形=20,20,15,15,0,90\n", {26, 26}, true},
        {"畫板:筆='#FF0000',1,5,0\n畫板:刷='#00FF00',0\n畫板:孤形=20,20,15,15,0,90\n", {26, 14}, false},
    };
    for (const PenCase &c : cases) {
        run(U8("畫板:大小=40,40\n") + U8(c.Script));
        EXPECT_EQ(qAlpha(px(c.Probe.x(), c.Probe.y())) > 0, c.Painted) << c.Script;
    }
}

TEST_F(CanvasFixture, TextAndSaving)
{
    run(U8("畫板:大小=60,30\n畫板:字型='Sans',16,'#0000FF',''\n畫板:文字=30,15,0,'WW'\n"
           "畫板:存檔=系統.暫存+'t.png'\n畫板:存檔='/t.png'\n"),
        false);
    bool any = false;
    for (int x = 20; x < 40; ++x)
        any = any || qAlpha(px(x, 15)) > 0;
    EXPECT_TRUE(any);
    const QImage saved(TempPath + QStringLiteral("t.png"));
    EXPECT_EQ(saved.size(), QSize(60, 30));
    EXPECT_TRUE(prog->ProgError.ProgWarning.contains(QStringLiteral("/t.png"))) << "outside temp is refused";
}

TEST_F(CanvasFixture, CompassFileByUpperCasedName)
{
    run(U8("畫板:大小=10,10\n畫板:圓層=0,20,'甲','乙'\n畫板:存檔=系統.暫存+'r.cmp','環'\n"));
    QFile f(TempPath + QStringLiteral("r.cmp"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QImage(TempPath + QStringLiteral("r.cmp")).isNull()) << "a compass file, not a picture";
}

TEST_F(CanvasFixture, SizeCappedAndThreadRefusesSaving)
{
    run(U8("畫板:大小=9000,10\n"), false);
    EXPECT_TRUE(canvas->CanvasBitmap.isNull());
    prog->IsThread = true;
    prog->LoadFromText(U8("畫板:大小=10,10\n畫板:存檔=系統.暫存+'x.png'\n"));
    prog->ProgRun(QString(), false);
    EXPECT_EQ(prog->ProgError.ID, 13);
    EXPECT_FALSE(QFile::exists(TempPath + QStringLiteral("x.png")));
}

TEST_F(CanvasFixture, ChartKindNoneDeletesAndSavesNothing)
{
    const QString file = TempPath + QStringLiteral("c.png");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    run(U8("命盤:@命術=存檔,100,100,0,系統.暫存+'c.png'\n"));
    EXPECT_FALSE(QFile::exists(file));
}

// A link at the name a script saves to (planted in a temporary folder others
// may write) is refused, said as the script's warning: the link stays as it
// is and what it leads to (a file elsewhere, a name elsewhere that does not
// exist yet) is never written.
TEST_F(CanvasFixture, ASaveRefusesALinkAtItsName)
{
    const struct {
        const char *what;
        const char *name;   // in the temporary folder
        const char *script; // %1: the name as the script gives it
        bool targetExists;
    } cases[] = {
        {"a picture", "t.png", "畫板:大小=10,10\n畫板:存檔=%1\n", true},
        {"a picture to a missing file", "t.png", "畫板:大小=10,10\n畫板:存檔=%1\n", false},
        {"a compass file", "r.cmp", "畫板:大小=10,10\n畫板:圓層=0,20,'甲','乙'\n畫板:存檔=%1,'環'\n", true},
        {"a text file", "t.txt", "存檔:變數='x',%1\n", true},
        {"a text file to a missing file", "t.txt", "存檔:變數='x',%1\n", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir outside;
        const QString target = outside.filePath(QStringLiteral("private.txt"));
        const QByteArray secret = "the runner's own words\n";
        if (c.targetExists) {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(secret) == secret.size());
        }
        const QString name = TempPath + QLatin1String(c.name);
        QFile::remove(name);
        ASSERT_TRUE(QFile::link(target, name));
        run(U8(c.script).arg(U8("系統.暫存+'") + QLatin1String(c.name) + u'\''), false);
        EXPECT_TRUE(prog->ProgError.ProgWarning.contains(QLatin1String(c.name))) << prog->ProgError.ProgWarning.toStdString();
        EXPECT_EQ(QFileInfo(name).symLinkTarget().toStdString(), target.toStdString());
        if (c.targetExists) {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), secret);
        } else {
            EXPECT_FALSE(QFileInfo::exists(target));
        }
        QFile::remove(name);
    }
}

} // namespace
