/*
 * Turns a row of table Bir into a person record and runs SQL statements with bound values on the
 * record connection. Columns are fetched by name through TBirRow, whose single lookup raises on a
 * missing column, so a reader stops at the first mismatch between its query and the record.
 * DBToMyData resets the record, copies the columns, judges the photo and sets the birth moment
 * last, because that step needs the place and zone. ExecBirSql serves the two name writers here
 * and the sub-record writers, and turns a failed statement into EVadDBError.
 */
#include "core/SoftBir.h"

#include "calendar/Date.h"
#include "calendar/TimeZone.h"
#include "core/VadDB.h"
#include "engines/FateBase.h"
#include "foundation/Lang.h"
#include "foundation/VadError.h"
#include "ui/GraphicsHelper.h"
#include "ui/VadApplication.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QVariant>
#include <QtGui/QImage>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>

QVariant TBirRow::value(const char *Name) const
{
    const int i = FR.indexOf(QLatin1String(Name));
    // Only a missing column raises. A column that is there but NULL passes, and the typed
    // accessors turn it into 0, 0.0, false or an empty text.
    if (i < 0)
        throw EVadDBError(QStringLiteral("Field '") + QLatin1String(Name) + QStringLiteral("' not found"));
    return FR.value(i);
}

int TBirRow::i(const char *Name) const { return value(Name).toInt(); }
bool TBirRow::b(const char *Name) const { return value(Name).toLongLong() != 0; }
double TBirRow::r(const char *Name) const { return value(Name).toDouble(); }
QString TBirRow::t(const char *Name) const { return value(Name).toString(); }
QStringList TBirRow::l(const char *Name) const { return BirTextList(t(Name)); }

// The index is the pillar's place in a TPillar array: the reader's pillars() and the sub-record
// writers' addPillars both count through it, so a changed order would swap the pillars of stored
// rows.
const char *const BirFGColumns[4] = {"iYearFG", "iMonthFG", "iDayFG", "iHourFG"};

void TBirRow::pillars(TPillar *P4) const
{
    for (int k = 0; k < 4; ++k)
        P4[k].SetFG(i(BirFGColumns[k]));
}

QVariant ExecBirSql(TSQLDB *SQLDB, const QString &Sql, const QList<QVariant> &Values)
{
    if (!SQLDB || !SQLDB->Connected())
        throw EVadDBError(QStringLiteral("Database not connected"));
    QSqlQuery q(SQLDB->Database());
    if (!q.prepare(Sql))
        throw EVadDBError(DBErrorText(q.lastError()));
    // Binding is by position: Values must follow the order of the question marks in Sql.
    for (const QVariant &v : Values)
        q.addBindValue(v);
    if (!q.exec())
        throw EVadDBError(DBErrorText(q.lastError()));
    // Of use after an INSERT only; the UPDATE callers ignore it and return the key they already
    // hold.
    return q.lastInsertId();
}

// Qt binds a null QString as SQL NULL, so a null text is exchanged for one that is empty but not
// null.
QString BirText(const QString &Text) { return Text.isNull() ? QString(QLatin1String("")) : Text; }

QStringList BirTextList(const QString &Text)
{
    // Without this an empty text would split into a list of one empty line.
    if (Text.isEmpty())
        return {};
    // The two-character break comes first in the pattern, so that "\r\n" counts as one break and
    // not two.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList l = Text.split(breaks);
    // "a\r\nb\r\n" splits into "a", "b" and "", and becomes two lines; a lone "\n" splits into two
    // empty parts and stays one blank line.
    if (l.size() > 1 && l.last().isEmpty())
        l.removeLast(); // a closing line break adds no line
    return l;
}

void DBToMyData(const QSqlRecord &Row, TMyData &M, bool UseTrueSunTime)
{
    const TBirRow R(Row);
    M.Init();
    M.Key = R.value("iKey").toLongLong();
    M.Group = R.i("iGroup");
    M.No = R.t("tNo");
    M.NameSrc = R.t("tName");
    M.EName = R.t("tEName");
    M.AliasName = R.t("tAliasName");
    M.SpouseName = R.t("tSpouseName");
    M.SurName = R.i("iSurName");
    M.Sex = R.i("iSex");
    M.Blood = R.i("iBlood");
    M.CreateDate = R.r("rCreateDate");
    const double birDate = R.r("rBirDate"); // applied last, with the place
    M.YearDays = R.i("iYearDays");
    R.pillars(M.MyP4.data());
    M.MonthGv = R.i("iMonthGv");
    M.DayGv = R.i("iDayGv");
    M.UseFG = R.b("iUseFG");
    M.HourGood = R.b("iHourGood");
    M.NoBir = R.b("iNoBir");
    M.Longitude = R.r("rLongitude");
    M.Latitude = R.r("rLatitude");
    M.Toponym = R.t("tToponym");
    M.TimeZone = R.t("tTimeZone");
    M.UseTimeZone = R.b("iUseTimeZone");
    M.HouseSys = R.i("iHouseSys");
    M.Thermometer = R.r("rThermometer");
    M.Humidity = R.r("rHumidity");
    M.ID = R.t("tID");
    M.Work = R.t("tWork");
    M.Title = R.t("tTitle");
    M.Marriage = R.t("tMarriage");
    M.Child = R.t("tChild");
    M.Introducer = R.t("tIntroducer");
    M.HomeAddress = R.t("tHomeAddress");
    M.HomeZipCode = R.t("tHomeZipCode");
    M.HomeTel = R.t("tHomeTel");
    M.HomeFax = R.t("tHomeFax");
    M.TelAct = R.t("tTelAct");
    M.CompanySrc = R.t("tCompany");
    M.CompanySubSrc = R.t("tCompanySub");
    M.CompanyAddress = R.t("tCompanyAddress");
    M.CompanyZipCode = R.t("tCompanyZipCode");
    M.CompanyTel = R.t("tCompanyTel");
    M.CompanyFax = R.t("tCompanyFax");
    M.EMail = R.t("tEMail");
    M.WWW = R.t("tWWW");
    M.AttachCount = R.i("iAttachCount");
    M.DivinCount = R.i("iDivinCount");
    M.PlumCount = R.i("iPlumCount");
    M.HouseCount = R.i("iHouseCount");
    M.CMDJCount = R.i("iCMDJCount");
    M.GoldCount = R.i("iGoldCount");
    M.SixzCount = R.i("iSixzCount");
    M.SealCount = R.i("iSealCount");
    M.BgDivinCount = R.i("iBgDivinCount");
    M.GvDivinCount = R.i("iGvDivinCount");
    M.Undergo = R.l("tUndergo");
    M.Memo = R.l("tMemo");
    M.Note = R.l("tNote");
    M.Senior = R.l("tSenior");
    M.Seal = R.l("tSeal");
    M.VarList = R.l("tVar");
    M.TagList = R.l("tTag");
    ReadDataXML(M, R.t("tData"), "BirDataBad");

    // The photo is known by its header alone: one that is no picture is
    // dropped. One past the byte bound came as NULL with its length
    // (BirPersonColumns) and stays in the database; one past the pixel
    // bound is kept as it came. Either way the next save does not lose it.
    const QByteArray photo = R.value("bPhoto").toByteArray();
    // Looked up directly and not through R.value, which would raise: this column is optional.
    const int lengthColumn = Row.indexOf(QLatin1String("nPhotoLength"));
    // A NULL length reads as 0. With the column present, an empty photo of length 0 means there is
    // none, while an empty photo of length 9000000 sets PhotoKept.
    const qint64 stored = lengthColumn >= 0 ? Row.value(lengthColumn).toLongLong() : photo.size();
    // A row read without that length (a script's own query) may have its
    // photo beside it: the save leaves whatever is stored.
    if (photo.isEmpty() && (stored > 0 || lengthColumn < 0))
        M.PhotoKept = true;
    else if (PictureSize(photo).isValid())
        M.Photo = photo;

    // The order matters: the moment is stored while the date is in Input mode, then the place and
    // zone go into the date's zone, and only then may the mode change. A birth without a zone
    // stays in Input mode.
    TVadDate &d = *M.FateDate;
    d.SetUseDateType(TUseDateType::Input);
    d.SetInputDateTime(birDate);
    M.SaveToVadTimeZone(*M.FateDateTimeZone);
    if (M.UseTimeZone)
        d.SetUseDateType(UseTrueSunTime ? TUseDateType::TrueSun : TUseDateType::Local);
}

void ShowDataBad(const char *Key) { ShowActionError(Translate(QLatin1String(Key))); }

qint64 MyDataToDB_Name(TSQLDB *SQLDB, const TMyData &MyData1)
{
    // An UPDATE that matches no row is no SQL error, so the returned key does not prove that the
    // row exists.
    ExecBirSql(SQLDB, QStringLiteral("UPDATE Bir SET tName=? WHERE iKey=?"),
               {BirText(MyData1.NameSrc), qlonglong(MyData1.Key)});
    return MyData1.Key;
}

qint64 MyDataToDB_Company(TSQLDB *SQLDB, const TMyData &MyData1)
{
    ExecBirSql(SQLDB, QStringLiteral("UPDATE Bir SET tCompany=?,tCompanySub=? WHERE iKey=?"),
               {BirText(MyData1.CompanySrc), BirText(MyData1.CompanySubSrc), qlonglong(MyData1.Key)});
    return MyData1.Key;
}
