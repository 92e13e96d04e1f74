// What the report viewer's own scheme serves from a page's folder: the user's
// own regular files there, read through the folder's descriptor; nothing
// through a link, no pipe waited on, nothing of another user's, nothing
// outside the folder.
#include "common/TestUtil.h"
#include "foundation/FileTrust.h"
#include "foundation/HeldFolder.h"
#include "ui/ReportScheme.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QByteArray path8(const QString &P) { return QFile::encodeName(P); }
}

TEST(ReportScheme, ServesOnlyTheUsersOwnRegularFilesOfTheFolder)
{
    QTemporaryDir root;
    const QString page = root.path() + QStringLiteral("/page/");
    ASSERT_TRUE(QDir().mkpath(page + QStringLiteral("sub")));
    ASSERT_TRUE(testutil::writeFile(root.path() + QStringLiteral("/up.png"), "up"));
    ASSERT_TRUE(testutil::writeFile(page + QStringLiteral("a51.png"), "picture"));
    ASSERT_TRUE(testutil::writeFile(page + QStringLiteral("sub/b.png"), "below"));
    ASSERT_TRUE(testutil::writeFile(page + QStringLiteral("open.png"), "anyone writes it"));
    ASSERT_EQ(::chmod(path8(page + QStringLiteral("open.png")).constData(), 0666), 0);
    ASSERT_TRUE(testutil::writeFile(page + QStringLiteral("twice.png"), "two names"));
    ASSERT_EQ(::link(path8(page + QStringLiteral("twice.png")).constData(), path8(root.path() + QStringLiteral("/second")).constData()), 0);
    ASSERT_TRUE(QFile::link(page + QStringLiteral("a51.png"), page + QStringLiteral("link.png")));
    ASSERT_EQ(::mkfifo(path8(page + QStringLiteral("pipe.png")).constData(), 0644), 0);
    const passwd *nobody = ::getpwnam("nobody");
    const bool asRoot = ::geteuid() == 0 && nobody;
    if (asRoot) {
        ASSERT_TRUE(testutil::writeFile(page + QStringLiteral("theirs.htm"), "another user's page"));
        ASSERT_EQ(::chown(path8(page + QStringLiteral("theirs.htm")).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    const TFolder folder = FolderAt(page);
    ASSERT_TRUE(folder.IsOpen());
    struct Case {
        const char *name;
        bool own;         // only the user's own file
        TNameRead result;
        const char *data; // what is served
    };
    const Case cases[] = {
        {"a51.png", true, TNameRead::Read, "picture"},
        {"link.png", true, TNameRead::Link, ""},
        {"link.png", false, TNameRead::Link, ""},
        {"pipe.png", true, TNameRead::NotRegular, ""}, // never opened: no wait on a writer
        {"sub", true, TNameRead::NotRegular, ""},
        {"open.png", true, TNameRead::NotOwn, ""},
        {"twice.png", true, TNameRead::SecondName, ""},
        {"twice.png", false, TNameRead::Read, "two names"},
        {"missing.png", true, TNameRead::Missing, ""},
        {"..", true, TNameRead::Missing, ""},
        {"../up.png", true, TNameRead::Missing, ""},
        {"sub/b.png", true, TNameRead::Missing, ""},
        {"", true, TNameRead::Missing, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.own ? " (own)" : ""));
        QByteArray data = "left over";
        EXPECT_EQ(ReadReportFile(folder, QString::fromLatin1(c.name), c.own, data), c.result);
        EXPECT_EQ(data, QByteArray(c.data));
    }
    if (asRoot) {
        QByteArray data;
        EXPECT_EQ(ReadReportFile(folder, QStringLiteral("theirs.htm"), true, data), TNameRead::NotOwn);
        EXPECT_TRUE(data.isEmpty());
        EXPECT_EQ(ReadReportFile(folder, QStringLiteral("theirs.htm"), false, data), TNameRead::Read);
    }
    // A folder renamed away after it was taken is still the one read.
    ASSERT_EQ(::rename(path8(page).constData(), path8(root.path() + QStringLiteral("/moved")).constData()), 0);
    ASSERT_TRUE(QDir().mkpath(page));
    ASSERT_TRUE(testutil::writeFile(page + QStringLiteral("a51.png"), "put in its place"));
    QByteArray data;
    EXPECT_EQ(ReadReportFile(folder, QStringLiteral("a51.png"), true, data), TNameRead::Read);
    EXPECT_EQ(data, QByteArray("picture"));
}

// How the viewer takes what the scheme serves: a page only for a name whose
// last extension is htm or html (any case), text always read as UTF-8, a
// picture as a picture; anything else as bare bytes, never rendered.
TEST(ReportScheme, MimeTypeByExtension)
{
    enum TAs { Page, Text, Picture, Bytes };
    const struct {
        const char *name;
        TAs as;
    } rows[] = {
        {"about.htm", Page},       {"Doc.HTML", Page},         {"photo.png.htm", Page},
        {"vad.css", Text},         {"notes.txt", Text},        {"page.htm.png", Picture},
        {"photo.JPG", Picture},    {"x.svg", Picture},         {"a.htmx", Bytes},
        {"page.xhtm", Bytes},      {"htm", Bytes},             {"archive.tar.gz", Bytes},
        {"about.htm.", Bytes},     {"", Bytes},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        const QByteArray type = ReportMimeType(QString::fromLatin1(r.name));
        EXPECT_EQ(type.startsWith("text/html;"), r.as == Page) << type.constData();
        EXPECT_EQ(type.startsWith("image/"), r.as == Picture) << type.constData();
        EXPECT_EQ(type, r.as == Bytes ? QByteArray("application/octet-stream") : type);
        // Every text is read as UTF-8, whatever the reader's own guess.
        if (type.startsWith("text/"))
            EXPECT_TRUE(type.endsWith("; charset=utf-8")) << type.constData();
        EXPECT_EQ(type.startsWith("text/"), r.as == Page || r.as == Text) << type.constData();
    }
}

// A name the program wrote in this run reads only as the file it wrote there:
// not a name it never wrote, not the same name in another folder, not a file
// of the user's renamed over it, not the file once the group may write it.
TEST(ReportScheme, AWrittenNameReadsOnlyAsTheFileWrittenThere)
{
    QTemporaryDir root;
    const QString one = root.path() + QStringLiteral("/one/"), two = root.path() + QStringLiteral("/two/");
    ASSERT_TRUE(QDir().mkpath(one) && QDir().mkpath(two));
    const TFolder folder = FolderAt(one), other = FolderAt(two);
    const auto written = [&](const QString &Name, const QByteArray &Data) {
        ASSERT_TRUE(testutil::writeFile(one + Name, Data));
        struct stat st {};
        ASSERT_EQ(::stat(path8(one + Name).constData(), &st), 0);
        NoteWrittenFile(folder, Name, st);
    };
    written(QStringLiteral("a51.png"), "first chart");
    written(QStringLiteral("a52.png"), "second chart");
    written(QStringLiteral("open.png"), "the group writes it");
    ASSERT_EQ(::chmod(path8(one + QStringLiteral("open.png")).constData(), 0664), 0);
    // Shared where the group is not the user's alone (Debian's users holds no one of its own).
    if (::geteuid() == 0)
        ASSERT_EQ(::chown(path8(one + QStringLiteral("open.png")).constData(), uid_t(-1), 100), 0);
    ASSERT_TRUE(testutil::writeFile(one + QStringLiteral("byHand.png"), "put by hand"));
    ASSERT_TRUE(testutil::writeFile(two + QStringLiteral("a51.png"), "elsewhere"));
    QByteArray data;
    EXPECT_EQ(ReadWrittenFile(folder, QStringLiteral("a51.png"), data), TNameRead::Read);
    EXPECT_EQ(data, QByteArray("first chart"));
    const struct {
        const TFolder &folder;
        const char *name;
        TNameRead result;
    } refused[] = {
        {folder, "byHand.png", TNameRead::Missing},
        {other, "a51.png", TNameRead::Missing},
        {folder, "open.png", TNameRead::NotOwn},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        data = "left over";
        EXPECT_EQ(ReadWrittenFile(c.folder, QLatin1String(c.name), data), c.result);
        EXPECT_TRUE(data.isEmpty());
    }
    ASSERT_EQ(::rename(path8(one + QStringLiteral("a52.png")).constData(), path8(one + QStringLiteral("a51.png")).constData()), 0);
    EXPECT_EQ(ReadWrittenFile(folder, QStringLiteral("a51.png"), data), TNameRead::NotOwn);
    EXPECT_TRUE(data.isEmpty());
}
