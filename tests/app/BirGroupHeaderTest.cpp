// The header above the records list names the group it lists: renamed at ✎,
// the header says the new name at once; a rename left at 取消 keeps it.
#include "KeyWalk.h"
#include "ShellTestEnv.h"

#include "common/InputQueryAnswer.h"

#include "app/BirDB.h"
#include "app/MainForm.h"
#include "core/VadDB.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

namespace {

struct BirGroupHeader : keywalk::Folder {};

} // namespace

TEST_F(BirGroupHeader, ARenameShowsInTheHeaderAtOnce)
{
    const struct {
        const char *Name;
        Qt::Key Key;
        bool Renamed;
    } cases[] = {{"renamed with Enter", Qt::Key_Return, true}, {"left with Escape", Qt::Key_Escape, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        auto f = keywalk::start();
        keywalk::openRecords(*f);
        if (HasFatalFailure())
            return;
        TBirDBFrame *b = f->BirDBFrame;
        QTreeWidgetItem *shown = b->BirGroupTreeView->currentItem();
        ASSERT_NE(shown, nullptr);
        const QString before = shown->text(0);
        const QString header = b->BirLabel->text();
        ASSERT_TRUE(header.startsWith(before + QStringLiteral(" ("))) << header.toStdString();
        const QString name = QStringLiteral("Alumni 2024");
        const testutil::TPromptSeen seen = testutil::answerInputQuery(
            name, c.Key, [b] { keywalk::tap(b->findChild<QPushButton *>(QStringLiteral("BirGroupSB2"))); });
        ASSERT_TRUE(seen.Asked);
        EXPECT_EQ(seen.Shown, before);
        const QString now = c.Renamed ? name : before;
        EXPECT_EQ(shown->text(0), now);
        // The count after the name as it was.
        EXPECT_EQ(b->BirLabel->text(), now + header.mid(before.size())) << b->BirLabel->text().toStdString();
        f.reset();
    }
}
