/*
 * Gets a usable access token for a cloud drive and keeps the tokens in a small text file.
 * Connect() loads the file and then takes the shortest way: tokens still fresh are used as they
 * are, a refresh token is exchanged for a new access token, and otherwise the user signs in
 * through the browser with OAuth 2 and PKCE. Each way ends in finish(), which tears down whatever
 * is running through Abort() and then reports once. One timer bounds the sign-in, first for the
 * user and then for the token exchange.
 */
#include "app/CloudDriveAuth.h"

#include "foundation/FuncFiles.h"
#include "foundation/FileTrust.h"
#include "foundation/FolderReader.h"
#include "foundation/FolderWriter.h"
#include "foundation/HeldFolder.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRandomGenerator>
#include <QtCore/QUrlQuery>
#include <QtGui/QDesktopServices>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetworkAuth/QOAuth2AuthorizationCodeFlow>
#include <QtNetworkAuth/QOAuthHttpServerReplyHandler>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The URL alphabet without padding, so the text needs no escaping in an address. 32 bytes give 43
// characters.
QString base64Url(const QByteArray &Data)
{
    return QString::fromLatin1(Data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Bytes must be a multiple of 4: the generator fills whole 32-bit words, and a remainder would
// stay uninitialized. 24 bytes are 6 words and give 32 characters.
QString randomText(int Bytes)
{
    QByteArray b(Bytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(b.data()), Bytes / 4);
    return base64Url(b);
}

void replaceParameter(QMultiMap<QString, QVariant> &P, const QString &Key, const QVariant &Value)
{
    // insert on a multi map adds a second value beside the old one, so the key has to be cleared
    // first.
    P.remove(Key);
    P.insert(Key, Value);
}
} // namespace

bool SaveDriveTokens(const QString &File, const TDriveTokens &Tokens)
{
    // Only into the folder as it stands (the backup folder, held since the
    // start): no folder is made by a name on the way.
    QByteArray text = "Access=" + Tokens.Access.toUtf8() + "\nRefresh=" + Tokens.Refresh.toUtf8() + "\nExpires=";
    // Without a valid time the line stays "Expires=", which is read back as an invalid time.
    if (Tokens.Expires.isValid())
        text += Tokens.Expires.toUTC().toString(Qt::ISODate).toLatin1();
    text += '\n';
    // Private from its first byte.
    return VadWriteFile(FolderOfPath(File), NameOfPath(File), text);
}

// Tokens is emptied first, so after a failure nothing of the caller's earlier values remains. True
// means that at least one of the two tokens was found; a refresh token alone is enough to get a
// new access token.
bool LoadDriveTokens(const QString &File, TDriveTokens &Tokens)
{
    Tokens = TDriveTokens();
    // Only as itself: a link planted at the name may lead to anyone's file.
    // Only this user's own, which nobody else may write: another user's file
    // in a shared backup folder is no sign-in of this user's.
    TFolderFile f = OpenFileNoFollow(File, TTrust::OwnFile);
    QByteArray data;
    // More than 65536 bytes is not expected of a file with three short lines.
    if (!f.ReadAll(data, 64 * 1024))
        return false;
    for (const QByteArray &line : data.split('\n')) {
        // Split at the first "=" only, as a token may contain that character: "Access=ab=c" gives
        // the value "ab=c". Lines without one and unknown keys are skipped, and a repeated key
        // takes its last value.
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QByteArray key = line.left(eq).trimmed();
        const QString value = QString::fromUtf8(line.mid(eq + 1)).trimmed();
        if (key == "Access")
            Tokens.Access = value;
        else if (key == "Refresh")
            Tokens.Refresh = value;
        else if (key == "Expires")
            Tokens.Expires = QDateTime::fromString(value, Qt::ISODate);
    }
    return !Tokens.Access.isEmpty() || !Tokens.Refresh.isEmpty();
}

void DropDriveTokens(const TFolder &Folder, const QString &Name)
{
    // Through the held folder: whatever stands at the folder's name now is
    // never reached. Only this user's own entry, as itself.
    const QByteArray name = QFile::encodeName(Name);
    struct stat st {};
    // The name must be a single entry of the folder, so an empty one or one with a slash is
    // ignored. The owner is checked on the entry itself, even when it is a link, and a failure is
    // silent.
    if (Folder.IsOpen() && !name.isEmpty() && !name.contains('/') &&
        ::fstatat(Folder.Fd(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_uid == ::geteuid())
        ::unlinkat(Folder.Fd(), name.constData(), 0);
}

// 43 characters, the shortest verifier PKCE accepts.
QString PkceVerifier() { return randomText(32); }

QString PkceChallenge(const QString &Verifier)
{
    // The SHA-256 form, which signIn has to announce as "S256". The digest is 32 bytes, so the
    // challenge has 43 characters too.
    return base64Url(QCryptographicHash::hash(Verifier.toLatin1(), QCryptographicHash::Sha256));
}

TDriveAuth::TDriveAuth(QNetworkAccessManager *Net, const TDriveAuthConfig &Config, QObject *Parent)
    : QObject(Parent), net_(Net), config_(Config)
{
    timer_.setSingleShot(true);
    // Running out of time ends the attempt like any other failure.
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { finish(false); });
}

TDriveAuth::~TDriveAuth()
{
    // Dropped first, so no completion can be called while the object is going away.
    done_ = nullptr;
    Abort();
}

void TDriveAuth::Connect(const TDone &Done)
{
    // Ends an attempt still running. Its completion is replaced in the next line without being
    // called.
    Abort();
    done_ = Done;
    // The result is not needed: a failed load leaves the tokens empty, and that leads to signIn
    // below.
    LoadDriveTokens(config_.TokenFile, tokens_);
    if (tokens_.Fresh(QDateTime::currentDateTimeUtc())) {
        // Reported from the event loop, so the caller has returned from Connect before Done runs.
        QTimer::singleShot(0, this, [this] { finish(true); });
        return;
    }
    if (!tokens_.Refresh.isEmpty())
        refresh();
    else
        signIn();
}

// For an access token the service no longer takes. Only that token is cleared, in memory and in
// the file; the refresh token stays for the next Connect.
void TDriveAuth::Expire()
{
    tokens_.Access.clear();
    SaveDriveTokens(config_.TokenFile, tokens_);
}

void TDriveAuth::Abort()
{
    timer_.stop();
    if (refreshReply_) {
        // abort() emits finished, and the handler in refresh() would take that for an answer and
        // call finish() again.
        refreshReply_->disconnect(this);
        refreshReply_->abort();
        refreshReply_->deleteLater();
    }
    if (handler_) {
        handler_->disconnect(this);
        handler_->close();
        // deleteLater and not delete, because finish() can be called from a signal of the handler
        // or the flow, which must outlive that call.
        handler_->deleteLater();
        handler_ = nullptr;
    }
    if (flow_) {
        flow_->disconnect(this);
        flow_->deleteLater();
        // Checks still queued from signIn look at this pointer and do nothing once it is null.
        flow_ = nullptr;
    }
    if (net_)
        net_->disconnect(this);
    port_ = 0;
}

void TDriveAuth::finish(bool Ok)
{
    // The completion is moved out first, so it can be called once at most, and it runs after the
    // cleanup, so it may call Connect again at once.
    TDone done = std::exchange(done_, nullptr);
    Abort();
    if (done)
        done(Ok);
}

void TDriveAuth::refresh()
{
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("refresh_token"));
    // Encoded by hand because QUrlQuery leaves a "+" as it is, and form data reads that as a
    // space. "a+b" is sent as "a%2Bb".
    form.addQueryItem(QStringLiteral("refresh_token"), QString::fromLatin1(QUrl::toPercentEncoding(tokens_.Refresh)));
    form.addQueryItem(QStringLiteral("client_id"), QString::fromLatin1(QUrl::toPercentEncoding(config_.ClientId)));
    if (!config_.Secret.isEmpty())
        form.addQueryItem(QStringLiteral("client_secret"), QString::fromLatin1(QUrl::toPercentEncoding(config_.Secret)));
    QNetworkRequest r(config_.TokenUrl);
    r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    r.setTransferTimeout(config_.CallTimeOut);
    QNetworkReply *reply = net_->post(r, form.toString(QUrl::FullyEncoded).toLatin1());
    // Kept so that Abort can stop the request.
    refreshReply_ = reply;
    QObject::connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        refreshReply_ = nullptr;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Reads 1048576 bytes at most. An answer that is no JSON object gives an empty one, hence
        // an empty access token and no success.
        const QJsonObject o = QJsonDocument::fromJson(reply->read(1 << 20)).object();
        const QString access = o.value(QLatin1String("access_token")).toString();
        if (status == 200 && reply->error() == QNetworkReply::NoError && !access.isEmpty()) {
            tokens_.Access = access;
            // The service may leave the refresh token out when the old one stays valid, so the old
            // one is then kept.
            if (o.value(QLatin1String("refresh_token")).isString())
                tokens_.Refresh = o.value(QLatin1String("refresh_token")).toString();
            const int expires = o.value(QLatin1String("expires_in")).toInt();
            // An expires_in of 3600 sets the time one hour ahead; a missing or non-positive one
            // leaves it invalid.
            tokens_.Expires = expires > 0 ? QDateTime::currentDateTimeUtc().addSecs(expires) : QDateTime();
            // Success needs the save as well, so a token that could not be stored is reported as a
            // failure.
            return finish(SaveDriveTokens(config_.TokenFile, tokens_));
        }
        // A refused refresh token needs a new sign-in; no answer at all is a failure.
        if (status == 400 || status == 401) {
            // The refused tokens go from memory and disk before the sign-in, which continues the
            // same attempt: done_ is still waiting.
            tokens_ = TDriveTokens();
            DropDriveTokens(FolderOfPath(config_.TokenFile), NameOfPath(config_.TokenFile));
            return signIn();
        }
        // Other statuses, such as 500 or none at all, leave the stored tokens for a later attempt.
        finish(false);
    });
}

// Sets up the local receiver, the flow and all connections first, and starts the flow last,
// because grant() can emit its signals at once.
void TDriveAuth::signIn()
{
    // Port 0 lets the system choose a free one. A configured list is tried in order until a port
    // can be opened.
    const QList<quint16> ports = config_.Ports.isEmpty() ? QList<quint16>{0} : config_.Ports;
    // The redirect is received on the loopback interface only.
    handler_ = new QOAuthHttpServerReplyHandler(QHostAddress::LocalHost, ports.first(), this);
    for (qsizetype i = 1; i < ports.size() && !handler_->isListening(); ++i)
        handler_->listen(QHostAddress::LocalHost, ports[i]);
    if (!handler_->isListening()) {
        // Deferred, since signIn may be running inside Connect, whose caller should not be called
        // back yet.
        QTimer::singleShot(0, this, [this] { finish(false); });
        return;
    }
    port_ = handler_->port();
    if (!config_.DoneText.isEmpty())
        handler_->setCallbackText(config_.DoneText);
    // Carries the port really opened. It is kept because the authorization and the token request
    // must name the same address.
    redirect_ = QStringLiteral("http://%1:%2/").arg(config_.RedirectHost).arg(port_);
    verifier_ = PkceVerifier();

    flow_ = new QOAuth2AuthorizationCodeFlow(net_, this);
    flow_->setReplyHandler(handler_);
    flow_->setAuthorizationUrl(config_.AuthorizeUrl);
    flow_->setAccessTokenUrl(config_.TokenUrl);
    flow_->setClientIdentifier(config_.ClientId);
    if (!config_.Secret.isEmpty())
        flow_->setClientIdentifierSharedKey(config_.Secret);
    flow_->setScope(config_.Scope);
    flow_->setState(randomText(24));
    // The challenge goes out with the authorization and the verifier only with the token request,
    // which lets the service see that both come from the same program.
    flow_->setModifyParametersFunction([this](QAbstractOAuth::Stage Stage, QMultiMap<QString, QVariant> *P) {
        if (Stage == QAbstractOAuth::Stage::RequestingAuthorization) {
            replaceParameter(*P, QStringLiteral("redirect_uri"), redirect_);
            // No scope means the app's own permissions (Dropbox); an empty one is refused.
            if (config_.Scope.isEmpty())
                P->remove(QStringLiteral("scope"));
            P->insert(QStringLiteral("code_challenge"), PkceChallenge(verifier_));
            P->insert(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
            // Applied last, so a configured parameter replaces one of the same name set above.
            for (auto it = config_.ExtraAuthorize.cbegin(); it != config_.ExtraAuthorize.cend(); ++it)
                replaceParameter(*P, it.key(), it.value());
        } else if (Stage == QAbstractOAuth::Stage::RequestingAccessToken) {
            // Encoded as the flow encodes its own redirect address.
            replaceParameter(*P, QStringLiteral("redirect_uri"), QUrl::toPercentEncoding(redirect_));
            P->insert(QStringLiteral("code_verifier"), verifier_);
        }
    });
    // The answer must carry our state and a code; anything else ends the sign-in.
    QObject::connect(handler_, &QAbstractOAuthReplyHandler::callbackReceived, this, [this](const QVariantMap &Data) {
        if (!flow_ || Data.value(QStringLiteral("state")).toString() != flow_->state() ||
            Data.value(QStringLiteral("code")).toString().isEmpty())
            return finish(false);
        // The user is done; from here CallTimeOut bounds the wait for the token endpoint instead
        // of TimeOut.
        timer_.start(config_.CallTimeOut);
    });
    QObject::connect(flow_, &QAbstractOAuth::granted, this, [this] { granted(); });
    QObject::connect(flow_, &QAbstractOAuth2::error, this, [this] { finish(false); });
    QObject::connect(flow_, &QAbstractOAuth::authorizeWithBrowser, this, [this](const QUrl &Url) {
        if (OpenBrowser)
            OpenBrowser(Url);
        else
            QDesktopServices::openUrl(Url);
    });
    // The flow says nothing when the token endpoint refuses: watch its answer.
    QObject::connect(net_, &QNetworkAccessManager::finished, this, [this](QNetworkReply *Reply) {
        // The manager also reports replies of other requests, so only those from the token address
        // count. The query is left out on both sides of the comparison.
        if (!flow_ || Reply->url().adjusted(QUrl::RemoveQuery) != config_.TokenUrl.adjusted(QUrl::RemoveQuery))
            return;
        // The flow reads the answer after this signal; look once it has.
        QTimer::singleShot(0, this, [this] {
            // After a success granted() has already run and Abort has cleared flow_, so this check
            // ends nothing then.
            if (flow_ && flow_->status() != QAbstractOAuth::Status::Granted)
                finish(false);
        });
    });
    // Started before grant() and covers the time the user spends in the browser.
    timer_.start(config_.TimeOut);
    flow_->grant();
}

// The tokens are copied out before finish(), whose Abort lets the flow go. Without a refresh token
// from the service Refresh is empty, and Connect has to sign in again once the access token is no
// longer fresh.
void TDriveAuth::granted()
{
    if (!flow_)
        return;
    tokens_.Access = flow_->token();
    tokens_.Refresh = flow_->refreshToken();
    tokens_.Expires = flow_->expirationAt().toUTC();
    finish(!tokens_.Access.isEmpty() && SaveDriveTokens(config_.TokenFile, tokens_));
}
