#pragma once
// A store on 127.0.0.1 for the online tests: answers by the action "x" (query
// or form field), reads whole request bodies, keeps what it was sent. A silent
// store never answers; held actions are answered only at Release().
#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <functional>
#include <memory>

class FakeStore {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
    };
    QHash<QString, Answer> answers;
    bool silent = false;
    QSet<QString> held;
    QList<QUrlQuery> queries; // the upload's with its form's "x"
    QByteArray lastBody;

    FakeStore()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket *s = server_.nextPendingConnection())
                handle(s);
        });
    }
    QUrl base() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/store.php").arg(server_.serverPort())); }
    // The address of an action, for clients that take a whole URL.
    QString url(const QString &Action) const
    {
        return base().toString() + QStringLiteral("?x=") + Action;
    }
    // The actions asked so far, in order.
    QStringList actions() const
    {
        QStringList out;
        for (const QUrlQuery &q : queries)
            out << q.queryItemValue(QStringLiteral("x"));
        return out;
    }
    int pending() const { return int(pending_.size()); }
    // Answers every held request.
    void Release()
    {
        const auto waiting = std::move(pending_);
        pending_.clear();
        for (const auto &send : waiting)
            send();
    }

private:
    static void reply(QTcpSocket *S, const Answer &A)
    {
        S->write("HTTP/1.1 " + QByteArray::number(A.status) + " X\r\nContent-Length: " +
                 QByteArray::number(A.body.size()) + "\r\nConnection: close\r\n\r\n" + A.body);
        S->disconnectFromHost();
    }
    void handle(QTcpSocket *s)
    {
        auto buf = std::make_shared<QByteArray>();
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buf] {
            *buf += s->readAll();
            const qsizetype end = buf->indexOf("\r\n\r\n");
            if (end < 0 || silent)
                return;
            const QByteArray head = buf->left(end);
            qsizetype length = 0;
            for (const QByteArray &line : head.split('\n'))
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            if (buf->size() < end + 4 + length)
                return;
            const QByteArray body = buf->mid(end + 4, length);
            const QByteArray target = head.left(head.indexOf("\r\n")).split(' ').value(1);
            QUrlQuery q(QUrl(QString::fromLatin1(target)).query());
            QString action = q.queryItemValue(QStringLiteral("x"));
            // The upload names its action in the form.
            if (action.isEmpty() && body.contains("name=\"x\"\r\n\r\nup")) {
                action = QStringLiteral("up");
                q.addQueryItem(QStringLiteral("x"), action);
            }
            queries << q;
            lastBody = body;
            const Answer a = answers.value(action, Answer{404, "<html>not found</html>"});
            buf->clear();
            if (held.contains(action)) {
                QPointer<QTcpSocket> later(s);
                pending_.push_back([later, a] {
                    if (later)
                        reply(later, a);
                });
                return;
            }
            reply(s, a);
        });
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    }
    QTcpServer server_;
    QList<std::function<void()>> pending_;
};

template <typename Pred> bool storeWaitFor(Pred Done, int Ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!Done() && t.elapsed() < Ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return Done();
}
