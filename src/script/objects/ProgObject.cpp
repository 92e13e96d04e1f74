/*
 * Matches dotted script names against an object word and its property list, gives the default
 * answers of the object host and registers the object resolvers with the chain. A resolver hands
 * its name to ProgMatchObject, which splits it at the first dot, sets a bracket and a closing "$"
 * aside and returns the property's number for the resolver to turn into a value. False means that
 * the name is not this object's. ProgObjectLinks pairs the resolvers with their links and ends
 * with those of ProgSoftOpLinks.
 */
#include "script/objects/ProgObject.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "foundation/FuncFiles.h"
#include "script/objects/ProgObjectHost.h"
#include "script/objects/ProgSoftOp.h"
#include "script/resolvers/ProgPillar.h"
#include "script/runner/Prog.h"
#include <QtCore/QCoreApplication>
#include <climits>

QString TProgObjectHost::ProgramVersion()
{
    // An application that has set no version reads as "0.0.0", so a script still gets three
    // numbers.
    const QString v = QCoreApplication::applicationVersion();
    return v.isEmpty() ? QStringLiteral("0.0.0") : v;
}

// The number is padded with zeros to two digits: module 7 gives "L07" and module 12 gives "L12".
QString TProgObjectHost::DidIrizID(int Module) { return QStringLiteral("L%1").arg(Module, 2, 10, QLatin1Char('0')); }

bool TProgObjectHost::IsOnline() { return ::IsOnline(); }

void TProgObjectHost::AccName(TVadProg &Prog)
{
    TVadFate *f = Prog.Host().VadFate();
    if (!f)
        return;
    // The options are fetched anew on every call, so an analysis started after an option write
    // works with the host's current values.
    const TProgWordOptions o = Prog.Host().WordOptions();
    f->AccName(o.UseWordStroke, 0, o.UseWordFive, o.UseWordFiveSound);
}

void TProgObjectHost::AccComp(TVadProg &Prog)
{
    TVadFate *f = Prog.Host().VadFate();
    if (!f)
        return;
    const TProgWordOptions o = Prog.Host().WordOptions();
    f->AccComp(o.UseWordStroke, 0, o.UseWordFive, o.UseWordFiveSound);
}

TProgObjectHost &ProgObjectHost(TVadProg &Prog)
{
    // A cast across to a second base: it succeeds when the runner's host also derives from
    // TProgObjectHost.
    if (auto *h = dynamic_cast<TProgObjectHost *>(&Prog.Host()))
        return *h;
    // One shared instance serves every program whose host lacks these services, so it must hold no
    // state of a run.
    static TProgObjectHost Defaults;
    return Defaults;
}

bool ProgObjectPart(const QString &AccStr, int Obj, QString &Part)
{
    // The object word and a dot start the name; checked without building a text.
    const QString &word = ProgObjectStr[Obj];
    // The first dot decides, so further dots stay in Part. On failure Part is left as it was.
    const qsizetype dot = AccStr.indexOf(u'.');
    if (word.isEmpty() || dot < 0 || QStringView(AccStr).left(dot) != word)
        return false;
    Part = AccStr.mid(dot + 1);
    return true;
}

bool ProgMatchObject(TVadProg &P, const QString &AccStr, int Obj, const TVadConstArray &Props, int Flags,
                     TProgObjectName &Name)
{
    QString prop;
    if (!ProgObjectPart(AccStr, Obj, prop))
        return false;
    QString index;
    bool hasIndex = false;
    if (Flags & ofIndex) {
        const qsizetype lb = prop.indexOf(u'[');
        if (lb >= 0) {
            // Without a closing bracket the index runs to the end of the name. Text behind the
            // closing bracket is dropped with the truncation below.
            const qsizetype rb = prop.indexOf(u']', lb + 1);
            index = prop.mid(lb + 1, rb < 0 ? -1 : rb - lb - 1);
            prop.truncate(lb);
            hasIndex = true;
        }
    }
    Name = TProgObjectName();
    // Tested after the bracket is cut off, so the "$" belongs before the bracket, as in
    // "word$[1]".
    if (prop.endsWith(u'$')) {
        if (Flags & ofNoString)
            return false;
        prop.chop(1);
        Name.IsString = true;
    }
    Name.Prop = int(Props.indexOf(prop));
    if (Name.Prop < 0)
        return false;
    if (hasIndex) {
        // No property reads the index; an error inside it is the run's.
        const TProgValue v = P.Parse(index);
        try {
            // The value is clamped into the range of int, and one that is no integer gives -1.
            // Parse stands outside the try, so an exception it throws goes on to the caller.
            const qint64 i = v.toInt();
            Name.Index = int(i < INT_MIN ? INT_MIN : i > INT_MAX ? INT_MAX : i);
        } catch (const EProgEvalError &) {
            Name.Index = -1;
        }
    }
    return true;
}

TProgValue ProgObjText(int v, bool IsString, const TVadConstArray &List)
{
    if (!IsString)
        return TProgValue::FromInt(v);
    return TProgValue::FromText(ProgTableText(List, v));
}

TProgValue ProgObjFG(int v, bool IsString)
{
    if (!IsString)
        return TProgValue::FromInt(v);
    return TProgValue::FromText(v < 0 ? SpaceStr : ProgFGText(v));
}

bool ProgAstroObject(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    TProgObjectName n;
    if (!ProgMatchObject(P, AccStr, owAstro, AstroPropStr, 0, n))
        return false;
    Value = n.Prop == 0 ? TProgValue::FromText(P.ProgBarCode(14)) : TProgValue::FromInt(0);
    return true;
}

bool ProgCompassObject(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    TProgObjectName n;
    if (!ProgMatchObject(P, AccStr, owCompass, CompassPropStr, 0, n))
        return false;
    double a = 0;
    // The result is ignored on purpose of the default: without a compass the angle stays 0,
    // property 0 reads 0 and property 1 reads 180.
    ProgObjectHost(P).CompassAngle(a);
    switch (n.Prop) {
    case 0: Value = TProgValue::FromFloat(a); break;
    case 1: {
        // The opposite direction, brought into 0 up to but not including 360. An angle of 200
        // gives 380 and then 20; -200 gives -20, which fmod leaves negative, and then 340.
        double f = std::fmod(a + 180, 360);
        if (f < 0)
            f += 360;
        Value = TProgValue::FromFloat(f);
        break;
    }
    default: Value = TProgValue::FromInt(0); break;
    }
    return true;
}

namespace {

// A resolver with the writing flag, as a reading or a writing link.
template <bool (*Fn)(TVadProg &, const QString &, TProgValue &, bool)>
bool readLink(TVadProg &P, const QString &S, TProgValue &V)
{
    return Fn(P, S, V, false);
}
template <bool (*Fn)(TVadProg &, const QString &, TProgValue &, bool)>
bool writeLink(TVadProg &P, const QString &S, const TProgValue &V)
{
    // The resolver takes its value by non-const reference for reading and writing alike, so a
    // write hands it a copy.
    TProgValue v = V;
    return Fn(P, S, v, true);
}

} // namespace

void ProgObjectLinks(TProgChain &C)
{
    C.SetReader(rlSystemObject, ProgSystemObject);
    C.SetReader(rlMyDataObject, readLink<ProgMyDataObject>);
    C.SetWriter(wlMyDataObject, writeLink<ProgMyDataObject>);
    C.SetReader(rlBgObject, ProgBgObject);
    C.SetReader(rlGvObject, readLink<ProgGvObject>);
    C.SetWriter(wlGvObject, writeLink<ProgGvObject>);
    C.SetReader(rlNameObject, ProgNameObject);
    C.SetReader(rlCompObject, ProgCompObject);
    C.SetReader(rlAstroObject, ProgAstroObject);
    C.SetReader(rlCompassObject, ProgCompassObject);
    C.SetReader(rlCMDJObject, ProgCMDJObject);
    C.SetReader(rlGoldObject, ProgGoldObject);
    C.SetReader(rlSixzObject, ProgSixzObject);
    C.SetReader(rlBgDivinObject, ProgBgDivinObject);
    C.SetReader(rlGvDivinObject, ProgGvDivinObject);
    C.SetReader(rlDivinObject, ProgDivinObject);
    C.SetReader(rlPlumObject, ProgPlumObject);
    C.SetReader(rlHouseObject, ProgHouseObject);
    C.SetReader(rlSeldayObject, ProgSeldayObject);
    // The six almanac variable objects, by object word.
    constexpr TProgReadLink readers[] = {rlSelMiscObject, rlSelMarryObject, rlSelInterObject,
                                         rlSelMixObject, rlSelSKObject, rlSelDSObject};
    // Both arrays must keep the order of the object words from owSelMisc to owSelDS, since
    // position i is paired with the word owSelMisc + i.
    constexpr TProgWriteLink writers[] = {wlSelMiscObject, wlSelMarryObject, wlSelInterObject,
                                          wlSelMixObject, wlSelSKObject, wlSelDSObject};
    for (int i = 0; i < 6; ++i) {
        const int obj = owSelMisc + i;
        // The object word is captured by value because the lambda outlives this pass of the loop.
        C.SetReader(readers[i], [obj](TVadProg &P, const QString &S, TProgValue &V) {
            return ProgSelVarObject(P, obj, S, V, false);
        });
        C.SetWriter(writers[i], [obj](TVadProg &P, const QString &S, const TProgValue &V) {
            TProgValue v = V;
            return ProgSelVarObject(P, obj, S, v, true);
        });
    }
    // 呂氏 takes no name; its link stays empty.
    ProgSoftOpLinks(C);
}
