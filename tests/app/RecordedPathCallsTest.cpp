// What the program asks of the system while a user works, recorded by strace:
// once the documents, temporary and backup folders are held, no call names a
// path in them by the folder's path (or the folder itself), and no call
// changes anything by a last name after a descriptor's path
// (/proc/self/fd/N/<name>): no chmod, chown, truncate, removal, rename, link
// or new name there, no open for writing that follows a link. Reopening a
// descriptor itself (/proc/self/fd/N) is no name and is left alone.
//
// Each operation runs in a child (this executable, the case named in its
// environment) on a program folder of its own, under strace; the child marks
// where the recording starts (after the files the operation needs were laid
// out), where the operation starts, where the close starts and where it
// ends. With VELMORA_RECORDER_STACKS=1 a case that breaks the rules is
// recorded once more, its offending kinds of calls with their stacks
// (strace -k), to tell where the program made them.
#include "BackupTestUtil.h"
#include "ProgramChild.h"
#include "UserActions.h"

#include "app/SingleInstance.h"
#include "foundation/FuncC2C.h"
#include "foundation/ProgramFolderPaths.h"
#include "screens/MpFateFrame.h"
#include "script/canvas/ProgCanvas.h"
#include "script/runner/Prog.h"
#include "ui/FuncOpen.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <unistd.h>

namespace pathcalls {

// ---- the record ----

// One argument of a call as strace writes it: a string (decoded), a
// descriptor with the path strace shows for it (-y), or anything else.
struct TArg {
    enum TKind { String, Fd, Other } Kind = Other;
    QByteArray Text;
};

// One call, its halves joined where strace cut it.
struct TCall {
    QByteArray Pid, Name, Line;
    QList<TArg> Args;
    QByteArrayList Stack; // with strace -k: the innermost frames, "binary(function+offset)"
};

// A string as strace writes it, with -x: C escapes and \xNN.
QByteArray unescape(const QByteArray &S)
{
    QByteArray out;
    for (qsizetype i = 0; i < S.size(); ++i) {
        if (S[i] != '\\' || i + 1 >= S.size()) {
            out += S[i];
            continue;
        }
        const char c = S[++i];
        if (c == 'x' && i + 2 < S.size()) {
            out += char(S.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else if (c >= '0' && c <= '7') {
            qsizetype n = 0;
            while (n < 3 && i + n < S.size() && S[i + n] >= '0' && S[i + n] <= '7')
                ++n;
            out += char(S.mid(i, n).toInt(nullptr, 8));
            i += n - 1;
        } else {
            static const QByteArray from = "ntrvfab", to = "\n\t\r\v\f\a\b";
            const qsizetype k = from.indexOf(c);
            out += k >= 0 ? to[k] : c;
        }
    }
    return out;
}

// The arguments of "name(args) = result": the top-level ones split, strings
// decoded, descriptors with their paths.
QList<TArg> splitArgs(const QByteArray &Text, qsizetype &End)
{
    QList<TArg> args;
    qsizetype i = Text.indexOf('(') + 1, start = i;
    int depth = 0;
    const auto push = [&](qsizetype To) {
        const QByteArray a = Text.mid(start, To - start).trimmed();
        if (a.isEmpty())
            return;
        TArg t;
        static const QRegularExpression fd(QStringLiteral("^(?:-?\\d+|AT_FDCWD)<(.*)>$"));
        if (a.size() >= 2 && a.front() == '"' && a.back() == '"') {
            t.Kind = TArg::String;
            t.Text = unescape(a.mid(1, a.size() - 2));
        } else if (const auto m = fd.match(QString::fromLatin1(a)); m.hasMatch()) {
            t.Kind = TArg::Fd;
            t.Text = unescape(m.captured(1).toLatin1());
        } else {
            t.Text = a;
        }
        args << t;
    };
    for (; i < Text.size(); ++i) {
        const char c = Text[i];
        if (c == '"') {
            for (++i; i < Text.size() && Text[i] != '"'; ++i)
                if (Text[i] == '\\')
                    ++i;
        } else if (c == '<' && i > 0 && (std::isdigit(uchar(Text[i - 1])) || Text[i - 1] == 'D')) {
            // A descriptor's path: up to the '>' that ends the argument.
            while (i < Text.size() && !(Text[i] == '>' && (i + 1 == Text.size() || QByteArrayView(",) ").contains(Text[i + 1]))))
                ++i;
        } else if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            --depth;
        } else if (c == ')') {
            if (depth-- == 0) {
                push(i);
                End = i;
                return args;
            }
        } else if (c == ',' && depth == 0) {
            push(i);
            start = i + 1;
        }
    }
    push(Text.size());
    End = Text.size();
    return args;
}

// The calls of a log strace wrote with -f -y -x.
QList<TCall> readLog(const QByteArray &Log)
{
    QList<TCall> calls;
    QHash<QByteArray, QByteArray> cut; // by pid: the first half of a call
    for (const QByteArray &raw : Log.split('\n')) {
        if (raw.startsWith(" > ")) {
            // A frame of the call before (-k): the binary's own name, the function, no address;
            // the C library's and the tests' shims' left out.
            QByteArray frame = raw.mid(3);
            frame = frame.left(frame.lastIndexOf(" [")).mid(frame.lastIndexOf('/', frame.indexOf('(')) + 1);
            if (frame.startsWith("libc.so") || frame.startsWith("libvelmora_test_"))
                continue;
            if (!calls.isEmpty() && calls.last().Stack.size() < 10)
                calls.last().Stack << frame;
            continue;
        }
        const qsizetype sp = raw.indexOf(' ');
        if (sp <= 0)
            continue;
        const QByteArray pid = raw.left(sp);
        QByteArray text = raw.mid(sp + 1).trimmed();
        if (text.startsWith("+++") || text.startsWith("---"))
            continue;
        if (text.startsWith("<... ")) {
            const qsizetype r = text.indexOf(" resumed>");
            if (r < 0)
                continue;
            text = cut.take(pid) + text.mid(r + 9);
        }
        if (text.endsWith("<unfinished ...>")) {
            cut[pid] = text.chopped(16).trimmed();
            continue;
        }
        const qsizetype paren = text.indexOf('(');
        if (paren <= 0)
            continue;
        TCall c;
        c.Pid = pid;
        c.Name = text.left(paren);
        qsizetype end = 0;
        c.Args = splitArgs(text, end);
        c.Line = text;
        calls << c;
    }
    return calls;
}

// ---- the rules ----

// Path with "." and ".." and doubled slashes taken out, as written.
QByteArray cleanPath(const QByteArray &Path) { return QFile::encodeName(QDir::cleanPath(QFile::decodeName(Path))); }

bool inside(const QByteArray &Path, const QByteArray &Folder) { return Path == Folder || Path.startsWith(QByteArray(Folder + '/')); }

// Calls that change what their name names.
const QList<QByteArray> kChanging{"chmod",   "fchmodat",  "chown",     "lchown",    "fchownat",     "truncate",
                                  "unlink",  "unlinkat",  "rmdir",     "rename",    "renameat",     "renameat2",
                                  "link",    "linkat",    "symlink",   "symlinkat", "mkdir",        "mkdirat",
                                  "mknod",   "mknodat",   "utime",     "utimes",    "utimensat",    "futimesat",
                                  "setxattr", "lsetxattr", "removexattr", "lremovexattr", "creat"};
const QList<QByteArray> kOpens{"open", "openat", "openat2"};

// Where the call stands against the rules: empty when it keeps them, else
// why not. Folders: the held folders' paths; Cwd: the child's working folder.
QString verdict(const TCall &C, const QList<QByteArray> &Folders, const QByteArray &Cwd)
{
    // readlink's last string is what it read, not a name it was given.
    qsizetype last = C.Args.size();
    if (C.Name == "readlink" || C.Name == "readlinkat")
        for (qsizetype i = C.Args.size() - 1; i >= 0; --i)
            if (C.Args[i].Kind == TArg::String) {
                last = i;
                break;
            }
    static const QRegularExpression fdName(QStringLiteral("^/+(?:proc/+(?:self|thread-self|\\d+)|dev)/+fd/+\\d+/+([^/].*)$"));
    static const QRegularExpression writing(QStringLiteral("\\bO_(?:WRONLY|RDWR|CREAT|TRUNC)\\b"));
    static const QRegularExpression nofollow(QStringLiteral("\\bO_NOFOLLOW\\b"));
    for (qsizetype i = 0; i < last; ++i) {
        const TArg &a = C.Args[i];
        if (a.Kind != TArg::String || a.Text.isEmpty())
            continue;
        // Relative to the descriptor before it (never an inotify one), else to the working folder.
        const bool afterFd = i > 0 && C.Args[i - 1].Kind == TArg::Fd && C.Name != "inotify_add_watch";
        const QByteArray from = a.Text.startsWith('/') ? QByteArray("/") : afterFd ? C.Args[i - 1].Text : Cwd;
        const QByteArray path = cleanPath(a.Text.startsWith('/') ? a.Text : from + '/' + a.Text);
        for (const QByteArray &f : Folders)
            if (inside(path, f) && !inside(cleanPath(from), f))
                return QStringLiteral("names %1 by its path").arg(QFile::decodeName(f));
        if (const auto m = fdName.match(QFile::decodeName(a.Text)); m.hasMatch()) {
            const QString line = QString::fromLatin1(C.Line);
            if (kChanging.contains(C.Name) ||
                (kOpens.contains(C.Name) && writing.match(line).hasMatch() && !nofollow.match(line).hasMatch()))
                return QStringLiteral("changes \"%1\" by its name after a descriptor's path").arg(m.captured(1));
        }
    }
    // A program started on a path in a held folder.
    if (C.Name == "execve" || C.Name == "execveat") {
        static const QRegularExpression str(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
        for (auto it = str.globalMatch(QString::fromLatin1(C.Line)); it.hasNext();) {
            const QByteArray s = cleanPath(unescape(it.next().captured(1).toLatin1()));
            for (const QByteArray &f : Folders)
                if (s.startsWith('/') && inside(s, f))
                    return QStringLiteral("hands %1 on by its path").arg(QFile::decodeName(f));
        }
    }
    return QString();
}

// The calls of the log that break the rules, phase by phase as the child
// marked them ("phase:<name>" under Marks), each once, with how often.
QStringList offences(const QList<TCall> &Calls, const QList<QByteArray> &Folders, const QByteArray &Cwd, const QByteArray &Marks)
{
    QStringList keys, out;
    QList<int> times;
    QByteArray phase;
    const QByteArray marker = Marks + "/phase:";
    static const QRegularExpression result(QStringLiteral("\\) += .*$")), address(QStringLiteral("\\b0x[0-9a-f]+\\b"));
    for (const TCall &c : Calls) {
        const auto marked = std::find_if(c.Args.begin(), c.Args.end(),
                                         [&](const TArg &A) { return A.Kind == TArg::String && A.Text.startsWith(marker); });
        if (marked != c.Args.end()) {
            phase = marked->Text.mid(marker.size());
            continue;
        }
        if (phase.isEmpty() || phase == "end")
            continue;
        const QString why = verdict(c, Folders, Cwd);
        if (why.isEmpty())
            continue;
        // The same call on the same names once, whatever it returned and wherever its buffers lay.
        const QString shown = QString::fromUtf8(c.Line).replace(result, QStringLiteral(")")).replace(address, QStringLiteral("0x..."));
        const QString key = QString::fromUtf8(phase) + u'\t' + shown;
        if (const qsizetype at = keys.indexOf(key); at >= 0) {
            ++times[at];
            continue;
        }
        keys << key;
        times << 1;
        out << QStringLiteral("[%1] %2: %3").arg(QString::fromUtf8(phase), why, shown.left(400));
        for (const QByteArray &f : c.Stack)
            out.last() += QStringLiteral("\n      ") + QString::fromUtf8(f);
    }
    for (qsizetype i = 0; i < out.size(); ++i)
        if (times[i] > 1)
            out[i].insert(out[i].indexOf(u'\n') < 0 ? out[i].size() : out[i].indexOf(u'\n'), QStringLiteral(" (%1 times)").arg(times[i]));
    return out;
}

// The rules on calls as strace writes them.
TEST(PathCallRules, ByTheFoldersPathOrChangingThroughADescriptorsName)
{
    const QList<QByteArray> folders{"/t/p/Documents", "/t/p/tmp", "/t/p/Backup"};
    const struct {
        const char *Line;
        const char *Breaks; // the start of the verdict; "" where the call keeps the rules
    } cases[] = {
        // By a folder's path, whatever the call.
        {R"(openat(AT_FDCWD</w>, "/t/p/Documents/VadBir.sqlite", O_RDONLY) = 5</t/p/Documents/VadBir.sqlite>)", "names /t/p/Documents"},
        {R"(newfstatat(AT_FDCWD</w>, "/t/p/tmp", {st_mode=S_IFDIR|0755, ...}, 0) = 0)", "names /t/p/tmp"},
        {R"(access("/t/p//Backup/./x.zip", F_OK) = -1 ENOENT (No such file or directory))", "names /t/p/Backup"},
        {R"(openat(3</t/p>, "Documents/SysOp0.set", O_RDONLY) = 4)", "names /t/p/Documents"},
        {R"(openat(3</t>, "p/Backup", O_RDONLY|O_DIRECTORY) = 4)", "names /t/p/Backup"},
        {R"(stat("../p/tmp/a.htm", 0x7ffc) = 0)", "names /t/p/tmp"},
        {R"(execve("/usr/bin/xdg-open", ["xdg-open", "/t/p/tmp/about.htm"], 0x7ffd /* 3 vars */) = 0)", "hands /t/p/tmp"},
        {R"(inotify_add_watch(7<anon_inode:inotify>, "/t/p/Documents", IN_MODIFY) = 1)", "names /t/p/Documents"},
        // Names in a held folder reached through its descriptor; a folder of a like name.
        {R"(openat(4</t/p/Documents>, "VadBir.sqlite", O_RDWR|O_CREAT|O_NOFOLLOW) = 5)", ""},
        {R"(newfstatat(4</t/p/Documents>, "", {st_mode=S_IFDIR|0755, ...}, AT_EMPTY_PATH) = 0)", ""},
        {R"(openat(AT_FDCWD</w>, "/t/p/Documents2/x", O_RDONLY) = 5)", ""},
        {R"(readlink("/proc/self/fd/4", "/t/p/Documents", 4095) = 14)", ""},
        // Through a descriptor's path: reads, and the descriptor reopened, pass.
        {R"(openat(AT_FDCWD</w>, "/proc/self/fd/4/VadBir.sqlite", O_RDONLY|O_CLOEXEC) = 5)", ""},
        {R"(openat(AT_FDCWD</w>, "/proc/self/fd/12", O_RDWR|O_CLOEXEC) = 5)", ""},
        {R"(linkat(AT_FDCWD</w>, "/proc/self/fd/12", 4</t/p/Documents>, "VadWord.sqlite", AT_SYMLINK_FOLLOW) = 0)", ""},
        {R"(openat(AT_FDCWD</w>, "/proc/self/fd/4/VadBir.sqlite-journal", O_RDWR|O_CREAT|O_EXCL|O_NOFOLLOW|O_CLOEXEC, 0644) = 24)", ""},
        {R"(statx(AT_FDCWD</w>, "/proc/self/fd/11/VadBir.building", AT_STATX_SYNC_AS_STAT|AT_SYMLINK_NOFOLLOW, STATX_ALL, 0x7ffd) = -1 ENOENT (No such file or directory))", ""},
        // ... changes by a name after it do not.
        {R"(chmod("/proc/self/fd/4/VadWord.sqlite", 0644) = 0)", "changes \"VadWord.sqlite\""},
        {R"(unlinkat(AT_FDCWD</w>, "/proc/self/fd/4/VadBirExport.sqlite", 0) = -1 ENOENT (No such file or directory))", "changes \"VadBirExport.sqlite\""},
        {R"(linkat(AT_FDCWD</w>, "/proc/self/fd/12", AT_FDCWD</w>, "/proc/self/fd/4/VadWord.sqlite", AT_SYMLINK_FOLLOW) = 0)", "changes \"VadWord.sqlite\""},
        {R"(renameat2(AT_FDCWD</w>, "/proc/thread-self/fd/9/a", AT_FDCWD</w>, "/proc/thread-self/fd/9/b", RENAME_NOREPLACE) = 0)", "changes \"a\""},
        {R"(truncate("/proc/1234/fd/9/sub/a.htm", 0) = 0)", "changes \"sub/a.htm\""},
        {R"(fchownat(AT_FDCWD</w>, "/dev/fd/9/a.htm", 0, 0, 0) = 0)", "changes \"a.htm\""},
        {R"(openat(AT_FDCWD</w>, "/proc/self/fd/4/SysOp0.set", O_WRONLY|O_CREAT|O_TRUNC|O_CLOEXEC, 0666) = 5)", "changes \"SysOp0.set\""},
        {R"(openat2(AT_FDCWD</w>, "/proc/self/fd/4/a", {flags=O_RDWR|O_CLOEXEC, mode=0, resolve=0}, 24) = 5)", "changes \"a\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Line);
        const QList<TCall> calls = readLog(QByteArray("42 ") + c.Line + '\n');
        ASSERT_EQ(calls.size(), 1);
        const QString v = verdict(calls[0], folders, "/t/w");
        if (*c.Breaks)
            EXPECT_TRUE(v.startsWith(QString::fromUtf8(c.Breaks))) << v.toStdString();
        else
            EXPECT_EQ(v, QString());
    }
    // A call strace cut in two while another thread ran is judged whole.
    const QList<TCall> cut = readLog("42 unlink(\"/proc/self/fd/4/a\" <unfinished ...>\n"
                                     "43 openat(AT_FDCWD</w>, \"/etc/hosts\", O_RDONLY) = 5</etc/hosts>\n"
                                     "42 <... unlink resumed>) = 0\n");
    ASSERT_EQ(cut.size(), 2);
    EXPECT_EQ(cut[1].Name, "unlink");
    EXPECT_TRUE(verdict(cut[1], folders, "/t/w").startsWith(QStringLiteral("changes"))) << cut[1].Line.toStdString();
    // With -k, each call's frames follow it.
    const QList<TCall> framed = readLog("42 chmod(\"/proc/self/fd/4/a\", 0644) = 0\n"
                                        " > /usr/lib/libc.so.6(chmod+0x7) [0xf7d57]\n"
                                        " > /usr/lib/libQt6Core.so.6(QFile::copy(QString const&)+0x493) [0xf1b53]\n");
    ASSERT_EQ(framed.size(), 1);
    EXPECT_EQ(framed[0].Stack, QByteArrayList({"libQt6Core.so.6(QFile::copy(QString const&)+0x493)"}));
}

// ---- the operations, in the child ----

const char *const kCaseEnv = "VELMORA_RECORDED_CASE";
const char *const kMarksEnv = "VELMORA_RECORDED_MARKS";
const QString kExchange = QStringLiteral("VadBirExport.bir");
const QString kArchive = QStringLiteral("earlier.zip");

// What a case's steps share in the child.
struct TChildRun {
    useractions::TSaid Said;
    QString Told;        // what the operation's screens said
    QStringList Printed; // what went to the printing viewer
};
TChildRun *gRun = nullptr;

bool notePrinted(const QUrl &U)
{
    if (gRun)
        gRun->Printed << U.toLocalFile();
    return true;
}

// A session of the program before the one recorded: its records and options
// written, as an earlier start and close leave them.
void earlierSession()
{
    auto f = keywalk::start();
    EXPECT_TRUE(f->close());
    f.reset();
}

// The records and options of the earlier session as a backup archive At.
void backupOfTheFiles(const QString &At)
{
    QList<backuptest::TEntry> entries;
    for (const char *name : {"VadBir.sqlite", "SysOp0.set", "MpOp0.set"})
        if (QFileInfo::exists(DocPath + QLatin1String(name)))
            entries << backuptest::TEntry{QString::fromLatin1(name), backuptest::readFile(DocPath + QLatin1String(name))};
    ASSERT_NO_FATAL_FAILURE(backuptest::writeZip(At, entries));
}

// The records of the earlier session as an exchange archive At.
void exchangeOfTheRecords(const QString &At)
{
    ASSERT_NO_FATAL_FAILURE(backuptest::writeZip(
        At, {{QStringLiteral("VadBirExport.sqlite"), backuptest::readFile(DocPath + QStringLiteral("VadBir.sqlite"))}}));
}

struct TCase {
    const char *Name;
    std::function<void()> Prepare;              // before the recording, by path as the test's own
    std::function<void(TMainForm &)> Act;       // recorded; none: the start and the close alone
    std::function<void()> Check;                // after the recording: it did what it should
};

const TCase kCases[] = {
    {"start without a word base, and the close",
     [] {
         QFile::remove(DocPath + QStringLiteral("VadWord.sqlite"));
         ASSERT_FALSE(QFileInfo::exists(DocPath + QStringLiteral("VadWord.sqlite")));
     },
     {},
     [] { EXPECT_GT(QFileInfo(DocPath + QStringLiteral("VadWord.sqlite")).size(), 0); }},
    {"options saved", {}, useractions::changeAnOption,
     [] { EXPECT_TRUE(QFileInfo::exists(DocPath + QStringLiteral("SysOp0.set"))); }},
    {"a person saved", {}, [](TMainForm &F) { useractions::savePerson(F, QStringLiteral("Recorded")); }, {}},
    {"an import",
     [] {
         earlierSession();
         exchangeOfTheRecords(BackupPath + kExchange);
     },
     [](TMainForm &F) { useractions::importExchange(F, gRun->Said, kExchange, gRun->Told); },
     [] {
         const auto m = QRegularExpression(QStringLiteral("\\((\\d+) persons imported\\)")).match(gRun->Told);
         EXPECT_TRUE(m.hasMatch() && m.captured(1).toInt() > 0) << gRun->Told.toStdString();
     }},
    {"a restore",
     [] {
         earlierSession();
         backupOfTheFiles(BackupPath + kArchive);
     },
     [](TMainForm &F) { useractions::restore(F, gRun->Said, kArchive, gRun->Told); },
     [] { EXPECT_TRUE(gRun->Told.contains(Translate(QStringLiteral("RestoreOk")))) << gRun->Told.toStdString(); }},
    {"the About page", {}, useractions::openAbout, {}},
    {"a print",
     {},
     [](TMainForm &) {
         // The natal page, its kind menu, 列印, and the question answered 確定.
         TVadOpen::SetOpener(&notePrinted);
         DidIriz1->NowDidIriz = 1;
         TMpFateFrame page;
         page.Confirm = [](const QString &) { return true; };
         page.ShowFrame(QString(), {});
         ASSERT_TRUE(testutil::waitFor([&page] { return page.BgMpSB->isVisible(); }));
         keywalk::tap(page.BgMpSB);
         ASSERT_TRUE(page.MenuFrame && page.MenuFrame->IsAttached()) << "no kind menu";
         keywalk::clickRow(page.MenuFrame->MenuListView, page.PrintMenuID);
         ASSERT_TRUE(testutil::waitFor([&page] { return page.MessageDlgFrame && page.MessageDlgFrame->IsAttached(); }))
             << "no question";
         keywalk::tap(page.MessageDlgFrame->OkButton);
         ASSERT_TRUE(testutil::waitFor([] { return !gRun->Printed.isEmpty(); })) << "nothing printed";
         page.CancelButton->click();
         TVadOpen::SetOpener(nullptr);
     },
     [] {
         ASSERT_EQ(gRun->Printed.size(), 1);
         EXPECT_FALSE(QImage(gRun->Printed[0]).isNull());
     }},
    {"a script's delete",
     [] {
         for (const char *f : {"old.htm", "old.png"})
             ASSERT_TRUE(testutil::writeFile(TempPath + QLatin1String(f), "an earlier report\n"));
     },
     [](TMainForm &) {
         TVadProg prog;
         TProgCanvas canvas{prog};
         // In the script words of the interface's language.
         const QString script = QString::fromUtf8("檔案:刪除=系統.暫存+'*.*'\n");
         const int lang = VadLang->LangID();
         prog.LoadFromText(lang == 1 || lang == -1 ? ConvertTW2CN(script) : script);
         prog.ProgRun(false);
         EXPECT_EQ(prog.ProgError.ID, 0) << prog.ProgErrorMessage().toStdString();
         EXPECT_EQ(prog.ProgError.ProgWarning, QString());
     },
     [] {
         for (const char *f : {"old.htm", "old.png"})
             EXPECT_FALSE(QFileInfo::exists(TempPath + QLatin1String(f))) << f;
     }},
    {"an export, its screen closed",
     {},
     [](TMainForm &F) {
         ASSERT_NO_FATAL_FAILURE(useractions::exportAll(F, gRun->Said, gRun->Told));
         TBirDBFrame &d = *F.BirDBFrame;
         if (d.BackupFrame && d.BackupFrame->IsAttached()) {
             keywalk::tap(d.BackupFrame->CancelButton);
             ASSERT_TRUE(testutil::waitDetached(d.BackupFrame));
         }
     },
     [] {
         EXPECT_TRUE(gRun->Told.contains(Translate(QStringLiteral("ExportOk")))) << gRun->Told.toStdString();
         // The exchange database goes with the screen.
         EXPECT_FALSE(QFileInfo::exists(DocPath + QStringLiteral("VadBirExport.sqlite")));
     }},
    {"a backup", {}, [](TMainForm &F) { useractions::backUp(F, QStringLiteral("recorded")); },
     [] { EXPECT_TRUE(QFileInfo::exists(BackupPath + QStringLiteral("recorded.zip"))); }},
};

const TCase *caseNamed(const QString &Name)
{
    for (const TCase &c : kCases)
        if (QLatin1String(c.Name) == Name)
            return &c;
    return nullptr;
}

// Marks the record: the system sees the name and nothing is done.
void mark(const QByteArray &Marks, const QByteArray &Phase)
{
    (void)::access(QByteArray(Marks + "/phase:" + Phase).constData(), F_OK);
}

// The case named in the environment, its steps marked in the record.
TEST(RecordedPathCallsChild, Run)
{
    const TCase *c = caseNamed(qEnvironmentVariable(kCaseEnv));
    const QByteArray marks = qgetenv(kMarksEnv);
    if (!c || marks.isEmpty())
        GTEST_SKIP() << "runs as the child of the recorded path calls only";
    apptest::TProgramFolder dir;
    apptest::TNetworkGuard guard;
    TChildRun run;
    gRun = &run;
    // The program folder as named and as the system resolves it.
    ASSERT_TRUE(testutil::writeFile(QFile::decodeName(marks) + QStringLiteral("/folder"),
                                    QFile::encodeName(dir.path()) + '\n' +
                                        QFile::encodeName(QFileInfo(dir.path()).canonicalFilePath())));
    if (c->Prepare)
        ASSERT_NO_FATAL_FAILURE(c->Prepare());

    mark(marks, "the start");
    // The program's lock on its documents folder, as the program takes it
    // first and lets it go last.
    auto instance = std::make_unique<TSingleInstance>(DocFolder());
    ASSERT_EQ(instance->Lock(), TSingleInstance::TLock::Taken);
    instance->FollowRecords();
    auto f = keywalk::start();
    for (auto &item : DidIriz1->SysOp->BackupItem)
        item = true;
    if (c->Act) {
        mark(marks, c->Name);
        c->Act(*f);
    }
    mark(marks, "the close");
    // With a page's browser built, the window first lets the browser close, then closes itself.
    f->close();
    EXPECT_TRUE(testutil::waitFor([&f] { return !f->isVisible(); })) << "the program did not close";
    f.reset();
    instance.reset();
    mark(marks, "end");

    if (c->Check)
        c->Check();
    gRun = nullptr;
}

// ---- the recording ----

void PrintTo(const TCase &C, std::ostream *Out) { *Out << C.Name; }

class RecordedPathCalls : public ::testing::TestWithParam<TCase> {};

// One recording of the case C in a child, in the folder Dir (its working
// folder), of the calls of the kinds Trace, with their stacks where Stacks:
// into Found, those that break the rules, phase by phase.
void record(const TCase &C, const QString &Dir, const QString &Trace, bool Stacks, QStringList &Found)
{
    const QString marks = Dir + QStringLiteral("/marks"), temp = Dir + QStringLiteral("/temp"), home = Dir + QStringLiteral("/home"),
                  log = Dir + QStringLiteral("/calls.log");
    for (const QString &d : QStringList{marks, temp, home, home + QStringLiteral("/run")}) {
        ASSERT_TRUE(QDir().mkpath(d));
        ASSERT_EQ(::chmod(QFile::encodeName(d).constData(), 0700), 0);
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *v : {"GTEST_OUTPUT", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "XML_OUTPUT_FILE", "GTEST_FILTER"})
        env.remove(QString::fromLatin1(v));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    env.insert(QStringLiteral("TMPDIR"), temp);
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    for (const char *xdg : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        env.remove(QLatin1String(xdg));
    env.insert(QLatin1String(kCaseEnv), QLatin1String(C.Name));
    env.insert(QLatin1String(kMarksEnv), marks);
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(Dir);
    child.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-y"), QStringLiteral("-x"),
                     QStringLiteral("-s"), QStringLiteral("65535"), QStringLiteral("-e"), QStringLiteral("trace=") + Trace,
                     QStringLiteral("-e"), QStringLiteral("signal=none"), QStringLiteral("-o"), log};
    if (Stacks)
        args << QStringLiteral("-k");
    child.start(QStringLiteral("/usr/bin/strace"), args + QStringList{QStringLiteral("--"), QCoreApplication::applicationFilePath(),
                                                                      QStringLiteral("--gtest_filter=RecordedPathCallsChild.Run")});
    ASSERT_TRUE(child.waitForStarted(testutil::WaitMs)) << child.errorString().toStdString();
    if (!QTest::qWaitFor([&child] { return child.state() == QProcess::NotRunning; }, 900000)) {
        child.kill();
        child.waitForFinished(testutil::WaitMs);
        FAIL() << "the child did not end";
    }
    const QString said = QString::fromUtf8(child.readAll());
    ASSERT_TRUE(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
        << C.Name << ": the operation did not go as it should in the child:\n" << said.right(4000).toStdString();
    ASSERT_TRUE(said.contains(QLatin1String("[       OK ] RecordedPathCallsChild.Run"))) << said.right(4000).toStdString();

    const QList<QByteArray> program = testutil::readFile(marks + QStringLiteral("/folder")).split('\n');
    ASSERT_EQ(program.size(), 2);
    QList<QByteArray> folders;
    for (const QByteArray &base : program)
        for (const char *d : {"Documents", "tmp", "Backup"})
            if (!folders.contains(base + '/' + d))
                folders << base + '/' + d;
    const QList<TCall> calls = readLog(testutil::readFile(log));
    const QByteArray marker = QFile::encodeName(marks) + "/phase:";
    ASSERT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const TCall &T) { return T.Line.contains(QByteArray(marker + "end")); }))
        << "no end marked in the record";
    Found = offences(calls, folders, QFile::encodeName(Dir), QFile::encodeName(marks));
}

TEST_P(RecordedPathCalls, NoneByAHeldFoldersPathNorChangingThroughADescriptorsName)
{
    const TCase &c = GetParam();
    ASSERT_TRUE(QFileInfo(QStringLiteral("/usr/bin/strace")).isExecutable()) << "no strace to record with";
    QTemporaryDir own;
    ASSERT_TRUE(own.isValid());
    QStringList found;
    ASSERT_NO_FATAL_FAILURE(record(c, own.filePath(QStringLiteral("calls")), QStringLiteral("%file"), false, found));
    // Asked for: the same again with each offending kind of call's stack (-k
    // on every call would take many minutes).
    if (!found.isEmpty() && qEnvironmentVariableIntValue("VELMORA_RECORDER_STACKS")) {
        QStringList kinds;
        static const QRegularExpression kind(QStringLiteral("^\\[[^]]*\\] [^:]*: (\\w+)\\("));
        for (const QString &f : found)
            if (const auto m = kind.match(f); m.hasMatch() && !kinds.contains(m.captured(1)))
                kinds << m.captured(1);
        // The marks as the C library makes them.
        kinds << QStringLiteral("access") << QStringLiteral("faccessat") << QStringLiteral("faccessat2");
        ASSERT_NO_FATAL_FAILURE(record(c, own.filePath(QStringLiteral("stacks")), kinds.join(u','), true, found));
    }
    EXPECT_TRUE(found.isEmpty()) << c.Name << ": " << found.size() << " calls break the rules\n" << found.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Operations, RecordedPathCalls, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TCase> &I) {
                             QString n = QString::fromLatin1(I.param.Name);
                             n.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
                             return n.toStdString();
                         });

} // namespace pathcalls
