// Reading the Unihan files of Debian's unicode-data for the generators:
// a file is taken plain when present, else from its bzip2-packed form.
// Header-only; link BZip2 with the tool that includes it.
#pragma once

#include <bzlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace unihan {

inline std::string readPlain(const std::string &path, bool &ok)
{
    std::ifstream f(path, std::ios::binary);
    ok = bool(f);
    if (!ok)
        return {};
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

inline std::string readBz2(const std::string &path, bool &ok)
{
    ok = false;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return {};
    int err = BZ_OK;
    BZFILE *b = BZ2_bzReadOpen(&err, f, 0, 0, nullptr, 0);
    std::string out;
    if (err == BZ_OK) {
        char buf[65536];
        while (err == BZ_OK) {
            int n = BZ2_bzRead(&err, b, buf, sizeof buf);
            if (n > 0)
                out.append(buf, size_t(n));
        }
        ok = err == BZ_STREAM_END;
        BZ2_bzReadClose(&err, b);
    }
    std::fclose(f);
    return out;
}

// Reads <dir>/<name>, or <dir>/<name>.bz2 when the plain file is missing;
// exits the tool with a message naming `tool` when neither can be read.
inline std::string readUnihan(const std::string &dir, const std::string &name, const char *tool)
{
    bool ok = false;
    std::string text = readPlain(dir + "/" + name, ok);
    if (!ok)
        text = readBz2(dir + "/" + name + ".bz2", ok);
    if (!ok) {
        std::cerr << tool << ": cannot read " << dir << "/" << name << "(.bz2)\n";
        std::exit(1);
    }
    return text;
}

// "U+4E00" or "U+4E00<kMatthews" -> 0x4E00; 0 when the text is no code.
inline unsigned parseCode(const std::string &s)
{
    if (s.size() < 3 || s[0] != 'U' || s[1] != '+')
        return 0;
    return unsigned(std::strtoul(s.c_str() + 2, nullptr, 16));
}

// Calls f(codePoint, field, valueText) for each data line "U+XXXX<TAB>field<TAB>values".
template <typename F>
void forEachLine(const std::string &text, F &&f)
{
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        if (line.back() == '\r')
            line.pop_back();
        size_t t1 = line.find('\t');
        size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
        if (t2 == std::string::npos)
            continue;
        f(parseCode(line.substr(0, t1)), line.substr(t1 + 1, t2 - t1 - 1), line.substr(t2 + 1));
    }
}

} // namespace unihan
