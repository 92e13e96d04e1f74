#pragma once
// Installed fonts and the screen's font scale.
#include <QtCore/QString>
#include <QtCore/QStringList>

class QListWidget;

// True when the screen's horizontal resolution is 120 dots per inch.
bool IsLargeFont();
// The screen's horizontal dots per inch divided by 96.
double SysFontScale();
// The installed font families, each once (case ignored), without "@" names, sorted.
void FontNames(QStringList &FontList, bool MacOSFull = false);
// Fills a list for choosing a font: an empty first entry shown as DefFontText,
// then LabelStr + family, each item in its own face at size 20; the family is the
// item's Qt::UserRole data. The item whose family equals SelFont is selected.
void InitFontListView(QListWidget *FontListView, const QString &SelFont, const QString &LabelStr,
                      const QString &DefFontText);
// As above with the language's text of the key "DefFont".
void InitFontListView(QListWidget *FontListView, const QString &SelFont, const QString &LabelStr);
// The same over a given list of entries ("family" or "family=shown name").
void InitFontListViewFrom(QListWidget *FontListView, const QStringList &Entries, const QString &SelFont,
                          const QString &LabelStr, const QString &DefFontText);
