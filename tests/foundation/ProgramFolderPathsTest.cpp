// The documents, temporary and backup folders are reached only as the folders
// held since the start: outside the seam's own units no source names their
// paths, so nothing is opened, listed, removed or handed on by a folder's name.
#include "common/TestUtil.h"
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <gtest/gtest.h>

namespace {
// The seam's own units, which hold the folders at their paths.
const QStringList kSeam = {
    QStringLiteral("foundation/ProgramFolderPaths.h"),
    QStringLiteral("foundation/ConstsFolders.cpp"),
    QStringLiteral("foundation/HeldFolder.cpp"),
};
// Each line of the sources under Dir that names a folder's path or takes in
// the header that declares them, as "file:line: text".
QStringList pathUses(const QString &Dir)
{
    static const QRegularExpression use(QStringLiteral(
        R"(\b(DocPath|TempPath|BackupPath|SDCardPath|ShareDocPath)\b|#\s*include\s*["<]foundation/ProgramFolderPaths\.h[">])"));
    QStringList found;
    QDirIterator it(Dir, {QStringLiteral("*.h"), QStringLiteral("*.cpp"), QStringLiteral("*.c")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = path.mid(Dir.size());
        if (kSeam.contains(rel))
            continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (use.match(lines[i]).hasMatch()) {
                found << QStringLiteral("%1:%2: %3").arg(rel).arg(i + 1).arg(lines[i].trimmed());
            }
    }
    return found;
}
} // namespace

TEST(ProgramFolderPaths, NamedOnlyInsideTheSeam)
{
    const QString src = testutil::sourceDir() + QStringLiteral("/src/");
    ASSERT_TRUE(QFile::exists(src + QStringLiteral("foundation/ProgramFolderPaths.h"))) << src.toStdString();
    const QStringList uses = pathUses(src);
    EXPECT_TRUE(uses.isEmpty()) << uses.join(u'\n').toStdString();
}
