// A documents folder another user made for everyone (0777), its name swapped
// for a link to a private folder of the user's once the export screen is
// open: whichever way the screen closes, the end of the export removes the
// exchange file from the folder the program holds, and nothing in the
// private folder changes.
#include "BackupTestEnv.h"
#include "foundation/ProgramFolderPaths.h"
#include "BackupTestUtil.h"
#include "app/BirExport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace backuptest;

namespace {

const QStringList kExchangeFiles{QStringLiteral("VadBirExport.sqlite"), QStringLiteral("VadBirExport.sqlite-journal"),
                                 QStringLiteral("VadBirExport.sqlite-wal")};

class AppExportEndSwappedDocs : public BackupScreenEnv {
protected:
    void SetUp() override
    {
        if (!apptest::runningAsRoot())
            GTEST_SKIP() << "needs root to play the other user";
        BackupScreenEnv::SetUp();
        other = ::getpwnam("nobody");
        ASSERT_NE(other, nullptr);
        // Documents/ made by the other user, open to everyone.
        const QByteArray docs = QFile::encodeName(QDir::cleanPath(DocPath));
        ASSERT_EQ(::chown(docs.constData(), other->pw_uid, other->pw_gid), 0);
        ASSERT_EQ(::chmod(docs.constData(), 0777), 0);
        // The user's private folder, with files of the exchange file's names.
        mine = dir.filePath(QStringLiteral("mine")) + u'/';
        ASSERT_TRUE(QDir().mkpath(mine));
        ASSERT_EQ(::chmod(QFile::encodeName(mine).constData(), 0700), 0);
        for (const QString &name : kExchangeFiles)
            writeFile(mine + name, "the user's own " + name.toUtf8());
        before = privateFiles();
    }
    QMap<QString, QByteArray> privateFiles() const
    {
        QMap<QString, QByteArray> m;
        for (const QString &name : QDir(mine).entryList(QDir::Files | QDir::Hidden | QDir::System))
            m.insert(name, readFile(mine + name));
        return m;
    }
    // The other user's swap: the held folder renamed away, a link to the
    // private folder put at its name.
    void swapDocs()
    {
        const QString docs = QDir::cleanPath(DocPath);
        moved = docs + QStringLiteral(".moved/");
        ASSERT_EQ(::rename(QFile::encodeName(docs).constData(), QFile::encodeName(QDir::cleanPath(moved)).constData()), 0);
        ASSERT_EQ(::symlink(QFile::encodeName(QDir::cleanPath(mine)).constData(), QFile::encodeName(docs).constData()), 0);
    }

    const passwd *other = nullptr;
    QString mine, moved;
    QMap<QString, QByteArray> before;
};

TEST_F(AppExportEndSwappedDocs, TheExportsEndLeavesThePrivateFolderAsItWas)
{
    struct TCase {
        const char *Name;
        bool Ok; // closed with OK (the export packed), else with Cancel
    };
    for (const TCase &c : {TCase{"cancel", false}, TCase{"ok", true}}) {
        SCOPED_TRACE(c.Name);
        exec(QStringLiteral("INSERT INTO Bir (tName) VALUES ('Xia')"));
        QString error;
        ASSERT_TRUE(BirExport(*soft->VadDB, {}, error)) << error.toStdString();
        ASSERT_TRUE(QFileInfo::exists(DocPath + QStringLiteral("VadBirExport.sqlite")));
        show(TBackupType::Export);
        swapDocs();
        if (c.Ok) {
            clickOk();
            EXPECT_TRUE(message().startsWith(Translate(QStringLiteral("ExportOk")))) << message().toStdString();
            dismiss();
        } else {
            QTest::mouseClick(frame->CancelButton, Qt::LeftButton);
        }
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(privateFiles(), before);
        // The exchange file went from the folder the program holds.
        EXPECT_FALSE(QFileInfo::exists(moved + QStringLiteral("VadBirExport.sqlite")));
        // The other user puts the folder back for the next round.
        ASSERT_EQ(::unlink(QFile::encodeName(QDir::cleanPath(DocPath)).constData()), 0);
        ASSERT_EQ(::rename(QFile::encodeName(QDir::cleanPath(moved)).constData(),
                           QFile::encodeName(QDir::cleanPath(DocPath)).constData()),
                  0);
    }
}

} // namespace
