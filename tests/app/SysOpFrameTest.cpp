// The options screen: descriptor grammar, key bindings per module, page texts,
// and the screen driven by taps and keys.
#include "AppTestEnv.h"
#include "foundation/ProgramFolderPaths.h"
#include "common/InputQueryAnswer.h"

#include "app/SysOpBind.h"
#include "app/SysOpDesc.h"
#include "app/SysOpFrame.h"
#include "app/SysOpPages.h"
#include "engines/FateOp.h"
#include "engines/cmdj/FateCMDJ.h"
#include "engines/cmdj/FateCMDJOp.h"
#include "engines/divin/FateDivin.h"
#include "engines/fate/FateFate.h"
#include "almanac/screens/MenuA08Frame.h"
#include "engines/selday/FateSelday.h"
#include "engines/selday/FateSeldayOp.h"
#include "foundation/VadFormat.h"
#include "ui/ColorFrame.h"
#include "ui/DgHideFrame.h"
#include "ui/FontFrame.h"
#include "ui/MessageBoxFrame.h"

#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <pwd.h>
#include <unistd.h>

namespace {

// Pins the row grammar: commas part key, icon and text, and what follows the third comma becomes
// the item list. Single quotes keep a comma inside one field, so 'a,b' stays a single item.
TEST(SysOpDesc, LinesSplitAsTheGrammarSays)
{
    struct Case {
        const char *line;
        const char *key, *icon, *text;
        QStringList items;
    };
    // A trailing comma yields one empty item, while a line that ends after its text yields none,
    // and the two are kept apart. The leading space before CMDJSect.5 is dropped from the key, but
    // the ideographic space U+3000 at the start of an item survives. Its literal is split in two
    // because the hex escape would otherwise take the following letter a as another digit.
    const Case cases[] = {
        {"AgeMode,TG,年齡,'農曆1月1日(實歲)','a,b'", "AgeMode", "TG", "年齡", {"農曆1月1日(實歲)", "a,b"}},
        {"UserProSymbol,TG,自訂旺度,", "UserProSymbol", "TG", "自訂旺度", {""}},
        {" CMDJSect.5,CMDJ03,設為:天書", "CMDJSect.5", "CMDJ03", "設為:天書", {}},
        {"X,TG,'上卦2數 下卦1數',\xE3\x80\x80" "a", "X", "TG", "上卦2數 下卦1數", {"\xE3\x80\x80" "a"}},
        {"-,,預設", "-", "", "預設", {}},
    };
    for (const Case &c : cases) {
        const auto rows = ParseOpText(QString::fromUtf8(c.line));
        // Has to be an ASSERT, since the lines below index rows[0].
        ASSERT_EQ(rows.size(), 1u) << c.line;
        EXPECT_EQ(rows[0].Key, QString::fromUtf8(c.key)) << c.line;
        EXPECT_EQ(rows[0].Icon, QString::fromUtf8(c.icon)) << c.line;
        EXPECT_EQ(rows[0].Text, QString::fromUtf8(c.text)) << c.line;
        EXPECT_EQ(rows[0].Items, c.items) << c.line;
    }
    // An indexed key is its prefix, a dot and a number. A key without a number gives -1, so 0
    // stays free as a real index.
    EXPECT_EQ(OpKeyPrefix(QStringLiteral("GvItemShowPos.12")), QStringLiteral("GvItemShowPos"));
    EXPECT_EQ(OpKeyNum(QStringLiteral("GvItemShowPos.12")), 12);
    EXPECT_EQ(OpKeyNum(QStringLiteral("LangID")), -1);
    // Blank lines make no row, and neither does a line with fewer than three fields: A,B has no
    // text.
    EXPECT_TRUE(ParseOpText(QStringLiteral("\r\n\r\nA,B\r\n")).empty());
}

TEST(SysOpPages, PageLengths)
{
    // The counts pin the page texts together with the parser. A row that loses its third field is
    // dropped silently by ParseOpText and shows up here only as a smaller count, so adding or
    // removing a row on purpose means changing the number too.
    EXPECT_EQ(ParseOpText(SysOpPages::BgOpStr()).size(), 37u);
    EXPECT_EQ(ParseOpText(SysOpPages::GvOpStr()).size(), 94u);
    EXPECT_EQ(ParseOpText(SysOpPages::SysOpStr()).size(), 17u);
    // The school list nested in the Qi Men page starts at the help row.
    SysOpPages::TNestedPage p;
    ASSERT_TRUE(SysOpPages::NestedPage(QStringLiteral("CMDJSect_"), p));
    const auto rows = ParseOpText(p.Text);
    EXPECT_EQ(rows.front().Key, QStringLiteral("CMDJSectDoc"));
    EXPECT_TRUE(p.Large);
    EXPECT_EQ(ParseOpText(SysOpPages::Star99DocOpStr()).size(), 82u);
    EXPECT_EQ(ParseOpText(SysOpPages::GoodBad81Str()).size(), 81u);
    // An unknown page name is reported through the return value, which is why callers test it
    // before they use p.
    EXPECT_FALSE(SysOpPages::NestedPage(QStringLiteral("NoSuchPage"), p));
}

class SysOpBindTest : public apptest::AppEnv {};

// GetOpVar and SetOpVar translate between a stored option and the choice index a row works with.
// The cases below take the bindings where the two differ or where a write has a side effect.
TEST_F(SysOpBindTest, ConversionsPerModule)
{
    TSysOp &sys = *soft->SysOp;
    TVadFateOp &f = *soft->VadFate->VadFateOp;

    // The stored value is one more than the index: 3 reads as choice 2, and writing choice 2
    // stores 3 again.
    sys.FindYearDays = 3;
    EXPECT_EQ(GetOpVar(*soft, 0, QStringLiteral("FindYearDays")).toInt(), 2);
    SetOpVar(*soft, 0, QStringLiteral("FindYearDays"), 2);
    EXPECT_EQ(sys.FindYearDays, 3);

    // Each character of the string holds one number as an offset from '0', and the key's number is
    // the position. Writing 11 at position 3 gives '0' + 11, which is ';', so values above 9 leave
    // the digits but still take one character.
    f.TKData = QStringLiteral("0123456789");
    EXPECT_EQ(GetOpVar(*soft, 3, QStringLiteral("TK.3")).toInt(), 3);
    SetOpVar(*soft, 3, QStringLiteral("TK.3"), 11);
    EXPECT_EQ(f.TKData, QStringLiteral("012;456789"));

    // Choice n stands for a scale of 1 + n/10, so 1.1 reads as 1 and choice 3 stores 1.3. Writing
    // the choice already in force must not raise UpdateFontScale; a real change raises it and
    // keeps the former scale in FontScaleLast.
    sys.FontScale = 1.1f;
    sys.UpdateFontScale = false;
    EXPECT_EQ(GetOpVar(*soft, 0, QStringLiteral("FontScale")).toInt(), 1);
    SetOpVar(*soft, 0, QStringLiteral("FontScale"), 1);
    EXPECT_FALSE(sys.UpdateFontScale);
    SetOpVar(*soft, 0, QStringLiteral("FontScale"), 3);
    EXPECT_TRUE(sys.UpdateFontScale);
    EXPECT_FLOAT_EQ(sys.FontScale, 1.3f);
    EXPECT_FLOAT_EQ(sys.FontScaleLast, 1.1f);

    // Writing the language already set must not ask for a restart, or pressing OK on an untouched
    // page would do so.
    sys.RestartSoft = false;
    SetOpVar(*soft, 0, QStringLiteral("LangID"), sys.LangID);
    EXPECT_FALSE(sys.RestartSoft);

    // One row stands for the same column in every layer. All layers start out set, so a write that
    // reached only the first would be caught.
    for (auto &layer : f.ShowBorshyh)
        layer[4] = true;
    SetOpVar(*soft, 3, QStringLiteral("ShowBorshyh.4"), false);
    for (const auto &layer : f.ShowBorshyh)
        EXPECT_FALSE(layer[4]);
    // Here the layers disagree, with layer 0 set and layer 1 clear, and the row reads as on.
    f.ShowBorshyh[1][5] = false;
    f.ShowBorshyh[0][5] = true;
    EXPECT_EQ(GetOpVar(*soft, 3, QStringLiteral("ShowBorshyh.5")).toInt(), 1);

    // The same key exists in two modules, and the module number decides which option object is
    // touched: 2 goes to VadCMDJOp, 5 to VadDivinOp. After each write the other object is checked
    // as well.
    soft->VadCMDJ->VadCMDJOp->AgeMode = 0;
    soft->VadDivin->VadDivinOp->AgeMode = 0;
    SetOpVar(*soft, 2, QStringLiteral("AgeMode"), 2);
    EXPECT_EQ(soft->VadCMDJ->VadCMDJOp->AgeMode, 2);
    EXPECT_EQ(soft->VadDivin->VadDivinOp->AgeMode, 0);
    SetOpVar(*soft, 5, QStringLiteral("AgeMode"), 1);
    EXPECT_EQ(soft->VadDivin->VadDivinOp->AgeMode, 1);
    EXPECT_EQ(soft->VadCMDJ->VadCMDJOp->AgeMode, 2);

    // A key that exists in another module and a key that exists nowhere both read as -1.
    EXPECT_EQ(GetOpVar(*soft, 5, QStringLiteral("FontScale")).toInt(), -1);
    EXPECT_EQ(GetOpVar(*soft, 0, QStringLiteral("NoSuchKey")).toInt(), -1);
    SetOpVar(*soft, 0, QStringLiteral("NoSuchKey"), 5); // ignored

    // A C4 key names a column across the four strings. Column 2 holds 2, c, C and M, read top to
    // bottom as "2cCM". Writing "9876" puts one character back into each string, so the last turns
    // KLMN... into KL6N....
    f.Change4Data = {QStringLiteral("0123456789"), QStringLiteral("abcdefghij"), QStringLiteral("ABCDEFGHIJ"),
                     QStringLiteral("KLMNOPQRST")};
    EXPECT_EQ(GetOpVar(*soft, 3, QStringLiteral("C4.2")).toString(), QStringLiteral("2cCM"));
    SetOpVar(*soft, 3, QStringLiteral("C4.2"), QStringLiteral("9876"));
    EXPECT_EQ(f.Change4Data[3], QStringLiteral("KL6NOPQRST"));

    // A symbol string that matches no preset reads as the index one past the last preset. Writing
    // that index back must leave the string alone, otherwise pressing OK would wipe a user's own
    // symbols.
    f.ProSymbol = QStringLiteral("no such symbols");
    EXPECT_EQ(GetOpVar(*soft, 3, QStringLiteral("ProSymbol")).toInt(), int(ProSymbolStr.size()));
    SetOpVar(*soft, 3, QStringLiteral("ProSymbol"), int(ProSymbolStr.size()));
    EXPECT_EQ(f.ProSymbol, QStringLiteral("no such symbols"));
}

// The screen on a plain host, opened as a page opener does.
class SysOpFrameTest : public apptest::AppEnv {
protected:
    // The base set-up comes first because dir and host are used right after it. BackupPath is a
    // global that outlives the test, so its old value is kept for TearDown; it is given a closing
    // slash, and the folder is created.
    void SetUp() override
    {
        AppEnv::SetUp();
        oldBackup = BackupPath;
        BackupPath = dir.filePath(QStringLiteral("backup")) + u'/';
        QDir().mkpath(BackupPath);
        host->show();
    }
    // The screen goes first, while the program and host it was shown on still exist. The base is
    // torn down last.
    void TearDown() override
    {
        frame.reset();
        BackupPath = oldBackup;
        AppEnv::TearDown();
    }
    // The screen is built on the first call and reused after that. Each close appends its
    // ModalResult to closes, so a test can check how often the screen closed as well as in which
    // order and with what result.
    void show(int Module, const QString &Text)
    {
        if (!frame)
            frame = std::make_unique<TSysOpFrame>();
        frame->ShowFrame(QStringLiteral("Options"), [this](TVadFrame *S) {
            closes.push_back(S->ModalResult);
        }, Module, Text, 0xFFFFFF00, false);
    }
    // List is the widget clicked and F the screen whose rows are searched; a null F means the
    // fixture's own screen. For a nested page both have to belong to that page. A failed ASSERT in
    // here ends only this helper, not the calling test.
    void tap(QTreeWidget *List, const QString &Key, TSysOpFrame *F = nullptr)
    {
        TOpItem *it = (F ? F : frame.get())->Item(Key);
        ASSERT_NE(it, nullptr) << Key.toStdString();
        // The click goes to the centre of the row's rectangle, which lies outside the viewport
        // while the row is scrolled away.
        List->scrollToItem(it->ListViewItem_);
        QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, List->visualItemRect(it->ListViewItem_).center());
    }
    void tap(const QString &Key) { tap(frame->OpListView, Key); }
    // Taps the row Key (of F's list when given) and answers the prompt it
    // opens: Entry typed and Enter, or Escape when there is none.
    void ask(const QString &Key, const std::optional<QString> &Entry, TSysOpFrame *F = nullptr)
    {
        TSysOpFrame *on = F ? F : frame.get();
        // The tap is passed in as a callback so that the helper runs it with the answer at hand.
        // Checking Asked makes a row that opens no prompt fail.
        EXPECT_TRUE(testutil::answerInputQuery(Entry.value_or(QString()), Entry ? Qt::Key_Return : Qt::Key_Escape,
                                               [&] { tap(on->OpListView, Key, on); })
                        .Asked)
            << Key.toStdString();
    }
    // Picks choice n of the drop-down the tap opened.
    void pick(int n)
    {
        ASSERT_TRUE(frame->OpCB->isVisible());
        // The choice is made by index instead of by clicking in the popup. QComboBox reports an
        // index change only when the index differs, so n should not be the choice already shown.
        frame->OpCB->hidePopup();
        frame->OpCB->setCurrentIndex(n);
    }
    // The frame timer detaches the question; an answer that closes the screen
    // does so on a timer of its own after that, so the wait lasts until the
    // screen is closed UntilCloses times in all, or else until that timer would
    // have run.
    void answerDialog(bool Ok, std::size_t UntilCloses = 0)
    {
        ASSERT_TRUE(frame->MessageDlgFrame && frame->MessageDlgFrame->isVisible());
        QTest::mouseClick(Ok ? frame->MessageDlgFrame->OkButton : frame->MessageDlgFrame->CancelButton,
                          Qt::LeftButton);
        ASSERT_TRUE(testutil::waitDetached(frame->MessageDlgFrame));
        // UntilCloses counts from the start of the test, not from this call: after an Escape that
        // already recorded one close, a second close is awaited with 2. With 0 the timers are
        // given time to run, so a later check that nothing closed has some weight.
        if (UntilCloses > 0)
            ASSERT_TRUE(testutil::waitFor([&] { return closes.size() >= UntilCloses; }));
        else
            ASSERT_TRUE(testutil::letFrameTimersRun());
    }

    std::unique_ptr<TSysOpFrame> frame;
    // ModalResult of each close, oldest first.
    std::vector<int> closes;
    QString oldBackup;
};

TEST_F(SysOpFrameTest, RowsOfAPage)
{
    // Four rows of different kinds: a heading, a text row with one empty item, a row without items
    // and a row with two choices. UserRole is false on the text row and true on ProData, which
    // opens a page of its own.
    show(3, QStringLiteral("-,,H\r\nUserProSymbol,TG,自訂,\r\nProData,Nope,旺度\r\nShowBig,Star,大限,不顯示,顯示"));
    ASSERT_EQ(frame->OpList.size(), 4u);
    EXPECT_FALSE(frame->Item(QStringLiteral("UserProSymbol"))->ListViewItem_->data(0, Qt::UserRole).toBool());
    EXPECT_TRUE(frame->Item(QStringLiteral("ProData"))->ListViewItem_->data(0, Qt::UserRole).toBool());
    EXPECT_TRUE(frame->Item(QStringLiteral("ProData"))->ListViewItem_->icon(0).isNull()); // unknown icon
    EXPECT_FALSE(frame->Item(QStringLiteral("ShowBig"))->ListViewItem_->icon(0).isNull());
    EXPECT_FALSE(frame->CheckToolBar->isVisible());

    // A stored choice beyond the list shows the first and stores it.
    soft->VadFate->VadFateOp->ShowBig = 7;
    // ShowBig has two choices, so 7 is out of range. The option is changed behind the screen's
    // back, and OpToForm is what makes the rows read it again.
    frame->OpToForm();
    const TOpItem *showBig = frame->Item(QStringLiteral("ShowBig"));
    EXPECT_EQ(showBig->ListViewItem_->text(TSysOpFrame::ColDetail), showBig->Items[0]);
    EXPECT_EQ(showBig->Value.toInt(), 0);
    // The corrected 0 exists only in the row until OK writes it to the option.
    QTest::mouseClick(frame->OkButton, Qt::LeftButton);
    EXPECT_EQ(soft->VadFate->VadFateOp->ShowBig, 0);
    EXPECT_EQ(closes, std::vector<int>{mrOk});
}

TEST_F(SysOpFrameTest, CheckPageWithSelectAll)
{
    // An ordinary row is put in front of the check rows to show that the page still counts as a
    // check page, and that only the ordinary row gets its icon at this point.
    show(3, QStringLiteral("Head,TG,頭\r\n") + SysOpPages::ShowBorshyhOpStr());
    EXPECT_TRUE(frame->CheckMode);
    EXPECT_TRUE(frame->CheckToolBar->isVisible());
    EXPECT_FALSE(frame->Item(QStringLiteral("Head"))->ListViewItem_->icon(0).isNull());
    EXPECT_TRUE(frame->Item(QStringLiteral("ShowBorshyh.0"))->ListViewItem_->icon(0).isNull());
    // Clearing everything first makes the result independent of the defaults: after one tap, row 3
    // is the only one on.
    QTest::mouseClick(frame->UnSelAllButton, Qt::LeftButton);
    tap(QStringLiteral("ShowBorshyh.3"));
    QTest::mouseClick(frame->OkButton, Qt::LeftButton);
    const TVadFateOp &f = *soft->VadFate->VadFateOp;
    // OK has to reach each layer, as a single row stands for all of them.
    for (const auto &layer : f.ShowBorshyh) {
        EXPECT_TRUE(layer[3]);
        EXPECT_FALSE(layer[0]);
    }
}

TEST_F(SysOpFrameTest, CancelAfterAColourKeepsItInTheSavedFile)
{
    SysOpPages::TNestedPage p;
    ASSERT_TRUE(SysOpPages::NestedPage(QStringLiteral("FiveColor"), p));
    show(p.Module, p.Text);
    tap(QStringLiteral("Five[Color]2"));
    ASSERT_TRUE(frame->ColorFrame && frame->ColorFrame->isVisible());
    QListWidget *colours = frame->ColorFrame->ColorListBox1;
    QListWidgetItem *choice = colours->item(3);
    colours->scrollToItem(choice);
    QTest::mouseClick(colours->viewport(), Qt::LeftButton, {}, colours->visualItemRect(choice).center());
    // Read before OK is pressed, while the colour dialog still shows the clicked choice.
    const QRgb chosen = frame->ColorFrame->Color();
    QTest::mouseClick(frame->ColorFrame->OkButton, Qt::LeftButton);
    EXPECT_TRUE(frame->IsModify);
    QTest::mouseClick(frame->CancelButton, Qt::LeftButton);
    EXPECT_EQ(closes, std::vector<int>{mrCancel});

    // Memory is overwritten with another colour before loading, so the final check can pass only
    // if the chosen one comes out of the saved file.
    soft->VadFate->VadFateOp->FiveColor[2] = 0xFF123456;
    soft->OpLoad(false);
    EXPECT_EQ(soft->VadFate->VadFateOp->FiveColor[2], chosen);
}

TEST_F(SysOpFrameTest, EscapeAfterAChoiceAsksAndSaveOpWrites)
{
    // Starts at 0 so that picking choice 1 is a real change.
    soft->VadFate->VadFateOp->YangRenMode = 0;
    show(1, SysOpPages::BgOpStr());
    tap(QStringLiteral("YangRenMode"));
    pick(1);
    EXPECT_TRUE(frame->IsModify);
    EXPECT_EQ(soft->VadFate->VadFateOp->YangRenMode, 0); // written only on OK

    // Escape closes the screen at once with mrCancel and the question follows, which is why the
    // option is still 0 here. Accepting it writes the option and reports a second close with mrOk.
    EXPECT_TRUE(frameHost->SendKey(Qt::Key_Escape));
    EXPECT_EQ(closes, std::vector<int>{mrCancel});
    EXPECT_EQ(soft->VadFate->VadFateOp->YangRenMode, 0);
    // Two closes in all: the mrCancel already recorded and the mrOk still to come.
    answerDialog(true, 2);
    EXPECT_EQ(soft->VadFate->VadFateOp->YangRenMode, 1);
    EXPECT_EQ(closes, (std::vector<int>{mrCancel, mrOk}));
    EXPECT_FALSE(frame->IsModify);
}

TEST_F(SysOpFrameTest, EscapeThenDecliningKeepsTheOptionsAndTheHostKeys)
{
    soft->VadFate->VadFateOp->YangRenMode = 0;
    show(1, SysOpPages::BgOpStr());
    tap(QStringLiteral("YangRenMode"));
    pick(1);
    EXPECT_TRUE(frameHost->SendKey(Qt::Key_Escape));
    // Waits for the timers instead of a close, so a late second close would show in closes below.
    answerDialog(false);
    EXPECT_EQ(soft->VadFate->VadFateOp->YangRenMode, 0);
    EXPECT_EQ(closes, std::vector<int>{mrCancel});
    EXPECT_FALSE(frameHost->SendKey(Qt::Key_Escape)); // the closed screen no longer takes keys
}

TEST_F(SysOpFrameTest, ConfirmedResetClosesWithOk)
{
    // Set away from the value the reset restores, so that the 0 checked below comes from the
    // reset.
    soft->VadFate->VadFateOp->YangRenMode = 1;
    show(1, SysOpPages::BgOpStr());
    tap(QStringLiteral("Def.Bg"));
    answerDialog(true, 1);
    EXPECT_EQ(soft->VadFate->VadFateOp->YangRenMode, 0);
    EXPECT_EQ(closes, std::vector<int>{mrOk});
}

// The sign-out removes the user's own token files; another user's at such a
// name in a shared backup folder is not the user's sign-in, and stays.
TEST_F(SysOpFrameTest, LoginDeletesOnlyExistingFilesAndStaysOpen)
{
    QFile f(QDir(BackupPath).filePath(QStringLiteral("GoogleDrive.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QFile keep(QDir(BackupPath).filePath(QStringLiteral("Other.ini")));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    const passwd *nobody = ::getpwnam("nobody");
    // Giving a file to another user takes root, and the account has to exist since getpwnam may
    // return null. Without both, DropBox.ini is never created.
    const bool others = ::geteuid() == 0 && nobody;
    QFile theirs(QDir(BackupPath).filePath(QStringLiteral("DropBox.ini")));
    if (others) {
        ASSERT_TRUE(theirs.open(QIODevice::WriteOnly));
        theirs.close();
        ASSERT_EQ(::chown(QFile::encodeName(theirs.fileName()).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    show(0, SysOpPages::SysOpStr());
    tap(QStringLiteral("Def.Login"));
    // Answered without a close to wait for, as the screen is meant to stay open after signing out.
    answerDialog(true);
    EXPECT_FALSE(QFile::exists(f.fileName()));
    EXPECT_TRUE(QFile::exists(keep.fileName()));
    // One check covers both cases: with another owner the file must still be there, and otherwise
    // it was never made, so exists is false and equals others.
    EXPECT_EQ(QFile::exists(theirs.fileName()), others);
    EXPECT_TRUE(closes.empty());
    EXPECT_TRUE(frame->isVisible());
}

TEST_F(SysOpFrameTest, NumberEntriesFallBackToTheirDefaults)
{
    TVadCMDJOp &op = *soft->VadCMDJ->VadCMDJOp;
    show(2, QStringLiteral("InnDay,TG,置閏日數,\r\nMpOpSectName,TG,參數名稱,"));
    struct Case {
        const char *key;
        // No value means the prompt is left with Escape.
        std::optional<QString> entry;
        double innDay;
    };
    // The cases run in order on one option without a reset between them: the first leaves 12.5, so
    // the second shows that text which is no number brings back the default 9 and does not keep
    // the previous entry.
    const Case cases[] = {{"InnDay", QStringLiteral("12.5"), 12.5},
                          {"InnDay", QStringLiteral("abc"), 9},
                          {"InnDay", QStringLiteral("  "), 9},
                          {"InnDay", std::nullopt, 9}};
    op.InnDay = 1;
    for (const Case &c : cases) {
        ask(QString::fromLatin1(c.key), c.entry);
        EXPECT_DOUBLE_EQ(op.InnDay, c.innDay) << (c.entry ? c.entry->toStdString() : "cancel");
    }
    EXPECT_EQ(frame->Item(QStringLiteral("InnDay"))->ListViewItem_->text(TSysOpFrame::ColDetail), QStringLiteral("9.00"));
    const QString name = soft->SysOp->MpOpSectName;
    // A name has no such default: blank input leaves the stored one as it was.
    ask(QStringLiteral("MpOpSectName"), QStringLiteral("  "));
    EXPECT_EQ(soft->SysOp->MpOpSectName, name);
}

// Tells two kinds of bad input apart. Plain text such as abc falls back to the default, whereas
// something that reads as a number but is not finite is refused, keeps the old value and says so
// in the row.
TEST_F(SysOpFrameTest, NumberEntriesRefuseWhatIsNoFiniteNumber)
{
    TVadCMDJOp &op = *soft->VadCMDJ->VadCMDJOp;
    TMarginRect &margin = soft->SysOp->PrintMargin;
    show(2, QStringLiteral("InnDay,TG,置閏日數,\r\nPrintMarginTop,TG,上邊界,"));
    struct Case {
        const char *key;
        const char *entry;
        double value;  // the row's value afterwards
        bool refused;
    };
    // The limit depends on the row. 1e400 overflows even a double, while 1e39 fits a double but
    // exceeds the largest float, about 3.4e38, and is refused for the margin.
    const Case cases[] = {
        {"InnDay", "nan", 4.5, true},        {"InnDay", "inf", 4.5, true},
        {"InnDay", "-INF", 4.5, true},       {"InnDay", "1e400", 4.5, true},
        {"InnDay", "7.25", 7.25, false},     {"InnDay", "abc", 9, false},
        {"PrintMarginTop", "1e39", 6, true}, {"PrintMarginTop", "NaN", 6, true},
        {"PrintMarginTop", "12.5", 12.5, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        // Both options are reset for each case, so a refused entry must leave exactly 4.5 or 6.
        // OpToForm then brings the rows in line and clears a refusal left by the case before.
        op.InnDay = 4.5;
        margin.Top = 6;
        frame->OpToForm();
        const QString key = QString::fromLatin1(c.key);
        ask(key, QString::fromLatin1(c.entry));
        const double now = key == QLatin1String("InnDay") ? op.InnDay : double(margin.Top);
        EXPECT_DOUBLE_EQ(now, c.value);
        // The detail begins with the value in force, to two decimals; the refusal, quoting the
        // typed text, comes after it.
        const QString detail = frame->Item(key)->ListViewItem_->text(TSysOpFrame::ColDetail);
        EXPECT_TRUE(detail.startsWith(QString::number(c.value, 'f', 2))) << detail.toStdString();
        EXPECT_EQ(detail.contains(VadFormat(Translate(QStringLiteral("NumberRefused")), {QString::fromLatin1(c.entry)})),
                  c.refused)
            << detail.toStdString();
    }
    // The next showing of the rows says the value only.
    frame->OpToForm();
    EXPECT_EQ(frame->Item(QStringLiteral("PrintMarginTop"))->ListViewItem_->text(TSysOpFrame::ColDetail),
              QStringLiteral("12.50"));
}

TEST_F(SysOpFrameTest, NestedPageWritesAndParentShowsAgain)
{
    // 5 differs from the margin's default of 15, so the fallback after typing x is visible. The
    // value reaches the option as soon as the prompt is answered, before OK on the nested page.
    soft->SysOp->PrintMargin.Top = 5;
    show(0, SysOpPages::SysOpStr());
    tap(QStringLiteral("PrintMargin"));
    ASSERT_TRUE(frame->SysOpFrame && frame->SysOpFrame->isVisible());
    // The parent hides its panel while the nested page is up and shows it again afterwards.
    // Closing the nested page must not count as closing the parent, so closes stays empty.
    EXPECT_FALSE(frame->DialogPanel->isVisible());
    ask(QStringLiteral("PrintMarginTop"), QStringLiteral("x"), frame->SysOpFrame.get());
    EXPECT_FLOAT_EQ(soft->SysOp->PrintMargin.Top, 15);
    QTest::mouseClick(frame->SysOpFrame->OkButton, Qt::LeftButton);
    EXPECT_TRUE(frame->DialogPanel->isVisible());
    EXPECT_TRUE(closes.empty());
}

TEST_F(SysOpFrameTest, TextEntriesOfTheZiWeiAndBaZiPages)
{
    TVadFateOp &f = *soft->VadFate->VadFateOp;
    show(3, QStringLiteral("UserProSymbol,TG,自訂旺度,\r\nTenStarShow.2,TG,比肩,"));
    ask(QStringLiteral("UserProSymbol"), QStringLiteral("A B C"));
    // The blanks are removed and the rest is filled up to 14 characters from the start of preset
    // 4: three typed characters plus its first 11.
    EXPECT_EQ(f.ProSymbol, QStringLiteral("ABC") + ProSymbolStr[4].left(11));
    EXPECT_EQ(f.ProSymbol.size(), 14);
    EXPECT_EQ(frame->Item(QStringLiteral("UserProSymbol"))->ListViewItem_->text(TSysOpFrame::ColDetail), f.ProSymbol);
    f.TenStarShowStr[2] = QStringLiteral("old");
    // An empty QString is still a value in the optional, so this presses Enter on an empty field
    // and not Escape.
    ask(QStringLiteral("TenStarShow.2"), QString());
    EXPECT_EQ(f.TenStarShowStr[2], QString()); // an empty text is stored too
}

// A text row is asked in the program's own dialog: Enter keeps what was
// typed, Escape leaves the entry and the screen as they were.
TEST_F(SysOpFrameTest, TextEntryIsAskedInTheProgramsOwnDialog)
{
    TVadFateOp &f = *soft->VadFate->VadFateOp;
    show(3, QStringLiteral("TenStarShow.2,TG,比肩,"));
    struct Case {
        Qt::Key key;
        const char *kept;
    } cases[] = {{Qt::Key_Return, "xyz"}, {Qt::Key_Escape, "old"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key == Qt::Key_Escape ? "Escape" : "Enter");
        f.TenStarShowStr[2] = QStringLiteral("old");
        // Shown is the text the prompt held when it opened, which has to be the stored entry.
        // "old" is put back for each case, so Enter and Escape start alike.
        const testutil::TPromptSeen seen = testutil::answerInputQuery(
            QStringLiteral("xyz"), c.key, [&] { tap(QStringLiteral("TenStarShow.2")); });
        EXPECT_TRUE(seen.Asked);
        EXPECT_EQ(seen.Shown, QStringLiteral("old"));
        EXPECT_EQ(f.TenStarShowStr[2], QString::fromUtf8(c.kept));
        EXPECT_TRUE(closes.empty());
        EXPECT_TRUE(frame->isVisible());
    }
}

TEST_F(SysOpFrameTest, HiddenStemRowsShowAndTakeTheDialog)
{
    SysOpPages::TNestedPage p;
    ASSERT_TRUE(SysOpPages::NestedPage(QStringLiteral("DgHide"), p));
    TVadFateOp &f = *soft->VadFate->VadFateOp;
    // The row shows the three characters from last to first, each followed by an ideographic
    // space: "0--" reads as no stem, no stem, then stem 0.
    f.DgHideData[1] = QStringLiteral("0--");
    show(p.Module, p.Text);
    const QString space(QChar(0x3000));
    const QString noStem = Translate(QStringLiteral("NoDgHide"));
    EXPECT_EQ(frame->Item(QStringLiteral("DgHideData.1"))->ListViewItem_->text(TSysOpFrame::ColDetail),
              noStem + space + noStem + space + StemStr[0] + space);
    tap(QStringLiteral("DgHideData.1"));
    ASSERT_TRUE(frame->DgHideFrame && frame->DgHideFrame->isVisible());
    EXPECT_FALSE(frame->DialogPanel->isVisible());
    // Sets the dialog's data directly instead of working its lists; OpToForm then brings its
    // display in line before OK hands the data back.
    frame->DgHideFrame->DgHideData = QStringLiteral("9--"); // what the dialog's lists give back
    frame->DgHideFrame->OpToForm();
    QTest::mouseClick(frame->DgHideFrame->OkButton, Qt::LeftButton);
    EXPECT_TRUE(frame->DialogPanel->isVisible());
    EXPECT_EQ(f.DgHideData[1], QStringLiteral("9--"));
    EXPECT_TRUE(frame->IsModify);
}

TEST_F(SysOpFrameTest, FirstFontRowIsTheDefaultFontAndAsksForARestart)
{
    // Starts from a named font with the restart flag down, so that both the emptied name and the
    // raised flag must come from the choice.
    soft->SysOp->Font[2] = QStringLiteral("Some Font");
    soft->SysOp->RestartSoft = false;
    SysOpPages::TNestedPage p;
    ASSERT_TRUE(SysOpPages::NestedPage(QStringLiteral("SysFontOp"), p));
    show(p.Module, p.Text);
    tap(QStringLiteral("SysFont.2"));
    ASSERT_TRUE(frame->FontFrame && frame->FontFrame->isVisible());
    QListWidget *fonts = frame->FontFrame->FontListView;
    ASSERT_GT(fonts->count(), 0);
    fonts->scrollToItem(fonts->item(0));
    QTest::mouseClick(fonts->viewport(), Qt::LeftButton, {}, fonts->visualItemRect(fonts->item(0)).center());
    QTest::mouseClick(frame->FontFrame->OkButton, Qt::LeftButton);
    // The default font is stored as an empty name, not as the name of a real font.
    EXPECT_EQ(soft->SysOp->Font[2], QString());
    EXPECT_TRUE(soft->SysOp->RestartSoft);
}

TEST_F(SysOpFrameTest, FourTransformationRowsUseTheRegisteredDialog)
{
    // Change4Hook is static and shared by all screens, so it is saved here and put back before the
    // test ends.
    TVadFateOp &f = *soft->VadFate->VadFateOp;
    // A test that started the program before may have registered the dialog.
    const auto old = TSysOpFrame::Change4Hook;
    TSysOpFrame::Change4Hook = {};
    show(3, SysOpPages::Change4OpStr());
    const QString before = frame->Item(QStringLiteral("C4.1"))->Value.toString();
    ASSERT_EQ(before.size(), 4);
    EXPECT_EQ(frame->Item(QStringLiteral("C4.1"))->ListViewItem_->text(TSysOpFrame::ColDetail).count(u':'), 4);
    tap(QStringLiteral("C4.1")); // no dialog registered: nothing happens
    EXPECT_TRUE(frame->DialogPanel->isVisible());

    int shownTG = -1;
    // Stands in for the real dialog: it makes a plain tool frame on first use, notes which row was
    // asked for and passes DoClose on, so that the frame's OK button reports back to the screen.
    TSysOpFrame::Change4Hook.Show = [&](std::unique_ptr<TVadFrame> &Frame, const QString &, int TG, const QString &,
                                        const TVadFrame::TNotify &DoClose) {
        if (!Frame)
            Frame = std::make_unique<TVadToolFrame>(TFrameShowType::Margin, 320, 200);
        shownTG = TG;
        static_cast<TVadToolFrame *>(Frame.get())->ShowCommon(QString(), DoClose);
    };
    // Returns the row number through TG and the four new characters as its result.
    TSysOpFrame::Change4Hook.Result = [&](TVadFrame *, int &TG) {
        TG = shownTG;
        return QStringLiteral("0123");
    };
    tap(QStringLiteral("C4.1"));
    EXPECT_EQ(shownTG, 1);
    QTest::mouseClick(frame->Change4Frame->OkButton, Qt::LeftButton);
    // Put back before the checks, because the lambdas hold references to locals of this test and
    // must not outlive it.
    TSysOpFrame::Change4Hook = old;
    // Character k of the result goes to position 1 of string k, so "0123" is spread over the four
    // strings.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(f.Change4Data[k][1], QChar(u'0' + k));
    EXPECT_TRUE(frame->IsModify);
}

// Three screens are nested here, each owned by the one above, and two globals remember the path
// taken: NowProDataDG from the first list and NowProDataID from the second. Each falls back to -1
// when the page opened under it closes.
TEST_F(SysOpFrameTest, BrightnessPagesResetTheirLevelsOneByOne)
{
    TVadFateOp &f = *soft->VadFate->VadFateOp;
    show(3, QStringLiteral("ProData,TG,旺度設定"));
    tap(QStringLiteral("ProData"));
    TSysOpFrame *dg = frame->SysOpFrame.get();
    ASSERT_TRUE(dg && dg->isVisible());
    tap(dg->OpListView, QStringLiteral("ProDataDG.2"), dg);
    EXPECT_EQ(NowProDataDG, 2);
    TSysOpFrame *id = dg->SysOpFrame.get();
    ASSERT_TRUE(id);
    tap(id->OpListView, QStringLiteral("ProDataID.0"), id);
    EXPECT_EQ(NowProDataID, 0);
    TSysOpFrame *stars = id->SysOpFrame.get();
    ASSERT_TRUE(stars && stars->CheckMode);
    QTest::mouseClick(stars->UnSelAllButton, Qt::LeftButton);
    tap(stars->OpListView, QStringLiteral("ProDataStar.5"), stars);
    QTest::mouseClick(stars->OkButton, Qt::LeftButton);
    // The two globals pick the slot, [2][0], and the ticked rows are stored by their numbers, so
    // with only row 5 ticked the text is "5".
    EXPECT_EQ(f.ProData[2][0], QStringLiteral("5"));
    // Closing the star page resets only the inner level; the outer one must stay 2 because its
    // list is still open and another row may be tapped.
    EXPECT_EQ(NowProDataID, -1);
    EXPECT_EQ(NowProDataDG, 2);
    QTest::mouseClick(id->CancelButton, Qt::LeftButton);
    EXPECT_EQ(NowProDataDG, -1);
}

TEST_F(SysOpFrameTest, AlmanacMenuOpensTheDateSelectionPage)
{
    RegisterSysOpOpeners();
    std::unique_ptr<TVadFrame> holder;
    int closed = 0;
    soft->VadSelday->VadSeldayOp->UseKaiShiZT = 0;
    MenuA08SysOpShow(holder, QStringLiteral("擇日"), 0, QString(), [&](TVadFrame *) { ++closed; });
    // The holder knows only the base class, so the cast checks that the menu really made an
    // options screen.
    auto *screen = dynamic_cast<TSysOpFrame *>(holder.get());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->OpDidIriz, 4);
    ASSERT_NE(screen->Item(QStringLiteral("SeldayBookMode")), nullptr);
    tap(screen->OpListView, QStringLiteral("UseKaiShiZT"), screen);
    ASSERT_TRUE(screen->OpCB->isVisible());
    // Done by hand because pick works on the fixture's own frame, which this test never creates.
    screen->OpCB->hidePopup();
    screen->OpCB->setCurrentIndex(1);
    QTest::mouseClick(screen->OkButton, Qt::LeftButton);
    EXPECT_EQ(soft->VadSelday->VadSeldayOp->UseKaiShiZT, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(screen->ModalResult, mrOk);
}

} // namespace
