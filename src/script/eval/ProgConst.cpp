/*
 * Turns a word from the program's vocabulary lists into a number: its position in the list or, for
 * a stem and branch pair, a number computed from both positions. Scan holds the rules and tries
 * the lists in a fixed order. Check runs Scan over the names it builds from the same lists and
 * stores the answers in one hash per god mode. Find and Keys call Check first, so a replaced list
 * causes a rebuild before they answer. A new rule therefore has to be added to Scan, to the names
 * offered in Check and, if it reads a new list, to kSources.
 */
#include "script/eval/ProgConst.h"
#include "rules/FateFunc.h"
#include "foundation/Consts.h"
#include "script/runner/Prog.h"
#include <array>

namespace {

// Modes 1 and 2 give the same gods and any other number gives the eight, so two maps are enough
// for all values of TPMode.
bool nineGods(int TPMode) { return TPMode == 1 || TPMode == 2; }

// Every list the rules read; the index is stale once any of them is replaced.
const TVadConstArray *const kSources[] = {
    &Divin64Str, &TenStarTypeStr, &CSStr, &BodyNameStr, &GodStr, &StarStr, &LLStr, &PlanetStr,
    &SexStr, &StemStr, &BranStr, &Bir12Str, &FiveStr, &SeasonStr, &IYStr, &Divin8Str, &GoodBadStr, &WonStr,
    &Pos4Str, &ChineseWeekStr, &Star28Str, &Seat24Str, &CMDJDoorStr, &JHStr, &GBStr, &TenStarStr,
    &Taisa0Str, &Pos8Str, &WeekStr, &ProStr, &RadicalStr, &BgLayoutStr, &SignStr, &BabyBadStr,
    &UseBadGodStr, &IntimateStr, &AnimailStr, &CMDJStar9Str, &CMDJDayStar9Str, &CMDJBYDouStr,
    &CMDJGod12Str, &CMDJGod9Str, &CMDJGod8Str, &SixzGodStr, &GoldGodStr, &BJBigStr, &MLStr, &SelUseStr,
    &ProgMiscStr, &ProgObjectStr, &WeekLabelStr, &MpSelMiscStr, &CMDJMpGonPropStr,
};

// First position of S in L, -1 when absent.
int pos(const TVadConstArray &L, QStringView S)
{
    const QStringList &l = L.list();
    // The comparison is exact, and a word that occurs twice in the list gets its lower position.
    for (qsizetype i = 0; i < l.size(); ++i)
        if (l[i] == S)
            return int(i);
    return -1;
}

// Lists are tried in the order given, so a word found in two of them takes its position from the
// earlier one. Value is written on a hit alone; after false it still holds what the caller put
// there.
bool inLists(std::initializer_list<const TVadConstArray *> Lists, QStringView S, int &Value)
{
    for (const TVadConstArray *L : Lists) {
        const int i = pos(*L, S);
        if (i >= 0) {
            Value = i;
            return true;
        }
    }
    return false;
}

// The four-character rules: a two-character prefix and the rest in lists.
struct TPrefixRule {
    // The list and the entry number are kept, not the text, so the prefix is read from the current
    // language when the rule runs.
    const TVadConstArray *Prefix;
    int Entry;
    std::array<const TVadConstArray *, 4> Lists; // unused slots null
};

} // namespace

bool TProgConstIndex::Scan(const QString &Str, int TPMode, int &Value)
{
    const QStringView s(Str);
    // Length is counted in UTF-16 units, so a character outside the basic plane counts as two and
    // lands in a different branch below.
    const qsizetype n = s.size();
    // 1. whole names of any length
    if (inLists({&Divin64Str, &TenStarTypeStr, &CSStr, &BodyNameStr}, s, Value))
        return true;
    // 2.-5. marked names
    if (s.startsWith(u'＃') && inLists({&GodStr}, s.mid(1), Value))
        return true;
    // The mark is cut off by its own size, so it may have any length in any language: with a mark
    // of two characters, a name of five is looked up by its last three.
    const std::pair<const QString *, const TVadConstArray *> marks[] = {
        {&ProgMiscStr[5], &StarStr}, {&ProgMiscStr[15], &LLStr}, {&ProgMiscStr[50], &PlanetStr}};
    for (const auto &[mark, list] : marks)
        if (s.startsWith(*mark) && inLists({list}, s.mid(mark->size()), Value))
            return true;
    // From here the length picks one group of rules. A miss inside a group does not end the
    // search, because control still reaches the activity rule at the end.
    if (n == 1) {
        if (inLists({&SexStr, &StemStr, &BranStr, &Bir12Str, &FiveStr, &SeasonStr, &IYStr, &Divin8Str,
                     &GoodBadStr, &WonStr, &Pos4Str},
                    s, Value))
            return true;
    } else if (n == 2) {
        const std::pair<const QString *, const TVadConstArray *> suffixes[] = {
            {&WeekLabelStr[1], &ChineseWeekStr}, {&MpSelMiscStr[20], &Star28Str},
            {&ProgMiscStr[21], &Seat24Str}, {&ProgMiscStr[32], &CMDJDoorStr}};
        for (const auto &[suffix, list] : suffixes)
            if (s.mid(1) == *suffix && inLists({list}, s.left(1), Value))
                return true;
        // The suffix rules come first, so a name they accept never reaches this pair test. Both
        // halves must be found; TDto60 then joins the two positions into one number.
        const int t = pos(StemStr, s.left(1)), d = pos(BranStr, s.mid(1));
        if (t >= 0 && d >= 0) {
            Value = TDto60(t, d);
            return true;
        }
        if (inLists({&JHStr, &GBStr, &TenStarStr, &Taisa0Str, &Pos8Str}, s, Value))
            return true;
    } else if (n == 3) {
        if (s.left(2) == WeekLabelStr[0] && inLists({&WeekStr}, s.mid(2), Value))
            return true;
        if (s.left(2) == ProgMiscStr[34] && inLists({&ProStr}, s.mid(2), Value))
            return true;
        if (s.left(2) == ProgMiscStr[20]) {
            // Only the first character of each radical entry counts, so this cannot use inLists.
            // Empty entries are skipped because they have no character 0.
            const QStringList &r = RadicalStr.list();
            for (qsizetype i = 0; i < r.size(); ++i)
                if (!r[i].isEmpty() && r[i][0] == s[2]) {
                    Value = int(i);
                    return true;
                }
        }
        if (s.mid(2) == ProgMiscStr[13] && inLists({&BgLayoutStr}, s.left(2), Value))
            return true;
        if (s.mid(2) == ProgMiscStr[51] && inLists({&SignStr}, s.left(2), Value))
            return true;
        if (inLists({&BabyBadStr, &UseBadGodStr}, s, Value))
            return true;
    } else if (n == 4) {
        // Several rows may share a list of prefixes but differ in Entry. The third row is the one
        // place where TPMode changes the answer.
        const TPrefixRule rules[] = {
            {&ProgObjectStr, 10, {&IntimateStr, &AnimailStr}},
            {&ProgObjectStr, 14, {&CMDJStar9Str, &CMDJDayStar9Str, &CMDJBYDouStr, &CMDJGod12Str}},
            {&CMDJMpGonPropStr, 5, {nineGods(TPMode) ? &CMDJGod9Str : &CMDJGod8Str}},
            {&ProgObjectStr, 16, {&SixzGodStr}},
            {&ProgObjectStr, 15, {&GoldGodStr}},
            {&ProgMiscStr, 35, {&BJBigStr}},
        };
        for (const TPrefixRule &r : rules) {
            if (s.left(2) != (*r.Prefix)[r.Entry])
                continue;
            // If the prefix fits but none of its lists has the rest, the loop goes on to the next
            // rule, so two rules with equal prefixes would both get their turn.
            for (const TVadConstArray *L : r.Lists)
                if (L && inLists({L}, s.mid(2), Value))
                    return true;
        }
        if (s.left(3) == ProgMiscStr[16] && inLists({&MLStr}, s.mid(3), Value))
            return true;
    }
    // 10. almanac activities, any length
    if (n >= 2 && s.left(2) == ProgObjectStr[17] && inLists({&SelUseStr}, s.mid(2), Value))
        return true;
    return false;
}

void TProgConstIndex::Check()
{
    // On the first call the snapshot is empty, the sizes differ and the maps are built. Afterwards
    // each lookup costs one pointer and size comparison per list.
    bool fresh = Snap_.size() == std::size(kSources);
    for (size_t i = 0; fresh && i < Snap_.size(); ++i) {
        const QStringList &l = kSources[i]->list();
        // The snapshot keeps the old data alive, so a replaced list never
        // shares its address.
        fresh = l.constData() == Snap_[i].constData() && l.size() == Snap_[i].size();
    }
    if (fresh)
        return;
    // These copies share their data with the lists. An edit in place must then detach to a new
    // address, so the test above notices it as well as a full replacement.
    Snap_.clear();
    for (const TVadConstArray *a : kSources)
        Snap_.push_back(a->list());
    for (int m = 0; m < 2; ++m) {
        QHash<QString, int> &map = Map_[m];
        map.clear();
        // Mode 1 stands for both nine-god modes and 0 for all the others, matching the choice of
        // map in Find.
        const int tp = m == 1 ? 1 : 0;
        // Every name some rule can take, offered to the rules; what they give
        // is what the index answers.
        auto offer = [&](const QString &name) {
            // A name offered by several lists is scanned once. The stored value comes from Scan
            // and not from the list that offered the name, so the order of the offers cannot
            // change an answer.
            if (map.contains(name))
                return;
            int v;
            if (Scan(name, tp, v))
                map.insert(name, v);
        };
        auto each = [&](const TVadConstArray &L, const QString &pre, const QString &post) {
            for (const QString &e : L.list())
                offer(pre + e + post);
        };
        // The offers below mirror the rules of Scan. A name that Scan accepts but that is not
        // offered here would be unknown to Find.
        for (const TVadConstArray *L : {&Divin64Str, &TenStarTypeStr, &CSStr, &BodyNameStr})
            each(*L, QString(), QString());
        each(GodStr, QStringLiteral("＃"), QString());
        each(StarStr, ProgMiscStr[5], QString());
        each(LLStr, ProgMiscStr[15], QString());
        each(PlanetStr, ProgMiscStr[50], QString());
        for (const TVadConstArray *L : {&SexStr, &StemStr, &BranStr, &Bir12Str, &FiveStr, &SeasonStr, &IYStr,
                                        &Divin8Str, &GoodBadStr, &WonStr, &Pos4Str, &JHStr, &GBStr, &TenStarStr,
                                        &Taisa0Str, &Pos8Str, &BabyBadStr, &UseBadGodStr})
            each(*L, QString(), QString());
        each(ChineseWeekStr, QString(), WeekLabelStr[1]);
        each(Star28Str, QString(), MpSelMiscStr[20]);
        each(Seat24Str, QString(), ProgMiscStr[21]);
        each(CMDJDoorStr, QString(), ProgMiscStr[32]);
        // Each stem is joined with each branch, just as Scan accepts any such pair without asking
        // whether it belongs to the cycle.
        for (const QString &t : StemStr.list())
            each(BranStr, t, QString());
        each(WeekStr, WeekLabelStr[0], QString());
        each(ProStr, ProgMiscStr[34], QString());
        for (const QString &r : RadicalStr.list())
            if (!r.isEmpty())
                offer(ProgMiscStr[20] + r[0]);
        each(BgLayoutStr, QString(), ProgMiscStr[13]);
        each(SignStr, QString(), ProgMiscStr[51]);
        for (const TVadConstArray *L : {&IntimateStr, &AnimailStr})
            each(*L, ProgObjectStr[10], QString());
        for (const TVadConstArray *L : {&CMDJStar9Str, &CMDJDayStar9Str, &CMDJBYDouStr, &CMDJGod12Str})
            each(*L, ProgObjectStr[14], QString());
        each(m == 1 ? CMDJGod9Str : CMDJGod8Str, CMDJMpGonPropStr[5], QString());
        each(SixzGodStr, ProgObjectStr[16], QString());
        each(GoldGodStr, ProgObjectStr[15], QString());
        each(BJBigStr, ProgMiscStr[35], QString());
        each(MLStr, ProgMiscStr[16], QString());
        each(SelUseStr, ProgObjectStr[17], QString());
        // The map stays unchanged until the next rebuild, so its spare capacity can be given back.
        map.squeeze();
    }
}

// Value is left alone when the name is unknown. A call may rebuild both maps, so it is not a
// read-only operation.
bool TProgConstIndex::Find(const QString &Str, int TPMode, int &Value)
{
    Check();
    const QHash<QString, int> &map = Map_[nineGods(TPMode) ? 1 : 0];
    const auto it = map.constFind(Str);
    if (it == map.constEnd())
        return false;
    Value = *it;
    return true;
}

QStringList TProgConstIndex::Keys()
{
    Check();
    QStringList r = Map_[0].keys();
    // Names known to both modes are listed once, from the first map. The order is that of the hash
    // and must not be relied on.
    for (auto it = Map_[1].cbegin(); it != Map_[1].cend(); ++it)
        if (!Map_[0].contains(it.key()))
            r << it.key();
    return r;
}
