// A report script that removes files or saves over one in the temporary
// folder, where tmp/ of a shared program folder no longer is the folder the
// start held: another user moved it aside after the start and put a link to
// the runner's private folder at its name, or their link stood there at the
// start (the folder then was refused). The private folder keeps every file;
// the removals and saves act in the held folder only, and through no link in it.
#include "foundation/ProgramFolderPaths.h"
#include "common/TestUtil.h"
#include "foundation/ConstsFolders.h"
#include "foundation/HeldFolder.h"
#include "script/canvas/ProgCanvas.h"
#include "script/runner/Prog.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace heldtmp {

QString U8(const char *s) { return QString::fromUtf8(s); }

// Who stands at tmp/'s name when the script runs.
enum class TAt {
    Moved,   // the held folder moved aside after the start, a link to the private folder at its name
    Refused, // another user's link to the private folder at the start
};

// A program folder of its own per case: the folder a start holds stays held
// for the run, so each case starts on a new one.
struct TScene {
    QTemporaryDir base;
    QString oldTemp = TempPath;
    QString tmp = base.filePath(QStringLiteral("tmp"));
    QString held = base.filePath(QStringLiteral("tmp.moved")) + u'/';
    QString mine = base.filePath(QStringLiteral("mine")) + u'/';
    TVadProg prog;
    TProgCanvas canvas{prog};

    TScene()
    {
        EXPECT_TRUE(QDir().mkpath(mine));
        EXPECT_EQ(::chmod(QFile::encodeName(mine).constData(), 0700), 0);
        TempPath = tmp + u'/';
        // A chart picture without a root object: a plain white widget.
        canvas.CreateChart = [](int, TDidIriz *) {
            auto *w = new QWidget;
            w->setStyleSheet(QStringLiteral("background: white"));
            return w;
        };
    }
    ~TScene() { TempPath = oldTemp; }
    // The start (tmp/ made and held), then tmp/'s name taken as At says.
    // False where the case needs another user and there is none.
    bool start(TAt At)
    {
        const QByteArray name = QFile::encodeName(tmp);
        const QByteArray target = QFile::encodeName(mine);
        if (At == TAt::Refused) {
            const passwd *nobody = ::getpwnam("nobody");
            if (::geteuid() != 0 || !nobody)
                return false;
            EXPECT_EQ(::symlink(target.constData(), name.constData()), 0);
            EXPECT_EQ(::lchown(name.constData(), nobody->pw_uid, nobody->pw_gid), 0);
            EXPECT_FALSE(TempFolder().IsOpen());
            return true;
        }
        EXPECT_TRUE(QDir().mkpath(tmp));
        EXPECT_EQ(::chmod(name.constData(), 0777), 0);
        EXPECT_TRUE(TempFolder().IsOpen());
        EXPECT_EQ(::rename(name.constData(), QFile::encodeName(held).constData()), 0);
        EXPECT_EQ(::symlink(target.constData(), name.constData()), 0);
        return true;
    }
    void run(const QString &Script)
    {
        prog.LoadFromText(Script);
        prog.ProgRun(false);
        EXPECT_EQ(prog.ProgError.ID, 0) << prog.ProgErrorMessage().toStdString();
    }
    QString warnings() const { return prog.ProgError.ProgWarning; }
};

// 檔案:刪除 with a mask in 系統.暫存: the private files stay whatever the
// mask; in the held folder the regular files the mask matches go, and
// nothing else: a link there (to a private file) goes nowhere through it, a
// pipe is left, and a mask in a folder that is a link there removes nothing.
TEST(HeldTmp, ARemovalListsAndRemovesInTheHeldFolderOnly)
{
    const struct {
        const char *Name;
        TAt At;
        const char *Mask;
        QStringList Gone; // of the held folder's entries
    } cases[] = {
        {"every file, tmp/ moved", TAt::Moved, "*.*", {"a.htm", "b.PNG"}},
        {"pictures by an upper-case mask, tmp/ moved", TAt::Moved, "*.png", {"b.PNG"}},
        {"a folder in tmp/ that is a link", TAt::Moved, "sub/*.*", {}},
        {"every file, tmp/ refused at the start", TAt::Refused, "*.*", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TScene s;
        const QString &held = s.held, &mine = s.mine;
        if (!s.start(c.At))
            continue;
        for (const char *f : {"secret.htm", "b.PNG", "notes"})
            ASSERT_TRUE(testutil::writeFile(mine + QLatin1String(f), "the runner's own\n"));
        QStringList entries;
        if (c.At == TAt::Moved) {
            for (const char *f : {"a.htm", "b.PNG", "notes"})
                ASSERT_TRUE(testutil::writeFile(held + QLatin1String(f), "old report\n"));
            ASSERT_TRUE(QFile::link(mine + QStringLiteral("secret.htm"), held + QStringLiteral("link.htm")));
            ASSERT_TRUE(QFile::link(mine, held + QStringLiteral("sub")));
            ASSERT_EQ(::mkfifo(QFile::encodeName(held + QStringLiteral("pipe.htm")).constData(), 0666), 0);
            entries = QDir(held).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        }
        const auto before = testutil::folderState(mine);

        s.run(U8("檔案:刪除=系統.暫存+'") + QLatin1String(c.Mask) + U8("'\n"));

        EXPECT_EQ(testutil::folderChanges(before, testutil::folderState(mine)), "");
        for (const QString &e : entries)
            EXPECT_EQ(QFileInfo(held + e).exists() || QFileInfo(held + e).isSymLink(), !c.Gone.contains(e))
                << e.toStdString();
        EXPECT_EQ(s.warnings().isEmpty(), c.At == TAt::Moved && !c.Gone.isEmpty()) << s.warnings().toStdString();
    }
}

// A picture, a compass file or a chart picture saved over an earlier one:
// the held folder holds the new file in its place, and the private file of
// the same name keeps its bytes. A chart of no kind saves nothing and leaves
// no old picture in the held folder. With tmp/ refused at the start nothing
// is saved anywhere.
TEST(HeldTmp, ASaveOverAFileReplacesItInTheHeldFolderOnly)
{
    const struct {
        const char *Name;
        const char *Script; // %1: the file as the script names it
        const char *File;
        const char *Saved; // what the held folder holds after it: "png", "cmp" or "" (nothing)
    } cases[] = {
        {"a canvas picture", "畫板:大小=10,10\n畫板:存檔=%1\n", "t.png", "png"},
        {"a compass file", "畫板:大小=10,10\n畫板:圓層=0,20,'甲','乙'\n畫板:存檔=%1,'環'\n", "r.cmp", "cmp"},
        {"a chart picture", "命盤:八字命盤=存檔,40,30,0,%1\n", "c.png", "png"},
        {"a chart of no kind", "命盤:命術=存檔,40,30,0,%1\n", "c.png", ""},
    };
    for (TAt at : {TAt::Moved, TAt::Refused})
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (at == TAt::Moved ? ", tmp/ moved" : ", tmp/ refused"));
            TScene s;
            const QString &held = s.held, &mine = s.mine;
            if (!s.start(at))
                continue;
            const QString name = QLatin1String(c.File);
            ASSERT_TRUE(testutil::writeFile(mine + name, "the runner's own\n"));
            if (at == TAt::Moved)
                ASSERT_TRUE(testutil::writeFile(held + name, "old picture\n"));
            const auto before = testutil::folderState(mine);

            s.run(U8(c.Script).arg(U8("系統.暫存+'") + name + u'\''));

            EXPECT_EQ(testutil::folderChanges(before, testutil::folderState(mine)), "");
            if (at == TAt::Refused) {
                EXPECT_TRUE(s.warnings().contains(name)) << s.warnings().toStdString();
            } else if (QByteArray(c.Saved) == "png") {
                EXPECT_FALSE(QImage(held + name).isNull());
            } else if (QByteArray(c.Saved) == "cmp") {
                const QByteArray saved = testutil::readFile(held + name);
                EXPECT_TRUE(!saved.isEmpty() && saved != "old picture\n" && QImage(held + name).isNull());
            } else {
                EXPECT_FALSE(QFileInfo::exists(held + name));
            }
        }
}

} // namespace heldtmp
