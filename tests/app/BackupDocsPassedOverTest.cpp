// Documents passed over at the start for the user's data folder, which lies
// in a folder anyone may write: the records stay closed, and the menu's
// 備份資料 and 還原資料 open no screen. A box says that nothing can be backed
// up or restored, names the folder, why it is not used and what to do, in
// Traditional and in Simplified.
#include "KeyWalk.h"
#include "MessageBoxProbe.h"
#include "ProgramChild.h"
#include "ShellTestEnv.h"

#include "app/AppStart.h"
#include "app/BackupFrame.h"
#include "app/MainForm.h"
#include "core/Soft.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include "foundation/HeldFolder.h"
#include "foundation/VadFormat.h"
#include "ui/MenuFrame.h"
#include "ui/MessageBoxFrame.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(BackupDocsPassedOver, NoScreenAndTheBoxNamesTheFolder)
{
    apptest::TNetworkGuard guard;
    QTemporaryDir base;
    ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    const QString program = base.path() + QStringLiteral("/velmora");
    const QString open = base.path() + QStringLiteral("/share");
    for (const QString &d : {QString(program + QStringLiteral("/Documents")), open}) {
        ASSERT_TRUE(QDir().mkpath(d));
        ASSERT_EQ(::chmod(QFile::encodeName(d).constData(), 0777), 0);
    }
    qputenv("XDG_DATA_HOME", QFile::encodeName(open));
    AppInit(program);
    qunsetenv("XDG_DATA_HOME");
    DataPath = QStringLiteral(VELMORA_WORDBASE_DIR "/");
    ASSERT_TRUE(DocFolder().Refused());
    const QString folder = QDir::toNativeSeparators(open + u'/');

    auto f = keywalk::start();
    // The start's own notice first.
    if (msgtest::shownBox())
        keywalk::key(*f, Qt::Key_Return);
    ASSERT_TRUE(testutil::waitFor([] { return msgtest::shownBox() == nullptr; }));
    for (const int lang : {0, 1}) {
        DidIriz1->UpdateLangID(lang);
        for (const int downs : {3, 4}) {
            SCOPED_TRACE(std::string(lang ? "Simplified, " : "Traditional, ") + (downs == 3 ? "backup" : "restore"));
            keywalk::key(*f, Qt::Key_Alt);
            ASSERT_TRUE(f->MenuFrame && f->MenuFrame->IsAttached());
            for (int i = 0; i < downs; ++i)
                keywalk::key(*f, Qt::Key_Down);
            keywalk::key(*f, Qt::Key_Return);
            ASSERT_TRUE(testutil::waitDetached(f->MenuFrame));
            EXPECT_FALSE(f->BackupFrame && f->BackupFrame->IsAttached()) << "the screen was offered";
            TVadFrame *box = msgtest::shownBox();
            ASSERT_NE(box, nullptr) << "nothing was said";
            const QString said = box->CaptionLabel->text();
            EXPECT_TRUE(said.startsWith(Translate(QStringLiteral("BackupNoDocFolder")) + u'\n')) << said.toStdString();
            EXPECT_EQ(said.count(VadFormat(Translate(QStringLiteral("FolderWhyOthers")), {folder})), 1) << said.toStdString();
            // The test's own folder: made writable by the user alone, never sticky.
            EXPECT_TRUE(said.contains(VadFormat(Translate(QStringLiteral("FolderTodoOpenOwn")), {QString(QStringLiteral("chmod go-w ") + folder)})))
                << said.toStdString();
            const QString backup = lang ? QStringLiteral("备份") : QStringLiteral("備份");
            const QString wrong = lang ? QStringLiteral("備份") : QStringLiteral("备份");
            EXPECT_TRUE(said.contains(backup) && !said.contains(wrong)) << said.toStdString();
            keywalk::key(*f, Qt::Key_Return);
            ASSERT_TRUE(testutil::waitFor([] { return msgtest::shownBox() == nullptr; }));
            ASSERT_TRUE(testutil::letFrameTimersRun());
        }
    }
    DidIriz1->UpdateLangID(0);
    f.reset();
    keywalk::resetTextSize();
}
