// Another user's restore journal and note in a documents folder anyone may
// write (root's, with and without the sticky bit): they stand for no restore
// of the runner's. A start tells nothing of them; the runner's restore runs
// (their file set aside as itself where the folder lets) or, where their
// file cannot be moved, is refused naming it, never sent to start the
// program again. The runner is this test program run as the user nobody;
// the test plays the other user.
#include "AppTestEnv.h"
#include "BackupTestUtil.h"
#include "ProgramChild.h"
#include "app/BackupArchive.h"
#include "common/HeldChild.h"
#include "core/DBBir.h"
#include "core/RestoreJournal.h"
#include "core/Soft.h"
#include "core/VadDB.h"
#include "foundation/ProgramFolderPaths.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtSql/QSqlQuery>

#include <sys/stat.h>
#include <unistd.h>

using namespace backuptest;

namespace {

// "<documents folder>\n<file for what the child says>\n<work folder>".
constexpr char kChildEnv[] = "VELMORA_FOREIGN_JOURNAL_CHILD";
constexpr uid_t kOther = 4244;
const QString kBir = QStringLiteral("VadBir.sqlite");
const QString kTheirSource = QStringLiteral("/home/other/their-backup.zip");
const QString kSaidSplit = QStringLiteral("\n--\n");

// The program's words in its first language, as the child says them, for as
// long as the object lives.
struct TFirstLanguage {
    TFirstLanguage()
    {
        Lang.SetLangID(0);
        VadLang = &Lang;
        VadConstLoadFromStr(VadConstText());
    }
    ~TFirstLanguage() { VadLang = Old; }
    TVadLang Lang{nullptr, QString()};
    TVadLang *const Old = VadLang;
};

} // namespace

// A start, a restore of a backup holding a person "Restored", the next start
// (the first one's notes shown): what each said, then how many persons named
// "Restored" the records hold.
TEST(AppForeignRestoreJournalChild, StartRestoreStart)
{
    const QStringList spec = QString::fromUtf8(qgetenv(kChildEnv)).split(u'\n');
    if (spec.size() != 3)
        GTEST_SKIP() << "runs as the child of the foreign journal tests only";
    DocPath = spec[0];
    DataPath = QStringLiteral(VELMORA_WORDBASE_DIR "/");
    TempPath = spec[2];
    const TFirstLanguage lang;
    QStringList said;
    int restored = -1;
    {
        TDidIriz root(1, true);
        said << root.StartNotesText();
        const QString records = spec[2] + QStringLiteral("backup.sqlite");
        Create_VadBir_sqlite(records, false, true);
        {
            TSQLDB c(QStringLiteral("ForeignJournalMake"));
            QSqlDatabase d = c.Database();
            d.setDatabaseName(records);
            if (d.open())
                QSqlQuery(d).exec(QStringLiteral("INSERT INTO Bir (tName, iGroup) VALUES ('Restored', 1)"));
            d.close();
        }
        const QString zip = spec[2] + QStringLiteral("later.zip");
        writeZip(zip, {{kBir, readFile(records)}});
        QStringList files;
        QString error, notice;
        said << (RestoreBackupArchive(*root.VadDB, zip, {true, true, true}, files, error, &notice)
                     ? QStringLiteral("ok ") + notice
                     : error);
        restored = apptest::personsNamed(*root.VadDB, QStringLiteral("Restored"));
    }
    ForgetRestoreNotes(DocPath);
    {
        TDidIriz root(1, true);
        said << root.StartNotesText();
    }
    said << QString::number(restored);
    writeFile(spec[1], said.join(kSaidSplit).toUtf8());
    VadLang = nullptr;
}

// The other user's "done" journal of a restore of theirs and their note of
// it lie in root's documents folder that anyone may write. Without the
// sticky bit the runner's restore sets them aside as themselves, then is
// refused as any restore is where others may make entries; with it (they
// cannot be moved) the restore is refused in words naming the journal's
// file. Neither start tells of a restore, theirs or the runner's.
TEST(AppForeignRestoreJournal, AnotherUsersJournalMakesNoNoticeAndBlocksNoRestoreForGood)
{
    if (!apptest::runningAsRoot())
        GTEST_SKIP() << "needs root to play the other user";
    // The words the child says, to compare with.
    const TFirstLanguage lang;
    for (const mode_t mode : {mode_t(0777), mode_t(01777)}) {
        const bool sticky = mode & S_ISVTX;
        SCOPED_TRACE(sticky ? "sticky" : "not sticky");
        QTemporaryDir base;
        ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
        const QString docs = base.path() + QStringLiteral("/Documents/");
        const QString home = base.path() + QStringLiteral("/home/");
        ASSERT_TRUE(QDir().mkpath(docs));
        ASSERT_TRUE(QDir().mkpath(home));
        ASSERT_EQ(::chmod(QFile::encodeName(docs).constData(), mode), 0);
        apptest::TProgramChild::ownByNobody(home);
        const QString journal = docs + QStringLiteral("Restore.journal");
        const QString note = docs + QStringLiteral("Restore.note");
        const QByteArray theirJournal =
            "VelmoraRestore 1\ndone\n" + QUrl::toPercentEncoding(kTheirSource) + "\n" + kBir.toUtf8() + " 1\n";
        const QByteArray theirNote = "RestoreFinished\t" + QUrl::toPercentEncoding(kTheirSource) + "\n";
        for (const auto &[file, text] : {std::pair{journal, theirJournal}, std::pair{note, theirNote}}) {
            writeFile(file, text);
            ASSERT_EQ(::chown(QFile::encodeName(file).constData(), kOther, kOther), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
        }
        const QString saidFile = home + QStringLiteral("said.txt");
        QProcess child;
        ASSERT_TRUE(testutil::startHeldAsNobody(child, QStringLiteral("AppForeignRestoreJournalChild.StartRestoreStart"),
                                                home, saidFile,
                                                {{QString::fromLatin1(kChildEnv), docs + u'\n' + saidFile + u'\n' + home}}));
        ASSERT_TRUE(child.waitForFinished(8 * testutil::WaitMs));
        const QStringList said = QString::fromUtf8(readFile(saidFile)).split(kSaidSplit);
        ASSERT_EQ(said.size(), 4) << readFile(saidFile).constData();
        const QString pending = apptest::textIn(0, "RestorePending", {});
        for (const int start : {0, 2}) {
            EXPECT_FALSE(said[start].contains(QStringLiteral("their-backup"))) << said[start].toStdString();
            EXPECT_FALSE(said[start].contains(QDir::toNativeSeparators(docs) + QStringLiteral("Restore")))
                << said[start].toStdString();
        }
        EXPECT_FALSE(said[1].contains(pending)) << said[1].toStdString();
        if (sticky) {
            EXPECT_EQ(said[1], apptest::textIn(0, "RestoreJournalTaken", {QDir::toNativeSeparators(journal), QString::number(kOther)}));
            EXPECT_EQ(said[3], QStringLiteral("0"));
            EXPECT_EQ(readFile(journal), theirJournal);
        } else {
            QString shown = QDir::toNativeSeparators(docs);
            shown.chop(1);
            EXPECT_EQ(said[1], apptest::textIn(0, "RestoreOthersMayAdd",
                                               {shown, apptest::textIn(0, "AddersOthers", {}),
                                                apptest::textIn(0, "AddersTodoOpen", {})}));
            EXPECT_EQ(said[3], QStringLiteral("0"));
            // Theirs, untouched, beside the name.
            EXPECT_EQ(readFile(journal + QStringLiteral(".unusable")), theirJournal);
            EXPECT_EQ(apptest::ownerOf(journal + QStringLiteral(".unusable")), long(kOther));
            EXPECT_FALSE(QFileInfo::exists(journal));
        }
        for (const QString &n : QDir(docs).entryList({QStringLiteral("Restore.note*")}, QDir::Files))
            EXPECT_EQ(readFile(docs + n), theirNote) << n.toStdString();
    }
}

// Another user's entry where a restore must put or make something of the
// user's, in a shared folder with the sticky bit (only they may move it):
// their journal beside the user's records, their folder or link at the
// restore's staging or kept folder's name, their file at the restore
// journal's name. The restore is refused, and changes nothing: in words
// naming the entry, its owner and what to do where it stops the restore
// before its moves are weighed; else as any restore is where others may
// make entries.
TEST(AppForeignRestoreJournal, ARefusalForAnotherUsersEntryNamesItItsOwnerAndWhatToDo)
{
    if (!apptest::runningAsRoot())
        GTEST_SKIP() << "needs root to play the other user";
    const TFirstLanguage lang;
    enum TKind { File, Folder, Link };
    struct TCase {
        const char *Entry;
        TKind Kind;
        const char *Key; // the refusal's words, naming the entry, then its owner; or the folder's
    };
    for (const TCase &c : {TCase{"VadBir.sqlite-journal", File, "RestoreOthersMayAdd"},
                           TCase{"RestoreStaging", Folder, "WorkFolderTaken"},
                           TCase{"RestoreKept", Folder, "RestoreOthersMayAdd"},
                           TCase{"RestoreStaging", Link, "WorkNameLinkTaken"},
                           TCase{"RestoreKept", Link, "RestoreOthersMayAdd"},
                           TCase{"Restore.journal", File, "RestoreJournalTaken"}}) {
        SCOPED_TRACE(std::string(c.Entry) + (c.Kind == Link ? ", a link" : ""));
        QTemporaryDir base;
        ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
        const QString docs = base.path() + QStringLiteral("/Documents/");
        const QString home = base.path() + QStringLiteral("/home/");
        ASSERT_TRUE(QDir().mkpath(docs));
        ASSERT_TRUE(QDir().mkpath(home));
        ASSERT_EQ(::chmod(QFile::encodeName(docs).constData(), 01777), 0);
        apptest::TProgramChild::ownByNobody(home);
        // The user's records, beside which their journal stands.
        Create_VadBir_sqlite(docs + kBir, false, true);
        ASSERT_TRUE(QFileInfo(docs + kBir).isFile());
        apptest::TProgramChild::ownByNobody(docs + kBir);
        const QString entry = docs + QLatin1String(c.Entry);
        if (c.Kind == Folder)
            ASSERT_TRUE(QDir().mkpath(entry));
        else if (c.Kind == Link)
            ASSERT_TRUE(QFile::link(home, entry));
        else
            writeFile(entry, "theirs");
        ASSERT_EQ(::lchown(QFile::encodeName(entry).constData(), kOther, kOther), 0);
        const QString saidFile = home + QStringLiteral("said.txt");
        QProcess child;
        ASSERT_TRUE(testutil::startHeldAsNobody(child, QStringLiteral("AppForeignRestoreJournalChild.StartRestoreStart"),
                                                home, saidFile,
                                                {{QString::fromLatin1(kChildEnv), docs + u'\n' + saidFile + u'\n' + home}}));
        ASSERT_TRUE(child.waitForFinished(8 * testutil::WaitMs));
        const QStringList said = QString::fromUtf8(readFile(saidFile)).split(kSaidSplit);
        ASSERT_EQ(said.size(), 4) << readFile(saidFile).constData();
        const QString owner = QString::number(kOther);
        QString shown = QDir::toNativeSeparators(docs);
        shown.chop(1);
        const QString words =
            QLatin1String(c.Key) == QLatin1String("RestoreOthersMayAdd")
                ? apptest::textIn(0, c.Key, {shown, apptest::textIn(0, "AddersOthers", {}), apptest::textIn(0, "AddersTodoOpen", {})})
                : apptest::textIn(0, c.Key, {QDir::toNativeSeparators(entry), owner});
        EXPECT_EQ(said[1], words) << said[1].toStdString() << "\nexpected: " << words.toStdString();
        // Nothing restored (the records stay closed while their journal stands beside them).
        EXPECT_NE(said[3], QStringLiteral("1"));
        EXPECT_EQ(apptest::ownerOf(entry), long(kOther));
    }
}
