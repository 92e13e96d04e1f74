/*
 * Converts eight kinds of sub-record between table rows and record objects, and refreshes a
 * person's row counts in table Bir. A reader resets the record, copies the shared columns and sets
 * the dates once the place and zone are in. A writer gathers pairs of column name and value in a
 * list, from which writeSubRow builds both the INSERT or UPDATE and its bound values, so names and
 * values stay in step. The counting at the end joins table and column names into its SQL, and
 * therefore first checks them against the known fields.
 */
#include "core/SoftBirSub.h"

#include "calendar/Date.h"
#include "calendar/TimeZone.h"
#include "core/DBBir.h"
#include "core/SoftBir.h"
#include "core/SoftConsts.h"
#include "core/VadDB.h"
#include "engines/WordSource.h"
#include "engines/cmdj/FateCMDJRec.h"
#include "engines/divin/FateBgDivin.h"
#include "engines/divin/FateDivinRec.h"
#include "engines/divin/FateGvDivin.h"
#include "engines/gold/FateGold.h"
#include "engines/house/FateHouseRec.h"
#include "engines/sixz/FateSixz.h"
#include "foundation/Func.h"

#include <QtCore/QList>
#include <QtCore/QVariant>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>

#include <utility>

namespace {

using TSubRow = TBirRow;

using TSubValues = QList<std::pair<const char *, QVariant>>;

// True is stored as -1; TBirRow::b takes any non-zero integer as true, so the flag reads back the
// same.
int subFlag(bool b) { return b ? -1 : 0; }

// The counterpart of TBirRow::pillars: FG() gives the number that SetFG takes back, under the same
// column names and indexes.
void addPillars(TSubValues &V, const TPillar *P4)
{
    for (int k = 0; k < 4; ++k)
        V.append({BirFGColumns[k], P4[k].FG()});
}

// Bound by the column's prefix: i integer, r floating point, t text (never NULL).
QVariant subTyped(const char *Column, const QVariant &V)
{
    // The column name alone decides, whatever type the writer put in the pair. A prefix other than
    // i or r is bound as text, so a column of another type, such as a blob, would need its own
    // case here.
    switch (Column[0]) {
    case 'i': return QVariant(V.toLongLong());
    case 'r': return QVariant(V.toDouble());
    default: return QVariant(BirText(V.toString()));
    }
}

// INSERT with iBirKey first, or UPDATE of row Key; the table's own key is returned.
qint64 writeSubRow(TSQLDB *SQLDB, const char *Table, const TSubValues &Values, qint64 Key, qint64 BirKey1, bool IsNew1)
{
    QString sql;
    if (IsNew1) {
        // For the pairs tClass and tItem this gives "(iBirKey,tClass,tItem) VALUES (?,?,?)"; the
        // placeholders are counted from cols, so the owner's column has its own.
        QStringList cols{QStringLiteral("iBirKey")};
        for (const auto &v : Values)
            cols << QLatin1String(v.first);
        sql = QStringLiteral("INSERT INTO ") + QLatin1String(Table) + QStringLiteral(" (") + cols.join(u',') +
              QStringLiteral(") VALUES (") + QStringList(cols.size(), QStringLiteral("?")).join(u',') + u')';
    } else {
        // For the same pairs this gives "SET tClass=?,tItem=? WHERE iKey=?". The owner is not
        // among the columns: an update ignores BirKey1 and leaves the row with its person.
        QStringList sets;
        for (const auto &v : Values)
            sets << QLatin1String(v.first) + QStringLiteral("=?");
        sql = QStringLiteral("UPDATE ") + QLatin1String(Table) + QStringLiteral(" SET ") + sets.join(u',') +
              QStringLiteral(" WHERE iKey=?");
    }
    // The values must follow the placeholders: an INSERT has the owner's key in front, an UPDATE
    // has the row's key at the end, and the pairs keep their list order in both.
    QList<QVariant> binds;
    if (IsNew1)
        binds << QVariant(qlonglong(BirKey1));
    for (const auto &v : Values)
        binds << subTyped(v.first, v.second);
    if (!IsNew1)
        binds << QVariant(qlonglong(Key));
    const QVariant id = ExecBirSql(SQLDB, sql, binds);
    return IsNew1 ? id.toLongLong() : Key;
}

// The place, zone and creation moment every kind stores after its own
// columns. A template: the Qi Men record has these fields without the base.
template <class TRec>
void addCommonTail(TSubValues &V, const TRec &R)
{
    // Read back by readCommon; a column added here needs its line there. CreateDate is written as
    // the record holds it, so an update keeps the moment that was read.
    V.append({{"rLongitude", R.Longitude},
              {"rLatitude", R.Latitude},
              {"tToponym", R.Toponym},
              {"tTimeZone", R.TimeZone},
              {"iUseTimeZone", subFlag(R.UseTimeZone)},
              {"rCreateDate", R.CreateDate}});
}

// Data comes as finished text because the content of tData depends on the kind: some writers pass
// the record's settings text, others its joined data lines.
void addTexts(TSubValues &V, const QStringList &Memo, const QStringList &Note, const QStringList &VarList,
              const QStringList &TagList, const QString &Data)
{
    V.append({{"tMemo", BirListText(Memo)},
              {"tNote", BirListText(Note)},
              {"tVar", BirListText(VarList)},
              {"tTag", BirListText(TagList)},
              {"tData", Data}});
}

// Must run before readDate, which takes the place, the zone and UseTimeZone from the record. tData
// is not read here, since its content differs between kinds.
template <class TRec>
void readCommon(const TSubRow &R, TRec &M)
{
    M.Key = R.value("iKey").toLongLong();
    M.ClassText = R.t("tClass");
    M.ItemText = R.t("tItem");
    M.Longitude = R.r("rLongitude");
    M.Latitude = R.r("rLatitude");
    M.Toponym = R.t("tToponym");
    M.TimeZone = R.t("tTimeZone");
    M.UseTimeZone = R.b("iUseTimeZone");
    M.CreateDate = R.r("rCreateDate");
    M.Memo = R.l("tMemo");
    M.Note = R.l("tNote");
    M.VarList = R.l("tVar");
    M.TagList = R.l("tTag");
}

TUseDateType readType(bool UseTimeZone, const TSubRowOptions &Op)
{
    // A record without a zone is read as entered, whatever the options say; UseTrueSunTime matters
    // only to a zone-bound one.
    if (!UseTimeZone)
        return TUseDateType::Input;
    return Op.UseTrueSunTime ? TUseDateType::TrueSun : TUseDateType::Local;
}

// The moment as entered, with the record's place and zone in the date's own
// zone; a zone-bound record's date then reads as the options say.
template <class TRec>
void readDate(TVadDate &Date, TVadTimeZone &Zone, double Moment, const TRec &Rec, const TSubRowOptions &Op)
{
    // Input mode comes first so that Moment is taken as the entered time, the same value that the
    // writers fetch with InputDateTime(). Changing the mode before the moment and the zone are set
    // would have the date read with the previous record's data.
    Date.SetUseDateType(TUseDateType::Input);
    Date.SetInputDateTime(Moment);
    Rec.SaveToVadTimeZone(Zone);
    // Without a zone the date simply stays in the Input mode set above, so readType is asked only
    // about the zone-bound case.
    if (Rec.UseTimeZone)
        Date.SetUseDateType(readType(true, Op));
}

// Columns shared by the six-line and plum records, in table order, up to the
// column that differs (iGet6 / tGetText).
TSubValues divinHead(const TCustomMyDivin &M)
{
    // The start of both writers' lists; each then adds its differing column and calls divinTail.
    // Both moments are taken through InputDateTime(), so the reading mode that readDate chose does
    // not enter the stored value.
    TSubValues v{{"tClass", M.ClassText},
                 {"tItem", M.ItemText},
                 {"iUseGod", int(M.UseGod)},
                 {"iUseFG", subFlag(M.UseFG)},
                 {"rDate", M.DivinDate->InputDateTime()}};
    addPillars(v, M.MyDivinP4.data());
    v.append({{"iGetType", int(M.GetType)},
              {"iGetN1", M.GetDivin3[0]},
              {"iGetN2", M.GetDivin3[1]},
              {"iGetN3", M.GetDivin3[2]},
              {"rGetDate", M.GetDivinDate->InputDateTime()}});
    return v;
}

// Completes the list that divinHead began. In these two kinds tData holds the data lines, one per
// list entry, not a settings text.
void divinTail(TSubValues &V, const TCustomMyDivin &M)
{
    V.append({{"iGetSrcUp", M.GetSrcUp},
              {"iGetSrcDown", M.GetSrcDown},
              {"iGetChgUp", M.GetChgUp},
              {"iGetChgDown", M.GetChgDown}});
    addCommonTail(V, M);
    addTexts(V, M.Memo, M.Note, M.VarList, M.TagList, BirListText(M.DataList));
}

void readDivin(const TSubRow &R, TCustomMyDivin &M, const TSubRowOptions &Op)
{
    readCommon(R, M);
    // Stored as an int but held in eight bits, as is GetType below: values from 0 to 255 come back
    // unchanged.
    M.UseGod = quint8(R.i("iUseGod"));
    M.UseFG = R.b("iUseFG");
    const double date = R.r("rDate");
    R.pillars(M.MyDivinP4.data());
    M.GetType = quint8(R.i("iGetType"));
    M.GetDivin3 = {R.i("iGetN1"), R.i("iGetN2"), R.i("iGetN3")};
    const double getDate = R.r("rGetDate");
    M.GetSrcUp = R.i("iGetSrcUp");
    M.GetSrcDown = R.i("iGetSrcDown");
    M.GetChgUp = R.i("iGetChgUp");
    M.GetChgDown = R.i("iGetChgDown");
    M.DataList = R.l("tData");

    // Both dates use the record's one place and zone, but each has a zone object of its own to be
    // filled.
    readDate(*M.DivinDate, *M.DivinDateTimeZone, date, M, Op);
    readDate(*M.GetDivinDate, *M.GetDivinDateTimeZone, getDate, M, Op);
}

// Hand-set values of the Jin Kou Jue and Da Liu Ren records.
void userChartValues(TSubValues &V, const TCustomMyChart &M)
{
    // Read back by readChart. The hour type and the data lines, which readChart also reads, are
    // not in this list: the two writers add them themselves.
    V.append({{"iUserMonthGen", M.UserMonthGen},
              {"iUserYearFG", M.UserYearFG},
              {"iUserMonthDG", M.UserMonthDG},
              {"iUserDayFG", M.UserDayFG},
              {"iUserHourDG", M.UserHourDG},
              {"iUserFlowYearDG", M.UserFlowYearDG}});
}

// The part the Jin Kou Jue and Da Liu Ren records share: noble table,
// hand-set values and data lines.
void readChart(const TSubRow &R, TCustomMyChart &M)
{
    // Fills plain fields only and sets no date, so it needs nothing but a reset record; the caller
    // reads the kind's further columns and the date.
    M.HourType = R.i("iHourType");
    M.UserMonthGen = R.i("iUserMonthGen");
    M.UserYearFG = R.i("iUserYearFG");
    M.UserMonthDG = R.i("iUserMonthDG");
    M.UserDayFG = R.i("iUserDayFG");
    M.UserHourDG = R.i("iUserHourDG");
    M.UserFlowYearDG = R.i("iUserFlowYearDG");
    M.DataList = R.l("tData");
}

} // namespace

// ---- readers ----

void DBToMyDivin(const QSqlRecord &Row, TMyDivin &M, const TSubRowOptions &Op)
{
    // TBirRow keeps a reference to Row, not a copy, so Row has to live as long as R does.
    const TSubRow R(Row);
    // The caller may pass a record that already held another row; the reset comes first so that
    // nothing of it remains in fields no column fills.
    M.Init();
    readDivin(R, M, Op);
    // Unpacks the single integer that GetDivin6ToInt made in MyDivinToDB; the two must stay
    // inverse to each other for stored rows to keep their lines.
    M.IntToGetDivin6(R.i("iGet6"));
}

void DBToMyPlum(const QSqlRecord &Row, TMyPlum &M, const TSubRowOptions &Op)
{
    const TSubRow R(Row);
    M.Init();
    readDivin(R, M, Op);
    M.GetText = R.t("tGetText");
    // The stroke counts have no column. They are worked out from the text on each read, so they
    // follow the present word base and word options, and GetText must be set first.
    AccMyPlumWord(M, Op);
}

void DBToMyBgDivin(const QSqlRecord &Row, TMyBgDivin &M, const TSubRowOptions &Op)
{
    const TSubRow R(Row);
    M.Init();
    readCommon(R, M);
    readDate(*M.BgDivinDate, *M.BgDivinDateTimeZone, R.r("rDate"), M, Op);
}

void DBToMyGvDivin(const QSqlRecord &Row, TMyGvDivin &M, const TSubRowOptions &Op)
{
    const TSubRow R(Row);
    M.Init();
    readCommon(R, M);
    M.GetType = quint8(R.i("iGetType"));
    // Ordinals outside the enumerations read as the new record's values.
    const int card = R.i("iCardType");
    // The last enumerator is the upper bound here and for the front type below. One appended after
    // it would be refused on reading until the bound is moved as well.
    if (card >= 0 && card <= int(TGvDivinCardType::Change4))
        M.GvDivinCardType = TGvDivinCardType(card);
    const int front = R.i("iFrontType");
    if (front >= 0 && front <= int(TVadMpGvDivinType::Gon12))
        M.VadMpGvDivinType = TVadMpGvDivinType(front);
    // Damaged settings do not stop the reader: it shows the notice and goes on to the date.
    ReadDataXML(M, R.t("tData"), "SubDataBad");
    readDate(*M.GvDivinDate, *M.GvDivinDateTimeZone, R.r("rDate"), M, Op);
}

void DBToMyCMDJ(const QSqlRecord &Row, TMyCMDJ &M, const TSubRowOptions &Op)
{
    const TSubRow R(Row);
    M.Init();
    readCommon(R, M);
    const double date = R.r("rDate");
    M.UseFG = R.b("iUseFG");
    R.pillars(M.MyCMDJP4.data());
    M.Sex = R.i("iSex");
    M.UserGon5 = R.i("iUserGon5");
    // The position in this array is the index in UserInning; MyCMDJToDB pairs the same four
    // columns with the same indexes.
    static constexpr const char *inning[] = {"iUserInningYear", "iUserInningMonth", "iUserInningDay",
                                             "iUserInningHour"};
    for (int i = 0; i < 4; ++i)
        M.UserInning[i] = R.i(inning[i]);
    // Only the settings come from this text; the hand-set values above have their own columns and
    // are read even when it is damaged.
    ReadDataXML(M, R.t("tData"), "SubDataBad");
    readDate(*M.CMDJDate, *M.CMDJDateTimeZone, date, M, Op);
}

void DBToMyGold(const QSqlRecord &Row, TMyGold &M, const TSubRowOptions &Op)
{
    const TSubRow R(Row);
    M.Init();
    readCommon(R, M);
    readChart(R, M);
    M.DF = R.i("iDF");
    M.UserGold = R.b("iUserGold");
    // The moment is read only here, at the end, when readCommon has already put the place and zone
    // into the record.
    readDate(*M.GoldDate, *M.GoldDateTimeZone, R.r("rDate"), M, Op);
}

void DBToMySixz(const QSqlRecord &Row, TMySixz &M, const TSubRowOptions &Op)
{
    const TSubRow R(Row);
    M.Init();
    readCommon(R, M);
    readChart(R, M);
    // Beyond the part shared through readChart this kind has three columns of its own, which
    // MySixzToDB writes around the shared values.
    M.UserSixz = R.b("iUserSixz");
    M.UserTGGod = R.i("iUserTGGod");
    M.UserLayoutNum = R.i("iUserLayoutNum");
    readDate(*M.SixzDate, *M.SixzDateTimeZone, R.r("rDate"), M, Op);
}

void DBToMyHouse(const QSqlRecord &Row, TMyHouse &M, const TSubRowOptions &Op)
{
    const TSubRow R(Row);
    M.Init();
    readCommon(R, M);
    M.Address = R.t("tAddress");
    M.Tel = R.t("tTel");
    M.Angle = R.r("rAngle");
    M.Undergo = R.l("tUndergo");
    ReadDataXML(M, R.t("tData"), "SubDataBad");
    readDate(*M.HouseDate, *M.HouseDateTimeZone, R.r("rDate"), M, Op);
    // The flow date has no stored moment; it only takes the same reading mode as the house date.
    // As it does not pass through readDate, the case without a zone must be set here too, hence
    // the record's real flag as argument.
    M.FlowDate->SetUseDateType(readType(M.UseTimeZone, Op));
}

// ---- writers ----

qint64 MyDivinToDB(TSQLDB *SQLDB, const TMyDivin &M, qint64 BirKey1, bool IsNew1)
{
    TSubValues v = divinHead(M);
    // Placed between head and tail, where the plum table has tGetText instead; the lines go into
    // one integer column.
    v.append({"iGet6", M.GetDivin6ToInt()});
    divinTail(v, M);
    return writeSubRow(SQLDB, "BirDivin", v, M.Key, BirKey1, IsNew1);
}

qint64 MyPlumToDB(TSQLDB *SQLDB, const TMyPlum &M, qint64 BirKey1, bool IsNew1)
{
    TSubValues v = divinHead(M);
    // Only the text is stored; its stroke counts are left out, because DBToMyPlum computes them
    // again.
    v.append({"tGetText", M.GetText});
    divinTail(v, M);
    return writeSubRow(SQLDB, "BirPlum", v, M.Key, BirKey1, IsNew1);
}

qint64 MyBgDivinToDB(TSQLDB *SQLDB, const TMyBgDivin &M, qint64 BirKey1, bool IsNew1)
{
    TSubValues v{{"tClass", M.ClassText}, {"tItem", M.ItemText}, {"rDate", M.BgDivinDate->InputDateTime()}};
    addCommonTail(v, M);
    addTexts(v, M.Memo, M.Note, M.VarList, M.TagList, M.GetDataXML());
    return writeSubRow(SQLDB, "BirBgDivin", v, M.Key, BirKey1, IsNew1);
}

qint64 MyGvDivinToDB(TSQLDB *SQLDB, const TMyGvDivin &M, qint64 BirKey1, bool IsNew1)
{
    // The card and front types are stored as ordinals, so reordering their enumerators, or
    // inserting one in the middle, would change the meaning of rows already saved.
    TSubValues v{{"tClass", M.ClassText},
                 {"tItem", M.ItemText},
                 {"rDate", M.GvDivinDate->InputDateTime()},
                 {"iGetType", int(M.GetType)},
                 {"iCardType", int(M.GvDivinCardType)},
                 {"iFrontType", int(M.VadMpGvDivinType)}};
    addCommonTail(v, M);
    addTexts(v, M.Memo, M.Note, M.VarList, M.TagList, M.GetDataXML());
    return writeSubRow(SQLDB, "BirGvDivin", v, M.Key, BirKey1, IsNew1);
}

qint64 MyCMDJToDB(TSQLDB *SQLDB, const TMyCMDJ &M, qint64 BirKey1, bool IsNew1)
{
    TSubValues v{{"tClass", M.ClassText},
                 {"tItem", M.ItemText},
                 {"rDate", M.CMDJDate->InputDateTime()},
                 {"iUseFG", subFlag(M.UseFG)}};
    // The pillars are written whether or not UseFG is set, so switching the flag off does not lose
    // them.
    addPillars(v, M.MyCMDJP4.data());
    v.append({{"iSex", M.Sex},
              {"iUserGon5", M.UserGon5},
              {"iUserInningYear", M.UserInning[0]},
              {"iUserInningMonth", M.UserInning[1]},
              {"iUserInningDay", M.UserInning[2]},
              {"iUserInningHour", M.UserInning[3]}});
    addCommonTail(v, M);
    addTexts(v, M.Memo, M.Note, M.VarList, M.TagList, M.GetDataXML());
    return writeSubRow(SQLDB, "BirCMDJ", v, M.Key, BirKey1, IsNew1);
}

qint64 MyGoldToDB(TSQLDB *SQLDB, const TMyGold &M, qint64 BirKey1, bool IsNew1)
{
    // The hour type is listed here because userChartValues leaves it out, although readChart reads
    // it for both kinds.
    TSubValues v{{"tClass", M.ClassText},
                 {"tItem", M.ItemText},
                 {"rDate", M.GoldDate->InputDateTime()},
                 {"iHourType", M.HourType},
                 {"iDF", M.DF},
                 {"iUserGold", subFlag(M.UserGold)}};
    userChartValues(v, M);
    addCommonTail(v, M);
    addTexts(v, M.Memo, M.Note, M.VarList, M.TagList, BirListText(M.DataList));
    return writeSubRow(SQLDB, "BirGold", v, M.Key, BirKey1, IsNew1);
}

qint64 MySixzToDB(TSQLDB *SQLDB, const TMySixz &M, qint64 BirKey1, bool IsNew1)
{
    TSubValues v{{"tClass", M.ClassText},
                 {"tItem", M.ItemText},
                 {"rDate", M.SixzDate->InputDateTime()},
                 {"iHourType", M.HourType},
                 {"iUserSixz", subFlag(M.UserSixz)}};
    userChartValues(v, M);
    v.append({{"iUserTGGod", M.UserTGGod}, {"iUserLayoutNum", M.UserLayoutNum}});
    addCommonTail(v, M);
    addTexts(v, M.Memo, M.Note, M.VarList, M.TagList, BirListText(M.DataList));
    return writeSubRow(SQLDB, "BirSixz", v, M.Key, BirKey1, IsNew1);
}

qint64 MyHouseToDB(TSQLDB *SQLDB, const TMyHouse &M, qint64 BirKey1, bool IsNew1)
{
    TSubValues v{{"tClass", M.ClassText},
                 {"tItem", M.ItemText},
                 {"rDate", M.HouseDate->InputDateTime()},
                 {"tAddress", M.Address},
                 {"tTel", M.Tel},
                 {"rAngle", M.Angle}};
    addCommonTail(v, M);
    // Its place in the list affects only the order of columns in the statement; each value travels
    // with its column name.
    v.append({"tUndergo", BirListText(M.Undergo)});
    addTexts(v, M.Memo, M.Note, M.VarList, M.TagList, M.GetDataXML());
    return writeSubRow(SQLDB, "BirHouse", v, M.Key, BirKey1, IsNew1);
}

// ---- plum text strokes ----

void AccMyPlumWord(TMyPlum &M, const TSubRowOptions &Op)
{
    // An empty text returns before the stroke array is touched, so the array keeps what it held.
    if (M.GetText.isEmpty())
        return;
    // The limit counts UTF-16 units, not characters: one outside the basic plane takes two, so 20
    // units may be as few as 10 characters.
    QString s = M.GetText.left(20);
    // A pair cut at the end would be looked up as a lone half: drop it.
    if (s.size() == 20 && s.at(19).isHighSurrogate())
        s.chop(1);
    // Whole code points are needed so that a surrogate pair gives one lookup and one stroke entry.
    const UCS4String chars = StringToUCS4String(s);
    TVadWord w;
    std::size_t i = 0;
    for (; i < chars.size() && i < M.GetTextStrocke.size(); ++i) {
        // Starts at 0 for each character: w is reused, and one that the word base lacks must not
        // take the previous character's count. Without a word source all of them get 0.
        int stroke = 0;
        if (Op.Words &&
            Op.Words->LoadVadWord(chars[i], w, Op.UseWordStroke, Op.UseWordTS, Op.UseWordFive,
                                  Op.UseWordFiveSound, 0))
            stroke = w.Stroke;
        M.GetTextStrocke[i] = stroke;
    }
    // Goes on from where the first loop stopped: after three characters the entries from index 3
    // on become 0, so counts of an earlier, longer text do not linger.
    for (; i < M.GetTextStrocke.size(); ++i)
        M.GetTextStrocke[i] = 0;
}

// ---- counts ----

namespace {

// The table is one of the record database's, the column an integer column of Bir.
bool isCountTarget(const QString &Table, const QString &Column)
{
    // Table and column names cannot be bound as values and are joined into the SQL, so they must
    // first be found among the known fields. An empty name is refused.
    if (Table.isEmpty() || Column.isEmpty() || VadBirFields(Table).empty())
        return false;
    for (const TVadBirField &f : VadBirFields(QStringLiteral("Bir")))
        if (Column == QLatin1String(f.FieldName))
            return Column.startsWith(u'i') && Column.endsWith(QLatin1String("Count"));
    return false;
}

} // namespace

int BirsCountRefresh(TSQLDB *SQLDB, int Module, qint64 OwnerKey)
{
    // The range is checked before Module indexes DidIrizData, and the pointer before it is asked
    // for its connection. Failures here give -1 instead of raising as ExecBirSql does.
    if (Module < 0 || Module >= DidIrizCount || !SQLDB || !SQLDB->Connected())
        return -1;
    const QString table = QLatin1String(DidIrizData[Module].TableName);
    const QString column = QLatin1String(DidIrizData[Module].CountField);
    if (!isCountTarget(table, column))
        return -1;
    QSqlQuery q(SQLDB->Database());
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE iBirKey=?")))
        return -1;
    q.addBindValue(QVariant(qlonglong(OwnerKey)));
    if (!q.exec() || !q.next())
        return -1; // a count that could not be read is never stored
    bool ok = false;
    // ok tells a real count of 0, which must be stored, from a value that could not be converted,
    // which also gives 0.
    const int n = q.value(0).toInt(&ok);
    if (!ok)
        return -1;
    // Ends the SELECT before the UPDATE runs on the same connection, so that no open result stands
    // beside the write.
    q.finish();
    QSqlQuery u(SQLDB->Database());
    if (!u.prepare(QStringLiteral("UPDATE Bir SET ") + column + QStringLiteral("=? WHERE iKey=?")))
        return -1;
    // The count is bound first and the key second, as the question marks stand; the same OwnerKey
    // served as iBirKey in the count and is iKey here.
    u.addBindValue(QVariant(qlonglong(n)));
    u.addBindValue(QVariant(qlonglong(OwnerKey)));
    if (!u.exec())
        return -1;
    return n;
}
