#pragma once
// The program's version number.
#include <QtCore/QString>

class TFolder;

// The four version parts (major, minor, release, build) of this build.
void GetBuildInfo(int &V1, int &V2, int &V3, int &V4);
// "V1.V2.V3".
QString AppVersion();
// A version text as one number, the first "." dropped when a second follows
// ("9.2.15" -> 92.15); 0 when malformed. Not an ordering: use CompareVersion.
float AppVersionToFloat(const QString &Str);
// Orders two version texts part by part (9.2.5 < 9.2.15 < 10.0): -1, 0 or 1.
int CompareVersion(const QString &A, const QString &B);
// Writes AppVersion and CR LF as Name in Folder; false when it cannot be written.
bool SaveVersion(const TFolder &Folder, const QString &Name);
