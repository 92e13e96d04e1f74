// What the start says of a database file or a journal it does not take, in
// the interface's words, naming the file and what to do: a second name (a
// hard link) is said as a second name, whoever's file it is, never as a
// file that is not regular nor as a file of a user who may not write the
// records; and a journal holding a save cut short that the user may only
// read is named, never left to SQLite's own words.
#include "ProgramChild.h"

#include "core/SoftSysOp.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray enc(const QString &Path) { return QFile::encodeName(Path); }

// A second name for File in its folder, made by root.
void secondName(const QString &File, const QString &Docs)
{
    ASSERT_EQ(::link(enc(File).constData(), enc(Docs + QStringLiteral("keep.bin")).constData()), 0);
}

// A child dies inside a write on File that emptied Table, its pages spilled
// into the file: the journal beside File is hot.
void leaveHotJournal(const QString &File, const char *Table)
{
    const QByteArray sql = QByteArray("PRAGMA cache_size=4; BEGIN; DELETE FROM ") + Table + ';';
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        sqlite3 *h = nullptr;
        if (sqlite3_open_v2(enc(File).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
            sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr);
        std::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_GT(QFileInfo(File + QStringLiteral("-journal")).size(), 0);
}

// Root's journal of a save cut short beside File, which the user may only read.
void rootsJournal(const QString &File, const char *Table)
{
    leaveHotJournal(File, Table);
    const QString journal = File + QStringLiteral("-journal");
    EXPECT_EQ(::chown(enc(journal).constData(), 0, 0), 0);
    EXPECT_EQ(::chmod(enc(journal).constData(), 0644), 0);
}

struct TSaid {
    const char *Key;
    QStringList Args;
    int LangID = 0; // the language of the options the start takes
};

struct TCase {
    const char *Name;
    // Sets the documents folder up (the user's own, every file in it the
    // user's) and gives what the start must say.
    std::function<TSaid(const QString &Docs)> SetUp;
    // What must stand afterwards, untouched.
    std::function<void(const QString &Docs)> Check;
};

const QString kRecords = QStringLiteral("VadBir.sqlite");
const QString kJournal = QStringLiteral("VadBir.sqlite-journal");
const QString kWord = QStringLiteral("VadWord.sqlite");

long links(const QString &Path)
{
    struct stat st {};
    return ::lstat(enc(Path).constData(), &st) == 0 ? long(st.st_nlink) : 0;
}

} // namespace

TEST(SideFileWords, EachFileNotTakenIsSaidAsWhatItIs)
{
    if (!apptest::runningAsRoot())
        GTEST_SKIP() << "needs root to play the other user";
    const TCase cases[] = {
        {"a second name at the journal's name",
         [](const QString &Docs) {
             leaveHotJournal(Docs + kRecords, "Bir");
             secondName(Docs + kJournal, Docs);
             return TSaid{"DBSideFileSecondNameAside", {Docs + kJournal, Docs + kJournal + QStringLiteral(".unusable")}};
         },
         [](const QString &Docs) { EXPECT_EQ(links(Docs + kJournal + QStringLiteral(".unusable")), 2); }},
        {"a second name at the records' name, root's: not the user's records, the folder passed over",
         [](const QString &Docs) {
             EXPECT_EQ(::chown(enc(Docs + kRecords).constData(), 0, 0), 0);
             secondName(Docs + kRecords, Docs);
             // Said in the data folder's options: the defaults.
             // In the user's own folder: the user may remove it, and is told so.
            return TSaid{"FolderWhyForeignFileRemovable", {Docs + kRecords, QStringLiteral("root")}, TSysOp().LangID};
         },
         [](const QString &Docs) { EXPECT_EQ(links(Docs + kRecords), 2); }},
        {"root's journal of a save cut short beside the records, which the user may only read",
         [](const QString &Docs) {
             rootsJournal(Docs + kRecords, "Bir");
             return TSaid{"DBSideFileReadOnly", {Docs + kJournal, Docs + kRecords}};
         },
         [](const QString &Docs) {
             EXPECT_EQ(apptest::ownerOf(Docs + kJournal), 0);
             EXPECT_GT(QFileInfo(Docs + kJournal).size(), 0);
         }},
        {"root's journal of a save cut short beside the word base, which the user may only read",
         [](const QString &Docs) {
             rootsJournal(Docs + kWord, "Word");
             return TSaid{"DBSideFileReadOnly", {Docs + kWord + QStringLiteral("-journal"), Docs + kWord}};
         },
         [](const QString &Docs) {
             EXPECT_EQ(apptest::ownerOf(Docs + kWord + QStringLiteral("-journal")), 0);
             EXPECT_GT(QFileInfo(Docs + kWord + QStringLiteral("-journal")).size(), 0);
         }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const apptest::TChildFolders folders;
        const QString &docs = folders.docs;
        {
            TSysOp op;
            op.LangID = 0;
            op.SaveToFile(docs + QStringLiteral("SysOp0.set"));
        }
        ASSERT_FALSE(apptest::keepFirstPersons(3).isEmpty()); // the records made
        apptest::TProgramChild::ownByNobody(folders.program);
        const TSaid expected = c.SetUp(docs);

        apptest::TProgramChild start(folders.program, folders.home.path(), 2, true);
        start.start();
        ASSERT_TRUE(start.finish(60000)) << "the start hangs";
        const QString said = start.err();
        EXPECT_TRUE(start.endedWell()) << said.toStdString();
        std::vector<TFormatArg> args;
        for (const QString &a : expected.Args)
            args.emplace_back(QDir::toNativeSeparators(a));
        const int before = VadLang->LangID();
        VadLang->SetLangID(expected.LangID);
        const QString words = VadFormat(Translate(QLatin1String(expected.Key)), args.data(), int(args.size()));
        VadLang->SetLangID(before);
        EXPECT_TRUE(said.contains(words)) << said.toStdString() << "\nexpected: " << words.toStdString();
        c.Check(docs);
    }
}
