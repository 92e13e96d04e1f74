// The program's entry point: the application, the process set-up, the main
// window and its message loop, then the tear-down in order.
#include "app/AppStart.h"
#include "app/MainForm.h"

#include <QtWidgets/QApplication>

int main(int argc, char **argv)
{
    // The report browser shares the window's GL contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    AppInit();
    AppInitBrowser();
    int rc = 0;
    {
        auto *form = new TMainForm;
        form->show();
        rc = QApplication::exec();
        delete form; // frees the root object: options written, databases closed
    }
    AppDone();
    return rc;
}
