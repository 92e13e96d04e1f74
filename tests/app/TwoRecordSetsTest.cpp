// Two sets of the user's own records: the Documents beside a program folder
// of the user's (in use) and the one in the user's data folder (the other).
// The records screen names both while both stand; the backup folder's lists
// offer the archives of both backup folders, each named where it lies, and
// one of the other folder restores as one of the own; the import offers the
// other set itself and carries its persons into the set in use, reading it
// only through a private copy: the other set stays as it was, a hot journal
// or a live log beside it included.
#include "BackupTestEnv.h"
#include "BackupTestUtil.h"
#include "app/BirDB.h"
#include "app/BirExport.h"
#include "core/RestoreJournal.h"
#include "foundation/ProgramFolderPaths.h"
#include "foundation/Public.h"
#include "foundation/UserFoldersSaid.h"
#include "foundation/VadFormat.h"
#include "ui/MenuFrame.h"
#include "ui/MessageBoxFrame.h"
#include "ui/ProgressFrame.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtCore/QStandardPaths>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace backuptest;

namespace {

class AppTwoRecordSets : public BackupScreenEnv {
protected:
    void SetUp() override
    {
        BackupScreenEnv::SetUp();
        confirmYes();
        // Three persons in a records file of the user's: the other set's seed.
        for (const char *name : {"P1", "P2", "P3"})
            exec(QStringLiteral("INSERT INTO Bir (tName, iGroup) VALUES ('%1', 2)").arg(QLatin1String(name)));
        seedPersons = count(QStringLiteral("SELECT COUNT(*) FROM Bir"));
        soft.reset();
        DidIriz1 = nullptr;
        seed = DocPath + QStringLiteral("VadBir.sqlite");

        // A program folder of the user's own, and the user's data folder
        // holding records and a backup folder of the user's own.
        program = dir.filePath(QStringLiteral("program")) + u'/';
        ASSERT_TRUE(QDir().mkpath(program));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("share"))));
        data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u'/';
        otherDocs = data + QStringLiteral("Documents/");
        otherBackup = data + QStringLiteral("Backup/");
        ASSERT_TRUE(QDir().mkpath(otherDocs));
        ASSERT_TRUE(QDir().mkpath(otherBackup));
        ASSERT_TRUE(QFile::copy(seed, otherDocs + QStringLiteral("VadBir.sqlite")));
        for (QString *p : {&SysPath, &ProgPath, &StylePath, &LangPath, &ImagePath, &ephePath, &SnapPath})
            saved << *p;
        InitConstsFolders(program, dir.filePath(QStringLiteral("pics")), dir.filePath(QStringLiteral("dl")));
        qunsetenv("XDG_DATA_HOME");
        int k = 0;
        for (QString *p : {&SysPath, &ProgPath, &StylePath, &LangPath, &ImagePath, &ephePath, &SnapPath})
            *p = saved[k++];
        DataPath = QStringLiteral(VELMORA_WORDBASE_DIR "/");
        ASSERT_EQ(DocPath, program + QStringLiteral("Documents/"));
        ASSERT_EQ(BackupPath, program + QStringLiteral("Backup/"));
        soft = std::make_unique<TDidIriz>(1, true);
        DidIriz1 = soft.get();
        ASSERT_TRUE(soft->VadDB->VadBirDB);
    }
    void TearDown() override
    {
        frame.reset();
        DidIriz1 = nullptr;
        soft.reset();
        // The next test in this process starts with one set: a choice on
        // folders that hold none.
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("none"))));
        InitConstsFolders(dir.filePath(QStringLiteral("none/program")), dir.filePath(QStringLiteral("pics")),
                          dir.filePath(QStringLiteral("dl")));
        qunsetenv("XDG_DATA_HOME");
        int k = 0;
        for (QString *p : {&SysPath, &ProgPath, &StylePath, &LangPath, &ImagePath, &ephePath, &SnapPath})
            *p = saved[k++];
        BackupScreenEnv::TearDown();
    }
    static QString shown(const QString &Path) { return QDir::toNativeSeparators(Path); }
    // The records screen as the main window opens it.
    std::unique_ptr<TBirDBFrame> recordsScreen()
    {
        auto f = std::make_unique<TBirDBFrame>();
        f->BindRoot();
        f->GroupFileName = DocPath + QStringLiteral("VadBirGroup.dat");
        f->ShowFrame(QString(), {});
        return f;
    }
    // The in-use records file's bytes, read with the records closed.
    QByteArray inUseRecords()
    {
        soft->VadDB->CloseDB();
        const QByteArray b = readFile(DocPath + QStringLiteral("VadBir.sqlite"));
        soft->VadDB->OpenDB();
        return b;
    }
    // Chooses row Row of the archive list by keys.
    void chooseRow(int Row)
    {
        QListWidget *list = frame->RestoreFileListView;
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < Row; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        ASSERT_EQ(list->currentRow(), Row);
    }

    // The set made beside the program, holding only Shared-1, left in a
    // Documents/ others may add to (shared): the start passes it over for
    // the data folder's set, and it is the other set.
    void passOverSharedDocuments()
    {
        exec(QStringLiteral("DELETE FROM Bir"));
        exec(QStringLiteral("INSERT INTO Bir (tName, iGroup) VALUES ('Shared-1', 1)"));
        DidIriz1 = nullptr;
        soft.reset();
        shared = DocPath;
        ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("share"))));
        InitConstsFolders(program, dir.filePath(QStringLiteral("pics")), dir.filePath(QStringLiteral("dl")));
        qunsetenv("XDG_DATA_HOME");
        int k = 0;
        for (QString *p : {&SysPath, &ProgPath, &StylePath, &LangPath, &ImagePath, &ephePath, &SnapPath})
            *p = saved[k++];
        ASSERT_EQ(DocPath, otherDocs) << "the shared Documents/ serves";
        soft = std::make_unique<TDidIriz>(1, true);
        DidIriz1 = soft.get();
        ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bir")), seedPersons);
    }

    int seedPersons = 0;
    QString seed, program, data, otherDocs, otherBackup, shared;
    QStringList saved;
};

TEST_F(AppTwoRecordSets, TheRecordsScreenNamesBothSetsWhileBothStand)
{
    const QString line = VadFormat(Translate(QStringLiteral("RecordsShownOfTwo")),
                                   {shown(DocPath + QStringLiteral("VadBir.sqlite")), shown(otherDocs + QStringLiteral("VadBir.sqlite")),
                                    Translate(QStringLiteral("MenuBirImport"))});
    auto f = recordsScreen();
    EXPECT_TRUE(f->RecordsSetLabel->isVisible());
    EXPECT_EQ(f->RecordsSetLabel->text(), line);
    f->Close();

    // Asked afresh each time the screen is shown: once the other set is no
    // longer the user's own records, nothing is said.
    struct Case {
        const char *what;
        std::function<void(const QString &)> change;
    };
    const Case cases[] = {
        {"another user's file at its name", [](const QString &File) {
             const passwd *pw = ::getpwnam("nobody");
             ASSERT_TRUE(pw);
             ASSERT_EQ(::chown(QFile::encodeName(File).constData(), pw->pw_uid, pw->pw_gid), 0);
         }},
        {"removed", [](const QString &File) { ASSERT_TRUE(QFile::remove(File)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.change(otherDocs + QStringLiteral("VadBir.sqlite"));
        f->ShowFrame(QString(), {});
        EXPECT_FALSE(f->RecordsSetLabel->isVisible());
        EXPECT_TRUE(f->RecordsSetLabel->text().isEmpty());
        f->Close();
    }
}

// The start's notice and the records screen name the entry that brings the
// other set's persons across as the menu shows it, in both scripts and in
// English: the records screen's "+" opened by keys holds the line they name,
// and that line, chosen by keys, offers the other set.
TEST_F(AppTwoRecordSets, TheNoticeNamesTheEntryTheRecordsScreensMenuShows)
{
    const int was = VadLang->LangID();
    const auto back = qScopeGuard([&] { soft->UpdateLangID(was); });
    const QString other = shown(otherDocs + QStringLiteral("VadBir.sqlite"));
    for (const int lang : {0, 1, 3}) {
        SCOPED_TRACE(lang);
        soft->UpdateLangID(lang);
        // A fresh program folder beside the user's records: a new set was made here.
        const QString notice = UserFoldersNote(ChosenUserFolders());
        EXPECT_TRUE(notice.startsWith(VadFormat(Translate(QStringLiteral("RecordsNewSet")),
                                                {shown(DocPath + QStringLiteral("VadBir.sqlite")), other, QString()})))
            << notice.toStdString();
        auto f = recordsScreen();
        const QString line = f->RecordsSetLabel->text();
        // The button both name in brackets is the one shown under the
        // persons' list, and no other of the screen.
        QPushButton *button = nullptr;
        for (const QString &words : {notice, line}) {
            const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\[([^\\]]+)\\]")).match(words);
            ASSERT_TRUE(m.hasMatch()) << "no button named in: " << words.toStdString();
            QList<QPushButton *> shown;
            for (QPushButton *b : f->findChildren<QPushButton *>())
                if (b->isVisible() && b->text() == m.captured(1))
                    shown << b;
            ASSERT_EQ(shown.size(), 1) << "[" << m.captured(1).toStdString() << "] names " << shown.size() << " buttons";
            ASSERT_EQ(shown.first(), f->BirMenuButton) << "[" << m.captured(1).toStdString() << "] is not the persons' +";
            button = shown.first();
        }
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        ASSERT_TRUE(f->MenuFrame && f->MenuFrame->IsAttached()) << "+ opens no menu";
        QListWidget *rows = f->MenuFrame->MenuListView;
        int named = -1;
        for (int i = 0; i < rows->count(); ++i) {
            const QString row = rows->item(i)->text();
            if (row.isEmpty() || !notice.contains(row))
                continue;
            EXPECT_EQ(named, -1) << "the notice names two lines: " << row.toStdString();
            named = i;
            EXPECT_TRUE(line.contains(row)) << line.toStdString();
        }
        ASSERT_NE(named, -1) << "no line of the menu is named in: " << notice.toStdString();
        rows->setFocus();
        for (int i = 0; i < rows->count() && rows->currentRow() != named; ++i)
            QTest::keyClick(rows, Qt::Key_Down);
        ASSERT_EQ(rows->currentRow(), named);
        QTest::keyClick(rows, Qt::Key_Return);
        TBackupFrame *b = f->BackupFrame;
        ASSERT_TRUE(b && b->IsAttached()) << "the line named opens nothing";
        EXPECT_EQ(b->RestoreFileListView->findItems(VadFormat(Translate(QStringLiteral("OtherRecordsItem")), {other}),
                                                    Qt::MatchExactly)
                      .size(),
                  1);
        QTest::keyClick(b->RestoreFileListView, Qt::Key_Escape);
        ASSERT_TRUE(testutil::waitDetached(b));
        f->Close();
    }
}

// Root's Documents beside the program that anyone may write with the sticky
// bit, holding the user's records: passed over for the data folder, whose
// set is shown, and the records there offered for import and brought across.
TEST_F(AppTwoRecordSets, RecordsInASharedStickyDocumentsAreOfferedForImport)
{
    ASSERT_NO_FATAL_FAILURE(passOverSharedDocuments());
    const QString records = shown(shared + QStringLiteral("VadBir.sqlite"));
    EXPECT_TRUE(UserFoldersNote(ChosenUserFolders()).contains(records));

    const QString item = VadFormat(Translate(QStringLiteral("OtherRecordsItem")), {records});
    auto f = recordsScreen();
    EXPECT_TRUE(f->RecordsSetLabel->text().contains(records)) << f->RecordsSetLabel->text().toStdString();
    QTest::mouseClick(f->BirMenuButton, Qt::LeftButton);
    ASSERT_NE(f->MenuFrame, nullptr);
    QListWidget *rows = f->MenuFrame->MenuListView;
    const QList<QListWidgetItem *> importRow = rows->findItems(Translate(QStringLiteral("MenuBirImport")), Qt::MatchExactly);
    ASSERT_EQ(importRow.size(), 1);
    ASSERT_TRUE(testutil::waitLaidOut(rows));
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(importRow.first()).center());
    TBackupFrame *b = f->BackupFrame;
    ASSERT_TRUE(b && b->IsAttached());
    const QList<QListWidgetItem *> found = b->RestoreFileListView->findItems(item, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    b->RestoreFileListView->setCurrentItem(found.first());
    QTest::mouseClick(b->OkButton, Qt::LeftButton);
    ASSERT_TRUE(testutil::waitDetached(b));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE tName='Shared-1'")), 1);
    f->Close();
}

TEST_F(AppTwoRecordSets, BothBackupFoldersOfferTheirArchivesAndTheOtherRestores)
{
    writeZip(BackupPath + QStringLiteral("20260101.zip"), {{QStringLiteral("VadBir.sqlite"), inUseRecords()}});
    writeZip(otherBackup + QStringLiteral("20260202.zip"), {{QStringLiteral("VadBir.sqlite"), readFile(seed)}});
    // Another user's archive in the other backup folder is never offered.
    writeZip(otherBackup + QStringLiteral("20260303.zip"), {{QStringLiteral("VadBir.sqlite"), readFile(seed)}});
    const passwd *pw = ::getpwnam("nobody");
    ASSERT_TRUE(pw);
    ASSERT_EQ(::chown(QFile::encodeName(otherBackup + QStringLiteral("20260303.zip")).constData(), pw->pw_uid, pw->pw_gid), 0);
    const auto otherBefore = folderDigest(otherBackup);
    const QString inFolder = Translate(QStringLiteral("ArchiveInFolder"));
    soft->SysOp->BackupItem = {true, false, false};

    show(TBackupType::Restore);
    const QStringList expected{VadFormat(inFolder, {QStringLiteral("20260101.zip"), shown(BackupPath)}),
                               VadFormat(inFolder, {QStringLiteral("20260202.zip"), shown(otherBackup)})};
    EXPECT_EQ(listed(), expected);
    chooseRow(1);
    clickOk();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].endsWith(expected[1])) << asked[0].toStdString();
    EXPECT_EQ(message(), Translate(QStringLiteral("RestoreOk")));
    dismiss();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE tName IN ('P1','P2','P3')")), 3);
    EXPECT_EQ(folderDigest(otherBackup), otherBefore);

    // The export's exchange files of both, for an import.
    writeZip(BackupPath + QStringLiteral("a.bir"), {{QStringLiteral("VadBirExport.sqlite"), "x"}});
    writeZip(otherBackup + QStringLiteral("b.bir"), {{QStringLiteral("VadBirExport.sqlite"), "x"}});
    show(TBackupType::Import);
    EXPECT_EQ(listed(), (QStringList{VadFormat(inFolder, {QStringLiteral("a.bir"), shown(BackupPath)}),
                                     VadFormat(inFolder, {QStringLiteral("b.bir"), shown(otherBackup)}),
                                     VadFormat(Translate(QStringLiteral("OtherRecordsItem")),
                                               {shown(otherDocs + QStringLiteral("VadBir.sqlite"))})}));
    QTest::mouseClick(frame->CancelButton, Qt::LeftButton);
}

// From the records screen's "+" menu: the other set, with what a killed
// writer left beside it, imported into the group shown.
TEST_F(AppTwoRecordSets, TheOtherSetsPersonsAreImportedIntoTheSetInUse)
{
    const QString other = otherDocs + QStringLiteral("VadBir.sqlite");
    const QString item = VadFormat(Translate(QStringLiteral("OtherRecordsItem")), {shown(other)});
    auto f = recordsScreen();
    for (const char *side : {"-journal", "-wal"}) {
        SCOPED_TRACE(side);
        exec(QStringLiteral("DELETE FROM Bir"));
        // Its persons are "Other-<key>" once what stands beside it is settled.
        ASSERT_FALSE(otherRecordsWith(seed, other, side, "Other").isEmpty());
        const auto before = folderDigest(otherDocs);
        ASSERT_TRUE(before.contains(QStringLiteral("VadBir.sqlite") + QLatin1String(side)));

        QTest::mouseClick(f->BirMenuButton, Qt::LeftButton);
        ASSERT_NE(f->MenuFrame, nullptr);
        QListWidget *rows = f->MenuFrame->MenuListView;
        const QList<QListWidgetItem *> importRow = rows->findItems(Translate(QStringLiteral("MenuBirImport")), Qt::MatchExactly);
        ASSERT_EQ(importRow.size(), 1);
        ASSERT_TRUE(testutil::waitLaidOut(rows));
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(importRow.first()).center());
        TBackupFrame *b = f->BackupFrame;
        ASSERT_TRUE(b && b->IsAttached());
        QListWidget *list = b->RestoreFileListView;
        const QList<QListWidgetItem *> found = list->findItems(item, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        list->setCurrentItem(found.first());
        QTest::mouseClick(b->OkButton, Qt::LeftButton);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked.takeFirst().endsWith(item));
        // The screen closes by itself; the records screen imports and says so.
        ASSERT_TRUE(testutil::waitDetached(b));
        ASSERT_TRUE(testutil::waitFor([&f] { return f->MessageBoxFrame && f->MessageBoxFrame->isVisible(); }));
        EXPECT_EQ(f->MessageBoxFrame->CaptionLabel->text(),
                  VadFormat(Translate(QStringLiteral("ImportDoneOther")), {seedPersons, 0}));
        QTest::mouseClick(f->MessageBoxFrame->OkButton, Qt::LeftButton);
        ASSERT_TRUE(testutil::waitFor([&f] { return !f->MessageBoxFrame->isVisible(); }));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE tName LIKE 'Other-%'")), seedPersons);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bir")), seedPersons);
        // The other set is as it was, side file and all; no import folder stays.
        EXPECT_EQ(folderDigest(otherDocs), before);
        EXPECT_FALSE(QFileInfo::exists(ImportStagingDir(DocPath)));
    }
    f->Close();
}

// The two sets brought together by keys, as the records screen's + offers
// it: both began with the same sample persons, so only the person of the
// other set not in use and the sample whose divination there is another
// come across (33 + 31 gives 35), and the words say how many came and how
// many stood there already; a second import adds none.
TEST_F(AppTwoRecordSets, ASecondImportOfTheOtherSetAddsNone)
{
    const QString other = otherDocs + QStringLiteral("VadBir.sqlite");
    // The first sample's divination, read again in the other set.
    const QString divination = QStringLiteral("INSERT INTO BirDivin (iBirKey, tItem) VALUES ((SELECT min(iKey) FROM Bir), '%1');"
                                              "UPDATE Bir SET iDivinCount=1 WHERE iKey=(SELECT min(iKey) FROM Bir)");
    // The other set: the samples and P1 (P2 and P3 gone); the set in use:
    // the samples and three persons of its own.
    {
        TSQLDB conn(QStringLiteral("OtherSet"));
        QSqlDatabase db = conn.Database();
        db.setDatabaseName(other);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM Bir WHERE tName IN ('P2','P3')")));
        for (const QString &step : divination.arg(QStringLiteral("theirs")).split(u';'))
            ASSERT_TRUE(q.exec(step)) << step.toStdString();
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM Bir")) && q.next());
        ASSERT_EQ(q.value(0).toInt(), seedPersons - 2);
        q.finish();
        db.close();
    }
    const int samples = count(QStringLiteral("SELECT COUNT(*) FROM Bir"));
    ASSERT_EQ(samples, seedPersons - 3) << "the set in use does not begin with the samples";
    for (const QString &step : divination.arg(QStringLiteral("mine")).split(u';'))
        exec(step);
    for (const char *name : {"U1", "U2", "U3"})
        exec(QStringLiteral("INSERT INTO Bir (tName, iGroup) VALUES ('%1', 1)").arg(QLatin1String(name)));
    const QString item = VadFormat(Translate(QStringLiteral("OtherRecordsItem")), {shown(other)});
    const auto otherBefore = folderDigest(otherDocs);

    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    auto f = recordsScreen();
    struct Round {
        const char *what;
        int added, there;
    };
    for (const Round &r : {Round{"first import", 2, samples - 1}, Round{"second import", 0, samples + 1}}) {
        SCOPED_TRACE(r.what);
        QString asked;
        // The screen closes by itself; the records screen imports and says so.
        ASSERT_NO_FATAL_FAILURE(importByKeys(*f, asked, item));
        EXPECT_TRUE(asked.endsWith(item)) << asked.toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bir")), samples + 5);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE tName='P1'")), 1);
        // The sample came with the divination of the other set, beside the one in use.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BirDivin WHERE tItem='theirs'")), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BirDivin WHERE tItem='mine'")), 1);
        EXPECT_EQ(folderDigest(otherDocs), otherBefore);
        ASSERT_TRUE(testutil::waitFor([&f] { return f->MessageBoxFrame && f->MessageBoxFrame->isVisible(); }))
            << "the import says nothing";
        EXPECT_EQ(f->MessageBoxFrame->CaptionLabel->text(),
                  VadFormat(Translate(QStringLiteral("ImportDoneOther")), {r.added, r.there}));
        key(Qt::Key_Return);
        ASSERT_TRUE(testutil::waitFor([&f] { return !f->MessageBoxFrame->isVisible(); }));
        ASSERT_TRUE(testutil::letFrameTimersRun());
    }
    f->Close();
}

// The records in use copied as the other set, holding a person whose values
// a copy through Qt would change (an empty attachment, a photo and an
// attachment kept as text, memos that are no UTF-8): imported by keys from
// the records screen, twice, the import adds none and says that every person
// stood there already.
TEST_F(AppTwoRecordSets, OneFileAsBothSetsAddsNoneTwice)
{
    for (const QString &step : unevenPersonSQL(QStringLiteral("Uneven")))
        exec(step);
    const QString other = otherDocs + QStringLiteral("VadBir.sqlite");
    soft->VadDB->CloseDB();
    ASSERT_TRUE(QFile::remove(other));
    ASSERT_TRUE(QFile::copy(DocPath + QStringLiteral("VadBir.sqlite"), other));
    soft->VadDB->OpenDB();
    const int persons = count(QStringLiteral("SELECT COUNT(*) FROM Bir"));
    const QString item = VadFormat(Translate(QStringLiteral("OtherRecordsItem")), {shown(other)});

    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    auto f = recordsScreen();
    for (const char *round : {"first import", "second import"}) {
        SCOPED_TRACE(round);
        QString asked;
        ASSERT_NO_FATAL_FAILURE(importByKeys(*f, asked, item));
        ASSERT_TRUE(testutil::waitFor([&f] { return f->MessageBoxFrame && f->MessageBoxFrame->isVisible(); }))
            << "the import says nothing";
        EXPECT_EQ(f->MessageBoxFrame->CaptionLabel->text(),
                  VadFormat(Translate(QStringLiteral("ImportDoneOther")), {0, persons}));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bir")), persons);
        key(Qt::Key_Return);
        ASSERT_TRUE(testutil::waitFor([&f] { return !f->MessageBoxFrame->isVisible(); }));
        ASSERT_TRUE(testutil::letFrameTimersRun());
    }
    f->Close();
}

// A long import of the other set, by keys from the records screen: while it
// runs, the window paints its progress, the persons done of all the other
// set's, and takes nothing the user presses meanwhile (Escape again and
// again, which would close the progress and then leave the records screen,
// and a tap on its +); then it says what it did.
TEST_F(AppTwoRecordSets, ALongImportShowsItsProgressWhileTheWindowPaints)
{
    constexpr int more = 2000;
    const QString other = otherDocs + QStringLiteral("VadBir.sqlite");
    {
        TSQLDB conn(QStringLiteral("OtherSet"));
        QSqlDatabase db = conn.Database();
        db.setDatabaseName(other);
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(db.transaction());
        QSqlQuery q(db);
        for (int k = 0; k < more; ++k) {
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Bir (tName, iGroup, iDivinCount) VALUES ('Many-%1', 2, 1)").arg(k)));
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO BirDivin (iBirKey, tItem) VALUES (last_insert_rowid(), 'd')")));
        }
        ASSERT_TRUE(db.commit());
        q.finish();
        db.close();
    }
    const int theirs = seedPersons + more;
    const int samples = count(QStringLiteral("SELECT COUNT(*) FROM Bir"));
    const QString item = VadFormat(Translate(QStringLiteral("OtherRecordsItem")), {shown(other)});
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    auto f = recordsScreen();

    // What the window paints of the progress while the import runs; the
    // first time it is on screen, Escape and a tap on + meanwhile.
    struct TPainted : QObject {
        TBirDBFrame *F = nullptr;
        QStringList Texts;
        bool eventFilter(QObject *O, QEvent *E) override
        {
            if (E->type() == QEvent::Paint && F->ProgressFrame && O == static_cast<QObject *>(F->ProgressFrame->ProgressBar))
                Texts << F->ProgressFrame->ProgressBar->text();
            return false;
        }
    } painted;
    painted.F = f.get();
    QApplication::instance()->installEventFilter(&painted);
    const auto unfilter = qScopeGuard([&painted] { QApplication::instance()->removeEventFilter(&painted); });
    bool pressed = false, progressStayed = false;
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        TProgressFrame *p = f->ProgressFrame;
        if (pressed || !p || !p->IsAttached() || p->IsClosing() || painted.Texts.isEmpty())
            return;
        pressed = true;
        for (int i = 0; i < 3; ++i)
            key(Qt::Key_Escape);
        QTest::mouseClick(f->BirMenuButton, Qt::LeftButton);
        progressStayed = p->IsAttached() && !p->IsClosing();
    });
    probe.start();
    QString asked;
    ASSERT_NO_FATAL_FAILURE(importByKeys(*f, asked, item));
    probe.stop();
    ASSERT_TRUE(testutil::waitFor([&f] { return f->MessageBoxFrame && f->MessageBoxFrame->isVisible(); }))
        << "the import says nothing";
    EXPECT_EQ(f->MessageBoxFrame->CaptionLabel->text(),
              VadFormat(Translate(QStringLiteral("ImportDoneOther")), {theirs - samples, samples}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bir")), theirs);

    ASSERT_FALSE(painted.Texts.isEmpty()) << "no progress painted";
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(progressStayed) << "a key closed the progress while the import ran";
    int last = -1;
    for (const QString &t : painted.Texts) {
        // The file's check first, before its persons are counted.
        if (last < 0 && t == Translate(QStringLiteral("ImportChecking")))
            continue;
        int done = -1;
        for (int k = std::max(last, 0); k <= theirs && done < 0; ++k)
            if (t == VadFormat(Translate(QStringLiteral("ImportProgress")), {k, theirs}))
                done = k;
        EXPECT_GE(done, 0) << "painted: " << t.toStdString();
        last = std::max(last, done);
    }
    // What was pressed meanwhile left the screen as it was.
    EXPECT_TRUE(f->IsAttached() && !f->IsClosing());
    EXPECT_FALSE(f->MenuFrame && f->MenuFrame->IsAttached());
    key(Qt::Key_Return);
    ASSERT_TRUE(testutil::waitFor([&f] { return !f->MessageBoxFrame->isVisible(); }));
    f->Close();
}

// What stands beside the other set, in a Documents/ others may add to, that
// is none of its records' own: another user's journal or log (its owner
// could not write the records there), a journal with a second name, another
// user's link at a journal's name (to a journal that would rename every
// person), another user's pipe at the log's name, another user's index of a
// log. The import leaves each out of its copy, as the records' open would,
// brings the persons across as the records hold them (what a journal or
// log would have put in never comes), and ends naming each and its owner.
// The other set and what stands beside it stay as they were.
TEST_F(AppTwoRecordSets, WhatBesideTheOtherSetIsNotItsOwnIsLeftOutAndNamed)
{
    const passwd *pw = ::getpwnam("nobody");
    if (::geteuid() != 0 || !pw)
        GTEST_SKIP() << "needs root to play the other user";
    ASSERT_NO_FATAL_FAILURE(passOverSharedDocuments());
    const QString records = shared + QStringLiteral("VadBir.sqlite");
    const QString owner = QString::fromLocal8Bit(pw->pw_name);
    QTemporaryDir made;
    ASSERT_TRUE(made.isValid());
    // The shared set with every person renamed, and beside a copy of that
    // a journal of a save cut short or a live log that renames them again:
    // played into the shared set's copy, either would bring Theirs-… or
    // Again-… across.
    const QString renamed = made.filePath(QStringLiteral("renamed.sqlite"));
    ASSERT_TRUE(QFile::copy(records, renamed));
    {
        TSQLDB conn(QStringLiteral("Renamed"));
        QSqlDatabase db = conn.Database();
        db.setDatabaseName(renamed);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE Bir SET tName='Theirs-'||iKey")));
        q.finish();
        db.close();
    }
    const auto sideFile = [&](const char *Side) {
        const QString made = otherRecordsWith(renamed, QFileInfo(renamed).path() + QStringLiteral("/side.sqlite"), Side, "Again");
        EXPECT_FALSE(made.isEmpty()) << Side;
        return made;
    };
    enum class TKind {
        Foreign,    // nobody's journal or log
        SecondName, // the user's own journal with a second name
        Link,       // nobody's link to a journal that renames every person
        Pipe,       // nobody's pipe
        Index,      // nobody's index of a log
    };
    struct Side {
        const char *suffix;
        TKind kind;
    };
    struct Case {
        const char *what;
        QList<Side> sides;
    };
    const Case cases[] = {
        {"another user's journal", {{"-journal", TKind::Foreign}}},
        {"another user's log", {{"-wal", TKind::Foreign}}},
        {"another user's journal and log", {{"-journal", TKind::Foreign}, {"-wal", TKind::Foreign}}},
        {"a journal with a second name", {{"-journal", TKind::SecondName}}},
        {"another user's link at the journal's name", {{"-journal", TKind::Link}}},
        {"another user's pipe at the log's name", {{"-wal", TKind::Pipe}}},
        {"another user's log index", {{"-shm", TKind::Index}}},
        {"another user's log and its index", {{"-wal", TKind::Foreign}, {"-shm", TKind::Index}}},
    };
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    const QString item = VadFormat(Translate(QStringLiteral("OtherRecordsItem")), {shown(records)});
    auto f = recordsScreen();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("DELETE FROM Bir WHERE tName='Shared-1'"));
        QString words = VadFormat(Translate(QStringLiteral("ImportDoneOther")), {1, 0});
        for (const Side &s : c.sides) {
            const QString at = records + QLatin1String(s.suffix);
            const QByteArray name = QFile::encodeName(at);
            const char *said = "ImportSideForeign";
            switch (s.kind) {
            case TKind::Foreign:
            case TKind::SecondName:
                ASSERT_TRUE(QFile::rename(sideFile(s.suffix), at));
                break;
            case TKind::Link:
                ASSERT_EQ(::symlink(QFile::encodeName(sideFile(s.suffix)).constData(), name.constData()), 0);
                said = "ImportSideNotFile";
                break;
            case TKind::Pipe:
                ASSERT_EQ(::mkfifo(name.constData(), 0666), 0);
                said = "ImportSideNotFile";
                break;
            case TKind::Index:
                ASSERT_TRUE(testutil::writeFile(at, QByteArray(32768, 'i')));
                said = "ImportSideIndex";
                break;
            }
            if (s.kind == TKind::SecondName) {
                ASSERT_EQ(::link(name.constData(), QFile::encodeName(made.filePath(QStringLiteral("second"))).constData()), 0);
                said = "ImportSideSecondName";
            } else {
                ASSERT_EQ(::lchown(name.constData(), pw->pw_uid, pw->pw_gid), 0);
                if (s.kind != TKind::Link)
                    ASSERT_EQ(::chmod(name.constData(), 0644), 0);
            }
            words += u'\n' + VadFormat(Translate(QLatin1String(said)), {shown(at), owner});
        }
        const auto before = folderDigest(shared);

        QString asked;
        ASSERT_NO_FATAL_FAILURE(importByKeys(*f, asked, item));
        ASSERT_TRUE(testutil::waitFor([&f] { return f->MessageBoxFrame && f->MessageBoxFrame->isVisible(); }))
            << "the import says nothing";
        EXPECT_EQ(f->MessageBoxFrame->CaptionLabel->text().toStdString(), words.toStdString());
        key(Qt::Key_Return);
        ASSERT_TRUE(testutil::waitFor([&f] { return !f->MessageBoxFrame->isVisible(); }));
        ASSERT_TRUE(testutil::letFrameTimersRun());

        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE tName='Shared-1'")), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE tName LIKE 'Theirs-%' OR tName LIKE 'Again-%'")), 0);
        EXPECT_EQ(folderDigest(shared), before);
        EXPECT_FALSE(QFileInfo::exists(ImportStagingDir(DocPath)));
        for (const Side &s : c.sides)
            ASSERT_TRUE(QFile::remove(records + QLatin1String(s.suffix)));
        QFile::remove(made.filePath(QStringLiteral("second")));
    }
    f->Close();
}

// The user's other records damaged since they were last saved (a page of the
// persons' table overwritten, the schema's page overwritten past the file's
// head, the head itself): the import calls them the user's other records,
// damaged, naming the file, and says what is wrong in the interface's words
// in each language, never SQLite's own text; nothing is imported and the
// other set stays as it was.
TEST_F(AppTwoRecordSets, DamagedOtherRecordsAreCalledSoInTheUsersWords)
{
    const QString other = otherDocs + QStringLiteral("VadBir.sqlite");
    const QByteArray good = readFile(other);
    ASSERT_GT(good.size(), 4096);
    // The file's page size and the persons' table's first page.
    int pageSize = 0, birPage = 0;
    {
        TSQLDB conn(QStringLiteral("OtherPages"));
        QSqlDatabase db = conn.Database();
        db.setDatabaseName(other);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA page_size")) && q.next());
        pageSize = q.value(0).toInt();
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name='Bir'")) && q.next());
        birPage = q.value(0).toInt();
        q.finish();
        db.close();
    }
    ASSERT_GT(birPage, 1);
    const auto overwritten = [&good](qsizetype At, qsizetype Size) {
        QByteArray b = good;
        for (qsizetype i = At; i < At + Size && i < b.size(); ++i)
            b[i] = char(0xA5 ^ (i & 0x3F));
        return b;
    };
    struct Case {
        const char *what;
        QByteArray bytes;
        const char *says;
    };
    const Case cases[] = {
        {"a page of the persons' table", overwritten(qsizetype(birPage - 1) * pageSize, pageSize), "DBSaysPages"},
        {"the schema's page past the head", overwritten(100, pageSize - 100), "DBSaysPages"},
        {"the head", overwritten(0, 100), "DBSaysNotDatabase"},
    };
    const int persons = count(QStringLiteral("SELECT COUNT(*) FROM Bir"));
    const int was = VadLang->LangID();
    const auto back = qScopeGuard([&] { soft->UpdateLangID(was); });
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(testutil::writeFile(other, c.bytes));
        const auto before = folderDigest(otherDocs);
        for (const int lang : {0, 1, 3}) {
            SCOPED_TRACE(lang);
            soft->UpdateLangID(lang);
            auto f = recordsScreen();
            ASSERT_NO_FATAL_FAILURE(openImportByKeys(*f));
            TBackupFrame *b = f->BackupFrame;
            ASSERT_EQ(b->RestoreFileListView->currentItem()->text(),
                      VadFormat(Translate(QStringLiteral("OtherRecordsItem")), {shown(other)}));
            QString asked;
            answerByKeys(true, asked);
            ASSERT_NO_FATAL_FAILURE(okByKeys(*b));
            ASSERT_TRUE(testutil::waitFor([b] { return b->MessageBoxFrame && b->MessageBoxFrame->isVisible(); }))
                << "the import says nothing";
            const QString said = b->MessageBoxFrame->CaptionLabel->text();
            const QString expected = Translate(QStringLiteral("ImportError")) + u'\n' +
                                     VadFormat(Translate(QStringLiteral("OtherRecordsDamaged")),
                                               {shown(other), Translate(QLatin1String(c.says))});
            EXPECT_EQ(said.toStdString(), expected.toStdString());
            for (const char *sqlite : {"malformed", "btree", "***", "error code", "not a database", "integrity"})
                EXPECT_FALSE(said.contains(QLatin1String(sqlite), Qt::CaseInsensitive)) << said.toStdString();
            key(Qt::Key_Return);
            ASSERT_TRUE(testutil::waitFor([b] { return !b->MessageBoxFrame->isVisible(); }));
            QTest::keyClick(b->RestoreFileListView, Qt::Key_Escape);
            ASSERT_TRUE(testutil::waitDetached(b));
            f->Close();
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bir")), persons);
            EXPECT_EQ(folderDigest(otherDocs), before);
            EXPECT_FALSE(QFileInfo::exists(ImportStagingDir(DocPath)));
        }
    }
}

// The import's list of a user with two sets: the other set of records is
// offered to import but never to delete (刪除 is off while it is chosen, so
// Tab passes from it to ✓); the user's own archives of both backup folders
// are deleted from it.
TEST_F(AppTwoRecordSets, TheImportListOffersNoDeleteOnTheOtherRecords)
{
    writeZip(BackupPath + QStringLiteral("a.bir"), {{QStringLiteral("VadBirExport.sqlite"), "x"}});
    writeZip(otherBackup + QStringLiteral("b.bir"), {{QStringLiteral("VadBirExport.sqlite"), "x"}});
    const QString inFolder = Translate(QStringLiteral("ArchiveInFolder"));
    const QString records = VadFormat(Translate(QStringLiteral("OtherRecordsItem")),
                                      {shown(otherDocs + QStringLiteral("VadBir.sqlite"))});
    const auto otherBefore = folderDigest(otherDocs);
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    show(TBackupType::Import);
    ASSERT_EQ(listed(), (QStringList{VadFormat(inFolder, {QStringLiteral("a.bir"), shown(BackupPath)}),
                                     VadFormat(inFolder, {QStringLiteral("b.bir"), shown(otherBackup)}), records}));
    QListWidget *list = frame->RestoreFileListView;
    struct Row {
        int row;
        bool deletes;
    };
    for (const Row &r : {Row{2, false}, Row{0, true}, Row{1, true}}) {
        SCOPED_TRACE(r.row);
        list->setFocus();
        ASSERT_NO_FATAL_FAILURE(chooseRow(r.row));
        EXPECT_EQ(frame->RestoreDelSB->isEnabled(), r.deletes);
        key(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), r.deletes ? static_cast<QWidget *>(frame->RestoreDelSB) : frame->OkButton);
    }
    // Space on 刪除 deletes b.bir of the other backup folder once asked.
    ASSERT_EQ(QApplication::focusWidget(), frame->RestoreDelSB);
    QString asked;
    answerByKeys(true, asked);
    key(Qt::Key_Space);
    EXPECT_TRUE(asked.startsWith(Translate(QStringLiteral("DeleteDlg")))) << asked.toStdString();
    EXPECT_EQ(message(), Translate(QStringLiteral("DeleteOk")) + QStringLiteral("b.bir"));
    EXPECT_FALSE(QFileInfo::exists(otherBackup + QStringLiteral("b.bir")));
    EXPECT_TRUE(QFileInfo::exists(BackupPath + QStringLiteral("a.bir")));
    EXPECT_EQ(folderDigest(otherDocs), otherBefore);
    key(Qt::Key_Return);
    ASSERT_TRUE(testutil::waitFor([this] { return !frame->MessageBoxFrame->isVisible(); }));
    EXPECT_EQ(closed, 0);
    QTest::mouseClick(frame->CancelButton, Qt::LeftButton);
}

} // namespace
