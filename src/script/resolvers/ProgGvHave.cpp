/*
 * Answers palace condition phrases by cutting them at the first keyword found, turning the left
 * part into a list of palaces and testing the right part against it. GvGon builds that list
 * through TGonList, which also handles borrowed palaces and duplicates. gvStar calls GvGon again
 * for the target palaces written behind an 入, 沖 or 照 word, so palace text is read alike on both
 * sides. The result is the number 1 or 0, and a phrase without a keyword is left to other readers.
 */
#include "script/resolvers/ProgGvHave.h"
#include "rules/FateConsts.h"
#include "rules/FateFunc.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "foundation/Func.h"
#include "script/resolvers/ProgGv.h"
#include "script/runner/Prog.h"
#include <algorithm>
#include <array>
#include <span>

namespace {

// Positions in ProgMiscStr.
enum : int { hvStemWord = 1, hvNot = 6, hvInto = 7, hvClash = 8, hvShine = 9, hvAnd = 10, hvClip = 11, hvMeet = 12 };
// hvGonWord is a position in MpBgMiscStr, a different list; hvMaxGon caps the palaces that one
// list may hold.
enum : int { hvGonWord = 30, hvMaxGon = 100 };

// Star numbers of the list Star.
enum : int {
    // These numbers index both F.Star and StarStr, so they must keep the order of that list.
    sZW = 0, sSun = 2, sTF = 6, sMoon = 7, sLC = 14, sQY = 15, sTL = 16, sTK = 17, sTY = 18, sTM = 23,
    sSky = 24, sZF = 40, sYB = 41, sWC = 52, sWQ = 53, sHX = 54, sLX = 55, sDJ = 56, sDK = 57,
    sMingMa = 88, sYueMa = 89
};

// The pairs of ProgGvClip.
constexpr std::array<int, 8> ClipStar1{sZW, sSun, sZF, sWC, sTK, sQY, sHX, sSky};
// Entry k pairs with entry k of ClipStar1, and k is also the word's position in ProgGvClipStr, so
// all three must stay in the same order.
constexpr std::array<int, 8> ClipStar2{sTF, sMoon, sYB, sWQ, sTY, sTL, sLX, sDJ};
// sLC has to stay last: the six-star group is read as the first six entries of this array.
constexpr std::array<int, 7> Good7{sWC, sWQ, sZF, sYB, sTK, sTY, sLC};
constexpr std::array<int, 4> Bad4{sHX, sLX, sQY, sTL};
// The two sets of six differ only in the fifth star, sSky or sDK; countPlain picks one by
// SkyStarMode.
constexpr std::array<int, 6> Bad6_TK{sHX, sLX, sQY, sTL, sSky, sDJ};
constexpr std::array<int, 6> Bad6_DK{sHX, sLX, sQY, sTL, sDK, sDJ};

// The remainder of a negative number is negative in C++, hence the second step: -1 gives 11, and
// 14 gives 2.
int hvM12(int v) { return ((v % 12) + 12) % 12; }

// Branch offsets of each relation word of ProgGvGon, and whether it borrows.
struct TRelation {
    // Only the first Count offsets are read; the rest are zero filler and do not mean the palace
    // itself.
    std::array<qint8, 4> Add;
    qint8 Count;
    bool SixHarmony;
};
// The index is the word's position in ProgGvGonStr. Most words take two neighbouring rows with
// equal offsets, of which the second, even one borrows.
constexpr std::array<TRelation, 28> Relations{{
    {{0, 6}, 2, false},          // 對宮
    {{6}, 1, false}, {{6}, 1, false},           // 沖宮
    {{1}, 1, false}, {{1}, 1, false},           // 左宮
    {{11}, 1, false}, {{11}, 1, false},         // 右宮
    {{1, 11}, 2, false}, {{1, 11}, 2, false},   // 鄰宮
    {{0}, 1, true}, {{0}, 1, true},             // 六合
    {{4}, 1, false}, {{4}, 1, false},           // 左會
    {{8}, 1, false}, {{8}, 1, false},           // 右會
    {{4, 8}, 2, false}, {{4, 8}, 2, false},     // 會照
    {{1, 11, 6}, 3, false}, {{1, 11, 6}, 3, false},       // 夾宮
    {{0, 4, 8}, 3, false}, {{0, 4, 8}, 3, false},         // 三方
    {{4, 6, 8}, 3, false}, {{4, 6, 8}, 3, false},         // 三會
    {{0, 4, 6, 8}, 4, false}, {{0, 4, 6, 8}, 4, false},   // 四正
    {{0}, 1, false}, {{0}, 1, false},           // 卦宮
    {{0}, 1, false},                            // 借宮
}};
// Word 0 is even too but does not borrow, so the range starts at 2; 27 is the single borrowing
// word at the end.
bool borrows(int Word) { return Word == 27 || (Word >= 2 && Word <= 26 && Word % 2 == 0); }

// Appends palaces to a vector owned by the caller. It keeps references to chart and vector, so it
// must not outlive either, and Chart has to be set before SetGonData because it selects the row of
// stems.
class TGonList {
public:
    TGonList(const TVadFate &F, std::vector<TGvGonData> &Data) : F_(F), D_(Data) {}
    int Chart = 0;
    void SetGonDataBase(int Stem1, int Bran1)
    {
        if (int(D_.size()) >= hvMaxGon)
            return;
        // Palaces are compared by branch alone, so a branch reached by two relations, or through
        // two charts, is tested once with the stem that came first.
        for (const TGvGonData &g : D_)
            if (g.Bran == Bran1)
                return;
        D_.push_back({Chart, Stem1, Bran1});
    }
    // Accepts an unreduced branch. With Lend, a palace whose MainStarAll is 0 also brings in the
    // opposite one: 14 becomes 2, and if 2 is empty, 8 joins the list beside it.
    void SetGonData(int Gon1, bool Lend)
    {
        const int b = hvM12(Gon1);
        SetGonDataBase(F_.Stem[size_t(Chart)][size_t(b)], b);
        if (Lend && F_.MainStarAll[size_t(b)] == 0) {
            const int o = hvM12(b + 6);
            SetGonDataBase(F_.Stem[size_t(Chart)][size_t(o)], o);
        }
    }

private:
    const TVadFate &F_;
    std::vector<TGvGonData> &D_;
};

// A star number outside 0..95 gives false, so callers can pass a failed lookup of -1 straight in.
bool starOn(const TVadFate &F, int Star1, int p) { return Star1 >= 0 && Star1 < 96 && F.Star[size_t(Star1)].Pos == p; }

bool anyOn(const TVadFate &F, std::span<const int> Stars, int p)
{
    return std::any_of(Stars.begin(), Stars.end(), [&](int s) { return starOn(F, s, p); });
}

// The pair k of a ProgGvClip word before Word in Item; -1 when none.
int clipPair(const QString &Item, const QString &Word)
{
    const qsizetype at = Word.isEmpty() ? -1 : Item.indexOf(Word);
    if (at < 0)
        return -1;
    // The text before Word must be exactly a pair name. Positions from 8 on are refused because
    // the pair arrays hold eight entries.
    const int k = int(ProgGvClipStr.indexOf(Item.left(at)));
    return k < 8 ? k : -1;
}

// The two stars may stand either way round, and a and b may run past 11.
bool pairOn(const TVadFate &F, int k, int a, int b)
{
    const int s1 = ClipStar1[size_t(k)], s2 = ClipStar2[size_t(k)];
    return (starOn(F, s1, hvM12(a)) && starOn(F, s2, hvM12(b))) || (starOn(F, s1, hvM12(b)) && starOn(F, s2, hvM12(a)));
}

// What a plain item (no 入, 沖, 照) counts on branch p.
int countPlain(const TVadFate &F, const QString &Item, int p, bool Any)
{
    int n = 0;
    // A group word adds at most 1 however many of its stars are on the palace, so it weighs the
    // same as one named star when all names must hold.
    const int g = int(ProgGvMutilStr.indexOf(Item));
    if (g == 0) {
        for (int s = 0; s <= 13 && !n; ++s)
            n += starOn(F, s, p);
    } else if (g == 1 || g == 2) {
        n += anyOn(F, std::span<const int>(Good7.data(), g == 1 ? 6 : 7), p);
    } else if (g == 3) {
        n += anyOn(F, Bad4, p);
    } else if (g == 4) {
        n += anyOn(F, F.VadFateOp->SkyStarMode ? std::span<const int>(Bad6_TK) : std::span<const int>(Bad6_DK), p);
    }
    const int s = int(StarStr.indexOf(Item));
    if (s >= 0 && s < 96) {
        // In mode 2 the star sTM is represented by two others; either or both of them count as one
        // hit.
        if (s == sTM && F.VadFateOp->TMStarMode == 2)
            n += starOn(F, sMingMa, p) || starOn(F, sYueMa, p);
        else
            n += starOn(F, s, p);
    }
    // The tables below are tried in turn, and with Any set the flow tables stop once something has
    // matched. The contains test spares building sixteen names for a chart word that is not in the
    // item.
    for (int f = 1; f < 8 && !(Any && n > 0); ++f) {
        if (FlowStr[f].isEmpty() || !Item.contains(FlowStr[f]))
            continue;
        for (int i = 0; i < 16; ++i)
            if (F.FlowStar[size_t(f)][size_t(i)] == p && Item == FlowStr[f] + StarStr[FlowStarDat[size_t(i)]])
                ++n;
    }
    for (int f = 0; f < 8 && !(Any && n > 0); ++f)
        for (int j = 0; j < 12; ++j) {
            if (F.JCStar[size_t(f)][size_t(j)] == p && Item == FlowStr[f] + JCStr[j])
                ++n;
            if (F.SCStar[size_t(f)][size_t(j)] == p && Item == FlowStr[f] + SCStr[j])
                ++n;
        }
    for (int f = 0; f < 8 && !(Any && n > 0); ++f)
        for (int k = 0; k < 4; ++k) {
            const int st = F.Change4[size_t(f)][size_t(k)];
            // Matches both the short form, chart word and change, and the long form with the
            // star's name between them.
            if (starOn(F, st, p)
                && (Item == FlowStr[f] + Change4Str[k] || (st >= 0 && Item == FlowStr[f] + StarStr[st] + Change4Str[k])))
                ++n;
        }
    for (int k = 0; k < 4; ++k) {
        if (Item != ProgMiscStr[hvNot] + Change4Str[k])
            continue;
        bool found = false;
        // The item holds when none of the ten stems puts its change k on a star in this palace, so
        // the search can end at the first stem that does.
        for (int t = 0; t < 10 && !found; ++t) {
            std::array<int, 4> c4{};
            F.Change4Acc(c4, t);
            found = starOn(F, c4[size_t(k)], p);
        }
        n += !found;
    }
    return n;
}

// True only for one star name and one palace that has exactly one main star, that star being the
// named one. A relation that yields several palaces therefore fails.
bool gvStarOnly(const TVadFate &F, const QString &Text, const std::vector<TGvGonData> &List)
{
    const QStringList items = VadSplitProg(Text, QStringLiteral(","), false);
    std::vector<TGvGonData> gons;
    for (const TGvGonData &g : List)
        if (g.Stem >= 0 || g.Bran >= 0)
            gons.push_back(g);
    if (items.size() != 1 || gons.size() != 1)
        return false;
    const int p = gons[0].Bran;
    if (p < 0 || p >= 12 || F.MainStarAll[size_t(p)] != 1)
        return false;
    const int s = int(StarStr.indexOf(items[0]));
    return s >= 0 && s <= 13 && starOn(F, s, p);
}

// Kind is the keyword's position in ProgGvHaveStr: 1 asks for a hit, 2 for none at all. The count
// runs on across the palaces, so names joined by & may be spread over them: with 三方, one star in
// each of two palaces makes 2 of 2.
bool gvStar(TVadProg &P, const TVadFate &F, QString Text, int Kind, const std::vector<TGvGonData> &List)
{
    bool all = false;
    if (Text.contains(u'&')) {
        Text.replace(u'&', u',');
        all = true;
    } else if (!ProgMiscStr[hvAnd].isEmpty() && Text.contains(ProgMiscStr[hvAnd])) {
        Text.replace(ProgMiscStr[hvAnd], QStringLiteral(","));
        all = true;
    }
    const QStringList items = VadSplitProg(Text, QStringLiteral(","), false);
    const bool any = !all;
    int count = 0;
    for (const TGvGonData &g : List) {
        const int t = g.Stem, p = g.Bran;
        if (t < 0 && p < 0)
            continue;
        for (const QString &item : items) {
            if (any && count > 0)
                break;
            int w = -1;
            // The first of the three words in this order decides, wherever it stands in the item.
            for (const int k : {hvInto, hvClash, hvShine})
                if (w < 0 && !ProgMiscStr[k].isEmpty() && item.contains(ProgMiscStr[k]))
                    w = k;
            if (w < 0) {
                const int meet = item.contains(ProgMiscStr[hvMeet]) ? clipPair(item, ProgMiscStr[hvMeet]) : -1;
                // Meeting looks at the palaces 4 and 8 further on, clipping at both neighbours.
                // For branch 10 the pair must meet on 2 and 6, or clip on 11 and 9.
                if (meet >= 0 && pairOn(F, meet, p + 4, p + 8)) {
                    ++count;
                    break;
                }
                if (!ProgMiscStr[hvClip].isEmpty() && item.contains(ProgMiscStr[hvClip])) {
                    const int k = clipPair(item, ProgMiscStr[hvClip]);
                    if (k >= 0 && pairOn(F, k, p + 1, p + 11)) {
                        ++count;
                        break;
                    }
                    continue;
                }
                count += countPlain(F, item, p, any);
                continue;
            }
            // These items ask what the palace's own stem changes, so an entry without a stem
            // cannot answer them.
            if (t < 0)
                continue;
            std::array<int, 4> c4{};
            F.Change4Acc(c4, t);
            const qsizetype at = item.indexOf(ProgMiscStr[w]);
            const QString change = item.left(at);
            std::vector<TGvGonData> second;
            // Text before the word names the change, text after it the target palaces, which may
            // use relations and commas like the left side.
            GvGon(P, item.mid(at + ProgMiscStr[w].size()), second);
            // For 沖 and 照 the changed star has to sit opposite the target: target 8 looks for it
            // on 14, which is 2.
            const int shift = w == hvInto ? 0 : 6;
            for (const TGvGonData &q : second) {
                if (any && count > 0)
                    break;
                if (q.Bran < 0)
                    continue;
                for (int k = 0; k < 4; ++k) {
                    const int st = c4[size_t(k)];
                    if (starOn(F, st, hvM12(q.Bran + shift))
                        && (change == Change4Str[k] || (st >= 0 && change == StarStr[st] + Change4Str[k]))) {
                        ++count;
                        break;
                    }
                }
            }
        }
        if (Kind == 1 && ((all && count == items.size()) || (any && count > 0)))
            return true;
    }
    // With 無 an empty palace list counts as true, in line with the answer ProgGvHave gives when
    // there is no chart.
    return Kind == 1 ? false : count == 0;
}

} // namespace

// Appends to GonData without clearing it, and the returned size includes what was there before.
// Items that name no palace are passed over.
int GvGon(TVadProg &P, const QString &GonStr, std::vector<TGvGonData> &GonData)
{
    const TVadFate *F = P.Host().VadFate();
    if (!F)
        return int(GonData.size());
    TGonList list(*F, GonData);
    const QString &stemWord = ProgMiscStr[hvStemWord];
    const QString &gonWord = MpBgMiscStr[hvGonWord];
    for (const QString &item : VadSplitProg(GonStr, QStringLiteral(","), false)) {
        const qsizetype st = stemWord.isEmpty() ? -1 : item.indexOf(stemWord);
        if (st >= 0) {
            const int s = int(StemStr.indexOf(item.left(st)));
            // A stem item has no branch. An unknown stem leaves both fields at -1, and the star
            // tests skip such entries.
            list.SetGonDataBase(s >= 0 && s < 10 ? s : -1, -1);
            continue;
        }
        int f, b;
        if (!ProgGvGonBase(P, item, f, b))
            continue;
        list.Chart = f;
        const QString rel = item.mid(item.indexOf(gonWord) + gonWord.size());
        const int w = int(ProgGvGonStr.indexOf(rel));
        // Anything else after the palace word means the palace itself, without borrowing.
        if (w < 0 || w >= int(Relations.size())) {
            list.SetGonData(b, false);
            continue;
        }
        const TRelation &r = Relations[size_t(w)];
        // Sums go in unreduced: 三方 from branch 10 gives 10, 14 and 18, stored as 10, 2 and 6. A 六合
        // partner lies at no fixed distance, so DG6Hd supplies it.
        for (int k = 0; k < r.Count; ++k)
            list.SetGonData(r.SixHarmony ? DG6Hd(b) : b + r.Add[size_t(k)], borrows(w));
    }
    return int(GonData.size());
}

// Returning false means that the phrase is not a palace condition; once a keyword is found the
// answer is true and Value is set.
bool ProgGvHave(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    int kw = -1;
    qsizetype at = -1;
    // Keywords are tried in list order, not by their place in the text, and empty entries are
    // skipped because an empty string would be found at 0.
    for (int k = 0; k < ProgGvHaveStr.size() && kw < 0; ++k) {
        if (ProgGvHaveStr[k].isEmpty())
            continue;
        at = AccStr.indexOf(ProgGvHaveStr[k]);
        if (at >= 0)
            kw = k;
    }
    if (kw < 0)
        return false;
    const QString cond = AccStr.mid(at + ProgGvHaveStr[kw].size());
    const TVadFate *F = P.Host().VadFate();
    if (!F) {
        // Without a chart nothing can be present, so 有 and 主星只有 give 0 and 無 gives 1.
        Value = TProgValue::FromInt(kw == 2 ? 1 : 0);
        return true;
    }
    std::vector<TGvGonData> list;
    GvGon(P, AccStr.left(at), list);
    const bool r = kw == 0 ? gvStarOnly(*F, cond, list) : gvStar(P, *F, cond, kw, list);
    Value = TProgValue::FromInt(r ? 1 : 0);
    return true;
}

void ProgGvHaveLinks(TProgChain &C) { C.SetReader(rlGvHave, ProgGvHave); }
