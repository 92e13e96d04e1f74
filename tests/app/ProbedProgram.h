#pragma once
// The real program on an X server of the test's own, with the probe
// preloaded (ViewerProbe.cpp), whose lines say what its screen shows; keys
// typed on that server's keyboard as a user types them. Nothing about the
// browser's sandbox in its environment.
#include "ProgramChild.h"
#include "common/XKeyboard.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRect>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace probed {

// How long the program may take for a step: the browser engine's first start
// on a loaded machine included.
constexpr int kStepMs = 120000;

// Whether the process Pid is there and not ended (a zombie has ended).
inline bool alive(qint64 Pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(Pid));
    if (Pid <= 0 || !f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray stat = f.readAll();
    const qsizetype state = stat.lastIndexOf(')') + 2;
    return state > 1 && state < stat.size() && stat[state] != 'Z';
}

// What the file at Path holds; empty where nothing is there.
inline QByteArray fileText(const QString &Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class TProbedProgram {
public:
    TProbedProgram(const QString &ProgramDir, const QString &Home, const QString &Display, bool AsNobody)
        : child_(ProgramDir, Home, 0, AsNobody)
    {
        for (const char *v : {"QTWEBENGINE_DISABLE_SANDBOX", "QTWEBENGINE_CHROMIUM_FLAGS"})
            child_.unsetEnv(QLatin1String(v));
        child_.setEnv(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        child_.setEnv(QStringLiteral("DISPLAY"), Display);
        child_.setEnv(QStringLiteral("LD_PRELOAD"), QStringLiteral(VELMORA_VIEWER_PROBE_LIB));
        // In files: a restart of the program says its lines there too.
        child_.setOutputFiles(out(), err());
    }
    apptest::TProgramChild &child() { return child_; }

    // From here on the program is the process Pid (the program as its
    // restart started it), which says its lines in the same files.
    void follow(qint64 Pid)
    {
        followed_ = Pid;
        ended_ = false;
    }
    // Whether the program (as last followed) runs.
    bool running() { return !read(0); }

    // From here on: the lines a wait looks at come after this point.
    void mark() { from_ = fileText(out()).size(); }
    // Whether the program said a probe line starting with one of Heads since
    // the mark, waiting for it while the program runs; Rest: what follows
    // the head.
    bool said(const QStringList &Heads, QString *Rest = nullptr, QString *Head = nullptr)
    {
        bool found = false;
        return QTest::qWaitFor(
                   [&] {
                       const bool ended = read(20);
                       const QByteArray out = fileText(this->out()).mid(from_);
                       // A line still being written is not read yet.
                       const qsizetype end = out.lastIndexOf('\n');
                       const QStringList lines =
                           end < 0 ? QStringList() : QString::fromUtf8(out.left(end)).split(u'\n');
                       for (const QString &line : lines)
                           for (const QString &h : Heads)
                               if (line.startsWith(QStringLiteral("probe: ") + h)) {
                                   found = true;
                                   if (Rest)
                                       *Rest = line.mid(7 + h.size());
                                   if (Head)
                                       *Head = h;
                                   return true;
                               }
                       return ended;
                   },
                   kStepMs) &&
               found;
    }
    bool said(const QString &Head, QString *Rest = nullptr) { return said(QStringList{Head}, Rest); }
    // The widget the program's keys go to as it last said.
    QString keys() const { return last(QStringLiteral("keys ")); }
    // What the program last said after Head.
    QString last(const QString &Head) const
    {
        const QString head = QStringLiteral("\nprobe: ") + Head;
        const QString out = u'\n' + QString::fromUtf8(fileText(this->out()));
        const qsizetype at = out.lastIndexOf(head);
        return at < 0 ? QString() : out.mid(at + head.size()).section(u'\n', 0, 0);
    }
    // Whether the program has ended, waiting for it up to Ms.
    bool ended(int Ms) { return read(Ms); }
    // What it wrote on its standard error.
    QString errors() const { return QString::fromUtf8(fileText(err())); }
    // What went wrong, for a failure's message.
    std::string story() const { return QString::fromUtf8(fileText(out()) + fileText(err())).toStdString(); }

private:
    QString out() const { return files_.filePath(QStringLiteral("out")); }
    QString err() const { return files_.filePath(QStringLiteral("err")); }
    // True once the program has ended, waiting for that up to Ms.
    bool read(int Ms)
    {
        if (ended_)
            return true;
        if (followed_)
            ended_ = QTest::qWaitFor([this] { return !alive(followed_); }, Ms);
        else
            ended_ = child_.finish(Ms);
        return ended_;
    }
    QTemporaryDir files_;
    apptest::TProgramChild child_;
    qint64 followed_ = 0;
    qsizetype from_ = 0;
    bool ended_ = false;
};

// A key typed once the program has shown it is ready for it.
inline void type(TProbedProgram &P, xkeys::TXKeyboard &K, Qt::Key Key)
{
    P.mark();
    K.Tap(Key);
}

// The program's window under the pointer: with no window manager the X
// server gives the keys to the window under it. False when it never showed.
inline bool pointAtWindow(TProbedProgram &P, xkeys::TXKeyboard &K)
{
    QString at;
    if (!P.said(QStringLiteral("window "), &at))
        return false;
    const QStringList r = at.split(u' ');
    if (r.size() != 4)
        return false;
    const QRect w(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt());
    K.FocusFollowsPointer();
    K.PointerTo(w.center());
    return K.FocusFollowsPointerNow();
}

// ≡ by Alt, then 關於 (two lines down): the About page, drawn. Empty when so,
// else what went wrong.
inline std::string openAbout(TProbedProgram &P, xkeys::TXKeyboard &K)
{
    type(P, K, Qt::Key_Alt);
    if (!P.said(QStringLiteral("keys MenuListView")))
        return "Alt opens no menu that has the keys";
    P.mark();
    K.Tap(Qt::Key_Down);
    K.Tap(Qt::Key_Down);
    K.Tap(Qt::Key_Return);
    QString page;
    if (!P.said(QStringLiteral("page ok "), &page) || !page.contains(QLatin1String("/about.htm")))
        return "the About page did not load";
    if (!P.said(QStringLiteral("painted")))
        return "the About page was not drawn";
    return std::string();
}

// Tab, at most Max times, until the widget Name has the keys. Empty when
// so, else what went wrong.
inline std::string tabTo(TProbedProgram &P, xkeys::TXKeyboard &K, const QString &Name, int Max)
{
    for (int n = 0; n < Max && P.keys() != Name; ++n) {
        type(P, K, Qt::Key_Tab);
        if (!P.said(QStringLiteral("keys ")))
            return "Tab moves the keys nowhere";
    }
    return P.keys() == Name ? std::string() : "Tab never reaches " + Name.toStdString();
}

// On the page the viewer shows: Tab to PDF, Enter brings up the save
// dialog (its name field has the keys), Escape leaves it, the keys are back
// on PDF, and Tab goes on from there (the Escape's release went to the
// dialog, gone with its press: until another key, a next Escape as soon
// counts as held). Qt keeps the dialog's state in its own settings as it
// goes. Empty when so, else what went wrong.
inline std::string leavePdfDialog(TProbedProgram &P, xkeys::TXKeyboard &K)
{
    if (const std::string tabbed = tabTo(P, K, QStringLiteral("PDFButton"), 12); !tabbed.empty())
        return tabbed;
    type(P, K, Qt::Key_Return);
    if (!P.said(QStringLiteral("keys fileNameEdit")))
        return "Enter on PDF brings up no save dialog";
    type(P, K, Qt::Key_Escape);
    if (!P.said(QStringLiteral("keys PDFButton")))
        return "Escape does not leave the save dialog";
    type(P, K, Qt::Key_Tab);
    if (!P.said(QStringLiteral("keys ")))
        return "Tab after the dialog moves nothing";
    return std::string();
}

// The records screen by Enter on the module list, a person by Tab to the list
// and Enter: the person's report, drawn.
inline std::string openReport(TProbedProgram &P, xkeys::TXKeyboard &K)
{
    type(P, K, Qt::Key_Return);
    if (!P.said(QStringLiteral("shown BirDBFrame")))
        return "Enter on the module list opens no records screen";
    // Round the screen's controls until the list has the keys.
    // The list of persons is the screen's one list widget.
    if (const std::string tabbed = tabTo(P, K, QStringLiteral("QListWidget"), 30); !tabbed.empty())
        return tabbed;
    type(P, K, Qt::Key_Return);
    QString page;
    if (!P.said(QStringLiteral("page ok "), &page) || page.contains(QLatin1String("/about.htm")))
        return "the person's report did not load";
    if (!P.said(QStringLiteral("painted")))
        return "the report was not drawn";
    return std::string();
}

// Escape until the main window closes: each screen it has open goes first,
// then the main window's first Escape shows its toast and the second closes
// it (again, when the toast went before the second came).
inline bool escapeToClose(TProbedProgram &P, xkeys::TXKeyboard &K)
{
    for (int n = 0; n < 10 && P.running(); ++n) {
        type(P, K, Qt::Key_Escape);
        QString head;
        if (!P.said({QStringLiteral("hidden "), QStringLiteral("shown ToastMainLayout")}, nullptr, &head))
            break;
        if (head != QLatin1String("shown ToastMainLayout"))
            continue;
        type(P, K, Qt::Key_Escape);
        P.said(QStringLiteral("hidden ToastMainLayout"));
    }
    return P.ended(kStepMs);
}

// A program folder of its own in Base, which the user who starts it owns.
inline QString programIn(const QString &Base)
{
    const QString program = Base + QStringLiteral("/velmora");
    EXPECT_TRUE(QDir().mkpath(program));
    apptest::linkProgramInto(program);
    return program;
}

// The arguments of the process Pid.
inline QByteArray commandLine(qint64 Pid)
{
    return fileText(QStringLiteral("/proc/%1/cmdline").arg(Pid)).replace('\0', ' ');
}

// The environment the process Pid was started with, one "NAME=VALUE" each.
inline QList<QByteArray> startEnvironment(qint64 Pid)
{
    return fileText(QStringLiteral("/proc/%1/environ").arg(Pid)).split('\0');
}

// The seccomp mode the process Pid runs in (2: a filter, as the browser's
// sandbox sets one); -1 when unknown.
inline int seccompMode(qint64 Pid)
{
    for (const QByteArray &line : fileText(QStringLiteral("/proc/%1/status").arg(Pid)).split('\n'))
        if (line.startsWith("Seccomp:"))
            return line.mid(8).trimmed().toInt();
    return -1;
}

} // namespace probed
