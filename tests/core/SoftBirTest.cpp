/*
 * Saves person records to a real SQLite database in a temporary directory and checks what comes
 * back. A TMyData is filled, MyDataToDB writes it to the Bir table and returns its key, and
 * DBToMyData turns the row read by that key into a second record to compare. The fixture owns the
 * directory and the open database, so no rows pass from one test to the next. Several tests alter
 * stored rows with plain SQL between the write and the read, to set up a state directly. One test
 * moves the global default zone and must put it back. The last test splits text without a
 * database.
 */
#include "CoreTestUtil.h"
#include "common/SQLiteHeapLimit.h"
#include "core/SoftBir.h"
#include "core/DBBir.h"
#include "ui/GraphicsHelper.h"
#include "core/VadDB.h"
#include "foundation/HeldFolder.h"

#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "calendar/TimeZone.h"
#include "engines/FateBase.h"

#include <QtCore/QBuffer>
#include <QtCore/QScopeGuard>
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtSql/QSqlRecord>

using coretest::TFileDB;

namespace {

// Gives each test a fresh, empty set of folders and its own open TVadDB.
class PersonRowTest : public ::testing::Test {
protected:
    // The folders are made and both paths are set before OpenDB. The paths end in a slash because
    // file names are appended to them directly, as in docDir + "VadBir.sqlite".
    void SetUp() override
    {
        QDir().mkpath(dir.filePath(QStringLiteral("doc")));
        QDir().mkpath(dir.filePath(QStringLiteral("data")));
        docDir = dir.filePath(QStringLiteral("doc")) + u'/';
        vdb.Doc = &ProgramFolder(docDir);
        vdb.DataDir = dir.filePath(QStringLiteral("data")) + u'/';
        vdb.OpenDB();
    }
    // Returns a copy of the row, which stays usable after the query is gone. A missing row is
    // reported with EXPECT, since ASSERT cannot be used in a function that returns a value, so the
    // caller goes on with a record that holds no data. SELECT * brings the table's own columns, so
    // there is no nPhotoLength here, unlike a query built on BirPersonColumns().
    QSqlRecord row(int Key)
    {
        QSqlQuery q(vdb.VadBirDB->Database());
        q.prepare(QStringLiteral("SELECT * FROM Bir WHERE iKey=?"));
        q.addBindValue(Key);
        EXPECT_TRUE(q.exec() && q.next());
        return q.record();
    }
    // A failed ASSERT leaves only this helper; the calling test carries on with the row unchanged.
    void exec(const QString &Sql)
    {
        QSqlQuery q(vdb.VadBirDB->Database());
        ASSERT_TRUE(q.exec(Sql)) << Sql.toStdString();
    }

    // Members are destroyed in reverse order, so vdb goes before the directory that holds its
    // files is removed. Keep dir declared first.
    QTemporaryDir dir;
    QString docDir;
    TVadDB vdb;
};

// Encodes a small picture in memory. Its 40 by 30 size survives a change of image format, so a
// test can recognise the photo after a save even when the bytes differ.
QByteArray pngPhoto()
{
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

TEST_F(PersonRowTest, RoundTripThroughTheWriter)
{
    TMyData m;
    m.NameSrc = QStringLiteral("林明華");
    m.SurName = 1;
    m.Sex = 1;
    m.Blood = 2;
    m.UseFG = true;
    m.NoBir = false;
    m.HourGood = true;
    m.MyP4[0].SetFG(1);
    m.MyP4[3].SetFG(59);
    m.CompanySrc = QStringLiteral("青木");
    m.Memo = {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")};
    m.Photo = pngPhoto();
    m.MyGvMain = 4;
    m.FateDate->SetInputDateTime(VadEncodeDate(1984, 3, 5) + 0.5);
    // The second argument asks for a new row and the third is its group, read back below as 3.
    // With false the record's own row is updated.
    const int key = vdb.MyDataToDB(m, true, 3);

    TFileDB f(docDir + QStringLiteral("VadBir.sqlite"));
    // True is stored as -1, not 1, so a query that looks for iUseFG=1 would miss rows written
    // here.
    EXPECT_EQ(f.value(QStringLiteral("SELECT iUseFG FROM Bir WHERE iKey=%1").arg(key)).toInt(), -1);
    EXPECT_EQ(f.value(QStringLiteral("SELECT iNoBir FROM Bir WHERE iKey=%1").arg(key)).toInt(), 0);

    TMyData r;
    // The target starts with old content to show that reading replaces it. AidName was never set
    // in m, so it must come back empty instead of keeping this text.
    r.NameSrc = QStringLiteral("left over");
    r.AidName = {QStringLiteral("left over")};
    DBToMyData(row(key), r, false);
    EXPECT_EQ(r.Key, key);
    EXPECT_EQ(r.Group, 3);
    EXPECT_EQ(r.NameSrc, m.NameSrc);
    EXPECT_EQ(r.Sex, 1);
    EXPECT_EQ(r.Blood, 2);
    EXPECT_TRUE(r.UseFG);
    EXPECT_TRUE(r.HourGood);
    EXPECT_FALSE(r.NoBir);
    EXPECT_EQ(r.MyP4[0].FG(), 1);
    EXPECT_EQ(r.MyP4[3].FG(), 59);
    EXPECT_EQ(r.CompanySrc, m.CompanySrc);
    EXPECT_EQ(r.Memo, m.Memo);
    EXPECT_EQ(r.MyGvMain, 4);
    EXPECT_TRUE(r.AidName.isEmpty());
    EXPECT_FALSE(r.Photo.isEmpty());
    // The size is compared and not the bytes, because the writer may store the picture in another
    // format: a PNG given to it is found as JPEG further down.
    EXPECT_EQ(QImage::fromData(r.Photo).size(), QSize(40, 30));
    EXPECT_DOUBLE_EQ(r.FateDate->InputDateTime(), m.FateDate->InputDateTime());
    EXPECT_EQ(r.FateDate->UseDateType(), TUseDateType::Input);
}

TEST_F(PersonRowTest, BooleansAreAnyNonZeroValue)
{
    TMyData m;
    const int key = vdb.MyDataToDB(m, true, 1);
    // The writer stores -1 for true, but rows holding 1 or 7 must read as true as well; only 0 is
    // false.
    exec(QStringLiteral("UPDATE Bir SET iUseFG=1, iHourGood=7, iNoBir=0 WHERE iKey=%1").arg(key));
    TMyData r;
    DBToMyData(row(key), r, false);
    EXPECT_TRUE(r.UseFG);
    EXPECT_TRUE(r.HourGood);
    EXPECT_FALSE(r.NoBir);
}

// The clock depends on two switches. With UseTimeZone off the date stays on Input whatever the
// option says; with it on, the last argument of DBToMyData picks TrueSun or Local. The time as
// entered is the same in all four cases.
TEST_F(PersonRowTest, ZoneBoundBirthFollowsTheTrueSunOption)
{
    TMyData m;
    m.UseTimeZone = true;
    m.Longitude = 121.5;
    m.Latitude = 25.0;
    m.Toponym = QStringLiteral("Taipei");
    m.TimeZone = QStringLiteral("Asia/Taipei");
    m.SaveToVadTimeZone(*m.FateDateTimeZone);
    m.FateDate->SetInputDateTime(VadEncodeDate(1990, 7, 1) + 0.25);
    const int zoned = vdb.MyDataToDB(m, true, 1);
    // The same record is inserted a second time, so the two rows have the same place and zone and
    // differ in the switch. This shows that a stored place alone does not change the clock.
    m.UseTimeZone = false;
    const int plain = vdb.MyDataToDB(m, true, 1);

    struct Case {
        int Key;
        bool TrueSun;
        TUseDateType Type;
    };
    const Case cases[] = {{zoned, true, TUseDateType::TrueSun},
                          {zoned, false, TUseDateType::Local},
                          {plain, true, TUseDateType::Input},
                          {plain, false, TUseDateType::Input}};
    for (const Case &c : cases) {
        TMyData r;
        DBToMyData(row(c.Key), r, c.TrueSun);
        EXPECT_EQ(r.FateDate->UseDateType(), c.Type) << c.Key << c.TrueSun;
        EXPECT_DOUBLE_EQ(r.FateDate->InputDateTime(), VadEncodeDate(1990, 7, 1) + 0.25);
        EXPECT_EQ(r.FateDateTimeZone->ID(), QStringLiteral("Asia/Taipei"));
    }
    // True solar time at 121.5° E moves the instant off the zone's clock.
    TMyData local, sun;
    DBToMyData(row(zoned), local, false);
    DBToMyData(row(zoned), sun, true);
    // The zone's clock follows the 120° E meridian. At 121.5° the sun is 1.5° ahead, at 4 minutes
    // a degree about 6 minutes, to which the equation of time is added, so the two instants cannot
    // agree.
    EXPECT_NE(local.FateDate->DateTime(), sun.FateDate->DateTime());
}

// A person stored without a place (an empty zone id, no coordinates: the
// editor's row when its place dialog is never used) is charted at the default
// place and zone of the options, not at 0°N 0°E; a person with a place keeps
// it, switch on or off. The row and the record's own fields stay as stored.
TEST_F(PersonRowTest, PersonWithoutAPlaceTakesTheOptionsDefaultPlace)
{
    struct Place {
        const char *Toponym;
        double Longitude, Latitude;
        const char *Zone;
    };
    const Place none{"", 0, 0, ""};
    const Place london{"London", -0.1276, 51.5072, "Europe/London"};
    const Place centre{"中原", 120, 25, "Asia/Taipei"}; // the shipped default
    const Place paris{"巴黎", 2.3522, 48.8566, "Europe/Paris"};
    const Place accra{"", 0, 0, "Africa/Abidjan"}; // a zone of its own at 0°, 0°
    const Place named{"某地", 0, 0, ""};          // a name alone is no place
    // Stored goes into the row, Default is what the options hold during the read, and Expect is
    // the place the chart must end up with. Own is the expected HasOwnPlace(): a zone id is enough
    // for it even at 0°, 0°, while a toponym alone is not.
    struct Case {
        const char *Name;
        Place Stored;
        bool UseTimeZone;
        const Place *Default; // null: the shipped default
        Place Expect;
        bool Own;
    };
    const Case cases[] = {
        {"no place", none, false, nullptr, centre, false},
        {"no place, switch on", none, true, nullptr, centre, false},
        {"no place, default moved", none, false, &paris, paris, false},
        {"name only", named, false, nullptr, centre, false},
        {"own place, switch off", london, false, nullptr, london, true},
        {"own place, switch on", london, true, nullptr, london, true},
        {"own place, default moved", london, false, &paris, london, true},
        {"own zone at 0°, 0°", accra, false, &paris, accra, true},
    };
    // GlobeVadTimeZone is shared by the whole program, so its content is copied here and put back
    // by the guard however the test ends. kept must be declared before the guard, which still
    // reads it when it runs.
    TVadTimeZone kept;
    kept.Assign(*GlobeVadTimeZone);
    const auto restore = qScopeGuard([&kept] { GlobeVadTimeZone->Assign(kept); });
    // The divisor has to be floating point: 16 / 24 in integers is 0 and would move the birth from
    // 16:00 to midnight.
    const double birth = VadEncodeDate(2026, 12, 13) + 16 / 24.0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // Back to the shipped default on every pass, otherwise Paris from one case would still be
        // the default in the next.
        GlobeVadTimeZone->Init();
        if (c.Default) {
            GlobeVadTimeZone->Location().SetToponym(QString::fromUtf8(c.Default->Toponym));
            GlobeVadTimeZone->Location().Longitude().SetValue(c.Default->Longitude);
            GlobeVadTimeZone->Location().Latitude().SetValue(c.Default->Latitude);
            GlobeVadTimeZone->SetID(QString::fromUtf8(c.Default->Zone));
        }
        TMyData m;
        m.Toponym = QString::fromUtf8(c.Stored.Toponym);
        m.Longitude = c.Stored.Longitude;
        m.Latitude = c.Stored.Latitude;
        m.TimeZone = QString::fromUtf8(c.Stored.Zone);
        m.UseTimeZone = c.UseTimeZone;
        m.FateDate->SetInputDateTime(birth);
        const int key = vdb.MyDataToDB(m, true, 1);

        TMyData r;
        // The true sun option is on for every case, so the clock expected below is TrueSun or
        // Input and never Local.
        DBToMyData(row(key), r, true);
        EXPECT_EQ(r.HasOwnPlace(), c.Own);
        const TVadTimeZone &z = *r.FateDateTimeZone;
        EXPECT_EQ(z.Location().Toponym(), QString::fromUtf8(c.Expect.Toponym));
        EXPECT_NEAR(z.Location().Longitude().GetValue(), c.Expect.Longitude, 1e-9);
        EXPECT_NEAR(z.Location().Latitude().GetValue(), c.Expect.Latitude, 1e-9);
        EXPECT_EQ(z.ID(), QString::fromUtf8(c.Expect.Zone));
        // The clock follows the switch alone.
        EXPECT_EQ(r.FateDate->UseDateType(), c.UseTimeZone ? TUseDateType::TrueSun : TUseDateType::Input);
        EXPECT_DOUBLE_EQ(r.FateDate->InputDateTime(), birth);
        // Sun times are those of the place used.
        TVadTimeZone at;
        // A second zone object is built straight from the expected place and serves as the
        // reference. A chart that took the right name but computed with other coordinates would
        // fail here.
        at.Location().Longitude().SetValue(c.Expect.Longitude);
        at.Location().Latitude().SetValue(c.Expect.Latitude);
        at.SetID(QString::fromUtf8(c.Expect.Zone));
        EXPECT_DOUBLE_EQ(z.SunriseTimeAt(birth), at.SunriseTimeAt(birth));
        EXPECT_DOUBLE_EQ(z.SunsetTimeAt(birth), at.SunsetTimeAt(birth));

        // Nothing is rewritten: the record keeps its own fields, and saving it
        // again stores them as they were.
        EXPECT_EQ(r.TimeZone, QString::fromUtf8(c.Stored.Zone));
        EXPECT_DOUBLE_EQ(r.Longitude, c.Stored.Longitude);
        EXPECT_DOUBLE_EQ(r.Latitude, c.Stored.Latitude);
        EXPECT_EQ(r.Toponym, QString::fromUtf8(c.Stored.Toponym));
        // This updates the row that was read, using the key DBToMyData put into r. If the default
        // place had leaked into the record's own fields, this save would make it permanent and the
        // checks on the re-read row would show it.
        vdb.MyDataToDB(r, false, 1);
        const QSqlRecord after = row(key);
        EXPECT_EQ(after.value(QStringLiteral("tTimeZone")).toString(), QString::fromUtf8(c.Stored.Zone));
        EXPECT_EQ(after.value(QStringLiteral("tToponym")).toString(), QString::fromUtf8(c.Stored.Toponym));
        EXPECT_DOUBLE_EQ(after.value(QStringLiteral("rLongitude")).toDouble(), c.Stored.Longitude);
        EXPECT_DOUBLE_EQ(after.value(QStringLiteral("rLatitude")).toDouble(), c.Stored.Latitude);
    }
}

TEST_F(PersonRowTest, PhotoThatCannotBeDecodedIsDroppedAndMissingColumnsRaise)
{
    TMyData m;
    m.Photo = pngPhoto();
    const int key = vdb.MyDataToDB(m, true, 1);
    // Four bytes that no image reader accepts, put in by SQL so that they reach the column
    // unchecked.
    exec(QStringLiteral("UPDATE Bir SET bPhoto=x'00112233' WHERE iKey=%1").arg(key));
    TMyData r;
    // Filled beforehand, so an empty photo afterwards proves that the reader cleared it and did
    // not just skip the column.
    r.Photo = pngPhoto();
    DBToMyData(row(key), r, false);
    EXPECT_TRUE(r.Photo.isEmpty());

    QSqlQuery q(vdb.VadBirDB->Database());
    // The record has only two of the columns. DBToMyData must throw for the absent ones instead of
    // filling in defaults, which a later save would write over real data.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT iKey, tName FROM Bir")) && q.next());
    EXPECT_THROW(DBToMyData(q.record(), r, false), EVadDBError);
}

// A photo past the picture bound (from a restore or an import) is neither
// decoded nor lost: the record keeps its bytes and a save keeps them too,
// without a thumbnail.
TEST_F(PersonRowTest, PhotoPastTheBoundIsKeptUndecoded)
{
    // 5700 by 5700 is about 32.5 million pixels. One bit per pixel and a single colour keep the
    // file tiny, so it is the picture's dimensions that pass the bound and not its bytes.
    QImage huge(5700, 5700, QImage::Format_Mono); // a few kilobytes as PNG
    huge.fill(0);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    huge.save(&buf, "PNG");
    TMyData m;
    const int key = vdb.MyDataToDB(m, true, 1);
    QSqlQuery q(vdb.VadBirDB->Database());
    q.prepare(QStringLiteral("UPDATE Bir SET bPhoto=? WHERE iKey=?"));
    q.addBindValue(png);
    q.addBindValue(key);
    ASSERT_TRUE(q.exec());
    TMyData r;
    DBToMyData(row(key), r, false);
    // Byte for byte the same PNG, which shows that it was not encoded again on the way.
    EXPECT_EQ(r.Photo, png);
    r.NameSrc = QStringLiteral("王");
    vdb.MyDataToDB(r, false, 1);
    const QSqlRecord after = row(key);
    EXPECT_EQ(after.value(QStringLiteral("bPhoto")).toByteArray(), png);
    EXPECT_TRUE(after.value(QStringLiteral("bPhotos")).toByteArray().isEmpty());
    EXPECT_EQ(after.value(QStringLiteral("tName")).toString(), QStringLiteral("王"));
}

// A photo past the byte bound (brought by a restore or an import) is never
// read: the next open moves it beside the person's row, the row read with
// the person columns holds only its length, and a save, or a save as a new
// person, leaves the stored bytes as they are without holding them (SQLite's
// heap kept below their size). A new photo, or none, replaces it.
TEST_F(PersonRowTest, PhotoPastTheByteBoundStaysInTheDatabase)
{
    TMyData m;
    m.NameSrc = QStringLiteral("甲");
    const int key = vdb.MyDataToDB(m, true, 1);
    QSqlQuery q(vdb.VadBirDB->Database());
    // The || operator gives text, and length() of text stops at the first zero byte; the cast back
    // to BLOB makes it count every byte. The result starts with a real PNG and exceeds
    // PictureMaxBytes by exactly that PNG's size. The two-byte thumbnail is a marker that can be
    // followed through the moves below.
    q.prepare(QStringLiteral("UPDATE Bir SET bPhoto=CAST(?||zeroblob(?) AS BLOB), bPhotos=x'0102' WHERE iKey=?"));
    q.addBindValue(pngPhoto());
    q.addBindValue(PictureMaxBytes);
    q.addBindValue(key);
    ASSERT_TRUE(q.exec());
    q.finish();
    const qint64 length = pngPhoto().size() + PictureMaxBytes;
    // Length, first bytes and thumbnail of the photo, wherever it lies; and where.
    const auto photoOf = [&](int Key) -> QString {
        QSqlQuery r(vdb.VadBirDB->Database());
        EXPECT_TRUE(r.exec(QStringLiteral("SELECT length(p), hex(substr(p,1,8)), hex(bPhotos), beside FROM (SELECT "
                                          "coalesce((SELECT bAttach FROM BirAttach WHERE iBirKey=%1 AND tItem='bPhoto'),"
                                          " bPhoto) AS p, bPhotos, length(bPhoto)=0 AS beside FROM Bir WHERE iKey=%1)")
                               .arg(Key)) && r.next());
        return r.value(0).toString() + u'|' + r.value(1).toString() + u'|' + r.value(2).toString() + u'|' +
               r.value(3).toString();
    };
    ASSERT_TRUE(photoOf(key).startsWith(QString::number(length) + QStringLiteral("|89504E47"))) << photoOf(key).toStdString();
    vdb.CloseDB();
    // Opening is what moves the photo out of the row, so the state has to be read again
    // afterwards. The thumbnail stays in Bir.
    vdb.OpenDB();
    const QString before = photoOf(key);
    EXPECT_TRUE(before.startsWith(QString::number(length) + QStringLiteral("|89504E47"))) << before.toStdString();
    EXPECT_TRUE(before.endsWith(QStringLiteral("|0102|1"))) << before.toStdString();

    // A new query is made because q was created on the connection that has since been closed.
    QSqlQuery p(vdb.VadBirDB->Database());
    p.prepare(QStringLiteral("SELECT ") + BirPersonColumns() + QStringLiteral(" FROM Bir WHERE iKey=?"));
    p.addBindValue(key);
    ASSERT_TRUE(p.exec() && p.next());
    EXPECT_EQ(p.record().indexOf(QStringLiteral("bPhotos")), -1);
    EXPECT_EQ(p.record().value(QStringLiteral("nPhotoLength")).toLongLong(), length);
    TMyData r;
    DBToMyData(p.record(), r, false);
    p.finish();
    EXPECT_TRUE(r.Photo.isEmpty());
    // PhotoKept tells a later save that a photo exists though Photo is empty. Without it the save
    // could not tell this record from one whose photo was removed.
    EXPECT_TRUE(r.PhotoKept);
    EXPECT_EQ(r.NameSrc, QStringLiteral("甲"));

    r.Key = key;
    r.NameSrc = QStringLiteral("乙");
    int copy = 0;
    {
        // The block limits the heap for the two saves only; photoOf must work on the large value
        // afterwards. A save that loaded the photo would run out of memory here. copy is declared
        // outside so that its key outlives the block.
        testutil::TSQLiteHeapLimit limit(testutil::HeapBelowPhotoBound);
        vdb.MyDataToDB(r, false, 1);
        copy = vdb.MyDataToDB(r, true, 1);
    }
    EXPECT_EQ(photoOf(key), before);
    EXPECT_EQ(row(key).value(QStringLiteral("tName")).toString(), QStringLiteral("乙"));
    // If the insert had returned the old key, the next line would compare a photo with itself and
    // prove nothing.
    ASSERT_NE(copy, key);
    EXPECT_EQ(photoOf(copy), before);

    // A photo within the bound is read as before; a new photo or none replaces a kept one.
    TMyData within;
    within.Key = key;
    within.Photo = pngPhoto();
    // Both are set on purpose: a photo in the record wins over the flag.
    within.PhotoKept = true;
    vdb.MyDataToDB(within, false, 1);
    // These three bytes open a JPEG file: the PNG passed in was encoded again and now lies in the
    // row itself.
    EXPECT_EQ(row(key).value(QStringLiteral("bPhoto")).toByteArray().left(3), QByteArray("\xFF\xD8\xFF"));
    // p keeps its prepared statement after finish(), so binding the key again is enough to read
    // the new state.
    p.addBindValue(key);
    ASSERT_TRUE(p.exec() && p.next());
    DBToMyData(p.record(), r, false);
    EXPECT_FALSE(r.Photo.isEmpty());
    EXPECT_FALSE(r.PhotoKept);
    // Neither a photo nor PhotoKept is set, which means that the person has none, so the kept one
    // is removed. The 0 expected below also shows that an empty value is left and not a null,
    // whose length would print as nothing.
    TMyData none;
    none.Key = copy;
    vdb.MyDataToDB(none, false, 1);
    EXPECT_TRUE(photoOf(copy).startsWith(QStringLiteral("0||"))) << photoOf(copy).toStdString();
    QSqlQuery left(vdb.VadBirDB->Database());
    ASSERT_TRUE(left.exec(QStringLiteral("SELECT COUNT(*) FROM BirAttach")) && left.next());
    // Both rows lost their large photo, one by replacement and one by removal, so no entry may
    // remain beside them.
    EXPECT_EQ(left.value(0).toInt(), 0);
}

// A person read by a query of its own (a script's, without the photo's
// length) keeps a photo that lies beside its row when it is saved.
TEST_F(PersonRowTest, AScriptsRowKeepsAPhotoBesideIt)
{
    TMyData m;
    const int key = vdb.MyDataToDB(m, true, 1);
    // One byte more than PictureMaxBytes, placed beside a person whose own bPhoto was saved
    // without a picture.
    exec(QStringLiteral("INSERT INTO BirAttach (iBirKey, tItem, tFileName, bAttach) VALUES (%1, 'bPhoto', 'bPhoto', "
                        "zeroblob(%2))").arg(key).arg(PictureMaxBytes + 1));
    TMyData r;
    DBToMyData(row(key), r, false);
    // row() supplies no nPhotoLength, yet the photo must still be noticed. Otherwise the save
    // below would take the empty Photo as a removal and delete it.
    EXPECT_TRUE(r.PhotoKept);
    r.NameSrc = QStringLiteral("丙");
    vdb.MyDataToDB(r, false, 1);
    QSqlQuery q(vdb.VadBirDB->Database());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT length(bAttach) FROM BirAttach WHERE iBirKey=%1").arg(key)) && q.next());
    EXPECT_EQ(q.value(0).toLongLong(), PictureMaxBytes + 1);
}

TEST_F(PersonRowTest, NameAndCompanyWritersTouchOnlyTheirColumns)
{
    TMyData m;
    m.NameSrc = QStringLiteral("王");
    m.CompanySrc = QStringLiteral("A");
    m.CompanySubSrc = QStringLiteral("B");
    m.Memo = {QStringLiteral("kept")};
    const int key = vdb.MyDataToDB(m, true, 1);
    // Both partial writers find their row by this key and return it.
    m.Key = key;
    m.NameSrc = QStringLiteral("王小明");
    m.CompanySrc = QStringLiteral("C");
    // m now differs from the row in name, company and memo. Each writer may carry over only its
    // own part: after the name writer the company is still A, and after the company writer the
    // memo is still the old one.
    m.Memo = {QStringLiteral("not written")};
    EXPECT_EQ(MyDataToDB_Name(vdb.VadBirDB.get(), m), key);
    TMyData r;
    DBToMyData(row(key), r, false);
    EXPECT_EQ(r.NameSrc, QStringLiteral("王小明"));
    EXPECT_EQ(r.CompanySrc, QStringLiteral("A"));
    EXPECT_EQ(MyDataToDB_Company(vdb.VadBirDB.get(), m), key);
    DBToMyData(row(key), r, false);
    EXPECT_EQ(r.CompanySrc, QStringLiteral("C"));
    EXPECT_EQ(r.CompanySubSrc, QStringLiteral("B"));
    EXPECT_EQ(r.Memo, QStringList{QStringLiteral("kept")});
    // A quote in the name is bound, never spliced.
    m.NameSrc = QStringLiteral("O'Neil");
    MyDataToDB_Name(vdb.VadBirDB.get(), m);
    DBToMyData(row(key), r, false);
    EXPECT_EQ(r.NameSrc, QStringLiteral("O'Neil"));
}

// A break ends a line instead of separating two, so a trailing one adds no empty item, while a
// lone break gives one empty line. A carriage return with its line feed counts once, and a null
// string gives no lines at all. The extra parentheses around the longer list keep the macro from
// splitting it at its commas.
TEST(BirTextList, LineBreaksOfEveryKind)
{
    EXPECT_EQ(BirTextList(QString()), QStringList());
    EXPECT_EQ(BirTextList(QStringLiteral("a\r\nb\nc")), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(BirTextList(QStringLiteral("a\r\n")), QStringList{QStringLiteral("a")});
    EXPECT_EQ(BirTextList(QStringLiteral("\n")), QStringList{QString()});
}

} // namespace
