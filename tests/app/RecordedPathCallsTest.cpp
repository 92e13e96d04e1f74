// What the program asks of the system while a user works, recorded by strace:
// once the documents, temporary and backup folders are held, no call names a
// path in them by the folder's path (or the folder itself), and nothing is
// reached by a last name after a descriptor's path (/proc/self/fd/N/<name>)
// that could be another user's choice: no chmod, chown, truncate, removal,
// rename, link or new name there, no open for writing that follows a link, no
// new file without O_EXCL, no open whose result lies outside the folder N is,
// and no change through a descriptor that such a name led to (a folder opened
// through a link there, then emptied). Reopening a descriptor itself
// (/proc/self/fd/N) is no name and is left alone.
//
// A descriptor is judged by how it was opened: each one is followed from the
// open that made it, through dup, fcntl and close, in every process and
// thread of the record as strace -f shows them.
//
// Each operation runs in a child (this executable, the case named in its
// environment) on a program folder of its own, under strace; the child marks
// where the recording starts (after the files the operation needs were laid
// out), where the operation starts, where the close starts and where it
// ends. The program's own start runs too, as the user nobody whose program
// folder's Documents/, tmp/ and Backup/ are shared with the sticky bit,
// beside another user's files: from the moment it holds each folder. With VELMORA_RECORDER_STACKS=1 a case
// that breaks the rules is recorded once more, its offending kinds of calls
// with their stacks (strace -k), to tell where the program made them.
#include "BackupTestUtil.h"
#include "common/StraceCalls.h"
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
#include <QtCore/QSet>
#include <QtCore/QSysInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <iostream>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pathcalls {

// ---- the record ----

// One argument of a call as strace writes it: a string (decoded), a
// descriptor with the path strace shows for it (-y), or anything else.
struct TArg {
    enum TKind { String, Fd, Other } Kind = Other;
    QByteArray Text;
    qint64 Number = kNoNumber; // a descriptor's number (AT_FDCWD: -100), or the number an Other is
    static constexpr qint64 kNoNumber = LLONG_MIN;
};

// One call, its halves joined where strace cut it.
struct TCall {
    QByteArray Pid, Name, Line;
    QList<TArg> Args;
    qint64 Result = -1;    // what it returned
    QByteArray ResultPath; // where a descriptor it returned leads (-y)
    QByteArrayList Stack;  // with strace -k: the innermost frames, "binary(function+offset)"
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
        // A file removed since is shown as "5</path>(deleted)".
        static const QRegularExpression fd(QStringLiteral("^(-?\\d+|AT_FDCWD)<(.*)>(?:\\(deleted\\))?$"));
        if (a.size() >= 2 && a.front() == '"' && a.back() == '"') {
            t.Kind = TArg::String;
            t.Text = unescape(a.mid(1, a.size() - 2));
        } else if (const auto m = fd.match(QString::fromLatin1(a)); m.hasMatch()) {
            t.Kind = TArg::Fd;
            t.Text = unescape(m.captured(2).toLatin1());
            t.Number = m.captured(1) == QLatin1String("AT_FDCWD") ? qint64(AT_FDCWD) : m.captured(1).toLongLong();
        } else {
            t.Text = a;
            bool number = false;
            const qint64 n = a == "AT_FDCWD" ? qint64(AT_FDCWD) : a.toLongLong(&number);
            if (number || a == "AT_FDCWD")
                t.Number = n;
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
            const auto ends = [&Text](qsizetype At) {
                return Text[At] == '>' && (At + 1 == Text.size() || QByteArrayView(",) ").contains(Text[At + 1]) ||
                                           Text.mid(At + 1).startsWith("(deleted)"));
            };
            while (i < Text.size() && !ends(i))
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
    testutil::TStraceCalls whole;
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
        QByteArray pid, text;
        if (!whole.take(raw, pid, text))
            continue;
        const qsizetype paren = text.indexOf('(');
        if (paren <= 0)
            continue;
        TCall c;
        c.Pid = pid;
        c.Name = text.left(paren);
        qsizetype end = 0;
        c.Args = splitArgs(text, end);
        c.Line = text;
        // "= 5</path>", "= 0", "= -1 ENOENT (...)"
        const QByteArray result = text.mid(end + 1).trimmed();
        if (result.startsWith("= ")) {
            QByteArray r = result.mid(2);
            qsizetype digits = r.startsWith('-') ? 1 : 0;
            while (digits < r.size() && std::isdigit(uchar(r[digits])))
                ++digits;
            c.Result = r.left(digits).toLongLong();
            r = r.mid(digits);
            if (r.endsWith("(deleted)"))
                r.chop(9);
            if (r.startsWith('<') && r.endsWith('>'))
                c.ResultPath = unescape(r.mid(1, r.size() - 2));
        }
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
// Calls that change what their descriptor is.
const QList<QByteArray> kChangingFd{"fchmod", "fchown", "ftruncate", "fsetxattr", "fremovexattr"};
const QList<QByteArray> kOpens{"open", "openat", "openat2", "creat"};

// What the recorder follows descriptors by, besides the file calls.
const QString kTracked = QStringLiteral("close,close_range,dup,dup2,dup3,fcntl,clone,clone3,fork,vfork,fchmod,fchown,ftruncate");

// A last name after a descriptor's path: the descriptor, the rest.
const QRegularExpression kFdName(QStringLiteral("^/+(?:proc/+(?:self|thread-self|\\d+)|dev)/+fd/+(\\d+)/+([^/].*)$"));
// A descriptor's path itself.
const QRegularExpression kFdItself(QStringLiteral("^/+(?:proc/+(?:self|thread-self|\\d+)|dev)/+fd/+(\\d+)/*$"));
// A descriptor's path, and anything after it.
const QRegularExpression kFdPath(QStringLiteral("^/+(?:proc/+(?:self|thread-self|\\d+)|dev)/+fd/+(\\d+)(?:/|$)"));
const QRegularExpression kNoFollow(QStringLiteral("\\bO_NOFOLLOW\\b"));

// What the record shows of a descriptor, from the open that made it.
struct TFd {
    QByteArray Path;   // where the open led (strace -y), else the path it named
    QByteArray ByName; // the last name after a descriptor's path it was reached by, a link there
                       // followed; empty where it was opened as itself
    QByteArray Folder; // the program folder it is, opened by that folder's path
    qsizetype Opened = -1; // that open, as the record's call number
};
using TFdTable = QHash<qint64, TFd>;

// The rules, call after call of one record: what each process's descriptors
// are is learnt from the calls as they come.
class TJudge {
public:
    // Folders: the program's folders' paths; Cwd: the first process's
    // working folder. A folder is held from the open by its path that made
    // the descriptor the program first works through in it (what the start
    // looked at by the path before is its own business); one never worked
    // in, from its first open as a folder by its path.
    TJudge(const QList<QByteArray> &Folders, const QByteArray &Cwd, const QList<TCall> &Calls) : TJudge(Folders, Cwd, Calls, true)
    {
        TJudge look(Folders, Cwd, Calls, false);
        for (const TCall &c : Calls)
            look.judge(c);
        FHoldAt = look.FHoldAt;
    }

    // Why C breaks the rules, empty where it keeps them; then what it did is learnt.
    QString judge(const TCall &C)
    {
        const std::shared_ptr<TFdTable> table = tableOf(C.Pid);
        if (!FJudging)
            workedIn(C, *table);
        const QString why = FJudging ? rules(C, *table) : QString();
        learn(C, *table);
        // Another program: what it inherited it opened as nothing of ours.
        if ((C.Name == "execve" || C.Name == "execveat") && C.Result == 0)
            FTables.insert(C.Pid, std::make_shared<TFdTable>());
        ++FCall;
        return why;
    }

private:
    struct TMaker {
        QByteArray Pid;
        bool Shares;
    };

    // Judging, or only looking for where the folders are held.
    TJudge(const QList<QByteArray> &Folders, const QByteArray &Cwd, const QList<TCall> &Calls, bool Judging)
        : FFolders(Folders), FCwd(Cwd), FJudging(Judging)
    {
        // Who made each process (its first call may come before its maker's
        // call returned in the record), and whether it shares its maker's
        // descriptors (a thread) or starts with a copy (a process).
        for (const TCall &c : Calls)
            if ((c.Name == "clone" || c.Name == "clone3" || c.Name == "fork" || c.Name == "vfork") && c.Result > 0)
                FBorn.insert(QByteArray::number(c.Result), {c.Pid, c.Line.contains("CLONE_FILES")});
    }

    // A program folder C works in through a descriptor (a name after it, or
    // after its path) for the first time: held from the open that made it.
    void workedIn(const TCall &C, const TFdTable &T)
    {
        for (qsizetype i = 0; i < C.Args.size(); ++i) {
            const TArg &a = C.Args[i];
            if (a.Kind != TArg::String || a.Text.isEmpty())
                continue;
            const auto m = kFdName.match(QFile::decodeName(a.Text));
            const qint64 fd = m.hasMatch() ? m.captured(1).toLongLong() : i > 0 && C.Args[i - 1].Kind == TArg::Fd ? C.Args[i - 1].Number : TArg::kNoNumber;
            const TFd held = T.value(fd);
            if (!held.Folder.isEmpty() && !FHoldAt.contains(held.Folder))
                FHoldAt.insert(held.Folder, held.Opened);
        }
    }

    // The descriptors of the process Pid: on its first call, its maker's
    // (shared, or a copy as they are now) where the record has its maker.
    std::shared_ptr<TFdTable> tableOf(const QByteArray &Pid)
    {
        if (const auto it = FTables.constFind(Pid); it != FTables.cend())
            return *it;
        std::shared_ptr<TFdTable> t;
        if (const auto maker = FBorn.constFind(Pid); maker != FBorn.cend() && FTables.contains(maker->Pid)) {
            const std::shared_ptr<TFdTable> from = FTables.value(maker->Pid);
            t = maker->Shares ? from : std::make_shared<TFdTable>(*from);
        } else {
            t = std::make_shared<TFdTable>();
        }
        FTables.insert(Pid, t);
        return t;
    }

    // The path the string argument I names, and the folder it starts from.
    std::pair<QByteArray, QByteArray> named(const TCall &C, qsizetype I) const
    {
        const TArg &a = C.Args[I];
        // Relative to the descriptor before it (never an inotify one), else to the working folder.
        const bool afterFd = I > 0 && C.Args[I - 1].Kind == TArg::Fd && C.Name != "inotify_add_watch";
        const QByteArray from = a.Text.startsWith('/') ? QByteArray("/") : afterFd ? C.Args[I - 1].Text : FCwd;
        return {cleanPath(a.Text.startsWith('/') ? a.Text : from + '/' + a.Text), cleanPath(from)};
    }

    // The flags of an open, as written.
    static QString flagsOf(const TCall &C)
    {
        QByteArray flags;
        for (const TArg &a : C.Args)
            if (a.Kind == TArg::Other)
                flags += a.Text + ' ';
        return QString::fromLatin1(flags);
    }

    // Why C breaks the rules, its process's descriptors being T.
    QString rules(const TCall &C, const TFdTable &T) const
    {
        // What readlink read is no name it was given.
        const qsizetype output = C.Name == "readlink" ? 1 : C.Name == "readlinkat" ? 2 : -1;
        static const QRegularExpression writing(QStringLiteral("\\bO_(?:WRONLY|RDWR|CREAT|TRUNC)\\b"));
        static const QRegularExpression create(QStringLiteral("\\bO_CREAT\\b")), exclusive(QStringLiteral("\\bO_EXCL\\b"));
        const bool open = kOpens.contains(C.Name);
        const QString flags = flagsOf(C);
        const bool changing = kChanging.contains(C.Name) || kChangingFd.contains(C.Name) ||
                              (open && (C.Name == "creat" || writing.match(flags).hasMatch()));
        for (qsizetype i = 0; i < C.Args.size(); ++i) {
            const TArg &a = C.Args[i];
            if (i == output)
                continue;
            // Through a descriptor a name led to.
            if (changing && a.Kind == TArg::Fd) {
                if (const auto fd = T.constFind(a.Number); fd != T.cend() && !fd->ByName.isEmpty())
                    return QStringLiteral("changes through \"%1\", reached by its name after a descriptor's path")
                        .arg(QFile::decodeName(fd->ByName));
            }
            if (a.Kind != TArg::String || a.Text.isEmpty())
                continue;
            const auto [path, from] = named(C, i);
            for (const QByteArray &f : FHeld)
                if (inside(path, f) && !inside(from, f))
                    return QStringLiteral("names %1 by its path").arg(QFile::decodeName(f));
            if (const auto m = kFdItself.match(QFile::decodeName(a.Text)); m.hasMatch() && changing) {
                if (const auto fd = T.constFind(m.captured(1).toLongLong()); fd != T.cend() && !fd->ByName.isEmpty())
                    return QStringLiteral("changes through \"%1\", reached by its name after a descriptor's path")
                        .arg(QFile::decodeName(fd->ByName));
            }
            const auto m = kFdName.match(QFile::decodeName(a.Text));
            if (!m.hasMatch())
                continue;
            const QString name = m.captured(2);
            if (kChanging.contains(C.Name) || (open && writing.match(flags).hasMatch() && !kNoFollow.match(flags).hasMatch()))
                return QStringLiteral("changes \"%1\" by its name after a descriptor's path").arg(name);
            if (!open)
                continue;
            // Another user's file at the name would be opened as the new one.
            if (create.match(flags).hasMatch() && !exclusive.match(flags).hasMatch())
                return QStringLiteral("makes \"%1\" by its name after a descriptor's path without O_EXCL").arg(name);
            // Where it led: inside the folder the descriptor is, or a link there took it elsewhere.
            const auto folder = T.constFind(m.captured(1).toLongLong());
            if (C.Result >= 0 && !C.ResultPath.isEmpty() && folder != T.cend() && !folder->Path.isEmpty() &&
                !inside(C.ResultPath, folder->Path))
                return QStringLiteral("reaches %1 through \"%2\" after a descriptor's path")
                    .arg(QFile::decodeName(C.ResultPath), name);
        }
        // A program started on a path in a held folder.
        if (C.Name == "execve" || C.Name == "execveat") {
            static const QRegularExpression str(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
            for (auto it = str.globalMatch(QString::fromLatin1(C.Line)); it.hasNext();) {
                const QByteArray s = cleanPath(unescape(it.next().captured(1).toLatin1()));
                for (const QByteArray &f : FHeld)
                    if (s.startsWith('/') && inside(s, f))
                        return QStringLiteral("hands %1 on by its path").arg(QFile::decodeName(f));
            }
        }
        return QString();
    }

    // What C made of the descriptors T of its process.
    void learn(const TCall &C, TFdTable &T)
    {
        const auto numberAt = [&C](qsizetype I) { return I < C.Args.size() ? C.Args[I].Number : TArg::kNoNumber; };
        const auto copy = [&T](qint64 From, qint64 To) {
            if (T.contains(From))
                T.insert(To, T.value(From));
            else
                T.remove(To);
        };
        if (kOpens.contains(C.Name) && C.Result >= 0) {
            const qsizetype at = C.Name == "openat" || C.Name == "openat2" ? 1 : 0;
            if (at >= C.Args.size() || C.Args[at].Kind != TArg::String)
                return;
            const QByteArray path = named(C, at).first;
            const QString text = QFile::decodeName(C.Args[at].Text);
            TFd fd;
            fd.Path = C.ResultPath.isEmpty() ? path : C.ResultPath;
            const auto dir = at > 0 ? T.constFind(numberAt(0)) : T.cend();
            if (dir != T.cend() && !dir->ByName.isEmpty()) {
                fd.ByName = dir->ByName;
            } else if (const auto m = kFdName.match(text); m.hasMatch()) {
                const TFd through = T.value(m.captured(1).toLongLong());
                // Only the last name goes unfollowed with O_NOFOLLOW.
                const bool follows = !kNoFollow.match(flagsOf(C)).hasMatch() || m.captured(2).contains(u'/');
                fd.ByName = !through.ByName.isEmpty() ? through.ByName : follows ? QFile::encodeName(m.captured(2)) : QByteArray();
            } else if (const auto self = kFdItself.match(text); self.hasMatch()) {
                fd.ByName = T.value(self.captured(1).toLongLong()).ByName;
            }
            // A program folder: the same one again through a descriptor of it, or opened by its path here.
            if (FFolders.contains(path) || FFolders.contains(fd.Path)) {
                const auto viaPath = kFdPath.match(text);
                const TFd from = dir != T.cend() ? *dir : T.value(viaPath.hasMatch() ? viaPath.captured(1).toLongLong() : TArg::kNoNumber);
                if (!from.Folder.isEmpty() && (from.Folder == path || from.Path == fd.Path)) {
                    fd.Folder = from.Folder;
                    fd.Opened = from.Opened;
                } else if (!viaPath.hasMatch() && flagsOf(C).contains(QLatin1String("O_DIRECTORY"))) {
                    fd.Folder = path;
                    fd.Opened = FCall;
                }
            }
            T.insert(C.Result, fd);
            // Held from here on: the open worked through, else the first.
            if (!fd.Folder.isEmpty() && fd.Opened == FCall && !FHeld.contains(path) &&
                FHoldAt.value(path, FCall) == FCall) {
                FHeld << path;
                if (FFolders.contains(C.ResultPath) && !FHeld.contains(C.ResultPath))
                    FHeld << C.ResultPath;
            }
        } else if (C.Name == "dup" && C.Result >= 0) {
            copy(numberAt(0), C.Result);
        } else if ((C.Name == "dup2" || C.Name == "dup3") && C.Result >= 0) {
            copy(numberAt(0), numberAt(1));
        } else if (C.Name == "fcntl" && C.Result >= 0 && C.Args.size() > 1 && C.Args[1].Text.startsWith("F_DUPFD")) {
            copy(numberAt(0), C.Result);
        } else if (C.Name == "close") {
            T.remove(numberAt(0)); // gone whatever it returned
        } else if (C.Name == "close_range" && C.Result == 0 && !C.Line.contains("CLOSE_RANGE_CLOEXEC")) {
            const qint64 from = numberAt(0), to = C.Args.size() > 1 ? C.Args[1].Text.toLongLong() : 0;
            for (auto it = T.begin(); it != T.end();)
                it = it.key() >= from && (to <= 0 || it.key() <= to) ? T.erase(it) : std::next(it);
        } else if ((C.Name == "rename" || C.Name == "renameat" || C.Name == "renameat2") && C.Result == 0) {
            // A folder renamed: its descriptors are where it went (two, where the names were exchanged).
            const qsizetype from = C.Name == "rename" ? 0 : 1, to = C.Name == "rename" ? 1 : 3;
            if (to >= C.Args.size() || C.Args[from].Kind != TArg::String || C.Args[to].Kind != TArg::String)
                return;
            const QByteArray a = named(C, from).first, b = named(C, to).first;
            const bool exchange = C.Line.contains("RENAME_EXCHANGE");
            QSet<const TFdTable *> moved;
            for (const std::shared_ptr<TFdTable> &t : std::as_const(FTables)) {
                if (moved.contains(t.get()))
                    continue;
                moved.insert(t.get());
                for (TFd &fd : *t) {
                    if (inside(fd.Path, a))
                        fd.Path = b + fd.Path.mid(a.size());
                    else if (exchange && inside(fd.Path, b))
                        fd.Path = a + fd.Path.mid(b.size());
                }
            }
        } else if ((C.Name == "clone" || C.Name == "clone3" || C.Name == "fork" || C.Name == "vfork") && C.Result > 0) {
            // A process gets its copy as the descriptors are when it is made.
            tableOf(QByteArray::number(C.Result));
        }
    }

    QList<QByteArray> FFolders, FHeld;
    QByteArray FCwd;
    bool FJudging;
    qsizetype FCall = 0;                     // the call being judged, as counted in the record
    QHash<QByteArray, qsizetype> FHoldAt;    // where each folder is held
    QHash<QByteArray, TMaker> FBorn;
    QHash<QByteArray, std::shared_ptr<TFdTable>> FTables;
};

// The calls of the log that break the rules, phase by phase as the child
// marked them ("phase:<name>" under Marks), each once, with how often. A
// record without marks (the program's own start) is judged whole, as the
// phase Whole.
QStringList offences(const QList<TCall> &Calls, const QList<QByteArray> &Folders, const QByteArray &Cwd, const QByteArray &Marks,
                     const QByteArray &Whole = QByteArray())
{
    QStringList keys, out;
    QList<int> times;
    QByteArray phase = Marks.isEmpty() ? Whole : QByteArray();
    const QByteArray marker = Marks + "/phase:";
    static const QRegularExpression result(QStringLiteral("\\) += .*$")), address(QStringLiteral("\\b0x[0-9a-f]+\\b"));
    TJudge judge(Folders, Cwd, Calls);
    for (const TCall &c : Calls) {
        const QString why = judge.judge(c);
        const auto marked = std::find_if(c.Args.begin(), c.Args.end(), [&](const TArg &A) {
            return !Marks.isEmpty() && A.Kind == TArg::String && A.Text.startsWith(marker);
        });
        if (marked != c.Args.end()) {
            phase = marked->Text.mid(marker.size());
            continue;
        }
        if (phase.isEmpty() || phase == "end" || why.isEmpty())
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

// ---- the rules on records as strace writes them ----

const QList<QByteArray> kRuleFolders{"/t/p/Documents", "/t/p/tmp", "/t/p/Backup"};

// The start of a record: the three folders held at 4, 5 and 6.
const QByteArray kHolds = "42 openat(AT_FDCWD</w>, \"/t/p/Documents\", O_RDONLY|O_DIRECTORY|O_CLOEXEC|O_NOFOLLOW) = 4</t/p/Documents>\n"
                          "42 openat(AT_FDCWD</w>, \"/t/p/tmp\", O_RDONLY|O_DIRECTORY|O_CLOEXEC|O_NOFOLLOW) = 5</t/p/tmp>\n"
                          "42 openat(AT_FDCWD</w>, \"/t/p/Backup\", O_RDONLY|O_DIRECTORY|O_CLOEXEC|O_NOFOLLOW) = 6</t/p/Backup>\n";

// The verdicts on each call of Log, after the holds.
QStringList verdicts(const QByteArray &Log)
{
    const QList<TCall> calls = readLog(kHolds + Log);
    TJudge judge(kRuleFolders, "/t/w", calls);
    QStringList out;
    for (qsizetype i = 0; i < calls.size(); ++i) {
        const QString v = judge.judge(calls[i]);
        if (i >= 3)
            out << v;
    }
    return out;
}

// Single calls: by a folder's path, by a name after a descriptor's path.
TEST(PathCallRules, ByTheFoldersPathOrByANameAfterADescriptorsPath)
{
    const struct {
        const char *Line;
        const char *Breaks; // the start of the verdict; "" where the call keeps the rules
    } cases[] = {
        // By a folder's path, whatever the call.
        {R"(openat(AT_FDCWD</w>, "/t/p/Documents/VadBir.sqlite", O_RDONLY) = 7</t/p/Documents/VadBir.sqlite>)", "names /t/p/Documents"},
        {R"(newfstatat(AT_FDCWD</w>, "/t/p/tmp", {st_mode=S_IFDIR|0755, ...}, 0) = 0)", "names /t/p/tmp"},
        {R"(access("/t/p//Backup/./x.zip", F_OK) = -1 ENOENT (No such file or directory))", "names /t/p/Backup"},
        {R"(openat(3</t/p>, "Documents/SysOp0.set", O_RDONLY) = 7)", "names /t/p/Documents"},
        {R"(openat(3</t/p>, "p/Backup", O_RDONLY|O_DIRECTORY) = 7)", ""},
        {R"(openat(3</t>, "p/Backup", O_RDONLY|O_DIRECTORY) = 7)", "names /t/p/Backup"},
        {R"(stat("../p/tmp/a.htm", 0x7ffc) = 0)", "names /t/p/tmp"},
        {R"(readlink("/t/p/Documents", 0x7ffc, 4095) = -1 EINVAL (Invalid argument))", "names /t/p/Documents"},
        {R"(execve("/usr/bin/xdg-open", ["xdg-open", "/t/p/tmp/about.htm"], 0x7ffd /* 3 vars */) = 0)", "hands /t/p/tmp"},
        {R"(inotify_add_watch(7<anon_inode:inotify>, "/t/p/Documents", IN_MODIFY) = 1)", "names /t/p/Documents"},
        // Names in a held folder reached through its descriptor; a folder of a like name.
        {R"(openat(4</t/p/Documents>, "VadBir.sqlite", O_RDWR|O_CREAT|O_NOFOLLOW) = 7</t/p/Documents/VadBir.sqlite>)", ""},
        {R"(newfstatat(4</t/p/Documents>, "", {st_mode=S_IFDIR|0755, ...}, AT_EMPTY_PATH) = 0)", ""},
        {R"(openat(AT_FDCWD</w>, "/t/p/Documents2/x", O_RDONLY) = 7)", ""},
        {R"(readlink("/proc/self/fd/4", "/t/p/Documents", 4095) = 14)", ""},
        // Through a descriptor's path: reads that stay in its folder, and the descriptor reopened, pass.
        {R"(openat(AT_FDCWD</w>, "/proc/self/fd/4/VadBir.sqlite", O_RDONLY|O_CLOEXEC) = 7</t/p/Documents/VadBir.sqlite>)", ""},
        {R"(openat(AT_FDCWD</w>, "/proc/self/fd/4/VadBir.sqlite", O_RDONLY|O_CLOEXEC) = -1 ENOENT (No such file or directory))", ""},
        {R"(openat(AT_FDCWD</w>, "/proc/self/fd/12", O_RDWR|O_CLOEXEC) = 7</x/y>)", ""},
        {R"(linkat(AT_FDCWD</w>, "/proc/self/fd/12", 4</t/p/Documents>, "VadWord.sqlite", AT_SYMLINK_FOLLOW) = 0)", ""},
        {R"(openat(AT_FDCWD</w>, "/proc/self/fd/4/VadBir.sqlite-journal", O_RDWR|O_CREAT|O_EXCL|O_NOFOLLOW|O_CLOEXEC, 0644) = 7</t/p/Documents/VadBir.sqlite-journal>)", ""},
        {R"(statx(AT_FDCWD</w>, "/proc/self/fd/11/VadBir.building", AT_STATX_SYNC_AS_STAT|AT_SYMLINK_NOFOLLOW, STATX_ALL, 0x7ffd) = -1 ENOENT (No such file or directory))", ""},
        // ... a read that a link there took out of the folder does not.
        {R"(openat(AT_FDCWD</w>, "/proc/self/fd/4/VadBirGroup.dat", O_RDONLY|O_CLOEXEC) = 7</home/u/private.txt>)", "reaches /home/u/private.txt"},
        {R"(openat(AT_FDCWD</w>, "/proc/self/fd/5/a.htm", O_RDONLY|O_NOFOLLOW|O_CLOEXEC) = 7</t/p/Documents/a.htm>)", "reaches /t/p/Documents/a.htm"},
        {R"(openat(AT_FDCWD</w>, "/proc/self/fd/4/keep/a", O_RDONLY|O_CLOEXEC) = 7</t/p/Documents/keep/a>)", ""},
        // ... nor a new file without O_EXCL, which takes another's at the name.
        {R"(openat(AT_FDCWD</w>, "/proc/self/fd/4/SysOp0.set", O_RDWR|O_CREAT|O_NOFOLLOW|O_CLOEXEC, 0644) = 7</t/p/Documents/SysOp0.set>)", "makes \"SysOp0.set\""},
        {R"(openat2(AT_FDCWD</w>, "/proc/self/fd/4/a", {flags=O_RDWR|O_CREAT|O_NOFOLLOW, mode=0600, resolve=0}, 24) = 7</t/p/Documents/a>)", "makes \"a\""},
        // ... nor changes by a name after it.
        {R"(chmod("/proc/self/fd/4/VadWord.sqlite", 0644) = 0)", "changes \"VadWord.sqlite\""},
        {R"(unlinkat(AT_FDCWD</w>, "/proc/self/fd/4/VadBirExport.sqlite", 0) = -1 ENOENT (No such file or directory))", "changes \"VadBirExport.sqlite\""},
        {R"(linkat(AT_FDCWD</w>, "/proc/self/fd/12", AT_FDCWD</w>, "/proc/self/fd/4/VadWord.sqlite", AT_SYMLINK_FOLLOW) = 0)", "changes \"VadWord.sqlite\""},
        {R"(renameat2(AT_FDCWD</w>, "/proc/thread-self/fd/9/a", AT_FDCWD</w>, "/proc/thread-self/fd/9/b", RENAME_NOREPLACE) = 0)", "changes \"a\""},
        {R"(truncate("/proc/1234/fd/9/sub/a.htm", 0) = 0)", "changes \"sub/a.htm\""},
        {R"(fchownat(AT_FDCWD</w>, "/dev/fd/9/a.htm", 0, 0, 0) = 0)", "changes \"a.htm\""},
        {R"(openat(AT_FDCWD</w>, "/proc/self/fd/4/SysOp0.set", O_WRONLY|O_CREAT|O_TRUNC|O_CLOEXEC, 0666) = 7)", "changes \"SysOp0.set\""},
        {R"(openat2(AT_FDCWD</w>, "/proc/self/fd/4/a", {flags=O_RDWR|O_CLOEXEC, mode=0, resolve=0}, 24) = 7)", "changes \"a\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Line);
        const QStringList v = verdicts(QByteArray("42 ") + c.Line + '\n');
        ASSERT_EQ(v.size(), 1);
        if (*c.Breaks)
            EXPECT_TRUE(v[0].startsWith(QString::fromUtf8(c.Breaks))) << v[0].toStdString();
        else
            EXPECT_EQ(v[0], QString());
    }
}

// A descriptor is what the open that made it was, in every copy of it, in
// every thread, in a child process, until it is closed.
TEST(PathCallRules, ADescriptorIsJudgedByHowItWasOpened)
{
    // The folder ImportStaging reached through its name, a link there followed.
    const QByteArray byName = "42 openat(AT_FDCWD</w>, \"/proc/self/fd/4/ImportStaging\", O_RDONLY|O_DIRECTORY|O_CLOEXEC) = 7</t/p/Documents/ImportStaging>\n";
    const char *const through = "changes through \"ImportStaging\"";
    const struct {
        const char *Name;
        QByteArray Log;
        const char *Breaks; // the one call that breaks the rules; "" where none does
    } cases[] = {
        {"a removal in it", byName + "42 unlinkat(7</t/p/Documents/ImportStaging>, \"a\", 0) = 0\n", through},
        {"a new folder in it", byName + "42 mkdirat(7</t/p/Documents/ImportStaging>, \"b\", 0700) = 0\n", through},
        {"a file written in it", byName + "42 openat(7</t/p/Documents/ImportStaging>, \"c\", O_WRONLY|O_CREAT|O_EXCL|O_NOFOLLOW, 0600) = 8</t/p/Documents/ImportStaging/c>\n", through},
        {"its mode", byName + "42 fchmod(7</t/p/Documents/ImportStaging>, 0777) = 0\n", through},
        {"a rename out of it", byName + "42 renameat2(7</t/p/Documents/ImportStaging>, \"a\", 4</t/p/Documents>, \"a\", RENAME_NOREPLACE) = 0\n", through},
        {"a read in it", byName + "42 openat(7</t/p/Documents/ImportStaging>, \"a\", O_RDONLY|O_NOFOLLOW) = 8</t/p/Documents/ImportStaging/a>\n", ""},
        {"a folder further in", byName + "42 openat(7</t/p/Documents/ImportStaging>, \"d\", O_RDONLY|O_DIRECTORY|O_NOFOLLOW) = 8</t/p/Documents/ImportStaging/d>\n"
                                         "42 unlinkat(8</t/p/Documents/ImportStaging/d>, \"e\", 0) = 0\n", through},
        {"it reopened", byName + "42 openat(AT_FDCWD</w>, \"/proc/self/fd/7\", O_RDONLY|O_DIRECTORY) = 9</t/p/Documents/ImportStaging>\n"
                                  "42 unlinkat(9</t/p/Documents/ImportStaging>, \"a\", 0) = 0\n", through},
        {"a copy by fcntl, the first closed", byName + "42 fcntl(7</t/p/Documents/ImportStaging>, F_DUPFD_CLOEXEC, 0) = 9</t/p/Documents/ImportStaging>\n"
                                                        "42 close(7</t/p/Documents/ImportStaging>) = 0\n"
                                                        "42 unlinkat(9</t/p/Documents/ImportStaging>, \"a\", 0) = 0\n", through},
        {"a copy by dup", byName + "42 dup(7</t/p/Documents/ImportStaging>) = 10</t/p/Documents/ImportStaging>\n"
                                    "42 unlinkat(10</t/p/Documents/ImportStaging>, \"a\", 0) = 0\n", through},
        {"a copy by dup3", byName + "42 dup3(7</t/p/Documents/ImportStaging>, 12, O_CLOEXEC) = 12</t/p/Documents/ImportStaging>\n"
                                     "42 unlinkat(12</t/p/Documents/ImportStaging>, \"a\", 0) = 0\n", through},
        {"another thread", byName + "42 clone3({flags=CLONE_VM|CLONE_FS|CLONE_FILES|CLONE_SIGHAND|CLONE_THREAD|CLONE_SYSVSEM|CLONE_SETTLS|CLONE_PARENT_SETTID|CLONE_CHILD_CLEARTID, child_tid=0x7f, parent_tid=0x7f, exit_signal=0, stack=0x7f, stack_size=0x7fff00, tls=0x7f} => {parent_tid=[43]}, 88) = 43\n"
                                     "43 unlinkat(7</t/p/Documents/ImportStaging>, \"a\", 0) = 0\n", through},
        {"a thread that began before its maker's call returned",
         byName + "42 clone3({flags=CLONE_VM|CLONE_FILES|CLONE_THREAD, exit_signal=0} <unfinished ...>\n"
                  "43 unlinkat(7</t/p/Documents/ImportStaging>, \"a\", 0) = 0\n"
                  "42 <... clone3 resumed> => {parent_tid=[43]}, 88) = 43\n", through},
        {"a child process", byName + "42 clone(child_stack=NULL, flags=CLONE_CHILD_CLEARTID|CLONE_CHILD_SETTID|SIGCHLD, child_tidptr=0x7f) = 44\n"
                                      "44 mkdirat(7</t/p/Documents/ImportStaging>, \"m\", 0700) = 0\n", through},
        {"a child process, closed in its maker after the fork",
         byName + "42 clone(child_stack=NULL, flags=CLONE_CHILD_CLEARTID|CLONE_CHILD_SETTID|SIGCHLD, child_tidptr=0x7f) = 44\n"
                  "42 close(7</t/p/Documents/ImportStaging>) = 0\n"
                  "44 mkdirat(7</t/p/Documents/ImportStaging>, \"m\", 0700) = 0\n", through},
        {"opened in a thread, changed in its maker",
         "42 clone3({flags=CLONE_VM|CLONE_FS|CLONE_FILES|CLONE_THREAD, exit_signal=0} => {parent_tid=[43]}, 88) = 43\n"
         "43 openat(AT_FDCWD</w>, \"/proc/self/fd/4/ImportStaging\", O_RDONLY|O_DIRECTORY|O_CLOEXEC) = 7</t/p/Documents/ImportStaging>\n"
         "42 unlinkat(7</t/p/Documents/ImportStaging>, \"a\", 0) = 0\n", through},
        // What is not such a descriptor.
        {"closed, its number taken by a call the record does not follow",
         byName + "42 close(7</t/p/Documents/ImportStaging>) = 0\n"
                  "42 unlinkat(7<socket:[123]>, \"a\", 0) = -1 ENOTDIR (Not a directory)\n", ""},
        {"closed by a range",
         byName + "42 close_range(3, 4294967295, 0) = 0\n"
                  "42 unlinkat(7<pipe:[123]>, \"a\", 0) = -1 ENOTDIR (Not a directory)\n", ""},
        {"its number taken by a folder opened as itself",
         byName + "42 dup2(4</t/p/Documents>, 7</t/p/Documents/ImportStaging>) = 7</t/p/Documents>\n"
                  "42 unlinkat(7</t/p/Documents>, \"a\", 0) = 0\n", ""},
        {"the name's folder opened by a thread that shares nothing",
         "42 clone(child_stack=NULL, flags=CLONE_VM|SIGCHLD) = 45\n"
         "45 openat(AT_FDCWD</w>, \"/proc/self/fd/4/ImportStaging\", O_RDONLY|O_DIRECTORY|O_CLOEXEC) = 7</t/p/Documents/ImportStaging>\n"
         "42 unlinkat(7<pipe:[9]>, \"a\", 0) = -1 ENOTDIR (Not a directory)\n", ""},
        {"the name not followed",
         "42 openat(AT_FDCWD</w>, \"/proc/self/fd/4/ImportStaging\", O_RDONLY|O_DIRECTORY|O_NOFOLLOW|O_CLOEXEC) = 7</t/p/Documents/ImportStaging>\n"
         "42 unlinkat(7</t/p/Documents/ImportStaging>, \"a\", 0) = 0\n", ""},
        {"a folder on the way followed all the same",
         "42 openat(AT_FDCWD</w>, \"/proc/self/fd/4/keep/sub\", O_RDONLY|O_DIRECTORY|O_NOFOLLOW|O_CLOEXEC) = 7</t/p/Documents/keep/sub>\n"
         "42 unlinkat(7</t/p/Documents/keep/sub>, \"a\", 0) = 0\n", "changes through \"keep/sub\""},
        {"a folder made under a passing name, then given its own",
         "42 mkdirat(4</t/p/Documents>, \".velmora-a1b2c3\", 0700) = 0\n"
         "42 openat(4</t/p/Documents>, \".velmora-a1b2c3\", O_RDONLY|O_DIRECTORY|O_NOFOLLOW|O_CLOEXEC) = 7</t/p/Documents/.velmora-a1b2c3>\n"
         "42 renameat2(4</t/p/Documents>, \".velmora-a1b2c3\", 4</t/p/Documents>, \"RestoreStaging\", RENAME_NOREPLACE) = 0\n"
         "42 openat(AT_FDCWD</w>, \"/proc/self/fd/7/VadBir.sqlite\", O_RDONLY|O_NOFOLLOW|O_CLOEXEC) = 8</t/p/Documents/RestoreStaging/VadBir.sqlite>\n", ""},
        {"two folders' names exchanged",
         "42 openat(4</t/p/Documents>, \"a\", O_RDONLY|O_DIRECTORY|O_NOFOLLOW|O_CLOEXEC) = 7</t/p/Documents/a>\n"
         "42 renameat2(4</t/p/Documents>, \"a\", 4</t/p/Documents>, \"b\", RENAME_EXCHANGE) = 0\n"
         "42 openat(AT_FDCWD</w>, \"/proc/self/fd/7/x\", O_RDONLY|O_NOFOLLOW|O_CLOEXEC) = 8</t/p/Documents/a/x>\n", "reaches /t/p/Documents/a/x"},
        {"another program run from it",
         byName + "42 execve(\"/bin/true\", [\"true\"], 0x7ffd /* 3 vars */) = 0\n"
                  "42 unlinkat(7</t/p/Documents/ImportStaging>, \"a\", 0) = 0\n", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QStringList broken = verdicts(c.Log);
        broken.removeAll(QString());
        if (*c.Breaks) {
            ASSERT_EQ(broken.size(), 1) << broken.join(u'\n').toStdString();
            EXPECT_TRUE(broken[0].startsWith(QString::fromUtf8(c.Breaks))) << broken[0].toStdString();
        } else {
            EXPECT_EQ(broken, QStringList());
        }
    }
}

// A folder's path counts from the open that holds the folder on: the one
// whose descriptor the program then works through (or, never worked in, the
// first). What the start looked at before is its own business.
TEST(PathCallRules, AFolderIsHeldFromItsOpenOn)
{
    const QList<QByteArray> log{
        // A look at the folders before they are held.
        "42 newfstatat(AT_FDCWD</w>, \"/t/p/Documents\", {st_mode=S_IFDIR|0755, ...}, 0) = 0", "",
        "42 openat(AT_FDCWD</w>, \"/t/p/Documents\", O_RDONLY|O_PATH|O_DIRECTORY|O_NOFOLLOW|O_CLOEXEC) = 3</t/p/Documents>", "",
        "42 newfstatat(3</t/p/Documents>, \"\", {st_mode=S_IFDIR|01777, ...}, AT_EMPTY_PATH) = 0", "",
        "42 close(3</t/p/Documents>) = 0", "",
        "42 openat(AT_FDCWD</w>, \"/t/p/tmp\", O_RDONLY|O_DIRECTORY|O_CLOEXEC) = 3</t/p/tmp>", "",
        "42 close(3</t/p/tmp>) = 0", "",
        // The hold, and the folder worked in through it, also through a copy made before.
        "42 openat(AT_FDCWD</w>, \"/t/p/Documents\", O_RDONLY|O_DIRECTORY|O_CLOEXEC|O_NOFOLLOW) = 4</t/p/Documents>", "",
        "42 openat(AT_FDCWD</w>, \"/proc/self/fd/4\", O_RDONLY|O_DIRECTORY|O_CLOEXEC) = 5</t/p/Documents>", "",
        "42 access(\"/t/p/Documents/VadBir.sqlite\", F_OK) = 0", "names /t/p/Documents",
        "42 openat(5</t/p/Documents>, \"VadBir.sqlite\", O_RDONLY|O_NOFOLLOW|O_CLOEXEC) = 6</t/p/Documents/VadBir.sqlite>", "",
        "42 newfstatat(AT_FDCWD</w>, \"/t/p/Documents\", {st_mode=S_IFDIR|0755, ...}, 0) = 0", "names /t/p/Documents",
        "42 openat(AT_FDCWD</w>, \"/t/p/Documents\", O_RDONLY|O_DIRECTORY|O_CLOEXEC) = 7</t/p/Documents>", "names /t/p/Documents",
        // Another folder never worked in: held from its first open as a folder.
        "42 newfstatat(AT_FDCWD</w>, \"/t/p/tmp/a.htm\", {st_mode=S_IFREG|0644, ...}, 0) = 0", "names /t/p/tmp",
        "42 newfstatat(AT_FDCWD</w>, \"/t/p/Backup\", {st_mode=S_IFDIR|0755, ...}, 0) = 0", "",
    };
    QByteArray text;
    for (qsizetype i = 0; i < log.size(); i += 2)
        text += log[i] + '\n';
    const QList<TCall> calls = readLog(text);
    ASSERT_EQ(calls.size(), log.size() / 2);
    TJudge judge(kRuleFolders, "/t/w", calls);
    for (qsizetype i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(calls[i].Line.constData());
        const QString v = judge.judge(calls[i]);
        if (log[2 * i + 1].isEmpty())
            EXPECT_EQ(v, QString());
        else
            EXPECT_TRUE(v.startsWith(QString::fromUtf8(log[2 * i + 1]))) << v.toStdString();
    }
}

// The log as strace writes it.
TEST(PathCallRules, ReadsTheLog)
{
    // A call strace cut in two while another thread ran is judged whole.
    const QList<TCall> cut = readLog("42 unlink(\"/proc/self/fd/4/a\" <unfinished ...>\n"
                                     "43 openat(AT_FDCWD</w>, \"/etc/hosts\", O_RDONLY) = 5</etc/hosts>\n"
                                     "42 <... unlink resumed>) = 0\n");
    ASSERT_EQ(cut.size(), 2);
    EXPECT_EQ(cut[1].Name, "unlink");
    EXPECT_EQ(cut[0].Result, 5);
    EXPECT_EQ(cut[0].ResultPath, "/etc/hosts");
    EXPECT_EQ(cut[0].Args[0].Number, qint64(AT_FDCWD));
    EXPECT_EQ(verdicts(cut[1].Pid + ' ' + cut[1].Line + '\n').value(0).left(7), QStringLiteral("changes"));
    // Escaped names, a result that is no descriptor, a file removed since.
    const QList<TCall> calls = readLog("42 openat(3</t/p/Docu\\x6dents>, \"a\\x20b\", O_RDONLY) = 7</t/p/Documents/a b>(deleted)\n"
                                       "42 close(7</t/p/Documents/a b>(deleted)) = 0\n"
                                       "42 close(7</t/p/Documents/a b>) = -1 EBADF (Bad file descriptor)\n");
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0].Args[0].Text, "/t/p/Documents");
    EXPECT_EQ(calls[0].Args[0].Number, 3);
    EXPECT_EQ(calls[0].Args[1].Text, "a b");
    EXPECT_EQ(calls[0].ResultPath, "/t/p/Documents/a b");
    ASSERT_EQ(calls[1].Args.size(), 1);
    EXPECT_EQ(calls[1].Args[0].Number, 7);
    EXPECT_EQ(calls[1].Args[0].Text, "/t/p/Documents/a b");
    EXPECT_EQ(calls[1].Result, 0);
    EXPECT_EQ(calls[2].Result, -1);
    EXPECT_EQ(calls[2].ResultPath, QByteArray());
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

// A folder of the test's own beside the recording, outside the program's.
QString outsideFolder() { return QFileInfo(qEnvironmentVariable(kMarksEnv)).path() + QStringLiteral("/outside"); }

// The calls the rules are there for, made on purpose: the record must show
// each, or the recorder is blind to them. Links the test put in the documents
// folder lead out of it, into a folder of the test's own.
const TCase kPlanted{
    "by-name calls, planted",
    [] {
        const QString outside = outsideFolder();
        ASSERT_TRUE(QDir().mkpath(outside + QStringLiteral("/folder")));
        ASSERT_TRUE(testutil::writeFile(outside + QStringLiteral("/file.txt"), "outside\n"));
        ASSERT_TRUE(testutil::writeFile(outside + QStringLiteral("/folder/kept.txt"), "kept\n"));
        ASSERT_TRUE(QFile::link(outside + QStringLiteral("/file.txt"), DocPath + QStringLiteral("planted-file")));
        ASSERT_TRUE(QFile::link(outside + QStringLiteral("/folder"), DocPath + QStringLiteral("planted-folder")));
    },
    [](TMainForm &) {
        const TFolder &docs = DocFolder();
        const auto at = [&docs](const char *Name) { return QFile::encodeName(docs.At(QLatin1String(Name))); };
        // A read through a name there that leads out of the folder.
        int fd = ::open(at("planted-file").constData(), O_RDONLY | O_CLOEXEC);
        EXPECT_GE(fd, 0);
        ::close(fd);
        // A folder opened through a name there, changed through a copy of
        // its descriptor from another thread and from a child process.
        const int opened = ::open(at("planted-folder").constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(opened, 0);
        const int copy = ::fcntl(opened, F_DUPFD_CLOEXEC, 0);
        ::close(opened);
        int removed = -1;
        std::thread([&] { removed = ::unlinkat(copy, "kept.txt", 0); }).join();
        EXPECT_EQ(removed, 0);
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(::mkdirat(copy, "made", 0700) == 0 ? 0 : 1);
        int status = -1;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ::close(copy);
        // A new file by its name there, without O_EXCL.
        fd = ::open(at("planted-new").constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        EXPECT_GE(fd, 0);
        ::close(fd);
    },
    [] {
        EXPECT_FALSE(QFileInfo::exists(outsideFolder() + QStringLiteral("/folder/kept.txt")));
        EXPECT_TRUE(QFileInfo(outsideFolder() + QStringLiteral("/folder/made")).isDir());
        EXPECT_TRUE(QFileInfo::exists(DocPath + QStringLiteral("planted-new")));
    }};

const TCase *caseNamed(const QString &Name)
{
    if (QLatin1String(kPlanted.Name) == Name)
        return &kPlanted;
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
    if (c->Prepare) {
        ASSERT_NO_FATAL_FAILURE(c->Prepare());
    }

    mark(marks, "the start");
    // The program's lock on its documents folder, as the program takes it
    // first and lets it go last.
    auto instance = std::make_unique<TSingleInstance>(DocFolder());
    ASSERT_EQ(instance->Lock(), TSingleInstance::TLock::Taken);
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

// The program's own start and close as another user, recorded whole.
constexpr char kStartCase[] = "the start and the close, as nobody beside a shared sticky folder";

// No call of the record Found breaks the rules.
void expectNone(const QString &Case, const QStringList &Found)
{
    EXPECT_TRUE(Found.isEmpty()) << Case.toStdString() << ": " << Found.size() << " calls break the rules\n"
                                 << Found.join(u'\n').toStdString();
}

// A program run under strace, as User where given.
struct TTraced {
    QStringList Command;
    QProcessEnvironment Env;
    QString Cwd;
    QString User;
};

// What a child is given: the system's environment less the test reports', on
// the offscreen platform, with a home (and runtime folder) and a temporary
// folder of its own.
QProcessEnvironment childEnvironment(const QString &Home, const QString &Temp)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *v : {"GTEST_OUTPUT", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "XML_OUTPUT_FILE", "GTEST_FILTER"})
        env.remove(QString::fromLatin1(v));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    env.insert(QStringLiteral("TMPDIR"), Temp);
    env.insert(QStringLiteral("HOME"), Home);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Home + QStringLiteral("/run"));
    for (const char *xdg : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        env.remove(QLatin1String(xdg));
    return env;
}

// The kinds of calls a record keeps: the file calls and what descriptors are
// followed by.
QString allKinds() { return QStringLiteral("%file,") + kTracked; }

// The kinds of calls Found broke the rules with, the opens and what
// descriptors are followed by, and the marks as the C library makes them:
// for a second record with stacks (-k on every call would take many minutes).
QString offendingKinds(const QStringList &Found)
{
    QStringList kinds{QStringLiteral("open"), QStringLiteral("openat"), QStringLiteral("openat2"), QStringLiteral("creat"),
                      QStringLiteral("execve"), kTracked, QStringLiteral("access"), QStringLiteral("faccessat"),
                      QStringLiteral("faccessat2")};
    static const QRegularExpression kind(QStringLiteral("^\\[[^]]*\\] [^:]*: (\\w+)\\("));
    for (const QString &f : Found)
        if (const auto m = kind.match(f); m.hasMatch() && !kinds.contains(m.captured(1)))
            kinds << m.captured(1);
    return kinds.join(u',');
}

// Runs R under strace -f -y -x, its calls of the kinds Trace written to Log,
// with stacks where Stacks; what it said, and its exit code (-1: it crashed).
void traceRun(const TTraced &R, const QString &Log, const QString &Trace, bool Stacks, QString &Said, int &Code)
{
    QProcess child;
    child.setProcessEnvironment(R.Env);
    child.setWorkingDirectory(R.Cwd);
    child.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-y"), QStringLiteral("-x"),
                     QStringLiteral("-s"), QStringLiteral("65535"), QStringLiteral("-e"), QStringLiteral("trace=") + Trace,
                     QStringLiteral("-e"), QStringLiteral("signal=none"), QStringLiteral("-o"), Log};
    if (Stacks)
        args << QStringLiteral("-k");
    if (!R.User.isEmpty())
        args << QStringLiteral("-u") << R.User;
    child.start(QStringLiteral("/usr/bin/strace"), args + QStringList{QStringLiteral("--")} + R.Command);
    ASSERT_TRUE(child.waitForStarted(testutil::WaitMs)) << child.errorString().toStdString();
    if (!QTest::qWaitFor([&child] { return child.state() == QProcess::NotRunning; }, 900000)) {
        child.kill();
        child.waitForFinished(testutil::WaitMs);
        FAIL() << "the child did not end";
    }
    Said = QString::fromUtf8(child.readAll());
    Code = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
}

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
    TTraced run{{QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=RecordedPathCallsChild.Run")},
                childEnvironment(home, temp), Dir, QString()};
    run.Env.insert(QLatin1String(kCaseEnv), QLatin1String(C.Name));
    run.Env.insert(QLatin1String(kMarksEnv), marks);
    QString said;
    int code = -1;
    ASSERT_NO_FATAL_FAILURE(traceRun(run, log, Trace, Stacks, said, code));
    ASSERT_EQ(code, 0) << C.Name << ": the operation did not go as it should in the child:\n" << said.right(4000).toStdString();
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

// Found for the case C, recorded once more with stacks where asked for
// (VELMORA_RECORDER_STACKS=1) and found anything.
void recordCase(const TCase &C, QStringList &Found)
{
    ASSERT_TRUE(QFileInfo(QStringLiteral("/usr/bin/strace")).isExecutable()) << "no strace to record with";
    QTemporaryDir own;
    ASSERT_TRUE(own.isValid());
    ASSERT_NO_FATAL_FAILURE(record(C, own.filePath(QStringLiteral("calls")), allKinds(), false, Found));
    if (!Found.isEmpty() && qEnvironmentVariableIntValue("VELMORA_RECORDER_STACKS")) {
        ASSERT_NO_FATAL_FAILURE(record(C, own.filePath(QStringLiteral("stacks")), offendingKinds(Found), true, Found));
    }
}

TEST_P(RecordedPathCalls, NoneByAHeldFoldersPathNorByANameAfterADescriptorsPath)
{
    const TCase &c = GetParam();
    QStringList found;
    ASSERT_NO_FATAL_FAILURE(recordCase(c, found));
    expectNone(QLatin1String(c.Name), found);
}

INSTANTIATE_TEST_SUITE_P(Operations, RecordedPathCalls, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TCase> &I) {
                             QString n = QString::fromLatin1(I.param.Name);
                             n.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
                             return n.toStdString();
                         });

// The recorder itself: each call the rules are there for, planted in the
// program as it runs, is found in its phase, once, and nothing else there.
TEST(RecordedPathCallsRecorder, FindsEachByNameCallPlanted)
{
    QStringList found;
    ASSERT_NO_FATAL_FAILURE(recordCase(kPlanted, found));
    const QString phase = QStringLiteral("[%1] ").arg(QLatin1String(kPlanted.Name));
    QStringList planted;
    for (const QString &f : found)
        if (f.startsWith(phase))
            planted << f.mid(phase.size());
    const QString through = QStringLiteral("^changes through \"planted-folder\", reached by its name after a descriptor's path: ");
    const QStringList expected{
        QStringLiteral("^reaches \\S+/outside/file\\.txt through \"planted-file\" after a descriptor's path: openat\\("),
        QStringLiteral("^reaches \\S+/outside/folder through \"planted-folder\" after a descriptor's path: openat\\("),
        through + QStringLiteral("unlinkat\\(\\d+<\\S+/outside/folder>, \"kept\\.txt\""),
        through + QStringLiteral("mkdirat\\(\\d+<\\S+/outside/folder>, \"made\""),
        QStringLiteral("^makes \"planted-new\" by its name after a descriptor's path without O_EXCL: openat\\("),
    };
    for (const QString &e : expected) {
        const QRegularExpression re(e);
        EXPECT_EQ(std::count_if(planted.cbegin(), planted.cend(), [&re](const QString &F) { return re.match(F).hasMatch(); }), 1)
            << e.toStdString() << "\nfound:\n" << planted.join(u'\n').toStdString();
    }
    EXPECT_EQ(planted.size(), expected.size()) << planted.join(u'\n').toStdString();
}

// ---- the program's own start, beside shared sticky folders ----

constexpr uid_t kOtherUid = 4244; // another user of the machine

// The lines of a program of this machine that is gone, as a lock or a work
// folder's mark (after its first line) carries them.
QByteArray goneHolder()
{
    return "999999\nvelmora\n" + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' +
           QSysInfo::bootUniqueId() + '\n';
}

// What stands beside the program before its start, under the program folder
// ("~/" the user's home): the other user's, or the user's own.
struct TScene {
    QString Path;
    enum TKind { File, Folder, Link } Kind;
    QByteArray Data; // a file's bytes; a link's target
    bool Others;
};

QList<TScene> startScene()
{
    const QByteArray mark = "velmora work folder\n" + goneHolder();
    // A mark as the program writes it, naming the folder it was made as.
    const auto markOf = [&mark](const QByteArray &Folder) -> QByteArray { return mark + "for " + Folder + '\n'; };
    using S = TScene;
    return {
        // The other user's: a lock of a program gone that the user may not
        // remove, work folders of theirs and names the start's sweeps look
        // at, some of them links to a private folder of the user's.
        {QStringLiteral("Documents/.velmora.lock"), S::File, goneHolder(), true},
        {QStringLiteral("Documents/.velmora-write.Ot12hr"), S::Folder, {}, true},
        {QStringLiteral("Documents/.velmora-write.Ot12hr/.velmora-work"), S::File, mark, true},
        {QStringLiteral("Documents/ImportStaging"), S::Link, "~/private", true},
        {QStringLiteral("Documents/RestoreStaging"), S::Folder, {}, true},
        {QStringLiteral("Documents/RestoreStaging/VadBir.sqlite"), S::File, "theirs", true},
        {QStringLiteral("Documents/RestoreKept"), S::Folder, {}, true},
        {QStringLiteral("Documents/RestoreKept/SysOp0.set"), S::File, "theirs", true},
        {QStringLiteral("Documents/Restore.journal"), S::Link, "~/private/keep.txt", true},
        {QStringLiteral("Documents/Restore.journal.Ot12hr"), S::File, "theirs", true},
        {QStringLiteral("Documents/Restore.note.Ot12hr"), S::Link, "~/private/keep.txt", true},
        {QStringLiteral("Documents/VadBirExport.sqlite"), S::File, "theirs", true},
        {QStringLiteral("tmp/.velmora-write.Ot12hr"), S::Folder, {}, true},
        {QStringLiteral("tmp/.velmora-write.Ot12hr/.velmora-work"), S::File, mark, true},
        {QStringLiteral("Backup/theirs.zip.part.Ot12hr"), S::Folder, {}, true},
        {QStringLiteral("Backup/theirs.zip.part.Ot12hr/.velmora-work"), S::File, mark, true},
        {QStringLiteral("Backup/theirs.zip.part.Ot12hr/theirs.zip"), S::File, "PK", true},
        {QStringLiteral("Backup/.velmora-write.Ln12ks"), S::Link, "~/private", true},
        // The user's: what writes and a backup killed earlier left.
        {QStringLiteral("Documents/.velmora-write.Ab12Cd"), S::Folder, {}, false},
        {QStringLiteral("Documents/.velmora-write.Ab12Cd/.velmora-work"), S::File, markOf(".velmora-write.Ab12Cd"), false},
        {QStringLiteral("Documents/.velmora-write.Ab12Cd/SysOp0.set"), S::File, "<?xml", false},
        {QStringLiteral("Documents/Restore.journal.Ab12Cd"), S::File, "cut", false},
        {QStringLiteral("tmp/.velmora-write.Cd34Ef"), S::Folder, {}, false},
        {QStringLiteral("tmp/.velmora-write.Cd34Ef/.velmora-work"), S::File, markOf(".velmora-write.Cd34Ef"), false},
        {QStringLiteral("tmp/.velmora-write.Cd34Ef/about.htm"), S::File, "<html>", false},
        {QStringLiteral("Backup/earlier.zip.part.Ef56Gh"), S::Folder, {}, false},
        {QStringLiteral("Backup/earlier.zip.part.Ef56Gh/.velmora-work"), S::File, markOf("earlier.zip.part.Ef56Gh"), false},
        {QStringLiteral("Backup/earlier.zip.part.Ef56Gh/earlier.zip"), S::File, "PK", false},
    };
}

// The state of every entry under Dir that Uid owns.
QMap<QString, QString> stateOf(const QString &Dir, uid_t Uid)
{
    QMap<QString, QString> state = apptest::folderState(Dir);
    for (auto it = state.begin(); it != state.end();)
        it = apptest::ownerOf(Dir + u'/' + it.key()) == long(Uid) ? std::next(it) : state.erase(it);
    return state;
}

// The program's real start and close (main(): its lock, the sweeps of its
// work folders, the key it listens by), as the user nobody, in nobody's
// program folder whose Documents/, tmp/ and Backup/ are root's, shared with
// the sticky bit, beside another user's files: a lock the user may not
// remove, work folders and names the sweeps look at, links to a private
// folder of the user's. The three are passed over for the user's data
// folder: nothing in them changes (what the user left there included),
// nothing of the user's private folder is reached, and no call breaks the
// rules from the moment each folder is held.
TEST(RecordedPathCallsStart, AsTheOwnerOfASharedStickyFolderBesideAnotherUsersFiles)
{
    if (!apptest::runningAsRoot())
        GTEST_SKIP() << "needs root to play two users";
    ASSERT_TRUE(QFileInfo(QStringLiteral("/usr/bin/strace")).isExecutable()) << "no strace to record with";
    const passwd *nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    const uid_t user = nobody->pw_uid;
    const gid_t group = nobody->pw_gid;
    QTemporaryDir own;
    ASSERT_TRUE(own.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(own.path()).constData(), 0755), 0);
    const QString program = own.filePath(QStringLiteral("program")), home = own.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(program));
    ASSERT_NO_FATAL_FAILURE(apptest::linkProgramInto(program));
    for (const QString &d : QStringList{program, program + QStringLiteral("/Documents"), program + QStringLiteral("/tmp"),
                                        program + QStringLiteral("/Backup")}) {
        ASSERT_TRUE(QDir().mkpath(d));
        ASSERT_EQ(::chmod(QFile::encodeName(d).constData(), 01777), 0);
    }
    // The user's program folder: the folders beside it serve that user alone.
    ASSERT_EQ(::chown(QFile::encodeName(program).constData(), user, group), 0);
    for (const QString &d :
         QStringList{home, home + QStringLiteral("/run"), home + QStringLiteral("/temp"), home + QStringLiteral("/private")}) {
        ASSERT_TRUE(QDir().mkpath(d));
        ASSERT_EQ(::chmod(QFile::encodeName(d).constData(), 0700), 0);
        ASSERT_EQ(::chown(QFile::encodeName(d).constData(), user, group), 0);
    }
    const QString keep = home + QStringLiteral("/private/keep.txt");
    ASSERT_TRUE(testutil::writeFile(keep, "the user's own\n"));
    ASSERT_EQ(::chmod(QFile::encodeName(keep).constData(), 0600), 0);
    ASSERT_EQ(::chown(QFile::encodeName(keep).constData(), user, group), 0);
    for (const TScene &s : startScene()) {
        const QByteArray path = QFile::encodeName(program + u'/' + s.Path);
        const uid_t uid = s.Others ? kOtherUid : user;
        const gid_t gid = s.Others ? kOtherUid : group;
        if (s.Kind == TScene::Folder) {
            ASSERT_EQ(::mkdir(path.constData(), s.Others ? 0755 : 0700), 0) << path.constData();
        } else if (s.Kind == TScene::Link) {
            ASSERT_EQ(::symlink(QByteArray(s.Data).replace("~/", QFile::encodeName(home + u'/')).constData(), path.constData()), 0);
        } else {
            ASSERT_TRUE(testutil::writeFile(QFile::decodeName(path), s.Data));
            ASSERT_EQ(::chmod(path.constData(), s.Others ? 0644 : 0600), 0);
        }
        ASSERT_EQ(::lchown(path.constData(), uid, gid), 0) << path.constData();
    }
    const QMap<QString, QString> others = stateOf(program, kOtherUid), users = stateOf(program, user),
                                 privately = apptest::folderState(home + QStringLiteral("/private"));
    ASSERT_FALSE(others.isEmpty());

    TTraced run{{program + QStringLiteral("/velmora")}, childEnvironment(home, home + QStringLiteral("/temp")), home,
                QStringLiteral("nobody")};
    run.Env.insert(QStringLiteral("VELMORA_EXIT_AFTER_PAINT"), QStringLiteral("2"));
    const QString log = own.filePath(QStringLiteral("calls.log"));
    QString said;
    int code = -1;
    ASSERT_NO_FATAL_FAILURE(traceRun(run, log, allKinds(), false, said, code));
    ASSERT_EQ(code, 0) << said.right(4000).toStdString();
    ASSERT_TRUE(said.contains(QLatin1String("velmora: painted"))) << said.right(4000).toStdString();

    // The folders as named, as the system resolves them, and the user's data
    // folder that a passed-over folder would give way to.
    QList<QByteArray> folders;
    for (const QString &base : QStringList{program, QFileInfo(program).canonicalFilePath(), home + QStringLiteral("/.local/share/Velmora")})
        for (const char *d : {"Documents", "tmp", "Backup"})
            if (!folders.contains(QFile::encodeName(base) + '/' + d))
                folders << QFile::encodeName(base) + '/' + d;
    const QList<TCall> calls = readLog(testutil::readFile(log));
    QStringList found = offences(calls, folders, QFile::encodeName(home), QByteArray(), kStartCase);
    if (!found.isEmpty() && qEnvironmentVariableIntValue("VELMORA_RECORDER_STACKS")) {
        ASSERT_NO_FATAL_FAILURE(traceRun(run, own.filePath(QStringLiteral("stacks.log")), offendingKinds(found), true, said, code));
        found = offences(readLog(testutil::readFile(own.filePath(QStringLiteral("stacks.log")))), folders, QFile::encodeName(home),
                         QByteArray(), kStartCase);
    }
    expectNone(QLatin1String(kStartCase), found);

    // The shared folders were passed over for the user's data folder.
    EXPECT_EQ(apptest::ownerOf(home + QStringLiteral("/.local/share/Velmora/Documents/VadBir.sqlite")), long(user));
    // The lock went to the user's data folder.
    const QRegularExpression userLock(
        QStringLiteral("^%1/velmora-[0-9a-f]+\\.lock$")
            .arg(QRegularExpression::escape(QFileInfo(home).canonicalFilePath() + QStringLiteral("/.local/share/Velmora"))));
    EXPECT_TRUE(std::any_of(calls.cbegin(), calls.cend(), [&userLock](const TCall &C) {
        return kOpens.contains(C.Name) && C.Result >= 0 && C.Line.contains("O_CREAT") &&
               userLock.match(QFile::decodeName(C.ResultPath)).hasMatch();
    })) << "no lock made in the user's data folder";
    EXPECT_EQ(apptest::folderChanges(others, stateOf(program, kOtherUid)), std::string()) << "the other user's files changed";
    EXPECT_EQ(apptest::folderChanges(users, stateOf(program, user)), std::string()) << "the passed-over folders changed";
    EXPECT_EQ(apptest::folderChanges(privately, apptest::folderState(home + QStringLiteral("/private"))), std::string())
        << "the user's private folder changed";
}

// ---- a start of a user who does not own the program folder ----

// The path an open names: its string, after the folder its descriptor
// argument leads to where it is relative.
QByteArray openedPath(const TCall &C)
{
    const qsizetype at = C.Name == "open" || C.Name == "creat" ? 0 : 1;
    if (C.Args.size() <= at || C.Args[at].Kind != TArg::String)
        return {};
    QByteArray path = C.Args[at].Text;
    if (!path.startsWith('/') && at == 1 && C.Args[0].Kind == TArg::Fd)
        path = C.Args[0].Text + '/' + path;
    return cleanPath(path);
}

// The program's real start and close as the user nobody in a program folder
// another user owns, whose Documents/, tmp/ and Backup/ hold that user's
// files and, in Documents/, a records file of nobody's own an earlier
// version left there, readable by all: the start reads nothing under those
// folders (what stands there is looked at from the program folder; the
// user's own records there are made private through path handles, which
// read nothing), names nobody's records there as the other set, and changes
// nothing of the owner's.
TEST(RecordedPathCallsStart, ANonOwnersStartOpensNothingOfTheOwners)
{
    if (!apptest::runningAsRoot())
        GTEST_SKIP() << "needs root to play two users";
    ASSERT_TRUE(QFileInfo(QStringLiteral("/usr/bin/strace")).isExecutable()) << "no strace to record with";
    const passwd *nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    const uid_t user = nobody->pw_uid;
    const gid_t group = nobody->pw_gid;
    QTemporaryDir own;
    ASSERT_TRUE(own.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(own.path()).constData(), 0755), 0);
    const QString program = QFileInfo(own.path()).canonicalFilePath() + QStringLiteral("/program"),
                  home = own.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(program));
    ASSERT_NO_FATAL_FAILURE(apptest::linkProgramInto(program));
    const struct {
        const char *Path;
        bool Folder;
        bool Users; // the starting user's, else the owner's
    } scene[] = {
        {"", true, false},
        {"Documents", true, false},
        {"Documents/SysOp0.set", false, false},
        {"Documents/ver.txt", false, false},
        {"Documents/VadBir.sqlite", false, true},
        {"tmp", true, false},
        {"tmp/about.htm", false, false},
        {"Backup", true, false},
        {"Backup/earlier.zip", false, false},
    };
    for (const auto &e : scene) {
        const QString path = program + u'/' + QLatin1String(e.Path);
        if (e.Folder)
            ASSERT_TRUE(QDir().mkpath(path));
        else
            ASSERT_TRUE(testutil::writeFile(path, e.Users ? QByteArray("the user's") : QByteArray("the owner's")));
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), e.Folder ? 0755 : 0644), 0);
        ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), e.Users ? user : kOtherUid, e.Users ? group : kOtherUid), 0);
    }
    for (const QString &d : QStringList{home, home + QStringLiteral("/run"), home + QStringLiteral("/temp")}) {
        ASSERT_TRUE(QDir().mkpath(d));
        ASSERT_EQ(::chmod(QFile::encodeName(d).constData(), 0700), 0);
        ASSERT_EQ(::chown(QFile::encodeName(d).constData(), user, group), 0);
    }
    const QMap<QString, QString> owners = stateOf(program, kOtherUid);

    TTraced run{{program + QStringLiteral("/velmora")}, childEnvironment(home, home + QStringLiteral("/temp")), home,
                QStringLiteral("nobody")};
    run.Env.insert(QStringLiteral("VELMORA_EXIT_AFTER_PAINT"), QStringLiteral("2"));
    const QString log = own.filePath(QStringLiteral("calls.log"));
    QString said;
    int code = -1;
    ASSERT_NO_FATAL_FAILURE(traceRun(run, log, allKinds(), false, said, code));
    ASSERT_EQ(code, 0) << said.right(4000).toStdString();
    ASSERT_TRUE(said.contains(QLatin1String("velmora: painted"))) << said.right(4000).toStdString();

    const QByteArray docs = QFile::encodeName(program + QStringLiteral("/Documents"));
    QStringList opened;
    for (const TCall &c : readLog(testutil::readFile(log))) {
        if (!kOpens.contains(c.Name))
            continue;
        const QByteArray path = c.Result >= 0 && !c.ResultPath.isEmpty() ? c.ResultPath : openedPath(c);
        if (c.Line.contains("O_PATH") && (openedPath(c) == docs || openedPath(c) == docs + "/VadBir.sqlite"))
            continue;
        for (const char *d : {"Documents", "tmp", "Backup"})
            if (inside(path, QFile::encodeName(program) + '/' + d) || inside(openedPath(c), QFile::encodeName(program) + '/' + d))
                opened << QString::fromUtf8(c.Line);
    }
    EXPECT_EQ(opened, QStringList()) << "opened under the owner's folders";
    EXPECT_TRUE(said.contains(QDir::toNativeSeparators(program + QStringLiteral("/Documents/VadBir.sqlite"))))
        << "the user's records there are not named\n" << said.right(4000).toStdString();
    EXPECT_EQ(apptest::folderChanges(owners, stateOf(program, kOtherUid)), std::string()) << "the owner's files changed";
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(program + QStringLiteral("/Documents/VadBir.sqlite")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "the user's records there stay readable by all";
    EXPECT_EQ(testutil::readFile(program + QStringLiteral("/Documents/VadBir.sqlite")), QByteArray("the user's"));
}

} // namespace pathcalls
