// The program's entry point: the application, the process set-up, the main
// window and its message loop, then the tear-down in order.
#include "app/AppStart.h"
#include "app/MainForm.h"
#include "core/Soft.h"
#include "core/VadDB.h"
#include "ui/VadApplication.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>
#include <cstdio>

namespace {
// VELMORA_EXIT_AFTER_PAINT=1: quit once the window has been painted, saying what
// it shows; the start benchmark and the install test launch the program this way.
class ExitAfterPaint : public QObject {
public:
    explicit ExitAfterPaint(TMainForm *Form) : QObject(Form), form_(Form) {}
    bool eventFilter(QObject *Watched, QEvent *E) override
    {
        // The update request paints the whole window; the posted call runs after it.
        if (Watched == form_ && E->type() == QEvent::UpdateRequest && !done_) {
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
} // namespace

int main(int argc, char **argv)
{
    // The report browser shares the window's GL contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TVadApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    AppInit();
    // The browser engine starts with the first report, not here.
    int rc = 0;
    {
        auto *form = new TMainForm;
        if (qEnvironmentVariableIntValue("VELMORA_EXIT_AFTER_PAINT") == 1)
            form->installEventFilter(new ExitAfterPaint(form));
        form->show();
        rc = QApplication::exec();
        delete form; // frees the root object: options written, databases closed
    }
    AppDone();
    return rc;
}
