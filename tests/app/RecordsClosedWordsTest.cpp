// Records that cannot be used as they stand, told in the interface's words in
// both scripts: the user's own records file that is read-only is said so,
// as the user's, at the start; a side file that keeps the records closed is named at the start as standing
// beside the records, and the records screen says over its empty list why it
// is empty, naming the file and what to do.
#include "KeyWalk.h"
#include "ProgramChild.h"
#include "ShellTestEnv.h"

#include "app/BirDB.h"
#include "app/MainForm.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "core/VadDB.h"
#include "foundation/HeldFolder.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>

#include <cerrno>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TRcLangCase {
    const char *Name;
    int LangID;
};

const TRcLangCase rcLangCases[] = {{"Traditional", 0}, {"Simplified", 1}};

void rcSaveLang(int LangID)
{
    TSysOp op;
    op.LangID = LangID;
    op.SaveToFile(TSysOp::SysOpSectPathFile(0));
}

// A pipe at the records' journal that cannot be moved away (in a shared
// folder only its owner may; here the rename is refused as it is there), for
// the next start (endRefusal() once it has opened the records); the journal
// as the user knows it.
QString pipeAtTheJournal()
{
    const QString journal = DocFolder().Shown(QStringLiteral("VadBir.sqlite-journal")).Words();
    EXPECT_EQ(::mkfifo(QFile::encodeName(journal).constData(), 0666), 0);
    qputenv("VELMORA_TEST_REFUSE", "VadBir.sqlite-journal.unusable");
    qputenv("VELMORA_TEST_REFUSE_ERRNO", QByteArray::number(EPERM));
    return journal;
}

void endRefusal()
{
    qunsetenv("VELMORA_TEST_REFUSE");
    qunsetenv("VELMORA_TEST_REFUSE_ERRNO");
}

// The window F shown, the start's boxes answered and the records screen
// opened as a user does: Hint, the words over its empty list, shown.
void showClosedRecords(TMainForm &F, QLabel *&Hint)
{
    F.show();
    ASSERT_TRUE(testutil::waitExposed(&F));
    F.FirstRunTimerTimer();
    while (TVadFrame *box = msgtest::shownBox()) {
        const QPointer<TVadFrame> alive(box);
        QTest::mouseClick(box->OkButton, Qt::LeftButton);
        ASSERT_TRUE(testutil::waitFor([&alive] { return !alive || !alive->isVisible(); }));
    }
    ASSERT_NO_FATAL_FAILURE(keywalk::openRecords(F));
    Hint = F.BirDBFrame->BirListView->findChild<QLabel *>(QStringLiteral("AddLabel"));
    ASSERT_NE(Hint, nullptr);
    ASSERT_TRUE(Hint->isVisible()) << "the empty list says nothing";
}

// The words of Text without the paths under Folder in them.
QString withoutPaths(QString Text, const QString &Folder)
{
    return Text.remove(QRegularExpression(QRegularExpression::escape(QDir::toNativeSeparators(Folder)) +
                                          QStringLiteral("[^\\s：，。；）」]*")));
}

// A program folder inside Dir whose Documents is a link that passes a folder
// everyone may change, and a data folder (XDG_DATA_HOME at the start) in
// that folder too: the first is passed over, the second refused, and the
// start holds no documents folder. Held from now on as the program's folders.
void refusedDocuments(const QString &Dir)
{
    const QString program = Dir + QStringLiteral("/refused"), open = Dir + QStringLiteral("/open");
    ASSERT_TRUE(QDir().mkpath(program));
    ASSERT_TRUE(QDir().mkpath(open + QStringLiteral("/docs")));
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
    for (const char *shipped : {"style", "data", "lang"})
        if (QFileInfo::exists(Dir + u'/' + QLatin1String(shipped))) {
            ASSERT_TRUE(QFile::link(Dir + u'/' + QLatin1String(shipped), program + u'/' + QLatin1String(shipped)));
        }
    ASSERT_TRUE(QFile::link(open + QStringLiteral("/docs"), program + QStringLiteral("/Documents")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(open));
    AppInit(program);
    qunsetenv("XDG_DATA_HOME");
    DataPath = QStringLiteral(VELMORA_WORDBASE_DIR "/");
    ASSERT_FALSE(DocFolder().IsOpen());
}

} // namespace

// A pipe at the records' journal that keeps them closed.
TEST(RecordsClosedWords, ASideFileThatKeepsTheRecordsClosedIsNamedAtTheStartAndOverTheList)
{
    for (const TRcLangCase &lang : rcLangCases) {
        SCOPED_TRACE(lang.Name);
        apptest::TProgramFolder dir;
        rcSaveLang(lang.LangID);
        keywalk::start().reset(); // the records made
        const QString journal = pipeAtTheJournal();
        auto f = std::make_unique<TMainForm>();
        endRefusal();
        ASSERT_EQ(VadLang->LangID(), lang.LangID);
        ASSERT_FALSE(DidIriz1->VadDB->VadBirDB && DidIriz1->VadDB->VadBirDB->Connected()) << "the records opened";
        const QString shown = QDir::toNativeSeparators(journal);

        // The start names the records, not "that data file".
        const QString note = apptest::textIn(lang.LangID, "DBSideFileInTheWay", {shown});
        const QString records = apptest::textIn(lang.LangID, "BackupItem0", {});
        EXPECT_TRUE(note.contains(records)) << note.toStdString();
        EXPECT_TRUE(DidIriz1->StartNotesText().contains(note)) << DidIriz1->StartNotesText().toStdString();

        // The records screen: its empty list says why, naming the journal
        // and what to do.
        QLabel *hint = nullptr;
        ASSERT_NO_FATAL_FAILURE(showClosedRecords(*f, hint));
        EXPECT_EQ(f->BirDBFrame->BirListView->count(), 0);
        const QString said = hint->text();
        EXPECT_TRUE(said.startsWith(apptest::textIn(lang.LangID, "BirDBClosedHint", {}))) << said.toStdString();
        EXPECT_TRUE(said.contains(note)) << said.toStdString();
        EXPECT_TRUE(said.contains(records)) << said.toStdString();
        f.reset();
        QFile::remove(journal);
    }
}

// In a documents folder of the runner's own, the records are the runner's:
// nothing is said of them.
TEST(RecordsClosedWords, TheRunnersOwnRecordsAreNotSaidReadOnly)
{
    apptest::TProgramFolder dir;
    auto f = keywalk::start();
    EXPECT_TRUE(TDidIriz::RecordsRefusal().isEmpty());
    EXPECT_FALSE(DidIriz1->StartNotesText().contains(apptest::textIn(0, "BirDBNotWritable", {QStringLiteral("\x01")}).section(u'\x01', 0, 0)));
}

// The user's own records file made read-only: read as ever, and the start
// says it is the user's own file that is read-only, naming it, once.
TEST(RecordsClosedWords, TheUsersOwnReadOnlyRecordsAreSaidAsTheUsers)
{
    if (!apptest::runningAsRoot() || !::getpwnam("nobody"))
        GTEST_SKIP() << "needs root to start the program as another user (root writes any file)";
    const apptest::TChildFolders folders;
    const QString whole = apptest::keepFirstPersons(3);
    ASSERT_FALSE(whole.isEmpty());
    apptest::TProgramChild::ownByNobody(folders.program);
    const QString records = folders.docs + QStringLiteral("VadBir.sqlite");
    ASSERT_EQ(::chmod(QFile::encodeName(records).constData(), 0444), 0);
    const int lang = TSysOp().LangID;

    apptest::TProgramChild start(folders.program, folders.home.path(), 2, true);
    start.run();
    EXPECT_TRUE(start.endedWell()) << start.err().toStdString();
    EXPECT_EQ(start.shownRecords(), whole) << start.err().toStdString();
    const QString said = apptest::textIn(lang, "BirDBNotWritable", {QDir::toNativeSeparators(records)});
    EXPECT_EQ(start.err().count(said), 1) << start.err().toStdString() << "\nexpected: " << said.toStdString();
}

// Closed records shown on the records screen of a start that put them into
// words before it knew the user's language (the system's is English, the
// options' Chinese): the empty list says why in the interface's language,
// wrapped, each line inside the list and the list inside the window.
TEST(RecordsClosedWords, TheReasonOverTheListIsInTheInterfacesWordsAndInsideTheWindow)
{
    enum TClosed { SideFileInTheWay, DocumentsRefused };
    struct TCase {
        const char *Name;
        TClosed Closed;
        int LangID; // the options'; a refused documents folder holds none: the default's
    };
    const TCase cases[] = {
        {"a side file in the way, Traditional", SideFileInTheWay, 0},
        {"a side file in the way, Simplified", SideFileInTheWay, 1},
        {"a documents folder not held, the default language", DocumentsRefused, TSysOp().LangID},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        apptest::TProgramFolder dir;
        if (c.Closed == SideFileInTheWay) {
            rcSaveLang(c.LangID);
            keywalk::start().reset(); // the records made
            pipeAtTheJournal();
        } else {
            ASSERT_NO_FATAL_FAILURE(refusedDocuments(dir.path()));
        }
        // The language of a start before it has read the options.
        VadLang->SetLangID(3);
        auto f = std::make_unique<TMainForm>();
        endRefusal();
        ASSERT_FALSE(DidIriz1->VadDB->VadBirDB && DidIriz1->VadDB->VadBirDB->Connected()) << "the records opened";
        QLabel *hint = nullptr;
        ASSERT_NO_FATAL_FAILURE(showClosedRecords(*f, hint));
        ASSERT_EQ(VadLang->LangID(), c.LangID);
        TBirDBFrame &b = *f->BirDBFrame;
        const QString said = hint->text();
        EXPECT_TRUE(said.startsWith(apptest::textIn(c.LangID, "BirDBClosedHint", {}))) << said.toStdString();
        // The commands a hint gives are the system's, not words.
        const QString words = withoutPaths(said, dir.path()).remove(QRegularExpression(QStringLiteral("\\b(chmod|setfacl)\\b")));
        EXPECT_FALSE(words.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3,}")))) << said.toStdString();

        // Wrapped within the label, the label within the list and the window.
        const QRect room = hint->contentsRect();
        const QRect lines = hint->fontMetrics().boundingRect(room, int(hint->alignment()) | Qt::TextWordWrap, said);
        EXPECT_TRUE(room.contains(lines)) << said.toStdString() << "\nroom " << room.width() << 'x' << room.height()
                                          << ", lines " << lines.width() << 'x' << lines.height();
        const QRect inList(hint->mapTo(b.BirListView, QPoint()), hint->size());
        EXPECT_TRUE(b.BirListView->rect().contains(inList));
        const QRect inWindow(hint->mapTo(f.get(), QPoint()), hint->size());
        EXPECT_TRUE(f->rect().contains(inWindow));
        f.reset();
    }
}
