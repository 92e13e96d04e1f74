// The main window comes back where the user left it: the real program on an
// X server of the test's own, under a window manager that frames its windows
// (openbox) and with none, started and closed as a person does again and
// again. The window and its position file keep the place; a maximised or
// full-screen window comes back so, and returns to the bounds kept for it; a
// minimised one comes back shown; a report opened and left changes none of it.
#include "ProbedProgram.h"
#include "ProgramChild.h"
#include "common/WaitMs.h"
#include "common/XKeyboard.h"
#include "common/XServer.h"
#include "common/XWindows.h"

#include "foundation/FormSave.h"
#include "foundation/HeldFolder.h"
#include "foundation/XML.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

namespace windowstaysput {

using testutil::TXServer;
using testutil::WaitMs;

// A start or a close of the program on a loaded machine.
constexpr int ProgramMs = 120000;

// openbox managing the display, with a home of the test's own; not running
// when it is not installed or never came to manage.
class TOpenbox {
public:
    TOpenbox(const QString &Display, const QString &Home, xwin::TXWindows &X)
    {
        if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
            return;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), Display);
        env.insert(QStringLiteral("HOME"), Home);
        for (const char *xdg : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
            env.remove(QLatin1String(xdg));
        process_.setProcessEnvironment(env);
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        managing_ = process_.waitForStarted(WaitMs) && X.WaitWindowManager(WaitMs);
    }
    ~TOpenbox()
    {
        process_.terminate();
        if (!process_.waitForFinished(WaitMs))
            process_.kill();
    }
    bool managing() const { return managing_; }

private:
    QProcess process_;
    bool managing_ = false;
};

// The main window's element of the position file in Docs, read as the file
// holds it (the program's own reader takes only the test user's files).
TFormPos kept(const QString &Docs, bool &Found)
{
    TFormPos pos;
    Found = false;
    QFile f(Docs + QStringLiteral("DidIriz.pos"));
    if (!f.open(QIODevice::ReadOnly))
        return pos;
    TVadXMLDocument doc;
    doc.LoadFromBytes(f.readAll());
    const int i = doc.Root()->Find(QStringLiteral("MainForm"));
    if (i < 0)
        return pos;
    const TVadXMLItem *item = doc.Root()->GetItems(i);
    pos = {item->GetPropInteger(QStringLiteral("Left")), item->GetPropInteger(QStringLiteral("Top")),
           item->GetPropInteger(QStringLiteral("Width")), item->GetPropInteger(QStringLiteral("Height")),
           item->GetPropInteger(QStringLiteral("WindowState"))};
    Found = true;
    return pos;
}

std::string said(const TFormPos &P)
{
    return QStringLiteral("%1,%2 %3 x %4, state %5")
        .arg(P.Left)
        .arg(P.Top)
        .arg(P.Width)
        .arg(P.Height)
        .arg(P.WindowState)
        .toStdString();
}

std::string said(const QRect &R)
{
    return QStringLiteral("%1,%2 %3 x %4").arg(R.x()).arg(R.y()).arg(R.width()).arg(R.height()).toStdString();
}

// One X server, openbox on it or not, and a program folder whose documents a
// first start made, as the user the child runs as.
class TDesk {
public:
    explicit TDesk(bool Manager)
    {
        if (x_.display().isEmpty())
            return;
        windows_ = std::make_unique<xwin::TXWindows>(x_.display());
        if (Manager) {
            openbox_ = std::make_unique<TOpenbox>(x_.display(), home_.path(), *windows_);
            if (!openbox_->managing())
                return;
        }
        program_ = base_.path() + QStringLiteral("/velmora");
        EXPECT_TRUE(QDir().mkpath(program_));
        apptest::linkProgramInto(program_);
        for (const QString &dir : {base_.path(), home_.path()})
            QFile::setPermissions(dir, QFile::permissions(dir) | QFileDevice::ReadOther | QFileDevice::ExeOther);
        if (apptest::runningAsRoot())
            apptest::TProgramChild::ownByNobody(program_);
        apptest::TProgramChild first(program_, home_.path(), 2, apptest::runningAsRoot());
        first.run();
        EXPECT_TRUE(first.endedWell()) << first.err().toStdString();
        ready_ = true;
    }
    bool ready() const { return ready_; }
    xwin::TXWindows &windows() { return *windows_; }
    QString display() const { return x_.display(); }
    QString docs() const { return program_ + QStringLiteral("/Documents/"); }
    void keep(const TFormPos &Pos)
    {
        const TFolder folder = FolderAt(docs());
        ASSERT_TRUE(TVadFormSave(folder).SavePos(QStringLiteral("MainForm"), Pos));
        // The user's own file.
        if (apptest::runningAsRoot())
            apptest::TProgramChild::ownByNobody(docs() + QStringLiteral("DidIriz.pos"));
    }
    // On the display, or (a second start that only asks the running program
    // to come up) on none.
    std::unique_ptr<apptest::TProgramChild> start(bool OnDisplay = true)
    {
        auto child = std::make_unique<apptest::TProgramChild>(program_, home_.path(), 0, apptest::runningAsRoot());
        if (OnDisplay) {
            child->setEnv(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            child->setEnv(QStringLiteral("DISPLAY"), x_.display());
        }
        child->setEnv(QStringLiteral("TMPDIR"), apptest::childTemp(base_.path()));
        child->start();
        return child;
    }
    // On the display, with the probe that says what the screen shows, to be
    // driven by keys; not started yet.
    std::unique_ptr<probed::TProbedProgram> probed()
    {
        auto p = std::make_unique<probed::TProbedProgram>(program_, home_.path(), x_.display(),
                                                          apptest::runningAsRoot());
        p->child().setEnv(QStringLiteral("TMPDIR"), apptest::childTemp(base_.path()));
        return p;
    }

private:
    TXServer x_;
    QTemporaryDir base_, home_;
    std::unique_ptr<xwin::TXWindows> windows_;
    std::unique_ptr<TOpenbox> openbox_;
    QString program_;
    bool ready_ = false;
};

// Closed as a person does: through the window manager (its close button
// sends WM_DELETE_WINDOW), or without one by the program's own close key,
// Escape twice over its window.
void closeAsAPerson(TDesk &Desk, bool Manager, unsigned long Id)
{
    if (Manager) {
        Desk.windows().CloseThroughManager(Id);
        return;
    }
    xkeys::TXKeyboard keyboard(Desk.display());
    ASSERT_TRUE(keyboard.IsOpen()) << "no XTest on the server";
    keyboard.FocusFollowsPointer();
    keyboard.PointerTo(Desk.windows().Client(Id).center());
    keyboard.Tap(Qt::Key_Escape);
    keyboard.TapAgain(Qt::Key_Escape);
}

struct TPlaceCase {
    const char *Name;
    bool Manager;
};

const TPlaceCase PlaceCases[] = {
    {"under openbox", true},
    {"without a window manager", false},
};

TEST(WindowStaysPut, FourStartsLeaveTheWindowWhereTheUserPutIt)
{
    const TFormPos left{100, 100, 800, 600, 0};
    for (const TPlaceCase &c : PlaceCases) {
        SCOPED_TRACE(c.Name);
        TDesk desk(c.Manager);
        if (desk.display().isEmpty())
            GTEST_SKIP() << "no X server";
        ASSERT_TRUE(desk.ready()) << "no window manager came to manage the display";
        ASSERT_NO_FATAL_FAILURE(desk.keep(left));
        QRect firstFrame;
        for (int run = 1; run <= 4; ++run) {
            SCOPED_TRACE(run);
            const auto child = desk.start();
            const unsigned long id = desk.windows().WaitMapped(child->pid(), ProgramMs);
            ASSERT_NE(id, 0UL) << "the window never showed\n" << child->err().toStdString();
            const QRect client = desk.windows().Client(id), frame = desk.windows().Frame(id);
            EXPECT_EQ(said(client), said(QRect(left.Left, left.Top, left.Width, left.Height)));
            if (run == 1)
                firstFrame = frame;
            EXPECT_EQ(said(frame), said(firstFrame)) << "the frame moved";
            ASSERT_NO_FATAL_FAILURE(closeAsAPerson(desk, c.Manager, id));
            ASSERT_TRUE(child->finish(ProgramMs)) << "the program did not close";
            EXPECT_TRUE(child->endedWell()) << child->err().toStdString();
            bool found = false;
            const TFormPos now = kept(desk.docs(), found);
            ASSERT_TRUE(found) << "no position kept";
            EXPECT_EQ(said(now), said(left));
        }
    }
}

struct TStateCase {
    const char *Name;
    int WindowState; // as the file keeps it
    // As the window manager sets it.
    const char *State;
    const char *Also;
};

const TStateCase StateCases[] = {
    {"maximised", 2, "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_MAXIMIZED_VERT"},
    {"full screen", 3, "_NET_WM_STATE_FULLSCREEN", nullptr},
};

// Put at 100,100, then maximised (or made full screen) through the window
// manager and closed: it comes back so, closes so, comes back so again, and,
// the state taken away, stands where the user had put it, which the file then
// keeps.
TEST(WindowStaysPut, MaximisedOrFullScreenComesBackSoWithItsNormalBounds)
{
    const TFormPos normal{100, 100, 800, 600, 0};
    const QRect put(normal.Left, normal.Top, normal.Width, normal.Height);
    for (const TStateCase &c : StateCases) {
        SCOPED_TRACE(c.Name);
        TDesk desk(true);
        if (desk.display().isEmpty())
            GTEST_SKIP() << "no X server";
        ASSERT_TRUE(desk.ready()) << "no window manager came to manage the display";
        ASSERT_NO_FATAL_FAILURE(desk.keep(normal));
        TFormPos stored = normal;
        stored.WindowState = c.WindowState;
        xwin::TXWindows &x = desk.windows();
        for (int run = 1; run <= 3; ++run) {
            SCOPED_TRACE(run);
            const auto child = desk.start();
            const unsigned long id = x.WaitMapped(child->pid(), ProgramMs);
            ASSERT_NE(id, 0UL) << "the window never showed\n" << child->err().toStdString();
            if (run == 1) {
                EXPECT_EQ(said(x.Client(id)), said(put));
                x.ChangeStateThroughManager(id, true, c.State, c.Also);
            }
            EXPECT_TRUE(x.WaitUntil([&] { return x.HasState(id, c.State); }, WaitMs)) << "not " << c.Name;
            if (run == 3) {
                x.ChangeStateThroughManager(id, false, c.State, c.Also);
                EXPECT_TRUE(x.WaitUntil([&] { return !x.HasState(id, c.State) && x.Client(id) == put; }, WaitMs))
                    << "back from " << c.Name << " at " << said(x.Client(id));
            }
            x.CloseThroughManager(id);
            ASSERT_TRUE(child->finish(ProgramMs)) << "the program did not close";
            EXPECT_TRUE(child->endedWell()) << child->err().toStdString();
            bool found = false;
            const TFormPos now = kept(desk.docs(), found);
            ASSERT_TRUE(found) << "no position kept";
            EXPECT_EQ(said(now), said(run == 3 ? normal : stored));
        }
    }
}


// Minimised through the window manager, as it stands or in the case's state,
// made so before or (as a task bar may) while it is minimised.
struct TMinimisedCase {
    const TStateCase &State;
    bool WhileMinimised;
};

const TStateCase NormalState{"normal", 0, nullptr, nullptr};

const TMinimisedCase MinimisedCases[] = {
    {NormalState, false},  {StateCases[0], false}, {StateCases[0], true},
    {StateCases[1], false}, {StateCases[1], true},
};

std::string said(const TMinimisedCase &C)
{
    return std::string(C.State.Name) + (C.WhileMinimised ? " while minimised" : "");
}

// Minimises the program's window Id as C says; the program has taken it all
// when it returns.
void minimise(xwin::TXWindows &X, unsigned long Id, const TMinimisedCase &C);

// The program started on Desk, its window Id minimised as C says.
void startMinimised(TDesk &Desk, const TMinimisedCase &C, std::unique_ptr<apptest::TProgramChild> &Child,
                    unsigned long &Id)
{
    Child = Desk.start();
    Id = Desk.windows().WaitMapped(Child->pid(), ProgramMs);
    ASSERT_NE(Id, 0UL) << "the window never showed\n" << Child->err().toStdString();
    ASSERT_NO_FATAL_FAILURE(minimise(Desk.windows(), Id, C));
}

void minimise(xwin::TXWindows &X, unsigned long Id, const TMinimisedCase &C)
{
    const TStateCase &s = C.State;
    const auto toState = [&] {
        if (!s.State)
            return;
        X.ChangeStateThroughManager(Id, true, s.State, s.Also);
        ASSERT_TRUE(X.WaitUntil([&] { return X.HasState(Id, s.State); }, WaitMs)) << "not " << s.Name;
    };
    if (!C.WhileMinimised)
        ASSERT_NO_FATAL_FAILURE(toState());
    X.IconifyThroughManager(Id);
    ASSERT_TRUE(X.WaitUntil([&] { return X.Iconic(Id) && !X.Viewable(Id); }, WaitMs)) << "not minimised";
    if (C.WhileMinimised) {
        // The program has taken the minimising first.
        ASSERT_TRUE(X.Ping(Id, ProgramMs)) << "the program never answered";
        ASSERT_NO_FATAL_FAILURE(toState());
        ASSERT_TRUE(X.Iconic(Id));
    }
    ASSERT_TRUE(X.Ping(Id, ProgramMs)) << "the program never answered";
}

// A start never shows no window: one minimised when the program ended (a
// TERM at log-out) comes back shown at its place, maximised or full screen
// where it was so.
TEST(WindowStaysPut, MinimisedAtTheEndComesBackShown)
{
    const TFormPos normal{100, 100, 800, 600, 0};
    const QRect put(normal.Left, normal.Top, normal.Width, normal.Height);
    for (const TMinimisedCase &m : MinimisedCases) {
        const TStateCase &c = m.State;
        SCOPED_TRACE(said(m));
        TDesk desk(true);
        if (desk.display().isEmpty())
            GTEST_SKIP() << "no X server";
        ASSERT_TRUE(desk.ready()) << "no window manager came to manage the display";
        ASSERT_NO_FATAL_FAILURE(desk.keep(normal));
        xwin::TXWindows &x = desk.windows();
        {
            std::unique_ptr<apptest::TProgramChild> child;
            unsigned long id = 0;
            ASSERT_NO_FATAL_FAILURE(startMinimised(desk, m, child, id));
            ::kill(pid_t(child->pid()), SIGTERM);
            ASSERT_TRUE(child->finish(ProgramMs)) << "the program did not end at TERM";
            EXPECT_TRUE(child->endedWell()) << child->err().toStdString();
        }
        const auto child = desk.start();
        const unsigned long id = x.WaitShown(child->pid(), ProgramMs);
        ASSERT_NE(id, 0UL) << "the window never came\n" << child->err().toStdString();
        EXPECT_TRUE(x.Viewable(id) && !x.Iconic(id)) << "the window came back minimised";
        EXPECT_FALSE(x.HasState(id, "_NET_WM_STATE_HIDDEN"));
        if (c.State) {
            EXPECT_TRUE(x.WaitUntil([&] { return x.HasState(id, c.State); }, WaitMs)) << "not " << c.Name;
            x.ChangeStateThroughManager(id, false, c.State, c.Also);
            EXPECT_TRUE(x.WaitUntil([&] { return !x.HasState(id, c.State) && x.Client(id) == put; }, WaitMs))
                << "back from " << c.Name << " at " << said(x.Client(id));
        } else {
            EXPECT_EQ(said(x.Client(id)), said(put));
            EXPECT_FALSE(x.HasState(id, "_NET_WM_STATE_MAXIMIZED_VERT"));
        }
        x.CloseThroughManager(id);
        ASSERT_TRUE(child->finish(ProgramMs)) << "the program did not close";
        EXPECT_TRUE(child->endedWell()) << child->err().toStdString();
        bool found = false;
        EXPECT_EQ(said(kept(desk.docs(), found)), said(normal));
    }
}

// A second start brings the running program's minimised window up as it
// was: maximised or full screen where it was so, which the position kept as
// it then closes says. (Qt takes the flag away and sets it again as it
// brings the window up, so the bounds it returns to are the window
// manager's of that moment.)
TEST(WindowStaysPut, ASecondStartBringsAMinimisedWindowUpAsItWas)
{
    const TFormPos normal{100, 100, 800, 600, 0};
    for (const TMinimisedCase &m : MinimisedCases) {
        SCOPED_TRACE(said(m));
        TDesk desk(true);
        if (desk.display().isEmpty())
            GTEST_SKIP() << "no X server";
        ASSERT_TRUE(desk.ready()) << "no window manager came to manage the display";
        ASSERT_NO_FATAL_FAILURE(desk.keep(normal));
        xwin::TXWindows &x = desk.windows();
        std::unique_ptr<apptest::TProgramChild> child;
        unsigned long id = 0;
        ASSERT_NO_FATAL_FAILURE(startMinimised(desk, m, child, id));
        {
            const auto second = desk.start(false);
            ASSERT_TRUE(second->finish(ProgramMs)) << "the second start did not end";
            EXPECT_TRUE(second->endedWell()) << second->err().toStdString();
        }
        EXPECT_TRUE(x.WaitUntil([&] { return x.Viewable(id) && !x.Iconic(id); }, WaitMs)) << "the window stayed down";
        x.CloseThroughManager(id);
        ASSERT_TRUE(child->finish(ProgramMs)) << "the program did not close";
        EXPECT_TRUE(child->endedWell()) << child->err().toStdString();
        bool found = false;
        const TFormPos now = kept(desk.docs(), found);
        ASSERT_TRUE(found) << "no position kept";
        EXPECT_EQ(now.WindowState, m.State.WindowState) << said(now);
    }
}

// A position file an earlier version wrote for a minimised window: the
// window comes shown at its place, under a window manager and with none, and
// is kept normal as it closes.
TEST(WindowStaysPut, AnEarlierMinimisedStateComesBackNormal)
{
    const TFormPos minimised{100, 100, 800, 600, 1};
    const QRect put(minimised.Left, minimised.Top, minimised.Width, minimised.Height);
    for (const TPlaceCase &c : PlaceCases) {
        SCOPED_TRACE(c.Name);
        TDesk desk(c.Manager);
        if (desk.display().isEmpty())
            GTEST_SKIP() << "no X server";
        ASSERT_TRUE(desk.ready()) << "no window manager came to manage the display";
        ASSERT_NO_FATAL_FAILURE(desk.keep(minimised));
        xwin::TXWindows &x = desk.windows();
        const auto child = desk.start();
        const unsigned long id = x.WaitShown(child->pid(), ProgramMs);
        ASSERT_NE(id, 0UL) << "the window never came\n" << child->err().toStdString();
        EXPECT_TRUE(x.Viewable(id) && !x.Iconic(id)) << "the window came back minimised";
        EXPECT_FALSE(x.HasState(id, "_NET_WM_STATE_HIDDEN"));
        EXPECT_EQ(said(x.Client(id)), said(put));
        ASSERT_NO_FATAL_FAILURE(closeAsAPerson(desk, c.Manager, id));
        ASSERT_TRUE(child->finish(ProgramMs)) << "the program did not close";
        EXPECT_TRUE(child->endedWell()) << child->err().toStdString();
        bool found = false;
        TFormPos normal = minimised;
        normal.WindowState = 0;
        EXPECT_EQ(said(kept(desk.docs(), found)), said(normal));
    }
}

// A report opened and left: the viewer makes the window's native window
// anew (its X window changes). The window is as the user had it, the case's
// state or, where the user took it away after the report, normal; TERM (as
// at log-out) keeps that state and the normal bounds, and the next start
// comes back so.
struct TReportCase {
    const char *Name;
    const TStateCase &State;
    bool Manager;
    bool TakenAway; // the state taken away through the manager after the report
};

const TReportCase ReportCases[] = {
    {"maximised", StateCases[0], true, false},
    {"full screen", StateCases[1], true, false},
    {"maximised, then taken away", StateCases[0], true, true},
    {"normal", NormalState, true, false},
    {"maximised without a window manager", StateCases[0], false, false},
};

// Under the probe, its window Id shown: the module list's first module, a
// person's report drawn, Escape back to the module list. The keys go where
// the window manager gives them (to the window it put up), or, with none,
// to the window under the pointer.
void openAndLeaveAReport(TDesk &Desk, bool Manager, unsigned long Id, probed::TProbedProgram &P,
                         xkeys::TXKeyboard &K)
{
    if (Manager) {
        ASSERT_TRUE(P.said(QStringLiteral("window "))) << P.story();
        ASSERT_TRUE(Desk.windows().WaitUntil([&] { return K.HasFocus(Id); }, WaitMs)) << "the window has no keys";
    } else {
        ASSERT_TRUE(probed::pointAtWindow(P, K)) << P.story();
    }
    ASSERT_TRUE(P.said(QStringLiteral("hidden WaitImage"))) << P.story();
    ASSERT_EQ(probed::openReport(P, K), "") << P.story();
    probed::type(P, K, Qt::Key_Escape);
    ASSERT_TRUE(P.said(QStringLiteral("hidden HtmlViewFrame"))) << P.story();
    probed::type(P, K, Qt::Key_Escape);
    ASSERT_TRUE(P.said(QStringLiteral("hidden BirDBFrame"))) << P.story();
    ASSERT_TRUE(P.said(QStringLiteral("keys SoftListView"))) << P.story();
}

TEST(WindowStaysPut, AReportOpenedAndLeftKeepsTheWindowAsTheUserHadIt)
{
    const TFormPos normal{100, 100, 800, 600, 0};
    const QRect put(normal.Left, normal.Top, normal.Width, normal.Height);
    for (const TReportCase &c : ReportCases) {
        SCOPED_TRACE(c.Name);
        const TStateCase &s = c.State;
        TDesk desk(c.Manager);
        if (desk.display().isEmpty())
            GTEST_SKIP() << "no X server";
        ASSERT_TRUE(desk.ready()) << "no window manager came to manage the display";
        TFormPos chosen = normal;
        chosen.WindowState = s.WindowState;
        ASSERT_NO_FATAL_FAILURE(desk.keep(chosen));
        xwin::TXWindows &x = desk.windows();
        xkeys::TXKeyboard keyboard(desk.display());
        ASSERT_TRUE(keyboard.IsOpen()) << "no XTest on the server";
        {
            const auto p = desk.probed();
            p->child().start();
            const qint64 pid = p->child().pid();
            const unsigned long first = x.WaitMapped(pid, ProgramMs);
            ASSERT_NE(first, 0UL) << "the window never showed\n" << p->story();
            if (s.State) {
                ASSERT_TRUE(x.WaitUntil([&] { return x.HasState(first, s.State); }, WaitMs)) << "not " << s.Name;
            }
            ASSERT_NO_FATAL_FAILURE(openAndLeaveAReport(desk, c.Manager, first, *p, keyboard));
            const unsigned long id = x.WaitMapped(pid, ProgramMs);
            ASSERT_NE(id, 0UL) << "no window after the report\n" << p->story();
            if (c.TakenAway) {
                x.ChangeStateThroughManager(id, false, s.State, s.Also);
                EXPECT_TRUE(x.WaitUntil([&] { return !x.HasState(id, s.State) && x.Client(id) == put; }, WaitMs))
                    << "back from " << s.Name << " at " << said(x.Client(id));
            }
            ASSERT_TRUE(x.Ping(id, ProgramMs)) << "the program never answered";
            ::kill(pid_t(pid), SIGTERM);
            ASSERT_TRUE(p->ended(ProgramMs)) << "the program did not end at TERM";
            EXPECT_TRUE(p->child().endedWell()) << p->story();
        }
        const TFormPos left = c.TakenAway ? normal : chosen;
        bool found = false;
        EXPECT_EQ(said(kept(desk.docs(), found)), said(left));
        const auto child = desk.start();
        const unsigned long id = x.WaitMapped(child->pid(), ProgramMs);
        ASSERT_NE(id, 0UL) << "the window never came\n" << child->err().toStdString();
        if (left.WindowState) {
            EXPECT_TRUE(x.WaitUntil([&] { return x.HasState(id, s.State); }, WaitMs)) << "not " << s.Name;
            if (c.Manager) {
                x.ChangeStateThroughManager(id, false, s.State, s.Also);
                EXPECT_TRUE(x.WaitUntil([&] { return !x.HasState(id, s.State) && x.Client(id) == put; }, WaitMs))
                    << "back from " << s.Name << " at " << said(x.Client(id));
            }
        } else {
            EXPECT_TRUE(x.WaitUntil([&] { return x.Client(id) == put; }, WaitMs)) << said(x.Client(id));
            EXPECT_FALSE(x.HasState(id, "_NET_WM_STATE_MAXIMIZED_VERT"));
        }
        ASSERT_NO_FATAL_FAILURE(closeAsAPerson(desk, c.Manager, id));
        ASSERT_TRUE(child->finish(ProgramMs)) << "the program did not close";
        EXPECT_TRUE(child->endedWell()) << child->err().toStdString();
    }
}

} // namespace windowstaysput
