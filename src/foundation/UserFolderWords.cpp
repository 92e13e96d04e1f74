#include "foundation/UserFolderWords.h"
#include "foundation/Lang.h"
#include "foundation/SystemErrorWords.h"
#include "foundation/VadFormat.h"
#include <QtCore/QDir>
#include <QtCore/QStringList>

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>

namespace {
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

QString said(const char *Key, std::initializer_list<TFormatArg> Args)
{
    return VadFormat(Translate(QLatin1String(Key)), Args);
}

bool byAccessList(const TOpenWay &Way)
{
    return Way.By == TRenamers::ListedUser || Way.By == TRenamers::ListedGroup || Way.ByDefaultList;
}

// Who may change the folder Way names, in a sentence naming it.
QString wayWhy(const TOpenWay &Way)
{
    const QString at = shown(Way.Folder);
    QString why;
    switch (Way.By) {
    case TRenamers::Owner:
        return said("FolderWhyOwner", {at, UserName(Way.User)});
    case TRenamers::Group:
        why = said(Way.ByDefaultList ? "FolderWhyMadeGroup" : "FolderWhyGroup", {at, GroupName(Way.Group)});
        break;
    case TRenamers::GroupNoMember:
        why = said("FolderWhyGroupNoMember", {at, GroupName(Way.Group)});
        break;
    case TRenamers::ListedUser:
        why = said(Way.ByDefaultList ? "FolderWhyMadeUser" : "FolderWhyListedUser", {at, UserName(Way.User)});
        break;
    case TRenamers::ListedGroup:
        why = said(Way.ByDefaultList ? "FolderWhyMadeGroup" : "FolderWhyListedGroup", {at, GroupName(Way.Group)});
        break;
    default:
        why = said(Way.ByDefaultList ? "FolderWhyMadeOthers" : "FolderWhyOthers", {at});
        break;
    }
    if (!Way.Inherited.isEmpty())
        why = joined({why, said("FolderAclInherited", {shown(Way.Inherited)})});
    return why;
}

// What to do about Way.
QString wayTodo(const TOpenWay &Way)
{
    if (Way.By == TRenamers::Owner)
        return said("FolderTodoOwner", {UserName(Way.User)});
    if (!Way.Inherited.isEmpty())
        return said("FolderTodoAclInherited", {shown(Way.Folder), shown(Way.Inherited)});
    if (byAccessList(Way))
        return said("FolderTodoAcl", {shown(Way.Folder)});
    return said("FolderTodoOpen", {shown(Way.Folder)});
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
    QString named = first.Folder, why, todo;
    bool untouched = true;
    switch (first.Why) {
    case TPassedOver::Way:
        named = first.Way.Folder;
        why = wayWhy(first.Way);
        todo = wayTodo(first.Way);
        break;
    case TPassedOver::Link:
        why = first.Way.Folder.isEmpty() ? said("FolderWhyLink", {shown(first.Folder), UserName(first.LinkOwner)})
                                         : said("FolderWhyLinkWay", {shown(first.Folder), shown(first.Way.Folder)});
        todo = Translate(first.Way.Folder.isEmpty() ? QStringLiteral("FolderTodoLink") : QStringLiteral("FolderTodoLinkWay"));
        break;
    case TPassedOver::NotMade:
        untouched = false;
        if (first.Error == ENOTDIR || first.Error == EEXIST) {
            why = said("FolderWhyNotFolder", {shown(first.Folder)});
        } else {
            named = ProgramDir;
            why = said("FolderWhyNotMade", {shown(ProgramDir), SystemErrorWords(first.Error)});
        }
        todo = Translate(QStringLiteral("FolderTodoNone"));
        break;
    case TPassedOver::ForeignFile:
        named = first.Folder + first.File;
        why = said("FolderWhyForeignFile", {shown(named), UserName(first.FileOwner)});
        todo = said("FolderTodoForeignFile", {UserName(first.FileOwner)});
        break;
    default:
        why = said("FolderWhyNotWritable", {shown(first.Folder)});
        todo = Translate(QStringLiteral("FolderTodoNone"));
        break;
    }
    QString kept;
    if (G.Folders.size() == 1 && named == first.Folder) {
        kept = said("FolderKeptIt", {shown(first.Instead)});
    } else if (G.Folders.size() == 1) {
        kept = said("FolderKeptOne", {shown(first.Folder), shown(first.Instead)});
    } else {
        QStringList folders;
        for (const TPassedOverFolder &p : G.Folders)
            folders << shown(p.Folder);
        kept = said("FolderKeptMany", {folders.join(chineseWords() ? QStringLiteral("、") : QStringLiteral(", ")), shown(DataDir)});
    }
    QStringList sentences{why, kept};
    if (untouched)
        sentences << Translate(QStringLiteral("FolderUntouched"));
    sentences << todo;
    return joined(sentences);
}

// The way the reason of P is kept by once said.
QString reasonKey(const TPassedOverFolder &P, const QString &ProgramDir)
{
    switch (P.Why) {
    case TPassedOver::Way:
        return QStringLiteral("way %1 %2 %3 %4 %5 %6")
            .arg(int(P.Way.By))
            .arg(P.Way.User)
            .arg(P.Way.Group)
            .arg(int(P.Way.ByDefaultList))
            .arg(P.Way.Folder, P.Way.Inherited);
    case TPassedOver::NotMade:
        return P.Error == ENOTDIR || P.Error == EEXIST ? QStringLiteral("notfolder ") + P.Folder
                                                       : QStringLiteral("notmade %1 %2").arg(P.Error).arg(ProgramDir);
    case TPassedOver::Link:
        return QStringLiteral("link %1 %2 %3").arg(P.LinkOwner).arg(P.Way.Folder, P.Folder);
    case TPassedOver::ForeignFile:
        return QStringLiteral("foreign %1 %2").arg(P.FileOwner).arg(P.Folder + P.File);
    default:
        return QStringLiteral("notwritable ") + P.Folder;
    }
}

// The records file at Dir (held) as a mark: its device and inode; empty
// where it is not the user's own.
QString recordsMark(const QString &Dir)
{
    const TFolder &held = ProgramFolder(Dir);
    struct stat st {};
    if (!UsersOwnFileAt(held, "VadBir.sqlite") || ::fstatat(held.Fd(), "VadBir.sqlite", &st, AT_SYMLINK_NOFOLLOW) != 0)
        return QString();
    return QStringLiteral("%1:%2").arg(quint64(st.st_dev)).arg(quint64(st.st_ino));
}
} // namespace

QString ClosedFolderWords(const TClosedFolders &Closed, const QString &DataDir)
{
    if (!Closed.Link.isEmpty()) {
        const QString why = Closed.Way.Folder.isEmpty()
                                ? said("FolderWhyLink", {shown(Closed.Link), UserName(Closed.LinkOwner)})
                                : said("FolderWhyLinkWay", {shown(Closed.Link), shown(Closed.Way.Folder)});
        return joined({why, Translate(QStringLiteral("DataFolderClosedIt")),
                       Translate(QStringLiteral("DataFolderRecordsClosed")),
                       Translate(Closed.Way.Folder.isEmpty() ? QStringLiteral("FolderTodoLink") : QStringLiteral("FolderTodoLinkWay"))});
    }
    if (!Closed.Way)
        return Translate(QStringLiteral("UserDataFolderNone"));
    const QString at = Closed.Folders.size() == 1 ? Closed.Folders.first() : DataDir;
    QStringList sentences{wayWhy(Closed.Way)};
    sentences << (at == Closed.Way.Folder ? Translate(QStringLiteral("DataFolderClosedIt")) : said("DataFolderClosed", {shown(at)}));
    if (Closed.Records)
        sentences << Translate(QStringLiteral("DataFolderRecordsClosed"));
    sentences << wayTodo(Closed.Way);
    return joined(sentences);
}

QString TwoRecordSetsWords(const TFolderChoice &C)
{
    if (C.OtherDocs.isEmpty() || !UsersOwnFileAt(ProgramFolder(C.OtherDocs), "VadBir.sqlite"))
        return QString();
    return said("RecordsTwoSets", {shown(C.Docs + QStringLiteral("VadBir.sqlite")),
                                   shown(C.OtherDocs + QStringLiteral("VadBir.sqlite")),
                                   Translate(QStringLiteral("PartMenuRestore"))});
}

QList<TFolderNote> FolderNotes(const TFolderChoice &C)
{
    QList<TFolderNote> notes;
    // The two sets first: which records the user is about to see.
    if (!C.OtherDocs.isEmpty()) {
        const QString inUse = recordsMark(C.Docs), other = recordsMark(C.OtherDocs);
        if (!other.isEmpty()) {
            notes << TFolderNote{QStringLiteral("records %1 %2").arg(inUse, other), [C] { return TwoRecordSetsWords(C); }};
        }
    }
    QList<TPassedGroup> groups;
    for (const TPassedOverFolder &p : C.Passed) {
        const QString key = reasonKey(p, C.Program);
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
        const QString program = C.Program, data = C.Data;
        notes << TFolderNote{mark, [g, program, data] { return passedWords(g, program, data); }};
    }
    // The data folder's that another user may change stay closed, said at
    // every start until mended.
    for (const TClosedFolders &closed : C.Closed) {
        const QString data = C.Data;
        notes << TFolderNote{QString(), [closed, data] { return ClosedFolderWords(closed, data); }};
    }
    return notes;
}
