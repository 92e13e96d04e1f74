// 生日: the person record the natal engine computes from. Reads return
// numbers, texts and flags as 0 or 1; several words take assignments, and
// names, age and house system recompute what depends on them at once.
#include "calendar/Date.h"
#include "calendar/Location.h"
#include "engines/FateBase.h"
#include "engines/FateOp.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "script/objects/ProgObject.h"
#include "script/objects/ProgObjectHost.h"
#include "script/resolvers/ProgPillar.h"
#include "script/runner/Prog.h"
#include <QtCore/QRegularExpression>

namespace {

// The oldest age a script may set.
constexpr int MaxScriptAge = 200;

// Positions in MyDataPropStr. The "+ 9" and "+ 4" entries reserve runs of ten ages and five MySUS
// words, which are read by their offset from the first.
enum : int {
    mpKey = 0, mpGroup, mpNo, mpNameSrc, mpNameShow, mpEName, mpAlias, mpSpouse, mpSurName, mpSex, mpBlood,
    mpCreateDate, mpBirthday, mpYearDays, mpAge, mpAges0, mpAges9 = mpAges0 + 9, mpAgesDup0, mpAgesDup1,
    mpMonthGv, mpDayGv, mpUseFG, mpHourGood, mpNoBir, mpLongitude, mpLatitude, mpToponym, mpTimeZone,
    mpUseTimeZone, mpHouseSys, mpThermometer, mpHumidity, mpID, mpWork, mpTitle, mpMarriage, mpChild,
    mpIntroducer, mpHomeAddress, mpHomeZip, mpHomeTel, mpHomeFax, mpTelAct, mpCompanySrc, mpCompanySubSrc,
    mpCompanyShow, mpCompanySubShow, mpCompanyAddress, mpCompanyZip, mpCompanyTel, mpCompanyFax, mpEMail,
    mpWWW, mpUndergo, mpMemo, mpNote, mpVarList, mpSenior, mpAidName, mpAidCompany, mpAidAlias, mpCount,
    mpCount1, mpMulti, mpMultiIndex, mpTagCount, mpMySUS0, mpMySUS4 = mpMySUS0 + 4, mpMyDU, mpMyGvMain,
    mpMyGvBody, mpMyGvMainStar, mpMyGonAll, mpBirthParity,
};
// Catches a constant added or dropped above, which would shift the later ones onto the wrong
// words. It can't see a change in the text list itself.
static_assert(mpBirthParity == 84);

// The counterpart of mdTextLines: lines leave joined by CR LF and come back split, so a script can
// read a list field, edit it and assign it.
QString mdLinesText(const QStringList &L) { return L.join(QStringLiteral("\r\n")); }

QStringList mdTextLines(const QString &S)
{
    // Splitting an empty text would give one empty line; assigning "" has to clear the list
    // instead.
    if (S.isEmpty())
        return {};
    // CR LF stands first in the pattern so that it counts as one break: "a\r\nb" gives two lines,
    // not three with an empty one between.
    static const QRegularExpression Breaks(QStringLiteral("\r\n|\r|\n"));
    return S.split(Breaks);
}

// The text field of Prop, or null when Prop is no plain text field.
QString *mdTextField(TMyData &M, int Prop)
{
    // Used for reading only. A field added here can be read at once, but stays closed to
    // assignment until writeMyData gets a case for it.
    switch (Prop) {
    case mpNo: return &M.No;
    case mpEName: return &M.EName;
    case mpAlias: return &M.AliasName;
    case mpSpouse: return &M.SpouseName;
    case mpToponym: return &M.Toponym;
    case mpTimeZone: return &M.TimeZone;
    case mpID: return &M.ID;
    case mpWork: return &M.Work;
    case mpTitle: return &M.Title;
    case mpMarriage: return &M.Marriage;
    case mpChild: return &M.Child;
    case mpIntroducer: return &M.Introducer;
    case mpHomeAddress: return &M.HomeAddress;
    case mpHomeZip: return &M.HomeZipCode;
    case mpHomeTel: return &M.HomeTel;
    case mpHomeFax: return &M.HomeFax;
    case mpTelAct: return &M.TelAct;
    case mpCompanySrc: return &M.CompanySrc;
    case mpCompanySubSrc: return &M.CompanySubSrc;
    case mpCompanyShow: return &M.CompanyShow;
    case mpCompanySubShow: return &M.CompanySubShow;
    case mpCompanyAddress: return &M.CompanyAddress;
    case mpCompanyZip: return &M.CompanyZipCode;
    case mpCompanyTel: return &M.CompanyTel;
    case mpCompanyFax: return &M.CompanyFax;
    case mpEMail: return &M.EMail;
    case mpWWW: return &M.WWW;
    default: return nullptr;
    }
}

// Serves reads and writes alike, so a field added here becomes assignable as well. The pointer
// goes into M and is good only as long as M is.
QStringList *mdListField(TMyData &M, int Prop)
{
    switch (Prop) {
    case mpUndergo: return &M.Undergo;
    case mpMemo: return &M.Memo;
    case mpNote: return &M.Note;
    case mpVarList: return &M.VarList;
    case mpSenior: return &M.Senior;
    case mpAidName: return &M.AidName;
    case mpAidCompany: return &M.AidCompany;
    case mpAidAlias: return &M.AidAlias;
    default: return nullptr;
    }
}

// Plain texts, list fields and the two numbered runs are answered first, and the switch takes what
// is left. S matters only for sex, longitude and latitude; other words ignore "$".
TProgValue readMyData(TVadProg &P, TVadFate &F, const QString &AccStr, int Prop, bool S)
{
    TMyData &M = *F.MyData;
    const auto num = [](qint64 v) { return TProgValue::FromInt(v); };
    const auto flag = [](bool b) { return TProgValue::FromInt(b ? 1 : 0); };
    if (QString *t = mdTextField(M, Prop))
        return TProgValue::FromText(*t);
    if (QStringList *l = mdListField(M, Prop))
        return TProgValue::FromText(mdLinesText(*l));
    // The offset from the first word is the index: mpAges0 + 3 reads Ages[3]. The ages belong to
    // the chart F, not to the person record.
    if (Prop >= mpAges0 && Prop <= mpAges9)
        return num(F.Ages[size_t(Prop - mpAges0)]);
    if (Prop >= mpMySUS0 && Prop <= mpMySUS4)
        return num(M.MyBgSUS[size_t(Prop - mpMySUS0)]);
    TProgObjectHost &h = ProgObjectHost(P);
    switch (Prop) {
    case mpKey: return num(M.Key);
    case mpGroup: return num(M.Group);
    case mpNameSrc: return TProgValue::FromText(M.NameSrc);
    case mpNameShow: return TProgValue::FromText(M.NameShow);
    case mpSurName: return num(M.SurName);
    case mpSex: return ProgObjText(M.Sex, S, SexStr);
    case mpBlood: return num(M.Blood);
    case mpCreateDate: return TProgValue::FromFloat(M.CreateDate);
    case mpBirthday: return TProgValue::FromFloat(M.FateDate->DateTime());
    case mpYearDays: return num(M.YearDays);
    // Taken from the chart, where an assignment puts it through SetAge; the person record M is not
    // asked.
    case mpAge: return num(F.Age);
    case mpMonthGv: return num(M.MonthGv);
    case mpDayGv: return num(M.DayGv);
    case mpUseFG: return flag(M.UseFG);
    case mpHourGood: return flag(M.HourGood);
    case mpNoBir: return flag(M.NoBir);
    case mpLongitude:
        // With "$" the angle is formatted as text; without it the script gets the raw number to
        // calculate with.
        return S ? TProgValue::FromText(TLongitude::DisplaySeatAngle(M.Longitude)) : TProgValue::FromFloat(M.Longitude);
    case mpLatitude:
        return S ? TProgValue::FromText(TLatitude::DisplaySeatAngle(M.Latitude)) : TProgValue::FromFloat(M.Latitude);
    case mpUseTimeZone: return flag(M.UseTimeZone);
    case mpHouseSys: return num(M.HouseSys);
    case mpThermometer: return TProgValue::FromFloat(M.Thermometer);
    case mpHumidity: return TProgValue::FromFloat(M.Humidity);
    // Both words give the same count. A command handler, when one is set, answers in place of the
    // host, as it does for mpMultiIndex.
    case mpCount: case mpCount1:
        return num(P.CommandHandler ? P.CommandHandler->BirRecordCount() : h.BirRecordCount());
    case mpMulti: return num(h.MyDataListCount());
    case mpMultiIndex: return num(P.CommandHandler ? P.CommandHandler->MyDataItemIndex() : h.MyDataItemIndex());
    // Has no value to give: the script gets 0 together with a warning that names the word.
    case mpTagCount:
        P.AddProgWarning(AccStr);
        return num(0);
    case mpMyDU: return num(M.MyBgDU);
    case mpMyGvMain: return num(M.MyGvMain);
    case mpMyGvBody: return num(M.MyGvBody);
    case mpMyGvMainStar: return flag(M.MyGvMainStar);
    case mpBirthParity: return num(M.BirthParity);
    default: return num(0); // 自訂宮座齊 and the second 節氣 age words
    }
}

// Stores V in the field of Prop and then runs the recalculation that depends on it. Needs a chart
// whose MyData is set. The list fields and the MySUS run are dealt with before the switch.
void writeMyData(TVadProg &P, TVadFate &F, int Prop, const TProgValue &V)
{
    TMyData &M = *F.MyData;
    TProgObjectHost &h = ProgObjectHost(P);
    // The assignment replaces the whole list; nothing is appended.
    if (QStringList *l = mdListField(M, Prop)) {
        *l = mdTextLines(V.toText());
        return;
    }
    if (Prop >= mpMySUS0 && Prop <= mpMySUS4) {
        // The raw number goes in first and FixRange then works on the record, so the two lines
        // can't be swapped. The same holds for mpMyDU, mpMyGvMain and mpMyGvBody below.
        M.MyBgSUS[size_t(Prop - mpMySUS0)] = V.toInt32();
        M.FixRange();
        return;
    }
    switch (Prop) {
    case mpNameSrc:
    case mpNameShow:
        // Assigning the shown name also lands in NameSrc. AccName is given no name, so it has to
        // run after the store to see the new one.
        M.NameSrc = V.toText();
        h.AccName(P);
        break;
    case mpCompanySrc:
    case mpCompanyShow:
        // As with the person's name, either company word writes the source text, and AccComp
        // follows the store.
        M.CompanySrc = V.toText();
        h.AccComp(P);
        break;
    case mpCompanySubSrc:
    case mpCompanySubShow:
        M.CompanySubSrc = V.toText();
        h.AccComp(P);
        break;
    // Kept in their ranges, as the options are: 1 male, 0 female; no negative
    // blood group; an age the flow year can take.
    case mpSex: M.Sex = qBound(0, V.toInt32(), 1); break;
    case mpBlood: M.Blood = qMax(0, V.toInt32()); break;
    case mpAge: {
        // Clamped to 0..200: 250 is taken as 200 and -5 as 0.
        const int age = qBound(0, V.toInt32(), MaxScriptAge);
        // The age goes in through SetAge, under the age mode of the chart's options, instead of by
        // writing F.Age. AccFate comes second so that it calculates with the new age.
        F.SetAge(age, true, F.VadFateOp->AgeMode);
        P.Host().AccFate();
        break;
    }
    case mpHouseSys:
        // Stored before AccFate, which takes no argument and can only find the new system in the
        // record.
        M.HouseSys = V.toInt32();
        P.Host().AccFate();
        break;
    case mpID: M.ID = V.toText(); break;
    case mpWork: M.Work = V.toText(); break;
    case mpTitle: M.Title = V.toText(); break;
    case mpMarriage: M.Marriage = V.toText(); break;
    case mpChild: M.Child = V.toText(); break;
    case mpIntroducer: M.Introducer = V.toText(); break;
    case mpMyDU: M.MyBgDU = V.toInt32(); M.FixRange(); break;
    case mpMyGvMain: M.MyGvMain = V.toInt32(); M.FixRange(); break;
    case mpMyGvBody: M.MyGvBody = V.toInt32(); M.FixRange(); break;
    // Compared as a float so that a fraction such as 0.5 also switches the flag on.
    case mpMyGvMainStar: M.MyGvMainStar = V.toFloat() != 0; break;
    case mpBirthParity: M.BirthParity = V.toInt32(); break;
    default: break; // read-only: the assignment is consumed
    }
}

} // namespace

// Value is the input of an assignment and the output of a read. False means the text is no word of
// this object, in which case Value is left alone.
bool ProgMyDataObject(TVadProg &P, const QString &AccStr, TProgValue &Value, bool IsSet)
{
    TProgObjectName n;
    if (!ProgMatchObject(P, AccStr, owMyData, MyDataPropStr, 0, n))
        return false;
    TVadFate *f = P.Host().VadFate();
    if (IsSet) {
        // Without a chart there is no record to write to: the assignment is dropped without a
        // warning but still counts as handled.
        if (f)
            writeMyData(P, *f, n.Prop, Value);
        return true;
    }
    // With no chart, text words too read as the number 0, not as an empty text.
    Value = f ? readMyData(P, *f, AccStr, n.Prop, n.IsString) : TProgValue::FromInt(0);
    return true;
}
