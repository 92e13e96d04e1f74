#pragma once
// Sign-in to a cloud drive: the OAuth 2 authorization-code flow with PKCE
// (S256) and a loopback redirect received on 127.0.0.1 only, the state of the
// answer checked, and the tokens kept in a file of the owner's alone (mode
// 0600) that is never logged nor put in a backup archive.
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QMultiMap>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QOAuth2AuthorizationCodeFlow;
class QOAuthHttpServerReplyHandler;
class TFolder;

struct TDriveAuthConfig {
    QUrl AuthorizeUrl;
    QUrl TokenUrl;
    QString ClientId;
    QString Secret; // may be empty: PKCE stands in for it
    QString Scope;
    // The redirect's host as registered: "localhost" or "127.0.0.1"; the
    // listener is on 127.0.0.1 in both cases.
    QString RedirectHost = QStringLiteral("127.0.0.1");
    // Loopback ports tried in order; 0 takes any free one (tests).
    QList<quint16> Ports;
    // Further parameters of the authorization request.
    QMultiMap<QString, QVariant> ExtraAuthorize;
    QString TokenFile;
    // The page the browser shows after the redirect.
    QString DoneText;
    int TimeOut = 300000; // ms for the whole sign-in
    int CallTimeOut = 30000; // ms for a token request
};

struct TDriveTokens {
    QString Access;
    QString Refresh;
    QDateTime Expires; // invalid: unknown
    bool Fresh(const QDateTime &Now) const { return !Access.isEmpty() && (!Expires.isValid() || Now.secsTo(Expires) > 60); }
};

// The token file: "Access=", "Refresh=" and "Expires=" (ISO date-time) lines.
// Written whole through a file of mode 0600; false when it cannot be.
bool SaveDriveTokens(const QString &File, const TDriveTokens &Tokens);
// Read only where the file is this user's own and nobody else may write it.
bool LoadDriveTokens(const QString &File, TDriveTokens &Tokens);
// Removes this user's token file Name in Folder (a sign-out); another user's
// at the name stays.
void DropDriveTokens(const TFolder &Folder, const QString &Name);

// PKCE: a verifier of 43 characters and its S256 challenge (base64url, no padding).
QString PkceVerifier();
QString PkceChallenge(const QString &Verifier);

class TDriveAuth : public QObject {
public:
    TDriveAuth(QNetworkAccessManager *Net, const TDriveAuthConfig &Config, QObject *Parent = nullptr);
    ~TDriveAuth() override;

    using TDone = std::function<void(bool Ok)>;
    // A fresh stored token answers at once; a stored refresh token is used
    // next; otherwise the browser sign-in runs. Done is called once.
    void Connect(const TDone &Done);
    // The stored access token is spent (the drive answered "unauthorized").
    void Expire();
    void Abort();
    QString AccessToken() const { return tokens_.Access; }
    // The port the redirect listener took (0 when none).
    quint16 ListenPort() const { return port_; }

    // Opens the authorization address; the desktop's browser unless set.
    std::function<void(const QUrl &Url)> OpenBrowser;

private:
    void refresh();
    void signIn();
    void finish(bool Ok);
    void granted();

    QNetworkAccessManager *net_;
    TDriveAuthConfig config_;
    TDriveTokens tokens_;
    TDone done_;
    QOAuth2AuthorizationCodeFlow *flow_ = nullptr;
    QOAuthHttpServerReplyHandler *handler_ = nullptr;
    QPointer<QNetworkReply> refreshReply_;
    QTimer timer_;
    QString verifier_;
    QString redirect_;
    quint16 port_ = 0;
};
