// 畫板 through the runner: pixel probes on small pictures, rings, saving.
#include "compass/Compass.h"
#include "foundation/ProgramFolderPaths.h"
#include "foundation/ConstsFolders.h"
#include "script/canvas/ProgCanvas.h"
#include "script/runner/Prog.h"
#include "common/TestUtil.h"
#include "common/WaitMs.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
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
        prog->ProgRun(false);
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

namespace {
const char kPictureChild[] = "VELMORA_CANVAS_PICTURE_CHILD";
}

// The child: draws tmp/pic.png on a canvas and saves it as tmp/out.png, held
// by the preloaded shim at the picture's open while the parent swaps the name.
TEST_F(CanvasFixture, PictureReadChild)
{
    if (!qEnvironmentVariableIsSet(kPictureChild))
        GTEST_SKIP() << "run by CanvasFixture.APictureSwappedBeforeItsReadIsNotDrawn";
    TempPath = qEnvironmentVariable(kPictureChild);
    run(U8("畫板:大小=20,20\n畫板:圖檔=0,0,20,20,系統.暫存+'pic.png'\n畫板:存檔=系統.暫存+'out.png'\n"), false);
}

// tmp/ of a program folder anyone may write: a script draws tmp/pic.png into
// its picture. Just before the draw opens it, another user renames a link to
// a private picture of the user's, or a pipe, over the name. The saved picture
// holds nothing of the private one, and comes at once: the read never waits on
// the pipe (the child would be killed after the suite's wait).
TEST_F(CanvasFixture, APictureSwappedBeforeItsReadIsNotDrawn)
{
    const QString tmp = TempPath;
    ASSERT_EQ(::chmod(QFile::encodeName(tmp).constData(), 0777), 0);
    QTemporaryDir home;
    const QString mine = home.filePath(QStringLiteral("mine")) + u'/';
    ASSERT_TRUE(QDir().mkpath(mine));
    ASSERT_EQ(::chmod(QFile::encodeName(mine).constData(), 0700), 0);
    QImage red(20, 20, QImage::Format_ARGB32);
    red.fill(qRgb(255, 0, 0));
    const QString secret = mine + QStringLiteral("private.png");
    ASSERT_TRUE(red.save(secret));
    ASSERT_EQ(::chmod(QFile::encodeName(secret).constData(), 0600), 0);
    QImage green(20, 20, QImage::Format_ARGB32);
    green.fill(qRgb(0, 255, 0));
    const QString pic = tmp + QStringLiteral("pic.png");
    const QString theirs = tmp + QStringLiteral("theirs");
    const QString out = tmp + QStringLiteral("out.png");
    const QString said = home.filePath(QStringLiteral("said"));
    for (const char *swap : {"link", "pipe"}) {
        SCOPED_TRACE(swap);
        for (const QString &f : QStringList{pic, theirs, out, said + QStringLiteral(".held"), said + QStringLiteral(".go")})
            ::unlink(QFile::encodeName(f).constData());
        ASSERT_TRUE(green.save(pic));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *v : {"GTEST_OUTPUT", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "XML_OUTPUT_FILE"})
            env.remove(QString::fromLatin1(v));
        env.insert(QString::fromLatin1(kPictureChild), tmp);
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VELMORA_WRITE_FAILURES_LIB));
        env.insert(QStringLiteral("VELMORA_TEST_STOP_ON"), QStringLiteral("open"));
        env.insert(QStringLiteral("VELMORA_TEST_STOP_AT"), QStringLiteral("pic.png"));
        env.insert(QStringLiteral("VELMORA_TEST_STOP"), QStringLiteral("hold:") + said);
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=CanvasFixture.PictureReadChild")});
        ASSERT_TRUE(child.waitForStarted(testutil::WaitMs));
        // Until the child is held at the read (or ended without coming there).
        const QDeadlineTimer until(4 * testutil::WaitMs);
        while (!QFileInfo::exists(said + QStringLiteral(".held")) && child.state() != QProcess::NotRunning &&
               !until.hasExpired())
            child.waitForFinished(20);
        ASSERT_TRUE(QFileInfo::exists(said + QStringLiteral(".held"))) << "the draw never opened pic.png";
        // Another user's move, at that moment.
        const QByteArray t = QFile::encodeName(theirs);
        if (qstrcmp(swap, "link") == 0)
            ASSERT_EQ(::symlink(QFile::encodeName(secret).constData(), t.constData()), 0);
        else
            ASSERT_EQ(::mkfifo(t.constData(), 0666), 0);
        ASSERT_EQ(::rename(t.constData(), QFile::encodeName(pic).constData()), 0);
        ASSERT_TRUE(testutil::writeFile(said + QStringLiteral(".go"), "go"));
        if (!child.waitForFinished(4 * testutil::WaitMs)) {
            child.kill();
            child.waitForFinished(testutil::WaitMs);
            ADD_FAILURE() << "the script hung on what stood at pic.png";
            continue;
        }
        EXPECT_EQ(child.exitCode(), 0);
        const QImage saved(out);
        ASSERT_EQ(saved.size(), QSize(20, 20));
        EXPECT_NE(saved.pixel(10, 10), qRgb(255, 0, 0));
    }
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
    prog->ProgRun(false);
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
