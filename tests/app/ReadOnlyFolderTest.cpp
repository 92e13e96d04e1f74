// A documents folder that takes no writes, walked as a user walks it: the
// records screen's add menu still opens the editor, the refused save keeps what
// was typed, a settings or group file that cannot be written is reported once
// and only when the user changed what it holds, and Escape twice on the module list still ends the program. Root ignores file
// modes, so each file is a link into a folder that does not exist (it reads as
// missing and cannot be written), and the records database is switched to
// query-only, which refuses writes as a read-only file does.
#include "BackupTestUtil.h"
#include "foundation/ConstsFolders.h"
#include "foundation/HeldFolder.h"
#include "ProgramChild.h"
#include "RefusedWrites.h"
#include "ShellTestEnv.h"
#include "UserActions.h"
#include "common/InputQueryAnswer.h"

#include "app/BirDB.h"
#include "app/BirFrame.h"
#include "app/BirFrameShow.h"
#include "app/MainForm.h"
#include "app/SingleInstance.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "core/VadDB.h"
#include "foundation/Lang.h"
#include "foundation/ConstsFolders.h"
#include "foundation/VadFormat.h"
#include "ui/MenuFrame.h"
#include "ui/VadApplication.h"

#include <QtCore/QSysInfo>
#include <QtCore/QProcess>
#include <QtCore/QDir>
#include <QtCore/QLockFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void pressEscape(QWidget *Fallback)
{
    QWidget *w = QApplication::focusWidget();
    QTest::keyClick(w ? w : Fallback, Qt::Key_Escape);
}

QWidget *actionErrorBox(QWidget *Form)
{
    for (QWidget *w : Form->findChildren<QWidget *>(QStringLiteral("ActionErrorBox")))
        if (w->isVisible())
            return w;
    return nullptr;
}

void clickRow(QListWidget *List, int Row)
{
    EXPECT_TRUE(testutil::waitLaidOut(List));
    QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, List->visualItemRect(List->item(Row)).center());
}

TEST(AppReadOnlyFolder, AddEditorSaveRefusalAndEscapes)
{
    apptest::TProgramFolder dir;
    apptest::TRefusedWrites refused;
    auto f = std::make_unique<TMainForm>();
    f->show();
    f->FirstRunTimerTimer();
    QStringList closeTold;
    f->CloseMessage = [&closeTold](const QString &Text) { closeTold << Text; };
    for (const char *name : {"SysOp0.set", "MpOp0.set"})
        refused.add(QLatin1String(name));
    const int errors = ActionErrorCount;

    clickRow(f->SoftListView, 1);
    TBirDBFrame *b = f->BirDBFrame;
    ASSERT_TRUE(b && b->IsAttached());
    refused.add(QStringLiteral("VadBirGroup.dat"));
    QSqlQuery q(DidIriz1->VadDB->VadBirDB->Database());
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA query_only=1;")));
    const int before = DidIriz1->VadDB->BirRecordCount();

    // "+" and its first row: the editor opens, nothing is said yet.
    QTest::mouseClick(b->BirMenuButton, Qt::LeftButton);
    ASSERT_NE(b->MenuFrame, nullptr);
    ASSERT_TRUE(b->MenuFrame->MenuListView->isVisible());
    clickRow(b->MenuFrame->MenuListView, 0);
    ASSERT_NE(b->BirFrameShow, nullptr);
    TBirFrame *editor = b->BirFrameShow->BirFrame;
    ASSERT_TRUE(editor && editor->IsAttached()) << LastActionError.toStdString();
    EXPECT_EQ(ActionErrorCount, errors) << LastActionError.toStdString();

    // The save is refused with the program's sentence and the cause in the
    // interface's words, never SQLite's English or the statement; the editor
    // keeps the name.
    editor->NameEdit->setFocus();
    QTest::keyClicks(editor->NameEdit, QStringLiteral("Reader"));
    QTest::mouseClick(editor->OkButton, Qt::LeftButton);
    ASSERT_EQ(ActionErrorCount, errors + 1);
    EXPECT_EQ(LastActionError, Translate(QStringLiteral("DBSaveError")) + u'\n' + Translate(QStringLiteral("DiskReadOnly")));
    EXPECT_FALSE(LastActionError.contains(QStringLiteral("readonly"))) << LastActionError.toStdString();
    EXPECT_FALSE(LastActionError.contains(QStringLiteral("INSERT"))) << LastActionError.toStdString();
    EXPECT_TRUE(editor->IsAttached());
    EXPECT_EQ(editor->NameEdit->text(), QStringLiteral("Reader"));
    EXPECT_EQ(DidIriz1->VadDB->BirRecordCount(), before);
    QWidget *box = actionErrorBox(f.get());
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_Escape);

    // Leaving the editor and the records screen: the refused person changed
    // no group, so nothing more is said (the groups are written only when
    // the user changed them).
    QTest::mouseClick(editor->CancelButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([editor] { return !editor->IsAttached(); }, 30000));
    pressEscape(b);
    ASSERT_TRUE(QTest::qWaitFor([b] { return !b->IsAttached(); }, 30000));
    EXPECT_EQ(ActionErrorCount, errors + 1) << LastActionError.toStdString();
    EXPECT_FALSE(actionErrorBox(f.get()));

    // Into the records screen and out again: still nothing.
    clickRow(f->SoftListView, 1);
    ASSERT_TRUE(b->IsAttached());
    pressEscape(b);
    ASSERT_TRUE(QTest::qWaitFor([b] { return !b->IsAttached(); }, 30000));
    EXPECT_EQ(ActionErrorCount, errors + 1) << LastActionError.toStdString();

    // Escape twice on the module list ends the program; no setting changed,
    // so the option files that could not be written are not spoken of.
    pressEscape(f.get());
    EXPECT_TRUE(f->isVisible());
    pressEscape(f.get());
    EXPECT_TRUE(QTest::qWaitFor([&f] { return !f->isVisible(); }, 30000));
    EXPECT_EQ(ActionErrorCount, errors + 1) << LastActionError.toStdString();
    EXPECT_TRUE(closeTold.isEmpty()) << closeTold.join(u'\n').toStdString();
}

// Sessions over a documents folder whose settings, groups and window file take
// no writes: what the user changed and could not be kept is said, once, naming
// its file; a session that changed nothing says nothing and writes nothing.
TEST(AppReadOnlyFolder, OnlyWhatTheUserChangedIsSaidWhenItCannotBeKept)
{
    const auto groupBox = [] {
        return VadFormat(Translate(QStringLiteral("GroupSaveError")),
                         {DocFolder().Shown(QStringLiteral("VadBirGroup.dat")).Words()});
    };
    const auto optionsBox = [] {
        return VadFormat(Translate(QStringLiteral("OpSaveError")),
                         {DocFolder().Shown(QStringLiteral("SysOp0.set")).Words()}) +
               u'\n' + Translate(QStringLiteral("OpSaveKeptForRun"));
    };
    struct TCase {
        const char *Name;
        std::function<void(TMainForm &)> Walk;
        std::function<QString()> Said; // the one box of the session; none when empty
    };
    const TCase cases[] = {
        {"nothing done", [](TMainForm &) {}, {}},
        {"the records screen opened and left",
         [](TMainForm &F) {
             ASSERT_NO_FATAL_FAILURE(keywalk::openRecords(F));
             TBirDBFrame *b = F.BirDBFrame;
             pressEscape(b);
             ASSERT_TRUE(QTest::qWaitFor([b] { return !b->IsAttached(); }, 30000));
         },
         {}},
        {"the options screen opened and left",
         [](TMainForm &F) {
             ASSERT_NO_FATAL_FAILURE(keywalk::openOptions(F));
             TSysOpFrame *s = F.SysOpFrame;
             pressEscape(s);
             ASSERT_TRUE(QTest::qWaitFor([s] { return !s->IsAttached(); }, 30000));
         },
         {}},
        {"a setting changed", [](TMainForm &F) { useractions::changeAnOption(F); }, optionsBox},
        {"a group added",
         [](TMainForm &F) {
             ASSERT_NO_FATAL_FAILURE(keywalk::openRecords(F));
             TBirDBFrame *b = F.BirDBFrame;
             auto *add = b->findChild<QPushButton *>(QStringLiteral("BirGroupSB0"));
             ASSERT_NE(add, nullptr);
             EXPECT_TRUE(testutil::answerInputQuery(QStringLiteral("Colleagues"), Qt::Key_Return,
                                                    [add] { keywalk::tap(add); })
                             .Asked);
             pressEscape(b);
             ASSERT_TRUE(QTest::qWaitFor([b] { return !b->IsAttached(); }, 30000));
         },
         groupBox},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        apptest::TProgramFolder dir;
        // The files of an earlier session, when the folder still took writes.
        keywalk::start()->close();
        const QStringList names{QStringLiteral("SysOp0.set"), QStringLiteral("MpOp0.set"),
                                QStringLiteral("VadBirGroup.dat"), QStringLiteral("DidIriz.pos")};
        QList<QByteArray> earlier;
        for (const QString &name : names)
            earlier << testutil::readFile(DocPath + name);
        ASSERT_FALSE(earlier[0].isEmpty());
        ASSERT_FALSE(earlier[1].isEmpty());
        apptest::TRefusedWrites refused;
        for (qsizetype i = 0; i < names.size(); ++i) {
            refused.add(names[i]);
            if (!earlier[i].isEmpty())
                ASSERT_TRUE(testutil::writeFile(DocPath + names[i], earlier[i]));
        }
        auto f = keywalk::start();
        QStringList closeTold;
        f->CloseMessage = [&closeTold](const QString &Text) { closeTold << Text; };
        const int errors = ActionErrorCount;
        // The writes the folder refused, by name.
        QTemporaryDir notes;
        const QString tried = notes.filePath(QStringLiteral("refused"));
        qputenv("VELMORA_TEST_REFUSE_NOTE", QFile::encodeName(tried));

        ASSERT_NO_FATAL_FAILURE(c.Walk(*f));
        QStringList said;
        if (ActionErrorCount != errors) {
            said << LastActionError;
            if (QWidget *box = actionErrorBox(f.get()))
                QTest::keyClick(box, Qt::Key_Escape);
            EXPECT_EQ(ActionErrorCount, errors + 1) << LastActionError.toStdString();
        }
        pressEscape(f.get());
        pressEscape(f.get());
        EXPECT_TRUE(QTest::qWaitFor([&f] { return !f->isVisible(); }, 30000));
        qunsetenv("VELMORA_TEST_REFUSE_NOTE");
        said << closeTold;
        EXPECT_EQ(said.join(QStringLiteral("\n--\n")).toStdString(), c.Said ? c.Said().toStdString() : std::string());
        // The window's place is no setting: kept where it can be, never said;
        // nor are the default groups a first look at the records writes once.
        QStringList written = QString::fromUtf8(testutil::readFile(tried)).split(u'\n', Qt::SkipEmptyParts);
        written.removeAll(QStringLiteral("DidIriz.pos"));
        if (earlier[2].isEmpty())
            written.removeAll(QStringLiteral("VadBirGroup.dat"));
        if (!c.Said)
            EXPECT_TRUE(written.isEmpty()) << written.join(u' ').toStdString();
        f.reset();
    }
}

// The same changes over a folder that takes writes are kept: the next start
// reads the setting, the group and the remembered flag of a changed record set.
TEST(AppReadOnlyFolder, WhatASessionChangedIsReadAtTheNextStart)
{
    apptest::TProgramFolder dir;
    auto f = keywalk::start();
    const int pick = DidIriz1->SysOp->ShowBirDateMode == 2 ? 0 : 2;
    ASSERT_FALSE(DidIriz1->SysOp->LastBirModify);
    ASSERT_NO_FATAL_FAILURE(useractions::changeAnOption(*f));
    ASSERT_NO_FATAL_FAILURE(keywalk::openRecords(*f));
    TBirDBFrame *b = f->BirDBFrame;
    auto *add = b->findChild<QPushButton *>(QStringLiteral("BirGroupSB0"));
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(testutil::answerInputQuery(QStringLiteral("Colleagues"), Qt::Key_Return, [add] { keywalk::tap(add); }).Asked);
    pressEscape(b);
    ASSERT_TRUE(QTest::qWaitFor([b] { return !b->IsAttached(); }, 30000));
    const int errors = ActionErrorCount;
    EXPECT_TRUE(f->close());
    EXPECT_EQ(ActionErrorCount, errors) << LastActionError.toStdString();
    f.reset();

    f = keywalk::start();
    EXPECT_EQ(DidIriz1->SysOp->ShowBirDateMode, pick);
    EXPECT_TRUE(DidIriz1->SysOp->LastBirModify);
    ASSERT_NO_FATAL_FAILURE(keywalk::openRecords(*f));
    EXPECT_FALSE(f->BirDBFrame->BirGroupTreeView->findItems(QStringLiteral("Colleagues"), Qt::MatchExactly | Qt::MatchRecursive)
                     .isEmpty());
}

// The real program on a program folder of its user's own that the user cannot
// write: the folders are made read-only (as root, they are given to nobody,
// who runs the program). Where the
// documents folder holds records they are opened there and the start says once
// that the folder takes no writes; only where it holds none is a new set made
// in the user's data folder, and the start says where when it passed over a
// documents folder that is there (none there: nothing to say). In the read-only
// folder a second program of the user's is still kept out.
TEST(AppReadOnlyFolder, RecordsInAFolderThatTakesNoWritesAreOpenedThere)
{
    struct TCase {
        const char *Name;
        bool Records;   // the documents folder holds records of 3 persons
        bool StaleLock; // and the lock of a program killed while it could still write there
        bool Docs;      // a documents folder is there
    };
    for (const TCase &c : {TCase{"records there", true, false, true}, TCase{"records there, a killed program's lock", true, true, true},
                           TCase{"an empty documents folder", false, false, true}, TCase{"no documents folder", false, false, false}}) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir base, home;
        const QString program = base.path() + QStringLiteral("/velmora");
        ASSERT_TRUE(QDir().mkpath(program));
        const QString docs = program + QStringLiteral("/Documents/");
        apptest::linkProgramInto(program);
        if (c.Records) {
            // The program's folders there, as a start made them.
            AppInit(program);
            TVadDB db;
            db.OpenDB();
            QSqlQuery q(db.VadBirDB->Database());
            ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM Bir WHERE iKey NOT IN (SELECT iKey FROM Bir ORDER BY iKey LIMIT 3)")));
        }
        if (c.Docs)
            ASSERT_TRUE(QDir().mkpath(docs));
        if (c.StaleLock) {
            QProcess gone;
            gone.start(QStringLiteral("true"), {});
            ASSERT_TRUE(gone.waitForStarted());
            const qint64 pid = gone.processId();
            ASSERT_TRUE(gone.waitForFinished());
            QFile lock(QDir(docs).filePath(TSingleInstance::FolderLockName));
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
            lock.write(QByteArray::number(pid) + "\nvelmora\n" + QSysInfo::machineHostName().toUtf8() + '\n' +
                       QSysInfo::machineUniqueId() + '\n');
        }
        const bool root = apptest::runningAsRoot();
        if (root)
            apptest::TProgramChild::ownByNobody(program);
        QFile::setPermissions(base.path(), QFile::permissions(base.path()) | QFileDevice::ReadOther | QFileDevice::ExeOther |
                                               QFileDevice::ReadGroup | QFileDevice::ExeGroup);
        QFile::setPermissions(home.path(), QFile::permissions(home.path()) | QFileDevice::ReadOther | QFileDevice::ExeOther);
        const auto readOnly = [&](bool On) {
            for (const QString &d : {program, docs})
                if (QFileInfo::exists(d))
                    QFile::setPermissions(d, On ? QFile::permissions(d) & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser |
                                                                          QFileDevice::WriteGroup | QFileDevice::WriteOther)
                                                : QFile::permissions(d) | QFileDevice::WriteOwner | QFileDevice::WriteUser);
        };
        const auto before = apptest::folderState(program);
        readOnly(true);
        const int lang = TSysOp().LangID;
        const QString userDocs = home.path() + QStringLiteral("/.local/share/Velmora/Documents/");

        apptest::TProgramChild start(program, home.path(), 2, root);
        start.run();
        readOnly(false);
        EXPECT_TRUE(start.endedWell()) << start.err().toStdString();
        // Records there are used where they are, said read-only; an empty
        // documents folder the user may not write, or none that can be made,
        // is passed over for the user's data folder, said once.
        const QString note = c.Records ? apptest::textIn(lang, "DocPathError", {QDir::toNativeSeparators(docs)})
                             : c.Docs  ? apptest::textIn(lang, "FolderWhyNotWritable", {QDir::toNativeSeparators(docs)})
                                       : apptest::textIn(lang, "FolderWhyNotMade", {QDir::toNativeSeparators(program + u'/'),
                                                                                     QStringLiteral("\x01")})
                                             .section(u'\x01', 0, 0);
        EXPECT_EQ(start.err().count(note), 1) << start.err().toStdString() << start.out().toStdString() << note.toStdString();
        if (c.Records) {
            EXPECT_EQ(start.paintedPersons(), 3) << start.out().toStdString() << start.err().toStdString();
            EXPECT_FALSE(QFileInfo::exists(userDocs));
            EXPECT_EQ(apptest::folderChanges(before, apptest::folderState(program)), "");
        } else {
            EXPECT_EQ(start.paintedPersons(), 30) << start.out().toStdString() << start.err().toStdString();
            EXPECT_TRUE(QFileInfo::exists(userDocs + QStringLiteral("VadBir.sqlite")));
            EXPECT_EQ(apptest::folderChanges(before, apptest::folderState(program)), "");
            continue;
        }

        // Two programs on the read-only folder.
        readOnly(true);
        apptest::TProgramChild first(program, home.path(), 0, root);
        first.start();
        const QString lock =
            TSingleInstance::RuntimeLockFile(TFolder::Hold(docs), home.path() + QStringLiteral("/.local/share/Velmora"));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                qint64 pid = 0;
                QString host, app;
                return !first.running() || (QLockFile(lock).getLockInfo(&pid, &host, &app) && pid == first.pid());
            },
            120000));
        ASSERT_TRUE(first.running()) << first.err().toStdString();
        // The same user again, with its runtime folder and without one
        // (another log-in, su).
        for (const bool runtime : {true, false}) {
            apptest::TProgramChild second(program, home.path(), 1, root);
            if (!runtime)
                second.setEnv(QStringLiteral("XDG_RUNTIME_DIR"), QString());
            second.run();
            EXPECT_TRUE(second.endedWell()) << second.err().toStdString();
            EXPECT_EQ(second.paintedPersons(), -1) << second.out().toStdString();
            EXPECT_TRUE(second.err().contains(apptest::textIn(lang, "AlreadyRunning", {QDir::toNativeSeparators(docs)})))
                << second.err().toStdString();
        }
        first.kill();
        readOnly(false);
    }
}

// A program folder in Base whose documents folder holds records of 3 persons
// (as a start made them); Digest: what those records show.
QString programWithRecords(const QString &Base, QString &Digest)
{
    const QString program = Base + QStringLiteral("/velmora");
    EXPECT_TRUE(QDir().mkpath(program));
    apptest::linkProgramInto(program);
    AppInit(program);
    TVadDB db;
    db.OpenDB();
    QSqlQuery q(db.VadBirDB->Database());
    EXPECT_TRUE(q.exec(QStringLiteral("DELETE FROM Bir WHERE iKey NOT IN (SELECT iKey FROM Bir ORDER BY iKey LIMIT 3)")));
    Digest = QString::fromLatin1(BirRowsDigest(db.VadBirDB->Database()));
    return program;
}

// Folders the child (nobody, when the test runs as root) can reach.
void openToAll(const QString &Dir)
{
    QFile::setPermissions(Dir, QFile::permissions(Dir) | QFileDevice::ReadOther | QFileDevice::ExeOther |
                                   QFileDevice::ReadGroup | QFileDevice::ExeGroup);
}

// Dir takes no writes of the child: its write bits cleared, whether it is the
// child's own or root's. Returns what to put back.
QFileDevice::Permissions takeNoWrites(const QString &Dir)
{
    const QFileDevice::Permissions was = QFile::permissions(Dir);
    QFile::setPermissions(Dir, was & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup |
                                       QFileDevice::WriteOther));
    return was;
}

// The program folder and all it holds made the child's own: nobody's, when
// the test runs as root (only the program folder's owner keeps its folders
// beside it).
void giveToChild(const QString &Program)
{
    if (apptest::runningAsRoot())
        apptest::TProgramChild::ownByNobody(Program);
}

using apptest::childTemp;

// A journal at Journal whose header is written: a save was cut short there.
void writeCutJournal(const QString &Journal)
{
    backuptest::writeFile(Journal, QByteArray::fromHex("d9d505f920a163d7") + QByteArray(504, '\x01'));
}

// The longest part of a notice that names no file.
QString fixedPart(int Lang, const char *Key)
{
    QString longest;
    for (const QString &p : apptest::textIn(Lang, Key, {QStringLiteral("\x01")}).split(u'\x01'))
        if (p.size() > longest.size())
            longest = p;
    return longest;
}

// The private copies standing in Dir.
QStringList privateCopies(const QString &Dir)
{
    return QDir(Dir).entryList({QStringLiteral("velmora-records-*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

// Records of 3 persons in a documents folder of the user's own that takes no
// writes, with something beside them that SQLite would open as the records'
// or the word base's journal or log: a pipe (opening it waits for ever), the
// hot journal of a save cut short, a journal that holds nothing to roll back,
// a link to the hot journal or the live log of other records of the user's,
// in a folder private to the user. The start neither hangs nor
// shows what a cut save left nor any other records: the records as last saved
// whole are shown (each value, not only their number), read-only, and the word
// base answers; a hot journal is rolled back in a private copy and said.
// Anything that is no regular file (a link too) is never opened; it cannot be
// moved away and may stand for a save cut short, so the database beside it is
// not shown at all, and the start says why; a copy
// is made only where a journal must be rolled back (elsewhere the temporary
// folder takes no writes and nothing says a copy failed), also where the
// temporary folder lies on a network disk whose flock answers as NFS does (an
// exclusive one only on a file open for writing) or fails outright; nothing
// in the folder changes.
TEST(AppReadOnlyFolder, SideFilesBesideRecordsInAFolderThatTakesNoWrites)
{
    struct TCase {
        const char *Name;
        const char *Side;  // the file beside which the side file stands
        const char *Note;  // the notice besides the folder's own, or none
        bool Copy;         // a private copy is needed
        const char *Flock; // flock as a network disk answers it; empty: the system's
        const char *At = "-journal"; // the side file
    };
    for (const TCase &c : {TCase{"a pipe", "VadBir.sqlite", "DBSideFileNotTaken", false, ""},
                           TCase{"a hot journal", "VadBir.sqlite", "BirDBReadOnlyCopy", true, ""},
                           TCase{"a hot journal, flock only for writing", "VadBir.sqlite", "BirDBReadOnlyCopy", true, "readonly"},
                           TCase{"a hot journal, no flock", "VadBir.sqlite", "BirDBReadOnlyCopy", true, "nolock"},
                           TCase{"a link to other records' hot journal", "VadBir.sqlite", "DBSideFileNotTaken", false, ""},
                           TCase{"a link to other records' live log", "VadBir.sqlite", "DBSideFileNotTaken", false, "", "-wal"},
                           TCase{"a journal with nothing to roll back", "VadBir.sqlite", nullptr, false, ""},
                           TCase{"a pipe at the word base's journal", "VadWord.sqlite", "DBSideFileNotTaken", false, ""}}) {
        SCOPED_TRACE(c.Name);
        const QString name = QString::fromLatin1(c.Name).section(u',', 0, 0);
        QTemporaryDir base, home;
        QString whole;
        const QString program = programWithRecords(base.path(), whole);
        const QString outside = base.path() + QStringLiteral("/outside");
        ASSERT_TRUE(QDir().mkpath(outside));
        const QString docs = program + QStringLiteral("/Documents/");
        const QString bir = docs + QStringLiteral("VadBir.sqlite");
        const QString journal = docs + QLatin1String(c.Side) + QLatin1String(c.At);
        if (name.startsWith(QLatin1String("a pipe"))) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(journal).constData(), 0644), 0);
        } else if (name == QLatin1String("a journal with nothing to roll back")) {
            // What a writer that keeps its journal leaves after a commit: a
            // zeroed header, with the records' own mode.
            backuptest::writeFile(journal, QByteArray(512, '\0'));
            ASSERT_EQ(::chmod(QFile::encodeName(journal).constData(), 0600), 0);
        } else if (name.startsWith(QLatin1String("a link"))) {
            const QString other = backuptest::otherRecordsWith(bir, outside + QStringLiteral("/mine.sqlite"), c.At, "mine");
            ASSERT_FALSE(other.isEmpty());
            ASSERT_TRUE(QFile::link(other, journal));
            if (apptest::runningAsRoot())
                apptest::TProgramChild::ownByNobody(outside);
            ASSERT_EQ(::chmod(QFile::encodeName(outside).constData(), 0700), 0);
        } else {
            ASSERT_NO_FATAL_FAILURE(backuptest::leaveHotJournal(bir));
        }
        giveToChild(program);
        const QString temp = c.Copy ? childTemp(base.path()) : base.path() + QStringLiteral("/temp");
        if (!c.Copy)
            ASSERT_TRUE(QDir().mkpath(temp));
        const QFileDevice::Permissions tempWas = c.Copy ? QFile::permissions(temp) : takeNoWrites(temp);
        openToAll(base.path());
        openToAll(temp);
        QFile::setPermissions(home.path(), QFile::permissions(home.path()) | QFileDevice::ReadOther | QFileDevice::ExeOther);
        const auto before = apptest::folderState(program), outsideBefore = apptest::folderState(outside);
        const QFileDevice::Permissions was = takeNoWrites(docs);
        const int lang = TSysOp().LangID;

        apptest::TProgramChild start(program, home.path(), 2, apptest::runningAsRoot());
        start.setEnv(QStringLiteral("TMPDIR"), temp);
        if (*c.Flock)
            start.setNetworkFlock(QLatin1String(c.Flock));
        start.start();
        const bool ended = start.finish(60000);
        QFile::setPermissions(docs, was);
        QFile::setPermissions(temp, tempWas);
        ASSERT_TRUE(ended) << "the start hangs";
        EXPECT_TRUE(start.endedWell()) << start.err().toStdString();
        const bool notTaken = c.Note && qstrcmp(c.Note, "DBSideFileNotTaken") == 0;
        const bool records = qstrcmp(c.Side, "VadBir.sqlite") == 0;
        EXPECT_EQ(start.paintedPersons(), notTaken && records ? 0 : 3) << start.out().toStdString() << start.err().toStdString();
        EXPECT_EQ(start.shownRecords(), notTaken && records ? QString() : whole) << start.out().toStdString();
        if (notTaken && !records)
            EXPECT_EQ(start.shownWords(), 0) << start.out().toStdString();
        else
            EXPECT_GT(start.shownWords(), 0) << start.out().toStdString();
        EXPECT_EQ(start.err().count(apptest::textIn(lang, "DocPathError", {QDir::toNativeSeparators(docs)})), 1)
            << start.err().toStdString();
        if (notTaken) {
            const QString db = docs + QLatin1String(c.Side);
            EXPECT_EQ(start.err().count(apptest::textIn(lang, c.Note, {QDir::toNativeSeparators(journal), QDir::toNativeSeparators(db)})), 1)
                << start.err().toStdString();
        } else if (c.Note) {
            EXPECT_EQ(start.err().count(apptest::textIn(lang, c.Note, {QDir::toNativeSeparators(bir)})), 1) << start.err().toStdString();
        }
        for (const char *other : {"DBSideFileNotTaken", "DBSideFileIgnored", "BirDBReadOnlyCopy", "BirDBCopyError"})
            if (!c.Note || qstrcmp(other, c.Note) != 0)
                EXPECT_FALSE(start.err().contains(fixedPart(lang, other))) << other << start.err().toStdString();
        EXPECT_EQ(apptest::folderChanges(before, apptest::folderState(program)), "");
        EXPECT_EQ(apptest::folderChanges(outsideBefore, apptest::folderState(outside)), "");
        EXPECT_EQ(privateCopies(temp), QStringList());
    }
}

// A journal beside records (or the word base) in a folder that takes no writes,
// by what it is to the user who starts the program. One that cannot be read (a
// file of another account) may hold a save cut short: nothing is shown from
// the database beside it, and the start says that the journal cannot be read
// and that the database cannot be shown whole until it can, never that it is
// no regular file nor that it should be removed. What is no regular file (a
// pipe, a folder, a link wherever it leads, into a folder of another account
// too) is never opened; it may stand for a save cut short and cannot be moved
// away there, so the database is not shown either, and the start says why.
// Nothing in the folder changes.
TEST(AppReadOnlyFolder, JournalsBesideRecordsByWhatTheyAreToTheUser)
{
    if (!apptest::runningAsRoot())
        GTEST_SKIP() << "needs root to make a file of another account";
    enum TKind { Foreign, LinkIntoForeign, Pipe, Folder };
    struct TCase {
        const char *Name;
        const char *Db; // the database the journal stands beside
        TKind Kind;
    };
    for (const TCase &c : {TCase{"the records' hot journal, another account's", "VadBir.sqlite", Foreign},
                           TCase{"a link into another account's folder at the records' journal", "VadBir.sqlite",
                                 LinkIntoForeign},
                           TCase{"the word base's journal, another account's", "VadWord.sqlite", Foreign},
                           TCase{"a pipe at the records' journal", "VadBir.sqlite", Pipe},
                           TCase{"a folder at the records' journal", "VadBir.sqlite", Folder}}) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir base, home;
        QString whole;
        const QString program = programWithRecords(base.path(), whole);
        // The user's own records; what stands beside them is root's.
        giveToChild(program);
        const QString docs = program + QStringLiteral("/Documents/");
        const QString db = docs + QLatin1String(c.Db);
        const QString bir = docs + QStringLiteral("VadBir.sqlite");
        const QString journal = db + QStringLiteral("-journal");
        const bool unreadable = c.Kind == Foreign;
        const bool records = db == bir;
        if (c.Kind == Pipe) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(journal).constData(), 0644), 0);
        } else if (c.Kind == Folder) {
            ASSERT_TRUE(QDir().mkpath(journal));
        } else if (c.Kind == LinkIntoForeign) {
            // At the hot journal of other records there.
            const QString locked = base.path() + QStringLiteral("/locked");
            ASSERT_TRUE(QDir().mkpath(locked));
            ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0700), 0);
            const QString other = backuptest::otherRecordsWith(bir, locked + QStringLiteral("/theirs.sqlite"), "-journal", "theirs");
            ASSERT_FALSE(other.isEmpty());
            ASSERT_TRUE(QFile::link(other, journal));
        } else if (records) {
            ASSERT_NO_FATAL_FAILURE(backuptest::leaveHotJournal(bir));
        } else {
            writeCutJournal(journal);
        }
        if (unreadable) {
            // SQLite run as root gives a journal it makes to the database's owner.
            ASSERT_EQ(::lchown(QFile::encodeName(journal).constData(), 0, 0), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(journal).constData(), 0600), 0);
        }
        const QString temp = childTemp(base.path());
        openToAll(base.path());
        QFile::setPermissions(home.path(), QFile::permissions(home.path()) | QFileDevice::ReadOther | QFileDevice::ExeOther);
        const auto before = apptest::folderState(program);
        const QFileDevice::Permissions was = takeNoWrites(docs);
        const int lang = TSysOp().LangID;

        apptest::TProgramChild start(program, home.path(), 2, true);
        start.setEnv(QStringLiteral("TMPDIR"), temp);
        start.start();
        const bool ended = start.finish(60000);
        QFile::setPermissions(docs, was);
        ASSERT_TRUE(ended) << "the start hangs";
        EXPECT_TRUE(start.endedWell()) << start.err().toStdString();
        const std::string said = start.err().toStdString() + start.out().toStdString();
        if (records) {
            EXPECT_TRUE(start.shownRecords().isEmpty()) << said;
            EXPECT_EQ(start.paintedPersons(), 0) << said;
            EXPECT_GT(start.shownWords(), 0) << said;
        } else {
            EXPECT_EQ(start.shownRecords(), whole) << said;
            EXPECT_EQ(start.shownWords(), 0) << said;
        }
        const QString cannotRead =
            apptest::textIn(lang, "DBSideFileUnreadable", {QDir::toNativeSeparators(journal), QDir::toNativeSeparators(db)});
        const QString notTaken =
            apptest::textIn(lang, "DBSideFileNotTaken", {QDir::toNativeSeparators(journal), QDir::toNativeSeparators(db)});
        EXPECT_EQ(start.err().count(cannotRead), unreadable ? 1 : 0) << said;
        EXPECT_EQ(start.err().count(notTaken), unreadable ? 0 : 1) << said;
        for (const char *other : {"BirDBReadOnlyCopy", "BirDBCopyError", "BirDBOpenError", "DBSideFileIgnored"})
            EXPECT_FALSE(start.err().contains(fixedPart(lang, other))) << other << said;
        EXPECT_EQ(apptest::folderChanges(before, apptest::folderState(program)), "");
        EXPECT_EQ(privateCopies(temp), QStringList());
    }
}

// The private copy of records whose journal must be rolled back lives only as
// long as its program: a TERM or a HUP (a desktop log-out) ends the program as
// a close does, and a program killed outright leaves its copy to the next
// start, which removes it (and none of another user's). A temporary folder
// that does not exist puts the copy in the system's, never at the root.
TEST(AppReadOnlyFolder, PrivateCopyGoesWithItsProgram)
{
    struct TCase {
        const char *Name;
        int Signal;
    };
    for (const TCase &c : {TCase{"TERM", SIGTERM}, TCase{"HUP", SIGHUP}, TCase{"KILL", SIGKILL}}) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir base, home;
        QString whole;
        const QString program = programWithRecords(base.path(), whole);
        const QString docs = program + QStringLiteral("/Documents/");
        ASSERT_NO_FATAL_FAILURE(backuptest::leaveHotJournal(docs + QStringLiteral("VadBir.sqlite")));
        giveToChild(program);
        const QString temp = childTemp(base.path());
        // Another user's copy is none of this user's business.
        const QString others = temp + QStringLiteral("/velmora-records-others");
        if (apptest::runningAsRoot()) {
            ASSERT_TRUE(QDir().mkpath(others));
            backuptest::writeFile(others + QStringLiteral("/VadBir.sqlite"), "theirs");
        }
        openToAll(base.path());
        QFile::setPermissions(home.path(), QFile::permissions(home.path()) | QFileDevice::ReadOther | QFileDevice::ExeOther);
        const QFileDevice::Permissions was = takeNoWrites(docs);

        apptest::TProgramChild first(program, home.path(), 0, apptest::runningAsRoot());
        first.setEnv(QStringLiteral("TMPDIR"), temp);
        first.start();
        const auto copyMade = [&] {
            for (const QString &d : privateCopies(temp))
                if (d != QLatin1String("velmora-records-others") && QFileInfo::exists(temp + u'/' + d + QStringLiteral("/VadBir.sqlite")))
                    return true;
            return false;
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return copyMade() || !first.running(); }, 120000));
        ASSERT_TRUE(first.running()) << first.err().toStdString();
        ::kill(pid_t(first.pid()), c.Signal);
        ASSERT_TRUE(first.finish(60000)) << "the program did not end";
        if (c.Signal != SIGKILL) {
            EXPECT_TRUE(first.endedWell()) << first.err().toStdString();
            EXPECT_FALSE(copyMade());
        } else {
            EXPECT_TRUE(copyMade());
        }
        apptest::TProgramChild next(program, home.path(), 2, apptest::runningAsRoot());
        next.setEnv(QStringLiteral("TMPDIR"), temp);
        next.run();
        QFile::setPermissions(docs, was);
        EXPECT_TRUE(next.endedWell()) << next.err().toStdString();
        EXPECT_EQ(next.shownRecords(), whole) << next.out().toStdString();
        EXPECT_EQ(privateCopies(temp), apptest::runningAsRoot() ? QStringList{QStringLiteral("velmora-records-others")} : QStringList());
    }

    // TMPDIR naming a folder that is not there.
    QTemporaryDir base, home;
    QString whole;
    const QString program = programWithRecords(base.path(), whole);
    const QString docs = program + QStringLiteral("/Documents/");
    ASSERT_NO_FATAL_FAILURE(backuptest::leaveHotJournal(docs + QStringLiteral("VadBir.sqlite")));
    giveToChild(program);
    openToAll(base.path());
    QFile::setPermissions(home.path(), QFile::permissions(home.path()) | QFileDevice::ReadOther | QFileDevice::ExeOther);
    const QStringList atRoot = privateCopies(QStringLiteral("/"));
    const QFileDevice::Permissions was = takeNoWrites(docs);
    apptest::TProgramChild start(program, home.path(), 2, apptest::runningAsRoot());
    start.setEnv(QStringLiteral("TMPDIR"), base.path() + QStringLiteral("/no-such-folder"));
    start.run();
    QFile::setPermissions(docs, was);
    EXPECT_TRUE(start.endedWell()) << start.err().toStdString();
    EXPECT_EQ(start.shownRecords(), whole) << start.out().toStdString() << start.err().toStdString();
    EXPECT_EQ(privateCopies(QStringLiteral("/")), atRoot);
}

// TERM and HUP close the program as the user closes it: the options and the
// window's place are written; a kill writes nothing.
TEST(AppReadOnlyFolder, TermAndHupCloseAsTheUserDoes)
{
    for (const int sig : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        QTemporaryDir base, home;
        const QString program = base.path() + QStringLiteral("/velmora");
        ASSERT_TRUE(QDir().mkpath(program));
        apptest::linkProgramInto(program);
        openToAll(base.path());
        QFile::setPermissions(home.path(), QFile::permissions(home.path()) | QFileDevice::ReadOther | QFileDevice::ExeOther);
        if (apptest::runningAsRoot())
            apptest::TProgramChild::ownByNobody(program);
        const QString docs = program + QStringLiteral("/Documents/");
        apptest::TProgramChild first(program, home.path(), 0, apptest::runningAsRoot());
        first.start();
        // The records are made once the program has set itself up.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !first.running() || QFileInfo::exists(docs + QStringLiteral("VadBir.sqlite")); },
                                    120000));
        ASSERT_TRUE(first.running()) << first.err().toStdString();
        EXPECT_FALSE(QFileInfo::exists(docs + QStringLiteral("DidIriz.pos")));
        ::kill(pid_t(first.pid()), sig);
        ASSERT_TRUE(first.finish(60000)) << "the program did not end";
        EXPECT_TRUE(first.endedWell()) << first.err().toStdString();
        EXPECT_TRUE(QFileInfo::exists(docs + QStringLiteral("DidIriz.pos")));
        EXPECT_TRUE(QFileInfo::exists(docs + QStringLiteral("SysOp0.set")));
    }
}

// A private copy that cannot be made (the temporary folder takes no writes, as
// a full one refuses them) is said whole in the interface's language, for the
// records and for the word base alike; what could not be copied is not shown.
TEST(AppReadOnlyFolder, CopyThatCannotBeMadeIsSaidInTheInterfaceLanguage)
{
    struct TCase {
        const char *Db;   // the database beside which a save was cut short
        const char *Note; // what the start says
    };
    for (const TCase &c : {TCase{"VadBir.sqlite", "BirDBCopyError"}, TCase{"VadWord.sqlite", "WordDBReadCopyError"}}) {
        SCOPED_TRACE(c.Db);
        QTemporaryDir base, home;
        QString whole;
        const QString program = programWithRecords(base.path(), whole);
        const QString docs = program + QStringLiteral("/Documents/");
        const QString db = docs + QLatin1String(c.Db);
        const bool records = QLatin1String(c.Db) == QLatin1String("VadBir.sqlite");
        if (records)
            ASSERT_NO_FATAL_FAILURE(backuptest::leaveHotJournal(db));
        else
            writeCutJournal(db + QStringLiteral("-journal"));
        giveToChild(program);
        const QString temp = base.path() + QStringLiteral("/temp");
        ASSERT_TRUE(QDir().mkpath(temp));
        const QFileDevice::Permissions tempWas = takeNoWrites(temp);
        openToAll(base.path());
        openToAll(temp);
        QFile::setPermissions(home.path(), QFile::permissions(home.path()) | QFileDevice::ReadOther | QFileDevice::ExeOther);
        const QFileDevice::Permissions was = takeNoWrites(docs);
        const int lang = TSysOp().LangID;
        apptest::TProgramChild start(program, home.path(), 2, apptest::runningAsRoot());
        start.setEnv(QStringLiteral("TMPDIR"), temp);
        start.run();
        QFile::setPermissions(docs, was);
        QFile::setPermissions(temp, tempWas);
        EXPECT_TRUE(start.endedWell()) << start.err().toStdString();
        EXPECT_EQ(start.err().count(apptest::textIn(lang, c.Note, {QDir::toNativeSeparators(db)})), 1)
            << start.err().toStdString();
        // No sentence of another language inside it.
        EXPECT_FALSE(start.err().contains(QStringLiteral("could not be copied"))) << start.err().toStdString();
        if (records) {
            EXPECT_NE(start.shownRecords(), whole);
        } else {
            EXPECT_EQ(start.shownRecords(), whole) << start.out().toStdString();
            EXPECT_EQ(start.shownWords(), 0) << start.out().toStdString();
        }
    }
}

} // namespace
