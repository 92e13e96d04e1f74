#include "ui/FuncOpen.h"
#include "foundation/ProgramFolderPaths.h"
#include "ui/FuncPrint.h"
#include "common/TestUtil.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FuncFiles.h"
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtCore/QFileInfo>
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

TEST(FuncPrint, PrintImageOpensASavedCopy)
{
    QTemporaryDir tmp;
    const QString saved = TempPath;
    TempPath = tmp.path() + QLatin1Char('/');
    TVadOpen::SetOpener(&recordPrint);
    gPrinted.clear();
    EXPECT_TRUE(PrintImage(sampleImage()));
    ASSERT_EQ(gPrinted.size(), 1);
    const QString file = gPrinted[0].toLocalFile();
    EXPECT_TRUE(file.startsWith(TempPath));
    EXPECT_TRUE(file.endsWith(QStringLiteral(".png")));
    EXPECT_EQ(QImage(file).size(), QSize(16, 8));
    EXPECT_FALSE(PrintImage(QImage()));
    EXPECT_EQ(gPrinted.size(), 1);
    TVadOpen::SetOpener(nullptr);
    TempPath = saved;
}

// tmp/ of a program folder others may write: the picture handed to the
// desktop's viewer lies in a folder only the user may enter, so nobody else
// reads it or puts another picture at its name before the viewer opens it.
TEST(FuncPrint, ThePrintedPictureLiesInAFolderOnlyTheUserEnters)
{
    QTemporaryDir tmp;
    const QString saved = TempPath;
    TempPath = tmp.path() + QLatin1Char('/');
    ASSERT_EQ(::chmod(QFile::encodeName(tmp.path()).constData(), 0777), 0);
    TVadOpen::SetOpener(&recordPrint);
    gPrinted.clear();
    EXPECT_TRUE(PrintImage(sampleImage()));
    ASSERT_EQ(gPrinted.size(), 1);
    const QString file = gPrinted[0].toLocalFile();
    EXPECT_EQ(QImage(file).size(), QSize(16, 8));
    const QString folder = QFileInfo(file).path();
    EXPECT_TRUE(folder.startsWith(TempPath)) << folder.toStdString();
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(st.st_mode & 077, 0u) << std::oct << st.st_mode;
    TVadOpen::SetOpener(nullptr);
    TempPath = saved;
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
