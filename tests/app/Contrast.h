#pragma once
// Contrast of drawn texts as WCAG 2 measures it: relative luminance and the
// ratio that readable text needs (4.5:1); the main window started in a style.
#include "app/MainForm.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// The main window of a program folder whose options choose Style, shown and
// past its first start.
inline void startInStyle(const char *Style, std::unique_ptr<TMainForm> &Form)
{
    {
        TSysOp op;
        op.StyleFile = QString::fromLatin1(Style);
        op.SaveToFile(TSysOp::SysOpSectPathFile(0));
    }
    Form = std::make_unique<TMainForm>();
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    Form->FirstRunTimerTimer();
    ASSERT_EQ(DidIriz1->SysOp->StyleFile, QString::fromLatin1(Style));
}

} // namespace apptest
