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
    QStringLiteral("foundation/SharedFolder.cpp"),
};
// Units that still reach the folders by path; each goes from this list as it
// is converted.
const QStringList kByPathStill = {
    QStringLiteral("app/AppStart.cpp"),
    QStringLiteral("app/BackupFrame.cpp"),
    QStringLiteral("app/BackupFrameDrive.cpp"),
    QStringLiteral("app/BirDB.cpp"),
    QStringLiteral("app/MainAbout.cpp"),
    QStringLiteral("app/MainSoft.cpp"),
    QStringLiteral("app/SysOpFrame.cpp"),
    QStringLiteral("core/BlobChunks.cpp"),
    QStringLiteral("screens/HouseFrameProg.cpp"),
    QStringLiteral("screens/MpChartPage.cpp"),
    QStringLiteral("screens/MpChartPage.h"),
    QStringLiteral("screens/MpDivinFrame.cpp"),
    QStringLiteral("screens/MpFateFrame.cpp"),
    QStringLiteral("screens/WordFindFrame.cpp"),
    QStringLiteral("script/canvas/ProgCanvas.cpp"),
    QStringLiteral("script/catalogue/ProgListFrame.cpp"),
    QStringLiteral("script/objects/ProgSystemObject.cpp"),
    QStringLiteral("script/runner/ProgFilePolicy.cpp"),
    QStringLiteral("ui/AgreementFrame.cpp"),
    QStringLiteral("ui/FuncPrint.cpp"),
    QStringLiteral("ui/FuncPrint.h"),
};

// Each line of the sources under Dir that names a folder's path or takes in
// the header that declares them, as "file:line: text".
QStringList pathUses(const QString &Dir, QStringList *Files)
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
        bool any = false;
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (use.match(lines[i]).hasMatch()) {
                found << QStringLiteral("%1:%2: %3").arg(rel).arg(i + 1).arg(lines[i].trimmed());
                any = true;
            }
        if (any && Files)
            *Files << rel;
    }
    return found;
}
} // namespace

TEST(ProgramFolderPaths, NamedOnlyInsideTheSeam)
{
    const QString src = testutil::sourceDir() + QStringLiteral("/src/");
    ASSERT_TRUE(QFile::exists(src + QStringLiteral("foundation/ProgramFolderPaths.h"))) << src.toStdString();
    QStringList files;
    const QStringList uses = pathUses(src, &files);
    QStringList outside;
    for (const QString &u : uses)
        if (!kByPathStill.contains(u.section(u':', 0, 0)))
            outside << u;
    EXPECT_TRUE(outside.isEmpty()) << outside.join(u'\n').toStdString();
    // A unit converted leaves the list, so that it cannot slip back.
    QStringList converted;
    for (const QString &f : kByPathStill)
        if (!files.contains(f))
            converted << f;
    EXPECT_TRUE(converted.isEmpty()) << "no longer by path: " << converted.join(u' ').toStdString();
}
