/*
 * Tests a moment's four pillars against each person's birth pillar and against a house seat,
 * writing findings as text and returning how many count as bad. The day and hour checks are
 * separate passes that append to the caller's list. Both first collect a person's findings, then
 * join them into one line, and add the seat's lines after the persons. In the hour pass some
 * findings can be relieved by favourable relations; these are still shown but not counted, so the
 * number of lines and the returned count may differ.
 */
#include "engines/selday/SeldayCheck.h"

#include "calendar/Date.h"
#include "rules/FateFunc.h"
#include "foundation/Consts.h"
#include "foundation/VadFormat.h"

namespace {

// 祿 branch of each stem (癸 = 0).
constexpr int lu[10] = {1, 3, 4, 6, 7, 6, 7, 9, 10, 0};
// Blade pair of each stem: 甲庚 卯酉, 乙辛 辰戌, 丙戊壬 子午, 丁己癸 丑未.
constexpr int KnifeA[10] = {2, 4, 5, 1, 2, 1, 2, 4, 5, 1};
// Each entry is the opposite branch of its partner in KnifeA, six places on: stem 1 has 4 and 10.
constexpr int KnifeB[10] = {8, 10, 11, 7, 8, 7, 8, 10, 11, 7};
// The flags GetHSWCStr reads, in order.
constexpr int ShownFlags[] = {0, 1, 4, 5, 10, 11, 12, 13};

// The second remainder brings negative pillars into range: -1 gives 9, where a plain % would give
// -1 and index outside the tables.
int Stem(int FG)
{
    return ((FG % 10) + 10) % 10;
}

int Bran(int FG)
{
    return ((FG % 12) + 12) % 12;
}

QString Bad()
{
    return msgBadStr;
}

} // namespace

bool tglu(int t, int d)
{
    return t >= 0 && t < 10 && d == lu[t];
}

// Branches with the same remainder by 4 form one group and share a result. Branch 1 gives (1 + 10)
// % 4 = 3 and 12 - 9 = 3; branch 2 gives 0, and the outer % 12 turns 12 into 0.
bool tgmu(int d1, int d2)
{
    return d2 == (12 - 3 * ((d1 + 10) % 4)) % 12;
}

QString AddRem(const QString &Name)
{
    return QStringLiteral("(") + Name + QStringLiteral(")");
}

void SetHSWCDay(int BS, int BB, const TVadDate &Date, THSWC &Flags)
{
    Flags.fill(false);
    const int DS = Date.P4[2].TG(), DB = Date.P4[2].DG();
    // Flags 0 and 1 compare pillars of the moment with each other, not with the person; a match
    // with either the year or the month is enough.
    for (int b : {Date.P4[0].DG(), Date.P4[1].DG()}) {
        if (DG6Hd(b) == DB)
            Flags[0] = true;
        if (DG2H(DB, b) >= 0)
            Flags[1] = true;
    }
    Flags[4] = tekz(DS, BB);
    Flags[5] = tekz(BS, DB);
    Flags[10] = tglu(DS, BB);
    Flags[11] = tglu(BS, DB);
    // 進馬 reads the day's branch, as 堆馬 does the other way round.
    Flags[12] = tgmu(DB, BB);
    Flags[13] = tgmu(BB, DB);
}

void SetHSWCHour(int BS, int BB, const TVadDate &Date, THSWC &Flags)
{
    // Clears flags 10 to 13 as well and never sets them, so nothing from an earlier day check
    // remains in the array.
    Flags.fill(false);
    const int HS = Date.P4[3].TG(), HB = Date.P4[3].DG();
    for (int b : {Date.P4[0].DG(), Date.P4[1].DG(), Date.P4[2].DG()}) {
        if (DG6Hd(b) == HB)
            Flags[0] = true;
        if (DG2H(HB, b) >= 0)
            Flags[1] = true;
    }
    Flags[4] = tekz(HS, BB);
    Flags[5] = tekz(BS, HB);
}

void SetHSWC(int BS, int BB, const TVadDate &Date, THSWC &Flags)
{
    Flags.fill(false);
    const int DS = Date.P4[2].TG(), DB = Date.P4[2].DG();
    const int HS = Date.P4[3].TG(), HB = Date.P4[3].DG();
    Flags[4] = tekz(DS, BB) || tekz(HS, BB);
    Flags[5] = tekz(BS, DB) || tekz(BS, HB);
}

QString GetHSWCStr(const QString &TitleStr, const THSWC &Flags)
{
    QString s;
    // The first two relations take a fixed prefix instead of the caller's title, since they do not
    // involve the person.
    for (int f : ShownFlags)
        if (Flags[size_t(f)])
            s += (f <= 1 ? SelCheckStr[235] : TitleStr) + HSWCStr[f] + QStringLiteral(".");
    return s;
}

bool AccArrowKnife_(int BS, const TVadDate &Date, bool &Have6H, bool &Have2H)
{
    // Reset before the range check, so the caller gets defined values even when the stem is
    // rejected.
    Have6H = false;
    Have2H = false;
    if (BS < 0 || BS > 9)
        return false;
    const int a = KnifeA[BS], b = KnifeB[BS];
    int B[4];
    for (int i = 0; i < 4; ++i)
        B[i] = Date.P4[i].DG();
    bool found = false;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            // The blade branches may stand in either order and in whichever two pillars. For stem
            // 1, one pillar must have branch 4 and another branch 10.
            if (i == j || B[i] != a || B[j] != b)
                continue;
            found = true;
            // Only the two remaining pillars can bring relief. The results add up over all
            // matching pairs, so a repeated blade branch can contribute too.
            for (int k = 0; k < 4; ++k) {
                if (k == i || k == j)
                    continue;
                if (B[k] == DG6Hd(a) || B[k] == DG6Hd(b))
                    Have6H = true;
                if (DG2H(B[k], a) >= 0 || DG2H(B[k], b) >= 0)
                    Have2H = true;
            }
        }
    return found;
}

QString SeldayPersonLine(const TSeldayPerson &P, const QStringList &Findings)
{
    return VadFormat(QStringLiteral("%d%s%s:%s"),
                     {P.Year, StemStr[Stem(P.FG)], BranStr[Bran(P.FG)], Findings.join(QLatin1Char('\n'))});
}

int AccFiveKillDay(std::span<const TSeldayPerson> Persons, const TVadDate &Date, int HouseSeat4, bool NoSueyPoh,
                   QStringList &Lines)
{
    int n = 0;
    const int DB = Date.P4[2].DG();
    for (const TSeldayPerson &p : Persons) {
        const int BB = Bran(p.FG);
        QStringList f;
        if (DgDash(BB, DB))
            f << DateLabelStr[2] + MpSelMiscStr[5] + Bad();
        if (DG3Kill(BB) == DB)
            f << DateLabelStr[2] + MpSelMiscStr[30] + Bad();
        // Every finding of the day check counts; nothing is relieved here.
        n += int(f.size());
        if (!f.isEmpty())
            Lines << SeldayPersonLine(p, f);
    }
    if (HouseSeat4 >= 0) {
        const QString kill = QStringLiteral("三殺方");
        if (AccKillPos(Date.P4[0].DG()) == HouseSeat4)
            Lines << DateLabelStr[0] + kill + QStringLiteral("(") + GoodBadStr[3] + QStringLiteral(")"); // not counted
        if (AccKillPos(Date.P4[1].DG()) == HouseSeat4) {
            Lines << DateLabelStr[1] + kill + Bad();
            ++n;
        }
        if (AccKillPos(DB) == HouseSeat4) {
            Lines << DateLabelStr[2] + kill + Bad();
            ++n;
        }
    }
    // Concerns the moment alone, so it counts once however many persons take part.
    if (NoSueyPoh && DgDash(Date.P4[0].DG(), DB)) {
        Lines << Taisa0Str[7] + Bad();
        ++n;
    }
    return n;
}

int AccFiveKillHour(std::span<const TSeldayPerson> Persons, const TVadDate &Date, int HouseSeat4,
                    QStringList &Lines)
{
    int n = 0;
    const int YB = Date.P4[0].DG(), MB = Date.P4[1].DG(), DB = Date.P4[2].DG(), HB = Date.P4[3].DG();
    for (const TSeldayPerson &p : Persons) {
        const int BS = Stem(p.FG), BB = Bran(p.FG);
        QStringList f;
        // Text and count go together here; a relieved finding bypasses this helper and goes
        // straight into f.
        auto bad = [&](const QString &Finding) {
            f << Finding + Bad();
            ++n;
        };
        if (DgDash(BB, HB))
            bad(DateLabelStr[3] + MpSelMiscStr[5]);
        if (DG3Kill(BB) == HB)
            bad(DateLabelStr[3] + MpSelMiscStr[30]);
        if (DGCrime(BB, DB, false)) {
            THSWC h;
            SetHSWCDay(BS, BB, Date, h);
            const QString crime = DateLabelStr[2] + MpSelMiscStr[29];
            int relief = -1;
            // The order sets which relief is named: the noble relations 4 and 5 come before 0 and
            // 1, and only the first match is shown.
            for (int k : {4, 5, 0, 1})
                if (h[size_t(k)]) {
                    relief = k;
                    break;
                }
            if (relief >= 0)
                f << crime + AddRem(HSWCStr[relief] + QStringLiteral("解"));
            else
                bad(crime);
        }
        bool have6H = false, have2H = false;
        // Needs all four pillars, so it belongs to the hour pass. Noble relations of day or hour
        // are tried before the two flags returned here.
        if (AccArrowKnife_(BS, Date, have6H, have2H)) {
            THSWC h;
            SetHSWC(BS, BB, Date, h);
            QString relief;
            if (h[4])
                relief = HSWCStr[4];
            else if (h[5])
                relief = HSWCStr[5];
            else if (have6H)
                relief = HSWCStr[0];
            else if (have2H)
                relief = HSWCStr[1];
            if (relief.isEmpty())
                bad(MpSelMiscStr[31]);
            else
                f << MpSelMiscStr[31] + AddRem(relief + QStringLiteral("解"));
        }
        if (AccBackHead(BB, YB, MB, HB, DB))
            bad(MpSelMiscStr[32]);
        // A person whose findings are all relieved still gets a line, while n stays as it was.
        if (!f.isEmpty())
            Lines << SeldayPersonLine(p, f);
    }
    if (HouseSeat4 >= 0 && AccKillPos(HB) == HouseSeat4) {
        Lines << DateLabelStr[3] + QStringLiteral("三殺方") + Bad();
        ++n;
    }
    return n;
}
