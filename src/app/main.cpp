// The program's entry point: the application, the process set-up, the main
// window and its message loop, then the tear-down in order.
#include "app/AppStart.h"
#include "app/OnlineConfig.h"
#include "app/BackupArchive.h"
#include "app/MainForm.h"
#include "app/SingleInstance.h"
#include "core/Soft.h"
#include "core/VadDB.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FuncFiles.h"
#include "foundation/FolderWriter.h"
#include "foundation/HeldFolder.h"
#include "foundation/UserHome.h"
#include "ui/ReportScheme.h"
#include "ui/VadApplication.h"

#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtSql/QSqlDatabase>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// VELMORA_EXIT_AFTER_PAINT: quit once the window has been painted, saying what it
// shows. 1: the first paint of the filled module list (the launch benchmark);
// 2: the first paint after the start's first-run sequence, its notices said (the
// tests and the install test that read them), then a digest of the records shown
// and the rows the word base counts. A start that asks for a password says so.
class ExitAfterPaint : public QObject {
public:
    ExitAfterPaint(TMainForm *Form, bool AfterFirstRun) : QObject(Form), form_(Form), afterFirstRun_(AfterFirstRun)
    {
        // The sequence's own changes paint again; this makes sure of one paint after it.
        if (AfterFirstRun)
            QObject::connect(Form->FirstRunTimer, &QTimer::timeout, this, [this] { form_->update(); }, Qt::QueuedConnection);
    }
    bool eventFilter(QObject *Watched, QEvent *E) override
    {
        // The update request paints the whole window; the posted call runs after it.
        if (Watched == form_ && E->type() == QEvent::UpdateRequest && !done_ && !form_->FirstRun && ready()) {
            done_ = true;
            QTimer::singleShot(0, form_, [this] {
                const int modules = form_->SoftListView ? form_->SoftListView->count() : 0;
                const int persons = DidIriz1 && DidIriz1->VadDB ? DidIriz1->VadDB->BirRecordCount() : 0;
                std::printf("velmora: painted, %d module rows, %d persons\n", modules, persons);
                // The start asks for the password of a start-up lock.
                if (!form_->PasswordOk)
                    std::printf("velmora: locked\n");
                // What the records show and what the word base answers.
                if (afterFirstRun_ && DidIriz1 && DidIriz1->VadDB) {
                    TVadDB &db = *DidIriz1->VadDB;
                    const QByteArray shown = db.VadBirDB && db.VadBirDB->Connected() ? BirRowsDigest(db.VadBirDB->Database()) : QByteArray();
                    std::printf("velmora: records %s, %d words\n", shown.constData(), db.WordRecordCount());
                }
                std::fflush(stdout);
                QApplication::exit(0);
            });
        }
        return false;
    }

private:
    bool ready() const
    {
        if (afterFirstRun_)
            return !form_->FirstRunTimer->isActive();
        return form_->SoftListView && form_->SoftListView->count() > 0;
    }
    TMainForm *form_;
    bool afterFirstRun_;
    bool done_ = false;
};

// How long a restart waits for the program it replaces to end.
constexpr int kRestartWaitMs = 30000;

// What the libraries' initialisers write on stderr before main, held back
// until main knows whether they read the environment the program was given
// from another user's folder (Qt's logging rules, which may turn on every
// debug message): said then where not, dropped where the program starts
// anew. Runs before any library's initialiser (the executable's preinit
// array); nothing but the system's calls here.
int heldStderr = -1;
void holdStderr(int, char **, char **)
{
    const int saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    const int held = ::memfd_create("velmora-stderr", MFD_CLOEXEC);
    if (saved >= 0 && held >= 0 && ::dup2(held, STDERR_FILENO) == STDERR_FILENO) {
        heldStderr = saved;
    } else if (saved >= 0) {
        ::close(saved);
    }
    if (held >= 0)
        ::close(held);
}
[[gnu::section(".preinit_array"), gnu::used]] void (*holdStderrFirst)(int, char **, char **) = holdStderr;

// Stderr back where it was, what was held said there first (Say) or dropped.
void releaseStderr(bool Say)
{
    if (heldStderr < 0)
        return;
    char buf[8192];
    for (off_t at = 0; Say;) {
        const ssize_t n = ::pread(STDERR_FILENO, buf, sizeof buf, at);
        if (n <= 0 || ::write(heldStderr, buf, size_t(n)) != n)
            break;
        at += n;
    }
    ::dup2(heldStderr, STDERR_FILENO);
    ::close(heldStderr);
    heldStderr = -1;
}
} // namespace

int main(int argc, char **argv)
{
    // What Qt and its libraries write (settings, caches, the browser
    // engine's files) is the user's alone, whatever umask the caller had;
    // the files every user of the program reads get their mode explicitly.
    ::umask(077);
    // Before any library reads the environment, for this program and the
    // programs it starts: caches, settings and downloads in the user's own
    // home, nothing in another user's temporary folder, no plugin, font,
    // setting or logging rule read from another user's folders. Qt has read
    // its logging rules already: a change starts the program anew.
    const bool anew = TakeUsersOwnHomeOnce();
    releaseStderr(!anew);
    if (anew)
        StartAnew(argv);
    AppBrowserSandbox(argc, argv);
    // The report browser shares the window's GL contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    RegisterReportScheme();
    TVadApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    AppInit();
    // One program per documents folder, before any of its files is opened (the
    // restore recovery too); the lock goes when the program has ended.
    TSingleInstance instance(DocFolder());
    const bool restart = argc > 1 && qstrcmp(argv[1], "restart") == 0;
    const TSingleInstance::TLock lock = instance.Lock(restart ? kRestartWaitMs : 0);
    if (lock == TSingleInstance::TLock::Running || lock == TSingleInstance::TLock::RunningElsewhere ||
        lock == TSingleInstance::TLock::Stuck) {
        if (lock == TSingleInstance::TLock::Running)
            instance.AskToRaise();
        if (lock == TSingleInstance::TLock::Stuck)
            AppSayStop(QStringLiteral("LockStuckStop"), {QDir::toNativeSeparators(instance.LockFile())});
        else
            AppSayRunning(instance.Machine());
        AppDone();
        return 0;
    }
    // What an earlier version left readable by others, wherever the folder lies.
    const QList<TShownName> secondNames = KeepUsersFilesPrivate();
    // What writes and backups of this program that were killed left in its
    // own folders: only its own marked work folders, never a look-alike. A
    // backup written elsewhere sweeps that folder when it writes there.
    for (const TFolder *dir : {&DocFolder(), &BackupFolder(), &TempFolder()}) {
        DropGoneWriteFolders(*dir);
        DropGoneBackupParts(*dir);
    }
    QPointer<QWidget> window;
    instance.Listen([&window] { RaiseWindow(window); });
    // A log-out or a TERM ends the program as a close does: options written,
    // the records' private copy removed.
    AppCloseOnSignals([&window]() -> QWidget * { return window; });
    // The browser engine starts with the first report, not here.
    int rc = 0;
    {
        auto *form = new TMainForm;
        window = form;
        // A lock the start could not take over is told with the start's notices.
        if (!instance.NoteKey().isEmpty())
            DidIriz1->StartNotes.prepend(TDidIriz::TStartNote{instance.NoteKey(), instance.NoteArgs()});
        // A configuration beside the program that was not taken as its own.
        if (!OnlineConfigNote().Key.isEmpty())
            DidIriz1->StartNotes.prepend(TDidIriz::TStartNote{OnlineConfigNote().Key, OnlineConfigNote().Args});
        // Files left open to others for their second name, in one note; one
        // the start's own read named already (the records, the options) is
        // not named again.
        QStringList names;
        for (const TShownName &n : secondNames)
            if (std::none_of(DidIriz1->StartNotes.cbegin(), DidIriz1->StartNotes.cend(),
                             [&n](const TDidIriz::TStartNote &Note) { return Note.Args.contains(n.Words()); }))
                names << n.Words();
        if (!names.isEmpty())
            DidIriz1->StartNotes << TDidIriz::TStartNote{QStringLiteral("PrivateSecondNameStays"), {names.join(u'\n')}};
        const int exitAfterPaint = qEnvironmentVariableIntValue("VELMORA_EXIT_AFTER_PAINT");
        if (exitAfterPaint == 1 || exitAfterPaint == 2)
            form->installEventFilter(new ExitAfterPaint(form, exitAfterPaint == 2));
        form->show();
        rc = QApplication::exec();
        delete form; // frees the root object: options written, databases closed
    }
    AppDone();
    return rc;
}
