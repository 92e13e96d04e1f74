#include "foundation/ConstsFolders.h"
#include "foundation/FuncFiles.h"
#include "foundation/ProgramFolderPaths.h"
#include "foundation/HeldFolder.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QMutex>
#include <QtCore/QStandardPaths>

#include <grp.h>
#include <pwd.h>

#include <vector>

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
QString ProgramDocPathRefused;
bool ProgramInstalled = false;
QList<TPassedOverFolder> PassedOverFolders;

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

const TFolder &DocFolder() { return ProgramFolder(DocPath); }
const TFolder &TempFolder() { return ProgramFolder(TempPath); }
const TFolder &BackupFolder() { return ProgramFolder(BackupPath); }

QString ProgramFolderOf(const QString &ExeDir)
{
    // A build keeps the folders beside the executable; an install under
    // <prefix>/bin keeps them in <prefix>/share/velmora.
    const QDir exe(ExeDir);
    if (!exe.exists(QStringLiteral("prog"))) {
        const QString shared = exe.absoluteFilePath(QStringLiteral("../share/velmora"));
        if (QDir(shared).exists(QStringLiteral("prog")))
            return QDir::cleanPath(shared);
    }
    return ExeDir;
}

bool InstalledProgramFolder(const QString &ProgramDir)
{
    const QDir dir(QDir::cleanPath(QFileInfo(ProgramDir).absoluteFilePath()));
    QDir share = dir;
    if (dir.dirName() != QStringLiteral("velmora") || !share.cdUp() || share.dirName() != QStringLiteral("share"))
        return false;
    return QFileInfo(share.absoluteFilePath(QStringLiteral("../bin"))).isDir();
}

QString UserFilesFolder(const QString &ProgramDir)
{
    const QString dir = withSlash(ProgramDir);
    if (dir.isEmpty() || !QDir(dir).exists())
        return dir;
    const QString user = withSlash(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    // An installed program is shared by every user of the machine, root too:
    // each keeps the files in the own data folder.
    if (InstalledProgramFolder(dir) && !user.isEmpty())
        return user;
    // The documents folder decides once it exists; before that, the program folder.
    const QFileInfo docs(dir + QStringLiteral("Documents"));
    // Records there are the user's, writable or not: never replaced by a new set
    // elsewhere (a restore cut short keeps them in RestoreKept).
    for (const char *records : {"Documents/VadBir.sqlite", "Documents/RestoreKept/VadBir.sqlite"})
        if (QFileInfo::exists(dir + QLatin1String(records)))
            return dir;
    const bool writable = docs.exists() ? docs.isWritable() : QFileInfo(dir).isWritable();
    if (writable || user.isEmpty())
        return dir;
    return user;
}

namespace {
// The folder Name beside the program (ending with "/"), held; made first
// where no one else may change what the program folder holds. Where the
// user may write it (or it is still to be made) and another user may change
// what it holds, the one in UserDir instead, noted in PassedOverFolders.
// One the user may not write (records shared read-only) and one that could
// not be had stay as they are, the start saying why.
// Above: what lets another user change what the program folder holds.
QString userFolder(const QString &Name, const QString &UserDir, const TOpenWay &Above)
{
    const QString beside = SysPath + Name + u'/';
    if (UserDir.isEmpty())
        return beside;
    if (!Above)
        VadCreateDir(beside);
    const TFolder &held = ProgramFolder(beside);
    if (held.IsOpen() && !QFileInfo(held.At()).isWritable())
        return beside;
    TOpenWay why = Above;
    if (!why && held.IsOpen())
        why = OpenWayOf(held);
    if (!why)
        return beside;
    const QString instead = UserDir + Name + u'/';
    PassedOverFolders << TPassedOverFolder{beside, instead, why};
    return instead;
}

QString userName(uid_t Uid)
{
    std::vector<char> buf(16384);
    passwd pw {};
    passwd *found = nullptr;
    return ::getpwuid_r(Uid, &pw, buf.data(), buf.size(), &found) == 0 && found ? QString::fromLocal8Bit(pw.pw_name)
                                                                                  : QString::number(Uid);
}

QString groupName(gid_t Gid)
{
    std::vector<char> buf(16384);
    group gr {};
    group *found = nullptr;
    return ::getgrgid_r(Gid, &gr, buf.data(), buf.size(), &found) == 0 && found ? QString::fromLocal8Bit(gr.gr_name)
                                                                                 : QString::number(Gid);
}
} // namespace

QString TPassedOverFolder::NoteKey() const
{
    switch (Why.By) {
    case TRenamers::Owner:
        return QStringLiteral("FolderPassedOverOwner");
    case TRenamers::Group:
        return QStringLiteral("FolderPassedOverGroup");
    default:
        return QStringLiteral("FolderPassedOverOthers");
    }
}

QStringList TPassedOverFolder::NoteArgs() const
{
    QStringList args{QDir::toNativeSeparators(Folder), QDir::toNativeSeparators(Instead),
                     QDir::toNativeSeparators(Why.Folder)};
    if (Why.By == TRenamers::Owner)
        args << userName(Why.Owner);
    else if (Why.By == TRenamers::Group)
        args << groupName(Why.Group);
    return args;
}

void InitConstsFolders(const QString &BaseDir, const QString &PicturesDir, const QString &DownloadsDir)
{
    ShowDateOrder = ShowDateOrder_();
    QString base = BaseDir;
    if (base.isEmpty() && QCoreApplication::instance())
        base = ProgramFolderOf(QCoreApplication::applicationDirPath());
    SysPath = withSlash(base);
    const QString userDir = UserFilesFolder(SysPath);
    // Only a documents folder that is there was passed over; an installed
    // program's own folder never holds one of its making.
    const QString programDocs = SysPath + QStringLiteral("Documents/");
    ProgramDocPathRefused = userDir != SysPath && QFileInfo(programDocs).isDir() ? programDocs : QString();
    ProgramInstalled = userDir != SysPath && InstalledProgramFolder(SysPath);
    PassedOverFolders.clear();
    DocPath = userDir + QStringLiteral("Documents/");
    TempPath = userDir + QStringLiteral("tmp/");
    BackupPath = userDir + QStringLiteral("Backup/");
    SnapPath = withSlash(PicturesDir.isEmpty()
                             ? QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)
                             : PicturesDir);
    DownloadPath = withSlash(DownloadsDir.isEmpty()
                                 ? QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)
                                 : DownloadsDir);
    // Nothing is created inside a program folder that does not exist.
    const bool programThere = !SysPath.isEmpty() && QDir(SysPath).exists();
    if (programThere && userDir == SysPath) {
        const QString user = withSlash(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        const TOpenWay above = OpenWayOf(TFolder::OpenFollowingLinks(SysPath));
        DocPath = userFolder(QStringLiteral("Documents"), user, above);
        TempPath = userFolder(QStringLiteral("tmp"), user, above);
        BackupPath = userFolder(QStringLiteral("Backup"), user, above);
    }
    SDCardPath = DocPath;
    ShareDocPath = TempPath;
    if (programThere) {
        // Those beside the program userFolder made and holds already: never
        // looked at again by their path. The user's data folder's are made here.
        for (const QString &p : {DocPath, TempPath, BackupPath})
            if (userDir != SysPath || !p.startsWith(SysPath))
                VadCreateDir(p);
        VadCreateDir(SnapPath);
        // Held from here on: what stands at their names later is never reached.
        DocFolder();
        TempFolder();
        BackupFolder();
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
