#include "CatalogueFixture.h"
#include "foundation/Lang.h"
#include "foundation/VadFormat.h"
#include "script/catalogue/ProgDownloadFrame.h"
#include "script/catalogue/ProgListFrame.h"
#include "ui/DialogHooks.h"
#include "ui/FrameHost.h"
#include "common/Wait.h"
#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

namespace {
// A word base file: the word table with Words rows, then Extra run on it.
QByteArray wordBase(int Words, const QStringList &Extra = {})
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("VadWord.sqlite"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("WordFixture"));
        db.setDatabaseName(file);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        QStringList sql{QStringLiteral("CREATE TABLE Word (iUnicode INTEGER PRIMARY KEY, iStroke INTEGER DEFAULT 0, "
                                       "tPinyin TEXT DEFAULT '')")};
        for (int i = 0; i < Words; ++i)
            sql << QStringLiteral("INSERT INTO Word (iUnicode, iStroke) VALUES (%1, 5)").arg(0x4E00 + i);
        for (const QString &s : sql + Extra)
            EXPECT_TRUE(q.exec(s)) << s.toStdString();
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("WordFixture"));
    return testutil::readFile(file);
}

struct DownloadFixture : ::testing::Test {
    std::unique_ptr<QWidget> window;
    std::unique_ptr<TPlainFrameHost> host;
    std::unique_ptr<LocalHttpServer> server;
    std::unique_ptr<MakerHostScope> maker;
    std::unique_ptr<TProgDownloadFrame> frame;
    QStringList messages;
    bool confirmAnswer = true;
    int closes = 0, opens = 0, frameClosed = 0;
    QString lang;
    QByteArray basicZip, advZip, wordZip, newWordBase;

    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(800, 600);
        host = std::make_unique<TPlainFrameHost>(window.get());
        FrameHost_ = host.get();
        window->show();
        DialogHooks.ShowMessage = [this](QWidget *, const QString &t) { messages << t; };
        DialogHooks.Confirm = [this](QWidget *, const QString &t) {
            messages << t;
            return confirmAnswer;
        };
        lang = QDir(ProgPath).filePath(QStringLiteral("tw"));
        QDir(lang).removeRecursively();
        server = std::make_unique<LocalHttpServer>();
        maker = std::make_unique<MakerHostScope>(server->host());
        basicZip = makeZip({{QStringLiteral("tw/a51/basic.prg"), "basic"}, {QStringLiteral("tw/a51/basic2.prg"), "b2"}});
        advZip = makeZip({{QStringLiteral("tw/a51/adv.prg"), "adv"}});
        newWordBase = wordBase(2);
        wordZip = makeZip({{QStringLiteral("VadWord.sqlite"), newWordBase}});
        serveCatalogue(sha256(basicZip));
        server->route(QStringLiteral("/pkg/basic.zip"), 200, basicZip);
        server->route(QStringLiteral("/pkg/adv.zip"), 200, advZip);
        server->route(QStringLiteral("/pkg/word.zip"), 200, wordZip);
        frame = std::make_unique<TProgDownloadFrame>();
        frame->Module = 18;
        frame->CloseDB = [this] { ++closes; };
        frame->OpenDB = [this] { ++opens; };
    }
    void TearDown() override
    {
        frame.reset();
        maker.reset();
        server.reset();
        DialogHooks = TDialogHooks();
        FrameHost_ = nullptr;
        host.reset();
        window.reset();
        QDir(lang).removeRecursively();
    }
    void serveCatalogue(const QString &BasicSha)
    {
        QString text = QString::fromUtf8(
            testutil::readFile(testutil::sourceDir() + "/tests/script/catalogue/data/ProgCatalogue.xml"));
        text.replace(QStringLiteral("{base}"), QStringLiteral("http://") + server->host());
        text.replace(QStringLiteral("{sha:basic}"), BasicSha);
        server->route(URLData[udProgList], 200, utf16le(text));
    }
    void show()
    {
        frame->ShowFrame(QString(), [this](TVadFrame *) { ++frameClosed; });
    }
    int row(const char *Name)
    {
        for (int i = 0; i < frame->Packages.size(); ++i)
            if (!frame->IsHeader[i] && frame->Packages[i].Name == U8(Name))
                return i;
        return -1;
    }
    void checkOnly(std::initializer_list<const char *> Names)
    {
        frame->UnSelAllSBClick();
        for (const char *n : Names)
            frame->SetItemChecked(row(n), true);
    }
    bool waitClosed()
    {
        return testutil::waitFor([this] { return frameClosed > 0; });
    }
};
}

TEST_F(DownloadFixture, ListsSectionsWithInstalledMarks)
{
    QDir().mkpath(QDir(lang).filePath(QStringLiteral("a51")));
    testutil::writeFile(QDir(lang).filePath(QStringLiteral("a51/adv.prg")), "old");
    show();
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    QStringList texts;
    for (int i = 0; i < frame->ProgListView->count(); ++i)
        texts << frame->ProgListView->item(i)->text().section(u'\n', 0, 0);
    EXPECT_EQ(texts, (QStringList{U8("八字套件"), U8("八字基礎"), U8("八字進階"), U8("文字資料"), U8("字庫")}));
    struct Case {
        const char *name;
        bool checked;
        QString note;
    };
    const Case cases[] = {
        {"八字基礎", true, U8("（v2）")},
        {"八字進階", false, VadFormat(U8("（%s v%s）"), {Translate(QStringLiteral("Installed")), QStringLiteral("1")})},
        {"字庫", false, U8("（v5）")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(frame->ItemChecked(row(c.name)), c.checked) << c.name;
        EXPECT_EQ(frame->ItemDetail(row(c.name)), c.note) << c.name;
    }
    // Delete removes only the marker; shown again, the package is to install.
    frame->UnSelAllSBClick();
    frame->SetItemChecked(row("八字進階"), true);
    testutil::writeFile(QDir(lang).filePath(QStringLiteral("a51/adv_extra.prg")), "kept");
    frame->DelSBClick();
    EXPECT_EQ(messages.last(), VadFormat(Translate(QStringLiteral("ProgSelDelDlg")), {1}));
    EXPECT_EQ(frame->ModalResult, mrOk);
    EXPECT_EQ(frameClosed, 1);
    EXPECT_FALSE(QFileInfo::exists(QDir(lang).filePath(QStringLiteral("a51/adv.prg"))));
    EXPECT_TRUE(QFileInfo::exists(QDir(lang).filePath(QStringLiteral("a51/adv_extra.prg"))));
    show();
    EXPECT_TRUE(frame->ItemChecked(row("八字進階")));
    // Answering No keeps the frame open.
    confirmAnswer = false;
    frame->DelSBClick();
    EXPECT_EQ(frame->ModalResult, mrCancel);
    EXPECT_TRUE(frame->IsAttached());
}

TEST_F(DownloadFixture, TwoPackagesDownloadTogetherAndInstall)
{
    show();
    checkOnly({"八字基礎", "八字進階"});
    frame->OkButtonAction();
    EXPECT_EQ(frame->DownloadCount, 2);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(frame->ModalResult, mrOk);
    ASSERT_EQ(frame->DownloadList.size(), 2u);
    EXPECT_EQ(frame->DownloadList[0]->FilePath, QDir(TempPath).filePath(QStringLiteral("prog0.zip")));
    EXPECT_EQ(frame->DownloadList[1]->FilePath, QDir(TempPath).filePath(QStringLiteral("prog1.zip")));
    // OK while downloads run does nothing.
    frame->OkButtonAction();
    EXPECT_EQ(frame->DownloadCount, 2);
    ASSERT_TRUE(waitClosed());
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(messages.last(), VadFormat(Translate(QStringLiteral("ProgAdd")), {2}));
    EXPECT_EQ(testutil::readFile(QDir(lang).filePath(QStringLiteral("a51/basic.prg"))), QByteArray("basic"));
    EXPECT_EQ(testutil::readFile(QDir(lang).filePath(QStringLiteral("a51/basic2.prg"))), QByteArray("b2"));
    EXPECT_EQ(testutil::readFile(QDir(lang).filePath(QStringLiteral("a51/adv.prg"))), QByteArray("adv"));
    EXPECT_FALSE(QFileInfo::exists(QDir(TempPath).filePath(QStringLiteral("prog0.zip"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(TempPath).filePath(QStringLiteral("prog1.zip"))));
}

TEST_F(DownloadFixture, FailedDownloadsAreReportedAndTheDatabasesReopen)
{
    struct Case {
        const char *what;
        int status;
        QByteArray body;
        bool wrongSha;
    };
    const Case cases[] = {
        {"not found", 404, "<html>not found</html>", false},
        {"not a zip", 200, "<html>hello</html>", false},
        {"hash mismatch", 200, QByteArray(), true},
        {"zip slip", 200, makeZip({{QStringLiteral("../../evil.prg"), "x"}}), false},
    };
    for (const Case &c : cases) {
        messages.clear();
        frameClosed = 0;
        opens = closes = 0;
        serveCatalogue(c.wrongSha ? sha256("other") : sha256(c.body.isEmpty() ? basicZip : c.body));
        server->route(QStringLiteral("/pkg/basic.zip"), c.status, c.body.isEmpty() ? basicZip : c.body);
        show();
        checkOnly({"八字基礎", "八字進階"});
        frame->OkButtonAction();
        ASSERT_TRUE(waitClosed()) << c.what;
        EXPECT_EQ(closes, 1) << c.what;
        EXPECT_EQ(opens, 1) << c.what;
        ASSERT_FALSE(messages.isEmpty()) << c.what;
        EXPECT_TRUE(messages.last().startsWith(VadFormat(Translate(QStringLiteral("ProgAdd")), {1}))) << c.what;
        EXPECT_TRUE(messages.last().contains(U8("八字基礎"))) << c.what;
        EXPECT_FALSE(QFileInfo::exists(QDir(lang).filePath(QStringLiteral("a51/basic.prg")))) << c.what;
        EXPECT_FALSE(QFileInfo::exists(QDir(ProgPath).filePath(QStringLiteral("../evil.prg")))) << c.what;
        EXPECT_TRUE(QFileInfo::exists(QDir(lang).filePath(QStringLiteral("a51/adv.prg")))) << c.what;
        EXPECT_FALSE(QFileInfo::exists(QDir(TempPath).filePath(QStringLiteral("prog0.zip")))) << c.what;
        QFile::remove(QDir(lang).filePath(QStringLiteral("a51/adv.prg")));
    }
}

TEST_F(DownloadFixture, CancelWhileDownloadingCountsAsFinished)
{
    LocalHttpServer silent(LocalHttpServer::Mode::Silent);
    QString text = QString::fromUtf8(
        testutil::readFile(testutil::sourceDir() + "/tests/script/catalogue/data/ProgCatalogue.xml"));
    text.replace(QStringLiteral("{base}"), QStringLiteral("http://") + silent.host());
    text.replace(QStringLiteral("{sha:basic}"), QString());
    server->route(URLData[udProgList], 200, utf16le(text));
    show();
    checkOnly({"八字基礎"});
    frame->OkButtonAction();
    EXPECT_EQ(closes, 1);
    frame->CancelButton->click();
    EXPECT_EQ(opens, 1);
    ASSERT_TRUE(waitClosed());
    EXPECT_TRUE(messages.last().contains(U8("八字基礎")));
}

TEST_F(DownloadFixture, WordDatabaseGoesToDocumentsAndIsRestoredOnFailure)
{
    const QString word = QDir(DocPath).filePath(QStringLiteral("VadWord.sqlite"));
    testutil::writeFile(word, "old word base");
    show();
    checkOnly({"字庫"});
    frame->OkButtonAction();
    ASSERT_TRUE(waitClosed());
    EXPECT_EQ(testutil::readFile(word), newWordBase);
    EXPECT_EQ(messages.last(), VadFormat(Translate(QStringLiteral("ProgAdd")), {1}));

    // Only a word base replaces the word base: anything else is refused with a
    // message and the old file stays.
    struct Case {
        const char *what;
        QList<ZipEntry> entries;
        bool told; // the message says the word base cannot be used
    };
    const Case cases[] = {
        {"junk", {{QStringLiteral("VadWord.sqlite"), "junk"}}, true},
        {"no word", {{QStringLiteral("VadWord.sqlite"), wordBase(0)}}, true},
        {"no word table", {{QStringLiteral("VadWord.sqlite"), wordBase(1, {QStringLiteral("ALTER TABLE Word RENAME TO W")})}}, true},
        {"trigger", {{QStringLiteral("VadWord.sqlite"),
                      wordBase(1, {QStringLiteral("CREATE TRIGGER t AFTER UPDATE ON Word BEGIN DELETE FROM Word; END")})}},
         true},
        {"no word base in it", {{QStringLiteral("VadWordDoc.sqlite"), wordBase(1)}}, true},
        {"another file", {{QStringLiteral("VadWord.sqlite"), wordBase(1)}, {QStringLiteral("VadBir.sqlite"), "x"}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testutil::writeFile(word, "old word base");
        server->route(QStringLiteral("/pkg/word.zip"), 200, makeZip(c.entries));
        frameClosed = 0;
        messages.clear();
        show();
        checkOnly({"字庫"});
        frame->OkButtonAction();
        ASSERT_TRUE(waitClosed());
        EXPECT_EQ(testutil::readFile(word), QByteArray("old word base"));
        EXPECT_FALSE(QFileInfo::exists(QDir(DocPath).filePath(QStringLiteral("VadBir.sqlite"))));
        EXPECT_FALSE(QFileInfo::exists(QDir(DocPath).filePath(QStringLiteral("VadWordDoc.sqlite"))));
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_TRUE(messages.last().startsWith(VadFormat(Translate(QStringLiteral("ProgAdd")), {0})));
        EXPECT_EQ(messages.last().contains(Translate(QStringLiteral("WordBaseBad"))), c.told) << messages.last().toStdString();
    }
    QFile::remove(word);
}

TEST_F(DownloadFixture, NothingCheckedUnreachableAndEmptyCatalogues)
{
    show();
    frame->UnSelAllSBClick();
    frame->OkButtonAction();
    EXPECT_EQ(messages.last(), Translate(QStringLiteral("NoChk")));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(opens, 1);
    frame->SelAllSBClick();
    EXPECT_TRUE(frame->ItemChecked(row("字庫")));
    frame->Module = 30; // a module no section names
    show();
    EXPECT_EQ(messages.last(), Translate(QStringLiteral("NoProg")));
    EXPECT_EQ(frame->ProgListView->count(), 0);
    VYRURLAry[0] = refusedHost();
    ResetIsOnline();
    show();
    EXPECT_EQ(messages.last(), Translate(QStringLiteral("TimeOut")));
}

TEST_F(DownloadFixture, CatalogueInstallRefreshesTheScriptList)
{
    TProgListFrame list;
    list.Module = 18;
    list.ShowReport = [](const QString &, const QString &, const QString &) {};
    QDir().mkpath(QDir(lang).filePath(QStringLiteral("a51")));
    list.ShowFrame(QString(), {QDir(lang).filePath(QStringLiteral("a51"))}, false, QString(), {}, [](TVadFrame *) {});
    EXPECT_EQ(list.ProgListView->count(), 0);
    list.ProgDownloadButtonClick();
    ASSERT_TRUE(list.ProgDownloadFrame);
    TProgDownloadFrame *d = list.ProgDownloadFrame;
    d->CloseDB = [] {};
    d->OpenDB = [] {};
    d->UnSelAllSBClick();
    for (int i = 0; i < d->Packages.size(); ++i)
        if (d->Packages[i].Name == U8("八字進階"))
            d->SetItemChecked(i, true);
    d->OkButtonAction();
    ASSERT_TRUE(testutil::waitFor([&] { return list.ProgListView->count() > 0; }));
    EXPECT_EQ(d->ModalResult, mrOk);
    EXPECT_EQ(list.ProgListView->count(), 1);
}
