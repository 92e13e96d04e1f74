/*
 * Carries out script assignments of the form object.word to the records behind the divination,
 * house and chart engines. A writer matches the phrase against its object and property list,
 * fetches the engine, stores the value in the engine's record and, where the value affects the
 * result, has the engine calculate again. False means the phrase is not the writer's own; true
 * means it is claimed, even if the engine is absent or the word cannot be written. Record fields
 * must be set before the recalculation, which works from them.
 */
#include "script/resolvers/ProgSet.h"
#include "engines/cmdj/FateCMDJ.h"
#include "engines/divin/FateBgDivin.h"
#include "engines/divin/FateDivin.h"
#include "engines/divin/FateGvDivin.h"
#include "engines/gold/FateGold.h"
#include "engines/house/FateHouse.h"
#include "engines/sixz/FateSixz.h"
#include "foundation/Consts.h"
#include "script/eval/ProgChain.h"
#include "script/objects/ProgObjectHost.h"
#include "script/runner/Prog.h"
#include <algorithm>

namespace {

// Object words by their position in ProgObject, and 八宅 / 玄空 in HouseProp.
enum : int {
    // Used as indexes into ProgObjectStr, so they have to move along with that list.
    objDivin = 10, objPlum = 11, objBgDivin = 12, objGvDivin = 13, objCMDJ = 14, objGold = 15, objSixz = 16,
    objHouse = 25
};
enum : int { houseBJ = 0, houseSK = 1 };

// The property number of "object.word" in Props; -1 when AccStr is not one.
int matchProp(const QString &AccStr, int Obj, const TVadConstArray &Props)
{
    // The part before the first dot must equal the object name exactly; all that follows, further
    // dots included, is looked up as one word. An unknown word gives -1 just like a foreign
    // object, so the writer declines both.
    const QString &obj = ProgObjectStr[Obj];
    const qsizetype dot = AccStr.indexOf(u'.');
    if (obj.isEmpty() || dot < 0 || QStringView(AccStr).left(dot) != obj)
        return -1;
    return int(Props.indexOf(AccStr.mid(dot + 1)));
}

// The free texts every record has, by their numbers in its property list.
struct TTextProps {
    // The numbers differ from list to list, which is why callers pass them in this order instead
    // of sharing constants.
    int Item, Memo, Note, Var;
};

// Returns false when Prop is none of the four, so the caller can go on to its own properties. The
// item text is stored as one string, the others as lists of lines.
bool setText(TCustomMyRec &R, const TTextProps &T, int Prop, const TProgValue &V)
{
    if (Prop == T.Item)
        R.ItemText = V.toText();
    else if (Prop == T.Memo)
        R.Memo = ProgTextLines(V.toText());
    else if (Prop == T.Note)
        R.Note = ProgTextLines(V.toText());
    else if (Prop == T.Var)
        R.VarList = ProgTextLines(V.toText());
    else
        return false;
    return true;
}

// A pair of characters as number text, reduced mod 8 with the sign of the number.
int pairMod8(const QString &S) { return ProgNumText(TProgValue::FromText(S)) % 8; }

// 取卦自訂: the first three pairs of characters and the last pair.
void userTrigrams(TCustomMyDivin &R, const QString &S)
{
    // With 12070315 the pairs 12, 07, 03 and 15 give 4, 7, 3 and 7. The last pair is taken from
    // the right end, so in a longer text the characters in between are ignored, and in one of six
    // characters the third pair serves twice.
    R.GetSrcUp = pairMod8(S.mid(0, 2));
    R.GetSrcDown = pairMod8(S.mid(2, 2));
    R.GetChgUp = pairMod8(S.mid(4, 2));
    R.GetChgDown = pairMod8(S.right(2));
}

// 取卦三數: hundreds, tens and units of the number.
void threeNumbers(TCustomMyDivin &R, int n)
{
    // 1234 gives 2, 3 and 4, the thousands being dropped; 7 gives 0, 0 and 7.
    R.GetDivin3 = {(n % 1000) / 100, (n % 100) / 10, n % 10};
}

constexpr TTextProps kDivinTexts{6, 14, 15, 16};

// Common part of 卜卦 and 梅花; Cast casts by the number of the word.
template <typename TRec, typename TCast>
void setDivin(TRec &R, int Prop, const TProgValue &V, int NumberType, TCast Cast)
{
    // Texts do not influence the cast, so they are stored without casting again.
    if (setText(R, kDivinTexts, Prop, V))
        return;
    switch (Prop) {
    // Clamped before the narrowing, since -1 would otherwise become 255 as a quint8.
    case 17: R.UseGod = quint8(std::clamp(V.toInt32(), 0, 6)); break;
    case 19:
        // The numbers and GetType are both in place before Cast runs. NumberType differs because
        // the two records number their casting methods differently: 1 for TMyDivin, 0 for TMyPlum.
        threeNumbers(R, ProgNumText(V));
        R.GetType = quint8(NumberType);
        Cast();
        break;
    case 20:
        userTrigrams(R, V.toText());
        R.GetType = 3;
        Cast();
        break;
    default: break;
    }
}

// 金口 and 六壬 share the hand-set pillars; First is the number of 自訂.
template <typename TRec>
bool setUserChart(TRec &R, bool &User, int Prop, int First, const TProgValue &V)
{
    // Counting from First lets one switch serve both lists: property 22 with First 19 and property
    // 20 with First 17 both mean case 3, the month branch.
    switch (Prop - First) {
    case 0: User = V.toFloat() != 0; return true;
    case 1: R.UserMonthGen = V.toInt32(); return true;
    case 2: R.UserYearFG = V.toInt32(); return true;
    // Remainder by 12 folds larger numbers back into the branches, 14 becoming 2; a negative
    // number keeps its sign.
    case 3: R.UserMonthDG = V.toInt32() % 12; return true;
    case 4: R.UserDayFG = V.toInt32(); return true;
    case 5: R.UserHourDG = V.toInt32() % 12; return true;
    case 6: R.UserFlowYearDG = V.toInt32(); return true;
    default: return false;
    }
}

} // namespace

int ProgNumText(const TProgValue &Value)
{
    bool ok = false;
    // The entire text has to be a decimal integer: 12 is accepted, while 12.5, a word or a number
    // too large for int gives 0.
    const int n = Value.toText().toInt(&ok, 10);
    return ok ? n : 0;
}

QStringList ProgTextLines(const QString &Text)
{
    // Splitting an empty string would give a list with one empty line, not an empty list.
    if (Text.isEmpty())
        return {};
    QString t = Text;
    // The pair must be replaced before the single carriage return, or each Windows line end would
    // count as two breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    // A line break at the very end closes the last line and opens none.
    if (t.endsWith(u'\n'))
        t.chop(1);
    return t.split(u'\n');
}

bool ProgSetDivin(TVadProg &P, const QString &AccStr, const TProgValue &Value)
{
    const int prop = matchProp(AccStr, objDivin, DivinPropStr);
    if (prop < 0)
        return false;
    TVadDivin *e = ProgObjectHost(P).VadDivin();
    if (!e)
        return true;
    TMyDivin &r = *e->MyDivin;
    // Handled apart from setDivin because word 18 means different things in the two records: here
    // a number whose digits are lines, in ProgSetPlum a text.
    if (prop == 18) {
        // The digits of the number are the lines, the units digit the bottom one.
        r.IntToGetDivin6(ProgNumText(Value));
        r.GetType = 0;
        e->AccDivin();
        return true;
    }
    setDivin(r, prop, Value, 1, [e] { e->AccDivin(); });
    return true;
}

bool ProgSetPlum(TVadProg &P, const QString &AccStr, const TProgValue &Value)
{
    const int prop = matchProp(AccStr, objPlum, PlumPropStr);
    if (prop < 0)
        return false;
    TVadPlum *e = ProgObjectHost(P).VadPlum();
    if (!e)
        return true;
    TMyPlum &r = *e->MyPlum;
    // The text is kept as it is and GetType 2 tells the engine to cast from it.
    if (prop == 18) {
        r.GetText = Value.toText();
        r.GetType = 2;
        e->AccPlum();
        return true;
    }
    setDivin(r, prop, Value, 0, [e] { e->AccPlum(); });
    return true;
}

bool ProgSetBgDivin(TVadProg &P, const QString &AccStr, const TProgValue &Value)
{
    const int prop = matchProp(AccStr, objBgDivin, BgDivinPropStr);
    if (prop < 0)
        return false;
    if (TVadBgDivin *e = ProgObjectHost(P).VadBgDivin())
        setText(*e->MyBgDivin, {5, 13, 14, 15}, prop, Value);
    return true;
}

bool ProgSetGvDivin(TVadProg &P, const QString &AccStr, const TProgValue &Value)
{
    const int prop = matchProp(AccStr, objGvDivin, GvDivinPropStr);
    if (prop < 0)
        return false;
    if (TVadGvDivin *e = ProgObjectHost(P).VadGvDivin())
        setText(*e->MyGvDivin, {7, 15, 16, 17}, prop, Value);
    return true;
}

bool ProgSetMyHouse(TVadProg &P, const QString &AccStr, const TProgValue &Value)
{
    const int prop = matchProp(AccStr, objHouse, HouseDataPropStr);
    if (prop < 0)
        return false;
    TVadHouse *e = ProgObjectHost(P).VadHouse();
    if (!e)
        return true;
    TMyHouse &r = *e->MyHouse;
    switch (prop) {
    case 5: r.ItemText = Value.toText(); break;
    case 6: r.Address = Value.toText(); break;
    case 7: r.Tel = Value.toText(); break;
    case 8:
        // The angle goes through the engine and not straight into the record, and is the one
        // property here followed by a recalculation.
        e->SetAngle(Value.toFloat());
        e->AccHouse();
        break;
    case 9: r.Longitude = Value.toFloat(); break;
    case 10: r.Latitude = Value.toFloat(); break;
    case 11: r.Toponym = Value.toText(); break;
    case 15: r.Undergo = ProgTextLines(Value.toText()); break;
    case 16: r.Memo = ProgTextLines(Value.toText()); break;
    // The house record has notes like every other record.
    case 17: r.Note = ProgTextLines(Value.toText()); break;
    case 18: r.VarList = ProgTextLines(Value.toText()); break;
    default: break;
    }
    return true;
}

namespace {

// 風水.八宅.word or 風水.玄空.word: the number of word in Props, -1 when not one.
int matchHouseSchool(const QString &AccStr, int School, const TVadConstArray &Props)
{
    // matchProp splits at the first dot and would take 八宅.word as a single word, so the two-level
    // form needs its own prefix.
    const QString prefix = ProgObjectStr[objHouse] + u'.' + HousePropStr[School] + u'.';
    const qsizetype at = AccStr.indexOf(prefix);
    if (ProgObjectStr[objHouse].isEmpty() || at < 0)
        return -1;
    return int(Props.indexOf(AccStr.mid(at + prefix.size())));
}

} // namespace

bool ProgSetHouseBJ(TVadProg &P, const QString &AccStr, const TProgValue &Value)
{
    const int prop = matchHouseSchool(AccStr, houseBJ, HouseBJPropStr);
    if (prop < 0)
        return false;
    TVadHouse *e = ProgObjectHost(P).VadHouse();
    // Word 0 is the writable one; the rest are claimed and ignored. Just the part of the chart for
    // this school is calculated again.
    if (e && prop == 0) {
        e->UserBJ = Value.toInt32();
        e->AccBJ();
    }
    return true;
}

bool ProgSetHouseSK(TVadProg &P, const QString &AccStr, const TProgValue &Value)
{
    const int prop = matchHouseSchool(AccStr, houseSK, HouseSKPropStr);
    if (prop < 0)
        return false;
    TVadHouse *e = ProgObjectHost(P).VadHouse();
    // Same pattern as ProgSetHouseBJ, with the value and calculation of the other school.
    if (e && prop == 0) {
        e->UserSK = Value.toInt32();
        e->AccSK();
    }
    return true;
}

bool ProgSetCMDJ(TVadProg &P, const QString &AccStr, const TProgValue &Value)
{
    const int prop = matchProp(AccStr, objCMDJ, CMDJPropStr);
    if (prop < 0)
        return false;
    TVadCMDJ *e = P.Host().VadCMDJ();
    if (!e)
        return true;
    if (prop == 15) {
        e->MyCMDJ->VarList = ProgTextLines(Value.toText());
    } else if (prop == 16) {
        const int type = Value.toInt32();
        // Only the four charts exist: another number would index past them.
        if (type >= 0 && type <= 3)
            e->VadMpCMDJType = TVadMpCMDJType(type);
        else
            P.AddProgWarning(QString());
    }
    // Runs for any word of the list, including one that changed nothing and a rejected chart type,
    // which leaves the previous type in force.
    e->AccCMDJ();
    return true;
}

bool ProgSetGold(TVadProg &P, const QString &AccStr, const TProgValue &Value)
{
    const int prop = matchProp(AccStr, objGold, GoldPropStr);
    if (prop < 0)
        return false;
    TVadGold *e = ProgObjectHost(P).VadGold();
    if (!e)
        return true;
    TMyGold &r = *e->MyGold;
    // Words 14 and 15 are taken here; 19 to 25 are the hand-set pillars, and setUserChart ignores
    // the others.
    if (prop == 14)
        r.VarList = ProgTextLines(Value.toText());
    else if (prop == 15)
        r.HourType = Value.toInt32();
    else
        setUserChart(r, r.UserGold, prop, 19, Value);
    e->AccGold();
    return true;
}

bool ProgSetSixz(TVadProg &P, const QString &AccStr, const TProgValue &Value)
{
    const int prop = matchProp(AccStr, objSixz, SixzPropStr);
    if (prop < 0)
        return false;
    TVadSixz *e = ProgObjectHost(P).VadSixz();
    if (!e)
        return true;
    TMySixz &r = *e->MySixz;
    if (prop == 14) {
        r.VarList = ProgTextLines(Value.toText());
    } else if (prop == 15) {
        r.HourType = Value.toInt32();
    } else if (prop == 24) {
        // The two ways of choosing a plate exclude each other: setting one puts -1 in the other,
        // so the later assignment decides.
        r.UserTGGod = Value.toInt32();
        r.UserLayoutNum = -1;
    } else if (prop == 25) {
        // Plates are counted from 1 in scripts and from 0 in the record.
        const int n = Value.toInt32();
        r.UserTGGod = -1;
        // Script plate 1 is stored as 0. A script value of 0 becomes -1, which leaves both choices
        // unset.
        r.UserLayoutNum = n - 1;
    } else {
        // Hand-set pillars start at 17 in this list, so 17 to 23 are covered and do not collide
        // with 24 and 25 above.
        setUserChart(r, r.UserSixz, prop, 17, Value);
    }
    e->AccSixz();
    return true;
}

void ProgSetLinks(TProgChain &C)
{
    // As with the readers, key and writer must be paired by hand, because all writers have the
    // same signature.
    C.SetWriter(wlSetDivin, ProgSetDivin);
    C.SetWriter(wlSetPlum, ProgSetPlum);
    C.SetWriter(wlSetMyHouse, ProgSetMyHouse);
    C.SetWriter(wlSetHouseBJ, ProgSetHouseBJ);
    C.SetWriter(wlSetHouseSK, ProgSetHouseSK);
    C.SetWriter(wlSetCMDJ, ProgSetCMDJ);
    C.SetWriter(wlSetGold, ProgSetGold);
    C.SetWriter(wlSetSixz, ProgSetSixz);
    C.SetWriter(wlSetBgDivin, ProgSetBgDivin);
    C.SetWriter(wlSetGvDivin, ProgSetGvDivin);
}
