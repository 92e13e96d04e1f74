#pragma once
// Fixtures of the shell tests, kept for the screens that follow: a program folder
// in a temporary directory, and a network guard that fails a test whose code asks
// for any address other than the loopback one. (A fake HTTP server on 127.0.0.1
// is in tests/foundation/LocalHttpServer.h; the maker's host can point at one.)
#include "app/AppStart.h"
#include "common/TestUtil.h"
#include "common/Wait.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FuncFiles.h"
#include "foundation/Lang.h"
#include "foundation/LocalHttpServer.h"
#include "foundation/Public.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMutex>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThreadPool>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QNetworkProxyFactory>
#include <gtest/gtest.h>

#include <array>

namespace apptest {

// A program folder: the executable's folders under a fresh temporary directory,
// with the shipped style files and the generated zone lists unless told otherwise.
class TProgramFolder {
public:
    explicit TProgramFolder(bool WithStyles = true, bool WithZones = true)
    {
        EXPECT_TRUE(dir_.isValid());
        if (WithStyles) {
            const QString src = testutil::sourceDir() + QStringLiteral("/data/style");
            QDir().mkpath(path() + QStringLiteral("/style"));
            for (const QString &f : QDir(src).entryList(QDir::Files))
                QFile::copy(src + QLatin1Char('/') + f, path() + QStringLiteral("/style/") + f);
        }
        if (WithZones)
            copyZones(QStringLiteral(VELMORA_ZONEDIC_DIR));
        AppInit(path());
        // The vocabulary of the program's language object, whichever object of an
        // earlier test loaded it last.
        if (VadLang)
            VadLang->InitConst();
        // The word base the build generates (beside its zone-id list).
        if (WithZones)
            DataPath = QStringLiteral(VELMORA_WORDBASE_DIR "/");
    }
    QString path() const { return dir_.path(); }

private:
    void copyZones(const QString &Zones)
    {
        QDir().mkpath(path() + QStringLiteral("/data"));
        QFile::copy(Zones + QStringLiteral("/data/TimeZone.id"), path() + QStringLiteral("/data/TimeZone.id"));
        for (const QString &code : QDir(Zones + QStringLiteral("/lang")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QDir().mkpath(path() + QStringLiteral("/lang/") + code);
            QFile::copy(Zones + QStringLiteral("/lang/") + code + QStringLiteral("/TimeZone.lng"),
                        path() + QStringLiteral("/lang/") + code + QStringLiteral("/TimeZone.lng"));
        }
    }
    QTemporaryDir dir_;
};

// Every request through Qt's network stack asks the proxy factory first: the
// guard records any host that is not the loopback and sends it nowhere.
class TNetworkGuard {
public:
    TNetworkGuard() { QNetworkProxyFactory::setApplicationProxyFactory(new TFactory(this)); }
    // Qt owns the factory: installing none deletes it.
    ~TNetworkGuard() { QNetworkProxyFactory::setApplicationProxyFactory(nullptr); }
    QStringList hosts()
    {
        QMutexLocker lock(&mutex_);
        return hosts_;
    }

private:
    class TFactory : public QNetworkProxyFactory {
    public:
        explicit TFactory(TNetworkGuard *Guard) : guard_(Guard) {}
        QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &Query) override
        {
            const QString host = Query.peerHostName();
            const QHostAddress addr(host);
            if (host == QStringLiteral("localhost") || (!addr.isNull() && addr.isLoopback()))
                return {QNetworkProxy::NoProxy};
            {
                QMutexLocker lock(&guard_->mutex_);
                guard_->hosts_ << host;
            }
            // A proxy that refuses: the request fails at once.
            return {QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 9)};
        }

    private:
        TNetworkGuard *guard_;
    };
    QMutex mutex_;
    QStringList hosts_;
};

// The maker's host pointed at a local server for one test.
class TFakeMakerHost {
public:
    TFakeMakerHost()
    {
        saved_ = VYRURLAry;
        scheme_ = VadNetConfig().Scheme;
        VYRURLAry = {server.host(), QString(), QString()};
        VadNetConfig().Scheme = QStringLiteral("http");
        // A configured host makes the window probe the search site too: here, not the internet.
        google_ = VadNetConfig().GoogleURL;
        VadNetConfig().GoogleURL = server.url(QStringLiteral("/"));
        ResetIsOnline();
    }
    ~TFakeMakerHost()
    {
        // The probe runs on the pool; it must end before the configuration it reads goes back.
        NetworkTasks().waitForDone();
        VYRURLAry = saved_;
        VadNetConfig().Scheme = scheme_;
        VadNetConfig().GoogleURL = google_;
        ResetIsOnline();
    }
    LocalHttpServer server;

private:
    std::array<QString, 3> saved_;
    QString scheme_;
    QString google_;
};

} // namespace apptest
