// The program holds Documents/, tmp/ and Backup/ from its start. Once its
// window is up, another user moves each folder aside and puts a link at its
// name to a private folder of the runner's (0700, a marker file in it, and the
// marker's bytes at the names the program writes). The user then does what
// writes there and closes the program: nothing in the private folders is
// opened, written, removed or made (inotify on each), and the files went into
// the folders held since the start, now under their aside names.
#include "ProgramChild.h"
#include "UserActions.h"

#include "app/BackupFrame.h"
#include "app/BirDB.h"
#include "app/BirFrame.h"
#include "app/MainForm.h"
#include "app/SysOpFrame.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "ui/DialogHooks.h"
#include "ui/Frame.h"
#include "ui/HtmlViewFrame.h"
#include "ui/MessageBoxFrame.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <tuple>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QStringList kHeld{QStringLiteral("Documents"), QStringLiteral("tmp"), QStringLiteral("Backup")};
const QByteArray kMarker = "the runner's private file, not the program's\n";
// The names the actions write in the three folders: in the private folders
// they hold the marker too, so a write or a read by name would meet it.
const QStringList kMarkedNames{QStringLiteral("marker.txt"),  QStringLiteral("SysOp0.set"),  QStringLiteral("VadBir.sqlite"),
                               QStringLiteral("about.htm"),   QStringLiteral("VadMark.png"), QStringLiteral("held.zip")};
const QString kTyped = QStringLiteral("HeldPerson");

// What reaches a folder, as inotify tells it: opens, reads, writes, new and
// gone names, the folder itself listed.
class TFolderWatch {
public:
    explicit TFolderWatch(const QString &Dir) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(fd_, 0);
        EXPECT_GE(::inotify_add_watch(fd_, QFile::encodeName(Dir).constData(), IN_ALL_EVENTS), 0);
    }
    ~TFolderWatch() { ::close(fd_); }
    QStringList events() const
    {
        static const struct {
            uint32_t Mask;
            const char *Name;
        } kinds[] = {{IN_OPEN, "opened"},         {IN_ACCESS, "read"},          {IN_MODIFY, "written"},
                     {IN_ATTRIB, "changed"},      {IN_CREATE, "made"},          {IN_DELETE, "removed"},
                     {IN_MOVED_FROM, "moved away"}, {IN_MOVED_TO, "moved in"}};
        QStringList out;
        alignas(inotify_event) char buf[8192];
        for (ssize_t n; (n = ::read(fd_, buf, sizeof buf)) > 0;)
            for (char *p = buf; p < buf + n;) {
                const auto *e = reinterpret_cast<const inotify_event *>(p);
                const QString name = e->len ? QFile::decodeName(e->name) : QStringLiteral("(the folder)");
                for (const auto &k : kinds)
                    if (e->mask & k.Mask) {
                        const QString line = QLatin1String(k.Name) + u' ' + name;
                        if (!out.contains(line))
                            out << line;
                    }
                p += sizeof(inotify_event) + e->len;
            }
        return out;
    }

private:
    int fd_;
};

void savePerson(TMainForm &F) { useractions::savePerson(F, kTyped); }
void backUp(TMainForm &F) { useractions::backUp(F, QStringLiteral("held")); }
using useractions::changeAnOption;
using useractions::openAbout;

struct TSwapCase {
    const char *Name;
    std::function<void(TMainForm &)> Act;
    // What the action leaves in the held folders: folder, file, and bytes
    // the file holds (none: only that it is new or changed).
    QList<std::tuple<QString, QString, QByteArray>> Written;
};

const TSwapCase kCases[] = {
    {"options changed and the program closed", changeAnOption, {{QStringLiteral("Documents"), QStringLiteral("SysOp0.set"), {}}}},
    {"a person saved", savePerson, {{QStringLiteral("Documents"), QStringLiteral("VadBir.sqlite"), kTyped.toUtf8()}}},
    {"the About page opened",
     openAbout,
     {{QStringLiteral("tmp"), QStringLiteral("about.htm"), {}}, {QStringLiteral("tmp"), QStringLiteral("VadMark.png"), {}}}},
    {"a backup made", backUp, {{QStringLiteral("Backup"), QStringLiteral("held.zip"), {}}}},
};

void PrintTo(const TSwapCase &C, std::ostream *Out) { *Out << C.Name; }

class HeldFoldersSwapped : public ::testing::TestWithParam<TSwapCase> {};

TEST_P(HeldFoldersSwapped, NothingReachesTheLinkedPrivateFolders)
{
    const TSwapCase &c = GetParam();
    QTemporaryDir own;
    ASSERT_TRUE(own.isValid());
    apptest::TProgramFolder dir;
    apptest::TNetworkGuard guard;
    const TDialogHooks hooks = DialogHooks;
    DialogHooks.Confirm = [](QWidget *, const QString &) { return true; };
    auto f = keywalk::start();
    for (auto &item : DidIriz1->SysOp->BackupItem)
        item = true;

    // Each folder moved aside, a link at its name to a private folder.
    const auto path = [](const QString &P) { return QFile::encodeName(P); };
    QMap<QString, QMap<QString, QString>> heldBefore, privateBefore;
    std::map<QString, std::unique_ptr<TFolderWatch>> watches;
    for (const QString &d : kHeld) {
        const QString at = dir.path() + u'/' + d, aside = at + QStringLiteral(".aside"), priv = own.path() + u'/' + d;
        ASSERT_EQ(::rename(path(at).constData(), path(aside).constData()), 0) << d.toStdString();
        ASSERT_TRUE(QDir().mkpath(priv));
        for (const QString &n : kMarkedNames)
            ASSERT_TRUE(testutil::writeFile(priv + u'/' + n, kMarker));
        ASSERT_EQ(::chmod(path(priv).constData(), 0700), 0);
        ASSERT_EQ(::symlink(path(priv).constData(), path(at).constData()), 0);
        heldBefore[d] = apptest::folderState(aside);
        privateBefore[d] = apptest::folderState(priv);
        watches[d] = std::make_unique<TFolderWatch>(priv);
    }

    c.Act(*f);
    // With a page's browser built, the window first lets the browser close, then closes itself.
    f->close();
    EXPECT_TRUE(testutil::waitFor([&f] { return !f->isVisible(); })) << "the program did not close";
    f.reset();
    DialogHooks = hooks;

    for (const QString &d : kHeld) {
        SCOPED_TRACE(d.toStdString());
        const QString at = dir.path() + u'/' + d, aside = at + QStringLiteral(".aside"), priv = own.path() + u'/' + d;
        EXPECT_EQ(watches[d]->events().join(QStringLiteral(", ")).toStdString(), "") << c.Name << ": reached the private folder at " << d.toStdString() << "/";
        EXPECT_EQ(apptest::folderChanges(privateBefore[d], apptest::folderState(priv)), "");
        for (const QString &n : kMarkedNames)
            EXPECT_EQ(testutil::readFile(priv + u'/' + n), kMarker) << n.toStdString();
        const auto heldAfter = apptest::folderState(aside);
        for (const auto &[folder, file, holds] : c.Written) {
            if (folder != d)
                continue;
            EXPECT_TRUE(heldAfter.contains(file) && heldAfter.value(file) != heldBefore[d].value(file))
                << file.toStdString() << " was not written in the held " << d.toStdString() << "/";
            if (!holds.isEmpty()) {
                EXPECT_TRUE(testutil::readFile(aside + u'/' + file).contains(holds)) << file.toStdString();
            }
        }
        // The link and the private folder left as they stood, for the
        // temporary folders to remove.
        ASSERT_EQ(::unlink(path(at).constData()), 0);
        ASSERT_EQ(::rename(path(aside).constData(), path(at).constData()), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Actions, HeldFoldersSwapped, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TSwapCase> &I) {
                             QString n = QString::fromLatin1(I.param.Name);
                             n.replace(u' ', u'_');
                             return n.toStdString();
                         });

} // namespace
