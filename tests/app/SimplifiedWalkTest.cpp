// The Simplified interface, walked as a user walks it: the records screen, its
// add menu, the record editor and its place dialog, the start notices and the
// restore refusals show no character that only Traditional text uses. The list
// of those characters is made from Unihan (every character whose
// kSimplifiedVariant names another character and not itself).
#include "AppTestEnv.h"
#include "ShellTestEnv.h"
#include "../../tools/common/UnihanFile.h"

#include "almanac/dates/LLFrame.h"
#include "app/BackupArchive.h"
#include "app/BirDB.h"
#include "app/BirFrame.h"
#include "app/BirFrameShow.h"
#include "app/MainForm.h"
#include "core/SoftSysOp.h"
#include "foundation/Consts.h"
#include "foundation/Public.h"
#include "ui/MenuFrame.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QSet>
#include <QtSql/QSqlDatabase>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <sstream>

namespace {

const QSet<char32_t> &traditionalOnly()
{
    static const QSet<char32_t> set = [] {
        QSet<char32_t> s;
        const std::string text = unihan::readUnihan(VELMORA_UNICODE_DIR, "Unihan_Variants.txt", "test_app");
        unihan::forEachLine(text, [&s](unsigned cp, const std::string &field, const std::string &values) {
            if (field != "kSimplifiedVariant")
                return;
            std::istringstream vs(values);
            std::string v;
            bool self = false;
            while (vs >> v)
                self = self || unihan::parseCode(v) == cp;
            if (!self)
                s.insert(char32_t(cp));
        });
        return s;
    }();
    return set;
}

// The Traditional-only characters of Text, empty when there are none.
QString traditionalIn(const QString &Text)
{
    QString found;
    for (char32_t c : Text.toUcs4())
        if (traditionalOnly().contains(c))
            found += QString::fromUcs4(&c, 1);
    return found;
}

// Every text a user can read on the shown widgets below Root: captions,
// buttons, fields and their hints, every row of lists, trees and combo boxes.
QStringList shownTexts(QWidget *Root)
{
    QStringList out;
    QList<QWidget *> all = Root->findChildren<QWidget *>();
    all.prepend(Root);
    for (QWidget *w : all) {
        if (!w->isVisible())
            continue;
        if (auto *l = qobject_cast<QLabel *>(w))
            out << l->text();
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            out << b->text();
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            out << e->text() << e->placeholderText();
        else if (auto *c = qobject_cast<QComboBox *>(w))
            for (int i = 0; i < c->count(); ++i)
                out << c->itemText(i);
        else if (auto *lw = qobject_cast<QListWidget *>(w))
            for (int i = 0; i < lw->count(); ++i)
                out << lw->item(i)->text();
        else if (auto *t = qobject_cast<QTreeWidget *>(w))
            for (QTreeWidgetItemIterator it(t); *it; ++it)
                out << (*it)->text(0);
    }
    out.removeAll(QString());
    return out;
}

void expectSimplified(const char *Screen, const QStringList &Texts)
{
    for (const QString &t : Texts)
        EXPECT_TRUE(traditionalIn(t).isEmpty()) << Screen << ": " << t.toStdString() << " has "
                                                << traditionalIn(t).toStdString();
}

// The walk reads what it should: each of Texts is among the shown ones.
void expectShown(const char *Screen, const QStringList &Shown, const QStringList &Texts)
{
    for (const QString &t : Texts)
        EXPECT_TRUE(Shown.contains(t)) << Screen << ": " << t.toStdString() << " not shown";
}

class SimplifiedWalkTest : public apptest::AppEnv {
protected:
    void SetUp() override
    {
        AppEnv::SetUp();
        soft->UpdateLangID(1);
        host->show();
    }
    void TearDown() override
    {
        f.reset();
        AppEnv::TearDown();
    }
    std::unique_ptr<TBirDBFrame> f;
};

TEST_F(SimplifiedWalkTest, ListConvertsTheTellingCharacters)
{
    // The list itself: 國 and 髮 are Traditional only; 国, 后 and 乾 are not.
    EXPECT_EQ(traditionalIn(QStringLiteral("國国髮后乾")), QStringLiteral("國髮"));
    EXPECT_GT(traditionalOnly().size(), 2000);
}

TEST_F(SimplifiedWalkTest, RecordsAddMenuEditorAndPlaceDialog)
{
    f = std::make_unique<TBirDBFrame>();
    f->BindRoot();
    f->GroupFileName = DocPath + QStringLiteral("VadBirGroup.dat");
    f->ShowFrame(QString(), {});
    // The people listed are records, shown as they were stored.
    f->BirListView->clear();
    expectSimplified("records", shownTexts(f.get()));
    expectShown("records", shownTexts(f.get()), {QStringLiteral("阳历生日 (小到大)"), QStringLiteral("前 200 笔（建议）")});

    QTest::mouseClick(f->BirMenuButton, Qt::LeftButton);
    ASSERT_NE(f->MenuFrame, nullptr);
    expectSimplified("add menu", shownTexts(f->MenuFrame));
    expectShown("add menu", shownTexts(f->MenuFrame), {QStringLiteral("输入日期")});
    QListWidget *rows = f->MenuFrame->MenuListView;
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(rows->item(0)).center());
    TBirFrame *editor = f->BirFrameShow->BirFrame;
    ASSERT_TRUE(editor && editor->IsAttached());
    expectSimplified("editor", shownTexts(editor));
    expectShown("editor", shownTexts(editor),
                {QStringLiteral("输入姓名"), QStringLiteral("单姓"), QStringLiteral("复姓2"), QStringLiteral("无订喜用")});

    QTest::mouseClick(editor->TimeZoneButton, Qt::LeftButton);
    ASSERT_NE(editor->LLFrame, nullptr);
    TLLFrame *place = editor->LLFrame;
    ASSERT_TRUE(place->IsAttached());
    // The place panel shows once its switch is on.
    if (!place->LLRectangle->isVisible() && place->UseTimeZoneChk->isVisible())
        QTest::mouseClick(place->UseTimeZoneChk, Qt::LeftButton, {}, QPoint(8, place->UseTimeZoneChk->height() / 2));
    ASSERT_TRUE(place->LLRectangle->isVisible());
    expectSimplified("place", shownTexts(editor->LLFrame));
    expectShown("place", shownTexts(editor->LLFrame),
                {QStringLiteral("请输入地址"), QStringLiteral("E东经"), QStringLiteral("N北纬")});
}

// The same road from the main window of a first start, whose options choose the
// Simplified interface: the module list, the records screen, the add menu the
// first time it opens and the editor.
TEST(AppSimplifiedWalk, FromTheModuleListToTheEditor)
{
    apptest::TProgramFolder dir;
    {
        TSysOp op;
        op.LangID = 1;
        op.SaveToFile(TSysOp::SysOpSectPathFile(0));
    }
    auto form = std::make_unique<TMainForm>();
    form->show();
    form->FirstRunTimerTimer();
    ASSERT_EQ(VadLang->LangID(), 1);
    const auto click = [](QListWidget *List, int Row) {
        QCoreApplication::processEvents(); // the list is laid out
        QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, List->visualItemRect(List->item(Row)).center());
    };
    expectSimplified("module list", shownTexts(form.get()));
    click(form->SoftListView, 1);
    TBirDBFrame *b = form->BirDBFrame;
    ASSERT_TRUE(b && b->IsAttached());
    b->BirListView->clear();
    expectSimplified("records", shownTexts(b));
    QTest::mouseClick(b->BirMenuButton, Qt::LeftButton);
    ASSERT_NE(b->MenuFrame, nullptr);
    expectSimplified("add menu", shownTexts(b->MenuFrame));
    click(b->MenuFrame->MenuListView, 0);
    TBirFrame *editor = b->BirFrameShow ? b->BirFrameShow->BirFrame : nullptr;
    ASSERT_TRUE(editor && editor->IsAttached());
    expectSimplified("editor", shownTexts(editor));
    QTest::mouseClick(editor->CancelButton, Qt::LeftButton);
    b->Close();
    EXPECT_TRUE(form->close());
}

// Qt's own dialogs speak the interface's language: Qt's translations are loaded
// with it, and follow a switch back to Traditional.
TEST_F(SimplifiedWalkTest, QtDialogTextsFollowTheLanguage)
{
    const auto lookIn = [] { return QCoreApplication::translate("QFileDialog", "Look in:"); };
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    const QString cn = lookIn();
    EXPECT_NE(cn, QStringLiteral("Look in:"));
    EXPECT_NE(cancel(), QStringLiteral("Cancel"));
    expectSimplified("file dialog", {cn, cancel()});
    soft->UpdateLangID(0);
    EXPECT_NE(lookIn(), QStringLiteral("Look in:"));
    EXPECT_NE(lookIn(), cn);
    soft->UpdateLangID(1);
    EXPECT_EQ(lookIn(), cn);
}

// The start notices and the restore refusals, in the words the user reads.
TEST_F(SimplifiedWalkTest, StartNoticesAndRestoreRefusals)
{
    soft->StartNotes << TDidIriz::TStartNote{QStringLiteral("OpFileBad"), {QStringLiteral("/a/SysOp0.set"),
                                                                           QStringLiteral("/a/SysOp0.set.bad")}}
                     << TDidIriz::TStartNote{QStringLiteral("DocPathError"), {QStringLiteral("/a")}};
    const QString notes = soft->StartNotesText();
    EXPECT_TRUE(notes.contains(QStringLiteral("/a/SysOp0.set.bad")));
    EXPECT_FALSE(notes.contains(QStringLiteral("settings"))) << notes.toStdString();
    expectSimplified("start notices", {notes});

    // An archive with no entry the restore takes, and a database without records.
    struct Case {
        const char *what;
        QString file;
        QString key;
    };
    const QString unrelated = DocPath + QStringLiteral("../other.zip");
    {
        const QString note = DocPath + QStringLiteral("../note.txt");
        QFile n(note);
        ASSERT_TRUE(n.open(QIODevice::WriteOnly));
        n.write("not a backup");
        n.close();
        QString error;
        ASSERT_TRUE(WriteBackupArchive(unrelated, {note}, error)) << error.toStdString();
    }
    const QString other = DocPath + QStringLiteral("../other.sqlite");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("Other"));
        db.setDatabaseName(other);
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec(QStringLiteral("CREATE TABLE Note (a);"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("Other"));
    for (const Case &c : {Case{"archive of other files", unrelated, QStringLiteral("RestoreNothing")},
                          Case{"no records table", other, QStringLiteral("RestoreNotBackup")}}) {
        SCOPED_TRACE(c.what);
        QStringList restored;
        QString error;
        EXPECT_FALSE(RestoreBackupArchive(*soft->VadDB, c.file, soft->SysOp->BackupItem, restored, error));
        EXPECT_TRUE(error.startsWith(Translate(c.key).section(u'%', 0, 0))) << error.toStdString();
        expectSimplified(c.what, {error});
    }
}

} // namespace
