// The private folder of a copy lives as long as its program: a start removes
// this user's folders that no living program holds, never a held one nor
// another user's; a temporary folder that names nothing gives the system's,
// never the root.
#include "core/DBCopyDir.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

namespace {

// TMPDIR for the life of the object.
class TTempDirEnv {
public:
    explicit TTempDirEnv(const QByteArray &Value) : FWas(qgetenv("TMPDIR")), FHad(qEnvironmentVariableIsSet("TMPDIR"))
    {
        qputenv("TMPDIR", Value);
    }
    ~TTempDirEnv()
    {
        if (FHad)
            qputenv("TMPDIR", FWas);
        else
            qunsetenv("TMPDIR");
    }

private:
    QByteArray FWas;
    bool FHad;
};

void putFile(const QString &Path)
{
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("copy");
}

TEST(CoreDBCopyDir, AStartRemovesOnlyFoldersWhoseProgramIsGone)
{
    QTemporaryDir temp;
    TTempDirEnv env(QFile::encodeName(temp.path()));
    auto held = std::make_unique<TDBCopyDir>();
    ASSERT_TRUE(held->IsValid());
    const QString heldPath = held->Path();
    EXPECT_TRUE(heldPath.startsWith(temp.path() + QStringLiteral("/velmora-records-"))) << heldPath.toStdString();
    putFile(heldPath + QStringLiteral("VadBir.sqlite"));
    // A killed program's folder: its copy there, held by nobody.
    const QString gone = temp.path() + QStringLiteral("/velmora-records-gone/");
    ASSERT_TRUE(QDir().mkpath(gone));
    putFile(gone + QStringLiteral("VadBir.sqlite"));
    // Another user's.
    const QString others = temp.path() + QStringLiteral("/velmora-records-others/");
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_TRUE(QDir().mkpath(others));
        putFile(others + QStringLiteral("VadBir.sqlite"));
        ASSERT_EQ(::chown(QFile::encodeName(others).constData(), 65534, 65534), 0);
    }
    // Something else of the user's under another name.
    const QString mine = temp.path() + QStringLiteral("/velmora-other/");
    ASSERT_TRUE(QDir().mkpath(mine));

    DropGoneDBCopyDirs();
    EXPECT_TRUE(QFileInfo::exists(heldPath + QStringLiteral("VadBir.sqlite")));
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_EQ(QFileInfo::exists(others + QStringLiteral("VadBir.sqlite")), root);
    EXPECT_TRUE(QFileInfo::exists(mine));
    held.reset();
    EXPECT_FALSE(QFileInfo::exists(heldPath));
}

TEST(CoreDBCopyDir, ATemporaryFolderThatIsNotThereGivesTheSystemsNeverTheRoot)
{
    QTemporaryDir temp;
    for (const QByteArray &tmp : {QByteArray(QFile::encodeName(temp.path()) + "/none"), QByteArray("/"), QByteArray("")}) {
        SCOPED_TRACE(tmp.constData());
        TTempDirEnv env(tmp);
        EXPECT_EQ(DBCopyTempDir(), QStringLiteral("/tmp"));
        TDBCopyDir d;
        ASSERT_TRUE(d.IsValid());
        EXPECT_TRUE(d.Path().startsWith(QStringLiteral("/tmp/velmora-records-"))) << d.Path().toStdString();
    }
}

} // namespace
