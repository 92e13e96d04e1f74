#pragma once
// File-system chores and synchronous HTTP downloads with the program's
// time-out and fallback rules, and the online tests of the maker's hosts.
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringConverter>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <functional>
#include <memory>

class QDeadlineTimer;
class QFile;
class TVadXMLDocument;

// ---- files ----

// True when PathName is empty or exists; otherwise makes it with its
// missing parents (MakeOwnFolder: only below a folder of the user's own).
bool VadCreateDir(const QString &PathName);
// Size in bytes, -1 when missing.
qint64 VadFileSize(const QString &FileName);
// Free bytes for this user on the file system that holds Folder; -1 when the
// folder cannot be looked at. Tests set FolderBytesFreeHook to play a full disk.
qint64 FolderBytesFree(const QString &Folder);
extern std::function<qint64(const QString &Folder)> FolderBytesFreeHook;
// The interface's words for a system error (errno) of writing: the disk is full
// (ENOSPC, EDQUOT), the file is past what the place takes (EFBIG), the place
// takes no writes (EROFS, EACCES, EPERM) or the disk failed (EIO); empty for
// any other error, which the caller then tells in words of its own.
QString WriteErrorText(int SysError);
// Last-write time as a day-number date-time (1899-12-30 = 693595), 0 when missing.
double FileDateTime(const QString &FileName);
// "1024 bytes", "1 KB", "1.5 GB"; fractions only with ShowPoint.
QString FormatByteSize(qint64 Bytes, bool ShowPoint);
// "yymmdd_hhnnsszzz" of the current time, never the same twice in a process.
QString UniqueFileName();
// As above, also skipping names for which Dir + name + Ext already exists.
QString UniqueFileName(const QString &Dir, const QString &Ext);
// PathFile without its last extension.
QString GetFileName(const QString &PathFile);
// 1-based pair of a dialog filter ("PNG|*.png|JPEG|*.jpg") matching File1's extension; -1 when none.
int FilterIndexOf(const QString &Filter1, const QString &File1);

// ---- network ----

// Network settings; the defaults are the program's. Tests point them at local servers.
struct TVadNetConfig {
    QString Scheme = QStringLiteral("https"); // of the maker's hosts
    int ShortTimeOut = 6000;    // the two short service paths
    int LongTimeOut = 120000;   // every other download
    int ProbeTimeOut = 60000;   // IsOnline_ probes
    int ReprobeInterval = 60000; // a failed IsOnline probes again after this
    QString BackupHost;         // empty: the first host with "www" turned into "www1"
    QString GoogleURL = QStringLiteral("https://www.google.com/");
    int ServiceDeadline = 30000;               // whole reply of a service request, ms
    int FileDeadline = 1800000;                // whole body of a file download, ms
    qint64 ServiceMaxBytes = qint64(1) << 20;  // body cap of service replies (lists, XML, probes)
    qint64 FileMaxBytes = qint64(128) << 20;   // body cap of file downloads unless the caller says more
};
TVadNetConfig &VadNetConfig();

// Limits of one GET: idle time-out between arrivals, total deadline (both ms, 0
// for none) and body cap in bytes (0 for none).
struct TVadHttpLimits {
    int IdleTimeOut = 0;
    int Deadline = 0;
    qint64 MaxBytes = 0;
};
// One blocking GET of an http or https URL on the calling thread. The HTTP status
// when a complete reply arrived within the limits (Body holds it), else -1 with
// Body empty: no connection, idle time-out, deadline passed, body over the cap,
// reply cut off, or a URL that is not a web address.
int VadHttpGet(const QUrl &URL, const TVadHttpLimits &Limits, QByteArray &Body);

// GET into Stream; true only on a complete 2xx reply. Short service requests that
// fail are retried once on the backup host. Only http and https URLs are fetched.
// MaxBytes 0 means the configured file cap; short service requests take the
// service cap and deadline.
bool DownloadFile_(const QString &URLStr, QByteArray &Stream, qint64 MaxBytes = 0);
// Downloads and replaces FileName atomically; false (file untouched) on any failure.
bool DownloadFile(const QString &URLStr, const QString &FileName, qint64 MaxBytes = 0);
// Loads the body into the document; an empty body leaves it unchanged (true). A body
// that is no valid document leaves it unchanged too and answers false.
bool DownloadFileToXML(const QString &URLStr, TVadXMLDocument &VadXML1);
// Lines of the body; an empty body clears List1.
bool DownloadFileToList(const QString &URLStr, QStringList &List1,
                        QStringConverter::Encoding Encoding = QStringConverter::Utf8);
// Backup URL of a short service request on the first host, else empty.
QString BackupURL(const QString &URLStr);
// Whether the public search site answers with its title; the answer goes to HaveGoogle.
bool CheckGoogle();
// Whether Host answers an HTTP(S) GET of its root with any status.
bool IsOnline_(const QString &Host);
// The maker's hosts count as configured unless empty or under the reserved
// ".example" domain; without one the program is offline from the start.
bool MakerHostConfigured();
// What an entry that needs the maker's site says when it cannot go on: that no
// site is set up ("NoSite"), or that none answers ("IsOnline").
QString OfflineText();
// First of the configured maker's hosts that answers; empty when none does.
QString VYRURL_();
// False at once without a configured host. True once one of the maker's hosts has answered (remembered in VYRURL_OK). After a
// failed probe the first host is remembered, the answer is false, and a new probe
// runs at most once per ReprobeInterval.
bool IsOnline();
// Forgets the remembered host and the last probe.
void ResetIsOnline();
// The threads that wait on the network (the probes, the update check). Not Qt's
// global pool: the painter waits on that one, so a blocked download there froze
// the window on a machine with one or two cores.
class QThreadPool &NetworkTasks();
