#include "foundation/UserFolderWords.h"
#include "foundation/Lang.h"
#include "foundation/ProgramNames.h"
#include "foundation/Public.h"
#include "foundation/SystemErrorWords.h"
#include "foundation/VadFormat.h"
#include <QtCore/QDir>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

#include <algorithm>
#include <cerrno>

namespace {
// The interface's language (the language object's), English's id.
constexpr int kEnglish = 3;
int interfaceLang() { return VadLang ? VadLang->LangID() : 0; }

// Sentences as the interface's language writes them: Chinese without
// spaces between them.
QString joined(const QStringList &Sentences)
{
    return Sentences.join(interfaceLang() == kEnglish ? QStringLiteral(" ") : QString());
}

// A list of folders as the interface's language writes lists ("a, b, and
// c"; "a、b 和 c": the last word set apart from the paths it stands between).
QString listed(QStringList Items)
{
    // Japanese shows the Traditional texts, and writes its lists as they do.
    static const QLocale traditional(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan),
        simplified(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China),
        english(QLocale::English, QLocale::UnitedStates);
    const int lang = interfaceLang();
    if (lang != kEnglish && Items.size() > 1) {
        Items[Items.size() - 2] += u' ';
        Items.last().prepend(u' ');
    }
    return (lang == kEnglish ? english : lang == 1 ? simplified : traditional).createSeparatedList(Items);
}

QString shown(const QString &Path) { return QDir::toNativeSeparators(Path); }

// The names the choice carries; the number where the system knew none.
struct TNames {
    const TFolderChoice &C;
    QString user(uid_t Uid) const { return C.UserNames.value(Uid, QString::number(Uid)); }
    QString group(gid_t Gid) const { return C.GroupNames.value(Gid, QString::number(Gid)); }
};

QString said(const char *Key, std::initializer_list<TFormatArg> Args)
{
    return VadFormat(Translate(QLatin1String(Key)), Args);
}

bool byAccessList(const TOpenWay &Way)
{
    return Way.By == TRenamers::ListedUser || Way.By == TRenamers::ListedGroup || Way.ByDefaultList;
}

// The folder of Way itself keeps its writers out only by its sticky bit,
// which leaves them every name still free.
bool stickyAdders(const TOpenWay &Way)
{
    return Way.Adds && Way.Sticky && !Way.ByDefaultList;
}

// Whether the folder of Way is the user's own home.
bool isHome(const TOpenWay &Way, const TFolderChoice &C)
{
    return Way && !C.Home.isEmpty() && Way.Folder == C.Home && Way.FolderOwner == C.User;
}

// Path as one word of a shell command: quoted where the shell would split
// or expand it, so that the command named runs as it stands.
QString shellWord(const QString &Path)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:@%+=,-]+$"));
    const QString p = shown(Path);
    return plain.match(p).hasMatch() ? p : u'\'' + QString(p).replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

// Command (with its options) on the folder Path, as it is typed.
QString onFolder(const char *Command, const QString &Path)
{
    return QLatin1String(Command) + u' ' + shellWord(Path);
}

// Who may change the folder Way names, in a sentence naming it (the home
// as the home).
QString wayWhy(const TOpenWay &Way, const TNames &N)
{
    const QString at = isHome(Way, N.C) ? said("HomeFolderShown", {shown(Way.Folder)}) : shown(Way.Folder);
    const bool sticky = stickyAdders(Way);
    QString why;
    switch (Way.By) {
    case TRenamers::Owner:
        return said("FolderWhyOwner", {at, N.user(Way.User)});
    case TRenamers::Group:
        why = said(Way.ByDefaultList ? "FolderWhyMadeGroup" : sticky ? "FolderWhyGroupSticky" : "FolderWhyGroup",
                   {at, N.group(Way.Group)});
        break;
    case TRenamers::GroupNoMember:
        why = said(sticky ? "FolderWhyGroupNoMemberSticky" : "FolderWhyGroupNoMember", {at, N.group(Way.Group)});
        break;
    case TRenamers::ListedUser:
        why = said(Way.ByDefaultList ? "FolderWhyMadeUser" : sticky ? "FolderWhyListedUserSticky" : "FolderWhyListedUser",
                   {at, N.user(Way.User)});
        break;
    case TRenamers::ListedGroup:
        why = said(Way.ByDefaultList ? "FolderWhyMadeGroup" : sticky ? "FolderWhyListedGroupSticky" : "FolderWhyListedGroup",
                   {at, N.group(Way.Group)});
        break;
    default:
        why = said(Way.ByDefaultList ? "FolderWhyMadeOthers" : sticky ? "FolderWhyOthersSticky" : "FolderWhyOthers", {at});
        break;
    }
    // The home's words end in a full-width bracket in Chinese: no space
    // after it, as after a path.
    if (!at.isEmpty() && at.back().unicode() > 0x7f)
        why.replace(at + u' ', at);
    if (!Way.Inherited.isEmpty())
        why = joined({why, said("FolderAclInherited", {shown(Way.Inherited)})});
    return why;
}

// What to do about Way: a folder judged by who may make an entry in it is
// mended by taking the others' write (and its sticky bit) away; one the
// user does not own only by the administrator, where it was passed over
// (Kept) the user may leave it so. The user's home by the one command that
// makes it serve, on the home alone (never through all it holds).
QString wayTodo(const TOpenWay &Way, const TNames &N, bool Kept)
{
    if (Way.By == TRenamers::Owner)
        return said("FolderTodoOwner", {N.user(Way.User)});
    if (isHome(Way, N.C)) {
        if (!Way.Inherited.isEmpty())
            return said("HomeTodoAclInherited", {onFolder("setfacl -k", Way.Inherited), onFolder("setfacl -b", Way.Folder)});
        if (byAccessList(Way))
            return said("HomeTodoAcl", {onFolder("setfacl -b", Way.Folder)});
        return said("HomeTodoMode", {onFolder(stickyAdders(Way) ? "chmod o-t,go-w" : "chmod go-w", Way.Folder)});
    }
    if (!Way.Inherited.isEmpty())
        return said("FolderTodoAclInherited", {shown(Way.Folder), shown(Way.Inherited)});
    if (byAccessList(Way))
        return said("FolderTodoAcl", {shown(Way.Folder)});
    if (Way.Adds) {
        const QString mode = Way.Sticky ? QStringLiteral("o-t,go-w") : QStringLiteral("go-w");
        return said(Way.FolderOwner == N.C.User ? "FolderTodoAddOwn" : Kept ? "FolderTodoAddKeep" : "FolderTodoAddAdmin", {mode});
    }
    // A folder on the way, judged by who may rename what it holds. The
    // sticky bit would leave others free to add to a folder of the user's
    // own, which serves no one else (the program folder, one in the home);
    // root's the administrator mends either way.
    if (Way.FolderOwner == N.C.User)
        return said("FolderTodoOpenOwn", {onFolder("chmod go-w", Way.Folder)});
    return said("FolderTodoOpen", {shown(Way.Folder)});
}

// Folders passed over for one reason, said together: each named once.
struct TPassedGroup {
    QString Key; // the reason, as kept once said
    QList<TPassedOverFolder> Folders;
};

QString passedWords(const TPassedGroup &G, const TFolderChoice &C)
{
    const TNames N{C};
    const TPassedOverFolder &first = G.Folders.first();
    // The folder the reason names, its sentence, and what to do.
    QString named = first.Folder, why, todo;
    bool untouched = true;
    switch (first.Why) {
    case TPassedOver::Way:
        named = first.Way.Folder;
        why = wayWhy(first.Way, N);
        todo = wayTodo(first.Way, N, true);
        break;
    case TPassedOver::Link:
        why = first.Way.Folder.isEmpty() ? said("FolderWhyLink", {shown(first.Folder), N.user(first.LinkOwner)})
                                         : said("FolderWhyLinkWay", {shown(first.Folder), shown(first.Way.Folder)});
        todo = Translate(first.Way.Folder.isEmpty() ? QStringLiteral("FolderTodoLink") : QStringLiteral("FolderTodoLinkWay"));
        break;
    case TPassedOver::NotMade:
        untouched = false;
        if (first.Error == ENOTDIR || first.Error == EEXIST) {
            why = said("FolderWhyNotFolder", {shown(first.Folder)});
        } else {
            named = C.Program;
            why = said("FolderWhyNotMade", {shown(C.Program), SystemErrorWords(first.Error)});
        }
        todo = Translate(QStringLiteral("FolderTodoNone"));
        break;
    case TPassedOver::ForeignFile:
        named = first.Folder + first.File;
        // Where the folder lets the user, the user can mend it alone.
        why = said(first.FileRemovable ? "FolderWhyForeignFileRemovable" : "FolderWhyForeignFile",
                   {shown(named), N.user(first.FileOwner)});
        todo = first.FileRemovable ? Translate(QStringLiteral("FolderTodoForeignFileRemovable"))
                                   : said("FolderTodoForeignFile", {N.user(first.FileOwner)});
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
        kept = said("FolderKeptMany", {listed(folders), shown(C.Data)});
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
        return QStringLiteral("way %1 %2 %3 %4 %5 %6 %7")
            .arg(int(P.Way.By))
            .arg(P.Way.User)
            .arg(P.Way.Group)
            .arg(int(P.Way.ByDefaultList))
            .arg(int(stickyAdders(P.Way)))
            .arg(P.Way.Folder, P.Way.Inherited);
    case TPassedOver::NotMade:
        return P.Error == ENOTDIR || P.Error == EEXIST ? QStringLiteral("notfolder ") + P.Folder
                                                       : QStringLiteral("notmade %1 %2").arg(P.Error).arg(ProgramDir);
    case TPassedOver::Link:
        return QStringLiteral("link %1 %2 %3").arg(P.LinkOwner).arg(P.Way.Folder, P.Folder);
    case TPassedOver::ForeignFile:
        return QStringLiteral("foreign %1 %2 %3").arg(P.FileOwner).arg(int(P.FileRemovable)).arg(P.Folder + P.File);
    default:
        return QStringLiteral("notwritable ") + P.Folder;
    }
}

QString recordsOf(const QString &Docs) { return shown(Docs + ProgramFileName(TProgramName::Records)); }
} // namespace

QString ClosedFolderWords(const TClosedFolders &Closed, const TFolderChoice &C)
{
    const TNames N{C};
    if (!Closed.Link.isEmpty()) {
        const QString why = Closed.Way.Folder.isEmpty()
                                ? said("FolderWhyLink", {shown(Closed.Link), N.user(Closed.LinkOwner)})
                                : said("FolderWhyLinkWay", {shown(Closed.Link), shown(Closed.Way.Folder)});
        return joined({why, Translate(QStringLiteral("DataFolderClosedIt")),
                       Translate(QStringLiteral("DataFolderRecordsClosed")),
                       Translate(Closed.Way.Folder.isEmpty() ? QStringLiteral("FolderTodoLink") : QStringLiteral("FolderTodoLinkWay"))});
    }
    if (!Closed.Way) {
        // No data folder serves.
        QStringList sentences;
        if (C.Owner) {
            QStringList folders;
            for (const QString &f : Closed.Folders)
                folders << shown(f);
            sentences << said("FolderNoDataFolder", {listed(folders)});
        }
        if (!Closed.NoData.isEmpty())
            sentences << said("DataFolderNotOwnWhy", {shown(Closed.NoData), N.user(Closed.NoDataOwner)});
        else if (Closed.NoDataWay)
            sentences << wayWhy(Closed.NoDataWay, N);
        // The user's own home others may change: the command that mends it.
        if (isHome(Closed.NoDataWay, C)) {
            if (!C.Owner)
                sentences << Translate(QStringLiteral("HomeDataFolderUnused"));
            if (Closed.Records)
                sentences << Translate(QStringLiteral("DataFolderRecordsClosed"));
            return joined(sentences << wayTodo(Closed.NoDataWay, N, false));
        }
        // A user of an installed program runs no program folder to speak of.
        if (!C.Owner)
            return joined(sentences << Translate(C.Installed ? QStringLiteral("UserDataFolderNoneInstalled")
                                                             : QStringLiteral("UserDataFolderNone")));
        if (Closed.Records)
            sentences << Translate(QStringLiteral("DataFolderRecordsClosed"));
        return joined(sentences << Translate(QStringLiteral("FolderTodoHome")));
    }
    const QString at = Closed.Folders.size() == 1 ? Closed.Folders.first() : C.Data;
    QStringList sentences{wayWhy(Closed.Way, N)};
    sentences << (at == Closed.Way.Folder ? Translate(QStringLiteral("DataFolderClosedIt")) : said("DataFolderClosed", {shown(at)}));
    if (Closed.Records)
        sentences << Translate(QStringLiteral("DataFolderRecordsClosed"));
    sentences << wayTodo(Closed.Way, N, false);
    return joined(sentences);
}

QString TwoRecordSetsWords(const TFolderChoice &C)
{
    if (C.OtherDocs.isEmpty())
        return QString();
    const QString other = recordsOf(C.OtherDocs);
    // The entry that brings persons across, as the records screen's menu
    // shows it.
    const QString way = said("OtherRecordsWay", {Translate(QStringLiteral("BirDB")), Translate(QStringLiteral("MenuBirImport"))});
    return said(C.NewRecords ? "RecordsNewSet" : "RecordsTwoSets", {recordsOf(C.Docs), other, way});
}

QList<TFolderNote> FolderNotes(const TFolderChoice &C)
{
    QList<TFolderNote> notes;
    // The two sets first: which records the user is about to see. Kept by
    // the folder in use and the other file, so that the new set made here
    // is said once, and not again as two sets at the next start.
    if (!C.OtherDocs.isEmpty())
        notes << TFolderNote{QStringLiteral("records %1 %2").arg(C.Docs, C.OtherRecordsMark), [C] { return TwoRecordSetsWords(C); }};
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
        notes << TFolderNote{mark, [g, C] { return passedWords(g, C); }};
    }
    // The folders that stay closed are said at every start until mended.
    for (const TClosedFolders &closed : C.Closed)
        notes << TFolderNote{QString(), [closed, C] { return ClosedFolderWords(closed, C); }};
    return notes;
}
