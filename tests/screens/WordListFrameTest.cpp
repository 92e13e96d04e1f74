// The character search list and the character page, driven as a user does.
#include "WordToolsEnv.h"
#include "foundation/ProgramFolderPaths.h"
#include "common/ChildDeadline.h"
#include "common/InputQueryAnswer.h"
#include "common/MarkSearch.h"
#include "common/TestUtil.h"
#include "common/Wait.h"

#include "engines/fate/FateFate.h"
#include "screens/WordFrame.h"
#include "screens/WordListFrame.h"
#include "screens/WordQuery.h"
#include "ui/MenuFrame.h"
#include "ui/HtmlZoom.h"
#include "ui/MessageBoxFrame.h"
#include "foundation/VadFormat.h"

#include <QtCore/QFile>
#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QTreeWidget>

#include <sys/stat.h>
#include <unistd.h>

using namespace wordtest;

namespace {

// The search list shown over the base fixture's word base. Searches run as the text changes, so a
// test calls type and then looks at the rows without pressing any button.
class WordListScreen : public WordToolsEnv {
protected:
    void SetUp() override
    {
        WordToolsEnv::SetUp();
        list = std::make_unique<TWordListFrame>();
        list->ShowFrame(QString(), [this](TVadFrame *) { ++closed; });
        QApplication::processEvents();
    }
    void TearDown() override
    {
        list.reset();
        WordToolsEnv::TearDown();
    }
    void type(const QString &Text)
    {
        // The box is emptied by a key press rather than by clear, so the old text goes as a user's
        // edit would take it.
        QLineEdit *e = list->SearchEdit;
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        // Simulated key presses suit ASCII alone. One other character sends the whole text through
        // commitText, so 陳a goes in as one piece.
        bool ascii = true;
        for (QChar c : Text)
            ascii = ascii && c.unicode() < 128;
        if (ascii)
            QTest::keyClicks(e, Text);
        else
            commitText(e, Text);
    }
    // The texts of the list: headers as they read, characters as themselves.
    QStringList shown() const
    {
        QStringList s;
        // Headers and characters share one list; HeaderRole tells them apart, and the character is
        // read from its own role instead of the row's text.
        for (int i = 0; i < list->WordListView->count(); ++i) {
            QListWidgetItem *it = list->WordListView->item(i);
            s << (it->data(TWordListFrame::HeaderRole).toBool() ? it->text()
                                                                : it->data(TWordListFrame::CharRole).toString());
        }
        return s;
    }
    void tap(QListWidget *L, int Row)
    {
        QListWidgetItem *it = L->item(Row);
        // A row of -1, as rowOf gives for an absent character, ends here with a failure. The
        // ASSERT leaves just this helper, so the caller goes on without the click.
        ASSERT_TRUE(it);
        L->scrollToItem(it);
        QTest::mouseClick(L->viewport(), Qt::LeftButton, {}, L->visualItemRect(it).center());
        QApplication::processEvents();
    }
    int rowOf(const QString &Ch) const
    {
        // Header rows are passed over in effect, since the comparison is with the character role
        // and not with the visible text.
        for (int i = 0; i < list->WordListView->count(); ++i)
            if (list->WordListView->item(i)->data(TWordListFrame::CharRole).toString() == Ch)
                return i;
        return -1;
    }
    QStringList historyLines() const
    {
        // The outcome of the load is not looked at; a test that cares about a missing or refused
        // file checks the file itself.
        QStringList l;
        LoadWordHistory(DocFolder(), TWordListFrame::HistoryName, l);
        return l;
    }

    std::unique_ptr<TWordListFrame> list;
    int closed = 0;
};

// Four characters read chen, each with its own stroke count, so the list has four headers and four
// characters. Later tests use that count of 8 as the sign of a working search.
TEST_F(WordListScreen, PinyinGroupsByKangxiStrokes)
{
    EXPECT_TRUE(list->GuideLabel->isVisible());
    type(QStringLiteral("chen"));
    EXPECT_EQ(shown(), QStringList({u"康熙 7 劃"_qs, u"辰"_qs, u"康熙 10 劃"_qs, u"陈"_qs, u"康熙 11 劃"_qs,
                                    u"晨"_qs, u"康熙 16 劃"_qs, u"陳"_qs}));
    EXPECT_FALSE(list->StrokeBar->isVisible());
    EXPECT_FALSE(list->GuideLabel->isVisible());
    // Each header stands directly above its group and 陳 is alone in its own, so the row before it
    // is the 16-stroke header that the heights are compared with.
    const int r = rowOf(u"陳"_qs);
    EXPECT_EQ(list->WordListView->item(r)->data(TWordListFrame::CCRole).toString(), u"簡體: 陈"_qs);
    EXPECT_EQ(list->WordListView->item(r)->data(TWordListFrame::RadicalRole).toString(), u"部首: 阜阝"_qs);
    EXPECT_EQ(list->WordListView->item(r)->data(TWordListFrame::PinyinRole).toString(), u"chén"_qs);
    // Results stand two lines high under their one-line headers.
    EXPECT_GT(list->WordListView->visualItemRect(list->WordListView->item(r)).height(),
              list->WordListView->visualItemRect(list->WordListView->item(r - 1)).height());
    // Grabbing the list forces its rows to be painted, so the drawing code runs as well.
    EXPECT_FALSE(list->WordListView->grab().isNull());
}

// The total counts each different character once: 大 has 3 strokes and 陳 16, so 陳大 and 陳陳大 both
// give 19.
TEST_F(WordListScreen, CharacterSearchSumsStrokes)
{
    struct Case {
        const char16_t *text;
        QStringList chars;
        int sum;
    } cases[] = {
        {u"陳大", {u"大"_qs, u"陳"_qs}, 19},        // stroke order, not typing order
        {u"陳陳大", {u"大"_qs, u"陳"_qs}, 19},      // listed once, counted once
        {u"陳a", {u"陳"_qs}, 16},                  // the letter is looked up as a character too
        {u"𠀀", {QString::fromUtf16(u"𠀀")}, 12}, // beyond the basic plane, by its packed number
    };
    for (const Case &c : cases) {
        type(QString::fromUtf16(c.text));
        // Headers are dropped by their 康熙 prefix, which leaves the characters in the order listed.
        QStringList chars;
        for (const QString &s : shown())
            if (!s.startsWith(u"康熙"_qs))
                chars << s;
        EXPECT_EQ(chars, c.chars) << QString::fromUtf16(c.text).toStdString();
        EXPECT_TRUE(list->StrokeBar->isVisible());
        EXPECT_EQ(list->StrokeLabel->text(), QStringLiteral("總筆劃：%1").arg(c.sum));
    }
}

// One phonetic sign finds every reading that contains it, here the four chen characters; a full
// syllable with its tone narrows the list to 大. The stroke total is not shown for this kind of
// search.
TEST_F(WordListScreen, ZhuyinSearch)
{
    type(u"ㄔ"_qs);
    EXPECT_EQ(list->WordListView->count(), 8); // four characters under four headers
    type(u"ㄉㄚˋ"_qs);
    EXPECT_EQ(shown(), QStringList({u"康熙 3 劃"_qs, u"大"_qs}));
    EXPECT_FALSE(list->StrokeBar->isVisible());
}

TEST_F(WordListScreen, QuotesAndWildcardsAreTakenLiterally)
{
    // Taken as wildcards "%" and "_" would list every row.
    struct Case {
        const char *text;
        int count;
    } cases[] = {{"%", 1}, {"_", 1}, {"%_", 1}, {"\"", 0}, {"'", 0}, {"chen\" OR 1=1 --", 0},
                 {"x' OR '1'='1", 0}, {"\\", 0}};
    for (const Case &c : cases) {
        type(QString::fromLatin1(c.text));
        // A hit takes two rows, the character and its header; otherwise the list is empty and the
        // guidance comes back.
        EXPECT_EQ(list->WordListView->count(), c.count ? 2 : 0) << c.text;
        EXPECT_EQ(list->GuideLabel->isVisible(), c.count == 0) << c.text;
        // The number of records stays the same after each text, so none of them took effect as a
        // statement of its own.
        EXPECT_EQ(soft->VadDB->WordRecordCount(), int(std::size(Rows)));
    }
}

// A search enters the history when one of its results is opened, not while it is typed. The test
// follows an entry from storing through the offered list to the clearing of the file.
TEST_F(WordListScreen, HistoryKeepsASearchOnce)
{
    type(QStringLiteral("chen"));
    tap(list->WordListView, rowOf(u"陳"_qs));
    ASSERT_TRUE(list->WordFrame && list->WordFrame->IsAttached());
    // The character page takes the place of the search panel, which returns once the page is
    // closed.
    EXPECT_FALSE(list->DialogPanel->isVisible());
    list->WordFrame->CancelButton->click();
    QApplication::processEvents();
    EXPECT_TRUE(list->DialogPanel->isVisible());
    type(QStringLiteral("CHEN")); // the same search without regard to case
    tap(list->WordListView, rowOf(u"晨"_qs));
    list->WordFrame->CancelButton->click();
    // One line, in the spelling of the first search: a repeat that differs in case alone neither
    // adds an entry nor rewrites the old one.
    EXPECT_EQ(historyLines(), QStringList({u"chen"_qs}));

    // Stored as UTF-8 with CR LF lines.
    type(u"陳"_qs);
    tap(list->WordListView, rowOf(u"陳"_qs));
    list->WordFrame->CancelButton->click();
    QFile f(TWordListFrame::HistoryFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("chen\r\n") + u"陳"_qs.toUtf8() + "\r\n");
    f.close();

    // Focus on the box offers the entries and the clearing item.
    list->WordListView->setFocus();
    // Focus goes to the list first because setFocus on a box that already has it sends no focus
    // event, and the history is offered on that event.
    list->SearchEdit->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(list->HistoryListView->isVisible());
    // Two stored searches and the clearing item, which comes last.
    ASSERT_EQ(list->HistoryListView->count(), 3);
    EXPECT_EQ(list->HistoryListView->item(2)->text(), u"清除歷史記錄"_qs);
    tap(list->HistoryListView, 0);
    EXPECT_EQ(list->SearchEdit->text(), u"chen"_qs);
    EXPECT_FALSE(list->HistoryListView->isVisible());
    // Taking an entry searches at once; the text does not have to be changed first.
    EXPECT_EQ(list->WordListView->count(), 8);

    list->WordListView->setFocus();
    list->SearchEdit->setFocus();
    QApplication::processEvents();
    tap(list->HistoryListView, 2);
    // Clearing is asked about before it is done; the file goes after the confirming click.
    ASSERT_TRUE(list->MessageDlgFrame && list->MessageDlgFrame->IsAttached());
    EXPECT_EQ(list->MessageDlgFrame->CaptionLabel->text(), u"是否清除歷史記錄？"_qs);
    list->MessageDlgFrame->OkButton->click();
    EXPECT_FALSE(QFile::exists(TWordListFrame::HistoryFile()));
    EXPECT_FALSE(list->HistoryListView->isVisible());
    // Without a file the history stays hidden.
    list->WordListView->setFocus();
    list->SearchEdit->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(list->HistoryListView->isVisible());
}

// A first search that starts with U+FEFF keeps it across a save and a load:
// the file is not taken for one with a byte-order mark, so the search is
// known the second time and offered as typed.
TEST_F(WordListScreen, HistoryKeepsALeadingByteOrderMarkCharacter)
{
    // The same three bytes in UTF-8 could be this character or a file's byte-order mark, so a load
    // has to tell the two apart.
    const QString text = QChar(0xFEFF) + u"陳"_qs;
    // The second round has to recognise what the first one stored. If the character were lost on
    // loading, the typed text would differ and be added again.
    for (int round = 0; round < 2; ++round) {
        type(text);
        tap(list->WordListView, rowOf(u"陳"_qs));
        ASSERT_TRUE(list->WordFrame && list->WordFrame->IsAttached());
        list->WordFrame->CancelButton->click();
        QApplication::processEvents();
    }
    EXPECT_EQ(historyLines(), QStringList({text}));
    list->WordListView->setFocus();
    list->SearchEdit->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(list->HistoryListView->isVisible());
    // The single entry and the clearing item.
    ASSERT_EQ(list->HistoryListView->count(), 2);
    EXPECT_EQ(list->HistoryListView->item(0)->text(), text);
}

// Follows one edit all the way: the row on the page, the stored record, then the list, which
// regroups the character under its new count.
TEST_F(WordListScreen, EditThroughTheCharacterPageAndReselect)
{
    type(QStringLiteral("chen"));
    tap(list->WordListView, rowOf(u"陳"_qs));
    TWordFrame *page = list->WordFrame;
    ASSERT_TRUE(page && page->IsAttached());
    EXPECT_EQ(page->CaptionLabel->text(), u"文字修改「陳」"_qs);
    // 康熙筆劃: 16 to 13.
    QTreeWidget *ops = page->OpListView;
    // The row is looked up by its caption, so the test does not depend on the order of the rows.
    QTreeWidgetItem *row = nullptr;
    for (int i = 0; i < ops->topLevelItemCount(); ++i)
        if (ops->topLevelItem(i)->text(0) == u"康熙筆劃"_qs)
            row = ops->topLevelItem(i);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(1), u"16 劃"_qs);
    QTest::mouseClick(ops->viewport(), Qt::LeftButton, {}, ops->visualItemRect(row).center());
    ASSERT_TRUE(page->OpCB->isVisible());
    // The choices start at one stroke, so 16 strokes stand at index 15 and the 13 chosen below at
    // index 12.
    EXPECT_EQ(page->OpCB->currentIndex(), 15);
    QAbstractItemView *view = page->OpCB->view();
    view->scrollTo(view->model()->index(12, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(12, 0)).center());
    QApplication::processEvents();
    EXPECT_EQ(row->text(1), u"13 劃"_qs);
    page->OkButton->click();
    QApplication::processEvents();
    EXPECT_TRUE(list->DialogPanel->isVisible());
    // 0x9673 is the code point of 陳, which is also its key here. The record is read from the
    // database, so the edit was stored and not just displayed.
    EXPECT_EQ(wordRow(0x9673).value(QStringLiteral("iStrokeKX")).toInt(), 13);
    // The list is searched again with the edited character selected, now among the 13s.
    EXPECT_EQ(shown().indexOf(u"康熙 13 劃"_qs) + 1, rowOf(u"陳"_qs));
    ASSERT_TRUE(list->WordListView->currentItem());
    EXPECT_EQ(list->WordListView->currentItem()->data(TWordListFrame::CharRole).toString(), u"陳"_qs);
}

TEST_F(WordListScreen, MenuRestoresTheDefaultWordBase)
{
    QSqlQuery q(soft->VadDB->VadWordDB->Database());
    // Gives each record a reading the default word base does not have, so it is easy to see
    // afterwards whether the records were really put back.
    ASSERT_TRUE(q.exec(QStringLiteral("UPDATE Word SET tPinyin='zzz'")));
    // Ends the statement before the word base is restored, so that it does not stay active on the
    // database.
    q.finish();
    type(QStringLiteral("zzz"));
    EXPECT_GT(list->WordListView->count(), 0);
    list->MenuButton->click();
    ASSERT_TRUE(list->MenuFrame && list->MenuFrame->IsAttached());
    ASSERT_EQ(list->MenuFrame->MenuListView->count(), 1);
    EXPECT_EQ(list->MenuFrame->MenuListView->item(0)->text(), u"恢復預設（默認）文字資料"_qs);
    tap(list->MenuFrame->MenuListView, 0);
    ASSERT_TRUE(list->MessageDlgFrame && list->MessageDlgFrame->IsAttached());
    EXPECT_EQ(list->MessageDlgFrame->CaptionLabel->text(), u"是否恢復預設（默認）文字資料？"_qs);
    list->MessageDlgFrame->OkButton->click();
    QApplication::processEvents();
    EXPECT_TRUE(list->SearchEdit->text().isEmpty());
    EXPECT_EQ(list->WordListView->count(), 0);
    EXPECT_TRUE(list->GuideLabel->isVisible());
    ASSERT_TRUE(list->MessageBoxFrame && list->MessageBoxFrame->IsAttached());
    EXPECT_EQ(list->MessageBoxFrame->CaptionLabel->text(), u"已恢復預設（默認）文字資料！"_qs);
    // The box holds the keys until it is answered.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The box does not have to be gone as soon as the key is handled, so the test waits for it
    // before typing again.
    ASSERT_TRUE(testutil::waitDetached(list->MessageBoxFrame));
    type(QStringLiteral("zzz"));
    // The invented reading finds nothing and chen finds its four characters again, which shows
    // both halves of the restoring.
    EXPECT_EQ(list->WordListView->count(), 0);
    type(QStringLiteral("chen"));
    EXPECT_EQ(list->WordListView->count(), 8);
}

// A history that is not the user's own (another user's link to a private file
// of the user's, or to a pipe; a pipe; another user's file; the user's file
// that others may write) is neither read nor copied. The search works, the
// screen says once why the history is left out, and the private bytes turn
// up nowhere in the documents folder, tmp/ or on the screen. The user's next
// search replaces a link or a pipe with the user's own history; a regular
// file left unread stays as it was. A read that opens the pipe would wait for
// ever: the cases run in a child, under the suite's wait.
TEST_F(WordListScreen, AHistoryNotTheUsersOwnIsNeitherReadNorCopied)
{
    // Names the environment variable that marks the child. The parent takes the first branch: it
    // runs the child, reports any failure text and returns. The child skips it and does the cases.
    static const char kChild[] = "VELMORA_WORD_HISTORY_CHILD";
    if (!testutil::inDeadlineChild(kChild)) {
        const std::string failed = testutil::childFails(kChild);
        EXPECT_TRUE(failed.empty()) << failed;
        return;
    }
    // Two different marks, so that a leaked text shows which of the two files it came from.
    const QByteArray mark = "private-words-5e1f";
    const QByteArray theirs = "their-words-a93c";
    const QString mine = dir.filePath(QStringLiteral("mine")) + u'/';
    ASSERT_TRUE(QDir().mkpath(mine));
    // The private file lies in a folder closed to others and is itself mode 0600, so its bytes can
    // be reached just by a program running as the user.
    ASSERT_EQ(::chmod(QFile::encodeName(mine).constData(), 0700), 0);
    const QString secret = mine + QStringLiteral("searches.txt");
    const QByteArray secretBytes = "chen\r\n" + mark + "\r\n";
    ASSERT_TRUE(testutil::writeFile(secret, secretBytes));
    // The mode is set explicitly because the umask decides what a newly written file gets. The end
    // of each case checks that it is still 0600.
    ASSERT_EQ(::chmod(QFile::encodeName(secret).constData(), 0600), 0);
    const QString minePipe = mine + QStringLiteral("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(minePipe).constData(), 0600), 0);
    for (const QString &shared : {DocPath, TempPath})
        ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
    const QString history = TWordListFrame::HistoryFile();
    const QByteArray h = QFile::encodeName(history);
    // Giving a file to another user needs root. Without it the links and pipes stay the user's own
    // and must be refused all the same, with the same words.
    const bool root = ::geteuid() == 0;

    const struct {
        const char *Name;
        const char *Kind;
        const char *Said; // the interface's words
        // Links and pipes are to be replaced by the next stored search; regular files must stay
        // exactly as they were.
        bool Replaced;    // by the user's own history at the next search
    } cases[] = {
        {"another user's link to the user's private file", "link", "NameIsLink", true},
        {"another user's file", "theirs", "NameNotOwn", false},
        {"the user's own file that others may write", "loose", "NameNotOwn", false},
        {"another user's link to a pipe", "linkpipe", "NameIsLink", true},
        {"another user's pipe", "pipe", "NameNotRegular", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString kind = QLatin1String(c.Kind);
        if (kind == u"theirs" && !root)
            continue; // needs root to give a file away
        ::unlink(h.constData());
        // The link is made under the history's own name, so a program that followed it would read
        // the private file or wait on the pipe.
        if (kind == u"link" || kind == u"linkpipe")
            ASSERT_EQ(::symlink(QFile::encodeName(kind == u"link" ? secret : minePipe).constData(), h.constData()), 0);
        if (kind == u"pipe")
            ASSERT_EQ(::mkfifo(h.constData(), 0666), 0);
        if (kind == u"theirs" || kind == u"loose") {
            ASSERT_TRUE(testutil::writeFile(history, "chen\r\n" + theirs + "\r\n"));
            // The two files differ in what is wrong with them: 0666 is the user's own but writable
            // by others, while 0644 can be read and is refused for its owner.
            ASSERT_EQ(::chmod(h.constData(), kind == u"loose" ? 0666 : 0644), 0);
        }
        // Another user planted it.
        if (root && kind != u"loose")
            ASSERT_EQ(::lchown(h.constData(), 65534, 65534), 0);
        // lstat describes the link itself and not its target. In the same way lchown above changes
        // the link's owner, so the private file remains the user's.
        struct stat planted {};
        ASSERT_EQ(::lstat(h.constData(), &planted), 0);

        // Each case gets a new screen, because a screen gives its notice once and the former one
        // has already done so.
        list = std::make_unique<TWordListFrame>();
        list->ShowFrame(QString(), [](TVadFrame *) {});
        QApplication::processEvents();
        // Leaves the box before entering it again, since the history is read and offered when the
        // focus arrives.
        const auto focusSearch = [&] {
            list->WordListView->setFocus();
            list->SearchEdit->setFocus();
            QApplication::processEvents();
        };
        focusSearch();
        ASSERT_TRUE(list->MessageBoxFrame && list->MessageBoxFrame->IsAttached());
        const QString said = list->MessageBoxFrame->CaptionLabel->text();
        // The expected text is built from the translated message and the path as the program shows
        // it, so it holds for the interface language in use.
        EXPECT_EQ(said, VadFormat(Translate(QLatin1String(c.Said)), {ShownPath(history).Words()}));
        EXPECT_FALSE(list->HistoryListView->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(testutil::waitDetached(list->MessageBoxFrame));
        // Lets delayed work that the closing box has set off run first, so a second notice would
        // already be visible to the checks below.
        ASSERT_TRUE(testutil::letFrameTimersRun());
        // Said once: back in the box (the focus returns there) nothing more.
        focusSearch();
        EXPECT_FALSE(list->MessageBoxFrame->IsAttached());
        EXPECT_FALSE(list->HistoryListView->isVisible());

        // The search works, and a tap keeps it.
        type(QStringLiteral("chen"));
        ASSERT_EQ(list->WordListView->count(), 8);
        tap(list->WordListView, rowOf(u"陳"_qs));
        ASSERT_TRUE(list->WordFrame && list->WordFrame->IsAttached());
        list->WordFrame->CancelButton->click();
        QApplication::processEvents();
        // Opening the character also stores the search. Even where the file may not be replaced,
        // that brings no second notice.
        EXPECT_FALSE(list->MessageBoxFrame->IsAttached());

        struct stat now {};
        // lstat again: a link still in place would show up as a link here, even if it led to a
        // regular file.
        ASSERT_EQ(::lstat(h.constData(), &now), 0);
        if (c.Replaced) {
            EXPECT_TRUE(S_ISREG(now.st_mode));
            EXPECT_EQ(now.st_uid, ::geteuid());
            // The mask 022 covers the write bits of group and others; either of them would make
            // the new file unacceptable at the next reading.
            EXPECT_EQ(now.st_mode & 022, 0u);
            // The one line is the search just made. Nothing of what the link led to was carried
            // over into the new file.
            EXPECT_EQ(testutil::readFile(history), QByteArray("chen\r\n"));
            // Now the user's own, it is offered.
            focusSearch();
            ASSERT_TRUE(list->HistoryListView->isVisible());
            // The stored search and the clearing item.
            EXPECT_EQ(list->HistoryListView->count(), 2);
            EXPECT_EQ(list->HistoryListView->item(0)->text(), u"chen"_qs);
        } else {
            // The same inode means that the file was not swapped for a new one, even one with
            // equal contents.
            EXPECT_EQ(now.st_ino, planted.st_ino);
            EXPECT_EQ(now.st_uid, planted.st_uid);
            EXPECT_EQ(testutil::readFile(history), "chen\r\n" + theirs + "\r\n");
            focusSearch();
            EXPECT_FALSE(list->HistoryListView->isVisible());
        }
        EXPECT_FALSE(list->MessageBoxFrame->IsAttached());

        // Nothing of the private file or the other user's anywhere it could be seen.
        QStringList screen{said, list->SearchEdit->text()};
        for (QListWidget *l : {list->HistoryListView, list->WordListView})
            for (int i = 0; i < l->count(); ++i)
                screen << l->item(i)->text();
        for (const QString &t : screen) {
            EXPECT_FALSE(t.contains(QString::fromLatin1(mark))) << t.toStdString();
            EXPECT_FALSE(t.contains(QString::fromLatin1(theirs))) << t.toStdString();
        }
        // An empty answer means no file holds the mark. The other mark is not looked for here, as
        // it rightly remains in a history that was left in place.
        EXPECT_EQ(testutil::filesHolding({DocPath, TempPath}, mark), "");
        // The private file keeps its bytes and its mode, so nothing was written or changed through
        // the link.
        EXPECT_EQ(testutil::readFile(secret), secretBytes);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(secret).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        // The screen goes before the next case plants its file, so it cannot touch that one.
        list.reset();
    }
}

TEST_F(WordListScreen, FailingStatementShowsTheGuidance)
{
    type(QStringLiteral("chen"));
    // The working search comes first, so the empty list below is due to the failing statement and
    // not to missing records.
    ASSERT_EQ(list->WordListView->count(), 8);
    QSqlQuery q(soft->VadDB->VadWordDB->Database());
    ASSERT_TRUE(q.exec(QStringLiteral("ALTER TABLE Word RENAME TO Gone")));
    // One text per kind of search, by reading and by character, since each has to cope with the
    // failure.
    for (const QString &t : {u"chen"_qs, u"陳"_qs}) {
        type(t);
        EXPECT_EQ(list->WordListView->count(), 0);
        EXPECT_TRUE(list->GuideLabel->isVisible());
        // A database error stays silent here: the list empties and the guidance returns, with no
        // message box.
        EXPECT_FALSE(list->MessageBoxFrame && list->MessageBoxFrame->IsAttached());
    }
}

// Leaving the screen drops the name data the natal engine holds, so that the engine loads it
// afresh and sees characters that may have been edited.
TEST_F(WordListScreen, BackKeyClosesWithCancelAndTheNatalEngineReloads)
{
    // Fills in what the engine would hold after a chart, so that the clearing can be seen.
    soft->VadFate->_NameLast = u"陳大文"_qs;
    soft->VadFate->_NameWordsSet = true;
    frameHost->SendKey(Qt::Key_Escape);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(list->ModalResult, mrCancel);
    EXPECT_TRUE(soft->VadFate->_NameLast.isEmpty());
    EXPECT_FALSE(soft->VadFate->_NameWordsSet);
}

// The character page by itself, without the search list. Each test makes its own page and passes a
// code point as the key.
class WordPage : public WordToolsEnv {
protected:
    QTreeWidgetItem *rowNamed(TWordFrame &F, const QString &Caption)
    {
        // Gives null when no row has the caption; choose checks for that, while some tests use the
        // result directly.
        for (int i = 0; i < F.OpListView->topLevelItemCount(); ++i)
            if (F.OpListView->topLevelItem(i)->text(0) == Caption)
                return F.OpListView->topLevelItem(i);
        return nullptr;
    }
    void choose(TWordFrame &F, const QString &Caption, int Index)
    {
        // Index is the position in the row's list of choices, not the stored value: for the
        // strokes position 11 stands for 12. Tapping the row is what opens the choices.
        QTreeWidgetItem *row = rowNamed(F, Caption);
        ASSERT_TRUE(row);
        QTest::mouseClick(F.OpListView->viewport(), Qt::LeftButton, {}, F.OpListView->visualItemRect(row).center());
        ASSERT_TRUE(F.OpCB->isVisible());
        QAbstractItemView *view = F.OpCB->view();
        const QModelIndex i = view->model()->index(Index, 0);
        view->scrollTo(i);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(i).center());
        QApplication::processEvents();
    }
};

// Checks how stored values map to choices and back. Naming use is stored as the position less one:
// -1 is 不用 at 0, and 男女通用 at 3 is stored as 2.
TEST_F(WordPage, RowsAndTheirMapping)
{
    TWordFrame f;
    int closes = 0;
    f.ShowFrame(QString(), 0x5927, [&](TVadFrame *) { ++closes; }); // 大: naming use -1
    EXPECT_EQ(rowNamed(f, u"取名用字"_qs)->text(1), u"不用"_qs);
    EXPECT_EQ(rowNamed(f, u"康熙筆劃"_qs)->text(1), u"3 劃"_qs);
    EXPECT_EQ(rowNamed(f, u"部首"_qs)->text(1), u"大"_qs);
    EXPECT_EQ(rowNamed(f, u"注音"_qs)->text(1), u"ㄉㄚˋ"_qs);
    EXPECT_EQ(f.OpList.size(), 15);
    choose(f, u"取名用字"_qs, 3);
    EXPECT_EQ(rowNamed(f, u"取名用字"_qs)->text(1), u"男女通用"_qs);
    choose(f, u"康熙筆劃"_qs, 11); // the label for 12
    EXPECT_EQ(rowNamed(f, u"康熙筆劃"_qs)->text(1), u"12 劃"_qs);
    QTreeWidgetItem *zhuyin = rowNamed(f, u"注音"_qs);
    QString caption;
    // The prompt is answered while the tap that opened it is still being handled, so the tap and
    // the look at the caption are passed in as functions. What comes back tells whether the prompt
    // appeared and which text it held.
    const testutil::TPromptSeen seen = testutil::answerInputQuery(
        u"  ㄉㄚ˙ "_qs, Qt::Key_Return,
        [&] {
            QTest::mouseClick(f.OpListView->viewport(), Qt::LeftButton, {},
                              f.OpListView->visualItemRect(zhuyin).center());
        },
        [&](TInputQueryFrame &q) { caption = q.CaptionLabel->text(); });
    EXPECT_TRUE(seen.Asked);
    EXPECT_EQ(caption, u"注音"_qs);
    EXPECT_EQ(seen.Shown, u"ㄉㄚˋ"_qs);
    // The two blanks before and the one after the typed text are trimmed off.
    EXPECT_EQ(zhuyin->text(1), u"ㄉㄚ˙"_qs);
    f.OkButton->click();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(f.ModalResult, mrOk);
    // After 確定 the edited values stand in VadWord1, for the caller to take from there.
    EXPECT_EQ(f.VadWord1.iNameUse, 2);
    EXPECT_EQ(f.VadWord1.iStrokeKX, 12);
    EXPECT_EQ(f.VadWord1.tPhonetic, u"ㄉㄚ˙"_qs);
    EXPECT_EQ(f.VadWord1.iStroke, 3); // untouched rows keep their values

    // Cancel keeps nothing, and the next showing reloads the stored record.
    f.ShowFrame(QString(), 0x5927, [&](TVadFrame *) { ++closes; });
    // The count is 3 again although 12 was confirmed before: the page itself does not write to the
    // database. It is the search list that stores the record, as the edit test above shows.
    EXPECT_EQ(rowNamed(f, u"康熙筆劃"_qs)->text(1), u"3 劃"_qs);
    frameHost->SendKey(Qt::Key_Escape);
    EXPECT_EQ(f.ModalResult, mrCancel);
    EXPECT_EQ(closes, 2);
}

// A text row is asked in the program's own dialog under the row's name:
// Enter keeps what was typed (trimmed) for 確定, Escape leaves the row as it was.
TEST_F(WordPage, TextRowIsAskedInTheProgramsOwnDialog)
{
    // Both cases type ma3 over the stored da4, so what the row keeps depends on the key alone.
    struct Case {
        Qt::Key key;
        const char *kept;
    } cases[] = {{Qt::Key_Return, "ma3"}, {Qt::Key_Escape, "da4"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key == Qt::Key_Escape ? "Escape" : "Enter");
        TWordFrame f;
        f.ShowFrame(QString(), 0x5927, [](TVadFrame *) {}); // 大
        QTreeWidgetItem *pinyin = rowNamed(f, u"漢語拼音"_qs);
        ASSERT_TRUE(pinyin);
        // The reading may lie below the visible part, where a click would miss it.
        f.OpListView->scrollToItem(pinyin);
        QString caption;
        const testutil::TPromptSeen seen = testutil::answerInputQuery(
            QStringLiteral(" ma3 "), c.key,
            [&] {
                QTest::mouseClick(f.OpListView->viewport(), Qt::LeftButton, {},
                                  f.OpListView->visualItemRect(pinyin).center());
            },
            [&](TInputQueryFrame &q) { caption = q.CaptionLabel->text(); });
        EXPECT_TRUE(seen.Asked);
        EXPECT_EQ(seen.Shown, u"da4"_qs);
        EXPECT_EQ(caption, u"漢語拼音"_qs);
        EXPECT_EQ(pinyin->text(1), QString::fromUtf8(c.kept));
        // A prompt left with Escape does not count as a change.
        EXPECT_EQ(f.IsModify, c.key != Qt::Key_Escape);
        // The key that ends the prompt must not reach the page behind it, which Escape would
        // close.
        EXPECT_TRUE(f.IsAttached());
        f.OkButton->click();
        EXPECT_EQ(f.VadWord1.tPinyin, QString::fromUtf8(c.kept));
    }
}

TEST_F(WordPage, NamingUseBeyondTheChoicesShowsNothingUntilChosen)
{
    TWordFrame f;
    f.ShowFrame(QString(), 0x4E00, [](TVadFrame *) {}); // 一: naming use 3
    // A stored 3 would belong to position 4, past the last choice at 3, so the row shows no text
    // instead of a wrong one.
    EXPECT_TRUE(rowNamed(f, u"取名用字"_qs)->text(1).isEmpty());
    choose(f, u"取名用字"_qs, 1);
    EXPECT_EQ(rowNamed(f, u"取名用字"_qs)->text(1), u"女用字"_qs);
    f.OkButton->click();
    // Position 1, 女用字, is stored as 0.
    EXPECT_EQ(f.VadWord1.iNameUse, 0);
}

TEST_F(WordPage, KangxiTabOnlyWithTheDocuments)
{
    TWordFrame f;
    f.ShowFrame(QString(), 0x9673, [](TVadFrame *) {});
    // The tab bar and the second tab depend on the documents database: with it both are shown, and
    // once it is closed the page falls back to its first tab.
    EXPECT_TRUE(f.TabControl1->tabBar()->isVisible());
    EXPECT_TRUE(f.TabControl1->isTabVisible(1));
    // Checks the conversion by itself: a quoted book title becomes a coloured span and a paragraph
    // break is set before the next sense.
    const QString html = TWordFrame::KXDocHtml(f.VadWord1.tKXDoc);
    EXPECT_TRUE(html.contains(u"<span class=\"BrownB\">《說文》</span>列也。又<p>姓。"_qs)) << html.toStdString();
    EXPECT_TRUE(html.contains(u"BackYellow.png"_qs));
    EXPECT_TRUE(f.KXHtml->toPlainText().contains(u"列也"_qs));
    f.CancelButton->click();

    // Closed between two showings of the same page, so the second showing has to notice the change
    // by itself.
    SQLDBClose(soft->VadDB->VadWordDocDB);
    f.ShowFrame(QString(), 0x9673, [](TVadFrame *) {});
    EXPECT_FALSE(f.TabControl1->tabBar()->isVisible());
    EXPECT_FALSE(f.TabControl1->isTabVisible(1));
    // The first tab must be the current one, as the second can no longer be reached.
    EXPECT_EQ(f.TabControl1->currentIndex(), 0);
    f.CancelButton->click();
}

TEST_F(WordPage, KangxiPageZoomsAndALongPressResetsIt)
{
    TWordFrame f;
    f.ShowFrame(QString(), 0x9673, [](TVadFrame *) {});
    // The text is brought to the front so that the wheel and mouse events reach a visible view.
    f.TabControl1->setCurrentIndex(1);
    QCoreApplication::processEvents();
    QWidget *view = f.KXHtml->viewport();
    const QPointF at(view->rect().center());
    // An angle of 240 is two wheel notches of 120. Each notch enlarges by a tenth, so the zoom
    // becomes 1.1 times 1.1, which is 1.21.
    QWheelEvent up(at, view->mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::ControlModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &up);
    THtmlZoom *zoom = THtmlZoom::Of(f.KXHtml);
    ASSERT_NE(zoom, nullptr);
    EXPECT_NEAR(zoom->Zoom(), 1.21, 1e-9);
    QTest::mousePress(view, Qt::LeftButton, {}, at.toPoint());
    // The button is held a little longer than the limit for a long press, so the reset has
    // happened before the release.
    ASSERT_TRUE(testutil::letTimersRun(THtmlZoom::LongPressMs + 100)); // the hold timer has run
    QTest::mouseRelease(view, Qt::LeftButton, {}, at.toPoint());
    EXPECT_DOUBLE_EQ(zoom->Zoom(), 1.0);
    f.CancelButton->click();
}

// A character without a record still opens under its own name, taken from the key, and its empty
// stroke count must not lead to a choice.
TEST_F(WordPage, MissingCharacterStillOpensAndStrokeZeroIsNotChosen)
{
    TWordFrame f;
    f.ShowFrame(QString(), 0x4E8C, [](TVadFrame *) {}); // 二 is not in the base
    EXPECT_EQ(f.CaptionLabel->text(), u"文字修改「二」"_qs);
    QTreeWidgetItem *row = nullptr;
    for (int i = 0; i < f.OpListView->topLevelItemCount(); ++i)
        if (f.OpListView->topLevelItem(i)->text(0) == u"康熙筆劃"_qs)
            row = f.OpListView->topLevelItem(i);
    ASSERT_TRUE(row);
    // No strokes would belong to position -1, so the row stays blank.
    EXPECT_TRUE(row->text(1).isEmpty());
    QTest::mouseClick(f.OpListView->viewport(), Qt::LeftButton, {}, f.OpListView->visualItemRect(row).center());
    // Tapping the blank row does not open the choices, unlike a row that holds a stroke count.
    EXPECT_FALSE(f.OpCB->isVisible());
    f.CancelButton->click();
}

} // namespace
