#pragma once
// The Swiss Ephemeris as the program uses it: its file folder, whether the
// files are there, and one lock that serialises every call into the library,
// whose state is process-wide.
#include <QtCore/QString>
#include <mutex>

// Points the library at Folder (the program's ephe folder) and notes whether
// it holds ephemeris files (*.se1). Answers whether it does.
bool SweOpen(const QString &Folder);
// Releases the library's files and caches; the files count as missing until
// the next SweOpen.
void SweClose();
// True when no ephemeris files were found (or SweOpen was not called):
// nothing is computed from the library then.
bool SweFilesMissing();
// Held around every sequence of library calls.
std::mutex &SweMutex();
