// 檔案 on the nine record kinds through the runner, against a record database
// of a root object of our own; 命盤 pictures of every chart kind.
#include "calendar/Date.h"
#include "foundation/ProgramFolderPaths.h"
#include "calendar/DateFunc.h"
#include "core/Soft.h"
#include "core/VadDB.h"
#include "engines/cmdj/FateCMDJ.h"
#include "engines/cmdj/FateCMDJRec.h"
#include "engines/divin/FateBgDivin.h"
#include "engines/divin/FateDivin.h"
#include "engines/divin/FateDivinRec.h"
#include "engines/divin/FateGvDivin.h"
#include "engines/fate/FateFate.h"
#include "engines/gold/FateGold.h"
#include "engines/house/FateHouse.h"
#include "engines/house/FateHouseRec.h"
#include "engines/sixz/FateSixz.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include "foundation/VadFormat.h"
#include "common/ChildDeadline.h"
#include "script/canvas/ProgCanvas.h"
#include "script/runner/Prog.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QCoreApplication>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlQuery>
#include <gtest/gtest.h>
#include <functional>
#include <atomic>
#include <thread>
#include <memory>
#include <chrono>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace recordtest {

QString U8(const char *s) { return QString::fromUtf8(s); }

struct RecordFixture : ::testing::Test {
    QTemporaryDir dir;
    QString oldDoc, oldData, oldTemp;
    TDidIriz *oldRoot = nullptr;
    std::unique_ptr<TDidIriz> soft;
    std::unique_ptr<TVadProg> prog;
    std::unique_ptr<TProgCanvas> canvas;
    int birKey = 0;

    void SetUp() override
    {
        oldDoc = DocPath;
        oldData = DataPath;
        oldTemp = TempPath;
        DocPath = dir.filePath(QStringLiteral("doc")) + u'/';
        DataPath = dir.filePath(QStringLiteral("data")) + u'/';
        TempPath = dir.filePath(QStringLiteral("tmp")) + u'/';
        for (const QString &p : {DocPath, DataPath, TempPath})
            QDir().mkpath(p);
        soft = std::make_unique<TDidIriz>(1, true);
        oldRoot = DidIriz1;
        DidIriz1 = soft.get();
        ASSERT_TRUE(soft->VadDB && soft->VadDB->VadBirDB && soft->VadDB->VadBirDB->Connected());
        prog = std::make_unique<TVadProg>();
        canvas = std::make_unique<TProgCanvas>(*prog, soft.get());
        // The owner of every sub-record row.
        TMyData &my = *soft->VadFate->MyData;
        my.NameSrc = U8("第一");
        birKey = soft->VadDB->MyDataToDB(my, true, 1);
        my.NameSrc = U8("第二");
        soft->VadDB->MyDataToDB(my, true, 1);
        my.NameSrc = U8("原");
    }
    void TearDown() override
    {
        canvas.reset();
        prog.reset();
        DidIriz1 = oldRoot;
        soft.reset();
        DocPath = oldDoc;
        DataPath = oldData;
        TempPath = oldTemp;
    }
    void run(const QString &Script)
    {
        prog->ProgError.ProgWarning.clear();
        prog->LoadFromText(Script);
        prog->ProgRun(false);
    }
    int count(const QString &Table)
    {
        QSqlQuery q(soft->VadDB->VadBirDB->Database());
        return q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + Table) && q.next() ? q.value(0).toInt() : -1;
    }
};

// The text field a kind's test rows differ in, on the kind's engine record.
using TItemOf = std::function<QString &(TDidIriz &)>;
// Writes the engine record as a new row of the owner.
using TWrite = std::function<void(TDidIriz &, int)>;

struct KindCase {
    const char *Keyword;
    const char *Table;
    TItemOf Item;
    TWrite Write;
};

const KindCase kKinds[] = {
    {"生日", "Bir", [](TDidIriz &d) -> QString & { return d.VadFate->MyData->NameSrc; }, nullptr},
    {"副檔卜卦", "BirDivin", [](TDidIriz &d) -> QString & { return d.VadDivin->MyDivin->ItemText; },
     [](TDidIriz &d, int k) { d.MyDivinToDB(*d.VadDivin->MyDivin, k, true); }},
    {"副檔梅花", "BirPlum", [](TDidIriz &d) -> QString & { return d.VadPlum->MyPlum->ItemText; },
     [](TDidIriz &d, int k) { d.MyPlumToDB(*d.VadPlum->MyPlum, k, true); }},
    {"副檔玄卦", "BirBgDivin", [](TDidIriz &d) -> QString & { return d.VadBgDivin->MyBgDivin->ItemText; },
     [](TDidIriz &d, int k) { d.MyBgDivinToDB(*d.VadBgDivin->MyBgDivin, k, true); }},
    {"副檔紫卦", "BirGvDivin", [](TDidIriz &d) -> QString & { return d.VadGvDivin->MyGvDivin->ItemText; },
     [](TDidIriz &d, int k) { d.MyGvDivinToDB(*d.VadGvDivin->MyGvDivin, k, true); }},
    {"副檔奇門", "BirCMDJ", [](TDidIriz &d) -> QString & { return d.VadCMDJ->MyCMDJ->ItemText; },
     [](TDidIriz &d, int k) { d.MyCMDJToDB(*d.VadCMDJ->MyCMDJ, k, true); }},
    {"副檔金口", "BirGold", [](TDidIriz &d) -> QString & { return d.VadGold->MyGold->ItemText; },
     [](TDidIriz &d, int k) { d.MyGoldToDB(*d.VadGold->MyGold, k, true); }},
    {"副檔六壬", "BirSixz", [](TDidIriz &d) -> QString & { return d.VadSixz->MySixz->ItemText; },
     [](TDidIriz &d, int k) { d.MySixzToDB(*d.VadSixz->MySixz, k, true); }},
    {"副檔風水", "BirHouse", [](TDidIriz &d) -> QString & { return d.VadHouse->MyHouse->ItemText; },
     [](TDidIriz &d, int k) { d.MyHouseToDB(*d.VadHouse->MyHouse, k, true); }},
};

TEST_F(RecordFixture, EveryKindStepsThroughItsRowsAndRestores)
{
    for (const KindCase &c : kKinds) {
        SCOPED_TRACE(c.Keyword);
        QString &item = c.Item(*soft);
        if (c.Write) {
            item = U8("第一");
            c.Write(*soft, birKey);
            item = U8("第二");
            c.Write(*soft, birKey);
            item = U8("原");
        }
        const QString kind = U8("檔案:") + U8(c.Keyword) + u'=';
        // The new database holds sample rows: only ours, by owner.
        const QString sql = u'\'' + QStringLiteral("SELECT * FROM ") + QLatin1String(c.Table) +
                            (c.Write ? QStringLiteral(" WHERE iBirKey=%1") : QStringLiteral(" WHERE iKey>=%1")).arg(birKey) +
                            QStringLiteral(" ORDER BY iKey") + u'\'';
        // SQL with one argument does nothing.
        run(kind + U8("開始動作\n") + kind + U8("SQL\n"));
        EXPECT_EQ(prog->ProgError.ID, 0);
        EXPECT_EQ(c.Item(*soft), U8("原"));
        // A row without the kind's columns warns and leaves the record alone.
        run(kind + U8("SQL,'SELECT 1 AS x'\n"));
        EXPECT_EQ(prog->ProgError.ID, 0);
        EXPECT_FALSE(prog->ProgError.ProgWarning.isEmpty());
        EXPECT_EQ(c.Item(*soft), U8("原"));
        run(kind + U8("SQL,") + sql + u'\n');
        EXPECT_EQ(prog->ProgError.ID, 0) << prog->ProgErrorMessage().toStdString();
        EXPECT_TRUE(prog->ProgError.ProgWarning.isEmpty()) << prog->ProgError.ProgWarning.toStdString();
        EXPECT_EQ(c.Item(*soft), U8("第一"));
        // The cursor stays open between runs; past the end the last row stays.
        run(kind + U8("下筆\n"));
        EXPECT_EQ(c.Item(*soft), U8("第二"));
        run(kind + U8("下筆\n"));
        EXPECT_EQ(c.Item(*soft), U8("第二"));
        run(kind + U8("結束動作\n") + kind + U8("下筆\n"));
        EXPECT_EQ(c.Item(*soft), U8("原")) << "the scratch copy comes back, the cursor is gone";
        EXPECT_EQ(prog->ProgError.ID, 0);
    }
}

TEST_F(RecordFixture, NaturalChartFollowsTheLoadedPerson)
{
    // The loaded row is recomputed: the natal date is the row's.
    TMyData &my = *soft->VadFate->MyData;
    my.FateDate->SetInputDateTime(VadEncodeDate(1990, 6, 1) + 0.5);
    my.NameSrc = U8("後");
    const int key = soft->VadDB->MyDataToDB(my, true, 1);
    my.FateDate->SetInputDateTime(VadEncodeDate(2000, 1, 1) + 0.5);
    my.NameSrc = U8("原");
    const QString sql = QStringLiteral("SELECT * FROM Bir WHERE iKey=%1").arg(key);
    run(U8("檔案:生日=SQL,'") + sql + QStringLiteral("'\n"));
    EXPECT_TRUE(prog->ProgError.ProgWarning.isEmpty()) << prog->ProgError.ProgWarning.toStdString();
    EXPECT_EQ(my.NameSrc, U8("後"));
    EXPECT_NEAR(my.FateDate->InputDateTime(), VadEncodeDate(1990, 6, 1) + 0.5, 1e-6);
    // The query is the cursor's, not a variable a script could read or set.
    EXPECT_EQ(canvas->BirSQL, sql);
    TProgValue v;
    EXPECT_FALSE(prog->ProgFindVar(QStringLiteral("BirSQL"), v));
}

struct RefusedCase {
    const char *Sql;
};

TEST_F(RecordFixture, WritesAndNonQueriesAreRefusedTableIntact)
{
    TMyDivin &rec = *soft->VadDivin->MyDivin;
    rec.ItemText = U8("第一");
    soft->MyDivinToDB(rec, birKey, true);
    rec.ItemText = U8("第二");
    soft->MyDivinToDB(rec, birKey, true);
    rec.ItemText = U8("原");
    const QString copy = TempPath + QStringLiteral("copy.db");
    const RefusedCase cases[] = {
        {"DELETE FROM BirDivin"},
        {"SELECT * FROM BirDivin; DELETE FROM BirDivin"},
        {"INSERT INTO BirDivin (iBirKey) VALUES (1) RETURNING *"},
        {"UPDATE BirDivin SET tItem=1 RETURNING *"},
        {"DROP TABLE BirDivin"},
        // turning the guard off is refused, and the next write still fails
        {"PRAGMA query_only=OFF"},
        {"DELETE FROM BirDivin RETURNING *"},
        {"VACUUM INTO \"COPY\""},
        {"CREATE TABLE X (a)"},
        {"ATTACH DATABASE \"COPY\" AS x"},
        {"SELECT load_extension(char(120))"},
        {"WITH d AS (SELECT 1) DELETE FROM BirDivin"},
        {"SELECT 1 AS x"}, // rows, but not of the kind: the record keeps its values
        {"SELECT * FROM NoSuchTable"},
        {""},
    };
    for (const RefusedCase &c : cases) {
        QString sql = U8(c.Sql);
        sql.replace(QStringLiteral("COPY"), copy);
        SCOPED_TRACE(sql.toStdString());
        run(U8("檔案:副檔卜卦=SQL,'") + sql + QStringLiteral("'\n"));
        EXPECT_EQ(prog->ProgError.ID, 0);
        EXPECT_FALSE(prog->ProgError.ProgWarning.isEmpty()) << "a refusal warns";
        EXPECT_EQ(rec.ItemText, U8("原"));
        EXPECT_EQ(count(QStringLiteral("BirDivin")), 2);
        EXPECT_FALSE(QFile::exists(copy));
    }
    QSqlQuery q(soft->VadDB->VadBirDB->Database());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT tItem FROM BirDivin ORDER BY iKey")));
    QStringList items;
    while (q.next())
        items << q.value(0).toString();
    EXPECT_EQ(items, QStringList({U8("第一"), U8("第二")}));
    // The record database itself still takes writes.
    soft->MyDivinToDB(rec, birKey, true);
    EXPECT_EQ(count(QStringLiteral("BirDivin")), 3);
}

TEST_F(RecordFixture, WorkerQueriesThroughAConnectionOfItsThread)
{
    TMyDivin &rec = *soft->VadDivin->MyDivin;
    for (const char *item : {"第一", "第二"}) {
        rec.ItemText = U8(item);
        soft->MyDivinToDB(rec, birKey, true);
    }
    rec.ItemText = U8("原");
    const QString sql = U8("檔案:副檔卜卦=SQL,'SELECT * FROM BirDivin WHERE iBirKey=%1 ORDER BY iKey'\n").arg(birKey);
    prog->IsThread = true;
    std::thread worker([&] { run(sql); });
    worker.join();
    prog->IsThread = false;
    EXPECT_EQ(prog->ProgError.ID, 0);
    EXPECT_TRUE(prog->ProgError.ProgWarning.isEmpty()) << prog->ProgError.ProgWarning.toStdString();
    EXPECT_EQ(rec.ItemText, U8("第一"));
    // The worker's cursor is not stepped from here; a query here opens its own.
    run(U8("檔案:副檔卜卦=下筆\n"));
    EXPECT_EQ(rec.ItemText, U8("第一"));
    run(sql + U8("檔案:副檔卜卦=下筆\n"));
    EXPECT_TRUE(prog->ProgError.ProgWarning.isEmpty()) << prog->ProgError.ProgWarning.toStdString();
    EXPECT_EQ(rec.ItemText, U8("第二"));
}

// A worker's queries go on while the main thread reopens records in a folder
// that takes no writes, with a pipe at the records' journal: the pipe may
// stand for a save cut short, so the records are not shown, and each query on
// a handler of its own answers at once with no row, never opening the pipe
// (which waits there for ever). Root writes any folder, so as root the test
// runs again as the user nobody.
TEST_F(RecordFixture, WorkerQueriesWhileTheRecordsReopen)
{
    static const char kChild[] = "VELMORA_RECORD_REOPEN_CHILD";
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet(kChild)) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *v : {"GTEST_OUTPUT", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "XML_OUTPUT_FILE", "TMPDIR"})
            env.remove(QString::fromLatin1(v));
        env.insert(QLatin1String(kChild), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QStringLiteral("setpriv"),
                    {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups"),
                     QCoreApplication::applicationFilePath(),
                     QStringLiteral("--gtest_filter=RecordFixture.WorkerQueriesWhileTheRecordsReopen")});
        ASSERT_TRUE(child.waitForFinished(120000)) << "the worker hangs";
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0);
        return;
    }
    TMyDivin &rec = *soft->VadDivin->MyDivin;
    rec.ItemText = U8("第一");
    soft->MyDivinToDB(rec, birKey, true);
    rec.ItemText = U8("原");
    soft->VadDB->CloseDB();
    const QString journal = DocPath + QStringLiteral("VadBir.sqlite-journal");
    ASSERT_EQ(::mkfifo(QFile::encodeName(journal).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(DocPath).constData(), 0555), 0);
    auto writable = qScopeGuard([&] { ::chmod(QFile::encodeName(DocPath).constData(), 0755); });
    soft->VadDB->OpenDB();
    EXPECT_FALSE(soft->VadDB->VadBirDB->Connected());

    // A reader waiting on the pipe is let go, and counted.
    std::atomic<bool> done{false};
    std::atomic<int> waited{0};
    std::thread rescuer([&] {
        while (!done) {
            const int fd = ::open(QFile::encodeName(journal).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ++waited;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    const QString sql = U8("檔案:副檔卜卦=SQL,'SELECT * FROM BirDivin WHERE iBirKey=%1'\n").arg(birKey);
    constexpr int kQueries = 300;
    std::vector<std::unique_ptr<TVadProg>> progs;
    std::vector<std::unique_ptr<TProgCanvas>> canvases;
    for (int i = 0; i < kQueries; ++i) {
        progs.push_back(std::make_unique<TVadProg>());
        canvases.push_back(std::make_unique<TProgCanvas>(*progs.back(), soft.get()));
        progs.back()->IsThread = true;
        progs.back()->LoadFromText(sql);
    }
    QStringList failed;
    std::thread worker([&] {
        for (auto &p : progs) {
            rec.ItemText = U8("原");
            p->ProgRun(false);
            if (p->ProgError.ID != 0 || rec.ItemText != U8("原"))
                failed << p->ProgErrorMessage() + p->ProgError.ProgWarning;
        }
        // The connections close on the thread that opened them.
        canvases.clear();
        done = true;
    });
    int reopens = 0;
    while (!done) {
        soft->VadDB->OpenDB();
        ++reopens;
    }
    worker.join();
    rescuer.join();
    EXPECT_GT(reopens, 0);
    EXPECT_EQ(waited, 0) << "a query opened the records without reading them as they stand";
    EXPECT_TRUE(failed.isEmpty()) << failed.size() << " failed: " << failed.value(0).toStdString();
    EXPECT_FALSE(soft->VadDB->VadBirDB->Connected());
}

// 命盤 存檔 of every chart kind: a picture in temp that is not blank.
// Another user's pipe put at the records' name while they are open: a
// script's query answers at once with words naming the file as the user
// knows it, and the records the program holds read on.
TEST_F(RecordFixture, APipeAtTheRecordsNameLeavesAScriptQueryAnswering)
{
    static const char kChild[] = "VELMORA_RECORD_PIPE_CHILD";
    if (!testutil::inDeadlineChild(kChild)) {
        const std::string failed = testutil::childFails(kChild);
        EXPECT_TRUE(failed.empty()) << failed;
        return;
    }
    const QString bir = DocPath + QStringLiteral("VadBir.sqlite");
    ASSERT_TRUE(QFile::rename(bir, DocPath + QStringLiteral("kept.sqlite")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(bir).constData(), 0666), 0);
    const int persons = count(QStringLiteral("Bir"));
    run(U8("檔案:生日=SQL,'SELECT * FROM Bir ORDER BY iKey'\n標題:t\n #{生日.總數}#"));
    const QString warning = prog->ProgError.ProgWarning;
    EXPECT_TRUE(warning.contains(VadFormat(Translate(QStringLiteral("DBFileNotRegular")), {QDir::toNativeSeparators(bir)})))
        << warning.toStdString();
    EXPECT_FALSE(warning.contains(QStringLiteral("/proc/self/fd"))) << warning.toStdString();
    EXPECT_EQ(count(QStringLiteral("Bir")), persons);
    EXPECT_GT(persons, 0);
}

TEST_F(RecordFixture, ChartPicturesOfEveryKind)
{
    soft->AccFate();
    const char *kinds[] = {"八字命盤", "紫微命盤", "卜卦", "梅花", "奇門", "金口", "六壬"};
    for (const char *k : kinds) {
        SCOPED_TRACE(k);
        const QString file = TempPath + QStringLiteral("chart.png");
        QFile::remove(file);
        run(U8("命盤:") + U8(k) + U8("=重算\n命盤:") + U8(k) + U8("=存檔,300,400,10,系統.暫存+'chart.png'\n"));
        EXPECT_EQ(prog->ProgError.ID, 0);
        EXPECT_TRUE(prog->ProgError.ProgWarning.isEmpty()) << prog->ProgError.ProgWarning.toStdString();
        const QImage img(file);
        ASSERT_FALSE(img.isNull());
        EXPECT_GE(img.width(), 300);
        // Margin and background are opaque white; the chart draws on it.
        EXPECT_EQ(img.pixel(2, 2), 0xFFFFFFFFu);
        int inked = 0;
        for (int y = 0; y < img.height(); y += 3)
            for (int x = 0; x < img.width(); x += 3)
                inked += img.pixel(x, y) != 0xFFFFFFFFu;
        EXPECT_GT(inked, 50) << "not blank";

        // Outside temp, too large, or on a worker: nothing written.
        const QString outside = DocPath + QStringLiteral("chart.png");
        run(U8("命盤:") + U8(k) + U8("=存檔,300,400,10,'") + outside + QStringLiteral("'\n"));
        EXPECT_FALSE(QFile::exists(outside));
        EXPECT_FALSE(prog->ProgError.ProgWarning.isEmpty());
        QFile::remove(file);
        run(U8("命盤:") + U8(k) + U8("=存檔,9000,400,10,系統.暫存+'chart.png'\n"));
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_FALSE(prog->ProgError.ProgWarning.isEmpty());
        prog->IsThread = true;
        run(U8("命盤:") + U8(k) + U8("=存檔,300,400,10,系統.暫存+'chart.png'\n"));
        prog->IsThread = false;
        EXPECT_EQ(prog->ProgError.ID, 13);
        EXPECT_FALSE(QFile::exists(file));
    }
}

// Script queries call only harmless functions; a query that runs on is
// ended by the time limit with a warning and leaves the run going.
TEST_F(RecordFixture, QueryFunctionsAndTimeAreBounded)
{
    struct Case {
        const char *Sql;
        bool Loads;
    };
    const Case cases[] = {
        {"SELECT * FROM Bir WHERE upper(tName) = tName AND length(tName) > 0 ORDER BY iKey", true},
        {"SELECT *, fts3_tokenizer(char(115)) AS t FROM Bir", false},
        {"SELECT *, sqlite_version() AS v FROM Bir", false},
        {"SELECT *, zeroblob(1000000000) AS z FROM Bir", false},
        {"SELECT *, randomblob(1000000000) AS z FROM Bir", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Sql);
        soft->VadFate->MyData->NameSrc = U8("原");
        run(U8("檔案:生日=SQL,'") + U8(c.Sql) + QStringLiteral("'\n"));
        EXPECT_EQ(prog->ProgError.ID, 0);
        EXPECT_EQ(soft->VadFate->MyData->NameSrc != U8("原"), c.Loads) << prog->ProgError.ProgWarning.toStdString();
        EXPECT_EQ(prog->ProgError.ProgWarning.isEmpty(), c.Loads);
    }
    // A query without end: only the limit stops it.
    canvas->SqlTimeLimitMs = 200;
    run(U8("檔案:生日=SQL,'WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) "
           "SELECT Bir.* FROM c, Bir WHERE x < 0'\n標題:t\n after"));
    EXPECT_EQ(prog->ProgError.ID, 0);
    EXPECT_FALSE(prog->ProgError.ProgWarning.isEmpty());
    EXPECT_EQ(prog->DocResult, U8("after"));
}

// 生日.總數 and 生日.總筆 count the rows of the run's birth-record cursor.
TEST_F(RecordFixture, BirthCountReadsTheCursor)
{
    // The person object reads the root's natal engine, as the program's host gives it.
    struct RootHost : TProgHost {
        TDidIriz *Root = nullptr;
        TVadFate *VadFate() override { return Root->VadFate.get(); }
    } host;
    host.Root = soft.get();
    prog->SetHost(&host);
    run(U8("標題:t\n #{生日.總數}#,"));
    EXPECT_EQ(prog->DocResult, U8("0,"));
    run(U8("檔案:生日=SQL,'SELECT * FROM Bir ORDER BY iKey'\n標題:t\n #{生日.總數}#,#{生日.總筆}#,#{生日.目前多人}#"));
    EXPECT_EQ(prog->ProgError.ID, 0) << prog->ProgErrorMessage().toStdString();
    const QString n = QString::number(count(QStringLiteral("Bir")));
    ASSERT_NE(n, QStringLiteral("0"));
    EXPECT_EQ(prog->DocResult, n + u',' + n + QStringLiteral(",0"));
    prog->SetHost(nullptr);
}

} // namespace recordtest
