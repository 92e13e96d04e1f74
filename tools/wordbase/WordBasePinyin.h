#pragma once
// Readings of the word base: a pinyin syllable with tone marks to its
// numbered form and to zhuyin.
#include <QtCore/QString>
#include <QtCore/QStringList>

// "hǎo" -> base "hao", tone 3; "ḿ" -> "m", 2; a syllable without a mark is
// tone 5 (neutral). False for a text that is no pinyin syllable.
bool SplitPinyinTone(const QString &Marked, QString &Base, int &Tone);
// The stored form: base letters with ü written "v", then the tone digit.
QString PinyinNumbered(const QString &Base, int Tone);
// Zhuyin of a syllable: symbols, then the tone mark (none for tone 1; the
// neutral tone "˙" goes first). Empty for a syllable outside the table.
QString PinyinToZhuyin(const QString &Base, int Tone);
