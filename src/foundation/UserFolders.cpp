#include "foundation/UserFolders.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FolderReader.h"
#include "foundation/FolderWriter.h"
#include "foundation/FuncFiles.h"
#include "foundation/Lang.h"
#include "foundation/VadFormat.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QStringList>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Why a folder beside the program was passed over.
enum class TPassedOver {
    Way,              // another user may change it or a folder on its way (Way)
    Link,             // a link at its name that is not the user's own (Way.Who its owner)
                      // or whose way is open (Way.Folder)
    NotMade,          // not there, and it could not be made (Error)
    NotWritable,      // the user may not write it, and it is no records folder of
                      // root's or the program owner's shared read-only
    RecordsElsewhere, // the records the user has been using lie in the data folder
};
struct TPassedOverFolder {
    QString Folder;  // beside the program, ending with "/"
    QString Instead; // in the user's data folder, ending with "/"
    TPassedOver Why = TPassedOver::Way;
    TOpenWay Way;
    int Error = 0;
};
constexpr const char *kFolderNames[] = {"Documents", "tmp", "Backup"};
// What the start said and where the records in use are, a line each, in the
// user's data folder: "<program folder>\t said\t<what>" or
// "<program folder>\trecords\t<the records file as it was>".
constexpr char kChoiceFile[] = "UserFolders.txt";
constexpr qint64 kChoiceFileMax = 1 << 20;

QString slashed(const QString &Dir)
{
    if (Dir.isEmpty())
        return Dir;
    QString d = QDir::cleanPath(QDir::fromNativeSeparators(Dir));
    if (!d.endsWith(u'/'))
        d += u'/';
    return d;
}

// The path the system gives the folder open at Fd, ending with "/".
QString pathAtFd(int Fd)
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink(QByteArray("/proc/self/fd/" + QByteArray::number(Fd)).constData(), path, sizeof path);
    return n > 0 && n < ssize_t(sizeof path) ? slashed(QFile::decodeName(QByteArray(path, qsizetype(n)))) : QString();
}

// The records file in the folder open at DirFd as a line of the choice
// file ("none" where no regular file of this user's stands there).
QString recordsMark(int DirFd, const char *Name)
{
    struct stat st {};
    if (DirFd < 0 || ::fstatat(DirFd, Name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid())
        return QStringLiteral("none");
    return QStringLiteral("%1 %2 %3 %4.%5")
        .arg(quint64(st.st_dev))
        .arg(quint64(st.st_ino))
        .arg(qint64(st.st_size))
        .arg(qint64(st.st_mtim.tv_sec))
        .arg(qint64(st.st_mtim.tv_nsec));
}

// Something said at the start: words when shown, and what it is kept as
// once said (empty: said at every start).
struct TFolderNote {
    QString Mark;
    std::function<QString()> Words;
};

// The run's choice.
struct TChoice {
    QString Program;       // the program folder, as the choice file names it
    TFolder Data;          // the user's data folder, where its choice file lies
    bool DataTrusted = false;
    QStringList Kept;      // the choice file's lines as read
    QStringList Said;      // what the start said at an earlier start
    QString RecordsLine;   // where the records the user uses were kept, as read
    bool DocsInData = false;
    QList<TPassedOverFolder> Passed; // Documents, tmp and Backup in that order
    QList<TFolderNote> Notes;
    QStringList Shown;     // marks said this run
};
TChoice &choice()
{
    static TChoice c;
    return c;
}

// The choice file's lines for other program folders, and this one's.
void readChoiceFile(TChoice &C)
{
    QByteArray data;
    if (!C.DataTrusted || ReadFolderFile(C.Data, QLatin1String(kChoiceFile), kChoiceFileMax, data, TTrust::OwnFile) != TNameRead::Read)
        return;
    for (const QString &line : QString::fromUtf8(data).split(u'\n', Qt::SkipEmptyParts)) {
        C.Kept << line;
        const QStringList f = line.split(u'\t');
        if (f.size() != 3 || f[0] != C.Program)
            continue;
        if (f[1] == QLatin1String("said"))
            C.Said << f[2];
        else if (f[1] == QLatin1String("records"))
            C.RecordsLine = f[2];
    }
}

// A text's words are Chinese: its sentences and lists are joined without
// spaces.
bool chineseWords()
{
    for (const QChar c : Translate(QStringLiteral("FolderTodoNone")))
        if (c.unicode() >= 0x2E80)
            return true;
    return false;
}

QString joined(const QStringList &Sentences)
{
    return Sentences.join(chineseWords() ? QString() : QStringLiteral(" "));
}

QString shown(const QString &Path) { return QDir::toNativeSeparators(Path); }

// Who may change the folder Way names, in a sentence naming it; and what to
// do about it.
QString wayWhy(const TOpenWay &Way)
{
    const QString at = shown(Way.Folder);
    switch (Way.By) {
    case TRenamers::Owner:
        return VadFormat(Translate(QStringLiteral("FolderWhyOwner")), {at, UserName(uid_t(Way.Who))});
    case TRenamers::Group:
        return VadFormat(Translate(QStringLiteral("FolderWhyGroup")), {at, GroupName(gid_t(Way.Who))});
    case TRenamers::GroupNoMember:
        return VadFormat(Translate(QStringLiteral("FolderWhyGroupNoMember")), {at, GroupName(gid_t(Way.Who))});
    case TRenamers::ListedUser:
        return VadFormat(Translate(QStringLiteral("FolderWhyListedUser")), {at, UserName(uid_t(Way.Who))});
    case TRenamers::ListedGroup:
        return VadFormat(Translate(QStringLiteral("FolderWhyListedGroup")), {at, GroupName(gid_t(Way.Who))});
    default:
        return VadFormat(Translate(QStringLiteral("FolderWhyOthers")), {at});
    }
}

QString wayTodo(const TOpenWay &Way)
{
    switch (Way.By) {
    case TRenamers::Owner:
        return VadFormat(Translate(QStringLiteral("FolderTodoOwner")), {UserName(uid_t(Way.Who))});
    case TRenamers::ListedUser:
    case TRenamers::ListedGroup:
        return Translate(QStringLiteral("FolderTodoListed"));
    default:
        return Translate(QStringLiteral("FolderTodoOpen"));
    }
}

// Folders passed over for one reason, said together: each named once.
struct TPassedGroup {
    QString Key; // the reason, as kept once said
    QList<TPassedOverFolder> Folders;
};

QString passedWords(const TPassedGroup &G, const QString &ProgramDir, const QString &DataDir)
{
    const TPassedOverFolder &first = G.Folders.first();
    // The folder the reason names, its sentence, and what to do.
    QString named = first.Folder, why, todo = Translate(QStringLiteral("FolderTodoNone"));
    bool untouched = true;
    switch (first.Why) {
    case TPassedOver::Way:
        named = first.Way.Folder;
        why = wayWhy(first.Way);
        // Another user's folder in a shared program folder: each user's
        // files are kept apart so, and nothing needs doing.
        if (first.Way.By != TRenamers::Owner || named != first.Folder)
            todo = wayTodo(first.Way);
        break;
    case TPassedOver::Link:
        why = first.Way.Folder.isEmpty()
                  ? VadFormat(Translate(QStringLiteral("FolderWhyLink")), {shown(first.Folder), UserName(uid_t(first.Way.Who))})
                  : VadFormat(Translate(QStringLiteral("FolderWhyLinkWay")), {shown(first.Folder), shown(first.Way.Folder)});
        todo = Translate(first.Way.Folder.isEmpty() ? QStringLiteral("FolderTodoLink") : QStringLiteral("FolderTodoLinkWay"));
        break;
    case TPassedOver::NotMade:
        untouched = false;
        if (first.Error == ENOTDIR || first.Error == EEXIST) {
            why = VadFormat(Translate(QStringLiteral("FolderWhyNotFolder")), {shown(first.Folder)});
        } else {
            named = ProgramDir;
            why = VadFormat(Translate(QStringLiteral("FolderWhyNotMade")),
                            {shown(ProgramDir), QString::fromLocal8Bit(std::strerror(first.Error))});
        }
        break;
    default:
        why = VadFormat(Translate(QStringLiteral("FolderWhyNotWritable")), {shown(first.Folder)});
        break;
    }
    QString kept;
    if (G.Folders.size() == 1 && named == first.Folder) {
        kept = VadFormat(Translate(QStringLiteral("FolderKeptIt")), {shown(first.Instead)});
    } else if (G.Folders.size() == 1) {
        kept = VadFormat(Translate(QStringLiteral("FolderKeptOne")), {shown(first.Folder), shown(first.Instead)});
    } else {
        QStringList folders;
        for (const TPassedOverFolder &p : G.Folders)
            folders << shown(p.Folder);
        kept = VadFormat(Translate(QStringLiteral("FolderKeptMany")),
                         {folders.join(chineseWords() ? QStringLiteral("、") : QStringLiteral(", ")), shown(DataDir)});
    }
    QStringList sentences{why, kept};
    if (untouched)
        sentences << Translate(QStringLiteral("FolderUntouched"));
    sentences << todo;
    return joined(sentences);
}

// The data folder's folders Refused, closed because of Way.
QString closedWords(const TOpenWay &Way, const QStringList &Refused, const QString &DataDir, bool Records)
{
    const QString at = Refused.size() == 1 ? Refused.first() : DataDir;
    QStringList sentences{wayWhy(Way)};
    sentences << (at == Way.Folder ? Translate(QStringLiteral("DataFolderClosedIt"))
                                   : VadFormat(Translate(QStringLiteral("DataFolderClosed")), {shown(at)}));
    if (Records)
        sentences << Translate(QStringLiteral("DataFolderRecordsClosed"));
    sentences << wayTodo(Way);
    return joined(sentences);
}

// The way the reason of P is kept by once said.
QString reasonKey(const TPassedOverFolder &P, const QString &ProgramDir)
{
    switch (P.Why) {
    case TPassedOver::Way:
        return QStringLiteral("way %1 %2 %3").arg(int(P.Way.By)).arg(P.Way.Who).arg(P.Way.Folder);
    case TPassedOver::NotMade:
        return P.Error == ENOTDIR || P.Error == EEXIST ? QStringLiteral("notfolder ") + P.Folder
                                                       : QStringLiteral("notmade %1 %2").arg(P.Error).arg(ProgramDir);
    case TPassedOver::Link:
        return QStringLiteral("link %1 %2 %3").arg(P.Way.Who).arg(P.Way.Folder, P.Folder);
    default:
        return QStringLiteral("notwritable ") + P.Folder;
    }
}

// Makes Name in the folder open at DirFd where nothing stands there: the
// owner's write bit only, whatever the umask's group bit. errno where it
// could not be made (0 when it stood there already).
int makeFolderAt(int DirFd, const char *Name)
{
    if (::mkdirat(DirFd, Name, 0755) == 0)
        return 0;
    return errno == EEXIST ? 0 : errno;
}

// Whether the documents folder open at Fd holds records (a restore cut short
// keeps them in RestoreKept).
bool holdsRecords(int Fd)
{
    struct stat st {};
    for (const char *records : {"VadBir.sqlite", "RestoreKept/VadBir.sqlite"})
        if (::fstatat(Fd, records, &st, AT_SYMLINK_NOFOLLOW) == 0)
            return true;
    return false;
}

// Whether the folder Name beside the program serves this user: held, no
// other user may change it, and the user may write it (or it is a records
// folder root or the program's owner shares read-only). Why it does not in P.
bool serves(const TFolder &Program, const QString &Beside, const char *Name, TPassedOverFolder &P)
{
    struct stat st {};
    if (::fstatat(Program.Fd(), Name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        P.Error = errno == ENOENT ? makeFolderAt(Program.Fd(), Name) : errno;
        if (P.Error != 0) {
            P.Why = TPassedOver::NotMade;
            return false;
        }
    }
    const TFolder &held = ProgramFolder(Beside);
    if (!held.IsOpen()) {
        if (held.LinkRefused()) {
            // Whoever's link it is: another user's, root's, or the user's
            // own whose way others may change.
            struct stat link {};
            P.Why = TPassedOver::Link;
            P.Way.Who = ::fstatat(Program.Fd(), Name, &link, AT_SYMLINK_NOFOLLOW) == 0 ? link.st_uid : 0;
            P.Way.Folder = held.LinkWayOpen();
        } else {
            P.Why = TPassedOver::NotMade;
            P.Error = held.Error();
        }
        return false;
    }
    P.Way = OpenWayOf(held, true);
    if (P.Way) {
        P.Why = TPassedOver::Way;
        return false;
    }
    if (::faccessat(held.Fd(), ".", W_OK | X_OK, 0) == 0)
        return true;
    if (qstrcmp(Name, "Documents") == 0 && holdsRecords(held.Fd()))
        return true;
    P.Why = TPassedOver::NotWritable;
    return false;
}

// The folder Name in the user's data folder, made where missing and held;
// noted in Closed where another user may change it.
void holdInData(TChoice &C, const QString &DataDir, const char *Name, QList<std::pair<TOpenWay, QString>> &Closed)
{
    const QString path = DataDir + QLatin1String(Name) + u'/';
    if (C.Data.IsOpen())
        makeFolderAt(C.Data.Fd(), Name);
    const TFolder &held = ProgramFolder(path);
    if (!held.IsOpen())
        return;
    if (const TOpenWay way = OpenWayOf(held))
        Closed << std::pair{way, path};
}
} // namespace

TOpenWay OpenWayOf(const TFolder &Folder, bool ProgramOwnerToo, bool MadeToo)
{
    TOpenWay way;
    int at = Folder.IsOpen() ? ::openat(Folder.Fd(), ".", O_PATH | O_DIRECTORY | O_CLOEXEC) : -1;
    // What is made in the folder itself takes its default access list.
    bool itself = MadeToo;
    while (at >= 0) {
        struct stat st {};
        if (::fstat(at, &st) != 0)
            break;
        way.By = WhoElseMayRenameAt(at, st, way.Who, std::exchange(itself, false), ProgramOwnerToo);
        if (way) {
            way.Folder = pathAtFd(at);
            break;
        }
        // Up to "/", which is its own parent.
        const int up = ::openat(at, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        struct stat parent {};
        if (up < 0 || ::fstat(up, &parent) != 0 || SameEntry(parent, st)) {
            if (up >= 0)
                ::close(up);
            break;
        }
        ::close(at);
        at = up;
    }
    if (at >= 0)
        ::close(at);
    return way;
}

TUserFolders ChooseUserFolders(const QString &ProgramDir)
{
    TChoice &c = choice();
    c = TChoice();
    const QString program = slashed(ProgramDir);
    c.Program = program;
    TUserFolders chosen{program + QStringLiteral("Documents/"), program + QStringLiteral("tmp/"),
                        program + QStringLiteral("Backup/")};
    QString *const paths[] = {&chosen.Docs, &chosen.Temp, &chosen.Backup};
    const QString data = slashed(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    // Nothing is made for a program folder that is not there.
    if (program.isEmpty() || !QFileInfo(program).isDir())
        return chosen;
    bool inData[3] = {false, false, false};
    chosen.Installed = !data.isEmpty() && InstalledProgramFolder(program);
    if (chosen.Installed) {
        // Each user of an installed program keeps the files in the own data folder.
        inData[0] = inData[1] = inData[2] = true;
    } else {
        const TFolder beside = TFolder::OpenFollowingLinks(program);
        // What lets another user change all that the program folder holds
        // (what is made in it is judged itself).
        const TOpenWay above = OpenWayOf(beside, true, false);
        c.Data = TFolder::Hold(data);
        if (c.Data.IsOpen()) {
            c.DataTrusted = !OpenWayOf(c.Data);
            readChoiceFile(c);
        }
        for (int i = 0; i < 3; ++i) {
            TPassedOverFolder p;
            p.Folder = program + QLatin1String(kFolderNames[i]) + u'/';
            p.Instead = data + QLatin1String(kFolderNames[i]) + u'/';
            if (above) {
                p.Why = TPassedOver::Way;
                p.Way = above;
            } else if (serves(beside, p.Folder, kFolderNames[i], p)) {
                continue;
            }
            // Without a data folder, the one beside the program as it is.
            if (data.isEmpty())
                continue;
            inData[i] = true;
            c.Passed << p;
        }
        // The records the user has been using stay in use: those saved in the
        // data folder since the documents folder beside the program was
        // passed over, now that it serves again.
        const QString nowInData = c.Data.IsOpen() ? recordsMark(c.Data.Fd(), "Documents/VadBir.sqlite") : QString();
        if (!inData[0] && !c.RecordsLine.isEmpty() && !nowInData.isEmpty() && nowInData != QLatin1String("none") &&
            nowInData != c.RecordsLine) {
            inData[0] = true;
            TPassedOverFolder p;
            p.Folder = chosen.Docs;
            p.Instead = data + QStringLiteral("Documents/");
            p.Why = TPassedOver::RecordsElsewhere;
            c.Passed.prepend(p);
        }
    }
    if (!inData[0] && !inData[1] && !inData[2])
        return chosen;
    if (!c.Data.IsOpen()) {
        VadCreateDir(data);
        c.Data = TFolder::Hold(data);
        c.DataTrusted = c.Data.IsOpen() && !OpenWayOf(c.Data);
    }
    QList<std::pair<TOpenWay, QString>> closed;
    for (int i = 0; i < 3; ++i)
        if (inData[i]) {
            *paths[i] = data + QLatin1String(kFolderNames[i]) + u'/';
            holdInData(c, data, kFolderNames[i], closed);
        }
    c.DocsInData = inData[0] && !chosen.Installed;

    // What the start says: the folders passed over, one note for each reason.
    QList<TPassedGroup> groups;
    for (const TPassedOverFolder &p : std::as_const(c.Passed)) {
        if (p.Why == TPassedOver::RecordsElsewhere) {
            const QString mark = QStringLiteral("records ") + p.Folder;
            const QString folder = p.Folder, records = p.Instead + QStringLiteral("VadBir.sqlite");
            c.Notes << TFolderNote{mark, [folder, records] {
                                       return VadFormat(Translate(QStringLiteral("RecordsKeptInData")),
                                                        {shown(folder), shown(records)});
                                   }};
            continue;
        }
        const QString key = reasonKey(p, program);
        auto g = std::find_if(groups.begin(), groups.end(), [&key](const TPassedGroup &G) { return G.Key == key; });
        if (g == groups.end())
            groups << TPassedGroup{key, {p}};
        else
            g->Folders << p;
    }
    for (const TPassedGroup &g : std::as_const(groups)) {
        QString mark = g.Key;
        for (const TPassedOverFolder &p : g.Folders)
            mark += u' ' + p.Folder;
        c.Notes << TFolderNote{mark, [g, program, data] { return passedWords(g, program, data); }};
    }
    // The data folder's that another user may change stay closed, said at
    // every start until mended.
    while (!closed.isEmpty()) {
        const TOpenWay way = closed.first().first;
        QStringList refused;
        for (auto it = closed.begin(); it != closed.end();)
            if (it->first.By == way.By && it->first.Folder == way.Folder && it->first.Who == way.Who) {
                refused << it->second;
                it = closed.erase(it);
            } else {
                ++it;
            }
        const bool records = refused.contains(data + QStringLiteral("Documents/"));
        const auto words = [way, refused, data, records] { return closedWords(way, refused, data, records); };
        for (const QString &r : refused)
            RefuseProgramFolder(r, words);
        c.Notes << TFolderNote{QString(), words};
    }
    return chosen;
}

QString UserFoldersNote()
{
    const TChoice &c = choice();
    QStringList texts;
    for (const TFolderNote &n : c.Notes)
        if (n.Mark.isEmpty() || (!c.Said.contains(n.Mark) && !c.Shown.contains(n.Mark)))
            texts << n.Words();
    return texts.join(QStringLiteral("\n\n"));
}

void UserFoldersNoteShown()
{
    TChoice &c = choice();
    for (const TFolderNote &n : c.Notes)
        if (!n.Mark.isEmpty() && !c.Shown.contains(n.Mark))
            c.Shown << n.Mark;
    if (!c.DataTrusted)
        return;
    QStringList lines;
    for (const QString &line : c.Kept)
        if (line.section(u'\t', 0, 0) != c.Program)
            lines << line;
    for (const TFolderNote &n : c.Notes)
        if (!n.Mark.isEmpty())
            lines << c.Program + QStringLiteral("\tsaid\t") + n.Mark;
    // The records in the data folder as the start that began keeping them
    // there found them: a later change is the user's.
    if (c.DocsInData) {
        if (c.RecordsLine.isEmpty())
            c.RecordsLine = recordsMark(DocFolder().Fd(), "VadBir.sqlite");
        lines << c.Program + QStringLiteral("\trecords\t") + c.RecordsLine;
    }
    if (lines == c.Kept)
        return;
    DropGoneWriteFolders(c.Data);
    if (VadWriteFile(c.Data, QLatin1String(kChoiceFile), (lines.join(u'\n') + u'\n').toUtf8(), 0600))
        c.Kept = lines;
}
