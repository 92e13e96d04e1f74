#pragma once
// Checks of the multi-person good-day search: the five great harms of each
// person's birth-year pillar against a moment (沖, 殺, 刑, 箭刃, 回頭貢殺), the
// three-sha direction of a house seat and the year breaker, with the
// relations that relieve 刑 and 箭刃. Every finding is a text line; a line
// that counts against the moment carries msgBadStr.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <span>

class TVadDate;

// The 26 relations named by HSWCStr; the search uses 0, 1, 4, 5 and 10..13.
using THSWC = std::array<bool, 26>;

// A person taking part: the birth year and its year pillar (0..59).
struct TSeldayPerson {
    int Year = 0;
    int FG = 0;
};

// 祿 of stem t is branch d.
bool tglu(int t, int d);
// 驛馬 of the branch group of d1 is d2.
bool tgmu(int d1, int d2);
// Name + "解" in brackets: a relief.
QString AddRem(const QString &Name);

void SetHSWCDay(int BS, int BB, const TVadDate &Date, THSWC &Flags);
void SetHSWCHour(int BS, int BB, const TVadDate &Date, THSWC &Flags);
// Only the noble relations of day and hour, for the reliefs of 箭刃.
void SetHSWC(int BS, int BB, const TVadDate &Date, THSWC &Flags);
// The set flags among 0, 1, 4, 5, 10..13, each as prefix + name + ".".
QString GetHSWCStr(const QString &TitleStr, const THSWC &Flags);
// Two different pillars of the moment hold the blade pair of stem BS; Have6H
// and Have2H tell whether another pillar is the 六合 partner of, or forms
// 三合 with, a branch of such a pair.
bool AccArrowKnife_(int BS, const TVadDate &Date, bool &Have6H, bool &Have2H);

// The day checks of every person, the seat (HouseSeat4 < 0: no seat) and,
// with NoSueyPoh, the year breaker; lines go to Lines, the count of bad
// findings is returned.
int AccFiveKillDay(std::span<const TSeldayPerson> Persons, const TVadDate &Date, int HouseSeat4, bool NoSueyPoh,
                   QStringList &Lines);
// The hour checks of every person and the seat.
int AccFiveKillHour(std::span<const TSeldayPerson> Persons, const TVadDate &Date, int HouseSeat4,
                    QStringList &Lines);
// A person's line: year, pillar, ":" and the findings.
QString SeldayPersonLine(const TSeldayPerson &P, const QStringList &Findings);
