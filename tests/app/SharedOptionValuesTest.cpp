// A program folder shared on a machine, whose Documents/ other users may
// write: the values another user wrote into the options are data. A style is
// taken only as a plain name in the program's style folder, a user chart
// script only as a script in its script folders, each opened without
// following a link or waiting on a pipe. Anything else gives way to the
// default: the start goes on, says so once, and its close saves the default,
// not the other user's value.
#include "app/ProgramChild.h"
#include "common/TestUtil.h"
#include "core/SoftSysOp.h"
#include "foundation/ConstsFolders.h"
#include "foundation/HeldFolder.h"
#include "foundation/XML.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

#include <csignal>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What the options file File stores for Key: its attribute Attr.
QString storedValue(const QString &File, const QString &Key, const QString &Attr = QStringLiteral("Data"))
{
    TVadXMLDocument doc;
    doc.LoadSettingsFile(FolderOfPath(File), NameOfPath(File), TTrust::AnyFile);
    const int i = doc.Root()->Find(Key);
    return i >= 0 ? doc.Root()->GetItems(i)->GetProp(Attr) : QStringLiteral("<absent>");
}

// Name of the program folder (a link to the build's) made a folder of its
// own, holding a copy of what the build's holds.
void ownFolderInstead(const QString &Program, const QString &Name)
{
    const QString at = Program + u'/' + Name;
    const QString from = QFileInfo(at).canonicalFilePath();
    ASSERT_TRUE(QFileInfo(at).isSymLink());
    ASSERT_TRUE(QFile::remove(at));
    ASSERT_TRUE(QDir().mkpath(at));
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString to = at + file.mid(from.size());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(to).path()));
        ASSERT_TRUE(QFile::copy(file, to));
    }
}

// A pipe, or a link to Target, at Name, planted by the user running the tests
// (another user's than the runner's where that runs as nobody).
void plant(const char *Kind, const QString &Name, const QString &Target = QString())
{
    const QByteArray n = QFile::encodeName(Name);
    if (qstrcmp(Kind, "pipe") == 0)
        ASSERT_EQ(::mkfifo(n.constData(), 0666), 0);
    else
        ASSERT_EQ(::symlink(QFile::encodeName(Target).constData(), n.constData()), 0);
}

// A program folder whose Documents/ and tmp/ anyone may write (the sticky bit
// on: else they are passed over), with Options as
// set 0's options, written by the user running the tests; the runner is
// nobody where that is root.
struct TSharedProgram {
    TSharedProgram()
    {
        ownFolderInstead(folders.program, QStringLiteral("style"));
        ownFolderInstead(folders.program, QStringLiteral("prog"));
        if (apptest::runningAsRoot())
            apptest::TProgramChild::ownByNobody(folders.program);
        for (const QString &d : {docs, temp}) {
            EXPECT_TRUE(QDir().mkpath(d));
            EXPECT_EQ(::chmod(QFile::encodeName(d).constData(), 01777), 0);
        }
    }
    void writeOptions(const std::function<void(TSysOp &)> &Set) const
    {
        TSysOp op;
        Set(op);
        op.SaveToFile(set0);
        EXPECT_EQ(::chmod(QFile::encodeName(set0).constData(), 0644), 0);
    }
    // The runner's program started to paint, say its notices and end; false
    // where it had to be ended (it never came up).
    bool paint(apptest::TProgramChild &Child) const
    {
        Child.start();
        if (Child.finish())
            return true;
        Child.kill();
        return false;
    }
    // The runner's program started, and closed as the user closes it once its
    // window has shown and it has said Said; false where it never came that
    // far (it is ended then) or did not end.
    bool closeOnceSaid(apptest::TProgramChild &Child, const QString &Said) const
    {
        Child.start();
        const passwd *nobody = ::getpwnam("nobody");
        const long runner = apptest::runningAsRoot() && nobody ? long(nobody->pw_uid) : long(::geteuid());
        const bool up = QTest::qWaitFor([&] {
            return Child.finish(50) ||
                   (apptest::ownerOf(docs + QStringLiteral("ver.txt")) == runner && Child.err().contains(Said));
        }, 120000);
        if (!up || !Child.running()) {
            Child.kill();
            return false;
        }
        ::kill(pid_t(Child.pid()), SIGTERM);
        return Child.finish(60000);
    }
    // A start of the runner's program (ExitAfterPaint as TProgramChild takes it).
    std::unique_ptr<apptest::TProgramChild> runner(int ExitAfterPaint) const
    {
        QFile::remove(docs + QStringLiteral("ver.txt"));
        return std::make_unique<apptest::TProgramChild>(folders.program, folders.home.path(), ExitAfterPaint,
                                                        apptest::runningAsRoot());
    }
    const apptest::TChildFolders folders;
    const QString docs = folders.docs;
    const QString temp = folders.program + QStringLiteral("/tmp/");
    const QString set0 = docs + QStringLiteral("SysOp0.set");
};

} // namespace

// The options name a style another user chose: a path out of the style folder
// to a pipe in tmp/, a pipe in the style folder, or a link there to a pipe.
// Opened as a style, each would hold the start before any window for ever.
// The start paints its window and ends as asked, says once that the style was
// not used, and its close saves the default style. A plain style of the
// program's is used and kept, unsaid.
TEST(AppSharedOptionValues, AStyleThatIsNoStyleFileOfTheProgramsGivesWayToTheDefault)
{
    const struct {
        const char *What;
        const char *Value;
        const char *Kind;  // what another user planted: "pipe", "link" (to a pipe in tmp/), "" nothing
        const char *Where; // in the program folder
        bool Used;
    } cases[] = {
        {"a path out of the style folder to a pipe", "../tmp/look.qss", "pipe", "tmp/look.qss", false},
        {"a pipe in the style folder", "look.fsf", "pipe", "style/look.qss", false},
        {"a link in the style folder to a pipe", "link.fsf", "link", "style/link.qss", false},
        {"a style of the program's", "Android.fsf", "", "", true},
    };
    const QString def = TSysOp().StyleFile;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        TSharedProgram shared;
        const QString value = QString::fromLatin1(c.Value);
        shared.writeOptions([&](TSysOp &Op) { Op.StyleFile = value; });
        if (*c.Kind) {
            const QString pipe = shared.temp + QStringLiteral("pipe");
            if (qstrcmp(c.Kind, "link") == 0)
                plant("pipe", pipe);
            plant(c.Kind, shared.folders.program + u'/' + QLatin1String(c.Where), pipe);
        }
        const int lang = TSysOp().LangID;
        const QString note = apptest::textIn(lang, "StyleValueUnused", {value, def});

        const auto first = shared.runner(2);
        ASSERT_TRUE(shared.paint(*first)) << "the start froze";
        EXPECT_TRUE(first->endedWell()) << first->err().toStdString();
        EXPECT_GE(first->paintedPersons(), 0) << first->out().toStdString();
        EXPECT_EQ(first->err().count(note), c.Used ? 0 : 1)
            << first->err().toStdString() << "\nexpected: " << note.toStdString();
        // Closed by its user, the program saves the style it used.
        const auto second = shared.runner(0);
        ASSERT_TRUE(shared.closeOnceSaid(*second, c.Used ? QString() : note)) << second->err().toStdString();
        EXPECT_EQ(storedValue(shared.set0, QStringLiteral("StyleFile")).toStdString(), (c.Used ? value : def).toStdString());
    }
}

// The options name user chart scripts another user chose: one outside the
// script folders, one that is a link inside them, one that is a pipe there.
// None stays the module's script: the start says so once for each, and its
// close saves the modules without a user chart, each on its own first
// layout. A script of the script folders stays the module's, unsaid.
TEST(AppSharedOptionValues, AUserScriptThatIsNoScriptOfTheProgramsGivesWayToTheModulesOwnChart)
{
    TSharedProgram shared;
    const QString prog = shared.folders.program + QStringLiteral("/prog/");
    const QString folder = prog + QStringLiteral("tw/a01/");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString theirs = shared.folders.base.path() + QStringLiteral("/theirs/");
    ASSERT_TRUE(QDir().mkpath(theirs));
    const QString outside = theirs + QStringLiteral("chart.prg");
    ASSERT_TRUE(testutil::writeFile(outside, "<?xml version=\"1.0\"?><Prog><Item Prog=\"x\" Type=\"1\"/></Prog>"));
    const QString own = folder + QStringLiteral("own.prg");
    ASSERT_TRUE(QFile::copy(outside, own));
    const QString link = folder + QStringLiteral("link.prg");
    plant("link", link, outside);
    const QString pipe = folder + QStringLiteral("pipe.prg");
    plant("pipe", pipe);
    const struct {
        int Module;
        QString Value;
        bool Used;
    } cases[] = {
        {1, outside, false},
        {3, link, false},
        {6, pipe, false},
        {5, own, true},
        {8, prog + QStringLiteral("tw/a01/../../../../theirs/chart.prg"), false},
    };
    shared.writeOptions([&](TSysOp &Op) {
        for (const auto &c : cases) {
            Op.UserMp[c.Module] = c.Value;
            Op.UserMpPos[c.Module] = 1;
            Op.LastMp[c.Module] = 4;
        }
    });
    const int lang = TSysOp().LangID;
    const auto noteOf = [lang](const QString &Value) { return apptest::textIn(lang, "UserScriptUnused", {Value}); };

    const auto first = shared.runner(2);
    ASSERT_TRUE(shared.paint(*first)) << "the start froze";
    EXPECT_TRUE(first->endedWell()) << first->err().toStdString();
    for (const auto &c : cases)
        EXPECT_EQ(first->err().count(noteOf(c.Value)), c.Used ? 0 : 1)
            << first->err().toStdString() << "\nexpected: " << noteOf(c.Value).toStdString();
    // Closed by its user, the program saves what it used.
    const auto second = shared.runner(0);
    ASSERT_TRUE(shared.closeOnceSaid(*second, noteOf(cases[0].Value))) << second->err().toStdString();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Value.toStdString());
        const QString m = QString::number(c.Module);
        const auto stored = [&](const char *Key) { return storedValue(shared.set0, QLatin1String(Key), m).toStdString(); };
        EXPECT_EQ(stored("UserMp"), (c.Used ? c.Value : QString()).toStdString());
        EXPECT_EQ(stored("UserMpPos"), c.Used ? "1" : "0");
        EXPECT_EQ(stored("LastMp"), c.Used ? "4" : "0");
    }
}
