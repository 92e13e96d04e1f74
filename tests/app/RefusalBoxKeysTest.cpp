// The boxes a documents folder that takes no writes brings up, met as a user
// meets them: the start's notice as the window first shows, 資料儲存失敗 over
// the person editor, and 設定無法儲存 for the group file as the records screen
// closes under it. Each opens with its button holding the keys and marked; Tab
// keeps it there, Enter answers it, and the screen beneath has the keys again.
#include "KeyWalk.h"
#include "foundation/ProgramFolderPaths.h"
#include "MessageBoxProbe.h"
#include "common/InputQueryAnswer.h"
#include "RefusedWrites.h"
#include "ShellTestEnv.h"

#include "app/BirDB.h"
#include "app/BirFrame.h"
#include "app/BirFrameShow.h"
#include "app/MainForm.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "core/VadDB.h"
#include "foundation/Lang.h"
#include "foundation/VadFormat.h"
#include "ui/MenuFrame.h"

#include <QtCore/QDir>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <memory>

namespace {

// The box on screen says Says (its text up to the first number put in), holds
// the keys on its button and shows it, keeps them at Tab, and goes at Enter.
void rbAnswerBox(QWidget &Window, const QString &Says)
{
    TVadFrame *box = nullptr;
    ASSERT_TRUE(testutil::waitFor([&box] { return (box = msgtest::shownBox()) != nullptr; })) << "no box came";
    EXPECT_TRUE(box->CaptionLabel->text().startsWith(Says.section(u'%', 0, 0))) << box->CaptionLabel->text().toStdString();
    ASSERT_NE(box->OkButton, nullptr);
    // The window may come to the front a moment after the box is laid.
    EXPECT_TRUE(testutil::waitFor([box] { return box->OkButton->hasFocus(); })) << "the box's button has not the keys";
    msgtest::expectMarked(box->OkButton);
    keywalk::key(Window, Qt::Key_Tab);
    msgtest::expectMarked(box->OkButton);
    const QPointer<TVadFrame> alive(box);
    keywalk::key(Window, Qt::Key_Return);
    ASSERT_TRUE(testutil::waitFor([&alive] { return !alive || !alive->isVisible(); })) << "Enter left the box open";
    ASSERT_TRUE(testutil::letFrameTimersRun());
}

} // namespace

TEST(RefusalBoxKeys, EachOpensOnItsMarkedButtonAndHandsTheKeysBack)
{
    for (const keywalk::TLookCase &look : keywalk::LookCases) {
        SCOPED_TRACE(look.Name);
        apptest::TProgramFolder dir;
        {
            TSysOp op;
            op.StyleFile = QString::fromLatin1(look.Style);
            op.FontScale = look.Scale;
            op.SaveToFile(TSysOp::SysOpSectPathFile(0));
        }
        apptest::TRefusedWrites refused;
        auto f = std::make_unique<TMainForm>();
        // What the start finds of a folder that takes no writes.
        DidIriz1->StartNotes << TDidIriz::TStartNote{QStringLiteral("DocPathError"), {QDir::toNativeSeparators(DocPath)}};
        f->show();
        ASSERT_TRUE(testutil::waitExposed(f.get()));
        f->FirstRunTimerTimer();

        // The start's notice, as the window first shows.
        rbAnswerBox(*f, Translate(QStringLiteral("DocPathError")));
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(f->IsFirstBack);

        // The records screen, the add menu's first row: the editor; a name
        // typed and 確定 tapped on records that take no writes.
        keywalk::openRecords(*f);
        if (HasFatalFailure())
            return;
        TBirDBFrame *b = f->BirDBFrame;
        refused.add(QStringLiteral("VadBirGroup.dat"));
        QSqlQuery q(DidIriz1->VadDB->VadBirDB->Database());
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA query_only=1;")));
        QTest::mouseClick(b->BirMenuButton, Qt::LeftButton);
        ASSERT_TRUE(b->MenuFrame && b->MenuFrame->MenuListView->isVisible());
        keywalk::clickRow(b->MenuFrame->MenuListView, 0);
        ASSERT_TRUE(b->BirFrameShow && b->BirFrameShow->BirFrame);
        TBirFrame *editor = b->BirFrameShow->BirFrame;
        ASSERT_TRUE(testutil::waitFor([editor] { return editor->NameEdit->isVisible(); }));
        QTest::mouseClick(editor->NameEdit, Qt::LeftButton);
        QTest::keyClicks(editor->NameEdit, QStringLiteral("Reader"));
        QTest::mouseClick(editor->OkButton, Qt::LeftButton);
        rbAnswerBox(*f, Translate(QStringLiteral("DBSaveError")));
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(editor->IsAttached());
        EXPECT_EQ(editor->NameEdit->text(), QStringLiteral("Reader"));
        QWidget *w = QApplication::focusWidget();
        EXPECT_TRUE(w && editor->isAncestorOf(w)) << "the editor has not the keys back";

        // The editor left, a group added, then the records screen by Escape:
        // the group file is said as the screen closes.
        QTest::mouseClick(editor->CancelButton, Qt::LeftButton);
        ASSERT_TRUE(testutil::waitFor([editor] { return !editor->IsAttached(); }));
        ASSERT_TRUE(testutil::letFrameTimersRun());
        auto *addGroup = b->findChild<QPushButton *>(QStringLiteral("BirGroupSB0"));
        ASSERT_NE(addGroup, nullptr);
        EXPECT_TRUE(testutil::answerInputQuery(QStringLiteral("Colleagues"), Qt::Key_Return,
                                               [addGroup] { keywalk::tap(addGroup); })
                        .Asked);
        ASSERT_TRUE(testutil::letFrameTimersRun());
        keywalk::key(*f, Qt::Key_Escape);
        ASSERT_TRUE(testutil::waitFor([b] { return !b->IsAttached(); }));
        rbAnswerBox(*f, Translate(QStringLiteral("GroupSaveError")));
        if (HasFatalFailure())
            return;

        // The main window's keys: Escape warns 再按一次退出.
        keywalk::escapeWarnsOnMain(*f);
        q.exec(QStringLiteral("PRAGMA query_only=0;"));
    }
    keywalk::resetTextSize();
}
