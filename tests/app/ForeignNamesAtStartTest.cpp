// Another user's entry at a name of the program's in the user's own documents
// folder, where a start clears what a killed run of the program left: the
// exchange file an export makes and its journal, the import's and the
// restore's work folders' names, a journal beside records not made yet. None
// is removed: each is renamed as itself, untouched, and the start names it
// and its owner. The user's own leftovers go as before, and unsaid.
#include "KeyWalk.h"
#include "ProgramChild.h"

#include "app/MainForm.h"
#include "core/Soft.h"
#include "foundation/HeldFolder.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What stands at Path, a link not followed: a file's bytes, a link's target.
QByteArray entryAt(const QString &Path)
{
    const QFileInfo at(Path);
    return at.isSymLink() ? QFile::encodeName(at.symLinkTarget()) : testutil::readFile(Path);
}

} // namespace

TEST(AppForeignNamesAtStart, AnotherUsersEntryAtAProgramNameIsSetAsideAndNamed)
{
    const passwd *other = ::getpwnam("nobody");
    if (!apptest::runningAsRoot() || !other)
        GTEST_SKIP() << "needs root to put an entry of another user";
    struct TCase {
        const char *What;
        const char *Name;     // nobody's entry ("" none)
        bool Link;            // a link, else a file
        const char *Own = ""; // the user's own leftover beside it, which goes
    };
    const TCase cases[] = {
        {"the exchange file", "VadBirExport.sqlite", false},
        {"the exchange file's journal beside the user's own", "VadBirExport.sqlite-journal", false, "VadBirExport.sqlite"},
        {"the user's own exchange file alone", "", false, "VadBirExport.sqlite"},
        {"a link at the import folder's name", "ImportStaging", true},
        {"a link at the restore folder's name", "RestoreStaging", true},
        {"a journal beside records not made yet", "VadBir.sqlite-journal", false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        apptest::TProgramFolder dir;
        apptest::TNetworkGuard guard;
        const QString name = QLatin1String(c.Name);
        const QString theirs = DocFolder().Shown(name).Words();
        const QString own = DocFolder().Shown(QLatin1String(c.Own)).Words();
        const QString aside = theirs + QStringLiteral(".unusable");
        QByteArray was;
        if (!name.isEmpty()) {
            const QByteArray at = QFile::encodeName(theirs);
            if (c.Link)
                ASSERT_EQ(::symlink(QFile::encodeName(dir.path() + QStringLiteral("/theirs")).constData(), at.constData()), 0);
            else
                ASSERT_TRUE(testutil::writeFile(theirs, "nobody's " + name.toUtf8()));
            ASSERT_EQ(::lchown(at.constData(), other->pw_uid, other->pw_gid), 0);
            was = entryAt(theirs);
        }
        if (*c.Own)
            ASSERT_TRUE(testutil::writeFile(own, "a killed export's"));

        auto f = std::make_unique<TMainForm>();
        const QString notes = DidIriz1->StartNotesText();
        const QString said = VadFormat(Translate(QStringLiteral("ForeignNameAside")),
                                       {QDir::toNativeSeparators(theirs), QString::fromLocal8Bit(other->pw_name),
                                        QDir::toNativeSeparators(aside)});
        if (!name.isEmpty()) {
            EXPECT_TRUE(notes.contains(said)) << notes.toStdString() << "\nexpected: " << said.toStdString();
            EXPECT_EQ(entryAt(aside), was);
            EXPECT_EQ(apptest::ownerOf(aside), long(other->pw_uid));
            EXPECT_EQ(QFileInfo(aside).isSymLink(), c.Link);
        } else {
            EXPECT_FALSE(notes.contains(QLatin1String(c.Own))) << notes.toStdString();
        }
        if (*c.Own)
            EXPECT_FALSE(QFileInfo::exists(own)) << "the user's own leftover stays";
        f.reset();
        DidIriz1 = nullptr;
    }
}
