/*
 * Turns the version text fixed at build time into parts, display text and a file, and reads or
 * compares other version texts. GetBuildInfo is the one reader of the macro; AppVersion builds on
 * it, and SaveVersion on AppVersion.
 */
#include "ui/FuncVer.h"
#include "foundation/FuncFiles.h"
#include "foundation/FolderWriter.h"
#include "foundation/HeldFolder.h"
#include <QtCore/QLocale>
#include <QtCore/QVersionNumber>

#ifndef VELMORA_VERSION
#define VELMORA_VERSION "1.0.0.0"
#endif

void GetBuildInfo(int &V1, int &V2, int &V3, int &V4)
{
    const QVersionNumber v = QVersionNumber::fromString(QStringLiteral(VELMORA_VERSION));
    if (v.isNull()) {
        V1 = 1, V2 = V3 = V4 = 0;
        return;
    }
    V1 = v.segmentAt(0);
    V2 = v.segmentCount() > 1 ? v.segmentAt(1) : 0;
    V3 = v.segmentCount() > 2 ? v.segmentAt(2) : 0;
    V4 = v.segmentCount() > 3 ? v.segmentAt(3) : 0;
}

QString AppVersion()
{
    int v1, v2, v3, v4;
    GetBuildInfo(v1, v2, v3, v4);
    return QStringLiteral("%1.%2.%3").arg(v1).arg(v2).arg(v3);
}

float AppVersionToFloat(const QString &Str)
{
    QString s = Str;
    const qsizetype first = s.indexOf(QLatin1Char('.'));
    if (first >= 0 && s.indexOf(QLatin1Char('.'), first + 1) > first)
        s.remove(first, 1);
    bool ok = false;
    const float f = QLocale::c().toFloat(s, &ok);
    return ok ? f : 0.0f;
}

int CompareVersion(const QString &A, const QString &B)
{
    // normalized drops trailing zero parts, so "9.2" and "9.2.0" compare as equal.
    const int c = QVersionNumber::compare(QVersionNumber::fromString(A.trimmed()).normalized(),
                                          QVersionNumber::fromString(B.trimmed()).normalized());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool SaveVersion(const TFolder &Folder, const QString &Name)
{
    return VadWriteFile(Folder, Name, (AppVersion() + QStringLiteral("\r\n")).toUtf8());
}
