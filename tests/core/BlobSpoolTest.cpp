// A photo past the picture bound copied within one table (a person copied
// whose photo lies beside the row) goes through a spool file of the program's
// in the held tmp/. The spool never has a name there (no other user can open,
// replace or read it by a name, and a killed program leaves nothing), and
// nothing is made or opened in what a link at tmp/'s name leads to (another
// user's move after the start).
#include "foundation/ProgramFolderPaths.h"
#include "CoreTestUtil.h"
#include "common/TestUtil.h"
#include "core/BlobChunks.h"
#include "foundation/ConstsFolders.h"
#include "foundation/HeldFolder.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace blobspool {

// The names a folder's entries were given (Events IN_CREATE | IN_MOVED_TO),
// or touched by any of Events, while it was watched; an unnamed file shows
// as "#" and its number.
class TNamesSeen {
public:
    TNamesSeen(const QString &Dir, uint32_t Events)
    {
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        EXPECT_GE(fd_, 0);
        EXPECT_GE(::inotify_add_watch(fd_, QFile::encodeName(Dir).constData(), Events), 0);
    }
    ~TNamesSeen() { ::close(fd_); }
    std::string names()
    {
        QStringList out;
        alignas(inotify_event) char buf[4096];
        for (ssize_t n; (n = ::read(fd_, buf, sizeof buf)) > 0;)
            for (char *p = buf; p < buf + n;) {
                const auto *e = reinterpret_cast<const inotify_event *>(p);
                out << (e->len ? QFile::decodeName(e->name) : QStringLiteral("?"));
                p += sizeof(inotify_event) + e->len;
            }
        return out.join(u' ').toStdString();
    }

private:
    int fd_ = -1;
};

TEST(BlobSpool, ACopyWithinATableLeavesNoNameInTmp)
{
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "tmp/ moved aside after the start, a link at its name" : "tmp/ as it was");
        QTemporaryDir dir;
        const QString oldTemp = TempPath;
        const QString tmp = dir.filePath(QStringLiteral("tmp"));
        const QString held = moved ? dir.filePath(QStringLiteral("tmp.moved")) : tmp;
        const QString mine = dir.filePath(QStringLiteral("mine"));
        ASSERT_TRUE(QDir().mkpath(tmp) && QDir().mkpath(mine) && QDir().mkpath(dir.filePath(QStringLiteral("db"))));
        TempPath = tmp + u'/';
        ASSERT_TRUE(TempFolder().IsOpen()); // the start
        if (moved) {
            ASSERT_EQ(::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(held).constData()), 0);
            ASSERT_TRUE(QFile::link(mine, tmp));
        }
        {
            coretest::TFileDB db(dir.filePath(QStringLiteral("db/photos.sqlite")));
            db.exec(QStringLiteral("CREATE TABLE BirAttach (iKey INTEGER PRIMARY KEY, bAttach BLOB)"));
            const int size = (5 << 20) / 2;
            db.exec(QStringLiteral("INSERT INTO BirAttach VALUES (1, randomblob(%1)), (2, zeroblob(%1))").arg(size));
            TNamesSeen madeInHeld(held, IN_CREATE | IN_MOVED_TO), touchedInMine(mine, IN_ALL_EVENTS);

            QString error;
            ASSERT_TRUE(CopyBlobInChunks(db.db(), QStringLiteral("BirAttach"), 1, db.db(), QStringLiteral("BirAttach"), 2,
                                         QStringLiteral("bAttach"), error))
                << error.toStdString();

            EXPECT_EQ(db.value(QStringLiteral("SELECT (SELECT bAttach FROM BirAttach WHERE iKey=1) = "
                                              "(SELECT bAttach FROM BirAttach WHERE iKey=2)"))
                          .toInt(),
                      1);
            EXPECT_EQ(madeInHeld.names(), "");
            EXPECT_EQ(touchedInMine.names(), "");
        }
        EXPECT_EQ(QDir(held).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList());
        TempPath = oldTemp;
    }
}

} // namespace blobspool
