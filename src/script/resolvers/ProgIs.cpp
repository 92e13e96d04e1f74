/*
 * Evaluates list tests and leaves a number in Value. The four readers ending in Have work alike:
 * splitAt cuts the phrase at its marker and builds the condition list, countIn counts the names
 * that are set, and holds turns that count into yes or no. They return false only when the marker
 * is absent, so a known phrase without engine data still yields 0. ProgIs instead evaluates both
 * sides with P.Parse and compares the values.
 */
#include "script/resolvers/ProgIs.h"
#include "rules/FateConsts.h"
#include "engines/cmdj/FateCMDJ.h"
#include "engines/fate/FateFate.h"
#include "engines/selday/FateSelday.h"
#include "foundation/Consts.h"
#include "foundation/Func.h"
#include "script/runner/Prog.h"
#include <algorithm>
#include <functional>

namespace {

// Positions in ProgMiscStr: the joining word first, then the marker of each phrase.
enum : int { isAnd = 10, isBgGodHave = 14, isCMDJLayoutHave = 31, isSeldayGodHave = 47, isSeldayUseHave = 48 };
constexpr int isNatalChart = 4; // 命盤: no layout texts

// A condition list after its marker: the names and whether all must hold.
struct TCondList {
    QStringList Names;
    bool All = false;
};

// One & makes the whole list an all-list, commas included: a,b&c needs all three names. The
// joining word is looked at only when there is no &.
TCondList condList(QString Text)
{
    TCondList c;
    const QString &andWord = ProgMiscStr[isAnd];
    if (Text.contains(u'&')) {
        Text.replace(u'&', u',');
        c.All = true;
    } else if (!andWord.isEmpty() && Text.contains(andWord)) {
        Text.replace(andWord, QStringLiteral(","));
        c.All = true;
    }
    c.Names = VadSplitProg(Text, QStringLiteral(","), false);
    return c;
}

// An all-list compares with the number of names written, so a name that is not in the list makes
// it fail, while a repeated name counts twice on both sides.
bool holds(const TCondList &C, int Count) { return C.All ? Count == C.Names.size() : Count > 0; }

// Splits AccStr at the marker ProgMisc[Marker]; false when it does not occur.
bool splitAt(const QString &AccStr, int Marker, QString &Left, TCondList &Cond)
{
    const QString &m = ProgMiscStr[Marker];
    // An empty marker would be found at position 0 of any text, so it is treated as absent. Left
    // and Cond stay untouched on failure.
    const qsizetype at = m.isEmpty() ? -1 : AccStr.indexOf(m);
    if (at < 0)
        return false;
    Left = AccStr.left(at);
    Cond = condList(AccStr.mid(at + m.size()));
    return true;
}

// How many names are entries of List whose flag Has(n) is set.
int countIn(const QStringList &Names, const TVadConstArray &List, const std::function<bool(int)> &Has)
{
    int j = 0;
    for (const QString &s : Names) {
        const int n = int(List.indexOf(s));
        if (n >= 0 && Has(n))
            ++j;
    }
    return j;
}

// Any index outside the array gives false, which covers both a failed lookup of -1 and a name list
// longer than its flags.
template <size_t N> bool flag(const std::array<bool, N> &A, int i) { return i >= 0 && size_t(i) < N && A[size_t(i)]; }

TProgValue yes(bool b) { return TProgValue::FromInt(b ? 1 : 0); }

} // namespace

// Each pillar is tested by itself and one that passes is enough. Names joined by & must therefore
// all stand in the same pillar; they are not gathered across 年,日.
bool ProgBgGodHave(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    QString rows;
    TCondList cond;
    if (!splitAt(AccStr, isBgGodHave, rows, cond))
        return false;
    bool ok = false;
    const TVadFate *f = P.Host().VadFate();
    for (const QString &item : VadSplitProg(rows, QStringLiteral(","), false)) {
        const int a = int(ProgGodStr.indexOf(item));
        if (!f || a < 0 || size_t(a) >= f->God.size())
            continue;
        const auto &row = f->God[size_t(a)];
        const auto &show = f->VadFateOp->GodShow;
        // A god switched off in GodShow counts as absent, even when the row has it.
        const int j = countIn(cond.Names, GodStr, [&](int g) {
            return size_t(g) < row.size() && row[size_t(g)] > 0 && size_t(g) < show.size() && show[size_t(g)];
        });
        if (holds(cond, j)) {
            ok = true;
            break;
        }
    }
    Value = yes(ok);
    return true;
}

bool ProgCMDJLayoutHave(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    QString gons;
    TCondList cond;
    if (!splitAt(AccStr, isCMDJLayoutHave, gons, cond))
        return false;
    bool ok = false;
    const TVadCMDJ *e = P.Host().VadCMDJ();
    for (const QString &item : VadSplitProg(gons, QStringLiteral(","), false)) {
        int c = -1, t = -1;
        // The item must equal a plate word followed by a trigram. Setting c ends the outer loop,
        // the break only the inner one.
        for (int i = 0; i < ProgCMDJMpStr.size() && c < 0; ++i)
            for (int k = 0; k < Divin8Str.size(); ++k)
                if (item == ProgCMDJMpStr[i] + Divin8Str[k]) {
                    c = i;
                    t = k;
                    break;
                }
        // The plate is checked here, before it indexes Layout; plates from isNatalChart on are
        // skipped since they have no texts.
        if (!e || c < 0 || c >= isNatalChart || t < 0 || size_t(t) >= DivinToPos.size())
            continue;
        // Layout is ordered by position, not by trigram, so the trigram number has to be
        // translated first.
        const int pos = DivinToPos[size_t(t)];
        if (pos < 0 || size_t(pos) >= e->Layout[size_t(c)].size())
            continue;
        const QString &layout = e->Layout[size_t(c)][size_t(pos)];
        // A palace's patterns are stored as one character each, with code 48 + n: pattern 0 is
        // '0', pattern 10 is ':' and pattern 17 is 'A'.
        const int l = countIn(cond.Names, CMDJLayoutStr, [&](int n) { return layout.contains(QChar(48 + n)); });
        if (holds(cond, l)) {
            ok = true;
            break;
        }
    }
    Value = yes(ok);
    return true;
}

// Text before the marker selects the gods of an hour, no text those of the day. Both ways only
// count; the verdict falls at the end, where a missing almanac gives 0.
bool ProgSeldayGodHave(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    QString hour;
    TCondList cond;
    if (!splitAt(AccStr, isSeldayGodHave, hour, cond))
        return false;
    const TVadSelday *s = P.Host().VadSelday();
    int j = 0;
    if (!s) {
    } else if (!hour.isEmpty()) {
        // Only the first character is read as the hour's branch, so 子時 and 子 are the same. An
        // unknown branch leaves the count at 0.
        const int b = int(BranStr.indexOf(hour.left(1)));
        if (b >= 0 && b < 12)
            j = countIn(cond.Names, SelGodHourStr, [&](int n) { return flag(s->SelGodHour[size_t(b)], n); });
    } else {
        for (const QString &name : cond.Names) {
            const int g = int(SelGodGoodStr.indexOf(name));
            const int d = int(SelGodBadStr.indexOf(name));
            const int m = int(SelGodMiscStr.indexOf(name));
            // The first list that knows the name decides, in the order good, bad, misc. A name
            // found in the good list but not set there is not looked for in the others.
            if (g >= 0 ? flag(s->SelGodGood, g) : d >= 0 ? flag(s->SelGodBad, d) : flag(s->SelGodMisc, m))
                ++j;
        }
    }
    Value = yes(s && holds(cond, j));
    return true;
}

bool ProgSeldayUseHave(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    QString rest;
    TCondList cond;
    if (!splitAt(AccStr, isSeldayUseHave, rest, cond))
        return false;
    const TVadSelday *s = P.Host().VadSelday();
    // An activity counts when any of the three rows of SelUse has it, and once only if several do.
    // Text before the marker is not used.
    const int j = !s ? 0 : countIn(cond.Names, SelUseStr, [&](int n) {
        return flag(s->SelUse[0], n) || flag(s->SelUse[1], n) || flag(s->SelUse[2], n);
    });
    Value = yes(s && holds(cond, j));
    return true;
}

// Handles the words of ProgIsStr. Position 1 picks an item, the others compare; a phrase with
// nothing before the word is refused.
bool ProgIs(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    int word = -1;
    qsizetype at = -1;
    for (int k = 0; k < ProgIsStr.size() && word < 0; ++k) {
        if (ProgIsStr[k].isEmpty())
            continue;
        at = AccStr.indexOf(ProgIsStr[k]);
        if (at >= 0)
            word = k;
    }
    if (word < 0 || at == 0)
        return false;
    const QString left = AccStr.left(at);
    const QString right = AccStr.mid(at + ProgIsStr[word].size());
    const QStringList items = VadSplitProg(right, QStringLiteral(","), false);
    Value = TProgValue::FromInt(0);
    if (word == 1) { // 取:
        // Picking counts from 0, so 0取:甲,乙 takes 甲. Only the chosen item is evaluated.
        const qint64 v = P.Parse(left).toInt();
        // Outside the list (v at or past its end, or below 0) gives -1.
        Value = v >= 0 && v < items.size() ? P.Parse(items[qsizetype(v)]) : TProgValue::FromInt(-1);
        return true;
    }
    const QStringList lefts = VadSplitProg(left, QStringLiteral(","), false);
    // With a single left value the answer is the place of the first match counted from 1, so a
    // script can use it as yes or as an index: 3是:1,3,5 gives 2, and no match leaves 0.
    if (lefts.size() < 2) {
        const TProgValue x = P.Parse(left);
        for (qsizetype k = 0; k < items.size(); ++k)
            if (ProgSameValue(P.Parse(items[k]), x)) {
                Value = TProgValue::FromInt(k + 1);
                break;
            }
        return true;
    }
    // Every item is evaluated once up front, since the comparison below would otherwise parse the
    // left ones again for each right one.
    QList<TProgValue> l, r;
    for (const QString &s : lefts)
        l.append(P.Parse(s));
    for (const QString &s : items)
        r.append(P.Parse(s));
    // With fewer left than right values the answer stays 0. Otherwise it is how many right items
    // occur on the left: 1,2,3 against 2,3 gives 2.
    if (l.size() >= r.size()) {
        int n = 0;
        for (const TProgValue &v : r)
            if (std::any_of(l.cbegin(), l.cend(), [&v](const TProgValue &w) { return ProgSameValue(w, v); }))
                ++n;
        Value = TProgValue::FromInt(n);
    }
    return true;
}

void ProgIsLinks(TProgChain &C)
{
    C.SetReader(rlIs, ProgIs);
    C.SetReader(rlBgGodHave, ProgBgGodHave);
    C.SetReader(rlCMDJLayoutHave, ProgCMDJLayoutHave);
    C.SetReader(rlSeldayGodHave, ProgSeldayGodHave);
    C.SetReader(rlSeldayUseHave, ProgSeldayUseHave);
}
