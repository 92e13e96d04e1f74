/*
 * Resolves phrases that name a date, and the planets, houses, mansions and signs of its ephemeris.
 * ProgDate1 handles names that begin with a calendar word, ProgDate2 those whose date word carries
 * a mark; both find the date through ProgVadDate and look the remaining words up in property lists
 * whose positions are the case numbers used below. AccDate serves the property list common to
 * both. Date writes end in DateUpdate, which has the owning engine recompute, whereas names
 * written to a planet or mansion go straight into the record. A trailing $ asks for the text form
 * of a value.
 */
#include "script/resolvers/ProgDate.h"
#include "calendar/Date.h"
#include "calendar/DateFete.h"
#include "calendar/Location.h"
#include "calendar/TimeZone.h"
#include "calendar/TimeZoneDic.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "foundation/Func.h"
#include "script/resolvers/ProgPillar.h"
#include "script/runner/Prog.h"

namespace {

// Remainder that is never negative for a positive n: -1 with n 12 gives 11. It keeps table and
// array indexes in range.
int floorMod(int a, int n) { return ((a % n) + n) % n; }

// A written value as an integer; a text that is no integer gives 0.
int intOf(const TProgValue &V)
{
    // Text must be a whole number once trimmed: " 7 " gives 7, "3.5" gives 0. A number that
    // toInt32 refuses also becomes 0, so no exception leaves this function.
    if (V.isText()) {
        bool ok = false;
        const int i = VadTrim(V.toText()).toInt(&ok);
        return ok ? i : 0;
    }
    try {
        return V.toInt32();
    } catch (const EProgEvalError &) {
        return 0;
    }
}

// Festival names of the date, each followed by a full stop.
QString feteList(int Calendar, const TVadDate &D)
{
    // Commas become full stops so the list has a single separator: "a,b" and "c" give "a.b.c.".
    // The closing stop is added only where a name lacks one, which keeps quotedList from producing
    // empty items.
    QString s;
    for (const QString &raw : VadFete1->FeteList(Calendar, D)) {
        QString t = VadTrim(raw);
        if (t.isEmpty())
            continue;
        t.replace(u',', u'.');
        s += t;
        if (!t.endsWith(u'.'))
            s += u'.';
    }
    return s;
}

// Expects the form feteList returns, ending in a full stop. "a.b." loses its last character and
// becomes 'a','b'. Empty text is returned at once, so no pair of quotes is made around nothing.
QString quotedList(QString s)
{
    if (s.isEmpty())
        return s;
    s.chop(1);
    s.replace(QStringLiteral("."), QStringLiteral("','"));
    return u'\'' + s + u'\'';
}

// The number itself, or its name from the list when the text form is asked for.
TProgValue textOr(const TVadConstArray &List, int v, bool IsString)
{
    return IsString ? TProgValue::FromText(ProgTableText(List, v)) : TProgValue::FromInt(v);
}

// c is 0 for the lunar and 1 for the solar calendar, k the position in DateProp1Str. Hour, minute
// and second are the same for both calendars. IsString changes only cases 6 and 8; the others
// return their number either way.
bool readDateProp1(TVadProg &P, TVadDate &D, int c, int k, bool IsString, TProgValue &Value)
{
    const bool lunar = c == 0;
    switch (k) {
    case 0: Value = TProgValue::FromInt(lunar ? D.Year_() : D.Year()); return true;
    case 1: Value = TProgValue::FromInt(lunar ? D.Month_() : D.Month()); return true;
    case 2: Value = TProgValue::FromInt(lunar ? D.Day_() : D.Day()); return true;
    case 3: Value = TProgValue::FromInt(D.Hour()); return true;
    case 4: Value = TProgValue::FromInt(D.Minute()); return true;
    case 5: Value = TProgValue::FromInt(D.Sec()); return true;
    case 6: Value = textOr(EMonthStr, lunar ? D.EMonth() : 0, IsString); return true;
    case 7: Value = TProgValue::FromInt(lunar ? D.MonthDayAll_ : D.MonthDayAll); return true;
    }
    // The remaining properties need the festival table; without it they read as empty text, even
    // the two that are otherwise 0 or 1.
    if (!VadFete1) {
        Value = TProgValue::FromText(QString());
        return true;
    }
    if (k == 8) {
        const QString s = feteList(c, D);
        Value = TProgValue::FromText(IsString ? quotedList(s) : s);
    } else if (k == 9) {
        Value = TProgValue::FromInt(VadFete1->IsHoliday(c, D) ? 1 : 0);
    } else {
        Value = TProgValue::FromInt(VadFete1->IsFeteShow(c, D) ? 1 : 0);
    }
    Q_UNUSED(P);
    return true;
}

// Takes the same c and k as readDateProp1. Positions from 7 on are derived and change nothing, and
// 6 is stored for the lunar calendar only. The caller has to run DateUpdate afterwards.
void writeDateProp1(TVadDate &D, int c, int k, int v)
{
    const bool lunar = c == 0;
    switch (k) {
    case 0: lunar ? D.SetYear_(v) : D.SetYear(v); break;
    case 1: lunar ? D.SetMonth_(v) : D.SetMonth(v); break;
    case 2: lunar ? D.SetDay_(v) : D.SetDay(v); break;
    case 3: D.SetHour(v); break;
    case 4: D.SetMinute(v); break;
    case 5: D.SetSec(v); break;
    case 6:
        if (lunar)
            D.SetEMonth(v);
        break;
    }
}

} // namespace

// Ownership is decided by comparing pointers. The fate engine's own birth date and flow date
// trigger AccFate; other dates, or a host without a fate engine, are passed to the host's
// DateUpdate.
void DateUpdate(TVadProg &P, TVadDate *D)
{
    TVadFate *f = P.Host().VadFate();
    if (f && (D == f->MyData->FateDate.get() || D == f->FlowDate.get()))
        P.Host().AccFate();
    else
        P.Host().DateUpdate(D);
}

// k is the position in DateProp2Str. A date may have no time zone: zone properties then read as 0
// or empty text, and writes to them are skipped. IsString matters for reading only.
void AccDate(TVadProg &P, TVadDate *D, int k, TProgValue &Value, bool IsString, bool IsSet)
{
    TVadTimeZone *zone = D->VadTimeZone();
    if (IsSet) {
        switch (k) {
        case 0: {
            // A value that is no number leaves the date as it was, though DateUpdate below still
            // runs.
            double d;
            if (Value.tryFloat(d))
                D->SetInputDateTime(d);
            break;
        }
        case 11:
            if (zone) {
                zone->SetID(Value.toText());
                D->AccDate();
            }
            break;
        case 13:
            if (zone) {
                const QString name = Value.toText();
                // The place name is stored before any lookup, so it is kept on a worker thread
                // too; there the script gets a warning instead of looked-up coordinates.
                zone->Location().SetToponym(name);
                // A worker thread asks no online service.
                if (P.IsThread)
                    P.AddProgWarning(name);
                else
                    P.Host().Geocode(*zone, name);
                D->AccDate();
            }
            break;
        case 14:
        case 15: {
            double d;
            // The value is checked before the zone is touched, so text that is no number changes
            // neither coordinate.
            if (zone && Value.tryFloat(d)) {
                if (k == 14)
                    zone->Location().Longitude().SetValue(d);
                else
                    zone->Location().Latitude().SetValue(d);
                D->AccDate();
            }
            break;
        }
        case 44: {
            // Numbers other than 0, 1 and 2 keep the current type. Text that is no integer becomes
            // 0 in intOf and so selects Input.
            const int m = intOf(Value);
            if (m == 0)
                D->SetUseDateType(TUseDateType::Input);
            else if (m == 1)
                D->SetUseDateType(TUseDateType::ZoneLocal);
            else if (m == 2)
                D->SetUseDateType(TUseDateType::ZoneTrueSun);
            break;
        }
        case 45: D->SetHouseSys(intOf(Value)); break;
        }
        // Reached for each k, including properties that have no write case, so even such a write
        // makes the owner recompute.
        DateUpdate(P, D);
        return;
    }
    // A property without a case below reads as 0. The value, its lookup table and the table index
    // are collected first and turned into text in one place at the end.
    TProgValue v = TProgValue::FromInt(0);
    const TVadConstArray *table = nullptr;
    int n = 0;
    // Keeps the integer twice: v is the result for the number form, n the index for the table
    // lookup. real sets v only, as such values have no table.
    auto num = [&](int x) { n = x; v = TProgValue::FromInt(x); };
    auto real = [&](double x) { v = TProgValue::FromFloat(x); };
    const TUseDateType u = D->UseDateType();
    // The zone's offsets and sun times at this date's moment and place.
    const double at = D->InputDateTime();
    switch (k) {
    case 0: real(D->DateTime()); break;
    case 1: num(D->YearJ); break;
    case 2: num(D->EMonth()); table = &EMonthStr; break;
    case 3: num(D->Week); table = &WeekStr; break;
    case 4: num(D->Season); table = &SeasonStr; break;
    case 5: num(D->JHn); table = &JHStr; break;
    case 6: num(D->JHnToday); break;
    // Rounds an odd value down to the even one before it: 5 gives 4, 4 stays 4, and 0 stays 0.
    case 7: num(floorMod(D->JHn - (D->JHn % 2 != 0 ? 1 : 0), 24)); table = &JHStr; break;
    case 8: num(D->TWn); break;
    case 9: num(D->TWnToday); break;
    case 10: v = TProgValue::FromBool(D->IsTW); break;
    case 11:
        // The plain form is the zone's ID. With $ it is replaced by the clock name for the moment,
        // provided the zone dictionary exists.
        v = TProgValue::FromText(zone ? zone->GetID() : QString());
        if (IsString && zone && VadTimeZoneDic)
            v = TProgValue::FromText(VadTimeZoneDic->ClockName(*zone, at));
        break;
    case 12: real(zone ? zone->GetBiasAt(at) : 0); break;
    case 13: v = TProgValue::FromText(zone ? zone->Location().Toponym() : QString()); break;
    case 14:
    case 15: {
        const double a = !zone ? 0
                         : k == 14 ? zone->Location().Longitude().GetValue()
                                   : zone->Location().Latitude().GetValue();
        v = IsString ? TProgValue::FromText(k == 14 ? TLongitude::DisplaySeatAngle(a) : TLatitude::DisplaySeatAngle(a))
                     : TProgValue::FromFloat(a);
        break;
    }
    case 16: real(zone ? zone->SunriseTimeAt(at) : 0); break;
    case 17: real(zone ? zone->NoonTimeAt(at) : 0); break;
    case 18: real(zone ? zone->SunsetTimeAt(at) : 0); break;
    case 19: real(zone ? zone->LocalTimeAt(at) : 0); break;
    case 20: real(zone ? zone->AdjLocalTimeAt(at) : 0); break;
    case 21: real(zone ? zone->TrueSunTimeAt(at) : 0); break;
    case 22: real(zone ? zone->AdjTrueSunTimeAt(at) : 0); break;
    case 23: num(D->Yun); break;
    // Properties 24 to 27 are the four pillars, P4[0] to P4[3].
    case 24: case 25: case 26: case 27: num(D->P4[size_t(k - 24)].GB()); table = &GBStr; break;
    // Only the last two pillars have this flag: 28 reads P4[2] and 29 reads P4[3].
    case 28: case 29: num(D->P4[size_t(k - 26)].GBGoBack() ? 1 : 0); break;
    case 30: real(D->InputJD()); break;
    // The same entry as property 34, offered under a second name.
    case 31: num(D->Star28[2]); table = &Star28Str; break;
    case 32: case 33: case 34: case 35: num(D->Star28[size_t(k - 32)]); table = &Star28Str; break;
    case 36: num(D->MonthGen); table = &BranStr; break;
    case 37: num(D->MonthGenJH); table = &JHStr; break;
    case 38: num(int(D->MoonPhase.MoonPhaseType)); break;
    case 39: real(D->MoonPhase.DateTime); break;
    case 40: num(int(D->SolarEclipse.EclipseType)); break;
    case 41: real(D->SolarEclipse.DateTime); break;
    case 42: num(int(D->MoonEclipse.EclipseType)); break;
    case 43: real(D->MoonEclipse.DateTime); break;
    case 44:
        // Both true-sun types read as 2, while writing 2 selects ZoneTrueSun. Reading the number
        // and writing it back therefore turns TrueSun into ZoneTrueSun.
        num(u == TUseDateType::Input ? 0 : (u == TUseDateType::ZoneTrueSun || u == TUseDateType::TrueSun) ? 2 : 1);
        break;
    case 45: // the name follows the cusps' system, the number the setting
        num(IsString ? D->HouseSysUsed() : D->HouseSys());
        table = &HouseSysStr;
        break;
    }
    // Text form of the collected number: negative values become SpaceStr, table values their name,
    // and numbers without a table stay numbers. Values that are already text, such as the zone
    // name, are left alone.
    if (IsString && !v.isText() && v.isNumber()) {
        double d = 0;
        v.tryFloat(d);
        if (d < 0)
            v = TProgValue::FromText(SpaceStr);
        else if (table)
            v = TProgValue::FromText(ProgTableText(*table, table == &JHStr ? floorMod(n, 24) : n));
    }
    Value = v;
}

// Splits the name into calendar word, date word and property, for instance 陽曆 + 生年. Returns false
// when no split fits, and then nothing has been read or written.
bool ProgDate1(TVadProg &P, const QString &AccStr, TProgValue &Value, bool IsSet)
{
    QString s = AccStr;
    bool isString = false;
    if (s.endsWith(u'$')) {
        s.chop(1);
        isString = true;
    }
    const QString &lunar = DateTypeStr[0], &solar = DateTypeStr[1];
    // An empty calendar word would match the start of any name, so the resolver gives up when
    // either is missing. Names without a calendar word are also turned away here, before the
    // loops.
    if (lunar.isEmpty() || solar.isEmpty() || (!s.contains(lunar) && !s.contains(solar)))
        return false;
    const QStringList &words = ProgDateTypeStr.list();
    for (int c = 0; c < 2; ++c) {
        const QString &cal = DateTypeStr[c];
        if (!s.startsWith(cal))
            continue;
        for (int i = 0; i < words.size(); ++i) {
            // A matching date word is not final. If the rest is no known property the loop goes
            // on, so another date word that also fits the start gets its turn.
            if (!QStringView(s).mid(cal.size()).startsWith(words[i]))
                continue;
            TVadDate *d = P.ProgVadDate(i);
            const QString rest = s.mid(cal.size() + words[i].size());
            // DateProp1Str is asked first, so a property found in both lists is handled by the
            // calendar-dependent code.
            const int k = int(DateProp1Str.indexOf(rest));
            if (k >= 0) {
                if (IsSet) {
                    // Text that is no integer is written as 0, following intOf.
                    writeDateProp1(*d, c, k, intOf(Value));
                    DateUpdate(P, d);
                    return true;
                }
                return readDateProp1(P, *d, c, k, isString, Value);
            }
            const int k2 = int(DateProp2Str.indexOf(rest));
            if (k2 >= 0) {
                AccDate(P, d, k2, Value, isString, IsSet);
                return true;
            }
        }
    }
    return false;
}

// Gon1 is wrapped to 0..11, so 12 and 0 name the same cusp. That fits the storage CountSign relies
// on, where entry 0 is the twelfth house. An unknown Prop1 reads as 0.
TProgValue CountAstroGon(const TVadDate &D, int Gon1, int Prop1, bool IsString)
{
    const TPlanet &h = D.Ephemeris.House[size_t(floorMod(Gon1, 12))];
    int n = 0;
    const TVadConstArray *table = nullptr;
    switch (Prop1) {
    case 0: return TProgValue::FromFloat(h.Angle);
    case 1: n = h.Degree; break;
    case 2: n = h.Minute; break;
    case 3: n = h.Second; break;
    case 4: n = h.Sign; table = &SignSymbolStr; break;
    case 5: n = h.Bran; table = &BranStr; break;
    case 6: n = h.Seat24; table = &Seat24Str; break;
    // The planet assigned to the cusp's sign. A sign outside 0..11 gives -1, which becomes
    // SpaceStr in the text form.
    case 7: n = h.Sign >= 0 && h.Sign < 12 ? SignStarMas[size_t(h.Sign)] : -1; table = &PlanetSymbolStr; break;
    }
    // The order of the tests matters: a negative n is settled first, so table is only dereferenced
    // when it is set.
    if (IsString && (n < 0 || table))
        return TProgValue::FromText(n < 0 ? SpaceStr : ProgTableText(*table, n));
    return TProgValue::FromInt(n);
}

// Prop1 is the position in PlanetPropStr and q the aspect partner. Writing reaches only the two
// names; for other properties the call returns with the record unchanged.
void CountPlanet(TPlanet &R, int Prop1, int q, bool IsString, bool IsSet, TProgValue &Value)
{
    if (IsSet) {
        if (Prop1 == 0)
            R.Name = Value.toText();
        else if (Prop1 == 1)
            R.Name1 = Value.toText();
        return;
    }
    // Aspect data exists for partners 0 to 19. The aspect properties 11 to 13 yield an empty value
    // for another q, such as the -1 passed for mansions.
    const bool partner = q >= 0 && q < 20;
    int n = 0;
    const TVadConstArray *table = nullptr;
    switch (Prop1) {
    case 0: Value = TProgValue::FromText(R.Name); return;
    case 1: Value = TProgValue::FromText(R.Name1); return;
    case 2: Value = TProgValue::FromFloat(R.Angle); return;
    case 3: n = R.Degree; break;
    case 4: n = R.Minute; break;
    case 5: n = R.Second; break;
    case 6: n = R.Retrograde ? 1 : 0; break;
    case 7: n = R.Sign; table = &SignSymbolStr; break;
    case 8: n = R.Bran; table = &BranStr; break;
    case 9: n = R.Seat24; table = &Seat24Str; break;
    case 10: n = R.InHouse; break;
    case 11:
        Value = partner ? TProgValue::FromFloat(R.AspectAngle[size_t(q)]) : TProgValue();
        return;
    case 12:
        if (!partner) {
            Value = TProgValue();
            return;
        }
        // AspectDeg has its entry for "no aspect" first, hence the shift by one: -1 reads entry 0
        // and 3 reads entry 4. The clamp keeps the index within 0..9.
        n = AspectDeg[size_t(std::clamp(R.Aspect[size_t(q)], -1, 8) + 1)];
        break;
    case 13:
        if (!partner) {
            Value = TProgValue();
            return;
        }
        n = R.Aspect[size_t(q)];
        table = &AspectSymbolStr;
        break;
    case 14: n = R.Star28; table = &Star28Str; break;
    }
    if (IsString && (n < 0 || table))
        Value = TProgValue::FromText(n < 0 ? SpaceStr : ProgTableText(*table, n));
    else
        Value = TProgValue::FromInt(n);
}

// Searches the twelve cusps for the sign and returns the number of the first house found, with
// entry 0 reported as 12. A sign that holds no cusp gives an empty value; a property other than 0
// gives 0.
TProgValue CountSign(const TVadDate &D, int Sign1, int Prop1)
{
    if (Prop1 != 0)
        return TProgValue::FromInt(0);
    for (int h = 0; h < 12; ++h)
        if (D.Ephemeris.House[size_t(h)].Sign == Sign1)
            return TProgValue::FromInt(h == 0 ? 12 : h);
    return TProgValue();
}

// Expects date word, mark, dot and then either a plain property or a subject and a property joined
// by ProgMiscStr[4]. The subject is tried as house, planet, mansion and sign in that order, so a
// word found in two lists goes to the earlier one.
bool ProgDate2(TVadProg &P, const QString &AccStr, TProgValue &Value, bool IsSet)
{
    const QString &mark = ProgMiscStr[49];
    if (mark.isEmpty())
        return false;
    const qsizetype dot = AccStr.indexOf(mark + u'.');
    // A date named without any property stands for itself: reading returns the name as text, and
    // writing is accepted without effect.
    if (dot < 0) {
        if (!AccStr.endsWith(mark) || !ProgDateTypeStr.contains(AccStr.left(AccStr.size() - mark.size())))
            return false;
        if (!IsSet)
            Value = TProgValue::FromText(AccStr);
        return true;
    }
    const qsizetype first = AccStr.indexOf(u'.');
    const QString head = AccStr.left(first);
    // The search above may have found the mark further along in the name; here it must close the
    // part before the first dot.
    if (!head.endsWith(mark))
        return false;
    const int i = int(ProgDateTypeStr.indexOf(head.left(head.size() - mark.size())));
    if (i < 0)
        return false;
    TVadDate *d = P.ProgVadDate(i);
    const QString r = AccStr.mid(first + 1);
    QString r1 = r;
    bool isString = false;
    if (r1.endsWith(u'$')) {
        r1.chop(1);
        isString = true;
    }
    // Plain properties come first, so a property word that itself contains the joining word is not
    // split.
    const int k = int(DateProp2Str.indexOf(r1));
    if (k >= 0) {
        AccDate(P, d, k, Value, isString, IsSet);
        return true;
    }
    const QString &of = ProgMiscStr[4];
    const qsizetype at = of.isEmpty() ? -1 : r.indexOf(of);
    if (at < 0)
        return false;
    const QString subj = r.left(at);
    const QString t = r.mid(at + of.size());
    if (t.isEmpty() || subj.isEmpty())
        return false;
    // t keeps its $ and t1 drops it; the partner split below needs both.
    QString t1 = t;
    if (t1.endsWith(u'$'))
        t1.chop(1);
    // A house cusp
    const int g = int(AstroGonStr.indexOf(subj));
    const int gp = int(AstroGonPropStr.indexOf(t1));
    if (g >= 0 && gp >= 0) {
        // Cusps cannot be set. On a write this only fills the writer's local copy of the value,
        // and the phrase counts as taken.
        Value = CountAstroGon(*d, g, gp, isString);
        return true;
    }
    // A planet, with an aspect partner before the property
    const int p = int(PlanetStr.indexOf(subj));
    if (p >= 0 && p < 20) {
        int prop = int(PlanetPropStr.indexOf(t1));
        // Starts at 0 so that a property without a partner passes the range test below. An aspect
        // property named that way is read against planet 0.
        int q = 0;
        // When the whole word is no property, its last two characters are taken as the property
        // and what precedes them as the partner. For "XXYY$" n is 5 and kk is 3, so the partner is
        // "XX" and the property "YY". An unknown partner gives -1, and the planet branch is left
        // without a result.
        if (prop < 0) {
            const qsizetype n = t.size();
            const qsizetype kk = t.endsWith(u'$') ? 3 : 2;
            const QString partner = t.left(n - kk);
            q = partner.isEmpty() ? -1 : int(PlanetStr.indexOf(partner));
            prop = int(PlanetPropStr.indexOf(t1.mid(n - kk)));
        }
        if (prop >= 0 && q >= 0 && q < 20) {
            CountPlanet(d->Ephemeris.Planet[size_t(p)], prop, q, isString, IsSet, Value);
            return true;
        }
    }
    // A lunar mansion
    const int m = int(Star28Str.indexOf(subj));
    const int mp = int(PlanetPropStr.indexOf(t1));
    if (m >= 0 && m < 28 && mp >= 0) {
        // Called with the date's year before a Star28True record is used, so keep it ahead of the
        // next line.
        d->Ephemeris.AccStar28True(0, d->Year());
        CountPlanet(d->Ephemeris.Star28True[size_t(m)], mp, -1, isString, IsSet, Value);
        return true;
    }
    // A sign
    const int s = int(SignStr.indexOf(subj.left(2)));
    // Only the first two characters of the subject are compared, so a longer sign name is accepted
    // as well. The property must match without a trailing $.
    if (s >= 0 && t == SignPropStr[0]) {
        // A write is taken without changing anything.
        if (!IsSet)
            Value = CountSign(*d, s, 0);
        return true;
    }
    return false;
}

void ProgDateLinks(TProgChain &C)
{
    C.SetReader(rlDate1, [](TVadProg &P, const QString &S, TProgValue &V) { return ProgDate1(P, S, V, false); });
    C.SetReader(rlDate2, [](TVadProg &P, const QString &S, TProgValue &V) { return ProgDate2(P, S, V, false); });
    // The resolvers take a changeable reference, so each writer hands over a copy; whatever a
    // resolver stores in it is dropped.
    C.SetWriter(wlDate1, [](TVadProg &P, const QString &S, const TProgValue &V) {
        TProgValue v = V;
        return ProgDate1(P, S, v, true);
    });
    C.SetWriter(wlDate2, [](TVadProg &P, const QString &S, const TProgValue &V) {
        TProgValue v = V;
        return ProgDate2(P, S, v, true);
    });
}
