#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for the download tests; runs on the
// event loop of the test's thread, which the blocking downloads spin.
#include <QtCore/QHash>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <memory>

class LocalHttpServer {
public:
    // Answer: whole reply at once; Silent: never answers; Drop: closes at once;
    // Trickle: announces the body, then sends one byte every 50 ms;
    // NoLength: the body without a length, ended by closing the connection.
    enum class Mode { Answer, Silent, Drop, Trickle, NoLength };
    struct Route {
        int status = 200;
        QByteArray body;
    };

    explicit LocalHttpServer(Mode mode = Mode::Answer) : mode_(mode)
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket *s = server_.nextPendingConnection())
                handle(s);
        });
    }

    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(server_.serverPort()); }
    QString url(const QString &path) const { return QStringLiteral("http://") + host() + path; }
    void route(const QString &path, int status, const QByteArray &body) { routes_[path] = {status, body}; }

    int connections = 0;
    int trickled = 0; // body bytes a trickling host has sent
    QStringList hits; // request targets, in order

private:
    void handle(QTcpSocket *s)
    {
        ++connections;
        if (mode_ == Mode::Drop) {
            s->abort();
            s->deleteLater();
            return;
        }
        if (mode_ == Mode::Silent)
            return; // kept open, never answered; the server owns it
        auto buf = std::make_shared<QByteArray>();
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buf] {
            *buf += s->readAll();
            if (buf->indexOf("\r\n\r\n") < 0)
                return;
            const QList<QByteArray> first = buf->left(buf->indexOf("\r\n")).split(' ');
            const QString target = first.size() > 1 ? QString::fromLatin1(first[1]) : QString();
            hits << target;
            const Route r = routes_.value(target, Route{404, "<html>not found</html>"});
            if (mode_ == Mode::Trickle) {
                s->write("HTTP/1.1 200 X\r\nContent-Length: 100000\r\n\r\n");
                auto *timer = new QTimer(s);
                QObject::connect(timer, &QTimer::timeout, s, [this, s] {
                    s->write("x");
                    ++trickled;
                });
                timer->start(50);
                return;
            }
            if (mode_ == Mode::NoLength) {
                s->write("HTTP/1.1 " + QByteArray::number(r.status) + " X\r\nConnection: close\r\n\r\n" + r.body);
                s->disconnectFromHost();
                return;
            }
            QByteArray out = "HTTP/1.1 " + QByteArray::number(r.status) + " X\r\nContent-Length: " +
                             QByteArray::number(r.body.size()) + "\r\nConnection: close\r\n\r\n" + r.body;
            s->write(out);
            s->disconnectFromHost();
        });
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    }

    Mode mode_;
    QTcpServer server_;
    QHash<QString, Route> routes_;
};

// A port on 127.0.0.1 on which nothing listens: connections are refused at once.
inline QString refusedHost()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 port = s.serverPort();
    s.close();
    return QStringLiteral("127.0.0.1:%1").arg(port);
}
