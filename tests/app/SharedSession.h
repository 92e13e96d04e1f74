#pragma once
// A session of the program in a child of this test program, run as the user
// nobody on a program folder a test laid out beside another user's files: the
// start, the records screen, a backup, the restore list, a restore and the
// close, driven as a user drives them. What the session met is written for
// the test as it goes, so a session cut short still tells how far it came.
#include "UserActions.h"
#include "ProgramChild.h"

#include "app/SingleInstance.h"
#include "ui/VadApplication.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtWidgets/QTreeWidgetItemIterator>

#include <memory>

namespace sharedsession {

// "<program folder>\n<file the session writes>\n<archive to restore, or empty>".
constexpr char kEnv[] = "VELMORA_SHARED_SESSION";
// The archive the session's backup writes in the backup folder.
const QString kBackupName = QStringLiteral("session");

// What the session met.
struct TSession {
    bool Ended = false;     // the child went through every step it took
    bool Locked = false;    // the start asked for a password
    QString StartSaid;      // the start's notices
    QString OptionSet;      // the name of the option set in force
    QStringList Groups;     // the records screen's groups
    QRect Window;           // the main window's place once shown
    QString BackupSaid;     // what the backup said
    QStringList Offered;    // the restore screen's list of the backup folder
    QString RestoreSaid;    // what the restore said; empty where none ran
    QString Output;         // what the child printed, for a failure's message
};

// ---- the child ----

namespace detail {

inline void note(QJsonObject &Said, const QString &Out, const char *Key, const QJsonValue &Value)
{
    Said.insert(QLatin1String(Key), Value);
    testutil::writeFile(Out, QJsonDocument(Said).toJson());
}

// Whatever box or question is up, answered; the screen's own Cancel then.
inline void leave(TBackupFrame *Screen, useractions::TSaid &Said)
{
    if (!Screen || !Screen->IsAttached())
        return;
    useractions::answerBox(Said, false);
    if (Screen->IsAttached() && !Screen->IsClosing())
        keywalk::tap(Screen->CancelButton);
    EXPECT_TRUE(testutil::waitDetached(Screen));
}

} // namespace detail

// The session named in the environment (a test of its own, which the
// program running it as a child filters).
inline void child()
{
    const QStringList spec = qEnvironmentVariable(kEnv).split(u'\n');
    if (spec.size() != 3)
        GTEST_SKIP() << "runs as the child of the shared-folder tests only";
    const QString out = spec[1], restore = spec[2];
    AppInit(spec[0]);
    if (VadLang)
        VadLang->InitConst();
    apptest::TNetworkGuard guard;
    useractions::TSaid said;
    QJsonObject seen;
    // The lock on the documents folder, as the program takes it first; it
    // stops where the program would.
    auto instance = std::make_unique<TSingleInstance>(DocFolder());
    const TSingleInstance::TLock lock = instance->Lock();
    ASSERT_TRUE(lock == TSingleInstance::TLock::Taken || lock == TSingleInstance::TLock::None) << "the start stops";
    const int before = ActionErrorCount;
    auto f = keywalk::start();
    for (auto &item : DidIriz1->SysOp->BackupItem)
        item = true;
    detail::note(seen, out, "start", ActionErrorCount > before ? LastActionError : QString());
    detail::note(seen, out, "locked", !f->PasswordOk);
    detail::note(seen, out, "options", DidIriz1->SysOp->MpOpSectName);
    const QRect w(f->pos(), f->size());
    detail::note(seen, out, "window", QJsonArray{w.x(), w.y(), w.width(), w.height()});
    if (f->PasswordOk) {
        useractions::answerBox(said, false);
        // The records screen and its groups, then Escape.
        ASSERT_NO_FATAL_FAILURE(keywalk::openRecords(*f));
        QJsonArray groups;
        for (QTreeWidgetItemIterator it(f->BirDBFrame->BirGroupTreeView); *it; ++it)
            groups << (*it)->text(0);
        detail::note(seen, out, "groups", groups);
        keywalk::key(*f, Qt::Key_Escape);
        ASSERT_TRUE(testutil::waitDetached(f->BirDBFrame));
        // ≡, 備份資料, the local folder, every item, the name, ✓.
        ASSERT_NO_FATAL_FAILURE(keywalk::menuLine(*f, 4));
        TBackupFrame *b = f->BackupFrame;
        keywalk::tap(b->StorageSB[1]);
        b->BackupFileEdit->selectAll();
        QTest::keyClick(b->BackupFileEdit, Qt::Key_Delete);
        QTest::keyClicks(b->BackupFileEdit, kBackupName);
        keywalk::tap(b->OkButton);
        detail::note(seen, out, "backup", useractions::answerBox());
        detail::leave(b, said);
        // ≡, 還原資料, the local folder: what it offers; the archive asked for restored.
        ASSERT_NO_FATAL_FAILURE(keywalk::menuLine(*f, 5));
        b = f->BackupFrame;
        keywalk::tap(b->StorageSB[1]);
        QJsonArray offered;
        for (int i = 0; i < b->RestoreFileListView->count(); ++i)
            offered << b->RestoreFileListView->item(i)->text();
        detail::note(seen, out, "offered", offered);
        if (!restore.isEmpty() && useractions::chooseArchive(*b, restore)) {
            keywalk::tap(b->OkButton);
            detail::note(seen, out, "restore", useractions::answerBox(said));
        }
        detail::leave(b, said);
    }
    // The close, as the user closes the window.
    f->close();
    EXPECT_TRUE(testutil::waitFor([&f] { return !f->isVisible(); })) << "the program did not close";
    f.reset();
    instance.reset();
    detail::note(seen, out, "ended", true);
}

// ---- the test's side ----

// The program folder Program the user nobody's, and its documents,
// temporary and backup folders root's and shared with the sticky bit, as a
// machine shares them; what they hold is nobody's.
inline void shareSticky(const QString &Program)
{
    apptest::TProgramChild::giveToNobody(Program);
    for (const char *d : {"Documents", "tmp", "Backup"}) {
        const QByteArray f = QFile::encodeName(Program + u'/' + QLatin1String(d));
        ASSERT_TRUE(QDir().mkpath(QFile::decodeName(f)));
        apptest::TProgramChild::ownByNobody(QFile::decodeName(f));
        ASSERT_EQ(::chown(f.constData(), 0, 0), 0);
        ASSERT_EQ(::chmod(f.constData(), 01777), 0);
    }
}

// The session as nobody on the program folder Program, Home its home (made
// nobody's), restoring the archive Restore from the backup folder where it
// is offered; Wrapper: a command the child is started through.
inline TSession run(const QString &Program, const QString &Home, const QString &Restore = QString(),
                    const QStringList &Wrapper = {})
{
    TSession s;
    const QString out = Home + QStringLiteral("/session.json");
    for (const char *d : {"run", "tmp"})
        QDir().mkpath(Home + u'/' + QLatin1String(d));
    apptest::TProgramChild::ownByNobody(Home);
    ::chmod(QFile::encodeName(Home).constData(), 0700);
    ::chmod(QFile::encodeName(Home + QStringLiteral("/run")).constData(), 0700);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *v : {"GTEST_OUTPUT", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "XML_OUTPUT_FILE", "GTEST_FILTER"})
        env.remove(QString::fromLatin1(v));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    env.insert(QStringLiteral("HOME"), Home);
    env.insert(QStringLiteral("TMPDIR"), Home + QStringLiteral("/tmp"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Home + QStringLiteral("/run"));
    env.insert(QLatin1String(kEnv), Program + u'\n' + out + u'\n' + Restore);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList args = Wrapper + QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=nobody"),
                                                   QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups"),
                                                   QCoreApplication::applicationFilePath(),
                                                   QStringLiteral("--gtest_filter=AppSharedSessionChild.Run")};
    child.start(args.first(), args.mid(1));
    if (!child.waitForStarted(testutil::WaitMs))
        return s;
    if (!QTest::qWaitFor([&child] { return child.state() == QProcess::NotRunning; }, 900000))
        child.kill();
    child.waitForFinished(testutil::WaitMs);
    s.Output = QString::fromUtf8(child.readAll()).right(6000);
    const QJsonObject o = QJsonDocument::fromJson(testutil::readFile(out)).object();
    s.Ended = o.value(QStringLiteral("ended")).toBool() && child.exitStatus() == QProcess::NormalExit &&
              child.exitCode() == 0;
    s.Locked = o.value(QStringLiteral("locked")).toBool();
    s.StartSaid = o.value(QStringLiteral("start")).toString();
    s.OptionSet = o.value(QStringLiteral("options")).toString();
    for (const QJsonValue &g : o.value(QStringLiteral("groups")).toArray())
        s.Groups << g.toString();
    const QJsonArray w = o.value(QStringLiteral("window")).toArray();
    if (w.size() == 4)
        s.Window = QRect(w[0].toInt(), w[1].toInt(), w[2].toInt(), w[3].toInt());
    s.BackupSaid = o.value(QStringLiteral("backup")).toString();
    for (const QJsonValue &n : o.value(QStringLiteral("offered")).toArray())
        s.Offered << n.toString();
    s.RestoreSaid = o.value(QStringLiteral("restore")).toString();
    return s;
}

} // namespace sharedsession
