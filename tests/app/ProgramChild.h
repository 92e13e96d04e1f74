#pragma once
// The real program run as a child process on a program folder of a test: the
// executable is copied into the folder (the program takes its folders from
// where it lies; a copy, so that a test that gives the folder to another user
// never changes the owner of the build's own) and the build's read-only folders that the test did not
// make are linked beside it. Runs on the offscreen platform with a home of the
// test's own, optionally as the user nobody (root writes anything).
#include "app/AppStart.h"
#include "core/VadDB.h"
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include "foundation/FileTrust.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "foundation/VadFormat.h"
#include "common/TestUtil.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLockFile>
#include <QtCore/QMap>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace apptest {

inline bool runningAsRoot() { return ::geteuid() == 0; }

// A copy of the executable and links to the missing read-only folders, into
// Dir. Never a hard link: a chown of Dir would change the build's program.
inline void linkProgramInto(const QString &Dir)
{
    const QString bin = QCoreApplication::applicationDirPath();
    const QString exe = Dir + QStringLiteral("/velmora");
    ASSERT_TRUE(QFile::copy(bin + QStringLiteral("/velmora"), exe)) << "no program beside the tests";
    for (const char *sub : {"data", "ephe", "prog", "style", "lang", "image"}) {
        const QString name = QLatin1String(sub);
        if (!QFileInfo::exists(Dir + u'/' + name) && QFileInfo::exists(bin + u'/' + name)) {
            ASSERT_TRUE(QFile::link(bin + u'/' + name, Dir + u'/' + name));
        }
    }
}

// An installed program in Prefix: a copy of the executable in <Prefix>/bin,
// the read-only folders linked into <Prefix>/share/velmora, the folder such a
// start takes as its own. A TProgramChild starts it from <Prefix>/bin.
inline void linkInstalledProgramInto(const QString &Prefix)
{
    const QString bin = QCoreApplication::applicationDirPath();
    const QString share = Prefix + QStringLiteral("/share/velmora");
    ASSERT_TRUE(QDir().mkpath(Prefix + QStringLiteral("/bin")) && QDir().mkpath(share));
    ASSERT_TRUE(QFile::copy(bin + QStringLiteral("/velmora"), Prefix + QStringLiteral("/bin/velmora"))) << "no program beside the tests";
    for (const char *sub : {"data", "ephe", "prog", "style", "lang", "image"}) {
        const QString name = QLatin1String(sub);
        if (QFileInfo::exists(bin + u'/' + name)) {
            ASSERT_TRUE(QFile::link(bin + u'/' + name, share + u'/' + name));
        }
    }
}

// A child program: its environment, and as whom it runs.
class TProgramChild {
public:
    // Home: the child's home folder. ExitAfterPaint: 0 it runs on; 1 it quits once
    // its module list is painted; 2 it quits after the start's first-run
    // sequence, its notices said on stderr.
    TProgramChild(const QString &ProgramDir, const QString &Home, int ExitAfterPaint, bool AsNobody = false)
        : exe_(ProgramDir + QStringLiteral("/velmora")), asNobody_(AsNobody)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        env.insert(QStringLiteral("HOME"), Home);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Home + QStringLiteral("/run"));
        for (const char *xdg : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            env.remove(QLatin1String(xdg));
        if (ExitAfterPaint)
            env.insert(QStringLiteral("VELMORA_EXIT_AFTER_PAINT"), QString::number(ExitAfterPaint));
        else
            env.remove(QStringLiteral("VELMORA_EXIT_AFTER_PAINT"));
        process_.setProcessEnvironment(env);
        QDir().mkpath(Home + QStringLiteral("/run"));
        ::chmod(QFile::encodeName(Home + QStringLiteral("/run")).constData(), 0700);
        if (AsNobody)
            ownByNobody(Home);
    }
    ~TProgramChild()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(30000);
        }
    }

    // Before start: one variable of the child's environment.
    void setEnv(const QString &Name, const QString &Value)
    {
        QProcessEnvironment env = process_.processEnvironment();
        env.insert(Name, Value);
        process_.setProcessEnvironment(env);
    }

    // Before start: Name no longer in the child's environment.
    void unsetEnv(const QString &Name)
    {
        QProcessEnvironment env = process_.processEnvironment();
        env.remove(Name);
        process_.setProcessEnvironment(env);
    }

    // Before start: flock answers in the child as a network disk's does (Mode
    // "readonly": an exclusive one on a file open only for reading fails;
    // "nolock": every one fails; empty: the system's own), and, with Note,
    // each call is noted there as a line "path<TAB>error".
    void setNetworkFlock(const QString &Mode, const QString &Note = QString())
    {
        setEnv(QStringLiteral("LD_PRELOAD"), QStringLiteral(VELMORA_NETWORK_FLOCK_LIB));
        setEnv(QStringLiteral("VELMORA_TEST_FLOCK"), Mode);
        setEnv(QStringLiteral("VELMORA_TEST_FLOCK_NOTE"), Note);
    }

    // Before start: the child's standard output and error go to the ends of
    // these files, not to this process (out() and err() stay empty); what it
    // starts and leaves running (a restart of itself) writes there too.
    void setOutputFiles(const QString &Out, const QString &Err)
    {
        process_.setStandardOutputFile(Out, QIODevice::Append);
        process_.setStandardErrorFile(Err, QIODevice::Append);
        toFiles_ = true;
    }

    // Before start: a command the program is started through (Prefix, then the
    // program and its arguments).
    void setWrapper(const QStringList &Prefix) { wrapper_ = Prefix; }

    void start(const QStringList &Args = {})
    {
        if (!wrapper_.isEmpty())
            process_.start(wrapper_.first(), wrapper_.mid(1) + QStringList{exe_} + Args);
        else if (asNobody_)
            process_.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=nobody"),
                                                                  QStringLiteral("--regid=nogroup"),
                                                                  QStringLiteral("--clear-groups"), exe_} + Args);
        else
            process_.start(exe_, Args);
        ASSERT_TRUE(process_.waitForStarted(30000)) << process_.errorString().toStdString();
    }
    // Waits for the end, the event loop running meanwhile (the test's own
    // window may be asked to come up). False when it did not end in time.
    bool finish(int Ms = 120000)
    {
        const bool ended = QTest::qWaitFor([this] { return process_.state() == QProcess::NotRunning; }, Ms);
        if (!toFiles_) {
            out_ += process_.readAllStandardOutput();
            err_ += process_.readAllStandardError();
        }
        return ended;
    }
    // Runs to its end with Args.
    void run(const QStringList &Args = {})
    {
        start(Args);
        ASSERT_TRUE(finish()) << "the program did not end";
    }
    void kill()
    {
        ::kill(pid_t(process_.processId()), SIGKILL);
        process_.waitForFinished(30000);
    }
    qint64 pid() const { return process_.processId(); }
    bool running() const { return process_.state() != QProcess::NotRunning; }
    bool endedWell() const { return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0; }
    QString out() const { return QString::fromUtf8(out_); }
    QString err() const { return QString::fromUtf8(err_); }
    // The persons the painted window counted; -1 when it never painted.
    int paintedPersons() const
    {
        const int at = out_.indexOf("painted, ");
        if (at < 0)
            return -1;
        const QByteArray line = out_.mid(at, out_.indexOf('\n', at) - at);
        return line.split(',').value(2).trimmed().split(' ').value(0).toInt();
    }

    // After a start with ExitAfterPaint 2: the digest of the records it showed
    // (BirRowsDigest) and the rows its word base counted; empty and -1 when not said.
    QString shownRecords() const { return saidAfter("records ").section(u',', 0, 0); }
    int shownWords() const
    {
        const QString s = saidAfter("records ");
        return s.isEmpty() ? -1 : s.section(u',', 1, 1).trimmed().section(u' ', 0, 0).toInt();
    }

    // Files and folders under Dir made over to nobody.
    static void ownByNobody(const QString &Dir)
    {
        QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("nobody:nogroup"), Dir});
    }

    // The folder Dir itself made over to the user nobody, what it holds as
    // it is: a program folder so given is that user's, and the folders beside
    // the program serve that user alone.
    static void giveToNobody(const QString &Dir)
    {
        QProcess::execute(QStringLiteral("chown"), {QStringLiteral("nobody:nogroup"), Dir});
    }

private:
    QString saidAfter(const char *Head) const
    {
        const QByteArray head = QByteArray("velmora: ") + Head;
        const int at = out_.indexOf(head);
        if (at < 0)
            return QString();
        return QString::fromUtf8(out_.mid(at + head.size(), out_.indexOf('\n', at) - at - head.size()));
    }
    QString exe_;
    bool asNobody_;
    QStringList wrapper_;
    bool toFiles_ = false;
    QProcess process_;
    QByteArray out_, err_;
};

// Whether this machine lets root mount in a namespace of its own.
inline bool canMountPrivately()
{
    return QProcess::execute(QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("--"), QStringLiteral("mount"),
                                                         QStringLiteral("--bind"), QStringLiteral("/"), QStringLiteral("/mnt")}) == 0;
}

// What a child of root's sees in a mount namespace of its own.
enum TPrivateMount {
    RootsHomeOnly = 0,
    PrivateTmp = 1,   // /tmp a memory disk of the child's own
    ReadOnlyRoot = 2, // the file system's root read-only
};
// A wrapper (TProgramChild::setWrapper) that runs the program as root in a
// mount namespace of its own, where Home, a folder of the test's, stands at
// root's home of the password database (RootsHome), so that nothing lands in
// the machine's; Base, the test's folder, stays at its path and writable
// whatever else the child sees, and so does the build's folder (the program,
// its data and the probe, under /tmp in a clone built there); then Then
// (strace, say) before the program.
inline QStringList inPrivateMounts(const QString &Base, const QString &Home, const QString &RootsHome, int Mounts,
                                   const QStringList &Then = {})
{
    const QString build = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
    QString script = QStringLiteral("set -e; base=$0 home=$1 roots=$2 build=$3; shift 3; ");
    if (Mounts & PrivateTmp)
        script += QStringLiteral("mount -t tmpfs keep /mnt; mkdir /mnt/base /mnt/build; "
                                 "mount --bind \"$base\" /mnt/base; mount --bind \"$build\" /mnt/build; "
                                 "mount -t tmpfs -o mode=1777 private-tmp /tmp; "
                                 "mkdir -p \"$base\" \"$build\"; mount --bind /mnt/base \"$base\"; "
                                 "mount --bind /mnt/build \"$build\"; umount /mnt/base /mnt/build /mnt; ");
    script += QStringLiteral("mount --bind \"$base\" \"$base\"; mount --bind \"$home\" \"$roots\"; ");
    if (Mounts & ReadOnlyRoot)
        script += QStringLiteral("mount -o remount,bind,ro /; ");
    script += QStringLiteral("exec \"$@\"");
    return QStringList{QStringLiteral("unshare"), QStringLiteral("-m"), QStringLiteral("--"), QStringLiteral("sh"),
                       QStringLiteral("-c"), script, Base, Home, RootsHome, build} +
           Then;
}

// A program folder for children that run as another user: the program linked
// into a folder of its own, the program's folders and texts set up in this
// process (to read what the child says), that folder and the child's home
// open to other users.
struct TChildFolders {
    TChildFolders()
    {
        QDir().mkpath(program);
        linkProgramInto(program);
        AppInit(program);
        for (const QString &d : {base.path(), home.path()})
            QFile::setPermissions(d, QFile::permissions(d) | QFileDevice::ReadOther | QFileDevice::ExeOther);
    }
    QTemporaryDir base, home;
    const QString program = base.path() + QStringLiteral("/velmora");
    const QString docs = program + QStringLiteral("/Documents/");
};

// The owner of what stands at Path (a link not followed); -1 when nothing does.
inline long ownerOf(const QString &Path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(Path).constData(), &st) == 0 ? long(st.st_uid) : -1;
}

// What under Dir (itself too) belongs to Uid, links not followed.
inline QStringList ownedBy(const QString &Dir, uid_t Uid)
{
    QStringList found;
    if (ownerOf(Dir) == long(Uid))
        found << Dir;
    QDirIterator it(Dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (ownerOf(path) == long(Uid))
            found << path;
    }
    return found;
}

// Once the started Child's window has first shown (its version file in Docs
// written by the user Uid), a TERM closes it as the user does. False when it
// never came up or did not end.
inline bool closeOnceUp(TProgramChild &Child, const QString &Docs, uid_t Uid)
{
    const QString version = Docs + QStringLiteral("ver.txt");
    if (!QTest::qWaitFor([&] { return Child.finish(50) || ownerOf(version) == long(Uid); }, 120000) || !Child.running())
        return false;
    ::kill(pid_t(Child.pid()), SIGTERM);
    return Child.finish(60000);
}

// The process that holds the lock file File (QLockFile's lines); 0 when none says.
inline qint64 lockHolder(const QString &File)
{
    qint64 pid = 0;
    QString host, app;
    return QLockFile(File).getLockInfo(&pid, &host, &app) ? pid : 0;
}

// The program folder Dir as nobody's own, its Documents, tmp and Backup too:
// only the owner of the program folder keeps the user's files beside it.
inline void giveProgramToNobody(const QString &Dir)
{
    QFile::setPermissions(Dir, QFile::permissions(Dir) | QFileDevice::ReadOther | QFileDevice::ExeOther);
    TProgramChild::giveToNobody(Dir);
    for (const char *sub : {"Documents", "tmp", "Backup"})
        TProgramChild::ownByNobody(Dir + u'/' + QLatin1String(sub));
}

// A temporary folder in Base that the child can write.
inline QString childTemp(const QString &Base)
{
    const QString temp = Base + QStringLiteral("/temp");
    EXPECT_TRUE(QDir().mkpath(temp));
    if (runningAsRoot())
        TProgramChild::ownByNobody(temp);
    return temp;
}

// What a folder holds, and what changed in it (TestUtil.h).
using testutil::folderState;
using testutil::folderChanges;

// A text of the program in the language LangID.
inline QString textIn(int LangID, const char *Key, std::initializer_list<TFormatArg> Args)
{
    const int before = VadLang->LangID();
    VadLang->SetLangID(LangID);
    const QString text = VadFormat(Translate(QLatin1String(Key)), Args);
    VadLang->SetLangID(before);
    return text;
}

// The data folder of a child whose home is Home, ending with "/": where a
// user keeps the folders that those beside the program do not serve.
inline QString dataFolderOf(const QString &Home)
{
    return QDir::cleanPath(Home) + QStringLiteral("/.local/share/Velmora/");
}

// The start's words for a folder passed over because another user's file,
// owned by Uid, stands at a name the program takes as the user's: File.
inline QString foreignFileSaid(int LangID, const QString &File, uid_t Uid)
{
    return textIn(LangID, "FolderWhyForeignFile", {QDir::toNativeSeparators(File), UserName(Uid)});
}

// The persons named Name in the records Db shows; -1 when they cannot be read.
inline int personsNamed(TVadDB &Db, const QString &Name)
{
    QSqlQuery q(Db.VadBirDB->Database());
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE tName='%1'").arg(Name)) || !q.next())
        return -1;
    return q.value(0).toInt();
}

// Keeps the first Count persons of the program's records (as AppInit set
// them) and drops the rest; the rows' digest (BirRowsDigest), empty where the
// records did not take it.
inline QString keepFirstPersons(int Count)
{
    TVadDB db;
    db.OpenDB();
    QSqlQuery q(db.VadBirDB->Database());
    if (!q.exec(QStringLiteral("DELETE FROM Bir WHERE iKey NOT IN (SELECT iKey FROM Bir ORDER BY iKey LIMIT %1)").arg(Count))) {
        ADD_FAILURE() << q.lastError().text().toStdString();
        return QString();
    }
    return QString::fromLatin1(BirRowsDigest(db.VadBirDB->Database()));
}

} // namespace apptest
