/*
 * Exercises the time zone list and the place editor through their widgets, on a real window, with
 * the network calls replaced by fixed answers. The fixture lends each frame a zone by pointer; a
 * test fills fields or clicks buttons, then compares that zone, the close count, the last modal
 * result and the toasts on the window. The fixture's dictionary supplies the rows of the zone
 * list, and the place editor opens that list as a frame of its own. The last part goes through a
 * record editor, where the place is held in a record instead of a zone.
 */
#include "AlmanacHost.h"
#include "almanac/dates/EditRecFrame.h"
#include "almanac/dates/LLFrame.h"
#include "almanac/dates/TimeZoneFrame.h"
#include "calendar/TimeZone.h"
#include "calendar/TimeZoneDic.h"
#include "engines/cmdj/FateCMDJRec.h"
#include "engines/divin/FateBgDivin.h"
#include "foundation/ConstsFolders.h"
#include "ui/VirtualKeyboard.h"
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
// Members are destroyed in reverse order, so the host goes before the window it was built on. The
// three counters start at 0 for each test because gtest builds a new fixture object for each one.
struct PlaceHost : ::testing::Test {
    std::unique_ptr<QWidget> window;
    std::unique_ptr<TPlainFrameHost> host;
    std::unique_ptr<almanactest::TZoneDicInUse> places;
    int closed = 0;
    int lastResult = 0;
    int lookups = 0;

    // The order matters: the host needs a window, FrameHost_ needs the host, and the dictionary
    // has to be in use before a test shows a zone list, whose rows are compared with it.
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(640, 960);
        window->show();
        host = std::make_unique<TPlainFrameHost>(window.get());
        FrameHost_ = host.get();
        // The handler is shared by the whole program, so its flag is put to a known value rather
        // than left as an earlier test had it.
        VKHandler->IsKeyboardShow = false;
        places = std::make_unique<almanactest::TZoneDicInUse>();
        // No test reaches the network: every call of the dialog is replaced.
        LLFrameNet() = {[] { return true; },
                        [this](TVadTimeZone &Z, const QString &, TMapType) {
                            // Only the place lookup is counted, not the zone lookup below, so a
                            // test can tell that a place was searched for while the zone was left
                            // alone.
                            ++lookups;
                            Z.Location().Longitude().SetValue(139.6917);
                            Z.Location().Latitude().SetValue(35.6895);
                            return true;
                        },
                        [](TVadTimeZone &Z) {
                            Z.SetID(QStringLiteral("Asia/Tokyo"));
                            return true;
                        },
                        [] { return true; }};
    }
    // The replaced lookup captures this fixture, so it must be taken out before the fixture dies.
    // FrameHost_ is cleared here too, while the host it points to still exists; the host itself
    // goes with the fixture's members.
    void TearDown() override
    {
        ResetLLFrameNet();
        places.reset();
        FrameHost_ = nullptr;
    }
    // Gives ShowFrame a callback that records how the frame ended. It adds to the same counter for
    // every frame it is handed to, so a test with several shows reads the total, and lastResult
    // holds only the latest answer.
    TVadFrame::TNotify onClose()
    {
        return [this](TVadFrame *F) {
            ++closed;
            lastResult = F->ModalResult;
        };
    }
    // Counts the toast widgets that exist under the window at this moment. It is not a running
    // total: a toast that has been removed no longer counts, so tests read it soon after the
    // action they check.
    int toasts() const
    {
        return int(window->findChildren<QWidget *>(QStringLiteral("ToastMainLayout")).size());
    }
};

// Column 1 holds the zone id and column 0 the display name. Hidden rows are searched too, so the
// answer is the row's place in the full list whatever the filter; -1 means the id has no row.
int rowOf(TTimeZoneFrame &F, const QString &Id)
{
    for (int i = 0; i < F.TimeZoneListView->topLevelItemCount(); ++i)
        if (F.TimeZoneListView->topLevelItem(i)->text(1) == Id)
            return i;
    return -1;
}

// The direction arguments are combo box indexes: for longitude 0 is west and 1 is east, for
// latitude 0 is north and 1 is south. West and south give negative degrees, so 74 with index 0 is
// read as -74.
void setFields(TLLFrame &F, const char *LonD, const char *LonM, const char *LonS, int LonDir, const char *LatD,
               const char *LatM, const char *LatS, int LatDir)
{
    F.LongitudeEdit1->setText(QString::fromUtf8(LonD));
    F.LongitudeEdit2->setText(QString::fromUtf8(LonM));
    F.LongitudeEdit3->setText(QString::fromUtf8(LonS));
    F.LongitudeCB->setCurrentIndex(LonDir);
    F.LatitudeEdit1->setText(QString::fromUtf8(LatD));
    F.LatitudeEdit2->setText(QString::fromUtf8(LatM));
    F.LatitudeEdit3->setText(QString::fromUtf8(LatS));
    F.LatitudeCB->setCurrentIndex(LatDir);
}
}

// Covers one frame shown twice: the first show builds the rows and puts their number in the
// caption, the second reuses them.
TEST_F(PlaceHost, ZoneListSelectsTheZoneAndCountsRowsOnce)
{
    TVadTimeZone zone;
    zone.SetID(QStringLiteral("Asia/Taipei"));
    TTimeZoneFrame f;
    f.ShowFrame(QString(), onClose(), &zone);
    ASSERT_EQ(f.TimeZoneListView->topLevelItemCount(), places->dic.IDList.size());
    EXPECT_EQ(f.CaptionLabel->text(), QStringLiteral("設定時區 (%1)").arg(places->dic.IDList.size()));
    const int taipei = rowOf(f, QStringLiteral("Asia/Taipei"));
    ASSERT_GE(taipei, 0);
    EXPECT_EQ(f.SelectedRow(), taipei);
    EXPECT_EQ(f.TimeZoneListView->topLevelItem(taipei)->text(0), places->dic.DisplayName(QStringLiteral("Asia/Taipei")));

    // The search box filters by name or id.
    f.SearchEdit->setText(QStringLiteral("tokyo"));
    int shown = 0;
    for (int i = 0; i < f.TimeZoneListView->topLevelItemCount(); ++i)
        shown += f.TimeZoneListView->topLevelItem(i)->isHidden() ? 0 : 1;
    // Lower case finds the row whose id is spelled Asia/Tokyo, so the filter must not depend on
    // case. Rows are hidden rather than removed, which is why the loop counts visible ones.
    EXPECT_EQ(shown, 1);
    // Empties the filter so that the row chosen next is picked from the full list.
    f.SearchEdit->clear();

    // Choosing another row and OK sets that id.
    f.TimeZoneListView->setCurrentItem(f.TimeZoneListView->topLevelItem(rowOf(f, QStringLiteral("Asia/Tokyo"))));
    f.OkButton->click();
    EXPECT_EQ(lastResult, mrOk);
    EXPECT_EQ(zone.GetID(), QStringLiteral("Asia/Tokyo"));

    // A second show with a caption of its own: no count, no rebuilt rows.
    QTreeWidgetItem *first = f.TimeZoneListView->topLevelItem(0);
    f.ShowFrame(QStringLiteral("時區"), onClose(), &zone);
    EXPECT_EQ(f.CaptionLabel->text(), QStringLiteral("時區"));
    // The same item pointer means the rows were kept; rebuilding the list would have made new
    // items.
    EXPECT_EQ(f.TimeZoneListView->topLevelItem(0), first);
    // The selection follows the zone lent at this show, which the OK above changed to Tokyo, not
    // the Taipei row of the first show.
    EXPECT_EQ(f.SelectedRow(), rowOf(f, QStringLiteral("Asia/Tokyo")));
}

TEST_F(PlaceHost, ZoneListOkWithoutRowCancelsWithToast)
{
    TVadTimeZone zone;
    zone.SetID(QStringLiteral("UTC")); // not a row of the list
    // Later checks compare with what the zone itself reports, so they prove that it was left alone
    // whatever form it keeps the id in.
    const QString before = zone.GetID();
    TTimeZoneFrame f;
    f.ShowFrame(QString(), onClose(), &zone);
    ASSERT_EQ(rowOf(f, before), -1);
    EXPECT_EQ(f.SelectedRow(), -1);
    f.OkButton->click();
    EXPECT_EQ(closed, 1);
    // OK with nothing selected has no id to write, so the frame answers as if cancelled and a
    // toast tells the user.
    EXPECT_EQ(lastResult, mrCancel);
    EXPECT_EQ(zone.GetID(), before);
    EXPECT_EQ(toasts(), 1);
}

TEST_F(PlaceHost, PlaceFieldsReadAndFold)
{
    // Each case is the text of the six fields, the two direction indexes and the degrees expected.
    // 34, 36, 13 south is 34 + 36/60 + 13/3600 = 34.60361111, negated. Longitude wraps, so 190
    // east becomes 190 - 360 = -170, while latitude is clamped, so 95 north becomes 90. A field
    // that is empty or not a number counts as 0 and the others are still used.
    struct Case {
        const char *lonD, *lonM, *lonS;
        int lonDir;
        const char *latD, *latM, *latS;
        int latDir;
        double lon, lat;
    } cases[] = {
        {"121", "30", "0", 1, "25", "2", "30.5", 0, 121.5, 25.0 + 2 / 60.0 + 30.5 / 3600},
        {"121", "30", "abc", 1, "25", "x", "", 0, 121.5, 25.0},   // text reads 0
        {"74", "0", "0", 0, "40", "42", "51", 0, -74.0, 40.0 + 42 / 60.0 + 51 / 3600.0},
        {"58", "22", "54", 1, "34", "36", "13", 1, 58.38166666, -34.60361111},
        {"190", "0", "0", 1, "25", "0", "0", 0, -170.0, 25.0},    // folded by the longitude
        {"10", "0", "0", 1, "95", "0", "0", 0, 10.0, 90.0},       // latitude stops at the pole
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lonD + std::string("/") + c.latD + "/" + c.lonS);
        // A new zone and a new frame for each case, so a field that failed to be read cannot pass
        // on a value left by the case before.
        TVadTimeZone zone;
        zone.Init();
        TLLFrame f;
        f.ShowFrame(QString(), onClose(), &zone, false);
        setFields(f, c.lonD, c.lonM, c.lonS, c.lonDir, c.latD, c.latM, c.latS, c.latDir);
        f.OkButton->click();
        EXPECT_EQ(lastResult, mrOk);
        // The tolerance is finer than the fields: a tenth of a second is about 0.000028 degrees,
        // so losing even that would fail.
        EXPECT_NEAR(zone.Location().Longitude().GetValue(), c.lon, 1e-6);
        EXPECT_NEAR(zone.Location().Latitude().GetValue(), c.lat, 1e-6);
    }
}

// Checks the way back from degrees to fields. 25.0418055 gives 25 degrees; 0.0418055 * 60 =
// 2.50833 gives 2 minutes; 0.50833 * 60 gives 30.5 seconds. Floating-point remainders must not
// show, so the texts are compared exactly.
TEST_F(PlaceHost, PlaceShowsTheLentPlaceAgain)
{
    TVadTimeZone zone;
    zone.Init();
    TLLFrame f;
    f.ShowFrame(QString(), onClose(), &zone, false);
    f.ToponymEdit->setText(QStringLiteral("台北"));
    setFields(f, "121", "30", "0", 1, "25", "2", "30.5", 0);
    f.OkButton->click();
    EXPECT_EQ(zone.Location().Toponym(), QStringLiteral("台北"));
    EXPECT_NEAR(zone.Location().Latitude().GetValue(), 25.0418, 1e-4);
    f.ShowFrame(QString(), onClose(), &zone, false);
    EXPECT_EQ(f.LongitudeEdit1->text(), QStringLiteral("121"));
    EXPECT_EQ(f.LongitudeEdit2->text(), QStringLiteral("30"));
    EXPECT_EQ(f.LongitudeEdit3->text(), QStringLiteral("0"));
    EXPECT_EQ(f.LongitudeCB->currentIndex(), 1);
    EXPECT_EQ(f.LatitudeEdit1->text(), QStringLiteral("25"));
    EXPECT_EQ(f.LatitudeEdit2->text(), QStringLiteral("2"));
    EXPECT_EQ(f.LatitudeEdit3->text(), QStringLiteral("30.5"));
    EXPECT_EQ(f.LatitudeCB->currentIndex(), 0);
    // Nothing here touched the zone, so the label still has the id that Init gave.
    EXPECT_EQ(f.TimeZoneLabel->text(), QStringLiteral("Asia/Taipei"));
}

TEST_F(PlaceHost, SwitchShownOnlyForBirthRecordsAndHidesThePanel)
{
    TVadTimeZone zone;
    zone.Init();
    TLLFrame f;
    f.ShowFrame(QString(), onClose(), &zone, false);
    EXPECT_FALSE(f.UseTimeZoneChk->isVisible());
    EXPECT_TRUE(f.LLRectangle->isVisible());
    // Taken while the switch is hidden; the show with the switch must be taller by exactly the
    // switch's own height plus 10.
    const float shortHeight = f.FrameShowData.Height;

    f.UseTimeZoneChk->setChecked(true);
    f.ShowFrame(QString(), onClose(), &zone, true);
    EXPECT_TRUE(f.UseTimeZoneChk->isVisible());
    EXPECT_FLOAT_EQ(f.FrameShowData.Height, shortHeight + f.UseTimeZoneChk->sizeHint().height() + 10);
    f.ToponymEdit->setText(QStringLiteral("高雄"));
    // Turning the switch off hides the place panel but does not discard its fields, as the OK
    // below shows by writing the toponym.
    f.UseTimeZoneChk->setChecked(false);
    EXPECT_FALSE(f.LLRectangle->isVisible());
    EXPECT_FALSE(f.UseTimeZone);
    // OK still writes the place fields.
    f.OkButton->click();
    EXPECT_EQ(zone.Location().Toponym(), QStringLiteral("高雄"));
    f.UseTimeZoneChk->setChecked(true);
    EXPECT_TRUE(f.UseTimeZone);
    // A later host without the switch sees the place panel, even after it was
    // switched off.
    f.ShowFrame(QString(), onClose(), &zone, true);
    // The panel is hidden and the box cancelled on purpose: the next show offers no switch, so a
    // panel that stayed hidden could not be brought back by the user.
    f.UseTimeZoneChk->setChecked(false);
    f.CancelButton->click();
    f.ShowFrame(QString(), onClose(), &zone, false);
    EXPECT_FALSE(f.UseTimeZoneChk->isVisible());
    EXPECT_TRUE(f.LLRectangle->isVisible());
}

// Follows a lookup into the fields, then through both ways of closing. Init's place is 中原 at 120
// east, 25 north, in Asia/Taipei, and that is what Cancel must bring back.
TEST_F(PlaceHost, OnlineLookupShowsFoundPlaceAndCancelPutsBackTheOldOne)
{
    TVadTimeZone zone;
    zone.Init();
    TLLFrame f;
    f.ShowFrame(QString(), onClose(), &zone, false);
    f.ToponymEdit->setText(QStringLiteral("東京"));
    f.NetTimeZoneButton->click();
    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(f.LongitudeEdit1->text(), QStringLiteral("139"));
    EXPECT_EQ(f.LatitudeEdit1->text(), QStringLiteral("35"));
    EXPECT_EQ(f.TimeZoneLabel->text(), QStringLiteral("Asia/Tokyo"));
    EXPECT_EQ(toasts(), 1); // "TimeZoneFound"
    f.CancelButton->click();
    EXPECT_EQ(lastResult, mrCancel);
    // Compared as exact doubles, since the old values are to be put back and not worked out again
    // from the texts in the fields.
    EXPECT_DOUBLE_EQ(zone.Location().Longitude().GetValue(), 120.0);
    EXPECT_DOUBLE_EQ(zone.Location().Latitude().GetValue(), 25.0);
    EXPECT_EQ(zone.Location().Toponym(), QStringLiteral("中原"));
    EXPECT_EQ(zone.GetID(), QStringLiteral("Asia/Taipei"));

    // After OK the found place stays.
    f.ShowFrame(QString(), onClose(), &zone, false);
    f.ToponymEdit->setText(QStringLiteral("東京"));
    f.NetTimeZoneButton->click();
    f.OkButton->click();
    // OK goes through degrees, minutes and seconds: 139.6917 is 139, 41, 30.12. The tolerance of
    // 0.0001 degrees, or 0.36 seconds, leaves room for rounding of the shown seconds.
    EXPECT_NEAR(zone.Location().Longitude().GetValue(), 139.6917, 1e-4);
    EXPECT_EQ(zone.GetID(), QStringLiteral("Asia/Tokyo"));
}

// The steps share one open editor and build on each other, so the toast and lookup counts are
// running ones and the steps cannot be reordered without changing the numbers.
TEST_F(PlaceHost, OnlineLookupRefusals)
{
    TVadTimeZone zone;
    zone.Init();
    TLLFrame f;
    f.ShowFrame(QString(), onClose(), &zone, false);
    // An empty name: a toast, nothing looked up.
    f.ToponymEdit->setText(QStringLiteral("   "));
    f.NetTimeZoneButton->click();
    // A name of blanks alone counts as empty, and the fields keep the 120 from Init.
    EXPECT_EQ(lookups, 0);
    EXPECT_EQ(toasts(), 1);
    EXPECT_EQ(f.LongitudeEdit1->text(), QStringLiteral("120"));
    // Offline: a toast for the lookup and for the locate button, nothing else.
    LLFrameNet().IsOnline = [] { return false; };
    f.ToponymEdit->setText(QStringLiteral("東京"));
    f.NetTimeZoneButton->click();
    f.LocationButton->click();
    EXPECT_EQ(lookups, 0);
    // One toast from the empty name, one from the offline lookup and one from the offline locate
    // button.
    EXPECT_EQ(toasts(), 3);
    // Online, the locate button only tests the network.
    LLFrameNet().IsOnline = [] { return true; };
    f.LocationButton->click();
    EXPECT_EQ(toasts(), 3);
    EXPECT_EQ(lookups, 0);
    // Without the public search site the zone is not looked up, the place is shown.
    LLFrameNet().HaveGoogle = [] { return false; };
    f.NetTimeZoneButton->click();
    // The place search still runs and fills 139, but the replaced zone lookup, which would have
    // set Asia/Tokyo, is not used, so the label keeps Asia/Taipei.
    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(f.LongitudeEdit1->text(), QStringLiteral("139"));
    EXPECT_EQ(f.TimeZoneLabel->text(), QStringLiteral("Asia/Taipei"));
}

TEST_F(PlaceHost, ZoneListFromThePlaceEditor)
{
    TVadTimeZone zone;
    zone.Init();
    TLLFrame f;
    f.ShowFrame(QString(), onClose(), &zone, false);
    f.TimeZoneButton->click();
    ASSERT_NE(f.TimeZoneFrame, nullptr);
    // The editor's panel is out of sight while the list is open and must come back once the list
    // closes, whichever way it closed.
    EXPECT_FALSE(f.DialogPanel->isVisible());
    TTimeZoneFrame *list = f.TimeZoneFrame;
    list->TimeZoneListView->setCurrentItem(list->TimeZoneListView->topLevelItem(rowOf(*list, QStringLiteral("Asia/Tokyo"))));
    list->OkButton->click();
    EXPECT_TRUE(f.DialogPanel->isVisible());
    EXPECT_EQ(f.TimeZoneLabel->text(), QStringLiteral("Asia/Tokyo"));
    // The list reports its closing to the editor, not to the callback given to the editor, so the
    // count is still 0.
    EXPECT_EQ(closed, 0); // the place editor is still open
    // Escape cancels the place editor, and the zone the list set goes back too.
    EXPECT_TRUE(host->SendKey(Qt::Key_Escape));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(lastResult, mrCancel);
    EXPECT_EQ(zone.GetID(), QStringLiteral("Asia/Taipei"));
    // The closed list is taken off the host, and freed when closed frames are freed.
    // The close animation runs on timers, so wait for it rather than for a fixed time.
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.TimeZoneFrame == nullptr; }, 30000));
    const bool savedFree = NowFrameFree;
    // With the flag off a closed list is detached but not freed, so the editor keeps pointing to
    // the same object. The flag is global, so its old value is put back at the end.
    NowFrameFree = false;
    f.ShowFrame(QString(), onClose(), &zone, false);
    f.TimeZoneButton->click();
    list = f.TimeZoneFrame;
    list->CancelButton->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !list->IsAttached(); }, 30000));
    EXPECT_EQ(f.TimeZoneFrame, list);
    NowFrameFree = savedFree;
}

// Two people's places in a row, the zone typed into the list's search box as a
// user does, whether the list is kept between uses or made anew.
TEST_F(PlaceHost, ZoneListSearchStartsEmptyAndOkTakesOnlyAShownRow)
{
    const bool savedFree = NowFrameFree;
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "list kept" : "list freed");
        NowFrameFree = !keep;
        TLLFrame f;
        const auto click = [](QWidget *W) { QTest::mouseClick(W, Qt::LeftButton, {}, W->rect().center()); };
        // Opens the list from the place editor and types into what has the focus.
        const auto search = [&](const QString &Text) -> TTimeZoneFrame * {
            click(f.TimeZoneButton);
            TTimeZoneFrame *list = f.TimeZoneFrame;
            if (!list)
                return nullptr;
            // Lets pending events run so that the focus has settled before the keys are sent.
            QCoreApplication::processEvents();
            // The keys go to whatever has the focus, not straight to the search box, so the text
            // checks made by the callers also prove that opening the list puts the focus there.
            QWidget *focus = QApplication::focusWidget();
            QTest::keyClicks(focus ? focus : window.get(), Text);
            return list;
        };
        // OK on the list; its answer, once the list has left the host.
        int toastsAfterOk = 0;
        const auto okList = [&](TTimeZoneFrame *List) {
            click(List->OkButton);
            // The answer and the toasts are read before waiting: when closed frames are freed the
            // list is gone after the wait, and a toast may have left the window by then.
            const int result = List->ModalResult;
            toastsAfterOk = toasts();
            // Either outcome ends the wait: the pointer is cleared when the list is freed, or the
            // list is merely detached when it is kept.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !f.TimeZoneFrame || !f.TimeZoneFrame->IsAttached(); }, 30000));
            return result;
        };
        const auto clickRow = [&](TTimeZoneFrame *List, const QString &Id) {
            QTreeWidgetItem *item = List->TimeZoneListView->topLevelItem(rowOf(*List, Id));
            ASSERT_FALSE(item->isHidden()) << Id.toStdString();
            // The hidden rows change the layout, so it has to be brought up to date before the
            // row's rectangle is asked for. The helper does not scroll, so the text typed must
            // leave the wanted row within the viewport.
            QCoreApplication::processEvents();
            const QRect r = List->TimeZoneListView->visualItemRect(item);
            ASSERT_TRUE(List->TimeZoneListView->viewport()->rect().contains(r.center()));
            QTest::mouseClick(List->TimeZoneListView->viewport(), Qt::LeftButton, {}, r.center());
        };

        // The first person: Sydney.
        TVadTimeZone first;
        first.Init();
        f.ShowFrame(QString(), onClose(), &first, false);
        TTimeZoneFrame *list = search("Sydney");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->SearchEdit->text().toStdString(), "Sydney");
        clickRow(list, QStringLiteral("Australia/Sydney"));
        EXPECT_EQ(okList(list), mrOk);
        click(f.OkButton);
        EXPECT_EQ(first.GetID().toStdString(), "Australia/Sydney");

        // The second person, on Taipei: the search starts empty, so London is found.
        TVadTimeZone second;
        second.Init();
        f.ShowFrame(QString(), onClose(), &second, false);
        // Toasts of earlier steps may still be on the window, so the check is for one more than
        // this number.
        const int toastsBefore = toasts();
        list = search("Europe");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->SearchEdit->text().toStdString(), "Europe");
        EXPECT_FALSE(list->TimeZoneListView->topLevelItem(rowOf(*list, QStringLiteral("Europe/London")))->isHidden());
        // OK before a row is picked among several: the hidden Taipei row is not taken.
        EXPECT_TRUE(list->TimeZoneListView->topLevelItem(rowOf(*list, QStringLiteral("Asia/Taipei")))->isHidden());
        // Taipei is the zone in force but the filter hides its row, and OK must not take a row the
        // user cannot see. With several rows left and none picked, it cancels.
        EXPECT_EQ(okList(list), mrCancel);
        EXPECT_EQ(toastsAfterOk, toastsBefore + 1);
        EXPECT_EQ(f.TimeZoneLabel->text().toStdString(), "Asia/Taipei");
        // Again, this time picking the row.
        list = search("London");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->SearchEdit->text().toStdString(), "London");
        clickRow(list, QStringLiteral("Europe/London"));
        EXPECT_EQ(okList(list), mrOk);
        EXPECT_EQ(f.TimeZoneLabel->text().toStdString(), "Europe/London");
        // Escape in the search box cancels the list and nothing else.
        const int closedBefore = closed;
        list = search(QStringLiteral("Tokyo"));
        ASSERT_NE(list, nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !f.TimeZoneFrame || !f.TimeZoneFrame->IsAttached(); }, 30000));
        EXPECT_TRUE(f.DialogPanel->isVisible());
        EXPECT_EQ(closed, closedBefore);
        EXPECT_EQ(f.TimeZoneLabel->text().toStdString(), "Europe/London");
        click(f.OkButton);
        EXPECT_EQ(second.GetID().toStdString(), "Europe/London");
        // The same editor served both people, so this makes sure that the second use wrote nothing
        // into the zone lent by the first.
        EXPECT_EQ(first.GetID().toStdString(), "Australia/Sydney");
    }
    NowFrameFree = savedFree;
}

// The record editors' place dialog, for both kinds of record it serves: OK
// writes the place and the zone's use back to the record, Cancel leaves it.
template <class TRec> class TZoneEditor : public TEditRecFrame {
public:
    TZoneEditor() : TEditRecFrame(TFrameShowType::RatioMax1, 320, 455) {}
    // Lends the record by address; the dialog writes into this very object on OK, which is why the
    // tests read Rec directly afterwards.
    void TimeZoneButtonClick() override { EditTimeZone(&Rec); }
    TRec Rec;
};

// The record is filled before the editor is shown, and the dialog must open with its toponym. The
// place is then retyped and the switch clicked once, turning the use of the zone from false to
// true, so that both values differ from the record whichever button closes the dialog.
template <class TRec> void editPlace(TZoneEditor<TRec> &E, bool Ok)
{
    E.Rec.Toponym = QStringLiteral("台北");
    E.Rec.UseTimeZone = false;
    E.ShowCommon(QString(), {});
    QTest::mouseClick(E.TimeZoneButton, Qt::LeftButton, {}, E.TimeZoneButton->rect().center());
    ASSERT_NE(E.LLFrame, nullptr);
    ASSERT_TRUE(E.LLFrame->IsAttached());
    EXPECT_EQ(E.LLFrame->ToponymEdit->text(), QStringLiteral("台北"));
    E.LLFrame->ToponymEdit->clear();
    QTest::keyClicks(E.LLFrame->ToponymEdit, QStringLiteral("Tokyo"));
    E.LLFrame->UseTimeZoneChk->click();
    QPushButton *close = Ok ? E.LLFrame->OkButton : E.LLFrame->CancelButton;
    QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
}

// The flag doubles as the expected UseTimeZone: OK leaves Tokyo and true, Cancel leaves 台北 and
// false.
TEST_F(PlaceHost, RecordEditorsPlaceDialogWritesBackOnOkOnly)
{
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        const QString place = ok ? QStringLiteral("Tokyo") : QStringLiteral("台北");
        {
            // The inner block destroys this editor and its dialog before the second editor is
            // built on the same host.
            TZoneEditor<TMyBgDivin> e; // a chart record
            editPlace(e, ok);
            EXPECT_EQ(e.Rec.Toponym, place);
            EXPECT_EQ(e.Rec.UseTimeZone, ok);
        }
        {
            TZoneEditor<TMyCMDJ> e; // the Qi Men record, a kind of its own
            editPlace(e, ok);
            EXPECT_EQ(e.Rec.Toponym, place);
            EXPECT_EQ(e.Rec.UseTimeZone, ok);
        }
    }
}
