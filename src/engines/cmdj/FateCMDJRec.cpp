/*
 * Holds one question together with the date object that computes its pillars, and turns its palace
 * steps into a small XML text and back. The constructor builds the date, takes over its zone and
 * then resets every field, so a new record starts at the current moment. Copying goes field by
 * field into the record's own date, so two records never share one.
 */
#include "engines/cmdj/FateCMDJRec.h"

#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "calendar/TimeZone.h"
#include "foundation/XML.h"

TMyCMDJ::TMyCMDJ()
{
    // The zone pointer is handed to the date first, and FZone takes whatever it holds afterwards.
    // CMDJDate has to be set before Init, which uses it.
    TVadTimeZone *zone = nullptr;
    FDate = std::make_unique<TVadDate>(zone, false);
    FZone.reset(zone);
    CMDJDate = FDate.get();
    CMDJDateTimeZone = zone;
    Init();
}

TMyCMDJ::~TMyCMDJ()
{
    FDate.reset();
    FZone.reset();
}

void TMyCMDJ::Init()
{
    Key = 0;
    ClassText.clear();
    ItemText.clear();
    // The input time is set before the pillars are copied below, so hand pillars start out equal
    // to the clock's.
    CMDJDate->SetInputDateTime(VadNow());
    UseFG = false;
    Sex = 0;
    UserGon5 = 0;
    for (int i = 0; i < 4; ++i) {
        MyCMDJP4[i].Assign(CMDJDate->P4[i]);
        UserInning[i] = -1;
        GonStep[i] = 0;
    }
    Longitude = 0;
    Latitude = 0;
    Toponym.clear();
    TimeZone.clear();
    UseTimeZone = false;
    CreateDate = VadNow();
    Memo.clear();
    Note.clear();
    VarList.clear();
    TagList.clear();
}

void TMyCMDJ::Assign(const TMyCMDJ &Source)
{
    if (&Source == this)
        return;
    Key = Source.Key;
    ClassText = Source.ClassText;
    ItemText = Source.ItemText;
    // Only the input time goes across; the date keeps its own zone, and CMDJDate still points to
    // this record's object.
    CMDJDate->SetInputDateTime(Source.CMDJDate->InputDateTime());
    UseFG = Source.UseFG;
    Sex = Source.Sex;
    UserGon5 = Source.UserGon5;
    for (int i = 0; i < 4; ++i) {
        MyCMDJP4[i].SetFG(Source.MyCMDJP4[i].FG());
        UserInning[i] = Source.UserInning[i];
        GonStep[i] = Source.GonStep[i];
    }
    Longitude = Source.Longitude;
    Latitude = Source.Latitude;
    Toponym = Source.Toponym;
    TimeZone = Source.TimeZone;
    UseTimeZone = Source.UseTimeZone;
    CreateDate = Source.CreateDate;
    Memo = Source.Memo;
    Note = Source.Note;
    VarList = Source.VarList;
    TagList = Source.TagList;
}

void TMyCMDJ::LoadFromVadTimeZone(const TVadTimeZone &VadTimeZone1)
{
    Longitude = VadTimeZone1.Location().Longitude().GetValue();
    Latitude = VadTimeZone1.Location().Latitude().GetValue();
    Toponym = VadTimeZone1.Location().Toponym();
    TimeZone = VadTimeZone1.GetID();
}

void TMyCMDJ::SaveToVadTimeZone(TVadTimeZone &VadTimeZone1) const
{
    // A 0 leaves the target's own coordinate standing, while the place name and zone ID are
    // written even when empty.
    if (Longitude != 0)
        VadTimeZone1.Location().Longitude().SetValue(Longitude);
    if (Latitude != 0)
        VadTimeZone1.Location().Latitude().SetValue(Latitude);
    VadTimeZone1.Location().SetToponym(Toponym);
    VadTimeZone1.SetID(TimeZone);
}

void TMyCMDJ::InitDataXML()
{
    GonStep.fill(0);
}

QString TMyCMDJ::GetDataXML() const
{
    TVadXMLDocument doc;
    doc.Root()->SetName(QStringLiteral("MyCMDJ"));
    TVadXMLItem *item = doc.Root()->Add();
    item->SetName(QStringLiteral("GonStep"));
    // The four steps become properties named 0 to 3, the names SetDataXML reads back.
    for (int i = 0; i < 4; ++i)
        item->SetPropInteger(QString::number(i), GonStep[i]);
    QString s;
    doc.SaveToString(s, false);
    return s;
}

void TMyCMDJ::SetDataXML(const QString &Value)
{
    // Resetting first means that an empty text, a childless root or a missing GonStep item all
    // leave four zero steps.
    InitDataXML();
    if (Value.isEmpty())
        return;
    TVadXMLDocument doc;
    doc.LoadFromString(Value);
    if (!doc.Root()->HasChildren())
        return;
    const int at = doc.Root()->Find(QStringLiteral("GonStep"));
    if (at < 0)
        return;
    const TVadXMLItem *item = doc.Root()->GetItems(at);
    for (int i = 0; i < 4; ++i)
        GonStep[i] = item->GetPropInteger(QString::number(i));
}
