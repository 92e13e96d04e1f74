#pragma once
// Files of the documents folder that take no writes while the guard lives, as
// on a disk that takes none (root writes anything, so modes cannot show it):
// the renames that would put them in place fail with EROFS (WriteFailures.c,
// which the test program carries); each is removed first, so it reads as
// missing.
#include "foundation/ConstsFolders.h"
#include "foundation/ProgramFolderPaths.h"

#include <QtCore/QFile>
#include <QtCore/QStringList>

namespace apptest {

class TRefusedWrites {
public:
    TRefusedWrites() = default;
    ~TRefusedWrites() { qunsetenv("VELMORA_TEST_REFUSE"); }
    TRefusedWrites(const TRefusedWrites &) = delete;
    TRefusedWrites &operator=(const TRefusedWrites &) = delete;

    void add(const QString &Name)
    {
        QFile::remove(DocPath + Name);
        names_ << Name;
        qputenv("VELMORA_TEST_REFUSE", QFile::encodeName(names_.join(u'/')));
    }

private:
    QStringList names_;
};

} // namespace apptest
