// The online backup store's client against a fake store on 127.0.0.1.
#include "FakeStore.h"
#include "app/BackupStore.h"
#include "foundation/Lang.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using TResult = TVadBackupStore::TResult;

// Checks the store's client without the screen: TVadBackupStore's requests, the list parser and
// the rules for size, address and signature. A test sets the FakeStore's reply for an action,
// makes a store from net and config(), sets the matching Done callback and starts the request. The
// call returns at once, true if the request was started, and the result comes later through the
// event loop, so the test waits in storeWaitFor until the callback has filled an optional. The
// results tell apart a refused request (Failed), a store that has none (NoBackup) and a store
// never heard from (NoAnswer).
class BackupStoreTest : public ::testing::Test {
protected:
    FakeStore server;
    QNetworkAccessManager net;
    QTemporaryDir dir;
    // Every call returns a fresh copy, so a test can shorten a time or clear the salt without
    // touching other stores.
    TBackupStoreConfig config()
    {
        TBackupStoreConfig c;
        // The fake store is reached over plain http, which the address rule allows for 127.0.0.1.
        c.Base = server.base();
        c.DeviceID = QStringLiteral("ABCDEFGH");
        c.Salt = QStringLiteral("pepper");
        // Far above any answer of the local store, however loaded the machine; the
        // time-out tests shorten them.
        c.TimeOut = 60000;
        c.FileTimeOut = 60000;
        return c;
    }
    QString path(const QString &Name) const { return dir.filePath(Name); }
};

TEST(BackupStoreList, ParsesLinesAndSkipsMalformedOnes)
{
    // Line by line: a good entry, a mode that is no number, a line without a time, a negative
    // mode, an export with blanks for commas and a carriage return, and a line that stops after
    // the time.
    const QString text = QStringLiteral("2,1200,2026-03-01,10:20:30,17,ABCDEFGH,50\n"
                                        "x,1,2026-03-01,10:00:00,1,H,1\n"
                                        "2,5,2026-03-02\n"
                                        "-1,5,2026-03-02,01:00:00,2,H,3\n"
                                        "3 900 2026-03-03 11:00:00 18 QRSTUVWX 4\r\n"
                                        "0,77,2026-03-04,12:00:00\n");
    // The first and last lines remain. The fifth parses too, but mode 3 does not belong in
    // Restore.
    const QList<TVadBackupFile> backups = ParseBackupList(text, TBackupType::Restore);
    ASSERT_EQ(backups.size(), 2);
    EXPECT_EQ(backups[0].Mode, 2);
    EXPECT_EQ(backups[0].Size, 1200);
    EXPECT_EQ(backups[0].Date, QStringLiteral("2026-03-01 10:20:30"));
    // The date and time fields are joined into one text for display and also kept as a QDateTime.
    EXPECT_EQ(backups[0].DateTime, QDateTime(QDate(2026, 3, 1), QTime(10, 20, 30)));
    EXPECT_EQ(backups[0].BID, 17);
    EXPECT_EQ(backups[0].Count, 50);
    EXPECT_EQ(backups[0].Name, Translate(QStringLiteral("BackupMode2")));
    EXPECT_EQ(backups[1].Mode, 0);
    EXPECT_EQ(backups[1].Count, -1) << "a line without a count has an unknown count";
    EXPECT_TRUE(backups[1].HID.isEmpty());

    const QList<TVadBackupFile> exports = ParseBackupList(text, TBackupType::Import);
    ASSERT_EQ(exports.size(), 1) << "mode 3 only in Import";
    // BID 18 comes from the line with blanks, which shows that its fields were split like those
    // with commas.
    EXPECT_EQ(exports[0].BID, 18);
    // Backup filters as Restore does: the same two entries, without the export.
    EXPECT_EQ(ParseBackupList(text, TBackupType::Backup).size(), 2);
    EXPECT_TRUE(ParseBackupList(QStringLiteral("no backup"), TBackupType::Restore).isEmpty());
}

TEST(BackupStoreList, DetailAndText)
{
    TVadLang lang(nullptr, QString());
    // The expected count text is in the language of ID 0, so that is set before any text is built.
    lang.SetLangID(0);
    TVadBackupFile f;
    f.Name = QStringLiteral("N");
    f.Date = QStringLiteral("2026-03-01 10:20:30");
    EXPECT_EQ(BackupFileDetail(f), f.Date);
    // Count has not been set yet, and its starting value means unknown, so the name stands alone
    // without brackets.
    EXPECT_EQ(BackupFileText(f), QStringLiteral("N"));
    f.HID = QStringLiteral("ABCDEFGH");
    // Of ABCDEFGH the first letter and the last four are shown.
    EXPECT_EQ(BackupFileDetail(f), QStringLiteral("2026-03-01 10:20:30-AEFGH"));
    f.Count = 50;
    EXPECT_EQ(BackupFileText(f), QStringLiteral("N（50 筆）"));
}

TEST(BackupStoreRules, SizeCapUrlsAndChk)
{
    // The limit itself is already too big: 103809024 bytes, which is 99 × 1024 × 1024, is refused
    // and one byte less passes.
    EXPECT_TRUE(BackupTooBig(103809024));
    EXPECT_FALSE(BackupTooBig(103809023));
    // https may go to any host and http only to 127.0.0.1. Other schemes are refused even for the
    // local machine, and so is an empty address.
    EXPECT_TRUE(BackupStoreUrlAllowed(QUrl(QStringLiteral("https://store.example/s.php"))));
    EXPECT_TRUE(BackupStoreUrlAllowed(QUrl(QStringLiteral("http://127.0.0.1:5/s.php"))));
    EXPECT_FALSE(BackupStoreUrlAllowed(QUrl(QStringLiteral("http://store.example/s.php"))));
    EXPECT_FALSE(BackupStoreUrlAllowed(QUrl(QStringLiteral("ftp://127.0.0.1/s"))));
    EXPECT_FALSE(BackupStoreUrlAllowed(QUrl()));
    // The device ID, salt and time are joined without separators, here IDwzqe1700000000, and chk
    // is the MD5 of that in lower-case hex.
    EXPECT_EQ(BackupStoreChk(QStringLiteral("ID"), QStringLiteral("wzqe"), QStringLiteral("1700000000")),
              QString::fromLatin1(QCryptographicHash::hash("IDwzqe1700000000", QCryptographicHash::Md5).toHex()));
}

TEST_F(BackupStoreTest, UnconfiguredStoreIsUnavailable)
{
    TBackupStoreConfig c = config();
    c.Salt.clear();
    TVadBackupStore noSalt(&net, c);
    EXPECT_FALSE(noSalt.Available());
    // A store that is not available starts nothing: List returns false and leaves no callback to
    // wait for.
    EXPECT_FALSE(noSalt.List(TBackupType::Restore));
    c = config();
    c.Base = QUrl(QStringLiteral("http://store.example/s.php"));
    TVadBackupStore plain(&net, c);
    EXPECT_FALSE(plain.Available()) << "plain http leaves the machine only over https";
    // The unchanged config is available, so the refusals above come from the one value each of
    // them changed.
    EXPECT_TRUE(TVadBackupStore(&net, config()).Available());
}

TEST_F(BackupStoreTest, CountSendsSignedQuery)
{
    server.answers[QStringLiteral("num")] = {200, "42"};
    TVadBackupStore store(&net, config());
    std::optional<std::pair<TResult, int>> got;
    store.CountDone = [&](TResult R, int N) { got = {R, N}; };
    ASSERT_TRUE(store.Count(TBackupType::Export));
    // The second call is refused while the first is running, and the single query counted below
    // shows it was not queued either.
    EXPECT_FALSE(store.Count(TBackupType::Export)) << "one request at a time";
    ASSERT_TRUE(storeWaitFor([&] { return got.has_value(); }));
    EXPECT_EQ(got->first, TResult::Ok);
    EXPECT_EQ(got->second, 42);
    ASSERT_EQ(server.queries.size(), 1);
    const QUrlQuery &q = server.queries[0];
    // The whole query is compared, which fixes the order of the parameters and allows no extra
    // one. chk and dts differ in each run, so they are copied from the query here and checked on
    // their own below. Export is sent as key2=3.
    EXPECT_EQ(q.toString(), QStringLiteral("x=num&key1=ABCDEFGH&key2=3&chk=%1&dts=%2")
                                .arg(q.queryItemValue(QStringLiteral("chk")), q.queryItemValue(QStringLiteral("dts"))));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("chk")),
              BackupStoreChk(QStringLiteral("ABCDEFGH"), QStringLiteral("pepper"), q.queryItemValue(QStringLiteral("dts"))));
    // dts is the current time in seconds; five seconds of difference are allowed for a slow run.
    EXPECT_LE(std::abs(q.queryItemValue(QStringLiteral("dts")).toLongLong() - QDateTime::currentSecsSinceEpoch()), 5);
}

TEST_F(BackupStoreTest, CountAnswers)
{
    struct Case {
        int status;
        QByteArray body;
        TResult result;
        int count;
    };
    // The line end after 7 does no harm to the number. With status 500 the body is not used, so
    // the count is 0 and not 12.
    const Case cases[] = {
        {200, "7\n", TResult::Ok, 7},
        {200, "<html>", TResult::Ok, 0}, // a non-number counts as 0
        {500, "12", TResult::Failed, 0},
    };
    for (const Case &c : cases) {
        server.answers[QStringLiteral("num")] = {c.status, c.body};
        TVadBackupStore store(&net, config());
        std::optional<std::pair<TResult, int>> got;
        store.CountDone = [&](TResult R, int N) { got = {R, N}; };
        ASSERT_TRUE(store.Count(TBackupType::Backup));
        ASSERT_TRUE(storeWaitFor([&] { return got.has_value(); })) << c.body.constData();
        EXPECT_EQ(got->first, c.result) << c.body.constData();
        EXPECT_EQ(got->second, c.count) << c.body.constData();
    }
}

TEST_F(BackupStoreTest, UploadSendsFormAndNeedsExactAnswer)
{
    QFile f(path(QStringLiteral("20260301.zip")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A long run of one letter is easy to find again whole in the form that was sent.
    f.write(QByteArray(5000, 'z'));
    f.close();
    struct Case {
        int status;
        QByteArray body;
        TResult result;
    };
    const Case cases[] = {
        {200, "upload ok", TResult::Ok},
        {200, "upload failed", TResult::Failed},
        {500, "upload ok", TResult::Failed},
    };
    for (const Case &c : cases) {
        server.answers[QStringLiteral("up")] = {c.status, c.body};
        TVadBackupStore store(&net, config());
        std::optional<std::pair<TResult, QString>> got;
        store.UploadDone = [&](TResult R, const QString &A) { got = {R, A}; };
        // The open file and the name in the form are passed separately. The form's filename comes
        // from the second argument.
        ASSERT_TRUE(store.Upload(OpenFileNoFollow(f.fileName(), TTrust::AnyFile), QFileInfo(f.fileName()).fileName(), TBackupType::Backup, 12));
        ASSERT_TRUE(storeWaitFor([&] { return got.has_value(); }));
        EXPECT_EQ(got->first, c.result) << c.body.constData();
        // The store's words are handed on in failure as well, so that the screen can show them.
        EXPECT_EQ(got->second, QString::fromLatin1(c.body));
    }
    // Every round sends the same fields and file, so the form of the last round stands for all.
    const QByteArray &body = server.lastBody;
    qsizetype at = 0;
    for (const char *name : {"x", "key1", "key2", "key3", "chk", "dts", "zip"}) {
        // Each search starts at the place of the field before, so a field out of order is not
        // found and gives -1, which fails the check. The first one is above 0 because the form's
        // boundary comes before it.
        const qsizetype i = body.indexOf(QByteArray(QByteArray("name=\"") + name + "\""), at);
        ASSERT_GT(i, at) << name << " in order";
        at = i;
    }
    // key3 carries the record count 12 given to Upload, and key2 is 2 for a backup.
    EXPECT_TRUE(body.contains("name=\"key3\"\r\n\r\n12\r\n"));
    EXPECT_TRUE(body.contains("name=\"key2\"\r\n\r\n2\r\n"));
    EXPECT_TRUE(body.contains("filename=\"20260301.zip\""));
    EXPECT_TRUE(body.contains(QByteArray(5000, 'z')));
}

TEST_F(BackupStoreTest, UploadRefusesArchiveAtTheCap)
{
    const QString big = path(QStringLiteral("big.zip"));
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // resize gives the file its length without writing the contents. At exactly
    // BackupStoreMaxBytes it is already refused.
    ASSERT_TRUE(f.resize(BackupStoreMaxBytes));
    f.close();
    TVadBackupStore store(&net, config());
    EXPECT_FALSE(store.Upload(OpenFileNoFollow(big, TTrust::AnyFile), QStringLiteral("big.zip"), TBackupType::Backup, 1));
    // The size is checked before anything is sent, so the store never hears of the archive.
    EXPECT_TRUE(server.queries.isEmpty());
    // A file that cannot be opened is refused at the call, not later through UploadDone.
    EXPECT_FALSE(store.Upload(OpenFileNoFollow(path(QStringLiteral("missing.zip")), TTrust::AnyFile), QStringLiteral("missing.zip"),
                              TBackupType::Backup, 1));
}

TEST_F(BackupStoreTest, ListAnswers)
{
    struct Case {
        int status;
        QByteArray body;
        TResult result;
        int entries;
    };
    // The first body has two good lines, but the second is an export, so Restore gets one entry.
    // The 500 has a good line too and still gives none.
    const Case cases[] = {
        {200, "2,10,2026-01-01,01:02:03,5,ABCDEFGH,9\n3,10,2026-01-02,01:02:03,6,ABCDEFGH,-1\n", TResult::Ok, 1},
        {200, "no backup", TResult::NoBackup, 0},
        {500, "2,10,2026-01-01,01:02:03,5,ABCDEFGH,9\n", TResult::Failed, 0},
    };
    for (const Case &c : cases) {
        server.answers[QStringLiteral("ls")] = {c.status, c.body};
        TVadBackupStore store(&net, config());
        std::optional<std::pair<TResult, QList<TVadBackupFile>>> got;
        store.ListDone = [&](TResult R, const QList<TVadBackupFile> &F) { got = {R, F}; };
        ASSERT_TRUE(store.List(TBackupType::Restore));
        ASSERT_TRUE(storeWaitFor([&] { return got.has_value(); }));
        EXPECT_EQ(got->first, c.result) << c.body.constData();
        EXPECT_EQ(got->second.size(), c.entries) << c.body.constData();
    }
    EXPECT_EQ(server.queries.last().queryItemValue(QStringLiteral("x")), QStringLiteral("ls"));
}

TEST_F(BackupStoreTest, SilentStoreTimesOut)
{
    server.silent = true;
    TBackupStoreConfig c = config();
    // Only the limit for short requests matters here, as a listing is not a file transfer.
    c.TimeOut = 700;
    TVadBackupStore store(&net, c);
    std::optional<TResult> got;
    store.ListDone = [&](TResult R, const QList<TVadBackupFile> &) { got = R; };
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(store.List(TBackupType::Restore));
    ASSERT_TRUE(storeWaitFor([&] { return got.has_value(); }, 30000));
    EXPECT_EQ(*got, TResult::NoAnswer) << "a time-out is no answer, not a refusal";
    // 600 and not 700 leaves room for a timer that fires a little early, while still showing that
    // the result did not come at once.
    EXPECT_GE(t.elapsed(), 600);
    // The store must be free again after a time-out, or no later request could start.
    EXPECT_FALSE(store.Busy());
}

TEST_F(BackupStoreTest, RefusedConnectionIsNoAnswer)
{
    TBackupStoreConfig c = config();
    {
        // Listening on port 0 gets a free port from the system. The server is gone at the end of
        // this block, so nothing listens on that port and the connection is refused.
        QTcpServer gone;
        gone.listen(QHostAddress::LocalHost, 0);
        c.Base.setPort(gone.serverPort());
    }
    TVadBackupStore store(&net, c);
    std::optional<std::pair<TResult, int>> got;
    store.CountDone = [&](TResult R, int N) { got = {R, N}; };
    ASSERT_TRUE(store.Count(TBackupType::Backup));
    ASSERT_TRUE(storeWaitFor([&] { return got.has_value(); }, 30000));
    // A refused connection counts like silence: no reply came, so it is not Failed.
    EXPECT_EQ(got->first, TResult::NoAnswer);
}

TEST_F(BackupStoreTest, DownloadKeepsOnlyARealArchive)
{
    TVadBackupFile entry;
    entry.Mode = 2;
    entry.Count = 50;
    entry.BID = 17;
    // The archive starts with the four bytes of a zip's local file header; the rest is filler,
    // which the client does not unpack.
    const QByteArray archive = QByteArray("PK\x03\x04", 4) + QByteArray(100, 'a');
    struct Case {
        int status;
        QByteArray body;
        TResult result;
    };
    // An empty body at 200 counts as having no backup. A real archive sent with status 500 is
    // still a failure.
    const Case cases[] = {
        {200, archive, TResult::Ok},
        {200, "no backup", TResult::NoBackup},
        {200, "", TResult::NoBackup},
        {500, archive, TResult::Failed},
        {404, "<html>error page that is long enough</html>", TResult::Failed},
    };
    const QString file = path(QStringLiteral("VadBackup.zip"));
    for (const Case &c : cases) {
        // An older file lies at the target in each round. It must be replaced whole by a good
        // download and be gone after a bad one, so that nobody restores it by mistake.
        QFile stale(file);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("stale");
        stale.close();
        server.answers[QStringLiteral("dn")] = {c.status, c.body};
        TVadBackupStore store(&net, config());
        std::optional<TResult> got;
        store.DownloadDone = [&](TResult R) { got = R; };
        ASSERT_TRUE(store.Download(entry, file));
        ASSERT_TRUE(storeWaitFor([&] { return got.has_value(); }));
        EXPECT_EQ(*got, c.result) << c.status << c.body.constData();
        if (c.result == TResult::Ok) {
            QFile in(file);
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            // The whole content is compared, so leftovers of the older file would show.
            EXPECT_EQ(in.readAll(), archive);
        } else {
            EXPECT_FALSE(QFile::exists(file)) << "no staged file after " << c.status << c.body.constData();
        }
    }
    const QUrlQuery &q = server.queries.last();
    EXPECT_EQ(q.queryItemValue(QStringLiteral("x")), QStringLiteral("dn"));
    // key2 and key3 are the Mode and Count of the entry itself, and bid is its BID.
    EXPECT_EQ(q.queryItemValue(QStringLiteral("key2")), QStringLiteral("2"));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("key3")), QStringLiteral("50"));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("bid")), QStringLiteral("17"));
}

TEST_F(BackupStoreTest, DeleteAnswers)
{
    TVadBackupFile entry;
    entry.Mode = 3;
    entry.BID = 9;
    struct Case {
        int status;
        QByteArray body;
        TResult result;
    };
    // A delete counts as done only with status 200 and the word deleted together; a store without
    // the entry gives NoBackup, not Failed.
    const Case cases[] = {
        {200, "deleted", TResult::Ok},
        {200, "no backup", TResult::NoBackup},
        {500, "deleted", TResult::Failed},
    };
    for (const Case &c : cases) {
        server.answers[QStringLiteral("del")] = {c.status, c.body};
        TVadBackupStore store(&net, config());
        std::optional<TResult> got;
        store.DeleteDone = [&](TResult R) { got = R; };
        ASSERT_TRUE(store.Delete(entry));
        ASSERT_TRUE(storeWaitFor([&] { return got.has_value(); }));
        EXPECT_EQ(*got, c.result) << c.body.constData();
    }
    EXPECT_EQ(server.queries.last().queryItemValue(QStringLiteral("bid")), QStringLiteral("9"));
}

} // namespace
