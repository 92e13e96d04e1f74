/*
 * Maps drive operations onto the Drive v3 REST calls, where files and folders are addressed by id
 * and not by path. Each id is checked before it enters a query or path, and a bad one ends in Done
 * with Failed. An upload is a chain of replies: List looks for a file of the same name, a metadata
 * request opens a resumable session, and sendContent puts the bytes to the address that session
 * returned. Everything a later step needs is captured by its callback, since the starting method
 * has long returned by then.
 */
#include "app/CloudDriveGoogle.h"

#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <memory>

namespace {
const QString kGoogleFolderType = QStringLiteral("application/vnd.google-apps.folder");
// Listings longer than this many pages are cut (1,000 items a page).
constexpr int kGoogleMaxPages = 20;

// Drive ids are letters, digits, "-" and "_"; anything else never goes into a query or path.
bool googlePlainId(const QString &Id)
{
    if (Id.isEmpty())
        return false;
    // isLetterOrNumber also accepts letters such as "é", hence the extra test for ASCII.
    for (const QChar c : Id)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-' && c != u'_')
            return false;
    return true;
}

// Path is added to the path Base already has, while Query replaces the query of Base, so leaving
// it out clears that query.
QUrl googleUrl(const QUrl &Base, const QString &Path, const QUrlQuery &Query = {})
{
    QUrl u = Base;
    u.setPath(Base.path() + Path);
    u.setQuery(Query);
    return u;
}

TDriveItem googleItemOf(const QJsonObject &O)
{
    TDriveItem i;
    i.Id = O.value(QLatin1String("id")).toString();
    i.Name = O.value(QLatin1String("name")).toString();
    i.Folder = O.value(QLatin1String("mimeType")).toString() == kGoogleFolderType;
    i.Size = DriveItemSize(O.value(QLatin1String("size")));
    return i;
}

// Names what googleItemOf reads. Drive leaves size out of its default answer, so it has to be
// asked for.
QUrlQuery googleFields()
{
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("fields"), QStringLiteral("id,name,mimeType,size"));
    return q;
}
} // namespace

TDriveEndpoints TCloudDriveGoogle::DefaultEndpoints()
{
    return {QUrl(QStringLiteral("https://www.googleapis.com")), QUrl(QStringLiteral("https://www.googleapis.com"))};
}

void TCloudDriveGoogle::List(const TDriveItem &Folder, const TListDone &Done)
{
    // "root" is Drive's alias for the top folder and passes the id check like a real id.
    const QString parent = Folder.Valid() ? Folder.Id : QStringLiteral("root");
    if (!googlePlainId(parent))
        return Done(TDriveResult::Failed, {});
    listPage(parent, QString(), 0, {}, Done);
}

// Fetches one page and calls itself with the next token until there is none or the page limit is
// reached. Items travels by value through the callbacks and grows with each page; a failed page
// answers with an empty list, not with what was gathered so far.
void TCloudDriveGoogle::listPage(const QString &Parent, const QString &PageToken, int Page, QList<TDriveItem> Items,
                                 const TListDone &Done)
{
    QUrlQuery q;
    // Parent stands between quotes in the search expression, so it must have passed googlePlainId:
    // a quote in it would end the string early. Without the trashed test, deleted files would be
    // listed too.
    q.addQueryItem(QStringLiteral("q"), QStringLiteral("'%1' in parents and trashed = false").arg(Parent));
    q.addQueryItem(QStringLiteral("fields"), QStringLiteral("nextPageToken,files(id,name,mimeType,size)"));
    q.addQueryItem(QStringLiteral("pageSize"), QStringLiteral("1000"));
    if (!PageToken.isEmpty())
        q.addQueryItem(QStringLiteral("pageToken"), PageToken);
    run(net_->get(request(googleUrl(urls_.Api, QStringLiteral("/drive/v3/files"), q))), [this, Parent, Page, Items, Done](QNetworkReply *R) mutable {
        QJsonObject o;
        const TDriveResult result = resultOf(R, {200});
        if (result != TDriveResult::Ok || !jsonOf(R, o) || !o.value(QLatin1String("files")).isArray())
            return Done(result == TDriveResult::Ok ? TDriveResult::Failed : result, {});
        for (const QJsonValue v : o.value(QLatin1String("files")).toArray()) {
            const TDriveItem i = googleItemOf(v.toObject());
            if (i.Valid())
                Items << i;
        }
        const QString next = o.value(QLatin1String("nextPageToken")).toString();
        if (next.isEmpty() || Page + 1 >= kGoogleMaxPages)
            return Done(TDriveResult::Ok, Items);
        listPage(Parent, next, Page + 1, Items, Done);
    });
}

void TCloudDriveGoogle::CreateFolder(const QString &Name, const TItemDone &Done)
{
    QNetworkRequest r = request(googleUrl(urls_.Api, QStringLiteral("/drive/v3/files"), googleFields()));
    r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json; charset=UTF-8"));
    const QJsonObject meta{{QStringLiteral("name"), Name},
                           {QStringLiteral("mimeType"), kGoogleFolderType},
                           {QStringLiteral("parents"), QJsonArray{QStringLiteral("root")}}};
    run(net_->post(r, QJsonDocument(meta).toJson(QJsonDocument::Compact)), [this, Done](QNetworkReply *R) {
        QJsonObject o;
        TDriveResult result = resultOf(R, {200}, {});
        const TDriveItem i = result == TDriveResult::Ok && jsonOf(R, o) ? googleItemOf(o) : TDriveItem();
        // A valid item of another type is refused as well, because the caller is to get a folder
        // it can upload into.
        if (!i.Valid() || !i.Folder)
            result = TDriveResult::Failed;
        Done(result, i);
    });
}

void TCloudDriveGoogle::Upload(const TDriveItem &Folder, const QString &LocalFile, const TItemDone &Done)
{
    // Read once, before anything is sent: what is announced is what is sent.
    auto data = std::make_shared<QByteArray>();
    // The bytes are held by a shared pointer because they must outlive this call and two replies
    // before sendContent takes them.
    if (!googlePlainId(Folder.Id) || !readLocal(LocalFile, *data))
        return Done(TDriveResult::Failed, {});
    const QString name = QFileInfo(LocalFile).fileName();
    const qint64 size = data->size();
    // A file of that name is updated in place, else one is created in the folder.
    List(Folder, [this, Folder, data, name, size, Done](TDriveResult Listed, const QList<TDriveItem> &Items) {
        // Going on after a failed listing could create a second file of the same name, which Drive
        // permits.
        if (Listed != TDriveResult::Ok)
            return Done(Listed, {});
        const TDriveItem *old = FindDriveFile(Items, name);
        if (old && !googlePlainId(old->Id))
            return Done(TDriveResult::Failed, {});
        QUrlQuery q = googleFields();
        q.addQueryItem(QStringLiteral("uploadType"), QStringLiteral("resumable"));
        QJsonObject meta{{QStringLiteral("name"), name}};
        // The parent is given only for a new file; an update keeps the file where it is, and Drive
        // does not accept parents in the body of an update.
        if (!old)
            meta.insert(QStringLiteral("parents"), QJsonArray{Folder.Id});
        // With an existing id "abc" the path ends in "/files/abc" and is sent as PATCH; without
        // one it ends in "/files" and is sent as POST. The method and path must change together.
        const QString path = QStringLiteral("/upload/drive/v3/files") + (old ? u'/' + old->Id : QString());
        QNetworkRequest r = request(googleUrl(urls_.Content, path, q));
        r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json; charset=UTF-8"));
        r.setRawHeader("X-Upload-Content-Type", "application/octet-stream");
        r.setRawHeader("X-Upload-Content-Length", QByteArray::number(size));
        const QByteArray body = QJsonDocument(meta).toJson(QJsonDocument::Compact);
        QNetworkReply *reply = old ? net_->sendCustomRequest(r, "PATCH", body) : net_->post(r, body);
        run(reply, [this, data, name, Done](QNetworkReply *R) {
            const TDriveResult result = resultOf(R, {200});
            if (result != TDriveResult::Ok)
                return Done(result, {});
            // The session address must be on the upload host: the archive goes nowhere else.
            const QUrl session = R->url().resolved(QUrl(QString::fromLatin1(R->rawHeader("Location"))));
            // port() is -1 where an address names no port, so both addresses must name the same
            // port or both name none.
            if (!session.isValid() || session.scheme() != urls_.Content.scheme() ||
                session.host() != urls_.Content.host() || session.port() != urls_.Content.port())
                return Done(TDriveResult::Failed, {});
            sendContent(session, name, *data, Done);
        });
    });
}

// Second half of Upload: one PUT carries the whole file. The answer describes the finished file,
// with the fields asked for when the session was opened.
void TCloudDriveGoogle::sendContent(const QUrl &Session, const QString &Name, const QByteArray &Data,
                                    const TItemDone &Done)
{
    QNetworkRequest r = request(Session, true);
    r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    QNetworkReply *reply = net_->put(r, Data);
    QObject::connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 Sent, qint64 Total) {
        // The test for Total keeps out 0 and the -1 Qt reports for an unknown size; 300 of 1200
        // bytes gives 25.
        if (Progress && Total > 0)
            Progress(int(Sent * 100 / Total));
    });
    run(reply, [this, Name, Done](QNetworkReply *R) {
        QJsonObject o;
        TDriveResult result = resultOf(R, {200, 201}, {});
        const TDriveItem i = result == TDriveResult::Ok && jsonOf(R, o) ? googleItemOf(o) : TDriveItem();
        // An answer that can't be read, or that names another file, counts as a failed upload even
        // when the status was good.
        if (!i.Valid() || i.Name != Name)
            result = TDriveResult::Failed;
        Done(result, i);
    });
}

void TCloudDriveGoogle::Download(const TDriveItem &, const TDriveItem &File, const QString &LocalFile,
                                 const TDone &Done)
{
    if (!googlePlainId(File.Id))
        return Done(TDriveResult::Failed);
    QUrlQuery q;
    // Without alt=media the same address would answer with the file's metadata instead of its
    // content.
    q.addQueryItem(QStringLiteral("alt"), QStringLiteral("media"));
    runDownload(net_->get(request(googleUrl(urls_.Api, QStringLiteral("/drive/v3/files/") + File.Id, q), true)),
                LocalFile, Done);
}

void TCloudDriveGoogle::Remove(const TDriveItem &, const TDriveItem &Item, const TDone &Done)
{
    if (!googlePlainId(Item.Id))
        return Done(TDriveResult::Failed);
    // Drive deletes at once here, without the trash, and a folder goes with its contents. Success
    // usually comes as 204 with no body, so only the status is looked at.
    run(net_->deleteResource(request(googleUrl(urls_.Api, QStringLiteral("/drive/v3/files/") + Item.Id))),
        [this, Done](QNetworkReply *R) { Done(resultOf(R, {200, 204})); });
}
