// The Simplified interface, walked as a user walks it: the records screen, its
// add menu, the record editor and its place dialog, the start notices and the
// restore refusals show no character that only Traditional text uses. The list
// of those characters is made from Unihan (every character whose
// kSimplifiedVariant names another character and not itself). The screens of a
// first start also use the mainland's words, never Taiwan's for the same thing.
#include "AppTestEnv.h"
#include "foundation/ProgramFolderPaths.h"
#include "ShellTestEnv.h"
#include "../../tools/common/UnihanFile.h"

#include "almanac/dates/LLFrame.h"
#include "almanac/screens/SeldayFindFrame.h"
#include "app/BackupArchive.h"
#include "app/BackupFrame.h"
#include "app/BirDB.h"
#include "app/BirFrame.h"
#include "app/BirFrameShow.h"
#include "app/MainForm.h"
#include "app/SysOpFrame.h"
#include "app/SysOpPages.h"
#include "core/SoftSysOp.h"
#include "foundation/Consts.h"
#include "foundation/Public.h"
#include "ui/DialogHooks.h"
#include "ui/HtmlViewFrame.h"
#include "ui/MenuFrame.h"
#include "ui/MessageBoxFrame.h"
#include "ui/VadApplication.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtGui/QTextDocumentFragment>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeView>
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
                for (int c = 0; c < t->columnCount(); ++c)
                    out << (*it)->text(c);
    }
    out.removeAll(QString());
    return out;
}

// Taiwan's words, in Simplified characters, and the mainland's for the same thing.
const std::pair<const char16_t *, const char16_t *> kTaiwanWords[] = {
    {u"档名", u"文件名"}, {u"资料夹", u"文件夹"}, {u"讯息", u"信息"},   {u"资讯", u"信息"},
    {u"网路", u"网络"},   {u"程式", u"程序"},     {u"磁碟", u"磁盘"},   {u"储存", u"保存"},
    {u"介面", u"界面"},   {u"硬碟", u"硬盘"},     {u"萤幕", u"屏幕"},   {u"记忆体", u"内存"},
    {u"列印", u"打印"},   {u"印表机", u"打印机"}, {u"软体", u"软件"},   {u"伺服器", u"服务器"},
    {u"搜寻", u"搜索"},   {u"预设", u"默认"},     {u"设定", u"设置"},   {u"字型", u"字体"},
    {u"视窗", u"窗口"},   {u"剪贴簿", u"剪贴板"}, {u"登入", u"登录"},   {u"汇入", u"导入"},
    {u"汇出", u"导出"},   {u"载入", u"加载"},     {u"逾时", u"超时"},   {u"档案", u"文件"},
    {u"清单", u"列表"},   {u"选取", u"选择"},     {u"语系", u"语言"},   {u"资料", u"数据"},
    {u"唯读", u"只读"},   {u" 笔", u" 条"},       {u"一笔", u"一条"},   {u"笔数", u"条数"},
};

// The Taiwan words of Text, empty when there are none.
QString taiwanWordsIn(const QString &Text)
{
    QStringList found;
    for (const auto &[tw, cn] : kTaiwanWords)
        if (Text.contains(QString::fromUtf16(tw)))
            found << QString::fromUtf16(tw) + u'>' + QString::fromUtf16(cn);
    return found.join(u' ');
}

void expectSimplified(const char *Screen, const QStringList &Texts)
{
    for (const QString &t : Texts) {
        EXPECT_TRUE(traditionalIn(t).isEmpty()) << Screen << ": " << t.toStdString() << " has "
                                                << traditionalIn(t).toStdString();
        EXPECT_TRUE(taiwanWordsIn(t).isEmpty()) << Screen << ": " << t.toStdString() << " says "
                                                << taiwanWordsIn(t).toStdString();
    }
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
    // The records screen, "+" and its first row: the editor of a new record.
    TBirFrame *openEditor()
    {
        f = std::make_unique<TBirDBFrame>();
        f->BindRoot();
        f->GroupFileName = DocPath + QStringLiteral("VadBirGroup.dat");
        f->ShowFrame(QString(), {});
        QTest::mouseClick(f->BirMenuButton, Qt::LeftButton);
        if (!f->MenuFrame)
            return nullptr;
        QListWidget *rows = f->MenuFrame->MenuListView;
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(rows->item(0)).center());
        return f->BirFrameShow ? f->BirFrameShow->BirFrame : nullptr;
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
    expectShown("records", shownTexts(f.get()), {QStringLiteral("阳历生日（小到大）"), QStringLiteral("前 200 条（建议）")});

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
        EXPECT_TRUE(testutil::waitLaidOut(List));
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

// The badge of the interface-language row is drawn in the interface's script:
// it differs between the two interfaces, while the plain rows' badges do not.
TEST_F(SimplifiedWalkTest, LanguageRowBadgeFollowsTheScript)
{
    const auto badges = [] {
        TSysOpFrame frame;
        frame.ShowFrame(QStringLiteral("x"), {}, 0, SysOpPages::SysOpStr(), 0xFFFFFF00, false);
        QMap<QString, QImage> out;
        for (int i = 0; i < frame.OpListView->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *row = frame.OpListView->topLevelItem(i);
            if (row->text(0).contains(u'语') || row->text(0).contains(u'語'))
                out[QStringLiteral("language")] = row->icon(0).pixmap(22, 29).toImage();
            else if (!row->icon(0).isNull() && !out.contains(QStringLiteral("other")))
                out[QStringLiteral("other")] = row->icon(0).pixmap(22, 29).toImage();
        }
        frame.Close();
        return out;
    };
    const QMap<QString, QImage> cn = badges();
    soft->UpdateLangID(0);
    const QMap<QString, QImage> tw = badges();
    ASSERT_TRUE(cn.contains(QStringLiteral("language")) && tw.contains(QStringLiteral("language")));
    ASSERT_TRUE(cn.contains(QStringLiteral("other")));
    EXPECT_EQ(cn[QStringLiteral("other")], tw[QStringLiteral("other")]);
    EXPECT_NE(cn[QStringLiteral("language")], tw[QStringLiteral("language")]);
}

// The good-day search: its tabs, switches, summary and lists.
TEST_F(SimplifiedWalkTest, GoodDaySearch)
{
    TSeldayFindFrame find;
    find.resize(900, 700);
    find.show();
    find.ShowFrame(QString(), {});
    QStringList texts = shownTexts(&find);
    texts << find.SelMemo->text();
    for (int i = 0; i < find.SeldayTabControl->count(); ++i)
        texts << find.SeldayTabControl->tabText(i);
    expectSimplified("good-day search", texts);
    expectShown("good-day search", texts, {QStringLiteral("未选")});
}

// A person's record is a record, not a file on disk: the delete mode's notice
// and its question.
TEST_F(SimplifiedWalkTest, DeletingAPersonSpeaksOfARecord)
{
    QSqlQuery q(soft->VadDB->VadBirDB->Database());
    ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM Bir")));
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Bir (tName, iGroup, rCreateDate) VALUES ('王小明', 1, 1)")));
    soft->NowDidIriz = 18;
    soft->SysOp->LastBirGroup = 1;
    f = std::make_unique<TBirDBFrame>();
    f->BindRoot();
    f->GroupFileName = DocPath + QStringLiteral("VadBirGroup.dat");
    f->ShowFrame(QString(), {});
    ASSERT_EQ(f->BirListView->count(), 1);
    QTest::mouseClick(f->BirDelFuncSB, Qt::LeftButton);
    QStringList toasts;
    for (QWidget *w : QApplication::allWidgets())
        if (w->isVisible() && !w->accessibleName().isEmpty() && w->objectName().isEmpty())
            toasts << w->accessibleName();
    const QRect r = f->BirListView->visualItemRect(f->BirListView->item(0));
    QTest::mouseClick(f->BirListView->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 120, r.center().y()));
    ASSERT_TRUE(f->MessageDlgFrame && f->MessageDlgFrame->IsAttached());
    const QString question = f->MessageDlgFrame->CaptionLabel->text();
    f->MessageDlgFrame->CancelButton->click();
    const QStringList said = QStringList(toasts) << question;
    for (const QString &t : said) {
        SCOPED_TRACE(t.toStdString());
        EXPECT_FALSE(t.contains(QStringLiteral("文件")));
        expectSimplified("delete", {t});
    }
    EXPECT_TRUE(question.contains(QStringLiteral("记录")));
    EXPECT_TRUE(toasts.join(u' ').contains(QStringLiteral("记录"))) << toasts.join(u' ').toStdString();
}

// The picture type of the editor's photo dialog is named in the interface's words.
TEST_F(SimplifiedWalkTest, PhotoDialogTypeInTheInterfacesWords)
{
    TBirFrame *editor = openEditor();
    ASSERT_TRUE(editor && editor->IsAttached());
    QStringList filters;
    QTest::mouseClick(editor->CameraButton, Qt::LeftButton);
    QAbstractItemView *menu = editor->ImageCB->view();
    ASSERT_TRUE(testutil::waitFor([menu] { return menu->isVisible(); }));
    // Read from inside the dialog's own loop, which the tap below opens, once it is up.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            poll.stop();
            filters = d->nameFilters();
            d->reject();
        }
    });
    poll.start();
    QTest::mouseClick(menu->viewport(), Qt::LeftButton, {}, menu->visualRect(menu->model()->index(0, 0)).center());
    ASSERT_TRUE(testutil::waitFor([&filters] { return !filters.isEmpty(); }));
    EXPECT_TRUE(filters.first().startsWith(QStringLiteral("图片 ("))) << filters.first().toStdString();
    QTest::mouseClick(editor->CancelButton, Qt::LeftButton);
}

// The photo dialog's detail columns follow the interface's language, not the
// system's locale: a folder's type, and a file's date in the Chinese form.
TEST_F(SimplifiedWalkTest, PhotoDialogColumnsInTheInterfacesLanguage)
{
    const QString shown = DocPath + QStringLiteral("Shown/");
    ASSERT_TRUE(QDir().mkpath(shown + QStringLiteral("Trip")));
    const QDateTime when(QDate(2026, 12, 13), QTime(16, 0));
    {
        QFile photo(shown + QStringLiteral("a.png"));
        ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
        photo.write("x");
        ASSERT_TRUE(photo.flush());
        ASSERT_TRUE(photo.setFileTime(when, QFileDevice::FileModificationTime));
    }
    TBirFrame *editor = openEditor();
    ASSERT_TRUE(editor && editor->IsAttached());
    QMap<QString, QStringList> columns; // name -> type, date
    bool done = false;
    QTest::mouseClick(editor->CameraButton, Qt::LeftButton);
    QAbstractItemView *menu = editor->ImageCB->view();
    ASSERT_TRUE(testutil::waitFor([menu] { return menu->isVisible(); }));
    // Read from inside the dialog's own loop, which the tap below opens, once it is up.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!d)
            return;
        poll.stop();
        // The user goes to the folder of the pictures and looks at the details.
        d->setDirectory(shown);
        auto *view = d->findChild<QTreeView *>(QStringLiteral("treeView"));
        if (view) {
            testutil::waitFor([view] { return view->model()->rowCount(view->rootIndex()) >= 2; });
            QAbstractItemModel *m = view->model();
            for (int r = 0; r < m->rowCount(view->rootIndex()); ++r) {
                const QString name = m->index(r, 0, view->rootIndex()).data().toString();
                columns[name] = {m->index(r, 2, view->rootIndex()).data().toString(),
                                 m->index(r, 3, view->rootIndex()).data().toString()};
            }
        }
        d->reject();
        done = true;
    });
    poll.start();
    QTest::mouseClick(menu->viewport(), Qt::LeftButton, {}, menu->visualRect(menu->model()->index(0, 0)).center());
    ASSERT_TRUE(testutil::waitFor([&done] { return done; }));
    ASSERT_TRUE(columns.contains(QStringLiteral("Trip"))) << columns.keys().join(u' ').toStdString();
    ASSERT_TRUE(columns.contains(QStringLiteral("a.png")));
    EXPECT_EQ(columns[QStringLiteral("Trip")].value(0), QStringLiteral("文件夹"));
    const QString date = columns[QStringLiteral("a.png")].value(1);
    EXPECT_EQ(date, QLocale(QLocale::Chinese, QLocale::China).toString(when, QLocale::ShortFormat));
    EXPECT_FALSE(date.contains(QStringLiteral("Dec"))) << date.toStdString();
    for (const QStringList &c : columns)
        expectSimplified("file dialog", c);
    QTest::mouseClick(editor->CancelButton, Qt::LeftButton);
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

// Opens the main menu of the shown window and taps a line where it is shown.
void tapMenuLine(TMainForm &F, int Line)
{
    // Until then the window may still take its size, and a resize closes the menu.
    ASSERT_TRUE(testutil::waitExposed(&F));
    F.MenuFrameShow();
    ASSERT_TRUE(F.MenuFrame && F.MenuFrame->IsAttached());
    QListWidget *lv = F.MenuFrame->MenuListView;
    ASSERT_TRUE(testutil::waitLaidOut(lv));
    lv->scrollToItem(lv->item(Line));
    const QPoint at = lv->visualItemRect(lv->item(Line)).center();
    ASSERT_TRUE(F.rect().contains(lv->viewport()->mapTo(&F, at))) << "the line is in the window";
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, at);
}

// A first start on a system whose language is not Traditional Chinese takes the
// Simplified interface; its language object began in the system's language.
bool simplifiedFirstStart()
{
    return TVadLang::SystemLangID() != 0;
}

// The options screen's caption names the option set in the interface's
// language, after a first start and after a settings file that could not be read.
TEST(AppSimplifiedWalk, OptionSetNameInTheCaption)
{
    if (!simplifiedFirstStart())
        GTEST_SKIP() << "a Traditional system starts in Traditional";
    struct Case {
        const char *what;
        const char *file; // SysOp0.set, none when null
    };
    for (const Case &c : {Case{"first start", nullptr}, Case{"damaged settings", "not an options file"}}) {
        SCOPED_TRACE(c.what);
        apptest::TProgramFolder dir;
        if (c.file) {
            QFile f(TSysOp::SysOpSectPathFile(0));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.file);
        }
        auto form = std::make_unique<TMainForm>();
        form->show();
        form->FirstRunTimerTimer();
        ASSERT_EQ(VadLang->LangID(), 1);
        tapMenuLine(*form, 0);
        ASSERT_TRUE(form->SysOpFrame && form->SysOpFrame->IsAttached());
        EXPECT_EQ(form->SysOpFrame->CaptionLabel->text(), Translate(QStringLiteral("Option")) + QStringLiteral("#1:参数1"));
        form->SysOpFrame->Close();
        EXPECT_TRUE(form->close());
    }
}

// The screens of a first start in the Simplified interface: no Traditional
// character, no Taiwan word, and the About page's system block in Chinese.
TEST(AppSimplifiedWalk, FirstStartScreensSayTheMainlandsWords)
{
    if (!simplifiedFirstStart())
        GTEST_SKIP() << "a Traditional system starts in Traditional";
    apptest::TProgramFolder dir;
    auto form = std::make_unique<TMainForm>();
    form->show();
    form->FirstRunTimerTimer();
    ASSERT_EQ(VadLang->LangID(), 1);
    expectSimplified("module list", shownTexts(form.get()));
    form->MenuFrameShow();
    expectSimplified("main menu", shownTexts(form->MenuFrame));
    form->MenuFrame->Close();

    tapMenuLine(*form, 0);
    ASSERT_TRUE(form->SysOpFrame && form->SysOpFrame->IsAttached());
    const QStringList options = shownTexts(form->SysOpFrame);
    expectSimplified("options", options);
    expectShown("options", options, {QStringLiteral("界面语言"), QStringLiteral("字体设置"), QStringLiteral("生日加载条数")});
    form->SysOpFrame->Close();

    // The backup and restore screens.
    for (int line : {4, 5}) {
        SCOPED_TRACE(line);
        tapMenuLine(*form, line);
        ASSERT_TRUE(form->BackupFrame && form->BackupFrame->IsAttached());
        expectSimplified("backup", shownTexts(form->BackupFrame));
        QTest::keyClick(form->BackupFrame, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&form] { return !form->BackupFrame->IsAttached(); }, 30000));
    }

    tapMenuLine(*form, 2);
    ASSERT_TRUE(QTest::qWaitFor([&form] { return form->HtmlViewFrame && form->HtmlViewFrame->IsAttached(); }, 30000));
    QFile page(TempPath + QStringLiteral("about.htm"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString about = QTextDocumentFragment::fromHtml(QString::fromUtf8(page.readAll())).toPlainText();
    expectSimplified("about", {about});
    EXPECT_TRUE(about.contains(QStringLiteral("系统信息"))) << about.toStdString();
    for (const char *label : {"Platform", "Physical", "Logical", "Raw", "Canvas Scale", "Screen Scale", "Font Scale",
                              "Aspect Ratio", "Pixels Per Inch", "Have Google"})
        EXPECT_FALSE(about.contains(QLatin1String(label) + QStringLiteral("："))) << label;
    // Saving the page as PDF: the file dialog's type is named in the interface's words.
    QString filter;
    DialogHooks.SaveFileName = [&filter](QWidget *, const QString &, const QString &, const QString &Filter) {
        filter = Filter;
        return QString();
    };
    QTest::mouseClick(form->HtmlViewFrame->PDFButton, Qt::LeftButton);
    DialogHooks.SaveFileName = nullptr;
    EXPECT_TRUE(filter.startsWith(QStringLiteral("PDF 文件 ("))) << filter.toStdString();
    form->HtmlViewFrame->Close();
    EXPECT_FALSE(form->HtmlViewFrame->isVisible());
    // The window closes once the page's browser has closed.
    form->close();
    EXPECT_TRUE(QTest::qWaitFor([&form] { return !form->isVisible(); }, 30000));
}

// A documents folder that takes no writes: one notice at the start, naming the
// folder in the interface's words, with nothing of the system's English.
TEST(AppSimplifiedWalk, UnwritableDocumentsFolderIsOneNotice)
{
    if (!simplifiedFirstStart())
        GTEST_SKIP() << "a Traditional system starts in Traditional";
    apptest::TProgramFolder dir;
    const QString oldDoc = DocPath;
    {
        QFile blocker(dir.path() + QStringLiteral("/blocked"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    DocPath = dir.path() + QStringLiteral("/blocked/Documents/");
    const int errors = ActionErrorCount;
    {
        auto form = std::make_unique<TMainForm>();
        form->CloseMessage = [](const QString &) {};
        form->show();
        form->FirstRunTimerTimer();
        ASSERT_EQ(ActionErrorCount, errors + 1);
        const QString notice = LastActionError;
        EXPECT_EQ(notice.count(QDir::toNativeSeparators(DocPath)), 1) << notice.toStdString();
        EXPECT_FALSE(notice.contains(QStringLiteral("\n\n"))) << notice.toStdString();
        for (const char *english : {"Cannot", "Read-only", "output", "file system"})
            EXPECT_FALSE(notice.contains(QLatin1String(english))) << notice.toStdString();
        expectSimplified("start notice", {notice});
        EXPECT_TRUE(form->close());
    }
    DocPath = oldDoc;
}

} // namespace
