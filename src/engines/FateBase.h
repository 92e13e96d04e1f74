#pragma once
// The person record that every chart engine reads, the common part of the
// engines' input records, and the base of the engines: the shared record, a
// flow date moving through the person's life, and the age rules that join
// the two.
#include "calendar/DateTypes.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <memory>

class TVadDate;
class TVadTimeZone;
class TVadXMLItem;

// Date := a new date bound to a zone of its own (no ephemeris), owned by
// Zone. Declare the zone member first, so that the date goes before it.
void MakeZoneDate(std::unique_ptr<TVadTimeZone> &Zone, std::unique_ptr<TVadDate> &Date);

// The question engines' option classes save themselves as option elements
// whose first child is their date's "TVadDateOp".
// Resets the date options of Date with hour mode 1 (the late Zi hour belongs
// to the next day); nothing without a date.
void EngineOpDateInit(TVadDate *Date);
// The class element ClassName of Item after loading its date options into
// Date (recomputing it); null when Item has no such element.
TVadXMLItem *EngineOpLoadBegin(const TVadXMLItem *Item, const QString &ClassName, TVadDate *Date);
// Appends the class element with the date options of Date as its first child.
TVadXMLItem *EngineOpSaveBegin(TVadXMLItem *Item, const QString &ClassName, const TVadDate *Date);
// Removes the class element ClassName when Item has children.
void EngineOpDelete(TVadXMLItem *Item, const QString &ClassName);

// The fields that the engines' input records share: key, catalogue texts,
// place and zone, creation moment and free texts.
class TCustomMyRec {
public:
    // Key 0, texts and lists empty, no place, created at Now.
    void InitCommon(double Now);
    // Copies every field of this part.
    void AssignCommon(const TCustomMyRec &Source) { *this = Source; }

    void LoadFromVadTimeZone(const TVadTimeZone &Zone);
    void SaveToVadTimeZone(TVadTimeZone &Zone) const;

    qint64 Key = 0;
    QString ClassText;
    QString ItemText;
    double Longitude = 0;
    double Latitude = 0;
    QString Toponym;
    QString TimeZone;
    bool UseTimeZone = false;
    double CreateDate = 0;
    QStringList Memo;
    QStringList Note;
    QStringList VarList;
    QStringList TagList;
};

class TMyData {
public:
    TMyData();
    // A deep copy of MyData1 (Create, then Assign).
    explicit TMyData(const TMyData &MyData1);
    TMyData &operator=(const TMyData &) = delete;
    ~TMyData();

    void Init();
    // Only the per-person chart settings (MyBgSUS .. BirthParity).
    void InitDataXML();
    // Copies every field; owned objects are copied, never shared. The zone
    // is copied before the instant, so the copy's date is computed for it.
    void Assign(const TMyData &Source);

    void LoadFromVadTimeZone(const TVadTimeZone &VadTimeZone1);
    // The place and zone the person is charted at, into VadTimeZone1: the
    // record's own, or the default place and zone of the options
    // (GlobeVadTimeZone) when the record has none (see HasOwnPlace). The
    // record's fields are left as they are.
    void SaveToVadTimeZone(TVadTimeZone &VadTimeZone1) const;
    // False for a record that carries no place: an empty zone id and no
    // coordinates, as the editor stores a person whose place was never set.
    bool HasOwnPlace() const;

    // The per-person chart settings as the plain text of a "MySet" document.
    QString GetDataXML() const;
    // Resets the settings, then reads them from Value (plain or packed). A
    // malformed document raises the XML document's error; an empty text or
    // a root without children leaves the defaults.
    void SetDataXML(const QString &Value);
    // Overrides outside their domain (palaces 0..11, stems 0..9, elements
    // 0..4) become -1, "let the engine decide".
    void FixRange();

    qint64 Key = 0; // row keys are 64-bit: a merged or imported database can hold large ones
    int Group = 0;
    QString No;
    QString NameSrc;
    QString NameShow;
    QString EName;
    QString AliasName;
    QString SpouseName;
    int SurName = 1;
    int Sex = 0;
    int Blood = 0;
    double CreateDate = 0;
    std::unique_ptr<TVadTimeZone> FateDateTimeZone; // the birth zone and place
    std::unique_ptr<TVadDate> FateDate;             // bound to FateDateTimeZone
    int YearDays = -1;
    TPillar4 MyP4; // 0..3 used
    int MonthGv = 0;
    int DayGv = 0;
    bool UseFG = false;
    bool HourGood = false;
    bool NoBir = false;
    double Longitude = 0;
    double Latitude = 0;
    QString Toponym;
    QString TimeZone;
    bool UseTimeZone = false;
    int HouseSys = 0;
    double Thermometer = 0;
    double Humidity = 0;
    QString ID;
    QString Work, Title, Marriage, Child, Introducer;
    QString HomeAddress, HomeZipCode, HomeTel, HomeFax, TelAct;
    QString CompanySrc, CompanySubSrc, CompanyShow, CompanySubShow;
    QString CompanyAddress, CompanyZipCode, CompanyTel, CompanyFax, EMail, WWW;
    int AttachCount = 0, DivinCount = 0, PlumCount = 0, HouseCount = 0, CMDJCount = 0, GoldCount = 0,
        SixzCount = 0, SealCount = 0, BgDivinCount = 0, GvDivinCount = 0;
    QStringList Undergo, Memo, Note, Senior, Seal, VarList, TagList;
    QByteArray Photo; // encoded picture; empty = none
    // The stored photo is too long to be read and stays in the database as
    // it is (Photo is empty then); a save leaves it there.
    bool PhotoKept = false;
    int DateType = 0;
    int Tag = 0;

    // ---- per-person chart settings ("MySet") ----
    std::array<int, 5> MyBgSUS{};
    int MyBgWonType = 0;
    int MyBgDayWon = 0;
    int MyBgDayWon1 = 0;
    std::array<int, 10> MyBgTGWon{};
    QString MyBgLayout;
    int MyBgDU = -1;
    int MyBgPersonTG = -1;
    bool MyBgUseGod = false;
    std::array<bool, 10> MyBgUseGodTG{};
    std::array<bool, 12> MyBgUseGodDG{};
    int MyGvZZ = 0;
    int MyGvMasStar = -1;
    bool MyGvMasStarSrcShow = true;
    int MyGvMain = -1;
    int MyGvBody = -1;
    bool MyGvMainStar = false;
    int MyGvSmall = -1;
    int MyGvSmallFB = 0;
    bool MyGvSmallUse = false;
    int MyGvBig = -1;
    int MyGvBigAge = 1;
    bool MyGvBigAgeUse = false;
    bool MyChangeFiveBoard = false;
    double MyGon9Date = 0;
    QStringList AidName, AidCompany, AidAlias;
    QString AidNameLayout, AidCompanyLayout, AidAliasLayout;
    bool MyEWSDivin = false;
    int BirthParity = 0;
};

// Base of every chart engine. Each engine comes as a triple: an options
// class with its own option element, an input record persisted by the
// application core, and the engine deriving from this class with one entry
// named Acc... that recomputes all of its result fields.
class TVadFateBase {
public:
    // MyData1 is shared, never owned.
    explicit TVadFateBase(TMyData *MyData1);
    TVadFateBase(const TVadFateBase &) = delete;
    TVadFateBase &operator=(const TVadFateBase &) = delete;
    virtual ~TVadFateBase();

    // Fills Ages1 with the person's ages at FlowDate1 under the 13 age
    // rules and returns the one of AgeMode1 (rules above 12 read rule 12).
    int AccAgeBase(const TVadDate &FlowDate1, std::array<int, 13> &Ages1, quint8 AgeMode1) const;
    // Makes Age1 the current age and moves FlowDate to the year of that age.
    void SetAge(int Age1, bool AccMonth, quint8 AgeMode1);
    // Year pillar and lunar year of an age; reads FlowDate, writes nothing.
    void AccAgeYearPP(int Age1, int &FG1, int &Year1, quint8 AgeMode1) const;
    // Moves F to the year of age Age1 of a person born at B under AgeMode1 (0..12).
    static void MoveToAge(TVadDate &F, const TVadDate &B, int Age1, bool AccMonth, quint8 AgeMode1);
    // True for the rules counting elapsed years: 0, 2, 4, 6, 8, 10.
    static bool IsActualAge(quint8 AgeMode1);

    TMyData *MyData_ = nullptr;
    std::unique_ptr<TVadDate> FlowDate;
    int Age = 0;
    std::array<int, 13> Ages{};
};
