/*
 * Keeps a person's record, converts its chart settings to and from XML text, and relates ages to
 * dates for the chart engines. A TMyData owns a birth date and the time zone that date is bound
 * to, so construction, reset and copying deal with the zone before the instant. The chart settings
 * travel apart from the rest: GetDataXML writes them as one document, and SetDataXML resets them,
 * reads such a document and ends in FixRange. TVadFateBase borrows a record and owns a flow date;
 * AccAgeBase measures ages between the birth date and a given date, while MoveToAge picks a year
 * for a given age. The free functions at the top let option classes store their date options
 * inside a named class element.
 */
#include "engines/FateBase.h"

#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "calendar/TimeZone.h"
#include "foundation/Func.h"
#include "foundation/XML.h"

#include <cmath>

// The date's constructor receives z as an out-parameter: z starts as null and afterwards holds the
// zone that Zone must own. When a pair is replaced, the assignment to Date destroys the old date
// first and reset then destroys the old zone, so a date does not outlive the zone it refers to.
void MakeZoneDate(std::unique_ptr<TVadTimeZone> &Zone, std::unique_ptr<TVadDate> &Date)
{
    TVadTimeZone *z = nullptr;
    Date = std::make_unique<TVadDate>(z, false);
    Zone.reset(z);
}

// ---- option elements ----

void EngineOpDateInit(TVadDate *Date)
{
    if (!Date)
        return;
    // The hour mode is set after Init, because a reset that came later could undo it.
    Date->DateOp.Init();
    Date->DateOp.SetHourMode(1);
}

// A found element is returned even when Date is null; just the date step is skipped then. The
// caller goes on to read its own options from the returned element, so it has to test for null
// first.
TVadXMLItem *EngineOpLoadBegin(const TVadXMLItem *Item, const QString &ClassName, TVadDate *Date)
{
    if (!Item || !Item->HasChildren())
        return nullptr;
    TVadXMLItem *ClassItem = XMLOpClassFind(Item, ClassName);
    if (ClassItem && Date)
        Date->DateOpLoadAndReAcc(ClassItem);
    return ClassItem;
}

// The date options go in before the caller adds anything, which is what makes them the first
// child. The returned element is where the caller then writes its own options.
TVadXMLItem *EngineOpSaveBegin(TVadXMLItem *Item, const QString &ClassName, const TVadDate *Date)
{
    TVadXMLItem *ClassItem = XMLOpClassAdd(Item, ClassName);
    if (Date)
        Date->DateOp.SaveToXML(ClassItem);
    return ClassItem;
}

void EngineOpDelete(TVadXMLItem *Item, const QString &ClassName)
{
    if (Item && Item->HasChildren())
        XMLOpClassDelete(Item, ClassName);
}

// ---- TCustomMyRec ----

void TCustomMyRec::InitCommon(double Now)
{
    Key = 0;
    ClassText.clear();
    ItemText.clear();
    Longitude = 0;
    Latitude = 0;
    Toponym.clear();
    TimeZone.clear();
    UseTimeZone = false;
    CreateDate = Now;
    Memo.clear();
    Note.clear();
    VarList.clear();
    TagList.clear();
}

// UseTimeZone is left alone here and in SaveToVadTimeZone, so a caller that wants the flag changed
// sets it separately.
void TCustomMyRec::LoadFromVadTimeZone(const TVadTimeZone &Zone)
{
    Longitude = Zone.Location().Longitude().GetValue();
    Latitude = Zone.Location().Latitude().GetValue();
    Toponym = Zone.Location().Toponym();
    TimeZone = Zone.GetID();
}

// Writes the fields as they stand, even an empty zone id with zero coordinates. There is no
// fallback to the default zone as in TMyData::SaveToVadTimeZone.
void TCustomMyRec::SaveToVadTimeZone(TVadTimeZone &Zone) const
{
    Zone.Location().Longitude().SetValue(Longitude);
    Zone.Location().Latitude().SetValue(Latitude);
    Zone.Location().SetToponym(Toponym);
    Zone.SetID(TimeZone);
}

// ---- TMyData ----

TMyData::TMyData()
{
    // The zone and the date must exist before Init runs, because Init writes through both
    // pointers.
    MakeZoneDate(FateDateTimeZone, FateDate);
    Init();
}

// Delegates to the default constructor so that this record has a zone and a date of its own;
// Assign writes into those objects and would otherwise meet null pointers.
TMyData::TMyData(const TMyData &MyData1) : TMyData()
{
    Assign(MyData1);
}

TMyData::~TMyData()
{
    FateDate.reset(); // before the zone it refers to
}

void TMyData::Init()
{
    Key = 0;
    Group = 0;
    No.clear();
    NameSrc.clear();
    NameShow.clear();
    EName.clear();
    AliasName.clear();
    SpouseName.clear();
    SurName = 1;
    Sex = 0;
    Blood = 0;
    CreateDate = VadNow();
    // The zone first, so that the date is computed for it.
    if (GlobeVadTimeZone)
        FateDateTimeZone->Assign(*GlobeVadTimeZone);
    // The birth moment starts as the current hour with minutes and seconds dropped. A moment of
    // 45000.6, which is 14:24 on day 45000, gives 45000 plus the fraction for 14:00.
    const double now = VadNow();
    quint16 h = 0, n = 0, s = 0, ms = 0;
    VadDecodeTime(now, h, n, s, ms);
    FateDate->SetInputDateTime(std::floor(now) + VadEncodeTime(h, 0, 0, 0));
    YearDays = -1;
    // The pillars are taken from the date just computed, so this loop has to stay after
    // SetInputDateTime.
    for (int i = 0; i < 4; ++i)
        MyP4[i].Assign(FateDate->P4[i]);
    MonthGv = 0;
    DayGv = 0;
    UseFG = false;
    HourGood = false;
    NoBir = false;
    Longitude = 0;
    Latitude = 0;
    Toponym.clear();
    TimeZone.clear();
    UseTimeZone = false;
    HouseSys = 0;
    Thermometer = 0;
    Humidity = 0;
    // Fields are reset through lists of pointers here and in the two loops below. A new text,
    // counter or list field needs an entry in its loop and a line in Assign, or a reused record
    // would keep the previous person's value.
    for (QString *s1 : {&ID, &Work, &Title, &Marriage, &Child, &Introducer, &HomeAddress, &HomeZipCode, &HomeTel,
                        &HomeFax, &TelAct, &CompanySrc, &CompanySubSrc, &CompanyShow, &CompanySubShow,
                        &CompanyAddress, &CompanyZipCode, &CompanyTel, &CompanyFax, &EMail, &WWW})
        s1->clear();
    for (int *c : {&AttachCount, &DivinCount, &PlumCount, &HouseCount, &CMDJCount, &GoldCount, &SixzCount,
                   &SealCount, &BgDivinCount, &GvDivinCount})
        *c = 0;
    for (QStringList *l : {&Undergo, &Memo, &Note, &Senior, &Seal, &VarList, &TagList})
        l->clear();
    Photo.clear();
    PhotoKept = false;
    DateType = 0;
    Tag = 0;
    InitDataXML();
}

// These are also the values that SetDataXML leaves for elements a document lacks, so changing one
// changes how shorter stored texts read. A setting added to GetDataXML needs its default here too,
// or loading would keep the value of the record read before.
void TMyData::InitDataXML()
{
    MyBgSUS.fill(-1);
    MyBgWonType = 0;
    MyBgDayWon = 0;
    MyBgDayWon1 = 0;
    MyBgTGWon.fill(0);
    MyBgLayout.clear();
    MyBgDU = -1;
    MyBgPersonTG = -1;
    MyBgUseGod = false;
    MyBgUseGodTG.fill(false);
    MyBgUseGodDG.fill(false);
    MyGvZZ = 0;
    MyGvMasStar = -1;
    MyGvMasStarSrcShow = true;
    MyGvMain = -1;
    MyGvBody = -1;
    MyGvMainStar = false;
    MyGvSmall = -1;
    MyGvSmallFB = 0;
    MyGvSmallUse = false;
    MyGvBig = -1;
    MyGvBigAge = 1;
    MyGvBigAgeUse = false;
    MyChangeFiveBoard = false;
    // The same day that TVadFateOp::SetGon9DateAry uses for missing parts of a date.
    MyGon9Date = VadEncodeDate(1912, 10, 10);
    AidName.clear();
    AidCompany.clear();
    AidAlias.clear();
    AidNameLayout.clear();
    AidCompanyLayout.clear();
    AidAliasLayout.clear();
    MyEWSDivin = false;
    BirthParity = 0;
}

void TMyData::Assign(const TMyData &S)
{
    if (&S == this)
        return;
    Key = S.Key;
    Group = S.Group;
    No = S.No;
    NameSrc = S.NameSrc;
    NameShow = S.NameShow;
    EName = S.EName;
    AliasName = S.AliasName;
    SpouseName = S.SpouseName;
    SurName = S.SurName;
    Sex = S.Sex;
    Blood = S.Blood;
    CreateDate = S.CreateDate;
    // Copies into the zone and date this record already owns instead of replacing them, so
    // pointers held to either one stay valid.
    FateDateTimeZone->Assign(*S.FateDateTimeZone);
    // Just the input moment passes from one date to the other. The calendar options in DateOp are
    // not part of this copy; TVadFateOp::Assign carries those over.
    FateDate->SetInputDateTime(S.FateDate->InputDateTime());
    YearDays = S.YearDays;
    // The pillar numbers come from S and not from the date set above, so pillars that differ from
    // those of the date survive the copy.
    for (int i = 0; i < 4; ++i)
        MyP4[i].SetFG(S.MyP4[i].FG());
    MonthGv = S.MonthGv;
    DayGv = S.DayGv;
    UseFG = S.UseFG;
    HourGood = S.HourGood;
    NoBir = S.NoBir;
    Longitude = S.Longitude;
    Latitude = S.Latitude;
    Toponym = S.Toponym;
    TimeZone = S.TimeZone;
    UseTimeZone = S.UseTimeZone;
    HouseSys = S.HouseSys;
    Thermometer = S.Thermometer;
    Humidity = S.Humidity;
    ID = S.ID;
    Work = S.Work;
    Title = S.Title;
    Marriage = S.Marriage;
    Child = S.Child;
    Introducer = S.Introducer;
    HomeAddress = S.HomeAddress;
    HomeZipCode = S.HomeZipCode;
    HomeTel = S.HomeTel;
    HomeFax = S.HomeFax;
    TelAct = S.TelAct;
    CompanySrc = S.CompanySrc;
    CompanySubSrc = S.CompanySubSrc;
    CompanyShow = S.CompanyShow;
    CompanySubShow = S.CompanySubShow;
    CompanyAddress = S.CompanyAddress;
    CompanyZipCode = S.CompanyZipCode;
    CompanyTel = S.CompanyTel;
    CompanyFax = S.CompanyFax;
    EMail = S.EMail;
    WWW = S.WWW;
    AttachCount = S.AttachCount;
    DivinCount = S.DivinCount;
    PlumCount = S.PlumCount;
    HouseCount = S.HouseCount;
    CMDJCount = S.CMDJCount;
    GoldCount = S.GoldCount;
    SixzCount = S.SixzCount;
    SealCount = S.SealCount;
    BgDivinCount = S.BgDivinCount;
    GvDivinCount = S.GvDivinCount;
    Undergo = S.Undergo;
    Memo = S.Memo;
    Note = S.Note;
    Senior = S.Senior;
    Seal = S.Seal;
    VarList = S.VarList;
    TagList = S.TagList;
    Photo = S.Photo;
    PhotoKept = S.PhotoKept;
    DateType = S.DateType;
    Tag = S.Tag;
    MyBgSUS = S.MyBgSUS;
    MyBgWonType = S.MyBgWonType;
    MyBgDayWon = S.MyBgDayWon;
    MyBgDayWon1 = S.MyBgDayWon1;
    MyBgTGWon = S.MyBgTGWon;
    MyBgLayout = S.MyBgLayout;
    MyBgDU = S.MyBgDU;
    MyBgPersonTG = S.MyBgPersonTG;
    MyBgUseGod = S.MyBgUseGod;
    MyBgUseGodTG = S.MyBgUseGodTG;
    MyBgUseGodDG = S.MyBgUseGodDG;
    MyGvZZ = S.MyGvZZ;
    MyGvMasStar = S.MyGvMasStar;
    MyGvMasStarSrcShow = S.MyGvMasStarSrcShow;
    MyGvMain = S.MyGvMain;
    MyGvBody = S.MyGvBody;
    MyGvMainStar = S.MyGvMainStar;
    MyGvSmall = S.MyGvSmall;
    MyGvSmallFB = S.MyGvSmallFB;
    MyGvSmallUse = S.MyGvSmallUse;
    MyGvBig = S.MyGvBig;
    MyGvBigAge = S.MyGvBigAge;
    MyGvBigAgeUse = S.MyGvBigAgeUse;
    MyChangeFiveBoard = S.MyChangeFiveBoard;
    MyGon9Date = S.MyGon9Date;
    AidName = S.AidName;
    AidCompany = S.AidCompany;
    AidAlias = S.AidAlias;
    AidNameLayout = S.AidNameLayout;
    AidCompanyLayout = S.AidCompanyLayout;
    AidAliasLayout = S.AidAliasLayout;
    MyEWSDivin = S.MyEWSDivin;
    BirthParity = S.BirthParity;
}

// Fills the record's place fields and nothing else. FateDateTimeZone is a separate object and does
// not follow, so a caller that wants both changed has to update it as well.
void TMyData::LoadFromVadTimeZone(const TVadTimeZone &VadTimeZone1)
{
    Longitude = VadTimeZone1.Location().Longitude().GetValue();
    Latitude = VadTimeZone1.Location().Latitude().GetValue();
    Toponym = VadTimeZone1.Location().Toponym();
    TimeZone = VadTimeZone1.ID();
}

// A zone id alone or one non-zero coordinate is enough, so longitude 0 with latitude 51.5 counts
// as a place. A toponym by itself does not count, and neither do coordinates 0, 0 with an empty
// zone id.
bool TMyData::HasOwnPlace() const
{
    return !TimeZone.isEmpty() || Longitude != 0 || Latitude != 0;
}

void TMyData::SaveToVadTimeZone(TVadTimeZone &VadTimeZone1) const
{
    // Without a global zone the record's empty values are written below, as there is nothing to
    // fall back to.
    if (!HasOwnPlace() && GlobeVadTimeZone) {
        // A caller may pass the global zone itself; it already holds the default place, and
        // copying it onto itself is skipped.
        if (&VadTimeZone1 != GlobeVadTimeZone) {
            VadTimeZone1.SetLocation(GlobeVadTimeZone->Location());
            VadTimeZone1.SetID(GlobeVadTimeZone->ID());
        }
        return;
    }
    VadTimeZone1.Location().Longitude().SetValue(Longitude);
    VadTimeZone1.Location().Latitude().SetValue(Latitude);
    VadTimeZone1.Location().SetToponym(Toponym);
    VadTimeZone1.SetID(TimeZone);
}

namespace mydata_detail {


void writeInt(TVadXMLItem *Root, const QString &Name, int Value)
{
    XMLOpWriteInt(Root, Name, Value);
}

void writeBool(TVadXMLItem *Root, const QString &Name, bool Value)
{
    XMLOpWriteBool(Root, Name, Value);
}

void writeStr(TVadXMLItem *Root, const QString &Name, const QString &Value)
{
    XMLOpWriteStr(Root, Name, Value);
}

// Stores an array as one child element whose attributes are named by index, so the five values of
// BgSUS become attributes 0 to 4. The type test is made at compile time, which lets one template
// serve both the bool and the int arrays.
template <typename T, size_t N>
void writeAttrs(TVadXMLItem *Root, const QString &Name, const std::array<T, N> &a)
{
    TVadXMLItem *it = Root->Add();
    it->SetName(Name);
    for (size_t i = 0; i < N; ++i) {
        if constexpr (std::is_same_v<T, bool>)
            it->SetPropBoolean(QString::number(i), a[i]);
        else
            it->SetPropInteger(QString::number(i), a[i]);
    }
}

// Gives null when there is no child of that name. Parent is dereferenced at once and must not be
// null.
const TVadXMLItem *findChild(const TVadXMLItem *Parent, const QString &Name)
{
    const int i = Parent->Find(Name);
    return i < 0 ? nullptr : Parent->GetItems(i);
}

// A missing element leaves the array as it was. A present one overwrites all N entries, so an
// element with fewer attributes does not keep the old values for the rest.
template <typename T, size_t N>
void readAttrs(const TVadXMLItem *Root, const QString &Name, std::array<T, N> &a)
{
    const TVadXMLItem *it = findChild(Root, Name);
    if (!it)
        return;
    for (size_t i = 0; i < N; ++i) {
        if constexpr (std::is_same_v<T, bool>)
            a[i] = it->GetPropBoolean(QString::number(i));
        else
            a[i] = it->GetPropInteger(QString::number(i));
    }
}

// The text is read into a local first, so the list is cleared just when the element exists. A
// missing element keeps the list, and a present one replaces it instead of adding to it.
void readList(const TVadXMLItem *Root, const QString &Name, QStringList &List)
{
    QString text;
    if (XMLOpReadStr(Root, Name, text)) {
        List.clear();
        StrToList(text, List);
    }
}

// ListToStr, except that an item holding a comma or an apostrophe is
// quoted with apostrophes, which StrToList reads back as one item.
QString aidListText(const QStringList &List)
{
    QStringList items;
    for (const QString &item : List) {
        // For example, the item a,b is written as 'a,b' and the item it's as 'it''s'. Inner
        // apostrophes are doubled before the outer pair is added; doubling afterwards would double
        // the enclosing pair as well.
        QString it = ListToStr({item});
        if (it.contains(u',') || it.contains(u'\''))
            it = u'\'' + it.replace(u'\'', QStringLiteral("''")) + u'\'';
        items << it;
    }
    return items.join(u',');
}

// The upper bound is inclusive: with max 11, a value of 11 stays while 12 and -5 both become -1.
int inRangeOrNone(int v, int max)
{
    return v >= 0 && v <= max ? v : -1;
}

} // namespace mydata_detail
using namespace mydata_detail;

// The element names are the stored format and do not always equal the field names; GvMas, for
// instance, holds MyGvMasStar. SetDataXML looks for the same names, so a change on one side alone
// silently turns that setting into its default on reading.
QString TMyData::GetDataXML() const
{
    TVadXMLDocument doc;
    TVadXMLItem *r = doc.Root();
    r->SetName(QStringLiteral("MySet"));
    writeAttrs(r, QStringLiteral("BgSUS"), MyBgSUS);
    writeInt(r, QStringLiteral("MyBgWonType"), MyBgWonType);
    writeInt(r, QStringLiteral("MyBgDayWon"), MyBgDayWon);
    writeInt(r, QStringLiteral("MyBgDayWon1"), MyBgDayWon1);
    // The ten values go into ten child elements named 0 to 9, not into attributes as with BgSUS,
    // and SetDataXML reads them back in that nested form.
    TVadXMLItem *won = r->Add();
    won->SetName(QStringLiteral("MyBgTGWon"));
    for (int i = 0; i < 10; ++i)
        writeInt(won, QString::number(i), MyBgTGWon[i]);
    writeStr(r, QStringLiteral("BgLayout"), MyBgLayout);
    writeInt(r, QStringLiteral("BgDU"), MyBgDU);
    writeInt(r, QStringLiteral("BgPersonTG"), MyBgPersonTG);
    writeBool(r, QStringLiteral("MyBgUseGod"), MyBgUseGod);
    writeAttrs(r, QStringLiteral("MyBgUseGodTG"), MyBgUseGodTG);
    writeAttrs(r, QStringLiteral("MyBgUseGodDG"), MyBgUseGodDG);
    writeInt(r, QStringLiteral("GvZZ"), MyGvZZ);
    writeInt(r, QStringLiteral("GvMas"), MyGvMasStar);
    writeBool(r, QStringLiteral("GvMasSrcShow"), MyGvMasStarSrcShow);
    writeInt(r, QStringLiteral("GvMain"), MyGvMain);
    writeInt(r, QStringLiteral("GvBody"), MyGvBody);
    writeBool(r, QStringLiteral("GvMainStar"), MyGvMainStar);
    writeInt(r, QStringLiteral("GvSmall"), MyGvSmall);
    writeInt(r, QStringLiteral("GvSmallFB"), MyGvSmallFB);
    writeBool(r, QStringLiteral("GvSmallUse"), MyGvSmallUse);
    writeInt(r, QStringLiteral("GvBig"), MyGvBig);
    writeInt(r, QStringLiteral("GvBigAge"), MyGvBigAge);
    writeBool(r, QStringLiteral("GvBigAgeUse"), MyGvBigAgeUse);
    writeBool(r, QStringLiteral("ChangeFiveBoard"), MyChangeFiveBoard);
    XMLOpWriteFloat(r, QStringLiteral("MyGon9Date"), MyGon9Date);
    writeStr(r, QStringLiteral("AidName"), aidListText(AidName));
    writeStr(r, QStringLiteral("AidCompany"), aidListText(AidCompany));
    writeStr(r, QStringLiteral("AidAlias"), aidListText(AidAlias));
    writeStr(r, QStringLiteral("AidNameLayout"), AidNameLayout);
    writeStr(r, QStringLiteral("AidCompanyLayout"), AidCompanyLayout);
    writeStr(r, QStringLiteral("AidAliasLayout"), AidAliasLayout);
    writeBool(r, QStringLiteral("MyEWSDivin"), MyEWSDivin);
    writeInt(r, QStringLiteral("BirthParity"), BirthParity);
    QString text;
    doc.SaveToString(text, false);
    return text;
}

// The reset comes before the parsing, so an empty text, a root without children or an error raised
// by the parser leaves the defaults and not the previous settings. Elements found afterwards
// overwrite those defaults one at a time.
void TMyData::SetDataXML(const QString &Value)
{
    InitDataXML();
    if (Value.isEmpty())
        return;
    TVadXMLDocument doc;
    doc.LoadFromString(Value);
    const TVadXMLItem *r = doc.Root();
    if (!r->HasChildren())
        return;
    readAttrs(r, QStringLiteral("BgSUS"), MyBgSUS);
    XMLOpReadInt(r, QStringLiteral("MyBgWonType"), MyBgWonType);
    XMLOpReadInt(r, QStringLiteral("MyBgDayWon"), MyBgDayWon);
    XMLOpReadInt(r, QStringLiteral("MyBgDayWon1"), MyBgDayWon1);
    if (const TVadXMLItem *won = findChild(r, QStringLiteral("MyBgTGWon")))
        for (int i = 0; i < 10; ++i)
            XMLOpReadInt(won, QString::number(i), MyBgTGWon[i]);
    XMLOpReadStr(r, QStringLiteral("BgLayout"), MyBgLayout);
    XMLOpReadInt(r, QStringLiteral("BgDU"), MyBgDU);
    XMLOpReadInt(r, QStringLiteral("BgPersonTG"), MyBgPersonTG);
    XMLOpReadBool(r, QStringLiteral("MyBgUseGod"), MyBgUseGod);
    readAttrs(r, QStringLiteral("MyBgUseGodTG"), MyBgUseGodTG);
    readAttrs(r, QStringLiteral("MyBgUseGodDG"), MyBgUseGodDG);
    XMLOpReadInt(r, QStringLiteral("GvZZ"), MyGvZZ);
    XMLOpReadInt(r, QStringLiteral("GvMas"), MyGvMasStar);
    XMLOpReadBool(r, QStringLiteral("GvMasSrcShow"), MyGvMasStarSrcShow);
    XMLOpReadInt(r, QStringLiteral("GvMain"), MyGvMain);
    XMLOpReadInt(r, QStringLiteral("GvBody"), MyGvBody);
    XMLOpReadBool(r, QStringLiteral("GvMainStar"), MyGvMainStar);
    XMLOpReadInt(r, QStringLiteral("GvSmall"), MyGvSmall);
    XMLOpReadInt(r, QStringLiteral("GvSmallFB"), MyGvSmallFB);
    XMLOpReadBool(r, QStringLiteral("GvSmallUse"), MyGvSmallUse);
    XMLOpReadInt(r, QStringLiteral("GvBig"), MyGvBig);
    XMLOpReadInt(r, QStringLiteral("GvBigAge"), MyGvBigAge);
    XMLOpReadBool(r, QStringLiteral("GvBigAgeUse"), MyGvBigAgeUse);
    XMLOpReadBool(r, QStringLiteral("ChangeFiveBoard"), MyChangeFiveBoard);
    XMLOpReadFloat(r, QStringLiteral("MyGon9Date"), MyGon9Date);
    readList(r, QStringLiteral("AidName"), AidName);
    readList(r, QStringLiteral("AidCompany"), AidCompany);
    readList(r, QStringLiteral("AidAlias"), AidAlias);
    XMLOpReadStr(r, QStringLiteral("AidNameLayout"), AidNameLayout);
    XMLOpReadStr(r, QStringLiteral("AidCompanyLayout"), AidCompanyLayout);
    XMLOpReadStr(r, QStringLiteral("AidAliasLayout"), AidAliasLayout);
    XMLOpReadBool(r, QStringLiteral("MyEWSDivin"), MyEWSDivin);
    XMLOpReadInt(r, QStringLiteral("BirthParity"), BirthParity);
    // Runs last because the values above are taken from the text as they are, and palace, stem and
    // element numbers must be in their domain before an engine uses them.
    FixRange();
}

void TMyData::FixRange()
{
    for (int &e : MyBgSUS)
        e = inRangeOrNone(e, 4);
    MyBgPersonTG = inRangeOrNone(MyBgPersonTG, 9);
    MyGvMain = inRangeOrNone(MyGvMain, 11);
    MyGvBody = inRangeOrNone(MyGvBody, 11);
    MyGvSmall = inRangeOrNone(MyGvSmall, 11);
    MyGvBig = inRangeOrNone(MyGvBig, 11);
}

// ---- TVadFateBase ----

TVadFateBase::TVadFateBase(TMyData *MyData1) : MyData_(MyData1), FlowDate(std::make_unique<TVadDate>(false)) {}

TVadFateBase::~TVadFateBase()
{
    // The record is borrowed, so the pointer is dropped and nothing is deleted. The owner must
    // keep the record alive for as long as the engine uses it.
    MyData_ = nullptr;
}

// Results go into the caller's array; the member Ages is not touched. Rules 0 to 11 form pairs in
// which the odd rule is the even one plus 1, so birth year 1990 and flow year 2020 give 30 under
// rule 2 and 31 under rule 3. Without a record the array is zeroed and 0 is returned.
int TVadFateBase::AccAgeBase(const TVadDate &FlowDate1, std::array<int, 13> &Ages1, quint8 AgeMode1) const
{
    Ages1.fill(0);
    if (!MyData_)
        return 0;
    const TVadDate &B = *MyData_->FateDate;
    const TVadDate &F = FlowDate1;
    int Ly = 0, Gy = 0, m = 0, d = 0, h = 0, n = 0, s = 0, ms = 0;
    // Only the year counts Ly and Gy are used later; the second call overwrites the months, days
    // and smaller parts of the first. Rules 4 to 7 and 12 rest on these full differences, while
    // rules 0 to 3 and 8 to 11 subtract year numbers.
    DateTimeDiff_(B, F, Ly, m, d, h, n, s, ms);
    DateTimeDiff(B.DateTime(), F.DateTime(), Gy, m, d, h, n, s, ms);
    Ages1[0] = F.Year_() - B.Year_();
    Ages1[1] = Ages1[0] + 1;
    Ages1[2] = F.Year() - B.Year();
    Ages1[3] = Ages1[2] + 1;
    Ages1[4] = Ly;
    Ages1[5] = Ly + 1;
    Ages1[6] = Gy;
    Ages1[7] = Gy + 1;
    Ages1[8] = F.YearJ - B.YearJ;
    Ages1[9] = Ages1[8] + 1;
    // Rules 10 and 11 have the same numbers as 8 and 9. The pairs differ in MoveToAge, where one
    // sets the lunar year and the other the plain year.
    Ages1[10] = Ages1[8];
    Ages1[11] = Ages1[10] + 1;
    // With Ly at 29 this gives 31, or 30 when the flow moment lies before the birth.
    Ages1[12] = B.DateTime() > F.DateTime() ? Ly + 1 : Ly + 2;
    return Ages1[std::min<quint8>(AgeMode1, 12)];
}

// A negative age is ignored entirely. Otherwise Age is stored even if FlowDate then stays put,
// which happens without a record, for a record with UseFG set, and for modes above 12.
void TVadFateBase::SetAge(int Age1, bool AccMonth, quint8 AgeMode1)
{
    if (Age1 < 0)
        return;
    Age = Age1;
    if (!MyData_ || MyData_->UseFG || AgeMode1 > 12)
        return;
    MoveToAge(*FlowDate, *MyData_->FateDate, Age1, AccMonth, AgeMode1);
}

// Changes the year of F and leaves its month and day to the setters. Rules 1, 3, 9 and 11 count
// the birth year as age 1 and therefore subtract one: for birth year 1990, age 30 under rule 2 and
// age 31 under rule 3 both give 2020.
void TVadFateBase::MoveToAge(TVadDate &F, const TVadDate &B, int Age1, bool AccMonth, quint8 AgeMode1)
{
    auto before = [](int m1, int d1, int m2, int d2) { return m1 < m2 || (m1 == m2 && d1 < d2); };
    switch (AgeMode1) {
    case 0:
        F.SetYear_(B.Year_() + Age1);
        break;
    case 1:
        F.SetYear_(B.Year_() + Age1 - 1);
        break;
    case 2:
        F.SetYear(B.Year() + Age1);
        break;
    case 3:
        F.SetYear(B.Year() + Age1 - 1);
        break;
    case 4:
    case 5:
    case 12:
        F.SetYear_(B.Year_() + Age1);
        // With AccMonth, a flow day earlier in the year than the birthday moves on one year. Under
        // rule 4, a birth in month 8 of 1990 and a flow date in month 3 give 2020 for age 30 at
        // first, when 30 years are not yet complete, and so 2021. The year comparison keeps age 0
        // in the birth year.
        if (AccMonth && F.Year_() > B.Year_() && before(F.Month_(), F.Day_(), B.Month_(), B.Day_()))
            F.SetYear_(F.Year_() + 1);
        break;
    case 6:
    case 7:
        F.SetYear(B.Year() + Age1);
        if (AccMonth && F.Year() > B.Year() && before(F.Month(), F.Day(), B.Month(), B.Day()))
            F.SetYear(F.Year() + 1);
        break;
    case 8:
        F.SetYear_(B.YearJ + Age1);
        break;
    case 9:
        F.SetYear_(B.YearJ + Age1 - 1);
        break;
    case 10:
        F.SetYear(B.YearJ + Age1);
        break;
    case 11:
        F.SetYear(B.YearJ + Age1 - 1);
        break;
    default:
        break;
    }
}

void TVadFateBase::AccAgeYearPP(int Age1, int &FG1, int &Year1, quint8 AgeMode1) const
{
    if (MyData_ && MyData_->UseFG) {
        // Age 1 is the birth year's own pillar, hence the minus one. The sum is handed out as it
        // is: pillar number 10 at age 55 gives 64. There is no calendar year in this case, which
        // -1 reports.
        FG1 = Age1 + MyData_->FateDate->P4[0].FG() - 1;
        Year1 = -1;
        return;
    }
    // On a copy: charts paint with this while a search may step the engine.
    TVadDate d(*FlowDate, false);
    // Month 6 lies far from the turn of the year, where the year pillar and the lunar year could
    // disagree.
    d.SetMonth_(6);
    // AccMonth is false so that the month set above cannot push the year on by one. For a negative
    // age, a missing record or a mode above 12, the results describe the year FlowDate is in.
    if (Age1 >= 0 && MyData_ && AgeMode1 <= 12)
        MoveToAge(d, *MyData_->FateDate, Age1, false, AgeMode1);
    FG1 = d.P4[0].FG();
    Year1 = d.Year_();
}

bool TVadFateBase::IsActualAge(quint8 AgeMode1)
{
    // Rule 12 is even but answers false, since it adds 1 or 2 to the elapsed years.
    return AgeMode1 <= 10 && AgeMode1 % 2 == 0;
}
