#pragma once
#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <functional>
#include <memory>
#include <string>

namespace testutil {
// Reads a whole file; empty when missing.
QByteArray readFile(const QString &path);
bool writeFile(const QString &path, const QByteArray &data);
// The source tree, for fixtures under tests/.
QString sourceDir();

// Every entry under Dir (hidden ones too, links not followed): its kind and
// mode, size, modification time, owner and group and, for files, content digest.
QMap<QString, QString> folderState(const QString &Dir);
// The entries that differ between two states of a folder, one line each.
std::string folderChanges(const QMap<QString, QString> &Before, const QMap<QString, QString> &After);

// A ZIP archive that has no comment made Size bytes long by a comment of
// spaces, as another user matches the length of the archive they replace;
// empty when it is longer already.
QByteArray zipPaddedTo(const QByteArray &Zip, qsizetype Size);

// Runs Steps in a child that is then killed outright (SIGKILL), as a user's
// program is killed in the middle of its work: nothing it made is cleaned up
// by the objects that would. True when Steps went well and the kill came.
bool killedAfter(const std::function<bool()> &Steps);

// The test process's own folders, made first thing in main: TMPDIR, HOME
// and the runtime folder name them while the object lives, so what the
// program and its children make or sweep in the system's temporary folder or
// the user's home (pictures, settings, the running program's lock) stays the
// test's. A test program a test runs as its child keeps the folders it is
// given.
class OwnFolders {
public:
    // Program: argv[0], whose name the folder takes.
    explicit OwnFolders(const char *Program);
    OwnFolders(const OwnFolders &) = delete;
    OwnFolders &operator=(const OwnFolders &) = delete;

private:
    std::unique_ptr<QTemporaryDir> dir_;
};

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
