// The records screen on a real record database in a temporary folder: the
// list statement, the orders, the count line, search, the birthday window,
// pick-only mode and the report of a chosen person.
#include "common/PageAnswer.h"
#include "common/ChildDeadline.h"
#include "foundation/ProgramFolderPaths.h"
#include "foundation/HeldFolder.h"
#include "common/InputQueryAnswer.h"
#include "common/TestImage.h"
#include "app/BirDB.h"
#include "app/BirGroup.h"
#include "calendar/SweEph.h"
#include "core/DBBir.h"
#include "core/SoftSysOp.h"
#include "core/VadDB.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "script/dialogs/ProgStopper.h"
#include "script/runner/Prog.h"
#include "script/ScriptFateHost.h"
#include "engines/FateOp.h"
#include "ui/DialogHooks.h"
#include "ui/MessageBoxFrame.h"
#include "ui/FrameworkAdd.h"
#include "ui/GraphicsHelper.h"
#include "ui/HtmlViewFrame.h"
#include "ui/ProgressFrame.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QTreeWidget>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineScript>
#include <QtWebEngineWidgets/QWebEngineView>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace birdbtest {

QString R8(const char *s) { return QString::fromUtf8(s); }

struct Person {
    const char *name;
    int sex = 1;
    int group = 1;
    const char *ename = "";
    int yearDays = 100;
    const char *tag = "";
    QByteArray photo = {};
};

class BirDBTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        lang.SetLangID(0);
        DocPath = dir.path() + QStringLiteral("/doc/");
        TempPath = dir.path() + QStringLiteral("/tmp/");
        QDir().mkpath(DocPath);
        QDir().mkpath(TempPath);
        oldProgPath = ProgPath;
        ProgPath = QStringLiteral(VELMORA_PROG_DIR "/");
        db.Doc = &ProgramFolder(DocPath);
        db.DataDir = DocPath;
        db.OpenDB();
        host = std::make_unique<QWidget>();
        host->resize(800, 600);
        frameHost = std::make_unique<TPlainFrameHost>(host.get());
        FrameHost_ = frameHost.get();
        f = std::make_unique<TBirDBFrame>();
        f->VadDB = &db;
        f->SysOp = &sysOp;
        f->ProgHost = &fateHost;
        f->NowDidIriz = [this] { return module; };
        f->LoadPerson = [this](const QSqlQuery &r) { loaded << r.value(QStringLiteral("tName")).toString(); };
    }
    void TearDown() override
    {
        f.reset();
        FrameHost_ = nullptr;
        db.CloseDB();
        ProgPath = oldProgPath;
    }
    void clear() { exec("DELETE FROM Bir"); }
    void exec(const char *sql)
    {
        QSqlQuery q(db.VadBirDB->Database());
        ASSERT_TRUE(q.exec(QString::fromUtf8(sql)));
    }
    int add(const Person &p)
    {
        QSqlQuery q(db.VadBirDB->Database());
        q.prepare(QStringLiteral("INSERT INTO Bir (tName, tEName, iSex, iGroup, iYearDays, tTag, bPhotos, rBirDate, "
                                 "rCreateDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        q.addBindValue(QString::fromUtf8(p.name));
        q.addBindValue(QString::fromUtf8(p.ename));
        q.addBindValue(p.sex);
        q.addBindValue(p.group);
        q.addBindValue(p.yearDays);
        q.addBindValue(QString::fromUtf8(p.tag));
        q.addBindValue(p.photo);
        q.addBindValue(scripttest::At(1984, 2, 5));
        q.addBindValue(double(++created));
        EXPECT_TRUE(q.exec());
        return q.lastInsertId().toInt();
    }
    void show()
    {
        f->GroupFileName = DocPath + QStringLiteral("VadBirGroup.dat");
        f->ShowFrame(QString(), [this](TVadFrame *) { ++closed; });
    }
    QStringList names() const
    {
        QStringList out;
        for (int k = 0; k < f->BirListView->count(); ++k)
            out << f->BirListView->item(k)->text();
        return out;
    }
    void choose(int row)
    {
        f->BirListView->setCurrentRow(row);
        f->BirListViewChange_();
    }

    TVadLang lang{nullptr, QString()};
    QTemporaryDir dir;
    QString oldProgPath;
    TVadDB db;
    TSysOp sysOp;
    scripttest::FateHost fateHost;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<TPlainFrameHost> frameHost;
    std::unique_ptr<TBirDBFrame> f;
    int module = 18;
    int created = 0;
    int closed = 0;
    QStringList loaded;
};

TEST(BirListQuery, SearchTextIsBoundAndEscaped)
{
    TBirListParams p;
    p.Search = QStringLiteral("a'\"%_\\");
    p.Group = 5;
    p.LoadMax = 200;
    const TBirQuery q = BirListQuery(p);
    EXPECT_FALSE(q.SQL.contains(QStringLiteral("a'"))) << q.SQL.toStdString();
    const QString cols = QStringLiteral("iKey,iGroup,tName,tEName,iSex,iUseFG,iYearFG,rBirDate,iYearDays,iUseTimeZone,tMemo,"
                                        "CASE WHEN length(bPhotos)<=65536 THEN bPhotos END AS bPhotos,") +
                         BirPhotoLengthSQL() + QStringLiteral(" AS nPhotoLength");
    EXPECT_EQ(q.SQL, QStringLiteral("SELECT ") + cols + QStringLiteral(" FROM Bir WHERE (tName LIKE ? ESCAPE '\\' OR tName LIKE ? ESCAPE '\\' OR "
                                    "tEName LIKE ? ESCAPE '\\' OR tEName LIKE ? ESCAPE '\\') AND (iGroup=5) "
                                    "ORDER BY tName ASC LIMIT 200"));
    ASSERT_EQ(q.Binds.size(), 4);
    EXPECT_EQ(q.Binds[0].toString(), QStringLiteral("%a'\"\\%\\_\\\\%"));
    p.Search.clear();
    p.Group = 1;
    p.LoadMax = -3;
    p.Today = 364;
    p.Order = TBirOrderBy::CreateDate_DESC;
    // The module's count column is read; no thumbnail when photos are off.
    p.CountField = QStringLiteral("iDivinCount");
    p.Photos = false;
    EXPECT_EQ(BirListQuery(p).SQL,
              QStringLiteral("SELECT iKey,iGroup,tName,tEName,iSex,iUseFG,iYearFG,rBirDate,iYearDays,iUseTimeZone,tMemo,"
                             "iDivinCount FROM Bir WHERE (((iYearDays>=364) AND (iYearDays<=366)) OR ((iYearDays>=1) AND "
                             "(iYearDays<=1))) ORDER BY rCreateDate DESC"));
}

TEST(BirNameOrder, FirstCharacterStrokes)
{
    std::vector<TBirData> rows;
    for (const char *n : {"李", "王", "", "Tom", "丁", "Anne"}) {
        TBirData d;
        d.tName = QString::fromUtf8(n);
        rows.push_back(d);
    }
    auto order = [&] {
        QStringList out;
        for (const TBirData &d : rows)
            out << d.tName;
        return out;
    };
    SortBirData(rows, false);
    EXPECT_EQ(order(), (QStringList{QString(), QStringLiteral("Anne"), QStringLiteral("Tom"), R8("丁"), R8("王"), R8("李")}));
    SortBirData(rows, true);
    EXPECT_EQ(order(), (QStringList{R8("李"), R8("王"), R8("丁"), QStringLiteral("Tom"), QStringLiteral("Anne"), QString()}));
    EXPECT_EQ(NameCompare_ASC(R8("李四"), R8("李三")), 0); // the same first character
}

TEST_F(BirDBTest, EmptyDatabaseShowsTheHintAndZero)
{
    clear();
    show();
    EXPECT_EQ(f->BirLabel->text(), R8("全部 (0)"));
    EXPECT_FALSE(f->AddLabel->isHidden());
    const QString hint = R8("請按清單下方左側的 [＋] 按鈕來新增記錄");
    EXPECT_EQ(f->AddLabel->text(), VadLang ? VadLang->ConvertC2C(hint, true) : hint);
    EXPECT_EQ(f->BirListView->currentRow(), -1);
    // The default groups of a first show take the free name at the close.
    f->Close();
    QTreeWidget written;
    int counter = 0;
    EXPECT_TRUE(LoadBirGroupFile(&written, DocPath + QStringLiteral("VadBirGroup.dat"), counter));
    EXPECT_EQ(counter, 6);
    EXPECT_EQ(closed, 1);
}

TEST_F(BirDBTest, StrokeOrderOnTheScreen)
{
    clear();
    for (const char *n : {"李", "王", "丁", "Tom", ""})
        add({n});
    sysOp.LastBirOrderBy = TBirOrderBy::Name_ASC;
    show();
    EXPECT_EQ(names(), (QStringList{QString(), QStringLiteral("Tom"), R8("丁"), R8("王"), R8("李")}));
    f->BirOrderByCB->setCurrentIndex(1);
    EXPECT_EQ(names(), (QStringList{R8("李"), R8("王"), R8("丁"), QStringLiteral("Tom"), QString()}));
    EXPECT_EQ(sysOp.LastBirOrderBy, TBirOrderBy::Name_DESC);
}

TEST_F(BirDBTest, SearchInBothScriptsAndWithQuotes)
{
    clear();
    add({"張三"});
    add({"张四"});
    add({"王五", 0, 1, "O'Neil 100%"});
    add({"Li_Ming"});
    add({"LiXMing"});
    show();
    f->SearchEdit->setText(R8("張"));
    EXPECT_EQ(names().size(), 2);
    f->SearchEdit->setText(R8("张"));
    EXPECT_EQ(names().size(), 2);
    f->SearchEdit->setText(QStringLiteral("o'neil"));
    EXPECT_EQ(names(), (QStringList{R8("王五 (O'Neil 100%)")}));
    f->SearchEdit->setText(QStringLiteral("100%"));
    EXPECT_EQ(names().size(), 1);
    f->SearchEdit->setText(QStringLiteral("%"));
    EXPECT_EQ(names().size(), 1);
    f->SearchEdit->setText(QStringLiteral("_"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Li_Ming")}));
    f->SearchEdit->setText(QStringLiteral("\"); DROP TABLE Bir; --"));
    EXPECT_TRUE(names().isEmpty());
    f->SearchEdit->clear();
    EXPECT_EQ(names().size(), 5);
    EXPECT_EQ(f->BirLabel->text(), R8("全部 (5)"));
}

TEST_F(BirDBTest, LimitCountLineAndTheSavedRecordAppended)
{
    clear();
    sysOp.LastBirOrderBy = TBirOrderBy::CreateDate_ASC;
    sysOp.BirRecordLoadMode = 1; // 200
    int last = 0;
    exec("BEGIN");
    for (int k = 0; k < 250; ++k)
        last = add({"P"});
    exec("COMMIT");
    show();
    EXPECT_EQ(f->BirGroupLabel->text(), R8("類別（6）"));
    EXPECT_EQ(f->BirListView->count(), 200);
    EXPECT_EQ(f->BirLabel->text(), R8("全部 (250/200)"));
    // The editor saved the last record, which lies beyond the limit.
    f->ModifyBirKey = last;
    f->BirGroupTreeViewChange();
    ASSERT_EQ(f->BirListView->count(), 201);
    EXPECT_EQ(f->BirListView->currentRow(), 200);
    EXPECT_EQ(f->BirListView->item(200)->data(Qt::UserRole).toInt(), last);
    EXPECT_EQ(f->ModifyBirKey, -1);
    // All rows: no slash.
    f->BirRecordLoadCB->setCurrentIndex(0);
    EXPECT_EQ(f->BirLabel->text(), R8("全部 (250)"));
}

TEST_F(BirDBTest, BirthdayWindowWrapsTheYearEnd)
{
    clear();
    for (int d : {362, 363, 364, 365, 366, 1, 2})
        add({"P", 1, d == 365 ? 5 : 1, "", d});
    auto keys = [&](const TBirListParams &p) {
        QSqlQuery q(db.VadBirDB->Database());
        const TBirQuery b = BirListQuery(p);
        q.prepare(b.SQL);
        for (const QVariant &v : b.Binds)
            q.addBindValue(v);
        EXPECT_TRUE(q.exec());
        QList<int> out;
        while (q.next())
            out << q.value(QStringLiteral("iYearDays")).toInt();
        std::sort(out.begin(), out.end());
        return out;
    };
    TBirListParams p;
    p.LoadMax = -3;
    p.Today = 364;
    EXPECT_EQ(keys(p), (QList<int>{1, 364, 365, 366}));
    p.Group = 5;
    EXPECT_EQ(keys(p), (QList<int>{365}));
    // The screen marks the line with the window's text.
    sysOp.BirRecordLoadMode = 6;
    show();
    EXPECT_TRUE(f->BirLabel->text().startsWith(R8("3天內生日：全部 (7/"))) << f->BirLabel->text().toStdString();
    EXPECT_EQ(f->BirLabel->palette().color(QPalette::Window), QColor(Qt::red));
}

TEST_F(BirDBTest, TaggedRecordsAndPhotos)
{
    clear();
    QByteArray png;
    {
        QImage img(40, 40, QImage::Format_RGB32);
        img.fill(Qt::green);
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "PNG");
    }
    add({"Own", 0, 5});
    add({"Tagged", 1, 2, "", 100, "g3\r\ng5"});
    add({"BadPhoto", 1, 5, "", 100, "", QByteArray("not a picture")});
    add({"Photo", 0, 5, "", 100, "", png});
    sysOp.UseBirTag = 1;
    sysOp.LastBirGroup = 5;
    sysOp.LastBirOrderBy = TBirOrderBy::CreateDate_ASC;
    show();
    ASSERT_EQ(names(), (QStringList{QStringLiteral("Own"), QStringLiteral("Tagged"), QStringLiteral("BadPhoto"),
                                    QStringLiteral("Photo")}));
    auto sex = [&](int row) { return f->BirListView->item(row)->data(Qt::UserRole + 1).toInt(); };
    EXPECT_EQ(sex(0), 0);
    EXPECT_EQ(sex(1), 3); // male, shown through its tag
    const QImage bad = f->BirListView->item(2)->data(Qt::DecorationRole).value<QImage>();
    EXPECT_EQ(bad, BirSexImage(1, bad.width()));
    const QImage photo = f->BirListView->item(3)->data(Qt::DecorationRole).value<QImage>();
    EXPECT_FALSE(photo.isNull());
    EXPECT_NE(photo, BirSexImage(0, photo.width()));
    EXPECT_EQ(f->BirLabel->text(), R8("客戶 (4)"));
}

// Pictures brought in by a restore or an import: one past the picture bound
// is never decoded (the row is listed with its sex image); a thumbnail past
// the list's bound is not shown, and the list makes its own from the photo;
// a restored older file gets thumbnails the same way.
TEST_F(BirDBTest, PicturesFromOutsideAreShownWithinTheBound)
{
    clear();
    QImage huge(5700, 5700, QImage::Format_Mono); // a few kilobytes as PNG
    huge.fill(1);
    QImage big(400, 300, QImage::Format_RGB32);
    big.fill(Qt::green);
    const QByteArray hugePng = testutil::encodedImage(huge, "PNG"), bigJpeg = testutil::encodedImage(big, "JPEG");
    add({"HugeThumb", 1, 1, "", 100, "", hugePng});
    add({"BigThumb", 0, 1, "", 100, "", bigJpeg});
    exec("UPDATE Bir SET bPhoto=bPhotos WHERE tName='BigThumb'");
    // A restored file of an older layout: photos without thumbnails.
    add({"HugePhoto", 1, 1});
    add({"BigPhoto", 0, 1});
    db.CloseDB();
    {
        TSQLDB conn(QStringLiteral("OlderLayout"));
        QSqlDatabase d = conn.Database();
        d.setDatabaseName(DocPath + QStringLiteral("VadBir.sqlite"));
        ASSERT_TRUE(d.open());
        QSqlQuery q(d);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE Thumbs AS SELECT iKey, bPhotos FROM Bir")));
        ASSERT_TRUE(q.exec(QStringLiteral("ALTER TABLE Bir DROP COLUMN bPhotos")));
        q.prepare(QStringLiteral("UPDATE Bir SET bPhoto=? WHERE tName=?"));
        for (const auto &[photo, name] : {std::pair{hugePng, "HugePhoto"}, std::pair{bigJpeg, "BigPhoto"}}) {
            q.addBindValue(photo);
            q.addBindValue(QString::fromLatin1(name));
            ASSERT_TRUE(q.exec());
        }
        q.finish();
        d.close();
    }
    db.OpenDB();
    {
        // The thumbnails written before the layout change come back.
        QSqlQuery q(db.VadBirDB->Database());
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE Bir SET bPhotos=(SELECT t.bPhotos FROM Thumbs t WHERE t.iKey=Bir.iKey) "
                                          "WHERE tName IN ('HugeThumb','BigThumb')")));
    }
    sysOp.LastBirOrderBy = TBirOrderBy::CreateDate_ASC;
    // A thumbnail the list cannot show is found when its row is drawn.
    host->show();
    show();
    ASSERT_EQ(names(), (QStringList{QStringLiteral("HugeThumb"), QStringLiteral("BigThumb"), QStringLiteral("HugePhoto"),
                                    QStringLiteral("BigPhoto")}));
    const auto icon = [&](int row) { return f->BirListView->item(row)->data(Qt::DecorationRole).value<QImage>(); };
    const auto green = [&](int row) {
        const QImage i = icon(row);
        return !i.isNull() && qGreen(i.pixel(i.width() / 2, i.height() / 2)) > 200;
    };
    const auto stored = [&] {
        QSqlQuery q(db.VadBirDB->Database());
        return q.exec(QStringLiteral("SELECT bPhotos FROM Bir WHERE tName='BigThumb'")) && q.next()
                   ? QImage::fromData(q.value(0).toByteArray()).size()
                   : QSize();
    };
    // Waits that fail the test when they run out.
    ASSERT_TRUE(testutil::waitFor([&] { return stored() == QSize(60, 60); })) << stored().width();
    ASSERT_TRUE(testutil::waitFor([&] { return green(1); }));
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(names().at(row).toStdString());
        ASSERT_FALSE(icon(row).isNull());
        if (row % 2 == 0)
            EXPECT_EQ(icon(row), BirSexImage(1, icon(row).width()));
        else
            EXPECT_TRUE(green(row));
    }
    EXPECT_EQ(f->BirLabel->text(), R8("全部 (4)"));
}

// The list reads the thumbnail without the photo: a person whose photo has a
// damaged page deep inside is listed with its thumbnail, as are the others.
TEST_F(BirDBTest, APersonWhosePhotoIsDamagedListsWithItsThumbnail)
{
    clear();
    QImage green(40, 40, QImage::Format_RGB32);
    green.fill(Qt::green);
    add({"Before", 1, 1});
    const int key = add({"Photo", 0, 1, "", 100, "", testutil::encodedImage(green, "JPEG")});
    add({"After", 1, 1});
    {
        QSqlQuery q(db.VadBirDB->Database());
        q.prepare(QStringLiteral("UPDATE Bir SET bPhoto=? WHERE iKey=?"));
        q.addBindValue(QByteArray(2 << 20, 'P'));
        q.addBindValue(key);
        ASSERT_TRUE(q.exec());
    }
    db.CloseDB();
    const QString file = DocPath + QStringLiteral("VadBir.sqlite");
    qint64 page = 0;
    {
        TSQLDB conn(QStringLiteral("DamagePhoto"));
        QSqlDatabase d = conn.Database();
        d.setDatabaseName(file);
        ASSERT_TRUE(d.open());
        QSqlQuery q(d);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT pageno FROM dbstat WHERE name='Bir' AND pagetype='overflow' "
                                          "ORDER BY path LIMIT 1 OFFSET 100")));
        ASSERT_TRUE(q.next());
        page = q.value(0).toLongLong();
        q.finish();
        d.close();
    }
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek((page - 1) * 4096));
        f.write(QByteArray(4096, '\xff')); // its link to the next page points past the file
    }
    db.OpenDB();
    sysOp.LastBirOrderBy = TBirOrderBy::CreateDate_ASC;
    show();
    ASSERT_EQ(names(), (QStringList{QStringLiteral("Before"), QStringLiteral("Photo"), QStringLiteral("After")}));
    const QImage icon = f->BirListView->item(1)->data(Qt::DecorationRole).value<QImage>();
    ASSERT_FALSE(icon.isNull());
    EXPECT_GT(qGreen(icon.pixel(icon.width() / 2, icon.height() / 2)), 200);
    // Searching runs the same reading.
    QTest::keyClicks(f->SearchEdit, QStringLiteral("Pho"));
    EXPECT_EQ(names(), QStringList{QStringLiteral("Photo")});
    // Picking that person reads the photo: the damage is told, nothing is loaded.
    QStringList loaded;
    f->LoadPerson = [&](const QSqlQuery &r) { loaded << r.value(QStringLiteral("tName")).toString(); };
    QTest::mouseClick(f->BirListView->viewport(), Qt::LeftButton, {},
                      f->BirListView->visualItemRect(f->BirListView->item(0)).center());
    EXPECT_TRUE(loaded.isEmpty());
    ASSERT_TRUE(f->MessageBoxFrame && f->MessageBoxFrame->IsAttached());
    EXPECT_TRUE(f->MessageBoxFrame->CaptionLabel->text().startsWith(Translate(QStringLiteral("DBReadError"))))
        << f->MessageBoxFrame->CaptionLabel->text().toStdString();
}

// Photos left without a thumbnail (an upkeep that ran out of its time) get
// one when the list shows them, made off the screen's thread and stored at
// 60 x 60; a photo that is no picture or is past the bound keeps none, and a
// pick never reads a photo past the byte bound.
TEST_F(BirDBTest, MissingThumbnailsAreMadeWhenListed)
{
    clear();
    QImage red(300, 200, QImage::Format_RGB32), blue(90, 160, QImage::Format_RGB32), huge(5000, 5000, QImage::Format_Mono);
    red.fill(QColor(230, 20, 20));
    blue.fill(QColor(20, 20, 230));
    huge.fill(1);
    struct Case {
        const char *name;
        QByteArray photo;
        bool made;
    };
    const Case cases[] = {
        {"Red", testutil::encodedImage(red, "JPEG"), true},
        {"Blue", testutil::encodedImage(blue, "PNG"), true},
        {"NoPicture", QByteArray("not a picture"), false},
        {"PastTheBound", testutil::encodedImage(huge, "PNG"), false},
    };
    for (const Case &c : cases) {
        const int key = add({c.name, 1, 1});
        QSqlQuery q(db.VadBirDB->Database());
        q.prepare(QStringLiteral("UPDATE Bir SET bPhoto=? WHERE iKey=?"));
        q.addBindValue(c.photo);
        q.addBindValue(key);
        ASSERT_TRUE(q.exec());
    }
    const int far = add({"PastTheBytes", 1, 1});
    exec(QStringLiteral("UPDATE Bir SET bPhoto=zeroblob(%1) WHERE iKey=%2").arg(PictureMaxBytes + 1).arg(far).toUtf8().constData());
    QSqlRecord picked;
    f->LoadPerson = [&](const QSqlQuery &r) { picked = r.record(); };
    sysOp.LastBirOrderBy = TBirOrderBy::CreateDate_ASC;
    host->show();
    show();
    ASSERT_EQ(names().size(), 5);
    const auto shown = [&](int row) {
        const QImage i = f->BirListView->item(row)->data(Qt::DecorationRole).value<QImage>();
        return i != BirSexImage(1, i.width());
    };
    ASSERT_TRUE(testutil::waitFor([&] { return shown(0) && shown(1); }));
    // The rest has had its turn: no thumbnail is being made and none has a
    // result on its way (a result starts the next one).
    ASSERT_TRUE(testutil::waitFor([] {
        QThreadPool *pool = QThreadPool::globalInstance();
        if (pool->activeThreadCount() > 0)
            return false;
        QCoreApplication::sendPostedEvents();
        return pool->activeThreadCount() == 0;
    }));
    for (int row = 0; row < 4; ++row) {
        const Case &c = cases[row];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown(row), c.made);
        QSqlQuery q(db.VadBirDB->Database());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT bPhotos FROM Bir WHERE tName='%1'").arg(QLatin1String(c.name))) && q.next());
        EXPECT_EQ(QImage::fromData(q.value(0).toByteArray()).size(), c.made ? QSize(60, 60) : QSize(0, 0));
    }
    const QImage icon = f->BirListView->item(0)->data(Qt::DecorationRole).value<QImage>();
    EXPECT_GT(qRed(icon.pixel(icon.width() / 2, icon.height() / 2)), 180);
    EXPECT_FALSE(shown(4));

    // The pick of the person whose photo is past the byte bound reads its length only.
    f->BirListView->setCurrentRow(4);
    QTest::mouseClick(f->BirListView->viewport(), Qt::LeftButton, {},
                      f->BirListView->visualItemRect(f->BirListView->item(4)).center());
    ASSERT_FALSE(picked.isEmpty());
    EXPECT_EQ(picked.value(QStringLiteral("tName")).toString(), QStringLiteral("PastTheBytes"));
    EXPECT_TRUE(picked.value(QStringLiteral("bPhoto")).isNull());
    EXPECT_EQ(picked.value(QStringLiteral("nPhotoLength")).toLongLong(), PictureMaxBytes + 1);
}

// The list reads only the columns it shows; the module's count and the memo
// still reach the third detail line.
TEST_F(BirDBTest, CountAndMemoDetailsFromTheListColumns)
{
    clear();
    const int counted = add({"Counted"});
    const int memo = add({"Memo"});
    const int plain = add({"Plain"});
    exec(QStringLiteral("UPDATE Bir SET iDivinCount=3, tMemo='m' WHERE iKey=%1").arg(counted).toUtf8().constData());
    exec(QStringLiteral("UPDATE Bir SET iSixzCount=4 WHERE iKey=%1").arg(plain).toUtf8().constData());
    {
        QSqlQuery q(db.VadBirDB->Database());
        q.prepare(QStringLiteral("UPDATE Bir SET tMemo=? WHERE iKey=?"));
        q.addBindValue(QStringLiteral("line1\r\nline2 and more"));
        q.addBindValue(memo);
        ASSERT_TRUE(q.exec());
    }
    module = 5; // six-line divination: counts in iDivinCount
    sysOp.ShowBirDateMode = 1;
    sysOp.LastBirOrderBy = TBirOrderBy::CreateDate_ASC;
    show();
    ASSERT_EQ(names(), (QStringList{QStringLiteral("Counted"), QStringLiteral("Memo"), QStringLiteral("Plain")}));
    auto detail3 = [&](int row) { return f->BirListView->item(row)->data(Qt::UserRole + 5).toString(); };
    EXPECT_TRUE(detail3(0).endsWith(QStringLiteral(" : 3"))) << detail3(0).toStdString();
    EXPECT_EQ(detail3(1), QStringLiteral("line1line2..."));
    EXPECT_EQ(detail3(2), QString()); // another module's count is not this one's
}

TEST_F(BirDBTest, AgeTextsLeaveTheNatalEnginesDateAlone)
{
    clear();
    add({"Born1984"}); // 1984-02-05, flow date 2020-06-01
    fateHost.Run(scripttest::At(1990, 7, 1, 8, 30));
    const double before = fateHost.Fate->MyData->FateDate->InputDateTime();
    sysOp.ShowBirDateMode = 2;
    fateHost.Fate->VadFateOp->AgeMode = 6; // completed Gregorian years
    show();
    const QString d1 = f->BirListView->item(0)->data(Qt::UserRole + 3).toString();
    EXPECT_TRUE(d1.startsWith(R8("36歲 "))) << d1.toStdString();
    EXPECT_TRUE(d1.contains(QStringLiteral("1984"))) << d1.toStdString();
    EXPECT_TRUE(f->BirListView->item(0)->data(Qt::UserRole + 4).toString().contains(R8("農")));
    fateHost.Fate->VadFateOp->AgeMode = 7; // nominal: one more
    f->BirGroupTreeViewChange();
    EXPECT_TRUE(f->BirListView->item(0)->data(Qt::UserRole + 3).toString().startsWith(R8("37歲 ")));
    EXPECT_EQ(fateHost.Fate->MyData->FateDate->InputDateTime(), before);
}

TEST_F(BirDBTest, GroupButtonsAskAndConfirm)
{
    clear();
    show();
    const auto addGroup = [&](const QString &Name) {
        EXPECT_TRUE(testutil::answerInputQuery(Name, Qt::Key_Return, [&] { f->BirGroupAddSBClick(); }).Asked);
    };
    addGroup(R8("  同事 "));
    EXPECT_EQ(f->BirGroup->SelectedGroup(), 7);
    EXPECT_EQ(f->BirGroupLabel->text(), R8("類別（7）"));
    EXPECT_EQ(f->BirLabel->text(), R8("同事 (0)"));
    addGroup(QString()); // blank: nothing
    EXPECT_EQ(f->BirGroup->Count(), 7);
    auto oldConfirm = DialogHooks.Confirm;
    auto oldMessage = DialogHooks.ShowMessage;
    QStringList asked, told;
    bool answer = false;
    DialogHooks.Confirm = [&](QWidget *, const QString &t) { asked << t; return answer; };
    DialogHooks.ShowMessage = [&](QWidget *, const QString &t) { told << t; };
    f->BirGroupDelSBClick(); // Cancel
    EXPECT_EQ(f->BirGroup->Count(), 7);
    answer = true;
    f->BirGroupDelSBClick();
    EXPECT_EQ(f->BirGroup->Count(), 6);
    EXPECT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[0].contains(R8("同事")));
    f->BirGroup->Goto(1);
    f->BirGroupDelSBClick();
    EXPECT_EQ(told, QStringList{R8("不能刪除「全部」這個類別！")});
    DialogHooks.Confirm = oldConfirm;
    DialogHooks.ShowMessage = oldMessage;
    // The tree is saved when the screen closes.
    f->Close();
    QTreeWidget again;
    int counter = 0;
    ASSERT_TRUE(LoadBirGroupFile(&again, f->GroupFileName, counter));
    EXPECT_EQ(FullCount(&again), 6);
}

TEST_F(BirDBTest, PickOnlyClosesWithKeyAndText)
{
    clear();
    add({"甲"});
    const int key = add({"乙", 1, 1, "B"});
    f->OnlySelBir = true;
    show();
    f->GotoBir(key);
    f->BirListViewChange_();
    EXPECT_EQ(f->ModalResult, 1);
    EXPECT_EQ(f->SelKey, key);
    EXPECT_EQ(f->SelName, R8("乙 (B)"));
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(loaded.isEmpty());
}

TEST_F(BirDBTest, ChoosingASamplePersonRunsTheStarChartIntoTheViewer)
{
    SweOpen(QStringLiteral("/usr/share/libswe/ephe"));
    sysOp.DocText = 1; // the viewer's plain-text form: no browser needed here
    sysOp.LangID = 0;
    // The shipped sample persons of a new database.
    f->LoadPerson = [this](const QSqlQuery &r) {
        loaded << r.value(QStringLiteral("tName")).toString();
        fateHost.Fate->MyData->NameSrc = r.value(QStringLiteral("tName")).toString();
        fateHost.Fate->MyData->Sex = r.value(QStringLiteral("iSex")).toInt();
        fateHost.Run(r.value(QStringLiteral("rBirDate")).toDouble());
    };
    show();
    ASSERT_GT(f->BirListView->count(), 0);
    choose(0);
    ASSERT_EQ(loaded.size(), 1);
    const QString out = TempPath + QStringLiteral("a51.htm");
    EXPECT_TRUE(QFile::exists(out));
    ASSERT_NE(f->HtmlViewFrame, nullptr);
    EXPECT_EQ(TempFolder().Shown(f->HtmlViewFrame->PageName).Words(), out);
    EXPECT_TRUE(f->HtmlViewFrame->IsAttached());
    EXPECT_TRUE(f->DialogPanel->isHidden());
    EXPECT_EQ(f->VadProg1->ProgError.ID, 0);
    EXPECT_TRUE(f->VadProg1->DocResult.contains(R8("寶瓶座")) || f->VadProg1->DocResult.contains(QStringLiteral("<h2>")));
    // Closing the viewer gives the list back.
    f->HtmlViewFrame->Close();
    EXPECT_FALSE(f->DialogPanel->isHidden());
    // Module 19 runs the sign analysis; a module without a script opens nothing.
    module = 19;
    choose(1);
    EXPECT_TRUE(QFile::exists(TempPath + QStringLiteral("a52.htm")));
    f->HtmlViewFrame->Close();
    module = 33; // no script shipped: nothing, no message
    QFile::remove(TempPath + QStringLiteral("a52.htm"));
    choose(1);
    EXPECT_FALSE(f->DialogPanel->isHidden());
}

// A shown toast with this text.
bool toastShown(const QString &Text)
{
    for (QWidget *w : QApplication::allWidgets())
        if (w->accessibleName() == Text && w->isVisible())
            return true;
    return false;
}

// A report that runs too long is stopped with the Stop button or with Escape:
// the list comes back with a notice, no report page opens.
TEST_F(BirDBTest, StoppedReportGoesBackToTheListWithANotice)
{
    QTemporaryDir progDir;
    ProgPath = progDir.path() + u'/';
    ASSERT_TRUE(QDir().mkpath(ProgPath + QStringLiteral("tw/a51")));
    {
        TVadProg p;
        p.LoadFromText(R8("迴圈:i=1到2000000000\n 設定:x=i\n"));
        ASSERT_TRUE(p.SaveToFile(ProgPath + QStringLiteral("tw/a51/a51.prg"), false));
    }
    sysOp.DocText = 1;
    sysOp.LangID = 0;
    host->show();
    show();
    ASSERT_GT(f->BirListView->count(), 0);
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Escape" : "Stop button");
        int stops = 0;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            TProgressFrame *stop = f->ProgStopper1 ? f->ProgStopper1->Frame() : nullptr;
            if (stops > 0 || !stop || !stop->isVisible())
                return;
            ++stops;
            if (byKey)
                frameHost->SendKey(Qt::Key_Escape);
            else
                QTest::mouseClick(stop->OkButton, Qt::LeftButton);
        });
        poll.start(20);
        choose(0); // returns when the run has ended
        poll.stop();
        EXPECT_EQ(stops, 1);
        EXPECT_TRUE(f->VadProg1->ProgCancel);
        EXPECT_TRUE(f->HtmlViewFrame == nullptr || !f->HtmlViewFrame->IsAttached());
        EXPECT_FALSE(f->DialogPanel->isHidden());
        EXPECT_TRUE(toastShown(Translate(QStringLiteral("ProgStopped"))));
        // The notice goes by itself.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !toastShown(Translate(QStringLiteral("ProgStopped"))); }, 30000));
    }
}

// What Expr gives in the viewer's page, read from the program's own world;
// empty where no answer came within Ms. An answer lost while a report loads
// is asked again by the wait that polls with a share of its own time.
QString pageValue(THtmlViewFrame *Viewer, const QString &Expr, int Ms = 2 * testutil::WaitMs)
{
    if (!Viewer || !Viewer->FMXChromium1)
        return {};
    return testutil::pageAnswer(Viewer->FMXChromium1->page(), Expr, QWebEngineScript::ApplicationWorld, Ms).value_or(QString());
}
constexpr int kPolledMs = testutil::WaitMs / 4;

// A report opens at its top, with the name and birth data in view, wherever
// the last one was left: the next person's, and the same one run again as
// after a save.
TEST_F(BirDBTest, EachReportOpensAtItsTop)
{
    QTemporaryDir progDir;
    ProgPath = progDir.path() + u'/';
    ASSERT_TRUE(QDir().mkpath(ProgPath + QStringLiteral("tw/a51")));
    {
        QString script = R8("標題:t\n <h1>top</h1>\n");
        for (int i = 0; i < 300; ++i)
            script += QStringLiteral(" <p>line %1</p>\n").arg(i);
        TVadProg p;
        p.LoadFromText(script);
        ASSERT_TRUE(p.SaveToFile(ProgPath + QStringLiteral("tw/a51/a51.prg"), false));
    }
    sysOp.DocText = 0; // in the browser
    sysOp.LangID = 0;
    host->show();
    show();
    ASSERT_GT(f->BirListView->count(), 1);
    for (const int row : {0, 1, 1}) {
        SCOPED_TRACE(row);
        choose(row);
        ASSERT_NE(f->HtmlViewFrame, nullptr);
        THtmlViewFrame *v = f->HtmlViewFrame;
        // The new report, not the page before it nor the empty one a new view
        // starts with, has loaded, at its zoom.
        ASSERT_TRUE(testutil::waitFor([&] {
            return pageValue(v,
                             QStringLiteral("window.seen || location.protocol != 'vadpage:' ? 'other' : "
                                            "document.readyState"),
                             kPolledMs) == u"complete";
        }));
        ASSERT_TRUE(testutil::waitFor([&] { return !v->ZoomTimer->isActive(); }));
        // The report itself, longer than the window, shown from its heading on.
        EXPECT_EQ(pageValue(v, QStringLiteral("document.querySelector('h1').textContent + ';' + "
                                              "(document.body.scrollHeight > 2 * window.innerHeight)")),
                  QStringLiteral("top;true"));
        EXPECT_EQ(pageValue(v, QStringLiteral("String(window.scrollY)")), QStringLiteral("0"));
        // The user reads on to the end and goes back to the list.
        pageValue(v, QStringLiteral("window.seen = 1; window.scrollTo(0, document.body.scrollHeight); ''"));
        ASSERT_TRUE(testutil::waitFor([&] { return pageValue(v, QStringLiteral("String(window.scrollY)"), kPolledMs).toInt() > 0; }));
        QTest::mouseClick(v->CancelButton, Qt::LeftButton);
        EXPECT_FALSE(f->DialogPanel->isHidden());
    }
}

// A pipe another user puts at the records' journal while the screen is open
// (the program's own journal goes with each save): the next search and the
// next group answer at once, the list as it was, the pipe is never opened and
// a box names it; once it is gone, the list is whole again.
TEST_F(BirDBTest, APipeAtTheJournalWhileTheScreenIsOpenLeavesTheListAnswering)
{
    static const char kChild[] = "VELMORA_BIRDB_JOURNAL_PIPE_CHILD";
    if (!testutil::inDeadlineChild(kChild)) {
        const std::string failed = testutil::childFails(kChild);
        EXPECT_TRUE(failed.empty()) << failed;
        return;
    }
    clear();
    for (const char *n : {"Ann", "Bob", "Cid"})
        add({n});
    show();
    const QStringList all = names();
    ASSERT_EQ(all.size(), 3);
    const QByteArray journal = QFile::encodeName(DocPath + QStringLiteral("VadBir.sqlite-journal"));
    ASSERT_EQ(::mkfifo(journal.constData(), 0666), 0);
    QTest::keyClicks(f->SearchEdit, QStringLiteral("Bob"));
    EXPECT_EQ(names(), all);
    ASSERT_TRUE(f->MessageBoxFrame && f->MessageBoxFrame->IsAttached());
    const QString told = f->MessageBoxFrame->CaptionLabel->text();
    EXPECT_TRUE(told.startsWith(Translate(QStringLiteral("DBReadError"))) &&
                told.contains(QStringLiteral("VadBir.sqlite-journal")))
        << told.toStdString();
    f->BirGroupTreeViewChange();
    EXPECT_EQ(names(), all);
    struct stat st {};
    ASSERT_EQ(::lstat(journal.constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::unlink(journal.constData()), 0);
    f->SearchEdit->clear();
    EXPECT_EQ(names(), all);
    f->SearchEdit->setText(QStringLiteral("Cid"));
    EXPECT_EQ(names(), QStringList{QStringLiteral("Cid")});
}

} // namespace birdbtest
