#pragma once
// A store on 127.0.0.1 for the online tests: answers by the action "x" (query
// or form field), reads whole request bodies, keeps what it was sent. A silent
// store never answers; held actions are answered only at Release().
#include "FakeHttpServer.h"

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
    static void reply(QTcpSocket *S, const Answer &A) { apptest::SendHttpAnswer(S, {A.status, A.body, {}}); }
    void handle(QTcpSocket *s)
    {
        auto buf = std::make_shared<QByteArray>();
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buf] {
            *buf += s->readAll();
            apptest::THttpRequest r;
            if (silent || !apptest::TakeHttpRequest(*buf, r))
                return;
            QUrlQuery q(r.Url.query());
            QString action = q.queryItemValue(QStringLiteral("x"));
            // The upload names its action in the form.
            if (action.isEmpty() && r.Body.contains("name=\"x\"\r\n\r\nup")) {
                action = QStringLiteral("up");
                q.addQueryItem(QStringLiteral("x"), action);
            }
            queries << q;
            lastBody = r.Body;
            const Answer a = answers.value(action, Answer{404, "<html>not found</html>"});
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

template <typename Pred> bool storeWaitFor(Pred Done, int Ms = testutil::WaitMs) { return apptest::WaitFor(Done, Ms); }
