// TERM (a service stop, a log-out) while a long import runs: the import is
// never cut into a half. It goes on to its end and commits whole, the window
// staying until it has said so, and then the program closes as at any TERM.
#include "BackupTestEnv.h"
#include "BackupTestUtil.h"
#include "app/AppStart.h"
#include "app/BirDB.h"
#include "app/BirExport.h"
#include "common/ChildDeadline.h"
#include "ui/MessageBoxFrame.h"
#include "ui/ProgressFrame.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <csignal>
#include <unistd.h>

namespace {

class ImportAtSignal : public backuptest::BackupScreenEnv {};

} // namespace

// 2,000 persons of an exchange archive imported by keys from the records
// screen; a TERM once the import shows its progress. A TERM is taken once
// per process and ends the program's event loop: the case runs in a child of
// this test program.
TEST_F(ImportAtSignal, TermDuringALongImportLeavesTheRecordsWhole)
{
    static const char kChild[] = "VELMORA_TEST_IMPORT_TERM";
    if (!testutil::inDeadlineChild(kChild)) {
        const std::string failed = testutil::childFails(kChild, 8 * testutil::WaitMs);
        EXPECT_TRUE(failed.empty()) << failed;
        return;
    }
    constexpr int persons = 2000;
    QSqlDatabase db = soft->VadDB->VadBirDB->Database();
    ASSERT_TRUE(db.transaction());
    for (int k = 0; k < persons; ++k) {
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
    const int before = count(QStringLiteral("SELECT COUNT(*) FROM Bir"));
    const int divinations = count(QStringLiteral("SELECT COUNT(*) FROM BirDivin"));

    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    auto f = std::make_unique<TBirDBFrame>();
    f->BindRoot();
    f->GroupFileName = DocPath + QStringLiteral("VadBirGroup.dat");
    f->ShowFrame(QString(), {});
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
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        TProgressFrame *p = f->ProgressFrame;
        if (sent || !p || !p->IsAttached() || p->IsClosing())
            return;
        sent = true;
        ::kill(::getpid(), SIGTERM);
    });
    probe.start();
    ASSERT_NO_FATAL_FAILURE(okByKeys(*f->BackupFrame));
    // Only a cap: the close ends the loop itself.
    QTimer cap;
    cap.setSingleShot(true);
    QObject::connect(&cap, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    cap.start(4 * testutil::WaitMs);
    const int rc = QApplication::exec();
    probe.stop();
    EXPECT_EQ(rc, 0) << "the TERM never closed the window";
    EXPECT_TRUE(sent) << "no progress was shown";
    EXPECT_FALSE(host->isVisible());
    EXPECT_TRUE(watch.Hidden && watch.Said) << "the window closed before the import was over";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bir")), before + persons);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BirDivin")), divinations + persons);
    f.reset();
}
