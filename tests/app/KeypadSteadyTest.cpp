// The keypad's keys stay where a user's finger found them: while a number is
// typed, while it goes into a field and while the leap-month box comes and
// goes, every key keeps its place and size in the window, so that a second tap
// where the first landed hits the same key; in the record editor and in the
// date dialog, in both styles, both scripts and at 100, 120 and 130 % text.
#include "Contrast.h"
#include "ShellTestEnv.h"
#include "almanac/dates/DatesFrame.h"
#include "almanac/dates/InputDateFrame.h"
#include "app/BirDB.h"
#include "app/BirFrame.h"
#include "app/BirFrameShow.h"
#include "app/MainForm.h"
#include "calendar/Date.h"

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <memory>
#include <sstream>
#include <vector>

namespace keypadsteady {

using apptest::detachOnClose;

// Every key of the keypad, and the hour list.
std::vector<QWidget *> keysOf(TDatesFrame *K)
{
    std::vector<QWidget *> keys(K->SB, K->SB + 10);
    for (QWidget *w : std::initializer_list<QWidget *>{K->ClearSB, K->DateTypeSB0, K->DateTypeSB1, K->TodaySB,
                                                       K->YearSB, K->MonthSB, K->DaySB, K->HourSB, K->MinuteSB,
                                                       K->HourCB})
        keys.push_back(w);
    return keys;
}

using Places = std::vector<QRect>;

// Where each key shows in the window, once the layouts have settled.
Places placesOf(TMainForm &F, TDatesFrame *K)
{
    EXPECT_TRUE(testutil::waitLaidOut(K));
    Places p;
    for (const QWidget *w : keysOf(K))
        p.push_back(QRect(w->mapTo(&F, QPoint(0, 0)), w->size()));
    return p;
}

std::string rectText(const QRect &R)
{
    std::ostringstream s;
    s << R.width() << "x" << R.height() << " at " << R.x() << "," << R.y();
    return s.str();
}

void expectSamePlaces(const Places &Before, const Places &Now, TDatesFrame *K, const std::string &After)
{
    const std::vector<QWidget *> keys = keysOf(K);
    std::string moved;
    for (size_t i = 0; i < keys.size(); ++i)
        if (Now[i] != Before[i])
            moved += "\n  " + keys[i]->objectName().toStdString() + ": " + rectText(Now[i]) + ", was " +
                     rectText(Before[i]);
    EXPECT_TRUE(moved.empty()) << "keys moved after " << After << ":" << moved;
}

// A tap where the widget shows in the window.
void tap(TMainForm &F, const QWidget *W)
{
    QTest::mouseClick(F.windowHandle(), Qt::LeftButton, {}, W->mapTo(&F, W->rect().center()));
}

// 1, 9, 9, 0 typed, then a lunar 2023 with its second month (a year with a
// leap second month: 閏 shows), then the solar reading again (閏 goes): the
// keys measured after each tap.
void typeAndWatch(TMainForm &F, TDatesFrame *K)
{
    tap(F, K->DateTypeSB1);
    tap(F, K->ClearSB);
    ASSERT_FALSE(K->EMonthChk->isVisible());
    const Places before = placesOf(F, K);
    for (const int d : {1, 9, 9, 0}) {
        tap(F, K->SB[d]);
        expectSamePlaces(before, placesOf(F, K), K, "typing " + K->NumText().toStdString());
    }
    ASSERT_EQ(K->NumText(), QStringLiteral("1990"));
    tap(F, K->ClearSB);
    expectSamePlaces(before, placesOf(F, K), K, "清除");
    tap(F, K->DateTypeSB0);
    expectSamePlaces(before, placesOf(F, K), K, "農曆");
    for (QWidget *key : std::initializer_list<QWidget *>{K->SB[2], K->SB[0], K->SB[2], K->SB[3], K->YearSB,
                                                         K->SB[2], K->MonthSB})
        tap(F, key);
    ASSERT_EQ(K->MonthLabel->text(), QStringLiteral("02"));
    ASSERT_TRUE(K->EMonthChk->isVisible()) << "lunar 2023-2 has a leap month";
    expectSamePlaces(before, placesOf(F, K), K, "閏 shown");
    tap(F, K->DateTypeSB1);
    ASSERT_FALSE(K->EMonthChk->isVisible());
    expectSamePlaces(before, placesOf(F, K), K, "閏 gone");
}

struct Start {
    const char *Style;
    float FontScale;
    int LangID;
};

const Start Starts[] = {
    {"AndroidDiamondWood.fsf", 1.0f, 0}, {"Android.fsf", 1.0f, 1},
    {"AndroidDiamondWood.fsf", 1.2f, 1}, {"Android.fsf", 1.2f, 0},
    {"AndroidDiamondWood.fsf", 1.3f, 0}, {"Android.fsf", 1.3f, 1},
    {"AndroidDiamondWood.fsf", 1.3f, 1}, {"Android.fsf", 1.3f, 0},
};

TEST(KeypadSteady, KeysKeepTheirPlaceWhileTypingAndWhenLeapShows)
{
    for (const Start &s : Starts) {
        SCOPED_TRACE(std::string(s.Style) + " at " + std::to_string(int(s.FontScale * 100 + 0.5f)) + " %, language " +
                     std::to_string(s.LangID));
        apptest::TProgramFolder dir;
        std::unique_ptr<TMainForm> f;
        ASSERT_NO_FATAL_FAILURE(apptest::startInStyle(s.Style, f, s.FontScale, s.LangID));
        TBirDBFrame *b = apptest::openRecords(*f);
        ASSERT_NE(b, nullptr);
        apptest::onBothKeypads(*f, b, [&f](TDatesFrame *K) { typeAndWatch(*f, K); });
        b->CancelButton->click();
        ASSERT_TRUE(testutil::waitDetached(b));
        EXPECT_TRUE(f->close());
    }
}

} // namespace keypadsteady
