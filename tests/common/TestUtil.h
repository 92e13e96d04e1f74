#pragma once
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

namespace testutil {
// Reads a whole file; empty when missing.
QByteArray readFile(const QString &path);
bool writeFile(const QString &path, const QByteArray &data);
// The source tree, for fixtures under tests/.
QString sourceDir();
}
