/*
 * Answers reads of the net data object, written as its word, a dot and a property name.
 * ProgNetDataObject turns the name into its position in NetDataPropStr, and CountNetData maps that
 * position to a field of a TNetData, leaving the words of the two persons to a helper. The case
 * numbers in both switches must therefore follow the order of that list. Scripts read one shared,
 * default-built record.
 */
#include "script/objects/ProgNetDataObject.h"
#include "foundation/Consts.h"
#include "script/objects/ProgObject.h"

namespace prognetdata {

// Properties by their position in NetDataProp.
TProgValue text(const QString &s) { return TProgValue::FromText(s); }
TProgValue num(int v) { return TProgValue::FromInt(v); }

// i is the word within a person's block, 0 to 10, and p the person, 0 or 1. Surname, word 10, is
// the default case.
TProgValue person(const TNetData &D, int i, int p)
{
    switch (i) {
    case 0: return text(D.Name[size_t(p)]);
    case 1: return num(D.Sex[size_t(p)]);
    case 2: return num(D.BirthParity[size_t(p)]);
    case 3: return num(D.DateType[size_t(p)]);
    case 4: return num(D.Year[size_t(p)]);
    case 5: return num(D.Month[size_t(p)]);
    case 6: return num(D.Day[size_t(p)]);
    case 7: return num(D.Hour[size_t(p)]);
    case 8: return num(D.Min[size_t(p)]);
    case 9: return num(D.EM[size_t(p)]);
    default: return num(D.SurName[size_t(p)]);
    }
}

} // namespace prognetdata

TProgValue CountNetData(const TNetData &D, int i)
{
    // Two blocks of 11 words fill positions 5 to 26, so the switch below jumps from 4 to 27.
    // Position 16 gives 11 % 11 = 0 and 11 / 11 = 1, the second person's name.
    constexpr int PersonFirst = 5, PersonProps = 11;
    if (i >= PersonFirst && i < PersonFirst + 2 * PersonProps)
        return prognetdata::person(D, (i - PersonFirst) % PersonProps, (i - PersonFirst) / PersonProps);
    switch (i) {
    case 0: return prognetdata::text(D.ID);
    case 1: return prognetdata::text(D.Doc1);
    case 2: return prognetdata::text(D.Doc2);
    case 3: return prognetdata::text(D.Doc3);
    case 4: return prognetdata::num(D.ParaType);
    case 27: return prognetdata::num(D.FlowYear);
    case 28: return prognetdata::num(D.FlowMonth);
    case 29: return prognetdata::num(D.FlowDay);
    case 30: return prognetdata::num(D.FlowHour);
    case 31: return prognetdata::num(D.FlowYear1);
    case 32: return prognetdata::num(D.FlowMonth1);
    case 33: return prognetdata::num(D.FlowDay1);
    case 34: return prognetdata::num(D.FlowHour1);
    case 35: return prognetdata::text(D.Company);
    case 36: return prognetdata::text(D.CompanySub);
    case 37: return prognetdata::num(D.DivinYear);
    case 38: return prognetdata::num(D.DivinMonth);
    case 39: return prognetdata::num(D.DivinDay);
    case 40: return prognetdata::num(D.DivinHour);
    case 41: return prognetdata::num(D.DivinMin);
    case 42: return prognetdata::num(D.DivinGod);
    case 43: return prognetdata::text(D.DivinGet);
    case 44: return prognetdata::text(D.DivinItem);
    case 45: return prognetdata::text(D.Word);
    // Positions outside the list read as 0.
    default: return prognetdata::num(0);
    }
}

bool ProgNetDataObject(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    Q_UNUSED(P);
    const QString &word = ProgObjectStr[owNetData];
    const qsizetype dot = AccStr.indexOf(u'.');
    // The part before the first dot must equal the object's word. The test for an empty word keeps
    // a text that starts with a dot from matching.
    if (word.isEmpty() || dot < 0 || QStringView(AccStr).left(dot) != word)
        return false;
    // The whole rest must be a list entry; a trailing "$" is not taken off here.
    const int i = int(NetDataPropStr.indexOf(AccStr.mid(dot + 1)));
    if (i < 0)
        return false;
    // No request reaches this program: the record stays as a runner starts it.
    static const TNetData Empty;
    Value = CountNetData(Empty, i);
    return true;
}
