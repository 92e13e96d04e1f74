// A new person made whole by keys, as a keyboard user makes one: the name
// typed, the birth date typed on the date pad (or found from custom pillars),
// the place typed in the place box and taken by Enter, the editor taken by ✓;
// every key sent to the focused widget and each control reached by Tab or the
// arrows.
#include "AppTestEnv.h"
#include "common/Wait.h"

#include "almanac/dates/DatesFrame.h"
#include "almanac/dates/LLFrame.h"
#include "app/BirFrame.h"
#include "app/BirFrameShow.h"
#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "core/DBBir.h"
#include "engines/FateBase.h"
#include "screens/MyFGsFrame.h"
#include "ui/MessageBoxFrame.h"
#include "ui/VirtualKeyboard.h"

#include <QtSql/QSqlQuery>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

namespace {

class PersonByKeys : public apptest::AppEnv {
protected:
    void SetUp() override
    {
        apptest::AppEnv::SetUp();
        host->show();
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        VKHandler->IsKeyboardShow = false;
        // No request leaves the machine.
        LLFrameNet() = {[] { return false; }, [](TVadTimeZone &, const QString &, TMapType) { return false; },
                        [](TVadTimeZone &) { return false; }, [] { return false; }};
    }
    void TearDown() override
    {
        ResetLLFrameNet();
        apptest::AppEnv::TearDown();
    }
    static QWidget *focus() { return QApplication::focusWidget(); }
    static void key(Qt::Key K, Qt::KeyboardModifiers Mods = Qt::NoModifier)
    {
        ASSERT_NE(focus(), nullptr);
        QTest::keyPress(focus(), K, Mods);
        QTest::keyRelease(focus(), K, Mods);
    }
    // Text as an input method gives it, character by character.
    static void type(const QString &Text)
    {
        for (const QChar c : Text)
            QTest::sendKeyEvent(QTest::Click, focus(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    static void digits(const char *Text)
    {
        for (const char *c = Text; *c; ++c)
            key(Qt::Key(Qt::Key_0 + (*c - '0')));
    }
    static bool tabTo(const QWidget *W)
    {
        for (int n = 0; n < 80 && focus() != W; ++n)
            key(Qt::Key_Tab);
        return focus() == W;
    }
    // The focused field's text replaced by Text.
    static void replace(const QString &Text)
    {
        key(Qt::Key_A, Qt::ControlModifier);
        type(Text);
    }
    // Digits typed on the pad, then its field key reached by Tab and pressed by Space.
    void padEntry(const char *Digits, QPushButton *Field)
    {
        digits(Digits);
        ASSERT_EQ(editor().DatesFrame->NumText(), QString::fromLatin1(Digits));
        ASSERT_TRUE(tabTo(Field)) << "Tab never reaches " << Field->objectName().toStdString();
        key(Qt::Key_Space);
        ASSERT_EQ(editor().DatesFrame->NumText(), QString());
    }
    TBirFrame &editor() { return *shows.BirFrame; }
    std::unique_ptr<TMyData> stored(int Key)
    {
        auto q = row(QStringLiteral("SELECT * FROM Bir WHERE iKey=%1").arg(Key));
        auto m = std::make_unique<TMyData>();
        soft->DBToMyData(*q, *m, false);
        return m;
    }
    static qint64 entered(const TVadDate &D)
    {
        quint16 y, mo, d, h, mi, s, ms;
        VadDecodeDate(D.InputDateTime(), y, mo, d);
        VadDecodeTime(D.InputDateTime(), h, mi, s, ms);
        return ((qint64(y) * 100 + mo) * 100 + d) * 10000 + h * 100 + mi;
    }

    TBirFrameShow shows;
    int savedKey = -1;
};

} // namespace

TEST_F(PersonByKeys, APersonMadeByKeysIsStoredWithTheTypedDateAndPlace)
{
    shows.OnSaved = [this](int Key) { savedKey = Key; };
    shows.BirFrameShow(10);
    ASSERT_TRUE(editor().IsAttached());
    TDatesFrame &pad = *editor().DatesFrame;
    ASSERT_EQ(focus(), editor().NameEdit);
    type(QStringLiteral("王小明"));

    // The date: the solar reading, then each value typed and given its key;
    // from the year key on, the arrows reach the next one.
    ASSERT_TRUE(tabTo(pad.DateTypeSB1)) << "Tab never reaches 陽曆";
    key(Qt::Key_Space);
    ASSERT_TRUE(pad.DateTypeSB1->isChecked());
    ASSERT_NO_FATAL_FAILURE(padEntry("1990", pad.YearSB));
    digits("5");
    key(Qt::Key_Down);
    ASSERT_EQ(focus(), pad.MonthSB);
    key(Qt::Key_Space);
    ASSERT_NO_FATAL_FAILURE(padEntry("17", pad.DaySB));
    ASSERT_NO_FATAL_FAILURE(padEntry("14", pad.HourSB));
    ASSERT_NO_FATAL_FAILURE(padEntry("30", pad.MinuteSB));
    EXPECT_EQ(entered(*editor().MyData().FateDate), 199005171430);

    // The place: its box opened from the tool bar, the switch on, the fields
    // typed, Enter in the last one.
    ASSERT_TRUE(tabTo(editor().TimeZoneButton)) << "Tab never reaches the place button";
    key(Qt::Key_Space);
    ASSERT_TRUE(editor().LLFrame && editor().LLFrame->IsAttached()) << "no place box";
    TLLFrame &place = *editor().LLFrame;
    if (!place.UseTimeZoneChk->isChecked()) {
        ASSERT_TRUE(tabTo(place.UseTimeZoneChk));
        key(Qt::Key_Space);
    }
    ASSERT_TRUE(place.LLRectangle->isVisible());
    const struct {
        QWidget *field;
        const char *text;
    } fields[] = {{place.ToponymEdit, "高雄"},     {place.LongitudeEdit1, "120"}, {place.LongitudeEdit2, "18"},
                  {place.LongitudeEdit3, "0"},     {place.LatitudeEdit1, "22"},   {place.LatitudeEdit2, "37"},
                  {place.LatitudeEdit3, "30"}};
    for (const auto &f : fields) {
        ASSERT_TRUE(tabTo(f.field)) << "Tab never reaches " << f.field->objectName().toStdString();
        replace(QString::fromUtf8(f.text));
    }
    ASSERT_TRUE(tabTo(place.LongitudeCB));
    if (place.LongitudeCB->currentIndex() != 1)
        key(Qt::Key_Down); // E東經
    ASSERT_EQ(place.LongitudeCB->currentIndex(), 1);
    ASSERT_TRUE(tabTo(place.LatitudeCB));
    key(Qt::Key_Up); // N北緯
    ASSERT_EQ(place.LatitudeCB->currentIndex(), 0);
    ASSERT_TRUE(tabTo(place.LatitudeEdit3));
    key(Qt::Key_Return);
    ASSERT_EQ(place.ModalResult, mrOk) << "Enter in the field did not take the place";
    ASSERT_TRUE(testutil::waitDetached(&place));
    EXPECT_EQ(focus(), editor().TimeZoneButton) << "the keys are not back on the place button";
    EXPECT_EQ(editor().MyData().Toponym, QStringLiteral("高雄"));

    // The editor: Tab to ✓, Space.
    ASSERT_TRUE(tabTo(editor().OkButton)) << "Tab never reaches the editor's ✓";
    key(Qt::Key_Space);
    ASSERT_GT(savedKey, 0) << "nothing was stored";
    auto m = stored(savedKey);
    EXPECT_EQ(m->NameSrc, QStringLiteral("王小明"));
    EXPECT_EQ(entered(*m->FateDate), 199005171430);
    EXPECT_TRUE(m->UseTimeZone);
    EXPECT_EQ(m->Toponym, QStringLiteral("高雄"));
    EXPECT_NEAR(m->Longitude, 120.3, 1e-6);
    EXPECT_NEAR(m->Latitude, 22.625, 1e-6);
}

// The date typed as a keyboard user goes from the name field the editor
// opens in: Tab to the pad, 1990, Tab to 公元年 and Space, then each value
// typed and its key reached by Down and pressed by Space; where the Republic
// year's key shows, it stands between 公元年 and 月, one Down more.
TEST_F(PersonByKeys, AWholeDateTypedFromTheNameField)
{
    for (const bool republic : {false, true}) {
        SCOPED_TRACE(republic ? "Republic years shown" : "common era only");
        DidIriz1->SysOp->TaiwanYear = republic;
        DidIriz1->SysOp->LastInputDateType = 1;
        shows.BirFrameShow(10);
        ASSERT_TRUE(editor().IsAttached());
        TDatesFrame &pad = *editor().DatesFrame;
        ASSERT_EQ(focus(), editor().NameEdit);
        ASSERT_TRUE(tabTo(pad.DatesLayout)) << "Tab never reaches the pad";
        digits("1990");
        ASSERT_TRUE(tabTo(pad.YearSB)) << "Tab never reaches 公元年";
        key(Qt::Key_Space);
        const struct {
            const char *digits;
            int downs;
            QPushButton *field;
        } steps[] = {{"5", republic ? 2 : 1, pad.MonthSB},
                     {"17", 1, pad.DaySB},
                     {"14", 1, pad.HourSB},
                     {"30", 1, pad.MinuteSB}};
        for (const auto &s : steps) {
            SCOPED_TRACE(s.field->objectName().toStdString());
            digits(s.digits);
            for (int n = 0; n < s.downs; ++n)
                key(Qt::Key_Down);
            ASSERT_EQ(focus(), s.field) << (focus() ? focus()->objectName().toStdString() : "none");
            key(Qt::Key_Space);
        }
        EXPECT_EQ(entered(*editor().MyData().FateDate), 199005171430);
        EXPECT_EQ(pad.NumText(), QString());
        key(Qt::Key_Escape);
        ASSERT_TRUE(testutil::waitDetached(&editor()));
    }
}

// Custom pillars: 干支搜尋日期 pressed by Enter lists the dates, reached from
// there by Shift+Tab; a row reached by Down and taken by Space or Enter dates
// the person, as a tap on it does, and ✓ by Tab and Enter stores that row's date.
TEST_F(PersonByKeys, ADateFoundFromPillarsIsTakenByKeys)
{
    TVadDate moment(false);
    moment.SetVadDate(1, 1985, 4, 20, 13, 45, 0);
    shows.OnSaved = [this](int Key) { savedKey = Key; };
    shows.BirFrameShow(12);
    ASSERT_TRUE(shows.MessageBoxFrame && shows.MessageBoxFrame->IsAttached()) << "no notice before the editor";
    key(Qt::Key_Return);
    ASSERT_TRUE(editor().IsAttached() && editor().IsPillarMode());
    ASSERT_TRUE(testutil::waitDetached(shows.MessageBoxFrame));
    // The pillars of the moment (their picker is a screen of its own).
    for (int i = 0; i < 4; ++i)
        editor().MyData().MyP4[i].SetFG(moment.P4[i].FG());
    editor().MyFGsFrame->OpToForm();
    ASSERT_EQ(focus(), editor().NameEdit);
    type(QStringLiteral("李四"));

    ASSERT_TRUE(tabTo(editor().FGToDateButton)) << "Tab never reaches 干支搜尋日期";
    key(Qt::Key_Return);
    ASSERT_TRUE(editor().FGToDateButton->isHidden()) << "Enter started no search";
    QListWidget *found = editor().FGToDateListView;
    ASSERT_TRUE(QTest::qWaitFor([this] { return !editor().FGToDateButton->isHidden(); }, 60000));
    ASSERT_TRUE(found->isVisible());
    ASSERT_GE(found->count(), 3);

    // The keys on 干支搜尋日期 again as 中止 gives way to it; the list stands
    // just before it.
    ASSERT_TRUE(QTest::qWaitFor([this] { return focus() == editor().FGToDateButton; }))
        << "the keys are not back on 干支搜尋日期";
    key(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(focus(), found) << "Shift+Tab from 干支搜尋日期 does not reach the found dates";

    // A row for each key, each one further down: the later one is the one kept.
    const auto dateOf = [](double Moment) {
        TVadDate d(false);
        d.SetInputDateTime(Moment);
        return entered(d);
    };
    double taken = 0;
    for (const Qt::Key k : {Qt::Key_Space, Qt::Key_Return}) {
        SCOPED_TRACE(k == Qt::Key_Space ? "Space" : "Enter");
        const int before = found->currentRow();
        key(Qt::Key_Down);
        ASSERT_EQ(found->currentRow(), before + 1);
        key(k);
        taken = found->currentItem()->data(Qt::UserRole + 3).toDouble();
        EXPECT_FALSE(editor().MyData().UseFG) << "the row was not taken";
        EXPECT_EQ(entered(*editor().MyData().FateDate), dateOf(taken));
        EXPECT_TRUE(editor().IsAttached() && !editor().IsClosing());
        EXPECT_EQ(focus(), found);
    }

    ASSERT_TRUE(tabTo(editor().OkButton)) << "Tab never reaches the editor's ✓";
    key(Qt::Key_Return);
    ASSERT_GT(savedKey, 0) << "nothing was stored";
    auto m = stored(savedKey);
    EXPECT_EQ(m->NameSrc, QStringLiteral("李四"));
    EXPECT_FALSE(m->UseFG) << "stored with the pillars alone";
    EXPECT_EQ(entered(*m->FateDate), dateOf(taken));
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(m->FateDate->P4[p].FG(), moment.P4[p].FG()) << "pillar " << p;
}
