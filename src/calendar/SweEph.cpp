/*
 * Keeps the ephemeris library's file path and the flag for found files in step: both change under
 * the one mutex, while the atomic flag can be read without it.
 */
#include "calendar/SweEph.h"

#include <QtCore/QDir>
#include <swephexp.h>

#include <atomic>

namespace {
std::atomic<bool> sweFilesMissing{true};
}

std::mutex &SweMutex()
{
    // Built on first use, so start-up code in other files can lock it too.
    static std::mutex m;
    return m;
}

bool SweOpen(const QString &Folder)
{
    const QDir dir(Folder);
    const bool have = !Folder.isEmpty() && dir.exists()
        && !dir.entryList({QStringLiteral("*.se1")}, QDir::Files | QDir::Readable).isEmpty();
    std::lock_guard<std::mutex> lock(SweMutex());
    const QByteArray path = QDir::toNativeSeparators(dir.absolutePath()).toLocal8Bit();
    swe_set_ephe_path(have ? path.constData() : nullptr);
    sweFilesMissing = !have;
    return have;
}

void SweClose()
{
    std::lock_guard<std::mutex> lock(SweMutex());
    swe_close();
    sweFilesMissing = true;
}

bool SweFilesMissing()
{
    return sweFilesMissing;
}
