// Documents passed over at the start (another user's link at its name): the
// menu's 備份資料 and 還原資料 open no screen. A box says that nothing can be
// backed up or restored, names the folder, why it was passed over and what
// to do, in Traditional and in Simplified.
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
    if (!apptest::runningAsRoot())
        GTEST_SKIP() << "needs root to play the other user";
    const passwd *other = ::getpwnam("nobody");
    ASSERT_NE(other, nullptr);
    apptest::TNetworkGuard guard;
    QTemporaryDir base;
    ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    const QString program = base.path() + QStringLiteral("/velmora");
    const QString theirs = base.path() + QStringLiteral("/theirs/Documents");
    ASSERT_TRUE(QDir().mkpath(program));
    ASSERT_TRUE(QDir().mkpath(theirs));
    const QByteArray link = QFile::encodeName(program + QStringLiteral("/Documents"));
    ASSERT_EQ(::symlink(QFile::encodeName(theirs).constData(), link.constData()), 0);
    ASSERT_EQ(::lchown(link.constData(), other->pw_uid, other->pw_gid), 0);
    AppInit(program);
    DataPath = QStringLiteral(VELMORA_WORDBASE_DIR "/");
    ASSERT_TRUE(DocFolder().LinkRefused());
    const QString folder = QDir::toNativeSeparators(program + QStringLiteral("/Documents/"));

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
            EXPECT_EQ(said, Translate(QStringLiteral("BackupNoDocFolder")) + u'\n' +
                                VadFormat(Translate(QStringLiteral("FolderLinkRefused")), {folder}));
            EXPECT_TRUE(said.contains(folder)) << said.toStdString();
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
