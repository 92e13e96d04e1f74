// A close of the window, a TERM (a service stop, a log-out) or a key while a
// long import runs: the import is never cut into a half nor dropped. It goes
// on to its end, commits whole and says what it did; only then does the
// window go: once the user has read its words, or at a TERM, which waits on
// nobody, once they stand on standard error.
#include "BackupTestEnv.h"
#include "BackupTestUtil.h"
#include "app/AppStart.h"
#include "app/BirDB.h"
#include "app/BirExport.h"
#include "common/ChildDeadline.h"
#include "common/StderrToFile.h"
#include "foundation/VadFormat.h"
#include "ui/MessageBoxFrame.h"
#include "ui/ProgressFrame.h"

#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <csignal>
#include <unistd.h>

namespace {

class ImportAtSignal : public backuptest::BackupScreenEnv {
protected:
    static constexpr int kPersons = 2000;

    // 2,000 persons of the records, each with a divination, in an exchange
    // archive of the backup folder: an import that shows its progress.
    void longArchive()
    {
        QSqlDatabase db = soft->VadDB->VadBirDB->Database();
        ASSERT_TRUE(db.transaction());
        for (int k = 0; k < kPersons; ++k) {
            exec(QStringLiteral("INSERT INTO Bir (tName, iGroup, iDivinCount) VALUES ('Many-%1', 2, 1)").arg(k));
            exec(QStringLiteral("INSERT INTO BirDivin (iBirKey, tItem) VALUES (last_insert_rowid(), 'd')"));
        }
        ASSERT_TRUE(db.commit());
        QList<qint64> keys;
        {
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT iKey FROM Bir WHERE tName LIKE 'Many-%'")));
            while (q.next())
                keys << q.value(0).toLongLong();
        }
        QString error;
        ASSERT_TRUE(BirExport(*soft->VadDB, keys, error)) << error.toStdString();
        backuptest::writeZip(BackupPath + QStringLiteral("VadBirExport.bir"),
                             {{QStringLiteral("VadBirExport.sqlite"), backuptest::readFile(BirExportFileName(DocFolder()))}});
        RemoveBirExportFile(DocFolder());
    }
    // The records screen as the main window opens it, on the window the user has.
    std::unique_ptr<TBirDBFrame> recordsScreen()
    {
        host->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(host.get()));
        auto f = std::make_unique<TBirDBFrame>();
        f->BindRoot();
        f->GroupFileName = DocPath + QStringLiteral("VadBirGroup.dat");
        f->ShowFrame(QString(), {});
        return f;
    }
    // Act, once, the first moment the import's progress is on the screen.
    void onProgress(const TBirDBFrame &F, const std::function<void()> &Act)
    {
        probe.disconnect();
        probe.setInterval(0);
        QObject::connect(&probe, &QTimer::timeout, [this, screen = QPointer<const TBirDBFrame>(&F), Act] {
            const TProgressFrame *p = screen ? screen->ProgressFrame : nullptr;
            if (!p || !p->IsAttached() || p->IsClosing())
                return;
            probe.stop();
            Act();
        });
        probe.start();
    }
    int persons() { return count(QStringLiteral("SELECT COUNT(*) FROM Bir")); }
    int divinations() { return count(QStringLiteral("SELECT COUNT(*) FROM BirDivin")); }
    static QString importDone() { return VadFormat(Translate(QStringLiteral("ImportDone")), {kPersons}); }

    QTimer probe;
};

} // namespace

// 2,000 persons of an exchange archive imported by keys from the records
// screen; a TERM once the import shows its progress. The window stays until
// the import is over, its words are on standard error, one line, by then, and
// the program closes as at any TERM. A TERM is taken once per process and
// ends the program's event loop: the case runs in a child of this test
// program.
TEST_F(ImportAtSignal, TermDuringALongImportLeavesTheRecordsWholeAndSaysWhatItDid)
{
    static const char kChild[] = "VELMORA_TEST_IMPORT_TERM";
    if (!testutil::inDeadlineChild(kChild)) {
        const std::string failed = testutil::childFails(kChild, 8 * testutil::WaitMs);
        EXPECT_TRUE(failed.empty()) << failed;
        return;
    }
    ASSERT_NO_FATAL_FAILURE(longArchive());
    const int before = persons(), divinationsBefore = divinations();
    auto f = recordsScreen();
    ASSERT_NO_FATAL_FAILURE(openImportByKeys(*f));
    QString asked;
    answerByKeys(true, asked);

    // The window goes only once the import is over: its words are up by then.
    struct THideWatch : QObject {
        TBirDBFrame *F = nullptr;
        bool Hidden = false, Said = false;
        bool eventFilter(QObject *, QEvent *E) override
        {
            if (E->type() == QEvent::Hide && !Hidden) {
                Hidden = true;
                Said = F->MessageBoxFrame && F->MessageBoxFrame->IsAttached();
            }
            return false;
        }
    } watch;
    watch.F = f.get();
    host->installEventFilter(&watch);
    AppCloseOnSignals([this]() -> QWidget * { return host.get(); });
    bool sent = false;
    onProgress(*f, [&sent] {
        sent = true;
        ::kill(::getpid(), SIGTERM);
    });
    const QString errFile = dir.filePath(QStringLiteral("stderr"));
    int rc = -1;
    {
        const testutil::TStderrToFile err(errFile);
        ASSERT_NO_FATAL_FAILURE(okByKeys(*f->BackupFrame));
        // Only a cap: the close ends the loop itself.
        QTimer cap;
        cap.setSingleShot(true);
        QObject::connect(&cap, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        cap.start(4 * testutil::WaitMs);
        rc = QApplication::exec();
    }
    EXPECT_EQ(rc, 0) << "the TERM never closed the window";
    EXPECT_TRUE(sent) << "no progress was shown";
    EXPECT_FALSE(host->isVisible());
    EXPECT_TRUE(watch.Hidden && watch.Said) << "the window closed before the import was over";
    EXPECT_EQ(persons(), before + kPersons);
    EXPECT_EQ(divinations(), divinationsBefore + kPersons);
    const QString err = QString::fromUtf8(backuptest::readFile(errFile));
    EXPECT_TRUE(err.split(u'\n').contains(QStringLiteral("velmora: ") + importDone()))
        << "standard error: " << err.toStdString();
    f.reset();
}

// The user closes the window (its ✕, which the window manager hands on as a
// close of the window) while an import runs: once it shows its progress, or
// while its file is checked, the file sound or damaged. The import goes on
// to its end, its words come up over the window, and the window goes only
// once the user has read and dismissed them.
TEST_F(ImportAtSignal, ACloseDuringAnImportWaitsUntilItsWordsAreRead)
{
    // The user is there to read a box.
    const bool answerable = BoxesAnswerable();
    SetBoxesAnswerable(true);
    const auto back = qScopeGuard([answerable] { SetBoxesAnswerable(answerable); });
    ASSERT_NO_FATAL_FAILURE(longArchive());
    struct Case {
        const char *what;
        bool atProgress, damaged;
    };
    const Case cases[] = {
        {"once its progress shows", true, false},
        {"while its file is checked", false, false},
        {"while its damaged file is checked", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.damaged)
            backuptest::writeZip(BackupPath + QStringLiteral("VadBirExport.bir"),
                                 {{QStringLiteral("VadBirExport.sqlite"), QByteArray(8192, 'x')}});
        host->show();
        const int before = persons();
        auto f = recordsScreen();
        ASSERT_NO_FATAL_FAILURE(openImportByKeys(*f));
        TBackupFrame *b = f->BackupFrame;
        bool closeAsked = false;
        const auto close = [this, &closeAsked] {
            closeAsked = true;
            QCoreApplication::postEvent(host->windowHandle(), new QCloseEvent);
        };
        QString asked;
        if (c.atProgress) {
            answerByKeys(true, asked);
            onProgress(*f, close);
        } else {
            answerByKeys(true, asked, close);
        }
        ASSERT_NO_FATAL_FAILURE(okByKeys(*b));
        ASSERT_TRUE(testutil::waitFor([&closeAsked] { return closeAsked; })) << "no progress was shown";
        // A damaged file is said on the import's screen, which stays.
        const auto box = [&c, &f, b] { return c.damaged ? b->MessageBoxFrame : f->MessageBoxFrame; };
        ASSERT_TRUE(testutil::waitFor([&box] { return box() && box()->isVisible(); })) << "the import says nothing";
        const QString said = box()->CaptionLabel->text();
        if (c.damaged) {
            EXPECT_TRUE(said.startsWith(Translate(QStringLiteral("ImportError")))) << said.toStdString();
            EXPECT_EQ(persons(), before);
        } else {
            EXPECT_EQ(said, importDone());
            EXPECT_EQ(persons(), before + kPersons);
        }
        // Whatever the close does after the import has had its turn by now.
        ASSERT_TRUE(testutil::letFrameTimersRun());
        EXPECT_TRUE(host->isVisible()) << "the window went before its words were read";
        EXPECT_TRUE(box()->isVisible()) << "the words went unread";
        key(Qt::Key_Return);
        EXPECT_TRUE(testutil::waitFor([this] { return !host->isVisible(); })) << "the window stays after the words";
        f.reset();
    }
}

// Escape twice the moment after the import's 確定, as a user who thinks
// better of it: with the answer (one moment brings the keys together) or
// while the file is checked (the keys wait in the window's queue until it
// reads them). The import the user confirmed runs all the same and says what
// it did, and the records screen stays.
TEST_F(ImportAtSignal, EscapeRightAfterTheImportsConfirmationDropsNothing)
{
    ASSERT_NO_FATAL_FAILURE(longArchive());
    struct Case {
        const char *what;
        bool withTheAnswer;
    };
    auto f = recordsScreen();
    for (const Case c : {Case{"with the answer", true}, Case{"while the file is checked", false}}) {
        SCOPED_TRACE(c.what);
        const int before = persons();
        ASSERT_NO_FATAL_FAILURE(openImportByKeys(*f));
        QString asked;
        answerByKeys(true, asked, [this, c] {
            for (int i = 0; i < 2; ++i) {
                if (c.withTheAnswer) {
                    key(Qt::Key_Escape);
                    continue;
                }
                for (const QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease})
                    QCoreApplication::postEvent(host->windowHandle(), new QKeyEvent(t, Qt::Key_Escape, Qt::NoModifier));
            }
        });
        ASSERT_NO_FATAL_FAILURE(okByKeys(*f->BackupFrame));
        ASSERT_TRUE(testutil::waitFor([&f] { return f->MessageBoxFrame && f->MessageBoxFrame->isVisible(); }))
            << "the import says nothing";
        EXPECT_EQ(f->MessageBoxFrame->CaptionLabel->text(), importDone());
        EXPECT_EQ(persons(), before + kPersons);
        EXPECT_TRUE(f->IsAttached() && !f->IsClosing()) << "the records screen went";
        key(Qt::Key_Return);
        ASSERT_TRUE(testutil::waitFor([&f] { return !f->MessageBoxFrame->isVisible(); }));
        ASSERT_TRUE(testutil::letFrameTimersRun());
        EXPECT_TRUE(f->IsAttached() && !f->IsClosing()) << "the records screen went";
    }
    f->Close();
}
