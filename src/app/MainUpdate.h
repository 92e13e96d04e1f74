#pragma once
// The update text of the maker's host: lines "name=value". For a platform
// letter P, "P" is the newest version, and "P.URL", "P.Size" and "P.Sha256" name
// its file (all three optional).
#include <QtCore/QByteArray>
#include <QtCore/QStringList>

struct TUpdateOffer {
    QString Version;    // empty: no usable version for the platform
    QString URL;
    qint64 Size = -1;   // -1: unknown
    QByteArray Sha256;  // 32 bytes, or empty
};

TUpdateOffer ParseUpdateInfo(const QStringList &Lines, const QString &Platform);
