// A first start whose documents folder holds no records (or no word base)
// but another user's file at the name of its journal, log or log index,
// which the user may not remove (as in a folder with the sticky bit: the
// removal and the rename are refused here, WriteFailures.c): no database is
// made beside it, and the start names that file and its owner, never the
// database that is not there.
#include "KeyWalk.h"
#include "ProgramChild.h"

#include "app/MainForm.h"
#include "core/Soft.h"
#include "core/VadDB.h"
#include "foundation/HeldFolder.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(AppSideFileWithoutRecords, AnotherUsersSideFileThatStaysIsNamedNotTheMissingDatabase)
{
    const passwd *other = ::getpwnam("nobody");
    if (!apptest::runningAsRoot() || !other)
        GTEST_SKIP() << "needs root to put a file of another user";
    struct TCase {
        const char *Db;
        const char *Suffix;
    };
    for (const TCase &c : {TCase{"VadBir.sqlite", "-journal"}, TCase{"VadBir.sqlite", "-wal"},
                           TCase{"VadBir.sqlite", "-shm"}, TCase{"VadWord.sqlite", "-journal"}}) {
        SCOPED_TRACE(std::string(c.Db) + c.Suffix);
        apptest::TProgramFolder dir;
        apptest::TNetworkGuard guard;
        const bool records = qstrcmp(c.Db, "VadBir.sqlite") == 0;
        const QString db = DocFolder().Shown(QLatin1String(c.Db)).Words();
        const QString side = db + QLatin1String(c.Suffix);
        const QByteArray sideName = QByteArray(c.Db) + c.Suffix;
        ASSERT_FALSE(QFileInfo::exists(db));
        ASSERT_TRUE(testutil::writeFile(side, QByteArray(512, 'j')));
        ASSERT_EQ(::chown(QFile::encodeName(side).constData(), other->pw_uid, other->pw_gid), 0);
        qputenv("VELMORA_TEST_REFUSE_UNLINK", sideName);
        qputenv("VELMORA_TEST_REFUSE", sideName + "/" + sideName + ".unusable");
        qputenv("VELMORA_TEST_REFUSE_ERRNO", QByteArray::number(EPERM));
        auto f = std::make_unique<TMainForm>();
        qunsetenv("VELMORA_TEST_REFUSE_UNLINK");
        qunsetenv("VELMORA_TEST_REFUSE");
        qunsetenv("VELMORA_TEST_REFUSE_ERRNO");

        TVadDB &vdb = *DidIriz1->VadDB;
        const TSQLDB *conn = records ? vdb.VadBirDB.get() : vdb.VadWordDB.get();
        EXPECT_FALSE(conn && conn->Connected()) << "a database made beside another user's side file";
        EXPECT_FALSE(QFileInfo::exists(db)) << "a database made beside another user's side file";
        const QString said = VadFormat(Translate(QStringLiteral("DBSideFileOrphan")),
                                       {QDir::toNativeSeparators(side), QString::fromLocal8Bit(other->pw_name)});
        const QString notes = DidIriz1->StartNotesText();
        EXPECT_TRUE(notes.contains(said)) << notes.toStdString() << "\nexpected: " << said.toStdString();
        // The database is never named as if it stood there.
        EXPECT_EQ(notes.count(QDir::toNativeSeparators(db)), notes.count(QDir::toNativeSeparators(side)))
            << notes.toStdString();
        if (records)
            EXPECT_EQ(vdb.OpenError(), said) << "a save would say otherwise";
        else
            EXPECT_TRUE(vdb.VadBirDB && vdb.VadBirDB->Connected()) << "the records stay open";
        f.reset();
        DidIriz1 = nullptr;
        EXPECT_EQ(testutil::readFile(side), QByteArray(512, 'j'));
    }
}
