#pragma once
// A child of this test program that runs one of its tests as another user:
// as nobody, held by the preloaded renames (tests/app/WriteFailures.c) at the
// step its environment names while the test plays another user's move, then
// let go.
#include "common/TestUtil.h"
#include "common/Wait.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QMap>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>

#include <pwd.h>

namespace testutil {

// Starts the test Filter of this program as the user User (setpriv, with
// that user's own group alone): this environment less the test reports'
// variables, HOME, TMPDIR and XDG_RUNTIME_DIR at Home, then Env.
inline bool startTestAs(QProcess &Child, const char *User, const QString &Filter, const QString &Home,
                        const QMap<QString, QString> &Env)
{
    const passwd *pw = ::getpwnam(User);
    if (!pw)
        return false;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *v : {"GTEST_OUTPUT", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "XML_OUTPUT_FILE"})
        env.remove(QString::fromLatin1(v));
    for (const char *v : {"HOME", "TMPDIR", "XDG_RUNTIME_DIR"})
        env.insert(QString::fromLatin1(v), Home);
    for (auto it = Env.cbegin(); it != Env.cend(); ++it)
        env.insert(it.key(), it.value());
    Child.setProcessEnvironment(env);
    Child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Child.start(QStringLiteral("setpriv"),
                {QStringLiteral("--reuid=") + QLatin1String(User), QStringLiteral("--regid=") + QString::number(pw->pw_gid),
                 QStringLiteral("--clear-groups"), QCoreApplication::applicationFilePath(),
                 QStringLiteral("--gtest_filter=") + Filter});
    return Child.waitForStarted(WaitMs);
}

// startTestAs as nobody, its hold going by Said (VELMORA_TEST_STOP=hold:Said)
// unless Env says otherwise.
inline bool startHeldAsNobody(QProcess &Child, const QString &Filter, const QString &Home, const QString &Said,
                              const QMap<QString, QString> &Env)
{
    QMap<QString, QString> env{{QStringLiteral("VELMORA_TEST_STOP"), QStringLiteral("hold:") + Said}};
    env.insert(Env);
    return startTestAs(Child, "nobody", Filter, Home, env);
}

// Until the child is held at its step; false when it ended first.
inline bool waitHeld(QProcess &Child, const QString &Said)
{
    const QString held = Said + QStringLiteral(".held");
    waitFor([&] { return QFileInfo::exists(held) || Child.state() == QProcess::NotRunning; }, 4 * WaitMs);
    return QFileInfo::exists(held);
}

// Lets the held child go on; false when it did not end in time.
inline bool releaseHeld(QProcess &Child, const QString &Said)
{
    writeFile(Said + QStringLiteral(".go"), "go");
    return Child.waitForFinished(4 * WaitMs);
}

} // namespace testutil
