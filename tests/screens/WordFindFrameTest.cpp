// The name character finder, driven as a user does, and its query rules.
#include "WordToolsEnv.h"

#include "foundation/ConstsFolders.h"
#include "foundation/HeldFolder.h"
#include "screens/WordFindFrame.h"
#include "screens/WordQuery.h"
#include "ui/HtmlViewFrame.h"
#include "ui/MessageBoxFrame.h"

#include <QtCore/QFile>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <sys/stat.h>

using namespace wordtest;

namespace {

// The finder shown over the base fixture's word base with known options. The helpers work through
// mouse clicks, so the screen's own handlers run as they would for a user.
class WordFindScreen : public WordToolsEnv {
protected:
    void SetUp() override
    {
        WordToolsEnv::SetUp();
        // The options are set before the finder is made, because it takes its first choices from
        // them. Twelve strokes is where 善 and 喜 are found; all five elements and all radicals are
        // ticked, while the two side lists start empty and so restrict nothing.
        TSysOp &op = *soft->SysOp;
        op.WordFindStroke = 12;
        op.WordFindUseChar = 2; // 簡繁共用
        op.WordFindFive = {true, true, true, true, true};
        op.WordIWordFindFive = {};
        op.WordYWordFindFive = {};
        op.WordFindRadical.fill(true);
        find = std::make_unique<TWordFindFrame>();
        find->ShowFrame(QString(), [this](TVadFrame *) { ++closed; });
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The finder was made after the base fixture was set up, so it goes before that is taken
        // down.
        find.reset();
        WordToolsEnv::TearDown();
    }
    // A tap on an item's check box.
    void toggle(QListWidget *L, int Row)
    {
        QListWidgetItem *it = L->item(Row);
        // A row outside the viewport cannot be clicked, so it is scrolled into view before its
        // rectangle is taken.
        L->scrollToItem(it);
        const QRect r = L->visualItemRect(it);
        // Ten pixels in from the left edge lies on the check box; the middle of the row would hit
        // the text instead.
        QTest::mouseClick(L->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 10, r.center().y()));
        QApplication::processEvents();
    }
    void chooseCombo(QComboBox *C, int Index)
    {
        C->setFocus();
        // The choice is made in the open popup because setCurrentIndex does not emit the activated
        // signal that a user's choice does.
        C->showPopup();
        QAbstractItemView *view = C->view();
        const QModelIndex i = view->model()->index(Index, 0);
        view->scrollTo(i);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(i).center());
        QApplication::processEvents();
    }
    QStringList checkedRadicals() const
    {
        // Collects names in list order, so a comparison with a fixed list checks the order as
        // well.
        QStringList s;
        for (int i = 0; i < find->RadicalListView->count(); ++i)
            if (find->RadicalListView->item(i)->checkState() == Qt::Checked)
                s << find->RadicalListView->item(i)->text();
        return s;
    }
    // The search and the message it ends with (empty when a page was shown).
    QString search()
    {
        find->FindButton->click();
        QApplication::processEvents();
        // The pointer is null before the first message, and a box that exists need not be showing,
        // so both are tested. The text is read before the click that dismisses the box.
        if (find->MessageBoxFrame && find->MessageBoxFrame->IsAttached()) {
            const QString m = find->MessageBoxFrame->CaptionLabel->text();
            find->MessageBoxFrame->OkButton->click();
            QApplication::processEvents();
            return m;
        }
        // Empty means just that no message came up. A failing statement ends here too, so a test
        // has to check for the page separately.
        return {};
    }
    void closeViewer()
    {
        // Does nothing when no page is showing, so it can follow any search.
        if (find->HtmlViewFrame && find->HtmlViewFrame->IsAttached()) {
            find->HtmlViewFrame->CancelButtonClick();
            QApplication::processEvents();
        }
    }

    std::unique_ptr<TWordFindFrame> find;
    int closed = 0;
};

TEST_F(WordFindScreen, RatTemplateFollowsTheChecks)
{
    EXPECT_EQ(find->RadicalCB->currentText(), u"全選"_qs);
    chooseCombo(find->RadicalCB, 3);
    EXPECT_EQ(find->RadicalCB->currentText(), u"鼠　宜"_qs);
    EXPECT_EQ(checkedRadicals(),
              QStringList({u"厶"_qs, u"口"_qs, u"夕"_qs, u"宀"_qs, u"巾"_qs, u"彡"_qs, u"心忄"_qs, u"月"_qs,
                           u"牛牜"_qs, u"玉王"_qs, u"示礻"_qs, u"禾"_qs, u"米"_qs, u"糸"_qs, u"衣衤"_qs, u"豆"_qs,
                           u"辰"_qs, u"金"_qs, u"麥"_qs}));
    // The row among all the radicals in the list, not among the checked ones, where 口 comes
    // second.
    const int mouth = 29; // 口
    toggle(find->RadicalListView, mouth);
    EXPECT_EQ(find->RadicalListView->item(mouth)->checkState(), Qt::Unchecked);
    EXPECT_EQ(find->RadicalCB->currentText(), u"自訂"_qs);
    // Ticking 口 again restores the exact set of the template, and its name returns: the name is
    // worked out from the checks, not remembered from the last choice.
    toggle(find->RadicalListView, mouth);
    EXPECT_EQ(find->RadicalCB->currentText(), u"鼠　宜"_qs);
    EXPECT_EQ(find->RadicalCB->count(), 4); // the other animals' templates are not shipped
}

// Three searches that each end in a message: no radical ticked, no element ticked, and nothing
// found. Each step first repairs the cause of the message before it, so one cause is at work at a
// time.
TEST_F(WordFindScreen, MessagesEndASearch)
{
    chooseCombo(find->RadicalCB, 2); // 全消
    EXPECT_TRUE(checkedRadicals().isEmpty());
    EXPECT_EQ(search(), u"沒有勾選部首！"_qs);
    chooseCombo(find->RadicalCB, 1);
    for (int e = 0; e < 5; ++e)
        toggle(find->FiveListView, e);
    EXPECT_EQ(search(), u"沒有勾選五行！"_qs);
    toggle(find->FiveListView, 0);
    // The entries start at one stroke, so the index is the stroke count less one.
    chooseCombo(find->StrokeCB, 1); // 2 strokes: nothing stored
    EXPECT_EQ(search(), u"找不到指定的文字！"_qs);
    // Checked after the third search, so it covers all three: none of them left a page file
    // behind.
    EXPECT_FALSE(QFile::exists(TempFolder().At(TWordFindFrame::PageName())));
}

// One stroke count, 12, holds a wood character and a fire character. The lists are then narrowed
// step by step and the page is checked for which of the two remains.
TEST_F(WordFindScreen, PageGroupsByElementAndHonoursTheChecks)
{
    EXPECT_EQ(find->FiveLabel->text(), u"字庫五行"_qs);
    EXPECT_EQ(search(), QString());
    ASSERT_TRUE(find->HtmlViewFrame && find->HtmlViewFrame->IsAttached());
    // The finder's own panel gives way to the viewer and is expected back once that is closed.
    EXPECT_FALSE(find->DialogPanel->isVisible());
    QFile f(TempFolder().At(TWordFindFrame::PageName()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray data = f.readAll();
    ASSERT_TRUE(data.startsWith("\xEF\xBB\xBF"));
    // The three bytes of the UTF-8 mark are cut off before decoding, so the text starts with the
    // page itself.
    const QString page = QString::fromUtf8(data.mid(3));
    EXPECT_TRUE(page.contains(u"<h3 class=\"Blue\">◉ 12 劃【木】</h3>善"_qs)) << page.toStdString();
    EXPECT_TRUE(page.contains(u"<h3 class=\"Blue\">◉ 12 劃【火】</h3>喜"_qs));
    EXPECT_TRUE(page.contains(u"<span class=\"RedB\">全選</span>"_qs));
    EXPECT_FALSE(page.contains(u"全選</span>: "_qs)); // 全選 names no radicals
    EXPECT_TRUE(page.contains(u"BackRed.png"_qs));
    closeViewer();
    EXPECT_TRUE(find->DialogPanel->isVisible());

    // Only 木: the fire character matches the statement but is not shown.
    for (int e = 1; e < 5; ++e)
        toggle(find->FiveListView, e);
    // An empty message also means that something was still found; what is checked next is which
    // character it was.
    EXPECT_EQ(search(), QString());
    EXPECT_TRUE(find->PageHtml.contains(u"善"_qs));
    EXPECT_FALSE(find->PageHtml.contains(u"喜"_qs));
    EXPECT_FALSE(find->PageHtml.contains(u"【火】"_qs));
    closeViewer();

    // 陽邊 火: only characters whose yang side names fire; 善's is empty.
    toggle(find->FiveListView, 1);
    // With 火 ticked again both characters pass the element list, so it is the yang-side list alone
    // that keeps 善 out.
    toggle(find->YWordFiveListView, 1);
    EXPECT_EQ(search(), QString());
    EXPECT_TRUE(find->PageHtml.contains(u"喜"_qs));
    EXPECT_FALSE(find->PageHtml.contains(u"善"_qs));
    closeViewer();

    // A template's header lists the checked radicals' names.
    toggle(find->YWordFiveListView, 1);
    // The yang-side list is cleared first, so that the template is the one restriction left
    // besides the two ticked elements.
    chooseCombo(find->RadicalCB, 3);
    EXPECT_EQ(search(), QString());
    // The names stand in list order, each followed by a full stop; these are the first three of
    // the nineteen in the template.
    EXPECT_TRUE(find->PageHtml.contains(u"<span class=\"RedB\">鼠　宜</span>: 厶.口.夕."_qs));
    closeViewer();
}

// An error in the database gives neither a message nor a page, and leaves the finder open for
// another try.
TEST_F(WordFindScreen, FailingStatementEndsWithoutPage)
{
    QSqlQuery q(soft->VadDB->VadWordDB->Database());
    // Renaming the table makes the finder's next query fail while the connection itself stays
    // open.
    ASSERT_TRUE(q.exec(QStringLiteral("ALTER TABLE Word RENAME TO Gone")));
    EXPECT_EQ(search(), QString());
    EXPECT_FALSE(find->HtmlViewFrame && find->HtmlViewFrame->IsAttached());
    EXPECT_FALSE(QFile::exists(TempFolder().At(TWordFindFrame::PageName())));
    EXPECT_TRUE(find->DialogPanel->isVisible());
}

TEST_F(WordFindScreen, SeventyThousandSetReachesKeysAbove50000)
{
    // This character lies beyond the basic plane and takes two UTF-16 units, hence a string and
    // not a QChar.
    const QString extB = QString::fromUtf16(u"𠀀");
    EXPECT_EQ(search(), QString());
    EXPECT_FALSE(find->PageHtml.contains(extB));
    closeViewer();
    // Entry 5 is 簡繁七萬. The stroke count stays at 12 for both searches, so the change of set is
    // what brings the character in.
    chooseCombo(find->UseCharCB, 5);
    EXPECT_EQ(search(), QString());
    EXPECT_TRUE(find->PageHtml.contains(extB));
    closeViewer();
}

// 辰 serves as the control, found under both settings. 陈 is found at 7 strokes just when the modern
// count is used, as its Kangxi count is 10.
TEST_F(WordFindScreen, StrokeColumnFollowsTheOption)
{
    // 陈: 7 modern strokes, 10 Kangxi; 辰: 7 either way.
    chooseCombo(find->StrokeCB, 6);
    struct Case {
        int useWordStroke;
        bool chen;
    } cases[] = {{0, false}, {1, true}};
    for (const Case &c : cases) {
        // The option is changed behind the open finder, so this also shows that it is read at each
        // search and not once at the showing.
        soft->SysOp->UseWordStroke = c.useWordStroke;
        EXPECT_EQ(search(), QString());
        EXPECT_TRUE(find->PageHtml.contains(u"辰"_qs));
        EXPECT_EQ(find->PageHtml.contains(u"陈"_qs), c.chen) << c.useWordStroke;
        closeViewer();
    }
}

// The choices are kept although the finder is left with Escape; no search or confirmation is
// needed to store them.
TEST_F(WordFindScreen, ChoicesAreKeptInTheOptions)
{
    chooseCombo(find->StrokeCB, 6);
    chooseCombo(find->UseCharCB, 0);
    toggle(find->IWordFiveListView, 4);
    toggle(find->RadicalListView, 0);
    frameHost->SendKey(Qt::Key_Escape);
    EXPECT_EQ(closed, 1);
    const TSysOp &op = *soft->SysOp;
    // The option holds the stroke count itself: entry 6 is stored as 7, and the next showing turns
    // it back into entry 6.
    EXPECT_EQ(op.WordFindStroke, 7);
    EXPECT_EQ(op.WordFindUseChar, 0);
    EXPECT_TRUE(op.WordIWordFindFive[4]);
    EXPECT_FALSE(op.WordFindRadical[0]);
    EXPECT_TRUE(op.WordFindRadical[1]);
    // Opening again shows them, with the template read from the checks.
    find->ShowFrame(QString(), [this](TVadFrame *) { ++closed; });
    EXPECT_EQ(find->StrokeCB->currentIndex(), 6);
    // One radical was unticked, so the checks match no template and the name falls to 自訂.
    EXPECT_EQ(find->RadicalCB->currentText(), u"自訂"_qs);
    EXPECT_EQ(find->IWordFiveListView->item(4)->checkState(), Qt::Checked);
    find->CancelButton->click();
    EXPECT_EQ(closed, 2);
}

// The kind of search is chosen from the text alone. U+00FE is the last character taken for pinyin
// and U+00FF already counts as a character; a lone tone mark is phonetic, and mixed text such as
// 陳a goes by characters.
TEST(WordQuery, SearchKind)
{
    struct Case {
        const char16_t *text;
        TWordSearchKind kind;
    } cases[] = {
        {u"", TWordSearchKind::None},      {u"chen", TWordSearchKind::Pinyin}, {u"\u00fe", TWordSearchKind::Pinyin},
        {u"\u00ff", TWordSearchKind::Chars}, {u"ㄔㄣ", TWordSearchKind::Phonetic}, {u"ˊ", TWordSearchKind::Phonetic},
        {u"陳a", TWordSearchKind::Chars},  {u"𠀀", TWordSearchKind::Chars},
    };
    // These tests run without the fixture, so the constants have to be loaded here.
    VadConstLoadFromStr(VadConstText());
    for (const Case &c : cases)
        EXPECT_EQ(WordSearchKind(QString::fromUtf16(c.text)), c.kind) << QString::fromUtf16(c.text).toStdString();
    EXPECT_EQ(WordLikePattern(QStringLiteral("a%b_c\\")), QStringLiteral("%a\\%b\\_c\\\\%"));
}

// Which of six sets leave out a character, given its counterparts and whether the two codes
// contain it. 陳 has a simplified form and is in Big5 alone, so the simplified sets 1 and 4 drop
// it; 陈 mirrors that with 0 and 3. 丟 is in neither code and has no counterpart, so just the two
// common sets drop it.
TEST(WordQuery, CharacterSets)
{
    // 0 常用繁體, 1 常用簡體, 2 簡繁共用, 3 全部繁體, 4 全部簡體, 5 簡繁七萬.
    struct Case {
        // The character, its traditional counterpart and its simplified one; an empty string means
        // it has none.
        const char16_t *ch, *ct, *cs;
        int big5, gb;
        std::array<bool, 6> dropped;
    } cases[] = {
        {u"陳", u"", u"陈", 1, 0, {false, true, false, false, true, false}},  // traditional only
        {u"陈", u"陳", u"", 0, 1, {true, false, false, true, false, false}},  // simplified only
        {u"人", u"", u"", 1, 1, {false, false, false, false, false, false}},  // shared
        {u"丟", u"", u"", 0, 0, {true, true, false, false, false, false}},    // in neither code
    };
    for (const Case &c : cases)
        for (int set = 0; set < 6; ++set)
            EXPECT_EQ(WordFindDropBySet(set, QString::fromUtf16(c.ch), QString::fromUtf16(c.ct),
                                        QString::fromUtf16(c.cs), c.big5, c.gb),
                      c.dropped[set])
                << QString::fromUtf16(c.ch).toStdString() << " set " << set;
}

// Loading accepts several encodings and line ends, while saving writes one form. The tests go from
// hand-made bytes to a save and load round trip and then to the bytes a save leaves.
TEST(WordQuery, HistoryFileEncodings)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("h.txt"));
    const TFolder folder = FolderAt(dir.path());
    const QString name = QStringLiteral("h.txt");
    QStringList l;
    // A file that does not exist is reported apart from one that was read, before any case creates
    // it.
    EXPECT_EQ(LoadWordHistory(folder, name, l), TNameRead::Missing);
    struct Case {
        // The rows cover plain UTF-8, UTF-8 with a mark and no final line end, UTF-16 with a
        // little-endian mark, and bare LF. The UTF-16 text is three units, ㄔ, CR and LF, hence 6
        // bytes. An empty line in the middle is kept, while the final line end adds no entry.
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {QByteArray("chen\r\n") + u"陳大"_qs.toUtf8() + "\r\n", {u"chen"_qs, u"陳大"_qs}},
        {QByteArray("\xEF\xBB\xBF") + u"陳"_qs.toUtf8() + "\r\nx", {u"陳"_qs, u"x"_qs}},
        {QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char *>(u"ㄔ\r\n"), 6), {u"ㄔ"_qs}},
        {QByteArray("a\n\nb\n"), {u"a"_qs, QString(), u"b"_qs}},
    };
    for (const Case &c : cases) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)); // the user's own, whatever the umask
        ASSERT_EQ(LoadWordHistory(folder, name, l), TNameRead::Read);
        EXPECT_EQ(l, c.lines);
    }
    // A first entry that starts with U+FEFF comes back whole.
    const QStringList marked{QChar(0xFEFF) + u"陳"_qs, QChar(0xFEFF) + QString(), u"x"_qs};
    // The second entry is U+FEFF alone, so a save that dropped the character there would leave an
    // empty line.
    ASSERT_TRUE(SaveWordHistory(folder, name, marked));
    ASSERT_EQ(LoadWordHistory(folder, name, l), TNameRead::Read);
    EXPECT_EQ(l, marked);
    ASSERT_TRUE(SaveWordHistory(folder, name, {u"chen"_qs, u"𠀀"_qs}));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // An ordinary history gets no byte-order mark, and the last entry ends with CR LF like the
    // others.
    EXPECT_EQ(f.readAll(), QByteArray("chen\r\n") + u"𠀀"_qs.toUtf8() + "\r\n");
    // Saved under a umask that lets others write, it is still the user's own to read back.
    const mode_t umask = ::umask(0);
    // The result is held until the umask is back. An ASSERT placed here would return on failure
    // and leave the whole process with a umask of 0.
    const bool saved = SaveWordHistory(folder, QStringLiteral("open.txt"), {u"x"_qs});
    ::umask(umask);
    ASSERT_TRUE(saved);
    EXPECT_EQ(LoadWordHistory(folder, QStringLiteral("open.txt"), l), TNameRead::Read);
    EXPECT_EQ(l, QStringList{u"x"_qs});
    // A folder that cannot be written keeps nothing half-written.
    EXPECT_FALSE(SaveWordHistory(FolderAt(dir.filePath(QStringLiteral("no/such"))), name, {u"x"_qs}));
}

} // namespace
