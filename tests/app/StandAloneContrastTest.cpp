// Controls outside lists as drawn in each shipped style over the main window:
// every stand-alone check box stands out from what it lies on by 3:1 (WCAG 2,
// non-text contrast), ticked and unticked, and so does the picture of every
// icon button against the button's face; the place dialog's switch keeps the
// dialog's margin.
#include "Contrast.h"
#include "ShellTestEnv.h"
#include "almanac/dates/DatesFrame.h"
#include "almanac/dates/LLFrame.h"
#include "almanac/screens/SeldayFindFrame.h"
#include "app/BirDB.h"
#include "app/BirFrame.h"
#include "app/BirFrameShow.h"
#include "app/MainForm.h"
#include "screens/FGFrame.h"
#include "screens/MyGvFrame.h"
#include "ui/MessageBoxFrame.h"
#include "ui/TreeFrame.h"

#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QTabWidget>

#include <functional>
#include <memory>
#include <sstream>

namespace standalonecontrast {

using apptest::detachOnClose;
using apptest::dominant;

constexpr double NonTextContrast = 3.0;

const char *const Styles[] = {"AndroidDiamondWood.fsf", "Android.fsf"};

QImage shotOf(TMainForm &F)
{
    return F.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QRect inWindow(const QWidget *W, const TMainForm &F, const QRect &R)
{
    return R.translated(W->mapTo(&F, QPoint(0, 0)));
}

void tap(TMainForm &F, const QWidget *W, QPoint At)
{
    QTest::mouseClick(F.windowHandle(), Qt::LeftButton, {}, W->mapTo(&F, At));
}

std::string hexOf(QRgb C)
{
    std::ostringstream s;
    s << '#' << std::hex << (C & 0xFFFFFF);
    return s.str();
}

// The box of a check box, in the window.
QRect boxOf(const QCheckBox *C, const TMainForm &F)
{
    QStyleOptionButton opt;
    opt.initFrom(C);
    return inWindow(C, F, C->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, C));
}

void tapBox(TMainForm &F, const QCheckBox *C)
{
    QTest::mouseClick(F.windowHandle(), Qt::LeftButton, {}, boxOf(C, F).center());
}

// The box's outline against what lies around it (a ring two to three pixels out).
void expectBoxStandsOut(TMainForm &F, const QCheckBox *C, const std::string &What)
{
    ASSERT_TRUE(C->isVisible()) << What;
    const QImage img = shotOf(F);
    const QRect box = boxOf(C, F);
    const QRgb back = dominant(img, box.adjusted(-3, -3, 3, 3), box.adjusted(-1, -1, 1, 1));
    EXPECT_GE(apptest::outlineOn(img, box, back), NonTextContrast)
        << What << (C->isChecked() ? ", ticked" : ", unticked") << ", on " << hexOf(back);
}

// As shown, then turned over by a tap on its box (AfterTap closes what the tap
// opened), then tapped back.
void expectBothStates(TMainForm &F, QCheckBox *C, const std::string &What,
                      const std::function<void()> &AfterTap = {})
{
    expectBoxStandsOut(F, C, What);
    for (int i = 0; i < 2; ++i) {
        const bool was = C->isChecked();
        tapBox(F, C);
        ASSERT_NE(C->isChecked(), was) << What << ": a tap on the box turns it over";
        if (AfterTap)
            AfterTap();
        expectBoxStandsOut(F, C, What);
    }
}

// The picture of an icon button against the button's face.
void expectIconStandsOut(TMainForm &F, const QPushButton *B, const std::string &What)
{
    ASSERT_TRUE(B->isVisible()) << What;
    ASSERT_FALSE(B->icon().isNull()) << What;
    const QImage img = shotOf(F);
    const QRect r = inWindow(B, F, B->rect());
    const QRgb face = dominant(img, r.adjusted(2, 2, -2, -2));
    QRect icon(QPoint(0, 0), B->iconSize());
    icon.moveCenter(r.center());
    EXPECT_GE(apptest::strongestOn(img, icon, face), NonTextContrast) << What << " on " << hexOf(face);
}

void closeFrame(TMainForm &F, TVadFrame *Frame, QPushButton *Cancel)
{
    tap(F, Cancel, Cancel->rect().center());
    ASSERT_TRUE(testutil::waitDetached(Frame));
}

TEST(StandAloneContrast, RecordEditorPlaceDialogAndGroupTags)
{
    for (const char *style : Styles) {
        SCOPED_TRACE(style);
        apptest::TProgramFolder dir;
        std::unique_ptr<TMainForm> f;
        ASSERT_NO_FATAL_FAILURE(apptest::startInStyle(style, f));
        TBirFrame *e = apptest::openEditor(*f);
        ASSERT_NE(e, nullptr);
        TDatesFrame *k = e->DatesFrame;
        ASSERT_TRUE(e->KeypadOnScreen());

        for (QPushButton *b : {e->TagButton, e->TimeZoneButton, e->CameraButton})
            expectIconStandsOut(*f, b, "editor's " + b->objectName().toStdString());

        // Ticking 吉時 tells about the luck's start in a message box first.
        expectBothStates(*f, e->HourGoodChk, "吉時", [&] {
            if (e->HourGoodChk->isChecked()) {
                ASSERT_TRUE(e->MessageBoxFrame && e->MessageBoxFrame->IsAttached());
                closeFrame(*f, e->MessageBoxFrame, e->MessageBoxFrame->OkButton);
            }
        });

        // A lunar second month of 2023, which has a leap second month.
        tap(*f, k->DateTypeSB0, k->DateTypeSB0->rect().center());
        for (QPushButton *key : {k->SB[2], k->SB[0], k->SB[2], k->SB[3], k->YearSB, k->SB[2], k->MonthSB})
            tap(*f, key, key->rect().center());
        ASSERT_TRUE(k->EMonthChk->isVisible());
        expectBothStates(*f, k->EMonthChk, "閏");

        // The place dialog with its switch.
        tap(*f, e->TimeZoneButton, e->TimeZoneButton->rect().center());
        TLLFrame *ll = e->LLFrame;
        ASSERT_TRUE(ll && ll->IsAttached());
        ASSERT_TRUE(ll->UseTimeZoneChk->isVisible());
        {
            // The switch keeps the dialog's margin: its box is not at the edge.
            const QRect box = boxOf(ll->UseTimeZoneChk, *f);
            const QRect panel = inWindow(ll->DialogPanel, *f, ll->DialogPanel->rect());
            EXPECT_GE(box.left() - panel.left(), 8) << "the switch's box touches the dialog's left edge";
        }
        expectIconStandsOut(*f, ll->LocationButton, "place dialog's LocationButton");
        expectBothStates(*f, ll->UseTimeZoneChk, "使用經緯度調整出生時間");
        // The place fields show while the switch is on.
        if (!ll->UseTimeZoneChk->isChecked())
            tapBox(*f, ll->UseTimeZoneChk);
        expectIconStandsOut(*f, ll->TimeZoneButton, "place dialog's TimeZoneButton");
        closeFrame(*f, ll, ll->CancelButton);

        // The group tags: the tree's › and ‹ buttons.
        tap(*f, e->TagButton, e->TagButton->rect().center());
        TTreeFrame *tree = e->TreeFrame;
        ASSERT_TRUE(tree && tree->IsAttached());
        expectIconStandsOut(*f, tree->ExpandButton, "group tree's ›");
        expectIconStandsOut(*f, tree->CollapseButton, "group tree's ‹");
        closeFrame(*f, tree, tree->CancelButton);

        closeFrame(*f, e, e->CancelButton);
        EXPECT_TRUE(f->close());
    }
}

// The other dialogs with check boxes, shown over the main window.
TEST(StandAloneContrast, OtherDialogsCheckBoxes)
{
    for (const char *style : Styles) {
        SCOPED_TRACE(style);
        apptest::TProgramFolder dir;
        std::unique_ptr<TMainForm> f;
        ASSERT_NO_FATAL_FAILURE(apptest::startInStyle(style, f));
        {
            TSeldayFindFrame find;
            find.ShowFrame(QString(), detachOnClose);
            ASSERT_TRUE(find.IsAttached());
            QTabWidget *tabs = find.SeldayTabControl;
            const int multi = tabs->indexOf(find.MultiTab);
            ASSERT_GE(multi, 0);
            QTabBar *bar = tabs->tabBar();
            tap(*f, bar, bar->tabRect(multi).center());
            ASSERT_EQ(tabs->currentIndex(), multi);
            for (QCheckBox *c : {find.TestChk, find.AngleChk, find.NoAfternoonChk, find.NoSueyPohChk})
                expectBothStates(*f, c, "good-day search's " + c->objectName().toStdString());
            closeFrame(*f, &find, find.CancelButton);
        }
        {
            TMyGvFrame gv;
            gv.ShowFrame(QString(), detachOnClose);
            ASSERT_TRUE(gv.IsAttached());
            for (QCheckBox *c : {gv.MyGvMainStarChk, gv.MyChangeFiveBoardChk, gv.BirResaveChk})
                expectBothStates(*f, c, "Zi Wei settings' " + c->objectName().toStdString());
            closeFrame(*f, &gv, gv.CancelButton);
        }
        {
            TFGFrame fg;
            fg.ShowFrame(QString(), detachOnClose, 2, 0, true);
            ASSERT_TRUE(fg.IsAttached());
            expectBothStates(*f, fg.FGFixChk, "pillar picker's FGFixChk");
            closeFrame(*f, &fg, fg.CancelButton);
        }
        EXPECT_TRUE(f->close());
    }
}

} // namespace standalonecontrast
