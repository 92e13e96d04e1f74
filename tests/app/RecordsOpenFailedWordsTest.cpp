// A records file the runner cannot open is said at the start in the
// interface's words, in the language the start shows its notes in, naming
// the file and what to do; SQLite's own words only follow them.
#include "ProgramChild.h"

#include "core/SoftSysOp.h"
#include "foundation/Lang.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TOfLangCase {
    const char *Name;
    int LangID;
};

const TOfLangCase ofLangCases[] = {{"Traditional", 0}, {"Simplified", 1}};

} // namespace

// The runner's own records in the runner's own documents folder, with no
// read or write right left on them: the runner (nobody) can do neither.
TEST(RecordsOpenFailedWords, AnUnreadableRecordsFileIsNamedInTheInterfacesWords)
{
    if (!apptest::runningAsRoot())
        GTEST_SKIP() << "needs root to play the other user";
    for (const TOfLangCase &lang : ofLangCases) {
        SCOPED_TRACE(lang.Name);
        const apptest::TChildFolders folders;
        const QString &docs = folders.docs;
        {
            TSysOp op;
            op.LangID = lang.LangID;
            op.SaveToFile(docs + QStringLiteral("SysOp0.set"));
        }
        ASSERT_FALSE(apptest::keepFirstPersons(3).isEmpty()); // the records made
        const QString records = docs + QStringLiteral("VadBir.sqlite");
        ASSERT_TRUE(QFile::exists(records));
        apptest::TProgramChild::ownByNobody(folders.program);
        ASSERT_EQ(::chmod(QFile::encodeName(records).constData(), 0), 0);

        apptest::TProgramChild start(folders.program, folders.home.path(), 2, true);
        start.start();
        ASSERT_TRUE(start.finish(60000)) << "the start hangs";
        const QString said = start.err();
        EXPECT_TRUE(start.endedWell()) << said.toStdString();
        // The interface's words up to SQLite's, which follow them.
        const QString words =
            apptest::textIn(lang.LangID, "DBOpenFailed", {QDir::toNativeSeparators(records), QStringLiteral("\x01")})
                .section(u'\x01', 0, 0);
        EXPECT_EQ(said.count(words), 1) << said.toStdString() << "\nexpected: " << words.toStdString();
        EXPECT_FALSE(said.contains(apptest::textIn(lang.LangID, "BirDBOpenError", {QStringLiteral("\x01")})
                                       .section(u'\x01', 0, 0)))
            << said.toStdString();
        // The file is left as it was.
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(records).constData(), &st), 0);
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_mode & 07777, 0u);
    }
}
