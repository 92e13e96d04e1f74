#pragma once
// Style packages of the maker's server: the list document, the checks on a
// style's file name and the install of a package (a ZIP of one style sheet
// and its pictures) that takes plain, allowed entries only, staged first.
#include "ui/StylesHelper.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

struct TStyleItem {
    QString Name;
    QString Ver;
    qint64 Size = 0;
    QString File;       // a plain name inside the style folder
    QString PreviewURL; // may be empty
    QString URL;
};

// Caps of one package.
inline constexpr qint64 StylePackageMaxBytes = qint64(16) << 20; // the ZIP itself
inline constexpr qint64 StyleEntryMaxBytes = StyleFileMaxBytes;  // one unpacked entry
inline constexpr qint64 StyleMaxEntries = 64;

// The "Style" children of the list's root with their six attributes, in order;
// other elements are skipped. False when Xml is no document.
bool ParseStyleList(const QByteArray &Xml, QList<TStyleItem> &Items);

// Entry types a package may carry.
bool IsStylePackageEntryType(const QString &Name);

// Unpacks the package Zip, as it is held in memory, into StyleDir (ending with
// "/"): Zip must be within StylePackageMaxBytes, every entry a plain
// name of an allowed type under the caps, and the package must hold the sheet
// File stands for (StyleFileName); all are staged in a private folder reached
// only through its descriptor and checked before any is moved in. They move
// in as one, by descriptor: a link at a name is replaced as itself, never
// written through. False with Error (and StyleDir as it was) otherwise.
bool InstallStylePackage(const QByteArray &Zip, const QString &StyleDir, const QString &File, QString &Error);

// Deletes the sheet File stands for from StyleDir; a name that is not plain
// deletes nothing. True when the file is gone.
bool RemoveStyleFile(const QString &StyleDir, const QString &File);
