#pragma once
// The paths of the documents, temporary and backup folders, ending with "/".
// Private to the seam's own units, which hold the folders at these paths at
// the start, and to tests, which play the user and another user at the
// folders' names. Everything else reaches the folders only as held folders
// (DocFolder(), TempFolder(), BackupFolder()) and names in them.
#include <QtCore/QString>

extern QString DocPath;      // created at start
extern QString TempPath;     // created at start
extern QString SDCardPath;   // same as DocPath
extern QString ShareDocPath; // same as TempPath
extern QString BackupPath;   // created at start
