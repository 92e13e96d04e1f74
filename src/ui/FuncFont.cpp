/*
 * Reports the screen's font scale and fills lists for choosing a font. InitFontListView collects
 * the installed families through FontNames, puts an empty entry in front for the default font and
 * leaves the building of items to InitFontListViewFrom, which also takes entries from a caller.
 */
#include "ui/FuncFont.h"
#include "foundation/Lang.h"
#include <QtGui/QFont>
#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QListWidget>
#include <algorithm>

namespace {
double screenDpiX()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    // Without a screen 96 is assumed, which makes the scale 1.0.
    return s ? s->logicalDotsPerInchX() : 96.0;
}
}

bool IsLargeFont()
{
    // Rounded, so 119.6 counts as 120, a scale of 1.25; higher resolutions such as 144 do not
    // count.
    return qRound(screenDpiX()) == 120;
}

double SysFontScale()
{
    return screenDpiX() / 96.0;
}

void FontNames(QStringList &FontList, bool MacOSFull)
{
    FontList.clear();
    QStringList all = QFontDatabase::families();
    // Sorted first, so a family reported more than once is dropped wherever it appears.
    std::sort(all.begin(), all.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const QString &family : all) {
        if (family.startsWith(QLatin1Char('@')))
            continue;
        // Comparing with the last name kept is enough, because the sort ignores case in the same
        // way and puts equal names side by side.
        if (!FontList.isEmpty() && FontList.last().compare(family, Qt::CaseInsensitive) == 0)
            continue;
        FontList.append(family);
    }
}

void InitFontListViewFrom(QListWidget *FontListView, const QStringList &Entries, const QString &SelFont,
                          const QString &LabelStr, const QString &DefFontText)
{
    if (!FontListView)
        return;
    FontListView->clear();
    for (qsizetype i = 0; i < Entries.size(); ++i) {
        const QString &entry = Entries[i];
        QString family = entry;
        QString shown = entry;
        // Splits at the first equals sign: "Arial=Plain" is drawn in Arial and shown as "Plain".
        // Without a sign the entry serves as both.
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        if (eq >= 0) {
            family = entry.left(eq);
            shown = entry.mid(eq + 1);
        }
        auto *item = new QListWidgetItem(FontListView);
        QFont f(family);
        f.setPointSize(20);
        item->setFont(f);
        // Only an empty first entry gets DefFontText, and without LabelStr in front.
        item->setText(i == 0 && entry.isEmpty() ? DefFontText : LabelStr + shown);
        item->setData(Qt::UserRole, family);
        // An exact comparison with case. An empty SelFont picks the default entry, and among
        // repeated families the last one ends up current.
        if (family == SelFont)
            FontListView->setCurrentItem(item);
    }
}

void InitFontListView(QListWidget *FontListView, const QString &SelFont, const QString &LabelStr,
                      const QString &DefFontText)
{
    QStringList names;
    FontNames(names);
    // Added after FontNames has sorted, so that the default entry stays first.
    names.prepend(QString());
    InitFontListViewFrom(FontListView, names, SelFont, LabelStr, DefFontText);
}

void InitFontListView(QListWidget *FontListView, const QString &SelFont, const QString &LabelStr)
{
    InitFontListView(FontListView, SelFont, LabelStr, Translate(QStringLiteral("DefFont")));
}
