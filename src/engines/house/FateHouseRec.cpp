/*
 * Holds one house record and turns its data part into XML text and back. The constructor creates
 * the sub-objects and resets them. GetDataXML writes the occupants, the deceased person, the
 * drawing angle and the overrides. SetDataXML resets that data part, reads the same names back,
 * validates the occupant numbering and then derives each occupant's Tag from his birth year and
 * sex. The two dates, Address, Tel, Angle and Undergo stay outside the text, so whoever stores the
 * record must keep them separately.
 */
#include "engines/house/FateHouseRec.h"

#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "calendar/TimeZone.h"
#include "engines/FateBase.h"
#include "rules/FateFunc.h"
#include "foundation/Func.h"
#include "foundation/XML.h"

#include <algorithm>

namespace {

// Writer and reader share these names, so changing one cuts the reader off from texts saved
// earlier. Occupants are named kBir plus a zero-based number: Bir0, Bir1 and so on.
const QString kMyHouse = QStringLiteral("MyHouse");
const QString kBirCount = QStringLiteral("BirCount");
const QString kBir = QStringLiteral("Bir");
const QString kHouseAngle = QStringLiteral("HouseAngle");
const QString kInter60MyData = QStringLiteral("Inter60MyData");
const QString kMarryDie = QStringLiteral("MarryDie");
const QString kMySKSeat = QStringLiteral("MySKSeat");
const QString kMySKToward = QStringLiteral("MySKToward");
const QString kMyBJDivin = QStringLiteral("MyBJDivin");

// Appends one person element under Parent. P.FateDate is dereferenced without a test, so the
// person must own a date.
void houseWritePerson(TVadXMLItem *Parent, const QString &Name, const TMyData &P)
{
    TVadXMLItem *e = Parent->Add();
    e->SetName(Name);
    // As decimal text, like the other numbers: keys are 64-bit.
    XMLOpWriteStr(e, QStringLiteral("MyData_Key"), QString::number(P.Key));
    XMLOpWriteStr(e, QStringLiteral("MyData_Name"), P.NameSrc);
    XMLOpWriteInt(e, QStringLiteral("MyData_SurName"), P.SurName);
    XMLOpWriteInt(e, QStringLiteral("MyData_Sex"), P.Sex);
    XMLOpWriteFloat(e, QStringLiteral("MyData_BirDateTime"), P.FateDate->InputDateTime());
}

// Each of the five person fields is optional.
void houseReadPerson(const TVadXMLItem *E, TMyData &P)
{
    QString key;
    if (XMLOpReadStr(E, QStringLiteral("MyData_Key"), key)) {
        // A key that is present but not a number becomes 0, while an absent key leaves P.Key as it
        // was.
        bool ok = false;
        const qint64 k = key.trimmed().toLongLong(&ok);
        P.Key = ok ? k : 0;
    }
    XMLOpReadStr(E, QStringLiteral("MyData_Name"), P.NameSrc);
    XMLOpReadInt(E, QStringLiteral("MyData_SurName"), P.SurName);
    XMLOpReadInt(E, QStringLiteral("MyData_Sex"), P.Sex);
    double t = 0;
    if (XMLOpReadFloat(E, QStringLiteral("MyData_BirDateTime"), t))
        P.FateDate->SetInputDateTime(t);
}

// The star overrides hold -1 or a star 1..9.
int houseStarOrNone(int v)
{
    // Stored text can hold any integer: 0 or 10 turns into -1, meaning no override, and is not
    // clamped to the nearest star.
    return v >= 1 && v <= 9 ? v : -1;
}

} // namespace

TMyHouse::TMyHouse()
{
    MakeZoneDate(HouseDateTimeZone, HouseDate);
    MakeZoneDate(FlowDateTimeZone, FlowDate);
    // Must exist before Init, which reaches InitDataXML and calls Inter60MyData->Init() through
    // this pointer.
    Inter60MyData = std::make_unique<TMyData>();
    Init();
}

// Defined here because the header only forward-declares the date and zone classes, and unique_ptr
// needs the complete types to delete them.
TMyHouse::~TMyHouse() = default;

void TMyHouse::Assign(const TMyHouse &Source)
{
    // Without this test, self-assignment would empty MyDataList before copying from it.
    if (&Source == this)
        return;
    AssignCommon(Source);
    HouseDate->SetInputDateTime(Source.HouseDate->InputDateTime());
    FlowDate->SetInputDateTime(Source.FlowDate->InputDateTime());
    Address = Source.Address;
    Tel = Source.Tel;
    Angle = Source.Angle;
    Undergo = Source.Undergo;
    MyDataList.clear();
    for (const auto &p : Source.MyDataList) {
        auto q = std::make_unique<TMyData>();
        q->Assign(*p);
        MyDataList.push_back(std::move(q));
    }
    Inter60MyData->Assign(*Source.Inter60MyData);
    MarryDie = Source.MarryDie;
    MySKSeat = Source.MySKSeat;
    MySKToward = Source.MySKToward;
    MyBJDivin = Source.MyBJDivin;
}

void TMyHouse::Init()
{
    InitCommon(VadNow());
    Address.clear();
    Tel.clear();
    Angle = 0;
    Undergo.clear();
    InitDataXML();
}

void TMyHouse::InitDataXML()
{
    // HouseAngle is left alone here although the data text carries it; SetDataXML replaces it only
    // when the parsed root has children.
    MyDataList.clear();
    Inter60MyData->Init();
    MarryDie = 0;
    MySKSeat = -1;
    MySKToward = -1;
    MyBJDivin = -1;
}

QString TMyHouse::GetDataXML() const
{
    TVadXMLDocument Doc;
    TVadXMLItem *Root = Doc.Root();
    Root->SetName(kMyHouse);
    // The count has to match the numbering below, since the reader drops an occupant whose number
    // is not less than it.
    XMLOpWriteInt(Root, kBirCount, int(MyDataList.size()));
    for (size_t i = 0; i < MyDataList.size(); ++i)
        houseWritePerson(Root, kBir + QString::number(i), *MyDataList[i]);
    XMLOpWriteFloat(Root, kHouseAngle, HouseAngle);
    houseWritePerson(Root, kInter60MyData, *Inter60MyData);
    XMLOpWriteInt(Root, kMarryDie, MarryDie);
    XMLOpWriteInt(Root, kMySKSeat, MySKSeat);
    XMLOpWriteInt(Root, kMySKToward, MySKToward);
    XMLOpWriteInt(Root, kMyBJDivin, MyBJDivin);
    QString S;
    Doc.SaveToString(S, false);
    return S;
}

void TMyHouse::SetDataXML(const QString &Text)
{
    // Reset first: a text that does not parse must not leave the previous
    // house's occupants behind.
    InitDataXML();
    if (!VadTrim(Text).isEmpty()) {
        TVadXMLDocument Doc;
        Doc.LoadFromString(Text);
        const TVadXMLItem *Root = Doc.Root();
        if (Root->HasChildren()) {
            // Stays 0 when the count is absent, and then no occupant is accepted.
            int n = 0;
            XMLOpReadInt(Root, kBirCount, n);
            // Only the occupant elements present are visited: a corrupt count
            // must not drive a loop of billions of look-ups.
            std::vector<std::pair<int, const TVadXMLItem *>> found;
            for (int c = 0; c < Root->GetCount(); ++c) {
                const TVadXMLItem *e = Root->GetItems(c);
                const QString &name = e->Name();
                // Skips a bare "Bir" as well, which has no number behind it. "BirCount" passes
                // this test but fails the conversion of "Count" to a number.
                if (name.size() <= kBir.size() || !name.startsWith(kBir, Qt::CaseInsensitive))
                    continue;
                const QString digits = name.mid(kBir.size());
                bool ok = false;
                const int i = digits.toInt(&ok);
                // "Bir" + i exactly, as the writer spells it.
                if (!ok || i < 0 || i >= n || QString::number(i) != digits)
                    continue;
                found.emplace_back(i, e);
            }
            // The first element of a name wins, as a look-up by name finds it.
            std::stable_sort(found.begin(), found.end(),
                             [](const auto &a, const auto &b) { return a.first < b.first; });
            // unique keeps the first of equal neighbours, so it relies on the stable sort having
            // kept document order among equal numbers.
            found.erase(std::unique(found.begin(), found.end(),
                                    [](const auto &a, const auto &b) { return a.first == b.first; }),
                        found.end());
            // Gaps close up: with a count of 3 and only Bir0 and Bir2 present, the list gets two
            // entries and Bir2 becomes index 1.
            for (const auto &f : found) {
                auto p = std::make_unique<TMyData>();
                houseReadPerson(f.second, *p);
                MyDataList.push_back(std::move(p));
            }
            // Read through a double because the field is a float; an absent element therefore sets
            // the angle to 0.
            double a = 0;
            XMLOpReadFloat(Root, kHouseAngle, a);
            HouseAngle = float(a);
            // A fresh object replaces the old one, so a raw pointer to the previous Inter60MyData
            // does not survive this call.
            Inter60MyData = std::make_unique<TMyData>();
            const int d = Root->Find(kInter60MyData);
            if (d >= 0)
                houseReadPerson(Root->GetItems(d), *Inter60MyData);
            XMLOpReadInt(Root, kMarryDie, MarryDie);
            XMLOpReadInt(Root, kMySKSeat, MySKSeat);
            XMLOpReadInt(Root, kMySKToward, MySKToward);
            XMLOpReadInt(Root, kMyBJDivin, MyBJDivin);
            MySKSeat = houseStarOrNone(MySKSeat);
            MySKToward = houseStarOrNone(MySKToward);
        }
    }
    AccHouseBirDivin();
}

void TMyHouse::AccHouseBirDivin()
{
    if (MyDataList.empty())
        return;
    // Birth times are set on this scratch copy, so HouseDate keeps its own time. Only the year
    // YearG and the sex enter the result.
    TVadDate d(*HouseDate, false);
    for (const auto &p : MyDataList) {
        d.SetInputDateTime(p->FateDate->InputDateTime());
        p->Tag = AccHouseDivin(p->Sex, d.YearG);
    }
}
