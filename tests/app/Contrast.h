#pragma once
// Contrast of drawn texts as WCAG 2 measures it: relative luminance and the
// ratio that readable text needs (4.5:1); the main window started in a style,
// and the person editor opened in it as a user opens it.
#include "app/BirDB.h"
#include "app/BirFrame.h"
#include "app/BirFrameShow.h"
#include "almanac/dates/DatesFrame.h"
#include "almanac/dates/InputDateFrame.h"
#include "app/MainForm.h"
#include "calendar/Date.h"
#include "common/BoxMark.h"
#include "common/Wait.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "ui/Frame.h"
#include <QtCore/QHash>
#include <QtCore/QRect>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace apptest {

inline double luminance(QRgb c)
{
    const auto lin = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
}

inline double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

constexpr double ReadableContrast = 4.5;

// A text's own pixels: the same place drawn with and without it. Where the two
// differ a glyph covers the background; the text's colour is its pixel farthest
// from what lies under it, and Worst its contrast with the lightest or darkest
// spot under the text. Worst stays 0 when nothing was drawn.
struct InkLook {
    QRgb Text = 0;
    double Worst = 0;
};

inline InkLook inkLook(const QImage &With, const QImage &Without)
{
    InkLook look;
    double far = 1;
    for (int y = 0; y < With.height(); ++y)
        for (int x = 0; x < With.width(); ++x)
            if (const double c = contrast(With.pixel(x, y), Without.pixel(x, y)); c > far) {
                far = c;
                look.Text = With.pixel(x, y);
            }
    if (far == 1)
        return look;
    look.Worst = 1e9;
    for (int y = 0; y < With.height(); ++y)
        for (int x = 0; x < With.width(); ++x)
            if (With.pixel(x, y) != Without.pixel(x, y))
                look.Worst = std::min(look.Worst, contrast(look.Text, Without.pixel(x, y)));
    return look;
}

using msgtest::dominant;

// The bounds of what is drawn on Back within Area: the pixels that stand out
// from it by at least Min (antialiased edges below that are left out).
inline QRect inkBounds(const QImage &Img, const QRect &Area, QRgb Back, double Min = 1.5)
{
    QRect out;
    const QRect a = Area.intersected(Img.rect());
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x)
            if (contrast(Img.pixel(x, y), Back) >= Min)
                out |= QRect(x, y, 1, 1);
    return out;
}

using msgtest::strongestOn;

// How a control's outline around Box stands out from Back: each side (a band
// three pixels wide over the edge) counts by its strongest pixel, the weakest
// side gives the figure.
inline double outlineOn(const QImage &Img, const QRect &Box, QRgb Back)
{
    const int w = 3;
    const QRect sides[] = {QRect(Box.left() - 1, Box.top(), w, Box.height()),
                           QRect(Box.right() - w + 2, Box.top(), w, Box.height()),
                           QRect(Box.left(), Box.top() - 1, Box.width(), w),
                           QRect(Box.left(), Box.bottom() - w + 2, Box.width(), w)};
    double worst = 1e9;
    for (const QRect &s : sides)
        worst = std::min(worst, strongestOn(Img, s, Back));
    return worst;
}

// What a frame's owner does when the frame closes: it leaves the window.
inline void detachOnClose(TVadFrame *F)
{
    F->DetachLater();
}

// The main window of a program folder whose options choose Style (and the
// text size and, unless -1, the language), shown and past its first start.
inline void startInStyle(const char *Style, std::unique_ptr<TMainForm> &Form, float FontScale = 1.0f,
                         int LangID = -1)
{
    {
        TSysOp op;
        op.StyleFile = QString::fromLatin1(Style);
        op.FontScale = FontScale;
        if (LangID >= 0)
            op.LangID = LangID;
        op.SaveToFile(TSysOp::SysOpSectPathFile(0));
    }
    Form = std::make_unique<TMainForm>();
    Form->show();
    ASSERT_TRUE(testutil::waitExposed(Form.get()));
    Form->FirstRunTimerTimer();
    ASSERT_EQ(DidIriz1->SysOp->StyleFile, QString::fromLatin1(Style));
}

// Opens the records screen of the first module from the module list as a user
// does; null when it did not open.
inline TBirDBFrame *openRecords(TMainForm &F)
{
    QListWidget *l = F.SoftListView;
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(1)).center());
    const bool open = testutil::waitFor([&F] { return F.BirDBFrame && F.BirDBFrame->IsAttached(); }) &&
                      testutil::waitLaidOut(F.BirDBFrame);
    EXPECT_TRUE(open) << "the records screen opens and is laid out";
    return open ? F.BirDBFrame : nullptr;
}

// The editor of the records screen's first person.
inline TBirFrame *openEditor(TMainForm &F)
{
    TBirDBFrame *b = openRecords(F);
    if (!b)
        return nullptr;
    QTest::mouseClick(b->BirEditFuncSB, Qt::LeftButton);
    QListWidget *list = b->BirListView;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    TBirFrame *e = b->BirFrameShow ? b->BirFrameShow->BirFrame : nullptr;
    EXPECT_TRUE(e && testutil::waitFor([e] { return e->IsAttached(); }));
    return e;
}

// A tap where W shows in the main window.
inline void tapInWindow(TMainForm &F, const QWidget *W)
{
    QTest::mouseClick(F.windowHandle(), Qt::LeftButton, {}, W->mapTo(&F, W->rect().center()));
}

// Runs Use on the keypad of the record editor, opened from the records screen
// B as a user opens it, then on that of the date dialog; each is left by its ㄨ.
inline void onBothKeypads(TMainForm &F, TBirDBFrame *B, const std::function<void(TDatesFrame *)> &Use)
{
    {
        SCOPED_TRACE("record editor");
        tapInWindow(F, B->BirEditFuncSB);
        QListWidget *list = B->BirListView;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        ASSERT_TRUE(B->BirFrameShow && B->BirFrameShow->BirFrame);
        TBirFrame *editor = B->BirFrameShow->BirFrame;
        ASSERT_TRUE(testutil::waitFor([editor] { return editor->IsAttached(); }));
        ASSERT_TRUE(editor->KeypadOnScreen());
        Use(editor->DatesFrame);
        tapInWindow(F, editor->CancelButton);
        ASSERT_TRUE(testutil::waitDetached(editor));
    }
    {
        SCOPED_TRACE("date dialog");
        TInputDateFrame dialog;
        TVadDate date;
        date.SetVadDate(1, 2024, 5, 6, 10, 30, 0, 0);
        dialog.ShowFrame(QString(), &date, detachOnClose);
        ASSERT_TRUE(dialog.IsAttached());
        Use(dialog.DatesFrame);
        tapInWindow(F, dialog.CancelButton);
        ASSERT_TRUE(testutil::waitDetached(&dialog));
    }
}

} // namespace apptest
