/*
 * Resolves phrases that name a stem, a branch or a whole pillar, taken from a date, from the
 * current luck pillar or from the characters themselves. A reader splits the phrase with
 * ProgSplitPhrase, recognises the subject and passes what it found, with the property number, to
 * CountStem, CountBran or CountFG. Those work out a number first and look it up in a text table
 * when text is asked for; -1 stands for no value and shows as a space. A reader that returns false
 * has left Value untouched. The fate engine may be absent, in which case properties that depend on
 * it give -1 or an empty list.
 */
#include "script/resolvers/ProgPillar.h"
#include "calendar/Date.h"
#include "rules/FateFunc.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "script/runner/Prog.h"

namespace {

// Position of the word in ProgDateTypeStr. matchDate reports the same numbering and ProgDateFG
// compares against this constant, so it has to follow any reordering of that list.
constexpr int kBirth = 1; // date word 生

// May be null, so code in this file tests the result before using it.
TVadFate *fateOf(TVadProg &P) { return P.Host().VadFate(); }

// The day master: the day stem of the birth date, whatever date a phrase names.
int dayMaster(TVadProg &P) { return P.ProgVadDate(kBirth)->P4[2].TG(); }

// Names, when given, replaces Fallback completely: an index past Count shows the space and does
// not fall through to the table.
QString showText(const QString *Names, int Count, const TVadConstArray &Fallback, int v)
{
    if (v < 0)
        return SpaceStr;
    if (Names)
        return v < Count ? Names[v] : SpaceStr;
    return ProgTableText(Fallback, v);
}

// Prefers the ten names configured in the engine's options and uses the fixed table when there is
// no engine.
QString tenStarText(TVadProg &P, int v)
{
    const TVadFate *f = fateOf(P);
    return showText(f ? f->VadFateOp->TenStarShowStr.data() : nullptr, 10, TenStarStr, v);
}

// Same choice as tenStarText, for a set of twelve names.
QString csText(TVadProg &P, int v)
{
    const TVadFate *f = fateOf(P);
    return showText(f ? f->VadFateOp->CSShowStr.data() : nullptr, 12, CSStr, v);
}

// Passes a missing day master or stem on as -1 so that AccTenStar is not called with a negative
// number.
int tenStarOf(int Dm, int Stem) { return Stem < 0 || Dm < 0 ? -1 : AccTenStar(Dm, Stem); }

// Bounds-checked read: an index outside the array gives -1, the same mark for no value that the
// text lookups turn into a space.
template <size_t N> int at(const std::array<int, N> &A, int i) { return i >= 0 && size_t(i) < N ? A[size_t(i)] : -1; }

// Date word i and pillar label j at the head of Subject, and what is left.
bool matchDate(const QString &Subject, int &i, int &j, QString &Rest)
{
    const QStringList &words = ProgDateTypeStr.list();
    const QStringList &labels = DateLabelStr.list();
    for (int a = 0; a < words.size(); ++a) {
        // A date word that fits but is followed by no known label does not end the search; later
        // words still get their turn. With several fitting pairs the first in list order wins.
        if (!Subject.startsWith(words[a]))
            continue;
        const QStringView r = QStringView(Subject).mid(words[a].size());
        for (int b = 0; b < labels.size(); ++b)
            if (r.startsWith(labels[b])) {
                // The outputs are written on a full match alone, so callers may leave i and j
                // uninitialised as long as they test the result first.
                i = a;
                j = b;
                Rest = r.mid(labels[b].size()).toString();
                return true;
            }
    }
    return false;
}

// Chops Tail off Subject; false when Subject does not end in it.
bool chop(QString &Subject, const QString &Tail)
{
    // Every string ends in the empty string, so an empty Tail has to be refused explicitly or it
    // would count as found.
    if (Tail.isEmpty() || !Subject.endsWith(Tail))
        return false;
    Subject.chop(Tail.size());
    return true;
}

// The current luck pillar; null without an engine.
const TPillar *bigPillar(TVadProg &P)
{
    const TVadFate *f = fateOf(P);
    // The negative test must come before the cast to size_t, which would turn -1 into a huge
    // index.
    if (!f || f->NowFlowBig < 0 || size_t(f->NowFlowBig) >= f->BgBigPP.size())
        return nullptr;
    // Points into the engine's own list: use it at once and do not keep it across a recalculation.
    return &f->BgBigPP[size_t(f->NowFlowBig)];
}

} // namespace

// For 甲的十星$ the subject is 甲, Prop is the position of 十星 in Props and IsString is true. For 生年干$
// there is no 的, so the subject is 生年干, Prop stays -1 and IsString is true.
TProgPhrase ProgSplitPhrase(const QString &AccStr, const TVadConstArray &Props)
{
    TProgPhrase ph;
    const QString &of = ProgMiscStr[4];
    // Searching for an empty separator would succeed at position 0 and leave an empty subject,
    // hence the explicit -1.
    const qsizetype at = of.isEmpty() ? -1 : AccStr.indexOf(of);
    if (at < 0) {
        ph.Subject = AccStr;
        if (ph.Subject.endsWith(u'$')) {
            ph.Subject.chop(1);
            ph.IsString = true;
        }
        return ph;
    }
    ph.Subject = AccStr.left(at);
    QString word = AccStr.mid(at + of.size());
    // Taken before the "$" is removed, so 甲的$ also counts as having something after 的.
    ph.HasProp = !word.isEmpty();
    if (word.endsWith(u'$')) {
        word.chop(1);
        ph.IsString = true;
    }
    // An unknown word gives -1 while HasProp stays true; the Count functions then answer with the
    // stem, branch or pillar itself.
    ph.Prop = int(Props.indexOf(word));
    return ph;
}

QString ProgTableText(const TVadConstArray &List, int v)
{
    return v < 0 || v >= List.size() ? SpaceStr : List[v];
}

QString ProgFGText(int FG)
{
    if (FG < 0 || FG > 59)
        return SpaceStr;
    // The two cycles run side by side: 12 gives stem 2 and branch 0, and 59, the last pillar,
    // gives stem 9 and branch 11.
    return StemStr[FG % 10] + BranStr[FG % 12];
}

// With entries A and B, mode 1 and "." give A.B. with a closing separator, while mode 2 and the
// separator ',' give 'A','B' because the outer quotes are added at the end. Mode 0 lists column
// numbers, such as 3,7. A missing engine or a row out of range leaves the list empty, but modes 1
// and 2 still add their ending.
QString AccGodStr(const TVadFate *Fate, int Row, const QString &Sep, int Mode)
{
    QString s;
    if (Fate && Row >= 0 && size_t(Row) < Fate->God.size()) {
        const auto &row = Fate->God[size_t(Row)];
        const TVadFateOp &op = *Fate->VadFateOp;
        bool any = false;
        for (int j = 0; j < 52; ++j) {
            // A star is listed when it is present in the row and also switched on in the options.
            if (row[size_t(j)] <= 0 || !op.GodShow[size_t(j)])
                continue;
            // The flag, not the length of s, decides about the separator, so an entry with an
            // empty name still takes its place in the list.
            if (any)
                s += Sep;
            any = true;
            s += Mode == 0 ? QString::number(j) : op.GodShowStr[size_t(j)];
        }
    }
    if (Mode == 1)
        s += Sep;
    else if (Mode == 2)
        s = u'\'' + s + u'\'';
    return s;
}

// Works in two passes over the same property number: the first switch computes v, the second picks
// the table that v indexes. A new property needs a case in both, and the upper limit of 13 raised.
TProgValue CountStem(TVadProg &P, TVadDate *VadDate1, int Stem1, int Prop1, bool IsString)
{
    const int s = Stem1;
    // Without a usable property the answer is the stem itself. A negative stem also ends here,
    // before it can reach the element and star functions.
    if (s < 0 || Prop1 < 0 || Prop1 > 13)
        return IsString ? TProgValue::FromText(ProgTableText(StemStr, s)) : TProgValue::FromInt(s);
    const TVadFate *f = fateOf(P);
    TVadDate *d = VadDate1 ? VadDate1 : P.ProgVadDate(kBirth);
    int v = -1;
    // Starts at -1 so that a slot Change4Acc does not fill reads as no value.
    std::array<int, 4> c4{-1, -1, -1, -1};
    switch (Prop1) {
    case 0: v = IY1(s); break;
    case 1: v = TGFive(s); break;
    case 2: v = tenStarOf(dayMaster(P), s); break;
    case 3: v = TenStarType(tenStarOf(dayMaster(P), s)); break;
    // Distance from the engine's Won to the stem's element around the cycle of five, brought into
    // 0..4. Element 1 with Won 3 gives (1 - 3 + 5) % 5 = 3.
    case 4: v = f ? (((TGFive(s) - f->Won + 5) % 5) + 5) % 5 : -1; break;
    case 5: v = f ? std::abs(at(f->TGWon, s)) : -1; break;
    case 6: v = f ? at(f->TGAll, s) : -1; break;
    case 7: v = d->ToTG(s); break;
    case 8: v = d->ToRoot(s); break;
    case 9: case 10: case 11: case 12:
        if (f) {
            f->Change4Acc(c4, s);
            // Properties 9 to 12 select slots 0 to 3 of the same result.
            v = c4[size_t(Prop1 - 9)];
        }
        break;
    case 13: v = f ? at(f->UseBadGodTG, s) : -1; break;
    }
    if (!IsString)
        return TProgValue::FromInt(v);
    switch (Prop1) {
    case 0: return TProgValue::FromText(ProgTableText(IYStr, v));
    case 1: return TProgValue::FromText(ProgTableText(FiveStr, v));
    case 2: return TProgValue::FromText(tenStarText(P, v));
    case 3: return TProgValue::FromText(ProgTableText(TenStarTypeStr, v));
    case 4: return TProgValue::FromText(ProgTableText(WonStr, v));
    case 9: case 10: case 11: case 12: return TProgValue::FromText(ProgTableText(StarStr, v));
    case 13: return TProgValue::FromText(ProgTableText(UseBadGodStr, v));
    default: return TProgValue::FromText(ProgTableText(StemStr, v)); // 旺度, 數量, 透干, 通根
    }
}

// Apart from parity, element and property 13, everything is derived from the stems hidden in the
// branch. Properties 4 to 6 are hidden stems 0 to 2, 7 to 9 their ten stars and 10 to 12 the types
// of those stars; 2 and 3 give star and type of the first hidden stem.
TProgValue CountBran(TVadProg &P, int Bran1, int Prop1, bool IsString)
{
    const int b = Bran1;
    if (b < 0 || Prop1 < 0 || Prop1 > 13)
        return IsString ? TProgValue::FromText(ProgTableText(BranStr, b)) : TProgValue::FromInt(b);
    const TVadFate *f = fateOf(P);
    int v = -1;
    if (Prop1 == 0)
        v = IY1(b);
    else if (Prop1 == 1)
        v = DGFive(b);
    else if (Prop1 == 2 || Prop1 == 3)
        v = tenStarOf(dayMaster(P), P.ProgDgHide(b, 0));
    else if (Prop1 <= 6)
        v = P.ProgDgHide(b, Prop1 - 4);
    else if (Prop1 <= 12)
        v = tenStarOf(dayMaster(P), P.ProgDgHide(b, (Prop1 - 7) % 3));
    else
        v = f ? at(f->UseBadGodDG, b) : -1;
    // These properties share the star computation above and need one more step from star to type.
    // For property 11, (11 - 7) % 3 = 1 picks the second hidden stem, whose star is then reduced
    // to its type.
    const bool type = Prop1 == 3 || (Prop1 >= 10 && Prop1 <= 12);
    if (type)
        v = TenStarType(v);
    if (!IsString)
        return TProgValue::FromInt(v);
    if (Prop1 == 0)
        return TProgValue::FromText(ProgTableText(IYStr, v));
    if (Prop1 == 1)
        return TProgValue::FromText(ProgTableText(FiveStr, v));
    if (type)
        return TProgValue::FromText(ProgTableText(TenStarTypeStr, v));
    if (Prop1 >= 4 && Prop1 <= 6)
        return TProgValue::FromText(ProgTableText(StemStr, v));
    if (Prop1 == 13)
        return TProgValue::FromText(ProgTableText(UseBadGodStr, v));
    return TProgValue::FromText(tenStarText(P, v));
}

// Here i is the row of the god table and serves the spirit star lists alone; the caller chooses
// it, since it cannot be told from the pillar. VadDate1 matters for properties 21 and 22, which
// count from the year of that date.
TProgValue CountFG(TVadProg &P, TVadDate *VadDate1, const TPillar &P4, int i, int Prop1, bool IsString)
{
    const int fg = P4.FG();
    if (Prop1 < 0 || Prop1 > 22)
        return IsString ? TProgValue::FromText(ProgFGText(fg)) : TProgValue::FromInt(fg);
    const TVadFate *f = fateOf(P);
    TVadDate *d = VadDate1 ? VadDate1 : P.ProgVadDate(kBirth);
    // Without an engine the twelve stages are counted in mode 0.
    const int mode = f ? f->VadFateOp->BgLive12Mode : 0;
    // The star list is text even without "$"; the sign merely switches from the dotted form to the
    // quoted one. Both list properties return before the numeric part.
    if (Prop1 == 18)
        return TProgValue::FromText(IsString ? AccGodStr(f, i, QStringLiteral("','"), 2)
                                             : AccGodStr(f, i, QStringLiteral("."), 1));
    if (Prop1 == 19) // numbers only; the text form keeps the list
        return TProgValue::FromText(AccGodStr(f, i, QStringLiteral(","), 0));
    int v = -1;
    switch (Prop1) {
    case 0: v = fg < 0 ? -1 : IY1(fg); break;
    case 1: v = fg; break;
    case 2: v = P4.TG(); break;
    case 3: v = P4.DG(); break;
    case 4: v = P4.GetFive(); break;
    case 5: v = P4.GetFive60(); break;
    case 6: v = tenStarOf(dayMaster(P), P4.TG()); break;
    case 7: v = TenStarType(tenStarOf(dayMaster(P), P4.TG())); break;
    // Property 8 measures the branch against the day master, property 9 against the pillar's own
    // stem.
    case 8: v = AccLive12(-1, dayMaster(P), P4.DG(), mode); break;
    case 9: v = AccLive12(-1, P4.TG(), P4.DG(), mode); break;
    case 10: v = P4.HLDivin(); break;
    case 11: v = P4.GetHLDivinUp(); break;
    case 12: v = P4.GetHLDivinDown(); break;
    case 13: v = P4.SKDivin(); break;
    case 14: v = P4.GetSKDivinUp(); break;
    case 15: v = P4.GetSKDivinDown(); break;
    case 16: v = P4.GetSKFive(); break;
    case 17: v = P4.GetSKYun(); break;
    case 20: v = AccDash(fg); break;
    case 21:
    case 22: {
        // The age is found by setting up the clashing pillar and counting it from the year pillar
        // of the date.
        TPillar dash;
        dash.SetFG(AccDash(fg));
        dash.AccAge(d->P4[0].FG());
        v = dash.Age();
        // Age 1 is the year of the date itself when both year pillars agree: year 1980 and age 5
        // give 1980 - 5 + 1 = 1976. When P4 and NoJHP4 disagree on the year pillar the result is
        // one year later, 1977.
        if (Prop1 == 22)
            v = d->Year_() - v + (d->P4[0].FG() == d->NoJHP4[0].FG() ? 1 : 2);
        break;
    }
    }
    if (!IsString)
        return TProgValue::FromInt(v);
    switch (Prop1) {
    case 0: return TProgValue::FromText(ProgTableText(IYStr, v));
    case 2: return TProgValue::FromText(ProgTableText(StemStr, v));
    case 3: return TProgValue::FromText(ProgTableText(BranStr, v));
    case 4: return TProgValue::FromText(ProgTableText(FiveStr, v));
    case 5: return TProgValue::FromText(ProgTableText(FiveSoundStr, v));
    case 6: return TProgValue::FromText(tenStarText(P, v));
    case 7: return TProgValue::FromText(ProgTableText(TenStarTypeStr, v));
    case 8: case 9: return TProgValue::FromText(csText(P, v));
    case 10: case 13: return TProgValue::FromText(ProgTableText(Divin64Str, v));
    case 11: case 12: case 14: case 15: return TProgValue::FromText(ProgTableText(Divin8Str, v));
    // The stored number is not itself an index into the element names; AccFive converts it first.
    case 16: return TProgValue::FromText(ProgTableText(FiveStr, AccFive(v, 1)));
    // Shows just the first character of the table entry; a missing value keeps its space.
    case 17: return TProgValue::FromText(v < 0 ? SpaceStr : ProgTableText(GBStr, v).left(1));
    default: return TProgValue::FromText(ProgFGText(v)); // 干支, 正沖柱, 正沖歲, 正沖年
    }
}

bool ProgDateStem(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    const QString &mark = ProgMiscStr[1];
    // Cheap test that turns most foreign phrases away before any splitting; the real check is the
    // chop of the subject below.
    if (mark.isEmpty() || !AccStr.contains(mark))
        return false;
    TProgPhrase ph = ProgSplitPhrase(AccStr, StemPropStr);
    if (!chop(ph.Subject, mark))
        return false;
    int i, j;
    QString rest;
    if (!matchDate(ph.Subject, i, j, rest))
        return false;
    // What stands between the pillar label and the mark selects the stem: position 0 of
    // StemHideStr is the pillar's own stem, position k from 1 on is hidden stem k - 1 of its
    // branch.
    const int k = int(StemHideStr.indexOf(rest));
    if (k < 0)
        return false;
    TVadDate *d = P.ProgVadDate(i);
    const TPillar &pp = d->P4[size_t(j)];
    const int stem = k == 0 ? pp.TG() : P.ProgDgHide(pp.DG(), k - 1);
    // The date goes along because properties 7 and 8 are asked of that date, whereas the ten stars
    // still refer to the birth day master.
    Value = CountStem(P, d, stem, ph.Prop, ph.IsString);
    return true;
}

bool ProgDateBran(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    const QString &mark = ProgMiscStr[2];
    if (mark.isEmpty() || !AccStr.contains(mark))
        return false;
    TProgPhrase ph = ProgSplitPhrase(AccStr, BranPropStr);
    if (!chop(ph.Subject, mark))
        return false;
    int i, j;
    QString rest;
    // Nothing may stand between label and mark here, because a branch has no hidden variants to
    // choose from.
    if (!matchDate(ph.Subject, i, j, rest) || !rest.isEmpty())
        return false;
    Value = CountBran(P, P.ProgVadDate(i)->P4[size_t(j)].DG(), ph.Prop, ph.IsString);
    return true;
}

bool ProgDateFG(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    const QString &mark = ProgMiscStr[3];
    if (mark.isEmpty() || !AccStr.contains(mark))
        return false;
    TProgPhrase ph = ProgSplitPhrase(AccStr, FGPropStr);
    int i, j;
    QString rest;
    QString subject = ph.Subject;
    if (chop(subject, mark)) {
        if (!matchDate(subject, i, j, rest) || !rest.isEmpty())
            return false;
        TVadDate *d = P.ProgVadDate(i);
        const TPillar &pp = d->P4[size_t(j)];
        // Birth pillars have god rows of their own, 12 + j; a pillar of another date uses the row
        // of its branch. The hour pillar of the birth date, j = 3, thus reads row 15.
        Value = CountFG(P, d, pp, i == kBirth ? 12 + j : pp.DG(), ph.Prop, ph.IsString);
        return true;
    }
    subject = ph.Subject;
    // The longer ending selects the NoJHP4 set of pillars. These use the row of their branch even
    // for the birth date, as rows from 12 on are used for P4.
    if (chop(subject, mark + MpGvMiscStr[12])) {
        if (!matchDate(subject, i, j, rest) || !rest.isEmpty())
            return false;
        TVadDate *d = P.ProgVadDate(i);
        const TPillar &pp = d->NoJHP4[size_t(j)];
        Value = CountFG(P, d, pp, pp.DG(), ph.Prop, ph.IsString);
        return true;
    }
    return false;
}

namespace {
// The luck forms: the subject is exactly 大運 and the mark.
bool bigPhrase(TVadProg &P, const QString &AccStr, const QString &Mark, const TVadConstArray &Props,
               TProgPhrase &Ph, const TPillar *&Pillar)
{
    if (Mark.isEmpty() || !AccStr.contains(Mark))
        return false;
    Ph = ProgSplitPhrase(AccStr, Props);
    // The whole subject has to match, so longer phrases that merely contain the mark are left to
    // other readers.
    if (Ph.Subject != MpBgMiscStr[29] + Mark)
        return false;
    // With no current luck pillar the phrase counts as not recognised, which spares the three
    // callers a null test.
    Pillar = bigPillar(P);
    return Pillar != nullptr;
}
} // namespace

bool ProgBigStem(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    TProgPhrase ph;
    const TPillar *pp;
    if (!bigPhrase(P, AccStr, ProgMiscStr[1], StemPropStr, ph, pp))
        return false;
    // No date belongs to a luck pillar; the null makes CountStem use the birth date.
    Value = CountStem(P, nullptr, pp->TG(), ph.Prop, ph.IsString);
    return true;
}

bool ProgBigBran(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    TProgPhrase ph;
    const TPillar *pp;
    if (!bigPhrase(P, AccStr, ProgMiscStr[2], BranPropStr, ph, pp))
        return false;
    Value = CountBran(P, pp->DG(), ph.Prop, ph.IsString);
    return true;
}

bool ProgBigFG(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    TProgPhrase ph;
    const TPillar *pp;
    if (!bigPhrase(P, AccStr, ProgMiscStr[3], FGPropStr, ph, pp))
        return false;
    Value = CountFG(P, P.ProgVadDate(kBirth), *pp, pp->DG(), ph.Prop, ph.IsString);
    return true;
}

bool ProgStem(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    const TProgPhrase ph = ProgSplitPhrase(AccStr, StemPropStr);
    // A stem character without a property is not claimed here, unlike the date forms, which accept
    // a phrase without 的.
    if (!ph.HasProp)
        return false;
    const int s = int(StemStr.indexOf(ph.Subject));
    if (s < 0)
        return false;
    Value = CountStem(P, nullptr, s, ph.Prop, ph.IsString);
    return true;
}

bool ProgBran(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    const TProgPhrase ph = ProgSplitPhrase(AccStr, BranPropStr);
    if (!ph.HasProp)
        return false;
    const int b = int(BranStr.indexOf(ph.Subject));
    if (b < 0)
        return false;
    Value = CountBran(P, b, ph.Prop, ph.IsString);
    return true;
}

bool ProgFG(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    const TProgPhrase ph = ProgSplitPhrase(AccStr, FGPropStr);
    if (!ph.HasProp)
        return false;
    for (int s = 0; s < 10; ++s) {
        // An empty name would be a prefix of any subject and is passed over.
        if (!ph.Subject.startsWith(StemStr[s]) || StemStr[s].isEmpty())
            continue;
        const QStringView rest = QStringView(ph.Subject).mid(StemStr[s].size());
        for (int b = 0; b < 12; ++b)
            if (rest == BranStr[b]) {
                TPillar pp;
                // The phrase gives no date, so the pillar is built from its two characters, its
                // branch serves as god row and the birth date supplies the year.
                pp.AccFG(s, b);
                Value = CountFG(P, P.ProgVadDate(kBirth), pp, b, ph.Prop, ph.IsString);
                return true;
            }
    }
    return false;
}

void ProgPillarLinks(TProgChain &C)
{
    // The key must fit the reader: all of them share one signature, so the compiler cannot notice
    // two that are swapped.
    C.SetReader(rlDateStem, ProgDateStem);
    C.SetReader(rlDateBran, ProgDateBran);
    C.SetReader(rlDateFG, ProgDateFG);
    C.SetReader(rlBigStem, ProgBigStem);
    C.SetReader(rlBigBran, ProgBigBran);
    C.SetReader(rlBigFG, ProgBigFG);
    C.SetReader(rlStem, ProgStem);
    C.SetReader(rlBran, ProgBran);
    C.SetReader(rlFG, ProgFG);
}
