#include "ui/FuncPrint.h"
#include "foundation/ProgramFolderPaths.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FuncFiles.h"
#include "foundation/SharedFolder.h"
#include "foundation/VadMath.h"
#include "ui/GraphicsHelper.h"
#include "ui/DialogHooks.h"
#include "ui/FuncOpen.h"
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QImage>
#include <QtGui/QImageWriter>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>
#include <QtWidgets/QFileDialog>
#include <memory>

namespace {
constexpr int kNoPrinterDpi = 300;
// The folders of the pictures handed to the viewer, in tmp/.
constexpr char kPrintFolderPrefix[] = "velmora-print-";

// A folder of the program's in tmp/ that only this user may enter, kept for
// the program's run: the viewer opens a picture there whenever it comes to
// it. What a program killed outright left goes when the next one is made.
const THeldFolder *printFolder()
{
    static std::unique_ptr<THeldFolder> held;
    static QString heldIn;
    if (!held || !held->IsOpen() || heldIn != TempPath) {
        held.reset();
        DropGoneWorkFolders(TempFolder(), {QLatin1String(kPrintFolderPrefix) + QStringLiteral("??????")});
        held = std::make_unique<THeldFolder>(TempFolder(), QLatin1String(kPrintFolderPrefix));
        heldIn = TempPath;
    }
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

bool PrintImage(const QImage &ABitmap)
{
    if (ABitmap.isNull() || TempPath.isEmpty() || !VadCreateDir(TempPath))
        return false;
    const THeldFolder *folder = printFolder();
    if (!folder)
        return false;
    // Written through the folder held, handed over by its name.
    const QString name = UniqueFileName(folder->At(), QStringLiteral(".png")) + QStringLiteral(".png");
    if (!SaveBitmapFile(ABitmap, folder->At(name), "PNG"))
        return false;
    return TVadOpen::Open(folder->Shown(name));
}
