#pragma once
// Another program on the X display, as common/OtherProgramWindow.cpp makes it.
#include "common/Wait.h"

#include <QtCore/QProcess>
#include <QtGui/QGuiApplication>

namespace testutil {

// The other program: it holds the X server's input focus once started, and
// tells whether it still does.
class TOtherProgram {
public:
    bool Start()
    {
        FProcess.setProgram(QStringLiteral(VELMORA_OTHER_PROGRAM_WINDOW));
        FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FProcess.start();
        return FProcess.waitForStarted() && line() == "ready";
    }
    // "mine" while the keyboard is still its own, else "other".
    QByteArray HasKeyboard()
    {
        // What this program asked of the server has reached it first.
        QGuiApplication::sync();
        FProcess.write("?\n");
        return line();
    }
    ~TOtherProgram()
    {
        FProcess.closeWriteChannel();
        if (!FProcess.waitForFinished(testutil::WaitMs))
            FProcess.kill();
    }

private:
    QByteArray line()
    {
        if (!testutil::waitFor([this] { return FProcess.canReadLine() || FProcess.state() == QProcess::NotRunning; }))
            return "no answer";
        return FProcess.readLine().trimmed();
    }
    QProcess FProcess;
};

} // namespace testutil
