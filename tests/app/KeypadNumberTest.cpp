// The keypad's typed number as a user sees it in the window: the prompt while
// nothing is typed, then the digits tapped, in the size of the value labels,
// right-aligned just above the first row of keys; in the record editor and in
// the date dialog, at every window size and text size a user may have.
#include "Contrast.h"
#include "ShellTestEnv.h"
#include "almanac/dates/DatesFrame.h"
#include "almanac/dates/InputDateFrame.h"
#include "app/BirDB.h"
#include "app/BirFrame.h"
#include "app/BirFrameShow.h"
#include "app/MainForm.h"
#include "calendar/Date.h"

#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <memory>

namespace keypadnumber {

using apptest::detachOnClose;
using apptest::dominant;
using apptest::inkBounds;

QRect inWindow(const QWidget *W, const TMainForm &F)
{
    return QRect(W->mapTo(&F, QPoint(0, 0)), W->size());
}

// A tap where the widget shows in the window.
void tap(TMainForm &F, const QWidget *W)
{
    QTest::mouseClick(F.windowHandle(), Qt::LeftButton, {}, W->mapTo(&F, W->rect().center()));
}

// The window resized by the user, the open frame laid out again over it.
bool resizeTo(TMainForm &F, const QWidget *Frame, QSize Size)
{
    F.resize(Size);
    return testutil::waitFor([&F, Frame, Size] { return F.size() == Size && Frame->geometry() == F.rect(); });
}

// What shows above the keypad's first row of keys, across the keys, within the
// keypad: its bounds, or an empty rectangle when nothing shows there.
struct AboveKeys {
    QRect Keys;  // the first row of keys
    QRect Ink;   // what is drawn above them
    QRect Value; // the digits of the year label
};

AboveKeys aboveKeys(TMainForm &F, const TDatesFrame *K)
{
    const QImage img = F.grab().toImage().convertToFormat(QImage::Format_RGB32);
    AboveKeys a;
    a.Keys = inWindow(K->SB[1], F).united(inWindow(K->SB[3], F));
    const QRect pad = inWindow(K, F);
    const QRect above(a.Keys.left(), pad.top(), a.Keys.width(), a.Keys.top() - pad.top());
    a.Ink = inkBounds(img, above, dominant(img, above));
    const QRect year = inWindow(K->YearLabel, F);
    a.Value = inkBounds(img, year, dominant(img, year));
    return a;
}

// Drawn right-aligned over the keys, its foot a few pixels above them.
void expectJustAboveTheKeys(const AboveKeys &A)
{
    ASSERT_FALSE(A.Ink.isEmpty()) << "nothing shows above the keys";
    const int gap = A.Keys.top() - A.Ink.bottom() - 1;
    EXPECT_GE(gap, 0);
    EXPECT_LE(gap, 8) << "drawn " << gap << " px above the keys";
    EXPECT_LE(std::abs(A.Keys.right() - A.Ink.right()), 8) << "right edge " << A.Ink.right() << ", keys end at "
                                                             << A.Keys.right();
}

// The prompt, then 1, 9, 9, 0 tapped on the keypad; cleared again at the end.
void typeAndLook(TMainForm &F, TDatesFrame *K, const QString &Prompt)
{
    {
        SCOPED_TRACE("nothing typed");
        EXPECT_EQ(K->NumEdit->text(), Prompt);
        expectJustAboveTheKeys(aboveKeys(F, K));
    }
    for (const int d : {1, 9, 9, 0})
        tap(F, K->SB[d]);
    ASSERT_EQ(K->NumText(), QStringLiteral("1990"));
    SCOPED_TRACE("1990 typed");
    EXPECT_EQ(K->NumEdit->text(), QStringLiteral("1990"));
    const AboveKeys a = aboveKeys(F, K);
    expectJustAboveTheKeys(a);
    ASSERT_FALSE(a.Value.isEmpty());
    // Digits of one font stand equally high.
    EXPECT_NEAR(a.Ink.height(), a.Value.height(), 2) << "typed digits " << a.Ink.height() << " px high, the year's "
                                                     << a.Value.height();
    tap(F, K->ClearSB);
    EXPECT_EQ(K->NumEdit->text(), Prompt);
}

struct Start {
    const char *Style;
    float FontScale;
    int LangID;
    const char16_t *Prompt;
};

const Start Starts[] = {
    {"AndroidDiamondWood.fsf", 1.0f, 0, u"按數字，再點右方"},
    {"Android.fsf", 1.2f, 1, u"按数字，再点右方"},
    {"AndroidDiamondWood.fsf", 1.3f, 0, u"按數字，再點右方"},
    {"Android.fsf", 1.3f, 1, u"按数字，再点右方"},
};

const QSize Sizes[] = {{1024, 768}, {1280, 800}, {1366, 768}, {1600, 1000}};

TEST(KeypadNumber, PromptAndTypedNumberJustAboveTheKeys)
{
    for (const Start &s : Starts) {
        SCOPED_TRACE(std::string(s.Style) + " at " + std::to_string(int(s.FontScale * 100 + 0.5f)) + " %, language " +
                     std::to_string(s.LangID));
        apptest::TProgramFolder dir;
        std::unique_ptr<TMainForm> f;
        ASSERT_NO_FATAL_FAILURE(apptest::startInStyle(s.Style, f, s.FontScale, s.LangID));
        const QString prompt = QString::fromUtf16(s.Prompt);
        TBirDBFrame *b = apptest::openRecords(*f);
        ASSERT_NE(b, nullptr);
        for (const QSize &size : Sizes) {
            SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
            ASSERT_TRUE(resizeTo(*f, b, size));
            apptest::onBothKeypads(*f, b, [&f, &prompt](TDatesFrame *K) { typeAndLook(*f, K, prompt); });
        }
        b->CancelButton->click();
        ASSERT_TRUE(testutil::waitDetached(b));
        EXPECT_TRUE(f->close());
    }
}

} // namespace keypadnumber
