// The cloud drives against fake providers on 127.0.0.1: the three REST
// adapters, the sign-in with its scripted browser, and the token file.
#include "FakeCloud.h"
#include "ShellTestEnv.h"
#include "app/BackupArchive.h"
#include "app/CloudDriveDropbox.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>

using namespace apptest;

namespace {

// Gives the suffix of each parameterised test's name, so it must stay within the letters, digits
// and underscores that gtest accepts. A kind that is neither of the first two reads as DropBox; a
// fourth kind needs its own branch, or two instances would share one name.
const char *kindName(TDriveKind K)
{
    return K == TDriveKind::GoogleDrive ? "GoogleDrive" : K == TDriveKind::OneDrive ? "OneDrive" : "DropBox";
}

// What one asynchronous call answered. The callbacks assign it whole, in the order Done, Result,
// Items, Item, so the order of the fields matters. Result starts as Failed: a call that never
// answers cannot pass for a success.
struct TListed {
    bool Done = false;
    TDriveResult Result = TDriveResult::Failed;
    QList<TDriveItem> Items;
    TDriveItem Item;
};

// Each test body runs once per provider against a fake of the same kind. The helpers make blocking
// calls of the drive's callbacks: each waits until the callback has filled a local variable, which
// the callback holds by reference and so must reach before the helper returns.
class CloudDrive : public ::testing::TestWithParam<TDriveKind> {
protected:
    void SetUp() override
    {
        // The fake's addresses take the place of the provider's, and the token is set by hand, so
        // no sign-in runs in these tests.
        drive = MakeCloudDrive(GetParam(), &net, fake.Urls());
        drive->SetAccessToken(QStringLiteral("AT1"));
        // Far above any answer of the local fake, however loaded the machine.
        drive->TimeOut = 30000;
        drive->FileTimeOut = 30000;
    }
    // A host noted by the guard fails the test, and the message names it.
    void TearDown() override { EXPECT_TRUE(guard.hosts().isEmpty()) << guard.hosts().join(u' ').toStdString(); }

    TListed folder()
    {
        TListed r;
        drive->FindOrCreateFolder(DriveFolderName, [&r](TDriveResult Result, const TDriveItem &Item) {
            // Done becomes true in the same assignment as the rest, so the wait below cannot end
            // on a half-filled answer.
            r = {true, Result, {}, Item};
        });
        EXPECT_TRUE(WaitFor([&r] { return r.Done; }));
        return r;
    }
    TListed list(const TDriveItem &Folder)
    {
        TListed r;
        drive->List(Folder, [&r](TDriveResult Result, const QList<TDriveItem> &Items) { r = {true, Result, Items, {}}; });
        EXPECT_TRUE(WaitFor([&r] { return r.Done; }));
        return r;
    }
    TListed upload(const TDriveItem &Folder, const QString &File)
    {
        TListed r;
        drive->Upload(Folder, File, [&r](TDriveResult Result, const TDriveItem &Item) { r = {true, Result, {}, Item}; });
        EXPECT_TRUE(WaitFor([&r] { return r.Done; }));
        return r;
    }
    TDriveResult download(const TDriveItem &Folder, const TDriveItem &File, const QString &To)
    {
        // Here the optional itself says whether the answer came. If it never does, the expectation
        // below fails and the caller still gets Failed, not an empty value.
        std::optional<TDriveResult> r;
        drive->Download(Folder, File, To, [&r](TDriveResult Result) { r = Result; });
        EXPECT_TRUE(WaitFor([&r] { return r.has_value(); }));
        return r.value_or(TDriveResult::Failed);
    }
    TDriveResult remove(const TDriveItem &Folder, const TDriveItem &Item)
    {
        std::optional<TDriveResult> r;
        drive->Remove(Folder, Item, [&r](TDriveResult Result) { r = Result; });
        EXPECT_TRUE(WaitFor([&r] { return r.has_value(); }));
        return r.value_or(TDriveResult::Failed);
    }
    // Writes a file to upload and gives its path. Opening for writing only empties an existing
    // file, so a second call with the same name replaces the content. The file is closed on
    // return, which brings the data to the disk before an upload reads it.
    QString local(const QString &Name, const QByteArray &Data)
    {
        QFile f(dir.filePath(Name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Data);
        return f.fileName();
    }

    TNetworkGuard guard;
    // gtest sets the parameter before it constructs the fixture, so a member initialiser may
    // already ask for it.
    TFakeDrive fake{GetParam()};
    QNetworkAccessManager net;
    // Declared after net, which it holds a pointer to, and after the fake: members are destroyed
    // in reverse, so the drive goes before both.
    std::unique_ptr<TCloudDrive> drive;
    QTemporaryDir dir;
};

TEST_P(CloudDrive, MissingFolderIsCreatedThenFound)
{
    // Two near misses: a folder whose name only begins alike and a file with an ending. A search
    // by prefix, or one that takes files for folders, would settle on one of them and create
    // nothing.
    fake.Add(QStringLiteral("didiriz-old"), true);
    fake.Add(QStringLiteral("DidIriz.zip"), false);
    const TListed first = folder();
    ASSERT_EQ(first.Result, TDriveResult::Ok);
    EXPECT_EQ(first.Item.Name, DriveFolderName);
    EXPECT_TRUE(first.Item.Folder);
    EXPECT_EQ(fake.Creates(), 1);
    const TListed second = folder();
    ASSERT_EQ(second.Result, TDriveResult::Ok);
    // The same id shows that the second call found the very folder the first one made, not another
    // of the same name.
    EXPECT_EQ(second.Item.Id, first.Item.Id);
    EXPECT_EQ(fake.Creates(), 1) << "the second time the folder is found";
}

TEST_P(CloudDrive, ListsArchivesByModeAndPlainNamesOnly)
{
    const QString id = fake.Add(DriveFolderName, true);
    for (const char *name : {"c.bir", "b.sqlite", "a.ZIP", "notes.txt", "..evil.zip"})
        fake.Add(QLatin1String(name), false, id, "x");
    // A folder named like an archive. It counts among the six listed items, but must not be
    // offered as an archive.
    fake.Add(QStringLiteral("sub.zip"), true, id);
    const TListed f = folder();
    ASSERT_EQ(f.Result, TDriveResult::Ok);
    EXPECT_EQ(fake.Creates(), 0);
    const TListed l = list(f.Item);
    ASSERT_EQ(l.Result, TDriveResult::Ok);
    // The listing itself filters nothing: five files and one folder. Choosing by ending, kind and
    // plain name is left to DriveArchiveNames.
    EXPECT_EQ(l.Items.size(), 6);
    // The ending counts in either case, and a.ZIP comes before b.sqlite although it was added
    // later. The name "..evil.zip" has the right ending and is still left out.
    EXPECT_EQ(DriveArchiveNames(l.Items, TBackupType::Restore), QStringList({"a.ZIP", "b.sqlite"}));
    EXPECT_EQ(DriveArchiveNames(l.Items, TBackupType::Import), QStringList({"c.bir"}));
    // Backing up and exporting have no archive to choose, so these modes give no names even with
    // archives there.
    EXPECT_TRUE(DriveArchiveNames(l.Items, TBackupType::Backup).isEmpty());
    EXPECT_TRUE(DriveArchiveNames(l.Items, TBackupType::Export).isEmpty());
    // The search ignores case, while the item found keeps the drive's own spelling.
    const TDriveItem *a = FindDriveFile(l.Items, QStringLiteral("A.zip"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Name, QStringLiteral("a.ZIP"));
}

TEST_P(CloudDrive, UploadReplacesDownloadAndDelete)
{
    const TDriveItem f = folder().Item;
    ASSERT_TRUE(f.Valid());
    // The first content is far longer than the second, 70000 bytes against 6, so anything left
    // over from it would show in the comparison of the data.
    const QString file = local(QStringLiteral("20260307.zip"), QByteArray(70000, 'a'));
    ASSERT_EQ(upload(f, file).Result, TDriveResult::Ok);
    // Rewrites the same local file; the path in file stays good for the second upload.
    local(QStringLiteral("20260307.zip"), "second");
    const TListed up = upload(f, file);
    ASSERT_EQ(up.Result, TDriveResult::Ok);
    EXPECT_EQ(up.Item.Name, QStringLiteral("20260307.zip"));
    // The fake's own id, found by name, so the checks on its content do not lean on what the drive
    // reported.
    const QString folderId = fake.Find(DriveFolderName, QString())->Id;
    // Google Drive lets two files in a folder bear the same name, so a plain second upload would
    // leave two there.
    EXPECT_EQ(fake.Names(folderId), QStringList{"20260307.zip"}) << "a file of the same name is replaced";
    EXPECT_EQ(fake.Find(QStringLiteral("20260307.zip"), folderId)->Data, QByteArray("second"));

    const TListed l = list(f);
    // Taken from a new listing and not from the upload's answer, so the id a listing gives is the
    // one that download and remove must be able to use.
    const TDriveItem *item = FindDriveFile(l.Items, QStringLiteral("20260307.zip"));
    ASSERT_NE(item, nullptr);
    const QString to = dir.filePath(QStringLiteral("staged.zip"));
    ASSERT_EQ(download(f, *item, to), TDriveResult::Ok);
    QFile got(to);
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.readAll(), QByteArray("second"));

    ASSERT_EQ(remove(f, *item), TDriveResult::Ok);
    EXPECT_TRUE(fake.Names(folderId).isEmpty());
    EXPECT_TRUE(list(f).Items.isEmpty());
}

TEST_P(CloudDrive, AFolderThatVanishedIsNoPath)
{
    const TDriveItem f = folder().Item;
    ASSERT_TRUE(f.Valid());
    // The drive still holds f from before, so its id or path now leads nowhere. That must read as
    // NotFound, apart from the Failed of an error answer.
    fake.Nodes.clear();
    EXPECT_EQ(list(f).Result, TDriveResult::NotFound);
    EXPECT_EQ(upload(f, local(QStringLiteral("x.zip"), "zip")).Result, TDriveResult::NotFound);
}

TEST_P(CloudDrive, ErrorAnswersAndTimeOutsFail)
{
    const TDriveItem f = folder().Item;
    ASSERT_TRUE(f.Valid());
    // The item is listed while the fake still answers well. The downloads below then fail because
    // of the answer and not because the file is unknown.
    fake.Add(QStringLiteral("a.zip"), false, fake.Find(DriveFolderName, QString())->Id, "PK-archive");
    const TListed l = list(f);
    ASSERT_EQ(l.Items.size(), 1);
    const TDriveItem item = l.Items.first();
    const QString to = dir.filePath(QStringLiteral("a.zip"));

    // An error page is never written where the archive goes.
    fake.FailStatus = 500;
    EXPECT_EQ(list(f).Result, TDriveResult::Failed);
    EXPECT_EQ(download(f, item, to), TDriveResult::Failed);
    // Checked after the failed download: nothing may lie at the target path, not even an empty
    // file.
    EXPECT_FALSE(QFile::exists(to));
    EXPECT_EQ(upload(f, local(QStringLiteral("b.zip"), "zip")).Result, TDriveResult::Failed);
    // Back to normal answers, or the next step would fail on the 500 and say nothing about the
    // token.
    fake.FailStatus = 0;

    // A spent token: refused, and the drive says so.
    drive->SetAccessToken(QStringLiteral("old"));
    EXPECT_EQ(list(f).Result, TDriveResult::Failed);
    // The result alone is Failed, as for the 500; only this flag tells the caller that a new token
    // could help.
    EXPECT_TRUE(drive->Unauthorized());
    // With a good token again, silence is the only reason left for the failures below.
    drive->SetAccessToken(QStringLiteral("AT1"));

    // A silent server runs into the time-out.
    fake.Server.Silent = true;
    // Down from 30000, so that the drive gives up by itself before the helper's own wait does.
    drive->TimeOut = 300;
    drive->FileTimeOut = 300;
    EXPECT_EQ(list(f).Result, TDriveResult::Failed);
    EXPECT_EQ(download(f, item, to), TDriveResult::Failed);
    EXPECT_FALSE(QFile::exists(to));
}

// Sizes a listing cannot mean read as unknown; the archive is still listed.
TEST_P(CloudDrive, ListedSizesOutOfRangeReadAsUnknown)
{
    const QString id = fake.Add(DriveFolderName, true);
    const bool text = GetParam() == TDriveKind::GoogleDrive; // Google sends sizes as decimal text
    struct Case {
        const char *name;
        QJsonValue size;
        qint64 read;
    };
    // A qint64 ends near 9.22e18, so 1e19, -1e19 and 1e300 do not fit, and converting such a
    // double is undefined in C++. They have to be turned away before the conversion, as are
    // negative, fractional and non-numeric sizes.
    const Case cases[] = {
        {"a.zip", text ? QJsonValue(QStringLiteral("12")) : QJsonValue(12), 12},
        {"b.zip", 1e300, -1},
        {"c.zip", -1e19, -1},
        {"d.zip", 1e19, -1},
        {"e.zip", -5, -1},
        {"f.zip", 12.5, -1},
        {"g.zip", QStringLiteral("big"), -1},
        {"h.zip", QJsonValue::Null, -1},
    };
    for (const Case &c : cases) {
        fake.Add(QLatin1String(c.name), false, id, "x");
        // Add has just appended the node, so the last one is this case's; its size is replaced by
        // the odd value.
        fake.Nodes.last().Size = c.size;
    }
    const TListed f = folder();
    const TListed l = list(f.Item);
    ASSERT_EQ(l.Result, TDriveResult::Ok);
    // All eight entries must come back: a bad size spoils neither its own entry nor the listing.
    ASSERT_EQ(l.Items.size(), qsizetype(std::size(cases)));
    for (const Case &c : cases) {
        const TDriveItem *i = FindDriveFile(l.Items, QLatin1String(c.name));
        ASSERT_NE(i, nullptr) << c.name;
        EXPECT_EQ(i->Size, c.read) << c.name;
    }
}

// The last argument names the instances, which gives names such as
// Drives/CloudDrive.UploadReplacesDownloadAndDelete/OneDrive.
INSTANTIATE_TEST_SUITE_P(Drives, CloudDrive,
                         ::testing::Values(TDriveKind::GoogleDrive, TDriveKind::OneDrive, TDriveKind::DropBox),
                         [](const auto &Info) { return std::string(kindName(Info.param)); });

TEST(CloudDriveItems, SizeIsAWholeNumberOfBytesOrUnknown)
{
    struct Case {
        QJsonValue size;
        qint64 read;
    };
    // The edges: 9007199254740992 is 2^53 and exact as a double, while 9223372036854775808 is
    // 2^63, one more than a qint64 holds. The largest qint64 has no exact double, so it appears
    // only as text. Text must be a whole decimal number and nothing else: "1e3" and "12 bytes" are
    // unknown, not 1000 and 12.
    const Case cases[] = {
        {0, 0},
        {12, 12},
        {9007199254740992.0, 9007199254740992LL},
        {std::numeric_limits<double>::quiet_NaN(), -1},
        {std::numeric_limits<double>::infinity(), -1},
        {-std::numeric_limits<double>::infinity(), -1},
        {1e300, -1},
        {-1e19, -1},
        {9223372036854775808.0, -1},
        {-1, -1},
        {0.5, -1},
        {QStringLiteral("12"), 12},
        {QStringLiteral("9223372036854775807"), std::numeric_limits<qint64>::max()},
        {QStringLiteral("9223372036854775808"), -1},
        {QStringLiteral("-12"), -1},
        {QStringLiteral("1e3"), -1},
        {QStringLiteral("12 bytes"), -1},
        {QString(), -1},
        {true, -1},
        {QJsonValue::Null, -1},
        {QJsonValue::Undefined, -1},
        {QJsonObject{{QStringLiteral("size"), 12}}, -1},
    };
    // The message wraps the value in an array because a JSON document takes only an array or an
    // object at its top.
    for (const Case &c : cases)
        EXPECT_EQ(DriveItemSize(c.size), c.read) << QJsonDocument(QJsonArray{c.size}).toJson().toStdString();
}

TEST(CloudDriveDropbox, ApiArgIsAscii)
{
    const QByteArray arg = TCloudDriveDropbox::ApiArg({{QStringLiteral("path"), QStringLiteral("/didiriz/備份.zip")}});
    EXPECT_EQ(arg, QByteArray(R"({"path":"/didiriz/\u5099\u4efd.zip"})"));
}

TEST(CloudDriveSettings, RegistrationsComeFromTheConfiguration)
{
    TOnlineConfig config;
    for (TDriveKind k : {TDriveKind::GoogleDrive, TDriveKind::OneDrive, TDriveKind::DropBox})
        EXPECT_FALSE(DefaultDriveSettings(k, config, QStringLiteral("/b/")).Available()) << "shipped without ids";
    // An id alone makes the drive available; the second value may stay empty.
    config.DropBox = {QStringLiteral("dbx-id"), QString()};
    const TDriveSettings d = DefaultDriveSettings(TDriveKind::DropBox, config, QStringLiteral("/b/"));
    EXPECT_TRUE(d.Available());
    EXPECT_EQ(d.Auth.TokenFile, QStringLiteral("/b/DropBox.ini"));
    EXPECT_EQ(d.Auth.RedirectHost, QStringLiteral("127.0.0.1"));
    // The order matters, since the ports are tried from the first on; Google Drive has the same
    // two the other way round.
    EXPECT_EQ(d.Auth.Ports, QList<quint16>({8888, 8000}));
    // Google Drive still has no id here, yet its other settings are filled in.
    const TDriveSettings g = DefaultDriveSettings(TDriveKind::GoogleDrive, config, QStringLiteral("/b/"));
    EXPECT_EQ(g.Auth.TokenFile, QStringLiteral("/b/GoogleDrive.ini"));
    EXPECT_EQ(g.Auth.RedirectHost, QStringLiteral("localhost"));
    EXPECT_EQ(g.Auth.Ports, QList<quint16>({8000, 8888}));
    EXPECT_EQ(g.Auth.Scope, QStringLiteral("https://www.googleapis.com/auth/drive.file"));
    EXPECT_EQ(DefaultDriveSettings(TDriveKind::OneDrive, config, QStringLiteral("/b/")).Auth.TokenFile,
              QStringLiteral("/b/OneDrive.ini"));
}

// ---- Sign-in ----

class CloudDriveAuth : public ::testing::Test {
protected:
    // The backup folder, as the start makes it.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("Backup")))); }
    void TearDown() override { EXPECT_TRUE(guard.hosts().isEmpty()) << guard.hosts().join(u' ').toStdString(); }
    // Builds the same settings at each call, so a test can ask config().TokenFile for the path at
    // any time without keeping the first copy.
    TDriveAuthConfig config(const QString &Host = QStringLiteral("localhost"))
    {
        TDriveAuthConfig c;
        c.AuthorizeUrl = oauth.AuthorizeUrl();
        c.TokenUrl = oauth.TokenUrl();
        c.ClientId = QStringLiteral("client-1");
        c.Secret = QStringLiteral("s3cret");
        c.Scope = QStringLiteral("files");
        c.RedirectHost = Host;
        // Port 0 lets the system pick a free port, so tests running side by side do not collide.
        c.Ports = {0};
        c.ExtraAuthorize.insert(QStringLiteral("access_type"), QStringLiteral("offline"));
        // Lies in the folder that SetUp makes, as saving tokens creates no folder.
        c.TokenFile = dir.filePath(QStringLiteral("Backup/GoogleDrive.ini"));
        // Both limits lie well below the 30000 that connect waits, so a stuck sign-in reports its
        // own failure first.
        c.TimeOut = 5000;
        c.CallTimeOut = 3000;
        return c;
    }
    // Gives true or false as Connect reported it, and an empty value when no report came. Tests
    // compare with optional(false), so a sign-in that hangs does not pass for one that was
    // refused.
    std::optional<bool> connect(TDriveAuth &Auth)
    {
        std::optional<bool> ok;
        // Set before Connect, which may need the browser straight away.
        Auth.OpenBrowser = oauth.Browser(&net);
        Auth.Connect([&ok](bool Ok) { ok = Ok; });
        WaitFor([&ok] { return ok.has_value(); }, 30000);
        return ok;
    }

    TNetworkGuard guard;
    TFakeOAuth oauth;
    QNetworkAccessManager net;
    QTemporaryDir dir;
};

TEST_F(CloudDriveAuth, CodeFlowWithPkceAndLoopbackRedirect)
{
    TDriveAuth auth(&net, config());
    const std::optional<bool> ok = connect(auth);
    ASSERT_EQ(ok, std::optional<bool>(true));
    EXPECT_EQ(auth.AccessToken(), QStringLiteral("AT1"));
    ASSERT_EQ(oauth.Opened.size(), 1);
    EXPECT_EQ(oauth.Opened.first().host(), QStringLiteral("127.0.0.1"));
    const QUrlQuery &a = oauth.Authorize;
    auto value = [&a](const char *Key) { return a.queryItemValue(QLatin1String(Key), QUrl::FullyDecoded); };
    EXPECT_EQ(value("response_type"), QStringLiteral("code"));
    EXPECT_EQ(value("client_id"), QStringLiteral("client-1"));
    EXPECT_EQ(value("scope"), QStringLiteral("files"));
    EXPECT_EQ(value("access_type"), QStringLiteral("offline"));
    EXPECT_EQ(value("code_challenge_method"), QStringLiteral("S256"));
    // A SHA-256 hash has 32 bytes, that is 256 bits. At 6 bits a character, base64url without
    // padding takes 43 characters.
    EXPECT_EQ(value("code_challenge").size(), 43);
    EXPECT_GE(value("state").size(), 16);
    const QUrl redirect(value("redirect_uri"));
    EXPECT_EQ(redirect.scheme(), QStringLiteral("http"));
    EXPECT_EQ(redirect.host(), QStringLiteral("localhost"));
    // The settings said port 0; the redirect must carry the port really listened on, or the
    // browser could not come back.
    EXPECT_GT(redirect.port(), 0);
    // The token request: the code, the verifier of the challenge, the same redirect, the secret.
    ASSERT_EQ(oauth.TokenCalls(), 1);
    EXPECT_TRUE(oauth.VerifierMatched);
    EXPECT_TRUE(oauth.RedirectMatched);
    EXPECT_EQ(oauth.Tokens.first().queryItemValue(QStringLiteral("client_secret"), QUrl::FullyDecoded),
              QStringLiteral("s3cret"));

    // The tokens are kept in a file of the owner's alone.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(config().TokenFile).constData(), &st), 0);
    // The mask drops the file type bits and keeps the permissions: reading and writing for the
    // owner, nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    TDriveTokens stored;
    ASSERT_TRUE(LoadDriveTokens(config().TokenFile, stored));
    EXPECT_EQ(stored.Access, QStringLiteral("AT1"));
    EXPECT_EQ(stored.Refresh, QStringLiteral("RT1"));
    EXPECT_TRUE(stored.Fresh(QDateTime::currentDateTimeUtc()));
    // The listener has gone with the sign-in.
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, quint16(redirect.port()));
    EXPECT_FALSE(probe.waitForConnected(500));
}

TEST_F(CloudDriveAuth, ListensOnTheLoopbackOnly)
{
    // The first port is taken: the next one of the list serves.
    QTcpServer busy;
    // Stays open to the end of the test, so the first port on the list cannot be had.
    ASSERT_TRUE(busy.listen(QHostAddress::LocalHost, 0));
    TDriveAuthConfig c = config(QStringLiteral("127.0.0.1"));
    c.Ports = {busy.serverPort(), 0};
    TDriveAuth auth(&net, c);
    std::optional<bool> ok;
    // The browser never comes back: the listener stays while the test looks at it.
    auth.OpenBrowser = [](const QUrl &) {};
    auth.Connect([&ok](bool Ok) { ok = Ok; });
    // Read right after Connect with no wait between: the listener must be up before the browser is
    // sent off.
    ASSERT_GT(auth.ListenPort(), 0);
    EXPECT_NE(auth.ListenPort(), busy.serverPort());
    QTcpServer other;
    // The port is taken on 127.0.0.1, but not on every address.
    EXPECT_FALSE(other.listen(QHostAddress::LocalHost, auth.ListenPort()));
    EXPECT_TRUE(other.listen(QHostAddress(QStringLiteral("127.0.0.2")), auth.ListenPort()) ||
                other.listen(QHostAddress::AnyIPv6, auth.ListenPort()));
    // Ends the sign-in while ok, which the callback writes to, still exists.
    auth.Abort();
}

TEST_F(CloudDriveAuth, RedirectsThatAreRefused)
{
    struct TCase {
        const char *Name;
        QString ForgedState;
        QString Error;
    };
    // The first case comes back with a state the program did not send, the second with an error in
    // place of a code. Either has to end the sign-in before the token endpoint is asked.
    const TCase cases[] = {{"forged state", QStringLiteral("not-our-state"), QString()},
                           {"user declined", QString(), QStringLiteral("access_denied")}};
    for (const TCase &c : cases) {
        oauth.ForgedState = c.ForgedState;
        oauth.Error = c.Error;
        const int before = oauth.TokenCalls();
        TDriveAuth auth(&net, config());
        EXPECT_EQ(connect(auth), std::optional<bool>(false)) << c.Name;
        EXPECT_EQ(oauth.TokenCalls(), before) << c.Name << ": no code is exchanged";
        EXPECT_FALSE(QFile::exists(config().TokenFile)) << c.Name;
        EXPECT_TRUE(auth.AccessToken().isEmpty()) << c.Name;
    }
}

TEST_F(CloudDriveAuth, TokenEndpointRefusalFails)
{
    oauth.TokenStatus = 400;
    TDriveAuth auth(&net, config());
    EXPECT_EQ(connect(auth), std::optional<bool>(false));
    // One call only: a refused code is not tried again.
    EXPECT_EQ(oauth.TokenCalls(), 1);
    EXPECT_FALSE(QFile::exists(config().TokenFile));
}

TEST_F(CloudDriveAuth, StoredTokensAreUsedAndRefreshed)
{
    const QString file = config().TokenFile;
    // A fresh token: no sign-in, no request.
    ASSERT_TRUE(SaveDriveTokens(file, {QStringLiteral("A0"), QStringLiteral("R0"),
                                       QDateTime::currentDateTimeUtc().addSecs(600)}));
    {
        // Each block makes a new object, so what it knows can only have come from the file.
        TDriveAuth auth(&net, config());
        EXPECT_EQ(connect(auth), std::optional<bool>(true));
        EXPECT_EQ(auth.AccessToken(), QStringLiteral("A0"));
        EXPECT_TRUE(oauth.Opened.isEmpty());
        EXPECT_EQ(oauth.TokenCalls(), 0);
    }
    // An expired one: the refresh token brings a new one, the browser stays shut.
    ASSERT_TRUE(SaveDriveTokens(file, {QStringLiteral("A0"), QStringLiteral("R0"),
                                       QDateTime::currentDateTimeUtc().addSecs(-5)}));
    // The next answer hands out A2 and no refresh token, so R0 from the file has to be carried
    // over.
    oauth.Access = QStringLiteral("A2");
    oauth.Refresh.clear();
    {
        TDriveAuth auth(&net, config());
        EXPECT_EQ(connect(auth), std::optional<bool>(true));
        EXPECT_EQ(auth.AccessToken(), QStringLiteral("A2"));
        EXPECT_TRUE(oauth.Opened.isEmpty());
        ASSERT_EQ(oauth.TokenCalls(), 1);
        EXPECT_EQ(oauth.Tokens.last().queryItemValue(QStringLiteral("grant_type")), QStringLiteral("refresh_token"));
        EXPECT_EQ(oauth.Tokens.last().queryItemValue(QStringLiteral("refresh_token")), QStringLiteral("R0"));
        TDriveTokens stored;
        ASSERT_TRUE(LoadDriveTokens(file, stored));
        EXPECT_EQ(stored.Access, QStringLiteral("A2"));
        EXPECT_EQ(stored.Refresh, QStringLiteral("R0")) << "kept when the answer brings none";
    }
    // A spent token after "unauthorized": the refresh runs even before its time.
    {
        TDriveAuth auth(&net, config());
        // A2 from the block before is still fresh in the file, so this needs no request.
        ASSERT_EQ(connect(auth), std::optional<bool>(true));
        // Changes the file at once: the access token is emptied and the refresh token stays, so a
        // later sign-in can still renew without the browser.
        auth.Expire();
        TDriveTokens stored;
        ASSERT_TRUE(LoadDriveTokens(file, stored));
        EXPECT_TRUE(stored.Access.isEmpty());
        EXPECT_EQ(stored.Refresh, QStringLiteral("R0"));
    }
}

// A token file at the drive's name that is not the user's own (another
// user's in a shared backup folder) or that others may write is no sign-in of
// the user's: the program signs in afresh, never sends what the file holds,
// and the tokens it keeps are in a file of the user's own.
TEST_F(CloudDriveAuth, ATokenFileOthersMayWriteIsNoSignIn)
{
    const passwd *nobody = ::getpwnam("nobody");
    const struct {
        const char *what;
        bool others; // another user's file
        mode_t mode;
    } cases[] = {
        {"another user's file", true, 0600},
        {"the user's own, that the group may write", false, 0620},
        {"the user's own, that anyone may write", false, 0606},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Giving a file to another user takes root, and the user must exist; elsewhere this case
        // is passed over.
        if (c.others && (::geteuid() != 0 || !nobody))
            continue;
        const QString file = config().TokenFile;
        QFile::remove(file);
        // Good for another 600 seconds, so age cannot be the reason the tokens are not used.
        ASSERT_TRUE(SaveDriveTokens(file, {QStringLiteral("theirs-access"), QStringLiteral("theirs-refresh"),
                                           QDateTime::currentDateTimeUtc().addSecs(600)}));
        const QByteArray f = QFile::encodeName(file);
        // Comes after the save, which would make the file private again.
        ASSERT_EQ(::chmod(f.constData(), c.mode), 0);
        // A group write bit counts where the group is shared, not the user's private one.
        if ((c.mode & S_IWGRP) && ::geteuid() == 0)
            ASSERT_EQ(::chown(f.constData(), uid_t(-1), 100), 0);
        if (c.others) {
            ASSERT_EQ(::chown(f.constData(), nobody->pw_uid, nobody->pw_gid), 0);
        }
        // Emptied for each round, so the counts and the search below see this round's requests
        // only.
        oauth.Opened.clear();
        oauth.Tokens.clear();
        TDriveAuth auth(&net, config());
        EXPECT_EQ(connect(auth), std::optional<bool>(true));
        EXPECT_EQ(oauth.Opened.size(), 1) << "no sign-in";
        EXPECT_EQ(auth.AccessToken(), QStringLiteral("AT1"));
        // Both planted tokens begin with "theirs", so one search through the whole request finds
        // either.
        for (const QUrlQuery &t : oauth.Tokens)
            EXPECT_FALSE(t.toString().contains(QStringLiteral("theirs"))) << t.toString().toStdString();
        struct stat st {};
        // Looks at the entry itself; stat would follow a link and report on its target.
        ASSERT_EQ(::lstat(f.constData(), &st), 0);
        EXPECT_EQ(st.st_uid, ::geteuid());
        EXPECT_EQ(st.st_mode & 077, 0u);
    }
}

TEST_F(CloudDriveAuth, RefusedRefreshTokenSignsInAgain)
{
    // With no access token there is nothing to use directly, so the refresh is tried first.
    ASSERT_TRUE(SaveDriveTokens(config().TokenFile, {QString(), QStringLiteral("R-revoked"), QDateTime()}));
    oauth.TokenStatus = 400;
    TDriveAuth auth(&net, config());
    // The refresh is refused, then the browser sign-in is refused as well.
    EXPECT_EQ(connect(auth), std::optional<bool>(false));
    // One opened browser shows that the refused refresh led on to a full sign-in.
    EXPECT_EQ(oauth.Opened.size(), 1);
    EXPECT_FALSE(QFile::exists(config().TokenFile)) << "a refused refresh token is not kept";
    oauth.TokenStatus = 200;
    oauth.Opened.clear();
    // No file is left, so this sign-in has no refresh token to try and goes by the browser.
    TDriveAuth again(&net, config());
    EXPECT_EQ(connect(again), std::optional<bool>(true));
    EXPECT_EQ(oauth.Opened.size(), 1);
    EXPECT_EQ(again.AccessToken(), QStringLiteral("AT1"));
}

TEST(CloudDriveTokens, FileIsPrivateAndNeverInABackup)
{
    QTemporaryDir dir;
    const QString doc = dir.filePath(QStringLiteral("doc")) + u'/';
    QDir().mkpath(doc);
    // Even a token file lying among the data files stays out of the archive;
    // one that was readable by others before is private after the next save.
    for (TDriveKind k : {TDriveKind::GoogleDrive, TDriveKind::OneDrive, TDriveKind::DropBox}) {
        const QString file = doc + DriveTokenFileName(k);
        QFile old(file);
        // Made beforehand with wide permissions: the save has to narrow a file that exists, not
        // just create a new one well.
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.close();
        ASSERT_TRUE(old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                       QFileDevice::ReadOther));
        ASSERT_TRUE(SaveDriveTokens(file, {QStringLiteral("secret-access"), QStringLiteral("secret-refresh"), {}}));
        EXPECT_EQ(QFileInfo(file).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                                   QFileDevice::WriteGroup | QFileDevice::WriteOther),
                  QFileDevice::Permissions());
    }
    // An ordinary data file that does belong in the backup. Without it, an empty list would pass
    // as well.
    QFile set(doc + QStringLiteral("SysOp1.set"));
    ASSERT_TRUE(set.open(QIODevice::WriteOnly));
    set.close();
    const TFolder held = TFolder::Hold(doc);
    const QStringList files = BackupFileList(held, {true, true, true}, TBackupType::Backup);
    EXPECT_EQ(files, QStringList{HeldPath(held, QStringLiteral("SysOp1.set"))});

    EXPECT_EQ(PkceChallenge(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
              QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"))
        << "the S256 example of RFC 7636";
    const QString v = PkceVerifier();
    // 43 characters is the shortest verifier RFC 7636 allows.
    EXPECT_EQ(v.size(), 43);
    EXPECT_NE(v, PkceVerifier());
}

// A token file is read only as itself: a link planted at its name (to a
// token file of the runner's elsewhere, or any private file) gives no tokens,
// so the program signs in afresh and never sends what the link leads to.
TEST(CloudDriveTokens, ALinkAtTheTokenFilesNameIsNeverRead)
{
    QTemporaryDir dir;
    const QString own = dir.filePath(QStringLiteral("own.ini"));
    // The link's target is a valid, fresh token file, so only the link can be the reason for the
    // refusal.
    ASSERT_TRUE(SaveDriveTokens(own, {QStringLiteral("runners-access"), QStringLiteral("runners-refresh"),
                                      QDateTime::currentDateTimeUtc().addSecs(600)}));
    const QString planted = dir.filePath(QStringLiteral("DropBox.ini"));
    ASSERT_TRUE(QFile::link(own, planted));
    TDriveTokens tokens;
    EXPECT_FALSE(LoadDriveTokens(planted, tokens));
    // A refused load leaves nothing behind that a caller could send.
    EXPECT_TRUE(tokens.Access.isEmpty() && tokens.Refresh.isEmpty());
    // The cross-check: the same file loads under its own name.
    ASSERT_TRUE(LoadDriveTokens(own, tokens));
    EXPECT_EQ(tokens.Access, QStringLiteral("runners-access"));
}

// A sign-in saved where the backup folder's name no longer leads to a folder
// (another user took it away, or put at it a link to where the user has
// none) makes no folder on the way: the save fails and nothing is made.
TEST(CloudDriveTokens, ASaveMakesNoFolderOnTheWay)
{
    QTemporaryDir dir;
    const QString backup = dir.filePath(QStringLiteral("Backup"));
    const QString mine = dir.filePath(QStringLiteral("mine"));
    ASSERT_TRUE(QDir().mkpath(mine));
    const struct {
        const char *Name;
        bool Link; // a link to a folder not there in the user's private folder
    } cases[] = {{"gone", false}, {"a link to a folder not there", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // The result goes unchecked, as there may be nothing at that name.
        QFile::remove(backup);
        if (c.Link)
            ASSERT_TRUE(QFile::link(mine + QStringLiteral("/made"), backup));
        EXPECT_FALSE(SaveDriveTokens(backup + QStringLiteral("/GoogleDrive.ini"),
                                     {QStringLiteral("access"), QStringLiteral("refresh"), {}}));
        // isDir follows links, so it would also turn true if the save had made the folder the link
        // points to.
        EXPECT_FALSE(QFileInfo(backup).isDir());
        // Hidden entries count too, so a leftover temporary file with a leading dot would show.
        EXPECT_EQ(QDir(mine).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }
}

} // namespace
