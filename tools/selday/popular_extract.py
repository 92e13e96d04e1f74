#!/usr/bin/env python3
"""Writes tools/data/selday/popular-yiji.txt, the popular almanac's 宜/忌
words for each month branch and day pillar, from the data tables of the
MIT-licensed npm package lunar-javascript (https://github.com/6tail/lunar-javascript),
and its licence notice beside it (popular-yiji.LICENSE).

Run by hand, never by the build; it reads only three data literals of the
package's lunar.js (DAY_YI_JI, YI_JI and the Chinese 'yj.*' word table) as
text and runs none of its code:

    npm install --prefix /tmp/lunar lunar-javascript
    tools/selday/popular_extract.py /tmp/lunar/node_modules/lunar-javascript \
        tools/data/selday/popular-yiji.txt

DAY_YI_JI is a run of records "DD=MM..MM:YY..YY,JJ..JJ" (two hex digits each):
DD the day pillar (甲子 = 0), MM the month pillars the record holds, YY and JJ
indexes into YI_JI of the 宜 and 忌 words.
"""
import json
import re
import sys
from pathlib import Path

STEMS = "甲乙丙丁戊己庚辛壬癸"
BRANCHES = "子丑寅卯辰巳午未申酉戌亥"


def fail(msg):
    sys.exit("popular_extract: " + msg)


def pillar(i):
    return STEMS[i % 10] + BRANCHES[i % 12]


def hexes(s, what):
    if len(s) % 2:
        fail("odd hex run in " + what + ": " + s)
    return [int(s[i:i + 2], 16) for i in range(0, len(s), 2)]


def read_tables(js):
    m = re.search(r"DAY_YI_JI\s*:\s*'([0-9A-F=:,]*)'", js)
    if not m:
        fail("no DAY_YI_JI literal")
    day_yi_ji = m.group(1)
    m = re.search(r"\bYI_JI\s*:\s*\[(.*?)\]", js, re.S)
    if not m:
        fail("no YI_JI literal")
    # Every entry is a word key, but for one "none" (s.none) that marks an
    # empty list.
    keys = re.findall(r"'\{([a-z]+\.[A-Za-z]+)\}'", m.group(1))
    words = {}
    for k, v in re.findall(r"'(yj\.[A-Za-z]+)'\s*:\s*'([^']*)'", js):
        # The Chinese table comes first; later tables are translations.
        if k not in words and re.search(r"[\u4e00-\u9fff]", v):
            words[k] = v
    words["s.none"] = None
    missing = [k for k in keys if k not in words]
    if missing:
        fail("no Chinese word for " + ", ".join(missing))
    return day_yi_ji, [words[k] for k in keys]


def records(s):
    """Yields (day, months, yi, ji); the two characters before each '=' are
    the next record's day."""
    eqs = [i for i, c in enumerate(s) if c == "="]
    for n, e in enumerate(eqs):
        day = int(s[e - 2:e], 16)
        end = eqs[n + 1] - 2 if n + 1 < len(eqs) else len(s)
        body = s[e + 1:end]
        if body.count(":") != 1 or body.count(",") != 1:
            fail("bad record at %d: %s" % (e, body))
        months, rest = body.split(":")
        yi, ji = rest.split(",")
        yield day, hexes(months, "months"), hexes(yi, "yi"), hexes(ji, "ji")


def main():
    if len(sys.argv) != 3:
        fail("usage: popular_extract.py <lunar-javascript folder> <output>")
    pkg = Path(sys.argv[1])
    meta = json.loads((pkg / "package.json").read_text(encoding="utf-8"))
    if meta.get("license") != "MIT":
        fail("the package's licence is not MIT")
    day_yi_ji, words = read_tables((pkg / "lunar.js").read_text(encoding="utf-8"))

    table = {}  # (month branch, day pillar) -> (yi, ji)
    for day, months, yi, ji in records(day_yi_ji):
        if not 0 <= day < 60 or any(not 0 <= m < 60 for m in months):
            fail("pillar out of range")
        if any(w >= len(words) for w in yi + ji):
            fail("word index out of range")
        entry = ([words[w] for w in yi if words[w]], [words[w] for w in ji if words[w]])
        for m in months:
            key = (m % 12, day)
            # Month pillars of one branch must agree.
            if key in table and table[key] != entry:
                fail("month pillars of %s disagree on %s" % (BRANCHES[m % 12], pillar(day)))
            table[key] = entry

    out = [
        "# The popular almanac's 宜 and 忌 words for each solar month and day pillar,",
        "# from the data of the npm package lunar-javascript %s (MIT licence, notice in" % meta.get("version", "?"),
        "# popular-yiji.LICENSE beside this file), written by tools/selday/popular_extract.py.",
        "# Words as the source writes them (simplified characters); grade 2 (通宜) and the",
        "# avoid list of the almanac tables are these words read through mapping.txt [popular].",
        "# Line: month branch (寅 = solar month 1), day pillar | 宜 words | 忌 words.",
        "# Do not edit; run the tool again.",
    ]
    empty = 0
    for mo in range(12):
        b = (mo + 2) % 12
        for day in range(60):
            yi, ji = table.get((b, day), ([], []))
            if not yi and not ji:
                empty += 1
            out.append("%s %s | %s | %s" % (BRANCHES[b], pillar(day), " ".join(yi), " ".join(ji)))
    target = Path(sys.argv[2])
    target.write_text("\n".join(out) + "\n", encoding="utf-8")
    # The package's licence notice beside the data.
    notice = (pkg / "LICENSE").read_text(encoding="utf-8")
    target.with_suffix(".LICENSE").write_text(
        "%s holds data taken from the npm package lunar-javascript %s\n"
        "(https://github.com/6tail/lunar-javascript), under this licence:\n\n%s\n"
        % (target.name, meta.get("version", "?"), notice.rstrip("\n")), encoding="utf-8")
    print("popular_extract: %d cells, %d without words, %d words" % (720, empty, sum(1 for w in words if w)))


if __name__ == "__main__":
    main()
