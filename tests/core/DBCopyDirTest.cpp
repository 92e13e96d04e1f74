// The private folder of a copy lives as long as its program: a start removes
// this user's folders that this program provably made (its mark inside) and
// whose program is gone, never a held one nor another user's nor one without
// the mark, also where the disk keeps no flock; a temporary folder that names
// nothing gives the system's, never the root.
#include "core/DBCopyDir.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QSysInfo>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// "make" for a child that makes a copy folder and ends outright, as a killed
// program does; "sweep:<file>" for one that holds a copy folder of its own,
// sweeps, and writes the names then in the temporary folder to the file, its
// own first.
constexpr char kChildEnv[] = "VELMORA_DBCOPY_CHILD";

// TMPDIR for the life of the object.
class TTempDirEnv {
public:
    explicit TTempDirEnv(const QByteArray &Value) : FWas(qgetenv("TMPDIR")), FHad(qEnvironmentVariableIsSet("TMPDIR"))
    {
        qputenv("TMPDIR", Value);
    }
    ~TTempDirEnv()
    {
        if (FHad)
            qputenv("TMPDIR", FWas);
        else
            qunsetenv("TMPDIR");
    }

private:
    QByteArray FWas;
    bool FHad;
};

void putFile(const QString &Path, const QByteArray &Data = "copy")
{
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Data);
}

TEST(CoreDBCopyDirChild, Run)
{
    const QString what = qEnvironmentVariable(kChildEnv);
    if (what.isEmpty())
        GTEST_SKIP() << "runs as the child of the copy folder tests only";
    TDBCopyDir held;
    if (!held.IsOpen())
        std::_Exit(3);
    putFile(held.Shown().Words() + QStringLiteral("VadBir.sqlite"));
    if (what == QLatin1String("make"))
        std::_Exit(0);
    DropGoneDBCopyDirs();
    const QString temp = DBCopyTempDir();
    QStringList names{QFileInfo(held.Shown().Words().chopped(1)).fileName()};
    names += QDir(temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    putFile(what.section(u':', 1), names.join(u'\n').toUtf8());
}

// A process number no process has.
qint64 deadPid()
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

// The mark of the copy folder Name with these lines.
QByteArray mark(const char *Name, qint64 Pid, const QByteArray &Host, const QByteArray &MachineId, const QByteArray &BootId)
{
    return "velmora work folder\n" + QByteArray::number(Pid) + "\ntest_core\n" + Host + '\n' + MachineId + '\n' + BootId +
           "\nfor " + Name + '\n';
}

// A start's sweep of the temporary folder, where flock works, where it works
// only on a file open for writing (NFS) and where it fails outright. Folders
// that are the program's by their mark go when their program is gone: a
// killed program's, one of a machine's earlier boot; where the flock can be
// had it decides, elsewhere the mark. The rest stays, whatever its name:
// a living program's, folders without the mark or with one that cannot be
// read or is a link, another machine's where flock fails, another user's.
TEST(CoreDBCopyDir, AStartRemovesOnlyFoldersItsProgramMadeWhoseProgramIsGone)
{
    const bool root = ::geteuid() == 0;
    const QByteArray host = QSysInfo::machineHostName().toUtf8(), id = QSysInfo::machineUniqueId(),
                     boot = QSysInfo::bootUniqueId();
    struct TFolder {
        const char *Name;
        QByteArray Mark;   // the mark's lines; empty: none
        bool MarkIsLink;   // a link to such a mark stands at the mark's name
        bool OtherUsers;   // made over to nobody
        bool GoneWithFlock; // removed where flock can be had
        bool GoneWithout;  // removed where it fails
    };
    const QList<TFolder> folders{
        {"velmora-records-nomark", {}, false, false, false, false},
        {"velmora-records-garble", "velmora work folder\nnot a holder\n", false, false, false, false},
        {"velmora-records-notour", "another program's\n1\nx\n" + host + '\n', false, false, false, false},
        {"velmora-records-elsewh", mark("velmora-records-elsewh", deadPid(), "elsewhere", "0123456789abcdef0123456789abcdef", "x"), false, false, true, false},
        {"velmora-records-reboot", mark("velmora-records-reboot", qint64(::getpid()), host, id, "an-earlier-boot"), false, false, true, true},
        {"velmora-records-deadpd", mark("velmora-records-deadpd", deadPid(), host, id, boot), false, false, true, true},
        {"velmora-records-livepd", mark("velmora-records-livepd", qint64(::getpid()), host, id, boot), false, false, false, false},
        {"velmora-records-linked", mark("velmora-records-linked", deadPid(), host, id, boot), true, false, false, false},
        {"velmora-backup-others", mark("velmora-backup-others", deadPid(), host, id, boot), false, true, false, false},
    };
    for (const char *flock : {"", "readonly", "nolock"}) {
        SCOPED_TRACE(*flock ? flock : "the system's flock");
        QTemporaryDir temp;
        ASSERT_TRUE(temp.isValid());
        for (const TFolder &f : folders) {
            if (f.OtherUsers && !root)
                continue;
            const QString dir = temp.path() + u'/' + QLatin1String(f.Name) + u'/';
            ASSERT_TRUE(QDir().mkpath(dir));
            putFile(dir + QStringLiteral("VadBir.sqlite"));
            if (!f.Mark.isEmpty()) {
                putFile(dir + (f.MarkIsLink ? QStringLiteral("mark") : QStringLiteral(".velmora-work")), f.Mark);
                if (f.MarkIsLink) {
                    ASSERT_TRUE(QFile::link(QStringLiteral("mark"), dir + QStringLiteral(".velmora-work")));
                }
            }
            if (f.OtherUsers) {
                ASSERT_EQ(QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("nobody:"), dir}), 0);
            }
        }
        const auto child = [&](const QString &What) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            for (const char *v : {"GTEST_OUTPUT", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "XML_OUTPUT_FILE"})
                env.remove(QString::fromLatin1(v));
            env.insert(QString::fromLatin1(kChildEnv), What);
            env.insert(QStringLiteral("TMPDIR"), temp.path());
            if (*flock) {
                env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VELMORA_NETWORK_FLOCK_LIB));
                env.insert(QStringLiteral("VELMORA_TEST_FLOCK"), QLatin1String(flock));
            }
            p.setProcessEnvironment(env);
            p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=CoreDBCopyDirChild.Run")});
            EXPECT_TRUE(p.waitForFinished(60000));
            return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        };
        const QStringList copies{QStringLiteral("velmora-*")};
        const QStringList before = QDir(temp.path()).entryList(copies, QDir::Dirs | QDir::NoDotAndDotDot);
        ASSERT_EQ(child(QStringLiteral("make")), 0);
        QStringList killed = QDir(temp.path()).entryList(copies, QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &b : before)
            killed.removeAll(b);
        ASSERT_EQ(killed.size(), 1) << killed.join(u' ').toStdString();

        const QString out = temp.path() + QStringLiteral("/swept.txt");
        ASSERT_EQ(child(QStringLiteral("sweep:") + out), 0);
        QFile said(out);
        ASSERT_TRUE(said.open(QIODevice::ReadOnly));
        const QStringList left = QString::fromUtf8(said.readAll()).split(u'\n');
        ASSERT_FALSE(left.isEmpty());
        EXPECT_TRUE(left.mid(1).contains(left.first())) << "the sweeper's own folder went";
        EXPECT_FALSE(left.contains(killed.first())) << "the killed program's folder stayed";
        for (const TFolder &f : folders) {
            SCOPED_TRACE(f.Name);
            if (f.OtherUsers && !root)
                continue;
            const bool gone = *flock == 'n' ? f.GoneWithout : f.GoneWithFlock;
            EXPECT_EQ(left.contains(QLatin1String(f.Name)), !gone);
            if (!gone) {
                EXPECT_TRUE(QFileInfo::exists(temp.path() + u'/' + QLatin1String(f.Name) + QStringLiteral("/VadBir.sqlite")));
            }
        }
        // The sweeper's own folder went with it.
        EXPECT_FALSE(QFileInfo::exists(temp.path() + u'/' + left.first()));
    }
}

// A held folder lies in the temporary folder, holds its copies and goes with
// its object, all in it.
TEST(CoreDBCopyDir, AFolderGoesWithItsObject)
{
    QTemporaryDir temp;
    TTempDirEnv env(QFile::encodeName(temp.path()));
    auto held = std::make_unique<TDBCopyDir>();
    ASSERT_TRUE(held->IsOpen());
    const QString heldPath = held->Shown().Words();
    EXPECT_TRUE(heldPath.startsWith(temp.path() + QStringLiteral("/velmora-records-"))) << heldPath.toStdString();
    putFile(heldPath + QStringLiteral("VadBir.sqlite"));
    ASSERT_TRUE(QDir().mkpath(heldPath + QStringLiteral("sub/deeper")));
    putFile(heldPath + QStringLiteral("sub/deeper/VadBir.sqlite-journal"));
    DropGoneDBCopyDirs();
    EXPECT_TRUE(QFileInfo::exists(heldPath + QStringLiteral("VadBir.sqlite")));
    held.reset();
    EXPECT_FALSE(QFileInfo::exists(heldPath));
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

TEST(CoreDBCopyDir, ATemporaryFolderThatIsNotThereGivesTheSystemsNeverTheRoot)
{
    QTemporaryDir temp;
    for (const QByteArray &tmp : {QByteArray(QFile::encodeName(temp.path()) + "/none"), QByteArray("/"), QByteArray("")}) {
        SCOPED_TRACE(tmp.constData());
        TTempDirEnv env(tmp);
        EXPECT_EQ(DBCopyTempDir(), QStringLiteral("/tmp"));
        TDBCopyDir d;
        ASSERT_TRUE(d.IsOpen());
        EXPECT_TRUE(d.Shown().Words().startsWith(QStringLiteral("/tmp/velmora-records-"))) << d.Shown().Words().toStdString();
    }
}

} // namespace
