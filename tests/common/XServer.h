#pragma once
// An X server of the test's own (Xvfb), open to every local user: a child
// program shows its windows there, as root or as another user.
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <csignal>

namespace testutil {

class TXServer {
public:
    TXServer()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            return;
        server_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                               QStringLiteral("0"), QStringLiteral("1280x800x24"),
                                               QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!server_.waitForStarted(10000))
            return;
        QByteArray number;
        while (!number.endsWith('\n') && server_.waitForReadyRead(10000))
            number += server_.readAllStandardOutput();
        if (!number.trimmed().isEmpty())
            display_ = u':' + QString::fromLatin1(number.trimmed());
    }
    ~TXServer()
    {
        server_.terminate();
        if (!server_.waitForFinished(10000))
            server_.kill();
    }
    // ":n", or empty when no server could be started.
    QString display() const { return display_; }
    // A display that answers no client (On false) holds a program's close.
    void answer(bool On)
    {
        if (server_.state() == QProcess::Running)
            ::kill(pid_t(server_.processId()), On ? SIGCONT : SIGSTOP);
    }

private:
    QProcess server_;
    QString display_;
};

} // namespace testutil
