#pragma once
// Where scripts may read and write files. Reads only under the program
// folders, documents and temp; writes only into temp (compass files into the
// documents folder too), and in either held folder itself only at the names
// the program-names table gives a script. "\" in a script's path is a separator.
// A path in the temporary or documents folder is decided on the folder held
// since the start, reached from it without following a link: whatever stands
// at either folder's name now (another user's link) is never looked at.
#include "foundation/HeldFolder.h"
#include <QtCore/QString>

// The path with "\" read as "/".
QString ProgNormalPath(const QString &Path);
// True when a regular file stands at the name: in the held temporary or
// documents folder (or a folder inside one), else, after resolving links,
// under a shipped program folder.
bool ProgMayRead(const QString &Path);

// A file a script names for writing, as the held folder sees it.
struct TProgTarget {
    TFolder Folder; // not open: refused
    QString Name;
    // The file through the folder's descriptor, for what takes a path.
    QString At() const { return Folder.At(Name); }
};
// The folder of Path (a script's path) when a script may write there: the
// held temporary folder or one inside it (the documents folder too with
// InDocuments, for compass files), each folder after the held one opened
// without following a link, and Path's last name; the folder is not open
// for any other place, where that folder is not held (another user's link
// stood at its name at the start), where the way passes a folder at one of
// the program's names in the held folder, where ProgMayWriteAt refuses the
// name and where anything but a regular file stands at the name.
TProgTarget ProgWriteTarget(const QString &Path, bool InDocuments = false);
// Whether Path names a compass file: the last name it lands at, after the
// path is cleaned, fits the compass file's row.
bool ProgIsCompassFile(const QString &Path);
// Whether a script may write Name in Folder (as ProgWriteTarget holds it): in
// the held temporary or documents folder itself only a name whose row gives
// it to a script (ScriptMayWrite), in a folder inside the temporary folder
// any name.
bool ProgMayWriteAt(const TFolder &Folder, const QString &Name);
bool ProgMayWrite(const QString &Path);
// Removes Name in Folder where a regular file stands there, as itself; a
// link, a folder or a pipe at the name stays. False when nothing was removed.
bool ProgRemoveFileAt(const TFolder &Folder, const QString &Name);
// Writes Text as UTF-16LE with byte-order mark, CR LF after each line, through
// the one writer. False when refused or when the write fails.
bool ProgWriteText16(const QString &Path, const QString &Text);
// Reads a text file, UTF-8 or UTF-16 by byte-order mark, else UTF-8: only a
// regular file at the name (never through a link, never a pipe), up to
// ProgReadMaxBytes; empty otherwise.
QString ProgReadText(const QString &Path);
inline constexpr qint64 ProgReadMaxBytes = 64 << 20;
