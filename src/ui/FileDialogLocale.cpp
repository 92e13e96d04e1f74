/*
 * Gives a file dialog a proxy model that rewrites the text of two columns and passes everything
 * else through. The event filter acts as a dialog shows; Apply can also be called directly.
 */
#include "ui/FileDialogLocale.h"

#include "foundation/Lang.h"

#include <QtCore/QEvent>
#include <QtCore/QLocale>
#include <QtWidgets/QFileDialog>
#include <QtGui/QFileSystemModel>

QVariant TFileDialogColumns::data(const QModelIndex &Index, int Role) const
{
    const int column = Index.column();
    if (Role != Qt::DisplayRole || (column != 2 && column != 3))
        return QIdentityProxyModel::data(Index, Role);
    const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
    if (!files)
        return QIdentityProxyModel::data(Index, Role);
    // The file model understands only its own indexes, so the proxy's is mapped first.
    const QModelIndex source = mapToSource(Index);
    if (column == 3)
        return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
    // Qt names a folder in English; a file's type comes from the MIME database,
    // in the default locale already.
    if (files->isDir(source))
        return Translate(QStringLiteral("FolderType"));
    return QIdentityProxyModel::data(Index, Role);
}

void TFileDialogLocale::Apply(QFileDialog *Dialog)
{
    // The proxy already in place marks a dialog as done, so showing it again adds no second one.
    if (!Dialog || qobject_cast<TFileDialogColumns *>(Dialog->proxyModel()))
        return;
    Dialog->setProxyModel(new TFileDialogColumns(Dialog));
}

bool TFileDialogLocale::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::Show)
        if (auto *d = qobject_cast<QFileDialog *>(Watched))
            Apply(d);
    return QObject::eventFilter(Watched, Event);
}
