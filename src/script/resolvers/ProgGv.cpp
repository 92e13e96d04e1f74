/*
 * Answers phrases about the stars and palaces of the fate engine's charts. ProgGvStar and
 * ProgGvGon recognise a phrase, reduce it to a chart number, a star or branch and a property, and
 * pass these to the CountGv functions. Chart stars and flow stars meet in starProp, which needs
 * the star number for fixed traits and the branch for what depends on the place. Positions are
 * branch numbers and -1 means absent. Readers give up when the engine is missing, while the
 * CountGv functions answer -1.
 */
#include "script/resolvers/ProgGv.h"
#include "rules/FateConsts.h"
#include "rules/FateFunc.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "script/resolvers/ProgPillar.h"
#include "script/runner/Prog.h"
#include <array>

namespace {

// By star number of the list Star.
constexpr std::array<qint8, 96> GvStarLevel{
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2,
    2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3,
    3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 0, 0, 3, 3, 2, 2, 3, 3, 1, 1, 0, 0};
// These values index FiveStr; -1 is a star without an element, which reads as blank text.
constexpr std::array<qint8, 96> GvStarFive{
    2, 0, 1, 3, 4, 1, 2, 4, 4, 4, 4, 2, 3, 4, 2, 3, 3, 1, 1, 2, 2, -1, 1, 1, 1, 3, 2, 4, 2, 4, 4, 1,
    1, 1, 1, -1, -1, -1, 0, 2, 2, 4, 1, 4, -1, -1, -1, -1, 2, 2, 1, 2, 3, 4, 1, 1, 1, -1, 2, 2, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 4, 1, 4, 1, 0, 3, 1, 1, 2, 1, 1, 1, -1, -1, 1, 1, 1, 1, -1, -1,
    3, 4, -1, -1};
// Indexes IYStr in the same way, with -1 for a star that has neither side. The three tables must
// stay equally long and in the order of StarStr.
constexpr std::array<qint8, 96> GvStarIY{
    0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 0, 0, 0, 1, 0, 1, 0, 1, 1, -1, -1, 1, 0, 1, 0, 1, 1, 0, 1, 1,
    0, -1, 0, -1, -1, -1, 0, 1, 1, 0, 1, 0, -1, -1, -1, -1, 1, 0, 1, 1, 1, 0, 1, 0, 1, -1, 1, 0, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 1, 1, 1,
    -1, -1, 1, 0, -1, -1};

// Positions in other lists: gvStarMark in ProgMiscStr, gvGonWord in MpBgMiscStr, and gvBody in
// GonStr as well as in the engine's Gon rows, after the twelve branches.
enum : int { gvStarMark = 5, gvGonWord = 30, gvBody = 12 };

template <typename T, size_t N> int gvAt(const std::array<T, N> &A, int i)
{
    return i >= 0 && size_t(i) < N ? int(A[size_t(i)]) : -1;
}

// The engine's per-chart arrays are indexed by f right after this test, so the limit must not
// exceed their size.
int chartOk(int f) { return f >= 0 && f < 8; }

TProgValue gvText(int v, bool IsString, const QString &Text)
{
    if (!IsString)
        return TProgValue::FromInt(v);
    return TProgValue::FromText(v < 0 ? SpaceStr : Text);
}

// A star s on branch p of chart f; Flow the flow-star index or -1.
TProgValue starProp(TVadProg &P, int f, int s, int p, int Flow, int Prop1, bool IsString)
{
    const TVadFate *e = P.Host().VadFate();
    if (!e || !chartOk(f))
        return TProgValue::FromInt(-1);
    // The stem belongs to the palace the star stands in, not to the star; a star without a
    // position has p = -1 and so no stem.
    const int stem = gvAt(e->Stem[size_t(f)], p);
    switch (Prop1) {
    case 0: {
        const int g = gvAt(e->Gon[size_t(f)], p);
        return gvText(g, IsString, ProgTableText(GonStr, g));
    }
    case 1: case 6: return gvText(p, IsString, ProgTableText(BranStr, p));
    case 2: {
        const int v = gvAt(GvStarFive, s);
        return gvText(v, IsString, ProgTableText(FiveStr, v));
    }
    case 3: {
        const int v = gvAt(GvStarIY, s);
        return gvText(v, IsString, ProgTableText(IYStr, v));
    }
    case 4: {
        const int v = s >= 0 && s < 96 ? e->Star[size_t(s)].Pro : -1;
        const QString &sym = e->VadFateOp->ProSymbol;
        return gvText(v, IsString, v < sym.size() ? QString(sym[v]) : SpaceStr);
    }
    case 5: return gvText(stem, IsString, ProgTableText(StemStr, stem));
    case 7: {
        // The pillar is formed from the palace stem and the branch, and needs both.
        const int fg = stem < 0 || p < 0 ? -1 : TDto60(stem, p);
        return gvText(fg, IsString, ProgFGText(fg));
    }
    case 8: return TProgValue::FromInt(gvAt(GvStarLevel, s));
    case 9: {
        const int v = gvAt(e->Divin, p);
        return gvText(v, IsString, ProgTableText(Divin8Str, v));
    }
    case 10:
        // A flow star has its own display list, indexed by Flow and not by star number. The answer
        // is text even without "$".
        if (Flow >= 0)
            return TProgValue::FromText(Flow < 16 ? e->VadFateOp->ShowFlowStarStr[size_t(Flow)] : QString());
        return TProgValue::FromText(s >= 0 && s < 96 ? e->VadFateOp->ShowStarStr[size_t(s)] : QString());
    case 11: return gvText(s, IsString, ProgTableText(StarStr, s));
    // Without a known property a flow star answers with its branch, but a chart star with its own
    // number.
    default: return TProgValue::FromInt(Flow >= 0 ? p : s);
    }
}

} // namespace

// Reads the star in chart 0. An unknown star or a missing engine gives position -1, which starProp
// then handles.
TProgValue CountGvStar(TVadProg &P, int v, int Prop1, bool IsString)
{
    const TVadFate *e = P.Host().VadFate();
    const int p = e && v >= 0 && v < 96 ? e->Star[size_t(v)].Pos : -1;
    return starProp(P, 0, v, p, -1, Prop1, IsString);
}

TProgValue CountGvChange4(TVadProg &P, int GT1, int v, int Prop1, bool IsString)
{
    const TVadFate *e = P.Host().VadFate();
    const int s = e && chartOk(GT1) ? gvAt(e->Change4[size_t(GT1)], v) : -1;
    // Text is given for property 11 alone; other properties return the star number even when "$"
    // was asked for.
    if (Prop1 == 11 && IsString)
        return gvText(s, true, ProgTableText(StarStr, s));
    return TProgValue::FromInt(s);
}

TProgValue CountGvFlowStar(TVadProg &P, int GT1, int v, int Prop1, bool IsString)
{
    const TVadFate *e = P.Host().VadFate();
    // FlowStarDat maps the flow index to a star number, so fixed traits come from that star, while
    // the position comes from the flow chart GT1.
    const int s = gvAt(FlowStarDat, v);
    const int p = e && chartOk(GT1) ? gvAt(e->FlowStar[size_t(GT1)], v) : -1;
    return starProp(P, GT1, s, p, v, Prop1, IsString);
}

TProgValue CountGvGon(TVadProg &P, int GvMpType1, int Bran1, int Prop1, bool IsString)
{
    const TVadFate *e = P.Host().VadFate();
    const int f = GvMpType1, b = Bran1;
    if (!e || !chartOk(f))
        return TProgValue::FromInt(-1);
    const int stem = gvAt(e->Stem[size_t(f)], b);
    // Cases 5, 7 and 8 all rest on this pillar, so a palace without a stem answers -1 to them.
    const int fg = stem < 0 || b < 0 ? -1 : TDto60(stem, b);
    switch (Prop1) {
    case 0: case 2: return gvText(stem, IsString, ProgTableText(StemStr, stem));
    case 5: return gvText(fg, IsString, ProgFGText(fg));
    case 6: {
        const int v = gvAt(e->Divin, b);
        return gvText(v, IsString, ProgTableText(Divin8Str, v));
    }
    case 7: { // the Na Yin element of the palace pillar
        const int v = fg < 0 ? -1 : AccFiveSound(fg);
        return gvText(v, IsString, ProgTableText(FiveStr, v));
    }
    case 8: {
        const int v = fg < 0 ? -1 : AccFiveSound60(fg);
        return gvText(v, IsString, ProgTableText(FiveSoundStr, v));
    }
    case 9: case 10: {
        const int v = gvAt(Prop1 == 9 ? e->FlowBig : e->FlowSmall, b);
        return gvText(v, IsString, ProgTableText(BranStr, v));
    }
    // Builds a quoted list for the palace, such as 'A','B', and returns text with or without "$".
    // Chart star positions and row 0 of JCStar and SCStar are used whatever chart was named.
    case 11: {
        QString s;
        const auto add = [&](int Star1) {
            if (Star1 >= 0 && Star1 < 96 && e->Star[size_t(Star1)].Pos == b)
                s += u'\'' + StarStr[Star1] + QStringLiteral("',");
        };
        for (const auto st : StarUp)
            add(st);
        for (const auto st : StarPicData)
            add(st);
        if (e->JCStar[0][9] == b)
            s += u'\'' + JCStr[9] + QStringLiteral("',");
        for (const int k : {2, 8})
            if (e->SCStar[0][size_t(k)] == b)
                s += u'\'' + SCStr[k] + QStringLiteral("',");
        // Drops the comma after the last name; an empty palace leaves s empty and nothing is cut.
        s.chop(s.isEmpty() ? 0 : 1);
        return TProgValue::FromText(s);
    }
    case 12: {
        const int g = gvAt(e->Gon[size_t(f)], b);
        return gvText(g, IsString, ProgTableText(GonStr, g));
    }
    default: return gvText(b, IsString, ProgTableText(BranStr, b)); // 地支, 宮支, 宮位, none
    }
}

// Tries chart name plus palace name over the charts first, then chart name plus branch. The order
// matters because the first prefix that fits wins. The two outputs are written only on success.
bool ProgGvGonBase(TVadProg &P, const QString &AccStr, int &GvMpType1, int &Bran1)
{
    const QString &gon = MpBgMiscStr[gvGonWord];
    if (gon.isEmpty() || !AccStr.contains(gon))
        return false;
    const TVadFate *e = P.Host().VadFate();
    if (!e)
        return false;
    // Stays within both the list of chart names and the engine's eight charts.
    const int charts = int(std::min<qsizetype>(FlowStr.size(), 8));
    for (int f = 0; f < charts; ++f)
        for (int j = 0; j < GonStr.size() && j <= gvBody; ++j) {
            if (GonStr[j].isEmpty() || !AccStr.startsWith(FlowStr[f] + GonStr[j]))
                continue;
            int b = -1;
            // Entries 0 to 11 of Gon hold the palace number found on a branch, so the branch has
            // to be searched. Entry gvBody is different: it holds the branch itself and is read
            // directly.
            if (j == gvBody)
                b = e->Gon[size_t(f)][gvBody];
            else
                for (int k = 0; k < 12 && b < 0; ++k)
                    if (e->Gon[size_t(f)][size_t(k)] == j)
                        b = k;
            if (b < 0)
                continue;
            GvMpType1 = f;
            Bran1 = b;
            return true;
        }
    for (int f = 0; f < charts; ++f)
        for (int j = 0; j < 12; ++j)
            if (!BranStr[j].isEmpty() && AccStr.startsWith(FlowStr[f] + BranStr[j])) {
                GvMpType1 = f;
                Bran1 = j;
                return true;
            }
    return false;
}

bool ProgGvGon(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    if (AccStr.contains(u'.') || MpBgMiscStr[gvGonWord].isEmpty() || !AccStr.contains(MpBgMiscStr[gvGonWord]))
        return false;
    const TProgPhrase ph = ProgSplitPhrase(AccStr, GvGonPropStr);
    // Left unset here, since ProgGvGonBase fills them before it returns true and they are not read
    // otherwise.
    int f, b;
    if (!ProgGvGonBase(P, ph.Subject, f, b))
        return false;
    Value = CountGvGon(P, f, b, ph.Prop, ph.IsString);
    return true;
}

bool ProgGvStar(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    const QString &mark = ProgMiscStr[gvStarMark];
    if (mark.isEmpty() || !AccStr.startsWith(mark))
        return false;
    const TProgPhrase ph = ProgSplitPhrase(AccStr.mid(mark.size()), GvStarPropStr);
    QString n = ph.Subject;
    // Without a property -1 goes on, which reaches the default case of starProp.
    const int prop = ph.HasProp ? ph.Prop : -1;
    const QString change = QStringLiteral("化");
    // The full name is tried before a chart prefix is cut off, so a star whose name happens to
    // begin like one is still found. Names with 化 skip this, as they are transformations.
    if (!n.contains(change)) {
        const int s = int(StarStr.indexOf(n));
        if (s >= 0 && s < 96) {
            Value = CountGvStar(P, s, prop, ph.IsString);
            return true;
        }
    }
    int f = 0;
    if (n.size() > 2) {
        const int k = int(FlowStr.indexOf(n.left(2)));
        // Index 0 is left out because f is already 0 when no prefix is given.
        if (k > 0 && k < 8) {
            f = k;
            n = n.mid(2);
        }
    }
    const TVadFate *e = P.Host().VadFate();
    if (!e)
        return false;
    // Of the five characters the first is the branch, the second is skipped unread and the last
    // three name the kind. The list that holds the kind selects the row, and its place there the
    // column.
    if (n.size() == 5) {
        const int b = int(BranStr.indexOf(n.left(1)));
        if (b >= 0 && b < 12) {
            const QString kind = n.mid(2);
            const int k0 = int(GvC4Self0Str.indexOf(kind)), k1 = int(GvC4Self1Str.indexOf(kind));
            if ((k0 >= 0 && k0 < 4) || (k1 >= 0 && k1 < 4)) {
                const int row = k0 >= 0 ? 0 : 1;
                Value = TProgValue::FromInt(e->Change4Sect[size_t(f)][size_t(row)][size_t(b)][size_t(k0 >= 0 ? k0 : k1)]);
                return true;
            }
        }
    }
    const int k = int(Change4Str.indexOf(n));
    if (k >= 0 && k < 4) {
        Value = CountGvChange4(P, f, k, prop, ph.IsString);
        return true;
    }
    // Flow stars need a chart prefix. The remaining name is compared with the star that
    // FlowStarDat assigns to the flow index.
    if (f > 0)
        for (int i = 0; i < 16; ++i)
            if (StarStr[FlowStarDat[size_t(i)]] == n) {
                Value = CountGvFlowStar(P, f, i, prop, ph.IsString);
                return true;
            }
    // The last two groups return the stored number directly, so a property or "$" has no effect on
    // them.
    const int j = int(JCStr.indexOf(n));
    if (j >= 0 && j < 12) {
        Value = TProgValue::FromInt(e->JCStar[size_t(f)][size_t(j)]);
        return true;
    }
    const int c = int(SCStr.indexOf(n));
    if (c >= 0 && c < 12) {
        Value = TProgValue::FromInt(e->SCStar[size_t(f)][size_t(c)]);
        return true;
    }
    return false;
}

// Registers both readers; the palace reader refuses phrases with a dot, which leaves object
// phrases to others.
void ProgGvLinks(TProgChain &C)
{
    C.SetReader(rlGvStar, ProgGvStar);
    C.SetReader(rlGvGon, ProgGvGon);
}
