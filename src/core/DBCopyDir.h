#pragma once
// Private copies of databases, for a documents folder that takes no writes:
// a folder velmora-records-XXXXXX of this user in the temporary folder, held
// by an flock for as long as its owner lives and removed with it. A program
// killed outright leaves its folder unheld, and the next start removes it.
#include <QtCore/QString>

class TDBCopyDir {
public:
    // Makes and holds the folder; IsValid is false when it could not be made.
    TDBCopyDir();
    // Removes the folder and all in it.
    ~TDBCopyDir();
    TDBCopyDir(const TDBCopyDir &) = delete;
    TDBCopyDir &operator=(const TDBCopyDir &) = delete;

    bool IsValid() const { return FFd >= 0; }
    // The folder, ending with "/"; empty when not valid.
    const QString &Path() const { return FPath; }

private:
    QString FPath;
    int FFd = -1;
};

// The temporary folder: the system's answer (TMPDIR) when it is a folder,
// else /tmp; never the file system's root. Empty when there is none.
QString DBCopyTempDir();

// Removes this user's private folders that no living program holds.
void DropGoneDBCopyDirs();
