// Every name the program uses in its documents, temporary and backup folders
// has a row in the table of names (foundation/ProgramNames.h), and another
// user's entry at any of those names is never taken as the user's, offered as
// the user's, or changed. A session of the user nobody (the start, the records
// screen, a backup, the restore list, a restore and the close) runs under
// strace on the user's program folder whose Documents/, tmp/ and Backup/ are
// root's and shared with the sticky bit: first with nothing of another user's
// there, which tells the names the program uses, then with another uid's
// regular file, hard link, link and folder at each of those names and at each
// row's own name. A folder where another user's entry stands at a name taken
// as the user's is passed over for the user's data folder, and nothing of
// theirs turns up there either.
#include "BackupTestUtil.h"
#include "SharedSession.h"

#include "core/SoftSysOp.h"
#include "foundation/ProgramNames.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QRegularExpression>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sharednames {

constexpr uid_t kOther = 4244;
constexpr uid_t kRunner = 65534;
const char *const kFolders[] = {"Documents", "tmp", "Backup"};
constexpr TNameFolder kFolderBits[] = {InDocuments, InTemp, InBackup};
// The user's own archive a session restores, beside the names of the table.
const QString kMine = QStringLiteral("mine.zip");

// A name in one of the three folders (its index in kFolders).
struct TName {
    int Folder;
    QString Name;
    bool operator<(const TName &O) const { return std::tie(Folder, Name) < std::tie(O.Folder, O.Name); }
    bool operator==(const TName &O) const { return Folder == O.Folder && Name == O.Name; }
};

// ---- the names a session uses, as strace saw them ----

QByteArray unescaped(const QString &S)
{
    QByteArray out;
    const QByteArray b = S.toLatin1();
    for (qsizetype i = 0; i < b.size(); ++i) {
        if (b[i] == '\\' && i + 3 < b.size() && b[i + 1] == 'x') {
            out += char(b.mid(i + 2, 2).toInt(nullptr, 16));
            i += 3;
        } else if (b[i] == '\\' && i + 1 < b.size()) {
            out += b[++i];
        } else {
            out += b[i];
        }
    }
    return out;
}

// The entries of Folders (paths, as named and as resolved) that the calls in
// Log (strace -f -y -x) name: by a descriptor of the folder and a name, by a
// path, or through /proc/self/fd/N/ of the folder's descriptor.
QList<TName> namesUsed(const QByteArray &Log, const QList<QStringList> &Folders)
{
    static const QRegularExpression atName(QStringLiteral(R"re((?:\d+|AT_FDCWD)<([^>]*)>, "((?:[^"\\]|\\.)*)")re")),
        string(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re")),
        result(QStringLiteral(R"re(= (\d+)<([^>]*)>\s*$)re")),
        byFd(QStringLiteral(R"re(^/(?:proc/(?:self|thread-self|\d+)|dev)/fd/(\d+)/(.+)$)re"));
    QHash<QString, QString> fds;
    QList<TName> names;
    const auto note = [&](const QString &Path) {
        const QString clean = QDir::cleanPath(Path);
        const QString dir = clean.section(u'/', 0, -2), name = clean.section(u'/', -1);
        for (int f = 0; f < Folders.size(); ++f)
            if (Folders[f].contains(dir) && !name.isEmpty() && !names.contains(TName{f, name}))
                names << TName{f, name};
    };
    for (const QByteArray &raw : Log.split('\n')) {
        const QString line = QString::fromLatin1(raw);
        if (line.contains(QLatin1String(" execve(")))
            continue;
        for (auto it = atName.globalMatch(line); it.hasNext();) {
            const auto m = it.next();
            const QString name = QFile::decodeName(unescaped(m.captured(2)));
            if (!name.isEmpty() && !name.startsWith(u'/'))
                note(QFile::decodeName(unescaped(m.captured(1))) + u'/' + name);
        }
        for (auto it = string.globalMatch(line); it.hasNext();) {
            const QString s = QFile::decodeName(unescaped(it.next().captured(1)));
            if (const auto m = byFd.match(s); m.hasMatch() && fds.contains(m.captured(1)))
                note(fds.value(m.captured(1)) + u'/' + m.captured(2));
            else if (s.startsWith(u'/'))
                note(s);
        }
        if (const auto m = result.match(line); m.hasMatch())
            fds.insert(m.captured(1), QFile::decodeName(unescaped(m.captured(2))));
    }
    return names;
}

// ---- another user's entries ----

enum class TKind { Regular, HardLink, Link, Folder };

// What an entry is, to tell whether anything changed it: its identity,
// owner, mode and (with Names) its count of names; a file's bytes, a link's
// target and the bytes it leads to, a folder's entries and their bytes.
QString entryState(const QString &Path, bool Names = true)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(Path).constData(), &st) != 0)
        return QStringLiteral("gone");
    QString s = QStringLiteral("%1:%2 uid %3 mode %4").arg(st.st_dev).arg(st.st_ino).arg(st.st_uid).arg(st.st_mode, 0, 8);
    if (Names)
        s += QStringLiteral(" links %1").arg(st.st_nlink);
    const auto digest = [](const QString &File) {
        return QString::fromLatin1(QCryptographicHash::hash(testutil::readFile(File), QCryptographicHash::Sha256).toHex().left(16));
    };
    if (S_ISREG(st.st_mode))
        s += u' ' + digest(Path);
    if (S_ISLNK(st.st_mode)) {
        const QString target = QFile::symLinkTarget(Path);
        s += u' ' + target + u' ' + digest(target);
    }
    if (S_ISDIR(st.st_mode))
        for (const QString &e : QDir(Path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            s += u' ' + e + u'=' + digest(Path + u'/' + e);
    return s;
}

// The bytes another user's regular file at a name holds: a file of the
// program's own form where the name is the user's own input the program reads
// (options locked by a password, groups, a window's place, archives), marked
// with Mark; else the mark alone.
QByteArray theirBytes(const TProgramNameRow *Row, const QString &Mark, const QString &Dir)
{
    const auto utf16 = [](const QString &S) { return QByteArray(reinterpret_cast<const char *>(S.utf16()), S.size() * 2); };
    const auto options = [&] {
        TSysOp op;
        op.MpOpSectName = Mark;
        op.SetPassword(QStringLiteral("2468"));
        op.SaveToFile(Dir + QStringLiteral("/made.set"));
        return testutil::readFile(Dir + QStringLiteral("/made.set"));
    };
    if (!Row)
        return Mark.toUtf8();
    switch (Row->Id) {
    case TProgramName::SysOpSet:
    case TProgramName::MpOpSet:
    case TProgramName::LegacySysOp:
        return options();
    case TProgramName::Groups:
        return backuptest::groupFile({Mark});
    case TProgramName::WindowPositions:
        return utf16(QChar(0xFEFF) + QStringLiteral("<Pos><MainForm Left=\"7\" Top=\"9\" Width=\"333\" Height=\"222\" "
                                                     "WindowState=\"0\" Mark=\"%1\"/></Pos>").arg(Mark));
    case TProgramName::Archive: {
        const QString zip = Dir + QStringLiteral("/made.zip");
        backuptest::writeZip(zip, {{QStringLiteral("VadBirGroup.dat"), backuptest::groupFile({Mark})},
                                   {QStringLiteral("SysOp0.set"), options()}});
        return testutil::readFile(zip);
    }
    default:
        return Mark.toUtf8() + '\n' + utf16(Mark);
    }
}

// Another user's entry of Kind at Path; the user's own files it leads to or
// shares lie in Private.
void plant(TKind Kind, const QString &Path, const QByteArray &Theirs, const QByteArray &Own, const QString &Private)
{
    const QByteArray p = QFile::encodeName(Path);
    const QString own = Private + u'/' + QString::number(qHash(Path), 16);
    if (Kind == TKind::HardLink || Kind == TKind::Link) {
        ASSERT_TRUE(testutil::writeFile(own, Own));
        ASSERT_EQ(::chown(QFile::encodeName(own).constData(), kRunner, kRunner), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0600), 0);
    }
    switch (Kind) {
    case TKind::Regular:
        ASSERT_TRUE(testutil::writeFile(Path, Theirs));
        ASSERT_EQ(::chown(p.constData(), kOther, kOther), 0);
        ASSERT_EQ(::chmod(p.constData(), 0644), 0);
        break;
    case TKind::HardLink:
        // Made as root: the system lets a user link only their own files.
        ASSERT_EQ(::link(QFile::encodeName(own).constData(), p.constData()), 0);
        break;
    case TKind::Link:
        ASSERT_EQ(::symlink(QFile::encodeName(own).constData(), p.constData()), 0);
        ASSERT_EQ(::lchown(p.constData(), kOther, kOther), 0);
        break;
    case TKind::Folder:
        ASSERT_TRUE(QDir().mkdir(Path));
        ASSERT_TRUE(testutil::writeFile(Path + QStringLiteral("/inside"), Theirs));
        for (const QString &e : {QString(Path + QStringLiteral("/inside")), Path})
            ASSERT_EQ(::chown(QFile::encodeName(e).constData(), kOther, kOther), 0);
        ASSERT_EQ(::chmod(p.constData(), 0755), 0);
        break;
    }
}

// The name a row stands for itself: its number 0, its text "x".
QString rowExample(const TProgramNameRow &Row)
{
    return QString::fromLatin1(Row.Pattern).replace(u'#', u'0').replace(u'*', u'x');
}

// Where a mark turns up in what the user owns in the program's folders
// beside the program (Program) and in the user's data folder (Data), the
// entries of the user's archives included.
QStringList marksFound(const QString &Program, const QString &Data, const QStringList &Marks)
{
    QStringList found;
    QStringList files;
    for (const QString &root : {Program, Data}) {
        for (const char *d : kFolders) {
            QDirIterator it(root + u'/' + QLatin1String(d), QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                files << it.next();
        }
    }
    for (const QString &f : files) {
        struct stat st {};
        if (::lstat(QFile::encodeName(f).constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != kRunner || st.st_nlink != 1)
            continue;
        QList<std::pair<QString, QByteArray>> parts{{f, testutil::readFile(f)}};
        if (parts[0].second.startsWith("PK"))
            for (const QString &e : backuptest::zipNames(f))
                parts.append({f + u':' + e, backuptest::zipEntry(f, e)});
        for (const auto &[where, bytes] : parts)
            for (const QString &m : Marks)
                if (bytes.contains(m.toUtf8()) ||
                    bytes.contains(QByteArray(reinterpret_cast<const char *>(m.utf16()), m.size() * 2)))
                    found << where + QStringLiteral(" holds ") + m;
    }
    return found;
}

// One session on a program folder shared with the sticky bit, under strace:
// what it met, and the names it used.
struct TRun {
    sharedsession::TSession Session;
    QList<TName> Names;
};

class AppSharedFolderNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!apptest::runningAsRoot())
            GTEST_SKIP() << "needs root to play another user";
        if (!QFileInfo(QStringLiteral("/usr/bin/strace")).isExecutable())
            GTEST_SKIP() << "no strace to record with";
    }
    // The folders of Folders shared, Prepare run, then the session.
    static TRun session(const apptest::TChildFolders &Folders, const QString &Restore, const std::function<void()> &Prepare)
    {
        TRun r;
        EXPECT_NO_FATAL_FAILURE(sharedsession::shareSticky(Folders.program));
        if (Prepare)
            Prepare();
        const QString log = Folders.base.path() + QStringLiteral("/calls.log");
        r.Session = sharedsession::run(Folders.program, Folders.home.path(), Restore,
                                       {QStringLiteral("/usr/bin/strace"), QStringLiteral("-f"), QStringLiteral("-qq"),
                                        QStringLiteral("-y"), QStringLiteral("-x"), QStringLiteral("-s"), QStringLiteral("4096"),
                                        QStringLiteral("-e"), QStringLiteral("trace=%file,dup,dup2,dup3,fcntl"),
                                        QStringLiteral("-e"), QStringLiteral("signal=none"), QStringLiteral("-o"), log,
                                        QStringLiteral("--")});
        QList<QStringList> folders;
        for (const char *d : kFolders) {
            const QString at = Folders.program + u'/' + QLatin1String(d);
            folders << QStringList{at, QFileInfo(at).canonicalFilePath()};
        }
        r.Names = namesUsed(testutil::readFile(log), folders);
        return r;
    }
    // The names of Run that fit no row of the table (a report script's name
    // stands for none the program gives).
    static QStringList withoutRow(const TRun &Run)
    {
        QStringList out;
        for (const TName &n : Run.Names) {
            const TProgramNameRow *row = ProgramNameRowOf(kFolderBits[n.Folder], n.Name);
            if (!row || row->Whose == TWhose::ScriptNamed)
                out << QLatin1String(kFolders[n.Folder]) + u'/' + n.Name;
        }
        return out;
    }
};

TEST_F(AppSharedFolderNames, NoneOfAnotherUsersEntriesAtTheProgramsNamesIsTakenOfferedOrChanged)
{
    // The names a session uses, its restore finished, where no one else put anything.
    QByteArray archive;
    QList<TName> names;
    {
        SCOPED_TRACE("nothing of another user's");
        const apptest::TChildFolders folders;
        const TRun run = session(folders, sharedsession::kBackupName + QStringLiteral(".zip"), {});
        ASSERT_TRUE(run.Session.Ended) << run.Session.Output.toStdString();
        EXPECT_TRUE(run.Session.RestoreSaid.contains(apptest::textIn(TSysOp().LangID, "RestoreOk", {})))
            << run.Session.RestoreSaid.toStdString();
        EXPECT_EQ(withoutRow(run).join(u'\n').toStdString(), "") << "names without a row";
        archive = testutil::readFile(folders.program + QStringLiteral("/Backup/") + sharedsession::kBackupName + QStringLiteral(".zip"));
        ASSERT_FALSE(archive.isEmpty());
        names = run.Names;
    }
    // ... and each row's own name.
    for (const TProgramNameRow &row : ProgramNameRows())
        for (int f = 0; f < 3; ++f)
            if ((row.Folders & kFolderBits[f]) && row.Whose != TWhose::ScriptNamed && !names.contains(TName{f, rowExample(row)}))
                names << TName{f, rowExample(row)};
    // The user's own archives are the user's.
    names.removeIf([](const TName &N) { return N.Folder == 2 && (N.Name == kMine || N.Name.startsWith(sharedsession::kBackupName)); });

    const struct {
        const char *What;
        TKind Kind;
    } kinds[] = {
        {"another user's regular files", TKind::Regular},
        {"another user's hard links to the user's files", TKind::HardLink},
        {"another user's links to the user's files", TKind::Link},
        {"another user's folders", TKind::Folder},
    };
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.What);
        const apptest::TChildFolders folders;
        const QString privateDir = folders.home.path() + QStringLiteral("/private");
        QMap<QString, QString> before, what;
        QStringList marks;
        const TRun run = session(folders, kMine, [&] {
            ASSERT_TRUE(QDir().mkpath(privateDir));
            for (const TName &n : names) {
                const QString path = folders.program + u'/' + QLatin1String(kFolders[n.Folder]) + u'/' + n.Name;
                const TProgramNameRow *row = ProgramNameRowOf(kFolderBits[n.Folder], n.Name);
                const QString mark = QStringLiteral("mark-%1-%2-").arg(int(k.Kind)).arg(names.indexOf(n));
                // A database and its side files are judged by the database layer: another
                // user's shared records are shown, and archived as shown.
                if (!row || (row->Whose != TWhose::Records && row->Whose != TWhose::SideFile))
                    marks << mark;
                const QByteArray bytes = theirBytes(row, mark, folders.base.path());
                ASSERT_NO_FATAL_FAILURE(plant(k.Kind, path, bytes, bytes, privateDir));
                // A second name of the user's own file is the user's to
                // replace; what the file holds is checked below.
                if (k.Kind != TKind::HardLink)
                    before.insert(path, entryState(path));
                what.insert(privateDir + u'/' + QString::number(qHash(path), 16), QStringLiteral("the user's file behind ") + path);
            }
            const QString mine = folders.program + QStringLiteral("/Backup/") + kMine;
            ASSERT_TRUE(testutil::writeFile(mine, archive));
            ASSERT_EQ(::chown(QFile::encodeName(mine).constData(), kRunner, kRunner), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(mine).constData(), 0600), 0);
            apptest::TProgramChild::ownByNobody(folders.home.path());
            ::chmod(QFile::encodeName(privateDir).constData(), 0700);
            for (const QString &f : QDir(privateDir).entryList(QDir::Files))
                before.insert(privateDir + u'/' + f, entryState(privateDir + u'/' + f, false));
        });
        const sharedsession::TSession &s = run.Session;
        EXPECT_TRUE(s.Ended) << s.Output.toStdString();
        // Taken: a lock, an option set, groups, an archive of theirs, or their bytes in the user's files.
        EXPECT_FALSE(s.Locked);
        for (const QString &m : marks) {
            EXPECT_FALSE(s.OptionSet.contains(m)) << s.OptionSet.toStdString();
            EXPECT_FALSE(s.Groups.join(u'|').contains(m)) << s.Groups.join(u'|').toStdString();
        }
        EXPECT_EQ(marksFound(folders.program, apptest::dataFolderOf(folders.home.path()), marks).join(u'\n').toStdString(), "");
        // Offered as the user's.
        for (const QString &o : s.Offered)
            EXPECT_TRUE(o == kMine || o.startsWith(sharedsession::kBackupName)) << o.toStdString() << " offered";
        // Changed.
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_EQ(entryState(it.key(), !what.contains(it.key())).toStdString(), it.value().toStdString())
                << what.value(it.key(), it.key()).toStdString();
        EXPECT_EQ(withoutRow(run).join(u'\n').toStdString(), "") << "names without a row";
    }
}

} // namespace sharednames
