#pragma once
// The file dialogs' type and date columns in the interface's language. Qt's
// own dialog writes them in the system's locale ("Folder", "13 Dec 2026 ...")
// whatever language the program speaks; a dialog that shows gets a proxy of
// its file model that writes them in the default locale, which the language
// object sets to the interface language.
#include <QtCore/QIdentityProxyModel>
#include <QtCore/QObject>

class QFileDialog;

// The type and date columns of a QFileSystemModel in the interface's language.
class TFileDialogColumns : public QIdentityProxyModel {
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &Index, int Role = Qt::DisplayRole) const override;
};

// Watches the application for file dialogs that show and gives each one the
// columns above once.
class TFileDialogLocale : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    static void Apply(QFileDialog *Dialog);
};
