// Test main of the layers that paint: a QApplication (CTest runs it on the
// offscreen platform), with the font substitutions the program makes at start-up.
#include <QtGui/QFont>
#include <QtWidgets/QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The report viewer's browser: no sandbox when run as root, shared GL contexts
    // before the application exists.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QFont::insertSubstitution(QStringLiteral("微軟正黑體"), QStringLiteral("Noto Sans CJK TC"));
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("Noto Sans CJK TC"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
