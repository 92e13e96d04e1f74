/*
 * Holds what the cloud drives have in common: picking items out of a listing, and sending
 * requests, judging their answers and storing downloads. A provider class builds a request with
 * request(), hands the reply to run() and reads the outcome with resultOf() and jsonOf(), or
 * leaves a whole download to runDownload(). Replies in progress are kept in running_, which Busy()
 * and Abort() work on. A 401 on a reply that went through run() is remembered until a new token is
 * set.
 */
#include "app/CloudDrive.h"

#include "foundation/FuncFiles.h"
#include "foundation/FolderReader.h"
#include "foundation/FolderWriter.h"
#include "foundation/HeldFolder.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <algorithm>
#include <limits>
#include <memory>

namespace {
// A name that can only be a file in the staging folder.
bool driveFileName(const QString &Name)
{
    return !IsUnsafeEntryName(Name) && !Name.contains(u'/') && Name != QLatin1String(".");
}
} // namespace

// Text "1024" gives 1024, while "", "-5" and "12a" give -1. Twenty nines pass the digit test but
// overflow qint64, so the conversion reports failure and the size is -1 as well.
qint64 DriveItemSize(const QJsonValue &Size)
{
    if (Size.isString()) {
        const QString t = Size.toString();
        // toLongLong alone would also take a sign or surrounding spaces; the test lets plain ASCII
        // digits through only.
        if (t.isEmpty() || !std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return -1;
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        return ok ? n : -1;
    }
    // Only a whole number within qint64: NaN, fractions and 1e300 give -1.
    const qint64 n = Size.toInteger(-1);
    return n >= 0 ? n : -1;
}

// The backup modes leave the suffix list empty, so no name can match and the result is empty.
QStringList DriveArchiveNames(const QList<TDriveItem> &Items, TBackupType Type)
{
    QStringList suffixes;
    if (Type == TBackupType::Restore)
        suffixes = {QStringLiteral(".zip"), QStringLiteral(".sqlite")};
    else if (Type == TBackupType::Import)
        suffixes = {QStringLiteral(".bir")};
    QStringList names;
    for (const TDriveItem &i : Items) {
        // Several items of a drive folder may carry the same name; such a name is listed once.
        if (i.Folder || !driveFileName(i.Name) || names.contains(i.Name))
            continue;
        const QString lower = i.Name.toLower();
        if (std::any_of(suffixes.begin(), suffixes.end(), [&lower](const QString &s) { return lower.endsWith(s); }))
            names << i.Name;
    }
    // Plain QString order compares character codes, so "B.zip" comes before "a.zip".
    names.sort();
    return names;
}

// The pointer leads into Items and is valid only as long as that list lives unchanged. The same
// holds for FindDriveFolder.
const TDriveItem *FindDriveFile(const QList<TDriveItem> &Items, const QString &Name)
{
    for (const TDriveItem &i : Items)
        if (!i.Folder && i.Name.compare(Name, Qt::CaseInsensitive) == 0)
            return &i;
    return nullptr;
}

const TDriveItem *FindDriveFolder(const QList<TDriveItem> &Items, const QString &Name)
{
    // Unlike the file search this one minds the case: a folder "dididiz" is not taken for
    // "DidIriz".
    for (const TDriveItem &i : Items)
        if (i.Folder && i.Name == Name)
            return &i;
    return nullptr;
}

TCloudDrive::TCloudDrive(QNetworkAccessManager *Net, const TDriveEndpoints &Urls, QObject *Parent)
    : QObject(Parent), net_(Net), urls_(Urls)
{
}

TCloudDrive::~TCloudDrive() { Abort(); }

bool TCloudDrive::Busy() const
{
    // An entry turns null once its reply has been deleted, and such entries stay until the next
    // run() clears them. Counting the list alone would therefore report work that is over.
    return std::any_of(running_.begin(), running_.end(), [](const QPointer<QNetworkReply> &r) { return !r.isNull(); });
}

void TCloudDrive::Abort()
{
    // The list is emptied before a reply is touched, so Busy() is already false while the replies
    // are being stopped.
    const QList<QPointer<QNetworkReply>> running = std::exchange(running_, {});
    for (const QPointer<QNetworkReply> &r : running)
        if (r) {
            // abort() emits finished at once. Without disconnecting first, that signal would run
            // the completion which Abort promises to drop.
            r->disconnect(this);
            r->abort();
            r->deleteLater();
        }
}

QNetworkRequest TCloudDrive::request(const QUrl &Url, bool File) const
{
    QNetworkRequest r(Url);
    r.setRawHeader("Authorization", "Bearer " + token_.toUtf8());
    // The longer limit is for file transfers: 600000 ms against 30000 ms unless the owner changes
    // them.
    r.setTransferTimeout(File ? FileTimeOut : TimeOut);
    // Redirects only to addresses as safe as the first.
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    return r;
}

void TCloudDrive::run(QNetworkReply *Reply, const std::function<void(QNetworkReply *)> &Finished)
{
    // Drops the entries of replies deleted since the last call.
    running_.removeAll(nullptr);
    running_ << Reply;
    // The object is the connection's context, so the handler does not run once the object is gone.
    QObject::connect(Reply, &QNetworkReply::finished, this, [this, Reply, Finished] {
        // Taken off the list before Finished runs, because Finished may start the next request or
        // ask Busy().
        running_.removeAll(Reply);
        // deleteLater waits for the event loop, so Finished can still read the reply below.
        Reply->deleteLater();
        if (Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 401)
            unauthorized_ = true;
        Finished(Reply);
    });
}

TDriveResult TCloudDrive::resultOf(QNetworkReply *Reply, std::initializer_list<int> Ok, std::initializer_list<int> Missing)
{
    const int status = Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Error statuses come with a transport error of their own; the status decides.
    if (status == 0)
        return TDriveResult::Failed;
    // Must come before the error test, since Qt reports a 404 as a reply error too.
    if (std::find(Missing.begin(), Missing.end(), status) != Missing.end())
        return TDriveResult::NotFound;
    // A status below 400 with an error means the transfer broke: a 200 whose body was cut short is
    // Failed. A 500 passes here and fails below, unless Ok names it.
    if (Reply->error() != QNetworkReply::NoError && status < 400)
        return TDriveResult::Failed;
    return std::find(Ok.begin(), Ok.end(), status) != Ok.end() ? TDriveResult::Ok : TDriveResult::Failed;
}

// The body is written piece by piece as it arrives, and the finished handler writes the rest,
// judges the whole and commits. The writer and the byte count are shared pointers because both
// handlers use them after this method has returned.
void TCloudDrive::runDownload(QNetworkReply *Reply, const QString &LocalFile, const TDone &Done, bool FollowBare)
{
    // Through the one writer: the archive takes the name only whole, and a
    // link at the name is replaced, never written through.
    auto out = std::make_shared<TVadFileWriter>(FolderOfPath(LocalFile), NameOfPath(LocalFile));
    auto written = std::make_shared<qint64>(0);
    // The file is opened by the first write, so an answer with another status than 200 does not
    // open it.
    const auto write = [out, written](const QByteArray &Data) {
        *written += Data.size();
        return (out->IsOpen() || out->Open()) && out->Write(Data);
    };
    QObject::connect(Reply, &QNetworkReply::readyRead, this, [Reply, out, write] {
        // After a write error later data is left alone; the finished handler then reports Failed.
        if (out->Error())
            return;
        if (Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
            // An error page is read and dropped, never written.
            Reply->readAll();
            return;
        }
        write(Reply->readAll());
    });
    QObject::connect(Reply, &QNetworkReply::downloadProgress, this, [this](qint64 Got, qint64 Total) {
        // Total is -1 when the size is unknown and may be 0, so the test also keeps the division
        // valid. 50 of 200 bytes give 25.
        if (Progress && Total > 0)
            Progress(int(Got * 100 / Total));
    });
    run(Reply, [this, out, written, write, LocalFile, Done, FollowBare](QNetworkReply *R) {
        const int status = R->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (FollowBare && status >= 301 && status <= 308) {
            // A relative Location is resolved against the address that answered.
            const QUrl to = R->url().resolved(R->header(QNetworkRequest::LocationHeader).toUrl());
            // Never to a less safe address than the service's.
            if (!to.isValid() || (to.scheme() != QLatin1String("https") && to.scheme() != R->url().scheme()))
                return Done(TDriveResult::Failed);
            // Built without request(), so the token does not travel to the new address.
            QNetworkRequest bare(to);
            bare.setTransferTimeout(FileTimeOut);
            bare.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
            // FollowBare falls back to false here, so this branch is taken once. The new run makes
            // a writer of its own.
            return runDownload(net_->get(bare), LocalFile, Done);
        }
        TDriveResult result = resultOf(R, {200});
        // An empty body is no archive; a cut one ended in a transport error.
        if (result == TDriveResult::Ok &&
            (out->Error() || !write(R->readAll()) || *written == 0 || !out->Commit()))
            result = TDriveResult::Failed;
        if (result != TDriveResult::Ok)
            out->Cancel();
        Done(result);
    });
}

bool TCloudDrive::jsonOf(QNetworkReply *Reply, QJsonObject &Object)
{
    // Measures what the reply has buffered, so it is meant for a finished reply. The cap is 8 <<
    // 20, or 8388608 bytes. Object stays untouched when the answer is refused.
    if (Reply->bytesAvailable() > DriveAnswerMaxBytes)
        return false;
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(Reply->readAll(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    Object = doc.object();
    return true;
}

bool TCloudDrive::readLocal(const QString &LocalFile, QByteArray &Data)
{
    // The file itself at the name, never what a link there leads to.
    TFolderFile f = OpenFileNoFollow(LocalFile, TTrust::AnyFile);
    // There is no size cap, so the whole file ends up in memory.
    return f.IsOpen() && f.ReadAll(Data, std::numeric_limits<qint64>::max());
}

// Runs one to three requests in a chain, each started from the completion of the one before. Done
// is copied along and called on whichever path ends the chain; every failure, NotFound included,
// arrives as Failed.
void TCloudDrive::FindOrCreateFolder(const QString &Name, const TItemDone &Done)
{
    List(TDriveItem(), [this, Name, Done](TDriveResult Result, const QList<TDriveItem> &Items) {
        if (Result != TDriveResult::Ok)
            return Done(TDriveResult::Failed, TDriveItem());
        if (const TDriveItem *f = FindDriveFolder(Items, Name))
            return Done(TDriveResult::Ok, *f);
        CreateFolder(Name, [this, Name, Done](TDriveResult Created, const TDriveItem &) {
            if (Created != TDriveResult::Ok)
                return Done(TDriveResult::Failed, TDriveItem());
            // The folder counts once the listing shows it.
            List(TDriveItem(), [Name, Done](TDriveResult Again, const QList<TDriveItem> &Items2) {
                const TDriveItem *f = Again == TDriveResult::Ok ? FindDriveFolder(Items2, Name) : nullptr;
                // The item comes from the second listing, not from CreateFolder's answer. f points
                // into Items2, which is alive only during this callback.
                Done(f ? TDriveResult::Ok : TDriveResult::Failed, f ? *f : TDriveItem());
            });
        });
    });
}
