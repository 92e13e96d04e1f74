#pragma once
// The report viewer's own address scheme: a page and the pictures it names
// reach the browser only as read through a folder's descriptor, never by a
// path the browser opens. "vadpage://<site>/<name>" is the regular file name
// of the folder a viewer gave that site (the page itself as the viewer read
// and checked it; any other only as the file the program wrote there in this
// run), and a page's "/<image folder>/<name>" is the program's image folder's
// file.
#include "foundation/FileTrust.h"
#include "foundation/HeldFolder.h"
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <sys/stat.h>

class QWebEngineProfile;

inline constexpr char ReportSchemeName[] = "vadpage";

// Makes the scheme known to the browser; before the QApplication exists.
void RegisterReportScheme();
// Serves the scheme to the pages of Profile.
void InstallReportScheme(QWebEngineProfile *Profile);

// The largest file served: a report script's longest page, in UTF-8.
inline constexpr qint64 ReportFileMax = qint64(256) << 20;

// Name of Folder as the scheme serves it: a regular file, never through a link
// or a pipe, at most MaxBytes; OwnFile: only the user's own file
// (TTrust::OwnFile: no second name, writable by no one else). Missing for a
// name that is not a single plain name. File: its stat once read.
TNameRead ReadReportFile(const TFolder &Folder, const QString &Name, bool OwnFile, QByteArray &Data,
                         qint64 MaxBytes = ReportFileMax, struct stat *File = nullptr);
// The program wrote File as Name in Folder in this run (the one writer's
// file, seen through its own descriptor): from now on that file, and no
// other, stands for Name there.
void NoteWrittenFile(const TFolder &Folder, const QString &Name, const struct stat &File);
// Name of Folder as ReadReportFile reads it for the user's own file, and only
// the very file (device and inode) the program last wrote there in this run:
// another file put at the name since (the user's own picture of another
// report too) is NotOwn; a name the program never wrote, Missing.
TNameRead ReadWrittenFile(const TFolder &Folder, const QString &Name, QByteArray &Data, qint64 MaxBytes = ReportFileMax);
// The MIME type the scheme gives Name, by its extension.
QByteArray ReportMimeType(const QString &Name);

// A viewer's site: the folder its pages lie in, served while the object lives.
class TReportSite {
public:
    TReportSite();
    ~TReportSite();
    TReportSite(const TReportSite &) = delete;
    TReportSite &operator=(const TReportSite &) = delete;

    // From now on the site serves Folder's files, Page as PageData.
    void Serve(TFolder Folder, const QString &Page, const QByteArray &PageData);
    // Name's address on the site.
    QUrl Url(const QString &Name) const;

private:
    QString FHost;
};
