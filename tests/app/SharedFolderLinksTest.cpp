// Folders of the program's that other users may write after the start chose
// them (a temporary folder made open to all, a documents folder where another
// user swaps a file in beside the word base): links they plant at the
// program's own names are replaced by the program's files, never written
// through nor opened as what they point at.
#include "AppTestEnv.h"
#include "foundation/ProgramFolderPaths.h"
#include "KeyWalk.h"
#include "app/ProgramChild.h"
#include "calendar/SweEph.h"
#include "core/Soft.h"
#include "common/TestUtil.h"
#include "script/runner/Prog.h"
#include "ui/HtmlViewFrame.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <gtest/gtest.h>

#include <csignal>
#include <thread>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The kind of entry at Path, a link not followed; 0 when nothing is there.
mode_t entryType(const QString &Path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(Path).constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

} // namespace

namespace sharedlinks {

// A private file of the runner (or, without Exists, a name in its private
// folder that nothing holds yet), and a link to it planted by another user.
struct TPlanted {
    TPlanted(const QString &Name, bool Exists) : name(Name)
    {
        EXPECT_EQ(::chmod(QFile::encodeName(runner.path()).constData(), 0700), 0);
        target = runner.filePath(QStringLiteral("private.txt"));
        if (Exists) {
            EXPECT_TRUE(testutil::writeFile(target, "the runner's own words\n"));
            EXPECT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
        }
        QFile::remove(Name);
        EXPECT_TRUE(QFile::link(target, Name)) << Name.toStdString();
        if (const passwd *other = ::getpwnam("nobody"); other && apptest::runningAsRoot())
            ::lchown(QFile::encodeName(Name).constData(), other->pw_uid, other->pw_gid);
        before = apptest::folderState(runner.path());
    }
    // What the link leads to, as it was: the same bytes and times, nothing made.
    std::string changes() const { return apptest::folderChanges(before, apptest::folderState(runner.path())); }
    QTemporaryDir runner;
    QString name, target;
    QMap<QString, QString> before;
};

enum class TStep { About, ModuleRun };

// ≡ → 關於: the About page with the mark beside it.
void aboutPage(TMainForm &F)
{
    ASSERT_NO_FATAL_FAILURE(keywalk::menuLine(F, 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return F.HtmlViewFrame && F.HtmlViewFrame->IsAttached(); }, 30000));
    F.HtmlViewFrame->Close();
}

// The star-chart module, its first sample person: the report page and the
// script's picture of the wheel beside it.
TVadProg *moduleRun(TMainForm &F)
{
    keywalk::clickRow(F.SoftListView, 1);
    EXPECT_EQ(DidIriz1->NowDidIriz, 18);
    TBirDBFrame *b = F.BirDBFrame;
    EXPECT_TRUE(b && b->BirListView->count() >= 1);
    if (!b || b->BirListView->count() < 1)
        return nullptr;
    keywalk::clickRow(b->BirListView, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return b->HtmlViewFrame && b->HtmlViewFrame->IsAttached(); }, 60000));
    return b->VadProg1.get();
}

} // namespace sharedlinks

// tmp/ of a program folder that anyone may write (with or without the sticky
// bit), a link another user planted at a name the program writes there: the
// About page and its mark, a module's report page, the picture a report script
// saves. The step works; what the link leads to keeps its bytes and times
// (nothing is made where it leads); the page stands at its name, the script's
// picture is refused and said as the script's warning.
TEST(AppSharedFolder, LinksInTheProgramsTemporaryFolderAreNeverWrittenThrough)
{
    using namespace sharedlinks;
    const struct {
        const char *what;
        const char *name; // in tmp/
        TStep step;
        bool targetExists;
        mode_t folderMode;
        bool refused; // the script's own write: refused, the link left
    } cases[] = {
        {"the About page, to a private file", "about.htm", TStep::About, true, 0777, false},
        {"the About page, to a missing file", "about.htm", TStep::About, false, 0777, false},
        {"the About page's mark, to a private file", "VadMark.png", TStep::About, true, 0777, false},
        {"the About page's mark, in a sticky folder", "VadMark.png", TStep::About, true, 01777, false},
        {"a module's report page, to a private file", "a51.htm", TStep::ModuleRun, true, 0777, false},
        {"a module's report page, to a missing file", "a51.htm", TStep::ModuleRun, false, 0777, false},
        {"a report script's picture, to a private file", "a51.png", TStep::ModuleRun, true, 0777, true},
        {"a report script's picture, to a missing file", "a51.png", TStep::ModuleRun, false, 0777, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        apptest::TProgramFolder dir;
        apptest::TNetworkGuard guard;
        ProgPath = QStringLiteral(VELMORA_PROG_DIR "/");
        SweOpen(QStringLiteral("/usr/share/libswe/ephe"));
        {
            TSysOp op;
            op.DocText = 1; // the viewer's plain-text form: no browser in this test
            op.SaveToFile(TSysOp::SysOpSectPathFile(0));
        }
        ASSERT_EQ(::chmod(QFile::encodeName(TempPath).constData(), c.folderMode), 0);
        const QString name = TempPath + QLatin1String(c.name);
        TPlanted planted(name, c.targetExists);
        auto f = keywalk::start();
        TVadProg *prog = nullptr;
        if (c.step == TStep::About)
            ASSERT_NO_FATAL_FAILURE(aboutPage(*f));
        else
            ASSERT_NE(prog = moduleRun(*f), nullptr);
        EXPECT_EQ(planted.changes(), "");
        if (c.refused) {
            EXPECT_EQ(QFileInfo(name).symLinkTarget().toStdString(), planted.target.toStdString());
            EXPECT_TRUE(prog->ProgError.ProgWarning.contains(QLatin1String(c.name))) << prog->ProgError.ProgWarning.toStdString();
        } else {
            EXPECT_EQ(entryType(name), mode_t(S_IFREG));
            EXPECT_GT(QFileInfo(name).size(), 0);
        }
        f.reset();
        ::chmod(QFile::encodeName(TempPath).constData(), 0755);
    }
}

namespace sharedlinks {

QByteArray digestOf(const QString &File)
{
    QFile f(File);
    QCryptographicHash h(QCryptographicHash::Sha256);
    return f.open(QIODevice::ReadOnly) && h.addData(&f) ? h.result() : QByteArray();
}

} // namespace sharedlinks

class AppSharedWordBase : public apptest::AppEnv {};

// The word base restored to the program's own (the word list's 恢復預設) in a
// documents folder others may write: another user who, at the moment the
// restore puts its copy in place, swaps a file of their own in for a
// temporary name of the program's beside it never makes that file the user's
// word base; the base then holds the master's bytes.
TEST_F(AppSharedWordBase, ARestoredWordBaseIsTheMastersWhateverIsSwappedBeside)
{
    using namespace sharedlinks;
    const QString word = DocPath + QStringLiteral("VadWord.sqlite");
    const QString held = dir.filePath(QStringLiteral("restore"));
    // Held at the rename onto the base's name (WriteFailures.c).
    qputenv("VELMORA_TEST_STOP_AT", "VadWord.sqlite");
    qputenv("VELMORA_TEST_STOP", "hold:" + QFile::encodeName(held));
    std::thread other([&] {
        const QDeadlineTimer until(30000);
        while (!QFileInfo::exists(held + QStringLiteral(".held")) && !until.hasExpired())
            QThread::msleep(10);
        const QString at = DocPath + QStringLiteral("VadWord.restoring");
        ::rename(QFile::encodeName(at).constData(), QFile::encodeName(at + QStringLiteral(".moved")).constData());
        testutil::writeFile(at, "another user's words");
        testutil::writeFile(held + QStringLiteral(".go"), "go");
    });
    const bool restored = soft->VadWordDBDef();
    other.join();
    qunsetenv("VELMORA_TEST_STOP_AT");
    qunsetenv("VELMORA_TEST_STOP");
    EXPECT_TRUE(QFileInfo::exists(held + QStringLiteral(".held"))) << "never put in place";
    EXPECT_TRUE(restored);
    EXPECT_EQ(digestOf(word), digestOf(DataPath + QStringLiteral("VadWord.sqlite")));
}

