// Generates the Traditional/Simplified table TWCNData from Unihan.
//
// Input (Debian package unicode-data, plain or bzip2-packed):
//   Unihan_Variants.txt       kSimplifiedVariant, kTraditionalVariant
//   Unihan_OtherMappings.txt  kBigFive, kGB0
// Output: a C++ source defining TWCNData, one {Traditional, Simplified} pair per
// code point U+4E00..U+9FA5.
//
// Rules, per character c of the range:
// - Simplified form: the first kSimplifiedVariant other than c that is one UTF-16
//   unit. None when c lists itself as its own Simplified variant and is a GB 2312
//   character (乾 stays: it is current in Simplified text as well). A form outside
//   the Basic Multilingual Plane is never written, so such characters stay as they are.
// - Traditional form: the first kTraditionalVariant other than c that is one UTF-16
//   unit. None when c lists itself as its own Traditional variant and is a Big5
//   character: such a character is current in Traditional text too (后, 里, 台, 面,
//   干), so turning it into one of its Traditional counterparts would guess.
// - A character that ends up with both forms keeps only its Simplified form.
// - A short override list follows (what Unihan lacks or where the program decides
//   otherwise), then the table is checked; any broken check fails the build.
//
// - From the word list (tools/data/twcn/mainland-words.txt) it also writes
//   MainlandWords: each Taiwan word turned into Simplified characters with the
//   table, and the mainland's word, longest first. A word that the table already
//   turns into the mainland's, a mainland word with a Traditional-only character,
//   a repeated word, or a mainland word that holds a shorter Taiwan word fails
//   the build.
//
// The counts depend on the Unihan release. The table the program was first built
// with had 2,439 Traditional and 2,634 Simplified forms; this one comes near those
// figures, not to them exactly, and the generator prints its own counts.

#include "../common/UnihanFile.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr unsigned First = 0x4E00, Last = 0x9FA5, Count = Last - First + 1;

std::string readUnihan(const std::string &dir, const std::string &name)
{
    return unihan::readUnihan(dir, name, "twcn_gen");
}

using unihan::parseCode;

using FieldMap = std::map<unsigned, std::vector<unsigned>>;

// Collects the values of the given fields: field -> code point -> values.
std::map<std::string, FieldMap> parse(const std::string &text, const std::set<std::string> &fields)
{
    std::map<std::string, FieldMap> out;
    unihan::forEachLine(text, [&](unsigned cp, const std::string &field, const std::string &values) {
        if (!fields.count(field))
            return;
        std::istringstream vs(values);
        std::string v;
        auto &vals = out[field][cp];
        while (vs >> v)
            if (unsigned u = parseCode(v))
                vals.push_back(u);
    });
    return out;
}

std::string utf8(unsigned cp)
{
    std::string s;
    if (cp < 0x80) {
        s += char(cp);
    } else if (cp < 0x800) {
        s += char(0xC0 | (cp >> 6));
        s += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += char(0xE0 | (cp >> 12));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    } else {
        s += char(0xF0 | (cp >> 18));
        s += char(0x80 | ((cp >> 12) & 0x3F));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    }
    return s;
}

std::vector<unsigned> codePoints(const std::string &s)
{
    std::vector<unsigned> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        unsigned cp = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
        for (int k = 1; k < n && i + k < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

std::string utf8(const std::vector<unsigned> &cps)
{
    std::string s;
    for (unsigned c : cps)
        s += utf8(c);
    return s;
}

struct Word {
    std::string tw, cn; // tw in Simplified characters
    size_t length;
};

// Reads the word list; false after reporting a broken line.
bool readWords(const std::string &file, const std::vector<unsigned> &cn, std::vector<Word> &words)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::cerr << "twcn_gen: cannot read " << file << "\n";
        return false;
    }
    auto simplified = [&cn](unsigned c) { return c >= First && c <= Last && cn[c - First] ? cn[c - First] : c; };
    std::string line;
    int fail = 0;
    std::set<std::string> seen;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) {
            std::cerr << "twcn_gen: no tab in \"" << line << "\"\n";
            ++fail;
            continue;
        }
        std::vector<unsigned> tw = codePoints(line.substr(0, tab));
        const std::vector<unsigned> to = codePoints(line.substr(tab + 1));
        for (unsigned &c : tw)
            c = simplified(c);
        Word w{utf8(tw), utf8(to), tw.size()};
        for (unsigned c : to)
            if (simplified(c) != c) {
                std::cerr << "twcn_gen: " << w.cn << " holds a Traditional-only character\n";
                ++fail;
            }
        if (w.tw == w.cn || !seen.insert(w.tw).second) {
            std::cerr << "twcn_gen: " << w.tw << " is the same word or repeated\n";
            ++fail;
        }
        words.push_back(w);
    }
    std::stable_sort(words.begin(), words.end(), [](const Word &a, const Word &b) { return a.length > b.length; });
    for (size_t i = 0; i < words.size(); ++i)
        for (size_t k = i + 1; k < words.size(); ++k)
            if (words[i].cn.find(words[k].tw) != std::string::npos) {
                std::cerr << "twcn_gen: " << words[i].cn << " holds " << words[k].tw << "\n";
                ++fail;
            }
    return fail == 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::cerr << "usage: twcn_gen <unicode-data folder> <output.cpp> <mainland word list>\n";
        return 2;
    }
    const std::string dir = argv[1];
    auto variants = parse(readUnihan(dir, "Unihan_Variants.txt"), {"kSimplifiedVariant", "kTraditionalVariant"});
    auto mappings = parse(readUnihan(dir, "Unihan_OtherMappings.txt"), {"kBigFive", "kGB0"});
    const FieldMap &simp = variants["kSimplifiedVariant"];
    const FieldMap &trad = variants["kTraditionalVariant"];
    const FieldMap &big5 = mappings["kBigFive"];
    const FieldMap &gb0 = mappings["kGB0"];
    if (simp.empty() || trad.empty() || big5.empty() || gb0.empty()) {
        std::cerr << "twcn_gen: Unihan fields missing\n";
        return 1;
    }

    // tw[i], cn[i]: Traditional and Simplified form of First + i.
    std::vector<unsigned> tw(Count, 0), cn(Count, 0);
    auto pick = [](unsigned c, const std::vector<unsigned> &vals, bool dropWhenSelf) -> unsigned {
        bool self = false;
        unsigned first = 0;
        for (unsigned v : vals) {
            if (v == c)
                self = true;
            else if (!first && v <= 0xFFFF && (v < 0xD800 || v > 0xDFFF))
                first = v;
        }
        return self && dropWhenSelf ? 0 : first;
    };
    for (unsigned c = First; c <= Last; ++c) {
        unsigned i = c - First;
        if (auto it = simp.find(c); it != simp.end())
            cn[i] = pick(c, it->second, gb0.count(c) != 0);
        if (auto it = trad.find(c); it != trad.end())
            tw[i] = pick(c, it->second, big5.count(c) != 0);
    }
    int bothDropped = 0;
    for (unsigned i = 0; i < Count; ++i)
        if (tw[i] && cn[i]) {
            tw[i] = 0;
            ++bothDropped;
        }

    // Overrides. {character, Traditional form, Simplified form}; -1 keeps the value.
    struct Override { unsigned c; int tw, cn; };
    const Override overrides[] = {
        {0x88CF, -1, 0x91CC}, // 裏 -> 里 (Unihan gives it no Simplified variant)
        {0x88E1, -1, 0x91CC}, // 裡 -> 里
        {0x5E79, -1, 0},      // 幹 stays
        {0x4E7E, -1, 0},      // 乾 stays
        {0x540E, 0, -1},      // 后 stays
        {0x91CC, 0, -1},      // 里 stays
        {0x53F0, 0, -1},      // 台 stays
        {0x9762, 0, -1},      // 面 stays
        {0x5E72, 0, -1},      // 干 stays
        {0x53D1, 0x767C, -1}, // 发 -> 發 (not 髮)
        {0x880D, -1, 0x874E}, // 蠍 -> 蝎 (Unihan gives it as a semantic variant only)
    };
    for (const Override &o : overrides) {
        if (o.tw >= 0)
            tw[o.c - First] = unsigned(o.tw);
        if (o.cn >= 0)
            cn[o.c - First] = unsigned(o.cn);
    }

    // Checks.
    int nTW = 0, nCN = 0, outside = 0, fail = 0;
    for (unsigned i = 0; i < Count; ++i) {
        unsigned c = First + i;
        if (tw[i] && cn[i]) {
            std::cerr << "twcn_gen: U+" << std::hex << c << " has both forms\n";
            ++fail;
        }
        if (tw[i] == c || cn[i] == c) {
            std::cerr << "twcn_gen: U+" << std::hex << c << " maps to itself\n";
            ++fail;
        }
        nTW += tw[i] != 0;
        nCN += cn[i] != 0;
        for (unsigned v : {tw[i], cn[i]})
            outside += v && (v < First || v > Last);
    }
    struct Row { unsigned c, tw, cn; };
    const Row rows[] = {
        {0x56FD, 0x570B, 0}, {0x570B, 0, 0x56FD}, // 国 國
        {0x53D1, 0x767C, 0}, {0x767C, 0, 0x53D1}, // 发 發
        {0x8FD9, 0x9019, 0}, {0x9019, 0, 0x8FD9}, // 这 這
        {0x9AEE, 0, 0x53D1},                      // 髮 -> 发
        {0x5F8C, 0, 0x540E}, {0x540E, 0, 0},      // 後 -> 后, 后 stays
        {0x81FA, 0, 0x53F0}, {0x6AAF, 0, 0x53F0}, {0x98B1, 0, 0x53F0}, {0x53F0, 0, 0}, // 臺 檯 颱 -> 台
        {0x9EB5, 0, 0x9762}, {0x9762, 0, 0},      // 麵 -> 面
        {0x88CF, 0, 0x91CC}, {0x88E1, 0, 0x91CC}, {0x91CC, 0, 0}, // 裏 裡 -> 里
        {0x4E26, 0, 0x5E76}, {0x4F75, 0, 0x5E76}, // 並 併 -> 并
        {0x5E72, 0, 0}, {0x4E7E, 0, 0}, {0x5E79, 0, 0}, // 干 乾 幹
        {0x58C8, 0, 0}, {0x704D, 0, 0}, {0x75EE, 0, 0}, {0x7E0D, 0, 0}, {0x939D, 0, 0}, // forms beyond the BMP
    };
    for (const Row &r : rows) {
        unsigned i = r.c - First;
        if (tw[i] != r.tw || cn[i] != r.cn) {
            std::cerr << "twcn_gen: " << utf8(r.c) << " has " << tw[i] << "/" << cn[i] << ", expected "
                      << r.tw << "/" << r.cn << "\n";
            ++fail;
        }
    }
    if (fail)
        return 1;
    std::vector<Word> words;
    if (!readWords(argv[3], cn, words))
        return 1;

    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << "// Generated by tools/twcn/twcn_gen from Unihan_Variants.txt and Unihan_OtherMappings.txt\n"
           "// (Debian unicode-data). Do not edit.\n"
           "// "
        << nTW << " Traditional forms, " << nCN << " Simplified forms, " << outside
        << " forms outside U+4E00..U+9FA5.\n"
           "#include \"foundation/FuncC2C.h\"\n\n"
           "const quint16 TWCNData[TWCNCount][2] = {\n";
    for (unsigned i = 0; i < Count; ++i) {
        if (tw[i] || cn[i])
            out << "{0x" << std::hex << tw[i] << ",0x" << cn[i] << std::dec << "},";
        else
            out << "{},";
        if (i % 16 == 15)
            out << '\n';
    }
    out << "\n};\n";
    out << "\n// From tools/data/twcn/mainland-words.txt, longest first.\n"
        << "const TMainlandWord MainlandWords[] = {\n";
    for (const Word &w : words)
        out << "    {u\"" << w.tw << "\", u\"" << w.cn << "\"},\n";
    out << "};\nconst int MainlandWordCount = " << words.size() << ";\n";
    out.close();
    if (!out) {
        std::cerr << "twcn_gen: cannot write " << argv[2] << "\n";
        return 1;
    }
    std::cout << "TWCNData: " << nTW << " Traditional forms, " << nCN << " Simplified forms (first table: 2439, 2634), "
              << outside << " forms outside U+4E00..U+9FA5, " << bothDropped << " Traditional forms dropped for entries with both\n";
    return 0;
}
