/*
 * Talks HTTP to a store of backup archives, with one request under way at a time. A public action
 * first asks Available() and Busy(), builds an address signed with the device, a salt and the
 * current second, sends it, and hands the reply to start(), which marks the store busy and wires
 * up progress. The answer is judged in the action's own finished handler, by status first and then
 * by body, and goes out through the matching Done callback. The handlers clear reply_ before that
 * callback runs, so a callback may start the next request itself.
 */
#include "app/BackupStore.h"

#include "foundation/FuncFiles.h"
#include "foundation/FolderReader.h"
#include "foundation/FolderWriter.h"
#include "foundation/HeldFolder.h"
#include "foundation/Lang.h"
#include "foundation/VadFormat.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QHttpMultiPart>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <utility>
#include <fcntl.h>
#include <unistd.h>

namespace {
template <typename F, typename... A> void call(const F &Fn, A &&...Args)
{
    // Calling an empty std::function throws, so a callback that nobody installed is passed over
    // here.
    if (Fn)
        Fn(std::forward<A>(Args)...);
}

// Answers other than archives are short texts.
constexpr qint64 kTextMaxBytes = qint64(1) << 20;

int statusOf(QNetworkReply *Reply)
{
    // When no HTTP status line arrived the attribute is an invalid QVariant and toInt() gives 0.
    // failureOf relies on that 0 to tell silence from a refusal.
    return Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// Status 200 without a transport error.
bool replied200(QNetworkReply *Reply)
{
    return Reply->error() == QNetworkReply::NoError && statusOf(Reply) == 200;
}

// What a request that did not end in status 200 counts as.
TVadBackupStore::TResult failureOf(QNetworkReply *Reply)
{
    // A 404 or a redirect has a status and counts as Failed, while a refused connection leaves 0
    // and counts as NoAnswer. A transfer that breaks off after its 200 header also has a status,
    // so it is Failed.
    return statusOf(Reply) == 0 ? TVadBackupStore::TResult::NoAnswer : TVadBackupStore::TResult::Failed;
}

QString keyOf(TBackupType Type)
{
    // Export and Import share key 3, the same number ParseBackupList looks for in a line's mode
    // when it lists for Import.
    return QString::number(Type == TBackupType::Export || Type == TBackupType::Import ? 3 : 2);
}
} // namespace

bool BackupStoreUrlAllowed(const QUrl &Base)
{
    if (!Base.isValid() || Base.host().isEmpty())
        return false;
    const QString scheme = Base.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    // The host is compared as text, so plain http to "localhost" is refused even though it usually
    // means the same machine.
    return scheme == QLatin1String("http") && Base.host() == QLatin1String("127.0.0.1");
}

QString BackupStoreChk(const QString &DeviceID, const QString &Salt, const QString &Dts)
{
    // The three parts are joined without separators and in this order, so swapping them changes
    // the sum. toHex() gives 32 lower-case digits.
    return QString::fromLatin1(
        QCryptographicHash::hash((DeviceID + Salt + Dts).toUtf8(), QCryptographicHash::Md5).toHex());
}

QList<TVadBackupFile> ParseBackupList(const QString &Text, TBackupType Type)
{
    QList<TVadBackupFile> files;
    if (Text.contains(QLatin1String("no backup")))
        return files;
    static const QRegularExpression sep(QStringLiteral("[,\\s]+"));
    for (const QString &line : Text.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
        // Blanks split as well as commas, so date and time are two fields. The line
        // "2,1024,2024-01-05 10:20:30,7,ABCD1234,12" gives seven: mode 2, size 1024, date, time,
        // id 7, device ABCD1234, count 12. Empty fields are dropped rather than kept as gaps.
        const QStringList f = line.split(sep, Qt::SkipEmptyParts);
        if (f.size() < 4)
            continue;
        bool ok = false;
        const int mode = f[0].toInt(&ok);
        if (!ok || mode < 0)
            continue;
        // Two truth values are compared: Import with mode 3 is true against true and stays, Export
        // with mode 3 is false against true and is skipped.
        if ((Type == TBackupType::Import) != (mode == 3))
            continue;
        TVadBackupFile b;
        b.Mode = mode;
        b.Name = Translate(QStringLiteral("BackupMode") + QString::number(mode));
        b.Size = f[1].toLongLong();
        b.Date = f[2] + u' ' + f[3];
        b.DateTime = QDateTime::fromString(b.Date, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // The id, device and count are optional; a short line leaves the defaults of
        // TVadBackupFile in place.
        if (f.size() > 4)
            b.BID = f[4].toInt();
        if (f.size() > 5)
            b.HID = f[5];
        if (f.size() > 6) {
            b.Count = f[6].toInt(&ok);
            // A failed toInt() has already put 0 into Count, which would read as a known count of
            // no records. It is set back to -1, the mark for unknown.
            if (!ok)
                b.Count = -1;
        }
        files << b;
    }
    return files;
}

QString BackupFileText(const TVadBackupFile &File)
{
    // Zero is a known count and is shown; a negative one leaves the bare name.
    if (File.Count < 0)
        return File.Name;
    return File.Name + VadFormat(Translate(QStringLiteral("BirCount")), {File.Count});
}

QString BackupFileDetail(const TVadBackupFile &File)
{
    if (File.HID.isEmpty())
        return File.Date;
    // For HID "ABCD1234" the date is followed by "-A1234". An HID shorter than four characters
    // repeats its first one: "AB" gives "-AAB".
    return File.Date + u'-' + File.HID.left(1) + File.HID.right(4);
}

TVadBackupStore::TVadBackupStore(QNetworkAccessManager *Net, const TBackupStoreConfig &Config, QObject *Parent)
    : QObject(Parent), net_(Net), config_(Config)
{
}

TVadBackupStore::~TVadBackupStore()
{
    // Ends a running request together with its owner, without a Done call.
    Abort();
}

bool TVadBackupStore::Available() const
{
    return net_ && BackupStoreUrlAllowed(config_.Base) && !config_.Salt.isEmpty() && !config_.DeviceID.isEmpty();
}

void TVadBackupStore::Abort()
{
    // The order matters: abort() emits finished at once, so the handlers are disconnected first
    // and a cancelled request makes no Done call. Clearing reply_ before that makes Busy() false
    // straight away.
    if (QNetworkReply *r = reply_.data()) {
        reply_.clear();
        r->disconnect(this);
        r->abort();
        r->deleteLater();
    }
}

QUrl TVadBackupStore::actionUrl(const QString &Action, const QList<QPair<QString, QString>> &Extra, QString &Dts,
                                QString &Chk) const
{
    // The same second goes into the checksum and into the dts field, so it is taken once. Both
    // values are handed back because Upload has to repeat them in its form.
    Dts = QString::number(QDateTime::currentSecsSinceEpoch());
    Chk = BackupStoreChk(config_.DeviceID, config_.Salt, Dts);
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("x"), Action);
    q.addQueryItem(QStringLiteral("key1"), config_.DeviceID);
    for (const auto &kv : Extra)
        q.addQueryItem(kv.first, kv.second);
    q.addQueryItem(QStringLiteral("chk"), Chk);
    q.addQueryItem(QStringLiteral("dts"), Dts);
    QUrl url = config_.Base;
    url.setQuery(q);
    return url;
}

// An entry is named to the store by its mode, count and BID together. An unknown count is sent as
// it stands, as -1.
QUrl TVadBackupStore::entryUrl(const QString &Action, const TVadBackupFile &Entry) const
{
    QString dts, chk;
    return actionUrl(Action,
                     {{QStringLiteral("key2"), QString::number(Entry.Mode)},
                      {QStringLiteral("key3"), QString::number(Entry.Count)},
                      {QStringLiteral("bid"), QString::number(Entry.BID)}},
                     dts, chk);
}

bool TVadBackupStore::start(QNetworkReply *Reply, int TimeOut)
{
    Q_UNUSED(TimeOut);
    // From here Busy() answers true. The QPointer also falls back to null if the reply is
    // destroyed in some other way.
    reply_ = Reply;
    // An answer that grows past the cap is aborted while it arrives; that raises finished with an
    // error, so the action's handler still reports a failure. Total is -1 when the server names no
    // length, and then no percentage is sent.
    connect(Reply, &QNetworkReply::downloadProgress, this, [this, Reply](qint64 Got, qint64 Total) {
        if (Got > BackupStoreMaxBytes)
            Reply->abort();
        else if (Total > 0)
            call(Progress, int(Got * 100 / Total));
    });
    // The test on Total avoids a division by zero as well as an unknown length.
    connect(Reply, &QNetworkReply::uploadProgress, this, [this](qint64 Sent, qint64 Total) {
        if (Total > 0)
            call(Progress, int(Sent * 100 / Total));
    });
    return true;
}

namespace {
QNetworkRequest requestOf(const QUrl &Url, int TimeOut)
{
    QNetworkRequest req(Url);
    // This timeout counts milliseconds without any bytes moving, not the whole duration, so a long
    // but steady transfer is not cut off.
    req.setTransferTimeout(TimeOut);
    // Redirects are not followed: a 302 comes back as it is, is not 200, and ends as Failed.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return req;
}

// The body of a finished text answer, empty when over the cap.
QByteArray textBody(QNetworkReply *Reply)
{
    // Reading one byte past the cap tells a body of exactly 1048576 bytes, which is kept, from a
    // longer one, which becomes empty.
    const QByteArray body = Reply->read(kTextMaxBytes + 1);
    return body.size() > kTextMaxBytes ? QByteArray() : body;
}
} // namespace

bool TVadBackupStore::Count(TBackupType Type)
{
    if (!Available() || Busy())
        return false;
    QString dts, chk;
    QNetworkReply *r =
        net_->get(requestOf(actionUrl(QStringLiteral("num"), {{QStringLiteral("key2"), keyOf(Type)}}, dts, chk),
                            config_.TimeOut));
    start(r, config_.TimeOut);
    connect(r, &QNetworkReply::finished, this, [this, r] {
        reply_.clear();
        // The handler runs inside a signal of this reply, so the reply is released later from the
        // event loop instead of being deleted here.
        r->deleteLater();
        if (!replied200(r)) {
            call(CountDone, failureOf(r), 0);
            return;
        }
        bool ok = false;
        const int n = QString::fromUtf8(textBody(r)).trimmed().toInt(&ok);
        // A 200 answer that is no number is reported as Ok with a count of 0.
        call(CountDone, TResult::Ok, ok ? n : 0);
    });
    return true;
}

bool TVadBackupStore::Upload(const TFolderFile &File, const QString &Name, TBackupType Type, int RecordCount)
{
    if (!Available() || Busy())
        return false;
    // Kept on the heap because the body is read from it while the request runs, long after this
    // method has returned.
    auto *file = new QFile;
    // The size is asked only once the file is open. A file of exactly BackupStoreMaxBytes is
    // already too big.
    if (!File.OpenQFile(*file) || BackupTooBig(file->size())) {
        delete file;
        return false;
    }
    QString dts, chk;
    const QUrl url = actionUrl(QStringLiteral("up"), {}, dts, chk);
    auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    auto field = [form](const QString &Name, const QString &Value) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"").arg(Name));
        part.setBody(Value.toUtf8());
        form->append(part);
    };
    field(QStringLiteral("x"), QStringLiteral("up"));
    field(QStringLiteral("key1"), config_.DeviceID);
    field(QStringLiteral("key2"), keyOf(Type));
    field(QStringLiteral("key3"), QString::number(RecordCount));
    field(QStringLiteral("chk"), chk);
    field(QStringLiteral("dts"), dts);
    QHttpPart zip;
    zip.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/zip"));
    // The stored name is a plain file name of our own: no quotes to escape.
    QString name = QFileInfo(Name).fileName();
    name.remove(u'"');
    zip.setHeader(QNetworkRequest::ContentDispositionHeader,
                  QStringLiteral("form-data; name=\"zip\"; filename=\"%1\"").arg(name));
    zip.setBodyDevice(file);
    // Ownership forms a chain, file to form and form to reply, so releasing the reply in the
    // finished handler frees all three.
    file->setParent(form);
    form->append(zip);

    QUrl postUrl = url;
    // The values travel in the form, so the query is taken off the address again. actionUrl was
    // called for its matching dts and chk.
    postUrl.setQuery(QString());
    QNetworkReply *r = net_->post(requestOf(postUrl, config_.FileTimeOut), form);
    form->setParent(r);
    start(r, config_.FileTimeOut);
    connect(r, &QNetworkReply::finished, this, [this, r] {
        reply_.clear();
        r->deleteLater();
        // Read before the status is judged, so that UploadDone gets the store's words on a failure
        // too.
        const QByteArray body = textBody(r);
        const bool ok = replied200(r) && body == "upload ok";
        // Success needs status 200 and exactly "upload ok". A 200 with other words is Failed, as
        // is a 500; a reply without a status is NoAnswer.
        const TResult result = ok ? TResult::Ok : statusOf(r) == 200 ? TResult::Failed : failureOf(r);
        call(UploadDone, result, QString::fromUtf8(body.left(500)));
    });
    return true;
}

bool TVadBackupStore::List(TBackupType Type)
{
    if (!Available() || Busy())
        return false;
    QString dts, chk;
    QNetworkReply *r = net_->get(requestOf(actionUrl(QStringLiteral("ls"), {}, dts, chk), config_.TimeOut));
    start(r, config_.TimeOut);
    // The request names no type and asks for the whole listing; Type is captured so that the
    // filtering happens here, in ParseBackupList.
    connect(r, &QNetworkReply::finished, this, [this, r, Type] {
        reply_.clear();
        r->deleteLater();
        if (!replied200(r)) {
            call(ListDone, failureOf(r), QList<TVadBackupFile>());
            return;
        }
        const QString text = QString::fromUtf8(textBody(r));
        // NoBackup means that the store said so. A listing whose lines all belong to other modes
        // ends as Ok with an empty list.
        if (text.contains(QLatin1String("no backup")))
            call(ListDone, TResult::NoBackup, QList<TVadBackupFile>());
        else
            call(ListDone, TResult::Ok, ParseBackupList(text, Type));
    });
    return true;
}

bool TVadBackupStore::Download(const TVadBackupFile &Entry, const QString &FilePath)
{
    if (!Available() || Busy())
        return false;
    ::unlinkat(FolderOfPath(FilePath).Fd(), QFile::encodeName(NameOfPath(FilePath)).constData(), 0);
    // The earlier file is unlinked before the request goes out, so a failed download does not
    // leave an old archive to be taken for the new one.
    QNetworkReply *r = net_->get(requestOf(entryUrl(QStringLiteral("dn"), Entry), config_.FileTimeOut));
    start(r, config_.FileTimeOut);
    connect(r, &QNetworkReply::finished, this, [this, r, FilePath] {
        reply_.clear();
        r->deleteLater();
        if (!replied200(r)) {
            call(DownloadDone, failureOf(r));
            return;
        }
        const QByteArray body = r->readAll();
        // The store can refuse in words under status 200: "no backup" is 9 bytes, under the limit
        // of 20, and contains "no ". A longer body is taken as the archive and written without a
        // look inside.
        if (body.isEmpty() || (body.size() < 20 && body.contains("no "))) {
            call(DownloadDone, TResult::NoBackup);
            return;
        }
        call(DownloadDone, VadWriteFile(FolderOfPath(FilePath), NameOfPath(FilePath), body) ? TResult::Ok : TResult::Failed);
    });
    return true;
}

bool TVadBackupStore::Delete(const TVadBackupFile &Entry)
{
    if (!Available() || Busy())
        return false;
    QNetworkReply *r = net_->get(requestOf(entryUrl(QStringLiteral("del"), Entry), config_.TimeOut));
    start(r, config_.TimeOut);
    connect(r, &QNetworkReply::finished, this, [this, r] {
        reply_.clear();
        r->deleteLater();
        if (!replied200(r)) {
            call(DeleteDone, failureOf(r));
            return;
        }
        // Any 200 answer that does not hold "no backup" counts as deleted.
        call(DeleteDone, textBody(r).contains("no backup") ? TResult::NoBackup : TResult::Ok);
    });
    return true;
}
