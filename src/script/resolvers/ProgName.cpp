/*
 * Reads the figures of name and company grids and the properties of single characters, and writes
 * corrections of a character back to the database. Grid and name phrases are split into subject
 * and property, the subject selects a record in the chart, and CountLayout or CountWord turns the
 * property number into a value. ProgWord takes its character from the phrase and loads the record
 * into P.NowVadWord. CountWordSet edits and saves that same record, so it relies on the load
 * having come first.
 */
#include "script/resolvers/ProgName.h"
#include "engines/FateOp.h"
#include "engines/Word.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "foundation/FuncHtml.h"
#include "foundation/Lang.h"
#include "script/resolvers/ProgPillar.h"
#include "script/runner/Prog.h"

namespace {

// nmAdjust belongs to MpNameMiscStr, nmName and nmComp to ProgMiscStr, so the two equal numbers
// are unrelated.
enum : int { nmAdjust = 18, nmName = 17, nmComp = 18 };

// Picks between the code and its wording; a negative code has no wording and shows as SpaceStr.
// Text is built before the call even when it is then dropped.
TProgValue nmText(int v, bool IsString, const QString &Text)
{
    if (!IsString)
        return TProgValue::FromInt(v);
    return TProgValue::FromText(v < 0 ? SpaceStr : Text);
}

// The grid word of Subject without 修正, and whether it asks for the corrected grids.
QString gridWord(const QString &Subject, bool &Adj)
{
    const QString &adj = MpNameMiscStr[nmAdjust];
    // Every string starts with the empty one, so without the first test an empty word would mark
    // every subject as corrected.
    Adj = !adj.isEmpty() && Subject.startsWith(adj);
    return Adj ? Subject.mid(adj.size()) : Subject;
}

// The record of 姓名n / 公司n; null when the phrase is not one.
const TVadWord *wordOf(TVadProg &P, const QString &AccStr, int Mark, bool Comp, TProgPhrase &Ph)
{
    // Ph is filled even when null is returned. On success the pointer leads into the chart's own
    // array and holds only as long as the chart does.
    Ph = ProgSplitPhrase(AccStr, WordPropStr);
    if (!Ph.HasProp || Ph.Prop < 0)
        return nullptr;
    const QString &mark = ProgMiscStr[Mark];
    const qsizetype at = mark.isEmpty() ? -1 : Ph.Subject.indexOf(mark);
    if (at < 0)
        return nullptr;
    bool ok = false;
    int n = Ph.Subject.mid(at + mark.size()).toInt(&ok);
    // Text that is no number becomes 0, which the range check below refuses.
    if (!ok)
        n = 0;
    const TVadFate *f = P.Host().VadFate();
    if (!f || n < 1 || n > 80)
        return nullptr;
    // Scripts count characters from 1: 姓名3 reads NameWord[2].
    return &(Comp ? f->CompWord : f->NameWord)[size_t(n - 1)];
}

} // namespace

// Prop1 is the position in the property list of the phrase. Coded properties give their number, or
// their wording when IsString is set.
TProgValue CountLayout(TVadProg &P, const TVadLayout &L, int Prop1, bool IsString)
{
    const TVadFate *f = P.Host().VadFate();
    const QString symbols = f ? f->VadFateOp->GoodBadSymbol : QString();
    const auto symbol = [&](int v) { return v < symbols.size() ? QString(symbols[v]) : SpaceStr; };
    switch (Prop1) {
    case 1: return TProgValue::FromInt(L.NumCyc);
    case 2: {
        // Keeps the parity at 0 or 1 for negative counts as well: -3 leaves -1, then 1.
        const int v = ((L.NumSrc % 2) + 2) % 2;
        return nmText(v, IsString, ProgTableText(IYStr, v));
    }
    case 3: return nmText(L.Five, IsString, ProgTableText(FiveStr, L.Five));
    case 4: return nmText(L.GoodBad, IsString, symbol(L.GoodBad));
    case 5: return nmText(L.GoodBadTU, IsString, symbol(L.GoodBadTU));
    case 6: {
        const int v = L.TenStar;
        // The index is raised to 0 because this argument is evaluated before nmText can discard a
        // negative code.
        return nmText(v, IsString, !f || v >= 10 ? SpaceStr : f->VadFateOp->TenStarShowStr[size_t(std::max(v, 0))]);
    }
    case 7: return nmText(L.FG, IsString, ProgFGText(L.FG));
    case 8: return nmText(L.ML, IsString, ProgTableText(MLStr, L.ML));
    case 9: return nmText(L.LL, IsString, ProgTableText(LLStr, L.LL));
    case 10: return TProgValue::FromBool(L.War);
    case 11: return TProgValue::FromText(L.IWord);
    case 12: return TProgValue::FromText(L.YWord);
    default: return TProgValue::FromInt(L.NumSrc); // 筆劃 and words not in the list
    }
}

// The cases follow the order of WordPropStr, so inserting a word there shifts every number here
// and in kWordPropColumn too.
TProgValue CountWord(const TVadWord &W, int Prop1, bool IsString)
{
    const auto text = [](const QString &s) { return TProgValue::FromText(s); };
    const auto num = [](int v) { return TProgValue::FromInt(v); };
    // These long texts are stored as Markdown: with $ they come out converted, without it as
    // stored.
    const auto md = [&](const QString &s) { return text(IsString ? AccMarkdown(s) : s); };
    switch (Prop1) {
    case 0:
        if (IsString)
            return text(W.Unicode);
        return TProgValue::FromInt(qint64(W.iUnicode));
    case 1: return nmText(W.iRadical, IsString, ProgTableText(RadicalStr, W.iRadical));
    case 2: case 3: return num(W.iStroke);
    case 4: case 5: return num(W.iStrokeKX);
    case 6: return num(W.iPageKX);
    case 7: return nmText(W.iFive, IsString, ProgTableText(FiveStr, W.iFive));
    case 8: return num(W.iNameUse);
    // An empty tCT or tCS falls back to the character itself, so a conversion phrase does not turn
    // out blank for it.
    case 9: return text(W.tCT.isEmpty() ? W.Unicode : W.tCT);
    case 10: return text(W.tCS.isEmpty() ? W.Unicode : W.tCS);
    case 11: return text(W.tIWord);
    case 12: return text(W.tYWord);
    case 13: return text(W.tPinyin);
    case 14: return text(W.tPinyinShow);
    case 15: return text(W.tPhonetic);
    case 16: return text(W.tOrder);
    case 17: return text(W.tCangjie);
    case 18: return text(W.tSplit);
    case 19: return text(W.tKXChapter);
    case 20: return md(W.tKXDoc);
    case 21: return text(W.bKXGlyphs);
    case 22: return md(W.tSWDoc1);
    case 23: return md(W.tSWDoc2);
    case 24: return text(W.tSWFQ);
    case 25: return md(W.tDNADoc);
    case 27: return num(W.Page);
    case 28: return num(W.PagePos);
    case 29: return TProgValue::FromBool(W.InKangXi);
    case 30: return num(W.Stroke);
    case 31: return nmText(W.Five, IsString, ProgTableText(FiveStr, W.Five));
    default: return text(W.Unicode); // 文字 and none
    }
}

// Returns false when there is no chart or the grid is unknown, so Value is set only for one of the
// five grids.
bool ProgNameLayout(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    const TProgPhrase ph = ProgSplitPhrase(AccStr, NameLayoutPropStr);
    if (!ph.HasProp)
        return false;
    bool adj;
    // gridWord also sets adj, which chooses between the corrected and the plain layouts below, so
    // it has to run before that choice.
    const int g = int(ProgNameStr.indexOf(gridWord(ph.Subject, adj)));
    const TVadFate *f = P.Host().VadFate();
    if (g < 0 || g >= 5 || !f)
        return false;
    Value = CountLayout(P, (adj ? f->AdjNameLayout : f->NameLayout).Layout[size_t(g)], ph.Prop, ph.IsString);
    return true;
}

bool ProgCompLayout(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    const TProgPhrase ph = ProgSplitPhrase(AccStr, CompLayoutPropStr);
    if (!ph.HasProp)
        return false;
    bool adj;
    const QString word = gridWord(ph.Subject, adj);
    int g = int(ProgCompStr.indexOf(word));
    // Company grids go by two sets of names. The second is searched only if the first has no
    // match, and equal positions mean the same grid.
    if (g < 0)
        g = int(ProgComp1Str.indexOf(word));
    const TVadFate *f = P.Host().VadFate();
    if (g < 0 || g >= 3 || !f)
        return false;
    Value = CountLayout(P, (adj ? f->AdjCompLayout : f->CompLayout).Layout[size_t(g)], ph.Prop, ph.IsString);
    return true;
}

// Differs from ProgCompWord only in the mark and the array that wordOf uses; the property and the
// $ come back through ph.
bool ProgNameWord(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    TProgPhrase ph;
    const TVadWord *w = wordOf(P, AccStr, nmName, false, ph);
    if (!w)
        return false;
    Value = CountWord(*w, ph.Prop, ph.IsString);
    return true;
}

bool ProgCompWord(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    TProgPhrase ph;
    const TVadWord *w = wordOf(P, AccStr, nmComp, true, ph);
    if (!w)
        return false;
    Value = CountWord(*w, ph.Prop, ph.IsString);
    return true;
}

namespace {

// Database column of each WordProp entry that a script may correct
// (部首 .. 注音); the two stroke words of each count share a column.
constexpr int kWordPropColumn[] = {0, 1, 2, 2, 3, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};

// Position in ProgMiscStr.
enum : int { nmWord = 19 };

} // namespace

// Column 0 means that the property cannot be written. It stands for the character itself and for
// every number outside the table: 2 and 3 give column 2, 15 gives 13, 16 gives 0.
int WordPropColumn(int Prop1)
{
    return Prop1 >= 0 && Prop1 < int(std::size(kWordPropColumn)) ? kWordPropColumn[Prop1] : 0;
}

// Changes one property of the record in P.NowVadWord and passes its column to the host for saving.
// A property without a column returns false before anything is touched.
bool CountWordSet(TVadProg &P, int Prop1, const TProgValue &Value)
{
    const int column = WordPropColumn(Prop1);
    if (column == 0)
        return false;
    // A reference, so both the edit and the reset after a failed save act on the shared record.
    TVadWord &w = P.NowVadWord;
    // Conversions first: a value that is no number leaves the record untouched.
    switch (column) {
    case 1: w.iRadical = Value.toInt32(); break;
    case 2: w.iStroke = Value.toInt32(); break;
    case 3: w.iStrokeKX = Value.toInt32(); break;
    case 4: w.iPageKX = Value.toInt32(); break;
    case 5: w.iFive = Value.toInt32(); break;
    case 6: w.iNameUse = Value.toInt32(); break;
    case 7: w.tCT = Value.toText(); break;
    case 8: w.tCS = Value.toText(); break;
    case 9: w.tIWord = Value.toText(); break;
    case 10: w.tYWord = Value.toText(); break;
    case 11: w.tPinyin = Value.toText(); break;
    case 12: w.tPinyinShow = Value.toText(); break;
    // Only column 13 can arrive here, since 0 has already returned and the table ends at 13.
    default: w.tPhonetic = Value.toText(); break;
    }
    if (P.Host().SaveVadWord(w, column))
        return true;
    // Not stored: the next phrase reads the database again, not this edit.
    w = TVadWord();
    P.AddProgWarning(QString());
    return false;
}

// Serves reading and writing alike. Value is the result when reading and the input when IsSet is
// true.
bool ProgWord(TVadProg &P, const QString &AccStr, TProgValue &Value, bool IsSet)
{
    const QString &word = ProgMiscStr[nmWord];
    const QString &of = ProgMiscStr[4];
    const qsizetype w = word.isEmpty() ? -1 : AccStr.indexOf(word);
    if (w < 0 || of.isEmpty())
        return false;
    // The character after 文字 may itself be 的 or a surrogate pair.
    const qsizetype at = AccStr.indexOf(of, w + word.size() + 1);
    if (at < 0)
        return false;
    QString prop = AccStr.mid(at + of.size());
    bool isString = false;
    // The $ has to go before the lookup, otherwise the property would not match its entry in
    // WordPropStr.
    if (prop.endsWith(u'$')) {
        prop.chop(1);
        isString = true;
    }
    const int p = int(WordPropStr.indexOf(prop));
    if (prop.isEmpty() || p < 0)
        return false;
    // c lies inside the text because the 的 was found at least one place after it.
    const qsizetype c = w + word.size();
    // Characters beyond the basic plane take two units, joined here into one code point: D840
    // followed by DC00 is U+20000. A lone half is used as it stands.
    const char32_t u = AccStr[c].isHighSurrogate() && c + 1 < AccStr.size() && AccStr[c + 1].isLowSurrogate()
                           ? QChar::surrogateToUcs4(AccStr[c], AccStr[c + 1])
                           : char32_t(AccStr[c].unicode());
    // Loading goes straight into the shared record, replacing the character of the phrase before.
    TVadWord &rec = P.NowVadWord;
    if (!P.Host().LoadVadWord(quint32(u), rec)) {
        // Not in the database: the character itself, and nothing to write.
        rec = TVadWord();
        rec.Unicode = QString::fromUcs4(&u, 1);
        if (!IsSet)
            Value = TProgValue::FromText(rec.Unicode);
        return true;
    }
    // The result of CountWordSet is not passed on: the phrase counts as handled even if the
    // property has no column or saving failed.
    if (IsSet)
        CountWordSet(P, p, Value);
    else
        Value = CountWord(rec, p, isString);
    return true;
}

void ProgNameLinks(TProgChain &C)
{
    // Reader and writer have different signatures, so small wrappers fix IsSet for the shared
    // function.
    C.SetReader(rlWord, [](TVadProg &P, const QString &S, TProgValue &V) { return ProgWord(P, S, V, false); });
    C.SetWriter(wlWord, [](TVadProg &P, const QString &S, const TProgValue &V) {
        // ProgWord needs a value it may change, while a writer receives a constant one.
        TProgValue v = V;
        return ProgWord(P, S, v, true);
    });
    C.SetReader(rlNameLayout, ProgNameLayout);
    C.SetReader(rlCompLayout, ProgCompLayout);
    C.SetReader(rlNameWord, ProgNameWord);
    C.SetReader(rlCompWord, ProgCompWord);
}
