#include "ui/RichText.h"
#include "foundation/HeldFolder.h"
#include "ui/GraphicsHelper.h"
#include "ui/ReportScheme.h"
#include <QtCore/QFile>
#include <QtGui/QImage>
#include <QtGui/QTextDocument>

namespace {
// A picture refused: shown as nothing. Qt reads a null picture's name as a
// file path of its own, so the answer is never a null picture.
QImage nothingShown()
{
    QImage none(1, 1, QImage::Format_ARGB32_Premultiplied);
    none.fill(Qt::transparent);
    return none;
}

QVariant answer(int Type, const QByteArray &Data)
{
    if (Type != QTextDocument::ImageResource)
        return Data;
    const QImage img = Data.isEmpty() ? QImage() : ReadPicture(Data);
    return img.isNull() ? nothingShown() : img;
}
} // namespace

QVariant RichTextResource(int Type, const QUrl &Name, TRichTextFolder Folder)
{
    QByteArray data;
    if (Name.scheme() == QLatin1String("qrc")) {
        // The program's own embedded files.
        QFile f(u':' + Name.path());
        if (f.open(QIODevice::ReadOnly))
            data = f.read(PictureMaxBytes);
    } else if (Folder && Name.scheme().isEmpty() && Name.host().isEmpty() && !Name.hasQuery()) {
        const QString name = Name.path(QUrl::FullyDecoded);
        if (ReadWrittenFile(Folder(), name, data, PictureMaxBytes) != TNameRead::Read)
            data.clear();
    }
    return answer(Type, data);
}
