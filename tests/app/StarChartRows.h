#pragma once
// Reading the star chart's report page: a row's cells, and a longitude a row
// shows against the Swiss Ephemeris.
#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <gtest/gtest.h>
#include <cmath>

namespace starchartrows {

// The cells after the first of the table row whose first cell is First.
inline QStringList rowCells(const QString &Doc, const QString &First)
{
    const QRegularExpression row(QStringLiteral("<tr><td>") + QRegularExpression::escape(First) +
                                 QStringLiteral("</td>(.*?)</tr>"));
    const QRegularExpressionMatch m = row.match(Doc);
    QStringList out;
    if (!m.hasMatch())
        return out;
    static const QRegularExpression cell(QStringLiteral("<td>(.*?)</td>"));
    for (auto it = cell.globalMatch(m.captured(1)); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

// The page truncates to the minute: the ephemeris lies at most 1' past the row.
inline void expectRow(double Page, double Swe, const QString &What)
{
    ASSERT_GE(Page, 0) << What.toStdString();
    double d = std::fmod(Swe - Page + 720, 360.0);
    if (d > 180)
        d -= 360;
    EXPECT_GT(d, -1e-6) << What.toStdString() << " page " << Page << " ephemeris " << Swe;
    EXPECT_LT(d, 1.0 / 60 + 1e-6) << What.toStdString() << " page " << Page << " ephemeris " << Swe;
}

} // namespace starchartrows
