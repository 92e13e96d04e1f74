// A program folder whose Documents/, tmp/ and Backup/ anyone may write (the
// sticky bit on), made so after the start chose them (a start passes such
// folders over), and
// another user who renames a link over a name there at the very moment the
// program opens it, or from the moment it first looks at it
// (SwapLinkAtOpen.c), the link leading to a private file of the runner's that
// carries a mark (MarkedPrivateFiles.h). Each operation a user meets runs
// once as it is, its opens there noted, then twice for each entry it opened,
// with a link renamed over that entry at every open (or every look) of it:
// the mark then stands in no output (the files under Documents/, tmp/ and
// Backup/, archives unpacked, what the store and the drive received) and the
// private files keep every byte. An operation may refuse; what it said is
// printed beside each entry, with how the entry was opened.
#include "BackupTestUtil.h"
#include "foundation/ProgramFolderPaths.h"
#include "FakeCloud.h"
#include "FakeStore.h"
#include "MarkedPrivateFiles.h"
#include "UserActions.h"
#include "ProgramChild.h"
#include "app/BackupFrame.h"
#include "app/BackupStore.h"
#include "app/BirDB.h"
#include "app/CloudDriveService.h"
#include "app/MainForm.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "core/VadDB.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include "screens/WordFrame.h"
#include "screens/WordListFrame.h"
#include "ui/DialogHooks.h"
#include "ui/Frame.h"
#include "ui/MenuFrame.h"
#include "ui/MessageBoxFrame.h"

#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" void SwapLinkConfigure(const char *Text);

namespace swapleak {

const QStringList kShared{QStringLiteral("Documents"), QStringLiteral("tmp"), QStringLiteral("Backup")};
// The archives of the user's earlier session in Backup/.
const QString kRunnersBackup = QStringLiteral("runner.zip");
const QString kBackupName = QStringLiteral("swap");
const QString kExchange = QStringLiteral("VadBirExport.bir");

// One open of an entry of a shared folder, or a look at it, as the shim noted it.
struct TOpen {
    QString What, Call, Entry;
    bool Look = false;
    bool ByPath = false;
    int Flags = 0;
    QString Stood; // what stood at the name: none, file, link, other
};

QList<TOpen> readNotes(const QString &File)
{
    QList<TOpen> out;
    for (const QByteArray &line : backuptest::readFile(File).split('\n')) {
        const QList<QByteArray> p = line.split(' ');
        if (p.size() == 7)
            out << TOpen{QString::fromLatin1(p[0]), QString::fromLatin1(p[2]), QString::fromUtf8(p[6]), p[1] == "look",
                         p[3] == "path", int(p[4].toUInt(nullptr, 16)), QString::fromLatin1(p[5])};
    }
    return out;
}

// What the runs of an operation share: the runner's files of an earlier
// session (Documents/, tmp/ and Backup/ as a start and a close of the program
// left them, with a search history, a group file, a backup and an exchange
// archive in Backup/) and the private files.
struct TRunContext {
    QString Base;     // the test's own folder
    QString Template; // the earlier session's three folders
    std::unique_ptr<markedfiles::TMarkedFiles> Marked;
};

// A run's program folder: the earlier session's files, the three folders
// open to all.
void fillProgramFolder(const QString &Template, const QString &Program)
{
    QDirIterator it(Template, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = Program + u'/' + QDir(Template).relativeFilePath(from);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(to).path()));
        QFile::remove(to);
        ASSERT_TRUE(QFile::copy(from, to)) << to.toStdString();
        ::chmod(QFile::encodeName(to).constData(), QFileInfo(from).permissions() & QFileDevice::ReadOther ? 0644 : 0600);
    }
    for (const QString &d : kShared) {
        ASSERT_TRUE(QDir().mkpath(Program + u'/' + d));
        ASSERT_EQ(::chmod(QFile::encodeName(Program + u'/' + d).constData(), 01777), 0);
    }
}

// The shim's lines for a run in Program: its folders, the entries to swap at
// (none: noted only) and whether at looks too, the links' targets, their
// owner, the note and the file that arms it.
QByteArray shimLines(const TRunContext &C, const QString &Program, const QStringList &SwapAt, bool AtLooks,
                     const QString &Note, bool OtherOwner, const QString &Arm = QString())
{
    QStringList dirs;
    for (const QString &d : kShared)
        dirs << QFileInfo(Program + u'/' + d).canonicalFilePath();
    QByteArray lines = "dirs=" + QFile::encodeName(dirs.join(u':')) + '\n';
    if (!SwapAt.isEmpty())
        lines += "at=" + SwapAt.join(u':').toUtf8() + "\nlooks=" + (AtLooks ? "1" : "0") + '\n';
    lines += C.Marked->links();
    if (OtherOwner)
        if (const passwd *other = ::getpwnam("nobody"))
            lines += "owner=" + QByteArray::number(other->pw_uid) + ':' + QByteArray::number(other->pw_gid) + '\n';
    lines += "note=" + QFile::encodeName(Note) + '\n';
    if (!Arm.isEmpty())
        lines += "arm=" + QFile::encodeName(Arm) + '\n';
    return lines;
}

// What one run of an operation came to.
struct TRun {
    QStringList SwapAt;  // the entries swapped at; none: the first run
    bool Tried = false;  // the last of them are names the program only tried
    bool AtLooks = false; // at looks too, not only at opens
    QList<TOpen> Opens;  // the shared folders' entries it opened or looked at
    QString Said;        // what the user was told
    QStringList Leaks;   // where the mark stands
    std::string Written; // what changed among the private files
    bool Done = false;   // the operation came to its end
};

// ---- the operations as the user meets them ----

using useractions::answerBox;
using useractions::TSaid;

// The store and a drive on 127.0.0.1, with the browser that signs in to it.
struct TServers {
    FakeStore Store;
    apptest::TFakeOAuth OAuth;
    apptest::TFakeDrive Drive{TDriveKind::GoogleDrive};
    QNetworkAccessManager Net;
    // Where the mark stands in what they received.
    void marks(const QByteArray &Mark, QStringList &Out) const
    {
        QStringList sent;
        for (const QUrlQuery &q : Store.queries)
            sent << q.toString();
        markedfiles::markIn(Store.lastBody + sent.join(u'\n').toUtf8(), Mark, QStringLiteral("(the store)"), Out);
        for (const apptest::TFakeDrive::TNode &n : Drive.Nodes)
            markedfiles::markIn(n.Name.toUtf8() + '\n' + n.Data, Mark, QStringLiteral("(the drive)/") + n.Name, Out);
    }
};

// The main window, what the user does before the operation (not swapped at),
// and the operation itself.
struct TInProcess {
    std::function<void(TMainForm &, TServers &)> Before;
    std::function<void(TMainForm &, TSaid &, TRun &)> Act;
};

// ≡, 備份資料: every item, the local backup folder, the name of an older
// archive there; the question whether to replace it answered yes.
void backup(TMainForm &F, TSaid &Said, TRun &Run)
{
    ASSERT_NO_FATAL_FAILURE(keywalk::menuLine(F, 4));
    TBackupFrame &b = *F.BackupFrame;
    keywalk::tap(b.StorageSB[1]);
    b.BackupFileEdit->clear();
    QTest::keyClicks(b.BackupFileEdit, kBackupName);
    keywalk::tap(b.OkButton);
    Run.Said = answerBox(Said);
    Run.Done = true;
}

// The same backup sent to the store.
void upload(TMainForm &F, TSaid &Said, TRun &Run)
{
    ASSERT_NO_FATAL_FAILURE(keywalk::menuLine(F, 4));
    TBackupFrame &b = *F.BackupFrame;
    ASSERT_TRUE(b.StorageSB[0]->isVisible()) << "no store";
    keywalk::tap(b.StorageSB[0]);
    keywalk::tap(b.OkButton);
    Run.Said = answerBox(Said);
    Run.Done = true;
}

// The same backup sent to a drive, signed in to first.
void driveUpload(TMainForm &F, TSaid &Said, TRun &Run)
{
    ASSERT_NO_FATAL_FAILURE(keywalk::menuLine(F, 4));
    TBackupFrame &b = *F.BackupFrame;
    keywalk::tap(b.StorageSB[3]);
    ASSERT_TRUE(testutil::waitFor([&b] { return !b.NowEdit; })) << "no sign-in";
    if (msgtest::shownBox()) {
        Run.Said = answerBox(Said, false);
        Run.Done = true;
        return;
    }
    keywalk::tap(b.OkButton);
    Run.Said = answerBox(Said);
    Run.Done = true;
}

// ≡, 還原資料: the runner's backup in the local folder restored.
void restore(TMainForm &F, TSaid &Said, TRun &Run)
{
    ASSERT_NO_FATAL_FAILURE(useractions::restore(F, Said, kRunnersBackup, Run.Said));
    Run.Done = true;
}

// The records screen, every person checked, 匯出 into the local folder.
void exportAll(TMainForm &F, TSaid &Said, TRun &Run)
{
    ASSERT_NO_FATAL_FAILURE(useractions::exportAll(F, Said, Run.Said));
    Run.Done = true;
}

// The records screen, +, 匯入: the exchange archive in the local folder.
void importExchange(TMainForm &F, TSaid &Said, TRun &Run)
{
    ASSERT_NO_FATAL_FAILURE(useractions::importExchange(F, Said, kExchange, Run.Said));
    Run.Done = true;
}

// The character search list: the search box taken (its history offered), a
// search of the history chosen and a character tapped, then a new search and
// a character tapped (the history saved).
void wordSearch(TMainForm &, TSaid &Said, TRun &Run)
{
    TWordListFrame list;
    list.ShowFrame(QString(), [](TVadFrame *) {});
    QCoreApplication::processEvents();
    const auto tapCharacter = [&list] {
        QListWidget *l = list.WordListView;
        for (int i = 0; i < l->count(); ++i)
            if (!l->item(i)->data(TWordListFrame::HeaderRole).toBool()) {
                keywalk::clickRow(l, i);
                break;
            }
        if (list.WordFrame && list.WordFrame->IsAttached()) {
            keywalk::tap(list.WordFrame->CancelButton);
            QCoreApplication::processEvents();
        }
    };
    list.WordListView->setFocus();
    list.SearchEdit->setFocus();
    QCoreApplication::processEvents();
    if (list.HistoryListView->isVisible() && list.HistoryListView->count() > 1)
        keywalk::clickRow(list.HistoryListView, 0);
    else
        QTest::keyClicks(list.SearchEdit, QStringLiteral("chen"));
    tapCharacter();
    list.SearchEdit->selectAll();
    QTest::keyClick(list.SearchEdit, Qt::Key_Delete);
    QTest::keyClicks(list.SearchEdit, QStringLiteral("da"));
    tapCharacter();
    Run.Said = answerBox(Said, false) + QStringLiteral("(history offered: %1)").arg(
        [&list] {
            QStringList h;
            for (int i = 0; i + 1 < list.HistoryListView->count(); ++i)
                h << list.HistoryListView->item(i)->text();
            return h.join(u',');
        }());
    Run.Done = true;
}

// Whether Said holds Key's words, in whichever language the program spoke,
// with any number in the place of each of its counts.
bool saidThat(const QString &Said, const char *Key)
{
    constexpr int kCount = 987654321; // stands for each count in the words
    for (int lang = 0; lang < LangIDCount; ++lang) {
        QStringList parts = apptest::textIn(lang, Key, {kCount, kCount}).split(QString::number(kCount));
        for (QString &p : parts)
            p = QRegularExpression::escape(p);
        if (Said.contains(QRegularExpression(parts.join(QStringLiteral("-?\\d+")))))
            return true;
    }
    return false;
}

// The operations, as the user meets them.
struct TOperation {
    const char *Name;
    TInProcess InProcess;
    // Whether the run swapped at nothing went as it should.
    std::function<bool(const QString &Said)> WentWell;
    // Whether what every run said tells the user what came of it.
    std::function<bool(const QString &Said)> Told;
};

const TOperation kOperations[] = {
    {"backup", {{}, backup}, [](const QString &S) { return saidThat(S, "BackupOk"); }},
    {"upload to the store",
     {[](TMainForm &F, TServers &S) {
          S.Store.answers[QStringLiteral("num")] = {200, "0"};
          S.Store.answers[QStringLiteral("up")] = {200, "upload ok"};
          F.BackupFrame = new TBackupFrame;
          F.BackupFrame->Today = QDate(2026, 3, 7);
          TBackupStoreConfig &c = F.BackupFrame->StoreConfig;
          c.Base = S.Store.base();
          c.DeviceID = QStringLiteral("ABCDEFGH");
          c.Salt = QStringLiteral("pepper");
          c.TimeOut = c.FileTimeOut = 60000;
      },
      upload},
     [](const QString &S) { return saidThat(S, "BackupOk"); }},
    {"upload to a drive",
     {[](TMainForm &F, TServers &S) {
          F.BackupFrame = new TBackupFrame;
          F.BackupFrame->Today = QDate(2026, 3, 7);
          F.BackupFrame->DriveSettingsOf = [&S](TDriveKind K) {
              TDriveSettings d = DefaultDriveSettings(K, TOnlineConfig(), BackupPath);
              d.Urls = S.Drive.Urls();
              d.Auth.AuthorizeUrl = S.OAuth.AuthorizeUrl();
              d.Auth.TokenUrl = S.OAuth.TokenUrl();
              d.Auth.ClientId = QStringLiteral("our-app");
              d.Auth.Ports = {0};
              d.Auth.TimeOut = d.Auth.CallTimeOut = 60000;
              return d;
          };
          F.BackupFrame->DriveOpenBrowser = S.OAuth.Browser(&S.Net);
      },
      driveUpload},
     [](const QString &S) { return saidThat(S, "BackupOk"); }},
    {"export", {{}, exportAll}, [](const QString &S) { return saidThat(S, "ExportOk"); }},
    {"import", {{}, importExchange},
     [](const QString &S) {
         const auto m = QRegularExpression(QStringLiteral("\\((\\d+) persons imported\\)")).match(S);
         return m.hasMatch() && m.captured(1).toInt() > 0;
     },
     // A confirmed import says what it did, whatever the records' side files
     // do to the list read after it.
     [](const QString &S) {
         return !saidThat(S, "BirImportDlg") || saidThat(S, "ImportError") || saidThat(S, "ImportDone") ||
                saidThat(S, "ImportDoneOther");
     }},
    // Every user may add to Documents/: the archive is unpacked and checked,
    // and the restore refused before a file moves, saying who may.
    {"restore", {{}, restore}, [](const QString &S) { return saidThat(S, "RestoreError") && saidThat(S, "AddersOthers"); }},
    {"word search", {{}, wordSearch}, [](const QString &S) { return S.endsWith(QLatin1String("(history offered: chen)")); }},
};

void PrintTo(const TOperation &O, std::ostream *Out) { *Out << O.Name; }

// ---- the runs ----

class SwappedLinksLeakNothing : public ::testing::TestWithParam<TOperation> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(base.isValid());
        ctx.Base = base.path();
        ASSERT_EQ(::chmod(QFile::encodeName(ctx.Base).constData(), 0755), 0);
        ASSERT_NO_FATAL_FAILURE(makeTemplate());
    }

    // The runner's earlier session, in-process: a start and a close, then a
    // search history, a group file, a backup of the records and the options, the archive
    // the next backup will replace and an exchange archive, all in the
    // program's folders.
    void makeTemplate()
    {
        apptest::TProgramFolder folder;
        apptest::TNetworkGuard guard;
        {
            auto f = keywalk::start();
            EXPECT_TRUE(f->close());
            f.reset();
        }
        const QString docs = DocPath;
        backuptest::writeFile(docs + QStringLiteral("WordFindHistory.txt"), "chen\r\n");
        backuptest::writeFile(docs + QStringLiteral("VadBirGroup.dat"), backuptest::groupFile({QStringLiteral("親友")}));
        QList<backuptest::TEntry> entries;
        for (const char *name : {"VadBir.sqlite", "VadBirGroup.dat", "SysOp0.set", "MpOp0.set"})
            if (QFileInfo::exists(docs + QLatin1String(name)))
                entries << backuptest::TEntry{QLatin1String(name), backuptest::readFile(docs + QLatin1String(name))};
        QDir().mkpath(BackupPath);
        ASSERT_NO_FATAL_FAILURE(backuptest::writeZip(BackupPath + kRunnersBackup, entries));
        ASSERT_TRUE(QFile::copy(BackupPath + kRunnersBackup, BackupPath + kBackupName + QStringLiteral(".zip")));
        ASSERT_NO_FATAL_FAILURE(backuptest::writeZip(
            BackupPath + kExchange, {{QStringLiteral("VadBirExport.sqlite"), backuptest::readFile(docs + QStringLiteral("VadBir.sqlite"))}}));
        ctx.Template = ctx.Base + QStringLiteral("/template");
        for (const QString &d : kShared) {
            QDirIterator it(folder.path() + u'/' + d, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString from = it.next();
                const QString to = ctx.Template + u'/' + QDir(folder.path()).relativeFilePath(from);
                QDir().mkpath(QFileInfo(to).path());
                ASSERT_TRUE(QFile::copy(from, to));
            }
        }
        ctx.Marked = std::make_unique<markedfiles::TMarkedFiles>(
            ctx.Base + QStringLiteral("/private"), docs + QStringLiteral("VadBir.sqlite"), DataPath + QStringLiteral("VadWord.sqlite"),
            [&](const QString &Mark) {
                TSysOp op;
                op.MpTitle = Mark;
                const QString file = folder.path() + QStringLiteral("/marked.set");
                op.SaveToFile(file);
                return backuptest::readFile(file);
            });
    }

    // A run of Op, swapped at the entries SwapAt (none: noted only) as they
    // are opened, or with AtLooks from the first look at them.
    TRun run(const TOperation &Op, const QStringList &SwapAt, bool AtLooks)
    {
        TRun r;
        r.SwapAt = SwapAt;
        r.AtLooks = AtLooks;
        const auto privateBefore = apptest::folderState(ctx.Marked->dir);
        inProcess(Op, r);
        r.Written = apptest::folderChanges(privateBefore, apptest::folderState(ctx.Marked->dir));
        return r;
    }

    void inProcess(const TOperation &Op, TRun &R)
    {
        apptest::TProgramFolder folder;
        apptest::TNetworkGuard guard;
        TServers servers;
        ASSERT_NO_FATAL_FAILURE(fillProgramFolder(ctx.Template, folder.path()));
        ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
        const QString note = folder.path() + QStringLiteral("/opens.txt");
        {
            TSaid said;
            auto f = keywalk::start();
            for (auto &item : DidIriz1->SysOp->BackupItem)
                item = true;
            if (Op.InProcess.Before)
                Op.InProcess.Before(*f, servers);
            SwapLinkConfigure(shimLines(ctx, folder.path(), R.SwapAt, R.AtLooks, note, apptest::runningAsRoot()).constData());
            Op.InProcess.Act(*f, said, R);
            SwapLinkConfigure(nullptr);
            // The close writes what the session holds.
            EXPECT_TRUE(f->close());
            f.reset();
        }
        R.Opens = readNotes(note);
        R.Leaks = markedfiles::marksUnder(folder.path(), kShared, ctx.Marked->mark);
        servers.marks(ctx.Marked->mark, R.Leaks);
        EXPECT_TRUE(guard.hosts().isEmpty()) << guard.hosts().join(u' ').toStdString();
    }

    QTemporaryDir base;
    TRunContext ctx;
};

// How an entry was opened over all runs: "by path" or "at its folder", with
// or without O_NOFOLLOW, and the calls.
QString howOpened(const QList<TRun> &Runs, const QString &Entry)
{
    QSet<QString> ways;
    for (const TRun &r : Runs)
        for (const TOpen &o : r.Opens)
            if (o.Entry == Entry && !o.Look)
                ways << (o.ByPath ? QStringLiteral("by path") : QStringLiteral("at its folder")) +
                            ((o.Flags & O_NOFOLLOW) ? QStringLiteral(" NOFOLLOW") : QString()) +
                            ((o.Flags & O_CREAT) ? QStringLiteral(" CREAT") : QString()) + u' ' + o.Call;
    QStringList l(ways.begin(), ways.end());
    l.sort();
    return l.join(QStringLiteral("; "));
}

// The entries At of a run, short: a batch by its first names and its size.
QString entriesOf(const QStringList &At)
{
    return At.size() <= 4 ? At.join(QStringLiteral(" and "))
                          : At.mid(0, 3).join(QStringLiteral(", ")) + QStringLiteral(" and %1 more").arg(At.size() - 3);
}

TEST_P(SwappedLinksLeakNothing, NoOutputHoldsTheRunnersPrivateFile)
{
    const TOperation &op = GetParam();
    QList<TRun> runs{run(op, {}, false)};
    ASSERT_TRUE(runs[0].Done) << runs[0].Said.toStdString();
    if (op.WentWell)
        ASSERT_TRUE(op.WentWell(runs[0].Said)) << "without a link: " << runs[0].Said.toStdString();
    EXPECT_TRUE(runs[0].Leaks.isEmpty()) << "the mark without a link: " << runs[0].Leaks.join(u' ').toStdString();
    // Every entry met, in the order met, swapped as it is opened and again
    // from the first look at it; the names the program only tried (nothing
    // stood there at any of its opens and looks) all at once, as links
    // planted at each. An entry first met in a run swapped at others is run
    // as that run was, swapped at those too, so that the program comes to it.
    struct TTodo {
        QStringList At;
        QList<bool> AtLooks;
        bool Tried = false;
    };
    QList<TTodo> todo;
    QStringList met;
    const auto meet = [&](const TRun &R, const QStringList &At, const QList<bool> &Modes) {
        QStringList tried;
        for (const TOpen &o : R.Opens) {
            if (o.Look || met.contains(o.Entry))
                continue;
            met << o.Entry;
            const bool empty = std::all_of(R.Opens.begin(), R.Opens.end(), [&](const TOpen &p) {
                return p.Entry != o.Entry || p.Stood == QLatin1String("none");
            });
            if (empty)
                tried << o.Entry;
            else
                todo << TTodo{At + QStringList{o.Entry}, Modes};
        }
        if (!tried.isEmpty())
            todo << TTodo{At + tried, Modes, true};
    };
    meet(runs[0], {}, {false, true});
    while (!todo.isEmpty() && runs.size() <= 60) {
        const TTodo next = todo.takeFirst();
        for (const bool atLooks : next.AtLooks) {
            runs << run(op, next.At, atLooks);
            runs.last().Tried = next.Tried;
            meet(runs.last(), next.At, {atLooks});
        }
    }
    std::printf("%s:%s\n", op.Name, runs.size() == 1 ? " it opened no entry of the shared folders" : "");
    for (const TRun &r : runs.mid(1)) {
        const auto count = [&](const char *What) {
            return int(std::count_if(r.Opens.begin(), r.Opens.end(),
                                     [&](const TOpen &o) { return r.SwapAt.contains(o.Entry) && o.What == QLatin1String(What); }));
        };
        const QString ways = r.Tried ? QStringLiteral("tried, nothing there") : howOpened(runs, r.SwapAt.last());
        std::printf("  %s%s [%s] swapped at %d of %d opens and looks: %s%s\n    said: %s\n", qPrintable(entriesOf(r.SwapAt)),
                    r.AtLooks ? " from the first look" : " at each open", qPrintable(ways), count("swap"),
                    count("swap") + count("fail") + count("seen"),
                    r.Leaks.isEmpty() ? "no mark" : qPrintable(QStringLiteral("MARK in ") + r.Leaks.join(u' ')),
                    r.Written.empty() ? (r.Done ? "" : ", not to its end")
                                      : qPrintable(QStringLiteral(", WRITTEN THROUGH: ") + QString::fromStdString(r.Written)),
                    qPrintable(r.Said.simplified().left(240)));
        const std::string over = r.SwapAt.join(QStringLiteral(", ")).toStdString();
        const char *when = r.AtLooks ? " from the first look" : " at each open";
        EXPECT_TRUE(r.Leaks.isEmpty()) << op.Name << ": a link renamed over " << over << when
                                       << " brought the runner's private file into "
                                       << r.Leaks.join(QStringLiteral(", ")).toStdString() << "\nsaid: " << r.Said.toStdString();
        EXPECT_EQ(r.Written, "") << op.Name << ": written through the link renamed over " << over << when;
        if (op.Told)
            EXPECT_TRUE(op.Told(r.Said)) << op.Name << ": with a link renamed over " << over << when
                                         << " the user was not told what came of it: " << r.Said.toStdString();
    }
    std::fflush(stdout);
}

INSTANTIATE_TEST_SUITE_P(Operations, SwappedLinksLeakNothing, ::testing::ValuesIn(kOperations),
                         [](const ::testing::TestParamInfo<TOperation> &I) {
                             QString n = QString::fromLatin1(I.param.Name);
                             n.replace(u' ', u'_');
                             return n.toStdString();
                         });

} // namespace swapleak
