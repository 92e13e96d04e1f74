// 風水: the current house record and the house engine's charts in four
// schools, by chart word or by palace (a direction or a drawn cell).
#include "engines/FateBase.h"
#include "rules/FateConsts.h"
#include "engines/house/FateHouse.h"
#include "foundation/Consts.h"
#include "script/objects/ProgObject.h"
#include "script/objects/ProgObjectHost.h"
#include "script/runner/Prog.h"

namespace {

// Positions of the house words handed to ProgReadRecHeader. The words that hsRecord's own switch
// reads (6, 7, 8, 15, 19 and 20) are left out, so a position belongs in one place or the other.
constexpr TProgRecMap HouseHeader = {0, 1, 2, 5, 9, 10, 11, 12, 13, 14, 16, 17, 18};
enum : int { hpAddress = 6, hpTel = 7, hpAngle = 8, hpUndergo = 15, hpSeat = 19, hpToward = 20 };
// Schools by their position in HouseProp.
enum : int { hsBJ, hsSK, hsCK, hsGB };
// ProgMisc 的 and MpBgMisc 宮.
enum : int { hsOfWord = 4, hsGonWord = 30 };
constexpr int hsCentre = 8; // 中 in Seat8

// Text table of each word of a flying-star palace; null for none. The mountain
// and facing stars are star numbers 1..9 and read as the star's name.
const TVadConstArray *const HouseSKGonText[31] = {
    nullptr, &FiveStr,
    &GBStr, &FiveStr, &Star9LoHiStr, &GBStr, &FiveStr, &Star9LoHiStr, &Divin64Str, &GuanShaStr,
    &GBStr, &FiveStr, &Star9LoHiStr, &GBStr, &FiveStr, &Star9LoHiStr, &Divin64Str, &GuanShaStr,
    &GBStr, &FiveStr, &Star9LoHiStr, &GBStr, &FiveStr, &Star9LoHiStr, &Divin64Str, &GuanShaStr,
    &Pos8Str, nullptr, nullptr, nullptr, nullptr,
};
// Indexed by the position of the word in HouseGBGonPropStr. A null entry makes hsText give the
// plain number, even for a word with "$".
const TVadConstArray *const HouseGBGonText[8] = {
    nullptr, &FiveStr, &Pos8Str, &GuanShaStr, nullptr, nullptr, nullptr, nullptr,
};

TProgValue hsNum(qint64 v) { return TProgValue::FromInt(v); }

TProgValue hsText(int v, bool S, const TVadConstArray *List)
{
    return List ? ProgObjText(v, S, *List) : hsNum(v);
}

// A palace word: a cell of the compass grid (direction) or of the square as
// drawn turned with the seat (two digits and 宮, column then row).
struct THsPalace {
    int X = 1, Y = 1;
    int Dir = -1; // Seat8 position of a direction, -1 for a drawn cell
};

// Tries the drawn-cell form first and then the direction names. Palace is meaningful only when the
// result is true, since a refused cell has already overwritten X and Y.
bool hsPalace(const QString &W, THsPalace &Palace)
{
    const QString &gon = MpBgMiscStr[hsGonWord];
    // Finding 宮 at index 2 proves that two characters stand before it, so W[0] and W[1] exist.
    if (!gon.isEmpty() && W.indexOf(gon) == 2) {
        // A character that is no digit counts as 0; a digit beyond the square names no cell.
        const auto digit = [](QChar c) { return c.isDigit() ? c.digitValue() : 0; };
        // "21宮" gives X = 2 and Y = 1; "31宮" is refused below because 3 lies outside the 3 by 3
        // square.
        Palace.X = digit(W[0]);
        Palace.Y = digit(W[1]);
        Palace.Dir = -1;
        return Palace.X <= 2 && Palace.Y <= 2;
    }
    // Entries of Seat8 after the centre (8) are no palaces and are refused, which also keeps d
    // within 0..8 for PosX and PosY.
    const int d = int(Seat8Str.indexOf(W));
    if (d < 0 || d > hsCentre)
        return false;
    // A direction fills in its grid cell as well: the flying-star schools index by X and Y, while
    // the Eight Mansions index by Dir.
    Palace.Dir = d;
    Palace.X = PosX[size_t(d)];
    Palace.Y = PosY[size_t(d)];
    return true;
}

TProgValue hsRecord(TVadProg &P, const TVadHouse *E, int Prop, bool S)
{
    TProgValue v;
    const TMyData *m = ProgObjPerson(P);
    const TMyHouse *r = E ? E->MyHouse.get() : nullptr;
    // Runs before the test for a missing record, so header words are answered from an empty header
    // and the person's house count even when no house is loaded.
    if (ProgReadRecHeader(P, HouseHeader, Prop, S, 8, r ? ProgRecHeader(*r) : TProgRecHeader(),
                          m ? m->HouseCount : 0, v))
        return v;
    if (!r)
        return hsNum(0);
    switch (Prop) {
    case hpAddress: return TProgValue::FromText(r->Address);
    case hpTel: return TProgValue::FromText(r->Tel);
    case hpAngle: return TProgValue::FromFloat(r->Angle);
    case hpUndergo: return TProgValue::FromText(r->Undergo.join(QStringLiteral("\r\n")));
    // Seat and facing come from the engine, not from the stored record. E can't be null here,
    // because r is taken from it.
    case hpSeat: return hsNum(E->Seat);
    case hpToward: return hsNum(E->Toward);
    default: return hsNum(0); // 自訂坐度 and the reserved words
    }
}

// School word + "." + chart word.
bool hsChart(const TVadHouse *E, int School, const QString &W, bool S, TProgValue &Value)
{
    // hsGB has no chart words: its null list leaves k at -1 and the word is refused.
    const TVadConstArray *list = School == hsBJ ? &HouseBJPropStr
                                 : School == hsSK ? &HouseSKPropStr
                                 : School == hsCK ? &HouseCKPropStr
                                                  : nullptr;
    const int k = list ? int(list->indexOf(W)) : -1;
    if (k < 0)
        return false;
    // Tested after the word lookup, so a known word without a house reads 0 while an unknown one
    // is still reported as no match.
    if (!E) {
        Value = hsNum(0);
        return true;
    }
    const auto flag = [](bool b) { return TProgValue::FromBool(b); };
    if (School == hsBJ) {
        // The double modulo brings any value into 0..8 before it indexes DivinTo8: -1 becomes 8
        // and 10 becomes 1.
        Value = ProgObjText(DivinTo8[size_t(((E->BJDivin % 9) + 9) % 9)], S, Divin8Str);
    } else if (School == hsCK) {
        Value = ProgObjText(k == 0 ? E->CKLayout : E->CKChange, S, Seat8Str);
    } else {
        // Only hsSK gets this far, and the cases are positions in HouseSKPropStr. Reordering that
        // list means renumbering them.
        switch (k) {
        case 0: Value = hsNum(E->SKYun); break;
        case 1: Value = hsNum(E->SKDUYear); break;
        case 2: Value = flag(E->StartStar); break;
        case 3: Value = ProgObjText(E->CityGateMas, S, Seat24Str); break;
        case 4: Value = ProgObjText(E->CityGateSub, S, Seat24Str); break;
        case 5: Value = ProgObjText(E->NightYear, S, Divin8Str); break;
        case 6: Value = ProgObjText(E->FlyTS, S, Divin8Str); break;
        case 7: Value = ProgObjText(E->SKLayout, S, SKLayoutStr); break;
        case 8: Value = flag(E->f1); break;
        case 9: Value = flag(E->f2); break;
        case 10: Value = flag(E->f3); break;
        case 11: Value = flag(E->f4); break;
        default: Value = hsNum(0); break;
        }
    }
    return true;
}

// School word + "." + palace + 的 + palace word.
bool hsPalaceWord(const TVadHouse *E, int School, const QString &W1, const QString &W2, bool S,
                  TProgValue &Value)
{
    THsPalace c;
    if (!hsPalace(W1, c))
        return false;
    // The last branch stands for hsGB alone, since ProgHouseObject sends hsCK to hsCKPosition.
    const TVadConstArray &list = School == hsBJ ? HouseBJDivinPropStr
                                 : School == hsSK ? HouseSKGonPropStr
                                                  : HouseGBGonPropStr;
    const int k = int(list.indexOf(W2));
    if (k < 0)
        return false;
    if (!E) {
        Value = hsNum(0);
        return true;
    }
    const size_t x = size_t(c.X), y = size_t(c.Y);
    // Selects between two layouts of the same data: the FollowSeat squares for a drawn cell, the
    // compass-ordered ones for a direction.
    const bool drawn = c.Dir < 0;
    if (School == hsBJ) {
        // The Eight Mansions have no record for the centre.
        if (drawn ? (x == 1 && y == 1) : c.Dir == hsCentre) {
            // Returns before k is looked at, so each known word gives the same answer for the
            // centre, whether named 中 or "11宮". It also keeps index 8 away from BJData.
            Value = ProgObjText(-1, S, FiveStr);
            return true;
        }
        const TBJItem &b = drawn ? E->BJFollowSeat[x][y] : E->BJData[size_t(c.Dir)];
        switch (k) {
        case 0: Value = ProgObjText(b.Star, S, BJBigStr); break;
        case 1: Value = ProgObjText(b.Five, S, FiveStr); break;
        case 2: Value = ProgObjText(b.Pos, S, Pos8Str); break;
        default: Value = hsNum(0); break;
        }
    } else if (School == hsSK) {
        const TSKCell &cell = drawn ? E->SKFollowSeat[x][y] : E->SKGon[x][y];
        // The bound is the size of HouseSKGonText; list words past it read 0. For example, k = 8
        // is shown through Divin64Str and k = 27 as a bare number.
        Value = k < 31 ? hsText(cell[size_t(k)], S, HouseSKGonText[k]) : hsNum(0);
    } else {
        const TGBCell &cell = drawn ? E->GBFollowSeat[x][y] : E->GBGon[x][y];
        Value = k < 8 ? hsText(cell[size_t(k)], S, HouseGBGonText[k]) : hsNum(0);
    }
    return true;
}

// 乾坤 + "." + 原局 or 變局 + 的 + position word.
bool hsCKPosition(const TVadHouse *E, const QString &W1, const QString &W2, bool S, TProgValue &Value)
{
    const int layout = int(HouseCKPropStr.indexOf(W1));
    if (layout < 0)
        return false;
    int k = int(HouseCKSeat8PropStr.indexOf(W2));
    // A word not found among the first eight entries goes on to the Seat24 list below, which has
    // nine usable positions instead of eight.
    if (k >= 0 && k < 8) {
        Value = E ? ProgObjText((layout == 0 ? E->CK8 : E->CK8c)[size_t(k)], S, Seat8Str) : hsNum(0);
        return true;
    }
    k = int(HouseCKSeat24PropStr.indexOf(W2));
    if (k >= 0 && k < 9) {
        Value = E ? ProgObjText((layout == 0 ? E->CK24 : E->CK24c)[size_t(k)], S, Seat24Str) : hsNum(0);
        return true;
    }
    return false;
}

} // namespace

// Tries the house record words first, then splits the rest as school, dot, word. A word with 的
// goes to the palace or position readers and one without it to hsChart. False means the text is no
// house word and Value is untouched.
bool ProgHouseObject(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    const TVadHouse *e = ProgObjectHost(P).VadHouse();
    TProgObjectName n;
    if (ProgMatchObject(P, AccStr, owHouse, HouseDataPropStr, 0, n)) {
        Value = hsRecord(P, e, n.Prop, n.IsString);
        return true;
    }
    QString part;
    if (!ProgObjectPart(AccStr, owHouse, part))
        return false;
    const qsizetype dot = part.indexOf(u'.');
    if (dot < 0)
        return false;
    // The position in HousePropStr is the school number, so the order of that list must match the
    // hs constants.
    const int school = int(HousePropStr.indexOf(part.left(dot)));
    if (school < hsBJ || school > hsGB)
        return false;
    QString rest = part.mid(dot + 1);
    // The "$" comes off before the lookups, because they compare whole words with the lists.
    const bool s = rest.endsWith(u'$');
    if (s)
        rest.chop(1);
    const QString &of = ProgMiscStr[hsOfWord];
    // An empty 的 would be found at index 0 and split each word there, hence the explicit -1.
    const qsizetype at = of.isEmpty() ? -1 : rest.indexOf(of);
    if (at < 0)
        return hsChart(e, school, rest, s, Value);
    // The split is at the first 的, so w1 can't contain it, while w2 keeps any later one.
    const QString w1 = rest.left(at);
    const QString w2 = rest.mid(at + of.size());
    if (school == hsCK)
        return hsCKPosition(e, w1, w2, s, Value);
    return hsPalaceWord(e, school, w1, w2, s, Value);
}
