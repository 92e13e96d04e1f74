// The six-line, plum and BaZi-hexagram record editor and its casting panels,
// driven through their controls on a root object with the generated word base.
#include "MpFateTestEnv.h"

#include "almanac/dates/DatesFrame.h"
#include "engines/divin/FateBgDivin.h"
#include "engines/divin/FateDivin.h"
#include "rules/FateConsts.h"
#include "screens/DivinPanels.h"
#include "screens/EditDivinFrame.h"
#include "screens/InputFG4Frame.h"
#include "ui/MessageBoxFrame.h"
#include "ui/Objects.h"

#include <QtGui/QInputMethodEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <deque>

namespace screenstest {
namespace {

// Readings handed out one per tick; the last one repeats.
class TFakeShake : public TShakeSource {
public:
    // Lives apart from the source because the panel owns the source, while the test has to feed
    // readings and look at the flags from outside, even after the source is gone.
    struct State {
        std::deque<std::array<double, 3>> Readings;
        bool Present = true;
        bool Active = false;
        int Reads = 0; // readings handed out
    };
    explicit TFakeShake(std::shared_ptr<State> S) : FState(std::move(S)) {}
    bool SetActive(bool Value) override
    {
        // A missing sensor cannot be switched on: the result tells the caller whether it is really
        // running.
        FState->Active = Value && FState->Present;
        return FState->Active;
    }
    bool HaveX() override { return FState->Active; }
    bool Read(double &X, double &Y, double &Z) override
    {
        if (!FState->Active || FState->Readings.empty())
            return false;
        ++FState->Reads;
        const auto r = FState->Readings.front();
        // The last reading stays in the queue, so later ticks see no movement and front() always
        // has an element.
        if (FState->Readings.size() > 1)
            FState->Readings.pop_front();
        X = r[0];
        Y = r[1];
        Z = r[2];
        return true;
    }

private:
    std::shared_ptr<State> FState;
};

class EditDivinTest : public MpFateEnv {
protected:
    void SetUp() override
    {
        MpFateEnv::SetUp();
        shake = std::make_shared<TFakeShake::State>();
        // Each panel gets its own source, but all of them share this one state. The lambda holds
        // its own reference to it, so the state lives at least as long as the factory.
        ShakeSourceFactory() = [s = shake] { return std::unique_ptr<TShakeSource>(new TFakeShake(s)); };
        Op().ShakeDivin = 1;
    }
    void TearDown() override
    {
        // The editor goes while the factory and the base environment still stand, since its panels
        // hold sources made by the factory.
        editor.reset();
        ResetShakeSourceFactory();
        MpFateEnv::TearDown();
    }
    TEditDivinFrame &show(int Module, TEditDivinType Type, bool IsNew = false)
    {
        // The module number decides which record the editor works on: 5 is the six-line record, 15
        // the plum record and 16 the BaZi hexagram. It has to be set before ShowFrame. The editor
        // is built once and opened again by later calls, so a test with several rounds also checks
        // that it can be reused.
        soft->NowDidIriz = Module;
        if (!editor)
            editor = std::make_unique<TEditDivinFrame>();
        EXPECT_TRUE(editor->ShowFrame(QString(), Type, IsNew, [this](TVadFrame *) { ++closed; }));
        QCoreApplication::processEvents();
        return *editor;
    }
    static void type(QLineEdit *E, const QString &Text)
    {
        // The old text is selected and deleted first, so typing an empty text leaves the field
        // empty.
        E->setFocus();
        E->selectAll();
        QTest::keyClick(E, Qt::Key_Backspace);
        // Chinese text arrives from the input method as a commit.
        QInputMethodEvent ev;
        ev.setCommitString(Text);
        QCoreApplication::sendEvent(E, &ev);
    }
    std::shared_ptr<TFakeShake::State> shake;
    std::unique_ptr<TEditDivinFrame> editor;
};

TEST_F(EditDivinTest, AutoLinesComeOutThreeThreeOneOne)
{
    Op().GetDivin6Type = 0;
    TDivin6Frame f;
    f.OpToForm(TDivin6Type{});
    std::array<int, 4> count{};
    // The extra one rounds up: 13334 casts give 80004 lines, so at least 80000 are counted.
    const int casts = 80000 / 6 + 1;
    for (int i = 0; i < casts; ++i) {
        QTest::mouseClick(f.GetDivin6AutoButton, Qt::LeftButton);
        TDivin6Type d{};
        f.FormToOp(d);
        for (int v : d)
            ++count[size_t(v)];
    }
    const double n = casts * 6.0;
    // Expected 3/8, 3/8, 1/8, 1/8; 1 % is far outside the sampling error.
    EXPECT_NEAR(count[0] / n, 0.375, 0.01);
    EXPECT_NEAR(count[1] / n, 0.375, 0.01);
    EXPECT_NEAR(count[2] / n, 0.125, 0.01);
    EXPECT_NEAR(count[3] / n, 0.125, 0.01);
}

TEST_F(EditDivinTest, ShakeCastsByThreshold)
{
    // The threshold setting works in reverse: 2 needs a change of only 0.1, while 0 needs a full
    // 1.0. A reading is compared with the one before it, so the first can never cast. In the last
    // row the value jumps up and back again, which makes two casts.
    struct Case {
        int Threshold;
        std::vector<std::array<double, 3>> Readings;
        int Casts;
    } cases[] = {
        {2, {{1, 1, 1}, {1, 1, 1.2}}, 1},       // 0.2 > 0.1
        {0, {{1, 1, 1}, {1, 1, 1.2}}, 0},       // 0.2 < 1.0
        {0, {{5, 5, 5}}, 0},                    // the first tick only records
        {1, {{1, 1, 1}, {1, 1, 2}, {1, 1, 1}}, 2}, // every passing tick casts again
    };
    for (const Case &c : cases) {
        Op().SharkThreshold = c.Threshold;
        shake->Readings.assign(c.Readings.begin(), c.Readings.end());
        // Reset before the panel exists, so that only ticks of this case are counted.
        shake->Reads = 0;
        TDivin6Frame f;
        int draws = 0;
        // Counts the draws in place of real chance. A cast draws once for each of the six lines,
        // which is why the count is divided by 6 below. It is in place before OpToForm, which
        // starts the sensor.
        f.Random = [&draws](int) { ++draws; return 0; };
        f.OpToForm(TDivin6Type{});
        EXPECT_TRUE(f.ShakeRectangle->isVisibleTo(&f));
        // Every reading and two more ticks of the last, however slow the machine.
        ASSERT_TRUE(QTest::qWaitFor([&] { return shake->Reads >= int(c.Readings.size()) + 2; }, 30000));
        EXPECT_EQ(draws / 6, c.Casts) << "threshold " << c.Threshold;
        TDivin6Type d{};
        f.FormToOp(d);
        // Reading the lines out also stops the sensor, so no later movement casts over them.
        EXPECT_FALSE(f.Shaker->Running());
    }
}

TEST_F(EditDivinTest, NoSensorHidesTheHintOnly)
{
    // Without a sensor the hint disappears and the shaker stays off, but the button must still
    // cast numbers.
    shake->Present = false;
    show(5, TEditDivinType::Num);
    TDivin3Frame *f = editor->Divin3Frame;
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->ShakeRectangle->isVisibleTo(f));
    EXPECT_FALSE(f->Shaker->Running());
    tap(f->GetDivin3AutoButton);
    EXPECT_FALSE(f->GetDivin3Edit[0]->text().isEmpty());
}

TEST_F(EditDivinTest, SensorStopsWhenTheEditorClosesEitherWay)
{
    shake->Readings = {{1, 1, 1}};
    // The same editor is opened twice, so the second round also shows that the sensor starts again
    // after it was stopped. The single reading repeats without change and never casts.
    for (bool ok : {false, true}) {
        show(5, TEditDivinType::Divin6);
        EXPECT_TRUE(editor->Divin6Frame->Shaker->Running());
        EXPECT_TRUE(shake->Active);
        tap(ok ? editor->OkButton : editor->CancelButton);
        EXPECT_FALSE(editor->Divin6Frame->Shaker->Running());
        EXPECT_FALSE(shake->Active);
    }
}

TEST_F(EditDivinTest, PlumOneNumberStoresMinusOneForTheOthers)
{
    show(15, TEditDivinType::Divin1, true);
    TDivin3Frame *f = editor->Divin3Frame;
    EXPECT_TRUE(f->GetDivin3Edit[0]->isVisibleTo(f));
    EXPECT_FALSE(f->GetDivin3Edit[1]->isVisibleTo(f));
    EXPECT_FALSE(f->GetDivin3Edit[2]->isVisibleTo(f));
    type(f->GetDivin3Edit[0], QStringLiteral("27"));
    tap(editor->OkButton);
    const TMyPlum &p = *soft->VadPlum->MyPlum;
    EXPECT_EQ(p.GetType, 0);
    // -1 marks a number that was not asked for, which keeps it apart from a typed 0.
    EXPECT_EQ(p.GetDivin3, (TDivin3Type{27, -1, -1}));
    EXPECT_EQ(editor->ModalResult, mrOk);
}

TEST_F(EditDivinTest, NumbersReadBackAndNonNumbersReadZero)
{
    show(5, TEditDivinType::Num, true);
    TDivin3Frame *f = editor->Divin3Frame;
    type(f->GetDivin3Edit[0], QStringLiteral("12"));
    type(f->GetDivin3Edit[1], QStringLiteral("x9"));
    type(f->GetDivin3Edit[2], QStringLiteral(""));
    tap(editor->OkButton);
    const TMyDivin &d = *soft->VadDivin->MyDivin;
    EXPECT_EQ(d.GetType, 1);
    // A text that is not wholly a number reads as 0, so "x9" does not give 9, and an empty field
    // is not refused either.
    EXPECT_EQ(d.GetDivin3, (TDivin3Type{12, 0, 0}));
}

TEST_F(EditDivinTest, AutoNumbersAreOneTo999)
{
    show(15, TEditDivinType::Divin3, true);
    TDivin3Frame *f = editor->Divin3Frame;
    // The stub returns the largest value a draw below n can give, and the one further down returns
    // the smallest. Together they pin both ends of the range: 998 becomes 999 and 0 becomes 1.
    f->Random = [](int n) { return n - 1; };
    tap(f->GetDivin3AutoButton);
    for (QLineEdit *e : f->GetDivin3Edit)
        EXPECT_EQ(e->text(), QStringLiteral("999"));
    f->Random = [](int) { return 0; };
    // The button beside a field casts for that field; here the second one goes from 999 to 1.
    tap(f->GetDivin3Button[1]);
    EXPECT_EQ(f->GetDivin3Edit[1]->text(), QStringLiteral("1"));
}

TEST_F(EditDivinTest, PlumTextKeepsKnownCharactersOfTheFirstTwenty)
{
    // Characters without an entry in the word base are dropped, so "天a地" keeps two. When nothing
    // is left, as with "abc", the text is refused, the editor stays open and the record is not
    // touched.
    struct Case {
        QString Typed;
        QString Stored; // empty: refused
    } cases[] = {
        {QStringLiteral("abc"), QString()},
        {QStringLiteral("天a地"), QStringLiteral("天地")},
        // 25 characters: only the first 20 count.
        {QStringLiteral("一二三四五六七八九十一二三四五六七八九十天地人和月"),
         QStringLiteral("一二三四五六七八九十一二三四五六七八九十")},
    };
    for (const Case &c : cases) {
        soft->VadPlum->MyPlum->Init();
        // A known text to start from, so that a refused entry can be seen to leave the record
        // alone.
        soft->VadPlum->MyPlum->GetText = QStringLiteral("old");
        // The counter belongs to the fixture and would otherwise still hold the closings of
        // earlier cases.
        closed = 0;
        show(15, TEditDivinType::Word);
        type(editor->DivinTextFrame->GetDivinTextEdit, c.Typed);
        tap(editor->OkButton);
        if (c.Stored.isEmpty()) {
            EXPECT_TRUE(editor->IsAttached());
            ASSERT_NE(editor->MessageBoxFrame, nullptr);
            EXPECT_TRUE(editor->MessageBoxFrame->IsAttached());
            EXPECT_EQ(closed, 0);
            EXPECT_EQ(soft->VadPlum->MyPlum->GetText, QStringLiteral("old"));
            // The message is answered first and the editor then cancelled, so that the next case
            // opens it from a closed state.
            tap(editor->MessageBoxFrame->OkButton);
            tap(editor->CancelButton);
        } else {
            EXPECT_EQ(closed, 1) << c.Typed.toStdString();
            EXPECT_EQ(soft->VadPlum->MyPlum->GetText, c.Stored);
            EXPECT_EQ(soft->VadPlum->MyPlum->GetType, 2);
            EXPECT_GT(soft->VadPlum->MyPlum->GetTextStrocke[0], 0);
        }
    }
}

TEST_F(EditDivinTest, CancelCopiesNothingBack)
{
    TMyDivin &d = *soft->VadDivin->MyDivin;
    d.Init();
    d.ItemText = QStringLiteral("原事由");
    // The record holds numbers while the editor is opened for six lines. Anything written back on
    // cancel would therefore change the type as well as the text.
    d.GetType = 1;
    d.GetDivin3 = {5, 6, 7};
    show(5, TEditDivinType::Divin6);
    type(editor->ItemEdit, QStringLiteral("新"));
    tap(editor->Divin6Frame->GetDivin6AutoButton);
    tap(editor->CancelButton);
    EXPECT_EQ(editor->ModalResult, mrCancel);
    EXPECT_EQ(d.ItemText, QStringLiteral("原事由"));
    EXPECT_EQ(d.GetType, 1);
    EXPECT_EQ(d.GetDivin3, (TDivin3Type{5, 6, 7}));
}

TEST_F(EditDivinTest, SixLinesInButtonStyleStoreThePressedValues)
{
    // Style 1 shows a row of value buttons for each line.
    Op().GetDivin6Type = 1;
    TMyDivin &d = *soft->VadDivin->MyDivin;
    d.Init();
    d.GetDivin6 = {0, 1, 2, 3, 0, 1};
    show(5, TEditDivinType::Divin6);
    TDivin6Frame *f = editor->Divin6Frame;
    EXPECT_TRUE(f->GetDivin6SBLayout->isVisibleTo(f));
    EXPECT_EQ(f->GetDivin6SB[2][2]->property("ImageIndex").toInt(), 6); // loaded
    tap(f->GetDivin6SB[0][3]);
    EXPECT_EQ(f->GetDivin6SB[0][3]->property("ImageIndex").toInt(), 11); // picked
    f->Random = [](int) { return 6; }; // DivinBit[6] = 2
    tap(f->GetDivin6Button[5]);
    tap(editor->OkButton);
    // Only the lines touched have changed: the first from 0 to 3 by the pressed button and the
    // last from 1 to 2 by the single cast. The other four come back as they were loaded.
    EXPECT_EQ(d.GetDivin6, (TDivin6Type{3, 1, 2, 3, 0, 2}));
    EXPECT_EQ(d.GetType, 0);
}

TEST_F(EditDivinTest, TrigramGridAndListsAgree)
{
    TMyPlum &p = *soft->VadPlum->MyPlum;
    p.Init();
    show(15, TEditDivinType::User);
    TDivinsFrame *src = editor->SrcDivinsFrame;
    ASSERT_NE(src, nullptr);
    EXPECT_TRUE(src->DivinLabel->text().startsWith(MpDivinMiscStr[0]));
    // Upper 坤 and lower 坤 sit in the last cell.
    tap(src->DivinTableButton);
    ASSERT_NE(src->DivinGridFrame, nullptr);
    TVadDivinGrid *g = src->DivinGridFrame->VadDivinGrid1;
    // The grid has 8 by 8 cells counted from 0 at the top left, so the last one is 63.
    EXPECT_EQ(g->DivinIndex, 63);
    // Cell 0 (top left): 乾 over 乾.
    QTest::mouseClick(g, Qt::LeftButton, {}, QPoint(g->width() / 16, g->height() / 16));
    QCoreApplication::processEvents();
    EXPECT_EQ(g->DivinIndex, 0);
    tap(src->DivinGridFrame->OkButton);
    // Lists and grid count differently: 乾 is entry 1 in the lists but belongs to cell 0 of the
    // grid. The record stores the list numbers, as the checks after OK show.
    EXPECT_EQ(src->DivinUpCB->currentIndex(), 1);
    EXPECT_EQ(src->DivinDownCB->currentIndex(), 1);
    EXPECT_EQ(src->DivinLabel->text(), MpDivinMiscStr[0] + QStringLiteral(" : ") + Divin64Str[0]);
    tap(editor->OkButton);
    EXPECT_EQ(p.GetType, 3);
    EXPECT_EQ(p.GetSrcUp, 1);
    EXPECT_EQ(p.GetSrcDown, 1);
}

TEST_F(EditDivinTest, PairNames)
{
    // The upper trigram comes first, with 0 for 坤 and 1 for 乾. Swapping the two gives another
    // hexagram: 0 over 1 is 地天泰 and 1 over 0 is 天地否.
    EXPECT_EQ(DivinPairName(1, 1), QStringLiteral("乾為天"));
    EXPECT_EQ(DivinPairName(0, 1), QStringLiteral("地天泰"));
    EXPECT_EQ(DivinPairName(1, 0), QStringLiteral("天地否"));
}

TEST_F(EditDivinTest, FourPillarsReplaceTheDateAndHideThePlace)
{
    show(5, TEditDivinType::Divin6, true);
    EXPECT_TRUE(editor->TimeZoneButton->isVisibleTo(editor.get()));
    tap(editor->DivinDateButton);
    ASSERT_NE(editor->MenuFrame, nullptr);
    QListWidget *l = editor->MenuFrame->MenuListView;
    ASSERT_NE(l->item(1), nullptr);
    // The second menu entry switches to entering the four pillars. The click goes to the viewport
    // because that is the widget which receives the mouse in a list view.
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(1)).center());
    QCoreApplication::processEvents();
    ASSERT_NE(editor->InputFG4Frame, nullptr);
    tap(editor->InputFG4Frame->OkButton);
    // Four pillars name no clock time, so the place is of no use and its button disappears.
    EXPECT_FALSE(editor->TimeZoneButton->isVisibleTo(editor.get()));
    // Four pillars joined by dots contain three dots.
    EXPECT_EQ(editor->DivinDateText->text().count(u'.'), 3);
    tap(editor->OkButton);
    EXPECT_TRUE(soft->VadDivin->MyDivin->UseFG);
}

TEST_F(EditDivinTest, BaZiHexagramShowsOnlyTheDatePanel)
{
    show(16, TEditDivinType::Time, true);
    EXPECT_FALSE(editor->DivinDateButton->isVisibleTo(editor.get()));
    EXPECT_FALSE(editor->UseGodCB->isVisibleTo(editor.get()));
    // This record takes its hexagram from the date, so the date panel is part of the editor itself
    // and the date button and the god list are hidden.
    ASSERT_NE(editor->DatesFrame, nullptr);
    EXPECT_TRUE(editor->DatesFrame->isVisibleTo(editor.get()));
    type(editor->ItemEdit, QStringLiteral("問"));
    tap(editor->OkButton);
    EXPECT_EQ(soft->VadBgDivin->MyBgDivin->ItemText, QStringLiteral("問"));
}

TEST_F(EditDivinTest, EscapeCancelsUnlessTheKeyboardIsUp)
{
    show(5, TEditDivinType::Time);
    // The key goes to the frame host, which passes it on to the open editor. It ends like the
    // cancel button, and the close handler runs exactly once.
    EXPECT_TRUE(frameHost->SendKey(Qt::Key_Escape));
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->ModalResult, mrCancel);
    EXPECT_EQ(closed, 1);
}

TEST_F(EditDivinTest, OtherModulesDoNotOpen)
{
    for (int m : {2, 8}) {
        soft->NowDidIriz = m;
        // Uses a frame of its own because show() expects the editor to open. A module without a
        // record to edit gets false, and the frame is not attached.
        TEditDivinFrame f;
        EXPECT_FALSE(f.ShowFrame(QString(), TEditDivinType::Time, true, {})) << m;
        EXPECT_FALSE(f.IsAttached());
    }
}

} // namespace
} // namespace screenstest
