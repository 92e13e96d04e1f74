/*
 * Takes a pinyin syllable with tone marks apart into plain letters and a tone number, and writes
 * that pair either with a tone digit or in zhuyin. SplitPinyinTone comes first: the other two
 * expect its base, with ü kept as a letter, and its tone from 1 to 5. The zhuyin path tries whole
 * syllables, then splits off an initial, rewrites the rest to the spelling of the finals table and
 * looks it up. The constant tables drive all of this, so a reading they do not cover is refused or
 * comes back empty.
 */
#include "WordBasePinyin.h"

#include <array>
#include <utility>

namespace {

// A marked letter that is a single UTF-16 unit; letters whose mark is a separate character go
// through kCombining.
struct ToneLetter {
    char16_t Marked;
    char16_t Base;
    int Tone;
};

constexpr ToneLetter kToneLetters[] = {
    {u'ā', u'a', 1}, {u'á', u'a', 2}, {u'ǎ', u'a', 3}, {u'à', u'a', 4}, {u'ē', u'e', 1}, {u'é', u'e', 2},
    {u'ě', u'e', 3}, {u'è', u'e', 4}, {u'ī', u'i', 1}, {u'í', u'i', 2}, {u'ǐ', u'i', 3}, {u'ì', u'i', 4},
    {u'ō', u'o', 1}, {u'ó', u'o', 2}, {u'ǒ', u'o', 3}, {u'ò', u'o', 4}, {u'ū', u'u', 1}, {u'ú', u'u', 2},
    {u'ǔ', u'u', 3}, {u'ù', u'u', 4}, {u'ǖ', u'ü', 1}, {u'ǘ', u'ü', 2}, {u'ǚ', u'ü', 3}, {u'ǜ', u'ü', 4},
    {u'ḿ', u'm', 2}, {u'ń', u'n', 2}, {u'ň', u'n', 3}, {u'ǹ', u'n', 4},
};

// Combining marks after a letter (ê̄, m̀).
constexpr std::pair<char16_t, int> kCombining[] = {{u'\u0304', 1}, {u'\u0301', 2}, {u'\u030C', 3}, {u'\u0300', 4}};

// The first match wins, so zh, ch and sh must stand before z, c and s: otherwise "zhang" would
// split into "z" and "hang", which is no final.
constexpr const char16_t *kInitials[][2] = {
    {u"zh", u"ㄓ"}, {u"ch", u"ㄔ"}, {u"sh", u"ㄕ"}, {u"b", u"ㄅ"}, {u"p", u"ㄆ"}, {u"m", u"ㄇ"}, {u"f", u"ㄈ"},
    {u"d", u"ㄉ"},  {u"t", u"ㄊ"},  {u"n", u"ㄋ"},  {u"l", u"ㄌ"}, {u"g", u"ㄍ"}, {u"k", u"ㄎ"}, {u"h", u"ㄏ"},
    {u"j", u"ㄐ"},  {u"q", u"ㄑ"},  {u"x", u"ㄒ"},  {u"r", u"ㄖ"}, {u"z", u"ㄗ"}, {u"c", u"ㄘ"}, {u"s", u"ㄙ"},
};

// Matched whole, so the order is free. Both spellings of some finals are needed: "liu" leaves
// "iu", while "you" is rewritten to "iou".
constexpr const char16_t *kFinals[][2] = {
    {u"a", u"ㄚ"},     {u"o", u"ㄛ"},     {u"e", u"ㄜ"},     {u"ê", u"ㄝ"},     {u"ai", u"ㄞ"},    {u"ei", u"ㄟ"},
    {u"ao", u"ㄠ"},    {u"ou", u"ㄡ"},    {u"an", u"ㄢ"},    {u"en", u"ㄣ"},    {u"ang", u"ㄤ"},   {u"eng", u"ㄥ"},
    {u"er", u"ㄦ"},    {u"ong", u"ㄨㄥ"}, {u"i", u"ㄧ"},     {u"ia", u"ㄧㄚ"},  {u"io", u"ㄧㄛ"},  {u"ie", u"ㄧㄝ"},
    {u"iai", u"ㄧㄞ"}, {u"iao", u"ㄧㄠ"}, {u"iou", u"ㄧㄡ"}, {u"iu", u"ㄧㄡ"},  {u"ian", u"ㄧㄢ"}, {u"in", u"ㄧㄣ"},
    {u"iang", u"ㄧㄤ"}, {u"ing", u"ㄧㄥ"}, {u"iong", u"ㄩㄥ"}, {u"u", u"ㄨ"},   {u"ua", u"ㄨㄚ"},  {u"uo", u"ㄨㄛ"},
    {u"uai", u"ㄨㄞ"}, {u"uei", u"ㄨㄟ"}, {u"ui", u"ㄨㄟ"},  {u"uan", u"ㄨㄢ"}, {u"uen", u"ㄨㄣ"}, {u"un", u"ㄨㄣ"},
    {u"uang", u"ㄨㄤ"}, {u"ueng", u"ㄨㄥ"}, {u"ü", u"ㄩ"},    {u"üe", u"ㄩㄝ"},  {u"üan", u"ㄩㄢ"}, {u"ün", u"ㄩㄣ"},
};

// Syllables without a vowel, and ê alone.
constexpr const char16_t *kWhole[][2] = {
    {u"m", u"ㄇ"}, {u"n", u"ㄋ"}, {u"ng", u"ㄫ"}, {u"hm", u"ㄏㄇ"}, {u"hng", u"ㄏㄫ"}, {u"ê", u"ㄝ"},
};

// Exact match; a null string means not found, which callers can test with isEmpty because no row
// has an empty value.
QString lookup(const auto &Table, const QString &Key)
{
    for (const auto &row : Table)
        if (Key == QStringView(row[0]))
            return QString::fromUtf16(row[1]);
    return {};
}

} // namespace

// On false, Base and Tone may hold what was read before the refused character, so use them only on
// true. If several marks occur, the last one sets the tone.
bool SplitPinyinTone(const QString &Marked, QString &Base, int &Tone)
{
    Base.clear();
    Tone = 5;
    for (QChar c : Marked) {
        bool done = false;
        for (const ToneLetter &t : kToneLetters)
            if (c.unicode() == t.Marked) {
                Base += QChar(t.Base);
                Tone = t.Tone;
                done = true;
                break;
            }
        for (const auto &[mark, tone] : kCombining)
            if (!done && c.unicode() == mark) {
                Tone = tone;
                done = true;
            }
        if (done)
            continue;
        // Only lower case passes; capitals, digits and spaces make the text no syllable.
        if ((c >= u'a' && c <= u'z') || c == u'ü' || c == u'ê')
            Base += c;
        else
            return false;
    }
    // Empty text, or a combining mark alone, leaves no letters and is refused.
    return !Base.isEmpty();
}

QString PinyinNumbered(const QString &Base, int Tone)
{
    QString s = Base;
    s.replace(u'ü', u'v');
    return s + QString::number(Tone);
}

QString PinyinToZhuyin(const QString &Base, int Tone)
{
    // Must come before the split: "ng" would otherwise become "n" plus "g" and find no final.
    QString sym = lookup(kWhole, Base);
    if (sym.isEmpty()) {
        QString ini, fin = Base, iniSym;
        // An initial counts only if letters follow it. With none found, as in "an", the whole base
        // stays the final.
        for (const auto &row : kInitials)
            if (Base.startsWith(QStringView(row[0])) && Base.size() > QStringView(row[0]).size()) {
                ini = QString::fromUtf16(row[0]);
                iniSym = QString::fromUtf16(row[1]);
                fin = Base.mid(ini.size());
                break;
            }
        // Here y is only spelling: "yuan" becomes "üan", "ying" becomes "ing" and "you" becomes
        // "iou".
        if (ini.isEmpty() && fin.startsWith(u'y')) {
            if (fin.startsWith(QStringLiteral("yu")))
                fin = u'ü' + fin.mid(2);
            else if (fin.startsWith(QStringLiteral("yi")))
                fin = fin.mid(1);
            else
                fin = u'i' + fin.mid(1);
        } else if (ini.isEmpty() && fin.startsWith(u'w')) {
            // The same for w: "wu" becomes "u", "wei" becomes "uei".
            fin = fin.startsWith(QStringLiteral("wu")) ? fin.mid(1) : u'u' + fin.mid(1);
        }
        // After j, q and x a written u is sounded ü: "quan" needs "üan", or it would get the
        // symbol for u.
        if ((ini == u"j" || ini == u"q" || ini == u"x") && fin.startsWith(u'u'))
            fin[0] = u'ü';
        if (fin == u"v")
            fin = QStringLiteral("ü");
        // zhi, chi, shi, ri, zi, ci, si: the initial alone.
        static const QStringList buzzing{QStringLiteral("zh"), QStringLiteral("ch"), QStringLiteral("sh"),
                                         QStringLiteral("r"),  QStringLiteral("z"),  QStringLiteral("c"),
                                         QStringLiteral("s")};
        // Tested before the lookup, since "i" is also a final there and "shi" would gain a
        // needless ㄧ.
        if (fin == u"i" && buzzing.contains(ini)) {
            sym = iniSym;
        } else {
            const QString f = lookup(kFinals, fin);
            // Returns before the tone is added, so that a neutral tone cannot turn a failure into
            // a lone dot.
            if (f.isEmpty())
                return {};
            sym = iniSym + f;
        }
    }
    switch (Tone) {
    case 2: return sym + u'ˊ';
    case 3: return sym + u'ˇ';
    case 4: return sym + u'ˋ';
    case 5: return u'˙' + sym;
    default: return sym;
    }
}
