// Notices at larger text: the start's notices name files by their whole path,
// and a path has no space to break at. At 120 % and 130 % text every notice of
// a start over a documents folder with a long path is shown whole: no line
// wider than its box, no line cut, the end reachable.
#include "BackupTestUtil.h"
#include "foundation/ProgramFolderPaths.h"
#include "MessageBoxProbe.h"
#include "ShellTestEnv.h"

#include "app/MainForm.h"
#include "core/RestoreJournal.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "ui/StylesHelper.h"
#include "ui/VadApplication.h"

#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtTest/QTest>

#include <functional>
#include <memory>

using namespace backuptest;

namespace {

// A folder name without a place to break, as a user's synced or mounted folders are named.
const QString kNwLongFolder = QStringLiteral("VelmoraRecordsSyncedFromTheOfficeComputer_2026-03-07_0123456789abcdef");

struct TNoticeCase {
    const char *Name;
    // Damages what the start then tells of; the texts name these files.
    std::function<void()> Damage;
    QStringList Named;
};

void nwDamageJournal() { writeFile(RestoreJournalFile(DocPath), QByteArray(200, '\x7f')); }
void nwDamageOptions() { writeFile(DocPath + QStringLiteral("MpOp0.set"), "<TMpOp><broken"); }
void nwDamageRecords() { writeFile(DocPath + QStringLiteral("VadBir.sqlite"), QByteArray(4096, 'x')); }

const QList<TNoticeCase> &nwNoticeCases()
{
    static const QList<TNoticeCase> cases{
        {"a restore journal that cannot be used", nwDamageJournal, {QStringLiteral("Restore_unreadable.journal")}},
        {"a damaged engine options file", nwDamageOptions, {QStringLiteral("MpOp0.set")}},
        {"a records file that is no database", nwDamageRecords, {QStringLiteral("VadBir_unreadable.sqlite")}},
        {"all three at once",
         [] {
             nwDamageJournal();
             nwDamageOptions();
             nwDamageRecords();
         },
         {QStringLiteral("Restore_unreadable.journal"), QStringLiteral("MpOp0.set"),
          QStringLiteral("VadBir_unreadable.sqlite")}},
    };
    return cases;
}

} // namespace

TEST(NoticeWrap, StartNoticesAreWholeAtLargerText)
{
    for (const char *style : {"Android.fsf", "AndroidDiamondWood.fsf"})
        for (const int percent : {120, 130})
            for (const TNoticeCase &c : nwNoticeCases()) {
                SCOPED_TRACE(testing::Message() << c.Name << ", " << percent << " %, " << style);
                apptest::TProgramFolder dir;
                DocPath = dir.path() + u'/' + kNwLongFolder + QStringLiteral("/Documents/");
                ASSERT_TRUE(QDir().mkpath(DocPath));
                {
                    TSysOp op;
                    op.StyleFile = QString::fromLatin1(style);
                    op.FontScale = float(percent) / 100.0f;
                    op.SaveToFile(TSysOp::SysOpSectPathFile(0));
                }
                c.Damage();
                const int errors = ActionErrorCount;
                auto f = std::make_unique<TMainForm>();
                f->show();
                ASSERT_TRUE(testutil::waitExposed(f.get()));
                f->FirstRunTimerTimer();
                ASSERT_EQ(ActionErrorCount, errors + 1);
                ASSERT_FLOAT_EQ(DidIriz1->SysOp->FontScale, float(percent) / 100.0f);
                QCoreApplication::processEvents(); // the box is laid out at the window's size
                TVadFrame *box = msgtest::shownBox();
                ASSERT_NE(box, nullptr);
                const msgtest::TSeen seen = msgtest::look(box);
                EXPECT_EQ(seen.Text, LastActionError) << "the whole text, nothing elided";
                EXPECT_TRUE(seen.Text.contains(kNwLongFolder));
                for (const QString &name : c.Named)
                    EXPECT_TRUE(seen.Text.contains(name)) << name.toStdString();
                EXPECT_TRUE(seen.Cut.isEmpty()) << seen.Cut.toStdString() << "\n" << seen.Text.toStdString();
                EXPECT_EQ(seen.Buttons, QStringList{Translate(QStringLiteral("OK"))});
                const QPointer<QWidget> shown(box);
                QTest::mouseClick(seen.Widgets.constFirst(), Qt::LeftButton);
                ASSERT_TRUE(testutil::waitFor([shown] { return !shown || !shown->isVisible(); }));
                EXPECT_TRUE(f->close());
                f.reset();
                GlobeStyleFontScale = 1.0f;
                GlobeStyleFontFamily.clear();
                GlobelFontScale = 1.0f;
            }
}
