#include "CatalogueFixture.h"
#include "foundation/ProgramFolderPaths.h"
#include "foundation/FileTrust.h"
#include "foundation/Lang.h"
#include "foundation/VadFormat.h"
#include "script/catalogue/ProgDownloadFrame.h"
#include "script/catalogue/ProgListFrame.h"
#include "ui/DialogHooks.h"
#include "ui/FrameHost.h"
#include "common/HeldChild.h"
#include "common/Wait.h"
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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

// Only the program folder's owner adds script packages to it or deletes them
// there: for another user (root, the program folder given to nobody) and in
// an installed program, the packages checked are refused before anything is
// fetched and a deletion before it is asked, each saying why in the
// interface's words, the program folder as it was. The word base, which goes
// to the user's own documents folder, still comes in when it alone is checked.
TEST_F(DownloadFixture, OnlyTheProgramFoldersOwnerAddsOrDeletesScripts)
{
    QTemporaryDir base;
    ASSERT_TRUE(QDir().mkpath(base.filePath(QStringLiteral("bin"))));
    const QString oldProg = ProgPath;
    const auto restore = qScopeGuard([&] { ProgPath = oldProg; });
    const QString word = QDir(DocPath).filePath(QStringLiteral("VadWord.sqlite"));
    const struct {
        const char *What;
        QString Program;
        bool NeedsRoot;
    } cases[] = {
        {"another user's program folder", base.filePath(QStringLiteral("others")), true},
        {"an installed program", base.filePath(QStringLiteral("share/velmora")), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        if (c.NeedsRoot && ::geteuid() != 0)
            continue;
        ProgPath = c.Program + QStringLiteral("/prog/");
        lang = QDir(ProgPath).filePath(QStringLiteral("tw"));
        ASSERT_TRUE(QDir().mkpath(QDir(lang).filePath(QStringLiteral("a51"))));
        ASSERT_TRUE(testutil::writeFile(QDir(lang).filePath(QStringLiteral("a51/adv.prg")), "old"));
        const QString shown = QDir::toNativeSeparators(c.Program);
        QString words = VadFormat(Translate(QStringLiteral("ScriptsInstalled")), {shown});
        if (c.NeedsRoot) {
            ASSERT_EQ(::chown(QFile::encodeName(c.Program).constData(), 65534, 65534), 0);
            words = VadFormat(Translate(QStringLiteral("ScriptsOnlyOwner")), {shown, UserName(65534)});
        }
        messages.clear();
        frameClosed = 0;
        show();
        const auto before = testutil::folderState(c.Program);
        const qsizetype hits = server->hits.size();

        checkOnly({"八字基礎", "字庫"});
        QTest::mouseClick(frame->OkButton, Qt::LeftButton);
        EXPECT_EQ(messages.value(messages.size() - 1).toStdString(), words.toStdString());
        EXPECT_EQ(closes, 0);
        checkOnly({"八字進階"});
        QTest::mouseClick(frame->DelSB, Qt::LeftButton);
        EXPECT_EQ(messages.size(), 2) << "no question before the refusal";
        EXPECT_EQ(messages.value(messages.size() - 1).toStdString(), words.toStdString());
        EXPECT_EQ(server->hits.size(), hits) << server->hits.join(u' ').toStdString();
        EXPECT_EQ(frameClosed, 0);
        EXPECT_EQ(testutil::folderChanges(before, testutil::folderState(c.Program)), "");

        checkOnly({"字庫"});
        QTest::mouseClick(frame->OkButton, Qt::LeftButton);
        ASSERT_TRUE(waitClosed());
        EXPECT_EQ(messages.last().toStdString(), VadFormat(Translate(QStringLiteral("ProgAdd")), {1}).toStdString());
        EXPECT_EQ(testutil::readFile(word), newWordBase);
        EXPECT_EQ(testutil::folderChanges(before, testutil::folderState(c.Program)), "");
        QFile::remove(word);
        closes = opens = 0;
    }
}

namespace {
// "<program folder>\n<file for the closing message>" for a child that
// installs the basic package on the screen as the runner of that folder.
constexpr char kSharedInstallEnv[] = "VELMORA_PROG_SHARED_CHILD";
}

// The child: the basic package chosen and installed on the download screen
// into the program folder the test gave it, the screen's closing message written
// to a file. What happens while it moves in the preloaded renames say
// (WriteFailures.c).
TEST_F(DownloadFixture, SharedFolderChild)
{
    const QStringList spec = QString::fromUtf8(qgetenv(kSharedInstallEnv)).split(u'\n');
    if (spec.size() != 2)
        GTEST_SKIP() << "runs as the child of the shared folder test only";
    TempPath = spec[0] + QStringLiteral("/tmp/");
    ProgPath = spec[0] + QStringLiteral("/prog/");
    DocPath = spec[0] + QStringLiteral("/Documents/");
    show();
    checkOnly({"八字基礎"});
    QTest::mouseClick(frame->OkButton, Qt::LeftButton);
    ASSERT_TRUE(waitClosed());
    testutil::writeFile(spec[1], messages.value(messages.size() - 1).toUtf8());
}

// A program folder shared with another user: tmp/ made by that user for all
// to write, and a script folder in which that user may write too. As the
// package's last file moves in, that user moves the staging folder aside and
// puts at its name a link to a private folder of the runner's, or puts at the
// file's name in the script folder a link to a private file of the runner's
// (there, or not yet). The private folder keeps every file as it was and
// nothing is made there; the package is installed whole, its files standing
// in the script folder as themselves.
TEST(ProgSharedFolder, AnotherUsersLinksLeadTheInstallNowhere)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to play the other user";
    enum class TSwap { Stage, FileName };
    const struct {
        const char *what;
        TSwap swap;
        const char *target; // in the private folder
    } cases[] = {
        {"the staging folder swapped for a link to a private folder", TSwap::Stage, ""},
        {"a link at a file's name, to a private file", TSwap::FileName, "a.txt"},
        {"a link at a file's name, to a name not there yet", TSwap::FileName, "planted.prg"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir base;
        ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
        const QString program = base.path() + QStringLiteral("/velmora");
        const QString tmp = program + QStringLiteral("/tmp/"), scripts = program + QStringLiteral("/prog/tw/a51/");
        const QString home = program + QStringLiteral("/home"), privateDir = home + QStringLiteral("/private/");
        for (const QString &d : QStringList{tmp, scripts, program + QStringLiteral("/Documents"), privateDir})
            ASSERT_TRUE(QDir().mkpath(d));
        for (const char *f : {"a.txt", "b.txt", "c.txt"})
            ASSERT_TRUE(testutil::writeFile(privateDir + QLatin1String(f), "the runner's own words\n"));
        // The runner (nobody) owns the program and its private folder; tmp/
        // and the script folder are the other user's (root here), open to all.
        ASSERT_EQ(QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("nobody:nogroup"), program}), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(privateDir).constData(), 0700), 0);
        for (const QString &d : QStringList{tmp, scripts}) {
            ASSERT_EQ(::chown(QFile::encodeName(d).constData(), 0, 0), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(d).constData(), 0777), 0);
        }
        const auto before = testutil::folderState(privateDir);
        const QString said = program + QStringLiteral("/said.txt");

        QProcess child;
        ASSERT_TRUE(testutil::startHeldAsNobody(child, QStringLiteral("DownloadFixture.SharedFolderChild"), home, said,
                                                {{QString::fromLatin1(kSharedInstallEnv), program + u'\n' + said},
                                                 {QStringLiteral("LD_PRELOAD"), QStringLiteral(VELMORA_WRITE_FAILURES_LIB)},
                                                 {QStringLiteral("VELMORA_TEST_STOP_AT"), QStringLiteral("basic2.prg")}}));
        ASSERT_TRUE(testutil::waitHeld(child, said)) << "the install ended before it moved its files in";
        // The other user's step.
        if (c.swap == TSwap::Stage) {
            const QStringList stages = QDir(tmp).entryList({QStringLiteral("ProgStage_*")}, QDir::Dirs | QDir::Hidden);
            ASSERT_EQ(stages.size(), 1) << stages.join(u' ').toStdString();
            ASSERT_TRUE(QDir(tmp).rename(stages[0], QStringLiteral("moved-away")));
            ASSERT_TRUE(QFile::link(privateDir, tmp + stages[0]));
        } else {
            ASSERT_TRUE(QFile::link(privateDir + QLatin1String(c.target), scripts + QStringLiteral("basic2.prg")));
        }
        ASSERT_TRUE(testutil::releaseHeld(child, said));

        EXPECT_EQ(testutil::folderChanges(before, testutil::folderState(privateDir)), "");
        EXPECT_EQ(QString::fromUtf8(testutil::readFile(said)), VadFormat(Translate(QStringLiteral("ProgAdd")), {1}));
        for (const auto &[name, text] : {std::pair{"basic.prg", "basic"}, std::pair{"basic2.prg", "b2"}}) {
            const QFileInfo file(scripts + QLatin1String(name));
            EXPECT_TRUE(file.isFile() && !file.isSymLink()) << name;
            EXPECT_EQ(testutil::readFile(file.filePath()), QByteArray(text)) << name;
        }
    }
}

// tmp/ of a program folder made by another user for all to write, where that
// user has put an archive of their own at the name the first package was once
// saved under, and waits to put it there again when the runner opens that name.
// The package the screen installs is the one it downloaded and checked against
// the catalogue's digest, never the other user's (whose scripts would run as
// the runner's), and the other user's file stays as it was. A program that
// unpacks what it checked never opens that name, so the hold never comes.
TEST(ProgSharedFolder, TheArchiveUnpackedIsTheOneChecked)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to play the other user";
    QTemporaryDir base;
    ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    const QString program = base.path() + QStringLiteral("/velmora");
    const QString tmp = program + QStringLiteral("/tmp/"), scripts = program + QStringLiteral("/prog/tw/a51/");
    const QString home = program + QStringLiteral("/home");
    for (const QString &d : QStringList{tmp, scripts, program + QStringLiteral("/Documents"), home})
        ASSERT_TRUE(QDir().mkpath(d));
    ASSERT_EQ(QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("nobody:nogroup"), program}), 0);
    ASSERT_EQ(::chown(QFile::encodeName(tmp).constData(), 0, 0), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(tmp).constData(), 0777), 0);
    // The other user's archive, at the name and kept aside to put there again:
    // as long as the runner's, since an unpack by the name reads the length it
    // saw there before it opened it.
    const QByteArray runners = makeZip({{QStringLiteral("tw/a51/basic.prg"), "basic"}, {QStringLiteral("tw/a51/basic2.prg"), "b2"}});
    const QByteArray theirs = testutil::zipPaddedTo(
        makeZip({{QStringLiteral("tw/a51/basic.prg"), "evil"}, {QStringLiteral("tw/a51/p.prg"), "p"}}), runners.size());
    ASSERT_FALSE(theirs.isEmpty());
    const QString atName = tmp + QStringLiteral("prog0.zip"), aside = tmp + QStringLiteral("theirs.zip");
    ASSERT_TRUE(testutil::writeFile(atName, theirs));
    ASSERT_TRUE(testutil::writeFile(aside, theirs));
    const QString said = program + QStringLiteral("/said.txt");

    QProcess child;
    ASSERT_TRUE(testutil::startHeldAsNobody(child, QStringLiteral("DownloadFixture.SharedFolderChild"), home, said,
                                            {{QString::fromLatin1(kSharedInstallEnv), program + u'\n' + said},
                                             {QStringLiteral("LD_PRELOAD"), QStringLiteral(VELMORA_WRITE_FAILURES_LIB)},
                                             {QStringLiteral("VELMORA_TEST_STOP_AT"), QStringLiteral("tmp/prog0.zip")},
                                             {QStringLiteral("VELMORA_TEST_STOP_ON"), QStringLiteral("open")}}));
    if (testutil::waitHeld(child, said)) {
        // The other user's step, as the runner opens the archive by its name.
        ASSERT_EQ(::rename(QFile::encodeName(aside).constData(), QFile::encodeName(atName).constData()), 0);
        ASSERT_TRUE(testutil::releaseHeld(child, said));
    } else {
        ASSERT_EQ(child.state(), QProcess::NotRunning);
        QFile::remove(aside);
    }

    EXPECT_EQ(QString::fromUtf8(testutil::readFile(said)), VadFormat(Translate(QStringLiteral("ProgAdd")), {1}));
    EXPECT_EQ(testutil::readFile(scripts + QStringLiteral("basic.prg")), QByteArray("basic"));
    EXPECT_EQ(testutil::readFile(scripts + QStringLiteral("basic2.prg")), QByteArray("b2"));
    EXPECT_FALSE(QFileInfo::exists(scripts + QStringLiteral("p.prg")));
    // The other user's file, theirs still, as it was.
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(atName).constData(), &st), 0) << "the other user's file went";
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(testutil::readFile(atName), theirs);
}
