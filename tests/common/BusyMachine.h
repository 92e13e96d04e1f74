#pragma once
// A machine as busy as a user's is while a build, a browser or a screenshot
// tool runs: more spinning processes than there are cores, and another X
// client flooding the X server with requests. Up once every one says it is
// busy; ended (killed) with the object.
#include "common/Wait.h"

#include <QtCore/QProcess>
#include <QtCore/QThread>

#include <memory>
#include <vector>

namespace testutil {

class TBusyMachine {
public:
    // Home: the children's home and temporary folder (they write nothing).
    explicit TBusyMachine(const QString &Home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), Home);
        env.insert(QStringLiteral("TMPDIR"), Home);
        const int spinners = QThread::idealThreadCount() + 4;
        for (int i = 0; i <= spinners; ++i) {
            auto p = std::make_unique<QProcess>();
            p->setProcessEnvironment(env);
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(QStringLiteral(VELMORA_BUSY_PROCESS), {i == 0 ? QStringLiteral("x") : QStringLiteral("cpu")});
            FChildren.push_back(std::move(p));
        }
    }
    ~TBusyMachine()
    {
        for (auto &p : FChildren)
            p->kill();
        for (auto &p : FChildren)
            p->waitForFinished(WaitMs);
    }
    // Until every child is busy; false when one could not start.
    bool Up()
    {
        for (auto &p : FChildren)
            if (!waitFor([&p] { return p->canReadLine() || p->state() == QProcess::NotRunning; }) ||
                p->readLine().trimmed() != "busy")
                return false;
        return true;
    }

private:
    std::vector<std::unique_ptr<QProcess>> FChildren;
};

} // namespace testutil
