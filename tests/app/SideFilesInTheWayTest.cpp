// The records' and the word base's side files in a documents folder all may
// write, with the sticky bit (1777): what another user puts at their names
// there cannot be moved away by the runner, and is said at the start.
#include "app/ProgramChild.h"
#include "common/TestUtil.h"
#include "core/SoftSysOp.h"
#include "core/VadDB.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtSql/QSqlQuery>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

// Another user's link (to a file of that user's) or pipe at the journal of
// the runner's records or word base. The start neither waits on it nor says
// SQLite's words: it names the file that stands in the way and what the user
// can do, in the interface's language; that database stays closed, the other
// opens as ever, and the link, the pipe and what the link leads to stay as
// they were.
TEST(AppSideFilesInTheWay, AnotherUsersSideFileInAStickyFolderIsNamedAtTheStart)
{
    if (!apptest::runningAsRoot())
        GTEST_SKIP() << "needs root to play the other user";
    struct TCase {
        const char *Name;
        const char *Db; // the database whose journal it stands at
        bool Pipe;      // else a link
    };
    for (const TCase &c : {TCase{"a link at the records' journal", "VadBir.sqlite", false},
                           TCase{"a pipe at the records' journal", "VadBir.sqlite", true},
                           TCase{"a link at the word base's journal", "VadWord.sqlite", false}}) {
        SCOPED_TRACE(c.Name);
        const apptest::TChildFolders folders;
        const QString &docs = folders.docs;
        const QString whole = apptest::keepFirstPersons(3);
        ASSERT_FALSE(whole.isEmpty());
        ASSERT_TRUE(QFileInfo::exists(docs + QStringLiteral("VadWord.sqlite")));
        // The runner (nobody) owns the program and its files; the documents
        // folder is everyone's, and another user's file lies beside it.
        apptest::TProgramChild::ownByNobody(folders.program);
        ASSERT_EQ(::chown(QFile::encodeName(docs).constData(), 0, 0), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(docs).constData(), 01777), 0);
        const QString theirs = folders.base.path() + QStringLiteral("/theirs");
        ASSERT_TRUE(testutil::writeFile(theirs, QByteArray(4096, 't')));
        const QString side = docs + QLatin1String(c.Db) + QStringLiteral("-journal");
        const QByteArray s = QFile::encodeName(side);
        if (c.Pipe)
            ASSERT_EQ(::mkfifo(s.constData(), 0666), 0);
        else
            ASSERT_EQ(::symlink(QFile::encodeName(theirs).constData(), s.constData()), 0);
        struct stat planted {};
        ASSERT_EQ(::lstat(s.constData(), &planted), 0);
        const int lang = TSysOp().LangID;

        apptest::TProgramChild start(folders.program, folders.home.path(), 2, true);
        start.start();
        ASSERT_TRUE(start.finish(60000)) << "the start hangs";
        EXPECT_TRUE(start.endedWell()) << start.err().toStdString();
        const std::string said = start.err().toStdString() + start.out().toStdString();
        const bool records = QLatin1String(c.Db) == QLatin1String("VadBir.sqlite");
        const QString note = apptest::textIn(lang, records ? "DBSideFileInTheWay" : "WordSideFileInTheWay",
                                             {QDir::toNativeSeparators(side)});
        // What it keeps closed is named as the user knows it.
        EXPECT_TRUE(note.contains(apptest::textIn(lang, records ? "BackupItem0" : "WordDBCopyError", {}).left(2)))
            << note.toStdString();
        EXPECT_EQ(start.err().count(note), 1) << said << "\nexpected: " << note.toStdString();
        EXPECT_FALSE(start.err().contains(QStringLiteral("unable to open"))) << said;
        if (QLatin1String(c.Db) == QLatin1String("VadBir.sqlite")) {
            EXPECT_TRUE(start.shownRecords().isEmpty()) << said;
            EXPECT_GT(start.shownWords(), 0) << said;
        } else {
            EXPECT_EQ(start.shownRecords(), whole) << said;
            EXPECT_EQ(start.shownWords(), 0) << said;
        }
        struct stat now {};
        ASSERT_EQ(::lstat(s.constData(), &now), 0);
        EXPECT_EQ(now.st_ino, planted.st_ino);
        EXPECT_EQ(testutil::readFile(theirs), QByteArray(4096, 't'));
    }
}
