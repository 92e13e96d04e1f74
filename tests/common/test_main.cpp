// Shared test main. Layers that paint link a GUI variant later; plain layers
// only need a core application for Qt's text codecs and time zones.
#include <QtCore/QCoreApplication>
#include "common/TestProgram.h"
#include "common/TestUtil.h"

#include <gtest/gtest.h>

// Layers without program start-up work get these; TestProgramSwe.cpp overrides them.
namespace testutil {
__attribute__((weak)) void ProgramStart() {}
__attribute__((weak)) void ProgramEnd() {}
}

int main(int argc, char **argv)
{
    const testutil::OwnFolders own(argv[0]);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    testutil::ProgramStart();
    const int rc = RUN_ALL_TESTS();
    testutil::ProgramEnd();
    return rc;
}
