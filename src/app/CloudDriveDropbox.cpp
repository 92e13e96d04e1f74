/*
 * Turns drive operations into POST calls of the Dropbox API: JSON routes go to the Api address
 * through call(), while file contents use the Content address with their JSON arguments in a
 * header. Arguments are checked first, and a bad one ends in Done with Failed before anything is
 * sent. Otherwise the reply goes to run(), whose callback turns status and body into the result
 * for Done. Listings go back and forth between takePage and listMore, which pass the gathered
 * items along by value, so the object holds no listing state.
 */
#include "app/CloudDriveDropbox.h"

#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

namespace {
// At the 2000 entries List asks for per page this allows about 40,000, and it ends the loop even
// if has_more stays true.
constexpr int kDropboxMaxPages = 20;

// An entry tagged neither file nor folder, such as "deleted", comes back as a default item, so
// callers test Valid() before using the result.
TDriveItem dropboxItemOf(const QJsonObject &O)
{
    TDriveItem i;
    const QString tag = O.value(QLatin1String(".tag")).toString();
    if (tag != QLatin1String("file") && tag != QLatin1String("folder"))
        return i;
    i.Id = O.value(QLatin1String("path_lower")).toString();
    i.Name = O.value(QLatin1String("name")).toString();
    i.Folder = tag == QLatin1String("folder");
    i.Size = DriveItemSize(O.value(QLatin1String("size")));
    return i;
}

// A Dropbox path of a top-level folder and a file in it: "/" + plain names.
bool dropboxPlainName(const QString &Name)
{
    return !Name.isEmpty() && !IsUnsafeEntryName(Name) && !Name.contains(u'/');
}

// Unlike a name, a path may have several levels. An empty id fails the "/" test, and ".." is
// refused anywhere, in "/a..b" as in "/a/../b".
bool dropboxPlainPath(const QString &Path)
{
    return Path.startsWith(u'/') && !Path.contains(QLatin1String("..")) && !Path.contains(u'\\');
}

// A 409 answer says what went wrong in error_summary; a missing path is "NoPath".
TDriveResult dropboxConflict(QNetworkReply *R, TDriveResult Result)
{
    // Reading uses up the body, so it is read only for a failed 409; on success it must still be
    // there for jsonOf.
    if (Result != TDriveResult::Failed || R->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 409)
        return Result;
    const QByteArray body = R->read(DriveAnswerMaxBytes);
    const QString summary =
        QJsonDocument::fromJson(body).object().value(QLatin1String("error_summary")).toString();
    return summary.contains(QLatin1String("not_found")) ? TDriveResult::NotFound : Result;
}
} // namespace

TDriveEndpoints TCloudDriveDropbox::DefaultEndpoints()
{
    return {QUrl(QStringLiteral("https://api.dropboxapi.com")), QUrl(QStringLiteral("https://content.dropboxapi.com"))};
}

QByteArray TCloudDriveDropbox::ApiArg(const QJsonObject &Arg)
{
    const QString text = QString::fromUtf8(QJsonDocument(Arg).toJson(QJsonDocument::Compact));
    QByteArray out;
    for (const QChar c : text) {
        if (c.unicode() < 0x7F)
            out += char(c.unicode());
        else
            out += "\\u" + QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
    }
    return out;
}

QNetworkReply *TCloudDriveDropbox::call(const QString &Route, const QJsonObject &Arg)
{
    QUrl u = urls_.Api;
    u.setPath(urls_.Api.path() + Route);
    QNetworkRequest r = request(u);
    r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    return net_->post(r, QJsonDocument(Arg).toJson(QJsonDocument::Compact));
}

void TCloudDriveDropbox::List(const TDriveItem &Folder, const TListDone &Done)
{
    // An invalid Folder means the top level, which Dropbox addresses by an empty path; the path
    // check would refuse that, so it is skipped.
    const QString path = Folder.Valid() ? Folder.Id : QString();
    if (Folder.Valid() && !dropboxPlainPath(path))
        return Done(TDriveResult::Failed, {});
    QNetworkReply *r = call(QStringLiteral("/2/files/list_folder"),
                            {{QStringLiteral("path"), path}, {QStringLiteral("limit"), 2000}});
    run(r, [this, Done](QNetworkReply *R) { takePage(R, 0, {}, Done); });
}

// The cursor already stands for the folder and settings of the first request, so neither is sent
// again.
void TCloudDriveDropbox::listMore(const QString &Cursor, int Page, QList<TDriveItem> Items, const TListDone &Done)
{
    QNetworkReply *r = call(QStringLiteral("/2/files/list_folder/continue"), {{QStringLiteral("cursor"), Cursor}});
    run(r, [this, Page, Items, Done](QNetworkReply *R) { takePage(R, Page, Items, Done); });
}

// Serves the first page and the later ones alike. If a page fails, the items of earlier pages are
// dropped, so an error never comes with a partial list.
void TCloudDriveDropbox::takePage(QNetworkReply *R, int Page, QList<TDriveItem> Items, const TListDone &Done)
{
    QJsonObject o;
    const TDriveResult result = dropboxConflict(R, resultOf(R, {200}, {}));
    if (result != TDriveResult::Ok || !jsonOf(R, o) || !o.value(QLatin1String("entries")).isArray())
        return Done(result == TDriveResult::Ok ? TDriveResult::Failed : result, {});
    for (const QJsonValue v : o.value(QLatin1String("entries")).toArray()) {
        const TDriveItem i = dropboxItemOf(v.toObject());
        if (i.Valid())
            Items << i;
    }
    const QString cursor = o.value(QLatin1String("cursor")).toString();
    // Pages count from 0: with a limit of 20, page 19 is the last one taken, since 19 + 1 >= 20.
    if (!o.value(QLatin1String("has_more")).toBool() || cursor.isEmpty() || Page + 1 >= kDropboxMaxPages)
        return Done(TDriveResult::Ok, Items);
    listMore(cursor, Page + 1, Items, Done);
}

void TCloudDriveDropbox::CreateFolder(const QString &Name, const TItemDone &Done)
{
    if (!dropboxPlainName(Name))
        return Done(TDriveResult::Failed, {});
    QNetworkReply *r = call(QStringLiteral("/2/files/create_folder_v2"),
                            {{QStringLiteral("path"), QString(u'/' + Name)}, {QStringLiteral("autorename"), false}});
    run(r, [this, Done](QNetworkReply *R) {
        QJsonObject o;
        TDriveResult result = resultOf(R, {200}, {});
        TDriveItem i;
        if (result == TDriveResult::Ok && jsonOf(R, o)) {
            // dropboxItemOf gives a blank item when there is no .tag, so the known kind is put in
            // before the call.
            QJsonObject meta = o.value(QLatin1String("metadata")).toObject();
            meta.insert(QStringLiteral(".tag"), QStringLiteral("folder"));
            i = dropboxItemOf(meta);
        }
        if (!i.Valid())
            result = TDriveResult::Failed;
        Done(result, i);
    });
}

void TCloudDriveDropbox::Upload(const TDriveItem &Folder, const QString &LocalFile, const TItemDone &Done)
{
    const QString name = QFileInfo(LocalFile).fileName();
    QByteArray data;
    if (!dropboxPlainPath(Folder.Id) || !dropboxPlainName(name) || !readLocal(LocalFile, data))
        return Done(TDriveResult::Failed, {});
    QUrl u = urls_.Content;
    u.setPath(urls_.Content.path() + QStringLiteral("/2/files/upload"));
    QNetworkRequest r = request(u, true);
    r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    r.setRawHeader("Dropbox-API-Arg", ApiArg({{QStringLiteral("path"), QString(Folder.Id + u'/' + name)},
                                              {QStringLiteral("mode"), QStringLiteral("overwrite")},
                                              {QStringLiteral("autorename"), false},
                                              {QStringLiteral("mute"), true}}));
    QNetworkReply *reply = net_->post(r, data);
    QObject::connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 Sent, qint64 Total) {
        // Total can be 0 or -1 (unknown), which would spoil the division. Multiplying first keeps
        // the fraction: 512 of 2048 bytes gives 25.
        if (Progress && Total > 0)
            Progress(int(Sent * 100 / Total));
    });
    const qint64 size = data.size();
    run(reply, [this, name, size, Done](QNetworkReply *R) {
        QJsonObject o;
        TDriveResult result = dropboxConflict(R, resultOf(R, {200}, {}));
        TDriveItem i;
        if (result == TDriveResult::Ok && jsonOf(R, o)) {
            o.insert(QStringLiteral(".tag"), QStringLiteral("file"));
            i = dropboxItemOf(o);
        }
        // The stored file must be the one sent.
        if (result == TDriveResult::Ok && (!i.Valid() || i.Name != name || (i.Size >= 0 && i.Size != size)))
            result = TDriveResult::Failed;
        Done(result, i);
    });
}

void TCloudDriveDropbox::Download(const TDriveItem &, const TDriveItem &File, const QString &LocalFile,
                                  const TDone &Done)
{
    if (!dropboxPlainPath(File.Id))
        return Done(TDriveResult::Failed);
    QUrl u = urls_.Content;
    u.setPath(urls_.Content.path() + QStringLiteral("/2/files/download"));
    QNetworkRequest r = request(u, true);
    r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    r.setRawHeader("Dropbox-API-Arg", ApiArg({{QStringLiteral("path"), File.Id}}));
    // The body is empty because the path travels in the header; File.Id is the full path, so the
    // folder is not needed.
    runDownload(net_->post(r, QByteArray()), LocalFile, Done);
}

void TCloudDriveDropbox::Remove(const TDriveItem &, const TDriveItem &Item, const TDone &Done)
{
    if (!dropboxPlainPath(Item.Id))
        return Done(TDriveResult::Failed);
    run(call(QStringLiteral("/2/files/delete_v2"), {{QStringLiteral("path"), Item.Id}}),
        [this, Done](QNetworkReply *R) { Done(dropboxConflict(R, resultOf(R, {200}, {}))); });
}
