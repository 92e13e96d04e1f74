// The desktop entry puts the program under one main category of the menu.
#include "common/TestUtil.h"

#include <QtCore/QRegularExpression>
#include <gtest/gtest.h>

namespace {

TEST(DesktopEntry, OneMainCategory)
{
    // The freedesktop menu's main categories: an entry names one of them.
    const QStringList main{"AudioVideo", "Audio", "Video", "Development", "Education", "Game", "Graphics",
                           "Network", "Office", "Science", "Settings", "System", "Utility"};
    const QString entry =
        QString::fromUtf8(testutil::readFile(testutil::sourceDir() + QStringLiteral("/data/desktop/velmora.desktop")));
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Categories=(.*)$"), QRegularExpression::MultilineOption).match(entry);
    ASSERT_TRUE(m.hasMatch());
    QStringList found;
    for (const QString &c : m.captured(1).split(u';', Qt::SkipEmptyParts))
        if (main.contains(c))
            found << c;
    EXPECT_EQ(found.size(), 1) << found.join(u',').toStdString();
}

} // namespace
