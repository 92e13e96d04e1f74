#pragma once
// Files of the documents folder that take no writes while the guard lives, as
// on a disk that takes none (root writes anything, so modes cannot show it);
// each is removed first, so it reads as missing.
#include "foundation/ConstsFolders.h"
#include "foundation/FuncFiles.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>
#include <cerrno>

namespace apptest {

class TRefusedWrites {
public:
    TRefusedWrites()
    {
        VadWriteFileHook = [this](const QString &File) { return names_.contains(QFileInfo(File).fileName()) ? EROFS : 0; };
    }
    ~TRefusedWrites() { VadWriteFileHook = nullptr; }
    TRefusedWrites(const TRefusedWrites &) = delete;
    TRefusedWrites &operator=(const TRefusedWrites &) = delete;

    void add(const QString &Name)
    {
        QFile::remove(DocPath + Name);
        names_ << Name;
    }

private:
    QStringList names_;
};

} // namespace apptest
