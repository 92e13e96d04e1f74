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

// While one lives, files written by this process cannot grow past Bytes (the
// write fails with "file too large"), whoever runs the tests, root included,
// for whom a read-only folder blocks nothing.
class FileSizeLimit {
public:
    explicit FileSizeLimit(long long Bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    long long saved_;
};
}
