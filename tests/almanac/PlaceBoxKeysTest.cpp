// The place box by keys alone: Tab reaches ✓ and ㄨ as well as the fields,
// Enter in a one-line field presses ✓, Space on ✓ or ㄨ presses it, and the
// zone list takes a row; every key sent to the focused widget.
#include "AlmanacHost.h"
#include "almanac/dates/LLFrame.h"
#include "almanac/dates/TimeZoneFrame.h"
#include "calendar/TimeZone.h"
#include "calendar/TimeZoneDic.h"
#include "common/Wait.h"
#include "ui/FrameHost.h"
#include "ui/VirtualKeyboard.h"
#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {
struct PlaceBoxKeys : almanactest::HostedWindow {
    std::unique_ptr<almanactest::TZoneDicInUse> places;
    std::unique_ptr<TLLFrame> box;
    TVadTimeZone zone;
    int closed = 0;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(HostedWindow::SetUp());
        places = std::make_unique<almanactest::TZoneDicInUse>();
        // Nothing reaches the network.
        LLFrameNet() = {[] { return false; }, [](TVadTimeZone &, const QString &, TMapType) { return false; },
                        [](TVadTimeZone &) { return false; }, [] { return false; }};
        box = std::make_unique<TLLFrame>();
    }
    void TearDown() override
    {
        box.reset();
        ResetLLFrameNet();
        places.reset();
        HostedWindow::TearDown();
    }
    void open(bool UseTimeZone)
    {
        zone.Location().SetToponym(QStringLiteral("台北"));
        zone.Location().Longitude().SetValue(121.5);
        zone.Location().Latitude().SetValue(25);
        zone.SetID(QStringLiteral("Asia/Taipei"));
        box->UseTimeZoneChk->setChecked(true);
        box->ShowFrame(QStringLiteral("出生地點時區"), [this](TVadFrame *) { ++closed; }, &zone, UseTimeZone);
        ASSERT_EQ(focus(), box->ToponymEdit);
    }
    // What the focused field holds replaced by Text, as a user selects it all and types.
    static void replace(const QString &Text)
    {
        key(Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : Text)
            QTest::sendKeyEvent(QTest::Click, focus(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    static bool tabTo(const QWidget *W)
    {
        for (int n = 0; n < 40 && focus() != W; ++n)
            key(Qt::Key_Tab);
        return focus() == W;
    }
};
} // namespace

// Tab goes round the switch, the fields, the zone button, ✓ and ㄨ.
TEST_F(PlaceBoxKeys, TabReachesOkAndCancel)
{
    for (const bool use : {true, false}) {
        SCOPED_TRACE(use ? "with the switch" : "without the switch");
        ASSERT_NO_FATAL_FAILURE(open(use));
        QList<QWidget *> round;
        for (int n = 0; n < 40 && !round.contains(focus()); ++n) {
            round << focus();
            key(Qt::Key_Tab);
        }
        QList<QWidget *> want = {box->OkButton,      box->CancelButton,   box->ToponymEdit,    box->LongitudeEdit1,
                                 box->LongitudeEdit2, box->LongitudeEdit3, box->LongitudeCB,    box->LatitudeEdit1,
                                 box->LatitudeEdit2,  box->LatitudeEdit3,  box->LatitudeCB,     box->TimeZoneButton};
        if (use)
            want << box->UseTimeZoneChk;
        for (QWidget *w : want)
            EXPECT_TRUE(round.contains(w)) << w->objectName().toStdString() << " is never reached";
        ASSERT_TRUE(tabTo(box->CancelButton));
        key(Qt::Key_Space);
        EXPECT_EQ(box->ModalResult, mrCancel);
        ASSERT_TRUE(testutil::waitDetached(box.get()));
    }
}

// Enter in any one-line field takes what was typed, as ✓ does; Space on ㄨ
// leaves the lent place as it was.
TEST_F(PlaceBoxKeys, EnterInAFieldPressesOk)
{
    struct Case {
        const char *name;
        QLineEdit *TLLFrame::*field;
        Qt::Key enter;
        Qt::KeyboardModifiers mods;
    } cases[] = {
        {"the address", &TLLFrame::ToponymEdit, Qt::Key_Return, Qt::NoModifier},
        {"longitude degrees", &TLLFrame::LongitudeEdit1, Qt::Key_Enter, Qt::KeypadModifier},
        {"longitude minutes", &TLLFrame::LongitudeEdit2, Qt::Key_Return, Qt::NoModifier},
        {"longitude seconds", &TLLFrame::LongitudeEdit3, Qt::Key_Return, Qt::NoModifier},
        {"latitude degrees", &TLLFrame::LatitudeEdit1, Qt::Key_Return, Qt::NoModifier},
        {"latitude minutes", &TLLFrame::LatitudeEdit2, Qt::Key_Enter, Qt::KeypadModifier},
        {"latitude seconds", &TLLFrame::LatitudeEdit3, Qt::Key_Return, Qt::NoModifier},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        closed = 0;
        ASSERT_NO_FATAL_FAILURE(open(true));
        replace(QStringLiteral("高雄"));
        ASSERT_TRUE(tabTo(box->LongitudeEdit1));
        replace(QStringLiteral("120"));
        ASSERT_TRUE(tabTo(box->LatitudeEdit2));
        replace(QStringLiteral("37"));
        ASSERT_TRUE(tabTo((*box).*c.field));
        key(c.enter, c.mods);
        EXPECT_EQ(closed, 1);
        ASSERT_EQ(box->ModalResult, mrOk) << "Enter did not press ✓";
        EXPECT_EQ(zone.Location().Toponym(), QStringLiteral("高雄"));
        EXPECT_NEAR(zone.Location().Longitude().GetValue(), 120.5, 1e-9);
        EXPECT_NEAR(zone.Location().Latitude().GetValue(), 25 + 37.0 / 60, 1e-9);
        ASSERT_TRUE(testutil::waitDetached(box.get()));
    }

    ASSERT_NO_FATAL_FAILURE(open(true));
    replace(QStringLiteral("台南"));
    ASSERT_TRUE(tabTo(box->CancelButton));
    key(Qt::Key_Space);
    EXPECT_EQ(box->ModalResult, mrCancel);
    EXPECT_EQ(zone.Location().Toponym(), QStringLiteral("台北"));
    ASSERT_TRUE(testutil::waitDetached(box.get()));
    ASSERT_NO_FATAL_FAILURE(open(true));
    replace(QStringLiteral("台南"));
    ASSERT_TRUE(tabTo(box->OkButton));
    key(Qt::Key_Space);
    EXPECT_EQ(box->ModalResult, mrOk);
    EXPECT_EQ(zone.Location().Toponym(), QStringLiteral("台南"));
}

namespace {
// The id of the row the zone list shows Step shown rows on from the row of Id
// (from the first shown row where Id is empty).
QString shownRowFrom(const TTimeZoneFrame &List, const QString &Id, int Step)
{
    const QTreeWidget *rows = List.TimeZoneListView;
    const int n = rows->topLevelItemCount();
    int at = -1;
    for (int i = 0; i < n && at < 0; ++i)
        if (Id.isEmpty() ? !rows->topLevelItem(i)->isHidden() : rows->topLevelItem(i)->text(1) == Id)
            at = i;
    for (int i = at, left = std::abs(Step); at >= 0 && i >= 0 && i < n; i += Step < 0 ? -1 : 1)
        if (!rows->topLevelItem(i)->isHidden() && left-- == 0)
            return rows->topLevelItem(i)->text(1);
    return {};
}
} // namespace

// The zone list, opened by Enter on the zone button, by keys alone: what is
// typed filters the rows; Enter there takes the one row left or the marked
// one; Down or Up from the search steps onto the zone in force (else onto the
// first or the last row left), then on into the rows, and Enter on a row
// takes it. The place box stays open with the keys.
TEST_F(PlaceBoxKeys, TheZoneListTakesARowByKeys)
{
    const struct Case {
        const char *name;
        const char *typed;
        QList<Qt::Key> keys; // then Enter
        const char *from;    // the zone taken is Step shown rows on from this one
        int step;            // (from the first row left where it is empty); null: none is
    } cases[] = {
        {"one row left", "Tokyo", {}, "Asia/Tokyo", 0},
        {"the marked row among those left", "Asia", {}, "Asia/Taipei", 0},
        {"Down from the search onto the one row left", "Tokyo", {Qt::Key_Down}, "Asia/Tokyo", 0},
        {"Down from the search onto the zone in force", "", {Qt::Key_Down}, "Asia/Taipei", 0},
        {"Down from the search onto the first row left, the zone in force not among them", "Europe",
         {Qt::Key_Down}, "", 0},
        {"Down twice from the search: the row after the zone in force", "", {Qt::Key_Down, Qt::Key_Down},
         "Asia/Taipei", 1},
        {"Up from the search onto the zone in force", "Asia", {Qt::Key_Up}, "Asia/Taipei", 0},
        {"Up twice from the search: the row before the zone in force", "Asia", {Qt::Key_Up, Qt::Key_Up},
         "Asia/Taipei", -1},
        {"Down thrice, then Up, in the rows", "", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up},
         "Asia/Taipei", 1},
        {"no row left", "zzz", {}, nullptr, 0},
        {"several rows left, none marked", "Europe", {}, nullptr, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(open(true));
        ASSERT_TRUE(tabTo(box->TimeZoneButton));
        key(Qt::Key_Return);
        QPointer<TTimeZoneFrame> list = box->TimeZoneFrame;
        ASSERT_TRUE(list && list->IsAttached()) << "Enter on the zone button opens no zone list";
        ASSERT_EQ(focus(), list->SearchEdit);
        for (const QChar ch : QString::fromLatin1(c.typed))
            QTest::sendKeyEvent(QTest::Click, focus(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
        const QString want = c.from ? shownRowFrom(*list, QString::fromLatin1(c.from), c.step) : QString();
        ASSERT_TRUE(!c.from || !want.isEmpty());
        for (const Qt::Key k : c.keys)
            key(k);
        if (!c.keys.isEmpty())
            EXPECT_EQ(focus(), list->TimeZoneListView) << "the arrows left the keys in the search";
        key(Qt::Key_Return);
        ASSERT_TRUE(list->IsClosing() || !list->IsAttached()) << "Enter left the zone list open";
        EXPECT_EQ(list->ModalResult, want.isEmpty() ? mrCancel : mrOk);
        EXPECT_EQ(zone.GetID().toStdString(), want.isEmpty() ? "Asia/Taipei" : want.toStdString());
        ASSERT_TRUE(testutil::waitFor([&list] { return !list || !list->IsAttached(); }));
        if (!want.isEmpty())
            EXPECT_EQ(box->TimeZoneLabel->text().toStdString(), want.toStdString());
        // The key went no further: the place box is open, with the keys.
        EXPECT_TRUE(box->IsAttached() && !box->IsClosing()) << "the Enter also closed the place box";
        EXPECT_EQ(closed, 0);
        ASSERT_NE(focus(), nullptr);
        EXPECT_TRUE(box->isAncestorOf(focus())) << focus()->objectName().toStdString();
        ASSERT_TRUE(tabTo(box->CancelButton));
        key(Qt::Key_Space);
        ASSERT_TRUE(testutil::waitDetached(box.get()));
        closed = 0;
    }
}
