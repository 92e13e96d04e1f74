// Test main of the layers that paint: a QApplication (CTest runs it on the
// offscreen platform), with the font substitutions and embedded pictures the
// program sets up at start-up.
#include "ui/Graphics.h"
#include "ui/VadApplication.h"
#include <QtWidgets/QApplication>
#include "common/TestProgram.h"

#include <gtest/gtest.h>

// Layers without program start-up work get these; TestProgramSwe.cpp overrides them.
namespace testutil {
__attribute__((weak)) void ProgramStart() {}
__attribute__((weak)) void ProgramEnd() {}
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The report viewer's browser: no sandbox when run as root, shared GL contexts
    // before the application exists.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The program's application object: failed actions become messages.
    TVadApplication app(argc, argv);
    MapSystemFonts();
    InitVadResources();
    ::testing::InitGoogleTest(&argc, argv);
    testutil::ProgramStart();
    const int rc = RUN_ALL_TESTS();
    testutil::ProgramEnd();
    return rc;
}
