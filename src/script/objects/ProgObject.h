#pragma once
// The script objects: dotted names such as 八字.用神, 生日.中文姓名 or
// 系統.暫存 read from the root object's engines and records. This unit holds
// the matching every object shares and registers the objects' links.
#include "script/eval/ProgValue.h"
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>

class TCustomMyRec;
class TMyData;
class TProgChain;
class TVadConstArray;
class TVadProg;

// Object words by their position in ProgObject.
enum TProgObjectWord : int {
    owSystem = 1, owMyData = 4, owBg = 5, owGv = 6, owName = 7, owComp = 8, owAstro = 9,
    owDivin = 10, owPlum = 11, owBgDivin = 12, owGvDivin = 13, owCMDJ = 14, owGold = 15, owSixz = 16,
    owSelday = 17, owSelMisc = 18, owSelMarry = 19, owSelInter = 20, owSelMix = 21, owSelSK = 22,
    owSelDS = 23, owHouse = 25, owCompass = 26, owNetData = 27, owLZS = 28,
};

// A matched property: its number in the object's list, whether "$" asked
// for the text form and the bracketed index (-1 when absent or not a number).
struct TProgObjectName {
    int Prop = -1;
    bool IsString = false;
    int Index = -1;
};

enum TProgObjectFlag : int {
    ofIndex = 1,    // a "[...]" after the word is evaluated and ignored (八字, 紫微, 姓名)
    ofNoString = 2, // the object has no text forms: a word ending in "$" is not taken (系統)
};

// Object word Obj, ".", a word of Props: true and the property, or false
// when the name is not this object's. The bracket is evaluated only once
// the word is known, so names of other resolvers are left untouched.
bool ProgMatchObject(TVadProg &P, const QString &AccStr, int Obj, const TVadConstArray &Props, int Flags,
                     TProgObjectName &Name);

// The property part of a name (all after the first "."), when the part
// before it is the object word Obj; false otherwise.
bool ProgObjectPart(const QString &AccStr, int Obj, QString &Part);

// The header fields of a module's record, in one order for every module;
// a module's map gives each field's position in its property list.
enum TProgRecField : int { prBarCode, prCount, prClass, prItem, prLon, prLat, prToponym, prZone, prUseZone,
                           prCreate, prMemo, prNote, prVar, prFieldCount };
using TProgRecMap = std::array<int, prFieldCount>;

struct TProgRecHeader {
    QString Class, Item, Toponym, Zone;
    double Lon = 0, Lat = 0, Create = 0;
    bool UseZone = false;
    QStringList Memo, Note, Var;
};
TProgRecHeader ProgRecHeader(const TCustomMyRec &R);

// The header field at Prop, when Prop is one (Count is the person's number
// of the module's records); false for any other property.
bool ProgReadRecHeader(TVadProg &P, const TProgRecMap &Map, int Prop, bool IsString, int Module,
                       const TProgRecHeader &R, int Count, TProgValue &Value);
// The person record of the natal engine, which holds the record counts.
const TMyData *ProgObjPerson(TVadProg &P);

// Number v, or with IsString its entry in List (the full-width space
// below 0 and beyond the end).
TProgValue ProgObjText(int v, bool IsString, const TVadConstArray &List);
// Pillar v, or with IsString its stem and branch.
TProgValue ProgObjFG(int v, bool IsString);

// Readers and writers of the objects.
bool ProgSystemObject(TVadProg &P, const QString &AccStr, TProgValue &Value);
bool ProgMyDataObject(TVadProg &P, const QString &AccStr, TProgValue &Value, bool IsSet);
bool ProgBgObject(TVadProg &P, const QString &AccStr, TProgValue &Value);
bool ProgGvObject(TVadProg &P, const QString &AccStr, TProgValue &Value, bool IsSet);
bool ProgNameObject(TVadProg &P, const QString &AccStr, TProgValue &Value);
bool ProgCompObject(TVadProg &P, const QString &AccStr, TProgValue &Value);
bool ProgAstroObject(TVadProg &P, const QString &AccStr, TProgValue &Value);
bool ProgCompassObject(TVadProg &P, const QString &AccStr, TProgValue &Value);
bool ProgCMDJObject(TVadProg &P, const QString &AccStr, TProgValue &Value);
bool ProgGoldObject(TVadProg &P, const QString &AccStr, TProgValue &Value);
bool ProgSixzObject(TVadProg &P, const QString &AccStr, TProgValue &Value);
bool ProgBgDivinObject(TVadProg &P, const QString &AccStr, TProgValue &Value);
bool ProgGvDivinObject(TVadProg &P, const QString &AccStr, TProgValue &Value);
bool ProgDivinObject(TVadProg &P, const QString &AccStr, TProgValue &Value);
bool ProgPlumObject(TVadProg &P, const QString &AccStr, TProgValue &Value);
bool ProgHouseObject(TVadProg &P, const QString &AccStr, TProgValue &Value);
bool ProgSeldayObject(TVadProg &P, const QString &AccStr, TProgValue &Value);
// The six almanac variable objects (一般擇日 .. 斗首擇日, Obj owSelMisc ..
// owSelDS): 變數 reads as given and takes writes that store nothing.
bool ProgSelVarObject(TVadProg &P, int Obj, const QString &AccStr, TProgValue &Value, bool IsSet);

// 系統.版權起年: the first year of the program's notice line.
constexpr int ProgCopyrightFirstYear = 2024;

void ProgObjectLinks(TProgChain &Chain);
