/*
 * Answers the browser's requests for report pages and pictures out of memory or through folder
 * descriptors. A request goes from the handler to serve(), which finds the site by the address's
 * host and yields the page's kept bytes, a file noted by NoteWrittenFile, or a file of the image
 * folder. The sites and the written files are two process-wide tables, each behind its own mutex,
 * which is held for the lookup and not while a file is read. The scheme has to be registered
 * before the QApplication exists and installed on a profile before its pages load.
 */
#include "ui/ReportScheme.h"
#include "foundation/HeldFolder.h"
#include "foundation/FileTrust.h"
#include "foundation/FolderReader.h"
#include "foundation/ConstsFolders.h"
#include <QtCore/QBuffer>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineCore/QWebEngineUrlRequestJob>
#include <QtWebEngineCore/QWebEngineUrlScheme>
#include <QtWebEngineCore/QWebEngineUrlSchemeHandler>
#include <memory>

#include <unistd.h>

namespace {
struct TMime {
    const char *Ext;
    const char *Type;
};
// Extensions stand here in lower case, because ReportMimeType lowers the name's before it
// compares.
constexpr TMime kMimeTypes[] = {
    {"htm", "text/html; charset=utf-8"}, {"html", "text/html; charset=utf-8"},
    {"css", "text/css; charset=utf-8"},  {"txt", "text/plain; charset=utf-8"},
    {"png", "image/png"},                {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},              {"gif", "image/gif"},
    {"bmp", "image/bmp"},                {"svg", "image/svg+xml"},
    {"webp", "image/webp"},              {"ico", "image/x-icon"},
};

struct TSiteData {
    // Shared, so that a request which copied the entry keeps the folder open even if the site is
    // replaced or removed meanwhile.
    std::shared_ptr<const TFolder> Folder;
    QString Page;
    QByteArray PageData;
};

struct TSites {
    QMutex Lock;
    QHash<QString, TSiteData> Map;
    // The last number given to a host. It only counts up, so the address of a site that is gone
    // does not lead to a newer one.
    int Next = 0;
};

TSites &sites()
{
    static TSites s;
    return s;
}

// The files the program wrote in this run: by folder (device, inode) and name.
struct TWrittenKey {
    dev_t FolderDev;
    ino_t FolderIno;
    QString Name;
    bool operator==(const TWrittenKey &O) const
    {
        return FolderDev == O.FolderDev && FolderIno == O.FolderIno && Name == O.Name;
    }
};
size_t qHash(const TWrittenKey &K, size_t Seed = 0)
{
    return qHashMulti(Seed, quint64(K.FolderDev), quint64(K.FolderIno), K.Name);
}
// The value is the device and inode of the file last written under the key; the key alone says
// nothing of which file lies there now.
struct TWrittenFiles {
    QMutex Lock;
    QHash<TWrittenKey, std::pair<dev_t, ino_t>> Map;
};
TWrittenFiles &writtenFiles()
{
    static TWrittenFiles w;
    return w;
}
// The folder is identified through its open descriptor, so one folder reached by two paths has one
// key. False, with Key untouched, when the folder is not open or cannot be examined.
bool writtenKey(const TFolder &Folder, const QString &Name, TWrittenKey &Key)
{
    struct stat dir {};
    if (!Folder.IsOpen() || ::fstat(Folder.Fd(), &dir) != 0)
        return false;
    Key = {dir.st_dev, dir.st_ino, Name};
    return true;
}

// One step inside a folder and no more: a slash or ".." would lead out of it, and a zero character
// would cut the name short in a system call.
bool plainName(const QString &Name)
{
    return !Name.isEmpty() && Name != u'.' && Name != QLatin1String("..") && !Name.contains(u'/') &&
           !Name.contains(QChar(0));
}

// The name after Prefix when Path is Prefix and one plain name.
QString nameAfter(const QString &Path, const QString &Prefix)
{
    // The prefix must end in a slash: with "/a/img" the path "/a/imgx.png" would otherwise pass as
    // the name "x.png".
    if (Prefix.isEmpty() || !Prefix.endsWith(u'/') || !Path.startsWith(Prefix))
        return QString();
    const QString rest = Path.mid(Prefix.size());
    return plainName(rest) ? rest : QString();
}

// What Url names, read; false for anything the scheme does not serve.
bool serve(const QUrl &Url, QByteArray &Data)
{
    TSiteData site;
    {
        // The entry is copied under the lock and used after it, so slow file reading holds up no
        // other site.
        TSites &s = sites();
        QMutexLocker locked(&s.Lock);
        const auto it = s.Map.constFind(Url.host());
        if (it == s.Map.constEnd() || !it->Folder)
            return false;
        site = *it;
    }
    // Decoded before it is checked: "/a%2Fb.png" becomes "/a/b.png", and "a/b.png" is then refused
    // as no plain name.
    const QString path = Url.path(QUrl::FullyDecoded);
    // A name beside the page, or named by its folder's path as the user knows it.
    QString name = nameAfter(path, QStringLiteral("/"));
    if (name.isEmpty())
        name = nameAfter(path, site.Folder->Shown().Words());
    if (!name.isEmpty()) {
        // The page comes from the bytes given to Serve, not from the disk, so a file changed since
        // then does not alter what is shown.
        if (name == site.Page) {
            Data = site.PageData;
            return true;
        }
        // A name found in the site's folder ends here, read or not; the image folder is not tried
        // for it.
        return ReadWrittenFile(*site.Folder, name, Data) == TNameRead::Read;
    }
    // The program's style sheet and pictures, named by the image folder's path.
    name = nameAfter(path, ImagePath);
    if (name.isEmpty())
        return false;
    const TFolder images = FolderAt(ImagePath);
    // OwnFile is false: the program's own pictures need not belong to the user who runs it.
    return ReadReportFile(images, name, false, Data) == TNameRead::Read;
}

class TReportSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob *Job) override
    {
        if (Job->requestMethod() != "GET") {
            Job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        QByteArray data;
        if (!serve(Job->requestUrl(), data)) {
            Job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        // The job is the buffer's parent: the browser reads from the buffer after this method
        // returns, so it must live as long as the job.
        auto *buffer = new QBuffer(Job);
        buffer->setData(data);
        buffer->open(QIODevice::ReadOnly);
        Job->reply(ReportMimeType(Job->requestUrl().path()), buffer);
    }
};
}

void RegisterReportScheme()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QWebEngineUrlScheme scheme(ReportSchemeName);
    // With host syntax the address has a host and no port or user, so the sites "v1" and "v2" are
    // separate origins.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void InstallReportScheme(QWebEngineProfile *Profile)
{
    // Several viewers may share a profile, which takes one handler per scheme. The profile is the
    // handler's parent and deletes it.
    if (!Profile->urlSchemeHandler(ReportSchemeName))
        Profile->installUrlSchemeHandler(ReportSchemeName, new TReportSchemeHandler(Profile));
}

// The name is checked first, then the opened file, and only then is it read. Data is empty on
// every result but Read, and File is filled only on Read.
TNameRead ReadReportFile(const TFolder &Folder, const QString &Name, bool OwnFile, QByteArray &Data, qint64 MaxBytes,
                         struct stat *File)
{
    Data.clear();
    if (!plainName(Name) || !Folder.IsOpen())
        return TNameRead::Missing;
    TFolderFile file(Folder, Name, OwnFile ? TTrust::OwnFile : TTrust::AnyFile);
    if (!file.IsOpen())
        return file.Result();
    // The user's own page: another user's file, or one with a second name or
    // that anyone may write, is not what the program wrote there.
    const struct stat &st = file.Stat();
    if (OwnFile && (!OwnFileStat(st) || st.st_nlink != 1))
        return TNameRead::NotOwn;
    if (!file.ReadAll(Data, MaxBytes)) {
        Data.clear();
        return TNameRead::Failed;
    }
    if (File)
        *File = st;
    return TNameRead::Read;
}

void NoteWrittenFile(const TFolder &Folder, const QString &Name, const struct stat &File)
{
    TWrittenKey key;
    if (!plainName(Name) || !writtenKey(Folder, Name, key))
        return;
    TWrittenFiles &w = writtenFiles();
    QMutexLocker locked(&w.Lock);
    // A second write to the same name replaces the entry, so the earlier file no longer counts as
    // the program's.
    w.Map.insert(key, {File.st_dev, File.st_ino});
}

TNameRead ReadWrittenFile(const TFolder &Folder, const QString &Name, QByteArray &Data, qint64 MaxBytes)
{
    Data.clear();
    TWrittenKey key;
    std::pair<dev_t, ino_t> wrote;
    if (!plainName(Name) || !writtenKey(Folder, Name, key))
        return TNameRead::Missing;
    {
        TWrittenFiles &w = writtenFiles();
        QMutexLocker locked(&w.Lock);
        const auto it = w.Map.constFind(key);
        if (it == w.Map.constEnd())
            return TNameRead::Missing;
        wrote = *it;
    }
    struct stat st {};
    const TNameRead read = ReadReportFile(Folder, Name, true, Data, MaxBytes, &st);
    // Compared after reading, with the stat of the file the bytes came from. A check made before
    // opening could pass one file and then read another put in its place.
    if (read == TNameRead::Read && (st.st_dev != wrote.first || st.st_ino != wrote.second)) {
        Data.clear();
        return TNameRead::NotOwn;
    }
    return read;
}

QByteArray ReportMimeType(const QString &Name)
{
    const QString ext = Name.section(u'.', -1).toLower();
    // Without a dot, section() gives the whole name, and a file called "png" would pass for a
    // picture. "a.PNG" gives "png" and so image/png; "a.tar.gz" gives "gz", which is not in the
    // table.
    if (Name.contains(u'.'))
        for (const TMime &m : kMimeTypes)
            if (ext == QLatin1String(m.Ext))
                return m.Type;
    return "application/octet-stream";
}

TReportSite::TReportSite()
{
    TSites &s = sites();
    QMutexLocker locked(&s.Lock);
    // The host must stay in lower case: QUrl lowers hosts, and serve() looks up the lowered one in
    // the table.
    FHost = QStringLiteral("v%1").arg(++s.Next);
}

TReportSite::~TReportSite()
{
    TSites &s = sites();
    QMutexLocker locked(&s.Lock);
    s.Map.remove(FHost);
}

void TReportSite::Serve(TFolder Folder, const QString &Page, const QByteArray &PageData)
{
    // Built before the lock is taken, which then covers the insert alone. A later call replaces
    // the folder and the page together, so no request sees one without the other.
    TSiteData data{std::make_shared<const TFolder>(std::move(Folder)), Page, PageData};
    TSites &s = sites();
    QMutexLocker locked(&s.Lock);
    s.Map.insert(FHost, std::move(data));
}

QUrl TReportSite::Url(const QString &Name) const
{
    QUrl url;
    url.setScheme(QLatin1String(ReportSchemeName));
    url.setHost(FHost);
    // setPath takes the name as decoded text, so a "%" or "?" in it is escaped here and comes back
    // whole when serve() decodes the path.
    url.setPath(QStringLiteral("/") + Name);
    return url;
}
