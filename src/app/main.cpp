// The program's entry point: the application, the process set-up, the main
// window and its message loop, then the tear-down in order.
#include "app/AppStart.h"
#include "app/MainForm.h"
#include "app/SingleInstance.h"
#include "core/Soft.h"
#include "core/VadDB.h"
#include "foundation/ConstsFolders.h"
#include "ui/VadApplication.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>
#include <cstdio>

namespace {
// VELMORA_EXIT_AFTER_PAINT=1: quit once the window has been painted after the
// start's first-run sequence (module list filled, start messages said), saying
// what it shows; the start benchmark and the install test launch the program this way.
class ExitAfterPaint : public QObject {
public:
    explicit ExitAfterPaint(TMainForm *Form) : QObject(Form), form_(Form)
    {
        // The sequence's own changes paint again; this makes sure of one paint after it.
        QObject::connect(Form->FirstRunTimer, &QTimer::timeout, this, [this] { form_->update(); }, Qt::QueuedConnection);
    }
    bool eventFilter(QObject *Watched, QEvent *E) override
    {
        // The update request paints the whole window; the posted call runs after it.
        if (Watched == form_ && E->type() == QEvent::UpdateRequest && !done_ && !form_->FirstRun &&
            !form_->FirstRunTimer->isActive()) {
            done_ = true;
            QTimer::singleShot(0, form_, [this] {
                const int modules = form_->SoftListView ? form_->SoftListView->count() : 0;
                const int persons = DidIriz1 && DidIriz1->VadDB ? DidIriz1->VadDB->BirRecordCount() : 0;
                std::printf("velmora: painted, %d module rows, %d persons\n", modules, persons);
                std::fflush(stdout);
                QApplication::exit(0);
            });
        }
        return false;
    }

private:
    TMainForm *form_;
    bool done_ = false;
};

// How long a restart waits for the program it replaces to end.
constexpr int kRestartWaitMs = 30000;
} // namespace

int main(int argc, char **argv)
{
    // The report browser shares the window's GL contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TVadApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    AppInit();
    // One program per documents folder, before any of its files is opened (the
    // restore recovery too); the lock goes when the program has ended.
    TSingleInstance instance(DocPath);
    const bool restart = argc > 1 && qstrcmp(argv[1], "restart") == 0;
    if (instance.Lock(restart ? kRestartWaitMs : 0) == TSingleInstance::TLock::Running) {
        instance.AskToRaise();
        AppSayRunning();
        AppDone();
        return 0;
    }
    QPointer<QWidget> window;
    instance.Listen([&window] { RaiseWindow(window); });
    // The browser engine starts with the first report, not here.
    int rc = 0;
    {
        auto *form = new TMainForm;
        window = form;
        if (qEnvironmentVariableIntValue("VELMORA_EXIT_AFTER_PAINT") == 1)
            form->installEventFilter(new ExitAfterPaint(form));
        form->show();
        rc = QApplication::exec();
        delete form; // frees the root object: options written, databases closed
    }
    AppDone();
    return rc;
}
