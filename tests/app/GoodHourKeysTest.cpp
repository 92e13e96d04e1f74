// 吉時 in the person editor by keys: ticked by Space or Enter, its box says
// how the ages of the luck pillars are counted; however the box is answered,
// the keys are back on 吉時, which shows the focus ticked, and the next key
// acts there: Space unticks it, with no box.
#include "KeyWalk.h"
#include "MessageBoxProbe.h"
#include "ShellTestEnv.h"

#include "almanac/dates/DatesFrame.h"
#include "app/BirFrame.h"
#include "app/MainForm.h"

#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>

#include <memory>

struct GoodHourKeys : keywalk::Folder {};

namespace {

// W's edge, as drawn now, is the style's focus colour all round (seven points
// a side, clear of the rounded corners).
bool ghFramed(QWidget *W)
{
    QCoreApplication::sendPostedEvents();
    const QImage img = W->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb focus = ActiveStyle.Colors.value(QStringLiteral("focus")) | 0xFF000000;
    const auto at = [&img](int X, int Y) { return img.valid(X, Y) ? img.pixel(X, Y) | 0xFF000000 : 0u; };
    const QRect r = img.rect();
    for (int i = 2; i <= 8; ++i) {
        const int x = r.left() + r.width() * i / 10, y = r.top() + r.height() * i / 10;
        if (at(x, r.top()) != focus || at(x, r.bottom()) != focus || at(r.left(), y) != focus ||
            at(r.right(), y) != focus)
            return false;
    }
    return true;
}

const struct {
    const char *Name;
    Qt::Key Tick;   // the key that ticks 吉時
    Qt::Key Answer; // the key that answers its box
} ghCases[] = {
    {"Space, the box answered by Enter", Qt::Key_Space, Qt::Key_Return},
    {"Enter, the box answered by Space", Qt::Key_Return, Qt::Key_Space},
    {"Space, the box answered by Escape", Qt::Key_Space, Qt::Key_Escape},
};

} // namespace

TEST_F(GoodHourKeys, TheKeysComeBackToTheGoodHourAfterItsBox)
{
    for (const keywalk::TLookCase &look : {keywalk::LookCases[0], keywalk::LookCases[2]})
        for (const auto &c : ghCases) {
            SCOPED_TRACE(std::string(look.Name) + ", " + c.Name);
            const auto f = keywalk::start(look.Style, look.Scale);
            ASSERT_NO_FATAL_FAILURE(keywalk::openNewPerson(*f));
            TBirFrame *e = keywalk::editor(*f);
            QCheckBox *good = e->HourGoodChk;
            for (int n = 0; n < 60 && QApplication::focusWidget() != good; ++n)
                keywalk::key(*f, Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), good) << "Tab never reaches 吉時";
            ASSERT_FALSE(good->isChecked());

            keywalk::key(*f, c.Tick);
            ASSERT_TRUE(good->isChecked()) << "the key does not tick 吉時";
            ASSERT_TRUE(e->DatesFrame->HourCB->isHidden()) << "the hour list stays with 吉時 ticked";
            TVadFrame *box = nullptr;
            ASSERT_TRUE(testutil::waitFor([&box] { return (box = msgtest::shownBox()) != nullptr; })) << "no box";
            ASSERT_TRUE(testutil::waitFor([box] { return QApplication::focusWidget() == box->OkButton; }));
            keywalk::key(*f, c.Answer);
            ASSERT_TRUE(testutil::waitFor([] { return msgtest::shownBox() == nullptr; })) << "the key left the box up";
            ASSERT_TRUE(testutil::letFrameTimersRun());
            QWidget *now = QApplication::focusWidget();
            EXPECT_EQ(now, good) << "the keys are on " << (now ? now->objectName().toStdString() : "nothing")
                                 << " after the box, not on 吉時";
            EXPECT_TRUE(good->isChecked());
            EXPECT_TRUE(testutil::waitFor([good] { return ghFramed(good); })) << "吉時 ticked shows no focus";

            keywalk::key(*f, Qt::Key_Space);
            EXPECT_FALSE(good->isChecked()) << "Space after the box does not untick 吉時";
            EXPECT_FALSE(e->DatesFrame->HourCB->isHidden()) << "the hour list does not come back";
            EXPECT_EQ(msgtest::shownBox(), nullptr) << "unticking asks something";
            EXPECT_EQ(QApplication::focusWidget(), good) << "the keys left 吉時 as it was unticked";
            keywalk::resetTextSize();
        }
}
