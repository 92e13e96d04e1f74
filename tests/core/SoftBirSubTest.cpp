/*
 * Checks how records are written to their table rows and read back, on an in-memory database made
 * anew for each test. A test fills a record, passes it to its kind's writer, fetches the row by
 * the returned key and gives it to the matching reader, then compares fields or looks at the
 * stored columns with SQL. Person rows 7 and 9 serve as owners, so the tests can tell the right
 * owner from another. Further tests cover the options passed to the readers, the stroke lookup for
 * plum texts and the counts kept in the person row.
 */
#include "core/SoftBirSub.h"

#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "calendar/TimeZone.h"
#include "core/DBBir.h"
#include "core/VadDB.h"
#include "engines/WordSource.h"
#include "engines/cmdj/FateCMDJRec.h"
#include "engines/divin/FateBgDivin.h"
#include "engines/divin/FateDivinRec.h"
#include "engines/divin/FateGvDivin.h"
#include "engines/gold/FateGold.h"
#include "engines/house/FateHouseRec.h"
#include "engines/sixz/FateSixz.h"

#include <QtCore/QHash>
#include <QtCore/QVariant>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace {

// The person and sub-record tables of the record database, in memory.
class SubRowTest : public ::testing::Test {
protected:
    // The connection must be open before any table is made, and the tables must exist before the
    // two persons go in. Tests rely on keys 7 and 9 being there.
    void SetUp() override
    {
        // QSqlDatabase is a handle, so naming and opening the database through d affects the
        // connection that db uses everywhere else.
        QSqlDatabase d = db.Database();
        // An SQLite memory database belongs to its one connection and vanishes with it, so nothing
        // carries over to the next test.
        d.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(d.open());
        for (const char *t : {"Bir", "BirDivin", "BirPlum", "BirBgDivin", "BirGvDivin", "BirCMDJ", "BirGold",
                              "BirSixz", "BirHouse"}) {
            // The columns come from VadBirFields, the program's own field list, and not from a
            // copy here; each becomes "name type", joined by commas. A column added there appears
            // in these tables by itself.
            QStringList cols;
            for (const TVadBirField &f : VadBirFields(QLatin1String(t)))
                cols << QLatin1String(f.FieldName) + u' ' + QLatin1String(f.DataType);
            exec(QStringLiteral("CREATE TABLE ") + QLatin1String(t) + u'(' + cols.join(u',') + u')');
        }
        exec(QStringLiteral("INSERT INTO Bir (iKey, tName) VALUES (7, 'A'), (9, 'B')"));
    }
    // A failed ASSERT leaves only this helper, not the test that called it: the failure is
    // recorded and the test goes on.
    void exec(const QString &Sql)
    {
        QSqlQuery q(db.Database());
        ASSERT_TRUE(q.exec(Sql)) << q.lastError().text().toStdString() << " in " << Sql.toStdString();
    }
    // Gives the first column of the first row. A failing statement or an empty result gives an
    // invalid QVariant, which reads as 0 or an empty string, so a comparison with those values
    // does not prove that the row exists.
    QVariant value(const QString &Sql)
    {
        QSqlQuery q(db.Database());
        if (!q.exec(Sql) || !q.next())
            return {};
        return q.value(0);
    }
    // The table name is joined into the text because SQL cannot bind identifiers, while the key is
    // bound as a 64-bit value. EXPECT is used since gtest's ASSERT works only in functions
    // returning void.
    QSqlRecord row(const QString &Table, qint64 Key)
    {
        QSqlQuery q(db.Database());
        q.prepare(QStringLiteral("SELECT * FROM ") + Table + QStringLiteral(" WHERE iKey=?"));
        q.addBindValue(Key);
        EXPECT_TRUE(q.exec() && q.next()) << Table.toStdString() << " " << Key;
        return q.record();
    }

    // Declared in the fixture, so each test has its own object under this connection name.
    TSQLDB db{QStringLiteral("SubRowTest")};
};

// The common fields every kind shares, set to values no fresh record has.
void fillCommon(TCustomMyRec &R)
{
    R.ClassText = QStringLiteral("事業");
    R.ItemText = QStringLiteral("問升遷");
    R.Longitude = 121.5;
    R.Latitude = 25.05;
    R.Toponym = QStringLiteral("臺北");
    R.TimeZone = QStringLiteral("Asia/Taipei");
    // expectCommon leaves this field out, because some tests turn it on after the fill and still
    // use the common comparison.
    R.UseTimeZone = false;
    // The fraction 0.125 is exact in binary, so the sum brings no rounding of its own into the
    // comparison.
    R.CreateDate = VadEncodeDate(2020, 1, 2) + 0.125;
    // Two entries here and one in Note check both that a list is split again and that a single
    // entry stays single.
    R.Memo = {QStringLiteral("m1"), QStringLiteral("m2")};
    R.Note = {QStringLiteral("n")};
    R.VarList = {QStringLiteral("a=1")};
    R.TagList = {QStringLiteral("t1"), QStringLiteral("t2")};
}

// Counterpart of fillCommon: the literals are repeated on purpose, and a value changed in one must
// be changed in the other.
void expectCommon(const TCustomMyRec &R)
{
    EXPECT_EQ(R.ClassText, QStringLiteral("事業"));
    EXPECT_EQ(R.ItemText, QStringLiteral("問升遷"));
    EXPECT_DOUBLE_EQ(R.Longitude, 121.5);
    EXPECT_DOUBLE_EQ(R.Latitude, 25.05);
    EXPECT_EQ(R.Toponym, QStringLiteral("臺北"));
    EXPECT_EQ(R.TimeZone, QStringLiteral("Asia/Taipei"));
    EXPECT_DOUBLE_EQ(R.CreateDate, VadEncodeDate(2020, 1, 2) + 0.125);
    EXPECT_EQ(R.Memo, (QStringList{QStringLiteral("m1"), QStringLiteral("m2")}));
    EXPECT_EQ(R.Note, QStringList{QStringLiteral("n")});
    EXPECT_EQ(R.VarList, QStringList{QStringLiteral("a=1")});
    EXPECT_EQ(R.TagList, (QStringList{QStringLiteral("t1"), QStringLiteral("t2")}));
}

// The two moments differ in day and in fraction, so a reader or writer that mixes up the two date
// columns is noticed.
const double kAsked = VadEncodeDate(2023, 5, 17) + 0.4;
const double kDrawn = VadEncodeDate(2023, 5, 18) + 0.6;

// Writes a fully set record, looks at two raw columns to pin the stored form, then reads the row
// into a second record.
TEST_F(SubRowTest, SixLineRecordRoundTripWithPackedLines)
{
    TMyDivin m;
    m.Init();
    fillCommon(m);
    m.UseGod = 3;
    m.UseFG = true;
    m.DivinDate->SetInputDateTime(kAsked);
    for (int i = 0; i < 4; ++i)
        m.MyDivinP4[i].SetFG(10 * i + 5);
    m.GetType = 2;
    m.GetDivin3 = {4, 8, 15};
    m.GetDivinDate->SetInputDateTime(kDrawn);
    m.GetSrcUp = 1;
    m.GetSrcDown = 2;
    m.GetChgUp = 3;
    m.GetChgDown = 4;
    m.DataList = {QStringLiteral("x"), QStringLiteral("y")};
    // Packed as one decimal number with the first line in the lowest digit: 1 + 2*10 + 3*100 +
    // 0*1000 + 1*10000 + 2*100000 = 210321. The zero in fourth place shows that positions are
    // kept.
    m.GetDivin6 = {1, 2, 3, 0, 1, 2};
    const int key = MyDivinToDB(&db, m, 7, true);
    ASSERT_GT(key, 0);
    EXPECT_EQ(m.Key, 0); // the caller keeps the key
    EXPECT_EQ(value(QStringLiteral("SELECT iGet6 FROM BirDivin WHERE iKey=%1").arg(key)).toInt(), 210321);
    // True is stored as -1, not 1. The reader must accept both, as the end of this test expects.
    EXPECT_EQ(value(QStringLiteral("SELECT iUseFG FROM BirDivin WHERE iKey=%1").arg(key)).toInt(), -1);

    TMyDivin r;
    r.Init();
    // Filled with values that differ from the stored ones in at least one place, so lines the
    // reader failed to set would show.
    r.GetDivin6 = {3, 3, 3, 3, 3, 3};
    DBToMyDivin(row(QStringLiteral("BirDivin"), key), r, {});
    EXPECT_EQ(r.Key, key);
    expectCommon(r);
    EXPECT_EQ(r.GetDivin6, (TDivin6Type{1, 2, 3, 0, 1, 2}));
    EXPECT_EQ(r.UseGod, 3);
    EXPECT_TRUE(r.UseFG);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(r.MyDivinP4[i].FG(), 10 * i + 5);
    EXPECT_EQ(r.GetType, 2);
    EXPECT_EQ(r.GetDivin3, (TDivin3Type{4, 8, 15}));
    EXPECT_EQ(r.GetSrcUp, 1);
    EXPECT_EQ(r.GetChgDown, 4);
    EXPECT_EQ(r.DataList, (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
    EXPECT_DOUBLE_EQ(r.DivinDate->InputDateTime(), kAsked);
    EXPECT_DOUBLE_EQ(r.GetDivinDate->InputDateTime(), kDrawn);
    // The record was saved with UseTimeZone off, so the date keeps the type Input; the zone
    // objects are still given the record's zone.
    EXPECT_EQ(r.DivinDate->UseDateType(), TUseDateType::Input);
    EXPECT_EQ(r.DivinDateTimeZone->ID(), QStringLiteral("Asia/Taipei"));
    EXPECT_EQ(r.GetDivinDateTimeZone->ID(), QStringLiteral("Asia/Taipei"));

    // Any non-zero value reads as true.
    exec(QStringLiteral("UPDATE BirDivin SET iUseFG=1 WHERE iKey=%1").arg(key));
    DBToMyDivin(row(QStringLiteral("BirDivin"), key), r, {});
    EXPECT_TRUE(r.UseFG);
}

// One writer and a check of its kind, for what every kind must do alike.
struct KindCase {
    const char *Table;
    // Writes a record with the given item text and key; returns the row key.
    std::function<qint64(TSQLDB *, const QString &, qint64 Key, int BirKey, bool IsNew)> Write;
    // Reads the row back and gives its item text and key.
    std::function<std::pair<QString, qint64>(const QSqlRecord &)> Read;
};

// Wraps a kind's typed writer and reader into functions with one common signature, so that a
// single loop can run all kinds. The record type is named by the caller, and the function pointers
// must then match it.
template <class TRec>
KindCase kindCase(const char *Table, qint64 (*Writer)(TSQLDB *, const TRec &, qint64, bool),
                  void (*Reader)(const QSqlRecord &, TRec &, const TSubRowOptions &))
{
    // The lambdas capture the function pointers by value, so a KindCase stays usable after this
    // function has returned.
    return {Table,
            [Writer](TSQLDB *Db, const QString &Item, qint64 Key, int BirKey, bool IsNew) {
                TRec r;
                r.Init();
                fillCommon(r);
                r.ItemText = Item;
                // The record's key selects the row on an update; on an insert the callers pass 0
                // and use the returned key.
                r.Key = Key;
                return Writer(Db, r, BirKey, IsNew);
            },
            [Reader](const QSqlRecord &Row) {
                TRec r;
                Reader(Row, r, {});
                return std::make_pair(r.ItemText, r.Key);
            }};
}

// TMyCMDJ is no TCustomMyRec: its own filler.
KindCase cmdjCase()
{
    // fillCommon takes a TCustomMyRec, so this case sets only the item text and key, the two
    // values the shared loop compares.
    return {"BirCMDJ",
            [](TSQLDB *Db, const QString &Item, qint64 Key, int BirKey, bool IsNew) {
                TMyCMDJ r;
                r.ItemText = Item;
                r.Key = Key;
                return MyCMDJToDB(Db, r, BirKey, IsNew);
            },
            [](const QSqlRecord &Row) {
                TMyCMDJ r;
                DBToMyCMDJ(Row, r, {});
                return std::make_pair(r.ItemText, r.Key);
            }};
}

TEST_F(SubRowTest, EveryKindInsertsWithItsOwnerAndUpdatesWithoutMovingIt)
{
    const KindCase cases[] = {
        kindCase<TMyDivin>("BirDivin", MyDivinToDB, DBToMyDivin),
        kindCase<TMyPlum>("BirPlum", MyPlumToDB, DBToMyPlum),
        kindCase<TMyBgDivin>("BirBgDivin", MyBgDivinToDB, DBToMyBgDivin),
        kindCase<TMyGvDivin>("BirGvDivin", MyGvDivinToDB, DBToMyGvDivin),
        cmdjCase(),
        kindCase<TMyGold>("BirGold", MyGoldToDB, DBToMyGold),
        kindCase<TMySixz>("BirSixz", MySixzToDB, DBToMySixz),
        kindCase<TMyHouse>("BirHouse", MyHouseToDB, DBToMyHouse),
    };
    // Keys beyond 32 bits are kept: a row there makes the new rows follow it,
    // and a row at the low half of their keys must stay untouched.
    const qint64 big = (qint64(1) << 32) + 1;
    // The same steps run for every kind. Each has its own table, so the fixed keys 2 and big can
    // be inserted anew each time.
    for (const KindCase &c : cases) {
        SCOPED_TRACE(c.Table);
        const QString t = QLatin1String(c.Table);
        // big is 4294967297, so the next insert gets 4294967298, whose low 32 bits are 2. A key
        // cut to 32 bits anywhere on the way would therefore hit the row 'low', which must still
        // read 'low' at the end.
        exec(QStringLiteral("INSERT INTO %1 (iKey, iBirKey, tItem) VALUES (2, 7, 'low'), (%2, 7, 'big')")
                 .arg(t)
                 .arg(big));
        // The owner is passed apart from the record, as the third argument; key 0 in the record
        // goes with IsNew.
        const qint64 first = c.Write(&db, QStringLiteral("first"), 0, 7, true);
        const qint64 second = c.Write(&db, QStringLiteral("second"), 0, 7, true);
        // SQLite gives a new row one more than the largest key in the table, here the row 'big'.
        EXPECT_EQ(first, big + 1);
        EXPECT_EQ(second, first + 1);
        EXPECT_EQ(value(QStringLiteral("SELECT iBirKey FROM %1 WHERE iKey=%2").arg(t).arg(first)).toInt(), 7);
        // An update names another owner: the row keeps its own.
        EXPECT_EQ(c.Write(&db, QStringLiteral("changed"), first, 9, false), first);
        EXPECT_EQ(value(QStringLiteral("SELECT iBirKey FROM %1 WHERE iKey=%2").arg(t).arg(first)).toInt(), 7);
        EXPECT_EQ(c.Read(row(t, first)), std::make_pair(QStringLiteral("changed"), first));
        // The update of the first row must not spill over to its neighbour.
        EXPECT_EQ(c.Read(row(t, second)), std::make_pair(QStringLiteral("second"), second));
        EXPECT_EQ(c.Read(row(t, 2)), std::make_pair(QStringLiteral("low"), qint64(2)));
        // No column is left NULL by a writer.
        QSqlRecord rec = row(t, first);
        // Columns whose names start with b are left out of the test; for every other column the
        // writer must have supplied a value.
        for (int i = 0; i < rec.count(); ++i) {
            const QString n = rec.fieldName(i);
            if (!n.startsWith(u'b'))
                EXPECT_FALSE(rec.value(i).isNull()) << n.toStdString();
        }
    }
}

// The date type follows from two things: the UseTimeZone flag stored with the row and the
// UseTrueSunTime option given to the reader. All four combinations are tried.
TEST_F(SubRowTest, ZoneBoundMomentsFollowTheTrueSunOption)
{
    TMyCMDJ m;
    m.Longitude = 121.5;
    m.Latitude = 25.0;
    m.TimeZone = QStringLiteral("Asia/Taipei");
    m.CMDJDate->SetInputDateTime(kAsked);
    m.UseTimeZone = true;
    // The two rows differ only in UseTimeZone, so any difference in the type read back comes from
    // that flag or the option.
    const int zoned = MyCMDJToDB(&db, m, 7, true);
    m.UseTimeZone = false;
    const int plain = MyCMDJToDB(&db, m, 7, true);

    struct Case {
        int Key;
        bool TrueSun;
        TUseDateType Type;
    };
    // A zone-bound row reads as TrueSun or Local depending on the option; a row without the flag
    // stays Input either way.
    const Case cases[] = {{zoned, true, TUseDateType::TrueSun},
                          {zoned, false, TUseDateType::Local},
                          {plain, true, TUseDateType::Input},
                          {plain, false, TUseDateType::Input}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Key << " " << c.TrueSun);
        TSubRowOptions op;
        op.UseTrueSunTime = c.TrueSun;
        TMyCMDJ r;
        DBToMyCMDJ(row(QStringLiteral("BirCMDJ"), c.Key), r, op);
        EXPECT_EQ(r.CMDJDate->UseDateType(), c.Type);
        // Whatever type is chosen, the moment as entered must come back unchanged; only what is
        // derived from it may differ.
        EXPECT_DOUBLE_EQ(r.CMDJDate->InputDateTime(), kAsked);
        EXPECT_EQ(r.CMDJDateTimeZone->ID(), QStringLiteral("Asia/Taipei"));
        // The longitude must reach the zone object's location, since true solar time depends on
        // it.
        EXPECT_DOUBLE_EQ(r.CMDJDateTimeZone->Location().Longitude().GetValue(), 121.5);
    }
    // True solar time at 121.5° E moves the instant off the zone's clock.
    TSubRowOptions sunOp;
    sunOp.UseTrueSunTime = true;
    // The same row is read twice, with and without the option. Comparing DateTime() and not
    // InputDateTime() matters, because the input is equal in both.
    TMyCMDJ local, sun;
    DBToMyCMDJ(row(QStringLiteral("BirCMDJ"), zoned), local, {});
    DBToMyCMDJ(row(QStringLiteral("BirCMDJ"), zoned), sun, sunOp);
    EXPECT_NE(local.CMDJDate->DateTime(), sun.CMDJDate->DateTime());

    // Both moments of a six-line record take the type.
    TMyDivin d;
    // No moments are set here, as only their types are compared.
    d.Init();
    fillCommon(d);
    d.UseTimeZone = true;
    const int dk = MyDivinToDB(&db, d, 7, true);
    TMyDivin dr;
    DBToMyDivin(row(QStringLiteral("BirDivin"), dk), dr, sunOp);
    EXPECT_EQ(dr.DivinDate->UseDateType(), TUseDateType::TrueSun);
    EXPECT_EQ(dr.GetDivinDate->UseDateType(), TUseDateType::TrueSun);
}

// The row supplies the house date. The flow date gets its type from the row and the option, but
// its moment belongs to the caller.
TEST_F(SubRowTest, HouseRowSetsTheFlowDateTypeButNotItsMoment)
{
    TMyHouse m;
    fillCommon(m);
    m.UseTimeZone = true;
    m.HouseDate->SetInputDateTime(kAsked);
    m.Address = QStringLiteral("中山路 1 號");
    m.Tel = QStringLiteral("02-1234");
    m.Angle = 187.5;
    m.Undergo = {QStringLiteral("2001 搬入"), QStringLiteral("2010 整修")};
    m.MySKSeat = 4;
    const int key = MyHouseToDB(&db, m, 7, true);

    TMyHouse r;
    // Set before the read: kDrawn is not written to the row, so finding it afterwards shows that
    // the reader left the moment alone.
    r.FlowDate->SetInputDateTime(kDrawn);
    TSubRowOptions op;
    op.UseTrueSunTime = true;
    DBToMyHouse(row(QStringLiteral("BirHouse"), key), r, op);
    expectCommon(r);
    EXPECT_EQ(r.Address, m.Address);
    EXPECT_EQ(r.Tel, m.Tel);
    EXPECT_DOUBLE_EQ(r.Angle, 187.5);
    EXPECT_EQ(r.Undergo, m.Undergo);
    EXPECT_EQ(r.MySKSeat, 4); // through the data text
    EXPECT_DOUBLE_EQ(r.HouseDate->InputDateTime(), kAsked);
    EXPECT_EQ(r.HouseDate->UseDateType(), TUseDateType::TrueSun);
    EXPECT_EQ(r.FlowDate->UseDateType(), TUseDateType::TrueSun);
    EXPECT_DOUBLE_EQ(r.FlowDate->InputDateTime(), kDrawn);
}

// The writer leaves tData empty and the reader must ignore whatever stands there, even text that
// no XML parser would accept.
TEST_F(SubRowTest, BaZiHexagramDataColumnIsNeverRead)
{
    TMyBgDivin m;
    fillCommon(m);
    m.BgDivinDate->SetInputDateTime(kAsked);
    const int key = MyBgDivinToDB(&db, m, 7, true);
    EXPECT_EQ(value(QStringLiteral("SELECT tData FROM BirBgDivin WHERE iKey=%1").arg(key)).toString(), QString());
    exec(QStringLiteral("UPDATE BirBgDivin SET tData='<not xml' WHERE iKey=%1").arg(key));
    TMyBgDivin r;
    DBToMyBgDivin(row(QStringLiteral("BirBgDivin"), key), r, {});
    expectCommon(r);
    EXPECT_DOUBLE_EQ(r.BgDivinDate->InputDateTime(), kAsked);
    // The read gave r its key, so this update goes to the same row and replaces the broken text
    // with an empty one.
    MyBgDivinToDB(&db, r, 7, false);
    EXPECT_EQ(value(QStringLiteral("SELECT tData FROM BirBgDivin WHERE iKey=%1").arg(key)).toString(), QString());
}

// Round trips for the fields that only one kind has. Values within a record mostly differ, so that
// two columns exchanged in a writer or reader would show.
TEST_F(SubRowTest, ChartRecordsKeepTheirOwnColumns)
{
    TMyGvDivin gv;
    fillCommon(gv);
    gv.GetType = 2;
    gv.GvDivinCardType = TGvDivinCardType::Change4;
    gv.VadMpGvDivinType = TVadMpGvDivinType::Gon12;
    // Only slot 3 is filled, and the same slot is checked after the read, so a shifted index is
    // caught.
    gv.CardData[3] = QStringLiteral("K7");
    gv.OneText = QStringLiteral("one");
    const int gk = MyGvDivinToDB(&db, gv, 7, true);
    TMyGvDivin gr;
    DBToMyGvDivin(row(QStringLiteral("BirGvDivin"), gk), gr, {});
    EXPECT_EQ(gr.GetType, 2);
    EXPECT_EQ(gr.GvDivinCardType, TGvDivinCardType::Change4);
    EXPECT_EQ(gr.VadMpGvDivinType, TVadMpGvDivinType::Gon12);
    EXPECT_EQ(gr.CardData[3], QStringLiteral("K7"));
    EXPECT_EQ(gr.OneText, QStringLiteral("one"));
    // Ordinals from outside the enumerations read as a new record's.
    exec(QStringLiteral("UPDATE BirGvDivin SET iCardType=7, iFrontType=-2 WHERE iKey=%1").arg(gk));
    // gr still holds Change4 and Gon12 from the first read. Getting GvStar and Sel1 shows that the
    // reader sets a starting value for 7 and -2 and does not merely skip them.
    DBToMyGvDivin(row(QStringLiteral("BirGvDivin"), gk), gr, {});
    EXPECT_EQ(gr.GvDivinCardType, TGvDivinCardType::GvStar);
    EXPECT_EQ(gr.VadMpGvDivinType, TVadMpGvDivinType::Sel1);

    TMyCMDJ c;
    c.UseFG = true;
    for (int i = 0; i < 4; ++i)
        c.MyCMDJP4[i].SetFG(i + 11);
    c.Sex = 1;
    c.UserGon5 = 2;
    // Four different numbers reveal a wrong order; GonStep below adds zeros between other values,
    // which must keep their places.
    c.UserInning = {1, 2, 3, 4};
    c.GonStep = {0, 5, 0, 2};
    const int ck = MyCMDJToDB(&db, c, 7, true);
    TMyCMDJ cr;
    DBToMyCMDJ(row(QStringLiteral("BirCMDJ"), ck), cr, {});
    EXPECT_TRUE(cr.UseFG);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(cr.MyCMDJP4[i].FG(), i + 11);
    EXPECT_EQ(cr.Sex, 1);
    EXPECT_EQ(cr.UserGon5, 2);
    EXPECT_EQ(cr.UserInning, (std::array<int, 4>{1, 2, 3, 4}));
    EXPECT_EQ(cr.GonStep, (std::array<int, 4>{0, 5, 0, 2}));

    TMyGold g;
    fillCommon(g);
    // The integer fields of this record all get different values, so no exchange of two of them
    // can go unnoticed.
    g.HourType = 1;
    g.DF = 6;
    g.UserGold = true;
    g.UserMonthGen = 3;
    g.UserYearFG = 41;
    g.UserMonthDG = 2;
    g.UserDayFG = 17;
    g.UserHourDG = 9;
    g.UserFlowYearDG = 5;
    g.DataList = {QStringLiteral("d")};
    const int gok = MyGoldToDB(&db, g, 7, true);
    TMyGold gor;
    DBToMyGold(row(QStringLiteral("BirGold"), gok), gor, {});
    // Both tuples must list the fields in the same order; a new field has to be added at the same
    // place in each.
    EXPECT_EQ(std::tuple(gor.HourType, gor.DF, gor.UserGold, gor.UserMonthGen, gor.UserYearFG, gor.UserMonthDG,
                         gor.UserDayFG, gor.UserHourDG, gor.UserFlowYearDG),
              std::tuple(1, 6, true, 3, 41, 2, 17, 9, 5));
    EXPECT_EQ(gor.DataList, QStringList{QStringLiteral("d")});

    TMySixz s;
    fillCommon(s);
    s.HourType = 1;
    s.UserSixz = true;
    s.UserMonthGen = 4;
    s.UserYearFG = 42;
    s.UserMonthDG = 3;
    s.UserDayFG = 18;
    s.UserHourDG = 10;
    s.UserFlowYearDG = 6;
    s.UserTGGod = 7;
    // A negative number must come back as it is, not as 0 or a default.
    s.UserLayoutNum = -1;
    const int sk = MySixzToDB(&db, s, 7, true);
    TMySixz sr;
    DBToMySixz(row(QStringLiteral("BirSixz"), sk), sr, {});
    EXPECT_EQ(std::tuple(sr.HourType, sr.UserSixz, sr.UserMonthGen, sr.UserYearFG, sr.UserMonthDG, sr.UserDayFG,
                         sr.UserHourDG, sr.UserFlowYearDG, sr.UserTGGod, sr.UserLayoutNum),
              std::tuple(1, true, 4, 42, 3, 18, 10, 6, 7, -1));
}

// These failures must raise EVadDBError and not pass as a half-filled record or a returned key.
TEST_F(SubRowTest, MissingColumnOrClosedDatabaseRaise)
{
    QSqlQuery q(db.Database());
    // The result has iKey and an item text under its proper name but none of the other columns, so
    // the reader has to notice an absent column, not just an empty row.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT iKey, tName AS tItem FROM Bir")) && q.next());
    TMyGold g;
    EXPECT_THROW(DBToMyGold(q.record(), g, {}), EVadDBError);
    // This object is never opened; the null pointer below must lead to the same exception and not
    // to a crash.
    TSQLDB closed(QStringLiteral("SubRowClosed"));
    EXPECT_THROW(MyGoldToDB(&closed, g, 7, true), EVadDBError);
    EXPECT_THROW(MyGoldToDB(nullptr, g, 7, true), EVadDBError);
}

// A word base of fixed stroke counts: character code + 1, none for 'x'.
class FakeWords : public TVadWordSource {
public:
    // Every request is noted, also one that fails, so tests can check which characters were looked
    // up as well as the results. A miss still leaves Word initialised with DefStroke.
    bool LoadVadWord(quint32 U, TVadWord &Word, int, int, int, int, int DefStroke) override
    {
        Asked << U;
        Word.Init(DefStroke);
        if (U == 'x')
            return false;
        // The result lies between 1 and 1000, never 0, so a 0 in the strokes cannot come from a
        // found word. For 'a', code 97, it is 98.
        Word.Stroke = int(U % 1000) + 1;
        return true;
    }
    QList<quint32> Asked;
};

// Strokes are taken for at most the first 20 UTF-16 units of the text, one entry per unit for
// plain letters, through the word source given in the options.
TEST_F(SubRowTest, PlumTextStrokesFromTheFirstTwentyUnits)
{
    FakeWords words;
    TSubRowOptions op;
    // The options hold only a pointer, so words must outlive them; it is declared first for that
    // reason.
    op.Words = &words;

    TMyPlum p;
    p.Init();
    // The first 20 letters run from a to t; the 'x' that the fake base lacks comes later and
    // cannot disturb this part.
    p.GetText = QStringLiteral("abcdefghijklmnopqrstuvwxy"); // 25 characters
    AccMyPlumWord(p, op);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(p.GetTextStrocke[i], int(('a' + i) % 1000) + 1) << i;
    // The number of requests shows that the last five letters were not even looked up.
    EXPECT_EQ(words.Asked.size(), 20);

    // A character the base lacks gives 0; the entries after the text are 0.
    p.GetTextStrocke.fill(99);
    p.GetText = QStringLiteral("axb");
    AccMyPlumWord(p, op);
    EXPECT_EQ(p.GetTextStrocke[0], 'a' % 1000 + 1);
    // The old 99 must be replaced by 0, and the missing character keeps its place: 'b' still lands
    // in entry 2.
    EXPECT_EQ(p.GetTextStrocke[1], 0);
    EXPECT_EQ(p.GetTextStrocke[2], 'b' % 1000 + 1);
    for (int i = 3; i < 20; ++i)
        EXPECT_EQ(p.GetTextStrocke[i], 0) << i;

    // A pair cut at unit 20 is dropped, never looked up alone.
    words.Asked.clear();
    // Each of the two characters outside the basic plane takes two units, 23 in all. Unit 20 is
    // the first half of a pair, so only the 19 letters may be looked up.
    p.GetText = QString(19, u'a') + QString::fromUcs4(U"\U00020000\U00020001");
    AccMyPlumWord(p, op);
    EXPECT_EQ(words.Asked.size(), 19);
    for (quint32 u : words.Asked)
        EXPECT_EQ(u, quint32('a'));
    EXPECT_EQ(p.GetTextStrocke[19], 0);
    // A whole pair inside the 20 units is one character.
    words.Asked.clear();
    p.GetText = QString::fromUcs4(U"\U00020000") + u'b';
    AccMyPlumWord(p, op);
    // ASSERT, because the next line reads an element of the list by index.
    ASSERT_EQ(words.Asked.size(), 2);
    // The source is asked with both halves of the pair packed into one number, 0xD840DC00, and not
    // with the code point 0x20000.
    EXPECT_EQ(words.Asked[0], (quint32(0xD840) << 16) | 0xDC00);

    // An empty text changes nothing; no word base gives 0 strokes.
    p.GetTextStrocke.fill(5);
    p.GetText.clear();
    AccMyPlumWord(p, op);
    // The 5 filled in above must survive, unlike after a text that is not empty, where unused
    // entries become 0.
    EXPECT_EQ(p.GetTextStrocke[0], 5);
    p.GetText = QStringLiteral("ab");
    AccMyPlumWord(p, {});
    EXPECT_EQ(p.GetTextStrocke[0], 0);

    // The reader fills the strokes from the stored text.
    p.GetText = QStringLiteral("abc");
    const int key = MyPlumToDB(&db, p, 7, true);
    TMyPlum r;
    DBToMyPlum(row(QStringLiteral("BirPlum"), key), r, op);
    EXPECT_EQ(r.GetText, QStringLiteral("abc"));
    // The code of 'c' is 99, so the reader, given the word source in op, must arrive at 100.
    EXPECT_EQ(r.GetTextStrocke[2], 'c' % 1000 + 1);
}

// ---- counts ----

TEST_F(SubRowTest, CountsFollowTheRowsOfTheModulesTable)
{
    // Three rows go to person 7 and one to person 9, so a count that ignored the owner would give
    // 4.
    TMyDivin d;
    d.Init();
    for (int i = 0; i < 3; ++i)
        MyDivinToDB(&db, d, 7, true);
    MyDivinToDB(&db, d, 9, true);
    EXPECT_EQ(BirsCountRefresh(&db, 5, 7), 3);
    EXPECT_EQ(value(QStringLiteral("SELECT iDivinCount FROM Bir WHERE iKey=7")).toInt(), 3);
    exec(QStringLiteral("DELETE FROM BirDivin WHERE iKey=(SELECT MIN(iKey) FROM BirDivin WHERE iBirKey=7)"));
    // The rows are counted afresh, so a row deleted behind the program's back is reflected in both
    // the result and the stored column.
    EXPECT_EQ(BirsCountRefresh(&db, 5, 7), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT iDivinCount FROM Bir WHERE iKey=7")).toInt(), 2);
    // Person 9 does own a row, yet the stored count stays 0: a refresh touches only the person it
    // is asked for.
    EXPECT_EQ(value(QStringLiteral("SELECT iDivinCount FROM Bir WHERE iKey=9")).toInt(), 0);

    // Every house school counts all of the person's house rows.
    TMyHouse h;
    for (int i = 0; i < 4; ++i)
        MyHouseToDB(&db, h, 7, true);
    for (int module : {8, 9, 10, 20, 21}) {
        // Reset for each module; otherwise the 4 stored by the one before would make the check
        // pass without a new store.
        exec(QStringLiteral("UPDATE Bir SET iHouseCount=0"));
        EXPECT_EQ(BirsCountRefresh(&db, module, 7), 4) << module;
        EXPECT_EQ(value(QStringLiteral("SELECT iHouseCount FROM Bir WHERE iKey=7")).toInt(), 4) << module;
    }
}

TEST_F(SubRowTest, CountsThatCannotBeTakenStoreNothing)
{
    // The counts are set to different values other than 0, so that a stray 0, -1 or exchange
    // between columns would change the text compared below.
    exec(QStringLiteral("UPDATE Bir SET iDivinCount=5, iSealCount=6, iHouseCount=4"));
    // Joins the counts of both persons into one string; one comparison then covers every row and
    // all four columns.
    const QString counts = QStringLiteral(
        "SELECT group_concat(iDivinCount||','||iSealCount||','||iHouseCount||','||iCMDJCount) FROM Bir");
    const QString before = value(counts).toString();
    struct Case {
        int Module;
        const char *Why;
    };
    // -1 means that nothing was counted. It must come back for a module without a table as well as
    // for a number outside the catalogue.
    const Case cases[] = {{1, "no record table"}, {17, "a count column without a table"}, {-1, "no module"},
                          {41, "past the catalogue"}};
    for (const Case &c : cases)
        EXPECT_EQ(BirsCountRefresh(&db, c.Module, 7), -1) << c.Why;
    // A count that fails while being read is not stored as -1.
    exec(QStringLiteral("DROP TABLE BirDivin"));
    EXPECT_EQ(BirsCountRefresh(&db, 5, 7), -1);
    // Compared once after all failed calls on this database, so it covers the loop and the dropped
    // table together.
    EXPECT_EQ(value(counts).toString(), before);
    // An unopened database and a null pointer give -1 here, whereas the record writers throw for
    // both.
    TSQLDB closed(QStringLiteral("CountClosed"));
    EXPECT_EQ(BirsCountRefresh(&closed, 8, 7), -1);
    EXPECT_EQ(BirsCountRefresh(nullptr, 8, 7), -1);
}

} // namespace
