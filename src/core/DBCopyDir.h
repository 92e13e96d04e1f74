#pragma once
// Folders of copies of databases that live as long as their program: held
// work folders (THeldFolder) in the temporary folder, marked as this
// program's and removed with their object. A program killed outright leaves
// its folder, and a later start removes it. The private copies of databases
// for a documents folder that takes no writes (velmora-records-XXXXXX) and a
// backup's copies (velmora-backup-XXXXXX) lie there, filled and read through
// the folder held (At): a temporary folder others may write lets them
// swap its name.
#include "foundation/FuncFiles.h"
#include "foundation/FolderWriter.h"

#include <QtCore/QString>

// The prefixes of the folders in the temporary folder.
inline constexpr char DBCopyDirPrefix[] = "velmora-records-";
inline constexpr char BackupCopyDirPrefix[] = "velmora-backup-";

class TDBCopyDir : public THeldFolder {
public:
    // Makes and holds the folder Prefix + "XXXXXX" in Dir (ending with "/"),
    // or in the temporary folder when Dir is empty; not open when it could
    // not be made.
    explicit TDBCopyDir(const QString &Prefix = QLatin1String(DBCopyDirPrefix), const QString &Dir = QString());
};

// The temporary folder: the system's answer (TMPDIR) when it is a folder,
// else /tmp; never the file system's root. Empty when there is none.
QString DBCopyTempDir();

// Removes this user's folders in the temporary folder, private copies and
// backup copies, whose program is gone (DropGoneWorkFolders).
void DropGoneDBCopyDirs();
