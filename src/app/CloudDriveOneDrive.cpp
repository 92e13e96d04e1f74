/*
 * Drives OneDrive through Microsoft Graph, with one address serving both metadata and content.
 * Listing a folder, uploading and downloading address items by name below the drive's root through
 * pathUrl, while Remove uses the item id; each form has its own check before a request is built.
 * Replies go through run(), whose callbacks turn status and JSON into the result for Done. A
 * listing follows the links the service returns, carrying the items gathered so far from one
 * callback to the next.
 */
#include "app/CloudDriveOneDrive.h"

#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

namespace {
constexpr int kOnedriveMaxPages = 20;

TDriveItem onedriveItemOf(const QJsonObject &O)
{
    TDriveItem i;
    i.Id = O.value(QLatin1String("id")).toString();
    i.Name = O.value(QLatin1String("name")).toString();
    // Graph marks a folder by the presence of a "folder" object, even an empty one; files lack it.
    i.Folder = O.value(QLatin1String("folder")).isObject();
    i.Size = DriveItemSize(O.value(QLatin1String("size")));
    return i;
}

// Item ids are letters, digits and "!", "-", "_", "."; nothing that changes the path.
bool onedrivePlainId(const QString &Id)
{
    // Single dots are allowed in an id, so ".." needs a test of its own: "A1!10.2" passes, "A1..2"
    // does not.
    if (Id.isEmpty() || Id.contains(QLatin1String("..")))
        return false;
    for (const QChar c : Id)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && !QStringLiteral("!-_.").contains(c))
            return false;
    return true;
}

// Beyond "/", a colon is refused because Graph uses it to mark where the item path begins and
// ends.
bool onedrivePlainName(const QString &Name)
{
    return !Name.isEmpty() && !IsUnsafeEntryName(Name) && !Name.contains(u'/') && !Name.contains(u':');
}
} // namespace

TDriveEndpoints TCloudDriveOneDrive::DefaultEndpoints()
{
    const QUrl graph(QStringLiteral("https://graph.microsoft.com/v1.0"));
    return {graph, graph};
}

// Builds Graph's form of address by path: Names {"Backups", "a b.zip"} with Tail "/content" gives
// "/me/drive/root:/Backups/a%20b.zip:/content" after the base path. Tail must begin with "/".
// Names are not checked here, so callers do that first.
QUrl TCloudDriveOneDrive::pathUrl(const QStringList &Names, const QString &Tail) const
{
    QByteArray path = urls_.Api.path(QUrl::FullyEncoded).toUtf8() + "/me/drive/root:";
    for (const QString &n : Names)
        path += '/' + QUrl::toPercentEncoding(n);
    path += ':' + Tail.toUtf8();
    QUrl u = urls_.Api;
    // The path is already percent-encoded. TolerantMode keeps "%20" as it is; the default mode
    // would take the "%" literally and encode it again as "%25".
    u.setPath(QString::fromLatin1(path), QUrl::TolerantMode);
    return u;
}

void TCloudDriveOneDrive::List(const TDriveItem &Folder, const TListDone &Done)
{
    QUrl u;
    // The root has no name to put between the colons, so it gets its own address.
    if (!Folder.Valid()) {
        u = urls_.Api;
        u.setPath(urls_.Api.path() + QStringLiteral("/me/drive/root/children"));
    } else {
        if (!onedrivePlainName(Folder.Name))
            return Done(TDriveResult::Failed, {});
        u = pathUrl({Folder.Name}, QStringLiteral("/children"));
    }
    u.setQuery(QStringLiteral("$top=1000"));
    listPage(u, 0, {}, Done);
}

// Url is complete, query included: a next link already carries the paging state, so nothing is
// added to it. A failed page drops the items of earlier ones.
void TCloudDriveOneDrive::listPage(const QUrl &Url, int Page, QList<TDriveItem> Items, const TListDone &Done)
{
    run(net_->get(request(Url)), [this, Page, Items, Done](QNetworkReply *R) mutable {
        QJsonObject o;
        const TDriveResult result = resultOf(R, {200});
        if (result != TDriveResult::Ok || !jsonOf(R, o) || !o.value(QLatin1String("value")).isArray())
            return Done(result == TDriveResult::Ok ? TDriveResult::Failed : result, {});
        for (const QJsonValue v : o.value(QLatin1String("value")).toArray()) {
            const TDriveItem i = onedriveItemOf(v.toObject());
            if (i.Valid())
                Items << i;
        }
        const QUrl next(o.value(QLatin1String("@odata.nextLink")).toString());
        // Further pages only from the same service.
        if (next.isEmpty() || Page + 1 >= kOnedriveMaxPages || next.scheme() != urls_.Api.scheme() ||
            next.host() != urls_.Api.host() || next.port() != urls_.Api.port())
            return Done(TDriveResult::Ok, Items);
        listPage(next, Page + 1, Items, Done);
    });
}

void TCloudDriveOneDrive::CreateFolder(const QString &Name, const TItemDone &Done)
{
    QUrl u = urls_.Api;
    u.setPath(urls_.Api.path() + QStringLiteral("/me/drive/root/children"));
    QNetworkRequest r = request(u);
    r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // The name travels in the JSON body, so it needs no encoding for a path. With "fail", an
    // existing item of that name gives an error instead of a renamed folder.
    const QJsonObject body{{QStringLiteral("name"), Name},
                           {QStringLiteral("folder"), QJsonObject()},
                           {QStringLiteral("@microsoft.graph.conflictBehavior"), QStringLiteral("fail")}};
    run(net_->post(r, QJsonDocument(body).toJson(QJsonDocument::Compact)), [this, Done](QNetworkReply *R) {
        QJsonObject o;
        TDriveResult result = resultOf(R, {200, 201}, {});
        const TDriveItem i = result == TDriveResult::Ok && jsonOf(R, o) ? onedriveItemOf(o) : TDriveItem();
        if (!i.Valid() || !i.Folder)
            result = TDriveResult::Failed;
        Done(result, i);
    });
}

void TCloudDriveOneDrive::Upload(const TDriveItem &Folder, const QString &LocalFile, const TItemDone &Done)
{
    const QString name = QFileInfo(LocalFile).fileName();
    QByteArray data;
    if (!onedrivePlainName(Folder.Name) || !onedrivePlainName(name) || !readLocal(LocalFile, data))
        return Done(TDriveResult::Failed, {});
    QNetworkRequest r = request(pathUrl({Folder.Name, name}, QStringLiteral("/content")), true);
    r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    // A PUT to the content address creates the file or replaces the one of that name, so no
    // listing is needed first; 201 and 200 tell the two apart, and both count as success.
    QNetworkReply *reply = net_->put(r, data);
    QObject::connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 Sent, qint64 Total) {
        // Total may be 0 or -1 (unknown) and is then skipped; 50 of 200 bytes gives 25.
        if (Progress && Total > 0)
            Progress(int(Sent * 100 / Total));
    });
    run(reply, [this, name, Done](QNetworkReply *R) {
        QJsonObject o;
        TDriveResult result = resultOf(R, {200, 201});
        const TDriveItem i = result == TDriveResult::Ok && jsonOf(R, o) ? onedriveItemOf(o) : TDriveItem();
        // Only an Ok result is turned into Failed, so another error keeps its own value.
        if (result == TDriveResult::Ok && (!i.Valid() || i.Name != name))
            result = TDriveResult::Failed;
        Done(result, i);
    });
}

void TCloudDriveOneDrive::Download(const TDriveItem &Folder, const TDriveItem &File, const QString &LocalFile,
                                   const TDone &Done)
{
    if (!onedrivePlainName(Folder.Name) || !onedrivePlainName(File.Name))
        return Done(TDriveResult::Failed);
    // The content address answers with a redirect to a pre-signed one: the token stays here.
    QNetworkRequest r = request(pathUrl({Folder.Name, File.Name}, QStringLiteral("/content")), true);
    // Qt would otherwise follow the redirect itself and send this request's headers along.
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    runDownload(net_->get(r), LocalFile, Done, true);
}

void TCloudDriveOneDrive::Remove(const TDriveItem &, const TDriveItem &Item, const TDone &Done)
{
    if (!onedrivePlainId(Item.Id))
        return Done(TDriveResult::Failed);
    QUrl u = urls_.Api;
    // The id goes into the path unencoded, which is why onedrivePlainId lets through nothing that
    // could add a level, such as "/".
    u.setPath(urls_.Api.path() + QStringLiteral("/me/drive/items/") + Item.Id);
    run(net_->deleteResource(request(u)), [this, Done](QNetworkReply *R) { Done(resultOf(R, {200, 204})); });
}
