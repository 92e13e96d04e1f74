// The words a start says about an interrupted restore, and the words of the
// backup and restore messages, in each script: plain, in the mainland's words
// under the Simplified interface.
#include "ShellTestEnv.h"
#include "foundation/ProgramFolderPaths.h"

#include "BackupTestUtil.h"
#include "core/RestoreJournal.h"
#include "core/Soft.h"
#include "foundation/LangStr.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <memory>

#include <pwd.h>
#include <unistd.h>

using apptest::TProgramFolder;
using namespace backuptest;

namespace restorenoticewords {

QString text8(const char *s) { return QString::fromUtf8(s); }

// A start that finds a journal it cannot read while nothing waits for it says
// what happened, that the data was not changed by it, and where the journal went.
TEST(RestoreNoticeWords, AJournalThatCannotBeUsedIsToldPlainly)
{
    const struct {
        int lang;
        const char *text;
    } cases[] = {
        {0, "上次的還原沒有完成就中斷了，而記下還原進度的檔案也無法使用，所以沒有繼續還原。"
            "您的資料沒有因此改動；那個檔案已另存為 %1。"},
        {1, "上次的还原没有完成就中断了，而记下还原进度的文件也无法使用，所以没有继续还原。"
            "您的数据没有因此改动；那个文件已另存为 %1。"},
        {3, "The last restore was interrupted before it ended, and the file that tracked its progress cannot be "
            "used, so the restore was not continued. Your data was not changed by it; that file was kept as %1."},
    };
    const auto restoreLang = qScopeGuard([] { VadLang->SetLangID(0); });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lang);
        TProgramFolder dir;
        writeFile(RestoreJournalFile(DocPath), "VelmoraRestore 1\nforw");
        auto root = std::make_unique<TDidIriz>(1, true);
        VadLang->SetLangID(c.lang);
        const QString aside = QDir::toNativeSeparators(DocPath + QStringLiteral("Restore_unreadable.journal"));
        EXPECT_EQ(root->StartNotesText().toStdString(), text8(c.text).arg(aside).toStdString());
    }
}

// Another user's file at the name of the restore's kept folder, set aside
// into the folder that keeps what an interrupted restore left, is named as
// that user's and never among the user's own files of before the restore.
TEST(RestoreNoticeWords, AnotherUsersFileSetAsideIsNamedAsTheirs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to play the other user";
    const passwd *pw = ::getpwnam("nobody");
    ASSERT_TRUE(pw);
    const auto restoreLang = qScopeGuard([] { VadLang->SetLangID(0); });
    for (const int lang : {0, 1, 3}) {
        SCOPED_TRACE(lang);
        TProgramFolder dir;
        writeFile(RestoreJournalFile(DocPath), "VelmoraRestore 1\nforw");
        const QString theirs = DocPath + QStringLiteral("RestoreKept");
        writeFile(theirs, "theirs");
        ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), pw->pw_uid, pw->pw_gid), 0);
        auto root = std::make_unique<TDidIriz>(1, true);
        VadLang->SetLangID(lang);
        const QString said = root->StartNotesText();
        const QString ownFiles = Translate(QStringLiteral("RestoreFilesWait")).section(QStringLiteral("%s"), 0, 0);
        EXPECT_FALSE(said.contains(ownFiles)) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral(" nobody"))) << said.toStdString();
        // Untouched, where the words say.
        QStringList found;
        QDirIterator it(DocPath, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            if (readFile(f) == "theirs")
                found << f;
        }
        ASSERT_EQ(found.size(), 1);
        EXPECT_TRUE(said.contains(QDir::toNativeSeparators(QFileInfo(found[0]).absolutePath()))) << said.toStdString();
    }
}

// A restore that is done says the data taken from the backup is back and in
// use: the program reopened it, so it asks for no restart.
TEST(RestoreNoticeWords, ARestoreDoneSaysTheDataIsBackWithoutARestart)
{
    const auto restoreLang = qScopeGuard([] { VadLang->SetLangID(0); });
    TProgramFolder dir;
    const struct {
        int lang;
        const char *restart;
    } cases[] = {{0, "重新啟動"}, {1, "重新启动"}, {3, "restart"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lang);
        VadLang->SetLangID(c.lang);
        const QString done = Translate(QStringLiteral("RestoreOk"));
        EXPECT_FALSE(done.contains(text8(c.restart), Qt::CaseInsensitive)) << done.toStdString();
    }
}

// The restore's notices and the messages of backups, restores and imports: no
// Taiwan word in the Simplified interface (记录档, 资料档, 备份档 and 档案 are
// 文件 on the mainland), and no 記錄檔 (a log file) in the Traditional one.
TEST(RestoreNoticeWords, RestoreAndBackupMessagesSayTheMainlandsWords)
{
    QStringList keys;
    for (const QString &l : QString::fromUtf8(LangStrTW).split(u'\n', Qt::SkipEmptyParts)) {
        const QString key = l.section(u'=', 0, 0);
        if (key.startsWith(QLatin1String("Restore")) || key.startsWith(QLatin1String("Backup")) ||
            key.startsWith(QLatin1String("Import")) || key.startsWith(QLatin1String("Disk")) ||
            key == QLatin1String("FileTooBig") || key == QLatin1String("BirDBUnreadable"))
            keys << key;
    }
    ASSERT_GT(keys.size(), 20);
    const auto restoreLang = qScopeGuard([] { VadLang->SetLangID(0); });
    TProgramFolder dir;
    VadLang->SetLangID(0);
    for (const QString &k : keys)
        EXPECT_FALSE(Translate(k).contains(text8("記錄檔"))) << qPrintable(k) << ": " << qPrintable(Translate(k));
    VadLang->SetLangID(1);
    for (const QString &k : keys) {
        const QString cn = Translate(k);
        for (const char *w : {"记录档", "资料档", "数据档", "备份档", "进度档", "档案", "资料"})
            EXPECT_FALSE(cn.contains(text8(w))) << qPrintable(k) << ": " << qPrintable(cn);
    }
}

} // namespace restorenoticewords
