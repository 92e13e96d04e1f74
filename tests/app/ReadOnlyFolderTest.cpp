// A documents folder that takes no writes, walked as a user walks it: the
// records screen's add menu still opens the editor, the refused save keeps what
// was typed, each settings file that cannot be written is reported once, and
// Escape twice on the module list still ends the program. Root ignores file
// modes, so each file is a link into a folder that does not exist (it reads as
// missing and cannot be written), and the records database is switched to
// query-only, which refuses writes as a read-only file does.
#include "ShellTestEnv.h"

#include "app/BirDB.h"
#include "app/BirFrame.h"
#include "app/BirFrameShow.h"
#include "app/MainForm.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "core/VadDB.h"
#include "foundation/Lang.h"
#include "ui/MenuFrame.h"
#include "ui/VadApplication.h"

#include <QtCore/QDir>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

namespace {

void blockWrites(const QString &Name)
{
    QFile::remove(DocPath + Name);
    ASSERT_TRUE(QFile::link(DocPath + QStringLiteral("missing/") + Name, DocPath + Name));
}

void pressEscape(QWidget *Fallback)
{
    QWidget *w = QApplication::focusWidget();
    QTest::keyClick(w ? w : Fallback, Qt::Key_Escape);
}

QWidget *actionErrorBox(QWidget *Form)
{
    for (QWidget *w : Form->findChildren<QWidget *>(QStringLiteral("ActionErrorBox")))
        if (w->isVisible())
            return w;
    return nullptr;
}

void clickRow(QListWidget *List, int Row)
{
    QCoreApplication::processEvents(); // the list is laid out
    QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, List->visualItemRect(List->item(Row)).center());
}

TEST(AppReadOnlyFolder, AddEditorSaveRefusalAndEscapes)
{
    apptest::TProgramFolder dir;
    auto f = std::make_unique<TMainForm>();
    f->show();
    f->FirstRunTimerTimer();
    QStringList closeTold;
    f->CloseMessage = [&closeTold](const QString &Text) { closeTold << Text; };
    for (const char *name : {"SysOp0.set", "MpOp0.set"})
        blockWrites(QLatin1String(name));
    const int errors = ActionErrorCount;

    clickRow(f->SoftListView, 1);
    TBirDBFrame *b = f->BirDBFrame;
    ASSERT_TRUE(b && b->IsAttached());
    blockWrites(QStringLiteral("VadBirGroup.dat"));
    QSqlQuery q(DidIriz1->VadDB->VadBirDB->Database());
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA query_only=1;")));
    const int before = DidIriz1->VadDB->BirRecordCount();

    // "+" and its first row: the editor opens, nothing is said yet.
    QTest::mouseClick(b->BirMenuButton, Qt::LeftButton);
    ASSERT_NE(b->MenuFrame, nullptr);
    ASSERT_TRUE(b->MenuFrame->MenuListView->isVisible());
    clickRow(b->MenuFrame->MenuListView, 0);
    ASSERT_NE(b->BirFrameShow, nullptr);
    TBirFrame *editor = b->BirFrameShow->BirFrame;
    ASSERT_TRUE(editor && editor->IsAttached()) << LastActionError.toStdString();
    EXPECT_EQ(ActionErrorCount, errors) << LastActionError.toStdString();

    // The save is refused with the program's sentence and the cause in the
    // interface's words, never SQLite's English or the statement; the editor
    // keeps the name.
    editor->NameEdit->setFocus();
    QTest::keyClicks(editor->NameEdit, QStringLiteral("Reader"));
    QTest::mouseClick(editor->OkButton, Qt::LeftButton);
    ASSERT_EQ(ActionErrorCount, errors + 1);
    EXPECT_EQ(LastActionError, Translate(QStringLiteral("DBSaveError")) + u'\n' + Translate(QStringLiteral("DiskReadOnly")));
    EXPECT_FALSE(LastActionError.contains(QStringLiteral("readonly"))) << LastActionError.toStdString();
    EXPECT_FALSE(LastActionError.contains(QStringLiteral("INSERT"))) << LastActionError.toStdString();
    EXPECT_TRUE(editor->IsAttached());
    EXPECT_EQ(editor->NameEdit->text(), QStringLiteral("Reader"));
    EXPECT_EQ(DidIriz1->VadDB->BirRecordCount(), before);
    QWidget *box = actionErrorBox(f.get());
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_Escape);

    // Leaving the editor and the records screen: the groups could not be
    // written, said once.
    QTest::mouseClick(editor->CancelButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([editor] { return !editor->IsAttached(); }, 30000));
    pressEscape(b);
    ASSERT_TRUE(QTest::qWaitFor([b] { return !b->IsAttached(); }, 30000));
    ASSERT_EQ(ActionErrorCount, errors + 2);
    EXPECT_TRUE(LastActionError.startsWith(Translate(QStringLiteral("OpSaveError")).section(u'%', 0, 0)))
        << LastActionError.toStdString();
    EXPECT_TRUE(LastActionError.contains(QStringLiteral("VadBirGroup.dat")));
    EXPECT_FALSE(LastActionError.contains(QStringLiteral("Cannot"))) << LastActionError.toStdString();
    box = actionErrorBox(f.get());
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&f] { return !actionErrorBox(f.get()); }, 30000));

    // Into the records screen and out again: the same cause is not said again.
    clickRow(f->SoftListView, 1);
    ASSERT_TRUE(b->IsAttached());
    pressEscape(b);
    ASSERT_TRUE(QTest::qWaitFor([b] { return !b->IsAttached(); }, 30000));
    EXPECT_EQ(ActionErrorCount, errors + 2) << LastActionError.toStdString();

    // Escape twice on the module list ends the program; the options that
    // could not be written are said once, at the close.
    pressEscape(f.get());
    EXPECT_TRUE(f->isVisible());
    pressEscape(f.get());
    EXPECT_TRUE(QTest::qWaitFor([&f] { return !f->isVisible(); }, 30000));
    EXPECT_EQ(ActionErrorCount, errors + 2) << LastActionError.toStdString();
    ASSERT_EQ(closeTold.size(), 1);
    // Both option files are named, in the program's words only.
    for (const char *name : {"SysOp0.set", "MpOp0.set"})
        EXPECT_TRUE(closeTold.first().contains(QLatin1String(name))) << closeTold.first().toStdString();
    EXPECT_FALSE(closeTold.first().contains(QStringLiteral("Cannot"))) << closeTold.first().toStdString();
}

} // namespace
