// Test main of the layers that paint: a QApplication (CTest runs it on the
// offscreen platform), with the font substitutions and embedded pictures the
// program sets up at start-up.
#include "ui/Graphics.h"
#include "ui/ReportScheme.h"
#include "ui/StylesHelper.h"
#include "ui/UiSettings.h"
#include "ui/VadApplication.h"
#include <QtGui/QFont>
#include <QtGui/QPalette>
#include <QtWidgets/QApplication>
#include "common/TestProgram.h"
#include "common/TestUtil.h"

#include <gtest/gtest.h>

// Layers without program start-up work get these; TestProgramSwe.cpp overrides them.
namespace testutil {
__attribute__((weak)) void ProgramStart() {}
__attribute__((weak)) void ProgramEnd() {}
}

namespace {
// A test that loads a style or a text size leaves the next one the look it found.
class TLookKeeper : public ::testing::EmptyTestEventListener {
    QFont font_;
    QPalette palette_;
    QString sheet_;
    TUiSettings ui_;
    float scale_ = 1.0f;

    void OnTestStart(const ::testing::TestInfo &) override
    {
        font_ = QApplication::font();
        palette_ = QApplication::palette();
        sheet_ = qApp->styleSheet();
        ui_ = UiSettings;
        scale_ = GlobelFontScale;
    }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        if (qApp->styleSheet() != sheet_)
            qApp->setStyleSheet(sheet_);
        if (QApplication::palette() != palette_)
            QApplication::setPalette(palette_);
        if (QApplication::font() != font_)
            QApplication::setFont(font_);
        UiSettings = ui_;
        GlobelFontScale = scale_;
    }
};
}

int main(int argc, char **argv)
{
    const testutil::OwnFolders own(argv[0]);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The report viewer's browser: no sandbox when run as root, shared GL contexts
    // before the application exists.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    RegisterReportScheme();
    // The program's application object: failed actions become messages.
    TVadApplication app(argc, argv);
    MapSystemFonts();
    InitVadResources();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TLookKeeper);
    testutil::ProgramStart();
    const int rc = RUN_ALL_TESTS();
    testutil::ProgramEnd();
    return rc;
}
