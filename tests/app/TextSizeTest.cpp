// The interface text size of the options holds for the whole session: a start
// with options saved at 120 % shows every text at 120 %, and coming back to the
// window (the platform reports the application active again) keeps it there,
// in either shipped style and either Chinese script.
#include "Contrast.h"
#include "ShellTestEnv.h"
#include "app/BirDB.h"
#include "app/MainForm.h"
#include "app/SysOpBind.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "ui/StylesHelper.h"

#include <QtCore/QHash>
#include <QtGui/QFontMetricsF>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>

#include <memory>

namespace {

// The font sizes a user reads: the application's, the caption (its size comes
// from the style sheet), the module list and the footer.
struct TextSizes {
    double App = 0, Caption = 0, List = 0, Footer = 0;
};

TextSizes sizesOf(TMainForm &F)
{
    QCoreApplication::processEvents(); // restyled widgets take their fonts on the next events
    return {qApp->font().pointSizeF(), F.CaptionLabel->font().pointSizeF(), F.SoftListView->font().pointSizeF(),
            F.FoLabel2->font().pointSizeF()};
}

void expectScaled(const TextSizes &Got, const TextSizes &Base, double Scale, const char *When)
{
    SCOPED_TRACE(When);
    EXPECT_NEAR(Got.App, Base.App * Scale, 0.05);
    EXPECT_NEAR(Got.Caption, Base.Caption * Scale, 0.05);
    EXPECT_NEAR(Got.List, Base.List * Scale, 0.05);
    EXPECT_NEAR(Got.Footer, Base.Footer * Scale, 0.05);
}

// A start of the program over options saved with the given style, language and
// text size (the options' index: 0 = 100 %, 2 = 120 %).
std::unique_ptr<TMainForm> startWith(const char *Style, int LangID, int ScaleIndex)
{
    {
        TSysOp op;
        op.StyleFile = QString::fromLatin1(Style);
        op.LangID = LangID;
        op.FontScale = 1.0f + 0.1f * float(ScaleIndex);
        op.SaveToFile(TSysOp::SysOpSectPathFile(0));
    }
    auto f = std::make_unique<TMainForm>();
    f->show();
    EXPECT_TRUE(testutil::waitExposed(f.get()));
    f->FirstRunTimerTimer();
    return f;
}

// The user leaves the window for another program and comes back.
void leaveAndComeBack()
{
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
}

// The sizes at 100 % are the style's own; whatever a test left, back to them.
void resetStyleFont()
{
    GlobeStyleFontScale = 1.0f;
    GlobeStyleFontFamily.clear();
    GlobelFontScale = 1.0f;
}

struct RestartCase {
    const char *Name;
    const char *Style;
    int LangID;
    int ScaleIndex;
};

const RestartCase RestartCases[] = {
    {"plain restart, light style, Simplified", "AndroidDiamondWood.fsf", 1, 2},
    {"restart into Traditional", "AndroidDiamondWood.fsf", 0, 2},
    {"dark style at 130 %", "Android.fsf", 1, 3},
};

} // namespace

TEST(TextSize, SavedSizeHoldsAfterTheWindowBecomesActiveAgain)
{
    for (const RestartCase &c : RestartCases) {
        SCOPED_TRACE(c.Name);
        TextSizes base;
        {
            apptest::TProgramFolder dir;
            auto f = startWith(c.Style, c.LangID, 0);
            base = sizesOf(*f);
            EXPECT_TRUE(f->close());
        }
        ASSERT_GT(base.App, 0);
        apptest::TProgramFolder dir;
        auto f = startWith(c.Style, c.LangID, c.ScaleIndex);
        const double scale = 1.0 + 0.1 * c.ScaleIndex;
        ASSERT_FLOAT_EQ(DidIriz1->SysOp->FontScale, float(scale));
        expectScaled(sizesOf(*f), base, scale, "first screen");
        leaveAndComeBack();
        expectScaled(sizesOf(*f), base, scale, "window active again");
        // The first tap on the window after coming back, and the records screen of
        // a star-chart module opened from the list.
        QListWidget *l = f->SoftListView;
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(1)).center());
        leaveAndComeBack();
        expectScaled(sizesOf(*f), base, scale, "active again a second time");
        EXPECT_FLOAT_EQ(DidIriz1->SysOp->FontScale, float(scale)) << "the options read the same size";
        EXPECT_TRUE(f->close());
        resetStyleFont();
    }
}

// The size changed in the options while the program runs grows every text at
// once; coming back to the window keeps it, and a change back to 100 % after
// that returns to the style's own sizes (nothing compounds).
TEST(TextSize, LiveChangeHoldsAfterTheWindowBecomesActiveAgain)
{
    apptest::TProgramFolder dir;
    auto f = startWith("AndroidDiamondWood.fsf", 1, 0);
    const TextSizes base = sizesOf(*f);
    f->SysOpOpener = [] {};
    f->SysOpFrameShow();
    SetOpVar(*DidIriz1, 0, QStringLiteral("FontScale"), 2);
    f->SysOpFrameClose();
    expectScaled(sizesOf(*f), base, 1.2, "after the options");
    leaveAndComeBack();
    leaveAndComeBack();
    expectScaled(sizesOf(*f), base, 1.2, "window active again");
    f->SysOpFrameShow();
    SetOpVar(*DidIriz1, 0, QStringLiteral("FontScale"), 0);
    f->SysOpFrameClose();
    expectScaled(sizesOf(*f), base, 1.0, "back to 100 %");
    leaveAndComeBack();
    expectScaled(sizesOf(*f), base, 1.0, "back to 100 %, active again");
    EXPECT_TRUE(f->close());
    resetStyleFont();
}

namespace {

// The runs of rows (top, bottom) in which a strip of a list row holds ink.
QList<QPair<int, int>> inkRuns(const QImage &Img, const QRect &Strip, QRgb Background)
{
    QList<QPair<int, int>> runs;
    for (int y = Strip.top(); y <= Strip.bottom(); ++y) {
        bool ink = false;
        for (int x = Strip.left(); x <= Strip.right() && !ink; ++x)
            ink = Img.pixel(x, y) != Background;
        if (!ink)
            continue;
        if (!runs.isEmpty() && runs.last().second == y - 1)
            runs.last().second = y;
        else
            runs << qMakePair(y, y);
    }
    return runs;
}

struct RowsCase {
    const char *Style;
    int ScaleIndex;
};

} // namespace

// The records list at 100, 120 and 130 %: in every row the small lines at its
// right end (the birth year over "(类别：…)") stand apart, each whole, and the
// rows grow with the text.
TEST(TextSize, RecordRowsKeepTheirSmallLinesApartAndWhole)
{
    const RowsCase cases[] = {{"AndroidDiamondWood.fsf", 0}, {"AndroidDiamondWood.fsf", 2},
                              {"AndroidDiamondWood.fsf", 3}, {"Android.fsf", 0},
                              {"Android.fsf", 2},            {"Android.fsf", 3}};
    int heightAt100 = 0;
    for (const RowsCase &c : cases) {
        SCOPED_TRACE(std::string(c.Style) + " at " + std::to_string(100 + 10 * c.ScaleIndex) + " %");
        apptest::TProgramFolder dir;
        auto f = startWith(c.Style, 1, c.ScaleIndex);
        QListWidget *l = f->SoftListView;
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(1)).center());
        TBirDBFrame *b = f->BirDBFrame;
        ASSERT_TRUE(b && b->IsAttached());
        QListWidget *list = b->BirListView;
        ASSERT_GE(list->count(), 3);
        // The list lays its rows out once events run.
        ASSERT_TRUE(testutil::waitFor([list] { return !list->visualItemRect(list->item(0)).isEmpty(); }));
        // The small lines are four fifths of the list's text; a line whole shows
        // at least the ink of its closing bracket or of 年.
        QFont small = list->font();
        small.setPointSizeF(small.pointSizeF() * 0.8);
        const QFontMetricsF fm(small);
        const double whole = std::min(fm.tightBoundingRect(QStringLiteral(")")).height(),
                                      fm.tightBoundingRect(QStringLiteral("年")).height()) - 1;
        const QImage img = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int rows = 0;
        for (int i = 0; i < list->count(); ++i) {
            const QRect r = list->visualItemRect(list->item(i));
            if (!list->viewport()->rect().contains(r))
                continue;
            ++rows;
            SCOPED_TRACE("row " + std::to_string(i) + " " + list->item(i)->text().toStdString());
            const QRgb back = apptest::dominant(img, r);
            const QList<QPair<int, int>> runs = inkRuns(img, QRect(r.right() - 23, r.top(), 20, r.height()), back);
            ASSERT_GE(runs.size(), 2) << "the year and the group line run together";
            EXPECT_GT(runs.first().first, r.top()) << "the top line touches the row's edge";
            EXPECT_LT(runs.last().second, r.bottom()) << "the bottom line touches the row's edge";
            for (const auto &run : runs)
                EXPECT_GE(run.second - run.first + 1, whole) << "a line cut at rows " << run.first << ".." << run.second;
        }
        EXPECT_GE(rows, 3);
        const int h = list->visualItemRect(list->item(0)).height();
        if (c.ScaleIndex == 0)
            heightAt100 = h;
        else
            EXPECT_GE(h, heightAt100 * (1.0 + 0.1 * c.ScaleIndex) - 1) << "rows grow with the text";
        EXPECT_TRUE(f->close());
        resetStyleFont();
    }
}
