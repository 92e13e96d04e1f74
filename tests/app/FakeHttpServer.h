#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the network tests: each whole
// request (head and Content-Length body) goes to Handle, whose answer is sent
// and the connection closed. A silent server reads and never answers.
#include "common/Wait.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <functional>
#include <memory>

namespace apptest {

struct THttpRequest {
    QByteArray Method;
    QUrl Url;                          // path and query as sent
    QHash<QByteArray, QByteArray> Headers; // names in lower case
    QByteArray Body;
    QString Path() const { return Url.path(QUrl::FullyDecoded); }
    QString Query(const QString &Key) const
    {
        return QUrlQuery(Url).queryItemValue(Key, QUrl::FullyDecoded);
    }
    // A form field of an x-www-form-urlencoded body.
    QString Form(const QString &Key) const
    {
        QString text = QString::fromLatin1(Body);
        text.replace(u'+', u' ');
        return QUrlQuery(text).queryItemValue(Key, QUrl::FullyDecoded);
    }
};

struct THttpAnswer {
    int Status = 200;
    QByteArray Body;
    QList<QPair<QByteArray, QByteArray>> Headers;
    static THttpAnswer Json(const QByteArray &Body, int Status = 200)
    {
        return {Status, Body, {{"Content-Type", "application/json"}}};
    }
};

// Parses the request in Buf once it is whole (head and Content-Length body),
// then empties Buf; false while more is to come.
inline bool TakeHttpRequest(QByteArray &Buf, THttpRequest &R)
{
    const qsizetype end = Buf.indexOf("\r\n\r\n");
    if (end < 0)
        return false;
    const QList<QByteArray> lines = Buf.left(end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    R.Method = first.value(0);
    R.Url = QUrl::fromEncoded(first.value(1));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            R.Headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = R.Headers.value("content-length").toLongLong();
    if (Buf.size() < end + 4 + length)
        return false;
    R.Body = Buf.mid(end + 4, length);
    Buf.clear();
    return true;
}

// Sends A and closes the connection.
inline void SendHttpAnswer(QTcpSocket *S, const THttpAnswer &A)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(A.Status) + " X\r\nContent-Length: " +
                     QByteArray::number(A.Body.size()) + "\r\nConnection: close\r\n";
    for (const auto &[k, v] : A.Headers)
        out += k + ": " + v + "\r\n";
    S->write(out + "\r\n" + A.Body);
    S->disconnectFromHost();
}

class TFakeHttpServer {
public:
    std::function<THttpAnswer(const THttpRequest &)> Handle;
    bool Silent = false;
    QList<THttpRequest> Requests;

    TFakeHttpServer()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket *s = server_.nextPendingConnection())
                serve(s);
        });
    }
    QUrl Base() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort())); }
    quint16 Port() const { return server_.serverPort(); }
    int Count(const QByteArray &Method, const QString &PathStart) const
    {
        int n = 0;
        for (const THttpRequest &r : Requests)
            n += r.Method == Method && r.Path().startsWith(PathStart);
        return n;
    }

private:
    void serve(QTcpSocket *S)
    {
        auto buf = std::make_shared<QByteArray>();
        QObject::connect(S, &QTcpSocket::readyRead, S, [this, S, buf] {
            *buf += S->readAll();
            THttpRequest r;
            if (!TakeHttpRequest(*buf, r))
                return;
            Requests << r;
            if (Silent)
                return;
            SendHttpAnswer(S, Handle ? Handle(r) : THttpAnswer{404, "not found", {}});
        });
        QObject::connect(S, &QTcpSocket::disconnected, S, &QObject::deleteLater);
    }
    QTcpServer server_;
};

template <typename Pred> bool WaitFor(Pred Done, int Ms = testutil::WaitMs)
{
    return testutil::waitFor(Done, Ms);
}

} // namespace apptest
