// The runner's own links of the name chain (variables, constants, the
// functions on variables) and the lookups the resolvers share: date words,
// hidden stems in the user's order and record codes.
#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "calendar/TimeZone.h"
#include "engines/fate/FateFate.h"
#include "rules/FateFunc.h"
#include "foundation/Consts.h"
#include "script/objects/ProgObject.h"
#include "script/resolvers/ProgBgGod.h"
#include "script/eval/ProgFunc.h"
#include "script/resolvers/ProgDate.h"
#include "script/resolvers/ProgFive.h"
#include "script/resolvers/ProgGv.h"
#include "script/resolvers/ProgGvHave.h"
#include "script/resolvers/ProgIs.h"
#include "script/resolvers/ProgName.h"
#include "script/resolvers/ProgPillar.h"
#include "script/resolvers/ProgSet.h"
#include "script/runner/Prog.h"
#include <cmath>

namespace {

// Which stored hidden stem is shown first, second and third, by DgHidePos.
constexpr int DgHidePosData[4][3] = {{0, 1, 2}, {2, 1, 0}, {1, 2, 0}, {1, 0, 2}};

// Date words by their position in ProgDateType.
enum : int { dtAstro = 0, dtFate = 1, dtNow = 3, dtTemp = 4, dtCount = 16 };

// Functions on variables by their position in ProgFunc.
enum : int { pfVarExists = 142, pfVarDelete, pfVarSort, pfVarList };

// The record that follows the person's key in a module's record code.
TProgRecord moduleRecord(int Module)
{
    switch (Module) {
    case 2: return TProgRecord::CMDJ;
    case 5: return TProgRecord::Divin;
    case 8: case 9: case 10: case 20: case 21: return TProgRecord::House;
    case 11: return TProgRecord::Gold;
    case 12: return TProgRecord::Sixz;
    case 15: return TProgRecord::Plum;
    case 16: return TProgRecord::BgDivin;
    case 22: return TProgRecord::GvDivin;
    default: return TProgRecord::None;
    }
}

// Upper-case hexadecimal without leading zeros; a negative key as its 32 bits.
QString hexKey(int Key) { return QString::number(quint32(Key), 16).toUpper(); }

// Brings the astrology date to the person: the birth moment in the birth
// zone at the birth place, in the person's house system. The chart is
// recomputed only when one of them moved since the last cast (the ephemeris
// keeps what it was cast for). The house system is taken on every recast
// and when the person's changed since it was last taken (Taken), so a
// script's own choice holds until then; HouseSys is -1 without a person.
void castForBirth(TVadDate &Astro, const TVadDate &Fate, int HouseSys, int &Taken)
{
    TVadTimeZone *zone = Fate.VadTimeZone();
    bool recast = std::fabs(Astro.InputDateTime() - Fate.InputDateTime()) > 0.0001;
    if (zone && Astro.VadTimeZone() != zone) {
        Astro.SetVadTimeZone(zone);
        recast = true;
    }
    if (zone && Astro.AccEphemeris()) {
        const TVadEphemeris &e = Astro.Ephemeris;
        const double jd = VadDateToJD(Fate.InputDateTime()) - zone->GetBiasAt(Fate.InputDateTime()) / 1440;
        recast = recast || std::fabs(e._JD_ - jd) > 1e-6 ||
                 e.PlaceLongitude != zone->Location().Longitude().GetValue() ||
                 e.PlaceLatitude != zone->Location().Latitude().GetValue();
    }
    if (HouseSys >= 0 && (recast || HouseSys != Taken)) {
        Taken = HouseSys;
        if (Astro.HouseSys() != HouseSys)
            Astro.SetHouseSys(HouseSys);
    }
    if (recast)
        Astro.SetInputDateTime(Fate.InputDateTime());
}

} // namespace

void TVadProg::InitChain()
{
    TProgChain &c = *Chain_;
    ProgPillarLinks(c);
    ProgDateLinks(c);
    ProgFiveLinks(c);
    ProgBgGodLinks(c);
    ProgTextFuncLinks(c);
    ProgFateFuncLinks(c);
    ProgWordFuncLinks(c);
    ProgIsLinks(c);
    ProgGvLinks(c);
    ProgGvHaveLinks(c);
    ProgNameLinks(c);
    ProgObjectLinks(c);
    ProgSetLinks(c);
    c.SetReader(rlGetVar, [](TVadProg &P, const QString &S, TProgValue &V) { return P.ProgGetVar(S, V, false); });
    c.SetReader(rlConstID, [](TVadProg &P, const QString &S, TProgValue &V) { return P.ProgConstID(S, V); });
    c.SetFunc(pfVarExists, [](TVadProg &P, const QList<TProgValue> &A, TProgValue &R) {
        if (!A.isEmpty())
            R = TProgValue::FromBool(P.ProgVar.contains(A[0].toText()));
    });
    c.SetFunc(pfVarDelete, [](TVadProg &P, const QList<TProgValue> &A, TProgValue &R) {
        if (!A.isEmpty())
            R = TProgValue::FromInt(P.ProgDelVar(A[0].toText()));
    });
    c.SetFunc(pfVarSort, [](TVadProg &P, const QList<TProgValue> &A, TProgValue &R) {
        if (A.size() == 2)
            R = TProgValue::FromInt(P.ProgSortVarAry(A[0].toText(), A[1].toInt32()));
    });
    c.SetFunc(pfVarList, [](TVadProg &P, const QList<TProgValue> &A, TProgValue &R) {
        if (A.size() == 1)
            R = TProgValue::FromText(P.ProgVarList(A[0].toText()));
    });
}

bool TVadProg::ProgConstID(const QString &Str, TProgValue &Value)
{
    int v;
    if (!ConstIndex_.Find(Str, Host().CMDJTPMode(), v))
        return false;
    Value = TProgValue::FromInt(v);
    return true;
}

TVadDate *TVadProg::ProgVadDate(int ID)
{
    if (ID == dtAstro) {
        TVadDate *astro = Host().ProgDate(dtAstro);
        TVadDate *fate = Host().ProgDate(dtFate);
        if (astro) {
            if (fate) {
                const TVadFate *f = Host().VadFate();
                castForBirth(*astro, *fate, f && f->MyData ? f->MyData->HouseSys : -1, AstroHouseSys_);
            }
            return astro;
        }
    } else if (ID > 0 && ID < dtCount && ID != dtNow) {
        if (TVadDate *d = Host().ProgDate(ID))
            return d;
        if (ID == dtTemp) {
            if (!OwnTempDate_)
                OwnTempDate_ = std::make_unique<TVadDate>(false);
            return OwnTempDate_.get();
        }
    }
    // 現, any other number, and a date whose engine is absent.
    TVadDate *now = Host().ProgDate(dtNow);
    if (!now) {
        if (!OwnNowDate_)
            OwnNowDate_ = std::make_unique<TVadDate>(false);
        now = OwnNowDate_.get();
    }
    now->Today();
    return now;
}

TVadDate *TVadProg::FindVadDate(const QString &Str)
{
    const QString &mark = ProgMiscStr[49];
    if (mark.isEmpty() || !Str.endsWith(mark))
        return nullptr;
    const qsizetype i = ProgDateTypeStr.indexOf(Str.left(Str.size() - mark.size()));
    return i < 0 ? nullptr : ProgVadDate(int(i));
}

int TVadProg::ProgDgHide(int d, int p)
{
    int row = Host().DgHidePos();
    if (row < 0 || row > 3)
        row = 0;
    if (p < 0 || p > 2)
        return -1;
    return DgHideShow(d, DgHidePosData[row][p]);
}

QString TVadProg::ProgBarCode(int DidIrizNo1)
{
    QString s = Host().DidIrizCode(DidIrizNo1);
    if (s.isEmpty())
        return s;
    s += hexKey(Host().PersonKey());
    const TProgRecord rec = moduleRecord(DidIrizNo1);
    int key = -1;
    if (rec != TProgRecord::None && Host().RecordKey(rec, key) && key >= 0)
        s += u'-' + hexKey(key);
    return s;
}
