// Shared test main. Layers that paint link a GUI variant later; plain layers
// only need a core application for Qt's text codecs and time zones.
#include <QtCore/QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
