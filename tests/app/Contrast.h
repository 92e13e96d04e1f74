#pragma once
// Contrast of drawn texts as WCAG 2 measures it: relative luminance and the
// ratio that readable text needs (4.5:1); the main window started in a style.
#include "app/MainForm.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include <QtGui/QColor>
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
