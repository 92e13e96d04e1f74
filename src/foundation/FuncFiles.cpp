#include "foundation/FuncFiles.h"
#include "foundation/FolderWriter.h"
#include "foundation/HeldFolder.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include "foundation/VadError.h"
#include "foundation/XML.h"
#include <QtCore/QThreadPool>
#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMutex>
#include <QtCore/QRandomGenerator>
#include <QtCore/QStringDecoder>
#include <QtCore/QSysInfo>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <ctime>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {
// Number formats "#" / "#.##": no leading zero, no trailing zeros, halves away from zero.
QString formatHash(double v, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double r = std::round(v * scale) / scale;
    QString s = QString::number(r, 'f', decimals);
    if (decimals > 0) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    const bool neg = s.startsWith(QLatin1Char('-'));
    QString digits = neg ? s.mid(1) : s;
    if (digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    if (digits.isEmpty())
        return QString();
    return neg ? QStringLiteral("-") + digits : digits;
}
}

bool VadCreateDir(const QString &PathName)
{
    // Level by level from the deepest folder there, only where that one is
    // the user's own: never a folder of the user's in another user's home.
    return PathName.isEmpty() || MakeOwnFolder(PathName).IsOpen();
}

std::function<qint64(const QString &Folder)> FolderBytesFreeHook;

qint64 FolderBytesFree(const QString &Folder)
{
    if (FolderBytesFreeHook)
        return FolderBytesFreeHook(Folder);
    // Asked of the folder the path reaches: a path through a held folder's
    // descriptor is never turned back into the folder's name.
    struct statvfs disk {};
    if (Folder.isEmpty() || ::statvfs(QFile::encodeName(Folder).constData(), &disk) != 0)
        return -1;
    return qint64(disk.f_bavail) * qint64(disk.f_frsize);
}

QString WriteErrorText(int SysError)
{
    switch (SysError) {
    case ENOSPC:
    case EDQUOT:
        return Translate(QStringLiteral("DiskFull"));
    case EROFS:
    case EACCES:
    case EPERM:
        return Translate(QStringLiteral("DiskReadOnly"));
    case EFBIG:
        return Translate(QStringLiteral("FileTooBig"));
    case EIO:
        return Translate(QStringLiteral("DiskIOError"));
    default:
        return QString();
    }
}


qint64 VadFileSize(const QString &FileName)
{
    const QFileInfo fi(FileName);
    if (!fi.exists())
        return -1;
    return fi.isFile() ? fi.size() : 0;
}

double FileDateTime(const QString &FileName)
{
    const QFileInfo fi(FileName);
    if (!fi.exists())
        return 0;
    const QDateTime t = fi.lastModified();
    // Julian day number of the date minus 1721424 gives the day number (1899-12-30 = 693595).
    const qint64 day = t.date().toJulianDay() - 1721424;
    return double(day) + double(t.time().msecsSinceStartOfDay()) / 86400000.0;
}

QString FormatByteSize(qint64 Bytes, bool ShowPoint)
{
    const int dec = ShowPoint ? 2 : 0;
    if (Bytes > 1073741824)
        return formatHash(double(Bytes) / 1073741824.0, dec) + QStringLiteral(" GB");
    if (Bytes > 1048576)
        return formatHash(double(Bytes) / 1048576.0, dec) + QStringLiteral(" MB");
    if (Bytes <= 1024)
        return formatHash(double(Bytes), dec) + QStringLiteral(" bytes");
    return formatHash(double(Bytes) / 1024.0, dec) + QStringLiteral(" KB");
}

namespace {
QMutex &uniqueMutex()
{
    static QMutex m;
    return m;
}
}

QString UniqueFileName(const QString &Dir, const QString &Ext)
{
    static QDateTime last;
    QMutexLocker lock(&uniqueMutex());
    QDateTime t = QDateTime::currentDateTime();
    // Two calls within one millisecond, or an existing file, move on by a millisecond.
    if (last.isValid() && t <= last)
        t = last.addMSecs(1);
    for (;;) {
        const QString name = t.toString(QStringLiteral("yyMMdd_HHmmsszzz"));
        if (Dir.isEmpty() || !QFileInfo::exists(Dir + name + Ext)) {
            last = t;
            return name;
        }
        t = t.addMSecs(1);
    }
}

QString UniqueFileName()
{
    return UniqueFileName(QString(), QString());
}

QString GetFileName(const QString &PathFile)
{
    const qsizetype dot = PathFile.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = PathFile.lastIndexOf(QLatin1Char('/'));
    if (dot < 0 || dot < slash)
        return PathFile;
    return PathFile.left(dot);
}

int FilterIndexOf(const QString &Filter1, const QString &File1)
{
    const QString name = File1.mid(File1.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString want = QStringLiteral("*") + (dot < 0 ? QString() : name.mid(dot).toLower());
    const QStringList parts = Filter1.split(QLatin1Char('|'));
    for (qsizetype i = 1; i < parts.size(); i += 2)
        if (parts[i].toLower() == want)
            return int(i / 2 + 1);
    return -1;
}

// ---- network ----

TVadNetConfig &VadNetConfig()
{
    static TVadNetConfig config;
    return config;
}

namespace {
const QString kUpdatePath = QStringLiteral("/soft/update_inf.php");
const QString kNetDatePath = QStringLiteral("/netdate.php");

struct GetResult {
    bool replied = false; // a complete reply arrived
    int status = 0;
};

GetResult httpGet(const QString &url, int timeOut, int deadline, qint64 maxBytes, QByteArray &Body)
{
    GetResult res;
    res.status = VadHttpGet(QUrl(url), {timeOut, deadline, maxBytes}, Body);
    res.replied = res.status >= 0;
    return res;
}

bool isSuccess(const GetResult &r)
{
    return r.replied && r.status >= 200 && r.status < 300;
}

QString backupHost()
{
    const TVadNetConfig &c = VadNetConfig();
    if (!c.BackupHost.isEmpty())
        return c.BackupHost;
    const QString first = VYRURLAry[0];
    if (first.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return QStringLiteral("www1") + first.mid(3);
    return QString();
}

struct OnlineState {
    QMutex mutex;
    std::atomic<bool> confirmed{false};
    QElapsedTimer lastFail; // invalid until a probe failed
};
OnlineState &onlineState()
{
    static OnlineState s;
    return s;
}
}

int VadHttpGet(const QUrl &URL, const TVadHttpLimits &Limits, QByteArray &Body)
{
    Body.clear();
    const QString scheme = URL.scheme().toLower();
    if (!URL.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return -1;
    QNetworkAccessManager nam;
    QNetworkRequest req(URL);
    if (Limits.IdleTimeOut > 0)
        req.setTransferTimeout(Limits.IdleTimeOut);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(nam.get(req));
    bool cut = false; // stopped by the deadline or the cap
    auto stop = [&] {
        if (!reply->isFinished()) {
            cut = true;
            reply->abort();
        }
    };
    // The cap is checked on the announced length and on what is buffered, so an
    // oversized body is dropped before it is held in memory.
    auto checkSize = [&] {
        if (Limits.MaxBytes <= 0)
            return;
        const QVariant len = reply->header(QNetworkRequest::ContentLengthHeader);
        if ((len.isValid() && len.toLongLong() > Limits.MaxBytes) || reply->bytesAvailable() > Limits.MaxBytes)
            stop();
    };
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), checkSize);
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), checkSize);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply.get(), stop);
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (Limits.Deadline > 0)
            deadline.start(Limits.Deadline);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    deadline.stop();
    checkSize();
    if (cut)
        return -1;
    const QVariant st = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A status with an HTTP error code still carries a complete body; any other
    // error means no reply or one cut off mid-body.
    const bool complete = reply->error() == QNetworkReply::NoError ||
                          (st.isValid() && reply->error() > QNetworkReply::UnknownProxyError);
    if (!st.isValid() || !complete)
        return -1;
    Body = reply->readAll();
    return st.toInt();
}

QString BackupURL(const QString &URLStr)
{
    const QString host = VYRURLAry[0];
    if (host.isEmpty())
        return QString();
    const qsizetype sep = URLStr.indexOf(QLatin1String("://"));
    if (sep < 0)
        return QString();
    const QString scheme = URLStr.left(sep).toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return QString();
    const qsizetype hostAt = sep + 3;
    if (URLStr.mid(hostAt, host.size()).compare(host, Qt::CaseInsensitive) != 0)
        return QString();
    const QString rest = URLStr.mid(hostAt + host.size());
    bool shortPath = false;
    for (const QString &p : {kUpdatePath, kNetDatePath}) {
        if (rest.startsWith(p)) {
            const QString tail = rest.mid(p.size());
            if (tail.isEmpty() || tail.startsWith(QLatin1Char('?')) || tail.startsWith(QLatin1Char('#')))
                shortPath = true;
        }
    }
    const QString backup = backupHost();
    if (!shortPath || backup.isEmpty())
        return QString();
    return URLStr.left(hostAt) + backup + rest;
}

bool DownloadFile_(const QString &URLStr, QByteArray &Stream, qint64 MaxBytes)
{
    Stream.clear();
    const QString backup = BackupURL(URLStr);
    const TVadNetConfig &c = VadNetConfig();
    const bool service = !backup.isEmpty();
    const int timeOut = service ? c.ShortTimeOut : c.LongTimeOut;
    const int deadline = service ? c.ServiceDeadline : c.FileDeadline;
    if (MaxBytes <= 0)
        MaxBytes = service ? c.ServiceMaxBytes : c.FileMaxBytes;
    if (isSuccess(httpGet(URLStr, timeOut, deadline, MaxBytes, Stream)))
        return true;
    Stream.clear();
    if (backup.isEmpty())
        return false;
    if (isSuccess(httpGet(backup, timeOut, deadline, MaxBytes, Stream)))
        return true;
    Stream.clear();
    return false;
}

bool DownloadFile(const QString &URLStr, const QString &FileName, qint64 MaxBytes)
{
    QByteArray body;
    if (!DownloadFile_(URLStr, body, MaxBytes))
        return false;
    return VadWriteFile(FolderOfPath(FileName), NameOfPath(FileName), body);
}

bool DownloadFileToXML(const QString &URLStr, TVadXMLDocument &VadXML1)
{
    QByteArray body;
    if (!DownloadFile_(URLStr, body, VadNetConfig().ServiceMaxBytes))
        return false;
    if (body.isEmpty())
        return true;
    // Read into a scratch document so a bad body leaves the caller's document as it was.
    TVadXMLDocument scratch;
    QBuffer buf(&body);
    buf.open(QIODevice::ReadOnly);
    try {
        scratch.LoadFromStream(buf);
    } catch (const EVadError &) {
        return false;
    }
    VadXML1.Root()->Assign(scratch.Root());
    return true;
}

bool DownloadFileToList(const QString &URLStr, QStringList &List1, QStringConverter::Encoding Encoding)
{
    QByteArray body;
    if (!DownloadFile_(URLStr, body, VadNetConfig().ServiceMaxBytes))
        return false;
    List1.clear();
    if (body.isEmpty())
        return true;
    QStringDecoder dec(Encoding);
    QString text = dec.decode(body);
    // Lines end at CR LF, CR or LF; a final line break adds no empty line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    List1 = text.split(QLatin1Char('\n'));
    return true;
}

bool CheckGoogle()
{
    QStringList lines;
    const bool ok = DownloadFileToList(VadNetConfig().GoogleURL, lines, QStringConverter::System) &&
                    lines.join(QLatin1String("\r\n")).indexOf(QLatin1String("<title>Google</title>")) > 0;
    HaveGoogle = ok;
    return ok;
}

bool IsOnline_(const QString &Host)
{
    if (Host.isEmpty())
        return false;
    QByteArray body;
    const TVadNetConfig &c = VadNetConfig();
    return httpGet(c.Scheme + QStringLiteral("://") + Host + QLatin1Char('/'), c.ProbeTimeOut, c.ServiceDeadline,
                   c.ServiceMaxBytes, body)
        .replied;
}

namespace {
// Empty and reserved ".example" names are placeholders: nobody is asked.
bool hostConfigured(const QString &Host)
{
    const QString h = Host.trimmed();
    return !h.isEmpty() && !h.endsWith(QStringLiteral(".example"), Qt::CaseInsensitive);
}
} // namespace

bool MakerHostConfigured()
{
    return std::any_of(VYRURLAry.begin(), VYRURLAry.end(), hostConfigured);
}

QString OfflineText()
{
    return Translate(MakerHostConfigured() ? QStringLiteral("IsOnline") : QStringLiteral("NoSite"));
}

QString VYRURL_()
{
    for (const QString &host : VYRURLAry)
        if (hostConfigured(host) && IsOnline_(host))
            return host;
    return QString();
}

bool IsOnline()
{
    // Without a configured host the answer is no, at once, on any thread.
    if (!MakerHostConfigured())
        return false;
    OnlineState &s = onlineState();
    if (s.confirmed)
        return true;
    QMutexLocker lock(&s.mutex);
    if (s.confirmed)
        return true;
    if (s.lastFail.isValid() && s.lastFail.elapsed() < VadNetConfig().ReprobeInterval)
        return false;
    const QString host = VYRURL_();
    if (!host.isEmpty()) {
        SetVYRURL_OK(host);
        s.confirmed = true;
        return true;
    }
    // Callers still build URLs from the remembered host; it answers false until one replies.
    if (GetVYRURL_OK().isEmpty())
        SetVYRURL_OK(VYRURLAry[0]);
    s.lastFail.start();
    return false;
}

QThreadPool &NetworkTasks()
{
    static QThreadPool pool;
    return pool;
}

void ResetIsOnline()
{
    OnlineState &s = onlineState();
    QMutexLocker lock(&s.mutex);
    s.confirmed = false;
    s.lastFail.invalidate();
    SetVYRURL_OK(QString());
}
