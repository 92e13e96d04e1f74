#include "ui/FuncPrint.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FuncFiles.h"
#include "foundation/FileTrust.h"
#include "foundation/Lang.h"
#include "foundation/FolderWriter.h"
#include "foundation/HeldFolder.h"
#include "foundation/VadFormat.h"
#include "foundation/VadMath.h"
#include "ui/GraphicsHelper.h"
#include "ui/DialogHooks.h"
#include "ui/FuncOpen.h"
#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtGui/QImage>
#include <QtGui/QImageWriter>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>
#include <QtWidgets/QFileDialog>
#include <memory>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int kNoPrinterDpi = 300;
// The folders of the pictures handed to the viewer.
constexpr char kPrintFolderPrefix[] = "velmora-print-";

// A folder held by a descriptor this unit checked.
class TCheckedFolder : public TFolder {
public:
    TCheckedFolder(int Fd, const QString &Shown) { take(Fd, Fd < 0 ? EACCES : 0, Shown); }
};

// The folder Path opened from "/" a folder at a time, never through a link:
// each root's or the user's, none in a folder where another user may rename
// it, the last the user's own and private (0700; made so where Create, as are
// the missing ones). The descriptor, or -1 with Bad naming the folder that
// failed.
int openPrivateFolder(const QString &Path, bool Create, QString &Bad)
{
    QString at = QStringLiteral("/");
    int fd = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        Bad = at;
        return -1;
    }
    const uid_t me = ::geteuid();
    const QStringList parts = Path.split(u'/', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        at += part + u'/';
        if (WhoElseMayRenameAt(fd, st)) {
            ::close(fd);
            Bad = at;
            return -1;
        }
        const QByteArray name = QFile::encodeName(part);
        int next = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && errno == ENOENT && Create && ::mkdirat(fd, name.constData(), 0700) == 0)
            next = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        fd = next;
        if (fd < 0 || ::fstat(fd, &st) != 0 || (st.st_uid != me && st.st_uid != 0)) {
            if (fd >= 0)
                ::close(fd);
            Bad = at;
            return -1;
        }
    }
    if (st.st_uid != me || ((st.st_mode & 077) && (!Create || ::fchmod(fd, 0700) != 0))) {
        ::close(fd);
        Bad = at;
        return -1;
    }
    return fd;
}

// The path as the system finds its folders that are there, the rest as it reads.
QString realFolders(const QString &Path)
{
    QString head = QDir::cleanPath(Path), tail;
    while (!head.isEmpty() && head != u'/' && !QFileInfo::exists(head)) {
        tail = head.section(u'/', -1) + u'/' + tail;
        head = head.section(u'/', 0, -2);
    }
    const QString real = QFileInfo(head.isEmpty() ? QStringLiteral("/") : head).canonicalFilePath();
    return real.isEmpty() ? QString() : real + u'/' + tail;
}

// Where the pictures another program opens by name go: the user's runtime
// folder where it is the user's own and private, else a private folder in the
// user's cache folder; none when either is open to another user on the way.
TCheckedFolder printBase(QString &Bad)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.startsWith(u'/')) {
        QString ignored;
        const QString path = realFolders(runtime);
        const int fd = path.isEmpty() ? -1 : openPrivateFolder(path, false, ignored);
        if (fd >= 0)
            return TCheckedFolder(fd, QDir(path).absolutePath() + u'/');
    }
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    const QString path = cache.startsWith(u'/') ? realFolders(cache) : QString();
    if (path.isEmpty()) {
        Bad = cache;
        return TCheckedFolder(-1, cache);
    }
    const int fd = openPrivateFolder(path, true, Bad);
    return TCheckedFolder(fd, QDir(path).absolutePath() + u'/');
}

// A folder of the program's there that only this user may enter, kept for
// the program's run: the viewer opens a picture there whenever it comes to
// it. What a program killed outright left goes when the next one is made.
const THeldFolder *printFolder(QString &Bad)
{
    static std::unique_ptr<THeldFolder> held;
    const TCheckedFolder base = printBase(Bad);
    if (!base.IsOpen())
        return nullptr;
    if (!held || !held->IsOpen() || held->Parent().Shown() != base.Shown()) {
        held.reset();
        DropGoneWorkFolders(base, {QLatin1String(kPrintFolderPrefix) + QStringLiteral("??????")});
        held = std::make_unique<THeldFolder>(base, QLatin1String(kPrintFolderPrefix));
    }
    if (!held->IsOpen())
        Bad = base.Shown().Words();
    return held->IsOpen() ? held.get() : nullptr;
}

// The default printer's resolution, or 0 without one.
void printerDpi(int &x, int &y)
{
    x = y = 0;
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return;
    QPrinter printer(info, QPrinter::HighResolution);
    if (!printer.isValid())
        return;
    x = printer.logicalDpiX();
    y = printer.logicalDpiY();
}

// The printable page in printer dots, at dpi when there is no printer.
QSizeF pageDots(int dpiX, int dpiY)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    const std::unique_ptr<QPrinter> printer(info.isNull() ? new QPrinter(QPrinter::HighResolution)
                                                          : new QPrinter(info, QPrinter::HighResolution));
    const QRectF mm = printer->pageRect(QPrinter::Millimeter);
    return QSizeF(mm.width() * dpiX / 25.4, mm.height() * dpiY / 25.4).toSize();
}
}

int PixPerInX()
{
    int x, y;
    printerDpi(x, y);
    return x > 0 ? x : kNoPrinterDpi;
}

int PixPerInY()
{
    int x, y;
    printerDpi(x, y);
    return y > 0 ? y : kNoPrinterDpi;
}

int PageWidthMM()
{
    const int dpi = PixPerInX();
    return int(RoundHalfEven(pageDots(dpi, PixPerInY()).width() * 25.4 / dpi));
}

int PageHeightMM()
{
    const int dpi = PixPerInY();
    return int(RoundHalfEven(pageDots(PixPerInX(), dpi).height() * 25.4 / dpi));
}

QString PictureSaveFilter()
{
    QStringList parts;
    for (const QByteArray &fmt : QImageWriter::supportedImageFormats()) {
        const QString f = QString::fromLatin1(fmt).toLower();
        parts << QStringLiteral("%1 (*.%2)").arg(f.toUpper(), f) << QStringLiteral("*.") + f;
    }
    return parts.join(QLatin1Char('|'));
}

bool ImageToSavedPhotosAlbum(const QImage &ABitmap, bool SaveAs, const QString &FileName, QWidget *Parent)
{
    if (ABitmap.isNull())
        return false;
    if (!SaveAs) {
        if (SnapPath.isEmpty() || !VadCreateDir(SnapPath))
            return false;
        const QString path = SnapPath + UniqueFileName(SnapPath, QStringLiteral(".png")) + QStringLiteral(".png");
        return SaveBitmapFile(ABitmap, path, "PNG");
    }
    // Our filter text pairs descriptions with patterns; the dialog takes "desc;;desc".
    const QString filter = PictureSaveFilter();
    const QStringList pairs = filter.split(QLatin1Char('|'));
    QStringList names;
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
        names << pairs[i];
    const int index = FilterIndexOf(filter, QStringLiteral("x.png"));
    QString selected = index > 0 ? names.value(index - 1) : QString();
    // A bare or missing name starts in the pictures folder, not the working folder.
    const QString start = QFileInfo(FileName).isAbsolute()
                              ? FileName
                              : QDir(FileDialogFolder(QStandardPaths::PicturesLocation)).filePath(FileName);
    QFileDialog dlg(Parent, QString(), start, names.join(QStringLiteral(";;")));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(QStringLiteral("png"));
    if (!selected.isEmpty())
        dlg.selectNameFilter(selected);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    // The format follows the chosen file's extension.
    return ABitmap.save(dlg.selectedFiles().first());
}

bool PrintImage(const QImage &ABitmap, QString *Why)
{
    QString why;
    const bool ok = [&] {
        if (ABitmap.isNull())
            return false;
        QString bad;
        const THeldFolder *folder = printFolder(bad);
        if (!folder) {
            why = VadFormat(Translate(QStringLiteral("PrintFolderUnsafe")), {bad});
            return false;
        }
        QByteArray png;
        QBuffer buffer(&png);
        if (!buffer.open(QIODevice::WriteOnly) || !ABitmap.save(&buffer, "PNG")) {
            why = VadFormat(Translate(QStringLiteral("PrintWriteError")), {folder->Shown().Words(), QString()});
            return false;
        }
        // Written through the folder held, handed over by its name, which no
        // one else can rename on the way.
        const QString name = UniqueFileName(folder->At(), QStringLiteral(".png")) + QStringLiteral(".png");
        if (!VadWriteFile(*folder, name, png)) {
            QString sys = WriteErrorText(errno);
            if (sys.endsWith(u'.'))
                sys += u' ';
            why = VadFormat(Translate(QStringLiteral("PrintWriteError")), {folder->Shown(name).Words(), sys});
            return false;
        }
        // Another program takes only a name: this private folder's.
        if (!TVadOpen::Open(folder->Shown(name).Words())) {
            why = VadFormat(Translate(QStringLiteral("PrintOpenError")), {folder->Shown(name).Words()});
            return false;
        }
        return true;
    }();
    if (Why)
        *Why = why;
    return ok;
}
