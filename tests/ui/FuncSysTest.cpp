/*
 * Checks the system report, device facts, the placing of a combo box over another control, and the
 * font lists. The report's text depends on two pieces of state the test changes between calls, the
 * language set on a TVadLang and the global HaveGoogle, so the order of those steps matters. The
 * font list is filled first from fixed entries, then from the installed fonts, whose number is
 * taken from FontNames.
 */
#include "ui/FuncFont.h"
#include "ui/FuncSys.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FuncC2C.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>

// The heading and labels come from the language tables: English, Traditional
// and Simplified with the mainland's words.
TEST(FuncSys, SysInfoPlainAndHtml)
{
    TVadLang lang(nullptr, QString());
    lang.SetLangID(3);
    // HaveGoogle is true for this one call and false again right after it, which is why the later
    // reports, in all three languages, say no.
    HaveGoogle = true;
    const QString plain = SysInfo(nullptr, false);
    HaveGoogle = false;
    const QStringList lines = plain.split(QStringLiteral("\r\n"));
    // One heading and ten rows. A line break after the last row would make the split give a
    // twelfth, empty piece.
    ASSERT_EQ(lines.size(), 11) << plain.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("System information:"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Platform：Linux (")));
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("Canvas Scale：1.00")));
    EXPECT_EQ(lines[10], QStringLiteral("Have Google：Yes"));

    struct Case {
        int lang;
        const char *start, *screen, *google;
    };
    for (const Case &c : {Case{0, "系統資訊：\r\n平台：Linux (", "\r\n螢幕比例：", "\r\n可連 Google：否"},
                          Case{1, "系统信息：\r\n平台：Linux (", "\r\n屏幕比例：", "\r\n可连 Google：否"}}) {
        SCOPED_TRACE(c.lang);
        lang.SetLangID(c.lang);
        const QString text = SysInfo(nullptr, false);
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.start))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.screen))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QString::fromUtf8(c.google))) << text.toStdString();
    }

    lang.SetLangID(3);
    const QString html = SysInfo(nullptr, true);
    EXPECT_TRUE(html.startsWith(QStringLiteral("System information:<br><table align=\"center\">")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td align=\"right\">Platform：</td><td class=\"Blue\">Linux")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td align=\"right\">Canvas Scale：</td><td class=\"Red\">1.00</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td align=\"right\">Have Google：</td><td class=\"Green\">No</td>")));
    EXPECT_EQ(html.count(QStringLiteral("<tr>")), 10);
    EXPECT_TRUE(html.endsWith(QStringLiteral("</table>")));
}

TEST(FuncSys, DesktopFormFactor)
{
    EXPECT_EQ(ScreenInch(), 7.0);
    EXPECT_FALSE(IsLandscapeDevice());
    EXPECT_FALSE(IsTable()); // the offscreen platform has no touch screen
    EXPECT_NE(ThemeKind(), TThemeKind::Unspecified);
    EXPECT_GT(SysFontScale(), 0.0);
}

TEST(FuncSys, ComboBoxDropsDownAtTheControl)
{
    // The button sits in a panel but the combo in the window, so the button's position has to be
    // mapped: 20 + 10 = 30 across, 30 + 40 = 70 down.
    QWidget window;
    window.resize(400, 300);
    QWidget *panel = new QWidget(&window);
    panel->setGeometry(20, 30, 300, 200);
    QWidget *button = new QWidget(panel);
    button->setGeometry(10, 40, 80, 50);
    QComboBox *combo = new QComboBox(&window);
    combo->setGeometry(0, 0, 60, 20);
    window.show();
    ComboBoxInControl(combo, button);
    // The button's rectangle in the combo's parent, moved down by 50 - 20.
    EXPECT_EQ(combo->geometry(), QRect(30, 70 + 30, 80, 50));
    ComboBoxInControl(nullptr, button); // nothing to place: no crash
}

TEST(FuncFont, FontNamesOncePerFamilySorted)
{
    QStringList names{"stale"};
    FontNames(names);
    EXPECT_FALSE(names.contains(QStringLiteral("stale")));
    for (qsizetype i = 0; i < names.size(); ++i) {
        EXPECT_FALSE(names[i].startsWith(QLatin1Char('@')));
        if (i > 0) {
            // Strictly less, ignoring case: this proves the order and also that no family is
            // listed twice, even in different case.
            EXPECT_LT(names[i - 1].compare(names[i], Qt::CaseInsensitive), 0) << names[i].toStdString();
        }
    }
}

TEST(FuncFont, FontListViewItems)
{
    QListWidget list;
    // In "Tahoma=Tahoma UI" the part before the sign is kept as the item's data and matches the
    // wanted font, so row 2 becomes current; the part after it is shown. The empty entry gets the
    // default text without the prefix.
    InitFontListViewFrom(&list, {QString(), QStringLiteral("Noto Sans CJK TC"), QStringLiteral("Tahoma=Tahoma UI")},
                         QStringLiteral("Tahoma"), QStringLiteral("Font: "), QStringLiteral("Default"));
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("Default"));
    EXPECT_EQ(list.item(0)->data(Qt::UserRole).toString(), QString());
    EXPECT_EQ(list.item(1)->text(), QStringLiteral("Font: Noto Sans CJK TC"));
    EXPECT_EQ(list.item(1)->font().family(), QStringLiteral("Noto Sans CJK TC"));
    EXPECT_EQ(list.item(1)->font().pointSize(), 20);
    EXPECT_EQ(list.item(2)->text(), QStringLiteral("Font: Tahoma UI"));
    EXPECT_EQ(list.item(2)->data(Qt::UserRole).toString(), QStringLiteral("Tahoma"));
    EXPECT_EQ(list.currentRow(), 2);

    // The installed fonts behind an empty entry, shown with the language's text.
    VadPublicInit();
    // Set after VadPublicInit and before the fill, because the empty entry's text is put into the
    // item during the fill and stays there after VadPublicDone.
    VadLang->SetLangID(3);
    InitFontListView(&list, QString(), QStringLiteral("F "));
    VadPublicDone();
    QStringList names;
    FontNames(names);
    // The extra row is the empty entry; the three rows of the first fill are gone.
    EXPECT_EQ(list.count(), names.size() + 1);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("Default font"));
}
