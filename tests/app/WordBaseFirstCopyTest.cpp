// The word base's first copy into a documents folder others may write: a
// link another user puts at its name while the start copies it never makes
// the start change the file the link leads to.
#include "AppTestEnv.h"
#include "common/TestUtil.h"
#include "core/VadDB.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

class AppWordBaseFirstCopy : public apptest::AppEnv {};

// Held (WriteFailures.c) where a change of mode by name would come after the
// copy took the base's name: the link is put there at that moment.
TEST_F(AppWordBaseFirstCopy, ALinkPutAtTheNameWhileTheBaseIsCopiedChangesNothingItLeadsTo)
{
    const QString word = DocPath + QStringLiteral("VadWord.sqlite");
    soft.reset();
    DidIriz1 = nullptr;
    ASSERT_TRUE(QFile::remove(word));
    const QString privateDir = dir.filePath(QStringLiteral("private"));
    ASSERT_TRUE(QDir().mkpath(privateDir));
    ASSERT_EQ(::chmod(QFile::encodeName(privateDir).constData(), 0700), 0);
    const QString target = privateDir + QStringLiteral("/diary.txt");
    testutil::writeFile(target, "the user's own");
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);

    const QString held = dir.filePath(QStringLiteral("copy"));
    qputenv("VELMORA_TEST_STOP_AT", "VadWord.sqlite");
    qputenv("VELMORA_TEST_STOP_ON", "chmod");
    qputenv("VELMORA_TEST_STOP", "hold:" + QFile::encodeName(held));
    std::atomic<bool> done{false};
    std::thread other([&] {
        while (!QFileInfo::exists(held + QStringLiteral(".held")) && !done)
            QThread::msleep(5);
        if (done)
            return;
        ::unlink(QFile::encodeName(word).constData());
        EXPECT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(word).constData()), 0);
        testutil::writeFile(held + QStringLiteral(".go"), "go");
    });
    {
        TVadDB db;
        db.OpenDB();
        done = true;
        other.join();
        qunsetenv("VELMORA_TEST_STOP_AT");
        qunsetenv("VELMORA_TEST_STOP_ON");
        qunsetenv("VELMORA_TEST_STOP");
        EXPECT_TRUE(db.VadWordDB && db.VadWordDB->Connected());
    }
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "the private file's mode was changed";
    EXPECT_EQ(testutil::readFile(target), QByteArray("the user's own"));
}
