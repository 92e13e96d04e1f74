#include "foundation/ConstsFolders.h"
#include "foundation/FuncFiles.h"
#include "foundation/XML.h"
#include "common/TestUtil.h"
#include "foundation/LocalHttpServer.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QNetworkProxy>
#include <gtest/gtest.h>

// Every test starts from the program's defaults pointed at local servers.
class NetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        savedHosts = VYRURLAry;
        savedConfig = VadNetConfig();
        VadNetConfig().Scheme = QStringLiteral("http");
        // Idle time-outs far above any answer of a local server on a loaded machine;
        // the time-out tests shorten them.
        VadNetConfig().ShortTimeOut = 30000;
        VadNetConfig().LongTimeOut = 30000;
        VadNetConfig().ProbeTimeOut = 30000;
        ResetIsOnline();
        ASSERT_TRUE(tmp.isValid());
    }
    void TearDown() override
    {
        VYRURLAry = savedHosts;
        VadNetConfig() = savedConfig;
        ResetIsOnline();
    }
    QString file(const QString &name) const { return tmp.path() + QLatin1Char('/') + name; }

    std::array<QString, 3> savedHosts;
    TVadNetConfig savedConfig;
    QTemporaryDir tmp;
};

TEST_F(NetTest, DownloadWritesOnlyACompleteSuccessfulBody)
{
    LocalHttpServer srv;
    srv.route(QStringLiteral("/pkg.zip"), 200, "PK-body");
    srv.route(QStringLiteral("/empty"), 200, "");
    srv.route(QStringLiteral("/broken"), 500, "<html>error page</html>");
    const QString target = file(QStringLiteral("pkg.zip"));

    EXPECT_TRUE(DownloadFile(srv.url(QStringLiteral("/pkg.zip")), target));
    EXPECT_EQ(testutil::readFile(target), QByteArray("PK-body"));

    // Error pages and failures leave the good file alone.
    EXPECT_FALSE(DownloadFile(srv.url(QStringLiteral("/missing")), target));
    EXPECT_FALSE(DownloadFile(srv.url(QStringLiteral("/broken")), target));
    EXPECT_FALSE(DownloadFile(QStringLiteral("http://") + refusedHost() + QStringLiteral("/pkg.zip"), target));
    EXPECT_EQ(testutil::readFile(target), QByteArray("PK-body"));

    // An empty body is a successful download of an empty file.
    EXPECT_TRUE(DownloadFile(srv.url(QStringLiteral("/empty")), target));
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_EQ(VadFileSize(target), 0);

    // A write that fails half way (a full disk) is no success, and the old file stays.
    {
        testutil::FileSizeLimit limit(3);
        EXPECT_FALSE(DownloadFile(srv.url(QStringLiteral("/pkg.zip")), file(QStringLiteral("empty.zip"))));
    }
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("empty.zip"))));

    // A body that cannot be written is no success.
    EXPECT_FALSE(DownloadFile(srv.url(QStringLiteral("/pkg.zip")), file(QStringLiteral("no/such/dir/x"))));
}

TEST_F(NetTest, OnlyWebAddressesAreFetched)
{
    testutil::writeFile(file(QStringLiteral("secret")), "local");
    QByteArray body;
    for (const QString &url : QStringList{QStringLiteral("file://") + file(QStringLiteral("secret")),
                               QStringLiteral("qrc:/x"), file(QStringLiteral("secret")), QString(),
                               QStringLiteral("ftp://127.0.0.1/x")}) {
        EXPECT_FALSE(DownloadFile_(url, body)) << url.toStdString();
        EXPECT_TRUE(body.isEmpty());
    }
}

// The idle time-out of the settings ends the wait on a host that never answers.
TEST_F(NetTest, SilentHostTimesOutQuickly)
{
    LocalHttpServer silent(LocalHttpServer::Mode::Silent);
    VadNetConfig().LongTimeOut = 300;
    QByteArray body;
    EXPECT_FALSE(DownloadFile_(silent.url(QStringLiteral("/x")), body));
    EXPECT_TRUE(body.isEmpty());
    EXPECT_EQ(silent.connections, 1);
}

TEST_F(NetTest, TricklingHostStopsAtTheDeadline)
{
    // Every byte comes well inside the idle time-out; only the deadline ends it. The
    // whole body would take over an hour: the host is left with most of it unsent.
    LocalHttpServer trickle(LocalHttpServer::Mode::Trickle);
    VadNetConfig().LongTimeOut = 2000;
    VadNetConfig().FileDeadline = 600;
    VadNetConfig().ServiceDeadline = 600;
    const QString target = file(QStringLiteral("kept.dat"));
    testutil::writeFile(target, "old");
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(DownloadFile(trickle.url(QStringLiteral("/big")), target));
    EXPECT_GE(t.elapsed(), 500);
    EXPECT_LT(trickle.trickled, 10000);
    EXPECT_EQ(testutil::readFile(target), QByteArray("old"));
    QStringList lines{QStringLiteral("kept")};
    EXPECT_FALSE(DownloadFileToList(trickle.url(QStringLiteral("/list")), lines));
    EXPECT_EQ(lines, QStringList{QStringLiteral("kept")});
}

TEST_F(NetTest, OversizedBodiesAreRefused)
{
    const QByteArray over(VadNetConfig().ServiceMaxBytes + 1, 'a');
    const QByteArray atCap(VadNetConfig().ServiceMaxBytes, 'b');
    for (auto mode : {LocalHttpServer::Mode::Answer, LocalHttpServer::Mode::NoLength}) {
        SCOPED_TRACE(int(mode));
        LocalHttpServer srv(mode);
        srv.route(QStringLiteral("/over"), 200, over);
        srv.route(QStringLiteral("/cap"), 200, atCap);
        // Service replies: 1 MiB.
        QStringList lines{QStringLiteral("kept")};
        EXPECT_FALSE(DownloadFileToList(srv.url(QStringLiteral("/over")), lines));
        EXPECT_EQ(lines, QStringList{QStringLiteral("kept")});
        EXPECT_TRUE(DownloadFileToList(srv.url(QStringLiteral("/cap")), lines));
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines.at(0).size(), atCap.size());
        // Files: the configured cap, or what the caller allows.
        const QString target = file(QStringLiteral("f.dat"));
        testutil::writeFile(target, "old");
        VadNetConfig().FileMaxBytes = 1000;
        EXPECT_FALSE(DownloadFile(srv.url(QStringLiteral("/cap")), target));
        EXPECT_EQ(testutil::readFile(target), QByteArray("old"));
        EXPECT_TRUE(DownloadFile(srv.url(QStringLiteral("/over")), target, over.size()));
        EXPECT_EQ(VadFileSize(target), over.size());
        VadNetConfig().FileMaxBytes = savedConfig.FileMaxBytes;
    }
}

TEST_F(NetTest, ShortServiceRequestsRetryOnTheBackupHost)
{
    LocalHttpServer first, backup;
    VYRURLAry[0] = first.host();
    VadNetConfig().BackupHost = backup.host();
    first.route(QStringLiteral("/netdate.php"), 500, "first-error-page");
    backup.route(QStringLiteral("/netdate.php"), 200, "2026-12-12");
    backup.route(QStringLiteral("/soft/update_inf.php?v=1"), 200, "info");
    backup.route(QStringLiteral("/pkg.zip"), 200, "not-asked");

    QByteArray body;
    EXPECT_TRUE(DownloadFile_(first.url(QStringLiteral("/netdate.php")), body));
    // The failed attempt's body is gone before the retry.
    EXPECT_EQ(body, QByteArray("2026-12-12"));
    EXPECT_EQ(first.hits, QStringList{"/netdate.php"});
    EXPECT_EQ(backup.hits, QStringList{"/netdate.php"});

    // The first host refusing: same retry.
    VYRURLAry[0] = refusedHost();
    EXPECT_TRUE(DownloadFile_(QStringLiteral("http://") + VYRURLAry[0] + QStringLiteral("/soft/update_inf.php?v=1"),
                              body));
    EXPECT_EQ(body, QByteArray("info"));

    // Other paths are not retried.
    VYRURLAry[0] = first.host();
    EXPECT_FALSE(DownloadFile_(first.url(QStringLiteral("/pkg.zip")), body));
    EXPECT_TRUE(body.isEmpty());
    EXPECT_FALSE(backup.hits.contains(QStringLiteral("/pkg.zip")));

    // Both failing: false, nothing kept.
    backup.route(QStringLiteral("/netdate.php"), 503, "down");
    EXPECT_FALSE(DownloadFile_(first.url(QStringLiteral("/netdate.php")), body));
    EXPECT_TRUE(body.isEmpty());
}

TEST_F(NetTest, BackupUrlOnlyForTheShortPathsOfTheFirstHost)
{
    VYRURLAry[0] = QStringLiteral("www.velmora.example");
    struct { const char *url, *backup; } rows[] = {
        {"https://www.velmora.example/netdate.php", "https://www1.velmora.example/netdate.php"},
        {"https://WWW.Velmora.example/soft/update_inf.php?a=1&b=2",
         "https://www1.velmora.example/soft/update_inf.php?a=1&b=2"},
        {"http://www.velmora.example/netdate.php", "http://www1.velmora.example/netdate.php"},
        {"https://www.velmora.example/netdate.phpx", ""},
        {"https://www.velmora.example/soft/agree.php", ""},
        {"https://www.velmora.example.evil/netdate.php", ""},
        {"https://evil/www.velmora.example/netdate.php", ""},
        {"https://www.orbenna.example/netdate.php", ""},
        {"www.velmora.example/netdate.php", ""},
        {"", ""},
    };
    for (auto r : rows)
        EXPECT_EQ(BackupURL(QString::fromLatin1(r.url)), QString::fromLatin1(r.backup)) << r.url;
    // A first host without the "www" label has no backup unless one is configured.
    VYRURLAry[0] = QStringLiteral("velmora.example");
    EXPECT_EQ(BackupURL(QStringLiteral("https://velmora.example/netdate.php")), QString());
    VadNetConfig().BackupHost = QStringLiteral("b.example");
    EXPECT_EQ(BackupURL(QStringLiteral("https://velmora.example/netdate.php")),
              QStringLiteral("https://b.example/netdate.php"));
}

TEST_F(NetTest, DownloadFileToListSplitsLines)
{
    LocalHttpServer srv;
    srv.route(QStringLiteral("/l"), 200, "one\r\ntwo\nthree\r\n");
    srv.route(QStringLiteral("/u"), 200, "\xEF\xBB\xBF\xE5\x85\xAB\xE5\xAD\x97");
    srv.route(QStringLiteral("/e"), 200, "");
    QStringList list{"old"};
    EXPECT_TRUE(DownloadFileToList(srv.url(QStringLiteral("/l")), list));
    EXPECT_EQ(list, (QStringList{"one", "two", "three"}));
    EXPECT_TRUE(DownloadFileToList(srv.url(QStringLiteral("/u")), list));
    EXPECT_EQ(list, QStringList{QStringLiteral("八字")});
    EXPECT_TRUE(DownloadFileToList(srv.url(QStringLiteral("/e")), list));
    EXPECT_TRUE(list.isEmpty());
    list = QStringList{"old"};
    EXPECT_FALSE(DownloadFileToList(srv.url(QStringLiteral("/missing")), list));
    EXPECT_EQ(list, QStringList{"old"});
}

TEST_F(NetTest, CheckGoogleLooksForTheTitle)
{
    LocalHttpServer srv;
    srv.route(QStringLiteral("/"), 200, "<html><head><title>Google</title></head></html>");
    srv.route(QStringLiteral("/first"), 200, "<title>Google</title>");
    srv.route(QStringLiteral("/other"), 200, "<html><title>Other</title></html>");
    srv.route(QStringLiteral("/err"), 500, "<html><title>Google</title></html>");
    struct { const char *path; bool ok; } rows[] = {{"/", true}, {"/first", false}, {"/other", false}, {"/err", false}};
    for (auto r : rows) {
        VadNetConfig().GoogleURL = srv.url(QString::fromLatin1(r.path));
        HaveGoogle = !r.ok;
        EXPECT_EQ(CheckGoogle(), r.ok) << r.path;
        EXPECT_EQ(HaveGoogle.load(), r.ok) << r.path;
    }
    HaveGoogle = false;
}

TEST_F(NetTest, IsOnlineRemembersTheFirstHostThatAnswers)
{
    LocalHttpServer dropA(LocalHttpServer::Mode::Drop), answerB, answerC;
    VYRURLAry = {dropA.host(), answerB.host(), answerC.host()};
    EXPECT_TRUE(IsOnline_(answerB.host())); // a 404 page is still an answer
    EXPECT_FALSE(IsOnline_(dropA.host()));
    EXPECT_FALSE(IsOnline_(QString()));
    answerB.hits.clear();
    dropA.connections = 0;

    EXPECT_EQ(GetVYRURL_OK(), QString());
    EXPECT_TRUE(IsOnline());
    EXPECT_EQ(GetVYRURL_OK(), answerB.host());
    EXPECT_GT(dropA.connections, 0);
    EXPECT_EQ(answerB.hits.size(), 1);
    EXPECT_EQ(answerC.connections, 0);
    // Later calls answer at once.
    EXPECT_TRUE(IsOnline());
    EXPECT_EQ(answerB.hits.size(), 1);
    EXPECT_EQ(VYRURL_(), answerB.host());
}

TEST_F(NetTest, IsOnlineStaysFalseUntilAHostAnswers)
{
    LocalHttpServer a(LocalHttpServer::Mode::Drop), b(LocalHttpServer::Mode::Drop), c(LocalHttpServer::Mode::Drop);
    VYRURLAry = {a.host(), b.host(), c.host()};
    EXPECT_FALSE(IsOnline());
    // Each host was tried (the HTTP client itself may reconnect once to a dropping host).
    EXPECT_GT(a.connections, 0);
    EXPECT_GT(b.connections, 0);
    EXPECT_GT(c.connections, 0);
    const int probed = a.connections + b.connections + c.connections;
    // Callers still build URLs from a remembered host.
    EXPECT_EQ(GetVYRURL_OK(), a.host());

    // Within the interval no new probe runs and the answer stays false.
    EXPECT_FALSE(IsOnline());
    EXPECT_EQ(a.connections + b.connections + c.connections, probed);

    // After it, the hosts are probed again; the one that now answers is remembered.
    VadNetConfig().ReprobeInterval = 0;
    LocalHttpServer up;
    VYRURLAry[2] = up.host();
    EXPECT_TRUE(IsOnline());
    EXPECT_EQ(GetVYRURL_OK(), up.host());
    EXPECT_GT(a.connections + b.connections, probed - c.connections);
    EXPECT_TRUE(IsOnline());
}

// Placeholder hosts (empty, reserved ".example") are never probed: the answer
// is no at once, whoever asks, with no name looked up.
TEST_F(NetTest, IsOnlineWithoutAConfiguredHostAsksNobody)
{
    struct Case {
        std::array<QString, 3> hosts;
        bool configured;
    } cases[] = {
        {{QString(), QString(), QString()}, false},
        {{QStringLiteral("www.velmora.example"), QStringLiteral("www1.Velmora.EXAMPLE"), QStringLiteral("  ")}, false},
        {{QStringLiteral("www.velmora.example"), QStringLiteral("127.0.0.1:9"), QString()}, true},
    };
    for (const Case &c : cases) {
        VYRURLAry = c.hosts;
        ResetIsOnline();
        EXPECT_EQ(MakerHostConfigured(), c.configured) << c.hosts[0].toStdString();
    }
    // Every request goes through a proxy that counts them: none is made.
    LocalHttpServer proxy;
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy.host().section(u':', 1).toUShort()));
    VYRURLAry = {QStringLiteral("www.velmora.example"), QString(), QString()};
    ResetIsOnline();
    EXPECT_FALSE(IsOnline());
    EXPECT_EQ(VYRURL_(), QString());
    EXPECT_EQ(GetVYRURL_OK(), QString()) << "no probe was noted";
    EXPECT_EQ(proxy.connections, 0);
    // The proxy does see a probe that is made.
    EXPECT_TRUE(IsOnline_(QStringLiteral("www.velmora.example")));
    EXPECT_EQ(proxy.connections, 1);
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
}

TEST_F(NetTest, DownloadFileToXmlLoadsOnlyAGoodBody)
{
    auto utf16 = [](const QString &s) -> QByteArray {
        return QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(s.utf16()), 2 * s.size());
    };
    LocalHttpServer srv;
    srv.route(QStringLiteral("/list.xml"),
              200, utf16(QStringLiteral("<?xml version=\"1.0\"?>\r\n<List>\r\n  <Style Name=\"Blue\"/>\r\n</List>\r\n")));
    srv.route(QStringLiteral("/empty"), 200, "");
    srv.route(QStringLiteral("/bad"), 200, utf16(QStringLiteral("<?xml version=\"1.0\"?>\r\n<List><Style </List>")));

    TVadXMLDocument doc;
    doc.Root()->SetName(QStringLiteral("Before"));
    doc.Root()->Add()->SetName(QStringLiteral("Kept"));
    EXPECT_TRUE(DownloadFileToXML(srv.url(QStringLiteral("/empty")), doc));
    EXPECT_EQ(doc.Root()->Name(), QStringLiteral("Before"));
    EXPECT_FALSE(DownloadFileToXML(srv.url(QStringLiteral("/bad")), doc));
    EXPECT_FALSE(DownloadFileToXML(srv.url(QStringLiteral("/missing")), doc));
    EXPECT_EQ(doc.Root()->Name(), QStringLiteral("Before"));
    ASSERT_EQ(doc.GetCount(), 1);

    EXPECT_TRUE(DownloadFileToXML(srv.url(QStringLiteral("/list.xml")), doc));
    EXPECT_EQ(doc.Root()->Name(), QStringLiteral("List"));
    ASSERT_EQ(doc.GetCount(), 1);
    EXPECT_EQ(doc.Root()->GetItems(0)->GetProp(QStringLiteral("Name")), QStringLiteral("Blue"));
}

TEST_F(NetTest, DownloadsRunOnWorkerThreads)
{
    LocalHttpServer srv;
    srv.route(QStringLiteral("/soft/update_inf.php"), 200, "9.2.15");
    VYRURLAry = {srv.host(), srv.host(), srv.host()};
    QByteArray body;
    bool ok = false, online = false;
    QThread *worker = QThread::create([&] {
        ok = DownloadFile_(srv.url(QStringLiteral("/soft/update_inf.php")), body);
        online = IsOnline();
        HaveGoogle = true;
    });
    worker->start();
    // The server answers on this thread's event loop, until the worker is done:
    // its requests end by their own time-outs at the latest.
    while (!worker->isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(worker->wait());
    delete worker;
    EXPECT_TRUE(ok);
    EXPECT_EQ(body, QByteArray("9.2.15"));
    EXPECT_TRUE(online);
    EXPECT_EQ(GetVYRURL_OK(), srv.host());
    EXPECT_TRUE(HaveGoogle);
    HaveGoogle = false;
}
