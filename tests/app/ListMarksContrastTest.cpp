// Marks of lists as drawn in each shipped style over the main window: a scroll
// bar's handle stands out from its groove, and the light style's zone list's
// chosen row from the striped rows around it, by 3:1 (WCAG 2, non-text contrast); the chosen row's
// text reads on it at 4.5:1. The zone list is opened as a user opens it: the
// person editor, its place dialog, the zone button there.
#include "Contrast.h"
#include "ShellTestEnv.h"
#include "almanac/dates/LLFrame.h"
#include "almanac/dates/TimeZoneFrame.h"
#include "app/BirFrame.h"
#include "app/MainForm.h"

#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionSlider>
#include <QtWidgets/QTreeWidget>

#include <memory>
#include <sstream>

namespace listmarks {

using apptest::contrast;
using apptest::dominant;

constexpr double NonTextContrast = 3.0;

std::string hexOf(QRgb C)
{
    std::ostringstream s;
    s << '#' << std::hex << (C & 0xFFFFFF);
    return s.str();
}

QImage shotOf(QWidget *W)
{
    return W->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void tap(TMainForm &F, const QWidget *W)
{
    QTest::mouseClick(F.windowHandle(), Qt::LeftButton, {}, W->mapTo(&F, W->rect().center()));
}

// The zone list over the place dialog over the person editor.
struct ZoneList {
    TBirFrame *Editor = nullptr;
    TLLFrame *Place = nullptr;
    TTimeZoneFrame *Zones = nullptr;
};

void openZoneList(TMainForm &F, ZoneList &Z)
{
    Z.Editor = apptest::openEditor(F);
    ASSERT_NE(Z.Editor, nullptr);
    tap(F, Z.Editor->TimeZoneButton);
    Z.Place = Z.Editor->LLFrame;
    ASSERT_TRUE(Z.Place && Z.Place->IsAttached());
    if (!Z.Place->UseTimeZoneChk->isChecked())
        QTest::mouseClick(Z.Place->UseTimeZoneChk, Qt::LeftButton, {}, QPoint(8, Z.Place->UseTimeZoneChk->height() / 2));
    ASSERT_TRUE(Z.Place->TimeZoneButton->isVisible());
    tap(F, Z.Place->TimeZoneButton);
    Z.Zones = Z.Place->TimeZoneFrame;
    ASSERT_TRUE(Z.Zones && Z.Zones->IsAttached());
    ASSERT_TRUE(testutil::waitLaidOut(Z.Zones));
}

void closeZoneList(TMainForm &F, ZoneList &Z)
{
    for (TVadFrame *fr : {static_cast<TVadFrame *>(Z.Zones), static_cast<TVadFrame *>(Z.Place),
                          static_cast<TVadFrame *>(Z.Editor)}) {
        tap(F, fr->CancelButton);
        ASSERT_TRUE(testutil::waitDetached(fr));
    }
}

// The handle against the groove around it, as drawn.
void expectHandleStandsOut(QScrollBar *Bar, const std::string &What)
{
    ASSERT_TRUE(Bar->isVisible()) << What << ": no scroll bar";
    QStyleOptionSlider opt;
    opt.initFrom(Bar);
    opt.subControls = QStyle::SC_All;
    opt.orientation = Bar->orientation();
    opt.minimum = Bar->minimum();
    opt.maximum = Bar->maximum();
    opt.sliderPosition = Bar->sliderPosition();
    opt.sliderValue = Bar->value();
    opt.singleStep = Bar->singleStep();
    opt.pageStep = Bar->pageStep();
    if (Bar->orientation() == Qt::Horizontal)
        opt.state |= QStyle::State_Horizontal;
    const QRect handle = Bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, Bar);
    const QRect groove = Bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarGroove, Bar);
    ASSERT_FALSE(handle.isEmpty()) << What;
    ASSERT_GT(groove.height(), handle.height() + 8) << What << ": the list does not scroll far enough to show a groove";
    const QImage img = shotOf(Bar);
    const QRgb handleColour = dominant(img, handle.adjusted(2, 2, -2, -2));
    const QRgb grooveColour = dominant(img, groove, handle.adjusted(-2, -2, 2, 2));
    EXPECT_GE(contrast(handleColour, grooveColour), NonTextContrast)
        << What << ": handle " << hexOf(handleColour) << " on groove " << hexOf(grooveColour);
}

TEST(ListMarksContrast, ScrollBarHandleStandsOutFromItsGroove)
{
    for (const char *style : {"AndroidDiamondWood.fsf", "Android.fsf"}) {
        SCOPED_TRACE(style);
        apptest::TProgramFolder dir;
        std::unique_ptr<TMainForm> f;
        ASSERT_NO_FATAL_FAILURE(apptest::startInStyle(style, f));
        ZoneList z;
        ASSERT_NO_FATAL_FAILURE(openZoneList(*f, z));
        QScrollBar *bar = z.Zones->TimeZoneListView->verticalScrollBar();
        expectHandleStandsOut(bar, "zone list at its chosen row");
        // At the top and at the end of the list too.
        bar->setValue(bar->minimum());
        expectHandleStandsOut(bar, "zone list at its top");
        bar->setValue(bar->maximum());
        expectHandleStandsOut(bar, "zone list at its end");
        ASSERT_NO_FATAL_FAILURE(closeZoneList(*f, z));
        EXPECT_TRUE(f->close());
    }
}

// The chosen row's commonest colour against that of each row up to two away
// (both stripes), and its text against it; in the light style, whose lists
// have striped rows.
TEST(ListMarksContrast, ZoneListChosenRowStandsOutFromItsRows)
{
    for (const char *style : {"AndroidDiamondWood.fsf"}) {
        SCOPED_TRACE(style);
        apptest::TProgramFolder dir;
        std::unique_ptr<TMainForm> f;
        ASSERT_NO_FATAL_FAILURE(apptest::startInStyle(style, f));
        ZoneList z;
        ASSERT_NO_FATAL_FAILURE(openZoneList(*f, z));
        QTreeWidget *list = z.Zones->TimeZoneListView;
        QTreeWidgetItem *chosen = list->currentItem();
        ASSERT_TRUE(chosen && chosen->isSelected()) << "the editor's zone is chosen at the opening";
        list->scrollToItem(chosen, QAbstractItemView::PositionAtCenter);
        ASSERT_TRUE(testutil::waitLaidOut(z.Zones));
        const QImage img = shotOf(list->viewport());
        const QRect row = list->visualItemRect(chosen);
        ASSERT_TRUE(img.rect().contains(row));
        const QRgb mark = dominant(img, row);
        const int at = list->indexOfTopLevelItem(chosen);
        int seen = 0;
        for (int d : {-2, -1, 1, 2}) {
            QTreeWidgetItem *other = list->topLevelItem(at + d);
            if (!other)
                continue;
            const QRect r = list->visualItemRect(other);
            if (!img.rect().contains(r))
                continue;
            ++seen;
            const QRgb back = dominant(img, r);
            EXPECT_GE(contrast(mark, back), NonTextContrast)
                << "chosen row " << hexOf(mark) << " beside row " << d << " " << hexOf(back);
        }
        EXPECT_EQ(seen, 4);
        EXPECT_GE(apptest::strongestOn(img, row, mark), apptest::ReadableContrast)
            << "the chosen row's text on " << hexOf(mark);
        ASSERT_NO_FATAL_FAILURE(closeZoneList(*f, z));
        EXPECT_TRUE(f->close());
    }
}

} // namespace listmarks
