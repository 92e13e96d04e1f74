#include "foundation/ConstsFolders.h"
#include "foundation/FuncFiles.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QLocale>
#include <QtCore/QMutex>
#include <QtCore/QStandardPaths>

QString SysPath;
QString DataPath;
QString ephePath;
QString ProgPath;
QString StylePath;
QString LangPath;
QString ImagePath;
QString DocPath;
QString TempPath;
QString SDCardPath;
QString ShareDocPath;
QString BackupPath;
QString SnapPath;
QString DownloadPath;

int ShowDateOrder = 0;

std::array<QString, 3> VYRURLAry = {
    QStringLiteral("www.velmora.example"),
    QStringLiteral("www.orbenna.example"),
    QStringLiteral("vlm.example"),
};

std::array<QString, udCount> URLData = {
    QStringLiteral("/soft/update_inf.php"),
    QStringLiteral("/netdate.php"),
    QStringLiteral("/soft/agree.php?lang=%1&x=%2"),
    QStringLiteral("/soft/download/A00/manual/Book-%1%2.pdf"),
    QStringLiteral("/soft/download/VelmoraSetup.exe"),
    QStringLiteral("/soft/download/VadAnyDesk.exe"),
    QStringLiteral("/books/"),
    QStringLiteral("/soft/prog/list.php"),
    QStringLiteral("/soft/style/list.php"),
    QStringLiteral("/soft/backup/store.php"),
    QStringLiteral("/soft/backup/file.php"),
    QStringLiteral("/?p=%1"),
};

std::atomic<bool> HaveGoogle{false};
float RetinaScale = 1.0f;
bool NowFrameFree = true;
QRectF MainInsetsRect;

namespace {
QMutex &urlOkMutex()
{
    static QMutex m;
    return m;
}
QString &urlOk()
{
    static QString s;
    return s;
}

QString withSlash(const QString &dir)
{
    if (dir.isEmpty())
        return dir;
    QString d = QDir::cleanPath(QDir::fromNativeSeparators(dir));
    if (!d.endsWith(QLatin1Char('/')))
        d += QLatin1Char('/');
    return d;
}
}

QString GetVYRURL_OK()
{
    QMutexLocker lock(&urlOkMutex());
    return urlOk();
}

void SetVYRURL_OK(const QString &Host)
{
    QMutexLocker lock(&urlOkMutex());
    urlOk() = Host;
}

int ShowDateOrderOf(const QString &ShortFormat)
{
    const QString f = ShortFormat.toLower();
    const qsizetype y = f.indexOf(QLatin1Char('y'));
    const qsizetype m = f.indexOf(QLatin1Char('m'));
    const qsizetype d = f.indexOf(QLatin1Char('d'));
    if (y < 0 || m < 0 || d < 0)
        return 0;
    if (y > d && d > m)
        return 1;
    if (y > m && m > d)
        return 2;
    return 0;
}

int ShowDateOrder_()
{
    return ShowDateOrderOf(QLocale::system().dateFormat(QLocale::ShortFormat));
}

void ConstCreateDir()
{
    VadCreateDir(DocPath);
    VadCreateDir(SDCardPath);
    VadCreateDir(SnapPath);
    VadCreateDir(BackupPath);
}

void InitConstsFolders(const QString &BaseDir, const QString &PicturesDir, const QString &DownloadsDir)
{
    ShowDateOrder = ShowDateOrder_();
    QString base = BaseDir;
    if (base.isEmpty() && QCoreApplication::instance())
        base = QCoreApplication::applicationDirPath();
    SysPath = withSlash(base);
    DocPath = SysPath + QStringLiteral("Documents/");
    TempPath = SysPath + QStringLiteral("tmp/");
    SDCardPath = DocPath;
    ShareDocPath = TempPath;
    SnapPath = withSlash(PicturesDir.isEmpty()
                             ? QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)
                             : PicturesDir);
    BackupPath = SysPath + QStringLiteral("Backup/");
    DownloadPath = withSlash(DownloadsDir.isEmpty()
                                 ? QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)
                                 : DownloadsDir);
    // Nothing is created inside a program folder that does not exist.
    if (!SysPath.isEmpty() && QDir(SysPath).exists()) {
        VadCreateDir(DocPath);
        VadCreateDir(TempPath);
        ConstCreateDir();
    } else {
        VadCreateDir(SnapPath);
    }
    DataPath = SysPath + QStringLiteral("data/");
    ephePath = SysPath + QStringLiteral("ephe/");
    ProgPath = SysPath + QStringLiteral("prog/");
    StylePath = SysPath + QStringLiteral("style/");
    LangPath = SysPath + QStringLiteral("lang/");
    ImagePath = SysPath + QStringLiteral("image/");
}
