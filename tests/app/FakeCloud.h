/*
 * Lets cloud sign-in and drive code run against local HTTP servers, with the test holding both
 * ends. Each fake installs one handler on its own server; the handler answers from public fields
 * that a test sets beforehand, and records what came in for the test to check afterwards. Sign-in
 * runs from the browser function through the authorization redirect to the token request, which is
 * checked against the authorization request remembered before it. The drive side checks the bearer
 * token first, then passes the request to the routine for its kind, and the three routines share
 * one node list. Both fakes start with the same access token, so they work together without setup.
 */
#pragma once
// Fake providers on 127.0.0.1: an OAuth server (authorize and token
// endpoints, PKCE checked) with a scripted user agent that plays the browser,
// and the subset of each drive's REST API the adapters call, over one small
// in-memory tree (a top level and folders one deep).
#include "FakeHttpServer.h"
#include "app/CloudDriveService.h"
#include "app/OnlineConfig.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

namespace apptest {

// Holds the last authorization request so that the token request can be checked against it;
// authorization therefore has to come first. TokenStatus, Access, Refresh and ExpiresIn shape the
// answers and may be changed between requests.
class TFakeOAuth {
public:
    TFakeHttpServer Server;
    QUrlQuery Authorize;     // the last authorization request
    // Filled before a request is judged, so refused ones are here too.
    QList<QUrlQuery> Tokens; // the token requests, form fields
    // Set by the last authorization_code request; a refresh request leaves both flags as they
    // were. A wrong verifier is also refused, while a wrong redirect address is only noted here.
    bool VerifierMatched = false;
    bool RedirectMatched = false;
    // Other than 200, refuses code and refresh requests alike with this status.
    int TokenStatus = 200;
    QString Access = QStringLiteral("AT1");
    // When empty, the answer carries no refresh_token at all, as when a server expects the old one
    // to be kept.
    QString Refresh = QStringLiteral("RT1");
    int ExpiresIn = 3600;
    // What the user agent does with the redirect: the state it sends back,
    // or an error instead of a code.
    QString ForgedState;
    QString Error;
    // Addresses the browser function was asked to open, in order.
    QList<QUrl> Opened;

    TFakeOAuth()
    {
        // The handler holds this object's address, so the object must not be moved or copied while
        // the server can still call it.
        Server.Handle = [this](const THttpRequest &R) { return handle(R); };
    }
    QUrl AuthorizeUrl() const { return QUrl(Server.Base().toString() + QStringLiteral("/authorize")); }
    QUrl TokenUrl() const { return QUrl(Server.Base().toString() + QStringLiteral("/token")); }
    int TokenCalls() const { return Server.Count("POST", QStringLiteral("/token")); }

    // The browser: GETs the authorization address, takes the redirect the
    // server answers and GETs it on 127.0.0.1, as a browser resolving the
    // loopback host would.
    std::function<void(const QUrl &)> Browser(QNetworkAccessManager *Net)
    {
        // The function returned keeps both this and Net, so both must outlive it and the replies
        // it starts. It returns at once; the rest happens as the event loop delivers the replies.
        return [this, Net](const QUrl &Url) {
            Opened << Url;
            QNetworkRequest r(Url);
            // Qt 6 follows redirects by itself by default. Here the redirect has to be stopped,
            // because its address is altered before it is fetched.
            r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
            QNetworkReply *a = Net->get(r);
            QObject::connect(a, &QNetworkReply::finished, a, [this, a, Net] {
                // Deletion waits for the event loop, so the header can still be read below.
                a->deleteLater();
                QUrl back(QString::fromLatin1(a->rawHeader("Location")));
                // Empty means unset for both fields. They may be set together: the state is then
                // replaced and the code gives way to the error.
                if (!ForgedState.isEmpty() || !Error.isEmpty()) {
                    QUrlQuery q(back);
                    if (!ForgedState.isEmpty()) {
                        // Removed before it is added, since addQueryItem appends and would leave
                        // two state values in the address.
                        q.removeQueryItem(QStringLiteral("state"));
                        q.addQueryItem(QStringLiteral("state"), ForgedState);
                    }
                    if (!Error.isEmpty()) {
                        // Only the code goes. The state stays, so the receiver can still match the
                        // error to its own request.
                        q.removeQueryItem(QStringLiteral("code"));
                        q.addQueryItem(QStringLiteral("error"), Error);
                    }
                    back.setQuery(q);
                }
                back.setHost(QStringLiteral("127.0.0.1"));
                QNetworkReply *b = Net->get(QNetworkRequest(back));
                QObject::connect(b, &QNetworkReply::finished, b, &QObject::deleteLater);
            });
        };
    }

private:
    THttpAnswer handle(const THttpRequest &R)
    {
        if (R.Method == "GET" && R.Path() == QLatin1String("/authorize")) {
            // Kept for the token request, which is compared with the challenge and redirect
            // address given here.
            Authorize = QUrlQuery(R.Url);
            QUrl back(Authorize.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
            QUrlQuery q;
            q.addQueryItem(QStringLiteral("code"), QStringLiteral("C0DE-42"));
            q.addQueryItem(QStringLiteral("state"), Authorize.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded));
            back.setQuery(q);
            return {302, QByteArray(), {{"Location", back.toEncoded()}}};
        }
        if (R.Method == "POST" && R.Path() == QLatin1String("/token")) {
            QString text = QString::fromLatin1(R.Body);
            // Form encoding writes a space as +, which QUrlQuery leaves alone. It must be replaced
            // before the percent codes are decoded, so that a%2Bb+c becomes "a+b c" and a real
            // plus survives.
            text.replace(u'+', u' ');
            const QUrlQuery form(text);
            Tokens << form;
            const QString grant = form.queryItemValue(QStringLiteral("grant_type"), QUrl::FullyDecoded);
            if (grant == QLatin1String("authorization_code")) {
                const QString verifier = form.queryItemValue(QStringLiteral("code_verifier"), QUrl::FullyDecoded);
                // PKCE's S256 method: the challenge is the SHA-256 of the verifier in URL-safe
                // base64 without padding. The 32 bytes of the hash give 43 characters, and a
                // trailing = would make the comparison fail.
                const QByteArray challenge = QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)
                                                 .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
                // An empty verifier never matches, even if the challenge was made from an empty
                // string.
                VerifierMatched = !verifier.isEmpty() &&
                                  QString::fromLatin1(challenge) ==
                                      Authorize.queryItemValue(QStringLiteral("code_challenge"), QUrl::FullyDecoded);
                RedirectMatched = form.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded) ==
                                  Authorize.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded);
                if (form.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded) != QLatin1String("C0DE-42") ||
                    !VerifierMatched)
                    return THttpAnswer::Json(R"({"error":"invalid_grant"})", 400);
            }
            // Comes after the check of the code, so a request with a bad code or verifier gets 400
            // whatever status is set here.
            if (TokenStatus != 200)
                return THttpAnswer::Json(R"({"error":"invalid_grant"})", TokenStatus);
            QJsonObject o{{QStringLiteral("access_token"), Access},
                          {QStringLiteral("token_type"), QStringLiteral("Bearer")},
                          {QStringLiteral("expires_in"), ExpiresIn}};
            if (!Refresh.isEmpty())
                o.insert(QStringLiteral("refresh_token"), Refresh);
            return THttpAnswer::Json(QJsonDocument(o).toJson(QJsonDocument::Compact));
        }
        return {404, "no such endpoint", {}};
    }
};

// One drive's REST subset over an in-memory tree. Ids are "n1", "n2", ...;
// Dropbox items are found by their lower-case path.
class TFakeDrive {
public:
    // Parent is the Id of a top-level folder. Add does not check this, so a test that fills the
    // tree must give an Id that Add returned before.
    struct TNode {
        QString Id;
        QString Name;
        bool Folder = false;
        QString Parent; // empty: top level
        QByteArray Data;
        // Lets a test list a size that disagrees with the data, or one of another JSON type.
        // Undefined, the default, means the real size is listed.
        QJsonValue Size = QJsonValue::Undefined; // listed in place of the data's size when set
    };
    TDriveKind Kind;
    TFakeHttpServer Server;
    // Find, byId and atPath return pointers into this list. Adding or removing a node can move the
    // others, so such a pointer must not be used after either.
    QList<TNode> Nodes;
    QString Token = QStringLiteral("AT1");
    // Answers every request with this status when set.
    int FailStatus = 0;

    // The kind is fixed for the object's life and decides paths, JSON shape and error answers. The
    // handler holds this object's address, so the object must stay where it is.
    explicit TFakeDrive(TDriveKind K) : Kind(K)
    {
        Server.Handle = [this](const THttpRequest &R) { return handle(R); };
    }
    // Both addresses lead to this one server. OneDrive's carry the version because its handler
    // expects /v1.0 in front; for the other two the version is part of the path the caller
    // appends.
    TDriveEndpoints Urls() const
    {
        const QString base = Server.Base().toString();
        if (Kind == TDriveKind::OneDrive)
            return {QUrl(base + QStringLiteral("/v1.0")), QUrl(base + QStringLiteral("/v1.0"))};
        return {QUrl(base), QUrl(base)};
    }
    QString Add(const QString &Name, bool Folder, const QString &Parent = QString(), const QByteArray &Data = {})
    {
        // Counted up first, so the first Id is n1. Numbers are not used again after a removal, so
        // an old Id cannot come to mean a new node.
        Nodes << TNode{QStringLiteral("n%1").arg(++next_), Name, Folder, Parent, Data};
        return Nodes.last().Id;
    }
    // Ignores case and returns the first match in order of adding, or null. An empty Parent
    // searches the top level.
    const TNode *Find(const QString &Name, const QString &Parent) const
    {
        for (const TNode &n : Nodes)
            if (n.Parent == Parent && n.Name.compare(Name, Qt::CaseInsensitive) == 0)
                return &n;
        return nullptr;
    }
    QStringList Names(const QString &Parent) const
    {
        QStringList out;
        for (const TNode &n : Nodes)
            if (n.Parent == Parent)
                out << n.Name;
        return out;
    }
    // Counts requests on the path that makes a folder, not the nodes, so folders a test put in
    // with Add are left out. The method matters: for Google Drive and OneDrive a GET on the same
    // path is a listing.
    int Creates() const
    {
        switch (Kind) {
        case TDriveKind::GoogleDrive:
            return Server.Count("POST", QStringLiteral("/drive/v3/files"));
        case TDriveKind::OneDrive:
            return Server.Count("POST", QStringLiteral("/v1.0/me/drive/root/children"));
        case TDriveKind::DropBox:
            return Server.Count("POST", QStringLiteral("/2/files/create_folder_v2"));
        }
        return 0;
    }

private:
    // Describes a node as its drive would. The sign of a folder differs: a MIME type for Google
    // Drive, the presence of a folder or file object for OneDrive, and the .tag value for Dropbox.
    QJsonObject json(const TNode &N) const
    {
        if (Kind == TDriveKind::GoogleDrive) {
            QJsonObject o{{QStringLiteral("id"), N.Id},
                          {QStringLiteral("name"), N.Name},
                          {QStringLiteral("mimeType"), N.Folder ? QStringLiteral("application/vnd.google-apps.folder")
                                                                : QStringLiteral("application/zip")}};
            // Google Drive gives sizes as strings, so 12 bytes are listed as "12"; the other two
            // drives give numbers. A folder has no size here.
            if (!N.Folder)
                o.insert(QStringLiteral("size"),
                         N.Size.isUndefined() ? QJsonValue(QString::number(N.Data.size())) : N.Size);
            return o;
        }
        if (Kind == TDriveKind::OneDrive) {
            QJsonObject o{{QStringLiteral("id"), N.Id}, {QStringLiteral("name"), N.Name}};
            if (N.Folder)
                o.insert(QStringLiteral("folder"), QJsonObject{{QStringLiteral("childCount"), 0}});
            else {
                o.insert(QStringLiteral("file"), QJsonObject());
                o.insert(QStringLiteral("size"), N.Size.isUndefined() ? QJsonValue(N.Data.size()) : N.Size);
            }
            return o;
        }
        QJsonObject o{{QStringLiteral(".tag"), N.Folder ? QStringLiteral("folder") : QStringLiteral("file")},
                      {QStringLiteral("name"), N.Name},
                      {QStringLiteral("id"), QString(QStringLiteral("id:") + N.Id)},
                      {QStringLiteral("path_lower"), path(N).toLower()}};
        if (!N.Folder)
            o.insert(QStringLiteral("size"), N.Size.isUndefined() ? QJsonValue(N.Data.size()) : N.Size);
        return o;
    }
    // Looks up one level of parent only, which is enough for this tree: a file a.zip in folder
    // Docs gives /Docs/a.zip. A node whose parent is not found is treated as top level.
    QString path(const TNode &N) const
    {
        for (const TNode &p : Nodes)
            if (p.Id == N.Parent)
                return u'/' + p.Name + u'/' + N.Name;
        return u'/' + N.Name;
    }
    // The node at a Dropbox path ("" is the top level: null with Top set).
    const TNode *atPath(const QString &Path, bool &Top) const
    {
        // Null alone is not enough to tell the top level from a path that does not exist, so
        // callers that accept the top level must look at Top as well.
        Top = Path.isEmpty();
        for (const TNode &n : Nodes)
            if (path(n).compare(Path, Qt::CaseInsensitive) == 0)
                return &n;
        return nullptr;
    }
    // Key is the name each drive gives to its array of items: files, value or entries.
    THttpAnswer list(const QString &Parent, const char *Key)
    {
        QJsonArray a;
        for (const TNode &n : Nodes)
            if (n.Parent == Parent)
                a << json(n);
        QJsonObject o{{QLatin1String(Key), a}};
        // Dropbox listings come in pages; has_more is false because everything is in the first
        // one.
        if (Kind == TDriveKind::DropBox) {
            o.insert(QStringLiteral("cursor"), QStringLiteral("c1"));
            o.insert(QStringLiteral("has_more"), false);
        }
        return THttpAnswer::Json(QJsonDocument(o).toJson(QJsonDocument::Compact));
    }
    THttpAnswer item(const TNode &N, int Status = 200)
    {
        return THttpAnswer::Json(QJsonDocument(json(N)).toJson(QJsonDocument::Compact), Status);
    }
    // Writes over the data of a file with the same name and parent, keeping its Id and any listed
    // size set by a test; otherwise adds a new node. The adding can move the list, so callers look
    // the node up again afterwards.
    void store(const QString &Name, const QString &Parent, const QByteArray &Data)
    {
        for (TNode &n : Nodes)
            if (n.Parent == Parent && n.Name == Name) {
                n.Data = Data;
                return;
            }
        Add(Name, false, Parent, Data);
    }
    const TNode *byId(const QString &Id) const
    {
        for (const TNode &n : Nodes)
            if (n.Id == Id)
                return &n;
        return nullptr;
    }
    void remove(const QString &Id)
    {
        Nodes.removeIf([&Id](const TNode &n) { return n.Id == Id || n.Parent == Id; });
    }

    THttpAnswer handle(const THttpRequest &R)
    {
        // The pre-signed download address: no token may come along.
        if (R.Path().startsWith(QLatin1String("/dl/"))) {
            // Skips the four characters of /dl/, leaving the node's Id.
            const TNode *n = byId(R.Path().mid(4));
            // This branch stands before the token check because the rule is the reverse here: a
            // request that carries the authorization header is refused. An unknown Id gets the
            // same 403.
            if (R.Headers.contains("authorization") || !n)
                return {403, "token sent along", {}};
            return {200, n->Data, {{"Content-Type", "application/octet-stream"}}};
        }
        if (R.Headers.value("authorization") != "Bearer " + Token.toUtf8())
            return THttpAnswer::Json(R"({"error":"unauthorized"})", 401);
        // Reached only with the right token: a wrong one still gets 401, and /dl/ addresses were
        // answered above. The body is HTML, so a caller that expects JSON meets something it
        // cannot parse.
        if (FailStatus)
            return {FailStatus, "<html>server error</html>", {{"Content-Type", "text/html"}}};
        switch (Kind) {
        case TDriveKind::GoogleDrive:
            return google(R);
        case TDriveKind::OneDrive:
            return oneDrive(R);
        case TDriveKind::DropBox:
            return dropbox(R);
        }
        return {404, {}, {}};
    }

    THttpAnswer google(const THttpRequest &R)
    {
        const QString p = R.Path();
        if (R.Method == "GET" && p == QLatin1String("/drive/v3/files")) {
            // Accepts the search in exactly this wording. For 'n1' in parents and trashed = false
            // the captured parent is n1; any other filter gets 400.
            static const QRegularExpression re(QStringLiteral("^'([^']*)' in parents and trashed = false$"));
            const auto m = re.match(R.Query(QStringLiteral("q")));
            if (!m.hasMatch())
                return {400, "bad q", {}};
            // Google Drive's name for the top level is root, while the tree marks it with an empty
            // parent.
            const QString parent = m.captured(1) == QLatin1String("root") ? QString() : m.captured(1);
            if (!parent.isEmpty() && !byId(parent))
                return THttpAnswer::Json(R"({"error":{"code":404}})", 404);
            return list(parent, "files");
        }
        if (R.Method == "POST" && p == QLatin1String("/drive/v3/files")) {
            const QJsonObject o = QJsonDocument::fromJson(R.Body).object();
            // Folders are made at the top level only, so the first parent must be root. A name
            // already in use is no conflict here: a second folder is added with its own Id.
            if (o.value(QLatin1String("parents")).toArray().first().toString() != QLatin1String("root"))
                return {400, "bad parents", {}};
            return item(*byId(Add(o.value(QLatin1String("name")).toString(), true)));
        }
        // First half of a resumable upload: POST announces a new file, PATCH new data for an
        // existing one. No file data is taken yet; the answer's Location says where to send it.
        if ((R.Method == "POST" || R.Method == "PATCH") && p.startsWith(QLatin1String("/upload/drive/v3/files")) &&
            R.Query(QStringLiteral("upload_id")).isEmpty()) {
            if (R.Query(QStringLiteral("uploadType")) != QLatin1String("resumable"))
                return {400, "resumable only", {}};
            const QJsonObject o = QJsonDocument::fromJson(R.Body).object();
            TUpload u;
            if (R.Method == "PATCH") {
                // Section 5 is the Id, as the leading slash makes section 0 empty:
                // /upload/drive/v3/files/n3 gives n3.
                const TNode *n = byId(p.section(u'/', 5, 5));
                if (!n)
                    return {404, {}, {}};
                // The name and parent are remembered in place of the Id, and the second half finds
                // the file again by them.
                u = {n->Name, n->Parent};
            } else {
                u = {o.value(QLatin1String("name")).toString(),
                     o.value(QLatin1String("parents")).toArray().first().toString()};
                // The parent must be the Id of a node. The word root is none, so an upload
                // straight into the top level gets 404.
                if (!byId(u.Parent))
                    return {404, {}, {}};
            }
            uploads_ << u;
            // The upload_id is the session's index in uploads_, so the first is 0. The size is
            // read after the append, hence the minus one.
            return {200, {}, {{"Location", Server.Base().toEncoded() + "/upload/drive/v3/files?uploadType=resumable&upload_id=" +
                                               QByteArray::number(uploads_.size() - 1)}}};
        }
        // Second half: the whole body is the file, taken in a single request. Sessions are not
        // removed afterwards, which keeps the indexes of later ones valid.
        if (R.Method == "PUT" && p == QLatin1String("/upload/drive/v3/files")) {
            const int i = R.Query(QStringLiteral("upload_id")).toInt();
            if (i < 0 || i >= uploads_.size())
                return {404, {}, {}};
            store(uploads_[i].Name, uploads_[i].Parent, R.Body);
            return item(*Find(uploads_[i].Name, uploads_[i].Parent));
        }
        if (p.startsWith(QLatin1String("/drive/v3/files/"))) {
            // 16 is the length of /drive/v3/files/, so the Id remains.
            const TNode *n = byId(p.mid(16));
            if (!n)
                return THttpAnswer::Json(R"({"error":{"code":404}})", 404);
            // Only the content can be fetched by Id; a GET without alt=media falls through to the
            // 404 at the end.
            if (R.Method == "GET" && R.Query(QStringLiteral("alt")) == QLatin1String("media"))
                return {200, n->Data, {{"Content-Type", "application/octet-stream"}}};
            if (R.Method == "DELETE") {
                remove(n->Id);
                return {204, {}, {}};
            }
        }
        return {404, {}, {}};
    }

    THttpAnswer oneDrive(const THttpRequest &R)
    {
        const QString p = R.Path();
        if (p == QLatin1String("/v1.0/me/drive/root/children")) {
            if (R.Method == "GET")
                return list(QString(), "value");
            if (R.Method == "POST") {
                const QJsonObject o = QJsonDocument::fromJson(R.Body).object();
                // OneDrive makes a folder only when the body has a folder object, even an empty
                // one.
                if (!o.value(QLatin1String("folder")).isObject())
                    return {400, "folder facet missing", {}};
                return item(*byId(Add(o.value(QLatin1String("name")).toString(), true)), 201);
            }
        }
        // Addresses by path put the item between colons. In root:/Docs/a.zip:/content the captures
        // are Docs, a.zip and content; in root:/Docs:/children the second is empty, which the
        // branches below use to tell folder from file.
        static const QRegularExpression pathRe(QStringLiteral("^/v1\\.0/me/drive/root:/([^/:]+)(?:/([^/:]+))?:/(children|content)$"));
        const auto m = pathRe.match(p);
        if (m.hasMatch()) {
            // The first name must be a top-level folder in every case, so an upload into a folder
            // not yet made gets 404 and does not create it.
            const TNode *folder = Find(m.captured(1), QString());
            if (!folder || !folder->Folder)
                return THttpAnswer::Json(R"({"error":{"code":"itemNotFound"}})", 404);
            if (m.captured(3) == QLatin1String("children") && R.Method == "GET" && m.captured(2).isEmpty())
                return list(folder->Id, "value");
            if (m.captured(3) == QLatin1String("content") && R.Method == "PUT" && !m.captured(2).isEmpty()) {
                // Copied out, since store may add a node and leave the folder pointer pointing at
                // moved memory.
                const QString parent = folder->Id;
                store(m.captured(2), parent, R.Body);
                return item(*Find(m.captured(2), parent), 201);
            }
            if (m.captured(3) == QLatin1String("content") && R.Method == "GET" && !m.captured(2).isEmpty()) {
                const TNode *n = Find(m.captured(2), folder->Id);
                if (!n)
                    return THttpAnswer::Json(R"({"error":{"code":"itemNotFound"}})", 404);
                // The content is not sent here but from the /dl/ address, which refuses the token.
                // A client that carries its authorization header along the redirect therefore gets
                // 403.
                return {302, {}, {{"Location", Server.Base().toEncoded() + "/dl/" + n->Id.toLatin1()}}};
            }
        }
        if (R.Method == "DELETE" && p.startsWith(QLatin1String("/v1.0/me/drive/items/"))) {
            // 21 is the length of the prefix matched above. Deletion goes by Id, while the other
            // calls on items go by path.
            const TNode *n = byId(p.mid(21));
            if (!n)
                return {404, {}, {}};
            remove(n->Id);
            return {204, {}, {}};
        }
        return {404, {}, {}};
    }

    THttpAnswer dropbox(const THttpRequest &R)
    {
        const QString p = R.Path();
        if (R.Method != "POST")
            return {405, {}, {}};
        // Upload and download carry file data as the body, so their arguments come as JSON in a
        // header. The other calls have them in the body.
        const QJsonObject arg = p == QLatin1String("/2/files/upload") || p == QLatin1String("/2/files/download")
                                    ? QJsonDocument::fromJson(R.Headers.value("dropbox-api-arg")).object()
                                    : QJsonDocument::fromJson(R.Body).object();
        const QString path = arg.value(QLatin1String("path")).toString();
        bool top = false;
        // Looked up once for all the calls below. Null means no such item, or the top level when
        // top is set.
        const TNode *n = atPath(path, top);
        // Dropbox reports errors of the call itself with status 409 and tells them apart by the
        // summary text, so a missing path is not a 404.
        const THttpAnswer notFound =
            THttpAnswer::Json(R"({"error_summary":"path/not_found/..","error":{".tag":"path"}})", 409);
        if (p == QLatin1String("/2/files/list_folder")) {
            if (!top && (!n || !n->Folder))
                return notFound;
            return list(top ? QString() : n->Id, "entries");
        }
        if (p == QLatin1String("/2/files/create_folder_v2")) {
            if (n)
                return THttpAnswer::Json(R"({"error_summary":"path/conflict/folder/.."})", 409);
            // mid(1) drops the leading slash, so /Docs becomes a folder named Docs. The node is
            // always added at the top level.
            QJsonObject meta = json(*byId(Add(path.mid(1), true)));
            // The tag is left out of the answers for creating and uploading, and kept in listings
            // and in the answer for deleting.
            meta.remove(QStringLiteral(".tag"));
            return THttpAnswer::Json(QJsonDocument(QJsonObject{{QStringLiteral("metadata"), meta}}).toJson());
        }
        if (p == QLatin1String("/2/files/upload")) {
            // Everything before the last slash: /Docs/a.zip gives /Docs. A file at the top level
            // gives an empty path, for which atPath finds no node, so it is refused.
            const QString dir = path.section(u'/', 0, -2);
            const TNode *folder = atPath(dir, top);
            if (!folder || arg.value(QLatin1String("mode")).toString() != QLatin1String("overwrite"))
                return notFound;
            // Copied before store, which may move the list and the folder with it.
            const QString parent = folder->Id;
            store(path.section(u'/', -1), parent, R.Body);
            QJsonObject o = json(*Find(path.section(u'/', -1), parent));
            o.remove(QStringLiteral(".tag"));
            return THttpAnswer::Json(QJsonDocument(o).toJson());
        }
        if (p == QLatin1String("/2/files/download")) {
            if (!n || n->Folder)
                return notFound;
            return {200, n->Data, {{"Content-Type", "application/octet-stream"}}};
        }
        if (p == QLatin1String("/2/files/delete_v2")) {
            if (!n)
                return notFound;
            // Described before the removal, because n points into the list and is not valid
            // afterwards.
            QJsonObject meta = json(*n);
            remove(n->Id);
            return THttpAnswer::Json(QJsonDocument(QJsonObject{{QStringLiteral("metadata"), meta}}).toJson());
        }
        return {404, {}, {}};
    }

    // An upload announced but not yet sent: where the data will go once it comes.
    struct TUpload {
        QString Name;
        QString Parent;
    };
    QList<TUpload> uploads_;
    int next_ = 0;
};

} // namespace apptest
