#include "ui/FuncOpen.h"
#include "foundation/ProgramFolderPaths.h"
#include "ui/FuncPrint.h"
#include "common/TestUtil.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FuncFiles.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "foundation/VadFormat.h"
#include "common/Wait.h"
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMap>
#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtPrintSupport/QPrinterInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {
QList<QUrl> gPrinted;
bool recordPrint(const QUrl &u)
{
    gPrinted << u;
    return true;
}

QImage sampleImage()
{
    QImage img(16, 8, QImage::Format_ARGB32);
    img.fill(Qt::red);
    return img;
}
}

TEST(FuncPrint, PageSizesWithoutAPrinter)
{
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "a printer is installed";
    EXPECT_EQ(PixPerInX(), 300);
    EXPECT_EQ(PixPerInY(), 300);
    // A4 or Letter, less the margins.
    EXPECT_GT(PageWidthMM(), 150);
    EXPECT_LE(PageWidthMM(), 216);
    EXPECT_GT(PageHeightMM(), PageWidthMM());
    EXPECT_LE(PageHeightMM(), 297);
}

TEST(FuncPrint, SavePictureToTheSnapFolder)
{
    QTemporaryDir tmp;
    const QString saved = SnapPath;
    SnapPath = tmp.path() + QStringLiteral("/pics/");
    EXPECT_TRUE(ImageToSavedPhotosAlbum(sampleImage(), false, QString()));
    EXPECT_TRUE(ImageToSavedPhotosAlbum(sampleImage(), false, QString()));
    const QStringList files = QDir(SnapPath).entryList({QStringLiteral("*.png")}, QDir::Files);
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(QImage(SnapPath + files[0]).size(), QSize(16, 8));

    EXPECT_FALSE(ImageToSavedPhotosAlbum(QImage(), false, QString()));
    // A pictures folder that cannot be made.
    testutil::writeFile(tmp.path() + QStringLiteral("/file"), "x");
    SnapPath = tmp.path() + QStringLiteral("/file/pics/");
    EXPECT_FALSE(ImageToSavedPhotosAlbum(sampleImage(), false, QString()));
    SnapPath = saved;
}

namespace {
// The environment a print reads, for one test: the runtime folder and the
// cache folder as given (an empty one unset), restored after.
struct TPrintEnv {
    TPrintEnv(const QString &Runtime, const QString &Cache)
    {
        set("XDG_RUNTIME_DIR", Runtime);
        set("XDG_CACHE_HOME", Cache);
        TVadOpen::SetOpener(&recordPrint);
        gPrinted.clear();
    }
    ~TPrintEnv()
    {
        TVadOpen::SetOpener(nullptr);
        for (auto it = saved.cbegin(); it != saved.cend(); ++it)
            it.value().isNull() ? qunsetenv(it.key().constData()) : qputenv(it.key().constData(), it.value());
    }
    void set(const char *Name, const QString &Value)
    {
        saved.insert(Name, qgetenv(Name));
        Value.isEmpty() ? qunsetenv(Name) : qputenv(Name, QFile::encodeName(Value));
    }
    QMap<QByteArray, QByteArray> saved;
};

// A group that is no user's alone (Debian's users lists no member): where
// it may write, whoever the machine puts in it may.
constexpr gid_t kSharedGroup = 100;

QString makeFolder(const QString &Path, mode_t Mode)
{
    EXPECT_TRUE(QDir().mkpath(Path));
    EXPECT_EQ(::chmod(QFile::encodeName(Path).constData(), Mode), 0);
    // A group write bit means a shared group; the user's private one would not count.
    if ((Mode & S_IWGRP) && ::geteuid() == 0)
        EXPECT_EQ(::chown(QFile::encodeName(Path).constData(), uid_t(-1), kSharedGroup), 0);
    return QFileInfo(Path).canonicalFilePath();
}

// Renames From to To as the user nobody; true when the system let it.
bool renameAsNobody(const QString &From, const QString &To)
{
    QProcess mv;
    mv.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                         QStringLiteral("--clear-groups"), QStringLiteral("mv"), From, To});
    return mv.waitForFinished(testutil::WaitMs) && mv.exitStatus() == QProcess::NormalExit && mv.exitCode() == 0;
}
}

// Where the picture handed to the desktop's viewer lies: the user's runtime
// folder where it is the user's own and private, else the user's cache folder
// (made private); never under tmp/. The folder it lies in is the user's own,
// 0700, and the picture the one printed.
TEST(FuncPrint, ThePrintedPictureLiesInAPrivateFolderOfTheUsers)
{
    QTemporaryDir base;
    const QString root = QFileInfo(base.path()).canonicalFilePath();
    struct Case {
        const char *what;
        QString runtime; // made with runtimeMode
        mode_t runtimeMode;
        QString expectUnder;
    };
    const Case cases[] = {
        {"the runtime folder", root + QStringLiteral("/run"), 0700, root + QStringLiteral("/run/")},
        {"a runtime folder others may enter: the cache", root + QStringLiteral("/run-open"), 0755,
         root + QStringLiteral("/cache/")},
        {"no runtime folder: the cache", QString(), 0, root + QStringLiteral("/cache/")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.runtime.isEmpty())
            makeFolder(c.runtime, c.runtimeMode);
        TPrintEnv env(c.runtime, root + QStringLiteral("/cache"));
        QString why;
        ASSERT_TRUE(PrintImage(sampleImage(), &why)) << why.toStdString();
        EXPECT_TRUE(why.isEmpty());
        ASSERT_EQ(gPrinted.size(), 1);
        const QString file = gPrinted[0].toLocalFile();
        EXPECT_TRUE(file.startsWith(c.expectUnder)) << file.toStdString();
        EXPECT_EQ(QImage(file).size(), QSize(16, 8));
        // The folders from the runtime or cache folder on are the user's own and private.
        for (QString folder = QFileInfo(file).path(); folder.size() >= c.expectUnder.size() - 1;
             folder = QFileInfo(folder).path()) {
            struct stat st {};
            ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0) << folder.toStdString();
            EXPECT_TRUE(S_ISDIR(st.st_mode)) << folder.toStdString();
            EXPECT_EQ(st.st_uid, ::geteuid()) << folder.toStdString();
            EXPECT_EQ(st.st_mode & 077, 0u) << folder.toStdString() << " " << std::oct << st.st_mode;
        }
        EXPECT_FALSE(PrintImage(QImage(), &why));
        EXPECT_TRUE(why.isEmpty());
        EXPECT_EQ(gPrinted.size(), 1);
    }
}

// Another user who would rename the print folder aside and put a folder of
// their own at its name (with pictures at the coming names) cannot: a runtime
// folder anyone may write, where that user could, is passed over, and the
// folder the picture lies in is the user's own and private. Every print hands
// over the runner's picture.
TEST(FuncPrint, AnotherUserCannotSwapThePrintFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    QTemporaryDir base;
    const QString root = QFileInfo(base.path()).canonicalFilePath();
    // A way in for nobody; the runtime folder is open to every user.
    ASSERT_EQ(::chmod(QFile::encodeName(root).constData(), 0755), 0);
    const QString run = makeFolder(root + QStringLiteral("/run"), 0777);
    TPrintEnv env(run, root + QStringLiteral("/cache"));
    ASSERT_TRUE(PrintImage(sampleImage()));
    ASSERT_EQ(gPrinted.size(), 1);
    const QString folder = QFileInfo(gPrinted[0].toLocalFile()).path();
    EXPECT_FALSE(renameAsNobody(folder, run + QStringLiteral("/aside")));
    EXPECT_FALSE(renameAsNobody(folder, root + QStringLiteral("/aside")));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    QImage second(24, 12, QImage::Format_ARGB32);
    second.fill(Qt::blue);
    ASSERT_TRUE(PrintImage(second));
    ASSERT_EQ(gPrinted.size(), 2);
    EXPECT_EQ(QFileInfo(gPrinted[1].toLocalFile()).path(), folder);
    EXPECT_EQ(QImage(gPrinted[1].toLocalFile()).convertToFormat(QImage::Format_ARGB32), second);
}

namespace {
// Runs Script (sh, with Args as $1...) as the user nobody in the shared
// group the runner's folder is of; true when it ended well.
bool runAsGroupMate(const QString &Script, const QStringList &Args)
{
    QProcess sh;
    sh.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                                    QStringLiteral("--groups=") + QString::number(kSharedGroup),
                                                    QStringLiteral("sh"), QStringLiteral("-c"), Script, QStringLiteral("sh")} +
                                            Args);
    return sh.waitForFinished(testutil::WaitMs) && sh.exitStatus() == QProcess::NormalExit && sh.exitCode() == 0;
}
} // namespace

// The cache folder lies in a folder the runner's group may write, and
// another user shares that group. That user reads the picture's path from
// the viewer's command line, renames the cache folder aside and puts a
// picture of their own at that path before the viewer opens it. No picture
// is handed over from there: the print says why, naming the folder, and
// whatever the viewer is handed is the runner's.
TEST(FuncPrint, AUserSharingTheGroupCannotSwapThePrintedPicture)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    VadPublicInit(); // the interface's words
    QTemporaryDir base;
    const QString root = QFileInfo(base.path()).canonicalFilePath();
    ASSERT_EQ(::chmod(QFile::encodeName(root).constData(), 0755), 0);
    const QString shared = makeFolder(root + QStringLiteral("/shared"), 0775);
    const QString theirs = root + QStringLiteral("/theirs.png");
    QImage their(24, 12, QImage::Format_ARGB32);
    their.fill(Qt::green);
    ASSERT_TRUE(their.save(theirs));
    TPrintEnv env(QString(), shared + QStringLiteral("/cache"));
    QString why;
    const bool handed = PrintImage(sampleImage(), &why);
    if (handed) {
        ASSERT_EQ(gPrinted.size(), 1);
        const QString file = gPrinted[0].toLocalFile();
        runAsGroupMate(QStringLiteral("mv \"$1\" \"$2\" && mkdir -p \"$(dirname \"$3\")\" && cp \"$4\" \"$3\""),
                       {shared + QStringLiteral("/cache"), shared + QStringLiteral("/aside"), file, theirs});
        EXPECT_EQ(QImage(file).convertToFormat(QImage::Format_ARGB32), sampleImage()) << "the viewer opens another's picture";
    } else {
        EXPECT_TRUE(gPrinted.isEmpty());
        EXPECT_EQ(why, VadFormat(Translate(QStringLiteral("PrintFolderUnsafe")), {QString(shared + QStringLiteral("/cache/"))}));
    }
    EXPECT_FALSE(handed);
}

// No private folder to be had (the cache folder lies in a folder anyone may
// write without the sticky bit, where another user could rename it aside, and
// there is no runtime folder): nothing is handed to the viewer, and the
// words say why, naming the folder.
TEST(FuncPrint, APrintWithoutAPrivateFolderSaysWhy)
{
    VadPublicInit(); // the interface's words
    QTemporaryDir base;
    const QString open = makeFolder(base.path() + QStringLiteral("/open"), 0777);
    // The runner's own group may write it: whoever shares the group may rename in it.
    const QString group = makeFolder(base.path() + QStringLiteral("/group"), 0775);
    makeFolder(group + QStringLiteral("/run"), 0700);
    struct Case {
        const char *what;
        QString runtime, cache, named;
    };
    const Case cases[] = {
        {"cache in a folder anyone may write", QString(), open + QStringLiteral("/cache"),
         open + QStringLiteral("/cache/")},
        {"runtime folder and cache both open", open, open + QStringLiteral("/cache"),
         open + QStringLiteral("/cache/")},
        {"cache in a folder the user's group may write", QString(), group + QStringLiteral("/cache"),
         group + QStringLiteral("/cache/")},
        {"runtime folder in a folder the user's group may write", group + QStringLiteral("/run"),
         open + QStringLiteral("/cache"), open + QStringLiteral("/cache/")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TPrintEnv env(c.runtime, c.cache);
        QString why;
        EXPECT_FALSE(PrintImage(sampleImage(), &why));
        EXPECT_TRUE(gPrinted.isEmpty());
        EXPECT_EQ(why, VadFormat(Translate(QStringLiteral("PrintFolderUnsafe")), {c.named}));
        EXPECT_TRUE(why.contains(c.named));
        EXPECT_FALSE(QFileInfo::exists(c.cache + QStringLiteral("/test_ui")));
    }
}

TEST(FuncPrint, SaveFilterPreselectsPng)
{
    const QString filter = PictureSaveFilter();
    const int png = FilterIndexOf(filter, QStringLiteral("chart.png"));
    ASSERT_GT(png, 0);
    EXPECT_EQ(filter.split(QLatin1Char('|'))[2 * png - 1], QStringLiteral("*.png"));
}

TEST(FuncPrint, SaveAsDialogWritesTheChosenFile)
{
    QTemporaryDir tmp;
    struct { QString chosen; QString written; QByteArray format; bool accept; } rows[] = {
        {tmp.path() + QStringLiteral("/chart"), tmp.path() + QStringLiteral("/chart.png"), "png", true},
        {tmp.path() + QStringLiteral("/chart.jpg"), tmp.path() + QStringLiteral("/chart.jpg"), "jpeg", true},
        {tmp.path() + QStringLiteral("/cancelled.png"), QString(), QByteArray(), false},
    };
    for (const auto &r : rows) {
        QString filter;
        QTimer::singleShot(0, [&] {
            auto *dlg = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            filter = dlg->selectedNameFilter();
            if (!r.accept) {
                dlg->reject();
                return;
            }
            dlg->selectFile(r.chosen);
            QMetaObject::invokeMethod(dlg, "accept");
        });
        EXPECT_EQ(ImageToSavedPhotosAlbum(sampleImage(), true, QStringLiteral("suggested.png")), r.accept);
        EXPECT_TRUE(filter.contains(QStringLiteral("*.png"))) << filter.toStdString();
        if (r.accept) {
            // The format follows the extension.
            QImageReader reader(r.written);
            EXPECT_EQ(reader.format(), r.format);
            EXPECT_EQ(reader.size(), QSize(16, 8));
        }
    }
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + QStringLiteral("/cancelled.png")));
}
