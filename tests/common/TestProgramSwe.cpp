// Start and exit of the layers that reach the ephemeris: the test main opens
// the library on the program's ephe folder, or Debian's when the build has none,
// and closes it after the last test.
#include "common/TestProgram.h"

#include "calendar/SweEph.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>

namespace testutil {

void ProgramStart()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/ephe");
    SweOpen(QDir(beside).exists() ? beside : QStringLiteral("/usr/share/libswe/ephe"));
}

void ProgramEnd()
{
    SweClose();
}

} // namespace testutil
