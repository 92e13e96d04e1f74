// The options screen where its files cannot be written, and its rows by keys,
// met as a user meets them on the real main window: Alt, Enter (參數設定), then
// a way out. Left unchanged it says nothing; after a change it goes after one
// box naming the changed file and what to do; nothing more is said, not at a
// second visit nor at the close, and the
// program ends by its double Escape. A row opens at Enter or Space as at a tap.
#include "KeyWalk.h"
#include "MessageBoxProbe.h"
#include "ShellTestEnv.h"

#include "app/MainForm.h"
#include "app/SysOpFrame.h"
#include "app/SysOpPages.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "core/VadDB.h"
#include "foundation/ConstsFolders.h"
#include "foundation/HeldFolder.h"
#include "ui/DropDownBox.h"
#include "ui/MenuFrame.h"
#include "ui/VadApplication.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <cerrno>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char *const olOptionFiles[] = {"SysOp0.set", "MpOp0.set"};

// The option files refuse to be replaced, as Error says (root replaces
// anything, so the renames that would put them in place fail through
// WriteFailures.c). Theirs: they stand there, another user's, in a documents
// folder everyone may write (sticky), as where the runner is someone else.
class TOlOptionsRefused {
public:
    TOlOptionsRefused(int Error, bool Theirs)
    {
        const QString docs = DocFolder().Shown().Words();
        if (Theirs) {
            {
                auto first = keywalk::start();
                DidIriz1->OpSave(); // both, as a close writes them
            }
            const passwd *nobody = ::getpwnam("nobody");
            for (const char *name : olOptionFiles) {
                const QByteArray f = QFile::encodeName(docs + QLatin1String(name));
                EXPECT_EQ(::chmod(f.constData(), 0644), 0);
                if (nobody)
                    EXPECT_EQ(::chown(f.constData(), nobody->pw_uid, nobody->pw_gid), 0);
            }
            EXPECT_EQ(::chmod(QFile::encodeName(docs).constData(), 01777), 0);
        } else {
            for (const char *name : olOptionFiles)
                QFile::remove(docs + QLatin1String(name));
        }
        qputenv("VELMORA_TEST_REFUSE", "SysOp0.set/MpOp0.set");
        qputenv("VELMORA_TEST_REFUSE_ERRNO", QByteArray::number(Error));
    }
    ~TOlOptionsRefused()
    {
        qunsetenv("VELMORA_TEST_REFUSE");
        qunsetenv("VELMORA_TEST_REFUSE_ERRNO");
    }
    TOlOptionsRefused(const TOlOptionsRefused &) = delete;
    TOlOptionsRefused &operator=(const TOlOptionsRefused &) = delete;
};

// Alt, Enter: the options screen, by keys.
void olOpenOptionsByKeys(TMainForm &F)
{
    keywalk::key(F, Qt::Key_Alt);
    ASSERT_TRUE(F.MenuFrame && F.MenuFrame->IsAttached()) << "Alt opens no menu";
    keywalk::key(F, Qt::Key_Return);
    ASSERT_TRUE(testutil::waitFor([&F] { return F.SysOpFrame && F.SysOpFrame->IsAttached() && F.SysOpFrame->isVisible(); }))
        << "Enter opened no options screen";
    ASSERT_TRUE(testutil::letFrameTimersRun());
}

// Down until the current row is Key's; false when the arrows never reach it.
bool olArrowTo(TMainForm &F, TSysOpFrame &S, const QString &Key)
{
    TOpItem *it = S.Item(Key);
    if (!it)
        return false;
    for (int n = 0; n < 200 && S.OpListView->currentItem() != it->ListViewItem_; ++n)
        keywalk::key(F, Qt::Key_Down);
    return S.OpListView->currentItem() == it->ListViewItem_;
}

enum class TOlWayOut { Escape, Cancel, Ok, ChangeSaved };

struct TOlWayCase {
    const char *Name;
    TOlWayOut Way;
};

const TOlWayCase olWayCases[] = {
    {"Escape", TOlWayOut::Escape},
    {"a tap on ✗", TOlWayOut::Cancel},
    {"a tap on ✓", TOlWayOut::Ok},
    {"a choice changed by keys, Escape, 確定 at the save question", TOlWayOut::ChangeSaved},
};

struct TOlFolderCase {
    const char *Name;
    int Error;
    bool Theirs;
};

const TOlFolderCase olFolderCases[] = {
    {"a documents folder that takes no writes", EROFS, false},
    {"another user's option files in a shared documents folder", EPERM, true},
};

// The box on screen: its text, answered at Enter; empty when none came.
QString olAnswerTheBox(TMainForm &F)
{
    TVadFrame *box = nullptr;
    if (!testutil::waitFor([&box] { return (box = msgtest::shownBox()) != nullptr; }))
        return {};
    const QString text = box->CaptionLabel->text();
    const QPointer<TVadFrame> alive(box);
    keywalk::key(F, Qt::Key_Return);
    EXPECT_TRUE(testutil::waitFor([&alive] { return !alive || !alive->isVisible(); })) << "Enter left the box open";
    EXPECT_TRUE(testutil::letFrameTimersRun());
    return text;
}

} // namespace

TEST(OptionsLeave, WhereTheyCannotBeSavedTheScreenGoesAfterOneBoxAndTheProgramEnds)
{
    for (const TOlFolderCase &folder : olFolderCases) {
        SCOPED_TRACE(folder.Name);
        for (const TOlWayCase &way : olWayCases) {
            SCOPED_TRACE(way.Name);
            apptest::TProgramFolder dir;
            TOlOptionsRefused refused(folder.Error, folder.Theirs);
            auto f = keywalk::start();
            QStringList closeTold;
            f->CloseMessage = [&closeTold](const QString &Text) { closeTold << Text; };
            // Whatever the start says of the files is answered first.
            while (msgtest::shownBox())
                ASSERT_FALSE(olAnswerTheBox(*f).isEmpty());
            const int errors = ActionErrorCount;
            const int before = DidIriz1->SysOp->ShowBirDateMode;
            const int pick = before == 2 ? 0 : 2;

            ASSERT_NO_FATAL_FAILURE(olOpenOptionsByKeys(*f));
            TSysOpFrame &s = *f->SysOpFrame;
            switch (way.Way) {
            case TOlWayOut::Escape: keywalk::key(*f, Qt::Key_Escape); break;
            case TOlWayOut::Cancel: keywalk::tap(s.CancelButton); break;
            case TOlWayOut::Ok: keywalk::tap(s.OkButton); break;
            case TOlWayOut::ChangeSaved: {
                ASSERT_TRUE(olArrowTo(*f, s, QStringLiteral("ShowBirDateMode")));
                keywalk::key(*f, Qt::Key_Space);
                ASSERT_TRUE(testutil::waitFor([&s] { return s.OpCB->DropList() && s.OpCB->DropList()->isVisible(); }))
                    << "Space opened no list";
                QAbstractItemView *list = s.OpCB->DropList();
                list->setCurrentIndex(list->model()->index(pick, 0, list->rootIndex()));
                keywalk::key(*f, Qt::Key_Return);
                ASSERT_TRUE(testutil::waitFor([list] { return !list->isVisible(); }));
                keywalk::key(*f, Qt::Key_Escape);
                ASSERT_TRUE(s.MessageDlgFrame && s.MessageDlgFrame->IsAttached()) << "no save question";
                keywalk::key(*f, Qt::Key_Tab);
                keywalk::key(*f, Qt::Key_Return);
                ASSERT_TRUE(testutil::waitDetached(s.MessageDlgFrame.get())) << "the question stays";
                break;
            }
            }
            // Left unchanged, nothing is said. After a change one box, naming the
            // file of the changed setting where the user knows it (the engines'
            // file, unchanged, is not), and what to do.
            const bool changed = way.Way == TOlWayOut::ChangeSaved;
            const int told = changed ? 1 : 0;
            if (changed) {
                const QString said = olAnswerTheBox(*f);
                ASSERT_FALSE(said.isEmpty()) << "nothing was said";
                EXPECT_TRUE(said.contains(DocFolder().Shown(QLatin1String(olOptionFiles[0])).Words()))
                    << said.toStdString();
                EXPECT_FALSE(said.contains(QLatin1String(olOptionFiles[1]))) << said.toStdString();
                EXPECT_TRUE(said.contains(Translate(QStringLiteral("OpSaveKeptForRun")))) << said.toStdString();
                EXPECT_FALSE(said.contains(QStringLiteral("/proc/"))) << said.toStdString();
            } else {
                ASSERT_TRUE(testutil::waitFor([&s] { return !s.IsAttached(); }));
                ASSERT_TRUE(testutil::letFrameTimersRun());
            }
            EXPECT_EQ(ActionErrorCount, errors + told);
            EXPECT_FALSE(s.IsAttached()) << "the screen stays";
            EXPECT_EQ(msgtest::shownBox(), nullptr) << "the box came back";
            // The values stay for the run.
            EXPECT_EQ(DidIriz1->SysOp->ShowBirDateMode, way.Way == TOlWayOut::ChangeSaved ? pick : before);

            // Again in and out: nothing more is said.
            ASSERT_NO_FATAL_FAILURE(olOpenOptionsByKeys(*f));
            keywalk::key(*f, Qt::Key_Escape);
            ASSERT_TRUE(testutil::letFrameTimersRun());
            EXPECT_FALSE(f->SysOpFrame->IsAttached()) << "the screen stays at the second visit";
            EXPECT_EQ(msgtest::shownBox(), nullptr);
            EXPECT_EQ(ActionErrorCount, errors + told);

            // The main window's double Escape ends the program, no box again.
            ASSERT_NO_FATAL_FAILURE(keywalk::escapeWarnsOnMain(*f));
            keywalk::key(*f, Qt::Key_Escape);
            EXPECT_TRUE(testutil::waitFor([&f] { return !f->isVisible(); })) << "the program did not end";
            EXPECT_TRUE(closeTold.isEmpty()) << closeTold.join(u'\n').toStdString();
            EXPECT_EQ(ActionErrorCount, errors + told);
            f.reset();
        }
    }
}

// A row changed by keys alone: the arrows to it, Enter or Space opens its
// list as a tap does, the arrows and Enter pick, Escape leaves and the save
// question is answered 確定 by Tab and Enter. The choice is in the file.
TEST(OptionsLeave, ARowOpensAtEnterOrSpaceAndAChangeIsSavedByKeys)
{
    for (const Qt::Key open : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Enter}) {
        SCOPED_TRACE(open);
        apptest::TProgramFolder dir;
        auto f = keywalk::start();
        const int before = DidIriz1->SysOp->ShowBirDateMode;
        const int pick = before == 2 ? 0 : 2;
        ASSERT_NO_FATAL_FAILURE(olOpenOptionsByKeys(*f));
        TSysOpFrame &s = *f->SysOpFrame;
        // Tab to the list, wherever the screen opened with the keys.
        for (int n = 0; n < 20 && !s.OpListView->hasFocus(); ++n)
            keywalk::key(*f, Qt::Key_Tab);
        ASSERT_TRUE(s.OpListView->hasFocus()) << "Tab never reaches the list";
        ASSERT_TRUE(olArrowTo(*f, s, QStringLiteral("ShowBirDateMode")));
        keywalk::key(*f, open, open == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        ASSERT_TRUE(testutil::waitFor([&s] { return s.OpCB->DropList() && s.OpCB->DropList()->isVisible(); }))
            << "the row opened no list";
        QAbstractItemView *list = s.OpCB->DropList();
        // The list opens on the value; the arrows move to the pick.
        while (list->currentIndex().row() < pick)
            keywalk::key(*f, Qt::Key_Down);
        while (list->currentIndex().row() > pick)
            keywalk::key(*f, Qt::Key_Up);
        keywalk::key(*f, Qt::Key_Return);
        ASSERT_TRUE(testutil::waitFor([list] { return !list->isVisible(); }));
        EXPECT_TRUE(s.IsAttached()) << "the screen went with the list";
        keywalk::key(*f, Qt::Key_Escape);
        ASSERT_TRUE(s.MessageDlgFrame && s.MessageDlgFrame->IsAttached()) << "Escape asked nothing";
        keywalk::key(*f, Qt::Key_Tab);
        keywalk::key(*f, Qt::Key_Return);
        ASSERT_TRUE(testutil::waitDetached(s.MessageDlgFrame.get()));
        ASSERT_TRUE(testutil::letFrameTimersRun());
        EXPECT_EQ(DidIriz1->SysOp->ShowBirDateMode, pick);
        TSysOp stored;
        stored.LoadFromFile(TSysOp::SysOpSectPathFile(0));
        EXPECT_EQ(stored.ShowBirDateMode, pick);
        keywalk::escapeWarnsOnMain(*f);
        f.reset();
    }
}

// A nested page by keys: Enter or Right (its row is marked ›) opens it as a
// tap does, and Escape brings the keys back to the first page.
TEST(OptionsLeave, ANestedPageOpensAtEnterOrRight)
{
    for (const Qt::Key OpenKey : {Qt::Key_Return, Qt::Key_Right}) {
        SCOPED_TRACE(OpenKey);
        apptest::TProgramFolder dir;
        auto f = keywalk::start();
        ASSERT_NO_FATAL_FAILURE(olOpenOptionsByKeys(*f));
        TSysOpFrame &s = *f->SysOpFrame;
        // The first row that opens a page of its own.
        QString key;
        for (const auto &it : s.OpList) {
            SysOpPages::TNestedPage page;
            if (it->KeyID != QLatin1String("-") && SysOpPages::NestedPage(it->KeyID, page)) {
                key = it->KeyID;
                break;
            }
        }
        ASSERT_FALSE(key.isEmpty()) << "no row opens a page";
        ASSERT_TRUE(olArrowTo(*f, s, key));
        keywalk::key(*f, OpenKey);
        ASSERT_TRUE(testutil::waitFor([&s] { return s.SysOpFrame && s.SysOpFrame->IsAttached() && s.SysOpFrame->isVisible(); }))
            << "Enter opened no page for " << key.toStdString();
        keywalk::key(*f, Qt::Key_Escape);
        ASSERT_TRUE(testutil::waitDetached(s.SysOpFrame.get()));
        ASSERT_TRUE(testutil::letFrameTimersRun());
        EXPECT_TRUE(s.IsAttached());
        EXPECT_TRUE(s.OpListView->hasFocus()) << "the keys are not back on the first page's list";
        keywalk::key(*f, Qt::Key_Escape);
        ASSERT_TRUE(testutil::waitDetached(&s));
        keywalk::escapeWarnsOnMain(*f);
        f.reset();
    }
}

// 生日提醒 switched on by keys where neither the option files nor the records
// take writes, and the screen left by keys (Escape and 確定 at the save
// question, or Tab to ✓ and Space): one box, naming each file that was not
// written where the user knows it, in the interface's words; the switch stays
// on for the run.
TEST(OptionsLeave, BirthdayReminderWhereNothingIsWrittenIsOneBoxNamingEachFile)
{
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "Tab to ✓, Space" : "Escape, 確定");
        apptest::TProgramFolder dir;
        TOlOptionsRefused refused(EROFS, false);
        auto f = keywalk::start();
        while (msgtest::shownBox())
            ASSERT_FALSE(olAnswerTheBox(*f).isEmpty());
        ASSERT_TRUE(DidIriz1->VadDB && DidIriz1->VadDB->VadBirDB);
        // The records refuse writes as a read-only file does.
        QSqlQuery q(DidIriz1->VadDB->VadBirDB->Database());
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA query_only=1;")));
        ASSERT_EQ(DidIriz1->SysOp->BirRemind, 0);
        const int errors = ActionErrorCount;

        ASSERT_NO_FATAL_FAILURE(olOpenOptionsByKeys(*f));
        TSysOpFrame &s = *f->SysOpFrame;
        for (int n = 0; n < 20 && !s.OpListView->hasFocus(); ++n)
            keywalk::key(*f, Qt::Key_Tab);
        ASSERT_TRUE(s.OpListView->hasFocus()) << "Tab never reaches the list";
        ASSERT_TRUE(olArrowTo(*f, s, QStringLiteral("BirRemind")));
        TOpItem *row = s.Item(QStringLiteral("BirRemind"));
        const QString off = row->ListViewItem_->text(TSysOpFrame::ColDetail);
        keywalk::key(*f, Qt::Key_Space);
        ASSERT_TRUE(testutil::waitFor([&s] { return s.OpCB->DropList() && s.OpCB->DropList()->isVisible(); }))
            << "Space opened no list";
        QAbstractItemView *list = s.OpCB->DropList();
        while (list->currentIndex().row() < 1)
            keywalk::key(*f, Qt::Key_Down);
        keywalk::key(*f, Qt::Key_Return);
        ASSERT_TRUE(testutil::waitFor([list] { return !list->isVisible(); }));
        ASSERT_NE(row->ListViewItem_->text(TSysOpFrame::ColDetail), off) << "the row was not switched on";
        if (ok) {
            for (int n = 0; n < 20 && !s.OkButton->hasFocus(); ++n)
                keywalk::key(*f, Qt::Key_Tab);
            ASSERT_TRUE(s.OkButton->hasFocus()) << "Tab never reaches ✓";
            keywalk::key(*f, Qt::Key_Space);
        } else {
            keywalk::key(*f, Qt::Key_Escape);
            ASSERT_TRUE(s.MessageDlgFrame && s.MessageDlgFrame->IsAttached()) << "no save question";
            keywalk::key(*f, Qt::Key_Tab);
            keywalk::key(*f, Qt::Key_Return);
            ASSERT_TRUE(testutil::waitDetached(s.MessageDlgFrame.get())) << "the question stays";
        }
        const QString said = olAnswerTheBox(*f);
        ASSERT_FALSE(said.isEmpty()) << "nothing was said";
        EXPECT_EQ(msgtest::shownBox(), nullptr) << "a second box";
        EXPECT_EQ(ActionErrorCount, errors + 1) << LastActionError.toStdString();
        // The engines' file holds no change, so it is not named.
        EXPECT_FALSE(said.contains(QStringLiteral("MpOp0.set"))) << said.toStdString();
        for (const char *name : {"SysOp0.set", "VadBir.sqlite"})
            EXPECT_TRUE(said.contains(DocFolder().Shown(QLatin1String(name)).Words())) << name << ": "
                                                                                                          << said.toStdString();
        EXPECT_TRUE(said.contains(Translate(QStringLiteral("OpSaveKeptForRun")))) << said.toStdString();
        // The records' sentence leads, the cause may follow: never the cause alone.
        EXPECT_TRUE(said.contains(Translate(QStringLiteral("BirRemindSaveError")).section(u'%', 0, 0))) << said.toStdString();
        for (const char *english : {"Cannot", "readonly", "UPDATE", "attempt"})
            EXPECT_FALSE(said.contains(QLatin1String(english))) << said.toStdString();
        EXPECT_FALSE(s.IsAttached()) << "the screen stays";
        EXPECT_NE(DidIriz1->SysOp->BirRemind, 0);
        f->CloseMessage = [](const QString &) {};
        f.reset();
    }
}
