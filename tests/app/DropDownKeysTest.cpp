// The screens' drop-down lists by keys: Enter or the keypad's Enter on the
// focused list opens it, as Space does; in the open list Down and Enter take
// the next row and close it; Escape closes the list alone. Every key goes to
// what has the keyboard, each control reached by Tab.
#include "KeyWalk.h"

#include "almanac/dates/DatesFrame.h"
#include "app/BirDB.h"
#include "app/BirFrame.h"
#include "app/MainForm.h"
#include "app/SysOpFrame.h"
#include "ui/DropDownBox.h"

#include <QtGui/QGuiApplication>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>

#include <functional>
#include <ostream>

namespace {

// The list is open and has the keys: the program's own list in the window,
// else Qt's pop-up once the window system made it the focus window.
bool ddOpen(const QComboBox *Box)
{
    if (const auto *own = dynamic_cast<const TDropDownBox *>(Box))
        return own->IsDroppedDown() && own->DropList()->hasFocus();
    const QWidget *popup = Box->view()->window();
    return popup->isVisible() && QGuiApplication::focusWindow() == popup->windowHandle();
}

bool ddClosed(const QComboBox *Box)
{
    if (const auto *own = dynamic_cast<const TDropDownBox *>(Box))
        return !own->IsDroppedDown();
    return !Box->view()->window()->isVisible();
}

bool ddTabTo(TMainForm &F, QWidget *W)
{
    for (int n = 0; n < 60 && QApplication::focusWidget() != W; ++n)
        keywalk::key(F, Qt::Key_Tab);
    return QApplication::focusWidget() == W;
}

struct TDropCase {
    const char *Id;
    const char *Name;
    std::function<void(TMainForm &)> To;           // to the screen with the list
    std::function<QWidget *(TMainForm &)> At;      // the control Tab reaches
    std::function<QComboBox *(TMainForm &)> List;  // whose list Enter there opens
};

// Named in a failure by its words.
void PrintTo(const TDropCase &C, std::ostream *Os) { *Os << C.Name; }

QComboBox *ddSurname(TMainForm &F) { return keywalk::editor(F)->SurNameCB; }
QComboBox *ddHour(TMainForm &F) { return keywalk::editor(F)->DatesFrame->HourCB; }
QComboBox *ddLuckAge(TMainForm &F) { return keywalk::editor(F)->MyBgDuCB; }
QComboBox *ddOrder(TMainForm &F) { return F.BirDBFrame->BirOrderByCB; }
QComboBox *ddShown(TMainForm &F) { return F.BirDBFrame->BirRecordLoadCB; }
QComboBox *ddChoice(TMainForm &F) { return F.SysOpFrame->OpCB; }

// The 起運 age list, opened from its button by Space, a row taken.
void ddToLuckAgeChosen(TMainForm &F)
{
    ASSERT_NO_FATAL_FAILURE(keywalk::openNewPerson(F));
    TBirFrame &e = *keywalk::editor(F);
    ASSERT_TRUE(ddTabTo(F, e.MyBgDuButton));
    keywalk::key(F, Qt::Key_Space);
    ASSERT_TRUE(testutil::waitFor([&e] { return ddOpen(e.MyBgDuCB); }));
    keywalk::key(F, Qt::Key_Down);
    keywalk::key(F, Qt::Key_Return);
    ASSERT_TRUE(testutil::waitFor([&e] { return ddClosed(e.MyBgDuCB); }));
    ASSERT_TRUE(testutil::letFrameTimersRun());
    // The button shows the age chosen, and nothing hides it.
    ASSERT_TRUE(e.MyBgDuButton->isVisible());
    ASSERT_FALSE(e.MyBgDuCB->isVisible()) << "the list's box stays over the 起運 button";
    ASSERT_EQ(QApplication::focusWidget(), e.MyBgDuButton);
}

// A new person at noon, typed on the date pad by keys: the hour list has rows
// after and before that hour whatever the clock says (a new person comes at
// the present hour, and in the day's last one it is the list's last row).
void ddToNoon(TMainForm &F)
{
    ASSERT_NO_FATAL_FAILURE(keywalk::openNewPerson(F));
    TDatesFrame &pad = *keywalk::editor(F)->DatesFrame;
    ASSERT_TRUE(ddTabTo(F, pad.HourSB));
    keywalk::key(F, Qt::Key_1);
    keywalk::key(F, Qt::Key_2);
    keywalk::key(F, Qt::Key_Space);
    ASSERT_EQ(pad.HourLabel->text(), QStringLiteral("12"));
}

// The options screen's list of a choice, opened from its row and left by
// Escape: the closed list keeps the keys.
void ddToChoice(TMainForm &F)
{
    ASSERT_NO_FATAL_FAILURE(keywalk::openOptions(F));
    TSysOpFrame &s = *F.SysOpFrame;
    TOpItem *it = s.Item(QStringLiteral("ShowBirDateMode"));
    ASSERT_NE(it, nullptr);
    keywalk::clickRow(s.OpListView, it->ListViewItem_);
    ASSERT_TRUE(testutil::waitFor([&s] { return ddOpen(s.OpCB); })) << "no list for the row";
    keywalk::key(F, Qt::Key_Escape);
    ASSERT_TRUE(testutil::waitFor([&s] { return ddClosed(s.OpCB); }));
    ASSERT_TRUE(s.OpCB->isVisible());
}

const TDropCase DropCases[] = {
    {"Surname", "person editor, 單姓", keywalk::openNewPerson, ddSurname, ddSurname},
    {"Hour", "person editor, the hour list", ddToNoon, ddHour, ddHour},
    {"LuckAge", "person editor, the 起運 age list", keywalk::openNewPerson,
     [](TMainForm &F) -> QWidget * { return keywalk::editor(F)->MyBgDuButton; }, ddLuckAge},
    {"LuckAgeChosen", "person editor, the 起運 age list after a choice", ddToLuckAgeChosen,
     [](TMainForm &F) -> QWidget * { return keywalk::editor(F)->MyBgDuButton; }, ddLuckAge},
    {"Order", "records, the order list", keywalk::openRecords, ddOrder, ddOrder},
    {"Shown", "records, 前 200 筆", keywalk::openRecords, ddShown, ddShown},
    {"Choice", "options, a choice's list", ddToChoice, ddChoice, ddChoice},
};

struct DropDownKeys : keywalk::Folder, ::testing::WithParamInterface<TDropCase> {};

} // namespace

TEST_P(DropDownKeys, EnterOpensTheFocusedList)
{
    const TDropCase &c = GetParam();
    SCOPED_TRACE(c.Name);
    auto f = keywalk::start();
    ASSERT_NO_FATAL_FAILURE(c.To(*f));
    QWidget *at = c.At(*f);
    QComboBox *list = c.List(*f);
    ASSERT_TRUE(ddTabTo(*f, at)) << "Tab never reaches the list";
    TVadFrame *screen = keywalk::topFrame(*f);
    ASSERT_NE(screen, nullptr);
    const auto stays = [&] {
        EXPECT_EQ(keywalk::topFrame(*f), screen) << "the screen under the list went";
        EXPECT_FALSE(screen->IsClosing());
    };
    const int before = list->currentIndex();
    ASSERT_LT(before + 1, list->count());

    // Enter opens it; Escape closes the list alone, nothing chosen.
    keywalk::key(*f, Qt::Key_Return);
    ASSERT_TRUE(testutil::waitFor([list] { return ddOpen(list); })) << "Enter opened no list";
    keywalk::key(*f, Qt::Key_Escape);
    ASSERT_TRUE(testutil::waitFor([list] { return ddClosed(list); })) << "Escape left the list open";
    ASSERT_TRUE(testutil::letFrameTimersRun());
    stays();
    EXPECT_EQ(list->currentIndex(), before);
    ASSERT_EQ(QApplication::focusWidget(), at) << "the keys are not back on the list";

    // The keypad's Enter opens it again; Down and Enter take the next row.
    keywalk::key(*f, Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_TRUE(testutil::waitFor([list] { return ddOpen(list); })) << "the keypad's Enter opened no list";
    keywalk::key(*f, Qt::Key_Down);
    keywalk::key(*f, Qt::Key_Return);
    ASSERT_TRUE(testutil::waitFor([list] { return ddClosed(list); })) << "Enter left the list open";
    ASSERT_TRUE(testutil::letFrameTimersRun());
    stays();
    EXPECT_EQ(list->currentIndex(), before + 1) << "Enter in the list took no row";
}

INSTANTIATE_TEST_SUITE_P(Lists, DropDownKeys, ::testing::ValuesIn(DropCases),
                         [](const ::testing::TestParamInfo<TDropCase> &I) { return std::string(I.param.Id); });
