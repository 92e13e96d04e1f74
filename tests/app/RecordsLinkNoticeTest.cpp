// What the start says when another user's link is renamed over the records'
// name while it opens them: the interface's words, naming the file as the
// user knows it, never a descriptor's path nor words of another language.
#include "app/ProgramChild.h"
#include "core/SoftSysOp.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The notices the start said (its lines on stderr), each without the paths
// in it that name a file of Folder or the user's data folder as the user
// knows it, nor the user name User (a link's owner is named as the system
// names the user).
QStringList noticesWithoutPaths(const QString &Err, const QString &Folder, const QString &User)
{
    QStringList out;
    for (const QString &line : Err.split(u'\n'))
        if (line.startsWith(QLatin1String("velmora: "))) {
            QString text = line.mid(9);
            text.remove(QRegularExpression(QRegularExpression::escape(QDir::toNativeSeparators(Folder)) +
                                           QStringLiteral("[^\\s：，。；）」]*")));
            // The user's data folder, where the records are kept instead.
            text.remove(QRegularExpression(QStringLiteral("/[^\\s：，。；）」]*/\\.local/share/Velmora/[^\\s：，。；）」]*")));
            text.remove(QRegularExpression(QStringLiteral("\\b") + QRegularExpression::escape(User) + QStringLiteral("\\b")));
            out << text;
        }
    return out;
}

} // namespace

TEST(AppRecordsLinkNotice, ALinkRacedInAtTheRecordsIsSaidInTheInterfacesWordsNamingTheFile)
{
    const passwd *nobody = ::getpwnam("nobody");
    if (!apptest::runningAsRoot() || !nobody)
        GTEST_SKIP() << "needs root to play the other user";
    // The link comes as the name is opened, or already as it is looked at.
    for (const bool atLooks : {false, true}) {
        SCOPED_TRACE(atLooks ? "swapped at the first look" : "swapped at the first open");
        apptest::TChildFolders dirs;
        // The records made by a first start.
        {
            apptest::TProgramChild first(dirs.program, dirs.home.path(), 2);
            first.run();
            ASSERT_TRUE(first.endedWell()) << first.err().toStdString();
        }
        ASSERT_TRUE(QFileInfo(dirs.docs + QStringLiteral("VadBir.sqlite")).isFile());
        const QString privateFile = dirs.home.path() + QStringLiteral("/private.txt");
        ASSERT_TRUE(testutil::writeFile(privateFile, "the runner's own words\n"));
        ASSERT_EQ(::chmod(QFile::encodeName(privateFile).constData(), 0600), 0);

        apptest::TProgramChild run(dirs.program, dirs.home.path(), 2);
        run.setEnv(QStringLiteral("LD_PRELOAD"), QStringLiteral(VELMORA_SWAP_LINK_LIB));
        run.setEnv(QStringLiteral("VELMORA_TEST_SWAP_LINK"),
                   QStringLiteral("dirs=%1\nat=Documents/VadBir.sqlite\nlooks=%2\nlink=*=%3\nowner=%4:%5\n")
                       .arg(QFileInfo(dirs.docs).canonicalFilePath(), atLooks ? QStringLiteral("1") : QStringLiteral("0"),
                            privateFile)
                       .arg(nobody->pw_uid)
                       .arg(nobody->pw_gid));
        run.run();
        EXPECT_TRUE(run.endedWell()) << run.err().toStdString();
        const QString said = run.err();
        EXPECT_FALSE(said.contains(QLatin1String("/proc/self/fd"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QDir::toNativeSeparators(dirs.docs + QStringLiteral("VadBir")))) << said.toStdString();
        const QStringList notices = noticesWithoutPaths(said, dirs.docs, QString::fromLocal8Bit(nobody->pw_name));
        EXPECT_FALSE(notices.isEmpty()) << said.toStdString();
        ASSERT_NE(TSysOp().LangID, 3) << "the start speaks Chinese";
        // A Chinese notice holds no English words (the paths taken out).
        for (const QString &n : notices)
            EXPECT_FALSE(n.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3,}")))) << n.toStdString();
    }
}
