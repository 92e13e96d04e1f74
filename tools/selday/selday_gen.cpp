// Almanac activity tables SelUseData (12 × 60 × 3 × 87), BadSelUseData
// (720 × 20) and the popular verdicts SelUseVerdictData (720).
//
// Grades 0 (憲宜) and 1 (協紀) are derived from 《欽定協紀辨方書》 (1741):
// 卷十一 用事 (its activity vocabularies and, per activity, the gods it needs
// and avoids; tools/data/selday/vol11-yongshi.txt) read through the hand-kept
// mapping tools/data/selday/mapping.txt (卷十 宜忌 for the gods' other names),
// with the day's gods from the almanac engine's own day-god rules. An activity
// is suitable when one of its 宜 gods is present (or a pair its "又 … 与 … 并者"
// clause names) and none of its 忌 gods; when
// both are, good and bad cancel ("凡吉凶相抵不注宜亦不注忌") unless one of the
// 德/赦/愿 gods is present on a day that is not 月破 (the book's 中等: "遇德則吉勝
// 從宜不從忌"). 卷十's month verdicts that make a day "諸事皆忌" leave both grades
// empty. Grade 1 keeps the first twelve suitable activities in the order of
// the 御用, the 民用 and the 通書 vocabulary, grade 0 the first twenty-seven in the
// order of the 民用 vocabulary: the book lists its activities by importance.
//
// Grade 2 (通宜) and the avoid list are the popular almanac's 宜 and 忌 words
// (tools/data/selday/popular-yiji.txt) read through the mapping's [popular]
// section, plus its [alias] activities; the avoid list keeps the first
// eighteen in the source's order. The words of its verdicts on the whole day
// (the mapping's [verdict]) are kept as bits beside the lists.
//
// Usage: selday_gen <book text> <mapping> <popular table> <output .cpp>
#include "engines/selday/FateSelday.h"
#include "engines/selday/SelUseNames.h"
#include "engines/selday/SeldayBook.h"
#include "foundation/VadMath.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string &Msg)
{
    std::fprintf(stderr, "selday_gen: %s\n", Msg.c_str());
    std::exit(1);
}

std::string Trim(const std::string &s)
{
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::vector<std::string> Words(const std::string &s)
{
    std::istringstream in(s);
    std::vector<std::string> r;
    for (std::string w; in >> w;)
        r.push_back(w);
    return r;
}

bool StartsWith(const std::string &s, const std::string &p)
{
    return s.compare(0, p.size(), p) == 0;
}

// One day value: every part must hold.
struct TTerm {
    std::vector<std::pair<char, int>> Parts; // G, B, C(officer), S(stem), D(branch)
};

struct TGod {
    bool Fixed = false;         // "-": never present in the tables
    std::vector<TTerm> Any;     // present when any term holds
    int MonthFrom = 0, MonthTo = 0; // a month gate instead of a value
};

struct TDay {
    std::array<bool, SelGodGoodCount> G{};
    std::array<bool, SelGodBadCount> B{};
    int Ce = 0, DS = 0, DB = 0, M = 1;
};

struct TLine {
    std::vector<const TGod *> Gods;
};

struct THeading {
    std::string Name;
    bool HasYi = false;
    TLine Yi, Ji;
    // "又 A 与 B 并者": also suitable when a god of A stands with one of B.
    std::vector<std::pair<TLine, TLine>> Joint;
    std::string Follow; // from [follow]
};

struct TWord {
    std::string Heading;
    std::vector<int> Acts;
};

struct TMapping {
    std::map<std::string, TGod> Gods;
    std::map<std::string, std::string> Follow;
    std::map<std::string, TWord> Words;
    std::vector<std::pair<int, int>> Alias; // activity follows activity
    std::map<std::string, std::vector<int>> Popular; // popular word -> activities
    std::set<std::pair<int, int>> WholeBad;          // (month, pillar) 諸事皆忌
    std::vector<std::pair<int, TGod>> Narrow;        // activity not suitable when the god holds
    std::map<std::string, int> Verdict;              // popular word -> verdict bit
};

// Day pillar number (甲子 = 1 .. 癸亥 = 0) of a two-character name, -1 when none.
int PillarDF(const std::string &Name)
{
    static const std::string stems = "甲乙丙丁戊己庚辛壬癸", branches = "子丑寅卯辰巳午未申酉戌亥";
    if (Name.size() != 6)
        return -1;
    const size_t s = stems.find(Name.substr(0, 3)), b = branches.find(Name.substr(3, 3));
    if (s == std::string::npos || b == std::string::npos || s % 3 || b % 3)
        return -1;
    for (int k = 0; k < 60; ++k)
        if (k % 10 == int(s / 3) && k % 12 == int(b / 3))
            return (k + 1) % 60;
    return -1;
}

// Solar month (寅 = 1) of a branch character, 0 when none.
int BranchMonth(const std::string &Name)
{
    static const std::string branches = "子丑寅卯辰巳午未申酉戌亥";
    const size_t b = Name.size() == 3 ? branches.find(Name) : std::string::npos;
    if (b == std::string::npos || b % 3)
        return 0;
    return int(b / 3 + 10) % 12 + 1;
}

int ActOf(const std::string &Name, int LineNo)
{
    const int i = SelUseFind(Name);
    if (i < 0)
        Fail("mapping line " + std::to_string(LineNo) + ": unknown activity " + Name);
    return i;
}

TMapping ReadMapping(const std::string &Path)
{
    std::ifstream in(Path);
    if (!in)
        Fail("cannot read " + Path);
    TMapping m;
    std::string section, line;
    for (int no = 1; std::getline(in, line); ++no) {
        line = Trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            section = line;
            continue;
        }
        const size_t eq = line.find(" = ");
        if (eq == std::string::npos)
            Fail("mapping line " + std::to_string(no) + ": no ' = '");
        std::string key = Trim(line.substr(0, eq));
        const std::string val = Trim(line.substr(eq + 3));
        auto dup = [&](bool d) {
            if (d)
                Fail("mapping line " + std::to_string(no) + ": duplicate " + key);
        };
        auto god = [&] {
            TGod g;
            if (val == "-") {
                g.Fixed = true;
            } else if (val[0] == 'M') {
                if (std::sscanf(val.c_str(), "M%d-%d", &g.MonthFrom, &g.MonthTo) != 2)
                    Fail("mapping line " + std::to_string(no) + ": bad month range");
            } else {
                for (const std::string &w : Words(val)) {
                    TTerm t;
                    std::istringstream parts(w);
                    for (std::string p; std::getline(parts, p, '&');) {
                        char k = 0;
                        if (StartsWith(p, "CE"))
                            k = 'C', p = p.substr(2);
                        else if (StartsWith(p, "DS"))
                            k = 'S', p = p.substr(2);
                        else if (StartsWith(p, "DB"))
                            k = 'D', p = p.substr(2);
                        else if (p[0] == 'G' || p[0] == 'B')
                            k = p[0], p = p.substr(1);
                        else
                            Fail("mapping line " + std::to_string(no) + ": bad value " + w);
                        const int n = std::stoi(p);
                        const int lim = k == 'G' ? SelGodGoodCount : k == 'B' ? SelGodBadCount : k == 'S' ? 10 : 12;
                        if (n < 0 || n >= lim)
                            Fail("mapping line " + std::to_string(no) + ": value out of range " + w);
                        t.Parts.push_back({k, n});
                    }
                    g.Any.push_back(t);
                }
            }
            return g;
        };
        if (section == "[gods]") {
            dup(m.Gods.count(key) > 0);
            m.Gods[key] = god();
        } else if (section == "[narrow]") {
            m.Narrow.push_back({ActOf(key, no), god()});
        } else if (section == "[follow]") {
            dup(m.Follow.count(key) > 0);
            m.Follow[key] = val;
        } else if (section == "[words]") {
            TWord w;
            const size_t gt = key.find(" > ");
            if (gt != std::string::npos) {
                w.Heading = Trim(key.substr(gt + 3));
                key = Trim(key.substr(0, gt));
            } else {
                w.Heading = key;
            }
            dup(m.Words.count(key) > 0);
            if (val != "-")
                for (const std::string &a : Words(val))
                    w.Acts.push_back(ActOf(a, no));
            m.Words[key] = w;
        } else if (section == "[alias]") {
            m.Alias.push_back({ActOf(key, no), ActOf(val, no)});
        } else if (section == "[popular]") {
            dup(m.Popular.count(key) > 0);
            std::vector<int> acts;
            if (val != "-")
                for (const std::string &a : Words(val))
                    acts.push_back(ActOf(a, no));
            m.Popular[key] = acts;
        } else if (section == "[verdict]") {
            dup(m.Verdict.count(key) > 0);
            const int bit = std::atoi(val.c_str());
            if (bit != TSeldayBook::VerdictNothingElse && bit != TSeldayBook::VerdictAllBad)
                Fail("mapping line " + std::to_string(no) + ": verdict bit " + val);
            m.Verdict[key] = bit;
        } else if (section == "[whole-day]") {
            int mo = 0;
            char pil[16] = {};
            if (std::sscanf(key.c_str(), "%d %15s", &mo, pil) != 2 || mo < 1 || mo > 12)
                Fail("mapping line " + std::to_string(no) + ": bad month and pillar");
            const int df = PillarDF(pil);
            if (df < 0)
                Fail("mapping line " + std::to_string(no) + ": bad pillar");
            m.WholeBad.insert({mo, df});
        } else {
            Fail("mapping line " + std::to_string(no) + ": outside a section");
        }
    }
    return m;
}

std::string StripNotes(const std::string &s, std::vector<std::string> *Notes = nullptr)
{
    std::string r;
    size_t i = 0;
    while (i < s.size()) {
        const size_t a = s.find("【", i);
        if (a == std::string::npos) {
            r += s.substr(i);
            break;
        }
        r += s.substr(i, a - i);
        const size_t b = s.find("】", a);
        if (b == std::string::npos)
            Fail("unclosed note in " + s);
        if (Notes)
            Notes->push_back(s.substr(a + 3, b - a - 3));
        i = b + 3;
    }
    return r;
}

// Greedy longest match of god words.
TLine Parse(const std::string &Text, const TMapping &M, const std::string &Where)
{
    TLine l;
    const std::string s = StripNotes(Text);
    size_t i = 0;
    while (i < s.size()) {
        size_t best = 0;
        const TGod *g = nullptr;
        for (const auto &[k, v] : M.Gods)
            if (k.size() > best && s.compare(i, k.size(), k) == 0) {
                best = k.size();
                g = &v;
            }
        if (!g)
            Fail("unknown word in '" + s.substr(i, 24) + "' under " + Where);
        l.Gods.push_back(g);
        i += best;
    }
    return l;
}

// "又 A 与 B 并者".
std::pair<TLine, TLine> ParseJoint(const std::string &Text, const TMapping &M, const std::string &Where)
{
    const std::string you = "又", yu = "与", end = "并者";
    const size_t y = Text.find(yu);
    if (!StartsWith(Text, you) || y == std::string::npos || Text.size() < end.size() ||
        Text.compare(Text.size() - end.size(), end.size(), end) != 0)
        Fail("joint clause not '又 … 与 … 并者' under " + Where + ": " + Text);
    return {Parse(Text.substr(you.size(), y - you.size()), M, Where),
            Parse(Text.substr(y + yu.size(), Text.size() - end.size() - y - yu.size()), M, Where)};
}

struct TBook {
    std::vector<std::string> YuYong, MinYong, TongShu;
    std::map<std::string, THeading> Headings;
    int Skipped = 0;
};

// Splits a vocabulary line at its full-width spaces.
std::vector<std::string> ListWords(const std::string &s)
{
    std::vector<std::string> r;
    const std::string sp = "　";
    size_t i = 0;
    while (i < s.size()) {
        const size_t j = s.find(sp, i);
        const std::string w = s.substr(i, j == std::string::npos ? std::string::npos : j - i);
        if (!w.empty())
            r.push_back(w);
        if (j == std::string::npos)
            break;
        i = j + sp.size();
    }
    return r;
}

TBook ReadBook(const std::string &Path, const TMapping &M)
{
    std::ifstream in(Path);
    if (!in)
        Fail("cannot read " + Path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) {
        l = Trim(l);
        if (!l.empty() && l[0] != '#')
            lines.push_back(l);
    }
    TBook b;
    size_t i = 0;
    auto list = [&](const std::string &Title, size_t Count, std::vector<std::string> &Out) {
        while (i < lines.size() && lines[i] != Title)
            ++i;
        if (i == lines.size())
            Fail("no list " + Title);
        for (++i; i < lines.size() && Out.size() < Count; ++i)
            for (const std::string &w : ListWords(lines[i]))
                Out.push_back(w);
        if (Out.size() != Count)
            Fail("list " + Title + " has " + std::to_string(Out.size()) + " words");
    };
    list("御用六十七事", 67, b.YuYong);
    list("民用三十七事", 37, b.MinYong);
    list("通书选择六十事", 60, b.TongShu);
    THeading *cur = nullptr;
    for (; i < lines.size(); ++i) {
        const std::string &l = lines[i];
        if (StartsWith(l, "右用事") || StartsWith(l, "钦定协纪辨方书卷"))
            break;
        if (StartsWith(l, "宜") || StartsWith(l, "忌")) {
            if (!cur)
                Fail("宜/忌 before a heading: " + l);
            std::string yi, ji;
            if (StartsWith(l, "宜")) {
                yi = l.substr(3);
                const size_t j = yi.find("忌");
                if (j != std::string::npos) {
                    ji = yi.substr(j + 3);
                    yi = yi.substr(0, j);
                }
                const size_t k = yi.find("又");
                if (k != std::string::npos) {
                    cur->Joint.push_back(ParseJoint(yi.substr(k), M, cur->Name));
                    yi = yi.substr(0, k);
                }
                cur->HasYi = true;
                cur->Yi = Parse(yi, M, cur->Name);
            } else {
                ji = l.substr(3);
            }
            if (!ji.empty())
                cur->Ji = Parse(ji, M, cur->Name);
            continue;
        }
        if (StartsWith(l, "又")) {
            if (!cur)
                Fail("又 before a heading: " + l);
            cur->Joint.push_back(ParseJoint(l, M, cur->Name));
            continue;
        }
        if (l.find("止宜") != std::string::npos || l.find("止忌") != std::string::npos) {
            ++b.Skipped; // conditions that narrow a line to one activity, not taken
            continue;
        }
        std::vector<std::string> notes;
        const std::string name = StripNotes(l, &notes);
        if (b.Headings.count(name))
            Fail("duplicate heading " + name);
        THeading h;
        h.Name = name;
        b.Headings[name] = h;
        cur = &b.Headings[name];
        for (const std::string &n : notes) {
            const std::string tong = "同";
            if (n.size() > tong.size() && n.compare(n.size() - tong.size(), tong.size(), tong) == 0) {
                const std::string alias = n.substr(0, n.size() - tong.size());
                if (b.Headings.count(alias))
                    Fail("duplicate heading " + alias);
                b.Headings[alias] = h; // filled below from the main heading
                b.Headings[alias].Name = "=" + name;
            }
        }
    }
    // Aliases read their main heading.
    for (auto &[k, h] : b.Headings)
        if (!h.Name.empty() && h.Name[0] == '=')
            h = b.Headings.at(h.Name.substr(1));
    for (const auto &[k, v] : M.Follow) {
        if (!b.Headings.count(k))
            Fail("[follow] names no heading: " + k);
        if (b.Headings[k].HasYi)
            Fail("[follow] heading has its own 宜: " + k);
        b.Headings[k].Follow = v;
    }
    return b;
}

bool Holds(const TGod &g, const TDay &d)
{
    if (g.Fixed || g.MonthFrom)
        return false;
    for (const TTerm &t : g.Any) {
        bool all = true;
        for (auto [k, n] : t.Parts) {
            const bool v = k == 'G' ? d.G[size_t(n)] : k == 'B' ? d.B[size_t(n)] : k == 'C' ? d.Ce == n
                                                       : k == 'S' ? d.DS == n
                                                                  : d.DB == n;
            all = all && v;
        }
        if (all)
            return true;
    }
    return false;
}

bool LineHolds(const TLine &l, const TDay &d)
{
    bool any = false, gate = true;
    for (const TGod *g : l.Gods) {
        if (g->MonthFrom)
            gate = gate && d.M >= g->MonthFrom && d.M <= g->MonthTo;
        else
            any = any || Holds(*g, d);
    }
    return gate && any;
}

struct TVerdict {
    bool Ok = false, Bad = false;
};

TVerdict Judge(const TBook &B, const std::string &Name, const TDay &d)
{
    const THeading &h = B.Headings.at(Name);
    const bool ji = LineHolds(h.Ji, d);
    bool yi;
    if (h.HasYi) {
        yi = LineHolds(h.Yi, d);
        for (const auto &[a, b] : h.Joint)
            yi = yi || (LineHolds(a, d) && LineHolds(b, d));
    }
    else if (h.Follow == "*")
        yi = false; // "無日不宜": never forbidden alone, never marked suitable either
    else if (!h.Follow.empty())
        yi = Judge(B, h.Follow, d).Ok;
    else
        yi = false;
    const bool de = d.G[5] || d.G[6] || d.G[7] || d.G[8] || d.G[24] || d.G[25];
    TVerdict v;
    v.Ok = yi && (!ji || (de && !d.B[59]));
    v.Bad = ji && !v.Ok;
    return v;
}

using TActs = std::set<int>;

struct TRow {
    TActs Use[3], Bad;
};

const std::vector<std::string> &Checked(const TBook &B, const TMapping &M, const std::vector<std::string> &L)
{
    for (const std::string &w : L) {
        auto it = M.Words.find(w);
        if (it == M.Words.end())
            Fail("vocabulary word without a mapping: " + w);
        if (!B.Headings.count(it->second.Heading))
            Fail("mapping of " + w + " names no heading: " + it->second.Heading);
    }
    return L;
}

std::string Names(const TActs &A)
{
    std::string r;
    for (int a : A)
        r += (r.empty() ? "" : ", ") + std::string(SelUseNames[size_t(a)]);
    return r;
}

// The popular table: (month, pillar) -> (宜 words, 忌 words).
using TPopular = std::map<std::pair<int, int>, std::pair<std::vector<std::string>, std::vector<std::string>>>;

TPopular ReadPopular(const std::string &Path, const TMapping &M)
{
    std::ifstream in(Path);
    if (!in)
        Fail("cannot read " + Path);
    TPopular t;
    int no = 0;
    for (std::string l; std::getline(in, l);) {
        ++no;
        if (l.empty() || l[0] == '#')
            continue;
        const size_t p1 = l.find(" | "), p2 = p1 == std::string::npos ? p1 : l.find(" | ", p1 + 3);
        const std::vector<std::string> head = Words(l.substr(0, p1));
        if (p2 == std::string::npos || head.size() != 2)
            Fail(Path + " line " + std::to_string(no) + ": not 'branch pillar | 宜 | 忌'");
        const int mo = BranchMonth(head[0]), df = PillarDF(head[1]);
        if (!mo || df < 0 || t.count({mo, df}))
            Fail(Path + " line " + std::to_string(no) + ": bad or repeated month and pillar");
        auto &e = t[{mo, df}];
        e.first = Words(l.substr(p1 + 3, p2 - p1 - 3));
        e.second = Words(l.substr(p2 + 3));
        for (const auto *L : {&e.first, &e.second})
            for (const std::string &w : *L)
                if (!M.Popular.count(w))
                    Fail(Path + " line " + std::to_string(no) + ": word without a mapping: " + w);
    }
    if (t.size() != 720)
        Fail(Path + ": " + std::to_string(t.size()) + " of 720 cells");
    return t;
}

// 卷十's month verdicts that make the whole day "諸事皆忌", beyond the cells of
// the mapping's [whole-day] list.
bool WholeDayBad(const TDay &d)
{
    const bool de = d.G[5] || d.G[6] || d.G[7] || d.G[8];
    const int m = d.M;
    // 月厭: "子午月厌建防与天赦并如常例不与天赦并诸事皆忌".
    if (d.B[1] && (m == 5 || m == 11) && !d.G[24])
        return true;
    // 月破: "子午月值灾煞未申月值月刑与月德天德合月德合并不忌祭祀 … 不与德合并诸事皆忌卯酉月
    // 值灾煞又值月厌虽与德合并仍诸事皆忌" (天德 not among them).
    const bool deHe = d.G[6] || d.G[7] || d.G[8];
    if (d.B[59] && (d.B[15] || d.B[20]) && (!deHe || d.B[1]))
        return true;
    // 月煞: "寅申巳亥月值闭日辰戌丑未月值平日 … 不与德合并诸事皆忌".
    if (d.B[18] && !de && ((m % 3 == 1 && d.Ce == 11) || (m % 3 == 0 && d.Ce == 3)))
        return true;
    // 月刑: "子月值平日天吏夘月值收日大时未申月值月破 … 不与德合并诸事皆忌".
    if (d.B[20] && !de && ((m == 11 && d.Ce == 3) || (m == 2 && d.Ce == 9) || ((m == 6 || m == 7) && d.B[59])))
        return true;
    // 四廢: "与月破并诸事皆忌".
    return d.B[9] && d.B[59];
}

// Appends the activities of L not yet in Out.
void AddActs(std::vector<int> &Out, const std::vector<int> &L)
{
    for (int a : L)
        if (std::find(Out.begin(), Out.end(), a) == Out.end())
            Out.push_back(a);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 5)
        Fail("usage: selday_gen <book text> <mapping> <popular table> <output .cpp>");
    const TMapping M = ReadMapping(argv[2]);
    const TBook B = ReadBook(argv[1], M);
    const TPopular P = ReadPopular(argv[3], M);
    const auto &yu = Checked(B, M, B.YuYong), &min = Checked(B, M, B.MinYong), &tong = Checked(B, M, B.TongShu);

    static quint8 Use[12][60][3][TSeldayBook::UseRowSize];
    static quint8 Bad[720][TSeldayBook::BadRowSize];
    static quint8 Verdict[720];
    int cut[3] = {}, cutBad = 0, wholeBad = 0, verdicts = 0;
    std::map<std::pair<int, int>, TRow> rows;
    for (int Mo = 1; Mo <= 12; ++Mo)
        for (int DF = 0; DF < 60; ++DF) {
            TSeldayDay D;
            D.DF = DF;
            D.DS = DF % 10;
            D.DB = DF % 12;
            D.MB = (Mo + 2) % 12;
            D.M = Mo;
            D.S = D.MB / 3;
            D.LD = 0; // lunar-day gods are the books' business
            TDay d;
            d.Ce = FloorMod(D.DB - Mo + 22, 12);
            d.DS = D.DS;
            d.DB = D.DB;
            d.M = Mo;
            AccSeldayGoodGods(D, d.G);
            AccSeldayBadGods(D, d.Ce, d.G, d.B);

            // Suitable activities in the book's order of its vocabularies.
            auto take = [&](const std::vector<std::string> &L, std::vector<int> &Ok) {
                for (const std::string &w : L) {
                    const TWord &tw = M.Words.at(w);
                    if (!Judge(B, tw.Heading, d).Ok)
                        continue;
                    for (int a : tw.Acts) {
                        bool narrowed = false;
                        for (const auto &[na, g] : M.Narrow)
                            narrowed = narrowed || (na == a && Holds(g, d));
                        if (!narrowed)
                            AddActs(Ok, {a});
                    }
                }
            };
            std::vector<int> g[3], bad;
            if (M.WholeBad.count({Mo, DF}) || WholeDayBad(d)) {
                ++wholeBad;
            } else {
                take(yu, g[1]);
                take(min, g[1]);
                take(tong, g[1]);
                take(min, g[0]);
            }
            const auto &pop = P.at({Mo, DF});
            for (const std::string &w : pop.first)
                AddActs(g[2], M.Popular.at(w));
            for (const std::string &w : pop.second)
                AddActs(bad, M.Popular.at(w));
            for (const auto *L : {&pop.first, &pop.second})
                for (const std::string &w : *L)
                    if (const auto v = M.Verdict.find(w); v != M.Verdict.end())
                        Verdict[(Mo - 1) * 60 + DF] |= quint8(v->second);
            verdicts += Verdict[(Mo - 1) * 60 + DF] ? 1 : 0;
            for (auto [a, src] : M.Alias) {
                if (std::find(g[2].begin(), g[2].end(), src) != g[2].end())
                    AddActs(g[2], {a});
                if (std::find(bad.begin(), bad.end(), src) != bad.end())
                    AddActs(bad, {a});
            }

            TRow r;
            for (int k = 0; k < 3; ++k) {
                if (int(g[k].size()) > TSeldayBook::MaxUse[k]) {
                    ++cut[k];
                    g[k].resize(size_t(TSeldayBook::MaxUse[k]));
                }
                r.Use[k].insert(g[k].begin(), g[k].end());
            }
            if (int(bad.size()) > TSeldayBook::MaxBad) {
                ++cutBad;
                bad.resize(size_t(TSeldayBook::MaxBad));
            }
            r.Bad.insert(bad.begin(), bad.end());

            for (int k = 0; k < 3; ++k) {
                quint8 *row = Use[Mo - 1][DF][k];
                int n = 0;
                for (int a : r.Use[k])
                    row[n++] = quint8(a);
                if (n < TSeldayBook::UseRowSize)
                    row[n] = TSeldayBook::RowEnd;
            }
            quint8 *brow = Bad[(Mo - 1) * 60 + DF];
            int n = 0;
            for (int a : r.Bad)
                brow[n++] = quint8(a);
            brow[n] = TSeldayBook::RowEnd;
            rows[{Mo, DF}] = r;
        }

    // Every byte must name an activity or end a row.
    for (const auto &m : Use)
        for (const auto &p : m)
            for (const auto &g : p) {
                bool ended = false;
                for (quint8 c : g) {
                    if (!ended && c != TSeldayBook::RowEnd && c >= SelUseCount)
                        Fail("activity byte out of range");
                    ended = ended || c == TSeldayBook::RowEnd;
                }
            }

    // The two rows known from elsewhere (寅 month, 癸亥 and 甲子).
    struct TSample {
        int DF;
        std::vector<std::string> G[3], Bad;
    };
    const TSample samples[] = {
        {0,
         {{"祭祀", "沐浴"}, {"祭祀", "沐浴"}, {"剃頭", "整容", "安灶", "栽種", "捕捉", "結網"}},
         {"嫁娶", "伐木", "做樑", "開市", "安葬", "開生墳"}},
        {1,
         {{"祭祀", "入學", "沐浴"},
          {"祭祀", "入學", "沐浴"},
          {"祈福", "酬神", "塑繪", "開光", "出行", "會親友", "剃頭", "求醫療病", "冠笄", "裁衣", "整容", "嫁娶", "納婿",
           "進人口", "動土", "安碓", "安磨", "開渠", "開井", "築堤防", "作坡", "放水", "開市", "立券", "交易", "買賣車",
           "納財"}},
         {"設醮", "合帳", "作灶", "伐木", "做樑", "出貨財", "造船", "安葬"}},
    };
    int diffs = 0;
    for (const TSample &s : samples) {
        const TRow &r = rows.at({1, s.DF});
        auto cmp = [&](const char *What, const std::vector<std::string> &Want, const TActs &Got) {
            TActs want;
            for (const std::string &w : Want)
                want.insert(SelUseFind(w));
            TActs miss, extra;
            std::set_difference(want.begin(), want.end(), Got.begin(), Got.end(), std::inserter(miss, miss.end()));
            std::set_difference(Got.begin(), Got.end(), want.begin(), want.end(), std::inserter(extra, extra.end()));
            if (miss.empty() && extra.empty())
                return;
            ++diffs;
            std::printf("selday_gen: sample M=1 DF=%d %s: %d of %d found; missing [%s] extra [%s]\n", s.DF, What,
                        int(want.size() - miss.size()), int(want.size()), Names(miss).c_str(), Names(extra).c_str());
        };
        cmp("grade 0", s.G[0], r.Use[0]);
        cmp("grade 1", s.G[1], r.Use[1]);
        cmp("grade 2", s.G[2], r.Use[2]);
        cmp("avoid", s.Bad, r.Bad);
    }
    std::printf("selday_gen: %d sample lists differ; %d/%d/%d grade rows and %d avoid rows cut to size; %d "
                "whole-day 諸事皆忌 cells; %d narrowing lines (止宜, 止忌) left to the mapping's [narrow]; %d "
                "cells with a popular verdict\n",
                diffs, cut[0], cut[1], cut[2], cutBad, wholeBad, B.Skipped, verdicts);

    std::ofstream out(argv[4], std::ios::binary);
    out << "// Generated by tools/selday/selday_gen: grades 0 and 1 from 《欽定協紀辨方書》 卷十一\n"
           "// and tools/data/selday/mapping.txt, grade 2 and the avoid list from the popular\n"
           "// table tools/data/selday/popular-yiji.txt with its verdicts. Do not edit.\n"
           "#include <QtCore/QtGlobal>\n\n"
           "extern const quint8 SelUseData[12][60][3][87] = {\n";
    for (const auto &m : Use) {
        out << "{";
        for (const auto &p : m) {
            out << "{";
            for (const auto &g : p) {
                out << "{";
                for (quint8 c : g)
                    out << int(c) << ",";
                out << "},";
            }
            out << "},\n";
        }
        out << "},\n";
    }
    out << "};\n\nextern const quint8 BadSelUseData[720][20] = {\n";
    for (const auto &r : Bad) {
        out << "{";
        for (quint8 c : r)
            out << int(c) << ",";
        out << "},\n";
    }
    out << "};\n\nextern const quint8 SelUseVerdictData[720] = {\n";
    for (int i = 0; i < 720; ++i)
        out << int(Verdict[i]) << (i % 60 == 59 ? ",\n" : ",");
    out << "};\n";
    if (!out)
        Fail("cannot write " + std::string(argv[4]));
    return 0;
}
