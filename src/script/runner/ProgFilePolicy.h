#pragma once
// Where scripts may read and write files. Reads only under the program
// folders, documents and temp; writes only into temp and never program
// data (*.sqlite, *.set, *.pos). "\" in a script's path is a separator.
#include <QtCore/QString>

// The path with "\" read as "/".
QString ProgNormalPath(const QString &Path);
// True when the file exists and lies, after resolving links, under an allowed folder.
bool ProgMayRead(const QString &Path);
// True when the target lies in temp, is no protected kind and no link.
bool ProgMayWrite(const QString &Path);
// Writes Text as UTF-16LE with byte-order mark, CR LF after each line, through
// a save file. False when refused or when the write fails.
bool ProgWriteText16(const QString &Path, const QString &Text);
// Reads a text file, UTF-8 or UTF-16 by byte-order mark, else UTF-8: only a
// regular file at the name (never through a link, never a pipe), up to
// ProgReadMaxBytes; empty otherwise.
QString ProgReadText(const QString &Path);
inline constexpr qint64 ProgReadMaxBytes = 64 << 20;
