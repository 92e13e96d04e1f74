#pragma once
// A test whose code may wait for ever (a read that opens a pipe) runs again
// in a child of this test program, under the suite's wait: a hang fails the
// test instead of holding the suite. The child is told by its environment.
#include "common/WaitMs.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QString>
#include <gtest/gtest.h>

namespace testutil {

// Whether this process is the child that childPasses started for Env.
inline bool inDeadlineChild(const char *Env)
{
    return qEnvironmentVariableIsSet(Env);
}

// Runs the current test in a child (Env set) and waits for it within Ms;
// empty when it passed, else what went wrong. A child still running then is
// killed: the code it runs hangs.
inline std::string childFails(const char *Env, int Ms = 4 * WaitMs)
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *v : {"GTEST_OUTPUT", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "XML_OUTPUT_FILE"})
        env.remove(QString::fromLatin1(v));
    env.insert(QString::fromLatin1(Env), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()))});
    if (!child.waitForStarted(WaitMs))
        return "the child did not start";
    if (!child.waitForFinished(Ms)) {
        child.kill();
        child.waitForFinished(WaitMs);
        return "the child hung";
    }
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return "the child failed (exit " + std::to_string(child.exitCode()) + ")";
    return {};
}

} // namespace testutil
