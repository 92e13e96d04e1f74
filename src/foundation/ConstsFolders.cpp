#include "foundation/ConstsFolders.h"
#include "foundation/FuncFiles.h"
#include "foundation/ProgramFolderPaths.h"
#include "foundation/HeldFolder.h"
#include "foundation/ProgramNames.h"
#include "foundation/UserFolderWords.h"
#include "foundation/UserFolderFacts.h"
#include "foundation/UserHome.h"
#include "foundation/UserFolders.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QMutex>
#include <QtCore/QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

namespace {
TFolderChoice gChosen;
// The folder that holds the other documents folder (the program folder, or
// the data folder): the other records are looked at from it.
TFolder gOtherDocsParent;
const TFolder &closedFolder()
{
    static const TFolder none;
    return none;
}
} // namespace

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
const TFolder &OtherDocFolder() { return gChosen.OtherDocs.isEmpty() ? closedFolder() : ProgramFolder(gChosen.OtherDocs); }
const TFolder &OtherBackupFolder()
{
    return gChosen.OtherBackup.isEmpty() ? closedFolder() : ProgramFolder(gChosen.OtherBackup);
}
const TFolderChoice &ChosenUserFolders() { return gChosen; }

QList<TShownName> KeepUsersFilesPrivate()
{
    QList<TShownName> left;
    const auto keep = [&left](int Fd, TNameFolder Where, const QString &Folder, bool List = true) {
        for (const QByteArray &name : KeepFilesPrivate(Fd, Where, List))
            if (const TShownName shown(Folder + QFile::decodeName(name)); !left.contains(shown))
                left << shown;
    };
    // A folder reached through a link, or one the start may not close,
    // lets others as far as the files.
    for (const auto &[folder, where] : {std::pair{&DocFolder(), InDocuments}, std::pair{&TempFolder(), InTemp},
                                        std::pair{&BackupFolder(), InBackup}, std::pair{&OtherBackupFolder(), InBackup}})
        keep(folder->Fd(), where, folder->Shown().Words());
    // The owner's Documents/ and Backup/ beside the program that the start
    // passed over or closed (others may add to them) still hold what an
    // earlier version left: reached through the folders held since the
    // start judged them, never through a link at their names.
    const QString besideDocs = UserFolderIn(gChosen.Program, 0);
    for (const int index : {0, 2}) {
        const QString beside = UserFolderIn(gChosen.Program, index);
        if (gChosen.Owner && beside != (index == 0 ? DocPath : BackupPath))
            keep(ProgramFolder(beside).Fd(), index == 0 ? InDocuments : InBackup, beside);
    }
    // The other set's documents folder elsewhere is listed where it is the
    // user's own or in the owner's data folder; of another user's program
    // folder nothing of the owner's is read: the user's files there are
    // reached at their fixed names through path handles alone.
    if (gChosen.OtherDocs.isEmpty() || !gOtherDocsParent.IsOpen() || (gChosen.Owner && gChosen.OtherDocs == besideDocs))
        return left;
    const int docs = ::openat(gOtherDocsParent.Fd(), UserFolderNames[0], O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (gChosen.Owner || (docs >= 0 && ::fstat(docs, &st) == 0 && st.st_uid == ::geteuid()))
        keep(OtherDocFolder().Fd(), InDocuments, gChosen.OtherDocs);
    else
        keep(docs, InDocuments, gChosen.OtherDocs, false);
    if (docs >= 0)
        ::close(docs);
    return left;
}

bool OtherRecordsStand()
{
    // Looked at from the folder above: the other documents folder itself
    // is opened only when the user imports from it.
    struct stat docs {};
    const QByteArray name(UserFolderNames[0]);
    const QByteArray records = name + '/' + QFile::encodeName(ProgramFileName(TProgramName::Records));
    return !gChosen.OtherDocs.isEmpty() && gOtherDocsParent.IsOpen() &&
           ::fstatat(gOtherDocsParent.Fd(), name.constData(), &docs, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(docs.st_mode) &&
           UsersOwnFileAt(gOtherDocsParent.Fd(), records.constData());
}

TShownName OtherRecordsShown()
{
    return TShownName(gChosen.OtherDocs.isEmpty() ? QString() : gChosen.OtherDocs + ProgramFileName(TProgramName::Records));
}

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

void InitConstsFolders(const QString &BaseDir, const QString &PicturesDir, const QString &DownloadsDir)
{
    ShowDateOrder = ShowDateOrder_();
    QString base = BaseDir;
    if (base.isEmpty() && QCoreApplication::instance())
        base = ProgramFolderOf(QCoreApplication::applicationDirPath());
    SysPath = SlashedFolder(base);
    TFolderChoiceIn in;
    in.Program = SysPath;
    in.Place = UserDataPlace();
    in.Installed = !SysPath.isEmpty() && InstalledProgramFolder(SysPath);
    in.Home = qEnvironmentVariable("HOME");
    gChosen = ChooseUserFolders(GatherFolderFacts(in));
    gOtherDocsParent = gChosen.OtherDocs.isEmpty()
                           ? TFolder()
                           : TFolder::Hold(gChosen.OtherDocs.chopped(qsizetype(qstrlen(UserFolderNames[0])) + 1));
    // The data folder's that another user may change stay closed for the run.
    for (const TClosedFolders &closed : gChosen.Closed)
        for (const QString &folder : closed.Folders)
            RefuseProgramFolder(folder, [closed, chosen = gChosen] { return ClosedFolderWords(closed, chosen); });
    // Only a documents folder that is there was passed over, for one in the
    // data folder; an installed program's own folder never holds one of its
    // making.
    const QString programDocs = SysPath + QStringLiteral("Documents/");
    ProgramDocPathRefused =
        gChosen.Installed && !gChosen.Data.isEmpty() && QFileInfo(programDocs).isDir() ? programDocs : QString();
    ProgramInstalled = gChosen.Installed && !gChosen.Data.isEmpty();
    DocPath = gChosen.Docs;
    TempPath = gChosen.Temp;
    BackupPath = gChosen.Backup;
    SDCardPath = DocPath;
    ShareDocPath = TempPath;
    // Never in a home that is not the user's: the start found none of the user's.
    SnapPath = SlashedFolder(PicturesDir.isEmpty()
                                 ? InUsersOwnHome(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation))
                                 : PicturesDir);
    DownloadPath = SlashedFolder(DownloadsDir.isEmpty()
                                     ? InUsersOwnHome(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation))
                                     : DownloadsDir);
    VadCreateDir(SnapPath);
    // Held from here on: what stands at their names later is never reached.
    // Those an earlier version made 0755 are the user's alone from now on;
    // one passed over or closed is not in use, and stays as judged.
    if (!SysPath.isEmpty() && QDir(SysPath).exists()) {
        KeepFolderPrivate(DocFolder());
        KeepFolderPrivate(TempFolder());
        KeepFolderPrivate(BackupFolder());
    }
    DataPath = SysPath + QStringLiteral("data/");
    ephePath = SysPath + QStringLiteral("ephe/");
    ProgPath = SysPath + QStringLiteral("prog/");
    StylePath = SysPath + QStringLiteral("style/");
    LangPath = SysPath + QStringLiteral("lang/");
    ImagePath = SysPath + QStringLiteral("image/");
}
