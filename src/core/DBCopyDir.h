#pragma once
// Folders of this user's own making that live as long as their program: a
// folder <prefix>XXXXXX, held by an flock for as long as its owner lives and
// removed with it. A program killed outright leaves its folder unheld, and a
// later program removes it. The private copies of databases for a documents
// folder that takes no writes (velmora-records-XXXXXX) and a backup's copies
// (velmora-backup-XXXXXX) lie in the temporary folder.
#include <QtCore/QString>
#include <functional>

// The prefixes of the folders in the temporary folder.
inline constexpr char DBCopyDirPrefix[] = "velmora-records-";
inline constexpr char BackupCopyDirPrefix[] = "velmora-backup-";

class TDBCopyDir {
public:
    // Makes and holds the folder Prefix + "XXXXXX" in Dir (ending with "/"),
    // or in the temporary folder when Dir is empty; IsValid is false when it
    // could not be made.
    explicit TDBCopyDir(const QString &Prefix = QLatin1String(DBCopyDirPrefix), const QString &Dir = QString());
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

// Removes this user's folders in the temporary folder, private copies and
// backup copies, that no living program holds.
void DropGoneDBCopyDirs();

// Removes this user's folders in Dir whose names match Pattern (a wildcard)
// that no living program holds and, with Ours, that it takes for its own
// (given the folder's path, ending with "/").
void DropGoneHeldDirs(const QString &Dir, const QString &Pattern,
                      const std::function<bool(const QString &Folder)> &Ours = {});
